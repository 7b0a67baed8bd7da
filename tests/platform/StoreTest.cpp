/*
 * Checks what the store and the analytics log leave on disk by writing through the public calls
 * and reading the result back from the file. The cases share one process-wide user defaults object
 * and one home folder, so a key or permission set in one can be seen by the next. Two cases also
 * cover the permissions of the files and folders, and two feed the property list parser text that
 * is malformed or holds a NUL.
 */
#include "analytics/Analytics.h"
#include "store/Paths.h"
#include "store/PropertyList.h"
#include "store/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

TEST(UserDefaults, KeepsValuesInOnePrivatePlistFileAcrossReloads)
{
    auto& d = store::UserDefaults::standard();
    d.setObject(QStringLiteral("yes"), "AutomaticLogon");
    // An int, a text and a bool in one list: each has to come back equal after the reload below.
    d.setObject(QVariantList{1, "二", true}, "list");
    d.setObject(QVariantMap{{"age", 30}, {"sex", "女"}}, "triage");
    d.synchronize();
    const QFileInfo file(d.filePath());
    ASSERT_TRUE(file.exists());
    EXPECT_EQ(file.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0);
    EXPECT_TRUE(file.absoluteFilePath().startsWith(store::Paths::home()));

    d.reload();
    EXPECT_EQ(d.stringForKey("AutomaticLogon"), "yes");
    EXPECT_EQ(d.objectForKey("list").toList(), (QVariantList{1, "二", true}));
    EXPECT_EQ(d.objectForKey("triage").toMap().value("sex"), "女");
    d.removeObjectForKey("AutomaticLogon");
    // No synchronize() comes between the removal and this reload, so the removal must hold without
    // one.
    d.reload();
    EXPECT_FALSE(d.objectForKey("AutomaticLogon").isValid());
}

TEST(PropertyList, RoundTripsNestedValuesAndRefusesGarbage)
{
    // The length 2 is given because the bytes are binary data, not a C string.
    const QVariantMap value{{"items", QVariantList{QVariantMap{{"t", 1.5}}, "x"}}, {"data", QByteArray("\x01\x02", 2)}};
    const QString path = store::Paths::documents() + "/sample.plist";
    ASSERT_TRUE(store::PropertyList::writeFile(path, value));
    EXPECT_EQ(store::PropertyList::readFile(path), QVariant(value));
    EXPECT_FALSE(store::PropertyList::parse("not a plist").isValid());
}

TEST(Analytics, WritesJsonLinesAndKeepsRecords)
{
    analytics::beginLogPageView("PersonLoginController");
    analytics::event("PersonLoginController");
    analytics::endLogPageView("PersonLoginController");
    ASSERT_EQ(analytics::records().size(), 3u);
    EXPECT_EQ(analytics::records()[1].kind, "event");
    // The log is written off the main thread; without the flush the file could be read before its
    // lines are in it.
    analytics::flush();
    QFile f(analytics::logPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Trimming drops the final newline, which would otherwise add an empty fourth item to the
    // split.
    const auto lines = f.readAll().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[2].contains("\"kind\":\"page_end\""));
}

TEST(Paths, TheHomeAndEveryFolderInItAreTheOwnersAlone)
{
    const QString home = store::Paths::home();
    // Left open by an earlier run: the home, and Library made by someone else.
    QDir().mkpath(home + "/Library");
    for (const QString& dir : {home, home + "/Library"})
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                                       QFile::ReadOther | QFile::ExeOther);
    // A write after the folders were opened up, so that the store has passed through them before
    // they are checked.
    store::UserDefaults::standard().setObject(QStringLiteral("1"), "k");
    store::UserDefaults::standard().synchronize();
    for (const QString& dir : {store::Paths::documents(), store::Paths::caches(), store::Paths::tmp(), store::Paths::preferences(),
                               home + "/Library", home}) {
        SCOPED_TRACE(dir.toStdString());
        const QFile::Permissions p = QFileInfo(dir).permissions();
        const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        // 0x0077 covers the group and other bits. A folder left at rwxr-xr-x gives 0x7055 here
        // instead of 0x7000. Qt's separate bits for the current user are masked out, as they
        // repeat the owner's.
        EXPECT_EQ(p & (QFile::Permissions(0x0077) | owner), owner) << std::hex << int(p);  // nothing for group or others
    }
}

TEST(PropertyList, ATextWithANulByteIsReadUpToIt)
{
    // Found by fuzzing: such a text in the user defaults file stopped the app at every start.
    const QByteArray xml = QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                                      "<key>username</key><string>ab\0cd</string><key>AutomaticLogon</key><true/>"
                                      "</dict></plist>",
                                      153);
    // Guards the test itself: without the explicit length of 153 the array would end at the NUL
    // and the case would prove nothing.
    ASSERT_TRUE(xml.contains('\0'));
    const QVariantMap map = store::PropertyList::parse(xml).toMap();
    EXPECT_EQ(map.value("username").toString(), "ab");
    EXPECT_EQ(map.value("AutomaticLogon"), QVariant(true));
}

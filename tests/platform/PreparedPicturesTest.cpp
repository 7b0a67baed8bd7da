// Pictures made ahead of a screen: every one ready when the callback runs, and the font their
// texts need opened once for the whole process (FreeType keeps faces per thread, each mapping
// the font file again).
#include "support/Screens.h"

#include "ui/Image.h"
#include "ui/View.h"

#include <QFile>
#include <QImage>
#include <QMap>
#include <QObject>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// How often each font file is mapped into the process.
QMap<QString, int> fontMappings()
{
    QMap<QString, int> count;
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return count;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const int path = line.indexOf('/');
        if (path < 0)
            continue;
        const QString file = QString::fromUtf8(line.mid(path));
        if (file.contains(QLatin1String("/fonts/")))
            ++count[file];
    }
    return count;
}

}  // namespace

TEST(PreparedPictures, AreAllReadyWhenTheCallbackRunsAndShareTheMainThreadsFont)
{
    // The screens' own Chinese text, drawn on the main thread as a label does.
    QImage scratch(200, 40, QImage::Format_ARGB32_Premultiplied);
    scratch.fill(Qt::transparent);
    {
        QPainter p(&scratch);
        p.setFont(ui::systemFont(16));
        p.drawText(QPointF(0, 30), QStringLiteral("澜川市第一医院"));
    }

    // Pictures with text and without, and one that does not exist.
    const QStringList names{QStringLiteral("head_logo.png"), QStringLiteral("ch_root_image0.png"),
                            QStringLiteral("firstpage_slide2.png"), QStringLiteral("no_such_picture.png")};
    QObject context;
    int calls = 0;
    ui::Image::prepare(names, &context, [&calls] { ++calls; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return calls > 0; }));
    testsupport::settle();
    EXPECT_EQ(calls, 1);
    for (const QString& name : names.first(3))
        EXPECT_FALSE(ui::Image::named(name).isNull()) << name.toStdString();

    const QMap<QString, int> mapped = fontMappings();
    EXPECT_FALSE(mapped.isEmpty());
    for (auto it = mapped.begin(); it != mapped.end(); ++it)
        EXPECT_EQ(it.value(), 1) << it.key().toStdString() << " is mapped " << it.value() << " times";
}

TEST(PreparedPictures, CallNobodyOnceTheirContextIsGone)
{
    int calls = 0;
    {
        QObject context;
        ui::Image::prepare({QStringLiteral("firstpage_slide3.png"), QStringLiteral("ch_root_image1.png")}, &context,
                           [&calls] { ++calls; });
    }
    testsupport::settle();
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(ui::Image::named(QStringLiteral("firstpage_slide3.png")).isNull());
}

/*
 * Checks that the helpers answer missing, null or ill-typed values with empty text or 0, and leave
 * a list alone when the index is outside it. The list and dictionary tests change one container
 * step by step, so each expectation depends on the calls before it.
 */
#include "Tools/Categories.h"
#include "Tools/TalvoViewStyle.h"

#include <gtest/gtest.h>

namespace {
// A valid QVariant holding nullptr, unlike QVariant(), which holds nothing. isValid() tells the
// two apart, so both have to be tried.
const QVariant kNull = QVariant::fromValue(nullptr);
const QVariant kEmpty = QVariant(QStringLiteral(""));
}  // namespace

TEST(NullSafe, ObjectForKeyGivesEmptyTextForMissingAndNullAndKeepsOtherValues)
{
    const QVariantMap d{{"n", 5}, {"s", "a"}, {"null", kNull}, {"list", QVariantList{1}}};
    EXPECT_EQ(ObjectForKey(d, "missing"), kEmpty);
    EXPECT_EQ(ObjectForKey(d, "null"), kEmpty);
    EXPECT_EQ(ObjectForKey(d, kNull), kEmpty);  // a null key reads as the key ""
    EXPECT_EQ(ObjectForKey(d, "n").typeId(), QMetaType::Int);
    EXPECT_EQ(ObjectForKey(d, "n").toInt(), 5);
    EXPECT_EQ(ObjectForKey(d, "s"), QVariant("a"));
    EXPECT_EQ(ObjectForKey(d, "list").toList().size(), 1);
    EXPECT_EQ(ObjectForKey(QVariant("not a dictionary"), "s"), kEmpty);
}

TEST(NullSafe, ListHelpersOnlyTouchIndexesBelowTheCount)
{
    QVariantList l{"a", "b", "c"};
    EXPECT_EQ(ObjectAtIndex(l, 3), kEmpty);
    EXPECT_EQ(ObjectAtIndex(l, -1), kEmpty);
    InsertObject(l, "x", 3);  // the append position is refused
    EXPECT_EQ(l, (QVariantList{"a", "b", "c"}));
    InsertObject(l, "x", 2);
    EXPECT_EQ(l, (QVariantList{"a", "b", "x", "c"}));
    AddObject(l, QVariant());
    EXPECT_EQ(l.last(), kEmpty);
    ReplaceObjectAtIndex(l, 9, "z");
    RemoveObjectAtIndex(l, 9);
    EXPECT_EQ(l.size(), 5);
    // Starting from "a", "b", "x", "c", "": the null turns index 0 into "", and removing index 1
    // takes out "b".
    ReplaceObjectAtIndex(l, 0, kNull);
    RemoveObjectAtIndex(l, 1);
    EXPECT_EQ(l, (QVariantList{"", "x", "c", ""}));
}

TEST(NullSafe, DictionaryHelpersStoreEmptyTextForMissingValues)
{
    QVariantMap d;
    SetObject(d, QVariant(), "k");
    EXPECT_EQ(d.value("k"), kEmpty);
    SetObject(d, 3, "n");
    RemoveObjectForKey(d, "k");
    EXPECT_EQ(d, (QVariantMap{{"n", 3}}));
    SetDictionary(d, kNull);
    EXPECT_TRUE(d.isEmpty());
    SetDictionary(d, QVariantMap{{"a", 1}});
    EXPECT_EQ(d.value("a"), 1);
}

TEST(NullSafe, ReadIntegerFollowsOneRule)
{
    // Text is read from its start: blanks are skipped and digits count up to the first other
    // character, so " 42abc" gives 42 and "abc" gives 0. Fractions are cut towards zero, 3.9 to 3
    // and -3.9 to -3.
    const std::vector<std::pair<QVariant, qlonglong>> cases = {
        {200, 200},           {QVariant("200"), 200}, {QVariant(" 42abc"), 42}, {QVariant("-7"), -7},
        {QVariant("abc"), 0}, {QVariant(3.9), 3},     {QVariant(-3.9), -3},     {QVariant(), 0},
        {kNull, 0},           {QVariantList{1}, 0},   {QVariant(true), 1},      {QVariant(""), 0},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(ReadInteger(value), expected) << value.toString().toStdString();
}

TEST(TalvoViewStyle, ReturnstringTreatsMissingNullEmptyAndNullWordAsEmpty)
{
    // Nothing is trimmed: a single blank is a text of its own and comes back unchanged.
    const std::vector<std::pair<QVariant, QString>> cases = {
        {QVariant(), ""}, {kNull, ""}, {QVariant(""), ""}, {QVariant("(null)"), ""}, {QVariant(" "), " "}, {QVariant("张三"), "张三"},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(TalvoViewStyle::Returnstring(value), expected);
}

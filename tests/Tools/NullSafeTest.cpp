#include "Tools/Categories.h"
#include "Tools/TalvoViewStyle.h"

#include <gtest/gtest.h>

TEST(NullSafe, ObjectForKeyReadsMissingAndNullAsEmptyText)
{
    const QVariantMap d{{"n", 5}, {"s", "a"}, {"null", QVariant::fromValue(nullptr)}};
    EXPECT_EQ(ObjectForKey(d, "missing"), QVariant(QStringLiteral("")));
    EXPECT_EQ(ObjectForKey(d, "null"), QVariant(QStringLiteral("")));
    EXPECT_EQ(ObjectForKey(d, "n").typeId(), QMetaType::Int);
    EXPECT_EQ(ObjectForKey(d, "s"), QVariant(QStringLiteral("a")));
}

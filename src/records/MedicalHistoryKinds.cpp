/*
 * Keeps the wording and colours of the history kinds in one table and picks a row by type number.
 */
#include "MedicalHistoryKinds.h"

#include "RecordHelpers.h"

namespace records {

const HistoryKind& historyKind(qint64 type)
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // returned reference.
    static const HistoryKind kinds[] = {
        {1, QStringLiteral("疾病史"), themeBlue(), QStringLiteral("疾病:"), QStringLiteral("疾病名称:"),
         QStringLiteral("添加疾病史"), QStringLiteral("修改疾病史"), QStringLiteral("请填写疾病名称")},
        {2, QStringLiteral("过敏史"), Qt::black, QStringLiteral("过敏物:"), QStringLiteral("过敏物:"),
         QStringLiteral("添加过敏史"), QStringLiteral("修改过敏史"), QStringLiteral("请填写过敏物")},
        {3, QStringLiteral("手术史"), orange(), QStringLiteral("手术名称:"), QStringLiteral("手术名称:"),
         QStringLiteral("添加手术史"), QStringLiteral("修改手术史"), QStringLiteral("请填写手术名称")},
    };
    return type == 1 ? kinds[0] : type == 2 ? kinds[1] : kinds[2];
}

}  // namespace records

/*
 * Lists the top medicine kinds and opens a tapped one in a KindMedicineSubListController. Both the
 * row's "id" and its "relation_id" are handed on, since the next level sends both in its query.
 */
#include "KindMedicineListController.h"

#include "KindMedicineSubListController.h"

#include "Tools/Categories.h"

#include "ui/ClassRegistry.h"

QVariantMap KindMedicineListController::catalogueQuery() const { return {{QStringLiteral("TX"), QStringLiteral("Z008001")}}; }

void KindMedicineListController::openRow(int row)
{
    const QVariantMap kind = rowAt(row);
    auto next = std::make_shared<KindMedicineSubListController>();
    next->classId = ReadInteger(ObjectForKey(kind, QStringLiteral("id")));
    next->relationId = ReadInteger(ObjectForKey(kind, QStringLiteral("relation_id")));
    push(next, rowTitle(row));
}

UI_REGISTER_CLASS(KindMedicineListController)

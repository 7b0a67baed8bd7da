/*
 * Shows one level of the medicine kinds and goes deeper by pushing another instance of itself.
 * replyArrived stores the level's flag, and openRow reads it to choose between a further level and
 * a medicine.
 */
#include "KindMedicineSubListController.h"

#include "MedicineOpening.h"

#include "Tools/Categories.h"

#include "ui/ClassRegistry.h"

QVariantMap KindMedicineSubListController::catalogueQuery() const
{
    return {{QStringLiteral("TX"), QStringLiteral("Z008002")},
            {QStringLiteral("class_id"), classId},
            {QStringLiteral("relation_id"), relationId}};
}

void KindMedicineSubListController::replyArrived(const QVariantMap& reply)
{
    Flag = ReadInteger(ObjectForKey(reply, QStringLiteral("flag")));
}

void KindMedicineSubListController::openRow(int row)
{
    const QVariantMap entry = rowAt(row);
    const qint64 id = ReadInteger(ObjectForKey(entry, QStringLiteral("id")));
    // The flag belongs to the whole reply, so the rows of one level are all kinds or all
    // medicines.
    if (Flag != 1) {
        encyclopedia::openMedicine(this, id, rowTitle(row));
        return;
    }
    auto next = std::make_shared<KindMedicineSubListController>();
    next->classId = id;
    next->relationId = ReadInteger(ObjectForKey(entry, QStringLiteral("relation_id")));
    push(next, rowTitle(row));
}

UI_REGISTER_CLASS(KindMedicineSubListController)

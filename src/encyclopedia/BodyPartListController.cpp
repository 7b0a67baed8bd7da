/*
 * Hands the tapped body part's numeric id to a new disease list and pushes it under the part's
 * name.
 */
#include "BodyPartListController.h"

#include "BodyPartDeseaseListController.h"

#include "Tools/Categories.h"

#include "ui/ClassRegistry.h"

void BodyPartListController::openRow(int row)
{
    auto next = std::make_shared<BodyPartDeseaseListController>();
    next->classId = ReadInteger(ObjectForKey(rowAt(row), QStringLiteral("id")));
    push(next, rowTitle(row));
}

UI_REGISTER_CLASS(BodyPartListController)

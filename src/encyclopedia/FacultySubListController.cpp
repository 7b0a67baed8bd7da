/*
 * Asks for the sub-departments under classId and titles the rows by class_name. A tapped row's own
 * id becomes the classId of the disease list, and its name becomes that screen's title.
 */
#include "FacultySubListController.h"

#include "FacultyDiseaseListController.h"

#include "Tools/Categories.h"

#include "ui/ClassRegistry.h"

QVariantMap FacultySubListController::catalogueQuery() const
{
    return {{QStringLiteral("TX"), QStringLiteral("Z001002")}, {QStringLiteral("class_fid"), classId}};
}

QString FacultySubListController::rowTitle(int row) const
{
    return StringForKey(rowAt(row), QStringLiteral("class_name"));
}

void FacultySubListController::openRow(int row)
{
    auto next = std::make_shared<FacultyDiseaseListController>();
    next->classId = ReadInteger(ObjectForKey(rowAt(row), QStringLiteral("id")));
    push(next, rowTitle(row));
}

UI_REGISTER_CLASS(FacultySubListController)

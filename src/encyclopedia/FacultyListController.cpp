#include "FacultyListController.h"

#include "FacultySubListController.h"

#include "ui/ClassRegistry.h"

void FacultyListController::viewDidLoad()
{
    EncyclopediaListController::viewDidLoad();
    list_data_array = {QStringLiteral("内科"), QStringLiteral("外科"), QStringLiteral("妇产科"), QStringLiteral("儿科"),
                       QStringLiteral("其他")};
    Id_array = {QStringLiteral("5"), QStringLiteral("4"), QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1")};
    view()->addSubview(buildTable());
}

void FacultyListController::openRow(int row)
{
    auto next = std::make_shared<FacultySubListController>();
    next->classId = Id_array.value(row).toLongLong();
    push(next, list_data_array.value(row));
}

UI_REGISTER_CLASS(FacultyListController)

/*
 * Lists fixed groups and opens the sub-departments of the tapped one. Names and ids share their
 * index, so row 0 opens 内科 with classId 5.
 */
#include "FacultyListController.h"

#include "FacultySubListController.h"

#include "ui/ClassRegistry.h"

void FacultyListController::viewDidLoad()
{
    FixedListController::viewDidLoad();
    static const Entry groups[] = {{"内科", "5"}, {"外科", "4"}, {"妇产科", "3"}, {"儿科", "2"}, {"其他", "1"}};
    showEntries(groups);
}

void FacultyListController::openRow(int row)
{
    auto next = std::make_shared<FacultySubListController>();
    next->classId = Id_array.value(row).toLongLong();
    push(next, list_data_array.value(row));
}

UI_REGISTER_CLASS(FacultyListController)

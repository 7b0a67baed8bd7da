/*
 * Offers a menu of two screens, made from their class names, and a search that opens the vaccines
 * matching a word.
 */
#include "VaccineController.h"

#include "VaccineByNameListController.h"

#include "ui/ClassRegistry.h"

void VaccineController::viewDidLoad()
{
    setTitle(QStringLiteral("疫苗接种提醒"));
    list_data_array = {QStringLiteral("按出生日期查询"), QStringLiteral("疫苗接种须知")};
    // Runs parallel to the titles above: openRow takes both by the same row, so their order must
    // agree.
    pageName_array = {QStringLiteral("VaccineByTimeController"), QStringLiteral("VaccineNoteController")};
    NamedMenuController::viewDidLoad();
}

void VaccineController::openRow(int row)
{
    // A name the class registry cannot resolve opens nothing.
    if (auto make = ui::classFromString(pageName_array.value(row)))
        push(make(), list_data_array.value(row), true);
}

void VaccineController::searchFor(const QString& keyword)
{
    auto next = std::make_shared<VaccineByNameListController>();
    next->keyword = keyword;
    push(next, QStringLiteral("疫苗查询"), true);
}

UI_REGISTER_CLASS(VaccineController)

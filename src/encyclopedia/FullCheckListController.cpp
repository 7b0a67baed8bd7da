/*
 * Shows the classes of lab sheets once the server has answered and leads on to a tapped class or
 * to a name search. Until then ListArray is empty and rowCount() answers 0.
 */
#include "FullCheckListController.h"

#include "FullCheckSubListController.h"
#include "FullckeckSearchListController.h"

#include "Tools/Categories.h"
#include "Tools/ListShape.h"

#include "ui/ClassRegistry.h"

void FullCheckListController::viewDidLoad()
{
    setTitle(QStringLiteral("化验单解读"));
    SearchMenuController::viewDidLoad();
    lists::request(this, {{QStringLiteral("TX"), QStringLiteral("Z006001")}}, &FullCheckListController::ListArray,
                   &FullCheckListController::TableList, {}, lists::Fill::Append);
}

QString FullCheckListController::rowTitle(int row) const
{
    return StringForKey(ObjectAtIndex(ListArray, row).toMap(), QStringLiteral("name"));
}

void FullCheckListController::openRow(int row)
{
    auto next = std::make_shared<FullCheckSubListController>();
    // The id travels as text and becomes an integer in
    // FullCheckSubListController::catalogueQuery().
    next->ClassId = StringForKey(ObjectAtIndex(ListArray, row).toMap(), QStringLiteral("id"));
    push(next, rowTitle(row), true);
}

void FullCheckListController::searchFor(const QString& keyword)
{
    auto next = std::make_shared<FullckeckSearchListController>();
    next->Keyword = keyword;
    // Search results get a fixed title, while a tapped class passes on its own name.
    push(next, QStringLiteral("化验单列表"), true);
}

UI_REGISTER_CLASS(FullCheckListController)

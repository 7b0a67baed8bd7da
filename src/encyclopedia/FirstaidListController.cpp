/*
 * Shows the article classes the server sends and leads on to the articles of a tapped class or to
 * a name search. Row n stands for entry n of ListArray, which gives the count, the titles and the
 * ids.
 */
#include "FirstaidListController.h"

#include "EncyclopediaKit.h"
#include "FirstaidListSubController.h"
#include "FirstaidSearchListController.h"

#include "Tools/Categories.h"
#include "Tools/ListShape.h"

#include "ui/ClassRegistry.h"

FirstaidListController::FirstaidListController() { setTitle(QStringLiteral("急救库")); }

void FirstaidListController::viewDidLoad()
{
    SearchMenuController::viewDidLoad();
    setTitle(QStringLiteral("急救库"));
    // ListArray and TableList are passed as pointers to members, which name the fields and not the
    // values they hold at this moment.
    lists::request(this, {{QStringLiteral("TX"), QStringLiteral("Z005001")}}, &FirstaidListController::ListArray,
                   &FirstaidListController::TableList, {}, lists::Fill::Append);
}

QColor FirstaidListController::searchTint() const { return encyclopedia::grey(239); }

QString FirstaidListController::rowTitle(int row) const
{
    return StringForKey(ObjectAtIndex(ListArray, row).toMap(), QStringLiteral("name"));
}

void FirstaidListController::openRow(int row)
{
    auto next = std::make_shared<FirstaidListSubController>();
    // Passed on unconverted; FirstaidListSubController reads it as an integer when it builds its
    // query.
    next->ClassId = ObjectForKey(ObjectAtIndex(ListArray, row).toMap(), QStringLiteral("id"));
    push(next, QStringLiteral("急救列表"), true);
}

void FirstaidListController::searchFor(const QString& keyword)
{
    auto next = std::make_shared<FirstaidSearchListController>();
    next->Keyword = keyword;
    push(next, QStringLiteral("急救列表"), true);
}

UI_REGISTER_CLASS(FirstaidListController)

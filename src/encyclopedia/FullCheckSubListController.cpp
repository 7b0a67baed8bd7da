/*
 * Asks for the entries of one class, sending ClassId as an integer, and opens the next list level
 * with the tapped row's own id and title.
 */
#include "FullCheckSubListController.h"

#include "FullCheckThirdListController.h"

#include "Tools/Categories.h"

#include "ui/ClassRegistry.h"

QVariantMap FullCheckSubListController::catalogueQuery() const
{
    return {{QStringLiteral("TX"), QStringLiteral("Z006002")}, {QStringLiteral("class_id"), ReadInteger(ClassId)}};
}

void FullCheckSubListController::openRow(int row)
{
    auto next = std::make_shared<FullCheckThirdListController>();
    next->ClassId = ObjectForKey(rowAt(row), QStringLiteral("id"));
    push(next, rowTitle(row), true);
}

UI_REGISTER_CLASS(FullCheckSubListController)

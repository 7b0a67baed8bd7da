#include "BodyPartListController.h"

#include "BodyPartDeseaseListController.h"

#include "Tools/ListShape.h"

#include "ui/ClassRegistry.h"

void BodyPartListController::viewDidLoad()
{
    EncyclopediaListController::viewDidLoad();
    buildTable();
    lists::request(this,
                   {{QStringLiteral("TX"), QStringLiteral("Z010001")}, {QStringLiteral("page_no"), 1},
                    {QStringLiteral("page_size"), 500}},
                   &BodyPartListController::list_data_array, &BodyPartListController::TableList,
                   [](BodyPartListController& self, const lists::ListReply& reply) {
                       self.dic = reply.reply;
                       if (self.isViewLoaded())
                           self.view()->addSubview(self.TableList);
                   });
}

QString BodyPartListController::rowTitle(int row) const
{
    return StringForKey(ObjectAtIndex(list_data_array, row).toMap(), QStringLiteral("name"));
}

void BodyPartListController::openRow(int row)
{
    const QVariantMap part = ObjectAtIndex(list_data_array, row).toMap();
    auto next = std::make_shared<BodyPartDeseaseListController>();
    next->classId = ReadInteger(ObjectForKey(part, QStringLiteral("id")));
    push(next, StringForKey(part, QStringLiteral("name")));
}

UI_REGISTER_CLASS(BodyPartListController)

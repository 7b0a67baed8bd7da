#include "FacultySubListController.h"

#include "FacultyDiseaseListController.h"

#include "Tools/ListShape.h"

#include "ui/ClassRegistry.h"

void FacultySubListController::viewDidLoad()
{
    EncyclopediaListController::viewDidLoad();
    buildTable();
    lists::request(this, {{QStringLiteral("TX"), QStringLiteral("Z001002")}, {QStringLiteral("class_fid"), classId}},
                   &FacultySubListController::list_data_array, &FacultySubListController::TableList,
                   [](FacultySubListController& self, const lists::ListReply& reply) {
                       self.dic = reply.reply;
                       if (self.isViewLoaded())
                           self.view()->addSubview(self.TableList);
                   });
}

QString FacultySubListController::rowTitle(int row) const
{
    return StringForKey(ObjectAtIndex(list_data_array, row).toMap(), QStringLiteral("class_name"));
}

void FacultySubListController::openRow(int row)
{
    const QVariantMap sub = ObjectAtIndex(list_data_array, row).toMap();
    auto next = std::make_shared<FacultyDiseaseListController>();
    next->classId = ReadInteger(ObjectForKey(sub, QStringLiteral("id")));
    push(next, StringForKey(sub, QStringLiteral("class_name")));
}

UI_REGISTER_CLASS(FacultySubListController)

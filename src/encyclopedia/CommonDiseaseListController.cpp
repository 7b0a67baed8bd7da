/*
 * Shows a built-in list of diseases, so the list itself needs no request; a tap passes the
 * disease's id to the detail screen, which fetches the record.
 */
#include "CommonDiseaseListController.h"

#include "CommonDiseaseDetailController.h"

#include "ui/ClassRegistry.h"

void CommonDiseaseListController::viewDidLoad()
{
    FixedListController::viewDidLoad();
    // Each name is paired with the id its record is asked by. Nothing here checks the pair, so an
    // edit must keep the two matched.
    static const Entry diseases[] = {
        {"感冒", "641"},         {"慢性支气管炎", "350"},   {"冠状动脉性心脏病", "855"}, {"高血压", "124"},
        {"慢性胃炎", "104"},     {"消化性溃疡", "114"},     {"尿路感染", "663"},         {"糖尿病", "213"},
        {"甲亢", "299"},         {"贫血", "854"},           {"风湿性关节炎", "156"},     {"病毒性肝炎", "52"},
        {"单纯性甲状腺肿", "301"}, {"痔疮", "839"},          {"中风", "588"},             {"胆结石", "199"},
        {"急性阑尾炎", "92"},    {"肾结石", "457"},         {"前列腺增生", "464"},       {"颈椎病", "415"},
        {"腰椎间盘突出症", "265"}, {"乳腺囊性增生症", "416"}, {"乳房纤维瘤", "403"},       {"子宫肌瘤", "426"},
        {"盆腔炎", "393"},       {"小儿肺炎", "510"},       {"小儿腹泻", "856"},         {"皮肤过敏", "698"},
        {"白内障", "433"},       {"青光眼", "477"},
    };
    showEntries(diseases);
}

void CommonDiseaseListController::openRow(int row)
{
    auto next = std::make_shared<CommonDiseaseDetailController>();
    // Id and title are read by the same row. Outside the lists, value() gives an empty value,
    // hence id 0.
    next->diseaseId = Id_array.value(row).toLongLong();
    push(next, list_data_array.value(row));
}

UI_REGISTER_CLASS(CommonDiseaseListController)

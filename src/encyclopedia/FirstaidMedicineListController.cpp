/*
 * Shows a built-in list of medicines and opens the record of the tapped one, with no list request
 * of its own.
 */
#include "FirstaidMedicineListController.h"

#include "MedicineOpening.h"

#include "ui/ClassRegistry.h"

void FirstaidMedicineListController::viewDidLoad()
{
    FixedListController::viewDidLoad();
    // showEntries() splits the pairs into two lists of equal order, so a medicine can be added or
    // moved by editing its pair here alone.
    static const Entry medicines[] = {
        {"肾上腺素", "50"},       {"重酒石酸去甲肾上腺素", "89376"}, {"异丙肾上腺素", "2528"}, {"多巴酚丁胺", "1572"},
        {"多巴胺素", "1531"},     {"间羟胺", "54601"},             {"西地兰", "54483"},       {"胺碘酮", "217"},
        {"利多卡因", "3446"},     {"异搏定", "54233"},             {"硝普钠", "5368"},        {"硝酸甘油", "1387"},
        {"硫酸镁", "3699"},       {"碳酸氢钠", "54747"},           {"甲强龙", "52050"},       {"艾司洛尔", "52103"},
        {"呋塞米", "1995"},       {"阿托品", "526"},               {"钙剂", "-1"},            {"洛贝林", "3548"},
        {"尼可刹米", "4098"},     {"甘露醇", "3758"},              {"硝酸异山梨酯", "89224"}, {"乌拉地尔", "6862"},
        {"地西泮", "53812"},      {"氯化钾", "4471"},              {"氨茶碱", "89228"},       {"丙戊酸钠", "50179"},
        {"氢化可的松", "88211"},
    };
    showEntries(medicines);
}

void FirstaidMedicineListController::openRow(int row)
{
    // The id text becomes a number here: 阿托品 passes 526, and 钙剂 passes its -1 unchanged. A row
    // outside the lists would give 0 and an empty name.
    encyclopedia::openMedicine(this, Id_array.value(row).toLongLong(), list_data_array.value(row));
}

UI_REGISTER_CLASS(FirstaidMedicineListController)

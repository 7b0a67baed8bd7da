/*
 * Shows three fixed notes on vaccination in the same stacked boxes as a vaccine's record. The
 * texts are built into the code, so viewDidLoad fills ListArray and lays it out at once, without a
 * request.
 */
#include "VaccineNoteController.h"

#include "EncyclopediaKit.h"
#include "VaccineDetailController.h"

#include "ui/ClassRegistry.h"

void VaccineNoteController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    ScrollView = view()->add<ui::ScrollView>(ui::Rect(0, 0, encyclopedia::screenWidth(), encyclopedia::contentHeight()));
    ScrollView->setBackgroundColor(Qt::transparent);
    ScrollView->setShowsVerticalScrollIndicator(false);
    const QStringList before{
        QStringLiteral("·接种疫苗前一周要精心照顾宝宝，减少感冒等不适的症状；"),
        QStringLiteral("·如宝宝有不适症状，等康复后再接种疫苗；"),
        QStringLiteral("·接种疫苗前对医生如实回答宝宝的情况。"),
        QStringLiteral("·接种脊灰糖丸(脊髓灰质炎减毒活疫苗糖丸)前半小时内不能吃奶、喝热水。"),
    };
    const QStringList after{
        QStringLiteral("·接种后在医院或防疫站观察15~30分钟；"),
        QStringLiteral("·注射疫苗当天不要洗澡；"),
        QStringLiteral("·疫苗都有抗原，要预防宝宝发烧，给宝宝多喝白开水；"),
        QStringLiteral("·一些加入吸附剂的疫苗容易出现红肿、发热、疼痛等症状。家长可用热毛巾对红肿的地方进行热敷；"),
        QStringLiteral("·接种脊灰糖丸(脊髓灰质炎减毒活疫苗糖丸)后半小时内不能吃奶、喝热水；"),
        QStringLiteral("·密切关注宝宝，看有无异常发烧，注射地方有无异常反应；"),
    };
    // Questions and answers alternate and are joined in this order, so an entry must be added
    // together with its partner.
    const QStringList questions{
        QStringLiteral("Ｑ：打了预防针就百分百保险吗？"),
        QStringLiteral("Ａ：目前没有一种疫苗是百分之百有效的，绝大多数疫苗的有效率在95%以上，但支气管肺炎疫苗的有效率较低，大约为70-80%。"),
        QStringLiteral("Ｑ：是不是打预防针越多越好呢？"),
        QStringLiteral("Ａ：不是。疫苗是用病菌、病毒及其产生的毒素制成的，虽然经过杀灭和减毒等特殊处理，但仍会有一定毒性，接种后可能发生一些过敏反应，轻者出现皮疹，重者发生休克。这种过敏反应的发生往往随着打针次数的增加而增多。"),
        QStringLiteral("Ｑ：国内疫苗和进口疫苗有什么区别？"),
        QStringLiteral("Ａ：国产、进口疫苗价格上的差异在于疫苗毒株及其培养工艺不同，都通过了国家卫生部门严格检查，生产线按照GMP要求，由国家药监局批准生产。可以根据自己的经济承受能力选择使用。"),
        QStringLiteral("Ｑ：注射疫苗的时间内宝宝生病了怎么办？还能打疫苗吗？"),
        QStringLiteral("Ａ：等宝宝病好后可以继续接种。因为接种疫苗时间间隔２８～５６天属于正常接种范围，可正常继续接种。"),
        QStringLiteral("Ｑ：怎么才知道预防接种后有没有产生抗体？"),
        QStringLiteral("Ａ：一般由各地疾病控制中心定期或隔几年抽出一部分已经接种过疫苗的人，按年龄组分别来进行复查。"),
    };
    // Each note becomes one body with a line break between its entries, so it fills a single box
    // that grows with the text.
    ListArray = {
        {QStringLiteral("疫苗接种前注意事项"), before.join(QLatin1Char('\n'))},
        {QStringLiteral("精心呵护接种疫苗后的宝宝"), after.join(QLatin1Char('\n'))},
        {QStringLiteral("疫苗接种常见问题"), questions.join(QLatin1Char('\n'))},
    };
    // Must come last: it lays out ListArray in the scroll view, and both have to be ready.
    InitInfo();
}

// The label width is 300 here against 100 on the record page, as these headings are whole phrases.
// The scroll view must exist, since the layout uses the pointer without a check.
void VaccineNoteController::InitInfo() { NowHeight = encyclopedia::layoutVaccineBoxes(ScrollView, ListArray, 300); }

UI_REGISTER_CLASS(VaccineNoteController)

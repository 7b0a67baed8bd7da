/*
 * Computes the results of the self-tests and holds their questions and wording, without touching
 * any view. The calculators take raw input texts, convert them with readFloat, check the ranges
 * and return an Outcome with either an alert or a result text. The questionnaire verdicts map a
 * point total to a text through fixed bands, and the hepatitis B verdict looks up a five-digit
 * code. Nothing here keeps state between calls except constant texts and tables.
 */
#include "SelfTestRules.h"

#include <QHash>
#include <QRegularExpression>

#include <cstdio>

namespace selftest {

// Matches a number at the start of the text: " 65.5kg" gives 65.5, ".5" gives 0.5, and "1,5" gives
// 1 because only a point counts as decimal sign. Words such as "nan" do not match and give 0, so
// the range checks of the calculators never meet a NaN. An exponent too large for a float gives
// infinity, which their upper limits reject.
float readFloat(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?)"));
    const auto m = number.match(text);
    return m.hasMatch() ? m.captured(1).toFloat() : 0.0f;
}

namespace {

// Two decimals as "%.2f" writes them: the C library rounds the binary value, an exact half to
// even (18.125 gives 18.12), where QString::arg would round it up.
QString twoDecimals(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return QString::fromLatin1(text);
}

// Defined ahead of kObeseShape because that constant is built from it, and constants in one source
// file are initialised from top to bottom.
const QString kFibreAdvice = QStringLiteral(
    "饮食上多吃富含膳食纤维的食物（如新鲜蔬菜、水果、燕麦、糙米、豆类等），少吃高热量食物（如油炸食品、肥肉、甜点、含糖饮料等）");

// Turns a word from bmiVerdict into advice. The words are compared literally, so a word changed
// there must be changed here too.
QString bmiAdvice(const QString& word)
{
    const QString open = QStringLiteral("您的体重状况为：%1,根据本计算，").arg(word);
    if (word == QStringLiteral("正常"))
        return open + QStringLiteral("您目前的体重在健康范围内，患心血管疾病、糖尿病、高血压、高血脂等疾病风险较低，请继续保持。");
    if (word == QStringLiteral("偏瘦"))
        return open + QStringLiteral(
                          "您目前的体重低于正常范围，建议适当调整饮食结构，三餐规律，多摄入富含蛋白质和能量的食物（如鸡蛋、牛奶、瘦肉、鱼类、豆制品等），"
                          "同时坚持适量运动以增强体质。若体重持续下降或长期偏瘦，建议到医院检查，排除甲状腺功能亢进、糖尿病、结核病、慢性胃肠疾病等慢性消耗性疾病。");
    // Three grades share one advice text and differ only in this opening sentence. lead stays
    // empty for the two heavier words, 肥胖 and 重度肥胖, which go on to the stricter advice below.
    QString lead;
    if (word == QStringLiteral("偏胖"))
        lead = QStringLiteral("您目前的体重稍高于正常范围，");
    else if (word == QStringLiteral("轻度肥胖"))
        lead = QStringLiteral("您目前的体重属于轻度肥胖，");
    else if (word == QStringLiteral("中度肥胖"))
        lead = QStringLiteral("您目前属于中度肥胖，");
    if (!lead.isEmpty())
        return open + lead + QStringLiteral("建议坚持规律运动（如快走、慢跑、游泳等），") + kFibreAdvice +
               QStringLiteral("。体重超标会增加患心血管疾病、糖尿病、高血压、高血脂等疾病的风险，建议定期体检，关注血压、血糖和血脂的变化。");
    // Any word not matched so far is treated as 重度肥胖, so a new grade needs its own branch above.
    lead = word == QStringLiteral("肥胖") ? QStringLiteral("您目前属于肥胖，") : QStringLiteral("您目前属于重度肥胖，");
    return open + lead + QStringLiteral("建议每天坚持运动，循序渐进地增加运动量；") + kFibreAdvice +
           QStringLiteral("，控制每日总热量。肥胖会明显增加患心血管疾病、高血压、高胆固醇等疾病的风险，建议到医院做相关检查，在医生指导下制定减重方案。");
}

const QString kThinShape = QStringLiteral(
    "根据本计算，您目前体型偏瘦，请适当调整饮食结构，增加富含营养的食物摄入（如蔬菜水果、肉制品、鱼类等），同时加强锻炼。");
const QString kNormalShape = QStringLiteral("根据本计算，您目前体型属正常范围，请继续保持。");
const QString kPlumpShape = QStringLiteral("根据本计算，您目前体型稍胖，腹部脂肪稍有堆积。请加强锻炼，调整饮食结构。");
const QString kObeseShape =
    QStringLiteral("根据本计算，您目前体型有肥胖可能，腹部脂肪堆积较多。建议坚持规律运动，") + kFibreAdvice +
    QStringLiteral("。腹部脂肪堆积会增加患心血管疾病、糖尿病、高血压、高血脂等疾病的风险，建议定期体检，必要时到医院就诊。");

}  // namespace

// Grades a body mass index with one table for ages above 11 and another for 11 and below. The
// tests run upwards and each limit is exclusive, so 18.5 in the older table is already 正常. The
// tables differ in wording as well: 肥胖 occurs only in the older one, 轻度肥胖 and 中度肥胖 only in the
// younger. An index of 21 is therefore 正常 at age 30 but 轻度肥胖 at age 10.
QString bmiVerdict(float age, float bmiValue)
{
    const double b = bmiValue;
    if (age > 11) {
        if (b < 18.5)
            return QStringLiteral("偏瘦");
        if (b < 23.9)
            return QStringLiteral("正常");
        if (b < 26.9)
            return QStringLiteral("偏胖");
        if (b < 29.9)
            return QStringLiteral("肥胖");
        return QStringLiteral("重度肥胖");
    }
    if (b < 15)
        return QStringLiteral("偏瘦");
    if (b < 18)
        return QStringLiteral("正常");
    if (b < 20)
        return QStringLiteral("偏胖");
    if (b < 22)
        return QStringLiteral("轻度肥胖");
    if (b < 25)
        return QStringLiteral("中度肥胖");
    return QStringLiteral("重度肥胖");
}

// Checks age, height and weight in that order and reports only the first one out of range. An
// empty field reads as 0, which is below each minimum, so it leads to the same alert as a wrong
// number.
Outcome bmi(const QString& ageText, const QString& heightText, const QString& weightText)
{
    const float age = readFloat(ageText);
    const float hei = readFloat(heightText);
    const float wei = readFloat(weightText);
    if (age < 1 || age > 100)
        return {QStringLiteral("请正确输入年龄"), {}};
    if (hei < 10 || hei > 2500)
        return {QStringLiteral("请正确输入身高"), {}};
    if (wei < 1 || wei > 500)
        return {QStringLiteral("请正确输入体重"), {}};
    // Height is entered in centimetres and the index needs metres. For 170 and 65, h is 1.7 and
    // the value 22.49, which is 正常 for an adult. The height check above also rules out a division
    // by zero.
    const float h = hei / 100;
    const float value = (wei / h) / h;
    const QString line = QStringLiteral("您的BMI值是：%1。").arg(twoDecimals(double(value)));
    // The grade comes from the unrounded value, so an adult index of 23.897 is printed as 23.90
    // and still counts as 正常, below the limit of 23.9.
    return {{}, line + bmiAdvice(bmiVerdict(age, value))};
}

// Rates body shape by the waist divided by the hip. The unit cancels out as long as both
// measurements use the same one.
Outcome waistHip(const QString& waistText, const QString& hipText, bool men)
{
    const float waist = readFloat(waistText);
    const float hip = readFloat(hipText);
    if (waist < 1 || waist > 200 || hip < 1 || hip > 200)
        return {QStringLiteral("请正确输入数值"), {}};
    const double r = waist / hip;
    // Men have three bands and women four, with kPlumpShape reserved for women. A waist of 80 and
    // a hip of 95 give about 0.84, which is kThinShape for a man and kPlumpShape for a woman.
    if (men)
        return {{}, r < 0.85 ? kThinShape : r < 0.91 ? kNormalShape : kObeseShape};
    return {{}, r < 0.67 ? kThinShape : r < 0.81 ? kNormalShape : r < 0.86 ? kPlumpShape : kObeseShape};
}

Outcome smoking(const QString& yearsText, const QString& perDayText, int factor)
{
    const float years = readFloat(yearsText);
    const float perDay = readFloat(perDayText);
    if (years < 1 || years > 100 || perDay < 1 || perDay > 200)
        return {QStringLiteral("请正确输入数值"), {}};
    // Years times 365 times the daily number gives the cigarettes smoked, and factor acts as
    // minutes lost per cigarette, so t is in hours. Ten years at 20 a day with factor 11 make
    // 73000 cigarettes, about 13383 hours, and the text says 557.64 days.
    const float t = ((years * 365) * perDay) / 60 * float(factor);
    const float days = t / 24;
    return {{}, QStringLiteral("吸烟对您的危害:减少%1天寿命。").arg(twoDecimals(double(days)))};
}

// Converts to local time before taking the date, because the same moment can fall on different
// days in different zones. 1 January of a non-leap year gives 8 October.
QString dueDate(const QDateTime& picked)
{
    // Counted on calendar days, so neither midnight nor a change of clocks moves the day.
    const QDate day = picked.toLocalTime().date().addDays(280);
    return QStringLiteral("您的预产期为：%1").arg(day.toString(QStringLiteral("yyyy-MM-dd")));
}

// The list is built on the first call and then shared, so the returned reference stays valid until
// the program ends. The numbers are part of the texts and must follow the list order.
const QStringList& fattyLiverQuestions()
{
    static const QStringList q{
        QStringLiteral("1、B型超声波检查诊断为脂肪肝。"),
        QStringLiteral("2、吸烟。"),
        QStringLiteral("3、经常饮酒。"),
        QStringLiteral("4、饮酒同时吃干酪或干果。"),
        QStringLiteral("5、喜欢口味重的食物。"),
        QStringLiteral("6、经常吃夜宵。"),
        QStringLiteral("7、相较鱼类更喜欢吃肉类食物。"),
        QStringLiteral("8、经常9点后进晚餐。"),
        QStringLiteral("9、皮肤容易感染且不易治愈。"),
        QStringLiteral("10、手掌发红。"),
        QStringLiteral("11、疲劳不易恢复。"),
        QStringLiteral("12、对外界刺激敏感（心理情绪、生理反应等）。"),
        QStringLiteral("13、常睡眠不足。"),
        QStringLiteral("14、事务繁忙，长时间未体检。"),
        QStringLiteral("15、不经常运动。"),
        QStringLiteral("16、超过标准体重（标准体重可在大众健康—标准体重中进行计算）。"),
        QStringLiteral("17、患糖尿病或者处于高血糖临界值。"),
        QStringLiteral("18、生化检验提示患高脂血症。"),
        QStringLiteral("19、生化检验提示肝功能异常。"),
        QStringLiteral("20、疲劳不易恢复生化指标中γ-GTP（谷氨酰转肽酶）增高。"),
    };
    return q;
}

// QuestionnaireScreen takes the number of questions from the size of this list. Adding one also
// raises the highest possible total, while the bands in hypertensionVerdict stay fixed.
const QStringList& hypertensionQuestions()
{
    static const QStringList q{
        QStringLiteral("1、您的父母亲及兄弟姐妹中有高血压病吗?"),
        QStringLiteral("2、您是男性吗?"),
        QStringLiteral("3、您有过高血压病史吗?"),
        QStringLiteral("4、您在55岁以上吗?"),
        QStringLiteral("5、您是否超过标准体重的15％以上?（若您不知道自己的标准体重，可在健康工具—大众健康—标准体重中进行计算。）"),
        QStringLiteral("6、您每天摄盐量超过2g吗?（一个普通啤酒瓶盖，平装盐满一盖，即相当于5~6克食盐。平装盐至1/3盖，即相当于2g左右食盐。）"),
        QStringLiteral("7、您每周锻炼少于三次吗?"),
        QStringLiteral("8、您吸烟吗?"),
        QStringLiteral("9、您每天饮酒超过50ml吗?（50ml大约为1两）"),
        QStringLiteral("10、您有糖尿病吗?"),
        QStringLiteral("11、您有高脂血症吗?"),
        QStringLiteral("12、您的工作紧张吗?"),
        QStringLiteral("13、您在应激状态下充满敌意和愤怒吗?"),
    };
    return q;
}

// IpassController counts to seven on its own, so the length here must agree with its kQuestions
// and with the "/7" in its titles.
const QStringList& prostateQuestions()
{
    static const QStringList q{
        QStringLiteral("1.您是否经常有排尿不净的感觉？"),
        QStringLiteral("2.您两次排尿间隔是否经常短于2小时？"),
        QStringLiteral("3.您是否经常有间断性排尿？（即一次排尿中有中断，继而又开始）?"),
        QStringLiteral("4.您是否经常感到憋尿困难？"),
        QStringLiteral("5.您是否经常有尿液变细的现象？"),
        QStringLiteral("6.您是否经常需要用力及使劲才能开始排尿？"),
        QStringLiteral("7.您从入睡到早起一般需要起来排尿几次？"),
    };
    return q;
}

// The position of an option is its score, from 0 for A to 5 for F, so reordering the texts would
// change the points.
const QStringList& prostateOptions()
{
    static const QStringList q{QStringLiteral("A.从不"),     QStringLiteral("B.在5次中少于1次"), QStringLiteral("C.少于一半"),
                               QStringLiteral("D.大约一半"), QStringLiteral("E.超过一半"),       QStringLiteral("F.几乎每次")};
    return q;
}

// Must match prostateOptions in length and direction, because the same six rows and the same
// points are used for it.
const QStringList& prostateNightOptions()
{
    static const QStringList q{QStringLiteral("A.没有"), QStringLiteral("B.1次"), QStringLiteral("C.2次"),
                               QStringLiteral("D.3次"),  QStringLiteral("E.4次"), QStringLiteral("F.≥5次")};
    return q;
}

// Tests the highest band first with inclusive lower limits: 40 and more, 25 to 39, 10 to 24, and
// the rest. The two middle bands share the lifestyle advice, so an edit to it shows in both.
QString fattyLiverVerdict(qint64 total)
{
    const QString lifestyle = QStringLiteral(
        "平时应戒烟限酒，少吃动物脂肪、动物内脏、甜食和淀粉类食物，多吃植物蛋白、新鲜蔬菜、水果和鱼类，控制体重，坚持运动。");
    if (total >= 40)
        return QStringLiteral("危险！测试后表明您的肝脏中脂肪浸润、发展正呈循序渐进，无自觉症状。"
                              "如果B超检查已提示脂肪肝，或已发现血脂升高、肝功能异常，请务必重视，及时到正规医院的专科就诊，在医生指导下检查和治疗。");
    if (total >= 25)
        return QStringLiteral("测试表明您现阶段脂肪肝的影响不明显，但不能大意，尤其是需定期检查血脂指标。"
                              "请留意血脂异常，特别是总胆固醇超过200mg/dL时更应注意，饮酒者尤其如此。") +
               lifestyle + QStringLiteral("如血脂或肝功能检查异常，请及时就医。");
    if (total >= 10)
        return QStringLiteral("测试表明您现阶段脂肪肝的影响不明显，但不能大意，特别要注意包括高脂血症、肥胖、糖尿病、高血压、高尿酸血症等生活习惯病。") +
               lifestyle + QStringLiteral("已患上述疾病者，请遵医嘱规律治疗并定期复查。");
    return QStringLiteral("不错！测试表明您现在可能没有脂质和肝功能的化验异常，但是不饮酒的女性、外界刺激也都可促进脂肪肝的发生，"
                          "平时应注意保持健康的饮食习惯，平和心态，减少精神刺激，适时锻炼。");
}

// Tests the lowest band first with inclusive upper limits: up to 2, 3 to 4, 5 to 7, and above. At
// one point per yes, five yes answers reach the third band. The two upper bands differ only in
// their first sentence and share watch, which itself contains salt.
QString hypertensionVerdict(qint64 total)
{
    const QString salt = QStringLiteral(
        "少吃盐和含盐量高的食物，如酱油、味精、豆瓣酱等调味品，咸菜、腌肉、香肠、火腿等腌制和加工肉类，含钠较高的食品添加剂（如小苏打），以及方便面、罐头等罐装和半成品食品");
    const QString watch = QStringLiteral("不必过于紧张，但应经常关注自己的血压。如果血压不高，平时仍应注意饮食和运动，") + salt +
                          QStringLiteral("；如果血压已经升高，且通过饮食和运动不能控制，应及时就医，在医生指导下选用规范、有效、副作用小的降压药物。");
    if (total <= 2)
        return QStringLiteral("恭喜！测试表明您患高血压的危险性很小，请继续保持良好健康的生活习惯。");
    if (total <= 4)
        return QStringLiteral("还行！测试表明您患高血压的危险性较小，建议适当调整饮食，") + salt +
               QStringLiteral("；同时多参加体育锻炼，保持健康的生活习惯。");
    if (total <= 7)
        return QStringLiteral("要注意哦！测试表明您患高血压的危险性较高。") + watch;
    return QStringLiteral("要注意哦！测试表明您患高血压的危险性很高。") + watch;
}

// Grades the total into none, 1 to 7, 8 to 19 and 20 or more. everyScore matters only in the 1 to
// 7 band, where 4 or more switches the text to severe. One answer of 4 points with all others 0
// gives a total of 4 and an everyScore of 5, hence severe; four answers of 1 point give the same
// total but the mild text.
QString prostateVerdict(qint64 total, qint64 everyScore)
{
    const QString severe = QStringLiteral("根据本测试，您目前的前列腺增生症状为重度，建议及时就医，以药物、外科手术或其他合适方案治疗。");
    if (total <= 0)
        return QStringLiteral("根据本测试，您目前无前列腺增生症状。");
    if (total <= 7)
        return everyScore < 4 ? QStringLiteral("根据本测试，您目前的前列腺增生症状为轻度，控制良好，但仍需坚持定期随访，以了解病情有无进展。")
                              : severe;
    if (total <= 19)
        return QStringLiteral("根据本测试，您目前的前列腺增生症状为中度，建议及时就医，以药物、外科手术或其他合适方案治疗。");
    return severe;
}

// Looks the code up as a whole, so the digit order must be the one in which the markers are read.
// For example "21212" means HBsAg, HBeAg and HBcAb positive and finds the entry known as 大三阳.
QString hepatitisBVerdict(const QString& code)
{
    static const QHash<QString, QString> RetDict{
        {QStringLiteral("11111"), QStringLiteral("过去和现在未感染过HBV。")},
        {QStringLiteral("11112"), QStringLiteral("1.既往感染未能测出抗-HBs；2.恢复期HBsAg已消， 抗-HBs尚未出现；3.无症状HBsAg携带着。")},
        {QStringLiteral("11121"), QStringLiteral("急性HBV感染趋向恢复。")},
        {QStringLiteral("11122"), QStringLiteral("1.既往感染过HBV； 2.急性HBV感染恢复期； 3.少数标本仍有传染性。")},
        {QStringLiteral("11211"), QStringLiteral("1.非典型性急性感染； 2.见于抗-HBc出现之前的感染早期， HBsAg滴度低而呈阴性，或呈假阳性。")},
        {QStringLiteral("11212"), QStringLiteral("非典型性急性感染。")},
        {QStringLiteral("11222"), QStringLiteral("急性HBV感染中期。")},
        {QStringLiteral("12111"), QStringLiteral("1.注射过乙肝苗有免疫； 2.既往感染； 3.假阳性。")},
        {QStringLiteral("12112"), QStringLiteral("1.既往感染，仍有免疫力。 2.HBV感染，恢复期。")},
        {QStringLiteral("12121"), QStringLiteral("HBV感染后已恢复。")},
        {QStringLiteral("12122"), QStringLiteral("急性HBV感后康复。")},
        {QStringLiteral("12211"), QStringLiteral("非典型性或亚临床型HBV感染。")},
        {QStringLiteral("12212"), QStringLiteral("非典型性或亚临床型HBV感染。")},
        {QStringLiteral("21111"), QStringLiteral("1.急性HBV感染早期，急性HBV感染潜伏期；2.慢性HBV携带者，传染性弱。")},
        {QStringLiteral("21112"), QStringLiteral("1.急性HBV感染； 2.慢性HBsAg携带者； 3.传染性弱。")},
        {QStringLiteral("21121"), QStringLiteral("1.慢性HBsAg携带者易转阴； 2.急性HBV感染趋向恢复。")},
        {QStringLiteral("21122"), QStringLiteral("1.急性HBV感染趋向恢复； 2.慢性HBsAg携带者； 3.传染性相对较弱。即俗称的“小三阳”。")},
        {QStringLiteral("21211"), QStringLiteral("急性HBV感染早期或慢性携带者，传染性强。")},
        {QStringLiteral("21212"), QStringLiteral("急性或慢性乙肝感染。提示HBV复制，传染强。俗称“大三阳”。")},
        {QStringLiteral("21222"), QStringLiteral("1.急性HBV感染趋向恢复； 2.慢性携带者。")},
        {QStringLiteral("22111"), QStringLiteral("1.亚临床型HBV感染早期； 2.不同亚型HBV二次感染。")},
        {QStringLiteral("22112"), QStringLiteral("1.亚临床型HBV感染早期； 2.不同亚型HBV二次感染。")},
        {QStringLiteral("22121"), QStringLiteral("亚临床型或非典型性感染。")},
        {QStringLiteral("22122"), QStringLiteral("亚临床型或非典型性感染。")},
        {QStringLiteral("22212"), QStringLiteral("亚临床型或非典型性感染早期。HBsAg免疫复合物，新的不同亚型感染。")},
    };
    // The table covers 25 of the 32 possible codes. value returns an empty string for the others,
    // and for a code of the wrong length, which selects the advice to test again.
    const QString text = RetDict.value(code);
    return text.isEmpty() ? QStringLiteral("根据医学资料，尚未出现此种结果，建议复查。") : text;
}

}  // namespace selftest

/*
 * Shows one doctor in two stages. The fixed header is drawn at once from ReturnData_, while the id
 * goes to the server and the reply is handed to InitInfo, which stacks two text boxes in the
 * scroll view. Both the row data and the id must be set before the view loads.
 */
#include "DoctorDetailViewController.h"

#include "ReportHelpers.h"

#include "OKVNetRequest/OKVNetRequest.h"
#include "Tools/Categories.h"
#include "core/Settings.h"

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextView.h"

namespace {

const QString kNoData = QStringLiteral("暂无数据");

// Gives the placeholder when the key is not present, so each line of the boxes has something to
// show.
QString orNoData(const QVariantMap& dict, const QString& key)
{
    return reports::isPresent(dict, key) ? StringForKey(dict, key) : kNoData;
}

// A white box with a bold title, a line under it and the text; answers its height.
double infoBox(ui::View* parent, double top, const QString& title, const QString& text, double textHeight)
{
    const double w = 320;
    // The 65 are 45 above the text, 10 extra in the text view and 10 below it. A text 60 high
    // gives a box of 125, with the text view from 45 to 115.
    auto* box = parent->add<ui::View>(ui::Rect(8, top, w - 16, textHeight + 65));
    box->setBackgroundColor(Qt::white);
    box->setCornerRadius(2);
    box->setBorder(1, reports::grey(204));
    auto* heading = box->add<ui::Label>(ui::Rect(10, 5, 100, 30));
    heading->setText(title);
    heading->setFont(ui::boldSystemFont(18));
    reports::line(ui::Rect(0, 40, w - 16, 1), reports::grey(204), box);
    box->addSubview(reports::readOnlyTextView(ui::Rect(8, 45, w - 32, textHeight + 10), text, ui::systemFont(15)));
    return textHeight + 65;
}

}  // namespace

void DoctorDetailViewController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    const double h = reports::contentHeight();
    ScrollView = view()->add<ui::ScrollView>(ui::Rect(0, 0, 320, h));
    ScrollView->setShowsHorizontalScrollIndicator(false);
    ScrollView->setShowsVerticalScrollIndicator(false);
    // The content is 70 taller than the view, so it can scroll even before the boxes arrive.
    ScrollView->setContentSize(ui::Size(320, h + 70));

    // The handler keeps the controller alive until the reply comes, but not its view, and
    // ScrollView is a plain pointer into that view; hence the check before InitInfo.
    auto self = sharedAs<DoctorDetailViewController>();
    // The list names keys and values in turn; ReadInteger is there because the id may be held as
    // text or as a number.
    OKVNetRequest::initWithURL(QUrl(Settings::apiUrl()),
                               {QStringLiteral("TX"), QStringLiteral("Z003007"), QStringLiteral("id"), ReadInteger(DoctorId_)})
        ->setOKVPostNotice(okv::Screen, [self](const QVariantMap& reply) {
            if (self->isViewLoaded())  // gone with its window: nothing to show
                self->InitInfo(ObjectForKey(reply, QStringLiteral("doctor")).toMap());
        });

    // The header stays put above the scrolling boxes.
    auto* header = view()->add<ui::View>(ui::Rect(0, 0, 320, 90));
    header->setBackgroundColor(Qt::white);
    header->setBorder(1, reports::grey(204));
    auto* photo = header->add<ui::ImageView>(ui::Rect(8, 10, 49, 70));
    photo->setCornerRadius(2);
    photo->setMasksToBounds(true);
    photo->setContentMode(ui::ContentMode::ScaleAspectFill);
    const ui::Image fallback = ui::Image::named(QStringLiteral("doctor_default.png"));
    photo->setImage(fallback);
    // The default picture stays until the photo has arrived, and if it never does.
    if (reports::isPresent(ReturnData_, QStringLiteral("photo")))
        photo->setImageWithURL(QUrl(StringForKey(ReturnData_, QStringLiteral("photo"))), fallback);
    auto* name = header->add<ui::Label>(ui::Rect(65, 10, 245, 30));
    name->setText(StringForKey(ReturnData_, QStringLiteral("name")));
    name->setFont(ui::boldSystemFont(22));
    name->setTextColor(reports::themeBlue());
    auto* position = header->add<ui::Label>(ui::Rect(65, 50, 245, 36));
    position->setText(StringForKey(ReturnData_, QStringLiteral("position")));
    position->setFont(ui::boldSystemFont(16));
    position->setNumberOfLines(2);
}

// Each call adds two more boxes and removes none, so one call per loaded view is the rule.
void DoctorDetailViewController::InitInfo(const QVariantMap& info)
{
    const double w = 320;
    const QFont font = ui::systemFont(15);
    const QString skill = orNoData(info, QStringLiteral("especial_skill"));
    // The font and the width of 288 must be those infoBox gives its text view, or the measured
    // height would not fit the text.
    const double h1 = reports::textHeight(skill, font, w - 32);
    const double first = infoBox(ScrollView, 100, QStringLiteral("擅长"), skill, h1);

    // Three pairs of time and fee. The arguments must keep the order of the markers, and one arg
    // call fills them all, so a percent sign in a value does no harm.
    const QString clinic = QStringLiteral("名医馆门诊时间：%1 \n诊疗费：%2 \n\n专家门诊时间：%3 \n诊疗费：%4 \n\n普通门诊时间：%5 \n诊疗费：%6 \n")
                               .arg(orNoData(info, QStringLiteral("specialTimeStr")),
                                    orNoData(info, QStringLiteral("special_register_fee")),
                                    orNoData(info, QStringLiteral("expert_timeStr")),
                                    orNoData(info, QStringLiteral("expert_register_fee")), orNoData(info, QStringLiteral("timeStr")),
                                    orNoData(info, QStringLiteral("register_fee")));
    const double h2 = reports::textHeight(clinic, font, w - 32, 1000);
    // The first box starts at 100, 10 below the header, and the second 10 below the first: with a
    // first box of 125 it starts at 235.
    const double second = infoBox(ScrollView, 100 + first + 10, QStringLiteral("门诊时间"), clinic, h2);
    // The second box ends at 110 + first + second, so 90 remain below it. Heights of 125 and 225
    // end at 460 in a content of 550.
    ScrollView->setContentSize(ui::Size(w, first + second + 200));
}

/*
 * Shows one doctor's profile as a single table: four fixed rows (doctor, heading, introduction,
 * heading), then one row per comment, so comment i is table row i + 4. askPage fetches five
 * comments at a time, has their heights measured, and only then swaps in the new data, reloads the
 * table and reports to the pager. The pager gets the scroll events and asks for further pages
 * through its ask callback. Row count, heights and cells all rely on the offset of 4 and must
 * change together.
 */
#include "ExpertOnlineDoctorDetail.h"

#include "Tools/Categories.h"
#include "Tools/ListShape.h"
#include "Tools/Pager.h"

#include "ui/Bind.h"
#include "ui/Dispatch.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/StarRatingView.h"
#include "ui/TextView.h"
#include "ui/Window.h"

#include <QFontMetricsF>

namespace {
// Wraps the text at the given width in system font 16. The cells draw in size 15, so the result
// leaves a little spare room.
double measured(const QString& text, double width)
{
    // At most 1000 high, which the shown part of any longer text reaches too.
    const QRectF r = QFontMetricsF(ui::systemFont(16))
                         .boundingRect(QRectF(0, 0, width, 1000), Qt::TextWordWrap | Qt::TextWrapAnywhere,
                                       lists::shownText(text));
    // Qt may return a rectangle taller than the one passed in, so the limit has to be applied
    // again here.
    return std::min(1000.0, r.height());
}

// Reads nothing but the comments: measured off the main thread.
double commentHeight(const QVariantList& comments, int i)
{
    // 300 is the width of the content label, and the 50 covers the 27 above the text and 23 below
    // it for the date. Text 40 high gives a row of 90: the label takes 27 to 67 and the date
    // starts at 90 - 22 = 68. A change to either layout number in the cell must be made here too.
    return measured(StringForKey(ObjectAtIndex(comments, i).toMap(), QStringLiteral("content")), 300) + 50;
}
}  // namespace

void ExpertOnlineDoctorDetail::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    view()->setBackgroundColor(ui::rgb(239, 254, 255));
    TableList = lists::table(this, ui::Rect(0, 0, 320, ui::Window::screenHeight() - 106));
    TableList->setBackgroundColor(ui::rgb(239, 254, 255));
    TableList->setAllowsSelection(false);
    TableList->setHidden(true);  // shown once the first page is in
    // Set before the first request, so the pager has its callback by the time scrolling calls for
    // another page.
    pager.ask = ui::bind(this, &ExpertOnlineDoctorDetail::askPage);
    askPage(1);
}

QString ExpertOnlineDoctorDetail::introduction() const
{
    // Passes through the same shownText as measured(), so the text displayed is the text whose
    // height was taken. An empty introduction becomes a fixed notice.
    const QString text = StringForKey(ObjectForKey(dic, QStringLiteral("doctor")).toMap(), QStringLiteral("introduction"));
    return text.isEmpty() ? QStringLiteral("暂无信息") : lists::shownText(text);
}

// Adds up the same heights the table is given. With an introduction of 60 and two comments of 90
// it is 100 + 21 + 60 + 21 + 180 = 382. The null table is fine because neither called method uses
// that argument.
double ExpertOnlineDoctorDetail::contentHeight()
{
    double h = 0;
    for (int i = 0; i < numberOfRowsInSection(nullptr, 0); ++i)
        h += heightForRowAtIndexPath(nullptr, ui::IndexPath{0, i});
    return h;
}

// Runs shortly after the first page is shown and repeats firstPage with the page total the pager
// already holds, but only if the content is taller than the table's frame at that moment.
void ExpertOnlineDoctorDetail::changePosition()
{
    if (TableList && contentHeight() > TableList->frame().height())
        pager.firstPage(TableList, int(rows.size()), pager.pageTotal, contentHeight());
}

void ExpertOnlineDoctorDetail::askPage(int page)
{
    const bool first = page == 1;
    // No table is passed, unlike in the doctor list, because the reload here has to wait until the
    // heights are measured.
    lists::requestPage(
        this, pager, page,
        {{QStringLiteral("TX"), QStringLiteral("HT002003")},
         {QStringLiteral("id"), Id_},
         {QStringLiteral("page_no"), page},
         {QStringLiteral("page_size"), 5}},
        &ExpertOnlineDoctorDetail::pageList, nullptr,
        [first](ExpertOnlineDoctorDetail& s, const lists::ListReply& reply) {
            // The comments come under "comments", not "list".
            const QVariantList comments =
                (first ? QVariantList() : s.rows) + ListForKey(reply.reply, QStringLiteral("comments"));
            // Copies are taken since the measuring callback may run after this reply is gone.
            const int pageCount = reply.pageCount;
            const QVariantMap whole = reply.reply;
            // rows keeps its old content while the longer list is measured, and is replaced only
            // in the callback.
            s.heights.measure(&s, comments, commentHeight, [first, comments, whole, pageCount](auto& s) {
                // The profile is taken from page 1 alone; later pages only add comments.
                if (first)
                    s.dic = whole;
                s.rows = comments;
                // Has to follow the assignment of dic, because introduction() reads the doctor
                // from it.
                s.introductionHeight = measured(s.introduction(), 320) + 15;
                // The view may have gone while the request or the measuring ran. The new data is
                // already stored by then; only the table work is skipped.
                if (!s.isViewLoaded() || !s.TableList)
                    return;
                s.TableList->reloadData();
                if (first) {
                    s.pager.firstPage(s.TableList, int(s.rows.size()), pageCount, s.contentHeight());
                    s.TableList->setHidden(false);
                    ui::dispatchAfter(0.01, ui::bind(&s, &ExpertOnlineDoctorDetail::changePosition));
                } else {
                    s.pager.laterPage(s.TableList, int(s.rows.size()), pageCount, s.contentHeight());
                }
            });
        },
        okv::Screen,
        [](ExpertOnlineDoctorDetail& s, int) { s.pager.pageFailed(s.TableList); });
}

double ExpertOnlineDoctorDetail::heightForRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath)
{
    switch (indexPath.row) {
    case 0: return 100;
    case 1:
    case 3: return 21;
    case 2: return introductionHeight;
    default: {
        const int comment = indexPath.row - 4;
        // Table row 9 is comment 5. With five measured heights, 5 < 5 fails and the comment is
        // measured on the spot, so a row without a stored height still gets a proper one.
        return comment < heights.count() ? heights.at(comment) : commentHeight(rows, comment);
    }
    }
}

std::vector<double> ExpertOnlineDoctorDetail::heightsForRowsInSection(ui::TableView*, int)
{
    // If the counts differ, no list is given rather than one whose heights belong to the wrong
    // rows. Otherwise two comments yield six entries, in table row order.
    if (heights.count() != rows.size())
        return {};
    std::vector<double> all{100, 21, introductionHeight, 21};
    all.insert(all.end(), heights.all().begin(), heights.all().end());
    return all;
}

ui::TableViewCell* ExpertOnlineDoctorDetail::cellForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath)
{
    const int r = indexPath.row;
    const double height = heightForRowAtIndexPath(tableView, indexPath);
    const QVariantMap doctor = ObjectForKey(dic, QStringLiteral("doctor")).toMap();
    static const QStringList kinds{QStringLiteral("doctorHead"), QStringLiteral("heading"), QStringLiteral("intro"),
                                   QStringLiteral("heading"), QStringLiteral("comment")};
    // Every row from 4 on maps to the last kind, so row 9 uses index 4, "comment". Rows 1 and 3
    // share one kind because they differ only in their text.
    auto* cell = chat::rowCell(tableView, kinds[std::min(r, 4)], height,
                                  r >= 4 ? QStringLiteral("common_cellbackground.png") : QString(),
                                  r >= 4 ? QStringLiteral("common_cellbackground.png") : QString());
    ui::View* row = chat::canvas(cell);
    cell->setBackgroundColor(ui::rgb(239, 254, 255));
    if (r == 0) {
        auto* photo = row->add<ui::ImageView>(ui::Rect(10, 15, 70, 70));
        photo->setContentMode(ui::ContentMode::ScaleAspectFill);
        photo->setMasksToBounds(true);
        const ui::Image placeholder = ui::Image::named(QStringLiteral("doctor_default_f.png"));
        const QString url = StringForKey(doctor, QStringLiteral("photo"));
        if (url.isEmpty())
            photo->setImage(placeholder);
        else
            photo->setImageWithURL(QUrl(url), placeholder);
        auto* name = row->add<ui::Label>(ui::Rect(95, 12, 200, 26));
        name->setText(StringForKey(doctor, QStringLiteral("name")));
        name->setFont(ui::boldSystemFont(18));
        name->setTextColor(ui::rgb(11, 159, 170));
        auto* position = row->add<ui::Label>(ui::Rect(95, 40, 200, 20));
        position->setText(StringForKey(doctor, QStringLiteral("position")));
        position->setFont(ui::systemFont(14));
        position->setTextColor(ui::rgb(175, 175, 175));
        auto* score = row->add<ui::StarRatingView>(ui::Rect(95, 64, 110, 22));
        score->setScore(chat::stars(ObjectForKey(doctor, QStringLiteral("score"))));
    } else if (r == 1 || r == 3) {
        auto* head = row->add<ui::ImageView>(ui::Rect(0, 0, 320, 21));
        head->setImage(ui::Image::named(QStringLiteral("qmtt_text_head.png")));
        head->setContentMode(ui::ContentMode::ScaleToFill);
        auto* text = row->add<ui::Label>(ui::Rect(8, 0, 200, 21));
        text->setText(r == 1 ? QStringLiteral("【擅长】") : QStringLiteral("【用户评论】"));
        text->setFont(ui::systemFont(14));
    } else if (r == 2) {
        // Row 2 is introductionHeight high, so the text view fills its row exactly.
        auto* text = row->add<ui::TextView>(ui::Rect(0, 0, 320, height));
        text->setEditable(false);
        text->setFont(ui::systemFont(15));
        text->setText(introduction());
        text->setBackgroundColor(Qt::transparent);
    } else {
        const QVariantMap c = ObjectAtIndex(rows, r - 4).toMap();
        auto* user = row->add<ui::Label>(ui::Rect(10, 5, 110, 20));
        user->setText(StringForKey(c, QStringLiteral("user_name")));
        user->setFont(ui::systemFont(14));
        auto* score = row->add<ui::StarRatingView>(ui::Rect(125, 7, 80, 16));
        score->setScore(chat::stars(ObjectForKey(c, QStringLiteral("score"))));
        auto* content = row->add<ui::Label>(ui::Rect(10, 27, 300, height - 50));
        content->setText(StringForKey(c, QStringLiteral("content")));
        content->setFont(ui::systemFont(15));
        content->setNumberOfLines(100);
        content->setTextColor(ui::rgb(175, 175, 175));
        // Placed from the bottom edge, so the date stays below the comment however long the text
        // is.
        auto* date = row->add<ui::Label>(ui::Rect(150, height - 22, 160, 18));
        date->setText(StringForKey(c, QStringLiteral("date")));
        date->setFont(ui::systemFont(14));
        date->setTextColor(ui::rgb(175, 175, 175));
        date->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    return cell;
}

/*
 * Gives the question screens their common pieces: navigation, table rows, a tab strip, and the way
 * of a picture from choice to server. askForPicture leads through pickFrom and choosePicture to
 * the caller's callback; uploading is a separate step that the caller starts. uploadPicture shows
 * the overlay, posts on a background queue and reports on the main one. All loading calls share
 * one overlay, so a hideLoading takes down whichever is showing, no matter who put it up.
 */
#include "ChatKit.h"

#include "media/ImagePicker.h"

#include "Tools/Categories.h"
#include "core/Globals.h"
#include "core/Session.h"
#include "Tools/PostPicture/SynchronousPostPic.h"
#include "Tools/QevActionSheet.h"

#include "ui/AlertView.h"
#include "ui/Animation.h"
#include "ui/ClassRegistry.h"
#include "ui/Dispatch.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressOverlay.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>

namespace chat {

void push(ui::ViewController* from, std::shared_ptr<ui::ViewController> next, bool animated)
{
    // Without a screen, or a navigation controller around it, nothing is pushed and the reference
    // to next is dropped.
    if (auto* nav = from ? from->navigationController() : nullptr)
        nav->pushViewController(std::move(next), animated);
}

void presentLogin(ui::ViewController* from)
{
    const ui::ClassFactory make = ui::classFromString(QStringLiteral("PersonLoginController"));
    if (make && from)
        from->presentViewController(ui::NavigationController::create(make()), false);
}

void addNoDataView(ui::View* into)
{
    // 60 wide from 130, so centred at 160 on a width of 320; the picture ends at 174 and the label
    // starts at 177.
    auto* picture = into->add<ui::ImageView>(ui::Rect(130, 114, 60, 60));
    picture->setImage(ui::Image::named(QStringLiteral("qmtt_al.png")));
    auto* label = into->add<ui::Label>(ui::Rect(0, 177, 320, 35));
    label->setText(QStringLiteral("暂无数据"));
    label->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    label->setTextColor(ui::rgb(165, 205, 208));
}

ui::TableViewCell* rowCell(ui::TableView* table, const QString& id, double height, const QString& background,
                           const QString& touch)
{
    auto* cell = table->dequeueReusableCellWithIdentifier(id);
    // The pictures are set on a new cell only. For a reused one background and touch are not
    // looked at, so an id must stand for one pair of pictures.
    if (!cell) {
        cell = new ui::TableViewCell(ui::CellStyle::Default, id);
        auto* normal = new ui::ImageView(ui::Rect(0, 0, 320, height));
        normal->setImage(ui::Image::named(background));
        normal->setContentMode(ui::ContentMode::ScaleToFill);
        cell->setBackgroundView(normal);
        auto* pressed = new ui::ImageView(ui::Rect(0, 0, 320, height));
        pressed->setImage(ui::Image::named(touch));
        pressed->setContentMode(ui::ContentMode::ScaleToFill);
        cell->setSelectedBackgroundView(pressed);
    }
    // Set on reused cells too: canvas() takes its size from this frame, so rowCell() has to come
    // first.
    cell->setFrame(ui::Rect(0, 0, 320, height));
    return cell;
}

ui::View* canvas(ui::TableViewCell* cell)
{
    static const char* const kName = "consult.canvas";
    // Gone later, not now: the row may be redrawn from inside an event of one of its views.
    for (auto* old : cell->contentView()->findChildren<ui::View*>(QLatin1String(kName), Qt::FindDirectChildrenOnly)) {
        // The old canvas lives on until the event loop deletes it. Without its name the next call
        // does not find it again, and hidden it does not show through the new one.
        old->setObjectName(QString());
        old->hide();
        old->deleteLater();
    }
    auto* c = cell->contentView()->add<ui::View>(ui::Rect(0, 0, cell->frame().width(), cell->frame().height()));
    c->setObjectName(QLatin1String(kName));
    c->setBackgroundColor(Qt::transparent);
    return c;
}

namespace {
// The guarded pointer turns null when the overlay is deleted elsewhere, so hideLoading() cannot
// reach a dead one.
QPointer<ui::ProgressOverlay>& loadingOverlay()
{
    static QPointer<ui::ProgressOverlay> overlay;
    return overlay;
}
}  // namespace

void showLoading()
{
    // An overlay still up would otherwise lose its only pointer here, and hideLoading() could no
    // longer take it down.
    hideLoading();
    loadingOverlay() = ui::ProgressOverlay::show(QStringLiteral("数据加载中..."), QString(), ui::Image(), 0);
}

void hideLoading()
{
    if (auto overlay = loadingOverlay())
        overlay->hide(true);
    loadingOverlay() = nullptr;
}

bool open(ui::ViewController* from, const QuestionTarget& target)
{
    const ui::ClassFactory make = ui::classFromString(target.className);
    if (!make || !from)
        return false;
    std::shared_ptr<ui::ViewController> next = make();
    // A class that is not a QuestionScreen is still pushed, with the title only. The values go in
    // before the push, so the screen has them when it comes up.
    if (auto* q = dynamic_cast<QuestionScreen*>(next.get())) {
        q->setId(target.id);
        q->setFlag(target.flag);
        q->setType(target.type);
        q->setHistory(target.history);
        q->setIs_comment(target.isComment);
    }
    next->setTitle(target.title);
    push(from, next);
    return true;
}

double stars(const QVariant& value)
{
    // The value goes through text, so numbers and strings take one path: 4 and " 4 " both give 4.
    // An invalid variant becomes empty text, which does not parse.
    bool ok = false;
    const double v = value.toString().trimmed().toDouble(&ok);
    return ok ? v : 0;
}

QString pictureUploadText(const QString& tx, const UploadMembers& members)
{
    // QJsonObject sorts its keys, so the members are written one by one in their order.
    auto json = [](const QJsonValue& value) {
        // A JSON document holds an array or an object, not a bare value. So the value is wrapped
        // in an array and the two brackets are cut off again: ["1"] becomes "1", with its quotes
        // and escapes.
        const QByteArray v = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        return QString::fromUtf8(v.mid(1, v.size() - 2));
    };
    UploadMembers all{{QStringLiteral("TX"), tx}};
    // The head's values are written as strings, so a number among them comes out in quotes.
    for (const auto& [key, value] : Envelope::head())
        all.append({key, value.toString()});
    all += members;
    QStringList written;
    for (const auto& [key, value] : all)
        written << json(key) + QLatin1Char(':') + json(value);
    return QLatin1Char('{') + written.join(QLatin1Char(',')) + QLatin1Char('}');
}

bool isComposing(ui::TextView* textView)
{
    if (!textView || !textView->editor())
        return false;
    // Qt keeps text still being composed in the layout of the cursor's block and not in the
    // document, so the plain text would not show it.
    const QTextLayout* layout = textView->editor()->textCursor().block().layout();
    return layout && !layout->preeditAreaText().isEmpty();
}

namespace {
media::ImagePickerSource platformSource(PictureSource source)
{
    return source == PictureSource::Camera ? media::ImagePickerSource::Camera : media::ImagePickerSource::PhotoLibrary;
}
}  // namespace

bool isSourceTypeAvailable(PictureSource source) { return media::ImagePicker::isSourceTypeAvailable(platformSource(source)); }

void setNextPick(std::optional<ui::Image> picture) { media::ImagePicker::setNextPick(std::move(picture)); }

void choosePicture(ui::ViewController*, PictureSource source, std::function<void(std::optional<ui::Image>)> done)
{
    media::ImagePicker::present(platformSource(source), true, std::move(done));
}

void TabStrip::build(ui::View* into, const QStringList& titles, double barHeight, std::function<void(int)> tapped)
{
    auto* bar = into->add<ui::View>(ui::Rect(0, 0, 320, barHeight));
    bar->setBackgroundColor(Qt::white);
    const double width = 320.0 / titles.size();
    for (int i = 0; i < titles.size(); ++i) {
        auto* b = into->add<ui::Button>(ui::Rect(i * width, 0, width, 40));
        b->setTag(i);
        b->setTitle(titles[i]);
        b->setTitleColor(themeBlue());
        b->setTitleFont(ui::boldSystemFont(15));
        b->addTarget(ui::ControlEvent::TouchUpInside, [tapped, i](ui::Control*) { tapped(i); });
        // The list is added to and not cleared, and select() divides the width by its length, so
        // build() is to run once for a strip.
        buttons.push_back(b);
        if (i > 0) {
            auto* line = into->add<ui::View>(ui::Rect(i * width, 15, 1, 15));
            line->setBackgroundColor(ui::rgb(200, 200, 200));
        }
    }
    indicator = into->add<ui::View>(ui::Rect(0, 36, width, 4));
    indicator->setBackgroundColor(themeBlue());
}

void TabStrip::select(int index, double seconds)
{
    // The lower bound of 1 avoids a division by zero before build() has run. With 4 tabs the width
    // is 80, and index 2 puts the indicator at 160.
    const double width = 320.0 / std::max<size_t>(1, buttons.size());
    for (const auto& b : buttons)
        if (b)
            b->setTitleColor(themeBlue());
    // The animation keeps a guarded pointer of its own, since the screen's view may be gone before
    // it ends.
    QPointer<ui::View> bar = indicator;
    ui::animate(
        seconds,
        [bar, index, width] {
            if (!bar)
                return;
            bar->setFrame(ui::Rect(index * width, 36, width, 4));
            bar->setAlpha(1);
        },
        nullptr,
        ui::AnimationCurve::EaseOut);
}

// The screen is only passed on to choosePicture, which does not use it; that is why askForPicture
// can give null.
void pickFrom(ui::ViewController* screen, PictureSource source, std::function<void(const ui::Image&)> chosen)
{
    if (!isSourceTypeAvailable(source)) {
        ui::AlertView::showSimple(QStringLiteral("提示"),
                                  source == PictureSource::Camera ? QStringLiteral("设备无摄像头或者摄像头不可用")
                                                                  : QStringLiteral("访问图片库错误"),
                                  QStringLiteral("确定"));
        return;
    }
    choosePicture(screen, source, [chosen](std::optional<ui::Image> picture) {
        // After a cancel chosen is not called at all, so a caller must not wait for it.
        if (picture)
            chosen(*picture);
    });
}

void askForPicture(std::function<void(const ui::Image&)> chosen)
{
    auto* sheet = new QevActionSheet(QStringLiteral("操作选择"), QStringLiteral("取消"),
                                     {QStringLiteral("拍照"), QStringLiteral("来自照片")});
    sheet->show(
        [chosen](qint64 index) {
            // Index 0 is the camera and any other index the library, so this depends on the order
            // of the titles above.
            pickFrom(nullptr, index == 0 ? PictureSource::Camera : PictureSource::PhotoLibrary, chosen);
        },
        [] {});
}

void uploadPicture(const ui::Image& picture, std::function<void(const std::optional<QVariantMap>&)> done)
{
    uploadPicture(picture, pictureUploadText(), std::move(done));
}

void uploadPicture(const ui::Image& picture, const QString& text, std::function<void(const std::optional<QVariantMap>&)> done)
{
    showLoading();
    // The closure holds copies of its own, because this function returns before the upload has
    // begun or ended.
    ui::dispatchBackground([picture, text, done] {
        SynchronousPostPic poster;
        const std::optional<QVariantMap> reply = poster.Post_pic(picture, text);
        // The overlay goes first, so that done can put up an alert of its own. done also runs when
        // there is no reply.
        ui::dispatchMain([reply, done] {
            hideLoading();
            done(reply);
        });
    });
}

QVariantMap threadRequest(qint64 id, int page, int pageSize, const QVariant& time)
{
    return {{QStringLiteral("TX"), QStringLiteral("HT002005")},
            {QStringLiteral("id"), id},
            {QStringLiteral("user_id"), ReadInteger(ObjectForKey(userInfoDict, QStringLiteral("user_id")))},
            {QStringLiteral("time"), time},
            {QStringLiteral("page_no"), page},
            {QStringLiteral("page_size"), pageSize}};
}

void scrollToEnd(ui::TableView* table)
{
    if (!table)
        return;
    // Content of 700 in a table 400 high scrolls to 300. Shorter content gives a negative value
    // and stays where it is.
    const double overflow = table->contentSize().height() - table->frame().height();
    if (overflow > 0)
        table->setContentOffset(ui::Point(0, overflow), false);
}

}  // namespace chat

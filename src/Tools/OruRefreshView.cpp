/*
 * Runs the state machine behind a refresh view. Scroll steps move it between Normal and Pulling; a
 * release that passes releaseTriggers tells the delegate and enters Loading; the owner's
 * end-of-load call then returns it to Normal, or leaves the state alone when everything has been
 * loaded. setState keeps the text, arrow and spinner in step with _state, while the
 * everything-loaded path writes the labels itself. Calls to the delegate may destroy this view or
 * the list, so the drag handlers hold QPointers across them.
 */
#include "OruRefreshView.h"

#include "store/UserDefaults.h"
#include "ui/Animation.h"

#include <QCoreApplication>
#include <QPointer>
#include <cmath>

namespace {

constexpr double kFlipDuration = 0.18;

QString localized(const char* text) { return QCoreApplication::translate("OruRefreshTableView", text); }

ui::Label* makeLine(const ui::Rect& frame, const QFont& font, QWidget* parent)
{
    auto* l = new ui::Label(frame, parent);
    l->setFont(font);
    l->setTextColor(ui::rgb(87, 108, 137));
    l->setShadow(QColor::fromRgbF(0.9, 0.9, 0.9), ui::Size(0, 1));
    l->setBackgroundColor(Qt::transparent);
    l->setTextAlignment(Qt::AlignHCenter);
    return l;
}

}  // namespace

// setState(Normal) must not be called from here: it reaches delegateLastUpdated, which is still
// pure virtual while the base is being built.
OruRefreshView::OruRefreshView(const ui::Rect& frame, const Look& look) : ui::View(frame), look_(look)
{
    setBackgroundColor(look.background);
    const double w = frame.width();
    _statusLabel = makeLine(ui::Rect(0, look.statusY, w, 20), ui::boldSystemFont(13), this);
    _lastUpdatedLabel = makeLine(ui::Rect(0, look.lastUpdatedY, w, 20), ui::systemFont(12), this);
    _arrowImage = new ui::ImageView(look.arrow, this);
    _arrowImage->setContentMode(ui::ContentMode::ScaleAspectFit);
    _arrowImage->setImage(ui::Image::named(QStringLiteral("blueArrow.png")));
    _activityView = new ui::Spinner(0, QColor(128, 128, 128), this);
    _activityView->setFrame(ui::Rect(25, 25, 20, 20));
    _activityView->stopAnimating();
    // The normal state, as setState would show it with no delegate yet.
    _statusLabel->setText(localized(look.normalText));
}

// Only the labels follow the width; the arrow and spinner keep the frames the constructor gave
// them.
void OruRefreshView::layoutSubviews()
{
    _statusLabel->setFrame(ui::Rect(0, look_.statusY, width(), 20));
    _lastUpdatedLabel->setFrame(ui::Rect(0, look_.lastUpdatedY, width(), 20));
}

void OruRefreshView::setState(int state)
{
    switch (state) {
    case Pulling:
        _statusLabel->setText(localized("松开即可更新..."));
        ui::animate(kFlipDuration, [this] { _arrowImage->setRotation(M_PI); });
        break;
    case Normal: {
        // Read before _state is overwritten: it decides whether the arrow turns back in an
        // animation or is put upright at once.
        const bool wasPulling = _state == Pulling;
        if (wasPulling)
            ui::animate(kFlipDuration, [this] { _arrowImage->setRotation(0); });
        _statusLabel->setText(localized(look_.normalText));
        _activityView->stopAnimating();
        ui::performWithoutAnimation([this, wasPulling] {
            _arrowImage->setHidden(false);
            if (!wasPulling)  // else the turn back above is already taking it there
                _arrowImage->setRotation(0);
        });
        // Stored before the date is fetched, so a delegate that reads state() during that call
        // already sees Normal.
        _state = state;
        refreshLastUpdatedDate();
        return;
    }
    case Loading:
        _statusLabel->setText(localized("加载中..."));
        _activityView->startAnimating();
        ui::performWithoutAnimation([this] { _arrowImage->setHidden(true); });
        break;
    case AllLoaded:
        _statusLabel->setText(localized("已经加载全部"));
        break;
    default:
        break;
    }
    _state = state;
}

// With no date the line is cleared and the saved text stays as it was. Header and footer save
// under the same key, so whichever refreshed last is the one kept.
void OruRefreshView::refreshLastUpdatedDate()
{
    const std::optional<QDateTime> date = delegateLastUpdated();
    if (!date) {
        _lastUpdatedLabel->setText(QString());
        return;
    }
    const QString text = localized("最后更新: %1").arg(date->toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")));
    _lastUpdatedLabel->setText(text);
    auto& defaults = store::UserDefaults::standard();
    defaults.setObject(text, QString::fromLatin1(kLastRefreshKey));
    defaults.synchronize();
}

// The date itself is not shown here; it only decides whether the line has a text or stays empty.
void OruRefreshView::refreshLastUpdatedFinishDate()
{
    _lastUpdatedLabel->setText(delegateLastUpdated() ? localized("已经加载全部数据") : QString());
}

void OruRefreshView::oruRefreshScrollViewDidScroll(ui::ScrollView* scrollView)
{
    if (!scrollView)
        return;
    const double d = look_.pullDistance;
    // While loading, every scroll step sets the bottom inset again, so the room for the footer
    // stays open, and the pull tests below are not reached.
    if (_state == Loading) {
        scrollView->setContentInset(ui::EdgeInsets{0, 0, d, 0});
        return;
    }
    if (!scrollView->isDragging())
        return;
    QPointer<OruRefreshView> self(this);
    const bool loading = delegateIsLoading();
    if (!self)
        return;
    const double y = scrollView->contentOffset().y();
    const double bottom = y + scrollView->frame().height();
    const double end = scrollView->contentSize().height();
    // The two tests are strict and opposite. With a pull distance of 70 and content ending at
    // 1000, a bottom edge at 1071 enters Pulling and 1069 goes back to Normal; at exactly 1070 the
    // state stays as it is.
    if (_state == Pulling && bottom < end + d && y > 0 && !loading)
        setState(Normal);
    else if (_state == Normal && bottom > end + d && !loading)
        setState(Pulling);
    // Takes back room left over from an earlier load once the user drags again; the new insets
    // replace all four edges, not just the bottom one.
    if (scrollView->contentInset().bottom != 0)
        scrollView->setContentInset(ui::EdgeInsets{});
}

void OruRefreshView::oruRefreshScrollViewDidEndDragging(ui::ScrollView* scrollView)
{
    if (!scrollView)
        return;
    QPointer<OruRefreshView> self(this);
    QPointer<ui::ScrollView> list(scrollView);
    const bool loading = delegateIsLoading();
    // A release is judged by the list's position through releaseTriggers, not by whether _state
    // had reached Pulling.
    if (!self || !list || loading || !releaseTriggers(scrollView))
        return;
    delegateDidTrigger();
    if (!self)
        return;
    // Comes after the delegate call, so it overwrites a state the delegate set during that call. A
    // delegate with nothing to load has to end the load later, not from inside the trigger.
    setState(Loading);
    if (!list)
        return;
    const double d = look_.pullDistance;
    ui::animate(0.2, [list, d] { list->setContentInset(ui::EdgeInsets{0, 0, d, 0}); });
}

// With isFinish set, neither _state nor the inset changes, so a footer in Loading goes on holding
// its room at each scroll step. Otherwise the inset closes, if a list is given, and the view
// returns to Normal either way.
void OruRefreshView::oruRefreshScrollViewDataSourceDidFinishedLoading(ui::ScrollView* scrollView, bool isFinish)
{
    if (isFinish) {
        // Stays in the loading state: the footer keeps its room below the last row.
        refreshLastUpdatedFinishDate();
        _activityView->stopAnimating();
        _statusLabel->setText(localized("加载完毕"));
        return;
    }
    if (scrollView) {
        QPointer<ui::ScrollView> list(scrollView);
        ui::animate(0.3, [list] { list->setContentInset(ui::EdgeInsets{}); });
    }
    setState(Normal);
}

/*
 * Lays out sections of rows described by a data source and a delegate, and keeps cell widgets just
 * for the rows on or near the screen. reloadData collects counts and heights, layoutRows turns
 * them into positions, and showVisibleRows, run again on scrolling, moves cells between the shown
 * list and a pool kept by identifier. The data source and delegate can reload or even destroy the
 * table while being called, so the loops watch a QPointer to the table and generation_, which
 * rises with a reload or an insertion. Cells place their own labels, image and accessory and show
 * their own selection.
 */
#include "TableView.h"

#include "Animation.h"

#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QVariantAnimation>
#include <algorithm>

namespace ui {

// ---- cell ----

TableViewCell::TableViewCell(CellStyle style, const QString& reuseIdentifier)
    : View(Rect(0, 0, 320, 44)), style_(style), reuse_(reuseIdentifier), content_(new View(Rect(0, 0, 320, 44), this))
{
    setBackgroundColor(Qt::white);
}

// The label is created on first use, so cells that never ask for one don't carry it. The layout
// runs at once because the new label starts with an empty frame.
Label* TableViewCell::textLabel()
{
    if (!text_) {
        text_ = new Label(Rect(), content_);
        text_->setFont(style_ == CellStyle::Subtitle ? boldSystemFont(17) : systemFont(17));
        text_->show();
        layoutSubviews();
    }
    return text_;
}

Label* TableViewCell::detailTextLabel()
{
    if (!detail_) {
        detail_ = new Label(Rect(), content_);
        detail_->setFont(systemFont(style_ == CellStyle::Subtitle ? 12 : 17));
        detail_->setTextColor(style_ == CellStyle::Value1 ? QColor(142, 142, 147) : QColor(Qt::black));
        if (style_ == CellStyle::Value1)
            detail_->setTextAlignment(Qt::AlignRight);
        detail_->show();
        layoutSubviews();
    }
    return detail_;
}

ImageView* TableViewCell::imageView()
{
    if (!image_) {
        image_ = new ImageView(Rect(), content_);
        image_->show();
        layoutSubviews();
    }
    return image_;
}

void TableViewCell::setAccessoryType(AccessoryType t)
{
    accessory_ = t;
    layoutSubviews();
    update();
}

void TableViewCell::setAccessoryView(View* v)
{
    // The cell disposes of a replaced accessory; setting the same view again must not delete it,
    // hence the comparison.
    if (accessoryView_ && accessoryView_ != v)
        accessoryView_->deleteLater();
    accessoryView_ = v;
    if (v) {
        v->setParent(this);
        v->show();
    }
    layoutSubviews();
}

void TableViewCell::setSelectedBackgroundView(View* v)
{
    selectedBackground_ = v;
    if (v) {
        v->setParent(this);
        v->setVisible(selected_ || highlighted_);
    }
    stackBackgrounds();
    layoutSubviews();
}

void TableViewCell::setBackgroundView(View* v)
{
    background_ = v;
    if (v) {
        v->setParent(this);
        v->show();
    }
    stackBackgrounds();
    layoutSubviews();
}

// As on the phone: the background at the bottom, the selected background over it, the content on top.
void TableViewCell::stackBackgrounds()
{
    // Each lower() sends a view to the very bottom, so the one lowered last ends up lowest.
    // Swapping the two would put the plain background over the selected one.
    if (selectedBackground_)
        selectedBackground_->lower();
    if (background_)
        background_->lower();
}

void TableViewCell::setSelected(bool on, bool animated)
{
    selected_ = on;
    showSelectionPicture(animated);
    update();
}

void TableViewCell::setHighlighted(bool on)
{
    highlighted_ = on;
    showSelectionPicture(false);
    update();
}

// Brings the selected background in line with selected_ and highlighted_, at once or by fading it
// out. Appearing is immediate in either case; only disappearing can be animated.
void TableViewCell::showSelectionPicture(bool animated)
{
    // A fade still running would go on lowering the opacity of a picture that may be needed again.
    // Stopping it early doesn't emit finished, so the handler below isn't triggered.
    if (fade_)
        fade_->stop();
    View* picture = selectedBackground_;
    if (!picture)
        return;
    const bool on = selected_ || highlighted_;
    if (on || !animated || picture->isHidden()) {
        performWithoutAnimation([&] { picture->setAlpha(1); });
        picture->setVisible(on);
        return;
    }
    // Deselected with animation: the picture fades out.
    if (!fade_) {
        fade_ = new QVariantAnimation(this);
        fade_->setDuration(300);
        fade_->setStartValue(1.0);
        fade_->setEndValue(0.0);
        connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            if (selectedBackground_)
                performWithoutAnimation([&] { selectedBackground_->setAlpha(v.toDouble()); });
        });
        // At the end of the fade this runs the immediate path, which hides the picture and sets
        // its opacity back to 1 for the next selection.
        connect(fade_, &QVariantAnimation::finished, this, [this] { showSelectionPicture(false); });
    }
    fade_->start();
}

// Clears only the selection state. Texts, image and accessory stay from the row that used the cell
// before, so a data source has to set or clear them for each row.
void TableViewCell::prepareForReuse()
{
    selected_ = false;
    highlighted_ = false;
    showSelectionPicture(false);
}

void TableViewCell::layoutSubviews()
{
    const double w = width(), h = height();
    // Width kept free at the right: the accessory view plus a 15 point margin, or 33 points for a
    // mark painted by draw. A 320 wide cell with a checkmark leaves 287 for the content.
    const double accW = accessoryView_ ? accessoryView_->width() + 15 : (accessory_ != AccessoryType::None ? 33 : 0);
    content_->setFrame(Rect(0, 0, w - accW, h));
    if (accessoryView_)
        accessoryView_->setFrame(Rect(w - accessoryView_->width() - 15, (h - accessoryView_->height()) / 2,
                                      accessoryView_->width(), accessoryView_->height()));
    if (background_)
        background_->setFrame(bounds());
    if (selectedBackground_)
        selectedBackground_->setFrame(bounds());
    double x = 15;
    if (image_ && !image_->image().isNull()) {
        const Size s = image_->image().size();
        // A tall image is scaled down to the cell's height and a small one keeps its size. In a
        // cell 44 high, a 60 × 88 image becomes 30 × 44, and the text then starts at 15 + 30 + 15
        // = 60.
        const double ih = std::min(s.height(), h);
        const double iw = s.height() > 0 ? s.width() * ih / s.height() : 0;
        image_->setFrame(Rect(15, (h - ih) / 2, iw, ih));
        x = 15 + iw + 15;
    }
    const double cw = content_->width() - x - 10;
    switch (style_) {
    case CellStyle::Subtitle:
        // The two lines meet just below the middle: at a height of 44 the title spans 2 to 24 and
        // the detail 24 to 42.
        if (text_)
            text_->setFrame(Rect(x, h / 2 - 20, cw, 22));
        if (detail_)
            detail_->setFrame(Rect(x, h / 2 + 2, cw, 18));
        break;
    case CellStyle::Value1:
    case CellStyle::Value2:
        if (text_)
            text_->setFrame(Rect(x, 0, cw * 0.5, h));
        if (detail_)
            detail_->setFrame(Rect(x + cw * 0.5, 0, cw * 0.5, h));
        break;
    case CellStyle::Default:
        if (text_)
            text_->setFrame(Rect(x, 0, cw, h));
        break;
    }
}

void TableViewCell::draw(QPainter& p)
{
    // The grey fill stands in when there is no selected background view; with one,
    // showSelectionPicture does the work.
    if ((selected_ || highlighted_) && selectionStyle_ != SelectionStyle::None && !selectedBackground_)
        p.fillRect(rect(), QColor(217, 217, 217));
    // The marks are painted by the cell itself, in the strip that layoutSubviews keeps clear of
    // the content view. An accessory view takes their place.
    if (!accessoryView_ && accessory_ == AccessoryType::DisclosureIndicator) {
        p.setPen(QPen(QColor(199, 199, 204), 2));
        const double cx = width() - 20, cy = height() / 2;
        p.drawPolyline(QPolygonF({QPointF(cx - 4, cy - 6), QPointF(cx + 2, cy), QPointF(cx - 4, cy + 6)}));
    } else if (!accessoryView_ && accessory_ == AccessoryType::Checkmark) {
        p.setPen(QPen(QColor(0, 122, 255), 2));
        const double cx = width() - 22, cy = height() / 2;
        p.drawPolyline(QPolygonF({QPointF(cx - 6, cy), QPointF(cx - 2, cy + 5), QPointF(cx + 7, cy - 6)}));
    }
}

// ---- table ----

TableView::TableView(const Rect& frame, TableStyle style, QWidget* parent) : ScrollView(frame, parent), style_(style)
{
    setBackgroundColor(style == TableStyle::Grouped ? QColor(239, 239, 244) : QColor(Qt::white));
}

void TableView::setDelegate(TableViewDelegate* d)
{
    // The same object also receives the scroll view's callbacks, so both pointers have to change
    // together.
    delegate_ = d;
    setScrollDelegate(d);
}

void TableView::setSeparatorStyle(SeparatorStyle s)
{
    separator_ = s;
    update();
}

void TableView::setSeparatorColor(const QColor& c)
{
    separatorColor_ = c;
    update();
}

void TableView::setTableHeaderView(View* v)
{
    // The table disposes of a header it replaces, so callers must not keep using the old one.
    // Passing the current view again just lays the table out anew, which picks up a changed
    // height.
    if (headerView_ && headerView_ != v)
        headerView_->deleteLater();
    headerView_ = v;
    if (v)
        addSubview(v);
    layoutRows();
}

void TableView::setTableFooterView(View* v)
{
    if (footerView_ && footerView_ != v)
        footerView_->deleteLater();
    footerView_ = v;
    if (v)
        addSubview(v);
    layoutRows();
}

namespace {
// Rows this far above or below the visible area get their cells before they show.
constexpr double kMargin = 44;

// Order by section, then by row. The binary searches over shown_ and the wanted rows depend on
// both being sorted this way.
bool before(IndexPath a, IndexPath b) { return a.section != b.section ? a.section < b.section : a.row < b.row; }
}  // namespace

bool TableView::isRow(IndexPath ip) const
{
    // Checks against the rows collected by the last reload or insertion, not against what the data
    // source would answer now.
    return ip.section >= 0 && ip.section < int(sections_.size()) && ip.row >= 0 && ip.row < sections_[ip.section].rows();
}

// Hands out a pooled cell for the identifier, or null when the caller has to make one. Until
// makeCell sees what the data source returns, the cell is remembered in handedOut_, so one that is
// taken but not used can go back.
TableViewCell* TableView::dequeueReusableCellWithIdentifier(const QString& identifier)
{
    if (identifier.isEmpty())
        return nullptr;
    // Noted even when the pool is empty: putAway keeps only cells whose identifier has been asked
    // for, and the first request comes before there is anything to reuse.
    reused_.insert(identifier);
    auto it = pool_.find(identifier);
    if (it == pool_.end() || it->empty())
        return nullptr;
    TableViewCell* cell = it->back();
    it->pop_back();
    if (handedOut_)
        putAway(handedOut_);  // asked twice for one row: the first stays unused
    handedOut_ = cell;
    cell->prepareForReuse();
    return cell;
}

// Retires a cell from its row: into the pool if its identifier has been asked for, otherwise to
// deletion. The caller has to take it out of shown_ itself.
void TableView::putAway(TableViewCell* cell)
{
    if (cell->parentWidget() != contentHost())
        cell->setParent(contentHost());  // so the table deletes it at the latest with itself
    cell->hide();
    const QString id = cell->reuseIdentifier();
    if (!id.isEmpty() && reused_.contains(id)) {
        pool_[id].push_back(cell);
        return;
    }
    // Made afresh for every row by its data source: nobody will ask for it again.
    cell->deleteLater();
}

void TableView::trimPool()
{
    // The limit is per identifier and follows the screen: with 12 rows shown, 14 spare cells may
    // stay. From a pool of 20 the 6 at the front go, which have waited longest, since cells are
    // added and taken at the back.
    const size_t keep = shown_.size() + 2;
    for (auto& cells : pool_) {
        if (cells.size() <= keep)
            continue;
        const auto extra = cells.begin() + std::ptrdiff_t(cells.size() - keep);
        for (auto it = cells.begin(); it != extra; ++it)
            (*it)->deleteLater();
        cells.erase(cells.begin(), extra);
    }
}

void TableView::clearRows()
{
    // Cells return to the pool rather than being deleted, so a reload can fill the screen with the
    // same widgets. Section headers and footers aren't pooled and are discarded below.
    for (const Shown& s : shown_)
        putAway(s.cell);
    shown_.clear();
    for (auto& s : sections_)
        for (View* v : {s.header, s.footer})
            if (v) {
                v->hide();
                v->deleteLater();
            }
    sections_.clear();
}

namespace {

Label* titleHeader(const QString& title, double width)
{
    auto* l = new Label(Rect(0, 0, width, 22));
    l->setText(QStringLiteral("  ") + title);
    l->setFont(boldSystemFont(14));
    l->setBackgroundColor(QColor(247, 247, 247));
    return l;
}

}  // namespace

Rect TableView::sectionViewRect(int section, bool header) const
{
    const Section& sec = sections_[section];
    if (header)
        return Rect(0, sec.headerTop, width(), sec.headerHeight);
    // The last row gives the footer's position only once layoutRows has filled in the tops.
    // Without rows the footer follows the header directly.
    const bool rows = sec.rows() && sec.tops.size() == sec.heights.size();
    const double top = rows ? sec.tops.back() + sec.heights.back() : sec.headerTop + sec.headerHeight;
    return Rect(0, top, width(), sec.footerHeight);
}

// Returns a section's header or footer, creating it if its height was known in advance and it
// hasn't been needed before. For a header the delegate's view comes first, then a label with the
// data source's title; a footer comes from the delegate alone.
View* TableView::sectionView(int section, bool header)
{
    Section& sec = sections_[section];
    View*& slot = header ? sec.header : sec.footer;
    if (slot || !(header ? sec.headerOnDemand : sec.footerOnDemand) || !dataSource_)
        return slot;
    QPointer<TableView> self(this);
    // The calls below may run a reload, which replaces sections_ and leaves sec and slot dangling.
    // Comparing the generation afterwards tells whether the section is still the one asked about.
    const quint64 generation = generation_;
    View* v = nullptr;
    if (header) {
        v = delegate_ ? delegate_->viewForHeaderInSection(this, section) : nullptr;
        if (!v && self && generation == generation_) {
            const QString title = dataSource_->titleForHeaderInSection(this, section);
            if (!title.isEmpty())
                v = titleHeader(title, width());
        }
    } else {
        v = delegate_ ? delegate_->viewForFooterInSection(this, section) : nullptr;
    }
    if (!self || generation != generation_) {
        delete v;  // the table went away or was reloaded meanwhile
        return nullptr;
    }
    if (!v)
        return nullptr;
    View*& fresh = header ? sections_[section].header : sections_[section].footer;
    fresh = v;
    addSubview(v);
    v->setFrame(sectionViewRect(section, header));
    v->setHidden(header && sections_[section].headerHeight <= 0);
    return v;
}

void TableView::showSectionViews(double top, double bottom)
{
    QPointer<TableView> self(this);
    const quint64 generation = generation_;
    // Views of sections well off the screen go; those near it come.
    const double keepTop = top - height(), keepBottom = bottom + height();
    // Views are made inside top to bottom but dropped only a full table height beyond, so small
    // scrolls back and forth don't keep rebuilding them. For a table 480 high scrolled to 1000,
    // they are made between 956 and 1524 and kept between 476 and 2004.
    for (int s = 0; s < int(sections_.size()); ++s) {
        for (bool header : {true, false}) {
            Section& sec = sections_[s];
            if (!(header ? sec.headerOnDemand : sec.footerOnDemand))
                continue;
            const Rect r = sectionViewRect(s, header);
            View*& slot = header ? sec.header : sec.footer;
            if (slot) {
                if (r.bottom() < keepTop || r.top() > keepBottom) {
                    slot->hide();
                    slot->deleteLater();
                    slot = nullptr;
                }
                continue;
            }
            if (r.height() <= 0 || r.bottom() <= top || r.top() >= bottom)
                continue;
            sectionView(s, header);
            // After a reload the loop would be walking over sections that no longer exist, so it
            // stops; the caller makes the same check.
            if (!self || generation != generation_)
                return;
        }
    }
}

// Forgets the rows and the selection, then asks for every section's header, footer and row heights
// before laying out. No cells are requested in this loop; they come from showVisibleRows at the
// end of layoutRows.
void TableView::reloadData()
{
    QPointer<TableView> self(this);
    // Raised before anything is cleared, so a loop further up the call stack that triggered this
    // reload sees that its indexes are out of date.
    ++generation_;
    clearRows();
    selected_.reset();
    if (!dataSource_) {
        layoutRows();
        return;
    }
    const int n = std::max(0, dataSource_->numberOfSectionsInTableView(this));
    sections_.resize(n);
    for (int s = 0; s < n && self; ++s) {
        Section& sec = sections_[s];
        // The delegate's height wins, then the table-wide one; a negative value means not given.
        double hh = delegate_ ? delegate_->heightForHeaderInSection(this, s) : -1;
        if (hh < 0)
            hh = sectionHeaderHeight_;
        // With a known height, creating the view can wait until the section nears the screen.
        // Without one, the view has to be made now, because its presence decides the height.
        sec.headerOnDemand = hh >= 0;
        if (!sec.headerOnDemand) {
            // Without a given height the header's presence decides it.
            sec.header = delegate_ ? delegate_->viewForHeaderInSection(this, s) : nullptr;
            const QString title = sec.header || !self ? QString() : dataSource_->titleForHeaderInSection(this, s);
            if (!sec.header && !title.isEmpty())
                sec.header = titleHeader(title, width());
            hh = sec.header ? 22 : (style_ == TableStyle::Grouped ? 10 : 0);
        }
        sec.headerHeight = hh;
        double fh = delegate_ && self ? delegate_->heightForFooterInSection(this, s) : -1;
        if (fh < 0)
            fh = sectionFooterHeight_;
        sec.footerOnDemand = fh >= 0;
        if (!sec.footerOnDemand) {
            sec.footer = delegate_ && self ? delegate_->viewForFooterInSection(this, s) : nullptr;
            fh = style_ == TableStyle::Grouped ? 10 : 0;
        }
        sec.footerHeight = fh;
        if (!self)
            return;
        for (View* v : {sec.header, sec.footer})
            if (v)
                addSubview(v);
        const int rows = std::max(0, dataSource_->numberOfRowsInSection(this, s));
        if (delegate_ && self) {
            // The delegate can give a whole section's heights in one call. The answer counts only
            // if it has one entry per row; otherwise the rows are asked for one by one. Negative
            // entries fall back to rowHeight_ either way.
            std::vector<double> all = delegate_->heightsForRowsInSection(this, s);
            if (!self)
                return;
            if (all.size() == size_t(rows)) {
                for (double& h : all)
                    if (h < 0)
                        h = rowHeight_;
                sec.heights = std::move(all);
                continue;
            }
        }
        sec.heights.reserve(size_t(rows));
        for (int r = 0; r < rows && self; ++r) {
            double h = delegate_ ? delegate_->heightForRowAtIndexPath(this, IndexPath{s, r}) : -1;
            sec.heights.push_back(h < 0 ? rowHeight_ : h);
        }
    }
    if (self)
        layoutRows();
}

void TableView::insertRowsAtIndexPaths(std::vector<IndexPath> paths)
{
    if (!dataSource_ || paths.empty())
        return;
    // Paths are positions after the insertion, so they're applied in ascending order. Adding rows
    // 3 and 4 to a section of 3 works because row 3 is in place when row 4 is checked.
    std::sort(paths.begin(), paths.end(), before);
    QPointer<TableView> self(this);
    ++generation_;  // a cell being made meanwhile was asked for the rows as they were
    for (const IndexPath& ip : paths) {
        // A row equal to the current count is allowed and appends. Anything further out can't be
        // applied step by step, so the table is read afresh.
        if (ip.section < 0 || ip.section >= int(sections_.size()) || ip.row < 0 || ip.row > sections_[ip.section].rows()) {
            reloadData();
            return;
        }
        const double h = delegate_ ? delegate_->heightForRowAtIndexPath(this, ip) : -1;
        if (!self)
            return;
        Section& sec = sections_[ip.section];
        sec.heights.insert(sec.heights.begin() + ip.row, h < 0 ? rowHeight_ : h);
        auto below = [&ip](IndexPath p) { return p.section == ip.section && p.row >= ip.row; };
        // Cells already on screen move along with their rows instead of being made again: after an
        // insertion at row 2, the cell of row 2 belongs to row 3. The selection moves in the same
        // way.
        for (Shown& s : shown_)
            if (below(s.ip))
                ++s.ip.row;
        if (selected_ && below(*selected_))
            ++selected_->row;
    }
    // The data source disagrees with what it said it added: start again from what it holds.
    for (int s = 0; s < int(sections_.size()); ++s)
        if (std::max(0, dataSource_->numberOfRowsInSection(this, s)) != sections_[s].rows()) {
            reloadData();
            return;
        }
    layoutRows();
}

// Stacks everything from the top in one pass and records where each row starts. A section at 0
// with a 22 point header and two rows of 44 gets tops 22 and 66 and its footer at 110. Cells on
// screen are moved to match, and then the set of visible rows is worked out again.
void TableView::layoutRows()
{
    double y = 0;
    if (headerView_) {
        headerView_->setFrame(Rect(0, 0, width(), headerView_->height()));
        y = headerView_->height();
    }
    for (auto& sec : sections_) {
        sec.headerTop = y;
        if (sec.header) {
            sec.header->setFrame(Rect(0, y, width(), sec.headerHeight));
            sec.header->setHidden(sec.headerHeight <= 0);
        }
        y += sec.headerHeight;
        // Heights can change without the tops, so the tops are sized here; until then
        // rectForRowAtIndexPath answers with an empty rectangle.
        sec.tops.resize(sec.heights.size());
        for (size_t r = 0; r < sec.heights.size(); ++r) {
            sec.tops[r] = y;
            y += sec.heights[r];
        }
        if (sec.footer)
            sec.footer->setFrame(Rect(0, y, width(), sec.footerHeight));
        y += sec.footerHeight;
    }
    if (footerView_) {
        footerView_->setFrame(Rect(0, y, width(), footerView_->height()));
        y += footerView_->height();
    }
    for (const Shown& s : shown_) {
        s.cell->setFrame(rectForRowAtIndexPath(s.ip));
        s.cell->layoutSubviews();
    }
    setContentSize(Size(width(), y));
    // Fewer rows than before: the list ends at the bottom edge instead of beyond it.
    if (!isDragging() && contentOffset().y() > maxOffset().y())
        performWithoutAnimation([&] { setContentOffset(Point(contentOffset().x(), maxOffset().y())); });
    showVisibleRows();
    update();
}

// Gives the rows on or near the screen their cells and takes cells away from the rest. It first
// finds the wanted rows, then frees cells that are no longer needed, and finally fills the gaps.
void TableView::showVisibleRows()
{
    // Callbacks made from here can scroll or lay out the table and so end up here again; showing_
    // turns such nested calls away while this pass is still changing shown_.
    if (showing_ || !dataSource_)
        return;
    QPointer<TableView> self(this);
    const quint64 generation = generation_;
    showing_ = true;

    const double top = contentOffset().y() - kMargin, bottom = contentOffset().y() + height() + kMargin;
    showSectionViews(top, bottom);
    if (!self || generation != generation_) {
        if (self)
            showing_ = false;
        return;
    }
    std::vector<IndexPath> wanted;
    for (int s = 0; s < int(sections_.size()); ++s) {
        const Section& sec = sections_[s];
        if (sec.rows() == 0)
            continue;
        if (sec.tops.front() >= bottom)
            break;
        // Row bottoms only grow down a section, so both ends are found by halving.
        auto rowEnd = [&sec](int r) { return sec.tops[r] + sec.heights[r]; };
        // Finds the first row that ends below top. With rows of 44 from 0 and top = 100, that is
        // row 2, which ends at 132.
        int lo = 0, hi = sec.rows();
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (rowEnd(mid) <= top)
                lo = mid + 1;
            else
                hi = mid;
        }
        const int first = lo;
        // lo already stands at the first wanted row, so the search for the end goes on from there.
        // With bottom = 200 it stops at row 5, which starts at 220, and rows 2 to 4 are wanted.
        hi = sec.rows();
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (sec.tops[mid] < bottom)
                lo = mid + 1;
            else
                hi = mid;
        }
        for (int r = first; r < lo; ++r)
            wanted.push_back(IndexPath{s, r});
    }

    // Rows that went off screen give up their cells first, so the rows coming in can reuse them.
    std::vector<Shown> kept;
    // wanted was filled in ascending order, as binary_search requires, and kept inherits the order
    // of shown_.
    for (const Shown& s : shown_) {
        if (std::binary_search(wanted.begin(), wanted.end(), s.ip, before))
            kept.push_back(s);
        else
            putAway(s.cell);
    }
    shown_ = std::move(kept);

    const auto byRow = [](const Shown& s, IndexPath p) { return before(s.ip, p); };
    for (const IndexPath& ip : wanted) {
        auto at = std::lower_bound(shown_.begin(), shown_.end(), ip, byRow);
        if (at != shown_.end() && at->ip == ip)
            continue;
        TableViewCell* cell = makeCell(ip);
        // Once the table is gone no member may be touched, not even to reset showing_.
        if (!self)
            return;
        if (generation != generation_) {
            // The data source reloaded the table while making the cell: start over.
            putAway(cell);
            // Must be cleared before the call, or the guard at the top would turn the new pass
            // away.
            showing_ = false;
            showVisibleRows();
            return;
        }
        cell->setFrame(rectForRowAtIndexPath(ip));
        if (cell->parentWidget() != contentHost())
            addSubview(cell);
        // The table remembers the selection by row, not by cell, so it is applied again whenever a
        // row gets a cell. This is how a selected row looks selected after scrolling away and
        // back.
        cell->setSelected(selected_ && *selected_ == ip, false);
        cell->layoutSubviews();
        cell->show();
        // Searched again because the data source has run since the first lookup. Inserting at this
        // position keeps shown_ sorted for the lookups by row.
        at = std::lower_bound(shown_.begin(), shown_.end(), ip, byRow);
        shown_.insert(at, Shown{ip, cell});
        if (delegate_) {
            // The cell is already in shown_ here, so the delegate can find it through
            // cellForRowAtIndexPath or indexPathForCell.
            delegate_->willDisplayCell(this, cell, ip);
            if (!self)
                return;
            if (generation != generation_) {
                showing_ = false;
                showVisibleRows();
                return;
            }
        }
    }
    showing_ = false;
    // Trimmed only now, when the incoming rows have taken the cells they can reuse.
    trimPool();
}

// Asks the data source for a row's cell and settles what became of a dequeued one. Returns null
// only if the table was destroyed during the call, so callers must check for that before using any
// member.
TableViewCell* TableView::makeCell(IndexPath ip)
{
    QPointer<TableView> self(this);
    handedOut_ = nullptr;
    TableViewCell* cell = dataSource_->cellForRowAtIndexPath(this, ip);
    if (!self)
        return nullptr;
    // The data source dequeued a cell but returned a different one, so the unused cell goes back.
    if (handedOut_ && handedOut_ != cell)
        putAway(handedOut_);
    handedOut_ = nullptr;
    if (!cell)
        cell = new TableViewCell();  // the phone would stop here; an empty row is kinder
    // A cell its screen keeps and hands out again is no longer free for others.
    if (auto pooled = pool_.find(cell->reuseIdentifier()); pooled != pool_.end())
        pooled->erase(std::remove(pooled->begin(), pooled->end(), cell), pooled->end());
    return cell;
}

// Scrolling moves no row within the content, so the layout stands and only the choice of rows with
// cells is renewed.
void TableView::offsetChanged() { showVisibleRows(); }

void TableView::resizeEvent(QResizeEvent* e)
{
    ScrollView::resizeEvent(e);
    // Rows span the full width, so a new width means new frames for all of them. A new height only
    // changes how many rows fit.
    if (e->size().width() != e->oldSize().width())
        layoutRows();
    else
        showVisibleRows();
}

int TableView::numberOfRowsInSection(int section) const
{
    return section >= 0 && section < int(sections_.size()) ? sections_[section].rows() : 0;
}

// Null for a row without a cell at the moment, which is the normal case for rows far off screen
// and not an error.
TableViewCell* TableView::cellForRowAtIndexPath(IndexPath ip) const
{
    auto at = std::lower_bound(shown_.begin(), shown_.end(), ip, [](const Shown& s, IndexPath p) { return before(s.ip, p); });
    return at != shown_.end() && at->ip == ip ? at->cell : nullptr;
}

// Narrower than shown_, which includes the margin: at an offset of 100, a row from 50 to 94
// already has a cell but isn't reported here.
std::vector<TableViewCell*> TableView::visibleCells() const
{
    const double top = contentOffset().y(), bottom = top + height();
    std::vector<TableViewCell*> out;
    for (const Shown& s : shown_) {
        const Rect r = rectForRowAtIndexPath(s.ip);
        if (r.bottom() > top && r.top() < bottom)
            out.push_back(s.cell);
    }
    return out;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell* cell) const
{
    for (const Shown& s : shown_)
        if (s.cell == cell)
            return s.ip;
    return std::nullopt;
}

// Takes a point in content coordinates. Points on headers, on footers or below the last row give
// no row.
std::optional<IndexPath> TableView::indexPathForRowAtPoint(const Point& p) const
{
    for (int s = 0; s < int(sections_.size()); ++s) {
        const Section& sec = sections_[s];
        if (sec.rows() == 0 || p.y() < sec.tops.front())
            continue;
        // The last row that starts at or above the point.
        const auto it = std::upper_bound(sec.tops.begin(), sec.tops.end(), p.y());
        // With tops 22 and 66, y = 70 lies past both, so upper_bound returns the end and r = 2 - 1
        // = 1. The height check then rejects a point below that row.
        const int r = int(it - sec.tops.begin()) - 1;
        if (r >= 0 && p.y() < sec.tops[r] + sec.heights[r])
            return IndexPath{s, r};
    }
    return std::nullopt;
}

Rect TableView::rectForRowAtIndexPath(IndexPath ip) const
{
    if (!isRow(ip))
        return Rect();
    const Section& sec = sections_[ip.section];
    // Rows have been inserted but not laid out yet, so the recorded tops don't match them.
    if (sec.tops.size() != sec.heights.size())
        return Rect();
    return Rect(0, sec.tops[ip.row], width(), sec.heights[ip.row]);
}

View* TableView::headerViewForSection(int section) const
{
    if (section < 0 || section >= int(sections_.size()))
        return nullptr;
    // Asking for a header can create it, even for a section off screen, hence the cast in a const
    // method.
    return const_cast<TableView*>(this)->sectionView(section, true);
}

void TableView::scrollToRowAtIndexPath(IndexPath ip, bool animated)
{
    const Rect r = rectForRowAtIndexPath(ip);
    if (!r.isNull())
        scrollRectToVisible(r, animated);
}

// Selects in code, without telling the delegate; tapRow adds those calls. At most one row is
// selected, and a previous one without a cell needs no redraw, as its next cell takes the state
// from selected_.
void TableView::selectRowAtIndexPath(IndexPath ip, bool animated)
{
    if (!isRow(ip))
        return;
    if (selected_ && *selected_ != ip)
        if (auto* old = cellForRowAtIndexPath(*selected_))
            old->setSelected(false, animated);
    selected_ = ip;
    if (auto* c = cellForRowAtIndexPath(ip))
        c->setSelected(true, animated);
}

void TableView::deselectRowAtIndexPath(IndexPath ip, bool animated)
{
    if (auto* c = cellForRowAtIndexPath(ip))
        c->setSelected(false, animated);
    // Deselecting some other row leaves the remembered selection alone.
    if (selected_ == ip)
        selected_.reset();
}

// Handles a tap: the old row is deselected and reported before the new one is selected and
// reported. Tapping the selected row again skips the first half but still calls
// didSelectRowAtIndexPath.
void TableView::tapRow(IndexPath ip)
{
    if (!allowsSelection_ || !isRow(ip))
        return;
    QPointer<TableView> self(this);
    if (selected_ && *selected_ != ip) {
        // Copied because deselecting empties selected_, and the delegate still has to be told
        // which row it was.
        const IndexPath old = *selected_;
        deselectRowAtIndexPath(old, false);
        if (delegate_)
            delegate_->didDeselectRowAtIndexPath(this, old);
        if (!self)
            return;
    }
    selectRowAtIndexPath(ip, false);
    if (delegate_)
        delegate_->didSelectRowAtIndexPath(this, ip);
}

// Passes the request on and changes nothing in the table itself; removing the row and refreshing
// the table is up to the data source.
void TableView::deleteRow(IndexPath ip)
{
    if (!dataSource_ || !isRow(ip) || !dataSource_->canEditRowAtIndexPath(this, ip))
        return;
    dataSource_->commitEditingStyle(this, EditingStyle::Delete, ip);
}

void TableView::tapAt(const Point& p)
{
    if (auto ip = indexPathForRowAtPoint(p))
        tapRow(*ip);
}

}  // namespace ui

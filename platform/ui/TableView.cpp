#include "TableView.h"

#include <QPainter>
#include <QPointer>

namespace ui {

// ---- cell ----

TableViewCell::TableViewCell(CellStyle style, const QString& reuseIdentifier)
    : View(Rect(0, 0, 320, 44)), style_(style), reuse_(reuseIdentifier), content_(new View(Rect(0, 0, 320, 44), this))
{
    setBackgroundColor(Qt::white);
}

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
        v->lower();
        v->setVisible(selected_ || highlighted_);
    }
    layoutSubviews();
}

void TableViewCell::setBackgroundView(View* v)
{
    background_ = v;
    if (v) {
        v->setParent(this);
        v->lower();
        v->show();
    }
    layoutSubviews();
}

void TableViewCell::setSelected(bool on, bool)
{
    selected_ = on;
    if (selectedBackground_)
        selectedBackground_->setVisible(on || highlighted_);
    update();
}

void TableViewCell::setHighlighted(bool on)
{
    highlighted_ = on;
    if (selectedBackground_)
        selectedBackground_->setVisible(on || selected_);
    update();
}

void TableViewCell::layoutSubviews()
{
    const double w = width(), h = height();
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
        const double ih = std::min(s.height(), h);
        const double iw = s.height() > 0 ? s.width() * ih / s.height() : 0;
        image_->setFrame(Rect(15, (h - ih) / 2, iw, ih));
        x = 15 + iw + 15;
    }
    const double cw = content_->width() - x - 10;
    switch (style_) {
    case CellStyle::Subtitle:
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
    if ((selected_ || highlighted_) && selectionStyle_ != SelectionStyle::None && !selectedBackground_)
        p.fillRect(rect(), QColor(217, 217, 217));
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

void TableView::clearRows()
{
    for (auto& s : sections_) {
        for (auto* c : s.cells)
            if (c) {
                c->hide();
                c->deleteLater();
            }
        for (View* v : {s.header, s.footer})
            if (v) {
                v->hide();
                v->deleteLater();
            }
    }
    sections_.clear();
}

void TableView::reloadData()
{
    QPointer<TableView> self(this);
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
        sec.header = delegate_ ? delegate_->viewForHeaderInSection(this, s) : nullptr;
        QString title = dataSource_->titleForHeaderInSection(this, s);
        if (!sec.header && !title.isEmpty()) {
            auto* l = new Label(Rect(0, 0, width(), 22));
            l->setText(QStringLiteral("  ") + title);
            l->setFont(boldSystemFont(14));
            l->setBackgroundColor(QColor(247, 247, 247));
            sec.header = l;
        }
        double hh = delegate_ ? delegate_->heightForHeaderInSection(this, s) : -1;
        if (hh < 0)
            hh = sectionHeaderHeight_ >= 0 ? sectionHeaderHeight_ : (sec.header ? 22 : (style_ == TableStyle::Grouped ? 10 : 0));
        sec.headerHeight = hh;
        sec.footer = delegate_ ? delegate_->viewForFooterInSection(this, s) : nullptr;
        double fh = delegate_ ? delegate_->heightForFooterInSection(this, s) : -1;
        if (fh < 0)
            fh = sectionFooterHeight_ >= 0 ? sectionFooterHeight_ : (style_ == TableStyle::Grouped ? 10 : 0);
        sec.footerHeight = fh;
        for (View* v : {sec.header, sec.footer})
            if (v)
                addSubview(v);
        const int rows = std::max(0, dataSource_->numberOfRowsInSection(this, s));
        for (int r = 0; r < rows && self; ++r) {
            const IndexPath ip{s, r};
            double h = delegate_ ? delegate_->heightForRowAtIndexPath(this, ip) : -1;
            if (h < 0)
                h = rowHeight_;
            TableViewCell* cell = dataSource_->cellForRowAtIndexPath(this, ip);
            if (!cell)
                cell = new TableViewCell();  // the phone would stop here; an empty row is kinder
            sec.cells.push_back(cell);
            sec.heights.push_back(h);
            addSubview(cell);
        }
    }
    if (!self)
        return;
    layoutRows();
    for (int s = 0; s < int(sections_.size()); ++s)
        for (int r = 0; r < int(sections_[s].cells.size()); ++r)
            if (delegate_)
                delegate_->willDisplayCell(this, sections_[s].cells[r], IndexPath{s, r});
}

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
        sec.tops.assign(sec.cells.size(), 0);
        for (size_t r = 0; r < sec.cells.size(); ++r) {
            sec.tops[r] = y;
            sec.cells[r]->setFrame(Rect(0, y, width(), sec.heights[r]));
            sec.cells[r]->layoutSubviews();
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
    setContentSize(Size(width(), y));
    update();
}

int TableView::numberOfRowsInSection(int section) const
{
    return section >= 0 && section < int(sections_.size()) ? int(sections_[section].cells.size()) : 0;
}

TableViewCell* TableView::cellForRowAtIndexPath(IndexPath ip) const
{
    if (ip.section < 0 || ip.section >= int(sections_.size()))
        return nullptr;
    const auto& cells = sections_[ip.section].cells;
    return ip.row >= 0 && ip.row < int(cells.size()) ? cells[ip.row] : nullptr;
}

std::vector<TableViewCell*> TableView::visibleCells() const
{
    std::vector<TableViewCell*> out;
    for (const auto& s : sections_)
        out.insert(out.end(), s.cells.begin(), s.cells.end());
    return out;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell* cell) const
{
    for (int s = 0; s < int(sections_.size()); ++s)
        for (int r = 0; r < int(sections_[s].cells.size()); ++r)
            if (sections_[s].cells[r] == cell)
                return IndexPath{s, r};
    return std::nullopt;
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(const Point& p) const
{
    for (int s = 0; s < int(sections_.size()); ++s)
        for (int r = 0; r < int(sections_[s].cells.size()); ++r) {
            const double top = sections_[s].tops[r];
            if (p.y() >= top && p.y() < top + sections_[s].heights[r])
                return IndexPath{s, r};
        }
    return std::nullopt;
}

Rect TableView::rectForRowAtIndexPath(IndexPath ip) const
{
    if (auto* c = cellForRowAtIndexPath(ip))
        return c->frame();
    return Rect();
}

View* TableView::headerViewForSection(int section) const
{
    return section >= 0 && section < int(sections_.size()) ? sections_[section].header : nullptr;
}

void TableView::scrollToRowAtIndexPath(IndexPath ip, bool animated)
{
    const Rect r = rectForRowAtIndexPath(ip);
    if (!r.isNull())
        scrollRectToVisible(r, animated);
}

void TableView::selectRowAtIndexPath(IndexPath ip, bool animated)
{
    if (selected_ && *selected_ != ip)
        if (auto* old = cellForRowAtIndexPath(*selected_))
            old->setSelected(false, animated);
    if (auto* c = cellForRowAtIndexPath(ip)) {
        c->setSelected(true, animated);
        selected_ = ip;
    }
}

void TableView::deselectRowAtIndexPath(IndexPath ip, bool animated)
{
    if (auto* c = cellForRowAtIndexPath(ip))
        c->setSelected(false, animated);
    if (selected_ == ip)
        selected_.reset();
}

void TableView::tapRow(IndexPath ip)
{
    if (!allowsSelection_ || !cellForRowAtIndexPath(ip))
        return;
    QPointer<TableView> self(this);
    if (selected_ && *selected_ != ip) {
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

void TableView::deleteRow(IndexPath ip)
{
    if (!dataSource_ || !cellForRowAtIndexPath(ip) || !dataSource_->canEditRowAtIndexPath(this, ip))
        return;
    dataSource_->commitEditingStyle(this, EditingStyle::Delete, ip);
}

void TableView::tapAt(const Point& p)
{
    if (auto ip = indexPathForRowAtPoint(p))
        tapRow(*ip);
}

}  // namespace ui

#pragma once

#include "ImageView.h"
#include "Label.h"
#include "ScrollView.h"

#include <QHash>
#include <QSet>
#include <vector>

class QVariantAnimation;

namespace ui {

class TableView;

enum class CellStyle { Default, Value1, Value2, Subtitle };
enum class AccessoryType { None, DisclosureIndicator, DetailDisclosureButton, Checkmark };
enum class SelectionStyle { None, Blue, Gray, Default };
enum class TableStyle { Plain, Grouped };
enum class SeparatorStyle { None, SingleLine };
enum class EditingStyle { None, Delete, Insert };

class TableViewCell : public View {
    Q_OBJECT
public:
    explicit TableViewCell(CellStyle style = CellStyle::Default, const QString& reuseIdentifier = QString());

    View* contentView() const { return content_; }
    QWidget* contentHost() override { return content_; }
    Label* textLabel();
    Label* detailTextLabel();
    ImageView* imageView();

    AccessoryType accessoryType() const { return accessory_; }
    void setAccessoryType(AccessoryType t);
    void setAccessoryView(View* v);
    SelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(SelectionStyle s) { selectionStyle_ = s; }
    void setSelectedBackgroundView(View* v);
    void setBackgroundView(View* v);
    bool isSelected() const { return selected_; }
    void setSelected(bool on, bool animated = false);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool on);
    QString reuseIdentifier() const { return reuse_; }
    CellStyle cellStyle() const { return style_; }

    // A subview made once for the cell and found again by its tag: cell->viewWithTag<ui::Label>(kName).
    using View::viewWithTag;
    template <typename T>
    T* viewWithTag(int tag)
    {
        return qobject_cast<T*>(View::viewWithTag(tag));
    }

    // Called by the table before the cell is handed out again for another row.
    virtual void prepareForReuse();

    void layoutSubviews() override;

protected:
    void draw(QPainter& p) override;

private:
    void showSelectionPicture(bool animated);
    void stackBackgrounds();

    CellStyle style_;
    QString reuse_;
    View* content_;
    Label* text_ = nullptr;
    Label* detail_ = nullptr;
    ImageView* image_ = nullptr;
    View* accessoryView_ = nullptr;
    View* selectedBackground_ = nullptr;
    View* background_ = nullptr;
    AccessoryType accessory_ = AccessoryType::None;
    SelectionStyle selectionStyle_ = SelectionStyle::Blue;
    bool selected_ = false;
    bool highlighted_ = false;
    QVariantAnimation* fade_ = nullptr;
};

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSectionsInTableView(TableView*) { return 1; }
    virtual int numberOfRowsInSection(TableView*, int section) = 0;
    virtual TableViewCell* cellForRowAtIndexPath(TableView*, IndexPath indexPath) = 0;
    virtual QString titleForHeaderInSection(TableView*, int) { return {}; }
    virtual bool canEditRowAtIndexPath(TableView*, IndexPath) { return false; }
    virtual void commitEditingStyle(TableView*, EditingStyle, IndexPath) {}
};

// A height below 0 means "not answered": the table's own default applies.
class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual double heightForRowAtIndexPath(TableView*, IndexPath) { return -1; }
    // Every row's height in the section at once, for a delegate that holds them measured: the
    // table then asks no row for its height, and a list of any length costs a copy, not a call
    // a row. Empty (or not one a row): each row is asked.
    virtual std::vector<double> heightsForRowsInSection(TableView*, int) { return {}; }
    virtual double heightForHeaderInSection(TableView*, int) { return -1; }
    virtual double heightForFooterInSection(TableView*, int) { return -1; }
    virtual View* viewForHeaderInSection(TableView*, int) { return nullptr; }
    virtual View* viewForFooterInSection(TableView*, int) { return nullptr; }
    virtual void willDisplayCell(TableView*, TableViewCell*, IndexPath) {}
    virtual void didSelectRowAtIndexPath(TableView*, IndexPath) {}
    virtual void didDeselectRowAtIndexPath(TableView*, IndexPath) {}
    virtual EditingStyle editingStyleForRowAtIndexPath(TableView*, IndexPath) { return EditingStyle::Delete; }
    virtual QString titleForDeleteConfirmationButtonForRowAtIndexPath(TableView*, IndexPath) { return {}; }
};

// A table of sections and rows. Only the rows on screen (and a small margin) have cells: reloadData()
// asks for every row's height once and keeps the row offsets, and the data source is asked for a
// cell when its row comes into view. A cell that leaves the screen is hidden and kept for
// dequeueReusableCellWithIdentifier() under its reuse identifier, once the data source has asked
// for that identifier; any other cell is deleted. The table owns the cells it is given.
class TableView : public ScrollView {
    Q_OBJECT
public:
    explicit TableView(const Rect& frame = Rect(), TableStyle style = TableStyle::Plain, QWidget* parent = nullptr);

    TableStyle style() const { return style_; }
    TableViewDataSource* dataSource() const { return dataSource_; }
    void setDataSource(TableViewDataSource* d) { dataSource_ = d; }
    TableViewDelegate* delegate() const { return delegate_; }
    void setDelegate(TableViewDelegate* d);

    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double h) { rowHeight_ = h; }
    void setSectionHeaderHeight(double h) { sectionHeaderHeight_ = h; }
    void setSectionFooterHeight(double h) { sectionFooterHeight_ = h; }
    void setSeparatorStyle(SeparatorStyle s);
    void setSeparatorColor(const QColor& c);
    void setTableHeaderView(View* v);
    View* tableHeaderView() const { return headerView_; }
    void setTableFooterView(View* v);
    View* tableFooterView() const { return footerView_; }
    void setAllowsSelection(bool on) { allowsSelection_ = on; }

    // A cell that left the screen, kept under the identifier, or none: the caller makes one.
    TableViewCell* dequeueReusableCellWithIdentifier(const QString& identifier);

    void reloadData();
    // Rows the data source has gained at these places (as they stand after the change): only
    // they are asked for their heights, and the cells on screen stay. A long list that grows page
    // by page costs the new rows, not the whole list again.
    void insertRowsAtIndexPaths(std::vector<IndexPath> paths);
    int numberOfSections() const { return int(sections_.size()); }
    int numberOfRowsInSection(int section) const;
    // The row's cell while the row is on screen (or just beyond it), else none.
    TableViewCell* cellForRowAtIndexPath(IndexPath ip) const;
    std::vector<TableViewCell*> visibleCells() const;
    std::optional<IndexPath> indexPathForCell(const TableViewCell* cell) const;
    std::optional<IndexPath> indexPathForRowAtPoint(const Point& p) const;
    std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }
    Rect rectForRowAtIndexPath(IndexPath ip) const;
    View* headerViewForSection(int section) const;
    void scrollToRowAtIndexPath(IndexPath ip, bool animated);

    void selectRowAtIndexPath(IndexPath ip, bool animated);  // no delegate call, as on the phone
    void deselectRowAtIndexPath(IndexPath ip, bool animated);
    // Swipe-to-delete: the data source is asked to commit the deletion of the row.
    void deleteRow(IndexPath ip);

    void setEditing(bool on) { editing_ = on; }
    bool isEditing() const { return editing_; }

protected:
    void tapAt(const Point& p) override;
    void offsetChanged() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    // A finger on the row: select it and tell the delegate.
    void tapRow(IndexPath ip);
    struct Section {
        double headerTop = 0, headerHeight = 0, footerHeight = 0;
        View* header = nullptr;
        View* footer = nullptr;
        // A header or footer of a known height is asked for only while its section is near the
        // screen: a list of many sections keeps views for a few of them.
        bool headerOnDemand = false, footerOnDemand = false;
        std::vector<double> tops, heights;  // one per row
        int rows() const { return int(heights.size()); }
    };
    struct Shown {
        IndexPath ip;
        TableViewCell* cell;
    };
    bool isRow(IndexPath ip) const;
    void layoutRows();
    void clearRows();
    void showVisibleRows();
    void showSectionViews(double top, double bottom);
    View* sectionView(int section, bool header);
    Rect sectionViewRect(int section, bool header) const;
    // The data source's cell for the row; none when the table went away meanwhile.
    TableViewCell* makeCell(IndexPath ip);
    void putAway(TableViewCell* cell);
    void trimPool();

    TableStyle style_;
    TableViewDataSource* dataSource_ = nullptr;
    TableViewDelegate* delegate_ = nullptr;
    double rowHeight_ = 44;
    double sectionHeaderHeight_ = -1;
    double sectionFooterHeight_ = -1;
    SeparatorStyle separator_ = SeparatorStyle::SingleLine;
    QColor separatorColor_ = QColor(200, 199, 204);
    View* headerView_ = nullptr;
    View* footerView_ = nullptr;
    bool allowsSelection_ = true;
    bool editing_ = false;
    std::vector<Section> sections_;
    std::optional<IndexPath> selected_;
    std::vector<Shown> shown_;                          // in row order
    QHash<QString, std::vector<TableViewCell*>> pool_;  // hidden, by reuse identifier
    QSet<QString> reused_;                              // identifiers the data source dequeues
    TableViewCell* handedOut_ = nullptr;                // dequeued for the cell being asked for
    quint64 generation_ = 0;                            // counts reloads
    bool showing_ = false;
};

}  // namespace ui

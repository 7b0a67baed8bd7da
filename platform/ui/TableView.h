#pragma once

#include "ImageView.h"
#include "Label.h"
#include "ScrollView.h"

#include <vector>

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

    void layoutSubviews() override;

protected:
    void draw(QPainter& p) override;

private:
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

// A table of sections and rows. reloadData() asks the data source for every cell at once; the
// table owns the cells it is given.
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

    // Cells are made afresh on every reload; this always answers none.
    TableViewCell* dequeueReusableCellWithIdentifier(const QString&) { return nullptr; }

    void reloadData();
    int numberOfSections() const { return int(sections_.size()); }
    int numberOfRowsInSection(int section) const;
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
    // A finger on the row: highlight, select, tell the delegate.
    void tapRow(IndexPath ip);
    // Swipe-to-delete: the data source is asked to commit the deletion of the row.
    void deleteRow(IndexPath ip);

    void setEditing(bool on) { editing_ = on; }
    bool isEditing() const { return editing_; }

protected:
    void tapAt(const Point& p) override;

private:
    struct Section {
        double headerTop = 0, headerHeight = 0, footerHeight = 0;
        View* header = nullptr;
        View* footer = nullptr;
        std::vector<TableViewCell*> cells;
        std::vector<double> tops, heights;
    };
    void layoutRows();
    void clearRows();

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
};

}  // namespace ui

/*
 * Lists the body parts for the discomfort editor and opens the symptom picker for the one tapped.
 * It also defines the two globals that carry a choice back to the editor, and the cell builder
 * both pickers share. A tap stores the body part, the symptom picker adds the symptoms, and the
 * editor takes both; returning to this list in between drops the pending choice.
 */
#include "DiscomfortRecordBodylistViewController.h"

#include "DiscomfortRecordBodySymlistViewController.h"
#include "RecordHelpers.h"

#include "Tools/Categories.h"
#include "Tools/ListShape.h"

#include "ui/ImageView.h"
#include "ui/ClassRegistry.h"
#include "ui/NavigationController.h"

UI_REGISTER_CLASS(DiscomfortRecordBodylistViewController)

std::optional<records::BodyPart> discomfortBodyPartSelection;
// Stays unset until the symptom picker is confirmed with at least one named symptom.
std::optional<QString> discomfortSymptomSelection;

namespace {
// Must differ from kMarkTag, since both views sit in the same cell and are found by tag.
constexpr int kNameTag = 1;
}

// nameWidth is applied only when a cell is built, so each width needs its own identifier; a reused
// cell keeps the width it was made with.
ui::TableViewCell* discomfortPickerCell(ui::TableView* tableView, const QString& identifier, double nameWidth,
                                        const QString& name)
{
    auto* cell = tableView->dequeueReusableCellWithIdentifier(identifier);
    if (!cell) {
        cell = new ui::TableViewCell(ui::CellStyle::Default, identifier);
        cell->setBackgroundView(new ui::ImageView(ui::Image::named(QStringLiteral("common_cellbackground.png"))));
        cell->setSelectedBackgroundView(new ui::ImageView(ui::Image::named(QStringLiteral("touch_background.png"))));
        auto* label = cell->add<ui::Label>(ui::Rect(10, 0, nameWidth, 46));
        label->setBackgroundColor(Qt::transparent);
        label->setTag(kNameTag);
        // Added without a frame or picture: the caller must set both after every call.
        cell->add<ui::ImageView>(ui::Rect())->setTag(kMarkTag);
    }
    cell->viewWithTag<ui::Label>(kNameTag)->setText(name);
    return cell;
}

DiscomfortRecordBodylistViewController::DiscomfortRecordBodylistViewController() { setTitle(QStringLiteral("添加症状部位")); }

void DiscomfortRecordBodylistViewController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    postData();
}

// Runs when the list first opens and again on return from the symptoms. Without the reset, backing
// out to the editor would add the tapped part with no symptoms. A confirmed choice survives
// because that pop skips this screen.
void DiscomfortRecordBodylistViewController::viewWillAppear(bool animated)
{
    TalvoViewStyle::viewWillAppear(animated);
    if (auto* nav = navigationController())
        nav->setNavigationBarHidden(false, false);
    // Back from the symptoms without a confirmed choice: nothing is pending.
    discomfortBodyPartSelection.reset();
    discomfortSymptomSelection.reset();
}

void DiscomfortRecordBodylistViewController::postData()
{
    lists::request(this,
                   {{QStringLiteral("TX"), QStringLiteral("HT003007")},
                    {QStringLiteral("page_no"), 1},
                    {QStringLiteral("page_size"), 50000}},
                   &DiscomfortRecordBodylistViewController::listArray, nullptr,
                   [](DiscomfortRecordBodylistViewController& self, const lists::ListReply&) {
                       // The reply can arrive when no view is loaded; the list is kept, but
                       // nothing is shown.
                       if (self.isViewLoaded())
                           records::showRows(self.view(), self.listArray.isEmpty(), self.noDataLabel, self.TableList,
                                             look::contentHeight(), &self, &self);
                   });
}

ui::TableViewCell* DiscomfortRecordBodylistViewController::cellForRowAtIndexPath(ui::TableView* tableView,
                                                                                ui::IndexPath indexPath)
{
    static const QString identifier = QStringLiteral("bodyPartCell");
    auto* cell = discomfortPickerCell(tableView, identifier, 200,
                                      ObjectForKey(ObjectAtIndex(listArray, indexPath.row), QStringLiteral("name")).toString());
    // The mark view serves as an arrow here, while the symptom picker uses it as a tick.
    auto* arrow = cell->viewWithTag<ui::ImageView>(kMarkTag);
    arrow->setFrame(ui::Rect(285, 14, 18, 18));
    arrow->setImage(ui::Image::named(QStringLiteral("arrow.png")));
    return cell;
}

void DiscomfortRecordBodylistViewController::didSelectRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    const QVariant row = ObjectAtIndex(listArray, indexPath.row);
    // Stored before the push and left pending while the symptoms are open, so the confirmation
    // there only has to add its text.
    discomfortBodyPartSelection =
        records::BodyPart{ObjectForKey(row, QStringLiteral("name")).toString(), ObjectForKey(row, QStringLiteral("id")).toString()};
    auto symptoms = std::make_shared<DiscomfortRecordBodySymlistViewController>();
    // The same id is used twice: as text in the body part for the record, and as a number for the
    // symptom request. It must be set before the push, because loading that screen sends it.
    symptoms->Id = ReadInteger(ObjectForKey(row, QStringLiteral("id")));
    if (auto* nav = navigationController())
        nav->pushViewController(symptoms, false);
}

#pragma once

#include "ui/Image.h"

#include <QString>
#include <QStringList>
#include <QHashFunctions>
#include <QList>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace ui {
class Button;
class ViewController;
}  // namespace ui

// The record upload texts: one-line JSON written from fixed templates (the server reads them
// as they are, key order included), sent with one picture through the blocking upload.
namespace records {

// A text as JSON string content: quotes, backslashes and control characters escaped.
QString escapeText(const QString& text);

// A picture counts when its PNG is 3000 bytes or more; "file_count" says so.
bool countsAsPicture(const ui::Image& picture);
QString fileCount(const ui::Image& picture);

// "TX", "T", "V" and "S", quoted, in that order, without the braces.
QString uploadHead(const QString& code);

// The lab sheet's item rows.
QString valueRow(qint64 itemId, const QString& value, qint64 unitId);
QString plusMinusRow(qint64 itemId, qint64 value);

// A check record: lab sheet ("type" "1", rows), imaging ("2") or other report ("3", content).
struct CheckRecordText {
    std::optional<qint64> recordId;  // modifying
    qint64 templateId = 0;
    QString type;
    QString date;
    std::optional<QString> content;  // imaging and other reports
    QString fileCount;
    QStringList rows;                // lab sheet; no "list" key when empty
};
QString checkRecordText(const CheckRecordText& record);

// A body part of a discomfort record. Name and id stay apart, so a comma in a name is just text.
struct BodyPart {
    QString name;
    QString id;
    bool operator==(const BodyPart&) const = default;
};
inline size_t qHash(const BodyPart& part, size_t seed = 0) { return qHashMulti(seed, part.name, part.id); }

struct DiscomfortItem {
    BodyPart part;
    QString symptoms;  // the names joined by ","
};

// A discomfort record: adding ("HT003003", "user_type" 3) or modifying ("HT003021", its "id").
struct DiscomfortRecordText {
    std::optional<qint64> recordId;  // modifying
    QString time;
    QString detail;
    QString fileCount;
    QList<DiscomfortItem> items;     // no "list" key when empty
};
QString discomfortRecordText(const DiscomfortRecordText& record);

// The shared submission: the button is off while the upload runs (the upload itself keeps the
// user's input away), the reply's "M" (or "I") is shown in an alert titled "提示"; only a reply
// with "R" 200 lets the editor leave, when that alert is dismissed.
void submitRecord(ui::ViewController* editor, ui::Button* saveButton, const ui::Image& picture, const QString& text,
                  std::function<void()> leave);

// Where an editor goes after a saved record: adding pops one screen, modifying pops past the
// record's detail screen to the list.
void leaveEditor(ui::ViewController* editor, bool modifying);

}  // namespace records

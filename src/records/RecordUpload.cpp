/*
 * Writes the upload texts by hand and submits them with a picture. Each record text is a list of
 * parts that starts with uploadHead and is joined by commas, so optional keys can be left out
 * without stray separators. The presence of a record id selects modifying over adding.
 * submitRecord sends the finished text in a blocking call and reports the result, and leaveEditor
 * performs the navigation that fits the kind of save.
 */
#include "RecordUpload.h"

#include "Tools/Categories.h"
#include "Tools/PostPicture/SynchronousPostPic.h"
#include "core/Globals.h"
#include "core/Session.h"

#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"

#include <algorithm>
#include <memory>

namespace records {
namespace {

// Both values go into one arg call, which fills the places in a single pass, so a "%1" typed by
// the user stays as text. The value is escaped here; the key is written as given.
QString quoted(const QString& key, const QString& value)
{
    return QStringLiteral("\"%1\":\"%2\"").arg(key, escapeText(value));
}

QString number(const QString& key, qint64 value) { return QStringLiteral("\"%1\":%2").arg(key).arg(value); }

// Hears the result alert's button and lets the editor leave, once.
class LeaveOnDismiss : public ui::AlertViewDelegate {
public:
    explicit LeaveOnDismiss(std::function<void()> leave) : leave_(std::move(leave)) {}
    void clickedButtonAtIndex(ui::AlertView*, int) override
    {
        // The callback is moved out before it runs, so a second click finds nothing to call, and
        // it survives even if leaving destroys this delegate.
        if (auto leave = std::exchange(leave_, nullptr))
            leave();
    }

private:
    std::function<void()> leave_;
};

}  // namespace

QString escapeText(const QString& text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"': out += QLatin1String("\\\""); break;
        case '\\': out += QLatin1String("\\\\"); break;
        case '\b': out += QLatin1String("\\b"); break;
        case '\f': out += QLatin1String("\\f"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out;
}

// The null test comes first, so an empty image is never encoded just to measure it.
bool countsAsPicture(const ui::Image& picture) { return !picture.isNull() && picture.pngData().size() > 2999; }

QString fileCount(const ui::Image& picture) { return countsAsPicture(picture) ? QStringLiteral("1") : QStringLiteral("0"); }

QString uploadHead(const QString& code)
{
    QStringList parts{quoted(QStringLiteral("TX"), code)};
    for (const auto& [key, value] : Envelope::head())
        parts << quoted(key, value.toString());
    return parts.join(QLatin1Char(','));
}

QString valueRow(qint64 itemId, const QString& value, qint64 unitId)
{
    return QStringLiteral("{id:%1,type:1,value:\"%2\",unit_id:%3}").arg(itemId).arg(escapeText(value)).arg(unitId);
}

QString plusMinusRow(qint64 itemId, qint64 value) { return QStringLiteral("{id:%1,type:2,value:%2}").arg(itemId).arg(value); }

QString checkRecordText(const CheckRecordText& record)
{
    // An id of 0 still means modifying, because the test is whether the optional holds a value.
    QStringList parts{uploadHead(record.recordId ? QStringLiteral("HT003022") : QStringLiteral("HT003012"))};
    if (record.recordId)
        parts << number(QStringLiteral("record_id"), *record.recordId);
    // Here "id" is the template and the record goes as "record_id"; in the discomfort text "id" is
    // the record itself. For record 7 on template 3 this gives "record_id":7,"id":3.
    parts << number(QStringLiteral("id"), record.templateId) << quoted(QStringLiteral("type"), record.type)
          << quoted(QStringLiteral("date"), record.date);
    if (record.content)
        parts << quoted(QStringLiteral("content"), *record.content);
    parts << quoted(QStringLiteral("file_count"), record.fileCount);
    if (!record.rows.isEmpty())
        parts << QStringLiteral("\"list\":[%1]").arg(record.rows.join(QLatin1Char(',')));
    return QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}');
}

QString discomfortRecordText(const DiscomfortRecordText& record)
{
    // Adding and modifying differ in the code and in the one key after the head: the record's id
    // when there is one, otherwise the user type.
    QStringList parts{uploadHead(record.recordId ? QStringLiteral("HT003021") : QStringLiteral("HT003003"))};
    if (record.recordId)
        parts << number(QStringLiteral("id"), *record.recordId);
    else
        parts << number(QStringLiteral("user_type"), 3);
    parts << quoted(QStringLiteral("time"), record.time) << quoted(QStringLiteral("detail"), record.detail)
          << quoted(QStringLiteral("file_count"), record.fileCount);
    if (!record.items.isEmpty()) {
        QStringList items;
        for (const DiscomfortItem& item : record.items) {
            // A numeric id goes bare, as the server's ids are; anything else as a string.
            const QString& text = item.part.id;
            // The empty check is needed because all_of is true for an empty range. Only ASCII
            // digits count, so an id in full-width digits is sent as a string.
            bool numeric = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
                return c >= QLatin1Char('0') && c <= QLatin1Char('9');
            });
            // The conversion can clear the flag again: twenty nines do not fit in 64 bits, so that
            // id is sent quoted. "007" does fit and goes out as a bare 7.
            const qint64 id = numeric ? text.toLongLong(&numeric) : 0;
            items << QStringLiteral("{id:%1,sympton:\"%2\"}")
                         .arg(numeric ? QString::number(id) : QLatin1Char('"') + escapeText(item.part.id) + QLatin1Char('"'),
                              escapeText(item.symptoms));
        }
        parts << QStringLiteral("\"list\":[%1]").arg(items.join(QLatin1Char(',')));
    }
    return QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}');
}

void submitRecord(ui::ViewController* editor, ui::Button* saveButton, const ui::Image& picture, const QString& text,
                  std::function<void()> leave)
{
    auto keep = editor->shared_from_this();  // the editor outlives the wait whatever happens
    if (saveButton)
        saveButton->setEnabled(false);
    SynchronousPostPic upload;
    // This call blocks until the upload ends, so the code below handles the result directly, with
    // no callback. An empty optional means that there is no reply to read.
    const std::optional<QVariantMap> reply = upload.Post_pic(picture, text);
    if (saveButton)
        saveButton->setEnabled(true);

    const bool saved = reply && ReadInteger(ObjectForKey(*reply, QStringLiteral("R"))) == 200;
    QString message;
    // "M" comes first; "I" is read only for a failure without "M", and the fixed text covers a
    // failure with neither. A reply with "R" 500, no "M" and "I" "x" shows "x".
    if (reply) {
        message = ObjectForKey(*reply, QStringLiteral("M")).toString();
        if (message.isEmpty() && !saved)
            message = ObjectForKey(*reply, QStringLiteral("I")).toString();
    }
    if (!saved && message.isEmpty())
        message = QStringLiteral("保存失败，请稍后再试");
    // A failure keeps the editor and what was typed, so the user can try again.
    auto delegate = std::make_shared<LeaveOnDismiss>(saved ? std::move(leave) : std::function<void()>());
    // After a failure the delegate holds an empty function, so the button has nothing to call and
    // the editor stays.
    auto* alert = new ui::AlertView(QStringLiteral("提示"), message, delegate, QStringLiteral("确定"));
    alert->show();
}

void leaveEditor(ui::ViewController* editor, bool modifying)
{
    ui::NavigationController* nav = editor->navigationController();
    // An editor that is in no navigation controller has nowhere to go back to.
    if (!nav)
        return;
    if (!modifying) {
        nav->popViewControllerAnimated(true);
        return;
    }
    // From home, list, detail, editor the size is 4, so index 1, the list, is the target. With
    // fewer than three screens that index would be negative, and a single pop is used instead.
    const auto& stack = nav->viewControllers();
    if (stack.size() >= 3)
        nav->popToViewController(stack[stack.size() - 3].get(), false);
    else
        nav->popViewControllerAnimated(false);
}

}  // namespace records

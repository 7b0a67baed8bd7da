/*
 * Adds a diagnosis field with its own placeholder to the shared editor and, on saving, packs the
 * input into a CheckRecordText for submit. addDiagnosis reads isData and detailDic, so both must
 * be set first. pressAct reads timeLabel and detailTextview unchecked, so the date row and the
 * field must exist by then.
 */
#include "MedicalCheckReportEditor.h"

#include "RecordUpload.h"

#include "Tools/Categories.h"

#include "ui/Bind.h"

void MedicalCheckReportEditor::addDiagnosis(ui::View* parent, const ui::Rect& box, const ui::Rect& field,
                                            const ui::Rect& placeholder)
{
    records::addFramedBox(parent, box);
    // Added before the text view, so it lies beneath and shows through that view's transparent
    // background.
    showLabel = parent->add<ui::Label>(placeholder);
    showLabel->setText(QStringLiteral("输入诊断结果"));
    showLabel->setTextColor(Qt::gray);
    showLabel->setUserInteractionEnabled(false);
    detailTextview = parent->add<ui::TextView>(field);
    detailTextview->setBackgroundColor(Qt::transparent);
    detailTextview->setFont(ui::systemFont(16));
    detailTextview->setReturnKeyType(ui::ReturnKeyType::Done);
    detailTextview->setDelegate(this);
    const QString content = ObjectForKey(detailDic, QStringLiteral("content")).toString();
    if (isData && !content.isEmpty()) {
        // Stored text is put in by code, so the placeholder is hidden here directly.
        showLabel->setHidden(true);
        detailTextview->setText(content);
    }
}

bool MedicalCheckReportEditor::shouldChangeTextInRange(ui::TextView* textView, ui::TextRange, const QString& text)
{
    return !endsOnNewline(textView, text);
}

void MedicalCheckReportEditor::textViewDidChange(ui::TextView* textView)
{
    showLabel->setHidden(!textView->text().isEmpty());
}

void MedicalCheckReportEditor::pressAct()
{
    const QString content = detailTextview->text();
    // Either a text or a picture is enough. Spaces alone count as text, since the content is not
    // trimmed.
    if (content.isEmpty() && !records::countsAsPicture(postImage)) {
        ui::AlertView::showSimple(QStringLiteral("提示"), QStringLiteral("图片和诊断结果至少填写一项"), QStringLiteral("确定"));
        return;
    }
    records::CheckRecordText record;
    if (isData)
        record.recordId = recordId;
    // The template's id comes from the stored record when modifying and from the picked template
    // when adding.
    record.templateId = ReadInteger(ObjectForKey(isData ? detailDic : nextSource, QStringLiteral("id")));
    record.type = recordType();
    record.date = timeLabel->text();
    record.content = content;
    record.fileCount = records::fileCount(postImage);
    submit(records::checkRecordText(record));
}

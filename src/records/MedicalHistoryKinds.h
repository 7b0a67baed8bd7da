#pragma once

#include <QColor>
#include <QString>

// The texts and colour that differ by kind of medical history entry: 1 disease, 2 allergy,
// anything else surgery.
namespace records {

struct HistoryKind {
    int kind;                 // 1, 2 or 3
    QString title;            // list and detail
    QColor colour;            // in the list
    QString detailCaption;    // detail caption of "name"
    QString editorCaption;    // editor caption of "name"
    QString addTitle;
    QString modifyTitle;
    QString emptyNameMessage;
};

const HistoryKind& historyKind(qint64 type);

}  // namespace records

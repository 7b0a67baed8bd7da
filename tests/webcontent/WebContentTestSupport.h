#pragma once

#include "guide/GuideTestSupport.h"

#include "support/Screens.h"

#include "ui/ScrollView.h"
#include "ui/TableView.h"

#include <QCoreApplication>
#include <QVariantList>
#include <QWheelEvent>
#include <QVariantMap>

namespace webcontenttest {

using guidetest::SampleServerScope;
using reportstest::ok;
using reportstest::Opened;
using reportstest::sentJson;
using testsupport::LoopbackApi;

// An article row as the server sends it.
inline QVariantMap article(int id, const QString& title, const QString& content, const QString& summary = QString())
{
    QVariantMap row{{"id", id}, {"title", title}, {"content", content}, {"date", "2026-12-01"},
                    {"small_photo", "http://127.0.0.1:9/none.png"}, {"big_photo", "http://127.0.0.1:9/none.png"}};
    if (!summary.isNull())
        row.insert("summary", summary);
    return row;
}

inline QVariantList articles(int count, int firstId = 1)
{
    QVariantList rows;
    for (int i = 0; i < count; ++i)
        rows << article(firstId + i, QStringLiteral("文章%1").arg(firstId + i), QStringLiteral("<p>正文%1</p>").arg(firstId + i),
                        QStringLiteral("摘要%1").arg(firstId + i));
    return rows;
}

// The labels of a table cell's content, in creation order.
inline QStringList cellTexts(ui::TableViewCell* cell)
{
    QStringList out;
    for (auto* l : testsupport::findAll<ui::Label>(cell->contentView()))
        out << l->text();
    return out;
}

inline ui::Label* cellLabel(ui::TableViewCell* cell, const QString& text)
{
    for (auto* l : testsupport::findAll<ui::Label>(cell->contentView()))
        if (l->text() == text)
            return l;
    return nullptr;
}

// A person rolls the mouse wheel down over the page, notch by notch, until it moves no further;
// then says whether the part of its content (in content coordinates) lies whole in the window,
// where it can be seen.
inline bool rolledIntoSight(ui::ScrollView* page, const ui::Rect& part)
{
    const QPointF at(160, 200);
    for (int i = 0; i < 1000; ++i) {
        const double before = page->contentOffset().y();
        QWheelEvent notch(at, page->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(page, &notch);
        // Rolled past the end, the page is pulled beyond it until the wheel rests.
        testsupport::waitUntil([&] { return !page->isDragging(); });
        testsupport::settle();
        if (page->contentOffset().y() == before)
            break;
    }
    const QPoint origin = page->mapTo(page->window(), QPoint(0, 0));
    const QRectF inWindow = part.translated(origin.x() - page->contentOffset().x(), origin.y() - page->contentOffset().y());
    return QRectF(page->window()->rect()).contains(inWindow);
}

}  // namespace webcontenttest

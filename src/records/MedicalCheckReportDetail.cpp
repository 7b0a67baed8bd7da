/*
 * Lays out the record in dic from the top down, the thumbnail first and the diagnosis box below
 * it, and turns to the no-data label when there is neither.
 */
#include "MedicalCheckReportDetail.h"

#include "RecordHelpers.h"

#include "Tools/Categories.h"

#include "ui/ImageView.h"
#include "ui/TextView.h"

#include <QFontMetricsF>

void MedicalCheckReportDetail::showRecord()
{
    const double w = records::screenWidth();
    if (!picUrl.isEmpty())
        addThumbnail(view(), 98, 15);

    const QString content = ObjectForKey(*dic, QStringLiteral("content")).toString();
    if (!content.isEmpty()) {
        // Measured with the font the text view uses below, so the box can be sized before the text
        // is set.
        const double h = QFontMetricsF(ui::systemFont(16)).boundingRect(QRectF(0, 0, 300, 1000), Qt::TextWrapAnywhere, content).height();
        const double g = picUrl.isEmpty() ? 0 : 170;
        const double room = view()->height();
        double c = h + 65;
        // With h 400, a picture (g 170) and room 500, c starts at 465 and is cut to 330; the text
        // view then gets 285 instead of 420 and still ends at the box's lower edge.
        if (c + g > room)
            c = room - g;
        auto* box = view()->add<ui::View>(ui::Rect(0, g, w, c));
        box->setBackgroundColor(Qt::white);
        auto* caption = box->add<ui::Label>(ui::Rect(10, 0, 300, 40));
        caption->setText(QStringLiteral("诊断结果:"));
        caption->setTextColor(Qt::gray);
        box->add<ui::ImageView>(ui::Rect(10, 40, 300, 1))
            ->setImage(ui::Image::named(QStringLiteral("history_register_background_line.png")));
        auto* text = box->add<ui::TextView>(ui::Rect(10, 45, w - 20, h + 45 > c ? c - 45 : h + 20));
        text->setEditable(false);
        text->setBackgroundColor(Qt::transparent);
        text->setFont(ui::systemFont(16));
        text->setText(content);
    }
    if (content.isEmpty() && picUrl.isEmpty())
        records::showNoData(view(), noDataLabel);
    else
        records::hideNoData(noDataLabel);
}

// Labels keep their text laid out between paints: what they draw after any change is what a
// label made with the new settings draws, a single line draws as Qt's own text drawing does,
// and the remembered measure answers as the full one for each text, font and width.
#include "support/Screens.h"

#include "ui/Label.h"

#include <QImage>
#include <QPainter>
#include <functional>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Far wider than the labels below, so it has to wrap or be cut short, and it mixes Chinese with
// digits and punctuation.
const QString kLong = QStringLiteral("您好，建议先坚持饮食控制和运动，两周后复查空腹及餐后两小时血糖 14:30-15:00 再决定是否加药。");

// Paints the label into an image that can be compared pixel by pixel. The white background and the
// fixed format make both sides comparable, since images of different formats are never equal. The
// background set here stays on the label.
QImage picture(ui::Label& label)
{
    label.setBackgroundColor(Qt::white);
    return label.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST(Label, DrawsWhatItWasLastToldAfterEveryChange)
{
    struct Change {
        const char* what;
        std::function<void(ui::Label&)> apply;
    };
    // Each change is applied to two labels, so it may depend only on the label it is given.
    // "lines" turns 1 into 0, and 0 or 2 into 1, so it is a real change for each starting count.
    // "width" narrows the label from 220 to 150 and keeps its height.
    const Change changes[] = {
        {"text", [](ui::Label& l) { l.setText(QStringLiteral("预约挂号成功，请按时就诊")); }},
        {"font", [](ui::Label& l) { l.setFont(ui::boldSystemFont(13)); }},
        {"alignment", [](ui::Label& l) { l.setTextAlignment(Qt::AlignRight); }},
        {"lines", [](ui::Label& l) { l.setNumberOfLines(l.numberOfLines() == 1 ? 0 : 1); }},
        {"underline", [](ui::Label& l) { l.setUnderlined(true); }},
        {"colour", [](ui::Label& l) { l.setTextColor(Qt::red); }},
        {"shadow", [](ui::Label& l) { l.setShadow(Qt::gray, ui::Size(1, 1)); }},
        {"width", [](ui::Label& l) { l.setFrame(ui::Rect(0, 0, 150, 90)); }},
    };
    for (const int lines : {1, 0, 2}) {
        for (const Change& c : changes) {
            SCOPED_TRACE(std::string(c.what) + " on a label of " + std::to_string(lines) + " lines");
            auto setUp = [&](ui::Label& l) {
                l.setText(kLong);
                l.setFont(ui::systemFont(16));
                l.setNumberOfLines(lines);
            };
            ui::Label changed(ui::Rect(0, 0, 220, 90));
            setUp(changed);
            // Without this painting there would be no old layout to go stale, and the comparison
            // would prove nothing.
            picture(changed);  // laid out once before the change
            c.apply(changed);
            ui::Label fresh(ui::Rect(0, 0, 220, 90));
            setUp(fresh);
            // Changed before its first painting, so this label cannot carry anything over from the
            // old settings.
            c.apply(fresh);
            EXPECT_EQ(picture(changed), picture(fresh));
        }
    }
}

TEST(Label, ASingleLineDrawsAsQtDrawsText)
{
    for (const Qt::Alignment align : {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight}) {
        for (const QString& text : {QStringLiteral("张晓明"), QStringLiteral("Dr. 李 2026-12-15 10:02"), kLong}) {
            SCOPED_TRACE(text.toStdString());
            ui::Label label(ui::Rect(0, 0, 200, 31));
            label.setText(text);
            label.setFont(ui::systemFont(15));
            label.setTextAlignment(align);

            // Sized in the label's own units, so the images match only where one unit is one
            // pixel, as on a screen of ratio 1.
            QImage expected(label.size(), QImage::Format_RGB32);
            expected.fill(Qt::white);
            QPainter p(&expected);
            // The comparison is exact: the hint, font and pen set here must be those the label
            // paints with. The label is given no text colour, so black has to be its default.
            p.setRenderHint(QPainter::Antialiasing);
            p.setFont(label.font());
            p.setPen(Qt::black);
            // Text that fits in 200 comes back from elidedText unchanged; a longer one loses its
            // end to an ellipsis before it is aligned.
            p.drawText(QRectF(0, 0, 200, 31), int(align) | Qt::AlignVCenter | Qt::TextSingleLine,
                       QFontMetricsF(label.font()).elidedText(text, Qt::ElideRight, 200));
            p.end();
            EXPECT_EQ(picture(label), expected);
        }
    }
}

TEST(Label, TheRememberedMeasureIsTheFullOneForEachTextFontAndWidth)
{
    // The third text begins with the whole second one and adds a line break, so a memory that told
    // texts apart by their beginning would be caught. The last is empty.
    const QString texts[] = {QStringLiteral("好"), kLong, kLong + QStringLiteral("\n再见"), QString()};
    for (int round = 0; round < 2; ++round)  // the second round answers from memory
        for (const QString& text : texts)
            for (const double width : {220.0, 100.0})
                for (const QFont& font : {ui::systemFont(16), ui::systemFont(14), ui::boldSystemFont(16)}) {
                    SCOPED_TRACE(text.toStdString() + " " + std::to_string(width));
                    // The font changes fastest, so neighbouring calls share text and width and
                    // differ only in size or weight. A memory that left one of these out of its
                    // key could return the neighbour's answer.
                    EXPECT_EQ(ui::Label::measure(text, font, width), ui::Label::textSize(text, font, width));
                }
}

}  // namespace

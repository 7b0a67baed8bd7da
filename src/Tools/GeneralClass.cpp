/*
 * Stateless helpers for loosely typed values, short notices and view corners. ObjectIsNotNULL and
 * StringIsNotNULL turn a missing value into empty text, so callers can use the result without a
 * check of their own. ShowNotice chooses the kind of notice and hands the progress kind to
 * ShowVrk. setUIType gets its corners from cornerMask before it builds the view's mask path.
 */
#include "GeneralClass.h"

#include "ui/AlertBanner.h"
#include "ui/ProgressOverlay.h"
#include "ui/View.h"

#include <QPainterPath>

ui::Image GeneralClass::CreateImageWithColor(const QColor& color) { return ui::Image::withColor(color); }

void GeneralClass::Assert(const QString&) {}

QVariant GeneralClass::ObjectIsNotNULL(const QVariant& value, const QString& ClassName)
{
    if (!value.isValid() || value.isNull()) {
        // A text that is null in Qt's sense is still a text; only missing and JSON null are null here.
        if (value.typeId() == QMetaType::QString)
            return QString(value.toString());
        // Assert has an empty body, so control goes on and the caller gets the empty text.
        Assert(ClassName + QStringLiteral(" value is null"));
        return QStringLiteral("");
    }
    if (value.typeId() == QMetaType::QString)
        return QString(value.toString());
    return value;
}

QString GeneralClass::StringIsNotNULL(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return value.typeId() == QMetaType::QString ? value.toString() : QStringLiteral("");
    if (value.typeId() == QMetaType::Double) {
        const double d = value.toDouble();
        // At 17 digits 0.1 reads 0.10000000000000001, so 15 digits are used to print 0.1. A number
        // whose 17-digit form has an exponent, such as 1e+20, is printed with the default 6
        // digits.
        return QString::number(d, 'g', 17).contains(QLatin1Char('e')) ? QString::number(d) : QString::number(d, 'g', 15);
    }
    return value.toString();
}

void GeneralClass::ShowNotice(const QString& title, const QString& setContent, int setResult, int setType)
{
    if (setType == 1)
        ShowVrk(title, setContent, setResult);
    else if (setType == 0)
        ui::AlertBanner::show(setResult, title, setContent);
}

void GeneralClass::ShowVrk(const QString& title, const QString& message, int setType)
{
    // setType is here the result code passed on by ShowNotice; it goes to both the icon lookup and
    // the overlay.
    auto* overlay = ui::ProgressOverlay::show(title, message, ui::AlertBanner::iconForStyle(setType), setType, true);
    overlay->hide(true, 2.0);
}

int GeneralClass::cornerMask(int type)
{
    // Sums of the corner bits, indexed by type: type 5 gives 3 (1 + 2), both top corners, and type
    // 9 gives 14, all but the top-left. A type outside 0 to 9 rounds all four.
    static const int masks[] = {4, 8, 1, 2, 12, 3, 5, 10, 11, 14};
    return type >= 0 && type <= 9 ? masks[type] : 15;
}

void GeneralClass::setUIType(int type, ui::View* UIName, ui::Size Size)
{
    if (!UIName)
        return;
    const int mask = cornerMask(type);
    const QRectF r = UIName->bounds();
    const double rx = Size.width(), ry = Size.height();
    // The outline goes round clockwise from the top-left, rounding only the chosen corners.
    QPainterPath p;
    // With mask 3, bounds of 100 by 40 and radii of 8 the path starts at (8, 0), runs to (92, 0),
    // curves to (100, 8), passes (100, 40), (0, 40) and (0, 8), and curves back to the start.
    p.moveTo(r.left() + ((mask & 1) ? rx : 0), r.top());
    p.lineTo(r.right() - ((mask & 2) ? rx : 0), r.top());
    if (mask & 2)
        p.quadTo(r.right(), r.top(), r.right(), r.top() + ry);
    p.lineTo(r.right(), r.bottom() - ((mask & 8) ? ry : 0));
    if (mask & 8)
        p.quadTo(r.right(), r.bottom(), r.right() - rx, r.bottom());
    p.lineTo(r.left() + ((mask & 4) ? rx : 0), r.bottom());
    if (mask & 4)
        p.quadTo(r.left(), r.bottom(), r.left(), r.bottom() - ry);
    p.lineTo(r.left(), r.top() + ((mask & 1) ? ry : 0));
    if (mask & 1)
        p.quadTo(r.left(), r.top(), r.left() + rx, r.top());
    p.closeSubpath();
    UIName->setMaskPath(p);
}

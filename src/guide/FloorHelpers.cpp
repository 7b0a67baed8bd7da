/*
 * Holds what the floor screens share: ordering floor names by the numbers in them, making a
 * department cell, turning a reply value into text and reading a bundled string list. The
 * functions keep no state between calls.
 */
#include "FloorHelpers.h"

#include "ui/Label.h"

#include "store/PropertyList.h"

#include <algorithm>

namespace floors {

// Walks both strings together, comparing digit runs by value and other characters by code unit.
// "2F" comes before "10F" because its run is shorter; "1" comes before "1F" because it ends first;
// "07" and "7" compare equal. Runs of any length work, since nothing is converted to an integer.
int numericCompare(const QString& a, const QString& b)
{
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype ei = i, ej = j;
            while (ei < a.size() && a[ei].isDigit())
                ++ei;
            while (ej < b.size() && b[ej].isDigit())
                ++ej;
            // Compare values without converting: drop leading zeros, then length, then digits.
            QStringView da = QStringView(a).mid(i, ei - i), db = QStringView(b).mid(j, ej - j);
            // Stops at one digit, so "00" becomes "0" and not an empty run.
            while (da.size() > 1 && da.front() == QLatin1Char('0'))
                da = da.mid(1);
            while (db.size() > 1 && db.front() == QLatin1Char('0'))
                db = db.mid(1);
            if (da.size() != db.size())
                return da.size() < db.size() ? -1 : 1;
            if (const int c = da.compare(db); c != 0)
                return c < 0 ? -1 : 1;
            i = ei;
            j = ej;
            continue;
        }
        if (a[i] != b[j])
            return a[i].unicode() < b[j].unicode() ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

QStringList sortedFloors(QStringList list)
{
    // Names that compare equal, such as "07" and "7", keep their incoming order.
    std::stable_sort(list.begin(), list.end(), [](const QString& a, const QString& b) { return numericCompare(a, b) < 0; });
    return list;
}

ui::TableViewCell* departmentCell(ui::TableView* table, const QString& text)
{
    const QString id = QStringLiteral("departmentCell");
    auto* cell = table->dequeueReusableCellWithIdentifier(id);
    if (!cell)
        cell = new ui::TableViewCell(ui::CellStyle::Default, id);
    // Nothing is added to the content view, so a reused cell needs no clearing; its label text is
    // simply overwritten.
    cell->textLabel()->setText(text);
    cell->setSelectionStyle(ui::SelectionStyle::None);
    cell->setBackgroundColor(Qt::white);
    auto* selected = new ui::View();
    selected->setBackgroundColor(ui::rgb(239, 239, 239));
    cell->setSelectedBackgroundView(selected);
    cell->contentView()->setBorder(0.25, ui::rgb(204, 204, 204));
    return cell;
}

QString textOf(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    // A whole number held as a double is printed as an integer, 3.0 as "3"; 2.5 falls through to
    // toString.
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        if (d == qint64(d))
            return QString::number(qint64(d));
    }
    return v.toString();
}

QStringList bundlePlist(const QString& name)
{
    QStringList out;
    for (const QVariant& v : store::PropertyList::readFile(QStringLiteral(":/plists/") + name).toList())
        out << v.toString();
    return out;
}

}  // namespace floors

#pragma once

#include "EncyclopediaListController.h"

#include <QStringList>

// A list of fixed names, each with its id as text.
class FixedListController : public EncyclopediaListController {
public:
    QStringList list_data_array;
    QStringList Id_array;

protected:
    struct Entry {
        const char* name;
        const char* id;
    };
    // Fills the rows and puts the table on screen.
    template <size_t N>
    void showEntries(const Entry (&entries)[N])
    {
        for (const Entry& e : entries) {
            list_data_array << QString::fromUtf8(e.name);
            Id_array << QString::fromLatin1(e.id);
        }
        view()->addSubview(buildTable());
    }

    int rowCount() const override { return int(list_data_array.size()); }
    QString rowTitle(int row) const override { return list_data_array.value(row); }
};

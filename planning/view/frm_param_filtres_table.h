#pragma once
// The fourteen boxes of the board's filter bar as section "Filtres" orders them: key,
// label, default position and shown flag, and the rule that orders them.

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

namespace FilterTable {

struct Filter {
    QString key;
    QString label;
    QString defaultPosition;
    QString defaultShown;
};

// The table in its fixed order; labels built from the entity words in force.
QVector<Filter> filters();

// A stored position as a number: "-1" and texts that are not numbers count as 0, numbers
// above 100 as 100.
int normalisePosition(const QString &text);

struct Placed {
    int index = 0;      // row of the table
    int position = 0;
    bool shown = false;
};
// The filters in display order, read through a reader of section "Filtres": smallest
// position first, the filter later in the table first among equal positions.
QVector<Placed> order(const std::function<QString(const QString &name, const QString &def)> &read);

} // namespace FilterTable

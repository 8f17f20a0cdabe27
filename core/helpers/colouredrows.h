#pragma once
// The numbered catalogue rows drawn in their own colours (the zones, the task types): a
// number, a label and a background and a text colour, read from the first four columns of a
// statement and written to the label's column, coulfond and coultexte.

#include "core/database.h"
#include "core/helpers/rowwrite.h"

#include <QString>
#include <QVector>

namespace ColouredRows {

constexpr int LabelLength = 120;
constexpr qint32 DefaultBackColour = 12640511; // red 255, green 224, blue 192
constexpr qint32 DefaultTextColour = 0;

struct Row {
    qint64 number = 0;
    QString label;
    qint32 back = DefaultBackColour;
    qint32 text = DefaultTextColour;
};

// The row of a record whose columns 0 to 3 are the number, the label and the two colours.
Row Read(const Db::Recordset &rs);
// The columns a save writes for the label (in labelColumn) and the two colours.
QVector<Db::Column> Columns(const QString &labelColumn, const Row &row);

} // namespace ColouredRows

/*
 * Turns one database record into the texts, image number and picture name of a list row, and
 * finished rows into a table to print. BuildRow walks the request's positions in the same rising
 * order as UsedPositions, so a row's nth text belongs to the nth used position. ClientRow and
 * DisplayText supply the texts, and fieldText lets them read fixed field numbers from a record
 * with fewer columns.
 */
#include "output/listwindow.h"

#include "core/connection/scrambler.h"
#include "core/sharedstate.h"

namespace ListWindow {
namespace {

bool isMarker(const QString &v) { return v == EmptyTextMarker; }

QString fieldText(const Db::Recordset &rs, int j)
{
    return j < rs.columnCount() ? rs.text(j) : QString();
}

} // namespace

QVector<int> UsedPositions(const General::ListWindowSetup &request)
{
    QVector<int> used;
    for (int i = 0; i < General::ListWindowSetup::Columns; ++i)
        if (request.Used[i])
            used.append(i);
    return used;
}

int KindAlignment(const QString &kind)
{
    if (kind == QLatin1String("R") || kind == QLatin1String("D") || kind == QLatin1String("I") || kind == QLatin1String("M"))
        return 1;
    if (kind == QLatin1String("C"))
        return 0;
    return -1;
}

QString DisplayText(const QString &kind, const QString &value)
{
    // These three kinds blank the stored marker; the others hand it to their own conversion or
    // show it as it is.
    if (kind == QLatin1String("L") || kind == QLatin1String("R") || kind == QLatin1String("C"))
        return isMarker(value) ? QString() : value;
    if (kind == QLatin1String("D")) {
        // Dates come back in the database's form; the rule completes a day-first text.
        const QDateTime d = Db::DateCodec::decode(value);
        // A value that decodes to 5 March 2024 becomes "05/03/2024"; one that does not decode goes
        // to the rule unchanged.
        return General::CompleteDateText(d.isValid() ? d.date().toString(QStringLiteral("dd/MM/yyyy")) : value, 1);
    }
    if (kind == QLatin1String("I"))
        return General::KeepDigits(value);
    if (kind == QLatin1String("M"))
        return General::FormatDecimalText(2, value);
    if (kind == QLatin1String("*"))
        return Codage::DecodeText(value);
    return value;
}

QString ClientRow(const Db::Recordset &rs, int *image)
{
    bool ok = false;
    const int kind = fieldText(rs, 2).trimmed().toInt(&ok);
    // toInt gives 0 on failure, so without ok a blank or non-numeric kind would pass for a
    // company.
    if (ok && kind == 0) {
        *image = CompanyImage;
        return fieldText(rs, 0);
    }
    int civility = 0;
    const int stored = fieldText(rs, 3).trimmed().toInt(&ok);
    // A null, non-numeric or out-of-range number leaves 0, which also keeps the index into
    // Civilities within bounds.
    if (ok && !rs.isNull(3) && stored >= 0 && stored <= 2)
        civility = stored;
    *image = civility == 1 ? WomanImage : civility == 2 ? GirlImage : ManImage;
    const QString prefix = Civilities[0][civility] + QLatin1Char(' ');
    QString last = fieldText(rs, 4);
    QString first = fieldText(rs, 5);
    if (isMarker(last))
        last.clear();
    if (isMarker(first))
        first.clear();
    if (last.isEmpty() && first.isEmpty())
        return prefix + QStringLiteral("???");
    if (first.isEmpty())
        return prefix + last;
    if (last.isEmpty())
        return prefix + first;
    return prefix + last + QLatin1Char(' ') + first;
}

Row BuildRow(const General::ListWindowSetup &request, const Db::Recordset &rs)
{
    Row row;
    bool first = true;
    for (int j = 0; j < rs.columnCount() && j < General::ListWindowSetup::Columns; ++j) {
        if (!request.Used[j])
            continue;
        const QString &kind = request.Kind[j];
        const QString value = fieldText(rs, j);
        // Only the first used column, which need not be field 0, sets the row's image and picture.
        if (!first) {
            row.texts << (kind == QLatin1String("SPECLI") ? value : DisplayText(kind, value));
            continue;
        }
        first = false;
        if (kind == QLatin1String("SPEGROUPE")) {
            row.texts << value;
            row.image = value.startsWith(QLatin1Char('U')) ? UserImage : GroupImage;
        } else if (kind == QLatin1String("SPERESS")) {
            row.texts << value;
            const QString type = fieldText(rs, 2).trimmed();
            // Type 1 gives the equipment image, 2 the to-define one, and anything else, blank
            // included, the resource one.
            row.image = type == QLatin1String("1") ? EquipmentImage : type == QLatin1String("2") ? ToDefineImage : ResourceImage;
            if (!rs.isNull(3))
                row.picture = fieldText(rs, 3);
        } else if (kind == QLatin1String("SPECLI")) {
            int image = CompanyImage;
            row.texts << ClientRow(rs, &image);
            row.image = image;
            if (!rs.isNull(6))
                row.picture = fieldText(rs, 6);
        } else {
            row.texts << DisplayText(kind, value);
            // An Icon outside 1 to 11 falls back to the default image.
            row.image = request.Icon >= 1 && request.Icon <= ImageCount ? request.Icon : DefaultImage;
        }
    }
    if (isMarker(row.picture))
        row.picture.clear();
    return row;
}

Preview::Tableau BuildPrintTable(const QStringList &titles, const QStringList &kinds, const QVector<int> &widthsTwips,
                                 const QVector<QStringList> &rows)
{
    Preview::Tableau t;
    t.setCols(titles.size());
    t.setRows(1);
    for (int c = 0; c < titles.size(); ++c) {
        t.setText(0, c, titles.at(c) + QStringLiteral("|B"));
        t.setColWidth(c, widthsTwips.value(c));
    }
    for (const QStringList &r : rows) {
        QStringList line;
        // Kinds are looked up by list column, not by request position. With kinds "L", "M" and a
        // row "A", "12.00" the line becomes "A", "12.00|R".
        for (int c = 0; c < r.size(); ++c)
            line << (c > 0 && KindAlignment(kinds.value(c)) > 0 ? r.at(c) + QStringLiteral("|R") : r.at(c));
        t.addRow(line);
    }
    return t;
}

} // namespace ListWindow

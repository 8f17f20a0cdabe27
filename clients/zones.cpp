/*
 * Reads and saves the coloured zone rows of qx_zones. ReadAll and Read select the same four
 * columns in the same order because both leave the decoding to ColouredRows::Read. Save compares
 * up to three states of a zone in the form EntryRows gives them: as the window read it, as stored
 * now and as wanted.
 */
#include "clients/zones.h"

#include "core/helpers/dberrors.h"
#include "core/helpers/rowread.h"
#include "core/helpers/rowwrite.h"

namespace Zones {

bool ReadAll(Db::Database &db, QVector<Zone> *rows)
{
    // The number settles the order of zones with equal labels.
    return Db::ReadRows(db, Db::SqlStatement("select noidzone,libzone,coulfond,coultexte from  qx_zones order by libzone, noidzone"), rows,
                        ColouredRows::Read);
}

bool Read(Db::Database &db, qint64 number, Zone *zone, bool *found)
{
    Db::SqlStatement s("select noidzone,libzone,coulfond,coultexte from  qx_zones where noidzone = ");
    s.integer(number);
    return Db::ReadFirst(db, s, zone, found, ColouredRows::Read);
}

// Keyed by column name, with the colours as decimal text, so the states are compared as strings.
ListWrite::Rows EntryRows(const Zone &zone)
{
    return {{QStringLiteral("libzone"), {ListWrite::StoredText(zone.label)}},
            {QStringLiteral("coulfond"), {QString::number(zone.back)}},
            {QStringLiteral("coultexte"), {QString::number(zone.text)}}};
}

Tx::Outcome Save(Db::Database &db, qint64 number, const QString &label, qint32 back, qint32 text, qint64 *saved,
                 const ListWrite::Rows *read, QStringList *conflicts)
{
    const QString table = QStringLiteral("qx_zones");
    return Tx::SaveNumbered(db, table, QStringLiteral("noidzone"), number, [&](qint64 n, bool exists) {
        // The row found is locked by the numbering.
        Zone now, wanted{n, label, back, text};
        bool found = false;
        if (exists && !Read(db, n, &now, &found))
            return Tx::Outcome::ReadFailed;
        const ListWrite::Rows stored = EntryRows(now);
        // A zone that does not exist is passed as a null stored state, not as the default values
        // held in now.
        return ListWrite::SaveEntry(read, exists ? &stored : nullptr, EntryRows(wanted), ColouredRows::Columns(QStringLiteral("libzone"), wanted),
                                    [&](const QVector<Db::Column> &columns) {
                                        // Writes the columns SaveEntry hands over; exists tells
                                        // RowWrite whether the row is already there.
                                        return DbErrors::Execute(db, Db::RowWrite(table, {Db::IntegerColumn("noidzone", n)}, columns, exists),
                                                                 "zone write");
                                    },
                                    conflicts);
    }, saved);
}

} // namespace Zones

/*
 * Keeps the three civility forms in step between the table qx_civilites and the Civilities array
 * in memory. Both directions go through readRows, which gives the rows keyed by their number as
 * text: Read copies them into the array, and Save hands a locking read to ListWrite::Apply, so
 * that changes are worked out against what the table holds at that moment. The array changes after
 * a complete read or a committed transaction, so a failure leaves it as it was.
 */
#include "clients/civilities.h"

#include "core/helpers/dberrors.h"
#include "core/sharedstate.h"

namespace CivilitiesTable {

namespace {
// Rows 0 to 2 as stored, by number; of a number stored twice the first read.
bool readRows(Db::Database &db, bool forUpdate, ListWrite::Rows *rows)
{
    rows->clear();
    // The range keeps the numbers fit as indexes: Read uses them as the second index of Civilities
    // without a check.
    Db::SqlStatement s("select numero,racc,comp from qx_civilites where numero between 0 and 2 order by numero");
    if (forUpdate)
        Tx::ForUpdate(s, db.kind());
    Db::Recordset rs;
    if (!db.query(s, rs))
        return false;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        const QString n = QString::number(rs.toInt(0));
        if (!rows->contains(n))
            rows->insert(n, {rs.text(1), rs.text(2)});
    }
    return true;
}
} // namespace

bool Read(Db::Database &db, ListWrite::Rows *read)
{
    ListWrite::Rows rows;
    if (!readRows(db, false, &rows)) {
        db.clearError();
        return false;
    }
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
        const int n = it.key().toInt();
        Civilities[0][n] = it.value().at(0);
        Civilities[1][n] = it.value().at(1);
    }
    if (read)
        *read = rows;
    return true;
}

Tx::Outcome Save(Db::Database &db, const std::array<QString, 3> &shortForms, const std::array<QString, 3> &longForms,
                 const ListWrite::Rows *read, QStringList *conflicts)
{
    ListWrite::Rows wanted, stored;
    for (int n = 0; n < 3; ++n)
        wanted.insert(QString::number(n), {ListWrite::StoredText(shortForms[n]), ListWrite::StoredText(longForms[n])});
    QVector<int> written;
    const Tx::Outcome r = Tx::RunSerialised(db, QStringLiteral("qx_civilites"), [&] {
        // Emptied at the start of the work, so that a second run of it would not keep numbers from
        // a run that was rolled back.
        written.clear();
        return ListWrite::Apply(
            read, wanted, [&](ListWrite::Rows *now) { return readRows(db, true, now); },
            [&](const QVector<ListWrite::Change> &changes) {
                for (const ListWrite::Change &c : changes) {
                    const int n = c.key.toInt();
                    Db::SqlStatement w;
                    if (c.stored) {
                        w.sql(QStringLiteral("update qx_civilites set  racc = ")).text(shortForms[n]);
                        w.sql(QStringLiteral(", comp = ")).text(longForms[n]);
                        w.sql(QStringLiteral(" where  numero = ")).integer(n);
                    } else {
                        w.sql(QStringLiteral("insert into qx_civilites (numero,racc,comp) values (")).integer(n);
                        w.sql(QStringLiteral(",")).text(shortForms[n]).sql(QStringLiteral(",")).text(longForms[n]).sql(QStringLiteral(")"));
                    }
                    if (!DbErrors::Execute(db, w, "civilities write"))
                        return false;
                    written << n;
                }
                return true;
            },
            conflicts, &stored);
    });
    if (r == Tx::Outcome::Done)
        for (int n = 0; n < 3; ++n) {
            const auto s = stored.constFind(QString::number(n));
            // A number just written, or one without a row, takes the forms as typed; another takes
            // its stored row. With 1 alone written and all rows present, 0 and 2 come from stored.
            if (written.contains(n) || s == stored.constEnd()) {
                Civilities[0][n] = shortForms[n];
                Civilities[1][n] = longForms[n];
            } else {
                Civilities[0][n] = s->at(0);
                Civilities[1][n] = s->at(1);
            }
        }
    return r;
}

} // namespace CivilitiesTable

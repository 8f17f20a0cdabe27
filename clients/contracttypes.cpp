/*
 * Reads, saves and deletes the contract types kept in qx_contrats, and turns their duration codes
 * into text. Reads share one column list and one row converter, so a type has the same shape
 * whether it comes from the full list, a single lookup or the re-read inside a save. A row is
 * identified by its code plus a rank that tells apart rows sharing that code. Save and Delete each
 * look the row up again inside their own transaction before writing, and report the result as a
 * Tx::Outcome.
 */
#include "clients/contracttypes.h"

#include "core/helpers/coderows.h"
#include "core/helpers/dberrors.h"
#include "core/helpers/rowread.h"
#include "core/helpers/rowwrite.h"
#include "core/schema/schema.h"

namespace ContractTypes {

// The position in this list is the duration code itself: 0 is "/", 3 is "1 mois", 12 is
// "illimité". Inserting or reordering entries would change the meaning of durations already
// stored.
QStringList DurationEntries()
{
    return {QStringLiteral("/"), QStringLiteral("1 jour"), QStringLiteral("1 semaine"), QStringLiteral("1 mois"),
            QStringLiteral("2 mois"), QStringLiteral("3 mois"), QStringLiteral("6 mois"), QStringLiteral("1 an"),
            QStringLiteral("2 ans"), QStringLiteral("3 ans"), QStringLiteral("4 ans"), QStringLiteral("5 ans"),
            QStringLiteral("illimité")};
}

QString DurationText(qint64 duree)
{
    const QStringList entries = DurationEntries();
    // The range is tested on the qint64 before narrowing to int, so a huge value cannot wrap into
    // a valid index. Code 4 gives "2 mois"; -1 or 13 gives "/".
    return duree >= 0 && duree < entries.size() ? entries.at(int(duree)) : QStringLiteral("/");
}

namespace {
const QString kTable = QStringLiteral("qx_contrats");

// typeOf reads by position, so the order here must stay code, libelle, duree, then rank.
QString columns() { return QStringLiteral("select code,libelle,duree") + CodeRows::RankColumn(kTable) + QStringLiteral(" from qx_contrats"); }

ContractType typeOf(const Db::Recordset &rs) { return ContractType {rs.text(0), rs.text(1), rs.toInt(2), int(rs.toInt(3))}; }

// The row of code and rank (-1: the row the code names) first.
Db::SqlStatement findType(const QString &code, int rank)
{
    Db::SqlStatement s(columns() + QStringLiteral(" where  code = "));
    s.text(code);
    return rank >= 0 ? CodeRows::AndRank(s, kTable, rank) : CodeRows::OrderFor(s, kTable, code);
}
}

bool ReadAll(Db::Database &db, QVector<ContractType> *rows, QString *errorText)
{
    rows->clear();
    db.clearError();
    Db::Recordset rs;
    Db::SqlStatement s(columns() + QStringLiteral(" order by code"));
    // Rows sharing a code would otherwise come back in no fixed order.
    if (Schema::HasRankColumn(kTable))
        s.sql(QStringLiteral(",") + QLatin1String(Schema::DuplicateRankColumn));
    if (!db.query(s, rs)) {
        DbErrors::Log("contract types read", db, s);
        if (errorText)
            *errorText = QStringLiteral("Erreur lors de la lecture des contrats");
        // Cleared only after the log entry has been made from it.
        db.clearError();
        return false;
    }
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        rows->append(typeOf(rs));
    return true;
}

bool Read(Db::Database &db, const QString &code, ContractType *row, bool *found, int rank)
{
    return Db::ReadFirst(db, findType(code, rank), row, found, typeOf);
}

// Save passes both the stored row and the new values through here, so both reach
// ListWrite::SaveEntry under the same names and in the same text form.
ListWrite::Rows EntryRows(const QString &label, qint64 duree)
{
    return {{QStringLiteral("libelle"), {ListWrite::StoredText(label)}}, {QStringLiteral("duree"), {QString::number(duree)}}};
}

Tx::Outcome Save(Db::Database &db, const QString &code, const QString &label, int duree, int rank, const ListWrite::Rows *read,
                 QStringList *conflicts)
{
    return Tx::Run(db, [&] {
        Db::SqlStatement find = findType(code, rank);
        Tx::ForUpdate(find, db.kind());
        Db::Recordset rs;
        if (!db.query(find, rs))
            return Tx::Outcome::ReadFailed;
        const bool found = rs.recordCount() > 0;
        ContractType now;
        if (found) {
            rs.moveFirst();
            now = typeOf(rs);
        }
        const ListWrite::Rows stored = EntryRows(now.label, now.duree);
        // Without a stored row a null pointer is passed, so the default values in now are not
        // taken for stored ones.
        return ListWrite::SaveEntry(read, found ? &stored : nullptr, EntryRows(label, duree),
                                    {Db::TextColumn("libelle", label), Db::IntegerColumn("duree", duree)},
                                    [&](const QVector<Db::Column> &columns) {
                                        // A stored row keeps its code as stored: only that row is written.
                                        Db::SqlStatement w = Db::RowWrite(kTable, {Db::TextColumn("code", found ? now.code : code)}, columns, found);
                                        // Narrows the update to the row just read, leaving others
                                        // with the same code untouched.
                                        if (found)
                                            CodeRows::AndRank(w, kTable, now.rank);
                                        return DbErrors::Execute(db, w, "contract type write");
                                    },
                                    conflicts);
    });
}

Tx::Outcome Delete(Db::Database &db, const QString &code, qint64 *inUse, int rank)
{
    *inUse = 0;
    return Tx::Run(db, [&] {
        // Locking the type and its contracts first keeps a new contract of it from arriving
        // between the count and the delete on a server.
        int target = -1;
        QVector<CodeRows::Reference> refs;
        if (!CodeRows::FindRank(db, kTable, code, rank, &target, true)
            || !CodeRows::References(db, kTable, code, target, QStringLiteral("qx_contratsoc"), QStringLiteral("codecontrat"), &refs, true))
            return Tx::Outcome::ReadFailed;
        // References of 2 and 3 rows give 5, which the caller receives along with Refused.
        for (const CodeRows::Reference &r : refs)
            *inUse += r.rows;
        if (*inUse > 0)
            return Tx::Outcome::Refused;
        // A type that no longer exists counts as deleted, but only once the contract count has
        // come out at zero.
        if (target < 0)
            return Tx::Outcome::Done;
        Db::SqlStatement del("delete from qx_contrats where code = ");
        del.text(code);
        return DbErrors::Execute(db, CodeRows::AndRank(del, kTable, target), "contract type delete") ? Tx::Outcome::Done : Tx::Outcome::WriteFailed;
    });
}

} // namespace ContractTypes

/*
 * Reads, saves and deletes urgencies, which are identified by a code and, where several rows share
 * that code, by a rank. Reads build on one column list and one row mapper, and saving looks up its
 * row through the same select as a single read. Tasks refer to an urgency by text, so counting
 * uses and deleting first ask CodeRows which stored texts name the row. A delete does not refuse
 * an urgency in use: it resets those tasks in the same transaction.
 */
#include "tasks/catalogues/urgencies.h"

#include "core/helpers/dberrors.h"
#include "core/helpers/coderows.h"
#include "core/helpers/locks.h"
#include "core/helpers/rowread.h"
#include "core/helpers/rowwrite.h"
#include "core/schema/schema.h"

namespace Urgencies {
namespace {
const QString kTable = QStringLiteral("qx_urgences");

// The rank follows the four named columns, which is why urgencyOf reads it at position 4.
QString columns() { return QStringLiteral("select code,libelle,coulfond,coultexte") + CodeRows::RankColumn(kTable) + QStringLiteral(" from qx_urgences"); }

// The row of code and rank (-1: the row the code names) first.
Db::SqlStatement selectOf(const QString &code, int rank)
{
    Db::SqlStatement s(columns() + QStringLiteral(" where code = "));
    s.text(code);
    // A rank of 0 or more pins one row among those with the same code. With -1 several rows may
    // come back, ordered so that the first is the one to use; callers take only that one.
    return rank >= 0 ? CodeRows::AndRank(s, kTable, rank) : CodeRows::OrderFor(s, kTable, code);
}
Urgency urgencyOf(const Db::Recordset &rs)
{
    return {rs.text(0), rs.text(1), qint32(rs.toInt(2)), qint32(rs.toInt(3)), int(rs.toInt(4))};
}
}

bool ReadAll(Db::Database &db, QVector<Urgency> *rows)
{
    Db::SqlStatement s(columns() + QStringLiteral(" order by code"));
    // The rank orders rows that share a code, but it can be named only where the table has that
    // column; elsewhere the query would fail.
    if (Schema::HasRankColumn(kTable))
        s.sql(QStringLiteral(",") + QLatin1String(Schema::DuplicateRankColumn));
    return Db::ReadRows(db, s, rows, urgencyOf);
}

bool Read(Db::Database &db, const QString &code, Urgency *u, bool *found, int rank)
{
    return Db::ReadFirst(db, selectOf(code, rank), u, found, urgencyOf);
}

ListWrite::Rows EntryRows(const Urgency &u)
{
    return {{QStringLiteral("libelle"), {ListWrite::StoredText(u.label)}},
            {QStringLiteral("coulfond"), {QString::number(u.back)}},
            {QStringLiteral("coultexte"), {QString::number(u.text)}}};
}

Tx::Outcome Save(Db::Database &db, const Urgency &u, const ListWrite::Rows *read, QStringList *conflicts)
{
    // Creators of one code take turns, or their reads of the missing row deadlock on a server.
    return Tx::RunSerialised(db, kTable, [&] {
        // Read for update inside the turn, so the row compared below cannot change before it is
        // written.
        Db::SqlStatement find = selectOf(u.code, u.rank);
        Tx::ForUpdate(find, db.kind());
        Db::Recordset rs;
        if (!db.query(find, rs))
            return Tx::Outcome::ReadFailed;
        const bool found = rs.recordCount() > 0;
        Urgency now;
        if (found) {
            rs.moveFirst();
            now = urgencyOf(rs);
        }
        const ListWrite::Rows stored = EntryRows(now);
        // Without a stored row, now holds only defaults, so a null entry is passed rather than
        // stored.
        return ListWrite::SaveEntry(read, found ? &stored : nullptr, EntryRows(u),
                                    {Db::TextColumn("libelle", u.label), Db::IntegerColumn("coulfond", u.back),
                                     Db::IntegerColumn("coultexte", u.text)},
                                    [&](const QVector<Db::Column> &columns) {
                                        // A stored row keeps its code as stored: only that row is written.
                                        Db::SqlStatement w = Db::RowWrite(kTable, {Db::TextColumn("code", found ? now.code : u.code)}, columns, found);
                                        // Only an existing row needs the rank condition. It uses
                                        // the rank just read, since u.rank may be -1 and would not
                                        // single out a row.
                                        if (found)
                                            CodeRows::AndRank(w, kTable, now.rank);
                                        return DbErrors::Execute(db, w, "urgency write");
                                    },
                                    conflicts);
    });
}

// One row can be named by several stored texts, each with its own count: 3 tasks with one text and
// 2 with another give 5 uses. On a failed read the result is false and *uses stays 0, which does
// not mean unused.
bool CountUses(Db::Database &db, const QString &code, qint64 *uses, int rank)
{
    *uses = 0;
    db.clearError();
    QVector<CodeRows::Reference> refs;
    if (!CodeRows::References(db, kTable, code, rank, QStringLiteral("qx_taches_desc"), QStringLiteral("urgence"), &refs)) {
        db.clearError();
        return false;
    }
    for (const CodeRows::Reference &r : refs)
        *uses += r.rows;
    return true;
}

Tx::Outcome Delete(Db::Database &db, const QString &code, int rank)
{
    // In the task writers' turn: a task saved with this urgency either commits before the
    // tasks are read, and is reset with them, or finds the urgency gone.
    return Tx::RunSerialised(db, QLatin1String(lecturesbase::TaskWritersTurn), [&] {
        int target = -1;
        QVector<CodeRows::Reference> refs;
        // FindRank turns the requested rank, possibly -1, into the rank of one actual row. The
        // references are collected for that row before it is deleted, while it can still be
        // matched with the tasks' texts.
        if (!CodeRows::FindRank(db, kTable, code, rank, &target, true)
            || !CodeRows::References(db, kTable, code, target, QStringLiteral("qx_taches_desc"), QStringLiteral("urgence"), &refs))
            return Tx::Outcome::ReadFailed;
        // An urgency that has already gone counts as deleted, and no task is touched.
        if (target < 0)
            return Tx::Outcome::Done;
        Db::SqlStatement del("delete from qx_urgences where code = ");
        del.text(code);
        // The rank condition keeps the other rows with this code in place.
        if (!DbErrors::Execute(db, CodeRows::AndRank(del, kTable, target), "urgency delete"))
            return Tx::Outcome::WriteFailed;
        // The tasks of this urgency alone: those that store a text naming its row.
        for (const CodeRows::Reference &r : refs) {
            Db::SqlStatement tasks("update qx_taches_desc set urgence = '/' where urgence = ");
            tasks.text(r.text);
            // Plain equality may match more than one spelling, depending on the database's
            // collation. For an exact reference the condition is narrowed to that very text, so
            // tasks naming another row keep their urgency.
            if (r.exact)
                CodeRows::AndSameText(tasks, QStringLiteral("urgence"), r.text);
            if (!DbErrors::Execute(db, tasks, "urgency delete"))
                return Tx::Outcome::WriteFailed;
        }
        return Tx::Outcome::Done;
    });
}

} // namespace Urgencies

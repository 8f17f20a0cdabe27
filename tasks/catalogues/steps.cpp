/*
 * Reads, saves and deletes progress steps together with their criteria, which live in a second
 * table. For a save, the label and the criteria become keyed rows through StepRows, and three
 * states are compared: what the window read, what is stored now and what the window wants. Only
 * the resulting changes are written, one key at a time, inside the numbering's transaction. The
 * head row is reached before the criteria rows both when saving and when deleting.
 */
#include "tasks/catalogues/steps.h"

#include "core/helpers/dberrors.h"
#include "core/helpers/rowread.h"
#include "core/helpers/rowwrite.h"

namespace Steps {

bool ReadAll(Db::Database &db, QVector<Step> *rows)
{
    // The select returns the label first and the number second, so the mapper takes column 1
    // before column 0.
    return Db::ReadRows(db, Db::SqlStatement("select libetape,noetape from qx_etapes order by libetape, noetape"), rows,
                        [](const Db::Recordset &rs) { return Step {rs.toInt(1), rs.text(0)}; });
}

// The outputs are filled as the read goes on: when the second query fails, label and found may
// already be set, so the result has to be checked before they are used. A step that is gone still
// returns true, with found false and whatever criteria rows remain under its number.
bool Read(Db::Database &db, qint64 number, QString *label, bool *found, QVector<Criterion> *criteria)
{
    *found = false;
    label->clear();
    criteria->clear();
    db.clearError();
    Db::SqlStatement s("select libetape from qx_etapes where noetape = ");
    s.integer(number);
    Db::Recordset rs;
    if (!db.query(s, rs)) {
        db.clearError();
        return false;
    }
    if (rs.recordCount() > 0) {
        rs.moveFirst();
        *label = rs.text(0);
        *found = true;
    }
    Db::SqlStatement c("select noetape,notache,typecrit from qx_etapes_taches where noetape = ");
    c.integer(number).sql(QStringLiteral(" order by notache"));
    if (!db.query(c, rs)) {
        db.clearError();
        return false;
    }
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        criteria->append({rs.toInt(1), int(rs.toInt(2))});
    return true;
}

// The label goes under "libelle" and each task type under "t" plus its number. Criteria {4, 1} and
// {7, 0} give "t4" with "1" and "t7" with "0"; a kind other than 1 counts as 0.
ListWrite::Rows StepRows(const QString &label, const QVector<Criterion> &criteria)
{
    ListWrite::Rows rows;
    rows.insert(QStringLiteral("libelle"), {ListWrite::StoredText(label)});
    // A task type's criteria (one, unless an older save stored more).
    for (const Criterion &c : criteria)
        rows[QStringLiteral("t%1").arg(c.taskType)] << QString::number(c.kind == 1 ? 1 : 0);
    // Sorted so that two stored rows of one task type compare equal whatever order the database
    // returns them in. The label has a single value and needs no sorting.
    for (auto it = rows.begin(); it != rows.end(); ++it)
        if (it.key() != QLatin1String("libelle"))
            it->sort();
    return rows;
}

Tx::Outcome Save(Db::Database &db, qint64 number, const QString &label, const QVector<Criterion> &criteria, qint64 *saved,
                 const ListWrite::Rows *read, QStringList *conflicts)
{
    const QString table = QStringLiteral("qx_etapes");
    const ListWrite::Rows wanted = StepRows(label, criteria);
    return Tx::SaveNumbered(db, table, QStringLiteral("noetape"), number, [&](qint64 n, bool exists) {
        // The head row is locked by the numbering; a step that has gone keeps no head.
        QString storedLabel;
        bool found = false;
        QVector<Criterion> storedCriteria;
        // Read takes no lock on the criteria, so they are queried again for update and this second
        // result replaces the first. The query also runs for a new number, so criteria left under
        // it without a head take part in the comparison.
        Db::SqlStatement c("select noetape,notache,typecrit from qx_etapes_taches where noetape = ");
        c.integer(n);
        Db::Recordset rs;
        if ((exists && !Read(db, n, &storedLabel, &found, &storedCriteria)) || !db.query(Tx::ForUpdate(c, db.kind()), rs))
            return Tx::Outcome::ReadFailed;
        storedCriteria.clear();
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            storedCriteria.append({rs.toInt(1), int(rs.toInt(2))});
        ListWrite::Rows stored = StepRows(storedLabel, storedCriteria);
        // Without a head row the empty storedLabel is no stored value. Left in, it would be
        // compared as one, and a step saved with an empty label could look unchanged and get no
        // head row.
        if (!exists)
            stored.remove(QStringLiteral("libelle"));
        // Conflicts are checked before the first write, so a refused save has changed nothing.
        const ListWrite::Comparison cmp = ListWrite::CompareSave(read, exists, stored, wanted, conflicts);
        if (!cmp.conflicts.isEmpty())
            return Tx::Outcome::Refused;
        for (const ListWrite::Change &ch : cmp.changes) {
            if (ch.key == QLatin1String("libelle")) {
                if (!DbErrors::Execute(db, Db::RowWrite(table, {Db::IntegerColumn("noetape", n)}, {Db::TextColumn("libetape", label)}, exists),
                                       "step write"))
                    return Tx::Outcome::WriteFailed;
                continue;
            }
            // A task type whose criterion changed: its stored rows give way to the window's.
            const qint64 type = ch.key.mid(1).toLongLong();
            // The key holds the task type after its first letter: "t12" gives 12. The stored rows
            // are deleted before the new ones are inserted, so a change from kind 0 to kind 1
            // leaves one row, not two. A change without values ends as a plain delete.
            Db::SqlStatement del("delete from qx_etapes_taches where noetape = ");
            del.integer(n).sql(QStringLiteral(" and notache = ")).integer(type);
            if (ch.stored && !DbErrors::Execute(db, del, "step write"))
                return Tx::Outcome::WriteFailed;
            for (const QString &kind : ch.values) {
                Db::SqlStatement ins("insert into qx_etapes_taches (noetape,notache,typecrit) values (");
                ins.integer(n).sql(QStringLiteral(",")).integer(type).sql(QStringLiteral(","));
                ins.integer(kind.toInt()).sql(QStringLiteral(")"));
                if (!DbErrors::Execute(db, ins, "step write"))
                    return Tx::Outcome::WriteFailed;
            }
        }
        return Tx::Outcome::Done;
    }, saved, Tx::Outcome::WriteFailed);
}

Tx::Outcome Delete(Db::Database &db, qint64 number)
{
    // The head goes first, the order in which Save locks the same rows, so that a save and a
    // delete of one step wait for each other instead of deadlocking.
    return Tx::Run(db, [&] {
        Db::SqlStatement del("delete from qx_etapes where noetape = ");
        del.integer(number);
        if (!DbErrors::Execute(db, del, "step write"))
            return Tx::Outcome::WriteFailed;
        Db::SqlStatement crit("delete from qx_etapes_taches where noetape = ");
        crit.integer(number);
        return DbErrors::Execute(db, crit, "step write") ? Tx::Outcome::Done : Tx::Outcome::WriteFailed;
    });
}

} // namespace Steps

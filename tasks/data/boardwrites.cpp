/*
 * Carries out the planning board's mouse edits as lambdas given to Write::run, each filling a
 * Failure with the message to show and returning false to give up. An edit first asks
 * notOpenElsewhere and, except for the lock flag, compares the slice, row or occurrence with what
 * the board had read, using locking reads. Write::stamp, the updates and the snapshot come after,
 * so the checks must stay ahead of the first write. An occurrence has no row of its own: editing
 * one inserts a series row carrying its original start and end, and occurrenceFree looks for that
 * row. CountLinks stands apart, as a plain read.
 */
#include "tasks/data/boardwrites.h"
#include "tasks/data/taskhistory.h"
#include "tasks/data/taskrecord.h"
#include "tasks/data/taskwrite.h"

#include "core/helpers/clocktime.h"
#include "core/helpers/locks.h"
#include "core/msgbox.h"
#include "core/schema/schema.h"
#include "core/sharedstate.h"
#include "planning/periodicity/occurrences.h"
#include "planning/periodicity/periodicity_workingtime.h"
#include "shell/entityterms.h"

namespace Tasks::BoardWrites {

using Write::Failure;

namespace {

const QString kErr = QStringLiteral("Erreur");

QString theTask() { return EntityTerms::TheSingular(TaskTerms); }
QString readError() { return QStringLiteral("Erreur lors de la lecture de ") + theTask(); }
QString moveError() { return QStringLiteral("Erreur lors du déplacement de ") + theTask(); }

using ClockTime::toMinute;

// Refused while another computer has the task's window open: what it shows would be saved
// over the edit.
bool notOpenElsewhere(qint64 task, Failure &f)
{
    // A lock state that could not be read refuses the edit just as Busy does, so the write goes on
    // only after Taken. lostRace is or-ed to keep a true set earlier in the same attempt.
    switch (lecturesbase::checkLock(*SharedDatabase, ComputerName, 0, task)) {
    case lecturesbase::LockOutcome::Taken:
        return true;
    case lecturesbase::LockOutcome::Busy:
        f.add(lecturesbase::busyMessage(0), Msg::Ok | Msg::Information, QStringLiteral("Impossible"));
        return false;
    default:
        f.lostRace = f.lostRace || Write::lostRace(SharedDatabase->lastError());
        f.add(QStringLiteral("Erreur lors de la lecture des verrous"));
        return false;
    }
}

void changedElsewhere(Failure &f)
{
    f.add(EntityTerms::ArticleCapital(TaskTerms) + TaskTerms[0] + QStringLiteral(" a été modifié")
              + EntityTerms::Agreement(TaskTerms) + QStringLiteral(" sur un autre poste : le planning est relu."),
          Msg::Ok | Msg::Information, QStringLiteral("Désolé"));
}

// The slice still holds what the board read.
bool sliceAsRead(const SliceRef &ref, Failure &f)
{
    Db::SqlStatement st(QStringLiteral("select datedeb, datefin from qx_taches_dates where noid = "));
    st.integer(ref.task).sql(QStringLiteral(" and noiddate = ")).integer(ref.slice).sql(Write::forUpdate());
    Db::Recordset rs;
    if (!Write::query(st, rs, f)) {
        f.add(readError());
        return false;
    }
    rs.moveFirst();
    // The count is tested first so that no column is read from a missing row; a slice deleted
    // meanwhile is treated like one that was moved. Both sides go through toMinute, the form
    // writeSlice stores, so that seconds carried by a QDateTime do not pass for another user's
    // change.
    if (rs.recordCount() == 0 || toMinute(rs.toDateTime(0)) != toMinute(ref.readStart)
        || toMinute(rs.toDateTime(1)) != toMinute(ref.readEnd)) {
        changedElsewhere(f);
        return false;
    }
    return true;
}

double decimal(const QString &text)
{
    QString t = text;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return t.toDouble();
}

// The counts of a period (an end at midnight counts as the end of the day before).
void counts(const QDateTime &start, const QDateTime &end, const PlanningHours &h, double *days, double *hours)
{
    const QString sd = start.date().toString(QStringLiteral("dd/MM/yyyy")), st = start.time().toString(QStringLiteral("hh:mm"));
    const QString ed = end.date().toString(QStringLiteral("dd/MM/yyyy")), et = end.time().toString(QStringLiteral("hh:mm"));
    *days = decimal(PeriodDays(h, sd, st, ed, et));
    *hours = decimal(PeriodHours(h, sd, st, ed, et));
}

// Rewrites the dates and the two counts in one update, so that new dates are not left beside old
// counts. It does not check that a row was met: sliceAsRead must have found the slice earlier in
// the same transaction.
bool writeSlice(const SliceRef &ref, const QDateTime &start, const QDateTime &end, const PlanningHours &h, Failure &f)
{
    double days = 0, hours = 0;
    counts(start, end, h, &days, &hours);
    Db::SqlStatement st(QStringLiteral("update qx_taches_dates set datedeb = "));
    st.date(toMinute(start)).sql(QStringLiteral(", datefin = ")).date(toMinute(end));
    st.sql(QStringLiteral(", nbjours = ")).number(days).sql(QStringLiteral(", nbheures = ")).number(hours);
    st.sql(QStringLiteral(" where noid = ")).integer(ref.task).sql(QStringLiteral(" and noiddate = ")).integer(ref.slice);
    if (Write::exec(st, f))
        return true;
    f.add(UpdateErrorText());
    return false;
}

// The link of the presentation's kind: table, column, and the key column of the task.
struct Link {
    QString table, column;
};
Link linkOf(int presentation)
{
    if (presentation == 1)
        return {QStringLiteral("qx_taches_clients"), QStringLiteral("noidsoc")};
    // The task type is a column of the task's own row, so a move in this presentation rewrites
    // that row and not a separate link.
    if (presentation == 2)
        return {QStringLiteral("qx_taches_desc"), QStringLiteral("noidtache")};
    return {QStringLiteral("qx_taches_ressources"), QStringLiteral("noidressource")};
}

// Whether the task stands on the row of key in the presentation (a locking read); false after
// a failed read.
bool onRow(qint64 task, int presentation, qint64 key, bool *on, Failure &f)
{
    const Link l = linkOf(presentation);
    Db::SqlStatement st(QStringLiteral("select ") + l.column + QStringLiteral(" from ") + l.table + QStringLiteral(" where noid = "));
    st.integer(task).sql(QStringLiteral(" and ") + l.column + QStringLiteral(" = ")).integer(key).sql(Write::forUpdate());
    Db::Recordset rs;
    if (!Write::query(st, rs, f)) {
        f.add(readError());
        return false;
    }
    *on = rs.recordCount() > 0;
    return true;
}

// The task still stands on the row the board drew it on.
bool rowAsRead(qint64 task, int presentation, qint64 key, Failure &f)
{
    bool on = false;
    if (!onRow(task, presentation, key, &on, f))
        return false;
    if (!on)
        changedElsewhere(f);
    return on;
}

// The task is not yet on the new row.
bool notOnRow(qint64 task, const RowChange &row, Failure &f)
{
    // Without this check a task linked to resources 4 and 7, dragged from 4 to 7, would be given a
    // second link to 7, since moveRow rewrites the link without looking for an equal one.
    bool on = false;
    if (!onRow(task, row.presentation, row.to, &on, f))
        return false;
    if (on) {
        f.add(QStringLiteral("Vous ne pouvez pas déplacer ") + theTask() + QStringLiteral(" ici"), Msg::Ok | Msg::Information,
              QStringLiteral("Redondance"));
        return false;
    }
    return true;
}

// The record of the new row still stands, checked as a task window's save checks it.
bool rowStands(const RowChange &row, Failure &f)
{
    TaskRecord r;
    ReferenceNames names;
    names.chosenIn = ChosenIn::Board;
    if (row.presentation == 2) {
        r.noidtache = row.to;
        names.taskType = row.toLabel;
    } else {
        (row.presentation == 1 ? r.clients : r.resources) << row.to;
        (row.presentation == 1 ? names.clients : names.resources).insert(row.to, row.toLabel);
    }
    return ReferencesStand(r, nullptr, names, f);
}

// A bar dropped on another row: it still stands on the row it was drawn on, not yet on the
// new one, and the new one's record stands.
bool rowMoves(qint64 task, const RowChange &row, Failure &f)
{
    // The order matters: the old row is checked before the new one, and the first refusal stops
    // the chain with its own message. When from equals to, nothing is read and the result is true.
    return !row.changes() || (rowAsRead(task, row.presentation, row.from, f) && notOnRow(task, row, f) && rowStands(row, f));
}

bool moveRow(qint64 task, const RowChange &row, Failure &f)
{
    const Link l = linkOf(row.presentation);
    // The condition on from limits the update to the link that was dragged: a task on resources 4
    // and 9, moved from 4 to 7, ends on 7 and 9.
    Db::SqlStatement st(QStringLiteral("update ") + l.table + QStringLiteral(" set ") + l.column + QStringLiteral(" = "));
    st.integer(row.to).sql(QStringLiteral(" where noid = ")).integer(task);
    st.sql(QStringLiteral(" and ") + l.column + QStringLiteral(" = ")).integer(row.from);
    if (Write::exec(st, f))
        return true;
    f.add(UpdateErrorText());
    return false;
}

// The master's rule, as stored now, still makes the occurrence where the board drew it: the
// rule of a master changed or deleted since makes other occurrences.
bool ruleMakes(const Occurrence &occ, Failure &f)
{
    Periodicity::PeriodicityRule rule;
    const Periodicity::ReadStatus read = Periodicity::ReadRuleForWrite(*SharedDatabase, occ.master, rule);
    Periodicity::CompanyWorkingTime time;
    // The working time is not read once the rule read has failed. A rule that was not found is no
    // error here: it passes on to the test below, where it counts as changed elsewhere.
    if (read == Periodicity::ReadStatus::Error
        || Periodicity::ReadCompanyWorkingTime(*SharedDatabase, time) == Periodicity::ReadStatus::Error) {
        f.lostRace = f.lostRace || Write::lostRace(SharedDatabase->lastError());
        f.add(readError());
        return false;
    }
    const Periodicity::WorkingDays days = Periodicity::WorkingDaysFromMask(time.jourstrav);
    if (read == Periodicity::ReadStatus::NotFound || !Periodicity::MakesOccurrence(rule, toMinute(occ.start), toMinute(occ.end), days)) {
        changedElsewhere(f);
        return false;
    }
    return true;
}

// The rule still makes the occurrence and no row of the series stands for it yet (moved or
// deleted from another workstation since the board read it). Locking reads: a server's plain
// read would answer from the transaction's first snapshot and miss a change committed meanwhile.
bool occurrenceFree(const Occurrence &occ, Failure &f)
{
    if (!ruleMakes(occ, f))
        return false;
    // The search uses the start and end the rule gave, not where the occurrence stands now, so one
    // already moved to other dates is still found. A deleted one is found the same way, by its
    // marker row. Leaving out the master's own number keeps its row from being taken for an
    // exception.
    Db::SqlStatement st(QStringLiteral("select noid from qx_taches_desc where noidper = "));
    st.integer(occ.master).sql(QStringLiteral(" and dtdebper = ")).date(toMinute(occ.start));
    st.sql(QStringLiteral(" and dtfinper = ")).date(toMinute(occ.end)).sql(QStringLiteral(" and noid <> ")).integer(occ.master);
    st.sql(Write::forUpdate());
    Db::Recordset rs;
    if (!Write::query(st, rs, f)) {
        f.add(readError());
        return false;
    }
    if (rs.recordCount() > 0) {
        changedElsewhere(f);
        return false;
    }
    return true;
}

// A new row of the series copied from the master, for the occurrence; false after error.
bool insertExceptionRow(qint64 n, const Occurrence &occ, bool deleted, Failure &f, const QString &error)
{
    Db::SqlStatement st(QStringLiteral("insert into qx_taches_desc (noid, noidtache, urgence, codeprojet, blocage, nbjours, "
                                       "nbheures, codeconge, commentaire, noidper, dtdebper, dtfinper, origine, noalerte, "
                                       "noidutil, effect, dteffect, commenteffect, blocadm) select "));
    st.integer(n).sql(QStringLiteral(", noidtache, urgence, codeprojet, blocage, nbjours, nbheures, codeconge, "));
    if (deleted)
        st.sql(QStringLiteral("'DELETED'"));
    else
        st.sql(QStringLiteral("commentaire"));
    st.sql(QStringLiteral(", ")).integer(occ.master).sql(QStringLiteral(", ")).date(toMinute(occ.start));
    // The three values after the period are origine, noalerte and noidutil: a deleted occurrence
    // gets -1, 0 and 0, a moved one 0, 0 and the master's noidutil. The -1 and the 'DELETED'
    // comment tell the marker from an occurrence taken out.
    st.sql(QStringLiteral(", ")).date(toMinute(occ.end)).sql(deleted ? QStringLiteral(", -1, 0, 0, ") : QStringLiteral(", 0, 0, noidutil, "));
    st.sql(QStringLiteral("effect, dteffect, commenteffect, blocadm from qx_taches_desc where noid = ")).integer(occ.master);
    // Rows made by this function carry origine 0 or -1, so this condition keeps one of them from
    // serving as the model; a null is accepted like 1.
    st.sql(QStringLiteral(" and (origine = 1 or origine is null)"));
    // Of a master whose number an older database holds twice, the row read first.
    if (Schema::HasRankColumn(QStringLiteral("qx_taches_desc")))
        st.sql(QStringLiteral(" order by ") + QLatin1String(Schema::DuplicateRankColumn) + QStringLiteral(" limit 1"));
    // The master must be there: a copy of nothing would leave parts without their task.
    if (!Write::exec(st, f) || SharedDatabase->rowsAffected() != 1) {
        f.add(error, Msg::Ok | (deleted ? Msg::Critical : Msg::Information), kErr);
        return false;
    }
    return true;
}

bool newNumber(qint64 *n, Failure &f)
{
    *n = AllocateTaskNumber();
    if (*n > 0)
        return true;
    f.add(QStringLiteral("Erreur lors de la lecture des ") + TaskTerms[1]);
    return false;
}

} // namespace

bool MoveSlice(const SliceRef &ref, const QDateTime &start, const QDateTime &end, const PlanningHours &hours)
{
    // The default RowChange has from and to both 0, so changes() is false and MoveBar leaves the
    // row alone.
    return MoveBar(ref.task, &ref, start, end, RowChange(), hours);
}

// With a null slice the dates are neither checked nor written, and start, end and hours go unused;
// with an unchanged row only the slice is handled. Both can change in one drop, and a failure in
// either gives up the two together.
bool MoveBar(qint64 task, const SliceRef *slice, const QDateTime &start, const QDateTime &end, const RowChange &row,
             const PlanningHours &hours)
{
    return Write::run([&](Failure &f) {
        if (!notOpenElsewhere(task, f))
            return false;
        if ((slice && !sliceAsRead(*slice, f)) || !rowMoves(task, row, f))
            return false;
        // The snapshot is taken before the updates because it has to hold the task as it was, for
        // the undo.
        if (!Write::stamp(f) || !Write::snapshot(task, lecturesbase::SnapshotChange, f))
            return false;
        if (slice && !writeSlice(*slice, start, end, hours, f))
            return false;
        return !row.changes() || moveRow(task, row, f);
    });
}

// Turns a computed occurrence into a stored task: the master's row is copied with the occurrence's
// original period, then its resource and client links, then one slice is added at the new dates.
// The master's rule is left as it is, and the new row makes occurrenceFree refuse the same
// occurrence from then on.
bool CopyOutOccurrence(const Occurrence &occ, const QDateTime &start, const QDateTime &end, const RowChange &row,
                       const PlanningHours &hours, qint64 *newTask)
{
    qint64 n = 0;
    const bool done = Write::run([&](Failure &f) {
        if (!notOpenElsewhere(occ.master, f) || !occurrenceFree(occ, f) || !rowMoves(occ.master, row, f))
            return false;
        if (!Write::stamp(f) || !newNumber(&n, f))
            return false;
        if (!insertExceptionRow(n, occ, false, f, moveError()))
            return false;
        // Both kinds of link are copied whatever the presentation, so that a drop among the
        // resources does not lose the clients, or the reverse.
        for (const char *table : {"qx_taches_ressources", "qx_taches_clients"}) {
            const QString t = QString::fromLatin1(table);
            const QString column = t == QLatin1String("qx_taches_clients") ? QStringLiteral("noidsoc") : QStringLiteral("noidressource");
            Db::SqlStatement st(QStringLiteral("insert into ") + t + QStringLiteral(" (noid, ") + column + QStringLiteral(") select "));
            st.integer(n).sql(QStringLiteral(", ") + column + QStringLiteral(" from ") + t + QStringLiteral(" where noid = ")).integer(occ.master);
            if (!Write::exec(st, f)) {
                DbErrors::Log("occurrence copy", *SharedDatabase, st);
                f.add(moveError(), Msg::Ok | Msg::Information, kErr);
                return false;
            }
        }
        double days = 0, hrs = 0;
        counts(start, end, hours, &days, &hrs);
        Db::SqlStatement sl(QStringLiteral("insert into qx_taches_dates (noid, noiddate, datedeb, datefin, nbjours, nbheures) values ("));
        sl.integer(n).sql(QStringLiteral(", 1, ")).date(toMinute(start)).sql(QStringLiteral(", ")).date(toMinute(end));
        sl.sql(QStringLiteral(", ")).number(days).sql(QStringLiteral(", ")).number(hrs).sql(QStringLiteral(")"));
        if (!Write::exec(sl, f)) {
            f.add(moveError(), Msg::Ok | Msg::Information, kErr);
            return false;
        }
        // The move is made on the copy: with a master on resource 4 and a drop on 7, the new task
        // first receives 4 and is then changed to 7, while the master stays on 4.
        if (row.changes() && !moveRow(n, row, f))
            return false;
        // Unlike a change, a creation is recorded last, when the row, links and slice to record
        // exist.
        return Write::snapshot(n, lecturesbase::SnapshotCreation, f);
    });
    if (done && newTask)
        *newTask = n;
    return done;
}

bool DeleteOccurrence(const Occurrence &occ)
{
    return Write::run([&](Failure &f) {
        if (!notOpenElsewhere(occ.master, f) || !occurrenceFree(occ, f))
            return false;
        qint64 n = 0;
        if (!Write::stamp(f) || !newNumber(&n, f))
            return false;
        // Deleting adds a row: the rule goes on making the occurrence, and this marker with its
        // original start and end is what stands for it. No links or slices are copied.
        if (!insertExceptionRow(n, occ, true, f, QStringLiteral("Erreur lors de la suppression")))
            return false;
        return Write::snapshot(n, lecturesbase::SnapshotCreation, f);
    });
}

bool SetLockFlag(qint64 task, bool locked)
{
    return Write::run([&](Failure &f) {
        if (!notOpenElsewhere(task, f))
            return false;
        if (!Write::stamp(f) || !Write::snapshot(task, lecturesbase::SnapshotChange, f))
            return false;
        Db::SqlStatement st(QStringLiteral("update qx_taches_desc set blocage =  "));
        st.integer(locked ? 1 : 0).sql(QStringLiteral(" where noid = ")).integer(task);
        if (Write::exec(st, f))
            return true;
        f.add(locked ? QStringLiteral("Erreur lors du verrouillage") : QStringLiteral("Erreur lors du déverrouillage"),
              Msg::Ok | Msg::Information, kErr);
        return false;
    });
}

bool CountLinks(qint64 task, int presentation, int *links, int *slices)
{
    if (!SharedDatabase)
        return false;
    auto count = [&](const QString &table, int *out) {
        Db::SqlStatement st(QStringLiteral("select count(*) from ") + table + QStringLiteral(" where noid = "));
        st.integer(task);
        Db::Recordset rs;
        if (!SharedDatabase->query(st, rs))
            return false;
        rs.moveFirst();
        // No row or a null counts as one, as the questions read it.
        *out = rs.recordCount() == 0 || rs.isNull(0) ? 1 : int(rs.toInt(0));
        return true;
    };
    *links = 0;
    bool ok = true;
    if (presentation == 0)
        ok = count(QStringLiteral("qx_taches_ressources"), links);
    else if (presentation == 1)
        ok = count(QStringLiteral("qx_taches_clients"), links);
    ok = ok && count(QStringLiteral("qx_taches_dates"), slices);
    if (!ok) {
        // There is no Write::run around this read, so the error is cleared and shown here.
        SharedDatabase->clearError();
        Msg::MsgBox(readError(), Msg::Ok | Msg::Critical, kErr);
    }
    return ok;
}

// Checks, removes one piece and then looks at what is left; the final DeleteTaskIn runs in the
// same transaction, so the piece and the task go together or not at all.
bool DeleteFromBoard(const DeleteRequest &r)
{
    return Write::run([&](Failure &f) {
        if (!notOpenElsewhere(r.task, f))
            return false;
        // The bar as drawn: a delete from a board drawn before another workstation's change
        // would remove what this user never saw.
        const bool asDrawn = r.occurrence ? occurrenceFree({r.task, r.readStart, r.readEnd}, f)
                                          : sliceAsRead({r.task, r.slice, r.readStart, r.readEnd}, f);
        if (!asDrawn || !rowAsRead(r.task, r.presentation, r.rowKey, f))
            return false;
        // This leaves before the stamp and snapshot below; the call at the end, made after them,
        // passes false as its third argument.
        if (r.scope == DeleteScope::WholeTask)
            return DeleteTaskIn(r.task, f);
        if (!Write::stamp(f) || !Write::snapshot(r.task, lecturesbase::SnapshotDeletion, f))
            return false;
        Db::SqlStatement del;
        if (r.scope == DeleteScope::Slice) {
            del.sql(QStringLiteral("delete from qx_taches_dates where noid = ")).integer(r.task);
            del.sql(QStringLiteral(" and noiddate = ")).integer(r.slice);
        } else {
            const Link l = linkOf(r.presentation);
            del.sql(QStringLiteral("delete from ") + l.table + QStringLiteral(" where noid = ")).integer(r.task);
            del.sql(QStringLiteral(" and ") + l.column + QStringLiteral(" = ")).integer(r.rowKey);
        }
        if (!Write::exec(del, f)) {
            f.add(QStringLiteral("Erreur lors de la suppression"));
            return false;
        }
        // The task goes when nothing of what the board shows it by is left.
        QStringList checks;
        // Presentation 0 looks at resource links alone; 1 looks at client links, then slices; 2
        // looks at slices alone, its empty name being skipped in the loop. The first table with a
        // row left keeps the task: in presentation 1, removing the last client of a task with two
        // slices finds the slices and stops there.
        if (r.presentation == 0)
            checks << QStringLiteral("qx_taches_ressources");
        else
            checks << (r.presentation == 1 ? QStringLiteral("qx_taches_clients") : QString()) << QStringLiteral("qx_taches_dates");
        for (const QString &table : checks) {
            if (table.isEmpty())
                continue;
            Db::SqlStatement st(QStringLiteral("select noid from ") + table + QStringLiteral(" where noid = "));
            st.integer(r.task);
            Db::Recordset rs;
            if (!Write::query(st, rs, f)) {
                f.add(UpdateErrorText(), Msg::Ok | Msg::Information, kErr);
                return false;
            }
            if (rs.recordCount() > 0)
                return true;
        }
        return DeleteTaskIn(r.task, f, false);
    });
}

} // namespace Tasks::BoardWrites

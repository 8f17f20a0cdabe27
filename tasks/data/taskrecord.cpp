/*
 * Loads, saves and deletes a task spread over qx_taches_desc and its child tables. SaveTask passes
 * saveIn to Write::run, which finds or allocates the number, checks references, takes the
 * snapshot, then writes the row, its children, the rule and the reminders in that order. Deletion
 * follows the same pattern through DeleteTaskIn. The steps share one Failure: a step that fails
 * returns false, which ends the body. The caller's record is updated only after the write has
 * succeeded. LoadTask runs outside that mechanism and shows its own message boxes.
 */
#include "tasks/data/taskrecord.h"
#include "tasks/data/taskhistory.h"
#include "tasks/data/taskwrite.h"

#include "core/clock.h"
#include "core/connection/scrambler.h"
#include "core/helpers/clocktime.h"
#include "core/helpers/coderows.h"
#include "core/helpers/general.h"
#include "core/msgbox.h"
#include "core/sharedstate.h"
#include "planning/periodicity/periodicity.h"
#include "shell/entityterms.h"

#include <QSet>
#include <algorithm>

namespace Tasks {

using Write::Failure;

namespace {

const QString kErr = QStringLiteral("Erreur");

// A function and not a constant like kErr, so that TaskTerms is read when the message is needed
// and not during static initialisation.
QString readErrorText() { return QStringLiteral("Erreur lors de la lecture des ") + TaskTerms[1]; }
QString childReadErrorText() { return QStringLiteral("Erreur lors de la lecture ") + EntityTerms::OfSingular(TaskTerms); }
QString reminderErrorText() { return QStringLiteral("Erreur lors de la mise à jour des alertes"); }

using ClockTime::toMinute;

// The highest number of the live and the history tables, plus one (1 when both are empty);
// -1 when the read fails.
qint64 allocateIn(Failure &f)
{
    Db::SqlStatement st;
    // On MySQL a plain select inside a transaction can read an older snapshot; "for update" reads
    // the latest committed rows and locks them. The parentheses tie one locking clause to each
    // half of the union.
    if (SharedDatabase->kind() == Db::BackendKind::MySql)
        st.sql(QStringLiteral("(select max(noid) from qx_taches_desc for update) union all "
                              "(select max(noid) from histo_taches_desc for update)"));
    else
        st.sql(QStringLiteral("select max(noid) from qx_taches_desc union all select max(noid) from histo_taches_desc"));
    Db::Recordset rs;
    if (!Write::query(st, rs, f))
        return -1;
    // Starts at 1 because max() over an empty table gives a row holding null, which must not lower
    // the result. With 41 as the highest live number and 57 in the history the result is 58, so
    // the number of a task known only to the history is not given out again.
    qint64 next = 1;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        next = std::max(next, rs.isNull(0) ? 1 : rs.toInt(0) + 1);
    return next;
}

// Failed is kept apart from No: taking a failed read for a missing row would make saveIn insert
// where it should stop.
enum class Found { Yes, No, Failed };

// leaveRow, when given, tells whether the stored row is a leave entry; refs receives what it
// refers to.
Found rowExists(qint64 n, Failure &f, bool *leaveRow = nullptr, StoredReferences *refs = nullptr)
{
    // The row is read with the clause of Write::forUpdate, so the answer is meant to hold until
    // the caller's write ends. With No, leaveRow and refs are left untouched.
    Db::SqlStatement st(QStringLiteral("select noid, codeconge, noidtache, urgence from qx_taches_desc where noid = "));
    st.integer(n).sql(Write::forUpdate());
    Db::Recordset rs;
    if (!Write::query(st, rs, f))
        return Found::Failed;
    if (rs.recordCount() == 0)
        return Found::No;
    rs.moveFirst();
    if (leaveRow) {
        // Empty and "/" both stand for no leave type, the same test as TaskRecord::isLeave.
        const QString code = rs.text(1).trimmed();
        *leaveRow = !code.isEmpty() && code != QLatin1String("/");
    }
    if (refs) {
        refs->taskType = rs.toInt(2);
        refs->urgency = rs.text(3);
        refs->leaveType = rs.text(1);
        // The codes are taken as stored, still scrambled, because ReferencesStand compares them
        // with encoded user codes.
        Db::SqlStatement who(QStringLiteral("select codeutil from qx_alertes where noid = "));
        who.integer(n);
        Db::Recordset users;
        if (!Write::query(who, users, f))
            return Found::Failed;
        for (users.moveFirst(); !users.eof(); users.moveNext())
            refs->recipientCodes << users.text(0);
    }
    return Found::Yes;
}

// --- The parts of a save ----------------------------------------------------------------------

bool writeRow(const TaskRecord &r, qint64 n, bool insert, const QString &updateError, Failure &f)
{
    const bool leave = r.isLeave();
    const bool master = !leave && r.isMasterRow();
    // A master points to itself while its rule is in force and to 0 otherwise; other rows keep the
    // link they carry. Task 41 with a rule gets noidper 41, and 0 once the rule is cancelled. This
    // 0 also keeps the master out of the later detach in writeRule, which selects on noidper.
    const qint64 periodicLink = master ? (r.rule.YaUnePeriode && r.rule.HasPeriodicity ? n : 0) : r.noidper;
    Db::SqlStatement st;
    if (insert) {
        // The values below are appended in exactly this column order, so a column added here needs
        // its value at the same place in both the leave and the task branch.
        st.sql(QStringLiteral("insert into qx_taches_desc (noid, noidtache, urgence, codeprojet, blocage, nbjours, nbheures, "
                              "codeconge, commentaire, noidper, dtdebper, dtfinper, origine, noalerte, noidutil, effect, "
                              "dteffect, commenteffect, blocadm) values ("));
        st.integer(n).sql(QStringLiteral(", ")).integer(r.noidtache).sql(QStringLiteral(", ")).text(r.urgence);
        st.sql(QStringLiteral(", ")).text(r.codeprojet).sql(QStringLiteral(", ")).integer(r.blocage ? 1 : 0);
        st.sql(QStringLiteral(", 0, 0, ")).text(r.codeconge).sql(QStringLiteral(", ")).text(r.commentaire).sql(QStringLiteral(", "));
        if (leave) {
            // Five NULLs for noidper, dtdebper, dtfinper, origine and noalerte. LoadTask relies on
            // the NULL origine of a leave row to give back an empty optional.
            st.sql(QStringLiteral("NULL, NULL, NULL, NULL, NULL, "));
        } else {
            st.integer(periodicLink).sql(QStringLiteral(", "));
            // A master replaces no occurrence, so its two occurrence dates are written as none
            // even if the record holds some. On an occurrence row they are cut to the minute.
            st.date(master ? QDateTime() : toMinute(r.dtdebper)).sql(QStringLiteral(", "));
            st.date(master ? QDateTime() : toMinute(r.dtfinper)).sql(QStringLiteral(", "));
            // The 0 after origine is noalerte: no reminder rows exist yet, and setReminderSet
            // fills it in once they do.
            st.integer(r.origine.value_or(1)).sql(QStringLiteral(", 0, "));
        }
        st.sql(QStringLiteral("0, ")).integer(r.effect ? 1 : 0).sql(QStringLiteral(", ")).date(r.dteffect);
        st.sql(QStringLiteral(", ")).text(r.commenteffect).sql(QStringLiteral(", ")).integer(r.blocadm ? 1 : 0);
        st.sql(QStringLiteral(")"));
    } else {
        // The board's lock, the administrative block and the reminder set stay as they are;
        // an occurrence row keeps its link to its master.
        st.sql(QStringLiteral("update qx_taches_desc set noidtache = ")).integer(r.noidtache);
        st.sql(QStringLiteral(", urgence = ")).text(r.urgence);
        st.sql(QStringLiteral(", codeprojet = ")).text(r.codeprojet);
        st.sql(QStringLiteral(", nbjours = 0, nbheures = 0, codeconge = ")).text(r.codeconge);
        st.sql(QStringLiteral(", noidutil = 0, commentaire = ")).text(r.commentaire);
        // Only a master has its link, occurrence dates and origine rewritten. Doing this for a
        // moved occurrence would set its origine to 1 and turn it into a separate task.
        if (master) {
            st.sql(QStringLiteral(", noidper = ")).integer(periodicLink);
            st.sql(QStringLiteral(", dtdebper = ")).date(QDateTime());
            st.sql(QStringLiteral(", dtfinper = ")).date(QDateTime());
            st.sql(QStringLiteral(", origine = 1"));
        }
        // A leave entry's done state is the board's: its editor leaves it as stored.
        if (!leave) {
            st.sql(QStringLiteral(", effect = ")).integer(r.effect ? 1 : 0);
            st.sql(QStringLiteral(", dteffect = ")).date(r.dteffect);
            st.sql(QStringLiteral(", commenteffect = ")).text(r.commenteffect);
        }
        st.sql(QStringLiteral(" where noid = ")).integer(n);
    }
    if (Write::exec(st, f))
        return true;
    DbErrors::Log("task write", *SharedDatabase, st);
    f.add(updateError);
    return false;
}

// Deletes the rows of task n in table and inserts one row per value.
template <typename Fill>
bool replaceChildren(const QString &table, qint64 n, int count, Fill fill, const QString &error, Failure &f)
{
    Db::SqlStatement del(QStringLiteral("delete from ") + table + QStringLiteral(" where noid = "));
    del.integer(n);
    bool ok = Write::exec(del, f);
    for (int i = 0; ok && i < count; ++i) {
        Db::SqlStatement ins;
        fill(ins, i);
        ok = Write::exec(ins, f);
    }
    if (!ok)
        f.add(error);
    return ok;
}

// Slices, resources and clients are replaced one table after the other, stopping at the first
// failure. The suffix added to updateError tells the user which part failed.
bool writeChildren(const TaskRecord &r, qint64 n, const QString &updateError, Failure &f)
{
    const bool slices = replaceChildren(QStringLiteral("qx_taches_dates"), n, r.slices.size(), [&](Db::SqlStatement &st, int i) {
        const TaskSlice &s = r.slices.at(i);
        st.sql(QStringLiteral("insert into qx_taches_dates (noid, noiddate, datedeb, datefin, nbjours, nbheures) values ("));
        // noiddate is the position in the list counted from 1, so three slices get 1, 2 and 3.
        // LoadTask sorts on it, which is what preserves the order of the slices.
        st.integer(n).sql(QStringLiteral(", ")).integer(i + 1).sql(QStringLiteral(", ")).date(toMinute(s.start));
        st.sql(QStringLiteral(", ")).date(toMinute(s.end)).sql(QStringLiteral(", ")).number(s.days);
        st.sql(QStringLiteral(", ")).number(s.hours).sql(QStringLiteral(")"));
    }, updateError + QStringLiteral(" (dates)"), f);
    if (!slices)
        return false;
    const bool resources = replaceChildren(QStringLiteral("qx_taches_ressources"), n, r.resources.size(), [&](Db::SqlStatement &st, int i) {
        st.sql(QStringLiteral("insert into qx_taches_ressources (noid, noidressource) values ("));
        st.integer(n).sql(QStringLiteral(", ")).integer(r.resources.at(i)).sql(QStringLiteral(")"));
    }, updateError + QStringLiteral(" (") + ResourceTerms[0] + QLatin1Char(')'), f);
    if (!resources)
        return false;
    return replaceChildren(QStringLiteral("qx_taches_clients"), n, r.clients.size(), [&](Db::SqlStatement &st, int i) {
        st.sql(QStringLiteral("insert into qx_taches_clients (noid, noidsoc) values ("));
        st.integer(n).sql(QStringLiteral(", ")).integer(r.clients.at(i)).sql(QStringLiteral(")"));
    }, updateError + QStringLiteral(" (") + ClientTerms[1] + QLatin1Char(')'), f);
}

// The rule of a master: written while it is in force, deleted with its occurrences detached
// when it was cancelled in the window.
bool writeRule(const TaskRecord &r, qint64 n, const QString &updateError, Failure &f)
{
    // Nothing to do for a leave entry, for an occurrence row, which does not own the rule, or for
    // a task that has no link to a periodicity.
    if (r.isLeave() || !r.isMasterRow() || !r.rule.YaUnePeriode)
        return true;
    if (r.rule.HasPeriodicity)
        return Periodicity::SavePeriodRule(*SharedDatabase, n, r.rule.DetPeriode); // its own message
    // Reached when the link is set but HasPeriodicity is false, the cancelled case. The occurrence
    // rows lose their link and their replaced dates and so live on as independent tasks. writeRow
    // has already set the master's own noidper to 0, so only occurrences still match.
    Db::SqlStatement detach(QStringLiteral("update qx_taches_desc set noidper = 0, dtdebper = "));
    detach.date(QDateTime()).sql(QStringLiteral(", dtfinper = ")).date(QDateTime());
    detach.sql(QStringLiteral(" where noidper = ")).integer(n);
    if (Periodicity::DeletePeriodRule(*SharedDatabase, n) && Write::exec(detach, f))
        return true;
    // DeletePeriodRule is not given f, so a lost race in it has to be read from the database's
    // last error. The "or" keeps a race that was noted earlier.
    f.lostRace = f.lostRace || Write::lostRace(SharedDatabase->lastError());
    f.add(updateError + QStringLiteral(" (Période)"));
    return false;
}

// Sets the column that tells LoadTask whether to look for reminder rows at all: the task's own
// number when it has some, 0 when it has none.
bool setReminderSet(qint64 n, qint64 set, Failure &f)
{
    Db::SqlStatement st(QStringLiteral("update qx_taches_desc set noalerte = "));
    st.integer(set).sql(QStringLiteral(" where noid = ")).integer(n);
    return Write::exec(st, f);
}

// One qx_alertes row per recipient: rows of recipients who stay keep their creation, the
// others are deleted or inserted.
bool writeReminders(const TaskRecord &r, qint64 n, Failure &f)
{
    const TaskReminder &rem = r.reminder;
    auto fail = [&]() {
        f.add(reminderErrorText());
        return false;
    };
    // An active reminder without recipients counts as none, since a reminder exists only as rows
    // per recipient. From here on the list is not empty, which the "not in" list below needs.
    if (!rem.active || rem.recipients.isEmpty()) {
        Db::SqlStatement del(QStringLiteral("delete from qx_alertes where noid = "));
        del.integer(n);
        if (!Write::exec(del, f) || !setReminderSet(n, 0, f))
            return fail();
        return true;
    }
    QStringList codes;
    for (const QString &plain : rem.recipients) {
        // Encoded and normalised first, so that duplicates are detected in the form that is
        // compared with the stored codes and not in the plain form.
        const QString code = General::NormalizeSqlText(Codage::EncodeText(plain));
        if (!codes.contains(code))
            codes << code;
    }
    Db::SqlStatement drop(QStringLiteral("delete from qx_alertes where noid = "));
    drop.integer(n).sql(QStringLiteral(" and codeutil not in ")).inList(codes);
    // Runs after the delete, so it finds only rows that survived it; these decide between update
    // and insert.
    Db::SqlStatement read(QStringLiteral("select codeutil from qx_alertes where noid = "));
    read.integer(n);
    Db::Recordset rs;
    if (!Write::exec(drop, f) || !Write::query(read, rs, f))
        return fail();
    QSet<QString> present;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        present.insert(rs.text(0));
    QStringList kept;
    for (const QString &c : codes)
        if (present.contains(c))
            kept << c;
    // Skipped when nobody stays, since the statement would otherwise carry an empty "in" list.
    if (!kept.isEmpty()) {
        Db::SqlStatement up(QStringLiteral("update qx_alertes set noidtype = "));
        up.integer(n).sql(QStringLiteral(", commentaire = ")).text(rem.comment);
        up.sql(QStringLiteral(", ecart = ")).integer(rem.leadMinutes);
        up.sql(QStringLiteral(" where noid = ")).integer(n).sql(QStringLiteral(" and codeutil in ")).inList(kept);
        if (!Write::exec(up, f)) {
            DbErrors::Log("reminder write", *SharedDatabase, up);
            return fail();
        }
    }
    const QDateTime now = Clock::now();
    // Cut to the minute: 14:37:52 is stored as 14:37. LoadTask sorts on this date first and then
    // on the user code, so recipients added in the same save come back in code order.
    const QDateTime created(now.date(), QTime(now.time().hour(), now.time().minute()));
    const QString creator = Codage::EncodeText(CurrentUserCode);
    for (const QString &c : codes) {
        if (present.contains(c))
            continue;
        Db::SqlStatement ins(QStringLiteral("insert into qx_alertes (noid, ecart, typealerte, noidtype, noidsecond, commentaire, "
                                            "codeutil, datecreat, codeutilcreat) values ("));
        // The task's number goes into both noid and noidtype. Both are needed: load and save
        // select on noid, while DeleteTaskIn finds the rows by typealerte 'TACHE' and noidtype.
        ins.integer(n).sql(QStringLiteral(", ")).integer(rem.leadMinutes).sql(QStringLiteral(", 'TACHE', ")).integer(n);
        ins.sql(QStringLiteral(", 0, ")).text(rem.comment).sql(QStringLiteral(", ")).rawText(c);
        ins.sql(QStringLiteral(", ")).date(created).sql(QStringLiteral(", ")).text(creator).sql(QStringLiteral(")"));
        if (!Write::exec(ins, f)) {
            DbErrors::Log("reminder write", *SharedDatabase, ins);
            return fail();
        }
    }
    // Done last, once the rows are in place, and repeated on an update so that a row that had no
    // reminder before is marked too.
    if (!setReminderSet(n, n, f))
        return fail();
    return true;
}

// What saveIn found out and SaveTask needs afterwards. It is separate from the record so that a
// try that fails leaves the caller's record unchanged.
struct SaveOutcome {
    qint64 number = 0;
    bool inserted = false;
};

// The body of a save. It can be run more than once for one call, so it takes the record as const
// and sets its outputs anew each time.
bool saveIn(const TaskRecord &r, const SaveOptions &options, SaveOutcome &out, Failure &f)
{
    if (options.refused)
        *options.refused = Reference::None; // each try of the write checks anew
    // Must come before any number is read: the stamp is what makes task writers take turns, and an
    // allocation made ahead of it could be repeated by another workstation.
    if (!Write::stamp(f))
        return false;
    qint64 n = r.noid;
    bool exists = false;
    // A record with a positive number whose row is missing is not fresh: it is inserted again
    // under that same number. Only 0 or a negative number, or the leave case below, asks for a new
    // one.
    bool fresh = n <= 0;
    StoredReferences stored;
    if (!fresh) {
        bool storedLeave = false;
        // The stored references are read only when the links are to be checked, which saves the
        // extra query on the reminders.
        const Found found = rowExists(n, f, &storedLeave, options.checkLinks ? &stored : nullptr);
        // -1 carries the failure past the allocation to the common error exit below.
        if (found == Found::Failed)
            n = -1;
        exists = found == Found::Yes;
        // A leave entry deleted elsewhere whose number a task took since is stored anew: it
        // never overwrites that task.
        if (exists && r.isLeave() && !storedLeave) {
            exists = false;
            fresh = true;
        }
    }
    if (fresh) {
        n = allocateIn(f);
        // A row under the number found means another workstation took it meanwhile: a new
        // task never replaces a stored one.
        for (int guard = 0; n > 0; ++guard) {
            const Found found = rowExists(n, f);
            // After more than a thousand taken numbers the search is given up and ends as a read
            // error, so that it cannot loop without end inside the transaction.
            if (found == Found::Failed || guard > 1000) {
                n = -1;
                break;
            }
            if (found == Found::No)
                break;
            const qint64 again = allocateIn(f);
            // At least n + 1, so the search moves forward even if the second read gives the same
            // maximum: with 58 taken and 58 returned again, 59 is tried next.
            n = again < 0 ? -1 : std::max(n + 1, again);
        }
    }
    if (n < 0) {
        f.add(readErrorText());
        return false;
    }
    out.number = n;
    out.inserted = !exists;
    // Placed before the snapshot and the writes, so a refusal comes before any task data is
    // touched. Without a stored row nullptr is passed, and every reference that is set is then
    // checked.
    if (options.checkLinks && !ReferencesStand(r, exists ? &stored : nullptr, options.names, f, options.refused))
        return false;
    auto then = [&] { return !options.thenWrite || options.thenWrite(n, f); };
    // The snapshot kind follows what the save found: a stored row is copied before it changes.
    if (exists && options.snapshotStored && !Write::snapshot(n, lecturesbase::SnapshotChange, f))
        return false;
    // The cost tab only needs the row to exist. Its own line is still written through thenWrite,
    // after the snapshot, but the record's fields are not stored.
    if (exists && options.fromCostTab)
        return then();
    const QString updateError = options.object.isEmpty() ? UpdateErrorText() : QStringLiteral("Erreur lors de la mise à jour ") + options.object;
    // The order matters: writeRule depends on the master's noidper set by writeRow, and the
    // children and reminders belong to the row that writeRow has just made sure of.
    if (!writeRow(r, n, !exists, updateError, f) || !writeChildren(r, n, updateError, f) || !writeRule(r, n, updateError, f))
        return false;
    if (!r.isLeave() && !writeReminders(r, n, f))
        return false;
    // Taken after the parts are written, so that it finds the new task complete, whereas the
    // snapshot of a change comes before them.
    if (!exists && !Write::snapshot(n, lecturesbase::SnapshotCreation, f))
        return false;
    return then();
}

} // namespace

QString UpdateErrorText() { return QStringLiteral("Erreur lors de la mise à jour ") + EntityTerms::OfSingular(TaskTerms); }

// Checks resources, clients, task type, urgency, leave type and recipients in that order and stops
// at the first one gone, so one refusal names one record. A failed read also gives false but
// leaves refused as it was, which lets the caller tell the two apart.
bool ReferencesStand(const TaskRecord &r, const StoredReferences *stored, const ReferenceNames &names, Failure &f, Reference *refused)
{
    // The board reads itself again after every refusal, as after its other ones. The task
    // window reads the refused list again and takes a gone resource, client or recipient out
    // of the task's rows itself (no remedy given): the user is not asked to do it.
    auto gone = [&](Reference kind, const QString &what, const QString &name, const QString &remedy) {
        if (refused)
            *refused = kind;
        const QString head = what + QStringLiteral(" « ") + name + QStringLiteral(" » n'existe plus : ");
        if (names.chosenIn == ChosenIn::Board)
            f.add(head + QStringLiteral("le planning est relu."), Msg::Ok | Msg::Information, QStringLiteral("Désolé"));
        else if (remedy.isEmpty())
            f.add(head + QStringLiteral("la liste est relue."), Msg::Ok | Msg::Exclamation, QStringLiteral("Attention"));
        else
            f.add(head + remedy + QStringLiteral(" pour enregistrer."), Msg::Ok | Msg::Exclamation, QStringLiteral("Attention"));
        return false;
    };
    auto chooseAnother = [](bool feminine) { return feminine ? QStringLiteral("choisissez-en une autre") : QStringLiteral("choisissez-en un autre"); };
    auto readFailed = [&] {
        f.add(readErrorText());
        return false;
    };
    // The numbers of ids that head (a select of one column, ending in " in ") finds, locked.
    auto found = [&](const QString &head, const QVector<qint64> &ids, QSet<qint64> *out) {
        Db::SqlStatement st(head);
        st.inList(ids).sql(Write::forUpdate());
        Db::Recordset rs;
        if (!Write::query(st, rs, f))
            return false;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            out->insert(rs.toInt(0));
        return true;
    };
    auto links = [&](Reference kind, const QString &head, const QVector<qint64> &ids, const QHash<qint64, QString> &labels,
                     const EntityTermArray &terms) {
        QSet<qint64> there;
        // No ids means nothing to check, and it avoids a select with an empty list.
        if (ids.isEmpty())
            return true;
        if (!found(head, ids, &there))
            return readFailed();
        const bool feminine = EntityTerms::IsFeminine(terms);
        for (qint64 id : ids)
            if (!there.contains(id))
                return gone(kind, EntityTerms::ArticleCapital(terms) + terms[0], labels.value(id, QString::number(id)),
                            names.chosenIn == ChosenIn::LeaveWindow ? chooseAnother(feminine) : QString());
        return true;
    };
    // The row of a code table that code names, read under lock; false after a failed read.
    auto codeStands = [&](const QString &table, const QString &code, bool *stands) {
        int rank = -1;
        if (!CodeRows::FindRank(*SharedDatabase, table, code, -1, &rank, true)) {
            f.lostRace = f.lostRace || Write::lostRace(SharedDatabase->lastError());
            return readFailed();
        }
        *stands = rank >= 0;
        return true;
    };
    if (!links(Reference::Resource, QStringLiteral("select noid from qx_ressources where noid in "), r.resources, names.resources, ResourceTerms)
        || !links(Reference::Client, QStringLiteral("select noidsoc from qx_societes where noidsoc in "), r.clients, names.clients, ClientTerms))
        return false;
    // Only a changed type is checked. A task stored with type 7 can be saved again with 7 even if
    // that type has since been deleted, while a change to type 9 requires 9 to exist.
    if (r.noidtache > 0 && (!stored || stored->taskType != r.noidtache)) {
        QSet<qint64> there;
        if (!found(QStringLiteral("select noidtache from qx_taches where noidtache in "), {r.noidtache}, &there))
            return readFailed();
        if (there.isEmpty())
            return gone(Reference::TaskType, QStringLiteral("Le ") + EntityTerms::TypeOf(TaskTerms),
                        names.taskType.isEmpty() ? QStringLiteral("n° ") + QString::number(r.noidtache) : names.taskType,
                        chooseAnother(false));
    }
    const QString urgency = r.urgence.trimmed();
    // "<Defaut>" is saved whatever the catalogue holds by then: another workstation may have
    // made the first urgency while this window showed it.
    if (!urgency.isEmpty() && urgency != QLatin1String("/") && urgency != DefaultUrgencyCode
        && (!stored || stored->urgency.trimmed() != urgency)) {
        bool stands = false;
        if (!codeStands(QStringLiteral("qx_urgences"), urgency, &stands))
            return false;
        if (!stands)
            return gone(Reference::Urgency, QStringLiteral("L'urgence"), names.urgency.isEmpty() ? urgency : names.urgency, chooseAnother(true));
    }
    const QString leaveType = r.codeconge.trimmed();
    if (r.isLeave() && (!stored || stored->leaveType.trimmed() != leaveType)) {
        bool stands = false;
        if (!codeStands(QStringLiteral("qx_conges"), leaveType, &stands))
            return false;
        if (!stands)
            return gone(Reference::LeaveType, QStringLiteral("Le type de congé"), names.leaveType.isEmpty() ? leaveType : names.leaveType, chooseAnother(false));
    }
    for (const QString &user : names.chosenRecipients) {
        const QString code = Codage::EncodeText(user);
        // Skipped when the reminder is off, since no recipient is then stored, and when the user
        // already was a recipient. The comparison uses the encoded form, as the stored codes are
        // scrambled.
        if (!r.reminder.active || (stored && stored->recipientCodes.contains(code)))
            continue;
        Db::SqlStatement st(QStringLiteral("select codeutil from qx_utilisateurs where codeutil = "));
        st.rawText(code).sql(Write::forUpdate());
        Db::Recordset rs;
        if (!Write::query(st, rs, f))
            return readFailed();
        if (rs.recordCount() == 0)
            return gone(Reference::Recipient, QStringLiteral("L'utilisateur"), user, QString());
    }
    return true;
}

qint64 ParseTaskNumber(const QString &text)
{
    const QString t = text.trimmed();
    // Eighteen digits always fit in a qint64, whose largest value has nineteen, so the conversion
    // below cannot overflow.
    if (t.isEmpty() || t.size() > 18)
        return 0;
    for (QChar c : t)
        if (!c.isDigit() || c.unicode() > '9')
            return 0;
    return t.toLongLong();
}

qint64 AllocateTaskNumber()
{
    if (!SharedDatabase)
        return -1;
    Failure f;
    const qint64 n = allocateIn(f);
    // The Failure is local and dropped, so no message appears; the error is cleared so that it
    // does not linger on the shared connection.
    if (n < 0)
        SharedDatabase->clearError();
    return n;
}

bool SaveTask(TaskRecord &record, const SaveOptions &options)
{
    SaveOutcome out;
    // A failure returns here with the record as the caller passed it, number included, so the same
    // record can be saved again.
    if (!Write::run([&](Failure &f) { return saveIn(record, options, out, f); }))
        return false;
    record.noid = out.number;
    // Brings the record in line with what writeRow and writeReminders stored. It is left out when
    // the cost tab met an existing row, because nothing of the record was written then.
    if (out.inserted || !options.fromCostTab) {
        if (!record.isLeave() && record.isMasterRow())
            record.noidper = record.rule.YaUnePeriode && record.rule.HasPeriodicity ? out.number : 0;
        if (!record.isLeave())
            record.noalerte = record.reminder.active && !record.reminder.recipients.isEmpty() ? out.number : 0;
    }
    return true;
}

// The record is reset first, so after NotFound or Failed it holds the number asked for and at most
// part of the data. A failure on the rule or the reminders does not fail the load; it is told
// through report.
LoadResult LoadTask(qint64 id, TaskRecord &record, LoadReport *report)
{
    LoadReport rep;
    // Every exit goes through here, so that the report is filled whatever the result.
    auto done = [&](LoadResult r) {
        if (report)
            *report = rep;
        return r;
    };
    record = TaskRecord();
    record.noid = id;
    if (!SharedDatabase) {
        Msg::MsgBox(readErrorText(), Msg::Ok | Msg::Critical, kErr);
        return done(LoadResult::Failed);
    }
    Db::Database &db = *SharedDatabase;
    auto failed = [&](const QString &text) {
        db.clearError();
        Msg::MsgBox(text, Msg::Ok | Msg::Critical, kErr);
        return done(LoadResult::Failed);
    };
    auto byId = [id](const QString &head) {
        Db::SqlStatement st(head);
        st.integer(id);
        return st;
    };
    Db::Recordset rs;
    if (!db.query(byId(QStringLiteral("select noidtache, urgence, codeprojet, commentaire, noidper, origine, noalerte, effect, "
                                      "dteffect, commenteffect, blocadm, blocage, codeconge, dtdebper, dtfinper "
                                      "from qx_taches_desc where noid = ")), rs))
        return failed(readErrorText());
    if (rs.recordCount() == 0)
        return done(LoadResult::NotFound);
    rs.moveFirst();
    // "/" in the table stands for an empty text, and the record uses an empty string for it.
    auto stored = [&](int c) {
        const QString t = rs.text(c);
        return t == QLatin1String("/") ? QString() : t;
    };
    record.noidtache = rs.toInt(0);
    record.urgence = rs.text(1);
    record.codeprojet = rs.text(2);
    record.commentaire = stored(3);
    record.noidper = rs.toInt(4);
    // Must be read before origine: the default chosen there calls isLeave, which looks at this
    // field.
    record.codeconge = rs.text(12).isEmpty() ? QStringLiteral("/") : rs.text(12);
    // A NULL origine is normal on a leave entry and stays empty. On any other row it counts as 1,
    // an ordinary task or master.
    if (rs.isNull(5))
        record.origine = record.isLeave() ? std::nullopt : std::optional<int>(1);
    else
        record.origine = int(rs.toInt(5));
    record.noalerte = rs.toInt(6);
    record.effect = !rs.isNull(7) && rs.toInt(7) == 1;
    const QDate done_ = rs.isNull(8) ? QDate() : rs.toDate(8);
    // 1 January 1900 is read as no date, here and for the two occurrence dates below.
    record.dteffect = done_ == QDate(1900, 1, 1) ? QDate() : done_;
    record.commenteffect = stored(9);
    record.blocadm = rs.toInt(10) != 0 ? 1 : 0;
    record.blocage = rs.toInt(11) != 0 ? 1 : 0;
    auto occurrenceTime = [&](int c) {
        const QDateTime t = rs.isNull(c) ? QDateTime() : rs.toDateTime(c);
        return t.isValid() && t.date() == QDate(1900, 1, 1) ? QDateTime() : t;
    };
    record.dtdebper = occurrenceTime(13);
    record.dtfinper = occurrenceTime(14);
    // Set on occurrence rows as well, since they carry their master's number. That is why the rule
    // is read further down only when isMasterRow also holds.
    record.rule.YaUnePeriode = record.noidper != 0;

    // Ordered reads, so that a load followed by a save changes nothing on either back-end.
    if (!db.query(byId(QStringLiteral("select noidressource from qx_taches_ressources where noid = ")).sql(QStringLiteral(" order by noidressource")), rs))
        return failed(childReadErrorText());
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        record.resources << rs.toInt(0);
    if (!db.query(byId(QStringLiteral("select noidsoc from qx_taches_clients where noid = ")).sql(QStringLiteral(" order by noidsoc")), rs))
        return failed(childReadErrorText());
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        record.clients << rs.toInt(0);
    if (!db.query(byId(QStringLiteral("select datedeb, datefin, nbjours, nbheures from qx_taches_dates where noid = ")).sql(QStringLiteral(" order by noiddate")), rs))
        return failed(childReadErrorText());
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        record.slices << TaskSlice{rs.toDateTime(0), rs.toDateTime(1), rs.toDouble(2), rs.toDouble(3)};

    if (record.rule.YaUnePeriode && !record.isLeave() && record.isMasterRow())
        rep.ruleRead = Periodicity::LoadTaskRule(db, QString::number(id), record.rule);

    if (record.noalerte != 0) {
        record.noalerte = id; // reminder rows are keyed by the task's number
        if (!db.query(byId(QStringLiteral("select ecart, commentaire, codeutil from qx_alertes where noid = ")).sql(QStringLiteral(" order by datecreat, codeutil")), rs)) {
            // The load goes on with the reminder inactive. Saving such a record as it stands would
            // make writeReminders delete the stored rows, so a caller has to look at reminderRead
            // first.
            db.clearError();
            Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des alertes"), Msg::Ok | Msg::Critical, kErr);
            rep.reminderRead = false;
        } else if (rs.recordCount() == 0) {
            // The row announces a reminder but no recipient is stored: the record then shows none.
            record.noalerte = 0;
        } else {
            rs.moveFirst();
            record.reminder.active = true;
            // Lead time and comment are taken from the first row only, as writeReminders gives the
            // same values to all recipients of a task.
            record.reminder.leadMinutes = int(rs.toInt(0));
            record.reminder.comment = stored(1);
            for (; !rs.eof(); rs.moveNext()) {
                // The two lists are filled together, so the same index means the same recipient in
                // both.
                record.reminder.storedCodes << rs.text(2);
                record.reminder.recipients << Codage::DecodeText(rs.text(2));
            }
        }
    }
    return done(LoadResult::Loaded);
}

bool DeleteTask(qint64 id)
{
    return Write::run([&](Failure &f) { return DeleteTaskIn(id, f); });
}

// Decides from the stored row, read under lock, and not from what a window holds. It opens no
// transaction itself, so the caller must run it inside one and undo everything on false.
bool DeleteTaskIn(qint64 id, Write::Failure &f, bool takeSnapshot)
{
    {
        if (!Write::stamp(f))
            return false;
        auto fail = [&]() {
            f.add(UpdateErrorText());
            return false;
        };
        Db::SqlStatement probe(QStringLiteral("select origine, noidper from qx_taches_desc where noid = "));
        probe.integer(id).sql(Write::forUpdate());
        Db::Recordset rs;
        if (!Write::query(probe, rs, f))
            return fail();
        if (rs.recordCount() == 0)
            return true; // already gone (another workstation deleted it)
        rs.moveFirst();
        // Only a row of a series that is not its master stands for a moved occurrence: a task
        // taken out of its series (origine 0, no series) goes whole.
        const qint64 series = rs.toInt(1);
        // With id 58 and origine 0, a link to 41 is a moved occurrence and leaves a marker; a link
        // of 0 is a task out of its series and is deleted; a link to 58 makes it the master.
        const bool movedOccurrence = !rs.isNull(0) && rs.toInt(0) == 0 && series != 0 && series != id;
        const bool master = series == id;

        QVector<qint64> ids{id};
        if (master) {
            // The occurrence rows of a master go with it, whatever the window showed.
            Db::SqlStatement occ(QStringLiteral("select noid from qx_taches_desc where noidper = "));
            // The master's own noidper equals its number, so without the second condition it would
            // be listed twice and get two snapshots.
            occ.integer(id).sql(QStringLiteral(" and noid <> ")).integer(id);
            Db::Recordset o;
            if (!Write::query(occ, o, f))
                return fail();
            for (o.moveFirst(); !o.eof(); o.moveNext())
                ids << o.toInt(0);
        }
        // Every task that goes has its snapshot, the master's last so that it is undone first.
        for (int i = 1; i < ids.size(); ++i)
            if (!Write::snapshot(ids[i], lecturesbase::SnapshotDeletion, f))
                return false;
        if (takeSnapshot
            && !Write::snapshot(id, movedOccurrence ? lecturesbase::SnapshotChange : lecturesbase::SnapshotDeletion, f))
            return false;

        auto del = [&](const QString &head, const QString &column) {
            Db::SqlStatement st(QStringLiteral("delete from ") + head + QStringLiteral(" where ") + column + QStringLiteral(" in "));
            st.inList(ids);
            return Write::exec(st, f);
        };
        // In qx_taches_couts the column noidtache is compared with task numbers, whereas in
        // qx_taches_desc the column of that name holds the task type.
        if (!del(QStringLiteral("qx_taches_clients"), QStringLiteral("noid")) || !del(QStringLiteral("qx_taches_ressources"), QStringLiteral("noid"))
            || !del(QStringLiteral("qx_taches_dates"), QStringLiteral("noid")) || !del(QStringLiteral("qx_taches_couts"), QStringLiteral("noidtache")))
            return fail();
        if (movedOccurrence) {
            // The row stays as the marker that keeps the occurrence away.
            Db::SqlStatement mark(QStringLiteral("update qx_taches_desc set origine = -1, commentaire = 'DELETED', noalerte = 0 where noid = "));
            mark.integer(id);
            if (!Write::exec(mark, f))
                return fail();
        } else if (!del(QStringLiteral("qx_taches_desc"), QStringLiteral("noid"))) {
            return fail();
        }
        // Selects on noidtype, which writeReminders sets to the task's number; the type condition
        // spares reminders of other kinds that carry the same number.
        Db::SqlStatement reminders(QStringLiteral("delete from qx_alertes where typealerte = 'TACHE' and noidtype in "));
        reminders.inList(ids);
        if (!Write::exec(reminders, f))
            return fail();
        // A moved occurrence does not own the rule, so the series keeps it. For the other rows the
        // call is made without first testing whether a rule exists.
        if (!movedOccurrence && !Periodicity::DeletePeriodRule(*SharedDatabase, id)) {
            f.lostRace = f.lostRace || Write::lostRace(SharedDatabase->lastError());
            f.add(QStringLiteral("Erreur lors de la suppression"));
            return false;
        }
        return true;
    }
}

} // namespace Tasks

#include "tasks/data/taskhistory.h"
#include "tasks/data/taskwrite.h"

#include "core/connection/registry.h"
#include "core/helpers/general.h"
#include "core/helpers/locks.h"
#include "core/msgbox.h"
#include "core/schema/schema.h"
#include "core/sharedstate.h"
#include "shell/entityterms.h"

#include <QCryptographicHash>
#include <QHash>
#include <QStringList>
#include <QVector>

#include <iterator>

using Tasks::Write::Failure;
using Tasks::Write::noteSnapshot;

namespace {

// A live table and its history twin, with the columns a snapshot copies and the column that
// names the task.
struct Twin {
    const char *live;
    const char *history;
    const char *columns;
    const char *key;
};

const Twin kDesc = {"qx_taches_desc", "histo_taches_desc",
                    "noid, noidtache, urgence, codeprojet, blocage, nbjours, nbheures, codeconge, commentaire, "
                    "noidper, dtdebper, dtfinper, origine, noalerte, noidutil, effect, dteffect, commenteffect, blocadm",
                    "noid"};
const Twin kDates = {"qx_taches_dates", "histo_taches_dates", "noid, noiddate, datedeb, datefin, nbjours, nbheures", "noid"};
const Twin kResources = {"qx_taches_ressources", "histo_taches_ressources", "noid, noidressource", "noid"};
const Twin kClients = {"qx_taches_clients", "histo_taches_clients", "noid, noidsoc", "noid"};
const Twin kCosts = {"qx_taches_couts", "histo_taches_couts",
                     "noidtache, rgcout, noidcout, datecout, libelle, noidressource, nofact, nbunitcout, mtunitcout, mttotcout",
                     "noidtache"};
const Twin kReminders = {"qx_alertes", "histo_alertes",
                         "noid, ecart, typealerte, noidtype, noidsecond, commentaire, codeutil, datecreat, codeutilcreat",
                         "noid"};
const Twin kRule = {"qx_periode", "histo_periode",
                    "noid, hordeb, horfin, jourfin, periodicite, typequot, jourquot, jourhebdo, jour, typemois, "
                    "jourmois, jourfinmois, mois, jourmoisan, moisan, datedeb, datefin",
                    "noid"};

// The order of the copies, and of the drops.
const Twin *const kCopyOrder[] = {&kDesc, &kDates, &kResources, &kClients, &kCosts, &kReminders, &kRule};
const Twin *const kDropOrder[] = {&kDesc, &kResources, &kClients, &kDates, &kCosts, &kReminders, &kRule};
// The order of the restore.
const Twin *const kRestoreOrder[] = {&kDesc, &kDates, &kResources, &kClients, &kCosts, &kRule, &kReminders};

QString str(const char *s) { return QString::fromLatin1(s); }

// The columns a copy between the twins takes: with the rank of each row where both hold it, so
// that a snapshot of the rows an older database held under one number keeps them apart.
QString columnsOf(const Twin *t)
{
    const QString rank = QLatin1String(Schema::DuplicateRankColumn);
    return Schema::HasRankColumn(str(t->live)) && Schema::HasRankColumn(str(t->history)) ? str(t->columns) + QStringLiteral(", ") + rank
                                                                                           : str(t->columns);
}

Db::SqlStatement mine(const QString &head)
{
    Db::SqlStatement st(head);
    st.sql(QStringLiteral(" where nomordi = ")).rawText(Tasks::Write::computer());
    return st;
}

QString historyReadError() { return QStringLiteral("Erreur lors de la lecture de l'historique"); }
QString historyUpdateError() { return QStringLiteral("Erreur lors de la mise à jour des historiques"); }

// The highest snapshot number of this computer (0 when none), -1 when the read fails (after
// its message).
qint64 lastNumber(Failure &f)
{
    Db::Recordset rs;
    if (!Tasks::Write::query(mine(QStringLiteral("select max(nohisto) from histo_taches_desc")), rs, f)) {
        f.add(historyReadError());
        return -1;
    }
    rs.moveFirst();
    return rs.recordCount() == 0 || rs.isNull(0) ? 0 : rs.toInt(0);
}

// The condition that selects the live rows of task id in table t, as a snapshot copies them.
void ownRows(Db::SqlStatement &st, const Twin *t, qint64 id)
{
    if (t == &kReminders) {
        // The reminder set named by the task row.
        st.sql(QStringLiteral("noid in (select noalerte from qx_taches_desc where noid = ")).integer(id);
        st.sql(QStringLiteral(" and noalerte <> 0)"));
    } else {
        st.sql(str(t->key) + QStringLiteral(" = ")).integer(id);
    }
}

// The rows of a task, each table's (in kCopyOrder) sorted, in one text of fixed size: the
// same rows read in another engine's order give the same text.
QString printOf(const QVector<QStringList> &tables)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (int i = 0; i < int(std::size(kCopyOrder)); ++i) {
        hash.addData(QByteArray(kCopyOrder[i]->live) + '\x1d');
        hash.addData(tables.value(i).join(QChar(0x1e)).toUtf8() + '\x1d');
    }
    return QString::fromLatin1(hash.result().toHex());
}

int columnCount(const Twin *t) { return int(str(t->columns).count(QLatin1Char(','))) + 1; }

// What the live rows of task id hold (every row a snapshot copies), read under lock in one
// statement, each table's columns in places of their own (the others null, so that no engine
// turns one type into another), its first column the table's place in kCopyOrder; null after
// a failed read. *taskRow: whether the task's own row stands.
QString fingerprint(qint64 id, Failure &f, bool *taskRow = nullptr)
{
    const bool server = SharedDatabase->kind() == Db::BackendKind::MySql;
    int width = 0;
    for (const Twin *t : kCopyOrder)
        width += columnCount(t);
    Db::SqlStatement st;
    int before = 0;
    for (int i = 0; i < int(std::size(kCopyOrder)); ++i) {
        const Twin *t = kCopyOrder[i];
        const int n = columnCount(t);
        QString head = (i ? QStringLiteral(" union all ") : QString()) + (server ? QStringLiteral("(") : QString())
                       + QStringLiteral("select ") + QString::number(i);
        head += QStringLiteral(", null").repeated(before) + QStringLiteral(", ") + str(t->columns)
                + QStringLiteral(", null").repeated(width - before - n);
        st.sql(head + QStringLiteral(" from ") + str(t->live) + QStringLiteral(" where "));
        ownRows(st, t, id);
        if (server)
            st.sql(QStringLiteral(" for update)"));
        before += n;
    }
    Db::Recordset rs;
    if (!Tasks::Write::query(st, rs, f))
        return QString();
    QVector<QStringList> tables(int(std::size(kCopyOrder)));
    QVector<int> first;
    for (int i = 0, at = 1; i < int(std::size(kCopyOrder)); at += columnCount(kCopyOrder[i]), ++i)
        first << at;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        const int i = int(rs.toInt(0));
        if (i < 0 || i >= tables.size())
            continue;
        QStringList cells;
        for (int c = first[i]; c < first[i] + columnCount(kCopyOrder[i]); ++c)
            cells << (rs.isNull(c) ? QStringLiteral("\x01") : rs.text(c));
        tables[i] << cells.join(QChar(0x1f));
    }
    for (QStringList &rows : tables)
        rows.sort();
    if (taskRow)
        *taskRow = !tables.first().isEmpty();
    return printOf(tables);
}

// Removes snapshots of this computer: all (n < 0), number n (then the later ones move one
// down), or, with upTo, numbers 1..n (the later ones move n down).
bool dropIn(int n, bool upTo, Failure &f)
{
    for (const Twin *t : kDropOrder) {
        Db::SqlStatement st = mine(QStringLiteral("delete from ") + str(t->history));
        if (n >= 0)
            st.sql(upTo ? QStringLiteral(" and nohisto <= ") : QStringLiteral(" and nohisto = ")).integer(n);
        if (!Tasks::Write::exec(st, f))
            return false;
    }
    if (n < 0)
        return true;
    for (const Twin *t : kDropOrder) {
        Db::SqlStatement st(QStringLiteral("update ") + str(t->history) + QStringLiteral(" set nohisto = nohisto - "));
        st.integer(upTo ? n : 1);
        st.sql(QStringLiteral(" where nomordi = ")).rawText(Tasks::Write::computer());
        st.sql(QStringLiteral(" and nohisto > ")).integer(n);
        if (!Tasks::Write::exec(st, f))
            return false;
    }
    return true;
}

} // namespace

namespace Tasks::Write {

bool stamp(Failure &f)
{
    Q_UNUSED(f);
    // Its failure has shown its own message; the write then stops.
    return lecturesbase::WriteChangeStamp();
}

namespace {

// The copies of a snapshot, without what the write leaves beside it; *number: the number it
// took (0 when the history is switched off).
bool copySnapshot(qint64 id, int kind, Failure &f, qint64 *number = nullptr)
{
    const int depth = lecturesbase::TaskHistoryDepth();
    if (depth == 0)
        return true;
    qint64 next = lastNumber(f);
    if (next < 0)
        return false;
    ++next;
    if (next > depth) {
        // The oldest snapshots beyond the depth go in one set-based step, however far the
        // depth was lowered.
        if (!dropIn(int(next - depth), true, f)) {
            f.add(historyUpdateError());
            return false;
        }
        next = depth;
    }
    for (const Twin *t : kCopyOrder) {
        Db::SqlStatement st(QStringLiteral("insert into ") + str(t->history) + QStringLiteral(" (nomordi, nohisto, "));
        if (t == &kDesc)
            st.sql(QStringLiteral("typehisto, "));
        st.sql(columnsOf(t) + QStringLiteral(") select "));
        st.rawText(computer()).sql(QStringLiteral(", ")).integer(next).sql(QStringLiteral(", "));
        if (t == &kDesc)
            st.integer(kind).sql(QStringLiteral(", "));
        st.sql(columnsOf(t) + QStringLiteral(" from ") + str(t->live) + QStringLiteral(" where "));
        ownRows(st, t, id);
        if (!exec(st, f)) {
            f.addFailed(*SharedDatabase, st, historyUpdateError());
            return false;
        }
    }
    if (number)
        *number = next;
    return true;
}

} // namespace

bool snapshot(qint64 id, int kind, Failure &f)
{
    qint64 number = 0;
    if (!copySnapshot(id, kind, f, &number))
        return false;
    if (number > 0)
        noteSnapshot(id, number);
    return true;
}

bool sealSnapshots(const QVector<qint64> &tasks, qint64 newest, Failure &f)
{
    // The write's snapshots are this computer's newest, in the order taken; the first of them
    // may have been dropped to make room for the later ones.
    QHash<qint64, QString> prints;
    qint64 n = newest;
    for (int i = int(tasks.size()) - 1; i >= 0 && n >= 1; --i, --n) {
        const qint64 id = tasks.at(i);
        if (!prints.contains(id)) {
            const QString print = fingerprint(id, f);
            if (print.isNull()) {
                f.add(historyUpdateError());
                return false;
            }
            prints.insert(id, print);
        }
        Db::SqlStatement st(QStringLiteral("update histo_taches_desc set empreinte = "));
        st.rawText(prints.value(id)).sql(QStringLiteral(" where nomordi = ")).rawText(computer());
        st.sql(QStringLiteral(" and nohisto = ")).integer(n).sql(QStringLiteral(" and noid = ")).integer(id);
        if (!exec(st, f)) {
            f.addFailed(*SharedDatabase, st, historyUpdateError());
            return false;
        }
    }
    return true;
}

} // namespace Tasks::Write

namespace lecturesbase {

int TaskHistoryDepth()
{
    const QString digits = General::KeepDigits(Module1::ReadRegistryValue(QStringLiteral("Planning"), QStringLiteral("NbHisto"), QStringLiteral("10")));
    bool ok = false;
    const qint64 n = digits.left(12).toLongLong(&ok);
    if (!ok || digits.size() > 12 || n > 32767)
        return 0;
    return int(n);
}

bool SaveTaskSnapshot(qint64 id, SnapshotKind kind)
{
    // The change it comes before is another write's: what that leaves is not known here, and
    // the undo of this snapshot compares nothing.
    return Tasks::Write::run([&](Failure &f) {
        return Tasks::Write::stamp(f) && Tasks::Write::copySnapshot(id, int(kind), f);
    });
}

bool DropTaskSnapshot(int n)
{
    return Tasks::Write::run([&](Failure &f) { return dropIn(n, false, f); }, Tasks::Write::Told::Never);
}

int TaskSnapshotCount()
{
    if (!SharedDatabase)
        return -1;
    Db::Recordset rs;
    if (!SharedDatabase->query(mine(QStringLiteral("select count(*) from histo_taches_desc")), rs)) {
        SharedDatabase->clearError();
        return -1;
    }
    rs.moveFirst();
    return int(rs.toInt(0));
}

bool UndoLastTaskChange()
{
    bool refused = false;
    // The task changed or went since the undone change: that change is no longer undone.
    enum class Since { Same, Changed, Deleted } since = Since::Same;
    const bool ok = Tasks::Write::run([&](Failure &f) {
        const auto dropped = [&](bool done) {
            if (!done)
                f.add(historyUpdateError());
            return done;
        };
        refused = false;
        since = Since::Same;
        if (!Tasks::Write::stamp(f))
            return false;
        const qint64 last = lastNumber(f);
        if (last < 0)
            return false;
        if (last == 0)
            return true; // nothing to undo
        Db::Recordset rs;
        Db::SqlStatement head = mine(QStringLiteral("select typehisto, noid, empreinte from histo_taches_desc"));
        head.sql(QStringLiteral(" and nohisto = ")).integer(last);
        if (!Tasks::Write::query(head, rs, f) || rs.recordCount() == 0) {
            f.add(historyReadError());
            return false;
        }
        rs.moveFirst();
        const int kind = int(rs.toInt(0));
        const qint64 id = rs.toInt(1);
        // What the undone change left (none in the snapshots of older builds), against what
        // is stored now.
        const QString left = rs.isNull(2) ? QString() : rs.text(2).trimmed();
        bool asLeft = false;
        if (!left.isEmpty()) {
            bool stands = false;
            const QString now = fingerprint(id, f, &stands);
            if (now.isNull()) {
                f.add(historyReadError());
                return false;
            }
            asLeft = now == left;
            // A deletion's snapshot of a whole task whose number is in use again keeps the
            // refusal below.
            if (!asLeft && (kind != SnapshotDeletion || !stands || left != printOf({}))) {
                since = stands ? Since::Changed : Since::Deleted;
                return dropped(dropIn(int(last), false, f));
            }
        }

        if (kind == SnapshotDeletion && !asLeft) {
            Db::SqlStatement probe(QStringLiteral("select noid from qx_taches_desc where noid = "));
            probe.integer(id);
            Db::Recordset found;
            if (!Tasks::Write::query(probe, found, f)) {
                f.add(historyReadError());
                return false;
            }
            if (found.recordCount() > 0) {
                // The number is in use again: this history cannot be replayed any more.
                refused = true;
                return dropped(dropIn(-1, false, f));
            }
        }
        for (const Twin *t : kRestoreOrder) {
            Db::SqlStatement del(QStringLiteral("delete from ") + str(t->live) + QStringLiteral(" where ") + str(t->key) + QStringLiteral(" = "));
            del.integer(id);
            if (!Tasks::Write::exec(del, f)) {
                f.addFailed(*SharedDatabase, del, historyUpdateError());
                return false;
            }
            if (kind == SnapshotCreation)
                continue;
            Db::SqlStatement ins(QStringLiteral("insert into ") + str(t->live) + QStringLiteral(" (") + columnsOf(t));
            ins.sql(QStringLiteral(") select ") + columnsOf(t) + QStringLiteral(" from ") + str(t->history));
            ins.sql(QStringLiteral(" where nomordi = ")).rawText(Tasks::Write::computer());
            ins.sql(QStringLiteral(" and nohisto = ")).integer(last);
            // A snapshot taken while an older database held the number twice holds both rows,
            // ranked: the first is the task that kept the number, the others have numbers of
            // their own since, and never come back over it.
            if (Schema::HasRankColumn(str(t->history)))
                ins.sql(QStringLiteral(" and ") + QLatin1String(Schema::DuplicateRankColumn) + QStringLiteral(" = 0"));
            if (!Tasks::Write::exec(ins, f)) {
                f.addFailed(*SharedDatabase, ins, historyUpdateError());
                return false;
            }
        }
        // The restored snapshot leaves the history with the restore, or neither happens.
        return dropped(dropIn(int(last), false, f));
    });
    if (ok && refused) {
        Msg::MsgBox(QStringLiteral("Impossible de réinitialiser l'historique"), Msg::Ok | Msg::Information, QStringLiteral("Désolé"));
        return false;
    }
    if (ok && since != Since::Same) {
        Msg::MsgBox(EntityTerms::ArticleCapital(TaskTerms) + TaskTerms[0]
                        + (since == Since::Deleted ? QStringLiteral(" a été supprimé") : QStringLiteral(" a été modifié"))
                        + EntityTerms::Agreement(TaskTerms) + QStringLiteral(" depuis ce changement : il ne peut plus être annulé."),
                    Msg::Ok | Msg::Information, QStringLiteral("Désolé"));
        return false;
    }
    return ok;
}

} // namespace lecturesbase

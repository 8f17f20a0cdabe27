/*
 * Runs the saving, loading, numbering and deletion of tasks against a real database and judges the
 * outcome from the stored rows. A test builds a TaskRecord, passes it to SaveTask, which writes
 * the number and links it chose back into the record, and then compares raw SQL results, dump() or
 * history() with literal values. The database is reached through the global SharedDatabase, so the
 * backend has to be opened before anything else in a test. The current user and the clock are
 * shared too, and some tests change them between two saves. A MsgRecorder collects the messages
 * raised on the way, which lets a test require silence or one exact text.
 */
#include "tests/support/testsupport.h"
#include "tests/tasks/taskfixture.h"

#include "core/connection/scrambler.h"
#include "planning/periodicity/periodicity.h"
#include "tasks/data/taskhistory.h"
#include "tasks/data/taskrecord.h"

using namespace Tasks;
using TaskFixture::at;
using TaskFixture::count;
using TaskFixture::dump;
using TaskFixture::history;

namespace {

// The leading bar makes item 0 an empty string, so the values start at index 1: "08:00" is item 1,
// "12:00" item 2 and "1001000" item 8. periodicMaster reads that last one back through
// Periodicity::ItemJour, so adding or removing a bar here shifts the rule.
const QStringList kWeeklyRule =
    QStringLiteral("|08:00|12:00|0|1|0|1|1|1001000|0|1|0|111111111111|1|0|02/03/2026|30/06/2026").split(QLatin1Char('|'));

// A task with every part: three slices, two resources, two clients, a reminder for two users,
// and texts in several scripts.
TaskRecord fullTask()
{
    // The lists are out of order on purpose. The slices run 18, 16, 17 March and the resources and
    // clients are descending, so a load that sorts can be told from one that keeps the order
    // given. The apostrophe and the backslash in commentaire would expose a text pasted into SQL
    // with wrong quoting.
    TaskRecord r;
    r.noidtache = 4;
    r.urgence = QStringLiteral("URG");
    r.codeprojet = QStringLiteral("P1");
    r.commentaire = QStringLiteral("Øre Łódź Ωmega 中文 l'atelier \\ fin");
    r.effect = true;
    r.dteffect = QDate(2026, 3, 20);
    r.commenteffect = QStringLiteral("Fait — ok");
    r.blocadm = 1;
    r.slices = {{at(18, 14), at(18, 18), 0.5, 0}, {at(16, 9), at(16, 18), 1, 0}, {at(17, 8, 30), at(17, 10), 0, 1.5}};
    r.resources = {12, 5};
    r.clients = {40, 31};
    r.reminder.active = true;
    r.reminder.leadMinutes = 30;
    r.reminder.comment = QStringLiteral("Prévenir « le client »");
    r.reminder.recipients = {QStringLiteral("martin"), QStringLiteral("zoé")};
    return r;
}

} // namespace

class TestTaskRecord : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init() before and cleanup() after each data row, also when the row failed, so
    // one backend's run does not hand its settings or open database to the next.
    void init() { QxTest::freshSettings(); }
    void cleanup() { TaskFixture::close(); }

    // The _data slot supplies the rows for the slot of the same name: the test body runs once per
    // backend listed.
    void numbers_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    // The first task is 1; a number kept only by the history is not handed out again.
    void numbers()
    {
        QX_OPEN_TASK_BACKEND(TaskFixture::open);
        QxTest::MsgRecorder rec;
        // Asking for a number reserves nothing. The first save below still gets 1, because a
        // number counts as used only once a row carries it.
        QCOMPARE(AllocateTaskNumber(), qint64(1));
        TaskRecord a = TaskFixture::simpleTask();
        QVERIFY(SaveTask(a));
        QCOMPARE(a.noid, qint64(1));
        TaskRecord b = TaskFixture::simpleTask();
        QVERIFY(SaveTask(b));
        QCOMPARE(b.noid, qint64(2));
        // Number 2 leaves the live table but stays in the history. Looking at the live rows alone
        // would give 2 again to the next task, which would then share its snapshots; the expected
        // number is therefore 3.
        QVERIFY(DeleteTask(2)); // its deletion snapshot keeps number 2
        QCOMPARE(count(QStringLiteral("select count(*) from qx_taches_desc where noid = 2")), 0);
        TaskRecord c = TaskFixture::simpleTask();
        QVERIFY(SaveTask(c));
        QCOMPARE(c.noid, qint64(3));
        QCOMPARE(rec.count(), 0);
        // Blanks around the digits are accepted. Text that is not wholly a number, and negative
        // numbers, give 0, the value a record has before it is saved.
        QCOMPARE(ParseTaskNumber(QStringLiteral(" 42 ")), qint64(42));
        QCOMPARE(ParseTaskNumber(QStringLiteral("4 or 1=1")), qint64(0));
        QCOMPARE(ParseTaskNumber(QStringLiteral("-3")), qint64(0));
    }

    void roundTrip_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    // Save, load and save again: every part reads back as written, in a stable order, and the
    // second save changes no row.
    void roundTrip()
    {
        QX_OPEN_TASK_BACKEND(TaskFixture::open);
        QxTest::MsgRecorder rec;
        TaskRecord r = fullTask();
        QVERIFY(SaveTask(r));
        const qint64 n = r.noid;
        // A task with a reminder uses its own number as noalerte; without one the column is 0, as
        // reminders() checks.
        QCOMPARE(r.noalerte, n);
        const QStringList first = dump(n);

        TaskRecord loaded;
        QCOMPARE(LoadTask(n, loaded), LoadResult::Loaded);
        QCOMPARE(loaded.commentaire, r.commentaire);
        QCOMPARE(loaded.commenteffect, r.commenteffect);
        QCOMPARE(loaded.urgence, r.urgence);
        QCOMPARE(loaded.codeprojet, r.codeprojet);
        QCOMPARE(loaded.noidtache, r.noidtache);
        QVERIFY(loaded.effect);
        QCOMPARE(loaded.dteffect, r.dteffect);
        QCOMPARE(loaded.blocadm, 1);
        QCOMPARE(loaded.slices, r.slices); // list order kept through noiddate
        // Unlike the slices, these two lists lose the order they were given in: 12, 5 is read back
        // as 5, 12.
        QCOMPARE(loaded.resources, (QVector<qint64>{5, 12}));
        QCOMPARE(loaded.clients, (QVector<qint64>{31, 40}));
        QVERIFY(loaded.reminder.active);
        QCOMPARE(loaded.reminder.leadMinutes, 30);
        QCOMPARE(loaded.reminder.comment, r.reminder.comment);
        // Sorted on a copy, so the comparison does not depend on the order in which the recipients
        // are read.
        QStringList recipients = loaded.reminder.recipients;
        recipients.sort();
        QCOMPARE(recipients, (QStringList{QStringLiteral("martin"), QStringLiteral("zoé")}));
        // fullTask() never sets origine, so 1 is what an ordinary task carries.
        QCOMPARE(loaded.origine, std::optional<int>(1));

        // It is the loaded record that is saved, not r: a field that the load dropped or altered
        // would show up as a difference from the first dump.
        QVERIFY(SaveTask(loaded));
        QCOMPARE(loaded.noid, n);
        QCOMPARE(dump(n), first);
        // The history still grows although no live row changed. In each entry the first part
        // counts up, the second is 1 for the creating save and 0 for the later one, and the last
        // is the task number.
        QCOMPARE(history(), (QStringList{QStringLiteral("1:1:") + QString::number(n), QStringLiteral("2:0:") + QString::number(n)}));
        QCOMPARE(rec.count(), 0);
    }

    void storedValues_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    // Empty texts are "/", absent dates the empty date; an update keeps the board's lock and the
    // administrative block; a save that leaves one slice keeps only slice 1.
    void storedValues()
    {
        QX_OPEN_TASK_BACKEND(TaskFixture::open);
        QxTest::MsgRecorder rec;
        TaskRecord r = fullTask();
        // A text of blanks only has to end up like the cleared one below, as "/".
        r.commentaire = QStringLiteral("   ");
        r.commenteffect.clear();
        r.dteffect = QDate();
        r.blocage = 1;
        r.reminder.active = false;
        QVERIFY(SaveTask(r));
        QStringList d = dump(r.noid);
        QCOMPARE(d.at(1), QStringLiteral("%1|4|URG|P1|1|0|0|/|/|0|1900-01-01 00:00:00|1900-01-01 00:00:00|1|0|0|1|1900-01-01 00:00:00|/|1").arg(r.noid));
        QCOMPARE(count(QStringLiteral("select count(*) from qx_alertes")), 0);

        // Both flags are cleared in the record before the update, yet the row must keep the 1 in
        // its fifth and last fields. They are taken from the record when the task is created and
        // not overwritten afterwards.
        r.blocage = 0;
        r.blocadm = 0;
        // Going from three slices to one means the rows numbered 2 and 3 must be deleted, not just
        // row 1 rewritten.
        r.slices.resize(1);
        QVERIFY(SaveTask(r));
        d = dump(r.noid);
        QVERIFY2(d.at(1).startsWith(QStringLiteral("%1|4|URG|P1|1|").arg(r.noid)), qPrintable(d.at(1)));
        QVERIFY(d.at(1).endsWith(QStringLiteral("|1")));
        QCOMPARE(rows(r.noid, QStringLiteral("select noiddate from qx_taches_dates where noid = ")), QStringList{QStringLiteral("1")});

        // A row saved before origine existed comes back as an ordinary task.
        QVERIFY(SharedDatabase->execute(Db::SqlStatement(QStringLiteral("update qx_taches_desc set origine = NULL where noid = ? "), {r.noid})));
        TaskRecord again;
        QCOMPARE(LoadTask(r.noid, again), LoadResult::Loaded);
        // The NULL is replaced by 1 on the way through load and save. A leave entry in the same
        // state keeps its NULL, see leaveEntry().
        QVERIFY(SaveTask(again));
        QCOMPARE(rows(r.noid, QStringLiteral("select origine from qx_taches_desc where noid = ")), QStringList{QStringLiteral("1")});
        QCOMPARE(rec.count(), 0);
    }

    void reminders_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    // Recipients {martin, zoé} become {zoé, léa}: martin's row goes, zoé's keeps its creation,
    // léa's is new, created to the minute by the saving user; no lead time removes them all.
    void reminders()
    {
        QX_OPEN_TASK_BACKEND(TaskFixture::open);
        QxTest::MsgRecorder rec;
        TaskRecord r = fullTask();
        CurrentUserCode = QStringLiteral("créateur");
        QVERIFY(SaveTask(r));
        // User codes are stored encoded, so the queries below have to look for the encoded form. A
        // plain 'zoé' would match no row.
        const QString zoe = Codage::EncodeText(QStringLiteral("zoé"));
        const QString zoeRow = QStringLiteral("select datecreat, codeutilcreat from qx_alertes where codeutil = '") + zoe + QStringLiteral("' and noid = ");
        const QStringList zoeFirst = rows(r.noid, zoeRow);
        QCOMPARE(zoeFirst, QStringList{QStringLiteral("2026-03-16 14:05:00|") + Codage::EncodeText(QStringLiteral("créateur"))});

        // Clock and user both change before the second save. If zoé's row were deleted and
        // inserted again, it would carry 17 March and "autre" instead of its first values. The 30
        // seconds show the cut to the minute: 08:00:30 is stored as 08:00:00.
        Clock::setFixed(QDateTime(QDate(2026, 3, 17), QTime(8, 0, 30)));
        CurrentUserCode = QStringLiteral("autre");
        r.reminder.recipients = {QStringLiteral("zoé"), QStringLiteral("léa")};
        r.reminder.leadMinutes = 1440;
        r.reminder.comment = QStringLiteral("Nouveau");
        QVERIFY(SaveTask(r));
        QCOMPARE(rows(r.noid, zoeRow), zoeFirst);
        // Both remaining rows take the new lead time and comment, so zoé's row is updated in place
        // while its creation columns stay.
        QCOMPARE(count(QStringLiteral("select count(*) from qx_alertes where ecart = 1440 and commentaire = 'Nouveau' and noidtype = %1").arg(r.noid)), 2);
        QCOMPARE(rows(r.noid, QStringLiteral("select datecreat, codeutilcreat from qx_alertes where codeutil = '") + Codage::EncodeText(QStringLiteral("léa")) + QStringLiteral("' and noid = ")),
                 QStringList{QStringLiteral("2026-03-17 08:00:00|") + Codage::EncodeText(QStringLiteral("autre"))});
        QCOMPARE(count(QStringLiteral("select count(*) from qx_alertes where codeutil = '%1'").arg(Codage::EncodeText(QStringLiteral("martin")))), 0);

        // The recipients are still in the record; clearing the active flag alone is enough to
        // remove their rows and to set noalerte back to 0.
        r.reminder.active = false;
        QVERIFY(SaveTask(r));
        QCOMPARE(count(QStringLiteral("select count(*) from qx_alertes")), 0);
        QCOMPARE(rows(r.noid, QStringLiteral("select noalerte from qx_taches_desc where noid = ")), QStringList{QStringLiteral("0")});
        // A lead time without anybody to remind marks no reminder set.
        r.reminder.active = true;
        r.reminder.recipients.clear();
        QVERIFY(SaveTask(r));
        QCOMPARE(rows(r.noid, QStringLiteral("select noalerte from qx_taches_desc where noid = ")), QStringList{QStringLiteral("0")});
        QCOMPARE(rec.count(), 0);
    }

    void periodicMaster_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    // A master above 32767 keeps its rule and reminders; cancelling the rule deletes it and
    // detaches the occurrence rows; an occurrence row's save leaves its link alone.
    void periodicMaster()
    {
        QX_OPEN_TASK_BACKEND(TaskFixture::open);
        QxTest::MsgRecorder rec;
        TaskRecord m = fullTask();
        // A number set beforehand is kept although no such row exists yet, so the save has to
        // insert here and not take a non-zero noid as proof of an update. 40000 would overflow a
        // signed 16-bit integer.
        m.noid = 40000;
        m.rule.DetPeriode = kWeeklyRule;
        m.rule.YaUnePeriode = true;
        m.rule.HasPeriodicity = true;
        QVERIFY(SaveTask(m));
        QCOMPARE(m.noid, qint64(40000));
        // The master of a series points at itself, while its occurrences carry the master's number
        // in noidper.
        QCOMPARE(m.noidper, qint64(40000));
        QCOMPARE(rows(40000, QStringLiteral("select noidper from qx_taches_desc where noid = ")), QStringList{QStringLiteral("40000")});
        QCOMPARE(count(QStringLiteral("select count(*) from qx_periode where noid = 40000")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from qx_alertes where noid = 40000 and noidtype = 40000")), 2);

        // One occurrence moved alone, one deleted alone.
        TaskRecord moved = TaskFixture::simpleTask(QStringLiteral("déplacée"));
        // An occurrence handled on its own is a separate task row. noidper names the series, and
        // dtdebper and dtfinper say which occurrence it replaces, whatever its own slices are.
        // Here origine is 0 for a moved occurrence and -1 for the marker of a deleted one.
        moved.origine = 0;
        moved.noidper = 40000;
        moved.dtdebper = at(5, 8);
        moved.dtfinper = at(5, 12);
        QVERIFY(SaveTask(moved));
        // New numbers follow the highest in use, so the hand-set 40000 is followed by 40001 and
        // not by 1.
        QCOMPARE(moved.noid, qint64(40001));
        TaskRecord marker;
        marker.origine = -1;
        marker.commentaire = QStringLiteral("DELETED");
        marker.noidper = 40000;
        marker.dtdebper = at(9, 8);
        marker.dtfinper = at(9, 12);
        QVERIFY(SaveTask(marker));
        // Saving the moved occurrence again keeps its link and its origin.
        moved.commentaire = QStringLiteral("changée");
        QVERIFY(SaveTask(moved));
        QCOMPARE(rows(moved.noid, QStringLiteral("select noidper, dtdebper, origine from qx_taches_desc where noid = ")),
                 QStringList{QStringLiteral("40000|2026-03-05 08:00:00|0")});

        TaskRecord loaded;
        LoadReport report;
        QCOMPARE(LoadTask(40000, loaded, &report), LoadResult::Loaded);
        QVERIFY(report.ruleRead);
        QVERIFY(loaded.rule.HasPeriodicity && loaded.rule.YaUnePeriode);
        QCOMPARE(loaded.rule.DetPeriode.at(Periodicity::ItemJour), QStringLiteral("1001000"));
        // YaUnePeriode and DetPeriode stay as loaded; clearing HasPeriodicity is what tells the
        // save to drop the stored rule.
        loaded.rule.HasPeriodicity = false; // cancelled in the window
        QVERIFY(SaveTask(loaded));
        QCOMPARE(count(QStringLiteral("select count(*) from qx_periode")), 0);
        // This covers the master, the moved occurrence and the marker together: none of them may
        // still name a series. The next query checks the same for the occurrence dates.
        QCOMPARE(count(QStringLiteral("select count(*) from qx_taches_desc where noidper <> 0")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from qx_taches_desc where dtdebper > '1900-01-01 00:00:00'")), 0);
        // The detached occurrence is a task of no series: deleting it leaves no marker row.
        QVERIFY(DeleteTask(moved.noid));
        QCOMPARE(count(QStringLiteral("select count(*) from qx_taches_desc where noid = 40001")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from qx_taches_dates where noid = 40001")), 0);
        QCOMPARE(rec.count(), 0);
    }

    void atomic_data()
    {
        // Each row name joins the step made to fail with the backend, and the backend is the only
        // value passed to the test.
        QxTest::addBackendColumn();
        for (const QString &b : QxTest::backends()) {
            QTest::newRow(qPrintable(QStringLiteral("rule/") + b)) << b;
        }
    }
    // A failing step (here the rule, which refuses a rule without a first day) leaves nothing
    // of the save: no row, no child, no snapshot; a stored task stays as it was.
    void atomic()
    {
        QX_OPEN_TASK_BACKEND(TaskFixture::open);
        QxTest::MsgRecorder rec;
        TaskRecord bad = fullTask();
        bad.rule.DetPeriode = Periodicity::DefaultRuleList(QString());
        bad.rule.YaUnePeriode = true;
        bad.rule.HasPeriodicity = true;
        QVERIFY(!SaveTask(bad));
        // The record must not keep a number whose rows were rolled back; with 0 it still counts as
        // a new task if it is saved again.
        QCOMPARE(bad.noid, qint64(0));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Erreur lors de la mise à jour de la périodicité")});
        for (const char *t : {"qx_taches_desc", "qx_taches_dates", "qx_taches_ressources", "qx_taches_clients", "qx_alertes",
                              "histo_taches_desc", "histo_taches_dates"})
            QCOMPARE(count(QStringLiteral("select count(*) from ") + QString::fromLatin1(t)), 0);

        TaskRecord good = fullTask();
        QVERIFY(SaveTask(good));
        const QStringList before = dump(good.noid);
        const QStringList historyBefore = history();
        // Taking over the number of a stored task sends the same failing rule through the update
        // path. The changed commentaire would appear in the dump if any part of the update
        // survived.
        bad.noid = good.noid;
        bad.commentaire = QStringLiteral("jamais écrit");
        rec.clear();
        QVERIFY(!SaveTask(bad));
        QCOMPARE(dump(good.noid), before);
        QCOMPARE(history(), historyBefore);
        // A failed save has to close its transaction as well, or later statements would run inside
        // it and be lost with it.
        QCOMPARE(SharedDatabase->transactionDepth(), 0);
    }

    void costTab_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    // From a cost tab: a new task is saved whole, its reminders included; a stored one is only
    // copied into a change snapshot.
    void costTab()
    {
        QX_OPEN_TASK_BACKEND(TaskFixture::open);
        QxTest::MsgRecorder rec;
        SaveOptions fromCost;
        fromCost.fromCostTab = true;
        TaskRecord r = fullTask();
        QVERIFY(SaveTask(r, fromCost));
        QCOMPARE(count(QStringLiteral("select count(*) from qx_taches_dates")), 3);
        QCOMPARE(count(QStringLiteral("select count(*) from qx_alertes")), r.reminder.recipients.size());
        QCOMPARE(history(), QStringList{QStringLiteral("1:1:1")});
        const QStringList stored = dump(r.noid);
        // The save below succeeds without touching the live rows, so this text may show up only in
        // the snapshot.
        r.commentaire = QStringLiteral("pas écrit");
        QVERIFY(SaveTask(r, fromCost));
        QCOMPARE(dump(r.noid), stored);
        QCOMPARE(history(), (QStringList{QStringLiteral("1:1:1"), QStringLiteral("2:0:1")}));
        QCOMPARE(rec.count(), 0);
    }

    void leaveEntry_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    // A leave entry keeps its nulls and gets no reminder step.
    void leaveEntry()
    {
        QX_OPEN_TASK_BACKEND(TaskFixture::open);
        QxTest::MsgRecorder rec;
        TaskRecord leave;
        // The leave code is what sets this record apart from a task. Its series columns, origine
        // and noalerte are then stored as NULL, where a task gets 0, the empty date or 1.
        leave.codeconge = QStringLiteral("CP");
        leave.origine = std::nullopt;
        leave.slices = {{at(20, 9), at(20, 18), 1, 0}};
        leave.resources = {3};
        QVERIFY(SaveTask(leave));
        QCOMPARE(rows(leave.noid, QStringLiteral("select codeconge, noidper, dtdebper, dtfinper, origine, noalerte from qx_taches_desc where noid = ")),
                 QStringList{QStringLiteral("CP|NULL|NULL|NULL|NULL|NULL")});
        TaskRecord loaded;
        QCOMPARE(LoadTask(leave.noid, loaded), LoadResult::Loaded);
        QVERIFY(loaded.isLeave());
        QVERIFY(!loaded.origine.has_value());
        // Saving a loaded leave entry must not fill in the defaults of an ordinary task.
        QVERIFY(SaveTask(loaded));
        QCOMPARE(rows(leave.noid, QStringLiteral("select origine, noalerte from qx_taches_desc where noid = ")), QStringList{QStringLiteral("NULL|NULL")});
        QCOMPARE(rec.count(), 0);
    }

    void loadMissingAndFailures_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void loadMissingAndFailures()
    {
        QX_OPEN_TASK_BACKEND(TaskFixture::open);
        QxTest::MsgRecorder rec;
        TaskRecord r;
        // A number without a row is a normal answer and raises no message, unlike a read that
        // fails.
        QCOMPARE(LoadTask(99, r), LoadResult::NotFound);
        QCOMPARE(rec.count(), 0);

        // A reminder whose rows cannot be read: the task loads, without its reminder.
        TaskRecord t = fullTask();
        QVERIFY(SaveTask(t));
        // Dropping the table is a simple way to make one read fail while the others still work.
        // fullTask() has an active reminder, so the load does need these rows.
        QVERIFY(SharedDatabase->execute(Db::SqlStatement("drop table qx_alertes")));
        LoadReport report;
        QCOMPARE(LoadTask(t.noid, r, &report), LoadResult::Loaded);
        QVERIFY(!report.reminderRead);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Erreur lors de la lecture des alertes")});
        rec.clear();
        // Slices are essential where reminders are not, so this load fails as a whole. qx_alertes
        // is still missing too, yet a single message is expected: the load gives up before it gets
        // to the reminder.
        QVERIFY(SharedDatabase->execute(Db::SqlStatement("drop table qx_taches_dates")));
        QCOMPARE(LoadTask(t.noid, r), LoadResult::Failed);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Erreur lors de la lecture de la Tâche")});
    }

private:
    // The number is appended to the text, so head has to end just where it belongs, as in "where
    // noid = ".
    static QStringList rows(qint64 id, const QString &head) { return TaskFixture::rows(head + QString::number(id)); }
};
QX_TEST(TestTaskRecord)
#include "test_taskrecord.moc"

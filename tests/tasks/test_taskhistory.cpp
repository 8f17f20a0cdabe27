#include "tests/support/testsupport.h"
#include "tests/tasks/taskfixture.h"

#include "core/connection/registry.h"
#include "core/schema/schema.h"
#include "tests/support/testdb.h"
#include "planning/periodicity/periodicity.h"
#include "tasks/data/boardwrites.h"
#include "tasks/data/taskhistory.h"
#include "tasks/data/taskrecord.h"

using namespace Tasks;
using TaskFixture::at;
using TaskFixture::count;
using TaskFixture::dump;
using TaskFixture::history;

namespace {

const QStringList kRule =
    QStringLiteral("|08:00|12:00|0|1|0|1|1|1001000|0|1|0|111111111111|1|0|02/03/2026|30/06/2026").split(QLatin1Char('|'));

void setDepth(const QString &depth) { Module1::WriteRegistryValue(QStringLiteral("Planning"), QStringLiteral("NbHisto"), depth); }

QString stamp() { return TaskFixture::rows(QStringLiteral("select utilmaj from qx_refresh")).join(QLatin1Char(',')); }

TaskRecord richTask()
{
    TaskRecord r = TaskFixture::simpleTask(QStringLiteral("Ωmega 中"));
    r.slices << TaskSlice{at(17, 14), at(17, 18), 0.5, 0};
    r.resources = {7, 9};
    r.clients = {3};
    r.reminder.active = true;
    r.reminder.leadMinutes = 60;
    r.reminder.recipients = {QStringLiteral("martin")};
    return r;
}

} // namespace

class TestTaskHistory : public QObject {
    Q_OBJECT
private slots:
    void init() { QxTest::freshSettings(); }
    void cleanup() { TaskFixture::close(); }

    void depthSetting_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("depth");
        QTest::newRow("default") << QString() << 10;
        QTest::newRow("off") << "0" << 0;
        QTest::newRow("no digit") << "abc" << 0;
        QTest::newRow("minus sign dropped") << "-5" << 5;
        QTest::newRow("too large") << "99999" << 0;
    }
    void depthSetting()
    {
        QFETCH(QString, setting);
        QFETCH(int, depth);
        QxTest::freshSettings();
        if (!setting.isEmpty())
            setDepth(setting);
        QCOMPARE(lecturesbase::TaskHistoryDepth(), depth);
    }

    // The history switched off: nothing is copied, but the stamp still changes, and an undo
    // finds nothing and succeeds.
    void historyOff()
    {
        QVERIFY(TaskFixture::open(QStringLiteral("sqlite")));
        QxTest::MsgRecorder rec;
        setDepth(QStringLiteral("0"));
        TaskRecord r = TaskFixture::simpleTask();
        QVERIFY(SaveTask(r));
        QVERIFY(history().isEmpty());
        QVERIFY(SharedDatabase->execute(Db::SqlStatement("update qx_refresh set utilmaj = 'old'")));
        QVERIFY(lecturesbase::SaveTaskSnapshot(r.noid, lecturesbase::SnapshotChange));
        QVERIFY(stamp() != QLatin1String("old"));
        QVERIFY(SharedDatabase->execute(Db::SqlStatement("update qx_refresh set utilmaj = 'old'")));
        QVERIFY(lecturesbase::UndoLastTaskChange());
        QVERIFY(stamp() != QLatin1String("old"));
        QCOMPARE(count(QStringLiteral("select count(*) from qx_taches_desc")), 1);
        QCOMPARE(rec.count(), 0);
    }

    void depthKeepsTheNewest_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    // Ten snapshots: the eleventh drops the oldest; lowering the depth to 3 drops the oldest
    // eight at the next snapshot, in one set-based step.
    void depthKeepsTheNewest()
    {
        QX_OPEN_TASK_BACKEND(TaskFixture::open);
        QxTest::MsgRecorder rec;
        TaskRecord r = TaskFixture::simpleTask();
        QVERIFY(SaveTask(r)); // snapshot 1: creation
        for (int i = 0; i < 9; ++i)
            QVERIFY(lecturesbase::SaveTaskSnapshot(r.noid, lecturesbase::SnapshotChange));
        QCOMPARE(history().size(), 10);
        QCOMPARE(history().first(), QStringLiteral("1:1:1"));
        QVERIFY(lecturesbase::SaveTaskSnapshot(r.noid, lecturesbase::SnapshotDeletion));
        QCOMPARE(history().size(), 10);
        QCOMPARE(history().first(), QStringLiteral("1:0:1"));
        QCOMPARE(history().last(), QStringLiteral("10:-1:1"));
        QCOMPARE(count(QStringLiteral("select count(*) from histo_taches_dates where nohisto = 10")), 1);

        setDepth(QStringLiteral("3"));
        SharedDatabase->resetStatementCount();
        QVERIFY(lecturesbase::SaveTaskSnapshot(r.noid, lecturesbase::SnapshotCreation));
        // A few statements whatever the depth (a server adds the writer's turn and the commit mark).
        QVERIFY2(SharedDatabase->statementCount() < 33, qPrintable(QString::number(SharedDatabase->statementCount())));
        QCOMPARE(history(), (QStringList{QStringLiteral("1:0:1"), QStringLiteral("2:-1:1"), QStringLiteral("3:1:1")}));
        QCOMPARE(count(QStringLiteral("select count(*) from histo_taches_dates")), 3);
        QCOMPARE(count(QStringLiteral("select max(nohisto) from histo_taches_ressources")), 3);
        QCOMPARE(rec.count(), 0);
    }

    void printsOfAHistoryAtItsDepth_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    // One write that takes more snapshots than the history holds (a master deleted with its
    // moved occurrences): each snapshot kept has the print of what the write left, and the
    // undos bring the series back one task at a time.
    void printsOfAHistoryAtItsDepth()
    {
        QX_OPEN_TASK_BACKEND(TaskFixture::open);
        QxTest::MsgRecorder rec;
        TaskRecord master = TaskFixture::simpleTask();
        master.rule.DetPeriode = kRule;
        master.rule.YaUnePeriode = master.rule.HasPeriodicity = true;
        QVERIFY(SaveTask(master));
        QVector<qint64> moved;
        for (int day : {5, 9}) {
            TaskRecord o = TaskFixture::simpleTask(QStringLiteral("Ø %1").arg(day));
            o.origine = 0;
            o.noidper = master.noid;
            o.dtdebper = at(day, 8);
            o.dtfinper = at(day, 12);
            QVERIFY(SaveTask(o));
            moved << o.noid;
        }
        const QStringList masterRows = dump(master.noid);
        QHash<qint64, QStringList> movedRows;
        for (qint64 n : moved)
            movedRows.insert(n, dump(n));
        setDepth(QStringLiteral("2"));
        QVERIFY(DeleteTask(master.noid));
        const QStringList kept = history();
        QCOMPARE(kept.size(), 2);
        QCOMPARE(kept.last(), QStringLiteral("2:-1:%1").arg(master.noid));
        const qint64 occurrence = kept.first().section(QLatin1Char(':'), 2).toLongLong();
        QVERIFY(kept.first().startsWith(QLatin1String("1:-1:")) && moved.contains(occurrence));
        QCOMPARE(count(QStringLiteral("select count(*) from histo_taches_desc where empreinte is null")), 0);
        QVERIFY(lecturesbase::UndoLastTaskChange());
        QCOMPARE(dump(master.noid), masterRows);
        QVERIFY(lecturesbase::UndoLastTaskChange());
        QCOMPARE(dump(occurrence), movedRows.value(occurrence));
        QCOMPARE(rec.count(), 0);
    }

    void undoRestoresExactly_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    // Creation undone: the task is gone. Change undone: every part is as before, rows added by
    // the change included. Deletion undone: the master is back with its rule, without its
    // occurrence rows.
    void undoRestoresExactly()
    {
        QX_OPEN_TASK_BACKEND(TaskFixture::open);
        QxTest::MsgRecorder rec;
        TaskRecord a = richTask();
        a.blocadm = 1;
        a.rule.DetPeriode = kRule;
        a.rule.YaUnePeriode = a.rule.HasPeriodicity = true;
        QVERIFY(SaveTask(a));
        QVERIFY(TaskFixture::addCostLine(a.noid, 1, QStringLiteral("Pièces")));
        TaskRecord b = TaskFixture::simpleTask();
        QVERIFY(SaveTask(b));
        QVERIFY(lecturesbase::UndoLastTaskChange()); // b's creation
        QCOMPARE(dump(b.noid), dump(999));
        QCOMPARE(history().size(), 1);

        TaskRecord loaded;
        QCOMPARE(LoadTask(a.noid, loaded), LoadResult::Loaded);
        const QStringList before = dump(a.noid);
        loaded.commentaire = QStringLiteral("changé");
        loaded.slices.removeLast();
        loaded.resources = {8};
        loaded.reminder.recipients = {QStringLiteral("zoé"), QStringLiteral("léa")};
        loaded.rule.DetPeriode[Periodicity::ItemJour] = QStringLiteral("0100000");
        // The change's own parts, written in its transaction as a cost tab writes its lines.
        SaveOptions parts;
        parts.thenWrite = [](qint64 n, Write::Failure &) {
            return SharedDatabase->execute(Db::SqlStatement(QStringLiteral("update qx_taches_desc set blocadm = 0 where noid = ?"), {n}))
                   && TaskFixture::addCostLine(n, 2, QStringLiteral("Déplacement"));
        };
        QVERIFY(SaveTask(loaded, parts));
        QVERIFY(dump(a.noid) != before);
        QVERIFY(lecturesbase::UndoLastTaskChange());
        QCOMPARE(dump(a.noid), before);

        // A moved occurrence, then the master deleted with it.
        TaskRecord moved = TaskFixture::simpleTask();
        moved.origine = 0;
        moved.noidper = a.noid;
        moved.dtdebper = at(5, 8);
        moved.dtfinper = at(5, 12);
        moved.reminder = a.reminder;
        QVERIFY(SaveTask(moved));
        QVERIFY(DeleteTask(a.noid));
        QCOMPARE(count(QStringLiteral("select count(*) from qx_taches_desc")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from qx_alertes")), 0);
        // Each task that goes has its snapshot, the master's last.
        QCOMPARE(history().mid(history().size() - 2), QStringList({QStringLiteral("3:-1:%1").arg(moved.noid), QStringLiteral("4:-1:%1").arg(a.noid)}));
        QVERIFY(lecturesbase::UndoLastTaskChange());
        QCOMPARE(dump(a.noid), before);
        QCOMPARE(count(QStringLiteral("select count(*) from qx_taches_desc")), 1);
        QCOMPARE(rec.count(), 0);
    }

    // A task whose number an older workstation stored twice (its description row twice, before
    // the keys), opened by this build after the build before had ranked the rows and taken a
    // snapshot of both: the twin gets a number of its own, with copies of the slices, resources,
    // clients and rule that show it; the undo of that snapshot brings back the task that kept
    // the number alone, never the twin over it; the task is then saved, undone and deleted as
    // any other, without a message.
    void numberHeldTwice_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void numberHeldTwice()
    {
        QX_OPEN_TASK_BACKEND(TaskFixture::open);
        QxTest::MsgRecorder rec;
        TaskRecord a = richTask();
        a.rule.DetPeriode = kRule;
        a.rule.YaUnePeriode = a.rule.HasPeriodicity = true;
        QVERIFY(SaveTask(a));
        const QString copy = QStringLiteral("insert into qx_taches_desc (noid,noidtache,urgence,codeprojet,blocage,nbjours,nbheures,codeconge,"
                                            "commentaire,noidper,origine,noalerte,noidutil) values (%1,3,'U1','/',0,0,0,'/','Autre Ø',%1,1,%1,0)")
                                 .arg(a.noid);
        QVERIFY(QxTest::storeAsOlderBuild(QStringLiteral("qx_taches_desc"), {copy}, false));
        QVERIFY(QxTest::rankAsPreviousBuild(QStringLiteral("qx_taches_desc"), {QStringLiteral("commentaire = 'Autre Ø'")}));
        QVERIFY(QxTest::storeAsOlderBuild(QStringLiteral("histo_taches_desc"), {}, false));
        QVERIFY(lecturesbase::SaveTaskSnapshot(a.noid, lecturesbase::SnapshotChange));
        QVERIFY(QxTest::rankAsPreviousBuild(QStringLiteral("histo_taches_desc"), {QStringLiteral("commentaire = 'Autre Ø'")}));
        QCOMPARE(count(QStringLiteral("select count(*) from histo_taches_desc where nohisto = 2")), 2);
        QVERIFY(SharedDatabase->execute(Db::SqlStatement(QStringLiteral("update qx_taches_desc set commentaire = 'changé' where nodoublon = 0"))));

        QVERIFY(Connection::CreateOrUpgradeSchema());
        const qint64 twin = a.noid + 1;
        QCOMPARE(rec.count(), 1);
        QVERIFY(rec.contains(QStringLiteral("\nTâche %1 «\u00a0Autre Ø\u00a0» : désormais %2\n").arg(a.noid).arg(twin)));
        rec.clear();
        const QString comments = QStringLiteral("select commentaire from qx_taches_desc order by noid");
        QCOMPARE(TaskFixture::rows(comments), (QStringList{"changé", "Autre Ø"}));
        for (const char *t : {"qx_taches_dates", "qx_taches_ressources", "qx_taches_clients", "qx_periode"}) {
            const QString rows = QStringLiteral("select count(*) from %1 where noid = %2").arg(QLatin1String(t));
            QVERIFY2(count(rows.arg(a.noid)) > 0 && count(rows.arg(twin)) == count(rows.arg(a.noid)), t);
        }
        // The twin is the master of its own rule; the reminders stay with the number.
        QCOMPARE(TaskFixture::rows(QStringLiteral("select noidper, noalerte from qx_taches_desc where noid = %1").arg(twin)),
                 QStringList{QStringLiteral("%1|0").arg(twin)});
        QCOMPARE(count(QStringLiteral("select count(*) from qx_alertes where noid = %1").arg(twin)), 0);

        QVERIFY(lecturesbase::UndoLastTaskChange());
        QCOMPARE(TaskFixture::rows(comments), (QStringList{"Ωmega 中", "Autre Ø"}));
        QCOMPARE(rec.texts(), QStringList());

        TaskRecord loaded;
        QCOMPARE(LoadTask(a.noid, loaded), LoadResult::Loaded);
        QCOMPARE(loaded.commentaire, QStringLiteral("Ωmega 中"));
        loaded.commentaire = QStringLiteral("changé");
        QVERIFY(SaveTask(loaded));
        QVERIFY(lecturesbase::UndoLastTaskChange());
        QCOMPARE(TaskFixture::rows(comments), (QStringList{"Ωmega 中", "Autre Ø"}));

        // The occurrence of 05/03, moved alone on the board: one row copied from the master.
        BoardWrites::Occurrence occ;
        occ.master = a.noid;
        occ.start = at(5, 8);
        occ.end = at(5, 12);
        qint64 moved = 0;
        QVERIFY(BoardWrites::CopyOutOccurrence(occ, at(6, 8), at(6, 12), BoardWrites::RowChange(), PlanningHours(), &moved));
        QCOMPARE(count(QStringLiteral("select count(*) from qx_taches_desc where noid = %1").arg(moved)), 1);

        QVERIFY(DeleteTask(a.noid));
        QCOMPARE(count(QStringLiteral("select count(*) from qx_taches_desc where noid = %1").arg(a.noid)), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from qx_taches_desc where noid = %1").arg(twin)), 1);
        QVERIFY(lecturesbase::UndoLastTaskChange());
        QCOMPARE(count(QStringLiteral("select count(*) from qx_taches_desc where noid = %1").arg(a.noid)), 1);
        QCOMPARE(rec.texts(), QStringList());
    }

    void refusedAndFailedUndo_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    // A deletion undo whose number is in use again empties this computer's history only; an
    // undo that fails leaves the live rows and the history as they were.
    void refusedAndFailedUndo()
    {
        QX_OPEN_TASK_BACKEND(TaskFixture::open);
        QxTest::MsgRecorder rec;
        ComputerName = QStringLiteral("POSTE-B");
        TaskRecord other = TaskFixture::simpleTask();
        QVERIFY(SaveTask(other));
        ComputerName = QStringLiteral("POSTE-A");
        TaskRecord r = TaskFixture::simpleTask();
        QVERIFY(SaveTask(r));
        QVERIFY(DeleteTask(r.noid));
        TaskRecord again = TaskFixture::simpleTask();
        again.noid = r.noid; // the number taken again
        QVERIFY(SaveTask(again));
        // The newest snapshot is the creation of the number taken again: undone first.
        QVERIFY(lecturesbase::UndoLastTaskChange());
        QVERIFY(SharedDatabase->execute(Db::SqlStatement(QStringLiteral("insert into qx_taches_desc (noid, noidtache, urgence, codeprojet, "
                                                                        "blocage, nbjours, nbheures, codeconge, commentaire) values (?, 0, '/', '/', 0, 0, 0, '/', '/')"),
                                                         {r.noid})));
        QVERIFY(!lecturesbase::UndoLastTaskChange());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Impossible de réinitialiser l'historique")});
        QCOMPARE(rec.messages()[0].title, QStringLiteral("Désolé"));
        QVERIFY(history().isEmpty());
        QCOMPARE(history(QStringLiteral("POSTE-B")).size(), 1);

        // POSTE-B undoes its own creation only.
        rec.clear();
        TaskRecord kept = TaskFixture::simpleTask();
        QVERIFY(SaveTask(kept));
        const QStringList keptRows = dump(kept.noid);
        kept.commentaire = QStringLiteral("modifié");
        QVERIFY(SaveTask(kept));
        const QStringList changedRows = dump(kept.noid);
        QVERIFY(SharedDatabase->execute(Db::SqlStatement("drop table histo_taches_couts")));
        QVERIFY(!lecturesbase::UndoLastTaskChange());
        QCOMPARE(rec.count(), 1);
        QCOMPARE(dump(kept.noid), changedRows);
        QCOMPARE(history().size(), 2);
        QCOMPARE(SharedDatabase->transactionDepth(), 0);
        Q_UNUSED(keptRows);
    }

    void deletion_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    // A task that is not periodic takes only its own rows; a moved occurrence becomes the
    // marker of a deleted occurrence, and its change snapshot brings it back.
    void deletion()
    {
        QX_OPEN_TASK_BACKEND(TaskFixture::open);
        QxTest::MsgRecorder rec;
        TaskRecord a = richTask();
        TaskRecord b = richTask();
        QVERIFY(SaveTask(a));
        QVERIFY(SaveTask(b));
        QVERIFY(TaskFixture::addCostLine(a.noid, 1, QStringLiteral("x")));
        const QStringList bRows = dump(b.noid);
        QVERIFY(DeleteTask(a.noid));
        QCOMPARE(dump(a.noid), dump(999));
        QCOMPARE(dump(b.noid), bRows);

        TaskRecord master = TaskFixture::simpleTask();
        master.rule.DetPeriode = kRule;
        master.rule.YaUnePeriode = master.rule.HasPeriodicity = true;
        QVERIFY(SaveTask(master));
        TaskRecord moved = richTask();
        moved.origine = 0;
        moved.noidper = master.noid;
        moved.dtdebper = at(5, 8);
        moved.dtfinper = at(5, 12);
        QVERIFY(SaveTask(moved));
        const QStringList movedRows = dump(moved.noid);
        QVERIFY(DeleteTask(moved.noid));
        QCOMPARE(TaskFixture::rows(QStringLiteral("select origine, commentaire, noidper, dtdebper from qx_taches_desc where noid = ") + QString::number(moved.noid)),
                 QStringList{QStringLiteral("-1|DELETED|%1|2026-03-05 08:00:00").arg(master.noid)});
        QCOMPARE(count(QStringLiteral("select count(*) from qx_taches_dates where noid = %1").arg(moved.noid)), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from qx_alertes where noidtype = %1").arg(moved.noid)), 0);
        QVERIFY(!history().isEmpty());
        QCOMPARE(history().last(), QStringLiteral("%1:0:%2").arg(history().size()).arg(moved.noid));
        QVERIFY(lecturesbase::UndoLastTaskChange());
        QCOMPARE(dump(moved.noid), movedRows);
        QCOMPARE(rec.count(), 0);
    }

    // The read of this computer's highest snapshot number fails (the column is gone): the save that
    // takes a snapshot, the board's edit and the undo each fail, told once in the history's own
    // words, and nothing of them is stored.
    void aFailedReadOfTheHistoryIsTold_data()
    {
        QxTest::addBackendColumn();
        QTest::addColumn<QString>("road");
        for (const char *road : {"new task", "changed task", "board move", "deleted task", "undo"}) {
            for (const QString &b : QxTest::backends())
                QTest::addRow("%s/%s", road, qPrintable(b)) << b << QString::fromLatin1(road);
        }
    }
    void aFailedReadOfTheHistoryIsTold()
    {
        QFETCH(QString, road);
        QX_OPEN_TASK_BACKEND(TaskFixture::open);
        QxTest::MsgRecorder rec;
        TaskRecord task = TaskFixture::simpleTask(QStringLiteral("Révision Ø Ł"));
        QVERIFY(SaveTask(task));
        TaskRecord changed = task;
        changed.commentaire = QStringLiteral("Changée Ω 中");
        QVERIFY(SaveTask(changed));
        const QStringList before = dump(task.noid);
        const int tasks = count(QStringLiteral("select count(*) from qx_taches_desc"));
        const int snapshots = count(QStringLiteral("select count(*) from histo_taches_desc"));
        const int slices = count(QStringLiteral("select count(*) from histo_taches_dates"));
        // A table of the name without the snapshots' numbers, the snapshots kept aside.
        for (const char *sql : {"alter table histo_taches_desc rename to histo_taches_desc_hors",
                                "create table histo_taches_desc (nomordi varchar(50), noid integer)"})
            QVERIFY2(SharedDatabase->execute(Db::SqlStatement(QString::fromLatin1(sql))), qPrintable(SharedDatabase->lastError().description));
        bool done = true;
        if (road == QLatin1String("new task")) {
            TaskRecord r = TaskFixture::simpleTask(QStringLiteral("Nouvelle"));
            done = SaveTask(r);
        } else if (road == QLatin1String("changed task")) {
            changed.commentaire = QStringLiteral("Encore changée");
            done = SaveTask(changed);
        } else if (road == QLatin1String("board move")) {
            done = BoardWrites::MoveSlice({task.noid, 1, task.slices[0].start, task.slices[0].end}, at(17, 9), at(17, 12), PlanningHours());
        } else if (road == QLatin1String("deleted task")) {
            done = DeleteTask(task.noid);
        } else {
            done = lecturesbase::UndoLastTaskChange();
        }
        QVERIFY(!done);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Erreur lors de la lecture de l'historique")});
        QCOMPARE(rec.messages()[0].title, QStringLiteral("Erreur"));
        QCOMPARE(rec.messages()[0].icon, int(Msg::Critical));
        QCOMPARE(SharedDatabase->transactionDepth(), 0);
        QCOMPARE(dump(task.noid), before);
        QCOMPARE(count(QStringLiteral("select count(*) from qx_taches_desc")), tasks);
        QCOMPARE(count(QStringLiteral("select count(*) from histo_taches_desc_hors")), snapshots);
        QCOMPARE(count(QStringLiteral("select count(*) from histo_taches_dates")), slices);
    }
};
QX_TEST(TestTaskHistory)
#include "test_taskhistory.moc"

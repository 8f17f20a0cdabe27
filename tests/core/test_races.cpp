// Lost races: a lock wait that runs out or a clash with another node's commit, however deep in
// a transaction and even untold, runs the outermost transaction again without a message; the named turns hold
// on one server and, through their rows, across the nodes of a cluster; numbered rows and
// record locks keep one owner when two nodes write them at once; a node lost and back leaves the
// saves on the others whole and untroubled.
#include "tests/core/test_schema_support.h"
#include "tests/support/testdb.h"
#include "tests/support/testsupport.h"

#include "core/helpers/locks.h"
#include "core/helpers/transaction.h"
#include "core/msgbox.h"
#include "core/sharedstate.h"
#include "tasks/catalogues/steps.h"
#include "tasks/data/taskrecord.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>

using namespace SchemaTest;
using Tx::Outcome;

namespace {

Outcome write(Db::Database &db, const QString &sql) { return db.execute(Db::SqlStatement(sql)) ? Outcome::Done : Outcome::WriteFailed; }

// Runs what, once, just before the first statement that matches prefix goes to its server:
// another workstation's work, done while this one is half way.
class Before {
public:
    Before(const QString &prefix, std::function<void()> what)
    {
        Db::setStatementObserver([this, prefix, what](const QString &sql, bool answered) {
            if (!answered && !m_done && sql.startsWith(prefix)) {
                m_done = true;
                what();
            }
            return false;
        });
    }
    ~Before() { Db::setStatementObserver({}); }
    bool done() const { return m_done; }
private:
    bool m_done = false;
};

// The rows a node holds once it has applied every commit of the cluster.
QStringList causalColumn(Db::Database &db, const QString &sql)
{
    Db::Recordset rs;
    if (!db.execute(Db::SqlStatement("set session wsrep_sync_wait = 15")) || !db.query(Db::SqlStatement(sql), rs))
        return {QStringLiteral("<read failed>")};
    QStringList out;
    for (const QVariantList &row : rs.rows())
        out << row.value(0).toString();
    return out;
}

// A workstation of its own process (the contention program's worker) saving tasks without end on
// one node; it prints "N number serial ms" or "C number version ms" for each save committed,
// "F serial" for a failed one and "E text" for each message shown.
class SavingWorkstation {
public:
    SavingWorkstation(int id, const QString &connectText)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QX_BENCH_CONNECT"), connectText);
        env.insert(QStringLiteral("QX_BENCH_CLUSTER"), QStringLiteral("1"));
        m_p.setProcessEnvironment(env);
        m_p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/bench_contention"),
                  {QStringLiteral("--worker"), QString::number(id), QStringLiteral("--saves"), QStringLiteral("-1")});
    }
    ~SavingWorkstation() { stop(); }
    // Waits until it has told of n more saves committed: false when it stopped first.
    bool savesMore(int n)
    {
        read();
        for (const int target = m_saves + n; m_saves < target; read())
            if (m_p.state() == QProcess::NotRunning || !m_p.waitForReadyRead(QxTest::EventWaitMs))
                return false;
        return true;
    }
    void stop()
    {
        if (m_p.state() != QProcess::NotRunning) {
            m_p.kill();
            m_p.waitForFinished();
        }
        read();
    }
    // Its failed saves and the messages it showed, with the end of its log.
    QString failures() const
    {
        return m_failures.isEmpty() ? QString()
                                    : m_failures.join(QLatin1Char('\n')) + QStringLiteral("\n") + QString::fromUtf8(m_log.right(3000));
    }
    const QVector<qint64> &created() const { return m_created; }

private:
    void read()
    {
        m_out += m_p.readAllStandardOutput();
        m_log += m_p.readAllStandardError();
        qsizetype end;
        while ((end = m_out.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(m_out.left(end));
            m_out.remove(0, end + 1);
            if (line.startsWith(QLatin1String("N ")) || line.startsWith(QLatin1String("C "))) {
                ++m_saves;
                if (line.startsWith(QLatin1Char('N')))
                    m_created << line.section(QLatin1Char(' '), 1, 1).toLongLong();
            } else if (line.startsWith(QLatin1String("F ")) || line.startsWith(QLatin1String("E ")) || line.startsWith(QLatin1String("O "))) {
                m_failures << line;
            }
        }
    }
    QProcess m_p;
    QByteArray m_out, m_log;
    int m_saves = 0;
    QVector<qint64> m_created;
    QStringList m_failures;
};

// A task as the task window saves it.
Tasks::TaskRecord newTask(const QString &comment)
{
    Tasks::TaskRecord r;
    r.noidtache = 1;
    r.commentaire = comment;
    const QDateTime start(QDate(2026, 3, 17), QTime(9, 0));
    r.slices << Tasks::TaskSlice{start, start.addSecs(2 * 3600), 0, 2};
    r.resources << 1;
    return r;
}

// A node of the test cluster put out of it and back: killed (several at once) and started
// again, or cut off from the others (its group communication stopped) and joined again.
class NodesOut {
public:
    ~NodesOut() { back(); }
    bool kill(const QList<int> &nodes)
    {
        for (int n : nodes) {
            if (!QxTest::killGaleraNode(n))
                return false;
            m_killed << n;
        }
        return true;
    }
    bool cutOff(int node)
    {
        m_cut = QxTest::openGaleraNode(node);
        return m_cut && m_cut->execute(Db::SqlStatement("set global wsrep_provider_options = 'gmcast.isolate=1'"));
    }
    // The cluster whole again; a node left alone first makes itself the cluster's primary
    // component again, which the killed ones then join.
    bool back()
    {
        bool ok = true;
        if (m_cut) {
            ok = m_cut->execute(Db::SqlStatement("set global wsrep_provider_options = 'gmcast.isolate=0'")) && synced(*m_cut);
            m_cut.reset();
        }
        if (m_killed.size() > 1 && m_alone) {
            // The others join a primary component only: one started before the bootstrap has
            // taken finds none and stops.
            ok = m_alone->execute(Db::SqlStatement("set global wsrep_provider_options = 'pc.bootstrap=YES'"))
                 && status(*m_alone, "wsrep_cluster_status", "Primary") && ok;
            m_alone.reset();
        }
        for (int n : std::exchange(m_killed, {}))
            ok = QxTest::startGaleraNode(n) && ok;
        return ok;
    }
    // The connection of the node left alone, for its bootstrap.
    void leftAlone(std::unique_ptr<Db::Database> db) { m_alone = std::move(db); }

private:
    static bool synced(Db::Database &db) { return status(db, "wsrep_local_state_comment", "Synced"); }
    // Waits until the node's status variable reads value.
    static bool status(Db::Database &db, const char *variable, const char *value)
    {
        for (QDeadlineTimer deadline(QxTest::EventWaitMs); !deadline.hasExpired();) {
            Db::Recordset rs;
            if (db.query(Db::SqlStatement(QStringLiteral("show status like '%1'").arg(QLatin1String(variable))), rs) && rs.recordCount() == 1) {
                rs.moveFirst();
                if (rs.text(1) == QLatin1String(value))
                    return true;
            }
            db.clearError();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        return false;
    }
    QList<int> m_killed;
    std::unique_ptr<Db::Database> m_cut, m_alone;
};

} // namespace

class TestRaces : public QObject {
    Q_OBJECT
private slots:
    void cleanup()
    {
        Db::setStatementObserver({});
        QxTest::closeSharedDatabase();
        ComputerName.clear();
    }

    // Eight workstations start at once on a database where older workstations stored client 7,
    // contact 1 of client 7 and task 5 three times: every row keeps one number of its own, no
    // number goes to two rows, each renumbered row is named once by the workstation that gave it
    // its number, and none fails or tells of a failure.
    void eightWorkstationsStartAtOnce_data()
    {
        QTest::addColumn<QString>("road");
        QTest::newRow("file") << "file";
        QTest::newRow("server") << "server";
        QTest::newRow("cluster") << "cluster";
    }
    void eightWorkstationsStartAtOnce()
    {
        QFETCH(QString, road);
        QString where;
        if (road == QLatin1String("file")) {
            QVERIFY(QxTest::openFreshSqlite(&where));
        } else if (road == QLatin1String("server")) {
            QX_REQUIRE_MARIADB();
            QVERIFY(QxTest::openFreshMariaDb(&where));
        } else {
            QX_REQUIRE_GALERA();
            QVERIFY(QxTest::openFreshGalera(&where));
        }
        const QString client = QxTest::ClientRowInsert;
        const QString contact = QString(QxTest::ContactRowInsert).arg(1);
        const QString task = "insert into qx_taches_desc (noid,noidtache,urgence,codeprojet,blocage,nbjours,nbheures,codeconge,commentaire,"
                             "noalerte,noidutil) values (%1,1,'/','/',0,0,0,'/','%2',0,0)";
        const QStringList names{"Dupont", "Martin Ø", "Ω 中"};
        QStringList clients{client.arg(11).arg("Autre")}, contacts, tasks{task.arg(9).arg("Autre")};
        for (const QString &n : names) {
            clients << client.arg(7).arg(n);
            contacts << contact.arg(n);
            tasks << task.arg(5).arg(n);
        }
        QVERIFY(QxTest::storeAsOlderBuild("qx_societes", clients, false));
        QVERIFY(QxTest::storeAsOlderBuild("qx_contactsoc", contacts, false));
        QVERIFY(QxTest::storeAsOlderBuild("qx_taches_desc", tasks, false));
        QStringList connects;
        if (road == QLatin1String("server"))
            connects << QxTest::mariaDbConnectText(where);
        else if (road == QLatin1String("cluster"))
            connects = QxTest::galeraConnectTexts(where);
        std::unique_ptr<Db::Database> check = road == QLatin1String("cluster") ? nullptr : QxTest::openSecondConnection();
        SharedDatabase.reset();

        std::vector<std::unique_ptr<QProcess>> workstations;
        for (int i = 0; i < 8; ++i) {
            auto p = std::make_unique<QProcess>();
            p->start(QCoreApplication::applicationDirPath() + QStringLiteral("/qx_openstep"),
                     connects.isEmpty() ? QStringList{where} : QStringList{QStringLiteral("--odbc"), connects.at(i % connects.size())});
            workstations.push_back(std::move(p));
        }
        QStringList told;
        QString logs;
        for (auto &p : workstations) {
            QVERIFY(p->waitForFinished(120000));
            const QString err = QString::fromUtf8(p->readAllStandardError());
            logs += err;
            const QStringList lines = QString::fromUtf8(p->readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            QVERIFY2(p->exitCode() == 0 && lines.value(lines.size() - 1) == QLatin1String("ok"), qPrintable(lines.join('\n') + QLatin1Char('\n') + err));
            for (const QString &l : lines)
                if (l.startsWith(QLatin1String("M ")))
                    told << l.mid(2).split(QLatin1String("\\n"));
        }
        QVERIFY2(told.filter(QStringLiteral("Impossible")).isEmpty(), qPrintable(told.join('\n') + logs));

        if (!check)
            check = QxTest::openGaleraNode(0);
        QVERIFY(check);
        auto rows = [&](const QString &sql) {
            Db::Recordset rs;
            QStringList out;
            if (!check->query(Db::SqlStatement(sql), rs))
                return QStringList{QStringLiteral("<read failed>")};
            for (const QVariantList &r : rs.rows())
                out << r.value(0).toString() + QLatin1Char('=') + r.value(1).toString();
            return out;
        };
        // Each row of the number under a number of its own: the first stored keeps it (on a
        // cluster's node the rows of a table without a key may lie in another order, and any
        // one of them may keep it), the others are named once with the number they now hold.
        struct Numbered {
            QString sql, prefix;
            int kept;
            QStringList others, given;
        };
        const Numbered all[] = {
            {"select noidsoc, libsoc from qx_societes order by noidsoc", "Client 7", 7, {"11=Autre"}, {"12", "13"}},
            {"select idcontact, nomcont from qx_contactsoc order by idcontact", "Client 7, contact 1", 1, {}, {"2", "3"}},
            {"select noid, commentaire from qx_taches_desc order by noid", "Tâche 5", 5, {"9=Autre"}, {"10", "11"}},
        };
        for (const Numbered &n : all) {
            QStringList stored = rows(n.sql);
            for (const QString &o : n.others)
                QVERIFY2(stored.removeOne(o), qPrintable(stored.join(',')));
            QStringList lines = told.filter(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(n.prefix) + QStringLiteral(" «")));
            QCOMPARE(lines.size(), 2);
            for (const QString &l : lines) {
                const QString name = l.section(QStringLiteral("«\u00a0"), 1).section(QStringLiteral("\u00a0»"), 0, 0);
                const QString number = l.section(QStringLiteral("désormais "), 1);
                QVERIFY2(names.contains(name) && n.given.contains(number), qPrintable(l));
                QVERIFY2(stored.contains(number + QLatin1Char('=') + name), qPrintable(stored.join(',')));
            }
            QCOMPARE(stored.size(), 3);
            QVERIFY2(stored.filter(QRegularExpression(QStringLiteral("^%1=").arg(n.kept))).size() == 1, qPrintable(stored.join(',')));
            if (road != QLatin1String("cluster"))
                QCOMPARE(stored.first(), QStringLiteral("%1=Dupont").arg(n.kept));
        }
        // One key each: a server's primary key, made by one of them, and no index beside it.
        if (road != QLatin1String("file"))
            QCOMPARE(rows("select count(*), 0 from information_schema.statistics where table_schema = database() and index_name like 'ux%' "
                          "and table_name in ('qx_societes', 'qx_contactsoc', 'qx_taches_desc')"),
                     QStringList{"0=0"});
    }

    // A lock wait that runs out in an inner transaction fails the whole: the outermost runs
    // again once the other workstation is done, and the inner failure's message is not shown.
    void raceInsideAnInnerTransactionRunsTheWholeAgain()
    {
        QX_REQUIRE_MARIADB();
        QVERIFY(QxTest::openFreshMariaDb());
        Db::Database &db = *SharedDatabase;
        QCOMPARE(write(db, "insert into qx_zones (noidzone, libzone, coulfond, coultexte) values (1, 'Zone', 0, 0)"), Outcome::Done);
        std::unique_ptr<Db::Database> other = QxTest::openSecondConnection();
        QVERIFY(other && other->beginTrans());
        QCOMPARE(write(*other, "update qx_zones set libzone = 'Autre' where noidzone = 1"), Outcome::Done);
        QVERIFY(db.execute(Db::SqlStatement("set session innodb_lock_wait_timeout = 0"))); // no wait at all

        QxTest::MsgRecorder rec;
        int runs = 0;
        const Outcome r = Tx::Run(db, [&] {
            if (++runs == 2)
                other->commitTrans();
            if (write(db, "insert into qx_etapes (noetape, libetape) values (1, 'Étape Ø')") != Outcome::Done)
                return Outcome::WriteFailed;
            return Tx::Run(db, [&] {
                if (write(db, "update qx_zones set libzone = 'Zone Ł 中' where noidzone = 1") == Outcome::Done)
                    return Outcome::Done;
                Msg::MsgBox(QStringLiteral("Erreur lors de la mise à jour des zones"), Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
                return Outcome::WriteFailed;
            });
        });
        QCOMPARE(r, Outcome::Done);
        QCOMPARE(runs, 2);
        QCOMPARE(rec.count(), 0);
        QCOMPARE(scalar("select libzone from qx_zones where noidzone = 1"), QStringLiteral("Zone Ł 中"));
        QCOMPARE(scalar("select count(*) from qx_etapes"), QStringLiteral("1"));
    }

    // On one server the writers of a name wait for each other's turn.
    void aTurnHoldsOnOneServer()
    {
        QX_REQUIRE_MARIADB();
        QVERIFY(QxTest::openFreshMariaDb());
        std::unique_ptr<Db::Database> other = QxTest::openSecondConnection();
        QVERIFY(other);
        Outcome meanwhile = Outcome::Done;
        const Outcome first = Tx::RunSerialised(*other, QStringLiteral("qx_etapes"), [&] {
            meanwhile = Tx::RunSerialised(*SharedDatabase, QStringLiteral("qx_etapes"), [] { return Outcome::Done; }, nullptr, 0);
            return Outcome::Done;
        });
        QCOMPARE(first, Outcome::Done);
        QCOMPARE(meanwhile, Outcome::Busy);
        QCOMPARE(Tx::RunSerialised(*SharedDatabase, QStringLiteral("qx_etapes"), [] { return Outcome::Done; }, nullptr, 0), Outcome::Done);
        // Another name is another turn.
        QCOMPARE(Tx::RunSerialised(*other, QStringLiteral("qx_couts"), [&] {
                     return Tx::RunSerialised(*SharedDatabase, QStringLiteral("qx_etapes"), [] { return Outcome::Done; }, nullptr, 0);
                 }), Outcome::Done);
    }

    // Two workstations on two nodes number a new entry at the same moment: the second to commit
    // clashes with the first, runs again and takes the next number.
    void numbersOnTwoNodes()
    {
        QX_REQUIRE_GALERA();
        QVERIFY(QxTest::openFreshGalera());
        std::unique_ptr<Db::Database> b = QxTest::openGaleraNode(1);
        QVERIFY(b);
        QxTest::MsgRecorder rec;
        qint64 na = 0, nb = 0;
        Outcome ra = Outcome::WriteFailed;
        Outcome rb;
        {
            Before meanwhile(QStringLiteral("insert into qx_etapes"),
                             [&] { ra = Steps::Save(*SharedDatabase, 0, QStringLiteral("Étape Ø"), {}, &na); });
            rb = Steps::Save(*b, 0, QStringLiteral("Étape Ł"), {}, &nb);
            QVERIFY(meanwhile.done());
        }
        QCOMPARE(ra, Outcome::Done);
        QCOMPARE(rb, Outcome::Done);
        QCOMPARE(na, qint64(1));
        QCOMPARE(nb, qint64(2));
        QCOMPARE(rec.count(), 0);
        QCOMPARE(causalColumn(*SharedDatabase, "select libetape from qx_etapes order by noetape"), (QStringList{"Étape Ø", "Étape Ł"}));
    }

    // A node rolls a transaction back (a clash with another node's commit) and the error that
    // says so never reaches the workstation: what follows is not committed on its own, and the
    // commit, which finds the transaction gone, runs the whole again.
    void aRollbackUntoldRunsTheWholeAgain()
    {
        QX_REQUIRE_GALERA();
        QVERIFY(QxTest::openFreshGalera());
        Db::Database &db = *SharedDatabase;
        QxTest::MsgRecorder rec;
        int runs = 0;
        const Outcome r = Tx::Run(db, [&] {
            ++runs;
            if (write(db, QStringLiteral("insert into qx_etapes (noetape, libetape) values (%1, 'Étape Ø')").arg(runs)) != Outcome::Done)
                return Outcome::WriteFailed;
            if (runs == 1 && !db.execute(Db::SqlStatement("rollback"))) // as the node does, untold
                return Outcome::WriteFailed;
            return write(db, QStringLiteral("insert into qx_zones (noidzone, libzone, coulfond, coultexte) values (%1, 'Zone Ł', 0, 0)").arg(runs));
        });
        QCOMPARE(r, Outcome::Done);
        QCOMPARE(runs, 2);
        QCOMPARE(rec.count(), 0);
        QCOMPARE(causalColumn(db, "select noetape from qx_etapes"), QStringList{"2"});
        QCOMPARE(causalColumn(db, "select noidzone from qx_zones"), QStringList{"2"});
    }

    // A try that outlasts the time for running lost races again (a node slowed by another's
    // work) still leaves a clash three more tries before a message.
    void clashesAfterALongTryRunAgain()
    {
        QX_REQUIRE_GALERA();
        QVERIFY(QxTest::openFreshGalera());
        Db::Database &db = *SharedDatabase;
        Tx::SetRetryTimeForTests(0);
        struct Restore { ~Restore() { Tx::SetRetryTimeForTests(Tx::RetryForMs); } } restore;
        QxTest::MsgRecorder rec;
        int runs = 0;
        const Outcome r = Tx::Run(db, [&] {
            ++runs;
            if (write(db, QStringLiteral("insert into qx_etapes (noetape, libetape) values (%1, 'Étape Ω')").arg(runs)) != Outcome::Done)
                return Outcome::WriteFailed;
            // The node's rollback, untold, for the first three tries.
            return runs <= 3 && !db.execute(Db::SqlStatement("rollback")) ? Outcome::WriteFailed : Outcome::Done;
        });
        QCOMPARE(r, Outcome::Done);
        QCOMPARE(runs, 4);
        QCOMPARE(rec.count(), 0);
        QCOMPARE(causalColumn(db, "select libetape from qx_etapes"), QStringList{"Étape Ω"});
        // A fourth clash past the time is told, with what its last try had to say (a failure
        // within a transaction that lost a race is not shown while it may run again).
        runs = 0;
        QCOMPARE(Tx::Run(db, [&] {
                     ++runs;
                     if (!db.execute(Db::SqlStatement("rollback")))
                         return Outcome::WriteFailed;
                     if (write(db, "insert into qx_etapes (noetape, libetape) values (4, 'Étape Ω')") == Outcome::Done)
                         return Outcome::Done;
                     Msg::MsgBox(QStringLiteral("Erreur lors de la mise à jour des étapes"), Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
                     return Outcome::WriteFailed;
                 }), Outcome::WriteFailed);
        QCOMPARE(runs, 4);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Erreur lors de la mise à jour des étapes")});
    }

    // A writer that lost twice in a row claims the next turn of its name: another node sees the
    // claim while the writer tries again, the writer's commit clears it, a run that fails in the
    // end drops it, and a claim whose writer went away holds the others up for a moment only.
    void aWriterThatLostClaimsTheNextTurn()
    {
        QX_REQUIRE_GALERA();
        QVERIFY(QxTest::openFreshGalera());
        Db::Database &db = *SharedDatabase;
        std::unique_ptr<Db::Database> b = QxTest::openGaleraNode(1);
        QVERIFY(b);
        QxTest::MsgRecorder rec;
        const QString claim = QStringLiteral("select notour from qx_tours where nomtour = 'qx_etapes%1'").arg(QLatin1String(Tx::ClaimSuffix));
        // The node's rollback, untold, for the first tries: each a race lost.
        int runs = 0;
        QStringList seen;
        QCOMPARE(Tx::RunSerialised(db, QStringLiteral("qx_etapes"), [&] {
                     if (++runs <= 2)
                         return db.execute(Db::SqlStatement("rollback")) ? Outcome::Done : Outcome::WriteFailed;
                     seen = causalColumn(*b, claim);
                     return write(db, "insert into qx_etapes (noetape, libetape) values (1, 'Étape 中')");
                 }), Outcome::Done);
        QCOMPARE(runs, 3);
        QCOMPARE(seen.size(), 1);
        QVERIFY2(seen.first().toLongLong() > 0, qPrintable(seen.first()));
        QCOMPARE(causalColumn(*b, claim), QStringList{"0"});

        Tx::SetRetryTimeForTests(0);
        {
            struct Restore { ~Restore() { Tx::SetRetryTimeForTests(Tx::RetryForMs); } } restore;
            runs = 0;
            QCOMPARE(Tx::RunSerialised(db, QStringLiteral("qx_etapes"), [&] {
                         ++runs;
                         return db.execute(Db::SqlStatement("rollback")) ? Outcome::Done : Outcome::WriteFailed;
                     }), Outcome::WriteFailed);
            QCOMPARE(runs, 4);
        }
        QCOMPARE(causalColumn(*b, claim), QStringList{"0"});

        QCOMPARE(write(*b, "update qx_tours set notour = 12345 where nomtour = 'qx_etapes" + QLatin1String(Tx::ClaimSuffix) + "'"),
                 Outcome::Done);
        QCOMPARE(causalColumn(db, claim), QStringList{"12345"});
        QCOMPARE(Steps::Save(db, 0, QStringLiteral("Étape Ω"), {}, nullptr), Outcome::Done);
        QCOMPARE(rec.count(), 0);
        QCOMPARE(causalColumn(*b, "select libetape from qx_etapes order by noetape"), (QStringList{"Étape 中", "Étape Ω"}));
        QCOMPARE(causalColumn(*b, claim), QStringList{"0"}); // cleared by the writer that waited it out
    }

    // A node killed and started again while two workstations on the other nodes save: until the
    // cluster finds the node gone their commits wait and clash, and each save runs again until it
    // is done, without a message. The killed node's workstation is told that the server does not
    // answer, and once its node is back its first lock take works.
    void aNodeLostAndBack()
    {
        QX_REQUIRE_GALERA();
        if (!QxTest::galeraNodesRestart())
            QSKIP("the test cluster cannot restart its nodes here");
        QString dbName;
        QVERIFY(QxTest::openFreshGalera(&dbName));
        const QStringList nodes = QxTest::galeraConnectTexts(dbName);
        std::unique_ptr<Db::Database> third = QxTest::openGaleraNode(2);
        QVERIFY(third);
        SharedDatabase = std::move(third);
        ComputerName = QStringLiteral("POSTE-3");
        QxTest::MsgRecorder rec;
        QVERIFY(lecturesbase::TakeLock(0, 1));
        SavingWorkstation a(1, nodes[0]), b(2, nodes[1]);
        QVERIFY(a.savesMore(10) && b.savesMore(10));

        struct Back {
            bool down = false;
            ~Back() { if (down) QxTest::startGaleraNode(2); }
        } back;
        QVERIFY(back.down = QxTest::killGaleraNode(2));
        // Three takes, each a user's action of its own.
        for (int i = 0; i < 3; ++i) {
            QVERIFY(!lecturesbase::TakeLock(0, 2));
            QCoreApplication::processEvents();
        }
        QCOMPARE(rec.texts(), QStringList(3, Db::serverNotAnswering()));
        // The others save on through the time the cluster takes to find the node gone.
        QVERIFY2(a.savesMore(30) && b.savesMore(30), qPrintable(a.failures() + b.failures()));
        QVERIFY(QxTest::startGaleraNode(2));
        back.down = false;
        rec.clear();
        QVERIFY(lecturesbase::TakeLock(0, 2));
        QVERIFY(lecturesbase::ReleaseLocks(0));
        QCOMPARE(rec.texts(), QStringList());
        QVERIFY2(a.savesMore(10) && b.savesMore(10), qPrintable(a.failures() + b.failures()));
        a.stop();
        b.stop();
        QVERIFY2(a.failures().isEmpty(), qPrintable(a.failures()));
        QVERIFY2(b.failures().isEmpty(), qPrintable(b.failures()));
        // Every save they told of is on every node, the one that came back included.
        const QVector<qint64> created = a.created() + b.created();
        for (int node = 0; node < 3; ++node) {
            std::unique_ptr<Db::Database> db = QxTest::openGaleraNode(node);
            QVERIFY(db);
            Db::Recordset rs;
            Db::SqlStatement count("select count(*) from qx_taches_desc where noid in ");
            count.inList(created);
            QVERIFY(db->query(count, rs));
            rs.moveFirst();
            QCOMPARE(rs.toInt(0), qint64(created.size()));
        }
    }

    // A workstation's node killed as it answered the commit of a save: the save may have been
    // stored, and the user is told so, not that it was not made. Moved to another node (its own
    // still down), the workstation reads the save's mark there and tells the user that it was
    // stored; when it quits, the marks of both its sessions go.
    void aSaveLeftInDoubtWhenItsNodeGoes()
    {
        QX_REQUIRE_GALERA();
        if (!QxTest::galeraNodesRestart())
            QSKIP("the test cluster cannot restart its nodes here");
        QString dbName;
        QVERIFY(QxTest::openFreshGalera(&dbName));
        SharedDatabase = QxTest::openGaleraNode(2);
        QVERIFY(SharedDatabase);
        ComputerName = QStringLiteral("POSTE-3");
        QxTest::MsgRecorder rec;
        NodesOut out;
        bool killed = false;
        Db::setStatementObserver([&](const QString &sql, bool answered) {
            if (!answered || killed || sql != QLatin1String("COMMIT"))
                return false;
            return killed = out.kill({2});
        });
        Tasks::TaskRecord r = newTask(QStringLiteral("Tâche Ø Ł Ω 中"));
        QVERIFY(!Tasks::SaveTask(r));
        Db::setStatementObserver({});
        QVERIFY(killed);
        QCOMPARE(rec.texts(), QStringList{Db::serverMayHaveSaved(true)});

        // Moved to the first node, as the administrator's page says.
        SharedDatabase->close();
        Db::DbError err;
        SharedDatabase = Db::openOdbc(QxTest::galeraConnectTexts(dbName).first(), &err);
        QVERIFY(SharedDatabase);
        QTRY_COMPARE(rec.count(), 2);
        QVERIFY2(rec.texts().last().endsWith(QStringLiteral(" a bien été enregistrée.")), qPrintable(rec.texts().last()));
        QCOMPARE(causalColumn(*SharedDatabase, "select commentaire from qx_taches_desc"), QStringList{"Tâche Ø Ł Ω 中"});
        QCoreApplication::processEvents();
        QCOMPARE(rec.count(), 2);
        SharedDatabase->close();
        SharedDatabase.reset();
        std::unique_ptr<Db::Database> other = QxTest::openGaleraNode(1);
        QVERIFY(other);
        QCOMPARE(causalColumn(*other, "select count(*) from qx_commits"), QStringList{"0"});
        QVERIFY(out.back());
    }

    // A save on a node put out of the cluster (the two others killed together, or the node cut
    // off from them) fails once the node finds itself alone: its user is told so, once.
    void aSaveOnANodeOutOfTheClusterIsTold_data()
    {
        QTest::addColumn<bool>("cutOff");
        QTest::newRow("two others killed together") << false;
        QTest::newRow("cut off") << true;
    }
    void aSaveOnANodeOutOfTheClusterIsTold()
    {
        QFETCH(bool, cutOff);
        QX_REQUIRE_GALERA();
        if (!QxTest::galeraNodesRestart())
            QSKIP("the test cluster cannot restart its nodes here");
        QVERIFY(QxTest::openFreshGalera());
        ComputerName = QStringLiteral("POSTE-1");
        NodesOut out;
        if (cutOff) {
            QVERIFY(out.cutOff(0));
        } else {
            out.leftAlone(QxTest::openGaleraNode(0));
            QVERIFY(out.kill({1, 2}));
        }
        QxTest::MsgRecorder rec;
        Tasks::TaskRecord r = newTask(QStringLiteral("Tâche Ø seule"));
        QVERIFY(!Tasks::SaveTask(r));
        QCOMPARE(rec.texts(), QStringList{Db::serverNotAnswering()});
        QVERIFY(out.back());
        // Back in the cluster, the next save works.
        rec.clear();
        QCoreApplication::processEvents();
        Tasks::TaskRecord again = newTask(QStringLiteral("Tâche Ł de nouveau"));
        QVERIFY2(Tasks::SaveTask(again), qPrintable(rec.texts().join(QLatin1Char('|'))));
        QCOMPARE(causalColumn(*SharedDatabase, "select commentaire from qx_taches_desc"), QStringList{"Tâche Ł de nouveau"});
    }

    // Two workstations on two nodes take the lock of one record at once: one holds it, the
    // other is told it is in use; the holder is not refused by its own row on any node.
    void oneHolderOnTwoNodes()
    {
        QX_REQUIRE_GALERA();
        QVERIFY(QxTest::openFreshGalera());
        std::unique_ptr<Db::Database> b = QxTest::openGaleraNode(1);
        QVERIFY(b);
        lecturesbase::LockOutcome ra = lecturesbase::LockOutcome::WriteFailed;
        lecturesbase::LockOutcome rb;
        {
            Before meanwhile(QStringLiteral("insert into qx_verrou"),
                             [&] { ra = lecturesbase::tryTakeLock(*SharedDatabase, QStringLiteral("PC-A"), 0, 5); });
            rb = lecturesbase::tryTakeLock(*b, QStringLiteral("PC-B"), 0, 5);
            QVERIFY(meanwhile.done());
        }
        QCOMPARE(ra, lecturesbase::LockOutcome::Taken);
        QCOMPARE(rb, lecturesbase::LockOutcome::Busy);
        std::unique_ptr<Db::Database> c = QxTest::openGaleraNode(2);
        QVERIFY(c);
        QCOMPARE(lecturesbase::tryTakeLock(*c, QStringLiteral("PC-A"), 0, 5), lecturesbase::LockOutcome::Taken);
        QCOMPARE(lecturesbase::tryTakeLock(*SharedDatabase, QStringLiteral("PC-A"), 0, 5), lecturesbase::LockOutcome::Taken);
        QCOMPARE(causalColumn(*SharedDatabase, "select nomordi from qx_verrou"), QStringList{"PC-A"});
    }
};

QX_TEST(TestRaces)
#include "test_races.moc"

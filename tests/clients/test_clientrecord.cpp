/*
 * Saves, loads, numbers and deletes clients on each database backend, and reads the free field
 * definitions. The tests mostly write through the Clients calls and then read the tables with
 * plain SQL, so a mistake made alike by save and load still shows. Each test has a data function
 * that gives it its backends, and begins by opening SharedDatabase, on which the SQL helpers work
 * too. The expected numbers, such as 1 for the first client, rely on tables that start empty.
 * Within a test the steps build on the rows left by the steps before them, so their order matters.
 */
#include "tests/support/testsupport.h"
#include "tests/support/testdb.h"
#include "tests/clients/clientsfixture.h"
#include "clients/clientrecord.h"
#include "clients/freedefinitions.h"
#include "core/clock.h"
#include "resources/resourcestore.h"
#include "tasks/catalogues/tasktypes.h"

#include <QThread>
#include <atomic>

using namespace ClientsFixture;
using Clients::ClientRecord;

namespace {
// The first flag is the right to create and the second the right to modify; ensureOnlyAndFailures
// clears them one at a time.
const Clients::Rights kAll = {true, true, true};
// Handed to each save in place of the real date, so the stored stamps can be compared with fixed
// text.
const QDate kToday(2026, 12, 14);
// Holds an apostrophe that would end an SQL literal, a backslash followed by the letter n (two
// characters, not a line break) and letters from several scripts. It neither starts nor ends with
// a blank, so the trimming in the save leaves it whole and it can be compared exactly.
const QString kHostile = QStringLiteral("L'Ø Łódź \\n Ω 中文 \"x\"");

// A company with most fields filled and its number left at the default, which Save takes for a new
// client. Fields that are not set here, such as prenomcont, serve to check how empty texts are
// stored.
ClientRecord company(const QString &name)
{
    ClientRecord r;
    r.kind = Clients::CompanyKind;
    r.libsoc = name;
    r.groupesoc = QStringLiteral("Groupe ") + name;
    // The blanks around the name are there to be trimmed: saveAndLoad expects "Dupont" in the
    // table.
    r.nomcont = QStringLiteral("  Dupont  ");
    r.mailsoc = QStringLiteral("a@b.fr");
    r.commentsoc = QStringLiteral("ligne 1\nligne 2 ") + kHostile;
    r.secteursoc = QStringLiteral("BTP");
    r.noidzone = 3;
    // A negative number, to see that the sign survives the column.
    r.coulfond = -16777216;
    r.cloture = 1;
    r.nomico = QStringLiteral("logo.ico");
    // The arrays count from 0 and the columns from 1: freeTexts[0] is stored in ch1, and
    // freeCodes[0], left empty here, in tb1 as "/".
    r.freeTexts[0] = kHostile;
    r.freeCodes[2] = QStringLiteral("C3");
    return r;
}

QString col(const QString &column, qint64 n, const QString &table = QStringLiteral("qx_societes"))
{
    Db::SqlStatement s(QStringLiteral("select ") + column + QStringLiteral(" from ") + table + QStringLiteral(" where noidsoc = "));
    s.integer(n);
    return text(s);
}

// Sets the client number alone, which is all that the cascade delete and the row counts look at.
bool addChild(const QString &table, qint64 client)
{
    return insertRow(table, {{QStringLiteral("noidsoc"), client}});
}
} // namespace

class TestClientRecord : public QObject {
    Q_OBJECT
private slots:
    // A low count keeps password hashing quick during the run. It is set before the first test
    // opens a database.
    void initTestCase() { PasswordHash::SetDefaultIterations(50); }
    void cleanupTestCase() { QxTest::closeSharedDatabase(); }

    // Records whose number an older workstation stored twice (before the keys): the copy of a
    // client, a resource, a team or a task type gets a number of its own at the next open, told
    // once; a save and a delete of the number then reach its first row alone.
    void numberHeldTwiceSavesAndDeletes_data()
    {
        // Crosses the backends with the four numbered tables; the row name joins both, so a
        // failure tells which pair it was.
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("table");
        for (const QString &b : QxTest::backends())
            for (const char *t : {"qx_societes", "qx_ressources", "qx_equipes", "qx_taches"})
                QTest::newRow(qPrintable(b + QLatin1Char('/') + QLatin1String(t))) << b << t;
    }
    // Each branch stores one record and leaves its key column, its number and two closures behind.
    // The common part below can then plant the duplicate, save and delete without knowing which
    // table it works on.
    void numberHeldTwiceSavesAndDeletes()
    {
        QX_OPEN_BACKEND(true);
        QFETCH(QString, table);
        const Clients::Rights all = {true, true, true};
        QString key;
        qint64 n = 0;
        // These closures outlive the branch that fills them. They capture by reference, so they
        // may use n and all, which are declared out here, but not a branch's own locals such as
        // row or report, which would be gone by the time of the call.
        std::function<bool()> save, remove;
        if (table == QLatin1String("qx_societes")) {
            key = QStringLiteral("noidsoc");
            ClientRecord r;
            r.libsoc = QStringLiteral("Société Ø");
            n = Clients::Save(*SharedDatabase, r, false, all, QStringLiteral("P1"), QDate(2026, 3, 16)).number;
            // Loads before saving, so the save starts from the stored row and carries its number,
            // as an edit in a window would.
            save = [&] {
                ClientRecord c;
                return Clients::Load(*SharedDatabase, n, &c) == Clients::LoadOutcome::Done
                       && Clients::Save(*SharedDatabase, c, false, all, QStringLiteral("P1"), QDate(2026, 3, 16)).ok;
            };
            remove = [&] { return Clients::Delete(*SharedDatabase, n, QStringLiteral("P1")) == Clients::DeleteOutcome::Done; };
        } else if (table == QLatin1String("qx_ressources")) {
            key = QStringLiteral("noid");
            Resources::ResourceRow row;
            row.libelle = QStringLiteral("Alice Ł");
            Resources::SaveReport report;
            QCOMPARE(Resources::SaveResource(*SharedDatabase, &row, {}, nullptr, Resources::AllRights, &report), Tx::Outcome::Done);
            // SaveResource writes the new number back into the row it was given.
            n = row.noid;
            save = [&] {
                Resources::ResourceRow r;
                Resources::SaveReport rep;
                return Resources::LoadResource(*SharedDatabase, n, &r) == Resources::LoadResult::Loaded
                       && Resources::SaveResource(*SharedDatabase, &r, {}, nullptr, Resources::AllRights, &rep) == Tx::Outcome::Done;
            };
            remove = [&] {
                qint64 busy = 0;
                bool noRight = false;
                return Resources::DeleteResource(*SharedDatabase, n, Resources::AllRights, QStringLiteral("P1"), &busy, &noRight) == Tx::Outcome::Done;
            };
        } else if (table == QLatin1String("qx_equipes")) {
            key = QStringLiteral("noequipe");
            Resources::TeamFault fault = Resources::TeamFault::None;
            QCOMPARE(Resources::SaveTeam(*SharedDatabase, &n, QStringLiteral("Nord"), {}, Resources::AllRights, &fault), Tx::Outcome::Done);
            save = [&] {
                // SaveTeam takes the number by pointer and may write to it. A copy goes in, so n
                // stays the number that the checks below count.
                qint64 m = n;
                Resources::TeamFault saved = Resources::TeamFault::None;
                return Resources::SaveTeam(*SharedDatabase, &m, QStringLiteral("Nord Ø"), {}, Resources::AllRights, &saved) == Tx::Outcome::Done;
            };
            remove = [&] { return Resources::DeleteTeam(*SharedDatabase, n, Resources::AllRights) == Tx::Outcome::Done; };
        } else {
            key = QStringLiteral("noidtache");
            TaskTypes::TaskType t;
            t.label = QStringLiteral("Visite");
            QCOMPARE(TaskTypes::Save(*SharedDatabase, t, {}, &n), Tx::Outcome::Done);
            save = [&] {
                TaskTypes::TaskType stored;
                bool found = false;
                qint64 saved = 0;
                // Read can succeed without finding a row, so found is checked as well before
                // stored is saved again.
                return TaskTypes::Read(*SharedDatabase, n, &stored, &found) && found
                       && TaskTypes::Save(*SharedDatabase, stored, {}, &saved) == Tx::Outcome::Done;
            };
            remove = [&] { return TaskTypes::Delete(*SharedDatabase, n) == Tx::Outcome::Done; };
        }
        // A number of 0 would make the copy below select nothing, and the later counts would
        // mislead.
        QVERIFY(n > 0);
        // The row a second time, as an older workstation's lost race left it.
        QxTest::MsgRecorder rec;
        // The first arg call fills the table and the key and leaves %3 for the number. For a team
        // with n = 1 the statement is "insert into qx_equipes select * from qx_equipes where
        // noequipe = 1". The recorder is made before this call, so it catches the message that the
        // renumbering raises.
        QVERIFY(QxTest::storeAsOlderBuild(table, {QStringLiteral("insert into %1 select * from %1 where %2 = %3").arg(table, key).arg(n)}));
        QCOMPARE(rec.count(), 1);
        QVERIFY(rec.contains(QStringLiteral(" %1 «\u00a0").arg(n)));
        // The copy takes the next free number: when n is 1, the message names 1 as the old number
        // and 2 as the new one.
        QVERIFY(rec.contains(QStringLiteral("\u00a0» : désormais %1\n").arg(n + 1)));
        rec.clear();
        auto rows = [&](qint64 number) { return count(Db::SqlStatement(QStringLiteral("select count(*) from %1 where %2 = %3").arg(table, key).arg(number))); };
        QCOMPARE(rows(n), 1);
        QCOMPARE(rows(n + 1), 1);
        // The count stays at 1 after the save, so the save updated the row and did not insert
        // another.
        QVERIFY(save());
        QCOMPARE(rows(n), 1);
        QVERIFY(remove());
        QCOMPARE(rows(n), 0);
        // The delete went by number, so the former copy, now a record of its own, is still there.
        QCOMPARE(rows(n + 1), 1);
        // The recorder was cleared after the renumbering message, so this proves that neither the
        // save nor the delete said anything more.
        QCOMPARE(rec.texts(), QStringList());
    }

    // The free fields of a client that an older database holds twice for its number (each of
    // the two clients once stored under it left its row): both stay with the number, the card
    // shows the first and its save writes that one alone, the other kept as it was.
    void freeFieldsHeldTwiceForANumber_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void freeFieldsHeldTwiceForANumber()
    {
        QX_OPEN_BACKEND(true);
        const Clients::SaveResult saved = Clients::Save(*SharedDatabase, company(QStringLiteral("Dupont SA")), false, kAll, QStringLiteral("P1"), kToday);
        QVERIFY(saved.ok);
        const qint64 n = saved.number;
        QxTest::MsgRecorder rec;
        // Plants a second free row under a number that already has one, without naming nodoublon.
        // The check at the end finds the saved row under rank 0 and this one under rank 1.
        QVERIFY(QxTest::storeAsOlderBuild(QStringLiteral("qx_libresoc"),
                                          {QStringLiteral("insert into qx_libresoc (noidsoc,ch1,ch2,ch3,ch4,ch5,ch6,ch7,tb1,tb2,tb3,tb4) values "
                                                          "(%1,'Martin Ø','/','/','/','/','/','/','/','/','/','/')").arg(n)}));
        // Unlike a client number held twice, this changes no number, so the user is told nothing.
        QCOMPARE(rec.count(), 0);
        ClientRecord r;
        QCOMPARE(Clients::Load(*SharedDatabase, n, &r), Clients::LoadOutcome::Done);
        QCOMPARE(r.freeTexts[0], kHostile);
        r.freeTexts[0] = QStringLiteral("Dupont Ł");
        QVERIFY(Clients::Save(*SharedDatabase, r, false, kAll, QStringLiteral("P1"), kToday).ok);
        // Rank 0 has the new text and rank 1 still has the planted one; an update by noidsoc alone
        // would have written both.
        for (const auto &[rank, stored] : {std::pair{0, "Dupont Ł"}, {1, "Martin Ø"}})
            QCOMPARE(text(Db::SqlStatement(QStringLiteral("select ch1 from qx_libresoc where noidsoc = %1 and nodoublon = %2").arg(n).arg(rank))),
                     QString::fromUtf8(stored));
        QCOMPARE(rec.count(), 0);
    }

    void saveAndLoad_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void saveAndLoad()
    {
        QX_OPEN_BACKEND(true);
        // The first client of an empty table is number 1; texts are trimmed, empty ones "/".
        Clients::SaveResult r = Clients::Save(*SharedDatabase, company(kHostile), false, kAll, QStringLiteral("POSTE-Ø"), kToday);
        QVERIFY(r.ok);
        QCOMPARE(r.number, 1);
        QCOMPARE(col("typesoc", 1), QStringLiteral("0"));
        QCOMPARE(col("libsoc", 1), kHostile);
        QCOMPARE(col("nomcont", 1), QStringLiteral("Dupont"));
        QCOMPARE(col("prenomcont", 1), QStringLiteral("/"));
        // The workstation name given to the first save is the creation stamp; the update further
        // down must leave it alone.
        QCOMPARE(col("ordisaisie", 1), QStringLiteral("POSTE-Ø"));
        QCOMPARE(col("dtsaisie", 1).left(10), QStringLiteral("2026-12-14"));
        // No birthday is stored as 1900-01-01, and Load turns that back into an invalid date, as
        // checked below. Only the first ten characters are compared, which leaves out the time of
        // day.
        QCOMPARE(col("dtnaisscont", 1).left(10), QStringLiteral("1900-01-01"));
        QCOMPARE(col("coulfond", 1), QStringLiteral("-16777216"));
        QCOMPARE(col("ch1", 1, QStringLiteral("qx_libresoc")), kHostile);
        QCOMPARE(col("tb1", 1, QStringLiteral("qx_libresoc")), QStringLiteral("/"));

        ClientRecord back;
        QCOMPARE(Clients::Load(*SharedDatabase, 1, &back), Clients::LoadOutcome::Done);
        const ClientRecord sent = company(kHostile);
        QCOMPARE(back.libsoc, sent.libsoc);
        QCOMPARE(back.commentsoc, sent.commentsoc.trimmed());
        // The "/" stored for an empty text must not reach the caller, who gets an empty string.
        QCOMPARE(back.prenomcont, QString());
        QCOMPARE(back.noidzone, 3);
        QCOMPARE(back.cloture, 1);
        QCOMPARE(back.nomico, QStringLiteral("logo.ico"));
        QVERIFY(back.hasFreeRow);
        QCOMPARE(back.freeTexts[0], kHostile);
        QCOMPARE(back.freeCodes[2], QStringLiteral("C3"));
        QVERIFY(!back.birthday.isValid());

        // Updating keeps the kind and the creation stamp, and a company's stored birth date.
        QVERIFY(exec(Db::SqlStatement("update qx_societes set dtnaisscont = '1970-05-05 00:00:00' where noidsoc = 1")));
        // The copy carries number 1, so the save updates. It was loaded before the birth date was
        // planted, so it holds no birthday, and the 1970 date can only last if the save leaves
        // that column alone for a company.
        ClientRecord edit = back;
        edit.libsoc = QStringLiteral("Nouveau nom");
        edit.kind = Clients::CompanyKind;
        // Another workstation and the next day, so that the creation stamp and the modification
        // stamp cannot be mistaken for each other.
        r = Clients::Save(*SharedDatabase, edit, false, kAll, QStringLiteral("AUTRE"), kToday.addDays(1));
        QVERIFY(r.ok);
        QCOMPARE(count(Db::SqlStatement("select count(*) from qx_societes")), 1);
        QCOMPARE(count(Db::SqlStatement("select count(*) from qx_libresoc")), 1);
        QCOMPARE(col("libsoc", 1), QStringLiteral("Nouveau nom"));
        QCOMPARE(col("ordisaisie", 1), QStringLiteral("POSTE-Ø"));
        QCOMPARE(col("ordimodif", 1), QStringLiteral("AUTRE"));
        QCOMPARE(col("dtmodif", 1).left(10), QStringLiteral("2026-12-15"));
        QCOMPARE(col("dtnaisscont", 1).left(10), QStringLiteral("1970-05-05"));

        // A person: typesoc 1, no group, the birthday; an update keeps a stored group.
        ClientRecord p;
        p.kind = Clients::PersonKind;
        p.nomcont = QStringLiteral("Øre");
        // A person has no group: this text must not be stored, neither by the insert, which writes
        // "/", nor by the later update, which keeps the planted "G".
        p.groupesoc = QStringLiteral("ignored");
        p.birthday = QDate(1980, 2, 29);
        r = Clients::Save(*SharedDatabase, p, false, kAll, QStringLiteral("P"), kToday);
        QCOMPARE(r.number, 2);
        QCOMPARE(col("typesoc", 2), QStringLiteral("1"));
        QCOMPARE(col("groupesoc", 2), QStringLiteral("/"));
        QCOMPARE(col("libsoc", 2), QStringLiteral("/"));
        QCOMPARE(col("dtnaisscont", 2).left(10), QStringLiteral("1980-02-29"));
        QVERIFY(exec(Db::SqlStatement("update qx_societes set groupesoc = 'G' where noidsoc = 2")));
        // Save reports the new number in its result, so the record gets it by hand to make the
        // next save an update.
        p.number = 2;
        p.birthday = QDate();
        QVERIFY(Clients::Save(*SharedDatabase, p, false, kAll, QStringLiteral("P"), kToday).ok);
        QCOMPARE(col("groupesoc", 2), QStringLiteral("G"));
        // For a person an empty birthday clears the stored one, whereas the company above kept its
        // date.
        QCOMPARE(col("dtnaisscont", 2).left(10), QStringLiteral("1900-01-01"));

        // Stored "/" and nulls read as empty; a missing client says so.
        QVERIFY(exec(Db::SqlStatement("update qx_societes set nomico = null, cloture = null, noidzone = null where noidsoc = 2")));
        ClientRecord q;
        QCOMPARE(Clients::Load(*SharedDatabase, 2, &q), Clients::LoadOutcome::Done);
        QCOMPARE(q.nomico, QString());
        QCOMPARE(q.cloture, 0);
        QCOMPARE(q.noidzone, 0);
        // A number with no row gets an outcome of its own, which a caller can tell from a failed
        // read.
        QCOMPARE(Clients::Load(*SharedDatabase, 99, &q), Clients::LoadOutcome::Missing);
    }

    void ensureOnlyAndFailures_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void ensureOnlyAndFailures()
    {
        QX_OPEN_BACKEND(true);
        // ensureOnly on a new client: the client row alone.
        Clients::SaveResult r = Clients::Save(*SharedDatabase, company(QStringLiteral("A")), true, kAll, QStringLiteral("P"), kToday);
        QVERIFY(r.ok);
        QCOMPARE(r.number, 1);
        QCOMPARE(count(Db::SqlStatement("select count(*) from qx_libresoc")), 0);
        // ensureOnly on a stored client writes nothing, whatever the window holds.
        ClientRecord other = company(QStringLiteral("B"));
        // With the number of a stored client but another name, any write would show as "B" in
        // place of "A".
        other.number = 1;
        QVERIFY(Clients::Save(*SharedDatabase, other, true, kAll, QStringLiteral("P"), kToday).ok);
        QCOMPARE(col("libsoc", 1), QStringLiteral("A"));
        // The next full save updates it and inserts the free row.
        QVERIFY(Clients::Save(*SharedDatabase, other, false, kAll, QStringLiteral("P"), kToday).ok);
        // The first save made no free row, so this one has to update the client and insert the
        // free row in the same call.
        QCOMPARE(count(Db::SqlStatement("select count(*) from qx_libresoc")), 1);

        // Rights are checked in the save itself.
        r = Clients::Save(*SharedDatabase, company(QStringLiteral("C")), false, {false, true, true}, QStringLiteral("P"), kToday);
        // A record without a number needs the create right; the next save, of a stored client,
        // needs the modify right. Both refusals leave the single row alone.
        QCOMPARE(r.failed, Clients::SaveStep::NoCreateRight);
        r = Clients::Save(*SharedDatabase, other, false, {true, false, true}, QStringLiteral("P"), kToday);
        QCOMPARE(r.failed, Clients::SaveStep::NoModifyRight);
        QCOMPARE(count(Db::SqlStatement("select count(*) from qx_societes")), 1);

        // A failed free-field step of a new client leaves nothing and no number behind.
        QVERIFY(exec(Db::SqlStatement("drop table qx_libresoc")));
        // The missing table makes the save fail at its free-field step. The client row has to be
        // rolled back with it: the count stays at 1, no transaction is left open and the result
        // carries number 0, so a caller cannot keep a number that was never stored.
        r = Clients::Save(*SharedDatabase, company(QStringLiteral("D")), false, kAll, QStringLiteral("P"), kToday);
        QVERIFY(!r.ok);
        QCOMPARE(r.failed, Clients::SaveStep::FreeRead);
        QCOMPARE(r.number, 0);
        QCOMPARE(SharedDatabase->transactionDepth(), 0);
        QCOMPARE(count(Db::SqlStatement("select count(*) from qx_societes")), 1);
        // A client deleted elsewhere while its window was open comes back under its number.
        QVERIFY(exec(Db::SqlStatement("delete from qx_societes")));
        other.number = 1;
        // The create right is off and the modify right on, so bringing back a numbered client does
        // not count as creating one. The free table is still dropped here, and ensureOnly lets the
        // save succeed because it writes the client row alone.
        QVERIFY(Clients::Save(*SharedDatabase, other, true, {false, true, false}, QStringLiteral("P"), kToday).ok);
        QCOMPARE(col("libsoc", 1), QStringLiteral("B"));
    }

    void eightWorkstationsNumber_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void eightWorkstationsNumber()
    {
        QX_OPEN_BACKEND(true);
        constexpr int stations = 8, perStation = 6;
        // One connection for each thread, all opened and checked before the first thread starts,
        // so a failed open ends the test with no thread running. The vector must outlive the
        // threads, which use it by reference.
        std::vector<std::unique_ptr<Db::Database>> dbs;
        for (int i = 0; i < stations; ++i) {
            dbs.push_back(QxTest::openSecondConnection());
            QVERIFY(dbs.back());
        }
        // Several threads may add to it at once, hence the atomic. The test thread compares it
        // after all of them have ended.
        std::atomic<int> failures {0};
        QList<QThread *> threads;
        for (int s = 0; s < stations; ++s)
            threads << QThread::create([&, s] {
                for (int i = 0; i < perStation; ++i) {
                    ClientRecord r = company(QStringLiteral("Poste %1 n°%2 中").arg(s).arg(i));
                    // ensureOnly is on for i = 1, 3 and 5, so each workstation stores six clients
                    // but only three free rows.
                    const Clients::SaveResult res = Clients::Save(*dbs[s], r, i % 2 == 1, kAll, QStringLiteral("POSTE%1").arg(s), kToday);
                    if (!res.ok) {
                        qWarning("station %d: step %d: %s", s, int(res.failed), qPrintable(res.error));
                        ++failures;
                    }
                }
            });
        for (QThread *t : threads)
            t->start();
        for (QThread *t : threads) {
            QVERIFY(t->wait(120000));
            delete t;
        }
        QCOMPARE(failures.load(), 0);
        // The three counts together prove the numbers run from 1 to 48 (8 x 6) with none lost or
        // shared. A number given twice would leave 47 distinct ones, and a skipped one would push
        // the highest to 49.
        QCOMPARE(count(Db::SqlStatement("select count(*) from qx_societes")), stations * perStation);
        QCOMPARE(count(Db::SqlStatement("select count(distinct noidsoc) from qx_societes")), stations * perStation);
        QCOMPARE(count(Db::SqlStatement("select max(noidsoc) from qx_societes")), stations * perStation);
        // Half of the saves were full ones: 8 x 3 = 24 free rows.
        QCOMPARE(count(Db::SqlStatement("select count(*) from qx_libresoc")), stations * perStation / 2);
        QCOMPARE(count(Db::SqlStatement("select count(*) from qx_societes where libsoc = 'Poste 3 n°4 中'")), 1);
    }

    void cascadeDelete_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void cascadeDelete()
    {
        QX_OPEN_BACKEND(true);
        // Nine tables with a row for each client; with qx_societes that makes the 10 which total()
        // expects.
        const QStringList children = {"qx_libresoc", "qx_ayants", "qx_contactsoc", "qx_contratsoc", "qx_memosoc",
                                      "qx_donneesoc", "qx_documents", "qx_taches_clients", "histo_taches_clients"};
        // Client 5 is the one deleted; client 6 has the same rows and must keep all of them.
        for (qint64 c : {5, 6}) {
            QVERIFY(insertRow(QStringLiteral("qx_societes"), {{"noidsoc", c}, {"libsoc", "S"}}));
            for (const QString &t : children)
                QVERIFY(addChild(t, c));
        }
        // A task description that does not carry a client number; it has to outlive the delete.
        QVERIFY(insertRow(QStringLiteral("qx_taches_desc"), {{"noid", 70}}));
        auto total = [&](qint64 c) {
            int n = 0;
            for (const QString &t : children + QStringList{QStringLiteral("qx_societes")}) {
                Db::SqlStatement s(QStringLiteral("select count(*) from ") + t + QStringLiteral(" where noidsoc = "));
                n += qMax(0, count(s.integer(c))); // a dropped table counts nothing
            }
            return n;
        };
        // Another computer's lock refuses; this computer's own lock does not.
        QVERIFY(insertRow(QStringLiteral("qx_verrou"), {{"typeverrou", 1}, {"noid", 5}, {"nomordi", "AUTRE"}}));
        QCOMPARE(Clients::Delete(*SharedDatabase, 5, QStringLiteral("ICI")), Clients::DeleteOutcome::Locked);
        QCOMPARE(total(5), 10);
        // The lock now belongs to this computer, written in lower case while the delete passes
        // "ICI", so the names must match whatever their case.
        QVERIFY(exec(Db::SqlStatement("update qx_verrou set nomordi = 'ici'")));
        // A failing statement in the middle leaves every table as it was.
        QVERIFY(exec(Db::SqlStatement("drop table qx_documents")));
        // Failed and not Locked: the delete got past its own lock and stopped at the dropped
        // table.
        QCOMPARE(Clients::Delete(*SharedDatabase, 5, QStringLiteral("ICI")), Clients::DeleteOutcome::Failed);
        QCOMPARE(SharedDatabase->transactionDepth(), 0);
        // Ten rows less the one that went with the dropped table; the rows deleted before the
        // failure are back.
        QCOMPARE(total(5) , 9);
        // The table returns empty, so both clients get their row again and each total is back at
        // 10 before the delete that must succeed.
        QVERIFY(exec(Db::SqlStatement("create table qx_documents (noidsoc int, noressource int)")));
        QVERIFY(addChild(QStringLiteral("qx_documents"), 5));
        QVERIFY(addChild(QStringLiteral("qx_documents"), 6));
        QCOMPARE(Clients::Delete(*SharedDatabase, 5, QStringLiteral("ICI")), Clients::DeleteOutcome::Done);
        QCOMPARE(total(5), 0);
        QCOMPARE(total(6), 10);
        QCOMPARE(count(Db::SqlStatement("select count(*) from qx_taches_desc where noid = 70")), 1);
        // Number 0 belongs to no stored client and is refused as a failure, not reported as done.
        QCOMPARE(Clients::Delete(*SharedDatabase, 0, QStringLiteral("ICI")), Clients::DeleteOutcome::Failed);
    }

    void freeDefinitions_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    // The definitions live in globals: index 0 of each array holds the captions and index 1 the
    // visible flags, as text. The test fills them, lets the reads create the missing rows, then
    // changes a row and reads again to see the globals follow the table.
    void freeDefinitions()
    {
        QX_OPEN_BACKEND(true);
        QxTest::MsgRecorder rec;
        FreeFieldsTitle = QStringLiteral("&Champs Libres");
        for (int i = 0; i < 7; ++i) {
            FreeFieldDefs[0][i] = QStringLiteral("Champs %1").arg(i + 1);
            FreeFieldDefs[1][i] = QStringLiteral("1");
        }
        // The second caption goes to column ch2; its apostrophe checks that the insert quotes its
        // texts.
        FreeFieldDefs[0][1] = QStringLiteral("N° d'ordre");
        for (int i = 0; i < 4; ++i) {
            FreeTableDefs[0][i] = QStringLiteral("Table %1").arg(i + 1);
            FreeTableDefs[1][i] = QStringLiteral("1");
        }
        FreeDataTitle = QStringLiteral("&Données Libres");
        // No row: one is made from memory, memory untouched.
        QVERIFY(lecturesbase::ReadFreeFieldDefs());
        QVERIFY(lecturesbase::ReadFreeDataDefs());
        QCOMPARE(FreeFieldsTitle, QStringLiteral("&Champs Libres"));
        // The stored title is not the one in memory: the new row gets a fixed title, while the
        // captions do come from memory.
        QCOMPARE(text(Db::SqlStatement("select titre from qx_chlibres where typechlibre = 0")), QStringLiteral("Champs &Libre"));
        QCOMPARE(text(Db::SqlStatement("select ch2 from qx_chlibres where typechlibre = 0")), QStringLiteral("N° d'ordre"));
        // Columns count from 1 and the arrays from 0, so visch3 is read into [1][2] and ch4 into
        // [0][3]. A "/" caption reads as empty, but a "/" title falls back to a default, "Champs
        // &Libres".
        QVERIFY(exec(Db::SqlStatement("update qx_chlibres set visch3 = 0, ch4 = '/', titre = '/'")));
        QVERIFY(lecturesbase::ReadFreeFieldDefs());
        QCOMPARE(FreeFieldsTitle, QStringLiteral("Champs &Libres"));
        QCOMPARE(FreeFieldDefs[1][2], QStringLiteral("0"));
        QCOMPARE(FreeFieldDefs[0][3], QString());
        // The read of the free data definitions also found no row and made exactly one.
        QCOMPARE(count(Db::SqlStatement("select count(*) from qx_donneeslibres")), 1);
        QCOMPARE(rec.count(), 0);
    }
};

QX_TEST(TestClientRecord)
#include "test_clientrecord.moc"

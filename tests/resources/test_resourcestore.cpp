/*
 * Tests the resource and team store against a real database: the tests seed rows with the fixture,
 * call the store's save, load, list and delete functions, then check both the result and the raw
 * rows left behind. The numbers they expect (1 for the first resource) rest on tables that start
 * without resources. A refusal is checked through its Tx::Outcome and, where there is one, the
 * fault or flag that names its cause. The last two tests drive eight connections from eight
 * threads, and leave the checks to the thread that runs the test.
 */
#include "tests/support/testsupport.h"
#include "tests/support/testdb.h"
#include "tests/resources/resourcesfixture.h"
#include "core/helpers/general.h"
#include "core/helpers/locks.h"
#include "resources/resourcestore.h"
#include "tasks/catalogues/skills.h"

#include <QThread>

#include <atomic>
#include <future>

using namespace ResourcesFixture;
using namespace Resources;

namespace {

// The values are ones that are easy to lose on the way to the database: several scripts, an
// apostrophe, a leap day, a name of blanks only. noid is not set, so saving the row creates a
// resource; coulfond is not set either, and saveAndLoad expects DefaultBackground for it.
ResourceRow sample(const QString &label)
{
    ResourceRow r;
    r.libelle = label;
    r.typeressource = 1;
    r.civilite = 2;
    r.nom = Unicode();
    r.prenom = QStringLiteral("  ");
    r.ville = QStringLiteral("Saint-Ouen l'Aumône");
    r.mail = QStringLiteral("a@b.fr");
    r.anniversaire = QDate(1980, 2, 29);
    r.noidprofil = 0;
    r.nomico = QStringLiteral("photo.jpg");
    return r;
}

// Returns the number that SaveResource wrote into r.noid, or -1, which equals no number a test
// expects. By default the services list is empty and the skills pointer null, and the save treats
// these two differently, as saveAndLoad shows.
qint64 newResource(const QString &label, const QStringList &services = {}, const QVector<qint64> *skills = nullptr)
{
    ResourceRow r = sample(label);
    if (SaveResource(*SharedDatabase, &r, services, skills, AllRights, nullptr) != Tx::Outcome::Done)
        return -1;
    return r.noid;
}

// A task of the given resources with one row in every task table and its history copies (a
// snapshot of its own number).
void addTask(qint64 id, const QVector<qint64> &resources)
{
    // QVERIFY returns from the function it stands in: a failed insert ends addTask and marks the
    // test as failed, but the calling test goes on.
    QVERIFY(insertRow(QStringLiteral("qx_taches_desc"), {{QStringLiteral("noid"), id}, {QStringLiteral("origine"), 1}}));
    QVERIFY(insertRow(QStringLiteral("qx_taches_dates"), {{QStringLiteral("noid"), id}, {QStringLiteral("noiddate"), 1}}));
    QVERIFY(insertRow(QStringLiteral("qx_taches_clients"), {{QStringLiteral("noid"), id}, {QStringLiteral("noidsoc"), 3}}));
    // The cost line names the first resource of the list, so the order matters: task 11 with {1,
    // 2} has its cost on resource 1, and deletion() relies on that.
    QVERIFY(insertRow(QStringLiteral("qx_taches_couts"), {{QStringLiteral("noidtache"), id}, {QStringLiteral("rgcout"), 1}, {QStringLiteral("noidressource"), resources.first()}}));
    QVERIFY(insertRow(QStringLiteral("qx_periode"), {{QStringLiteral("noid"), id}}));
    QVERIFY(insertRow(QStringLiteral("qx_alertes"), {{QStringLiteral("noid"), id}, {QStringLiteral("typealerte"), QStringLiteral("TACHE")}, {QStringLiteral("noidtype"), id}}));
    for (qint64 r : resources)
        QVERIFY(insertRow(QStringLiteral("qx_taches_ressources"), {{QStringLiteral("noid"), id}, {QStringLiteral("noidressource"), r}}));
    // These history tables hold the task in noid, so one loop fills them; the cost history holds
    // it in noidtache and needs its own insert.
    for (const char *h : {"histo_taches_desc", "histo_taches_dates", "histo_taches_clients", "histo_taches_ressources", "histo_periode", "histo_alertes"})
        QVERIFY(insertRow(QLatin1String(h), {{QStringLiteral("nomordi"), QStringLiteral("P2")}, {QStringLiteral("nohisto"), id}, {QStringLiteral("noid"), id}}));
    QVERIFY(insertRow(QStringLiteral("histo_taches_couts"), {{QStringLiteral("nomordi"), QStringLiteral("P2")}, {QStringLiteral("nohisto"), id}, {QStringLiteral("noidtache"), id}}));
}

// Counts what addTask wrote for one task. With one resource that is 5 rows in the live noid
// tables, 6 in the history ones, then 1 cost, 1 cost history and 1 alert, so 14; a second resource
// makes it 15. A table added to addTask has to be counted here too, or rows that a deletion leaves
// in it go unseen.
int taskRows(qint64 id)
{
    const QString n = QString::number(id);
    int total = 0;
    for (const char *t : {"qx_taches_desc", "qx_taches_dates", "qx_taches_clients", "qx_taches_ressources", "qx_periode",
                          "histo_taches_desc", "histo_taches_dates", "histo_taches_clients", "histo_taches_ressources",
                          "histo_periode", "histo_alertes"})
        total += rows(QLatin1String(t), QStringLiteral("noid = ") + n);
    total += rows(QStringLiteral("qx_taches_couts"), QStringLiteral("noidtache = ") + n);
    total += rows(QStringLiteral("histo_taches_couts"), QStringLiteral("noidtache = ") + n);
    // Live alerts are matched on noidtype, which points at the task, and not on the alert's own
    // noid.
    total += rows(QStringLiteral("qx_alertes"), QStringLiteral("noidtype = ") + n);
    return total;
}

} // namespace

// Qt Test runs each test slot once for each row that its _data slot adds. listStatement has no
// _data slot, since it only compares SQL text and opens no database.
class TestResourceStore : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test and each data row. saveAndLoad changes ComputerName to P9 halfway, so
    // the name is put back here; it also has to differ from P2, the workstation that holds the
    // lock in deletion().
    void init() { ComputerName = QStringLiteral("P1"); }
    void cleanupTestCase() { QxTest::closeSharedDatabase(); }

    // Skill domains and services that an older database holds under equal codes (TECH and tech,
    // COMPTA and Compta): a resource's skills and services are read once each, with the label of
    // the row their code names (the same text, else the first ranked); the skills' pick list too.
    void equalCodesJoinOnce_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void equalCodesJoinOnce()
    {
        QX_OPEN_BACKEND(true);
        {
            // Storing equal codes is expected to give one message per table, each naming its
            // codes. The recorder catches them and is gone at the end of the block.
            QxTest::MsgRecorder told;
            QVERIFY(QxTest::storeAsOlderBuild(QStringLiteral("qx_domaines"), {"insert into qx_domaines (code, libelle) values ('TECH', 'Technique')",
                                                                              "insert into qx_domaines (code, libelle) values ('tech', 'Technologie')"}));
            QVERIFY(QxTest::storeAsOlderBuild(QStringLiteral("qx_services"), {"insert into qx_services (code, libelle) values ('COMPTA', 'Comptabilité')",
                                                                              "insert into qx_services (code, libelle) values ('Compta', 'Contrôle')"}));
            QCOMPARE(told.count(), 2);
            QVERIFY(told.contains(QStringLiteral("Domaines de compétence :\n«\u00a0TECH\u00a0», «\u00a0tech\u00a0»")));
            QVERIFY(told.contains(QStringLiteral("Services :\n«\u00a0COMPTA\u00a0», «\u00a0Compta\u00a0»")));
        }
        // Three spellings for two stored codes: "tech" and "TECH" each find a row with the same
        // text and read Technologie and Technique, while "Tech" finds none and takes the first
        // ranked, TECH, so Technique. A plain join that ignores case would give 6 rows here
        // instead of 3.
        QVERIFY(skill(1, QStringLiteral("tech"), QStringLiteral("Soudure")) && skill(2, QStringLiteral("TECH"), QStringLiteral("Câblage"))
                && skill(3, QStringLiteral("Tech"), QStringLiteral("Peinture")));
        QVERIFY(insertRow(QStringLiteral("qx_ressources"), {{"noid", 1}, {"libelle", "Alice"}}));
        for (int i = 1; i <= 3; ++i)
            QVERIFY(insertRow(QStringLiteral("qx_resscompetences"), {{"noressource", 1}, {"idcompetence", i}}));
        // "Compta" has a row of its own and reads Contrôle; "compta" has none and falls back to
        // COMPTA, so Comptabilité. The code comes back as the resource holds it, not as the
        // services table spells it.
        for (const char *code : {"Compta", "compta"})
            QVERIFY(insertRow(QStringLiteral("qx_ressserv"), {{"noressource", 1}, {"codeserv", code}}));
        QVector<SkillRow> skills;
        QVERIFY(LoadSkills(*SharedDatabase, 1, &skills));
        QStringList got;
        for (const SkillRow &r : skills)
            got << r.domain + '/' + r.label;
        got.sort();
        QCOMPARE(got, (QStringList{"Technique/Câblage", "Technique/Peinture", "Technologie/Soudure"}));
        QVector<ServiceRow> services;
        QVERIFY(LoadServices(*SharedDatabase, 1, &services));
        got.clear();
        for (const ServiceRow &r : services)
            got << r.code + '/' + r.label;
        got.sort();
        QCOMPARE(got, (QStringList{"Compta/Contrôle", "compta/Comptabilité"}));
        Db::Recordset rs;
        QVERIFY(SharedDatabase->query(Skills::PickListQuery({}), rs));
        got.clear();
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            got << rs.text(0) + '/' + rs.text(1);
        // Compared without sorting, unlike the two lists above: the order of the pick list, by
        // domain label and then skill label, is part of the check.
        QCOMPARE(got, (QStringList{"Technique/Câblage", "Technique/Peinture", "Technologie/Soudure"}));
    }

    // A new resource gets the highest number plus one, its texts read back as typed (any
    // script, apostrophes, blanks trimmed to "/"), its services and skills with it; an update
    // keeps the creation stamp; a number freed at the top comes back.
    void saveAndLoad_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void saveAndLoad()
    {
        QX_OPEN_BACKEND(true);
        QVERIFY(codeRow(QStringLiteral("qx_services"), QStringLiteral("AT'1"), Unicode()));
        QVERIFY(codeRow(QStringLiteral("qx_domaines"), QStringLiteral("D"), QStringLiteral("Domaine")));
        QVERIFY(skill(7, QStringLiteral("D"), QStringLiteral("Soudure")));
        const QVector<qint64> skills{7};
        // The first resource gets 0 + 1 = 1 and takes service AT'1 and skill 7 with it; the
        // second, saved with neither, gets 2.
        QCOMPARE(newResource(QStringLiteral("L'équipe ") + Unicode(), {QStringLiteral("AT'1")}, &skills), 1);
        QCOMPARE(newResource(QStringLiteral("Deux")), 2);

        ResourceRow r;
        QCOMPARE(LoadResource(*SharedDatabase, 1, &r), LoadResult::Loaded);
        QCOMPARE(r.libelle, QStringLiteral("L'équipe ") + Unicode());
        QCOMPARE(r.nom, Unicode());
        QCOMPARE(r.prenom, QString());
        // LoadResource turns the stored "/" into an empty string, so only the raw column shows
        // what was written for a name of blanks.
        QCOMPARE(text(QStringLiteral("select prenomressource from qx_ressources where noid = 1")), QStringLiteral("/"));
        QCOMPARE(r.ville, QStringLiteral("Saint-Ouen l'Aumône"));
        QCOMPARE(r.typeressource, 1);
        QCOMPARE(r.civilite, 2);
        QCOMPARE(r.anniversaire, QDate(1980, 2, 29));
        QCOMPARE(r.coulfond, DefaultBackground);
        QCOMPARE(r.nomico, QStringLiteral("photo.jpg"));
        QVector<ServiceRow> services;
        QVERIFY(LoadServices(*SharedDatabase, 1, &services));
        QCOMPARE(services.size(), 1);
        QCOMPARE(services[0].label, Unicode());
        QVector<SkillRow> sk;
        QVERIFY(LoadSkills(*SharedDatabase, 1, &sk));
        QCOMPARE(sk.size(), 1);
        QCOMPARE(sk[0].label, QStringLiteral("Soudure"));

        // An update under another computer's name: the creation stamp stays.
        QVERIFY(exec(Db::SqlStatement(QStringLiteral("update qx_ressources set dtsaisie = ")).date(QDate(2020, 1, 1)).sql(QStringLiteral(" where noid = 1"))));
        // Another name and a creation date years back let the checks tell a kept stamp from a
        // rewritten one: ordisaisie must still be P1 and dtsaisie still before 2021, while
        // ordimodif becomes P9.
        ComputerName = QStringLiteral("P9");
        r.anniversaire = QDate();
        // r holds number 1 from the load, which makes this save an update. The birthday cleared
        // just above must later read back as an invalid date.
        QCOMPARE(SaveResource(*SharedDatabase, &r, {}, nullptr, AllRights, nullptr), Tx::Outcome::Done);
        QCOMPARE(text(QStringLiteral("select ordisaisie from qx_ressources where noid = 1")), QStringLiteral("P1"));
        QCOMPARE(text(QStringLiteral("select ordimodif from qx_ressources where noid = 1")), QStringLiteral("P9"));
        QCOMPARE(count(Db::SqlStatement(QStringLiteral("select count(*) from qx_ressources where noid = 1 and dtsaisie < ")).date(QDate(2021, 1, 1))), 1);
        QCOMPARE(rows(QStringLiteral("qx_ressserv"), QStringLiteral("noressource = 1")), 0);     // the list was empty
        QCOMPARE(rows(QStringLiteral("qx_resscompetences"), QStringLiteral("noressource = 1")), 1); // skills not given: kept
        QCOMPARE(LoadResource(*SharedDatabase, 1, &r), LoadResult::Loaded);
        QVERIFY(!r.anniversaire.isValid());

        // With 2 gone the highest number is 1, so the next one is 2 again. Rows still naming the
        // old 2 would then belong to the new resource, which is why deletion() looks for
        // leftovers.
        QVERIFY(exec(Db::SqlStatement(QStringLiteral("delete from qx_ressources where noid = 2"))));
        QCOMPARE(newResource(QStringLiteral("Trois")), 2);
        QCOMPARE(LoadResource(*SharedDatabase, 99, &r), LoadResult::NotFound);
    }

    // 16 bits: the 32768th number is refused and nothing is written; rights are checked in the
    // save itself; a stored kind outside 0..2 reads as 0, a negative one keeps its digit.
    void limitsAndRights_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void limitsAndRights()
    {
        QX_OPEN_BACKEND(true);
        // One resource at MaxNumber is enough to use up the range, since the next number is taken
        // from the highest in use and not from the gaps below it.
        QVERIFY(UsersFixture::addResource(MaxNumber, QStringLiteral("Haut")));
        ResourceRow r = sample(QStringLiteral("Trop"));
        SaveReport rep;
        QCOMPARE(SaveResource(*SharedDatabase, &r, {QStringLiteral("S")}, nullptr, AllRights, &rep), Tx::Outcome::Refused);
        QCOMPARE(rep.fault, SaveFault::TooHigh);
        // A refused save has to leave noid at 0: with a number in it, the next save of the same
        // row would count as an update of a resource that was never written. The one row counted
        // below is the seeded one.
        QCOMPARE(r.noid, 0);
        QCOMPARE(rows(QStringLiteral("qx_ressources")), 1);
        QCOMPARE(rows(QStringLiteral("qx_ressserv")), 0);

        QVERIFY(exec(Db::SqlStatement(QStringLiteral("delete from qx_ressources"))));
        // The rights stand in the order create, change, delete. Without the first, a row with noid
        // 0 is refused. With the first alone the same row is saved once and gets its number, so
        // its second save is a change and is refused.
        QCOMPARE(SaveResource(*SharedDatabase, &r, {}, nullptr, {false, true, true}, &rep), Tx::Outcome::Refused);
        QCOMPARE(rep.fault, SaveFault::NoRight);
        QCOMPARE(rows(QStringLiteral("qx_ressources")), 0);
        QCOMPARE(SaveResource(*SharedDatabase, &r, {}, nullptr, {true, false, false}, &rep), Tx::Outcome::Done);
        QCOMPARE(SaveResource(*SharedDatabase, &r, {}, nullptr, {true, false, false}, &rep), Tx::Outcome::Refused);

        // Set by plain SQL, as the point is how a load treats stored values: kind -1 loses its
        // sign and reads as 1, while civilite 3 comes back untouched.
        QVERIFY(exec(Db::SqlStatement(QStringLiteral("update qx_ressources set typeressource = -1, civilite = 3"))));
        ResourceRow back;
        QCOMPARE(LoadResource(*SharedDatabase, r.noid, &back), LoadResult::Loaded);
        QCOMPARE(back.typeressource, 1);
        QCOMPARE(back.civilite, 3); // as stored: the card names a civility its list lacks
    }

    // The deletion: sole tasks with all their rows and undo copies, links, memos, dependants,
    // memberships, the user link and cost-line references, in one transaction with the stamp;
    // a task shared with another resource stays; a sole task locked by another workstation
    // stops everything.
    void deletion_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void deletion()
    {
        QX_OPEN_BACKEND(true);
        QCOMPARE(newResource(QStringLiteral("Un"), {QStringLiteral("S1")}), 1);
        QCOMPARE(newResource(QStringLiteral("Deux")), 2);
        // Task 10 belongs to resource 1 alone, 11 to both resources, 12 to resource 2 alone.
        // Deleting 1 must take 10 and leave 11 and 12.
        addTask(10, {1});
        addTask(11, {1, 2});
        addTask(12, {2});
        // An occurrence moved alone of the sole master 10.
        QVERIFY(insertRow(QStringLiteral("qx_taches_desc"), {{QStringLiteral("noid"), 13}, {QStringLiteral("noidper"), 10}}));
        // The master names itself in noidper, and occurrence 13 names it too. 13 has no resource
        // row of its own, so only this link can lead the deletion to it.
        QVERIFY(exec(Db::SqlStatement(QStringLiteral("update qx_taches_desc set noidper = 10 where noid = 10"))));
        // Memos of resources and of clients share one table: this one has noidsoc 0 and resource
        // 1, the next has client 5 and resource 0. Both have rank 1, so a deletion that went by
        // rank alone would take the client's memo as well.
        QVERIFY(insertRow(QStringLiteral("qx_memosoc"), {{QStringLiteral("noidsoc"), 0}, {QStringLiteral("noressource"), 1}, {QStringLiteral("rgmemo"), 1}}));
        QVERIFY(insertRow(QStringLiteral("qx_memosoc"), {{QStringLiteral("noidsoc"), 5}, {QStringLiteral("noressource"), 0}, {QStringLiteral("rgmemo"), 1}}));
        QVERIFY(insertRow(QStringLiteral("qx_ayants"), {{QStringLiteral("noidsoc"), 0}, {QStringLiteral("noidressource"), 1}, {QStringLiteral("rgayant"), 1}}));
        QVERIFY(insertRow(QStringLiteral("qx_equipes_ress"), {{QStringLiteral("noequipe"), 1}, {QStringLiteral("noressource"), 1}}));
        QVERIFY(insertRow(QStringLiteral("qx_equipes_ress"), {{QStringLiteral("noequipe"), 1}, {QStringLiteral("noressource"), 2}}));
        QVERIFY(insertRow(QStringLiteral("qx_utilisateurs"), {{QStringLiteral("codeutil"), QStringLiteral("U")}, {QStringLiteral("noressource"), 1}}));
        QVERIFY(insertRow(QStringLiteral("qx_resscontrat"), {{QStringLiteral("noressource"), 1}, {QStringLiteral("nocontrat"), 1}}));
        QVERIFY(lecturesbase::ReadChangeStamp());
        // Kept so that the end of the test can show that the deletion moved the stamp.
        const QString stampBefore = text(QStringLiteral("select utilmaj from qx_refresh"));

        // Task 10 is open in another workstation's task window.
        QVERIFY(insertRow(QStringLiteral("qx_verrou"), {{QStringLiteral("typeverrou"), 0}, {QStringLiteral("noid"), 10}, {QStringLiteral("nomordi"), QStringLiteral("P2")}}));
        qint64 busy = 0;
        bool noRight = false;
        // The refusal gives its cause in busy, the number of the locked task. The resource and all
        // 14 rows of task 10 must still be there, since a deletion is done whole or not at all.
        QCOMPARE(DeleteResource(*SharedDatabase, 1, AllRights, ComputerName, &busy, &noRight), Tx::Outcome::Refused);
        QCOMPARE(busy, 10);
        QCOMPARE(rows(QStringLiteral("qx_ressources"), QStringLiteral("noid = 1")), 1);
        QCOMPARE(taskRows(10), 14);
        // The lock on task 10 is still in place here; the missing delete right is reported through
        // noRight all the same.
        QCOMPARE(DeleteResource(*SharedDatabase, 1, {true, true, false}, ComputerName, &busy, &noRight), Tx::Outcome::Refused);
        QVERIFY(noRight);

        QVERIFY(exec(Db::SqlStatement(QStringLiteral("delete from qx_verrou"))));
        QCOMPARE(DeleteResource(*SharedDatabase, 1, AllRights, ComputerName, &busy, &noRight), Tx::Outcome::Done);
        QCOMPARE(rows(QStringLiteral("qx_ressources"), QStringLiteral("noid = 1")), 0);
        QCOMPARE(taskRows(10), 0);
        QCOMPARE(rows(QStringLiteral("qx_taches_desc"), QStringLiteral("noid = 13")), 0);
        QCOMPARE(rows(QStringLiteral("qx_taches_ressources"), QStringLiteral("noid = 11")), 1);
        QCOMPARE(rows(QStringLiteral("qx_taches_desc"), QStringLiteral("noid in (11, 12)")), 2);
        // Task 11 had its cost line on resource 1. The line itself stays, as the next check shows,
        // but it no longer names the deleted resource.
        QCOMPARE(rows(QStringLiteral("qx_taches_couts"), QStringLiteral("noidressource = 1")), 0);
        QCOMPARE(rows(QStringLiteral("qx_taches_couts"), QStringLiteral("noidtache = 11")), 1);
        for (const char *t : {"qx_ressserv", "qx_resscontrat", "qx_resscompetences"})
            QCOMPARE(rows(QLatin1String(t), QStringLiteral("noressource = 1")), 0);
        QCOMPARE(rows(QStringLiteral("qx_memosoc")), 1);   // the client's memo stays
        QCOMPARE(rows(QStringLiteral("qx_ayants")), 0);
        QCOMPARE(rows(QStringLiteral("qx_equipes_ress")), 1);
        // User U is kept; only the link to the resource is set to 0.
        QCOMPARE(rows(QStringLiteral("qx_utilisateurs"), QStringLiteral("noressource = 0")), 1);
        QVERIFY(text(QStringLiteral("select utilmaj from qx_refresh")) != stampBefore);

        // The number comes back: the new resource inherits nothing.
        QCOMPARE(DeleteResource(*SharedDatabase, 2, AllRights, ComputerName, &busy, &noRight), Tx::Outcome::Done);
        // Since the first deletion, resource 2 was the only one left on task 11, so this time 11
        // goes along with 12.
        QCOMPARE(taskRows(11) + taskRows(12), 0);
        // No resource is left, so the numbering starts again at 1, the number that the team, the
        // user and the tasks above once referred to.
        QCOMPARE(newResource(QStringLiteral("Nouveau")), 1);
        QCOMPARE(rows(QStringLiteral("qx_equipes_ress"), QStringLiteral("noressource = 1")), 0);
    }

    // Sub-records: ranks are the highest plus one, a vanished one is written again under its
    // rank; the memo order writes only the rows whose place changed.
    void subRecords_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void subRecords()
    {
        QX_OPEN_BACKEND(true);
        const qint64 n = newResource(QStringLiteral("R"));
        // The Write functions run inside Tx::Run here, which hands back their outcome. The Delete
        // functions and SetMemoOrder are called on the database directly.
        auto inTx = [&](const std::function<Tx::Outcome(Db::Database &)> &f) {
            return Tx::Run(*SharedDatabase, [&] { return f(*SharedDatabase); });
        };
        // Number 0 asks for a new contract. The write does not put the new number into c, so the
        // second call, still with 0, adds contract 2 instead of changing contract 1.
        ContractRow c{0, QStringLiteral("CDI"), QDate(2024, 1, 1), QDate(), Unicode()};
        QCOMPARE(inTx([&](Db::Database &db) { return WriteContract(db, n, c, ComputerName); }), Tx::Outcome::Done);
        c.start = QDate(2025, 1, 1);
        QCOMPARE(inTx([&](Db::Database &db) { return WriteContract(db, n, c, ComputerName); }), Tx::Outcome::Done);
        QVector<ContractRow> cs;
        QVERIFY(ListContracts(*SharedDatabase, n, &cs));
        QCOMPARE(cs.size(), 2);
        QCOMPARE(cs[0].nocontrat, 2);   // newest start first
        QCOMPARE(cs[1].comment, Unicode());
        // A contract without an end is written with an invalid date and has to come back with one.
        QVERIFY(!cs[1].end.isValid());
        QCOMPARE(DeleteContract(*SharedDatabase, n, 1, AllRights), Tx::Outcome::Done);
        c.nocontrat = 1;   // open on a card while another workstation deleted it
        QCOMPARE(inTx([&](Db::Database &db) { return WriteContract(db, n, c, ComputerName); }), Tx::Outcome::Done);
        QCOMPARE(rows(QStringLiteral("qx_resscontrat"), QStringLiteral("nocontrat = 1")), 1);
        // Deleting a contract counts as a change to the resource: the rights refused here include
        // delete but lack change.
        QCOMPARE(DeleteContract(*SharedDatabase, n, 1, {true, false, true}), Tx::Outcome::Refused);

        // The memos get ranks 1 to 3 and the dates 1 to 3 March, so rank 3 is the newest.
        for (int i = 0; i < 3; ++i) {
            MemoRow m{0, QStringLiteral("T"), QDate(2026, 3, i + 1), QStringLiteral("Titre ") + QString::number(i), QString(), 0};
            QCOMPARE(inTx([&](Db::Database &db) { return WriteMemo(db, n, m, ComputerName); }), Tx::Outcome::Done);
        }
        QVector<MemoRow> ms;
        QVERIFY(ListMemos(*SharedDatabase, n, &ms));
        QCOMPARE(ms.size(), 3);
        QCOMPARE(ms[0].rgmemo, 3);   // the newest first
        QCOMPARE(ms[0].comment, QStringLiteral("/"));
        SharedDatabase->resetStatementCount();
        // The first list gives the ranks in their new order, the second the place each had before.
        // Rank 3 stays at place 1 and rank 2 at place 2; rank 1 had 0 and moves to place 3, so a
        // single row is written.
        QCOMPARE(SetMemoOrder(*SharedDatabase, n, {3, 2, 1}, {1, 2, 0}), Tx::Outcome::Done);
        const qint64 withOne = SharedDatabase->statementCount();
        SharedDatabase->resetStatementCount();
        QCOMPARE(SetMemoOrder(*SharedDatabase, n, {3, 2, 1}, {1, 2, 3}), Tx::Outcome::Done);
        // The places given already match the order, so not even a transaction is begun.
        QCOMPARE(SharedDatabase->statementCount(), 0);
        // begin, one update, commit (and on a server the commit mark)
        QVERIFY(withOne <= (DatabaseKind == Db::BackendKind::MySql ? 4 : 3));
        QCOMPARE(text(QStringLiteral("select hierar from qx_memosoc where rgmemo = 1")), QStringLiteral("3"));

        DependantRow d;
        d.nom = Unicode();
        d.sexe = 1;
        // d keeps its default rank through both writes, so each adds a row, with ranks 1 and 2.
        QCOMPARE(inTx([&](Db::Database &db) { return WriteDependant(db, n, d, ComputerName); }), Tx::Outcome::Done);
        QCOMPARE(inTx([&](Db::Database &db) { return WriteDependant(db, n, d, ComputerName); }), Tx::Outcome::Done);
        QVector<DependantRow> ds;
        QVERIFY(ListDependants(*SharedDatabase, n, &ds));
        QCOMPARE(ds.size(), 2);
        QCOMPARE(ds[1].rgayant, 2);
        QCOMPARE(ds[0].nom, Unicode());
        // The dependants' list hands out a blank text as the stored "/", where LoadResource gives
        // an empty string.
        QCOMPARE(ds[0].prenom, QStringLiteral("/"));
        QCOMPARE(ds[0].codeparente, QStringLiteral("/"));
        QCOMPARE(DeleteDependant(*SharedDatabase, n, 2, AllRights), Tx::Outcome::Done);
        // The highest rank left is 1, so the new dependant gets 2 again.
        QCOMPARE(inTx([&](Db::Database &db) { return WriteDependant(db, n, d, ComputerName); }), Tx::Outcome::Done);
        QCOMPARE(rows(QStringLiteral("qx_ayants"), QStringLiteral("rgayant = 2")), 1);
    }

    // The list's statement for each state of the two boxes.
    void listStatement()
    {
        // The comparisons are exact, down to the two spaces before "where".
        const QString start = QStringLiteral("select libelle,typeressource,nomressource,prenomressource,noid,nomico from qx_ressources  where noid >= 0 ");
        const QString order = QStringLiteral(" order by typeressource,libelle,noid");
        // When the first flag of a box is true, its list of values has no effect: kind 1 is given
        // here and no filter appears.
        QCOMPARE(ResourceListStatement({true, {QStringLiteral("1")}}, {true, {}}).textSql(), start + order);
        QCOMPARE(ResourceListStatement({false, {QStringLiteral("0"), QStringLiteral("2")}}, {true, {}}).textSql(),
                 start + QStringLiteral(" and typeressource in (0,2) ") + order);
        // A box with nothing chosen gives an empty statement, not a list without that filter.
        QVERIFY(ResourceListStatement({false, {}}, {true, {}}).isEmpty());
        QVERIFY(ResourceListStatement({true, {}}, {false, {}}).isEmpty());
        // Kinds are written into the SQL text itself, so an entry that is not a plain kind empties
        // the whole statement.
        QVERIFY(ResourceListStatement({false, {QStringLiteral("0) or (1=1")}}, {true, {}}).isEmpty());
        // Service codes travel as parameters, so the apostrophe needs no escaping. An empty code
        // is turned into "/", the form in which blanks are stored.
        const Db::SqlStatement s = ResourceListStatement({true, {}}, {false, {QStringLiteral("A'B"), QString()}});
        QCOMPARE(s.textSql(), start + QStringLiteral(" and noid in (select noressource from qx_ressserv where codeserv in (?,?))") + order);
        QCOMPARE(s.params(), QVariantList({QStringLiteral("A'B"), QStringLiteral("/")}));
    }

    // The list fills in one statement whatever its size, service filter included.
    void listOnFiveHundred_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void listOnFiveHundred()
    {
        QX_OPEN_BACKEND(true);
        // One transaction for the whole filling spares a commit for each row.
        QVERIFY(SharedDatabase->beginTrans());
        for (int i = 1; i <= 500; ++i) {
            QVERIFY(UsersFixture::addResource(i, QStringLiteral("R%1").arg(i, 3, 10, QLatin1Char('0'))));
            // Odd numbers alone get service S: 1, 3 and so on up to 499, which makes the 250 rows
            // expected below.
            if (i % 2)
                QVERIFY(insertRow(QStringLiteral("qx_ressserv"), {{QStringLiteral("noressource"), i}, {QStringLiteral("codeserv"), QStringLiteral("S")}}));
        }
        QVERIFY(SharedDatabase->commitTrans());
        // Reset after the filling, so that the count covers the list alone. One further lookup per
        // resource would show as 251 statements instead of 1.
        SharedDatabase->resetStatementCount();
        Db::Recordset rs;
        QVERIFY(SharedDatabase->query(ResourceListStatement({true, {}}, {false, {QStringLiteral("S")}}), rs));
        QCOMPARE(rs.recordCount(), 250);
        QCOMPARE(SharedDatabase->statementCount(), 1);
    }

    // Teams: numbering, members replaced, vanished members kept and marked, rights, deletion.
    void teams_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void teams()
    {
        QX_OPEN_BACKEND(true);
        QCOMPARE(newResource(QStringLiteral("B")), 1);
        QCOMPARE(newResource(QStringLiteral("A")), 2);
        qint64 no = 0;
        TeamFault f;
        // no is 0, so a team is created and its number is written back into no. The blanks around
        // the label go, those inside it stay.
        QCOMPARE(SaveTeam(*SharedDatabase, &no, QStringLiteral("  Équipe l'") + Unicode() + QStringLiteral(" "), {1, 2, 9}, AllRights, &f), Tx::Outcome::Done);
        QCOMPARE(no, 1);
        QString label;
        QVector<TeamMember> members;
        QCOMPARE(LoadTeam(*SharedDatabase, 1, &label, &members), LoadResult::Loaded);
        QCOMPARE(label, QStringLiteral("Équipe l'") + Unicode());
        QCOMPARE(members.size(), 3);   // 9 is no resource: read as gone, first (no kind, no label)
        QVERIFY(members[0].gone && members[0].noid == 9);
        // Members do not come back in the order they were saved: A is resource 2 and stands before
        // B, which is resource 1.
        QCOMPARE(members[1].libelle, QStringLiteral("A"));
        QVERIFY(!members[1].gone);
        // no is 1 by now, so this save is a change, and the second right, change, is the one
        // missing.
        QCOMPARE(SaveTeam(*SharedDatabase, &no, QStringLiteral("X"), {2}, {true, false, true}, &f), Tx::Outcome::Refused);
        QCOMPARE(f, TeamFault::NoRight);
        QCOMPARE(SaveTeam(*SharedDatabase, &no, QStringLiteral("X"), {2}, AllRights, &f), Tx::Outcome::Done);
        // Saved without the rows as read, the new list replaces the stored one as a whole: {1, 2,
        // 9} becomes {2}.
        QCOMPARE(rows(QStringLiteral("qx_equipes_ress"), QStringLiteral("noequipe = 1")), 1);
        qint64 second = 0;
        // A team without members is accepted.
        QCOMPARE(SaveTeam(*SharedDatabase, &second, QStringLiteral("Y"), {}, AllRights, &f), Tx::Outcome::Done);
        QCOMPARE(second, 2);
        QVector<TeamRow> teams;
        QVERIFY(ListTeams(*SharedDatabase, &teams));
        QCOMPARE(teams.size(), 2);
        QCOMPARE(DeleteTeam(*SharedDatabase, 1, {true, true, false}), Tx::Outcome::Refused);
        QCOMPARE(DeleteTeam(*SharedDatabase, 1, AllRights), Tx::Outcome::Done);
        QCOMPARE(rows(QStringLiteral("qx_equipes"), QStringLiteral("noequipe = 1")) + rows(QStringLiteral("qx_equipes_ress"), QStringLiteral("noequipe = 1")), 0);
        QCOMPARE(LoadTeam(*SharedDatabase, 1, &label, &members), LoadResult::NotFound);
    }

    // Eight workstations create resources and teams at once: every number is given once.
    void eightWorkstations_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void eightWorkstations()
    {
        QX_OPEN_BACKEND(true);
        constexpr int stations = 8, each = 6;
        // One connection for each workstation, opened before any thread starts, so that no two
        // threads share one.
        std::vector<std::unique_ptr<Db::Database>> dbs;
        for (int s = 0; s < stations; ++s) {
            dbs.push_back(QxTest::openSecondConnection());
            QVERIFY(dbs.back());
        }
        // The threads only count what went wrong; the test checks the total once they have ended.
        std::atomic<int> failures{0};
        QList<QThread *> threads;
        // s is captured by value because the loop goes on changing it while the threads run. The
        // rest is captured by reference and outlives them, as the test waits for the threads.
        for (int s = 0; s < stations; ++s)
            threads << QThread::create([&, s] {
                for (int i = 0; i < each; ++i) {
                    ResourceRow r;
                    r.libelle = QStringLiteral("P%1-%2 %3").arg(s).arg(i).arg(Unicode());
                    if (SaveResource(*dbs[s], &r, {QStringLiteral("S%1").arg(s)}, nullptr, AllRights, nullptr) != Tx::Outcome::Done)
                        ++failures;
                    qint64 team = 0;
                    // The team's only member is the resource saved just before, under the number
                    // that SaveResource put into r.noid.
                    if (SaveTeam(*dbs[s], &team, r.libelle, {r.noid}, AllRights, nullptr) != Tx::Outcome::Done)
                        ++failures;
                }
            });
        for (QThread *t : threads)
            t->start();
        // A QThread may only be deleted once its thread has ended, and the checks below need the
        // work of all the threads.
        for (QThread *t : threads) {
            QVERIFY(t->wait(120000));
            delete t;
        }
        QCOMPARE(failures.load(), 0);
        QCOMPARE(rows(QStringLiteral("qx_ressources")), stations * each);
        // 8 × 6 = 48 rows must carry 48 different numbers. Two workstations that read the same
        // highest number and both used it would show up here or among the failures.
        QCOMPARE(count(Db::SqlStatement(QStringLiteral("select count(distinct noid) from qx_ressources"))), stations * each);
        QCOMPARE(count(Db::SqlStatement(QStringLiteral("select count(distinct noequipe) from qx_equipes"))), stations * each);
        QCOMPARE(rows(QStringLiteral("qx_ressserv")), stations * each);
        QCOMPARE(rows(QStringLiteral("qx_equipes_ress")), stations * each);
        // Picks out the last save of workstation 3 to check that its label arrived whole, other
        // scripts included.
        QCOMPARE(count(Db::SqlStatement(QStringLiteral("select count(*) from qx_ressources where libelle = ")).rawText(QStringLiteral("P3-5 ") + Unicode())), 1);
    }

    // Eight workstations validate at once the team each of them read: each takes out a member
    // of its own, and all eight stand; then each renames the team from what it read, and one
    // name stands while the seven others are refused, none written over. On a cluster the
    // workstations are spread over its three nodes.
    void eightWorkstationsOnOneTeam_data()
    {
        // The cluster gets a data row of its own besides the usual backends, as its connections
        // are opened in another way.
        QxTest::addBackendColumn();
        QxTest::addBackendRows();
        QTest::newRow("galera") << QStringLiteral("galera");
    }
    void eightWorkstationsOnOneTeam()
    {
        QFETCH(QString, backend);
        constexpr int stations = 8;
        if (backend == QLatin1String("galera")) {
            QX_REQUIRE_GALERA();
            QVERIFY(QxTest::openFreshGalera());
            // The checks read on one node what the others committed: once it has applied it all.
            QVERIFY(SharedDatabase->execute(Db::SqlStatement("set session wsrep_sync_wait = 15")));
        } else {
            QX_OPEN_BACKEND(true);
        }
        // The loop runs to stations inclusive and makes nine members for eight workstations.
        // Workstation s takes out index s, so index 8 is taken out by nobody and must be the one
        // left.
        QVector<qint64> members;
        for (int i = 0; i <= stations; ++i)
            members << newResource(QStringLiteral("Membre %1 %2").arg(i).arg(Unicode()));
        qint64 team = 0;
        QCOMPARE(SaveTeam(*SharedDatabase, &team, QStringLiteral("Équipe Ø"), members, AllRights, nullptr), Tx::Outcome::Done);
        std::vector<std::unique_ptr<Db::Database>> dbs;
        for (int s = 0; s < stations; ++s) {
            // On the cluster s % 3 puts workstations 0, 3 and 6 on node 0, then 1, 4 and 7 on node
            // 1, then 2 and 5 on node 2.
            dbs.push_back(backend == QLatin1String("galera") ? QxTest::openGaleraNode(s % 3) : QxTest::openSecondConnection());
            QVERIFY(dbs.back());
        }
        // Each workstation's save from the team as read before any of them saved.
        auto atOnce = [&](const std::function<Tx::Outcome(int, Db::Database &, TeamFault *)> &save, QVector<TeamFault> *faults) {
            // The promise is a starting gate: the threads wait on the shared future until
            // set_value opens it, so the saves overlap instead of following one another as the
            // threads start up.
            std::promise<void> go;
            const std::shared_future<void> start = go.get_future().share();
            std::atomic<int> done{0};
            // Sized before the threads start, since each of them writes into its own slot s and
            // the vector must not be reallocated meanwhile. It also clears the faults of the round
            // before.
            faults->fill(TeamFault::None, stations);
            QList<QThread *> threads;
            for (int s = 0; s < stations; ++s)
                threads << QThread::create([&, s] {
                    start.wait();
                    if (save(s, *dbs[size_t(s)], &(*faults)[s]) == Tx::Outcome::Done)
                        ++done;
                });
            for (QThread *t : threads)
                t->start();
            go.set_value();
            bool ended = true;
            for (QThread *t : threads) {
                // wait() stands before the &&, so the remaining threads are waited for even when
                // one has timed out. The -1 returned then matches neither round's expected count.
                ended = t->wait(120000) && ended;
                delete t;
            }
            return ended ? done.load() : -1;
        };
        // The team as every workstation read it, built once and given to both rounds. With it a
        // save applies just the difference between what was read and what is sent, so a list that
        // is out of date does not bring back members that others took out.
        const ListWrite::Rows read = TeamRows(QStringLiteral("Équipe Ø"), members);
        QVector<TeamFault> faults;
        QCOMPARE(atOnce([&](int s, Db::Database &db, TeamFault *f) {
                     qint64 n = team;
                     // Each workstation sends eight of the nine members. If the lists replaced one
                     // another, the last save would leave eight rows; taken as one removal each,
                     // they leave 9 - 8 = 1.
                     QVector<qint64> kept = members;
                     kept.removeAt(s);
                     return SaveTeam(db, &n, QStringLiteral("Équipe Ø"), kept, AllRights, f, &read);
                 }, &faults),
                 stations);
        QCOMPARE(rows(QStringLiteral("qx_equipes_ress")), 1);
        // count() hands back the number a query returns, here not a count but the resource number
        // of the one member left.
        QCOMPARE(count(Db::SqlStatement(QStringLiteral("select noressource from qx_equipes_ress"))), members.last());

        // The rows as read are out of date by now, as they still hold the eight members removed.
        // Taking these out again is no conflict; only the name is. The first save changes it, and
        // the seven others then find a name they did not read.
        QCOMPARE(atOnce([&](int s, Db::Database &db, TeamFault *f) {
                     qint64 n = team;
                     return SaveTeam(db, &n, QStringLiteral("Équipe %1 Ł").arg(s), {members.last()}, AllRights, f, &read);
                 }, &faults),
                 1);
        QCOMPARE(faults.count(TeamFault::Conflict), stations - 1);
        QString label;
        QVector<TeamMember> left;
        QCOMPARE(LoadTeam(*SharedDatabase, team, &label, &left), LoadResult::Loaded);
        // The save that went through leaves its slot at None, and with seven conflicts counted
        // there is just one such slot. Its index is the winner's number, so the stored name must
        // be the one that workstation sent.
        const int winner = faults.indexOf(TeamFault::None);
        QCOMPARE(label, QStringLiteral("Équipe %1 Ł").arg(winner));
        QCOMPARE(left.size(), 1);
    }
};

// The class with Q_OBJECT is defined in a .cpp, so the moc output has to be included below for its
// meta-object code to be built.
QX_TEST(TestResourceStore)
#include "test_resourcestore.moc"

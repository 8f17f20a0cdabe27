/*
 * Drives the catalogue functions for urgencies, task types, steps, cost items and skills, and
 * checks both the outcome they return and the rows left in the tables. A test opens a database
 * into SharedDatabase, saves through the catalogue functions, adds rows of other tables with
 * insertRow or exec, then reads back through the catalogue or with count queries. The expected
 * numbers and counts hold only if the tables start empty and the saves run in the order written.
 */
#include "tests/support/testsupport.h"
#include "tests/tasks/cataloguesfixture.h"
#include "tasks/catalogues/costitems.h"
#include "tasks/catalogues/skills.h"
#include "tasks/catalogues/steps.h"
#include "tasks/catalogues/tasktypes.h"
#include "tasks/catalogues/urgencies.h"

using namespace CataloguesFixture;

namespace {
// Mixes characters inside and outside Latin-1 with an apostrophe, so a lossy conversion or a badly
// quoted value shows up as a changed label or a failed save.
const QString kScripts = QStringLiteral("Ø Ł Ω 中 l'été");

// Writes a task row directly, past the task code. noidtache is the number of the type, noid that
// of the task itself; the type need not exist, as the urgency test passes 0.
bool addTask(qint64 noid, qint64 type, const QString &urgency)
{
    return insertRow(QStringLiteral("qx_taches_desc"),
                     {{QStringLiteral("noid"), noid}, {QStringLiteral("noidtache"), type}, {QStringLiteral("urgence"), urgency}});
}
}

class TestCataloguesData : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this once, after the last test, so the tests before it can leave their
    // connection open.
    void cleanupTestCase() { QxTest::closeSharedDatabase(); }

    // Codes and labels stored trimmed and read back as typed, colours as signed values, an
    // existing code updated in place.
    void urgencies_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void urgencies()
    {
        QX_OPEN_BACKEND(true);
        Db::Database &db = *SharedDatabase;
        // Blanks surround both the code and the label, and the code holds an apostrophe: "  l'U1 "
        // must be found again as "l'U1".
        QCOMPARE(Urgencies::Save(db, {QStringLiteral("  l'U1 "), QStringLiteral(" ") + kScripts, Urgencies::DefaultBackColour,
                                      Urgencies::DefaultTextColour}),
                 Tx::Outcome::Done);
        // The label is left empty on purpose: it comes back as "/" in the list below.
        QCOMPARE(Urgencies::Save(db, {QStringLiteral("B"), QString(), 255, 65280}), Tx::Outcome::Done);
        Urgencies::Urgency u;
        bool found = false;
        QVERIFY(Urgencies::Read(db, QStringLiteral("l'U1"), &u, &found) && found);
        QCOMPARE(u.code, QStringLiteral("l'U1"));
        QCOMPARE(u.label, kScripts);
        // The default colours have the top bit set, so they are negative as 32-bit signed values:
        // 0x8000000F reads as -2147483633. A column or conversion that took them as unsigned would
        // not give this back.
        QCOMPARE(u.back, qint32(-2147483633));
        QCOMPARE(u.text, qint32(-2147483630));
        // Same code, new label and colours. The list must then hold two urgencies, not three.
        QCOMPARE(Urgencies::Save(db, {QStringLiteral("l'U1"), QStringLiteral("Haute"), 1, 2}), Tx::Outcome::Done);
        QVector<Urgencies::Urgency> all;
        QVERIFY(Urgencies::ReadAll(db, &all));
        QCOMPARE(all.size(), 2);
        // B was saved after l'U1 yet is read first, so the list does not follow the order of
        // saving.
        QCOMPARE(all[0].code, QStringLiteral("B"));
        QCOMPARE(all[0].label, QStringLiteral("/"));
        QCOMPARE(all[1].label, QStringLiteral("Haute"));
        QCOMPARE(all[1].back, 1);

        // Deleting rewrites the live tasks that use the code, and those only.
        QVERIFY(addTask(1, 0, QStringLiteral("l'U1")) && addTask(2, 0, QStringLiteral("l'U1")) && addTask(3, 0, QStringLiteral("B")));
        qint64 uses = 0;
        QVERIFY(Urgencies::CountUses(db, QStringLiteral("l'U1"), &uses));
        // Tasks 1 and 2 use the code; task 3 uses B and is not counted.
        QCOMPARE(uses, 2);
        QCOMPARE(Urgencies::Delete(db, QStringLiteral("l'U1")), Tx::Outcome::Done);
        QCOMPARE(number("select count(*) from qx_urgences"), 1);
        // The two tasks survive the delete with "/" as their urgency, while task 3 keeps B.
        QCOMPARE(number("select count(*) from qx_taches_desc where urgence = '/'"), 2);
        QCOMPARE(number("select count(*) from qx_taches_desc where urgence = 'B'"), 1);
    }

    // A failed task update rolls the urgency's delete back.
    void urgencyDeleteIsOneTransaction()
    {
        // This test stays on SQLite because the trigger below is written in SQLite's own syntax.
        QVERIFY(QxTest::openFreshSqlite());
        QCOMPARE(Urgencies::Save(*SharedDatabase, {QStringLiteral("U"), QStringLiteral("U"), 0, 0}), Tx::Outcome::Done);
        // Without a task using the code there would be no row to update, the trigger would not
        // fire and the delete would succeed.
        QVERIFY(addTask(1, 1, QStringLiteral("U")));
        // Makes every update of a task row abort, which stops the delete at the step that rewrites
        // the urgency of the tasks.
        QVERIFY(exec(Db::SqlStatement("create trigger refuse before update on qx_taches_desc begin select raise(abort, 'refused'); end")));
        QCOMPARE(Urgencies::Delete(*SharedDatabase, QStringLiteral("U")), Tx::Outcome::WriteFailed);
        QCOMPARE(number("select count(*) from qx_urgences"), 1);
    }

    // Workstations saving the same codes, types, steps, cost items and skills at once: one
    // row per code, and every new number taken once.
    void racingStations_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void racingStations()
    {
        QX_OPEN_BACKEND(true);
        const int stations = 8;
        const int perStation = 4;
        // Each round stops at the first save that is not Done and returns false; the race must end
        // with a result of 0. The stations all use the codes U0 to U3, but the label names station
        // and round, so it differs from one save to the next.
        QCOMPARE(raceStations(stations, perStation, [](Db::Database &db, int station, int i) {
            const QString label = QStringLiteral("Poste %1 %2 ").arg(station).arg(i) + kScripts;
            // Receives the number given to the new type, which the step then uses in its
            // criterion. The && chain guarantees that the type is saved before n is read.
            qint64 n = 0;
            return Urgencies::Save(db, {QStringLiteral("U%1").arg(i), label, station, i}) == Tx::Outcome::Done
                && TaskTypes::Save(db, TaskTypes::TaskType{0, label}, {qint64(station)}, &n) == Tx::Outcome::Done
                && Steps::Save(db, 0, label, {{n, 1}}, nullptr) == Tx::Outcome::Done
                && CostItems::Save(db, 0, label, i % 2, 1.5, nullptr) == Tx::Outcome::Done
                && Skills::Save(db, 0, QStringLiteral("D"), label, nullptr) == Tx::Outcome::Done;
        }), 0);
        const int all = stations * perStation;
        // 32 saves share four codes, so four rows remain; the distinct count below shows that they
        // are four different codes.
        QCOMPARE(number("select count(*) from qx_urgences"), perStation);
        QCOMPARE(number("select count(distinct code) from qx_urgences"), perStation);
        for (const char *table : {"qx_taches", "qx_etapes", "qx_couts", "qx_competences"}) {
            // The number column has a different name in the types and steps tables.
            const QString key = QLatin1String(table) == QLatin1String("qx_taches") ? QStringLiteral("noidtache")
                              : QLatin1String(table) == QLatin1String("qx_etapes") ? QStringLiteral("noetape")
                                                                                    : QStringLiteral("noid");
            // 8 stations times 4 rounds make 32 rows. With 32 distinct numbers and a highest of
            // 32, the numbers run from 1 to 32 with no gap and no repeat.
            QCOMPARE(count(Db::SqlStatement(QStringLiteral("select count(distinct %1) from %2").arg(key, QLatin1String(table)))), all);
            QCOMPARE(count(Db::SqlStatement(QStringLiteral("select max(%1) from %2").arg(key, QLatin1String(table)))), all);
        }
        // Each type kept its own skill, and each step its criterion on its own type.
        QCOMPARE(number("select count(*) from qx_tachescompetences"), all);
        QCOMPARE(number("select count(distinct notache) from qx_etapes_taches"), all);
        // Which station got number 1 changes from run to run, so just the common end of the label
        // is compared.
        QCOMPARE(text(Db::SqlStatement("select libtache from qx_taches where noidtache = 1")).endsWith(kScripts), true);
    }

    // Task types: numbers, the skills replaced as a whole, times stored as shown, a type deleted
    // elsewhere inserted again under its number.
    void taskTypes_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void taskTypes()
    {
        QX_OPEN_BACKEND(true);
        Db::Database &db = *SharedDatabase;
        QVERIFY(insertRow(QStringLiteral("qx_domaines"), {{QStringLiteral("code"), QStringLiteral("TECH")}, {QStringLiteral("libelle"), QStringLiteral("Technique")}}));
        // The domain is written "tech" here and "TECH" in its own row: the pick list at the end
        // must still join the two. Skill 6 below names a domain that has no row.
        QVERIFY(insertRow(QStringLiteral("qx_competences"), {{QStringLiteral("noid"), 4}, {QStringLiteral("codedomaine"), QStringLiteral("tech")}, {QStringLiteral("libelle"), QStringLiteral("Soudure")}}));
        QVERIFY(insertRow(QStringLiteral("qx_competences"), {{QStringLiteral("noid"), 5}, {QStringLiteral("codedomaine"), QStringLiteral("TECH")}, {QStringLiteral("libelle"), QStringLiteral("Câblage")}}));
        QVERIFY(insertRow(QStringLiteral("qx_competences"), {{QStringLiteral("noid"), 6}, {QStringLiteral("codedomaine"), QStringLiteral("NONE")}, {QStringLiteral("libelle"), QStringLiteral("Orpheline")}}));
        TaskTypes::TaskType t;
        t.label = QStringLiteral("  Pose ") + kScripts;
        t.kind = 2;
        t.durde = QStringLiteral("08:30");
        t.dura = QStringLiteral("12:00");
        qint64 n = 0;
        QCOMPARE(TaskTypes::Save(db, t, {4, 5}, &n), Tx::Outcome::Done);
        QCOMPARE(n, 1);
        // A type numbered 7 is put in directly, so the next new number must be 8, one above the
        // highest, and not 2.
        QVERIFY(exec(Db::SqlStatement("insert into qx_taches (noidtache,libtache,coulfond,coultexte,typehor,duree,durde,dura) values (7,'x',0,0,0,'00:00','00:00','00:00')")));
        // Number 0 asks for a new type; the number given comes back through n.
        t.number = 0;
        QCOMPARE(TaskTypes::Save(db, t, {}, &n), Tx::Outcome::Done);
        QCOMPARE(n, 8);

        TaskTypes::TaskType back;
        bool found = false;
        QVERIFY(TaskTypes::Read(db, 1, &back, &found) && found);
        QCOMPARE(back.label, QStringLiteral("Pose ") + kScripts);
        // Kind 2 is described by its from and to times, which come back exactly as they were
        // given.
        QCOMPARE(TaskTypes::Description(back), QStringLiteral("De : 08:30 A : 12:00"));
        QCOMPARE(back.back, TaskTypes::DefaultBackColour);
        QVector<TaskTypes::RequiredSkill> skills;
        QVERIFY(TaskTypes::ReadSkills(db, 1, &skills));
        QCOMPARE(skills.size(), 2);
        QCOMPARE(skills[0].domain, QStringLiteral("Technique"));

        back.kind = 1;
        back.duree = QStringLiteral("01:45");
        // The saved type carries number 1, so it is updated, and the list {5} replaces {4, 5}: one
        // skill row is left.
        QCOMPARE(TaskTypes::Save(db, back, {5}, &n), Tx::Outcome::Done);
        QCOMPARE(n, 1);
        QCOMPARE(number("select count(*) from qx_tachescompetences where noidtache = 1"), 1);
        // Types 1, 7 and 8: the update added none.
        QCOMPARE(number("select count(*) from qx_taches"), 3);

        QVERIFY(exec(Db::SqlStatement("delete from qx_taches where noidtache = 1")));
        // The copy in memory still says number 1 although its row is gone. The save must insert it
        // under 1 again and not hand out 9.
        QCOMPARE(TaskTypes::Save(db, back, {5}, &n), Tx::Outcome::Done);
        QCOMPARE(n, 1);
        QCOMPARE(text(Db::SqlStatement("select duree from qx_taches where noidtache = 1")), QStringLiteral("01:45"));

        // The pick list offers the skills with a domain row, less those already required.
        Db::Recordset rs;
        QVERIFY(db.query(Skills::PickListQuery({}), rs));
        // Skills 4 and 5 are offered; 6 drops out because its domain has no row.
        QCOMPARE(rs.recordCount(), 2);
        QVERIFY(db.query(Skills::PickListQuery({5}), rs));
        QCOMPARE(rs.recordCount(), 1);
        rs.moveFirst();
        // With 5 excluded, skill 4 remains, and its "tech" has found the label of "TECH".
        QCOMPARE(rs.text(QStringLiteral("libcomp")), QStringLiteral("Soudure"));
        QCOMPARE(rs.text(QStringLiteral("libdom")), QStringLiteral("Technique"));
    }

    // A type in use by a required skill, a task row or an undo snapshot is never deleted,
    // and no task row ever is.
    void taskTypeDeletion_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void taskTypeDeletion()
    {
        QX_OPEN_BACKEND(true);
        Db::Database &db = *SharedDatabase;
        // The types get numbers 1 to 4 in order, so label T1 belongs to number 2, the one type
        // that requires a skill.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(TaskTypes::Save(db, TaskTypes::TaskType{0, QStringLiteral("T%1").arg(i)}, i == 1 ? QVector<qint64>{3} : QVector<qint64>{}, nullptr),
                     Tx::Outcome::Done);
        QVERIFY(addTask(10, 3, QStringLiteral("/")));
        QVERIFY(insertRow(QStringLiteral("histo_taches_desc"), {{QStringLiteral("nomordi"), QStringLiteral("P1")}, {QStringLiteral("nohisto"), 1},
                                                                 {QStringLiteral("noid"), 11}, {QStringLiteral("noidtache"), 4}}));
        // Each is held by a different use: 2 by its required skill, 3 by task 10, 4 by the
        // snapshot row.
        for (qint64 used : {2, 3, 4})
            QCOMPARE(TaskTypes::Delete(db, used), Tx::Outcome::Refused);
        QCOMPARE(TaskTypes::Delete(db, 1), Tx::Outcome::Done);
        QCOMPARE(number("select count(*) from qx_taches"), 3);
        QCOMPARE(number("select count(*) from qx_taches_desc"), 1);
        QCOMPARE(number("select count(*) from histo_taches_desc"), 1);
        // Its skills removed and saved, the type goes.
        QCOMPARE(TaskTypes::Save(db, TaskTypes::TaskType{2, QStringLiteral("T1")}, {}, nullptr), Tx::Outcome::Done);
        QCOMPARE(TaskTypes::Delete(db, 2), Tx::Outcome::Done);
    }

    // Steps with their criteria; a step deleted elsewhere comes back under its number; the
    // delete takes the criteria in the same transaction.
    void steps_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void steps()
    {
        QX_OPEN_BACKEND(true);
        Db::Database &db = *SharedDatabase;
        qint64 n = 0;
        // A criterion is a task type and a kind. Types 9 and 4 have no row of their own, and the
        // save accepts them.
        QCOMPARE(Steps::Save(db, 0, QStringLiteral(" Signé ") + kScripts, {{9, 1}, {4, 0}}, &n), Tx::Outcome::Done);
        QCOMPARE(n, 1);
        QCOMPARE(Steps::Save(db, 0, QStringLiteral("Alpha"), {}, &n), Tx::Outcome::Done);
        QCOMPARE(n, 2);
        QVector<Steps::Step> all;
        QVERIFY(Steps::ReadAll(db, &all));
        QCOMPARE(all.size(), 2);
        // Alpha has number 2 but is listed first, so the list is not in number order.
        QCOMPARE(all[0].label, QStringLiteral("Alpha"));
        QString label;
        bool found = false;
        QVector<Steps::Criterion> crit;
        QVERIFY(Steps::Read(db, 1, &label, &found, &crit) && found);
        QCOMPARE(label, QStringLiteral("Signé ") + kScripts);
        QCOMPARE(crit.size(), 2);
        // The criteria were given as 9 then 4 and are read back as 4 then 9.
        QCOMPARE(crit[0].taskType, 4);
        QCOMPARE(crit[0].kind, 0);
        QCOMPARE(crit[1].kind, 1);

        // This statement names the step row alone. The count of 1 after the next save shows that
        // neither of the two earlier criteria is left beside the new one.
        QVERIFY(exec(Db::SqlStatement("delete from qx_etapes where noetape = 1")));
        QCOMPARE(Steps::Save(db, 1, QStringLiteral("Revenue"), {{9, 1}}, &n), Tx::Outcome::Done);
        QCOMPARE(n, 1);
        QCOMPARE(number("select count(*) from qx_etapes_taches where noetape = 1"), 1);
        QCOMPARE(Steps::Delete(db, 1), Tx::Outcome::Done);
        QCOMPARE(number("select count(*) from qx_etapes"), 1);
        // Step 2 was saved without criteria, so nothing may remain once step 1 is deleted.
        QCOMPARE(number("select count(*) from qx_etapes_taches"), 0);
    }

    // Cost and income items share one numbering; an opened item keeps its number.
    void costItems_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void costItems()
    {
        QX_OPEN_BACKEND(true);
        Db::Database &db = *SharedDatabase;
        qint64 n = 0;
        QCOMPARE(CostItems::Save(db, 0, QStringLiteral("Déplacement"), CostItems::CostMode, 12.5, &n), Tx::Outcome::Done);
        QCOMPARE(n, 1);
        QCOMPARE(CostItems::Save(db, 0, kScripts, CostItems::IncomeMode, 0, &n), Tx::Outcome::Done);
        QCOMPARE(n, 2);
        // Number 1 reopens the first item. Its amount is kept to two decimals: 20.126 is read back
        // as 20.13.
        QCOMPARE(CostItems::Save(db, 1, QStringLiteral("Déplacement long"), CostItems::CostMode, 20.126, &n), Tx::Outcome::Done);
        QVector<CostItems::CostItem> costs;
        QVERIFY(CostItems::ReadAll(db, CostItems::CostMode, &costs));
        QCOMPARE(costs.size(), 1);
        QCOMPARE(costs[0].label, QStringLiteral("Déplacement long"));
        QCOMPARE(costs[0].amount, 20.13);
        // The vector still holds the cost item from the read before; a size of 1 shows that
        // ReadAll replaces the contents and does not append.
        QVERIFY(CostItems::ReadAll(db, CostItems::IncomeMode, &costs));
        QCOMPARE(costs.size(), 1);
        QCOMPARE(costs[0].label, kScripts);
    }
};
QX_TEST(TestCataloguesData)
#include "test_catalogues_data.moc"

/*
 * Checks a task's recurrence rule, held as a list of 17 text items: the French sentence built from
 * it, its conversion to a PeriodicityRule and back, and its row in qx_periode. The description and
 * conversion tests work on lists alone. The storage tests first open a fixture database, then
 * reach it through SharedDatabase. A MsgRecorder collects the messages raised on the way, so that
 * a test can compare their texts, prove that there were none, or supply the answer to the cancel
 * question.
 */
#include "tests/support/testsupport.h"
#include "tests/planning/test_periodicity_fixture.h"
#include "planning/periodicity/periodicity.h"

using namespace Periodicity;

namespace {
// Splits on each bar and keeps empty parts, so item positions stay fixed. A list that begins with
// a bar has an empty item 0, the place of the task number: "|09:00|18:00" gives "", "09:00",
// "18:00".
QStringList items(const QString &list)
{
    return list.split(QLatin1Char('|'));
}
} // namespace

class TestPeriodicity : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after each data row, including those of describe, which open no database,
    // so the close has to accept that there is nothing to close.
    void cleanup() { QxTest::closeSharedDatabase(); }

    void describe_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("expected");
        // Items 4 to 6 choose the wording: kind 0 is daily, the next 0 means counted days, and 2
        // is the count, which also makes "jours" plural. The last item, 01/01/1900, stands for no
        // end, so no "Jusqu'au" part follows.
        QTest::newRow("daily, plural")
            << "|09:00|18:00|0|0|0|2|1|0000000|0|1|0|000000000000|1|0|02/01/2006|01/01/1900"
            << "Tous les 2 jours -  entre 09:00 et 18:00 -  A partir du 02/01/2006";
        QTest::newRow("daily, singular")
            << "|09:00|18:00|0|0|0|1|1|0000000|0|1|0|000000000000|1|0|02/01/2006|01/01/1900"
            << "Tous les 1 jour -  entre 09:00 et 18:00 -  A partir du 02/01/2006";
        // Item 5 at 1 turns counted days into working days, and the count in item 6 no longer
        // shows.
        QTest::newRow("every working day")
            << "|09:00|18:00|0|0|1|1|1|0000000|0|1|0|000000000000|1|0|02/01/2006|01/01/1900"
            << "Tous les jours ouvrables -  entre 09:00 et 18:00 -  A partir du 02/01/2006";
        // Kind 1 is weekly. The seven flags start at Monday, so 1001000 sets the first and fourth:
        // Lundi, Jeudi. The number of weeks is item 7, not the day count in item 6.
        QTest::newRow("weekly with an end")
            << "|08:00|12:00|0|1|0|1|1|1001000|0|1|0|000000000000|1|0|02/01/2006|30/06/2006"
            << "Toutes les 1 semaine - Les : Lundi, Jeudi -  entre 08:00 et 12:00 -  A partir du 02/01/2006 - "
               "Jusqu'au 30/06/2006";
        QTest::newRow("weekly without a day, plural")
            << "|08:00|12:00|0|1|0|1|3|0000000|0|1|0|000000000000|1|0|02/01/2006|01/01/1900"
            << "Toutes les 3 semaines - Les :  -  entre 08:00 et 12:00 -  A partir du 02/01/2006";
        // Kind 2 is monthly. With item 9 at 0 the day is item 10, here 15. The twelve flags start
        // at January, so 001000000001 sets the third and twelfth: Mars, Décembre.
        QTest::newRow("monthly day")
            << "|08:00|12:00|0|2|0|1|1|0000000|0|15|0|001000000001|1|0|02/01/2006|01/01/1900"
            << "Tous les 15 du mois - En : Mars, Décembre -  entre 08:00 et 12:00 -  A partir du 02/01/2006";
        QTest::newRow("monthly last day, no month")
            << "|08:00|12:00|0|2|0|1|1|0000000|1|1|0|000000000000|1|0|02/01/2006|01/01/1900"
            << "Le dernier jour du mois - En :  -  entre 08:00 et 12:00 -  A partir du 02/01/2006";
        // With item 9 at 1 the day is counted back from the end of the month by item 11: 0 is the
        // last day, 2 is two days before it. Item 3 at 1 marks an end hour on the following day,
        // shown as (J+1).
        QTest::newRow("monthly before the end, J+1")
            << "|22:00|06:00|1|2|0|1|1|0000000|1|1|2|100000100000|1|0|01/01/2006|01/01/1900"
            << "2 jours avant la fin du mois - En : Janvier, Juillet -  entre 22:00 et 06:00 (J+1) -  A partir du 01/01/2006";
        QTest::newRow("monthly 1 day before the end")
            << "|22:00|06:00|0|2|0|1|1|0000000|1|1|1|100000000000|1|0|01/01/2006|01/01/1900"
            << "1 jour avant la fin du mois - En : Janvier -  entre 22:00 et 06:00 -  A partir du 01/01/2006";
        QTest::newRow("yearly")
            << "|09:00|12:00|0|3|0|1|1|0000000|0|1|0|000000000000|14|6|01/01/2006|01/01/1900"
            << "Chaque année, le 14 Juillet -  entre 09:00 et 12:00 -  A partir du 01/01/2006";
        QTest::newRow("yearly month out of range")
            << "|09:00|12:00|0|3|0|1|1|0000000|0|1|0|000000000000|14|12|01/01/2006|01/01/1900"
            << "Chaque année, le 14  ???? -  entre 09:00 et 12:00 -  A partir du 01/01/2006";
        QTest::newRow("unknown kind: the tail alone")
            << "|09:00|12:00|0|7|0|1|1|0000000|0|1|0|000000000000|14|1|01/01/2006|01/01/1900"
            << " -  entre 09:00 et 12:00 -  A partir du 01/01/2006";
    }
    void describe()
    {
        QFETCH(QString, list);
        QFETCH(QString, expected);
        QCOMPARE(DescribeRule(items(list)), expected);
    }

    void listRoundTrip()
    {
        const QStringList l = items("12|22:00|06:00|1|2|0|3|2|1010100|1|31|2|100000100001|29|1|02/01/2006|01/01/1900");
        // Each item has a distinct role but several share small values, so comparing the whole
        // list also catches two fields swapped in only one of the directions.
        QCOMPARE(PeriodicityRule::fromList(l).toList(), l);
        const PeriodicityRule r = PeriodicityRule::fromList(l);
        QCOMPARE(r.datedeb, QDate(2006, 1, 2));
        QVERIFY(!r.hasEnd());
        QCOMPARE(r.jourmois, 31);
        // The default list has all 17 items, empty except the number and a kind of 0, so a caller
        // can index it like a loaded rule.
        QCOMPARE(DefaultRuleList(QStringLiteral("5")),
                 items("5||||0||||||||||||"));
    }

    void storage_data()
    {
        QxTest::addBackendColumn();
        QxTest::addBackendRows();
    }
    // Insert, read back, update; two rows for one number are all rewritten; values are bound.
    void storage()
    {
        QFETCH(QString, backend);
        if (backend == QLatin1String("mariadb"))
            QX_REQUIRE_MARIADB();
        QVERIFY(PeriodicityFixture::open(backend));
        QxTest::MsgRecorder rec;
        Db::Database &db = *SharedDatabase;

        const QStringList rule = items("|22:00|06:00|1|2|0|3|2|1010100|1|31|2|100000100001|29|1|02/01/2006|30/06/2007");
        QVERIFY(SavePeriodRule(db, 40000, rule)); // task numbers above 32767 carry a rule too
        QStringList read;
        LoadResult result;
        QVERIFY(LoadPeriodRule(db, QStringLiteral("40000"), read, &result));
        QCOMPARE(result, LoadResult::Loaded);
        // The rule was saved with an empty item 0. The number comes from the argument of the save,
        // and the load writes it into the list.
        QStringList expected = rule;
        expected[0] = QStringLiteral("40000");
        QCOMPARE(read, expected);

        QStringList changed = rule;
        changed[ItemHordeb] = QStringLiteral("0'9\\"); // hostile text stays text
        changed[ItemDatefin] = EmptyDate;
        QVERIFY(SavePeriodRule(db, 40000, changed));
        Db::Recordset rs;
        QVERIFY(db.query(Db::SqlStatement("select count(*) from qx_periode"), rs));
        // Still one row: the second save for 40000 updated the first one instead of adding
        // another.
        QCOMPARE(rs.toInt(0), 1);
        QVERIFY(LoadPeriodRule(db, QStringLiteral("40000"), read));
        QCOMPARE(read[ItemHordeb], QStringLiteral("0'9\\"));
        QCOMPARE(read[ItemDatefin], EmptyDate);

        // A second row with the same number (the table has no key): the save rewrites both.
        QVERIFY(db.execute(Db::SqlStatement("insert into qx_periode select * from qx_periode")));
        QVERIFY(SavePeriodRule(db, 40000, rule));
        // The previous save left the hostile text in hordeb, so a row matches 22:00 only if this
        // save rewrote it. A count of 2 proves that both rows were reached.
        QVERIFY(db.query(Db::SqlStatement("select count(*) from qx_periode where horfin = '06:00' and hordeb = '22:00'"), rs));
        QCOMPARE(rs.toInt(0), 2);
        QCOMPARE(rec.count(), 0);

        QVERIFY(DeletePeriodRule(db, 40000));
        // Inside a task save's transaction the rule goes with it.
        QVERIFY(db.beginTrans());
        QVERIFY(SavePeriodRule(db, 41, rule));
        QVERIFY(db.rollback());
        QVERIFY(!LoadPeriodRule(db, QStringLiteral("41"), read));
        // NoRule means that the read worked and found no row. The load still returns false and
        // resets the list to the default, so nothing of the earlier rule stays in it.
        QVERIFY(!LoadPeriodRule(db, QStringLiteral("40000"), read, &result));
        QCOMPARE(result, LoadResult::NoRule);
        QCOMPARE(read, DefaultRuleList(QStringLiteral("40000")));
        QCOMPARE(rec.count(), 0);
    }

    void storageFailures()
    {
        QVERIFY(PeriodicityFixture::open(QStringLiteral("sqlite")));
        QxTest::MsgRecorder rec;
        Db::Database &db = *SharedDatabase;
        QStringList read;
        // A new task: the default list, nothing read.
        QVERIFY(LoadPeriodRule(db, QString(), read));
        QCOMPARE(read, DefaultRuleList(QString()));

        // A list without a start date is not stored.
        QVERIFY(!SavePeriodRule(db, 3, items("|09:00|18:00|0|0|0|1|1|0000000|0|1|0|000000000000|1|0||01/01/1900")));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Erreur lors de la mise à jour de la périodicité")});
        Db::Recordset rs;
        QVERIFY(db.query(Db::SqlStatement("select count(*) from qx_periode"), rs));
        QCOMPARE(rs.toInt(0), 0);

        // Drops the message of the refused save, so that the comparison below sees only the two
        // failures that follow.
        rec.clear();
        // Without the table the select itself fails, which must be told apart from a missing rule:
        // ReadError with a message, not a silent NoRule.
        QVERIFY(PeriodicityFixture::dropTable("qx_periode"));
        LoadResult result;
        QVERIFY(!LoadPeriodRule(db, QStringLiteral("3"), read, &result));
        QCOMPARE(result, LoadResult::ReadError);
        QCOMPARE(read, DefaultRuleList(QStringLiteral("3")));
        QVERIFY(!SavePeriodRule(db, 3, items("|09:00|18:00|0|0|0|1|1|0000000|0|1|0|000000000000|1|0|01/01/2024|01/01/1900")));
        QCOMPARE(rec.texts(), (QStringList{QStringLiteral("Erreur lors de la lecture de la période"),
                                           QStringLiteral("Erreur lors de la mise à jour de la périodicité")}));
        QCOMPARE(rec.messages().at(0).icon, int(Msg::Critical));
        QCOMPARE(rec.messages().at(0).title, QStringLiteral("Erreur"));
        // Both failed calls have dealt with the database error themselves; one left set could be
        // taken for a failure of later work.
        QVERIFY(!db.hasError());
    }

    void cancelQuestionUsesTheTaskWord_data()
    {
        QTest::addColumn<QString>("singular");
        QTest::addColumn<QString>("feminine");
        QTest::addColumn<QString>("elision");
        QTest::addColumn<QString>("question");
        // The two flags choose the article: feminine 1 gives "de la", 0 gives "du", and elision 1
        // gives "de l'" even where the feminine flag is set too.
        QTest::newRow("feminine") << "Tâche" << "1" << "0" << "Annuler la périodicité de la Tâche ?";
        QTest::newRow("masculine") << "Travail" << "0" << "0" << "Annuler la périodicité du Travail ?";
        QTest::newRow("elision") << "Intervention" << "1" << "1" << "Annuler la périodicité de l'Intervention ?";
    }
    void cancelQuestionUsesTheTaskWord()
    {
        QFETCH(QString, singular);
        QFETCH(QString, feminine);
        QFETCH(QString, elision);
        QFETCH(QString, question);
        const EntityTermArray saved = TaskTerms;
        TaskTerms = {singular, singular + QLatin1Char('s'), feminine, elision};
        QxTest::MsgRecorder rec;
        rec.answer(Msg::ResNo);
        QVERIFY(!ConfirmCancelRule());
        rec.answer(Msg::ResYes);
        QVERIFY(ConfirmCancelRule());
        TaskTerms = saved;
        QCOMPARE(rec.messages().at(0).text, question);
        QCOMPARE(rec.messages().at(0).title, QStringLiteral("Abandon"));
        // The second of the Yes and No buttons is the default, so pressing Enter by reflex keeps
        // the rule.
        QCOMPARE(rec.messages().at(0).defaultButton, int(Msg::Default2));
        QCOMPARE(rec.messages().at(0).buttons, int(Msg::YesNo));
    }
};
QX_TEST(TestPeriodicity)
#include "test_periodicity.moc"

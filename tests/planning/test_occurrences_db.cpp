/*
 * Checks the expansion of periodic tasks against rules, exception rows and working times stored in
 * a database. Each test opens the shared database through the fixture, saves a rule or adds rows,
 * then expands a window and compares the list, the messages recorded and, in one test, the number
 * of statements sent. A false result, which means the caller keeps the master's bar, is kept apart
 * from a true result with an empty list. cleanup closes the shared database after each test, so no
 * rows or dropped tables pass from one to the next.
 */
#include "tests/support/testsupport.h"
#include "tests/planning/test_periodicity_fixture.h"
#include "core/helpers/clocktime.h"
#include "planning/periodicity/occurrences.h"
#include "planning/periodicity/periodicity_workingtime.h"

using namespace Periodicity;

namespace {

// One occurrence a day from 1 January 2024, without an end: the window of 1 to 5 January used
// below holds five of them before exceptions.
const QStringList kDailyRule = QStringLiteral("|09:00|18:00|0|0|0|1|1|0000000|0|1|0|000000000000|1|0|01/01/2024|01/01/1900")
                                   .split(QLatin1Char('|'));

QDateTime at(int d, int h, int m = 0)
{
    return ClockTime::at(QDate(2024, 1, d), QTime(h, m));
}

// Puts the number before the start, as in 3:03/01/2024 09:00, so a comparison also fails if the
// occurrences left are numbered afresh.
QStringList starts(const QVector<Occurrence> &occ)
{
    QStringList out;
    for (const Occurrence &o : occ)
        out << QString::number(o.number) + QLatin1Char(':') + o.startText();
    return out;
}

} // namespace

class TestOccurrencesDb : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after every data row as well as every function, also when a check has
    // failed.
    void cleanup() { QxTest::closeSharedDatabase(); }

    void expandWithExceptionRows_data()
    {
        QxTest::addBackendColumn();
        QxTest::addBackendRows();
    }
    // Moved and deleted occurrences are left out, matched on start and end to the minute,
    // with one statement for the rule and one for all the exception rows.
    void expandWithExceptionRows()
    {
        QFETCH(QString, backend);
        if (backend == QLatin1String("mariadb"))
            QX_REQUIRE_MARIADB();
        QVERIFY(PeriodicityFixture::open(backend));
        QxTest::MsgRecorder rec;
        Db::Database &db = *SharedDatabase;
        QVERIFY(SavePeriodRule(db, 10, kDailyRule));
        // The master's own row: its own number, the empty date.
        QVERIFY(PeriodicityFixture::addException(10, 10, QDateTime(QDate(1900, 1, 1), QTime()),
                                                 QDateTime(QDate(1900, 1, 1), QTime()), 1));
        QVERIFY(PeriodicityFixture::addException(11, 10, at(2, 9), at(2, 18), 0));  // moved alone
        QVERIFY(PeriodicityFixture::addException(12, 10, at(4, 9), at(4, 18), -1)); // deleted alone
        QVERIFY(PeriodicityFixture::addException(13, 10, at(5, 9), at(5, 17), 0));  // another end: no match
        QVERIFY(PeriodicityFixture::addException(14, 99, at(3, 9), at(3, 18), 0));  // another master

        QVector<Occurrence> occ;
        // Set back to zero after the rows are added, so that only the statements of the expansion
        // are counted.
        db.resetStatementCount();
        QVERIFY(ExpandPeriodicTask(db, 10, QDate(2024, 1, 1), QDate(2024, 1, 5), DefaultWorkingDays(), occ));
        QCOMPARE(db.statementCount(), qint64(2));
        // Days 2 and 4 are gone and the numbers 1, 3 and 5 stay. The 5th remains because its row
        // ends at 17:00 and the occurrence at 18:00; the 3rd because its row belongs to master 99.
        QCOMPARE(starts(occ), (QStringList{QStringLiteral("1:01/01/2024 09:00"), QStringLiteral("3:03/01/2024 09:00"),
                                           QStringLiteral("5:05/01/2024 09:00")}));

        // The same through the bulk readers, for many masters at once.
        QVector<qint64> ids;
        for (qint64 i = 1; i <= 1200; ++i)
            ids << i;
        QHash<qint64, PeriodicityRule> rules;
        QHash<qint64, ExceptionSet> exceptions;
        db.resetStatementCount();
        QVERIFY(ReadRules(db, ids, rules));
        QVERIFY(ReadExceptions(db, ids, exceptions, QDate(2024, 1, 1), QDate(2024, 1, 5)));
        // 1200 numbers at 500 per statement take 3 statements, once for the rules and once for the
        // exceptions.
        QCOMPARE(db.statementCount(), qint64(6)); // 500 numbers per statement
        // Masters without a rule row get no entry in the hash, so a missing key is how the bulk
        // variant sees them.
        QCOMPARE(rules.keys(), QList<qint64>{10});
        QVector<Occurrence> bulk;
        QVERIFY(ExpandPeriodicTask(rules, exceptions, 10, QDate(2024, 1, 1), QDate(2024, 1, 5), DefaultWorkingDays(), bulk));
        QCOMPARE(starts(bulk), starts(occ));

        // Every occurrence removed: nothing left, still a success.
        QVERIFY(PeriodicityFixture::addException(15, 10, at(1, 9), at(1, 18), -1));
        QVERIFY(PeriodicityFixture::addException(16, 10, at(3, 9), at(3, 18), -1));
        // Unlike row 13, this one ends at 18:00 and so removes the 5th.
        QVERIFY(PeriodicityFixture::addException(17, 10, at(5, 9), at(5, 18), -1));
        // occ still holds three occurrences from the first call; the expansion replaces them and
        // does not add to them.
        QVERIFY(ExpandPeriodicTask(db, 10, QDate(2024, 1, 1), QDate(2024, 1, 5), DefaultWorkingDays(), occ));
        QVERIFY(occ.isEmpty());
        QCOMPARE(rec.count(), 0);
    }

    // A weekly series on Sundays lists the nights the clock changes at its times as typed, and
    // their exception rows match them.
    void clockChangeOccurrences_data() { QxTest::addClockChangeRows(); }
    void clockChangeOccurrences()
    {
        QxTest::LocalZone paris;
        QFETCH(QString, backend);
        if (backend == QLatin1String("mariadb"))
            QX_REQUIRE_MARIADB();
        QVERIFY(PeriodicityFixture::open(backend));
        QFETCH(QDate, day);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QxTest::MsgRecorder rec;
        Db::Database &db = *SharedDatabase;
        const QDate weekBefore = day.addDays(-7);
        // The rule runs every week on Sundays, from three weeks before the day to three weeks
        // after it. The window from weekBefore to day then holds exactly two occurrences, one on
        // an ordinary week and one on the day of the change.
        QVERIFY(SavePeriodRule(db, 10, QStringList{QString(), start, end, "0", "1", "0", "1", "1", "0000001", "0", "1", "0", "111111111111", "1", "0",
                                                   FormatDisplayDate(day.addDays(-21)), FormatDisplayDate(day.addDays(21))}));
        const QTime from = QTime::fromString(start, QStringLiteral("hh:mm")), to = QTime::fromString(end, QStringLiteral("hh:mm"));
        // The last figure is the time elapsed between start and end, in minutes, which is where a
        // clock change would show even when the texts look right.
        auto times = [](const QVector<Occurrence> &occ) {
            QStringList out;
            for (const Occurrence &o : occ)
                out << o.start.toString(QStringLiteral("dd/MM/yyyy hh:mm")) + QLatin1Char('-') + o.end.toString(QStringLiteral("hh:mm"))
                           + QLatin1Char(' ') + QString::number(o.start.secsTo(o.end) / 60);
            return out;
        };
        // Builds the wanted text from the typed times alone. QTime knows no clock change, so 01:00
        // to 04:00 would count 180 minutes on any date, and the occurrence has to give the same.
        auto typed = [&](const QDate &d) {
            return d.toString(QStringLiteral("dd/MM/yyyy ")) + start + QLatin1Char('-') + end + QLatin1Char(' ') + QString::number(from.secsTo(to) / 60);
        };
        QVector<Occurrence> occ;
        QVERIFY(ExpandPeriodicTask(db, 10, weekBefore, day, DefaultWorkingDays(), occ));
        QCOMPARE(times(occ), (QStringList{typed(weekBefore), typed(day)}));
        QCOMPARE(occ.last().start, ClockTime::at(day, from));

        // That night's occurrence moved alone: listed no more, the week before still.
        QVERIFY(PeriodicityFixture::addException(11, 10, occ.last().start, occ.last().end, 0));
        QVERIFY(ExpandPeriodicTask(db, 10, weekBefore, day, DefaultWorkingDays(), occ));
        QCOMPARE(times(occ), QStringList{typed(weekBefore)});
        QCOMPARE(rec.count(), 0);
    }

    // The caller keeps the master's own bar whenever the result is false.
    void failures()
    {
        QVERIFY(PeriodicityFixture::open(QStringLiteral("sqlite")));
        QxTest::MsgRecorder rec;
        Db::Database &db = *SharedDatabase;
        QVector<Occurrence> occ;
        QVERIFY(!ExpandPeriodicTask(db, 10, QDate(2024, 1, 1), QDate(2024, 1, 5), DefaultWorkingDays(), occ));
        QCOMPARE(rec.count(), 0); // no rule row: no message

        // A rule whose end lies before its start.
        QStringList bad = kDailyRule;
        // The rule starts on 01/01/2024, one day after this end. Saving accepts it, and it is the
        // expansion that refuses it, without a message.
        bad[ItemDatefin] = QStringLiteral("31/12/2023");
        QVERIFY(SavePeriodRule(db, 20, bad));
        QVERIFY(!ExpandPeriodicTask(db, 20, QDate(2024, 1, 1), QDate(2024, 1, 5), DefaultWorkingDays(), occ));
        QCOMPARE(rec.count(), 0);

        // The exception rows cannot be read: every occurrence stays, after the message.
        QVERIFY(SavePeriodRule(db, 10, kDailyRule));
        // The rule table is still there at this point, so only the exceptions fail; it has to be
        // dropped after this step, not before.
        QVERIFY(PeriodicityFixture::dropTable("qx_taches_desc"));
        QVERIFY(ExpandPeriodicTask(db, 10, QDate(2024, 1, 1), QDate(2024, 1, 5), DefaultWorkingDays(), occ));
        // Exceptions that cannot be read count as none: the result is true and all five days are
        // listed.
        QCOMPARE(occ.size(), 5);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Erreur lors de la lecture des périodes")});

        // Forgets the message of the step before, so the next check sees only its own.
        rec.clear();
        QVERIFY(PeriodicityFixture::dropTable("qx_periode"));
        QVERIFY(!ExpandPeriodicTask(db, 10, QDate(2024, 1, 1), QDate(2024, 1, 5), DefaultWorkingDays(), occ));
        // The five occurrences of the previous call must not be left in occ when the rule cannot
        // be read.
        QVERIFY(occ.isEmpty());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Erreur lors de la lecture de la période")});
        QCOMPARE(rec.messages().at(0).icon, int(Msg::Critical));
        // The failed read must leave no error behind on the connection once it has been reported.
        QVERIFY(!db.hasError());
    }

    void workingDays_data()
    {
        QxTest::addBackendColumn();
        QxTest::addBackendRows();
    }
    void workingDays()
    {
        QFETCH(QString, backend);
        if (backend == QLatin1String("mariadb"))
            QX_REQUIRE_MARIADB();
        QVERIFY(PeriodicityFixture::open(backend));
        QxTest::MsgRecorder rec;
        // Starts with all seven days off, so the Monday to Friday checked next can only have come
        // from the call.
        WorkingDays days{};
        QVERIFY(LoadWorkingDays(*SharedDatabase, days)); // no row: Monday to Friday
        QCOMPARE(days, DefaultWorkingDays());
        QVERIFY(PeriodicityFixture::setWorkingTime(QStringLiteral("08:30"), QStringLiteral("17:15"),
                                                   QStringLiteral("111111")));
        // The text stored has six digits: the sixth turns Saturday on, and with no seventh Sunday
        // stays off.
        QVERIFY(LoadWorkingDays(*SharedDatabase, days));
        // Saturday works; the missing Sunday keeps its preset.
        QCOMPARE(days, (WorkingDays{true, true, true, true, true, true, false}));
        CompanyWorkingTime time;
        QCOMPARE(ReadCompanyWorkingTime(*SharedDatabase, time), ReadStatus::Ok);
        QCOMPARE(time.hordeb, QStringLiteral("08:30"));
        QCOMPARE(time.horfin, QStringLiteral("17:15"));
        QCOMPARE(rec.count(), 0);

        QVERIFY(PeriodicityFixture::dropTable("qx_paramplan"));
        QVERIFY(!LoadWorkingDays(*SharedDatabase, days));
        // days held Saturday as worked after the earlier read; a failed read puts the preset back
        // and does not keep the old values.
        QCOMPARE(days, DefaultWorkingDays());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Erreur lors de la lecture des horaires")});
    }
};
QX_TEST(TestOccurrencesDb)
#include "test_occurrences_db.moc"

/*
 * Checks how a periodicity rule is expanded into dated occurrences within a window, without a
 * database. The table rows give a rule text, a window and the start days wanted; ruleOf and day
 * turn them into arguments for ExpandOccurrences, and startDays turns the result back into text. A
 * second group compares the expansion with literalWalk, a plain day-by-day reference, over many
 * rules and windows. The rest covers numbering, ends on a later day, removal by exceptions, and
 * the variant fed from rules and exceptions held in memory. The tests share no state and can run
 * in any order.
 */
#include "tests/support/testsupport.h"
#include "planning/periodicity/occurrences.h"
#include "core/helpers/clocktime.h"

using namespace Periodicity;

namespace {

// A rule written as its 17-text list, items separated by "|" (item 0 first).
PeriodicityRule ruleOf(const QString &list)
{
    // split keeps empty parts, so a leading bar gives an empty item 0 and a trailing bar an empty
    // end date. Dropping them would shift the later items by one place.
    return PeriodicityRule::fromList(list.split(QLatin1Char('|')));
}

QDate day(const QString &text)
{
    return QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
}

// Keeps the order of the expansion, so comparisons made through it also catch a wrong order or a
// day listed twice, but not wrong times or numbers.
QStringList startDays(const Expansion &ex)
{
    QStringList out;
    for (const Occurrence &o : ex.occurrences)
        out << o.startDay.toString(QStringLiteral("dd/MM/yyyy"));
    return out;
}

// The daily and weekly walks written literally, from the rule's first day, with no jump to
// the window: the expansion skips ahead and must list exactly the same days.
QStringList literalWalk(const PeriodicityRule &r, const QDate &rs, const QDate &re, const WorkingDays &wd)
{
    QStringList out;
    const QDate S = r.datedeb;
    if (re < S)
        return out;
    // Without an end date, the window's last day bounds the walk. An end of 01/01/1900 or an empty
    // one counts as no end in the rules below, although 1900 lies before their start.
    const QDate E0 = r.hasEnd() ? r.datefin : re;
    // Only the window's first day is tested here: an occurrence that starts on the rule's last day
    // and runs past midnight is not listed for a window opening the day after.
    if (rs > E0)
        return out;
    const QDate E = E0 <= re ? E0 : re;
    const qint64 D = S.daysTo(E);
    const int J = r.jourfin;
    auto name = [](const QDate &d) { return d.toString(QStringLiteral("dd/MM/yyyy")); };
    if (r.periodicite == Daily) {
        // Working-day rules ignore jourquot and look at each day in turn. The step has to be at
        // least 1, since 0 would keep the loop on the first day for ever.
        const int step = r.typequot == 0 ? r.jourquot : 1;
        for (qint64 i = 0; i <= D; i += step) {
            const QDate d = S.addDays(i);
            if (d.addDays(J) < rs)
                continue;
            if (d > E)
                break;
            // A daily occurrence must start inside the window. With J at 1 and a window from 9
            // January, the one of the 8th ends on the 9th and is still left out.
            if (d >= rs && (r.typequot == 0 || wd[size_t(d.dayOfWeek() - 1)]))
                out << name(d);
        }
    } else {
        for (qint64 i = 0; i <= D; ++i) {
            // Blocks of seven days are counted from S, not from Monday. At the end of a block i
            // jumps to the next active one: with jourhebdo 2, i runs from 0 to 6, then 7 becomes
            // 14 and later 21 becomes 28. With 1 the jump leaves i unchanged.
            if (i > 0 && i % 7 == 0) {
                i = i - 7 + 7 * r.jourhebdo;
                if (i > D)
                    break;
            }
            const QDate d = S.addDays(i);
            if (d.addDays(J) < rs)
                continue;
            if (d > E)
                break;
            // Place 0 of the mask is Monday, as dayOfWeek runs from 1 to 7. Nothing here asks for
            // d to reach rs, so a weekly occurrence that began earlier but ends in the window is
            // kept, unlike a daily one.
            if (r.jour.mid(d.dayOfWeek() - 1, 1) == QLatin1String("1"))
                out << name(d);
        }
    }
    return out;
}

// Index 0 is Monday, matching the dayOfWeek minus 1 used in literalWalk; the last entry, Sunday,
// is off.
WorkingDays mondayToSaturday()
{
    return {true, true, true, true, true, true, false};
}

} // namespace

class TestOccurrences : public QObject {
    Q_OBJECT
private slots:
    void walk_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("tester");
        QTest::addColumn<bool>("saturdays");
        QTest::addColumn<QString>("expected"); // start days, blank-separated

        // rule items: noid|hordeb|horfin|jourfin|kind|typequot|jourquot|jourhebdo|jour|typemois|jourmois|
        //             jourfinmois|mois|jourmoisan|moisan|datedeb|datefin
        QTest::newRow("daily every 3 days counted from the start, not the window")
            << "|09:00|18:00|0|0|0|3|1|0000000|0|1|0|000000000000|1|0|01/01/2024|01/01/1900"
            << "05/01/2024" << "15/01/2024" << false << false << "07/01/2024 10/01/2024 13/01/2024";
        // 1 January 2024 is 8766 days after the start, an even number, so a step of 2 lands on it
        // exactly.
        QTest::newRow("daily rule started years before the window")
            << "|09:00|18:00|0|0|0|2|1|0000000|0|1|0|000000000000|1|0|01/01/2000|"
            << "01/01/2024" << "05/01/2024" << false << false << "01/01/2024 03/01/2024 05/01/2024";
        QTest::newRow("daily rule ends on its last day, included")
            << "|09:00|18:00|0|0|0|1|1|0000000|0|1|0|000000000000|1|0|01/01/2024|03/01/2024"
            << "01/01/2024" << "10/01/2024" << false << false << "01/01/2024 02/01/2024 03/01/2024";
        // 5 January 2024 is a Friday; the 6th and 7th are the weekend, and the list resumes on
        // Monday the 8th.
        QTest::newRow("every working day, Monday to Friday")
            << "|09:00|18:00|0|0|1|1|1|0000000|0|1|0|000000000000|1|0|01/01/2024|01/01/1900"
            << "05/01/2024" << "09/01/2024" << false << false << "05/01/2024 08/01/2024 09/01/2024";
        QTest::newRow("every working day of a company working on Saturdays; typequot 2 alike")
            << "|09:00|18:00|0|0|2|1|1|0000000|0|1|0|000000000000|1|0|01/01/2024|01/01/1900"
            << "05/01/2024" << "08/01/2024" << false << true << "05/01/2024 06/01/2024 08/01/2024";
        // Counted from Wednesday the 3rd, the active blocks are 3 to 9 and 17 to 23 January.
        // Monday and Friday in the mask give the 5th and 8th, then the 19th and 22nd. Calendar
        // weeks would put the 5th and the 8th in different weeks.
        QTest::newRow("weekly every 2 weeks in blocks from a Wednesday start")
            << "|09:00|18:00|0|1|0|1|2|1000100|0|1|0|000000000000|1|0|03/01/2024|01/01/1900"
            << "01/01/2024" << "31/01/2024" << false << false << "05/01/2024 08/01/2024 19/01/2024 22/01/2024";
        // The first Monday in an active block is 8 January, and 11 steps of 14 days lead to 10
        // June. A jump to the window that lost count of the blocks would give 3 and 17 June
        // instead.
        QTest::newRow("weekly every 2 weeks, window far from the start")
            << "|09:00|18:00|0|1|0|1|2|1000000|0|1|0|000000000000|1|0|03/01/2024|01/01/1900"
            << "01/06/2024" << "30/06/2024" << false << false << "10/06/2024 24/06/2024";
        QTest::newRow("weekly, window of one day")
            << "|09:00|18:00|0|1|0|1|1|0010000|0|1|0|000000000000|1|0|01/01/2024|01/01/1900"
            << "10/01/2024" << "10/01/2024" << false << false << "10/01/2024";
        // The occurrence of Monday the 8th ends on the 9th at 06:00, which is inside the window.
        QTest::newRow("weekly J+1 starting the day before the window is listed")
            << "|22:00|06:00|1|1|0|1|1|1000000|0|1|0|000000000000|1|0|01/01/2024|01/01/1900"
            << "09/01/2024" << "16/01/2024" << false << false << "08/01/2024 15/01/2024";
        QTest::newRow("daily J+1 starting the day before the window is not listed")
            << "|22:00|06:00|1|0|0|1|1|0000000|0|1|0|000000000000|1|0|01/01/2024|01/01/1900"
            << "09/01/2024" << "10/01/2024" << false << false << "09/01/2024 10/01/2024";
        // The occurrence of 8 January runs to the 10th, but Tester mode wants the start itself
        // inside the window, even for a weekly rule.
        QTest::newRow("tester: weekly J+2 starting before the window is not listed")
            << "|22:00|06:00|2|1|0|1|1|1000000|0|1|0|000000000000|1|0|01/01/2024|01/01/1900"
            << "09/01/2024" << "16/01/2024" << true << false << "15/01/2024";
        QTest::newRow("monthly day 31 skips short months without carrying over")
            << "|09:00|18:00|0|2|0|1|1|0000000|0|31|0|111111111111|1|0|01/01/2024|01/01/1900"
            << "01/01/2024" << "31/12/2024" << false << false
            << "31/01/2024 31/03/2024 31/05/2024 31/07/2024 31/08/2024 31/10/2024 31/12/2024";
        // The start, 15 January, is already past that month's 10th, so the first date falls in
        // February.
        QTest::newRow("monthly day before the start is not listed in the first month")
            << "|09:00|18:00|0|2|0|1|1|0000000|0|10|0|111111111111|1|0|15/01/2024|01/01/1900"
            << "01/01/2024" << "29/02/2024" << false << false << "10/02/2024";
        // The mask has one place per month, January first: places 1 and 7 give January and July.
        QTest::newRow("monthly month mask")
            << "|09:00|18:00|0|2|0|1|1|0000000|0|5|0|100000100000|1|0|01/01/2024|01/01/1900"
            << "01/01/2024" << "31/12/2024" << false << false << "05/01/2024 05/07/2024";
        QTest::newRow("monthly last day of the month")
            << "|09:00|18:00|0|2|0|1|1|0000000|1|1|0|111111111111|1|0|01/01/2023|01/01/1900"
            << "01/02/2023" << "31/05/2023" << false << false << "28/02/2023 31/03/2023 30/04/2023 31/05/2023";
        QTest::newRow("monthly last day in a leap February")
            << "|09:00|18:00|0|2|0|1|1|0000000|1|1|0|010000000000|1|0|01/01/2024|01/01/1900"
            << "01/01/2024" << "31/12/2024" << false << false << "29/02/2024";
        // jourfinmois counts back from the last day of the month: 28 February 2023 minus 2 days is
        // the 26th.
        QTest::newRow("monthly 2 days before the end, typemois 2 alike")
            << "|09:00|18:00|0|2|0|1|1|0000000|2|1|2|010000000000|1|0|01/01/2023|01/01/1900"
            << "01/01/2023" << "31/12/2023" << false << false << "26/02/2023";
        QTest::newRow("monthly J+1 starting the day before the window is listed")
            << "|22:00|06:00|1|2|0|1|1|0000000|0|8|0|111111111111|1|0|01/01/2024|01/01/1900"
            << "09/01/2024" << "20/01/2024" << false << false << "08/01/2024";
        QTest::newRow("yearly 29 February only in leap years")
            << "|09:00|18:00|0|3|0|1|1|0000000|0|1|0|000000000000|29|1|01/01/2023|01/01/1900"
            << "01/01/2023" << "31/12/2029" << false << false << "29/02/2024 29/02/2028";
        QTest::newRow("yearly day before the start is not listed in the first year")
            << "|09:00|18:00|0|3|0|1|1|0000000|0|1|0|000000000000|14|6|15/07/2024|01/01/1900"
            << "01/01/2024" << "31/12/2026" << false << false << "14/07/2025 14/07/2026";
        QTest::newRow("yearly J+1 starting the day before the window is listed")
            << "|22:00|06:00|1|3|0|1|1|0000000|0|1|0|000000000000|14|6|01/01/2024|01/01/1900"
            << "15/07/2024" << "31/07/2024" << false << false << "14/07/2024";
        QTest::newRow("window ending before the start")
            << "|09:00|18:00|0|0|0|1|1|0000000|0|1|0|000000000000|1|0|01/03/2024|01/01/1900"
            << "01/01/2024" << "15/02/2024" << false << false << "";
        QTest::newRow("window starting after the rule's end")
            << "|09:00|18:00|0|0|0|1|1|0000000|0|1|0|000000000000|1|0|01/03/2024|31/05/2024"
            << "01/06/2024" << "30/06/2024" << false << false << "";
        // The rule still counts as valid, since walk checks ruleValid for this row too; it only
        // yields no days.
        QTest::newRow("unknown kind lists nothing")
            << "|09:00|18:00|0|4|0|1|1|1111111|0|1|0|111111111111|1|0|01/01/2024|01/01/1900"
            << "01/01/2024" << "31/01/2024" << false << false << "";
    }
    void walk()
    {
        QFETCH(QString, rule);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, tester);
        QFETCH(bool, saturdays);
        QFETCH(QString, expected);
        const Expansion ex = ExpandOccurrences(ruleOf(rule), day(from), day(to),
                                               saturdays ? mondayToSaturday() : DefaultWorkingDays(),
                                               tester ? ExpansionMode::Tester : ExpansionMode::Stored);
        // Checked apart from the list, because an empty list alone does not tell a valid rule with
        // no day in the window from one that cannot be walked.
        QVERIFY(ex.ruleValid);
        QCOMPARE(startDays(ex).join(QLatin1Char(' ')), expected);
    }

    // Rules that cannot be walked end at once with nothing listed, so the caller keeps its bar.
    void unwalkableRules_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::newRow("start not a date")
            << "|09:00|18:00|0|0|0|1|1|0000000|0|1|0|000000000000|1|0||01/01/1900";
        // Unlike 01/01/1900, this earlier date is taken as a real end, which leaves the rule
        // without a single day.
        QTest::newRow("end before start")
            << "|09:00|18:00|0|0|0|1|1|0000000|0|1|0|000000000000|1|0|10/01/2024|05/01/2024";
        QTest::newRow("daily step 0")
            << "|09:00|18:00|0|0|0|0|1|0000000|0|1|0|000000000000|1|0|01/01/2024|01/01/1900";
        QTest::newRow("weekly step below 0")
            << "|09:00|18:00|0|1|0|1|-1|1111111|0|1|0|000000000000|1|0|01/01/2024|01/01/1900";
    }
    void unwalkableRules()
    {
        QFETCH(QString, rule);
        const Expansion ex = ExpandOccurrences(ruleOf(rule), QDate(2024, 1, 1), QDate(2024, 12, 31),
                                               DefaultWorkingDays(), ExpansionMode::Stored);
        QVERIFY(!ex.ruleValid);
        QVERIFY(ex.occurrences.isEmpty());
    }

    // Crosses 2 kinds, 4 steps, 4 values of J, 18 window starts and 3 lengths, 1728 comparisons in
    // all. QCOMPARE returns from the function, so the first mismatch ends the test.
    void skippingAheadListsWhatTheLiteralWalkLists()
    {
        const QDate S(2023, 11, 15);
        for (int kind : {int(Daily), int(Weekly)}) {
            for (int step = 1; step <= 4; ++step) {
                // 8 days is longer than a block of a week, so an occurrence can reach the window
                // from an earlier block. A skip that did not allow for J would lose it.
                for (int J : {0, 1, 3, 8}) {
                    PeriodicityRule r;
                    r.periodicite = kind;
                    // Step 4 turns the daily rule into a working-day one, where jourquot plays no
                    // part; the weekly rule still reads it as every 4 weeks.
                    r.typequot = step == 4 ? 1 : 0;
                    r.jourquot = step;
                    r.jourhebdo = step;
                    r.jour = QStringLiteral("1010011");
                    r.jourfin = J;
                    r.hordeb = QStringLiteral("08:00");
                    r.horfin = QStringLiteral("17:00");
                    r.datedeb = S;
                    // Step 2 alone has a real end, so its last windows open after 1 March 2024 and
                    // must come out empty.
                    r.datefin = step == 2 ? QDate(2024, 3, 1) : QDate(1900, 1, 1);
                    // The starts run from 20 days before S to 133 days after it. As 9 and 7 share
                    // no factor, the window opens on every weekday in the course of the loop.
                    for (int offset = -20; offset <= 140; offset += 9) {
                        const QDate rs = S.addDays(offset);
                        // Both ends belong to the window, so these lengths make windows of 1, 7
                        // and 31 days.
                        for (int len : {0, 6, 30}) {
                            const QDate re = rs.addDays(len);
                            const Expansion ex = ExpandOccurrences(r, rs, re, DefaultWorkingDays(), ExpansionMode::Stored);
                            QCOMPARE(startDays(ex), literalWalk(r, rs, re, DefaultWorkingDays()));
                        }
                    }
                }
            }
        }
    }

    void occurrenceTextsAndTimes()
    {
        const PeriodicityRule r =
            ruleOf("|22:00|06:00|1|0|0|1|1|0000000|0|1|0|000000000000|1|0|30/12/2024|01/01/1900");
        const Expansion ex = ExpandOccurrences(r, QDate(2024, 12, 31), QDate(2024, 12, 31), DefaultWorkingDays(),
                                               ExpansionMode::Stored);
        QCOMPARE(ex.occurrences.size(), 1);
        const Occurrence &o = ex.occurrences.first();
        // 31 December is the rule's second day, yet its number is 1: counting starts with the
        // first occurrence listed for the window, not with the rule.
        QCOMPARE(o.number, 1);
        QCOMPARE(o.startText(), QStringLiteral("31/12/2024 22:00"));
        QCOMPARE(o.endText(), QStringLiteral("01/01/2025 06:00"));
        QCOMPARE(o.end, ClockTime::at(QDate(2025, 1, 1), QTime(6, 0)));
    }

    void exceptionsRemoveMatchingOccurrencesOnly()
    {
        const PeriodicityRule r =
            ruleOf("|09:00|18:00|0|0|0|1|1|0000000|0|1|0|000000000000|1|0|01/01/2024|01/01/1900");
        ExceptionSet ex;
        ex.add(QDateTime(QDate(2024, 1, 2), QTime(9, 0)), QDateTime(QDate(2024, 1, 2), QTime(18, 0)));
        // Same start, another end: not this occurrence.
        ex.add(QDateTime(QDate(2024, 1, 3), QTime(9, 0)), QDateTime(QDate(2024, 1, 3), QTime(17, 0)));
        // Seconds do not count: the match is to the minute.
        ex.add(QDateTime(QDate(2024, 1, 4), QTime(9, 0, 30)), QDateTime(QDate(2024, 1, 4), QTime(18, 0, 10)));
        const Expansion res = ExpandOccurrences(r, QDate(2024, 1, 1), QDate(2024, 1, 5), DefaultWorkingDays(),
                                                ExpansionMode::Stored, ex);
        QCOMPARE(startDays(res).join(QLatin1Char(' ')), QStringLiteral("01/01/2024 03/01/2024 05/01/2024"));
        QVector<int> numbers;
        for (const Occurrence &o : res.occurrences)
            numbers << o.number;
        // Numbers are given before the exceptions are taken out, so the gaps at 2 and 4 remain and
        // the others keep their place.
        QCOMPARE(numbers, (QVector<int>{1, 3, 5}));

        // This set holds only the three occurrences left above, so the 2nd and 4th come back: the
        // exceptions of one expansion have no effect on the next.
        ExceptionSet all;
        for (const Occurrence &o : res.occurrences)
            all.add(o.start, o.end);
        const Expansion none = ExpandOccurrences(r, QDate(2024, 1, 1), QDate(2024, 1, 5), DefaultWorkingDays(),
                                                 ExpansionMode::Stored, all);
        QCOMPARE(startDays(none).join(QLatin1Char(' ')), QStringLiteral("02/01/2024 04/01/2024"));
    }

    void bulkVariantUsesReadRulesAndExceptions()
    {
        QHash<qint64, PeriodicityRule> rules;
        rules.insert(7, ruleOf("7|09:00|18:00|0|0|0|1|1|0000000|0|1|0|000000000000|1|0|01/01/2024|01/01/1900"));
        QHash<qint64, ExceptionSet> exceptions;
        exceptions[7].add(QDateTime(QDate(2024, 1, 1), QTime(9, 0)), QDateTime(QDate(2024, 1, 1), QTime(18, 0)));
        QVector<Occurrence> occ;
        QVERIFY(ExpandPeriodicTask(rules, exceptions, 7, QDate(2024, 1, 1), QDate(2024, 1, 2), DefaultWorkingDays(), occ));
        QCOMPARE(occ.size(), 1);
        // The occurrence of 1 January is removed by its exception, and that of the 2nd keeps
        // number 2.
        QCOMPARE(occ.first().number, 2);
        // No rule is held under 8, so the result is false, and occ, which still had one entry, is
        // emptied.
        QVERIFY(!ExpandPeriodicTask(rules, exceptions, 8, QDate(2024, 1, 1), QDate(2024, 1, 2), DefaultWorkingDays(), occ));
        QVERIFY(occ.isEmpty());
    }
};
QX_TEST(TestOccurrences)
#include "test_occurrences.moc"

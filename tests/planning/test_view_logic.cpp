// The board's settings, working hours, period kinds and geometry, without a window.
#include "tests/support/testsupport.h"
#include "tests/support/textrecorder.h"
#include "planning/view/boardhours.h"
#include "planning/view/boardlayout.h"
#include "core/helpers/boardsettings.h"
#include "planning/view/boardview.h"
#include "planning/view/periodkinds.h"

#include <QFontDatabase>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QRandomGenerator>
#include <QRegularExpression>

using namespace Board;

namespace {
// Builds a settings reader over a plain map, so the tests need no stored settings. The map is
// captured by value, so a caller can pass a temporary such as {{name, text}}. An empty value
// counts as a missing one and gives the caller's default.
SettingReader mapReader(const QMap<QString, QString> &values)
{
    return [values](const QString &name, const QString &def) {
        // A scan instead of a lookup by key, because QMap compares QString keys with case and
        // setting names must match in any case. Where two names differ only in case, the first in
        // key order wins.
        for (auto it = values.begin(); it != values.end(); ++it)
            if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                return it.value().isEmpty() ? def : it.value();
        return def;
    };
}
// Shorthand for the lane tests: the row's key, then start date and time, end date and time. Bars
// with the same key share a row and can overlap; times are "hh:mm" texts, with "24:00" for the end
// of a day.
BarTimes bar(qint64 key, const QDate &sd, const char *st, const QDate &ed, const char *et)
{
    return {key, sd, QString::fromLatin1(st), ed, QString::fromLatin1(et)};
}
// A random number of pixels below the given one, now and then a whole or a half pixel.
double randomPixels(QRandomGenerator &rng, double pixels)
{
    // For a whole number of pixels the result stays below the bound even after the half is added:
    // with 4, a v of 3.9 gives 3.9, 3.0 or 3.5. About a quarter of the results are whole and a
    // quarter are halves, the places where pixel rounding changes sides.
    const double v = rng.generateDouble() * pixels;
    const int kind = int(rng.bounded(4));
    return kind == 0 ? std::floor(v) : kind == 1 ? std::floor(v) + 0.5 : v;
}
}

// Covers readDisplaySettings, which turns stored texts into ranged values, and the conversions
// between colour numbers and QColor.
class TestViewSettings : public QObject {
    Q_OBJECT
private slots:
    void emptySectionGivesDefaults()
    {
        // Notes each font the reader tries to apply. The callback accepts them all, so the list
        // shows what was asked for without a fallback after a refusal.
        QStringList asked;
        auto s = readDisplaySettings(mapReader({}), 0, QStringLiteral("Serif"),
                                     [&](int, const QString &f) { asked << f; return true; });
        QCOMPARE(s.NbRessMax, 20);
        QCOMPARE(s.LargMaxRess, 20);
        QCOMPARE(s.CoulAffTache, 0);
        QCOMPARE(s.PhrAffTache, QStringLiteral("E"));
        QCOMPARE(s.PhrAffbulle, QStringLiteral("ACBCECF"));
        // 900 is the value for an absent height. A height that is present but unreadable gives 200
        // instead, as the "height abc" row below checks.
        QCOMPARE(s.HautMaxRess, 900.0);
        QVERIFY(!s.WheelScrollsDates);
        QCOMPARE(s.FastScroll, 0);
        QCOMPARE(s.MoisPair, 12648447);
        // The top bit marks a system colour, so as a signed 32-bit number this is -2147483633, the
        // same value that the "system colour kept" row reads from text.
        QCOMPARE(s.JoursImpairs, qint32(0x8000000F));
        // With nothing stored, the design font is requested once for each of the three font areas.
        QCOMPARE(asked, QStringList({"Serif", "Serif", "Serif"}));
        QCOMPARE(s.DateDet, QStringLiteral("Serif"));
    }

    // Qt Test runs this function first, then the test of the same name once per row. A row stores
    // one text under one setting name, picks a presentation, and names the result field to compare
    // with the expected number.
    void valuesAreBroughtIntoRange_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("presentation");
        QTest::addColumn<QString>("field");
        QTest::addColumn<double>("expected");
        QTest::newRow("colour not a number") << "MoisPair" << "abc" << 0 << "MoisPair" << 12648447.0;
        QTest::newRow("colour red") << "MoisPair" << "255" << 0 << "MoisPair" << 255.0;
        QTest::newRow("system colour kept") << "JoursWeek" << "-2147483633" << 0 << "JoursWeek" << -2147483633.0;
        // 4294967296 is 2 to the power 32, one past what 32 bits hold. It must be refused and not
        // wrapped round to 0, which would be black.
        QTest::newRow("colour too big") << "Jour" << "4294967296" << 0 << "Jour" << 8421631.0;
        // Row counts are held between 5 and 50: 3 rises to 5 and 100 falls to 50.
        QTest::newRow("rows 3") << "NbRessMax" << "3" << 0 << "NbRessMax" << 5.0;
        QTest::newRow("rows 100") << "NbRessMax" << "100" << 0 << "NbRessMax" << 50.0;
        // The sign is dropped here and the letter in the next row, so "-12" and "1a2" both read as
        // 12. Neither is treated as an error.
        QTest::newRow("rows -12") << "NbRessMax" << "-12" << 0 << "NbRessMax" << 12.0;
        QTest::newRow("rows 1a2") << "NbRessMax" << "1a2" << 0 << "NbRessMax" << 12.0;
        // The presentation chooses which width setting is read: LargMaxRessC for 1, LargMaxRessT
        // for 2. Widths are held between 5 and 95. The next row stores the same name under
        // presentation 0, where it must be ignored and the default 20 kept.
        QTest::newRow("client width 99") << "LargMaxRessC" << "99" << 1 << "LargMaxRess" << 95.0;
        QTest::newRow("client width unread for resources") << "LargMaxRessC" << "99" << 0 << "LargMaxRess" << 20.0;
        QTest::newRow("task width") << "LargMaxRessT" << "3" << 2 << "LargMaxRess" << 5.0;
        // Modes outside the accepted range fall back to 0 and are not moved to the nearest limit,
        // unlike row counts and widths.
        QTest::newRow("mode 4") << "CoulAffTache" << "4" << 0 << "CoulAffTache" << 0.0;
        QTest::newRow("mode -1") << "CoulAffTache" << "-1" << 0 << "CoulAffTache" << 0.0;
        // 2.5 goes to 2 and 2.6 to 3, so an exact half does not round up here. Replacing the
        // conversion with qRound would give 3 for 2.5 and fail this row.
        QTest::newRow("mode 2.5") << "CoulAffTache" << "2.5" << 0 << "CoulAffTache" << 2.0;
        QTest::newRow("mode 2.6") << "CoulAffTache" << "2.6" << 0 << "CoulAffTache" << 3.0;
        // Heights are held between 200 and 5000 and keep their fraction, as 900.5 shows. Text that
        // is no number ends at the lower limit, not at the default of 900.
        QTest::newRow("height 150") << "HautMaxRess" << "150" << 0 << "HautMaxRess" << 200.0;
        QTest::newRow("height 900.5") << "HautMaxRess" << "900.5" << 0 << "HautMaxRess" << 900.5;
        QTest::newRow("height 6000") << "HautMaxRess" << "6000" << 0 << "HautMaxRess" << 5000.0;
        QTest::newRow("height abc") << "HautMaxRess" << "abc" << 0 << "HautMaxRess" << 200.0;
        // The wheel setting is compared as a number: "1.0" switches it on just as "1" would, while
        // 2 leaves it off.
        QTest::newRow("wheel 1.0") << "WheelAction" << "1.0" << 0 << "WheelScrollsDates" << 1.0;
        QTest::newRow("wheel 2") << "WheelAction" << "2" << 0 << "WheelScrollsDates" << 0.0;
        // The fast scroll setting is compared as text, not as a number: "00" and " 0" both have
        // the value zero and still switch it on, while a plain "0" switches it off.
        QTest::newRow("fast 00") << "DefilRapide" << "00" << 0 << "FastScroll" << 1.0;
        QTest::newRow("fast blank 0") << "DefilRapide" << " 0" << 0 << "FastScroll" << 1.0;
        QTest::newRow("fast 0") << "DefilRapide" << "0" << 0 << "FastScroll" << 0.0;
        // The stored name has a capital B and the field has a small one. The expected 2 is the
        // length of "AB", since the comparison column holds numbers.
        QTest::newRow("bubble name in any case") << "PhrAffBulle" << "AB" << 0 << "PhrAffbulle" << 2.0;
    }
    void valuesAreBroughtIntoRange()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(int, presentation);
        QFETCH(QString, field);
        QFETCH(double, expected);
        // No font callback is given, so these rows also need the reader to work without one.
        auto s = readDisplaySettings(mapReader({{name, text}}), presentation, QStringLiteral("Serif"), {});
        // Every field is turned into a double so that one column can serve all rows; 32-bit colour
        // numbers fit in a double exactly. A field named by a new row must be added here, or
        // value() returns 0.0 and a row that expects 0 passes without testing anything.
        const QMap<QString, double> got = {
            {"MoisPair", s.MoisPair}, {"JoursWeek", s.JoursWeek}, {"Jour", s.Jour}, {"NbRessMax", s.NbRessMax},
            {"LargMaxRess", s.LargMaxRess}, {"CoulAffTache", s.CoulAffTache}, {"HautMaxRess", s.HautMaxRess},
            {"WheelScrollsDates", s.WheelScrollsDates ? 1 : 0}, {"FastScroll", s.FastScroll},
            {"PhrAffbulle", double(s.PhrAffbulle.size())}};
        QCOMPARE(got.value(field), expected);
    }

    void fontThatCannotBeAppliedTakesTheDesignFont()
    {
        // The callback refuses area 1 alone. That area must fall back to the design font, while
        // the font accepted for another area stays as stored.
        auto s = readDisplaySettings(mapReader({{"DateRess", "NoSuchFont"}, {"DateDet", "Other"}}), 0, QStringLiteral("Serif"),
                                     [](int area, const QString &) { return area != 1; });
        QCOMPARE(s.DateRess, QStringLiteral("Serif"));
        QCOMPARE(s.DateDet, QStringLiteral("Other"));
    }

    void colourLongsMapToScreenColours()
    {
        // Colour numbers hold red in the lowest byte, then green, then blue, the reverse of the
        // usual RRGGBB order. 12640511 is 0xC0E0FF, which gives red 255, green 224 and blue 192.
        QCOMPARE(colourFromLong(255), QColor(255, 0, 0));
        QCOMPARE(colourFromLong(12640511), QColor(255, 224, 192));
        // The way back: 192 + 255 * 256 + 255 * 65536 = 16777152.
        QCOMPARE(longFromColour(QColor(192, 255, 255)), 16777152);
        // A system colour has no components of its own: it is looked up in the palette passed in.
        // An unusual Button colour shows that this palette is used and not the application's.
        QPalette pal;
        pal.setColor(QPalette::Button, QColor(1, 2, 3));
        QCOMPARE(colourFromLong(SysButtonFace, pal), QColor(1, 2, 3));
    }
};

// Covers the texts of the working hours: how they are normalised, how a stored row fills
// BoardWorkingHours, and how lengths and fractions of a day are computed from them.
class TestViewHours : public QObject {
    Q_OBJECT
private slots:
    // The column tells which rule applies: 0 is a start of day, 1 an end of day, and 2 a half-day
    // limit that keeps its minutes.
    void timesAreNormalised_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("expected");
        // Starts go down to the hour and ends go up, so the displayed day is never shorter than
        // the stored one: 08:30 to 17:30 becomes 08:00 to 18:00.
        QTest::newRow("start drops minutes") << "08:30" << 0 << "08:00";
        QTest::newRow("end to next hour") << "17:30" << 1 << "18:00";
        // Midnight as an end means the end of that day, so it becomes "24:00". Left as "00:00" it
        // would lie before the start and give a negative length.
        QTest::newRow("end midnight") << "00:00" << 1 << "24:00";
        QTest::newRow("end 23:45") << "23:45" << 1 << "24:00";
        QTest::newRow("end 24:00 stays") << "24:00" << 1 << "24:00";
        // Rounding up stops at 24:00: 24:30 does not become 25:00.
        QTest::newRow("end 24:30 is midnight") << "24:30" << 1 << "24:00";
        // A start is capped at 23:00, which leaves at least one hour before the latest possible
        // end.
        QTest::newRow("start 24:00") << "24:00" << 0 << "23:00";
        QTest::newRow("start 25:70") << "25:70" << 0 << "23:00";
        // Hours and minutes are limited separately, 25 to 23 and 70 to 59. The same text as a
        // start loses its minutes and gives 23:00.
        QTest::newRow("half-day 25:70") << "25:70" << 2 << "23:59";
        QTest::newRow("one digit") << "9" << 0 << "09:00";
        // Parts that are not numbers count as zero.
        QTest::newRow("letters") << "ab:cd" << 2 << "00:00";
    }
    void timesAreNormalised()
    {
        QFETCH(QString, text);
        QFETCH(int, column);
        QFETCH(QString, expected);
        QCOMPARE(normaliseWorkingTime(text, column), expected);
    }

    void rowGivesWorkingDaysAndLength_data()
    {
        QTest::addColumn<QString>("days");
        QTest::addColumn<QString>("expected");
        // One character per day with Monday first, so the sixth is Saturday and the seventh
        // Sunday.
        QTest::newRow("saturday worked") << "1111110" << "1111110";
        QTest::newRow("monday off") << "0111100" << "0111100";
        QTest::newRow("short text keeps defaults") << "111" << "1111100";
        // Only 0 and 1 change a day; an x leaves the default. Over the default 1111100, "0x0x0x1"
        // takes 0, keeps 1, takes 0, keeps 1, takes 0, keeps 0 and takes 1, giving 0101001.
        QTest::newRow("letters keep defaults") << "0x0x0x1" << "0101001";
    }
    void rowGivesWorkingDaysAndLength()
    {
        QFETCH(QString, days);
        QFETCH(QString, expected);
        BoardWorkingHours h;
        // The first two texts are the start and end of the day and the last one is the worked
        // days. The start and end pass through the same rounding as above, so 08:30 and 17:30 give
        // a day of 10 hours, not 9.
        applyWorkingHoursRow(h, {"08:30", "17:30", "09:00", "13:00", "14:00", "18:00", "09:00", "18:00", days});
        QString got;
        for (bool b : h.WorkingDays) got += b ? '1' : '0';
        QCOMPARE(got, expected);
        QCOMPARE(h.HorDeb, QStringLiteral("08:00"));
        QCOMPARE(HoursBetween(h.HorDeb, h.HorFin), 10.0f);
    }

    void hoursBetween_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<float>("hours");
        QTest::newRow("day") << "09:00" << "18:00" << 9.0f;
        QTest::newRow("quarters") << "09:30" << "12:15" << 2.75f;
        // The result is signed and does not wrap past midnight: 18:00 to 09:00 is -9, not 15.
        // Callers that divide by a length must deal with zero and negative values themselves.
        QTest::newRow("backwards") << "18:00" << "09:00" << -9.0f;
        QTest::newRow("whole day") << "00:00" << "24:00" << 24.0f;
    }
    void hoursBetween()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(float, hours);
        QCOMPARE(HoursBetween(from, to), hours);
        bool ok = true;
        // Text that cannot be read gives 0 and clears the flag. The flag is what tells it apart
        // from a true length of zero, so ok starts as true to show that the call changes it.
        QCOMPARE(HoursBetween(QStringLiteral("xx:00"), to, &ok), 0.0f);
        QVERIFY(!ok);
    }

    void zeroLengthDayNeverDividesByZero()
    {
        BoardWorkingHours h;
        // A day whose start and end are equal, the case in which dividing by its length would give
        // infinity or NaN and spoil every bar position computed from it.
        h.HorFin = h.HorDeb;
        h.DayHours = 0;
        // An empty day is scaled as if it had 24 hours.
        QCOMPARE(h.scaleHours(), 24.0f);
        const float f = dayFraction(QStringLiteral("12:00"), h);
        QVERIFY(std::isfinite(f));
        // From the default start of 09:00, 12:00 is 3 hours in, and 3 / 24 = 0.125.
        QCOMPARE(f, 0.125f);
    }
};

// Covers the period kinds: caption to index, the time scale of each kind, the last day of a
// period, moving by a step, and completing a typed date.
class TestViewPeriods : public QObject {
    Q_OBJECT
private slots:
    void kindTextsMapToIndexes()
    {
        const QStringList c = defaultPeriodCaptions();
        QCOMPARE(periodKindIndex(QStringLiteral("Semaine"), c), int(KindWeek));
        QCOMPARE(periodKindIndex(QStringLiteral("Annuel"), c), int(KindYear));
        // Captions are matched by their own wording. An unknown or empty text falls back to the
        // month, so a stored kind that no longer matches still shows a usable period.
        QCOMPARE(periodKindIndex(QStringLiteral("Weekly"), c), int(KindMonth));
        QCOMPARE(periodKindIndex(QString(), c), int(KindMonth));
    }

    void scales_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("days");
        QTest::addColumn<float>("H");
        QTest::addColumn<float>("subdivisions");
        QTest::addColumn<int>("step");
        // Subdivisions are the day's hours cut into steps: 9 * 60 / 5 = 108 for a day, and 9 * 60
        // / 30 = 18 for a week. From two weeks on the drawing is coarser than the 30-minute step:
        // 9 is one per hour, 2 a half day, 1 a whole day.
        QTest::newRow("day") << int(KindDay) << 0 << 9.0f << 108.0f << 5;
        QTest::newRow("week") << int(KindWeek) << 0 << 9.0f << 18.0f << 30;
        QTest::newRow("two weeks") << int(KindTwoWeeks) << 0 << 9.0f << 9.0f << 30;
        QTest::newRow("month") << int(KindMonth) << 0 << 9.0f << 2.0f << 30;
        QTest::newRow("year") << int(KindYear) << 0 << 9.0f << 1.0f << 30;
        // With a working day of 0 hours the count would be 0, so 24 is used where the count
        // depends on the hours. The time step is unchanged.
        QTest::newRow("day, empty working day") << int(KindDay) << 0 << 0.0f << 24.0f << 5;
        QTest::newRow("two weeks, empty working day") << int(KindTwoWeeks) << 0 << 0.0f << 24.0f << 30;
        QTest::newRow("2 days") << int(KindNbDays) << 2 << 9.0f << 108.0f << 5;
        // A free number of days has its own intermediate scale: 9 * 60 / 10 = 54 for four days.
        QTest::newRow("4 days") << int(KindNbDays) << 4 << 9.0f << 54.0f << 10;
        QTest::newRow("14 days") << int(KindNbDays) << 14 << 9.0f << 9.0f << 30;
        QTest::newRow("20 days, empty day") << int(KindNbDays) << 20 << 0.0f << 24.0f << 30;
        // 61 and 62 days stand on either side of a limit: half days are still shown at 61, whole
        // days only from 62.
        QTest::newRow("61 days") << int(KindNbDays) << 61 << 9.0f << 2.0f << 30;
        QTest::newRow("62 days") << int(KindNbDays) << 62 << 9.0f << 1.0f << 30;
    }
    void scales()
    {
        QFETCH(int, kind);
        QFETCH(int, days);
        QFETCH(float, H);
        QFETCH(float, subdivisions);
        QFETCH(int, step);
        // A free number of days is the one kind whose scale depends on the days column; the other
        // kinds leave that column unread.
        PeriodScale s = kind == KindNbDays ? scaleForDays(days, H) : scaleForKind(kind, H);
        QCOMPARE(s.DaySubdivisions, subdivisions);
        QCOMPARE(s.TimeStepMinutes, step);
    }

    void periodEnds_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<int>("nbDays");
        QTest::addColumn<QDate>("end");
        // The end is the same day of the next month, less one day. 31 January plus a month is
        // shortened by QDate to 28 February, and one day back gives the 27th.
        QTest::newRow("month from 31 january") << int(KindMonth) << QDate(2027, 1, 31) << 0 << QDate(2027, 2, 27);
        QTest::newRow("month from 15 march") << int(KindMonth) << QDate(2027, 3, 15) << 0 << QDate(2027, 4, 14);
        // A week runs for seven days from the day it starts on; it is not moved back to a Monday.
        QTest::newRow("week from thursday") << int(KindWeek) << QDate(2027, 1, 7) << 0 << QDate(2027, 1, 13);
        // A year from 29 February lands on 28 February 2029, since 2029 has no 29th, and one day
        // back gives the 27th.
        QTest::newRow("year") << int(KindYear) << QDate(2028, 2, 29) << 0 << QDate(2029, 2, 27);
        QTest::newRow("day") << int(KindDay) << QDate(2027, 1, 7) << 0 << QDate(2027, 1, 7);
        // Zero days still gives a period of one day, so the end cannot come before the start and
        // later divisions by the day count hold.
        QTest::newRow("no days gives one") << int(KindNbDays) << QDate(2027, 1, 7) << 0 << QDate(2027, 1, 7);
        QTest::newRow("ten days") << int(KindNbDays) << QDate(2027, 1, 7) << 10 << QDate(2027, 1, 16);
        // 30 November plus three months falls in February 2028, a leap year, so it shortens to the
        // 29th and ends on the 28th.
        QTest::newRow("quarter") << int(KindQuarter) << QDate(2027, 11, 30) << 0 << QDate(2028, 2, 28);
    }
    void periodEnds()
    {
        QFETCH(int, kind);
        QFETCH(QDate, start);
        QFETCH(int, nbDays);
        QFETCH(QDate, end);
        QCOMPARE(periodEndDate(kind, start, nbDays), end);
        // The day count includes both ends, so a period that starts and ends on the same day
        // counts as 1.
        QVERIFY(displayedDayCount(start, end) >= 1);
    }

    void steps()
    {
        QCOMPARE(stepDate(QDate(2027, 1, 31), 7), QDate(2027, 2, 7));
        // A step of 30 means one calendar month, not 30 days. Thirty days after 31 January 2027
        // would be 2 March, whereas the month step stops at 28 February. The same holds backwards
        // for -30; steps of 7 and -1 are plain days.
        QCOMPARE(stepDate(QDate(2027, 1, 31), 30), QDate(2027, 2, 28));
        QCOMPARE(stepDate(QDate(2027, 3, 31), -30), QDate(2027, 2, 28));
        QCOMPARE(stepDate(QDate(2027, 3, 1), -1), QDate(2027, 2, 28));
    }

    void typedDatesAreCompleted_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("expected");
        QTest::addColumn<bool>("outOfRange");
        // Missing parts come from the reference date passed below, 20 March 2027: "5" takes its
        // month and year, "2512" its year.
        QTest::newRow("day alone") << "5" << QDate(2027, 3, 5) << false;
        QTest::newRow("ddmm") << "2512" << QDate(2027, 12, 25) << false;
        QTest::newRow("dd/mm") << "25/12" << QDate(2027, 12, 25) << false;
        // Two-digit years can fall in either century: 03 becomes 2003 and, two rows on, 99 becomes
        // 1999.
        QTest::newRow("ddmmyy") << "010203" << QDate(2003, 2, 1) << false;
        QTest::newRow("ddmmyyyy") << "01022030" << QDate(2030, 2, 1) << false;
        QTest::newRow("dd/mm/yy") << "01/02/99" << QDate(1999, 2, 1) << false;
        QTest::newRow("full") << "31/12/2099" << QDate(2099, 12, 31) << false;
        // A date that does not exist and a text that is no date both give an invalid QDate with
        // the flag left false. The flag is kept for real dates outside the limits, so a caller can
        // tell the two failures apart.
        QTest::newRow("29 february common year") << "29/02/2027" << QDate() << false;
        QTest::newRow("word") << "demain" << QDate() << false;
        // Dates before 1850 are refused, as are dates after 1 January 2100, which is itself the
        // last one accepted. All of these also return an invalid date.
        QTest::newRow("before 1850") << "31/12/1849" << QDate() << true;
        QTest::newRow("after 2100") << "02/01/2100" << QDate() << true;
        QTest::newRow("2100 itself") << "01/01/2100" << QDate(2100, 1, 1) << false;
    }
    void typedDatesAreCompleted()
    {
        QFETCH(QString, text);
        QFETCH(QDate, expected);
        QFETCH(bool, outOfRange);
        // Starts as false, so the out of range rows show that the call sets it and the others that
        // it is not set without cause.
        bool out = false;
        QCOMPARE(completeDate(text, QDate(2027, 3, 20), &out), expected);
        QCOMPARE(out, outOfRange);
    }
};

// Covers the board's geometry: panes and row heights, placing bars in lanes, the date header, box
// outlines and fills, and text and icons cut to their boxes. Several tests recompute the result in
// a slow and simple way and require the fast code to agree exactly.
class TestViewGeometry : public QObject {
    Q_OBJECT
private slots:
    void layoutSharesTheWidth()
    {
        LayoutInput in;
        in.innerWidth = 10000; in.innerHeight = 8000; in.filterLeft = 0; in.filterTop = 0; in.filterHeight = 1500;
        in.statusHeight = 300; in.scrollWidth = 255; in.largMaxRess = 20; in.rowCount = 19; in.nbRessMax = 20;
        LayoutResult r = computeLayout(in);
        // largMaxRess is a percentage of the inner width: 20% of 10000 goes to the left pane and
        // the other 8000 to the detail.
        QCOMPARE(r.picGauche.width(), 2000.0);
        QCOMPARE(r.picDetail.width(), 8000.0);
        QCOMPARE(r.picDates.width(), 8000.0);
        QVERIFY(!r.scrollVisible);
        QCOMPARE(r.picAff.top(), 1500.0);
        // The scroll bar appears as soon as the rows reach nbRessMax, not when they go past it: 19
        // rows show none, 20 do.
        in.rowCount = 20;
        r = computeLayout(in);
        QVERIFY(r.scrollVisible);
        QCOMPARE(r.picDetail.width(), 8000.0 - 255);
        // The dates and the detail must lose the same 255 for the scroll bar, or the header's
        // columns would no longer stand above the day columns.
        QCOMPARE(r.picDates.width(), r.picDetail.width());
        // A hidden filter gives its height back, so the board starts at 0 instead of 1500. The
        // filter's left position still applies.
        in.filterVisible = false; in.filterLeft = 60;
        r = computeLayout(in);
        QCOMPARE(r.picAff.top(), 0.0);
        QCOMPARE(r.picAff.left(), 60.0);
    }

    void rowBands()
    {
        // The height is shared among the rows, counting at most 20 of them, and then capped: 6000
        // / 20 = 300 here, although the cap is 200. With 3 rows it is 6000 / 3 = 2000, cut to 900
        // by the lower cap; 40 rows still share as 20.
        QCOMPARE(rowBandHeight(6000, 0, 20, 200), 300.0);   // no rows: no cap
        QCOMPARE(rowBandHeight(6000, 3, 20, 5000), 2000.0);
        QCOMPARE(rowBandHeight(6000, 3, 20, 900), 900.0);
        QCOMPARE(rowBandHeight(6000, 40, 20, 900), 300.0);
    }

    // A bar's lane is the lowest one free among the earlier bars it overlaps. Its maxLane is the
    // highest lane in its whole group of linked overlaps, so that all bars of the group get one
    // height; it is -1 for a bar that is not placed.
    void lanes_data()
    {
        // One row; bars given as day offsets from a Monday with times within a 09:00-18:00 day.
        QTest::addColumn<QVector<BarTimes>>("bars");
        QTest::addColumn<QVector<int>>("lanes");
        QTest::addColumn<QVector<int>>("maxLanes");
        const QDate d(2027, 1, 4);
        // In days the bars run 0 to 1, 2 to 3 and 0.5 to 2.5, as 13:30 is 4.5 of 9 hours. The
        // third overlaps both others, takes lane 1 and raises all three to maxLane 1, although the
        // first two never meet.
        QTest::newRow("worked example")
            << QVector<BarTimes>{bar(1, d, "09:00", d.addDays(1), "09:00"), bar(1, d.addDays(2), "09:00", d.addDays(3), "09:00"),
                                 bar(1, d.addDays(0), "13:30", d.addDays(2), "13:30")}
            << QVector<int>{0, 0, 1} << QVector<int>{1, 1, 1};
        // The third bar runs 1 to 2. It touches the end of the first and overlaps the second,
        // which is in lane 1, so lane 0 is free for it again.
        QTest::newRow("chain") << QVector<BarTimes>{bar(1, d, "09:00", d, "18:00"), bar(1, d, "13:30", d.addDays(1), "13:30"),
                                                     bar(1, d.addDays(1), "09:00", d.addDays(2), "09:00")}
                               << QVector<int>{0, 1, 0} << QVector<int>{1, 1, 1};
        // The end of one working day and the start of the next are the same position, 1.0. Ends
        // that merely meet are no overlap, or bars on following days would be stacked for nothing.
        QTest::newRow("touching bars share a lane")
            << QVector<BarTimes>{bar(1, d, "09:00", d, "18:00"), bar(1, d.addDays(1), "09:00", d.addDays(1), "18:00")}
            << QVector<int>{0, 0} << QVector<int>{0, 0};
        QTest::newRow("identical extents") << QVector<BarTimes>{bar(1, d, "10:00", d, "12:00"), bar(1, d, "10:00", d, "12:00")}
                                           << QVector<int>{0, 1} << QVector<int>{1, 1};
        QTest::newRow("other rows do not overlap")
            << QVector<BarTimes>{bar(1, d, "10:00", d, "12:00"), bar(2, d, "10:00", d, "12:00")}
            << QVector<int>{0, 0} << QVector<int>{0, 0};
        QTest::newRow("bar outside the period takes no part")
            << QVector<BarTimes>{bar(1, d.addDays(-5), "09:00", d.addDays(-1), "24:00"), bar(1, d.addDays(-2), "09:00", d, "12:00")}
            << QVector<int>{0, 0} << QVector<int>{-1, 0};
    }
    void lanes()
    {
        QFETCH(QVector<BarTimes>, bars);
        QFETCH(QVector<int>, lanes);
        QFETCH(QVector<int>, maxLanes);
        BoardWorkingHours h;
        auto p = placeBars(bars, QDate(2027, 1, 4), 7, h);
        QVector<int> gotLanes, gotMax;
        for (const auto &b : p) { gotLanes << b.lane; gotMax << b.maxLane; }
        QCOMPARE(gotLanes, lanes);
        QCOMPARE(gotMax, maxLanes);
        // Placing the same bars twice must give the same list, so the result may not depend on
        // anything kept from the call before.
        QCOMPARE(placeBars(bars, QDate(2027, 1, 4), 7, h).overlaps(0), p.overlaps(0)); // same again
    }

    void lanesMatchTheGridOrderScan()
    {
        // The plain scan: every earlier placed bar of the run, in grid order.
        auto reference = [](const BarPlacements &p, int k, int begin) {
            // Bar k overlaps j if its start or end lies strictly inside j, or if it covers j, ends
            // included. The order matters for a bar of no length: a point at 1 placed after a bar
            // 0 to 1 does not overlap it, but a bar 0 to 1 placed after that point covers it.
            // Swapping the two would change the lanes.
            QVector<int> o;
            for (int j = begin; j < k; ++j)
                if (p[j].placed && ((p[j].x1 < p[k].x1 && p[k].x1 < p[j].x2) || (p[k].x1 <= p[j].x1 && p[k].x2 >= p[j].x2)
                                    || (p[j].x1 < p[k].x2 && p[k].x2 < p[j].x2)))
                    o << j;
            return o;
        };
        BoardWorkingHours h;
        const QDate first(2027, 3, 1);
        QVector<BarTimes> bars;
        quint32 seed = 7;
        // A small generator with a fixed seed, so a failure comes back on the next run. Unsigned
        // arithmetic wraps without undefined behaviour, and the low bits are shifted out because
        // they repeat after short cycles in generators of this sort.
        auto next = [&seed](int n) { seed = seed * 1103515245u + 12345u; return int((seed >> 16) % quint32(n)); };
        for (int row = 1; row <= 4; ++row)
            for (int i = 0; i < 150; ++i) {
                // Starts range from 5 days before the period to 3 days past its 31 days, so some
                // bars are cut by an edge and some fall outside.
                const QDate d = first.addDays(next(40) - 5);
                const QString st = QStringLiteral("%1:00").arg(6 + next(14), 2, 10, QLatin1Char('0'));
                // One end in five or so is "24:00". A bar that ends on its start day can end
                // before it starts, which the placing must also accept.
                const QString et = next(5) == 0 ? QStringLiteral("24:00") : QStringLiteral("%1:30").arg(7 + next(12), 2, 10, QLatin1Char('0'));
                bars << BarTimes{row, d, st, d.addDays(next(4)), et};
            }
        const auto p = placeBars(bars, first, 31, h);
        // Placements are stored in the order of the bars, so the begin and end of a run index both
        // lists.
        for (const RowRun &run : rowRuns(bars))
            for (int k = run.begin; k < run.end; ++k) {
                if (!p[k].placed) continue;
                QVector<int> earlier;
                // A bar's list names its partners on both sides. Only the earlier ones decided its
                // lane; later bars had to fit round it.
                for (int j : p.overlaps(k)) if (j < k) earlier << j;
                QCOMPARE(earlier, reference(p, k, run.begin));
                int lane = 0;
                QVector<int> taken;
                for (int j : earlier) taken << p[j].lane;
                while (taken.contains(lane)) ++lane;
                QCOMPARE(p[k].lane, lane);
                for (int j : p.overlaps(k)) QCOMPARE(p[j].maxLane, p[k].maxLane);   // one group, one height
            }
    }

    void lanesMatchThePlainScanOnVariedData_data()
    {
        // Rows of bars in grid order (not in time order), with many equal ends, bars of no
        // length, bars on one another hundreds deep, bars over several days, cut by the period
        // or outside it, and slices without dates.
        QTest::addColumn<QDate>("first");
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("perRow");
        QTest::addColumn<int>("spreadDays");   // the days the bars start on, from first - 2
        QTest::addColumn<int>("minuteStep");   // the times' grid
        QTest::addColumn<int>("maxDays");      // the longest bar, in days over its start day
        QTest::newRow("one day, quarter hours") << QDate(2027, 3, 3) << 1 << 3 << 400 << 4 << 15 << 1;
        QTest::newRow("a week, hours") << QDate(2027, 3, 1) << 7 << 5 << 300 << 11 << 60 << 2;
        QTest::newRow("a month, minutes") << QDate(2027, 3, 1) << 31 << 4 << 600 << 35 << 1 << 3;
        QTest::newRow("a month, stacked hundreds deep") << QDate(2027, 3, 1) << 31 << 2 << 900 << 3 << 120 << 0;
        QTest::newRow("62 days") << QDate(2027, 3, 1) << 62 << 3 << 400 << 66 << 30 << 5;
        QTest::newRow("63 days") << QDate(2027, 3, 1) << 63 << 3 << 400 << 67 << 30 << 5;
        QTest::newRow("a year") << QDate(2027, 1, 1) << 365 << 6 << 500 << 370 << 60 << 20;
    }
    void lanesMatchThePlainScanOnVariedData()
    {
        QFETCH(QDate, first);
        QFETCH(int, days);
        QFETCH(int, rows);
        QFETCH(int, perRow);
        QFETCH(int, spreadDays);
        QFETCH(int, minuteStep);
        QFETCH(int, maxDays);
        // The seed depends on the row's figures, so each data set gets its own sequence and still
        // repeats exactly from run to run.
        quint32 seed = quint32(days * 7919 + perRow);
        auto next = [&seed](int n) { seed = seed * 1103515245u + 12345u; return int((seed >> 8) % quint32(n)); };
        auto time = [&](int from, int to) { // from..to hours, on the grid; sometimes "24:00"
            // Counts steps of the grid from the first hour, with both ends possible: 5 to 20 hours
            // by quarters has 61 values, 05:00 to 20:00.
            const int m = (from * 60 + next((to - from) * 60 / minuteStep + 1) * minuteStep);
            return m >= 24 * 60 ? QStringLiteral("24:00") : QStringLiteral("%1:%2").arg(m / 60, 2, 10, QLatin1Char('0')).arg(m % 60, 2, 10, QLatin1Char('0'));
        };
        // The generator carries on between the two passes, so the second start of day is tried on
        // different bars too.
        for (const char *start : {"09:00", "08:30"}) {
            BoardWorkingHours h;
            h.HorDeb = QString::fromLatin1(start);
            h.HorFin = QStringLiteral("18:00");
            // DayHours is a stored value and does not follow the two texts by itself. Changing the
            // hours without it would scale the bars by the old length.
            h.DayHours = HoursBetween(h.HorDeb, h.HorFin);
            QVector<BarTimes> bars;
            for (int row = 1; row <= rows; ++row)
                for (int i = 0; i < perRow; ++i) {
                    const QDate sd = first.addDays(next(spreadDays) - 2);
                    const QString st = time(5, 20);
                    switch (next(10)) {
                    case 0: bars << BarTimes{row, sd, st, sd, st}; break;                                  // no length
                    // Both times lie before the working day under either start, so the bar shrinks
                    // to a line on its left edge. The next case does the same after 18:00 on the
                    // right edge.
                    case 1: bars << BarTimes{row, sd, time(0, 8), sd, time(0, 8)}; break;                  // before the day
                    case 2: bars << BarTimes{row, sd, time(18, 24), sd, time(18, 24)}; break;              // after it
                    case 3: bars << BarTimes{row, next(4) ? sd : QDate(), st, sd.addDays(1), st}; break;   // a day long, or no date
                    default: bars << BarTimes{row, sd, st, sd.addDays(next(maxDays + 1)), time(6, 24)};    // may end before it starts
                    }
                }
            // The plain scan: each bar against every earlier placed bar of its row.
            const BarPlacements p = placeBars(bars, first, days, h);
            QCOMPARE(p.size(), bars.size());
            int deepest = 0, placed = 0;
            for (const RowRun &run : rowRuns(bars)) {
                // A disjoint set that links bars that overlap directly or through others. Entries
                // hold full bar indexes, while the vector itself starts at the run's first bar,
                // hence the subtractions.
                QVector<int> group(run.end - run.begin);
                for (int k = run.begin; k < run.end; ++k)
                    group[k - run.begin] = k;
                auto root = [&](int k) {
                    // Follows the links up to the bar that stands for the group, and shortens the
                    // path on the way so that deep stacks stay quick.
                    while (group[k - run.begin] != k)
                        k = group[k - run.begin] = group[group[k - run.begin] - run.begin];
                    return k;
                };
                for (int k = run.begin; k < run.end; ++k) {
                    if (!p[k].placed)
                        continue;
                    ++placed;
                    QVector<int> taken;
                    for (int j = run.begin; j < k; ++j)
                        if (p[j].placed && ((p[j].x1 < p[k].x1 && p[k].x1 < p[j].x2) || (p[k].x1 <= p[j].x1 && p[k].x2 >= p[j].x2)
                                            || (p[j].x1 < p[k].x2 && p[k].x2 < p[j].x2))) {
                            taken << p[j].lane;
                            // Joins the earlier bar's group to that of the current one. One new
                            // bar can join several groups that were separate until then.
                            group[root(j) - run.begin] = root(k);
                        }
                    int lane = 0;
                    while (taken.contains(lane))
                        ++lane;
                    QCOMPARE(p[k].lane, lane);
                    deepest = qMax(deepest, lane);
                }
                // Found after the whole row is read, because a late bar can join groups or open a
                // higher lane and so change the maxLane of bars placed long before.
                QHash<int, int> highest;
                for (int k = run.begin; k < run.end; ++k)
                    if (p[k].placed)
                        highest[root(k)] = qMax(highest.value(root(k), -1), p[k].lane);
                for (int k = run.begin; k < run.end; ++k)
                    QCOMPARE(p[k].maxLane, p[k].placed ? highest.value(root(k)) : -1);
            }
            // Guards against a test that compares nothing because almost no bar was placed.
            QVERIFY(placed > perRow / 2);
            // Tied to the wording of the data row's name: if "hundreds" goes from that name, the
            // depth is no longer checked.
            if (QByteArray(QTest::currentDataTag()).contains("hundreds"))
                QVERIFY2(deepest > 130, QByteArray::number(deepest)); // lanes beyond the first 128
        }
    }

    void placementMatchesThePlainTextScan_data()
    {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<int>("days");
        QTest::newRow("one day") << QDate(2027, 3, 3) << 1;
        QTest::newRow("a week") << QDate(2027, 3, 1) << 7;
        QTest::newRow("a month") << QDate(2027, 3, 1) << 31;
        QTest::newRow("a year") << QDate(2027, 1, 1) << 365;
    }
    void placementMatchesThePlainTextScan()
    {
        // The grid's bars placed from their "dd/mm/yyyy" and "hh:mm" texts as the board first
        // did: every earlier placed bar of the row tested, the lowest free lane, and the
        // highest lane raised along the overlaps until nothing changes.
        QFETCH(QDate, first);
        QFETCH(int, days);
        BoardWorkingHours h;
        h.HorDeb = QStringLiteral("08:30");
        h.HorFin = QStringLiteral("18:00");
        h.DayHours = HoursBetween(h.HorDeb, h.HorFin);
        BoardData::TabPlanning grid;
        // Appends a bar to the grid. Bars of one row must be added one after another, since a
        // change of row key is what starts a new run below.
        auto add = [&grid](qint64 row, const QDateTime &s, const QDateTime &e, qint64 master = 0, int occurrence = 0) {
            BoardData::BoardBar b;
            b.task = grid.rowCount() + 1;
            b.rowKey = row;
            b.start = s;
            b.end = e;
            b.master = master;
            b.occurrence = occurrence;
            grid.append(b);
        };
        const QDate d(2027, 3, 1);
        auto at = [](const QDate &day, int hh, int mm = 0) { return QDateTime(day, QTime(hh, mm)); };
        // Row 1: overlapping bars, a bar ending at midnight, one over midnight, multi-day bars
        // cut by the period, bars touching, identical, a point, before and after the day.
        add(1, at(d.addDays(2), 9), at(d.addDays(2), 12));
        add(1, at(d.addDays(2), 10, 30), at(d.addDays(3), 0));
        add(1, at(d.addDays(2), 22), at(d.addDays(3), 2));
        // From three days before March to 10 April, so it is cut on both sides of the day, week
        // and month periods, but lies wholly inside the year.
        add(1, at(d.addDays(-3), 14), at(d.addDays(40), 11));
        add(1, at(d.addDays(2), 12), at(d.addDays(2), 15));
        add(1, at(d.addDays(2), 10, 30), at(d.addDays(3), 0));
        add(1, at(d.addDays(2), 11), at(d.addDays(2), 11));
        add(1, at(d.addDays(2), 6), at(d.addDays(2), 7));
        add(1, at(d.addDays(2), 19), at(d.addDays(2), 20));
        add(1, at(d.addDays(1), 8), at(d.addDays(5), 18, 15));
        // A slice without dates: it keeps its line in the grid and its index in the results, but
        // is not placed.
        add(1, QDateTime(), QDateTime());
        // Row 2: a weekly periodic series (Monday and Wednesday 08:00-10:00), its Wednesday of
        // the first week moved to 09:30-11:00, beside a one-off bar over both.
        for (int w = -1; w < 60; ++w)
            for (int day : {0, 2}) {
                // The date d is a Monday, so 0 and 2 give Monday and Wednesday. The series begins
                // a week before it and runs long enough to pass the end of the year's period.
                const QDate on = d.addDays(7 * w + day);
                const bool moved = w == 0 && day == 2;
                // Occurrences are numbered from 1 in date order: the Monday of week -1 is 1, its
                // Wednesday 2, and the moved Wednesday of week 0 is 2 * 1 + 1 + 1 = 4.
                add(2, at(on, moved ? 9 : 8, moved ? 30 : 0), at(on, moved ? 11 : 10), 500, 2 * (w + 1) + day / 2 + 1);
            }
        add(2, at(d.addDays(2), 7), at(d.addDays(9), 9));
        // Rows 3 to 6: many random bars of one to three days, some ending at midnight.
        quint32 seed = 11;
        auto next = [&seed](int n) { seed = seed * 1103515245u + 12345u; return int((seed >> 16) % quint32(n)); };
        for (int row = 3; row <= 6; ++row)
            for (int i = 0; i < 120; ++i) {
                // Reaches 5 days beyond either end of the period, whatever its length, so every
                // data row has bars cut or left out.
                const QDate on = first.addDays(next(days + 10) - 5);
                const QDateTime s = at(on, 6 + next(14), 15 * next(4));
                add(row, s, next(5) == 0 ? QDateTime(on.addDays(1 + next(3)), QTime(0, 0)) : at(on.addDays(next(3)), 7 + next(16), 30));
            }

        const int n = grid.rowCount();
        // The expected result for one bar. Its defaults, lane 0, maxLane -1 and no overlaps, are
        // what a bar that is not placed must have.
        struct Ref { float rawStart = 0, rawEnd = 0, x1 = 0, x2 = 0; bool placed = false, cutStart = false, cutEnd = false;
                     int lane = 0, maxLane = -1; QVector<int> overlaps; };
        QVector<Ref> ref(n);
        const QDate last = first.addDays(days - 1);
        auto overlap = [](const Ref &a, const Ref &o) {
            return (o.x1 < a.x1 && a.x1 < o.x2) || (a.x1 <= o.x1 && a.x2 >= o.x2) || (o.x1 < a.x2 && a.x2 < o.x2);
        };
        int runStart = 0;
        for (int k = 0; k < n; ++k) {
            if (grid.bar(k).rowKey != grid.bar(runStart).rowKey)
                runStart = k;
            Ref &r = ref[k];
            const QDate sd = QDate::fromString(grid.cellText(k, BoardData::ColStartDate), QStringLiteral("dd/MM/yyyy"));
            const QDate ed = QDate::fromString(grid.cellText(k, BoardData::ColEndDate), QStringLiteral("dd/MM/yyyy"));
            QString st = grid.cellText(k, BoardData::ColStartTime), et = grid.cellText(k, BoardData::ColEndTime);
            // The raw positions are taken before the period cuts the bar, and before st and et are
            // overwritten. They are filled for bars without dates as well: daysTo gives 0 for an
            // invalid date, and the comparison below includes them.
            r.rawStart = float(first.daysTo(sd)) + dayFraction(st, h);
            r.rawEnd = float(first.daysTo(ed)) + dayFraction(et, h);
            if (!sd.isValid() || !ed.isValid() || !inPeriod(sd, ed, first, last))
                continue;
            QDate csd = sd, ced = ed;
            // A bar that began earlier is made to start at the opening hour of the first day,
            // which is position 0. In the same way the next line ends a longer bar at the closing
            // hour of the last day, which is position days.
            if (csd < first) { csd = first; st = h.HorDeb; r.cutStart = true; }
            if (ced > last) { ced = last; et = h.HorFin; r.cutEnd = true; }
            r.x1 = float(first.daysTo(csd)) + dayFraction(st, h);
            r.x2 = float(first.daysTo(ced)) + dayFraction(et, h);
            // The overlap test relies on x1 not being greater than x2, so a bar that ends before
            // it starts is turned round. Its raw positions keep their order.
            if (r.x1 > r.x2) std::swap(r.x1, r.x2);
            r.placed = true;
            // Partners are noted on both bars. As k only grows, each list comes out in ascending
            // order, which the comparison with overlaps(k) depends on.
            QVector<int> taken;
            for (int j = runStart; j < k; ++j)
                if (ref[j].placed && overlap(r, ref[j])) {
                    taken << ref[j].lane;
                    r.overlaps << j;
                    ref[j].overlaps << k;
                }
            while (taken.contains(r.lane)) ++r.lane;
            r.maxLane = r.lane;
        }
        // Passes the highest lane from neighbour to neighbour until a full pass changes nothing.
        // It comes to an end because maxLane only rises and cannot go above the highest lane in
        // use.
        for (bool changed = true; changed;) {
            changed = false;
            for (Ref &r : ref)
                for (int j : r.overlaps)
                    if (ref[j].maxLane > r.maxLane) { r.maxLane = ref[j].maxLane; changed = true; }
        }

        const BarPlacements p = placeBars(barTimes(grid), first, days, h);
        QCOMPARE(p.size(), n);
        int placed = 0, stacked = 0;
        for (int k = 0; k < n; ++k) {
            const Ref &r = ref[k];
            QCOMPARE(p[k].placed, r.placed);
            // Positions to the last bit.
            auto bits = [](float x) { return QByteArray::number(double(x), 'g', 9); };
            QCOMPARE(bits(p[k].rawStart), bits(r.rawStart));
            QCOMPARE(bits(p[k].rawEnd), bits(r.rawEnd));
            QCOMPARE(bits(p[k].x1), bits(r.x1));
            QCOMPARE(bits(p[k].x2), bits(r.x2));
            QCOMPARE(p[k].cutStart, r.cutStart);
            QCOMPARE(p[k].cutEnd, r.cutEnd);
            QCOMPARE(p[k].lane, r.lane);
            QCOMPARE(p[k].maxLane, r.maxLane);
            QCOMPARE(p.overlaps(k), r.overlaps);
            placed += r.placed;
            // Counts bars in the third lane or higher, so the check below proves that real
            // stacking took place and not just pairs.
            stacked += r.lane > 1;
        }
        QVERIFY(placed > 20);
        if (days > 1)
            QVERIFY(stacked > 0);

        // The grid's column of overlaps, as placed, then one bar's written as text.
        auto listText = [](const QVector<int> &rows) {
            QString text;
            for (int j : rows)
                text += QString::number(j) + QLatin1Char('*');
            return text;
        };
        // The column shows each partner's index followed by a star, so partners 4 and 7 read
        // "4*7*".
        writePlacement(grid, p, 1440);
        for (int k = 0; k < n; ++k)
            QCOMPARE(grid.cellText(k, BoardData::ColOverlaps), listText(ref[k].overlaps));
        // Overwriting one cell must replace that bar's list and leave the next one as it was
        // placed.
        grid.setCellText(1, BoardData::ColOverlaps, QStringLiteral("4*7*"));
        QCOMPARE(grid.cellText(1, BoardData::ColOverlaps), QStringLiteral("4*7*"));
        QCOMPARE(grid.cellText(2, BoardData::ColOverlaps), listText(ref[2].overlaps));
    }

    void barsAreClippedToThePeriod()
    {
        BoardWorkingHours h;
        const QDate first(2027, 1, 4);
        auto p = placeBars({bar(1, first.addDays(-3), "12:00", first.addDays(10), "12:00"),
                            bar(1, first.addDays(-2), "09:00", first.addDays(-1), "24:00"),
                            bar(1, first.addDays(1), "06:00", first.addDays(1), "24:00"),
                            bar(1, first.addDays(2), "19:00", first.addDays(2), "20:00")},
                           first, 7, h);
        QVERIFY(p[0].placed && p[0].cutStart && p[0].cutEnd);
        // The drawn positions stop at the period's edges, 0 and 7. The raw ones keep the true
        // extent: noon three days before is -3 + 3 / 9, about -2.67, and the end is about 10.33.
        QCOMPARE(p[0].x1, 0.0f);
        QCOMPARE(p[0].x2, 7.0f);
        QVERIFY(p[0].rawStart < 0 && p[0].rawEnd > 7);
        QVERIFY(!p[1].placed);                           // ends at midnight before the period
        QCOMPARE(p[1].lane, 0);
        QCOMPARE(p[2].x1, 1.0f);                         // before the working day: left edge
        QCOMPARE(p[2].x2, 2.0f);                         // 24:00: right edge
        QCOMPARE(p[3].x1, p[3].x2);                      // wholly after the day: a line
    }

    void dateHeaderBands_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("extra");
        QTest::addColumn<int>("hourStep");
        QTest::newRow("one day, every hour fits") << 1 << 12000.0 << 0 << 1;
        QTest::newRow("six days, every second hour") << 6 << 6000.0 << 0 << 2;
        QTest::newRow("a week") << 7 << 12000.0 << 0 << 2;
        // A year's days are too narrow for a row of their own; the header then reports 200 of
        // extra height, where the other periods report 0.
        QTest::newRow("a year: no day row") << 365 << 16000.0 << 200 << 2;
    }
    void dateHeaderBands()
    {
        QFETCH(int, days);
        QFETCH(double, width);
        QFETCH(int, extra);
        QFETCH(int, hourStep);
        HeaderInput in;
        in.start = QDate(2027, 3, 1);
        in.days = days;
        in.width = width;
        in.hours.HorDeb = QStringLiteral("08:00");
        in.hours.HorFin = QStringLiteral("18:00");
        in.hours.DayHours = 10;
        in.family = QStringLiteral("DejaVu Sans");
        in.widestDayName = widestDayName(in.family);
        // At 96 dpi one pixel is 1440 / 96 = 15 twips, so the width in twips is divided by 15. The
        // added pixel keeps the right edge in the picture after rounding down.
        QImage img(int(width / 15) + 1, 67, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        setTwips(p, 96, 96);
        const HeaderResult r = drawDateHeader(p, in);
        // The painter has to be finished before the image's pixels are read.
        p.end();
        QCOMPARE(r.extra, extra);
        QCOMPARE(r.hourStep, hourStep);
        QCOMPARE(r.dayWidth, width / days);
        // The month band of March takes the odd-month colour.
        QCOMPARE(img.pixelColor(3, 3), colourFromLong(12648447));
    }

    // Outlines filled as whole-pixel runs are the pen's own pixels: random boxes, from a fraction
    // of a pixel to half the picture, some on its edges, in a black or coloured outline.
    void outlinedBoxesAreThePensPixels_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<double>("dpi");
        QTest::addColumn<double>("shift"); // the painter moved by this many pixels first
        QTest::newRow("RGB32 at 96 dpi") << int(QImage::Format_RGB32) << 96.0 << 0.0;
        QTest::newRow("RGB32 at 96 dpi, moved") << int(QImage::Format_RGB32) << 96.0 << -0.37;
        QTest::newRow("premultiplied ARGB32 at 120 dpi") << int(QImage::Format_ARGB32_Premultiplied) << 120.0 << 0.0;
        QTest::newRow("ARGB32 at 144 dpi, moved") << int(QImage::Format_ARGB32) << 144.0 << -1.5;
        QTest::newRow("RGB16 at 110 dpi (filled by the painter)") << int(QImage::Format_RGB16) << 110.0 << 0.0;
    }
    void outlinedBoxesAreThePensPixels()
    {
        QFETCH(int, format);
        QFETCH(double, dpi);
        QFETCH(double, shift);
        const int W = 90, H = 70;
        // Twips per pixel: 15 at 96 dpi, 12 at 120 and 10 at 144. At 110 it is no whole number,
        // about 13.09.
        const double px = 1440.0 / dpi;
        QImage byPen(W, H, QImage::Format(format)), byRuns(W, H, QImage::Format(format));
        QRandomGenerator rng(11);
        // A coordinate in pixels from -2, now and then on a whole or a half pixel.
        auto at = [&](double pixels) { return (randomPixels(rng, pixels) - 2) * px; };
        int withRuns = 0, filled = 0;
        for (int i = 0; i < 3000; ++i) {
            double x1 = at(W), y1 = at(H);
            // The 2 pixels added here cancel the 2 that at() takes off, so a box is from 0 up to 6
            // pixels wide, or up to half the picture, and is never turned inside out.
            double x2 = x1 + at(rng.bounded(2) ? 6 : W / 2) + 2 * px, y2 = y1 + at(rng.bounded(2) ? 6 : H / 2) + 2 * px;
            // Boxes of no width (a bar's time cut to the period's edge), some on the picture's edges.
            switch (rng.bounded(8)) {
            case 0: x2 = x1; break;
            // A box of no width exactly on the left or right edge of the picture, where the
            // outline may be partly or wholly outside.
            case 1: x1 = x2 = (rng.bounded(2) ? 0 : W) * px; break;
            case 2: x2 = W * px; break;
            case 3: y2 = H * px; break;
            default: break;
            }
            const QRectF r(QPointF(x1, y1), QPointF(x2, y2));
            const QColor line = rng.bounded(3) ? QColor(Qt::black) : QColor::fromRgb(rng.bounded(0x1000000u));
            const QColor fill = QColor::fromRgb(rng.bounded(0x1000000u));
            byPen.fill(Qt::white);
            byRuns.fill(Qt::white);
            {
                QPainter p(&byPen);
                // Moved before the scale is set, so the shift counts in pixels and not in twips.
                p.translate(shift, shift);
                setTwips(p, dpi, dpi);
                QPen pen(line);
                // A cosmetic pen stays one pixel wide under any scale. Without it the width of 1
                // would be one twip, a small part of a pixel.
                pen.setCosmetic(true);
                pen.setWidth(1);
                p.setPen(pen);
                p.setBrush(fill);
                p.drawRect(r);
            }
            {
                QPainter p(&byRuns);
                p.translate(shift, shift);
                setTwips(p, dpi, dpi);
                OutlinedBoxes boxes(p);
                QVector<QRect> runs;
                QRect pixels;
                // Counts the boxes whose outline can be given as runs. This and the next line only
                // gather figures; the drawing compared with the pen's is the call to draw.
                withRuns += boxes.runs(r, runs) ? 1 : 0;
                filled += boxes.runs(r, runs) && boxes.fillPixels(r, pixels) ? 1 : 0;
                boxes.draw(r, line, fill);
            }
            // Compares the whole pictures, so a stray pixel outside the box fails too. The message
            // prints 17 digits, enough to rebuild the same doubles and repeat the case.
            if (byPen != byRuns)
                QFAIL(qPrintable(QStringLiteral("box %1 (%2, %3)-(%4, %5) twips").arg(i).arg(x1, 0, 'g', 17).arg(y1, 0, 'g', 17)
                                     .arg(x2, 0, 'g', 17).arg(y2, 0, 'g', 17)));
        }
        // Most boxes took the runs: the pen drew only the others; on 32-bit pixels most fills
        // were written, not painted.
        QVERIFY2(withRuns > 1500, qPrintable(QString::number(withRuns)));
        // RGB16 is left out because its fills go through the painter. Without these minimums the
        // test would also pass if every box fell back to the pen and the runs were not tried at
        // all.
        if (format != QImage::Format_RGB16)
            QVERIFY2(filled > 1000, qPrintable(QString::number(filled)));
    }

    void fillsAreThePaintersPixels_data()
    {
        QTest::addColumn<double>("dpi");
        QTest::addColumn<double>("shift"); // the painter moved by this many pixels first
        QTest::newRow("96 dpi") << 96.0 << 0.0;
        QTest::newRow("110 dpi, moved") << 110.0 << 0.37;
        QTest::newRow("120 dpi") << 120.0 << 0.0;
        QTest::newRow("144 dpi, moved") << 144.0 << -1.5;
    }
    void fillsAreThePaintersPixels()
    {
        // The fills that OutlinedBoxes writes itself, against the painter's fill alone (its
        // outline would hide the fill's edges): random boxes, on whole and half pixels too.
        QFETCH(double, dpi);
        QFETCH(double, shift);
        const int W = 90, H = 70;
        const double px = 1440.0 / dpi;
        QImage painted(W, H, QImage::Format_RGB32);
        QRandomGenerator rng(5);
        auto at = [&](double pixels) { return randomPixels(rng, pixels) * px; };
        int written = 0;
        for (int i = 0; i < 4000; ++i) {
            const double x1 = at(W - 4) + px, y1 = at(H - 4) + px;
            // The size is limited so that, before the shift, a box ends at least 2 pixels short of
            // the right and bottom edges. Half the widths and heights are under 4 pixels, where a
            // rounding error shows most.
            const QRectF r(x1, y1, qMin(at(rng.bounded(2) ? 4 : W / 2), (W - 2) * px - x1), qMin(at(rng.bounded(2) ? 4 : H / 2), (H - 2) * px - y1));
            painted.fill(Qt::white);
            QPainter p(&painted);
            p.translate(shift, shift);
            setTwips(p, dpi, dpi);
            QRect pixels;
            // Asks which pixels would be filled, under the same shift and scale as the painter's
            // own fill that follows. False means that the rule does not cover this box, and it is
            // skipped.
            const bool byRule = OutlinedBoxes(p).fillPixels(r, pixels);
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::black);
            p.drawRect(r);
            p.end();
            if (!byRule)
                continue;
            ++written;
            // Checked both ways: a painted pixel outside the predicted rectangle fails, and so
            // does a predicted pixel left white.
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    if ((painted.pixel(x, y) == qRgb(0, 0, 0)) != pixels.contains(x, y))
                        QFAIL(qPrintable(QStringLiteral("box %1 (%2, %3) %4 x %5 twips, pixel (%6, %7)").arg(i).arg(r.x(), 0, 'g', 17)
                                             .arg(r.y(), 0, 'g', 17).arg(r.width(), 0, 'g', 17).arg(r.height(), 0, 'g', 17).arg(x).arg(y)));
        }
        // Shows that enough boxes were really compared, since skipped ones pass unseen.
        QVERIFY2(written > 2500, qPrintable(QString::number(written)));
    }

    void textIsCutToTheBox()
    {
        const QFont f = twipsFont(QStringLiteral("DejaVu Sans"), 8);
        const double lh = textHeight(f, QStringLiteral("X"));
        const double w4 = textWidth(f, QStringLiteral("ABCD"));
        // Room for one and a half lines holds one: a line that does not fit whole is left out, not
        // cut through.
        QCOMPARE(fitTextInBox(f, 0, 10000, 0, lh * 1.5, QStringLiteral("one\r\ntwo")), QStringList({"one"}));
        // An empty line is returned as a blank, so it keeps its place between the others.
        QCOMPARE(fitTextInBox(f, 0, 10000, 0, lh * 3.5, QStringLiteral("one\r\n\r\ntwo")), QStringList({"one", " ", "two"}));
        // A long word is cut at the width and does not go on to a second line, though the box is
        // high enough for two.
        QCOMPARE(fitTextInBox(f, 0, w4 + 1, 0, lh * 2, QStringLiteral("ABCDEFGH")), QStringList({"ABCD"}));
        // Too narrow for a single character still gives one empty line, while a box too low for a
        // line gives an empty list, as the last of these checks shows.
        QCOMPARE(fitTextInBox(f, 0, 1, 0, lh * 2, QStringLiteral("ABCDEFGH")), QStringList({""}));
        QCOMPARE(fitTextInBox(f, 0, 10000, 0, lh * 2.5, QStringLiteral("one\r\n")), QStringList({"one", " "}));
        QCOMPARE(fitTextInBox(f, 0, 10000, 0, lh * 0.5, QStringLiteral("one")), QStringList());
        // A word of a million characters (a label no window writes) measures past what the
        // font's metrics can count: it is cut to its box like any other.
        for (QChar c : {QChar(0xE9), QChar(u'x'), QChar(0x4E2D)}) {
            // 1 << 20 is 1048576 characters. An accented letter, a plain one and a Chinese one are
            // tried, as their widths may be measured in different ways.
            const QString word(1 << 20, c);
            const QStringList cut = fitTextInBox(f, 0, 10000, 0, lh * 2, word);
            QCOMPARE(cut.size(), 1);
            QVERIFY2(!cut[0].isEmpty() && textWidth(f, cut[0]) <= 10000, qPrintable(QString::number(cut[0].size())));
            // One more character would no longer fit, so the cut is the longest possible and not
            // just a short one that happens to fit.
            QVERIFY(textWidth(f, cut[0] + c) > 10000);
        }
    }

    void monthLabelsFitTheirBand()
    {
        const QFont f = twipsFont(QStringLiteral("Times New Roman"), 10);
        const QDate sept(2027, 9, 1);
        const QString full = monthBandLabel(f, sept, 1e6);
        QCOMPARE(full, QStringLiteral("septembre 2027"));
        QString last = full;
        // Narrows the band by 40 twips at a time from the full label's own width. At every width
        // the label must fit, and it may be shortened but must still begin with "sept" or be left
        // out altogether.
        for (double w = textWidth(f, full); w > 0; w -= 40) {
            const QString label = monthBandLabel(f, sept, w);
            QVERIFY(textWidth(f, label) <= w);
            QVERIFY(label.isEmpty() || label.startsWith(QStringLiteral("sept")));
            QVERIFY(label.size() <= last.size() || last.isEmpty());
            last = label;
        }
        QCOMPARE(monthBandLabel(f, sept, 1), QString());
    }

    // Bands cut by the period's edges, from Sunday 19/12/2027 (week 50) for 15 days: each
    // month and week label takes the longest form its band holds.
    void bandLabelsFitTheirBand_data()
    {
        // Only the first week's label depends on the row. Its band is one day wide, the Sunday,
        // while the other two weeks have seven days: even at 250 twips a day that is 1750, enough
        // for the full label.
        QTest::addColumn<double>("dayWidth");
        QTest::addColumn<QString>("firstWeek");
        QTest::newRow("room for the full label") << 1600.0 << QStringLiteral("Semaine 50");
        QTest::newRow("room for the short form") << 600.0 << QStringLiteral("s50");
        QTest::newRow("no room") << 250.0 << QString();
    }
    void bandLabelsFitTheirBand()
    {
        QFETCH(double, dayWidth);
        QFETCH(QString, firstWeek);
        HeaderInput in;
        in.start = QDate(2027, 12, 19);
        in.days = 15;
        in.width = 15 * dayWidth;
        in.hours.HorDeb = QStringLiteral("08:00");
        in.hours.HorFin = QStringLiteral("18:00");
        in.hours.DayHours = 10;
        in.family = QStringLiteral("DejaVu Sans");
        in.widestDayName = widestDayName(in.family);
        // Records each text with its position instead of painting pixels, so the labels can be
        // checked by wording and right edge.
        QxTest::TextRecorder device(QSize(int(in.width / 15) + 1, 67));
        QPainter p(&device);
        setTwips(p, 96, 96);
        drawDateHeader(p, in);
        p.end();

        // Band ends, in days: December then January; weeks 50, 51 and 52.
        const QRegularExpression week(QStringLiteral("^(?:Semaine |s)(\\d+)$")), month(QStringLiteral("^(déc|janv)"));
        QStringList weeks;
        for (const QxTest::DrawnText &t : device.texts()) {
            int end = 0;
            if (const auto m = week.match(t.text); m.hasMatch()) {
                weeks << t.text;
                // Week 50 ends after day 1, week 51 after 8 and week 52 after 15. Any other number
                // gives an end of 0, which makes the check below fail.
                end = QList<int>{1, 8, 15}.value(m.captured(1).toInt() - 50);
            } else if (const auto m = month.match(t.text); m.hasMatch()) {
                // 19 to 31 December is 13 days; January takes the last two, up to 15.
                end = m.captured(1) == QLatin1String("déc") ? 13 : 15;
            } else {
                // Day names, hours and other texts in the header are not looked at here.
                continue;
            }
            // Half a twip is allowed for rounding in the measured width.
            QVERIFY2(t.right() <= end * dayWidth + 0.5, qPrintable(t.text));
        }
        QStringList expected{QStringLiteral("Semaine 51"), QStringLiteral("Semaine 52")};
        if (!firstWeek.isEmpty())
            expected.prepend(firstWeek);
        QCOMPARE(weeks, expected);
    }

    void barIconsFitTheirLane_data()
    {
        QTest::addColumn<QRectF>("bar");
        QTest::addColumn<QRectF>("lock");
        QTest::addColumn<QRectF>("periodic");
        QTest::addColumn<QRectF>("alert");
        // At natural size the lock and periodic icons are 240 square and the alert 210 by 180. The
        // lock stands bottom right, at 2000 - 240 = 1760, and the periodic icon bottom left with
        // the alert on top of it, at 360 - 180 = 180.
        QTest::newRow("tall lane: natural sizes, alert above") << QRectF(0, 0, 2000, 600) << QRectF(1760, 360, 240, 240)
                                                              << QRectF(0, 360, 240, 240) << QRectF(0, 180, 210, 180);
        // One icon above the other would need 240 + 180 = 420, more than the 300 there is, so the
        // alert moves to the right of the periodic icon and stands on the same bottom line.
        QTest::newRow("lane of one icon: alert beside") << QRectF(0, 0, 2000, 300) << QRectF(1760, 60, 240, 240)
                                                        << QRectF(0, 60, 240, 240) << QRectF(240, 120, 210, 180);
        // All icons shrink by 150 / 240 = 0.625, so the alert becomes 131.25 by 112.5 and its top
        // is 250 - 112.5 = 137.5. At a height of 100, in the next row, no icon is shown.
        QTest::newRow("short lane: scaled to it") << QRectF(0, 100, 2000, 150) << QRectF(1850, 100, 150, 150)
                                                  << QRectF(0, 100, 150, 150) << QRectF(150, 137.5, 131.25, 112.5);
        QTest::newRow("too short: none") << QRectF(0, 0, 2000, 100) << QRectF() << QRectF() << QRectF();
        // 300 is not wide enough for two icons of 240. The lock comes first, and the others are
        // dropped instead of drawn over it.
        QTest::newRow("narrow bar: the lock alone") << QRectF(0, 0, 300, 600) << QRectF(60, 360, 240, 240) << QRectF() << QRectF();
    }
    void barIconsFitTheirLane()
    {
        QFETCH(QRectF, bar);
        QFETCH(QRectF, lock);
        QFETCH(QRectF, periodic);
        QFETCH(QRectF, alert);
        // All three icons are requested, so a null rectangle in the result means a lack of room.
        const Board::BarIconPlaces p = Board::placeBarIcons(bar, true, true, true);
        QCOMPARE(p.lock, lock);
        QCOMPARE(p.periodic, periodic);
        QCOMPARE(p.alert, alert);
        for (const QRectF &r : {p.lock, p.periodic, p.alert})
            QVERIFY(r.isNull() || bar.contains(r));
    }
};

// The classes above use Q_OBJECT inside a .cpp, so the moc output has to be included in it, after
// their definitions. A new test class needs a line of its own here.
QX_TEST(TestViewSettings)
QX_TEST(TestViewHours)
QX_TEST(TestViewPeriods)
QX_TEST(TestViewGeometry)
#include "test_view_logic.moc"

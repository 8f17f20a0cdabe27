/*
 * Exercises the weekly hour profiles from the bottom up: first the Profile functions that map
 * times to heights, order ranges and validate them, then saving and loading them, then the editor
 * and the resource card driven by simulated mouse and control changes. The functions are tested on
 * plain values, while the storage and window tests go through SharedDatabase, which they open
 * themselves and cleanup() closes. The PrefPlan settings are the other shared state: init() resets
 * them, so a weekday or interval written by one test does not reach the next. Inside a window test
 * the steps build on each other, so a changed range or hour also changes the results expected
 * further down.
 */
#include "tests/support/testsupport.h"
#include "tests/support/testdb.h"
#include "tests/resources/resourcesfixture.h"
#include "tests/clients/clientsfixture.h"
#include "core/connection/registry.h"
#include "resources/gesressources.h"
#include "resources/worktime/gesprofilhoraire.h"
#include "resources/worktime/hourprofile.h"
#include "resources/worktime/profileweek.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <cmath>

using namespace ResourcesFixture;
using Profile::Range;

namespace {

// Flattens the ranges to texts such as "LUNDI 09:00-12:00", so one comparison checks the days, the
// times and the order together. The duration and the sort key are left out and need checks of
// their own.
QStringList rangeTexts(const QVector<Range> &ranges)
{
    QStringList out;
    for (const Range &r : ranges)
        out << r.day + QLatin1Char(' ') + r.start + QLatin1Char('-') + r.end;
    return out;
}

// The pixel of a time in a column of the editor.
QPoint at(GesProfilHoraire &w, const QString &time, int x = 10)
{
    // TimeToY answers in the units of the scale, so toPixels has to convert before the point can
    // serve a mouse event. The result depends on the hours the window shows at that moment:
    // compute it again after they change.
    return QPoint(x, w.Week->toPixels(w.TimeToY(time)));
}

} // namespace

class TestWorkTimeProfiles : public QObject {
    Q_OBJECT
private slots:
    // QTest calls this before each test function and before each data row, so rows do not share
    // settings either.
    void init() { QxTest::freshSettings(); }
    void cleanup()
    {
        flush();
        // QTest runs cleanup() after a failed check too, so a test that returns early does not
        // leave its database open for the next one.
        QxTest::closeSharedDatabase();
    }

    // --- The rules of the drawing, with the design numbers ------------------------------------

    void positions()
    {
        // A twentieth of the height stays free at the top and at the bottom: 5100 / 20 = 255. The
        // remaining 4590 units cover ten hours, hence 459 per hour, and 12:30 lies at 255 + 4.5 *
        // 459 = 2320.5.
        const Profile::Scale s = Profile::MakeScale(8, 18, 5100);
        QCOMPARE(s.unitsPerHour, 459.0);
        QCOMPARE(Profile::TimeToY(s, QStringLiteral("08:00")), 255.0);
        QCOMPARE(Profile::TimeToY(s, QStringLiteral("12:30")), 2320.5);
        QCOMPARE(Profile::TimeToY(s, QStringLiteral("18:00")), 4845.0);
        // A widget never shown has no height: the scale stays finite.
        const Profile::Scale none = Profile::MakeScale(8, 18, 0);
        // A height of 0 is replaced by 5100. Dividing by the real height would make hoursPerUnit
        // infinite or not a number.
        QCOMPARE(none.height, 5100.0);
        QVERIFY(std::isfinite(none.hoursPerUnit));
        // Equal bounds would leave a scale of zero hours, so the first hour gives way and becomes
        // 17.
        QCOMPARE(Profile::MakeScale(18, 18, 5100).firstHour, 17.0);
    }

    void timeFromPosition_data()
    {
        // The position is given as a decimal hour, which the test turns into a height. The snap is
        // in minutes.
        QTest::addColumn<double>("t");
        QTest::addColumn<int>("snap");
        QTest::addColumn<QString>("text");
        QTest::newRow("half past") << 8.5 << 15 << "08:30";
        QTest::newRow("quarter to") << 8.75 << 15 << "08:45";
        // 8.875 is 08:52.5, halfway between 08:45 and 09:00; the earlier quarter is expected. The
        // next row has the same tie between 08:50 and 08:55.
        QTest::newRow("rounds down") << 8.875 << 15 << "08:45";
        QTest::newRow("five minutes") << 8.875 << 5 << "08:50";
        // 8.9375 is 08:56.25, nearer to 09:00 than to 08:45, so the minutes have to carry into the
        // hour instead of giving 08:60.
        QTest::newRow("up to the hour") << 8.9375 << 15 << "09:00";
        // Beyond the day the time stops at its bounds. 24:00 is a valid end of day and must not
        // wrap to 00:00.
        QTest::newRow("past midnight") << 24.3 << 15 << "24:00";
        QTest::newRow("before midnight") << -0.2 << 15 << "00:00";
        // A step of 0 cannot be divided by; the time has to come out all the same.
        QTest::newRow("no snap") << 8.5 << 0 << "08:30";
    }
    void timeFromPosition()
    {
        QFETCH(double, t);
        QFETCH(int, snap);
        const Profile::Scale s = Profile::MakeScale(8, 18, 5100);
        // The inverse of TimeToY, written out here so that the test does not rely on the function
        // it mirrors: 8.5 gives 255 + 0.5 * 459 = 484.5. The midnight rows land outside the
        // drawing, 24.3 at 7736.7 for a height of 5100.
        const double y = s.height / 20 + (t - s.firstHour) * s.unitsPerHour;
        QTEST(Profile::TimeTextFromY(s, y, snap), "text");
    }

    void rotation()
    {
        // The argument is the weekday of the first column, counted from Monday as 0, so 6 starts
        // the week on Sunday.
        QCOMPARE(Profile::ColumnCaptions(0).first(), QStringLiteral("Lundi"));
        QCOMPARE(Profile::ColumnCaptions(6), (QStringList{"Dimanche", "Lundi", "Mardi", "Mercredi", "Jeudi", "Vendredi", "Samedi"}));
        QCOMPARE(Profile::ColumnCaptions(2), (QStringList{"Mercredi", "Jeudi", "Vendredi", "Samedi", "Dimanche", "Lundi", "Mardi"}));
        // DayColumns answers the opposite question, the column of a weekday. With Wednesday first,
        // Monday (0) comes after Wednesday to Sunday, in column 5.
        QCOMPARE(Profile::DayColumns(2)[0], 5);
    }

    void normalisation()
    {
        const QStringList captions = Profile::ColumnCaptions(0);
        // One input for several rules: a reversed range, an empty one, an unknown day, and Monday
        // ranges out of order.
        QVector<Range> r = {{"MARDI", "12:00", "09:00", {}, {}}, {"LUNDI", "10:00", "10:00", {}, {}}, {"LUNDI", "14:00", "18:00", {}, {}},
                            {"JOUR X", "08:00", "09:00", {}, {}}, {"LUNDI", "08:00", "12:00", {}, {}}};
        int total = 0;
        QVERIFY(Profile::NormalizeRanges(r, captions, &total));
        // The reversed range is turned round and the empty one dropped. The unknown day is kept
        // and sorts ahead of the known ones.
        QCOMPARE(rangeTexts(r), (QStringList{"JOUR X 08:00-09:00", "LUNDI 08:00-12:00", "LUNDI 14:00-18:00", "MARDI 09:00-12:00"}));
        // The key is the column of the day followed by the start: "0" and "08:00". A plain text
        // sort then gives week order, then time order.
        QCOMPARE(r.at(1).sortKey, QStringLiteral("008:00"));
        QCOMPARE(r.at(3).duration, QStringLiteral("03:00"));
        // 1 + 4 + 4 + 3 hours: the range of the unknown day counts in the total as well.
        QCOMPARE(total, 12 * 60);
        // A second pass over ranges already in order returns false, where the first one returned
        // true.
        QVERIFY(!Profile::NormalizeRanges(r, captions, &total));
        // The first weekday moves the Wednesday ranges first.
        r.append({"MERCREDI", "08:00", "24:00", {}, {}});
        Profile::NormalizeRanges(r, Profile::ColumnCaptions(2), &total);
        // Index 1, not 0, because the unknown day still comes first.
        QCOMPARE(r.at(1).day, QStringLiteral("MERCREDI"));
        QCOMPARE(r.at(1).duration, QStringLiteral("16:00"));
        // The hours of a total do not wrap at 24: 6720 minutes read 112:00.
        QCOMPARE(Profile::TotalText(7 * 16 * 60), QStringLiteral("112:00"));
        QCOMPARE(Profile::TotalText(2250), QStringLiteral("37:30"));
        QCOMPARE(Profile::TotalText(0), QStringLiteral("00:00"));
    }

    void widening()
    {
        QVector<Range> r = {{"LUNDI", "07:30", "09:00", {}, {}}};
        // The first hour is rounded down to a full hour, 07:30 to 7, and the last one up, 18:15 to
        // 19, so the range fits entirely in the drawing.
        QCOMPARE(Profile::WidenFirstHour(8, 18, r), 7);
        r = {{"LUNDI", "17:00", "18:15", {}, {}}};
        QCOMPARE(Profile::WidenLastHour(8, 18, r), 19);
        r = {{"LUNDI", "17:00", "18:00", {}, {}}};
        // A range ending exactly on the last hour adds no further hour.
        QCOMPARE(Profile::WidenLastHour(8, 18, r), 18);
        r = {{"LUNDI", "22:00", "24:00", {}, {}}};
        QCOMPARE(Profile::WidenLastHour(8, 18, r), 24);
        // Without ranges the bounds are still kept apart: a first hour past the last is pulled
        // back to 18 - 1, and a last hour before the first is pushed to 8 + 1.
        QCOMPARE(Profile::WidenFirstHour(24, 18, {}), 17);
        QCOMPARE(Profile::WidenLastHour(8, 0, {}), 9);
    }

    void rangeCheck_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<int>("result");
        const int ok = int(Profile::RangeCheck::Accepted), out = int(Profile::RangeCheck::OutsideHours), overlap = int(Profile::RangeCheck::Overlap);
        // The rows are tried on Monday against a stored 09:00-12:00, with the hours 8 to 18 shown.
        // Two ranges that only share a boundary do not overlap.
        QTest::newRow("touching before") << "08:00" << "09:00" << ok;
        QTest::newRow("touching after") << "12:00" << "13:00" << ok;
        QTest::newRow("across the start") << "08:30" << "10:00" << overlap;
        QTest::newRow("inside") << "10:00" << "11:00" << overlap;
        QTest::newRow("equal") << "09:00" << "12:00" << overlap;
        QTest::newRow("enclosing") << "08:00" << "13:00" << overlap;
        // This range meets no other one; only its start before 8 refuses it. In the next row the
        // end at 18:20 does.
        QTest::newRow("before the hours shown") << "07:00" << "08:00" << out;
        QTest::newRow("after the hours shown") << "17:00" << "18:20" << out;
    }
    void rangeCheck()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        // Tuesday is filled from 08:00 to 18:00 so that the accepted rows would fail if the days
        // were not told apart. The day is passed as "Lundi", so its case must not matter.
        const QVector<Range> r = {{"LUNDI", "09:00", "12:00", {}, {}}, {"MARDI", "08:00", "18:00", {}, {}}};
        QTEST(int(Profile::ValidateRange(r, start, end, QStringLiteral("Lundi"), 8, 18)), "result");
        // The row being moved is not compared with itself.
        QCOMPARE(Profile::ValidateRange(r, "09:30", "12:30", "Lundi", 8, 18, 0), Profile::RangeCheck::Accepted);
    }

    void preferences()
    {
        // Three stored values that cannot be used: an interval and a weekday out of range, and a
        // colour that is a word.
        Module1::WriteRegistryValue(QStringLiteral("PrefPlan"), QStringLiteral("Intervalle"), QStringLiteral("7"));
        Module1::WriteRegistryValue(QStringLiteral("PrefPlan"), QStringLiteral("PremJour"), QStringLiteral("9"));
        Module1::WriteRegistryValue(QStringLiteral("PrefPlan"), QStringLiteral("CoulActiv"), QStringLiteral("rouge"));
        // An interval that is too large gives the default passed by the caller, 2 here and 4 in
        // the next line. The weekday falls back on 0, whoever calls.
        QCOMPARE(Profile::ReadPreferences(2).interval, 2);
        QCOMPARE(Profile::ReadPreferences(4, true).interval, 4);
        QCOMPARE(Profile::ReadPreferences(2).firstWeekday, 0);
        QCOMPARE(Profile::ReadPreferences(2).rangeColour, Profile::DefaultRangeColour);
        QVERIFY(!Profile::ReadPreferences(4, true).rangeColourValid);
        Module1::WriteRegistryValue(QStringLiteral("PrefPlan"), QStringLiteral("Intervalle"), QStringLiteral("-1"));
        // A negative interval does not take the caller's default: it becomes 1, and a text without
        // a number reads as 0.
        QCOMPARE(Profile::ReadPreferences(2).interval, 1);
        Module1::WriteRegistryValue(QStringLiteral("PrefPlan"), QStringLiteral("Intervalle"), QStringLiteral("abc"));
        QCOMPARE(Profile::ReadPreferences(2).interval, 0);
    }

    // --- Storage ------------------------------------------------------------------------------

    void storage_data()
    {
        QTest::addColumn<QString>("backend");
        QxTest::addBackendRows();
    }
    void storage()
    {
        QX_OPEN_BACKEND(true);
        // Zero asks for a new profile, and SaveProfile writes the number it gave back into the
        // variable. A non-zero number saves under that number.
        qint64 number = 0;
        const QVector<Range> ranges = {{"Lundi", "08:00", "12:00", {}, {}}, {"DIMANCHE", "22:00", "24:00", {}, {}}};
        // The spaces around the label are trimmed on saving; the apostrophe and the non-Latin
        // characters have to come back unchanged on each back-end.
        QCOMPARE(Profile::SaveProfile(*SharedDatabase, &number, QStringLiteral("  l'équipe Ø 中 "), ranges), Tx::Outcome::Done);
        QCOMPARE(number, qint64(1));
        qint64 second = 0;
        QCOMPARE(Profile::SaveProfile(*SharedDatabase, &second, QStringLiteral("Nuit"), ranges), Tx::Outcome::Done);
        QCOMPARE(second, qint64(2));
        QString label;
        QVector<Range> read;
        QCOMPARE(Profile::LoadProfile(*SharedDatabase, 1, &label, &read), WorkTime::Read::Found);
        QCOMPARE(label, QStringLiteral("l'équipe Ø 中"));
        // The days come back in capitals, and not in week order: Sunday stands before Monday. A
        // caller that needs the columns' order has to normalise the ranges.
        QCOMPARE(rangeTexts(read), (QStringList{"DIMANCHE 22:00-24:00", "LUNDI 08:00-12:00"}));
        // Deleted elsewhere after it was read: written again under its number.
        QVERIFY(exec(Db::SqlStatement("delete from qx_profil where noidprofil = 1")));
        QCOMPARE(Profile::SaveProfile(*SharedDatabase, &number, label, {read.first()}), Tx::Outcome::Done);
        QCOMPARE(number, qint64(1));
        // The profile had two ranges and is saved with one: earlier detail rows must not remain
        // beside the new one.
        QCOMPARE(rows(QStringLiteral("qx_profildet"), QStringLiteral("noidprofil = 1")), 1);
        QCOMPARE(Profile::LoadProfile(*SharedDatabase, 9, &label, &read), WorkTime::Read::Missing);
        // Eight workstations creating profiles at once never share a number.
        const int failed = ClientsFixture::raceStations(8, 3, [&](Db::Database &db, int station, int i) {
            // A new zero on each call makes each save ask for a number of its own, on the
            // station's connection and not on SharedDatabase.
            qint64 n = 0;
            return Profile::SaveProfile(db, &n, QStringLiteral("P%1-%2").arg(station).arg(i), ranges) == Tx::Outcome::Done;
        });
        QCOMPARE(failed, 0);
        // 2 profiles from above and 8 * 3 from the stations. A shared number would lower the
        // distinct count.
        QCOMPARE(count(Db::SqlStatement("select count(distinct noidprofil) from qx_profil")), 26);
        QCOMPARE(count(Db::SqlStatement("select count(*) from qx_profildet")), 1 + 2 + 24 * 2);
    }

    // --- The editor ---------------------------------------------------------------------------

    void editorMouse()
    {
        QVERIFY(QxTest::openFreshSqlite());
        QxTest::MsgRecorder msgs;
        GesProfilHoraire w;
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QxTest::waitActive(&w));
        QCOMPARE(w.windowTitle(), QStringLiteral("Gestion des Profils Horaires - CREATION"));
        QCOMPARE(w.TempsTotal->text(), QStringLiteral("00:00"));
        QVERIFY(!w.Supprimer->isEnabled());
        // PicWeek is indexed by column, not by weekday. Column 0 is Monday only while the first
        // weekday is still the default.
        QWidget *monday = w.Week->PicWeek[0];

        // Drawn with the left button, upwards: stored in order.
        QTest::mousePress(monday, Qt::LeftButton, {}, at(w, "12:00"));
        QTest::mouseMove(monday, at(w, "10:00"));
        QTest::mouseMove(monday, at(w, "09:00"));
        QVERIFY(w.PicDessine->isVisible());
        QTest::mouseRelease(monday, Qt::LeftButton, {}, at(w, "09:00"));
        QCOMPARE(rangeTexts(w.Ranges), QStringList{"LUNDI 09:00-12:00"});
        QCOMPARE(w.TempsTotal->text(), QStringLiteral("03:00"));
        QCOMPARE(w.Tableau->rowCount(), 1);
        QCOMPARE(w.Tableau->item(0, 3)->text(), QStringLiteral("03:00"));

        // One drawn across it is refused; one touching it is accepted.
        QTest::mousePress(monday, Qt::LeftButton, {}, at(w, "13:00"));
        QTest::mouseMove(monday, at(w, "10:00"));
        QTest::mouseRelease(monday, Qt::LeftButton, {}, at(w, "10:00"));
        QCOMPARE(msgs.texts(), QStringList{QStringLiteral("Vous ne pouvez pas déplacer la tranche horaire ici")});
        QTest::mousePress(monday, Qt::LeftButton, {}, at(w, "14:00"));
        QTest::mouseMove(monday, at(w, "17:30"));
        QTest::mouseRelease(monday, Qt::LeftButton, {}, at(w, "17:30"));
        QCOMPARE(rangeTexts(w.Ranges), (QStringList{"LUNDI 09:00-12:00", "LUNDI 14:00-17:30"}));

        // A click on a range selects it; its end handle stretches it.
        QTest::mousePress(monday, Qt::LeftButton, {}, at(w, "10:00"));
        QVERIFY(w.PicDrag->isVisible());
        // A release where the press happened is a click: the range stays in place and its two
        // handles appear.
        QTest::mouseRelease(monday, Qt::LeftButton, {}, at(w, "10:00"));
        QVERIFY(w.Trait[0]->isVisible());
        QVERIFY(w.Trait[1]->isVisible());
        QCOMPARE(w.SelectedRow, 0);
        QWidget *end = w.Trait[1];
        QTest::mousePress(end, Qt::LeftButton, {}, QPoint(5, 1));
        QVERIFY(w.StretchingHandle);
        // Mouse events take coordinates of the widget that receives them. The handle is not a
        // child of the column, so the point goes through Week, which contains both.
        QTest::mouseMove(end, end->mapFrom(w.Week, monday->mapTo(w.Week, at(w, "13:00"))));
        QCOMPARE(w.LblAfftime->text(), QStringLiteral("13:00"));
        // This point lies inside the handle, not at 13:00; the end stored is the one the last move
        // displayed.
        QTest::mouseRelease(end, Qt::LeftButton, {}, QPoint(5, 1));
        QCOMPARE(rangeTexts(w.Ranges), (QStringList{"LUNDI 09:00-13:00", "LUNDI 14:00-17:30"}));
        QVERIFY(!w.Trait[1]->isVisible());

        // Moved to Wednesday by a drop on its column, keeping its length.
        QWidget *wednesday = w.Week->PicWeek[2];
        // The range 14:00-17:30 is gripped one hour below its start. Dropped at 10:00 it starts at
        // 09:00, and its 3:30 bring the end to 12:30.
        QTest::mousePress(monday, Qt::LeftButton, {}, at(w, "15:00"));
        // The pressed column goes on receiving the mouse during a drag, so the drop on Wednesday
        // is expressed in Monday's coordinates and lies outside its width.
        const QPoint drop = monday->mapFromGlobal(wednesday->mapToGlobal(at(w, "10:00")));
        QTest::mouseMove(monday, drop);
        QTest::mouseRelease(monday, Qt::LeftButton, {}, drop);
        QCOMPARE(rangeTexts(w.Ranges), (QStringList{"LUNDI 09:00-13:00", "MERCREDI 09:00-12:30"}));
        // Outside the hours shown: refused, unchanged.
        msgs.clear();
        QTest::mousePress(wednesday, Qt::LeftButton, {}, at(w, "10:00"));
        // Gripped one hour after its start and dropped at 17:00, the range would run from 16:00 to
        // 19:30, past the last hour 18.
        QTest::mouseRelease(wednesday, Qt::LeftButton, {}, at(w, "17:00"));
        QCOMPARE(msgs.texts(), QStringList{QStringLiteral("Vous ne pouvez pas déplacer en dehors des horaires permises")});
        QCOMPARE(rangeTexts(w.Ranges), (QStringList{"LUNDI 09:00-13:00", "MERCREDI 09:00-12:30"}));

        // The first weekday changes the columns and the order of the list, and is stored.
        w.SSTab1->setCurrentIndex(1);
        w.premjour->setCurrentIndex(2);
        QCOMPARE(w.Week->Lbl_Jour[0]->text(), QStringLiteral("Mercredi"));
        QCOMPARE(w.Ranges.first().day, QStringLiteral("MERCREDI"));
        QCOMPARE(Module1::ReadRegistryValue(QStringLiteral("PrefPlan"), QStringLiteral("PremJour")), QStringLiteral("2"));
        QxTest::saveWindowPicture(&w, QStringLiteral("gesprofilhoraire-detail"));
        // Back to the planning tab, as the right clicks below need its columns on screen.
        w.SSTab1->setCurrentIndex(0);
        QxTest::saveWindowPicture(&w, QStringLiteral("gesprofilhoraire-planning"));

        // Deleted with the right button (No first, then Yes).
        msgs.clear();
        msgs.answer(Msg::ResNo);
        QWidget *column0 = w.Week->PicWeek[0]; // Wednesday now
        QTest::mousePress(column0, Qt::RightButton, {}, at(w, "10:00"));
        QTest::mouseRelease(column0, Qt::RightButton, {}, at(w, "10:00"));
        QCOMPARE(w.Ranges.size(), 2);
        msgs.answer(Msg::ResYes);
        QTest::mousePress(column0, Qt::RightButton, {}, at(w, "10:00"));
        QTest::mouseRelease(column0, Qt::RightButton, {}, at(w, "10:00"));
        QCOMPARE(rangeTexts(w.Ranges), QStringList{"LUNDI 09:00-13:00"});

        // Saved with its label.
        w.LibProfil->setText(QStringLiteral("   "));
        // A label of spaces only counts as empty, so this save stops with the message.
        w.Valider_Click();
        QCOMPARE(msgs.texts().last(), QStringLiteral("Vous devez renseigner un libellé !"));
        w.LibProfil->setText(QStringLiteral("Matin d'été"));
        w.Valider_Click();
        QCOMPARE(w.NoIdProfil->text(), QStringLiteral("1"));
        // 13:00 is the end given by the handle, so the stretched time is what reached the table.
        QCOMPARE(text(QStringLiteral("select hfin from qx_profildet where noidprofil = 1")), QStringLiteral("13:00"));
    }

    // A stored profile opens widened to its ranges; one deleted meanwhile is said gone.
    void editorLoad()
    {
        QVERIFY(QxTest::openFreshSqlite());
        qint64 n = 0;
        // Monday's times are passed reversed; the window must show them as 18:15-20:00.
        QCOMPARE(Profile::SaveProfile(*SharedDatabase, &n, QStringLiteral("Large"),
                                      {{"SAMEDI", "07:30", "09:00", {}, {}}, {"LUNDI", "20:00", "18:15", {}, {}}}),
                 Tx::Outcome::Done);
        QxTest::MsgRecorder msgs;
        {
            GesProfilHoraire w;
            // The number is filled in before show(): it makes the window open on the stored
            // profile, as the MODIFICATION title confirms.
            w.NoIdProfil->setText(QString::number(n));
            w.show();
            QCOMPARE(w.windowTitle(), QStringLiteral("Gestion des Profils Horaires - MODIFICATION"));
            // 07:30 needs hour 7 and 20:00 needs hour 20, so both bars leave the usual range for
            // this profile.
            QCOMPARE(w.HScroll1->value(), 7);
            QCOMPARE(w.HScroll2->value(), 20);
            QCOMPARE(rangeTexts(w.Ranges), (QStringList{"LUNDI 18:15-20:00", "SAMEDI 07:30-09:00"}));
            // 1:45 on Monday and 1:30 on Saturday.
            QCOMPARE(w.TempsTotal->text(), QStringLiteral("03:15"));
            // The first-hour bar cannot pass the last one.
            w.HScroll1->setValue(24);
            QCOMPARE(w.HScroll1->value(), 7);
        }
        QVERIFY(exec(Db::SqlStatement("delete from qx_profil")));
        QPointer<GesProfilHoraire> gone = new GesProfilHoraire;
        gone->NoIdProfil->setText(QString::number(n));
        gone->show();
        QCOMPARE(msgs.texts(), QStringList{QStringLiteral("Ce profil a été supprimé !")});
        // Retried for a while, since the window may close only once events are processed.
        QTRY_VERIFY(!gone->isVisible());
        // If the window has already deleted itself, the QPointer is null and this does nothing.
        delete gone;
    }

    // --- The resource card's hours tab ----------------------------------------------------------

    void cardHoursTab()
    {
        QVERIFY(QxTest::openFreshSqlite());
        qint64 n = 0;
        QCOMPARE(Profile::SaveProfile(*SharedDatabase, &n, QStringLiteral("Soirée"), {{"MARDI", "22:00", "24:00", {}, {}}}), Tx::Outcome::Done);
        QVERIFY(insertRow(QStringLiteral("qx_ressources"), {{"noid", 3}, {"libelle", "Martin"}, {"noidprofil", n}}));
        // 7 is out of range, so the card has to use its own default interval. The weekday 1 puts
        // Tuesday in the first column.
        Module1::WriteRegistryValue(QStringLiteral("PrefPlan"), QStringLiteral("Intervalle"), QStringLiteral("7"));
        Module1::WriteRegistryValue(QStringLiteral("PrefPlan"), QStringLiteral("PremJour"), QStringLiteral("1"));
        QPointer<GesRessources> w = new GesRessources;
        w->MemoNoRessource->setText(QStringLiteral("3"));
        w->show();
        flush();
        // The QPointer would be null if the card had closed and deleted itself while loading.
        QVERIFY(w);
        QCOMPARE(w->LibProfilHoraire->currentText(), QStringLiteral("Soirée"));
        w->SSTab1->setCurrentIndex(1);
        QVERIFY(w->DetProfilHoraire->isEnabled());
        QCOMPARE(w->Week->Lbl_Jour[0]->text(), QStringLiteral("Mardi"));
        QCOMPARE(w->Week->SnapMinutes, 30); // the card falls back on 30 minutes
        // The last hour follows the profile up to 24, as in the editor.
        QCOMPARE(w->HScroll2->value(), 24);
        QCOMPARE(w->TempsTotal->text(), QStringLiteral("02:00"));
        QCOMPARE(w->Tableau->rowCount(), 1);
        QVERIFY(w->HorGraphique->isChecked());
        QxTest::saveWindowPicture(w, QStringLiteral("gesressources-horaires-profil"));
        w->HorDetail->click();
        QVERIFY(!w->Frm_Horaire[0]->isVisible());
        QVERIFY(w->Frm_Horaire[2]->isVisible());
        // No profile: nothing drawn, zero hours, the detail button off.
        w->LibProfilHoraire->setCurrentIndex(0);
        QCOMPARE(w->TempsTotal->text(), QStringLiteral("00:00"));
        QCOMPARE(w->Tableau->rowCount(), 0);
        QVERIFY(!w->DetProfilHoraire->isEnabled());
        // After the editor, the list is read again and the choice kept by its number.
        w->LibProfilHoraire->setCurrentIndex(1);
        {
            // Set up before the click, because DetProfilHoraire_Click does not return until the
            // editor is closed. The function stands in for the user: it saves another label and
            // range under the number the editor holds, then closes it.
            QxTest::ModalDriver editor([](QWidget *d) {
                auto *e = qobject_cast<GesProfilHoraire *>(d);
                QVERIFY(e);
                qint64 p = e->NoIdProfil->text().toLongLong();
                Profile::SaveProfile(*SharedDatabase, &p, QStringLiteral("Soirée longue"), {{"MARDI", "20:00", "24:00", {}, {}}});
                d->close();
            });
            w->DetProfilHoraire_Click();
        }
        // The label has changed, so finding the choice again by its text would fail. The total of
        // 4 hours shows that the ranges were read again too.
        QCOMPARE(w->LibProfilHoraire->currentText(), QStringLiteral("Soirée longue"));
        QCOMPARE(w->TempsTotal->text(), QStringLiteral("04:00"));
        delete w.data();
    }
};

// The .moc include below belongs here because the Q_OBJECT class is declared in a .cpp file.
QX_TEST(TestWorkTimeProfiles)
#include "test_worktime_profiles.moc"

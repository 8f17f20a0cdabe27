/*
 * Runs the leave and unavailability window GesIndispo, and the Leave load, save and delete
 * functions, against a database, then checks the fields, the messages and the stored rows. A
 * typical test opens a fresh database, calls seed(), opens a window through openWindow(), changes
 * widgets or calls their click handlers, and reads the tables back with SQL. The order matters:
 * rows must be stored before the window that lists them is opened, and rows changed behind an open
 * window play the part of another user. The global user flags, the redraw flag and the fixed clock
 * are shared by the tests, so init() sets them again each time. Several tests also run the leave
 * statistics over what was saved, to hold the window and the report to the same counts.
 */
#include "tests/support/testsupport.h"
#include "tests/support/testdb.h"
#include "tests/support/workstation.h"
#include "tests/resources/resourcesfixture.h"
#include "core/clock.h"
#include "core/connection/registry.h"
#include "resources/worktime/gesindispo.h"
#include "resources/worktime/leaveentry.h"
#include "statistics/reportengine.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>

using namespace ResourcesFixture;

namespace {

// The inserts are chained with &&, so the first that fails stops the rest and makes the caller's
// QVERIFY fail. Call it once per fresh database and before openWindow(), as the window's lists
// come from these rows.
bool seed()
{
    // The expected counts are French text such as "5,00"; with another default locale the decimal
    // sign could differ and the comparisons would fail.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    // The numbers deliberately disagree with the label order: Dumper is 5 and Benne 6, yet Benne
    // is expected first among the equipment. Dumper and Dépanneuse share a first letter, which the
    // letter search in fields() needs.
    return insertRow(QStringLiteral("qx_ressources"), {{"noid", 5}, {"libelle", "Dumper"}, {"typeressource", 1}})
           && insertRow(QStringLiteral("qx_ressources"), {{"noid", 6}, {"libelle", "Benne"}, {"typeressource", 1}})
           && insertRow(QStringLiteral("qx_ressources"), {{"noid", 7}, {"libelle", "Nacelle"}, {"typeressource", 1}})
           && insertRow(QStringLiteral("qx_ressources"), {{"noid", 8}, {"libelle", "Dépanneuse"}, {"typeressource", 1}})
           && insertRow(QStringLiteral("qx_ressources"), {{"noid", 12}, {"libelle", "Zoé Łukasz"}, {"typeressource", 0}})
           && insertRow(QStringLiteral("qx_conges"), {{"code", "CP"}, {"libelle", "Congés payés"}, {"nombre", 25}})
           && insertRow(QStringLiteral("qx_conges"), {{"code", "MAL"}, {"libelle", "Maladie"}, {"nombre", 0}})
           && insertRow(QStringLiteral("qx_horpredef"), {{"noidpredef", 1}, {"libpredef", "Nuit"}, {"hordeb", "22:00"}, {"horfin", "06:00"}, {"jourfin", 1}})
           && insertRow(QStringLiteral("qx_horpredef"), {{"noidpredef", 2}, {"libpredef", "Soir"}, {"hordeb", "18:00"}, {"horfin", "24:00"}, {"jourfin", 0}});
}

// The window as the board shows it, on an entry or on a new period of resource 12.
std::unique_ptr<GesIndispo> openWindow(qint64 number, const QString &start = QString(), const QString &startTime = QString(),
                                       const QString &end = QString(), const QString &endTime = QString())
{
    // With a number above 0 only NoConge is filled and the period arguments are ignored; with 0
    // the window gets resource 12 and the given period. The fields are filled before show(), so
    // the window already has them when it appears.
    auto w = std::make_unique<GesIndispo>();
    if (number > 0) {
        w->NoConge->setText(QString::number(number));
    } else {
        w->MemoRessource->setText(QStringLiteral("12"));
        w->DtDebut->setText(start);
        w->Times[0].setText(startTime);
        w->DtFin->setText(end);
        w->Times[1].setText(endTime);
    }
    w->show();
    // Qt gives real keyboard focus only inside the active window. Tests that move the focus to
    // make a field complete or check its text depend on this.
    QApplication::setActiveWindow(w.get());
    (void)QxTest::waitActive(w.get());
    flush();
    return w;
}

// Gives -1 when the label is not in the list. Passed on to setCurrentIndex() that clears the
// choice, so a misspelt label shows up later as a missing leave type.
int chosen(const GesIndispo &w, const QString &label)
{
    return w.LibConge->findText(label);
}

} // namespace

// QtTest calls a slot ending in _data first to build the table, then runs the slot of the same
// name once per row, with init() and cleanup() around every run. Each row therefore starts from
// its own database.
class TestWorkTimeLeave : public QObject {
    Q_OBJECT
private slots:
    // A failed check leaves a test at once, so flags a test turned on may never be turned off
    // there. Setting them here keeps such a failure from spreading to the next test.
    void init()
    {
        QxTest::freshSettings();
        UserManagementOn = false;
        CurrentUserIsAdmin = false;
        PlanningNeedsRedraw = false;
        // Dates typed without a year are completed from this clock: "1503" is expected to become
        // 15/03/2026 in fields().
        Clock::setFixed(QDateTime(QDate(2026, 3, 16), QTime(10, 0)));
    }
    // Runs after failed tests too. The windows are locals of the test functions, so they are
    // already destroyed when the shared database is closed here.
    void cleanup()
    {
        flush();
        QxTest::closeSharedDatabase();
        Clock::setFixed(QDateTime());
    }

    // The counts of a preset period, with the company's day of 09:00 to 18:00.
    void counts_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("startTime");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("endTime");
        QTest::addColumn<QString>("days");
        QTest::addColumn<QString>("hours");
        // 10/03/2025 is a Monday, so this is Monday to Friday, five full days.
        QTest::newRow("week") << "10/03/2025" << "09:00" << "14/03/2025" << "18:00" << "5,00" << "0,00";
        // Friday to Monday covers four dates; Saturday and Sunday are left out, which leaves 2,00.
        QTest::newRow("over a weekend") << "14/03/2025" << "09:00" << "17/03/2025" << "18:00" << "2,00" << "0,00";
        // A period on a single Saturday still counts as one day, while the next row, Saturday to
        // Sunday, counts none. Non-working days are dropped only from the longer period.
        QTest::newRow("a saturday alone") << "15/03/2025" << "09:00" << "15/03/2025" << "18:00" << "1,00" << "0,00";
        QTest::newRow("the weekend") << "15/03/2025" << "09:00" << "16/03/2025" << "18:00" << "0,00" << "0,00";
        // Four hours out of the 09:00 to 18:00 day become half a day with no hours left over,
        // whereas the three hours of the next row stay hours. A period is shown as days or as
        // hours here, not as both.
        QTest::newRow("afternoon") << "10/03/2025" << "14:00" << "10/03/2025" << "18:00" << "0,50" << "0,00";
        QTest::newRow("three hours") << "10/03/2025" << "09:00" << "10/03/2025" << "12:00" << "0,00" << "3,00";
        // Nine and a half hours, starting before the company's day, still give one day and no
        // extra hours.
        QTest::newRow("long day") << "10/03/2025" << "08:00" << "10/03/2025" << "17:30" << "1,00" << "0,00";
        // The end time is earlier than the start time, so the time difference alone is minus four
        // hours; over the two date steps the result must still be 2,00.
        QTest::newRow("negative span") << "10/03/2025" << "14:00" << "12/03/2025" << "10:00" << "2,00" << "0,00";
        // Without a start date nothing is computed and both boxes hold a plain "0", not the
        // formatted "0,00".
        QTest::newRow("no start") << "" << "09:00" << "10/03/2025" << "18:00" << "0" << "0";
    }
    void counts()
    {
        QFETCH(QString, start);
        QFETCH(QString, startTime);
        QFETCH(QString, end);
        QFETCH(QString, endTime);
        QVERIFY(QxTest::openFreshSqlite());
        QVERIFY(seed());
        auto w = openWindow(0, start, startTime, end, endTime);
        // QTEST compares with the column of that name in the current row, so the expected values
        // need no QFETCH.
        QTEST(w->NbJours->text(), "days");
        QTEST(w->NbHeures->text(), "hours");
    }

    // Company hours 08:30 to 17:15 count as 08:00 to 18:00; an end of 23:30 as 24:00.
    void countsFollowCompanyHours()
    {
        QVERIFY(QxTest::openFreshSqlite());
        QVERIFY(seed());
        // The company's hours must be stored before the window is created, since the check below
        // reads them from the window's WorkHours.
        QVERIFY(insertRow(QStringLiteral("qx_paramplan"), {{"hordeb", "08:30"}, {"horfin", "17:15"}, {"durjour", "08:00"}, {"jourstrav", "1111100"}}));
        auto w = openWindow(0, QStringLiteral("10/03/2025"), QStringLiteral("08:30"), QStringLiteral("10/03/2025"), QStringLiteral("17:15"));
        QCOMPARE(w->WorkHours.dayStart, QStringLiteral("08:00"));
        QCOMPARE(w->WorkHours.dayEnd, QStringLiteral("18:00"));
        // 08:30 to 17:15 fills the configured hours exactly, but is measured against the widened
        // day of 08:00 to 18:00: 8 h 45 out of 10 h falls short of a full day and gives 0,50.
        QCOMPARE(w->NbJours->text(), QStringLiteral("0,50"));
        QCOMPARE(w->NbHeures->text(), QStringLiteral("0,00"));
        QVERIFY(exec(Db::SqlStatement("update qx_paramplan set horfin = '23:30'")));
        // The changed hours are checked on a second window opened after the update. Rounding 23:30
        // up to the next full hour has to give "24:00" and not "00:00", which would put the end of
        // the day before its start.
        auto late = openWindow(0, QStringLiteral("10/03/2025"), QStringLiteral("08:00"), QStringLiteral("10/03/2025"), QStringLiteral("23:00"));
        QCOMPARE(late->WorkHours.dayEnd, QStringLiteral("24:00"));
    }

    // The fields: dates completed, times bounded, spinners, the resource search.
    void fields()
    {
        // The steps build on one another in a single window: each focus change ends the edit of
        // the box just left, and later checks use the values left by earlier ones.
        QVERIFY(QxTest::openFreshSqlite());
        QVERIFY(seed());
        QxTest::MsgRecorder msgs;
        auto w = openWindow(0, QStringLiteral("10/03/2025"), QStringLiteral("09:00"), QStringLiteral("10/03/2025"), QStringLiteral("18:00"));
        QCOMPARE(w->windowTitle(), QStringLiteral("Gestion des Congés/Indisponibilités - CREATION"));
        QVERIFY(!w->Supprimer->isEnabled());
        QCOMPARE(w->LibRessource->currentText(), QStringLiteral("Zoé Łukasz"));
        // Type, then label order: person first, then the equipment by label.
        QCOMPARE(w->LibRessource->itemText(0), QStringLiteral("Zoé Łukasz"));
        // Benne has number 6 and Dumper 5, so this would fail if the list were ordered by number.
        QCOMPARE(w->LibRessource->itemText(1), QStringLiteral("Benne"));

        w->DtDebut->setFocus();
        w->DtDebut->setText(QStringLiteral("1503"));
        // Moving the focus away is what completes the date. The text set by code stays "1503"
        // until then.
        w->TxtHeures[0]->setFocus();
        QCOMPARE(w->DtDebut->text(), QStringLiteral("15/03/2026"));
        // The letter is dropped and the digits are kept, so "1h5" becomes 15. The focus then goes
        // to a minutes box, which also switches what the spinners step.
        w->TxtHeures[0]->setText(QStringLiteral("1h5"));
        w->TxtMinutes[1]->setFocus();
        QCOMPARE(w->TxtHeures[0]->text(), QStringLiteral("15"));
        // Both spinners step minutes once a minutes box had the focus.
        w->Times[0].spin->setValue(0);
        // The hour is now 15 and the minutes are still 00 from the opening time of 09:00, so one
        // step gives 15:01. The box that had the focus belongs to the end time, yet the start
        // time's spinner steps minutes too.
        QCOMPARE(w->Times[0].text(), QStringLiteral("15:01"));
        w->DtDebut->setFocus();
        // A well-formed date outside 1850 to 2100 is reported and the field emptied. With no start
        // date left, the counts fall back to the plain "0".
        w->DtDebut->setText(QStringLiteral("01/01/1800"));
        w->DtFin->setFocus();
        QVERIFY(msgs.contains(QStringLiteral("Date incorrecte 1850 -> 2100")));
        QCOMPARE(w->DtDebut->text(), QString());
        QCOMPARE(w->NbJours->text(), QStringLiteral("0"));
        // A typed count is kept as typed until a date or a time changes.
        w->NbJours->setFocus();
        // Leaving the box only formats the number, "3" to "3,00"; the period is not counted again,
        // otherwise the missing start date would bring back "0".
        w->NbJours->setText(QStringLiteral("3"));
        w->NbHeures->setFocus();
        QCOMPARE(w->NbJours->text(), QStringLiteral("3,00"));

        // First-letter search from the remembered item; leaving the list selects it again.
        const int dep = w->LibRessource->findText(QStringLiteral("Dépanneuse"));
        // SelectedResourceIndex is the list index plus one, so the item at index 2 is remembered
        // as 3. Code that sets the one must keep this offset to the other.
        w->SelectedResourceIndex = dep + 1;
        // The search starts after the remembered item, ignores case and wraps round. Only two
        // labels begin with D, so going from Dépanneuse to Dumper and back must pass the end of
        // the list once, whichever comes first.
        w->ResourceKey(QLatin1Char('d'));
        QCOMPARE(w->LibRessource->currentText(), QStringLiteral("Dumper"));
        w->ResourceKey(QLatin1Char('d'));
        QCOMPARE(w->LibRessource->currentText(), QStringLiteral("Dépanneuse"));
        w->ResourceKey(QLatin1Char('z'));
        QCOMPARE(w->LibRessource->currentText(), QStringLiteral("Zoé Łukasz"));
        // Changing the list's index alone does not change the remembered item, so
        // ReselectResource() goes back from Benne to the last resource found by the search.
        w->LibRessource->setCurrentIndex(1);
        w->ReselectResource();
        QCOMPARE(w->LibRessource->currentText(), QStringLiteral("Zoé Łukasz"));
        QxTest::saveWindowPicture(w.get(), QStringLiteral("gesindispo-creation"));
    }

    // A slot fills both times and the end date; one ending at 24:00 ends the next day at 00:00.
    void predefinedSlots()
    {
        // The window's list of slots is read from qx_horpredef, so a slot can be deleted there
        // while the list still shows it; the last part relies on this.
        QVERIFY(QxTest::openFreshSqlite());
        QVERIFY(seed());
        QxTest::MsgRecorder msgs;
        auto w = openWindow(0, QStringLiteral("10/03/2025"), QStringLiteral("09:00"), QStringLiteral("10/03/2025"), QStringLiteral("18:00"));
        w->ChkHorPredef->setChecked(true);
        QVERIFY(w->LibHorPredef->isVisible());
        w->LibHorPredef->setCurrentIndex(w->LibHorPredef->findText(QStringLiteral("Nuit")));
        // The handler is called directly after the index is set. QComboBox does not emit activated
        // for an index changed by code.
        w->LibHorPredef_Click();
        QCOMPARE(w->Times[0].text(), QStringLiteral("22:00"));
        QCOMPARE(w->Times[1].text(), QStringLiteral("06:00"));
        // Nuit has jourfin 1, so the end is the start date plus one day: 10/03 becomes 11/03.
        QCOMPARE(w->DtFin->text(), QStringLiteral("11/03/2025"));
        QCOMPARE(w->NbJours->text(), QStringLiteral("1,00"));
        QCOMPARE(w->NbHeures->text(), QStringLiteral("0,00"));
        w->LibHorPredef->setCurrentIndex(w->LibHorPredef->findText(QStringLiteral("Soir")));
        w->LibHorPredef_Click();
        QCOMPARE(w->Times[1].text(), QStringLiteral("00:00"));
        // Soir has jourfin 0, and the extra day comes only from its 24:00 end. The date is worked
        // out from the start, 10/03; adding a day to the previous end of 11/03 would have given
        // 12/03.
        QCOMPARE(w->DtFin->text(), QStringLiteral("11/03/2025"));
        // A slot deleted elsewhere: said so, the list read again, the times unchanged.
        QVERIFY(exec(Db::SqlStatement("delete from qx_horpredef where noidpredef = 1")));
        w->LibHorPredef->setCurrentIndex(w->LibHorPredef->findText(QStringLiteral("Nuit")));
        w->LibHorPredef_Click();
        QCOMPARE(msgs.texts(), QStringList{QStringLiteral("Cet horaire n'est plus défini")});
        // Two entries remain after the list is read again: Soir and the one at index 0, which
        // becomes the current one. The start time stays at 18:00, as the Soir slot had set it.
        QCOMPARE(w->LibHorPredef->count(), 2);
        QCOMPARE(w->LibHorPredef->currentIndex(), 0);
        QCOMPARE(w->Times[0].text(), QStringLiteral("18:00"));
    }

    void saveAndReload_data()
    {
        QTest::addColumn<QString>("backend");
        QxTest::addBackendRows();
    }
    void saveAndReload()
    {
        QX_OPEN_BACKEND(true);
        QVERIFY(seed());
        // Tasks and leave entries share qx_taches_desc and its numbers; a codeconge of "/" marks a
        // task. With 40 taken here, the first leave entry saved must get 41.
        QVERIFY(insertRow(QStringLiteral("qx_taches_desc"), {{"noid", 40}, {"codeconge", "/"}}));
        QxTest::MsgRecorder msgs;
        auto w = openWindow(0, QStringLiteral("16/03/2026"), QStringLiteral("14:00"), QStringLiteral("17/03/2026"), QStringLiteral("18:00"));
        // The checks first: no type chosen.
        w->Valider_Click();
        QCOMPARE(msgs.texts(), QStringList{QStringLiteral("Vous devez renseigner le type de congé")});
        w->LibConge->setCurrentIndex(chosen(*w, QStringLiteral("Maladie")));
        // The apostrophe tests the quoting of the text in SQL, and the other letters its encoding
        // on each backend.
        w->Commentaire->setText(QStringLiteral("l'été Ø Ω 中"));
        w->Valider_Click();
        // The count is still 1, from the refusal before, so this save raised no message. It puts
        // the new number in NoConge, which makes the next save of this window a modification.
        QCOMPARE(msgs.count(), 1);
        QVERIFY(PlanningNeedsRedraw);
        QCOMPARE(w->NoConge->text(), QStringLiteral("41"));
        QCOMPARE(text(QStringLiteral("select codeconge from qx_taches_desc where noid = 41")), QStringLiteral("MAL"));
        QCOMPARE(text(QStringLiteral("select commentaire from qx_taches_desc where noid = 41")), QStringLiteral("l'été Ø Ω 中"));
        QCOMPARE(text(QStringLiteral("select noidtache from qx_taches_desc where noid = 41")), QStringLiteral("0"));
        // The days are kept with the period in qx_taches_dates; the column of the same name in
        // qx_taches_desc stays 0. Code that adds up leave days must read the former.
        QCOMPARE(text(QStringLiteral("select nbjours from qx_taches_desc where noid = 41")), QStringLiteral("0"));
        QCOMPARE(rows(QStringLiteral("qx_taches_dates"), QStringLiteral("noid = 41 and noiddate = 1")), 1);
        // Cutting to 16 characters keeps "yyyy-MM-dd hh:mm", so the check does not depend on how a
        // backend prints the seconds.
        QCOMPARE(text(QStringLiteral("select datedeb from qx_taches_dates where noid = 41")).left(16), QStringLiteral("2026-03-16 14:00"));
        // Monday from 14:00 is half a day and Tuesday a full one, 1.5 in all. Comparing as numbers
        // lets "1.5" and "1.50" both pass.
        QCOMPARE(text(QStringLiteral("select nbjours from qx_taches_dates where noid = 41")).toDouble(), 1.5);
        QCOMPARE(text(QStringLiteral("select noidressource from qx_taches_ressources where noid = 41")), QStringLiteral("12"));
        QCOMPARE(rows(QStringLiteral("qx_taches_clients"), QStringLiteral("noid = 41")), 0);
        // The history keeps one row per change, told apart by typehisto: 1 for a creation, 0 for a
        // modification and -1 for a deletion, as the later checks show.
        QCOMPARE(rows(QStringLiteral("histo_taches_desc"), QStringLiteral("noid = 41 and typehisto = 1")), 1);

        // Opened again: the stored values; changed and saved, the board's columns stay.
        QVERIFY(exec(Db::SqlStatement("update qx_taches_desc set blocage = 1, effect = 1, commenteffect = 'fait' where noid = 41")));
        // The new window is built and shown before the assignment destroys the old one, so both
        // exist for a moment.
        w = openWindow(41);
        QCOMPARE(w->windowTitle(), QStringLiteral("Gestion des Congés/Indisponibilités - MODIFICATION"));
        QVERIFY(w->Supprimer->isEnabled());
        QCOMPARE(w->LibConge->currentText(), QStringLiteral("Maladie"));
        QCOMPARE(w->Commentaire->text(), QStringLiteral("l'été Ø Ω 中"));
        QCOMPARE(w->DtFin->text(), QStringLiteral("17/03/2026"));
        QCOMPARE(w->NbJours->text(), QStringLiteral("1,50"));
        w->LibConge->setCurrentIndex(chosen(*w, QStringLiteral("Congés payés")));
        w->Commentaire->clear();
        w->Valider_Click();
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(text(QStringLiteral("select codeconge from qx_taches_desc where noid = 41")), QStringLiteral("CP"));
        // An empty comment is stored as "/", not as an empty text, so readers of the column must
        // treat that value as no comment.
        QCOMPARE(text(QStringLiteral("select commentaire from qx_taches_desc where noid = 41")), QStringLiteral("/"));
        QCOMPARE(text(QStringLiteral("select blocage from qx_taches_desc where noid = 41")), QStringLiteral("1"));
        QCOMPARE(text(QStringLiteral("select commenteffect from qx_taches_desc where noid = 41")), QStringLiteral("fait"));
        QCOMPARE(rows(QStringLiteral("histo_taches_desc"), QStringLiteral("noid = 41 and typehisto = 0")), 1);
        // Saving again replaces the period's row; a second one would count the leave twice.
        QCOMPARE(rows(QStringLiteral("qx_taches_dates"), QStringLiteral("noid = 41")), 1);

        // Deleted elsewhere while open: written again under its number.
        w = openWindow(41);
        // Only the main row is removed; the rows in the other tables stay. The save must cope with
        // them and still write the entry under 41.
        QVERIFY(exec(Db::SqlStatement("delete from qx_taches_desc where noid = 41")));
        w->Valider_Click();
        QCOMPARE(text(QStringLiteral("select codeconge from qx_taches_desc where noid = 41")), QStringLiteral("CP"));

        // Its number taken by a task since: the task is left alone and the entry stored anew.
        w = openWindow(41);
        QVERIFY(exec(Db::SqlStatement("delete from qx_taches_desc where noid = 41")));
        // The number exists again but with codeconge "/", so finding a row under it is not enough
        // for the save: it must also see that the row is a leave entry before updating it.
        QVERIFY(insertRow(QStringLiteral("qx_taches_desc"), {{"noid", 41}, {"codeconge", "/"}, {"commentaire", "une tâche"}}));
        w->Valider_Click();
        QCOMPARE(text(QStringLiteral("select commentaire from qx_taches_desc where noid = 41")), QStringLiteral("une tâche"));
        // The window takes over the new number, 42, so a further save would go to the entry and
        // not to the task.
        QCOMPARE(w->NoConge->text(), QStringLiteral("42"));
        QCOMPARE(text(QStringLiteral("select codeconge from qx_taches_desc where noid = 42")), QStringLiteral("CP"));
        // And opening that number as a leave entry finds none.
        w = openWindow(41);
        QCOMPARE(w->windowTitle(), QStringLiteral("Gestion des Congés/Indisponibilités - CREATION"));
        // A number that is not a leave entry is cleared, and the window goes on as for a new one.
        // Keeping it would aim the save at the task.
        QVERIFY(w->NoConge->text().isEmpty());
    }

    // A failed write names the leave entry, not the task whose rows it shares.
    void saveFailureNamesTheEntry_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("message");
        // Three tables for each backend. The word in brackets in the message tells which table's
        // write failed.
        for (const QString &b : QxTest::backends()) {
            QTest::newRow(qPrintable("slice/" + b)) << b << "qx_taches_dates" << "Erreur lors de la mise à jour du congé (dates)";
            QTest::newRow(qPrintable("resource/" + b)) << b << "qx_taches_ressources" << "Erreur lors de la mise à jour du congé (Ressource)";
            QTest::newRow(qPrintable("clients/" + b)) << b << "qx_taches_clients" << "Erreur lors de la mise à jour du congé (Clients)";
        }
    }
    void saveFailureNamesTheEntry()
    {
        QX_OPEN_BACKEND(true);
        QFETCH(QString, table);
        QVERIFY(seed());
        QxTest::MsgRecorder msgs;
        auto w = openWindow(0, QStringLiteral("16/03/2026"), QStringLiteral("09:00"), QStringLiteral("16/03/2026"), QStringLiteral("18:00"));
        w->LibConge->setCurrentIndex(chosen(*w, QStringLiteral("Maladie")));
        // The table is dropped after the window has opened, so the opening is not disturbed and
        // only the save can fail.
        QVERIFY(exec(Db::SqlStatement(QStringLiteral("drop table ") + table)));
        w->Valider_Click();
        // value(0) gives an empty text when no message was recorded, so the test fails cleanly
        // instead of reading past the end of the list.
        QTEST(msgs.texts().value(0), "message");
        QCOMPARE(msgs.count(), 1);
        QVERIFY(w->isVisible());
        // Whichever table fails, no main row may remain: the writes of a save stand or fall
        // together. The window stays open with what was typed.
        QCOMPARE(rows(QStringLiteral("qx_taches_desc")), 0);
    }

    void checksAndVanishedResource()
    {
        QVERIFY(QxTest::openFreshSqlite());
        QVERIFY(seed());
        QxTest::MsgRecorder msgs;
        // Start and end are the same minute of the same day. Equal times are refused as well as
        // reversed ones.
        auto w = openWindow(0, QStringLiteral("16/03/2026"), QStringLiteral("14:00"), QStringLiteral("16/03/2026"), QStringLiteral("14:00"));
        // Index 0 of the list is the "/" entry, so 1 is the first real leave type. Its code is
        // read back from the database further down instead of being assumed.
        w->LibConge->setCurrentIndex(1);
        w->Valider_Click();
        w->DtFin->setText(QStringLiteral("15/03/2026"));
        w->Valider_Click();
        w->DtFin->clear();
        w->Valider_Click();
        // One refusal for each of the three clicks, in order: equal times, end date before start
        // date, no end date. Each click stops at its own message.
        QCOMPARE(msgs.texts(), (QStringList{QStringLiteral("L'heure de de début est supérieure ou égale à l'heure de fin !!"),
                                             QStringLiteral("La date de début est supérieure à la date de fin !!"),
                                             QStringLiteral("Vous devez renseigner les dates de début et de fin !!")}));
        // Over several days the times are not compared.
        w->DtFin->setText(QStringLiteral("18/03/2026"));
        // The end is now 18/03 at 09:00 against a start of 16/03 at 14:00: an earlier hour, but a
        // later day, so it is accepted.
        w->Times[1].setText(QStringLiteral("09:00"));
        w->Valider_Click();
        QCOMPARE(msgs.count(), 3);
        const qint64 number = w->NoConge->text().toLongLong();

        // The leave type and the resource are gone: both are named and none is chosen in their
        // place; the save writes the kept type back, and asks for a resource.
        const QString code = text(QStringLiteral("select codeconge from qx_taches_desc where noid = %1").arg(number));
        QVERIFY(exec(Db::SqlStatement("delete from qx_ressources where noid = 12")));
        QVERIFY(exec(Db::SqlStatement(QStringLiteral("delete from qx_conges where code = '%1'").arg(code))));
        msgs.clear();
        // The message comes while the window opens. The labels went with the deleted rows, so the
        // type is named by its code and the resource by its number.
        w = openWindow(number);
        QCOMPARE(msgs.texts(), QStringList{QStringLiteral("Ces éléments enregistrés n'existent plus :\n- Type de congé : %1\n"
                                                          "- Ressource : n° 12").arg(code)});
        msgs.clear();
        // Index -1 means nothing is chosen. Falling back to the first item would let a later save
        // quietly change the entry's type or its resource.
        QCOMPARE(w->LibConge->currentIndex(), -1);
        QCOMPARE(w->LibRessource->currentIndex(), -1);
        w->Valider_Click();
        // Only the resource is asked for. The list of types has no choice either, but the code
        // kept from the stored entry satisfies that check.
        QCOMPARE(msgs.texts(), (QStringList{QStringLiteral("Vous devez renseigner la Ressource")}));
        msgs.clear();
        QCOMPARE(text(QStringLiteral("select noidressource from qx_taches_ressources where noid = %1").arg(number)), QStringLiteral("12"));
        QCOMPARE(text(QStringLiteral("select codeconge from qx_taches_desc where noid = %1").arg(number)), code);
        // With resource 12 gone, index 0 is Benne, number 6. SelectedResourceIndex is set along
        // with the list, to 1 for index 0, because it holds the index plus one.
        w->LibRessource->setCurrentIndex(0);
        w->SelectedResourceIndex = 1;
        w->Valider_Click();
        QCOMPARE(msgs.count(), 0);
        QCOMPARE(text(QStringLiteral("select noidressource from qx_taches_ressources where noid = %1").arg(number)), QStringLiteral("6"));
        QCOMPARE(text(QStringLiteral("select codeconge from qx_taches_desc where noid = %1").arg(number)), code);
        // The "/" entry chosen is no type: the save asks for one.
        w = openWindow(number);
        msgs.clear();
        // Choosing "/" is a choice of the user, so it replaces the kept code, and the check then
        // finds no type. That differs from index -1 above, where the kept code still counts.
        w->LibConge->setCurrentIndex(0);
        w->Valider_Click();
        QCOMPARE(msgs.texts(), (QStringList{QStringLiteral("Vous devez renseigner le type de congé")}));
    }

    void deleteEntry_data()
    {
        QTest::addColumn<QString>("backend");
        QxTest::addBackendRows();
    }
    void deleteEntry()
    {
        QX_OPEN_BACKEND(true);
        QVERIFY(seed());
        Leave::LeaveEntry e;
        e.resource = 12;
        e.code = QStringLiteral("CP");
        e.start = QDateTime(QDate(2026, 3, 16), QTime(9, 0));
        e.end = QDateTime(QDate(2026, 3, 16), QTime(18, 0));
        e.days = 1;
        // The three flags are the rights to create, modify and delete, in that order. The save
        // fills in e.number, which the window is then opened with.
        QCOMPARE(Leave::SaveLeaveEntry(&e, {true, true, true}), Leave::Fault::None);
        QxTest::MsgRecorder msgs;
        auto w = openWindow(e.number);
        // The answer serves for one question only: the first click is declined and changes
        // nothing, and the second, with no answer prepared, goes through with the deletion.
        msgs.answer(Msg::ResNo);
        w->Supprimer_Click();
        QCOMPARE(rows(QStringLiteral("qx_taches_desc")), 1);
        QVERIFY(w->isVisible());
        w->Supprimer_Click();
        QVERIFY(PlanningNeedsRedraw);
        // The entry's rows go from all three tables, while the history gains a row of type -1.
        QCOMPARE(rows(QStringLiteral("qx_taches_desc")), 0);
        QCOMPARE(rows(QStringLiteral("qx_taches_dates")), 0);
        QCOMPARE(rows(QStringLiteral("qx_taches_ressources")), 0);
        QCOMPARE(rows(QStringLiteral("histo_taches_desc"), QStringLiteral("typehisto = -1")), 1);
        // The store refuses without the delete right; a task under the number is no entry.
        QVERIFY(insertRow(QStringLiteral("qx_taches_desc"), {{"noid", 9}, {"codeconge", "/"}}));
        // The right is checked before the row is looked at, so the answer is NoRight even though 9
        // is a task.
        QCOMPARE(Leave::DeleteLeaveEntry(9, {true, true, false}), Leave::Fault::NoRight);
        // With the right, a task's number gives no fault and deletes nothing. A result of None
        // therefore does not prove that a row was removed.
        QCOMPARE(Leave::DeleteLeaveEntry(9, {true, true, true}), Leave::Fault::None);
        QCOMPARE(rows(QStringLiteral("qx_taches_desc"), QStringLiteral("noid = 9")), 1);
    }

    // An entry blocked by the administrator: looked at only, unless one is an administrator.
    void blockedAndRights()
    {
        QVERIFY(QxTest::openFreshSqlite());
        QVERIFY(seed());
        Leave::LeaveEntry e;
        e.resource = 12;
        e.code = QStringLiteral("CP");
        e.start = QDateTime(QDate(2026, 3, 16), QTime(9, 0));
        e.end = QDateTime(QDate(2026, 3, 16), QTime(18, 0));
        // Creating needs only the first flag. The same call repeated with the same entry is a
        // modification, because the first one gave it a number.
        QCOMPARE(Leave::SaveLeaveEntry(&e, {true, false, false}), Leave::Fault::None);
        QCOMPARE(Leave::SaveLeaveEntry(&e, {true, false, false}), Leave::Fault::NoRight); // stored now: modify right
        // The block is set in the stored row and not in e, so e no longer matches the database;
        // the entry is loaded again below before the next saves.
        QVERIFY(exec(Db::SqlStatement(QStringLiteral("update qx_taches_desc set blocadm = 1 where noid = %1").arg(e.number))));
        // Set before the window is opened, so that the window applies the administrator's block
        // from the start.
        UserManagementOn = true;
        CurrentUserIsAdmin = false;
        auto w = openWindow(e.number);
        QVERIFY(w->BlocTache->isChecked());
        QVERIFY(!w->Valider->isEnabled());
        QVERIFY(!w->Frm_Conge[1]->isEnabled());
        QCOMPARE(w->windowTitle(), QStringLiteral("Gestion des Congés/Indisponibilités - MODIFICATION"));
        Leave::LeaveEntry stored;
        QCOMPARE(Leave::LoadLeaveEntry(e.number, &stored), Leave::LoadResult::Loaded);
        // All three rights are given and the save is still refused: the block counts for more than
        // the rights, unless the user is an administrator.
        QCOMPARE(Leave::SaveLeaveEntry(&stored, {true, true, true}), Leave::Fault::ReadOnly);
        CurrentUserIsAdmin = true;
        QCOMPARE(Leave::SaveLeaveEntry(&stored, {true, true, true}), Leave::Fault::None);
        // An administrator's save keeps the block; it does not lift it in passing.
        QCOMPARE(text(QStringLiteral("select blocadm from qx_taches_desc where noid = %1").arg(e.number)), QStringLiteral("1"));
        UserManagementOn = false;
        CurrentUserIsAdmin = false;
    }

    // What the window chose is deleted on another workstation (a process of its own, in its
    // window) before Valider: the save is refused with a box naming it as the window lists it,
    // the window stays open, and nothing is stored again (an entry deleted with its resource
    // stays deleted).
    void referenceDeletedOnAnotherWorkstation_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<bool>("storedEntry"); // the window opened on a stored entry of CP, or on a new one
        QTest::addColumn<QStringList>("other");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("after");    // the leave entries stored at the end
        const QString resource = QStringLiteral("La Ressource « Zoé Łukasz » n'existe plus : choisissez-en une autre pour enregistrer.");
        const QString type = QStringLiteral("Le type de congé « Maladie » n'existe plus : choisissez-en un autre pour enregistrer.");
        // Each line is one step for the other workstation: open a window, select a row, click a
        // button. The deletion thus goes through that program's own windows and not through bare
        // SQL.
        const QStringList deleteResource{QStringLiteral("open GesRessources 12"), QStringLiteral("click Supprimer")};
        const QStringList deleteType{QStringLiteral("open GesConges"), QStringLiteral("open-row ListView1 MAL"), QStringLiteral("click Supprimer")};
        for (const QString &b : QxTest::backends()) {
            // Nothing is left at the end, since deleting the resource also deletes its entry. A
            // save that wrote the open entry back would show up here as a row.
            QTest::newRow(qPrintable("resource, stored entry/" + b)) << b << true << deleteResource << resource << QString();
            QTest::newRow(qPrintable("resource, new entry/" + b)) << b << false << deleteResource << resource << QString();
            // The stored entry keeps its old type CP: the refused change to Maladie must not reach
            // the row in part.
            QTest::newRow(qPrintable("leave type, stored entry/" + b)) << b << true << deleteType << type << QStringLiteral("CP|12|l'été");
            QTest::newRow(qPrintable("leave type, new entry/" + b)) << b << false << deleteType << type << QString();
        }
    }
    void referenceDeletedOnAnotherWorkstation()
    {
        QFETCH(QString, backend);
        QFETCH(bool, storedEntry);
        QFETCH(QStringList, other);
        QFETCH(QString, refusal);
        if (backend == QLatin1String("mariadb"))
            QX_REQUIRE_MARIADB();
        QString db;
        // Fills db with what the second process needs to open the same database.
        QVERIFY(QxTest::openForWorkstations(backend, &db));
        QVERIFY(seed());
        qint64 number = 0;
        if (storedEntry) {
            Leave::LeaveEntry e;
            e.resource = 12;
            e.code = QStringLiteral("CP");
            e.comment = QStringLiteral("l'été");
            e.start = QDateTime(QDate(2026, 3, 16), QTime(9, 0));
            e.end = QDateTime(QDate(2026, 3, 16), QTime(18, 0));
            e.days = 1;
            QCOMPARE(Leave::SaveLeaveEntry(&e, {true, true, true}), Leave::Fault::None);
            number = e.number;
        }
        QxTest::MsgRecorder msgs;
        // The period given here is used only for a new entry; with a stored one openWindow()
        // ignores it.
        auto w = openWindow(number, QStringLiteral("16/03/2026"), QStringLiteral("09:00"), QStringLiteral("16/03/2026"), QStringLiteral("18:00"));
        // Maladie is chosen in every row. Where the resource is deleted the type remains valid, so
        // the refusal can only be about the resource.
        w->LibConge->setCurrentIndex(chosen(*w, QStringLiteral("Maladie")));
        QCOMPARE(w->LibRessource->currentText(), QStringLiteral("Zoé Łukasz"));
        QCOMPARE(msgs.count(), 0);

        QxTest::Workstation b(QStringLiteral("POSTE-B"), db);
        // The deletion must be finished before Valider is clicked. The window still shows the
        // lists it read earlier, so only a check made at saving time can notice the loss.
        QVERIFY2(b.ready() && b.run(other), qPrintable(b.failure()));
        w->Valider->click();
        QCOMPARE(msgs.texts(), QStringList{refusal});
        QCOMPARE(msgs.messages().at(0).title, QStringLiteral("Attention"));
        QVERIFY(w->isVisible());
        // Nothing was saved, so the board must not be told to redraw.
        QVERIFY(!PlanningNeedsRedraw);
        QTEST(QxTest::storedRows(QStringLiteral("select d.codeconge, r.noidressource, d.commentaire from qx_taches_desc d "
                                                "join qx_taches_ressources r on r.noid = d.noid")),
              "after");
    }

    // The refusal as the user sees it: a box over the window, closed by Enter; the window stays.
    void referenceRefusalOverTheWindow()
    {
        QVERIFY(QxTest::openFreshSqlite());
        QVERIFY(seed());
        auto w = openWindow(0, QStringLiteral("16/03/2026"), QStringLiteral("09:00"), QStringLiteral("16/03/2026"), QStringLiteral("18:00"));
        w->LibConge->setCurrentIndex(chosen(*w, QStringLiteral("Maladie")));
        // A second connection deletes the type, so the open window gets no sign of it before the
        // save.
        std::unique_ptr<Db::Database> other = QxTest::openSecondConnection();
        QVERIFY(other && other->execute(Db::SqlStatement("delete from qx_conges where code = 'MAL'")));
        QxTest::SeenBox box;
        QxTest::RealMessageBoxes real;
        // Prepared before the click, because a modal box keeps click() from returning until it is
        // closed; set up afterwards it would come too late and the test would hang.
        QxTest::closeNextBox(&box, QStringLiteral("leave_reference_gone"));
        w->Valider->click();
        QCOMPARE(box.owner.data(), w.get());
        // The box's centre must lie inside the window's frame; checking the owner alone would not
        // show where it appeared.
        QVERIFY(w->frameGeometry().contains(box.frame.center()));
        QVERIFY(!box.picture.isEmpty());
        QCOMPARE(box.text, QStringLiteral("Attention|Le type de congé « Maladie » n'existe plus : choisissez-en un autre pour enregistrer."));
        QVERIFY(w->isVisible());
        QCOMPARE(rows(QStringLiteral("qx_taches_desc")), 0);
    }

    // An entry ending at midnight counts the evening, not one more day, however it was entered;
    // the stored counts are those the statistics add up.
    void endsAtMidnight_data() { QxTest::addMidnightEndRows(); }
    void endsAtMidnight()
    {
        QX_OPEN_BACKEND(true);
        QFETCH(QString, way);
        QFETCH(int, endDay);
        QFETCH(QString, days);
        QFETCH(QString, hours);
        QVERIFY(seed());
        QxTest::MsgRecorder msgs;
        // Compares what the window shows, then chooses a type and saves. A failed QCOMPARE returns
        // from the lambda only: the test is marked as failed, but the code after the call still
        // runs.
        auto check = [&](GesIndispo *g) {
            QCOMPARE(g->DtFin->text(), QStringLiteral("%1/03/2026").arg(endDay));
            QCOMPARE(g->Times[1].text(), QStringLiteral("00:00"));
            QCOMPARE(g->NbJours->text(), days);
            QCOMPARE(g->NbHeures->text(), hours);
            g->LibConge->setCurrentIndex(chosen(*g, QStringLiteral("Maladie")));
            g->Valider_Click();
        };
        if (way == QLatin1String("board")) {
            // The board hands an end at 24:00 of the day before.
            QxTest::ModalDriver driver([&](QWidget *d) { check(qobject_cast<GesIndispo *>(d)); });
            QVERIFY(GesIndispo::OpenNew(nullptr, 12, QDate(2026, 3, 16), QStringLiteral("18:00"), QDate(2026, 3, endDay - 1),
                                        QStringLiteral("24:00")));
        } else {
            auto w = openWindow(0, QStringLiteral("16/03/2026"), QStringLiteral("09:00"), QStringLiteral("16/03/2026"), QStringLiteral("12:00"));
            if (way == QLatin1String("slot")) {
                w->LibHorPredef->setCurrentIndex(w->LibHorPredef->findText(QStringLiteral("Soir")));
                w->LibHorPredef_Click();
            } else {
                // The other ways type the values: start hour 22 or 18, then end date, then end
                // hour 00. The minutes stay 00 from the opening times. Moving to the comment after
                // each box ends its edit, as a user leaving it would.
                for (auto [box, typed] : {std::pair{w->TxtHeures[0], way == QLatin1String("late") ? "22" : "18"}, std::pair{w->DtFin, "17032026"},
                                          std::pair{w->TxtHeures[1], "00"}}) {
                    box->setFocus();
                    box->setText(QString::fromLatin1(typed));
                    w->Commentaire->setFocus();
                }
            }
            check(w.get());
        }
        QCOMPARE(msgs.count(), 0);
        // The end is stored as 00:00 of the following day, never as 24:00 of the day before.
        QCOMPARE(text(QStringLiteral("select datefin from qx_taches_dates")).left(16), QStringLiteral("2026-03-%1 00:00").arg(endDay));
        Statistics::Criteria c;
        c.from = QDate(2026, 3, 1);
        c.to = QDate(2026, 3, 31);
        Statistics::ResultList list;
        Statistics::RunContext run;
        QVERIFY(Statistics::BuildLeaveStats(c, list, run));
        // Columns 2 and 3 of the report hold the days and the hours; they must read exactly as the
        // window showed them.
        QCOMPARE(list.row(0).mid(2, 2), (QStringList{days, hours}));
    }

    // An entry on the nights the clock changes is stored, opened again, saved again and counted
    // as typed.
    void clockChangeTimes_data() { QxTest::addClockChangeRows(); }
    void clockChangeTimes()
    {
        // Declared first, so the zone is in force before the database and the window are opened,
        // and is undone after the window is destroyed.
        QxTest::LocalZone paris;
        QX_OPEN_BACKEND(true);
        QFETCH(QDate, day);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QVERIFY(seed());
        // A working day round the clock, so that the night's hours count.
        QVERIFY(insertRow(QStringLiteral("qx_paramplan"), {{"hordeb", "00:00"}, {"horfin", "24:00"}, {"durjour", "24:00"}, {"jourstrav", "1111111"}}));
        QxTest::MsgRecorder msgs;
        const QString date = day.toString(QStringLiteral("dd/MM/yyyy"));
        auto w = openWindow(0, date, start, date, end);
        // QTime knows no date or zone, so this is the difference on the clock face. From 01:30 to
        // 03:30 it gives 120 minutes, "2,00", even on a spring night when only one hour really
        // passes.
        const int minutes = QTime::fromString(start, QStringLiteral("hh:mm")).secsTo(QTime::fromString(end, QStringLiteral("hh:mm"))) / 60;
        // Dividing by 60.0 keeps the fraction: 90 minutes give "1,50". QLocale() is the French
        // default set by seed(), so it must be called after it.
        const QStringList counts{QStringLiteral("0,00"), QLocale().toString(minutes / 60.0, 'f', 2)};
        QCOMPARE((QStringList{w->NbJours->text(), w->NbHeures->text()}), counts);
        w->LibConge->setCurrentIndex(chosen(*w, QStringLiteral("Maladie")));
        w->Valider_Click();
        QCOMPARE(msgs.texts(), QStringList());
        const QString number = w->NoConge->text();
        const QString stored = day.toString(QStringLiteral("yyyy-MM-dd "));
        // Reads the stored text itself and not a QDateTime, because converting to a date and time
        // in the local zone could shift an hour that the clock change skips.
        auto slice = [&] {
            return text(QStringLiteral("select datedeb from qx_taches_dates where noid = %1").arg(number)).left(16) + QLatin1Char('|')
                   + text(QStringLiteral("select datefin from qx_taches_dates where noid = %1").arg(number)).left(16);
        };
        QCOMPARE(slice(), stored + start + QLatin1Char('|') + stored + end);

        // Opened again it shows the stored period, and saves it again as it stands.
        w = openWindow(number.toLongLong());
        QCOMPARE((QStringList{w->DtDebut->text(), w->Times[0].text(), w->DtFin->text(), w->Times[1].text(), w->NbJours->text(), w->NbHeures->text()}),
                 (QStringList{date, start, date, end} + counts));
        w->Valider_Click();
        QCOMPARE(msgs.texts(), QStringList());
        // The second save must not move the period. An hour gained or lost in loading would show
        // here, even if the first save was right.
        QCOMPARE(slice(), stored + start + QLatin1Char('|') + stored + end);

        Statistics::Criteria c;
        // First and last day of the month: 29/03 minus 28 days is 01/03, and one month later less
        // a day is 31/03.
        c.from = day.addDays(-day.day() + 1);
        c.to = c.from.addMonths(1).addDays(-1);
        Statistics::ResultList list;
        Statistics::RunContext run;
        QVERIFY(Statistics::BuildLeaveStats(c, list, run));
        QCOMPARE(list.row(0).mid(2, 2), counts);
    }

    // The board's way in for a new period ending at 24:00.
    void openNewAtMidnight()
    {
        QVERIFY(QxTest::openFreshSqlite());
        QVERIFY(seed());
        // Noted while the window is open and compared after OpenNew() has returned, in the test
        // function itself, where a failed check ends the test.
        QString seenEnd, seenEndTime, seenResource;
        QxTest::ModalDriver driver([&](QWidget *w) {
            auto *g = qobject_cast<GesIndispo *>(w);
            QVERIFY(g);
            seenEnd = g->DtFin->text();
            seenEndTime = g->Times[1].text();
            seenResource = g->LibRessource->currentText();
            g->LibConge->setCurrentIndex(1);
            g->Valider_Click();
        });
        // The true result goes with the save made in the callback. 24:00 on 16/03 has to be turned
        // into 00:00 on 17/03 before the fields are filled, and resource 7 shows that equipment is
        // accepted as well as people.
        QVERIFY(GesIndispo::OpenNew(nullptr, 7, QDate(2026, 3, 16), QStringLiteral("20:00"), QDate(2026, 3, 16), QStringLiteral("24:00")));
        QCOMPARE(seenEnd, QStringLiteral("17/03/2026"));
        QCOMPARE(seenEndTime, QStringLiteral("00:00"));
        QCOMPARE(seenResource, QStringLiteral("Nacelle"));
        QCOMPARE(text(QStringLiteral("select datefin from qx_taches_dates")).left(16), QStringLiteral("2026-03-17 00:00"));
    }
};

// The class has Q_OBJECT and is defined in a .cpp file, so the moc output must be included after
// it, as the next line does; without it the test's meta-object would be missing at link time.
QX_TEST(TestWorkTimeLeave)
#include "test_worktime_leave.moc"

/*
 * Drives the company hours, leave type and public holiday windows the way a user would, then reads
 * the tables back to check what was really stored. Each test opens a database of its own, builds a
 * window on it, types through the helpers below and compares the lists, the recorded messages and
 * the rows. The tests paired with a _data slot run once per backend row, and the others open a
 * fresh SQLite file. Some also call the WorkTime store functions directly, to check numbering
 * under concurrent saves and rights without going through a window. The shared database, the user
 * globals and the clock are process-wide, so init() and cleanup() have to bracket each run.
 */
#include "tests/support/testsupport.h"
#include "tests/support/testdb.h"
#include "tests/resources/resourcesfixture.h"
#include "tests/clients/clientsfixture.h"
#include "core/clock.h"
#include "core/schema/schema.h"
#include "planning/board/boarddata.h"
#include "resources/worktime/gesconges.h"
#include "resources/worktime/geshoraires.h"
#include "resources/worktime/gesjoursfer.h"
#include "resources/worktime/worktimestore.h"
#include "resources/worktime/gesindispo.h"
#include "resources/gesressources.h"
#include "planning/view/planning.h"
#include "core/widgets/clientwidgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTreeWidget>

using namespace ResourcesFixture;

namespace {

// Returns the texts in display order, top-level rows only, so a comparison against a literal list
// checks the sorting of the widget as well as its contents.
QStringList column(QTreeWidget *l, int c)
{
    QStringList out;
    for (int i = 0; i < l->topLevelItemCount(); ++i)
        out << l->topLevelItem(i)->text(c);
    return out;
}

// Selects the first row whose text is exactly equal; a later duplicate is not reached. QFAIL
// returns from this helper alone: after a missing row the calling test runs on with the previous
// selection, already marked as failed.
void pick(QTreeWidget *l, int c, const QString &value)
{
    for (int i = 0; i < l->topLevelItemCount(); ++i)
        if (l->topLevelItem(i)->text(c) == value) {
            l->setCurrentItem(l->topLevelItem(i));
            return;
        }
    QFAIL(qPrintable(QStringLiteral("no row ") + value));
}

// Shown and active, as the user sees it, so that the focus moves run the leave checks.
void showActive(QWidget *w)
{
    w->show();
    QApplication::setActiveWindow(w);
    // Widgets get focus events while their window is active, so typeAndLeave() depends on this
    // wait. As in pick(), a failure here does not stop the caller.
    QVERIFY(QxTest::waitActive(w));
}

// Types into a box and leaves it as the user does.
void typeAndLeave(QLineEdit *box, const QString &text, QWidget *next)
{
    // The box must hold the focus first, otherwise moving it to next would send the box no
    // focus-out and its leave rule would not run.
    box->setFocus();
    box->setText(text);
    next->setFocus();
}

// Gives one string per stored row, the columns in select order and separated by spaces. The query
// has no order by, so callers compare either a single row or rows expected to be identical. The
// loop bound of 10 has to follow the number of selected columns.
QStringList paramplanRows()
{
    Db::Recordset rs;
    SharedDatabase->query(Db::SqlStatement("select hordeb,horfin,durjour,hordmatmens,horfmatmens,hordapmens,horfapmens,hordmatann,"
                                           "horfapann,jourstrav from qx_paramplan"), rs);
    QStringList out;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        QStringList row;
        for (int c = 0; c < 10; ++c)
            row << rs.text(c);
        out << row.join(QLatin1Char(' '));
    }
    return out;
}

} // namespace

// Qt Test runs the private slots as tests, with init() before and cleanup() after each one, and
// again for each data row. A slot named like another plus _data is not a test: it fills the table
// the other one is run from.
class TestWorkTimeCatalogues : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        QxTest::freshSettings();
        // Reset here as well as at the end of the rights tests, because a failed check returns
        // from those before their last lines are reached.
        UserManagementOn = false;
        CurrentUserIsAdmin = false;
        // The year matters to holidays(): a one-off date typed as 25/12 is expected to come out as
        // 25/12/2026.
        Clock::setFixed(QDateTime(QDate(2026, 3, 16), QTime(10, 0)));
    }
    void cleanup()
    {
        // Runs while the shared database is still open; the next line closes it.
        flush();
        QxTest::closeSharedDatabase();
        Clock::setFixed(QDateTime());
    }

    // --- Company hours ----------------------------------------------------------------------

    void companyHoursDefaultsAndChecks_data()
    {
        QTest::addColumn<QString>("backend");
        QxTest::addBackendRows();
    }
    void companyHoursDefaultsAndChecks()
    {
        // The macro also supplies the local name backend, which is tested further down.
        QX_OPEN_BACKEND(true);
        QxTest::MsgRecorder msgs;
        GesHoraires w;
        showActive(&w);
        // No row exists in qx_paramplan yet, as the count of 0 below confirms, so these hours and
        // days are the values the window falls back on.
        QCOMPARE(w.Times[0].text(), QStringLiteral("09:00"));
        QCOMPARE(w.Times[2].text(), QStringLiteral("08:00"));
        QVERIFY(w.JourTrav[4]->isChecked());
        QVERIFY(!w.JourTrav[5]->isChecked());
        QCOMPARE(w.SSTab1->currentIndex(), 0);
        if (backend == QLatin1String("sqlite"))
            QxTest::saveWindowPicture(&w, QStringLiteral("geshoraires-general"));

        // No day, then an end before the start: refused, nothing stored.
        for (QCheckBox *c : w.JourTrav)
            c->setChecked(false);
        w.Valider_Click();
        QVERIFY(msgs.contains(QStringLiteral("Vous devez au moins définir une journée de travail !!!")));
        w.JourTrav[6]->setChecked(true);
        w.Times[0].setText(QStringLiteral("17:00"));
        w.Times[1].setText(QStringLiteral("08:00"));
        w.Valider_Click();
        QCOMPARE(msgs.messages().last().title, QStringLiteral("Impossible"));
        // An end equal to the start is refused like an earlier one: 17:00 to 17:00 brings the
        // third message, after the missing day and 17:00 to 08:00.
        w.Times[1].setText(QStringLiteral("17:00"));
        w.Valider_Click();
        QCOMPARE(msgs.count(), 3);
        QCOMPARE(rows(QStringLiteral("qx_paramplan")), 0);

        // Midnight passes whatever the start; a raw box text is bounded before it is stored.
        w.Times[0].setText(QStringLiteral("22:00"));
        w.Times[1].setText(QStringLiteral("00:00"));
        // Set without ever leaving the box, so the leave rule has not corrected it. Saving has to
        // do so itself: 75' becomes 59 and the fourth time is stored as 09:59.
        w.TxtMinutes[3]->setText(QStringLiteral("75'"));
        w.Valider_Click();
        QCOMPARE(msgs.count(), 3);
        // The nine times appear in the order of the Times index, then the mask, where character i
        // stands for JourTrav[i]. With box 6 alone checked that gives 0000001.
        QCOMPARE(paramplanRows(), QStringList{QStringLiteral("22:00 00:00 08:00 09:59 13:00 14:00 18:00 09:00 18:00 0000001")});
    }

    // Starts from a table that already holds two rows, which differ in their mask alone, to show
    // which one the window reads and which ones a save writes.
    void companyHoursBoxesAndTwoRows()
    {
        QVERIFY(QxTest::openFreshSqlite());
        for (const char *mask : {"11111", "1111111"})
            QVERIFY(insertRow(QStringLiteral("qx_paramplan"),
                              {{"hordeb", "08:30"}, {"horfin", "17:00"}, {"durjour", "07:30"}, {"hordmatmens", "08:00"},
                               {"horfmatmens", "12:00"}, {"hordapmens", "13:00"}, {"horfapmens", "17:00"}, {"hordmatann", "08:00"},
                               {"horfapann", "17:00"}, {"jourstrav", QString::fromLatin1(mask)}}));
        QxTest::MsgRecorder msgs;
        GesHoraires w;
        showActive(&w);
        QCOMPARE(w.Times[0].text(), QStringLiteral("08:30"));
        QVERIFY(w.JourTrav[4]->isChecked());
        // The second row would have checked this box, so the values shown come from the first; a
        // day beyond the end of a short mask counts as not worked.
        QVERIFY(!w.JourTrav[5]->isChecked()); // a mask of five characters
        // The leave rules of the boxes.
        struct Case { const char *typed; bool hours; const char *shown; };
        // One digit is padded, a value above the range drops to its maximum of 23 or 59, a minus
        // sign is discarded and an empty box becomes 00. The last hour case and the minute case
        // leave 00:59 in the third time, which is what the save at the end of the test stores as
        // durjour.
        for (const Case &c : {Case{"7", true, "07"}, Case{"30", true, "23"}, Case{"-5", true, "05"}, Case{"", true, "00"},
                              Case{"75", false, "59"}}) {
            QLineEdit *box = c.hours ? w.TxtHeures[2] : w.TxtMinutes[2];
            typeAndLeave(box, QString::fromLatin1(c.typed), w.TxtHeures[1]);
            QCOMPARE(box->text(), QString::fromLatin1(c.shown));
        }
        // Spinners: the unit follows the last box focused, wrapping without carry.
        w.Times[0].setText(QStringLiteral("23:00"));
        w.TxtHeures[0]->setFocus();
        // The spinner rests at 1 and serves as a pair of buttons: 0 steps the time up, 2 steps it
        // down, and it then returns to 1 so that the next step is seen as a change. Here hour 23
        // goes up to 00.
        w.Times[0].spin->setValue(0);
        QCOMPARE(w.Times[0].text(), QStringLiteral("00:00"));
        QCOMPARE(w.Times[0].spin->value(), 1);
        // This box belongs to the second time, yet the spinner of the first is turned next. The
        // focus chooses the unit, minutes, while the spinner chooses the time. Minute 00 steps
        // down to 59 and the hour stays at 00.
        w.TxtMinutes[1]->setFocus();
        w.Times[0].spin->setValue(2);
        QCOMPARE(w.Times[0].text(), QStringLiteral("00:59"));
        w.Times[0].setText(QStringLiteral("08:00"));
        // Abandonner goes back to the first tab and keeps what was typed.
        w.SSTab1->setCurrentIndex(1);
        // The frame of the tab that is not showing is disabled, which keeps its boxes out of reach
        // of the keyboard.
        QVERIFY(!w.Frm[0]->isEnabled());
        QVERIFY(w.Frm[1]->isEnabled());
        w.Abandonner->click();
        QCOMPARE(w.SSTab1->currentIndex(), 0);
        QCOMPARE(w.Times[0].text(), QStringLiteral("08:00"));
        w.Valider_Click();
        QCOMPARE(msgs.count(), 0);
        // Both rows take the values, with the seven characters of the mask.
        QCOMPARE(paramplanRows(), QStringList(2, QStringLiteral("08:00 17:00 00:59 08:00 12:00 13:00 17:00 08:00 17:00 1111100")));
    }

    // --- Predefined time slots ---------------------------------------------------------------

    void timeSlots_data()
    {
        QTest::addColumn<QString>("backend");
        QxTest::addBackendRows();
    }
    void timeSlots()
    {
        QX_OPEN_BACKEND(true);
        QxTest::MsgRecorder msgs;
        GesHoraires w;
        showActive(&w);
        w.SSTab1->setCurrentIndex(2);
        QVERIFY(w.LibPredef->hasFocus());
        QVERIFY(!w.Valid_HorPredef->isEnabled());
        // A label made of blanks counts as empty, so the button stays disabled.
        w.LibPredef->setText(QStringLiteral("   "));
        QVERIFY(!w.Valid_HorPredef->isEnabled());
        // The label goes in first because it is what enables the button, and click() does nothing
        // on a disabled one. An endDay of 1 means that the slot ends on the following day, shown
        // as J+1 in the list.
        auto add = [&](const QString &label, const QString &start, const QString &end, int endDay) {
            w.LibPredef->setText(label);
            w.Times[9].setText(start);
            w.Times[10].setText(end);
            w.JA->setCurrentIndex(endDay);
            w.Valid_HorPredef->click();
        };
        // The apostrophe and the Greek letter check that a label survives the trip into SQL and
        // back. This slot is created first and gets number 1, although it starts later than the
        // next two.
        add(QStringLiteral("l'après-midi Ω"), QStringLiteral("14:00"), QStringLiteral("18:00"), 0);
        add(QStringLiteral("Tôt"), QStringLiteral("08:30"), QStringLiteral("12:00"), 0);
        add(QStringLiteral("Matin"), QStringLiteral("09:00"), QStringLiteral("12:00"), 0);
        add(QStringLiteral("Inversé"), QStringLiteral("18:00"), QStringLiteral("09:00"), 0);
        QCOMPARE(msgs.texts(), QStringList{QStringLiteral("L'heure de fin est antérieur à l'heure de début")});
        QCOMPARE(w.LibPredef->text(), QStringLiteral("Inversé")); // the editor keeps what was entered
        // The same 18:00 to 09:00 becomes valid once its end falls on the next day.
        w.JA->setCurrentIndex(1);
        w.Valid_HorPredef->click();
        // Rows are ordered by start time, while the last column keeps the number given at
        // creation, hence 2, 3, 1, 4.
        QCOMPARE(column(w.ListView1, 1), (QStringList{"08:30", "09:00", "14:00", "18:00"}));
        QCOMPARE(column(w.ListView1, 0), (QStringList{"Tôt", "Matin", "l'après-midi Ω", "Inversé"}));
        QCOMPARE(column(w.ListView1, 3), (QStringList{"", "", "", "J+1"}));
        QCOMPARE(column(w.ListView1, 4), (QStringList{"2", "3", "1", "4"}));
        if (backend == QLatin1String("sqlite"))
            QxTest::saveWindowPicture(&w, QStringLiteral("geshoraires-predefinis"));

        // Opened, changed and saved under its number; deleted, the next slot takes it again.
        pick(w.ListView1, 0, QStringLiteral("Inversé"));
        w.OpenSelectedSlot();
        QCOMPARE(w.JA->currentIndex(), 1);
        QVERIFY(w.Supp_HorPredef->isEnabled());
        w.LibPredef->setText(QStringLiteral("Nuit"));
        w.Valid_HorPredef->click();
        // The update keeps number 4 and changes the label in place, with no second row.
        QCOMPARE(text(QStringLiteral("select libpredef from qx_horpredef where noidpredef = 4")), QStringLiteral("Nuit"));
        pick(w.ListView1, 0, QStringLiteral("Nuit"));
        w.OpenSelectedSlot();
        // The prepared answer serves for one question. The first click is refused by it and leaves
        // four rows; the second finds none waiting and the deletion goes through.
        msgs.answer(Msg::ResNo);
        w.Supp_HorPredef->click();
        QCOMPARE(rows(QStringLiteral("qx_horpredef")), 4);
        w.Supp_HorPredef->click();
        QCOMPARE(rows(QStringLiteral("qx_horpredef")), 3);
        // Number 4 was the highest and is free again, so the new slot takes it.
        add(QStringLiteral("Soir"), QStringLiteral("18:00"), QStringLiteral("20:00"), 0);
        QCOMPARE(text(QStringLiteral("select libpredef from qx_horpredef where noidpredef = 4")), QStringLiteral("Soir"));

        // A slot deleted by another workstation is reported and leaves the list.
        pick(w.ListView1, 0, QStringLiteral("Soir"));
        // Deletes behind the back of the window, whose list still shows the row. Opening it has to
        // notice that the record has gone.
        QVERIFY(exec(Db::SqlStatement("delete from qx_horpredef where noidpredef = 4")));
        msgs.clear();
        w.OpenSelectedSlot();
        QCOMPARE(msgs.texts(), QStringList{QStringLiteral("Cette tranche horaire n'existe plus !!")});
        QCOMPARE(w.ListView1->topLevelItemCount(), 3);
        // No number may remain in the editor, since it would point to a slot that is no longer
        // stored.
        QVERIFY(w.RgPredef->text().isEmpty());
    }

    // Eight workstations adding slots and holidays at once never share a number.
    void numbersUnderRace_data()
    {
        QTest::addColumn<QString>("backend");
        QxTest::addBackendRows();
    }
    void numbersUnderRace()
    {
        QX_OPEN_BACKEND(true);
        // Eight stations save four slots and four holidays each, 32 of both kinds. The callback
        // works through the db it is handed, not through SharedDatabase, and succeeds only if both
        // saves end in Done.
        const int failed = ClientsFixture::raceStations(8, 4, [](Db::Database &db, int station, int i) {
            WorkTime::TimeSlot s;
            s.label = QStringLiteral("P%1-%2 中").arg(station).arg(i);
            WorkTime::Holiday h;
            h.date = QDate(2026, 1 + station, 1 + i);
            h.annual = false;
            h.label = s.label;
            return WorkTime::SaveTimeSlot(db, &s) == Tx::Outcome::Done
                   && WorkTime::SaveHoliday(db, &h, {true, true, true}) == Tx::Outcome::Done;
        });
        QCOMPARE(failed, 0);
        // With 32 successful saves, 32 distinct slot numbers mean that none was shared. For the
        // holidays a highest number of 32 shows that the numbering advanced once for each save.
        QCOMPARE(count(Db::SqlStatement("select count(distinct noidpredef) from qx_horpredef")), 32);
        QCOMPARE(count(Db::SqlStatement("select max(noferie) from qx_joursferies")), 32);
        QCOMPARE(count(Db::SqlStatement("select count(*) from qx_horpredef where libpredef = 'P3-2 中'")), 1);
    }

    // --- Leave types ------------------------------------------------------------------------

    void leaveTypes_data()
    {
        QTest::addColumn<QString>("backend");
        QxTest::addBackendRows();
    }
    void leaveTypes()
    {
        QX_OPEN_BACKEND(true);
        QxTest::MsgRecorder msgs;
        // Stands in for the colour dialog, which would otherwise wait for a user, and always picks
        // blue. The chooser is shared by the whole process, so the end of the test puts an empty
        // one back.
        ClientWidgets::ColourBox::chooser() = [](const QColor &, QWidget *) { return QColor(0, 0, 255); };
        auto w = std::make_unique<GesConges>();
        showActive(w.get());
        QCOMPARE(w->ListView1->topLevelItemCount(), 0);
        QVERIFY(!w->LibConge->isEnabled());

        // The code has to come first: leaving its box starts the entry, locks the code and opens
        // the other fields. Each later box is then left for another one so that its own leave rule
        // runs before the save.
        auto create = [&](const QString &code, const QString &label, const QString &start, const QString &end, const QString &number) {
            typeAndLeave(w->CodeConge, code, w->ListView1);
            QVERIFY(!w->CodeConge->isEnabled());
            w->LibConge->setText(label);
            typeAndLeave(w->NbDefConge, number, w->DebutConge);
            typeAndLeave(w->DebutConge, start, w->FinConge);
            typeAndLeave(w->FinConge, end, w->LibConge);
            w->Valider_Click();
        };
        // Checks the clean-up of typed text: the blanks around the code go, 0106 becomes 01/06 and
        // 25a becomes 25. The apostrophe stays part of the code.
        create(QStringLiteral("  CP'1 "), QStringLiteral("Congés payés Ø"), QStringLiteral("0106"), QStringLiteral("31/05"), QStringLiteral("25a"));
        QCOMPARE(msgs.count(), 0);
        create(QStringLiteral("RTT"), QString(), QStringLiteral("1/3"), QStringLiteral("31/12"), QStringLiteral("5"));
        QCOMPARE(msgs.texts(), QStringList{QStringLiteral("Saisie incomplete")});
        QVERIFY(w->Valider->isEnabled()); // still editing
        // Correcting the start alone is enough for the save to pass, so it was 1/3 that made the
        // entry incomplete. The empty label is accepted and is stored as a slash.
        typeAndLeave(w->DebutConge, QStringLiteral("29/02"), w->FinConge);
        w->PicConge->choose();
        w->Valider_Click();
        QCOMPARE(msgs.count(), 1);
        // An empty number fails as a refused write, and the entry stays in edit mode.
        create(QStringLiteral("MAL"), QStringLiteral("Maladie"), QStringLiteral("01/01"), QStringLiteral("31/12"), QString());
        QCOMPARE(msgs.texts().last(), QStringLiteral("Erreur lors de la mise à jour du code conge"));
        QVERIFY(w->Valider->isEnabled());
        // Drops the entry whose write was refused, so MAL must not appear in the list below.
        w->Abandonner->click();

        QCOMPARE(column(w->ListView1, 0), (QStringList{"CP'1", "RTT"}));
        QCOMPARE(column(w->ListView1, 2), (QStringList{"01/06", "29/02"}));
        QCOMPARE(column(w->ListView1, 4), (QStringList{"25", "5"}));
        QCOMPARE(text(QStringLiteral("select libelle from qx_conges where code = 'RTT'")), QStringLiteral("/"));
        // Colours are stored with red in the low byte, so the blue chosen for RTT reads 0xFF0000.
        // CP'1 never opened the chooser and keeps the default.
        QCOMPARE(w->BackColours, (QVector<qint32>{WorkTime::DefaultLeaveBackColour, 0xFF0000}));
        QCOMPARE(w->ListView1->topLevelItem(1)->background(5).color(), QColor(0, 0, 255));
        if (backend == QLatin1String("sqlite"))
            QxTest::saveWindowPicture(w.get(), QStringLiteral("gesconges"));

        // Opened again by its code: the stored values; a type in use stays, one used only by
        // the undo history goes.
        QVERIFY(insertRow(QStringLiteral("qx_taches_desc"), {{"noid", 1}, {"codeconge", "CP'1"}}));
        QVERIFY(insertRow(QStringLiteral("histo_taches_desc"), {{"noid", 2}, {"codeconge", "RTT"}}));
        // Typing a code that exists and leaving the box loads that type; it does not start a new
        // one.
        typeAndLeave(w->CodeConge, QStringLiteral("CP'1"), w->ListView1);
        QCOMPARE(w->LibConge->text(), QStringLiteral("Congés payés Ø"));
        QCOMPARE(w->DebutConge->text(), QStringLiteral("01/06"));
        msgs.clear();
        w->Supprimer_Click();
        QCOMPARE(msgs.texts().last(), QStringLiteral("Impossible de supprimer ce congé car il est utilisé !"));
        w->Abandonner->click();
        pick(w->ListView1, 0, QStringLiteral("RTT"));
        w->ChooseSelectedRow();
        w->Supprimer_Click();
        QCOMPARE(msgs.texts().last(), QStringLiteral("Congé supprimé"));
        QCOMPARE(column(w->ListView1, 0), QStringList{"CP'1"});
        ClientWidgets::ColourBox::chooser() = {};
    }

    // An old file whose leave types CONGÉ, CONGE and rtt the file's text comparison made equal
    // (on a server, rows an older build stored before the keys): each list row stands for its
    // own type, Valider writes that type's label alone, Supprimer deletes it alone.
    void equalLeaveCodesInTheWindow_data()
    {
        QTest::addColumn<QString>("backend");
        QxTest::addBackendRows();
    }
    void equalLeaveCodesInTheWindow()
    {
        QX_OPEN_BACKEND(true);
        // The three codes differ in accent or case. They are prepared as insert statements because
        // each backend puts them in place by its own route below.
        const QStringList types{QxTest::leaveTypeInsert(QStringLiteral("CONGÉ"), QStringLiteral("Congé payé")),
                                QxTest::leaveTypeInsert(QStringLiteral("CONGE"), QStringLiteral("Conge sans solde")),
                                QxTest::leaveTypeInsert(QStringLiteral("rtt"), QStringLiteral("RTT"))};
        QxTest::MsgRecorder msgs;
        if (backend == QLatin1String("sqlite")) {
            QVERIFY(QxTest::writeAsOlderFile(types));
            // The older SQLite file goes through the schema upgrade, which reports once. That
            // message is cleared before the window opens, so that the later checks see only what
            // the window says.
            QVERIFY(Connection::CreateOrUpgradeSchema());
            QCOMPARE(msgs.count(), 1);
        } else {
            QVERIFY(QxTest::storeAsOlderBuild(QStringLiteral("qx_conges"), types));
        }
        msgs.clear();
        // Sorting in the program makes the result independent of the row order of the backend.
        // QStringList compares code units, so CONGE comes before CONGÉ.
        auto stored = [] {
            QStringList out;
            Db::Recordset rs;
            SharedDatabase->query(Db::SqlStatement("select code, libelle from qx_conges"), rs);
            for (rs.moveFirst(); !rs.eof(); rs.moveNext())
                out << rs.text(0) + QLatin1Char('=') + rs.text(1);
            out.sort();
            return out;
        };
        GesConges w;
        showActive(&w);
        QCOMPARE(column(w.ListView1, 0), (QStringList{"CONGÉ", "CONGE", "rtt"}));
        // pick() compares with QString equality, which tells E from É, so the intended row is
        // chosen whatever the collation of the database.
        pick(w.ListView1, 0, QStringLiteral("CONGE"));
        w.ChooseSelectedRow();
        // The label proves that the row loaded its own record, and not the neighbour that an
        // accent-blind search by code could have returned.
        QCOMPARE(w.LibConge->text(), QStringLiteral("Conge sans solde"));
        w.LibConge->setText(QStringLiteral("Sans solde"));
        w.Valider->click();
        QCOMPARE(msgs.texts(), QStringList());
        // The neighbours CONGÉ and rtt must come through the save unchanged.
        QCOMPARE(stored(), (QStringList{"CONGE=Sans solde", "CONGÉ=Congé payé", "rtt=RTT"}));
        pick(w.ListView1, 0, QStringLiteral("CONGÉ"));
        w.ChooseSelectedRow();
        QCOMPARE(w.LibConge->text(), QStringLiteral("Congé payé"));
        w.Abandonner->click();
        pick(w.ListView1, 0, QStringLiteral("CONGE"));
        w.ChooseSelectedRow();
        w.Supprimer_Click();
        QCOMPARE(msgs.texts().last(), QStringLiteral("Congé supprimé"));
        QCOMPARE(stored(), (QStringList{"CONGÉ=Congé payé", "rtt=RTT"}));
        QCOMPARE(column(w.ListView1, 0), (QStringList{"CONGÉ", "rtt"}));
    }

    void leaveTypeRights()
    {
        QVERIFY(QxTest::openFreshSqlite());
        QVERIFY(insertRow(QStringLiteral("qx_conges"), {{"code", "CP"}, {"libelle", "Congés"}, {"nombre", 25}}));
        QVERIFY(UsersFixture::addGroup(3, QStringLiteral("Saisie")));
        // The three flags stand for create, modify and delete, in that order. This group may
        // create leave types but neither change nor delete them.
        QVERIFY(UsersFixture::grant(3, QStringLiteral("DEFCONG"), 1, 0, 0));
        QVERIFY(UsersFixture::addUser(QStringLiteral("léa"), QStringLiteral("Léa"), {3}));
        // Switched on once the data is in place and before the window is built, so that it opens
        // with the rights of this user in force.
        UserManagementOn = true;
        CurrentUserCode = QStringLiteral("léa");
        QxTest::MsgRecorder msgs;
        GesConges w;
        showActive(&w);
        pick(w.ListView1, 0, QStringLiteral("CP"));
        w.ChooseSelectedRow();
        QCOMPARE(msgs.texts(), QStringList{QStringLiteral("Vous n'avez pas le droit de modifier les congés")});
        QVERIFY(w.CodeConge->text().isEmpty());
        // The store refuses it too, whatever the window shows.
        WorkTime::LeaveType t;
        t.code = QStringLiteral("CP");
        t.start = t.end = QDate(2000, 1, 1);
        // The store decides by the code: CP is already there, so saving it is a modification and
        // is refused, whereas NEW is a creation and passes.
        QCOMPARE(WorkTime::SaveLeaveType(*SharedDatabase, t, w.FormRights), Tx::Outcome::Refused);
        t.code = QStringLiteral("NEW");
        QCOMPARE(WorkTime::SaveLeaveType(*SharedDatabase, t, w.FormRights), Tx::Outcome::Done);
        bool inUse = false;
        // No task uses NEW, so the refusal comes from the missing delete right.
        QCOMPARE(WorkTime::DeleteLeaveType(*SharedDatabase, QStringLiteral("NEW"), -1, w.FormRights, &inUse), Tx::Outcome::Refused);
        UserManagementOn = false;
        CurrentUserCode.clear();
    }

    // --- Public holidays --------------------------------------------------------------------

    void holidays_data()
    {
        QTest::addColumn<QString>("backend");
        QxTest::addBackendRows();
    }
    void holidays()
    {
        QX_OPEN_BACKEND(true);
        QxTest::MsgRecorder msgs;
        GesJoursFer w;
        showActive(&w);
        QVERIFY(w.Annuel->isChecked());
        QVERIFY(!w.Valider->isEnabled());
        // The kind is chosen before the date is typed, since it governs how the date is completed:
        // an annual one has no year, a one-off one takes the current year when none is given.
        auto add = [&](bool annual, const QString &date, const QString &label) {
            (annual ? w.Annuel : w.UneFois)->click();
            typeAndLeave(w.DateFerie, date, w.LibFerie);
            w.LibFerie->setText(label);
            QVERIFY(w.Valider->isEnabled());
            w.Valider_Click();
        };
        // Numbers follow the order of entry, 1 to 5. The second 14/07 is entered on purpose: an
        // identical holiday is not refused and gets a number of its own.
        add(true, QStringLiteral("0105"), QStringLiteral("Fête du travail"));
        add(false, QStringLiteral("25/12"), QStringLiteral("Noël 中"));
        // Accepted because annual dates are stored under the year 2000, which is a leap year.
        add(true, QStringLiteral("29/02"), QStringLiteral("Bissextile"));
        add(true, QStringLiteral("14/07"), QStringLiteral("Fête nationale"));
        add(true, QStringLiteral("14/07"), QStringLiteral("Fête nationale"));
        QCOMPARE(msgs.count(), 0);
        // Annual holidays come first, the latest in the year at the top, and the one-off one
        // follows with its year.
        QCOMPARE(column(w.ListView1, 0), (QStringList{"14/07", "14/07", "01/05", "29/02", "25/12/2026"}));
        QCOMPARE(column(w.ListView1, 2), (QStringList{"Oui", "Oui", "Oui", "Oui", "Non"}));
        if (backend == QLatin1String("sqlite"))
            QxTest::saveWindowPicture(&w, QStringLiteral("gesjoursfer"));
        // Only the ten characters of the date are compared, which leaves out the time part of the
        // stored value.
        QCOMPARE(text(QStringLiteral("select dateferie from qx_joursferies where noferie = 1")).left(10), QStringLiteral("2000-05-01"));

        // Numbers are not reused while higher ones exist.
        QVERIFY(exec(Db::SqlStatement("delete from qx_joursferies where noferie = 4")));
        add(false, QStringLiteral("01/01/2027"), QStringLiteral("Nouvel an"));
        // Number 4 is free but 5 is still taken, so the new holiday gets 6.
        QCOMPARE(count(Db::SqlStatement("select noferie from qx_joursferies where libelle = 'Nouvel an'")), 6);

        // An annual holiday switched to one-off shows its year 2000, and back again.
        pick(w.ListView1, 1, QStringLiteral("Fête du travail"));
        w.OpenSelectedRow();
        QCOMPARE(w.DateFerie->text(), QStringLiteral("01/05"));
        w.UneFois->click();

        QCOMPARE(w.DateFerie->text(), QStringLiteral("01/05/2000"));
        w.Annuel->click();
        w.LibFerie->setText(QStringLiteral("1er mai"));
        w.Valider_Click();
        // The change reaches the same record, number 1, after the switch to one-off and back.
        QCOMPARE(text(QStringLiteral("select libelle from qx_joursferies where noferie = 1")), QStringLiteral("1er mai"));

        // The board reads the holidays at its next load.
        BoardData::HolidayList list;
        QVERIFY(BoardData::LoadPublicHolidays(list));
        // An annual holiday counts in whatever year is asked for, here 2031. Christmas was entered
        // as one-off, so it holds in 2026 and not in 2027, and 29/02 is found again in the leap
        // year 2028.
        QVERIFY(list.isHoliday(QDate(2031, 5, 1)));
        QVERIFY(list.isHoliday(QDate(2026, 12, 25)));
        QVERIFY(!list.isHoliday(QDate(2027, 12, 25)));
        QVERIFY(list.isHoliday(QDate(2028, 2, 29)));

        // Deleted elsewhere: reported, and the window starts afresh.
        pick(w.ListView1, 1, QStringLiteral("Nouvel an"));
        QVERIFY(exec(Db::SqlStatement("delete from qx_joursferies where noferie = 6")));
        msgs.clear();
        w.OpenSelectedRow();
        QCOMPARE(msgs.texts(), QStringList{QStringLiteral("Quelqu'un a supprimé ce jour férié")});
        pick(w.ListView1, 1, QStringLiteral("Bissextile"));
        w.OpenSelectedRow();
        // As with the time slots, the refusal covers the first click and the second one deletes.
        msgs.answer(Msg::ResNo);
        w.Supprimer_Click();
        w.Supprimer_Click();
        QVERIFY(!column(w.ListView1, 1).contains(QStringLiteral("Bissextile")));
    }

    void holidayRights()
    {
        QVERIFY(QxTest::openFreshSqlite());
        QVERIFY(insertRow(QStringLiteral("qx_joursferies"), {{"noferie", 1}, {"dateferie", "2000-05-01 00:00:00"}, {"repet", 1}, {"libelle", "Mai"}}));
        QVERIFY(UsersFixture::addGroup(3, QStringLiteral("Saisie")));
        // The opposite case to the leave types: this group may delete holidays but neither create
        // nor modify them.
        QVERIFY(UsersFixture::grant(3, QStringLiteral("JFER"), 0, 0, 1));
        QVERIFY(UsersFixture::addUser(QStringLiteral("léa"), QStringLiteral("Léa"), {3}));
        UserManagementOn = true;
        CurrentUserCode = QStringLiteral("léa");
        GesJoursFer w;
        showActive(&w);
        w.DateFerie->setText(QStringLiteral("01/11"));
        w.LibFerie->setText(QStringLiteral("Toussaint"));
        // Both date and label are filled in, so it is the missing create right that keeps the
        // button disabled.
        QVERIFY(!w.Valider->isEnabled());
        pick(w.ListView1, 1, QStringLiteral("Mai"));
        w.OpenSelectedRow();
        QVERIFY(w.RgFerie->text().isEmpty()); // no modify right: nothing opens
        WorkTime::Holiday h;
        h.date = QDate(2000, 11, 1);
        h.label = QStringLiteral("Toussaint");
        // The holiday carries no number, which makes this a creation. The store refuses it by the
        // same rights that let the deletion on the next line through.
        QCOMPARE(WorkTime::SaveHoliday(*SharedDatabase, &h, w.FormRights), Tx::Outcome::Refused);
        QCOMPARE(WorkTime::DeleteHoliday(*SharedDatabase, 1, w.FormRights), Tx::Outcome::Done);
        UserManagementOn = false;
        CurrentUserCode.clear();
    }
};

// The class is declared in this source file and not in a header, so the generated .moc has to be
// included after it for its slots to be known to Qt.
QX_TEST(TestWorkTimeCatalogues)
#include "test_worktime_catalogues.moc"

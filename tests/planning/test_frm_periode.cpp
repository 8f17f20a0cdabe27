/*
 * Drives the periodicity window Frm_Periode through its real controls and checks what it shows,
 * corrects, refuses, lists and writes back. An Editor owns a rule list and the window opened on
 * it, and finds controls by object name; the window changes that list when Valider accepts. The
 * result also travels through the global DialogExchange, so tests clear it before a click whose
 * outcome they read from it. Database, clock and these globals are shared by the whole class, and
 * init() resets them before each test and each data row.
 */
#include "tests/support/testsupport.h"
#include "tests/planning/test_periodicity_fixture.h"
#include "core/clock.h"
#include "core/modal.h"
#include "core/openers.h"
#include "planning/periodicity/frm_periode.h"
#include "planning/periodicity/periodicity.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>

#include <memory>

using namespace Periodicity;

namespace {

// Splits a rule written as one text. The leading bar yields an empty item 0, so the other values
// start at index 1 and a full rule has 17 items.
QStringList items(const QString &list)
{
    return list.split(QLatin1Char('|'));
}

// A monthly rule (item 4 is 2) from 22:00 to 06:00 the next day (item 3 is 1), two days before the
// month's end (items 9 and 11), in January, July and December (mask positions 0, 6 and 11). The
// weekly, daily and yearly items are filled as well, so a test can switch the kind and find values
// there; the yearly ones say 29 and month index 1, February.
const QString kMonthly = QStringLiteral("|22:00|06:00|1|2|0|3|2|1010100|1|31|2|100000100001|29|1|02/01/2006|30/06/2007");

// One opening of the editor on a rule list, shown (its first activation runs) and active.
struct Editor {
    // Must stay declared before w: members are destroyed in reverse order, so the window, which
    // works on this list through a pointer, goes first. For the same reason an Editor must not be
    // moved, as the window would still point at the old object's list.
    QStringList list;
    std::unique_ptr<Frm_Periode> w;

    // An empty rule stands for a new one, any other for an existing one; DialogExchange carries
    // that difference ("" or "OK") and so has to be set before show(). Messages raised while
    // opening appear inside this constructor, so a MsgRecorder meant to catch them has to be
    // created first.
    explicit Editor(const QStringList &rule = QStringList(), const QString &taskStart = QStringLiteral("15/03/2024"))
        : list(rule)
    {
        w.reset(new Frm_Periode(&list, taskStart));
        DialogExchange = rule.isEmpty() ? QString() : QStringLiteral("OK");
        w->show();
        QApplication::setActiveWindow(w.get());
        // Delivers the pending show and activation events now, so that the controls are filled
        // when the constructor returns.
        QCoreApplication::processEvents();
    }
    template <typename T = QWidget> T *c(const QString &name) const
    {
        T *x = w->findChild<T *>(name);
        // Stops the whole run and prints the name: a misspelt control name would otherwise end in
        // a null dereference.
        if (!x)
            qFatal("no control %s", qPrintable(name));
        return x;
    }
    QLineEdit *edit(const QString &name) const { return c<QLineEdit>(name); }
    QString text(const QString &name) const { return edit(name)->text(); }
    // QAbstractButton is the common base of check boxes, radio buttons and push buttons, so one
    // lookup serves all three.
    bool checked(const QString &name) const { return c<QAbstractButton>(name)->isChecked(); }
    int index(const QString &name) const { return c<QComboBox>(name)->currentIndex(); }
    void click(const QString &name) const { c<QAbstractButton>(name)->click(); }
    // Types into a field and leaves it with Enter, as the user does.
    void type(const QString &name, const QString &value) const
    {
        QLineEdit *e = edit(name);
        // The field needs the focus first, because the corrections happen when it is left.
        // setText() alone, used in many tests, puts in a value without leaving the field.
        e->setFocus(Qt::OtherFocusReason);
        e->setText(value);
        QTest::keyClick(e, Qt::Key_Return);
    }
    // Gives each row as "number|start|end", the form used by the expected column of tester_data.
    QStringList grid() const
    {
        auto *t = c<QTableWidget>(QStringLiteral("Tableau"));
        QStringList rows;
        for (int r = 0; r < t->rowCount(); ++r)
            rows << t->item(r, 0)->text() + QLatin1Char('|') + t->item(r, 1)->text() + QLatin1Char('|') +
                        t->item(r, 2)->text();
        return rows;
    }
};

} // namespace

class TestFrmPeriode : public QObject {
    Q_OBJECT
private slots:
    // One database for the class; each test starts without company working time.
    void initTestCase() { QVERIFY(PeriodicityFixture::open(QStringLiteral("sqlite"))); }
    void cleanupTestCase() { QxTest::closeSharedDatabase(); }
    void init()
    {
        // Without a row in this table the window falls back to 09:00-18:00, Monday to Friday,
        // which many expected values below rely on.
        QVERIFY(SharedDatabase->execute(Db::SqlStatement("delete from qx_paramplan")));
        // Fixes today at 14/12/2026: the default test period, the emptied start date and the year
        // added to "0305" all come from it.
        Clock::setFixed(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
        DialogExchange.clear();
        DialogResult.clear();
    }
    // Runs after a failed test too. A reset at the end of a test would be skipped, because a
    // failing QCOMPARE returns at once.
    void cleanup() { Clock::setFixed(QDateTime()); }

    void captionsComeFromTheMainWindowTables()
    {
        const QStringList days = {"Lun.", "Mar.", "Mer.", "Jeu.", "Ven.", "Sam.", "Dim."};
        const QStringList months = {"janv.", "févr.", "mars", "avr.", "mai", "juin", "juil.", "août", "sept.", "oct.", "nov.", "déc."};
        Openers::set<Openers::Kind::WeekdayNames>([&] { return days; });
        Openers::set<Openers::Kind::MonthNames>([&] { return months; });
        {
            Editor e;
            QCOMPARE(e.c<QCheckBox>("ChkJour_6")->text(), QStringLiteral("Dim."));
            // The month boxes are numbered from 0, so ChkMois_8 is the ninth month.
            QCOMPARE(e.c<QCheckBox>("ChkMois_8")->text(), QStringLiteral("sept."));
            QCOMPARE(e.c<QComboBox>("MoisAn")->itemText(11), QStringLiteral("déc."));
        }
        // The month mask 100000001000 has its ones at positions 0 and 8, hence January and
        // September in the description.
        const QStringList rule = QStringLiteral("|09:00|12:00|0|2|0|1|1|0000000|0|1|0|100000001000|1|1|01/01/2006|01/01/1900")
                                     .split(QLatin1Char('|'));
        QVERIFY(Periodicity::DescribeRule(rule).contains(QStringLiteral("En : janv., sept.")));
        // The two callables hold references to the local lists, so they have to be replaced before
        // this function returns. With them gone the description uses the built-in full month
        // names.
        Openers::set<Openers::Kind::WeekdayNames>({});
        Openers::set<Openers::Kind::MonthNames>({});
        QVERIFY(Periodicity::DescribeRule(rule).contains(QStringLiteral("En : Janvier, Septembre")));
    }

    void newRuleDefaultsFromCompanyWorkingTime()
    {
        // The mask runs from Monday to Sunday, so 1111110 ticks boxes 0 to 5 and leaves Sunday
        // empty; the loop below tests i < 6 for that reason.
        QVERIFY(PeriodicityFixture::setWorkingTime(QStringLiteral("08:30"), QStringLiteral("17:15"),
                                                   QStringLiteral("1111110")));
        Editor e;
        QVERIFY(e.w->Initialised());
        QCOMPARE(e.w->windowTitle(), QStringLiteral("Périodicité"));
        QCOMPARE(e.text("TxtHeures_0") + ":" + e.text("TxtMinutes_0"), QStringLiteral("08:30"));
        QCOMPARE(e.text("TxtHeures_1") + ":" + e.text("TxtMinutes_1"), QStringLiteral("17:15"));
        for (int i = 0; i < 7; ++i) {
            auto *box = e.c<QCheckBox>(QStringLiteral("ChkJour_%1").arg(i));
            QCOMPARE(box->isChecked(), i < 6);
            // The tag property repeats the tick as text and has to agree with it.
            QCOMPARE(box->property("tag").toString(), i < 6 ? QStringLiteral("1") : QStringLiteral("0"));
        }
        QCOMPARE(e.c<QCheckBox>("ChkJour_6")->text(), QStringLiteral("Dimanche"));
        QVERIFY(!QxTest::saveWindowPicture(e.w.get(), QStringLiteral("frm_periode")).isEmpty());
        // Weekly every week, the task's start date whatever today is, no end.
        QVERIFY(e.checked("OptionHebdo"));
        QVERIFY(e.c("FrmHebdo")->isVisible());
        QVERIFY(!e.c("FrmMensuel")->isVisible());
        QCOMPARE(e.text("DateDeb"), QStringLiteral("15/03/2024"));
        QVERIFY(e.checked("OptionFin_0"));
        QVERIFY(!e.edit("DateFin")->isEnabled());
        QCOMPARE(e.c<QComboBox>("DecalJour")->currentText(), QStringLiteral("J"));
        // The entry's index is the number of days taken off the month's last day, so index and
        // stored value are the same number.
        QCOMPARE(e.c<QComboBox>("JourMois")->itemText(5), QStringLiteral("Dernier jour du mois-5"));
        // The test period starts on the fixed clock's day and ends one year later; it does not
        // follow the task's start date.
        QCOMPARE(e.text("DtDebTest"), QStringLiteral("14/12/2026"));
        QCOMPARE(e.text("DtFinTest"), QStringLiteral("14/12/2027"));
        QVERIFY(e.c<QCheckBox>("ChkMois_11")->isChecked());
        QCOMPARE(e.w->focusWidget(), e.c("TxtHeures_0"));
    }

    // Two different cases: an empty table gives the built-in hours and days without a message,
    // while a table that cannot be read gives an error and closes the window before the user can
    // change the rule.
    void emptyWorkingTimeAndUnreadableWorkingTime()
    {
        {
            Editor e;
            QCOMPARE(e.text("TxtHeures_0") + ":" + e.text("TxtMinutes_0") + "-" + e.text("TxtHeures_1") + ":" +
                         e.text("TxtMinutes_1"),
                     QStringLiteral("09:00-18:00"));
            QVERIFY(e.checked("ChkJour_4"));
            QVERIFY(!e.checked("ChkJour_5"));
        }
        QVERIFY(PeriodicityFixture::dropTable("qx_paramplan"));
        // Created before the Editor, since the error message comes up while the window opens.
        QxTest::MsgRecorder rec;
        Editor e(items(kMonthly));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Erreur lors de la lecture de la base de données")});
        QCOMPARE(rec.messages().at(0).icon, int(Msg::Critical));
        QVERIFY(e.w->CloseRequested());
        QVERIFY(!e.w->isVisible());
        QCOMPARE(e.list, items(kMonthly));
        // Opens the database again because the table was dropped: init() deletes from it before
        // the next test.
        QVERIFY(PeriodicityFixture::open(QStringLiteral("sqlite")));
    }

    void fieldCorrections_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        // Steps below 1, empty or without digits become 1. Letters are dropped and the digits
        // around them joined, so "1a2" gives 12.
        QTest::newRow("day step 0") << "TousLesJours" << "0" << "1";
        QTest::newRow("day step empty") << "TousLesJours" << "" << "1";
        QTest::newRow("day step letters") << "TousLesJours" << "ab" << "1";
        QTest::newRow("day step digits kept") << "TousLesJours" << "1a2" << "12";
        QTest::newRow("month day 45") << "TousLesMois" << "45" << "31";
        // The monthly day is cut to 31 on leaving the field, the yearly day is not. It depends on
        // the chosen month and is judged by Valider, as validationChecks shows with 30 February.
        QTest::newRow("yearly day 45 stays") << "TousLesAns" << "45" << "45";
        QTest::newRow("hours 25") << "TxtHeures_0" << "25" << "23";
        QTest::newRow("hours 7") << "TxtHeures_0" << "7" << "07";
        QTest::newRow("hours empty") << "TxtHeures_0" << "" << "00";
        QTest::newRow("hours 007") << "TxtHeures_1" << "007" << "07";
        QTest::newRow("minutes 75") << "TxtMinutes_1" << "75" << "59";
        QTest::newRow("start date emptied") << "DateDeb" << "" << "14/12/2026";
        // Day and month are read from the digits and the year comes from the fixed clock: 03, 05,
        // then 2026.
        QTest::newRow("start date completed") << "DateDeb" << "0305" << "03/05/2026";
        // An empty end date is allowed and stays empty, unlike the start date, which falls back to
        // today.
        QTest::newRow("end date emptied") << "DateFin" << "" << "";
        QTest::newRow("test date completed") << "DtDebTest" << "010124" << "01/01/2024";
    }
    void fieldCorrections()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        Editor e;
        // Enables the end date box; a disabled field takes neither focus nor keys.
        e.click(QStringLiteral("OptionFin_1"));
        // Chooses the kind whose frame holds the field, because a field in a hidden frame cannot
        // take the focus. The other fields do not depend on the kind, so they use the weekly one.
        e.click(field == QLatin1String("TousLesJours") ? QStringLiteral("OptionQuotidien")
                : field == QLatin1String("TousLesMois") ? QStringLiteral("OptionMensuel")
                : field == QLatin1String("TousLesAns")  ? QStringLiteral("OptionAnnuel")
                                                        : QStringLiteral("OptionHebdo"));
        e.type(field, typed);
        QCOMPARE(e.text(field), expected);
        QVERIFY(e.w->focusWidget() != e.c(field)); // Enter moved on
    }

    // The scroll bars serve as up and down buttons: they rest at 1, 0 means up and 2 means down.
    // Values wrap, 23 going to 00 and back.
    void spinButtons()
    {
        Editor e;
        auto spinUp = [&](int row) { e.c<QScrollBar>(QStringLiteral("VscrollHeure_%1").arg(row))->setValue(0); };
        auto spinDown = [&](int row) { e.c<QScrollBar>(QStringLiteral("VscrollHeure_%1").arg(row))->setValue(2); };
        e.edit("TxtHeures_0")->setText("23");
        e.edit("TxtHeures_0")->setFocus();
        spinUp(0);
        QCOMPARE(e.text("TxtHeures_0"), QStringLiteral("00"));
        spinDown(0);
        QCOMPARE(e.text("TxtHeures_0"), QStringLiteral("23"));
        // The bar has to return to its middle after each step. If it stayed at 2, a second step
        // down would set the same value and Qt would send no signal.
        QCOMPARE(e.c<QScrollBar>("VscrollHeure_0")->value(), 1);
        // The last time field focused was a minutes field: the end time's minutes change.
        e.edit("TxtMinutes_0")->setFocus();
        // Both rows share one target. It was set by focusing the start time's minutes, yet it
        // decides what the end time's buttons change.
        QCOMPARE(e.w->SpinTarget(), 1);
        e.edit("TxtMinutes_1")->setText("59");
        spinUp(1);
        QCOMPARE(e.text("TxtMinutes_1"), QStringLiteral("00"));
        // Minutes wrap without a carry: 59 goes to 00 and the hour stays at 18.
        QCOMPARE(e.text("TxtHeures_1"), QStringLiteral("18"));
        spinDown(1);
        QCOMPARE(e.text("TxtMinutes_1"), QStringLiteral("59"));
    }

    void keyboardAndOptions()
    {
        Editor e;
        // Esc moves back, except in the first field, where it closes the window.
        e.edit("DateDeb")->setFocus();
        QTest::keyClick(e.edit("DateDeb"), Qt::Key_Escape);
        QVERIFY(e.w->isVisible());
        QVERIFY(e.w->focusWidget() != e.c("DateDeb"));

        e.click("OptionFin_1");
        e.edit("DateFin")->setText("31/12/2024");
        e.click("OptionFin_0");
        QVERIFY(!e.edit("DateFin")->isEnabled());
        // Choosing no end date disables the box but keeps its text, so going back to the other
        // option finds it again.
        QCOMPARE(e.text("DateFin"), QStringLiteral("31/12/2024"));

        e.click("OptionMensuel");
        e.click("OptionMois_1");
        QVERIFY(!e.edit("TousLesMois")->isEnabled());
        QVERIFY(e.c("JourMois")->isEnabled());
        e.c<QCheckBox>("ChkMois_3")->setChecked(false);
        e.click("OptionHebdo");
        QVERIFY(!e.c("FrmMensuel")->isVisible());
        e.click("OptionMensuel");
        // Changing the kind hides a frame without resetting it, so the option and the unticked
        // month survive the trip through the weekly kind.
        QVERIFY(e.checked("OptionMois_1"));
        QVERIFY(!e.checked("ChkMois_3"));
        e.click("OptionQuotidien");
        e.click("OptionJour_1");
        QVERIFY(!e.edit("TousLesJours")->isEnabled());

        e.edit("TxtHeures_0")->setFocus();
        QTest::keyClick(e.edit("TxtHeures_0"), Qt::Key_Escape);
        QVERIFY(!e.w->isVisible());
        // Leaving with Esc counts as giving up: the new rule's list stays empty and DialogExchange
        // does not become "OK".
        QVERIFY(e.list.isEmpty());
        QVERIFY(DialogExchange.isEmpty());
    }

    // Each row replaces one item of kMonthly and names the control that shows it. The expected
    // text is an index for a list, the content for a text box, "1" for a chosen button, and a mask
    // for the made-up name "days".
    void readRuleList_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("expected");
        QTest::newRow("jourfin 3") << int(ItemJourfin) << "3" << "DecalJour" << "3";
        QTest::newRow("jourfin 03") << int(ItemJourfin) << " 03" << "DecalJour" << "3";
        // An empty or unreadable number selects entry 0. A number that can be read but lies beyond
        // the list is treated differently, see numbersBeyondTheLists.
        QTest::newRow("jourfin empty") << int(ItemJourfin) << "" << "DecalJour" << "0";
        QTest::newRow("jourfinmois letters") << int(ItemJourfinmois) << "x" << "JourMois" << "0";
        QTest::newRow("moisan 11") << int(ItemMoisan) << "11" << "MoisAn" << "11";
        QTest::newRow("periodicite 1") << int(ItemPeriodicite) << "1" << "OptionHebdo" << "1";
        // An unknown or empty kind opens as weekly, the same as 1.
        QTest::newRow("periodicite 5") << int(ItemPeriodicite) << "5" << "OptionHebdo" << "1";
        QTest::newRow("periodicite empty") << int(ItemPeriodicite) << "" << "OptionHebdo" << "1";
        QTest::newRow("periodicite 2") << int(ItemPeriodicite) << "2" << "OptionMensuel" << "1";
        QTest::newRow("typequot 2") << int(ItemTypequot) << "2" << "OptionJour_1" << "1";
        QTest::newRow("typequot empty") << int(ItemTypequot) << "" << "OptionJour_0" << "1";
        QTest::newRow("jourquot 0") << int(ItemJourquot) << "0" << "TousLesJours" << "1";
        QTest::newRow("jourquot empty") << int(ItemJourquot) << "" << "TousLesJours" << "1";
        QTest::newRow("jourmois 45") << int(ItemJourmois) << "45" << "TousLesMois" << "31";
        QTest::newRow("jour mask 1010100") << int(ItemJour) << "1010100" << "days" << "1010100";
        // A mask that is too short is filled up with unticked days: "11" ticks Monday and Tuesday
        // only.
        QTest::newRow("jour mask of two") << int(ItemJour) << "11" << "days" << "1100000";
        // 01/01/1900 stands for no date, so it selects the option without an end instead of
        // filling the box.
        QTest::newRow("datefin empty date") << int(ItemDatefin) << "01/01/1900" << "OptionFin_0" << "1";
        QTest::newRow("datefin set") << int(ItemDatefin) << "30/06/2007" << "DateFin" << "30/06/2007";
    }
    void readRuleList()
    {
        QFETCH(int, item);
        QFETCH(QString, value);
        QFETCH(QString, control);
        QFETCH(QString, expected);
        QStringList l = items(kMonthly);
        l[item] = value;
        Editor e(l);
        QString got;
        if (control == QLatin1String("days")) {
            for (int i = 0; i < 7; ++i)
                got += e.checked(QStringLiteral("ChkJour_%1").arg(i)) ? "1" : "0";
        } else if (auto *combo = e.w->findChild<QComboBox *>(control)) {
            got = QString::number(combo->currentIndex());
        } else if (auto *box = e.w->findChild<QLineEdit *>(control)) {
            got = box->text();
        } else {
            got = e.checked(control) ? "1" : "0";
        }
        QCOMPARE(got, expected);
    }

    void numbersBeyondTheLists_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("kind");     // the kind button chosen before Valider ("" leaves the rule's)
        QTest::addColumn<QString>("named");    // the line of the opening's message
        QTest::addColumn<QString>("refusal");  // Valider's own refusal ("" when it hands the rule back)
        QTest::newRow("J+9") << int(ItemJourfin) << "9" << "" << "Jour : J+9" << "";
        QTest::newRow("J-1") << int(ItemJourfin) << "-1" << "" << "Jour : J-1" << "";
        QTest::newRow("last day of the month - 8") << int(ItemJourfinmois) << "8" << "" << "Jour du mois : Dernier jour du mois-8" << "";
        // The stored month counts from 0, the message from 1, so 12 is named as n° 13.
        QTest::newRow("month 12, monthly rule") << int(ItemMoisan) << "12" << "" << "Mois : n° 13" << "";
        // The same month is refused once the rule is yearly, because only then does the month take
        // part in the check; the monthly row above hands it back untouched.
        QTest::newRow("month 12, yearly rule") << int(ItemMoisan) << "12" << "OptionAnnuel" << "Mois : n° 13"
                                               << "Incohérence sur la périodicité";
    }
    // A whole number beyond its list's entries is named when the rule opens and leaves no entry
    // chosen; Valider hands it back as it was (or refuses it as its checks say), and choosing an
    // entry replaces it.
    void numbersBeyondTheLists()
    {
        QFETCH(int, item);
        QFETCH(QString, value);
        QFETCH(QString, kind);
        QFETCH(QString, named);
        QFETCH(QString, refusal);
        const char *list = item == ItemJourfin ? "DecalJour" : item == ItemJourfinmois ? "JourMois" : "MoisAn";
        QStringList rule = items(kMonthly);
        rule[item] = value;
        QxTest::MsgRecorder rec;
        {
            Editor e(rule);
            QCOMPARE(rec.texts(), QStringList{QStringLiteral("Cet élément enregistré n'existe plus :\n- ") + named});
            // -1 means no entry chosen. The window has to remember the stored number separately,
            // or Valider would lose it.
            QCOMPARE(e.index(QString::fromLatin1(list)), -1);
            rec.clear();
            if (!kind.isEmpty())
                e.click(kind);
            // The Editor's constructor left "OK" here. Without this clear a refusal could not be
            // told from an accepted rule.
            DialogExchange.clear();
            e.click("Valider");
            if (refusal.isEmpty()) {
                QCOMPARE(rec.count(), 0);
                QCOMPARE(e.list, rule);
            } else {
                QCOMPARE(rec.texts(), QStringList{refusal});
                QVERIFY(DialogExchange.isEmpty());
            }
        }
        {
            rec.clear();
            Editor e(rule);
            // A choice made by the user wins over the remembered number: entry 2 is written as
            // "2".
            e.c<QComboBox>(QString::fromLatin1(list))->setCurrentIndex(2);
            e.click("Valider");
            QCOMPARE(e.list.value(item), QStringLiteral("2"));
        }
    }

    // The tester expands the number the rule holds, not the list's first entry.
    void testerUsesAKeptNumber()
    {
        QxTest::MsgRecorder rec;
        Editor e(items("|09:00|18:00|9|0|0|1|1|0000000|0|1|0|111111111111|1|0|01/03/2024|01/01/1900"));
        QCOMPARE(rec.count(), 1);
        e.edit("DtDebTest")->setText("01/03/2024");
        e.edit("DtFinTest")->setText("01/03/2024");
        e.click("Tester");
        // 01/03 plus the kept 9 days ends on 10/03. The list's first entry, 0, would have ended
        // the task on 01/03.
        QCOMPARE(e.grid(), QStringList{QStringLiteral("1|01/03/2024 09:00|10/03/2024 18:00")});
    }

    void writeRuleList()
    {
        // Loaded and validated unchanged: items 1 to 16 come back, item 0 empty.
        {
            QStringList l = items(kMonthly);
            // A value put into item 0 must not survive: the expected list is the plain kMonthly,
            // whose item 0 is empty.
            l[0] = QStringLiteral("12");
            Editor e(l);
            e.click("Valider");
            QCOMPARE(DialogExchange, QStringLiteral("OK"));
            QStringList expected = items(kMonthly);
            QCOMPARE(e.list, expected);
            QVERIFY(!e.w->isVisible());
        }
        // Leading zeros and 0 steps are normalised; no end date written as the empty date.
        {
            QStringList l = items(kMonthly);
            // The daily and weekly steps are normalised even though the rule is monthly, so
            // Valider writes the items of all kinds and not just those of the chosen one.
            l[ItemJourquot] = QStringLiteral("007");
            l[ItemJourhebdo] = QStringLiteral("0");
            l[ItemJourmois] = QStringLiteral("05");
            Editor e(l);
            // The date typed here must not reach the rule: the option without an end, chosen next,
            // decides, and the empty date is written.
            e.edit("DateFin")->setText("31/12/2030");
            e.click("OptionFin_0");
            e.click("Valider");
            QCOMPARE(e.list[ItemJourquot], QStringLiteral("7"));
            QCOMPARE(e.list[ItemJourhebdo], QStringLiteral("1"));
            QCOMPARE(e.list[ItemJourmois], QStringLiteral("5"));
            QCOMPARE(e.list[ItemDatefin], EmptyDate);
            QCOMPARE(e.list.size(), RuleItemCount);
        }
        // "Date de fin :" with an empty box also writes the empty date.
        {
            Editor e(items(kMonthly));
            e.edit("DateFin")->clear();
            e.click("Valider");
            QCOMPARE(e.list[ItemDatefin], EmptyDate);
        }
    }

    void validationChecks_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("decal");
        QTest::addColumn<QString>("hours"); // "hh:mm-hh:mm"
        QTest::addColumn<bool>("noneTicked");
        QTest::addColumn<QString>("yearly"); // "day/monthIndex"
        QTest::addColumn<QString>("message"); // empty: accepted
        QTest::newRow("J, same hours") << "OptionQuotidien" << "0" << "09:00-09:00" << false << "" << "Incohérence sur les horaires";
        QTest::newRow("J, end earlier") << "OptionQuotidien" << "0" << "09:00-08:30" << false << "" << "Incohérence sur les horaires";
        // The hours are compared only for a task ending on the day it starts; one day later, 08:30
        // may follow 09:00.
        QTest::newRow("J+1, end earlier") << "OptionQuotidien" << "1" << "09:00-08:30" << false << "" << "";
        QTest::newRow("weekly without a day") << "OptionHebdo" << "0" << "09:00-18:00" << true << "" << "Vous devez au moins définir un jour !";
        // Both checks would fail here, and a single message is expected: the hours come first and
        // stop the rest.
        QTest::newRow("hours checked before the days") << "OptionHebdo" << "0" << "09:00-09:00" << true << "" << "Incohérence sur les horaires";
        QTest::newRow("daily without a day") << "OptionQuotidien" << "0" << "09:00-18:00" << true << "" << "";
        QTest::newRow("monthly without a month") << "OptionMensuel" << "0" << "09:00-18:00" << true << "" << "Vous devez au moins définir un mois !";
        // 29 February is accepted although it does not exist in every year, while 30 February and
        // 31 April never exist. The month after the slash counts from 0.
        QTest::newRow("yearly 29 February") << "OptionAnnuel" << "0" << "09:00-18:00" << false << "29/1" << "";
        QTest::newRow("yearly 30 February") << "OptionAnnuel" << "0" << "09:00-18:00" << false << "30/1" << "Incohérence sur la périodicité";
        QTest::newRow("yearly 31 April") << "OptionAnnuel" << "0" << "09:00-18:00" << false << "31/3" << "Incohérence sur la périodicité";
        QTest::newRow("yearly 31 January") << "OptionAnnuel" << "0" << "09:00-18:00" << false << "31/0" << "";
    }
    void validationChecks()
    {
        QFETCH(QString, kind);
        QFETCH(QString, decal);
        QFETCH(QString, hours);
        QFETCH(bool, noneTicked);
        QFETCH(QString, yearly);
        QFETCH(QString, message);
        QStringList before = items(kMonthly);
        Editor e(before);
        e.click(kind);
        // Set for every row, because the rule loaded from kMonthly ends a day later and would let
        // the same-hours rows pass.
        e.c<QComboBox>("DecalJour")->setCurrentIndex(decal.toInt());
        e.edit("TxtHeures_0")->setText(hours.mid(0, 2));
        e.edit("TxtMinutes_0")->setText(hours.mid(3, 2));
        e.edit("TxtHeures_1")->setText(hours.mid(6, 2));
        e.edit("TxtMinutes_1")->setText(hours.mid(9, 2));
        if (noneTicked) {
            // Clears days and months together, so one flag serves the weekly and the monthly rows.
            for (QCheckBox *c : e.w->findChildren<QCheckBox *>())
                c->setChecked(false);
        }
        if (!yearly.isEmpty()) {
            e.edit("TousLesAns")->setText(yearly.section('/', 0, 0));
            e.c<QComboBox>("MoisAn")->setCurrentIndex(yearly.section('/', 1, 1).toInt());
        }
        DialogExchange.clear();
        // Created after the Editor, so it holds only what Valider says.
        QxTest::MsgRecorder rec;
        e.click("Valider");
        if (message.isEmpty()) {
            QCOMPARE(rec.count(), 0);
            QCOMPARE(DialogExchange, QStringLiteral("OK"));
            QVERIFY(!e.w->isVisible());
        } else {
            QCOMPARE(rec.texts(), QStringList{message});
            QCOMPARE(rec.messages().at(0).title, QStringLiteral("Erreur"));
            QCOMPARE(rec.messages().at(0).icon, int(Msg::Information));
            QVERIFY(DialogExchange.isEmpty());
            // A refusal must leave the caller's list exactly as it was and keep the window open
            // for another try.
            QCOMPARE(e.list, before);
            QVERIFY(e.w->isVisible());
        }
    }

    // A new rule for a task without a start date is not handed back without one.
    void refusesARuleWithoutAStartDate()
    {
        // No task start means an empty start date; today is not filled in. Only leaving the field
        // empty, as in fieldCorrections, brings in today's date.
        Editor e{QStringList(), QString()};
        QCOMPARE(e.text("DateDeb"), QString());
        QxTest::MsgRecorder rec;
        e.click("Valider");
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Date de début incorrecte")});
        QVERIFY(e.list.isEmpty());
        QVERIFY(DialogExchange.isEmpty());
        QVERIFY(e.w->isVisible());
        // The focus goes to the field that has to be filled.
        QCOMPARE(e.w->focusWidget(), e.c("DateDeb"));
    }

    // The task window's create and edit buttons, through the modal show.
    void handOverWithTheTaskWindow()
    {
        // EditRule returns only once its window has closed, so the click has to be arranged
        // beforehand. The driver is kept in a local of each block and lives until that call is
        // over.
        auto drive = [](const QString &button) {
            return std::make_unique<QxTest::ModalDriver>([button](QWidget *w) {
                w->findChild<QAbstractButton *>(button)->click();
            });
        };
        QStringList list = items(kMonthly);
        {
            auto d = drive(QStringLiteral("Quitter"));
            // Creating and then quitting is a refusal: the call returns false.
            QVERIFY(!Frm_Periode::EditRule(list, false, true, QStringLiteral("15/03/2024")));
            QVERIFY(DialogResult.isEmpty());
        }
        {
            auto d = drive(QStringLiteral("Valider"));
            QStringList blank;
            QVERIFY(Frm_Periode::EditRule(blank, false, true, QStringLiteral("15/03/2024")));
            QCOMPARE(blank.size(), RuleItemCount);
            QCOMPARE(blank[ItemDatedeb], QStringLiteral("15/03/2024"));
            QCOMPARE(blank[ItemPeriodicite], QStringLiteral("1"));
            // The blank rule takes its days from the built-in Monday to Friday, as init() emptied
            // the working time table.
            QCOMPARE(blank[ItemJour], QStringLiteral("1111100"));
        }
        {
            // Edit, then quit: accepted, the list unchanged.
            auto d = drive(QStringLiteral("Quitter"));
            // Quitting an edit returns true, because the rule that was there before still stands;
            // quitting a creation returns false.
            QVERIFY(Frm_Periode::EditRule(list, true, false, QString()));
            QCOMPARE(list, items(kMonthly));
        }
        {
            // Create on a cancelled rule, then the window closed: the rule does not come back.
            QxTest::ModalDriver d([](QWidget *w) { w->close(); });
            QVERIFY(!Frm_Periode::EditRule(list, true, true, QString()));
        }
        // Every opening above has to be balanced, whether it ended with Valider, Quitter or a
        // plain close.
        QCOMPARE(ModalDepth, 0);
    }

    void tester_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("expected"); // grid rows joined by " ; "
        // A step of 2 from 01/01 gives 1, 3, 5, 7, 9 and 11 January; the test period from 3 to 10
        // keeps four of them.
        QTest::newRow("daily every 2 days counted from the rule's start")
            << "|09:00|18:00|0|0|0|2|1|0000000|0|1|0|111111111111|1|0|01/01/2024|01/01/1900" << "03/01/2024"
            << "10/01/2024"
            << "1|03/01/2024 09:00|03/01/2024 18:00 ; 2|05/01/2024 09:00|05/01/2024 18:00 ; "
               "3|07/01/2024 09:00|07/01/2024 18:00 ; 4|09/01/2024 09:00|09/01/2024 18:00";
        // The ticks say Saturday and Sunday, but item 5 is 1 and the company's Monday to Friday
        // apply: Friday 5 January, then Monday 8.
        QTest::newRow("every working day follows the company's days, not the ticks")
            << "|09:00|18:00|0|0|1|1|1|0000011|0|1|0|111111111111|1|0|01/01/2024|01/01/1900" << "05/01/2024"
            << "08/01/2024" << "1|05/01/2024 09:00|05/01/2024 18:00 ; 2|08/01/2024 09:00|08/01/2024 18:00";
        // The count starts at the first Monday on or after the rule's start: 8 January, then every
        // 14 days. Counting from the week that holds 3 January would give 15 January instead.
        QTest::newRow("weekly every 2 weeks on Monday from a Wednesday")
            << "|09:00|18:00|0|1|0|1|2|1000000|0|1|0|111111111111|1|0|03/01/2024|01/01/1900" << "01/01/2024"
            << "10/02/2024" << "1|08/01/2024 09:00|08/01/2024 18:00 ; 2|22/01/2024 09:00|22/01/2024 18:00 ; "
                               "3|05/02/2024 09:00|05/02/2024 18:00";
        QTest::newRow("weekly without a day") << "|09:00|18:00|0|1|0|1|1|0000000|0|1|0|111111111111|1|0|01/01/2024|01/01/1900"
                                              << "01/01/2024" << "31/01/2024" << "";
        // One day before the month's end follows the month's length: 27 February in 2023 and 28
        // February in the leap year 2024.
        QTest::newRow("monthly last day but one")
            << "|09:00|18:00|0|2|0|1|1|0000000|1|1|1|010000000000|1|0|01/01/2023|01/01/1900" << "01/01/2023"
            << "31/12/2024" << "1|27/02/2023 09:00|27/02/2023 18:00 ; 2|28/02/2024 09:00|28/02/2024 18:00";
        // A task starting on Monday 8 January runs until the 10th and overlaps the period, but the
        // start day decides, so only the one of the 15th is listed.
        QTest::newRow("J+2 starting the day before the test is not listed")
            << "|22:00|06:00|2|1|0|1|1|1000000|0|1|0|111111111111|1|0|01/01/2024|01/01/1900" << "09/01/2024"
            << "15/01/2024" << "1|15/01/2024 22:00|17/01/2024 06:00";
        QTest::newRow("test window ending before it starts") << "|09:00|18:00|0|0|0|1|1|0000000|0|1|0|111111111111|1|0|01/01/2024|01/01/1900"
                                                             << "10/01/2024" << "05/01/2024" << "";
        // The rule ends on 05/01, before its own start on 10/01, but both dates lie inside the
        // test period, so the list is empty and no message appears.
        QTest::newRow("end date before the start") << "|09:00|18:00|0|0|0|1|1|0000000|0|1|0|111111111111|1|0|10/01/2024|05/01/2024"
                                                   << "01/01/2024" << "31/01/2024" << "";
    }
    void tester()
    {
        QFETCH(QString, rule);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, expected);
        // Created before the Editor, so the count of 0 below covers the opening as well as the
        // test run.
        QxTest::MsgRecorder rec;
        Editor e(items(rule));
        e.edit("DtDebTest")->setText(from);
        e.edit("DtFinTest")->setText(to);
        e.click("Tester");
        QCOMPARE(e.grid().join(QStringLiteral(" ; ")), expected);
        QCOMPARE(rec.count(), 0);
        QCOMPARE(e.list, items(rule)); // the rule list is not touched
    }

    // Walks one window through the tester's refusals in sequence; each step builds on the fields
    // and rows left by the one before. Unreadable test dates keep the rows already listed, while a
    // period outside the rule empties the grid.
    void testerMessages()
    {
        QxTest::MsgRecorder rec;
        Editor e(items("|09:00|18:00|0|0|0|1|1|0000000|0|1|0|111111111111|1|0|01/03/2024|01/01/1900"));
        e.edit("DtDebTest")->setText("01/03/2024");
        e.edit("DtFinTest")->setText("02/03/2024");
        e.click("Tester");
        QCOMPARE(e.grid().size(), 2);

        // A test start that is not a date leaves the previous rows.
        e.edit("DtDebTest")->setText("3x");
        e.click("Tester");
        QCOMPARE(rec.texts().last(), QStringLiteral("Date de début incorrecte"));
        QCOMPARE(e.grid().size(), 2);
        e.edit("DtDebTest")->setText("01/01/2024");
        e.edit("DtFinTest")->clear();
        e.click("Tester");
        QCOMPARE(rec.texts().last(), QStringLiteral("Date de fin incorrecte"));
        QCOMPARE(e.grid().size(), 2);

        // Test ending before the rule's start.
        e.edit("DtFinTest")->setText("15/02/2024");
        e.click("Tester");
        QCOMPARE(rec.texts().last(), QStringLiteral("Période en dehors"));
        QCOMPARE(rec.messages().last().title, QStringLiteral("Pas de Tâche à cette période"));
        QVERIFY(e.grid().isEmpty());

        // "Date de fin :" without a date, then a test after the end.
        e.edit("DtFinTest")->setText("31/12/2024");
        // This option demands a date, so an empty box is an error here, although Valider accepts
        // it and writes the empty date.
        e.click("OptionFin_1");
        e.edit("DateFin")->clear();
        e.click("Tester");
        QCOMPARE(rec.texts().last(), QStringLiteral("Date de fin non renseignée"));
        QCOMPARE(rec.messages().last().icon, int(Msg::Critical));
        e.edit("DateFin")->setText("31/05/2024");
        e.edit("DtDebTest")->setText("01/06/2024");
        e.click("Tester");
        QCOMPARE(rec.texts().last(), QStringLiteral("Période en dehors"));

        // "Pas de date de fin" ignores the end box; a start that is not a date lists nothing.
        e.click("OptionFin_0");
        e.click("Tester");
        // One task a day from 01/06 to 31/12/2024, both included: 30 + 31 + 31 + 30 + 31 + 30 + 31
        // = 214. The 31/05 still in the end box would have left none.
        QCOMPARE(e.grid().size(), 214);
        // Remembered so that the last check can prove the next run adds no message.
        const int messages = rec.count();
        e.edit("DateDeb")->setText("xx");
        e.click("Tester");
        QVERIFY(e.grid().isEmpty());
        QCOMPARE(rec.count(), messages);
    }
};
QX_TEST(TestFrmPeriode)
#include "test_frm_periode.moc"

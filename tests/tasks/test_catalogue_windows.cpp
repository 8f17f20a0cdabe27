/*
 * Works the catalogue windows as a user does, on a fresh database, and then checks what the tables
 * hold. Open() blocks while a modal window is up, so a ModalDriver lambda works the window from
 * inside that call, and the checks on stored rows come after it returns. A MsgRecorder takes the
 * message boxes and gives the queued answers. Rights, user and colour chooser are globals shared
 * by the tests, so cleanup() puts them back after each function.
 */
#include "tests/support/testsupport.h"
#include "tests/tasks/cataloguesfixture.h"
#include "tests/support/testdb.h"
#include "tests/support/workstation.h"
#include "clients/defzones.h"
#include "clients/gescontrats.h"
#include "resources/gesressources.h"
#include "resources/worktime/gesconges.h"
#include "core/widgets/clientwidgets.h"
#include "core/codetables/saistables.h"
#include "core/openers.h"
#include "output/liste.h"
#include "core/helpers/boardsettings.h"
#include "planning/view/planning.h"
#include "shell/langfiles.h"
#include "app/principal.h"
#include "shell/rights.h"
#include "tasks/catalogues/deftaches.h"
#include "tasks/catalogues/frm_avancement.h"
#include "tasks/catalogues/gescompetences.h"
#include "tasks/catalogues/gescouts.h"
#include "tasks/catalogues/gesurgences.h"
#include "tasks/catalogues/listetapes.h"
#include "tasks/catalogues/tasktypes.h"
#include "tasks/catalogues/urgencies.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTreeWidget>

using namespace CataloguesFixture;
using ClientWidgets::ColourBox;

namespace {

// The texts come in display order from top to bottom, so a comparison with this list checks the
// sorting as well as the content.
QStringList rows(QTreeWidget *l, int column = 0)
{
    QStringList out;
    for (int i = 0; i < l->topLevelItemCount(); ++i)
        out << l->topLevelItem(i)->text(column);
    return out;
}

// Makes a row current without opening it. When several rows match, the last one ends up current;
// when none does, the current row stays as it was, so callers pick texts they know to be listed.
void pick(QTreeWidget *l, const QString &text, int column = 0)
{
    for (int i = 0; i < l->topLevelItemCount(); ++i)
        if (l->topLevelItem(i)->text(column) == text)
            l->setCurrentItem(l->topLevelItem(i));
}

// The text is set in one go, without a key event for each character. Only Return is a real key,
// sent to the box that has just taken the focus.
void typeAndEnter(QLineEdit *box, const QString &text)
{
    box->setFocus();
    box->setText(text);
    QTest::keyClick(box, Qt::Key_Return);
}

// noid is the task's own number and noidtache the number of its type. The other columns keep what
// insertRow() and the table give them.
bool addTask(qint64 noid, qint64 type, const QString &urgency)
{
    return insertRow(QStringLiteral("qx_taches_desc"),
                     {{QStringLiteral("noid"), noid}, {QStringLiteral("noidtache"), type}, {QStringLiteral("urgence"), urgency}});
}

// Nothing here checks that the domain exists; skills() relies on that to store a skill under "ZZ",
// a code without a domain row.
bool addSkill(qint64 noid, const QString &domain, const QString &label)
{
    return insertRow(QStringLiteral("qx_competences"),
                     {{QStringLiteral("noid"), noid}, {QStringLiteral("codedomaine"), domain}, {QStringLiteral("libelle"), label}});
}

bool addDomain(const QString &code, const QString &label)
{
    return insertRow(QStringLiteral("qx_domaines"), {{QStringLiteral("code"), code}, {QStringLiteral("libelle"), label}});
}

using UsersFixture::refuse;

// Logged in as a user whose only group grants these rights on code.
bool logInWith(const QString &code, int c, int m, int d)
{
    using namespace UsersFixture;
    // The rows come first and the globals last: if a row cannot be written, the test goes on as no
    // user at all instead of as one with half its rights.
    if (!addGroup(5, QStringLiteral("Saisie")) || !grant(5, code, c, m, d) || !addUser(QStringLiteral("lea"), QStringLiteral("Léa"), {5}))
        return false;
    UserManagementOn = true;
    CurrentUserCode = QStringLiteral("lea");
    return true;
}

} // namespace

class TestCatalogueWindows : public QObject {
    Q_OBJECT
private slots:
    // The chooser is one function shared by the colour boxes, so one left by an earlier test would
    // answer in the next.
    void init() { ColourBox::chooser() = {}; }
    void cleanup()
    {
        flush();
        // Undoes logInWith(). Qt Test calls cleanup() after each test function, also when a check
        // has stopped it halfway, so the next one starts without a user.
        UserManagementOn = false;
        CurrentUserCode.clear();
        ColourBox::chooser() = {};
    }
    void cleanupTestCase() { QxTest::closeSharedDatabase(); }

    // The urgencies window: a new code, a known one, blank codes, colours, Esc, and a delete
    // that resets the tasks using the code.
    void urgencies_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void urgencies()
    {
        QX_OPEN_BACKEND(true);
        QCOMPARE(Urgencies::Save(*SharedDatabase, {QStringLiteral("HAUTE"), QStringLiteral("Haute"), 255, 0}), Tx::Outcome::Done);
        // Three tasks use the code, which gives the second delete question a number to show and
        // the final count something to find.
        for (int i = 1; i <= 3; ++i)
            QVERIFY(addTask(i, 0, QStringLiteral("HAUTE")));
        QxTest::MsgRecorder rec;
        // A failed check inside the driver leaves only the lambda, and a window that never opens
        // runs no check there. The flag is set as the driver's last step, so testing it after
        // Open() catches both.
        bool driven = false;
        {
            QxTest::ModalDriver drive([&](QWidget *w) {
                auto *u = qobject_cast<GesUrgences *>(w);
                QVERIFY(u);
                QCOMPARE(u->windowTitle(), QStringLiteral("Gestion des Urgences"));
                QCOMPARE(rows(u->ListView1), QStringList{QStringLiteral("HAUTE")});
                QCOMPARE(u->List1, QVector<qint32>{255});
                // Colours are stored as numbers with red in the lowest byte: 255 is 0x0000FF,
                // which must show as pure red.
                QCOMPARE(u->ListView1->topLevelItem(0)->background(2).color(), QColor(255, 0, 0));
                QCOMPARE(u->focusWidget(), u->ListView1);
                QVERIFY(u->ListView1->header()->sectionsClickable() == false);
                QCOMPARE(u->CodeUrgence->maxLength(), 10);
                QCOMPARE(u->LibUrgence->maxLength(), 60);

                // Blank or "/" codes start nothing; a new code starts an empty entry.
                for (const QString &blank : {QStringLiteral("   "), QStringLiteral("/")}) {
                    typeAndEnter(u->CodeUrgence, blank);
                    // A code box that can still be typed in means that no entry is open; an open
                    // entry locks the code until it is saved, abandoned or deleted.
                    QVERIFY(u->CodeUrgence->isEnabled());
                    QVERIFY(!u->Valider->isEnabled());
                }
                // The spaces around the code must go, as the list later shows "l'bas". The
                // apostrophe checks that a code can hold a quote and still be stored and read
                // back.
                typeAndEnter(u->CodeUrgence, QStringLiteral("  l'bas "));
                QVERIFY(!u->CodeUrgence->isEnabled());
                // A new entry can be saved but not deleted, since no stored row stands behind it
                // yet.
                QVERIFY(u->Valider->isEnabled() && !u->Supprimer->isEnabled());
                QCOMPARE(u->focusWidget(), u->LibUrgence);
                QCOMPARE(u->PicUrgence->value(), Urgencies::DefaultBackColour);
                // The label mixes several alphabets, so that a loss in the window, the statement
                // or the back-end's character set would show when it is read back at the end.
                u->LibUrgence->setText(QStringLiteral("Basse Ø Ł Ω 中"));
                u->Valider->click();
                QCOMPARE(rows(u->ListView1), (QStringList{QStringLiteral("HAUTE"), QStringLiteral("l'bas")}));
                QVERIFY(u->CodeUrgence->isEnabled());

                // Esc in the label abandons; Esc in the code only moves back.
                typeAndEnter(u->CodeUrgence, QStringLiteral("HAUTE"));
                QCOMPARE(u->LibUrgence->text(), QStringLiteral("Haute"));
                // Abandoning must also empty the code box, so that the next code starts from
                // nothing.
                QTest::keyClick(u->LibUrgence, Qt::Key_Escape);
                QVERIFY(u->CodeUrgence->isEnabled());
                QCOMPARE(u->CodeUrgence->text(), QString());
                u->CodeUrgence->setFocus();
                QTest::keyClick(u->CodeUrgence, Qt::Key_Escape);
                QVERIFY(u->isVisible());

                // A row chosen with Enter, its text colour changed, then the picture.
                pick(u->ListView1, QStringLiteral("HAUTE"));
                // Return on the list opens the current row, so picking it first is required.
                QTest::keyClick(u->ListView1, Qt::Key_Return);
                QCOMPARE(u->CodeUrgence->text(), QStringLiteral("HAUTE"));
                QVERIFY(u->Supprimer->isEnabled());
                // Answers in place of the colour dialog, which would otherwise wait for a user.
                ColourBox::chooser() = [](const QColor &, QWidget *) { return QColor(0, 0, 255); };
                u->PicTexte->choose();
                // Blue sits in the highest of the three bytes, so QColor(0, 0, 255) is kept as
                // 0xFF0000. The change is not saved: the entry is deleted next.
                QCOMPARE(u->PicTexte->value(), 0xFF0000);
                QVERIFY(!QxTest::saveWindowPicture(u, QStringLiteral("gesurgences")).isEmpty());

                // Delete: two questions, the second with the count of tasks.
                rec.answer(Msg::ResYes);
                rec.answer(Msg::ResYes);
                u->Supprimer->click();
                QCOMPARE(rows(u->ListView1), QStringList{QStringLiteral("l'bas")});
                // From the list, Esc closes the window, unlike in the two text boxes tried above.
                QTest::keyClick(u->ListView1, Qt::Key_Escape);
                QVERIFY(!u->isVisible());
                driven = true;
            });
            GesUrgences::Open(nullptr);
        }
        QVERIFY(driven);
        // The texts are compared whole, carriage return included. The 3 is the number of tasks
        // inserted at the start.
        QCOMPARE(rec.texts(), (QStringList{QStringLiteral("Supprimer ce code ?"),
                                           QStringLiteral("Ce code est utilisé 3 fois.\rVoulez vous quand même le supprimer ?")}));
        // The tasks themselves survive the delete: their code becomes "/", the value that stands
        // for no urgency.
        QCOMPARE(number("select count(*) from qx_taches_desc where urgence = '/'"), 3);
        Urgencies::Urgency u;
        bool found = false;
        // The row is read back from the database under the trimmed code, so the check does not
        // rest on what the window displayed.
        QVERIFY(Urgencies::Read(*SharedDatabase, QStringLiteral("l'bas"), &u, &found) && found);
        QCOMPARE(u.label, QStringLiteral("Basse Ø Ł Ω 中"));
        QCOMPARE(u.back, Urgencies::DefaultBackColour);
        QCOMPARE(u.text, Urgencies::DefaultTextColour);
    }

    // A new code that another workstation stored meanwhile, as the user sees it: a box over the
    // window, closed by Enter, then the entry as stored, which Esc abandons.
    void refusedEntryBoxOverItsWindow()
    {
        QVERIFY(QxTest::openFreshSqlite());
        bool driven = false;
        QxTest::ModalDriver drive([&](QWidget *w) {
            auto *u = qobject_cast<GesUrgences *>(w);
            QVERIFY(u);
            // The box's owner and position are checked below, so the window has to be active
            // before anything is typed in it.
            u->activateWindow();
            QVERIFY(QxTest::waitActive(u));
            // The order matters. The code is typed while no such row exists, so the window opens a
            // new entry; the row is stored only afterwards, by the other connection. The other way
            // round, Return would open the stored row and nothing would be refused.
            typeAndEnter(u->CodeUrgence, QStringLiteral("U9"));
            u->LibUrgence->setText(QStringLiteral("Critique B"));
            std::unique_ptr<Db::Database> other = QxTest::openSecondConnection();
            QVERIFY(other && other->execute(Db::SqlStatement("insert into qx_urgences (code, libelle, coulfond, coultexte) values ('U9', 'Urgente Ø', 255, 0)")));
            QxTest::SeenBox box;
            QxTest::RealMessageBoxes real;
            // Armed before the click, because the click does not return until the box is closed.
            // Real boxes are on from the line above to the end of the lambda.
            QxTest::closeNextBox(&box, QStringLiteral("entry_refused"));
            u->Valider->click();
            // The box must belong to this window and have its centre within the window's frame, so
            // that the user sees it over the entry it speaks of.
            QCOMPARE(box.owner.data(), static_cast<QWidget *>(u));
            QVERIFY(u->frameGeometry().contains(box.frame.center()));
            QVERIFY(!box.picture.isEmpty());
            // closeNextBox() gives "title|text". The expected words come from ListWrite itself, so
            // this checks which refusal is shown, not its exact wording.
            QCOMPARE(box.text, QStringLiteral("Attention|") + ListWrite::EntryRefusalText(QStringLiteral("l'urgence"), QStringLiteral("U9"), {ListWrite::ExistsKey}));
            QCOMPARE(rows(u->ListView1), QStringList{QStringLiteral("U9")});
            // The refused new entry has become an edit of the stored row: the code is locked, the
            // label typed here has given way to the other workstation's, and the row can be
            // deleted.
            QVERIFY(!u->CodeUrgence->isEnabled());
            QCOMPARE(u->LibUrgence->text(), QStringLiteral("Urgente Ø"));
            QVERIFY(u->Supprimer->isEnabled());
            QTest::keyClick(u->LibUrgence, Qt::Key_Escape);
            QVERIFY(u->CodeUrgence->isEnabled());
            QCOMPARE(u->LibUrgence->text(), QString());
            u->close();
            driven = true;
        });
        GesUrgences::Open(nullptr);
        QVERIFY(driven);
        // One row with the other workstation's label: the refused save neither added a row nor
        // overwrote the label.
        QCOMPARE(QxTest::storedRows(QStringLiteral("select code, libelle from qx_urgences")), QStringLiteral("U9|Urgente Ø"));
    }

    // Cleaning a time box as leaving it does, and the spin steps.
    void timeBoxes_data()
    {
        QTest::addColumn<bool>("minutes");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("cleaned");
        // Anything but digits is dropped ("1a2" gives "12"), a single digit gets a leading zero,
        // and an empty box becomes "00". A value above the limit comes back as the limit: hours
        // "24" give "23" and minutes "75" give "59".
        const struct { bool m; const char *in, *out; } cases[] = {
            {false, "7", "07"}, {false, "1a2", "12"}, {false, "123", "23"}, {false, "", "00"}, {false, "0", "00"},
            {false, "9a", "09"}, {false, "24", "23"}, {true, "75", "59"}, {true, "5", "05"}, {true, "60", "59"}, {true, "007", "07"},
        };
        // The row's name joins the kind and the typed text, as in "min 75", so a failure tells
        // which input it was.
        for (const auto &c : cases)
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(c.m ? "min" : "h", c.in))) << c.m << QString::fromLatin1(c.in) << QString::fromLatin1(c.out);
    }
    void timeBoxes()
    {
        QFETCH(bool, minutes);
        QFETCH(QString, typed);
        QFETCH(QString, cleaned);
        // The window is built but not shown, and the cleaning is called directly, so the result
        // does not depend on focus moving between boxes.
        DefTaches w;
        QLineEdit *box = minutes ? w.TxtMinutes[1] : w.TxtHeures[1];
        box->setText(typed);
        w.CleanTimeBox(1, minutes);
        QCOMPARE(box->text(), cleaned);
    }

    // The scroll bar serves as a pair of arrows that rests at 1: a move to 0 is one step up, a
    // move to 2 one step down.
    void spinSteps()
    {
        DefTaches w;
        w.TxtHeures[0]->setText(QStringLiteral("23"));
        w.TxtMinutes[0]->setText(QStringLiteral("59"));
        w.VscrollHeure[0]->setValue(0);
        QCOMPARE(w.TxtHeures[0]->text(), QStringLiteral("00"));
        // The bar must return to 1 after a step. If it stayed at 0, a second step up would set the
        // value it already has, and Qt emits no signal for that.
        QCOMPARE(w.VscrollHeure[0]->value(), 1);
        w.VscrollHeure[0]->setValue(2);
        // The steps wrap round at both ends: 23 went up to 00, and now 00 goes down to 23.
        QCOMPARE(w.TxtHeures[0]->text(), QStringLiteral("23"));
        // The minutes follow the last box of their kind that had the focus, in any row.
        w.TimeFieldKind = 1;
        w.VscrollHeure[0]->setValue(0);
        // 59 wraps to 00 and nothing is carried: the hours keep their 23.
        QCOMPARE(w.TxtMinutes[0]->text(), QStringLiteral("00"));
        QCOMPARE(w.TxtHeures[0]->text(), QStringLiteral("23"));
        w.VscrollHeure[0]->setValue(2);
        QCOMPARE(w.TxtMinutes[0]->text(), QStringLiteral("59"));
    }

    // The task types window: a new type with fixed hours and a skill picked from the list,
    // opened again, its skill removed, and deletion refused while a task uses it.
    void taskTypes_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void taskTypes()
    {
        QX_OPEN_BACKEND(true);
        QVERIFY(addDomain(QStringLiteral("TECH"), QStringLiteral("Technique")) && addSkill(1, QStringLiteral("TECH"), QStringLiteral("Soudure"))
                && addSkill(2, QStringLiteral("TECH"), QStringLiteral("Câblage")));
        // The number 0 asks for a new type. In a fresh table it becomes type 1, which task 40
        // below uses, and the type created in the window becomes type 2.
        QCOMPARE(TaskTypes::Save(*SharedDatabase, TaskTypes::TaskType{0, QStringLiteral("Zèbre")}, {}, nullptr), Tx::Outcome::Done);
        QVERIFY(addTask(40, 1, QStringLiteral("/")));
        QxTest::MsgRecorder rec;
        QStringList offered;
        bool driven = false;
        {
            QxTest::ModalDriver drive([&](QWidget *w) {
                // The driver is called for each modal window. Clicking Ajout_Ress opens the pick
                // list while the driver is still inside its call for the task types window, so
                // this branch runs nested in the one below.
                if (auto *l = qobject_cast<Liste *>(w)) {
                    QCOMPARE(l->windowTitle(), QStringLiteral("Liste des Compétences"));
                    offered = rows(l->ListView1, 1);
                    // The same branch serves both openings: the first time "Soudure" is offered
                    // and taken, the second time it is already attached, so the list is closed
                    // without a choice.
                    if (offered.contains(QStringLiteral("Soudure"))) {
                        pick(l->ListView1, QStringLiteral("Soudure"), 1);
                        l->ChooseSelectedRow();
                    } else {
                        l->Command2->click(); // closed without a choice
                    }
                    return;
                }
                auto *d = qobject_cast<DefTaches *>(w);
                QVERIFY(d);
                QCOMPARE(d->windowTitle(), QStringLiteral("Définition des Tâches"));
                QCOMPARE(d->ListView1->toolTip(), QStringLiteral("Double-cliquez ici pour modifier une Tâche"));
                // "Zèbre" was saved without any times, and this is how the list words that.
                QCOMPARE(rows(d->ListView1, 1), QStringList{QStringLiteral("Sans durée")});
                QCOMPARE(d->LibTache->maxLength(), 120);
                QCOMPARE(d->focusWidget(), d->LibTache);
                QVERIFY(!d->Valider->isEnabled() && !d->Supprimer->isEnabled() && !d->Supp_Ress->isEnabled());
                for (const QString &blank : {QStringLiteral("  "), QStringLiteral("/")}) {
                    d->LibTache->setText(blank);
                    QVERIFY(!d->Valider->isEnabled());
                }
                d->LibTache->setText(QStringLiteral(" Pose d'écran Ω "));
                d->de->click();
                // Choosing "de" opens the row for the start time and locks row 0, the one for a
                // plain duration. Row 1 holds the start and row 2 the end.
                QVERIFY(d->TxtHeures[1]->isEnabled() && !d->TxtHeures[0]->isEnabled());
                d->TxtHeures[1]->setText(QStringLiteral("8"));
                // Setting the text from code does not leave the box, so its cleaning is called by
                // hand: "8" becomes "08", as the list's "08:00" later shows.
                d->CleanTimeBox(1, false);
                d->TxtHeures[2]->setText(QStringLiteral("12"));
                d->TxtMinutes[2]->setText(QStringLiteral("30"));
                d->Ajout_Ress->click();
                // The click returned only after the pick list had closed, so the chosen skill is
                // already in the list.
                QCOMPARE(rows(d->ListView2, 1), QStringList{QStringLiteral("Soudure")});
                QVERIFY(d->Supp_Ress->isEnabled());
                QVERIFY(!QxTest::saveWindowPicture(d, QStringLiteral("deftaches")).isEmpty());
                d->Valider->click();
                // The label has lost its outer spaces, and the list is in label order, with the
                // new type before the older one.
                QCOMPARE(rows(d->ListView1), (QStringList{QStringLiteral("Pose d'écran Ω"), QStringLiteral("Zèbre")}));
                QCOMPARE(rows(d->ListView1, 1).first(), QStringLiteral("De : 08:00 A : 12:30"));
                QCOMPARE(d->ListView1->topLevelItem(0)->background(0).color(), Board::colourFromLong(TaskTypes::DefaultBackColour));

                // Opened again: its kind, times and skill; the pick list then offers the other one.
                pick(d->ListView1, QStringLiteral("Pose d'écran Ω"));
                QTest::keyClick(d->ListView1, Qt::Key_Return);
                // The window now holds stored type 2; this number is what tells a change from a
                // creation.
                QCOMPARE(d->NoTache->text(), QStringLiteral("2"));
                QVERIFY(d->de->isChecked());
                // With a start and an end time, the duration is not used and reads zero; the
                // stored duree is checked as "00:00" below.
                QCOMPARE(d->TxtHeures[0]->text(), QStringLiteral("00"));
                QCOMPARE(d->TxtMinutes[2]->text(), QStringLiteral("30"));
                QCOMPARE(rows(d->ListView2), QStringList{QStringLiteral("Technique")});
                QVERIFY(d->Supprimer->isEnabled());
                d->Ajout_Ress->click();
                // offered was filled again by the nested call: the skill that the type already has
                // is left out.
                QCOMPARE(offered, QStringList{QStringLiteral("Câblage")});
                QCOMPARE(d->ListView2->topLevelItemCount(), 1);
                // Removing a skill asks first, so the answer is queued before the click.
                rec.answer(Msg::ResYes);
                d->Supp_Ress->click();
                QVERIFY(!d->Supp_Ress->isEnabled());

                // Deleting the type used by a task is refused.
                pick(d->ListView1, QStringLiteral("Zèbre"));
                // Opening another type drops the unsaved removal of the skill, which the last
                // checks rely on.
                d->OpenSelectedType();
                // The question comes before the check on use: the user says yes, and the delete is
                // then refused because task 40 has type 1.
                rec.answer(Msg::ResYes);
                d->Supprimer->click();
                QCOMPARE(rec.texts().last(), QStringLiteral("Impossible de supprimer cette tâche - Des données existent"));
                QCOMPARE(d->ListView1->topLevelItemCount(), 2);
                driven = true;
            });
            DefTaches::Open(nullptr);
        }
        QVERIFY(driven);
        QCOMPARE(offered, QStringList{QStringLiteral("Câblage")});
        QCOMPARE(text(Db::SqlStatement("select libtache from qx_taches where noidtache = 2")), QStringLiteral("Pose d'écran Ω"));
        QCOMPARE(text(Db::SqlStatement("select durde from qx_taches where noidtache = 2")), QStringLiteral("08:00"));
        QCOMPARE(text(Db::SqlStatement("select duree from qx_taches where noidtache = 2")), QStringLiteral("00:00"));
        // No colour was chosen in the window, so the type is stored with the default background,
        // the one the list showed above.
        QCOMPARE(text(Db::SqlStatement("select coulfond from qx_taches where noidtache = 2")), QStringLiteral("12640511"));
        // The skill removed in the window was never saved: the stored one stays.
        QCOMPARE(number("select count(*) from qx_tachescompetences where noidtache = 2 and noidcomp = 1"), 1);
        QCOMPARE(number("select count(*) from qx_taches_desc"), 1);
    }

    // A required skill deleted since: named, kept as a marked row, written back by a save.
    void deletedRequiredSkillKept_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void deletedRequiredSkillKept()
    {
        QX_OPEN_BACKEND(true);
        QVERIFY(addDomain(QStringLiteral("TECH"), QStringLiteral("Technique")) && addSkill(1, QStringLiteral("TECH"), QStringLiteral("Soudure")));
        QCOMPARE(TaskTypes::Save(*SharedDatabase, TaskTypes::TaskType{0, QStringLiteral("Pose")}, {}, nullptr), Tx::Outcome::Done);
        // Skill 1 exists and skill 99 has no row in qx_competences. The links are written straight
        // into the table, which gives the state left when a skill is deleted after a type came to
        // require it.
        for (int skill : {1, 99})
            QVERIFY(insertRow(QStringLiteral("qx_tachescompetences"), {{QStringLiteral("noidtache"), 1}, {QStringLiteral("noidcomp"), skill}}));
        // The same ordered statement is run before and after, so the two lists can be compared
        // directly.
        const Db::SqlStatement stored(QStringLiteral("select noidcomp from qx_tachescompetences order by noidcomp"));
        const QStringList before = UsersFixture::rowsOf(stored);
        QxTest::MsgRecorder rec;
        bool driven = false;
        {
            QxTest::ModalDriver drive([&](QWidget *w) {
                auto *d = qobject_cast<DefTaches *>(w);
                QVERIFY(d);
                pick(d->ListView1, QStringLiteral("Pose"));
                QTest::keyClick(d->ListView1, Qt::Key_Return);
                // The box comes as the type is opened, before any change, and names the lost skill
                // by its number, the only thing still known of it.
                QCOMPARE(rec.texts(), QStringList{QStringLiteral("Cet élément enregistré n'existe plus :\n- Compétence : n° 99")});
                QCOMPARE(rows(d->ListView2, 1), (QStringList{QStringLiteral("Soudure"), QStringLiteral("n° 99 (n'existe plus)")}));
                QVERIFY(d->Valider->isEnabled());
                d->Valider->click();
                // The count is still 1: saving does not name the missing skill a second time.
                QCOMPARE(rec.count(), 1);
                QVERIFY(!d->Valider->isEnabled()); // saved, the editor cleared
                d->close();
                driven = true;
            });
            DefTaches::Open(nullptr);
        }
        QVERIFY(driven);
        // Both links are still there, 99 included. A save that wrote only the skills it could find
        // would have lost that one.
        QCOMPARE(UsersFixture::rowsOf(stored), before);
    }

    // A system colour stays the stored reference when the type is saved untouched; the
    // controls carry their names, control arrays as "<name>_<index>".
    void systemColoursKept()
    {
        QVERIFY(QxTest::openFreshSqlite());
        // The high bit marks a reference to a system colour instead of a colour value. As a signed
        // 32-bit number, 0x80000005 is -2147483643, and that is the text expected in the table at
        // the end.
        const qint32 window = qint32(0x80000005u);
        QCOMPARE(TaskTypes::Save(*SharedDatabase, TaskTypes::TaskType{0, QStringLiteral("Système"), window, qint32(0x80000012u)}, {}, nullptr),
                 Tx::Outcome::Done);
        QxTest::MsgRecorder rec;
        QxTest::ModalDriver drive([&](QWidget *w) {
            // The names are looked up as object names, so a renamed or unnamed control fails here
            // with its name in the message.
            for (const char *name : {"ListView1", "LibTache", "PicFond", "Indetermine", "de", "TxtHeures_2", "TxtMinutes_0",
                                     "VscrollHeure_1", "ListView2", "Ajout_Ress", "Supp_Ress", "Valider", "Quitter"})
                QVERIFY2(w->findChild<QWidget *>(QString::fromLatin1(name)), name);
            auto *d = qobject_cast<DefTaches *>(w);
            pick(d->ListView1, QStringLiteral("Système"));
            d->OpenSelectedType();
            // On screen the reference is resolved to a real colour. Saving that colour instead of
            // the reference would pass this check and fail the two on the stored values.
            QCOMPARE(d->PicFond->palette().color(QPalette::Window), Board::colourFromLong(window));
            d->Valider->click();
        });
        DefTaches::Open(nullptr);
        QCOMPARE(rec.count(), 0);
        QCOMPARE(text(Db::SqlStatement("select coulfond from qx_taches")), QString::number(window));
        QCOMPARE(text(Db::SqlStatement("select coultexte from qx_taches")), QString::number(qint32(0x80000012u)));
    }

    // Rights of "DEFTACHES": without modify no type opens and no skill is added; without
    // create nothing new is saved.
    void taskTypeRights()
    {
        QVERIFY(QxTest::openFreshSqlite());
        // The three figures are create, modify and delete, in the order of WindowRights: only
        // creation is granted.
        QVERIFY(logInWith(ScreenCodes::DefTaches, 1, 0, 0));
        // The type is stored by calling Save() directly, without the window, so that there is a
        // row which the user may not open.
        QCOMPARE(TaskTypes::Save(*SharedDatabase, TaskTypes::TaskType{0, QStringLiteral("A")}, {}, nullptr), Tx::Outcome::Done);
        QxTest::MsgRecorder rec;
        QxTest::ModalDriver drive([&](QWidget *w) {
            auto *d = qobject_cast<DefTaches *>(w);
            QVERIFY(d);
            QCOMPARE(d->WindowRights, (std::array<bool, 3>{{true, false, false}}));
            pick(d->ListView1, QStringLiteral("A"));
            d->OpenSelectedType();
            // An empty number shows that the type was not opened, so what is typed next counts as
            // a new type.
            QVERIFY(d->NoTache->text().isEmpty());
            d->Ajout_Ress->click();
            d->LibTache->setText(QStringLiteral("B"));
            d->Valider->click();
            // The rights are swapped in the open window, which tests the refusal to create without
            // a second login.
            d->WindowRights = {{false, true, true}};
            d->LibTache->setText(QStringLiteral("C"));
            d->Valider->click();
        });
        DefTaches::Open(nullptr);
        // One message for each refusal, in order: opening "A", adding a skill, and creating "C".
        // Saving "B" was allowed and gave none.
        QCOMPARE(rec.texts(), (QStringList{QStringLiteral("Vous n'avez pas le droit de modifier les Tâches"),
                                           QStringLiteral("Vous n'avez pas le droit de modifier des Tâches"),
                                           QStringLiteral("Vous n'avez pas le droit de créer les Tâches")}));
        // The two rows are "A" and "B"; "C" was refused.
        QCOMPARE(number("select count(*) from qx_taches"), 2);
    }

    // Cost items: the mode's items only, amounts shown with the regional separator and
    // stored with a point, an opened item keeping its number.
    void costItems_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void costItems()
    {
        QX_OPEN_BACKEND(true);
        // Set before the window is built, so that its amounts are written with a decimal comma.
        // The C locale is put back after the window has closed.
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        // An item of kind 0, while the window is opened below in mode 1, so its list must start
        // empty.
        QVERIFY(insertRow(QStringLiteral("qx_couts"), {{QStringLiteral("noid"), 1}, {QStringLiteral("libcout"), QStringLiteral("Vente")},
                                                       {QStringLiteral("typecout"), 0}, {QStringLiteral("mtunit"), 3}}));
        QxTest::MsgRecorder rec;
        QxTest::ModalDriver drive([&](QWidget *w) {
            auto *c = qobject_cast<GesCouts *>(w);
            QVERIFY(c);
            QCOMPARE(c->ListView1->topLevelItemCount(), 0);
            QCOMPARE(c->focusWidget(), c->LibCout);
            QVERIFY(!c->Valider->isEnabled() && !c->Supprimer->isEnabled());
            c->LibCout->setText(QStringLiteral("Déplacement Ø中"));
            c->MtCout->setText(QStringLiteral("12.5"));
            // A point is accepted as well as a comma: "12.5" becomes "12,50", with the regional
            // separator and two decimals. It is called by hand because setting the text does not
            // leave the box.
            c->NormaliseAmount();
            QCOMPARE(c->MtCout->text(), QStringLiteral("12,50"));
            c->Valider->click();
            QCOMPARE(rows(c->ListView1), QStringList{QStringLiteral("Charge")});
            QCOMPARE(rows(c->ListView1, 2), QStringList{QStringLiteral("12,50")});
            pick(c->ListView1, QStringLiteral("Charge"));
            // The signal is emitted directly, so the test does not depend on where the row is
            // drawn.
            emit c->ListView1->itemDoubleClicked(c->ListView1->currentItem(), 0);
            // The new item is number 2 although it is the first of its kind: the numbers run over
            // both modes.
            QCOMPARE(c->RgCout->text(), QStringLiteral("2"));
            c->MtCout->setText(QStringLiteral("7,255"));
            c->NormaliseAmount();
            QVERIFY(!QxTest::saveWindowPicture(c, QStringLiteral("gescouts")).isEmpty());
            c->Valider->click();
            // The empty number shows that the editor is ready for a new item again, so a later
            // save would not overwrite item 2.
            QVERIFY(c->RgCout->text().isEmpty());
        });
        GesCouts::Open(nullptr, QStringLiteral("1"));
        QLocale::setDefault(QLocale::c());
        QCOMPARE(rec.count(), 0);
        QCOMPARE(number("select count(*) from qx_couts"), 2);
        QCOMPARE(text(Db::SqlStatement("select libcout from qx_couts where noid = 2 and typecout = 1")), QStringLiteral("Déplacement Ø中"));
        // A range instead of an equality leaves room for the rounding of 7,255. A comma lost on
        // the way, giving 7 or 7255, would fall outside it.
        QCOMPARE(count(Db::SqlStatement("select count(*) from qx_couts where noid = 2 and mtunit > 7.24 and mtunit < 7.26")), 1);
    }

    // Skills: a domain created in the code-table editor comes back selected, a skill saved
    // shows its domain label, and header clicks sort ascending then descending.
    void skills_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void skills()
    {
        QX_OPEN_BACKEND(true);
        QVERIFY(addDomain(QStringLiteral("B"), QStringLiteral("Bâtiment")) && addSkill(3, QStringLiteral("B"), QStringLiteral("Maçon"))
                && addSkill(4, QStringLiteral("ZZ"), QStringLiteral("Sans domaine")));
        QxTest::MsgRecorder rec;
        QxTest::ModalDriver drive([&](QWidget *w) {
            // Reached while the skills window is still being worked: F8 in the domain box opens
            // the code-table editor as a second modal window.
            if (auto *t = qobject_cast<SaisTables *>(w)) {
                QCOMPARE(t->windowTitle(), QStringLiteral("Domaines ou Niveaux"));
                typeAndEnter(t->code, QStringLiteral("ELEC"));
                t->libelle->setText(QStringLiteral("Électricité"));
                t->Valider->click();
                pick(t->ListView1, QStringLiteral("ELEC"));
                // The double click is what hands the new domain back; saving it alone would not
                // choose it.
                t->ListView1_DblClick();
                return;
            }
            auto *g = qobject_cast<GesCompetences *>(w);
            QVERIFY(g);
            // A skill whose domain has no row shows the bare code, here "ZZ", in place of a label.
            QCOMPARE(rows(g->ListView1), (QStringList{QStringLiteral("Bâtiment"), QStringLiteral("ZZ")}));
            QVERIFY(!g->Valider->isEnabled() && !g->Supprimer->isEnabled());
            QCOMPARE(g->LibCompetence->maxLength(), 60);
            g->LibCompetence->setText(QStringLiteral("Tableau Ω"));
            // For a new skill the label is not enough: saving stays closed until a domain is
            // chosen.
            QVERIFY(!g->Valider->isEnabled());
            QTest::keyClick(g->LibDomaine, Qt::Key_F8);
            QCOMPARE(g->LibDomaine->currentText(), QStringLiteral("Électricité"));
            QVERIFY(g->Valider->isEnabled());
            g->Valider->click();
            // The order is that of the domain labels: Bâtiment, Électricité, ZZ. The accented É
            // comes between B and Z, where a comparison of character codes would put it after Z.
            QCOMPARE(rows(g->ListView1, 1), (QStringList{QStringLiteral("Maçon"), QStringLiteral("Tableau Ω"), QStringLiteral("Sans domaine")}));
            // The domain labels are looked up in memory: two statements whatever the rows.
            SharedDatabase->resetStatementCount();
            QVERIFY(g->FillSkillList());
            QCOMPARE(SharedDatabase->statementCount(), 2);
            // The first click on the label column sorts upwards, with "Maçon" first, and the
            // second turns the order round, with "Tableau Ω" first.
            g->ListView1_ColumnClick(1);
            QCOMPARE(rows(g->ListView1, 1).first(), QStringLiteral("Maçon"));
            g->ListView1_ColumnClick(1);
            QCOMPARE(rows(g->ListView1, 1).first(), QStringLiteral("Tableau Ω"));
            // A skill without a domain row opens with its domain named and none chosen, and is
            // saved unchanged with the domain it keeps.
            pick(g->ListView1, QStringLiteral("Sans domaine"), 1);
            g->OpenSelectedSkill();
            QCOMPARE(g->RgCompetence->text(), QStringLiteral("4"));
            // No entry is chosen, instead of the first one standing in. Had the box fallen back on
            // another domain, the save below would have moved the skill there without a word.
            QCOMPARE(g->LibDomaine->currentIndex(), -1);
            QCOMPARE(rec.texts(), QStringList{QStringLiteral("Cet élément enregistré n'existe plus :\n- Domaine : ZZ")});
            // Emptied so that the save can be shown to raise no box of its own.
            rec.clear();
            QVERIFY(!QxTest::saveWindowPicture(g, QStringLiteral("gescompetences")).isEmpty());
            // Unlike a new skill, a stored one can be saved with no domain chosen, since it keeps
            // the code it has.
            QVERIFY(g->Valider->isEnabled());
            g->LibCompetence->setText(QStringLiteral("Sans domaine Ø"));
            g->Valider->click();
            QCOMPARE(rec.texts(), QStringList());
            QCOMPARE(text(Db::SqlStatement("select codedomaine from qx_competences where noid = 4")), QStringLiteral("ZZ"));
            QCOMPARE(text(Db::SqlStatement("select libelle from qx_competences where noid = 4")), QStringLiteral("Sans domaine Ø"));
            g->Quitter->click();
        });
        GesCompetences::Open(nullptr);
        QCOMPARE(rec.count(), 0);
        QVERIFY(!SkillsFormOpen);
        // Number 5 follows the highest number stored before, 4.
        QCOMPARE(text(Db::SqlStatement("select codedomaine from qx_competences where noid = 5")), QStringLiteral("ELEC"));
    }

    // The step list and its editor: a step created with two criteria, a duplicate refused, a
    // criterion on a deleted type, and a step deleted with its criteria.
    void steps_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void steps()
    {
        QX_OPEN_BACKEND(true);
        for (const char *l : {"Devis", "Pose"})
            QCOMPARE(TaskTypes::Save(*SharedDatabase, TaskTypes::TaskType{0, QString::fromUtf8(l)}, {}, nullptr), Tx::Outcome::Done);
        QVERIFY(insertRow(QStringLiteral("qx_etapes"), {{QStringLiteral("noetape"), 1}, {QStringLiteral("libetape"), QStringLiteral("Zéro")}}));
        // The criterion names type 9, which was never created; only "Devis" (1) and "Pose" (2)
        // exist. Step 1 is thus the one with a missing type, and the step created later gets
        // number 2.
        QVERIFY(insertRow(QStringLiteral("qx_etapes_taches"), {{QStringLiteral("noetape"), 1}, {QStringLiteral("notache"), 9}, {QStringLiteral("typecrit"), 1}}));
        QxTest::MsgRecorder rec;
        QPointer<ListEtapes> list = ListEtapesInstance.get();
        // The test sets the flag itself because it shows the window directly, without the menu.
        // Form_Activate() is also called by hand, so that filling the list does not wait for the
        // window system to activate the window.
        StepListOpen = true;
        list->show();
        list->Form_Activate();
        QCOMPARE(rows(list->ListView1), QStringList{QStringLiteral("Zéro")});
        QVERIFY(list->Ajouter->isEnabled() && list->Supprimer->isEnabled());
        // Counts the editor's openings and tells the driver which one it is in: the first creates
        // a step, the second opens the stored one.
        int shown = 0;
        {
            QxTest::ModalDriver drive([&](QWidget *w) {
                auto *f = qobject_cast<Frm_Avancement *>(w);
                QVERIFY(f);
                ++shown;
                if (shown == 1) {
                    QCOMPARE(f->windowTitle(), QStringLiteral("Etats d'avancement"));
                    QCOMPARE(f->LibCritere->itemText(1), QStringLiteral("A eu lieu pour le Client/Ressource"));
                    QCOMPARE(f->LibTache->count(), 2);
                    f->LibEtape->setText(QStringLiteral(" Chantier l'été 中 "));
                    // No kind of criterion is chosen yet, so the line is refused.
                    f->Valid_Donnee_Click();
                    QCOMPARE(rec.texts().last(), QStringLiteral("Vous devez renseigner le type de critère"));
                    f->TypeAhead(QStringLiteral("p"));
                    // Entries count from 1, with Devis as 1 and Pose as 2. The small "p" finds
                    // "Pose", so case does not matter.
                    QCOMPARE(f->TaskTypeEntry, 2);
                    f->LibCritere->setCurrentIndex(2);
                    f->Valid_Donnee_Click();
                    f->SelectTaskTypeEntry(2);
                    // The same type with another kind of criterion is still a duplicate: the type
                    // alone decides.
                    f->LibCritere->setCurrentIndex(1);
                    f->Valid_Donnee_Click();
                    QCOMPARE(rec.texts().last(), QStringLiteral("Ce critère est déjà donné"));
                    f->SelectTaskTypeEntry(1);
                    // The kind chosen before the refusal is still selected, so "Devis" is added
                    // with kind 1 without choosing it again.
                    f->Valid_Donnee_Click();
                    QCOMPARE(rows(f->ListView1, 2), (QStringList{QStringLiteral("Tâche inexistante"), QStringLiteral("Tâche existante")}));
                    // Editing a row keeps its own type.
                    pick(f->ListView1, QStringLiteral("Pose"));
                    f->ChooseCriterion();
                    // While a row is edited its number is held here, which sets it apart from a
                    // new line: the duplicate check must not stop the row because of its own type.
                    QCOMPARE(f->NoCritere->text(), QStringLiteral("1"));
                    f->LibCritere->setCurrentIndex(1);
                    f->Valid_Donnee_Click();
                    QCOMPARE(rows(f->ListView1, 2).first(), QStringLiteral("Tâche existante"));
                    QVERIFY(!QxTest::saveWindowPicture(f, QStringLiteral("frm_avancement")).isEmpty());
                    // Both lines now have kind 1, which is why two rows are expected for step 2 at
                    // the end.
                    f->Valider->click();
                } else {
                    // A criterion whose type was deleted: named, and kept by a save that
                    // leaves it alone; opened, no other type stands in for it.
                    const QString named = QStringLiteral("Cet élément enregistré n'existe plus :\n- Type de Tâche : n° 9");
                    // The message is already recorded when the driver gets the window, so it comes
                    // before the user can do anything.
                    QCOMPARE(rec.texts().last(), named);
                    QCOMPARE(f->LibEtape->text(), QStringLiteral("Zéro"));
                    QCOMPARE(rows(f->ListView1), QStringList{QStringLiteral("??????")});
                    pick(f->ListView1, QStringLiteral("??????"));
                    // Emptied because opening the criterion must name the missing type again, with
                    // the same words as before.
                    rec.clear();
                    f->ChooseCriterion();
                    QCOMPARE(rec.texts(), QStringList{named});
                    QCOMPARE(f->LibTache->currentIndex(), -1);
                    // Accepting the line with no type selected keeps the 9 it had, as the next
                    // check reads from the list.
                    f->Valid_Donnee_Click();
                    QCOMPARE(rows(f->ListView1, 1), QStringList{QStringLiteral("9")});
                    f->Valider->click();
                }
            });
            // Returns once the driver has worked the editor and it has closed, so the list can be
            // checked at once.
            list->Ajouter_Click();
            QCOMPARE(rows(list->ListView1), (QStringList{QStringLiteral("Chantier l'été 中"), QStringLiteral("Zéro")}));
            pick(list->ListView1, QStringLiteral("Zéro"));
            list->ListView1_DblClick();
        }
        QCOMPARE(shown, 2);
        QCOMPARE(number("select count(*) from qx_etapes_taches where noetape = 2 and typecrit = 1"), 2);
        // The link to the missing type went through an opening, an edit and a save unchanged.
        QCOMPARE(number("select count(*) from qx_etapes_taches where noetape = 1 and notache = 9 and typecrit = 1"), 1);
        QVERIFY(!QxTest::saveWindowPicture(list, QStringLiteral("listetapes")).isEmpty());
        rec.answer(Msg::ResYes);
        pick(list->ListView1, QStringLiteral("Zéro"));
        list->Supprimer_Click();
        QCOMPARE(rows(list->ListView1), QStringList{QStringLiteral("Chantier l'été 中")});
        // The criteria go with their step, so none is left pointing to a step that is gone.
        QCOMPARE(number("select count(*) from qx_etapes_taches where noetape = 1"), 0);
        // Esc closes the list. flush() comes before the check so that the closing is complete when
        // the flag is read.
        QTest::keyClick(list->ListView1, Qt::Key_Escape);
        flush();
        QVERIFY(!StepListOpen);
    }

    // Without the rights of "ETAPES" the list offers nothing; with no task type the editor
    // says so and closes.
    void stepRights()
    {
        QVERIFY(QxTest::openFreshSqlite());
        QVERIFY(insertRow(QStringLiteral("qx_etapes"), {{QStringLiteral("noetape"), 1}, {QStringLiteral("libetape"), QStringLiteral("Un")}}));
        // Creation only. No task type is stored either, which the second half of the test needs.
        QVERIFY(logInWith(ScreenCodes::Etapes, 1, 0, 0));
        QxTest::MsgRecorder rec;
        QPointer<ListEtapes> list = ListEtapesInstance.get();
        list->show();
        list->Form_Activate();
        // The buttons follow the rights as soon as the list is filled: adding is open, deleting is
        // closed.
        QVERIFY(list->Ajouter->isEnabled() && !list->Supprimer->isEnabled());
        int shown = 0;
        {
            // The driver only counts, so an editor that failed to close by itself would not be
            // closed from here.
            QxTest::ModalDriver drive([&](QWidget *) { ++shown; });
            pick(list->ListView1, QStringLiteral("Un"));
            // Without the right to modify, a double click opens no editor, and the count must stay
            // at 0.
            list->ListView1_DblClick();
            QCOMPARE(shown, 0);
            list->Ajouter_Click();
        }
        QCOMPARE(shown, 1);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Vous devez d'abord définir des Tâches")});
        // The list is still open at this point; releasing it keeps it from being reused by the
        // next test.
        ListEtapesInstance.release();
    }

    // The main window opens the step list and the skills once each; the board's settings
    // menu and the language test window reach the task types and the urgencies.
    // A catalogue window's write (or the resource card's delete) that the engine refuses: the
    // engine's words go to the log, the user reads what was tried, nothing is written.
    void refusedWritesAreLoggedAndWorded_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("window");  // the window, and what it tries
        QTest::addColumn<QString>("table");   // whose writes the engine refuses
        QTest::addColumn<QString>("kind");    // insert, update or delete
        QTest::addColumn<QString>("message"); // what the user reads
        QTest::addColumn<QString>("logged");  // the log line's start
        const struct {
            // The first word of window selects the window and its label field, and kind selects
            // what is done in it, so a new case must keep to both conventions.
            const char *window, *table, *kind, *message, *logged;
        } cases[] = {
            {"zone created", "qx_zones", "insert", "Erreur lors de la création de la zone", "zone write"},
            {"zone changed", "qx_zones", "update", "Erreur lors de la mise à jour de la zone", "zone write"},
            {"task type changed", "qx_taches", "update", "Erreur lors de la mise à jour de la Tâche", "task type write"},
            {"task type deleted", "qx_taches", "delete", "Erreur lors de la suppression", "task type delete"},
            {"urgency changed", "qx_urgences", "update", "Erreur lors de la mise à jour du code urgence", "urgency write"},
            {"urgency deleted", "qx_urgences", "delete", "Erreur lors de la suppression", "urgency delete"},
            {"contract type changed", "qx_contrats", "update", "Erreur lors de la mise à jour des contrats", "contract type write"},
            {"contract type deleted", "qx_contrats", "delete", "Erreur lors de la suppression", "contract type delete"},
            {"leave type changed", "qx_conges", "update", "Erreur lors de la mise à jour du code conge", "leave type write"},
            {"leave type deleted", "qx_conges", "delete", "Erreur lors de la suppression", "leave type delete"},
            {"resource deleted", "qx_ressources", "delete", "Erreur lors de la suppression de la Ressource", "resource delete"},
        };
        // Each of the cases runs on each back-end, under a name such as "zone created/sqlite".
        for (const QString &backend : QxTest::backends())
            for (const auto &c : cases)
                QTest::newRow(qPrintable(QString::fromLatin1(c.window) + QLatin1Char('/') + backend))
                    << backend << QString::fromLatin1(c.window) << QString::fromLatin1(c.table) << QString::fromLatin1(c.kind)
                    << QString::fromUtf8(c.message) << QString::fromLatin1(c.logged);
    }
    void refusedWritesAreLoggedAndWorded()
    {
        QX_OPEN_BACKEND(true);
        QFETCH(QString, window);
        QFETCH(QString, table);
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QFETCH(QString, logged);
        using M = QVariantMap;
        // One row in each table, so that whatever window the case opens, its first row is the one
        // to change or delete.
        QVERIFY(insertRow(QStringLiteral("qx_zones"), M{{"noidzone", 1}, {"libzone", "Sud"}, {"coulfond", 255}, {"coultexte", 0}}));
        QVERIFY(insertRow(QStringLiteral("qx_taches"), M{{"noidtache", 4}, {"libtache", "Pose"}}));
        QVERIFY(insertRow(QStringLiteral("qx_urgences"), M{{"code", "HAUTE"}, {"libelle", "Haute"}}));
        QVERIFY(insertRow(QStringLiteral("qx_contrats"), M{{"code", "CDD"}, {"libelle", "Durée déterminée"}, {"duree", 0}}));
        QVERIFY(exec(Db::SqlStatement(QxTest::leaveTypeInsert(QStringLiteral("CP"), QStringLiteral("Congés payés")))));
        QVERIFY(insertRow(QStringLiteral("qx_ressources"), M{{"noid", 1}, {"libelle", "Martin"}}));
        // Comes after the inserts, which the refusal would otherwise stop. Only this table and
        // this kind of write are refused.
        QVERIFY(refuse(table, kind));
        // The local name hides the helper rows() for the rest of this function.
        const Db::SqlStatement rows(QStringLiteral("select * from ") + table);
        const QStringList before = UsersFixture::rowsOf(rows);

        QxTest::MsgRecorder rec;
        // Announced before the write, as Qt Test requires, and a failure if the line never comes.
        // For "urgency delete" the pattern matches a line starting with "urgency delete failed: "
        // that also holds the engine's own words.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^") + logged + QStringLiteral(" failed: .*refused by the test")));
        const QString label = kind == QLatin1String("insert") ? QStringLiteral("Nord Ø") : QStringLiteral("Łódź Ω");
        const QString field = window.startsWith(QLatin1String("zone"))       ? QStringLiteral("LibZone")
                              : window.startsWith(QLatin1String("task"))     ? QStringLiteral("LibTache")
                              : window.startsWith(QLatin1String("urgency"))  ? QStringLiteral("LibUrgence")
                              : window.startsWith(QLatin1String("contract")) ? QStringLiteral("LibContrat")
                                                                             : QStringLiteral("LibConge");
        bool driven = false;
        // The resource card is not a catalogue window and is shown without blocking, so it is
        // worked directly. With no answer queued, the recorder says yes to its questions.
        if (window == QLatin1String("resource deleted")) {
            QPointer<GesRessources> card = new GesRessources;
            card->MemoNoRessource->setText(QStringLiteral("1"));
            card->show();
            flush();
            card->Supprimer->click(); // Oui, Oui
            driven = true;
            delete card.data();
        } else {
            QxTest::ModalDriver drive([&](QWidget *w) {
                // The catalogue windows share this base, with its list and its buttons, so one
                // driver serves them all.
                auto *c = dynamic_cast<CatalogueWindow *>(w);
                QVERIFY(c);
                if (kind != QLatin1String("insert")) {
                    // A change or a delete needs a stored row, opened with Return. A creation
                    // skips this and uses the empty entry that the window starts with.
                    c->ListView1->setCurrentItem(c->ListView1->topLevelItem(0));
                    QTest::keyClick(c->ListView1, Qt::Key_Return);
                }
                if (kind == QLatin1String("delete")) {
                    c->Supprimer->click(); // Oui to each question
                } else {
                    // The label field differs from window to window, so it is found by its object
                    // name.
                    w->findChild<QLineEdit *>(field)->setText(label);
                    c->Valider->click();
                }
                driven = true;
                // After a refusal the window stays open; closing it here is what lets the blocking
                // call below return.
                w->close();
            });
            if (window.startsWith(QLatin1String("zone")))
                DefZones::Open(nullptr);
            else if (window.startsWith(QLatin1String("task")))
                DefTaches::Open(nullptr);
            else if (window.startsWith(QLatin1String("urgency")))
                GesUrgences::Open(nullptr);
            else if (window.startsWith(QLatin1String("contract")))
                GesContrats::OpenModal(nullptr);
            else
                GesConges::Open(nullptr);
        }
        flush();
        QVERIFY(driven);
        // The questions asked before a delete are recorded too, so the message is searched for
        // among the texts instead of being compared with the whole list.
        QVERIFY2(rec.texts().contains(message), qPrintable(rec.texts().join(QLatin1String(" | "))));
        QCOMPARE(rec.messages().at(rec.texts().indexOf(message)).title, QStringLiteral("Erreur"));
        // The refused write left the table's rows as they were, which also rules out a change made
        // before the refusal.
        QCOMPARE(UsersFixture::rowsOf(rows), before);
    }

    void wiredIntoTheProgram()
    {
        QVERIFY(QxTest::openFreshSqlite());
        QxTest::MsgRecorder rec;
        auto *m = new Principal;
        // Otherwise deleting the main window at the end could quit the test program with it.
        m->setQuitApplicationOnUnload(false);
        m->MenEtapes_Click();
        QPointer<ListEtapes> list = ListEtapesInstance.peek();
        QVERIFY(list && list->isVisible() && StepListOpen);
        // The second click must bring back the same window, not create another one.
        m->MenEtapes_Click();
        QCOMPARE(ListEtapesInstance.peek(), list.data());
        m->MenCompetences_Click();
        QVERIFY(GesCompetencesInstance.peek() && GesCompetencesInstance.peek()->isVisible() && SkillsFormOpen);
        QCOMPARE(rec.count(), 0);
        // The window is made from its name alone and not shown, so the test disposes of it.
        QWidget *u = ModLang::WindowByName(QStringLiteral("GesUrgences"));
        QVERIFY(qobject_cast<GesUrgences *>(u));
        u->deleteLater();
        // Both windows are released before the main window is deleted, and the flags are read only
        // after flush(), when the closing is complete.
        ListEtapesInstance.release();
        GesCompetencesInstance.release();
        delete m;
        flush();
        QVERIFY(!StepListOpen && !SkillsFormOpen);
    }
};
// Registers the class through a static object, before main() runs. The .moc file is included below
// because a class with Q_OBJECT declared in a .cpp file needs its generated code in the same unit.
QX_TEST(TestCatalogueWindows)
#include "test_catalogue_windows.moc"

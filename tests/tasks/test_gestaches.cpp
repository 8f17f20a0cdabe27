// The task window driven by its control names: opening as the board opens it, dates, times,
// spin buttons, counts, slices, predefined slots, validation messages, saving and deleting.
#include "tests/support/holdingproxy.h"
#include "tests/support/testsupport.h"
#include "tests/tasks/windowfixture.h"

#include "core/connection/registry.h"
#include "core/helpers/locks.h"
#include "core/modal.h"
#include "planning/periodicity/periodicity.h"
#include "tasks/data/taskhistory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTreeWidget>

using TaskFixture::at;
using TaskFixture::count;

namespace {

// Reads one top-level row in column order, so a whole row can be compared with a list of texts in
// a single QCOMPARE. The row has to exist: topLevelItem() gives null past the end, and the result
// is used directly.
QStringList rowTexts(const QTreeWidget *list, int row)
{
    QStringList out;
    for (int c = 0; c < list->columnCount(); ++c)
        out << list->topLevelItem(row)->text(c);
    return out;
}

// Types a text into a box and leaves it, as the user does.
void typeAndLeave(GesTaches *w, QLineEdit *box, const QString &text)
{
    // The box must hold the focus before the text is set, since leaving it is what the callers
    // want to test. Focus events reach the boxes only in an active window, which is why the tests
    // using this helper first call QxTest::waitActive().
    box->setFocus();
    box->setText(text);
    // Moving the focus to Commentaire makes the box lose it, and the callers read the cleaned text
    // and the new counts straight afterwards. setText() alone would leave a text such as "75"
    // standing in a minutes box.
    w->Commentaire->setFocus();
}

} // namespace

// Each test opens a database through the fixture, puts its window in w and drives it by its public
// controls. The tests share global state with the program, such as SharedDatabase,
// PlanningNeedsRedraw and UserManagementOn. A test that needs a flag in a given state therefore
// sets or checks it itself.
class TestGesTaches : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs this before each test function and again before each of its data rows, so
    // registry values written by one row are not meant to reach the next.
    void init() { QxTest::freshSettings(); }
    void cleanup()
    {
        // A window that was saved or closed may have deleted itself already. The guarded pointer
        // is then null and the delete does nothing. The window goes before the database is closed,
        // so its destructor still runs with the fixture in place.
        delete w.data();
        // Objects given to deleteLater() wait for an event loop that a test function does not run.
        // Sending the DeferredDelete events by hand destroys them here, before the fixture closes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TaskFixture::close();
    }

    // A new task saved by Valider, whose lock take's commit then loses its answer with the server
    // away (a proxy holds it back): the user asked for the save, which is stored and closes the
    // window, and is told nothing of the take; once the server is back, nothing more is told and
    // no lock of this computer's is left on the task, whether the take landed late or not.
    void aNewTasksLockTakeLeftInDoubtTellsNothing_data()
    {
        // True lets the held commit reach the server late, false throws it away. The test asks for
        // the same end state in both cases, because the program cannot know at the time which of
        // the two happened.
        QTest::addColumn<bool>("lands");
        QTest::newRow("landing") << true;
        QTest::newRow("dropped") << false;
    }
    void aNewTasksLockTakeLeftInDoubtTellsNothing()
    {
        // The order matters here: the fixture creates the database, the proxy is put in front of
        // its server, and SharedDatabase is replaced by a connection through the proxy. Only then
        // is the window opened, so its statements travel through the proxy.
        QFETCH(bool, lands);
        QX_REQUIRE_MARIADB();
        QVERIFY(WindowFixture::open(QStringLiteral("mariadb")));
        // The connection text is built from the name of the database the fixture has just opened,
        // so the connection through the proxy reaches the same tables and not a second, empty
        // database.
        const QString text = QxTest::mariaDbConnectText(SharedDatabase->databaseName());
        QxTest::HoldingProxy proxy(QxTest::serverPort(text));
        QVERIFY(proxy.ready());
        Db::DbError err;
        SharedDatabase = Db::openOdbc(proxy.through(text), &err);
        QVERIFY(SharedDatabase);
        QxTest::MsgRecorder rec;
        w = WindowFixture::openWindow();
        w->Commentaire->setPlainText(QStringLiteral("Créée Ø Ł Ω 中"));
        // taking turns true at the first insert into qx_verrou and stays so; held keeps the proxy
        // from being armed twice.
        bool taking = false, held = false;
        // Commits seen before the first lock insert, the task's own among them, pass untouched.
        // The next COMMIT reported as not yet answered arms the proxy, which also refuses new
        // connections from then on, so the program cannot settle the doubt by connecting again at
        // once.
        Db::setStatementObserver([&](const QString &sql, bool answered) {
            taking = taking || sql.startsWith(QLatin1String("insert into qx_verrou"));
            if (taking && !held && !answered && sql == QLatin1String("COMMIT")) {
                proxy.arm();
                proxy.refuse(true);
                held = true;
            }
            return false;
        });
        QPointer<GesTaches> alive(w.data());
        w->Valider->click();
        // The observer captures local variables by reference, so it must be gone before this
        // function returns. It is removed ahead of the next check because a failing QVERIFY leaves
        // the function at once.
        Db::setStatementObserver({});
        // Proves that the situation was really produced. Without this check the test would also
        // pass if no lock had been taken or no commit held, and it would then say nothing about a
        // commit in doubt.
        QVERIFY(held && proxy.holding());
        QCOMPARE(rec.count(), 0);
        // The window closes through a deferred deletion, which has to be delivered here before the
        // guarded pointer can show that it is gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!alive);

        // Released, the commit completes on the server and the lock row appears after the window
        // has gone. Dropped, the row never becomes permanent. The count of qx_verrou further down
        // must be 0 either way.
        if (lands)
            QVERIFY(proxy.release());
        else
            proxy.dropHeld();
        // Connections must be accepted again before reconnect() is called, which would otherwise
        // fail for the proxy's sake and not for the program's.
        proxy.refuse(false);
        QCoreApplication::processEvents();
        QVERIFY(SharedDatabase->reconnect()); // as the polls do
        QVERIFY(lecturesbase::ReadChangeStamp());
        QCoreApplication::processEvents();
        QCOMPARE(rec.count(), 0);
        // The save was committed before the lock was asked for, so the task must be there with its
        // text intact although the connection was lost later.
        QCOMPARE(TaskFixture::rows(QStringLiteral("select commentaire from qx_taches_desc")), QStringList{QStringLiteral("Créée Ø Ł Ω 中")});
        QCOMPARE(count(QStringLiteral("select count(*) from qx_verrou")), 0);
        // The proxy is a local object and is destroyed when this function returns, which is before
        // cleanup() runs. The connection through it is therefore closed here; cleanup() then calls
        // close() a second time.
        TaskFixture::close(); // while the proxy is there
    }

    void newTaskFromTheBoard_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    // The board's inputs preset the resource and the period; Valider saves and closes.
    void newTaskFromTheBoard()
    {
        QX_OPEN_TASK_BACKEND(WindowFixture::open);
        QxTest::MsgRecorder rec;
        // The setting is written before the window opens, and the row expected after the save has
        // 1 in its blocage column.
        Module1::WriteRegistryValue(QStringLiteral("Planning"), QStringLiteral("BlocAuto"), QStringLiteral("1"));
        PlanningNeedsRedraw = true; // left by an earlier window: loading this one clears it
        w = WindowFixture::openWindow();
        QVERIFY(!PlanningNeedsRedraw);
        QCOMPARE(w->windowTitle(), QStringLiteral("Gestion des Tâches - CREATION"));
        QVERIFY(!w->Supprimer->isEnabled());
        QCOMPARE(w->LibRessource->currentText(), QStringLiteral("Zoé Łukasz"));
        QCOMPARE(w->LibTache->currentText(), QStringLiteral("Installation")); // first by label
        QCOMPARE(w->LibClient->currentText(), QStringLiteral("Sans lien avec un Client"));
        // The day count moves in halves. Three hours of a nine-hour day are 33 % and give 0,00,
        // with the three hours left in the hour box; datesTimesAndCounts() expects 0,50 for four
        // hours, which are 44 %.
        QCOMPARE(w->NbJours[0]->text(), QStringLiteral("0,00"));  // 3 of 9 hours
        QCOMPARE(w->NbHeures[0]->text(), QStringLiteral("3,00"));
        QCOMPARE(w->AlerteAvant->count(), 27);
        QVERIFY(!w->LibHorPredef->isVisible());
        // One of three frames is shown for the period: 3 holds the single period, 5 the slices of
        // a split task and 6 the rule of a periodic one. A new task starts with the single period.
        QVERIFY(w->frm_gene[3]->isVisible() && !w->frm_gene[5]->isVisible() && !w->frm_gene[6]->isVisible());
        QxTest::saveWindowPicture(w, QStringLiteral("gestaches-new"));

        // Latin, Polish, Greek and Chinese letters stand in one text, which no single-byte
        // character set can hold together. A conversion to such a set anywhere between the box and
        // the table would make the comparison of the stored row fail.
        w->Commentaire->setPlainText(QStringLiteral("Øre Łódź Ωmega 中文"));
        // CodeClient and LibClient are parallel lists: the client's number is at the same index in
        // one as its label is in the other. The index found by the number 31 can therefore be used
        // to choose the label.
        const int atelier = w->CodeClient->findText(QStringLiteral("31"));
        w->LibClient->setCurrentIndex(atelier);
        // ClientIndex counts from 1 whereas the combo counts from 0, hence the added one. The
        // client stored further down must be 31.
        w->ClientIndex = atelier + 1;
        w->AlerteAvant->setCurrentIndex(6); // 30 min
        w->LibUtil->setCurrentIndex(3);     // the user Zoé (after the two groups and Martin)
        // Choosing with setCurrentIndex() does not emit the activated signal that a user's pick
        // does, so the test calls the method itself to take the chosen user into the recipients.
        w->SelectRecipient();
        QPointer<GesTaches> alive(w.data());
        w->Valider->click();
        QCOMPARE(rec.count(), 0);
        // Opening the window cleared this flag, so finding it set here shows that the save asked
        // the board to draw itself again. saveChecks() looks at the opposite case, where a refused
        // save leaves it false.
        QVERIFY(PlanningNeedsRedraw);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!alive);
        // The type is 7, the "Installation" that the window proposed by itself, since the test
        // chose none. The last column links the task to reminder number 1.
        QCOMPARE(TaskFixture::rows(QStringLiteral("select noid, noidtache, blocage, commentaire, noalerte from qx_taches_desc")),
                 QStringList{QStringLiteral("1|7|1|Øre Łódź Ωmega 中文|1")});
        QCOMPARE(TaskFixture::rows(QStringLiteral("select datedeb, datefin from qx_taches_dates")),
                 QStringList{QStringLiteral("2026-03-16 09:00:00|2026-03-16 12:00:00")});
        QCOMPARE(TaskFixture::rows(QStringLiteral("select noidressource from qx_taches_ressources")), QStringList{QStringLiteral("12")});
        QCOMPARE(TaskFixture::rows(QStringLiteral("select noidsoc from qx_taches_clients")), QStringList{QStringLiteral("31")});
        // The reminder's lead is stored in minutes, and the user's code in its encoded form, so
        // the expected text has to be encoded as well.
        QCOMPARE(TaskFixture::rows(QStringLiteral("select ecart, codeutil from qx_alertes")),
                 QStringList{QStringLiteral("30|") + Codage::EncodeText(QStringLiteral("zoé"))});
    }

    void existingTaskLoadsAndSavesUnchanged_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    // A split task with two resources and two clients opens as stored; Valider without a change
    // writes the same rows back.
    void existingTaskLoadsAndSavesUnchanged()
    {
        QX_OPEN_TASK_BACKEND(WindowFixture::open);
        QxTest::MsgRecorder rec;
        Tasks::TaskRecord r;
        r.noidtache = 4;
        r.urgence = QStringLiteral("nor"); // the catalogue writes it in upper case: the list shows "NOR"
        r.codeprojet = QStringLiteral("P1");
        r.commentaire = QStringLiteral("l'atelier");
        // A slice is start, end, days and hours, and at() takes the day of March 2026, the hour
        // and optional minutes. The second slice, 14:00 to 16:30 with 0 days and 2.5 hours, is the
        // row expected below as "0,00" and "2,50".
        r.slices = {{at(16, 9), at(16, 12), 0.5, 0}, {at(17, 14), at(17, 16, 30), 0, 2.5}, {at(18, 8), at(18, 18), 1, 0}};
        r.resources = {5, 12};
        r.clients = {31, 40};
        r.reminder.active = true;
        // 1440 minutes are 24 hours, which the lead time list must show as "1 jour".
        r.reminder.leadMinutes = 1440;
        r.reminder.comment = QStringLiteral("Rappel");
        r.reminder.recipients = {QStringLiteral("martin")};
        QVERIFY(Tasks::SaveTask(r));
        // The reference is read from the tables after SaveTask has given the record its number,
        // and not built from the record. Whatever SaveTask normalises is then the same on both
        // sides of the comparison.
        const QStringList stored = TaskFixture::dump(r.noid);

        w = WindowFixture::openWindow(r.noid);
        QCOMPARE(w->windowTitle(), QStringLiteral("Gestion des Tâches - MODIFICATION"));
        QVERIFY(w->Supprimer->isEnabled());
        QCOMPARE(w->LibTache->currentText(), QStringLiteral("Maintenance"));
        QCOMPARE(w->LibUrgence->currentText(), QStringLiteral("Normal"));
        QCOMPARE(w->LibProjet->currentText(), QStringLiteral("Projet Ω"));
        QVERIFY(w->AffMultiRessource->isChecked() && w->AffMultiClient->isChecked());
        QCOMPARE(w->ListRessource->topLevelItemCount(), 2);
        QCOMPARE(w->ListClient->topLevelItem(1)->text(0), QStringLiteral("Mme Durand Anne"));
        QVERIFY(w->Fractionnement[0]->isChecked() && !w->Fractionnement[1]->isChecked());
        QVERIFY(w->frm_gene[5]->isVisible() && !w->frm_gene[3]->isVisible());
        QCOMPARE(w->ListView1->topLevelItemCount(), 3);
        QCOMPARE(rowTexts(w->ListView1, 1), (QStringList{"17/03/2026", "14:00", "17/03/2026", "16:30", "0,00", "2,50"}));
        // Rows carry a key in the user data of their first column. Loading numbers them in order,
        // so the third row has "C3"; slices() shows how new keys go on from there.
        QCOMPARE(w->ListView1->topLevelItem(2)->data(0, Qt::UserRole).toString(), QStringLiteral("C3"));
        QCOMPARE(w->DtDebut->text(), QStringLiteral("16/03/2026"));
        QCOMPARE(w->AlerteAvant->currentText(), QStringLiteral("1 jour"));
        QCOMPARE(w->LibUtil->currentText(), QStringLiteral("Martin"));
        QCOMPARE(w->Commentaire->toPlainText(), QStringLiteral("l'atelier"));
        QxTest::saveWindowPicture(w, QStringLiteral("gestaches-split"));
        // With the third tab in front, its own frame is enabled and the first frame of the general
        // tab is disabled. The test goes back to the first tab before it saves, as a user would
        // leave the window.
        w->SSTab1->setCurrentIndex(2);
        QVERIFY(w->Frm_Alerte[0]->isEnabled() && !w->frm_gene[0]->isEnabled());
        QxTest::saveWindowPicture(w, QStringLiteral("gestaches-alerts"));
        w->SSTab1->setCurrentIndex(0);

        w->Valider->click();
        QCOMPARE(rec.count(), 0);
        // The urgency too is written back as it was stored.
        QCOMPARE(TaskFixture::dump(r.noid), stored);
        // Saving an unchanged task still adds to the history: the first entry comes from
        // SaveTask() above, the second from Valider.
        QCOMPARE(TaskFixture::history(), (QStringList{QStringLiteral("1:1:1"), QStringLiteral("2:0:1")}));
    }

    void storedChoiceNoLongerOffered_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("change");   // what the stored task holds that the lists lack
        QTest::addColumn<bool>("editor");      // the list's catalogue editor opened and closed before Valider
        QTest::addColumn<QString>("named");    // in the one message of the load ("" for none)
        QTest::addColumn<QString>("refusal");  // the save's own refusal ("" when it saves)
        // The tags are plain ASCII, but the expected messages contain accents, "°" and "«", so the
        // table is read with fromLatin1 for the tags and fromUtf8 for the messages.
        const struct {
            const char *tag;
            bool editor;
            const char *named, *refusal;
        } cases[] = {
            {"no type", false, "", ""},
            {"type deleted", false, "Type de Tâche : n° 4", ""},
            {"urgency deleted", false, "Urgence : URG", ""},
            {"project deleted", false, "Projet : P1", ""},
            {"type deleted", true, "Type de Tâche : n° 4", ""},
            {"urgency deleted", true, "Urgence : URG", ""},
            {"project deleted", true, "Projet : P1", ""},
            // Deleted in the editor while the window shows it: named when the list is read again.
            {"type deleted in its editor", true, "Type de Tâche : Maintenance", ""},
            {"urgency deleted in its editor", true, "Urgence : Urgent", ""},
            {"project deleted in its editor", true, "Projet : Projet Ω", ""},
            {"only resource deleted", false, "Ressource : n° 5", "Vous devez sélectionner une Ressource !"},
            {"one of two resources deleted", false, "Ressource : n° 5", "La Ressource « n° 5 » n'existe plus"},
            {"only client deleted", false, "Client : n° 31", "Le Client « n° 31 » n'existe plus"},
            {"only recipient deleted", false, "Destinataire de l'alerte : martin", "Vous n'allez envoyer le message à personne !!!"},
            {"one of two recipients deleted", false, "Destinataire de l'alerte : martin", ""},
            {"lead time not listed", false, "Délai de l'alerte : 25 min", ""},
        };
        // Tags such as "type deleted" occur twice, once with and once without the editor step. The
        // suffix keeps the row names apart, so that a failing row can be identified and run alone.
        for (const QString &backend : QxTest::backends())
            for (const auto &c : cases)
                QTest::newRow(qPrintable(QString::fromLatin1(c.tag) + (c.editor ? QStringLiteral(", editor closed/") : QStringLiteral("/")) + backend))
                    << backend << QString::fromLatin1(c.tag) << c.editor << QString::fromUtf8(c.named) << QString::fromUtf8(c.refusal);
    }
    // A stored choice the lists no longer offer is named once when the task opens, and is
    // still held after the list's catalogue editor has been opened and closed; Valider without
    // a change writes the task exactly as it was, or the save refuses it.
    void storedChoiceNoLongerOffered()
    {
        QX_OPEN_TASK_BACKEND(WindowFixture::open);
        QFETCH(QString, change);
        QFETCH(bool, editor);
        QFETCH(QString, named);
        QFETCH(QString, refusal);
        // In these cases the entry still exists while the window loads, and disappears only while
        // its catalogue editor is open. The delete, the moment of the message and its wording all
        // depend on this flag.
        const bool inEditor = change.endsWith(QLatin1String("in its editor"));
        // The common record has an active reminder with a listed lead time and an existing
        // recipient. Each case then spoils one thing only, so a message or a refusal can be put
        // down to that one thing.
        Tasks::TaskRecord r = WindowFixture::listedTask();
        r.codeprojet = QStringLiteral("P1");
        r.reminder.active = true;
        r.reminder.leadMinutes = 30;
        r.reminder.recipients = {QStringLiteral("zoé")};
        QString gone;
        // Each branch adapts the record where needed and prepares the delete that will make one
        // choice disappear. "no type" and "lead time not listed" leave gone empty, since there the
        // stored value itself is what the lists lack.
        if (change == QLatin1String("no type")) {
            r.noidtache = 0;
        } else if (change.startsWith(QLatin1String("type deleted"))) {
            gone = QStringLiteral("delete from qx_taches where noidtache = 4");
        } else if (change.startsWith(QLatin1String("urgency deleted"))) {
            gone = QStringLiteral("delete from qx_urgences where code = 'URG'");
        } else if (change.startsWith(QLatin1String("project deleted"))) {
            gone = QStringLiteral("delete from qx_projets where code = 'P1'");
        } else if (change.contains(QLatin1String("resource"))) {
            // With 5 and 12 stored and only 5 deleted, one valid resource remains. The save must
            // then refuse for the missing one by name, not with the message for having no resource
            // at all.
            if (change.startsWith(QLatin1String("one of two")))
                r.resources = {5, 12};
            gone = QStringLiteral("delete from qx_ressources where noid = 5");
        } else if (change == QLatin1String("only client deleted")) {
            r.clients = {31};
            gone = QStringLiteral("delete from qx_societes where noidsoc = 31");
        } else if (change.contains(QLatin1String("recipient"))) {
            // When zoé remains beside the deleted martin, the reminder still has somebody to go to
            // and the save goes through. With martin alone it would go to nobody, and is refused.
            r.reminder.recipients = change.startsWith(QLatin1String("one of two")) ? QStringList{QStringLiteral("martin"), QStringLiteral("zoé")}
                                                                                   : QStringList{QStringLiteral("martin")};
            // Users are stored under their encoded code, so the delete has to look for the encoded
            // form; the plain name would match no row.
            gone = QStringLiteral("delete from qx_utilisateurs where codeutil = '") + Codage::EncodeText(QStringLiteral("martin")) + QLatin1Char('\'');
        } else if (change == QLatin1String("lead time not listed")) {
            r.reminder.leadMinutes = 25;
        }
        // The task is saved while everything it names exists, and the entry is removed afterwards
        // by plain SQL. Deleting through a catalogue window would not do, since that also resets
        // the tasks that use an urgency, as referenceDeletedOnAnotherWorkstation() shows.
        QVERIFY(Tasks::SaveTask(r));
        if (!gone.isEmpty() && !inEditor)
            QVERIFY(SharedDatabase->execute(Db::SqlStatement(gone)));
        const QStringList stored = TaskFixture::dump(r.noid);

        QxTest::MsgRecorder rec;
        w = WindowFixture::openWindow(r.noid);
        if (inEditor) {
            QCOMPARE(rec.count(), 0);
        } else if (named.isEmpty()) {
            QCOMPARE(rec.count(), 0);
        } else {
            // One message names what has gone, under the title "Disparition". It comes while the
            // window loads, before the user has touched anything.
            QCOMPARE(rec.count(), 1);
            QVERIFY2(rec.texts().at(0).contains(named), qPrintable(rec.texts().at(0)));
            QCOMPARE(rec.messages().at(0).title, QStringLiteral("Disparition"));
        }
        // Nothing else stands in the place of what is gone: the combo has no entry chosen, or
        // the list keeps the row, marked.
        if (editor) {
            // The catalogue button is taken from the beginning of the case's name; anything that
            // is neither a type nor an urgency is a project here, because only those three have
            // editor cases.
            QPushButton *open = change.startsWith(QLatin1String("type")) ? w->DetTache
                                : change.startsWith(QLatin1String("urgency")) ? w->DetUrgence : w->DetProjet;
            // The driver has to exist before the button is clicked, because the click does not
            // return until the modal catalogue closes. The callback deletes the entry behind the
            // catalogue's back where the case asks for it, then closes the window.
            QxTest::ModalDriver drive([&](QWidget *catalogue) {
                if (inEditor)
                    QVERIFY(SharedDatabase->execute(Db::SqlStatement(gone)));
                catalogue->close();
            });
            rec.clear();
            open->click();
            // What was said at the load is not said again.
            QCOMPARE(rec.count(), inEditor ? 1 : 0);
            if (inEditor) {
                QVERIFY2(rec.texts().at(0).contains(named), qPrintable(rec.texts().at(0)));
                QCOMPARE(rec.messages().at(0).title, QStringLiteral("Disparition"));
            }
            // The suffix is cut off so that "type deleted in its editor" finds the same entry in
            // the table below as "type deleted": from here on both cases expect the same combo to
            // be empty.
            change.remove(QLatin1String(" in its editor"));
        }
        // Only cases that leave a single-choice combo without an entry are listed. For others
        // value() returns null and the check is skipped, such as one deleted resource of two,
        // where a list is shown instead.
        const QHash<QString, QComboBox *> emptied{{QStringLiteral("type deleted"), w->LibTache},
                                                  {QStringLiteral("urgency deleted"), w->LibUrgence},
                                                  {QStringLiteral("project deleted"), w->LibProjet},
                                                  {QStringLiteral("only resource deleted"), w->LibRessource},
                                                  {QStringLiteral("only client deleted"), w->LibClient},
                                                  {QStringLiteral("only recipient deleted"), w->LibUtil},
                                                  {QStringLiteral("lead time not listed"), w->AlerteAvant}};
        if (QComboBox *box = emptied.value(change))
            QCOMPARE(box->currentIndex(), -1);
        // A task stored without a type is not a lost choice: number 0 is shown as the entry "/",
        // and nothing is reported at the load or at the save.
        if (change == QLatin1String("no type"))
            QCOMPARE(w->LibTache->currentText(), QStringLiteral("/"));
        if (change == QLatin1String("one of two resources deleted")) {
            QVERIFY(w->AffMultiRessource->isChecked());
            QCOMPARE(w->ListRessource->topLevelItem(0)->text(0), QStringLiteral("n° 5 (n'existe plus)"));
            QxTest::saveWindowPicture(w, QStringLiteral("gestaches-gone-resource"));
        }
        // The deleted recipient keeps its row beside the remaining one, which is how an unchanged
        // save can write both back.
        if (change == QLatin1String("one of two recipients deleted"))
            QCOMPARE(w->ListUtil->topLevelItemCount(), 2);

        // The messages of the load and of the editor are cleared, so the count below covers the
        // save alone.
        rec.clear();
        QPointer<GesTaches> alive(w.data());
        w->Valider->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (refusal.isEmpty()) {
            QCOMPARE(rec.count(), 0);
            QVERIFY(!alive);
        } else {
            QCOMPARE(rec.count(), 1);
            QVERIFY2(rec.texts().at(0).contains(refusal), qPrintable(rec.texts().at(0)));
            QVERIFY(alive);
        }
        // One comparison serves both outcomes. A refused save must have written nothing, and an
        // accepted one must have written the lost code or number back instead of an empty or
        // replacement value.
        QCOMPARE(TaskFixture::dump(r.noid), stored);
    }

    void ruleNumbersBeyondTheEditorsLists_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<int>("item");       // the rule item stored beyond its list
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("named");  // in the editor's one message
        // The expected names show how each number is counted. The end-day offset 9 reads "J+9" and
        // the month-end offset 8 reads as the last day less 8, but months are stored from 0, so 12
        // is named as month 13.
        const struct {
            const char *tag;
            int item;
            const char *value, *named;
        } cases[] = {
            {"end-day offset 9", Periodicity::ItemJourfin, "9", "Jour : J+9"},
            {"month-end offset 8", Periodicity::ItemJourfinmois, "8", "Jour du mois : Dernier jour du mois-8"},
            {"month 12", Periodicity::ItemMoisan, "12", "Mois : n° 13"},
        };
        for (const QString &backend : QxTest::backends())
            for (const auto &c : cases)
                QTest::newRow(qPrintable(QString::fromLatin1(c.tag) + QLatin1Char('/') + backend))
                    << backend << c.item << QString::fromLatin1(c.value) << QString::fromUtf8(c.named);
    }
    // A stored rule holding a number its editor's list does not reach: the editor names it and
    // shows no entry; validated unchanged there and in the task window, the rule is stored as
    // it was.
    void ruleNumbersBeyondTheEditorsLists()
    {
        QX_OPEN_TASK_BACKEND(WindowFixture::open);
        QFETCH(int, item);
        QFETCH(QString, value);
        QFETCH(QString, named);
        Tasks::TaskRecord m = WindowFixture::listedTask();
        // The text begins with a separator, so split() gives an empty element 0 and the rule's
        // items start at 1: item 1 is 08:00 and item 2 is 12:00. The Periodicity constants index
        // this list directly.
        m.rule.DetPeriode = QStringLiteral("|08:00|12:00|0|1|0|1|1|1001000|0|1|0|111111111111|1|0|02/03/2026|30/06/2026").split(QLatin1Char('|'));
        m.rule.DetPeriode[item] = value;
        m.rule.YaUnePeriode = m.rule.HasPeriodicity = true;
        QVERIFY(Tasks::SaveTask(m));
        const QString rule = QStringLiteral("select jourfin, jourfinmois, moisan from qx_periode where noid = ") + QString::number(m.noid);
        const QStringList stored = TaskFixture::rows(rule);
        // Checks that SaveTask() stored the number as given. Had it been brought back into range,
        // the editor would have nothing unusual to show and the rest of the test would prove
        // little.
        QVERIFY(stored.value(0).contains(value));

        QxTest::MsgRecorder rec;
        w = WindowFixture::openWindow(m.noid);
        // Opening the task does not report the number; the message belongs to the rule's editor,
        // which is the window that has the short list.
        QCOMPARE(rec.count(), 0);
        // Starts at 0, a valid index, so that the -1 expected later can only come from the combo
        // read inside the editor.
        int shownIndex = 0;
        {
            // The callback runs while the click on Btn_ModifPeriode is waiting for the modal
            // editor. It picks the combo that belongs to the changed item, notes its index and
            // validates the editor without touching anything.
            QxTest::ModalDriver drive([&](QWidget *editor) {
                const char *const lists[] = {"DecalJour", "JourMois", "MoisAn"};
                const char *list = item == Periodicity::ItemJourfin ? lists[0] : item == Periodicity::ItemJourfinmois ? lists[1] : lists[2];
                shownIndex = editor->findChild<QComboBox *>(QString::fromLatin1(list))->currentIndex();
                if (item == Periodicity::ItemJourfin)
                    QxTest::saveWindowPicture(editor, QStringLiteral("frm_periode-kept"));
                editor->findChild<QAbstractButton *>(QStringLiteral("Valider"))->click();
            });
            w->Btn_ModifPeriode->click();
        }
        QCOMPARE(rec.count(), 1);
        // The whole text is compared, heading and single line, so a second item reported by
        // mistake would fail the test.
        QCOMPARE(rec.texts().at(0), QStringLiteral("Cet élément enregistré n'existe plus :\n- ") + named);
        QCOMPARE(shownIndex, -1);
        rec.clear();
        QPointer<GesTaches> alive(w.data());
        w->Valider->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(rec.count(), 0);
        QVERIFY(!alive);
        QCOMPARE(TaskFixture::rows(rule), stored);
    }

    // What B's task window chose is deleted on another workstation (a process of its own,
    // through its catalogue window) before B's Valider: the save is refused with a box naming
    // it, and nothing is stored; a stored urgency that the delete reset stays reset.
    void referenceDeletedOnAnotherWorkstation_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("chosen");   // what B's window holds
        QTest::addColumn<QStringList>("other"); // the other workstation's delete, in its window
        QTest::addColumn<QString>("refusal");
        // Shared by two cases: a new task with this urgency chosen, and a stored task that already
        // has it. The refusal reads the same, but the rows left in the table differ.
        const QString urgency = QStringLiteral("L'urgence « Urgent » n'existe plus : choisissez-en une autre pour enregistrer.");
        const struct {
            const char *chosen;
            QStringList other;
            QString refusal;
        } cases[] = {
            {"type", {"open DefTaches", "open-row ListView1 Maintenance", "click Supprimer"},
             QStringLiteral("Le Type de Tâche « Maintenance » n'existe plus : choisissez-en un autre pour enregistrer.")},
            {"urgency", {"open GesUrgences", "open-row ListView1 Urgent", "click Supprimer"}, urgency},
            {"stored urgency", {"open GesUrgences", "open-row ListView1 Urgent", "click Supprimer"}, urgency},
            {"recipient", {"open GesUtilisateurs", "open-row ListView1 martin", "click Supprimer"},
             QStringLiteral("L'utilisateur « martin » n'existe plus : la liste est relue.")},
        };
        for (const QString &backend : QxTest::backends())
            for (const auto &c : cases)
                QTest::newRow(qPrintable(QString::fromLatin1(c.chosen) + QLatin1Char('/') + backend))
                    << backend << QString::fromLatin1(c.chosen) << c.other << c.refusal;
    }
    void referenceDeletedOnAnotherWorkstation()
    {
        QFETCH(QString, backend);
        QFETCH(QString, chosen);
        QFETCH(QStringList, other);
        QFETCH(QString, refusal);
        if (backend == QLatin1String("mariadb"))
            QX_REQUIRE_MARIADB();
        QString db;
        // The database's location is needed here as well as the open connection, because the other
        // workstation runs as a separate process and must be given the same database to open.
        QVERIFY(WindowFixture::open(backend, &db));
        QVERIFY(QxTest::withoutUserManagement());
        // Stays 0 for the cases that work on a new task; openWindow() is called with it in every
        // case.
        qint64 stored = 0;
        if (chosen == QLatin1String("stored urgency")) {
            Tasks::TaskRecord r = WindowFixture::listedTask();
            QVERIFY(Tasks::SaveTask(r));
            stored = r.noid;
        }
        const QString tasks = QStringLiteral("select noid, noidtache, urgence, commentaire from qx_taches_desc");
        const QStringList before = TaskFixture::rows(tasks);
        QxTest::MsgRecorder rec;
        w = WindowFixture::openWindow(stored);
        if (chosen == QLatin1String("type")) {
            QVERIFY(QxTest::choose(w->LibTache, QStringLiteral("Maintenance")));
        } else if (chosen == QLatin1String("urgency")) {
            QVERIFY(QxTest::choose(w->LibUrgence, QStringLiteral("Urgent")));
        } else if (chosen == QLatin1String("recipient")) {
            // A recipient matters only with a reminder, so a lead time is chosen first. Without it
            // the save would have no reason to look at the deleted user.
            w->AlerteAvant->setCurrentIndex(6);
            QVERIFY(QxTest::choose(w->LibUtil, QStringLiteral("Martin")));
        }
        // Changes something besides the deleted choice, so a save that went through in part would
        // show up in the commentaire column compared at the end.
        w->Commentaire->setPlainText(QStringLiteral("Changé Ø 中"));
        QCOMPARE(rec.count(), 0);

        // The other workstation acts only after this window has read its lists and made its
        // choice. The window therefore still offers the deleted entry, and the refusal has to come
        // from a look at the database during the save.
        QxTest::Workstation a(QStringLiteral("POSTE-B"), db);
        QVERIFY2(a.ready() && a.run(other), qPrintable(a.failure()));
        QPointer<GesTaches> alive(w.data());
        w->Valider->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(rec.texts(), QStringList{refusal});
        QCOMPARE(rec.messages().at(0).title, QStringLiteral("Attention"));
        QVERIFY(alive);
        // Nothing stored but the other's delete (which reset the stored task's urgency).
        QStringList after = before;
        // The type is still 4 and the comment still "Révision", so nothing typed in this window
        // was written. The urgency is "/" because the other workstation's delete reset it, and the
        // refused save must not bring the old code back.
        if (stored)
            after = QStringList{QString::number(stored) + QStringLiteral("|4|/|Révision")};
        QCOMPARE(TaskFixture::rows(tasks), after);
    }

    // Leaving a date or time box cleans it and recounts only when it changed; a spin step
    // always recounts; a typed count stands.
    void datesTimesAndCounts()
    {
        QVERIFY(WindowFixture::open(QStringLiteral("sqlite")));
        QxTest::MsgRecorder rec;
        w = WindowFixture::openWindow();
        QVERIFY(QxTest::waitActive(w));
        // Out-of-range values are brought to the nearest limit: 30 becomes hour 23, and 75 minutes
        // become 59 further down. From 09:00 to 23:00 covers the rest of the working day, hence
        // one full day.
        typeAndLeave(w, w->TxtHeures[1], QStringLiteral("30"));
        QCOMPARE(w->TxtHeures[1]->text(), QStringLiteral("23"));
        QCOMPARE(w->NbJours[0]->text(), QStringLiteral("1,00"));
        typeAndLeave(w, w->TxtHeures[1], QStringLiteral("7"));
        QCOMPARE(w->TxtHeures[1]->text(), QStringLiteral("07"));
        typeAndLeave(w, w->TxtMinutes[1], QStringLiteral("75"));
        QCOMPARE(w->TxtMinutes[1]->text(), QStringLiteral("59"));
        typeAndLeave(w, w->TxtHeures[1], QStringLiteral("13"));
        // A text that is no number becomes 00. The end is then 13:00, which gives the four hours
        // counted in the next check.
        typeAndLeave(w, w->TxtMinutes[1], QStringLiteral("ab"));
        QCOMPARE(w->TxtMinutes[1]->text(), QStringLiteral("00"));
        QCOMPARE(w->NbJours[0]->text(), QStringLiteral("0,50"));  // 4 of 9 hours
        // Eight digits without separators are read as day, month and year. The count becomes four
        // full days from Monday to Thursday plus the half day of Friday up to 13:00, so 4,50.
        typeAndLeave(w, w->DtFin, QStringLiteral("20032026"));
        QCOMPARE(w->DtFin->text(), QStringLiteral("20/03/2026"));
        QCOMPARE(w->NbJours[0]->text(), QStringLiteral("4,50"));  // Monday to Friday

        // A typed count stays while the boxes are left unchanged.
        typeAndLeave(w, w->NbJours[0], QStringLiteral("1.5"));
        // A point is accepted as the decimal sign and rewritten as the comma form with two
        // decimals.
        QCOMPARE(w->NbJours[0]->text(), QStringLiteral("1,50"));
        w->DtFin->setFocus();
        w->Commentaire->setFocus();
        QCOMPARE(w->NbJours[0]->text(), QStringLiteral("1,50"));

        // The spin buttons step the kind of box entered last, wrapping within the box.
        w->TxtMinutes[0]->setFocus();
        // Entering a minutes box, even that of another pair, makes the spin buttons step minutes.
        // The next lines use the button of pair 3 after entering the box of pair 0.
        w->TxtMinutes[0]->setText(QStringLiteral("00"));
        w->Commentaire->setFocus();
        // The button rests at 1, so 2 is a step down and 0 a step up. One step down from minute 00
        // gives 59 without touching the hour, and the value returns to 1, ready for the next step.
        w->VscrollHeure[3]->setValue(2);
        QCOMPARE(w->TxtMinutes[3]->text(), QStringLiteral("59"));
        QCOMPARE(w->TxtHeures[3]->text(), QStringLiteral("00"));
        QCOMPARE(w->VscrollHeure[3]->value(), 1);
        w->TxtHeures[1]->setFocus();
        w->TxtHeures[1]->setText(QStringLiteral("23"));
        w->Commentaire->setFocus();
        // A step up from hour 23 wraps to 00 and leaves the date alone. The end is now Friday at
        // 00:00, so Friday no longer counts and 4,50 becomes exactly 4,00 with no hours over.
        w->VscrollHeure[1]->setValue(0);
        QCOMPARE(w->TxtHeures[1]->text(), QStringLiteral("00"));
        QCOMPARE(w->NbJours[0]->text(), QStringLiteral("4,00"));
        QCOMPARE(w->NbHeures[0]->text(), QStringLiteral("0,00"));
        w->DtDebut->setFocus();
        // Without a start date there is no period to count. The box then shows a bare "0", not the
        // two-decimal form, and no message appears while the user is still typing.
        w->DtDebut->clear();
        w->Commentaire->setFocus();
        QCOMPARE(w->NbJours[0]->text(), QStringLiteral("0"));
        QCOMPARE(rec.count(), 0);
    }

    void saveChecks_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("startTime");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("endTime");
        QTest::addColumn<QString>("message");
        // An end equal to the start is refused like an earlier one: the period must last at least
        // a minute. "half an hour" below is the accepted counterpart, marked by an empty message.
        QTest::newRow("same minute") << "16/03/2026" << "09:30" << "16/03/2026" << "09:30"
                                     << "L'heure de de début est supérieure à l'heure de fin !!";
        QTest::newRow("start after end") << "17/03/2026" << "09:00" << "16/03/2026" << "18:00"
                                         << "La date de début est supérieure à la date de fin !!";
        QTest::newRow("no end") << "16/03/2026" << "09:00" << "" << "10:00" << "Vous devez renseigner les dates de début et de fin !!";
        QTest::newRow("half an hour") << "16/03/2026" << "09:30" << "16/03/2026" << "10:00" << "";
    }
    // The period is checked before anything is written; a refusal keeps the window open.
    void saveChecks()
    {
        QFETCH(QString, start);
        QFETCH(QString, startTime);
        QFETCH(QString, end);
        QFETCH(QString, endTime);
        QFETCH(QString, message);
        QVERIFY(WindowFixture::open(QStringLiteral("sqlite")));
        QxTest::MsgRecorder rec;
        w = WindowFixture::openWindow();
        w->DtDebut->setText(start);
        // The times are written as hh:mm, so left(2) takes the hour and mid(3) skips the colon:
        // "09:30" gives "09" and "30".
        w->TxtHeures[0]->setText(startTime.left(2));
        w->TxtMinutes[0]->setText(startTime.mid(3));
        w->DtFin->setText(end);
        w->TxtHeures[1]->setText(endTime.left(2));
        w->TxtMinutes[1]->setText(endTime.mid(3));
        // The boxes were filled without being entered or left, so nothing has cleaned them or
        // recounted. Calling the handler directly shows that the save makes its own checks.
        w->Valider_Click();
        if (message.isEmpty()) {
            QCOMPARE(rec.count(), 0);
            QCOMPARE(count(QStringLiteral("select count(*) from qx_taches_desc")), 1);
            return;
        }
        QCOMPARE(rec.texts(), QStringList{message});
        QCOMPARE(rec.messages()[0].icon, int(Msg::Exclamation));
        QCOMPARE(count(QStringLiteral("select count(*) from qx_taches_desc")), 0);
        // A refused save must not make the board redraw, since nothing has changed in the
        // database.
        QVERIFY(!PlanningNeedsRedraw);
        QVERIFY(w->isVisible());
    }

    // The reminder and type checks of Valider, and the expansion of groups into users.
    void validerRecipients()
    {
        QVERIFY(WindowFixture::open(QStringLiteral("sqlite")));
        QxTest::MsgRecorder rec;
        w = WindowFixture::openWindow();
        w->AlerteAvant->setCurrentIndex(3);
        // A recipient is chosen here, so the list is not empty, but the group expands to no user
        // at all. The check has to look at the expanded list to refuse this save.
        w->LibUtil->setCurrentIndex(1); // the group without members
        w->SelectRecipient();
        w->Valider_Click();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Vous n'allez envoyer le message à personne !!!")});
        QCOMPARE(count(QStringLiteral("select count(*) from qx_taches_desc")), 0);
        rec.clear();
        // Martin chosen directly and the group of Zoé and Léa: each once, in that order.
        w->ListUtil->clear();
        w->CodeListUtil->clear();
        // A code starts with U followed by the encoded user, or with G followed by the group's
        // number, and stands at the same row in both lists. Zoé comes twice, directly and through
        // group 3, and must be written once.
        for (const QString &code : {QStringLiteral("U") + Codage::EncodeText(QStringLiteral("martin")), QStringLiteral("G3"),
                                    QStringLiteral("U") + Codage::EncodeText(QStringLiteral("zoé"))}) {
            w->CodeListUtil->addItem(code);
            new QTreeWidgetItem(w->ListUtil, QStringList{code});
        }
        w->Valider_Click();
        QCOMPARE(rec.count(), 0);
        QStringList sent;
        // ListEnvoi holds the users after the groups have been expanded. It can still be read
        // because the window's deletion is deferred and nothing has delivered it yet.
        for (int i = 0; i < w->ListEnvoi->count(); ++i)
            sent << w->ListEnvoi->item(i)->text();
        QCOMPARE(sent.mid(0, 2), (QStringList{QStringLiteral("martin"), QStringLiteral("zoé")}));
        QCOMPARE(sent.size(), 3);
        QVERIFY(sent.contains(QStringLiteral("léa")));
        // Martin, Zoé and Léa make three reminder rows, one for each user and none for the group
        // itself.
        QCOMPARE(count(QStringLiteral("select count(*) from qx_alertes")), 3);
    }

    void noTaskTypes()
    {
        QVERIFY(WindowFixture::open(QStringLiteral("sqlite")));
        // The types are removed before the window opens, because the combo is filled when it
        // loads; the placeholder text checked below takes the place of the list.
        QVERIFY(SharedDatabase->execute(Db::SqlStatement("delete from qx_taches")));
        QxTest::MsgRecorder rec;
        w = WindowFixture::openWindow();
        QCOMPARE(w->LibTache->currentText(), QStringLiteral("Pas de Tâches définies"));
        w->Valider_Click();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Vous devez d'abord créer des types de Tâches")});
        QCOMPARE(rec.messages()[0].title, QStringLiteral("Incomplet"));
        QCOMPARE(count(QStringLiteral("select count(*) from qx_taches_desc")), 0);
    }

    void noResourceClosesTheWindow()
    {
        QVERIFY(WindowFixture::open(QStringLiteral("sqlite")));
        QVERIFY(SharedDatabase->execute(Db::SqlStatement("delete from qx_ressources")));
        QxTest::MsgRecorder rec;
        w = WindowFixture::openWindow();
        QPointer<GesTaches> alive(w.data());
        // The window goes away by itself, possibly only once events are processed. QTRY_VERIFY
        // runs the event loop until the pointer is null or its time is up.
        QTRY_VERIFY(!alive);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Aucune Ressource définie !")});
    }

    // The slice entry: added, changed, refused, removed; keys are never reused.
    void slices()
    {
        QVERIFY(WindowFixture::open(QStringLiteral("sqlite")));
        QxTest::MsgRecorder rec;
        w = WindowFixture::openWindow();
        // Clicking the split fills the slice entry from the single period but adds no row: the
        // list is still empty until Valid_Fract is clicked.
        w->Fractionnement[0]->click();
        QVERIFY(w->frm_gene[5]->isVisible() && !w->frm_gene[3]->isVisible());
        QVERIFY(!w->Fractionnement[1]->isChecked());
        QCOMPARE(w->DtDebFract->text(), QStringLiteral("16/03/2026")); // preset from the single period
        QCOMPARE(w->TxtHeures[3]->text(), QStringLiteral("12"));
        QCOMPARE(w->NbHeures[1]->text(), QStringLiteral("3,00"));
        QCOMPARE(w->ListView1->topLevelItemCount(), 0);
        w->Valid_Fract->click();
        QCOMPARE(rowTexts(w->ListView1, 0), (QStringList{"16/03/2026", "09:00", "16/03/2026", "12:00", "0,00", "3,00"}));
        QVERIFY(w->DtDebFract->text().isEmpty());
        // After a slice is added the entry is emptied and tied to no row, so there is nothing that
        // Supp_Fract could remove.
        QVERIFY(!w->Supp_Fract->isEnabled());

        // Fills the entry as a whole: pair 2 is the slice's start and pair 3 its end, while pairs
        // 0 and 1 belong to the single period. The boxes are set without focus changes, so the
        // counts are not recalculated by leaving them.
        auto enter = [this](const QString &from, const QString &fh, const QString &to, const QString &th) {
            w->DtDebFract->setText(from);
            w->TxtHeures[2]->setText(fh.left(2));
            w->TxtMinutes[2]->setText(fh.mid(3));
            w->DtFinFract->setText(to);
            w->TxtHeures[3]->setText(th.left(2));
            w->TxtMinutes[3]->setText(th.mid(3));
        };
        // Exactly the period of the first row, so it is refused as a duplicate. The two entries
        // after it fail for an end equal to the start and for a missing end date, which makes
        // three messages in all.
        enter(QStringLiteral("16/03/2026"), QStringLiteral("09:00"), QStringLiteral("16/03/2026"), QStringLiteral("12:00"));
        w->Valid_Fract_Click();
        QCOMPARE(rec.texts().last(), QStringLiteral("La tranche que vous tentez de créer existe déjà !"));
        enter(QStringLiteral("17/03/2026"), QStringLiteral("10:00"), QStringLiteral("17/03/2026"), QStringLiteral("10:00"));
        w->Valid_Fract_Click();
        QCOMPARE(rec.texts().last(), QStringLiteral("L'heure de départ est supérieure à l'heure de fin !"));
        enter(QStringLiteral("17/03/2026"), QStringLiteral("10:00"), QString(), QStringLiteral("10:00"));
        w->Valid_Fract_Click();
        QCOMPARE(rec.texts().last(), QStringLiteral("Vous n'avez pas renseigné toutes les dates"));
        QCOMPARE(rec.count(), 3);
        // Night work ending the next morning, then an overlapping slice: both accepted.
        enter(QStringLiteral("17/03/2026"), QStringLiteral("22:00"), QStringLiteral("18/03/2026"), QStringLiteral("06:00"));
        // The day count is typed and not calculated. It must be kept with the row, and comes back
        // as "1,00" when the row is loaded again below.
        w->NbJours[1]->setText(QStringLiteral("1"));
        w->Valid_Fract_Click();
        // 10:00 to 11:00 lies within the first slice, 09:00 to 12:00. Only an identical slice is
        // refused, so this one is added.
        enter(QStringLiteral("16/03/2026"), QStringLiteral("10:00"), QStringLiteral("16/03/2026"), QStringLiteral("11:00"));
        w->Valid_Fract_Click();
        QCOMPARE(w->ListView1->topLevelItemCount(), 3);
        QCOMPARE(rec.count(), 3);

        // The second row loaded and changed in place, without comparing it with itself.
        w->ListView1->setCurrentItem(w->ListView1->topLevelItem(1));
        // Loading works on the current row, which is why the row is made current first. RgFract
        // then holds its position counted from 1, and a filled RgFract makes the next validation
        // change that row instead of adding one.
        w->ListView1_DblClick();
        QCOMPARE(w->RgFract->text(), QStringLiteral("2"));
        QVERIFY(w->Supp_Fract->isEnabled());
        QCOMPARE(w->NbJours[1]->text(), QStringLiteral("1,00"));
        w->Valid_Fract_Click();
        QCOMPARE(rec.count(), 3);
        QCOMPARE(w->ListView1->topLevelItemCount(), 3);
        // Removed after its question; the next row gets a new key.
        w->ListView1->setCurrentItem(w->ListView1->topLevelItem(1));
        w->ListView1_DblClick();
        // The prepared answer serves one question only. The first click is refused by it and keeps
        // the three rows; the second is answered by the recorder's own default and removes the
        // row.
        rec.answer(Msg::ResNo);
        w->Supp_Fract_Click();
        QCOMPARE(w->ListView1->topLevelItemCount(), 3);
        QCOMPARE(rec.messages().last().defaultButton, int(Msg::Default2));
        w->Supp_Fract_Click();
        QCOMPARE(rec.texts().last(), QStringLiteral("Etes vous sûr de vouloir supprimer cette tranche ?"));
        QCOMPARE(w->ListView1->topLevelItemCount(), 2);
        QVERIFY(w->RgFract->text().isEmpty());
        enter(QStringLiteral("19/03/2026"), QStringLiteral("08:00"), QStringLiteral("19/03/2026"), QStringLiteral("09:00"));
        w->Valid_Fract_Click();
        // The list held C1 and C3 after the removal. A key made from the number of rows would be
        // C3 again and clash with an existing one, so the numbering goes on to C4.
        QCOMPARE(w->ListView1->topLevelItem(2)->data(0, Qt::UserRole).toString(), QStringLiteral("C4"));

        // Cancelling the split shows the single period again; the list stays.
        w->Fractionnement[1]->click();
        QVERIFY(!w->Fractionnement[0]->isChecked() && w->frm_gene[3]->isVisible());
        QCOMPARE(w->ListView1->topLevelItemCount(), 3);
        w->Fractionnement[0]->click();
        QVERIFY(w->DtDebFract->text().isEmpty()); // the list has rows: the entry starts empty
        QxTest::saveWindowPicture(w, QStringLiteral("gestaches-slices"));

        rec.clear();
        // The slices are saved from the list. Their stored numbers run 1, 2, 3 in list order and
        // have nothing to do with the keys C1, C3 and C4.
        w->Valider_Click();
        QCOMPARE(rec.count(), 0);
        QCOMPARE(TaskFixture::rows(QStringLiteral("select noiddate, datedeb, datefin from qx_taches_dates order by noiddate")),
                 (QStringList{QStringLiteral("1|2026-03-16 09:00:00|2026-03-16 12:00:00"),
                              QStringLiteral("2|2026-03-16 10:00:00|2026-03-16 11:00:00"),
                              QStringLiteral("3|2026-03-19 08:00:00|2026-03-19 09:00:00")}));
    }

    void splitWithoutSlices()
    {
        QVERIFY(WindowFixture::open(QStringLiteral("sqlite")));
        QxTest::MsgRecorder rec;
        w = WindowFixture::openWindow();
        // The entry is filled from the single period by this click, but an entry that was not
        // validated is no slice. The save looks at the list, finds it empty and refuses.
        w->Fractionnement[0]->click();
        w->Valider_Click();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Vous n'avez défini aucun fractionnement !")});
    }

    // A task ending at midnight counts the evening, not one more day, however it was entered,
    // and a slot ending at 24:00 keeps its last hour.
    void endsAtMidnight_data() { QxTest::addMidnightEndRows(); }
    void endsAtMidnight()
    {
        QX_OPEN_TASK_BACKEND(WindowFixture::open);
        QFETCH(QString, way);
        QFETCH(int, endDay);
        // The slot is stored as ending at 24:00 on the same day, with 0 as its day offset. It is
        // inserted before the window opens, so that the slot list already offers it when the
        // window loads.
        QVERIFY(WindowFixture::insert(QStringLiteral("qx_horpredef"),
                                      {{"noidpredef", 3}, {"libpredef", "Soir"}, {"hordeb", "18:00"}, {"horfin", "24:00"}, {"jourfin", 0}}));
        QxTest::MsgRecorder rec;
        w = WindowFixture::openWindow();
        if (way == QLatin1String("board")) {
            // The board hands an end at 24:00 as the next day at 00:00.
            delete w.data();
            // The window made by the fixture is replaced, because the board fills the boxes before
            // the window is shown. Resource and period are set in that order of events: created,
            // filled, then shown.
            w = new GesTaches;
            w->MemoRessource->setText(QStringLiteral("12"));
            w->DtDebut->setText(QStringLiteral("16/03/2026"));
            w->TxtHeures[0]->setText(QStringLiteral("18"));
            w->TxtMinutes[0]->setText(QStringLiteral("00"));
            w->DtFin->setText(QStringLiteral("%1/03/2026").arg(endDay));
            w->TxtHeures[1]->setText(QStringLiteral("00"));
            w->TxtMinutes[1]->setText(QStringLiteral("00"));
            w->show();
        } else if (way == QLatin1String("slot")) {
            // The slot is looked up by its label, so the test does not depend on where the list
            // sorts it.
            w->LibHorPredef->setCurrentIndex(w->LibHorPredef->findText(QStringLiteral("Soir")));
        } else {
            QVERIFY(QxTest::waitActive(w));
            // The start is 22:00 for the "late" way and 18:00 for the other typed one. In both,
            // the end is typed as the 17th at 00, in separate boxes, so the count passes through
            // intermediate periods before it settles.
            typeAndLeave(w, w->TxtHeures[0], way == QLatin1String("late") ? QStringLiteral("22") : QStringLiteral("18"));
            typeAndLeave(w, w->DtFin, QStringLiteral("17032026"));
            typeAndLeave(w, w->TxtHeures[1], QStringLiteral("00"));
        }
        QCOMPARE(w->DtFin->text(), QStringLiteral("%1/03/2026").arg(endDay));
        QCOMPARE(w->TxtHeures[1]->text() + w->TxtMinutes[1]->text(), QStringLiteral("0000"));
        // QTEST compares with the data column of the given name, so the expected days and hours
        // come from the row of this way of entering the period.
        QTEST(w->NbJours[0]->text(), "days");
        QTEST(w->NbHeures[0]->text(), "hours");
        w->Valider->click();
        QCOMPARE(rec.count(), 0);
        QCOMPARE(TaskFixture::rows(QStringLiteral("select datefin from qx_taches_dates")),
                 QStringList{QStringLiteral("2026-03-%1 00:00:00").arg(endDay)});
        Db::Recordset rs;
        QVERIFY(SharedDatabase->query(Db::SqlStatement("select nbjours, nbheures from qx_taches_dates"), rs));
        rs.moveFirst();
        // The stored numbers are read as doubles and formatted here with two decimals. The same
        // expected texts then serve the boxes and the table, whatever number format the backend
        // would return.
        QTEST(QLocale().toString(rs.toDouble(0), 'f', 2), "days");
        QTEST(QLocale().toString(rs.toDouble(1), 'f', 2), "hours");
    }

    // Typed on the nights the clock changes, a period is stored, shown again and counted as
    // typed: a time the clock skips is no other date, and the repeated hour is one.
    void clockChangeTimes_data() { QxTest::addClockChangeRows(); }
    void clockChangeTimes()
    {
        // Made before the database and the window, and alive until the end of the test, so that
        // typing, saving and reopening all happen under the same time zone.
        QxTest::LocalZone paris;
        QX_OPEN_TASK_BACKEND(WindowFixture::open);
        QFETCH(QDate, day);
        QFETCH(QString, start);
        QFETCH(QString, end);
        // A working day round the clock, so that the night's hours count.
        QVERIFY(WindowFixture::insert(QStringLiteral("qx_paramplan"), {{"hordeb", "00:00"}, {"horfin", "24:00"}, {"jourstrav", "1111111"}}));
        QxTest::MsgRecorder rec;
        w = WindowFixture::openWindow();
        QVERIFY(QxTest::waitActive(w));
        const QString date = day.toString(QStringLiteral("dd/MM/yyyy"));
        typeAndLeave(w, w->DtDebut, date);
        typeAndLeave(w, w->TxtHeures[0], start.left(2));
        typeAndLeave(w, w->TxtMinutes[0], start.right(2));
        typeAndLeave(w, w->DtFin, date);
        typeAndLeave(w, w->TxtHeures[1], end.left(2));
        typeAndLeave(w, w->TxtMinutes[1], end.right(2));
        // QTime has no date and no zone, so the difference is the one read on the clock face. From
        // 01:30 to 03:30 is 120 minutes and "2,00" hours, even on the night when an hour is
        // skipped.
        const int minutes = QTime::fromString(start, QStringLiteral("hh:mm")).secsTo(QTime::fromString(end, QStringLiteral("hh:mm"))) / 60;
        const QString hours = QLocale().toString(minutes / 60.0, 'f', 2);
        QCOMPARE(w->NbHeures[0]->text(), hours);
        w->Valider->click();
        QCOMPARE(rec.texts(), QStringList());
        const QString stored = day.toString(QStringLiteral("yyyy-MM-dd "));
        // The expected row is put together from the typed texts and never passes through a local
        // date and time, which could itself move an hour that does not exist.
        QCOMPARE(TaskFixture::rows(QStringLiteral("select datedeb, datefin from qx_taches_dates")),
                 QStringList{stored + start + QStringLiteral(":00|") + stored + end + QStringLiteral(":00")});
        const QStringList number = TaskFixture::rows(QStringLiteral("select noid from qx_taches_desc"));
        QCOMPARE(number.size(), 1);

        // The first window is destroyed before the task is opened again, so what the second one
        // shows can only come from the database.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        w = WindowFixture::openWindow(number.first().toLongLong());
        QCOMPARE((QStringList{w->DtDebut->text(), w->TxtHeures[0]->text() + QLatin1Char(':') + w->TxtMinutes[0]->text(), w->DtFin->text(),
                              w->TxtHeures[1]->text() + QLatin1Char(':') + w->TxtMinutes[1]->text(), w->NbHeures[0]->text()}),
                 (QStringList{date, start, date, end, hours}));
        QCOMPARE(rec.texts(), QStringList());
    }

    // A slot sets the times and the end date, and the counts follow once.
    void predefinedSlots()
    {
        QVERIFY(WindowFixture::open(QStringLiteral("sqlite")));
        QxTest::MsgRecorder rec;
        w = WindowFixture::openWindow();
        // The entry "/" and two slots, sorted by label: "Matin" at 1 and "Nuit" at 2.
        QCOMPARE(w->LibHorPredef->count(), 3);
        QCOMPARE(w->LibHorPredef->itemText(1), QStringLiteral("Matin"));
        w->ChkHorPredef->click();
        QVERIFY(w->LibHorPredef->isVisible());
        // The start date is set before the slot is chosen, since the end date is calculated from
        // it: the 14th plus the one day of "Nuit" gives the 15th, and "Matin" brings it back to
        // the 14th.
        w->DtDebut->setText(QStringLiteral("14/03/2006"));
        w->LibHorPredef->setCurrentIndex(2); // Nuit, 22:00 to 06:00 the next day
        QCOMPARE(w->TxtHeures[0]->text() + w->TxtMinutes[0]->text(), QStringLiteral("2200"));
        QCOMPARE(w->DtFin->text(), QStringLiteral("15/03/2006"));
        QCOMPARE(w->TxtHeures[1]->text() + w->TxtMinutes[1]->text(), QStringLiteral("0600"));
        QCOMPARE(w->NbJours[0]->text(), QStringLiteral("1,00"));
        w->LibHorPredef->setCurrentIndex(1); // Matin, the same day
        QCOMPARE(w->DtFin->text(), QStringLiteral("14/03/2006"));
        QCOMPARE(w->TxtHeures[1]->text() + w->TxtMinutes[1]->text(), QStringLiteral("1230"));
        // 08:00 to 12:30 is four and a half hours of the nine-hour day, exactly half.
        QCOMPARE(w->NbJours[0]->text(), QStringLiteral("0,50"));
        w->LibHorPredef->setCurrentIndex(0); // "/" applies nothing
        QCOMPARE(w->TxtHeures[0]->text(), QStringLiteral("08"));
        QCOMPARE(rec.count(), 0);
        // A slot that another workstation deleted.
        QVERIFY(SharedDatabase->execute(Db::SqlStatement("delete from qx_horpredef where noidpredef = 1")));
        w->LibHorPredef->setCurrentIndex(2);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Cet horaire n'est plus défini")});
        QCOMPARE(w->LibHorPredef->count(), 2);
        QCOMPARE(w->LibHorPredef->currentIndex(), 0);
    }

    // Supprimer asks first (Yes by default); a master goes with its occurrence rows.
    void deleting()
    {
        QVERIFY(WindowFixture::open(QStringLiteral("sqlite")));
        QxTest::MsgRecorder rec;
        Tasks::TaskRecord m = WindowFixture::listedTask();
        m.rule.DetPeriode = QStringLiteral("|08:00|12:00|0|1|0|1|1|1001000|0|1|0|111111111111|1|0|02/03/2026|30/06/2026").split(QLatin1Char('|'));
        m.rule.YaUnePeriode = m.rule.HasPeriodicity = true;
        // The master is saved first because the number it receives is what links the occurrence to
        // it below.
        QVERIFY(Tasks::SaveTask(m));
        Tasks::TaskRecord moved = WindowFixture::listedTask();
        // An occurrence taken out of its rule: origine is 0, noidper names the master, and the two
        // dates give the occurrence it stands for. It is a task row of its own, which is why two
        // rows are counted before the delete.
        moved.origine = 0;
        moved.noidper = m.noid;
        moved.dtdebper = at(5, 8);
        moved.dtfinper = at(5, 12);
        QVERIFY(Tasks::SaveTask(moved));

        w = WindowFixture::openWindow(m.noid);
        QVERIFY(w->frm_gene[6]->isVisible() && !w->frm_gene[3]->isVisible());
        QVERIFY(w->LblPeriodicite->text().startsWith(QStringLiteral("Toutes les 1 semaine")));
        QxTest::saveWindowPicture(w, QStringLiteral("gestaches-periodic"));
        // Applies to the first question only, so the first click leaves both rows in place. The
        // second click is confirmed by the recorder's default answer.
        rec.answer(Msg::ResNo);
        w->Supprimer->click();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Supprimer la Tâche ?")});
        QCOMPARE(rec.messages()[0].defaultButton, int(Msg::Default1));
        QCOMPARE(rec.messages()[0].title, QStringLiteral("Suppression"));
        QCOMPARE(count(QStringLiteral("select count(*) from qx_taches_desc")), 2);
        w->Supprimer->click();
        QVERIFY(PlanningNeedsRedraw);
        // Only the master was open, yet both task rows must go, with their dates and the rule. An
        // occurrence left behind would point to a master that no longer exists.
        QCOMPARE(count(QStringLiteral("select count(*) from qx_taches_desc")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from qx_taches_dates")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from qx_periode")), 0);

        // An occurrence row opens without the rule and cannot be made periodic.
        delete w.data();
        QVERIFY(Tasks::SaveTask(m));
        moved.noid = 0;
        // Read again after the master has been saved a second time, so the link follows the number
        // under which it is now stored.
        moved.noidper = m.noid;
        QVERIFY(Tasks::SaveTask(moved));
        w = WindowFixture::openWindow(moved.noid);
        QVERIFY(!w->Btn_Periodicite->isEnabled());
        QVERIFY(!w->frm_gene[6]->isVisible());
    }

    // Blocked for this user: nothing can be changed, and closing releases the task locks.
    void readOnlyAndLocks()
    {
        QVERIFY(WindowFixture::open(QStringLiteral("sqlite")));
        QxTest::MsgRecorder rec;
        Tasks::TaskRecord r = WindowFixture::listedTask();
        // The block counts only together with user management, which is switched on below after
        // the record has been saved.
        r.blocadm = 1;
        QVERIFY(Tasks::SaveTask(r));
        UserManagementOn = true;
        // The lock on the window's own task is taken beforehand, as the opener would do. The
        // second lock, on 4242, is there to show that closing releases by task and does not empty
        // the table.
        QVERIFY(lecturesbase::TakeLock(0, r.noid));
        QVERIFY(lecturesbase::TakeLock(0, 4242)); // another window's task
        w = WindowFixture::openWindow(r.noid);
        QCOMPARE(w->windowTitle(), QStringLiteral("Gestion des Tâches - MODIFICATION IMPOSSIBLE"));
        QVERIFY(!w->Valider->isEnabled() && !w->Supprimer->isEnabled());
        for (QGroupBox *f : w->frm_gene)
            QVERIFY(!f->isEnabled());
        // click() does nothing on a disabled button, so the handler is called directly. It must
        // refuse by itself: no question is asked and the task stays.
        w->Supprimer_Click();
        QCOMPARE(rec.count(), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from qx_taches_desc")), 1);
        w->Quitter->click();
        // Only its own task's lock is given up.
        QCOMPARE(TaskFixture::rows(QStringLiteral("select noid from qx_verrou")), QStringList{QStringLiteral("4242")});
        // The flag is global, so the test puts it back when it has finished.
        UserManagementOn = false;
    }

    void keyboardByControlNames_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    // A task typed with the keyboard into the controls found by their names: Enter completes
    // a box and moves on, a wrong period is refused and the window keeps what was typed, the
    // task is stored as typed; reopened, Esc in a field steps back and Esc on a button closes
    // the window without a write.
    void keyboardByControlNames()
    {
        QX_OPEN_TASK_BACKEND(WindowFixture::open);
        QxTest::MsgRecorder rec;
        w = WindowFixture::openWindow();
        QVERIFY(QxTest::waitActive(w));
        // Finds a box by its object name and selects its content, so that the keys typed next
        // replace the old text instead of being added to it. Returns null when no box has that
        // name.
        auto box = [&](const QString &name) {
            auto *b = w->findChild<QLineEdit *>(name);
            if (b) {
                b->setFocus();
                b->selectAll();
            }
            return b;
        };
        // Returns the text the box shows after Enter, or a text saying what went wrong: no such
        // box, or Enter did not move the focus on. The calling QCOMPARE then prints the reason
        // itself.
        auto typeEnter = [&](const QString &name, const QString &keys) {
            QLineEdit *b = box(name);
            if (!b)
                return QStringLiteral("<no box ") + name + QLatin1Char('>');
            QTest::keyClicks(b, keys);
            QTest::keyClick(b, Qt::Key_Return);
            return b->hasFocus() ? QStringLiteral("<Enter stayed in ") + name + QLatin1Char('>') : b->text();
        };
        auto *valider = w->findChild<QPushButton *>(QStringLiteral("Valider"));
        auto *comment = w->findChild<QPlainTextEdit *>(QStringLiteral("Commentaire"));
        QVERIFY(valider && comment);

        QCOMPARE(typeEnter(QStringLiteral("DtDebut"), QStringLiteral("17032026")), QStringLiteral("17/03/2026"));
        // The end is a day before the start on purpose, to produce the refusal checked below.
        QCOMPARE(typeEnter(QStringLiteral("DtFin"), QStringLiteral("16032026")), QStringLiteral("16/03/2026"));
        QCOMPARE(typeEnter(QStringLiteral("TxtHeures_1"), QStringLiteral("17")), QStringLiteral("17"));
        QCOMPARE(typeEnter(QStringLiteral("TxtMinutes_1"), QStringLiteral("3")), QStringLiteral("03"));
        comment->setFocus();
        for (const QChar c : QStringLiteral("Ø Ł Ω 中")) { // as a keyboard layout of that script types them
            // The character travels as the text of the key event, with no real key code. That lets
            // letters outside ASCII be entered through the same path as typed keys, instead of
            // being set on the editor directly.
            QKeyEvent press(QEvent::KeyPress, c == QLatin1Char(' ') ? Qt::Key_Space : Qt::Key_unknown, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(comment, &press);
        }
        QTest::mouseClick(valider, Qt::LeftButton);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("La date de début est supérieure à la date de fin !!")});
        QCOMPARE(rec.messages().at(0).title, QStringLiteral("Incohérence"));
        QVERIFY(w->isVisible());
        QCOMPARE(count(QStringLiteral("select count(*) from qx_taches_desc")), 0);

        rec.clear();
        // Only the end date is typed again. The start, the times and the comment must still be
        // there from before the refusal, as the stored row then shows.
        QCOMPARE(typeEnter(QStringLiteral("DtFin"), QStringLiteral("18032026")), QStringLiteral("18/03/2026"));
        // The last part, 09:00 to 17:03, is 483 of 540 minutes or 89.4 %, just short of a full
        // day. It counts as a half, and with the full first day makes 1,50.
        QCOMPARE(w->NbJours[0]->text(), QStringLiteral("1,50")); // two days, 09:00 to 17:03 below 90 % of the day
        QCOMPARE(comment->toPlainText(), QStringLiteral("Ø Ł Ω 中"));
        QPointer<GesTaches> alive(w.data());
        QTest::mouseClick(valider, Qt::LeftButton);
        QCOMPARE(rec.count(), 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!alive);
        QCOMPARE(TaskFixture::rows(QStringLiteral("select commentaire from qx_taches_desc")), QStringList{QStringLiteral("Ø Ł Ω 中")});
        QCOMPARE(TaskFixture::rows(QStringLiteral("select datedeb, datefin from qx_taches_dates")),
                 QStringList{QStringLiteral("2026-03-17 09:00:00|2026-03-18 17:03:00")});
        // Rows and history are noted after the save and compared at the very end, so even a save
        // that wrote identical rows would be noticed by its history entry.
        const QStringList stored = TaskFixture::dump(1);
        const QStringList history = TaskFixture::history();

        w = WindowFixture::openWindow(1);
        QVERIFY(QxTest::waitActive(w));
        QCOMPARE(w->findChild<QLineEdit *>(QStringLiteral("DtFin"))->text(), QStringLiteral("18/03/2026"));
        QLineEdit *end = box(QStringLiteral("DtFin"));
        // In a field, Escape gives the focus away but must leave the window open; on a button,
        // further down, the same key closes it.
        QTest::keyClick(end, Qt::Key_Escape);
        QVERIFY(!end->hasFocus() && w->isVisible());
        alive = w.data();
        // The earlier pointer belonged to the first window, which has been destroyed together with
        // its buttons. It must be looked up again in the new window before use.
        valider = w->findChild<QPushButton *>(QStringLiteral("Valider"));
        valider->setFocus();
        QTest::keyClick(valider, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Accepts a window that is already destroyed as well as one that is only hidden, since
        // either means that Escape closed it.
        QVERIFY(!alive || !alive->isVisible());
        QCOMPARE(rec.count(), 0);
        QCOMPARE(TaskFixture::dump(1), stored);
        QCOMPARE(TaskFixture::history(), history);
    }

    // A task deleted by another workstation before the window opens: said, then a new task.
    void vanishedTaskOpensAsNew()
    {
        QVERIFY(WindowFixture::open(QStringLiteral("sqlite")));
        QxTest::MsgRecorder rec;
        // No task has been stored in this fresh database, so 77 stands for one that is gone.
        w = WindowFixture::openWindow(77);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Cette Tâche n'existe plus !")});
        // The number is dropped along with the message, and the window turns fully into a
        // creation: no task number, not marked as existing, and nothing to delete.
        QVERIFY(w->NoTache->text().isEmpty());
        QVERIFY(!w->IsExistingTask);
        QCOMPARE(w->windowTitle(), QStringLiteral("Gestion des Tâches - CREATION"));
        QVERIFY(!w->Supprimer->isEnabled());
    }

private:
    // The window under test. Saving or closing makes it delete itself, and the guarded pointer
    // then becomes null, so cleanup() and the tests that delete w by hand never free it twice.
    QPointer<GesTaches> w;
};
QX_TEST(TestGesTaches)
#include "test_gestaches.moc"

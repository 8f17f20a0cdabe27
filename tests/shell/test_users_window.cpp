/*
 * Drives the users window through its own widgets and checks the result three ways: what the
 * widgets show, which messages came up, and what the tables then hold. A test usually opens a
 * database, seeds it, starts a message recorder, then opens the window and types a user code. That
 * order matters, because the window reads the tables and the shared globals as it opens. The
 * globals (UserManagementOn, CurrentUserCode and the openers) outlive a test, so init() and
 * cleanup() set them around each one, and a test that changes another puts it back itself. Modal
 * windows are answered by a driver created before the click that shows them.
 */
#include "tests/support/testsupport.h"
#include "tests/shell/test_users_fixture.h"
#include "tests/shell/test_users_window_fixture.h"
#include "core/modal.h"
#include "core/openers.h"
#include "shell/gesgroupeutil.h"
#include "shell/gesutilisateurs.h"
#include "shell/rights.h"
#include "shell/users.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

using namespace UsersFixture;

namespace {
// The second call is needed because plain sendPostedEvents() does not carry out deleteLater()
// requests here; DeferredDelete has to be asked for by name. Without it a closed window would
// still exist and the QPointer checks would fail.
void flush() { QCoreApplication::sendPostedEvents(); QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Returns columns 1 to 3 (label, groups, resource) of the first line whose code matches. The
// comparison is case-sensitive, so "Admin" and "admin" are different users. An unknown code gives
// an empty list, which the deletion test relies on.
QStringList row(QTreeWidget *list, const QString &code)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *it = list->topLevelItem(i);
        if (it->text(0) == code)
            return {it->text(1), it->text(2), it->text(3)};
    }
    return {};
}

// Texts in display order, so comparisons also check the order of the groups.
QStringList items(QListWidget *l)
{
    QStringList out;
    for (int i = 0; i < l->count(); ++i)
        out << l->item(i)->text();
    return out;
}

// The common starting data; tests depend on these exact numbers. Admin is the only member of group
// 0 and has a password, marc has two groups and resource 5, and orphelin has no group and points
// at resource 99, which is never created. The last row stores management on, the user list offered
// and automatic locking off. The chain stops at the first insert that fails.
bool seedOffice()
{
    return addGroup(0, QStringLiteral("Admin")) && addGroup(1, QStringLiteral("Bureau")) && addGroup(2, QStringLiteral("Atelier"))
        && addResource(5, QStringLiteral("Dupont Marie")) && addResource(6, QStringLiteral("Camion"))
        && addUser(QStringLiteral("Admin"), QStringLiteral("Admin"), {0}, QStringLiteral("pw"))
        && addUser(QStringLiteral("marc"), QStringLiteral("Marc Petit"), {1, 2}, QStringLiteral("m"), false, 5)
        && addUser(QStringLiteral("orphelin"), QStringLiteral("/"), {}, QString(), false, 99)
        && insertRow(QStringLiteral("qx_description"), {{QStringLiteral("description"), QStringLiteral("Test")},
                                                        {QStringLiteral("geslogin"), 1}, {QStringLiteral("afflogin"), 1},
                                                        {QStringLiteral("blocauto"), 0}});
}

// The window has no parent and is deleted through its own closing, so callers hold it in a
// QPointer and never delete it themselves.
GesUtilisateurs *openWindow()
{
    auto *w = new GesUtilisateurs;
    w->show();
    return w;
}
}

// Qt Test runs each private slot as a test and takes the rows for a test from the slot of the same
// name ending in _data. init() and cleanup() run around every row, not just once per function.
class TestUsersWindow : public QObject {
    Q_OBJECT
private slots:
    // Seeding hashes a password for each user, so a low iteration count keeps the repeated setup
    // short. cleanupTestCase() sets a high count again.
    void initTestCase() { PasswordHash::SetDefaultIterations(50); }
    void init()
    {
        // Default situation: management on and the administrator logged in. Tests needing another
        // user or management off override this before opening the window.
        UserManagementOn = true;
        CurrentUserCode = QStringLiteral("Admin");
    }
    void cleanup()
    {
        // Pending deletions run first, while the globals still have the values the window was used
        // with.
        flush();
        UserManagementOn = false;
        CurrentUserCode.clear();
        // The Reconnect opener set in adminGroupAndGroupWindow() captures a local variable by
        // reference, so it must not survive that test.
        Openers::set<Openers::Kind::Reconnect>({});
    }
    void cleanupTestCase()
    {
        PasswordHash::SetDefaultIterations(100000);
        QxTest::closeSharedDatabase();
    }

    // One row per backend, so the same steps are run against each database engine.
    void listAndEditorOfAStoredUser_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void listAndEditorOfAStoredUser()
    {
        QX_OPEN_BACKEND(true);
        QVERIFY(seedOffice());
        QxTest::MsgRecorder rec;
        QPointer<GesUtilisateurs> w = openWindow();
        QCOMPARE(w->windowTitle(), QStringLiteral("Gestion des Utilisateurs"));
        QCOMPARE(w->ListView1->topLevelItemCount(), 3);
        QCOMPARE(row(w->ListView1, QStringLiteral("Admin")), (QStringList{QStringLiteral("Admin"), QStringLiteral("Admin"), QStringLiteral("A définir")}));
        // Group names are joined with ";" in the order the memberships were added: 1 then 2 gives
        // "Bureau;Atelier". mid(1) drops the label.
        QCOMPARE(row(w->ListView1, QStringLiteral("marc")).mid(1), (QStringList{QStringLiteral("Bureau;Atelier"), QStringLiteral("Dupont Marie")}));
        QCOMPARE(row(w->ListView1, QStringLiteral("orphelin")), (QStringList{QStringLiteral(" "), QStringLiteral("?????"), QStringLiteral("?????")}));
        QCOMPARE(w->ListView1->headerItem()->text(3), QStringLiteral("Ressource"));
        QCOMPARE(w->Lbl_Util[3]->text(), QStringLiteral("Ressource associée :"));
        QVERIFY(!QxTest::saveWindowPicture(w, QStringLiteral("gesutilisateurs")).isEmpty());
        QCOMPARE(w->NouvRessource->toolTip(), QStringLiteral("Cliquez ici pour créer une Ressource"));
        QCOMPARE(w->DetRessource->toolTip(), QStringLiteral("Cliquez ici pour modifier la Ressource"));
        // The view state: the code box is open and the editor is locked. The tests use
        // CodeUtil->isEnabled() throughout as the sign that no user is being edited.
        QVERIFY(w->CodeUtil->isEnabled() && !w->LibUtil->isEnabled() && !w->Supprimer->isEnabled());

        // A blank code or "/" leaves the view state.
        for (const QString &code : {QStringLiteral("   "), QStringLiteral("/")}) {
            typeCode(w, code);
            QVERIFY(w->CodeUtil->isEnabled());
        }

        // A known code loads the user and locks the code box, so the code cannot change during the
        // edit.
        typeCode(w, QStringLiteral("marc"));
        QVERIFY(!w->CodeUtil->isEnabled());
        QCOMPARE(w->LibUtil->text(), QStringLiteral("Marc Petit"));
        QCOMPARE(items(w->ListGroupe), (QStringList{QStringLiteral("Bureau"), QStringLiteral("Atelier")}));
        // The first group is selected on loading, so the group buttons have a target at once;
        // later tests click SuppGroupe without selecting anything.
        QCOMPARE(w->ListGroupe->currentRow(), 0);
        QCOMPARE(w->RessourceUtil->currentText(), QStringLiteral("Dupont Marie"));
        QVERIFY(w->DetRessource->isEnabled());
        QCOMPARE(w->focusWidget(), w->LibUtil);
        QVERIFY(w->Valider->isEnabled() && w->Supprimer->isEnabled());
        QCOMPARE(w->MotDePasse1->text(), QString()); // never shown, empty means unchanged
        QCOMPARE(w->MotDePasse2->text(), QString());

        // One group fewer and a new label; the password stays what it was.
        w->ListGroupe->setCurrentRow(0);
        // Row 0 is Bureau, so the Delete key leaves Atelier alone in the list.
        QTest::keyClick(w->ListGroupe, Qt::Key_Delete);
        QCOMPARE(items(w->ListGroupe), QStringList{QStringLiteral("Atelier")});
        w->LibUtil->setText(QStringLiteral("Marc P."));
        w->Valider->click();
        // A return to the view state shows that the save went through; a refused save stays in the
        // editor.
        QVERIFY(w->CodeUtil->isEnabled());
        QCOMPARE(row(w->ListView1, QStringLiteral("marc")), (QStringList{QStringLiteral("Marc P."), QStringLiteral("Atelier"), QStringLiteral("Dupont Marie")}));
        Users::UserRecord u;
        QCOMPARE(Users::ReadUser(QStringLiteral("marc"), &u), Users::Lookup::Found);
        // Both password boxes were left empty, so the password seeded as "m" must still match the
        // record read back from the database.
        QVERIFY(Users::CheckPassword(u, QStringLiteral("m")));

        // A stored user linked to a deleted resource: named, nothing chosen in its place.
        QCOMPARE(rec.count(), 0);
        typeCode(w, QStringLiteral("orphelin"));
        // Singular wording for one missing item; deletedResourceAndGroupAreKept() checks the
        // plural form for two.
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Cet élément enregistré n'existe plus :\n- Ressource : n° 99")});
        rec.clear();
        // Index -1 leaves the box blank. Falling back to the first entry would silently link the
        // user to another resource at the next save.
        QCOMPARE(w->RessourceUtil->currentIndex(), -1);
        QVERIFY(!w->Valider->isEnabled()); // no group yet

        // Another user opened from the list while one is edited: loaded without a question.
        w->LibUtil->setText(QStringLiteral("perdu"));
        // Selects marc's line by code, since its position depends on the sort order. The Return
        // key then opens the current line.
        for (int i = 0; i < w->ListView1->topLevelItemCount(); ++i)
            if (w->ListView1->topLevelItem(i)->text(0) == QLatin1String("marc"))
                w->ListView1->setCurrentItem(w->ListView1->topLevelItem(i));
        QTest::keyClick(w->ListView1, Qt::Key_Return);
        QCOMPARE(w->CodeUtil->text(), QStringLiteral("marc"));
        // The label is the saved one, not the "perdu" typed for orphelin, and no message was
        // shown: the unsaved text is simply dropped.
        QCOMPARE(w->LibUtil->text(), QStringLiteral("Marc P."));
        QCOMPARE(rec.count(), 0);
        w->Quitter->click();
        flush();
        // The QPointer becomes null only once the window has really been destroyed, so this checks
        // deletion and not merely hiding.
        QVERIFY(!w);
    }

    void deletedResourceAndGroupAreKept_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("editor"); // what is opened and closed before the save
        // Four ways of disturbing the editor for each backend. The empty one opens nothing, and
        // its row is named "as loaded" so that the name does not start with a bare "/".
        for (const QString &backend : QxTest::backends())
            for (const char *editor : {"", "resource card", "group window", "group window deleting Bureau"})
                QTest::newRow(qPrintable((*editor ? QString::fromLatin1(editor) : QStringLiteral("as loaded")) + QLatin1Char('/') + backend))
                    << backend << QString::fromLatin1(editor);
    }
    // A resource and a group deleted since the user was saved: named once, shown as gone, and
    // still so when the resource card or the group window has been opened and closed (a group
    // deleted there is named then); an unchanged save writes them back as they were.
    void deletedResourceAndGroupAreKept()
    {
        QX_OPEN_BACKEND(true);
        QFETCH(QString, editor);
        QVERIFY(seedOffice());
        // The rows are deleted directly in SQL, which leaves marc's own row and memberships
        // pointing at numbers that no longer exist.
        QVERIFY(exec(Db::SqlStatement(QStringLiteral("delete from qx_ressources where noid = 5"))));
        QVERIFY(exec(Db::SqlStatement(QStringLiteral("delete from qx_groupes where nogroupe = 2"))));
        // Reads the group numbers of every user: with the seeded data that is 0 for Admin, then 1
        // and 2 for marc. The list must be identical after the save, including the number of the
        // deleted group.
        const Db::SqlStatement memberships(QStringLiteral("select nogroupe from qx_utilgroupe order by nogroupe"));
        const QStringList before = rowsOf(memberships);
        QxTest::MsgRecorder rec;
        QPointer<GesUtilisateurs> w = openWindow();
        typeCode(w, QStringLiteral("marc"));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Ces éléments enregistrés n'existent plus :\n- Ressource : n° 5\n- Groupe : n° 2")});
        QCOMPARE(w->RessourceUtil->currentIndex(), -1);
        QCOMPARE(items(w->ListGroupe), (QStringList{QStringLiteral("Bureau"), QStringLiteral("n° 2 (n'existe plus)")}));
        rec.clear();
        if (editor == QLatin1String("resource card")) {
            // An opener that does nothing plays a resource card closed without a change. It is
            // removed right after the click because cleanup() only resets Reconnect.
            Openers::set<Openers::Kind::ResourceCard>([](QWidget *, const QString &) {});
            w->NouvRessource->click();
            Openers::set<Openers::Kind::ResourceCard>({});
        } else if (!editor.isEmpty()) {
            // The callback runs while the group window is open. In the last case it deletes Bureau
            // there, so the users window only finds out when it gets control back.
            QxTest::ModalDriver drive([&](QWidget *groups) {
                if (editor.endsWith(QLatin1String("Bureau")))
                    QVERIFY(exec(Db::SqlStatement(QStringLiteral("delete from qx_groupes where nogroupe = 1"))));
                groups->close();
            });
            w->NouvGroup->click();
        }
        QVERIFY(w);
        if (editor.endsWith(QLatin1String("Bureau"))) {
            // Only the newly missing group 1 is named. Group 2 and resource 5 were already
            // reported on loading and are not repeated.
            QCOMPARE(rec.texts(), QStringList{QStringLiteral("Cet élément enregistré n'existe plus :\n- Groupe : n° 1")});
            QCOMPARE(items(w->ListGroupe), (QStringList{QStringLiteral("n° 1 (n'existe plus)"), QStringLiteral("n° 2 (n'existe plus)")}));
            rec.clear();
        } else {
            QCOMPARE(rec.count(), 0);
            QCOMPARE(items(w->ListGroupe), (QStringList{QStringLiteral("Bureau"), QStringLiteral("n° 2 (n'existe plus)")}));
        }
        QCOMPARE(w->RessourceUtil->currentIndex(), -1);
        // Groups shown as gone still count as groups: saving stays possible even when both are
        // missing, whereas orphelin, with an empty list, cannot be saved.
        QVERIFY(w->Valider->isEnabled());
        w->Valider->click();
        QVERIFY(w->CodeUtil->isEnabled()); // saved, back to the list
        QCOMPARE(rec.count(), 0);
        Users::UserRecord u;
        QCOMPARE(Users::ReadUser(QStringLiteral("marc"), &u), Users::Lookup::Found);
        // The number 5 survives although the box stood at -1, so the saved value cannot come from
        // the box's index alone.
        QCOMPARE(u.resource, qint64(5));
        QCOMPARE(rowsOf(memberships), before);
        QVERIFY(Users::CheckPassword(u, QStringLiteral("m")));
        w->Quitter->click();
    }

    // A database without any user: opening the window seeds the administrator and its group.
    void firstOpeningSeedsTheAdministrator()
    {
        QVERIFY(QxTest::openFreshSqlite());
        // Overrides init(): the database has no users yet, so nobody can be logged in.
        UserManagementOn = false;
        QxTest::MsgRecorder rec;
        QPointer<GesUtilisateurs> w = openWindow();
        QCOMPARE(w->ListView1->topLevelItemCount(), 1);
        // value(1) is the groups column, so this checks that the new administrator belongs to the
        // group named Admin. value() gives an empty string if the line is missing, where an index
        // would assert.
        QCOMPARE(row(w->ListView1, QStringLiteral("Admin")).value(1), QStringLiteral("Admin"));
        QCOMPARE(rec.count(), 0);
        w->Quitter->click();
    }

    // Follows a new user from an unknown code to a stored record, with each check that can refuse
    // the save on the way.
    void newUserNeedsAGroupFromThePickList()
    {
        QVERIFY(QxTest::openFreshSqlite());
        QVERIFY(seedOffice());
        QxTest::MsgRecorder rec;
        QPointer<GesUtilisateurs> w = openWindow();
        typeCode(w, QStringLiteral("lea"));
        QVERIFY(!w->CodeUtil->isEnabled());
        QCOMPARE(w->LibUtil->text(), QString());
        QVERIFY(!w->Valider->isEnabled());
        QVERIFY(!w->Supprimer->isEnabled());
        // The box for an empty password makes sense only for a user who already has a stored one,
        // so it is closed during a creation.
        QVERIFY(!w->MdpVide->isEnabled());

        // Holds the name to choose and collects the names the pick list offered.
        PickAnswer pick{QStringLiteral("Atelier")};
        {
            // std::ref lets the driver fill this very object; a copy would leave pick.offered
            // empty here. The braces end the driver before the next one is created.
            QxTest::ModalDriver drive(std::ref(pick));
            QTest::keyClick(w->ListGroupe, Qt::Key_F8);
        }
        QCOMPARE(pick.offered, (QStringList{QStringLiteral("Admin"), QStringLiteral("Bureau"), QStringLiteral("Atelier")}));
        QCOMPARE(items(w->ListGroupe), QStringList{QStringLiteral("Atelier")});
        QVERIFY(w->Valider->isEnabled());
        pick.name = QStringLiteral("Bureau");
        {
            QxTest::ModalDriver drive(std::ref(pick));
            w->AjoutGroupe->click();
        }
        // Atelier is no longer offered because the user already has it.
        QCOMPARE(pick.offered, (QStringList{QStringLiteral("Admin"), QStringLiteral("Bureau")}));
        // CodeGroupe holds the group numbers line for line with the names in ListGroupe: Atelier
        // is 2 and Bureau is 1, in the order they were added.
        QCOMPARE(items(w->CodeGroupe), (QStringList{QStringLiteral("2"), QStringLiteral("1")}));

        // The checks before a save.
        w->LibUtil->setText(QStringLiteral("Léa"));
        w->MotDePasse1->setText(QStringLiteral("Secret"));
        // Differs only in the first letter's case, so the confirmation must be compared
        // case-sensitively.
        w->MotDePasse2->setText(QStringLiteral("secret"));
        w->Valider->click();
        QCOMPARE(rec.texts().last(), QStringLiteral("Le mot de passe est mal confirmé"));
        QCOMPARE(rec.messages().last().icon, int(Msg::Exclamation));
        w->MotDePasse2->setText(QStringLiteral("Secret"));
        // Blanks and a lone "/" both count as no label, matching the "/" that is displayed as
        // blank in the list.
        for (const QString &label : {QStringLiteral("   "), QStringLiteral("/")}) {
            w->LibUtil->setText(label);
            w->Valider->click();
            QCOMPARE(rec.texts().last(), QStringLiteral("Le libellé utilisateur est obligatoire"));
        }
        // None of the three refused saves may have written anything.
        QCOMPARE(Users::ReadUser(QStringLiteral("lea"), nullptr), Users::Lookup::Missing);
        w->LibUtil->setText(QStringLiteral("Léa"));
        w->RessourceUtil->setCurrentIndex(w->RessourceUtil->findText(QStringLiteral("Camion")));
        w->Valider->click();
        Users::UserRecord u;
        QCOMPARE(Users::ReadUser(QStringLiteral("lea"), &u), Users::Lookup::Found);
        QCOMPARE(u.resource, qint64(6));
        QVERIFY(Users::CheckPassword(u, QStringLiteral("Secret")));
        // Atelier comes first because it was added first, although its number is the higher one.
        QCOMPARE(row(w->ListView1, QStringLiteral("lea")).mid(1), (QStringList{QStringLiteral("Atelier;Bureau"), QStringLiteral("Camion")}));

        // An empty password is set on a stored user only through its own box.
        typeCode(w, QStringLiteral("lea"));
        QVERIFY(w->MdpVide->isEnabled());
        w->MdpVide->setChecked(true);
        w->Valider->click();
        QCOMPARE(Users::ReadUser(QStringLiteral("lea"), &u), Users::Lookup::Found);
        QVERIFY(Users::CheckPassword(u, QString()));
        // The three messages are the wrong confirmation and the two missing labels; neither
        // successful save adds one.
        QCOMPARE(rec.count(), 3);
        w->Quitter->click();
    }

    void adminGroupAndGroupWindow()
    {
        QVERIFY(QxTest::openFreshSqlite());
        QVERIFY(seedOffice());
        // A second member of group 0 whose code differs from the administrator's only in case, to
        // show that the protection below goes by the exact code.
        QVERIFY(addUser(QStringLiteral("admin"), QStringLiteral("Autre"), {0, 1}));
        QxTest::MsgRecorder rec;
        QPointer<GesUtilisateurs> w = openWindow();
        typeCode(w, QStringLiteral("Admin"));
        w->SuppGroupe->click();
        QCOMPARE(rec.texts().last(), QStringLiteral("Vous ne pouvez pas supprimer ce groupe de l'administrateur"));
        QCOMPARE(items(w->ListGroupe), QStringList{QStringLiteral("Admin")});
        // Abandoning returns to the view state, so the next code can be typed.
        w->Abandonner->click();

        // The same group leaves a user whose code is "admin".
        typeCode(w, QStringLiteral("admin"));
        w->ListGroupe->setCurrentRow(0);
        w->SuppGroupe->click();
        QCOMPARE(items(w->ListGroupe), QStringList{QStringLiteral("Bureau")});

        // A name changed in the group window shows on return.
        {
            QxTest::ModalDriver drive([users = static_cast<QWidget *>(w.data())](QWidget *g) {
                auto *editor = qobject_cast<GesGroupeUtil *>(g);
                // QVERIFY returns from the lambda when the cast fails, so the null pointer is not
                // used below.
                QVERIFY(editor);
                QCOMPARE(editor->parentWidget(), users); // over the users window
                // Bureau is the only group left in the list, so the window opens on group 1.
                QCOMPARE(editor->memonogroupe->text(), QStringLiteral("1"));
                editor->Groupe->setText(QStringLiteral("Secrétariat"));
                editor->Valider->click();
            });
            w->DetGroupe->click();
        }
        QCOMPARE(items(w->ListGroupe), QStringList{QStringLiteral("Secrétariat")});
        // The count of open modal windows must be back to zero, or the program would go on
        // behaving as if one were still shown.
        QCOMPARE(ModalDepth, 0);

        // A group created from the window is not given to the user.
        {
            QxTest::ModalDriver drive([](QWidget *g) {
                auto *editor = qobject_cast<GesGroupeUtil *>(g);
                // An empty number marks a group that is not stored yet.
                QCOMPARE(editor->memonogroupe->text(), QString());
                editor->Groupe->setText(QStringLiteral("Nouveau"));
                editor->Valider->click();
            });
            w->NouvGroup->click();
        }
        QCOMPARE(items(w->ListGroupe), QStringList{QStringLiteral("Secrétariat")});
        QString name;
        // The seeded groups are 0, 1 and 2, so the new one gets number 3.
        QCOMPARE(Groups::ReadGroupName(3, &name), Users::Lookup::Found);
        QCOMPARE(name, QStringLiteral("Nouveau"));

        // Esc in the label box abandons the edit; Esc in the list closes the window.
        QTest::keyClick(w->LibUtil, Qt::Key_Escape);
        QVERIFY(w->CodeUtil->isEnabled());
        QVERIFY(w->isVisible());
        bool reconnected = false;
        Openers::set<Openers::Kind::Reconnect>([&] { reconnected = true; });
        // Set by hand because openWindow() creates the window directly; closing must clear it.
        UsersFormOpen = true;
        QTest::keyClick(w->ListView1, Qt::Key_Escape);
        flush();
        QVERIFY(!w);
        QVERIFY(!UsersFormOpen);
        QVERIFY(reconnected);
    }

    void deletionAndTheLastAdministrator()
    {
        QVERIFY(QxTest::openFreshSqlite());
        QVERIFY(seedOffice());
        QxTest::MsgRecorder rec;
        QPointer<GesUtilisateurs> w = openWindow();
        typeCode(w, QStringLiteral("marc"));
        // The queued No serves one question only. The second click below has no answer queued, and
        // the recorder's default reply lets the deletion go ahead.
        rec.answer(Msg::ResNo);
        w->Supprimer->click();
        QCOMPARE(rec.texts().last(), QStringLiteral("Supprimer l'utilisateur marc ?"));
        QCOMPARE(rec.messages().last().defaultButton, int(Msg::Default2));
        QCOMPARE(Users::ReadUser(QStringLiteral("marc"), nullptr), Users::Lookup::Found);
        w->Supprimer->click();
        QCOMPARE(rec.texts().last(), QStringLiteral("Utilisateur supprimé"));
        QCOMPARE(Users::ReadUser(QStringLiteral("marc"), nullptr), Users::Lookup::Missing);
        QVERIFY(row(w->ListView1, QStringLiteral("marc")).isEmpty());

        // The only member of group 0 stays: no known-password administrator comes back later.
        typeCode(w, QStringLiteral("Admin"));
        // No answer is queued here: the attempt ends with a message titled "Impossible" and the
        // user is still stored.
        w->Supprimer->click();
        QCOMPARE(rec.messages().last().title, QStringLiteral("Impossible"));
        QCOMPARE(Users::ReadUser(QStringLiteral("Admin"), nullptr), Users::Lookup::Found);
        QVERIFY(w->isVisible());
        w->Quitter->click();
    }

    void switches()
    {
        QVERIFY(QxTest::openFreshSqlite());
        QVERIFY(seedOffice());
        QVERIFY(SharedDatabase->execute(Db::SqlStatement(QStringLiteral("delete from qx_description"))));
        // The description is also held in a global, so it is emptied along with the row; the row
        // created below then stores it as "/".
        DatabaseDescription.clear();
        QxTest::MsgRecorder rec;
        QPointer<GesUtilisateurs> w = openWindow();
        QVERIFY(w->showsManagementOn()); // no row reads as on
        QVERIFY(w->GesAff->isEnabled());
        QCOMPARE(w->Command1->toolTip(), QStringLiteral("Gestion des utilisateurs activée. Cliquez ici pour la désactiver"));

        rec.answer(Msg::ResNo);
        w->Command1->click();
        QVERIFY(rec.texts().last().startsWith(QStringLiteral("Attention, en cliquant ici vous allez désactiver")));
        // Answering No must not even create the missing row.
        QCOMPARE(count(Db::SqlStatement(QStringLiteral("select count(*) from qx_description"))), 0);
        // With no answer queued the question is accepted, so management goes off and the missing
        // row is inserted.
        w->Command1->click();
        QVERIFY(!UserManagementOn);
        QVERIFY(!w->GesAff->isEnabled() && !w->BlockAdm->isEnabled());
        QVERIFY(w->GesAff->isChecked()); // ticks stay
        Db::Recordset rs;
        QVERIFY(SharedDatabase->query(Db::SqlStatement(QStringLiteral("select description, geslogin, afflogin, blocauto from qx_description")), rs));
        QCOMPARE(rs.recordCount(), 1);
        rs.moveFirst();
        QCOMPARE(rs.text(0), QStringLiteral("/"));
        QCOMPARE(rs.toInt(1), qint64(0));
        // The list switch is disabled but still ticked, and the new row stores that tick as 1
        // rather than 0.
        QCOMPARE(rs.toInt(2), qint64(1));

        // Turning management back on asks for no password, since Admin, the only member of group
        // 0, already has one.
        w->Command1->click();
        QVERIFY(UserManagementOn);
        w->BlockAdm->click();
        QVERIFY(AutoLockPastTasks);
        QCOMPARE(count(Db::SqlStatement(QStringLiteral("select blocauto from qx_description"))), 1);
        // Still one row: later changes update the row inserted above.
        QCOMPARE(count(Db::SqlStatement(QStringLiteral("select count(*) from qx_description"))), 1);

        // A switch that another workstation changed since the window read them stays as it was
        // stored, and the window shows it.
        std::unique_ptr<Db::Database> other = QxTest::openSecondConnection();
        // The change goes through a second connection, so the window has no way of knowing about
        // it yet and its tick stays on.
        QVERIFY(other && other->execute(Db::SqlStatement(QStringLiteral("update qx_description set afflogin = 0"))));
        QVERIFY(w->GesAff->isChecked());
        // This click takes blocauto from 1 back to 0. If the save wrote every tick the window
        // holds, it would also put afflogin back to 1; the check for 0 below shows that it does
        // not.
        w->BlockAdm->click();
        QCOMPARE(count(Db::SqlStatement(QStringLiteral("select blocauto from qx_description"))), 0);
        QCOMPARE(count(Db::SqlStatement(QStringLiteral("select afflogin from qx_description"))), 0);
        QVERIFY(!w->GesAff->isChecked() && !OfferUserList);
        // cleanup() does not reset this global, so it is put back here for the tests that follow.
        OfferUserList = true;
        w->Quitter->click();
    }

    // A user with the create right alone: creates users, changes none, and never touches
    // group 0 or the switches.
    void rightsOfAUserWhoMayOnlyCreate()
    {
        QVERIFY(QxTest::openFreshSqlite());
        QVERIFY(seedOffice());
        // The three numbers are the create, change and delete rights, so group 3 may only create.
        QVERIFY(addGroup(3, QStringLiteral("Accueil")) && grant(3, ScreenCodes::UtilGroup, 1, 0, 0));
        QVERIFY(addUser(QStringLiteral("accueil"), QStringLiteral("Accueil"), {3}));
        CurrentUserCode = QStringLiteral("accueil");
        QxTest::MsgRecorder rec;
        QPointer<GesUtilisateurs> w = openWindow();

        typeCode(w, QStringLiteral("marc"));
        // marc already exists, so saving him would be a change, which this user has no right to
        // make.
        QVERIFY(!w->Valider->isEnabled());
        QVERIFY(!w->Supprimer->isEnabled());
        // Called directly because a disabled button ignores clicks. Each handler must check the
        // rights itself, and gives one message when it refuses.
        w->Valider_Click();
        w->Supprimer_Click();
        QCOMPARE(rec.count(), 2);
        QCOMPARE(rec.messages()[0].title, QStringLiteral("Désolé"));
        QCOMPARE(Users::ReadUser(QStringLiteral("marc"), nullptr), Users::Lookup::Found);
        w->Abandonner->click();

        typeCode(w, QStringLiteral("nouveau"));
        PickAnswer pick{QStringLiteral("Bureau")};
        {
            QxTest::ModalDriver drive(std::ref(pick));
            w->AjoutGroupe->click();
        }
        // Group 0 is left out of the pick list, so this user cannot create an administrator.
        QVERIFY(!pick.offered.contains(QStringLiteral("Admin")));
        QVERIFY(w->Valider->isEnabled());
        w->LibUtil->setText(QStringLiteral("Nouveau"));
        w->Valider->click();
        QCOMPARE(Users::ReadUser(QStringLiteral("nouveau"), nullptr), Users::Lookup::Found);

        rec.clear();
        w->Command1->click();
        w->GesAff->click();
        QVERIFY(UserManagementOn);
        // A refused click must also undo the tick that the click itself changed, so the box keeps
        // showing the stored value.
        QVERIFY(w->GesAff->isChecked());
        QCOMPARE(count(Db::SqlStatement(QStringLiteral("select afflogin from qx_description"))), 1);
        QCOMPARE(rec.count(), 2);
        w->Quitter->click();
    }

    // Turning user management on asks for a password for each administrator who has none, and
    // stays off without one: nobody logs in as an administrator with an empty password.
    void managementNeedsAdministratorsWithPasswords()
    {
        QVERIFY(QxTest::openFreshSqlite());
        QVERIFY(seedOffice());
        QVERIFY(addUser(QStringLiteral("chef"), QStringLiteral("Chef"), {0}));   // empty password
        QVERIFY(SharedDatabase->execute(Db::SqlStatement(QStringLiteral("update qx_description set geslogin = 0"))));
        CurrentUserCode.clear();
        QxTest::MsgRecorder rec;
        QPointer<GesUtilisateurs> w = openWindow();
        // The window follows the stored 0, although init() turned the global on.
        QVERIFY(!w->showsManagementOn());
        QStringList answers;
        QStringList asked;
        // Stays in place for the rest of the test and answers each password dialog with the next
        // entry of answers; an empty list cancels the dialog. The label is noted before the reply,
        // so cancelled dialogs are recorded too.
        QxTest::ModalDriver drive([&](QWidget *shown) {
            auto *ask = qobject_cast<QInputDialog *>(shown);
            QVERIFY(ask);
            QCOMPARE(ask->objectName(), QStringLiteral("MdpAdmin"));
            QCOMPARE(ask->textEchoMode(), QLineEdit::Password);
            asked << ask->labelText();
            if (answers.isEmpty()) {
                ask->reject();
                return;
            }
            ask->setTextValue(answers.takeFirst());
            ask->accept();
        });

        // A list holding one empty string accepts the dialog with nothing typed, while an empty
        // list cancels it. Blanks alone count as no password, two entries are the password and its
        // confirmation, and cancelling gives no message to compare.
        const struct { QStringList typed; QString message; } refused[] = {
            {{QString()}, QStringLiteral("La gestion des utilisateurs ne peut pas être activée tant que l'administrateur « chef » n'a pas de mot de passe")},
            {{QStringLiteral("  ")}, QStringLiteral("La gestion des utilisateurs ne peut pas être activée tant que l'administrateur « chef » n'a pas de mot de passe")},
            {{QStringLiteral("Chef1"), QStringLiteral("Chef2")}, QStringLiteral("Le mot de passe est mal confirmé")},
            {{}, QString()},  // cancelled
        };
        for (const auto &r : refused) {
            rec.clear();
            answers = r.typed;
            // Accepts the question about turning management on, so that the password dialogs are
            // reached.
            rec.answer(Msg::ResYes);
            w->Command1->click();
            QVERIFY(!UserManagementOn);
            // The stored switch is checked as well as the global: a refusal must leave both off.
            QCOMPARE(count(Db::SqlStatement(QStringLiteral("select count(*) from qx_description where geslogin = 1"))), 0);
            if (!r.message.isEmpty())
                QCOMPARE(rec.texts().last(), r.message);
        }
        QVERIFY(asked.value(0).contains(QStringLiteral("« chef »")));

        rec.clear();
        asked.clear();
        answers = {QStringLiteral("Chef!"), QStringLiteral("Chef!")};
        rec.answer(Msg::ResYes);
        w->Command1->click();
        QVERIFY(UserManagementOn);
        // Two dialogs for one user: the password and its confirmation.
        QCOMPARE(asked.size(), 2);   // Admin has a password: only chef is asked for one
        Users::UserRecord chef;
        QCOMPARE(Users::ReadUser(QStringLiteral("chef"), &chef), Users::Lookup::Found);
        QVERIFY(Users::CheckPassword(chef, QStringLiteral("Chef!")));
        QVERIFY(!Users::CheckPassword(chef, QString()));
        QVERIFY(Users::AdministratorsWithoutPassword().isEmpty());
        w->Quitter->click();
    }

    // With user management off every action stays open, whoever is logged in.
    void everythingOpenWithManagementOff()
    {
        QVERIFY(QxTest::openFreshSqlite());
        QVERIFY(seedOffice());
        QVERIFY(SharedDatabase->execute(Db::SqlStatement(QStringLiteral("update qx_description set geslogin = 0"))));
        CurrentUserCode.clear();
        QxTest::MsgRecorder rec;
        QPointer<GesUtilisateurs> w = openWindow();
        QVERIFY(!w->showsManagementOn());
        typeCode(w, QStringLiteral("Admin"));
        // Deletion is offered even for the administrator and with nobody logged in.
        QVERIFY(w->Valider->isEnabled() && w->Supprimer->isEnabled());
        w->LibUtil->setText(QStringLiteral("Administrateur"));
        w->Valider->click();
        QCOMPARE(row(w->ListView1, QStringLiteral("Admin")).value(0), QStringLiteral("Administrateur"));
        rec.answer(Msg::ResYes);
        w->Command1->click();
        QVERIFY(UserManagementOn);
        // The only message is the question before turning management on. The save above left the
        // password boxes empty, so Admin still has a password and none is asked for.
        QCOMPARE(rec.count(), 1);
        w->Quitter->click();
    }
};
// The class with Q_OBJECT is declared in a .cpp file, so the generated .moc has to be included
// after it for the test slots to be found and linked.
QX_TEST(TestUsersWindow)
#include "test_users_window.moc"

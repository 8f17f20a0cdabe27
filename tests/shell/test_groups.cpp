/*
 * Drives the group editor window and the storage functions behind it against a database: the tests
 * mark lists and click buttons, then read the tables back to see what was stored. Windows come
 * from openEditor, and storedRights and groupName turn the stored rows into short strings to
 * compare. Every test opens its own database before anything else, and the user management globals
 * are put back before each one. A QPointer to the window turns null once the window is destroyed,
 * so a check that an editor has closed must follow flush, which runs the pending deletions.
 */
#include "tests/support/testsupport.h"
#include "tests/shell/test_users_fixture.h"
#include "shell/gesgroupeutil.h"
#include "shell/rights.h"
#include "shell/users.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QThread>

using namespace UsersFixture;

namespace {
// Two calls are needed: outside a running event loop the plain one leaves DeferredDelete events in
// the queue, and naming that event type forces them through.
void flush() { QCoreApplication::sendPostedEvents(); QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

GesGroupeUtil *openEditor(const QString &number)
{
    // The window has no parent and the helper keeps no pointer to it. The number is filled in
    // before show; an empty one opens the editor on a new group.
    auto *w = new GesGroupeUtil;
    w->memonogroupe->setText(number);
    w->show();
    return w;
}

void setMark(QListWidget *l, int row, bool on) { l->item(row)->setCheckState(on ? Qt::Checked : Qt::Unchecked); }
bool marked(QListWidget *l, int row) { return l->item(row)->checkState() == Qt::Checked; }

// The stored rights of a group, one "cms" triple of digits per screen code in editor order.
QString storedRights(qint64 group)
{
    // Creation 0, modification 1 and deletion 0 give "010". One code with no row, or with two,
    // makes the whole result "?", so a match with ten triples also proves exactly one row for each
    // code.
    QString out;
    for (const QString &code : Groups::EditorCodes()) {
        Db::SqlStatement s(QStringLiteral("select creat, modif, supp from qx_autgroupe where nogroupe = "));
        s.integer(group).sql(QStringLiteral(" and typechoix = ")).text(code);
        Db::Recordset rs;
        if (!SharedDatabase->query(s, rs) || rs.recordCount() != 1)
            return QStringLiteral("?");
        rs.moveFirst();
        out += QString::number(rs.toInt(0)) + QString::number(rs.toInt(1)) + QString::number(rs.toInt(2)) + QLatin1Char(' ');
    }
    return out.trimmed();
}

QString groupName(qint64 group)
{
    // Any outcome other than Found gives "<missing>", a failed read included.
    QString n;
    return Groups::ReadGroupName(group, &n) == Users::Lookup::Found ? n : QStringLiteral("<missing>");
}
}

class TestGroups : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test, so a test that turns user management on, even one that stops halfway,
    // does not affect the next.
    void init() { UserManagementOn = false; CurrentUserCode.clear(); }
    void cleanupTestCase() { init(); QxTest::closeSharedDatabase(); }

    void createMarkAndSave_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void createMarkAndSave()
    {
        QX_OPEN_BACKEND(true);
        // Group 0 exists beforehand, so the first group made through the editor is expected to be
        // number 1.
        QVERIFY(addGroup(0, QStringLiteral("Admin")));
        QxTest::MsgRecorder rec;
        QPointer<GesGroupeUtil> w = openEditor(QString());
        QVERIFY(!QxTest::saveWindowPicture(w, QStringLiteral("gesgroupeutil")).isEmpty());
        QCOMPARE(w->windowTitle(), QStringLiteral("Gestion des Groupes Utilisateurs"));
        QCOMPARE(w->ListTaches->count(), 10);
        QCOMPARE(w->ListTaches->item(0)->text(), QStringLiteral("Gestion des Ressources"));
        QCOMPARE(w->ListTaches->item(8)->text(), QStringLiteral("Tâches des autres"));
        QVERIFY(!w->Supprimer->isEnabled());

        // A type marked gets all three rights; one right taken off keeps the type marked.
        setMark(w->ListTaches, 0, true);
        QVERIFY(marked(w->ListCreat, 0) && marked(w->ListModif, 0) && marked(w->ListSuppr, 0));
        setMark(w->ListCreat, 0, false);
        QVERIFY(marked(w->ListTaches, 0));
        setMark(w->ListModif, 0, false);
        setMark(w->ListSuppr, 0, false);
        // The last of the three rights taken off clears the type itself.
        QVERIFY(!marked(w->ListTaches, 0));
        // The link also works from right to type: a single right marked on row 9 marks its type.
        // This is the one mark left when the group is saved below.
        setMark(w->ListModif, 9, true);
        QVERIFY(marked(w->ListTaches, 9));
        // Marking sets all three rights of row 2 and unmarking takes them all off, so the row ends
        // as it began.
        setMark(w->ListTaches, 2, true);
        setMark(w->ListTaches, 2, false);
        QVERIFY(!marked(w->ListCreat, 2) && !marked(w->ListModif, 2) && !marked(w->ListSuppr, 2));

        // Blank or "/" names are refused.
        for (const QString &name : {QStringLiteral("   "), QStringLiteral("/")}) {
            w->Groupe->setText(name);
            w->Valider->click();
            QCOMPARE(rec.texts().last(), QStringLiteral("Vous devez donner un nom à ce groupe !"));
            QCOMPARE(rec.messages().last().title, QStringLiteral("Incomplet"));
        }
        // Still just the Admin row: a refused name writes nothing.
        QCOMPARE(count(Db::SqlStatement(QStringLiteral("select count(*) from qx_groupes"))), 1);

        w->Groupe->setText(QStringLiteral(" Atelier d'été "));
        w->Valider->click();
        flush();
        // A successful save closes the window and has it destroyed.
        QVERIFY(!w);
        // The outer spaces are kept, although a name of nothing but spaces is refused; the
        // apostrophe must get through the SQL text unharmed.
        QCOMPARE(groupName(1), QStringLiteral(" Atelier d'été "));
        // Types left unmarked are stored too, as rows of zeros. Row 9 has its modification right
        // alone, hence the final "010".
        QCOMPARE(storedRights(1), QStringLiteral("000 000 000 000 000 000 000 000 000 010"));
        // The two messages are the refusals of "   " and "/"; the save that worked shows none.
        QCOMPARE(rec.count(), 2);

        // Opened again: the name and the marks come back; saved with nothing marked, ten rows of zeros.
        w = openEditor(QStringLiteral("1"));
        QCOMPARE(w->Groupe->text(), QStringLiteral(" Atelier d'été "));
        QVERIFY(marked(w->ListModif, 9) && marked(w->ListTaches, 9) && !marked(w->ListCreat, 9));
        QVERIFY(w->Supprimer->isEnabled());
        setMark(w->ListTaches, 9, false);
        w->Valider->click();
        flush();
        QCOMPARE(storedRights(1), QStringLiteral("000 000 000 000 000 000 000 000 000 000"));
        // Ten and not twenty: saving again replaces the group's rows instead of adding to them.
        QCOMPARE(count(Db::SqlStatement(QStringLiteral("select count(*) from qx_autgroupe"))), 10);

        // A second new group takes the next number; two groups may share a name.
        w = openEditor(QString());
        w->Groupe->setText(QStringLiteral(" Atelier d'été "));
        w->Valider->click();
        flush();
        QCOMPARE(groupName(2), QStringLiteral(" Atelier d'été "));
    }

    void missingGroupClosesTheEditor()
    {
        QVERIFY(QxTest::openFreshSqlite());
        QxTest::MsgRecorder rec;
        QPointer<GesGroupeUtil> w = openEditor(QStringLiteral("42"));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Ce groupe a disparu !!!")});
        QCOMPARE(rec.messages()[0].title, QStringLiteral("Disparition"));
        flush();
        QVERIFY(!w);
    }

    // A failure at the seventh rights row (one of those changed) rolls back the whole save.
    void failedSaveChangesNothing()
    {
        QVERIFY(QxTest::openFreshSqlite());
        QVERIFY(addGroup(0, QStringLiteral("Admin")) && addGroup(1, QStringLiteral("Bureau")));
        for (const QString &code : Groups::EditorCodes())
            QVERIFY(grant(1, code, 1, 0, 0));
        // SQLite's raise(abort) undoes the failing statement alone and leaves the transaction
        // open, so what was written before it disappears only if the save itself rolls back.
        QVERIFY(SharedDatabase->execute(Db::SqlStatement(QStringLiteral(
            "create trigger refuse_jfer before insert on qx_autgroupe when new.typechoix = 'JFER' "
            "begin select raise(abort, 'refused'); end"))));
        QxTest::MsgRecorder rec;
        QPointer<GesGroupeUtil> w = openEditor(QStringLiteral("1"));
        w->Groupe->setText(QStringLiteral("Renommé"));
        // Row 3 comes before the refused row 6, so without a rollback its triple would read "000"
        // while the later ones still read "100".
        setMark(w->ListTaches, 3, false);
        setMark(w->ListTaches, 6, false);
        w->Valider->click();
        flush();
        // The editor stays open after a failed save, with what was typed, until Quitter closes it.
        QVERIFY(w);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Erreur lors de la mise à jour")});
        QCOMPARE(groupName(1), QStringLiteral("Bureau"));
        QCOMPARE(storedRights(1), QStringLiteral("100 100 100 100 100 100 100 100 100 100"));
        w->Quitter->click();
        flush();
        QVERIFY(!w);
    }

    // Rights of the editor itself while user management is on.
    void editorFollowsRights()
    {
        QVERIFY(QxTest::openFreshSqlite());
        QVERIFY(addGroup(0, QStringLiteral("Admin")) && addGroup(1, QStringLiteral("Créateurs")) && addGroup(2, QStringLiteral("Gestion")));
        // Group 1 may only create groups; group 2 has all three rights on the group screen.
        // Neither gets a row for another screen, which the "?" check below relies on.
        QVERIFY(grant(1, ScreenCodes::UtilGroup, 1, 0, 0) && grant(2, ScreenCodes::UtilGroup, 1, 1, 1));
        QVERIFY(addUser(QStringLiteral("chef"), QStringLiteral("Chef"), {0}));
        QVERIFY(addUser(QStringLiteral("créa"), QStringLiteral("Créa"), {1}));
        QVERIFY(addUser(QStringLiteral("gest"), QStringLiteral("Gest"), {2}));
        UserManagementOn = true;
        QxTest::MsgRecorder rec;

        CurrentUserCode = QStringLiteral("créa");
        // With the creation right alone an existing group can be neither saved nor deleted, while
        // a new one, opened further down, can be saved.
        QPointer<GesGroupeUtil> w = openEditor(QStringLiteral("2"));
        QVERIFY(!w->Valider->isEnabled());
        QVERIFY(!w->Supprimer->isEnabled());
        // A disabled button ignores clicks, so the slot is called directly to reach its own check
        // of the rights.
        w->Valider_Click(); // refused even when called directly
        QCOMPARE(rec.messages().last().title, QStringLiteral("Désolé"));
        // Group 2 has a row for one code only. A save that went through would have written all ten
        // and replaced the "?" by digits.
        QCOMPARE(storedRights(2).left(3), QStringLiteral("?"));
        w->Quitter->click();
        w = openEditor(QString());
        QVERIFY(w->Valider->isEnabled());
        w->Quitter->click();

        // Group 0 is for its members, whatever other rights say.
        CurrentUserCode = QStringLiteral("gest");
        // This user has every right on the group screen but is no member of group 0, so saving is
        // off here and on for group 2.
        w = openEditor(QStringLiteral("0"));
        QVERIFY(!w->Valider->isEnabled());
        w->Quitter->click();
        w = openEditor(QStringLiteral("2"));
        QVERIFY(w->Valider->isEnabled());
        w->Quitter->click();
        CurrentUserCode = QStringLiteral("chef");
        w = openEditor(QStringLiteral("0"));
        QVERIFY(w->Valider->isEnabled());
        QVERIFY(!w->Supprimer->isEnabled()); // group 0 is never deleted
        w->Quitter->click();
        flush();
    }

    void deleteGroupTakesItsRowsAlong()
    {
        QVERIFY(QxTest::openFreshSqlite());
        QVERIFY(addGroup(0, QStringLiteral("Admin")) && addGroup(1, QStringLiteral("Bureau")));
        QVERIFY(grant(1, ScreenCodes::Ressources, 1, 1, 1));
        QVERIFY(addUser(QStringLiteral("paul"), QStringLiteral("Paul"), {0, 1}));
        QxTest::MsgRecorder rec;
        // The No serves the first question only: the group survives the first click and is gone
        // after the second.
        rec.answer(Msg::ResNo);
        QPointer<GesGroupeUtil> w = openEditor(QStringLiteral("1"));
        w->Supprimer->click();
        QCOMPARE(groupName(1), QStringLiteral("Bureau"));
        w->Supprimer->click();
        flush();
        QVERIFY(!w);
        QCOMPARE(rec.messages().last().title, QStringLiteral("Suppression"));
        QCOMPARE(rec.messages().last().defaultButton, int(Msg::Default2));
        QCOMPARE(groupName(1), QStringLiteral("<missing>"));
        QCOMPARE(count(Db::SqlStatement(QStringLiteral("select count(*) from qx_autgroupe"))), 0);
        // Paul belonged to groups 0 and 1; the membership in group 0 is the row that remains.
        QCOMPARE(count(Db::SqlStatement(QStringLiteral("select count(*) from qx_utilgroupe"))), 1);
        // Calling the storage function directly shows that it refuses group 0 by itself, without
        // relying on the disabled button.
        QCOMPARE(Groups::DeleteGroup(*SharedDatabase, 0), Groups::Result::WriteFailed);
        QCOMPARE(groupName(0), QStringLiteral("Admin"));
    }

    // Two workstations creating groups at the same moment get one number each.
    void simultaneousCreationsGetDistinctNumbers_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void simultaneousCreationsGetDistinctNumbers()
    {
        QX_OPEN_BACKEND(true);
        QVERIFY(addGroup(0, QStringLiteral("Admin")));
        constexpr int perStation = 6;
        QList<Groups::RightRow> rights;
        for (const QString &code : Groups::EditorCodes())
            rights.append({code, true, false, false});
        std::unique_ptr<Db::Database> stations[2] = {QxTest::openSecondConnection(), QxTest::openSecondConnection()};
        QVERIFY(stations[0] && stations[1]);
        // One counter per thread, so no two threads write the same one; they are added up after
        // both threads have been waited for.
        int failures[2] = {0, 0};
        QList<QThread *> threads;
        for (int s = 0; s < 2; ++s) {
            // The station number is captured by value because the loop goes on changing its
            // variable; the rest is shared by reference and has to outlive the threads.
            threads << QThread::create([&, s] {
                for (int i = 0; i < perStation; ++i)
                    if (Groups::SaveGroup(*stations[s], -1, QStringLiteral("G%1-%2").arg(s).arg(i), rights) != Groups::Result::Ok)
                        ++failures[s];
            });
        }
        // Both threads exist before either starts, so that their saves overlap as much as
        // possible.
        for (QThread *t : threads)
            t->start();
        for (QThread *t : threads) {
            QVERIFY(t->wait(60000));
            delete t;
        }
        QCOMPARE(failures[0] + failures[1], 0);
        // With 6 groups per station: 1 + 12 = 13 rows, 13 distinct numbers and a highest number of
        // 12, so 0 to 12 are used without a gap. The rights come to 12 × 10 = 120 rows.
        QCOMPARE(count(Db::SqlStatement(QStringLiteral("select count(*) from qx_groupes"))), 1 + 2 * perStation);
        QCOMPARE(count(Db::SqlStatement(QStringLiteral("select count(distinct nogroupe) from qx_groupes"))), 1 + 2 * perStation);
        QCOMPARE(count(Db::SqlStatement(QStringLiteral("select max(nogroupe) from qx_groupes"))), 2 * perStation);
        QCOMPARE(count(Db::SqlStatement(QStringLiteral("select count(*) from qx_autgroupe"))), 2 * perStation * 10);
    }
};
QX_TEST(TestGroups)
#include "test_groups.moc"

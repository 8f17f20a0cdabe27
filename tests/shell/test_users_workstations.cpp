// The last two administrators, each at a workstation of its own process: one deletes the other,
// or takes group 0 from itself, while the other does the same to the first. The first holds
// between its check that group 0 keeps a member and its commit; the second comes in then. Of
// the two, one is written and the other refused as the last administrator's, so that group 0
// keeps a member: on the file, on a server and across two nodes of a cluster.
// A user that another workstation deletes while the users window shows it: the window drops it
// as after a delete, and the code typed again makes a new user.
#include "tests/shell/test_users_fixture.h"
#include "tests/shell/test_users_window_fixture.h"
#include "tests/support/actionworkstation.h"
#include "tests/support/testdb.h"
#include "tests/support/testsupport.h"
#include "tests/support/workstation.h"

#include "core/modal.h"
#include "core/sharedstate.h"
#include "shell/users.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>

using namespace UsersFixture;

namespace {

const QString kLastAdmin = QStringLiteral("E Il doit rester au moins un membre du groupe des administrateurs");

// What group 0 and the users hold: "code:groups" of each user, in code order.
QString usersOf(Db::Database &db)
{
    Db::Recordset rs;
    if (!db.query(Db::SqlStatement("select codeutil from qx_utilisateurs"), rs))
        return QStringLiteral("<failed>");
    QStringList out;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        const QString code = rs.text(0);
        Db::Recordset gs;
        Db::SqlStatement g(QStringLiteral("select nogroupe from qx_utilgroupe where codeutil = "));
        g.rawText(code).sql(QStringLiteral(" order by nogroupe"));
        QStringList groups;
        if (db.query(g, gs))
            for (gs.moveFirst(); !gs.eof(); gs.moveNext())
                groups << gs.text(0);
        out << Codage::DecodeText(code) + QLatin1Char(':') + groups.join(QLatin1Char(','));
    }
    out.sort();
    return out.join(QLatin1Char(' '));
}

QStringList listed(QTreeWidget *list)
{
    QStringList codes;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        codes << list->topLevelItem(i)->text(0);
    codes.sort();
    return codes;
}

// The window as a reset leaves it: no user in the editor, the code box to type one.
bool inViewState(GesUtilisateurs *w)
{
    return w->CodeUtil->isEnabled() && w->CodeUtil->text().isEmpty() && !w->LibUtil->isEnabled() && !w->Valider->isEnabled()
           && !w->Supprimer->isEnabled() && w->ListGroupe->count() == 0;
}

// A row of the user list opened as a user does: chosen, then Enter.
void openRow(GesUtilisateurs *w, const QString &code)
{
    for (int i = 0; i < w->ListView1->topLevelItemCount(); ++i)
        if (w->ListView1->topLevelItem(i)->text(0) == code)
            w->ListView1->setCurrentItem(w->ListView1->topLevelItem(i));
    QTest::keyClick(w->ListView1, Qt::Key_Return);
}

} // namespace

class TestUsersWorkstations : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { QxTest::closeSharedDatabase(); }

    void userDeletedMeanwhile_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::newRow("sqlite") << QStringLiteral("sqlite");
        QTest::newRow("mariadb") << QStringLiteral("mariadb");
    }
    // This window shows DAVE and CAROL; another workstation, a process of its own, deletes both.
    // DAVE's row opened, then CAROL's save, each finds its user gone: told, the list read again
    // without it, the window as after a delete. CAROL typed again is a new user: nothing of the
    // old one, its own password and stamps.
    void userDeletedMeanwhile()
    {
        QFETCH(QString, backend);
        if (backend == QLatin1String("mariadb"))
            QX_REQUIRE_MARIADB();
        QString db;
        QVERIFY(QxTest::openForWorkstations(backend, &db));
        QVERIFY(addGroup(0, QStringLiteral("Admin")) && addGroup(1, QStringLiteral("Atelier Ø")));
        QVERIFY(addUser(QStringLiteral("Admin"), QStringLiteral("Admin"), {0}, QStringLiteral("pw"))
                && addUser(QStringLiteral("CAROL"), QStringLiteral("Carole"), {1}, QStringLiteral("ancien"))
                && addUser(QStringLiteral("DAVE"), QStringLiteral("David"), {1}, QStringLiteral("d")));
        QxTest::MsgRecorder rec;
        QPointer<GesUtilisateurs> w = new GesUtilisateurs;
        w->show();
        QCOMPARE(listed(w->ListView1), (QStringList{QStringLiteral("Admin"), QStringLiteral("CAROL"), QStringLiteral("DAVE")}));
        const auto deleteElsewhere = [&](const QString &code) {
            return QxTest::runAction(db, {QStringLiteral("POSTE-A"), QStringLiteral("delete-user"), code}) == QStringList{"S", "U"};
        };

        // DAVE's row, opened once he has gone, opens no user under his code.
        QVERIFY(deleteElsewhere(QStringLiteral("DAVE")));
        openRow(w, QStringLiteral("DAVE"));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Cet utilisateur n'existe plus !")});
        QCOMPARE(rec.messages().value(0).title, QStringLiteral("Disparition"));
        QCOMPARE(listed(w->ListView1), (QStringList{QStringLiteral("Admin"), QStringLiteral("CAROL")}));
        QVERIFY(inViewState(w));

        // CAROL's change, saved once she has gone, is refused and drops her.
        rec.clear();
        openRow(w, QStringLiteral("CAROL"));
        QVERIFY(w->Supprimer->isEnabled() && w->Valider->isEnabled());
        w->LibUtil->setText(QStringLiteral("Carole Œ"));
        QVERIFY(deleteElsewhere(QStringLiteral("CAROL")));
        w->Valider->click();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Impossible d'enregistrer l'utilisateur : un autre poste a supprimé « CAROL » depuis "
                                                         "l'ouverture de la fenêtre.\nRien n'a été enregistré : la fenêtre montre maintenant ce "
                                                         "qui est enregistré.")});
        QCOMPARE(listed(w->ListView1), QStringList{QStringLiteral("Admin")});
        QVERIFY(inViewState(w));
        QCOMPARE(usersOf(*SharedDatabase), QStringLiteral("Admin:0"));

        // Typed again: a new user, with nothing to delete and no group until one is added.
        rec.clear();
        typeCode(w, QStringLiteral("CAROL"));
        QVERIFY(!w->CodeUtil->isEnabled());
        QVERIFY(w->LibUtil->text().isEmpty() && w->ListGroupe->count() == 0);
        QVERIFY(!w->Supprimer->isEnabled() && !w->Valider->isEnabled() && !w->MdpVide->isEnabled());
        QVERIFY(w->MotDePasse1->placeholderText().isEmpty());
        PickAnswer pick{QStringLiteral("Atelier Ø")};
        {
            QxTest::ModalDriver drive(std::ref(pick));
            w->AjoutGroupe->click();
        }
        QVERIFY(w->Valider->isEnabled() && !w->Supprimer->isEnabled());
        w->LibUtil->setText(QStringLiteral("Carole Ø"));
        w->MotDePasse1->setText(QStringLiteral("neuf"));
        w->MotDePasse2->setText(QStringLiteral("neuf"));
        w->Valider->click();
        QCOMPARE(rec.count(), 0);
        QVERIFY(inViewState(w));
        QCOMPARE(listed(w->ListView1), (QStringList{QStringLiteral("Admin"), QStringLiteral("CAROL")}));
        Users::UserRecord carol;
        QCOMPARE(Users::ReadUser(QStringLiteral("CAROL"), &carol), Users::Lookup::Found);
        QCOMPARE(carol.label, QStringLiteral("Carole Ø"));
        QVERIFY(Users::CheckPassword(carol, QStringLiteral("neuf")) && !Users::CheckPassword(carol, QStringLiteral("ancien")));
        QCOMPARE(usersOf(*SharedDatabase), QStringLiteral("Admin:0 CAROL:1"));
        // Stamped as made here, not as the deleted one was.
        QCOMPARE(QxTest::storedRows(QStringLiteral("select count(*) from qx_utilisateurs where ordisaisie = 'P1'")), QStringLiteral("1"));
        w->Quitter->click();
    }

    // held and second: the two actions, the first held after its check; whenHeldWins and
    // whenSecondWins: the users stored when that one is written.
    void lastTwoAdministrators_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QStringList>("held");
        QTest::addColumn<QStringList>("second");
        QTest::addColumn<QString>("whenHeldWins");
        QTest::addColumn<QString>("whenSecondWins");
        const QStringList deleteBob{QStringLiteral("delete-user"), QStringLiteral("Bob Ø")};
        const QStringList deleteAlice{QStringLiteral("delete-user"), QStringLiteral("Alice É")};
        const QStringList aliceLeaves{QStringLiteral("set-groups"), QStringLiteral("Alice É"), QStringLiteral("1")};
        for (const char *b : {"sqlite", "mariadb", "galera"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1/each deletes the other").arg(b)))
                << b << deleteBob << deleteAlice << "Alice É:0 claude:1" << "Bob Ø:0 claude:1";
            QTest::newRow(qPrintable(QStringLiteral("%1/delete held, group taken second").arg(b)))
                << b << deleteBob << aliceLeaves << "Alice É:0 claude:1" << "Alice É:1 Bob Ø:0 claude:1";
            QTest::newRow(qPrintable(QStringLiteral("%1/group taken held, delete second").arg(b)))
                << b << aliceLeaves << deleteBob << "Alice É:1 Bob Ø:0 claude:1" << "Alice É:0 claude:1";
        }
    }
    void lastTwoAdministrators()
    {
        QFETCH(QString, backend);
        QFETCH(QStringList, held);
        QFETCH(QStringList, second);
        QFETCH(QString, whenHeldWins);
        QFETCH(QString, whenSecondWins);
        if (backend == QLatin1String("mariadb"))
            QX_REQUIRE_MARIADB();
        else if (backend == QLatin1String("galera"))
            QX_REQUIRE_GALERA();
        QString a, b; // the databases of the held workstation and of the second
        QVERIFY(QxTest::openForTwoWorkstations(backend, &a, &b));
        QVERIFY(addGroup(0, QStringLiteral("Admin")) && addGroup(1, QStringLiteral("Atelier")));
        QVERIFY(addUser(QStringLiteral("Alice É"), QStringLiteral("Alice"), {0}) && addUser(QStringLiteral("Bob Ø"), QStringLiteral("Bob"), {0})
                && addUser(QStringLiteral("claude"), QStringLiteral("Claude"), {1}));

        // Held once group 0's other members are counted, before the first write.
        QxTest::ActionWorkstation first(a, QStringList{QStringLiteral("POSTE-A"), QStringLiteral("--hold"),
                                                       QStringLiteral("select count(*) from qx_utilgroupe where nogroupe = 0")}
                                               + held);
        QVERIFY(first.waitFor(QStringLiteral("H")));
        QxTest::ActionWorkstation other(b, QStringList{QStringLiteral("POSTE-B")} + second);
        QxTest::letSecondComeIn(backend, first, other);
        const QStringList byHeld = first.end(), bySecond = other.end();
        const QString seen = byHeld.join(QStringLiteral(" | ")) + QStringLiteral(" || ") + bySecond.join(QStringLiteral(" | "));
        QVERIFY2(!byHeld.isEmpty() && !bySecond.isEmpty(), qPrintable(seen));

        // One written, the other refused with the one message that says why.
        const bool heldWon = byHeld.endsWith(QStringLiteral("U"));
        const QStringList &won = heldWon ? byHeld : bySecond, &lost = heldWon ? bySecond : byHeld;
        QVERIFY2(won.endsWith(QStringLiteral("U")) && won.filter(QRegularExpression(QStringLiteral("^E "))).isEmpty(), qPrintable(seen));
        QVERIFY2(lost.endsWith(QStringLiteral("R")) && lost.filter(QRegularExpression(QStringLiteral("^E "))) == QStringList{kLastAdmin},
                 qPrintable(seen));
        // On one database the held one commits first; on two nodes the second does.
        QCOMPARE(heldWon, backend != QLatin1String("galera"));
        std::unique_ptr<Db::Database> node = backend == QLatin1String("galera") ? QxTest::openGaleraNode(1) : nullptr;
        QCOMPARE(usersOf(node ? *node : *SharedDatabase), heldWon ? whenHeldWins : whenSecondWins);
    }
};

QX_TEST(TestUsersWorkstations)
#include "test_users_workstations.moc"

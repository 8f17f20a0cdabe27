// Every item of the main window's menu and of the board's menu bar opens its window (or, for
// the export item, runs and says how it went), with the program's real windows.
#include "tests/support/testsupport.h"
#include "tests/shell/test_principal_fixture.h"

#include "core/modal.h"
#include "core/windowref.h"
#include "planning/view/planning.h"
#include "shell/login.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>

using namespace ShellFixture;

namespace {
// The visible top-level window of that name, if any.
QWidget *shownWindow(const QString &name)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            return w;
    return nullptr;
}
}

class TestMenus : public QObject {
    Q_OBJECT
    Principal *m = nullptr;
    QStringList modals; // the modal windows shown, by name, in order

    // Logs the administrator in at the login panel; every other modal window is noted and closed.
    void driveModals()
    {
        Modal::setDriver([this](QWidget *w) {
            if (auto *panel = qobject_cast<PannConnect *>(w)) {
                panel->CodeUtil->setCurrentText(QStringLiteral("chef"));
                panel->LibUtil->setText(QStringLiteral("c1"));
                panel->Valider->click();
            } else {
                w->close();
            }
            modals << w->objectName();
        });
    }

    // Triggers the item and checks that the window appeared, modal or not; closes it again.
    void opens(QAction *item, const QString &window)
    {
        QVERIFY2(item, qPrintable(window));
        QVERIFY2(item->isEnabled() && item->isVisible(), qPrintable(item->objectName()));
        modals.clear();
        item->trigger();
        if (QWidget *w = shownWindow(window)) {
            w->close();
            QVERIFY2(!w->isVisible(), qPrintable(window + QStringLiteral(" refused to close")));
        } else {
            QVERIFY2(modals.contains(window),
                     qPrintable(item->objectName() + QStringLiteral(" opened none of ") + window + QStringLiteral(" (modal: ")
                                + modals.join(QLatin1Char(',')) + QLatin1Char(')')));
        }
    }

private slots:
    void init()
    {
        QxTest::freshSettings();
        quietStart();
        CurrentUserCode.clear();
        CurrentUserIsAdmin = false;
        driveModals();
    }
    void cleanup()
    {
        Modal::setDriver({});
        WindowRefs::releaseAll();
        delete m;
        m = nullptr;
        QxTest::closeSharedDatabase();
        DatabaseReady = false;
    }

    void everyItemOpensItsWindow()
    {
        QVERIFY(!configuredFile().isEmpty());
        setUserManagement(true);
        addGroup(0, QStringLiteral("Admin"));
        QVERIFY(addUser(QStringLiteral("chef"), QStringLiteral("c1"), {0}));
        m = newMain();
        m->JeReviens();
        QVERIFY(DatabaseReady);
        QVERIFY(CurrentUserIsAdmin);
        QxTest::MsgRecorder rec;
        m->MenU_Click();

        const std::pair<QAction *, const char *> main[] = {
            {m->MenClients, "ListClients"},       {m->MenRessources, "ListRessources"}, {m->MenSendMessage, "Frm_SendMessage"},
            {m->MenBoite, "Frm_GesBoiteLettres"}, {m->MenEtapes, "ListEtapes"},         {m->MenEquipes, "ListEquipes"},
            {m->mcivilite, "GesCivilites"},       {m->MenCompetences, "GesCompetences"}, {m->Contrats, "GesContrats"},
            {m->MenParam, "FrmParam"},            {m->MenUtilisateurs, "GesUtilisateurs"}, {m->MenChangeUtil, "PannConnect"},
            {m->MenLangue, "TestLang"},           {m->MenApropos, "Intro"},
        };
        for (const auto &[item, window] : main)
            opens(item, QString::fromLatin1(window));
        QCOMPARE(CurrentUserCode, QStringLiteral("chef")); // logged in again at the panel
        // The period item is built unavailable and nothing makes it available.
        QVERIFY(!m->menperiode->isEnabled());

        // The board and every window of its menu bar.
        QVERIFY(m->MenPlanning->isEnabled());
        m->MenPlanning->trigger();
        Planning *board = PlanningInstance.peek();
        QVERIFY(board && board->isVisible());
        const std::pair<const char *, const char *> boardItems[] = {
            {"MenImage", "DessineImgPicture"},   {"MenImpCrit", "DessineImgPicture"}, {"MenAffichage", "ParamPlanning"},
            {"MenTaches", "DefTaches"},          {"MenHoraires", "GesHoraires"},      {"MenUrgence", "GesUrgences"},
            {"MenConge", "GesConges"},           {"MenFiltre", "Frm_Param_Filtres"},  {"AffJoursFer", "GesJoursFer"},
            {"MenStatRess", "Frm_Histo"},        {"MenStatCli", "Frm_HistoClient"},
        };
        for (const auto &[item, window] : boardItems)
            opens(board->item(QString::fromLatin1(item)), QString::fromLatin1(window));
        // The export item runs the configured exports and says how it went.
        rec.clear();
        board->item(QStringLiteral("TestEdit"))->trigger();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Vous n'avez paramétré aucun export !")});
        board->item(QStringLiteral("MenQuitter"))->trigger();
        QVERIFY(!board->isVisible());

        // The database windows close the others and block the main window until they close.
        for (const auto &[item, window] : {std::pair{m->MenConnect, "ChoixBase"}, std::pair{m->menbase, "Frm_AidParam"}}) {
            opens(item, QString::fromLatin1(window));
            m->activer();
        }
        QVERIFY(!rec.contains(QStringLiteral("pas encore disponible")));

        // Quitting asks first; No keeps the program running.
        rec.clear();
        rec.answer(Msg::ResNo);
        m->MenQuitter->trigger();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Etes vous sûr(e) de vouloir quitter l'application ?")});
        QVERIFY(!m->isUnloaded());
    }
};
QX_TEST(TestMenus)
#include "test_menus.moc"

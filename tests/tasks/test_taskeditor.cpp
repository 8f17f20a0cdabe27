// The task window's links and lines driven by their control names: clients, resources and a
// team picked and removed, recipients for a group, cost and income lines with their totals,
// the client's record, the catalogue editors and the confirmation mail.
#include "tests/support/testsupport.h"
#include "tests/messaging/smtpsink.h"
#include "tests/tasks/windowfixture.h"

#include "core/codetables/saistables.h"
#include "core/connection/registry.h"
#include "core/helpers/general.h"
#include "core/helpers/unshownrows.h"
#include "core/modal.h"
#include "core/openers.h"
#include "messaging/frm_sendmail.h"
#include "output/liste.h"
#include "resources/listequipes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

using TaskFixture::count;
using TaskFixture::rows;
using WindowFixture::insert;
using M = QVariantMap;

namespace {

QStringList column(const QTreeWidget *list, int c)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(c);
    return out;
}

// Chooses the row of a pick list whose column c shows text; closes it without a choice when
// there is none.
void choose(QTreeWidget *list, const QString &text, int c, const std::function<void()> &validate, const std::function<void()> &close)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(c) == text) {
            list->setCurrentItem(list->topLevelItem(i));
            validate();
            return;
        }
    close();
}

// Answers every pick list with the rows named in turn (column 0, or 1 for the recipients).
struct Picks {
    QStringList answers;
    QStringList offered; // what the last list showed
    qint64 statementsAtPick = 0;
    QxTest::ModalDriver driver{[this](QWidget *w) {
        statementsAtPick = SharedDatabase->statementCount();
        const QString next = answers.isEmpty() ? QString() : answers.takeFirst();
        if (auto *l = qobject_cast<Liste *>(w)) {
            const int c = l->windowTitle() == QLatin1String("Liste des Groupes") ? 1 : 0;
            offered = column(l->ListView1, c);
            choose(l->ListView1, next, c, [l] { l->ChooseSelectedRow(); }, [l] { l->Command2->click(); });
        } else if (auto *t = qobject_cast<ListEquipes *>(w)) {
            offered = column(t->ListView1, 0);
            choose(t->ListView1, next, 0, [t] { t->ListView1_DblClick(); }, [t] { t->Quitter_Click(); });
        }
    }};
};

template <typename W> W *child(QWidget *w, const char *name)
{
    W *c = w->findChild<W *>(QString::fromLatin1(name));
    if (!c)
        qWarning("no control %s", name);
    return c;
}

// Types into a box as the user does: enters it, types, leaves it for another control.
void type(QLineEdit *box, const QString &text, QWidget *away)
{
    box->setFocus();
    box->setText(text);
    away->setFocus();
}

} // namespace

class TestTaskEditor : public QObject {
    Q_OBJECT
private slots:
    void init() { QxTest::freshSettings(); }
    void cleanup()
    {
        delete w.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TaskFixture::close();
    }

    void totalsFromDecimalText_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<qint64>("quantity");
        QTest::addColumn<QString>("total");
        QTest::newRow("3 x 0,35") << "0,35" << qint64(3) << "1,05";
        QTest::newRow("3 x 1,15") << "1,15" << qint64(3) << "3,45";
        QTest::newRow("cut, not rounded") << "10,999" << qint64(1) << "10,99";
        QTest::newRow("dot typed") << "12.5" << qint64(2) << "25,00";
        QTest::newRow("zero") << "7,10" << qint64(0) << "0,00";
        QTest::newRow("negative") << "-0,70" << qint64(3) << "-2,10";
        QTest::newRow("large") << "999999999,99" << qint64(2147483647) << "2147483646978525163,53";
    }
    // The line total is worked on the decimal digits, never through a double.
    void totalsFromDecimalText()
    {
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        QFETCH(QString, unit);
        QFETCH(qint64, quantity);
        QFETCH(QString, total);
        QCOMPARE(General::MultiplyDecimalText(2, unit, quantity), total);
        QCOMPARE(General::FormatDecimalText(2, General::StoredNumberText(0.7 + 0.1)), QStringLiteral("0,80"));
    }

    void linksDrivenByName_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    // A new task from the board: a second client and a second resource picked, one removed
    // again, a team added, a group and a user as recipients; the save writes what is shown.
    void linksDrivenByName()
    {
        QX_OPEN_TASK_BACKEND(WindowFixture::open);
        QVERIFY(insert(QStringLiteral("qx_equipes"), M{{"noequipe", 2}, {"libequipe", "Équipe Ω"}}));
        for (int member : {5, 12, 99}) // 99: a resource deleted since
            QVERIFY(insert(QStringLiteral("qx_equipes_ress"), M{{"noequipe", 2}, {"noressource", member}}));
        QVERIFY(insert(QStringLiteral("qx_equipes"), M{{"noequipe", 3}, {"libequipe", "Vide"}}));
        QxTest::MsgRecorder rec;
        Picks picks;
        w = WindowFixture::openWindow();
        auto *ajoutClient = child<QPushButton>(w, "AjoutClient");
        auto *suppClient = child<QPushButton>(w, "SuppClient");
        auto *listClient = child<QTreeWidget>(w, "ListClient");
        QVERIFY(!suppClient->isVisible() && !listClient->isVisible());

        // The first pick with no client chosen: one client, still the single choice.
        picks.answers = {QStringLiteral("Atelier 中")};
        ajoutClient->click();
        QCOMPARE(picks.offered.size(), 2);
        QVERIFY(!w->AffMultiClient->isChecked());
        QCOMPARE(w->LibClient->currentText(), QStringLiteral("Atelier 中"));
        QVERIFY(w->Btn_DetCli->isVisible());
        // A second one: the list, without the first one offered again.
        const QString durand = w->LibClient->itemText(w->CodeClient->findText(QStringLiteral("40")));
        picks.answers = {durand};
        ajoutClient->click();
        QCOMPARE(picks.offered, QStringList{durand});
        QVERIFY(w->AffMultiClient->isChecked() && listClient->isVisible() && suppClient->isVisible() && !w->LibClient->isVisible());
        QCOMPARE(column(listClient, 0), (QStringList{QStringLiteral("Atelier 中"), durand}));
        QCOMPARE(listClient->topLevelItem(1)->data(0, Qt::UserRole).toString(), QStringLiteral("C2"));
        QxTest::saveWindowPicture(w, QStringLiteral("gestaches-links"));
        listClient->setCurrentItem(listClient->topLevelItem(0));
        suppClient->click();
        QVERIFY(!w->AffMultiClient->isChecked() && w->LibClient->isVisible());
        QCOMPARE(w->LibClient->currentText(), durand);
        QCOMPARE(w->CodeClient->itemText(w->ClientIndex - 1), QStringLiteral("40"));

        // Resources: Camion picked beside the board's Zoé, then the team (Martin, Zoé, gone 99).
        picks.answers = {QStringLiteral("Camion")};
        child<QPushButton>(w, "AjoutRessource")->click();
        QCOMPARE(column(w->ListRessource, 0), (QStringList{QStringLiteral("Zoé Łukasz"), QStringLiteral("Camion")}));
        picks.answers = {QStringLiteral("Équipe Ω")};
        child<QPushButton>(w, "AjoutEquipe")->click();
        QCOMPARE(SharedDatabase->statementCount() - picks.statementsAtPick, qint64(1)); // the members at once
        QCOMPARE(column(w->ListRessource, 0), (QStringList{QStringLiteral("Zoé Łukasz"), QStringLiteral("Camion"), QStringLiteral("Martin")}));
        QCOMPARE(rec.count(), 0);
        picks.answers = {QStringLiteral("Équipe Ω")};
        child<QPushButton>(w, "AjoutEquipe")->click(); // nothing new
        QCOMPARE(w->ListRessource->topLevelItemCount(), 3);
        picks.answers = {QStringLiteral("Vide")};
        child<QPushButton>(w, "AjoutEquipe")->click();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Aucune Ressource pour cette équipe")});
        rec.clear();

        // Recipients: the group of the combo, then the user Martin.
        w->SSTab1->setCurrentIndex(2);
        w->AlerteAvant->setCurrentIndex(6); // 30 min
        QCOMPARE(w->LibUtil->currentText(), QStringLiteral("Techniciens"));
        picks.answers = {QStringLiteral("Martin")};
        child<QPushButton>(w, "AjoutGroupe")->click();
        QVERIFY(!picks.offered.contains(QStringLiteral("Techniciens")));
        QVERIFY(w->MultiRecipient && w->ListUtil->isVisible() && w->SuppGroupe->isVisible());
        QCOMPARE(column(w->ListUtil, 0), (QStringList{QStringLiteral("Techniciens"), QStringLiteral("Martin")}));

        // A client removed elsewhere meanwhile: named, and nothing stored.
        QVERIFY(SharedDatabase->execute(Db::SqlStatement("delete from qx_societes where noidsoc = 40")));
        w->Valider->click();
        QCOMPARE(rec.count(), 1);
        QVERIFY(rec.texts().at(0).contains(QStringLiteral("« ") + durand + QStringLiteral(" » n'existe plus")));
        QCOMPARE(count(QStringLiteral("select count(*) from qx_taches_desc")), 0);
        QVERIFY(w->isVisible());
        w->SSTab1->setCurrentIndex(0);
        w->LibClient->setCurrentIndex(0);
        w->SelectClient();
        rec.clear();
        QPointer<GesTaches> alive(w.data());
        w->Valider->click();
        QCOMPARE(rec.count(), 0);
        QVERIFY(PlanningNeedsRedraw);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!alive);
        QCOMPARE(rows(QStringLiteral("select noidressource from qx_taches_ressources order by noidressource")),
                 (QStringList{QStringLiteral("5"), QStringLiteral("12"), QStringLiteral("20")}));
        QCOMPARE(count(QStringLiteral("select count(*) from qx_taches_clients")), 0);
        // The group's members and the user, each once.
        QStringList reminded;
        for (const QString &c : rows(QStringLiteral("select codeutil from qx_alertes")))
            reminded << Codage::DecodeText(c);
        reminded.sort();
        QCOMPARE(reminded, (QStringList{QStringLiteral("léa"), QStringLiteral("martin"), QStringLiteral("zoé")}));
    }

    void costLines_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    // Lines on a new task: the first stores the task with it; cost and income share numbers;
    // a line read back, changed, deleted; a line deleted elsewhere is not written again.
    void costLines()
    {
        QX_OPEN_TASK_BACKEND(WindowFixture::open);
        QVERIFY(insert(QStringLiteral("qx_couts"), M{{"noid", 1}, {"libcout", "Déplacement"}, {"typecout", 1}, {"mtunit", 0.35}}));
        QVERIFY(insert(QStringLiteral("qx_couts"), M{{"noid", 2}, {"libcout", "Forfait"}, {"typecout", 0}, {"mtunit", 12.5}}));
        QxTest::MsgRecorder rec;
        w = WindowFixture::openWindow();
        w->SSTab1->setCurrentIndex(1);
        auto *charge = child<QComboBox>(w, "LibCharge");
        auto *qty = child<QLineEdit>(w, "QteCharge");
        auto *unit = child<QLineEdit>(w, "MtCharge");
        auto *total = child<QLineEdit>(w, "MtTotCharge");
        auto *listCharge = child<QTreeWidget>(w, "ListViewCharge");
        auto *listRecette = child<QTreeWidget>(w, "ListViewRecette");
        QCOMPARE(charge->count(), 2);
        QVERIFY(!qty->isEnabled());
        child<QPushButton>(w, "Valid_Charge")->click(); // no item: nothing
        QCOMPARE(rec.count(), 0);
        charge->setCurrentIndex(1);
        QVERIFY(qty->isEnabled());
        qty->setFocus();
        QCOMPARE(qty->text(), QStringLiteral("1"));
        unit->setFocus();
        QCOMPARE(unit->text(), QStringLiteral("0,35"));
        QCOMPARE(total->text(), QStringLiteral("0,35"));
        auto *invoice = child<QLineEdit>(w, "NoFactCharge");
        type(qty, QStringLiteral("3"), invoice);
        QCOMPARE(total->text(), QStringLiteral("1,05"));
        child<QLineEdit>(w, "LibelleCharge")->setText(QStringLiteral("l'aller Ø"));
        w->LibChargeRessource->setCurrentIndex(w->LibChargeRessource->findText(QStringLiteral("Camion")));
        w->ChargeResourceIndex = w->LibChargeRessource->currentIndex() + 1;
        child<QLineEdit>(w, "DateCharge")->setFocus();
        QCOMPARE(child<QLineEdit>(w, "DateCharge")->text(), QStringLiteral("16/03/2026")); // today
        child<QPushButton>(w, "Valid_Charge")->click();
        QCOMPARE(rec.count(), 0);
        QCOMPARE(w->NoTache->text(), QStringLiteral("1"));
        QVERIFY(PlanningNeedsRedraw);
        QCOMPARE(rows(QStringLiteral("select noid from qx_taches_desc")), QStringList{QStringLiteral("1")});
        QCOMPARE(rows(QStringLiteral("select rgcout, noidcout, datecout, libelle, noidressource, nbunitcout, mttotcout from qx_taches_couts")),
                 QStringList{QStringLiteral("1|1|2026-03-16 00:00:00|l'aller Ø|20|3|1.05")});
        QCOMPARE(column(listCharge, 2), QStringList{QStringLiteral("Camion")});
        QCOMPARE(column(listCharge, 6), QStringList{QStringLiteral("1,05")});
        QVERIFY(!qty->isEnabled() && charge->currentIndex() == 0);

        // An income line takes number 2.
        auto *recette = child<QComboBox>(w, "LibRecette");
        recette->setCurrentIndex(1);
        child<QLineEdit>(w, "QteRecette")->setFocus();
        child<QLineEdit>(w, "MtRecette")->setFocus();
        QCOMPARE(child<QLineEdit>(w, "MtTotRecette")->text(), QStringLiteral("12,50"));
        type(child<QLineEdit>(w, "DateRecette"), QStringLiteral("1703"), child<QLineEdit>(w, "NoFactRecette"));
        QCOMPARE(child<QLineEdit>(w, "DateRecette")->text(), QStringLiteral("17/03/2026"));
        child<QPushButton>(w, "Valid_Recette")->click();
        QCOMPARE(column(listRecette, 6), QStringList{QStringLiteral("2")});
        QCOMPARE(column(listRecette, 5), QStringList{QStringLiteral("12,50")});

        // Read back, changed, stored under its number.
        listCharge->setCurrentItem(listCharge->topLevelItem(0));
        QVERIFY(w->ReadCostLine(1));
        QCOMPARE(child<QLabel>(w, "RgCharge")->text(), QStringLiteral("1"));
        QCOMPARE(qty->text(), QStringLiteral("3"));
        QCOMPARE(w->LibChargeRessource->currentText(), QStringLiteral("Camion"));
        QVERIFY(child<QPushButton>(w, "Supp_Charge")->isEnabled());
        type(qty, QStringLiteral("2,5"), invoice); // the digits alone
        QCOMPARE(qty->text(), QStringLiteral("25"));
        QCOMPARE(total->text(), QStringLiteral("8,75"));
        child<QPushButton>(w, "Valid_Charge")->click();
        QCOMPARE(rows(QStringLiteral("select rgcout, nbunitcout, mttotcout from qx_taches_couts order by rgcout")),
                 (QStringList{QStringLiteral("1|25|8.75"), QStringLiteral("2|1|12.5")}));
        // A task created in the window keeps one undo step: its creation.
        QCOMPARE(count(QStringLiteral("select count(*) from histo_taches_desc")), 1);

        // Deleted elsewhere after it was read: not written again.
        listCharge->setCurrentItem(listCharge->topLevelItem(0));
        QVERIFY(w->ReadCostLine(1));
        QVERIFY(SharedDatabase->execute(Db::SqlStatement("delete from qx_taches_couts where rgcout = 1")));
        child<QPushButton>(w, "Valid_Charge")->click();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Cette charge n'est plus définie !")});
        QCOMPARE(count(QStringLiteral("select count(*) from qx_taches_couts")), 1);
        QCOMPARE(listCharge->topLevelItemCount(), 0);

        // Deleting the income line after the question.
        rec.clear();
        rec.answer(Msg::ResYes);
        listRecette->setCurrentItem(listRecette->topLevelItem(0));
        QVERIFY(w->ReadCostLine(0));
        child<QPushButton>(w, "Supp_Recette")->click();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Voulez vous supprimer cette recette ?")});
        QCOMPARE(count(QStringLiteral("select count(*) from qx_taches_couts")), 0);
        QxTest::saveWindowPicture(w, QStringLiteral("gestaches-billing"));
    }

    void costLineNoLongerOffered_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    // A cost line whose resource was deleted is read with nothing chosen there and the
    // resource named; validated unchanged, the line is written as it was.
    void costLineNoLongerOffered()
    {
        QX_OPEN_TASK_BACKEND(WindowFixture::open);
        QVERIFY(insert(QStringLiteral("qx_couts"), M{{"noid", 1}, {"libcout", "Déplacement"}, {"typecout", 1}, {"mtunit", 0.35}}));
        Tasks::TaskRecord r = WindowFixture::listedTask();
        QVERIFY(Tasks::SaveTask(r));
        QVERIFY(insert(QStringLiteral("qx_taches_couts"), M{{"noidtache", r.noid}, {"rgcout", 1}, {"noidcout", 1}, {"datecout", "2026-03-16 00:00:00"},
                                                            {"libelle", "Aller"}, {"noidressource", 20}, {"nbunitcout", 3}, {"mtunitcout", 0.35},
                                                            {"mttotcout", 1.05}}));
        QVERIFY(SharedDatabase->execute(Db::SqlStatement("delete from qx_ressources where noid = 20")));
        const QString lines = QStringLiteral("select rgcout, noidcout, datecout, libelle, noidressource, nbunitcout, mttotcout from qx_taches_couts");
        const QStringList stored = rows(lines);
        QxTest::MsgRecorder rec;
        w = WindowFixture::openWindow(r.noid);
        w->SSTab1->setCurrentIndex(1);
        auto *listCharge = child<QTreeWidget>(w, "ListViewCharge");
        listCharge->setCurrentItem(listCharge->topLevelItem(0));
        QVERIFY(w->ReadCostLine(1));
        QCOMPARE(rec.count(), 1);
        QVERIFY2(rec.texts().at(0).contains(QStringLiteral("Ressource : n° 20")), qPrintable(rec.texts().at(0)));
        QCOMPARE(w->LibChargeRessource->currentIndex(), -1);
        rec.clear();
        child<QPushButton>(w, "Valid_Charge")->click();
        QCOMPARE(rec.count(), 0);
        QCOMPARE(rows(lines), stored);
    }

    // A cost line whose date another program left as no date is listed with its date empty,
    // and the user is told once that a row cannot be shown whole (the log names it). A
    // server's date column holds dates alone: the case is the file's.
    void costLineWhoseDateIsNoDate()
    {
        QVERIFY(WindowFixture::open(QStringLiteral("sqlite")));
        UnshownRows::Forget();
        QVERIFY(insert(QStringLiteral("qx_couts"), M{{"noid", 1}, {"libcout", "Déplacement"}, {"typecout", 1}, {"mtunit", 0.35}}));
        Tasks::TaskRecord r = WindowFixture::listedTask();
        QVERIFY(Tasks::SaveTask(r));
        QVERIFY(insert(QStringLiteral("qx_taches_couts"), M{{"noidtache", r.noid}, {"rgcout", 1}, {"noidcout", 1}, {"datecout", "2026-03-16 vers 9 h"},
                                                            {"libelle", "Aller Ø"}, {"noidressource", 0}, {"nbunitcout", 3}, {"mtunitcout", 0.35},
                                                            {"mttotcout", 1.05}}));
        QxTest::MsgRecorder rec;
        w = WindowFixture::openWindow(r.noid);
        w->SSTab1->setCurrentIndex(1);
        QCOMPARE(rec.count(), 1);
        QCOMPARE(rec.messages()[0].title, QStringLiteral("Attention"));
        QVERIFY(rec.texts()[0].startsWith(QStringLiteral("Certaines lignes de la base de données ne peuvent pas être affichées (une ligne)")));
        QCOMPARE(UnshownRows::Told(),
                 QStringList{QStringLiteral("tâche %1, ligne de coût 1 : sa date « 2026-03-16 vers 9 h » n'est pas une date").arg(r.noid)});
        auto *listCharge = child<QTreeWidget>(w, "ListViewCharge");
        QCOMPARE(listCharge->topLevelItemCount(), 1);
        QCOMPARE(listCharge->topLevelItem(0)->text(1), QString());
        // Listed again, it is not told again.
        w->SSTab1->setCurrentIndex(0);
        w->SSTab1->setCurrentIndex(1);
        QCOMPARE(rec.count(), 1);
    }

    // The client's record opened from the task: a new name shows at once; a client deleted
    // while its record was open leaves the task, which stays open with its input.
    void clientRecordFromTask()
    {
        QVERIFY(WindowFixture::open(QStringLiteral("sqlite")));
        QxTest::MsgRecorder rec;
        auto previous = Openers::get<Openers::Kind::TaskClientCard>();
        QString action = QStringLiteral("rename");
        QString opened;
        Openers::set<Openers::Kind::TaskClientCard>([&](QWidget *, qint64 client) {
            opened = QString::number(client);
            SharedDatabase->execute(action == QLatin1String("rename")
                                        ? Db::SqlStatement("update qx_societes set libsoc = 'Atelier Ł' where noidsoc = 31")
                                        : Db::SqlStatement("delete from qx_societes where noidsoc = 31"));
        });
        w = WindowFixture::openWindow();
        w->Commentaire->setPlainText(QStringLiteral("à garder"));
        const int atelier = w->CodeClient->findText(QStringLiteral("31"));
        w->LibClient->setCurrentIndex(atelier);
        w->SelectClient();
        w->Btn_DetCli->click();
        QCOMPARE(opened, QStringLiteral("31"));
        QCOMPARE(w->LibClient->itemText(atelier), QStringLiteral("Atelier Ł"));
        action = QStringLiteral("delete");
        w->Btn_DetCli->click();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Le contact modifié n'existe plus !!!")});
        QVERIFY(w->isVisible());
        QCOMPARE(w->ClientIndex, 1);
        QCOMPARE(w->Commentaire->toPlainText(), QStringLiteral("à garder"));
        Openers::set<Openers::Kind::TaskClientCard>(previous);
    }

    // A task that another workstation holds does not open; one opened here is locked while the
    // window is open, and closing gives up that lock alone.
    void taskLock()
    {
        QVERIFY(WindowFixture::open(QStringLiteral("sqlite")));
        QxTest::MsgRecorder rec;
        Tasks::TaskRecord r = WindowFixture::listedTask();
        QVERIFY(Tasks::SaveTask(r));
        QVERIFY(insert(QStringLiteral("qx_verrou"), M{{"typeverrou", 0}, {"noid", r.noid}, {"nomordi", "POSTE-B"}}));
        w = WindowFixture::openWindow(r.noid);
        QCOMPARE(rec.count(), 1);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!w || !w->isVisible());
        QVERIFY(SharedDatabase->execute(Db::SqlStatement("delete from qx_verrou")));
        QVERIFY(insert(QStringLiteral("qx_verrou"), M{{"typeverrou", 0}, {"noid", 999}, {"nomordi", "POSTE-A"}}));
        rec.clear();
        w = WindowFixture::openWindow(r.noid);
        QCOMPARE(rec.count(), 0);
        QCOMPARE(rows(QStringLiteral("select noid, nomordi from qx_verrou order by noid")),
                 (QStringList{QString::number(r.noid) + QStringLiteral("|POSTE-A"), QStringLiteral("999|POSTE-A")}));
        w->Quitter->click();
        QCOMPARE(rows(QStringLiteral("select noid from qx_verrou")), QStringList{QStringLiteral("999")});
    }

    // Type-ahead by first letter in the type list; a failed refill after a catalogue editor
    // keeps the window and its lists.
    void combosAndCatalogues()
    {
        QVERIFY(WindowFixture::open(QStringLiteral("sqlite")));
        QVERIFY(insert(QStringLiteral("qx_taches"), M{{"noidtache", 9}, {"libtache", "Montage"}}));
        QxTest::MsgRecorder rec;
        w = WindowFixture::openWindow();
        QCOMPARE(w->LibTache->currentText(), QStringLiteral("Installation"));
        w->LibTache->setFocus();
        QTest::keyClick(w->LibTache, Qt::Key_M);
        QCOMPARE(w->LibTache->currentText(), QStringLiteral("Maintenance"));
        QTest::keyClick(w->LibTache, Qt::Key_M);
        QCOMPARE(w->LibTache->currentText(), QStringLiteral("Montage"));
        QTest::keyClick(w->LibTache, Qt::Key_M);
        QCOMPARE(w->LibTache->currentText(), QStringLiteral("Maintenance"));
        QTest::keyClick(w->LibTache, Qt::Key_X);
        QCOMPARE(w->TaskTypeIndex, 3); // after the no-type entry and Installation
        QVERIFY(!w->LibTache->itemIcon(1).isNull());

        w->LibProjet->setCurrentIndex(1);
        {
            QxTest::ModalDriver drive([](QWidget *d) {
                // The project table goes while its editor is open: the refill fails.
                SharedDatabase->execute(Db::SqlStatement("drop table qx_projets"));
                d->close();
            });
            w->DetProjet->click();
        }
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Erreur lors de la lecture des projets")});
        QVERIFY(w->isVisible());
        QCOMPARE(w->LibProjet->currentText(), QStringLiteral("Projet Ω"));
    }

    // The confirmation mail to the resources' addresses, with the body of the settings, sent
    // to the test SMTP server.
    void confirmationMail()
    {
        QX_REQUIRE_SMTP(false);
        QVERIFY(WindowFixture::open(QStringLiteral("sqlite")));
        QVERIFY(SharedDatabase->execute(Db::SqlStatement("update qx_ressources set mailressource = ' zoe@exemple.fr ' where noid = 12")));
        QVERIFY(SharedDatabase->execute(Db::SqlStatement("update qx_ressources set mailressource = 'martin@exemple.fr' where noid = 5")));
        for (const char *v : {"EnvoiDate", "EnvoiCli", "EnvoiComment", "TypeMess"})
            Module1::WriteRegistryValue(QStringLiteral("Mail"), QString::fromLatin1(v), QStringLiteral("1"));
        Module1::WriteRegistryValue(QStringLiteral("Mail"), QStringLiteral("ServSMTP"), QStringLiteral("127.0.0.1"));
        Module1::WriteRegistryValue(QStringLiteral("Mail"), QStringLiteral("PortSMTP"), QString::number(SmtpSink::plainPort()));
        Module1::WriteRegistryValue(QStringLiteral("Mail"), QStringLiteral("MailFROM"), QStringLiteral("planning@exemple.fr"));
        QxTest::MsgRecorder rec;
        Picks picks;
        w = WindowFixture::openWindow();
        picks.answers = {QStringLiteral("Martin")};
        child<QPushButton>(w, "AjoutRessource")->click();
        const int atelier = w->CodeClient->findText(QStringLiteral("31"));
        w->LibClient->setCurrentIndex(atelier);
        w->SelectClient();
        w->Commentaire->setPlainText(QStringLiteral("Clé sous le paillasson"));
        QString dest, body, subject;
        const QStringList before = SmtpSink::files(false);
        {
            QxTest::ModalDriver drive([&](QWidget *m) {
                auto *mail = qobject_cast<Frm_SendMail *>(m);
                QVERIFY(mail);
                dest = mail->TxtDest->text();
                body = mail->txtMailBody->toPlainText();
                subject = mail->TxtSujet->text();
                mail->TxtSujet->setText(QStringLiteral("Confirmation"));
                mail->SendMail_Click();
            });
            child<QPushButton>(w, "SendMail")->click();
        }
        QCOMPARE(dest, QStringLiteral("martin@exemple.fr;zoe@exemple.fr"));
        QVERIFY(subject.isEmpty());
        QCOMPARE(body.remove(QLatin1Char('\r')).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                 (QStringList{QStringLiteral("Tâche du : 16/03/2026 (09:00) Au : 16/03/2026 (12:00)"), QStringLiteral("Client : Atelier 中"),
                              QStringLiteral("Commentaire : Clé sous le paillasson")}));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Le message a été envoyé.")});
        const QJsonObject sent = SmtpSink::parse(SmtpSink::waitForNew(false, before));
        QCOMPARE(sent.value("envelope_to").toArray().size(), 2);
        QVERIFY(sent.value("body").toString().contains(QStringLiteral("Atelier 中")));
        // Nothing of the task was stored.
        QCOMPARE(count(QStringLiteral("select count(*) from qx_taches_desc")), 0);
    }

    // A stored address with a line break is taken without it; one that is still no address is
    // named, and the user chooses whether the others get the mail.
    void confirmationMailWithABadStoredAddress_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<bool>("sendToOthers");
        for (const QString &b : QxTest::backends()) {
            QTest::newRow(qPrintable("to the others/" + b)) << b << true;
            QTest::newRow(qPrintable("to nobody/" + b)) << b << false;
        }
    }
    void confirmationMailWithABadStoredAddress()
    {
        QX_OPEN_TASK_BACKEND(WindowFixture::open);
        QFETCH(bool, sendToOthers);
        QVERIFY(SharedDatabase->execute(Db::SqlStatement("update qx_ressources set mailressource = ? where noid = 5", {"martin@exemple.fr\r\n"})));
        QVERIFY(SharedDatabase->execute(Db::SqlStatement("update qx_ressources set mailressource = ? where noid = 12", {"zoe@exemple.fr\r\nmarc@exemple.fr"})));
        QVERIFY(SharedDatabase->execute(Db::SqlStatement("update qx_ressources set mailressource = ? where noid = 20", {"\ncamion@exemple.fr"})));
        QxTest::MsgRecorder rec;
        Picks picks;
        w = WindowFixture::openWindow();
        picks.answers = {QStringLiteral("Martin"), QStringLiteral("Camion")};
        child<QPushButton>(w, "AjoutRessource")->click();
        child<QPushButton>(w, "AjoutRessource")->click();
        rec.answer(sendToOthers ? Msg::ResYes : Msg::ResNo);
        QString dest;
        bool shown = false;
        {
            QxTest::ModalDriver drive([&](QWidget *m) {
                shown = true;
                dest = qobject_cast<Frm_SendMail *>(m)->TxtDest->text();
                m->close();
            });
            child<QPushButton>(w, "SendMail")->click();
        }
        // Two addresses on two lines are not glued into a third one.
        QCOMPARE(rec.texts().value(0), QStringLiteral("Adresse de messagerie incorrecte :\nZoé Łukasz : zoe@exemple.fr[U+000D][U+000A]marc@exemple.fr\n\n"
                                                      "Voulez-vous envoyer le mail aux autres destinataires ?"));
        QCOMPARE(rec.messages().value(0).defaultButton, int(Msg::Default2));
        QCOMPARE(shown, sendToOthers);
        if (sendToOthers)
            QCOMPARE(dest, QStringLiteral("camion@exemple.fr;martin@exemple.fr"));
    }

private:
    QPointer<GesTaches> w;
};
QX_TEST(TestTaskEditor)
#include "test_taskeditor.moc"

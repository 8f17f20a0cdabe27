/*
 * Drives the resource card, the resource list, the team editor and the team list against a real
 * database, and checks the outcome both in the widgets and in the tables. A test seeds its rows,
 * sets up a message recorder and, where modal windows will appear, a driver that answers them;
 * only then does it open the window, fill its fields and call its slots. Windows delete themselves
 * on closing and are held by QPointer, so a pointer turned null is the proof that a window closed,
 * once pending events have run. Workstation name, user management and current user are globals
 * shared by the tests, set before and reset after each data row.
 */
#include "tests/support/testsupport.h"
#include "tests/support/testdb.h"
#include "tests/resources/resourcesfixture.h"
#include "core/clock.h"
#include "core/helpers/locks.h"
#include "core/openers.h"
#include "output/apercu.h"
#include "output/liste.h"
#include "resources/gesequipes.h"
#include "resources/gesressources.h"
#include "resources/listequipes.h"
#include "resources/listressources.h"
#include "core/widgets/multiselectdropdown.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

using namespace ResourcesFixture;

namespace {

// Reads the rows in display order, so a comparison with an expected list checks the sorting and
// the number of rows as well as the texts.
QStringList column(QTreeWidget *l, int c)
{
    QStringList out;
    for (int i = 0; i < l->topLevelItemCount(); ++i)
        out << l->topLevelItem(i)->text(c);
    return out;
}

// Makes the first matching row current, as the slots called afterwards work on the current row.
// QFAIL returns from this helper only: the test is marked as failed but its caller carries on.
void select(QTreeWidget *l, int c, const QString &value)
{
    for (int i = 0; i < l->topLevelItemCount(); ++i)
        if (l->topLevelItem(i)->text(c) == value) {
            l->setCurrentItem(l->topLevelItem(i));
            // Without this return, a successful search would fall through to the QFAIL below.
            return;
        }
    QFAIL(qPrintable(QStringLiteral("no row ") + value));
}

// Works the pick list (chooses the row whose first column reads `pick`) and records the
// preview's table; any other modal window is closed.
struct Windows {
    // Read when the pick list appears, not when this object is built, so set it before the call
    // that opens the list. The lambda below holds `this`, so the object must stay where it was
    // created.
    QString pick;
    // -1 means that no preview was seen, which an empty preview with 0 rows could not be confused
    // with.
    int previewRows = -1;
    QString previewTitle;
    QxTest::ModalDriver driver{[this](QWidget *w) {
        if (auto *l = qobject_cast<Liste *>(w)) {
            // The loop has no early exit: if several rows read the same, the last one is chosen.
            // If none does, the current row is left alone.
            for (int i = 0; i < l->ListView1->topLevelItemCount(); ++i)
                if (l->ListView1->topLevelItem(i)->text(0) == pick)
                    l->ListView1->setCurrentItem(l->ListView1->topLevelItem(i));
            // With no current row the list is closed without a choice, which is how a test shows
            // that a value is no longer offered.
            if (l->ListView1->currentItem())
                l->ChooseSelectedRow();
            else
                l->close();
            return;
        }
        if (auto *a = qobject_cast<apercu *>(w)) {
            previewRows = a->Tableau.rows();
            previewTitle = a->Tag;
        }
        // Reached by a preview too: its figures are copied first because the window may not
        // outlive this call.
        w->close();
    }};
};

// Null once the card has closed itself.
QPointer<GesRessources> openCard(const QString &noid)
{
    // The QPointer turns null when the card is deleted, so tests can check for closing without
    // touching a dangling pointer.
    QPointer<GesRessources> w = new GesRessources;
    // Ties deletion to closing. Qt defers that deletion to the event loop, which is why tests run
    // flush() or QTRY_VERIFY before checking that the pointer is null.
    w->setAttribute(Qt::WA_DeleteOnClose);
    // Must be set before show(): the text decides what the card loads. An empty text gives a card
    // in creation, a number gives that resource.
    w->MemoNoRessource->setText(noid);
    w->show();
    flush();
    return w;
}

// Fills the catalogues the card's lists are built from. Contract types, memo types and kinships
// get one row each, so the tests can choose it with setCurrentIndex(1). A failed QVERIFY leaves
// this helper only, with the later codes not inserted.
void seedCodes()
{
    QVERIFY(codeRow(QStringLiteral("qx_services"), QStringLiteral("AT"), QStringLiteral("Atelier ") + Unicode()));
    QVERIFY(codeRow(QStringLiteral("qx_services"), QStringLiteral("BU"), QStringLiteral("Bureau")));
    QVERIFY(codeRow(QStringLiteral("qx_contrattravail"), QStringLiteral("CDI"), QStringLiteral("Contrat à durée indéterminée")));
    QVERIFY(codeRow(QStringLiteral("qx_typememo"), QStringLiteral("NOTE"), QStringLiteral("Note")));
    QVERIFY(codeRow(QStringLiteral("qx_parentes"), QStringLiteral("FIL"), QStringLiteral("Fils")));
    QVERIFY(codeRow(QStringLiteral("qx_domaines"), QStringLiteral("D"), QStringLiteral("Mécanique")));
    // Skill 4 belongs to domain D. The pick list is searched by the domain's label, "Mécanique",
    // while the stored link carries the number 4.
    QVERIFY(skill(4, QStringLiteral("D"), QStringLiteral("Soudure")));
}

} // namespace

// Almost every slot has a _data companion that supplies the backends, so one scenario runs once
// per backend; init() and cleanup() surround each of those runs.
class TestResourceWindows : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // Locks are recorded under the workstation's name. With P1 here, a lock row inserted for
        // P2 stands for another workstation.
        ComputerName = QStringLiteral("P1");
        UserManagementOn = false;
    }
    // Runs even when a failed check has ended the test early, so a test that switched user
    // management on cannot pass its restrictions to the next one.
    void cleanup()
    {
        flush();
        UserManagementOn = false;
        CurrentUserCode.clear();
    }
    void cleanupTestCase() { QxTest::closeSharedDatabase(); }

    // A new card: its captions, the label check, services and skills from the pick list, and
    // Valider storing the row, services and skills before the card closes.
    void newCard_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void newCard()
    {
        QX_OPEN_BACKEND(true);
        seedCodes();
        // The recorder and the window driver have to exist before the card opens: a message or
        // modal window raised during loading would otherwise find nobody to answer it.
        QxTest::MsgRecorder rec;
        Windows win;
        QPointer<GesRessources> w = openCard(QString());
        QCOMPARE(w->windowTitle(), QStringLiteral("Gestion des Ressources - CREATION"));
        QCOMPARE(w->TypeRessource[0]->text(), QStringLiteral("Ressource humaine"));
        QCOMPARE(w->TypeRessource[1]->text(), QStringLiteral("Ressource matérielle"));
        QVERIFY(w->TypeRessource[0]->isChecked());
        // Deletion and history need a stored resource, so both buttons stay disabled while the
        // card has no number.
        QVERIFY(!w->Supprimer->isEnabled());
        QVERIFY(!w->Btn_HistoRessource->isEnabled());
        QCOMPARE(w->PicFond->value(), 12640511);
        QCOMPARE(w->Civilite->count(), 3);

        // Blanks around a lone slash count as an empty label. The save is refused with a message
        // and no row is written.
        w->CodeRessource->setText(QStringLiteral("  / "));
        w->Valider_Click();
        QVERIFY(rec.contains(QStringLiteral("Vous devez renseigner le libellé de la Ressource")));
        QCOMPARE(rows(QStringLiteral("qx_ressources")), 0);

        // The apostrophe would break an SQL statement into which the label was pasted without
        // escaping.
        w->CodeRessource->setText(QStringLiteral("Dupont l'") + Unicode());
        // The index of the radio button is the stored type: button 1 gives typeressource 1,
        // checked after the save.
        w->TypeRessource[1]->click();
        w->NomRessource->setText(Unicode());
        w->MailRessource->setText(QStringLiteral("d@x.fr"));
        win.pick = QStringLiteral("BU");
        w->AjoutService_Click();
        win.pick = QStringLiteral("AT");
        w->AjoutService_Click();
        // AT is already on the card, so the pick list has no such row, the driver closes it
        // without a choice, and the list below still holds two services, in the order BU, AT.
        w->AjoutService_Click();   // no longer offered
        QCOMPARE(column(w->ListViewServ, 1), QStringList({QStringLiteral("BU"), QStringLiteral("AT")}));
        QVERIFY(w->SuppService->isEnabled());
        // The pick list is matched on its first column, which shows the domain here; the row that
        // arrives on the card is the skill "Soudure" of that domain.
        win.pick = QStringLiteral("Mécanique");
        w->Ajout_Ress_Click();
        QCOMPARE(column(w->ListView2, 1), QStringList({QStringLiteral("Soudure")}));
        // A bare day is completed with the current month and year: if the clock reads 15/07/2026,
        // "3" becomes 03/07/2026. setText() does not emit editingFinished, so the signal is raised
        // by hand.
        w->AnnivRess->setText(QStringLiteral("3"));
        emit w->AnnivRess->editingFinished();
        // The expected date comes from Clock, like the card's other notion of today, and not from
        // the system date directly.
        QCOMPARE(w->AnnivRess->text(), QDate(Clock::today().year(), Clock::today().month(), 3).toString(QStringLiteral("dd/MM/yyyy")));
        QxTest::saveWindowPicture(w, QStringLiteral("gesressources-new"));
        w->Valider_Click();
        // Lets the deferred deletion run; checked any earlier, the pointer could still be set
        // although the card has closed.
        flush();
        QVERIFY(!w);
        // The database was empty, so the first resource stored gets number 1, which the checks
        // below rely on.
        QCOMPARE(text(QStringLiteral("select typeressource from qx_ressources where noid = 1")), QStringLiteral("1"));
        QCOMPARE(text(QStringLiteral("select nomressource from qx_ressources where noid = 1")), Unicode());
        QCOMPARE(rows(QStringLiteral("qx_ressserv"), QStringLiteral("noressource = 1")), 2);
        QCOMPARE(rows(QStringLiteral("qx_resscompetences"), QStringLiteral("noressource = 1 and idcompetence = 4")), 1);
    }

    // The wording of `change` steers the test, which compares it whole or by its beginning or end.
    // For instance "skill deleted in its editor" takes the skill branch through its start and the
    // late deletion through its end. Rename a case here only together with those comparisons.
    void storedChoiceNoLongerOffered_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("editor");     // the list's catalogue editor opened and closed before the save
        // Holds a whole SELECT, run once before the card opens and once after the save. Where a
        // case has several rows it sorts them, so that the comparison does not depend on the order
        // in which the engine returns them.
        QTest::addColumn<QString>("stored");  // the columns compared before and after
        QTest::addColumn<QString>("named");   // in the one message of the opening or of the row
        QTest::addColumn<QString>("refusal"); // the save's own refusal ("" when it saves)
        // The cases without the editor save straight after opening; those with it open and close
        // the catalogue editor first, to check that rebuilding a list does not lose the value.
        const struct {
            const char *change;
            bool editor;
            const char *stored, *named, *refusal;
        } cases[] = {
            {"hour profile", false, "select noidprofil, civilite from qx_ressources", "Profil horaire : n° 44", ""},
            {"civility", false, "select noidprofil, civilite from qx_ressources", "Civilité : 5", ""},
            {"skill", false, "select idcompetence from qx_resscompetences order by idcompetence", "Compétence : n° 99", ""},
            {"contract type", false, "select codecontrat from qx_resscontrat", "Type de Contrat : OLD", ""},
            {"memo type", false, "select codememo from qx_memosoc", "Type Mémo : OLD", ""},
            {"dependant kinship", false, "select codeparente, sexeayant from qx_ayants", "Parenté : OLD", ""},
            {"dependant civility", false, "select codeparente, sexeayant from qx_ayants", "Civilité : 9", ""},
            {"hour profile", true, "select noidprofil, civilite from qx_ressources", "Profil horaire : n° 44", ""},
            {"skill", true, "select idcompetence from qx_resscompetences order by idcompetence", "Compétence : n° 99", ""},
            {"service", true, "select codeserv from qx_ressserv order by codeserv", "Service : GONE", ""},
            {"contract type", true, "select codecontrat from qx_resscontrat", "Type de Contrat : OLD", ""},
            {"memo type", true, "select codememo from qx_memosoc", "Type Mémo : OLD", ""},
            {"dependant kinship", true, "select codeparente, sexeayant from qx_ayants", "Parenté : OLD", ""},
            // Deleted in the catalogue while the card lists it: named once the editor has closed.
            {"skill deleted in its editor", true, "select idcompetence from qx_resscompetences order by idcompetence", "Compétence : n° 4", ""},
            {"service deleted in its editor", true, "select codeserv from qx_ressserv order by codeserv", "Service : AT", ""},
        };
        // Crosses each case with each backend. The ", editor closed" part keeps names distinct
        // where the same `change` appears twice, as with "skill". Texts with accents are decoded
        // as UTF-8, the plain ones as Latin-1.
        for (const QString &backend : QxTest::backends())
            for (const auto &c : cases)
                QTest::newRow(qPrintable(QString::fromLatin1(c.change) + (c.editor ? QStringLiteral(", editor closed/") : QStringLiteral("/")) + backend))
                    << backend << QString::fromLatin1(c.change) << c.editor << QString::fromLatin1(c.stored) << QString::fromUtf8(c.named)
                    << QString::fromUtf8(c.refusal);
    }
    // What the card's lists no longer hold is named once, with nothing chosen (or the row
    // marked) in its place, and stays so when the list's catalogue editor has been opened and
    // closed; validated unchanged, the rows are written as they were, or the save asks for the
    // field.
    void storedChoiceNoLongerOffered()
    {
        QX_OPEN_BACKEND(true);
        QFETCH(QString, change);
        QFETCH(bool, editor);
        QFETCH(QString, stored);
        QFETCH(QString, named);
        QFETCH(QString, refusal);
        // True when the value is still valid as the card opens and disappears while the card shows
        // it; otherwise it is missing from the start.
        const bool inEditor = change.endsWith(QLatin1String("in its editor"));
        seedCodes();
        QVERIFY(UsersFixture::addResource(1, QStringLiteral("Martin")));
        // Columns common to the contract and memo rows, both attached to resource 1; with() adds
        // those of the case to a copy, leaving this map unchanged.
        const QVariantMap sub{{QStringLiteral("noidsoc"), 0}, {QStringLiteral("noressource"), 1}, {QStringLiteral("hierar"), 1},
                              {QStringLiteral("commentaire"), QStringLiteral("/")}};
        auto with = [&sub](const QVariantMap &more) {
            QVariantMap all = sub;
            all.insert(more);
            return all;
        };
        auto link = [](const char *table, const char *column, const QVariant &value) {
            return insertRow(QString::fromLatin1(table), {{QStringLiteral("noressource"), 1}, {QString::fromLatin1(column), value}});
        };
        bool ok = true;
        if (change == QLatin1String("hour profile"))
            ok = exec(Db::SqlStatement("update qx_ressources set noidprofil = 44"));
        else if (change == QLatin1String("civility"))
            ok = exec(Db::SqlStatement("update qx_ressources set civilite = 5"));
        else if (change.startsWith(QLatin1String("skill")))
            ok = link("qx_resscompetences", "idcompetence", 4) && (inEditor || link("qx_resscompetences", "idcompetence", 99));
        else if (change.startsWith(QLatin1String("service")))
            ok = link("qx_ressserv", "codeserv", QStringLiteral("AT")) && (inEditor || link("qx_ressserv", "codeserv", QStringLiteral("GONE")));
        else if (change == QLatin1String("contract type"))
            ok = insertRow(QStringLiteral("qx_resscontrat"), with({{QStringLiteral("nocontrat"), 1}, {QStringLiteral("codecontrat"), QStringLiteral("OLD")}}));
        else if (change == QLatin1String("memo type"))
            ok = insertRow(QStringLiteral("qx_memosoc"), with({{QStringLiteral("rgmemo"), 1}, {QStringLiteral("codememo"), QStringLiteral("OLD")},
                                                                {QStringLiteral("titrememo"), QStringLiteral("Visite")}}));
        else
            ok = insertRow(QStringLiteral("qx_ayants"),
                           {{QStringLiteral("noidsoc"), 0}, {QStringLiteral("noidressource"), 1}, {QStringLiteral("rgayant"), 1},
                            {QStringLiteral("nomayant"), QStringLiteral("Zoé")}, {QStringLiteral("prenomayant"), QStringLiteral("/")},
                            {QStringLiteral("codeparente"), change.endsWith(QLatin1String("kinship")) ? QStringLiteral("OLD") : QStringLiteral("FIL")},
                            {QStringLiteral("sexeayant"), change.endsWith(QLatin1String("civility")) ? 9 : 1}, {QStringLiteral("hierar"), 1}});
        QVERIFY(ok);
        // Taken before the card opens, so that a change made by merely opening it would show up in
        // the final comparison too.
        const QStringList before = UsersFixture::rowsOf(Db::SqlStatement(stored));

        QxTest::MsgRecorder rec;
        Windows win;
        QPointer<GesRessources> w = openCard(QStringLiteral("1"));
        QVERIFY(w);
        // True for contracts, memos and dependants, whose value belongs to a sub-record: the row
        // has to be loaded by a double-click, and it is saved by its own button rather than by
        // Valider.
        const bool row = change.contains(QLatin1String("type")) || change.startsWith(QLatin1String("dependant"));
        if (change == QLatin1String("contract type")) {
            // Column 3 of these lists holds the number of the sub-record, here 1, the only one
            // inserted.
            select(w->ListViewContrat, 3, QStringLiteral("1"));
            w->ListViewContrat_DblClick();
        } else if (change == QLatin1String("memo type")) {
            select(w->ListViewMemo, 3, QStringLiteral("1"));
            w->ListViewMemo_DblClick();
        } else if (row) {
            select(w->ListViewAyant, 3, QStringLiteral("1"));
            w->ListViewAyant_DblClick();
        }
        if (editor) {
            // A value already missing has been named once by now. One that is deleted later has
            // given no message, since the card opened with everything valid.
            QCOMPARE(rec.count(), inEditor ? 0 : 1);
            // The row is deleted directly in the table before the editor opens. When the editor
            // closes, the card reloads its list and meets the same situation as after a deletion
            // made inside it.
            if (inEditor)
                QVERIFY(exec(Db::SqlStatement(change.startsWith(QLatin1String("skill")) ? "delete from qx_competences where noid = 4"
                                                                                          : "delete from qx_services where code = 'AT'")));
            // The skills editor is a window of another folder: here it opens and closes at once, as
            // the profile editor does under the window driver.
            Openers::set<Openers::Kind::SkillsEditor>([](QWidget *) {});
            // From here on only what is said on return from the editor counts.
            rec.clear();
            if (change.startsWith(QLatin1String("hour profile")))
                w->NouvProfil_Click();
            else if (change.startsWith(QLatin1String("skill")))
                w->DeroutComp_Click();
            else if (change.startsWith(QLatin1String("service")))
                w->DeroutServ_Click();
            else if (change == QLatin1String("contract type"))
                w->DetContrat_Click();
            else if (change == QLatin1String("memo type"))
                w->DetMemo_Click();
            else
                w->DetParente_Click();
            // The opener is set globally and outlives this test, so the replacement is removed as
            // soon as the editor calls are done.
            Openers::set<Openers::Kind::SkillsEditor>({});
            QVERIFY(w);
            // What was said at the opening is not said again.
            QCOMPARE(rec.count(), inEditor ? 1 : 0);
            if (inEditor)
                QVERIFY2(rec.texts().at(0).contains(named), qPrintable(rec.texts().at(0)));
            // Column 1 keeps the bare code while column 0 carries the mark, so the row is searched
            // by code and then checked by its visible text.
            if (change.startsWith(QLatin1String("service"))) {
                const QString code = inEditor ? QStringLiteral("AT") : QStringLiteral("GONE");
                const int at = column(w->ListViewServ, 1).indexOf(code);
                // indexOf() gives -1 when the row is gone; topLevelItem(-1) would then be null and
                // the next line would dereference it.
                QVERIFY2(at >= 0, qPrintable(QStringLiteral("no row ") + code));
                QCOMPARE(w->ListViewServ->topLevelItem(at)->text(0), code + QStringLiteral(" (n'existe plus)"));
            }
        } else {
            QCOMPARE(rec.count(), 1);
            QVERIFY2(rec.texts().at(0).contains(named), qPrintable(rec.texts().at(0)));
        }
        // Runs for the plain skill case with and without the editor. Column 2 holds the skill's
        // number and column 1 its label, replaced by the number and the mark when the catalogue
        // has no label to give.
        if (change == QLatin1String("skill")) {
            select(w->ListView2, 2, QStringLiteral("99"));
            QCOMPARE(w->ListView2->currentItem()->text(1), QStringLiteral("n° 99 (n'existe plus)"));
        }
        // Drops the warning already checked, so the comparison after the save sees only the save's
        // own messages.
        rec.clear();
        if (change == QLatin1String("contract type"))
            w->Valid_Contrat_Click();
        else if (change == QLatin1String("memo type"))
            w->Valid_Memo_Click();
        else if (row)
            w->Valid_Ayant_Click();
        else
            w->Valider_Click();
        flush();
        // Compares the whole list: with an empty refusal, a single message of any kind during the
        // save makes the case fail.
        QCOMPARE(rec.texts(), refusal.isEmpty() ? QStringList() : QStringList{refusal});
        // The unknown value must come back exactly as stored. A save that wrote what its list can
        // show would replace 44, OLD or GONE with a blank, or drop the row.
        QCOMPARE(UsersFixture::rowsOf(Db::SqlStatement(stored)), before);
        // Valider has closed the card and the pointer is null, which delete accepts; after a
        // sub-record save the card is still open and has to be destroyed here.
        delete w.data();
    }

    // An existing resource: the card takes its lock, shows it, keeps contracts, memos and
    // dependants (each validation one transaction with the resource row), prints the memos,
    // and gives the lock back when it closes.
    void existingCard_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void existingCard()
    {
        QX_OPEN_BACKEND(true);
        seedCodes();
        QVERIFY(UsersFixture::addResource(1, QStringLiteral("Martin")));
        QVERIFY(insertRow(QStringLiteral("qx_ressserv"), {{QStringLiteral("noressource"), 1}, {QStringLiteral("codeserv"), QStringLiteral("AT")}}));
        // GONE has no row in the service catalogue, unlike AT, so the card must show one normal
        // and one marked service.
        QVERIFY(insertRow(QStringLiteral("qx_ressserv"), {{QStringLiteral("noressource"), 1}, {QStringLiteral("codeserv"), QStringLiteral("GONE")}}));
        QxTest::MsgRecorder rec;
        Windows win;
        QPointer<GesRessources> w = openCard(QStringLiteral("1"));
        QCOMPARE(w->windowTitle(), QStringLiteral("Gestion des Ressources - MODIFICATION"));
        QCOMPARE(w->CodeRessource->text(), QStringLiteral("Martin"));
        // A service deleted since stays, marked, and is named.
        QCOMPARE(column(w->ListViewServ, 1), QStringList({QStringLiteral("AT"), QStringLiteral("GONE")}));
        QCOMPARE(w->ListViewServ->topLevelItem(1)->text(0), QStringLiteral("GONE (n'existe plus)"));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Cet élément enregistré n'existe plus :\n- Service : GONE")});
        rec.clear();
        QVERIFY(w->Supprimer->isEnabled());
        QVERIFY(w->Btn_HistoRessource->isEnabled());
        // Opening the card writes the lock row for this resource; the last check of the test
        // expects the lock table to be empty again.
        QCOMPARE(rows(QStringLiteral("qx_verrou"), QStringLiteral("typeverrou = 3 and noid = 1")), 1);

        // The test moves through the pages by index: 1 for hours, 2 for contracts, 3 for memos and
        // 4 for dependants.
        w->SSTab1->setCurrentIndex(2);
        w->LibContrat->setCurrentIndex(1);
        w->DateDebContrat->setText(QStringLiteral("01/02/2024"));
        w->CommentContrat->setPlainText(Unicode());
        // Saves the contract as number 1 and the resource with it, which is why the service rows
        // are counted again just below.
        w->Valid_Contrat_Click();
        QCOMPARE(column(w->ListViewContrat, 0), QStringList({QStringLiteral("Contrat à durée indéterminée")}));
        QCOMPARE(rows(QStringLiteral("qx_resscontrat"), QStringLiteral("noressource = 1 and nocontrat = 1")), 1);
        QCOMPARE(rows(QStringLiteral("qx_ressserv"), QStringLiteral("noressource = 1")), 2);   // the vanished code is kept
        select(w->ListViewContrat, 3, QStringLiteral("1"));
        // Loads the contract back into the fields, so the comment is compared after a full trip
        // through the save, and deletion becomes available.
        w->ListViewContrat_DblClick();
        QCOMPARE(w->CommentContrat->toPlainText(), Unicode());
        QVERIFY(w->Supp_Contrat->isEnabled());
        QxTest::saveWindowPicture(w, QStringLiteral("gesressources-professionnel"));

        w->SSTab1->setCurrentIndex(3);
        // Adds three memos dated 01/03/2026 to 03/03/2026. They are listed newest first, so column
        // 3 reads 3, 2, 1.
        for (int i = 1; i <= 3; ++i) {
            w->LibMemo->setCurrentIndex(1);
            w->DateMemo->setText(QStringLiteral("0%1/03/2026").arg(i));
            w->TitreMemo->setText(QStringLiteral("Titre %1 ").arg(i) + Unicode());
            w->Valid_Memo_Click();
        }
        QCOMPARE(column(w->ListViewMemo, 3), QStringList({QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1")}));
        select(w->ListViewMemo, 3, QStringLiteral("3"));
        // Moves the selected memo one place down: 3, 2, 1 becomes 2, 3, 1. The memo keeps its
        // number 3 and remains the current row, so the move can be repeated.
        w->MoveMemo(1);
        QCOMPARE(column(w->ListViewMemo, 3), QStringList({QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("1")}));
        QCOMPARE(w->ListViewMemo->currentItem()->text(3), QStringLiteral("3"));
        // The preview opens as a modal window; the driver notes its row count and title and closes
        // it, so both are known when this call returns. The title is built with the resource's
        // label.
        w->ImprMemo_Click();
        QCOMPARE(win.previewRows, 7);
        QCOMPARE(win.previewTitle, QStringLiteral("Mémos pour Martin"));
        QxTest::saveWindowPicture(w, QStringLiteral("gesressources-notes"));

        w->SSTab1->setCurrentIndex(4);
        w->NomAyant->setText(Unicode());
        w->LibParente->setCurrentIndex(1);
        w->Valid_Ayant_Click();
        // The first validation has emptied the form for the next dependant. This one therefore has
        // a first name only, and column 1 shows just "Léa".
        w->PrenomAyant->setText(QStringLiteral("Léa"));
        w->Valid_Ayant_Click();
        QCOMPARE(column(w->ListViewAyant, 1), QStringList({Unicode(), QStringLiteral("Léa")}));
        QCOMPARE(column(w->ListViewAyant, 0).first(), QStringLiteral("Fils"));
        select(w->ListViewAyant, 3, QStringLiteral("2"));
        w->ListViewAyant_DblClick();
        // Answers are queued before the click, because the question is asked and answered inside
        // the slot.
        rec.answer(Msg::ResYes);
        w->Supp_Ayant_Click();
        QVERIFY(rec.contains(QStringLiteral("Ayant effacé")));
        QCOMPARE(rows(QStringLiteral("qx_ayants"), QStringLiteral("noidressource = 1")), 1);
        QxTest::saveWindowPicture(w, QStringLiteral("gesressources-personnel"));
        w->SSTab1->setCurrentIndex(1);
        QxTest::saveWindowPicture(w, QStringLiteral("gesressources-horaires"));

        QTest::keyClick(w->CodeRessource, Qt::Key_Escape);   // Esc in the label leaves without saving
        flush();
        QVERIFY(!w);
        // Leaving without saving must still give back the lock taken at opening.
        QCOMPARE(rows(QStringLiteral("qx_verrou")), 0);
    }

    // A sub-record validation on a new card stores the resource first; a resource gone
    // meanwhile or held by another workstation does not open.
    void subRecordOnNewCardAndVanished_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void subRecordOnNewCardAndVanished()
    {
        QX_OPEN_BACKEND(true);
        seedCodes();
        QxTest::MsgRecorder rec;
        QPointer<GesRessources> w = openCard(QString());
        w->SSTab1->setCurrentIndex(4);
        // The dependant needs a resource number, and the resource cannot be stored without a
        // label, so the request is refused before anything is written.
        w->Valid_Ayant_Click();
        QVERIFY(rec.contains(QStringLiteral("Vous devez d'abord saisir un libellé pour la Ressource")));
        w->CodeRessource->setText(QStringLiteral("Neuve"));
        w->NomAyant->setText(QStringLiteral("Enfant"));
        // With a label present, one click stores the resource, gives the card its number 1 and
        // then stores the dependant under that number.
        w->Valid_Ayant_Click();
        QCOMPARE(w->NoRessource->text(), QStringLiteral("1"));
        QVERIFY(w->Btn_HistoRessource->isEnabled());
        QCOMPARE(rows(QStringLiteral("qx_ayants"), QStringLiteral("noidressource = 1 and rgayant = 1")), 1);
        // Leaves without Valider: the resource has to remain, since the dependant's validation
        // already stored it.
        w->Quitter_Click();
        flush();
        QCOMPARE(rows(QStringLiteral("qx_ressources"), QStringLiteral("libelle = 'Neuve'")), 1);

        rec.clear();
        w = openCard(QStringLiteral("99"));
        // The card closes itself after finding no resource 99. QTRY_VERIFY keeps running events
        // until the pointer is null or its time is up.
        QTRY_VERIFY(!w);
        QVERIFY(rec.contains(QStringLiteral("Cette Ressource n'existe plus !")));

        // The resource exists this time but is locked by P2, while this workstation is P1.
        QVERIFY(insertRow(QStringLiteral("qx_verrou"), {{QStringLiteral("typeverrou"), 3}, {QStringLiteral("noid"), 1}, {QStringLiteral("nomordi"), QStringLiteral("P2")}}));
        rec.clear();
        w = openCard(QStringLiteral("1"));
        QTRY_VERIFY(!w);
        QCOMPARE(rec.count(), 1);
        // The refused opening must leave the other workstation's lock in place: closing the card
        // may release only its own.
        QCOMPARE(rows(QStringLiteral("qx_verrou"), QStringLiteral("nomordi = 'P2'")), 1);
    }

    // A memo or a dependant validated on a new card whose resource cannot be saved (its user
    // may not create resources, or the engine refuses the resource's row): the save's one
    // message, and the card stays open with everything typed, nothing stored. Once the write
    // is accepted, the same click stores the resource and the row.
    void failedResourceSaveKeepsTyped_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<bool>("memo");    // else a dependant
        QTest::addColumn<bool>("noRight"); // else the resource's insert is refused
        // Gives four rows per backend, for example "memo, no create right/sqlite" and "dependant,
        // write refused/sqlite".
        for (const QString &backend : QxTest::backends())
            for (const bool memo : {true, false})
                for (const bool noRight : {true, false})
                    QTest::newRow(qPrintable(QString::fromLatin1(memo ? "memo" : "dependant") + (noRight ? QStringLiteral(", no create right/") : QStringLiteral(", write refused/"))
                                             + backend))
                        << backend << memo << noRight;
    }
    void failedResourceSaveKeepsTyped()
    {
        // Besides opening the database, the macro provides `backend`, used further down to take
        // the picture on one engine only.
        QX_OPEN_BACKEND(true);
        QFETCH(bool, memo);
        QFETCH(bool, noRight);
        seedCodes();
        if (noRight) {
            QVERIFY(UsersFixture::addGroup(1, QStringLiteral("Saisie")));
            // The first flag is the right to create, withheld here, and the last one the right to
            // delete, withheld in deletionFromCard().
            QVERIFY(UsersFixture::grant(1, QStringLiteral("RESSOURCES"), 0, 1, 1));
            QVERIFY(UsersFixture::addUser(QStringLiteral("jean"), QStringLiteral("Jean"), {1}));
            // Switched on only once the group, its rights and the user are stored; cleanup()
            // switches it off again.
            UserManagementOn = true;
            CurrentUserCode = QStringLiteral("jean");
        } else {
            // Here the right exists and the engine itself turns the insert down, so the failure
            // comes in the middle of the save and not before it.
            QVERIFY(UsersFixture::refuse(QStringLiteral("qx_ressources"), QStringLiteral("insert")));
        }
        QxTest::MsgRecorder rec;
        Windows win;
        QPointer<GesRessources> w = openCard(QString());
        QVERIFY(w);
        w->CodeRessource->setText(QStringLiteral("Dupont ") + Unicode());
        w->NomRessource->setText(Unicode());
        w->VilleRessource->setText(QStringLiteral("Łódź"));
        win.pick = QStringLiteral("AT");
        w->AjoutService_Click();
        QCOMPARE(w->ListViewServ->topLevelItemCount(), 1);
        if (memo) {
            w->SSTab1->setCurrentIndex(3);
            w->LibMemo->setCurrentIndex(1);
            w->DateMemo->setText(QStringLiteral("02/03/2026"));
            w->TitreMemo->setText(Unicode());
            w->CommentMemo->setPlainText(Unicode());
        } else {
            w->SSTab1->setCurrentIndex(4);
            w->NomAyant->setText(Unicode());
            w->PrenomAyant->setText(QStringLiteral("Léa"));
            w->LibParente->setCurrentIndex(1);
            w->DtNaissAyant->setText(QStringLiteral("05/06/2010"));
        }
        // Snapshot of the filled-in controls, taken after the last entry and before the click, to
        // prove that the failed save cleared or altered nothing.
        const QStringList before = QxTest::controlValues(w);
        QPushButton *valid = memo ? w->Valid_Memo : w->Valid_Ayant;
        // click() does nothing on a disabled button, so this also checks that the button is
        // available, which calling the slot directly would not.
        valid->click();
        flush();
        // The exact list is compared: the failed resource save must not be followed by a second
        // message from the memo or dependant.
        QCOMPARE(rec.texts(), QStringList{noRight ? QStringLiteral("Vous n'avez pas le droit de créer une Ressource")
                                                  : QStringLiteral("Erreur lors de la mise à jour de la Ressource")});
        QVERIFY(w && w->isVisible());
        QCOMPARE(QxTest::controlValues(w), before);
        // The card must not keep a number for a resource that was never stored, or the next
        // attempt would treat it as an existing one.
        QVERIFY(w->NoRessource->text().isEmpty());
        QCOMPARE(w->SSTab1->currentIndex(), memo ? 3 : 4);
        // Counts cannot be negative, so a sum of 0 means both tables are empty: the chosen service
        // was not left behind without its resource.
        QCOMPARE(rows(QStringLiteral("qx_ressources")) + rows(QStringLiteral("qx_ressserv")), 0);
        QCOMPARE(rows(memo ? QStringLiteral("qx_memosoc") : QStringLiteral("qx_ayants")), 0);
        if (!noRight && backend == QLatin1String("sqlite"))
            QxTest::saveWindowPicture(w, memo ? QStringLiteral("gesressources-memo-save-refused") : QStringLiteral("gesressources-dependant-save-refused"));

        // Only the refused write can be put right here, by dropping the trigger that blocks the
        // insert. Nothing is typed again, so the second click has to succeed with what the card
        // kept.
        if (!noRight) {
            QVERIFY(exec(Db::SqlStatement("drop trigger qxrefuse_insert")));
            rec.clear();
            valid->click();
            flush();
            QCOMPARE(rec.count(), 0);
            QVERIFY(w && w->isVisible());
            QCOMPARE(w->NoRessource->text(), QStringLiteral("1"));
            QCOMPARE(text(QStringLiteral("select nomressource from qx_ressources where noid = 1")), Unicode());
            // The service picked before the failure is stored by the second attempt as well.
            QCOMPARE(rows(QStringLiteral("qx_ressserv"), QStringLiteral("noressource = 1")), 1);
            QCOMPARE(memo ? text(QStringLiteral("select titrememo from qx_memosoc where noressource = 1"))
                          : text(QStringLiteral("select nomayant from qx_ayants where noidressource = 1")),
                     Unicode());
        }
        w->close();
        flush();
    }

    // Deletion from the card: two questions, then the resource and its sole tasks go; a user
    // without the delete right finds the button disabled and cannot delete.
    void deletionFromCard_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void deletionFromCard()
    {
        QX_OPEN_BACKEND(true);
        QVERIFY(UsersFixture::addResource(1, QStringLiteral("Martin")));
        QVERIFY(insertRow(QStringLiteral("qx_taches_desc"), {{QStringLiteral("noid"), 5}}));
        // Resource 1 is the only one on task 5, so the task has nobody left once the resource is
        // deleted and must go with it.
        QVERIFY(insertRow(QStringLiteral("qx_taches_ressources"), {{QStringLiteral("noid"), 5}, {QStringLiteral("noidressource"), 1}}));
        QxTest::MsgRecorder rec;
        QPointer<GesRessources> w = openCard(QStringLiteral("1"));
        // One No is enough: the second question is not asked, so the last message recorded is
        // still the first question.
        rec.answer(Msg::ResNo);
        w->Supprimer_Click();
        QCOMPARE(rows(QStringLiteral("qx_ressources")), 1);
        QCOMPARE(rec.messages().last().text, QStringLiteral("Etes vous sûr de vouloir supprimer cette Ressource ?"));
        rec.clear();
        // One answer per question, used in the order they were queued: the deletion itself, then
        // the tasks that go with it.
        rec.answer(Msg::ResYes);
        rec.answer(Msg::ResYes);
        w->Supprimer_Click();
        flush();
        // Text 0 is the first question, 1 the warning about tasks and 2 the confirmation. value()
        // returns an empty string when the list is too short, so a missing message fails the
        // comparison instead of crashing.
        QCOMPARE(rec.texts().value(1), QStringLiteral("La suppression de cette Ressource supprimera toutes les Tâches associées\r\nContinuer quand même ?"));
        QCOMPARE(rec.texts().value(2), QStringLiteral("Ressource effacée"));
        QVERIFY(!w);
        QCOMPARE(rows(QStringLiteral("qx_ressources")) + rows(QStringLiteral("qx_taches_desc")), 0);

        QVERIFY(UsersFixture::addResource(1, QStringLiteral("Martin")));
        QVERIFY(UsersFixture::addGroup(1, QStringLiteral("Saisie")));
        // Creation and change are granted and deletion is not, so the card opens normally with
        // only that action withheld.
        QVERIFY(UsersFixture::grant(1, QStringLiteral("RESSOURCES"), 1, 1, 0));
        QVERIFY(UsersFixture::addUser(QStringLiteral("jean"), QStringLiteral("Jean"), {1}));
        UserManagementOn = true;
        CurrentUserCode = QStringLiteral("jean");
        w = openCard(QStringLiteral("1"));
        QVERIFY(!w->Supprimer->isEnabled());
        rec.clear();
        // Calls the slot directly, past the disabled button: the right has to be checked in the
        // slot too, not only in the button's state.
        w->Supprimer_Click();
        QVERIFY(rec.contains(QStringLiteral("Vous n'avez pas le droit de supprimer cette Ressource")));
        QCOMPARE(rows(QStringLiteral("qx_ressources")), 1);
        w->close();
        flush();
        UserManagementOn = false;
        CurrentUserCode.clear();
    }

    // A card on a resource with 50 services, skills, contracts and dependants reads with as
    // many statements as one with a single row of each (labels are looked up in memory).
    void cardStatementsBounded_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void cardStatementsBounded()
    {
        QX_OPEN_BACKEND(true);
        seedCodes();
        // Gives resource `noid` n services, skills, contracts and dependants. A failed QVERIFY
        // leaves only this lambda, not the test.
        auto fill = [](qint64 noid, int n) {
            QVERIFY(UsersFixture::addResource(noid, QStringLiteral("R")));
            for (int i = 1; i <= n; ++i) {
                const QString code = QStringLiteral("S%1").arg(i);
                // The catalogue rows are created with resource 2 only; resource 1 reuses S1 and
                // skill 101. Creating them for both would insert the same codes twice. Skill
                // numbers start at 101, away from the seeded skill 4.
                if (noid == 2) {
                    QVERIFY(codeRow(QStringLiteral("qx_services"), code, code));
                    QVERIFY(skill(100 + i, QStringLiteral("D"), code));
                }
                QVERIFY(insertRow(QStringLiteral("qx_ressserv"), {{QStringLiteral("noressource"), noid}, {QStringLiteral("codeserv"), code}}));
                QVERIFY(insertRow(QStringLiteral("qx_resscompetences"), {{QStringLiteral("noressource"), noid}, {QStringLiteral("idcompetence"), 100 + i}}));
                QVERIFY(insertRow(QStringLiteral("qx_resscontrat"), {{QStringLiteral("noressource"), noid}, {QStringLiteral("nocontrat"), i}, {QStringLiteral("codecontrat"), QStringLiteral("CDI")}}));
                QVERIFY(insertRow(QStringLiteral("qx_ayants"), {{QStringLiteral("noidsoc"), 0}, {QStringLiteral("noidressource"), noid}, {QStringLiteral("rgayant"), i}, {QStringLiteral("codeparente"), QStringLiteral("FIL")}}));
            }
        };
        // The large resource comes first because it creates the catalogue rows the small one
        // refers to. Both cards are then read with the same catalogues, and only their own rows
        // differ.
        fill(2, 50);
        fill(1, 1);
        qint64 counts[2];
        for (int k = 0; k < 2; ++k) {
            // Reset right before opening and read right after, so the seeding and the closing of
            // the card are not counted.
            SharedDatabase->resetStatementCount();
            QPointer<GesRessources> w = openCard(QString::number(k + 1));
            counts[k] = SharedDatabase->statementCount();
            // Proves that the rows were really loaded; two cards that showed nothing would also
            // have equal counts. k = 0 is resource 1 with one row, k = 1 is resource 2 with 50.
            QCOMPARE(w->ListViewServ->topLevelItemCount(), k == 0 ? 1 : 50);
            QCOMPARE(w->ListViewContrat->topLevelItemCount(), k == 0 ? 1 : 50);
            QCOMPARE(w->ListViewAyant->topLevelItemCount(), k == 0 ? 1 : 50);
            QCOMPARE(w->ListView2->topLevelItemCount(), k == 0 ? 1 : 50);
            w->close();
            flush();
        }
        // One extra query per row would add about 49 statements for a single list, so equality
        // shows that the number does not grow with the rows.
        QCOMPARE(counts[1], counts[0]);
        // Catches what the equality cannot: statements added to both cards alike.
        QVERIFY(counts[1] < 30);
    }

    // The list: both filters, Enter opening a card under the lock and selecting the row again,
    // a resource held elsewhere not opening, Esc closing.
    void resourceList_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void resourceList()
    {
        QX_OPEN_BACKEND(true);
        seedCodes();
        for (int i = 1; i <= 4; ++i) {
            // i % 3 gives types 1, 2, 0, 1 for resources 1 to 4, so resource 3 is the only human
            // one.
            QVERIFY(insertRow(QStringLiteral("qx_ressources"), {{QStringLiteral("noid"), i}, {QStringLiteral("libelle"), QStringLiteral("R%1 ").arg(i) + Unicode()},
                                                                {QStringLiteral("typeressource"), i % 3}, {QStringLiteral("nomressource"), QStringLiteral("/")},
                                                                {QStringLiteral("prenomressource"), QStringLiteral("Paul")}}));
        }
        // A resource with a negative number must stay out of the list, which is why 4 rows are
        // expected and not 5.
        QVERIFY(insertRow(QStringLiteral("qx_ressources"), {{QStringLiteral("noid"), -1}, {QStringLiteral("libelle"), QStringLiteral("Caché")}}));
        QVERIFY(insertRow(QStringLiteral("qx_ressserv"), {{QStringLiteral("noressource"), 2}, {QStringLiteral("codeserv"), QStringLiteral("BU")}}));
        QStringList opened;
        // Replaces the card's opener with one that notes the number, so the test sees what the
        // list asked for without a card appearing.
        ListRessources::OpenCard() = [&](QWidget *, const QString &noid) { opened << noid; };
        QxTest::MsgRecorder rec;
        QPointer<ListRessources> l = new ListRessources;
        l->setAttribute(Qt::WA_DeleteOnClose);
        l->show();
        flush();
        QCOMPARE(l->ListView1->topLevelItemCount(), 4);
        // Sorted by type, then by label: resource 3 (type 0), then 1 and 4 (type 1), then 2 (type
        // 2).
        QCOMPARE(column(l->ListView1, 3), QStringList({QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("2")}));
        QCOMPARE(l->ListView1->topLevelItem(0)->text(1), QString());
        QCOMPARE(l->Filters[0]->ListCombo->item(1)->text(), QStringLiteral("Ressources Humaines"));
        QCOMPARE(l->Lbl_Haut[0]->text(), QStringLiteral("Type de Ressource :"));

        // Types: only the human ones (all entry unticked first).
        l->Filters[0]->toggle();
        QVERIFY(l->Filters[0]->isOpen());
        QxTest::saveWindowPicture(l, QStringLiteral("listressources-filter"));
        // Opening one filter closes the other, so two drop-down lists are not open together.
        l->Filters[1]->toggle();
        QVERIFY(!l->Filters[0]->isOpen());
        QVERIFY(l->Filters[1]->isOpen());
        // Escape reaches the open filter and closes just that; the list window has to survive, as
        // the test goes on using it.
        QTest::keyClick(l->Filters[1]->ListCombo, Qt::Key_Escape);
        QVERIFY(!l->Filters[1]->isOpen());
        l->Filters[0]->ListCombo->item(1)->setCheckState(Qt::Checked);
        QCOMPARE(l->ListView1->topLevelItemCount(), 4);   // the all entry still ticked
        // Once the entry for all is unticked, the human type ticked above is the only one left and
        // the list shrinks to resource 3. The filter's check box follows the state of that entry.
        l->Filters[0]->ListCombo->item(0)->setCheckState(Qt::Unchecked);
        QVERIFY(!l->Filters[0]->CheckCombo->isChecked());
        QCOMPARE(column(l->ListView1, 3), QStringList({QStringLiteral("3")}));
        // Clicking the check box selects everything again, and the four rows return.
        l->Filters[0]->CheckCombo->click();
        QCOMPARE(l->ListView1->topLevelItemCount(), 4);
        // No tick means no row, not the absence of a filter.
        l->Filters[1]->ListCombo->item(0)->setCheckState(Qt::Unchecked);
        QCOMPARE(l->ListView1->topLevelItemCount(), 0);   // nothing ticked
        l->Filters[1]->ListCombo->item(2)->setCheckState(Qt::Checked);   // "Bureau" (by label)
        QCOMPARE(column(l->ListView1, 3), QStringList({QStringLiteral("2")}));
        // Lifts the service filter again; resource 4 has no service and would not be in the list
        // for the next step.
        l->Filters[1]->CheckCombo->click();

        select(l->ListView1, 3, QStringLiteral("4"));
        // Enter opens the current row. The list is reloaded afterwards, hence the check that
        // number 4 is selected again.
        QTest::keyClick(l->ListView1, Qt::Key_Return);
        QCOMPARE(opened, QStringList({QStringLiteral("4")}));
        QCOMPARE(l->ListView1->currentItem()->text(3), QStringLiteral("4"));
        // The replaced opener takes no lock, so this row shows that the list locks the resource
        // itself before opening the card.
        QCOMPARE(rows(QStringLiteral("qx_verrou"), QStringLiteral("typeverrou = 3 and noid = 4")), 1);
        // No real card was there to give the lock back, so it is released by hand before the one
        // of P2 is put in its place.
        QVERIFY(lecturesbase::ReleaseLocks(3));
        QVERIFY(insertRow(QStringLiteral("qx_verrou"), {{QStringLiteral("typeverrou"), 3}, {QStringLiteral("noid"), 4}, {QStringLiteral("nomordi"), QStringLiteral("P2")}}));
        l->ListView1_DblClick();
        // Still one entry: the double-click on a resource held by P2 gave a message and did not
        // reach the opener.
        QCOMPARE(opened.size(), 1);
        QCOMPARE(rec.count(), 1);
        QxTest::saveWindowPicture(l, QStringLiteral("listressources"));
        QTest::keyClick(l->ListView1, Qt::Key_Escape);
        flush();
        QVERIFY(!l);
        // Restores the normal opener, since the replacement refers to `opened`, which ceases to
        // exist when this function returns.
        ListRessources::OpenCard() = [](QWidget *o, const QString &n) { GesRessources::Open(o, n); };
    }

    // Teams: the editor (label check, members from the pick list, one transaction) and the
    // list in both modes (the picker hands the team back, Enter does not pick).
    void teams_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void teams()
    {
        QX_OPEN_BACKEND(true);
        QVERIFY(UsersFixture::addResource(1, QStringLiteral("Martin")));
        QVERIFY(UsersFixture::addResource(2, QStringLiteral("Durand ") + Unicode()));
        QxTest::MsgRecorder rec;
        Windows win;
        QPointer<GesEquipes> e = new GesEquipes;
        e->setAttribute(Qt::WA_DeleteOnClose);
        e->show();
        flush();
        QCOMPARE(e->windowTitle(), QStringLiteral("Equipe - Création"));
        e->Valider_Click();
        QVERIFY(rec.contains(QStringLiteral("Vous devez renseigner le libellé")));
        e->LibEquipe->setText(QStringLiteral("L'équipe ") + Unicode());
        // The pick list shows the resource's label in its first column, so the members are chosen
        // by label; the team's own list carries their numbers in column 1.
        win.pick = QStringLiteral("Durand ") + Unicode();
        e->AjoutRess_Click();
        win.pick = QStringLiteral("Martin");
        e->AjoutRess_Click();
        QCOMPARE(column(e->ListView1, 1), QStringList({QStringLiteral("2"), QStringLiteral("1")}));
        QxTest::saveWindowPicture(e, QStringLiteral("gesequipes"));
        e->Valider_Click();
        flush();
        QVERIFY(!e);
        // The editor stores the team and its members together; the first team gets number 1 and
        // must have both rows.
        QCOMPARE(rows(QStringLiteral("qx_equipes_ress"), QStringLiteral("noequipe = 1")), 2);

        QPointer<ListEquipes> l = new ListEquipes;
        l->setAttribute(Qt::WA_DeleteOnClose);
        l->show();
        flush();
        QCOMPARE(column(l->ListView1, 0), QStringList({QStringLiteral("L'équipe ") + Unicode()}));
        QVERIFY(l->Supprimer->isEnabled());
        QxTest::saveWindowPicture(l, QStringLiteral("listequipes"));
        l->close();
        flush();

        // The picker: a double-click hands the team and its members back.
        QxTest::ModalDriver picker([](QWidget *w) {
            auto *p = qobject_cast<ListEquipes *>(w);
            QVERIFY(p);
            p->ListView1->setCurrentItem(p->ListView1->topLevelItem(0));
            // Sent before the double-click on purpose: the picker must still be visible
            // afterwards, so the choice can only come from the double-click.
            QTest::keyClick(p->ListView1, Qt::Key_Return);   // Enter does not pick
            QVERIFY(p->isVisible());
            p->ListView1_DblClick();
        });
        QVector<qint64> members;
        // The result comes back by three routes, checked in turn: the return value, DialogExchange
        // as text, and the vector of members.
        QCOMPARE(ListEquipes::PickTeam(nullptr, &members), 1);
        QCOMPARE(DialogExchange, QStringLiteral("1"));
        QCOMPARE(members, QVector<qint64>({2, 1}));   // by kind, then label

        // A member deleted since stays in the team, marked and named; an unchanged save
        // writes it back, and the picker hands back only the members that exist.
        QVERIFY(exec(Db::SqlStatement("delete from qx_ressources where noid = 1")));
        const Db::SqlStatement stored(QStringLiteral("select noressource from qx_equipes_ress order by noressource"));
        // Still includes resource 1: deleting the resource directly leaves its row in the team's
        // table.
        const QStringList before = UsersFixture::rowsOf(stored);
        rec.clear();
        e = new GesEquipes;
        e->setAttribute(Qt::WA_DeleteOnClose);
        // The number is set before show(), as on the card, so the editor opens the existing team
        // and not a new one.
        e->NoEquipe->setText(QStringLiteral("1"));
        e->show();
        flush();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Cet élément enregistré n'existe plus :\n- Ressource : n° 1")});
        QCOMPARE(column(e->ListView1, 0), QStringList({QStringLiteral("n° 1 (n'existe plus)"), QStringLiteral("Durand ") + Unicode()}));
        e->Valider_Click();
        flush();
        QVERIFY(!e);
        // The recorder was not cleared since the opening, so 1 means that the save itself added no
        // message.
        QCOMPARE(rec.count(), 1);
        QCOMPARE(UsersFixture::rowsOf(stored), before);
        QCOMPARE(ListEquipes::PickTeam(nullptr, &members), 1);
        // The vector held 2 and 1 from the first call. It must be refilled and not added to, and
        // the deleted resource 1 left out.
        QCOMPARE(members, QVector<qint64>({2}));
    }
};

// Registers the class with the test runner. The .moc file is included below because a class with
// Q_OBJECT is declared in a source file here and needs its generated code in the same unit.
QX_TEST(TestResourceWindows)
#include "test_resourcewindows.moc"

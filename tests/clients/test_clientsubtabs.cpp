/*
 * Drives the sub-tab pages of the client windows through their real controls and checks the
 * outcome both on screen and in the tables. The tests seed rows, open a company or person window
 * on a client number, act on controls found by object name, then compare list columns, recorded
 * messages and stored rows. Seeding comes before the window is opened, because the pages fill
 * their lists as it opens. Most tests are data driven and run once per database backend. The fixed
 * clock and computer name are shared by the whole run, while the user globals are reset after each
 * test.
 */
#include "tests/support/testsupport.h"
#include "tests/support/testdb.h"
#include "tests/clients/clientsfixture.h"
#include "clients/clientsubtabs.h"
#include "clients/freedefinitions.h"
#include "clients/gesparticuliers.h"
#include "clients/gessocietes.h"
#include "core/codetables/saistables.h"
#include "core/clock.h"
#include "core/helpers/general.h"
#include "messaging/modulemail.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

using namespace ClientsFixture;

namespace {
const QString kStamp = QStringLiteral("2026-01-01 00:00:00");
// Default birth date of a contact and default end date of a contract in the helpers below. It
// fills the date column when a test has no real date to give.
const QString kNoDate = QStringLiteral("1900-01-01 00:00:00");

// Looks through the whole window for a child with this object name and this type. Both must match,
// so asking for a QLineEdit under a combo box's name gives null. Callers use the result directly,
// so the warning is what tells which control was absent.
template <class T> T *ctl(QWidget *w, const QString &name)
{
    T *c = w->findChild<T *>(name);
    if (!c)
        qWarning("no control %s", qPrintable(name));
    return c;
}

// Inserts a client. Kind 0 is opened by these tests in the company window and kind 1 in the person
// window.
bool addClient(qint64 number, int kind, const QString &name, const QString &mail = QStringLiteral("/"))
{
    // The slash is the stored form of an empty text: a contact whose service is "/" shows a single
    // blank in the list. The remaining text columns get it too, so that the client looks like one
    // with nothing filled in.
    QVariantMap v{{"noidsoc", number}, {"typesoc", kind}, {"libsoc", name}, {"mailsoc", mail}};
    for (const char *t : {"groupesoc", "secteursoc", "prenomcont", "nomcont", "adrsoc", "adrcompsoc", "cpsoc", "villesoc", "payssoc",
                          "etatsoc", "telsoc", "mobsoc", "faxsoc", "websoc", "commentsoc", "nomico"})
        v.insert(QString::fromLatin1(t), QStringLiteral("/"));
    // This has to follow the loop, which has just put "/" under nomcont; inserting the same key
    // again replaces it. A person's name is stored in nomcont, while a company's is in libsoc.
    if (kind == 1)
        v.insert(QStringLiteral("nomcont"), name);
    return insertRow(QStringLiteral("qx_societes"), v);
}

// The id names the contact within its client, and hierar is its place in the list; the two are
// independent. In contactsPage, contact 1 is given place 12 and therefore comes after contacts 2
// and 3.
bool addContact(qint64 client, qint64 id, qint64 hierar, const QString &nom, const QString &fonction = QStringLiteral("/"),
                const QString &mail = QStringLiteral("/"), int civility = 0)
{
    return insertRow(QStringLiteral("qx_contactsoc"),
                     {{"noidsoc", client}, {"idcontact", id}, {"civilitecont", civility}, {"nomcont", nom}, {"prenomcont", "/"},
                      {"fonctioncont", fonction}, {"servicecont", "/"}, {"telcont", "/"}, {"faxcont", "/"}, {"mobcont", "/"},
                      {"mailcont", mail}, {"dtnaisscont", kNoDate}, {"hierar", hierar}, {"commentcont", "/"},
                      {"dtsaisie", kStamp}, {"ordisaisie", "X"}, {"dtmodif", kStamp}, {"ordimodif", "X"}});
}

// As for contacts, rg numbers the contract within its client and hierar places it in the list. The
// start date is fixed at kStamp; the end date is what the tests vary, because it decides which
// icon the row gets.
bool addContract(qint64 client, qint64 rg, qint64 hierar, const QString &code, const QString &end = kNoDate)
{
    return insertRow(QStringLiteral("qx_contratsoc"),
                     {{"noidsoc", client}, {"rgpcont", rg}, {"codecontrat", code}, {"dtdeb", kStamp}, {"dtfin", end},
                      {"refinterne", "/"}, {"refclient", "/"}, {"hierar", hierar}, {"commentaire", "/"},
                      {"dtsaisie", kStamp}, {"ordisaisie", "X"}, {"dtmodif", kStamp}, {"ordimodif", "X"}});
}

// Opens a window on a client. The number is handed over through the number label, so it must be
// written before show(). Zero leaves the label empty, which stands for a client not saved yet. The
// window has no parent: the caller owns it and deletes it.
template <class W> W *openWindow(qint64 number)
{
    auto *w = new W;
    w->NumberLabel()->setText(number > 0 ? QString::number(number) : QString());
    w->show();
    w->activateWindow();
    // Qt sends focus events only to controls of an active window. The contract page's dates are
    // completed and proposed on focus changes, and editorKeys reads the focus widget, so an
    // inactive window would make those checks fail for a reason unrelated to the page.
    if (!QxTest::waitActive(w))
        qWarning("window not active");
    flush();
    return w;
}

// Reads one column from top to bottom in the displayed order, so comparing it with a list of
// strings checks the content and the sorting together.
QStringList column(QTreeWidget *list, int c)
{
    QStringList v;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        v << list->topLevelItem(i)->text(c);
    return v;
}

// Text of one column in the first selected row, or an empty string when nothing is selected.
// Column 5 of the contact and contract lists holds the row's own number, which keeps identifying
// it after the list has been reordered.
QString selectedNumber(QTreeWidget *list, int c)
{
    const QList<QTreeWidgetItem *> sel = list->selectedItems();
    return sel.isEmpty() ? QString() : sel.first()->text(c);
}

// Makes the row both current and selected, since key handling in a tree works on the current item
// while other code may look at the selection. The row must exist: topLevelItem gives null past the
// end, and it is dereferenced here.
void selectRow(QTreeWidget *list, int row)
{
    list->clearSelection();
    list->setCurrentItem(list->topLevelItem(row));
    list->topLevelItem(row)->setSelected(true);
}

// Writes the stored order as "number:place" pairs sorted by place. "2:1 3:2 1:3" means that row 2
// is first, row 3 second and row 1 third. One string thus shows the sequence, any gap in the
// places and any missing row. A failed query gives an empty string, the same as a client without
// rows.
QString orderOf(const QString &table, const QString &rc, qint64 client)
{
    Db::Recordset rs;
    QStringList v;
    Db::SqlStatement s(QStringLiteral("select ") + rc + QStringLiteral(",hierar from ") + table + QStringLiteral(" where noidsoc = "));
    s.integer(client).sql(QStringLiteral(" order by hierar"));
    if (SharedDatabase->query(s, rs))
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            v << rs.text(0) + QLatin1Char(':') + rs.text(1);
    return v.join(QLatin1Char(' '));
}
} // namespace

// Qt Test runs the private slots one by one; a slot ending in _data supplies the rows for the slot
// of the same name. A QCOMPARE or QVERIFY that fails returns from the slot at once, so the later
// steps of a test can count on the earlier ones having held.
class TestClientSubTabs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Several expected values hang on this day: an empty start date becomes 14/12/2026, "3108"
        // is completed with the year 2026, and a contract that ended on 13/12/2026 is over while
        // one ending on the 14th is not.
        Clock::setFixed(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
        General::SetComputerNameForTests(QStringLiteral("POSTE1"));
    }
    // Runs after each test function and after each of its data rows, also when one failed. The two
    // user globals outlive a test, so user management switched on by one row would otherwise still
    // be on for the next.
    void cleanup()
    {
        flush();
        UserManagementOn = false;
        CurrentUserCode.clear();
    }
    void cleanupTestCase()
    {
        Clock::setFixed(QDateTime());
        QxTest::closeSharedDatabase();
    }

    // The contacts page: listed by stored order and renumbered, job titles shown by label,
    // opened, moved, deleted, created for a company typed in the window.
    void contactsPage_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void contactsPage()
    {
        QX_OPEN_BACKEND(true);
        QxTest::MsgRecorder rec;
        // One entry per code list is enough: index 0 of the combo boxes is the empty choice, so
        // index 1 is the entry inserted here.
        QVERIFY(insertRow(QStringLiteral("qx_fonctions"), {{"code", "DIR"}, {"libelle", "Directeur"}}));
        QVERIFY(insertRow(QStringLiteral("qx_services"), {{"code", "COMPTA"}, {"libelle", "Comptabilité"}}));
        QVERIFY(addClient(1, 0, QStringLiteral("Atelier Ø")));
        // The places 12, 5 and 9 are out of order and have gaps on purpose. Sorted they give
        // contacts 2, 3, 1. The job titles cover three cases: "dir" finds DIR in spite of its
        // case, ABSENT has no entry and shows as the bare code, and "/" shows as a blank.
        QVERIFY(addContact(1, 1, 12, QStringLiteral("Łukasz"), QStringLiteral("dir"), QStringLiteral("/"), 1));
        QVERIFY(addContact(1, 2, 5, QStringLiteral("O'Brien"), QStringLiteral("ABSENT")));
        QVERIFY(addContact(1, 3, 9, QStringLiteral("中村"), QStringLiteral("/"), QStringLiteral("/"), 7));
        QPointer<GesSocietes> w = openWindow<GesSocietes>(1);
        auto *list = ctl<QTreeWidget>(w, QStringLiteral("ListViewCont"));
        QCOMPARE(column(list, 1), (QStringList{QStringLiteral("O'Brien"), QStringLiteral("中村"), QStringLiteral("Łukasz")}));
        // In list order the stored civilities are 0, 7 and 1. The list shows 7, which is not one
        // of the known values, in the same way as 0.
        QCOMPARE(column(list, 0), (QStringList{QStringLiteral("Mr"), QStringLiteral("Mr"), QStringLiteral("Mme")}));
        QCOMPARE(column(list, 3), (QStringList{QStringLiteral("ABSENT"), QStringLiteral(" "), QStringLiteral("Directeur")}));
        QCOMPARE(column(list, 2), (QStringList{QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" ")}));
        // Opening the window has written to the table: the places 5, 9 and 12 became 1, 2 and 3,
        // with the order kept.
        QCOMPARE(orderOf(QStringLiteral("qx_contactsoc"), QStringLiteral("idcontact"), 1), QStringLiteral("2:1 3:2 1:3"));
        // The tab carries an icon as soon as its page has rows. The unsaved company further down
        // checks the opposite case.
        QVERIFY(!w->SSTab1->tabIcon(1).isNull());
        QVERIFY(list->isColumnHidden(5));

        // Opened: the editor holds the contact, and the refresh selects it again.
        w->SSTab1->setCurrentIndex(1);
        // Row 2 is the third one, Łukasz, whose contact number is 1. RgCont below must show that
        // number and not the row's position.
        selectRow(list, 2);
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(ctl<QLineEdit>(w, QStringLiteral("NomCont"))->text(), QStringLiteral("Łukasz"));
        QVERIFY(ctl<QRadioButton>(w, QStringLiteral("Civilite_1"))->isChecked());
        QCOMPARE(ctl<QComboBox>(w, QStringLiteral("FonctionCont"))->currentText(), QStringLiteral("Directeur"));
        QCOMPARE(ctl<QLabel>(w, QStringLiteral("RgCont"))->text(), QStringLiteral("1"));
        QVERIFY(ctl<QToolButton>(w, QStringLiteral("Supp_Contact"))->isEnabled());
        // The outer blanks are dropped when the contact is saved and the inner one is kept, so "
        // 01 23 " is stored as "01 23".
        ctl<QLineEdit>(w, QStringLiteral("TelCont"))->setText(QStringLiteral(" 01 23 "));
        ctl<QComboBox>(w, QStringLiteral("ServiceCont"))->setCurrentIndex(1);
        ctl<QToolButton>(w, QStringLiteral("Valid_Contact"))->click();
        QCOMPARE(rec.count(), 0);
        QCOMPARE(text(Db::SqlStatement("select telcont from qx_contactsoc where noidsoc = 1 and idcontact = 1")), QStringLiteral("01 23"));
        QCOMPARE(text(Db::SqlStatement("select servicecont from qx_contactsoc where noidsoc = 1 and idcontact = 1")), QStringLiteral("COMPTA"));
        // Saving reloads the list, which makes new items, so the selection has to be found again
        // by contact number. The editor is emptied at the same time, ready for another contact.
        QCOMPARE(selectedNumber(list, 5), QStringLiteral("1"));
        QCOMPARE(ctl<QLineEdit>(w, QStringLiteral("NomCont"))->text(), QString());

        // Up on the first row does nothing; up on the second exchanges the two.
        selectRow(list, 0);
        ctl<QToolButton>(w, QStringLiteral("VERSHAUT"))->click();
        QCOMPARE(orderOf(QStringLiteral("qx_contactsoc"), QStringLiteral("idcontact"), 1), QStringLiteral("2:1 3:2 1:3"));
        // Row 1 is contact 3, in place 2. Moving it up swaps its place with that of contact 2,
        // giving 3:1 2:2, and contact 1 keeps place 3. The selection follows the moved contact, so
        // a further click would go on moving the same one.
        selectRow(list, 1);
        ctl<QToolButton>(w, QStringLiteral("VERSHAUT"))->click();
        QCOMPARE(orderOf(QStringLiteral("qx_contactsoc"), QStringLiteral("idcontact"), 1), QStringLiteral("3:1 2:2 1:3"));
        QCOMPARE(selectedNumber(list, 5), QStringLiteral("3"));
        QCOMPARE(column(list, 1).first(), QStringLiteral("中村"));
        QxTest::saveWindowPicture(w, QStringLiteral("gessocietes_contacts"));

        // Delete: nothing without a loaded contact; No keeps it; Yes removes it.
        ctl<QToolButton>(w, QStringLiteral("Supp_Contact"))->setEnabled(true);
        // The button is switched on by hand because click() does nothing on a disabled button. The
        // handler itself must then notice that no contact is loaded and return without even asking
        // for confirmation.
        ctl<QToolButton>(w, QStringLiteral("Supp_Contact"))->click();
        QCOMPARE(rec.count(), 0);
        // After the move the order is 3, 2, 1, so row 1 is now contact 2, O'Brien.
        selectRow(list, 1);
        QTest::keyClick(list, Qt::Key_Return);
        // O'Brien's job title is no longer in the list: named when the contact opens.
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Cet élément enregistré n'existe plus :\n- Fonction : ABSENT")});
        // Index -1 means nothing is chosen, which differs from index 0, the empty choice. It keeps
        // a code that is no longer listed apart from a contact that has no job title.
        QCOMPARE(ctl<QComboBox>(w, QStringLiteral("FonctionCont"))->currentIndex(), -1);
        rec.clear();
        // The recorder stands in for the user, and this sets the answer to the coming question. No
        // answer is set before the second click, where the deletion goes ahead.
        rec.answer(Msg::ResNo);
        ctl<QToolButton>(w, QStringLiteral("Supp_Contact"))->click();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Voulez-vous supprimer ce contact ?")});
        QCOMPARE(rec.messages()[0].defaultButton, int(Msg::Default2));
        QCOMPARE(count(Db::SqlStatement("select count(*) from qx_contactsoc where noidsoc = 1")), 3);
        rec.clear();
        ctl<QToolButton>(w, QStringLiteral("Supp_Contact"))->click();
        QCOMPARE(rec.texts(), (QStringList{QStringLiteral("Voulez-vous supprimer ce contact ?"), QStringLiteral("Contact effacé")}));
        // Contact 2 held place 2. Once it is gone, contact 1 moves from place 3 to place 2, so the
        // places stay without a gap.
        QCOMPARE(orderOf(QStringLiteral("qx_contactsoc"), QStringLiteral("idcontact"), 1), QStringLiteral("3:1 1:2"));
        rec.clear();

        // A new contact: the name check, then stored last and selected.
        ctl<QToolButton>(w, QStringLiteral("Valid_Contact"))->click();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Vous devez renseigner au moins le nom ou le prénom !")});
        rec.clear();
        // A first name alone satisfies the check, which refuses only when both names are empty.
        ctl<QLineEdit>(w, QStringLiteral("PrenomCont"))->setText(QStringLiteral("Ω"));
        ctl<QLineEdit>(w, QStringLiteral("DtNaissCont"))->setText(QStringLiteral("29021980"));
        // Calling click() on a button does not move the focus, so the save happens while the date
        // field is still being edited. The eight digits must be understood all the same: 29021980
        // is stored as 1980-02-29, a valid day because 1980 is a leap year.
        ctl<QLineEdit>(w, QStringLiteral("DtNaissCont"))->setFocus();
        ctl<QToolButton>(w, QStringLiteral("Valid_Contact"))->click();
        QCOMPARE(rec.count(), 0);
        // Contacts 3 and 1 remain, and the new one gets number 4, one above the highest, not 3 as
        // a count of the rows would give. Its place is 3, at the end of the list.
        QCOMPARE(orderOf(QStringLiteral("qx_contactsoc"), QStringLiteral("idcontact"), 1), QStringLiteral("3:1 1:2 4:3"));
        QCOMPARE(text(Db::SqlStatement("select dtnaisscont from qx_contactsoc where noidsoc = 1 and idcontact = 4")).left(10),
                 QStringLiteral("1980-02-29"));
        QCOMPARE(selectedNumber(list, 5), QStringLiteral("4"));
        w->close();
        delete w;

        // A company never saved: empty page; the first contact saves the company first.
        w = openWindow<GesSocietes>(0);
        // The list has to be looked up again, as the earlier one was deleted together with its
        // window.
        list = ctl<QTreeWidget>(w, QStringLiteral("ListViewCont"));
        QCOMPARE(list->topLevelItemCount(), 0);
        QVERIFY(w->SSTab1->tabIcon(1).isNull());
        w->SSTab1->setCurrentIndex(1);
        ctl<QLineEdit>(w, QStringLiteral("NomCont"))->setText(QStringLiteral("Premier"));
        // Saving a contact needs a client number, so the company is saved first. Without a company
        // name that save is refused, and neither the company nor the contact is written: the one
        // client counted is the one inserted at the start.
        ctl<QToolButton>(w, QStringLiteral("Valid_Contact"))->click();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Vous devez renseigner un libellé pour votre Société")});
        QCOMPARE(count(Db::SqlStatement("select count(*) from qx_societes")), 1);
        rec.clear();
        w->LibSoc->setText(QStringLiteral("Nouvelle"));
        ctl<QToolButton>(w, QStringLiteral("Valid_Contact"))->click();
        QCOMPARE(rec.count(), 0);
        // The company gets the next client number, 2, and the number appears in the still open
        // window. Contact numbers start again for each client, hence 1:1.
        QCOMPARE(w->NoIdSoc->text(), QStringLiteral("2"));
        QCOMPARE(orderOf(QStringLiteral("qx_contactsoc"), QStringLiteral("idcontact"), 2), QStringLiteral("1:1"));
        QCOMPARE(list->topLevelItemCount(), 1);
        w->close();
        delete w;
    }

    // Contracts of a person: the type list with durations, the proposed end date, the checks,
    // a new contract listed first, the crossed sheet of an ended one.
    void contractsPage_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void contractsPage()
    {
        QX_OPEN_BACKEND(true);
        QxTest::MsgRecorder rec;
        // The duree column drives the end date proposed in the editor. The three types differ so
        // that the test can tell a proposed date from no proposal at all.
        QVERIFY(insertRow(QStringLiteral("qx_contrats"), {{"code", "AN"}, {"libelle", "Annuel"}, {"duree", 7}}));
        QVERIFY(insertRow(QStringLiteral("qx_contrats"), {{"code", "SIX"}, {"libelle", "Semestriel"}, {"duree", 6}}));
        QVERIFY(insertRow(QStringLiteral("qx_contrats"), {{"code", "LIBRE"}, {"libelle", "Sans durée"}, {"duree", 12}}));
        QVERIFY(addClient(3, 1, QStringLiteral("Durand")));
        QVERIFY(addContract(3, 1, 1, QStringLiteral("an"), QStringLiteral("2026-12-13 00:00:00")));
        QVERIFY(addContract(3, 2, 2, QStringLiteral("GONE"), QStringLiteral("2026-12-14 00:00:00")));
        QPointer<GesParticuliers> w = openWindow<GesParticuliers>(3);
        auto *list = ctl<QTreeWidget>(w, QStringLiteral("ListViewContrat"));
        QCOMPARE(column(list, 1), (QStringList{QStringLiteral("Annuel"), QStringLiteral("???")}));
        QCOMPARE(column(list, 3), (QStringList{QStringLiteral("13/12/2026"), QStringLiteral("14/12/2026")}));
        // The icons must differ: a contract whose last day was yesterday has ended, and one whose
        // last day is today is still running. Comparing cache keys tells whether two icons come
        // from the same source without looking at pixels.
        QVERIFY(list->topLevelItem(0)->icon(0).cacheKey() != list->topLevelItem(1)->icon(0).cacheKey());
        auto *type = ctl<QComboBox>(w, QStringLiteral("LibContrat"));
        // Three types plus the empty choice at index 0.
        QCOMPARE(type->count(), 4);
        auto *start = ctl<QLineEdit>(w, QStringLiteral("DateDebContrat"));
        auto *end = ctl<QLineEdit>(w, QStringLiteral("DateFinContrat"));
        w->SSTab1->setCurrentIndex(2);
        flush();

        // Entering an empty start date writes today; entering an empty end date proposes.
        start->setFocus();
        QCOMPARE(start->text(), QStringLiteral("14/12/2026"));
        // Only day and month are typed. Leaving the field completes them with the current year of
        // the fixed clock, giving 31/08/2026.
        start->setText(QStringLiteral("3108"));
        type->setCurrentIndex(type->findText(QStringLiteral("Semestriel")));
        // This one focus change does two things: the start date is completed as it loses the
        // focus, and the end date is proposed as it gains it. The type must therefore be chosen
        // beforehand. Six months after 31 August would be 31 February, so the proposal is the last
        // day of that month, 28/02/2027.
        end->setFocus();
        flush();
        QCOMPARE(start->text(), QStringLiteral("31/08/2026"));
        QCOMPARE(end->text(), QStringLiteral("28/02/2027"));
        // A filled end date is never overwritten; a type without duration proposes nothing.
        start->setFocus();
        // The date is written while the focus is on the start date, so that the next line is a
        // real entry into a field already filled.
        end->setText(QStringLiteral("01/09/2026"));
        end->setFocus();
        flush();
        QCOMPARE(end->text(), QStringLiteral("01/09/2026"));
        // The focus leaves the end date first, because setFocus on a control that already has it
        // sends no focus event and the proposal would not be tried at all.
        start->setFocus();
        end->clear();
        // The start date is still filled here, so an empty end date can come only from the type,
        // whose duree of 12 yields no proposal.
        type->setCurrentIndex(type->findText(QStringLiteral("Sans durée")));
        end->setFocus();
        flush();
        QCOMPARE(end->text(), QString());

        // The checks: a type, then the dates' order.
        type->setCurrentIndex(0);
        ctl<QToolButton>(w, QStringLiteral("Valid_Contrat"))->click();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Vous devez renseigner un code contrat !")});
        rec.clear();
        type->setCurrentIndex(type->findText(QStringLiteral("Annuel")));
        // One day before the start date of 31/08/2026, so it is refused. The later try with
        // 31/08/2026 is accepted: a contract may end on the day it starts.
        end->setText(QStringLiteral("30/08/2026"));
        ctl<QToolButton>(w, QStringLiteral("Valid_Contrat"))->click();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("La date de fin est antérieure à la date de début du contrat")});
        QCOMPARE(rec.messages()[0].title, QStringLiteral("ERreur"));
        rec.clear();
        end->setText(QStringLiteral("31/08/2026"));
        ctl<QLineEdit>(w, QStringLiteral("RefIntContrat"))->setText(QStringLiteral("l'été Ω"));
        ctl<QToolButton>(w, QStringLiteral("Valid_Contrat"))->click();
        QCOMPARE(rec.count(), 0);
        // The new contract gets number 3 but goes to the top, pushing the others down to places 2
        // and 3. Contacts behave the other way round and are added at the end.
        QCOMPARE(column(list, 5), (QStringList{QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("2")}));
        QCOMPARE(orderOf(QStringLiteral("qx_contratsoc"), QStringLiteral("rgpcont"), 3), QStringLiteral("3:1 1:2 2:3"));
        QCOMPARE(text(Db::SqlStatement("select refinterne from qx_contratsoc where noidsoc = 3 and rgpcont = 3")), QStringLiteral("l'été Ω"));
        QVERIFY(type->currentIndex() == 0 && start->text().isEmpty());

        // Opened again: the stored code matched without regard to case.
        selectRow(list, 1);
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(type->currentText(), QStringLiteral("Annuel"));
        QCOMPARE(end->text(), QStringLiteral("13/12/2026"));
        QxTest::saveWindowPicture(w, QStringLiteral("gesparticuliers_contrats"));
        // Deleted by another workstation meanwhile: saved again under its number.
        QVERIFY(exec(Db::SqlStatement("delete from qx_contratsoc where noidsoc = 3 and rgpcont = 1")));
        // The editor still holds contract 1 although its row is gone. An update alone would touch
        // no row and lose the entry silently, so the count below checks that the row is there
        // again under the same number.
        ctl<QToolButton>(w, QStringLiteral("Valid_Contrat"))->click();
        QCOMPARE(rec.count(), 0);
        QCOMPARE(count(Db::SqlStatement("select count(*) from qx_contratsoc where noidsoc = 3 and rgpcont = 1")), 1);
        w->close();
        delete w;
    }

    // Free data: the definitions title the list and the editor; a row saved, listed first
    // with its code's label, opened and deleted.
    void freeDataPage_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void freeDataPage()
    {
        QX_OPEN_BACKEND(true);
        QxTest::MsgRecorder rec;
        // The definition row gives the tab's title and the names of the nine fields. The fourth is
        // "/", an empty name, to see how a field without a title is labelled.
        QVERIFY(exec(Db::SqlStatement("insert into qx_donneeslibres (typedonnee,titre,ch1,ch2,ch3,ch4,ch5,ch6,ch7,ch8,ch9) values "
                                      "(0,'Mes &données','Marque','Modèle','Série','/','e','f','Couleur','Taille','Notes')")));
        QVERIFY(insertRow(QStringLiteral("qx_tabledonne1"), {{"code", "R"}, {"libelle", "Rouge"}}));
        QVERIFY(insertRow(QStringLiteral("qx_tabledonne2"), {{"code", "XL"}, {"libelle", "Très grand"}}));
        QVERIFY(addClient(5, 0, QStringLiteral("Garage")));
        QPointer<GesSocietes> w = openWindow<GesSocietes>(5);
        QCOMPARE(w->SSTab1->tabText(4), QStringLiteral("Mes &données"));
        auto *list = ctl<QTreeWidget>(w, QStringLiteral("ListViewDonnee"));
        // Column 3 is headed by ch7, the first coded field, and not by ch4.
        QCOMPARE(list->headerItem()->text(3), QStringLiteral("Couleur"));
        // The labels count from 0 and the columns from 1: label 3 belongs to ch4, whose empty name
        // leaves just the colon, and label 8 belongs to ch9.
        QCOMPARE(ctl<QLabel>(w, QStringLiteral("Lbl_Donnees_3"))->text(), QStringLiteral(" :"));
        QCOMPARE(ctl<QLabel>(w, QStringLiteral("Lbl_Donnees_8"))->text(), QStringLiteral("Notes :"));
        w->SSTab1->setCurrentIndex(4);
        auto *first = ctl<QLineEdit>(w, QStringLiteral("Donnee_0"));
        // Blanks alone count as an empty first field, so the save is refused.
        first->setText(QStringLiteral("   "));
        ctl<QToolButton>(w, QStringLiteral("Valid_Donnee"))->click();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Vous devez au moins renseigner le premier champs !")});
        rec.clear();
        // Two rows are saved in turn through the same editor, which must be ready for a new row
        // after the first. The later one is listed on top: row 2 takes place 1 and row 1 drops to
        // place 2.
        for (const QString &value : {QStringLiteral("Ancienne"), QStringLiteral("Ωméga")}) {
            first->setText(value);
            ctl<QComboBox>(w, QStringLiteral("TblDonnee_0"))->setCurrentIndex(1);
            ctl<QComboBox>(w, QStringLiteral("TblDonnee_1"))->setCurrentIndex(1);
            ctl<QPlainTextEdit>(w, QStringLiteral("Donnee_6"))->setPlainText(QStringLiteral("l'été"));
            ctl<QToolButton>(w, QStringLiteral("Valid_Donnee"))->click();
        }
        QCOMPARE(rec.count(), 0);
        QCOMPARE(column(list, 0), (QStringList{QStringLiteral("Ωméga"), QStringLiteral("Ancienne")}));
        QCOMPARE(column(list, 3), (QStringList{QStringLiteral("Rouge"), QStringLiteral("Rouge")}));
        QCOMPARE(column(list, 1), (QStringList{QStringLiteral(" "), QStringLiteral(" ")}));
        QCOMPARE(orderOf(QStringLiteral("qx_donneesoc"), QStringLiteral("rgdonnee"), 5), QStringLiteral("2:1 1:2"));
        QVERIFY(!w->SSTab1->tabIcon(4).isNull());

        selectRow(list, 1);
        // The other pages open a row with the Return key; here the double click is tried by
        // emitting the list's signal, without computing a mouse position.
        emit list->itemDoubleClicked(list->topLevelItem(1), 0);
        QCOMPARE(first->text(), QStringLiteral("Ancienne"));
        QCOMPARE(ctl<QComboBox>(w, QStringLiteral("TblDonnee_1"))->currentText(), QStringLiteral("Très grand"));
        QCOMPARE(ctl<QPlainTextEdit>(w, QStringLiteral("Donnee_6"))->toPlainText(), QStringLiteral("l'été"));
        QxTest::saveWindowPicture(w, QStringLiteral("gessocietes_donnees"));
        ctl<QToolButton>(w, QStringLiteral("Supp_Donnee"))->click();
        QCOMPARE(rec.texts(), (QStringList{QStringLiteral("Voulez-vous supprimer cette donnée ?"), QStringLiteral("Donnée effacé")}));
        // Row 2 keeps its number and place. Nothing is selected afterwards, since the row that was
        // selected no longer exists.
        QCOMPARE(orderOf(QStringLiteral("qx_donneesoc"), QStringLiteral("rgdonnee"), 5), QStringLiteral("2:1"));
        QVERIFY(list->selectedItems().isEmpty());
        w->close();
        delete w;
    }

    // A row validated on a new client that cannot be saved (its user may not create clients,
    // or the engine refuses the client's row): the save's one message, and the window stays
    // open with the client and the row as typed, nothing stored. Once the write is accepted,
    // the same click stores both as typed.
    void failedClientSaveKeepsTyped_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("family"); // the page's row
        QTest::addColumn<bool>("person");    // the person window, else the company's
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("valid");  // the page's save button
        QTest::addColumn<QString>("table");  // where the row would be stored
        QTest::addColumn<bool>("noRight");   // else the client's insert is refused
        // The tab number has a meaning only together with the window: tab 1 is the contacts page
        // for a company and the dependants page for a person.
        const struct {
            const char *family;
            bool person;
            int tab;
            const char *valid, *table;
        } pages[] = {
            {"contact", false, 1, "Valid_Contact", "qx_contactsoc"}, {"contract", true, 2, "Valid_Contrat", "qx_contratsoc"},
            {"free data", false, 4, "Valid_Donnee", "qx_donneesoc"}, {"memo", false, 5, "Valid_Memo", "qx_memosoc"},
            {"document", true, 6, "Valid_Doc", "qx_documents"},    {"dependant", true, 1, "Valid_Ayant", "qx_ayants"},
        };
        // Six pages and two ways of refusing give twelve rows per backend. The backend is part of
        // the row's name, so that a failure tells which database it came from.
        for (const QString &backend : QxTest::backends())
            for (const auto &p : pages)
                for (const bool noRight : {true, false})
                    QTest::newRow(qPrintable(QString::fromLatin1(p.family) + (noRight ? QStringLiteral(", no create right/") : QStringLiteral(", write refused/"))
                                             + backend))
                        << backend << QString::fromLatin1(p.family) << p.person << p.tab << QString::fromLatin1(p.valid)
                        << QString::fromLatin1(p.table) << noRight;
    }
    void failedClientSaveKeepsTyped()
    {
        QX_OPEN_BACKEND(true);
        QFETCH(QString, family);
        QFETCH(bool, person);
        QFETCH(int, tab);
        QFETCH(QString, valid);
        QFETCH(QString, table);
        QFETCH(bool, noRight);
        // Each code list that a page picks from gets one entry, because the pick helper below
        // chooses index 1, the first one after the empty choice.
        QVERIFY(insertRow(QStringLiteral("qx_contrats"), {{"code", "AN"}, {"libelle", "Annuel"}, {"duree", 7}}));
        QVERIFY(insertRow(QStringLiteral("qx_typememo"), {{"code", "NOTE"}, {"libelle", "Note"}}));
        QVERIFY(insertRow(QStringLiteral("qx_typedoc"), {{"code", "PLAN"}, {"libelle", "Plan"}}));
        QVERIFY(insertRow(QStringLiteral("qx_parentes"), {{"code", "FIL"}, {"libelle", "Fils"}}));
        // The two refusals come at different stages. Without the right to create, the window
        // itself declines; in the other case the user is allowed and the database rejects the
        // insert into qx_societes.
        if (noRight)
            setClientRights(false, true, false);
        else
            QVERIFY(UsersFixture::refuse(QStringLiteral("qx_societes"), QStringLiteral("insert")));
        // Letters from several scripts and an apostrophe, so that a text altered by conversion or
        // quoting shows up in the comparisons.
        const QString typed = QStringLiteral("Ø Ł Ω 中 l'été");

        QxTest::MsgRecorder rec;
        // The cast gives both branches of the conditional the common base type. QPointer turns
        // null if the window is deleted, so the checks after the click can find that out without
        // touching a dead object.
        QPointer<ClientEditor> w = person ? static_cast<ClientEditor *>(openWindow<GesParticuliers>(0)) : openWindow<GesSocietes>(0);
        QVERIFY(w && w->isVisible());
        if (person) {
            static_cast<GesParticuliers *>(w.data())->NomPart->setText(typed);
            static_cast<GesParticuliers *>(w.data())->PrenomPart->setText(QStringLiteral("Zoé"));
        } else {
            static_cast<GesSocietes *>(w.data())->LibSoc->setText(typed);
        }
        // Fields outside the tested page are filled too, since the failed save must leave the
        // client's own data on screen as well as the row's.
        w->AddressBoxes[3]->setText(QStringLiteral("Łódź"));
        w->ChampsLibre[0]->setText(QStringLiteral("Ω libre"));
        w->SSTab1->setCurrentIndex(tab);
        auto line = [&](const char *name, const QString &value) { ctl<QLineEdit>(w, QString::fromLatin1(name))->setText(value); };
        auto pick = [&](const char *name) { ctl<QComboBox>(w, QString::fromLatin1(name))->setCurrentIndex(1); };
        auto note = [&](const char *name) { ctl<QPlainTextEdit>(w, QString::fromLatin1(name))->setPlainText(typed); };
        if (family == QLatin1String("contact")) {
            line("NomCont", typed);
            line("TelCont", QStringLiteral("01 23"));
        } else if (family == QLatin1String("contract")) {
            pick("LibContrat");
            line("DateDebContrat", QStringLiteral("01/09/2026"));
            line("RefIntContrat", typed);
            note("CommentContrat");
        } else if (family == QLatin1String("free data")) {
            line("Donnee_0", typed);
            note("Donnee_6");
        } else if (family == QLatin1String("memo")) {
            pick("LibMemo");
            line("DateMemo", QStringLiteral("02/03/2026"));
            line("TitreMemo", typed);
            note("CommentMemo");
        } else if (family == QLatin1String("document")) {
            pick("LibTypeDoc");
            line("DateDoc", QStringLiteral("02/03/2026"));
            line("CommentDoc", typed);
        } else {
            line("NomAyant", typed);
            pick("LibParente");
            line("DtNaissAyant", QStringLiteral("05/06/2010"));
        }
        // Taken after the typing and before the click. Comparing it afterwards covers the controls
        // of the whole window, including ones this test never names.
        const QStringList before = QxTest::controlValues(w);
        auto *button = ctl<QAbstractButton>(w, valid);
        button->click();
        flush();
        const QString told = noRight  ? QStringLiteral("Vous n'avez pas le droit de créer des ") + (person ? QStringLiteral("Particuliers") : QStringLiteral("Sociétés"))
                             : person ? QStringLiteral("Erreur lors de la mise à jour")
                                      : QStringLiteral("Erreur lors de la mise à jour de la Société");
        // Exactly one message: the page must stay silent when the client's save has already told
        // the user why it failed.
        QCOMPARE(rec.texts(), QStringList{told});
        QVERIFY(w && w->isVisible());
        QCOMPARE(QxTest::controlValues(w), before);
        // An empty number is what marks a client as not yet saved. A number left behind by the
        // failed attempt would make the next save treat the client as an existing one.
        QVERIFY(w->NumberLabel()->text().isEmpty());
        QCOMPARE(w->SSTab1->currentIndex(), tab);
        QCOMPARE(count(Db::SqlStatement("select count(*) from qx_societes")), 0);
        QCOMPARE(count(Db::SqlStatement(QStringLiteral("select count(*) from ") + table)), 0);
        if (backend == QLatin1String("sqlite") && !noRight)
            QxTest::saveWindowPicture(w, QStringLiteral("client-save-refused-") + QString(family).replace(QLatin1Char(' '), QLatin1Char('-')));

        if (!noRight) {
            // With the obstacle removed, the same button is clicked again and nothing is retyped.
            // What gets stored therefore proves that the window had kept its content.
            QVERIFY(exec(Db::SqlStatement("drop trigger qxrefuse_insert")));
            rec.clear();
            button->click();
            flush();
            QCOMPARE(rec.count(), 0);
            QVERIFY(w && w->isVisible());
            QCOMPARE(w->NumberLabel()->text(), QStringLiteral("1"));
            // The name is read from nomcont for a person and from libsoc for a company.
            QCOMPARE(text(Db::SqlStatement(person ? "select nomcont from qx_societes where noidsoc = 1" : "select libsoc from qx_societes where noidsoc = 1")),
                     typed);
            QCOMPARE(count(Db::SqlStatement(QStringLiteral("select count(*) from ") + table)), 1);
        }
        delete w.data();
    }

    // The mail button: one address opens at once, several go through the picker in page order.
    void storedChoiceNoLongerOffered_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("change");  // what the client holds that the window's lists lack
        QTest::addColumn<int>("page");        // -1: the client itself; else the tab whose first row opens
        QTest::addColumn<QString>("family");  // the row editor's name (ListView<family>, its Valid button)
        QTest::addColumn<QString>("stored");  // the columns compared before and after
        QTest::addColumn<QString>("named");   // in the one message of the load
        QTest::addColumn<QString>("refusal"); // the save's own refusal ("" when it saves)
        QTest::addColumn<QString>("editor");  // the button of the list's catalogue editor, opened and closed before the save
        // Cases with page -1 concern the client's own fields, saved with the whole window; the
        // others open the first row of a tab. The start of the case name matters, because the test
        // picks the window from it. An empty editor means that the field has no catalogue button
        // to try.
        const struct {
            const char *change;
            int page;
            const char *family, *stored, *named, *refusal, *editor;
        } cases[] = {
            {"zone", -1, "", "select noidzone from qx_societes", "Zone : n° 44", "", "DetZone"},
            {"sector", -1, "", "select secteursoc from qx_societes", "Secteur : OLD", "", "DetSecteur"},
            {"free table code", -1, "", "select tb1, tb2 from qx_libresoc", " : OLD", "", "DetLibre_0"},
            {"company civility", -1, "", "select sexecont from qx_societes", "Civilité : 5", "", ""},
            {"person civility", -1, "", "select sexecont from qx_societes", "Civilité : 7", "", ""},
            {"contact job title", 1, "Cont", "select fonctioncont, servicecont from qx_contactsoc", "Fonction : OLD", "", "DeroutFonc"},
            {"contract type", 2, "Contrat", "select codecontrat from qx_contratsoc", "Type de Contrat : OLD", "",
             "DeroutContrat"},
            {"free data code", 4, "Donnee", "select ch7, ch8 from qx_donneesoc", "OLD", "", "DetDonnees_0"},
            {"memo type", 5, "Memo", "select codememo from qx_memosoc", "Type Mémo : OLD", "", "DetMemo"},
            {"document type", 6, "Doc", "select codetypedoc from qx_documents", "Type de Document : OLD", "",
             "DeroutTypeDoc"},
            {"dependant kinship", 1, "Ayant", "select codeparente, sexeayant from qx_ayants", "Parenté : OLD", "", "DetParente"},
            {"dependant civility", 1, "Ayant", "select codeparente, sexeayant from qx_ayants", "Civilité : 9", "", ""},
        };
        for (const QString &backend : QxTest::backends())
            for (const auto &c : cases)
                for (const bool editor : {false, true}) {
                    // A case without a catalogue editor would otherwise run a second time with
                    // nothing different.
                    if (editor && !*c.editor)
                        continue;
                    QTest::newRow(qPrintable(QString::fromLatin1(c.change) + (editor ? QStringLiteral(", editor closed/") : QStringLiteral("/")) + backend))
                        << backend << QString::fromLatin1(c.change) << c.page << QString::fromLatin1(c.family) << QString::fromLatin1(c.stored)
                        << QString::fromUtf8(c.named) << QString::fromUtf8(c.refusal) << QString::fromLatin1(editor ? c.editor : "");
                }
    }
    // A stored code, number or civility the window's lists do not hold is named once when the
    // client or its row opens, with nothing chosen in its place, and stays so when the list's
    // catalogue editor has been opened and closed; validated unchanged, the row is written as
    // it was, or the save asks for the field.
    void storedChoiceNoLongerOffered()
    {
        QX_OPEN_BACKEND(true);
        QFETCH(QString, change);
        QFETCH(int, page);
        QFETCH(QString, family);
        QFETCH(QString, stored);
        QFETCH(QString, named);
        QFETCH(QString, refusal);
        QFETCH(QString, editor);
        // Names starting with "person" or "dependant" need the person window; the rest use the
        // company window.
        const bool person = change.startsWith(QLatin1String("person")) || change.startsWith(QLatin1String("dependant"));
        QVERIFY(addClient(1, person ? 1 : 0, QStringLiteral("Atelier Ø")));
        QVERIFY(insertRow(QStringLiteral("qx_fonctions"), {{"code", "DIR"}, {"libelle", "Directeur"}}));
        const QVariantMap row{{"noidsoc", 1}, {"hierar", 1}, {"commentaire", "/"}, {"ordisaisie", "X"}, {"ordimodif", "X"}};
        // Adds a table's own columns to the ones shared by the free data, memo, document and
        // dependant rows. It works on a copy, so the shared map stays as it is.
        auto with = [&row](const QVariantMap &more) {
            QVariantMap all = row;
            all.insert(more);
            return all;
        };
        bool ok = true;
        // The updates have no where clause, which is enough here because the table holds a single
        // client. A dependant's civility is set further down, since it is stored in qx_ayants and
        // not with the client.
        if (change == QLatin1String("zone"))
            ok = exec(Db::SqlStatement("update qx_societes set noidzone = 44"));
        else if (change == QLatin1String("sector"))
            ok = exec(Db::SqlStatement("update qx_societes set secteursoc = 'OLD'"));
        else if (change == QLatin1String("free table code"))
            ok = insertRow(QStringLiteral("qx_libresoc"), {{"noidsoc", 1}, {"tb1", "OLD"}, {"tb2", "/"}, {"tb3", "/"}, {"tb4", "/"}});
        else if (change.endsWith(QLatin1String("civility")) && !change.startsWith(QLatin1String("dependant")))
            ok = exec(Db::SqlStatement(person ? "update qx_societes set sexecont = 7" : "update qx_societes set sexecont = 5"));
        else if (change == QLatin1String("contact job title"))
            ok = addContact(1, 1, 1, QStringLiteral("Durand"), QStringLiteral("OLD"));
        else if (change == QLatin1String("contract type"))
            ok = addContract(1, 1, 1, QStringLiteral("OLD"));
        else if (change == QLatin1String("free data code"))
            ok = insertRow(QStringLiteral("qx_donneesoc"), with({{"rgdonnee", 1}, {"ch1", "un"}, {"ch7", "OLD"}, {"ch8", "/"}, {"ch9", "/"}}));
        else if (change == QLatin1String("memo type"))
            ok = insertRow(QStringLiteral("qx_memosoc"), with({{"rgmemo", 1}, {"codememo", "OLD"}, {"titrememo", "Visite"}}));
        else if (change == QLatin1String("document type"))
            ok = insertRow(QStringLiteral("qx_documents"), with({{"rgdoc", 1}, {"codetypedoc", "OLD"}, {"chemin", "a.pdf"}}));
        else if (change.startsWith(QLatin1String("dependant")))
            ok = insertRow(QStringLiteral("qx_ayants"), with({{"rgayant", 1}, {"nomayant", "Zoé"}, {"prenomayant", "/"},
                                                              {"codeparente", change.endsWith(QLatin1String("kinship")) ? "OLD" : "/"},
                                                              {"sexeayant", change.endsWith(QLatin1String("civility")) ? 9 : 0}}));
        QVERIFY(ok);
        // Read before the window opens, so the final comparison also catches a stored value
        // changed merely by loading it.
        const QStringList before = UsersFixture::rowsOf(Db::SqlStatement(stored));

        QxTest::MsgRecorder rec;
        QPointer<ClientEditor> w = person ? static_cast<ClientEditor *>(openWindow<GesParticuliers>(1)) : openWindow<GesSocietes>(1);
        if (page >= 0) {
            // Opening the client says nothing about a code inside one of its rows. The message is
            // due only when that row is opened in its editor.
            QCOMPARE(rec.count(), 0);
            w->SSTab1->setCurrentIndex(page);
            auto *list = ctl<QTreeWidget>(w, QStringLiteral("ListView") + family);
            selectRow(list, 0);
            QTest::keyClick(list, Qt::Key_Return);
        }
        // One message even where several fields were loaded, and it must name both the field and
        // the stored value.
        QCOMPARE(rec.count(), 1);
        QVERIFY2(rec.texts().at(0).contains(named), qPrintable(rec.texts().at(0)));
        rec.clear();
        if (!editor.isEmpty()) {
            // The driver has to exist before the click, because a modal window keeps click() from
            // returning until it is closed. Closing it at once leaves the catalogue unchanged, but
            // the window may still reload its list, and the missing value must survive that.
            QxTest::ModalDriver drive([](QWidget *catalogue) { catalogue->close(); });
            if (editor.startsWith(QLatin1String("DetLibre")))
                w->SSTab1->setCurrentIndex(3); // the coded free fields' tab takes input only while shown
            auto *button = ctl<QAbstractButton>(w, editor);
            // A click on a disabled button does nothing, and the case would then pass without
            // having opened the catalogue.
            QVERIFY(button->isEnabled());
            button->click();
            QVERIFY(w);
            QCOMPARE(rec.count(), 0); // what was said at the load is not said again
        }
        if (page < 0) {
            // A successful save of the client closes its window, whereas saving a row on a tab
            // leaves it open. This is why the two branches check different things.
            w->Valider_Click();
            flush();
            QCOMPARE(rec.count(), 0);
            QVERIFY(!w || !w->isVisible());
        } else {
            // The contact list's name ends in Cont but its button in Contact; for the other pages
            // both use the same ending.
            ctl<QAbstractButton>(w, QStringLiteral("Valid_") + (family == QLatin1String("Cont") ? QStringLiteral("Contact") : family))->click();
            QCOMPARE(rec.texts(), refusal.isEmpty() ? QStringList() : QStringList{refusal});
        }
        QCOMPARE(UsersFixture::rowsOf(Db::SqlStatement(stored)), before);
        delete w.data();
    }

    void mailToContacts_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    // The places put contact 2 first, then 1, then 3. Contact 2 has no usable address and must be
    // left out, and contact 3 holds two addresses joined by a comma in one field.
    void mailToContacts()
    {
        QX_OPEN_BACKEND(true);
        QxTest::MsgRecorder rec;
        QVERIFY(addClient(6, 0, QStringLiteral("Soc"), QStringLiteral("soc@x.fr")));
        QVERIFY(addContact(6, 1, 2, QStringLiteral("Durand"), QStringLiteral("/"), QStringLiteral("d@x.fr")));
        QVERIFY(addContact(6, 2, 1, QStringLiteral("Faux"), QStringLiteral("/"), QStringLiteral("pas-une-adresse")));
        QVERIFY(addContact(6, 3, 3, QStringLiteral("Martin"), QStringLiteral("/"), QStringLiteral("m@x.fr,evil@z.org")));
        auto previous = ModuleMail::UrlOpener();
        QList<QUrl> opened;
        // The replacement records the links, so no mail program is started. It refers to the local
        // list of links, so the former opener has to be put back before the test ends.
        ModuleMail::UrlOpener() = [&](const QUrl &u) { opened << u; return true; };
        QStringList lines;
        // Notes each line of the picker, with a star when it is selected, then unselects the
        // second line and confirms. Sending to fewer addresses than were offered shows that the
        // selection is taken into account.
        QxTest::ModalDriver drive([&](QWidget *d) {
            auto *l = d->findChild<QListWidget *>(QStringLiteral("List1"));
            for (int i = 0; i < l->count(); ++i)
                lines << l->item(i)->text() + (l->item(i)->isSelected() ? QStringLiteral("*") : QString());
            l->item(1)->setSelected(false);
            d->findChild<QPushButton *>(QStringLiteral("Valider"))->click();
        });
        QPointer<GesSocietes> w = openWindow<GesSocietes>(6);
        w->SendMail->click();
        // The client's own address comes first, then the contacts by place, everything selected
        // from the start. The blanks after a name stand for the empty first name.
        QCOMPARE(lines, (QStringList{QStringLiteral("soc@x.fr*"), QStringLiteral("d@x.fr <Durand  >*"),
                                     QStringLiteral("m@x.fr,evil@z.org <Martin  >*")}));
        QCOMPARE(opened.size(), 1);
        // Skipping seven characters removes "mailto:". Durand, unselected, is missing. The comma
        // inside Martin's field is encoded as %2C, so it stays part of that one entry and does not
        // act as a separator.
        QCOMPARE(QString::fromLatin1(opened[0].toEncoded()).mid(7), QStringLiteral("soc@x.fr;%20m@x.fr%2Cevil@z.org"));
        QCOMPARE(ModalDepth, 0);
        // The main address alone: no picker.
        QVERIFY(exec(Db::SqlStatement("delete from qx_contactsoc where noidsoc = 6")));
        lines.clear();
        w->SendMail->click();
        // The driver fills this list only when a dialog opens, so an empty list means that the
        // picker was skipped.
        QVERIFY(lines.isEmpty());
        QCOMPARE(opened.size(), 2);
        QCOMPARE(QString::fromLatin1(opened[1].toEncoded()).mid(7), QStringLiteral("soc@x.fr"));
        ModuleMail::UrlOpener() = previous;
        QCOMPARE(rec.count(), 0);
        w->close();
        delete w;
    }

    // Keys of the editors: Esc steps back and abandons from the first field, F8 and the
    // code buttons open the code tables, Enter leaves a comment without a line break.
    void editorKeys()
    {
        QVERIFY(QxTest::openFreshSqlite());
        QxTest::MsgRecorder rec;
        QVERIFY(insertRow(QStringLiteral("qx_tabledonne2"), {{"code", "B"}, {"libelle", "Bleu"}}));
        QVERIFY(insertRow(QStringLiteral("qx_tabledonne2"), {{"code", "A"}, {"libelle", "Azur"}}));
        QVERIFY(addClient(1, 0, QStringLiteral("Soc")));
        QPointer<GesSocietes> w = openWindow<GesSocietes>(1);
        w->SSTab1->setCurrentIndex(1);
        auto *nom = ctl<QLineEdit>(w, QStringLiteral("NomCont"));
        nom->setText(QStringLiteral("typé"));
        // Choosing another civility than the first shows two things: stepping back goes to the
        // checked button of the group, and abandoning the entry returns to Civilite_0.
        ctl<QRadioButton>(w, QStringLiteral("Civilite_2"))->setChecked(true);
        nom->setFocus();
        QTest::keyClick(nom, Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), ctl<QRadioButton>(w, QStringLiteral("Civilite_2")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(nom->text(), QString());
        QVERIFY(ctl<QRadioButton>(w, QStringLiteral("Civilite_0"))->isChecked());

        QStringList shown;
        // Records which dialogs were opened. For a code table it also notes the Tag, which carries
        // the table's name, and leaves a result in the global DialogResult as if the user had
        // chosen a code. The lower case "b" must still find the entry B.
        QxTest::ModalDriver drive([&](QWidget *d) {
            shown << d->objectName() + (qobject_cast<SaisTables *>(d) ? QLatin1Char(':') + static_cast<SaisTables *>(d)->Tag : QString());
            if (qobject_cast<SaisTables *>(d))
                DialogResult = QStringLiteral("b");
        });
        w->SSTab1->setCurrentIndex(2);
        auto *type = ctl<QComboBox>(w, QStringLiteral("LibContrat"));
        type->setFocus();
        QTest::keyClick(type, Qt::Key_F8);
        ctl<QLineEdit>(w, QStringLiteral("RefIntContrat"))->setText(QStringLiteral("x"));
        // The contract type is the first field of its page, so Escape there abandons the entry and
        // clears the reference. From a later field it would just step back.
        type->setFocus();
        QTest::keyClick(type, Qt::Key_Escape);
        QCOMPARE(ctl<QLineEdit>(w, QStringLiteral("RefIntContrat"))->text(), QString());

        w->SSTab1->setCurrentIndex(4);
        // Buttons count from 0 and tables from 1, so DetDonnees_1 opens qx_tabledonne2. The code
        // chosen must land in the matching combo box, with TblDonnee_0 left on its empty choice.
        ctl<QToolButton>(w, QStringLiteral("DetDonnees_1"))->click();
        QCOMPARE(shown, (QStringList{QStringLiteral("GesContrats"), QStringLiteral("SaisTables:qx_tabledonne2")}));
        QCOMPARE(ctl<QComboBox>(w, QStringLiteral("TblDonnee_1"))->currentText(), QStringLiteral("Bleu"));
        QCOMPARE(ctl<QComboBox>(w, QStringLiteral("TblDonnee_0"))->currentIndex(), 0);
        auto *comment = ctl<QPlainTextEdit>(w, QStringLiteral("Donnee_6"));
        comment->setFocus();
        QTest::keyClicks(comment, QStringLiteral("ab"));
        // Return ends the comment and moves on to the save button, so the text stays "ab" without
        // a line break.
        QTest::keyClick(comment, Qt::Key_Return);
        QCOMPARE(comment->toPlainText(), QStringLiteral("ab"));
        QCOMPARE(QApplication::focusWidget(), ctl<QToolButton>(w, QStringLiteral("Valid_Donnee")));
        QCOMPARE(rec.count(), 0);
        QCOMPARE(ModalDepth, 0);
        w->close();
        delete w;
    }

    // Opening a company costs as many statements with 200 contacts and contracts as with 2.
    void openingStatementsAreBounded_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void openingStatementsAreBounded()
    {
        QX_OPEN_BACKEND(true);
        QVERIFY(insertRow(QStringLiteral("qx_fonctions"), {{"code", "DIR"}, {"libelle", "Directeur"}}));
        QVERIFY(insertRow(QStringLiteral("qx_contrats"), {{"code", "AN"}, {"libelle", "Annuel"}, {"duree", 7}}));
        // One transaction holds the 406 rows inserted below: two clients, 202 contacts and 202
        // contracts. Committing each row separately would make the preparation much slower.
        QVERIFY(SharedDatabase->beginTrans());
        for (int c : {7, 8}) {
            QVERIFY(addClient(c, 0, QStringLiteral("Soc %1").arg(c)));
            for (int i = 1; i <= (c == 7 ? 2 : 200); ++i) {
                // The places run from 1 without a gap, so opening the client has no renumbering to
                // write that could blur the comparison.
                QVERIFY(addContact(c, i, i, QStringLiteral("C%1").arg(i), QStringLiteral("DIR")));
                QVERIFY(addContract(c, i, i, QStringLiteral("AN")));
            }
        }
        QVERIFY(SharedDatabase->commitTrans());
        // The definition rows exist, as after the first window of a database.
        QVERIFY(lecturesbase::ReadFreeFieldDefs());
        // Reading the definitions now keeps any first-time work on them out of the figures.
        // Otherwise it would be counted for client 7 alone, which is opened first.
        QVERIFY(lecturesbase::ReadFreeDataDefs());
        qint64 counts[2];
        for (int c : {7, 8}) {
            // Reset right before the window opens and read right after, so the figure covers the
            // opening and nothing of the preparation or the checks.
            SharedDatabase->resetStatementCount();
            QPointer<GesSocietes> w = openWindow<GesSocietes>(c);
            counts[c - 7] = SharedDatabase->statementCount();
            // Confirms that the rows really were loaded: equal counts would prove nothing if the
            // long list had been cut short.
            QCOMPARE(ctl<QTreeWidget>(w, QStringLiteral("ListViewContrat"))->topLevelItemCount(), c == 7 ? 2 : 200);
            w->close();
            delete w;
        }
        // One extra statement per contact would already add 198 for client 8. The limit on the
        // next line guards against the fixed cost itself growing, which equal counts would not
        // reveal.
        QCOMPARE(counts[1], counts[0]);
        QVERIFY2(counts[1] < 40, qPrintable(QString::number(counts[1])));
    }
};

// The class is declared in a source file and not in a header, so the code generated for Q_OBJECT
// has to be included at the end, after the class definition.
QX_TEST(TestClientSubTabs)
#include "test_clientsubtabs.moc"

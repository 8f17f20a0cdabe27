/*
 * Drives the client windows for companies and persons through their real controls and click
 * handlers, then checks the result in three places: the widgets, the messages caught by a
 * recorder, and the database rows read back with SQL. A test opens its database, inserts the rows
 * it needs, opens a window with openWindow(), works it, and uses closed() to see whether it went
 * away. A client number of 0 opens a window for creation, a positive one for modification, and a
 * tag of "pastouche" for consultation. Rights, the clock, the computer name and the registered
 * openers are process-wide state, set before the tests or within them.
 */
#include "tests/support/testsupport.h"
#include "tests/support/testdb.h"
#include "tests/clients/clientsfixture.h"
#include "clients/clientcards.h"
#include "core/widgets/clientwidgets.h"
#include "clients/gesparticuliers.h"
#include "clients/gessocietes.h"
#include "core/codetables/saistables.h"
#include "core/clock.h"
#include "core/connection/registry.h"
#include "core/helpers/general.h"
#include "messaging/modulemail.h"
#include "messaging/postit.h"
#include "core/openers.h"
#include "tasks/gestaches.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QUrl>

using namespace ClientsFixture;

namespace {
// The search goes through the whole widget tree by object name, so a control is found on whichever
// tab it sits. The callers use the result without testing it, so for a control that was renamed or
// changed type, the warning is what tells which name failed.
template <class T> T *child(QWidget *w, const char *name)
{
    T *c = w->findChild<T *>(QString::fromLatin1(name));
    if (!c)
        qWarning("no control %s", name);
    return c;
}
QLineEdit *edit(QWidget *w, const char *name) { return child<QLineEdit>(w, name); }

// Serves the code tables that share the code and libelle columns, here qx_secteurs and qx_libre2;
// zones have other columns and are inserted directly.
bool addCode(const QString &table, const QString &code, const QString &label)
{
    return insertRow(table, {{QStringLiteral("code"), code}, {QStringLiteral("libelle"), label}});
}

// Fills the text columns the test did not give with "/", the mark the windows themselves store for
// an empty field (personFields clears a first name and reads back "/"). Given values win: a row
// with only noidsoc, typesoc and nomcont "Martin" keeps "Martin" and gets "/" in libsoc,
// prenomcont and the other listed columns.
bool addClient(const QVariantMap &values)
{
    QVariantMap v = values;
    for (const char *t : {"libsoc", "groupesoc", "secteursoc", "prenomcont", "nomcont", "adrsoc", "adrcompsoc", "cpsoc",
                          "villesoc", "payssoc", "etatsoc", "telsoc", "mobsoc", "faxsoc", "mailsoc", "websoc", "commentsoc", "nomico"})
        if (!v.contains(QString::fromLatin1(t)))
            v.insert(QString::fromLatin1(t), QStringLiteral("/"));
    return insertRow(QStringLiteral("qx_societes"), v);
}

// A window opened as its openers open it, shown and worked without a modal loop.
template <class W> W *openWindow(qint64 number, const QString &tag = QString())
{
    // Number and tag are set before show(), so the window already has them when it is first
    // displayed. An empty label, not "0", stands for a new client. The caller owns the returned
    // window and deletes it.
    auto *w = new W;
    w->NumberLabel()->setText(number > 0 ? QString::number(number) : QString());
    w->Tag = tag;
    w->show();
    w->activateWindow();
    (void)QxTest::waitActive(w); // the offscreen platform may not say it is active: best effort
    // Lets queued events run, so that the tests look at a settled window.
    flush();
    return w;
}

// The window was closed (or is about to be, once the queued close has run).
template <class W> bool closed(const QPointer<W> &w)
{
    // A close may still be queued when a click handler returns, so events run before the test
    // looks. A window that is destroyed and one that is merely hidden both count as closed, which
    // is why the callers hold a QPointer: it turns null on destruction, and their later delete
    // then does nothing.
    flush();
    return !w || !w->isVisible();
}
} // namespace

// Qt Test runs initTestCase once, cleanup after each test function and each data row, even a
// failed one, and cleanupTestCase at the end. A test opens its own database first, and fixed
// client numbers such as 1 or 4 count on the tables starting empty.
class TestClientWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // A low iteration count keeps password hashing cheap during the tests.
        PasswordHash::SetDefaultIterations(50);
        Clock::setFixed(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
        // rightsAndDelete relies on this name: a lock row held by POSTE2 belongs to another
        // computer, one held by POSTE1 to this one.
        General::SetComputerNameForTests(QStringLiteral("POSTE1"));
    }
    void cleanup()
    {
        flush();
        // These globals outlive a test, so they are put back here; otherwise the rights of one
        // test would apply to the windows of the next.
        UserManagementOn = false;
        CurrentUserCode.clear();
        // personFields registers a lambda that refers to its own local variable, so the opener
        // must not stay registered once that test has returned.
        Openers::set<Openers::Kind::ClientStatistics>({});
    }
    void cleanupTestCase()
    {
        Clock::setFixed(QDateTime());
        QxTest::closeSharedDatabase();
    }

    // A new company typed in the window and validated, then opened again and changed.
    void companyCreateAndModify_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void companyCreateAndModify()
    {
        QX_OPEN_BACKEND(true);
        QxTest::MsgRecorder rec;
        // The lookup rows go in before the window opens, because the test later picks them by
        // position: index 1 in a list is the row inserted here, after the entry at index 0.
        QVERIFY(addCode(QStringLiteral("qx_secteurs"), QStringLiteral("BTP"), QStringLiteral("Bâtiment")));
        QVERIFY(addCode(QStringLiteral("qx_libre2"), QStringLiteral("L2"), QStringLiteral("Libre deux")));
        QVERIFY(insertRow(QStringLiteral("qx_zones"), {{"noidzone", 4}, {"libzone", "Nord"}, {"coulfond", 255}, {"coultexte", 0}}));
        QPointer<GesSocietes> w = openWindow<GesSocietes>(0);
        QCOMPARE(w->windowTitle(), QStringLiteral("Gestion des Clients / Sociétés - CREATION"));
        QVERIFY(!w->Supprimer->isEnabled());
        QVERIFY(!w->Btn_HistoRessource->isEnabled());
        QVERIFY(w->Valider->isEnabled());
        QCOMPARE(w->PicFond->value(), Clients::CompanyBackColour);
        // Two entries: the built-in "Défaut" and the single zone "Nord".
        QCOMPARE(w->LibZone->count(), 2);
        QCOMPARE(w->LibZone->currentText(), QStringLiteral("Défaut"));
        QCOMPARE(w->Btn_Photo->toolTip(), QStringLiteral("Sélectionnez un autre icone pour la Société"));
        QVERIFY(w->SSTab1->findChild<QFrame *>(QStringLiteral("Frm_Gene_0"))->isEnabled());

        // The name check refuses blanks and "/".
        for (const QString &bad : {QStringLiteral("   "), QStringLiteral("/")}) {
            // The handler is called directly, and the window must stay open after each refusal, as
            // checked below the loop.
            edit(w, "LibSoc")->setText(bad);
            w->Valider_Click();
            QCOMPARE(rec.texts().last(), QStringLiteral("Vous devez renseigner un libellé pour votre Société"));
            QCOMPARE(rec.messages().last().title, QStringLiteral("Incomplet"));
        }
        QVERIFY(w->isVisible());
        // The apostrophe, the backslash and the characters outside Latin-1 would come back altered
        // if the SQL quoting or the text encoding of a backend were wrong.
        const QString name = QStringLiteral("L'Atelier Ø \\ 中");
        edit(w, "LibSoc")->setText(name);
        edit(w, "NomContact")->setText(QStringLiteral("Łukasz"));
        // 25 digits are given and the field keeps 20, which shows that its length limit also holds
        // for text set from code.
        edit(w, "TelSoc")->setText(QStringLiteral("0123456789012345678901234"));
        QCOMPARE(edit(w, "TelSoc")->text().size(), 20);
        child<QPlainTextEdit>(w, "CommentSoc")->setPlainText(QStringLiteral("Ω"));
        child<QComboBox>(w, "LibSecteur")->setCurrentIndex(1);
        w->LibZone->setCurrentIndex(1);
        child<QCheckBox>(w, "Cloture")->setChecked(true);
        edit(w, "ChampsLibre_0")->setText(QStringLiteral("libre"));
        // The control name counts from 0 and the table and column from 1: LibTableLibre_1 lists
        // qx_libre2 and is stored in tb2.
        child<QComboBox>(w, "LibTableLibre_1")->setCurrentIndex(1);
        // Tab 3, which holds the free fields, must carry an icon once some of them are filled, and
        // again when the stored client is reopened.
        QVERIFY(!w->SSTab1->tabIcon(3).isNull());
        // Drops the refusals recorded above, so that the count of 0 after Valider proves a silent
        // save.
        rec.clear();
        w->Valider_Click();
        QCOMPARE(rec.count(), 0);
        QVERIFY(closed(w));
        QCOMPARE(text(Db::SqlStatement("select libsoc from qx_societes where noidsoc = 1")), name);
        QCOMPARE(text(Db::SqlStatement("select secteursoc from qx_societes where noidsoc = 1")), QStringLiteral("BTP"));
        // The zone is stored by its own number, 4, and not by its position in the list, 1.
        QCOMPARE(text(Db::SqlStatement("select noidzone from qx_societes where noidsoc = 1")), QStringLiteral("4"));
        QCOMPARE(text(Db::SqlStatement("select cloture from qx_societes where noidsoc = 1")), QStringLiteral("1"));
        QCOMPARE(text(Db::SqlStatement("select tb2 from qx_libresoc where noidsoc = 1")), QStringLiteral("L2"));
        delete w;

        // Opened again: every field as stored, the sector found without regard to case; a
        // civility the list does not offer is named, and kept.
        QVERIFY(exec(Db::SqlStatement("update qx_societes set secteursoc = 'btp', sexecont = 5 where noidsoc = 1")));
        w = openWindow<GesSocietes>(1);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Cet élément enregistré n'existe plus :\n- Civilité : 5")});
        rec.clear();
        QVERIFY(w->windowTitle().endsWith(QLatin1String(" - MODIFICATION")));
        QCOMPARE(edit(w, "LibSoc")->text(), name);
        QCOMPARE(edit(w, "NomContact")->text(), QStringLiteral("Łukasz"));
        QCOMPARE(edit(w, "PrenomContact")->text(), QString());
        // Nothing is selected for the unknown civility, yet the save below must leave 5 in the row
        // instead of writing an empty choice over it.
        QCOMPARE(child<QComboBox>(w, "SexeContact")->currentIndex(), -1);
        QCOMPARE(child<QComboBox>(w, "LibSecteur")->currentText(), QStringLiteral("Bâtiment"));
        QCOMPARE(w->LibZone->currentText(), QStringLiteral("Nord"));
        // Nord was picked at combo index 1 and reads 2 here, so this index counts from 1.
        QCOMPARE(w->ZoneItemIndex, 2);
        QCOMPARE(child<QComboBox>(w, "LibTableLibre_1")->currentText(), QStringLiteral("Libre deux"));
        QCOMPARE(edit(w, "ChampsLibre_0")->text(), QStringLiteral("libre"));
        QVERIFY(!w->SSTab1->tabIcon(3).isNull());
        QVERIFY(w->Supprimer->isEnabled());
        QVERIFY(w->Btn_HistoRessource->isEnabled());
        edit(w, "VilleSoc")->setText(QStringLiteral("Ωmega"));
        w->Valider_Click();
        QVERIFY(closed(w));
        // Still one row: validating an opened client updates it and does not insert a second one.
        QCOMPARE(count(Db::SqlStatement("select count(*) from qx_societes")), 1);
        QCOMPARE(text(Db::SqlStatement("select villesoc from qx_societes where noidsoc = 1")), QStringLiteral("Ωmega"));
        QCOMPARE(text(Db::SqlStatement("select sexecont from qx_societes where noidsoc = 1")), QStringLiteral("5"));
        delete w;
        QCOMPARE(rec.count(), 0);
    }

    void personFields_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void personFields()
    {
        QX_OPEN_BACKEND(true);
        QxTest::MsgRecorder rec;
        QVERIFY(addClient({{"noidsoc", 1}, {"typesoc", 0}, {"libsoc", "Zèbre & Cie"}}));
        QVERIFY(addClient({{"noidsoc", 2}, {"typesoc", 0}, {"libsoc", "L'Usine"}}));
        // For a person, libsoc holds the employer's name as text, here the same as company 2. The
        // mail text mixes two plain addresses with one that carries "?", "=" and a second "@", for
        // the link check further down.
        QVERIFY(addClient({{"noidsoc", 3}, {"typesoc", 1}, {"nomcont", "Durand"}, {"prenomcont", "Anne"}, {"sexecont", 2},
                           {"dtnaisscont", "1980-02-29 00:00:00"}, {"libsoc", "L'Usine"},
                           {"mailsoc", "anne@x.fr; bad?x=1@y; b@z.fr"}}));
        QPointer<GesParticuliers> w = openWindow<GesParticuliers>(3);
        QVERIFY(w->windowTitle().endsWith(QLatin1String("Gestion des Clients / Particuliers - MODIFICATION")));
        QCOMPARE(w->PortraitIndex, 2);
        QCOMPARE(w->SexePart->currentIndex(), 2);
        QCOMPARE(w->AnnivPart->text(), QStringLiteral("29/02/1980"));
        QCOMPARE(w->ListEntPart->currentText(), QStringLiteral("L'Usine"));
        QStringList proposals;
        for (int i = 0; i < w->ListEntPart->count(); ++i)
            proposals << w->ListEntPart->itemText(i);
        // The companies come sorted by name although Zèbre was inserted first, and L'Usine appears
        // once although the person's own row carries it too.
        QCOMPARE(proposals, (QStringList{QStringLiteral("L'Usine"), QStringLiteral("Zèbre & Cie")}));
        QVERIFY(w->Btn_Photo->toolTip().endsWith(QLatin1String("pour le Particulier")));

        // The birthday is completed when its box is left.
        struct Case { const char *typed; QString shown; };
        // The expected month and year come from the system date, which Clock::setFixed does not
        // change.
        const QString year = QString::number(QDate::currentDate().year());
        const QString month = QDate::currentDate().toString(QStringLiteral("MM"));
        // One or two missing parts are taken from today: in March 2027, "5" gives 05/03/2027 and
        // "0512" gives 05/12/2027. Eight digits only gain their slashes. "5/12/1980", with a
        // one-digit day, and 31/02/1980, which does not exist, leave the box empty. 01/01/1850 is
        // accepted although it is the first day of the range.
        for (const Case &c : {Case{"5", "05/" + month + "/" + year}, Case{"0512", "05/12/" + year}, Case{"05/12", "05/12/" + year},
                              Case{"05121980", QStringLiteral("05/12/1980")}, Case{"5/12/1980", QString()},
                              Case{"31/02/1980", QString()}, Case{"01/01/1850", QStringLiteral("01/01/1850")}}) {
            w->AnnivPart->setText(QString::fromLatin1(c.typed));
            w->AnnivPart_Validate();
            QCOMPARE(w->AnnivPart->text(), c.shown);
        }
        // The refused dates of the loop may have left messages, so the recorder is emptied before
        // the exact list is compared.
        rec.clear();
        w->AnnivPart->setText(QStringLiteral("02/01/2100"));
        w->AnnivPart_Validate();
        QCOMPARE(w->AnnivPart->text(), QString());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Date incorrecte 1850 -> 2100")});

        // Mail: the program's one link, each address escaped so that none adds a field.
        QList<QUrl> opened;
        const auto previousOpener = ModuleMail::UrlOpener();
        // Catches the link instead of starting a mail program. The lambda refers to the local
        // list, so the previous opener is kept and put back before the test ends.
        ModuleMail::UrlOpener() = [&](const QUrl &u) { opened << u; return true; };
        w->SendMail_Click();
        QCOMPARE(opened.size(), 1);
        // mid(7) skips "mailto:". The "?" must arrive as %3F, since a bare one would end the
        // addresses and begin the header fields of the link; the separators between the addresses
        // stay.
        QCOMPARE(QString::fromLatin1(opened[0].toEncoded()).mid(7), QStringLiteral("anne@x.fr;%20bad%3Fx=1@y;%20b@z.fr"));

        // The statistics window gets the number and the name as the window shows them.
        QString seen;
        Openers::set<Openers::Kind::ClientStatistics>([&](QWidget *, qint64 client, const QString &name) {
            seen = QString::number(client) + QLatin1Char('|') + name;
        });
        // The first name is cleared in the window only, and the row still says Anne. Getting
        // "Durand" alone shows that the name is built from the controls and not read from the
        // database.
        w->PrenomPart->clear();
        w->Btn_HistoRessource->click();
        QCOMPARE(seen, QStringLiteral("3|Durand"));

        // Saving a person keeps the employer text and the birthday.
        w->ListEntPart->setEditText(QStringLiteral("Ωméga SA"));
        w->AnnivPart->setText(QStringLiteral("01/01/1850"));
        w->Valider_Click();
        QVERIFY(closed(w));
        QCOMPARE(text(Db::SqlStatement("select libsoc from qx_societes where noidsoc = 3")), QStringLiteral("Ωméga SA"));
        QCOMPARE(text(Db::SqlStatement("select dtnaisscont from qx_societes where noidsoc = 3")).left(10), QStringLiteral("1850-01-01"));
        QCOMPARE(text(Db::SqlStatement("select prenomcont from qx_societes where noidsoc = 3")), QStringLiteral("/"));
        delete w;

        // A new person: one of the two names is enough; the mail button needs a stored person.
        w = openWindow<GesParticuliers>(0);
        QVERIFY(w->windowTitle().endsWith(QLatin1String(" - CREATION")));
        QCOMPARE(w->PicFond->value(), Clients::PersonBackColour);
        opened.clear();
        w->MailPart->setText(QStringLiteral("p@q.fr"));
        // The address is filled in, but a person not yet saved has no number, so no link may be
        // opened.
        w->SendMail_Click();
        QVERIFY(opened.isEmpty());
        ModuleMail::UrlOpener() = previousOpener;
        rec.clear();
        w->Valider_Click();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Vous devez d'abord saisir un nom et/ou un prénom")});
        w->PrenomPart->setText(QStringLiteral("Zoé"));
        w->Valider_Click();
        QVERIFY(closed(w));
        // The new person gets number 4, after the three rows inserted above, and kind 1, which
        // marks a person; companies have 0.
        QCOMPARE(text(Db::SqlStatement("select typesoc from qx_societes where noidsoc = 4")), QStringLiteral("1"));
        // A birthday left empty is stored as 1900-01-01.
        QCOMPARE(text(Db::SqlStatement("select dtnaisscont from qx_societes where noidsoc = 4")).left(10), QStringLiteral("1900-01-01"));
        delete w;
    }

    void keysAndZoneSearch()
    {
        QVERIFY(QxTest::openFreshSqlite());
        QxTest::MsgRecorder rec;
        int n = 1;
        // Numbered in this order, Lille is 1, Douai 2 and Dunkerque 3, which differs from their
        // order in the list.
        for (const char *z : {"Lille", "Douai", "Dunkerque"})
            QVERIFY(insertRow(QStringLiteral("qx_zones"), {{"noidzone", n++}, {"libzone", z}, {"coulfond", 0}, {"coultexte", 0}}));
        QPointer<GesSocietes> w = openWindow<GesSocietes>(0);
        // Keyboard focus is reported by QApplication::focusWidget() for the active window only,
        // and the checks below depend on it.
        w->activateWindow();
        QStringList entries;
        for (int i = 0; i < w->LibZone->count(); ++i)
            entries << w->LibZone->itemText(i);
        QCOMPARE(entries, (QStringList{"Défaut", "Douai", "Dunkerque", "Lille"}));
        struct Step { char key; const char *expected; };
        // A letter goes to the next entry that starts with it and wraps round: from Défaut, "d"
        // gives Douai, then Dunkerque, then Défaut again. Case does not matter, a sole match stays
        // selected, and a letter without a match leaves the choice alone.
        for (const Step &s : {Step{'d', "Douai"}, Step{'d', "Dunkerque"}, Step{'d', "Défaut"}, Step{'l', "Lille"},
                              Step{'L', "Lille"}, Step{'x', "Lille"}}) {
            QTest::keyClick(w->LibZone, s.key);
            QCOMPARE(w->LibZone->currentText(), QString::fromUtf8(s.expected));
        }
        // Lille is at position 3 in the list but was stored as zone 1, and the number is what gets
        // saved.
        QCOMPARE(w->ChosenZoneNumber(), 1);

        // Enter moves on and Esc back, passing over the tab control; Enter adds no line break.
        auto *adr = edit(w, "AdrSoc");
        adr->setFocus();
        QTest::keyClick(adr, Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), edit(w, "LibSoc"));
        auto *comment = child<QPlainTextEdit>(w, "CommentSoc");
        comment->setFocus();
        // A plain text box would normally take Return as a line break, so the window has to catch
        // the key first. The comment is the last field before Valider.
        QTest::keyClick(comment, Qt::Key_Return);
        QCOMPARE(comment->toPlainText(), QString());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->Valider));
        // Esc in the name closes without a question or a save.
        auto *lib = edit(w, "LibSoc");
        lib->setFocus();
        lib->setText(QStringLiteral("pas enregistré"));
        QTest::keyClick(lib, Qt::Key_Escape);
        QVERIFY(closed(w));
        QCOMPARE(count(Db::SqlStatement("select count(*) from qx_societes")), 0);
        QCOMPARE(rec.count(), 0);
        delete w;

        // Esc in the person's civility closes the person window.
        QPointer<GesParticuliers> p = openWindow<GesParticuliers>(0);
        p->activateWindow();
        p->NomPart->setFocus();
        QTest::keyClick(p->NomPart, Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(p->SexePart));
        QTest::keyClick(p->SexePart, Qt::Key_Escape);
        QVERIFY(closed(p));
        delete p;
    }

    void rightsAndDelete()
    {
        QVERIFY(QxTest::openFreshSqlite());
        QxTest::MsgRecorder rec;
        QVERIFY(addClient({{"noidsoc", 8}, {"typesoc", 0}, {"libsoc", "Stocké"}}));
        // A dependent row, so that the delete further down can be seen to remove the contacts
        // along with the client.
        QVERIFY(addChild(8));
        // Without the modify right: tabs closed, name locked, Valider writes nothing.
        setClientRights(true, false, false);
        // Read before the window opens and compared after Valider, to show that the row was not
        // stamped by a save.
        const QString stamp = text(Db::SqlStatement("select ordimodif from qx_societes where noidsoc = 8"));
        QPointer<GesSocietes> w = openWindow<GesSocietes>(8);
        QVERIFY(edit(w, "LibSoc")->isReadOnly());
        QVERIFY(!w->PicFond->isEnabled());
        QVERIFY(!w->Btn_Photo->isEnabled());
        QVERIFY(!w->SSTab1->findChild<QFrame *>(QStringLiteral("Frm_Gene_0"))->isEnabled());
        QVERIFY(!w->Supprimer->isEnabled());
        // A click on the disabled button would do nothing, so the handler is called directly: it
        // must check the right itself.
        w->Supprimer_Click();
        QCOMPARE(rec.texts().last(), QStringLiteral("Vous n'avez pas le droit de supprimer les Clients"));
        w->Valider_Click();
        QVERIFY(closed(w));
        QCOMPARE(text(Db::SqlStatement("select ordimodif from qx_societes where noidsoc = 8")), stamp);
        delete w;
        // Create right alone: the general tab of a new company opens at once.
        w = openWindow<GesSocietes>(0);
        QVERIFY(w->SSTab1->findChild<QFrame *>(QStringLiteral("Frm_Gene_0"))->isEnabled());
        delete w;

        // Delete: consultation refuses; No to either question stops; two Yes delete.
        setClientRights(true, true, true);
        // The tag puts the window in consultation. Supprimer stays enabled because the right is
        // there; the refusal comes only when it is clicked.
        w = openWindow<GesSocietes>(8, QStringLiteral("pastouche"));
        QVERIFY(w->Supprimer->isEnabled());
        rec.clear();
        w->Supprimer_Click();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Suppression impossible en mode consultation")});
        // Opened from a task to look at, nothing of it is written either.
        QVERIFY(!w->Valider->isEnabled());
        rec.clear();
        // Saving is refused in SaveClient itself as well as by the disabled button, so another
        // path into it cannot write either.
        QVERIFY(!w->SaveClient(false));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Modification impossible en mode consultation")});
        // The tag is looked at when the handler runs, so clearing it lifts the consultation mode
        // without reopening the window.
        w->Tag.clear();
        rec.clear();
        // Answers are given in the order the questions come: Yes to the first, No to the
        // confirmation, and the client must remain.
        rec.answer(Msg::ResYes);
        rec.answer(Msg::ResNo);
        w->Supprimer_Click();
        QCOMPARE(rec.texts(), (QStringList{QStringLiteral("Etes vous sûr de vouloir supprimer ce Client ?"),
                                           QStringLiteral("Confirmez vous une deuxième fois la suppression de ce Client ?")}));
        QCOMPARE(rec.messages().first().defaultButton, int(Msg::Default2));
        QCOMPARE(count(Db::SqlStatement("select count(*) from qx_societes")), 1);
        // Another workstation holds the client: refused.
        QVERIFY(insertRow(QStringLiteral("qx_verrou"), {{"typeverrou", 1}, {"noid", 8}, {"nomordi", "POSTE2"}}));
        rec.clear();
        w->Supprimer_Click();
        QCOMPARE(rec.messages().last().title, QStringLiteral("Impossible"));
        QVERIFY(exec(Db::SqlStatement("delete from qx_verrou")));
        // The same lock under this computer's own name does not stand in the way of the delete.
        QVERIFY(insertRow(QStringLiteral("qx_verrou"), {{"typeverrou", 1}, {"noid", 8}, {"nomordi", "POSTE1"}}));
        w->Supprimer_Click();
        QVERIFY(closed(w));
        QCOMPARE(count(Db::SqlStatement("select count(*) from qx_societes")), 0);
        QCOMPARE(count(Db::SqlStatement("select count(*) from qx_contactsoc")), 0);
        // Closing released this computer's client locks.
        QCOMPARE(count(Db::SqlStatement("select count(*) from qx_verrou")), 0);
        delete w;

        // A client gone meanwhile: said, and the window closes.
        rec.clear();
        // Client 8 was deleted just above, so its number now points to no row. Both kinds of
        // window must report this in their own words and close by themselves.
        w = openWindow<GesSocietes>(8);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Cette Société n'existe plus ! ")});
        QVERIFY(closed(w));
        delete w;
        QPointer<GesParticuliers> p = openWindow<GesParticuliers>(8);
        QCOMPARE(rec.texts().last(), QStringLiteral("Ce Particulier n'existe plus !!"));
        QVERIFY(closed(p));
        delete p;
    }

    void failedRefillKeepsWindow()
    {
        QVERIFY(QxTest::openFreshSqlite());
        QxTest::MsgRecorder rec;
        QVERIFY(addCode(QStringLiteral("qx_secteurs"), QStringLiteral("A"), QStringLiteral("Agriculture")));
        QPointer<GesSocietes> w = openWindow<GesSocietes>(0);
        edit(w, "LibSoc")->setText(QStringLiteral("Tapé"));
        w->LibSecteur->setCurrentIndex(1);
        // The code table editor hands back a code; its list then cannot be read again.
        QxTest::ModalDriver drive([&](QWidget *d) {
            if (auto *s = qobject_cast<SaisTables *>(d)) {
                QVERIFY(exec(Db::SqlStatement("drop table qx_secteurs")));
                s->reject();
            }
        });
        w->DetSecteur_Click();
        QCOMPARE(rec.texts().last(), QStringLiteral("Erreur lors de la lecture des secteurs"));
        QVERIFY(!closed(w));
        // The failed reading must not cost the user anything: the typed name stays, and the sector
        // keeps both its label and its code.
        QCOMPARE(edit(w, "LibSoc")->text(), QStringLiteral("Tapé"));
        QCOMPARE(w->LibSecteur->currentText(), QStringLiteral("Agriculture"));
        QCOMPARE(ClientEditor::ChosenCode(w->LibSecteur), QStringLiteral("A"));
        delete w;
    }

    // The task window's detail button opens the client by its stored kind, for consultation.
    void openedFromTask()
    {
        QVERIFY(QxTest::openFreshSqlite());
        QVERIFY(addClient({{"noidsoc", 12}, {"typesoc", 1}, {"nomcont", "Martin"}}));
        ClientCards::RegisterOpeners();
        QString seen;
        // The opener shows the window modally, so its state is noted from inside the loop as
        // object name, tag and client number.
        QxTest::ModalDriver drive([&](QWidget *d) {
            if (auto *e = qobject_cast<ClientEditor *>(d))
                seen = d->objectName() + QLatin1Char('|') + e->Tag + QLatin1Char('|') + e->NumberLabel()->text();
        });
        // Only the number is passed. The kind is read from the row, and typesoc 1 leads to the
        // window for persons.
        Openers::get<Openers::Kind::TaskClientCard>()(nullptr, 12);
        QCOMPARE(seen, QStringLiteral("GesParticuliers|pastouche|12"));
        flush();
    }

    void openedFromPostit()
    {
        QVERIFY(QxTest::openFreshSqlite());
        QVERIFY(addClient({{"noidsoc", 7}, {"typesoc", 0}, {"libsoc", "Ωmega Ł"}}));
        ClientCards::RegisterOpeners();
        QVERIFY(Openers::get<Openers::Kind::MessageClientCard>());
        QString seen;
        QxTest::ModalDriver drive([&](QWidget *d) {
            if (auto *e = qobject_cast<ClientEditor *>(d))
                seen = d->objectName() + QLatin1Char('|') + e->Tag + QLatin1Char('|') + e->NumberLabel()->text();
        });
        // Called with true as third argument, this opener leaves the tag empty, so the client is
        // not opened in consultation as it is from a task. With typesoc 0 the company window is
        // used.
        Openers::get<Openers::Kind::MessageClientCard>()(nullptr, 7, true);
        QCOMPARE(seen, QStringLiteral("GesSocietes||7"));
        flush();
    }

    void pictures()
    {
        QVERIFY(QxTest::openFreshSqlite());
        QVERIFY(addClient({{"noidsoc", 1}, {"typesoc", 0}, {"libsoc", "Société Générale des Eaux Ø"}, {"nomcont", "Dupont"},
                           {"adrsoc", "12, rue de l'Église"}, {"villesoc", "Besançon"}, {"telsoc", "03 81 00 00 00"},
                           {"mailsoc", "contact@eaux.fr"}, {"commentsoc", "Client historique 中"}}));
        QVERIFY(addClient({{"noidsoc", 2}, {"typesoc", 1}, {"nomcont", "Łukaszewicz"}, {"prenomcont", "Anna"}, {"sexecont", 1},
                           {"dtnaisscont", "1975-06-01 00:00:00"}}));
        QPointer<GesSocietes> w = openWindow<GesSocietes>(1);
        // The pictures are not compared with a reference; the test only requires that saving one
        // returns a non-empty result.
        QVERIFY(!QxTest::saveWindowPicture(w, QStringLiteral("gessocietes")).isEmpty());
        // The tab must be in front before the picture is taken, since a window picture shows the
        // current tab only.
        w->SSTab1->setCurrentIndex(3);
        QVERIFY(!QxTest::saveWindowPicture(w, QStringLiteral("gessocietes_libres")).isEmpty());
        delete w;
        QPointer<GesParticuliers> p = openWindow<GesParticuliers>(2);
        QVERIFY(!QxTest::saveWindowPicture(p, QStringLiteral("gesparticuliers")).isEmpty());
        delete p;
    }

private:
    // Gives only the client number, which is enough to tie the contact to its client.
    static bool addChild(qint64 client) { return insertRow(QStringLiteral("qx_contactsoc"), {{QStringLiteral("noidsoc"), client}}); }
};

// The .moc file comes after the class because the class is defined in this source file and not in
// a header: the generated code needs the full definition above it.
QX_TEST(TestClientWindows)
#include "test_clientwindows.moc"

/*
 * Tests the memos, documents and dependants kept under a client, from the storage functions up to
 * the tabs of the company and person windows. The storage tests call the Clients functions and
 * confirm the result with direct SQL. The window tests plant rows, open a window with openWindow,
 * drive the tab's fields and buttons as a user would, and then compare the list, the recorded
 * messages and the table. The clock and the workstation name are fixed for the whole run, because
 * the windows take the day from the clock when they complete a typed date. Path checks and print
 * tables are tested without a database.
 */
#include "tests/support/testsupport.h"
#include "tests/support/testdb.h"
#include "tests/clients/clientsfixture.h"
#include "clients/clientprints.h"
#include "clients/clientrecord.h"
#include "clients/clientsubrecords.h"
#include "clients/dependanttab.h"
#include "clients/documentfiles.h"
#include "clients/documenttab.h"
#include "clients/gesparticuliers.h"
#include "clients/gessocietes.h"
#include "clients/memotab.h"
#include "core/clock.h"
#include "core/connection/registry.h"
#include "core/helpers/general.h"
#include "messaging/modulemail.h"
#include "output/apercu.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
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
// Serves both as the day handed to the storage functions and as the day of the fixed clock, so
// direct calls and windows agree on the date.
const QDate kToday(2026, 12, 14);

// Kind 0 is a company, whose name goes to libsoc, and kind 1 a person, whose name goes to nomcont;
// the column not used gets "/".
bool addClient(qint64 n, int kind, const QString &name)
{
    QVariantMap v{{"noidsoc", n}, {"typesoc", kind}, {"libsoc", kind == 0 ? name : QStringLiteral("/")},
                  {"nomcont", kind == 1 ? name : QStringLiteral("/")}};
    // These text columns are filled with "/", the stored form of an empty text, so the client
    // reads like one saved with nothing entered.
    for (const char *t : {"groupesoc", "secteursoc", "prenomcont", "adrsoc", "adrcompsoc", "cpsoc", "villesoc", "payssoc", "etatsoc",
                          "telsoc", "mobsoc", "faxsoc", "mailsoc", "websoc", "commentsoc", "nomico"})
        v.insert(QString::fromLatin1(t), QStringLiteral("/"));
    return insertRow(QStringLiteral("qx_societes"), v);
}

// Gives the first column of the result as texts, in the order of the query. A failed query yields
// a single "<error>" entry, so it cannot pass for an empty result.
QStringList column(const Db::SqlStatement &s)
{
    QStringList out;
    Db::Recordset rs;
    if (!SharedDatabase->query(s, rs))
        return {QStringLiteral("<error>")};
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        out << rs.text(0);
    return out;
}

// Builds a memo without a number, which SaveMemo then stores as a new row.
Clients::MemoRow memo(const QString &code, const QString &title)
{
    Clients::MemoRow m;
    m.code = code;
    m.date = QDate(2026, 3, 1);
    m.title = title;
    m.comment = QStringLiteral("c");
    return m;
}

// Works for both window classes, as it needs nothing but NumberLabel. The client number is in
// place before the window is shown; 0 or less leaves it empty. Waiting for the window to become
// active matters to the tests that move the focus from field to field. The caller owns the window
// and deletes it.
template <class W> W *openWindow(qint64 number)
{
    auto *w = new W;
    w->NumberLabel()->setText(number > 0 ? QString::number(number) : QString());
    w->show();
    w->activateWindow();
    (void)QxTest::waitActive(w);
    flush();
    return w;
}

// Reads one column of the top-level rows in display order, so a comparison checks the number of
// rows and their order along with the texts.
QStringList listTexts(const QTreeWidget *list, int column)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(column);
    return out;
}
} // namespace

class TestClientSubRecords : public QObject {
    Q_OBJECT
private slots:
    // The fixed time falls on kToday, so that what a window derives from the current date can be
    // written into the tests as a constant.
    void initTestCase()
    {
        Clock::setFixed(QDateTime(kToday, QTime(10, 0)));
        General::SetComputerNameForTests(QStringLiteral("POSTE1"));
    }
    // Runs after each test, including one that stopped at a failed check, so that leftover window
    // events do not reach the next one.
    void cleanup() { flush(); }
    void cleanupTestCase()
    {
        Clock::setFixed(QDateTime());
        QxTest::closeSharedDatabase();
    }

    // Numbers per client, keys of both kinds, labels looked up once, text in any script.
    void memosAndDocuments_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void memosAndDocuments()
    {
        QX_OPEN_BACKEND(true);
        Db::Database &db = *SharedDatabase;
        QVERIFY(addClient(1, 0, QStringLiteral("Acme")));
        QVERIFY(addClient(2, 1, QStringLiteral("Durand")));
        QVERIFY(insertRow(QStringLiteral("qx_typememo"), {{"code", "APP"}, {"libelle", "Appel"}}));
        QVERIFY(insertRow(QStringLiteral("qx_typedoc"), {{"code", "DEV"}, {"libelle", "Devis"}}));
        for (const QString &t : {QStringLiteral("un"), QStringLiteral("L'été Ø Ł Ω 中"), QStringLiteral("trois")}) {
            // The code is written in lower case while the type is stored as APP, so the label
            // found later proves that case is ignored.
            Clients::MemoRow m = memo(QStringLiteral("app"), t);
            QCOMPARE(Clients::SaveMemo(db, 1, &m, QStringLiteral("POSTE1"), kToday), Clients::RowWrite::Done);
        }
        Clients::MemoRow other = memo(QStringLiteral("GONE"), QString());
        QCOMPARE(Clients::SaveMemo(db, 2, &other, QStringLiteral("POSTE1"), kToday), Clients::RowWrite::Done);
        // Client 2 starts at 1 although client 1 already has three memos. SaveMemo also writes the
        // chosen number back into the row it was given.
        QCOMPARE(other.rgmemo, 1);
        QCOMPARE(column(Db::SqlStatement("select rgmemo from qx_memosoc where noidsoc = 1 and noressource = 0 order by rgmemo")),
                 QStringList({"1", "2", "3"}));
        QVector<Clients::MemoRow> rows;
        QVERIFY(Clients::ListMemos(db, 1, &rows));
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].rgmemo, 3); // the newest first among the rows not yet ordered
        QCOMPARE(rows[0].label, QStringLiteral("Appel")); // looked up without regard to case
        QVERIFY(Clients::ListMemos(db, 2, &rows));
        // A code with no row in qx_typememo stands as its own label, and the title left empty
        // comes back as "/".
        QCOMPARE(rows[0].label, QStringLiteral("GONE"));
        QCOMPARE(rows[0].title, QStringLiteral("/"));
        Clients::MemoRow back;
        QCOMPARE(Clients::LoadMemo(db, 1, 2, &back), Clients::RowRead::Found);
        QCOMPARE(back.title, QStringLiteral("L'été Ø Ł Ω 中"));
        // Memo 2 exists, but under client 1: a memo is found by client and number together.
        QCOMPARE(Clients::LoadMemo(db, 2, 2, &back), Clients::RowRead::Missing);
        QVERIFY(Clients::DeleteMemo(db, 1, 3));
        Clients::MemoRow again = memo(QStringLiteral("APP"), QStringLiteral("quatre"));
        QCOMPARE(Clients::SaveMemo(db, 1, &again, QStringLiteral("POSTE1"), kToday), Clients::RowWrite::Done);
        QCOMPARE(again.rgmemo, 3); // the highest number comes back after its delete

        // A company's documents by noidsoc, a person's by noressource.
        Clients::DocumentRow d;
        d.code = QStringLiteral("DEV");
        d.date = QDate(2026, 1, 2);
        d.path = QStringLiteral("sous\\devis.pdf");
        QCOMPARE(Clients::SaveDocument(db, 1, Clients::CompanyKind, &d), Clients::RowWrite::Done);
        // The first save has put its number into d, so it goes back to 0 to have the second save
        // create a row for the person.
        d.rgdoc = 0;
        QCOMPARE(Clients::SaveDocument(db, 2, Clients::PersonKind, &d), Clients::RowWrite::Done);
        // The kind decides which key column receives the client's number, and the other column
        // holds 0.
        QCOMPARE(column(Db::SqlStatement("select noressource from qx_documents where noidsoc = 1")), QStringList({"0"}));
        QCOMPARE(column(Db::SqlStatement("select noidsoc from qx_documents where noressource = 2")), QStringList({"0"}));
        QVector<Clients::DocumentRow> docs;
        QVERIFY(Clients::ListDocuments(db, 2, Clients::PersonKind, &docs));
        QCOMPARE(docs.size(), 1);
        QCOMPARE(docs[0].label, QStringLiteral("Devis"));
        QCOMPARE(docs[0].path, QStringLiteral("sous\\devis.pdf"));
        // The same number 2 asked for as a company finds nothing, so a person's documents cannot
        // turn up under a company with an equal number.
        QVERIFY(Clients::ListDocuments(db, 2, Clients::CompanyKind, &docs));
        QVERIFY(docs.isEmpty());

        // Deleting the person takes its documents and memos; the company keeps its own.
        QCOMPARE(Clients::Delete(db, 2, QStringLiteral("POSTE1")), Clients::DeleteOutcome::Done);
        QCOMPARE(count(Db::SqlStatement("select count(*) from qx_documents where noressource = 2")), 0);
        // Memos are keyed by noidsoc for a person too, unlike documents, so the deletion has to
        // look at a different column in each table.
        QCOMPARE(count(Db::SqlStatement("select count(*) from qx_memosoc where noidsoc = 2")), 0);
        QCOMPARE(count(Db::SqlStatement("select count(*) from qx_documents where noidsoc = 1")), 1);
    }

    // Positions 1..n from the list, only changed rows written; a failure keeps the order.
    void displayOrder_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    // WriteOrder gets the numbers in the wanted order and, in parallel, the places stored now. The
    // entry at index i is due place i + 1 and is skipped if it already holds it.
    void displayOrder()
    {
        QX_OPEN_BACKEND(true);
        Db::Database &db = *SharedDatabase;
        QVERIFY(addClient(1, 0, QStringLiteral("Acme")));
        for (int i = 0; i < 4; ++i) {
            Clients::MemoRow m = memo(QStringLiteral("/"), QString::number(i));
            QCOMPARE(Clients::SaveMemo(db, 1, &m, QStringLiteral("POSTE1"), kToday), Clients::RowWrite::Done);
        }
        // The four new memos have place 0; giving one of them 7 makes the stored places uneven, as
        // in a list never put in order.
        QVERIFY(exec(Db::SqlStatement("update qx_memosoc set hierar = 7 where rgmemo = 1")));
        // Memos 4, 3, 2 and 1 hold 0, 0, 0 and 7 and are due 1, 2, 3 and 4, so this call has to
        // write all four rows.
        QVERIFY(Clients::WriteOrder(db, Clients::OrderedRows::Memos, 1, 0, {4, 3, 2, 1}, {0, 0, 0, 7}));
        QCOMPARE(column(Db::SqlStatement("select rgmemo from qx_memosoc where noidsoc = 1 order by hierar")),
                 QStringList({"4", "3", "2", "1"}));
        db.resetStatementCount();
        // The places given now equal the due ones, so not one statement may be sent.
        QVERIFY(Clients::WriteOrder(db, Clients::OrderedRows::Memos, 1, 0, {4, 3, 2, 1}, {1, 2, 3, 4}));
        QCOMPARE(db.statementCount(), 0);
        QVERIFY(exec(Db::SqlStatement("drop table qx_memosoc")));
        // Memo 1 at place 0 would have to be written as 1, so the call reaches the missing table
        // and must report the failure. The error is then cleared from the shared database.
        QVERIFY(!Clients::WriteOrder(db, Clients::OrderedRows::Memos, 1, 0, {1}, {0}));
        db.clearError();
    }

    // Dependants of a person: numbering, labels found whatever the case of the code, and the texts
    // shown when names or values are missing.
    void dependants_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void dependants()
    {
        QX_OPEN_BACKEND(true);
        Db::Database &db = *SharedDatabase;
        QVERIFY(addClient(3, 1, QStringLiteral("Durand")));
        QVERIFY(insertRow(QStringLiteral("qx_parentes"), {{"code", "FIL"}, {"libelle", "Fils"}}));
        Clients::DependantRow d;
        d.nom = QStringLiteral("Durand");
        d.prenom = QStringLiteral("Zoë");
        d.code = QStringLiteral("fil");
        d.sexe = 1;
        QCOMPARE(Clients::SaveDependant(db, 3, &d, QStringLiteral("POSTE1"), kToday), Clients::RowWrite::Done);
        Clients::DependantRow e;
        e.code = QStringLiteral("/");
        QCOMPARE(Clients::SaveDependant(db, 3, &e, QStringLiteral("POSTE1"), kToday), Clients::RowWrite::Done);
        QCOMPARE(e.rgayant, 2);
        // The value 9 is set by SQL, to have a stored value that the list must pass on unchanged.
        QVERIFY(exec(Db::SqlStatement("update qx_ayants set sexeayant = 9 where rgayant = 2")));
        QVector<Clients::DependantRow> rows;
        QVERIFY(Clients::ListDependants(db, 3, &rows));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].label, QStringLiteral("Fils"));
        QCOMPARE(Clients::DependantName(rows[0]), QStringLiteral("Durand Zoë"));
        QCOMPARE(rows[1].label, QStringLiteral("/"));
        QCOMPARE(Clients::DependantName(rows[1]), QStringLiteral("????"));
        QCOMPARE(rows[1].sexe, 9); // as stored: the window names a civility it does not offer
        // A dependant saved without a birth date is stored with 1900-01-01, the table's form of no
        // date.
        QCOMPARE(column(Db::SqlStatement("select dtnaiss from qx_ayants where rgayant = 2")).value(0).left(10), QStringLiteral("1900-01-01"));
        // Both dependants are found under noidsoc, with 0 in noidressource, and as new rows they
        // have the place 0.
        QCOMPARE(count(Db::SqlStatement("select count(*) from qx_ayants where noidsoc = 3 and noidressource = 0 and hierar = 0")), 2);
        QVERIFY(Clients::DeleteDependant(db, 3, 2));
        QVERIFY(Clients::ListDependants(db, 3, &rows));
        QCOMPARE(rows.size(), 1);
    }

    // Eight workstations add memos to one client at once: every number is taken once.
    void memoNumbersRace_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void memoNumbersRace()
    {
        QX_OPEN_BACKEND(true);
        QVERIFY(addClient(1, 0, QStringLiteral("Acme")));
        // The callback does not try again by itself: SaveMemo has to come back with Done on its
        // single call even when two stations want the same number.
        const int failures = raceStations(8, 5, [](Db::Database &db, int station, int i) {
            Clients::MemoRow m = memo(QStringLiteral("/"), QStringLiteral("%1-%2").arg(station).arg(i));
            return Clients::SaveMemo(db, 1, &m, QStringLiteral("POSTE%1").arg(station), kToday) == Clients::RowWrite::Done;
        });
        QCOMPARE(failures, 0);
        QCOMPARE(count(Db::SqlStatement("select count(distinct rgmemo) from qx_memosoc where noidsoc = 1")), 40);
        // 8 stations with 5 memos each make 40. Forty different numbers with 40 as the highest
        // means that they run from 1 to 40 without a gap.
        QCOMPARE(count(Db::SqlStatement("select max(rgmemo) from qx_memosoc where noidsoc = 1")), 40);
    }

    // A stored path opens only as a regular file inside the documents folder.
    void documentPaths()
    {
        const QString root = QxTest::freshDir(QStringLiteral("docs"));
        QVERIFY(QDir(root).mkpath(QStringLiteral("Docs/sous")));
        // Docs2 begins with the same letters as Docs, so comparing the start of the path without a
        // separator would wrongly take its files as lying inside.
        QVERIFY(QDir(root).mkpath(QStringLiteral("Docs2")));
        const QString folder = root + QStringLiteral("/Docs");
        // A QVERIFY in a lambda leaves just the lambda: a file that cannot be created marks the
        // test as failed, but the lines after the call still run.
        auto touch = [](const QString &path, bool exec = false) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("x");
            f.close();
            if (exec)
                f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        };
        touch(folder + QStringLiteral("/a.pdf"));
        touch(folder + QStringLiteral("/sous/b c.odt"));
        touch(folder + QStringLiteral("/run.sh"), true);
        touch(folder + QStringLiteral("/go.desktop"));
        touch(root + QStringLiteral("/Docs2/x.pdf"));
        touch(root + QStringLiteral("/secret.txt"));
        // The link lies inside the folder and its target outside, so its path looks right and is
        // refused only once the link has been followed.
        QVERIFY(QFile::link(root + QStringLiteral("/secret.txt"), folder + QStringLiteral("/lien.txt")));

        // RelativePath gives the part below the folder, with backslashes as separators whatever
        // the platform, and an empty text for a file that is not inside.
        QCOMPARE(DocumentFiles::RelativePath(folder, folder + QStringLiteral("/a.pdf")), QStringLiteral("a.pdf"));
        // A slash at the end of the folder changes nothing, and the blank in the file name is
        // kept.
        QCOMPARE(DocumentFiles::RelativePath(folder + QStringLiteral("/"), folder + QStringLiteral("/sous/b c.odt")), QStringLiteral("sous\\b c.odt"));
        QCOMPARE(DocumentFiles::RelativePath(folder, root + QStringLiteral("/Docs2/x.pdf")), QString());
        // The comparison respects case: docs is not Docs, so the result is empty.
        QCOMPARE(DocumentFiles::RelativePath(root + QStringLiteral("/docs"), folder + QStringLiteral("/a.pdf")), QString());

        using T = DocumentFiles::Target;
        // Both separators are accepted, and ".." is judged by where the path ends up. go.desktop
        // counts as a program although it has no execute permission, and the directory sous counts
        // as missing because it is not a regular file.
        const struct { const char *stored; T target; } cases[] = {
            {"a.pdf", T::Ok}, {"sous\\b c.odt", T::Ok}, {"sous/b c.odt", T::Ok}, {"..\\secret.txt", T::Outside},
            {"sous/../../secret.txt", T::Outside}, {"/etc/passwd", T::Outside}, {"lien.txt", T::Outside},
            {"run.sh", T::Program}, {"go.desktop", T::Program}, {"absent.pdf", T::Missing}, {"sous", T::Missing},
        };
        for (const auto &c : cases) {
            QString full;
            // The casts to int let QCOMPARE print the two values when they differ.
            QCOMPARE(int(DocumentFiles::Resolve(folder, QString::fromUtf8(c.stored), &full)), int(c.target));
            // The folder is compared in its canonical form because Resolve returns a path with
            // links followed, and the test directory may itself lie behind a link. The added slash
            // keeps a neighbour such as Docs2 from matching.
            if (c.target == T::Ok)
                QVERIFY(full.startsWith(QFileInfo(folder).canonicalFilePath() + QLatin1Char('/')));
        }
    }

    // The memo tab of a company: created, listed first, moved, printed, deleted.
    void memoTabWindow_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void memoTabWindow()
    {
        QX_OPEN_BACKEND(true);
        QxTest::MsgRecorder rec;
        QVERIFY(addClient(1, 0, QStringLiteral("Acme")));
        QVERIFY(insertRow(QStringLiteral("qx_typememo"), {{"code", "APP"}, {"libelle", "Appel"}}));
        QVERIFY(insertRow(QStringLiteral("qx_memosoc"), {{"noidsoc", 1}, {"noressource", 0}, {"rgmemo", 1}, {"codememo", "APP"},
                                                          {"datememo", "2026-01-05 00:00:00"}, {"titrememo", "Ancien"}, {"hierar", 0},
                                                          {"commentaire", "/"}, {"dtsaisie", "2026-01-05 00:00:00"},
                                                          {"ordisaisie", "P"}, {"dtmodif", "2026-01-05 00:00:00"}, {"ordimodif", "P"}}));
        QPointer<GesSocietes> w = openWindow<GesSocietes>(1);
        auto *tab = w->findChild<MemoTab *>();
        QVERIFY(tab);
        // One type is stored, yet the box has two entries: index 0 is the entry without a type,
        // and Appel is at index 1.
        QCOMPARE(tab->LibMemo->count(), 2);
        QVERIFY(!w->SSTab1->tabIcon(MemoTab::Tab).isNull());
        // Opening the window lists the memos and stores their order, so the planted place 0 has
        // already become 1.
        QCOMPARE(count(Db::SqlStatement("select hierar from qx_memosoc where rgmemo = 1")), 1);
        w->SSTab1->setCurrentIndex(MemoTab::Tab);
        flush();
        QVERIFY(tab->EditorFrame->isEnabled());

        // The checks in their order, then a new memo that comes first.
        tab->Valid_Memo_Click();
        QCOMPARE(rec.texts().last(), QStringLiteral("Vous devez renseigner au moins le type de mémo !"));
        tab->LibMemo->setCurrentIndex(1);
        tab->Valid_Memo_Click();
        QCOMPARE(rec.texts().last(), QStringLiteral("Vous devez renseigner la date !"));
        // The field completes its text when it loses the focus, so the test enters it and then
        // moves on to the title. The lone "3" takes month and year from the fixed clock and
        // becomes 03/12/2026.
        tab->DateMemo->setText(QStringLiteral("3"));
        tab->DateMemo->setFocus();
        tab->TitreMemo->setText(QStringLiteral("Nouveau Ω"));
        tab->TitreMemo->setFocus();
        QCOMPARE(tab->DateMemo->text(), QStringLiteral("03/12/2026"));
        tab->CommentMemo->setPlainText(QStringLiteral("ligne 1\nligne 2"));
        // Cleared so that a count of 0 after the next click shows that the save raised no message.
        rec.clear();
        tab->Valid_Memo_Click();
        QCOMPARE(rec.count(), 0);
        QCOMPARE(listTexts(tab->List, 2), QStringList({"Nouveau Ω", "Ancien"}));
        QCOMPARE(listTexts(tab->List, 1), QStringList({"Appel", "Appel"}));
        // The new memo, number 2, enters ahead of the old one, and reloading the list stores the
        // places as 1 for memo 2 and 2 for memo 1.
        QCOMPARE(column(Db::SqlStatement("select rgmemo from qx_memosoc where noidsoc = 1 order by hierar")), QStringList({"2", "1"}));
        // After the save the editor is ready for another new memo: it holds no number, and there
        // is nothing to delete.
        QVERIFY(tab->RgMemo->text().isEmpty());
        QVERIFY(!tab->Supp_Memo->isEnabled());

        // Down on the first row: stored order swapped, the row selected at its new place.
        tab->List->setCurrentItem(tab->List->topLevelItem(0));
        tab->VERSBASMEMO->click();
        QCOMPARE(column(Db::SqlStatement("select rgmemo from qx_memosoc where noidsoc = 1 order by hierar")), QStringList({"1", "2"}));
        QCOMPARE(tab->List->currentItem()->text(2), QStringLiteral("Nouveau Ω"));
        tab->VERSBASMEMO->click(); // already last: nothing moves
        QCOMPARE(column(Db::SqlStatement("select rgmemo from qx_memosoc where noidsoc = 1 order by hierar")), QStringList({"1", "2"}));

        // Printed in list order through the preview.
        Preview::Tableau printed;
        QString title;
        {
            // The driver must be in place before the click, since it acts on the preview while
            // that window is shown. The table and title are copied there and then, so the checks
            // below do not need the window any more.
            QxTest::ModalDriver driver([&](QWidget *shown) {
                if (auto *p = qobject_cast<apercu *>(shown)) {
                    printed = p->Tableau;
                    title = p->Tag;
                }
            });
            tab->ImprMemo_Click();
        }
        QCOMPARE(title, QStringLiteral("Mémos pour Acme"));
        // (the preview lays the comment's two lines out as rows of their own)
        QVERIFY(printed.text(1, 1).startsWith(QLatin1String("Ancien|BO")));
        // A memo takes a title row followed by its date and comment. After the header in row 0,
        // Ancien uses rows 1 and 2, Nouveau has its title in row 3, and its date stands in row 4.
        // Ancien comes first because of the move down.
        QVERIFY(printed.text(3, 1).startsWith(QStringLiteral("Nouveau Ω|BO")));
        QVERIFY(printed.text(4, 0).startsWith(QLatin1String("03/12/2026")));

        // Opened, changed, then deleted after the question.
        tab->List->setCurrentItem(tab->List->topLevelItem(1));
        // After the move the second line of the list is memo 2, which is the number expected in
        // the editor.
        tab->OpenSelected();
        QCOMPARE(tab->RgMemo->text(), QStringLiteral("2"));
        QVERIFY(tab->Supp_Memo->isEnabled());
        QxTest::saveWindowPicture(w, QStringLiteral("GesSocietes_memos"));
        // The answer is set before the click because the question is asked, and has to be
        // answered, inside Supp_Memo_Click.
        rec.answer(Msg::ResYes);
        tab->Supp_Memo_Click();
        QCOMPARE(rec.texts().last(), QStringLiteral("Mémo effacé"));
        QCOMPARE(tab->List->topLevelItemCount(), 1);
        w->close();
        // w is a QPointer, so if closing has already destroyed the window it is null here, and
        // deleting null does nothing.
        delete w;
    }

    // A memo and a document stored without a date show none, in the lists and the memo print.
    void undatedRowsShowNoDate()
    {
        QVERIFY(QxTest::openFreshSqlite());
        QVERIFY(addClient(1, 0, QStringLiteral("Acme")));
        // This date is the stored form of no date, so it must be turned into an empty text
        // wherever a date is shown.
        const QString none = QStringLiteral("1900-01-01 00:00:00");
        QVERIFY(insertRow(QStringLiteral("qx_memosoc"), {{"noidsoc", 1}, {"noressource", 0}, {"rgmemo", 1}, {"codememo", "APP"},
                                                          {"datememo", none}, {"titrememo", "Sans date"}, {"hierar", 0},
                                                          {"commentaire", "/"}, {"dtsaisie", none}, {"ordisaisie", "P"},
                                                          {"dtmodif", none}, {"ordimodif", "P"}}));
        QVERIFY(insertRow(QStringLiteral("qx_documents"), {{"noidsoc", 1}, {"noressource", 0}, {"rgdoc", 1}, {"datedoc", none},
                                                           {"codetypedoc", "DEV"}, {"chemin", "a.pdf"}, {"commentaire", "/"},
                                                           {"hierar", 0}}));
        QPointer<GesSocietes> w = openWindow<GesSocietes>(1);
        auto *memos = w->findChild<MemoTab *>();
        auto *docs = w->findChild<DocumentTab *>();
        QVERIFY(memos && docs);
        // The expected list holds one empty text, which checks that the row is there as well as
        // that its date is blank.
        QCOMPARE(listTexts(memos->List, 0), QStringList{QString()});
        QCOMPARE(listTexts(docs->List, 0), QStringList{QString()});
        Preview::Tableau printed;
        {
            QxTest::ModalDriver driver([&](QWidget *shown) {
                if (auto *p = qobject_cast<apercu *>(shown))
                    printed = p->Tableau;
            });
            memos->ImprMemo_Click();
        }
        // Makes sure there is something below the header; with an empty table the loop would prove
        // nothing.
        QVERIFY(printed.rows() > 1);
        for (int r = 0; r < printed.rows(); ++r)
            QVERIFY2(!printed.text(r, 0).contains(QLatin1String("1900")), qPrintable(printed.text(r, 0)));
        w->close();
        delete w;
    }

    // A person's documents and dependants tabs, with a path chosen in the folder and opened.
    void personTabsWindow()
    {
        QVERIFY(QxTest::openFreshSqlite());
        QxTest::MsgRecorder rec;
        QVERIFY(addClient(2, 1, QStringLiteral("Durand")));
        QVERIFY(insertRow(QStringLiteral("qx_typedoc"), {{"code", "DEV"}, {"libelle", "Devis"}}));
        QVERIFY(insertRow(QStringLiteral("qx_parentes"), {{"code", "FIL"}, {"libelle", "Fils"}}));
        const QString folder = QxTest::freshDir(QStringLiteral("documents"));
        QVERIFY(QDir(folder).mkpath(QStringLiteral("sous")));
        // An empty file is enough, since the test follows its path and never its content.
        QFile f(folder + QStringLiteral("/sous/devis.pdf"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // The documents folder is a setting, and it must be written before the window is used, as
        // stored paths are taken relative to it.
        QVERIFY(Module1::WriteRegistryValue(QStringLiteral("UTIL"), QStringLiteral("Documents"), folder));
        QString opened;
        const auto keptOpener = ModuleMail::UrlOpener();
        const auto keptChooser = DocumentFiles::FileChooser();
        // Both hooks are replaced so that no program starts and no file dialog waits for a user.
        // The lambdas refer to locals of this test, so the kept functions are put back at its end.
        ModuleMail::UrlOpener() = [&](const QUrl &u) { opened = u.toLocalFile(); return true; };
        DocumentFiles::FileChooser() = [&](QWidget *, const QString &, const QString &) { return folder + QStringLiteral("/sous/devis.pdf"); };

        QPointer<GesParticuliers> w = openWindow<GesParticuliers>(2);
        auto *docs = w->findChild<DocumentTab *>();
        auto *deps = w->findChild<DependantTab *>();
        QVERIFY(docs && deps);
        w->SSTab1->setCurrentIndex(DocumentTab::Tab);
        flush();
        docs->LibTypeDoc->setCurrentIndex(1);
        docs->DateDoc->setText(QStringLiteral("02/01/2026"));
        docs->detfic_Click();
        // The chooser returned a full path; the field holds the part below the documents folder,
        // which is the form stored in the table.
        QCOMPARE(docs->ChemDoc->text(), QStringLiteral("sous\\devis.pdf"));
        docs->Valid_Doc_Click();
        QCOMPARE(rec.count(), 0);
        // For a person the client number goes to noressource, and noidsoc stays 0.
        QCOMPARE(count(Db::SqlStatement("select count(*) from qx_documents where noidsoc = 0 and noressource = 2 and rgdoc = 1")), 1);
        docs->List->setCurrentItem(docs->List->topLevelItem(0));
        docs->OpenSelected();
        docs->Btn_OuvreDoc_Click();
        // The opener receives the canonical path, so the expected one is made canonical too.
        QCOMPARE(opened, QFileInfo(folder + QStringLiteral("/sous/devis.pdf")).canonicalFilePath());
        QVERIFY(exec(Db::SqlStatement("update qx_documents set chemin = '..\\..\\etc\\passwd'")));
        // The row and the field both get the path leading out of the folder, so the result does
        // not depend on which of them the button reads.
        docs->ChemDoc->setText(QStringLiteral("..\\..\\etc\\passwd"));
        // Emptied because it still holds the path opened before; if it stays empty, the opener was
        // not called.
        opened.clear();
        docs->Btn_OuvreDoc_Click();
        QVERIFY(opened.isEmpty());
        QVERIFY(rec.texts().last().contains(QStringLiteral("pas dans le répertoire")));
        QxTest::saveWindowPicture(w, QStringLiteral("GesParticuliers_documents"));

        w->SSTab1->setCurrentIndex(DependantTab::Tab);
        flush();
        QCOMPARE(deps->CivAyant->count(), 3);
        rec.clear();
        deps->Valid_Ayant_Click();
        QCOMPARE(rec.texts().last(), QStringLiteral("Vous devez saisir au moins le nom ou le prénom"));
        // A first name alone satisfies the check that has just failed, so the surname stays empty.
        deps->PrenomAyant->setText(QStringLiteral("Zoë"));
        deps->LibParente->setCurrentIndex(1);
        deps->DtNaissAyant->setFocus();
        // Six digits are read as day, month and two-digit year once the field loses the focus:
        // 290216 becomes 29/02/2016, a valid day because 2016 is a leap year.
        deps->DtNaissAyant->setText(QStringLiteral("290216"));
        deps->NomAyant->setFocus();
        QCOMPARE(deps->DtNaissAyant->text(), QStringLiteral("29/02/2016"));
        rec.clear();
        deps->Valid_Ayant_Click();
        QCOMPARE(rec.count(), 0);
        QCOMPARE(listTexts(deps->List, 0), QStringList({"Fils"}));
        // With no surname the name column shows the first name alone, without a blank in front.
        QCOMPARE(listTexts(deps->List, 1), QStringList({"Zoë"}));
        QCOMPARE(listTexts(deps->List, 2), QStringList({"29/02/2016"}));
        QxTest::saveWindowPicture(w, QStringLiteral("GesParticuliers_personnel"));
        w->close();
        delete w;
        ModuleMail::UrlOpener() = keptOpener;
        DocumentFiles::FileChooser() = keptChooser;
    }

    // The print tables of both windows' memos and of the client list.
    void printTables()
    {
        QCOMPARE(ClientPrints::PersonMemoTitle(QStringLiteral("Durand"), QStringLiteral("Anne")), QStringLiteral("Mémos pour Durand Anne"));
        QCOMPARE(ClientPrints::PersonMemoTitle(QString(), QStringLiteral("Anne")), QStringLiteral("Mémos pour Anne"));
        // The blank after the surname stays when there is no first name, while a missing surname
        // leaves none in front of the first name.
        QCOMPARE(ClientPrints::PersonMemoTitle(QStringLiteral("Durand"), QString()), QStringLiteral("Mémos pour Durand "));
        const Preview::Tableau m = ClientPrints::MemoTable({{"01/02/2026", " ", "T", "C"}});
        // One memo gives three rows: the header, the title row and the row with date and comment.
        QCOMPARE(m.rows(), 3);
        QCOMPARE(m.colWidth(0), 3000);
        QCOMPARE(m.colWidth(1), 7500);
        QCOMPARE(m.text(1, 0), QStringLiteral(" |BO"));

        // The widths end in .5 on an even number, so rounding halves upwards would show as 2501
        // and 1501. The column of width 0 stays in the table.
        const QVector<ClientPrints::ListColumn> cols = {{"Libellé", 2500.5, false}, {"Nom", 1500.5, true}, {"NoId", 0, true}};
        const Preview::Tableau s = ClientPrints::SimpleClientTable(cols, {{"Acme", "Dupont (Mr)", "7"}});
        QCOMPARE(s.rows(), 2);
        QCOMPARE(s.colWidth(0), 2500);   // a half goes to the even neighbour
        QCOMPARE(s.colWidth(1), 1500);
        QCOMPARE(s.colWidth(2), 0);
        // The column flagged true carries a mark after its text, "|B" in the header and "|R" in
        // the rows; the cell of the unflagged Libellé column stays plain.
        QCOMPARE(s.text(0, 1), QStringLiteral("Nom|B"));
        QCOMPARE(s.text(1, 0), QStringLiteral("Acme"));
        QCOMPARE(s.text(1, 1), QStringLiteral("Dupont (Mr)|R"));

        // The positions matter: 2 is the telephone, 7 the mobile, 8 and 9 the address lines, 10
        // and 11 the postcode and town. Index 9 holds a blank, and the printed address leaves that
        // line out.
        QStringList row = {"Acme", "Dupont", "01", "7", "0", "", "  ", "06", "1 rue", " ", "75001", "Paris"};
        Preview::Tableau a = ClientPrints::AddressClientTable({row});
        // One client takes three rows: the header, a row with the name, and a row with address and
        // telephones.
        QCOMPARE(a.rows(), 3);
        QCOMPARE(a.text(0, 1), QStringLiteral("Contact"));
        QCOMPARE(a.text(1, 0), QStringLiteral("Acme|BO"));
        QCOMPARE(a.text(2, 0), QStringLiteral("1 rue\r\n75001 Paris"));
        QCOMPARE(a.text(2, 1), QStringLiteral("Tel : 01\r\nMob : 06"));
        row[9] = QStringLiteral("Bât B");
        row[2] = QString();
        row[7] = QString();
        a = ClientPrints::AddressClientTable({row});
        QCOMPARE(a.text(2, 0), QStringLiteral("1 rue\r\nBât B\r\n75001 Paris"));
        // The "Tel : " line stays even without a number, whereas an empty mobile drops its line
        // altogether.
        QCOMPARE(a.text(2, 1), QStringLiteral("Tel : "));
    }
};

// As the test class is declared in this .cpp file, its moc output has to be included below.
QX_TEST(TestClientSubRecords)
#include "test_clientsubrecords.moc"

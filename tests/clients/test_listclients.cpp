/*
 * Takes the client list from its search criteria to the screen: the statement built from them, the
 * rows read back, the sort in memory, the window with its lock and printing, and the picker of
 * mail recipients. Helpers insert rows from defaults, build Criteria and reduce a read to client
 * numbers, so one comparison checks both which clients pass and in what order. Tests with a _data
 * function take their back-end from it and fill the base themselves. The database, the window
 * instance, the open flag, the client opener and the clock are shared by the whole program, so
 * each test sets up what it needs before showing a window.
 */
#include "tests/support/testsupport.h"
#include "tests/support/testdb.h"
#include "tests/clients/clientsfixture.h"
#include "core/db/textorder.h"
#include "clients/clientlist.h"
#include "clients/freedefinitions.h"
#include "clients/frm_envoimailclient.h"
#include "clients/listclients.h"
#include "core/clock.h"
#include "core/helpers/general.h"
#include "output/apercu.h"
#include "output/choixedit.h"
#include "core/widgets/multiselectdropdown.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <numeric>

using namespace ClientsFixture;

namespace {
// The day every "active today" check is measured against: a contract ended 2026-06-30 is over, one
// begun 2026-02-01 without an end is running. Moving this date can change the expected lists of
// the contract tests.
const QDate kToday(2026, 12, 14);

// Inserts one client from defaults, with "/" standing for an empty text. The number is chosen by
// the caller, because the tests compare lists of numbers and the number also breaks ties in the
// sort.
bool addClient(qint64 n, int kind, const QString &libsoc, const QString &nomcont, const QVariantMap &more = {})
{
    QVariantMap v{{"noidsoc", n}, {"typesoc", kind}, {"libsoc", libsoc}, {"nomcont", nomcont}, {"sexecont", 0}, {"cloture", 0}};
    for (const char *t : {"groupesoc", "secteursoc", "prenomcont", "adrsoc", "adrcompsoc", "cpsoc", "villesoc", "payssoc", "etatsoc",
                          "telsoc", "mobsoc", "faxsoc", "mailsoc", "websoc", "commentsoc", "nomico"})
        v.insert(QString::fromLatin1(t), QStringLiteral("/"));
    // Applied last, so an entry of more replaces the default of the same column: {"cloture", 1}
    // turns the open client into a closed one.
    for (auto it = more.begin(); it != more.end(); ++it)
        v.insert(it.key(), it.value());
    return insertRow(QStringLiteral("qx_societes"), v);
}

// Inserts one contract of a client; rg tells apart several contracts of the same client. The tests
// give an open contract the end date 1900-01-01, and the start date also serves as entry and
// modification date, which these tests don't look at.
bool addContract(qint64 client, int rg, const QString &code, const QString &start, const QString &end)
{
    return insertRow(QStringLiteral("qx_contratsoc"), {{"noidsoc", client}, {"rgpcont", rg}, {"codecontrat", code}, {"dtdeb", start},
                                                       {"dtfin", end}, {"refinterne", "/"}, {"refclient", "/"}, {"hierar", 0},
                                                       {"commentaire", "/"}, {"dtsaisie", start}, {"ordisaisie", "P"},
                                                       {"dtmodif", start}, {"ordimodif", "P"}});
}

// The texts a row needs to build its cells. The civilities are indexed by sexecont: 0 gives Mr, 1
// Mme, 2 Mle. With namePersons false a person's first cell reads "Particulier" in place of the
// contact's name, which also changes where the row is sorted.
ClientList::RowWords words(bool namePersons = true)
{
    ClientList::RowWords w;
    w.person = QStringLiteral("Particulier");
    w.namePersons = namePersons;
    w.civilities = {QStringLiteral("Mr"), QStringLiteral("Mme"), QStringLiteral("Mle")};
    return w;
}

// Reads the clients that pass the criteria and keeps their numbers in list order. A failed read
// gives {-1}, a number no test inserts, so it can't be mistaken for an empty result; the error is
// cleared so that it doesn't stay on the shared database.
QList<qint64> numbers(const ClientList::Criteria &c, bool namePersons = true)
{
    QVector<ClientList::Row> rows;
    if (!ClientList::Read(*SharedDatabase, c, words(namePersons), &rows)) {
        SharedDatabase->clearError();
        return {-1};
    }
    QList<qint64> out;
    for (const ClientList::Row &r : rows)
        out << r.number;
    return out;
}

// Criteria with a single search row, the other rows keeping their defaults. Closure 2 lists open
// and closed clients alike, so nothing but the search row narrows the result. The code matters for
// the free fields, 13 and 14, where it names the column; the other searches leave it at "/".
ClientList::Criteria search(int field, int criterion, const QString &value, const QString &code = QStringLiteral("/"))
{
    ClientList::Criteria c;
    c.closure = 2;
    c.rows[0] = {field, code, criterion, value};
    return c;
}

// A small client base: names in several scripts, wildcards, a person, a closed client.
void fillBase()
{
    // The names come in pairs that expose a wildcard taken literally or not: as a pattern, "100%"
    // would also match "1000 Bio" and "A_B" would also match "AxB". Clients 6 and 7 have contacts
    // equal but for case, so only civility or number can order them.
    QVERIFY(addClient(1, 0, QStringLiteral("Éléonore SA"), QStringLiteral("Dupont"), {{"villesoc", "Paris"}, {"secteursoc", "BTP"}}));
    QVERIFY(addClient(2, 0, QStringLiteral("100% Bio"), QStringLiteral("Ølsen"), {{"secteursoc", "agr"}}));
    QVERIFY(addClient(3, 0, QStringLiteral("1000 Bio"), QStringLiteral("Łukasz")));
    QVERIFY(addClient(4, 0, QStringLiteral("A_B"), QStringLiteral("Ωmega")));
    QVERIFY(addClient(5, 0, QStringLiteral("AxB l'usine"), QStringLiteral("中文")));
    QVERIFY(addClient(6, 1, QStringLiteral("/"), QStringLiteral("durand"), {{"sexecont", 1}}));
    QVERIFY(addClient(7, 1, QStringLiteral("/"), QStringLiteral("Durand"), {{"sexecont", 2}}));
    QVERIFY(addClient(8, 0, QStringLiteral("Fermée"), QStringLiteral("/"), {{"cloture", 1}}));
    QVERIFY(insertRow(QStringLiteral("qx_libresoc"), {{"noidsoc", 3}, {"ch1", "rouge"}, {"ch2", "/"}, {"ch3", "/"}, {"ch4", "/"}, {"ch5", "/"},
                                                       {"ch6", "/"}, {"ch7", "/"}, {"tb1", "/"}, {"tb2", "T2"}, {"tb3", "/"}, {"tb4", "/"}}));
}
} // namespace

// QtTest runs the private slots in the order they are declared and calls a test once for each row
// of its _data function, with cleanup after each of those calls. The tests insert fixed client
// numbers from 1 up, so each relies on QX_OPEN_BACKEND giving it a base without clients.
// statementShape and mailPicker open no database at all.
class TestListClients : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Both settings are read far from here: the date by what the window shows and tests as
        // today, the computer name by the lock, where POSTE1 must differ from the POSTE2 that
        // listWindow writes as the other holder.
        Clock::setFixed(QDateTime(kToday, QTime(10, 0)));
        General::SetComputerNameForTests(QStringLiteral("POSTE1"));
    }
    // Runs after a failed test too. listWindow installs an opener that holds a reference to one of
    // its local variables; putting an empty one back keeps a later test from calling it once that
    // variable is gone.
    void cleanup()
    {
        flush();
        ListClients::OpenClient() = [](QWidget *, qint64, int) {};
    }
    void cleanupTestCase()
    {
        Clock::setFixed(QDateTime());
        QxTest::closeSharedDatabase();
    }

    void statementShape()
    {
        // Untouched criteria mean open clients only, with no search row. The closure is written as
        // a constant, hence no parameters. The column list is compared word for word, so adding or
        // moving a column must be done here as well.
        ClientList::Criteria c;
        const Db::SqlStatement s = ClientList::Statement(c);
        QVERIFY(s.textSql().startsWith(QLatin1String("select typesoc,libsoc,nomcont,prenomcont,telsoc,noidsoc,sexecont,nomico,faxsoc,"
                                                     "mobsoc,adrsoc,adrcompsoc,cpsoc,villesoc from qx_societes ")));
        QVERIFY(s.textSql().endsWith(QLatin1String(" where cloture = 0 order by libsoc,nomcont,noidsoc")));
        QVERIFY(s.params().isEmpty());
        // A typed value is bound, never written into the text; an unknown code adds nothing.
        c = search(0, 0, QStringLiteral("x' or 1=1 --"));
        // Field 20 with code zz9 names no column. The row must drop out whole, its value included,
        // or the parameter count would be 2 and no longer match the placeholders.
        c.rows[1] = {20, QStringLiteral("zz9"), 0, QStringLiteral("v")};
        const Db::SqlStatement t = ClientList::Statement(c);
        QVERIFY(!t.textSql().contains(QLatin1String("1=1")));
        QCOMPARE(t.params().size(), 1);
        QCOMPARE(t.params()[0].toString(), QStringLiteral("%x' or 1=1 --%"));
        // The title is for reading, not for SQL, so the quote in l'a stays single. Row 1 has a
        // value but an empty field text, which leaves two spaces before "Contient"; row 2 holds "
        // / ", which counts as empty once trimmed and adds nothing.
        ClientList::TitleParts p;
        p.plural = QStringLiteral("Clients");
        p.fieldTexts = {QStringLiteral("Libellé"), QString(), QString()};
        p.criterionTexts = {QStringLiteral("Contient"), QStringLiteral("Contient"), QStringLiteral("Contient")};
        c = search(0, 0, QStringLiteral("l'a"));
        c.rows[1].value = QStringLiteral("sans champ");
        c.rows[2].value = QStringLiteral(" / ");
        QCOMPARE(ClientList::Title(c, p), QStringLiteral("Liste des Clients - Libellé Contient 'l'a' -  Contient 'sans champ'"));
        // The contract part goes on a line of its own after "\r", behind the search rows: the
        // choice, the test and the first date, with no space added between the last two.
        c.contract.on = true;
        p.contractText = QStringLiteral("Sans contrat");
        p.testText = QStringLiteral("Actif à la date du :");
        p.firstText = QStringLiteral("14/12/2026");
        QVERIFY(ClientList::Title(c, p).endsWith(QStringLiteral("\rSans contrat Actif à la date du :14/12/2026")));
    }

    // Every criterion on both back-ends: accents and case ignored, wildcards typed match themselves.
    void criteria_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    // Each search is aimed at values that only the expected clients hold, so a wrong column or a
    // loose comparison shows up as an extra or a missing number.
    void criteria()
    {
        QX_OPEN_BACKEND(true);
        fillBase();
        QCOMPARE(numbers(search(0, 0, QStringLiteral("éléo"))), QList<qint64>({1}));
        QCOMPARE(numbers(search(0, 1, QStringLiteral("ELEO"))), QList<qint64>({1}));
        // Only "100% Bio" contains a percent sign. Were it left as a wildcard, the pattern would
        // accept all 8 clients; the same goes for the underscore and client 4 below.
        QCOMPARE(numbers(search(0, 0, QStringLiteral("%"))), QList<qint64>({2}));
        QCOMPARE(numbers(search(0, 0, QStringLiteral("_"))), QList<qint64>({4}));
        QCOMPARE(numbers(search(0, 2, QStringLiteral("l'usine"))), QList<qint64>({5}));
        // No name contains an exclamation mark, so the right answer is an empty list, which
        // numbers keeps distinct from a failed read.
        QCOMPARE(numbers(search(0, 0, QStringLiteral("!"))), QList<qint64>());
        QCOMPARE(numbers(search(1, 0, QStringLiteral("ølsen"))), QList<qint64>({2}));
        QCOMPARE(numbers(search(1, 0, QStringLiteral("中"))), QList<qint64>({5}));
        QCOMPARE(numbers(search(5, 0, QStringLiteral("par"))), QList<qint64>({1}));
        QCOMPARE(numbers(search(13, 0, QStringLiteral("ROU"), QStringLiteral("ch1"))), QList<qint64>({3}));
        // The free fields share one run of codes: ch1 to ch7 are the text columns and the tb
        // columns follow, so ch8 is tb1 and ch9 is tb2. Client 3 holds "T2" in tb2 only, which
        // proves the mapping.
        QCOMPARE(numbers(search(14, 0, QStringLiteral("t2"), QStringLiteral("ch9"))), QList<qint64>({3}));
        // A value of blanks filters nothing.
        QCOMPARE(numbers(search(0, 0, QStringLiteral("   "))).size(), 8);

        ClientList::Criteria c;
        QCOMPARE(numbers(c).size(), 7);      // not closed
        c.closure = 1;
        QCOMPARE(numbers(c), QList<qint64>({8}));
        // Kinds filter only once allKinds is off. Here the two persons come out as 7 then 6, since
        // "Durand (Mle)" sorts before "durand (Mme)" when case is ignored.
        c.closure = 2;
        c.allKinds = false;
        c.kinds = {QStringLiteral("1")};
        QCOMPARE(numbers(c), QList<qint64>({7, 6}));
        c.kinds = {QStringLiteral("0"), QStringLiteral("1")};
        QCOMPARE(numbers(c).size(), 8);
        // An empty choice with allKinds off lists everybody, the same 8 as with both kinds ticked,
        // and not nobody.
        c.kinds.clear();
        QCOMPARE(numbers(c).size(), 8);
        // Sectors are compared without regard to case: "btp" finds "BTP" and "AGR" finds "agr".
        // Client 2 comes first because "100% Bio" sorts before "Éléonore SA".
        c.allSectors = false;
        c.sectors = {QStringLiteral("btp"), QStringLiteral("AGR")};
        QCOMPARE(numbers(c), QList<qint64>({2, 1}));
    }

    // The contract criterion, read in one statement whatever the number of clients.
    void contractCriterion_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    // Three clients cover the three states: an open contract, one that ended before today, and
    // none. Choice 0 accepts any contract, 1 wants clients without one, 2 wants the contract named
    // by code.
    void contractCriterion()
    {
        QX_OPEN_BACKEND(true);
        QVERIFY(addClient(1, 0, QStringLiteral("Ouvert"), QStringLiteral("/")));
        QVERIFY(addClient(2, 0, QStringLiteral("Fini"), QStringLiteral("/")));
        QVERIFY(addClient(3, 0, QStringLiteral("Sans"), QStringLiteral("/")));
        QVERIFY(addContract(1, 1, QStringLiteral("maint"), QStringLiteral("2026-01-01 00:00:00"), QStringLiteral("1900-01-01 00:00:00")));
        QVERIFY(addContract(2, 1, QStringLiteral("LOC"), QStringLiteral("2025-01-01 00:00:00"), QStringLiteral("2026-06-30 00:00:00")));
        ClientList::Criteria c;
        c.contract.on = true;
        c.contract.first = kToday;
        QCOMPARE(numbers(c), QList<qint64>({1}));               // any contract active today
        // Client 2 is left out although its contract is over: an ended contract still counts as
        // having one.
        c.contract.choice = 1;
        QCOMPARE(numbers(c), QList<qint64>({3}));               // without any contract
        c.contract.choice = 2;
        // The code is trimmed and compared without case, so " MAINT " finds the contract stored as
        // "maint".
        c.contract.code = QStringLiteral(" MAINT ");
        QCOMPARE(numbers(c), QList<qint64>({1}));
        c.contract.choice = 0;
        c.contract.test = ClientList::DateTest::StartingBetween;
        // Contract 2 starts on 2025-01-01, exactly the second date, so this also checks that the
        // upper bound belongs to the range.
        c.contract.first = QDate(2024, 12, 1);
        c.contract.second = QDate(2025, 1, 1);
        QCOMPARE(numbers(c), QList<qint64>({2}));
        c.contract.test = ClientList::DateTest::EndingBetween;
        c.contract.first = QDate(2026, 6, 1);
        c.contract.second = QDate(2026, 7, 1);
        QCOMPARE(numbers(c), QList<qint64>({2}));               // an open contract has no end in range
        // Counts statements for this read alone, so the counter is reset just before it. The
        // figure must not grow with the number of clients: a query per client would already give
        // more with the three inserted here.
        SharedDatabase->resetStatementCount();
        QVector<ClientList::Row> rows;
        QVERIFY(ClientList::Read(*SharedDatabase, c, words(), &rows));
        QCOMPARE(SharedDatabase->statementCount(), 2 + QxTest::readStateStatements()); // the contracts, the clients
    }

    // A client with several contracts passes when any one of them does, whichever comes first;
    // "without contract" keeps only clients with none.
    void severalContracts_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void severalContracts()
    {
        QX_OPEN_BACKEND(true);
        QVERIFY(addClient(1, 0, QStringLiteral("Ancien puis ouvert"), QStringLiteral("/")));
        QVERIFY(addClient(2, 0, QStringLiteral("Ouvert puis ancien"), QStringLiteral("/")));
        QVERIFY(addClient(3, 0, QStringLiteral("Deux anciens"), QStringLiteral("/")));
        QVERIFY(addClient(4, 0, QStringLiteral("Sans"), QStringLiteral("/")));
        // Clients 1 and 2 each have one running and one ended contract, in opposite order of
        // rgpcont, so code that looked only at the first or the last contract would lose one of
        // them. Client 3 has two ended contracts and client 4 none.
        QVERIFY(addContract(1, 1, QStringLiteral("LOC"), QStringLiteral("2020-01-01 00:00:00"), QStringLiteral("2021-01-01 00:00:00")));
        QVERIFY(addContract(1, 2, QStringLiteral("MAINT"), QStringLiteral("2026-01-01 00:00:00"), QStringLiteral("1900-01-01 00:00:00")));
        QVERIFY(addContract(2, 1, QStringLiteral("MAINT"), QStringLiteral("2026-02-01 00:00:00"), QStringLiteral("1900-01-01 00:00:00")));
        QVERIFY(addContract(2, 2, QStringLiteral("LOC"), QStringLiteral("2019-01-01 00:00:00"), QStringLiteral("2019-06-30 00:00:00")));
        QVERIFY(addContract(3, 1, QStringLiteral("MAINT"), QStringLiteral("2018-01-01 00:00:00"), QStringLiteral("2018-12-31 00:00:00")));
        QVERIFY(addContract(3, 2, QStringLiteral("LOC"), QStringLiteral("2019-01-01 00:00:00"), QStringLiteral("2019-12-31 00:00:00")));
        QVERIFY(insertRow(QStringLiteral("qx_contrats"), {{"code", "LOC"}, {"libelle", "Location"}, {"duree", 12}}));
        QVERIFY(insertRow(QStringLiteral("qx_contrats"), {{"code", "MAINT"}, {"libelle", "Maintenance"}, {"duree", 12}}));
        // One set of contract criteria with the numbers it must list, in name order. That order
        // puts 3 before 2, as "Deux anciens" comes before "Ouvert puis ancien".
        struct Case {
            int choice;
            const char *code;
            ClientList::DateTest test;
            QDate first, second;
            QList<qint64> listed;
        };
        // With a code chosen, the same contract must satisfy both code and dates: no LOC runs
        // today, so the fourth case is empty although clients 1 and 2 have a MAINT that does. The
        // last two cases touch the bounds: client 3's LOC ends on 2019-12-31, and client 2's LOC
        // starts on 2019-01-01.
        const Case cases[] = {
            {0, "/", ClientList::DateTest::ActiveOn, kToday, {}, {1, 2}},
            {1, "/", ClientList::DateTest::ActiveOn, kToday, {}, {4}},
            {2, "MAINT", ClientList::DateTest::ActiveOn, kToday, {}, {1, 2}},
            {2, "LOC", ClientList::DateTest::ActiveOn, kToday, {}, {}},
            {2, "LOC", ClientList::DateTest::EndingBetween, QDate(2019, 1, 1), QDate(2019, 12, 31), {3, 2}},
            {0, "/", ClientList::DateTest::StartingBetween, QDate(2018, 1, 1), QDate(2019, 1, 1), {3, 2}},
        };
        for (const Case &k : cases) {
            ClientList::Criteria c;
            c.contract.on = true;
            c.contract.choice = k.choice;
            c.contract.code = QString::fromLatin1(k.code);
            c.contract.test = k.test;
            c.contract.first = k.first;
            c.contract.second = k.second;
            QCOMPARE(numbers(c), k.listed);
        }
    }

    // Each line of the window shows its row's cells, the kind's picture and its tag.
    void windowLines_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void windowLines()
    {
        QX_OPEN_BACKEND(true);
        QxTest::MsgRecorder rec;
        fillBase();
        // Gives client 5 a distinct text in five columns, so that two cells swapped in the window
        // can't pass unnoticed, as they would between two empty ones.
        QVERIFY(exec(Db::SqlStatement("update qx_societes set telsoc = 'Ø 01', faxsoc = 'Ł', mobsoc = 'Ω', adrcompsoc = '中', cpsoc = '75001'"
                                      " where noidsoc = 5")));
        // Dropping the instance before asking for it again gives this test its own window instead
        // of one set up from an earlier base.
        ListClientsInstance.release();
        QPointer<ListClients> w = ListClientsInstance.get();
        ClientListOpen = true;
        w->show();
        flush();
        QCOMPARE(w->ListView1->topLevelItemCount(), w->Rows.size());
        // Seven of the eight clients: the window starts on clients that are not closed, so number
        // 8 is missing.
        QCOMPARE(w->Rows.size(), 7);
        for (int i = 0; i < w->Rows.size(); ++i) {
            const QTreeWidgetItem *it = w->ListView1->topLevelItem(i);
            for (int c = 0; c < 12; ++c)
                QCOMPARE(it->text(c), w->Rows[i].cell(c));
            QCOMPARE(it->data(0, Qt::UserRole).toString(), QStringLiteral("C%1").arg(i + 1));
            QVERIFY(!it->icon(0).isNull());
            if (w->Rows[i].number == 5)
                QCOMPARE(QStringList({it->text(2), it->text(6), it->text(7), it->text(9), it->text(10)}),
                         QStringList({"Ø 01", "Ł", "Ω", "中", "75001"}));
        }
        // Finds a client's line by its number, as the position depends on the sort. Ask only for a
        // listed client: for -1 topLevelItem returns null, and key below reads the icon straight
        // from it.
        const auto index = [&](qint64 n) {
            for (int i = 0; i < w->Rows.size(); ++i)
                if (w->Rows[i].number == n)
                    return i;
            return -1;
        };
        // Two companies share a picture; the two persons' civilities each have their own.
        const auto key = [&](qint64 n) { return w->ListView1->topLevelItem(index(n))->icon(0).pixmap(16).toImage(); };
        // QIcon has no comparison of its own, so the pictures are compared as 16-pixel images.
        // Clients 6 and 7 are both persons and differ only in civility, Mme and Mle.
        QCOMPARE(key(1), key(2));
        QVERIFY(key(6) != key(1));
        QVERIFY(key(6) != key(7));
        QCOMPARE(rec.count(), 0);
        w->close();
        ListClientsInstance.release();
    }

    // Every cell of a row as the list shows it: the name or the contact with its civility, "/"
    // as an empty cell, the number and the kind; texts in any script as typed.
    void rowCells_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void rowCells()
    {
        QX_OPEN_BACKEND(true);
        // The five clients take the separate paths of a row: a company with most cells filled, a
        // person, a person without a name, a company called "Particulier", and one with neither
        // name nor a known civility.
        QVERIFY(addClient(11, 0, QStringLiteral("Ünal SA"), QStringLiteral("Łukasz"),
                          {{"telsoc", "01 02"}, {"mobsoc", "06"}, {"adrsoc", "3 rue Ω"}, {"cpsoc", "75001"}, {"villesoc", "中山"},
                           {"nomico", "u.png"}}));
        QVERIFY(addClient(12, 1, QStringLiteral("/"), QStringLiteral("Ølsen"), {{"sexecont", 2}, {"faxsoc", "Ø"}}));
        QVERIFY(addClient(13, 1, QStringLiteral("/"), QStringLiteral("/"), {{"sexecont", 1}}));
        QVERIFY(addClient(14, 0, QStringLiteral("Particulier"), QStringLiteral("Dupont"), {{"adrcompsoc", "bât. 中"}}));
        QVERIFY(addClient(15, 0, QStringLiteral("/"), QStringLiteral("/"), {{"sexecont", 7}}));
        ClientList::Criteria c;
        c.closure = 2;
        // The expected cells by client number. Client 14 is of kind 0 but shows its contact,
        // because its name equals the word for a person; client 15 keeps "/" as its name, since
        // neither name nor kind makes it one. Its sexecont of 7 is beyond the civilities and falls
        // back to Mr. The sixth cell stays empty in each row.
        const QMap<qint64, QStringList> named{
            {11, {"Ünal SA", "Łukasz (Mr)", "01 02", "11", "0", "", "", "06", "3 rue Ω", "", "75001", "中山"}},
            {12, {"Ølsen (Mle)", "Ølsen (Mle)", "", "12", "1", "", "Ø", "", "", "", "", ""}},
            {13, {" (Mme)", " (Mme)", "", "13", "1", "", "", "", "", "", "", ""}},
            {14, {"Dupont (Mr)", "Dupont (Mr)", "", "14", "0", "", "", "", "", "bât. 中", "", ""}},
            {15, {"/", " (Mr)", "", "15", "0", "", "", "", "", "", "", ""}}};
        for (const bool namePersons : {true, false}) {
            QVector<ClientList::Row> rows;
            QVERIFY(ClientList::Read(*SharedDatabase, c, words(namePersons), &rows));
            QCOMPARE(rows.size(), 5);
            for (const ClientList::Row &r : rows) {
                QStringList cells;
                for (int i = 0; i < 12; ++i)
                    cells << r.cell(i);
                // Only the first cell depends on namePersons, and only for the three rows taken as
                // persons; client 15 keeps its "/" either way. The contact cell names the person
                // in both modes.
                QStringList expected = named.value(r.number);
                if (!namePersons && (r.number == 12 || r.number == 13 || r.number == 14))
                    expected[0] = QStringLiteral("Particulier");
                QCOMPARE(cells, expected);
                // The picture name follows the same rule as the cells: a stored "/" comes back as
                // an empty text.
                QCOMPARE(r.nomico, r.number == 11 ? QStringLiteral("u.png") : QString());
            }
        }
        // The accessors return the stored texts, without the civility that cell(1) adds to the
        // contact.
        QVector<ClientList::Row> rows;
        QVERIFY(ClientList::Read(*SharedDatabase, c, words(), &rows));
        for (const ClientList::Row &r : rows)
            if (r.number == 11)
                QCOMPARE(QStringList({r.libsoc(), r.nomcont()}), QStringList({"Ünal SA", "Łukasz"}));
    }

    // Equal texts keep one order on both back-ends: by name, contact, number.
    void stableSort_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void stableSort()
    {
        QX_OPEN_BACKEND(true);
        fillBase();
        ClientList::Criteria c;
        c.closure = 2;
        // Every person reads "Particulier": they follow by name, then by number.
        QCOMPARE(numbers(c, false), QList<qint64>({2, 3, 5, 4, 1, 8, 6, 7}));
        // The shown names now take part: "Durand (Mle)" comes before "durand (Mme)", so 7 precedes
        // 6, and both move up ahead of "Éléonore SA". Row 5 is therefore client 6 in the checks
        // below.
        QCOMPARE(numbers(c, true), QList<qint64>({2, 3, 5, 4, 7, 6, 1, 8}));
        QVector<ClientList::Row> rows;
        QVERIFY(ClientList::Read(*SharedDatabase, c, words(), &rows));
        QCOMPARE(rows[5].cell(0), QStringLiteral("durand (Mme)"));
        QCOMPARE(rows[5].cell(1), QStringLiteral("durand (Mme)"));
        QCOMPARE(rows[5].cell(3), QStringLiteral("6"));
        QCOMPARE(rows[5].cell(4), QStringLiteral("1"));
        QCOMPARE(rows[5].cell(6), QString());
        ClientList::SortRows(&rows, 3, false); // as text: "10" would come before "9"
        QCOMPARE(rows[0].number, 1);
        // "Fermée" was last going up, so it must be first going down.
        ClientList::SortRows(&rows, 0, true);
        QCOMPARE(rows[0].number, 8);
    }

    // A header click on rows that come in a few runs of order, equal texts among them, sorts
    // as a stable sort does, both ways.
    void sortOfRuns_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void sortOfRuns()
    {
        QX_OPEN_BACKEND(true);
        QVERIFY(SharedDatabase->beginTrans());
        // The city letter comes from i % 60 / 10, so it changes every 10 rows and starts over
        // every 60: row 75 gives 75 % 60 = 15, then 15 / 10 = 1, "É". The list is thus made of 24
        // runs, each city holding 40 rows in four separate places.
        for (int i = 0; i < 240; ++i)
            QVERIFY(addClient(i + 1, 0, QStringLiteral("Société %1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("/"),
                              {{"villesoc", QStringLiteral("Ville %1").arg(QChar(u"AÉBCDΩ"[i % 60 / 10]))}}));
        QVERIFY(SharedDatabase->commitTrans());
        ClientList::Criteria c;
        c.closure = 2;
        QVector<ClientList::Row> rows;
        QVERIFY(ClientList::Read(*SharedDatabase, c, words(), &rows));
        QCOMPARE(rows.size(), 240);
        for (const bool descending : {false, true}) {
            QVector<ClientList::Row> sorted = rows;
            ClientList::SortRows(&sorted, 11, descending);
            QVector<int> expected(rows.size());
            std::iota(expected.begin(), expected.end(), 0);
            // The reference sorts positions rather than rows, so it shows where each row has to
            // go. Going down is cmp > 0 and not the ascending list reversed: rows of one city keep
            // their order both ways, so "Ville Ω" runs through numbers 51 to 60, then 111 to 120.
            std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
                const int cmp = Db::compareTexts(rows[a].cell(11), rows[b].cell(11));
                return descending ? cmp > 0 : cmp < 0;
            });
            QList<qint64> want, got;
            for (int i = 0; i < rows.size(); ++i) {
                want << rows[expected[i]].number;
                got << sorted[i].number;
            }
            QCOMPARE(got, want);
        }
    }

    // The client list sorts in memory in the order the database gives every other list (the
    // statistics' company list: "order by libsoc"), equal names by number; a header click too.
    void oneOrderWithTheDatabase_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void oneOrderWithTheDatabase()
    {
        QX_OPEN_BACKEND(true);
        // Ligatures, accents and signs such as "_" and "[" are where a sort in memory and a
        // database collation most easily part ways.
        const QStringList names{"Zoé Gaël", "Ærø Trading", "oeuvre", "Œuvre", "Z", "_x", "[y", "abc", "côté", "cote", "Éole", "côte"};
        // Spreads the numbers so that they don't follow the order of insertion: with 12 names they
        // run 1, 6, 11, 4 and so on. They stay distinct only while the count of names is not a
        // multiple of 5.
        for (int i = 0; i < names.size(); ++i)
            QVERIFY(addClient((i * 5) % names.size() + 1, 0, names[i], QStringLiteral("/")));
        QStringList database;
        Db::Recordset rs;
        QVERIFY(SharedDatabase->query(Db::SqlStatement("select noidsoc from qx_societes order by libsoc, noidsoc"), rs));
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            database << rs.text(0);
        ClientList::Criteria c;
        c.closure = 2;
        QStringList listed;
        // A failed read would give "-1" here and so fail the comparison with the database's order.
        for (qint64 n : numbers(c))
            listed << QString::number(n);
        QCOMPARE(listed, database);
        // A header click on the name: the same order, equal names as they stood.
        QVector<ClientList::Row> rows;
        QVERIFY(ClientList::Read(*SharedDatabase, c, words(), &rows));
        QStringList before;
        for (const ClientList::Row &r : rows)
            before << Db::textKey(r.libsoc());
        // Reversing first gives the sort real work to do. Equal names then stay in reversed order,
        // since the sort is stable, which is why the text keys are compared and not the numbers.
        std::reverse(rows.begin(), rows.end());
        ClientList::SortRows(&rows, 0, false);
        QStringList after;
        for (const ClientList::Row &r : rows)
            after << Db::textKey(r.libsoc());
        QCOMPARE(after, before);
    }

    // The window: its set-up, refills, sort, opening under the lock, creation and printing.
    void listWindow_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    // One long scenario on a single window: each step starts from the list, sort and selection
    // left by the one before, so moving a step changes what the next ones expect.
    void listWindow()
    {
        QX_OPEN_BACKEND(true);
        QxTest::MsgRecorder rec;
        fillBase();
        QVERIFY(insertRow(QStringLiteral("qx_secteurs"), {{"code", "BTP"}, {"libelle", "Bâtiment"}}));
        QVERIFY(insertRow(QStringLiteral("qx_contrats"), {{"code", "MAINT"}, {"libelle", "Maintenance"}, {"duree", 12}}));
        // The update below needs the definition row to exist, and both must come before the window
        // is created, because it takes the titles of its free fields during set-up.
        QVERIFY(lecturesbase::ReadFreeFieldDefs()); // writes the definition row
        QVERIFY(exec(Db::SqlStatement("update qx_chlibres set ch1 = 'Couleur', ch2 = '  ' where typechlibre = 0")));
        using Opened = QList<QPair<qint64, int>>;
        Opened opened;
        // Records what would be opened instead of showing a client window. The list is captured by
        // reference, so this opener must not outlive the test; cleanup replaces it.
        ListClients::OpenClient() = [&](QWidget *, qint64 n, int kind) { opened.append({n, kind}); };
        ListClientsInstance.release();
        QPointer<ListClients> w = ListClientsInstance.get();
        ClientListOpen = true;
        w->show();
        flush();
        QVERIFY(w->SetUpDone);
        QCOMPARE(w->windowTitle(), QStringLiteral("Liste des Clients"));
        QCOMPARE(w->ListView1->topLevelItemCount(), 7);
        QCOMPARE(w->ComboCloture->itemText(0), QStringLiteral("Non clôturés"));
        QVERIFY(w->AffNomP->isChecked());
        // No search field is chosen at first. The free fields come after the 13 built-in ones, at
        // positions 0 to 12, so ch1 sits at 13 under its own title and carries its code as item
        // data.
        QCOMPARE(w->ChampRech[0]->currentIndex(), -1);
        QCOMPARE(w->ChampRech[0]->itemText(13), QStringLiteral("Couleur"));
        QCOMPARE(w->ChampRech[0]->itemData(13).toString(), QStringLiteral("ch1"));
        // One contract inserted gives three entries, which line up with the contract choices 0, 1
        // and 2. The box stays disabled until the contract criterion is used.
        QCOMPARE(w->LibContrat->count(), 3);
        QVERIFY(!w->LibContrat->isEnabled());
        QCOMPARE(w->Combos[1]->ListCombo->count(), 2);
        QCOMPARE(rec.count(), 0);
        QxTest::saveWindowPicture(w, QStringLiteral("ListClients"));

        // A search row, then the kinds: only ticked persons.
        w->ChampRech[0]->setCurrentIndex(1);
        w->ValRech[0]->setText(QStringLiteral("DURAND"));
        // The search is run by this click, not by typing. Field 1 is the contact, and "DURAND"
        // finds both clients 6 and 7 whatever their case.
        w->Lancer_Click();
        QCOMPARE(w->ListView1->topLevelItemCount(), 2);
        QVERIFY(w->LibEdit->text().endsWith(QLatin1String(" - Nom contact Contient 'DURAND'")));
        // Clears the search row but leaves the list alone: the 2 lines remain until the next
        // launch brings the 7 back.
        w->Command1_Click();
        QVERIFY(w->ValRech[0]->text().isEmpty());
        QCOMPARE(w->ListView1->topLevelItemCount(), 2);
        w->Lancer_Click();
        QCOMPARE(w->ListView1->topLevelItemCount(), 7);

        // Two clicks on one header: ascending, then descending.
        w->ColumnClick(11);
        QCOMPARE(w->ListView1->topLevelItem(6)->text(11), QStringLiteral("Paris"));
        w->ColumnClick(11);
        QCOMPARE(w->ListView1->topLevelItem(0)->text(11), QStringLiteral("Paris"));

        // Opening takes the lock; another workstation's lock opens nothing.
        w->ListView1->setCurrentItem(w->ListView1->topLevelItem(0));
        w->OpenSelectedClient();
        QCOMPARE(opened, Opened({{1, 0}}));
        QCOMPARE(count(Db::SqlStatement("select count(*) from qx_verrou where typeverrou = 1 and noid = 1")), 1);
        QCOMPARE(w->ListView1->currentItem()->text(3), QStringLiteral("1"));
        // The lock is written as if by POSTE2, while this computer is named POSTE1. Opening must
        // then show a message and not call the opener, so the record stays at one entry.
        QVERIFY(insertRow(QStringLiteral("qx_verrou"), {{"typeverrou", 1}, {"noid", 6}, {"nomordi", "POSTE2"}}));
        for (int i = 0; i < w->ListView1->topLevelItemCount(); ++i)
            if (w->ListView1->topLevelItem(i)->text(3) == QLatin1String("6"))
                w->ListView1->setCurrentItem(w->ListView1->topLevelItem(i));
        w->OpenSelectedClient();
        QCOMPARE(opened.size(), 1);
        QCOMPARE(rec.messages().last().title, QStringLiteral("Impossible"));
        // Creation goes through the same opener with number 0, meaning no client yet, and passes
        // on the kind asked for.
        w->CreateClient(1);
        QCOMPARE(opened.last(), qMakePair(qint64(0), 1));

        // The chosen client stays chosen wherever a header click puts it.
        for (int i = 0; i < w->ListView1->topLevelItemCount(); ++i)
            if (w->ListView1->topLevelItem(i)->text(3) == QLatin1String("6"))
                w->ListView1->setCurrentItem(w->ListView1->topLevelItem(i));
        // The last sort was on column 11, so this first click sorts up by name: 2, 3, 5, 4, 7, 6,
        // 1, with client 6 at position 5. The next click turns the list round and puts it at
        // position 1. A client in the middle of the seven would not move, and the check would
        // fail.
        w->ColumnClick(0);
        const int before = w->ListView1->indexOfTopLevelItem(w->ListView1->currentItem());
        w->ColumnClick(0); // now descending
        QCOMPARE(w->ListView1->currentItem()->text(3), QStringLiteral("6"));
        QVERIFY(w->ListView1->indexOfTopLevelItem(w->ListView1->currentItem()) != before);

        // Printed with addresses through the choice dialog and the preview.
        Preview::Tableau printed;
        QString title;
        {
            // Must exist before the click, because both dialogs are shown from inside that call.
            // The callback tells them apart by type: it ticks the second option and validates the
            // choice, then takes table and title from the preview while it is up.
            QxTest::ModalDriver driver([&](QWidget *shown) {
                if (auto *d = qobject_cast<ChoixEdit *>(shown)) {
                    d->Liste1[1]->setChecked(true);
                    d->Valider_Click();
                } else if (auto *p = qobject_cast<apercu *>(shown)) {
                    printed = p->Tableau;
                    title = p->Tag;
                }
            });
            w->ImprMemo_Click();
        }
        QCOMPARE(title, QStringLiteral("Liste des Clients"));
        // Row 0 of the printed table holds the headings and row 1 the first client, hence the two
        // places looked at.
        QCOMPARE(printed.cols(), 2);
        QCOMPARE(printed.text(0, 1), QStringLiteral("Contact"));
        QVERIFY(printed.text(1, 0).contains(QLatin1String("|BO")));

        // A failing fill closes the window.
        QVERIFY(exec(Db::SqlStatement("drop table qx_societes")));
        // Forgets the refusal recorded earlier, so that the first text is the one this failure
        // causes.
        rec.clear();
        w->AffNomP->click();
        flush();
        QCOMPARE(rec.texts().value(0), QStringLiteral("Erreur lors de la lecture des Clients"));
        // The window may be closed or already destroyed, and not at once: the check repeats until
        // its time runs out, and the QPointer becomes null if the window is deleted.
        QTRY_VERIFY(!w || !w->isVisible());
        QVERIFY(!ClientListOpen);
        ListClientsInstance.release();
    }

    // A failed first fill does not leave an empty list window open.
    void failedFirstFill()
    {
        QVERIFY(QxTest::openFreshSqlite());
        QxTest::MsgRecorder rec;
        // The table goes before the window exists, so the very first fill fails, unlike in
        // listWindow, where a filled list fails on a later read.
        QVERIFY(exec(Db::SqlStatement("drop table qx_societes")));
        ListClientsInstance.release();
        QPointer<ListClients> w = ListClientsInstance.get();
        ClientListOpen = true;
        w->show();
        QTRY_VERIFY(!w || !w->isVisible());
        QCOMPARE(rec.texts().value(0), QStringLiteral("Erreur lors de la lecture des Clients"));
        ListClientsInstance.release();
    }

    // Each pair holds the text shown and the address returned. The dialog opens with all its lines
    // selected, so validating at once takes everybody. Each block has its own driver, so that one
    // dialog's callback is gone before the next is shown.
    void mailPicker()
    {
        const QVector<QPair<QString, QString>> lines = {{"Acme <a@acme.fr>", "a@acme.fr"}, {"Anne <anne@x.fr>", "anne@x.fr"},
                                                        {"Bob <b@y.fr>", "b@y.fr"}};
        {
            QxTest::ModalDriver driver([](QWidget *shown) {
                auto *p = qobject_cast<Frm_EnvoiMailClient *>(shown);
                QVERIFY(p);
                QCOMPARE(p->windowTitle(), QStringLiteral("Sélection des contacts"));
                QCOMPARE(p->List1->selectedItems().size(), 3);
                QxTest::saveWindowPicture(p, QStringLiteral("Frm_EnvoiMailClient"));
                // Leaves the first and third lines selected. Their addresses come back in list
                // order, joined by a space and a semicolon.
                p->List1->item(1)->setSelected(false);
                p->Valider_Click();
            });
            QCOMPARE(Frm_EnvoiMailClient::Choose(nullptr, QIcon(), lines), QStringLiteral("a@acme.fr ;b@y.fr"));
        }
        {
            QxTest::ModalDriver driver([](QWidget *shown) { qobject_cast<Frm_EnvoiMailClient *>(shown)->Quitter_Click(); });
            QCOMPARE(Frm_EnvoiMailClient::Choose(nullptr, QIcon(), lines), QString());
        }
        {
            // Validating with nothing selected gives the same empty text as quitting, so a caller
            // can't tell the two apart and has only one case to handle.
            QxTest::ModalDriver driver([](QWidget *shown) {
                auto *p = qobject_cast<Frm_EnvoiMailClient *>(shown);
                p->List1->clearSelection();
                p->Valider_Click();
            });
            QCOMPARE(Frm_EnvoiMailClient::Choose(nullptr, QIcon(), lines), QString());
        }
        flush();
    }
};

// The class uses Q_OBJECT inside a .cpp, so the output of moc has to be included here, after the
// class it describes; without it the test slots would have no meta-object and the program would
// not link.
QX_TEST(TestListClients)
#include "test_listclients.moc"

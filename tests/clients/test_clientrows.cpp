/*
 * Runs the reading and writing of a client's contacts, contracts and free data against live
 * databases, and checks the functions that propose contract end dates and build mail links. A
 * database test comes as a pair: the slot ending in _data supplies the back-ends, and the body
 * opens one and then works on SharedDatabase. Rows are planted by plain inserts where a test must
 * choose numbers and places itself, or go in through the write functions under test. They are then
 * read back through the list and load functions, and often by direct SQL as well, so that a fault
 * shared by writing and reading still shows.
 */
#include "tests/support/testsupport.h"
#include "tests/support/testdb.h"
#include "tests/clients/clientsfixture.h"
#include "clients/clientlist.h"
#include "clients/clientrows.h"
#include "core/clock.h"
#include "core/helpers/general.h"
#include "messaging/modulemail.h"

#include <QSet>
#include <QUrl>

using namespace ClientsFixture;
using namespace ClientRows;

namespace {
// Handed to the write functions as the current day, so the stored date stamps can be predicted: a
// contact rewritten on kToday plus one day must hold 2026-12-15 in dtmodif.
const QDate kToday(2026, 12, 14);

// Plants a contact without going through WriteContact, which would pick the number and place
// itself. Texts not given are stored as "/" and a missing birth date as 1900-01-01, the forms the
// table uses for empty values.
bool addContactRow(qint64 client, qint64 id, qint64 hierar, const QString &nom, const QString &fonction = QStringLiteral("/"))
{
    return insertRow(QStringLiteral("qx_contactsoc"),
                     {{"noidsoc", client}, {"idcontact", id}, {"civilitecont", 0}, {"nomcont", nom}, {"prenomcont", "/"},
                      {"fonctioncont", fonction}, {"servicecont", "/"}, {"telcont", "/"}, {"faxcont", "/"}, {"mobcont", "/"},
                      {"mailcont", "/"}, {"dtnaisscont", "1900-01-01 00:00:00"}, {"hierar", hierar}, {"commentcont", "/"},
                      {"dtsaisie", "2026-01-01 00:00:00"}, {"ordisaisie", "X"}, {"dtmodif", "2026-01-01 00:00:00"}, {"ordimodif", "X"}});
}

// Plants a contract with a chosen number and place. The code is stored as it stands and needs no
// row in qx_contrats, which is how a test gets a contract whose type is unknown. The 1900-01-01 in
// dtfin means no end date.
bool addContractRow(qint64 client, qint64 rg, qint64 hierar, const QString &code)
{
    return insertRow(QStringLiteral("qx_contratsoc"),
                     {{"noidsoc", client}, {"rgpcont", rg}, {"codecontrat", code}, {"dtdeb", "2026-01-01 00:00:00"},
                      {"dtfin", "1900-01-01 00:00:00"}, {"refinterne", "/"}, {"refclient", "/"}, {"hierar", hierar},
                      {"commentaire", "/"}, {"dtsaisie", "2026-01-01 00:00:00"}, {"ordisaisie", "X"},
                      {"dtmodif", "2026-01-01 00:00:00"}, {"ordimodif", "X"}});
}

// Reads the row numbers by stored place straight from the table, so the check does not lean on the
// sorting done by the list functions. There is no second sort key, so the result is settled only
// where the places differ. A failed query gives an empty vector, which then fails the comparison
// with the expected numbers.
QVector<qint64> storedOrder(Family f, qint64 client)
{
    Db::Recordset rs;
    QVector<qint64> v;
    Db::SqlStatement s(QStringLiteral("select ") + RowColumnOf(f) + QStringLiteral(" from ") + TableOf(f)
                       + QStringLiteral(" where noidsoc = "));
    s.integer(client).sql(QStringLiteral(" order by hierar"));
    if (SharedDatabase->query(s, rs))
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            v << rs.toInt(0);
    return v;
}
} // namespace

// Qt Test runs the private slots as tests; where a slot of the same name plus _data exists, it is
// called first and the body runs once for each row it adds.
class TestClientRows : public QObject {
    Q_OBJECT
private slots:
    void cleanupTestCase() { QxTest::closeSharedDatabase(); }

    // Job titles and contract types that an older database holds under equal codes (DIR and
    // dir, CDD and cdd): each contact and contract takes the label of the row its code names
    // (the same text, else the first ranked), and the list's contract criterion keeps the
    // contracts of the type chosen.
    void equalCodesNameTheirOwnRow_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    // The rule is checked by two routes: through the lists, which read the label tables from the
    // database, and through ContractMatches, which gets a lookup built by hand.
    void equalCodesNameTheirOwnRow()
    {
        QX_OPEN_BACKEND(true);
        // The recorder must exist before the two stores below, because the messages naming the
        // equal codes are raised while they run.
        QxTest::MsgRecorder told;
        QVERIFY(QxTest::storeAsOlderBuild(QStringLiteral("qx_fonctions"), {"insert into qx_fonctions (code, libelle) values ('DIR', 'Directeur')",
                                                                           "insert into qx_fonctions (code, libelle) values ('dir', 'Dirigeant')"}));
        QVERIFY(QxTest::storeAsOlderBuild(QStringLiteral("qx_contrats"), {"insert into qx_contrats (code, libelle, duree) values ('CDD', 'Durée déterminée', 0)",
                                                                          "insert into qx_contrats (code, libelle, duree) values ('cdd', 'Court', 0)"}));
        QVERIFY(told.contains(QStringLiteral("Fonctions :\n«\u00a0DIR\u00a0», «\u00a0dir\u00a0»")));
        QVERIFY(told.contains(QStringLiteral("Types de contrat :\n«\u00a0CDD\u00a0», «\u00a0cdd\u00a0»")));
        told.clear();
        // The third contact and the third contract carry a spelling, Dir and Cdd, that matches
        // neither stored code exactly, so they exercise the fallback to the first ranked row.
        QVERIFY(addContactRow(1, 1, 1, "A", "dir") && addContactRow(1, 2, 2, "B", "DIR") && addContactRow(1, 3, 3, "C", "Dir"));
        QVERIFY(addContractRow(1, 1, 1, "cdd") && addContractRow(1, 2, 2, "CDD") && addContractRow(1, 3, 3, "Cdd"));
        QVector<ContactItem> contacts;
        QVERIFY(ListContacts(*SharedDatabase, 1, &contacts));
        QStringList got;
        for (const ContactItem &c : contacts)
            got << c.fonction;
        // "dir" finds its exact row and gives Dirigeant, "DIR" gives Directeur, and "Dir" has no
        // exact row and falls back to DIR, hence Directeur again.
        QCOMPARE(got, (QStringList{"Dirigeant", "Directeur", "Directeur"}));
        QVector<ContractItem> contracts;
        QVERIFY(ListContracts(*SharedDatabase, 1, &contracts));
        got.clear();
        for (const ContractItem &c : contracts)
            got << c.label;
        QCOMPARE(got, (QStringList{"Court", "Durée déterminée", "Durée déterminée"}));
        CodeRows::Lookup<int> types;
        // CDD goes in first with 0 and cdd second with 1, so CDD is the row that a spelling such
        // as Cdd falls back to.
        types.add(QStringLiteral("CDD"), 0, 0);
        types.add(QStringLiteral("cdd"), 1, 1);
        ClientList::ContractCriterion criterion;
        criterion.on = true;
        criterion.choice = 2;
        criterion.first = QDate(2026, 3, 1);
        criterion.code = QStringLiteral("cdd");
        // The contract dates are the same in each case, a start on 1 January 2026 and no end, so
        // the code alone decides the result. Cdd is refused here because it belongs to CDD and not
        // to the chosen cdd.
        for (const auto &[code, kept] : {std::pair{"cdd", true}, {"CDD", false}, {"Cdd", false}})
            QCOMPARE(ClientList::ContractMatches(criterion, {{QString::fromLatin1(code), QDate(2026, 1, 1), QDate()}}, &types), kept);
        criterion.code = QStringLiteral("CDD");
        // With CDD chosen the answers turn round, and Cdd is now kept through the fallback.
        for (const auto &[code, kept] : {std::pair{"cdd", false}, {"CDD", true}, {"Cdd", true}})
            QCOMPARE(ClientList::ContractMatches(criterion, {{QString::fromLatin1(code), QDate(2026, 1, 1), QDate()}}, &types), kept);
    }

    // Stored places 5, 9, 12 list in that order and are stored again as 1, 2, 3; ties come
    // back by row number; an order already right writes nothing.
    void orderIsRewrittenOnlyWhereItChanged_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    // SaveOrder takes two parallel lists: the row numbers in the wanted order and the place each
    // row holds in the table now. The row at index i is due place i + 1 and is written only where
    // its present place differs.
    void orderIsRewrittenOnlyWhereItChanged()
    {
        QX_OPEN_BACKEND(true);
        // The rows go in as 3, 1, 2 with places 9, 12, 5, so that neither the order of insertion
        // nor the numbers alone could give the expected 2, 3, 1.
        QVERIFY(addContactRow(7, 3, 9, QStringLiteral("Trois")));
        QVERIFY(addContactRow(7, 1, 12, QStringLiteral("Un")));
        QVERIFY(addContactRow(7, 2, 5, QStringLiteral("Deux")));
        // Number 1 exists under client 8 too, as numbers repeat from one client to another; a list
        // that did not filter on the client would show four rows.
        QVERIFY(addContactRow(8, 1, 1, QStringLiteral("Autre")));
        QVector<ContactItem> rows;
        QVERIFY(ListContacts(*SharedDatabase, 7, &rows));
        QCOMPARE(NumbersOf(rows), (QVector<qint64>{2, 3, 1}));
        QCOMPARE(SaveOrder(*SharedDatabase, Family::Contacts, 7, NumbersOf(rows), PlacesOf(rows)), Tx::Outcome::Done);
        // Place 5 becomes 1 for contact 2, 9 becomes 2 for contact 3, and 12 becomes 3 for contact
        // 1. The three pairs exclude one another, so a count of 3 means that each row got its own
        // new place.
        QCOMPARE(count(Db::SqlStatement("select count(*) from qx_contactsoc where noidsoc = 7 and "
                                        "((idcontact = 2 and hierar = 1) or (idcontact = 3 and hierar = 2) or (idcontact = 1 and hierar = 3))")), 3);
        // The list is read again because rows still holds the places 5, 9 and 12 from before the
        // save, and SaveOrder judges what to write by the places it is given.
        QVERIFY(ListContacts(*SharedDatabase, 7, &rows));
        // Reset after the list has been read, so that its own selects do not count and zero stands
        // for SaveOrder alone.
        SharedDatabase->resetStatementCount();
        QCOMPARE(SaveOrder(*SharedDatabase, Family::Contacts, 7, NumbersOf(rows), PlacesOf(rows)), Tx::Outcome::Done);
        QCOMPARE(SharedDatabase->statementCount(), 0);
        // A move writes the two rows that exchange places.
        QVector<qint64> moved = NumbersOf(rows), places = PlacesOf(rows);
        // Both lists are swapped together, since places[i] must stay the stored place of moved[i].
        // Numbers 2, 3, 1 with places 1, 2, 3 become 3, 2, 1 with places 2, 1, 3: the first two
        // rows differ from their due place, and contact 1 is already at 3.
        std::swap(moved[0], moved[1]);
        std::swap(places[0], places[1]);
        QCOMPARE(SaveOrder(*SharedDatabase, Family::Contacts, 7, moved, places), Tx::Outcome::Done);
        QCOMPARE(storedOrder(Family::Contacts, 7), (QVector<qint64>{3, 2, 1}));

        // New rows enter with 0: equal places come back by number on both back-ends.
        QVERIFY(addContractRow(7, 4, 0, QStringLiteral("B")));
        QVERIFY(addContractRow(7, 2, 0, QStringLiteral("A")));
        QVERIFY(addContractRow(7, 3, 1, QStringLiteral("C")));
        QVector<ContractItem> contracts;
        QVERIFY(ListContracts(*SharedDatabase, 7, &contracts));
        QCOMPARE(NumbersOf(contracts), (QVector<qint64>{2, 4, 3}));
    }

    // A list that cannot be read fails and leaves the stored order as it was.
    void failedListWritesNothing_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void failedListWritesNothing()
    {
        QX_OPEN_BACKEND(true);
        // The table is built again with just its key and place columns, so the select made by
        // ListFreeData asks for columns that do not exist and fails in the database.
        QVERIFY(exec(Db::SqlStatement("drop table qx_donneesoc")));
        QVERIFY(exec(Db::SqlStatement("create table qx_donneesoc (noidsoc int, rgdonnee int, hierar int)")));
        QVERIFY(exec(Db::SqlStatement("insert into qx_donneesoc values (3, 1, 7)")));
        QVector<FreeDataItem> rows;
        QVERIFY(!ListFreeData(*SharedDatabase, 3, &rows));
        // The failure is expected, so its error is cleared from the shared database before the
        // next query is made there.
        SharedDatabase->clearError();
        QVERIFY(rows.isEmpty());
        // count() hands back the one number the statement selects, here the place itself. A list
        // that renumbered its rows in spite of the failure would have turned 7 into 1.
        QCOMPARE(count(Db::SqlStatement("select hierar from qx_donneesoc where noidsoc = 3")), 7);
    }

    // Numbers, existence, update keeping the creation columns, texts of any script, empty values.
    void contactWriteAndLoad_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    // A fresh Contact is written as a new row with the highest number plus one, while a Contact
    // filled by LoadContact carries its number and is written back to the same row. The test
    // passes through both cases and then through a row deleted in between.
    void contactWriteAndLoad()
    {
        QX_OPEN_BACKEND(true);
        Contact c;
        c.civility = 2;
        // The apostrophe would end an SQL text that was not quoted properly, Ł, Ω and 中 lie
        // outside Latin-1, and the outer blanks must be gone when the contact is loaded again.
        c.nom = QStringLiteral("  O'Brien Ø Ł Ω 中  ");
        c.prenom = QStringLiteral("/");
        c.fonction = QStringLiteral("dir");
        c.mail = QStringLiteral("ob@exemple.fr");
        c.naissance = QDate(1980, 2, 29);
        WriteResult w = WriteContact(*SharedDatabase, 5, c, 1, QStringLiteral("POSTE1"), kToday);
        QVERIFY(w.ok);
        QCOMPARE(w.number, qint64(1));
        Contact back;
        QCOMPARE(LoadContact(*SharedDatabase, 5, 1, &back), ReadResult::Found);
        QCOMPARE(back.nom, QStringLiteral("O'Brien Ø Ł Ω 中"));
        QCOMPARE(back.prenom, QString());
        QCOMPARE(back.civility, 2);
        QCOMPARE(back.fonction, QStringLiteral("dir"));
        // The service was left empty and comes back as the stored "/", whereas an empty prenom or
        // tel comes back as an empty text.
        QCOMPARE(back.service, QStringLiteral("/"));
        QCOMPARE(back.naissance, QDate(1980, 2, 29));
        QCOMPARE(back.tel, QString());
        // A gap below the highest number is not reused.
        QVERIFY(addContactRow(5, 7, 2, QStringLiteral("Sept")));
        Contact second;
        second.nom = QStringLiteral("Deux");
        w = WriteContact(*SharedDatabase, 5, second, 3, QStringLiteral("POSTE1"), kToday);
        // The contacts are now 1 and 7, so the next number is 8 and the free numbers 2 to 6 stay
        // unused.
        QCOMPARE(w.number, qint64(8));
        QCOMPARE(count(Db::SqlStatement("select hierar from qx_contactsoc where noidsoc = 5 and idcontact = 8")), 3);
        QCOMPARE(text(Db::SqlStatement("select dtnaisscont from qx_contactsoc where noidsoc = 5 and idcontact = 8")).left(10),
                 QStringLiteral("1900-01-01"));
        // An update keeps place and creation, and rewrites the change columns.
        back.tel = QStringLiteral("01 02");
        // The place 99 must have no effect, because a place is used only when a row is created;
        // the contact stays at 1. The other workstation and the next day must show in the change
        // columns, while ordisaisie keeps POSTE1.
        w = WriteContact(*SharedDatabase, 5, back, 99, QStringLiteral("POSTE2"), kToday.addDays(1));
        QVERIFY(w.ok);
        QCOMPARE(count(Db::SqlStatement("select hierar from qx_contactsoc where noidsoc = 5 and idcontact = 1")), 1);
        QCOMPARE(text(Db::SqlStatement("select ordisaisie from qx_contactsoc where noidsoc = 5 and idcontact = 1")), QStringLiteral("POSTE1"));
        QCOMPARE(text(Db::SqlStatement("select ordimodif from qx_contactsoc where noidsoc = 5 and idcontact = 1")), QStringLiteral("POSTE2"));
        QCOMPARE(text(Db::SqlStatement("select dtmodif from qx_contactsoc where noidsoc = 5 and idcontact = 1")).left(10),
                 QStringLiteral("2026-12-15"));
        // A contact deleted meanwhile comes back under its number.
        QVERIFY(DeleteRow(*SharedDatabase, Family::Contacts, 5, 1));
        QCOMPARE(LoadContact(*SharedDatabase, 5, 1, &back), ReadResult::Missing);
        // The load that found nothing has left the number in back, and the write uses it: the
        // contact returns as 1, where a new one would have become 9, after 7 and 8.
        w = WriteContact(*SharedDatabase, 5, back, 4, QStringLiteral("POSTE2"), kToday);
        QCOMPARE(w.number, qint64(1));
        QCOMPARE(count(Db::SqlStatement("select count(*) from qx_contactsoc where noidsoc = 5")), 3);
    }

    void contractAndFreeData_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void contractAndFreeData()
    {
        QX_OPEN_BACKEND(true);
        QVERIFY(insertRow(QStringLiteral("qx_contrats"), {{"code", "MAINT"}, {"libelle", "Maintenance"}, {"duree", 7}}));
        QVERIFY(insertRow(QStringLiteral("qx_tabledonne1"), {{"code", "ROUGE"}, {"libelle", "Rouge vif"}}));
        Contract k;
        k.code = QStringLiteral("maint");
        k.start = QDate(2026, 1, 31);
        k.refInt = QStringLiteral("  l'été  ");
        WriteResult w = WriteContract(*SharedDatabase, 9, k, QStringLiteral("POSTE1"), kToday);
        QVERIFY(w.ok);
        QVERIFY(addContractRow(9, 5, 1, QStringLiteral("NONE")));
        k.refInt.clear();
        // Number 0 makes the write create a contract instead of changing the one written before.
        k.number = 0;
        QCOMPARE(WriteContract(*SharedDatabase, 9, k, QStringLiteral("POSTE1"), kToday).number, qint64(6));
        QVector<ContractItem> rows;
        QVERIFY(ListContracts(*SharedDatabase, 9, &rows));
        QCOMPARE(NumbersOf(rows), (QVector<qint64>{1, 6, 5})); // new contracts first (hierar 0)
        QCOMPARE(rows[0].label, QStringLiteral("Maintenance")); // code matched whatever its case
        QCOMPARE(rows[2].label, QStringLiteral("???"));
        QCOMPARE(rows[0].refInt, QStringLiteral("l'été"));
        QCOMPARE(rows[1].refInt, QStringLiteral("/"));
        QVERIFY(!rows[0].end.isValid());
        Contract back;
        QCOMPARE(LoadContract(*SharedDatabase, 9, 1, &back), ReadResult::Found);
        QCOMPARE(back.start, QDate(2026, 1, 31));
        QVERIFY(!back.end.isValid());

        FreeData d;
        d.ch[0] = QStringLiteral("Ω 中");
        // The array counts from 0 and the list's fields from 1: ch[6] is shown as ch7, and its
        // code is looked up in qx_tabledonne1, where "rouge" finds ROUGE and gives "Rouge vif".
        d.ch[6] = QStringLiteral("rouge");
        d.ch[8] = QStringLiteral("  commentaire  ");
        QCOMPARE(WriteFreeData(*SharedDatabase, 9, d, QStringLiteral("POSTE1"), kToday).number, qint64(1));
        d.ch[6] = QStringLiteral("ABSENT");
        QCOMPARE(WriteFreeData(*SharedDatabase, 9, d, QStringLiteral("POSTE1"), kToday).number, qint64(2));
        QVector<FreeDataItem> data;
        QVERIFY(ListFreeData(*SharedDatabase, 9, &data));
        QCOMPARE(data.size(), 2);
        QCOMPARE(data[0].ch7, QStringLiteral("Rouge vif"));
        QCOMPARE(data[1].ch7, QStringLiteral("ABSENT"));
        // The list shows a field left empty as "/", while LoadFreeData below gives it back as an
        // empty text.
        QCOMPARE(data[0].ch2, QStringLiteral("/"));
        FreeData db;
        QCOMPARE(LoadFreeData(*SharedDatabase, 9, 1, &db), ReadResult::Found);
        QCOMPARE(db.ch[0], QStringLiteral("Ω 中"));
        QCOMPARE(db.ch[1], QString());
        QCOMPARE(db.ch[8], QStringLiteral("commentaire"));
    }

    // Eight workstations adding rows to one company at once get distinct numbers.
    void eightStationsNumberApart_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void eightStationsNumberApart()
    {
        QX_OPEN_BACKEND(true);
        // The callback works through the db it is handed and not through SharedDatabase. Even
        // rounds add a contact and odd ones free data, so 8 stations with 4 rounds make 16 rows of
        // each kind.
        const int failures = raceStations(8, 4, [](Db::Database &db, int station, int i) {
            const QString computer = QStringLiteral("POSTE%1").arg(station + 1);
            if (i % 2 == 0) {
                Contact c;
                c.nom = computer;
                return WriteContact(db, 12, c, 1, computer, kToday).ok;
            }
            FreeData d;
            d.ch[0] = computer;
            return WriteFreeData(db, 12, d, computer, kToday).ok;
        });
        QCOMPARE(failures, 0);
        QCOMPARE(count(Db::SqlStatement("select count(distinct idcontact) from qx_contactsoc where noidsoc = 12")), 16);
        QCOMPARE(count(Db::SqlStatement("select count(*) from qx_contactsoc where noidsoc = 12")), 16);
        QCOMPARE(count(Db::SqlStatement("select count(distinct rgdonnee) from qx_donneesoc where noidsoc = 12")), 16);
        // Sixteen different numbers whose highest is 16 leave no gap: the numbers run from 1 to
        // 16.
        QCOMPARE(count(Db::SqlStatement("select max(rgdonnee) from qx_donneesoc where noidsoc = 12")), 16);
    }

    // Two hundred contacts and contracts list with a fixed number of statements.
    void listsUseBoundedStatements_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void listsUseBoundedStatements()
    {
        QX_OPEN_BACKEND(true);
        QVERIFY(insertRow(QStringLiteral("qx_fonctions"), {{"code", "DIR"}, {"libelle", "Directeur"}}));
        QVERIFY(insertRow(QStringLiteral("qx_contrats"), {{"code", "MAINT"}, {"libelle", "Maintenance"}, {"duree", 7}}));
        // One transaction around the 400 inserts spares a commit for each of them.
        QVERIFY(SharedDatabase->beginTrans());
        for (int i = 1; i <= 200; ++i) {
            // Odd rows share one known code, and each even row has a code of its own with no
            // label: X2, X4 and so on. A lookup made row by row would therefore show in the
            // statement count even if it remembered the codes already seen.
            QVERIFY(addContactRow(20, i, 0, QStringLiteral("Contact %1").arg(i), i % 2 ? QStringLiteral("DIR") : QStringLiteral("X%1").arg(i)));
            QVERIFY(addContractRow(20, i, 0, i % 2 ? QStringLiteral("MAINT") : QStringLiteral("Y%1").arg(i)));
        }
        QVERIFY(SharedDatabase->commitTrans());
        SharedDatabase->resetStatementCount();
        QVector<ContactItem> contacts;
        QVector<ContractItem> contracts;
        QVERIFY(ListContacts(*SharedDatabase, 20, &contacts));
        QVERIFY(ListContracts(*SharedDatabase, 20, &contracts));
        // Four statements cover both lists together, 400 rows in all.
        QCOMPARE(SharedDatabase->statementCount(), 4);
        QCOMPARE(contacts.size(), 200);
        // The places are all 0, so the rows come by number: index 0 is contact 1 with the known
        // code DIR, and index 1 is contact 2, whose unknown code X2 stands as its own label.
        QCOMPARE(contacts[0].fonction, QStringLiteral("Directeur"));
        QCOMPARE(contacts[1].fonction, QStringLiteral("X2"));
        QCOMPARE(contracts[1].label, QStringLiteral("???"));
    }

    // The proposed end is the same day one duration later, with no day taken off: a year from 1
    // March 2005 ends on 1 March 2006. Where the target month is too short, its last day is taken,
    // so 31 January 2005 plus a month gives 28 February.
    void endDates_data()
    {
        QTest::addColumn<int>("duree");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::newRow("day") << 1 << QDate(2005, 3, 1) << QDate(2005, 3, 2);
        QTest::newRow("week") << 2 << QDate(2005, 3, 1) << QDate(2005, 3, 8);
        QTest::newRow("week over the year") << 2 << QDate(2026, 12, 28) << QDate(2027, 1, 4);
        QTest::newRow("month end") << 3 << QDate(2005, 1, 31) << QDate(2005, 2, 28);
        QTest::newRow("month end, leap year") << 3 << QDate(2024, 1, 31) << QDate(2024, 2, 29);
        QTest::newRow("two months") << 4 << QDate(2005, 12, 31) << QDate(2006, 2, 28);
        QTest::newRow("three months") << 5 << QDate(2005, 11, 30) << QDate(2006, 2, 28);
        QTest::newRow("six months") << 6 << QDate(2005, 8, 31) << QDate(2006, 2, 28);
        QTest::newRow("year, no day off") << 7 << QDate(2005, 3, 1) << QDate(2006, 3, 1);
        QTest::newRow("year from 29 February") << 7 << QDate(2004, 2, 29) << QDate(2005, 2, 28);
        QTest::newRow("four years from 29 February") << 10 << QDate(2024, 2, 29) << QDate(2028, 2, 29);
        // The span crosses 2100, which is not a leap year, so a calculation in average days would
        // be liable to miss 15 June.
        QTest::newRow("five years past 2100") << 11 << QDate(2097, 6, 15) << QDate(2102, 6, 15);
        // From here on no end can be proposed, because the duration has no length, lies outside 1
        // to 11 or has no start; an invalid QDate stands for that.
        QTest::newRow("no duration") << 0 << QDate(2005, 3, 1) << QDate();
        QTest::newRow("unlimited") << 12 << QDate(2005, 3, 1) << QDate();
        QTest::newRow("out of range") << 13 << QDate(2005, 3, 1) << QDate();
        QTest::newRow("negative") << -1 << QDate(2005, 3, 1) << QDate();
        QTest::newRow("no start") << 7 << QDate() << QDate();
    }
    void endDates()
    {
        QFETCH(int, duree);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        // DurationCode gives a result of size 7 for 1 to 11 and an empty one for anything else.
        // The empty code is then what makes ProposedEndDate return an invalid date.
        QCOMPARE(DurationCode(duree).size(), duree >= 1 && duree <= 11 ? 7 : 0);
        QCOMPARE(ProposedEndDate(start, DurationCode(duree)), end);
    }

    // Checks the lines offered for choosing a mail address, then the link handed to the system,
    // which is caught before any mail program can open.
    void mailChoicesAndLink()
    {
        const QVector<ContactAddress> contacts = {
            {QStringLiteral("Durand"), QStringLiteral("/"), QStringLiteral("d@x.fr")},
            {QStringLiteral("/"), QStringLiteral("Léa"), QStringLiteral("lea@x.fr")},
            {QStringLiteral(" "), QStringLiteral("/"), QStringLiteral("seul@x.fr")},
            {QStringLiteral("Sans"), QStringLiteral("Adresse"), QStringLiteral("/")},
            {QStringLiteral("Faux"), QStringLiteral("Mail"), QStringLiteral("faux.x.fr")},
        };
        QVector<MailChoice> c = MailChoices(QStringLiteral("contact@soc.fr"), QStringLiteral("Martin"), QString(), contacts);
        // Five contacts and the company's own address give four lines: "/" counts as no address,
        // and faux.x.fr is left out for want of an @.
        QCOMPARE(c.size(), 4);
        QCOMPARE(c[0].line, QStringLiteral("contact@soc.fr <Martin >"));
        // The blanks belong to the expected text: an empty first name leaves one after Martin, a
        // first name stored as "/" leaves two after Durand. When neither name holds anything, the
        // address stands alone without brackets.
        QCOMPARE(c[1].line, QStringLiteral("d@x.fr <Durand  >"));
        QCOMPARE(c[2].line, QStringLiteral("lea@x.fr < Léa>"));
        QCOMPARE(c[3].line, QStringLiteral("seul@x.fr"));
        c = MailChoices(QStringLiteral("/"), QString(), QString(), {});
        QVERIFY(c.isEmpty());
        // value(0) gives a default choice for an empty list, so a missing line fails the
        // comparison instead of reading past the end.
        QCOMPARE(MailChoices(QStringLiteral("a@b.fr"), QString(), QString(), {}).value(0).line, QStringLiteral("a@b.fr"));

        // Stored text adds no recipient or header field to the link.
        auto previous = ModuleMail::UrlOpener();
        QList<QUrl> opened;
        // The opener refers to the local list, so the previous one must be back before this
        // function ends. No check stands between the change and the restoring, because a failed
        // QCOMPARE returns at once and would skip it.
        ModuleMail::UrlOpener() = [&](const QUrl &u) { opened << u; return true; };
        // The semicolon separates recipients. The entry with a line break is dropped whole, and in
        // the next call it is the sole entry, so nothing is opened and the list ends with one
        // link.
        ModuleMail::SendMailTo(QStringLiteral("a@b.fr ;x@y.fr,evil@z.org?bcc=spy@z.org&body=hi ;bad@z.org\r\nBcc: spy@z.org"),
                               QString(), QString(), QString(), QString());
        ModuleMail::SendMailTo(QStringLiteral("only@z.org\nCc: spy@z.org"), QString(), QString(), QString(), QString());
        ModuleMail::UrlOpener() = previous;
        QCOMPARE(opened.size(), 1);
        const QString link = QString::fromLatin1(opened[0].toEncoded());
        QVERIFY(link.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive));
        // mid(7) skips "mailto:". The comma, question mark and ampersand come out as %2C, %3F and
        // %26 and so stay part of the second address instead of starting a recipient or a field.
        QCOMPARE(link.mid(7), QStringLiteral("a@b.fr;%20x@y.fr%2Cevil@z.org%3Fbcc=spy@z.org%26body=hi"));
    }
};

// The moc include below is required because the Q_OBJECT class is declared in a .cpp file; without
// it the class would have no meta-object code to link with.
QX_TEST(TestClientRows)
#include "test_clientrows.moc"

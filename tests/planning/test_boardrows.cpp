// Board rows, caption, holidays and the prospect table.
#include "boardfixture.h"
#include "planning/board/boarddata.h"
#include "planning/board/boardrows.h"
#include "planning/board/holidays.h"
#include "planning/board/prospects.h"
#include "core/connection/registry.h"
#include "core/sharedstate.h"
#include "tests/support/testdb.h"
#include "tests/support/testsupport.h"
#include <QDir>
#include <QImage>

using namespace BoardData;
using namespace BoardFixture;

namespace {

// Baseline state for the tests: a fixed seven-day span from 2 March 2026, so that no result
// depends on today's date. Presentation 0 gives resources, 1 clients and 2 task types. Closure
// index 2 is the "Tous" entry of the filter bar's closure box, so closed and open work both count.
BoardState rowState(int presentation, int clientType = 0)
{
    BoardState st;
    st.TextDate = QDate(2026, 3, 2);
    st.DisplayedDayCount = 7;
    st.BoardPresentation = presentation;
    st.filters.closure.index = 2;
    st.filters.clientType.index = clientType;
    return st;
}

// Flattens the rows to "text:icon" in list order, for example "Bob:2". One string comparison then
// checks order, label and icon together, and a failure prints the whole list.
QString texts(const BoardRowList &l)
{
    QStringList out;
    for (const BoardRow &r : l.rows)
        out << r.text + QLatin1Char(':') + QString::number(r.smallIcon);
    return out.join(QLatin1String(", "));
}

// Builds the prospect table by hand. The name is pasted into the SQL, so callers must pass a plain
// identifier, and SharedDatabase must already be open. With withSubject false the objdem column is
// left out, which gives prospectPieces() a table that lacks one expected column.
bool createProspectTable(const QString &name, bool withSubject = true)
{
    QString sql = QStringLiteral("create table ") + name
                  + " (noid integer,nom varchar(50),prenom varchar(50),sexe integer,adresse varchar(50),"
                    "codepost varchar(10),ville varchar(50),telephone varchar(20),mobile varchar(20),fax varchar(20),"
                    "mail varchar(50),nomsoc varchar(50),siren varchar(20),typedem integer,noidzone integer,"
                    "noidregion integer,datedemande datetime,datecreation datetime,";
    // Both endings close the column list, so the statement is complete whichever one is chosen.
    sql += withSubject ? "objdem varchar(50),commentaire varchar(50))" : "commentaire varchar(50))";
    return SharedDatabase->execute(Db::SqlStatement(sql));
}

} // namespace

// Checks row loading, the caption, holidays and prospect texts against real tables. The loaders
// read process-wide state (SharedDatabase and the CurrentUser and ProspectTableName globals), so a
// test opens a database, creates the tables, fills them and sets the globals before it calls a
// loader. Message recorders are created before the call whose messages they must catch.
class TestBoardRows : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this after each test function and each data row. The globals outlive a test, so
    // a user code left by caption() would otherwise leak into later tests.
    void cleanup()
    {
        QxTest::closeSharedDatabase();
        CurrentUserCode.clear();
        CurrentUserResource.clear();
        ProspectTableName.clear();
    }

    void rowsOfEachPresentation_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<int>("presentation");
        QTest::addColumn<int>("clientType");
        QTest::addColumn<QString>("expected");
        for (const QString &b : QxTest::backends()) {
            // Rows come grouped by resource type and then by name: "A définir" would lead an
            // alphabetical list but is type 2, so it follows the type 1 row. Types 0, 1, 2 and 3
            // give icons 3, 2, 1 and 4.
            QTest::newRow(qPrintable("resources/" + b)) << b << 0 << 0 << "Anne:3, Zoé:3, Camion:2, A définir:1, Autre:4";
            // Persons sort by their name and not by the title shown in front, so "Mle" with a name
            // in M comes after "Mr" with a name in D. Client type 0 mixes companies and persons in
            // one sorted list; types 1 and 2 below each keep one of the two kinds.
            QTest::newRow(qPrintable("clients/" + b)) << b << 1 << 0 << "????:5, Acme:8, Mr Durand:5, Mle Martin Léa:7";
            QTest::newRow(qPrintable("companies/" + b)) << b << 1 << 1 << "Acme:8";
            QTest::newRow(qPrintable("persons/" + b)) << b << 1 << 2 << "????:5, Mr Durand:5, Mle Martin Léa:7";
            QTest::newRow(qPrintable("task types/" + b)) << b << 2 << 0 << "Entretien:9, Réparation:9";
        }
    }
    void rowsOfEachPresentation()
    {
        QX_OPEN_BACKEND(true);
        QVERIFY(ensureTables());
        // The numbers run against the expected order, so rows returned in insertion order would
        // fail the comparison.
        QVERIFY(addResource(1, "Zoé", 0) && addResource(2, "Anne", 0) && addResource(3, "Camion", 1)
                && addResource(4, "A définir", 2) && addResource(5, "Autre", 3));
        QVERIFY(addClient(10, "Acme", 0));
        // A client whose own name is "/" takes its text from the contact columns. Here sexecont 5
        // gives "Mr", and 2 in the next record gives "Mle".
        QVERIFY(addClient(11, "/", 1, {{"nomcont", "Durand"}, {"sexecont", 5}}));
        QVERIFY(addClient(12, "/", 1, {{"nomcont", "Martin"}, {"prenomcont", "Léa"}, {"sexecont", 2}}));
        QVERIFY(addClient(13, "/", 1, {{"nomcont", "/"}, {"prenomcont", "/"}}));
        QVERIFY(addTaskType(1, "Entretien") && addTaskType(2, "Réparation"));
        QFETCH(int, presentation);
        QFETCH(int, clientType);
        QFETCH(QString, expected);
        BoardState st = rowState(presentation, clientType);
        BoardRowList rows;
        QVERIFY(LoadBoardRows(st, rows));
        QCOMPARE(texts(rows), expected);
        // The key follows the position in the list and not the record number: in the resource
        // presentation the first row is record 2, yet its key is C1.
        QCOMPARE(rows.rows.first().key, QStringLiteral("C1"));
        // The first client row may be a person or a company depending on the client type, so both
        // codes are accepted.
        if (presentation == 1)
            QVERIFY(rows.rows.first().typesoc == "0" || rows.rows.first().typesoc == "1");
    }

    void rowsAreKeptWhileNothingChanged()
    {
        QVERIFY(QxTest::openFreshSqlite());
        QVERIFY(ensureTables() && addResource(1, "Anne") && addResource(2, "Bob", 1));
        // Puts resource 2 alone in team 4, so that the team filter set further down keeps exactly
        // one of the two rows.
        QVERIFY(insert("qx_equipes_ress", {{"noequipe", 4}, {"noressource", 2}}));
        BoardState st = rowState(0);
        BoardRowList rows;
        HolidayList holidays;
        QVERIFY(LoadBoardRows(st, rows) && LoadPublicHolidays(holidays));
        // Resetting after the first load makes the count cover just the two IfChanged calls. Zero
        // then proves that neither of them touched the database, not even for a cheap check query.
        SharedDatabase->resetStatementCount();
        QVERIFY(LoadBoardRows(st, rows, Reload::IfChanged) && LoadPublicHolidays(holidays, Reload::IfChanged));
        QCOMPARE(SharedDatabase->statementCount(), qint64(0));
        QCOMPARE(rows.rows.size(), 2);
        // A changed filter reads them again.
        st.filters.team = {true, 1, "Equipe", "4"};
        QVERIFY(LoadBoardRows(st, rows, Reload::IfChanged));
        QVERIFY(SharedDatabase->statementCount() > 0);
        QCOMPARE(texts(rows), QStringLiteral("Bob:2"));
        // Loading also writes to the state it is given: the text of the active filter comes back
        // as the summary.
        QCOMPARE(st.clauses.FilterSummary, QStringLiteral("Equipe"));
    }

    void caption_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("resource");
        QTest::addColumn<QString>("stamp");
        QTest::addColumn<QString>("expected");
        // Without a user code the caption is the bare title, even though a refresh stamp is set.
        QTest::newRow("nobody") << "" << "" << "PC1/0001" << "Affichage du planning";
        // The stamp is shown without its digits: "PC1/00012345" appears as "PC1/". The resource
        // number 1 is replaced by the name read from the table.
        QTest::newRow("user and resource") << "marc" << "1" << "PC1/00012345"
                                           << "Affichage du planning - Utilisateur : marc - Ressource : Anne - Mise à jour : PC1/";
        // Resource "0" counts as no resource, and an empty stamp adds no "Mise à jour" part.
        QTest::newRow("resource 0") << "marc" << "0" << "" << "Affichage du planning - Utilisateur : marc";
    }
    void caption()
    {
        QFETCH(QString, user);
        QFETCH(QString, resource);
        QFETCH(QString, stamp);
        QFETCH(QString, expected);
        QVERIFY(QxTest::openFreshSqlite());
        QVERIFY(ensureTables() && addResource(1, "Anne"));
        // The caption is composed during LoadBoardRows from these two globals and the stamp in the
        // state, so all three must be set before the load.
        CurrentUserCode = user;
        CurrentUserResource = resource;
        BoardState st = rowState(0);
        st.BoardRefreshStamp = stamp;
        BoardRowList rows;
        QVERIFY(LoadBoardRows(st, rows));
        QCOMPARE(st.Caption, expected);
    }

    void rowPictures()
    {
        QVERIFY(QxTest::openFreshSqlite());
        QVERIFY(ensureTables());
        // A fresh folder holding one image makes the expected picture count exact.
        const QString folder = QxTest::freshDir("icons");
        QImage img(4, 4, QImage::Format_RGB32);
        img.fill(Qt::red);
        QVERIFY(img.save(folder + "/Chef.png"));
        // The spelling differs in case from the file on disk, which checks that the file is found
        // whatever the case, also on file systems that tell cases apart.
        QVERIFY(addResource(1, "Anne", 0, 0, 0, {{"nomico", "chef.PNG"}}));
        QVERIFY(addResource(2, "Bob", 0, 0, 0, {{"nomico", "Chef.png"}}));
        QVERIFY(addResource(3, "Carl", 0, 0, 0, {{"nomico", "../Chef.png"}}));
        QVERIFY(addResource(4, "Dan", 0, 0, 0, {{"nomico", "absent.png"}}));
        // The loader takes the picture folder from this registry value, so it has to be written
        // before the rows are loaded.
        QVERIFY(Module1::WriteRegistryValue("UTIL", "Images", folder));
        BoardState st = rowState(0);
        BoardRowList rows;
        QVERIFY(LoadBoardRows(st, rows));
        QCOMPARE(rows.rows[0].pictureKey, QStringLiteral("K0"));
        QCOMPARE(rows.rows[1].pictureKey, QStringLiteral("K0")); // one image for both rows
        QCOMPARE(rows.pictures.size(), 1);
        QCOMPARE(rows.rows[2].pictureKey, QString()); // outside the folder: built-in icon
        QCOMPARE(rows.rows[3].pictureKey, QString());
        // A missing file changes just the picture key; the row keeps the icon of its resource
        // type.
        QCOMPARE(rows.rows[3].smallIcon, int(IconResourcePerson));
        // Names are listed as they were typed, including those that gave no picture. Two spellings
        // that differ in case count as one and the first is kept, so four resources give three
        // names.
        QCOMPARE(rows.listImages, QStringList({"chef.PNG", "../Chef.png", "absent.png"}));
    }

    // Covers two failures: a statement that cannot run at all, and one that breaks while its rows
    // are being read. Both must return false, report one message and leave the list empty.
    void failedRowStatement()
    {
        QVERIFY(QxTest::openFreshSqlite());
        QVERIFY(ensureTables());
        // With its table gone the resource query fails at once, before any row is produced.
        QVERIFY(SharedDatabase->execute(Db::SqlStatement("drop table qx_ressources")));
        BoardState st = rowState(0);
        BoardRowList rows;
        QxTest::MsgRecorder rec;
        QVERIFY(!LoadBoardRows(st, rows));
        // The program's message alone: the engine's words and the statement go to the log.
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Erreur lors de la lecture des Ressources")});
        QCOMPARE(rec.messages().at(0).icon, int(Msg::Critical));
        QVERIFY(rows.rows.isEmpty());

        // A statement that fails after its first rows were made leaves none of them.
        rec.clear();
        QVERIFY(SharedDatabase->execute(Db::SqlStatement("create table qx_rowfail (x integer)")));
        QVERIFY(SharedDatabase->execute(Db::SqlStatement("insert into qx_rowfail (x) values (1), (2), (3)")));
        // Nine columns in the shape ReadBoardRows expects. For x = 1 the sum is
        // -9223372036854775807, whose absolute value just fits in 64 bits, so a row comes out. For
        // x = 2 it is -9223372036854775808, which has no positive 64-bit counterpart, and SQLite's
        // abs() raises an error in the middle of the read.
        const Db::SqlStatement failsLate("select 'R' || x, 0, '/', '/', x, 0, 0, 0, '/' from qx_rowfail "
                                         "where abs(-9223372036854775806 - x) > 0"); // x = 2 overflows
        QVERIFY(!ReadBoardRows(failsLate, 0, QString(), rows));
        QVERIFY(rows.rows.isEmpty());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Erreur lors de la lecture des Ressources")});
    }

    void holidays_data()
    {
        QxTest::addBackendColumn();
        QxTest::addBackendRows();
    }
    void holidays()
    {
        QX_OPEN_BACKEND(true);
        QVERIFY(ensureTables());
        // Stores the date as a datetime at midnight. A repet of 1 marks a holiday that returns
        // each year, 0 a single date.
        auto add = [](int no, const QDate &d, const char *label, int repet) {
            return insert("qx_joursferies", {{"noferie", no}, {"dateferie", QDateTime(d, QTime(0, 0))}, {"libelle", label}, {"repet", repet}});
        };
        QVERIFY(add(1, QDate(2000, 5, 1), "Fête du travail", 1) && add(2, QDate(2000, 12, 25), "Noël", 1)
                && add(3, QDate(2007, 5, 1), "Pont", 0) && add(4, QDate(2008, 5, 12), "Pentecôte", 0));
        HolidayList list;
        QxTest::MsgRecorder rec;
        QVERIFY(LoadPublicHolidays(list));
        QCOMPARE(rec.count(), 0);
        // Joins key, date text, label, annual flag and number per holiday, so that one comparison
        // covers content and order.
        QStringList got;
        for (const PublicHoliday &h : list.items)
            got << h.key + " " + h.text + " " + h.label + " " + (h.annual ? "1" : "0") + " " + QString::number(h.number);
        // Annual holidays come first and then the single dates, both from latest to earliest. Keys
        // are given after sorting, so C1 belongs to holiday number 2. Annual dates are written
        // without a year, the others with it.
        QCOMPARE(got, QStringList({"C1 25/12 Noël 1 2", "C2 01/05 Fête du travail 1 1", "C3 12/05/2008 Pentecôte 0 4",
                                   "C4 01/05/2007 Pont 0 3"}));
        // An annual holiday matches on day and month alone: the record is dated 2000, yet 2031
        // matches.
        QVERIFY(list.isHoliday(QDate(2031, 12, 25)));
        QVERIFY(list.isHoliday(QDate(2007, 5, 1)));
        // The day after a single holiday, to show that the match is on the exact day.
        QVERIFY(!list.isHoliday(QDate(2008, 5, 13)));
        QVERIFY(list.isHoliday(QDate(2150, 5, 1))); // no message past 2100
        QCOMPARE(rec.count(), 0);
        QVERIFY(LoadPublicHolidays(list));
        QCOMPARE(list.items.size(), 4); // laid out twice: never duplicated
    }

    // A failed read must return false, show its one message and leave no holidays behind.
    void holidayReadFailure()
    {
        QVERIFY(QxTest::openFreshSqlite());
        QVERIFY(ensureTables());
        QVERIFY(SharedDatabase->execute(Db::SqlStatement("drop table qx_joursferies")));
        HolidayList list;
        QxTest::MsgRecorder rec;
        QVERIFY(!LoadPublicHolidays(list));
        QCOMPARE(rec.texts(), QStringList({"Erreur lors de la lecture des jours fériés"}));
        QVERIFY(list.items.isEmpty());
    }

    void prospectTableName_data()
    {
        QTest::addColumn<QString>("configured");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << "" << "";
        QTest::newRow("slash") << "/" << "";
        // A well-formed name still gives an empty result when no such table exists.
        QTest::newRow("missing table") << "qx_absent" << "";
        // The text starts with the name of an existing table, but anything beyond one bare
        // identifier is refused as a whole and not cut down to its valid start.
        QTest::newRow("not an identifier") << "qx_prospects where 1=1; drop table qx_societes" << "";
        QTest::newRow("quoted") << "'qx_prospects'" << "";
        QTest::newRow("existing") << "qx_prospects" << "qx_prospects";
    }
    void prospectTableName()
    {
        QFETCH(QString, configured);
        QFETCH(QString, expected);
        QVERIFY(QxTest::openFreshSqlite());
        QVERIFY(ensureTables());
        QVERIFY(createProspectTable("qx_prospects"));
        // The "none" case inserts nothing, so it tests a settings table without rows and not a row
        // with an empty name.
        if (!configured.isEmpty())
            QVERIFY(insert("qx_tableprospect", {{"nomtable", configured}}));
        // A leftover value shows that the call overwrites the global even when it finds no usable
        // name. Without it, the cases that expect an empty name would pass if the call did
        // nothing.
        ProspectTableName = "stale";
        QxTest::MsgRecorder rec;
        lecturesbase::ReadProspectTableName();
        QCOMPARE(ProspectTableName, expected);
        QCOMPARE(rec.count(), 0);
    }

    void prospectPieces()
    {
        QVERIFY(QxTest::openFreshSqlite());
        QVERIFY(ensureTables());
        QVERIFY(createProspectTable("qx_prospects"));
        QVERIFY(insert("qx_tableprospect", {{"nomtable", "qx_prospects"}}));
        // The null fax checks that a missing value adds neither text nor a stray space to the
        // label.
        QVERIFY(insert("qx_prospects", {{"noid", 7}, {"nom", "Leroy"}, {"prenom", "Paul"}, {"ville", "Nantes"},
                                        {"mail", "p@l.fr"}, {"objdem", "Devis"}, {"commentaire", "Rappeler"}, {"fax", QVariant()}}));
        QVERIFY(insert("qx_prospects", {{"noid", 8}, {"nom", "/"}, {"prenom", "Lou"}}));
        QVERIFY(addTaskType(1, "Entretien") && addResource(1, "Anne"));
        for (int t = 1; t <= 3; ++t) {
            // Tasks 1, 2 and 3 point to prospects 7, 8 and 99; no record has number 99.
            QVERIFY(addTask(t, 1, at(2026, 3, 3, 8), at(2026, 3, 3, 9), {{"noidprospect", t == 1 ? 7 : t == 2 ? 8 : 99}}));
            QVERIFY(linkResource(t, 1));
        }
        // Must come before the bars are loaded: cleanup() leaves ProspectTableName empty.
        lecturesbase::ReadProspectTableName();
        BoardState st = rowState(0);
        st.PhrAffTache = "MNQTUVW";
        TabPlanning g;
        QVERIFY(LoadBoardBars(st, g));
        QCOMPARE(g.rowCount(), 3);
        QCOMPARE(g.label(0), QStringLiteral("7 Leroy Paul Nantes p@l.fr Devis Rappeler"));
        // The slash in the name column stays visible in front of the first name, while the columns
        // without a value add nothing.
        QCOMPARE(g.label(1), QStringLiteral("8 / Lou"));
        QCOMPARE(g.label(2), QString()); // a number the table does not hold

        // A prospect table without one of the columns: the pieces stay empty, the board loads.
        QVERIFY(SharedDatabase->execute(Db::SqlStatement("drop table qx_prospects")));
        QVERIFY(createProspectTable("qx_prospects", false));
        QVERIFY(ensureTables()); // forgets the columns of the dropped table
        QVERIFY(insert("qx_prospects", {{"noid", 7}, {"nom", "Leroy"}}));
        QxTest::MsgRecorder rec;
        // Reuses the grid filled above, where label 0 had text, so an empty label now proves that
        // it was rebuilt.
        QVERIFY(LoadBoardBars(st, g));
        QCOMPARE(rec.count(), 0);
        // The number and name do exist in the new table, but one missing column empties all the
        // prospect pieces, without a message.
        QCOMPARE(g.label(0), QString());
    }
};

// The moc include that follows is needed because a class with Q_OBJECT is defined in this .cpp and
// not in a header.
QX_TEST(TestBoardRows)
#include "test_boardrows.moc"

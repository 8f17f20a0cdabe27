/*
 * Checks the replaceable words for resources, clients, companies, private persons and tasks: the
 * French articles and endings built from them, and their way to and from the table
 * qx_remplacement. The grammar test works on a local array alone. The others open a database
 * first, then write through Save or insertRow and look at the result either in the table, with
 * stored, or in the global term arrays that Read fills. Those arrays outlive a test, so they are
 * put back to their defaults after each one. The message recorder shows which failures the user
 * hears about.
 */
#include "tests/support/testsupport.h"
#include "tests/support/testdb.h"
#include "shell/entityterms.h"

using namespace EntityTerms;

namespace {
// A complete set of rows for Save. Tests change entries by position: 0 is Ressource, 1 Client, 2
// Societe.
std::array<Row, EntityCount> defaultRows()
{
    return {Row{QStringLiteral("Ressource"), 1, 0, QStringLiteral("Ressource"), QStringLiteral("Ressources")},
            Row{QStringLiteral("Client"), 0, 0, QStringLiteral("Client"), QStringLiteral("Clients")},
            Row{QStringLiteral("Societe"), 1, 0, QStringLiteral("Société"), QStringLiteral("Sociétés")},
            Row{QStringLiteral("Particulier"), 0, 0, QStringLiteral("Particulier"), QStringLiteral("Particuliers")},
            Row{QStringLiteral("Tache"), 1, 0, QStringLiteral("Tâche"), QStringLiteral("Tâches")}};
}

// Writes a row without going through Save, so a test can store what Save might not, such as a code
// in the wrong case.
bool insertRow(const QString &code, int genre, int voyelle, const QString &sing, const QString &plur)
{
    Db::SqlStatement s(QStringLiteral("insert into qx_remplacement (code, genre, voyelle, libsing, libplur) values ("));
    s.rawText(code).sql(QStringLiteral(", ")).integer(genre).sql(QStringLiteral(", ")).integer(voyelle);
    s.sql(QStringLiteral(", ")).text(sing).sql(QStringLiteral(", ")).text(plur).sql(QStringLiteral(")"));
    return SharedDatabase->execute(s);
}

// Reads one value back from the table itself, not from the words in memory. The column goes into
// the SQL as it stands, so an expression such as count(*) works too.
QString stored(const QString &code, const char *column)
{
    Db::SqlStatement s(QStringLiteral("select ") + QLatin1String(column) + QStringLiteral(" from qx_remplacement where code = "));
    s.rawText(code);
    Db::Recordset rs;
    // A failed query, no row and several rows all give the same marker, so a doubled code cannot
    // pass for a stored value.
    if (!SharedDatabase->query(s, rs) || rs.recordCount() != 1)
        return QStringLiteral("<none>");
    rs.moveFirst();
    return rs.text(0);
}
}

class TestEntityTerms : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this after every test function and every data row, also after a failed one, so
    // changed words never reach the next test.
    void cleanup() { SetDefaults(); }
    void cleanupTestCase() { QxTest::closeSharedDatabase(); }

    // Every combination of the two flags, in every form that captions use.
    void forms_data()
    {
        QTest::addColumn<QString>("feminine");
        QTest::addColumn<QString>("elision");
        QTest::addColumn<QString>("article");
        QTest::addColumn<QString>("capital");
        QTest::addColumn<QString>("of");
        QTest::addColumn<QString>("human");
        QTest::newRow("masculine") << "0" << "0" << "le " << "Le " << "du " << " humain";
        QTest::newRow("feminine") << "1" << "0" << "la " << "La " << "de la " << " humaine";
        QTest::newRow("elided masculine") << "0" << "1" << "l'" << "L'" << "de l'" << " humain";
        QTest::newRow("elided feminine") << "1" << "1" << "l'" << "L'" << "de l'" << " humaine";
    }
    void forms()
    {
        QFETCH(QString, feminine);
        QFETCH(QString, elision);
        // Order of the array: singular, plural, feminine flag, elision flag, the flags as the
        // texts "0" and "1".
        const EntityTermArray t = {QStringLiteral("Agent"), QStringLiteral("Agents"), feminine, elision};
        QTEST(Article(t), "article");
        QTEST(ArticleCapital(t), "capital");
        QTEST(OfArticle(t), "of");
        // The ending follows the gender alone: the elided feminine row has the article "l'" but
        // still gives " humaine".
        QTEST(QStringLiteral(" humain") + Agreement(t), "human");
        QCOMPARE(OfSingular(t), OfArticle(t) + QStringLiteral("Agent"));
        QVERIFY(!OfSingular(t).contains(QStringLiteral("de le ")));
        // The second argument replaces the default ending "e", for words that double their
        // consonant: " matériel" + "le".
        QCOMPARE(QStringLiteral(" matériel") + Agreement(t, QStringLiteral("le")),
                 feminine == QLatin1String("1") ? QStringLiteral(" matérielle") : QStringLiteral(" matériel"));
    }

    void readKeepsDefaultsAndAppliesKnownCodes_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void readKeepsDefaultsAndAppliesKnownCodes()
    {
        QX_OPEN_BACKEND(true);
        QxTest::MsgRecorder rec;
        // Spoilt on purpose: Read has to put the default back, not merely leave memory alone when
        // the table has no word for the client.
        ClientTerms[0] = QStringLiteral("changé");
        QVERIFY(Read());
        QCOMPARE(ClientTerms, (EntityTermArray{QStringLiteral("Client"), QStringLiteral("Clients"), QStringLiteral("0"), QStringLiteral("0")}));
        QCOMPARE(TaskTerms[0], QStringLiteral("Tâche"));
        QCOMPARE(rec.count(), 0);

        QVERIFY(insertRow(QStringLiteral("Societe"), 0, 0, QStringLiteral("Cabinet"), QStringLiteral("Cabinets")));
        QVERIFY(insertRow(QStringLiteral("client"), 1, 1, QStringLiteral("Usager"), QStringLiteral("Usagers"))); // case differs: ignored
        QVERIFY(insertRow(QStringLiteral("Tache"), 0, 1, QStringLiteral("Intervention"), QStringLiteral("Interventions")));
        QVERIFY(Read());
        // The stored genre 0 replaces the default 1; with the words alone replaced this would be
        // "la ".
        QCOMPARE(Article(CompanyTerms), QStringLiteral("le "));
        QCOMPARE(Singular(CompanyTerms), QStringLiteral("Cabinet"));
        QCOMPARE(Singular(ClientTerms), QStringLiteral("Client"));
        // voyelle 1 elides the article: "de l'" + "Intervention", where the default gives "de la
        // Tâche".
        QCOMPARE(OfSingular(TaskTerms), QStringLiteral("de l'Intervention"));
        QCOMPARE(rec.count(), 0);
    }

    void saveStoresNormalisedWords_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void saveStoresNormalisedWords()
    {
        QX_OPEN_BACKEND(true);
        QxTest::MsgRecorder rec;
        auto rows = defaultRows();
        rows[0].singular = QString();                      // left empty
        rows[1].singular = QStringLiteral("  Patient  ");  // blanks around
        // The apostrophe would end the SQL literal early if the text were not escaped.
        rows[1].plural = QStringLiteral("Patients d'ici");
        rows[1].genre = 1;
        QCOMPARE(Save(rows), Tx::Outcome::Done);
        // An empty word is stored as "/", which Read turns back into an empty one below.
        QCOMPARE(stored(QStringLiteral("Ressource"), "libsing"), QStringLiteral("/"));
        QCOMPARE(stored(QStringLiteral("Client"), "libsing"), QStringLiteral("Patient"));
        QCOMPARE(stored(QStringLiteral("Client"), "libplur"), QStringLiteral("Patients d'ici"));
        QCOMPARE(stored(QStringLiteral("Client"), "genre"), QStringLiteral("1"));

        // Saved again: the rows are updated, not doubled; after the next read an empty word stays empty.
        rows[1].singular = QStringLiteral("Patient");
        QCOMPARE(Save(rows), Tx::Outcome::Done);
        QCOMPARE(stored(QStringLiteral("Client"), "count(*)"), QStringLiteral("1"));
        QVERIFY(Read());
        QCOMPARE(Singular(ResourceTerms), QString());
        QCOMPARE(ResourceTerms[0], QString());
        // The article brings its own trailing space, and the saved genre 1 makes it "la" although
        // the client is masculine by default.
        QCOMPARE(Article(ClientTerms) + Singular(ClientTerms), QStringLiteral("la Patient"));
        QCOMPARE(rec.count(), 0);
    }

    void failuresStopWithTheirMessage()
    {
        QVERIFY(QxTest::openFreshSqlite());
        QVERIFY(SharedDatabase->execute(Db::SqlStatement(QStringLiteral("drop table qx_remplacement"))));
        QxTest::MsgRecorder rec;
        TaskTerms[0] = QStringLiteral("changé");
        QVERIFY(!Read());
        // A failed read leaves the defaults in memory, not the words that were there before.
        QCOMPARE(TaskTerms[0], QStringLiteral("Tâche"));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Erreur lors de la lecture des champs de remplacement")});
        QCOMPARE(rec.messages()[0].icon, int(Msg::Critical));
        rec.clear();

        // The second row refused by the table: in the caller's transaction the first goes with it,
        // the words in memory stay, and the message is the caller's (the statement goes to the log).
        QVERIFY(SharedDatabase->execute(Db::SqlStatement(QStringLiteral(
            "create table qx_remplacement (code varchar(20) not null, genre integer not null, voyelle integer not null, "
            "libsing varchar(30) not null, libplur varchar(30) not null check (libsing <> 'Refus'))"))));
        // Row 0 is accepted, row 1 breaks the table's check, and row 2 would be valid but must not
        // be stored either.
        auto rows = defaultRows();
        rows[0].singular = QStringLiteral("Agent");
        rows[1].singular = QStringLiteral("Refus");
        rows[2].singular = QStringLiteral("Cabinet");
        // Save's failure has to come out of the surrounding transaction unchanged, which also
        // rolls back the row already written.
        QCOMPARE(Tx::Run(*SharedDatabase, [&] { return Save(rows); }), Tx::Outcome::WriteFailed);
        // It would read "Agent" if Save had put the new words in memory before the transaction
        // succeeded.
        QCOMPARE(ResourceTerms[0], QStringLiteral("Ressource"));
        QCOMPARE(stored(QStringLiteral("Ressource"), "libsing"), QStringLiteral("<none>"));
        QCOMPARE(stored(QStringLiteral("Societe"), "libsing"), QStringLiteral("<none>"));
        QCOMPARE(rec.count(), 0);
    }
};
QX_TEST(TestEntityTerms)
#include "test_entityterms.moc"

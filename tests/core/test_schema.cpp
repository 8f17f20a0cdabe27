#include "tests/core/test_schema_support.h"
#include "tests/support/testdb.h"
#include "tests/support/testsupport.h"

#include "core/codetables/codetables.h"
#include "core/connection/scrambler.h"
#include "core/schema/schema.h"
#include "core/sharedstate.h"

using namespace SchemaTest;

namespace {

const QString AllSteps = QStringLiteral("update qx_versions set numver = 1 where nomtable = 'qx'");

bool runSchema() { return Connection::CreateOrUpgradeSchema(); }

QSet<QString> expectedTables()
{
    QSet<QString> t;
    for (const Schema::TableDef *d : Schema::tables())
        t.insert(d->name);
    return t;
}

} // namespace

class TestSchema : public QObject {
    Q_OBJECT
private slots:
    void init() { QxTest::closeSharedDatabase(); }
    void cleanup()
    {
        QxTest::closeSharedDatabase();
        ResourceTerms = {QStringLiteral("Ressource"), QStringLiteral("Ressources"), QStringLiteral("1"), QStringLiteral("0")};
    }

    void newDatabaseGetsEverythingInOneRun_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void newDatabaseGetsEverythingInOneRun()
    {
        QX_OPEN_BACKEND(false);
        QxTest::MsgRecorder rec;
        LikeWildcard = QStringLiteral("?");
        WriteDateFormat.clear();
        QVERIFY(runSchema());
        QCOMPARE(rec.texts(), QStringList());
        QVERIFY(DatabaseReady);
        QCOMPARE(LikeWildcard, QStringLiteral("%"));
        QCOMPARE(WriteDateFormat, QStringLiteral("yyyy-mm-dd"));
        QCOMPARE(QueryDateFormat, QStringLiteral("yyyy-mm-dd"));

        QSet<QString> tables = expectedTables();
        QCOMPARE(tables.size(), 73);
        QSet<QString> missing = tables - tableNames();
        QVERIFY2(missing.isEmpty(), qPrintable(QStringList(missing.begin(), missing.end()).join(',')));
        QCOMPARE(scalar("select numver from qx_versions where nomtable = 'qx'"), QString::number(Schema::CurrentVersion));
        QCOMPARE(scalar("select count(*) from qx_versions"), QStringLiteral("1"));
        QCOMPARE(readColumn("select racc from qx_civilites order by numero"), (QStringList{"mr", "mme", "mle"}));
        QCOMPARE(Civilities[1][2], QStringLiteral("Mademoiselle"));
        for (const char *empty : {"qx_refresh", "qx_remplacement", "qx_paramplan", "qx_tableprospect", "qx_chlibres"})
            QCOMPARE(scalar(QStringLiteral("select count(*) from ") + empty), QStringLiteral("0"));
        QSet<QString> idx = indexNames();
        for (const Schema::IndexDef &d : Schema::indexes())
            QVERIFY2(d.unique ? hasKey(d.table, d.name) : idx.contains(d.name), qPrintable(d.name));

        // A current database: the version read, three civility reads, the catalog read of the
        // index step (on a server two, and its clean-up of old commit marks) and the version
        // update; nothing else.
        SharedDatabase->resetStatementCount();
        QVERIFY(runSchema());
        QCOMPARE(SharedDatabase->statementCount(), qint64(DatabaseKind == Db::BackendKind::MySql ? 8 : 6));
        QCOMPARE(rec.count(), 0);
    }

    // Every column, read back from the engine, has the class, size and null rule of the steps.
    void createdColumnsMatchTheStepTable_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void createdColumnsMatchTheStepTable()
    {
        QX_OPEN_BACKEND(true);
        const auto expected = expectedColumns();
        QCOMPARE(expected.size(), 73);
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            QVector<ColumnInfo> got = columnsOf(it.key());
            QStringList a, b;
            for (const ColumnInfo &c : got) a << c.name + ' ' + c.cls + (c.nullable ? " null" : "");
            for (const ColumnInfo &c : it.value()) b << c.name + ' ' + c.cls + (c.nullable ? " null" : "");
            QCOMPARE(a.join(", ") + " [" + it.key() + "]", b.join(", ") + " [" + it.key() + "]");
        }
        // The column orders of the two task description tables on a new database.
        QStringList desc, histo;
        for (const ColumnInfo &c : columnsOf("qx_taches_desc")) desc << c.name;
        for (const ColumnInfo &c : columnsOf("histo_taches_desc")) histo << c.name;
        QCOMPARE(desc.mid(13), (QStringList{"noalerte", "effect", "dteffect", "commenteffect", "noidprospect", "noidutil", "blocadm"}));
        QCOMPARE(histo.mid(16), (QStringList{"noalerte", "noidprospect", "noidutil", "effect", "dteffect", "commenteffect", "blocadm", "empreinte"}));
    }

    // Text keeps its leading zeros, and every column that holds a task number holds any.
    void valuesSurviveTheColumnTypes_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void valuesSurviveTheColumnTypes()
    {
        QX_OPEN_BACKEND(true);
        QVERIFY(exec("insert into qx_taches_desc (noid,noidtache,urgence,codeprojet,blocage,nbjours,nbheures,codeconge,commentaire,noalerte,noidutil) "
                     "values (70000,1,'/','/',0,0,0,'/','0123',70000,0)"));
        QCOMPARE(scalar("select commentaire from qx_taches_desc where noid = 70000"), QStringLiteral("0123"));
        QCOMPARE(scalar("select noalerte from qx_taches_desc where noid = 70000"), QStringLiteral("70000"));
        QVERIFY(exec("insert into qx_periode (noid,hordeb,horfin,jourfin,periodicite,typequot,jourquot,jourhebdo,jour,typemois,jourmois,"
                     "jourfinmois,mois,jourmoisan,moisan,datedeb,datefin) values (70000,'09:00','10:00',0,1,0,1,1,'1111100',0,1,0,"
                     "'111111111111',1,1,'2026-01-01 00:00:00','2026-12-31 00:00:00')"));
        QCOMPARE(scalar("select noid from qx_periode"), QStringLiteral("70000"));
        QVERIFY(exec("insert into qx_alertes (noid,ecart,typealerte,noidtype,noidsecond,commentaire,codeutil,codeutilcreat,datecreat) "
                     "values (70000,15,'TACHE',70000,0,'/','001','001','2026-01-01 00:00:00')"));
        QCOMPARE(scalar("select noidtype from qx_alertes where noid = 70000"), QStringLiteral("70000"));
        QVERIFY(exec("insert into qx_etapes_taches (noetape,notache,typecrit) values (1,70000,0)"));
        QCOMPARE(scalar("select notache from qx_etapes_taches"), QStringLiteral("70000"));
        // Codes compare without regard to case on both back-ends.
        QVERIFY(exec("insert into qx_verrou (typeverrou,noid,nomordi) values (0,1,'Éléonore-PC')"));
        QCOMPARE(scalar("select count(*) from qx_verrou where nomordi = 'éléonore-pc'"), QStringLiteral("1"));
    }

    // The version row decides which steps run.
    void versionRowDrivesTheSteps_data()
    {
        QxTest::addBackendColumn();
        QTest::addColumn<QString>("numver");        // "" = no "qx" row
        QTest::addColumn<bool>("tableComesBack");
        QTest::addColumn<QString>("numverAfter");
        const QString now = QString::number(Schema::CurrentVersion);
        const QByteArray current = now.toLatin1();
        struct R { const char *tag; const char *numver; bool back; QString after; };
        for (const R &r : {R{"no qx row", "", true, now}, R{"pending", "1", true, now}, R{"first release", "2", true, now},
                           R{"stamp row not numbered, older text order", "3", true, now},
                           R{"stamp row not numbered", "4", true, now}, R{"undo snapshots without their prints", "5", true, now},
                           R{"current", current.constData(), false, now},
                           R{"newer program", "7", false, QStringLiteral("7")}})
            for (const QString &b : QxTest::backends())
                QTest::newRow(qPrintable(QString::fromLatin1(r.tag) + '/' + b)) << b << QString::fromLatin1(r.numver) << r.back << r.after;
    }
    void versionRowDrivesTheSteps()
    {
        QFETCH(QString, numver);
        QFETCH(bool, tableComesBack);
        QFETCH(QString, numverAfter);
        QX_OPEN_BACKEND(true);
        QVERIFY(exec("drop table qx_villes"));
        QVERIFY(exec("delete from qx_versions"));
        if (!numver.isEmpty())
            QVERIFY(exec("insert into qx_versions(nomtable,numver) values ('qx','" + numver + "')"));
        QVERIFY(exec("insert into qx_versions(nomtable,numver) values ('autre','9')"));
        QxTest::MsgRecorder rec;
        QVERIFY(runSchema());
        QCOMPARE(rec.count(), 0);
        QCOMPARE(tableNames().contains("qx_villes"), tableComesBack);
        QCOMPARE(scalar("select numver from qx_versions where nomtable = 'qx'"), numverAfter);
        QCOMPARE(scalar("select count(*) from qx_versions"), QStringLiteral("2"));
        QVERIFY(DatabaseReady);
    }

    // A database of the first release gets the column of the password hashes.
    void firstReleaseDatabaseGetsThePasswordHashColumn()
    {
        QVERIFY(QxTest::openFreshSqlite(nullptr, false));
        Schema::TypeWords w = Schema::wordsFor(DatabaseKind);
        for (const Schema::TableDef *t : Schema::tables())
            QVERIFY(exec(Schema::createStatement(*t, w)));
        QVERIFY(exec("insert into qx_versions(nomtable,numver) values ('qx','2')"));
        QVERIFY(exec("insert into qx_utilisateurs (codeutil,libutil,nogroupe,noressource,motutil,dtsaisie,ordisaisie,dtmodif,ordimodif) "
                     "values ('001','002',0,0,'003','2026-01-01 00:00:00','PC','2026-01-01 00:00:00','PC')"));
        QVERIFY(runSchema());
        QCOMPARE(scalar("select hashmdp from qx_utilisateurs"), QStringLiteral("<null>"));
        QCOMPARE(scalar("select codeutil from qx_utilisateurs"), QStringLiteral("001"));
    }

    // A server database of the first release holds task numbers in small integers: widened.
    void firstReleaseServerColumnsAreWidened()
    {
        QX_REQUIRE_MARIADB();
        QVERIFY(QxTest::openFreshMariaDb(nullptr, true));
        QVERIFY(exec("alter table qx_periode modify noid smallint not null"));
        QVERIFY(exec("alter table qx_taches_desc modify noalerte smallint null"));
        QVERIFY(exec("alter table histo_alertes modify noidtype smallint not null"));
        QVERIFY(exec("insert into qx_alertes (noid,ecart,typealerte,noidtype,noidsecond,commentaire,codeutil,codeutilcreat,datecreat) "
                     "values (7,15,'TACHE',7,0,'/','001','001','2026-01-01 00:00:00')"));
        QVERIFY(exec("update qx_versions set numver = 2 where nomtable = 'qx'"));
        QxTest::MsgRecorder rec;
        QVERIFY(runSchema());
        QCOMPARE(rec.count(), 0);
        for (const char *t : {"qx_periode", "qx_taches_desc", "histo_alertes"})
            for (const ColumnInfo &c : columnsOf(t))
                if (c.name == "noid" || c.name == "noalerte" || c.name == "noidtype")
                    QCOMPARE(c.cls + ' ' + t, QStringLiteral("integer ") + t);
        for (const ColumnInfo &c : columnsOf("qx_taches_desc"))
            if (c.name == "noalerte")
                QVERIFY(c.nullable);
        QCOMPARE(scalar("select count(*) from qx_alertes"), QStringLiteral("1"));
        // A current server database is not touched again (but for its old commit marks).
        SharedDatabase->resetStatementCount();
        QVERIFY(runSchema());
        QCOMPARE(SharedDatabase->statementCount(), qint64(8));
    }

    void civilityRowsAreReadAndReseeded_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void civilityRowsAreReadAndReseeded()
    {
        QX_OPEN_BACKEND(true);
        QVERIFY(exec("update qx_civilites set racc = 'M.', comp = 'Monsieur le' where numero = 0"));
        QVERIFY(exec("delete from qx_civilites where numero = 2"));
        QVERIFY(exec("insert into qx_civilites (numero,racc,comp) values (5,'Dr','Docteur')"));
        QVERIFY(runSchema());
        QCOMPARE(Civilities[0][0], QStringLiteral("M."));
        QCOMPARE(Civilities[1][0], QStringLiteral("Monsieur le"));
        QCOMPARE(Civilities[0][2], QStringLiteral("Mle"));
        QCOMPARE(scalar("select comp from qx_civilites where numero = 2"), QStringLiteral("Mademoiselle"));
        QCOMPARE(scalar("select racc from qx_civilites where numero = 0"), QStringLiteral("M."));
        QCOMPARE(scalar("select count(*) from qx_civilites"), QStringLiteral("4"));
    }

    // A step whose statement fails shows its one message (two for the messages table) and no
    // later step runs; the version row keeps 1 and the words are set all the same.
    void failingStepStopsTheRun_data()
    {
        QxTest::addBackendColumn();
        QTest::addColumn<QString>("blocker");        // a table of that name without the probed column
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("nextTable");      // made by the next step: must not exist
        QTest::addColumn<QString>("resourcePlural");
        struct R { const char *tag, *blocker; QStringList messages; const char *title, *next, *plural; };
        const QList<R> rows = {
            {"step 18", "qx_chlibres", {"Impossible de créer les tables (champs libres)"}, "Erreur", "qx_libre1", "Ressources"},
            {"step 40 words", "qx_resscontrat", {"Impossible de créer les tables (Contrat Intervenants)"}, "Erreur", "qx_resscompetences", "Intervenants"},
            {"step 43", "qx_profil", {"Impossible de créer la table profil"}, "Erreur SQL", "qx_profildet", "Ressources"},
            {"step 71", "qx_taches_couts", {"Impossible de créer la table (Taches/Coûts)"}, "Erreur SQL", "qx_equipes", "Ressources"},
            {"step 86", "histo_taches_ressources", {"Impossible de créer la table (histo Ressources)"}, "Erreur SQL", "histo_taches_clients", "Ressources"},
        };
        for (const R &r : rows)
            for (const QString &b : QxTest::backends())
                QTest::newRow(qPrintable(QString::fromLatin1(r.tag) + '/' + b))
                    << b << QString::fromLatin1(r.blocker) << r.messages << QString::fromLatin1(r.title)
                    << QString::fromLatin1(r.next) << QString::fromLatin1(r.plural);
    }
    void failingStepStopsTheRun()
    {
        QFETCH(QString, blocker);
        QFETCH(QStringList, messages);
        QFETCH(QString, title);
        QFETCH(QString, nextTable);
        QFETCH(QString, resourcePlural);
        QX_OPEN_BACKEND(false);
        QVERIFY(exec("create table " + blocker + " (autre integer)"));
        ResourceTerms[1] = resourcePlural;
        LikeWildcard = QStringLiteral("?");
        QxTest::MsgRecorder rec;
        QVERIFY(!runSchema());
        QCOMPARE(rec.texts(), messages);
        QCOMPARE(rec.messages().last().title, title);
        QCOMPARE(rec.messages().last().icon, int(Msg::Critical));
        QVERIFY(!tableNames().contains(nextTable));
        QVERIFY(!DatabaseReady);
        QCOMPARE(LikeWildcard, QStringLiteral("%"));
        QCOMPARE(scalar("select numver from qx_versions where nomtable = 'qx'"), QStringLiteral("1"));
    }

    // The messages step's failure is told by its message alone: its statement goes to the log.
    void messagesStepFailureIsTold()
    {
        QVERIFY(QxTest::openFreshSqlite(nullptr, false));
        QVERIFY(exec("create table qx_messages (autre integer)"));
        QxTest::MsgRecorder rec;
        QVERIFY(!runSchema());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Impossible de créer la table des messages")});
        QVERIFY(!tableNames().contains("qx_taches"));
    }

    // An old database that stopped halfway is completed by the next open, and every row of the
    // tables that already existed stays; the columns added later hold their defaults.
    void halfwayDatabaseIsCompleted_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void halfwayDatabaseIsCompleted()
    {
        QX_OPEN_BACKEND(false);
        QVERIFY(exec("create table histo_taches_desc (autre integer)"));
        {
            QxTest::MsgRecorder rec;
            QVERIFY(!runSchema());
            QCOMPARE(rec.texts(), QStringList{"Impossible de créer la table (histo description)"});
        }
        QVERIFY(exec("insert into qx_taches_desc (noid,noidtache,urgence,codeprojet,blocage,nbjours,nbheures,codeconge,commentaire) "
                     "values (7,1,'/','/',0,0,0,'/','gardée')"));
        QVERIFY(exec("insert into qx_taches_dates (noid,noiddate,datedeb,datefin) values (7,1,'2026-12-14 09:00:00','2026-12-14 10:00:00')"));
        QVERIFY(exec("insert into qx_alertes (noid,ecart,typealerte,noidtype,noidsecond,commentaire,codeutil,codeutilcreat,datecreat) "
                     "values (7,15,'TACHE',7,0,'/','001','001','2026-01-01 00:00:00')"));
        QVERIFY(exec("drop table histo_taches_desc"));
        QxTest::MsgRecorder rec;
        QVERIFY(runSchema());
        QCOMPARE(rec.count(), 0);
        QVERIFY((expectedTables() - tableNames()).isEmpty());
        QCOMPARE(scalar("select commentaire from qx_taches_desc where noid = 7"), QStringLiteral("gardée"));
        QCOMPARE(scalar("select noidutil from qx_taches_desc where noid = 7"), QStringLiteral("0"));
        QCOMPARE(scalar("select blocadm from qx_taches_desc where noid = 7"), QStringLiteral("<null>"));
        QCOMPARE(scalar("select noidprospect from qx_taches_desc where noid = 7"), QStringLiteral("<null>"));
        QCOMPARE(scalar("select count(*) from qx_taches_dates"), QStringLiteral("1"));
        QCOMPARE(scalar("select count(*) from qx_alertes"), QStringLiteral("1"));
        QCOMPARE(scalar("select numver from qx_versions where nomtable = 'qx'"), QString::number(Schema::CurrentVersion));
    }

    // An older client table gets its closed flag and zone, filled with 0 in every existing row;
    // a fill left undone by an earlier run is done while the upgrade is pending.
    void addedClientColumnsAreFilled()
    {
        QVERIFY(QxTest::openFreshSqlite(nullptr, false));
        Schema::TypeWords w = Schema::wordsFor(DatabaseKind);
        QVERIFY(exec(Schema::createStatement(*Schema::tables().at(2), w)));   // qx_societes as first made
        QVERIFY(exec("alter table qx_societes add cloture smallint null"));
        QVERIFY(exec("insert into qx_societes (noidsoc,typesoc,libsoc,groupesoc,secteursoc,sexecont,prenomcont,nomcont,dtnaisscont,"
                     "adrsoc,adrcompsoc,cpsoc,villesoc,payssoc,etatsoc,telsoc,mobsoc,faxsoc,mailsoc,websoc,commentsoc,dtsaisie,"
                     "ordisaisie,dtmodif,ordimodif,coulfond,coultexte) values (4,0,'Ancienne','/','/',0,'/','/','1900-01-01 00:00:00',"
                     "'/','/','/','/','/','/','/','/','/','/','/','/','1900-01-01 00:00:00','/','1900-01-01 00:00:00','/',0,0)"));
        QVERIFY(runSchema());
        QCOMPARE(scalar("select cloture from qx_societes where noidsoc = 4"), QStringLiteral("0"));
        QCOMPARE(scalar("select noidzone from qx_societes where noidsoc = 4"), QStringLiteral("0"));
        QCOMPARE(scalar("select nomico from qx_societes where noidsoc = 4"), QStringLiteral("<null>"));
    }

    // Reminders of the older layout are dropped only when the column is reported missing.
    void oldRemindersTableIsRecreated()
    {
        QVERIFY(QxTest::openFreshSqlite(nullptr, false));
        QVERIFY(exec("create table qx_alertes (noid smallint not null, codeutil varchar(60) not null)"));
        QVERIFY(exec("insert into qx_alertes (noid,codeutil) values (3,'001')"));
        QxTest::MsgRecorder rec;
        QVERIFY(runSchema());
        QCOMPARE(rec.count(), 0);
        QCOMPARE(columnsOf("qx_alertes").size(), 9);
        QCOMPARE(scalar("select count(*) from qx_alertes"), QStringLiteral("0"));
    }

    // A probe that fails for any other reason than a missing table or column stops the run with
    // the step's message: nothing is created, altered or dropped.
    void probeFailureOtherThanMissingStops_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("message");
        QTest::newRow("reminders") << "select ecart from qx_alertes" << "Erreur lors de la mise à jour de la table alertes";
        QTest::newRow("create step") << "select codeutil from qx_utilisateurs" << "Impossible de créer les tables (Utilisateurs)";
        QTest::newRow("column step") << "select cloture from qx_societes" << "Impossible de modifier la table des Clients";
        QTest::newRow("version") << "select numver from qx_versions" << "Impossible de créer la table versions";
    }
    void probeFailureOtherThanMissingStops()
    {
        QFETCH(QString, failing);
        QFETCH(QString, message);
        QVERIFY(QxTest::openFreshSqlite(nullptr, true));
        QVERIFY(exec(AllSteps));
        QVERIFY(exec("insert into qx_alertes (noid,ecart,typealerte,noidtype,noidsecond,commentaire,codeutil,codeutilcreat,datecreat) "
                     "values (3,15,'TACHE',3,0,'/','001','001','2026-01-01 00:00:00')"));
        FaultyDatabase *db = wrapShared();
        db->failWhen("^" + QRegularExpression::escape(failing));
        db->resetStatementCount();
        QxTest::MsgRecorder rec;
        QVERIFY(!runSchema());
        QCOMPARE(rec.texts(), QStringList{message});
        QCOMPARE(db->failures(), 1);
        db->heal();
        QCOMPARE(scalar("select count(*) from qx_alertes"), QStringLiteral("1"));
        QVERIFY(!DatabaseReady);
    }

    // The final version update and the index step never stop the open: their failure is shown
    // and the database is ready all the same.
    void failuresThatDoNotStopTheOpen_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("message");
        QTest::newRow("version update") << "^update qx_versions" << "Impossible de mettre à jour la table version";
        QTest::newRow("one index") << "^create index ix_qx_periode_noid " << "Impossible de créer les index : ix_qx_periode_noid";
        QTest::newRow("index catalog") << "sqlite_master" << "Impossible de lire la liste des index de la base";
    }
    void failuresThatDoNotStopTheOpen()
    {
        QFETCH(QString, failing);
        QFETCH(QString, message);
        QVERIFY(QxTest::openFreshSqlite(nullptr, false));
        FaultyDatabase *db = wrapShared();
        db->failWhen(failing);
        QxTest::MsgRecorder rec;
        QVERIFY(runSchema());
        QCOMPARE(rec.texts(), QStringList{message});
        QVERIFY(DatabaseReady);
        db->heal();
        QVERIFY((expectedTables() - tableNames()).isEmpty());
    }

    // The index step creates what is missing and nothing else, and skips an absent table.
    void indexStepCreatesOnlyWhatIsMissing_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void indexStepCreatesOnlyWhatIsMissing()
    {
        QX_OPEN_BACKEND(true);
        QVERIFY(exec(DatabaseKind == Db::BackendKind::SqliteFile ? QStringLiteral("drop index ix_qx_taches_dates_noid")
                                                                  : QStringLiteral("drop index ix_qx_taches_dates_noid on qx_taches_dates")));
        QVERIFY(exec("drop table qx_verrou"));
        QVERIFY(exec("create index mon_index on qx_taches_desc (urgence)"));
        const QSet<QString> before = indexNames();
        QxTest::MsgRecorder rec;
        QCOMPARE(Schema::EnsureIndexes(), 1);
        QCOMPARE(rec.count(), 0);
        QCOMPARE(indexNames() - before, (QSet<QString>{"ix_qx_taches_dates_noid"}));
        QVERIFY(indexNames().contains("mon_index"));
        QVERIFY(!tableNames().contains("qx_verrou"));
        QCOMPARE(Schema::EnsureIndexes(), 0);
    }

    // Reads may name a server table's primary key only where it leads with the column they look
    // up: a key a database was given on another column is not taken for it.
    void primaryKeyLeadIsWhatTheStepFound_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void primaryKeyLeadIsWhatTheStepFound()
    {
        QX_OPEN_BACKEND(true);
        const bool server = DatabaseKind == Db::BackendKind::MySql;
        QCOMPARE(Schema::PrimaryKeyLeadsWith("qx_taches_desc", "noid"), server);
        QVERIFY(!Schema::PrimaryKeyLeadsWith("qx_taches_desc", "noidtache"));
        if (!server)
            return;
        QVERIFY(exec("alter table qx_taches_desc drop primary key, add column cle bigint not null auto_increment primary key first"));
        QVERIFY(runSchema());
        QVERIFY(!Schema::PrimaryKeyLeadsWith("qx_taches_desc", "noid"));
        QVERIFY(Schema::PrimaryKeyLeadsWith("qx_taches_desc", "cle"));
    }

    // A database where older workstations stored numbers twice gets its keys all the same and
    // loses no row: each row of a task or group number but the first stored gets a free number
    // of its own (a task's over the live and the history rows), named in one message; the rows
    // of a lock or of the change stamp, which no window numbers, are ranked.
    void keysOverStoredDuplicatesKeepEveryRow_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void keysOverStoredDuplicatesKeepEveryRow()
    {
        QX_OPEN_BACKEND(true);
        // As an older program left it: no keys.
        const QStringList keys{"ux_qx_taches_desc_noid", "ux_qx_groupes_nogroupe", "ux_qx_verrou_typeverrou_noid", "ux_qx_refresh_norefresh"};
        const QStringList tables{"qx_taches_desc", "qx_groupes", "qx_verrou", "qx_refresh"};
        for (int i = 0; i < keys.size(); ++i)
            QVERIFY2(exec(dropKeySql(tables[i], keys[i])), qPrintable(keys[i]));
        const QString task = "insert into qx_taches_desc (noid,noidtache,urgence,codeprojet,blocage,nbjours,nbheures,codeconge,commentaire,"
                             "noalerte,noidutil) values (%1,1,'/','/',0,0,0,'/','%2',0,0)";
        for (const auto &[n, text] : {std::pair{5, "Ø first"}, {5, "Ł second"}, {6, "Ω other"}})
            QVERIFY(exec(task.arg(n).arg(QString::fromUtf8(text))));
        // A snapshot of a task deleted since holds number 8: no live task takes it.
        QVERIFY(exec("insert into histo_taches_desc (nomordi,nohisto,typehisto,noid,noidtache,urgence,codeprojet,blocage,nbjours,nbheures,"
                     "codeconge,commentaire,noidutil) values ('P',1,2,8,1,'/','/',0,0,0,'/','/',0)"));
        for (const char *g : {"Équipe Ø", "Bureau", "Atelier Œ"})
            QVERIFY(exec(QStringLiteral("insert into qx_groupes (codegroupe, nogroupe) values ('%1', 2)").arg(Codage::EncodeText(QString::fromUtf8(g)))));
        QVERIFY(exec("insert into qx_verrou (typeverrou,noid,nomordi) values (0,9,'A')"));
        QVERIFY(exec("insert into qx_verrou (typeverrou,noid,nomordi) values (0,9,'B')"));
        QVERIFY(exec("insert into qx_refresh (utilmaj) values ('A/1')"));
        QVERIFY(exec("insert into qx_refresh (utilmaj) values ('B/2')"));

        QxTest::MsgRecorder rec;
        QCOMPARE(Schema::EnsureIndexes(), 4);
        QCOMPARE(rec.texts(), QStringList{"Des postes d'une version précédente avaient enregistré plusieurs lignes sous un même numéro. Chacune a "
                                          "maintenant le sien :\n\nTâche 5 «\u00a0Ł second\u00a0» : désormais 9\nGroupe 2 «\u00a0Bureau\u00a0» : "
                                          "désormais 3\nGroupe 2 «\u00a0Atelier Œ\u00a0» : désormais 4\n\nCe qui dépendait de ces numéros (contacts, "
                                          "contrats, mémos, documents, compétences, membres, créneaux, historique…) ne peut être attribué à l'une ou à "
                                          "l'autre ligne : il reste avec celle qui garde le numéro. Pour les tâches, ce qui les place au planning "
                                          "(créneaux, ressources, clients) a été copié sous le nouveau numéro. Aucune donnée n'a été supprimée."});
        QCOMPARE(rec.messages().first().title, QStringLiteral("Attention"));
        for (int i = 0; i < keys.size(); ++i)
            QVERIFY2(hasKey(tables[i], keys[i]), qPrintable(keys[i]));
        QCOMPARE(readColumn("select commentaire from qx_taches_desc order by noid"), (QStringList{"ø first", "ω other", "ł second"}));
        QCOMPARE(readColumn("select noid from qx_taches_desc order by noid"), (QStringList{"5", "6", "9"}));
        QCOMPARE(keyColumns("qx_taches_desc", "ux_qx_taches_desc_noid"), QStringList{"noid"});
        QCOMPARE(readColumn("select nogroupe from qx_groupes order by nogroupe"), (QStringList{"2", "3", "4"}));
        QCOMPARE(Codage::DecodeText(scalar("select codegroupe from qx_groupes where nogroupe = 2")), QStringLiteral("Équipe Ø"));
        QCOMPARE(readColumn("select nodoublon from qx_verrou order by nodoublon"), (QStringList{"0", "1"}));
        QCOMPARE(scalar("select count(*) from qx_refresh"), QStringLiteral("2"));
        // The keys hold from now on, the table of the rows left as they were and the others alike.
        QVERIFY(!exec(task.arg(5).arg("again")));
        QVERIFY(exec(task.arg(10).arg("new")));
        QVERIFY(!exec("insert into qx_groupes (codegroupe, nogroupe) values ('d', 2)"));
        QVERIFY(!exec("insert into qx_verrou (typeverrou,noid,nomordi) values (0,9,'C')"));
        QVERIFY(!exec("insert into qx_refresh (utilmaj) values ('C/3')"));
        QVERIFY(!exec("insert into qx_etapes (noetape, libetape) values (1, 'x'), (1, 'y')"));
        // Told once: the next open finds nothing left to do.
        rec.clear();
        QCOMPARE(Schema::EnsureIndexes(), 0);
        QVERIFY(runSchema());
        QCOMPARE(rec.count(), 0);
    }

    // The rows of a number held twice, as an older build left them (no key, no rank) or as the
    // build before this one left them (ranked, the key over the number and the rank): the first
    // stored (rank 0) keeps the number, the others get the highest plus one in turn (within
    // their parent for a client's contacts), rank 0 again, and the key is the number alone.
    void rowsOfANumberGetNumbersOfTheirOwn_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<bool>("ranked");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("insert"); // %1 the number, %2 the label
        QTest::addColumn<int>("twice");      // the number stored three times
        QTest::addColumn<int>("other");      // the number of another row
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("read");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("message");
        const QString client = QxTest::ClientRowInsert;
        // Contacts of client 7; another client's contact 5 does not count.
        const QString contact = QxTest::ContactRowInsert;
        for (const QString &b : QxTest::backends())
            for (bool ranked : {false, true}) {
                const QString tag = b + (ranked ? "/ranked/" : "/older/");
                QTest::newRow(qPrintable(tag + "clients"))
                    << b << ranked << "qx_societes" << client << 7 << 11 << "libsoc" << "select noidsoc, libsoc from qx_societes"
                    << QStringList{"7=Dupont SA", "11=Autre", "12=Martin SARL Ø", "13=Ω"}
                    << "Client 7 «\u00a0Martin SARL Ø\u00a0» : désormais 12\nClient 7 «\u00a0Ω\u00a0» : désormais 13";
                QTest::newRow(qPrintable(tag + "contacts"))
                    << b << ranked << "qx_contactsoc" << contact << 1 << 0 << "nomcont" << "select idcontact, nomcont from qx_contactsoc where noidsoc = 7"
                    << QStringList{"1=Dupont SA", "2=Martin SARL Ø", "3=Ω"}
                    << "Client 7, contact 1 «\u00a0Martin SARL Ø\u00a0» : désormais 2\nClient 7, contact 1 «\u00a0Ω\u00a0» : désormais 3";
            }
    }
    void rowsOfANumberGetNumbersOfTheirOwn()
    {
        QX_OPEN_BACKEND(true);
        QFETCH(bool, ranked);
        QFETCH(QString, table);
        QFETCH(QString, insert);
        QFETCH(int, twice);
        QFETCH(int, other);
        QFETCH(QString, label);
        QFETCH(QString, read);
        QFETCH(QStringList, rows);
        QFETCH(QString, message);
        QStringList stored;
        for (const char *name : {"Dupont SA", "Martin SARL Ø", "Ω"})
            stored << insert.arg(twice).arg(QString::fromUtf8(name));
        stored << (other > 0 ? insert.arg(other).arg("Autre") : QString(insert).replace("values (7,%1", "values (8,5").arg("Autre"));
        QVERIFY(QxTest::storeAsOlderBuild(table, stored, false));
        if (ranked)
            QVERIFY(QxTest::rankAsPreviousBuild(table, {label + " = 'Martin SARL Ø'", label + " = 'Ω'"}));
        QxTest::MsgRecorder rec;
        QVERIFY(runSchema());
        QCOMPARE(rec.count(), 1);
        QVERIFY2(rec.texts().first().contains("même numéro. Chacune a maintenant le sien :\n\n" + message + "\n\n"), qPrintable(rec.texts().first()));
        QStringList got;
        Db::Recordset rs;
        QVERIFY(SharedDatabase->query(Db::SqlStatement(read + " order by 1"), rs));
        for (const QVariantList &row : rs.rows())
            got << row.value(0).toString() + "=" + row.value(1).toString();
        QCOMPARE(got, rows);
        const Schema::IndexDef *key = QxTest::uniqueKeyOf(table);
        QVERIFY(key);
        QCOMPARE(keyColumns(table, key->name), key->columns);
        if (ranked)
            QCOMPARE(scalar("select count(*) from " + table + " where nodoublon <> 0"), QStringLiteral("0"));
        rec.clear();
        QVERIFY(runSchema());
        QCOMPARE(rec.count(), 0);
    }

    // The rows of a code held twice are ranked in the order they were stored: the row a read
    // found first before the upgrade (the first stored) keeps rank 0 and is still the one read
    // first, through the program's look-up as through the key; the open names them.
    void firstStoredRowKeepsRankZero_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void firstStoredRowKeepsRankZero()
    {
        QX_OPEN_BACKEND(true);
        const QString read = "select libelle from qx_secteurs where code = 'a1'";
        QStringList rows;
        for (const char *t : {"Alpha", "Autre", "Aussi"})
            rows << QStringLiteral("insert into qx_secteurs (code, libelle) values ('A1', '%1')").arg(t);
        QVERIFY(QxTest::storeAsOlderBuild("qx_secteurs", rows, false));
        QCOMPARE(scalar(read), QStringLiteral("Alpha"));
        QxTest::MsgRecorder rec;
        Schema::EnsureIndexes();
        QCOMPARE(rec.texts(), QStringList{"Ces valeurs sont enregistrées plusieurs fois, ou identiques sans tenir compte des accents ni des "
                                          "majuscules :\n\nSecteurs :\n«\u00a0A1\u00a0», «\u00a0A1\u00a0», «\u00a0A1\u00a0»\n\nAucune donnée n'a été "
                                          "supprimée, mais chacune de ces valeurs désigne maintenant les mêmes lignes. Remplacez les doublons "
                                          "par des valeurs distinctes."});
        QVERIFY(Schema::HasRankColumn("qx_secteurs"));
        QCOMPARE(readColumn(read + " order by nodoublon"), (QStringList{"alpha", "autre", "aussi"}));
        QCOMPARE(scalar(read), QStringLiteral("Alpha"));
        QString label, error;
        bool found = false;
        QVERIFY(CodeTables::ReadLabel(*SharedDatabase, "qx_secteurs", "A1", &label, &found, &error));
        QCOMPARE(label, QStringLiteral("Alpha"));
    }

    // A key that took in the rank gets its columns alone again at the next open once no two rows
    // share them. The undo snapshots' key, ranked beside a task key over the rank by the build
    // before, keeps the rank while a snapshot holds the two rows of a number, and gives it up
    // at the open after the snapshot has gone.
    void rankedKeyComesBackOnceTheRowsDiffer_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void rankedKeyComesBackOnceTheRowsDiffer()
    {
        QX_OPEN_BACKEND(true);
        const QString conges = keyColumns("qx_conges", "ux_qx_conges_code").join(',');
        QCOMPARE(conges, QStringLiteral("code"));
        QxTest::MsgRecorder rec;
        QVERIFY(QxTest::storeAsOlderBuild("qx_conges", {QxTest::leaveTypeInsert("CONGÉ", "Congé payé"),
                                                        QxTest::leaveTypeInsert("CONGE", "Conge sans solde"),
                                                        QxTest::leaveTypeInsert("rtt", "RTT")}));
        QCOMPARE(keyColumns("qx_conges", "ux_qx_conges_code"), (QStringList{"code", "nodoublon"}));
        // The task rows and a snapshot of both as the build before left them.
        const QString task = "insert into qx_taches_desc (noid,noidtache,urgence,codeprojet,blocage,nbjours,nbheures,codeconge,commentaire,"
                             "noalerte,noidutil) values (5,1,'/','/',0,0,0,'/','%1',0,0)";
        const QString snapshot = "insert into histo_taches_desc (nomordi,nohisto,typehisto,noid,noidtache,urgence,codeprojet,blocage,nbjours,"
                                 "nbheures,codeconge,commentaire,noidutil) values ('P',1,2,5,1,'/','/',0,0,0,'/','%1',0)";
        QVERIFY(QxTest::storeAsOlderBuild("qx_taches_desc", {task.arg("a"), task.arg("b")}, false));
        QVERIFY(QxTest::rankAsPreviousBuild("qx_taches_desc", {"commentaire = 'b'"}));
        QVERIFY(QxTest::storeAsOlderBuild("histo_taches_desc", {snapshot.arg("a"), snapshot.arg("b")}, false));
        QVERIFY(QxTest::rankAsPreviousBuild("histo_taches_desc", {"commentaire = 'b'"}));
        rec.clear();
        QVERIFY(runSchema());
        QCOMPARE(rec.count(), 1);
        QCOMPARE(keyColumns("qx_conges", "ux_qx_conges_code"), (QStringList{"code", "nodoublon"}));
        QCOMPARE(keyColumns("qx_taches_desc", "ux_qx_taches_desc_noid"), QStringList{"noid"});
        QCOMPARE(keyColumns("histo_taches_desc", "ux_histo_taches_desc_nomordi_nohisto"), (QStringList{"nomordi", "nohisto", "nodoublon"}));
        QVERIFY(Schema::HasRankColumn("histo_taches_desc"));

        QVERIFY(exec("update qx_conges set code = 'CONGE2' where libelle = 'Conge sans solde'"));
        QVERIFY(exec("delete from histo_taches_desc"));
        rec.clear();
        QVERIFY(runSchema());
        QCOMPARE(rec.texts(), QStringList());
        QCOMPARE(keyColumns("qx_conges", "ux_qx_conges_code"), (QStringList{"code"}));
        QCOMPARE(keyColumns("histo_taches_desc", "ux_histo_taches_desc_nomordi_nohisto"), (QStringList{"nomordi", "nohisto"}));
        // The code alone is the key again, whatever rank a new row brings.
        QVERIFY(!exec("insert into qx_conges (code,libelle,dtdebut,dtfin,nombre,coulfond,coultexte,nodoublon) values "
                      "('conge','x','1900-01-01 00:00:00','1900-12-31 00:00:00',0,0,0,7)"));
        QVERIFY(exec("insert into qx_conges (code,libelle,dtdebut,dtfin,nombre,coulfond,coultexte,nodoublon) values "
                     "('CP','x','1900-01-01 00:00:00','1900-12-31 00:00:00',0,0,0,7)"));
        QCOMPARE(scalar("select count(*) from qx_conges"), QStringLiteral("4"));
        QCOMPARE(Schema::EnsureIndexes(), 0);
    }

    // A database of the build before the change stamp row was numbered gets the number and its
    // key, without a message.
    void stampRowNumberedOnAnOlderStamp_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void stampRowNumberedOnAnOlderStamp()
    {
        QX_OPEN_BACKEND(true);
        // The table as that build left it: its created layout, without the number.
        QVERIFY(exec("drop table qx_refresh"));
        for (const Schema::TableDef *t : Schema::tables())
            if (t->name == QLatin1String("qx_refresh"))
                QVERIFY(exec(Schema::createStatement(*t, Schema::wordsFor(DatabaseKind))));
        QVERIFY(exec("update qx_versions set numver = 4 where nomtable = 'qx'"));
        QVERIFY(exec("insert into qx_refresh (utilmaj) values ('A/1')"));
        QxTest::MsgRecorder rec;
        QVERIFY(runSchema());
        QCOMPARE(rec.texts(), QStringList());
        QVERIFY(hasKey("qx_refresh", "ux_qx_refresh_norefresh"));
        QCOMPARE(scalar("select norefresh from qx_refresh"), QStringLiteral("0"));
        QVERIFY(!exec("insert into qx_refresh (utilmaj) values ('B/2')"));
        QCOMPARE(scalar("select numver from qx_versions where nomtable = 'qx'"), QString::number(Schema::CurrentVersion));
    }

    // Statement texts of the steps, as the back-ends receive them.
    void statementTexts_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("statement");
        const int file = int(Db::BackendKind::SqliteFile), my = int(Db::BackendKind::MySql);
        QTest::newRow("versions") << my << 1 << "create table qx_versions (nomtable varchar(10) not null,numver varchar(10) not null)"
                                                " character set utf8mb4 collate utf8mb4_general_ci";
        QTest::newRow("services") << my << 8 << "create table qx_services(code  varchar(10) not null,libelle  varchar(60) not null)"
                                                " character set utf8mb4 collate utf8mb4_general_ci";
        QTest::newRow("slices") << file << 63 << "create table qx_taches_dates ( noid integer not null, noiddate smallint not null,"
                                                 " datedeb datetime not null, datefin datetime not null)";
        QTest::newRow("cloture") << file << 4 << "alter table qx_societes add cloture smallint null";
        QTest::newRow("prospect") << my << 83 << "alter table qx_taches_desc add  noidprospect smallint null";
        QTest::newRow("noidutil") << file << 92 << "alter table qx_taches_desc add noidutil smallint not null default 0";
        QTest::newRow("blocauto") << my << 99 << "alter table qx_description add blocauto integer null";
        QTest::newRow("icon") << file << 76 << "alter table qx_ressources add nomico varchar(255) collate qxnocase null";
        QTest::newRow("money") << my << 64 << "alter table qx_taches_dates add nbjours double null";
    }
    void statementTexts()
    {
        QFETCH(int, kind);
        QFETCH(int, step);
        QFETCH(QString, statement);
        Schema::TypeWords w = Schema::wordsFor(Db::BackendKind(kind));
        const Schema::Step *s = nullptr;
        for (const Schema::Step &x : Schema::steps())
            if (x.number == step) s = &x;
        QVERIFY(s);
        QString got = s->kind == Schema::StepKind::AddColumn ? Schema::addColumnStatement(*s, w) : Schema::createStatement(*s->table, w);
        QCOMPARE(got, statement);
    }
};
QX_TEST(TestSchema)
#include "test_schema.moc"

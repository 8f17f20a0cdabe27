// The ordered list of schema steps. The order is the schema's history: a step is only ever
// appended, so that a database of any age is brought up to date by the same run.

#include "core/schema/schematables.h"

namespace Schema {
namespace {

// Both titles are globals built during static initialisation, and the steps copy them. steps()
// must therefore not be called from another file's static initialiser, which could run before they
// hold their text.
const QString ErrSql = QStringLiteral("Erreur SQL");
const QString Err = QStringLiteral("Erreur");

// Fills in a step that creates a whole table. The pointer is stored as it is, so the definition
// must outlive the step; the calls below pass pointers from schemaTables(), whose definitions last
// until the program ends. Nothing compares the probe with the definition, so a column renamed
// there has to be renamed in the probe by hand. Fields not set here keep the defaults of Step,
// versioned among them.
Step create(int n, const TableDef *t, const QString &probe, const QString &message, const QString &title)
{
    Step s;
    s.number = n;
    s.kind = StepKind::Create;
    s.table = t;
    s.probe = probe;
    s.message = message;
    s.title = title;
    return s;
}

// Fills in a step that adds one column to a table created earlier in the list. The table name
// comes both in table and in alterPrefix, and the column name both in column and in alterPrefix;
// nothing checks that they agree. The prefix ends with a blank because it stops just before the
// column type, as in "alter table qx_societes add cloture ".
Step addColumn(int n, const QString &table, const QString &alterPrefix, ColumnDef column, const QString &probe,
               const QString &message, const QString &title = ErrSql)
{
    Step s;
    s.number = n;
    s.kind = StepKind::AddColumn;
    s.tableName = table;
    s.alterPrefix = alterPrefix;
    // The definition came in by value, so it can be moved into the step instead of being copied a
    // second time.
    s.column = std::move(column);
    s.probe = probe;
    s.message = message;
    s.title = title;
    return s;
}

// An added column is nullable unless the caller says otherwise, the reverse of the helpers of the
// table definitions. Rows already stored have no value for it, and a plain "not null" without a
// default would be refused on a table that holds rows. A size is passed only with ShortText; the
// other classes leave it at 0.
ColumnDef col(const char *name, ColumnClass cls, int size = 0, bool nullable = true)
{
    return {QString::fromLatin1(name), cls, size, nullable, false};
}

// Fills in a step for one row of qx_civilites instead of a table, so it names no table definition
// and has to follow step 9, which creates that table.
Step civility(int n, int number, const char *racc, const char *comp)
{
    Step s;
    s.number = n;
    s.kind = StepKind::Civility;
    s.versioned = false;
    s.civility = number;
    s.seedShort = QString::fromLatin1(racc);
    s.seedLong = QString::fromLatin1(comp);
    // The row is looked up by numero alone: a civility whose racc or comp has since been edited is
    // still found, and the probe then returns the edited texts.
    s.probe = QStringLiteral("select racc,comp from qx_civilites where numero = %1").arg(number);
    // The first arg call fills %1, then the two-argument call fills %2 and %3 in one pass, so a
    // percent sign in the short text could not be mistaken for a marker. Number 0 gives "insert
    // into qx_civilites (numero,racc,comp) values (0,'Mr','Monsieur')". The texts are put between
    // the quotes unchanged, so they must not contain an apostrophe.
    s.seedInsert = QStringLiteral("insert into qx_civilites (numero,racc,comp) values (%1,'%2','%3')")
                       .arg(number).arg(s.seedShort, s.seedLong);
    s.message = QStringLiteral("Erreur lors de la mise à jour de la table civilite");
    s.title = Err;
    return s;
}

// A create step of the code tables and client sub-records: probe "select <c> from <t> where <c> = <v>".
QString probeOf(const char *column, const char *table, const char *cond)
{
    // The three markers are filled in one pass and nothing is quoted, so the condition brings its
    // own quotes: "code", "qx_fonctions" and "code = 'cdtmp'" give "select code from qx_fonctions
    // where code = 'cdtmp'".
    return QStringLiteral("select %1 from %2 where %3").arg(QLatin1String(column), QLatin1String(table), QLatin1String(cond));
}

// Builds the list from top to bottom, numbered from 1 to 113 without a gap and in list order. A
// step relies on those above it: a table is created before a column is added to it or a row is
// seeded in it. A new step goes at the end with the next free number, and a number once used stays
// with its step. The words in braces in the messages, such as {clients}, are passed on as they
// stand.
QVector<Step> buildSteps()
{
    const SchemaTables &T = schemaTables();
    QVector<Step> v;

    Step version;
    // Filled in by hand because it needs both a table and a first row. The probe looks for the
    // very row that seedInsert writes, the one whose nomtable is 'qx'. Besides this step, only the
    // civility rows turn versioned off.
    version.number = 1;
    version.kind = StepKind::Version;
    version.versioned = false;
    version.table = T.versions;
    version.probe = QStringLiteral("select numver from qx_versions where nomtable ='qx'");
    version.seedInsert = QStringLiteral("insert into qx_versions(nomtable,numver) values ('qx',1)");
    version.message = QStringLiteral("Impossible de créer la table versions");
    version.title = ErrSql;
    version.dropMessage = QStringLiteral("Impossible de mettre à jour la table version"); // the row's message
    v << version;

    // The value looked for in a probe need not exist. A query that matches no row still succeeds,
    // while a missing table or column makes it fail, so the outcome tells whether the structure is
    // there and not whether it holds data.
    v << create(2, T.description, QStringLiteral("select description from qx_description where description ='/'"),
                QStringLiteral("Impossible de créer la table description"), ErrSql);
    v << create(3, T.societes, QStringLiteral("select noidsoc from qx_societes where noidsoc = 0"),
                QStringLiteral("Impossible de créer la table lieux"), ErrSql);
    {
        // cloture is not part of the definition used by step 3, and neither is noidzone. A new
        // database therefore gets both from steps 4 and 5, exactly like an old one, and the
        // columns end up in the same order in both.
        Step s = addColumn(4, QStringLiteral("qx_societes"), QStringLiteral("alter table qx_societes add cloture "),
                           col("cloture", ColumnClass::SmallInt), QStringLiteral("select cloture from qx_societes where noidsoc = -1"),
                           QStringLiteral("Impossible de modifier la table des {clients}"));
        // The column is added nullable, so the rows already stored hold null until this update
        // gives them 0. Its condition leaves other values alone: a row with cloture = 1 keeps its
        // 1, and running the statement again changes nothing.
        s.fill = QStringLiteral("update qx_societes set cloture = 0 where cloture is null");
        v << s;
        s = addColumn(5, QStringLiteral("qx_societes"), QStringLiteral("alter table qx_societes add noidzone "),
                      col("noidzone", ColumnClass::SmallInt), QStringLiteral("select noidzone from qx_societes where noidzone = -1"),
                      QStringLiteral("Impossible de modifier la table des {clients}"));
        s.fill = QStringLiteral("update qx_societes set noidzone = 0 where noidzone is null");
        v << s;
    }
    v << create(6, T.contactsoc, QStringLiteral("select noidsoc from qx_contactsoc where noidsoc = 0"),
                QStringLiteral("Impossible de créer la table des contacts"), ErrSql);
    v << create(7, T.fonctions, probeOf("code", "qx_fonctions", "code = 'cdtmp'"), QStringLiteral("Impossible de créer les tables (fonctions)"), Err);
    v << create(8, T.services, probeOf("code", "qx_services", "code = 'cdtmp'"), QStringLiteral("Impossible de créer les tables (services)"), Err);
    v << create(9, T.civilites, probeOf("racc", "qx_civilites", "numero = 0"), QStringLiteral("Impossible de créer les tables (civilites)"), Err);
    // These three rows must come after step 9. Their numero values 0, 1 and 2 identify them for
    // the probes, so they must stay distinct and unchanged.
    v << civility(10, 0, "Mr", "Monsieur");
    v << civility(11, 1, "Mme", "Madame");
    v << civility(12, 2, "Mle", "Mademoiselle");
    v << create(13, T.contrats, probeOf("code", "qx_contrats", "code = 'cdtmp'"), QStringLiteral("Impossible de créer les tables (contrats)"), Err);
    v << create(14, T.contratsoc, probeOf("noidsoc", "qx_contratsoc", "noidsoc = 0"), QStringLiteral("Impossible de créer les tables (contrats {societe})"), Err);
    v << create(15, T.secteurs, probeOf("code", "qx_secteurs", "code = 'cdtmp'"), QStringLiteral("Impossible de créer les tables (secteurs)"), Err);

    v << create(16, T.typedoc, probeOf("code", "qx_typedoc", "code = 'cdtmp'"), QStringLiteral("Impossible de créer les tables (typedoc)"), Err);
    v << create(17, T.documents, probeOf("noidsoc", "qx_documents", "noidsoc = -1"), QStringLiteral("Impossible de créer les tables (documents)"), Err);
    v << create(18, T.chlibres, probeOf("ch1", "qx_chlibres", "ch1 = 'cdtmp'"), QStringLiteral("Impossible de créer les tables (champs libres)"), Err);
    v << create(19, T.libre1, probeOf("code", "qx_libre1", "code = 'cdtmp'"), QStringLiteral("Impossible de créer les tables (libre1)"), Err);
    v << create(20, T.libre2, probeOf("code", "qx_libre2", "code = 'cdtmp'"), QStringLiteral("Impossible de créer les tables (libre2)"), Err);
    v << create(21, T.libre3, probeOf("code", "qx_libre3", "code = 'cdtmp'"), QStringLiteral("Impossible de créer les tables (libre3)"), Err);
    v << create(22, T.libre4, probeOf("code", "qx_libre4", "code = 'cdtmp'"), QStringLiteral("Impossible de créer les tables (libre4)"), Err);
    v << create(23, T.tabledonne1, probeOf("code", "qx_tabledonne1", "code = 'cdtmp'"), QStringLiteral("Impossible de créer les tables (tabledonne 1)"), Err);
    v << create(24, T.tabledonne2, probeOf("code", "qx_tabledonne2", "code = 'cdtmp'"), QStringLiteral("Impossible de créer les tables (tabledonne 2)"), Err);
    v << create(25, T.libresoc, probeOf("noidsoc", "qx_libresoc", "noidsoc = 0"), QStringLiteral("Impossible de créer les tables (libres soc.)"), Err);
    v << create(26, T.memosoc, probeOf("noidsoc", "qx_memosoc", "noidsoc = 0"), QStringLiteral("Impossible de créer les tables (mémo)"), Err);
    v << create(27, T.typememo, probeOf("code", "qx_typememo", "code = 'cdtmp'"), QStringLiteral("Impossible de créer les tables (typememo)"), Err);
    v << create(28, T.donneeslibres, probeOf("titre", "qx_donneeslibres", "titre = 'cdtmp'"), QStringLiteral("Impossible de créer les tables (données libres)"), Err);
    v << create(29, T.donneesoc, QStringLiteral("select noidsoc from qx_donneesoc where noidsoc= 0"), QStringLiteral("Impossible de créer les tables (données {societe})"), Err);
    v << create(30, T.utilisateurs, probeOf("codeutil", "qx_utilisateurs", "codeutil = 'cdtmp'"), QStringLiteral("Impossible de créer les tables (Utilisateurs)"), Err);
    v << create(31, T.contrattravail, probeOf("code", "qx_contrattravail", "code = 'cdtmp'"), QStringLiteral("Impossible de créer les tables (Contrat de Travail)"), Err);
    v << create(32, T.groupes, probeOf("codegroupe", "qx_groupes", "codegroupe = 'cdtmp'"), QStringLiteral("Impossible de créer les tables (Groupes)"), Err);
    v << create(33, T.autgroupe, probeOf("nogroupe", "qx_autgroupe", "nogroupe = -1"), QStringLiteral("Impossible de créer les tables (Autorisations Groupes)"), Err);
    v << create(34, T.domaines, probeOf("code", "qx_domaines", "code = 'cdtmp'"), QStringLiteral("Impossible de créer les tables (Domaines)"), Err);
    v << create(35, T.parentes, probeOf("code", "qx_parentes", "code = 'cdtmp'"), QStringLiteral("Impossible de créer les tables (Parentés)"), Err);
    v << create(36, T.villes, probeOf("code", "qx_villes", "code = 'cdtmp'"), QStringLiteral("Impossible de créer les tables (Villes)"), Err);
    v << create(37, T.competences, probeOf("noid", "qx_competences", "noid = 0"), QStringLiteral("Impossible de créer les tables (Compétences)"), Err);
    v << create(38, T.ressources, probeOf("noid", "qx_ressources", "noid = 0"), QStringLiteral("Impossible de créer les tables ({ressource})"), Err);
    v << create(39, T.ressserv, probeOf("noressource", "qx_ressserv", "noressource = 0"), QStringLiteral("Impossible de créer les tables ({ressource}/Services)"), Err);

    v << create(40, T.resscontrat, probeOf("noressource", "qx_resscontrat", "noressource = 0"), QStringLiteral("Impossible de créer les tables (Contrat {ressources})"), Err);
    v << create(41, T.resscompetences, probeOf("noressource", "qx_resscompetences", "noressource = 0"), QStringLiteral("Impossible de créer les tables (Compétence {ressources})"), Err);
    v << create(42, T.joursferies, probeOf("noferie", "qx_joursferies", "noferie = 0"), QStringLiteral("Impossible de créer les tables (Jours Fériés)"), Err);
    // The selected column and the one in the condition differ here, so the query succeeds only if
    // both libprofil and noidprofil exist. Step 44 does the same with jour and noidprofil.
    v << create(43, T.profil, probeOf("libprofil", "qx_profil", "noidprofil = 0"), QStringLiteral("Impossible de créer la table profil"), ErrSql);
    v << create(44, T.profildet, probeOf("jour", "qx_profildet", "noidprofil = 0"), QStringLiteral("Impossible de créer la table profildet"), ErrSql);
    v << create(45, T.urgences, probeOf("code", "qx_urgences", "code = 'cdtmp'"), QStringLiteral("Impossible de créer les tables (urgences)"), Err);
    v << create(46, T.conges, probeOf("code", "qx_conges", "code = 'cdtmp'"), QStringLiteral("Impossible de créer les tables (congés)"), Err);
    v << create(47, T.ayants, probeOf("noidsoc", "qx_ayants", "noidsoc = 0"), QStringLiteral("Impossible de créer la table des ayants"), ErrSql);
    v << create(48, T.messages, probeOf("noidmessage", "qx_messages", "noidmessage = 0"), QStringLiteral("Impossible de créer la table des messages"), ErrSql);

    v << create(49, T.taches, probeOf("noidtache", "qx_taches", "noidtache = 0"), QStringLiteral("Impossible de créer la table des taches"), ErrSql);
    v << create(50, T.zones, probeOf("noidzone", "qx_zones", "noidzone = 0"), QStringLiteral("Impossible de créer la table des zones"), ErrSql);
    v << create(51, T.tachescompetences, probeOf("noidtache", "qx_tachescompetences", "noidtache = 0"), QStringLiteral("Impossible de créer la table des Compétences/{taches}"), ErrSql);
    v << create(52, T.projets, probeOf("code", "qx_projets", "code = 'tytu'"), QStringLiteral("Impossible de créer la table (projets)"), ErrSql);
    v << create(53, T.utilgroupe, probeOf("codeutil", "qx_utilgroupe", "codeutil = 'tytu'"), QStringLiteral("Impossible de créer la table (utilisateurs/groupes)"), ErrSql);
    // The definition holds only nine columns. Eleven more come from steps 55 to 62, 83, 92 and 97,
    // which brings the table to twenty whatever the age of the database.
    v << create(54, T.tachesDesc, probeOf("noid", "qx_taches_desc", "noid = -1"), QStringLiteral("Impossible de créer la table ({taches} description)"), ErrSql);
    {
        const QString desc = QStringLiteral("qx_taches_desc");
        const QString modif = QStringLiteral("Impossible de modifier la table ({taches} description)");
        // Appends one nullable column of qx_taches_desc. The name is used three times, in the
        // alter statement, the column definition and the probe, so passing it once keeps them in
        // agreement. For "noalerte" the texts are "alter table qx_taches_desc add noalerte " and
        // "select noalerte from qx_taches_desc where noid = -1". The message is a parameter
        // because step 58 passes a text of its own.
        auto descColumn = [&](int n, const char *name, ColumnClass cls, const QString &message) {
            const QString c = QString::fromLatin1(name);
            v << addColumn(n, desc, QStringLiteral("alter table qx_taches_desc add %1 ").arg(c), col(name, cls),
                           QStringLiteral("select %1 from qx_taches_desc where noid = -1").arg(c), message);
        };
        descColumn(55, "noidper", ColumnClass::Integer, modif);
        descColumn(56, "dtdebper", ColumnClass::DateTime, modif);
        descColumn(57, "dtfinper", ColumnClass::DateTime, modif);
        descColumn(58, "origine", ColumnClass::SmallInt, QStringLiteral("Impossible de modifer la table ({taches} description)"));
        descColumn(59, "noalerte", ColumnClass::Integer, modif); // holds a task number
        descColumn(60, "effect", ColumnClass::SmallInt, modif);
        descColumn(61, "dteffect", ColumnClass::DateTime, modif);
        descColumn(62, "commenteffect", ColumnClass::LongText, modif);
    }

    v << create(63, T.tachesDates, probeOf("noid", "qx_taches_dates", "noid = -1"), QStringLiteral("Impossible de créer la table ({taches} dates)"), ErrSql);
    // nbjours and nbheures use the Money class here although they are not amounts of money; in
    // qx_taches_desc the columns of the same names are SmallInt. Values moved between the two
    // tables have to allow for that.
    v << addColumn(64, QStringLiteral("qx_taches_dates"), QStringLiteral("alter table qx_taches_dates add nbjours "), col("nbjours", ColumnClass::Money),
                   probeOf("nbjours", "qx_taches_dates", "noid = -1"), QStringLiteral("Impossible de modifier la table ({taches} dates)"));
    v << addColumn(65, QStringLiteral("qx_taches_dates"), QStringLiteral("alter table qx_taches_dates add nbheures "), col("nbheures", ColumnClass::Money),
                   probeOf("nbheures", "qx_taches_dates", "noid = -1"), QStringLiteral("Impossible de modifier la table ({taches} dates)"));
    v << create(66, T.tachesRessources, probeOf("noid", "qx_taches_ressources", "noid = -1"), QStringLiteral("Impossible de créer la table ({taches} {ressources})"), ErrSql);
    v << create(67, T.tachesClients, probeOf("noid", "qx_taches_clients", "noid = -1"), QStringLiteral("Impossible de créer la table ({taches} {clients})"), ErrSql);
    v << create(68, T.paramplan, probeOf("hordeb", "qx_paramplan", "hordeb = '09:00'"), QStringLiteral("Impossible de créer la table (param planning)"), ErrSql);
    v << create(69, T.horpredef, probeOf("hordeb", "qx_horpredef", "hordeb = '09:00'"), QStringLiteral("Impossible de créer la table (horaires prédéfinis)"), ErrSql);
    v << create(70, T.couts, probeOf("noid", "qx_couts", "noid = -1"), QStringLiteral("Impossible de créer la table (Coûts)"), ErrSql);
    v << create(71, T.tachesCouts, probeOf("noidtache", "qx_taches_couts", "noidtache = -1"), QStringLiteral("Impossible de créer la table (Taches/Coûts)"), ErrSql);
    v << create(72, T.equipes, probeOf("noequipe", "qx_equipes", "noequipe = -1"), QStringLiteral("Impossible de créer la table (Equipes)"), ErrSql);
    v << create(73, T.equipesRess, probeOf("noequipe", "qx_equipes_ress", "noequipe = -1"), QStringLiteral("Impossible de créer la table (Equipes/{ressources})"), ErrSql);
    v << create(74, T.etapes, probeOf("noetape", "qx_etapes", "noetape = -1"), QStringLiteral("Impossible de créer la table (Etapes)"), ErrSql);
    v << create(75, T.etapesTaches, probeOf("noetape", "qx_etapes_taches", "noetape = -1"), QStringLiteral("Impossible de créer la table (Etapes {taches})"), ErrSql);
    v << addColumn(76, QStringLiteral("qx_ressources"), QStringLiteral("alter table qx_ressources add nomico "), col("nomico", ColumnClass::ShortText, 255),
                   probeOf("nomico", "qx_ressources", "noid = -1"), QStringLiteral("Impossible de mettre à jour la table ({ressources})"));
    v << addColumn(77, QStringLiteral("qx_societes"), QStringLiteral("alter table qx_societes add nomico "), col("nomico", ColumnClass::ShortText, 255),
                   probeOf("nomico", "qx_societes", "noidsoc = -1"), QStringLiteral("Impossible de mettre à jour la table ({societes})"));
    v << create(78, T.verrou, probeOf("noid", "qx_verrou", "noid = -1"), QStringLiteral("Impossible de créer la table (Verrou)"), ErrSql);
    v << create(79, T.periode, probeOf("noid", "qx_periode", "noid = -1"), QStringLiteral("Impossible de créer la table (périodicité)"), ErrSql);
    v << create(80, T.alertes, probeOf("noid", "qx_alertes", "noid = -1"), QStringLiteral("Impossible de créer la table (alertes)"), ErrSql);
    {
        // Uses the same definition as step 80, which already contains ecart. A table created by
        // step 80 from this definition therefore answers the probe, while an older qx_alertes
        // without that column makes it fail.
        Step s = create(81, T.alertes, probeOf("ecart", "qx_alertes", "noid = -1"), QStringLiteral("Impossible de créer la table (alertes)"), ErrSql);
        // The step starts out as a Create and is turned into a Recreate. Without this line
        // tables() would list qx_alertes twice, once for step 80 and once for this one.
        s.kind = StepKind::Recreate;
        // Dropping the table loses the rows it holds, as nothing in this step copies them
        // elsewhere first.
        s.dropStatement = QStringLiteral("drop table qx_alertes");
        s.dropMessage = QStringLiteral("Erreur lors de la mise à jour de la table alertes");
        v << s;
    }
    v << create(82, T.tableprospect, probeOf("nomtable", "qx_tableprospect", "nomtable = '/'"), QStringLiteral("Impossible de créer la table (table prospects)"), ErrSql);

    v << addColumn(83, QStringLiteral("qx_taches_desc"), QStringLiteral("alter table qx_taches_desc add  noidprospect "), col("noidprospect", ColumnClass::SmallInt),
                   probeOf("noidprospect", "qx_taches_desc", "noid = -1"), QStringLiteral("Impossible de modifier la table (tache desc)"));
    // The history table is created with the columns that steps 55 to 59 and 83 added to
    // qx_taches_desc. The later ones, from noidutil to blocadm, reach it through steps 93 to 96
    // and 98, so a column added to the live table needs a matching step for the history.
    v << create(84, T.histoDesc, probeOf("noid", "histo_taches_desc", "noid = -1"), QStringLiteral("Impossible de créer la table (histo description)"), ErrSql);
    v << create(85, T.histoDates, probeOf("noid", "histo_taches_dates", "noid = -1"), QStringLiteral("Impossible de créer la table (histo dates)"), ErrSql);
    v << create(86, T.histoRessources, probeOf("noid", "histo_taches_ressources", "noid = -1"), QStringLiteral("Impossible de créer la table (histo {ressources})"), ErrSql);
    v << create(87, T.histoClients, probeOf("noid", "histo_taches_clients", "noid = -1"), QStringLiteral("Impossible de créer la table (histo {clients})"), ErrSql);
    v << create(88, T.histoCouts, probeOf("noidtache", "histo_taches_couts", "noidtache = -1"), QStringLiteral("Impossible de créer la table (Historique Taches/Coûts)"), ErrSql);
    v << create(89, T.histoPeriode, probeOf("noid", "histo_periode", "noid = -1"), QStringLiteral("Impossible de créer la table (histo périodicité)"), ErrSql);
    v << create(90, T.histoAlertes, probeOf("noid", "histo_alertes", "noid = -1"), QStringLiteral("Impossible de créer la table (histo alertes)"), ErrSql);
    // There is no condition: the query succeeds on an empty table too, and what counts is that
    // utilmaj can be read.
    v << create(91, T.refresh, QStringLiteral("select utilmaj from qx_refresh"), QStringLiteral("Impossible de créer la table (qx_refresh)"), ErrSql);
    {
        // Every back-end here takes the "not null default 0" form, which fills the existing rows.
        Step s = addColumn(92, QStringLiteral("qx_taches_desc"), QStringLiteral("alter table qx_taches_desc add noidutil "),
                           col("noidutil", ColumnClass::SmallInt, 0, false), QStringLiteral("select noidutil from qx_taches_desc where noid = - 1"),
                           QStringLiteral("Impossible de modifier la table des taches"));
        // Goes together with the false passed to col for nullable. Existing rows receive 0 from
        // the default, so unlike steps 4 and 5 this one needs no fill statement.
        s.notNullDefaultZero = true;
        v << s;
        s = addColumn(93, QStringLiteral("histo_taches_desc"), QStringLiteral("alter table histo_taches_desc add noidutil "),
                      col("noidutil", ColumnClass::SmallInt, 0, false), QStringLiteral("select noidutil from histo_taches_desc where noid = - 1"),
                      QStringLiteral("Impossible de modifier la table des taches"));
        s.notNullDefaultZero = true;
        v << s;
    }
    {
        const QString modif = QStringLiteral("Impossible de modifier la table ({taches} description)");
        // Same idea as descColumn, with the table as a parameter. Despite its name it also serves
        // the live table, in step 97.
        auto histoColumn = [&](int n, const char *table, const char *name, ColumnClass cls) {
            const QString t = QString::fromLatin1(table), c = QString::fromLatin1(name);
            // The two templates number their markers differently: the alter statement takes the
            // table first, the probe takes the column first. Hence arg(t, c) here and arg(c, t)
            // for the probe; swapping either would exchange table and column in the SQL.
            v << addColumn(n, t, QStringLiteral("alter table %1 add %2 ").arg(t, c), col(name, cls),
                           QStringLiteral("select %1 from %2 where noid = -1").arg(c, t), modif);
        };
        histoColumn(94, "histo_taches_desc", "effect", ColumnClass::SmallInt);
        histoColumn(95, "histo_taches_desc", "dteffect", ColumnClass::DateTime);
        histoColumn(96, "histo_taches_desc", "commenteffect", ColumnClass::LongText);
        histoColumn(97, "qx_taches_desc", "blocadm", ColumnClass::SmallInt);
        histoColumn(98, "histo_taches_desc", "blocadm", ColumnClass::SmallInt);
    }
    // The only column in the list with the class IntegerWord; the other whole numbers use Integer
    // or SmallInt.
    v << addColumn(99, QStringLiteral("qx_description"), QStringLiteral("alter table qx_description add blocauto "), col("blocauto", ColumnClass::IntegerWord),
                   QStringLiteral("select blocauto from qx_description where blocauto =0"), QStringLiteral("Impossible de modifier la table description"));
    v << create(100, T.remplacement, QStringLiteral("select libsing from qx_remplacement where code ='toto'"),
                QStringLiteral("Impossible de modifier la table des remplacements de champs"), ErrSql);

    // Salted password hashes of the users, beside the scrambled legacy value.
    v << addColumn(101, QStringLiteral("qx_utilisateurs"), QStringLiteral("alter table qx_utilisateurs add hashmdp "), col("hashmdp", ColumnClass::LongText),
                   probeOf("hashmdp", "qx_utilisateurs", "codeutil = 'cdtmp'"), QStringLiteral("Impossible de modifier la table (Utilisateurs)"));

    // Task numbers in the small-integer columns of older server databases: widened, so that a
    // task numbered above 32767 keeps its reminders, rule and step criteria.
    int n = 102;
    // The first pair spells out its type so that the type of the whole list can be deduced; the
    // others can then be bare braces.
    for (const auto &tc : {std::pair<const char *, const char *>{"qx_taches_desc", "noalerte"}, {"histo_taches_desc", "noalerte"},
                           {"qx_periode", "noid"}, {"histo_periode", "noid"}, {"qx_alertes", "noid"}, {"qx_alertes", "noidtype"},
                           {"histo_alertes", "noid"}, {"histo_alertes", "noidtype"}, {"qx_etapes_taches", "notache"}}) {
        Step s;
        s.number = n++;
        // A widening step carries neither probe nor alter prefix, only the table and the column as
        // it should become. The definitions already declare these columns as Integer, so in a
        // table created from them the type is right from the start.
        s.kind = StepKind::Widen;
        s.tableName = QString::fromLatin1(tc.first);
        // The last argument keeps the null rule the column already has. noalerte was added as
        // nullable, so it stays nullable and its null rows remain valid; noid, noidtype and
        // notache are not null in their table definitions and stay so.
        s.column = col(tc.second, ColumnClass::Integer, 0, QLatin1String(tc.second) == QLatin1String("noalerte"));
        s.message = QStringLiteral("Impossible de modifier la table ") + s.tableName;
        s.title = ErrSql;
        v << s;
    }

    // The one change stamp row gets a number of its own (0), so that a unique key (made by the
    // index step) refuses a second first stamp written at the same moment elsewhere.
    {
        // The probe has no condition, as in step 91, so it works whether or not the row has been
        // written yet.
        Step s = addColumn(111, QStringLiteral("qx_refresh"), QStringLiteral("alter table qx_refresh add norefresh "),
                           col("norefresh", ColumnClass::SmallInt, 0, false), QStringLiteral("select norefresh from qx_refresh"),
                           QStringLiteral("Impossible de modifier la table (qx_refresh)"));
        s.notNullDefaultZero = true;
        v << s;
    }
    // The file's texts compared as the server's: the indexes an older build made on text
    // hold its order and are built again. A database stamped 4 was rebuilt by the build that
    // stamped it.
    Step reindex;
    // This step names no table, column or probe, since it concerns the indexes of the whole
    // database. tables() passes over it for its kind.
    reindex.number = 112;
    reindex.kind = StepKind::Reindex;
    reindex.doneBy = 4;
    reindex.message = QStringLiteral("Impossible de reconstruire les index de la base");
    reindex.title = Err;
    v << reindex;
    // What each undo snapshot's change left of its task, so that an undo never writes over a
    // later change of another workstation (empty in the snapshots of older builds).
    v << addColumn(113, QStringLiteral("histo_taches_desc"), QStringLiteral("alter table histo_taches_desc add empreinte "),
                   col("empreinte", ColumnClass::ShortText, 64), QStringLiteral("select empreinte from histo_taches_desc where noid = -1"),
                   QStringLiteral("Impossible de modifier la table (histo description)"));
    return v;
}

} // namespace

// Gives the same list to every caller. It is built on the first call and never changes afterwards,
// so the reference and the addresses of the steps stay valid until the program ends.
const QVector<Step> &steps()
{
    // buildSteps() calls schemaTables() first, so the definitions are complete before this list
    // is. Statics are destroyed in reverse order, which means the table pointers in the steps
    // never outlive what they point to.
    static const QVector<Step> all = buildSteps();
    return all;
}

// Lists the table definitions in the order of their creation, starting with qx_versions. They
// describe the tables as created: columns added by later steps, such as cloture in qx_societes,
// are not in them and have to be taken from the AddColumn steps.
QVector<const TableDef *> tables()
{
    QVector<const TableDef *> out;
    // Filtering on the kind keeps each table to one entry, since Recreate repeats a definition
    // already listed. The test on the pointer leaves out a step whose table is not set, so callers
    // need not check for null.
    for (const Step &s : steps())
        if ((s.kind == StepKind::Create || s.kind == StepKind::Version) && s.table)
            out << s.table;
    return out;
}

} // namespace Schema

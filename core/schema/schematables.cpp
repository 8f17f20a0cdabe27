// The tables of the schema, column by column, in the order their statements create them.

#include "core/schema/schematables.h"

namespace Schema {
namespace {

using C = ColumnClass;
// These six helpers make columns that refuse null. Only ShortText takes a length; the others pass
// 0. They are meant for tables created empty, where no stored row could be without a value.
ColumnDef st(const char *n, int size) { return {QString::fromLatin1(n), C::ShortText, size, false, false}; }
ColumnDef lt(const char *n) { return {QString::fromLatin1(n), C::LongText, 0, false, false}; }
ColumnDef mo(const char *n) { return {QString::fromLatin1(n), C::Money, 0, false, false}; }
ColumnDef si(const char *n) { return {QString::fromLatin1(n), C::SmallInt, 0, false, false}; }
ColumnDef in(const char *n) { return {QString::fromLatin1(n), C::Integer, 0, false, false}; }
ColumnDef dt(const char *n) { return {QString::fromLatin1(n), C::DateTime, 0, false, false}; }
// Works on a copy and returns it, so it can wrap another helper in place, as in
// nul(in("noidper")).
ColumnDef nul(ColumnDef c) { c.nullable = true; return c; }
// Sets a flag about the statement's text only; name, type and null rule stay the same. It is used
// once, for noidcout in the cost history.
ColumnDef wide(ColumnDef c) { c.extraBlank = true; return c; }

// Statement layouts of the table groups.
TableDef compact(const char *name, QVector<ColumnDef> cols, bool blank = false)
{
    // The fields not set below keep the defaults of TableDef, notably nameGap and columnPrefix,
    // which some tables change after this call.
    TableDef t;
    t.name = QString::fromLatin1(name);
    t.columns = std::move(cols);
    t.blankBeforeBracket = blank;
    return t;
}
TableDef spaced(const char *name, QVector<ColumnDef> cols) // "create table x ( a t not null, b t not null)"
{
    // Starts from compact with the blank before the bracket turned on and adds a blank in front of
    // each column. The columns themselves are untouched.
    TableDef t = compact(name, std::move(cols), true);
    t.columnPrefix = QStringLiteral(" ");
    return t;
}

// Four columns that close many tables. They are appended with +, so their place depends on the
// caller: in qx_societes two colour columns still follow them. A change here alters every table
// that calls it.
QVector<ColumnDef> audit() { return {dt("dtsaisie"), st("ordisaisie", 255), dt("dtmodif"), st("ordimodif", 255)}; }
// The two columns of the code tables. Columns elsewhere that are named for such a code, for
// instance codecontrat, codetypedoc and codeprojet, are also 10 long; a longer code here would no
// longer fit in them.
QVector<ColumnDef> codeLabel() { return {st("code", 10), st("libelle", 60)}; }

// Task-number columns hold integers: a task numbered above 32767 keeps its reminders and rule.
QVector<ColumnDef> periodeColumns()
{
    // Shared by qx_periode and histo_periode, which puts its two head columns in front of these
    // seventeen. Tables that already exist do not follow a change made here; they need a step for
    // each of the two.
    return {in("noid"), st("hordeb", 5), st("horfin", 5), si("jourfin"), si("periodicite"), si("typequot"),
            si("jourquot"), si("jourhebdo"), st("jour", 7), si("typemois"), si("jourmois"), si("jourfinmois"),
            st("mois", 12), si("jourmoisan"), si("moisan"), dt("datedeb"), dt("datefin")};
}
QVector<ColumnDef> alertesColumns()
{
    // Serves both qx_alertes and histo_alertes. ecart is the column that step 81 probes for, so it
    // must stay in this list: without it that step would recreate the table and still not find the
    // column.
    return {in("noid"), si("ecart"), st("typealerte", 10), in("noidtype"), si("noidsecond"), lt("commentaire"),
            st("codeutil", 60), st("codeutilcreat", 60), dt("datecreat")};
}
QVector<ColumnDef> coutsLineColumns()
{
    // The order matters beyond the create statement: the cost history picks noidcout by its
    // position, index 2.
    return {in("noidtache"), in("rgcout"), in("noidcout"), dt("datecout"), st("libelle", 60), in("noidressource"),
            st("nofact", 20), in("nbunitcout"), mo("mtunitcout"), mo("mttotcout")};
}
// Put in front of the live columns in each history table. nomordi has the same length as in
// qx_verrou, 255.
QVector<ColumnDef> histoHead() { return {st("nomordi", 255), in("nohisto")}; }

// Owns the definitions that schemaTables() hands out by address. No member uses another one in its
// initialiser, so they can be reordered here without changing a table; creation order comes from
// the steps.
struct Tables {
    TableDef versions = compact("qx_versions", {st("nomtable", 10), st("numver", 10)}, true);
    TableDef description = compact("qx_description", {st("description", 80), si("geslogin"), si("afflogin")}, true);
    // The list is written as a QVector because a bare brace list has no + operator. cloture,
    // noidzone and nomico are left out on purpose of the definition: steps 4, 5 and 77 add them.
    TableDef societes = compact("qx_societes",
        QVector<ColumnDef>{in("noidsoc"), si("typesoc"), st("libsoc", 60), st("groupesoc", 60), st("secteursoc", 10),
                           si("sexecont"), st("prenomcont", 60), st("nomcont", 60), dt("dtnaisscont"), st("adrsoc", 60),
                           st("adrcompsoc", 60), st("cpsoc", 10), st("villesoc", 60), st("payssoc", 60),
                           st("etatsoc", 60), st("telsoc", 20), st("mobsoc", 20), st("faxsoc", 20), st("mailsoc", 80),
                           st("websoc", 80), lt("commentsoc")}
            + audit() + QVector<ColumnDef>{in("coulfond"), in("coultexte")},
        true);
    TableDef contactsoc = compact("qx_contactsoc",
        QVector<ColumnDef>{in("noidsoc"), in("idcontact"), si("civilitecont"), st("nomcont", 60), st("prenomcont", 60),
                           st("fonctioncont", 10), st("servicecont", 10), st("telcont", 20), st("faxcont", 20),
                           st("mobcont", 20), st("mailcont", 80), dt("dtnaisscont"), in("hierar"), lt("commentcont")}
            + audit(),
        true);
    TableDef fonctions = compact("qx_fonctions", codeLabel());
    // The lambda is called on the spot, so a field that compact does not cover can be set within
    // the initialiser. Here the gap around the name becomes two blanks, as for qx_secteurs.
    TableDef services = [] { TableDef t = compact("qx_services", codeLabel()); t.nameGap = QStringLiteral("  "); return t; }();
    TableDef civilites = compact("qx_civilites", {si("numero"), st("racc", 5), st("comp", 20)});
    TableDef contrats = compact("qx_contrats", codeLabel() + QVector<ColumnDef>{si("duree")});
    TableDef contratsoc = [] {
        // Sets the column prefix without the blank before the bracket, a mix that neither compact
        // nor spaced gives by itself.
        TableDef t = compact("qx_contratsoc",
            QVector<ColumnDef>{in("noidsoc"), in("rgpcont"), st("codecontrat", 10), dt("dtdeb"), dt("dtfin"),
                               st("refinterne", 20), st("refclient", 20), in("hierar"), lt("commentaire")}
                + audit());
        t.columnPrefix = QStringLiteral(" ");
        return t;
    }();
    TableDef secteurs = [] { TableDef t = compact("qx_secteurs", codeLabel()); t.nameGap = QStringLiteral("  "); return t; }();

    TableDef typedoc = compact("qx_typedoc", codeLabel());
    // noidsoc and noressource both refuse null, so a row must give a value for each, even when
    // only one of them applies. qx_memosoc has the same pair.
    TableDef documents = compact("qx_documents",
        {in("noidsoc"), in("noressource"), si("rgdoc"), dt("datedoc"), st("codetypedoc", 10), st("chemin", 255),
         st("commentaire", 120), si("hierar")},
        true);
    // After the first two columns come seven pairs for ch1 to ch7 and four for tb1 to tb4, which
    // makes 24 columns. qx_libresoc repeats those eleven names, so a field added to one table has
    // to be added to the other.
    TableDef chlibres = compact("qx_chlibres",
        {si("typechlibre"), st("titre", 20), st("ch1", 20), si("visch1"), st("ch2", 20), si("visch2"), st("ch3", 20),
         si("visch3"), st("ch4", 20), si("visch4"), st("ch5", 20), si("visch5"), st("ch6", 20), si("visch6"),
         st("ch7", 20), si("visch7"), st("tb1", 20), si("vistb1"), st("tb2", 20), si("vistb2"), st("tb3", 20),
         si("vistb3"), st("tb4", 20), si("vistb4")});
    TableDef libre1 = compact("qx_libre1", codeLabel());
    TableDef libre2 = compact("qx_libre2", codeLabel());
    TableDef libre3 = compact("qx_libre3", codeLabel());
    TableDef libre4 = compact("qx_libre4", codeLabel());
    TableDef tabledonne1 = compact("qx_tabledonne1", codeLabel());
    TableDef tabledonne2 = compact("qx_tabledonne2", codeLabel());
    // The names match qx_chlibres but the lengths do not: ch fields hold 60 characters here
    // against 20 there, and tb fields hold 10, the length of a code.
    TableDef libresoc = compact("qx_libresoc",
        {in("noidsoc"), st("ch1", 60), st("ch2", 60), st("ch3", 60), st("ch4", 60), st("ch5", 60), st("ch6", 60),
         st("ch7", 60), st("tb1", 10), st("tb2", 10), st("tb3", 10), st("tb4", 10)});
    TableDef memosoc = compact("qx_memosoc",
        QVector<ColumnDef>{in("noidsoc"), in("noressource"), in("rgmemo"), st("codememo", 10), dt("datememo"),
                           st("titrememo", 120), in("hierar"), lt("commentaire")}
            + audit());
    TableDef typememo = compact("qx_typememo", codeLabel());
    TableDef donneeslibres = compact("qx_donneeslibres",
        {si("typedonnee"), st("titre", 20), st("ch1", 20), st("ch2", 20), st("ch3", 20), st("ch4", 20), st("ch5", 20),
         st("ch6", 20), st("ch7", 20), st("ch8", 20), st("ch9", 20)});
    // Carries the same nine names, ch1 to ch9, as qx_donneeslibres, with lengths that vary: 60 for
    // the first six, 10 for ch7 and ch8, and unlimited text for ch9.
    TableDef donneesoc = compact("qx_donneesoc",
        QVector<ColumnDef>{in("noidsoc"), in("rgdonnee"), st("ch1", 60), st("ch2", 60), st("ch3", 60), st("ch4", 60),
                           st("ch5", 60), st("ch6", 60), st("ch7", 10), st("ch8", 10), lt("ch9"), in("hierar")}
            + audit());
    // hashmdp is absent here because step 101 adds it. codeutil is 60 long in the other tables
    // that hold it too, and the lengths have to stay equal.
    TableDef utilisateurs = compact("qx_utilisateurs",
        QVector<ColumnDef>{st("codeutil", 60), st("libutil", 180), si("nogroupe"), in("noressource"), st("motutil", 60)}
            + audit());
    TableDef contrattravail = compact("qx_contrattravail", codeLabel());
    TableDef groupes = compact("qx_groupes", {st("codegroupe", 60), si("nogroupe")});
    TableDef autgroupe = compact("qx_autgroupe", {si("nogroupe"), st("typechoix", 60), si("creat"), si("modif"), si("supp")});
    TableDef domaines = compact("qx_domaines", codeLabel());
    TableDef parentes = compact("qx_parentes", codeLabel());
    TableDef villes = compact("qx_villes", codeLabel());
    // noid is a SmallInt, and so are idcompetence in qx_resscompetences and noidcomp in
    // qx_tachescompetences. Widening one alone would leave numbers above 32767 that the others
    // cannot hold.
    TableDef competences = compact("qx_competences", {si("noid"), st("codedomaine", 10), st("libelle", 60)});
    TableDef ressources = compact("qx_ressources",
        QVector<ColumnDef>{in("noid"), st("libelle", 80), si("typeressource"), si("civilite"), st("nomressource", 60),
                           st("prenomressource", 60), st("adrressource", 60), st("compressource", 60),
                           st("cpressource", 10), st("villeressource", 60), st("paysressource", 60),
                           st("etatressource", 60), st("telressource", 20), st("mobressource", 20),
                           st("faxressource", 20), st("mailressource", 80), dt("annivressource"), in("coulfond"),
                           in("coultexte"), st("icone", 80), si("noidprofil")}
            + audit(),
        true);
    TableDef ressserv = compact("qx_ressserv", {in("noressource"), st("codeserv", 10)}, true);

    TableDef resscontrat = compact("qx_resscontrat",
        QVector<ColumnDef>{in("noressource"), in("nocontrat"), st("codecontrat", 10), dt("datedeb"), dt("datefin"),
                           lt("commentaire")}
            + audit());
    TableDef resscompetences = compact("qx_resscompetences", {in("noressource"), si("idcompetence")});
    TableDef joursferies = compact("qx_joursferies", {si("noferie"), si("repet"), dt("dateferie"), st("libelle", 60)});
    TableDef profil = compact("qx_profil", {si("noidprofil"), st("libprofil", 60)});
    TableDef profildet = compact("qx_profildet", {si("noidprofil"), st("jour", 10), st("hdeb", 5), st("hfin", 5)});
    TableDef urgences = compact("qx_urgences", codeLabel() + QVector<ColumnDef>{in("coulfond"), in("coultexte")});
    TableDef conges = compact("qx_conges",
        codeLabel() + QVector<ColumnDef>{dt("dtdebut"), dt("dtfin"), si("nombre"), in("coulfond"), in("coultexte")});
    TableDef ayants = compact("qx_ayants",
        QVector<ColumnDef>{in("noidsoc"), in("noidressource"), si("rgayant"), st("nomayant", 60), st("prenomayant", 60),
                           si("sexeayant"), st("codeparente", 10), dt("dtnaiss"), in("hierar")}
            + audit());
    // Dates and times are kept apart: dtemett, dtdest and dtrecep each have a five-character text
    // beside them, wide enough for a form such as 09:00. Only the first two audit columns are
    // present, so they are written out instead of calling audit().
    TableDef messages = compact("qx_messages",
        {in("noidmessage"), st("utilemett", 60), dt("dtemett"), st("hemett", 5), si("archiveemett"), si("suppemett"),
         st("utildest", 60), si("decale"), dt("dtdest"), st("hdest", 5), dt("dtrecep"), st("hrecep", 5),
         si("archivedest"), si("suppdest"), in("noidmessageori"), in("noidsoc"), in("noidcontact"), st("titre", 255),
         lt("message"), in("coulfond"), in("coulpol"), si("gras"), si("italique"), si("clignote"), si("accuse"),
         dt("dtsaisie"), st("ordisaisie", 255)});

    TableDef taches = compact("qx_taches",
        {in("noidtache"), st("libtache", 120), in("coulfond"), in("coultexte"), si("typehor"), st("duree", 5),
         st("durde", 5), st("dura", 5)},
        true);
    TableDef zones = compact("qx_zones", {in("noidzone"), st("libzone", 120), in("coulfond"), in("coultexte")}, true);
    TableDef tachescompetences = compact("qx_tachescompetences", {in("noidtache"), si("noidcomp")}, true);
    TableDef projets = compact("qx_projets", codeLabel(), true);
    TableDef utilgroupe = compact("qx_utilgroupe", {st("codeutil", 60), si("nogroupe")}, true);
    // Stays at the first nine columns. Later ones are added by steps, so putting one here as well
    // would declare it in two places and change the column order of new databases.
    TableDef tachesDesc = compact("qx_taches_desc",
        {in("noid"), in("noidtache"), st("urgence", 10), st("codeprojet", 10), si("blocage"), si("nbjours"),
         si("nbheures"), st("codeconge", 10), lt("commentaire")},
        true);

    TableDef tachesDates = spaced("qx_taches_dates", {in("noid"), si("noiddate"), dt("datedeb"), dt("datefin")});
    TableDef tachesRessources = spaced("qx_taches_ressources", {in("noid"), in("noidressource")});
    TableDef tachesClients = spaced("qx_taches_clients", {in("noid"), in("noidsoc")});
    TableDef paramplan = spaced("qx_paramplan",
        {st("hordeb", 5), st("horfin", 5), st("durjour", 5), st("jourstrav", 7), st("hordmatmens", 5),
         st("horfmatmens", 5), st("hordapmens", 5), st("horfapmens", 5), st("hordmatann", 5), st("horfapann", 5)});
    TableDef horpredef = spaced("qx_horpredef",
        {si("noidpredef"), st("libpredef", 60), st("hordeb", 5), st("horfin", 5), si("jourfin")});
    TableDef couts = spaced("qx_couts", {in("noid"), st("libcout", 60), si("typecout"), mo("mtunit")});
    TableDef tachesCouts = spaced("qx_taches_couts", coutsLineColumns());
    TableDef equipes = spaced("qx_equipes", {si("noequipe"), st("libequipe", 60)});
    TableDef equipesRess = spaced("qx_equipes_ress", {si("noequipe"), in("noressource")});
    TableDef etapes = spaced("qx_etapes", {si("noetape"), st("libetape", 60)});
    // notache is an Integer here, while step 110 brings the column of older databases to the same
    // type.
    TableDef etapesTaches = spaced("qx_etapes_taches", {si("noetape"), in("notache"), si("typecrit")});
    TableDef verrou = spaced("qx_verrou", {si("typeverrou"), in("noid"), st("nomordi", 255)});
    TableDef periode = spaced("qx_periode", periodeColumns());
    TableDef alertes = spaced("qx_alertes", alertesColumns());
    TableDef tableprospect = spaced("qx_tableprospect", {st("nomtable", 50)});

    // Repeats the columns of qx_taches_desc after three of its own. The last six are nullable
    // because the live table received them through steps that allow null, and a snapshot of such a
    // row must be able to keep the null.
    TableDef histoDesc = spaced("histo_taches_desc",
        histoHead()
            + QVector<ColumnDef>{si("typehisto"), in("noid"), in("noidtache"), st("urgence", 10), st("codeprojet", 10),
                                 si("blocage"), si("nbjours"), si("nbheures"), st("codeconge", 10), lt("commentaire"),
                                 nul(in("noidper")), nul(dt("dtdebper")), nul(dt("dtfinper")), nul(si("origine")),
                                 nul(in("noalerte")), nul(si("noidprospect"))});
    // nbjours and nbheures are nullable for the same reason: steps 64 and 65 add them to
    // qx_taches_dates that way.
    TableDef histoDates = spaced("histo_taches_dates",
        histoHead()
            + QVector<ColumnDef>{in("noid"), si("noiddate"), dt("datedeb"), dt("datefin"), nul(mo("nbjours")),
                                 nul(mo("nbheures"))});
    TableDef histoRessources = spaced("histo_taches_ressources", histoHead() + QVector<ColumnDef>{in("noid"), in("noidressource")});
    TableDef histoClients = spaced("histo_taches_clients", histoHead() + QVector<ColumnDef>{in("noid"), in("noidsoc")});
    TableDef histoCouts = [] {
        QVector<ColumnDef> cols = coutsLineColumns();
        // The index is applied before the head columns are put in front; after that noidcout would
        // be at 4. cols is this lambda's own list, so qx_taches_couts is not affected.
        cols[2] = wide(cols[2]); // noidcout
        return spaced("histo_taches_couts", histoHead() + cols);
    }();
    TableDef histoPeriode = spaced("histo_periode", histoHead() + periodeColumns());
    TableDef histoAlertes = spaced("histo_alertes", histoHead() + alertesColumns());
    // Has a single column at creation; step 111 adds norefresh.
    TableDef refresh = compact("qx_refresh", {st("utilmaj", 60)}, true);
    TableDef remplacement = spaced("qx_remplacement",
        {st("code", 20), si("genre"), si("voyelle"), st("libsing", 30), st("libplur", 30)});
};

} // namespace

// Returns pointers into one set of definitions built on the first call. Callers share them and
// must not delete them. A new table needs a member above, a field in SchemaTables, an entry in the
// list below and a create step.
const SchemaTables &schemaTables()
{
    // Declared before the pointer list so that it is built first and destroyed last.
    static const Tables t;
    // The pointers are matched to the fields of SchemaTables by position alone. They all have the
    // same type, so two swapped entries would still compile and give a step the wrong table. An
    // entry left out shifts those after it and leaves the last field null.
    static const SchemaTables s{
        &t.versions, &t.description, &t.societes, &t.contactsoc, &t.fonctions, &t.services, &t.civilites,
        &t.contrats, &t.contratsoc, &t.secteurs, &t.typedoc, &t.documents, &t.chlibres, &t.libre1, &t.libre2,
        &t.libre3, &t.libre4, &t.tabledonne1, &t.tabledonne2, &t.libresoc, &t.memosoc, &t.typememo,
        &t.donneeslibres, &t.donneesoc, &t.utilisateurs, &t.contrattravail, &t.groupes, &t.autgroupe, &t.domaines,
        &t.parentes, &t.villes, &t.competences, &t.ressources, &t.ressserv, &t.resscontrat, &t.resscompetences,
        &t.joursferies, &t.profil, &t.profildet, &t.urgences, &t.conges, &t.ayants, &t.messages, &t.taches,
        &t.zones, &t.tachescompetences, &t.projets, &t.utilgroupe, &t.tachesDesc, &t.tachesDates,
        &t.tachesRessources, &t.tachesClients, &t.paramplan, &t.horpredef, &t.couts, &t.tachesCouts, &t.equipes,
        &t.equipesRess, &t.etapes, &t.etapesTaches, &t.verrou, &t.periode, &t.alertes, &t.tableprospect,
        &t.histoDesc, &t.histoDates, &t.histoRessources, &t.histoClients, &t.histoCouts, &t.histoPeriode,
        &t.histoAlertes, &t.refresh, &t.remplacement};
    return s;
}

} // namespace Schema

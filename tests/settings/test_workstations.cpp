// Two workstations, each in a process of its own, on one list: both open the window, A changes
// a row and validates, then B validates a change of its own. Another row of B's stands beside
// A's; a change of A's row is refused, told to B, and B's window shows A's row.
#include "tests/support/testsupport.h"
#include "tests/support/testdb.h"
#include "tests/support/workstation.h"
#include "clients/freedefinitions.h"
#include "clients/gescivilites.h"
#include "core/helpers/listwrite.h"
#include "core/connection/scrambler.h"
#include "core/sharedstate.h"
#include "resources/resourcestore.h"
#include "resources/worktime/hourprofile.h"
#include "resources/worktime/worktimestore.h"
#include "shell/adminseed.h"
#include "shell/users.h"
#include "tasks/catalogues/skills.h"
#include "tasks/catalogues/steps.h"
#include "tasks/catalogues/tasktypes.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {

using QxTest::Workstation;

// Returns the result as one text with "|" between columns and ";" between rows, so two civilities
// read "MR|Monsieur;Mme|Madame". The expected texts below are written in this shape, and a query
// that finds no row gives an empty text. The order of the rows is the query's, hence the "order
// by" wherever several rows can come back.
QString rows(const QString &sql) { return QxTest::storedRows(sql); }

// Runs on the test process's own connection, outside both workstations' processes. The result is
// returned so that a fill can chain statements with && and stop at the first that fails.
bool exec(const QString &sql) { return SharedDatabase->execute(Db::SqlStatement(sql)); }

// One window of the table: how its database is filled, how it is opened, the changes (Valider
// included) and what is stored and shown after them.
struct Case {
    // Runs in the test process before either workstation starts. The numbers used in the open
    // commands, such as "open GesEquipes 1", count on the record created here being the first of
    // its table.
    std::function<bool()> fill;
    QStringList open;                 // the commands that open the window on the list
    QStringList a, b;                 // A's change, then B's change of another row
    QStringList aSame, bSame;         // A's change, then B's change of the same row
    // A function and not a text, because it has to query the database at the moment of the check,
    // after both workstations have validated.
    std::function<QString()> stored;  // what the database holds of the list
    QString both;                     // after a then b
    QString afterSame;                // after aSame then bSame (refused)
    QString shown, shownText;         // B's control that shows A's row after the refusal, and its text
    // The row's name as B's window read it when it opened, not the one A has just stored: the
    // civility A abbreviates to "MR" is still named "Monsieur", and the team A renames "Nord A" is
    // named "Nord".
    QString named;                    // the row the refusal names
};

const QString kValider = QStringLiteral("click Valider");

// Gives the user's label and group numbers as "Dupont A / 1;2". It serves as the stored text of
// the "user groups" case, which a plain query could not give in readable form because the user's
// code is kept encoded.
QString userText()
{
    Users::UserRecord u;
    if (Users::ReadUser(QStringLiteral("dupont"), &u) != Users::Lookup::Found)
        return QStringLiteral("<none>");
    // The code column holds encoded text, so the condition compares it with "dupont" encoded in
    // the same way; the plain code would find no group. The order by group number keeps the
    // expected "1;2" independent of the order of insertion.
    Db::SqlStatement s(QStringLiteral("select nogroupe from qx_utilgroupe where codeutil = "));
    s.rawText(Codage::EncodeText(QStringLiteral("dupont"))).sql(QStringLiteral(" order by nogroupe"));
    Db::Recordset rs;
    QStringList groups;
    // A failed query leaves the list empty, which gives "Dupont A / " and fails the comparison
    // instead of passing unnoticed.
    if (SharedDatabase->query(s, rs))
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            groups << rs.text(0);
    return u.label + QStringLiteral(" / ") + groups.join(QLatin1Char(';'));
}

// The keys are the data rows' window names and are looked up again with at(), also by the deletion
// test, which takes the fill and the open commands from here. The entries are filled by position:
// two neighbouring lists exchanged would still compile, so keep the order of the fields of Case.
std::map<QString, Case> cases()
{
    std::map<QString, Case> c;
    // Conflicts are judged by civility. A's abbreviation on row 0 and B's wording on row 1 are
    // both kept, giving "MR|Monsieur;Mme|Madame Ø". When both change row 0, "Mr Ł" is refused and
    // B's box goes back to "MR".
    c[QStringLiteral("civilities")] = {
        [] { return exec(QStringLiteral("update qx_civilites set racc = 'M.', comp = 'Monsieur' where numero = 0"))
                    && exec(QStringLiteral("update qx_civilites set racc = 'Mme', comp = 'Madame' where numero = 1")); },
        {QStringLiteral("open GesCivilites")},
        {QStringLiteral("set Racc_0 MR"), kValider},
        {QStringLiteral("set Comp_1 Madame Ø"), kValider},
        {QStringLiteral("set Racc_0 MR"), kValider},
        {QStringLiteral("set Racc_0 Mr Ł"), kValider},
        [] { return rows(QStringLiteral("select racc, comp from qx_civilites where numero < 2 order by numero")); },
        QStringLiteral("MR|Monsieur;Mme|Madame Ø"),
        QStringLiteral("MR|Monsieur;Mme|Madame"),
        QStringLiteral("Racc_0"), QStringLiteral("MR"), QStringLiteral("Monsieur")};
    // Both labels are columns of one database row, so here the unit of conflict is the label, not
    // the row. B's save has to leave ch1 alone: had it written the "Un" it still shows, the result
    // would be "Un|Deux B" instead of "Un A|Deux B".
    c[QStringLiteral("free-field labels")] = {
        [] { return lecturesbase::ReadFreeFieldDefs() && exec(QStringLiteral("update qx_chlibres set ch1 = 'Un', ch2 = 'Deux'")); },
        {QStringLiteral("open FrmParam")},
        {QStringLiteral("set TxtLibre_0 Un A"), kValider},
        {QStringLiteral("set TxtLibre_1 Deux B"), kValider},
        {QStringLiteral("set TxtLibre_0 Un A"), kValider},
        {QStringLiteral("set TxtLibre_0 Un 中"), kValider},
        [] { return rows(QStringLiteral("select ch1, ch2 from qx_chlibres")); },
        QStringLiteral("Un A|Deux B"), QStringLiteral("Un A|Deux"), QStringLiteral("TxtLibre_0"), QStringLiteral("Un A"), QStringLiteral("Un")};
    // The mirror of the previous case: A changes the second label and B the first, so a save that
    // wrote the labels before or after its own would be caught in either direction.
    c[QStringLiteral("free-data labels")] = {
        [] { return lecturesbase::ReadFreeDataDefs() && exec(QStringLiteral("update qx_donneeslibres set ch1 = 'Un', ch2 = 'Deux'")); },
        {QStringLiteral("open FrmParam")},
        {QStringLiteral("set TxtDonnee_1 Deux A"), kValider},
        {QStringLiteral("set TxtDonnee_0 Un Ω"), kValider},
        {QStringLiteral("set TxtDonnee_1 Deux A"), kValider},
        {QStringLiteral("set TxtDonnee_1 Deux B"), kValider},
        [] { return rows(QStringLiteral("select ch1, ch2 from qx_donneeslibres")); },
        QStringLiteral("Un Ω|Deux A"), QStringLiteral("Un|Deux A"), QStringLiteral("TxtDonnee_1"), QStringLiteral("Deux A"), QStringLiteral("Deux")};
    // Nothing is filled, because a word has no row until a user changes it. That is why the
    // refused case lists the Ressource row alone, while two accepted changes give two rows, Client
    // first by the order of the codes although A's Ressource was written before it.
    c[QStringLiteral("entity words")] = {
        [] { return true; },
        {QStringLiteral("open FrmParam")},
        {QStringLiteral("set remplacementsing_0 Technicien"), kValider},
        {QStringLiteral("set remplacementsing_1 Patient"), kValider},
        {QStringLiteral("set remplacementsing_0 Technicien"), kValider},
        {QStringLiteral("set remplacementsing_0 Agent Ω"), kValider},
        [] { return rows(QStringLiteral("select code, libsing from qx_remplacement where code in ('Ressource', 'Client') order by code")); },
        QStringLiteral("Client|Patient;Ressource|Technicien"), QStringLiteral("Ressource|Technicien"),
        QStringLiteral("remplacementsing_0"), QStringLiteral("Technicien"), QStringLiteral("Ressource")};
    // A takes out Alpha and B takes out Bravo from a window that still lists Alpha. Only member 3
    // may remain: a save that rewrote B's whole list would bring member 1 back. In the conflict
    // both rename the team, and the members 1, 2 and 3 stay as they were.
    c[QStringLiteral("team members")] = {
        [] {
            QVector<qint64> members;
            for (const char *label : {"Alpha", "Bravo", "Charlie"}) {
                Resources::ResourceRow r;
                r.libelle = QString::fromLatin1(label);
                if (Resources::SaveResource(*SharedDatabase, &r, {}, nullptr, Resources::AllRights, nullptr) != Tx::Outcome::Done)
                    return false;
                // The save fills in the new resource's number, which the team needs. On a fresh
                // database the three get 1, 2 and 3 in the order of the labels, the numbers the
                // expected texts use.
                members << r.noid;
            }
            qint64 team = 0;
            return Resources::SaveTeam(*SharedDatabase, &team, QStringLiteral("Nord"), members, Resources::AllRights, nullptr) == Tx::Outcome::Done;
        },
        {QStringLiteral("open GesEquipes 1")},
        {QStringLiteral("pick ListView1 Alpha"), QStringLiteral("click SuppRess"), kValider},
        {QStringLiteral("pick ListView1 Bravo"), QStringLiteral("click SuppRess"), kValider},
        {QStringLiteral("set LibEquipe Nord A"), kValider},
        {QStringLiteral("set LibEquipe Nord B"), kValider},
        [] { return rows(QStringLiteral("select libequipe from qx_equipes")) + QStringLiteral(" / ")
                    + rows(QStringLiteral("select noressource from qx_equipes_ress order by noressource")); },
        QStringLiteral("Nord / 3"), QStringLiteral("Nord A / 1;2;3"), QStringLiteral("LibEquipe"), QStringLiteral("Nord A"), QStringLiteral("Nord")};
    // A takes Monday's range out and B Tuesday's, so Wednesday's alone is left. In the conflict B
    // both takes out Wednesday's range and renames the profile: the refused name must hold back
    // the range too, so the three ranges stay stored. The window shows this by its total, three
    // ranges of 3 hours, "09:00", where B's own change had left two.
    c[QStringLiteral("hour profile")] = {
        [] {
            qint64 n = 0;
            QVector<Profile::Range> week;
            for (const char *day : {"LUNDI", "MARDI", "MERCREDI"})
                week.append({QString::fromLatin1(day), QStringLiteral("09:00"), QStringLiteral("12:00"), {}, {}});
            return Profile::SaveProfile(*SharedDatabase, &n, QStringLiteral("Semaine"), week) == Tx::Outcome::Done;
        },
        {QStringLiteral("open GesProfilHoraire 1")},
        {QStringLiteral("range-menu 0 10:00"), kValider},
        {QStringLiteral("range-menu 1 10:00"), kValider},
        {QStringLiteral("set LibProfil Semaine A"), kValider},
        {QStringLiteral("range-menu 2 10:00"), QStringLiteral("set LibProfil Semaine B"), kValider},
        [] { return rows(QStringLiteral("select libprofil from qx_profil")) + QStringLiteral(" / ")
                    + rows(QStringLiteral("select jour, hdeb, hfin from qx_profildet order by hdeb, jour")); },
        QStringLiteral("Semaine / MERCREDI|09:00|12:00"), QStringLiteral("Semaine A / LUNDI|09:00|12:00;MARDI|09:00|12:00;MERCREDI|09:00|12:00"),
        QStringLiteral("TempsTotal"), QStringLiteral("09:00"), QStringLiteral("Semaine")};
    // The hours and the working days are separate units. A's start at 08:00 and B's sixth day,
    // which turns 1111100 into 1111110, are both kept. The start and the end of the day belong
    // together: B's end at 17 is refused after A's new start, although it is another column, and
    // 18:00 stays.
    c[QStringLiteral("company hours")] = {
        [] { return WorkTime::SaveCompanyHours(*SharedDatabase, WorkTime::DefaultCompanyHours()) == Tx::Outcome::Done; },
        {QStringLiteral("open GesHoraires")},
        {QStringLiteral("set TxtHeures_0 08"), kValider},
        {QStringLiteral("set JourTrav_5 1"), kValider},
        {QStringLiteral("set TxtHeures_0 08"), kValider},
        {QStringLiteral("set TxtHeures_1 17"), kValider},
        [] { return rows(QStringLiteral("select hordeb, horfin, jourstrav from qx_paramplan")); },
        QStringLiteral("08:00|18:00|1111110"), QStringLiteral("08:00|18:00|1111100"), QStringLiteral("TxtHeures_0"), QStringLiteral("08"),
        QStringLiteral("Horaires")};
    // The label and the list of skills are separate units of one task type. A takes off skill 1
    // while B renames, which gives "Pose B / 2". In the conflict A does both in one save, and B's
    // rename clashes with A's label.
    c[QStringLiteral("task type skills")] = {
        [] {
            qint64 one = 0, two = 0, type = 0;
            return Skills::Save(*SharedDatabase, 0, QStringLiteral("/"), QStringLiteral("Soudure"), &one) == Tx::Outcome::Done
                   && Skills::Save(*SharedDatabase, 0, QStringLiteral("/"), QStringLiteral("Peinture"), &two) == Tx::Outcome::Done
                   && TaskTypes::Save(*SharedDatabase, TaskTypes::TaskType{0, QStringLiteral("Pose")}, {one, two}, &type) == Tx::Outcome::Done;
        },
        {QStringLiteral("open DefTaches"), QStringLiteral("open-row ListView1 Pose")},
        {QStringLiteral("pick ListView2 Soudure"), QStringLiteral("click Supp_Ress"), kValider},
        {QStringLiteral("set LibTache Pose B"), kValider},
        {QStringLiteral("pick ListView2 Soudure"), QStringLiteral("click Supp_Ress"), QStringLiteral("set LibTache Pose A"), kValider},
        {QStringLiteral("set LibTache Pose B"), kValider},
        [] { return rows(QStringLiteral("select libtache from qx_taches")) + QStringLiteral(" / ")
                    + rows(QStringLiteral("select noidcomp from qx_tachescompetences order by noidcomp")); },
        QStringLiteral("Pose B / 2"), QStringLiteral("Pose A / 2"), QStringLiteral("LibTache"), QStringLiteral("Pose A"), QStringLiteral("Pose")};
    c[QStringLiteral("step criteria")] = {
        [] {
            qint64 one = 0, two = 0, step = 0;
            return TaskTypes::Save(*SharedDatabase, TaskTypes::TaskType{0, QStringLiteral("Pose")}, {}, &one) == Tx::Outcome::Done
                   && TaskTypes::Save(*SharedDatabase, TaskTypes::TaskType{0, QStringLiteral("Dépose")}, {}, &two) == Tx::Outcome::Done
                   && Steps::Save(*SharedDatabase, 0, QStringLiteral("Signé"), {{one, 1}, {two, 1}}, &step) == Tx::Outcome::Done;
        },
        {QStringLiteral("open Frm_Avancement 1")},
        {QStringLiteral("open-row ListView1 Pose"), QStringLiteral("set LibCritere 2"), QStringLiteral("click Valid_Donnee"), kValider},
        {QStringLiteral("open-row ListView1 Dépose"), QStringLiteral("set LibCritere 2"), QStringLiteral("click Valid_Donnee"), kValider},
        {QStringLiteral("open-row ListView1 Pose"), QStringLiteral("set LibCritere 2"), QStringLiteral("click Valid_Donnee"), kValider},
        {QStringLiteral("open-row ListView1 Pose"), QStringLiteral("click Supp_Donnee"), kValider},
        [] { return rows(QStringLiteral("select notache, typecrit from qx_etapes_taches order by notache")); },
        QStringLiteral("1|0;2|0"), QStringLiteral("1|0;2|1"), QStringLiteral("ListView1"), QStringLiteral("Pose|Dépose"), QStringLiteral("Pose")};
    c[QStringLiteral("group rights")] = {
        [] {
            qint64 n = 0;
            return Groups::SaveGroup(*SharedDatabase, -1, QStringLiteral("Bureau"), {}, &n) == Groups::Result::Ok;
        },
        {QStringLiteral("open GesGroupeUtil 1")},
        {QStringLiteral("check ListCreat 0 1"), kValider},
        {QStringLiteral("check ListModif 1 1"), kValider},
        {QStringLiteral("check ListCreat 0 1"), kValider},
        {QStringLiteral("check ListModif 0 1"), kValider},
        [] { return rows(QStringLiteral("select typechoix, creat, modif, supp from qx_autgroupe where creat + modif + supp > 0 order by typechoix")); },
        QStringLiteral("RESSOURCES|1|0|0;SOCIETE|0|1|0"), QStringLiteral("RESSOURCES|1|0|0"), QStringLiteral("ListCreat"),
        QStringLiteral("1|0|0|0|0|0|0|0|0|0"), QStringLiteral("Gestion des Ressources")};
    // The label and the groups are separate units. A renames the user while B takes off Atelier,
    // group 2, giving "Dupont A / 1"; in the conflict both change the label and the groups stay
    // "1;2".
    c[QStringLiteral("user groups")] = {
        [] {
            qint64 one = 0, two = 0;
            Users::UserEdit u;
            u.code = QStringLiteral("dupont");
            u.label = QStringLiteral("Dupont");
            u.creating = true;
            // The order matters: the groups must be saved before their numbers can be given to the
            // user. The comma expression assigns them at that point, then yields the result of
            // saving the user, so a failure at any step makes the fill fail.
            return lecturesbase::EnsureAdministrators()
                   && Groups::SaveGroup(*SharedDatabase, -1, QStringLiteral("Bureau"), {}, &one) == Groups::Result::Ok
                   && Groups::SaveGroup(*SharedDatabase, -1, QStringLiteral("Atelier"), {}, &two) == Groups::Result::Ok
                   && (u.groups = {one, two}, Users::SaveUser(u));
        },
        {QStringLiteral("open GesUtilisateurs"), QStringLiteral("open-row ListView1 dupont")},
        {QStringLiteral("set LibUtil Dupont A"), kValider},
        {QStringLiteral("pick ListGroupe Atelier"), QStringLiteral("click SuppGroupe"), kValider},
        {QStringLiteral("set LibUtil Dupont A"), kValider},
        {QStringLiteral("set LibUtil Dupont B"), kValider},
        [] { return userText(); },
        QStringLiteral("Dupont A / 1"), QStringLiteral("Dupont A / 1;2"), QStringLiteral("LibUtil"), QStringLiteral("Dupont A"), QStringLiteral("Dupont")};
    return c;
}

// A record of a list window that A deletes while B's window shows it (a window of cases()):
// how A deletes it (in its windows, or as another workstation's statement), B's change, what is
// stored of the record then, B's message and where B shows that the record has gone.
struct Deleted {
    // In each entry one of the two ways of deletion is empty. These commands go through A's
    // windows, whereas removeSql runs on the test process's connection.
    QStringList removeA;
    QStringList removeSql;
    QStringList b;
    std::function<QString()> stored; // " / " (or nothing) once the record has gone
    // The whole message as "title|text", compared exactly, unlike the refusals of Case, where the
    // beginning and the name are looked for.
    QString told;
    QString check, checked; // a command of B and what it prints
};

// Each key must also be a key of cases(), which supplies the fill and the window to open; an
// unknown one makes at() throw.
std::map<QString, Deleted> deleted()
{
    std::map<QString, Deleted> d;
    // The command that prints "1" when B's window has closed itself after the message. It suits
    // windows opened on one record; the task types and the users stay open, so those entries check
    // instead that a control has become empty.
    const QString closed = QStringLiteral("closed");
    // A takes both skills off and validates, then opens the row again and deletes the type. B's
    // window still shows the type with its two skills, so its rename could bring back either the
    // type or the skills; the stored text covers both tables.
    d[QStringLiteral("task type skills")] = {
        {QStringLiteral("pick ListView2 Soudure"), QStringLiteral("click Supp_Ress"), QStringLiteral("pick ListView2 Peinture"),
         QStringLiteral("click Supp_Ress"), kValider, QStringLiteral("open-row ListView1 Pose"), QStringLiteral("click Supprimer")},
        {},
        {QStringLiteral("set LibTache Pose au sol"), kValider},
        [] { return rows(QStringLiteral("select libtache from qx_taches")) + QStringLiteral(" / ") + rows(QStringLiteral("select noidcomp from qx_tachescompetences")); },
        QStringLiteral("Disparition|Cette Tâche n'existe plus !"), QStringLiteral("get ListView1"), QString()};
    // The filter on numbers above 0 keeps the check to groups such as the filled one, number 1,
    // and to its rights.
    d[QStringLiteral("group rights")] = {
        {QStringLiteral("click Supprimer")},
        {},
        {QStringLiteral("check ListCreat 0 1"), kValider},
        [] { return rows(QStringLiteral("select nogroupe from qx_groupes where nogroupe > 0")) + QStringLiteral(" / ")
                    + rows(QStringLiteral("select typechoix from qx_autgroupe where nogroupe > 0")); },
        QStringLiteral("Disparition|Ce groupe a disparu !!!"), closed, QStringLiteral("1")};
    // The profile and its ranges are in two tables and are deleted by one statement each. B's
    // change touches both, the name and a range, so either could be written back by mistake.
    d[QStringLiteral("hour profile")] = {
        {},
        {QStringLiteral("delete from qx_profil where noidprofil = 1"), QStringLiteral("delete from qx_profildet where noidprofil = 1")},
        {QStringLiteral("range-menu 2 10:00"), QStringLiteral("set LibProfil Semaine B"), kValider},
        [] { return rows(QStringLiteral("select libprofil from qx_profil")) + QStringLiteral(" / ") + rows(QStringLiteral("select jour from qx_profildet where jour = 'MERCREDI' and hdeb = '10:00'")); },
        QStringLiteral("Disparition|Ce profil a été supprimé !"), closed, QStringLiteral("1")};
    // The deletion is made from the list window, which A opens beside the step's own window. B
    // changes just the step's name, so a save that looked at the name alone could store a step
    // again.
    d[QStringLiteral("step criteria")] = {
        {QStringLiteral("open ListEtapes"), QStringLiteral("pick ListView1 Signé"), QStringLiteral("click Supprimer")},
        {},
        {QStringLiteral("set LibEtape Signé B"), kValider},
        [] { return rows(QStringLiteral("select libetape from qx_etapes")) + QStringLiteral(" / ") + rows(QStringLiteral("select notache from qx_etapes_taches")); },
        QStringLiteral("Disparition|Cette étape a été supprimée !"), closed, QStringLiteral("1")};
    d[QStringLiteral("team members")] = {
        {QStringLiteral("open ListEquipes"), QStringLiteral("pick ListView1 Nord"), QStringLiteral("click Supprimer")},
        {},
        {QStringLiteral("set LibEquipe Nord B"), kValider},
        [] { return rows(QStringLiteral("select libequipe from qx_equipes")) + QStringLiteral(" / ") + rows(QStringLiteral("select noressource from qx_equipes_ress")); },
        QStringLiteral("Disparition|Cette équipe n'existe plus"), closed, QStringLiteral("1")};
    // This text comes from one query, without the " / " of the other entries, so it is empty once
    // the user has gone. The expected message is built by the function that words such refusals,
    // and its title is "Attention", not "Disparition".
    d[QStringLiteral("user groups")] = {
        {QStringLiteral("click Supprimer")},
        {},
        {QStringLiteral("set LibUtil Dupont B"), kValider},
        [] { return rows(QStringLiteral("select libutil from qx_utilisateurs where codeutil = '") + Codage::EncodeText(QStringLiteral("dupont"))
                        + QStringLiteral("'")); },
        QStringLiteral("Attention|") + ListWrite::EntryRefusalText(QStringLiteral("l'utilisateur"), QStringLiteral("dupont"), {ListWrite::GoneKey}),
        QStringLiteral("get LibUtil"), QString()};
    return d;
}

} // namespace

// The data-driven tests share one course: open a database, fill it in this process, start the
// workstations, open the window in them, then change in a fixed order and compare what is stored,
// told and shown. Each window opens before the first change, since a window opened later would
// already show the new values and there would be no conflict to detect.
class TestWorkstations : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after each data row, also when a check has ended the row early. The
    // workstations are locals of the test, so they have been destroyed before the shared
    // connection closes.
    void cleanup() { QxTest::closeSharedDatabase(); }

    // Each window gives two rows for each backend, named like "mariadb/civilities/same row", so
    // the 11 windows make 22 rows for one backend.
    void twoWorkstationsOnOneList_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("sameRow");
        for (const QString &b : QxTest::backends())
            for (const auto &[name, c] : cases())
                for (bool same : {false, true})
                    QTest::newRow(qPrintable(b + QLatin1Char('/') + name + (same ? QStringLiteral("/same row") : QStringLiteral("/other row"))))
                        << b << name << same;
    }
    void twoWorkstationsOnOneList()
    {
        QFETCH(QString, backend);
        QFETCH(QString, window);
        QFETCH(bool, sameRow);
        if (backend == QLatin1String("mariadb"))
            QX_REQUIRE_MARIADB();
        QString db;
        QVERIFY(QxTest::openForWorkstations(backend, &db));
        const Case c = cases().at(window);
        {
            // The recorder lives in this block only, so it covers the fill: a message raised while
            // filling would mean that the starting state is not the one the case expects.
            QxTest::MsgRecorder quiet;
            QVERIFY(c.fill());
            QCOMPARE(quiet.count(), 0);
        }
        // The two processes start once the fill is complete and get the same database, differing
        // in their workstation name.
        Workstation a(QStringLiteral("POSTE-A"), db), b(QStringLiteral("POSTE-B"), db);
        QVERIFY2(a.ready() && b.ready(), qPrintable(a.failure() + b.failure()));
        QVERIFY2(a.run(c.open), qPrintable(a.failure()));
        QVERIFY2(b.run(c.open), qPrintable(b.failure()));
        QCOMPARE(a.messages().join(QLatin1Char('\n')), QString());
        QCOMPARE(b.messages().join(QLatin1Char('\n')), QString());

        // A's change, with its Valider, is over before B's begins. B still holds the values it
        // read at the opening, which is the stale state under test.
        QVERIFY2(a.run(sameRow ? c.aSame : c.a), qPrintable(a.failure()));
        QCOMPARE(a.messages().join(QLatin1Char('\n')), QString());
        QVERIFY2(b.run(sameRow ? c.bSame : c.b), qPrintable(b.failure()));
        // Read through the test process's connection, so the comparison rests on what the database
        // holds and not on what either window believes it wrote.
        QCOMPARE(c.stored(), sameRow ? c.afterSame : c.both);
        if (!sameRow) {
            QCOMPARE(b.messages().join(QLatin1Char('\n')), QString());
            return;
        }
        const QStringList told = b.messages();
        // Checked before told[0] is read; it also makes sure that B is told once and not for each
        // control it changed.
        QCOMPARE(told.size(), 1);
        // Just the beginning is compared, because what could not be saved is worded differently
        // from one window to the next; the row's name is then looked for between its quotation
        // marks.
        QVERIFY2(told[0].startsWith(QStringLiteral("Attention|Impossible d'enregistrer ")), qPrintable(told[0]));
        QVERIFY2(told[0].contains(QStringLiteral("« ") + c.named + QStringLiteral(" »")), qPrintable(told[0]));
        // The control must show A's value, not the one B typed: after a refusal the window has
        // read the list again, so a second Valider would start from what is stored.
        QCOMPARE(b.get(c.shown), c.shownText);
    }

    // A deletes the record while B's window shows it; B's change writes nothing, not even the
    // record's head, and B is told what its window says when it opens a deleted record.
    void recordDeletedMeanwhile_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("window");
        for (const QString &b : QxTest::backends())
            for (const auto &d : deleted())
                QTest::newRow(qPrintable(b + QLatin1Char('/') + d.first)) << b << d.first;
    }
    // Uses the fill and the opening of the matching Case, then the deletion in place of A's
    // change. What is stored is compared twice, before and after B's save, to tell a deletion that
    // did not work from a save that wrote something back.
    void recordDeletedMeanwhile()
    {
        QFETCH(QString, backend);
        QFETCH(QString, window);
        if (backend == QLatin1String("mariadb"))
            QX_REQUIRE_MARIADB();
        QString db;
        QVERIFY(QxTest::openForWorkstations(backend, &db));
        const Case c = cases().at(window);
        const Deleted d = deleted().at(window);
        {
            // Keeps messages of the fill from appearing; unlike the test above, this one does not
            // count them.
            QxTest::MsgRecorder quiet;
            QVERIFY(c.fill());
        }
        Workstation a(QStringLiteral("POSTE-A"), db), b(QStringLiteral("POSTE-B"), db);
        QVERIFY2(a.ready() && b.ready(), qPrintable(a.failure() + b.failure()));
        QVERIFY2(a.run(c.open), qPrintable(a.failure()));
        QVERIFY2(b.run(c.open), qPrintable(b.failure()));
        QVERIFY2(a.run(d.removeA), qPrintable(a.failure()));
        for (const QString &sql : d.removeSql)
            QVERIFY(exec(sql));
        // The users' stored text is a single query and becomes empty; the others join two queries
        // with " / ", which is what remains when both find nothing.
        const QString gone = window == QLatin1String("user groups") ? QString() : QStringLiteral(" / ");
        // Proves that the record has really gone before B validates. Without it, a failed deletion
        // would show up below as a fault of B's save.
        QCOMPARE(d.stored(), gone);
        QVERIFY2(b.run(d.b), qPrintable(b.failure()));
        QCOMPARE(d.stored(), gone);
        // Comparing the whole list requires exactly one message, with its exact title and text.
        QCOMPARE(b.messages(), QStringList{d.told});
        QCOMPARE(b.value(d.check), d.checked);
    }

    // A code an older database stored twice ("Adhérent" first, then "Abonnée"): the later row is
    // the entity's word, as every workstation reads it at its start and the settings window
    // shows it; a change writes that row alone, beside another workstation's change of another
    // code, and a change of the same word is refused, naming the word read.
    void entityWordOfACodeStoredTwice_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<bool>("sameWord");
        for (const QString &b : QxTest::backends())
            for (bool same : {false, true})
                QTest::newRow(qPrintable(b + (same ? QStringLiteral("/same word") : QStringLiteral("/other word")))) << b << same;
    }
    // The duplicates must be stored before the workstations start, because they read the words at
    // their start. Both then hold "Abonnée", and A saves first.
    void entityWordOfACodeStoredTwice()
    {
        QFETCH(QString, backend);
        QFETCH(bool, sameWord);
        if (backend == QLatin1String("mariadb"))
            QX_REQUIRE_MARIADB();
        QString db;
        QVERIFY(QxTest::openForWorkstations(backend, &db));
        {
            QxTest::MsgRecorder told;
            // The number is put in first, then both words in a single call, which leaves any
            // percent sign inside a word alone. The two rows get different genders, 0 and 1, so
            // that the gender shown tells which row was read.
            const QString insert = QStringLiteral("insert into qx_remplacement (code, genre, voyelle, libsing, libplur) values ('Client', %1, 0, '%2', '%3')");
            QVERIFY(QxTest::storeAsOlderBuild(QStringLiteral("qx_remplacement"),
                                              {insert.arg(0).arg(QStringLiteral("Adhérent"), QStringLiteral("Adhérents")),
                                               insert.arg(1).arg(QStringLiteral("Abonnée"), QStringLiteral("Abonnées"))}));
            // Opening such a database raises one message, which names the code once for each of
            // its rows. The recorder has to be alive during the call to catch it.
            QCOMPARE(told.count(), 1);
            QVERIFY2(told.contains(QStringLiteral("Mots des entités :\n«\u00a0Client\u00a0», «\u00a0Client\u00a0»")), qPrintable(told.texts().join('|')));
        }
        // The two Client rows have the same code, so ordering by code would leave their order
        // open; the rank column puts "Adhérent" before "Abonnée".
        const QString stored = QStringLiteral("select code, libsing from qx_remplacement order by code, ") + QLatin1String(Schema::DuplicateRankColumn);
        Workstation a(QStringLiteral("POSTE-A"), db), b(QStringLiteral("POSTE-B"), db);
        QVERIFY2(a.ready() && b.ready(), qPrintable(a.failure() + b.failure()));
        const QStringList open{QStringLiteral("open FrmParam")};
        QVERIFY2(a.run(open), qPrintable(a.failure()));
        QVERIFY2(b.run(open), qPrintable(b.failure()));
        QCOMPARE(a.get(QStringLiteral("remplacementsing_1")), QStringLiteral("Abonnée"));
        // Gender 1 belongs to the "Abonnée" row: the window has taken the whole later row, not its
        // word with the gender of the first.
        QCOMPARE(b.get(QStringLiteral("lbl_genre_1")), QStringLiteral("1"));

        QVERIFY2(a.run({QStringLiteral("set remplacementsing_1 Membre Ω"), kValider}), qPrintable(a.failure()));
        // The first row keeps "Adhérent". An update by code alone would have changed both rows to
        // "Membre Ω".
        QCOMPARE(rows(stored), QStringLiteral("Client|Adhérent;Client|Membre Ω"));
        QVERIFY2(b.run({sameWord ? QStringLiteral("set remplacementsing_1 Sociétaire") : QStringLiteral("set remplacementsing_0 Agent"), kValider}),
                 qPrintable(b.failure()));
        QCOMPARE(a.messages(), QStringList());
        if (!sameWord) {
            QCOMPARE(b.messages(), QStringList());
            // B's word had no row yet, so one is added, and A's row remains as A wrote it.
            QCOMPARE(rows(stored), QStringLiteral("Client|Adhérent;Client|Membre Ω;Ressource|Agent"));
            return;
        }
        QCOMPARE(rows(stored), QStringLiteral("Client|Adhérent;Client|Membre Ω"));
        // The refusal names "Abonnée", the word B read at its start, and not "Membre Ω", which B
        // sees in its box only afterwards.
        QCOMPARE(b.messages(), QStringList{QStringLiteral("Attention|") + ListWrite::ConflictText(QStringLiteral("les paramètres"), {QStringLiteral("Abonnée")})});
        QCOMPARE(b.get(QStringLiteral("remplacementsing_1")), QStringLiteral("Membre Ω"));
    }

    // Rows an older database stored for the client word under a code that differs from
    // "Client" in letter case alone, which the key on the code finds equal: the open keeps a
    // lone one and ranks two in the order stored; the word is read as before (the row of the
    // very code, else the built-in word); a save of the settings window writes that word, into
    // the row of the very code or, where there is none, into the equal one, which then takes the
    // very code, so that every workstation reads it from then on.
    void entityWordOfACodeInAnotherCase_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QStringList>("codes");  // the rows' codes in the order stored ("Adhérent", then "Abonnée")
        QTest::addColumn<QString>("told");       // the open's message, which lists the codes in order ("" none)
        QTest::addColumn<QString>("shown");      // the word the settings window shows
        QTest::addColumn<QString>("after");      // the rows once "Membre Ω" is saved
        // The message lists the codes sorted, capitals before small letters, and not in the order
        // stored: "CLIENT" comes before "Client", and "Client" before "client".
        const QString pair = QStringLiteral("Mots des entités :\n«\u00a0%1\u00a0», «\u00a0%2\u00a0»");
        for (const QString &b : QxTest::backends()) {
            // A lone "client" raises no message and is not read as the entity's word, so the
            // window shows the built-in "Client". The save goes into that row and changes its code
            // to "Client" instead of adding a second row the key would find equal.
            QTest::newRow(qPrintable(b + QStringLiteral("/one row"))) << b << QStringList{QStringLiteral("client")} << QString()
                                                                     << QStringLiteral("Client") << QStringLiteral("Client|Membre Ω");
            // With the very code stored second, its word "Abonnée" is shown and its row is
            // written; the "client" row keeps "Adhérent".
            QTest::newRow(qPrintable(b + QStringLiteral("/the very code later")))
                << b << QStringList{QStringLiteral("client"), QStringLiteral("Client")} << pair.arg(QStringLiteral("Client"), QStringLiteral("client"))
                << QStringLiteral("Abonnée") << QStringLiteral("client|Adhérent;Client|Membre Ω");
            // With the very code stored first, "Adhérent" is shown, although the later row wins
            // when both codes are identical. The "CLIENT" row is left as it was.
            QTest::newRow(qPrintable(b + QStringLiteral("/the very code first")))
                << b << QStringList{QStringLiteral("Client"), QStringLiteral("CLIENT")} << pair.arg(QStringLiteral("CLIENT"), QStringLiteral("Client"))
                << QStringLiteral("Adhérent") << QStringLiteral("Client|Membre Ω;CLIENT|Abonnée");
        }
    }
    // One workstation reads and saves, and a second one, started afterwards, must read back the
    // word and gender the first had. The "after" column is not fetched here, since QTEST takes it
    // by name.
    void entityWordOfACodeInAnotherCase()
    {
        QFETCH(QString, backend);
        QFETCH(QStringList, codes);
        QFETCH(QString, told);
        QFETCH(QString, shown);
        if (backend == QLatin1String("mariadb"))
            QX_REQUIRE_MARIADB();
        QString db;
        QVERIFY(QxTest::openForWorkstations(backend, &db));
        {
            QxTest::MsgRecorder messages;
            const QString insert = QStringLiteral("insert into qx_remplacement (code, genre, voyelle, libsing, libplur) values ('%1', 1, 0, '%2', '%3')");
            QStringList inserts;
            // One pair of singular and plural for each stored row, picked by position, so a data
            // row can list two codes at most.
            const char *const words[][2] = {{"Adhérent", "Adhérents"}, {"Abonnée", "Abonnées"}};
            for (int i = 0; i < codes.size(); ++i)
                inserts << insert.arg(codes.at(i), QString::fromUtf8(words[i][0]), QString::fromUtf8(words[i][1]));
            QVERIFY(QxTest::storeAsOlderBuild(QStringLiteral("qx_remplacement"), inserts));
            QCOMPARE(messages.count(), told.isEmpty() ? 0 : 1);
            if (!told.isEmpty())
                QVERIFY2(messages.contains(told), qPrintable(messages.texts().join('|')));
        }
        // Codes that differ in letter case alone are equal to the key, so two rows are ordered by
        // their rank. A lone row has no duplicate to rank and is simply ordered by its code.
        const QString stored = QStringLiteral("select code, libsing from qx_remplacement order by ")
                               + (codes.size() > 1 ? QLatin1String(Schema::DuplicateRankColumn) : QLatin1String("code"));
        // Kept outside the block to compare A's gender with the one B reads: changing the word
        // must not change the gender that went with it.
        QString genre;
        {
            // The block ends A before B is created, so what B shows can only come from the
            // database.
            Workstation a(QStringLiteral("POSTE-A"), db);
            QVERIFY2(a.ready() && a.run({QStringLiteral("open FrmParam")}), qPrintable(a.failure()));
            QCOMPARE(a.get(QStringLiteral("remplacementsing_1")), shown);
            genre = a.get(QStringLiteral("lbl_genre_1"));
            QVERIFY2(a.run({QStringLiteral("set remplacementsing_1 Membre Ω"), kValider}), qPrintable(a.failure()));
            QCOMPARE(a.messages(), QStringList());
        }
        QTEST(rows(stored), "after");
        // The next start reads the word saved.
        Workstation b(QStringLiteral("POSTE-B"), db);
        QVERIFY2(b.ready() && b.run({QStringLiteral("open FrmParam")}), qPrintable(b.failure()));
        QCOMPARE(b.get(QStringLiteral("remplacementsing_1")), QStringLiteral("Membre Ω"));
        QCOMPARE(b.get(QStringLiteral("lbl_genre_1")), genre);
    }

    // The refusal as the user sees it: a box over the window, closed by Enter, then the row as
    // the other workstation stored it.
    void refusalBoxOverItsWindow()
    {
        // Here the window runs in the test process itself, as the box's owner, position and
        // picture cannot be checked through a workstation's commands.
        QVERIFY(QxTest::openFreshSqlite());
        // A guarded pointer, which becomes null if the window is destroyed. The check after the
        // click relies on this to show that the refusal left the window open.
        QPointer<GesCivilites> w = GesCivilitesInstance.get();
        CivilitiesFormOpen = true;
        w->show();
        w->activateWindow();
        QVERIFY(QxTest::waitActive(w));
        // A second connection plays the other workstation. It writes after the window is shown, so
        // the window still holds "Madame" while the database says "Madame Ø".
        std::unique_ptr<Db::Database> other = QxTest::openSecondConnection();
        QVERIFY(other && other->execute(Db::SqlStatement("update qx_civilites set comp = 'Madame Ø' where numero = 1")));
        w->Comp[1]->setText(QStringLiteral("Madame 中"));
        QxTest::SeenBox box;
        QxTest::RealMessageBoxes real;
        // Set up before the click, because the box opens while the click is being handled and
        // something must already be waiting to close it.
        QxTest::closeNextBox(&box, QStringLiteral("list_refused"));
        w->Valider->click();
        QVERIFY(w);
        QCOMPARE(box.owner.data(), w.data());
        // The centre of the box has to lie within the window, frame included, so the user sees the
        // refusal over the window it concerns.
        QVERIFY(w->frameGeometry().contains(box.frame.center()));
        QVERIFY(!box.picture.isEmpty());
        QCOMPARE(box.text, QStringLiteral("Attention|") + ListWrite::ConflictText(QStringLiteral("les civilités"), {QStringLiteral("Madame")}));
        QCOMPARE(w->Comp[1]->text(), QStringLiteral("Madame Ø"));
        // The list kept in memory must follow as well; otherwise the rest of the program would go
        // on using "Madame" while the window shows the stored "Madame Ø".
        QCOMPARE(Civilities[1][1], QStringLiteral("Madame Ø"));
        GesCivilitesInstance.release();
        // This list is shared by the whole process and outlives the window, so the word is put
        // back for the tests that run after this one.
        Civilities[1][1] = QStringLiteral("Madame");
    }
};

QX_TEST(TestWorkstations)
#include "test_workstations.moc"

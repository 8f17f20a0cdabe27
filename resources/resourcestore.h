#pragma once
// The stored resource (qx_ressources) with its services, skills, work contracts, memos and
// dependants, its deletion with the tasks it leaves without any resource, and the teams.
// No widget here: the windows of this folder fill these records from their controls.
//
// Every write runs as one transaction (a savepoint inside the caller's), with the numbers it
// allocates read inside it under the write lock, and checks the rights it is given: the
// windows pass the rights they loaded, so that a window opened from anywhere cannot write
// what its user may not.

#include "core/database.h"
#include "core/helpers/listwrite.h"
#include "core/helpers/transaction.h"

#include <QDate>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <functional>

namespace Resources {

// The highest number the card keeps for a resource, a team or a sub-record rank (16 bits).
constexpr qint64 MaxNumber = 32767;

// Create, modify, delete, as CurrentRights holds them.
using Rights = std::array<bool, 3>;
inline constexpr Rights AllRights = {true, true, true};

// The design colours of a new card: background red 255, green 224, blue 192; black text.
constexpr qint32 DefaultBackground = 12640511;
constexpr qint32 DefaultText = 0;

struct ResourceRow {
    qint64 noid = 0;           // 0: not stored yet (the save allocates the number)
    QString libelle;
    int typeressource = 0;     // 0 human, 1 equipment, 2 to define
    int civilite = 0;          // 0..2
    QString nom, prenom, adresse, complement, cp, ville, pays, etat, telephone, mobile, fax, mail;
    QDate anniversaire;        // invalid = none
    qint32 coulfond = DefaultBackground;
    qint32 coultexte = DefaultText;
    qint64 noidprofil = 0;
    QString nomico;            // bare file name, empty for none
};

// A link whose catalogue row was deleted since is read with gone set (and no label), so that
// the card keeps it.
struct ServiceRow {
    QString code;
    QString label;
    bool gone = false;
};

struct SkillRow {
    qint64 id = 0;
    QString domain;
    QString label;
    bool gone = false;
};

// "/" (or null) read back as empty, any other text as stored.
QString Shown(const QString &stored);
// EmptyDate (or an unreadable value) read back as an invalid date.
QDate ShownDate(const QDate &stored);
// Digits of a stored kind or civility read as 0, 1 or 2; anything else 0.
int ThreeWay(const QString &stored);

// --- The resource ---------------------------------------------------------------------------

enum class LoadResult { Loaded, NotFound, Failed };
LoadResult LoadResource(Db::Database &db, qint64 noid, ResourceRow *row);
// The services of the resource with their labels; a membership whose code has gone is listed
// with gone set.
bool LoadServices(Db::Database &db, qint64 noid, QVector<ServiceRow> *rows);
// The skills of the resource with their domains, by domain label.
bool LoadSkills(Db::Database &db, qint64 noid, QVector<SkillRow> *rows);

enum class SaveFault { None, NumberRead, TooHigh, RowWrite, ServicesWrite, SkillsWrite, NoRight, Extra };

struct SaveReport {
    SaveFault fault = SaveFault::None;
    QString errorText;          // the engine's description of the failed statement (logged, never shown)
    Db::SqlStatement failed;    // the failed row statement (logged, never shown)
};

// More writes that belong to the same transaction (a work contract, a memo, a dependant),
// run once the resource row is written; its number is given.
using ExtraWrite = std::function<Tx::Outcome(Db::Database &db, qint64 noid)>;

// Writes the row (inserted under a new number when row->noid is 0 or the row has gone,
// updated otherwise), replaces its services and, when skills is given, its skills, then
// runs extra, all in one transaction. A new resource needs the create right, a stored one
// the modify right. On Done row->noid holds the number.
Tx::Outcome SaveResource(Db::Database &db, ResourceRow *row, const QStringList &serviceCodes,
                         const QVector<qint64> *skills, const Rights &rights, SaveReport *report,
                         const ExtraWrite &extra = ExtraWrite());

// Deletes the resource with its skills, contracts, services, memos, dependants, team
// memberships and task links; the tasks it was the only resource of (found before the links
// go), with their parts, periodic occurrences and every undo copy; unlinks its user and the
// cost lines of kept tasks; writes the change stamp; all in the task writers' turn. Refused
// without the delete right (*noRight) or while another computer holds the lock of one of those
// tasks (*busyTask).
Tx::Outcome DeleteResource(Db::Database &db, qint64 noid, const Rights &rights, const QString &computerName,
                           qint64 *busyTask, bool *noRight, QString *errorText = nullptr);

// --- Work contracts ---------------------------------------------------------------------------

struct ContractRow {
    qint64 nocontrat = 0;
    QString code;
    QDate start, end;            // invalid = none
    QString comment;
};
// Newest start first.
bool ListContracts(Db::Database &db, qint64 noid, QVector<ContractRow> *rows);
enum class ReadResult { Found, Missing, Failed };
ReadResult LoadContract(Db::Database &db, qint64 noid, qint64 nocontrat, ContractRow *row);
// Inside the resource's save transaction: updates contract row.nocontrat, inserts it again
// when it has gone, or inserts a new one under the next number (row.nocontrat 0).
Tx::Outcome WriteContract(Db::Database &db, qint64 noid, const ContractRow &row, const QString &computerName);
Tx::Outcome DeleteContract(Db::Database &db, qint64 noid, qint64 nocontrat, const Rights &rights);

// --- Memos ------------------------------------------------------------------------------------

struct MemoRow {
    qint64 rgmemo = 0;
    QString code;
    QDate date;
    QString title;
    QString comment;
    qint64 hierar = 0;
};
// Ordered by hierar, then rank (memos inserted since the last renumbering come first).
bool ListMemos(Db::Database &db, qint64 noid, QVector<MemoRow> *rows);
ReadResult LoadMemo(Db::Database &db, qint64 noid, qint64 rgmemo, MemoRow *row);
Tx::Outcome WriteMemo(Db::Database &db, qint64 noid, const MemoRow &row, const QString &computerName);
// Writes position i + 1 as hierar of ranks[i], only for the memos whose order changed
// (current holds what was read), in one transaction.
Tx::Outcome SetMemoOrder(Db::Database &db, qint64 noid, const QVector<qint64> &ranks, const QVector<qint64> &current);

// --- Dependants -------------------------------------------------------------------------------

struct DependantRow {
    qint64 rgayant = 0;
    QString nom, prenom;
    int sexe = 0;
    QString codeparente = QStringLiteral("/");
    QDate naissance;
};
// The insert or the update of a dependant of a client (noidsoc; noidressource 0) or of a
// resource (noidressource; noidsoc 0).
Db::SqlStatement DependantWrite(qint64 noidsoc, qint64 noidressource, qint64 rank, const QString &nom, const QString &prenom, int sexe,
                                const QString &codeparente, const QDate &birth, bool exists, const QString &computerName,
                                const QDate &today);
bool ListDependants(Db::Database &db, qint64 noid, QVector<DependantRow> *rows);
ReadResult LoadDependant(Db::Database &db, qint64 noid, qint64 rgayant, DependantRow *row);
Tx::Outcome WriteDependant(Db::Database &db, qint64 noid, const DependantRow &row, const QString &computerName);
Tx::Outcome DeleteDependant(Db::Database &db, qint64 noid, qint64 rgayant, const Rights &rights);

// --- Hour profiles (qx_profil, qx_profildet) ---------------------------------------------------

struct ProfileDay {
    QString day;     // as stored ("Lundi" ...)
    QString start;   // "hh:mm"
    QString end;
};
// Every profile (number, label), by label.
bool ListProfiles(Db::Database &db, QVector<QPair<qint64, QString>> *rows);
bool LoadProfileDays(Db::Database &db, qint64 profile, QVector<ProfileDay> *days);

// --- The resource list ------------------------------------------------------------------------

// What a multi-select box selects: everything, the ticked codes, or nothing.
struct FilterChoice {
    bool all = true;
    QStringList codes;
    // The services': the condition on the links' codes that reaches the rows ticked
    // (CodeRows::Filter), else the codes are listed.
    Db::SqlStatement condition = {};
};
// The list's statement, or an empty statement when a box selects nothing (no query runs).
// Type codes come from the fixed list and are checked to be numbers.
Db::SqlStatement ResourceListStatement(const FilterChoice &types, const FilterChoice &services);

// --- Teams ------------------------------------------------------------------------------------

struct TeamMember {
    qint64 noid = 0;
    QString libelle;
    int typeressource = 0;
    QString nomico;
    bool gone = false;   // the resource was deleted since: the editor keeps the member
};
struct TeamRow {
    qint64 noequipe = 0;
    QString libelle;
};
bool ListTeams(Db::Database &db, QVector<TeamRow> *rows);
// The label and the members whose resource exists, by kind then label.
LoadResult LoadTeam(Db::Database &db, qint64 noequipe, QString *label, QVector<TeamMember> *members);
enum class TeamFault { None, NoRight, TooHigh, Read, Write, Conflict, Gone };
// The team as SaveTeam compares it: its label and one row a member.
ListWrite::Rows TeamRows(const QString &label, const QVector<qint64> &members);
// Writes the team (a new number when noequipe is 0) and its members, in one transaction. With
// read (TeamRows of the team as the window read it), only what changed since is written: the
// label, the members taken out or added; another workstation's change to the label, when this
// one changed it too, refuses the whole (Refused, Conflict), and so does a team deleted since
// (Refused, Gone: nothing is written). Without read the team is written as given (inserted
// again when it has gone). "EQUIPE" create right for a new team,
// modify for a stored one.
Tx::Outcome SaveTeam(Db::Database &db, qint64 *noequipe, const QString &label, const QVector<qint64> &members,
                     const Rights &rights, TeamFault *fault, const ListWrite::Rows *read = nullptr);
Tx::Outcome DeleteTeam(Db::Database &db, qint64 noequipe, const Rights &rights);

} // namespace Resources

#pragma once
// Stored users (qx_utilisateurs with their qx_utilgroupe rows): reading, the password check
// of the login, and the writes of the users window. Codes, labels and group names stay
// scrambled (other tables compare those forms in SQL); passwords are salted hashes in
// hashmdp. A row written before hashes existed keeps its scrambled password in motutil:
// it is accepted once and rewritten as a hash.

#include "core/helpers/listwrite.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace Users {

// The turn (Tx::RunSerialised) of every write that may add a member to group 0 or take one
// from it: the saves and deletions of users and the seeding of the first administrator. The
// check that group 0 keeps a member and the write it allows then see each other's commits.
inline constexpr const char *UsersTurn = "qx_utilisateurs";

struct UserRecord {
    QString code;         // plain
    QString label;        // plain; a stored empty text reads "/"
    qint64 groupNumber = 0; // the row's nogroupe, 0 and unused
    qint64 resource = 0;  // noressource, 0 = none
    QString legacyPassword; // motutil as stored (scrambled), used only while hash is empty
    QString hash;         // hashmdp
};

enum class Lookup { Found, Missing, Failed };

// Reads the user whose code is plainCode (as typed: not trimmed, case counts). Silent;
// Failed leaves the error cleared.
Lookup ReadUser(const QString &plainCode, UserRecord *out);

// The typed password against the user's stored one, blanks around it ignored on both
// sides. A matching legacy value is rewritten as a hash (a failed rewrite does not refuse
// the login). Silent.
bool CheckPassword(const UserRecord &user, const QString &typed);

// The stored form of a password for the column hashmdp (the typed text, trimmed).
QString HashForStorage(const QString &plain);

// The user is a member of group 0. *failed is set when the read fails (the result is then false).
bool IsAdminGroupMember(const QString &plainCode, bool *failed = nullptr);
// Of the membership rows a select of qx_utilgroupe reads, those of a stored user (" and ..."):
// a row whose user has gone (an older build or a hand edit left it) makes no member.
inline constexpr const char *MembersWhoAreUsers = " and codeutil in (select codeutil from qx_utilisateurs)";
// The number of users in group 0 other than plainCode (-1 when the read fails).
int OtherAdminCount(const QString &plainCode);

// Plain codes of the members of group 0 whose password is empty (-> *failed when the read fails).
QStringList AdministratorsWithoutPassword(bool *failed = nullptr);
// Gives the user a new password (stored as a hash). Silent; false when the write failed.
bool SetPassword(const QString &plainCode, const QString &plain);

// What the users window saves for one user.
struct UserEdit {
    QString code;               // as typed
    QString label;
    bool creating = false;      // a new user: a code that exists already is refused
    qint64 resource = 0;
    bool setPassword = false;   // false: an existing user keeps its password
    QString password;
    QList<qint64> groups;       // in list order
};

// The user as SaveUser compares it: its label, its resource and one row a group.
ListWrite::Rows UserRows(const QString &label, qint64 resource, const QList<qint64> &groups);
// One transaction: the user row (inserted or updated) and its memberships. Shows the
// messages of the users window and returns false on failure, with nothing changed. With read
// (UserRows of the user as the window read it) only the label, the resource and the groups
// changed since are written (and the password when one is set); when another workstation
// changed them too nothing is written and *conflicted is set, and *gone too when it deleted the
// user since (it is never stored again by this save). Without read the user is written as given.
// Refuses a change that would leave group 0 without a member, a new user whose code exists
// (also when another workstation has just stored it), and a character that the scrambled
// code or label cannot hold.
bool SaveUser(const UserEdit &edit, const ListWrite::Rows *read = nullptr, bool *conflicted = nullptr, bool *gone = nullptr);

// One transaction: memberships, reminders as recipient and as creator (live and undo
// tables), then the user, in the users' turn and the task writers'. Refuses to delete the last
// member of group 0. Shows its messages.
bool DeleteUser(const QString &plainCode);

} // namespace Users

namespace Db { class Database; }

// User groups (qx_groupes) and their rights rows (qx_autgroupe), as the group editor keeps them.
namespace Groups {

// The ten object types of the group editor, in its row order ("DEFZONES" is not one).
QStringList EditorCodes();
// Their captions, built from the entity words in force.
QStringList EditorCaptions();

struct RightRow {
    QString code;
    bool create = false;
    bool modify = false;
    bool remove = false;
};

enum class Result { Ok, ReadFailed, WriteFailed, Conflict };

// The plain name of group number; Missing when no row has it.
Users::Lookup ReadGroupName(qint64 number, QString *name);
// The stored marks of one group for one code (Missing: no row).
Users::Lookup ReadRights(qint64 number, const QString &code, RightRow *row);

// The group as SaveGroup compares it: its name, and the marks of each code.
ListWrite::Rows GroupRows(const QString &name, const QList<RightRow> &rights);
// Saves a group and its rights rows in one transaction on db. number < 0 creates a group: its
// number (highest plus one, 1 when only group 0 exists) is taken inside that transaction, so
// two workstations creating a group at once get two groups. *saved receives the number. The
// name is stored as typed, scrambled. With read (GroupRows of the group as the editor read it)
// only the name and the codes whose marks changed since are written; Conflict, with the keys in
// *conflicts, when another workstation changed one of them too (ListWrite::GoneKey alone: it
// deleted the group since, and nothing is written). Without read the editor's
// codes are written as given. Shows nothing (callable from any thread).
Result SaveGroup(Db::Database &db, qint64 number, const QString &name, const QList<RightRow> &rights, qint64 *saved = nullptr,
                 const ListWrite::Rows *read = nullptr, QStringList *conflicts = nullptr);

// Removes a group with its memberships and rights rows in one transaction. Group 0 is never
// removed (WriteFailed). Shows nothing.
Result DeleteGroup(Db::Database &db, qint64 number);

} // namespace Groups

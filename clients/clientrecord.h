#pragma once
// A client: one row of qx_societes (companies, typesoc 0, and private persons, typesoc 1)
// and at most one row of qx_libresoc (its free fields). The windows hold a record in their
// controls; this is what they read and write, without a window.

#include "core/database.h"
#include "core/helpers/transaction.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>

namespace Clients {

constexpr int CompanyKind = 0;
constexpr int PersonKind = 1;
constexpr int FreeTextCount = 7;
constexpr int FreeCodeCount = 4;
constexpr qint32 CompanyBackColour = 192 + 256 * 255 + 65536 * 192; // pale green
constexpr qint32 PersonBackColour = 192 + 256 * 192 + 65536 * 255;  // pale blue

// Widths of the columns, which the windows' boxes take as their limits.
namespace Width {
constexpr int Name = 60, Sector = 10, Postcode = 10, Phone = 20, Mail = 80, Web = 80, FreeText = 60, Icon = 255;
}

// Texts as the windows show them: "" where "/" is stored.
struct ClientRecord {
    qint64 number = 0;       // noidsoc; 0 for a client not stored yet
    int kind = CompanyKind;  // typesoc
    QString libsoc, groupesoc, secteursoc;
    qint64 sexecont = 0;
    QString nomcont, prenomcont;
    QDate birthday;          // dtnaisscont; invalid = none (EmptyDate)
    QString adrsoc, adrcompsoc, cpsoc, villesoc, payssoc, etatsoc;
    QString telsoc, mobsoc, faxsoc, mailsoc, websoc, commentsoc;
    qint32 coulfond = CompanyBackColour;
    qint32 coultexte = 0;
    QString nomico;          // "" = no picture
    int cloture = 0;         // 1 closed
    qint64 noidzone = 0;     // 0 = the default zone "Défaut"
    bool hasFreeRow = false;
    std::array<QString, FreeTextCount> freeTexts;
    std::array<QString, FreeCodeCount> freeCodes;
};

// The create, modify and delete rights of "SOCIETE".
using Rights = std::array<bool, 3>;

enum class LoadOutcome { Done, ClientReadFailed, Missing, FreeReadFailed };
// Reads client number into *rec (kind, the audit columns and the free row's presence
// included). On FreeReadFailed the client's own fields are already filled.
LoadOutcome Load(Db::Database &db, qint64 number, ClientRecord *rec);

// Which step of a save failed, for the window's message.
enum class SaveStep { None, Number, Exists, ClientWrite, FreeRead, FreeWrite, NoCreateRight, NoModifyRight };
struct SaveResult {
    bool ok = false;
    SaveStep failed = SaveStep::None;
    qint64 number = 0;          // the client's number, once committed
    bool written = false;       // the client row was inserted or updated
    Db::SqlStatement statement; // the client statement (logged when it failed, never shown)
    QString error;              // the database's description of a failure (never shown)
};

// One transaction: the number (highest plus one, read under the write lock) when
// rec.number is 0, the existence test, the client row inserted or updated, then (unless
// ensureOnly) the free-field row. ensureOnly on a stored client writes nothing. Creating
// needs the create right (a stored number whose row has gone may come back with the modify
// right), updating the modify right. Nothing is kept on failure: the caller keeps its
// number empty and a retry allocates again.
SaveResult Save(Db::Database &db, const ClientRecord &rec, bool ensureOnly, const Rights &rights,
                const QString &computerName, const QDate &today);

enum class DeleteOutcome { Done, Locked, Failed };
// Removes the client and every row that hangs on its number (free fields, dependants,
// contacts, contracts, memos, free data, documents, the client row, task links in the live
// and the undo tables) in one transaction with a checked commit, in the task writers' turn.
// Refused (Locked) while another computer holds the client's lock.
DeleteOutcome Delete(Db::Database &db, qint64 number, const QString &computerName);

// The employer proposals: every distinct libsoc that is not null, blank or "/", as stored.
bool EmployerNames(Db::Database &db, QStringList *names);

// The client number in a hidden label's text; 0 when it is empty or not a number.
qint64 NumberFromText(const QString &text);

} // namespace Clients

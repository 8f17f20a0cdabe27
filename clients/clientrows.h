#pragma once
// The child rows of a client that its windows list and edit one at a time: the contacts of a
// company (qx_contactsoc), the contracts of a client (qx_contratsoc) and its free-data rows
// (qx_donneesoc). Each row is keyed by the client's number and a row number within the
// client; hierar is its place in the client's list. No widget here.

#include "core/database.h"
#include "core/helpers/transaction.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <array>

namespace ClientRows {

enum class Family { Contacts, Contracts, FreeData };

// The table and the row-number column of a family.
QString TableOf(Family f);
QString RowColumnOf(Family f);

// Writes position i + 1 into hierar of numbers[i], only where stored[i] (the hierar read with
// that row) differs, all in one transaction. Nothing to change writes nothing.
Tx::Outcome SaveOrder(Db::Database &db, Family f, qint64 client, const QVector<qint64> &numbers, const QVector<qint64> &stored);
// The stored places of listed rows, in list order (for SaveOrder).
template <class Row> QVector<qint64> PlacesOf(const QVector<Row> &rows)
{
    QVector<qint64> v;
    v.reserve(rows.size());
    for (const Row &r : rows)
        v << r.hierar;
    return v;
}
template <class Row> QVector<qint64> NumbersOf(const QVector<Row> &rows)
{
    QVector<qint64> v;
    v.reserve(rows.size());
    for (const Row &r : rows)
        v << r.number;
    return v;
}

// Deletes one row; false on failure (error pending).
bool DeleteRow(Db::Database &db, Family f, qint64 client, qint64 number);

enum class ReadResult { Found, Missing, Failed };

// Which step of a row save failed (each has its own message).
enum class WriteStep { None, Number, Exists, Write, Busy };
struct WriteResult {
    bool ok = false;
    WriteStep failed = WriteStep::None;
    qint64 number = 0;   // the row's number once written
};

// --- Contacts -------------------------------------------------------------------------------

struct Contact {
    qint64 number = 0;           // idcontact; 0 = a new contact
    int civility = 0;            // 0, 1 or 2
    QString nom, prenom;         // "" where "/" is stored
    QString fonction = QStringLiteral("/"), service = QStringLiteral("/"); // codes
    QString tel, fax, mob, mail;
    QDate naissance;             // invalid = none
    QString comment;
};

struct ContactItem {
    qint64 number = 0;
    qint64 hierar = 0;
    int civility = 0;            // any stored value other than 1 and 2 reads 0
    QString nom, prenom;         // as stored ("/" kept)
    QString fonction;            // the job title's label, or the stored code when it has none
    QString tel;
};

// The company's contacts by hierar, then number; job titles from one read of qx_fonctions.
bool ListContacts(Db::Database &db, qint64 client, QVector<ContactItem> *rows);
ReadResult LoadContact(Db::Database &db, qint64 client, qint64 number, Contact *c);
// One transaction: the number (highest + 1) for a new contact, the existence test, then an
// update or an insert (with hierar insertPlace and the creation columns).
WriteResult WriteContact(Db::Database &db, qint64 client, const Contact &c, qint64 insertPlace,
                         const QString &computerName, const QDate &today);

// The contacts' names and addresses, in list order, for a mail.
struct ContactAddress {
    QString nom, prenom, mail;   // as stored
};
bool ListContactAddresses(Db::Database &db, qint64 client, QVector<ContactAddress> *rows);

// A recipient offered for a mail: its line in the picker and its address.
struct MailChoice {
    QString line, address;
};
// The company's main address first (when it holds "@"; its line names the main contact as
// typed), then each contact whose address holds "@" ("address <nom  prenom>", the names that
// are not empty or "/").
QVector<MailChoice> MailChoices(const QString &companyMail, const QString &mainNom, const QString &mainPrenom,
                                const QVector<ContactAddress> &contacts);

// --- Contracts ------------------------------------------------------------------------------

struct Contract {
    qint64 number = 0;           // rgpcont; 0 = a new contract
    QString code = QStringLiteral("/");
    QDate start, end;            // invalid = none
    QString refInt, refClient, comment;
};

struct ContractItem {
    qint64 number = 0;
    qint64 hierar = 0;
    QString code;                // as stored
    QString label;               // the type's label, "???" when there is none
    QDate start, end;            // invalid = none
    QString refInt;              // as stored
};

// The client's contracts by hierar, then number; type labels from one read of qx_contrats.
bool ListContracts(Db::Database &db, qint64 client, QVector<ContractItem> *rows);
ReadResult LoadContract(Db::Database &db, qint64 client, qint64 number, Contract *c);
// As WriteContact; a new contract is stored with hierar 0.
WriteResult WriteContract(Db::Database &db, qint64 client, const Contract &c, const QString &computerName, const QDate &today);

// The duration code of a type's duree ("   d1-1", "   w1-1", "   m3-1", "yyyy2-1" ...; "" when
// the type has no default duration).
QString DurationCode(qint64 duree);
// start plus the duration of the code (months and years end at the month's last day when the
// day does not exist there); invalid when the code or start is empty or invalid.
QDate ProposedEndDate(const QDate &start, const QString &durationCode);

// --- Free data ------------------------------------------------------------------------------

struct FreeData {
    qint64 number = 0;                 // rgdonnee; 0 = a new row
    std::array<QString, 9> ch;         // ch1 .. ch9; "" where "/" is stored (ch7, ch8: codes)
};

struct FreeDataItem {
    qint64 number = 0;
    qint64 hierar = 0;
    QString ch1, ch2, ch3;             // as stored
    QString ch7;                       // the label in qx_tabledonne1, or the code; "/" as stored
};

bool ListFreeData(Db::Database &db, qint64 client, QVector<FreeDataItem> *rows);
ReadResult LoadFreeData(Db::Database &db, qint64 client, qint64 number, FreeData *d);
// As WriteContact; a new row is stored with hierar 0.
WriteResult WriteFreeData(Db::Database &db, qint64 client, const FreeData &d, const QString &computerName, const QDate &today);

} // namespace ClientRows

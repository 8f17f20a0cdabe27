#pragma once
// Internal messages in qx_messages: one row per recipient, all rows of one send sharing
// noidmessage. The send, the delivery claim with its read receipt, the deletions and the
// mailbox list are here, without any window, so that they are tested on both back-ends.

#include "core/database.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

namespace Messages {

// One stored row, in schema order.
struct MessageRow {
    qint64 noidmessage = 0;
    QString utilemett;      // scrambled
    QDate dtemett;
    QString hemett;         // "hh:mm"
    int archiveemett = 0;
    int suppemett = 0;
    QString utildest;       // scrambled
    int decale = 0;
    QDate dtdest;
    QString hdest;
    QDate dtrecep;          // 01/01/1900 until shown
    QString hrecep;
    int archivedest = 0;
    int suppdest = 0;
    qint64 noidmessageori = 0;
    qint64 noidsoc = 0;
    qint64 noidcontact = 0;
    QString titre;          // "/" when empty
    QString message;        // "/" when empty
    qint64 coulfond = 0;
    qint64 coulpol = 0;
    int gras = 0;
    int italique = 0;
    int clignote = 0;
    int accuse = 0;
    QDate dtsaisie;
    QString ordisaisie;
};

// The stored empty date.
QDate EmptyDay();
// "/" shows as an empty box.
QString Shown(const QString &stored);

// --- Sending ------------------------------------------------------------------------------

struct Outgoing {
    QString title;
    QString text;
    qint64 backColour = 12648447;
    qint64 textColour = 0;
    bool bold = false;
    bool italic = false;
    bool blink = false;
    bool receipt = false;
    bool keepCopy = false;
    bool delayed = false;
    QDate deliveryDate;      // delayed only
    QString deliveryTime;    // "hh:mm", delayed only
    qint64 noidsoc = 0;
    qint64 noidcontact = 0;
};

enum class SendOutcome { Sent, NumberReadFailed, GroupReadFailed, Nobody, UnknownRecipient, WriteFailed };

struct SendResult {
    SendOutcome outcome = SendOutcome::WriteFailed;
    qint64 number = 0;           // the message number when sent
    int rows = 0;
    QString failedStatement;     // WriteFailed: the statement with placeholders
    QString error;               // the database's description
    QString unknownRecipient;    // UnknownRecipient: the plain code
};

// The final recipients of the chosen codes ("U" + stored user code, "G" + group number):
// users chosen directly first, then the members of the groups, each once, the sender
// (senderStored, scrambled) left out. False when the group members cannot be read.
bool ExpandRecipients(Db::Database &db, const QStringList &codes, const QString &senderStored, QStringList *recipients);

// Writes one row per recipient (stored codes) in one transaction, with one number taken
// inside it and one timestamp for all rows. Every recipient must still exist.
SendResult WriteMessage(Db::Database &db, const Outgoing &m, const QString &senderStored, const QStringList &recipients);

// Expand, then write: the composer's send.
SendResult Send(Db::Database &db, const Outgoing &m, const QString &senderStored, const QStringList &codes);

// --- Delivery -----------------------------------------------------------------------------

// The undelivered rows of a user that can be due today or earlier (rows delayed to a later
// day are not read). False on a read failure (error pending).
bool ReadUndelivered(Db::Database &db, const QString &userStored, const QDate &today, QVector<MessageRow> *rows);
// Whether a row is due at the moment now (a delayed row from its minute on).
bool IsDue(const MessageRow &row, const QDateTime &now);

// Unanswered: the server's connection went away; the claim may be stored all the same (its
// commit's answer lost), which a later read of the row tells.
enum class ClaimOutcome { Claimed, TakenElsewhere, Failed, Unanswered };
struct ClaimResult {
    ClaimOutcome outcome = ClaimOutcome::Failed;
    bool receiptWritten = false;
    QString error;
};
// Marks the row delivered (only if it still is undelivered) and, when the sender asked for
// one and the row was never shown, writes the read receipt: one transaction. beforeCommit
// runs inside it once the row is claimed (the post-it is shown there); false rolls back.
// The claim is the program's own write: a commit left in doubt is settled without a word to
// the user (see Db::OwnWrites).
ClaimResult ClaimDelivery(Db::Database &db, const MessageRow &row, const QString &readerStored, const QString &computer,
                          const QDateTime &now, const std::function<bool()> &beforeCommit = {});

// --- Deletion -----------------------------------------------------------------------------

// suppdest = 1 on the reader's own row; one already marked or purged is done as well. False
// when the statement failed.
bool DeleteForRecipient(Db::Database &db, qint64 number, const QString &recipientStored);
// suppemett = 1 on every row of the message.
bool DeleteForSender(Db::Database &db, qint64 number);

// --- Client texts ---------------------------------------------------------------------------

// The person text of a name pair: short civility, a blank, then "???" / the name / the first
// name / both ("/" is an empty name).
QString PersonText(qint64 civility, const QString &lastName, const QString &firstName);

// --- The mailbox list -----------------------------------------------------------------------

struct MailboxEntry {
    qint64 number = 0;
    bool sent = true;            // false: received
    QDate date;                  // sending date, or delivery date
    QString otherParty;          // decoded codes joined by "; ", or "ERREUR"
    QString concerns;            // client text
    QString text;                // the message text as stored
};
enum class MailboxView { Both, SentOnly, ReceivedOnly };
// The user's messages: sent (kept) and received (delivered, kept). False when the main
// query failed (error pending).
bool LoadMailbox(Db::Database &db, const QString &userStored, MailboxView view, QVector<MailboxEntry> *entries);

struct DetailLine {
    QString party;               // decoded
    QDate date;
    QString time;
    bool received = true;        // the other party's date is not the empty date
};
struct MailboxDetail {
    QDate ownDate;
    QString ownTime;
    QString title;
    QString text;
    QVector<DetailLine> lines;
};
// The detail of one entry: the recipients of a sent message, or the sender of a received one.
bool LoadDetail(Db::Database &db, const MailboxEntry &entry, const QString &userStored, MailboxDetail *detail);

// The client text of the mailbox ("Concerne"): " " for none, "ERROR" when a name read fails.
QString MailboxClientText(Db::Database &db, qint64 noidsoc, qint64 noidcontact);

// The client and contact boxes of a post-it, with their tags (the client number, and the
// contact number of a company: "0" for its main contact).
struct PostitClient {
    QString client;
    QString contact;
    QString clientTag;
    QString contactTag;
};
PostitClient LoadPostitClient(Db::Database &db, qint64 noidsoc, qint64 noidcontact);

} // namespace Messages

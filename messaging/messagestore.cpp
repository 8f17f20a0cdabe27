/*
 * Keeps internal messages in qx_messages, one row per recipient, and covers their sending,
 * delivery, deletion marks and mailbox reading. A send turns user and group codes into stored user
 * codes, then writes the rows under one shared number in a single transaction. For delivery,
 * ReadUndelivered lists candidates, IsDue tests the moment of a delayed one, and ClaimDelivery
 * marks the row and answers with a read receipt if one was asked for. The row itself carries the
 * state between these steps: archivedest 0 means undelivered, and dtrecep stays at EmptyDay until
 * the claim. The mailbox functions read the same rows from the sender's or the recipient's side.
 */
#include "messaging/messagestore.h"

#include "core/clock.h"
#include "core/connection/scrambler.h"
#include "core/helpers/clocktime.h"
#include "core/helpers/general.h"
#include "core/helpers/transaction.h"
#include "core/sharedstate.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace Messages {

namespace {

// The order is a contract: insertRow writes its values in this sequence and rowFrom reads them
// back by position, 0 for noidmessage up to 26 for ordisaisie. A column added or moved here must
// change in both. ReadUndelivered also splits this text on its commas.
const QString kColumns = QStringLiteral(
    "noidmessage,utilemett,dtemett,hemett,archiveemett,suppemett,"
    " utildest,decale,dtdest,hdest,dtrecep,hrecep,archivedest,suppdest,noidmessageori,"
    " noidsoc,noidcontact,titre,message,coulfond,coulpol,gras,italique,clignote,"
    " accuse,dtsaisie,ordisaisie");

QString hhmm(const QTime &t) { return t.toString(QStringLiteral("HH:mm")); }

// The title column holds 255 characters.
QString fitTitle(const QString &t) { return t.left(255); }

// The insert of one row, every value bound.
Db::SqlStatement insertRow(const MessageRow &r)
{
    // Values must follow kColumns exactly, since nothing but position ties a value to its column.
    // Only the title is cut to fit; the message text goes in at full length.
    Db::SqlStatement s(QStringLiteral("insert into qx_messages (") + kColumns + QStringLiteral(") values ("));
    s.integer(r.noidmessage).sql(",").rawText(r.utilemett).sql(",").date(r.dtemett).sql(",").rawText(r.hemett).sql(",");
    s.integer(r.archiveemett).sql(",").integer(r.suppemett).sql(",").rawText(r.utildest).sql(",").integer(r.decale).sql(",");
    s.date(r.dtdest).sql(",").rawText(r.hdest).sql(",").date(r.dtrecep).sql(",").rawText(r.hrecep).sql(",");
    s.integer(r.archivedest).sql(",").integer(r.suppdest).sql(",").integer(r.noidmessageori).sql(",");
    s.integer(r.noidsoc).sql(",").integer(r.noidcontact).sql(",").text(fitTitle(r.titre)).sql(",").text(r.message).sql(",");
    s.integer(r.coulfond).sql(",").integer(r.coulpol).sql(",").integer(r.gras).sql(",").integer(r.italique).sql(",");
    s.integer(r.clignote).sql(",").integer(r.accuse).sql(",").date(r.dtsaisie).sql(",").text(r.ordisaisie).sql(")");
    return s;
}

// Expects a row selected with the kColumns list, in that order, and the recordset already placed
// on it.
MessageRow rowFrom(const Db::Recordset &rs)
{
    MessageRow r;
    r.noidmessage = rs.toInt(0);
    r.utilemett = rs.text(1);
    r.dtemett = rs.toDate(2);
    r.hemett = rs.text(3);
    r.archiveemett = int(rs.toInt(4));
    r.suppemett = int(rs.toInt(5));
    r.utildest = rs.text(6);
    r.decale = int(rs.toInt(7));
    r.dtdest = rs.toDate(8);
    r.hdest = rs.text(9);
    r.dtrecep = rs.toDate(10);
    r.hrecep = rs.text(11);
    r.archivedest = int(rs.toInt(12));
    r.suppdest = int(rs.toInt(13));
    r.noidmessageori = rs.toInt(14);
    r.noidsoc = rs.toInt(15);
    r.noidcontact = rs.toInt(16);
    r.titre = rs.text(17);
    r.message = rs.text(18);
    r.coulfond = rs.toInt(19);
    r.coulpol = rs.toInt(20);
    r.gras = int(rs.toInt(21));
    r.italique = int(rs.toInt(22));
    r.clignote = int(rs.toInt(23));
    r.accuse = int(rs.toInt(24));
    r.dtsaisie = rs.toDate(25);
    r.ordisaisie = rs.text(26);
    return r;
}

// A missing date has two forms, an invalid QDate and the stored 1 January 1900; both mean that the
// event has not happened.
bool isEmptyDay(const QDate &d) { return !d.isValid() || d == EmptyDay(); }

// On a server, the transactions that number messages take turns: the gap locks of
// "max() for update" alone make concurrent inserters deadlock one another.
const QString NumberingTurn = QStringLiteral("qx_messages");

} // namespace

// Written to dtrecep when a row is created, and compared against later: LoadMailbox leaves out
// received rows that still hold it, and ClaimDelivery writes a receipt only while it is there.
// Changing the value would make existing undelivered rows look received.
QDate EmptyDay() { return QDate(1900, 1, 1); }

// A lone "/" is how an empty text is stored, so it is turned back into an empty string for
// display. A longer text that merely contains a slash is returned unchanged.
QString Shown(const QString &stored) { return stored == QLatin1String("/") ? QString() : stored; }

// --- Sending ---------------------------------------------------------------------------------

bool ExpandRecipients(Db::Database &db, const QStringList &codes, const QString &senderStored, QStringList *recipients)
{
    // Each code has a one-letter prefix. "G12" adds group 12 to the groups to look up, while a
    // user code loses its first letter and goes straight to the list. A group number that does not
    // parse and a prefix with nothing after it are dropped silently. The sender is left out here
    // and again among the group members, so nobody writes to himself through a group.
    QStringList out;
    QVector<qint64> groups;
    for (const QString &c : codes) {
        if (c.startsWith(QLatin1Char('G'))) {
            bool ok = false;
            const qint64 g = c.mid(1).toLongLong(&ok);
            if (ok)
                groups << g;
        } else if (c.size() > 1 && c.mid(1) != senderStored) {
            out << c.mid(1);
        }
    }
    // Without a group there is nothing to look up, and the "in" list would have no values.
    if (!groups.isEmpty()) {
        Db::SqlStatement s(QStringLiteral("select distinct codeutil from qx_utilgroupe where nogroupe in "));
        s.inList(groups);
        Db::Recordset rs;
        if (!db.query(s, rs))
            return false;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            const QString code = rs.text(0);
            if (code != senderStored)
                out << code;
        }
    }
    // First occurrences stay, in their order.
    QStringList unique;
    // A user picked by name who also belongs to a chosen group must get one row, not two. With A
    // picked and a group holding B and A, the list A, B, A becomes A, B.
    QSet<QString> seen;
    for (const QString &c : out)
        if (!seen.contains(c)) {
            seen.insert(c);
            unique << c;
        }
    *recipients = unique;
    return true;
}

// Writes one row per recipient, all with the same number, so a row is identified by noidmessage
// together with utildest. Recipients must already be expanded and free of duplicates; an empty
// list returns Nobody without touching the database. The result's number and row count are
// meaningful only when the outcome is Sent.
SendResult WriteMessage(Db::Database &db, const Outgoing &m, const QString &senderStored, const QStringList &recipients)
{
    SendResult res;
    if (recipients.isEmpty()) {
        res.outcome = SendOutcome::Nobody;
        return res;
    }
    // One moment for every row of the send, so that a send across midnight is one message.
    const QDateTime now = Clock::now();
    MessageRow r;
    r.utilemett = senderStored;
    r.dtemett = now.date();
    r.hemett = hhmm(now.time());
    // Without a copy to keep, the row starts out as already deleted by its sender, and LoadMailbox
    // then never lists it among the sent messages.
    r.suppemett = m.keepCopy ? 0 : 1;
    r.decale = m.delayed ? 1 : 0;
    // An immediate message gets its sending moment as delivery moment, so both columns are filled
    // whether or not it is delayed.
    r.dtdest = m.delayed ? m.deliveryDate : r.dtemett;
    r.hdest = m.delayed ? m.deliveryTime : r.hemett;
    r.dtrecep = EmptyDay();
    r.hrecep = QStringLiteral("00:00");
    r.noidsoc = m.noidsoc;
    r.noidcontact = m.noidcontact;
    r.titre = m.title;
    r.message = m.text;
    r.coulfond = m.backColour;
    r.coulpol = m.textColour;
    r.gras = m.bold;
    r.italique = m.italic;
    r.clignote = m.blink;
    r.accuse = m.receipt;
    r.dtsaisie = r.dtemett;
    r.ordisaisie = ComputerName;

    // The body narrows this down when one of its own steps fails. The starting value covers a
    // transaction that fails outside those steps, for instance at the commit.
    SendOutcome failure = SendOutcome::WriteFailed;
    QString statement;
    QString error;
    const Tx::Outcome o = Tx::RunSerialised(db, NumberingTurn, [&]() {
        qint64 number = 0;
        // The number is drawn in the same transaction as the inserts that use it, while this send
        // holds the numbering turn; drawn earlier, it could be taken by another send before the
        // rows are written.
        if (!Tx::NextNumber(db, QStringLiteral("qx_messages"), QStringLiteral("noidmessage"), &number)) {
            failure = SendOutcome::NumberReadFailed;
            return Tx::Outcome::ReadFailed;
        }
        // A user removed since the composer listed him would get rows nobody ever reads.
        Db::SqlStatement known(QStringLiteral("select codeutil from qx_utilisateurs where codeutil in "));
        known.inList(recipients);
        Db::Recordset rs;
        if (!db.query(known, rs)) {
            failure = SendOutcome::NumberReadFailed;
            return Tx::Outcome::ReadFailed;
        }
        QSet<QString> existing;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            existing.insert(rs.text(0));
        // One unknown recipient refuses the whole send. The check runs over the full list before
        // the first insert, and the first missing user is reported in decoded form.
        for (const QString &c : recipients)
            if (!existing.contains(c)) {
                failure = SendOutcome::UnknownRecipient;
                res.unknownRecipient = Codage::DecodeText(c);
                return Tx::Outcome::Refused;
            }
        for (const QString &c : recipients) {
            // The common fields come from the prepared row; only the number and the recipient are
            // set per copy.
            MessageRow row = r;
            row.noidmessage = number;
            row.utildest = c;
            const Db::SqlStatement ins = insertRow(row);
            if (!db.execute(ins)) {
                failure = SendOutcome::WriteFailed;
                statement = ins.textSql();
                return Tx::Outcome::WriteFailed;
            }
        }
        res.number = number;
        return Tx::Outcome::Done;
    }, &error);
    if (o == Tx::Outcome::Done) {
        res.outcome = SendOutcome::Sent;
        res.rows = recipients.size();
        return res;
    }
    // The body may have stored a number before the commit failed, so it is reset to 0 here: a
    // failed send must not report a number.
    res.outcome = failure;
    res.failedStatement = statement;
    res.error = error;
    res.number = 0;
    return res;
}

// Expansion happens before the transaction opens. A failed group read stops the send, since going
// on would quietly leave out the members of those groups; the error text is copied before the
// connection's error is cleared.
SendResult Send(Db::Database &db, const Outgoing &m, const QString &senderStored, const QStringList &codes)
{
    QStringList recipients;
    if (!ExpandRecipients(db, codes, senderStored, &recipients)) {
        SendResult res;
        res.outcome = SendOutcome::GroupReadFailed;
        res.error = db.lastError().description;
        db.clearError();
        return res;
    }
    return WriteMessage(db, m, senderStored, recipients);
}

// --- Delivery ----------------------------------------------------------------------------------

bool ReadUndelivered(Db::Database &db, const QString &userStored, const QDate &today, QVector<MessageRow> *rows)
{
    rows->clear();
    QString cols = kColumns;
    // The blanks in kColumns are removed first, otherwise the prefix would be separated from its
    // name, as in "m. utildest".
    cols.replace(QStringLiteral(" "), QString());
    QStringList prefixed;
    for (const QString &c : cols.split(QLatin1Char(',')))
        prefixed << QStringLiteral("m.") + c;
    Db::SqlStatement s(QStringLiteral("select ") + prefixed.join(QLatin1Char(',')) +
                       QStringLiteral(" from qx_messages m where m.utildest = "));
    // Rows delayed to a later day cannot be due: the index on (utildest, archivedest) and
    // this test keep the read to what the pass may deliver.
    s.rawText(userStored).sql(QStringLiteral(" and m.archivedest = 0 and (m.decale = 0 or m.dtdest <= ")).date(today).sql(")");
    // Lower numbers come first, so when post-its run short the messages numbered first get the
    // free ones.
    s.sql(QStringLiteral(" order by m.noidmessage"));
    Db::Recordset rs;
    if (!db.query(s, rs))
        return false;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        rows->append(rowFrom(rs));
    return true;
}

// ReadUndelivered filters on the day only; this adds the time. A row delayed to 14:30 today is
// read by each pass but is not due at 14:29:59, and becomes due at 14:30:00. A row whose decale is
// not 1 is due at once.
bool IsDue(const MessageRow &row, const QDateTime &now)
{
    if (row.decale != 1)
        return true;
    const QTime t = QTime::fromString(row.hdest, QStringLiteral("HH:mm"));
    if (!row.dtdest.isValid() || !t.isValid())
        return true; // a delayed row without a valid moment is not held back for ever
    // Clock texts compared: a delivery time the clock skips is due once the clock has passed it.
    const QDateTime due = ClockTime::at(row.dtdest, t);
    // The present goes through the same conversion as the due moment, cut to whole seconds, so
    // that the two are comparable.
    const QDateTime present = ClockTime::at(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()));
    return present >= due;
}

// Marks one row as delivered and, if asked for, writes the receipt in the same transaction, so
// neither exists without the other. The caller's beforeCommit runs last, once the writes have
// succeeded, and can still refuse the delivery. Apart from Claimed, the outcome tells the caller
// whether to drop the message, report a failure or try again in a later pass.
ClaimResult ClaimDelivery(Db::Database &db, const MessageRow &row, const QString &readerStored, const QString &computer,
                          const QDateTime &now, const std::function<bool()> &beforeCommit)
{
    ClaimResult res;
    bool taken = false;
    bool shownFailed = false;
    QString error;
    // A receipt is due only for the first reception: a row that already has a reception date does
    // not produce another.
    const bool receipt = row.accuse == 1 && isEmptyDay(row.dtrecep);
    const Db::OwnWrites own(db);
    // Only a receipt needs a new number, so a plain delivery does not queue behind the sends.
    const Tx::Outcome o = Tx::RunSerialised(db, receipt ? NumberingTurn : QString(), [&]() {
        taken = false;
        res.receiptWritten = false;
        Db::SqlStatement upd(QStringLiteral("update qx_messages set  dtrecep = "));
        upd.date(now.date()).sql(QStringLiteral(", hrecep = ")).rawText(hhmm(now.time()));
        upd.sql(QStringLiteral(", archivedest = 1  where  noidmessage = ")).integer(row.noidmessage);
        // The condition on archivedest decides between two workstations of the same user: the
        // first update changes the row, and the second then finds nothing to change.
        upd.sql(QStringLiteral(" and  utildest = ")).rawText(row.utildest).sql(QStringLiteral(" and archivedest = 0"));
        if (!db.execute(upd))
            return Tx::Outcome::WriteFailed;
        if (db.rowsAffected() == 0) {
            taken = true; // another workstation of the same user delivered it first
            return Tx::Outcome::Refused;
        }
        if (receipt) {
            qint64 number = 0;
            if (!Tx::NextNumber(db, QStringLiteral("qx_messages"), QStringLiteral("noidmessage"), &number))
                return Tx::Outcome::ReadFailed;
            // The receipt is itself a message, from the reader back to the sender, linked to the
            // message read through noidmessageori. It is marked as deleted on the reader's side,
            // so it does not appear among his sent messages. Its accuse is 0, because a receipt
            // asking for a receipt would go back and forth without end.
            MessageRow rc;
            rc.noidmessage = number;
            rc.utilemett = readerStored;
            rc.dtemett = now.date();
            rc.hemett = hhmm(now.time());
            rc.archiveemett = 1;
            rc.suppemett = 1;
            rc.utildest = row.utilemett;
            rc.decale = 0;
            rc.dtdest = rc.dtemett;
            rc.hdest = rc.hemett;
            rc.dtrecep = EmptyDay();
            rc.hrecep = QStringLiteral("00:00");
            rc.noidmessageori = row.noidmessage;
            rc.titre = QStringLiteral("Ref : ") + General::NormalizeSqlText(row.titre);
            rc.message = QStringLiteral("Votre correspondant a bien lu le message : \r\n\r\n") + General::NormalizeSqlText(row.message);
            rc.coulfond = row.coulfond;
            rc.coulpol = row.coulpol;
            rc.gras = row.gras;
            rc.italique = row.italique;
            rc.clignote = row.clignote;
            rc.accuse = 0;
            rc.dtsaisie = rc.dtemett;
            rc.ordisaisie = computer;
            if (!db.execute(insertRow(rc)))
                return Tx::Outcome::WriteFailed;
            res.receiptWritten = true;
        }
        if (beforeCommit && !beforeCommit()) {
            shownFailed = true;
            return Tx::Outcome::Refused;
        }
        return Tx::Outcome::Done;
    }, &error);
    if (o == Tx::Outcome::Done) {
        res.outcome = ClaimOutcome::Claimed;
        return res;
    }
    // The body may have set this before the transaction was given up, and the receipt went with
    // it.
    res.receiptWritten = false;
    res.error = error;
    // The order of the tests matters. A refusal is a decision of the body, so it is never taken
    // for a lost connection: a row already claimed gives TakenElsewhere, a window that did not
    // show gives Failed. Unanswered is kept for connection trouble, where the commit may or may
    // not have landed.
    if (taken && !shownFailed)
        res.outcome = ClaimOutcome::TakenElsewhere;
    else if (o != Tx::Outcome::Refused && db.connectionTrouble())
        res.outcome = ClaimOutcome::Unanswered; // nothing has answered since the connection went
    else
        res.outcome = ClaimOutcome::Failed;
    return res;
}

// --- Deletion ----------------------------------------------------------------------------------

bool DeleteForRecipient(Db::Database &db, qint64 number, const QString &recipientStored)
{
    Db::SqlStatement s(QStringLiteral("update qx_messages set  suppdest = 1  where  noidmessage = "));
    // The other recipients share the number, so the recipient must be part of the condition or
    // their copies would vanish too.
    s.integer(number).sql(QStringLiteral(" and  utildest = ")).rawText(recipientStored);
    // Done once the statement ran: a row already marked (or purged) by another workstation of
    // the reader matches nothing to change, and a server counts only the rows it changed.
    const bool ok = db.execute(s);
    db.clearError();
    return ok;
}

// Marks the rows of all recipients at once, since the sender sees them as one message. The
// recipients' own mark, suppdest, is untouched.
bool DeleteForSender(Db::Database &db, qint64 number)
{
    Db::SqlStatement s(QStringLiteral("update qx_messages set suppemett = 1  where noidmessage = "));
    s.integer(number);
    const bool ok = db.execute(s);
    db.clearError();
    return ok;
}

// --- Client texts ------------------------------------------------------------------------------

QString PersonText(qint64 civility, const QString &lastName, const QString &firstName)
{
    // Any civility other than 1 or 2 falls back to entry 0.
    const int n = civility == 1 ? 1 : civility == 2 ? 2 : 0;
    const QString civ = Civilities[0][n] + QLatin1Char(' ');
    const bool noLast = lastName == QLatin1String("/");
    const bool noFirst = firstName == QLatin1String("/");
    if (noLast && noFirst)
        return civ + QStringLiteral("???");
    if (noFirst)
        return civ + lastName;
    if (noLast)
        return civ + firstName;
    return civ + lastName + QLatin1Char(' ') + firstName;
}

namespace {

// typesoc of a client: 1 private person, 0 company; -1 not found, -2 read failed.
int clientKind(Db::Database &db, qint64 noidsoc)
{
    Db::Recordset rs;
    Db::SqlStatement s(QStringLiteral("select typesoc from qx_societes where noidsoc = "));
    s.integer(noidsoc);
    if (!db.query(s, rs)) {
        db.clearError();
        return -2;
    }
    if (rs.recordCount() == 0)
        return -1;
    rs.moveFirst();
    return rs.toInt(0) == 1 ? 1 : 0;
}

// The company and its contact (0: the main contact held in its own row). Columns:
// noidsoc, nomcont, prenomcont, civility, libsoc.
bool companyContact(Db::Database &db, qint64 noidsoc, qint64 noidcontact, Db::Recordset &rs)
{
    Db::SqlStatement s;
    if (noidcontact > 0) {
        // The contact must match on the company as well as on its own number, so a contact number
        // belonging to another company gives no row. Both selects return their columns in the same
        // order, because the callers read them by position.
        s.sql(QStringLiteral("select s.noidsoc,c.nomcont,c.prenomcont,c.civilitecont,s.libsoc  from qx_societes s,qx_contactsoc c  where s.noidsoc = "));
        s.integer(noidsoc).sql(QStringLiteral(" and  c.noidsoc = ")).integer(noidsoc).sql(QStringLiteral(" and  c.idcontact = ")).integer(noidcontact);
    } else {
        s.sql(QStringLiteral("select noidsoc,nomcont,prenomcont,sexecont,libsoc from qx_societes  where noidsoc = ")).integer(noidsoc);
    }
    const bool ok = db.query(s, rs);
    if (!ok)
        db.clearError();
    rs.moveFirst();
    return ok;
}

bool personRow(Db::Database &db, qint64 noidsoc, Db::Recordset &rs)
{
    Db::SqlStatement s(QStringLiteral("select noidsoc,nomcont,prenomcont,sexecont from qx_societes  where noidsoc = "));
    s.integer(noidsoc);
    const bool ok = db.query(s, rs);
    if (!ok)
        db.clearError();
    rs.moveFirst();
    return ok;
}

} // namespace

// A single blank means no client or no matching company contact, an empty text means that the
// client's kind could not be found or read, and "ERROR" that a later read failed. A company shows
// as its name with the contact in brackets, a private person as the name alone.
QString MailboxClientText(Db::Database &db, qint64 noidsoc, qint64 noidcontact)
{
    if (noidsoc <= 0)
        return QStringLiteral(" ");
    const int kind = clientKind(db, noidsoc);
    if (kind < 0)
        return QString();
    Db::Recordset rs;
    if (kind == 0) {
        if (!companyContact(db, noidsoc, noidcontact, rs))
            return QStringLiteral("ERROR");
        if (rs.recordCount() == 0)
            return QStringLiteral(" ");
        return rs.text(4) + QStringLiteral(" (") + PersonText(rs.toInt(3), rs.text(1), rs.text(2)) + QLatin1Char(')');
    }
    if (!personRow(db, noidsoc, rs) || rs.recordCount() == 0)
        return QStringLiteral("ERROR");
    return PersonText(rs.toInt(3), rs.text(1), rs.text(2));
}

// The tags are filled only when the client was actually found, so a text of "ERROR" comes with
// empty tags. A private person has no separate contact; a company shown with its main contact gets
// the contact tag "0".
PostitClient LoadPostitClient(Db::Database &db, qint64 noidsoc, qint64 noidcontact)
{
    PostitClient pc;
    if (noidsoc <= 0)
        return pc;
    Db::Recordset rs;
    Db::SqlStatement s(QStringLiteral("select typesoc,sexecont,nomcont,prenomcont from qx_societes where noidsoc = "));
    s.integer(noidsoc);
    if (!db.query(s, rs)) {
        db.clearError();
        pc.client = QStringLiteral("ERROR");
        return pc;
    }
    if (rs.recordCount() == 0)
        return pc;
    rs.moveFirst();
    if (rs.toInt(0) == 1) {
        pc.clientTag = QString::number(noidsoc);
        pc.client = PersonText(rs.text(1).toLongLong(), rs.text(2), rs.text(3));
        return pc;
    }
    Db::Recordset c;
    if (!companyContact(db, noidsoc, noidcontact, c)) {
        pc.contact = QStringLiteral("ERROR");
        return pc;
    }
    if (c.recordCount() == 0)
        return pc;
    pc.clientTag = QString::number(noidsoc);
    pc.contactTag = QString::number(noidcontact);
    pc.client = c.text(4);
    pc.contact = PersonText(c.toInt(3), c.text(1), c.text(2));
    return pc;
}

// --- The mailbox list ----------------------------------------------------------------------------

bool LoadMailbox(Db::Database &db, const QString &userStored, MailboxView view, QVector<MailboxEntry> *entries)
{
    entries->clear();
    Db::SqlStatement s;
    if (view != MailboxView::ReceivedOnly) {
        // Distinct folds the rows of a message sent to several people into one entry. 'XXXX' holds
        // the place of the sender's code so that both halves of the union have the same columns,
        // and the last column tells them apart: 0 sent, 1 received.
        s.sql(QStringLiteral("select distinct noidmessage,'XXXX',noidsoc,noidcontact,dtemett,hemett,titre,message,0 from  qx_messages where utilemett = "));
        s.rawText(userStored).sql(QStringLiteral(" and suppemett = 0"));
    }
    if (view == MailboxView::Both)
        s.sql(QStringLiteral(" union "));
    if (view != MailboxView::SentOnly) {
        s.sql(QStringLiteral(" select distinct noidmessage,utilemett,noidsoc,noidcontact, dtrecep,hrecep,titre,message,1 from qx_messages where  utildest = "));
        // A message still waiting for delivery keeps the empty day in dtrecep and stays out of the
        // list, so a delayed message is not visible before its time.
        s.rawText(userStored).sql(QStringLiteral("  and dtrecep <> ")).date(EmptyDay()).sql(QStringLiteral("  and suppdest = 0"));
    }
    Db::Recordset rs;
    if (!db.query(s, rs))
        return false;
    QVector<qint64> sentNumbers, receivedNumbers;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        MailboxEntry e;
        e.number = rs.toInt(0);
        e.sent = rs.toInt(8) == 0;
        e.date = rs.toDate(4);
        e.text = rs.text(7);
        // Holds the pair of keys for now, such as "12|3" for client 12 and contact 3; the last
        // loop replaces it with the readable text.
        e.concerns = QString::number(rs.toInt(2)) + QLatin1Char('|') + QString::number(rs.toInt(3));
        (e.sent ? sentNumbers : receivedNumbers) << e.number;
        entries->append(e);
    }
    // The other party of every row in two statements, in the order the rows were written.
    auto parties = [&db](const QString &column, const QVector<qint64> &numbers, QHash<qint64, QStringList> *into) {
        if (numbers.isEmpty())
            return true;
        Db::SqlStatement q(QStringLiteral("select noidmessage,") + column + QStringLiteral(" from qx_messages where noidmessage in "));
        q.inList(numbers);
        Db::Recordset r;
        if (!db.query(q, r)) {
            db.clearError();
            return false;
        }
        for (r.moveFirst(); !r.eof(); r.moveNext()) {
            QStringList &l = (*into)[r.toInt(0)];
            const QString who = Codage::DecodeText(r.text(1));
            // The query returns one row per recipient, so the sender of a message received by
            // several people comes back several times and must be listed once.
            if (!l.contains(who))
                l << who;
        }
        return true;
    };
    QHash<qint64, QStringList> sentTo, receivedFrom;
    const bool sentOk = parties(QStringLiteral("utildest"), sentNumbers, &sentTo);
    const bool receivedOk = parties(QStringLiteral("utilemett"), receivedNumbers, &receivedFrom);
    // Entries about the same client and contact share one lookup, which keeps a long mailbox from
    // querying the client for every line.
    QHash<QString, QString> clientTexts;
    // A failed read of the other parties spoils only its own half, which shows "ERREUR"; the list
    // is still returned.
    for (MailboxEntry &e : *entries) {
        if (e.sent)
            e.otherParty = sentOk ? sentTo.value(e.number).join(QStringLiteral("; ")) : QStringLiteral("ERREUR");
        else
            e.otherParty = receivedOk ? receivedFrom.value(e.number).join(QStringLiteral("; ")) : QStringLiteral("ERREUR");
        const QString key = e.concerns;
        if (!clientTexts.contains(key)) {
            const QStringList parts = key.split(QLatin1Char('|'));
            clientTexts.insert(key, MailboxClientText(db, parts.value(0).toLongLong(), parts.value(1).toLongLong()));
        }
        e.concerns = clientTexts.value(key);
    }
    // Newest first.
    std::stable_sort(entries->begin(), entries->end(), [](const MailboxEntry &a, const MailboxEntry &b) {
        // The date is the sending day for a sent message and the reception day for a received one.
        // Within a day the number decides, not the time.
        if (a.date != b.date)
            return a.date > b.date;
        return a.number > b.number;
    });
    return true;
}

// A sent message gives one line per recipient with the reception moment; a received one gives a
// single line with the sender and the sending moment. A message that is no longer there returns
// true with an empty detail, so false means only that the read failed.
bool LoadDetail(Db::Database &db, const MailboxEntry &entry, const QString &userStored, MailboxDetail *detail)
{
    *detail = MailboxDetail();
    Db::SqlStatement s;
    if (entry.sent) {
        s.sql(QStringLiteral("select utildest,dtrecep,hrecep,dtemett,hemett,titre,message from qx_messages  where noidmessage = ")).integer(entry.number);
    } else {
        // The two pairs of dates are swapped compared with the sent case: columns 1 and 2 always
        // describe the other party's moment, 3 and 4 the user's own, so the code below serves
        // both.
        s.sql(QStringLiteral("select utilemett,dtemett,hemett,dtrecep,hrecep,titre,message from qx_messages  where noidmessage = ")).integer(entry.number);
        s.sql(QStringLiteral(" and  utildest = ")).rawText(userStored);
    }
    Db::Recordset rs;
    if (!db.query(s, rs))
        return false;
    if (rs.recordCount() == 0)
        return true;
    rs.moveFirst();
    detail->ownDate = rs.toDate(3);
    detail->ownTime = rs.text(4);
    detail->title = rs.text(5);
    detail->text = rs.text(6);
    for (; !rs.eof(); rs.moveNext()) {
        DetailLine l;
        l.party = Codage::DecodeText(rs.text(0));
        l.date = rs.toDate(1);
        // A recipient who has not received the message yet has the empty day here, and his line
        // then carries no time instead of the "00:00" stored at sending.
        l.received = !isEmptyDay(l.date);
        l.time = l.received ? rs.text(2) : QString();
        detail->lines.append(l);
    }
    return true;
}

} // namespace Messages

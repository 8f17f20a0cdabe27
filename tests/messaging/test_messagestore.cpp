// The message record on both back-ends: the send (recipients, numbers, one transaction),
// the delivery claim with its read receipt under several workstations, deletes and the
// mailbox list.

#include "core/clock.h"
#include "core/connection/description.h"
#include "messaging/messagestore.h"
#include "tests/messaging/messagingfixture.h"
#include "tests/support/testsupport.h"

#include <QThread>
#include <atomic>

using namespace Messages;
using MsgFixture::enc;

namespace {

// The other fields keep the defaults of Outgoing; without keepCopy, the stored row has suppemett =
// 1 from the start.
Outgoing plain(const QString &title, const QString &text)
{
    Outgoing m;
    m.title = title;
    m.text = text;
    return m;
}

// Builds the recipient codes that Send() takes: "U" and the encoded user code. A group is "G" and
// its plain number, as in "G3", and is written out by the tests themselves.
QStringList users(std::initializer_list<const char *> codes)
{
    QStringList out;
    for (const char *c : codes)
        out << QStringLiteral("U") + enc(QString::fromUtf8(c));
    return out;
}

// Reads by Clock::today(), so the date fixed in init() decides which delayed rows come back. A
// failed read only warns here; the caller notices it by the number of rows.
QVector<MessageRow> undelivered(Db::Database &db, const QString &plainUser)
{
    QVector<MessageRow> rows;
    if (!ReadUndelivered(db, enc(plainUser), Clock::today(), &rows))
        qWarning("read failed: %s", qPrintable(db.lastError().description));
    return rows;
}

} // namespace

// Each test opens its own database and sends through the real store, then checks the stored
// columns with plain SQL as well as through the read functions. Expected message numbers such as 1
// and 2 hold only because the database is fresh and the order of the sends is fixed.
class TestMessageStore : public QObject {
    Q_OBJECT
private slots:
    // Runs before each data row. The stored dates, the hour 14:04 and the due checks below all
    // follow from this moment.
    void init() { Clock::setFixed(QDateTime(QDate(2026, 12, 14), QTime(14, 4, 30))); }
    // An invalid date and time ends the fixed clock, so it does not reach into the next test; the
    // shared database is closed so that the next open() starts anew.
    void cleanup()
    {
        Clock::setFixed(QDateTime());
        QxTest::closeSharedDatabase();
    }

    void sendExpandsGroupsOnce_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    // The three codes give martin, then zoé, jd and martin from group 3, and nobody from group 9.
    // Without the duplicate and the sender, two rows are left.
    void sendExpandsGroupsOnce()
    {
        MSG_OPEN_BACKEND();
        // martin directly and through group 3; the sender jd is in group 3 too.
        const QStringList codes = users({"martin"}) + QStringList{QStringLiteral("G3"), QStringLiteral("G9")};
        Outgoing m = plain(QStringLiteral("Réunion Ø Ł"), QStringLiteral("Texte Ω 中\r\nl'atelier"));
        m.receipt = true;
        m.keepCopy = true;
        const SendResult r = Send(*SharedDatabase, m, enc(QStringLiteral("jd")), codes);
        QCOMPARE(int(r.outcome), int(SendOutcome::Sent));
        QCOMPARE(r.number, 1);
        QCOMPARE(r.rows, 2);
        Db::Recordset rs;
        QVERIFY(SharedDatabase->query("select utildest, noidmessage, titre, message, dtemett, hemett, dtdest, hdest, suppemett, accuse, ordisaisie, dtrecep, hrecep"
                                      " from qx_messages order by utildest", rs));
        QCOMPARE(rs.recordCount(), 2);
        QSet<QString> dest;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            dest << Codage::DecodeText(rs.text(0));
            // All copies of one send share the number; the recipient tells them apart.
            QCOMPARE(rs.toInt(1), 1);
            QCOMPARE(rs.text(2), QStringLiteral("Réunion Ø Ł"));
            QCOMPARE(rs.text(3), QStringLiteral("Texte Ω 中\r\nl'atelier"));
            QCOMPARE(rs.toDate(4), QDate(2026, 12, 14));
            // The hour is kept to the minute: 14:04:30 is stored as 14:04.
            QCOMPARE(rs.text(5), QStringLiteral("14:04"));
            // A message that is not delayed is due from the moment it was sent, so both pairs of
            // columns are equal.
            QCOMPARE(rs.toDate(6), rs.toDate(4));
            QCOMPARE(rs.text(7), rs.text(5));
            // keepCopy was set, so the sender's side is not marked as deleted. The second send
            // below leaves it unset and gets 1.
            QCOMPARE(rs.toInt(8), 0);
            QCOMPARE(rs.toInt(9), 1);
            QCOMPARE(rs.text(10), QStringLiteral("POSTE-1"));
            // 01/01/1900 and 00:00 are what a row holds as its reception until it is delivered.
            QCOMPARE(rs.toDate(11), QDate(1900, 1, 1));
            QCOMPARE(rs.text(12), QStringLiteral("00:00"));
        }
        // Two records and two different names: neither recipient was written twice.
        QCOMPARE(dest, (QSet<QString>{QStringLiteral("martin"), QStringLiteral("zoé")}));

        // The next send takes the next number; empty texts are stored as "/".
        const SendResult r2 = Send(*SharedDatabase, plain(QString(), QStringLiteral("  ")), enc(QStringLiteral("jd")), users({"lukasz"}));
        QCOMPARE(r2.number, 2);
        QCOMPARE(MsgFixture::count(QStringLiteral("noidmessage = 2 and titre = '/' and message = '/' and suppemett = 1")), 1);
    }

    void sendRefusals_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    // A refusal is told by its outcome, and the last check covers all three calls: none of them
    // may leave a row behind.
    void sendRefusals()
    {
        MSG_OPEN_BACKEND();
        // Only the sender, or an empty group: nobody.
        QCOMPARE(int(Send(*SharedDatabase, plain("a", "b"), enc("jd"), users({"jd"})).outcome), int(SendOutcome::Nobody));
        QCOMPARE(int(Send(*SharedDatabase, plain("a", "b"), enc("jd"), {QStringLiteral("G9")}).outcome), int(SendOutcome::Nobody));
        // A user deleted since the list was loaded: nothing is written for anyone.
        const SendResult r = Send(*SharedDatabase, plain("a", "b"), enc("jd"), users({"martin", "parti"}));
        // martin exists and comes first in the list, yet gets no row either: the recipients stand
        // or fall together.
        QCOMPARE(int(r.outcome), int(SendOutcome::UnknownRecipient));
        // The code went in encoded and comes back decoded, fit for a message to the user.
        QCOMPARE(r.unknownRecipient, QStringLiteral("parti"));
        QCOMPARE(MsgFixture::count(), 0);
    }

    void eightWorkstationsSendAtOnce_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    // Eight threads send six messages each to two recipients: 48 numbers and 96 rows. The point is
    // that drawing a number and writing the rows is one step for the other connections, on both
    // back-ends.
    void eightWorkstationsSendAtOnce()
    {
        MSG_OPEN_BACKEND();
        std::vector<std::unique_ptr<Db::Database>> conns;
        for (int i = 0; i < 8; ++i) {
            conns.push_back(QxTest::openSecondConnection());
            QVERIFY(conns.back());
        }
        std::atomic<int> failures{0};
        QList<QThread *> threads;
        for (int i = 0; i < 8; ++i) {
            // Each thread has a connection of its own; conns keeps them open until the threads
            // have been waited for.
            Db::Database *db = conns[size_t(i)].get();
            threads << QThread::create([db, &failures, i] {
                for (int k = 0; k < 6; ++k) {
                    // WriteMessage() is given the recipients already resolved, as encoded codes
                    // without the "U" that Send() expects. The title names the thread, which the
                    // check at the end relies on.
                    const SendResult r = WriteMessage(*db, plain(QStringLiteral("poste %1").arg(i), QStringLiteral("中")), enc("jd"),
                                                      {enc("martin"), enc("zoé")});
                    if (r.outcome != SendOutcome::Sent) {
                        // The increment is atomic, so just one thread sees 1 and the log shows the
                        // first failure rather than up to 48 of them.
                        if (++failures == 1)
                            qWarning("send failed (%d): %s", int(r.outcome), qPrintable(r.error));
                    }
                }
            });
        }
        for (QThread *t : threads)
            t->start();
        for (QThread *t : threads) {
            QVERIFY(t->wait(120000));
            delete t;
        }
        QCOMPARE(failures.load(), 0);
        Db::Recordset rs;
        QVERIFY(SharedDatabase->query("select noidmessage, count(*), count(distinct titre) from qx_messages group by noidmessage", rs));
        // 8 times 6 sends; a number used twice would merge two groups and give fewer.
        QCOMPARE(rs.recordCount(), 48);
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            QCOMPARE(rs.toInt(1), 2);   // both recipients, one send per number
            // If two threads had drawn the same number, the group would hold two titles, "poste 0"
            // and "poste 1" for instance. Two sends of one thread would show in the row count, as
            // 4.
            QCOMPARE(rs.toInt(2), 1);
        }
    }

    void dueMoment_data()
    {
        QTest::addColumn<int>("decale");
        QTest::addColumn<QString>("dest");
        QTest::addColumn<QString>("now");
        QTest::addColumn<bool>("due");
        // With decale 0 the delivery time is not looked at: the row is due at 08:00 although it
        // says 14:05.
        QTest::newRow("not delayed") << 0 << "14/12/2026 14:05" << "14/12/2026 08:00:00" << true;
        // A delayed row is due from the first second of its minute, so 14:04:59 is too early and
        // 14:05:00 is not.
        QTest::newRow("one second early") << 1 << "14/12/2026 14:05" << "14/12/2026 14:04:59" << false;
        QTest::newRow("the minute") << 1 << "14/12/2026 14:05" << "14/12/2026 14:05:00" << true;
        QTest::newRow("the day before") << 1 << "14/12/2026 14:05" << "13/12/2026 23:59:59" << false;
        QTest::newRow("the day after") << 1 << "14/12/2026 14:05" << "15/12/2026 00:00:00" << true;
        // In Paris the clock skips 02:00 to 03:00 on 29/03/2026 and shows it twice on 25/10/2026.
        QTest::newRow("a time the clock skips, the day before") << 1 << "29/03/2026 02:30" << "28/03/2026 12:00:00" << false;
        // 02:30 does not exist on that day. The message must neither get lost nor wait for the
        // next day: at 03:00, the first moment after the gap, it is due.
        QTest::newRow("a time the clock skips, once passed") << 1 << "29/03/2026 02:30" << "29/03/2026 03:00:00" << true;
        // 02:30 comes twice that night; by the clock on the wall, 02:29:59 is still before it and
        // 02:30:00 is not.
        QTest::newRow("the repeated hour, a second early") << 1 << "25/10/2026 02:30" << "25/10/2026 02:29:59" << false;
        QTest::newRow("the repeated hour, the minute") << 1 << "25/10/2026 02:30" << "25/10/2026 02:30:00" << true;
    }
    void dueMoment()
    {
        // Declared first and kept to the end, because the moment parsed below is a local time and
        // the skipped and repeated hours depend on the zone.
        QxTest::LocalZone paris;
        QFETCH(int, decale);
        QFETCH(QString, dest);
        QFETCH(QString, now);
        QFETCH(bool, due);
        MessageRow r;
        r.decale = decale;
        // The text is cut at fixed places: for "14/12/2026 14:05" the first 10 characters are the
        // date, and what follows the blank, from position 11, is the hour as the column holds it.
        r.dtdest = QDate::fromString(dest.left(10), QStringLiteral("dd/MM/yyyy"));
        r.hdest = dest.mid(11);
        QCOMPARE(IsDue(r, QDateTime::fromString(now, QStringLiteral("dd/MM/yyyy HH:mm:ss"))), due);
    }

    // Two workstations logged in as one user: one claim wins, one receipt.
    void twoWorkstationsOneDelivery_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void twoWorkstationsOneDelivery()
    {
        MSG_OPEN_BACKEND();
        Outgoing m = plain(QStringLiteral("T"), QStringLiteral("Lu ? Ø"));
        m.receipt = true;
        QCOMPARE(int(Send(*SharedDatabase, m, enc("jd"), users({"martin"})).outcome), int(SendOutcome::Sent));
        auto second = QxTest::openSecondConnection();
        QVERIFY(second);
        // Both workstations read before either claims, so the second one goes on to claim with a
        // row that is out of date by then. Reading later would give it an empty list and test
        // nothing.
        const QVector<MessageRow> a = undelivered(*SharedDatabase, QStringLiteral("martin"));
        const QVector<MessageRow> b = undelivered(*second, QStringLiteral("martin"));
        QCOMPARE(a.size(), 1);
        QCOMPARE(b.size(), 1);
        const QDateTime now = Clock::now();
        int shown = 0;
        // The callback stands for showing the window and tells whether that worked. It counts, so
        // that the loser is seen not to show anything.
        const ClaimResult first = ClaimDelivery(*SharedDatabase, a[0], enc("martin"), QStringLiteral("POSTE-1"), now, [&] { ++shown; return true; });
        const ClaimResult other = ClaimDelivery(*second, b[0], enc("martin"), QStringLiteral("POSTE-2"), now, [&] { ++shown; return true; });
        QCOMPARE(int(first.outcome), int(ClaimOutcome::Claimed));
        QVERIFY(first.receiptWritten);
        // Losing is an outcome of its own, apart from Failed: the message is already with the user
        // on the other workstation.
        QCOMPARE(int(other.outcome), int(ClaimOutcome::TakenElsewhere));
        QCOMPARE(shown, 1);
        Db::Recordset rs;
        QVERIFY(SharedDatabase->query("select noidmessage, utilemett, utildest, titre, message, archiveemett, suppemett, accuse, noidmessageori, ordisaisie"
                                      " from qx_messages where noidmessageori > 0", rs));
        QCOMPARE(rs.recordCount(), 1);
        rs.moveFirst();
        // The receipt is a message like the others and takes the next number, 2. Sender and
        // recipient are swapped, and noidmessageori, checked below, points back to message 1.
        QCOMPARE(rs.toInt(0), 2);
        QCOMPARE(rs.text(1), enc("martin"));
        QCOMPARE(rs.text(2), enc("jd"));
        QCOMPARE(rs.text(3), QStringLiteral("Ref : T"));
        QCOMPARE(rs.text(4), QStringLiteral("Votre correspondant a bien lu le message : \r\n\r\nLu ? Ø"));
        QCOMPARE(rs.toInt(5), 1);
        // The reader did not write the receipt himself, so it is marked as deleted on his side
        // from the start.
        QCOMPARE(rs.toInt(6), 1);
        // Were this 1, reading the receipt would ask for another one, and so on without end.
        QCOMPARE(rs.toInt(7), 0);
        QCOMPARE(rs.toInt(8), 1);
        // The workstation that won the claim, not the one the message came from by right of its
        // sender; here both are called POSTE-1, and POSTE-2 must not appear.
        QCOMPARE(rs.text(9), QStringLiteral("POSTE-1"));
        QVERIFY(undelivered(*second, QStringLiteral("martin")).isEmpty());
        // The receipt reaches the sender like any message, and asks for no receipt itself.
        const QVector<MessageRow> back = undelivered(*SharedDatabase, QStringLiteral("jd"));
        QCOMPARE(back.size(), 1);
        QCOMPARE(back[0].accuse, 0);
    }

    // Eight workstations of one user polling at the same moment: one post-it, one receipt.
    void eightWorkstationsRaceForOneRow_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    // Unlike the test before, the claims overlap in time, so the decision has to be made in the
    // database. The seven losers must not report Failed either: waiting for another connection is
    // no error.
    void eightWorkstationsRaceForOneRow()
    {
        MSG_OPEN_BACKEND();
        Outgoing m = plain(QStringLiteral("T"), QStringLiteral("x"));
        m.receipt = true;
        QCOMPARE(int(Send(*SharedDatabase, m, enc("jd"), users({"zoé"})).outcome), int(SendOutcome::Sent));
        // Read once and copied into each thread, so all eight start from the same undelivered
        // state.
        const MessageRow row = undelivered(*SharedDatabase, QStringLiteral("zoé")).value(0);
        std::vector<std::unique_ptr<Db::Database>> conns;
        for (int i = 0; i < 8; ++i)
            conns.push_back(QxTest::openSecondConnection());
        std::atomic<int> claimed{0}, failed{0};
        QList<QThread *> threads;
        const QDateTime now = Clock::now();
        for (int i = 0; i < 8; ++i) {
            Db::Database *db = conns[size_t(i)].get();
            threads << QThread::create([db, row, now, i, &claimed, &failed] {
                const ClaimResult r = ClaimDelivery(*db, row, enc("zoé"), QStringLiteral("POSTE-%1").arg(i), now);
                if (r.outcome == ClaimOutcome::Claimed)
                    ++claimed;
                else if (r.outcome == ClaimOutcome::Failed)
                    ++failed;
            });
        }
        for (QThread *t : threads)
            t->start();
        for (QThread *t : threads) {
            QVERIFY(t->wait(60000));
            delete t;
        }
        QCOMPARE(claimed.load(), 1);
        QCOMPARE(failed.load(), 0);
        // One receipt for message 1 in the table, even if several threads had got as far as
        // writing one.
        QCOMPARE(MsgFixture::count(QStringLiteral("noidmessageori = 1")), 1);
    }

    // A window that could not be shown leaves the row due, and no receipt.
    void failedShowKeepsRowDue_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    // Showing is part of the claim: when the callback returns false, neither the delivery mark nor
    // the receipt may stay, or the user would never see the message.
    void failedShowKeepsRowDue()
    {
        MSG_OPEN_BACKEND();
        Outgoing m = plain(QString(255, QLatin1Char('T')), QStringLiteral("x"));
        m.receipt = true;
        Send(*SharedDatabase, m, enc("jd"), users({"martin"}));
        const MessageRow row = undelivered(*SharedDatabase, QStringLiteral("martin")).value(0);
        const ClaimResult r = ClaimDelivery(*SharedDatabase, row, enc("martin"), ComputerName, Clock::now(), [] { return false; });
        QCOMPARE(int(r.outcome), int(ClaimOutcome::Failed));
        // Just the message itself; a receipt left behind would make it 2.
        QCOMPARE(MsgFixture::count(), 1);
        QCOMPARE(undelivered(*SharedDatabase, QStringLiteral("martin")).size(), 1);
        // Shown at the next try: the receipt title is cut to the column's 255 characters.
        QCOMPARE(int(ClaimDelivery(*SharedDatabase, row, enc("martin"), ComputerName, Clock::now()).outcome), int(ClaimOutcome::Claimed));
        Db::Recordset rs;
        QVERIFY(SharedDatabase->query("select titre from qx_messages where noidmessageori = 1", rs));
        rs.moveFirst();
        // The original title has 255 characters and "Ref : " adds 6, which makes 261; the last 6
        // are cut, so the prefix stays whole.
        QCOMPARE(rs.text(0).size(), 255);
        QVERIFY(rs.text(0).startsWith(QStringLiteral("Ref : TTT")));
    }

    void delayedRowsOfLaterDaysAreNotRead_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    // Two filters work one after the other: ReadUndelivered() goes by the day, and IsDue() by the
    // minute.
    void delayedRowsOfLaterDaysAreNotRead()
    {
        MSG_OPEN_BACKEND();
        Outgoing later = plain("demain", "x");
        later.delayed = true;
        later.deliveryDate = QDate(2026, 12, 15);
        later.deliveryTime = QStringLiteral("08:00");
        // Copied after the delay was set, so only the title, the day and the hour differ.
        Outgoing today = later;
        today.title = QStringLiteral("aujourd'hui");
        today.deliveryDate = QDate(2026, 12, 14);
        today.deliveryTime = QStringLiteral("14:05");
        Send(*SharedDatabase, later, enc("jd"), users({"martin"}));
        Send(*SharedDatabase, today, enc("jd"), users({"martin"}));
        const QVector<MessageRow> rows = undelivered(*SharedDatabase, QStringLiteral("martin"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].titre, QStringLiteral("aujourd'hui"));
        // It is 14:04:30 and the row is for 14:05: read today, but not to be shown yet.
        QVERIFY(!IsDue(rows[0], Clock::now()));
    }

    void deletesAndPurge_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    // A row has two marks, suppdest for its recipient and suppemett for its sender, and the purge
    // removes it only when both are set.
    void deletesAndPurge()
    {
        MSG_OPEN_BACKEND();
        Outgoing m = plain("a", "b");
        m.keepCopy = true;
        Send(*SharedDatabase, m, enc("jd"), users({"martin", "zoé", "lukasz"}));
        QVERIFY(DeleteForRecipient(*SharedDatabase, 1, enc("zoé")));
        // Twice, or for a user without a copy: done, and no other row is marked.
        QVERIFY(DeleteForRecipient(*SharedDatabase, 1, enc("zoé")));
        QVERIFY(DeleteForRecipient(*SharedDatabase, 1, enc("inconnu")));
        QCOMPARE(MsgFixture::count(QStringLiteral("suppdest = 1")), 1);
        Connection::PurgeDeletedMessages();
        QCOMPARE(MsgFixture::count(), 3); // the sender keeps his copy
        // Marks all three copies of message 1 at once. Only zoé's then has both marks, so the
        // purge takes that one and leaves martin's and lukasz's.
        QVERIFY(DeleteForSender(*SharedDatabase, 1));
        Connection::PurgeDeletedMessages();
        QCOMPARE(MsgFixture::count(), 2);
        QCOMPARE(MsgFixture::count(QStringLiteral("suppemett = 1")), 2);
    }

    void mailboxList_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    // The numbers follow from the order of the sends: 1 from jd, 2 from martin to jd, 3 from zoé
    // to jd. Number 3 is never claimed and must stay out of the list.
    void mailboxList()
    {
        MSG_OPEN_BACKEND();
        Outgoing m = plain("titre", "Texte envoyé Ł");
        // Without a kept copy the message would be missing from jd's sent list.
        m.keepCopy = true;
        m.noidsoc = 31;
        m.noidcontact = 3;
        Send(*SharedDatabase, m, enc("jd"), users({"martin", "zoé", "lukasz"}));
        Outgoing toJd = plain("r", QString());
        // Client 40 is a person, so its text below has no contact in brackets.
        toJd.noidsoc = 40;
        Send(*SharedDatabase, toJd, enc("martin"), users({"jd"}));
        Send(*SharedDatabase, plain("pas encore", "x"), enc("zoé"), users({"jd"}));
        // Only the delivered one is listed among the received.
        const MessageRow row = undelivered(*SharedDatabase, QStringLiteral("jd")).value(0);
        QCOMPARE(row.noidmessage, 2);
        QCOMPARE(int(ClaimDelivery(*SharedDatabase, row, enc("jd"), ComputerName, Clock::now()).outcome), int(ClaimOutcome::Claimed));

        QVector<MailboxEntry> list;
        QVERIFY(LoadMailbox(*SharedDatabase, enc("jd"), MailboxView::Both, &list));
        QCOMPARE(list.size(), 2);
        const MailboxEntry &received = list[0].sent ? list[1] : list[0];
        const MailboxEntry &sent = list[0].sent ? list[0] : list[1];
        QCOMPARE(sent.number, 1);
        // The three copies of the send are one entry, with the recipients joined by "; ".
        QCOMPARE(sent.otherParty.split(QStringLiteral("; ")).size(), 3);
        QVERIFY(sent.otherParty.contains(QStringLiteral("lukasz")));
        QCOMPARE(sent.concerns, QStringLiteral("Atelier 中 (Mle Øster)"));
        QCOMPARE(sent.text, QStringLiteral("Texte envoyé Ł"));
        QCOMPARE(received.number, 2);
        QCOMPARE(received.otherParty, QStringLiteral("martin"));
        QCOMPARE(received.concerns, QStringLiteral("Mme Durand Anne"));
        // The text was sent empty and is stored as "/"; the mailbox passes it on unchanged.
        QCOMPARE(received.text, QStringLiteral("/"));
        // The same vector is used again: it held two entries, so a size of 1 also shows that the
        // old ones are replaced.
        QVERIFY(LoadMailbox(*SharedDatabase, enc("jd"), MailboxView::SentOnly, &list));
        QCOMPARE(list.size(), 1);
        QVERIFY(LoadMailbox(*SharedDatabase, enc("jd"), MailboxView::ReceivedOnly, &list));
        QCOMPARE(list.size(), 1);

        // The detail of the sent message: one recipient received it, two did not yet.
        MailboxDetail d;
        QVERIFY(LoadDetail(*SharedDatabase, sent, enc("jd"), &d));
        QCOMPARE(d.lines.size(), 3);
        QCOMPARE(d.ownDate, QDate(2026, 12, 14));
        QCOMPARE(d.title, QStringLiteral("titre"));
        for (const DetailLine &l : d.lines)
            QVERIFY(!l.received);
    }

    // The mailbox has one text for client and contact, the post-it two separate ones. The mailbox
    // text differs between a single blank (no client, or a contact that is gone) and an empty one
    // (a client that is gone), and the rows hold both.
    void clientTexts_data()
    {
        QTest::addColumn<qint64>("noidsoc");
        QTest::addColumn<qint64>("noidcontact");
        QTest::addColumn<QString>("mailbox");
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("contact");
        QTest::newRow("none") << qint64(0) << qint64(0) << " " << "" << "";
        // Contact 0 means the names in the client's own row: sexecont 1 gives "Mme".
        QTest::newRow("main contact") << qint64(31) << qint64(0) << "Atelier 中 (Mme Dupont Ω)" << "Atelier 中" << "Mme Dupont Ω";
        // Contact 3 comes from qx_contactsoc: civilitecont 2 gives "Mle", and its first name "/"
        // counts as empty and is left out.
        QTest::newRow("contact") << qint64(31) << qint64(3) << "Atelier 中 (Mle Øster)" << "Atelier 中" << "Mle Øster";
        QTest::newRow("gone contact") << qint64(31) << qint64(8) << " " << "" << "";
        QTest::newRow("person") << qint64(40) << qint64(0) << "Mme Durand Anne" << "Mme Durand Anne" << "";
        QTest::newRow("no names, civility 7") << qint64(41) << qint64(0) << "Mr ???" << "Mr ???" << "";
        QTest::newRow("gone client") << qint64(99) << qint64(0) << "" << "" << "";
    }
    void clientTexts()
    {
        QFETCH(qint64, noidsoc);
        QFETCH(qint64, noidcontact);
        QFETCH(QString, mailbox);
        QFETCH(QString, client);
        QFETCH(QString, contact);
        // There is no backend column here, so SQLite is opened by name instead of through the
        // macro.
        QVERIFY(MsgFixture::open(QStringLiteral("sqlite")));
        QCOMPARE(MailboxClientText(*SharedDatabase, noidsoc, noidcontact), mailbox);
        const PostitClient pc = LoadPostitClient(*SharedDatabase, noidsoc, noidcontact);
        QCOMPARE(pc.client, client);
        QCOMPARE(pc.contact, contact);
    }
};

QX_TEST(TestMessageStore)
#include "test_messagestore.moc"

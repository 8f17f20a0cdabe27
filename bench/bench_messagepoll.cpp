// One pass of the message poll's database work (purge, then the read of the user's
// undelivered rows) on a SQLite file holding 100,000 messages, against the same on a table of
// 1,000: with the index step, the pass reads only what it may deliver, so the ratio stays
// near 1. Also the time of one delivery claim.
// Run by hand: ./build/bench_messagepoll [rows]

#include "benchoptions.h"
#include "core/clock.h"
#include "core/connection/description.h"
#include "core/connection/scrambler.h"
#include "core/database.h"
#include "core/schema/schema.h"
#include "core/sharedstate.h"
#include "messaging/messagestore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// rows messages between 200 users, all delivered and kept on both sides, and 5 due for u7.
bool fill(int rows)
{
    Db::Database &db = *SharedDatabase;
    // A single transaction covers every insert; otherwise SQLite would commit each row separately
    // and filling the large table would take far longer.
    db.beginTrans();
    for (int i = 1; i <= rows; ++i) {
        // The last five ids are the due ones: with 1000 rows, 996 to 1000.
        const bool due = i > rows - 5;
        Db::SqlStatement s("insert into qx_messages (noidmessage,utilemett,dtemett,hemett,archiveemett,suppemett,utildest,decale,"
                           "dtdest,hdest,dtrecep,hrecep,archivedest,suppdest,noidmessageori,noidsoc,noidcontact,titre,message,"
                           "coulfond,coulpol,gras,italique,clignote,accuse,dtsaisie,ordisaisie) values (");
        s.integer(i).sql(",").rawText(Codage::EncodeText(QStringLiteral("u%1").arg(i % 200))).sql(",").date(QDate(2026, 1, 1)).sql(",'09:00',0,0,");
        // Delivered rows also reach u7 whenever i * 7 leaves 7 modulo 200, so at i = 1, 201, 401
        // and so on. In 1000 rows that makes five delivered messages beside the five due ones, and
        // the read has to tell them apart. Names are stored encoded, so pollMs must encode u7 the
        // same way to match.
        s.rawText(Codage::EncodeText(due ? QStringLiteral("u7") : QStringLiteral("u%1").arg((i * 7) % 200))).sql(",0,").date(QDate(2026, 1, 1));
        // Reception date 1900-01-01 with archivedest 0 marks a due row; hrecep is 10:00 in both
        // cases.
        s.sql(",'09:00',").date(due ? QDate(1900, 1, 1) : QDate(2026, 1, 2)).sql(",'10:00',").integer(due ? 0 : 1);
        s.sql(",0,0,0,0,'titre','un message de quelques mots',12648447,0,0,0,0,0,").date(QDate(2026, 1, 1)).sql(",'POSTE')");
        if (!db.execute(s)) {
            std::fprintf(stderr, "insert failed: %s\n", qPrintable(db.lastError().description));
            return false;
        }
    }
    return db.commitTrans();
}

// Returns the mean time of a pass in milliseconds: 200 passes in 50,000,000 ns give 0.25. Passes
// are comparable only while the five due rows stay undelivered, so nothing may claim one before
// the last call.
double pollMs(int passes)
{
    QElapsedTimer t;
    t.start();
    const QString me = Codage::EncodeText(QStringLiteral("u7"));
    for (int i = 0; i < passes; ++i) {
        Connection::PurgeDeletedMessages();
        // A fresh vector per pass, so the count checked below comes from this read alone.
        QVector<Messages::MessageRow> rows;
        Messages::ReadUndelivered(*SharedDatabase, me, QDate(2026, 12, 14), &rows);
        if (rows.size() != 5)
            std::fprintf(stderr, "unexpected: %d rows\n", int(rows.size()));
    }
    return double(t.nsecsElapsed()) / 1e6 / passes;
}

// Points the global connection at a new file and fills it. The globals come first because the
// schema step takes no arguments, and fill needs the tables that step creates.
bool openTable(const QString &path, int rows)
{
    Db::DbError err;
    SharedDatabase = Db::openSqliteFile(path, QString(), true, &err);
    if (!SharedDatabase)
        return false;
    IsAccessDatabase = true;
    DatabaseKind = Db::BackendKind::SqliteFile;
    return Connection::CreateOrUpgradeSchema() && fill(rows);
}

} // namespace

int main(int argc, char **argv)
{
    // Must precede QApplication, which picks its platform plugin when constructed; a value already
    // set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchOptions::Parser cl(QStringLiteral("Times one pass of the message poll on a large table against a small one."), QStringLiteral("rows"),
                            QStringLiteral("messages in the large table, at least 1000 (default 100000)"));
    cl.numericPositional();
    // A negative status means carry on; zero or more is the exit code.
    if (const int status = cl.parse(app.arguments()); status >= 0)
        return status;
    // Asking for 500 still gives 1000, so the large table is never smaller than the reference one.
    const int big = std::max(1000, cl.positionalNumber(100000));
    QTemporaryDir dir;

    if (!openTable(dir.path() + QStringLiteral("/small.db"), 1000))
        return 1;
    pollMs(10); // warms the file cache and the statement path
    const double small = pollMs(200);
    SharedDatabase.reset();

    if (!openTable(dir.path() + QStringLiteral("/big.db"), big))
        return 1;
    // The second file starts with its own cold cache, so it gets its own untimed passes.
    pollMs(10);
    const double large = pollMs(200);
    std::printf("one poll pass (purge + read of 5 due rows), %d messages: %.3f ms\n", big, large);
    std::printf("one poll pass, 1000 messages: %.3f ms; ratio %.2f\n", small, large / small);

    QVector<Messages::MessageRow> due;
    // Read before the timer starts, so only the claim is measured.
    Messages::ReadUndelivered(*SharedDatabase, Codage::EncodeText(QStringLiteral("u7")), QDate(2026, 12, 14), &due);
    QElapsedTimer t;
    t.start();
    const Messages::ClaimResult c = Messages::ClaimDelivery(*SharedDatabase, due.value(0), Codage::EncodeText(QStringLiteral("u7")),
                                                            QStringLiteral("POSTE"), QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
    std::printf("one delivery claim on %d messages: %.3f ms (%s)\n", big, double(t.nsecsElapsed()) / 1e6,
                c.outcome == Messages::ClaimOutcome::Claimed ? "claimed" : "not claimed");
    // Released before dir's destructor removes the directory holding the file.
    SharedDatabase.reset();
    return 0;
}

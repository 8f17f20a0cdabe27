/*
 * Exercises the Db layer from the outside: date and text comparisons, text round trips, the two
 * ways of reading rows, nested transactions, read states, errors, and the handling of SQLite files
 * and ODBC connections. Tests that run on several backends get a "backend" column from their _data
 * twin, open a database with QX_OPEN_BACKEND and then work through SharedDatabase and
 * DatabaseKind. Those globals are the state the helpers and tests share, so the opening has to
 * come first. The file and log tests open connections of their own instead, which close with their
 * scope. Expected results are mostly short lists of ids, read back through one helper.
 */
#include "tests/support/testdb.h"
#include "tests/support/testsupport.h"
#include "core/helpers/clocktime.h"
#include "core/helpers/general.h"
#include "core/sharedstate.h"

#include <QFile>
#include <QFileInfo>
#include <unistd.h>

namespace {

// Gives the type for a short text column on the backend now open. SQLite gets its no-case
// collation by name, because its built-in comparison is case-sensitive; another backend gets a
// plain varchar and compares by its own collation. It reads DatabaseKind, so it must be called
// after the backend is opened.
QString textColumn(int width)
{
    if (DatabaseKind == Db::BackendKind::SqliteFile)
        return QStringLiteral("varchar(%1) collate %2").arg(width).arg(QLatin1String(Db::SqliteNoCaseCollation));
    return QStringLiteral("varchar(%1)").arg(width);
}

// Runs a statement and collects its first column in result order, so a caller that expects several
// ids needs an "order by" in its statement. A failed query gives {-1} and not an empty list, so
// that an SQL error cannot pass for "no row matched" in a test that expects {}.
QList<qint64> ids(Db::Database &db, const Db::SqlStatement &stmt)
{
    Db::Recordset rs;
    if (!db.query(stmt, rs))
        return {-1};
    QList<qint64> out;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        out << rs.toInt(0);
    return out;
}

} // namespace

// Qt Test runs the private slots in turn and calls a _data twin first to build the rows of its
// test. A failed QVERIFY or QCOMPARE returns from the slot at once, so the lines after it do not
// run.
class TestDatabase : public QObject {
    Q_OBJECT
private slots:
    // Runs after every test function and after every data row, also when the row failed, so that
    // the next one can open its own database and create qx_t again.
    void cleanup() { QxTest::closeSharedDatabase(); }

    // Crosses the backends with the cases, so a failure is reported under a name such as
    // "backend/< date".
    void dateComparisons_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QDateTime>("value");
        QTest::addColumn<QList<qint64>>("expected");
        // Midnight, which makes "date alone" the very same value as the stored row 1.
        const QDateTime day(QDate(2026, 3, 7), QTime(0, 0));
        struct Case { const char *tag; const char *op; QDateTime value; QList<qint64> expected; };
        // The whole date and time is compared, not the day: "= date alone" finds row 1 but not
        // rows 2 and 3 of the same day. The empty date is stored as 1900-01-01, so it sorts before
        // real dates: "< date" finds 5 along with 6, and "> empty date" finds all rows but 5.
        const QList<Case> cases = {
            {"= date alone", "=", day, {1}},
            {"= date and time", "=", QDateTime(QDate(2026, 3, 7), QTime(9, 0)), {2}},
            {"< date", "<", day, {5, 6}},
            {"<= end of day", "<=", QDateTime(QDate(2026, 3, 7), QTime(23, 59, 59)), {1, 2, 3, 5, 6}},
            {">= date", ">=", day, {1, 2, 3, 4}},
            {">= date and time", ">=", QDateTime(QDate(2026, 3, 7), QTime(9, 0)), {2, 3, 4}},
            {"= empty date", "=", QDateTime(), {5}},
            {"> empty date", ">", QDateTime(), {1, 2, 3, 4, 6}},
        };
        for (const QString &b : QxTest::backends())
            for (const Case &c : cases)
                QTest::newRow(qPrintable(QStringLiteral("%1/%2").arg(b, QLatin1String(c.tag)))) << b << QString::fromLatin1(c.op) << c.value << c.expected;
    }
    // Stores six dates around one day, runs a single comparison through the statement builder,
    // then checks that the dates themselves survived storage.
    void dateComparisons()
    {
        QX_OPEN_BACKEND(false);
        QFETCH(QString, op);
        QFETCH(QDateTime, value);
        QFETCH(QList<qint64>, expected);
        Db::Database &db = *SharedDatabase;
        QVERIFY(db.execute("create table qx_t (id integer, dt datetime)"));
        // Rows 1 and 3 are the first and last second of the day, row 4 is the second after it, and
        // row 6 falls on the evening before. An operator that is off by one second therefore
        // changes the list of ids. Row 5 carries an invalid QDateTime, the empty date.
        const QList<QPair<int, QDateTime>> rows = {
            {1, QDateTime(QDate(2026, 3, 7), QTime(0, 0))},
            {2, QDateTime(QDate(2026, 3, 7), QTime(9, 0))},
            {3, QDateTime(QDate(2026, 3, 7), QTime(23, 59, 59))},
            {4, QDateTime(QDate(2026, 3, 8), QTime(0, 0))},
            {5, QDateTime()},
            {6, QDateTime(QDate(2026, 3, 6), QTime(18, 30))},
        };
        for (const auto &r : rows) {
            Db::SqlStatement s("insert into qx_t (id, dt) values (");
            s.integer(r.first).sql(",").date(r.second).sql(")");
            QVERIFY2(db.execute(s), qPrintable(db.lastError().description));
        }
        // An operator cannot be a bound value, so it is joined into the SQL text; it comes from
        // the fixed cases above. The date itself goes through the builder.
        Db::SqlStatement q("select id from qx_t where dt " + op + " ");
        q.date(value).sql(" order by id");
        QCOMPARE(ids(db, q), expected);

        // Every value reads back as written; the empty date as EmptyDate.
        Db::Recordset rs;
        QVERIFY(db.query("select id, dt from qx_t order by id", rs));
        QCOMPARE(rs.recordCount(), rows.size());
        for (const auto &r : rows) {
            // An invalid date does not come back invalid: 1900-01-01 at midnight is what is
            // expected for row 5.
            const QDateTime want = ClockTime::of(r.second.isValid() ? r.second : QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
            // The column is selected as "dt" and asked for as "DT": names are matched without
            // regard to case.
            QCOMPARE(rs.toDateTime("DT"), want);
            rs.moveNext();
        }
    }

    void hostileTextReadsBackUnchanged_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("value");
        // A long text crosses the pieces in which a server hands text over, with multi-byte
        // characters on the boundaries.
        QString longText;
        // Each turn adds 6 UTF-16 units, since 𝄞 is a surrogate pair, so the loop ends after 1500
        // turns at 9000 units. That is 7500 characters and, at 13 bytes a turn, 19500 bytes in
        // UTF-8. As 13 is odd, the characters fall at shifting offsets against a boundary at a
        // power of two.
        while (longText.size() < 9000)
            longText += QStringLiteral("Û中Ø𝄞é");
        // The apostrophes and backslashes matter most for the quoted literals at the end of the
        // test: MariaDB by default takes a backslash in a literal as an escape, while SQLite takes
        // it as an ordinary character.
        const QStringList values = {
            QStringLiteral("l'équipe d'été"),
            QStringLiteral("C:\\temp\\new"),
            QStringLiteral("ends with a backslash\\"),
            QStringLiteral("\\'; drop table qx_t; --"),
            QStringLiteral("x' or '1'='1"),
            QStringLiteral("€ 12,50 — ça coûte"),
            QStringLiteral("Éléonore \U0001F600"),
            // UTF-16 units whose low byte is D8-DB: Latin, Cyrillic, CJK, a surrogate pair.
            QStringLiteral("CONGÉS D'AOÛT 2026"),
            QStringLiteral("PLANNING D'AOÛT"),
            QStringLiteral("Ø Ù Ú Û ǘ"),
            QStringLiteral("Ә ә Ӛ ӛ — Москва"),
            QStringLiteral("付款 变化 寛"),
            QStringLiteral("𝄞 clé de sol"),
            // Scripts of a French office's clients and staff.
            QStringLiteral("Łukasz Żółć, Dvořák, Nguyễn Thị Ánh, İstanbul ğş, București ș ț"),
            QStringLiteral("Équipe Ωmega Ελλάδα"),
            QStringLiteral("مرحبا שלום"),
            QStringLiteral("中文 日本語 한국어"),
            // A leading U+FEFF is text, not a byte-order mark.
            QString(QChar(0xFEFF)) + QStringLiteral("début"),
            longText,
        };
        for (const QString &b : QxTest::backends())
            for (int i = 0; i < values.size(); ++i)
                QTest::newRow(qPrintable(QStringLiteral("%1/%2").arg(b).arg(i))) << b << values[i];
    }
    // Sends one text down two roads, as a bound value and as a quoted literal, and checks for both
    // that it reads back equal and that the engine finds it by equality.
    void hostileTextReadsBackUnchanged()
    {
        QX_OPEN_BACKEND(false);
        QFETCH(QString, value);
        Db::Database &db = *SharedDatabase;
        // A value over 200 units does not fit the varchar(200) used for the others, so it gets a
        // column without that limit. On SQLite the collation has to be named here as well, or the
        // equality searches below would run under another comparison than for the short values.
        const QString column = value.size() > 200 ? (DatabaseKind == Db::BackendKind::SqliteFile
                                                         ? QStringLiteral("text collate ") + QLatin1String(Db::SqliteNoCaseCollation)
                                                         : QStringLiteral("mediumtext"))
                                                  : textColumn(200);
        QVERIFY(db.execute(Db::SqlStatement("create table qx_t (id integer, lib " + column + ")")));
        Db::SqlStatement ins("insert into qx_t (id, lib) values (1, ");
        ins.rawText(value).sql(")");
        QVERIFY2(db.execute(ins), qPrintable(db.lastError().description));
        Db::Recordset rs;
        // MariaDB's length() counts bytes, so char_length() is needed there to count characters;
        // SQLite's length() counts characters of a text already.
        const QString length = DatabaseKind == Db::BackendKind::SqliteFile ? QStringLiteral("length") : QStringLiteral("char_length");
        QVERIFY(db.query(Db::SqlStatement("select lib, " + length + "(lib) from qx_t"), rs));
        QCOMPARE(rs.recordCount(), 1);
        QCOMPARE(rs.text(0), value);
        // The engine holds the text itself, not trailing NULs or a shortened one.
        QCOMPARE(rs.toInt(1), qint64(value.toUcs4().size()));
        // Found again by equality on the bound value.
        Db::SqlStatement find("select id from qx_t where lib = ");
        find.rawText(value);
        QCOMPARE(ids(db, find), QList<qint64>{1});

        // The literal road: quoted text between apostrophes stores the same text.
        QVERIFY(db.execute(Db::SqlStatement("insert into qx_t (id, lib) values (2, '" + General::QuoteSqlText(value) + "')")));
        QVERIFY(db.query("select lib from qx_t where id = 2", rs));
        QCOMPARE(rs.text(0), value);
        // Finding both rows shows that the bound text and the literal one are equal to the engine
        // too, not just after being read back.
        QCOMPARE(ids(db, Db::SqlStatement("select id from qx_t where lib = '" + General::QuoteSqlText(value) + "' order by id")), (QList<qint64>{1, 2}));
    }

    void rowsReadInBlocksAndOneByOneAgree_data()
    {
        QxTest::addBackendColumn();
        QxTest::addBackendRows();
    }
    // Reads the same select twice, once whole into a Recordset and once row by row through
    // queryRows, and uses the first as the reference for the second.
    void rowsReadInBlocksAndOneByOneAgree()
    {
        // More rows than one block holds, long texts among short ones, nulls and dates: the
        // rows handed one by one are the fully fetched ones, value for value.
        QX_OPEN_BACKEND(false);
        Db::Database &db = *SharedDatabase;
        const bool file = DatabaseKind == Db::BackendKind::SqliteFile;
        QVERIFY(db.execute(Db::SqlStatement("create table qx_t (id integer, n real, d datetime, lib " + textColumn(40)
                                            + ", memo text)")));
        QString longText;
        // Ten units a turn, so the text reaches 6000 units after 600 turns.
        while (longText.size() < 6000)
            longText += QStringLiteral("Łódź 中文 Ω ");
        // One transaction around the 600 inserts costs one commit instead of 600.
        QVERIFY(db.beginTrans());
        for (int i = 1; i <= 600; ++i) {
            Db::SqlStatement ins("insert into qx_t (id, n, d, lib, memo) values (");
            ins.integer(i).sql(",");
            // Quarters are exact in binary floating point, so the values can later be compared
            // with != without any tolerance.
            if (i % 7 == 0) ins.null(); else ins.number(i / 4.0);
            ins.sql(",").date(QDateTime(QDate(2026, 3, 1).addDays(i % 40), QTime(i % 24, 30))).sql(",");
            ins.rawText(QStringLiteral("Ø%1").arg(i)).sql(",");
            // The test for 11 comes first, so row 550, a multiple of both 11 and 50, holds null.
            // The long text therefore stands in 11 rows: 50, 100 and so on up to 600, without 550.
            // The row number at its end tells one long text from another.
            if (i % 11 == 0) ins.null(); else ins.rawText(i % 50 == 0 ? longText + QString::number(i) : QStringLiteral("court"));
            QVERIFY2(db.execute(ins.sql(")")), qPrintable(db.lastError().description));
        }
        QVERIFY(db.commitTrans());
        const Db::SqlStatement select("select id, n, d, lib, memo from qx_t order by id");
        Db::Recordset rs;
        QVERIFY(db.query(select, rs));
        QCOMPARE(rs.recordCount(), 600);
        int row = 0;
        QVERIFY(db.queryRows(select, [&](const Db::RowView &r) {
            // The index is taken before the increment: from here on, row equals the id of the
            // current row, counted from 1, while rs.rows() counts from 0.
            const QVariantList &full = rs.rows().at(row++);
            for (int c = 0; c < 5; ++c) {
                if (r.value(c) != full.at(c) || r.isNull(c) != full.at(c).isNull())
                    qWarning() << "row" << row << "column" << c << r.value(c) << full.at(c);
                if (r.value(c) != full.at(c))
                    return false;
            }
            QDate day;
            int seconds = 0;
            // dayTime hands out the day and the seconds since midnight. For row 25 that is 26
            // March (1 March plus 25 days) and 1 * 3600 + 1800 = 5400 seconds, which is 01:30.
            r.dayTime(2, &day, &seconds);
            return r.toInt(0) == row && day == QDate(2026, 3, 1).addDays(row % 40) && seconds == (row % 24) * 3600 + 1800;
        }));
        // queryRows succeeds even when its handler stops early, as the second call below shows, so
        // it is this count that reveals a stop before the last row.
        QCOMPARE(row, 600);
        // Index 99 is id 100, a multiple of 50 but not of 11, so it holds a long text. This
        // compares the reference itself with what was written, because two equally shortened texts
        // would agree with each other.
        QCOMPARE(rs.rows().at(99).at(4).toString(), longText + QStringLiteral("100"));
        // A handler that stops ends the reading, and the connection reads on.
        int seen = 0;
        // The handler returns false on its 300th call, with half of the rows still to come. The
        // count query after it then shows that the unread rest does not block the connection.
        QVERIFY(db.queryRows(select, [&](const Db::RowView &) { return ++seen < 300; }));
        QCOMPARE(seen, 300);
        QVERIFY(db.query(Db::SqlStatement("select count(*) from qx_t"), rs));
        QCOMPARE(rs.toInt(0), qint64(600));
    }

    void readsAreRecordedWithTheirValues_data()
    {
        QxTest::addBackendColumn();
        QxTest::addBackendRows();
    }
    void readsAreRecordedWithTheirValues()
    {
        // The benchmarks read again what a piece of work read: every query, through either
        // road, with its bound values, and no statement that writes.
        QX_OPEN_BACKEND(false);
        Db::Database &db = *SharedDatabase;
        QVector<Db::SqlStatement> reads;
        // The recorder is set before the table is made, so that the create and the insert pass by
        // it as well and can be seen to leave no trace in the list.
        Db::setReadRecorder([&](const Db::SqlStatement &st) { reads << st; });
        QVERIFY(db.execute(Db::SqlStatement("create table qx_t (id integer, lib " + textColumn(20) + ")")));
        QVERIFY(db.execute(Db::SqlStatement("insert into qx_t (id, lib) values (1, 'Ø'), (2, '中')")));
        Db::Recordset rs;
        QVERIFY(db.query(Db::SqlStatement("select lib from qx_t where id = ").integer(2), rs));
        QVERIFY(db.queryRows(Db::SqlStatement("select id from qx_t where lib = ").rawText(QStringLiteral("Ø")),
                             [](const Db::RowView &) { return true; }));
        // An empty function ends the recording; the count query that follows is not among the two
        // reads expected.
        Db::setReadRecorder({});
        QVERIFY(db.query(Db::SqlStatement("select count(*) from qx_t"), rs));
        QCOMPARE(reads.size(), 2);
        // Integers are recorded as qint64, whatever type was passed to integer().
        QCOMPARE(reads[0].params(), QVariantList{qint64(2)});
        QCOMPARE(reads[1].params(), QVariantList{QStringLiteral("Ø")});
        // A recorded statement carries its SQL and its values, so it can be run again just as it
        // stands.
        QVERIFY(db.query(reads[0], rs));
        QCOMPARE(rs.text(0), QStringLiteral("中"));
        QVERIFY(db.query(reads[1], rs));
        QCOMPARE(rs.toInt(0), qint64(1));
    }

    void typedReadsOfARowAgreeWithTheRecordset_data()
    {
        QxTest::addBackendColumn();
        QxTest::addBackendRows();
    }
    void typedReadsOfARowAgreeWithTheRecordset()
    {
        // Each cell read through every typed read, twice and in changing orders, row after row:
        // what a row gives follows its own values, never those of the row before, and matches
        // what the fully fetched result gives.
        QX_OPEN_BACKEND(false);
        Db::Database &db = *SharedDatabase;
        QVERIFY(db.execute(Db::SqlStatement("create table qx_t (id integer, n real, lib " + textColumn(40) + ")")));
        // Nulls stand next to values in both columns, so a cell that kept the content of the row
        // before would show. Further, 1 << 40 does not fit in 32 bits, 2.5 has a fraction that
        // toInt must treat alike on both roads, "12" and "-8" are texts that read as numbers, and
        // "Ω 3,5 中" is one that does not.
        const QList<QPair<QVariant, QVariant>> values = {
            {qint64(7), QVariant()}, {QVariant(), QStringLiteral("12")}, {2.5, QStringLiteral("Ω 3,5 中")},
            {-4.0, QVariant()}, {QVariant(), QStringLiteral("Łódź")}, {qint64(1) << 40, QStringLiteral("-8")},
        };
        QVERIFY(db.beginTrans());
        for (int i = 0; i < values.size(); ++i) {
            Db::SqlStatement ins("insert into qx_t (id, n, lib) values (");
            ins.integer(i + 1).sql(",");
            if (values[i].first.isNull()) ins.null(); else ins.number(values[i].first.toDouble());
            ins.sql(",");
            if (values[i].second.isNull()) ins.null(); else ins.rawText(values[i].second.toString());
            QVERIFY(db.execute(ins.sql(")")));
        }
        QVERIFY(db.commitTrans());
        // The column n is selected twice and a constant null closes the row, which makes five
        // columns: the same value is read at two positions, and one column is null throughout.
        const Db::SqlStatement select("select id, n, lib, n, null from qx_t order by id");
        Db::Recordset rs;
        QVERIFY(db.query(select, rs));
        QCOMPARE(rs.recordCount(), values.size());
        int row = 0;
        QStringList faults;
        QVERIFY(db.queryRows(select, [&](const Db::RowView &r) {
            // Puts the recordset on the same row, counted from 0, so that the two can be compared
            // cell by cell.
            rs.move(row);
            for (int pass = 0; pass < 2; ++pass)
                for (int k = 0; k < r.columnCount() + 1; ++k) {
                    // Six positions are visited in each pass. Pass 0 covers 0 to 5, where 5 is
                    // past the last column; pass 1 covers -1 to 4. The start shifts with the row:
                    // for row 1, pass 0 goes 1, 2, 3, 4, 5, 0 and pass 1 goes 2, 3, 4, -1, 0, 1. A
                    // position out of range must give what the recordset gives for it.
                    const int c = (k + row + pass * 2) % (r.columnCount() + 1) - (pass == 1 ? 1 : 0); // -1 and out of range too
                    QByteArrayView bytes;
                    // utf8 may decline to give bytes, and then nothing is asked of them; when it
                    // does give them, they must decode to the same text as text().
                    const bool hasBytes = r.utf8(c, &bytes);
                    const QString asRead = r.text(c);
                    if (r.isNull(c) != rs.isNull(c) || asRead != rs.text(c) || r.toInt(c) != rs.toInt(c)
                        || r.toDouble(c) != rs.toDouble(c) || r.value(c) != rs.value(c)
                        || (hasBytes && QString::fromUtf8(bytes) != asRead))
                        faults << QStringLiteral("row %1 column %2: %3 / %4").arg(row).arg(c).arg(asRead, rs.text(c));
                }
            ++row;
            return true;
        }));
        QCOMPARE(row, values.size());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QCOMPARE(rs.rows().at(2).at(2).toString(), QStringLiteral("Ω 3,5 中"));
    }

    // The builder's text() trims the ends and keeps inner spaces: "  a b  " becomes "a b". A text
    // that is empty, or blank once trimmed, is replaced by "/", or by the second argument if one
    // is given. The select returns its own bound values, so no table is needed.
    void boundTextIsNormalised()
    {
        QVERIFY(QxTest::openFreshSqlite(nullptr, false));
        Db::Recordset rs;
        Db::SqlStatement s("select ");
        s.text(QStringLiteral("  a b  ")).sql(", ").text(QString()).sql(", ").text(QStringLiteral("   "), QStringLiteral("0"));
        QVERIFY(SharedDatabase->query(s, rs));
        QCOMPARE(rs.text(0), QStringLiteral("a b"));
        QCOMPARE(rs.text(1), QStringLiteral("/"));
        QCOMPARE(rs.text(2), QStringLiteral("0"));
    }

    void textComparesWithoutCase_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QList<qint64>>("expected");
        struct Case { const char *tag; const char *where; QString value; QList<qint64> expected; };
        // The stored rows are "Éléonore" (1) and "PC1" (2). "%eleon%" finds row 1, so accents are
        // ignored along with case. "_LÉONORE" finds it too, so "_" stands for one character and
        // not for one of the two bytes of É. "léo%" finds nothing, since a pattern has to match
        // from the first character.
        const QList<Case> cases = {
            {"like accented prefix", "lib like ", QStringLiteral("éléo%"), {1}},
            {"like upper suffix", "lib like ", QStringLiteral("%NORE"), {1}},
            {"like one character", "lib like ", QStringLiteral("_LÉONORE"), {1}},
            {"like no match", "lib like ", QStringLiteral("léo%"), {}},
            {"like without accents", "lib like ", QStringLiteral("%eleon%"), {1}},
            {"equal upper accented", "lib = ", QStringLiteral("ÉLÉONORE"), {1}},
            {"equal machine name", "lib = ", QStringLiteral("pc1"), {2}},
            {"in list", "lib in ", QString(), {2}},
        };
        for (const QString &b : QxTest::backends())
            for (const Case &c : cases)
                QTest::newRow(qPrintable(QStringLiteral("%1/%2").arg(b, QLatin1String(c.tag)))) << b << QString::fromLatin1(c.where) << c.value << c.expected;
    }
    // Inserts two names and runs one condition on them. The inserts use the other form of a
    // statement, SQL with "?" and a list of values, rather than the chained builder.
    void textComparesWithoutCase()
    {
        QX_OPEN_BACKEND(false);
        QFETCH(QString, where);
        QFETCH(QString, value);
        QFETCH(QList<qint64>, expected);
        Db::Database &db = *SharedDatabase;
        QVERIFY(db.execute(Db::SqlStatement("create table qx_t (id integer, lib " + textColumn(60) + ")")));
        QVERIFY(db.execute(Db::SqlStatement("insert into qx_t (id, lib) values (1, ?)", {QStringLiteral("Éléonore")})));
        QVERIFY(db.execute(Db::SqlStatement("insert into qx_t (id, lib) values (2, ?)", {QStringLiteral("PC1")})));
        Db::SqlStatement q("select id from qx_t where " + where);
        // An empty value marks the "in list" case: "Pc1" has to match the stored "PC1" without
        // regard to case, and "x" matches nothing.
        if (value.isEmpty())
            q.inList(QStringList{QStringLiteral("Pc1"), QStringLiteral("x")});
        else
            q.rawText(value);
        q.sql(" order by id");
        QCOMPARE(ids(db, q), expected);
    }

    void nestedTransactions_data()
    {
        QxTest::addBackendColumn();
        QxTest::addBackendRows();
    }
    // Follows rows 1 to 4 through inner and outer transactions, with a second connection that sees
    // committed rows and so tells a real commit from an inner one.
    void nestedTransactions()
    {
        QX_OPEN_BACKEND(false);
        Db::Database &db = *SharedDatabase;
        QVERIFY(db.execute("create table qx_t (id integer)"));
        auto insert = [&](int id) { return db.execute(Db::SqlStatement("insert into qx_t (id) values (?)", {id})); };
        const Db::SqlStatement all("select id from qx_t order by id");

        // Nothing open: commit and rollback do nothing and raise no error.
        QVERIFY(db.commitTrans());
        QVERIFY(db.rollback());
        QVERIFY(!db.hasError());

        // Must be a connection of its own: db sees its own uncommitted rows, so it could not show
        // whether they were committed.
        std::unique_ptr<Db::Database> other = QxTest::openSecondConnection();
        QVERIFY(other);
        QVERIFY(db.beginTrans());
        QVERIFY(insert(1));
        QVERIFY(db.beginTrans());
        QVERIFY(insert(2));
        QVERIFY(db.rollback());          // the inner part only
        // The inner rollback takes back row 2 and leaves the outer transaction open with row 1 in
        // it, so the depth is 1 and not 0.
        QCOMPARE(db.transactionDepth(), 1);
        QVERIFY(db.beginTrans());
        QVERIFY(insert(3));
        QVERIFY(db.commitTrans());       // kept only by the outer commit
        // The inner commit has already succeeded, yet the other connection still sees nothing.
        // Rows 1 and 3 appear to it together, after the outer commit.
        QCOMPARE(ids(*other, all), QList<qint64>{});
        QVERIFY(db.commitTrans());
        QCOMPARE(db.transactionDepth(), 0);
        QCOMPARE(ids(*other, all), (QList<qint64>{1, 3}));

        // Rolling back the outer one discards an inner part already committed.
        QVERIFY(db.beginTrans());
        QVERIFY(db.beginTrans());
        QVERIFY(insert(4));
        QVERIFY(db.commitTrans());
        QVERIFY(db.rollback());
        QCOMPARE(ids(db, all), (QList<qint64>{1, 3}));
        QVERIFY(!db.hasError());
    }

    // A read state sees the rows as they stood at its first read, whatever another connection
    // commits meanwhile; nested ones add nothing; a write, or a write transaction, ends it
    // (the write lands as it would outside), and what follows reads the rows as they stand.
    void oneReadState_data()
    {
        QxTest::addBackendColumn();
        QxTest::addBackendRows();
    }
    // Runs the same scene twice, ending the read state first by a plain write and then by a write
    // transaction.
    void oneReadState()
    {
        QX_OPEN_BACKEND(false);
        Db::Database &db = *SharedDatabase;
        QVERIFY(db.execute("create table qx_t (id integer)"));
        std::unique_ptr<Db::Database> other = QxTest::openSecondConnection();
        QVERIFY(other);
        auto insert = [](Db::Database &d, int id) { return d.execute(Db::SqlStatement("insert into qx_t (id) values (?)", {id})); };
        const Db::SqlStatement all("select id from qx_t order by id");
        QVERIFY(insert(db, 1));

        for (const char *ending : {"write", "write transaction"}) {
            // Takes away rows 2 and 3 left by the first turn, so that both turns start from row 1
            // alone.
            QVERIFY(db.execute("delete from qx_t where id > 1"));
            {
                const Db::ReadState outer(&db);
                // This read fixes the state. It has to come before the other connection's insert,
                // or row 2 would belong to the state from the start.
                QCOMPARE(ids(db, all), QList<qint64>{1});
                QVERIFY(insert(*other, 2));
                {
                    const Db::ReadState inner(&db);
                    QCOMPARE(ids(db, all), QList<qint64>{1});
                }
                // The end of the inner object leaves the outer state open, and the next read still
                // does not see row 2.
                QVERIFY(db.readOpen());
                QCOMPARE(ids(db, all), QList<qint64>{1});
                if (QLatin1String(ending) == QLatin1String("write")) {
                    // The state is out of date by now, as row 2 was committed after it began.
                    // SQLite refuses to turn such a read transaction into a writing one, so the
                    // write can succeed only once the state has ended.
                    QVERIFY(insert(db, 3));
                } else {
                    QVERIFY(db.beginTrans());
                    QVERIFY(insert(db, 3));
                    QVERIFY(db.commitTrans());
                }
                // The object named outer still exists here, but the state it opened is over: row 2
                // of the other connection and row 3 of this one are both visible. The check after
                // the block shows that the object's end takes nothing back.
                QVERIFY(!db.readOpen());
                QCOMPARE(ids(db, all), (QList<qint64>{1, 2, 3}));
            }
            QCOMPARE(ids(*other, all), (QList<qint64>{1, 2, 3}));
        }
        // Inside a write transaction it is that transaction's state.
        QVERIFY(db.beginTrans());
        {
            const Db::ReadState in(&db);
            // No separate read state is opened inside a write transaction, so the insert below
            // stays part of that transaction and lands with its commit.
            QVERIFY(!db.readOpen());
            QVERIFY(insert(db, 4));
        }
        QVERIFY(db.commitTrans());
        QCOMPARE(ids(*other, all), (QList<qint64>{1, 2, 3, 4}));
        QVERIFY(!db.hasError());
    }

    void errorsStayPendingAndMissingObjectsAreToldApart_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("missing");
        struct Case { const char *tag; const char *sql; bool missing; };
        // The first three name a table or column that does not exist and must set missingObject.
        // The last two fail for other reasons and must not. All but the first and the syntax error
        // count on the test having created qx_t beforehand.
        const QList<Case> cases = {
            {"missing table", "select id from qx_nosuch", true},
            {"missing column", "select nosuch from qx_t", true},
            {"insert into missing column", "insert into qx_t (nosuch) values (1)", true},
            {"syntax error", "selec id from qx_t", false},
            {"table already there", "create table qx_t (id integer)", false},
        };
        for (const QString &b : QxTest::backends())
            for (const Case &c : cases)
                QTest::newRow(qPrintable(QStringLiteral("%1/%2").arg(b, QLatin1String(c.tag)))) << b << QString::fromLatin1(c.sql) << c.missing;
    }
    void errorsStayPendingAndMissingObjectsAreToldApart()
    {
        QX_OPEN_BACKEND(false);
        QFETCH(QString, sql);
        QFETCH(bool, missing);
        Db::Database &db = *SharedDatabase;
        QVERIFY(db.execute("create table qx_t (id integer)"));
        Db::Recordset rs;
        // Statements that write go through query() here as well; the recordset must be left empty
        // after the failure.
        QVERIFY(!db.query(sql, rs));
        QCOMPARE(rs.recordCount(), 0);
        // A copy, so that the number can still be compared after later statements have run on the
        // connection.
        const Db::DbError e = db.lastError();
        QVERIFY(e.number > 0);
        QVERIFY(!e.description.isEmpty());
        QVERIFY(!e.sqlState.isEmpty());
        QCOMPARE(e.missingObject, missing);
        // A later success leaves it pending; only the caller clears it.
        QVERIFY(db.execute("insert into qx_t (id) values (1)"));
        QCOMPARE(db.lastError().number, e.number);
        db.clearError();
        QVERIFY(!db.hasError());
    }

    void recordsetReadsByPositionAndName()
    {
        QVERIFY(QxTest::openFreshSqlite(nullptr, false));
        Db::Database &db = *SharedDatabase;
        QVERIFY(db.execute("create table qx_t (id integer, lib varchar(20), mt real, dt datetime)"));
        QVERIFY(db.execute("insert into qx_t values (1, '0123', 2.5, '2026-12-14 09:30:00')"));
        QVERIFY(db.execute("insert into qx_t values (2, null, null, null)"));
        // Resets the count so that the create and the two inserts are left out and just the two
        // selects below are counted.
        db.resetStatementCount();
        Db::Recordset rs, nested;
        QVERIFY(db.query("select id, lib, mt, dt from qx_t order by id", rs));
        QVERIFY(db.query("select count(*) from qx_t", nested)); // a second result while the first is walked
        QCOMPARE(db.statementCount(), 2);
        QCOMPARE(nested.toInt(0), 2);
        QCOMPARE(rs.recordCount(), 2);
        // The text column keeps its leading zero: "0123" is not turned into a number on the way.
        QCOMPARE(rs.text("LIB"), QStringLiteral("0123"));
        QCOMPARE(rs.toDouble(2), 2.5);
        QCOMPARE(rs.toDate("dt"), QDate(2026, 12, 14));
        rs.moveNext();
        // Row 2 is null but for its id. A null reads as an empty text, as 0 and as an invalid
        // date, unlike a stored empty date, which reads as 1900-01-01; isNull is what tells a null
        // from a real 0 or "".
        QVERIFY(rs.isNull(1) && rs.isNull("mt"));
        QCOMPARE(rs.text(1), QString(""));
        QCOMPARE(rs.toInt("mt"), 0);
        QVERIFY(!rs.toDateTime(3).isValid());
        rs.moveNext();
        QVERIFY(rs.eof());
        // Past the last row a read gives null instead of failing, and moveLast brings the
        // recordset back to a row.
        QVERIFY(rs.value(0).isNull());
        rs.moveLast();
        QCOMPARE(rs.toInt(0), 2);
        QCOMPARE(rs.columnIndex("nosuch"), -1);

        // An empty list still has to give valid SQL that matches nothing; a syntax error would
        // come back from ids() as {-1}.
        QCOMPARE(ids(db, Db::SqlStatement("select id from qx_t where id in ").inList(QVector<qint64>{})), QList<qint64>{});
        QCOMPARE(ids(db, Db::SqlStatement("select id from qx_t where id in ").inList(QVector<qint64>{2, 7})), QList<qint64>{2});
        // 2998 values, from 2 to 2999, of which just the 2 exists in the table.
        QVector<qint64> many;
        for (int i = 2; i < 3000; ++i)
            many << i;
        QCOMPARE(ids(db, Db::SqlStatement("select id from qx_t where id in ").inList(many)), QList<qint64>{2});
    }

    // The display form has the day first, so 07/03/2026 is 7 March, and it also takes single
    // digits. A fraction of a second is dropped: 09:05:30.250 gives 09:05:30. An impossible date
    // such as 30 February gives an invalid value and does not roll over into March.
    void dateCodec_data()
    {
        QTest::addColumn<QVariant>("input");
        QTest::addColumn<QDateTime>("expected");
        QTest::newRow("database form") << QVariant("2026-03-07 09:05:30") << ClockTime::at(QDate(2026, 3, 7), QTime(9, 5, 30));
        QTest::newRow("date alone") << QVariant("2026-03-07") << ClockTime::at(QDate(2026, 3, 7), QTime(0, 0));
        QTest::newRow("iso with fraction") << QVariant("2026-03-07T09:05:30.250") << ClockTime::at(QDate(2026, 3, 7), QTime(9, 5, 30));
        QTest::newRow("display form") << QVariant("07/03/2026") << ClockTime::at(QDate(2026, 3, 7), QTime(0, 0));
        QTest::newRow("display form with minutes") << QVariant("7/3/2026 09:05") << ClockTime::at(QDate(2026, 3, 7), QTime(9, 5));
        QTest::newRow("impossible date") << QVariant("2026-02-30") << QDateTime();
        QTest::newRow("null") << QVariant() << QDateTime();
    }
    void dateCodec()
    {
        QFETCH(QVariant, input);
        QFETCH(QDateTime, expected);
        QCOMPARE(Db::DateCodec::decode(input), expected);
        // The round trip is asked of valid dates alone: an empty date is encoded as 1900-01-01
        // 00:00:00, as the last line checks.
        if (expected.isValid())
            QCOMPARE(Db::DateCodec::decode(Db::DateCodec::encode(expected)), expected);
        QCOMPARE(Db::DateCodec::encode(QDateTime(QDate(2026, 3, 7), QTime(9, 5))), QStringLiteral("2026-03-07 09:05:00"));
        QCOMPARE(Db::DateCodec::encode(QDate()), QStringLiteral("1900-01-01 00:00:00"));
    }

    void passwordEncryptsTheFile()
    {
        const QString path = QxTest::freshDir() + QStringLiteral("/secret.db");
        // The semicolon, the equals sign, the apostrophe and the accented letter would each show a
        // password that is pasted unquoted, or in another encoding, into a command or a connection
        // text.
        const QString password = QStringLiteral("s3c;r=t'é");
        Db::DbError err;
        {
            // The third argument allows the file to be created. The later openings pass false and
            // so require the file to be there.
            auto db = Db::openSqliteFile(path, password, true, &err);
            QVERIFY2(db, qPrintable(err.description));
            QVERIFY(db->execute("create table qx_t (lib varchar(20))"));
            QVERIFY(db->execute("insert into qx_t values ('confidentiel')"));
        }
        // The connection has closed with its block, so the file's bytes are read while no
        // connection holds it. An unencrypted SQLite file would start with the header looked for
        // here and hold the inserted word in plain bytes.
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray content = f.readAll();
        QVERIFY(!content.startsWith("SQLite format 3"));
        QVERIFY(!content.contains("confidentiel"));
        f.close();

        // The first differs from the real password by one capital letter, the second is no
        // password at all. Both must be reported as a refused password, not merely as a failed
        // opening.
        for (const QString &wrong : {QStringLiteral("S3c;r=t'é"), QString()}) {
            QVERIFY(!Db::openSqliteFile(path, wrong, false, &err));
            QVERIFY(err.passwordRefused);
        }
        auto db = Db::openSqliteFile(path, password, false, &err);
        QVERIFY2(db, qPrintable(err.description));
        Db::Recordset rs;
        QVERIFY(db->query("select lib from qx_t", rs));
        QCOMPARE(rs.text(0), QStringLiteral("confidentiel"));
    }

    // A report reads (one read state) while another workstation writes much: the write-ahead
    // log grows meanwhile, its first pages being the report's. Once the report has ended, the
    // log is cut back, both connections still open, and every row is there.
    void theLogIsCutBackOnceReadsEnd()
    {
        const QString path = QxTest::freshDir() + QStringLiteral("/partage.db");
        Db::DbError err;
        auto writer = Db::openSqliteFile(path, QString(), true, &err);
        QVERIFY2(writer, qPrintable(err.description));
        QVERIFY(writer->execute("create table qx_t (id integer, lib varchar(20000))"));
        QVERIFY(writer->execute("insert into qx_t values (0, 'avant')"));
        auto report = Db::openSqliteFile(path, QString(), false, &err);
        QVERIFY2(report, qPrintable(err.description));
        // Builds a new QFileInfo at each call, because an existing one may keep the size it read
        // first. A log that does not exist counts as 0.
        const auto logSize = [&] { return QFileInfo(path + QStringLiteral("-wal")).size(); };
        const Db::SqlStatement count("select count(*) from qx_t");
        {
            Db::ReadState read(report.get());
            // The first read starts the report's state, so it has to stand before the writing.
            // From then on SQLite cannot restart the log from its beginning, as the report may
            // still need pages from it.
            QCOMPARE(ids(*report, count), QList<qint64>{1});
            QVERIFY(writer->beginTrans());
            // Each row holds 10000 characters of 3 bytes in UTF-8, or 30000 bytes. 800 rows make
            // 24000000 bytes, above the 20 << 20 = 20971520 checked after the commit.
            const QString row = QStringLiteral("insert into qx_t values (%1, '") + QString(10000, QChar(0x4E2D)) + QStringLiteral("')");
            for (int i = 1; i <= 800; ++i)
                QVERIFY(writer->execute(Db::SqlStatement(row.arg(i))));
            QVERIFY(writer->commitTrans());
            QVERIFY2(logSize() > 20 << 20, qPrintable(QString::number(logSize())));
            // The 800 committed rows are in the log, yet the report still counts the one row of
            // its own state.
            QCOMPARE(ids(*report, count), QList<qint64>{1});
        }
        // The limit is 8 << 20 = 8388608 bytes, well under the size just measured, and both
        // connections are still open: it is the end of the read state, not a close, that brings
        // the log down.
        QVERIFY2(logSize() <= 8 << 20, qPrintable(QString::number(logSize())));
        QCOMPARE(ids(*report, count), QList<qint64>{801});
        QCOMPARE(ids(*writer, count), QList<qint64>{801});
        // One more write after the cut shows that the log stays small and that the report's
        // connection reads what is newly written.
        QVERIFY(writer->execute("update qx_t set lib = 'après' where id = 0"));
        QVERIFY2(logSize() <= 8 << 20, qPrintable(QString::number(logSize())));
        Db::Recordset rs;
        QVERIFY(report->query("select lib from qx_t where id = 0", rs));
        QCOMPARE(rs.text(0), QStringLiteral("après"));
    }

    void plainAndMissingFiles()
    {
        QString path;
        QVERIFY(QxTest::openFreshSqlite(&path, false));
        QVERIFY(SharedDatabase->execute("create table qx_t (id integer)"));
        QxTest::closeSharedDatabase();
        Db::DbError err;
        // A plain file opens even when a password is stored for it.
        QVERIFY(Db::openSqliteFile(path, QStringLiteral("stored"), false, &err));
        const QString missing = QxTest::freshDir() + QStringLiteral("/none.db");
        // The missing file must give an error other than a refused password, so that a caller can
        // tell the two apart, and the attempt must not leave a new empty file behind.
        QVERIFY(!Db::openSqliteFile(missing, QString(), false, &err));
        QVERIFY(err.isError() && !err.passwordRefused);
        QVERIFY(!QFile::exists(missing));
    }

    // In a folder shared with other users, a link or a second name put in the place of the
    // engine's own files beside the database (its write-ahead log and the log's index) takes
    // none of its pages: the database does not open while they stand, a file of the writer's
    // keeps its bytes, none is made where a link points, and the database is whole once they
    // are gone.
    void theEnginesOwnFilesAreNotTakenThroughLinks_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("kind");
        QTest::newRow("a link to a file of the writer's as the log") << "-wal" << "link";
        QTest::newRow("a second name of a file of the writer's as the log") << "-wal" << "hardlink";
        QTest::newRow("a link to no file as the log's index") << "-shm" << "dangling";
        QTest::newRow("a link to a file of the writer's as the log's index") << "-shm" << "link";
    }
    // Makes a database, closes it, puts a link where the engine would make its log or its index,
    // and tries to write. Afterwards it looks at the link's target first and at the database
    // second.
    void theEnginesOwnFilesAreNotTakenThroughLinks()
    {
        QFETCH(QString, suffix);
        QFETCH(QString, kind);
        const QString dir = QxTest::freshDir();
        const QString path = dir + QStringLiteral("/t.db");
        Db::DbError err;
        {
            auto db = Db::openSqliteFile(path, QString(), true, &err);
            QVERIFY2(db, qPrintable(err.description));
            QVERIFY(db->execute("create table qx_t (id integer)"));
            QVERIFY(db->execute("insert into qx_t values (1)"));
        }
        const QString planted = path + suffix;
        QVERIFY(!QFileInfo::exists(planted)); // the last connection's close removed it
        const QString mine = dir + QStringLiteral("/mine.txt");
        const QString absent = dir + QStringLiteral("/absent");
        // 23 bytes repeated 400 times make 9200 bytes, so pages or a header written over the file
        // would change the comparison below.
        const QByteArray kept = QByteArray("the writer's own text. ").repeated(400);
        {
            QFile f(mine);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(kept);
        }
        if (kind == QLatin1String("link"))
            QVERIFY(QFile::link(mine, planted));
        else if (kind == QLatin1String("dangling"))
            QVERIFY(QFile::link(absent, planted));
        else
            QCOMPARE(::link(QFile::encodeName(mine).constData(), QFile::encodeName(planted).constData()), 0);
        bool wrote = false;
        {
            auto db = Db::openSqliteFile(path, QString(), false, &err);
            // A refusal may come at the opening or at the insert; either leaves wrote false. The
            // block closes the connection before the files are examined, so that anything written
            // on closing would be seen too.
            wrote = db && db->execute("insert into qx_t values (2)");
        }
        QFile f(mine);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), kept);
        QVERIFY(!QFileInfo::exists(absent));
        QVERIFY(!wrote);

        // Removes the link itself and not the file it points to.
        QVERIFY(QFile::remove(planted));
        auto db = Db::openSqliteFile(path, QString(), false, &err);
        QVERIFY2(db, qPrintable(err.description));
        QVERIFY(db->execute("insert into qx_t values (2)"));
        Db::Recordset rs;
        QVERIFY(db->query("select count(*) from qx_t", rs));
        // The row from the beginning and the one just inserted: the refused insert has left
        // nothing behind.
        QCOMPARE(rs.toInt(0), 2);
    }

    // The user and the data source are real ones from the environment and just the password is
    // wrong, so the message under test comes from a refused login. It must be there, and it must
    // not repeat the password from the connection text.
    void odbcRefusalKeepsThePasswordOutOfTheMessage()
    {
        QX_REQUIRE_MARIADB();
        Db::DbError err;
        const QString pwd = QStringLiteral("wrong-Pa55word");
        // The three values are passed to one arg() call, which fills the places in a single pass,
        // so a "%" followed by a digit inside a value is not taken for a place.
        auto db = Db::openOdbc(QStringLiteral("ODBC;DATABASE=;UID=%1;PWD=%2;DSN=%3;")
                                   .arg(qEnvironmentVariable("QX_TEST_MARIADB_USER"), pwd, qEnvironmentVariable("QX_TEST_MARIADB_DSN")),
                               &err);
        QVERIFY(!db);
        QVERIFY(err.isError());
        QVERIFY(!err.description.isEmpty());
        QVERIFY(!err.description.contains(pwd));
    }

    void odbcConnectionReportsItsDatabase()
    {
        QX_REQUIRE_MARIADB();
        QString name;
        QVERIFY(QxTest::openFreshMariaDb(&name, false));
        // A MariaDB server is reported as the MySql kind.
        QCOMPARE(SharedDatabase->kind(), Db::BackendKind::MySql);
        QCOMPARE(SharedDatabase->databaseName(), name);
    }
};
QX_TEST(TestDatabase)
#include "test_database.moc"

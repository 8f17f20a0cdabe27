// Texts compare, sort and group alike on the SQLite file and on the MariaDB server; a file of
// an older build has its indexes on text built again, rows that a unique index now finds
// equal kept and named.
#include "tests/core/test_schema_support.h"
#include "tests/support/testdb.h"
#include "tests/support/testsupport.h"
#include "core/db/textorder.h"
#include "core/helpers/transaction.h"

#include <numeric>


using namespace SchemaTest;

namespace {

// Numbered from 1. The blanks after "eleonore" count for nothing on the server.
const QStringList Words = {
    "École", "Éléonore", "Eleonore", "Œuvre", "Zoé", "zoe", "Ça", "ß", "ss", "s", "oe", "Ægée", "eleonore  ", "Haÿ",
    "HAY", "Łódź", "Lodz", "Ødegaard", "中文", "10 rue", "_x", "Noël", "noel", "Ω", "ω", "Ñandú", "nandu",
};

QString textType(int width)
{
    return QStringLiteral("varchar(%1)").arg(width) + Schema::wordsFor(DatabaseKind).textCollation;
}

QString literal(const QString &text) { return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\''); }

// The rows: columns joined by "|", rows by blanks.
QString answer(const QString &sql)
{
    Db::Recordset rs;
    if (!SharedDatabase->query(Db::SqlStatement(sql), rs))
        return QStringLiteral("error: ") + SharedDatabase->lastError().description;
    QStringList rows;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        QStringList cols;
        for (int c = 0; c < rs.columnCount(); ++c)
            cols << rs.text(c);
        rows << cols.join(QLatin1Char('|'));
    }
    return rows.join(QLatin1Char(' '));
}

QStringList leaveTypes(const QStringList &codes)
{
    QStringList out;
    for (int i = 0; i < codes.size(); ++i)
        out << QxTest::leaveTypeInsert(codes[i], QStringLiteral("Type %1").arg(i + 1));
    return out;
}

} // namespace

class TestTextOrder : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { QxTest::closeSharedDatabase(); }

    // The answers as the server gives them (MariaDB 10.11, utf8mb4_general_ci).
    void sameRowsInTheSameOrderOnBothBackends_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        struct Case { const char *tag, *sql, *expected; };
        const Case cases[] = {
            {"order by", "select id from qx_t order by lib, id",
             "20 7 1 2 3 13 14 15 17 26 27 22 23 11 8 10 9 5 6 21 12 18 16 4 24 25 19"},
            {"= without accents or case", "select id from qx_t where lib = 'eleonore' order by id", "2 3 13"},
            {"sharp s = s", "select id from qx_t where lib = 's' order by id", "8 10"},
            {"oe ligature is not oe", "select id from qx_t where lib = 'oe' order by id", "11"},
            {"in", "select id from qx_t where lib in ('ecole', 'lodz', 'HAY') order by id", "1 14 15 17"},
            {"<", "select id from qx_t where lib < 'F' order by id", "1 2 3 7 13 20"},
            {"group by", "select count(*), min(id) from qx_t group by lib order by 2",
             "1|1 3|2 1|4 2|5 1|7 2|8 1|9 1|11 1|12 2|14 1|16 1|17 1|18 1|19 1|20 1|21 2|22 2|24 2|26"},
            {"min, max, distinct", "select min(lib), max(lib), count(distinct lib) from qx_t", "10 rue|中文|19"},
            {"like", "select id from qx_t where lib like '%oe%' order by id", "5 6 11 22 23"},
            {"like sharp s", "select id from qx_t where lib like 's' order by id", "8 10"},
            {"like one character", "select id from qx_t where lib like 'o_' order by id", "11"},
        };
        for (const QString &b : QxTest::backends())
            for (const Case &c : cases)
                QTest::newRow(qPrintable(b + QLatin1Char('/') + QLatin1String(c.tag))) << b << QString::fromUtf8(c.sql) << QString::fromUtf8(c.expected);
    }
    void sameRowsInTheSameOrderOnBothBackends()
    {
        QX_OPEN_BACKEND(false);
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        QVERIFY(exec("create table qx_t (id integer, lib " + textType(60) + ")"));
        for (int i = 0; i < Words.size(); ++i)
            QVERIFY(exec(QStringLiteral("insert into qx_t (id, lib) values (%1, %2)").arg(i + 1).arg(literal(Words[i]))));
        QCOMPARE(answer(sql), expected);
    }

    // A list sorted in memory (Db::compareTexts) comes in the order the database gives it,
    // equal texts then by number.
    // The key made from a text's stored bytes is its key as a text; bytes that start no
    // character order as the file's engine orders them.
    void keysOfStoredBytes()
    {
        const QStringList words = Words + QStringList{QStringLiteral("😀 smile"), QStringLiteral("\uFEFFa"), "a  ", ""};
        QString keys = QStringLiteral("before");
        for (const QString &w : words) {
            qsizetype at = -1, size = -1;
            Db::appendSortKey(w.toUtf8(), &keys, &at, &size);
            QCOMPARE(QStringView(keys).mid(at, size).toString(), Db::sortKey(w));
            QCOMPARE(at + size, keys.size());
        }
        const QByteArray odd[] = {"\xFF" "a", "\xC3", "\xC3\xA9", "e\xE9", "E", "\xED\xA0\x80", "\xF0\x9F\x98"};
        for (const QByteArray &a : odd)
            for (const QByteArray &b : odd) {
                QString k;
                qsizetype at = 0, size = 0, bt = 0, bsize = 0;
                Db::appendSortKey(a, &k, &at, &size);
                Db::appendSortKey(b, &k, &bt, &bsize);
                const int keyOrder = Db::compareSortKeys(QStringView(k).mid(at, size), QStringView(k).mid(bt, bsize));
                const int engine = Db::compareUtf8Texts(reinterpret_cast<const unsigned char *>(a.constData()), int(a.size()),
                                                        reinterpret_cast<const unsigned char *>(b.constData()), int(b.size()));
                QCOMPARE((keyOrder > 0) - (keyOrder < 0), (engine > 0) - (engine < 0));
            }
    }

    void inMemoryOrderIsTheDatabaseOrder_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void inMemoryOrderIsTheDatabaseOrder()
    {
        QX_OPEN_BACKEND(false);
        const QStringList words = Words + QStringList{"Ærø Trading", "Zoé Gaël", "oeuvre", "Z", "[y", "a\t", "a", "a  ", " a", "côte", "cote", "coté", "côté"};
        QVERIFY(exec("create table qx_t (id integer, lib " + textType(60) + ")"));
        QVector<int> ids;
        for (int i = 0; i < words.size(); ++i) {
            // Numbers in another order than the texts', so that ties show.
            const int id = (i * 7) % words.size() + 1;
            ids << id;
            QVERIFY(exec(QStringLiteral("insert into qx_t (id, lib) values (%1, %2)").arg(id).arg(literal(words[i]))));
        }
        QVector<int> order(words.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            const int c = Db::compareTexts(words[a], words[b]);
            return c != 0 ? c < 0 : ids[a] < ids[b];
        });
        QStringList memory;
        for (int i : order)
            memory << QString::number(ids[i]);
        QCOMPARE(memory.join(QLatin1Char(' ')), answer("select id from qx_t order by lib, id"));
    }

    // A unique index refuses what the server's refuses, in the order given.
    void uniqueIndexRefusesTheSameTexts_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void uniqueIndexRefusesTheSameTexts()
    {
        QX_OPEN_BACKEND(false);
        QVERIFY(exec("create table qx_u (code " + textType(20) + " not null)"));
        QVERIFY(exec("create unique index ux_qx_u_code on qx_u (code)"));
        const QList<std::pair<const char *, bool>> cases = {
            {"CONGÉ", true}, {"conge", false}, {"conge  ", false}, {"Congés", true}, {"STRAßE", true}, {"strase", false},
            {"STRASSE", true}, {"ŒUVRE", true}, {"oeuvre", true}, {"Łódź", true}, {"lodz", true}, {"ŁODZ", false},
        };
        QStringList refused, expected;
        for (const auto &[code, stored] : cases) {
            const QString text = QString::fromUtf8(code);
            if (!stored)
                expected << text;
            if (!SharedDatabase->execute(Db::SqlStatement("insert into qx_u (code) values (" + literal(text) + ")"))) {
                QVERIFY2(Tx::DuplicateKey(SharedDatabase->lastError(), DatabaseKind), qPrintable(SharedDatabase->lastError().description));
                refused << text;
            }
            SharedDatabase->clearError();
        }
        QCOMPARE(refused, expected);
    }

    // Every character of the first plane, and some beyond, weighs on the file what it weighs
    // on the server.
    void everyCharacterWeighsAsOnTheServer()
    {
        QX_REQUIRE_MARIADB();
        QVERIFY(QxTest::openFreshMariaDb(nullptr, false));
        Db::Recordset rs;
        QVERIFY(SharedDatabase->query(Db::SqlStatement("select seq, hex(weight_string(convert(char(seq using utf32) using utf8mb4) "
                                                       "collate utf8mb4_general_ci)) from seq_0_to_1114111 where seq < 55296 "
                                                       "or seq between 57344 and 65536 or seq in (128512, 131072, 1114111)"),
                                      rs));
        QCOMPARE(rs.recordCount(), 65536 - 2048 + 4);
        QStringList wrong;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            const auto c = char32_t(rs.toInt(0));
            const uint server = rs.text(1).toUInt(nullptr, 16);
            if (Db::textWeight(c) != server && wrong.size() < 20)
                wrong << QStringLiteral("U+%1: %2 here, %3 on the server").arg(uint(c), 4, 16, QLatin1Char('0')).arg(uint(Db::textWeight(c)), 4, 16, QLatin1Char('0'))
                             .arg(server, 4, 16, QLatin1Char('0'));
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    }

    // A file of an older build: its indexes on text are built again under today's comparison
    // at the first open; rows that its unique index now finds equal are all kept, the index
    // gives way and is named, and comes back once the user has made the codes differ.
    void olderFileIsReindexed_data()
    {
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<QString>("message");
        QTest::newRow("no clash") << QStringList() << QString();
        QTest::newRow("equal codes") << QStringList{"conge", "CONGÉ", "ete"}
                                     << QStringLiteral("Les textes de la base sont désormais comparés sans tenir compte des accents ni des "
                                                       "majuscules, comme sur un serveur. Ces valeurs, différentes jusqu'ici, sont maintenant "
                                                       "identiques :\n\nTypes de congé :\n«\u00a0CONGÉ\u00a0», «\u00a0conge\u00a0»\n«\u00a0ete\u00a0», «\u00a0Été\u00a0»\n\nAucune "
                                                       "donnée n'a été supprimée, mais chacune de ces valeurs désigne maintenant les mêmes "
                                                       "lignes. Remplacez les doublons par des valeurs distinctes.");
    }
    void olderFileIsReindexed()
    {
        QFETCH(QStringList, extra);
        QFETCH(QString, message);
        const QStringList codes = QStringList{"École", "Zoé", "Éléonore", "Œuvre", "Ça", "_x", "Abc", "cz", "Été", "ß"} + extra;
        QString path;
        QVERIFY(QxTest::openFreshSqlite(&path, true));
        QVERIFY(QxTest::writeAsOlderFile(leaveTypes(codes)));

        QxTest::MsgRecorder rec;
        QVERIFY(Connection::CreateOrUpgradeSchema());
        QCOMPARE(rec.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(scalar("pragma integrity_check"), QStringLiteral("ok"));
        QCOMPARE(scalar("select count(*) from qx_conges"), QString::number(codes.size()));
        QCOMPARE(scalar("select numver from qx_versions where nomtable = 'qx'"), QString::number(Schema::CurrentVersion));
        // The key is made again at once, over the equal codes ranked: no further one goes in.
        QVERIFY(indexNames().contains("ux_qx_conges_code"));
        // Found by the index as the server finds them.
        QCOMPARE(answer("select count(*) from qx_conges where code in ('ecole','ZOE','eleonore','œuvre','CA','_X','abc','CZ','ete','S')"),
                 message.isEmpty() ? QStringLiteral("10") : QStringLiteral("11"));
        if (message.isEmpty())
            return;
        QCOMPARE(answer("select count(*) from qx_conges where code = 'conge'"), QStringLiteral("2"));
        QVERIFY(!SharedDatabase->execute(Db::SqlStatement(leaveTypes({"Congé"}).first())));
        QVERIFY(Tx::DuplicateKey(SharedDatabase->lastError(), Db::BackendKind::SqliteFile));
        SharedDatabase->clearError();

        QCOMPARE(keyColumns("qx_conges", "ux_qx_conges_code"), (QStringList{"code", "nodoublon"}));
        QVERIFY(exec("update qx_conges set code = 'CONGE2' where libelle = 'Type 11'"));
        QVERIFY(exec("update qx_conges set code = 'ETE2' where libelle = 'Type 13'"));
        QVERIFY(Connection::CreateOrUpgradeSchema());
        QCOMPARE(rec.texts().size(), 1);
        // The codes differ again: the key is on the code alone, whatever rank a row brings.
        QCOMPARE(keyColumns("qx_conges", "ux_qx_conges_code"), QStringList{"code"});
        QVERIFY(!exec("insert into qx_conges (code,libelle,dtdebut,dtfin,nombre,coulfond,coultexte,nodoublon) values "
                      "('conge2','x','1900-01-01 00:00:00','1900-12-31 00:00:00',0,0,0,5)"));
        QCOMPARE(scalar("pragma integrity_check"), QStringLiteral("ok"));
    }

    // Codes that differ only by accents or case ("CAFÉ", "CAFE") in the leave types and seven
    // other code tables, distinct for the build before the text order and equal now: every
    // table is named in the open's one message, whether the file had its keys (the rebuild
    // names them), had none (the keys made afterwards name them), or is a server database that
    // holds them twice; with a number held twice, that message names it too.
    void everyTableOfCodesMadeEqualIsNamed_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<bool>("numberTwice");
        for (const char *r : {"file with its keys", "file without keys", "server"})
            for (bool n : {false, true})
                QTest::newRow(qPrintable(QString::fromLatin1(r) + (n ? " and a number twice" : ""))) << r << n;
    }
    void everyTableOfCodesMadeEqualIsNamed()
    {
        QFETCH(QString, road);
        QFETCH(bool, numberTwice);
        const bool server = road == QLatin1String("server");
        if (server) {
            QX_REQUIRE_MARIADB();
            QVERIFY(QxTest::openFreshMariaDb());
        } else {
            QVERIFY(QxTest::openFreshSqlite());
        }
        struct Table {
            const char *name, *columns, *extra, *label;
        };
        const Table tables[] = {
            {"qx_conges", "code,libelle,dtdebut,dtfin,nombre,coulfond,coultexte", ",'1900-01-01 00:00:00','1900-12-31 00:00:00',0,0,0", "Types de congé"},
            {"qx_secteurs", "code,libelle", "", "Secteurs"},
            {"qx_domaines", "code,libelle", "", "Domaines de compétence"},
            {"qx_typememo", "code,libelle", "", "Types de mémo"},
            {"qx_typedoc", "code,libelle", "", "Types de document"},
            {"qx_contrattravail", "code,libelle", "", "Contrats de travail"},
            {"qx_urgences", "code,libelle,coulfond,coultexte", ",0,0", "Urgences"},
            {"qx_contrats", "code,libelle,duree", ",12", "Types de contrat"},
        };
        QStringList statements;
        for (const Table &t : tables) {
            if (road == QLatin1String("file without keys"))
                statements << QStringLiteral("drop index ux_") + QLatin1String(t.name) + QStringLiteral("_code");
            for (const char *code : {"CAFÉ", "CAFE", "Thé"})
                statements << QStringLiteral("insert into %1 (%2) values ('%3','Libellé %3'%4)")
                                  .arg(QLatin1String(t.name), QLatin1String(t.columns), QString::fromUtf8(code), QLatin1String(t.extra));
        }
        const QString client = QString(QxTest::ClientRowInsert).arg(7);
        if (numberTwice)
            statements << (server ? QStringLiteral("alter table qx_societes drop primary key") : QStringLiteral("drop index ux_qx_societes_noidsoc"))
                       << client.arg("Dupont SA") << client.arg("Martin SARL");
        if (server) {
            for (const Table &t : tables)
                QVERIFY(exec(QStringLiteral("alter table %1 drop primary key").arg(QLatin1String(t.name))));
            for (const QString &st : statements)
                QVERIFY2(exec(st), qPrintable(st));
        } else {
            QVERIFY(QxTest::writeAsOlderFile(statements));
        }

        QxTest::MsgRecorder rec;
        QVERIFY(Connection::CreateOrUpgradeSchema());
        QCOMPARE(rec.count(), 1);
        const QString text = rec.texts().first();
        QVERIFY2(text.startsWith(server ? QStringLiteral("Ces valeurs sont enregistrées plusieurs fois, ou identiques sans tenir compte des accents ni "
                                                         "des majuscules :\n\n")
                                        : QStringLiteral("Les textes de la base sont désormais comparés sans tenir compte des accents ni des "
                                                         "majuscules, comme sur un serveur. Ces valeurs, différentes jusqu'ici, sont maintenant identiques :\n\n")),
                 qPrintable(text));
        for (const Table &t : tables)
            QVERIFY2(text.count(QString::fromUtf8(t.label) + QStringLiteral(" :\n«\u00a0CAFE\u00a0», «\u00a0CAFÉ\u00a0»\n")) == 1, qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("Thé")));
        QVERIFY2(text.contains(QStringLiteral("Remplacez les doublons par des valeurs distinctes.")), qPrintable(text));
        QCOMPARE(text.contains(QStringLiteral("\n\nDes postes d'une version précédente avaient enregistré plusieurs lignes sous un même numéro. Chacune a "
                                              "maintenant le sien :\n\nClient 7 «\u00a0Martin SARL\u00a0» : désormais 8\n")),
                 numberTwice);
        QCOMPARE(rec.messages().first().title, QStringLiteral("Attention"));
        for (const Table &t : tables)
            QCOMPARE(scalar(QStringLiteral("select count(*) from %1").arg(QLatin1String(t.name))), QStringLiteral("3"));
        // Told once.
        rec.clear();
        QVERIFY(Connection::CreateOrUpgradeSchema());
        QCOMPARE(rec.count(), 0);
    }

    // A rebuild that cannot be made stops the open with the step's message, the file as it was.
    void failedRebuildStopsTheOpen()
    {
        QString path;
        QVERIFY(QxTest::openFreshSqlite(&path, true));
        QVERIFY(QxTest::writeAsOlderFile(leaveTypes({"École", "ecole"})));
        FaultyDatabase *db = wrapShared();
        db->failWhen("^drop index");
        QxTest::MsgRecorder rec;
        QVERIFY(!Connection::CreateOrUpgradeSchema());
        QCOMPARE(rec.texts(), QStringList{"Impossible de reconstruire les index de la base"});
        db->heal();
        QVERIFY(indexNames().contains("ux_qx_conges_code"));
        QCOMPARE(scalar("select numver from qx_versions where nomtable = 'qx'"), QStringLiteral("3"));
    }
};
QX_TEST(TestTextOrder)
#include "test_textorder.moc"

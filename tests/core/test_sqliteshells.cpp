// The README's commands that open a database file in the sqlite3 and sqlcipher shells, run
// as they stand on files that the program created, against what the program itself reads.
#include "tests/support/testdb.h"
#include "tests/support/testsupport.h"
#include "clients/clientrecord.h"
#include "core/connection/connection.h"
#include "core/connection/passworddialogs.h"
#include "core/connection/registry.h"
#include "core/sharedstate.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString Section = QStringLiteral("### The file in the sqlite3 and sqlcipher shells");
const QString Extension = QStringLiteral(QX_NOCASE_EXTENSION).chopped(3); // as typed: no ".so"

// What the README's query and two more that rest on the collation (equality, order) give.
const QStringList Queries = {
    QStringLiteral("select noidsoc, libsoc from qx_societes where libsoc like '%eleonore%'"),
    QStringLiteral("select noidsoc from qx_societes where libsoc = 'ÉLÉONORE DUPRÉ'"),
    QStringLiteral("select libsoc from qx_societes order by libsoc, noidsoc"),
};

// A new file through the program's creation road (question, password dialog, schema).
QString createFile(const QString &password)
{
    const QString dir = QxTest::freshDir() + QStringLiteral("/mes bases");
    QDir().mkpath(dir);
    const QString path = dir + QStringLiteral("/planning.db");
    Module1::WriteRegistryValue(QStringLiteral("Base"), QStringLiteral("ODBC"), QStringLiteral("0"));
    Module1::WriteRegistryValue(QStringLiteral("Base"), QStringLiteral("Chemin"), path);
    QxTest::ModalDriver drive([&](QWidget *w) {
        auto *d = qobject_cast<SaisMotdePasse *>(w);
        QVERIFY(d);
        d->findChild<QLineEdit *>("MotDePasse_0")->setText(password);
        d->findChild<QLineEdit *>("MotDePasse_1")->setText(password);
        d->findChild<QPushButton *>("Valider")->click();
    });
    QxTest::MsgRecorder rec; // yes to the creation
    if (!Connection::OpenDatabase(true))
        return QString();
    return path;
}

// The rows as the shells print them: columns joined by "|", a line each.
QString programRows(const QString &sql)
{
    Db::Recordset rs;
    if (!SharedDatabase->query(Db::SqlStatement(sql), rs))
        return QStringLiteral("error: ") + SharedDatabase->lastError().description;
    QString out;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        QStringList cols;
        for (int c = 0; c < rs.columnCount(); ++c)
            cols << rs.text(c);
        out += cols.join(QLatin1Char('|')) + QLatin1Char('\n');
    }
    return out;
}

QString blockWith(const QString &command)
{
    for (const QString &b : QxTest::readmeBlocks(Section))
        if (b.startsWith(command))
            return b;
    return QString();
}

} // namespace

class TestSqliteShells : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { QxTest::closeSharedDatabase(); }

    void readmeCommandsReadTheProgramsFiles_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("plain file") << QString();
        QTest::newRow("file with a password") << QStringLiteral("l'été 中 $x");
    }
    void readmeCommandsReadTheProgramsFiles()
    {
        QFETCH(QString, password);
        const QString path = createFile(password);
        QVERIFY(!path.isEmpty());
        for (const char *name : {"Éléonore Dupré", "eleonore martin", "Zoé", "émile", "Alain", "Eléonore"}) {
            Clients::ClientRecord client;
            client.libsoc = QString::fromUtf8(name);
            QVERIFY(Clients::Save(*SharedDatabase, client, false, {true, true, true}, QStringLiteral("POSTE"), QDate(2026, 3, 2)).ok);
        }
        QStringList rows;
        for (const QString &q : Queries)
            rows << programRows(q);
        QCOMPARE(rows[0], QStringLiteral("1|Éléonore Dupré\n2|eleonore martin\n6|Eléonore\n"));
        // The server's order: accents and case ignored, "Eléonore" before "Éléonore Dupré".
        QCOMPARE(rows[2], QStringLiteral("Alain\nEléonore\nÉléonore Dupré\neleonore martin\némile\nZoé\n"));
        const QString expected = rows.join(QString());
        QxTest::closeSharedDatabase();

        const QStringList env = {QStringLiteral("EXT=") + Extension, QStringLiteral("DB=") + path};
        QByteArray session;
        for (const QString &q : Queries)
            session += q.toUtf8() + ";\n";
        auto check = [](const QxTest::ScriptRun &run, const QString &out) {
            QCOMPARE(run.err, QString());
            QCOMPARE(run.out, out);
            QCOMPARE(run.exitCode, 0);
        };
        if (password.isEmpty()) {
            // The README's two commands, then its session with the other queries.
            const QString commands = blockWith(QStringLiteral("sqlite3 "));
            QCOMPARE(commands.count(QLatin1Char('\n')), 2);
            check(QxTest::runBash(commands, env), QStringLiteral("ok\n") + rows[0]);
            const QString sessionLine = blockWith(QStringLiteral("sqlite3 -cmd \".load '$EXT'\" \"$DB\"\n"));
            QVERIFY(!sessionLine.isEmpty());
            check(QxTest::runBash(sessionLine, env, "pragma integrity_check;\n" + session), QStringLiteral("ok\n") + expected);
            // Without the extension the file names a collation that the shell lacks.
            const QxTest::ScriptRun bare = QxTest::runBash(QStringLiteral("sqlite3 \"$DB\" \"pragma integrity_check\""), env);
            QVERIFY2(bare.err.contains(QStringLiteral("no such collation sequence: qxnocase")), qPrintable(bare.err));
        } else {
            // The password typed at the prompt, then the queries.
            const QString block = blockWith(QStringLiteral("IFS= read"));
            QVERIFY(block.contains(QStringLiteral("sqlcipher ")));
            check(QxTest::runBash(block, env, password.toUtf8() + "\npragma integrity_check;\n" + session), QStringLiteral("\nok\n") + expected);
        }
        if (QTest::currentTestFailed())
            return;

        // The program opens the file as before.
        Module1::WriteRegistryValue(QStringLiteral("Base"), QStringLiteral("Chemin"), path);
        QVERIFY(Connection::OpenDatabase(false));
        QCOMPARE(programRows(Queries[2]), rows[2]);
    }
};
QX_TEST(TestSqliteShells)
#include "test_sqliteshells.moc"

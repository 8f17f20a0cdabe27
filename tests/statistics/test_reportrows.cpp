// Every report kind of both windows, over the generated mix and several criteria, gives
// exactly the rows of the stored table (tests/statistics/reportrows.txt), cell by cell:
// the builders may be rewritten for speed, never for their figures.
//
// The table was written by the builders as they stood before their rewrite. To write it
// again on purpose, run this test with QX_WRITE_REPORT_ROWS naming the file to write.

#include "tests/support/testsupport.h"
#include "tests/support/testdb.h"
#include "tests/statistics/mixfixture.h"
#include "statistics/reportengine.h"
#include "core/sharedstate.h"

#include <QFile>
#include <QLocale>

using namespace Statistics;

namespace {

// One cell as one line's field: backslash, tab and line breaks escaped.
QString escaped(const QString &cell)
{
    QString out;
    out.reserve(cell.size());
    for (QChar ch : cell) {
        switch (ch.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '\t': out += QLatin1String("\\t"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\n': out += QLatin1String("\\n"); break;
        default: out += ch;
        }
    }
    return out;
}

// The runs, each as its heading line followed by its rows.
QMap<QString, QStringList> runAll()
{
    QMap<QString, QStringList> out;
    for (Entity entity : {Entity::Resource, Entity::Client}) {
        const int kinds = entity == Entity::Resource ? 9 : 6;
        for (int kind = 0; kind < kinds; ++kind) {
            for (const QString &variant : MixFixture::variants(entity)) {
                ResultList rows;
                RunContext ctx;
                const bool ok = RunReport(KindOf(entity, kind), MixFixture::criteria(entity, variant), rows, ctx);
                const QString heading = QStringLiteral("%1 %2 %3").arg(entity == Entity::Resource ? "resource" : "client").arg(kind).arg(variant);
                QStringList lines{QStringLiteral("%1 %2").arg(ok ? "ok" : "failed").arg(rows.count())};
                for (int r = 0; r < rows.count(); ++r) {
                    QStringList cells;
                    for (const QString &cell : rows.row(r))
                        cells << escaped(cell);
                    lines << cells.join(QLatin1Char('\t'));
                }
                out.insert(heading, lines);
            }
        }
    }
    return out;
}

// The stored table: "@ heading" lines, each followed by its lines.
QMap<QString, QStringList> readTable(const QString &path)
{
    QMap<QString, QStringList> out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    QString heading;
    for (const QString &line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("@ ")))
            heading = line.mid(2);
        else if (!heading.isEmpty() && !line.isEmpty())
            out[heading] << line;
    }
    return out;
}

bool writeTable(const QString &path, const QMap<QString, QStringList> &runs)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QString text;
    for (auto it = runs.constBegin(); it != runs.constEnd(); ++it)
        text += QStringLiteral("@ ") + it.key() + QLatin1Char('\n') + it.value().join(QLatin1Char('\n')) + QLatin1Char('\n');
    return f.write(text.toUtf8()) > 0;
}

} // namespace

class TestReportRows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::French, QLocale::France)); }
    void cleanupTestCase() { QLocale::setDefault(QLocale::system()); }
    void cleanup() { QxTest::closeSharedDatabase(); }

    void sameRows_data()
    {
        QxTest::addBackendColumn();
        QxTest::addBackendRows();
    }
    void sameRows()
    {
        QX_OPEN_BACKEND(true);
        QVERIFY(MixFixture::fill());
        QxTest::MsgRecorder rec;
        const QMap<QString, QStringList> runs = runAll();
        QVERIFY(rec.messages().isEmpty());

        const QString out = qEnvironmentVariable("QX_WRITE_REPORT_ROWS");
        if (!out.isEmpty()) {
            QVERIFY(writeTable(out + QLatin1Char('.') + backend, runs));
            QSKIP("table written");
        }
        const QMap<QString, QStringList> stored = readTable(QStringLiteral(":/statistics/reportrows.txt"));
        QVERIFY(!stored.isEmpty());
        QCOMPARE(runs.keys(), stored.keys());
        for (auto it = stored.constBegin(); it != stored.constEnd(); ++it) {
            const QStringList &now = runs.value(it.key());
            for (int i = 0; i < qMax(now.size(), it.value().size()); ++i)
                QVERIFY2(now.value(i) == it.value().value(i),
                         qPrintable(it.key() + QStringLiteral(", line ") + QString::number(i) + QStringLiteral("\n  now:    ")
                                    + now.value(i) + QStringLiteral("\n  stored: ") + it.value().value(i)));
        }
    }
};

QX_TEST(TestReportRows)
#include "test_reportrows.moc"

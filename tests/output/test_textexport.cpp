/*
 * Checks the text and bytes a table is exported as, and the error numbers of the file writer. Most
 * tests take a fresh table from twoColumns, alter it and check what TableText or TableFileBytes
 * returns. Cells may carry a code after a bar, as in Client|B, which must not reach the output.
 */
#include "tests/support/testsupport.h"
#include "output/preview/multiline.h"
#include "output/preview/textexport.h"

#include <QFile>

using namespace Preview;

namespace {
// Returned by value, so a test can change its table freely. Both widths are above zero because a
// zero width hides a column.
Tableau twoColumns()
{
    Tableau t;
    t.setCols(2);
    t.setColWidth(0, 3000);
    t.setColWidth(1, 2000);
    t.addRow({QStringLiteral("Client|B"), QStringLiteral("Montant|B")});
    t.addRow({QStringLiteral("Éléonore"), QStringLiteral("12,50|R")});
    return t;
}
}

class TextExportTest : public QObject {
    Q_OBJECT
private slots:
    void writesTabsAndCrLfInTheCodePage()
    {
        const QByteArray bytes = TableFileBytes(twoColumns(), false);
        QCOMPARE(bytes, QByteArray("Client\tMontant\r\n\xC9l\xE9onore\t12,50\r\n"));
        QCOMPARE(TableText(twoColumns(), false, QStringLiteral("\r")), QStringLiteral("Client\tMontant\r\x00c9l\x00e9onore\t12,50\r"));
    }

    void keepsEveryScript()
    {
        // Characters the code page lacks: the whole file goes to UTF-8 with its mark.
        Tableau t = twoColumns();
        t.setText(1, 0, QStringLiteral("Łódź Ω 中|B"));
        QCOMPARE(TableFileBytes(t, false), QByteArray("\xEF\xBB\xBF") + QStringLiteral("Client\tMontant\r\nŁódź Ω 中\t12,50\r\n").toUtf8());
    }

    void leavesOutHiddenColumns()
    {
        Tableau t = twoColumns();
        // A hidden first column still leaves its tab before Montant, while a hidden last column
        // leaves no tab after Client.
        t.setColWidth(0, 0);
        QCOMPARE(TableText(t, false, QStringLiteral("\r\n")), QStringLiteral("\tMontant\r\n\t12,50\r\n"));
        t = twoColumns();
        t.setColWidth(1, 0);
        QCOMPARE(TableText(t, false, QStringLiteral("\r")), QStringLiteral("Client\r\x00c9l\x00e9onore\r"));
    }

    void writesReflowedRowsWithoutBorderCodes()
    {
        Tableau src = twoColumns();
        src.setText(1, 0, QStringLiteral("un deux trois|B"));
        // A character measures 100, so "un deux" takes 700, does not fit the 600 of the first
        // column, and the cell breaks into three rows. The added rows keep the tab of their empty
        // second cell.
        const TextMeasure measure = [](const QString &s, const QString &) { return s.size() * 100.0; };
        const Tableau flowed = BuildBorderCodes(src, {600, 2000}, measure);
        QCOMPARE(TableText(flowed, true, QStringLiteral("\n")),
                 QStringLiteral("Client\tMontant\nun\t12,50\ndeux\t\ntrois\t\n"));
        // A short cell string of a data row is left as it stands, one of four letters emptied.
        Tableau odd;
        odd.setCols(2);
        // The first row keeps the very string the second row loses, so the text alone does not
        // decide.
        odd.addRow({QStringLiteral("GDHB"), QStringLiteral("a|B")});
        odd.addRow({QStringLiteral("GDHB"), QStringLiteral("abc")});
        QCOMPARE(TableText(odd, true, QStringLiteral("\n")), QStringLiteral("GDHB\ta\n\tabc\n"));
    }

    void clipboardRowsEndWithOneCarriageReturn()
    {
        Tableau t = twoColumns();
        t.setText(1, 0, QStringLiteral("deux\r\nlignes"));
        const QString text = TableText(t, false, QStringLiteral("\r"));
        QCOMPARE(text.count(QLatin1Char('\r')), 3); // two rows, and the break inside the cell
        QCOMPARE(text.count(QLatin1Char('\n')), 1);
        QVERIFY(text.endsWith(QStringLiteral("12,50\r")));
    }

    void reportsWriteFailures()
    {
        const QString dir = QxTest::freshDir();
        const QString path = dir + QStringLiteral("/export.txt");
        int number = 0;
        QString description;
        QVERIFY(WriteWholeFile(path, "old", &number, &description));
        // A missing parent folder gives 76; a path that is itself a folder gives 75.
        QVERIFY(!WriteWholeFile(dir + QStringLiteral("/absent/export.txt"), "x", &number, &description));
        QCOMPARE(number, 76);
        QVERIFY(!WriteWholeFile(dir, "x", &number, &description));
        QCOMPARE(number, 75);
        // The second write must replace the content: an append would read back as "oldnew".
        QVERIFY(WriteWholeFile(path, "new", &number, &description));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("new"));
    }
};

QX_TEST(TextExportTest)
#include "test_textexport.moc"

/*
 * Checks how memo text is wrapped to a column width and how table rows become physical lines
 * carrying border letters. A fake measure makes widths exact, so the expected lines can be worked
 * out by counting characters. The wrapping tests reach WrapMemoText through wrap(); the table
 * tests build a Tableau with table(), pass it to BuildBorderCodes and mostly read whole columns
 * back with column(). Qt Test runs a slot's _data partner first, and its columns feed the QFETCH
 * calls by name.
 */
#include "tests/support/testsupport.h"
#include "output/preview/multiline.h"
#include "output/preview/previewcell.h"

using namespace Preview;

namespace {
// Every character 100 twips wide, bold ones 150: line breaks fall at known places.
const TextMeasure kMeasure = [](const QString &text, const QString &codes) {
    return text.size() * (codes.contains(QLatin1Char('B')) ? 150.0 : 100.0);
};

QStringList wrap(double width, const QString &text, const QString &codes = QString())
{
    return WrapMemoText(width, text, codes, kMeasure);
}

Tableau table(const QList<QStringList> &rows, const std::vector<int> &widths)
{
    Tableau t;
    t.setCols(int(widths.size()));
    for (const QStringList &r : rows)
        t.addRow(r);
    return t;
}

QStringList column(const Tableau &t, int c)
{
    QStringList out;
    for (int r = 0; r < t.rows(); ++r)
        out << t.text(r, c);
    return out;
}
}

class MultiLineTest : public QObject {
    Q_OBJECT
private slots:
    void wrapsWords_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("fits") << 1000.0 << "un deux" << QStringList{"un deux"};
        QTest::newRow("space dropped") << 800.0 << "un deux trois" << QStringList{"un deux", "trois"};
        QTest::newRow("dash kept") << 700.0 << "porte-fenêtre" << QStringList{"porte-", "fenêtre"};
        QTest::newRow("line break") << 2000.0 << "un\r\ndeux" << QStringList{"un", "deux"};
        QTest::newRow("two breaks") << 2000.0 << "un\n\ndeux" << QStringList{"un", "", "deux"};
        QTest::newRow("lone CR") << 2000.0 << "un\rdeux" << QStringList{"un", "deux"};
        QTest::newRow("long word cut") << 300.0 << "abcdefgh" << QStringList{"abc", "def", "gh"};
        // At 400 the long word fills the line behind "a " and is then cut every four letters. "gh
        // b" would measure exactly 400, yet b is expected on a line of its own.
        QTest::newRow("long word then words") << 400.0 << "a abcdefgh b" << QStringList{"a ab", "cdef", "gh", "b"};
        QTest::newRow("narrower than a letter") << 50.0 << "abc" << QStringList{"a", "b", "c"};
        // Empty text gives no line at all at a real width, but one empty line at width 0.
        QTest::newRow("empty") << 500.0 << "" << QStringList{};
        QTest::newRow("width 0") << 0.0 << "" << QStringList{""};
        // A break with nothing after it opens no further line and remains in the text.
        QTest::newRow("trailing break stays") << 2000.0 << "fin\n" << QStringList{"fin\n"};
    }
    void wrapsWords()
    {
        QFETCH(double, width);
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        const QStringList got = wrap(width, text);
        QCOMPARE(got, lines);
        // A single letter may exceed the width, since cutting cannot go below one letter: at width
        // 50 each letter still measures 100.
        for (const QString &l : got)
            QVERIFY2(width == 0 || kMeasure(l, QString()) <= width || l.size() == 1, qPrintable(l));
    }

    void linesKeepTheCellCodes()
    {
        // In bold, "un deux" measures 7 x 150 = 1050 and must break at 800; without the code it
        // would be 700 and stay together.
        QCOMPARE(wrap(800, QStringLiteral("un deux trois"), QStringLiteral("|B")),
                 QStringList({"un|B", "deux|B", "trois|B"})); // bold letters are wider
    }

    void rowsBecomePhysicalRowsWithBorders()
    {
        const Tableau src = table({{"Date|B", "Mémo|B", "Qui|B"},
                                   {"14/12", "un deux trois", "Marc|R"},
                                   {"15/12", "court", "Léa"}},
                                  {600, 600, 600});
        const Tableau out = BuildBorderCodes(src, {600, 600, 600}, kMeasure);
        // The border suffix is four characters wide, padded with spaces on its left: H marks a
        // row's first line, B its last, and a one-line row carries both. Wrapping has 600 - 100 =
        // 500 to fill, so the memo takes three lines and its neighbours get blank cells below
        // their text.
        QCOMPARE(column(out, 0), QStringList({"Date|B", "14/12 GDH", "  GD", " GDB", "15/12GDHB"}));
        QCOMPARE(column(out, 1), QStringList({"Mémo|B", "un GDH", "deux  GD", "trois GDB", "courtGDHB"}));
        QCOMPARE(column(out, 2), QStringList({"Qui|B", "Marc|R GDH", "  GD", " GDB", "LéaGDHB"}));
        QCOMPARE(out.colWidth(1), 600);
    }

    void wrapsInsideTheCellInsets_data()
    {
        // The text of a cell is drawn 50 twips inside each side: it wraps to the column less 100.
        QTest::addColumn<int>("columnWidth");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("as wide as the column") << 600 << "abcdef" << QStringList{"abcde", "f"};
        QTest::newRow("as wide as the insets leave") << 600 << "abcde" << QStringList{"abcde"};
        QTest::newRow("words") << 900 << "ab cdefg" << QStringList{"ab", "cdefg"};
        QTest::newRow("narrow column") << 150 << "abc" << QStringList{"a", "b", "c"};
        // 80 - 100 is negative, and the text must still advance one letter a line.
        QTest::newRow("narrower than its insets") << 80 << "ab" << QStringList{"a", "b"};
    }
    void wrapsInsideTheCellInsets()
    {
        QFETCH(int, columnWidth);
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        const Tableau out = BuildBorderCodes(table({{"Mémo|B"}, {text}}, {columnWidth}), {columnWidth}, kMeasure);
        QStringList got;
        for (int r = 1; r < out.rows(); ++r)
            got << SplitBorderedCellString(out.text(r, 0)).text;
        QCOMPARE(got, lines);
        QVERIFY(BeginsRecord(out, 1));
        for (int r = 2; r < out.rows(); ++r)
            QVERIFY(!BeginsRecord(out, r));
    }

    void emptyRowsAndHiddenColumns()
    {
        // An all-empty row still prints one empty line; a hidden column's cells are emptied.
        const Tableau src = table({{"A|B", "B|B"}, {"", ""}, {"x", "secret"}}, {1000, 0});
        const Tableau out = BuildBorderCodes(src, {1000, 0}, kMeasure);
        QCOMPARE(column(out, 0), QStringList({"A|B", "GDHB", "xGDHB"}));
        // The hidden column loses its title too, while its data cells keep their border letters.
        QCOMPARE(column(out, 1), QStringList({"", "GDHB", "GDHB"}));
    }
};

QX_TEST(MultiLineTest)
#include "test_multiline.moc"

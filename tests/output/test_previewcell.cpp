/*
 * Checks how a cell string is split into text, codes and borders, how Impression::DrawCell draws
 * such a cell, and how Tableau keeps its texts when resized. The drawing tests build a PreviewCell
 * with cellOf and draw it on a RecordingSurface, which keeps the operations as a list to be
 * inspected instead of painting them. DrawCell also changes the cell it is given, so several
 * checks read the cell again after the call. Operations pile up on the surface, and a test that
 * counts them clears the list between its steps.
 */
#include "tests/support/testsupport.h"
#include "tests/output/recordingsurface.h"
#include "output/preview/previewcell.h"
#include "output/preview/tableau.h"

using Preview::PreviewCell;

namespace {
// Fills the fields directly, without the splitting functions, so a fault in those does not disturb
// the drawing tests. The default borders "S" stand for a cell boxed on all four sides.
PreviewCell cellOf(const QString &text, const QString &codes, int width = 2000, const QString &borders = QStringLiteral("S"))
{
    PreviewCell c;
    c.Text = text;
    c.Codes = codes;
    c.Width = width;
    c.Borders = borders;
    return c;
}

// The sides drawn for a cell at (x, y) of width w: "H" top, "G" left, "D" right, "B" bottom.
QString sides(const RecordingSurface &s, int x, int y, int w, int h = 300)
{
    // End points must match exactly, with lines running left to right or top to bottom; a line
    // that fits no side adds "?". A side drawn twice appears twice, so a comparison also catches
    // repeated lines.
    QString out;
    for (const DrawOp &l : s.of(DrawOp::Line)) {
        if (l.x1 == x && l.y1 == y && l.x2 == x + w && l.y2 == y) out += QLatin1Char('H');
        else if (l.x1 == x && l.y1 == y && l.x2 == x && l.y2 == y + h) out += QLatin1Char('G');
        else if (l.x1 == x + w && l.y1 == y && l.x2 == x + w && l.y2 == y + h) out += QLatin1Char('D');
        else if (l.x1 == x && l.y1 == y + h && l.x2 == x + w && l.y2 == y + h) out += QLatin1Char('B');
        else out += QLatin1Char('?');
    }
    // Sorting makes the result independent of the drawing order: a full box always reads "BDGH".
    std::sort(out.begin(), out.end());
    return out;
}
}

class PreviewCellTest : public QObject {
    Q_OBJECT
private slots:
    void splitsCellStrings_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<bool>("bordered");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("codes");
        QTest::addColumn<QString>("borders");
        QTest::newRow("plain") << "Dupont" << false << "Dupont" << "" << "";
        QTest::newRow("codes") << "Total|RBO" << false << "Total" << "RBO" << "";
        // Only the first bar separates text from codes; a later one stays among the codes.
        QTest::newRow("two bars") << "a|b|B" << false << "a" << "b|B" << "";
        QTest::newRow("codes only") << "|X" << false << "" << "X" << "";
        // Of 120 codes the first 99 are kept and the rest dropped.
        QTest::newRow("99 codes read") << QString(QStringLiteral("t|") + QString(120, QLatin1Char('B'))) << false << "t"
                                       << QString(99, QLatin1Char('B')) << "";
        // The bordered form takes the last four characters as borders, blanks included, before it
        // looks for the bar: "Mémo|B GDH" gives " GDH", and the remaining "Mémo|B" gives the text
        // and the code B.
        QTest::newRow("bordered") << "Mémo|B GDH" << true << "Mémo" << "B" << " GDH";
        QTest::newRow("border only") << "  GD" << true << "" << "" << "  GD";
        QTest::newRow("bordered plain") << "abcGDHB" << true << "abc" << "" << "GDHB";
    }
    void splitsCellStrings()
    {
        QFETCH(QString, cell);
        QFETCH(bool, bordered);
        const Preview::CellParts p = bordered ? Preview::SplitBorderedCellString(cell) : Preview::SplitCellString(cell);
        QTEST(p.text, "text");
        QTEST(p.codes, "codes");
        QTEST(p.borders, "borders");
    }

    void placesTextByAlignment()
    {
        RecordingSurface s;
        PreviewCell left = cellOf(QStringLiteral("Dupont"), QString());
        Impression::DrawCell(s, 1000, 3000, left);
        PreviewCell right = cellOf(QStringLiteral("12,50"), QStringLiteral("R"));
        Impression::DrawCell(s, 3000, 3000, right);

        // The text starts 50 twips right of the cell's corner and 20 below it: 1000 + 50 and 3000
        // + 20. Without codes it is plain 8 point type.
        const DrawOp l = s.text(QStringLiteral("Dupont"));
        QCOMPARE(l.x, 1050.0);
        QCOMPARE(l.y, 3020.0);
        QVERIFY(!l.bold && !l.italic);
        QCOMPARE(l.points, 8.0);
        const DrawOp r = s.text(QStringLiteral("12,50"));
        // The start of a right-aligned text depends on its measured width, so its end is checked
        // instead: 3000 + 2000 - 50 = 4950.
        QVERIFY(qAbs(r.x + s.textWidth(QStringLiteral("12,50")) - (3000 + 2000 - 50)) < 0.01);
        QCOMPARE(r.y, 3020.0);
    }

    void codesSetTheFont()
    {
        RecordingSurface s;
        // The B still counts although a lower case letter and a second bar stand before it.
        PreviewCell a = cellOf(QStringLiteral("a"), QStringLiteral("b|B"));
        Impression::DrawCell(s, 0, 0, a);
        PreviewCell b = cellOf(QStringLiteral("b"), QStringLiteral("Ib"));
        Impression::DrawCell(s, 0, 0, b);
        QVERIFY(s.text(QStringLiteral("a")).bold);
        QVERIFY(!s.text(QStringLiteral("b")).bold); // lower case is no code
        QVERIFY(s.text(QStringLiteral("b")).italic);
    }

    void cutsWideTexts()
    {
        // A text is cut to what fits between the cell's insets, 50 twips inside each side.
        RecordingSurface s;
        const QString text = QStringLiteral("Société Générale des Travaux Publics");
        PreviewCell left = cellOf(text, QString(), 1200);
        // DrawCell writes the shortened text back into left.Text, which the checks below read. A
        // width of 1200 less two insets of 50 leaves 1100 twips.
        Impression::DrawCell(s, 0, 0, left);
        QVERIFY(text.startsWith(left.Text) && left.Text.size() < text.size());
        QVERIFY(s.textWidth(left.Text) <= 1100);
        // With one more character the text would no longer fit, so the cut is no shorter than
        // needed.
        QVERIFY(s.textWidth(text.left(left.Text.size() + 1)) > 1100);

        // With R the end of the text is kept and its beginning dropped, the reverse of the
        // left-aligned case.
        PreviewCell right = cellOf(text, QStringLiteral("R"), 1200);
        Impression::DrawCell(s, 0, 0, right);
        QVERIFY(text.endsWith(right.Text) && right.Text.size() < text.size());
        QVERIFY(s.textWidth(text.right(right.Text.size() + 1)) > 1100);
        QVERIFY(s.text(right.Text).x >= 50);

        // The insets leave 140 - 100 = 40 twips, too few for a "W", so the text becomes empty. A
        // width of 0, less than the insets themselves, must end the same way.
        PreviewCell wide = cellOf(QStringLiteral("W"), QString(), 140);
        Impression::DrawCell(s, 0, 0, wide);
        QCOMPARE(wide.Text, QString());
        PreviewCell none = cellOf(QStringLiteral("x"), QString(), 0);
        Impression::DrawCell(s, 0, 0, none);
        QCOMPARE(none.Text, QString());
        // The two cells whose text was cut to nothing record no text operation at all.
        QCOMPARE(s.texts(), QStringList() << left.Text << right.Text);
    }

    void bordersAndShading()
    {
        RecordingSurface s;
        // "|X": no lines; the next cell is boxed again.
        PreviewCell x = cellOf(QString(), QStringLiteral("X"), 1000);
        Impression::DrawCell(s, 0, 0, x);
        QCOMPARE(s.ops.size(), 0);
        PreviewCell next = cellOf(QStringLiteral("n"), QString(), 1000);
        Impression::DrawCell(s, 1000, 0, next);
        QCOMPARE(sides(s, 1000, 0, 1000), QStringLiteral("BDGH"));

        // "O" with "X" is still the shaded box; a shade never carries to the next cell.
        s.ops.clear();
        PreviewCell ox = cellOf(QStringLiteral("t"), QStringLiteral("OX"), 1000);
        Impression::DrawCell(s, 0, 0, ox);
        // The flag is back at 0 once the cell is drawn, even for a shaded cell.
        QCOMPARE(ox.Shaded, 0);
        PreviewCell plain = cellOf(QStringLiteral("u"), QString(), 1000);
        Impression::DrawCell(s, 1000, 0, plain);
        const QList<DrawOp> boxes = s.of(DrawOp::Box);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(QList<int>({boxes[0].x1, boxes[0].y1, boxes[0].x2, boxes[0].y2}), QList<int>({0, 0, 1000, 300}));
        // All four lines belong to the plain cell; the shaded one is a single Box without lines of
        // its own.
        QCOMPARE(s.of(DrawOp::Line).size(), 4);

        // A multi-line first row: bold text, left, right and top sides only.
        s.ops.clear();
        const Preview::CellParts p = Preview::SplitBorderedCellString(QStringLiteral("Mémo|B GDH"));
        PreviewCell m = cellOf(p.text, p.codes, 1500, p.borders);
        Impression::DrawCell(s, 200, 2300, m);
        // The blank in " GDH" leaves the bottom side B undrawn, so the box stays open towards the
        // row below.
        QCOMPARE(sides(s, 200, 2300, 1500), QStringLiteral("DGH"));
        QVERIFY(s.text(QStringLiteral("Mémo")).bold);
        s.ops.clear();
        // Empty borders draw no side, in contrast to the default "S".
        PreviewCell empty = cellOf(QString(), QString(), 1500, QString());
        Impression::DrawCell(s, 0, 0, empty);
        QCOMPARE(s.ops.size(), 0);
    }

    void tableKeepsCellsWhenResized()
    {
        Preview::Tableau t;
        t.setCols(2);
        t.addRow({QStringLiteral("A|B"), QStringLiteral("B|B")});
        // The table has two columns, so the third value is ignored rather than adding a column.
        t.addRow({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("dropped")});
        t.setColWidth(1, 7500);
        // Widening keeps texts and widths; the new column starts out empty.
        t.setCols(3);
        QCOMPARE(t.text(1, 1), QStringLiteral("2"));
        QCOMPARE(t.text(1, 2), QString());
        QCOMPARE(t.colWidth(1), 7500);
        t.setCols(1);
        QCOMPARE(t.text(0, 0), QStringLiteral("A|B"));
        QCOMPARE(t.text(0, 1), QString()); // outside the table
        // Clearing empties the texts but leaves both rows in place.
        t.clear();
        QCOMPARE(t.rows(), 2);
        QCOMPARE(t.text(0, 0), QString());
    }
};

QX_TEST(PreviewCellTest)
#include "test_previewcell.moc"

/*
 * Checks how a table is fitted to a page, split into pages and drawn, by reading back the
 * operations kept by a RecordingSurface. Each test fills a PreviewDocument, calls layout() with
 * the page size, then draws one page with drawPreviewPage() or a range with printPages(). Layout
 * comes first because the fitted widths, the rows per page and the page count that drawing relies
 * on are checked as its results. Expected positions share one grid: the title row starts at 2000,
 * the data at 2300, and each line is 300 high.
 */
#include "tests/support/testsupport.h"
#include "tests/output/recordingsurface.h"
#include "output/preview/previewdocument.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

using namespace Preview;

namespace {
// A fixed day makes the date line of the page header predictable: "Date : 14/12/2026".
const QDate kToday(2026, 12, 14);

// A document of `rows` data rows of three columns; cell (r, c) reads "r<r>c<c>".
PreviewDocument documentOf(int rows, const QList<int> &widths = {2000, 3000, 1500})
{
    PreviewDocument d;
    d.title = QStringLiteral("Liste des clients");
    d.table.setCols(int(widths.size()));
    QStringList titles;
    for (int c = 0; c < widths.size(); ++c) {
        d.table.setColWidth(c, widths[c]);
        titles << QStringLiteral("T%1|B").arg(c);
    }
    // The bold titles take table row 0, so data row r is also table row r. The document is
    // returned without a layout; callers run layout() themselves, with the page size they want to
    // test.
    d.table.addRow(titles);
    for (int r = 1; r <= rows; ++r) {
        QStringList cells;
        for (int c = 0; c < widths.size(); ++c)
            cells << QStringLiteral("r%1c%2").arg(r).arg(c);
        d.table.addRow(cells);
    }
    return d;
}

QStringList headers(const RecordingSurface &s)
{
    // The page number is printed once a page, so the size of this list is also the number of pages
    // drawn.
    return s.texts().filter(QStringLiteral("Page :"));
}

QList<int> boxesAt(const RecordingSurface &s, int y)
{
    QList<int> xs;
    // For a box, y1 is the top edge. The left edges come back in drawing order, which the callers
    // compare from left to right.
    for (const DrawOp &b : s.of(DrawOp::Box))
        if (b.y1 == y)
            xs << b.x1;
    return xs;
}
}

class PageLayoutTest : public QObject {
    Q_OBJECT
private slots:
    void fitsColumnsToThePage_data()
    {
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<QList<int>>("fitted");
        QTest::newRow("fits") << QList<int>{3000, 5000} << QList<int>{3000, 5000};
        QTest::newRow("exactly the width") << QList<int>{4535, 4535} << QList<int>{4535, 4535};
        // 9470 - 400 = 9070 over 10500: every width by one ratio, rounded down.
        QTest::newRow("shrunk") << QList<int>{3000, 7500} << QList<int>{2591, 6478};
        QTest::newRow("all zero") << QList<int>{0, 0} << QList<int>{0, 0};
    }
    void fitsColumnsToThePage()
    {
        QFETCH(QList<int>, widths);
        QFETCH(QList<int>, fitted);
        PreviewDocument d = documentOf(3, widths);
        d.layout(9470, 13550);
        QList<int> got;
        int sum = 0;
        for (int c = 0; c < d.table.cols(); ++c) {
            got << d.table.colWidth(c);
            sum += d.table.colWidth(c);
        }
        QCOMPARE(got, fitted);
        QCOMPARE(d.tableWidth, sum);
        // Rounding each width down keeps the sum within the limit: 2591 + 6478 = 9069, one less
        // than the 9070 available.
        QVERIFY(d.tableWidth <= 9470 - 400);
        // A second layout starts again from the caller's widths.
        d.layout(9470, 13550);
        QCOMPARE(d.table.colWidth(0), fitted[0]);

        RecordingSurface s;
        d.drawPreviewPage(s, 1, 1, kToday); // no division by zero for a table of no width
        QCOMPARE(d.pageCount, 1);
    }

    void fitsOnlyTheFirst51Columns()
    {
        // Further columns are outside the design: they keep their own widths.
        PreviewDocument d = documentOf(1, QList<int>(60, 300));
        d.layout(9470, 13550);
        // The first 51 columns add up to 15300, so each shrinks from 300 to 300 x 9070 / 15300 =
        // 177 after truncation. Index 55 lies beyond them and stays at 300.
        QCOMPARE(d.unfittedTableWidth, 51 * 300);
        QCOMPARE(d.table.colWidth(0), int(300.0 * 9070 / (51 * 300)));
        QCOMPARE(d.table.colWidth(55), 300);
    }

    void placesTheTable()
    {
        PreviewDocument d = documentOf(1);
        d.layout(9470, 13550);
        // The three default widths make 6500, and 4735 - 3250 puts the left edge at 1485.
        QCOMPARE(d.tableLeft(), int(std::floor(9470 / 2.0 - 6500 / 2.0)));
        // Changing this flag after the layout is enough to move the table; no second layout is
        // needed.
        d.centre = false;
        QCOMPARE(d.tableLeft(), 200);
        RecordingSurface s;
        d.drawPreviewPage(s, 1, 1, kToday);
        // Each box starts where the previous column ends: 200, then 200 + 2000, then 2200 + 3000.
        // The cell text below sits 50 to the right of its column's edge and 20 under the top of
        // its row, hence 2250 and 2320.
        QCOMPARE(boxesAt(s, 2000), QList<int>({200, 2200, 5200}));
        QCOMPARE(s.text(QStringLiteral("r1c1")).x, 2250.0);
        QCOMPARE(s.text(QStringLiteral("r1c1")).y, 2320.0);
    }

    void countsPages_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pages");
        // The rows on a page are what fits below 3000 units of fixed space: (13550 - 3000) / 300
        // gives 35 whole rows, so the 36th opens page 2 and the 71st page 3.
        QTest::newRow("35 rows") << 13550 << 35 << 1;
        QTest::newRow("36 rows") << 13550 << 36 << 2;
        QTest::newRow("70 rows") << 13550 << 70 << 2;
        QTest::newRow("71 rows") << 13550 << 71 << 3;
        QTest::newRow("no row") << 13550 << 0 << 0;
        // (16000 - 3000) / 300 leaves 43 whole rows, and 86 rows fill exactly two pages without a
        // blank third one.
        QTest::newRow("43 a page") << 16000 << 86 << 2;
        // No whole row fits here, yet each page must take at least one or the paging could not
        // advance.
        QTest::newRow("page shorter than a row") << 3000 << 3 << 3;
    }
    void countsPages()
    {
        QFETCH(int, height);
        QFETCH(int, rows);
        QFETCH(int, pages);
        PreviewDocument d = documentOf(rows);
        d.layout(9470, height);
        QCOMPARE(d.pageCount, pages);
        RecordingSurface s(9470, height);
        // With no rows the range asked for is 1 to 0; nothing is printed and the result is false.
        QCOMPARE(d.printPages(s, 1, pages, kToday), pages > 0);
        QCOMPARE(headers(s).size(), pages);
        QCOMPARE(s.texts().filter(QStringLiteral("c0")).size(), rows); // every row once
    }

    void drawsTheAskedPage()
    {
        PreviewDocument d = documentOf(71);
        d.layout(9470, 13550);
        QCOMPARE(d.rowsPerPage, 35);
        RecordingSurface s;
        // The result is the number of the page really drawn, which differs from the one asked for
        // when that lies past the end.
        QCOMPARE(d.drawPreviewPage(s, 2, 1, kToday), 2);
        QCOMPARE(s.text(QStringLiteral("r36c0")).y, 2320.0);
        QCOMPARE(s.text(QStringLiteral("r70c0")).y, 2320.0 + 34 * 300);
        QCOMPARE(s.texts().filter(QStringLiteral("c0")).size(), 35);
        // The surface keeps adding to its list, so the operations of the earlier page must go
        // before the next one is counted.
        s.ops.clear();
        // A page beyond the last shows the last one.
        QCOMPARE(d.drawPreviewPage(s, 9, 1, kToday), 3);
        QCOMPARE(headers(s), QStringList({"Page :3/3"}));
        QCOMPARE(s.texts().filter(QStringLiteral("c0")), QStringList({"r71c0"}));

        PreviewDocument empty = documentOf(0);
        empty.layout(9470, 13550);
        s.ops.clear();
        // A document without rows still gets its page header on the preview, numbered 0/0, whereas
        // printPages() draws nothing for it.
        QCOMPARE(empty.drawPreviewPage(s, 1, 1, kToday), 0);
        QCOMPARE(headers(s), QStringList({"Page :0/0"}));
    }

    void drawsThePageHeader()
    {
        PreviewDocument d = documentOf(40);
        // A carriage return splits the title into two lines, each centred by its own width.
        d.title = QStringLiteral("Liste des clients\rDu 01/12/2026 au 31/12/2026");
        d.layout(9470, 13550);
        RecordingSurface s;
        d.drawPreviewPage(s, 2, 1, kToday);
        const DrawOp page = s.text(QStringLiteral("Page :2/2"));
        QCOMPARE(QPointF(page.x, page.y), QPointF(50, 200));
        QCOMPARE(page.points, 10.0);
        QVERIFY(!page.bold);
        // textHeight() and textWidth() measure with the font currently set on the surface. Drawing
        // leaves its last font behind, so the header's size and weight are set again before the
        // expected position is worked out.
        s.setFontSize(10);
        s.setBold(false);
        const DrawOp date = s.text(QStringLiteral("Date : 14/12/2026"));
        QCOMPARE(date.x, 50.0);
        QVERIFY(qAbs(date.y - (200 + s.textHeight())) < 0.01);

        s.setFontSize(15);
        s.setBold(true);
        const DrawOp first = s.text(QStringLiteral("Liste des clients"));
        const DrawOp second = s.text(QStringLiteral("Du 01/12/2026 au 31/12/2026"));
        QVERIFY(first.bold && first.points == 15);
        QCOMPARE(first.x, std::floor(9470 / 2.0 - s.textWidth(first.text) / 2));
        QCOMPARE(first.y, 1000.0);
        QCOMPARE(second.x, std::floor(9470 / 2.0 - s.textWidth(second.text) / 2));
        QVERIFY(qAbs(second.y - (1000 + s.textHeight())) < 0.01);

        // The title row, shaded and boxed at 2000, bold from its codes.
        QCOMPARE(boxesAt(s, 2000).size(), 3);
        QVERIFY(s.text(QStringLiteral("T0")).bold);

        // A trailing carriage return must not show up in the drawn title. Only the title changes
        // between the two passes, so the earlier layout still serves.
        for (const QString &title : {QStringLiteral("Seul\r"), QStringLiteral("Seul")}) {
            d.title = title;
            RecordingSurface t;
            d.drawPreviewPage(t, 1, 1, kToday);
            QCOMPARE(t.texts().filter(QStringLiteral("Seul")), QStringList({"Seul"}));
        }
    }

    void scalesFontsOnThePreview()
    {
        PreviewDocument d = documentOf(2);
        d.layout(9470, 13550);
        RecordingSurface s;
        s.setFontScale(0.5);
        d.drawPreviewPage(s, 1, 0.5, kToday);
        // The base sizes are 10 points for the header lines, 15 for the title and 8 for the cells,
        // each halved here.
        QCOMPARE(s.text(QStringLiteral("Page :1/1")).points, 5.0);
        QCOMPARE(s.text(QStringLiteral("Liste des clients")).points, 7.5);
        QCOMPARE(s.text(QStringLiteral("r1c0")).points, 4.0);
    }

    void leavesOutTheTitleRow()
    {
        PreviewDocument d = documentOf(40);
        d.noHeaderRow = true;
        d.layout(9470, 13550);
        RecordingSurface s;
        d.drawPreviewPage(s, 1, 1, kToday);
        QVERIFY(s.of(DrawOp::Box).isEmpty());
        // No text T0 was drawn, and the lookup then yields an operation of kind NewPage, a kind
        // that no drawn text has.
        QVERIFY(s.text(QStringLiteral("T0")).kind == DrawOp::NewPage);
        // The first data row stays at 2320: the space of the title row is kept even when the row
        // itself is left out.
        QCOMPARE(s.text(QStringLiteral("r1c0")).y, 2320.0);
    }

    void keepsEachRowOnOnePage_data()
    {
        // Table rows of that many lines ("k.l" is line l of row k), on pages of that many
        // lines; the lines each page shows.
        QTest::addColumn<QList<int>>("rowLines");
        QTest::addColumn<int>("pageLines");
        QTest::addColumn<QStringList>("pages");
        QTest::newRow("one line each") << QList<int>{1, 1, 1, 1, 1, 1, 1} << 5
                                       << QStringList{"1.1 2.1 3.1 4.1 5.1", "6.1 7.1"};
        QTest::newRow("a row that would cross the end begins the next page")
            << QList<int>{2, 2, 2} << 5 << QStringList{"1.1 1.2 2.1 2.2", "3.1 3.2"};
        QTest::newRow("a row that ends with the page") << QList<int>{2, 3, 1} << 5 << QStringList{"1.1 1.2 2.1 2.2 2.3", "3.1"};
        // Row 2 does not fit in the four lines left after 1.1, so it starts page 2. Its seven
        // lines exceed a whole page, so five stay there and two go on to page 3, where row 3
        // follows directly.
        QTest::newRow("a row taller than a page begins one and is cut at its end")
            << QList<int>{1, 7, 1} << 5 << QStringList{"1.1", "2.1 2.2 2.3 2.4 2.5", "2.6 2.7 3.1"};
        QTest::newRow("a tall first row") << QList<int>{7} << 5 << QStringList{"1.1 1.2 1.3 1.4 1.5", "1.6 1.7"};
        // The rest of row 1 takes one line of page 2 and row 2 exactly the other four, which
        // pushes row 3 to page 3.
        QTest::newRow("the page after a tall row fills up") << QList<int>{6, 4, 1} << 5
                                                            << QStringList{"1.1 1.2 1.3 1.4 1.5", "1.6 2.1 2.2 2.3 2.4", "3.1"};
        QTest::newRow("one line a page") << QList<int>{2, 1} << 1 << QStringList{"1.1", "1.2", "2.1"};
        QTest::newRow("no row") << QList<int>{} << 5 << QStringList{};
    }
    void keepsEachRowOnOnePage()
    {
        QFETCH(QList<int>, rowLines);
        QFETCH(int, pageLines);
        QFETCH(QStringList, pages);
        PreviewDocument d;
        d.multiLine = true;
        d.table.setCols(2);
        d.table.setColWidth(0, 1500);
        d.table.setColWidth(1, 3000);
        d.table.addRow({QStringLiteral("N|B"), QStringLiteral("Mémo|B")});
        for (int k = 1; k <= rowLines.size(); ++k) {
            QStringList lines;
            // Explicit breaks set the number of lines of each row, since these short texts never
            // reach the width of the column.
            for (int l = 1; l <= rowLines[k - 1]; ++l)
                lines << QStringLiteral("%1.%2").arg(k).arg(l);
            d.table.addRow({QStringLiteral("n%1").arg(k), lines.join(QLatin1Char('\n'))});
        }
        // The inverse of the rows-per-page division, so that the page holds exactly pageLines
        // lines; the check on rowsPerPage confirms it.
        const int height = 3000 + pageLines * 300;
        d.layout(9470, height);
        QCOMPARE(d.rowsPerPage, pageLines);
        QCOMPARE(d.pageCount, int(pages.size()));

        // Anchored at both ends, so that titles, row numbers such as n1 and the page header are
        // not taken for memo lines.
        static const QRegularExpression line(QStringLiteral("^\\d+\\.\\d+$"));
        auto shown = [](const QList<DrawOp> &ops) {
            QStringList out;
            for (const DrawOp &op : ops)
                if (op.kind == DrawOp::Text && line.match(op.text).hasMatch())
                    out << op.text;
            return out.join(QLatin1Char(' '));
        };
        // The preview's pages and the printed ones, one sheet a page.
        QStringList previewed, printed;
        for (int p = 1; p <= d.pageCount; ++p) {
            RecordingSurface s(9470, height);
            QCOMPARE(d.drawPreviewPage(s, p, 1, kToday), p);
            previewed << shown(s.ops);
        }
        QCOMPARE(previewed, pages);
        RecordingSurface s(9470, height);
        QCOMPARE(d.printPages(s, 1, d.pageCount, kToday), !pages.isEmpty());
        QList<DrawOp> sheet;
        // The printed list has page breaks only between sheets. The extra NewPage at the end makes
        // the loop store the last sheet too.
        for (const DrawOp &op : s.ops + QList<DrawOp>{DrawOp{DrawOp::NewPage}}) {
            if (op.kind != DrawOp::NewPage) {
                sheet << op;
                continue;
            }
            // When nothing was printed, the added NewPage is the only operation, and the empty
            // sheet before it must not count as a page.
            if (!sheet.isEmpty())
                printed << shown(sheet);
            sheet.clear();
        }
        QCOMPARE(printed, pages);
        QCOMPARE(headers(s).size(), pages.size());
        // Each row's number cell stands on the page of its first line.
        for (int k = 1; k <= rowLines.size(); ++k) {
            // Splitting at the spaces compares whole entries, so looking for "1.1" cannot stop at
            // "11.1". The index found is counted from 0 and pages from 1, hence the + 1.
            const int page = int(std::find_if(pages.begin(), pages.end(), [&](const QString &p) {
                                     return p.split(QLatin1Char(' ')).contains(QStringLiteral("%1.1").arg(k));
                                 }) - pages.begin()) + 1;
            RecordingSurface one(9470, height);
            d.drawPreviewPage(one, page, 1, kToday);
            QVERIFY2(one.texts().contains(QStringLiteral("n%1").arg(k)), qPrintable(QString::number(k)));
        }
    }

    void closesRowsCutByAPageBreak()
    {
        // One table row of 40 lines on pages of 35: it is closed at the end of page 1 and at
        // the top of page 2, with or without the title row above it; no line between its lines.
        for (const bool noHeaderRow : {false, true}) {
            PreviewDocument d;
            d.multiLine = true;
            d.noHeaderRow = noHeaderRow;
            d.table.setCols(2);
            d.table.setColWidth(0, 1500);
            d.table.setColWidth(1, 3000);
            d.table.addRow({QStringLiteral("Date|B"), QStringLiteral("Mémo|B")});
            QStringList words;
            for (int i = 1; i <= 40; ++i)
                words << QStringLiteral("ligne%1").arg(i);
            d.table.addRow({QStringLiteral("14/12"), words.join(QLatin1Char('\n'))});
            d.table.addRow({QStringLiteral("15/12"), QStringLiteral("un\ndeux")});
            d.layout(9470, 13550);
            // One title row, 40 lines and 2 lines make 43 physical rows after the layout, against
            // the three rows added above.
            QCOMPARE(d.table.rows(), 43);
            QCOMPARE(d.pageCount, 2);
            // The lines below the title row on each page: top, end of row, bottom.
            const QList<QList<int>> expected = {{2300, 2300 + 35 * 300}, {2300, 2300 + 5 * 300, 2300 + 7 * 300}};
            for (int page = 1; page <= 2; ++page) {
                RecordingSurface s;
                d.drawPreviewPage(s, page, 1, kToday);
                QList<int> ys;
                // Only horizontal lines count, and each height once, because several cells may
                // draw their edge at the same height.
                for (const DrawOp &l : s.of(DrawOp::Line))
                    if (l.y1 == l.y2 && !ys.contains(l.y1))
                        ys << l.y1;
                // Without its own top line, a row below the title row is closed by the title
                // row's box.
                for (const DrawOp &b : s.of(DrawOp::Box))
                    if (b.y1 + b.y2 == 2300 && !ys.contains(2300))
                        ys << 2300;
                std::sort(ys.begin(), ys.end());
                QCOMPARE(ys, expected[page - 1]);
            }
        }
    }

    void keepsTextInsideItsColumn()
    {
        // Real fonts: every text, wrapped or cut, is drawn inside its cell's insets, and in
        // multi-line mode every wrapped line is drawn whole.
        for (const bool multiLine : {true, false}) {
            PreviewDocument d;
            d.multiLine = multiLine;
            const QList<int> widths = {1200, 2600, 1900};
            d.table.setCols(3);
            for (int c = 0; c < 3; ++c)
                d.table.setColWidth(c, widths[c]);
            d.table.addRow({QStringLiteral("Date|B"), QStringLiteral("Mémo|B"), QStringLiteral("Montant|B")});
            const QStringList memos = {QStringLiteral("Appeler le client pour confirmer le rendez-vous de pose, prévoir l'échafaudage"),
                                       QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW fin"),
                                       QStringLiteral("Société Générale des Travaux Publics et Ouvrages d'Art")};
            // Twelve rows pair each of the three memos with both regular and bold text, as r % 3
            // and r % 2 run through all six combinations twice. The memo of W's has no space to
            // break at until its last word.
            for (int r = 0; r < 12; ++r)
                d.table.addRow({QStringLiteral("14/12/2026 %1").arg(r), memos[r % 3] + (r % 2 ? QStringLiteral("|B") : QString()),
                                QStringLiteral("1 234 567,%1 €|R").arg(r)});
            d.layout(9470, 13550);
            QStringList drawn, lines;
            for (int page = 1; page <= d.pageCount; ++page) {
                RecordingSurface s;
                d.drawPreviewPage(s, page, 1, kToday);
                for (const DrawOp &t : s.of(DrawOp::Text)) {
                    if (t.y < 2300)
                        continue; // the header and the title row
                    int left = d.tableLeft(), c = 0;
                    // Finds the column from the text's x. The widths total 5700 and need no
                    // shrinking, so the original ones still give the column edges: with the table
                    // at 1885, a text at 3135 passes 1885 + 1200 and lands in column 1.
                    while (c + 1 < 3 && t.x >= left + widths[c])
                        left += widths[c++];
                    // Each text has to be measured in the font it was drawn with, not in the one
                    // the page ended on.
                    s.setFontSize(t.points);
                    s.setBold(t.bold);
                    s.setItalic(t.italic);
                    QVERIFY2(t.x >= left + 50 - 0.01, qPrintable(t.text));
                    QVERIFY2(t.x + s.textWidth(t.text) <= left + d.table.colWidth(c) - 50 + 0.01, qPrintable(t.text));
                    drawn << t.text;
                }
            }
            // Without wrapping, a long text is cut to its cell, so what is drawn need not equal
            // the table's text.
            if (!multiLine)
                continue;
            // After the layout the table holds the wrapped lines, and walking it row by row gives
            // the same order as drawing page after page. Blank cells beside a taller memo are
            // skipped because they draw no text.
            for (int r = 1; r < d.table.rows(); ++r)
                for (int c = 0; c < 3; ++c)
                    if (const QString text = SplitBorderedCellString(d.table.text(r, c)).text; !text.isEmpty())
                        lines << text;
            QCOMPARE(drawn, lines);
        }
    }

    void printsPageRanges()
    {
        PreviewDocument d = documentOf(80);
        d.layout(9470, 13550);
        QCOMPARE(d.pageCount, 3);
        RecordingSurface s;
        QVERIFY(d.printPages(s, 2, 3, kToday));
        QCOMPARE(headers(s), QStringList({"Page :2/3", "Page :3/3"}));
        // A page break is issued between two pages, not before the first or after the last, so
        // printing two pages takes one.
        QCOMPARE(s.of(DrawOp::NewPage).size(), 1);
        const QStringList rows = s.texts().filter(QStringLiteral("c0"));
        QCOMPARE(rows.first(), QStringLiteral("r36c0"));
        // 80 rows split into 35, 35 and 10, so pages 2 and 3 run from row 36 to row 80.
        QCOMPARE(rows.last(), QStringLiteral("r80c0"));
        QCOMPARE(s.text(QStringLiteral("r71c0")).y, 2320.0);
        QCOMPARE(boxesAt(s, 2000).size(), 6); // the title row on both pages

        // A range past the last page is kept within it.
        RecordingSurface t;
        // Both ends of the range are brought back to page 3, which is printed once with its 10
        // rows.
        QVERIFY(d.printPages(t, 7, 9, kToday));
        QCOMPARE(headers(t), QStringList({"Page :3/3"}));
        QCOMPARE(t.texts().filter(QStringLiteral("c0")).size(), 10);

        PreviewDocument empty = documentOf(0);
        empty.layout(9470, 13550);
        RecordingSurface u;
        // An empty document prints nothing, not even a page header, and the false result tells the
        // caller so.
        QVERIFY(!empty.printPages(u, 1, 1, kToday));
        QVERIFY(u.ops.isEmpty());
    }
};

// The test class is declared in a .cpp file, so its moc output has to be included here, after the
// class definition.
QX_TEST(PageLayoutTest)
#include "test_pagelayout.moc"

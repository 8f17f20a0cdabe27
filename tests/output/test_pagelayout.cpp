#include "tests/support/testsupport.h"
#include "tests/output/recordingsurface.h"
#include "output/preview/previewdocument.h"

#include <cmath>

using namespace Preview;

namespace {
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
    return s.texts().filter(QStringLiteral("Page :"));
}

QList<int> boxesAt(const RecordingSurface &s, int y)
{
    QList<int> xs;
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
        QCOMPARE(d.unfittedTableWidth, 51 * 300);
        QCOMPARE(d.table.colWidth(0), int(300.0 * 9070 / (51 * 300)));
        QCOMPARE(d.table.colWidth(55), 300);
    }

    void placesTheTable()
    {
        PreviewDocument d = documentOf(1);
        d.layout(9470, 13550);
        QCOMPARE(d.tableLeft(), int(std::floor(9470 / 2.0 - 6500 / 2.0)));
        d.centre = false;
        QCOMPARE(d.tableLeft(), 200);
        RecordingSurface s;
        d.drawPreviewPage(s, 1, 1, kToday);
        QCOMPARE(boxesAt(s, 2000), QList<int>({200, 2200, 5200}));
        QCOMPARE(s.text(QStringLiteral("r1c1")).x, 2250.0);
        QCOMPARE(s.text(QStringLiteral("r1c1")).y, 2320.0);
    }

    void countsPages_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pages");
        QTest::newRow("35 rows") << 13550 << 35 << 1;
        QTest::newRow("36 rows") << 13550 << 36 << 2;
        QTest::newRow("70 rows") << 13550 << 70 << 2;
        QTest::newRow("71 rows") << 13550 << 71 << 3;
        QTest::newRow("no row") << 13550 << 0 << 0;
        QTest::newRow("43 a page") << 16000 << 86 << 2;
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
        QCOMPARE(d.drawPreviewPage(s, 2, 1, kToday), 2);
        QCOMPARE(s.text(QStringLiteral("r36c0")).y, 2320.0);
        QCOMPARE(s.text(QStringLiteral("r70c0")).y, 2320.0 + 34 * 300);
        QCOMPARE(s.texts().filter(QStringLiteral("c0")).size(), 35);
        s.ops.clear();
        // A page beyond the last shows the last one.
        QCOMPARE(d.drawPreviewPage(s, 9, 1, kToday), 3);
        QCOMPARE(headers(s), QStringList({"Page :3/3"}));
        QCOMPARE(s.texts().filter(QStringLiteral("c0")), QStringList({"r71c0"}));

        PreviewDocument empty = documentOf(0);
        empty.layout(9470, 13550);
        s.ops.clear();
        QCOMPARE(empty.drawPreviewPage(s, 1, 1, kToday), 0);
        QCOMPARE(headers(s), QStringList({"Page :0/0"}));
    }

    void drawsThePageHeader()
    {
        PreviewDocument d = documentOf(40);
        d.title = QStringLiteral("Liste des clients\rDu 01/12/2026 au 31/12/2026");
        d.layout(9470, 13550);
        RecordingSurface s;
        d.drawPreviewPage(s, 2, 1, kToday);
        const DrawOp page = s.text(QStringLiteral("Page :2/2"));
        QCOMPARE(QPointF(page.x, page.y), QPointF(50, 200));
        QCOMPARE(page.points, 10.0);
        QVERIFY(!page.bold);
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
        QVERIFY(s.text(QStringLiteral("T0")).kind == DrawOp::NewPage);
        QCOMPARE(s.text(QStringLiteral("r1c0")).y, 2320.0);
    }

    void closesContinuedRowsAtThePageTop()
    {
        // One table row wrapped over 40 lines crosses a page break: with the title row left
        // out, the first line of each page is a full box.
        PreviewDocument d;
        d.multiLine = true;
        d.noHeaderRow = true;
        d.table.setCols(1);
        d.table.setColWidth(0, 3000);
        d.table.addRow({QStringLiteral("Mémo|B")});
        QStringList words;
        for (int i = 1; i <= 40; ++i)
            words << QStringLiteral("ligne%1").arg(i);
        d.table.addRow({words.join(QLatin1Char('\n'))});
        d.layout(9470, 13550);
        QCOMPARE(d.table.rows(), 41);
        QCOMPARE(d.pageCount, 2);
        for (int page = 1; page <= 2; ++page) {
            RecordingSurface s;
            d.drawPreviewPage(s, page, 1, kToday);
            int top = 0;
            for (const DrawOp &l : s.of(DrawOp::Line))
                if (l.y1 == 2300 && l.y2 == 2300)
                    ++top;
            QCOMPARE(top, 1);
            const int bottoms = int(std::count_if(s.ops.begin(), s.ops.end(), [](const DrawOp &l) {
                return l.kind == DrawOp::Line && l.y1 == l.y2 && l.y1 > 2300;
            }));
            // The full box of the first line, and on page 2 the end of the row.
            QCOMPARE(bottoms, page == 1 ? 1 : 2);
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
        QCOMPARE(s.of(DrawOp::NewPage).size(), 1);
        const QStringList rows = s.texts().filter(QStringLiteral("c0"));
        QCOMPARE(rows.first(), QStringLiteral("r36c0"));
        QCOMPARE(rows.last(), QStringLiteral("r80c0"));
        QCOMPARE(s.text(QStringLiteral("r71c0")).y, 2320.0);
        QCOMPARE(boxesAt(s, 2000).size(), 6); // the title row on both pages

        // A range past the last page is kept within it.
        RecordingSurface t;
        QVERIFY(d.printPages(t, 7, 9, kToday));
        QCOMPARE(headers(t), QStringList({"Page :3/3"}));
        QCOMPARE(t.texts().filter(QStringLiteral("c0")).size(), 10);

        PreviewDocument empty = documentOf(0);
        empty.layout(9470, 13550);
        RecordingSurface u;
        QVERIFY(!empty.printPages(u, 1, 1, kToday));
        QVERIFY(u.ops.isEmpty());
    }
};

QX_TEST(PageLayoutTest)
#include "test_pagelayout.moc"

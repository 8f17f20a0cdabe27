// The pieces of the planning print and export that need no database: HTML texts, the 24-bit
// bitmap, the JPEG writer, the page layout and page counts.
#include "tests/support/testsupport.h"
#include "tests/support/textrecorder.h"
#include "output/planningprint/dibsection.h"
#include "output/planningprint/htmlentities.h"
#include "output/planningprint/htmlexport.h"
#include "output/planningprint/jpegwriter.h"
#include "output/planningprint/pagedrawing.h"
#include "output/planningprint/printdata.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#include <cmath>

using namespace PlanningPrint;

// Checks the parts of the planning print that work without a database, from single strings up to a
// finished page picture. The early tests feed fixed values to one helper at a time, while the
// later ones lay a page out, draw it and look at the recorded texts or pixels. Sizes are in page
// units, 15 of them to a pixel, so a width of 15360 is a picture 1024 pixels wide. The tests share
// no state: each builds its own bitmap, settings or drawing data.
class TestPlanningDrawing : public QObject {
    Q_OBJECT
private slots:
    void entities_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("converted");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("plain") << QStringLiteral("Pose portail 12") << QStringLiteral("Pose portail 12");
        QTest::newRow("accents") << QStringLiteral("Été à Noël ç") << QStringLiteral("&Eacute;t&eacute; &agrave; No&euml;l &ccedil;");
        QTest::newRow("ampersand stays bare") << QStringLiteral("A & B <i>") << QStringLiteral("A & B <i>");
        QTest::newRow("signs at the end") << QStringLiteral("x…†") << QStringLiteral("x&hellip;&dagger;");
        QTest::newRow("ä and å stay, Ä and Å go") << QStringLiteral("äåÄÅ") << QStringLiteral("äå&Auml;&Aring;");
        QTest::newRow("outside the table") << QStringLiteral("€ « ß 中") << QStringLiteral("€ « ß 中");
    }
    void entities()
    {
        QFETCH(QString, text);
        QFETCH(QString, converted);
        // The function changes its argument, so the test works on a copy. The second call gives
        // the same text only because a bare & is left alone: if it became &amp;, "&eacute;" would
        // turn into "&amp;eacute;" on the second pass.
        QString in = text;
        QCOMPARE(TxtVersHtml::ConvertToHtmlEntities(in), converted);
        QCOMPARE(in, converted);                                   // converted in place
        QCOMPARE(TxtVersHtml::ConvertToHtmlEntities(in), converted); // twice gives the same
    }

    void databaseTextShowsAsText()
    {
        // Unlike ConvertToHtmlEntities, HtmlText also escapes the markup signs, and an & in the
        // text becomes &amp; while the & of the &eacute; it produces stays single.
        QCOMPARE(TxtVersHtml::HtmlText(QStringLiteral("<script>alert('é')</script> & \"x\"")),
                 QStringLiteral("&lt;script&gt;alert(&#39;&eacute;&#39;)&lt;/script&gt; &amp; &quot;x&quot;"));
        // Bytes of the declared character set; others as numeric references.
        QCOMPARE(TxtVersHtml::PageBytes(QStringLiteral("Détail € Ω 😀")),
                 QByteArray("D\xE9tail &#8364; &#937; &#128512;"));
    }

    void bitmapLayout()
    {
        cDIBSection d;
        // Three bytes a pixel, rounded up to a multiple of four: a width of 3 needs 9 bytes and
        // takes 12, a width of 5 needs 15 and takes 16.
        for (const auto &[w, bytes] : {std::pair{1, 4}, {2, 8}, {3, 12}, {4, 12}, {5, 16}}) {
            QVERIFY(d.Create(w, 2));
            QCOMPARE(d.BytesPerScanLine(), bytes);
        }
        // A refused size also drops the bitmap of the previous Create: the row length goes back to
        // 0 and the pointer to null.
        QVERIFY(!d.Create(0, 5));
        QCOMPARE(d.BytesPerScanLine(), 0);
        QVERIFY(!d.DIBSectionBitsPtr());
        // A 3 x 2 picture: memory row 0 is the bottom row, blue first, padding at bytes 9 to 11.
        QImage img(3, 2, QImage::Format_RGB32);
        img.fill(Qt::white);
        img.setPixelColor(0, 1, QColor(10, 20, 30));
        img.setPixelColor(2, 0, QColor(40, 50, 60));
        d.CreateFromPicture(img);
        QCOMPARE(d.Width(), 3);
        QCOMPARE(d.Height(), 2);
        const uint8_t *b = d.DIBSectionBitsPtr();
        QCOMPARE(int(b[0]), 30);
        QCOMPARE(int(b[1]), 20);
        QCOMPARE(int(b[2]), 10);
        // Memory row 1 starts at byte 12 and is the top row of the picture. Column 2 starts 6
        // bytes further, with blue at +6 and red at +8.
        QCOMPARE(int(b[12 + 6]), 60);
        QCOMPARE(int(b[12 + 8]), 40);
        QCOMPARE(d.toImage().pixelColor(0, 1), QColor(10, 20, 30));
        d.ClearUp();
        QCOMPARE(d.hDib(), quintptr(0));
        QCOMPARE(d.Width(), 3); // the last size stays
    }

    void resampling()
    {
        cDIBSection d;
        QVERIFY(d.Create(2, 2));
        uint8_t *b = d.DIBSectionBitsPtr();
        // Column 0 blue 0, column 1 blue 100, both rows.
        for (int row = 0; row < 2; ++row) {
            b[row * 8 + 0] = 0;
            b[row * 8 + 3] = 100;
        }
        // The height comes first, then the width: the result has rows of 4 pixels, so byte 9 is
        // the blue of column 3.
        const auto wide = d.Resample(2, 4);
        QVERIFY(wide);
        // Step 0.25: column 3 is 0.25 x column 0 + 0.75 x column 1.
        QCOMPARE(int(wide->DIBSectionBitsPtr()[9]), 75);
        const auto same = d.Resample(2, 2);
        QVERIFY(same);
        // The 16 bytes are two rows of 8, so the padding is compared as well as the pixels.
        QVERIFY(std::equal(b, b + 16, same->DIBSectionBitsPtr()));
        QVERIFY(!d.Resample(0, 3));
    }

    void jpegWriter()
    {
        const QString dir = QxTest::freshDir(QStringLiteral("jpeg"));
        QImage img(1024, 280, QImage::Format_RGB32);
        img.fill(QColor(200, 30, 30));
        cDIBSection d;
        d.CreateFromPicture(img);
        const QString path = dir + QStringLiteral("/page.jpg");
        QString error;
        QVERIFY2(mIntelJPEGLibrary::SaveDibAsJpeg(d, path, 100, &error), qPrintable(error));
        QImageReader reader(path);
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        const QImage back = reader.read();
        QCOMPARE(back.size(), QSize(1024, 280));
        // JPEG is lossy, hence the margin of 8. Swapped red and blue channels would give about 30
        // here instead of 200.
        QVERIFY(qAbs(back.pixelColor(500, 140).red() - 200) < 8); // upright colours
        // A replaced file keeps its modification time; nothing else is left in the folder.
        const QDateTime old = QDateTime::currentDateTime().addDays(-3);
        {
            // setFileTime needs an open file, and the block closes it again before the next save
            // replaces it.
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(old, QFileDevice::FileModificationTime));
        }
        QVERIFY(mIntelJPEGLibrary::SaveDibAsJpeg(d, path, 100, &error));
        QVERIFY(qAbs(QFileInfo(path).lastModified().secsTo(old)) <= 1);
        QCOMPARE(QDir(dir).entryList(QDir::Files), QStringList{QStringLiteral("page.jpg")});
        // A folder that does not exist: a failure, said so.
        QVERIFY(!mIntelJPEGLibrary::SaveDibAsJpeg(d, dir + QStringLiteral("/none/x.jpg"), 100, &error));
        QVERIFY(error.startsWith(QStringLiteral("Failed to save to JPG ")));
    }

    void pageCounts()
    {
        // The count is rounded up and is at least 1, so an empty planning still has one page: 0
        // rows give 1, 21 rows at 20 a page give 2.
        for (const auto &[rows, pages] : {std::pair{0, 1}, {20, 1}, {21, 2}, {40, 2}, {41, 3}})
            QCOMPARE(PageCount(rows, 20), pages);
        // Zero rows per page does not divide by zero; it counts as one row a page.
        QCOMPARE(PageCount(5, 0), 5);
    }

    void layouts()
    {
        PrintDisplay d;
        d.LabelColumnPercent = 30;
        d.MaxRowHeight = 900;
        // Landscape takes an eighth of the height for the header and five sixths of the label
        // share: 13550 x 0.3 = 4065, then 3387.5. Portrait takes a tenth of the height, 1355, and
        // the full 30 %.
        PageGeometry land = LayoutPage(13550, 9470, true, false, 5, d, 15);
        QCOMPARE(land.headerHeight, 9470 / 8.0);
        QCOMPARE(land.titleBandHeight, 9470 / 8.0);
        QCOMPARE(land.labelColumnWidth, 13550 * 0.3 * 5 / 6);
        PageGeometry port = LayoutPage(9470, 13550, false, false, 5, d, 15);
        QCOMPARE(port.headerHeight, 1355.0);
        QCOMPARE(port.labelColumnWidth, 9470 * 0.3);
        // HTML: 1024 pixels wide, 100 pixels of header and a band per row, 768 without rows.
        PageGeometry html = LayoutPage(0, 0, true, true, 3, d, 15);
        // 1024 x 15 = 15360. The height is 100 x 15 for the header plus 900, or 60 pixels, for
        // each of the three rows: 4200. The paper size passed in as 0 plays no part.
        QCOMPARE(html.width, 15360.0);
        QCOMPARE(html.height, 1500.0 + 3 * 900);
        QCOMPARE(html.titleBandHeight, 0.0);
        QCOMPARE(html.rowsPerPage, 3);
        QCOMPARE(LayoutPage(0, 0, true, true, 0, d, 15).height, 768.0 * 15);
    }

    // A page from Sunday 19/12/2027 (week 50) for 15 days: the month and week bands cut by the
    // period's edges hold labels that fit them.
    void bandLabelsFitTheirBand()
    {
        DrawingData d;
        d.in.DateDeb = QDate(2027, 12, 19);
        // DateFin is the day after the last one drawn, so the page runs from 19/12 to 02/01.
        d.in.DateFin = d.in.DateDeb.addDays(15);
        d.display.settings.DateFont = QStringLiteral("DejaVu Sans");
        d.hours.HorDeb = QStringLiteral("08:00");
        d.hours.HorFin = QStringLiteral("18:00");
        d.hours.DayHours = 10;
        const double x0 = 2000, W = 800;
        PageGeometry g;
        g.labelColumnWidth = x0;
        g.width = x0 + 15 * W;
        g.headerHeight = 1500;
        g.height = 6000;
        // The recorder is sized in pixels while DrawPage works in page units, which is why the
        // painter is scaled by 1/15.
        QxTest::TextRecorder device(QSize(int(g.width / 15), int(g.height / 15)));
        QPainter p(&device);
        p.scale(1 / 15.0, 1 / 15.0);
        DrawPage(p, d, g, 1, 1, QDate(2027, 12, 1));
        p.end();

        const QRegularExpression week(QStringLiteral("^(?:Semaine |s)(\\d+)$")), month(QStringLiteral("^(déc|janv)"));
        QStringList weeks, months;
        for (const QxTest::DrawnText &t : device.texts()) {
            int end = 0; // the band's end, in days: December then January; weeks 50, 51 and 52
            if (const auto m = week.match(t.text); m.hasMatch()) {
                weeks << t.text;
                // A week number outside 50 to 52 falls off the list, where value() gives 0. The
                // limit is then the left edge of the first day and the check below fails.
                end = QList<int>{1, 8, 15}.value(m.captured(1).toInt() - 50);
            } else if (const auto m = month.match(t.text); m.hasMatch()) {
                months << t.text;
                end = m.captured(1) == QLatin1String("déc") ? 13 : 15;
            } else {
                continue;
            }
            // For December the limit is 2000 + 13 x 800 = 12400, as 19 to 31 December are 13 days.
            QVERIFY2(t.right() <= x0 + end * W + 0.5, qPrintable(t.text));
        }
        // The list is not sorted, so the weeks must also be drawn from left to right. Week 50 has
        // a single day, 800 units wide, and takes the short form; the full weeks have room for the
        // long one.
        QCOMPARE(weeks, QStringList({"s50", "Semaine 51", "Semaine 52"}));
        QCOMPARE(months.size(), 2);
        QCOMPARE(months.first(), QStringLiteral("décembre 2027"));
    }

    void pageEdgesFallOnThePicture_data()
    {
        QTest::addColumn<bool>("html");
        QTest::newRow("export image") << true;
        QTest::newRow("page picture") << false;
    }
    void pageEdgesFallOnThePicture()
    {
        // Three rows over a week, drawn as the export image and as the drawing window's page
        // at 100 %: the frame's right side and bottom are the picture's last column and row.
        QFETCH(bool, html);
        DrawingData d;
        d.in.DateDeb = QDate(2026, 3, 2);
        d.in.DateFin = d.in.DateDeb.addDays(7);
        d.in.DessinHtml = html;
        // The first callback hands back the default it is offered, so the page is drawn with
        // default settings whatever the machine holds.
        d.display = LoadDisplaySettings([](const QString &, const QString &def) { return def; }, d.in, 0,
                                        QStringLiteral("DejaVu Sans"), [](int, const QString &) { return true; });
        d.hours.HorDeb = QStringLiteral("09:00");
        d.hours.HorFin = QStringLiteral("18:00");
        d.hours.DayHours = 9;
        for (int i = 1; i <= 3; ++i)
            d.rows.rows.append({QStringLiteral("C%1").arg(i), QStringLiteral("Ressource %1").arg(i), 0, {}, 0, {}, i, 16777215, 0});
        if (html)
            d.display.RowsPerPage = 3;
        // Called once the period, hours and rows are all filled in, and before the page is
        // rendered.
        d.place();
        const PageGeometry g = LayoutPage(9470, 13550, false, html, 3, d.display, 15);
        const QSize size(int(std::lround(g.width / 15)), int(std::lround(g.height / 15)));
        const QImage img = RenderPage(d, g, 1, 1, size, QDate(2026, 3, 2));
        // The export image is 100 + 3 x 60 = 280 pixels high. The page is 9470 / 15 = 631.3 by
        // 13550 / 15 = 903.3, rounded to 631 by 903.
        QCOMPARE(img.size(), html ? QSize(1024, 280) : QSize(631, 903));
        auto dark = [&](int x, int y) { return qGray(img.pixel(x, y)) < 60; };
        // The right side from the month band down, the bottom all along.
        for (int y = int(std::ceil(g.titleBandHeight / 15)); y < img.height(); ++y)
            QVERIFY2(dark(img.width() - 1, y), qPrintable(QString::number(y)));
        for (int x = 0; x < img.width(); ++x)
            QVERIFY2(dark(x, img.height() - 1), qPrintable(QString::number(x)));
    }

    void htmlNames()
    {
        // Occurrence 0 means a task that does not repeat and leaves the name short; occurrence 3
        // is put between two letters a, ahead of the task number.
        QCOMPARE(DetailPageName(QStringLiteral("R"), 125, 0), QStringLiteral("R125.htm"));
        QCOMPARE(DetailPageName(QStringLiteral("R"), 125, 3), QStringLiteral("Ra3a125.htm"));
        QCOMPARE(ViewSuffix(1), QStringLiteral("_C"));
        // The rectangle is built from two corner points, so right() and bottom() give back exactly
        // 335 and 160. Built from a width and height, they would come out one less than the sum.
        QCOMPARE(AreaLine(QRect(QPoint(322, 100), QPoint(335, 160)), QStringLiteral("Ra3a125.htm")),
                 QStringLiteral("         <area shape=\"rect\" coords='322,100,335,160' "
                                "href='javascript:popupcentree(\"./Ra3a125.htm\",400,300,\"menubar=no,scrollbars=yes,statusbar=no\")' "
                                " alt='Cliquez pour le d&eacute;tail'>"));
    }
};

QX_TEST(TestPlanningDrawing)
#include "test_planningdrawing.moc"

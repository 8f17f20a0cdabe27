/*
 * Checks the printer layer below the preview: page metrics in twips, conversion to pixels, paper
 * lists and the choice of the current printer. Some tests put in fake printers, others run with no
 * driver set, and cleanup removes the driver after each test. The metrics and the scale are
 * globals, so a test reads them again after a change or puts them back.
 */
#include "tests/support/testsupport.h"
#include "tests/output/fakeprinters.h"
#include "output/preview/impression.h"

#include <QPrinter>
#include <QPrinterInfo>

class ImpressionTest : public QObject {
    Q_OBJECT
private slots:
    // This also runs after a failed or skipped test, so fake printers from one test do not reach
    // the next.
    void cleanup() { Impression::SetPrinterDriver(nullptr); }

    void noPrinterPrintsToPdf()
    {
        if (!QPrinterInfo::availablePrinterNames().isEmpty())
            QSKIP("this machine has printers");
        Impression::SetPrinterDriver(nullptr);
        QCOMPARE(Impression::PrinterNames(), QStringList({Impression::PdfPrinterName()}));
        QVERIFY(Impression::NoPrinterInstalled());
        QVERIFY(Impression::PrintsToFile());
        Impression::ReadPrinterMetrics();
        // A4 is 11906 x 16838 twips. Taking the offsets checked below off both sides, 2 x 1218 and
        // 2 x 1644, leaves 9470 x 13550.
        QCOMPARE(Impression::PrintableWidthTwips, 9470);
        QCOMPARE(Impression::PrintableHeightTwips, 13550);
        QCOMPARE(Impression::PrinterLeftOffsetTwips, 1218);
        QCOMPARE(Impression::PrinterTopOffsetTwips, 1644);
        QVERIFY(Impression::TwipsPerPixel > 0);

        QVERIFY(Impression::SetOrientation(QPageLayout::Landscape));
        // The globals are read again after a change of orientation or paper. Landscape swaps the
        // two figures whole, so the margins turn with the sheet; with margins that stayed in place
        // the width would be 16838 - 2436 = 14402.
        Impression::ReadPrinterMetrics();
        QCOMPARE(Impression::PrintableWidthTwips, 13550);
        QCOMPARE(Impression::PrintableHeightTwips, 9470);
        QVERIFY(Impression::SetOrientation(QPageLayout::Portrait));
        QVERIFY(Impression::SetPaperSize(8)); // A3: 16838 x 23811 twips less the margins
        Impression::ReadPrinterMetrics();
        QCOMPARE(Impression::PrintableWidthTwips, 16838 - 2436);

        QStringList names, codes;
        Impression::FillPaperNameList(Impression::PdfPrinterName(), names, codes);
        QCOMPARE(codes, QStringList({"9", "8", "11", "1", "5"}));
        QCOMPARE(names.first(), QStringLiteral("A4"));
        QCOMPARE(names.size(), codes.size());
    }

    void convertsTwipsAndPixels()
    {
        const float keep = Impression::TwipsPerPixel;
        // A scale of 0 must not lead to a division by zero: the value is just rounded, with halves
        // going to the even number, so 22.5 gives 22 and 23.5 gives 24.
        Impression::TwipsPerPixel = 0;
        QCOMPARE(Impression::TwipsToPixels(22.5), 22);
        QCOMPARE(Impression::TwipsToPixels(23.5), 24);
        Impression::TwipsPerPixel = 15;
        QCOMPARE(Impression::TwipsToPixels(22.5), 2); // 1.5 rounds to the even 2
        QCOMPARE(Impression::TwipsToPixels(37.5), 2); // 2.5 as well
        QCOMPARE(Impression::TwipsToPixels(9470), 631);
        QCOMPARE(Impression::PixelsToTwips(3), 45.0);
        Impression::TwipsPerPixel = keep;
    }

    void listsPapersInParallel()
    {
        const QString longName = QString(64, QLatin1Char('P'));
        // A name of 64 characters is kept whole, while one with a null character ends there, so
        // the second paper is listed as A5.
        ScopedPrinters printers({{QStringLiteral("Bureau"), {{longName, 9}, {QStringLiteral("A5") + QChar(0) + QStringLiteral("xx"), 11}}},
                                 {QStringLiteral("Vide"), {}},
                                 {QStringLiteral("Panne"), {{QStringLiteral("A4"), 9}}, true}});
        QxTest::MsgRecorder msgs;
        QStringList names, codes;
        Impression::FillPaperNameList(QStringLiteral("Bureau"), names, codes);
        QCOMPARE(names, QStringList({longName, "A5"}));
        QCOMPARE(codes, QStringList({"9", "11"}));
        QCOMPARE(msgs.count(), 0);

        // names and codes still hold Bureau's papers, and the call must replace them. With no
        // paper the lists get one placeholder and the code 9, so they stay equal in length.
        Impression::FillPaperNameList(QStringLiteral("Vide"), names, codes);
        QCOMPARE(names, QStringList({"<Aucun format de papier défini>"}));
        QCOMPARE(codes, QStringList({"9"}));
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.messages()[0].icon, int(Msg::Critical));
        QVERIFY(msgs.messages()[0].title.startsWith(QStringLiteral("Error Number ")));
        QVERIFY(msgs.messages()[0].title.endsWith(QStringLiteral(" Occurred")));

        // A failure keeps what was listed before it.
        msgs.clear();
        Impression::FillPaperNameList(QStringLiteral("Panne"), names, codes);
        QCOMPARE(names, QStringList({"A4"}));
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.messages()[0].title, QStringLiteral("Error Number 482 Occurred"));
    }

    void makesPrintersCurrentByName()
    {
        ScopedPrinters printers({{QStringLiteral("Bureau"), officePapers()}, {QStringLiteral("Atelier"), officePapers()}},
                                QStringLiteral("Atelier"));
        QCOMPARE(Impression::CurrentPrinterName(), QStringLiteral("Atelier"));
        QVERIFY(Impression::MakePrinterCurrent(QStringLiteral("bUREAU")));
        QCOMPARE(Impression::CurrentPrinterName(), QStringLiteral("Bureau"));
        // An unknown name returns false and leaves the printer chosen before it current.
        QVERIFY(!Impression::MakePrinterCurrent(QStringLiteral("Ancienne")));
        QCOMPARE(Impression::CurrentPrinterName(), QStringLiteral("Bureau"));
    }

    void knowsPaperCodes()
    {
        Impression::FillPaperSizeTable();
        QCOMPARE(Impression::PageSizeForCode(9).id(), QPageSize::A4);
        QCOMPARE(Impression::PageSizeForCode(11).id(), QPageSize::A5);
        QCOMPARE(Impression::PageSizeForCode(1).id(), QPageSize::Letter);
        QVERIFY(!Impression::PageSizeForCode(256).isValid());
        QString error;
        QVERIFY(!Impression::SetPaperSize(256, &error));
        QVERIFY(!error.isEmpty());
        // The comparison adds 1 for an entry with code 9, so the sum shows that A4 is in the table
        // once and not twice.
        int seen = 0;
        for (const Impression::PaperSize &p : Impression::PaperSizeTable())
            seen += p.code == 9;
        QCOMPARE(seen, 1);
    }
};

QX_TEST(ImpressionTest)
#include "test_impression.moc"

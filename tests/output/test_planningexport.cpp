// The planning drawing on real data: the HTML export (page, image map, detail pages, JPEG),
// printing to PDF read back page by page, the drawing window, the export batches and the
// board's print items. On both back-ends.
#include "tests/planning/boardfixture.h"
#include "tests/support/testdb.h"
#include "tests/support/owndisk.h"
#include "tests/support/testsupport.h"
#include "tests/output/fakeprinters.h"
#include "tests/output/pdfreader.h"
#include "output/apercupagede.h"
#include "output/planningprint/boardprint.h"
#include "output/planningprint/dessineimgpicture.h"
#include "output/planningprint/htmlexport.h"
#include "output/preview/impression.h"
#include "planning/view/planning.h"
#include "core/clock.h"
#include "core/openers.h"
#include "core/connection/registry.h"
#include "core/modal.h"
#include "core/sharedstate.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <cmath>
#include <sys/stat.h>

using namespace BoardFixture;
using namespace PlanningPrint;

namespace {

// The Monday that opens the test week. init() also fixes the clock on it at 10:00, which is why
// the exported page can be compared with the text "Le 02/03/2026".
const QDate kMonday(2026, 3, 2);

// Runs one statement on the shared database, so a back-end must have been opened first. The result
// tells whether it worked.
bool exec(const QString &sql) { return SharedDatabase->execute(Db::SqlStatement(sql)); }

// The week of Monday 02/03/2026, working day 09:00-18:00: Alice, Bob and Zoé; tasks
//  300 on Alice and Bob, 03/03 08:00-10:00, comment "<script>alert('x')</script> été"
//  301 on Bob, 04/03 09:00-12:00, comment "«urgent»", and 302 on Bob 04/03 11:00-14:00 (two lanes)
//  303 weekly on Alice, Mondays and Thursdays 14:00-15:00 (occurrences 1 and 2 in the week)
//  304 on Zoé from 06/03 to 11/03 (cut at the end of the period)
//  305 on Zoé on 09/03 alone, the day after the period: not drawn
bool buildWeek()
{
    // The steps are chained through ok: after the first failure nothing more is written and the
    // caller's QVERIFY stops the test. The old settings row is deleted first so that the one
    // inserted here is the only one.
    bool ok = ensureTables() && exec(QStringLiteral("delete from qx_paramplan"))
              && insert("qx_paramplan", {{"hordeb", "09:00"}, {"horfin", "18:00"}, {"hordmatmens", "09:00"},
                                         {"horfmatmens", "13:00"}, {"hordapmens", "14:00"}, {"horfapmens", "18:00"},
                                         {"hordmatann", "09:00"}, {"horfapann", "18:00"}, {"jourstrav", "1111100"}});
    ok = ok && addResource(1, "Alice") && addResource(2, "Bob") && addResource(3, "Zoé Ωmega");
    ok = ok && addTaskType(1, "Pose") && addTaskType(2, "Visite");
    ok = ok && addTask(300, 1, at(2026, 3, 3, 8), at(2026, 3, 3, 10), {{"commentaire", "<script>alert('x')</script> été"}})
         && linkResource(300, 1) && linkResource(300, 2);
    // 301 and 302 overlap from 11:00 to 12:00 on the same resource, which is what forces two lanes
    // in Bob's band.
    ok = ok && addTask(301, 2, at(2026, 3, 4, 9), at(2026, 3, 4, 12), {{"commentaire", "«urgent»"}}) && linkResource(301, 2);
    ok = ok && addTask(302, 2, at(2026, 3, 4, 11), at(2026, 3, 4, 14)) && linkResource(302, 2);
    // The weekday digits start on Monday, so 1001000 is Monday and Thursday: 02/03 and 05/03 in
    // the test week. The rule is added under the task's own number, which noidper repeats.
    ok = ok && addTask(303, 1, at(2026, 1, 5, 14), at(2026, 1, 5, 15), {{"noidper", 303}}) && linkResource(303, 1)
         && addWeeklyRule(303, QDate(2026, 1, 1), QDate(2026, 12, 31), "1001000", "14:00", "15:00");
    ok = ok && addTask(304, 1, at(2026, 3, 6, 9), at(2026, 3, 11, 12)) && linkResource(304, 3);
    ok = ok && addTask(305, 1, at(2026, 3, 9, 10), at(2026, 3, 9, 11)) && linkResource(305, 3);
    return ok;
}

// A drawing window with its inputs written as the board writes them.
DessineImgPicture *drawingWindow(int view, const QDate &first, int days, const QString &period)
{
    // The caller owns the window, and the tests put it straight into a unique_ptr. DateFin takes
    // the day after the last one drawn: 7 days from 02/03 give 09/03. View 0 has a row per
    // resource and view 2 a row per task type; the title says "par Ressources" in both.
    auto *w = new DessineImgPicture;
    w->DateDeb->setText(first.toString(QStringLiteral("dd/MM/yyyy")));
    w->DateFin->setText(first.addDays(days).toString(QStringLiteral("dd/MM/yyyy")));
    w->TypeAff->setText(QString::number(view));
    w->CoulAffTache->setText(QStringLiteral("0"));
    w->LblPer->setText(period);
    w->Lbl_Titre->setText(QStringLiteral("Planning ") + period + QStringLiteral(" par Ressources"));
    return w;
}

QStringList readLines(const QString &path)
{
    // Lines are cut at CR LF, the line end of the exported pages. A file that cannot be opened
    // gives an empty list, so value(n) in the tests yields an empty text and the comparison fails
    // without a crash.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    // Latin-1 turns one byte into one character, so no byte of the page is lost or merged while it
    // is read.
    QStringList lines = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
    // A file ending in CR LF leaves an empty piece after its last line end. It is removed so that
    // last() is the last real line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// One clickable rectangle of the image map, with the detail page it opens.
struct Area {
    QRect rect;
    QString page;
};
// Reads the map back from the lines of the page; a line of another shape is skipped. The pattern
// follows the text AreaLine writes, so a change there has to be made here too, or the list comes
// out empty.
QList<Area> areas(const QStringList &lines)
{
    static const QRegularExpression re(QStringLiteral("coords='(\\d+),(\\d+),(\\d+),(\\d+)' href='javascript:popupcentree\\(\"\\./([^\"]+)\""));
    QList<Area> out;
    for (const QString &l : lines) {
        const auto m = re.match(l);
        // Built from the two corners, so the rectangle's right() and bottom() are the very numbers
        // written in the page.
        if (m.hasMatch())
            out.append({QRect(QPoint(m.captured(1).toInt(), m.captured(2).toInt()), QPoint(m.captured(3).toInt(), m.captured(4).toInt())),
                        m.captured(5)});
    }
    return out;
}

} // namespace

// Runs the planning drawing from database rows to finished files, then reads those files back.
// Most tests fill the database, open a drawing window through drawingWindow and either call
// force_dessin for the HTML export or click a command for PDF and page images. Results come back
// through shared state: DialogExchange stays empty on success or holds the reason for a failure,
// and a MsgRecorder keeps the messages shown. File pickers and dialogs are answered by hooks that
// init and cleanup keep from leaking between tests.
class TestPlanningExport : public QObject {
    Q_OBJECT
    std::unique_ptr<ScopedPrinters> m_printers;

private slots:
    // Runs before each test. Fresh settings matter to the tests that count on no export folder or
    // no enabled export, and the one fake printer means no real printer is needed.
    void init()
    {
        QxTest::freshSettings();
        Clock::setFixed(QDateTime(kMonday, QTime(10, 0)));
        m_printers = std::make_unique<ScopedPrinters>(QList<FakePrinter>{{QStringLiteral("PDF"), officePapers()}});
    }
    // Qt Test calls this after each test, a failed one included. The hooks outlive the test that
    // set them and some capture its local variables by reference, so they must be cleared before
    // the next test runs.
    void cleanup()
    {
        m_printers.reset();
        Modal::setDriver({});
        DessineImgPicture::ChooseSaveFile() = {};
        PrintGrid::setHtmlConverter({});
        Openers::set<Openers::Kind::BoardCommand>({}, QStringLiteral("MenImage"));
        Openers::set<Openers::Kind::BoardCommand>({}, QStringLiteral("MenImpCrit"));
        Openers::set<Openers::Kind::BoardCommand>({}, QStringLiteral("TestEdit"));
        // exportBatch raises this by hand, and a failed check returns from the test at once,
        // before it is lowered again.
        ModalDepth = 0;
        QxTest::closeSharedDatabase();
        Clock::setFixed(QDateTime());
    }

    void htmlExport_data()
    {
        QxTest::addBackendColumn();
        QxTest::addBackendRows();
    }
    void htmlExport()
    {
        QX_OPEN_BACKEND(true);
        QVERIFY(buildWeek());
        const QString folder = QxTest::freshDir(QStringLiteral("html"));
        // The export reads its target folder from this setting, so it must be written before
        // force_dessin.
        Module1::WriteRegistryValue(QStringLiteral("UTIL"), QStringLiteral("RepHTML"), folder);
        QxTest::MsgRecorder rec;
        std::unique_ptr<DessineImgPicture> w(drawingWindow(0, kMonday, 7, QStringLiteral("Semaine")));
        w->DessinHtml->setChecked(true);
        w->force_dessin();
        // An empty DialogExchange is the sign of success. When it is not empty, the failure text
        // also shows the messages recorded.
        QVERIFY2(DialogExchange.isEmpty(), qPrintable(DialogExchange + rec.texts().join(QLatin1Char('|'))));
        QCOMPARE(rec.count(), 0);

        // The page: its head, one area per bar drawn, its end.
        const QStringList page = readLines(folder + QStringLiteral("/Semaine_R.htm"));
        // Lines are compared by position, counted from 0, so a line added to the head of the page
        // shifts the numbers below.
        QCOMPARE(page.value(2), QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">"));
        QCOMPARE(page.value(18), QStringLiteral("         Quibrix : Le 02/03/2026 <BR>"));
        QCOMPARE(page.value(19), QStringLiteral("Détail par Ressources"));
        QCOMPARE(page.value(26), QStringLiteral("         <img src=\"./Semaine_R.jpg\" usemap=\"#taches\">"));
        QCOMPARE(page.mid(page.size() - 6), PageEndLines());
        const QList<Area> map = areas(page);
        QStringList pages;
        for (const Area &a : map)
            pages << a.page;
        // Sorted because the order of the areas in the map is not part of the check.
        pages.sort();
        // 300 twice (Alice and Bob), the two occurrences of 303, 301, 302, 304; not 305.
        QCOMPARE(pages, QStringList({QStringLiteral("R300.htm"), QStringLiteral("R300.htm"), QStringLiteral("R301.htm"),
                                     QStringLiteral("R302.htm"), QStringLiteral("R304.htm"), QStringLiteral("Ra1a303.htm"),
                                     QStringLiteral("Ra2a303.htm")}));
        // The image: 1024 pixels wide, a 100-pixel header and 60 pixels a row; every area inside it.
        QImageReader reader(folder + QStringLiteral("/Semaine_R.jpg"));
        const QImage img = reader.read();
        // Three resources make three rows, so the height is 280 pixels and the bands start at 100,
        // 160 and 220.
        QCOMPARE(img.size(), QSize(1024, 100 + 3 * 60));
        // Its frame on its last column and row: beside Alice's weekend, under Zoé's Monday.
        QVERIFY(qGray(img.pixel(1023, 130)) < 60);
        QVERIFY(qGray(img.pixel(1023, 279)) < 60);
        // Monday runs from about pixel 205 to 322, so column 250 lies in it.
        QVERIFY(qGray(img.pixel(250, 279)) < 60);
        // Areas are given by their edges, so one may reach 1024 or 280, one past the last pixel. A
        // QRect of 1025 by 281 is the one whose right() and bottom() are 1024 and 280.
        for (const Area &a : map)
            QVERIFY2(QRect(0, 0, 1025, 281).contains(a.rect), qPrintable(a.page));
        // 300 on Alice: 03/03 from the day's start to 10:00, the first band (100 to 160).
        bool found = false;
        // From Tuesday to the right edge there are six days: (1024 - 322) / 6 = 117 pixels a day,
        // or 13 an hour for nine working hours. The bar starts at 09:00, pixel 322, because 08:00
        // is before the working day, and ends one hour later at 335.
        for (const Area &a : map)
            found = found || (a.page == QLatin1String("R300.htm") && a.rect == QRect(QPoint(322, 100), QPoint(335, 160)));
        QVERIFY(found);
        // Two lanes in Bob's band for 301 and 302: the upper and the lower half.
        for (const Area &a : map) {
            // Bob's band runs from 160 to 220, so two lanes meet at 190. These checks cannot be
            // passed by missing out an area, since the list of pages above already proves that
            // both are there.
            if (a.page == QLatin1String("R301.htm")) {
                QCOMPARE(a.rect.top(), 160);
                QCOMPARE(a.rect.bottom(), 190);
            }
            if (a.page == QLatin1String("R302.htm")) {
                QCOMPARE(a.rect.top(), 190);
                QCOMPARE(a.rect.bottom(), 220);
            }
            // The task goes on to 11/03, but its bar stops at the right edge of 08/03.
            if (a.page == QLatin1String("R304.htm"))
                QCOMPARE(a.rect.right(), 1024); // cut at the end of the working day of the last day
        }
        // A detail page: dates, resources, the comment shown as text.
        const QStringList detail = readLines(folder + QStringLiteral("/R300.htm"));
        // The dates here are the task's real ones: the page says 08:00 although the bar starts at
        // 09:00.
        QCOMPARE(detail.value(0), QStringLiteral("<HTML>"));
        QCOMPARE(detail.value(7), QStringLiteral("<B>D&eacutebut :</B></TD><TD WIDTH=70%>03/03/2026"));
        QCOMPARE(detail.value(8), QStringLiteral(" 08:00</TD></TR>"));
        // Joined into one text so that a single search covers the whole page, wherever the comment
        // stands.
        const QString body = detail.join(QLatin1Char('\n'));
        QVERIFY(!body.contains(QStringLiteral("<script>")));
        QVERIFY2(body.contains(QStringLiteral("&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &eacute;t&eacute; <BR>")), qPrintable(body));
        QVERIFY(detail.last() == QLatin1String("</HTML>"));
        // Nothing else: no probe, no bitmap, no temporary file, hidden or not.
        QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        files.sort();
        // Eight files for seven areas: both bars of task 300 open the same R300.htm, so five tasks
        // give six detail pages, two of them for the occurrences of 303.
        QCOMPARE(files, QStringList({QStringLiteral("R300.htm"), QStringLiteral("R301.htm"), QStringLiteral("R302.htm"),
                                     QStringLiteral("R304.htm"), QStringLiteral("Ra1a303.htm"), QStringLiteral("Ra2a303.htm"),
                                     QStringLiteral("Semaine_R.htm"), QStringLiteral("Semaine_R.jpg")}));
        // Every page says the character set of its bytes, in its head: a « outside the
        // entity table stays one Latin-1 byte.
        for (const QString &name : files.filter(QStringLiteral(".htm"))) {
            const QStringList lines = readLines(folder + QLatin1Char('/') + name);
            QCOMPARE(lines.mid(0, 3), QStringList({QStringLiteral("<HTML>"), QStringLiteral("<HEAD>"),
                                                   QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">")}));
        }
        // Read as raw bytes and not through readLines, since the point is the exact byte: « is
        // written as 0xAB, while » is in the entity table and becomes &raquo;. In the literal,
        // \xAB ends at the u because u is not a hexadecimal digit.
        QFile urgent(folder + QStringLiteral("/R301.htm"));
        QVERIFY(urgent.open(QIODevice::ReadOnly));
        QVERIFY(urgent.readAll().contains("\r\n\xABurgent&raquo; <BR>\r\n"));
        // Every file as readable as any file the user creates there (the umask applies).
        QFile probe(folder + QStringLiteral("/probe"));
        QVERIFY(probe.open(QIODevice::WriteOnly));
        probe.close();
        for (const QString &name : files)
            QCOMPARE(QFileInfo(folder + QLatin1Char('/') + name).permissions(), probe.permissions());
    }

    // A row label far wider than the label column (a task type's, in the task types' view) is
    // cut to the column, and the other rows keep their label size: the image is the one of a
    // short label, but for that label's own box and bars.
    void aLabelFarWiderThanItsColumnIsCut()
    {
        // SQLite alone is enough here, as the test is about drawing and not about how the data is
        // read.
        QVERIFY(QxTest::openFreshSqlite());
        QVERIFY(buildWeek());
        QxTest::MsgRecorder rec;
        // Sets the label of task type 2, exports the task types' view and returns its image. The
        // JPEG is loaded into memory before the lambda returns, so the next call can export under
        // the same names.
        auto exportImage = [](const QString &label) {
            exec(QStringLiteral("update qx_taches set libtache = '") + label + QStringLiteral("' where noidtache = 2"));
            const QString folder = QxTest::freshDir(QStringLiteral("html"));
            Module1::WriteRegistryValue(QStringLiteral("UTIL"), QStringLiteral("RepHTML"), folder);
            std::unique_ptr<DessineImgPicture> w(drawingWindow(2, kMonday, 7, QStringLiteral("Semaine")));
            w->DessinHtml->setChecked(true);
            w->force_dessin();
            return QImage(folder + QStringLiteral("/Semaine_T.jpg"));
        };
        const QImage shortLabel = exportImage(QStringLiteral("Visite"));
        // 300 times 7 characters make a label of 2100 characters.
        const QImage longLabel = exportImage(QStringLiteral("Longue ").repeated(300));
        QCOMPARE(rec.count(), 0);
        // The view has one row for each of the two task types, so the image is 220 pixels high
        // whatever the length of the label.
        QCOMPARE(longLabel.size(), QSize(1024, 100 + 2 * 60));
        QCOMPARE(longLabel.size(), shortLabel.size());
        // Compares one rectangle of the two images pixel by pixel. JPEG spreads small changes
        // around, so a channel may differ by up to 24 before the pixels count as different.
        auto alike = [&](const QRect &r) {
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x) {
                    const QRgb a = shortLabel.pixel(x, y), b = longLabel.pixel(x, y);
                    if (qAbs(qRed(a) - qRed(b)) > 24 || qAbs(qGreen(a) - qGreen(b)) > 24 || qAbs(qBlue(a) - qBlue(b)) > 24)
                        return false;
                }
            return true;
        };
        // The rectangles stay a few pixels inside their band. JPEG codes blocks of pixels
        // together, so a change in the second row's label could otherwise show just across the
        // border.
        QVERIFY2(alike(QRect(QPoint(0, 104), QPoint(195, 155))), "the first row's label keeps its size");
        // Both tasks of the second type are on Wednesday, so the columns from 680 on hold no bar
        // and must not change.
        QVERIFY2(alike(QRect(QPoint(680, 168), QPoint(1016, 212))), "the second row's days hold no label");
        // The counterpart of the two checks above: without it, an update that never reached the
        // database would leave two equal images and the test would pass.
        QVERIFY2(!alike(QRect(QPoint(0, 164), QPoint(195, 215))), "the long label is drawn in its box");
    }

    // The drawing printed into a PDF that cannot be written: a read-only folder, a disk with 4 KB
    // left over an older PDF (kept byte for byte). Each is told as such, never as saved, and the
    // next print into a folder with room is whole.
    void drawingPrintIntoAFileThatCannotBeWritten()
    {
        QVERIFY(QxTest::openFreshSqlite());
        QVERIFY(buildWeek());
        QVERIFY(PdfReader::available());
        QxTest::MsgRecorder rec;
        std::unique_ptr<DessineImgPicture> w(drawingWindow(0, kMonday, 7, QStringLiteral("Semaine")));
        w->show();
        QVERIFY(w->ActivationDone);
        QString chosen;
        // chosen is captured by reference, so assigning it later redirects the next print without
        // setting the hook again. cleanup() clears the hook, which must not be called once chosen
        // is gone.
        DessineImgPicture::ChooseSaveFile() = [&chosen](QWidget *, const QString &, const QString &, const QString &) { return chosen; };
        auto readFile = [](const QString &path) {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
        };

        const QString readOnly = QxTest::freshDir(QStringLiteral("ro"));
        chosen = readOnly + QStringLiteral("/planning.pdf");
        // 0500 lets the owner list and enter the folder but not create a file in it.
        QCOMPARE(::chmod(QFile::encodeName(readOnly).constData(), 0500), 0);
        {
            // Root ignores permission bits, so under root the folder would still be writable. The
            // rights are given up for this block only, and the click has to happen inside it.
            QxTest::WithoutRootsFileRights asAnyUser;
            QVERIFY(asAnyUser.holds());
            w->Command2_Click();
        }
        ::chmod(QFile::encodeName(readOnly).constData(), 0700);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Le fichier « %1 » n'a pas été enregistré : le dossier « %2 » est en lecture seule.")
                                              .arg(chosen, readOnly)});
        QCOMPARE(rec.messages()[0].title, QStringLiteral("Erreur imprimante"));
        // Hidden entries count too, so a temporary file with a leading dot would be noticed.
        QVERIFY(QDir(readOnly).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));

        const QString small = QxTest::freshDir(QStringLiteral("full"));
        QxTest::OwnFileSystem disk(small, "512k");
        // Mounting needs a right that not all runs have. Without it only this part is left out,
        // and the print into a folder with room is still checked.
        if (disk.mounted()) {
            chosen = small + QStringLiteral("/planning.pdf");
            rec.clear();
            // The first print fits and gives the older PDF. The second, after the disk has been
            // filled, must fail and leave those bytes alone.
            w->Command2_Click();
            const QByteArray older = readFile(chosen);
            QVERIFY(older.startsWith("%PDF-"));
            // 4096 bytes are left free: a new file can be created and begun, but the document does
            // not fit.
            QVERIFY(QxTest::FillDisk(small, 4096));
            rec.clear();
            w->Command2_Click();
            QCOMPARE(rec.texts(), QStringList{QStringLiteral("Le fichier « %1 » n'a pas été enregistré : le disque est plein.").arg(chosen)});
            QCOMPARE(readFile(chosen), older);
            QCOMPARE(QDir(small).entryList(QDir::Files | QDir::Hidden), (QStringList{QStringLiteral("planning.pdf"), QStringLiteral("rempli")}));
        }

        chosen = QxTest::freshDir(QStringLiteral("room")) + QStringLiteral("/planning.pdf");
        rec.clear();
        w->Command2_Click();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Le document est enregistré dans ") + chosen});
        QCOMPARE(PdfReader::pageCount(chosen), 1);
        QVERIFY(PdfReader::pageTexts(chosen).value(0).contains(QStringLiteral("Alice")));
        // Skipped at the very end, so the checks that do not need the small disk have already run.
        if (!disk.mounted())
            QSKIP("a file system of its own (a full disk) takes the right to mount, which this run does not have");
    }

    // The HTML export on a disk with 4 KB left: told, not counted as done, and the older page and
    // image stay byte for byte.
    void htmlExportOnAFullDisk()
    {
        QVERIFY(QxTest::openFreshSqlite());
        QVERIFY(buildWeek());
        const QString folder = QxTest::freshDir(QStringLiteral("html"));
        QxTest::OwnFileSystem disk(folder, "1m");
        if (!disk.mounted())
            QSKIP("a file system of its own (a full disk) takes the right to mount, which this run does not have");
        Module1::WriteRegistryValue(QStringLiteral("UTIL"), QStringLiteral("RepHTML"), folder);
        QxTest::MsgRecorder rec;
        // Each call builds a new window from the same inputs, so the two exports differ only in
        // the space left on the disk.
        auto exportWeek = [&] {
            std::unique_ptr<DessineImgPicture> w(drawingWindow(0, kMonday, 7, QStringLiteral("Semaine")));
            w->DessinHtml->setChecked(true);
            w->force_dessin();
        };
        exportWeek();
        QVERIFY2(DialogExchange.isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        auto readFile = [](const QString &path) {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
        };
        const QString page = folder + QStringLiteral("/Semaine_R.htm"), image = folder + QStringLiteral("/Semaine_R.jpg");
        // Read before the disk is filled; these are the bytes the failed export has to leave in
        // place.
        const QByteArray olderPage = readFile(page), olderImage = readFile(image);
        // Guards the test itself: an image that fitted in the 4096 bytes left could be rewritten
        // without an error.
        QVERIFY(olderImage.size() > 8192);
        QVERIFY(QxTest::FillDisk(folder, 4096));
        exportWeek();
        QCOMPARE(DialogExchange, QStringLiteral("Erreur fichier"));
        // One message for the whole export, not one for each file that could not be written.
        QCOMPARE(rec.count(), 1);
        QVERIFY2(rec.texts()[0].endsWith(QStringLiteral(" n'a pas été enregistré : le disque est plein.")), qPrintable(rec.texts()[0]));
        QCOMPARE(readFile(page), olderPage);
        QCOMPARE(readFile(image), olderImage);
        QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        // Only names with a leading dot are looked for, as those are the hidden temporary files;
        // the filler and the earlier export may stay.
        QVERIFY2(files.filter(QRegularExpression(QStringLiteral("^\\."))).isEmpty(), qPrintable(files.join(QLatin1Char(' '))));
    }

    void exportFailures()
    {
        QVERIFY(QxTest::openFreshSqlite());
        QVERIFY(buildWeek());
        QxTest::MsgRecorder rec;
        // No folder set.
        std::unique_ptr<DessineImgPicture> w(drawingWindow(0, kMonday, 7, QStringLiteral("Semaine")));
        // No folder is set because init() starts from fresh settings. This case must therefore
        // come before the first WriteRegistryValue of the test.
        w->DessinHtml->setChecked(true);
        w->force_dessin();
        QCOMPARE(DialogExchange, QStringLiteral("Répertoire indéfini"));
        QVERIFY(rec.contains(QStringLiteral("Répertoire d'export HTML non défini")));
        // A folder that does not exist.
        Module1::WriteRegistryValue(QStringLiteral("UTIL"), QStringLiteral("RepHTML"), QxTest::freshDir() + QStringLiteral("/absent"));
        // The new window is built before reset() destroys the old one, so for a moment both exist.
        w.reset(drawingWindow(0, kMonday, 7, QStringLiteral("Semaine")));
        w->DessinHtml->setChecked(true);
        w->force_dessin();
        QCOMPARE(DialogExchange, QStringLiteral("Erreur fichier"));
        // A detail page that cannot be written (a folder in its place): the export fails, and
        // neither the page nor the image is written.
        const QString folder = QxTest::freshDir(QStringLiteral("html"));
        // A folder with the name of the page makes writing that page fail even for root, with no
        // change of permissions.
        QVERIFY(QDir(folder).mkdir(QStringLiteral("R301.htm")));
        Module1::WriteRegistryValue(QStringLiteral("UTIL"), QStringLiteral("RepHTML"), folder);
        rec.clear();
        w.reset(drawingWindow(0, kMonday, 7, QStringLiteral("Semaine")));
        w->DessinHtml->setChecked(true);
        w->force_dessin();
        QCOMPARE(DialogExchange, QStringLiteral("Erreur fichier"));
        QVERIFY(rec.contains(QStringLiteral("R301.htm")));
        // The pages before it are whole; nothing else is left, no temporary file either.
        QStringList left = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        left.sort();
        // This pins the order of the export: R300 was written, R301 failed, and the later detail
        // pages, the page and the image were not started. R301.htm here is the folder made above.
        QCOMPARE(left, QStringList({QStringLiteral("R300.htm"), QStringLiteral("R301.htm")}));
        QCOMPARE(readLines(folder + QStringLiteral("/R300.htm")).value(0), QStringLiteral("<HTML>"));
    }

    void printsEveryRowOnce_data()
    {
        QxTest::addBackendColumn();
        QxTest::addBackendRows();
    }
    void printsEveryRowOnce()
    {
        QX_OPEN_BACKEND(true);
        QVERIFY(PdfReader::available());
        bool ok = ensureTables();
        // The numbers are padded to three digits so that no name is part of another; Res1 would
        // also be found in Res10 and spoil the count below.
        for (int r = 1; ok && r <= 200; ++r)
            ok = addResource(r, QStringLiteral("Res%1").arg(r, 3, 10, QLatin1Char('0')));
        ok = ok && addTaskType(1, "Pose");
        // Spreads 60 tasks over days 1 to 28 of March and over 60 different resources. For t = 60
        // the day is 1 + 60 % 28 = 5 and the resource 1 + 420 % 200 = 21.
        for (int t = 1; ok && t <= 60; ++t)
            ok = addTask(1000 + t, 1, at(2026, 3, 1 + t % 28, 9), at(2026, 3, 1 + t % 28, 12)) && linkResource(1000 + t, 1 + (t * 7) % 200);
        QVERIFY(ok);
        QxTest::MsgRecorder rec;
        std::unique_ptr<DessineImgPicture> w(drawingWindow(0, QDate(2026, 3, 1), 31, QStringLiteral("Mensuel")));
        w->show();
        QVERIFY(w->ActivationDone);
        // 200 rows at 20 a page.
        QCOMPARE(w->PageCount, 10);
        QCOMPARE(w->Lbl_Sur->text(), QStringLiteral(" / 10"));
        const QString pdf = QxTest::freshDir(QStringLiteral("pdf")) + QStringLiteral("/planning.pdf");
        DessineImgPicture::ChooseSaveFile() = [pdf](QWidget *, const QString &, const QString &, const QString &) { return pdf; };
        // The range dialog confirmed as it comes: every page.
        Modal::setDriver([](QWidget *d) {
            // The driver is handed the dialogs that open, so it checks the type and leaves others
            // alone.
            if (auto *range = qobject_cast<apercupagede *>(d))
                range->Valider_Click();
        });
        w->Command2_Click();
        QCOMPARE(PdfReader::pageCount(pdf), 10);
        const QStringList pages = PdfReader::pageTexts(pdf);
        QCOMPARE(pages.size(), 10);
        for (int p = 0; p < 10; ++p)
            QVERIFY2(pages[p].contains(QStringLiteral("Page : %1/10").arg(p + 1)), qPrintable(pages[p].left(200)));
        const QString all = pages.join(QLatin1Char('\n'));
        // Exactly once over all the pages together: 0 would be a row lost at a page break, 2 a row
        // repeated on the next page.
        for (int r = 1; r <= 200; ++r)
            QCOMPARE(all.count(QStringLiteral("Res%1").arg(r, 3, 10, QLatin1Char('0'))), 1);
        QVERIFY(pages[0].contains(QStringLiteral("Planning Mensuel par Ressources")));
        QVERIFY(pages[0].contains(QStringLiteral("mars 2026")));
        // The screen shows the page it showed before.
        QCOMPARE(w->PgEnCours->text(), QStringLiteral("1"));
    }

    void windowPagesAndRange()
    {
        QVERIFY(QxTest::openFreshSqlite());
        bool ok = ensureTables() && addTaskType(1, "Pose");
        // 90 rows at 20 a page give 5 pages, the last one half full.
        for (int r = 1; ok && r <= 90; ++r)
            ok = addResource(r, QStringLiteral("R%1").arg(r, 2, 10, QLatin1Char('0')));
        QVERIFY(ok);
        QxTest::MsgRecorder rec;
        std::unique_ptr<DessineImgPicture> w(drawingWindow(0, kMonday, 7, QStringLiteral("Semaine")));
        w->resize(1100, 750);
        w->show();
        QCOMPARE(w->PageCount, 5);
        QCOMPARE(w->ComboZoom->currentText(), QStringLiteral("70 %"));
        QCOMPARE(w->Lorientation->currentText(), QStringLiteral("Paysage"));
        // The spin: down on page 1 changes nothing, up goes to page 2.
        w->VScroll1->setValue(0);
        // The value 0 is out of range: the page stays at 1 and the spin itself is put back to 1,
        // so the next step up leads to page 2.
        QCOMPARE(w->PgEnCours->text(), QStringLiteral("1"));
        QCOMPARE(w->VScroll1->value(), 1);
        w->VScroll1->setValue(2);
        QCOMPARE(w->PgEnCours->text(), QStringLiteral("2"));
        // Rows are counted from 0, so page 2 starts with the twenty-first resource.
        QCOMPARE(w->LastPage.firstRow, 20);
        // The page box keeps its digits, clamped to the pages.
        w->PgEnCours->setText(QStringLiteral("1a2"));
        // Called by hand because setText alone does not validate. "1a2" keeps the digits 12 and is
        // cut to the last page, 5; "abc" keeps nothing and becomes page 1.
        w->PgEnCours_Validate();
        QCOMPARE(w->PgEnCours->text(), QStringLiteral("5"));
        w->PgEnCours->setText(QStringLiteral("abc"));
        w->PgEnCours_Validate();
        QCOMPARE(w->PgEnCours->text(), QStringLiteral("1"));
        // Zoom 200 % doubles the page picture.
        const QSize at70 = w->Picture1->size();
        w->ComboZoom->setCurrentIndex(0);
        // The 70 % width is already rounded to a whole pixel, and half a pixel lost there grows to
        // about 1.4 at 200 %, hence the margin of 2.
        QVERIFY(qAbs(w->Picture1->width() - at70.width() * 200 / 70) <= 2);
        w->ComboZoom->setCurrentIndex(7);
        QxTest::saveWindowPicture(w.get(), QStringLiteral("DessineImgPicture"));
        // Shrunk below 6000 twips, the window is set back to 6000 twips high or wide; a window
        // a little taller keeps its height.
        const int least = int(std::ceil(6000 / (1440.0 / w->logicalDpiY()))), wide = w->width();
        w->resize(wide, least / 2);
        // The size is compared only after the pending events have run, so that a correction made
        // in answer to the resize is taken into account.
        QApplication::processEvents();
        QCOMPARE(w->height(), least);
        QCOMPARE(w->width(), wide);
        QxTest::saveWindowPicture(w.get(), QStringLiteral("DessineImgPicture-least"));
        w->resize(wide, least + 30);
        QApplication::processEvents();
        QCOMPARE(w->height(), least + 30);
        w->resize(least / 2, 750);
        QApplication::processEvents();
        // Only a lower bound for the width, while the height above is compared exactly.
        QVERIFY2(w->width() >= int(std::ceil(6000 / (1440.0 / w->logicalDpiX()))), qPrintable(QString::number(w->width())));
        QCOMPARE(w->height(), 750);
        w->resize(1100, 750);
        QApplication::processEvents();

        // Pages 1 to 3 through the range dialog with its first page cleared.
        const QString pdf = QxTest::freshDir(QStringLiteral("pdf")) + QStringLiteral("/range.pdf");
        DessineImgPicture::ChooseSaveFile() = [pdf](QWidget *, const QString &, const QString &, const QString &) { return pdf; };
        Modal::setDriver([](QWidget *d) {
            if (auto *range = qobject_cast<apercupagede *>(d)) {
                // An empty first page counts as page 1, so the range is 1 to 3 and the PDF has
                // three pages.
                range->PageDe->clear();
                range->PageA->setText(QStringLiteral("3"));
                range->Valider_Click();
            }
        });
        w->Command2_Click();
        QCOMPARE(PdfReader::pageCount(pdf), 3);
        // Abandoned: nothing printed.
        const QString none = QxTest::freshDir(QStringLiteral("pdf")) + QStringLiteral("/none.pdf");
        DessineImgPicture::ChooseSaveFile() = [none](QWidget *, const QString &, const QString &, const QString &) { return none; };
        Modal::setDriver([](QWidget *d) {
            if (auto *range = qobject_cast<apercupagede *>(d))
                range->Abandonner_Click();
        });
        w->Command2_Click();
        // Cancelling the range dialog must leave no file at the chosen path, not even an empty
        // one.
        QVERIFY(!QFileInfo::exists(none));

        // Page images: one JPEG per page, named after the period, at the page picture's size.
        const QString dir = QxTest::freshDir(QStringLiteral("img"));
        // Only the folder of the chosen path is used: the typed name "nom tapé" does not appear
        // among the files, which are named after the period and the page number.
        DessineImgPicture::ChooseSaveFile() = [dir](QWidget *, const QString &, const QString &, const QString &) {
            return dir + QStringLiteral("/nom tapé");
        };
        // Moved to page 2 first, so that the check after the export can tell a restored page from
        // one simply reset to 1.
        w->PgEnCours->setText(QStringLiteral("2"));
        w->PgEnCours_Validate();
        w->Command1_Click();
        QStringList files = QDir(dir).entryList(QDir::Files);
        files.sort();
        QCOMPARE(files, QStringList({QStringLiteral("Semaine_001.jpg"), QStringLiteral("Semaine_002.jpg"), QStringLiteral("Semaine_003.jpg"),
                                     QStringLiteral("Semaine_004.jpg"), QStringLiteral("Semaine_005.jpg")}));
        QCOMPARE(QImageReader(dir + QStringLiteral("/Semaine_003.jpg")).size(), w->PagePicture.size());
        QCOMPARE(w->PgEnCours->text(), QStringLiteral("2"));
        // Only the note of the PDF file printed.
        QCOMPARE(rec.count(), 1);
        QVERIFY(rec.texts().first().startsWith(QStringLiteral("Le document est enregistré dans ")));
    }

    void exportBatch()
    {
        QVERIFY(QxTest::openFreshSqlite());
        QVERIFY(buildWeek());
        const QString folder = QxTest::freshDir(QStringLiteral("batch"));
        // The settings below turn on two views and three periods, which makes the six exports
        // listed further down. HTMLNBJ is not a number on purpose; the batch then falls back to
        // one day, as the names "1 J_R" and "1 J_T" show.
        auto set = [](const char *name, const QString &v) { Module1::WriteRegistryValue(QStringLiteral("UTIL"), QString::fromLatin1(name), v); };
        set("RepHTML", folder);
        set("HTMLPLAN0", QStringLiteral("1"));
        set("HTMLPLAN2", QStringLiteral("1"));
        set("HTML1", QStringLiteral("1"));
        set("HTML2", QStringLiteral("1"));
        set("HTML4", QStringLiteral("1"));
        set("HTMLNBJ", QStringLiteral("abc"));
        QxTest::MsgRecorder rec;
        bool busy = false;
        ModalDepth = 1;
        // true means the batch was put off, false that it ran. The depth is raised by hand to
        // stand for an open modal window, and the folder must stay empty.
        QVERIFY(BoardPrint::RunHtmlExportBatch(nullptr, busy)); // a modal window is open: nothing done
        QVERIFY(QDir(folder).isEmpty());
        ModalDepth = 0;
        QVERIFY(!BoardPrint::RunHtmlExportBatch(nullptr, busy));
        // The batch must leave the busy flag and the modal depth as it found them, or a later run
        // would be refused.
        QVERIFY(!busy);
        QCOMPARE(ModalDepth, 0);
        QVERIFY2(DialogExchange.isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        for (const char *name : {"1 J_R", "Semaine_R", "Mensuel_R", "1 J_T", "Semaine_T", "Mensuel_T"}) {
            QVERIFY2(QFileInfo::exists(folder + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".htm")), name);
            QVERIFY2(QFileInfo::exists(folder + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".jpg")), name);
        }
        // A month from 02/03: the last day drawn is 01/04.
        QCOMPARE(readLines(folder + QStringLiteral("/Mensuel_T.htm")).value(19), QStringLiteral("Détail par Tâches"));
        // One row for each of the two task types, so 220 pixels high even for a single day.
        QCOMPARE(QImageReader(folder + QStringLiteral("/1 J_T.jpg")).size(), QSize(1024, 100 + 2 * 60));
        QCOMPARE(rec.count(), 0);
    }

    void boardItems()
    {
        QVERIFY(QxTest::openFreshSqlite());
        QVERIFY(buildWeek());
        // Registers the commands behind the menu items triggered below; cleanup() takes them out
        // again.
        BoardPrint::RegisterBoardCommands();
        QxTest::MsgRecorder rec;
        auto board = std::make_unique<Planning>();
        board->resize(1200, 700);
        board->show();
        PlanningOpen = true;
        board->Form_Activate();
        QString lblPer, titre, titre2, dateDeb, dateFin, sur;
        int depth = 0;
        // The driver copies what it needs into local variables and then closes the window, so the
        // checks after trigger() do not touch a window that may be gone.
        Modal::setDriver([&](QWidget *d) {
            if (auto *w = qobject_cast<DessineImgPicture *>(d)) {
                lblPer = w->LblPer->text();
                titre = w->Lbl_Titre->text();
                titre2 = w->Lbl_Titre2->text();
                dateDeb = w->DateDeb->text();
                dateFin = w->DateFin->text();
                sur = w->Lbl_Sur->text();
                depth = ModalDepth;
                w->close();
            }
        });
        board->item(QStringLiteral("MenImage"))->trigger();
        const QDate first = board->PeriodStart;
        QCOMPARE(dateDeb, first.toString(QStringLiteral("dd/MM/yyyy")));
        // The board's PeriodEnd is the last day shown, while the drawing takes the day after it,
        // hence the added day.
        QCOMPARE(dateFin, board->PeriodEnd.addDays(1).toString(QStringLiteral("dd/MM/yyyy")));
        QCOMPARE(lblPer, board->PeriodKind);
        QCOMPARE(titre, QStringLiteral("Planning ") + board->PeriodKind + QStringLiteral(" par Ressources"));
        QVERIFY(titre2.isEmpty());
        QCOMPARE(sur, QStringLiteral(" / 1"));
        // The depth was read while the drawing window was open: 1 then, and back to 0 once it is
        // closed.
        QCOMPARE(depth, 1);
        QCOMPARE(ModalDepth, 0);

        // The export item: with nothing enabled, said so, and the board enabled again.
        Modal::setDriver({});
        // No view or period is enabled at this point, since the settings are fresh and the ones
        // below are written later.
        board->item(QStringLiteral("TestEdit"))->trigger();
        QVERIFY(rec.contains(QStringLiteral("Vous n'avez paramétré aucun export !")));
        QVERIFY(board->isEnabled());
        // One export that cannot be written: "Export non réalisé".
        rec.clear();
        // One view and one period are enabled, so a single export runs and its failure decides the
        // final message.
        Module1::WriteRegistryValue(QStringLiteral("UTIL"), QStringLiteral("HTMLPLAN0"), QStringLiteral("1"));
        Module1::WriteRegistryValue(QStringLiteral("UTIL"), QStringLiteral("HTML2"), QStringLiteral("1"));
        Module1::WriteRegistryValue(QStringLiteral("UTIL"), QStringLiteral("RepHTML"), QxTest::freshDir() + QStringLiteral("/absent"));
        board->item(QStringLiteral("TestEdit"))->trigger();
        QVERIFY(rec.contains(QStringLiteral("Export non réalisé")));
        QVERIFY(!rec.contains(QStringLiteral("Export terminé")));
        // The board has to come back enabled after a failed export too, or the user could no
        // longer work in it.
        QVERIFY(board->isEnabled());
        // A detail page that cannot be written: the same, and no temporary file left.
        rec.clear();
        const QString folder = QxTest::freshDir(QStringLiteral("html"));
        // Same obstacle as in exportFailures, a folder in place of R301.htm, this time reached
        // through the menu item.
        QVERIFY(QDir(folder).mkdir(QStringLiteral("R301.htm")));
        Module1::WriteRegistryValue(QStringLiteral("UTIL"), QStringLiteral("RepHTML"), folder);
        board->item(QStringLiteral("TestEdit"))->trigger();
        QVERIFY(rec.contains(QStringLiteral("Export non réalisé")));
        QVERIFY(!rec.contains(QStringLiteral("Export terminé")));
        // Detail pages written before the failure may remain, and so does the folder R301.htm. A
        // hidden temporary file, the page Semaine_R.htm or its image would break the pattern.
        for (const QString &name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            QVERIFY2(name.startsWith(QLatin1Char('R')) && name.endsWith(QStringLiteral(".htm")), qPrintable(name));
        board.reset();
        PlanningOpen = false;
    }
};

QX_TEST(TestPlanningExport)
#include "test_planningexport.moc"

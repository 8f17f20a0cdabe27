/*
 * Keeps one current printer for the program, made on first use, and manages its paper,
 * orientation, metrics and output file. Printers are listed and selected through a replaceable
 * driver; the built-in one offers a PDF file as the printer when the system has none. PDF output
 * has fixed margins, which are applied again after a change of printer, paper or orientation. A
 * FileOutput accompanies one job that prints into a file: open turns the printer to a part file,
 * then commit checks the result or abandon drops it, and the destructor gives the printer its own
 * path back.
 */
#include "output/preview/impression.h"
#include "core/helpers/wholefile.h"
#include "core/msgbox.h"

#include <QGuiApplication>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <cmath>
#include <unistd.h>

namespace Impression {

namespace {

// Margins of the PDF output in twips: (short side, long side).
constexpr double kPdfSideMargin = 1218;
constexpr double kPdfEndMargin = 1644;
// The papers of the PDF output, by code.
constexpr int kPdfPapers[] = {9, 8, 11, 1, 5};

QList<PaperSize> &table()
{
    static QList<PaperSize> t;
    return t;
}

class SystemDriver : public PrinterDriver {
public:
    QStringList printerNames() const override
    {
        // The list is never empty, which is why defaultPrinterName can fall back on its first
        // entry.
        QStringList names = QPrinterInfo::availablePrinterNames();
        if (names.isEmpty())
            names << PdfPrinterName();
        return names;
    }
    QString defaultPrinterName() const override
    {
        const QString d = QPrinterInfo::defaultPrinterName();
        if (!d.isEmpty())
            return d;
        return printerNames().value(0);
    }
    // The error number and text are written only when false is returned; on success the caller's
    // values stay as they were.
    bool papers(const QString &printer, QList<PaperEntry> *out, int *errorNumber, QString *error) const override
    {
        out->clear();
        if (isPdf(printer)) {
            for (int code : kPdfPapers) {
                const QPageSize size = PageSizeForCode(code);
                out->append({size.name(), code});
            }
            return true;
        }
        const QPrinterInfo info = QPrinterInfo::printerInfo(printer);
        if (info.isNull()) {
            *errorNumber = 482;
            *error = QStringLiteral("Erreur d'imprimante : ") + printer + QStringLiteral(" est introuvable");
            return false;
        }
        for (const QPageSize &s : info.supportedPageSizes())
            out->append({s.name(), s.windowsId()});
        if (out->isEmpty()) {
            *errorNumber = 5;
            *error = QStringLiteral("Le pilote de l'imprimante ne fournit aucun format de papier");
            return false;
        }
        return true;
    }
    bool select(QPrinter &printer, const QString &name) const override
    {
        if (isPdf(name)) {
            ConfigurePdfOutput(printer);
            return true;
        }
        // An output file left from PDF printing would keep jobs going into that file, so it is
        // cleared before the native format is set.
        printer.setOutputFileName(QString());
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setPrinterName(name);
        // The name is read back because setting it reports nothing; success means the printer
        // really took it.
        return printer.isValid() && printer.printerName() == name;
    }
    bool printsToFile(const QString &name) const override { return isPdf(name); }

private:
    // The PDF name counts only while the system lists no printer. The system is asked each time,
    // so the answer can change while the program runs.
    static bool isPdf(const QString &name)
    {
        return name == PdfPrinterName() && QPrinterInfo::availablePrinterNames().isEmpty();
    }
};

// Stays empty until SetPrinterDriver or the first call of Driver fills it.
std::unique_ptr<PrinterDriver> &driverSlot()
{
    static std::unique_ptr<PrinterDriver> d;
    return d;
}

// The name is the last one selected successfully, empty when the first selection failed. The
// output file is kept apart from the printer because selecting a native printer clears the
// printer's own file name.
struct PrinterState {
    std::unique_ptr<QPrinter> printer;
    QString name;
    QString outputFile;
};
PrinterState &state()
{
    static PrinterState s;
    return s;
}

// Turns twips into points, 20 to a point: in portrait 60.9 at the sides and 82.2 at top and
// bottom, swapped in landscape. It reads the orientation from the printer, so it must run after
// the orientation is set.
void applyPdfMargins(QPrinter &printer)
{
    const bool landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
    const double side = (landscape ? kPdfEndMargin : kPdfSideMargin) / 20.0;
    const double end = (landscape ? kPdfSideMargin : kPdfEndMargin) / 20.0;
    printer.setPageMargins(QMarginsF(side, end, side, end), QPageLayout::Point);
}

// A printer object exists afterwards even when the default could not be selected, so the callers
// may dereference it without a test.
void ensurePrinter()
{
    PrinterState &s = state();
    if (s.printer)
        return;
    s.printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    s.printer->setPageOrientation(QPageLayout::Portrait);
    const QString name = Driver().defaultPrinterName();
    if (Driver().select(*s.printer, name))
        s.name = name;
    if (s.printer->outputFormat() == QPrinter::PdfFormat)
        applyPdfMargins(*s.printer);
}

} // namespace

PrinterDriver::~PrinterDriver() = default;

// --- Paper codes -----------------------------------------------------------------------------

void FillPaperSizeTable()
{
    QList<PaperSize> &t = table();
    if (!t.isEmpty())
        return;
    for (int i = 0; i <= int(QPageSize::LastPageSize); ++i) {
        const auto id = QPageSize::PageSizeId(i);
        const int code = QPageSize::windowsId(id);
        // Sizes without a positive code cannot be looked up by code, so they are left out.
        if (code <= 0 || id == QPageSize::Custom)
            continue;
        bool seen = false;
        for (const PaperSize &p : t)
            seen = seen || p.code == code;
        // The first size with a given code keeps it, so each code names exactly one paper.
        if (!seen)
            t.append({code, QPageSize::name(id), id});
    }
}

const QList<PaperSize> &PaperSizeTable()
{
    FillPaperSizeTable();
    return table();
}

// An unknown code gives an invalid page size, which SetPaperSize tests for.
QPageSize PageSizeForCode(int code)
{
    for (const PaperSize &p : PaperSizeTable())
        if (p.code == code)
            return QPageSize(p.id);
    return QPageSize();
}

// --- Printers --------------------------------------------------------------------------------

void SetPrinterDriver(std::unique_ptr<PrinterDriver> driver)
{
    // The printer was set up by the old driver, so it is dropped and made again on next use;
    // references taken from CurrentPrinter end here. A null driver brings the built-in one back.
    driverSlot() = std::move(driver);
    state().printer.reset();
    state().name.clear();
    state().outputFile.clear();
}

const PrinterDriver &Driver()
{
    if (!driverSlot())
        driverSlot() = std::make_unique<SystemDriver>();
    return *driverSlot();
}

QString PdfPrinterName() { return QStringLiteral("Fichier PDF"); }

bool NoPrinterInstalled()
{
    // The name alone is not enough: it must be the only one listed, and the driver must confirm
    // that it prints to a file.
    const QStringList names = PrinterNames();
    return names.size() == 1 && names[0] == PdfPrinterName() && Driver().printsToFile(names[0]);
}

void ConfigurePdfOutput(QPrinter &printer)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    applyPdfMargins(printer);
}

QStringList PrinterNames() { return Driver().printerNames(); }

QPrinter &CurrentPrinter()
{
    ensurePrinter();
    return *state().printer;
}

QString CurrentPrinterName()
{
    ensurePrinter();
    return state().name;
}

// Names match without regard to case, but the spelling of the list is the one selected and kept. A
// name not in the list returns false and leaves the current printer untouched.
bool MakePrinterCurrent(const QString &name)
{
    ensurePrinter();
    for (const QString &p : PrinterNames()) {
        if (p.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        PrinterState &s = state();
        // Taken before the selection, which may change the layout. The orientation is carried over
        // to the new printer in every case, the paper only for PDF output.
        const QPageLayout keep = s.printer->pageLayout();
        if (!Driver().select(*s.printer, p)) {
            // Back to the printer that was current.
            Driver().select(*s.printer, s.name);
            return false;
        }
        s.name = p;
        s.printer->setPageOrientation(keep.orientation());
        if (s.printer->outputFormat() == QPrinter::PdfFormat) {
            s.printer->setPageSize(keep.pageSize());
            applyPdfMargins(*s.printer);
        }
        // The new selection may have lost the file name, so the remembered path is set again, but
        // only when this printer prints to a file.
        if (!s.outputFile.isEmpty() && PrintsToFile())
            s.printer->setOutputFileName(s.outputFile);
        return true;
    }
    return false;
}

bool PrintsToFile()
{
    ensurePrinter();
    // Either sign is enough: the driver's word for the current name, or a printer object already
    // in PDF format.
    return Driver().printsToFile(state().name) || state().printer->outputFormat() == QPrinter::PdfFormat;
}

void SetOutputFile(const QString &path)
{
    ensurePrinter();
    // Remembered here as well, so the path survives a change of printer or its renewal after a
    // failed job.
    state().outputFile = path;
    state().printer->setOutputFileName(path);
}

QString OutputFile()
{
    ensurePrinter();
    return state().outputFile;
}

namespace {

// A PDF file is whole when it ends with its end mark and the cross-reference table that its end
// names stands where it says: a block the printer could not write (it tells no failure of its
// own) leaves the end mark out, or the table elsewhere.
bool pdfIsWhole(int fd)
{
    const off_t size = ::lseek(fd, 0, SEEK_END);
    char head[5] = {};
    if (size < 32 || ::pread(fd, head, sizeof head, 0) != ssize_t(sizeof head) || QByteArray(head, 5) != "%PDF-")
        return false;
    // The end of the PDF is looked for in the last 1024 bytes only, or in the whole file when it
    // is shorter.
    QByteArray tail(int(qMin<off_t>(size, 1024)), '\0');
    if (::pread(fd, tail.data(), size_t(tail.size()), size - tail.size()) != ssize_t(tail.size()))
        return false;
    while (tail.endsWith('\n') || tail.endsWith('\r'))
        tail.chop(1);
    if (!tail.endsWith("%%EOF"))
        return false;
    // The last occurrence counts, since it belongs to the end mark just checked.
    const int mark = int(tail.lastIndexOf("startxref"));
    if (mark < 0)
        return false;
    bool number = false;
    // Cuts out what stands between "startxref" (9 characters) and "%%EOF" (5). For the 20 bytes
    // "startxref", newline, "1234", newline, "%%EOF", the mark is 0 and 6 characters are taken
    // from position 9, which trim to 1234.
    const qint64 at = tail.mid(mark + 9, tail.size() - 5 - mark - 9).trimmed().toLongLong(&number);
    char xref[4] = {};
    return number && at > 0 && at < size && ::pread(fd, xref, sizeof xref, at) == ssize_t(sizeof xref)
           && QByteArray(xref, 4) == "xref";
}


// A printer whose file write failed writes nothing into its next file (its PDF stream keeps the
// failure): the current printer is made again, with its name, paper and output file.
void renewCurrentPrinter()
{
    PrinterState &s = state();
    // The old printer lives until the end of the function because its layout is still to be
    // copied; after that, references to it are no longer valid.
    std::unique_ptr<QPrinter> old = std::move(s.printer);
    s.printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (!Driver().select(*s.printer, s.name))
        Driver().select(*s.printer, Driver().defaultPrinterName());
    // Copied after the selection, because selecting PDF output sets margins of its own that would
    // otherwise replace the old layout's.
    s.printer->setPageLayout(old->pageLayout());
    if (!s.outputFile.isEmpty() && PrintsToFile())
        s.printer->setOutputFileName(s.outputFile);
}

} // namespace

// The path is read once, here, because open replaces the printer's file name with the part file's;
// commit and the destructor still need the real one.
FileOutput::FileOutput(QPrinter &printer) : m_printer(&printer), m_path(printer.outputFileName()) {}

FileOutput::~FileOutput()
{
    // The pending file is let go before the printer gets its real path back. After a failure on
    // the current printer the pointer is null, and nothing is touched.
    m_file.reset();
    if (toFile() && m_printer)
        m_printer->setOutputFileName(m_path);
}

void FileOutput::failed()
{
    // Only the current printer is renewed; one owned by the caller is left alone. The renewal
    // destroys the object pointed to, so the pointer is cleared, and the new printer already has
    // its output file.
    if (m_printer && m_printer == state().printer.get()) {
        renewCurrentPrinter();
        m_printer = nullptr;
    }
}

// Must run before painting starts on the printer, as Qt does not change the file name of an active
// one.
bool FileOutput::open(QString *error)
{
    if (!toFile())
        return true;
    m_file = std::make_unique<WholeFile::Pending>(m_path);
    if (!m_file->open()) {
        if (error)
            *error = m_file->sentence();
        return false;
    }
    m_printer->setOutputFileName(m_file->partPath());
    return true;
}

// Call it once painting has ended: the check reads the end mark, which is written last. Without an
// open before it, a job to a file fails here with no message.
bool FileOutput::commit(QString *error)
{
    if (!toFile())
        return true;
    if (!m_file || !m_file->commit(pdfIsWhole)) {
        if (error && m_file)
            *error = m_file->sentence();
        failed();
        return false;
    }
    return true;
}

void FileOutput::abandon(QString *error)
{
    if (!m_file)
        return;
    m_file->abandon();
    // The message is replaced only when the file itself had an error, so the caller's own reason
    // for stopping otherwise stands.
    if (error && m_file->error() != 0)
        *error = m_file->sentence();
    failed();
}

QString PdfNote()
{
    if (NoPrinterInstalled())
        return QStringLiteral("Aucune imprimante installée : l'impression se fait dans un fichier PDF.");
    if (PrintsToFile())
        return QStringLiteral("L'impression se fait dans un fichier PDF.");
    return QString();
}

bool SetPaperSize(int code, QString *error)
{
    QPrinter &p = CurrentPrinter();
    const QPageSize size = PageSizeForCode(code);
    if (!size.isValid()) {
        if (error)
            *error = QStringLiteral("Format de papier inconnu (") + QString::number(code) + QLatin1Char(')');
        return false;
    }
    if (!p.setPageSize(size)) {
        if (error)
            *error = QStringLiteral("Format refusé par l'imprimante (") + size.name() + QLatin1Char(')');
        return false;
    }
    // The margins are set again for the new sheet, so that they match the area ReadPrinterMetrics
    // works out.
    if (p.outputFormat() == QPrinter::PdfFormat)
        applyPdfMargins(p);
    return true;
}

QPageLayout::Orientation Orientation() { return CurrentPrinter().pageLayout().orientation(); }

bool SetOrientation(QPageLayout::Orientation orientation)
{
    QPrinter &p = CurrentPrinter();
    if (!p.setPageOrientation(orientation))
        return false;
    if (p.outputFormat() == QPrinter::PdfFormat)
        applyPdfMargins(p);
    return true;
}

// --- Metrics ---------------------------------------------------------------------------------

void ReadPrinterMetrics()
{
    // A twip is 1/1440 inch, so 96 dots per inch give 15 twips a pixel. Without a screen or a
    // usable resolution the former value stays.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const double dpi = screen->logicalDotsPerInchX();
        if (dpi > 0)
            TwipsPerPixel = float(1440.0 / dpi);
    }
    QPrinter &p = CurrentPrinter();
    if (p.outputFormat() == QPrinter::PdfFormat) {
        // The PDF output's area is the sheet less its fixed margins, from the sheet's exact
        // size (Qt keeps the margins in whole points).
        const bool landscape = p.pageLayout().orientation() == QPageLayout::Landscape;
        const QRectF sheet = p.pageLayout().fullRect(QPageLayout::Millimeter);
        const double side = landscape ? kPdfEndMargin : kPdfSideMargin;
        const double end = landscape ? kPdfSideMargin : kPdfEndMargin;
        // For A4 portrait, 210 mm is 11905.5 twips; less 2 x 1218 that leaves 9470. The height of
        // 297 mm is 16837.8, less 2 x 1644, which leaves 13550.
        PrintableWidthTwips = int(std::lround(sheet.width() * 1440 / 25.4 - 2 * side));
        PrintableHeightTwips = int(std::lround(sheet.height() * 1440 / 25.4 - 2 * end));
        PrinterLeftOffsetTwips = int(side);
        PrinterTopOffsetTwips = int(end);
        return;
    }
    // An invalid printer gives an empty area and so takes the fallback size, as does a layout
    // without any printable area.
    const QRectF area = p.isValid() ? p.pageLayout().paintRect(QPageLayout::Point) : QRectF();
    if (area.width() <= 0 || area.height() <= 0) {
        PrintableWidthTwips = FallbackWidthTwips;
        PrintableHeightTwips = FallbackHeightTwips;
        return;
    }
    PrintableWidthTwips = int(std::lround(area.width() * 20));
    PrintableHeightTwips = int(std::lround(area.height() * 20));
    PrinterLeftOffsetTwips = int(std::lround(area.left() * 20));
    PrinterTopOffsetTwips = int(std::lround(area.top() * 20));
}

int TwipsToPixels(double value)
{
    // A zero scale returns the value unscaled instead of dividing by zero. Halves round to the
    // even number in the default rounding mode: at 15 twips a pixel, 37.5 gives 2 and 52.5 gives
    // 4.
    const double v = TwipsPerPixel == 0 ? value : value / TwipsPerPixel;
    return int(std::nearbyint(v));
}

double PixelsToTwips(double value) { return value * TwipsPerPixel; }

// Both lists are filled in step, so the same index gives a paper's name and its code.
void FillPaperNameList(const QString &printer, QStringList &names, QStringList &codes)
{
    names.clear();
    codes.clear();
    QList<PaperEntry> papers;
    int number = 0;
    QString description;
    const bool ok = Driver().papers(printer, &papers, &number, &description);
    for (const PaperEntry &p : papers) {
        // A name is cut at its first null character, so padding behind it does not reach the list.
        const int nul = p.name.indexOf(QChar(0));
        names << (nul < 0 ? p.name : p.name.left(nul));
        codes << QString::number(p.code);
    }
    if (!ok || papers.isEmpty()) {
        // A driver that succeeds with no papers has set no message, so one is supplied; a failure
        // shows the driver's own.
        if (ok) {
            number = 5;
            description = QStringLiteral("Le pilote de l'imprimante ne fournit aucun format de papier");
        }
        Msg::MsgBox(description, Msg::Ok | Msg::Critical,
                    QStringLiteral("Error Number ") + QString::number(number) + QStringLiteral(" Occurred"));
    }
    // The lists always hold at least one entry, so the caller has something to select even after
    // an error.
    if (names.isEmpty()) {
        names << QStringLiteral("<Aucun format de papier défini>");
        codes << QStringLiteral("9");
    }
}

} // namespace Impression

#pragma once
// The printer routines that the table preview and the planning print share: the one current
// printer of the program, its printable area in twips, screen pixels against twips, the
// printers of the system and their papers (Windows paper codes: 9 A4, 8 A3, 11 A5, 1
// Letter, 5 Legal ...), and the table of paper codes and names filled at start-up.
//
// Where the system has no printer, the PDF output stands in for one: it is listed as the
// only printer, prints into a file, and offers A4, A3, A5, Letter and Legal. A4 portrait
// then has exactly the printable area of an unreadable printer, 9470 x 13550 twips.

#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <QStringList>
#include <memory>

class QPrinter;
namespace WholeFile { class Pending; }

namespace Impression {

// Written by ReadPrinterMetrics (TwipsPerPixel also by the planning print in HTML mode).
inline int PrintableWidthTwips = 0;
inline int PrintableHeightTwips = 0;
inline int PrinterLeftOffsetTwips = 0;
inline int PrinterTopOffsetTwips = 0;
inline float TwipsPerPixel = 0;
// Screen twips of the preview's page picture per page twip; written by the page build.
inline double PreviewScale = 0;

constexpr int FallbackWidthTwips = 9470;
constexpr int FallbackHeightTwips = 13550;

// --- Paper codes -----------------------------------------------------------------------------

struct PaperSize {
    int code = 0;        // Windows paper-size number
    QString name;
    QPageSize::PageSizeId id = QPageSize::Custom;
};
// Fills the table of paper codes and names (once; later calls keep it).
void FillPaperSizeTable();
// The table, filled first when it is still empty.
const QList<PaperSize> &PaperSizeTable();
// The page size of a paper code; invalid for a code the table does not hold.
QPageSize PageSizeForCode(int code);

// --- Printers --------------------------------------------------------------------------------

struct PaperEntry {
    QString name;
    int code = 0;
};

// The printers of the system. Tests install one of their own.
class PrinterDriver {
public:
    virtual ~PrinterDriver();
    // In the system's order; never empty (the PDF output when no printer is installed).
    virtual QStringList printerNames() const = 0;
    virtual QString defaultPrinterName() const = 0;
    // The papers of a printer in the driver's order. False on a failure, with its number and
    // description; out then holds what was listed before it.
    virtual bool papers(const QString &printer, QList<PaperEntry> *out, int *errorNumber, QString *error) const = 0;
    // Aims the printer object at one of printerNames(); false when it cannot.
    virtual bool select(QPrinter &printer, const QString &name) const = 0;
    // Whether printing goes into a file rather than to a device.
    virtual bool printsToFile(const QString &name) const = 0;
};
// Null restores the system's printers. The current printer is chosen again.
void SetPrinterDriver(std::unique_ptr<PrinterDriver> driver);
const PrinterDriver &Driver();

// The name under which the PDF output is listed when the system has no printer.
QString PdfPrinterName();
// True when the system lists no printer of its own (printing goes to a PDF file).
bool NoPrinterInstalled();
// Gives a printer object the PDF output: its format and the margins that make A4 portrait
// 9470 x 13550 twips printable (in either orientation, for every paper).
void ConfigurePdfOutput(QPrinter &printer);

QStringList PrinterNames();
// The one current printer, created on first use for the system's default printer.
QPrinter &CurrentPrinter();
QString CurrentPrinterName();
// The first printer whose name equals name without regard to case becomes current; false
// (and nothing changes) when there is none or it cannot be selected.
bool MakePrinterCurrent(const QString &name);
// Whether the current printer prints into a file (which the print run must be given).
bool PrintsToFile();
void SetOutputFile(const QString &path);
QString OutputFile();
// What the print windows say when printing goes into a PDF file; empty otherwise.
QString PdfNote();

// A print into the file that a printer names (its output file: the PDF output): the printer
// writes into a new file beside that name, which takes the name once the document is whole on
// the disk, as every file of the program is written (core/helpers/wholefile.h). An older file
// stays as it was until then, and a print that fails leaves nothing. Nothing is done for a
// printer that prints to a device. The printer names the chosen file again afterwards.
class FileOutput {
public:
    explicit FileOutput(QPrinter &printer);
    ~FileOutput();
    FileOutput(const FileOutput &) = delete;
    FileOutput &operator=(const FileOutput &) = delete;
    bool toFile() const { return !m_path.isEmpty(); }
    // The chosen file.
    QString path() const { return m_path; }
    // Before the painter begins: false with the sentence that says why the file cannot be made.
    bool open(QString *error);
    // After the painter ended: false with the sentence when the document is not whole on the disk.
    bool commit(QString *error);
    // The print failed: nothing is left, and a full disk, when it is the cause, says so in
    // *error (left as it stands otherwise).
    void abandon(QString *error);
    // After a failed commit or abandon the current printer is another object (the failed one
    // writes nothing more): the printer given is no longer to be used.

private:
    void failed();
    QPrinter *m_printer; // null once the current printer was made again after a failure
    QString m_path;
    std::unique_ptr<WholeFile::Pending> m_file;
};

// Gives the current printer a paper; false with a description when it refuses.
bool SetPaperSize(int code, QString *error = nullptr);
QPageLayout::Orientation Orientation();
bool SetOrientation(QPageLayout::Orientation orientation);

// --- Metrics ---------------------------------------------------------------------------------

// Measures the current printer's printable area and offsets, and the screen's twips per
// pixel; an unreadable printer gives 9470 x 13550 and keeps the offsets.
void ReadPrinterMetrics();
// value / TwipsPerPixel (the value itself while TwipsPerPixel is 0), halves to the even.
int TwipsToPixels(double value);
double PixelsToTwips(double value);

// Fills names with the printer's papers and codes with their codes as decimal text, entry for
// entry. A failure (no paper at all included) shows its message box and keeps what was
// listed; an empty list gets "<Aucun format de papier défini>" with code "9".
void FillPaperNameList(const QString &printer, QStringList &names, QStringList &codes);

} // namespace Impression

/*
 * Loads a planning once, draws its current page as an image, and sends pages to the printer, to
 * JPEG files or to an HTML export. The opener first fills the window's fields and labels;
 * Form_Activate then copies them through readInputs, loads the data and starts the first drawing.
 * Changes of zoom, orientation, printer or paper pass through Form_Resize, which recomputes
 * Geometry before DrawPage, while a page change calls DrawPage alone. Busy mutes the handlers
 * while the code itself sets widgets, and ActivationDone keeps the load from running twice.
 */
#include "output/planningprint/dessineimgpicture.h"
#include "output/apercupagede.h"
#include "output/planningprint/dibsection.h"
#include "output/planningprint/htmlexport.h"
#include "output/planningprint/jpegwriter.h"
#include "output/preview/impression.h"
#include "planning/view/boardview.h"
#include "core/clock.h"
#include "core/connection/registry.h"
#include "core/helpers/fonts.h"
#include "core/helpers/formbehaviour.h"
#include "core/helpers/general.h"
#include "core/helpers/wholefile.h"
#include "core/msgbox.h"
#include "core/sharedstate.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cmath>

namespace {
const QString kUtil = QStringLiteral("UTIL");
const QString kDesignFont = QStringLiteral("Arial");
// Same order as the entries of ComboZoom, whose index is used here directly: index 4 is 100 % and
// index 7 is 70 %.
constexpr int kZooms[] = {200, 175, 150, 125, 100, 90, 80, 70, 60, 50, 40, 30};
// The least height and width of the window, in twips.
constexpr double kMinimumRoomTwips = 6000;

// A whole number from the digits of a text, bounded; 0 when there are none.
int pageValue(const QString &t)
{
    const QString d = General::KeepDigits(t);
    if (d.isEmpty())
        return 0;
    bool ok = false;
    // Nine digits at most always fit an int: "1234567890" is read as 123456789 instead of
    // overflowing.
    const qlonglong v = d.left(9).toLongLong(&ok);
    return ok ? int(v) : 0;
}

// A base name of the export files: no folder separator can lead out of the folder.
QString safeBaseName(QString name)
{
    // A label such as "A/B" becomes "A_B". The names "." and ".." contain no separator but still
    // mean folders, hence the separate test.
    name.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        name = QStringLiteral("_");
    return name;
}
} // namespace

DessineImgPicture::FileChooser &DessineImgPicture::ChooseSaveFile()
{
    // One chooser is shared by all windows. Assigning a function through the returned reference
    // makes chooseFile call it; while it is empty, the standard file dialog is used.
    static FileChooser chooser;
    return chooser;
}

DessineImgPicture::DessineImgPicture(QWidget *parent) : QDialog(parent)
{
    // Load: flags clear, inputs empty, the client kinds listed, page 1.
    setObjectName(QStringLiteral("DessineImgPicture"));
    setWindowTitle(QStringLiteral("Dessin du planning"));
    // The window may live on the stack, as in ExportOne, or be released by its opener after the
    // modal loop, so closing it must not delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto label = [this](const QString &name, const QString &text, QWidget *parent) {
        auto *l = new QLabel(text, parent ? parent : this);
        l->setObjectName(name);
        return l;
    };

    Frame1 = new QGroupBox(QStringLiteral("Paramètres"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *fg = new QGridLayout(Frame1);
    static const char *const captions[] = {"Date Début :", "Date Fin :", "Type Affichage :", "Couleur Affichage :", "Nbre Jours :"};
    for (int i = 0; i < 5; ++i) {
        Lbl_Img[i] = label(QStringLiteral("Lbl_Img") + QString::number(i), QString::fromUtf8(captions[i]), Frame1);
        // Captions take the even columns 0 to 8; their values are placed in the odd columns
        // further down.
        fg->addWidget(Lbl_Img[i], 0, 2 * i);
    }
    DateDeb = new QLineEdit(Frame1);
    DateDeb->setObjectName(QStringLiteral("DateDeb"));
    DateFin = new QLineEdit(Frame1);
    DateFin->setObjectName(QStringLiteral("DateFin"));
    TypeAff = label(QStringLiteral("TypeAff"), QStringLiteral("0"), Frame1);
    CoulAffTache = label(QStringLiteral("CoulAffTache"), QStringLiteral("0"), Frame1);
    TxtNbJours = new QLineEdit(Frame1);
    TxtNbJours->setObjectName(QStringLiteral("TxtNbJours"));
    for (QLineEdit *e : {DateDeb, DateFin, TxtNbJours})
        e->setReadOnly(true);
    fg->addWidget(DateDeb, 0, 1);
    fg->addWidget(DateFin, 0, 3);
    fg->addWidget(TypeAff, 0, 5);
    fg->addWidget(CoulAffTache, 0, 7);
    fg->addWidget(TxtNbJours, 0, 9);

    // Data holders.
    TypeCli = new QComboBox(this);
    TypeCli->setObjectName(QStringLiteral("TypeCli"));
    TypeCli->addItems({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")});
    TypeCli->setCurrentIndex(0);
    TypeCli->hide();
    LblPer = label(QStringLiteral("LblPer"), QString(), this);
    Lbl_Titre = label(QStringLiteral("Lbl_Titre"), QString(), this);
    Lbl_Titre2 = label(QStringLiteral("Lbl_Titre2"), QString(), this);
    DessinHtml = new QCheckBox(this);
    DessinHtml->setObjectName(QStringLiteral("DessinHtml"));
    PageDe = label(QStringLiteral("PageDe"), QString(), this);
    PageA = label(QStringLiteral("PageA"), QString(), this);
    // Holds the paper codes in the same order as the names in formprinter, so one index serves
    // both lists.
    NumFormPrinter = new QComboBox(this);
    NumFormPrinter->setObjectName(QStringLiteral("NumFormPrinter"));
    for (QWidget *w : std::initializer_list<QWidget *>{LblPer, Lbl_Titre, Lbl_Titre2, DessinHtml, PageDe, PageA, NumFormPrinter})
        w->hide();

    // The command strip.
    Frame2 = new QFrame(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto *strip = new QGridLayout(Frame2);
    strip->setContentsMargins(4, 4, 4, 4);
    Lbl_Page = label(QStringLiteral("Lbl_Page"), QStringLiteral("Page :"), Frame2);
    PgEnCours = new QLineEdit(QStringLiteral("1"), Frame2);
    PgEnCours->setObjectName(QStringLiteral("PgEnCours"));
    PgEnCours->setMaximumWidth(50);
    Lbl_Sur = label(QStringLiteral("Lbl_Sur"), QStringLiteral(" / 1"), Frame2);
    VScroll1 = new QScrollBar(Qt::Vertical, Frame2);
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    // A spin: at rest on 1, the up arrow gives 2 (next page), the down arrow 0.
    VScroll1->setRange(0, 2);
    VScroll1->setValue(1);
    VScroll1->setInvertedAppearance(true);
    VScroll1->setFixedHeight(PgEnCours->sizeHint().height());
    Lbl_Zoom = label(QStringLiteral("Lbl_Zoom"), QStringLiteral("Zoom :"), Frame2);
    ComboZoom = new QComboBox(Frame2);
    ComboZoom->setObjectName(QStringLiteral("ComboZoom"));
    Lbl_Orientation = label(QStringLiteral("Lbl_Orientation"), QStringLiteral("Orientation :"), Frame2);
    Lorientation = new QComboBox(Frame2);
    Lorientation->setObjectName(QStringLiteral("Lorientation"));
    Label1 = label(QStringLiteral("Label1"), QStringLiteral("Imprimante :"), Frame2);
    listprinter = new QComboBox(Frame2);
    listprinter->setObjectName(QStringLiteral("listprinter"));
    listprinter->setMinimumContentsLength(18);
    Label2 = label(QStringLiteral("Label2"), QStringLiteral("Format :"), Frame2);
    formprinter = new QComboBox(Frame2);
    formprinter->setObjectName(QStringLiteral("formprinter"));
    formprinter->setMinimumContentsLength(12);
    CheckRecto = new QCheckBox(QStringLiteral("Impression Recto/Verso"), Frame2);
    CheckRecto->setObjectName(QStringLiteral("CheckRecto"));
    ChoixImpr = new QPushButton(QStringLiteral("ChoixImprimante"), Frame2);
    ChoixImpr->setObjectName(QStringLiteral("ChoixImpr"));
    ChoixImpr->hide();
    Command2 = new QPushButton(QStringLiteral("Imprimer le planning"), Frame2);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command1 = new QPushButton(QStringLiteral("Enregistrer l'image du planning"), Frame2);
    Command1->setObjectName(QStringLiteral("Command1"));
    AffParam = new QCheckBox(QStringLiteral("Afficher les paramètres"), Frame2);
    AffParam->setObjectName(QStringLiteral("AffParam"));
    Lbl_Note = label(QStringLiteral("Lbl_Note"), QString(), Frame2);
    auto *pageBox = new QHBoxLayout;
    pageBox->addWidget(Lbl_Page);
    pageBox->addWidget(PgEnCours);
    pageBox->addWidget(VScroll1);
    pageBox->addWidget(Lbl_Sur);
    strip->addLayout(pageBox, 0, 0);
    strip->addWidget(Lbl_Zoom, 0, 1);
    strip->addWidget(ComboZoom, 0, 2);
    strip->addWidget(Lbl_Orientation, 0, 3);
    strip->addWidget(Lorientation, 0, 4);
    strip->addWidget(Label1, 0, 5);
    strip->addWidget(listprinter, 0, 6);
    strip->addWidget(Label2, 0, 7);
    strip->addWidget(formprinter, 0, 8);
    strip->addWidget(Command2, 0, 9);
    strip->addWidget(AffParam, 1, 0);
    strip->addWidget(CheckRecto, 1, 1, 1, 2);
    strip->addWidget(Lbl_Note, 1, 3, 1, 6);
    strip->addWidget(Command1, 1, 9);

    // The viewport and the page inside it, with the panning bars.
    auto *view = new QWidget(this);
    auto *vg = new QGridLayout(view);
    vg->setContentsMargins(0, 0, 0, 0);
    vg->setSpacing(0);
    Picture2 = new QWidget(view);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->setAutoFillBackground(true);
    QPalette pal = Picture2->palette();
    pal.setColor(QPalette::Window, QColor(128, 128, 128));
    Picture2->setPalette(pal);
    Picture2->setMinimumSize(300, 200);
    // The window has to learn when the viewport alone changes size, for instance when the
    // parameter frame appears, to centre the page again.
    Picture2->installEventFilter(this);
    // Kept out of any layout on purpose: scroll_Change places the page by hand, even partly
    // outside the viewport.
    Picture1 = new QLabel(Picture2);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    scrollh = new QScrollBar(Qt::Horizontal, view);
    scrollh->setObjectName(QStringLiteral("scrollh"));
    scrollv = new QScrollBar(Qt::Vertical, view);
    scrollv->setObjectName(QStringLiteral("scrollv"));
    for (QScrollBar *s : {scrollh, scrollv}) {
        s->setRange(0, 100);
        s->setSingleStep(1);
        s->setPageStep(10);
        // 50 is the rest position, where scroll_Change centres the page.
        s->setValue(50);
    }
    vg->addWidget(Picture2, 0, 0);
    vg->addWidget(scrollv, 0, 1);
    vg->addWidget(scrollh, 1, 0);

    auto *main = new QVBoxLayout(this);
    main->addWidget(Frame2);
    main->addWidget(Frame1);
    main->addWidget(view, 1);
    Frame1->hide();
    resize(1000, 700);

    FormBehaviour::installSelectAllOnEntry(PgEnCours);
    FormBehaviour::installFieldNavigation({PgEnCours, ComboZoom});
    // Leaving the field is never refused; a wrong page number is corrected instead.
    FormBehaviour::setLeaveCheck(PgEnCours, [this] { PgEnCours_Validate(); return true; });
    connect(PgEnCours, &QLineEdit::returnPressed, this, [this] { PgEnCours_Validate(); });
    // The handlers are connected after the initial values are set, so building the window triggers
    // no drawing and no registry write.
    connect(VScroll1, &QScrollBar::valueChanged, this, &DessineImgPicture::VScroll1_Change);
    connect(scrollh, &QScrollBar::valueChanged, this, &DessineImgPicture::scroll_Change);
    connect(scrollv, &QScrollBar::valueChanged, this, &DessineImgPicture::scroll_Change);
    connect(ComboZoom, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { ComboZoom_Click(); });
    connect(Lorientation, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { Lorientation_Click(); });
    connect(listprinter, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { listprinter_Click(); });
    connect(formprinter, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { formprinter_Click(); });
    connect(AffParam, &QCheckBox::toggled, this, [this] { AffParam_Click(); });
    connect(Command2, &QPushButton::clicked, this, &DessineImgPicture::Command2_Click);
    connect(Command1, &QPushButton::clicked, this, &DessineImgPicture::Command1_Click);
    connect(ChoixImpr, &QPushButton::clicked, this, [] {});
}

DessineImgPicture::~DessineImgPicture() = default;

QString DessineImgPicture::chooseFile(const QString &caption, const QString &preset, const QString &filter)
{
    // Callers take an empty result as a cancelled choice.
    if (ChooseSaveFile())
        return ChooseSaveFile()(this, caption, preset, filter);
    return QFileDialog::getSaveFileName(this, caption, preset, filter);
}

void DessineImgPicture::readInputs()
{
    // Must match the "dd/MM/yyyy" texts that the openers write; any other form counts as invalid
    // and is replaced below.
    Inputs.DateDeb = QDate::fromString(DateDeb->text(), QStringLiteral("dd/MM/yyyy"));
    Inputs.DateFin = QDate::fromString(DateFin->text(), QStringLiteral("dd/MM/yyyy"));
    if (!Inputs.DateDeb.isValid())
        Inputs.DateDeb = Clock::today();
    // An end before the start gives a period of one day. An end equal to the start is left as it
    // is.
    if (!Inputs.DateFin.isValid() || Inputs.DateFin < Inputs.DateDeb)
        Inputs.DateFin = Inputs.DateDeb.addDays(1);
    Inputs.TypeAff = TypeAff->text().toInt();
    Inputs.TypeCli = qMax(0, TypeCli->currentIndex());
    Inputs.DessinHtml = DessinHtml->isChecked();
    // Copied after the fields are read, so Data also receives the clauses and zone filter that the
    // opener put straight into Inputs.
    Data.in = Inputs;
    Data.Lbl_Titre = Lbl_Titre->text();
    Data.Lbl_Titre2 = Lbl_Titre2->text();
}

// The inner qMax keeps the upper bound at 1 or more while PageCount is still 0. With 3 pages, "9"
// gives 3 and an empty field gives 1.
int DessineImgPicture::currentPage() const { return qBound(1, pageValue(PgEnCours->text()), qMax(1, PageCount)); }

// --- Loading ------------------------------------------------------------------------------------

bool DessineImgPicture::loadData()
{
    // The loaders below work from Data.in, so the inputs have to be read first.
    readInputs();
    auto applyFont = [](int, const QString &family) { return General::FontInstalled(family); };
    Data.display = PlanningPrint::LoadDisplaySettings(Board::planningReader(), Data.in, 0, kDesignFont, applyFont);
    // The colour mode comes from the opener.
    Data.display.CoulAffTache = CoulAffTache->text().trimmed();
    // The font is needed by LoadBoardRows, which returns the longest row label along with the
    // rows.
    const QFont rowFont = Board::twipsFont(Data.display.settings.DateRess, 15);
    // The rows and their bars of one state of the database: a row that another workstation
    // deletes meanwhile goes with its bars.
    const Db::ReadState oneState(SharedDatabase.get());
    // oneState lives until the method returns, so the holidays, hours and bars below are read
    // under it too. A false from any loader abandons the whole load.
    if (!PlanningPrint::LoadBoardRows(Data.in, Data.rows, &Data.longestRowLabel, rowFont))
        return false;
    if (!PlanningPrint::LoadPublicHolidays(Data.holidays))
        return false;
    if (!PlanningPrint::LoadWorkingHours(Data.hours))
        return false;
    // The export puts all rows on a single page. The number is known only once the rows are
    // loaded, and LoadBoardBars receives the settings with it.
    if (Data.in.DessinHtml)
        Data.display.RowsPerPage = Data.rows.rows.size();
    if (!PlanningPrint::LoadBoardBars(Data.in, Data.display, Data.hours, Data.grid))
        return false;
    // Comes last, once rows, holidays, hours and bars are all in Data.
    Data.place();
    return true;
}

void DessineImgPicture::Form_Activate()
{
    // Called at each showing and by force_dessin, but the work is done once. A failed load is not
    // tried again.
    if (ActivationDone || LoadFailed)
        return;
    // Filling the lists emits index changes; unmuted, the handlers would overwrite the saved
    // printer and paper with the first entries.
    Busy = true;
    listprinter->clear();
    listprinter->addItems(Impression::PrinterNames());
    QString saved = Module1::ReadRegistryValue(kUtil, QStringLiteral("Printer"));
    if (saved.isEmpty())
        saved = Impression::CurrentPrinterName();
    for (int i = 0; i < listprinter->count(); ++i)
        if (listprinter->itemText(i).compare(saved, Qt::CaseInsensitive) == 0) {
            // Uses the name as the list spells it, since the saved one may differ in case.
            Impression::MakePrinterCurrent(listprinter->itemText(i));
            listprinter->setCurrentIndex(i);
            break;
        }
    // A combo box selects its first entry when filled. If the saved printer is gone, no selection
    // is shown rather than a printer that is not current.
    if (listprinter->currentIndex() < 0 || listprinter->itemText(listprinter->currentIndex()).compare(saved, Qt::CaseInsensitive) != 0)
        listprinter->setCurrentIndex(-1);
    Busy = false;
    FillPaperLists();
    ApplyPaperSize();
    Lbl_Note->setText(Impression::PdfNote());

    // Set again because FillPaperLists leaves the flag cleared.
    Busy = true;
    ZoomFactor = 1.0f;
    ComboZoom->clear();
    for (int z : kZooms)
        ComboZoom->addItem(QString::number(z) + QStringLiteral(" %"));
    // 100 % for the export and 70 % for the screen.
    ComboZoom->setCurrentIndex(DessinHtml->isChecked() ? 4 : 7);
    Lorientation->clear();
    Lorientation->addItems({QStringLiteral("Portrait"), QStringLiteral("Paysage")});
    Lorientation->setCurrentIndex(1);
    // The muted handler did not run, so the value matching "Paysage" (index 1, plus 1) is set by
    // hand.
    PrintOrientation = 2;
    AffParam_Click();

    if (!loadData()) {
        Busy = false;
        // Set before close() so that force_dessin can tell a failed load from a finished one.
        LoadFailed = true;
        close();
        return;
    }
    // Pending layout and resize events are handled while Busy is still set, so they cause no
    // drawing before the first real one.
    QApplication::processEvents();
    Busy = false;
    // Busy must be cleared by now, or this call would return without laying out or drawing the
    // first page.
    ComboZoom_Click();
    // Set last: until then the printer and paper handlers leave the drawing to this method.
    ActivationDone = true;
}

// --- Layout and drawing ---------------------------------------------------------------------------

void DessineImgPicture::ComboZoom_Click()
{
    if (Busy)
        return;
    ZoomFactor = 1.0f;
    const int i = ComboZoom->currentIndex();
    // The factor is the inverse of the percentage, as DrawPage divides by it: 50 % gives 2.0 and
    // 200 % gives 0.5.
    if (i >= 0 && i < int(std::size(kZooms)))
        ZoomFactor = float(100.0 / kZooms[i]);
    Form_Resize();
}

void DessineImgPicture::Form_Resize()
{
    if (Busy || isMinimized() || ZoomFactor <= 0)
        return;
    // The orientation is set before the metrics are read, because the printable width and height
    // that LayoutPage takes depend on it.
    Impression::SetOrientation(PrintOrientation == 1 ? QPageLayout::Portrait : QPageLayout::Landscape);
    Impression::ReadPrinterMetrics();
    const bool html = DessinHtml->isChecked();
    Geometry = PlanningPrint::LayoutPage(Impression::PrintableWidthTwips, Impression::PrintableHeightTwips, PrintOrientation == 2,
                                         html, Data.rows.rows.size(), Data.display, 15);
    // Moving the bars would place the old page image; DrawPage ends with one scroll_Change for the
    // new one.
    Busy = true;
    scrollh->setValue(50);
    scrollv->setValue(50);
    Busy = false;
    DrawPage();
}

void DessineImgPicture::AffParam_Click() { Frame1->setVisible(AffParam->isChecked()); }

void DessineImgPicture::DrawPage()
{
    // The days setting is shown only: the page always spans DateDeb to DateFin.
    const qint64 days = Board::digitsValue(Module1::ReadRegistryValue(QStringLiteral("Planning"), QStringLiteral("NbJours"),
                                                                      QStringLiteral("30")));
    // A stored number outside 1 to 365 is shown as 30.
    TxtNbJours->setText(days >= 1 && days <= 365 ? QString::number(days) : QStringLiteral("30"));
    // Depends on the rows per page in Geometry, so Form_Resize must have run since the last change
    // of paper or orientation.
    PageCount = PlanningPrint::PageCount(Data.rows.rows.size(), Geometry.rowsPerPage);
    Lbl_Sur->setText(QStringLiteral(" / ") + QString::number(PageCount));
    // A new layout can hold more rows per page and so fewer pages; the field then moves to the
    // last one. setText does not start another drawing, as only Enter and leaving the field are
    // handled.
    if (pageValue(PgEnCours->text()) > PageCount)
        PgEnCours->setText(QString::number(PageCount));
    // The hidden export draws its one page itself, at the size of its image.
    if (Geometry.width <= 0 || Geometry.height <= 0 || (DessinHtml->isChecked() && !isVisible()))
        return;
    // On screen: page units shown at the zoom, 1440 / dpi twips a pixel.
    const double tpp = DessinHtml->isChecked() ? 15.0 : (Impression::TwipsPerPixel > 0 ? Impression::TwipsPerPixel : 15.0);
    const double zoom = ZoomFactor > 0 ? ZoomFactor : 1.0;
    // A page 11520 twips wide at 50 % (factor 2) and 15 twips a pixel gives 11520 / 2 / 15 = 384
    // pixels. The minimum of 1 avoids a null image, which cannot be painted on.
    const QSize px(qMax(1, int(Geometry.width / zoom / tpp)), qMax(1, int(Geometry.height / zoom / tpp)));
    PagePicture = QImage(px, QImage::Format_RGB32);
    PagePicture.fill(Qt::white);
    {
        // The block ends the painter before the image is converted and shown.
        QPainter p(&PagePicture);
        // Maps page units onto the image, so the drawing code works in the same units at any zoom.
        PlanningPrint::SetPageUnits(p, Geometry, PagePicture.rect());
        LastPage = PlanningPrint::DrawPage(p, Data, Geometry, currentPage(), PageCount, Clock::today());
    }
    Picture1->setPixmap(QPixmap::fromImage(PagePicture));
    Picture1->resize(px);
    scroll_Change();
}

void DessineImgPicture::scroll_Change()
{
    // Busy also covers the moments when the bars or the window are being set by code; the caller
    // places the page afterwards.
    if (Busy)
        return;
    const int W1 = Picture1->width(), H1 = Picture1->height(), W2 = Picture2->width(), H2 = Picture2->height();
    // With a viewport of 1000 and a page of 400, the bar at 50 gives 300, the centred position; at
    // 100 it gives 300 - 500 = -200.
    const double left = std::floor(W2 / 2.0 - W1 / 2.0) + (50 - scrollh->value()) / 100.0 * W2;
    // The vertical shift is a share of the page's height, not of the viewport's, so the full
    // travel of the bar moves the page by exactly its own height.
    const double top = std::floor(H2 / 2.0 - H1 / 2.0) + (50 - scrollv->value()) / 100.0 * H1;
    Picture1->move(int(left), int(top));
}

bool DessineImgPicture::eventFilter(QObject *o, QEvent *e)
{
    if (o == Picture2 && e->type() == QEvent::Resize)
        scroll_Change();
    // The event is only observed; the viewport still handles it as usual.
    return QDialog::eventFilter(o, e);
}

void DessineImgPicture::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // The load therefore runs while the window is being shown, and a failure closes it from here.
    Form_Activate();
}

void DessineImgPicture::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    // Runs before the page is placed, so that scroll_Change works with the final size. A resize
    // only centres the page again; the image is not redrawn.
    keepMinimumSize();
    scroll_Change();
}

void DessineImgPicture::keepMinimumSize()
{
    if (Busy || isMinimized())
        return;
    // Under 6000 twips of room for the viewport the window is set back to 6000 twips high
    // (wide). Only a window smaller than that is changed: the rule never shrinks one whose
    // viewport is short because of the command strip above it.
    const double tx = 1440.0 / qMax(1, logicalDpiX()), ty = 1440.0 / qMax(1, logicalDpiY());
    // At 96 dpi a pixel is 15 twips, so the least width is 6000 / 15 = 400 pixels.
    const int w = qMax(width(), int(std::ceil(kMinimumRoomTwips / tx)));
    const int h = qMax(height(), int(std::ceil(kMinimumRoomTwips / ty)));
    if (w == width() && h == height())
        return;
    // resize() calls resizeEvent again; Busy makes that nested call return at once, and the outer
    // one then places the page.
    Busy = true;
    resize(w, h);
    Busy = false;
}

// --- Pages ---------------------------------------------------------------------------------------

void DessineImgPicture::PgEnCours_Validate()
{
    // Empty text or 0 becomes page 1, and a number past the end becomes the last page. The field
    // is rewritten in each case, so "07" shows as "7".
    int v = pageValue(PgEnCours->text());
    if (v <= 0)
        v = 1;
    if (v >= PageCount)
        v = PageCount;
    PgEnCours->setText(QString::number(v));
    DrawPage();
}

void DessineImgPicture::VScroll1_Change(int value)
{
    // Putting the bar back to rest below sends this signal again; the return stops that second
    // call.
    if (value == 1)
        return;
    const QString before = PgEnCours->text();
    int v = pageValue(before) + (value == 0 ? -1 : 1);
    // Back to the middle, or the next click on the same arrow would find the bar at its end and
    // send nothing.
    VScroll1->setValue(1);
    if (v <= 0)
        v = 1;
    if (v >= PageCount)
        v = PageCount;
    PgEnCours->setText(QString::number(v));
    // At the first or last page an arrow leaves the number as it was, and the drawing is spared.
    if (PgEnCours->text() != before)
        DrawPage();
}

// --- Printer and paper ---------------------------------------------------------------------------

void DessineImgPicture::FillPaperLists()
{
    const QString saved = Module1::ReadRegistryValue(kUtil, QStringLiteral("FormPrinter"));
    // Clearing and filling formprinter changes its index; without Busy, formprinter_Click would
    // store and apply a paper nobody chose.
    Busy = true;
    QStringList names, codes;
    Impression::FillPaperNameList(Impression::CurrentPrinterName(), names, codes);
    formprinter->clear();
    NumFormPrinter->clear();
    formprinter->addItems(names);
    NumFormPrinter->addItems(codes);
    Busy = false;
    // With no paper listed, the stored code is left alone for a printer that has some.
    if (formprinter->count() == 0)
        return;
    const int found = codes.indexOf(saved);
    Busy = true;
    // A stored code this printer does not offer falls back to its first paper.
    formprinter->setCurrentIndex(found < 0 ? 0 : found);
    Busy = false;
    // The muted handler has not stored the selection, so it is done here; the setting then names a
    // paper of the current printer.
    Module1::WriteRegistryValue(kUtil, QStringLiteral("FormPrinter"), NumFormPrinter->itemText(formprinter->currentIndex()));
}

void DessineImgPicture::ApplyPaperSize()
{
    const int i = formprinter->currentIndex();
    // The index is -1 when the printer lists no paper, and the size in force is then kept.
    if (i < 0)
        return;
    Impression::SetPaperSize(NumFormPrinter->itemText(i).toInt());
}

void DessineImgPicture::listprinter_Click()
{
    if (Busy)
        return;
    const int i = listprinter->currentIndex();
    if (i >= 0) {
        // The printer must be current before FillPaperLists, which asks for the papers of the
        // current one.
        Impression::MakePrinterCurrent(listprinter->itemText(i));
        Module1::WriteRegistryValue(kUtil, QStringLiteral("Printer"), listprinter->itemText(i));
    }
    FillPaperLists();
    ApplyPaperSize();
    Lbl_Note->setText(Impression::PdfNote());
    // Before the first activation is complete there is no data to draw, and Form_Activate does the
    // first drawing itself.
    if (!Busy && ActivationDone)
        ComboZoom_Click();
}

void DessineImgPicture::formprinter_Click()
{
    if (Busy)
        return;
    // Stays set through the message box, whose event loop could otherwise let other handlers lay
    // out the page halfway through the change.
    Busy = true;
    const int i = formprinter->currentIndex();
    const QString code = NumFormPrinter->itemText(i);
    QString error;
    if (!Impression::SetPaperSize(code.toInt(), &error))
        Msg::MsgBox(QStringLiteral("Erreur de format de papier\r\nErreur : ") + error, Msg::Ok | Msg::Critical,
                    QStringLiteral("Erreur imprimante"));
    Impression::ReadPrinterMetrics();
    Module1::WriteRegistryValue(kUtil, QStringLiteral("FormPrinter"), code);
    Busy = false;
    if (ActivationDone)
        ComboZoom_Click();
}

void DessineImgPicture::Lorientation_Click()
{
    if (Busy)
        return;
    // The list's index 0 is portrait and 1 landscape, while PrintOrientation uses 1 and 2.
    PrintOrientation = Lorientation->currentIndex() + 1;
    Form_Resize();
}

void DessineImgPicture::Command2_Click()
{
    DialogResult.clear();
    // Clears the range of an earlier print; both fields are read again after the question.
    PageDe->clear();
    PageA->clear();
    if (PageCount > 1) {
        // A false answer gives up the print before anything is changed on the printer.
        if (!apercupagede::Ask(this, PageCount))
            return;
    }
    // An empty field means the first page here and the last page below, so a one-page planning
    // prints without a question.
    const int from = PageDe->text().isEmpty() ? 1 : pageValue(PageDe->text());
    const int to = PageA->text().isEmpty() ? PageCount : pageValue(PageA->text());
    PageDe->setText(QString::number(from));
    PageA->setText(QString::number(to));
    if (Impression::PrintsToFile()) {
        QString path = chooseFile(QStringLiteral("Imprimer dans un fichier PDF"), LblPer->text() + QStringLiteral(".pdf"),
                                  QStringLiteral("fichier PDF (*.pdf)"));
        if (path.isEmpty())
            return;
        // "plan" becomes "plan.pdf", while a name that already has an extension is kept.
        if (QFileInfo(path).suffix().isEmpty())
            path += QStringLiteral(".pdf");
        // The output file has to be known before PrintPages starts on the printer.
        Impression::SetOutputFile(path);
    }
    PrintOrientation = Lorientation->currentIndex() + 1;
    Impression::SetOrientation(PrintOrientation == 1 ? QPageLayout::Portrait : QPageLayout::Landscape);
    QString error;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = PlanningPrint::PrintPages(Data, Impression::CurrentPrinter(), from, to, Clock::today(), &error);
    // Restored before any message, so that no box appears under the wait cursor.
    QApplication::restoreOverrideCursor();
    DrawPage();
    if (!ok) {
        Msg::MsgBox(error, Msg::Ok | Msg::Critical, QStringLiteral("Erreur imprimante"));
        return;
    }
    if (Impression::PrintsToFile())
        Msg::MsgBox(QStringLiteral("Le document est enregistré dans ") + Impression::OutputFile(), Msg::Ok | Msg::Information,
                    QStringLiteral("Impression"));
}

// --- Page images ------------------------------------------------------------------------------------

void DessineImgPicture::Command1_Click()
{
    // The loop below uses the page field to select each page, so the user's page is kept here and
    // put back at the end.
    const QString remembered = PgEnCours->text();
    const QString path = chooseFile(QStringLiteral("Enregistrer l'image du planning"), LblPer->text(),
                                    QStringLiteral("Tous les fichiers (*)"));
    if (path.isEmpty())
        return;
    const QFileInfo fi(path);
    const QString folder = fi.path(), name = fi.fileName();
    // Without a "/" the path names no folder, and QFileInfo would report "." for it.
    if (name.isEmpty() || folder.isEmpty() || !path.contains(QLatin1Char('/'))) {
        Msg::MsgBox(QStringLiteral("Fichier ou répertoire incorrect"), Msg::Ok | Msg::Exclamation, QStringLiteral("Erreur"));
        return;
    }
    // A non-empty text tells why the folder cannot be used. It is shown as a sentence, with a
    // capital and a full stop added.
    if (const QString refusal = WholeFile::FolderRefusal(folder); !refusal.isEmpty()) {
        Msg::MsgBox(QStringLiteral("Erreur lors de la création du fichier image\r\n") + refusal.left(1).toUpper() + refusal.mid(1)
                        + QLatin1Char('.'),
                    Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
        return;
    }
    // Only the folder of the chosen path is used; the file names are built from the period label.
    const QString base = safeBaseName(LblPer->text());
    for (int p = 1; p <= PageCount; ++p) {
        // DrawPage takes its page from this field through currentPage.
        PgEnCours->setText(QString::number(p));
        DrawPage();
        cDIBSection dib;
        // PagePicture is the screen image, so the saved files have the size of the current zoom:
        // smaller at 70 % than at 100 %.
        dib.CreateFromPicture(PagePicture);
        // For the label "10J", page 3 is written as "10J_003.jpg"; the three digits keep the files
        // in page order when sorted by name.
        const QString file = QDir(folder).filePath(base + QLatin1Char('_') + QStringLiteral("%1").arg(p, 3, 10, QLatin1Char('0'))
                                                   + QStringLiteral(".jpg"));
        QString error;
        // A page that cannot be saved is reported, and the loop goes on with the next one.
        if (!mIntelJPEGLibrary::SaveDibAsJpeg(dib, file, 100, &error))
            Msg::MsgBox(QStringLiteral("Failed to save picture.\r\n") + error, Msg::Ok);
    }
    PgEnCours->setText(remembered);
    DrawPage();
}

// --- HTML export ---------------------------------------------------------------------------------------

void DessineImgPicture::force_dessin()
{
    ZoomFactor = 1.0f;
    // Any text here means "not complete". An early return, a failed load included, leaves it
    // non-empty, and the batch stops.
    DialogExchange = QStringLiteral("...");
    const QString folder = Module1::ReadRegistryValue(kUtil, QStringLiteral("RepHTML"));
    if (folder.isEmpty()) {
        Msg::MsgBox(QStringLiteral("Répertoire d'export HTML non défini"), Msg::Ok | Msg::Information, QStringLiteral("Incomplet"));
        DialogExchange = QStringLiteral("Répertoire indéfini");
        return;
    }
    {
        // The folder is examined further only if it exists; an empty refusal beside a missing
        // folder selects the "n'existe pas" message below.
        const QString refusal = QFileInfo(folder).isDir() ? WholeFile::FolderRefusal(folder) : QString();
        if (!QFileInfo(folder).isDir() || !refusal.isEmpty()) {
            Msg::MsgBox(QStringLiteral("Erreur lors de la création du fichier image\r\n")
                            + (refusal.isEmpty() ? QStringLiteral("Le répertoire ") + folder + QStringLiteral(" n'existe pas.")
                                                 : refusal.left(1).toUpper() + refusal.mid(1) + QLatin1Char('.')),
                        Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
            DialogExchange = QStringLiteral("Erreur fichier");
            return;
        }
    }
    // Must precede the load, which reads this box to put all rows on one page, and to choose the
    // 100 % zoom.
    DessinHtml->setChecked(true);
    // Called directly because the window is not shown, so showEvent does not do it. DrawPage then
    // returns before painting, and WriteHtmlExport works from Data.
    Form_Activate();
    if (LoadFailed)
        return;
    const PlanningPrint::HtmlExportResult r =
        PlanningPrint::WriteHtmlExport(Data, folder, safeBaseName(LblPer->text()), Clock::today());
    if (!r.written) {
        Msg::MsgBox(r.error, Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
        DialogExchange = QStringLiteral("Erreur fichier");
        return;
    }
    // Reached only after the files are written; the empty text lets the batch go on to its next
    // pair.
    DialogExchange.clear();
}

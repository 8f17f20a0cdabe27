#include "output/apercu.h"
#include "output/apercupagede.h"
#include "output/previewicons.h"
#include "output/preview/impression.h"
#include "output/preview/tableprint.h"
#include "output/preview/textexport.h"
#include "core/clock.h"
#include "core/connection/registry.h"
#include "core/helpers/general.h"
#include "core/modal.h"
#include "core/msgbox.h"
#include "core/sharedstate.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

const QString kSection = QStringLiteral("Impressionstd");
const QStringList kZooms = {QStringLiteral("200%"), QStringLiteral("100%"), QStringLiteral("75%"), QStringLiteral("50%"),
                            QStringLiteral("25%")};
constexpr double kZoomFactors[] = {2, 1, 0.75, 0.5, 0.25};
constexpr int kHalfZoom = 3;
constexpr int kGap = 4; // pixels between the viewport, its scroll bars and the panel

int twipsToPixels(double twips) { return std::max(1, Impression::TwipsToPixels(twips)); }

QToolButton *pictureButton(QWidget *parent, const char *name, const QString &tip, PreviewIcons::Kind kind)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(tip);
    b->setIcon(PreviewIcons::icon(kind));
    b->setIconSize(QSize(28, 28));
    b->setFixedSize(36, 36);
    b->setAutoRaise(false);
    return b;
}

// A control the window keeps hidden (state that callers and tests read).
template <class W> W *hiddenControl(QWidget *parent, const char *name)
{
    auto *w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    w->hide();
    return w;
}

QString captionOf(const QString &title)
{
    QString c = title;
    c.replace(QStringLiteral("\r\n"), QStringLiteral(" - ")).replace(QLatin1Char('\r'), QStringLiteral(" - "));
    return c;
}

} // namespace

// --- PagePicture --------------------------------------------------------------------------------

PagePicture::PagePicture(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(false);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PagePicture::setImage(const QImage &image)
{
    m_image = image;
    update();
}

void PagePicture::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (!m_image.isNull())
        p.drawImage(QPoint(0, 0), m_image);
}

void PagePicture::mousePressEvent(QMouseEvent *e) { emit pressed(e->button()); }

// --- apercu ---------------------------------------------------------------------------------------

apercu::FileChooser &apercu::ChooseSaveFile()
{
    static FileChooser chooser;
    return chooser;
}

apercu::apercu(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("apercu"));
    setWindowTitle(QStringLiteral("Edition des "));

    Picture2 = new QWidget(this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->setAutoFillBackground(true);
    QPalette pal = Picture2->palette();
    pal.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    Picture2->setPalette(pal);
    Picture1 = new PagePicture(Picture2);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setToolTip(QStringLiteral("Clic gauche : agrandir, clic droit : réduire"));
    connect(Picture1, &PagePicture::pressed, this, [this](Qt::MouseButton b) { Picture1_MouseDown(b); });

    scrollh = new QScrollBar(Qt::Horizontal, this);
    scrollh->setObjectName(QStringLiteral("scrollh"));
    scrollv = new QScrollBar(Qt::Vertical, this);
    scrollv->setObjectName(QStringLiteral("scrollv"));
    for (QScrollBar *s : {scrollh, scrollv}) {
        s->setRange(0, 100);
        s->setValue(50);
        s->setPageStep(10);
        s->setSingleStep(1);
        connect(s, &QScrollBar::valueChanged, this, [this] {
            if (!Updating)
                positionPicture();
        });
    }

    SSPanel1 = new QFrame(this);
    SSPanel1->setObjectName(QStringLiteral("SSPanel1"));
    SSPanel1->setFrameShape(QFrame::StyledPanel);
    SSPanel1->setFrameShadow(QFrame::Raised);

    page = new QLineEdit(QStringLiteral("1"), SSPanel1);
    page->setObjectName(QStringLiteral("page"));
    page->setAlignment(Qt::AlignRight);
    page->setFixedWidth(48);
    page->setToolTip(QStringLiteral("Page affichée"));
    page->installEventFilter(this);
    VScroll1 = new QScrollBar(Qt::Vertical, SSPanel1);
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    VScroll1->setRange(0, 2);
    VScroll1->setValue(1);
    VScroll1->setPageStep(1);
    VScroll1->setFixedSize(16, page->sizeHint().height());
    VScroll1->setToolTip(QStringLiteral("Page suivante / précédente"));
    connect(VScroll1, &QScrollBar::valueChanged, this, [this] { VScroll1_Change(); });

    Combo1 = new QComboBox(SSPanel1);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setToolTip(QStringLiteral("Zoom"));
    Combo1->installEventFilter(this);
    connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
    zoomnum = hiddenControl<QLineEdit>(this, "zoomnum");

    Centrer = new QCheckBox(QStringLiteral("Centrer"), SSPanel1);
    Centrer->setObjectName(QStringLiteral("Centrer"));
    Centrer->setChecked(true);
    connect(Centrer, &QCheckBox::clicked, this, [this] { Centrer_Click(); });

    Valider = pictureButton(SSPanel1, "Valider", QStringLiteral("Basculer portrait/paysage"), PreviewIcons::Kind::Portrait);
    Imprimer = pictureButton(SSPanel1, "Imprimer", QStringLiteral("Imprimer"), PreviewIcons::Kind::Print);
    Command1 = pictureButton(SSPanel1, "Command1", QStringLiteral("Imprimer d'une page à une autre"), PreviewIcons::Kind::PrintRange);
    excel = pictureButton(SSPanel1, "excel", QStringLiteral("Copier le tableau"), PreviewIcons::Kind::Copy);
    Enregistrer = pictureButton(SSPanel1, "Enregistrer", QStringLiteral("Sauvegarder les données"), PreviewIcons::Kind::Save);
    Quitter = pictureButton(SSPanel1, "Quitter", QStringLiteral("Fermer l'aperçu"), PreviewIcons::Kind::Close);
    connect(Valider, &QToolButton::clicked, this, [this] { Valider_Click(); });
    connect(Imprimer, &QToolButton::clicked, this, [this] { Imprimer_Click(); });
    connect(Command1, &QToolButton::clicked, this, [this] { Command1_Click(); });
    connect(excel, &QToolButton::clicked, this, [this] { excel_Click(); });
    connect(Enregistrer, &QToolButton::clicked, this, [this] { Enregistrer_Click(); });
    connect(Quitter, &QToolButton::clicked, this, [this] { Quitter_Click(); });

    Label3 = new QLabel(QStringLiteral("Imprimante :"), SSPanel1);
    Label3->setObjectName(QStringLiteral("Label3"));
    listprinter = new QComboBox(SSPanel1);
    listprinter->setObjectName(QStringLiteral("listprinter"));
    listprinter->setMinimumWidth(170);
    listprinter->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    connect(listprinter, &QComboBox::activated, this, [this] { listprinter_Click(); });
    Label2 = new QLabel(QStringLiteral("Format :"), SSPanel1);
    Label2->setObjectName(QStringLiteral("Label2"));
    formprinter = new QComboBox(SSPanel1);
    formprinter->setObjectName(QStringLiteral("formprinter"));
    formprinter->setMinimumWidth(130);
    formprinter->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    connect(formprinter, &QComboBox::activated, this, [this] { formprinter_Click(); });
    NumFormPrinter = hiddenControl<QComboBox>(this, "NumFormPrinter");
    LblPdf = new QLabel(SSPanel1);
    LblPdf->setObjectName(QStringLiteral("LblPdf"));
    LblPdf->setWordWrap(true);
    LblPdf->hide();

    auto *first = new QHBoxLayout;
    first->setSpacing(6);
    auto *pageBox = new QHBoxLayout;
    pageBox->setSpacing(0);
    pageBox->addWidget(page);
    pageBox->addWidget(VScroll1);
    first->addLayout(pageBox);
    first->addSpacing(8);
    first->addWidget(Combo1);
    first->addWidget(Centrer);
    first->addSpacing(8);
    for (QToolButton *b : {Valider, Imprimer, Command1, excel, Enregistrer, Quitter})
        first->addWidget(b);
    auto *second = new QHBoxLayout;
    second->setSpacing(6);
    second->addWidget(Label3);
    second->addWidget(listprinter, 1);
    second->addSpacing(8);
    second->addWidget(Label2);
    second->addWidget(formprinter, 1);
    auto *panel = new QVBoxLayout(SSPanel1);
    panel->setContentsMargins(8, 6, 8, 6);
    panel->setSpacing(6);
    panel->addLayout(first);
    panel->addLayout(second);
    panel->addWidget(LblPdf);

    PasAffEntete = hiddenControl<QCheckBox>(this, "PasAffEntete");
    ChkMulti = hiddenControl<QCheckBox>(this, "ChkMulti");
    PageDe = hiddenControl<QLabel>(this, "PageDe");
    PageA = hiddenControl<QLabel>(this, "PageA");
    NomFichier = hiddenControl<QLabel>(this, "NomFichier");
    Supprimer = new QPushButton(QStringLiteral("Actualiser"), this);
    Supprimer->setObjectName(QStringLiteral("Supprimer"));
    Supprimer->hide();
    connect(Supprimer, &QPushButton::clicked, this, [this] { BuildPreviewPage(); });

    picattente = new QFrame(this);
    picattente->setObjectName(QStringLiteral("picattente"));
    picattente->setFrameShape(QFrame::Box);
    picattente->setAutoFillBackground(true);
    auto *wait = new QVBoxLayout(picattente);
    auto *waitLabel = new QLabel(QStringLiteral("Copie des données en cours"), picattente);
    waitLabel->setAlignment(Qt::AlignCenter);
    geauge = new QProgressBar(picattente);
    geauge->setObjectName(QStringLiteral("geauge"));
    wait->addWidget(waitLabel);
    wait->addWidget(geauge);
    picattente->hide();

    Form_Load();
}

void apercu::Form_Load()
{
    Updating = true;
    Activated = false;
    ZoomFactor = 0.5;
    NomFichier->clear();
    Impression::SetOrientation(QPageLayout::Portrait);
    Valider->setIcon(PreviewIcons::icon(PreviewIcons::Kind::Portrait));
    Combo1->clear();
    Combo1->addItems(kZooms);
    setZoomState(kHalfZoom);
    Impression::ReadPrinterMetrics();
    setPictureTwips(std::floor(Impression::PrintableWidthTwips / 2.0), std::floor(Impression::PrintableHeightTwips / 2.0));

    // At least one and a half panels wide and ten panels high, as long as the screen allows.
    const QSize panel = SSPanel1->sizeHint();
    QSize least(int(panel.width() * 1.5), panel.height() * 10);
    QSize size = least;
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        least = least.boundedTo(screen->availableSize());
        size = least.expandedTo(screen->availableSize() * 0.8).boundedTo(screen->availableSize());
    }
    setMinimumSize(least);
    resize(size);
    Updating = false;
}

void apercu::ShowTable(QWidget *owner, const QString &title, const Preview::Tableau &table, bool multiLine, bool noHeaderRow)
{
    apercu *w = apercuInstance.get();
    if (owner)
        w->setParent(owner->window(), w->windowFlags());
    w->Tag = title;
    w->Tableau = table;
    w->ChkMulti->setChecked(multiLine);
    w->PasAffEntete->setChecked(noHeaderRow);
    Modal::exec(w);
    apercuInstance.release();
}

void apercu::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (!Activated)
        activate();
}

void apercu::activate()
{
    KeepOrientation = false;
    setWindowTitle(captionOf(Tag));
    Document.title = Tag;
    Document.multiLine = ChkMulti->isChecked();
    Document.keepCallerTable();
    fillPrinterList();
    FillPaperList();
    ApplyPaperSize();
    Impression::ReadPrinterMetrics();
    Activated = true;
    layoutWindow();
    BuildPreviewPage();
    page->setFocus();
}

// --- Layout, zoom, scrolling ------------------------------------------------------------------

void apercu::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    if (!Updating)
        layoutWindow();
}

void apercu::layoutWindow()
{
    const int w = width();
    const int h = height();
    const QSize panel = SSPanel1->sizeHint().expandedTo(SSPanel1->minimumSizeHint());
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int viewW = std::max(1, w - bar - 3 * kGap);
    const int viewH = std::max(1, h - panel.height() - bar - 4 * kGap);
    Picture2->setGeometry(kGap, kGap, viewW, viewH);
    scrollv->setGeometry(kGap + viewW + kGap, kGap, bar, viewH);
    scrollh->setGeometry(kGap, kGap + viewH + kGap, viewW, bar);
    SSPanel1->setGeometry((w - panel.width()) / 2, h - panel.height() - kGap, panel.width(), panel.height());
    if (picattente->isVisible())
        picattente->move((w - picattente->width()) / 2, (h - picattente->height()) / 2);
    positionPicture();
}

void apercu::positionPicture()
{
    const int vw = Picture2->width();
    const int vh = Picture2->height();
    const int pw = Picture1->width();
    const int ph = Picture1->height();
    // The horizontal offset follows the viewport's width, the vertical one the page's height.
    const int left = int(std::floor(vw / 2.0 - pw / 2.0) + (50 - scrollh->value()) / 100.0 * vw);
    const int top = int(std::floor(vh / 2.0 - ph / 2.0) + (50 - scrollv->value()) / 100.0 * ph);
    Picture1->move(left, top);
}

void apercu::setPictureTwips(double width, double height)
{
    m_pictureTwips = QSizeF(width, height);
    Picture1->resize(twipsToPixels(width), twipsToPixels(height));
}

void apercu::setZoomState(int index)
{
    zoomnum->setText(QString::number(index));
    Combo1->setCurrentIndex(index);
}

void apercu::Combo1_Click()
{
    const int index = int(kZooms.indexOf(Combo1->currentText()));
    if (index >= 0) {
        ZoomFactor = kZoomFactors[index];
        zoomnum->setText(QString::number(index));
    }
    ApplyZoom();
}

void apercu::ApplyZoom()
{
    Updating = true;
    Picture1->hide();
    Picture1->setImage(QImage());
    setPictureTwips(Impression::PrintableWidthTwips * ZoomFactor, Impression::PrintableHeightTwips * ZoomFactor);
    positionPicture();
    Picture1->show();
    Updating = false;
    BuildPreviewPage();
}

void apercu::Picture1_MouseDown(Qt::MouseButton button)
{
    int index = zoomnum->text().toInt();
    if (button == Qt::LeftButton && index > 0)
        --index;
    else if (button == Qt::RightButton && index < int(kZooms.size()) - 1)
        ++index;
    zoomnum->setText(QString::number(index));
    Combo1->setCurrentIndex(index);
    Combo1_Click();
}

// --- Pages -------------------------------------------------------------------------------------

int apercu::pageBoxNumber() const
{
    const QString digits = General::KeepDigits(page->text());
    return digits.isEmpty() ? 1 : int(std::min<qlonglong>(digits.toLongLong(), 32767));
}

void apercu::BuildPreviewPage()
{
    Updating = true;
    Document.centre = Centrer->isChecked();
    Document.noHeaderRow = PasAffEntete->isChecked();
    Document.multiLine = ChkMulti->isChecked();
    Document.title = Tag;
    Document.layout(Impression::PrintableWidthTwips, Impression::PrintableHeightTwips);
    const double pw = std::max(1, Impression::PrintableWidthTwips);
    const double ph = std::max(1, Impression::PrintableHeightTwips);
    Impression::PreviewScale = std::min(m_pictureTwips.height() / ph, m_pictureTwips.width() / pw);
    Updating = false;

    int shown = 0;
    // Drawn at the screen's own pixel density, so that a page stays sharp on a dense screen.
    const qreal density = Picture1->devicePixelRatioF();
    QImage image = Preview::RenderPreviewPage(Document, pageBoxNumber(), Picture1->size() * density, Impression::PreviewScale,
                                              Clock::today(), &shown);
    image.setDevicePixelRatio(density);
    Picture1->setImage(image);
    if (shown < 0) {
        Msg::MsgBox(QStringLiteral("Probleme"), Msg::Ok | Msg::Critical, QStringLiteral("Attention"));
        return;
    }
    if (page->text() != QString::number(shown))
        page->setText(QString::number(shown));
}

void apercu::VScroll1_Change()
{
    if (m_spinResetting)
        return;
    int number = pageBoxNumber();
    if (VScroll1->value() == 0)
        ++number;
    else if (VScroll1->value() == 2 && number > 1)
        --number;
    page->setText(QString::number(number));
    m_spinResetting = true;
    VScroll1->setValue(1);
    m_spinResetting = false;
    BuildPreviewPage();
}

void apercu::ApplyPageSetup()
{
    if (!KeepOrientation) {
        const bool portrait = Impression::Orientation() == QPageLayout::Portrait;
        Impression::SetOrientation(portrait ? QPageLayout::Landscape : QPageLayout::Portrait);
        Valider->setIcon(PreviewIcons::icon(portrait ? PreviewIcons::Kind::Landscape : PreviewIcons::Kind::Portrait));
    }
    setZoomState(kHalfZoom);
    ZoomFactor = 0.5;
    Impression::ReadPrinterMetrics();
    Picture1->setImage(QImage());
    setPictureTwips(std::floor(Impression::PrintableWidthTwips / 2.0), std::floor(Impression::PrintableHeightTwips / 2.0));
    Updating = true;
    scrollh->setValue(50);
    scrollv->setValue(50);
    Updating = false;
    positionPicture();
    BuildPreviewPage();
}

// --- Printing ------------------------------------------------------------------------------------

void apercu::Imprimer_Click()
{
    DialogResult.clear();
    PageDe->clear();
    PageA->clear();
    PrintPreviewPages();
}

void apercu::Command1_Click()
{
    DialogResult.clear();
    PageDe->clear();
    PageA->clear();
    if (!apercupagede::Ask(this, Document.pageCount))
        return;
    if (PageDe->text().isEmpty())
        PageDe->setText(QStringLiteral("1"));
    if (PageA->text().isEmpty())
        PageA->setText(QString::number(Document.pageCount));
    PrintPreviewPages();
}

void apercu::PrintPreviewPages()
{
    Updating = true;
    Document.layout(Impression::PrintableWidthTwips, Impression::PrintableHeightTwips);
    Updating = false;
    if (Document.pageCount <= 0) {
        Msg::MsgBox(QStringLiteral("Le tableau ne contient aucune ligne : rien à imprimer."), Msg::Ok | Msg::Information,
                    QStringLiteral("Impression"));
        return;
    }
    const int count = Document.pageCount;
    auto number = [](const QLabel *l, int empty) {
        const QString d = General::KeepDigits(l->text());
        return d.isEmpty() ? empty : int(std::min<qlonglong>(d.toLongLong(), 32767));
    };
    const int from = std::clamp(number(PageDe, 1), 1, count);
    const int to = std::clamp(number(PageA, count), from, count);
    PageDe->setText(QString::number(from));
    PageA->setText(QString::number(to));

    if (Impression::PrintsToFile()) {
        QString path = ChooseSaveFile() ? ChooseSaveFile()(this, QStringLiteral("Imprimer dans un fichier PDF"),
                                                           QStringLiteral("fichier PDF (*.pdf)"))
                                        : QFileDialog::getSaveFileName(this, QStringLiteral("Imprimer dans un fichier PDF"),
                                                                       QString(), QStringLiteral("fichier PDF (*.pdf)"));
        if (path.isEmpty())
            return;
        if (QFileInfo(path).suffix().isEmpty())
            path += QStringLiteral(".pdf");
        Impression::SetOutputFile(path);
    }
    QString error;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool printed = Preview::PrintOnCurrentPrinter(Document, from, to, Clock::today(), &error);
    QApplication::restoreOverrideCursor();
    if (!printed) {
        Msg::MsgBox(error, Msg::Ok | Msg::Critical, QStringLiteral("Erreur imprimante"));
        return;
    }
    if (Impression::PrintsToFile())
        Msg::MsgBox(QStringLiteral("Le document est enregistré dans ") + Impression::OutputFile(), Msg::Ok | Msg::Information,
                    QStringLiteral("Impression"));
}

// --- Printer and paper --------------------------------------------------------------------------

void apercu::fillPrinterList()
{
    QString saved = Module1::ReadRegistryValue(kSection, QStringLiteral("Nom"));
    Updating = true;
    listprinter->clear();
    listprinter->addItems(Impression::PrinterNames());
    if (saved.isEmpty())
        saved = Impression::CurrentPrinterName();
    listprinter->setCurrentIndex(-1);
    for (int i = 0; i < listprinter->count(); ++i) {
        if (listprinter->itemText(i).compare(saved, Qt::CaseInsensitive) == 0) {
            listprinter->setCurrentIndex(i);
            Impression::MakePrinterCurrent(listprinter->itemText(i));
            break;
        }
    }
    Updating = false;
    const QString note = Impression::PdfNote();
    LblPdf->setText(note);
    LblPdf->setVisible(!note.isEmpty());
}

void apercu::listprinter_Click()
{
    if (Updating)
        return;
    if (listprinter->currentIndex() >= 0) {
        const QString name = listprinter->currentText();
        Impression::MakePrinterCurrent(name);
        Module1::WriteRegistryValue(kSection, QStringLiteral("Nom"), name);
    }
    const QString note = Impression::PdfNote();
    LblPdf->setText(note);
    LblPdf->setVisible(!note.isEmpty());
    FillPaperList();
    ApplyPaperSize();
}

void apercu::FillPaperList()
{
    const QString saved = Module1::ReadRegistryValue(kSection, QStringLiteral("Format"));
    Updating = true;
    formprinter->clear();
    NumFormPrinter->clear();
    QStringList names, codes;
    Impression::FillPaperNameList(Impression::CurrentPrinterName(), names, codes);
    formprinter->addItems(names);
    NumFormPrinter->addItems(codes);
    if (formprinter->count() == 0) {
        Updating = false;
        return;
    }
    const int match = int(codes.indexOf(saved));
    Updating = false;
    const int index = match >= 0 ? match : 0;
    formprinter->setCurrentIndex(index);
    NumFormPrinter->setCurrentIndex(index);
    formprinter_Click();
    Module1::WriteRegistryValue(kSection, QStringLiteral("Format"), NumFormPrinter->itemText(index));
    Updating = false;
}

void apercu::ApplyPaperSize()
{
    const int index = formprinter->currentIndex();
    if (index >= 0)
        Impression::SetPaperSize(NumFormPrinter->itemText(index).toInt());
}

void apercu::formprinter_Click()
{
    if (Updating)
        return;
    Updating = true;
    const int index = formprinter->currentIndex();
    NumFormPrinter->setCurrentIndex(index);
    const QString code = NumFormPrinter->itemText(index);
    QString error;
    if (!Impression::SetPaperSize(code.toInt(), &error))
        Msg::MsgBox(QStringLiteral("Erreur de format de papier") + QStringLiteral("\r\n") + QStringLiteral("Erreur : ") + error,
                    Msg::Ok | Msg::Critical, QStringLiteral("Erreur imprimante"));
    Impression::ReadPrinterMetrics();
    KeepOrientation = true;
    ApplyPageSetup();
    KeepOrientation = false;
    Module1::WriteRegistryValue(kSection, QStringLiteral("Format"), code);
    Updating = false;
}

// --- Saving and copying ---------------------------------------------------------------------------

void apercu::startProgress()
{
    picattente->adjustSize();
    picattente->resize(std::max(picattente->width(), 320), picattente->height());
    picattente->move((width() - picattente->width()) / 2, (height() - picattente->height()) / 2);
    picattente->show();
    picattente->raise();
    Processing = true;
    for (QWidget *w : {static_cast<QWidget *>(SSPanel1), Picture2, static_cast<QWidget *>(scrollh), static_cast<QWidget *>(scrollv)})
        w->setEnabled(false);
    geauge->setRange(0, std::max(1, Tableau.rows() - 1));
    geauge->setValue(0);
}

void apercu::progressAt(int row)
{
    geauge->setValue(row);
    // The window stays responsive (and refuses to close) while the rows are read.
    if (row % 64 == 0 || row == Tableau.rows() - 1)
        QCoreApplication::processEvents();
}

void apercu::endProgress()
{
    for (QWidget *w : {static_cast<QWidget *>(SSPanel1), Picture2, static_cast<QWidget *>(scrollh), static_cast<QWidget *>(scrollv)})
        w->setEnabled(true);
    picattente->hide();
    Processing = false;
}

void apercu::Enregistrer_Click()
{
    const QString caption = QStringLiteral("Sauvegarder les données");
    const QString filter = QStringLiteral("fichier texte (*.txt)");
    QString path = ChooseSaveFile() ? ChooseSaveFile()(this, caption, filter)
                                    : QFileDialog::getSaveFileName(this, caption, QString(), filter, nullptr,
                                                                   QFileDialog::DontConfirmOverwrite);
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty() && !QFileInfo(path).isDir())
        path += QStringLiteral(".txt");
    NomFichier->setText(path);

    const QFileInfo info(path);
    if (info.isDir()) {
        Msg::MsgBox(QStringLiteral("Erreur d'accès chemin/fichier (75)"), Msg::Ok | Msg::Information, QStringLiteral("Erreur"));
        return;
    }
    if (info.exists()) {
        const Msg::Result r = Msg::MsgBox(QStringLiteral("Ce fichier existe déjà") + QLatin1Char('\n') + QStringLiteral("Voulez-vous le remplacer ?"),
                                          Msg::YesNo | Msg::Question | Msg::Default2, QStringLiteral("Confirmation"));
        if (r != Msg::ResYes)
            return;
    }
    startProgress();
    const QByteArray bytes = Preview::TableFileBytes(Tableau, Document.multiLine, [this](int row) { progressAt(row); });
    int number = 0;
    QString description;
    const bool written = Preview::WriteWholeFile(path, bytes, &number, &description);
    endProgress();
    if (!written) {
        Msg::MsgBox(QStringLiteral("Erreur : ") + description + QStringLiteral(" (") + QString::number(number) + QLatin1Char(')'),
                    Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
        return;
    }
    Msg::MsgBox(QStringLiteral("Les données du tableau sont enregistrées"), Msg::Ok | Msg::Information, QStringLiteral("Réussi"));
}

void apercu::CopyTableToClipboard()
{
    startProgress();
    const QString text = Preview::TableText(Tableau, Document.multiLine, QStringLiteral("\r"), [this](int row) { progressAt(row); });
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
    endProgress();
    Msg::MsgBox(QStringLiteral("Les données du tableau sont copiées") + QLatin1Char('\n') + QStringLiteral("Allez dans un tableur et faites :")
                    + QLatin1Char('\n') + QStringLiteral("1 : 'FICHIER' -> 'NOUVEAU DOCUMENT'") + QLatin1Char('\n')
                    + QStringLiteral("2 : 'EDITION' -> 'COLLER'"),
                Msg::Ok | Msg::Information, QStringLiteral("Réussi"));
}

// --- Keys and closing ----------------------------------------------------------------------------

bool apercu::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        const QString text = k->text();
        if (o == page && !text.isEmpty()) {
            // Digits only: Backspace, Enter and Esc are typed characters too; Delete is not.
            const QChar c = text.at(0);
            return !(c >= QLatin1Char('0') && c <= QLatin1Char('9'));
        }
        if (o == Combo1 && !text.isEmpty() && !text.at(0).isSpace())
            return true; // the zoom list takes no typing
    }
    return QWidget::eventFilter(o, e);
}

void apercu::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        Quitter_Click();
        return;
    }
    QWidget::keyPressEvent(e);
}

void apercu::closeEvent(QCloseEvent *e)
{
    if (Processing) {
        Msg::MsgBox(QStringLiteral("Impossible de quitter"), Msg::Ok | Msg::Information, QStringLiteral("Traitement en cours"));
        e->ignore();
        return;
    }
    e->accept();
}

/*
 * Runs the statistics windows for resources and for clients, from the criteria fields to the
 * result list and its printing. A common base builds the controls and drives the run, while the
 * two derived windows supply their own group filters, entity list and loaders. On first show the
 * loaders fill the lists in a set order; Valider then packs the fields into a Criteria, passes it
 * to RunReport and keeps the returned rows in m_results, which the list items and the print table
 * read. Visible lists pair by position with hidden code lists, and IndexChoix holds the chosen
 * entity counted from 1. Events run during a report, so TraitementEnCours blocks a second start or
 * a close, and DemandeArret carries the user's abort.
 */
#include "statistics/frm_histo.h"

#include "core/helpers/unshownrows.h"
#include "core/clock.h"
#include "core/connection/registry.h"
#include "core/helpers/formbehaviour.h"
#include "core/helpers/general.h"
#include "core/helpers/initchlettres.h"
#include "core/helpers/pictures.h"
#include "core/helpers/storedchoice.h"
#include "core/modal.h"
#include "core/msgbox.h"
#include "core/openers.h"
#include "core/sharedstate.h"
#include "core/widgets/clientwidgets.h"
#include "output/apercu.h"
#include "planning/periodicity/periodicity_workingtime.h"
#include "core/helpers/dberrors.h"
#include "core/helpers/coderows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

using namespace Statistics;

namespace {

const QString kErr = QStringLiteral("Erreur");
const QString kSorry = QStringLiteral("Désolé");
// While the gauge is drawn, window events run at x positions divisible by 16, or sooner once 10
// milliseconds have passed since they last ran.
constexpr int GaugeEventsLines = 16, GaugeEventsMs = 10;
constexpr int TwipsRole = Qt::UserRole + 1;   // a header's width in twips, as the layout set it
constexpr int PixelsRole = Qt::UserRole + 2;  // the pixels that width was given

// The design captions of the criteria labels, by index.
const char *const kResourceLabels[10] = {"Ressource :", "Equipe :", "Service :", "Date Début :", "Date Fin :",
                                         "Type d'état :", "Projet :", "Contenu de la zone commentaire :", "Type Date :",
                                         "Etat tâche :"};
// Captions 3 to 6 have the same meaning in both tables, so buildWindow uses those numbers
// directly. The comment, period and state captions sit elsewhere in each table and are found
// through criteriaLabels; moving a caption means changing its number there too.
const char *const kClientLabels[10] = {"Client :", "Secteur :", "Contenu de la zone commentaire :", "Date Début :",
                                       "Date Fin :", "Type d'état :", "Projet :", "Type Date :", "Etat tâche :",
                                       "Entreprise :"};

// Label indexes of the criteria controls: comment, period preset, task state.
struct CriteriaLabels { int comment, typeDate, state; };
CriteriaLabels criteriaLabels(Entity e) { return e == Entity::Resource ? CriteriaLabels{7, 8, 9} : CriteriaLabels{2, 7, 8}; }

// A private person in the client list: surname and first name, "/" meaning none.
QString personLabel(const QString &surname, const QString &firstName)
{
    const bool noSurname = surname == QLatin1String("/"), noFirstName = firstName == QLatin1String("/");
    if (noSurname && noFirstName)
        return QStringLiteral("????");
    if (noSurname)
        return firstName;
    if (noFirstName)
        return surname;
    return surname + QLatin1Char(' ') + firstName;
}

QIcon firstEntryIcon() { return QApplication::style()->standardIcon(QStyle::SP_MessageBoxQuestion); }

// The gauge's state: its colours and the current one, as the builders set them.
struct GaugeColours {
    // The colour at x is start + gap * x / width, per channel, so the bar goes from (255, 255, 0)
    // towards (255, 0, 128).
    double start[3] = {255, 255, 0};
    double gap[3] = {0, -255, 128};
};

} // namespace

// --- The gauge ---------------------------------------------------------------------------

GaugeArea::GaugeArea(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("geauge"));
    setMinimumSize(300, 18);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // It paints all of itself: a line drawn during a run repaints it alone, not the window under it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// The image is allocated again only when the widget's size has changed; otherwise the same buffer
// is painted white, which is cheap at the start of a run.
void GaugeArea::clear()
{
    if (m_image.size() != size())
        m_image = QImage(size(), QImage::Format_RGB32);
    m_image.fill(Qt::white);
    update();
}

void GaugeArea::drawLine(int x, const QColor &colour)
{
    // The first line may come before the image exists; clear() creates it at the current size.
    // Positions outside it are then ignored, so callers need not clip.
    if (m_image.isNull())
        clear();
    if (x < 0 || x >= m_image.width())
        return;
    // The pixel of each row that the painter's line from top to bottom fills, written without
    // a painter made for each of a run's hundreds of lines.
    const QRgb rgb = colour.rgb();
    // Writing QRgb values directly relies on the image being Format_RGB32, four bytes per pixel,
    // as clear() and resizeEvent() create it. Rows are reached through bytesPerLine, not through
    // width, so the step from row to row is the image's own.
    uchar *bits = m_image.bits();
    const qsizetype stride = m_image.bytesPerLine();
    for (int y = 0; y < m_image.height(); ++y)
        reinterpret_cast<QRgb *>(bits + y * stride)[x] = rgb;
    // Marks a strip one pixel wide, so that a repaint does not redraw the complete gauge for each
    // line.
    update(x, 0, 1, height());
}

// Reads the middle row, since a line has one colour over its full height. Outside the image, or
// before there is one, the result is an invalid QColor.
QColor GaugeArea::colourAt(int x) const
{
    return x >= 0 && x < m_image.width() ? QColor(m_image.pixel(x, m_image.height() / 2)) : QColor();
}

// Because of WA_OpaquePaintEvent Qt does not clear the background first, so this must cover the
// whole widget: by the white fill, or by the image, which resizeEvent keeps at the widget's size.
// The border is drawn last and hides the outermost pixels of the image.
void GaugeArea::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_image.isNull())
        p.fillRect(rect(), Qt::white);
    else
        p.drawImage(0, 0, m_image);
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void GaugeArea::resizeEvent(QResizeEvent *)
{
    // The lines already drawn are copied unscaled to the top left of the new image and the added
    // area stays white. Lines drawn later use the new width.
    QImage old = m_image;
    m_image = QImage(size(), QImage::Format_RGB32);
    m_image.fill(Qt::white);
    if (!old.isNull()) {
        QPainter p(&m_image);
        p.drawImage(0, 0, old);
    }
}

// --- The window's side of a run ------------------------------------------------------------

namespace {
// Connects a running report to the window: progress and status go out to the gauge and the label,
// and the abort flag comes back. It keeps a plain pointer, so the window must outlive the run;
// closeEvent refuses to close meanwhile.
class WindowRun : public RunContext {
public:
    explicit WindowRun(StatisticsWindow *w) : m_w(w) {}
    int gaugeWidth() const override { return m_w->geauge->width(); }
    void clearGauge() override { m_w->ClearGauge(); }
    void drawGauge(double from, double to) override { m_w->DrawGradientGauge(from, to); }
    void setStatus(const QString &text) override { m_w->Labeletat->setText(text); }
    void letEventsRun() override { QCoreApplication::processEvents(); }
    // The flag can change during a run because letEventsRun and the gauge drawing let the click on
    // the abort button through.
    bool abortRequested() const override { return m_w->DemandeArret; }

private:
    StatisticsWindow *m_w;
};
} // namespace

// --- Construction ------------------------------------------------------------------------

StatisticsWindow::StatisticsWindow(Entity entity, QWidget *parent) : QWidget(parent), m_entity(entity)
{
    setWindowTitle(QStringLiteral("Statistiques"));
    setWindowFlag(Qt::Dialog);
    for (int i = 0; i < 3; ++i) {
        Frm_Haut[i] = new QGroupBox(this);
        General::NameArrayElement(Frm_Haut[i], QStringLiteral("Frm_Haut"), i);
    }
    const char *const *captions = entity == Entity::Resource ? kResourceLabels : kClientLabels;
    // The labels start as children of the window; buildWindow later moves each one it places into
    // the frame of its field.
    for (int i = 0; i < 10; ++i) {
        Lbl_Haut[i] = new QLabel(QString::fromUtf8(captions[i]), this);
        General::NameArrayElement(Lbl_Haut[i], QStringLiteral("Lbl_Haut"), i);
    }
    QWidget *crit = Frm_Haut[1];
    EtatTache = comboBox("EtatTache", crit);
    TypeDate = comboBox("TypeDate", crit);
    TypeDate->setToolTip(QStringLiteral("Sélectionnez la période recherchée"));
    TypeEtat = comboBox("TypeEtat", crit);
    TypeEtat->setToolTip(QStringLiteral("Sélectionnez le type d'état"));
    LibProjet = comboBox("LibProjet", crit);
    LibProjet->setToolTip(QStringLiteral("Sélectionnez le projet"));
    CodeProjet = hiddenList("CodeProjet", crit);
    auto lineEdit = [crit](const char *name, const QString &tip) {
        auto *e = new QLineEdit(crit);
        e->setObjectName(QString::fromLatin1(name));
        e->setToolTip(tip);
        return e;
    };
    DtDeb = lineEdit("DtDeb", QStringLiteral("Entrez la date de début pour les statistiques"));
    DtFin = lineEdit("DtFin", QStringLiteral("Entrez la date de fin pour les statistiques"));
    // Ten characters are exactly dd/MM/yyyy. The width is measured on a text one character longer,
    // plus 16 pixels for the frame.
    for (QLineEdit *d : {DtDeb, DtFin}) {
        d->setMaxLength(10);
        d->setMaximumWidth(d->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 16);
    }
    CommentLike = lineEdit("CommentLike", QStringLiteral("Saisissez une partie du commentaire recherché"));
    Valider = ClientWidgets::Button(crit, "Valider", QStringLiteral("&Valider"), QStringLiteral("Lancer la recherche"));

    auto listView = [this](const char *name) {
        auto *l = new QTreeWidget(Frm_Haut[2]);
        l->setObjectName(QString::fromLatin1(name));
        l->setRootIsDecorated(false);
        l->setUniformRowHeights(true);
        l->setSortingEnabled(false);
        l->setEditTriggers(QAbstractItemView::NoEditTriggers);
        l->setSelectionBehavior(QAbstractItemView::SelectRows);
        l->setAlternatingRowColors(true);
        l->header()->setSectionsClickable(false);
        // Lets a column be as narrow as its layout asks, down to 0, where the style's own minimum
        // would widen it.
        l->header()->setMinimumSectionSize(0);
        l->header()->setStretchLastSection(false);
        l->setColumnCount(0);
        return l;
    };
    ListView1 = listView("ListView1");
    ListView2 = listView("ListView2");
    ListView2->hide();

    Imprimer = ClientWidgets::Button(this, "Imprimer", QStringLiteral("&Imprimer"), QStringLiteral("Imprimer"));
    Abandonner = ClientWidgets::Button(this, "Abandonner", QStringLiteral("&Abandonner"), QStringLiteral("Nouvelle recherche"));
    Quitter = ClientWidgets::Button(this, "Quitter", QStringLiteral("&Quitter"), QStringLiteral("Quitter"));
    FormBehaviour::setCausesValidation(Quitter, false);

    picattente = new QFrame(this);
    picattente->setObjectName(QStringLiteral("picattente"));
    picattente->setFrameShape(QFrame::StyledPanel);
    LblGeauge = new QLabel(QStringLiteral("Etat :"), picattente);
    LblGeauge->setObjectName(QStringLiteral("LblGeauge"));
    Labeletat = new QLabel(picattente);
    Labeletat->setObjectName(QStringLiteral("Labeletat"));
    // Reserves room for this text, so that a change between status texts no wider than it does not
    // resize the gauge beside the label in the middle of a run.
    Labeletat->setMinimumWidth(Labeletat->fontMetrics().horizontalAdvance(QStringLiteral("Préparation des données")) + 8);
    geauge = new GaugeArea(picattente);
    abatrait = ClientWidgets::Button(picattente, "abatrait", QStringLiteral("Abandonner"), QStringLiteral("Abandonner le traitement"));
    auto *ph = new QHBoxLayout(picattente);
    ph->addWidget(LblGeauge);
    ph->addWidget(Labeletat);
    ph->addWidget(geauge, 1);
    ph->addWidget(abatrait);
    picattente->hide();

    // These two labels are not for display: they carry a preset from the opener. A non-empty
    // PresetNumber is the code of the entity to select, and PresetText is added to the window
    // title.
    PresetNumber = new QLabel(this);
    PresetText = new QLabel(this);
    PresetNumber->hide();
    PresetText->hide();

    // The load: the entity's own words in the labels and the choice list's tooltip.
    const EntityTermArray &words = entity == Entity::Resource ? ResourceTerms : ClientTerms;
    Lbl_Haut[0]->setText(words[0] + QStringLiteral(" :"));
    Lbl_Haut[criteriaLabels(entity).state]->setText(QStringLiteral("Etat ") + TaskTerms[0] + QStringLiteral(" :"));
    EntityList = comboBox(entity == Entity::Resource ? "LibRessource" : "LibClient", Frm_Haut[0]);
    // A third word of "1" marks a feminine noun and turns "un" into "une".
    EntityList->setToolTip(QStringLiteral("Sélectionnez un") + (words[2] == QLatin1String("1") ? QStringLiteral("e") : QString())
                           + QLatin1Char(' ') + words[0]);
    EntityList->setMinimumContentsLength(24);
    EntityCodes = hiddenList(entity == Entity::Resource ? "CodeRessource" : "CodeClient", Frm_Haut[0]);

    // currentIndexChanged also fires when code changes the list, so code that fills these lists
    // has to block the signal or set EnChargement where the handler must not run.
    connect(TypeEtat, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { TypeEtat_Click(); });
    connect(EtatTache, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { TypeEtat_Click(); });
    connect(TypeDate, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { TypeDate_Click(); });
    // activated fires only for a choice made by the user. Code that calls setCurrentIndex on this
    // list must therefore set IndexChoix itself or call EntityList_Click.
    connect(EntityList, qOverload<int>(&QComboBox::activated), this, [this] { EntityList_Click(); });
    connect(Valider, &QPushButton::clicked, this, &StatisticsWindow::Valider_Click);
    connect(Imprimer, &QPushButton::clicked, this, &StatisticsWindow::Imprimer_Click);
    connect(Abandonner, &QPushButton::clicked, this, &StatisticsWindow::Abandonner_Click);
    connect(Quitter, &QPushButton::clicked, this, &StatisticsWindow::Quitter_Click);
    connect(abatrait, &QPushButton::clicked, this, &StatisticsWindow::abatrait_Click);
    EntityList->installEventFilter(this);

    for (QLineEdit *d : {DtDeb, DtFin})
        FormBehaviour::setLeaveCheck(d, [d] {
            QString t = d->text();
            d->setText(General::CompleteDateText(t, 1));
            return true;
        });
    // On leaving the list, the entry shown is set back to the one IndexChoix names.
    FormBehaviour::setLeaveCheck(EntityList, [this] {
        EntityList_Validate();
        return true;
    });
    for (QLineEdit *e : {DtDeb, DtFin, CommentLike})
        FormBehaviour::installSelectAllOnEntry(e);
}

QComboBox *StatisticsWindow::comboBox(const char *name, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    // The width follows the minimum length of 16 characters instead of the longest entry, so
    // loading long names does not stretch the window.
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(16);
    return c;
}

// Makes the code side of a list pair: entry i holds the code of entry i in the visible list.
// Entries must be added to both or to neither.
QComboBox *StatisticsWindow::hiddenList(const char *name, QWidget *parent)
{
    QComboBox *c = comboBox(name, parent);
    c->hide();
    return c;
}

// Called at the end of each derived constructor, once that window's own controls exist.
// entityLabels gives, for each widget of entityRow, the index of its caption, so it must be at
// least as long.
void StatisticsWindow::buildWindow(const QList<QWidget *> &entityRow, const QList<int> &entityLabels)
{
    auto *top = new QGridLayout(Frm_Haut[0]);
    for (int i = 0; i < entityRow.size(); ++i) {
        Lbl_Haut[entityLabels[i]]->setParent(Frm_Haut[0]);
        Lbl_Haut[entityLabels[i]]->setBuddy(entityRow[i]);
        // Each field takes two grid columns, caption then widget: the third one (i = 2) uses
        // columns 4 and 5, and the widget columns share the spare width.
        top->addWidget(Lbl_Haut[entityLabels[i]], 0, 2 * i);
        top->addWidget(entityRow[i], 0, 2 * i + 1);
        top->setColumnStretch(2 * i + 1, 1);
    }

    const CriteriaLabels cl = criteriaLabels(m_entity);
    auto *g = new QGridLayout(Frm_Haut[1]);
    // Places one criterion: the caption at col, the field at col + 1 over span columns. The buddy
    // link gives the caption's shortcut, if it has one, to the field.
    auto put = [this, g](int label, QWidget *w, int row, int col, int span = 1) {
        Lbl_Haut[label]->setParent(Frm_Haut[1]);
        Lbl_Haut[label]->setBuddy(w);
        g->addWidget(Lbl_Haut[label], row, col);
        g->addWidget(w, row, col + 1, 1, span);
    };
    put(cl.typeDate, TypeDate, 0, 0);
    put(3, DtDeb, 0, 2);
    put(4, DtFin, 0, 4);
    put(5, TypeEtat, 1, 0);
    // A span of 3 covers columns 3 to 5, so the state list lines up under both date fields; the
    // comment field below does the same and leaves column 6 to the button.
    put(cl.state, EtatTache, 1, 2, 3);
    put(6, LibProjet, 2, 0);
    put(cl.comment, CommentLike, 2, 2, 3);
    g->addWidget(Valider, 2, 6);
    g->setColumnStretch(1, 2);
    g->setColumnStretch(5, 1);

    auto *lists = new QVBoxLayout(Frm_Haut[2]);
    lists->addWidget(ListView1);
    lists->addWidget(ListView2);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Imprimer);
    buttons->addWidget(Abandonner);
    buttons->addStretch(1);
    buttons->addWidget(Quitter);

    auto *v = new QVBoxLayout(this);
    v->addWidget(Frm_Haut[0]);
    v->addWidget(Frm_Haut[1]);
    v->addWidget(picattente);
    v->addWidget(Frm_Haut[2], 1);
    v->addLayout(buttons);
    resize(960, 620);

    // Enter and Esc move through the criteria in this order.
    QList<QWidget *> fields = entityRow;
    fields << TypeDate << DtDeb << DtFin << TypeEtat << EtatTache << LibProjet << CommentLike << Valider;
    for (int i = 1; i < fields.size(); ++i)
        setTabOrder(fields[i - 1], fields[i]);
    setTabOrder(Valider, ListView1);
    setTabOrder(ListView1, Imprimer);
    setTabOrder(Imprimer, Abandonner);
    setTabOrder(Abandonner, Quitter);
    // Valider is part of the tab order but is taken out before the field navigation is installed.
    fields.removeLast();
    FormBehaviour::installFieldNavigation(fields);
}

// --- Life cycle ------------------------------------------------------------------------------

void StatisticsWindow::showEvent(QShowEvent *e)
{
    // showEvent comes each time the window is shown; the guard in Form_Activate makes the set-up
    // run once.
    QWidget::showEvent(e);
    Form_Activate();
}

void StatisticsWindow::Form_Activate()
{
    if (FenetreActivee || m_unloaded)
        return;
    // The entity was chosen by the opener, so its frame is not needed. The window gives up the
    // frame's height and one layout spacing, which leaves the result list as tall as before.
    if (!PresetNumber->text().isEmpty() && Frm_Haut[0]->isVisibleTo(this)) {
        const int d = Frm_Haut[0]->height() + (layout() ? layout()->spacing() : 0);
        Frm_Haut[0]->hide();
        setWindowTitle(windowTitle() + QLatin1Char(' ') + PresetText->text());
        resize(width(), height() - d);
    }
    // Keeps TypeDate_Click from replacing the dates while the list is filled. The dates are set by
    // hand below for the same reason: the handler has not run for the entry selected here.
    EnChargement = true;
    TypeDate->clear();
    TypeDate->addItems(PeriodPresetEntries());
    TypeDate->setCurrentIndex(3);
    EtatTache->clear();
    EtatTache->addItems(TaskStateEntries());
    EtatTache->setCurrentIndex(0);
    EnChargement = false;

    const QDate today = Clock::today();
    // The period is the current month. The last day comes from stepping to the next month and one
    // day back, so month lengths need no table: in February of a leap year, 1 March less a day
    // gives the 29th.
    const QDate first(today.year(), today.month(), 1);
    DtDeb->setText(first.toString(QStringLiteral("dd/MM/yyyy")));
    DtFin->setText(first.addMonths(1).addDays(-1).toString(QStringLiteral("dd/MM/yyyy")));

    {
        // TypeEtat_Click does not look at EnChargement, so the signal itself is blocked while the
        // entries change; the call after the block then sets the columns once.
        const QSignalBlocker block(TypeEtat);
        TypeEtat->clear();
        TypeEtat->addItems(ReportTypeEntries(m_entity));
        TypeEtat->setCurrentIndex(0);
    }
    TypeEtat_Click();

    InitFilters();
    if (m_unloaded)
        return;
    // A loader failed before the window was active. The close is queued, since this code still
    // runs inside showEvent, and m_unloaded stops a second activation until then.
    if (DemandeArret) {
        m_unloaded = true;
        QTimer::singleShot(0, this, [this] { close(); });
        return;
    }
    FenetreActivee = true;
}

void StatisticsWindow::closeEvent(QCloseEvent *e)
{
    // A close can arrive here in the middle of a report because the run processes events. Refusing
    // it keeps the window alive for the WindowRun and for the code of Valider_Click still on the
    // stack.
    if (TraitementEnCours) {
        Msg::MsgBox(QStringLiteral("Impossible de quitter\r\nTraitement en cours"), Msg::Ok | Msg::Critical,
                    QStringLiteral("Impossible"));
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

// An active window closes itself through the event loop. Before activation only DemandeArret is
// set, which Form_Activate tests after InitFilters to close the window in the same way.
void StatisticsWindow::loaderFailed()
{
    if (FenetreActivee) {
        m_unloaded = true;
        QTimer::singleShot(0, this, [this] { close(); });
    } else {
        DemandeArret = true;
    }
}

void StatisticsWindow::Abandonner_Click()
{
    // Starts a new search: the lists are read again, the results emptied and the criteria
    // unlocked. The codes chosen before are selected again if they still exist.
    if (TraitementEnCours)
        return;
    InitFilters();
}

// --- Report types and columns ---------------------------------------------------------------

int StatisticsWindow::twipsToPixels(int twips) const { return int(std::lround(twips * logicalDpiX() / 1440.0)); }
// A twip is 1/1440 inch. At 96 dpi, 1500 twips are 100 pixels and convert back exactly, but 1000
// twips become 67 pixels and come back as 1005, which is why the header keeps the original width.
int StatisticsWindow::pixelsToTwips(int pixels) const { return int(std::lround(pixels * 1440.0 / logicalDpiX())); }

void StatisticsWindow::applyLayout(const ReportLayout &layout)
{
    // Results belong to the columns they were made for, so a new layout drops them. The list goes
    // first, because its items read from m_results.
    ListView1->clear();
    m_results.clear();
    // An unknown report type leaves the list without columns, and the state filter stays shown or
    // hidden as it was.
    if (!layout.known) {
        ListView1->setColumnCount(0);
        return;
    }
    const int n = layout.columns.size();
    ListView1->setColumnCount(n);
    QTreeWidgetItem *h = ListView1->headerItem();
    for (int c = 0; c < n; ++c) {
        const ListColumn &col = layout.columns[c];
        const int px = twipsToPixels(col.width);
        h->setText(c, col.title);
        h->setData(c, Qt::UserRole, QStringLiteral("K") + QString::number(c + 1));
        h->setData(c, TwipsRole, col.width);
        // The pixel width is stored next to the twips so that shownColumns can tell whether the
        // user has dragged the column since.
        h->setData(c, PixelsRole, px);
        h->setTextAlignment(c, (col.right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        ListView1->setColumnWidth(c, px);
    }
    const bool shown = layout.stateFilterShown;
    EtatTache->setVisible(shown);
    Lbl_Haut[criteriaLabels(m_entity).state]->setVisible(shown);
}

// Runs for a change of report type, task state or entity, as all three go into the layout. Each
// call also empties the result list through applyLayout.
void StatisticsWindow::TypeEtat_Click()
{
    applyLayout(LayoutOf(m_entity, TypeEtat->currentIndex(), IndexChoix, EtatTache->currentIndex()));
}

// Gives the columns as they stand on screen, with the user's widths. Filling, which takes the
// alignments from it, and printing both use it.
QVector<ListColumn> StatisticsWindow::shownColumns() const
{
    QVector<ListColumn> out;
    const QTreeWidgetItem *h = ListView1->headerItem();
    for (int c = 0; c < ListView1->columnCount(); ++c) {
        const int px = ListView1->columnWidth(c);
        // A width the user did not change keeps its exact twips.
        const int twips = h->data(c, PixelsRole).toInt() == px ? h->data(c, TwipsRole).toInt() : pixelsToTwips(px);
        out.append({h->text(c), twips, (h->textAlignment(c) & Qt::AlignRight) != 0});
    }
    return out;
}

namespace {

// A row of the result list that reads its cells from the builder's row it keeps (shared, not
// copied) instead of holding a value per cell: a year's report fills the list with 100,000
// rows and more, and only the rows on screen are ever asked for their texts.
class ResultItem : public QTreeWidgetItem {
public:
    // The item keeps a reference, not a copy, so the rows must be the window's own m_results and
    // must stay in place as long as the item exists.
    ResultItem(const ResultList &rows, int number, int key, int columns, quint32 rightAligned)
        : m_rows(rows), m_number(number), m_key(key), m_columns(columns), m_right(rightAligned)
    {
        // Said once here, the list's layout asks no item for children.
        setFlags(flags() | Qt::ItemNeverHasChildren);
    }

    QVariant data(int column, int role) const override
    {
        // The key comes from the number given at construction, so it does not depend on the rows
        // still being there.
        if (role == Qt::UserRole && column == 0)
            return ResultList::key(m_key);
        // The list is emptied before the rows it shows.
        if (column < 0 || column >= m_columns || m_number >= m_rows.count() || column >= m_rows.columns())
            return QTreeWidgetItem::data(column, role);
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole: {
            // Lines break on "\n" alone in the list.
            QString text = m_rows.cell(m_number, column).toString();
            // The search comes first so that the common text without "\r" is returned as it is,
            // with no copy made to edit it.
            if (text.contains(QLatin1Char('\r')))
                text.remove(QLatin1Char('\r'));
            return text;
        }
        case Qt::TextAlignmentRole:
            // Bit c of the mask stands for column c: with columns 1 and 3 right-aligned the mask
            // is 2 + 8 = 10.
            if (m_right & (1u << column))
                return int(Qt::AlignRight | Qt::AlignVCenter);
            break;
        default:
            break;
        }
        return QTreeWidgetItem::data(column, role);
    }

private:
    const ResultList &m_rows; // the window's rows
    int m_number;             // the row's position in them, from 0
    int m_key;                // its position among the rows of its fill
    int m_columns;            // the list's columns
    quint32 m_right;
};

} // namespace

void StatisticsWindow::fillResults(ResultList &&rows)
{
    const QVector<ListColumn> cols = shownColumns();
    quint32 right = 0;
    for (int c = 0; c < cols.size() && c < 32; ++c)
        if (cols[c].right)
            right |= 1u << c;
    // Rows may already be present; the new ones then go after them. Positions continue from first,
    // while the keys start again at 0 for each fill.
    const int first = m_results.count();
    if (first == 0)
        m_results = std::move(rows);
    else
        m_results.append(rows);
    // The items read their cells from the window's rows.
    QList<QTreeWidgetItem *> items;
    // The items are built only now, when the rows are in m_results. Items made on the caller's
    // rows would be left with a reference to a local that ends with the run.
    items.reserve(m_results.count() - first);
    for (int r = first; r < m_results.count(); ++r)
        items.append(new ResultItem(m_results, r, r - first, cols.size(), right));
    // The task detail's cells hold two lines.
    ListView1->setUniformRowHeights(PrintStyleOf(m_entity, TypeEtat->currentIndex()) != PrintStyle::TaskDetail);
    // One insertion for the complete batch spares the view an update per row.
    ListView1->insertTopLevelItems(ListView1->topLevelItemCount(), items);
}

// --- Period presets --------------------------------------------------------------------------

void StatisticsWindow::TypeDate_Click()
{
    if (EnChargement)
        return;
    // The first day of the week is read at each choice, so a changed preference counts without
    // reopening the window. It matters for presets based on weeks.
    const int first = FirstWeekday(Module1::ReadRegistryValue(QStringLiteral("PrefPlan"), QStringLiteral("PremJour"), QStringLiteral("0")));
    QDate from, to;
    // If the entry stands for no period, the dates already typed are left alone.
    if (!PresetPeriod(TypeDate->currentIndex(), Clock::today(), first, from, to))
        return;
    DtDeb->setText(from.toString(QStringLiteral("dd/MM/yyyy")));
    DtFin->setText(to.toString(QStringLiteral("dd/MM/yyyy")));
}

// --- Filters -----------------------------------------------------------------------------------


QString StatisticsWindow::chosenCode(const QComboBox *visible, const QComboBox *codes)
{
    // Entry 0 is the "no filter" line, so it gives an empty code, just as a list with no selection
    // does (-1).
    const int i = visible ? visible->currentIndex() : -1;
    return i > 0 && codes ? codes->itemText(i) : QString();
}

CodeRows::Chosen StatisticsWindow::chosenRow(const QComboBox *visible, const QComboBox *codes)
{
    // Adds the rank stored with the entry to its code, for lists whose codes alone may not tell
    // two rows apart. The rank is -1 when nothing is chosen or none was stored.
    const int i = visible ? visible->currentIndex() : -1;
    return {chosenCode(visible, codes), i > 0 ? StoredChoice::Ranks(visible).value(i, -1) : -1};
}

bool StatisticsWindow::loadCodeList(const CodeListLoad &l)
{
    // The code is remembered, not the position, since rows added or removed in the database would
    // shift positions.
    const QString remembered = l.visible->currentIndex() >= 1 ? l.codes->itemText(l.visible->currentIndex()) : QString();
    // Clearing, adding and selecting entries fire currentIndexChanged; the flag keeps groupChosen
    // from reading the entity list again each time.
    EnChargement = true;
    l.visible->clear();
    l.codes->clear();
    // Both lists get their first entry together, which keeps the positions aligned. If the query
    // then fails, this entry is what remains.
    l.visible->addItem(l.firstShown);
    l.codes->addItem(l.firstCode);
    Db::Recordset rs;
    if (!SharedDatabase || !SharedDatabase->query(Db::SqlStatement(l.sql), rs)) {
        if (SharedDatabase)
            SharedDatabase->clearError();
        EnChargement = false;
        Msg::MsgBox(l.openMessage, Msg::Ok | Msg::Exclamation, l.title);
        return false;
    }
    for (const QVariantList &row : rs.rows()) {
        l.codes->addItem(Db::Value::text(row.value(0)));
        l.visible->addItem(Db::Value::text(row.value(1)));
        // A rank is present when the statement selects a third column. It is stored on the entry
        // just added, hence count() - 1.
        if (row.size() > 2)
            StoredChoice::SetRank(l.visible, l.visible->count() - 1, int(Db::Value::toInt(row.value(2))));
    }
    l.visible->setCurrentIndex(0);
    if (!remembered.isEmpty()) {
        // The match is exact and respects case; if the code has gone, the first entry stays
        // selected.
        const int i = l.codes->findText(remembered, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (i >= 0)
            l.visible->setCurrentIndex(i);
    }
    EnChargement = false;
    // The signals were muted, so a reloaded group list refreshes the entities here, once. Before
    // activation this is left out, because the entity loader follows later in the same sequence.
    if (FenetreActivee && l.clickAfter)
        groupChosen();
    return true;
}

bool StatisticsWindow::LoadProjects()
{
    // The "false" turns off the refresh of the entity list, which the chosen project does not
    // restrict.
    return loadCodeList({LibProjet, CodeProjet, CodeRows::ListStatement(QStringLiteral("qx_projets")),
                         QStringLiteral("Tous les projets"), QStringLiteral("/"), false,
                         QStringLiteral("Erreur lors de la lecture des projets"),
                         QStringLiteral("Erreur lors de la lecture des projet"), QStringLiteral("ERreur")});
}

bool StatisticsWindow::LoadWorkingHours()
{
    // Defaults go in first, and the database is then read over them.
    WorkingDays = Periodicity::DefaultWorkingDays();
    return SharedDatabase && Periodicity::LoadWorkingDays(*SharedDatabase, WorkingDays);
}

void StatisticsWindow::groupChosen()
{
    // Reached from the signals of the group lists as well as from loadCodeList. While a list is
    // being filled it does nothing.
    if (EnChargement)
        return;
    if (!LoadEntityChoices())
        loaderFailed();
}

// Runs the loaders in the order given by the derived window and stops at the first failure. The
// flags are reset and the criteria enabled only after the last one has succeeded, so Form_Activate
// can still see DemandeArret from a failed load.
void StatisticsWindow::InitFilters()
{
    ListView1->clear();
    m_results.clear();
    for (const std::function<bool()> &load : filterLoaders()) {
        if (!load()) {
            if (!m_unloaded)
                loaderFailed();
            return;
        }
        // A loader can succeed while the entity refresh it triggered has failed and already queued
        // the close; loading the rest would be pointless.
        if (m_unloaded)
            return;
    }
    TraitementEnCours = false;
    DemandeArret = false;
    const QString preset = PresetNumber->text();
    if (!preset.isEmpty()) {
        for (int i = 0; i < EntityCodes->count(); ++i) {
            // The preset is looked up by code. EntityList_Click is called directly because
            // setCurrentIndex does not fire activated. With no match the current choice stays.
            if (EntityCodes->itemText(i) == preset) {
                IndexChoix = i + 1;
                EntityList->setCurrentIndex(i);
                EntityList_Click();
                break;
            }
        }
    }
    SetCriteriaEnabled(true);
}

void StatisticsWindow::addEntityItem(const QIcon &icon, const QString &label, const QString &code)
{
    // The key counts from 1 ("C1" for the first entry), taken from the count before the entry is
    // added. Entry and code go in together, which keeps the two lists aligned.
    EntityList->addItem(icon, label, QStringLiteral("C") + QString::number(EntityList->count() + 1));
    EntityCodes->addItem(code);
}

void StatisticsWindow::restoreEntity(const QString &code)
{
    // Starts from the first entry, so list and IndexChoix agree even when the remembered code is
    // empty or no longer there.
    EntityList->setCurrentIndex(0);
    IndexChoix = 1;
    // The flag is left set on return; both callers clear it themselves once their own lists are
    // restored.
    EnChargement = true;
    if (!code.isEmpty()) {
        for (int i = 0; i < EntityCodes->count(); ++i) {
            if (EntityCodes->itemText(i).compare(code, Qt::CaseInsensitive) == 0) {
                EntityList->setCurrentIndex(i);
                IndexChoix = i + 1;
                break;
            }
        }
    }
}

// --- The entity choice list ------------------------------------------------------------------

void StatisticsWindow::EntityList_Click()
{
    // With no entry selected, IndexChoix keeps its last value. The layout is refreshed in either
    // case.
    if (EntityList->currentIndex() >= 0)
        IndexChoix = EntityList->currentIndex() + 1;
    TypeEtat_Click();
}

void StatisticsWindow::EntityList_TypeAhead(QChar c)
{
    const int count = EntityList->count();
    // From the last entry, or from an index outside the list, the search starts at the top.
    if (IndexChoix < 1 || IndexChoix + 1 > count)
        IndexChoix = 0;
    // Looks after the current entry first, then from the top down to the current one, so repeated
    // presses cycle. With 5 entries, entry 2 chosen and matches at 2 and 4, the first press gives
    // 4 and the next wraps round to 2.
    const int s = IndexChoix;
    const QString key(c);
    auto matches = [this, &key](int item) { return EntityList->itemText(item - 1).startsWith(key, Qt::CaseInsensitive); };
    int found = 0;
    for (int k = s + 1; k <= count && !found; ++k)
        if (matches(k))
            found = k;
    for (int k = 1; k <= s && !found && s >= 1; ++k)
        if (matches(k))
            found = k;
    if (found) {
        EntityList->setCurrentIndex(found - 1);
        IndexChoix = found;
    }
}

void StatisticsWindow::EntityList_Validate()
{
    // The range test covers an IndexChoix of 0 and a list that has become shorter.
    if (IndexChoix >= 1 && IndexChoix <= EntityList->count())
        EntityList->setCurrentIndex(IndexChoix - 1);
}

bool StatisticsWindow::eventFilter(QObject *o, QEvent *e)
{
    if (o == EntityList && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        const int key = k->key();
        // These keys move between fields or close the popup, so they pass through untouched.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape || key == Qt::Key_Tab
            || key == Qt::Key_Backtab)
            return false;
        const QString t = k->text();
        // Returning true keeps the key from the combo box, whose own search would move the
        // selection a second time. Ctrl and Alt combinations are left alone so that shortcuts
        // work.
        if (!t.isEmpty() && t[0].isPrint() && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            EntityList_TypeAhead(t[0]);
            TypeEtat_Click();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// --- The run -----------------------------------------------------------------------------------

void StatisticsWindow::SetCriteriaEnabled(bool enabled)
{
    for (QLabel *l : Lbl_Haut)
        l->setEnabled(enabled);
    // Printing and editing exclude each other: while a result can be printed the criteria stay
    // locked, so the heading built from the fields matches the rows.
    Imprimer->setEnabled(!enabled);
    for (QWidget *w : criteriaControls())
        w->setEnabled(enabled);
}

Criteria StatisticsWindow::criteria() const
{
    Criteria c;
    c.entity = m_entity;
    c.entityChoiceIndex = IndexChoix;
    // Starts at 1 because entry 0 is not a real entity: "Toutes" with an empty code for resources,
    // the "Sans lien" entry with code 0 for clients.
    for (int i = 1; i < EntityCodes->count(); ++i)
        c.entityCodes.append(EntityCodes->itemText(i).toLongLong());
    c.company = chosenCompany();
    c.commentLike = CommentLike->text();
    const CodeRows::Chosen project = chosenRow(LibProjet, CodeProjet);
    c.projectCode = project.code;
    c.projectRank = project.rank;
    c.from = General::ParseDayFirstDate(DtDeb->text());
    c.to = General::ParseDayFirstDate(DtFin->text());
    // A list without selection (-1) counts as state 0.
    c.taskState = qMax(0, EtatTache->currentIndex());
    c.workingDays = WorkingDays;
    return c;
}

void StatisticsWindow::ClearGauge()
{
    geauge->clear();
    // An invalid timer makes the first line of the next run process events at once, so the empty
    // gauge appears right away.
    m_gaugeEvents.invalidate();
    m_eventsLine = -1;
}

void StatisticsWindow::DrawGradientGauge(double from, double to)
{
    static const GaugeColours colours;
    const int width = geauge->width();
    const int last = int(std::nearbyint(to));
    for (PositionJauge = int(std::nearbyint(from)); PositionJauge <= last; ++PositionJauge) {
        int rgb[3];
        for (int k = 0; k < 3; ++k) {
            // On a gauge 300 wide, x = 100 gives 255, 255 - 85 = 170 and 42.67 rounded to 43. The
            // width test avoids a division by zero, and qBound keeps positions past the end within
            // a valid colour.
            const float current = float(colours.start[k] + (width > 0 ? colours.gap[k] / width : 0.0) * PositionJauge);
            rgb[k] = qBound(0, int(std::nearbyint(current)), 255);
        }
        geauge->drawLine(PositionJauge, QColor(rgb[0], rgb[1], rgb[2]));
        // Window events (the gauge shown, the abort button) run every few lines, and between
        // them once a few milliseconds have passed: a long run draws hundreds of lines in a
        // fraction of a second, each of which ran them. A step starts on the line the last one
        // ended on, drawn again: its events have run.
        const bool lineTurn = PositionJauge % GaugeEventsLines == 0 && PositionJauge != m_eventsLine;
        if (lineTurn || !m_gaugeEvents.isValid() || m_gaugeEvents.elapsed() >= GaugeEventsMs) {
            // This is where a click on the abort button gets through. Other handlers can run here
            // as well, which is what the TraitementEnCours tests are for.
            QCoreApplication::processEvents();
            m_gaugeEvents.start();
            m_eventsLine = PositionJauge;
        }
    }
}

void StatisticsWindow::abatrait_Click()
{
    // "No" is the default button. "Yes" merely raises the flag; the report ends when it next asks
    // abortRequested, not at the click.
    if (Msg::MsgBox(QStringLiteral("Abandonner le traitement en cours ?"), Msg::YesNo | Msg::Question | Msg::Default2,
                    QStringLiteral("Confirmation"))
        == Msg::ResYes)
        DemandeArret = true;
}

void StatisticsWindow::Valider_Click()
{
    if (TraitementEnCours)
        return;
    // An empty date box, or one that does not read as a date, holds no date.
    for (QLineEdit *d : {DtDeb, DtFin}) {
        // The text must pass both tests: it must not convert to the empty date, and it must parse
        // as a day-first date. A box that fails either one is cleared, and the check below then
        // refuses to start.
        const QString t = InitChLettres::ConvertDateFormat(d->text(), DisplayDateFormat, QStringLiteral("dd/mm/yyyy"));
        if (t == EmptyDate || !General::ParseDayFirstDate(d->text()).isValid())
            d->clear();
    }
    if (DtDeb->text().isEmpty() || DtFin->text().isEmpty()) {
        Msg::MsgBox(QStringLiteral("Dates de début et de fin obligatoires"), Msg::Ok | Msg::Information, kSorry);
        return;
    }
    // Locking the criteria also enables Imprimer, so the button has to be disabled after this
    // call, not before.
    SetCriteriaEnabled(false);
    // While the report runs only its own abort acts.
    Imprimer->setEnabled(false);
    Abandonner->setEnabled(false);
    picattente->show();
    // ListView2 takes the place of the result list with the same columns, so the window looks
    // unchanged while ListView1 is hidden and filled.
    General::CopyListViewLayout(ListView1, ListView2);
    ListView2->show();
    ListView1->hide();
    ListView1->setSortingEnabled(false);
    // Must be set before RunReport, whose gauge drawing lets clicks and close requests in.
    TraitementEnCours = true;
    DemandeArret = false;
    Labeletat->setText(QStringLiteral("Sélection des données"));
    // The items go before the rows they refer to.
    ListView1->clear();
    m_results.clear();

    const ReportKind kind = KindOf(m_entity, TypeEtat->currentIndex());
    if (kind != ReportKind::None) {
        WindowRun run(this);
        ResultList rows;
        const bool ok = RunReport(kind, criteria(), rows, run);
        // Also done when the run failed or was abandoned: the rows built up to then are shown, and
        // the criteria are unlocked below so that the search can be changed.
        fillResults(std::move(rows));
        UnshownRows::Tell();
        if (!ok)
            SetCriteriaEnabled(true);
    }
    ListView2->hide();
    ListView1->show();
    picattente->hide();
    TraitementEnCours = false;
    Abandonner->setEnabled(true);
    // Valider's state tells how the run ended: still disabled means the criteria stayed locked
    // after a success, so there is a result to print.
    Imprimer->setEnabled(!Valider->isEnabled());
    // Covers a run that found nothing, one that stopped before its first row and a report type of
    // None. Unlocking the criteria also disables Imprimer.
    if (ListView1->topLevelItemCount() == 0) {
        Msg::MsgBox(QStringLiteral("Aucune donnée à votre requête"), Msg::Ok | Msg::Information, kSorry);
        SetCriteriaEnabled(true);
    }
}

// --- Printing ----------------------------------------------------------------------------------

void StatisticsWindow::Imprimer_Click()
{
    if (TraitementEnCours)
        return;
    if (m_results.count() == 0) {
        Msg::MsgBox(QStringLiteral("Rien à imprimer"), Msg::Ok | Msg::Exclamation, kSorry);
        return;
    }
    const int type = TypeEtat->currentIndex();
    PrintHeading h;
    h.title = PrintTitleOf(m_entity, type);
    // A report type without a print title of its own uses the window's title, which includes the
    // preset entity's text if there is one.
    if (h.title.isEmpty())
        h.title = windowTitle();
    h.filterPieces = printFilterPieces();
    h.from = DtDeb->text();
    h.to = DtFin->text();
    if (EtatTache->currentIndex() > 0)
        h.stateText = EtatTache->currentText();
    const PrintStyle style = PrintStyleOf(m_entity, type);
    // The columns come from the list as shown, so widths set by the user carry over to the printed
    // table.
    apercu::ShowTable(this, PrintTitle(h), PrintTable(shownColumns(), m_results, style), true, style == PrintStyle::TaskDetail);
}

// --- The resource window -------------------------------------------------------------------------

Frm_Histo::Frm_Histo(QWidget *parent) : StatisticsWindow(Entity::Resource, parent)
{
    setObjectName(QStringLiteral("Frm_Histo"));
    NoRessource->setObjectName(QStringLiteral("NoRessource"));
    LblRessource->setObjectName(QStringLiteral("LblRessource"));
    LibEquipe = comboBox("LibEquipe", Frm_Haut[0]);
    CodeEquipe = hiddenList("CodeEquipe", Frm_Haut[0]);
    LibService = comboBox("LibService", Frm_Haut[0]);
    CodeService = hiddenList("CodeService", Frm_Haut[0]);
    // Choosing a team or a service reloads the resource list.
    for (QComboBox *c : {LibEquipe, LibService})
        connect(c, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { groupChosen(); });
    // Comes last because it lays out the controls created above. The numbers are the captions for
    // team, service and resource in kResourceLabels.
    buildWindow({LibEquipe, LibService, LibRessource}, {1, 2, 0});
}

bool Frm_Histo::LoadTeams()
{
    // Teams are selected by number and label, with no rank column. The "true" asks for a refresh
    // of the resources after a reload, since the team restricts them.
    return loadCodeList({LibEquipe, CodeEquipe, QStringLiteral("select noequipe,libequipe from qx_equipes order by libequipe, noequipe"),
                         QStringLiteral("/"), QStringLiteral("/"), true, QStringLiteral("Erreur lors de la lecture des équipes"),
                         QStringLiteral("Erreur lors de la lecture des équipes"), kErr});
}

bool Frm_Histo::LoadServices()
{
    return loadCodeList({LibService, CodeService, CodeRows::ListStatement(QStringLiteral("qx_services")),
                         QStringLiteral("/"), QStringLiteral("/"), true, QStringLiteral("Erreur lors de la lecture des services"),
                         QStringLiteral("Erreur lors de la lecture des services"), kErr});
}

bool Frm_Histo::LoadEntityChoices()
{
    // IndexChoix 1 is "Toutes", which has no code to remember. The code must be taken before the
    // lists are cleared.
    const QString remembered = IndexChoix > 1 ? CodeRessource->itemText(IndexChoix - 1) : QString();
    LibRessource->clear();
    CodeRessource->clear();
    addEntityItem(firstEntryIcon(), QStringLiteral("Toutes"), QString());
    Db::SqlStatement st(QStringLiteral("select noid,libelle,typeressource,civilite,nomressource,prenomressource from qx_ressources "
                                       " where noid >= 0 "));
    // Team and service are separate conditions joined by "and": with both chosen, a resource must
    // belong to both.
    if (LibEquipe->currentIndex() > 0)
        st.sql(QStringLiteral(" and noid in (select noressource from qx_equipes_ress where noequipe = "))
            .integer(chosenCode(LibEquipe, CodeEquipe).toLongLong())
            .sql(QStringLiteral(")"));
    // The service chosen reaches the resources linked to its own row.
    Db::SqlStatement service;
    const bool byService = LibService->currentIndex() > 0;
    // Without a database, or if the service filter cannot be built, ok is false and the query
    // below is skipped, so the half-built statement is not run.
    bool ok = SharedDatabase
              && (!byService || CodeRows::Filter(*SharedDatabase, QStringLiteral("qx_services"), QStringLiteral("codeserv"),
                                                 {chosenRow(LibService, CodeService)}, &service));
    if (byService)
        st.sql(QStringLiteral(" and noid in (select noressource from qx_ressserv where ")).append(service).sql(QStringLiteral(")"));
    st.sql(QStringLiteral(" order by typeressource,libelle,noid"));
    Db::Recordset rs;
    if (!ok || !SharedDatabase->query(st, rs)) {
        if (SharedDatabase) {
            // The error is logged before clearError wipes it.
            DbErrors::Log("resource choice read", *SharedDatabase, st);
            SharedDatabase->clearError();
        }
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des ") + ResourceTerms[1], Msg::Ok | Msg::Critical, kErr);
        return false;
    }
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        const qint64 type = rs.toInt(2);
        // Type 1 gets the equipment picture, type 2 the "to define" one, and other values the
        // picture of a person.
        const Pictures::Kind kind = type == 1 ? Pictures::Kind::Equipment : type == 2 ? Pictures::Kind::ToDefine : Pictures::Kind::Person;
        addEntityItem(Pictures::icon(kind), rs.text(1), rs.text(0));
    }
    // restoreEntity leaves EnChargement set, so it is cleared right after. The columns are then
    // refreshed, as the entity chosen can affect them.
    restoreEntity(remembered);
    EnChargement = false;
    TypeEtat_Click();
    return true;
}

QList<std::function<bool()>> Frm_Histo::filterLoaders()
{
    // Order matters: teams and services come before the resources, which are read according to the
    // group entries selected.
    return {[this] { return LoadTeams(); }, [this] { return LoadServices(); }, [this] { return LoadResourceChoices(); },
            [this] { return LoadProjects(); }, [this] { return LoadWorkingHours(); }};
}

QStringList Frm_Histo::printFilterPieces() const
{
    QStringList p;
    if (LibService->currentIndex() > 0)
        p << LibService->currentText();
    // Uses IndexChoix, as criteria() does, so the heading names the entity the report was run for.
    // The first entry adds no piece.
    if (IndexChoix > 1)
        p << LibRessource->itemText(IndexChoix - 1);
    if (LibEquipe->currentIndex() > 0)
        p << LibEquipe->currentText();
    if (LibProjet->currentIndex() > 0)
        p << LibProjet->currentText();
    return p;
}

QList<QWidget *> Frm_Histo::criteriaControls() const
{
    return {EtatTache, LibEquipe, LibService, LibProjet, CommentLike, LibRessource, DtDeb, DtFin, TypeEtat, TypeDate, Valider};
}

// --- The client window ---------------------------------------------------------------------------

Frm_HistoClient::Frm_HistoClient(QWidget *parent) : StatisticsWindow(Entity::Client, parent)
{
    setObjectName(QStringLiteral("Frm_HistoClient"));
    NoClient->setObjectName(QStringLiteral("NoClient"));
    LblClient->setObjectName(QStringLiteral("LblClient"));
    LibSecteur = comboBox("LibSecteur", Frm_Haut[0]);
    CodeSecteur = hiddenList("CodeSecteur", Frm_Haut[0]);
    // The company list has no hidden code list, as its text is itself the criterion. It is not
    // connected to groupChosen either: it narrows the report, not the list of clients.
    Entreprise = comboBox("Entreprise", Frm_Haut[0]);
    connect(LibSecteur, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { groupChosen(); });
    buildWindow({LibSecteur, Entreprise, LibClient}, {1, 9, 0});
}

bool Frm_HistoClient::LoadSectors()
{
    return loadCodeList({LibSecteur, CodeSecteur, CodeRows::ListStatement(QStringLiteral("qx_secteurs")),
                         QStringLiteral("/"), QStringLiteral("/"), true, QStringLiteral("Erreur lors de la lecture des secteurs"),
                         QStringLiteral("Erreur lors de la lecture des secteurs"), kErr});
}

bool Frm_HistoClient::LoadEntityChoices()
{
    // Client and company are both remembered before their lists are cleared, the client by code
    // and the company by name.
    const QString remembered = IndexChoix > 1 ? CodeClient->itemText(IndexChoix - 1) : QString();
    const QString company = Entreprise->currentIndex() > 0 ? Entreprise->currentText() : QString();
    // Shared by the three failure exits: it clears the database error, tells the user and returns
    // false, so each exit can return its result directly.
    auto failed = [] {
        if (SharedDatabase)
            SharedDatabase->clearError();
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des clients"), Msg::Ok | Msg::Critical, kErr);
        return false;
    };
    Entreprise->clear();
    Entreprise->addItem(QStringLiteral("/"));
    LibClient->clear();
    CodeClient->clear();
    Db::Recordset rs;
    if (!SharedDatabase
        || !SharedDatabase->query(Db::SqlStatement(QStringLiteral("select distinct libsoc from qx_societes where libsoc <> '/' order by libsoc")), rs))
        return failed();
    for (const QVariantList &row : rs.rows()) {
        const QString name = Db::Value::text(row.value(0));
        // "/" already stands at the top for "no company chosen", so a name that normalises to it
        // is left out.
        if (General::NormalizeSqlText(name) != QLatin1String("/"))
            Entreprise->addItem(name);
    }
    Entreprise->setCurrentIndex(0);

    // The sector chosen reaches the clients of its own row.
    Db::SqlStatement st(QStringLiteral("select typesoc,noidsoc,libsoc,sexecont,nomcont,prenomcont,nomico from qx_societes "));
    // SharedDatabase can be dereferenced here, because the first query has already returned on a
    // null pointer.
    if (LibSecteur->currentIndex() > 0) {
        Db::SqlStatement sector;
        if (!CodeRows::Filter(*SharedDatabase, QStringLiteral("qx_secteurs"), QStringLiteral("secteursoc"), {chosenRow(LibSecteur, CodeSecteur)},
                              &sector))
            return failed();
        st.sql(QStringLiteral(" where ")).append(sector);
    }
    st.sql(QStringLiteral(" order by libsoc, noidsoc"));
    if (!SharedDatabase->query(st, rs))
        return failed();
    // The first entry is a choice in its own right, with code "0". As for resources, a third term
    // of "1" gives "une".
    addEntityItem(firstEntryIcon(),
                  QStringLiteral("Sans lien avec un") + (ClientTerms[2] == QLatin1String("1") ? QStringLiteral("e") : QString())
                      + QLatin1Char(' ') + ClientTerms[0],
                  QStringLiteral("0"));
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        const qint64 type = rs.toInt(0);
        // Type 0 is a company, shown by its name. Other types are shown as persons, with a form of
        // address in front of the name.
        if (type == 0) {
            addEntityItem(Pictures::icon(Pictures::Kind::Company), rs.text(2), rs.text(1));
            continue;
        }
        const qint64 sex = rs.toInt(3);
        // Values other than 1 and 2 become 0, which keeps the index within the three values used
        // for the form of address and the portrait.
        const int civility = sex == 1 ? 1 : sex == 2 ? 2 : 0;
        addEntityItem(Pictures::icon(Pictures::civilityPortrait(civility)),
                      Civilities[0][civility] + QLatin1Char(' ') + personLabel(rs.text(4), rs.text(5)), rs.text(1));
    }
    restoreEntity(remembered);
    if (!company.isEmpty()) {
        // Starts after the "/" entry and ignores case. If the company is gone, the list stays on
        // "/".
        for (int i = 1; i < Entreprise->count(); ++i) {
            if (Entreprise->itemText(i).compare(company, Qt::CaseInsensitive) == 0) {
                Entreprise->setCurrentIndex(i);
                break;
            }
        }
    }
    EnChargement = false;
    TypeEtat_Click();
    return true;
}

QList<std::function<bool()>> Frm_HistoClient::filterLoaders()
{
    // Sectors come before clients, because the client list is read for the sector selected.
    return {[this] { return LoadSectors(); }, [this] { return LoadClientChoices(); }, [this] { return LoadProjects(); },
            [this] { return LoadWorkingHours(); }};
}

QStringList Frm_HistoClient::printFilterPieces() const
{
    QStringList p;
    if (IndexChoix > 1)
        p << LibClient->itemText(IndexChoix - 1);
    if (LibSecteur->currentIndex() > 0)
        p << LibSecteur->currentText();
    if (LibProjet->currentIndex() > 0)
        p << LibProjet->currentText();
    return p;
}

// An empty result means that no company was chosen.
QString Frm_HistoClient::chosenCompany() const { return Entreprise->currentIndex() > 0 ? Entreprise->currentText() : QString(); }

QList<QWidget *> Frm_HistoClient::criteriaControls() const
{
    return {EtatTache, LibSecteur, TypeDate, LibProjet, CommentLike, LibClient, DtDeb, DtFin, TypeEtat, Valider, Entreprise};
}

// --- Openers ---------------------------------------------------------------------------------------

namespace StatisticsWindows {

void RegisterOpeners()
{
    using Openers::Kind;
    Openers::set<Kind::ResourceStatistics>([](QWidget *owner, qint64 noid, const QString &code) {
        // QPointer becomes null if the window is deleted while the modal loop runs, which the test
        // after Modal::exec relies on.
        QPointer<Frm_Histo> w = new Frm_Histo(owner);
        w->setWindowFlags(Qt::Dialog);
        // The preset texts must be in place before Modal::exec shows the window, because
        // activation reads them once.
        w->NoRessource->setText(QString::number(noid));
        w->LblRessource->setText(code);
        Modal::exec(w);
        if (w) {
            w->close();
            w->deleteLater();
        }
    });
    Openers::set<Kind::ClientStatistics>([](QWidget *owner, qint64 client, const QString &name) {
        QPointer<Frm_HistoClient> w = new Frm_HistoClient;
        // The window is created without a parent and then attached to the owner, with the Dialog
        // flag added to its own flags, so it remains a separate window instead of being embedded
        // in the owner.
        w->setParent(owner, w->windowFlags() | Qt::Dialog);
        w->NoClient->setText(QString::number(client));
        w->LblClient->setText(name);
        Modal::exec(w);
        if (w) {
            w->close();
            // deleteLater leaves the deletion to the event loop, so events still pending for the
            // window do not meet a destroyed object.
            w->deleteLater();
        }
    });
}

} // namespace StatisticsWindows

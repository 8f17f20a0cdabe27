/*
 * Runs the planning board window: its controls and menus, the loading of rows, holidays and bars,
 * and their drawing into off-screen images measured in twips. Form_Activate starts the board once;
 * after that RefreshBoard does a full reload in a fixed order: settings, rights, working hours,
 * period, layout with the date header, then the bars. Date steps go through showPeriod, which
 * redraws from the bars in memory when they cover the new period and reloads otherwise.
 * EventsSuspended keeps values set by the code from acting like user input, and m_refreshing and
 * m_closing stop refreshes from nesting or running in a closing window.
 */
#include "planning/view/planning.h"
#include "clients/clientcards.h"
#include "clients/clientrecord.h"
#include "resources/gesressources.h"
#include "resources/worktime/gesconges.h"
#include "resources/worktime/geshoraires.h"
#include "resources/worktime/gesjoursfer.h"
#include "statistics/frm_histo.h"
#include "tasks/catalogues/deftaches.h"
#include "tasks/catalogues/gesurgences.h"
#include "tasks/data/taskhistory.h"
#include "core/helpers/general.h"
#include "core/helpers/qtfrench.h"
#include "core/helpers/fonts.h"
#include "planning/view/frm_param_filtres.h"
#include "planning/view/paramplanning.h"
#include "planning/view/periodkinds.h"
#include "planning/view/tooltipwindow.h"
#include "core/clock.h"
#include "core/helpers/transaction.h"
#include "core/modal.h"
#include "core/msgbox.h"
#include "core/openers.h"
#include "core/sharedstate.h"
#include "shell/rights.h"
#include "planning/board/prospects.h"
#include "core/helpers/locks.h"
#include "core/helpers/modapi.h"
#include "core/helpers/keycodes.h"

#include <QAction>
#include <tuple>
#include <QApplication>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolButton>
#include <QWheelEvent>

using namespace Board;

// The change stamp of the data on display. Timer3_Timer compares it with a newly read one to
// decide on a reload, and the window title shows part of it.
QString Planning::SeenRefreshStamp;

// --- PicBox ---------------------------------------------------------------------------------

PicBox::PicBox(const QString &name, QWidget *parent) : QWidget(parent)
{
    setObjectName(name);
    // Qt then does not erase the background before painting; paintEvent has to cover the whole
    // widget, which the image does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_back = palette().color(QPalette::Window);
}

// A twip is 1/1440 inch, so at 96 dots per inch a pixel is 15 twips. The lower bound of 1 keeps
// the division from failing on a zero resolution.
double PicBox::twipsPerPixelX() const { return 1440.0 / qMax(1, logicalDpiX()); }
double PicBox::twipsPerPixelY() const { return 1440.0 / qMax(1, logicalDpiY()); }

void PicBox::ensureSize()
{
    // The image is kept in device pixels: a widget of 200 by 100 at a ratio of 1.5 needs 300 by
    // 150. A change of size makes a new image filled with the background, so the old drawing is
    // gone until the board draws again.
    const qreal dpr = devicePixelRatioF();
    const QSize want(qMax(1, int(width() * dpr)), qMax(1, int(height() * dpr)));
    if (m_image.size() != want) {
        m_image = QImage(want, QImage::Format_RGB32);
        m_image.setDevicePixelRatio(dpr);
        m_image.fill(m_back);
    }
}

void PicBox::clearPicture()
{
    ensureSize();
    m_image.fill(m_back);
    update();
}

void PicBox::beginTwips(QPainter &p)
{
    // The size must be settled before the painter opens, since ensureSize may replace the image.
    // The painter is left open on it: the caller draws in twips and must call end().
    ensureSize();
    p.begin(&m_image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    setTwips(p, logicalDpiX(), logicalDpiY());
    update();
}

void PicBox::paintEvent(QPaintEvent *)
{
    ensureSize();
    QPainter p(this);
    // The image carries its device pixel ratio, so it is drawn at the widget's logical size
    // without scaling here.
    p.drawImage(0, 0, m_image);
}

void PicBox::resizeEvent(QResizeEvent *) { ensureSize(); }

// --- The windows of the menus and the loaders of the board's data ------------------------------

namespace BoardWindows {

namespace {
// The loaded instance released, a new one.
template <class W> QWidget *freshInstance(WindowRef<W> &ref)
{
    ref.release();
    return ref.get();
}
} // namespace

QWidget *Fresh(const QString &window)
{
    // The catalogues and the working-time windows each hold one instance: a fresh one each time.
    if (window == QLatin1String("DefTaches"))
        return freshInstance(DefTachesInstance);
    if (window == QLatin1String("GesUrgences"))
        return freshInstance(GesUrgencesInstance);
    if (window == QLatin1String("GesHoraires"))
        return freshInstance(GesHorairesInstance);
    if (window == QLatin1String("GesConges"))
        return freshInstance(GesCongesInstance);
    if (window == QLatin1String("GesJoursFer")) {
        GesJoursFerInstance.release();
        // Raised after the old window is released and before the new one is built, so code run by
        // the construction already finds it true.
        HolidaysFormOpen = true;
        return GesJoursFerInstance.get();
    }
    if (window == QLatin1String("Frm_Histo"))
        return new Frm_Histo;
    if (window == QLatin1String("Frm_HistoClient"))
        return new Frm_HistoClient;
    // openModal answers a null window with the "not available" message.
    return nullptr;
}

namespace {
// Holds the loaders put in place of the standard ones; an empty entry means the standard one.
Loaders &loaderSlot() { static Loaders l; return l; }
}
void setLoadersForTests(const Loaders &l) { loaderSlot() = l; }
bool hasCustomBarLoader() { return bool(loaderSlot().bars); }

Loaders loaders()
{
    // Works on a copy, so the slot keeps its empty entries. hasCustomBarLoader relies on that: it
    // must see the slot as set, not as completed here.
    Loaders l = loaderSlot();
    if (!l.rows)
        l.rows = [](BoardData::BoardState &s, BoardData::BoardRowList &r, BoardData::Reload m) { return BoardData::LoadBoardRows(s, r, m); };
    if (!l.holidays)
        l.holidays = [](BoardData::HolidayList &h, BoardData::Reload m) { return BoardData::LoadPublicHolidays(h, m); };
    if (!l.bars)
        l.bars = [](BoardData::BoardState &s, BoardData::TabPlanning &g) { return BoardData::LoadBoardBars(s, g); };
    return l;
}
} // namespace BoardWindows

Planning *OpenPlanningBoard()
{
    // Must be read before the next two statements, since get() supplies the instance and
    // PlanningOpen is then raised.
    const bool wasOpen = PlanningOpen && PlanningInstance.exists();
    Planning *w = PlanningInstance.get();
    PlanningOpen = true;
    w->show();
    w->raise();
    w->activateWindow();
    // Queued so that the window is shown before the start-up runs. The show event may queue the
    // same call; whichever comes second finds BoardInitialised set and returns.
    if (!wasOpen)
        QMetaObject::invokeMethod(w, [w] { w->Form_Activate(); }, Qt::QueuedConnection);
    return w;
}

// --- The window -----------------------------------------------------------------------------

namespace {
// A modal window or a message box is open: timers of the board wait.
bool modalOpen() { return ModalDepth > 0 || QApplication::activeModalWidget() != nullptr; }
// This ten-character form is one that completeDate reads back, so a date written into TextDate can
// be parsed again.
QString dateText(const QDate &d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }
// RaffNames and RaffSeconds run in parallel: the menu item at position i stands for the interval
// at position i, and 0 seconds means no automatic refresh.
const char *const RaffNames[] = {"Raff0", "Raff5", "Raff10", "Raff15", "Raff30", "Raff1m", "Raff2m", "Raff3m", "Raff5m"};
const int RaffSeconds[] = {0, 5, 10, 15, 30, 60, 120, 180, 300};
// The order is that of PeriodKindIndex, because SetPeriodKind uses the kind as the index into this
// table.
const char *const PeriodItems[] = {"Affjournalier", "AffNbJours", "Affsemaine", "Aff2Semaines", "Affmensuel",
                                   "AffBimestriel", "AffTrimestriel", "AffSemestriel", "AffAnnuel"};

// The calendar and the filter drop-downs close at a press anywhere else in the board (a label,
// the filter bar, the rows, the status bar), whether or not that control takes the focus; Esc
// in the calendar closes it.
class PopupCloser : public QObject {
public:
    // The filter sits on the application to see presses on any control. The board is its parent,
    // so it is destroyed with the board and Qt then drops the filter.
    explicit PopupCloser(Planning *board) : QObject(board), m_board(board) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject *obj, QEvent *e) override
    {
        // The filter receives the events of the whole application, so the cheap tests on type come
        // first.
        if (!obj->isWidgetType() || (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::KeyPress))
            return false;
        auto *w = static_cast<QWidget *>(obj);
        // Presses in other top-level windows, such as a dialog over the board, leave the pop-ups
        // alone.
        if (w->window() != m_board)
            return false;
        BoardData::FilterBar *bar = m_board->Frm_Haut;
        if (e->type() == QEvent::KeyPress) {
            // Escape is taken over just for a shown calendar that holds the key's target;
            // elsewhere it goes on to its control.
            if (static_cast<QKeyEvent *>(e)->key() != Qt::Key_Escape || !m_board->CalendarShown
                || !(w == m_board->Calendrier || m_board->Calendrier->isAncestorOf(w)))
                return false;
            m_board->ClosePopups();
            m_board->BtnDate->setFocus();
            return true;
        }
        if (!m_board->CalendarShown && !(bar && anyListOpen(bar)))
            return false;
        // The pop-ups and the controls that open them act on the press themselves.
        QList<QWidget *> own{m_board->Calendrier, m_board->BtnDate};
        if (bar)
            for (int i = 0; i < 2; ++i)
                own << bar->ListCombo[i] << bar->PicCombo[i] << bar->LblCombo[i] << bar->BtnCombo[i];
        for (QWidget *o : own)
            if (o && (o == w || o->isAncestorOf(w)))
                return false;
        // The press is not consumed: it closes the pop-ups and still reaches the control under the
        // mouse.
        m_board->ClosePopups();
        return false;
    }

private:
    static bool anyListOpen(const BoardData::FilterBar *bar)
    {
        for (QListWidget *l : bar->ListCombo)
            if (l && l->isVisible())
                return true;
        return false;
    }
    Planning *m_board;
};
}

Planning::Planning(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Planning"));
    // closeEvent schedules the deletion itself, so Qt must not do it as well.
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_designFont = QStringLiteral("Times New Roman");
    buildControls();
    buildMenus();
    new PopupCloser(this);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(Timer1, &QTimer::timeout, this, &Planning::Timer1_Timer);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(50);
    initEditing();
    Timer3 = new QTimer(this);
    Timer3->setObjectName(QStringLiteral("Timer3"));
    Timer3->setInterval(5000);
    connect(Timer3, &QTimer::timeout, this, &Planning::Timer3_Timer);
    m_coalesce.setSingleShot(true);
    connect(&m_coalesce, &QTimer::timeout, this, [this] {
        // While a dialog is open or a refresh is running, the pending reload is put off by another
        // 150 ms rather than dropped.
        if (modalOpen() || m_refreshing) { m_coalesce.start(150); return; }
        RefreshBoard();
    });

    // Load.
    GuideReleased = false;
    WheelScrollsDates = false;
    FastScroll = 0;
    Timer1->stop();
    BoardInitialised = false;
    UnloadRequested = false;
    // Until Form_Activate has loaded the filters, this makes LayoutBoard return at once, so the
    // resize events of a window being built load nothing.
    EventsSuspended = true;
    NbRessMax = 20;
    // Rows are counted from 1, like the scroll bar; the selected row index uses 0 for no row.
    FirstRow = 1;
    CalendarShown = false;
    TextDate->setText(dateText(Clock::today()));
    SelectedRowIndex = 0;
    setWindowTitle(captionText());
    CreateBarTooltip();
    CreateBoxTooltip();
    setCaptions();
    state.BoardPresentation = 0;
    LastRefreshTime = secondsSinceMidnight();
    EventsSuspended = true;
    Timer2->start();
    Timer3->start();
    // The window is never smaller than 5000 twips in either direction.
    setMinimumSize(int(5000 * logicalDpiX() / 1440.0), int(5000 * logicalDpiY() / 1440.0));
    resize(1000, 700);
}

Planning::~Planning()
{
    // closeEvent sets both pointers to null after deleting them, so after a normal close these
    // deletions do nothing.
    delete BarTooltip;
    delete BoxTooltip;
}

double Planning::secondsSinceMidnight() const
{
    // The value falls back to 0 at midnight; Timer3_Timer corrects the difference for that.
    const QTime t = Clock::timeOfDay();
    return t.msecsSinceStartOfDay() / 1000.0;
}

QString Planning::captionText() const
{
    QString c = QStringLiteral("Affichage du planning");
    if (!CurrentUserCode.isEmpty())
        c += QStringLiteral(" - Utilisateur : ") + CurrentUserCode;
    // A user resource of "0" counts as none, as it does for the rights in RefreshBoard.
    if (!CurrentUserResource.isEmpty() && CurrentUserResource != QLatin1String("0"))
        c += QStringLiteral(" - ") + ResourceTerms[0] + QStringLiteral(" : ") + state.UserResourceLabel;
    // The last eight characters of the stamp are cut: a stamp of 20 characters shows its first 12,
    // and one of eight or fewer is left out.
    if (SeenRefreshStamp.size() > 8)
        c += QStringLiteral(" - Mise à jour : ") + SeenRefreshStamp.left(SeenRefreshStamp.size() - 8);
    return c;
}

void Planning::buildControls()
{
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("Centre"));
    setCentralWidget(central);

    // The filter bar carries the period controls; the board works them.
    Frm_Haut = new BoardData::FilterBar(&state, central);
    // These members are shortcuts to controls the filter bar provides, so that the board's code
    // can use them directly.
    for (int i = 0; i < 14; ++i)
        Lbl_Haut[i] = Frm_Haut->Lbl_Haut(i);
    ComboPres = Frm_Haut->ComboPres;
    TextDate = Frm_Haut->TextDate;
    BtnDate = Frm_Haut->BtnDate;
    DateMoins = Frm_Haut->DateMoins;
    DatePlus = Frm_Haut->DatePlus;
    GaucheToute = Frm_Haut->GaucheToute;
    DroiteToute = Frm_Haut->DroiteToute;
    TxtNbJours = Frm_Haut->TxtNbJours;
    VScrollNbJours = Frm_Haut->VScrollNbJours;
    ComboCloture = Frm_Haut->ComboCloture;
    // The same limits as in validateNbJours and Form_Activate; the three must change together.
    VScrollNbJours->setRange(1, 365);
    TxtNbJours->hide();
    VScrollNbJours->hide();
    connect(Frm_Haut, &BoardData::FilterBar::refreshBoardRequested, this, [this] {
        // Requests that arrive while the code itself sets controls, or before the start-up, are
        // ignored.
        if (!EventsSuspended && BoardInitialised) RefreshBoard();
    });
    connect(Frm_Haut, &BoardData::FilterBar::closePopupsRequested, this, &Planning::ClosePopups);

    Calendrier = new QCalendarWidget(central);
    Calendrier->setLocale(General::FrenchLocale());
    Calendrier->setObjectName(QStringLiteral("Calendrier"));
    Calendrier->setLocale(boardLocale());
    Calendrier->setFirstDayOfWeek(Qt::Monday);
    Calendrier->hide();

    PicAff = new QWidget(central);
    PicAff->setObjectName(QStringLiteral("PicAff"));
    // Stays hidden until a layout has its rows and holidays.
    PicAff->hide();
    PicGauche = new PicBox(QStringLiteral("PicGauche"), PicAff);
    PicDates = new PicBox(QStringLiteral("PicDates"), PicAff);
    PicRessource = new PicBox(QStringLiteral("PicRessource"), PicAff);
    PicDetail = new PicBox(QStringLiteral("PicDetail"), PicAff);
    // Keyboard focus brings the arrow keys here, and mouse tracking reports moves even with no
    // button held.
    PicDetail->setFocusPolicy(Qt::StrongFocus);
    PicDetail->setMouseTracking(true);
    PicDates->setBackColour(Qt::white);
    for (PicBox *b : {PicDates, PicRessource, PicDetail})
        b->fontFamily = m_designFont;
    VscrollRessources = new QScrollBar(Qt::Vertical, PicAff);
    VscrollRessources->setObjectName(QStringLiteral("VscrollRessources"));
    VscrollRessources->hide();
    // The two guides mark the start and end of a bar. As children of PicDetail they are placed in
    // its coordinates, and the event filter sees their presses and releases.
    for (int i = 0; i < 2; ++i) {
        Trait[i] = new QWidget(PicDetail);
        Trait[i]->setObjectName(QStringLiteral("Trait_%1").arg(i));
        Trait[i]->setCursor(Qt::SizeHorCursor);
        Trait[i]->setAutoFillBackground(true);
        QPalette pal = Trait[i]->palette();
        pal.setColor(QPalette::Window, Qt::black);
        Trait[i]->setPalette(pal);
        Trait[i]->hide();
        Trait[i]->installEventFilter(this);
    }
    Carre = new PicBox(QStringLiteral("Carre"), PicDetail);
    Carre->fontFamily = m_designFont;
    Carre->hide();

    auto *sb = new QStatusBar(this);
    sb->setObjectName(QStringLiteral("StatusBar1"));
    setStatusBar(sb);
    for (int i = 0; i < 4; ++i) {
        StatusPanels[i] = new QLabel(sb);
        StatusPanels[i]->setObjectName(QStringLiteral("StatusPanel_%1").arg(i + 1));
        StatusPanels[i]->setTextFormat(Qt::PlainText);
        // The second and third panels share the spare width; the others take what their text
        // needs.
        sb->addWidget(StatusPanels[i], i == 1 || i == 2 ? 1 : 0);
    }
    General::MakeStatusBarReadable(sb);

    // Handlers.
    connect(ComboPres, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
        // Closing the pop-ups comes before the test, so it happens for changes made by the code
        // too. SetPeriodKind selects the entry while events are suspended, which keeps this
        // handler from calling it again.
        ClosePopups();
        if (EventsSuspended)
            return;
        const QStringList captions = periodCaptions();
        PeriodKind = index >= 0 && index <= 8 ? captions.value(index) : captions.value(KindMonth);
        SetPeriodKind(true);
    });
    connect(BtnDate, &QToolButton::clicked, this, [this] {
        if (!CalendarShown) { ClosePopups(); showCalendar(); }
        else { Calendrier->hide(); CalendarShown = false; }
    });
    connect(Calendrier, &QCalendarWidget::clicked, this, [this](const QDate &d) {
        TextDate->setText(dateText(d));
        ClosePopups();
        BtnDate->setFocus();
        RefreshBoard();
    });
    // Pressed and released are used instead of clicked because a held button repeats its step
    // through Timer1 until it is let go.
    struct Step { QToolButton *b; int step; };
    for (Step s : {Step{DateMoins, -1}, Step{DatePlus, 1}, Step{GaucheToute, -7}, Step{DroiteToute, 7}}) {
        connect(s.b, &QToolButton::pressed, this, [this, s] { stepButtonPressed(s.step); });
        connect(s.b, &QToolButton::released, this, [this] { Timer1->stop(); });
    }
    connect(VScrollNbJours, &QScrollBar::valueChanged, this, &Planning::nbJoursSpinChanged);
    connect(VscrollRessources, &QScrollBar::valueChanged, this, &Planning::rowScrollChanged);
    for (QWidget *w : {static_cast<QWidget *>(TextDate), static_cast<QWidget *>(TxtNbJours)})
        w->installEventFilter(this);
    Calendrier->installEventFilter(this);
    connect(PicDetail, &PicBox::keyPressed, this, [this](QKeyEvent *e) {
        // The arrows are turned into codes 37 to 40, the ones PicDetail_KeyDown expects; the wheel
        // handler enters through the same method. Other keys do nothing here.
        int code = 0;
        switch (e->key()) {
        case Qt::Key_Left: code = 37; break;
        case Qt::Key_Up: code = 38; break;
        case Qt::Key_Right: code = 39; break;
        case Qt::Key_Down: code = 40; break;
        default: return;
        }
        PicDetail_KeyDown(code, KeyCodes::ShiftMaskFromQt(e->modifiers()));
    });
    auto clearPanels = [this] { StatusPanels[1]->clear(); StatusPanels[2]->clear(); };
    connect(PicGauche, &PicBox::mouseMoved, this, clearPanels);
    for (PicBox *b : {PicGauche, PicRessource})
        connect(b, &PicBox::mousePressed, this, [this] { ClosePopups(); });
    connect(PicRessource, &PicBox::doubleClicked, this, [this](QMouseEvent *e) { PicRessource_DblClick(int(e->position().y())); });
}

void Planning::PicRessource_DblClick(int y)
{
    // The scroll value is the number of the first visible row. With value 5, rows of 600 twips and
    // a click at pixel 100 of 15 twips, 1500 / 600 gives 2 and the index is 7. With no row height
    // yet, the earlier selection stays.
    if (RowHeight > 0 && y >= 0)
        SelectedRowIndex = VscrollRessources->value() + int(y * PicRessource->twipsPerPixelY() / RowHeight);
    if (SelectedRowIndex <= 0 || SelectedRowIndex > ListViewRessource.rows.size())
        return;
    // The reference points into the list that RefreshBoard reloads, so the row must not be used
    // after that call.
    const BoardData::BoardRow &row = ListViewRessource.rows.at(SelectedRowIndex - 1);
    if (state.BoardPresentation == 0) {
        // In the resource presentation, rows whose icon lies outside the resource icons or that
        // have no record open nothing.
        if (row.smallIcon < BoardData::IconResourceToDefine || row.smallIcon > BoardData::IconResourceType3 || row.recordNo <= 0)
            return;
        GesRessources::Open(this, QString::number(row.recordNo));
        RefreshBoard();
        return;
    }
    // The third presentation has no card to open and goes straight to the reload.
    if (state.BoardPresentation == 1)
        ClientCards::Open(this, row.recordNo, row.typesoc == QLatin1String("0") ? Clients::CompanyKind : Clients::PersonKind);
    RefreshBoard();
}

void Planning::buildMenus()
{
    QMenuBar *bar = menuBar();
    // Menus and items are entered in menuItems under their object names; the names passed to
    // item() elsewhere in the window are these same keys.
    auto menu = [&](const char *name, const char *caption) {
        QMenu *m = bar->addMenu(QString::fromUtf8(caption));
        m->setObjectName(QString::fromLatin1(name));
        menuItems.insert(QString::fromLatin1(name), m->menuAction());
        return m;
    };
    auto add = [&](QMenu *m, const char *name, const char *caption, const QKeySequence &key = {}) {
        QAction *a = m->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty()) a->setShortcut(key);
        menuItems.insert(QString::fromLatin1(name), a);
        return a;
    };
    QMenu *mm = menu("MenMenu", "&Menu");
    // The print and export windows are keyed by their item's name.
    for (const auto &[name, caption, key] : {std::tuple{"MenImage", "&Impression", Qt::Key_I},
                                             std::tuple{"MenImpCrit", "&Impression avec critères", Qt::Key_P},
                                             std::tuple{"TestEdit", "&Export HTML", Qt::Key_H}}) {
        // The name is copied into a string of its own, which the lambda keeps by value, since the
        // action fires long after the loop has ended.
        const QString window = QString::fromLatin1(name);
        connect(add(mm, name, caption, QKeySequence(Qt::CTRL | key)), &QAction::triggered, this,
                [this, window] {
                    ClosePopups();
                    Openers::openNamed<Openers::Kind::BoardCommand>(window, this);
                });
    }
    QAction *undo = add(mm, "MenAnnulation", "&Annuler", QKeySequence(Qt::CTRL | Qt::Key_Z));
    connect(undo, &QAction::triggered, this, [this] {
        lecturesbase::UndoLastTaskChange();
        RefreshBoard();
    });
    connect(add(mm, "MenQuitter", "&Quitter", QKeySequence(Qt::CTRL | Qt::Key_Q)), &QAction::triggered, this, [this] { close(); });

    QMenu *mp = menu("MenPeriode", "&Périodicité");
    static const char *const captions[] = {"&Journalier", "&Nombre de jours", "&Semaine", "&Bihebdomadaire", "&Mensuel",
                                           "&Bimestriel", "&Trimestriel", "&Semestriel", "&Annuel"};
    for (int i = 0; i < 9; ++i) {
        QAction *a = add(mp, PeriodItems[i], captions[i]);
        a->setCheckable(true);
        // Qt toggles the mark of a checkable item on a click, so choosing the current kind again
        // would clear it; SetPeriodKind sets all nine marks afresh.
        connect(a, &QAction::triggered, this, [this, i] {
            PeriodKind = periodCaptions().value(i);
            SetPeriodKind(true);
        });
    }

    // The last argument is openModal's follow-up: 0 nothing, 1 a reload, 2 a reload from the first
    // row, 3 a new layout of the filter bar and a reload.
    QMenu *mpar = menu("MenParam", "&Paramétrage");
    connect(add(mpar, "MenAffichage", "&Affichage"), &QAction::triggered, this, [this] { openModal("MenAffichage", "ParamPlanning", false, false, 2); });
    connect(add(mpar, "MenTaches", "&Tâches"), &QAction::triggered, this, [this] { openModal("MenTaches", "DefTaches", false, true, 1); });
    connect(add(mpar, "MenHoraires", "&Horaires"), &QAction::triggered, this, [this] { openModal("MenHoraires", "GesHoraires", true, false, 1); });
    connect(add(mpar, "MenUrgence", "&Urgences"), &QAction::triggered, this, [this] { openModal("MenUrgence", "GesUrgences", false, false, 1); });
    connect(add(mpar, "MenConge", "&Congés/Indisponibiliés"), &QAction::triggered, this, [this] { openModal("MenConge", "GesConges", false, false, 1); });
    connect(add(mpar, "MenFiltre", "&Filtres"), &QAction::triggered, this, [this] { openModal("MenFiltre", "Frm_Param_Filtres", true, false, 3); });
    connect(add(mpar, "AffJoursFer", "&Jours Fériés"), &QAction::triggered, this, [this] { openModal("AffJoursFer", "GesJoursFer", false, false, 1); });

    QMenu *mpr = menu("MenPres", "&Présentation");
    const char *presNames[] = {"MenAffRessources", "MenAffClients", "MenAffTache"};
    const char *presCaptions[] = {"&Ressources", "&Clients", "&Tâche"};
    const int presKeys[] = {Qt::Key_R, Qt::Key_C, Qt::Key_T};
    for (int i = 0; i < 3; ++i) {
        QAction *a = add(mpr, presNames[i], presCaptions[i], QKeySequence(Qt::CTRL | presKeys[i]));
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, i] { setPresentation(i); });
    }
    mpr->addSeparator();
    const char *colNames[] = {"MenCoulTache", "MenCoulCli", "MenCoulUrg", "MenCoulZone"};
    const char *colCaptions[] = {"Couleur &Tâche", "Couleur Client/Re&ssource", "Couleur &Urgence", "Couleur &Zone"};
    for (int i = 0; i < 4; ++i) {
        QAction *a = add(mpr, colNames[i], colCaptions[i]);
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, i] { setColourMode(i); });
    }

    QMenu *mmo = menu("MeMode", "&Mode");
    QAction *cr = add(mmo, "MenCreation", "&Création");
    cr->setCheckable(true);
    // Matches SelectionMode, which Form_Activate sets to false.
    cr->setChecked(true);
    connect(cr, &QAction::triggered, this, [this] { setMode(false); });
    QAction *se = add(mmo, "MenSelection", "&Sélection");
    se->setCheckable(true);
    connect(se, &QAction::triggered, this, [this] { setMode(true); });

    QMenu *ms = menu("MenStat", "&Statistiques");
    QAction *sr = add(ms, "MenStatRess", "&Ressources");
    QAction *sc = add(ms, "MenStatCli", "&Clients");
    connect(sr, &QAction::triggered, this, [this] { openModal("MenStatRess", "Frm_Histo", false, true, 0); });
    connect(sc, &QAction::triggered, this, [this] { openModal("MenStatCli", "Frm_HistoClient", false, true, 0); });
    // The two captions are taken from the entity words at each opening of the menu, so they follow
    // the words then in force.
    connect(ms, &QMenu::aboutToShow, this, [sr, sc] {
        sr->setText(ResourceTerms[1]);
        sc->setText(ClientTerms[1]);
    });
    for (QMenu *m : {mm, mp, mpar, mpr, mmo})
        connect(m, &QMenu::aboutToShow, this, &Planning::ClosePopups);

    QMenu *mr = menu("MenRaff", "&Raffraîchissement");
    static const char *const raffCaptions[] = {"&Aucun", "&5 secondes", "&10 secondes", "&15 secondes", "&30 secondes",
                                               "&1 minute", "&2 minutes", "&3 minutes", "&5 minutes"};
    for (int i = 0; i < 9; ++i) {
        QAction *a = add(mr, RaffNames[i], raffCaptions[i]);
        a->setCheckable(true);
        a->setChecked(i == 0);
        connect(a, &QAction::triggered, this, [this, i] {
            RefreshSeconds = RaffSeconds[i];
            ApplyRefreshInterval();
        });
    }
    mr->addSeparator();
    QAction *fond = add(mr, "RaffTacheFond", "&En Tâche de Fond");
    fond->setCheckable(true);
    // Qt emits triggered for a user's choice and not for setChecked, so restoring the mark in
    // Form_Activate does not write the setting again.
    connect(fond, &QAction::triggered, this, [](bool on) { writePlanningSetting(QStringLiteral("RaffAuto"), on ? QStringLiteral("1") : QStringLiteral("0")); });
    mr->addSeparator();
    // F5 reloads at once: the user asks for the other workstations' changes now.
    connect(add(mr, "Raffimmediat", "&Raffraichir le planning", QKeySequence(Qt::Key_F5)), &QAction::triggered, this, [this] { RefreshBoard(); });
}

void Planning::setCaptions()
{
    // Replaces the fixed captions by the configured entity words. Both labels and menu items are
    // touched, so buildControls and buildMenus must have run.
    Lbl_Haut[0]->setText(ResourceTerms[1] + QStringLiteral(" :"));
    item("MenAffRessources")->setText(ResourceTerms[1]);
    item("MenCoulCli")->setText(QStringLiteral("Couleur ") + ClientTerms[1] + QLatin1Char('/') + ResourceTerms[1]);
    item("MenAffClients")->setText(ClientTerms[1]);
    item("MenAffTache")->setText(TaskTerms[1]);
    item("MenCoulTache")->setText(QStringLiteral("Couleur ") + TaskTerms[1]);
    Lbl_Haut[3]->setText(TaskTerms[0] + QStringLiteral(" :"));
    Lbl_Haut[11]->setText(QStringLiteral("Etat ") + TaskTerms[0] + QStringLiteral(" :"));
    Lbl_Haut[4]->setText(ClientTerms[0] + QStringLiteral(" :"));
    item("MenTaches")->setText(TaskTerms[1]);
}

void Planning::CreateBarTooltip()
{
    // An earlier tooltip is released first, so the method can be called again. The properties are
    // all set before Create.
    delete BarTooltip;
    BarTooltip = new CTooltip;
    BarTooltip->setHwndParentControl(PicDetail);
    BarTooltip->setText(QString());
    BarTooltip->setStyle(1);
    BarTooltip->setMultiLine(true);
    BarTooltip->setCentered(false);
    BarTooltip->setBackColor(CTooltip::SystemToolTipBackColor());
    BarTooltip->setForeColor(CTooltip::SystemToolTipForeColor());
    BarTooltip->setTitle(QStringLiteral("Détail :"));
    BarTooltip->Create();
}

void Planning::CreateBoxTooltip()
{
    // Same settings as the bar tooltip, kept as a second object so the two hold their texts
    // independently.
    delete BoxTooltip;
    BoxTooltip = new CTooltip;
    BoxTooltip->setHwndParentControl(PicDetail);
    BoxTooltip->setText(QString());
    BoxTooltip->setStyle(1);
    BoxTooltip->setMultiLine(true);
    BoxTooltip->setCentered(false);
    BoxTooltip->setBackColor(CTooltip::SystemToolTipBackColor());
    BoxTooltip->setForeColor(CTooltip::SystemToolTipForeColor());
    BoxTooltip->setTitle(QStringLiteral("Détail :"));
    BoxTooltip->Create();
}

bool Planning::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate || e->type() == QEvent::Show) {
        // Showing starts the board too: without a window manager, or where the desktop
        // refuses to activate a new window, no activation ever comes.
        if (e->type() == QEvent::WindowActivate)
            BoardDeactivated = false;
        // Queued, so the start-up with its database work runs after the event has been handled.
        // Several queued calls do no harm, as Form_Activate returns once the board is initialised.
        if (!BoardInitialised && !m_closing)
            QMetaObject::invokeMethod(this, [this] { Form_Activate(); }, Qt::QueuedConnection);
    } else if (e->type() == QEvent::WindowDeactivate) {
        BoardDeactivated = true;
    }
    return QMainWindow::event(e);
}

void Planning::Form_Activate()
{
    BoardDeactivated = false;
    if (BoardInitialised || m_closing)
        return;
    BoardInitialised = true; // the start-up runs once, even when it re-enters
    Frm_Haut->LayoutFilterBar();

    // Administrative locking of past tasks, once per opening. Periodic masters are left
    // out: their one slice lies at the start of the rule, and locking them would lock
    // every future occurrence of the series.
    // One statement in its own transaction; rows already locked are not written again.
    if (AutoLockPastTasks && UserManagementOn && SharedDatabase) {
        // The limit is yesterday: on the 15th, a task with at least one date row starting on the
        // 14th or earlier is locked, and one starting on the 15th is not.
        const Db::SqlStatement st(QStringLiteral("update qx_taches_desc set blocadm = 1 where noid in (")
                                      + QStringLiteral(" select noid from qx_taches_dates where ")
                                      + QStringLiteral(" datedeb <= ?)")
                                      + QStringLiteral(" and noid not in (select noid from qx_periode)")
                                      + QStringLiteral(" and (blocadm is null or blocadm <> 1)"),
                                  {Db::DateCodec::encode(Clock::today().addDays(-1))});
        // The program's own: the next opening locks what this one could not, and a server gone
        // away is told by the board's load, the user's operation.
        const Db::OwnWrites own(*SharedDatabase);
        const Tx::Outcome done = Tx::Run(*SharedDatabase, [&] {
            return SharedDatabase->execute(st) ? Tx::Outcome::Done : Tx::Outcome::WriteFailed;
        });
        if (done != Tx::Outcome::Done && !SharedDatabase->connectionTrouble()) {
            Msg::MsgBox(QStringLiteral("Erreur lors de la mise à jour des blocages administratifs"), Msg::Ok | Msg::Critical,
                        QStringLiteral("Erreur"));
        }
    }
    // No automatic refresh may fall into the start-up; RefreshBoard starts the timer again when it
    // has finished.
    Timer3->stop();
    // From now on each wheel message over the board is one arrow key for the bar area.
    ModAPI::SetWheelKeyHandler([this](int &key, int &shift) { PicDetail_KeyDown(key, shift); });
    ModAPI::HookWheel(this);
    SelectionMode = false;
    FirstRow = 1;
    // Filling the combo and the spin control below emits change signals, which would otherwise
    // save settings and refresh a board that is half set up.
    EventsSuspended = true;
    ComboPres->clear();
    ComboPres->addItems(periodCaptions());
    {
        const QString nb = readPlanningSetting(QStringLiteral("NbJours"), QStringLiteral("30"));
        TxtNbJours->setText(nb);
        // A stored value outside 1 to 365, such as 400, is replaced by 30 in both controls so that
        // they agree.
        const qint64 v = digitsValue(nb);
        if (v >= 1 && v <= 365) VScrollNbJours->setValue(int(v));
        else { TxtNbJours->setText(QStringLiteral("30")); VScrollNbJours->setValue(30); }
    }
    lecturesbase::ReadProspectTableName();
    // The kind is stored as its caption. A text that matches no caption becomes the monthly kind
    // in SetPeriodKind.
    PeriodKind = readPlanningSetting(QStringLiteral("Periode"), periodCaptions().value(KindMonth));
    {
        const QString p = readPlanningSetting(QStringLiteral("Presentation"), QStringLiteral("0"));
        state.BoardPresentation = p == QLatin1String("1") ? 1 : p == QLatin1String("2") ? 2 : 0;
    }
    // The cap keeps a huge stored number within an int. A value that is not one of the offered
    // intervals is then turned to 0 by ApplyRefreshInterval.
    RefreshSeconds = int(qMin<qint64>(digitsValue(readPlanningSetting(QStringLiteral("Raffraichissement"), QStringLiteral("0"))), 1000000));
    item("RaffTacheFond")->setChecked(readPlanningSetting(QStringLiteral("RaffAuto"), QStringLiteral("0")) == QLatin1String("1"));
    ApplyRefreshInterval();
    // Without its filters the board cannot load, so the window closes; events are still suspended
    // at this point.
    if (!Frm_Haut->LoadAllFilters()) {
        unloadWindow();
        return;
    }
    EventsSuspended = false;
    BoardInitialised = true;
    RefreshBoard();
    // The refresh may have asked for the window to close, and the board area must then stay as it
    // is.
    if (m_closing)
        return;
    PicAff->show();
}

void Planning::RefreshBoard()
{
    // The steps below depend on one another: the hours give the scale, the layout draws the date
    // header, the header puts the period into state, and the bars are read for that period.
    // Changing the order would load the bars of the previous period.
    if (m_closing)
        return;
    // A nested call would clear the grid under the running refresh. It is remembered instead and
    // replayed at the end.
    if (m_refreshing) {
        // A timer or a handler reached us from a message box shown by this refresh.
        m_refreshAgain = true;
        return;
    }
    m_refreshing = true;
    m_refreshAgain = false;
    m_coalesce.stop();
    Timer3->stop();
    LastRefreshTime = secondsSinceMidnight();
    resetGestures();
    // The grid and what is derived from it are emptied together, so nothing drawn during the load
    // combines old positions with new rows.
    TabPlanning.clear();
    Placement.clear();
    RowRanges.clear();
    BoardInitialised = true;
    EventsSuspended = false;
    // showPeriod sets m_readMargin for a date step. It is taken over and cleared here so that it
    // applies to this one refresh.
    const bool stepReload = m_readMargin;
    m_readMargin = false;

    // From here on each way out must call finish; otherwise m_refreshing stays true and later
    // refreshes are noted but never run. It also starts the clock that requestRefresh measures its
    // pause with.
    auto finish = [this] {
        m_refreshing = false;
        m_sinceRefresh.start();
    };

    LoadDisplaySettings();
    // The stamp is read before the data. A change made by another workstation during the load then
    // gives a newer stamp, and the next timer tick reloads.
    lecturesbase::ReadChangeStamp();
    // A reload for a date step keeps the rows and holidays when nothing changed anywhere.
    m_keepRows = stepReload && !SeenRefreshStamp.isEmpty() && LastRefreshStamp == SeenRefreshStamp;
    SeenRefreshStamp = LastRefreshStamp;
    state.BoardRefreshStamp = SeenRefreshStamp;

    // Without user management there is nothing to restrict, so all rights are granted.
    if (!UserManagementOn) {
        LeaveRights = {true, true, true};
        OthersTasksRights = {true, true, true};
    } else {
        LeaveRights = lecturesbase::RightsFor(ScreenCodes::Conges);
        OthersTasksRights = lecturesbase::RightsFor(ScreenCodes::TachVois);
        // A user not tied to a resource gets full rights on others' tasks, whatever the rights
        // table says.
        if (CurrentUserResource.isEmpty() || CurrentUserResource == QLatin1String("0"))
            OthersTasksRights = {true, true, true};
    }
    state.LeaveRights = LeaveRights;
    state.OtherTasksRights = OthersTasksRights;
    WidestDayName = widestDayName(PicDates->fontFamily);
    ModAPI::UnhookWheel();
    ModAPI::HookWheel(this);

    // Must come before SetPeriodKind, which needs the length of the working day for its scale.
    if (!LoadWorkingHours()) {
        finish();
        unloadWindow();
        return;
    }
    // Called without a refresh, since this method is the refresh.
    SetPeriodKind(false);

    const bool clients = state.BoardPresentation == 1;
    // The closure filter belongs to the client presentation and appears there when its setting is
    // "1".
    const bool showClosure = clients && readSetting(QStringLiteral("Filtres"), QStringLiteral("VCloture"), QStringLiteral("0")) == QLatin1String("1");
    Lbl_Haut[9]->setVisible(showClosure);
    ComboCloture->setVisible(showClosure);

    // The choices are read before LayoutBoard because that is where the rows are loaded from
    // state.
    Frm_Haut->readChoices();
    // While this is set, LayoutBoard reloads rows and holidays even if unchanged, unless
    // m_keepRows holds, and does not draw the bars, which are not read yet.
    LoadingBoard = true;
    LayoutBoard();
    LoadingBoard = false;
    if (m_closing) { finish(); return; }

    m_keepRows = false;
    bool loaded = false;
    // A custom loader fills the grid directly. With no source kept, redrawFromMemory refuses and
    // each step is a reload.
    if (BoardWindows::hasCustomBarLoader()) {
        BarSource.reset();
        loaded = BoardWindows::loaders().bars(state, TabPlanning);
    } else {
        // After a date step, a margin of days on both sides: the next steps need no reload.
        const int step = qAbs(DateStep) == 30 ? 31 : qAbs(DateStep);
        // A step of 1 day reads 7 extra days on each side, a step of 7 reads 14, and a month step,
        // counted as 31, reads 62. Other reloads read no margin.
        const int margin = stepReload ? qMax(7, 2 * step) : 0;
        BarSource = std::make_shared<BoardData::BoardSource>();
        // With 30 days shown from 1 June and a margin of 7, the limits passed are 25 May and 8
        // July.
        loaded = BoardData::ReadBoardSource(state, state.TextDate.addDays(-margin),
                                            state.TextDate.addDays(qMax(1, state.DisplayedDayCount) + margin), *BarSource);
        if (loaded)
            BoardData::BuildBoardGrid(BarSource, state, TabPlanning);
    }
    if (!loaded) {
        finish();
        unloadWindow();
        return;
    }
    placeBarsOnce();
    ReleaseFromMenu = false;
    DrawBoardBars(-1);
    // LayoutBoard raises this when rows or holidays could not be loaded; the closing waits until
    // the refresh can end properly.
    if (UnloadRequested) {
        finish();
        unloadWindow();
        return;
    }
    UpdateUndoMenu();
    // Set a second time so that the automatic interval counts from the end of a slow load and not
    // from its start.
    LastRefreshTime = secondsSinceMidnight();
    Timer3->start();
    ++m_refreshCount;
    finish();
    // finish has just restarted the clock, so requestRefresh takes the delayed path and the replay
    // does not nest in this call.
    if (m_refreshAgain) {
        m_refreshAgain = false;
        requestRefresh();
    }
}

void Planning::applyFont(PicBox *box, const QString &family, bool *ok)
{
    // The list of installed families is read once per run. A family not in it leaves the box's
    // font unchanged and turns *ok to false, which a later success does not undo.
    static const QStringList families = General::FontFamilies();
    const bool found = families.contains(family.trimmed(), Qt::CaseInsensitive);
    if (found)
        box->fontFamily = family.trimmed();
    *ok = *ok && found;
}

void Planning::LoadDisplaySettings()
{
    BoardDisplaySettings = readDisplaySettings(planningReader(), state.BoardPresentation, m_designFont,
                                               [this](int area, const QString &family) {
        bool ok = true;
        // Area 0 is the date header, 1 the row labels, and any other value the bar area together
        // with Carre, so a bar shown in Carre has the same font as on the board.
        if (area == 0) applyFont(PicDates, family, &ok);
        else if (area == 1) applyFont(PicRessource, family, &ok);
        else { applyFont(PicDetail, family, &ok); applyFont(Carre, family, &ok); }
        return ok;
    });
    // The drawing uses the boxes' fonts as applied.
    BoardDisplaySettings.DateFont = PicDates->fontFamily;
    BoardDisplaySettings.DateRess = PicRessource->fontFamily;
    BoardDisplaySettings.DateDet = PicDetail->fontFamily;
    NbRessMax = BoardDisplaySettings.NbRessMax;
    WheelScrollsDates = BoardDisplaySettings.WheelScrollsDates;
    FastScroll = BoardDisplaySettings.FastScroll;
    state.BarColourMode = BoardDisplaySettings.CoulAffTache;
    state.PhrAffTache = BoardDisplaySettings.PhrAffTache;
    state.PhrAffBulle = BoardDisplaySettings.PhrAffbulle;
}

bool Planning::LoadWorkingHours()
{
    // On failure the old working days stay in state and RefreshBoard closes the window.
    if (!Board::LoadWorkingHours(BoardWorkingHours))
        return false;
    state.WorkingDays = BoardWorkingHours.WorkingDays;
    return true;
}

void Planning::SetPeriodKind(bool refresh)
{
    for (const char *n : PeriodItems)
        item(QString::fromLatin1(n))->setChecked(false);
    TxtNbJours->hide();
    VScrollNbJours->hide();
    // Choosing the combo entry below would otherwise call its handler, which calls this method
    // again.
    EventsSuspended = true;
    DaySubdivisions = 2;
    const QStringList captions = periodCaptions();
    const int kind = periodKindIndex(PeriodKind, captions);
    // The monthly kind is also the answer for an unknown text, so the caption is written back and
    // the saved setting becomes a valid one.
    if (kind == KindMonth)
        PeriodKind = captions.value(KindMonth);
    item(QString::fromLatin1(PeriodItems[kind]))->setChecked(true);
    ComboPres->setCurrentIndex(kind);
    // For the number-of-days kind this scale is provisional; DrawDateHeader replaces it once the
    // day count is known.
    const PeriodScale sc = scaleForKind(kind, BoardWorkingHours.DayHours);
    DaySubdivisions = sc.DaySubdivisions;
    TimeStepMinutes = sc.TimeStepMinutes;
    if (kind == KindNbDays) {
        TxtNbJours->show();
        VScrollNbJours->show();
    }
    const char *pres[] = {"MenAffRessources", "MenAffClients", "MenAffTache"};
    if (state.BoardPresentation >= 0 && state.BoardPresentation <= 2)
        for (int i = 0; i < 3; ++i)
            item(QString::fromLatin1(pres[i]))->setChecked(i == state.BoardPresentation);
    const SettingsEdit::Values period{{QStringLiteral("Planning"), QStringLiteral("Periode"), PeriodKind},
                                      {QStringLiteral("Planning"), QStringLiteral("Presentation"), QString::number(state.BoardPresentation)}};
    m_periodShown.save(period);
    m_periodShown = SettingsEdit::Shown(period);
    const char *cols[] = {"MenCoulTache", "MenCoulCli", "MenCoulUrg", "MenCoulZone"};
    // A colour mode outside 1 to 3 marks the first item, so exactly one of the four is checked.
    const int mode = BoardDisplaySettings.CoulAffTache >= 1 && BoardDisplaySettings.CoulAffTache <= 3 ? BoardDisplaySettings.CoulAffTache : 0;
    for (int i = 0; i < 4; ++i)
        item(QString::fromLatin1(cols[i]))->setChecked(i == mode);
    // Must be lowered before returning: LayoutBoard, which RefreshBoard calls afterwards, does
    // nothing while events are suspended.
    EventsSuspended = false;
    if (refresh)
        showPeriod(false);
}

void Planning::resizeEvent(QResizeEvent *e)
{
    QMainWindow::resizeEvent(e);
    // Outside a refresh this asks the loaders for rows and holidays just if changed, and redraws
    // the bars from the grid in memory.
    LayoutBoard();
}

void Planning::LayoutBoard()
{
    // A minimised window has no useful size; suspended events mean that a caller is still setting
    // controls.
    if (isMinimized() || EventsSuspended || m_closing)
        return;
    Trait[0]->hide();
    Trait[1]->hide();
    QWidget *central = centralWidget();
    const double tx = 1440.0 / qMax(1, logicalDpiX()), ty = 1440.0 / qMax(1, logicalDpiY());
    // The layout is computed in twips and converted to whole pixels here, horizontally and
    // vertically with separate resolutions.
    auto px = [&](double twips) { return int(std::lround(twips / tx)); };
    auto py = [&](double twips) { return int(std::lround(twips / ty)); };

    // The filter bar's left offset is used as the margin on both sides.
    const int margin = Frm_Haut->x();
    Frm_Haut->resize(central->width() - 2 * margin, Frm_Haut->height());
    Carre->hide();
    PeriodStart = Clock::today();
    PicRessource->clearPicture();
    PicDetail->clearPicture();

    const BoardData::Reload mode = LoadingBoard && !m_keepRows ? BoardData::Reload::Always : BoardData::Reload::IfChanged;
    // The board area is hidden only when its rows cannot be shown: hiding it meanwhile would
    // move the keyboard focus out of the bar area at every layout.
    if (!BoardWindows::loaders().rows(state, ListViewRessource, mode)) {
        PicAff->hide();
        // Once the board is initialised the window is not closed from within the layout: the flag
        // tells RefreshBoard to do it after its own work.
        if (!BoardInitialised) unloadWindow(); else UnloadRequested = true;
        return;
    }
    // A caption left in state by the loading takes precedence over the standard title.
    if (!state.Caption.isEmpty())
        setWindowTitle(state.Caption);
    else
        setWindowTitle(captionText());
    if (!BoardWindows::loaders().holidays(ListViewJFer, mode)) {
        PicAff->hide();
        if (!BoardInitialised) unloadWindow(); else UnloadRequested = true;
        return;
    }
    PicAff->show();

    LayoutInput in;
    in.innerWidth = central->width() * tx;
    in.innerHeight = central->height() * ty;
    in.filterLeft = margin * tx;
    in.filterTop = 0;
    in.filterHeight = Frm_Haut->isHidden() ? 0 : Frm_Haut->height() * ty;
    in.filterVisible = !Frm_Haut->isHidden();
    in.statusHeight = 0; // the status bar sits below the central area
    in.scrollWidth = VscrollRessources->sizeHint().width() * tx;
    in.largMaxRess = BoardDisplaySettings.LargMaxRess;
    in.rowCount = ListViewRessource.rows.size();
    in.nbRessMax = NbRessMax;
    const LayoutResult r = computeLayout(in);
    // Both edges are rounded and the width is their difference, so neighbours meet without gap or
    // overlap. At 15 twips a pixel, an area from 100 to 250 runs from pixel 7 to 17, and the next
    // one begins at 17.
    auto place = [&](QWidget *w, const QRectF &t) { w->setGeometry(px(t.left()), py(t.top()), px(t.right()) - px(t.left()), py(t.bottom()) - py(t.top())); };
    place(PicAff, r.picAff);
    place(PicGauche, r.picGauche);
    place(PicRessource, r.picRessource);
    VscrollRessources->setVisible(r.scrollVisible);
    if (r.scrollVisible)
        place(VscrollRessources, r.scroll);
    // New limits and values make the scroll bar emit valueChanged, and rowScrollChanged would call
    // this method again.
    EventsSuspended = true;
    const int n = ListViewRessource.rows.size();
    VscrollRessources->setMinimum(1);
    // The maximum is the row count, so the last row can be scrolled to the top; an empty list
    // gives the range 1 to 1.
    VscrollRessources->setMaximum(n >= 1 ? n : 1);
    // The scroll position survives a reload while its row exists. If 40 rows shrink to 10, a first
    // row of 25 goes back to 1.
    if (FirstRow >= 1 && FirstRow <= VscrollRessources->maximum()) VscrollRessources->setValue(FirstRow);
    else { FirstRow = 1; VscrollRessources->setValue(1); }
    EventsSuspended = false;
    place(PicDetail, r.picDetail);
    // Takes its position and width from PicDetail, placed just before, so that the day columns of
    // header and bars line up.
    PicDates->setGeometry(PicDetail->x(), 0, PicDetail->width(), py(HeaderHeight));
    PicGauche->clearPicture();

    // Comes before the bars because it sets the period and the day width they are drawn with.
    DrawDateHeader();
    // During a refresh the grid is still empty; RefreshBoard draws the bars itself after reading
    // them.
    if (!LoadingBoard)
        DrawBoardBars(-1);
    // Gives the arrow keys back to the bar area. An inactive window leaves its focus where it was.
    if (isActiveWindow())
        PicDetail->setFocus();
}

bool Planning::displayedPeriod(QDate *start, int *days)
{
    // Without a message: the caller only asks whether the period is a plain date.
    *start = completeDate(TextDate->text(), Clock::today());
    if (!start->isValid())
        return false;
    // The day count is capped at 100000 before it is narrowed to int, as in DrawDateHeader; the
    // two must agree on the period.
    const int kind = periodKindIndex(PeriodKind, periodCaptions());
    *days = displayedDayCount(*start, periodEndDate(kind, *start, int(qMin<qint64>(digitsValue(TxtNbJours->text()), 100000))));
    return true;
}

void Planning::DrawDateHeader()
{
    PicDates->clearPicture();
    const QDate today = Clock::today();
    QDate start = completeDateWithMessage(TextDate->text(), today);
    // After the message the box is reset to today, so that the text and the drawn period match and
    // the next layout does not show the message again.
    if (!start.isValid()) {
        start = today;
        TextDate->setText(dateText(today));
    }
    PeriodStart = start;
    const int kind = periodKindIndex(PeriodKind, periodCaptions());
    PeriodEnd = periodEndDate(kind, start, int(qMin<qint64>(digitsValue(TxtNbJours->text()), 100000)));
    DisplayedDays = displayedDayCount(start, PeriodEnd);
    // The scale of this kind depends on how many days are shown, which is known just now.
    if (kind == KindNbDays) {
        const PeriodScale sc = scaleForDays(DisplayedDays, BoardWorkingHours.DayHours);
        DaySubdivisions = sc.DaySubdivisions;
        TimeStepMinutes = sc.TimeStepMinutes;
    }
    // The bar loaders and the check against the bars in memory work from these two values, so the
    // header must be drawn before either is used.
    state.TextDate = start;
    state.DisplayedDayCount = DisplayedDays;
    HeaderInput in;
    in.start = start;
    in.days = DisplayedDays;
    in.width = PicDates->twipsWidth();
    in.hours = BoardWorkingHours;
    in.settings = BoardDisplaySettings;
    in.family = PicDates->fontFamily;
    in.widestDayName = WidestDayName;
    QPainter p;
    PicDates->beginTwips(p);
    const HeaderResult r = drawDateHeader(p, in);
    // The painter must be closed before the image is used elsewhere.
    p.end();
    // The day width and hour step come out of the drawing; DrawBoardBars depends on them.
    DayWidth = r.dayWidth;
    HourStep = r.hourStep;
}

void Planning::placeBarsOnce()
{
    // The placement depends on the period and the working hours but not on the width of a day, so
    // scrolling and resizing can reuse it. PeriodStart and DisplayedDays must be up to date.
    Placement = placeBars(barTimes(TabPlanning), PeriodStart, DisplayedDays, BoardWorkingHours);
    RowRanges = TabPlanning.rowKeyRanges();
}

void Planning::DrawBoardBars(int)
{
    // A placement with another number of entries than the grid has rows belongs to an older grid
    // and is computed again.
    if (Placement.size() != TabPlanning.rowCount())
        placeBarsOnce();
    // Turns the stored placement into positions for the current day width; it is repeated at each
    // drawing because a resize changes that width.
    writePlacement(TabPlanning, Placement, DayWidth);
    BoardHeight = PicRessource->twipsHeight();
    BarsInput in;
    in.grid = &TabPlanning;
    in.placement = &Placement;
    in.ranges = &RowRanges;
    in.rows = &ListViewRessource;
    in.holidays = &ListViewJFer;
    in.start = PeriodStart;
    in.days = DisplayedDays;
    in.dayWidth = DayWidth;
    in.hourStep = HourStep;
    in.hours = BoardWorkingHours;
    in.settings = BoardDisplaySettings;
    in.settings.NbRessMax = NbRessMax;
    // The scroll value is the number of the row drawn at the top.
    in.firstRow = VscrollRessources->value();
    in.labelWidth = PicRessource->twipsWidth();
    in.detailWidth = PicDetail->twipsWidth();
    in.boardHeight = BoardHeight;
    in.selectedRowIndex = SelectedRowIndex;
    in.selectedRowKey = SelectedRowKey;
    in.hover = {HoveredTaskId, HoveredDateRow, HoveredOccurrence};
    in.selectionMode = SelectionMode;
    PicRessource->clearPicture();
    PicDetail->clearPicture();
    // Labels and bars are drawn in one pass with two open painters, one per image; both must be
    // ended before the images are painted on screen.
    QPainter pl, pd;
    PicRessource->beginTwips(pl);
    PicDetail->beginTwips(pd);
    const BarsResult r = drawBoardBars(&pl, &pd, in);
    pl.end();
    pd.end();
    // PicRessource_DblClick uses the row height of the last drawing to find the row under the
    // mouse.
    RowHeight = r.rowHeight;
    RowIconSize = r.rowIconSize;
    // Without a placement in the result, Guides keeps its earlier values and the guide widgets are
    // not touched.
    if (r.guides.placed) {
        Guides = r.guides;
        placeGuides();
    }
}

void Planning::placeGuides()
{
    const double tx = PicDetail->twipsPerPixelX(), ty = PicDetail->twipsPerPixelY();
    // Moving the guides ends any grab in progress, as the old positions no longer hold.
    ActiveGuide = -1;
    Trait[0]->hide();
    Trait[1]->hide();
    GuideGrabbed = false;
    const QRectF rects[2] = {Guides.start, Guides.end};
    for (int i = 0; i < 2; ++i) {
        const QRectF &t = rects[i];
        // A guide is at least one pixel wide and high: 5 twips at 15 a pixel would round to 0 and
        // disappear.
        Trait[i]->setGeometry(int(std::lround(t.left() / tx)), int(std::lround(t.top() / ty)),
                              qMax(1, int(std::lround(t.width() / tx))), qMax(1, int(std::lround(t.height() / ty))));
    }
    Trait[0]->setVisible(Guides.startShown);
    Trait[1]->setVisible(Guides.endShown);
    // The positions are read back from the widgets, so they include the rounding to pixels. A
    // guide at pixel 20, 2 wide, has its centre at 21 pixels, which is 315 twips at 15 a pixel.
    StartGuideTop = float(Trait[0]->y() * ty);
    StartGuideX = float((Trait[0]->x() + Trait[0]->width() / 2.0) * tx);
    EndGuideTop = float(Trait[1]->y() * ty);
    EndGuideX = float((Trait[1]->x() + Trait[1]->width() / 2.0) * tx);
    GuideBarStartDate = Guides.startDate;
    GuideBarStartTime = Guides.startTime;
    GuideBarEndDate = Guides.endDate;
    GuideBarEndTime = Guides.endTime;
    // Looks up the grid row of the bar under the mouse, so the guides must be placed again once
    // the grid is rebuilt.
    GuideRow = TabPlanning.findBar(HoveredTaskId, HoveredDateRow, SelectedRowKey, HoveredOccurrence);
}

void Planning::DrawTextInBox(PicBox *box, double left, double right, double top, double bottom, const QString &text)
{
    // Opens its own painter on the box's image. Qt allows one painter per image at a time, so the
    // caller must not have one open on the same box.
    QPainter p;
    box->beginTwips(p);
    Board::drawTextInBox(p, box->fontFamily, left, right, top, bottom, text);
    p.end();
}

// --- Navigation -------------------------------------------------------------------------------

void Planning::StepDisplayedDate()
{
    QDate d = completeDate(TextDate->text(), Clock::today());
    if (!d.isValid())
        d = Clock::today(); // a text that gives no date steps from today
    // Changes the text alone; the callers follow with showPeriod to display the new date.
    TextDate->setText(dateText(stepDate(d, DateStep)));
}

void Planning::resetGestures()
{
    // Guides, range selection and dragging refer to bars of the current grid, so they are dropped
    // before the grid is emptied or rebuilt.
    ActiveGuide = -1;
    GuideGrabbed = false;
    GuideReleased = false;
    Trait[0]->hide();
    Trait[1]->hide();
    RangeSelecting = false;
    Carre->hide();
    BarDragging = false;
}

bool Planning::redrawFromMemory()
{
    if (m_closing || m_refreshing || !BoardInitialised || modalOpen() || isMinimized() || !BarSource
        || BoardWindows::hasCustomBarLoader())
        return false;
    // The new period is tried on a copy. If the bars in memory do not cover it, state is unchanged
    // and the caller does a normal reload.
    BoardData::BoardState next = state;
    if (!displayedPeriod(&next.TextDate, &next.DisplayedDayCount) || !BarSource->covers(next))
        return false;
    // A reload still waiting from an earlier step is no longer needed, as this redraw shows the
    // latest date.
    m_coalesce.stop();
    resetGestures();
    // Must precede BuildBoardGrid, which builds from state: the header drawing is what puts the
    // new period there.
    DrawDateHeader();
    BoardData::BuildBoardGrid(BarSource, state, TabPlanning);
    placeBarsOnce();
    DrawBoardBars(-1);
    return true;
}

void Planning::showPeriod(bool coalesce)
{
    if (redrawFromMemory())
        return;
    m_readMargin = coalesce; // steps come in series: read ahead of them
    if (coalesce)
        requestRefresh();
    else
        RefreshBoard();
}

void Planning::requestRefresh()
{
    // The running timer is not restarted. Otherwise a held button, which repeats every 60 ms,
    // would keep pushing the reload away.
    if (m_coalesce.isActive())
        return;
    const bool idle = !m_refreshing && !modalOpen();
    // The first request after a pause runs at once. One that comes 60 ms after a refresh ended
    // starts the 150 ms timer, and further requests join it; the reload then takes the date in the
    // box at that moment.
    if (idle && (!m_sinceRefresh.isValid() || m_sinceRefresh.elapsed() >= 150)) {
        RefreshBoard();
        return;
    }
    m_coalesce.start(150);
}

void Planning::stepButtonPressed(int step)
{
    ClosePopups();
    // In the yearly view the double arrows move by a calendar month, since stepDate reads 30 and
    // -30 that way.
    const bool yearly = periodKindIndex(PeriodKind, periodCaptions()) == KindYear;
    if (yearly && (step == 7 || step == -7))
        step = step > 0 ? 30 : -30;
    DateStep = step;
    // Kept apart from DateStep, which an arrow key may change while the button is held;
    // Timer1_Timer restores it from here.
    m_heldStep = step;
    StepDisplayedDate();
    showPeriod(true);
    // The first repeat waits 500 ms so that a single click makes a single step; the timer then
    // shortens its interval to 60 ms.
    Timer1->setInterval(500);
    Timer1->start();
}

void Planning::Timer1_Timer()
{
    // The button is found from the step. Values other than -1 and 1 belong to the double arrows,
    // whether they stand for a week or a month.
    QToolButton *held = m_heldStep == -1 ? DateMoins : m_heldStep == 1 ? DatePlus : m_heldStep < 0 ? GaucheToute : DroiteToute;
    if (modalOpen() || !held->isDown()) {
        Timer1->stop(); // the release went elsewhere (a message box took the mouse)
        return;
    }
    // Repeats come quickly; their reloads are coalesced.
    Timer1->setInterval(60);
    DateStep = m_heldStep;
    StepDisplayedDate();
    showPeriod(true);
}

void Planning::PicDetail_KeyDown(int keyCode, int shift)
{
    // Handling a key may open a message box or reload, during which more keys and wheel messages
    // arrive; those are dropped.
    if (m_keyBusy)
        return;
    m_keyBusy = true;
    switch (keyCode) {
    case 38:
        // The new value reaches rowScrollChanged, which lays out and redraws the board; at the
        // first row nothing happens.
        if (VscrollRessources->isVisible() && VscrollRessources->value() > VscrollRessources->minimum())
            VscrollRessources->setValue(VscrollRessources->value() - 1);
        break;
    case 40:
        if (VscrollRessources->isVisible() && VscrollRessources->value() < VscrollRessources->maximum())
            VscrollRessources->setValue(VscrollRessources->value() + 1);
        break;
    case 37: case 39: {
        // A shift mask of exactly 1 moves by a week, provided that at least 7 days are shown; in
        // other cases the step is one day.
        const int n = shift == 1 && DisplayedDays >= 7 ? 7 : 1;
        DateStep = keyCode == 37 ? -n : n;
        StepDisplayedDate();
        showPeriod(true);
        break;
    }
    default: break;
    }
    m_keyBusy = false;
}

void Planning::ClosePopups()
{
    // Hiding comes first; the flag follows so that BtnDate's next click opens the calendar again.
    Calendrier->hide();
    CalendarShown = false;
    if (Frm_Haut)
        Frm_Haut->closeDropDownLists();
}

void Planning::showCalendar()
{
    CalendarShown = true;
    Calendrier->adjustSize();
    // Centres the calendar under the date box. A box 100 wide and a calendar 250 wide give an
    // offset of -75, and the left edge is then kept at 0 or more.
    const QPoint at = TextDate->mapTo(centralWidget(), QPoint(TextDate->width() / 2 - Calendrier->width() / 2, TextDate->height()));
    Calendrier->move(qMax(0, at.x()), at.y());
    // A text that gives no date opens the calendar on today, without a message.
    QDate d = completeDate(TextDate->text(), Clock::today());
    Calendrier->setSelectedDate(d.isValid() ? d : Clock::today());
    Calendrier->show();
    Calendrier->raise();
    Calendrier->setFocus();
}

void Planning::validateTextDate()
{
    QDate d = completeDateWithMessage(TextDate->text(), Clock::today());
    // The box is rewritten in full form before the refresh, so a short entry such as a day number
    // is not completed a second time.
    if (!d.isValid())
        d = Clock::today();
    TextDate->setText(dateText(d));
    RefreshBoard();
}

void Planning::validateNbJours()
{
    TxtNbJours->setText(keepDigits(TxtNbJours->text()));
    if (EventsSuspended)
        return;
    const qint64 v = digitsValue(TxtNbJours->text());
    // The text is brought into 1 to 365 before it is saved: "0" becomes "1" and "400" becomes
    // "365".
    if (v < 1) TxtNbJours->setText(QStringLiteral("1"));
    else if (v > 365) TxtNbJours->setText(QStringLiteral("365"));
    // The spin control is aligned silently; its handler would otherwise save and reload in
    // addition to the lines below.
    EventsSuspended = true;
    VScrollNbJours->setValue(int(digitsValue(TxtNbJours->text())));
    EventsSuspended = false;
    writePlanningSetting(QStringLiteral("NbJours"), TxtNbJours->text());
    RefreshBoard();
}

void Planning::nbJoursSpinChanged(int v)
{
    ClosePopups();
    if (EventsSuspended)
        return;
    EventsSuspended = true;
    TxtNbJours->setText(QString::number(v));
    EventsSuspended = false;
    writePlanningSetting(QStringLiteral("NbJours"), TxtNbJours->text());
    // Spin steps come in series, so they take the coalesced path, unlike a typed number, which
    // reloads directly.
    showPeriod(true);
}

void Planning::rowScrollChanged(int v)
{
    if (EventsSuspended)
        return;
    EventsSuspended = true;
    // Must be set before LayoutBoard, which puts FirstRow back into the scroll bar.
    FirstRow = v;
    EventsSuspended = false;
    Trait[0]->hide();
    Trait[1]->hide();
    LayoutBoard();
}

bool Planning::eventFilter(QObject *o, QEvent *e)
{
    if (o == TextDate || o == TxtNbJours) {
        if (e->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(e);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) { focusNextChild(); return true; }
            if (k->key() == Qt::Key_Escape) { focusPreviousChild(); return true; }
        } else if (e->type() == QEvent::FocusIn) {
            ClosePopups();
            auto *le = static_cast<QLineEdit *>(o);
            // Queued because the mouse press that brings the focus sets the cursor afterwards and
            // would undo a selection made now.
            QMetaObject::invokeMethod(le, [le] { le->selectAll(); }, Qt::QueuedConnection);
        } else if (e->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent *>(e)->reason();
            // Losing the focus to a pop-up menu or another window is not leaving the box, so the
            // entry is not validated then.
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && BoardInitialised && !m_closing) {
                // One validation per leave of the box, run once the focus has settled.
                bool &queued = o == TextDate ? m_dateValidationQueued : m_daysValidationQueued;
                // The lambda keeps a reference to the member flag. That holds because the call is
                // bound to this window and Qt drops it if the window is destroyed first.
                if (!queued) {
                    queued = true;
                    QMetaObject::invokeMethod(this, [this, o, &queued] {
                        queued = false;
                        if (o == TextDate) validateTextDate(); else validateNbJours();
                    }, Qt::QueuedConnection);
                }
            }
        }
    } else if (o == Calendrier && e->type() == QEvent::FocusOut) {
        // The calendar has inner widgets of its own; focus that moves between them must not close
        // it.
        if (!Calendrier->isAncestorOf(QApplication::focusWidget())) {
            Calendrier->hide();
            CalendarShown = false;
        }
    } else if (o == Trait[0] || o == Trait[1]) {
        const int i = o == Trait[0] ? 0 : 1;
        if (e->type() == QEvent::MouseButtonPress) {
            // Any button makes the guide active, but the left one alone grabs it. The event is
            // passed on afterwards.
            ActiveGuide = i;
            if (static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton) GuideGrabbed = true;
        } else if (e->type() == QEvent::MouseMove) {
            if (ActiveGuide == -1) ActiveGuide = i;
        } else if (e->type() == QEvent::MouseButtonRelease) {
            GuideReleased = true;
        }
    }
    return QMainWindow::eventFilter(o, e);
}

// --- Automatic refresh -----------------------------------------------------------------------

void Planning::ApplyRefreshInterval()
{
    // An interval that is not in the list, such as 45, switches the automatic refresh off and is
    // saved as 0.
    int found = -1;
    for (int i = 0; i < 9; ++i)
        if (RaffSeconds[i] == RefreshSeconds) found = i;
    if (found < 0) { RefreshSeconds = 0; found = 0; }
    for (int i = 0; i < 9; ++i)
        item(QString::fromLatin1(RaffNames[i]))->setChecked(i == found);
    writePlanningSetting(QStringLiteral("Raffraichissement"), QString::number(RefreshSeconds));
}

void Planning::Timer3_Timer()
{
    if (RefreshSeconds == 0 || m_closing)
        return;
    const double now = secondsSinceMidnight();
    // If the last refresh was at 86390 and now is 5, the last time becomes -10 and the difference
    // 15 seconds.
    if (now - LastRefreshTime < 0)
        LastRefreshTime -= 86400; // midnight has passed since
    if (now - LastRefreshTime < RefreshSeconds)
        return;
    // In the background the board refreshes just when the menu item for it is checked.
    if (!isActiveWindow() && !item("RaffTacheFond")->isChecked())
        return;
    // Set before the remaining tests, so a tick that gives up below waits a full interval before
    // the next attempt.
    LastRefreshTime = now;
    if (modalOpen() || m_refreshing)
        return;
    // A reload resets gestures and guides, so it would interrupt a user in the middle of an
    // action.
    if (RangeSelecting || BarDragging || Trait[0]->isVisible() || Trait[1]->isVisible() || GuideGrabbed)
        return;
    // While the server does not answer, a tick tries to open its connection again and
    // otherwise waits for the next one without a message.
    if (SharedDatabase && SharedDatabase->connectionTrouble() && !SharedDatabase->reconnect())
        return;
    // The tick is the board's own: a server that goes away during its read is not told either.
    if (!lecturesbase::ReadChangeStamp(true))
        return;
    // Nothing has changed since the last load, so the tick costs one small read and no redraw.
    if (LastRefreshStamp == SeenRefreshStamp)
        return;
    // Rows may have moved after a change made elsewhere, so a remembered index could point to
    // another row.
    SelectedRowKey = 0;
    SelectedRowText.clear();
    SelectedRowIndex = 0;
    SelectedRowTop = 0;
    StatusPanels[1]->clear();
    RefreshBoard();
}

// --- Menus -------------------------------------------------------------------------------------

void Planning::UpdateUndoMenu()
{
    if (!SharedDatabase)
        return;
    QString computer = ComputerName.trimmed();
    // A workstation without a name is looked up as "/".
    if (computer.isEmpty()) computer = QStringLiteral("/");
    Db::Recordset rs;
    if (!SharedDatabase->query(Db::SqlStatement(QStringLiteral("select count(*) from histo_taches_desc where ")
                                                    + QStringLiteral(" nomordi = ?"), {computer}), rs)) {
        // A failed count is not reported; the menu item keeps its last state.
        SharedDatabase->clearError();
        return;
    }
    qint64 count = 0;
    // An empty result or a null count is taken as zero, which disables the item.
    if (!rs.rows().isEmpty() && !rs.rows().first().isEmpty() && !rs.rows().first().first().isNull())
        count = rs.rows().first().first().toLongLong();
    QAction *a = item("MenAnnulation");
    a->setEnabled(count > 0);
    a->setText(count > 0 ? QStringLiteral("Annuler (%1)").arg(count) : QStringLiteral("Annuler"));
}

void Planning::openModal(const QString &itemName, const QString &window, bool closePopups, bool closeExplicitly, int followUp)
{
    Q_UNUSED(itemName);
    if (closePopups)
        ClosePopups();
    QWidget *w = nullptr;
    if (window == QLatin1String("ParamPlanning"))
        w = new ParamPlanning(this, {PicDates->fontFamily, PicRessource->fontFamily, PicDetail->fontFamily});
    else if (window == QLatin1String("Frm_Param_Filtres")) w = new Frm_Param_Filtres(this);
    else w = BoardWindows::Fresh(window);
    if (!w) {
        Openers::NotAvailable();
        return;
    }
    // The window may delete itself while it is displayed; the guarded pointer then becomes null
    // and the clean-up below is skipped.
    QPointer<QWidget> guard(w);
    // A widget with a parent that is not a window would appear inside the board, so it is made a
    // dialog.
    if (!w->isWindow())
        w->setWindowFlag(Qt::Dialog);
    // Returns when the window is closed, so the follow-up works with what the user saved there.
    Modal::exec(w);
    Q_UNUSED(closeExplicitly); // every window the board opens is released after its display
    if (guard) {
        guard->close();
        guard->deleteLater();
    }
    switch (followUp) {
    case 1: RefreshBoard(); break;
    case 2:
        // The display settings can change what is shown, so the board starts from row 1. Suspended
        // events keep the scroll bar from causing a layout of its own before the reload.
        EventsSuspended = true;
        VscrollRessources->setValue(1);
        FirstRow = 1;
        EventsSuspended = false;
        RefreshBoard();
        break;
    case 3: Frm_Haut->LayoutFilterBar(); RefreshBoard(); break;
    default: break;
    }
}

void Planning::setPresentation(int p)
{
    ClosePopups();
    // Set before SetPeriodKind, which saves the presentation and marks its menu item.
    state.BoardPresentation = p;
    EventsSuspended = true;
    VscrollRessources->setValue(1);
    FirstRow = VscrollRessources->value();
    EventsSuspended = false;
    SetPeriodKind(true);
}

void Planning::setColourMode(int m)
{
    ClosePopups();
    BoardDisplaySettings.CoulAffTache = m;
    state.BarColourMode = m;
    // Saved before the board is refreshed, because LoadDisplaySettings reads the mode back and
    // would restore the old one.
    writePlanningSetting(QStringLiteral("CoulAffTache"), QString::number(m));
    SetPeriodKind(true);
}

void Planning::setMode(bool selection)
{
    SelectionMode = selection;
    item("MenSelection")->setChecked(selection);
    item("MenCreation")->setChecked(!selection);
    if (selection) {
        // Timer2 runs in creation mode and is stopped for selection, where the guides are not
        // used.
        Timer2->stop();
        Trait[0]->hide();
        Trait[1]->hide();
        GuideGrabbed = false;
    } else {
        Timer2->start();
    }
    RefreshBoard();
    if (selection)
        PicDetail->setCursor(Qt::CrossCursor);
}

// --- Closing -----------------------------------------------------------------------------------

void Planning::unloadWindow()
{
    if (m_closing)
        return;
    // The close is queued because the callers are still working in this window. m_closing is
    // raised at once, so refreshes, layouts and timers stop in the meantime.
    QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
    m_closing = true;
    Timer3->stop();
    Timer1->stop();
    m_coalesce.stop();
}

void Planning::closeEvent(QCloseEvent *e)
{
    m_closing = true;
    PlanningOpen = false;
    ModAPI::UnhookWheel();
    // The handler's lambda holds a pointer to this window and must not outlive it.
    ModAPI::SetWheelKeyHandler({});
    Timer2->stop();
    Timer3->stop();
    Timer1->stop();
    m_coalesce.stop();
    // Deleted now rather than with the window, so no bubble stays on screen until the deferred
    // deletion.
    delete BarTooltip;
    BarTooltip = nullptr;
    delete BoxTooltip;
    BoxTooltip = nullptr;
    e->accept();
    // Deferred, since the window is still handling this event.
    deleteLater();
}

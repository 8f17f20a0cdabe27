#pragma once
// The planning board window "Affichage du planning": filter bar, date header, row labels,
// bar area, row scroll bar and status bar. It owns the one refresh cycle (RefreshBoard),
// the period kinds, the date navigation, the automatic refresh on a changed stamp and the
// board's menus. What it shows is loaded by the board's data side into the grid; the
// mouse editing of bars shares the window and its public state.

#include "core/connection/settingsedit.h"
#include "core/sharedstate.h"
#include "core/windowref.h"
#include "planning/view/boardediting.h"
#include "planning/view/boardhours.h"
#include "planning/view/boardlayout.h"
#include "core/helpers/boardsettings.h"
#include "planning/view/boardview.h"
#include "planning/view/filterbar.h"
#include "planning/board/tabplanning.h"
#include "planning/board/boarddata.h"

#include <QElapsedTimer>
#include <QImage>
#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <QTimer>
#include <array>
#include <functional>

class QAction;
class QCalendarWidget;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QScrollBar;
class QToolButton;
class CTooltip;
class FrmMenu;
class Planning;

// A drawing surface of the board: an image in device pixels painted through a painter set
// to twips, blitted on paint. Mouse and key events go to the window's handlers.
class PicBox : public QWidget {
    Q_OBJECT
public:
    explicit PicBox(const QString &name, QWidget *parent);
    double twipsPerPixelX() const;
    double twipsPerPixelY() const;
    double twipsWidth() const { return width() * twipsPerPixelX(); }
    double twipsHeight() const { return height() * twipsPerPixelY(); }
    // Empties the picture (the box's back colour).
    void clearPicture();
    // A painter on the picture, set to twips.
    void beginTwips(QPainter &p);
    const QImage &picture() const { return m_image; }
    QColor backColour() const { return m_back; }
    void setBackColour(const QColor &c) { m_back = c; }
    QString fontFamily;

signals:
    void mousePressed(QMouseEvent *e);
    void mouseMoved(QMouseEvent *e);
    void mouseReleased(QMouseEvent *e);
    void keyPressed(QKeyEvent *e);
    void left();
    void doubleClicked(QMouseEvent *e);

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void mousePressEvent(QMouseEvent *e) override { emit mousePressed(e); }
    void mouseMoveEvent(QMouseEvent *e) override { emit mouseMoved(e); }
    void mouseReleaseEvent(QMouseEvent *e) override { emit mouseReleased(e); }
    void mouseDoubleClickEvent(QMouseEvent *e) override { emit doubleClicked(e); }
    void keyPressEvent(QKeyEvent *e) override { emit keyPressed(e); }
    void leaveEvent(QEvent *) override { emit left(); }

private:
    void ensureSize();
    QImage m_image;
    QColor m_back;
};

// The board opens the windows of the folders below its own directly: the task and leave
// editors, the resource and client cards of the rows, and the windows of its settings and
// statistics menus. Its print and export items are the one thing above it: they run the
// board command of their name through the openers (core/openers.h), or say they are not
// available.
namespace BoardWindows {
// A fresh window of the settings or statistics menus by its name ("DefTaches", "GesHoraires",
// "GesUrgences", "GesConges", "GesJoursFer", "Frm_Histo", "Frm_HistoClient"); null for
// another name. The board shows it modally, then closes and releases it.
QWidget *Fresh(const QString &window);
// The loaders of the board's data: the board's data side, unless a test has handed in
// loaders of its own.
struct Loaders {
    std::function<bool(BoardData::BoardState &, BoardData::BoardRowList &, BoardData::Reload)> rows;
    std::function<bool(BoardData::HolidayList &, BoardData::Reload)> holidays;
    std::function<bool(BoardData::BoardState &, BoardData::TabPlanning &)> bars;
};
// Test seam: loaders standing in for the board's data; empty members: the defaults again.
void setLoadersForTests(const Loaders &loaders);
Loaders loaders();
// A bar loader was handed in: the board then reloads it for every period it shows.
bool hasCustomBarLoader();
}

class Planning : public QMainWindow {
    Q_OBJECT
public:
    explicit Planning(QWidget *parent = nullptr);
    ~Planning() override;

    // --- The refresh cycle and its parts --------------------------------------------------
    void Form_Activate();              // the start-up, at the first activation
    void RefreshBoard();
    void LoadDisplaySettings();
    bool LoadWorkingHours();
    void SetPeriodKind(bool refresh);
    void LayoutBoard();
    void DrawDateHeader();
    void DrawBoardBars(int row = -1);
    void CreateBarTooltip();
    void CreateBoxTooltip();
    void DrawTextInBox(PicBox *box, double left, double right, double top, double bottom, const QString &text);

    // --- Navigation and refresh -----------------------------------------------------------
    void StepDisplayedDate();
    void ClosePopups();
    // A double click in the row header opens the record of the row (resource or client)
    // and reloads the board; y in pixels of PicRessource.
    void PicRessource_DblClick(int y);
    void ApplyRefreshInterval();
    void UpdateUndoMenu();
    void PicDetail_KeyDown(int keyCode, int shift);
    // Asks for a reload soon: the requests of a burst of steps (a held button, the wheel)
    // end in one reload.
    void requestRefresh();
    // A new period to show (a date step, another period kind or number of days): redrawn from
    // the bars already read when it lies inside them, else reloaded (coalesced or at once).
    void showPeriod(bool coalesce);
    bool refreshPending() const { return m_coalesce.isActive(); }
    void Timer3_Timer();               // one tick of the automatic refresh
    void Timer1_Timer();               // one repeat of a held step button

    // --- Shared state (the board's editing reads and writes it) ---------------------------
    BoardData::BoardState state;
    BoardData::TabPlanning TabPlanning;
    BoardData::BoardRowList ListViewRessource;
    BoardData::HolidayList ListViewJFer;
    Board::BoardDisplaySettings BoardDisplaySettings;
    Board::BoardWorkingHours BoardWorkingHours;
    Board::BarPlacements Placement;   // per grid row, in days; once per load
    QHash<qint64, QPair<int, int>> RowRanges;
    std::shared_ptr<BoardData::BoardSource> BarSource; // what the last reload read, for periods inside it

    bool EventsSuspended = true;
    bool BoardInitialised = false;
    bool UnloadRequested = false;
    bool BoardDeactivated = false;
    bool LoadingBoard = false;
    int NbRessMax = 20;
    int FirstRow = 1;
    int SelectedRowIndex = 0;
    qint64 SelectedRowKey = 0;
    QString SelectedRowText;
    double SelectedRowTop = 0;
    bool SelectionMode = false;
    QString PeriodKind;
    int RefreshSeconds = 0;
    double LastRefreshTime = 0;
    static QString SeenRefreshStamp;          // kept from one opening to the next
    std::array<bool, 3> LeaveRights = {true, true, true};
    std::array<bool, 3> OthersTasksRights = {true, true, true};
    QString WidestDayName;
    int ActiveGuide = -1;
    bool GuideGrabbed = false, GuideReleased = false;
    bool RangeSelecting = false, BarDragging = false, ReleaseFromMenu = false;
    qint64 HoveredTaskId = 0;
    qint64 HoveredDateRow = 0;
    int HoveredOccurrence = 0;
    QDate PeriodStart, PeriodEnd;
    int DisplayedDays = 1;
    double DayWidth = 0;
    float DaySubdivisions = 2;
    int TimeStepMinutes = 30;
    int HourStep = 2;
    double RowHeight = 0, BoardHeight = 0;
    double RowIconSize = 0;
    int DateStep = 1;
    bool CalendarShown = false;
    Board::GuidePlacement Guides;
    float StartGuideTop = 0, StartGuideX = 0, EndGuideTop = 0, EndGuideX = 0;
    QString GuideBarStartDate, GuideBarStartTime, GuideBarEndDate, GuideBarEndTime;
    CTooltip *BarTooltip = nullptr;
    CTooltip *BoxTooltip = nullptr;
    int refreshCount() const { return m_refreshCount; }   // completed reloads (tests, bench)

    // --- Mouse and keyboard editing (planning_edit.cpp) -------------------------------------
    // Positions are twips of the box; buttons and shift as the original's masks (1 left,
    // 2 right, 4 middle; 1 Shift, 2 Ctrl, 4 Alt).
    void PicDetail_MouseDown(int button, int shift, double x, double y);
    void PicDetail_MouseMove(int button, int shift, double x, double y);
    void PicDetail_MouseUp(int button, int shift, double x, double y);
    void PicDetail_DblClick();
    void Carre_Click();
    void PicRessource_MouseDown(int button, int shift, double x, double y);
    void PicRessource_MouseMove(int button, int shift, double x, double y);
    void PicDates_MouseDown(int button, int shift, double x, double y);
    void PicDates_MouseMove(int button, int shift, double x, double y);
    void MenAction(const QString &code);
    void Timer2_Timer();
    // One tick of the edge stretch for a cursor at x (twips of PicDetail).
    void EdgeTick(double x, bool leftDown);
    BoardEdit::Geometry editGeometry() const;
    // The grid row of the bar under a point of the bar area; -1 none.
    int barAt(double x, double y) const;
    int rowAt(double y) const;

    FrmMenu *FrmMenuInstance = nullptr;
    QFrame *Carresel = nullptr;
    bool PointerOnBar = false;         // the last hover found a bar (arrow pointer)
    QString HoverLeaveCode, HoverPeriodicParent, HoverPeriodicFlag, HoverBubbleText;
    QString HoverRowLabel;
    qint64 HoverRowKey = 0;
    double PressX = 0, PressY = 0, DragOriginLeft = 0, DragOriginTop = 0;
    int GrabbedRow = -1;               // grid row of the grabbed bar
    QString GrabbedLabel, GrabbedStartDate, GrabbedStartTime, GrabbedEndDate, GrabbedEndTime;
    qint64 GrabbedTaskId = 0, GrabbedDateRowId = 0;
    QDateTime GrabbedReadStart, GrabbedReadEnd;
    QString GrabbedPeriodicParent, GrabbedPeriodicFlag;
    bool GrabbedIsOwn = false, GrabbedIsLocked = false;
    QString DragBoxTag;                // "T" + task, "C" + leave entry, "" over a creation range
    double MenuX = 0, MenuY = 0;
    bool LeftPressSeen = false;
    bool EditBusy = false;             // a drop is being worked out: the mouse and the tick wait
    int GuideRow = -1;                 // grid row of the bar whose guides are shown

    // --- Controls -------------------------------------------------------------------------
    BoardData::FilterBar *Frm_Haut = nullptr;
    QWidget *PicAff = nullptr;
    PicBox *PicGauche = nullptr, *PicDates = nullptr, *PicRessource = nullptr, *PicDetail = nullptr;
    QScrollBar *VscrollRessources = nullptr;
    QWidget *Trait[2] = {nullptr, nullptr};
    PicBox *Carre = nullptr;
    QLineEdit *TextDate = nullptr;
    QToolButton *BtnDate = nullptr;
    QCalendarWidget *Calendrier = nullptr;
    QToolButton *DateMoins = nullptr, *DatePlus = nullptr, *GaucheToute = nullptr, *DroiteToute = nullptr;
    QComboBox *ComboPres = nullptr;
    QLineEdit *TxtNbJours = nullptr;
    QScrollBar *VScrollNbJours = nullptr;
    QLabel *Lbl_Haut[14] = {};
    QComboBox *ComboCloture = nullptr;
    QLabel *StatusPanels[4] = {};
    QTimer *Timer1 = nullptr, *Timer2 = nullptr, *Timer3 = nullptr;
    QMap<QString, QAction *> menuItems;       // by item name
    QAction *item(const QString &name) const { return menuItems.value(name); }

protected:
    void closeEvent(QCloseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    bool event(QEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void initEditing();
    void grabBar(int row, int button);
    void barMenu(int row);
    void drawDragBox(const QString &label, const QString &continuation);
    void finishCreation(int button, int shift, double x, double y);
    void finishMove(double x, double y);
    void finishSelection();
    void endMove();
    void deleteBar();
    bool edgeFeedback(double x);
    void edgeRelease(double x);
    bool openTaskEditor(qint64 task, const BoardEdit::Range *range, qint64 rowKey);
    bool openLeaveEditor(qint64 entry, const BoardEdit::Range *range, qint64 rowKey);
    bool mayCreateFor(qint64 rowKey, const QString &refusal);
    void setStatus(int panel, const QString &text);
    void buildControls();
    void buildMenus();
    void setCaptions();
    QString captionText() const;
    void unloadWindow();
    void stepButtonPressed(int step);
    void openModal(const QString &item, const QString &window, bool closePopups, bool closeExplicitly, int followUp);
    void setPresentation(int p);
    void setColourMode(int m);
    void setMode(bool selection);
    void validateTextDate();
    void validateNbJours();
    void nbJoursSpinChanged(int v);
    void rowScrollChanged(int v);
    void placeBarsOnce();
    bool redrawFromMemory();
    void resetGestures();
    bool displayedPeriod(QDate *start, int *days);
    void placeGuides();
    void applyFont(PicBox *box, const QString &family, bool *ok);
    void showCalendar();
    double secondsSinceMidnight() const;

    bool m_refreshing = false;
    bool m_readMargin = false;      // the next reload reads a margin of days around the period
    bool m_keepRows = false;        // the next layout keeps rows and holidays (stamp unchanged)
    bool m_refreshAgain = false;
    bool m_keyBusy = false;
    bool m_dateValidationQueued = false, m_daysValidationQueued = false;
    bool m_closing = false;
    int m_refreshCount = 0;
    int m_heldStep = 0;
    QTimer m_coalesce;
    QElapsedTimer m_sinceRefresh;
    QString m_designFont;
    // The period kind and presentation as this board last wrote them: another copy of the
    // program on the same settings file keeps the one this board's user did not change.
    SettingsEdit::Shown m_periodShown;
};

inline WindowRef<Planning> PlanningInstance(&PlanningOpen);

// The main window's planning menu: shows the board, loading it first when it is not open.
Planning *OpenPlanningBoard();

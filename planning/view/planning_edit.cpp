// The mouse and keyboard editing of the planning board: hover and bubbles, the press that
// grabs a bar, starts a creation range or a selection band or pops a menu up, the drag
// feedback, the drop that creates, moves or selects, the edge stretch of Timer2, the pop-up
// actions, the editors opened from the board and the date header. The drag feedback moves
// the drag box alone: the bars are neither reloaded nor laid out again until a write.
#include "planning/view/planning.h"
#include "planning/view/boardediting.h"
#include "planning/view/frmmenu.h"
#include "planning/view/periodkinds.h"
#include "planning/view/tooltipwindow.h"
#include "core/helpers/boardsettings.h"
#include "tasks/data/boardwrites.h"
#include "tasks/gestaches.h"
#include "core/helpers/keycodes.h"
#include "core/helpers/locks.h"
#include "core/modal.h"
#include "core/msgbox.h"
#include "core/sharedstate.h"
#include "resources/worktime/gesindispo.h"
#include "shell/entityterms.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <cmath>

using namespace BoardEdit;
using BoardData::BoardBar;

namespace {

// Default title of the information boxes raised through info(); a caller with another title passes
// it as the second argument.
const QString kSorry = QStringLiteral("Désolé");

int buttonOf(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    // Extra buttons give 0. PicDetail_MouseDown still closes the pop-ups and then returns for
    // them, and finishSelection never runs for them because it needs button 1.
    default: return 0;
    }
}

QString theTask() { return EntityTerms::TheSingular(TaskTerms); }
// The term arrays are read by position in this code: [0] is the word itself, [2] is "1" for a
// feminine word and [3] is "1" for a word that takes an elided article. The questions and refusals
// below are built from these slots.
bool feminine(const EntityTermArray &t) { return t[2] == QLatin1String("1"); }
// The ending of "Supprimer uniquement l" + ...: "'", "a " or "e ".
QString questionEnding(const EntityTermArray &t)
{
    // Elision is tested before gender because an elided word takes the apostrophe whatever its
    // gender. The caller has already written the "l", so the results read "l'", "la " or "le ";
    // the blank belongs to the last two only.
    if (t[3] == QLatin1String("1"))
        return QStringLiteral("'");
    return feminine(t) ? QStringLiteral("a ") : QStringLiteral("e ");
}

void info(const QString &text, const QString &title = kSorry) { Msg::MsgBox(text, Msg::Ok | Msg::Information, title); }
// With noDefault true the second button, No, is the preselected one, so a careless Enter refuses.
// Any answer other than Yes comes back as false.
bool askYesNo(const QString &text, const QString &title, bool noDefault = true)
{
    return Msg::MsgBox(text, Msg::YesNo | Msg::Question | (noDefault ? Msg::Default2 : Msg::Default1), title) == Msg::ResYes;
}

QString dateTimeText(const DayTime &t) { return t.dateText() + QLatin1Char(' ') + t.timeText(); }

// Repacks the board's working hours into the type the write functions take. It is built anew for
// each write, so a change of the hours is picked up by the next drop or stretch.
Tasks::PlanningHours planningHours(const Board::BoardWorkingHours &h)
{
    Tasks::PlanningHours p;
    p.dayStart = h.HorDeb;
    p.dayEnd = h.HorFin;
    QString mask;
    // One character for each entry of WorkingDays, in the order of that array: five true entries
    // followed by two false ones give "1111100".
    for (bool d : h.WorkingDays)
        mask += d ? QLatin1Char('1') : QLatin1Char('0');
    p.workingDays = mask;
    return p;
}

} // namespace

// --- Set-up ------------------------------------------------------------------------------------

void Planning::initEditing()
{
    // The boxes, Carre and Timer2 are used here without a null check, so they must exist before
    // this runs. The connections below turn pixel positions into twips and Qt's buttons and
    // modifiers into the integer masks, which lets the handlers work in board units alone.
    FrmMenuInstance = new FrmMenu(this);
    Carresel = new QFrame(PicDetail);
    Carresel->setObjectName(QStringLiteral("Carresel"));
    Carresel->setFrameShape(QFrame::Box);
    Carresel->setStyleSheet(QStringLiteral("QFrame#Carresel { border: 1px dashed black; background: transparent; }"));
    // The selection band lies over the bars as a child of PicDetail. Being transparent to the
    // mouse, it never takes a move or a release away from the board under it.
    Carresel->setAttribute(Qt::WA_TransparentForMouseEvents);
    Carresel->hide();
    // Without tracking, Qt sends move events only while a button is held, and the row label and
    // date shown on hover would not follow the mouse.
    PicRessource->setMouseTracking(true);
    PicDates->setMouseTracking(true);
    Carre->setAttribute(Qt::WA_OpaquePaintEvent);

    // Scales a pixel position by the box's own twips per pixel. At 15 twips per pixel, a cursor 40
    // pixels from the left becomes x = 600.
    auto twips = [](PicBox *b, QMouseEvent *e, double *x, double *y) {
        *x = e->position().x() * b->twipsPerPixelX();
        *y = e->position().y() * b->twipsPerPixelY();
    };
    connect(PicDetail, &PicBox::mousePressed, this, [this, twips](QMouseEvent *e) {
        double x, y;
        twips(PicDetail, e, &x, &y);
        PicDetail->setFocus();
        PicDetail_MouseDown(buttonOf(e->button()), KeyCodes::ShiftMaskFromQt(e->modifiers()), x, y);
    });
    connect(PicDetail, &PicBox::mouseMoved, this, [this, twips](QMouseEvent *e) {
        double x, y;
        twips(PicDetail, e, &x, &y);
        // For a move event Qt's button() is always NoButton, so the held buttons are read instead.
        // Only the left one is reported: a move with the right button down reaches the handler as
        // 0, like a plain hover.
        PicDetail_MouseMove(e->buttons() & Qt::LeftButton ? 1 : 0, KeyCodes::ShiftMaskFromQt(e->modifiers()), x, y);
    });
    connect(PicDetail, &PicBox::mouseReleased, this, [this, twips](QMouseEvent *e) {
        double x, y;
        twips(PicDetail, e, &x, &y);
        PicDetail_MouseUp(buttonOf(e->button()), KeyCodes::ShiftMaskFromQt(e->modifiers()), x, y);
    });
    connect(PicDetail, &PicBox::doubleClicked, this, [this](QMouseEvent *) { PicDetail_DblClick(); });
    // A click of the drag box: a press and a release on it without a move.
    connect(Carre, &PicBox::mouseReleased, this, [this](QMouseEvent *e) {
        // Qt delivers the release to the widget that took the press even when the cursor has left
        // it, so a release outside the box is filtered out here.
        if (Carre->rect().contains(e->position().toPoint()))
            Carre_Click();
    });
    connect(PicRessource, &PicBox::mousePressed, this, [this, twips](QMouseEvent *e) {
        double x, y;
        twips(PicRessource, e, &x, &y);
        PicRessource_MouseDown(buttonOf(e->button()), KeyCodes::ShiftMaskFromQt(e->modifiers()), x, y);
    });
    connect(PicRessource, &PicBox::mouseMoved, this, [this, twips](QMouseEvent *e) {
        double x, y;
        twips(PicRessource, e, &x, &y);
        PicRessource_MouseMove(0, KeyCodes::ShiftMaskFromQt(e->modifiers()), x, y);
    });
    connect(PicDates, &PicBox::mousePressed, this, [this, twips](QMouseEvent *e) {
        double x, y;
        twips(PicDates, e, &x, &y);
        // PicDates_MouseDown does not close the pop-ups itself, unlike PicDetail_MouseDown, so it
        // is done before the call.
        ClosePopups();
        PicDates_MouseDown(buttonOf(e->button()), KeyCodes::ShiftMaskFromQt(e->modifiers()), x, y);
    });
    connect(PicDates, &PicBox::mouseMoved, this, [this, twips](QMouseEvent *e) {
        double x, y;
        twips(PicDates, e, &x, &y);
        PicDates_MouseMove(0, KeyCodes::ShiftMaskFromQt(e->modifiers()), x, y);
    });
    connect(Timer2, &QTimer::timeout, this, &Planning::Timer2_Timer);
}

// Takes a snapshot of the scale and period now on display for the calculations of BoardEdit. The
// handlers fetch a fresh one for each event rather than keeping it, because a refresh or another
// period kind changes the day width, the slots and the first day.
BoardEdit::Geometry Planning::editGeometry() const
{
    Geometry g;
    g.dayWidth = DayWidth;
    g.slotsPerDay = DaySubdivisions;
    g.snapMinutes = TimeStepMinutes;
    g.periodKind = Board::periodKindIndex(PeriodKind, Board::periodCaptions());
    g.firstDay = PeriodStart;
    g.hours = BoardWorkingHours;
    return g;
}

// Panels are numbered from 1 here and stored from 0, so panel 2 is StatusPanels[1]. In this
// editing code panel 2 shows the row or the range being drawn, and panel 3 the date and time.
void Planning::setStatus(int panel, const QString &text)
{
    // Written only when it changes: a mouse moving inside one slot redraws nothing.
    QLabel *l = StatusPanels[panel - 1];
    if (l->text() != text)
        l->setText(text);
}

// Returns a row number counted from 1, with the scroll bar's value as the row at the top. With
// rows 300 twips high and the bar at 4, y = 650 gives 2 + 1 + 4 - 1 = 6. The result is not limited
// to the rows that exist, so callers check both ends before they index the list.
int Planning::rowAt(double y) const
{
    // Before the first layout there is no row height to divide by; 0 is a row number no caller
    // accepts.
    if (RowHeight <= 0)
        return 0;
    return int(std::floor(y / RowHeight)) + 1 + VscrollRessources->value() - 1;
}

int Planning::barAt(double x, double y) const
{
    // Only the bars of the row band under the point: they are the ones drawn there.
    const int r = rowAt(y);
    if (r < 1 || r > ListViewRessource.rows.size())
        return -1;
    // The range is half-open, from first up to but not including second. A row without bars has no
    // entry and gets (0, 0), which is empty.
    const auto range = RowRanges.value(ListViewRessource.rows.at(r - 1).recordNo, qMakePair(0, 0));
    return hitTest(TabPlanning, x, y, range.first, range.second);
}

// --- Row header -------------------------------------------------------------------------------

void Planning::PicRessource_MouseDown(int, int, double, double y)
{
    // PicDetail_MouseDown calls this too, so a press in the bar area selects its row the same way
    // as one in the header. Panel 3 is left alone while a guide is held, since the stretch writes
    // its own time there.
    if (!GuideGrabbed)
        setStatus(3, QString());
    const int r = rowAt(y);
    const int n = ListViewRessource.rows.size();
    if (r >= 1 && n > 0) {
        // A press under the last row clears the selection. The empty SelectedRowText is what
        // PicDetail_MouseDown tests afterwards to give up the press.
        if (r > n) {
            SelectedRowText.clear();
            SelectedRowKey = 0;
            setStatus(2, QString());
            SelectedRowTop = 0;
            SelectedRowIndex = 0;
        } else {
            const BoardData::BoardRow &row = ListViewRessource.rows.at(r - 1);
            setStatus(2, row.text);
            SelectedRowText = row.text;
            SelectedRowKey = row.recordNo;
            SelectedRowIndex = r;
            SelectedRowTop = (r - 1) * RowHeight;
            DrawBoardBars(-1);
        }
    } else {
        SelectedRowText.clear();
        SelectedRowKey = 0;
        setStatus(2, QString());
    }
}

// Besides the status text, this keeps HoverRowLabel and HoverRowKey, which finishMove reads as the
// drop target. That is why PicDetail_MouseMove also calls it during a drag. Outside the rows both
// are emptied, and a drop there is abandoned.
void Planning::PicRessource_MouseMove(int, int, double, double y)
{
    if (!GuideGrabbed)
        setStatus(3, QString());
    const int r = rowAt(y);
    if (r >= 1 && r <= ListViewRessource.rows.size()) {
        const BoardData::BoardRow &row = ListViewRessource.rows.at(r - 1);
        // Panel 2 doubles as the memory of the row last shown: while its text is that of the row
        // under the mouse, the label, key and tooltip are left as they are, so moving within a row
        // does no work.
        if (row.text == StatusPanels[1]->text())
            return;
        setStatus(2, row.text);
        HoverRowLabel = row.text;
        HoverRowKey = row.recordNo;
        QString tip;
        // Only presentations 0 and 1 get the double-click hint, worded with the resource or the
        // client term. In another presentation the tooltip is set empty, which removes the hint of
        // the previous one.
        if (state.BoardPresentation == 0 || state.BoardPresentation == 1) {
            const EntityTermArray &words = state.BoardPresentation == 0 ? ResourceTerms : ClientTerms;
            tip = QStringLiteral("Double cliquez pour modifier ") + EntityTerms::Article(words) + words[0] + QStringLiteral(" : ") + row.text;
        }
        PicRessource->setToolTip(tip);
    } else {
        setStatus(2, QString());
        HoverRowLabel.clear();
        HoverRowKey = 0;
        PicRessource->setToolTip(QString());
    }
}

// --- Press ------------------------------------------------------------------------------------------

void Planning::PicDetail_MouseDown(int button, int shift, double x, double y)
{
    // A press first selects the row under it, then takes one of four ways, in this order: a
    // hovered bar is grabbed, the right button opens the menu of the empty area, selection mode
    // starts a band, and a left press otherwise starts a creation range. The later moves and the
    // release only look at the flags set here.
    ClosePopups();
    if (button == 1 || button == 2)
        PicRessource_MouseDown(1, shift, x, y);
    // No row under the press: the guides and the drag box of an earlier gesture are put away and
    // no new gesture starts.
    if (SelectedRowText.isEmpty()) {
        Trait[0]->hide();
        Trait[1]->hide();
        ActiveGuide = -1;
        Carre->hide();
        return;
    }
    if (button != 1 && button != 2)
        return;
    // Whether a bar is under the press is taken from the last hover, not tested again. In
    // selection mode the bar is ignored, so that a band can begin on top of one.
    if (PointerOnBar && !SelectionMode) {
        // Every row of the hovered bar's identity in the pressed row; the last one stays.
        const auto range = RowRanges.value(SelectedRowKey, qMakePair(0, 0));
        for (int k = range.first; k < range.second && k < TabPlanning.rowCount(); ++k) {
            // Task, date row and occurrence together identify a bar, since one task may have
            // several slices and a series several occurrences. The search stays within the
            // selected row, because the same task can also be drawn in other rows.
            const BoardBar &b = TabPlanning.bar(k);
            if (b.task != HoveredTaskId || b.slice != HoveredDateRow || b.occurrence != HoveredOccurrence)
                continue;
            PressX = x;
            PressY = y;
            grabBar(k, button);
            // A right press stops at the first match and opens the menu. A left press runs on,
            // each further match overwriting the grabbed state of the one before.
            if (button == 2) {
                barMenu(k);
                return;
            }
        }
        return;
    }
    if (button == 2) {
        // The menu runs while the mouse moves on, so the place of the press is kept for MenAction,
        // which creates the new entry there rather than where the menu item was clicked.
        MenuX = x;
        MenuY = y;
        if (QAction *a = FrmMenu::popup(FrmMenuInstance->menu3, QCursor::pos()))
            MenAction(FrmMenu::code(a));
        return;
    }
    if (SelectionMode) {
        PicDetail->setCursor(Qt::CrossCursor);
        const double tx = PicDetail->twipsPerPixelX(), ty = PicDetail->twipsPerPixelY();
        // The band starts with no size at the press. Its origin is kept in PressX and
        // DragOriginTop, and PicDetail_MouseMove spans it from there in whichever direction the
        // mouse goes.
        Carresel->setGeometry(int(std::lround(x / tx)), int(std::lround(y / ty)), 0, 0);
        Carresel->show();
        Carresel->raise();
        PressX = x;
        DragOriginTop = y;
        // PicDetail_MouseUp tests these two flags before selection mode; either one left set would
        // end the band as a creation or a move.
        RangeSelecting = false;
        BarDragging = false;
        return;
    }
    // A creation range of one slot.
    DragBoxTag.clear();
    // The empty tag marks the box as a creation range: Carre_Click then opens nothing, and
    // drawDragBox does not take the text colour of a grabbed bar.
    Carre->setBackColour(QColor(192, 192, 255));
    ActiveGuide = -1;
    Trait[0]->hide();
    Trait[1]->hide();
    RangeSelecting = true;
    PressX = x;
    const double s = editGeometry().slotWidth();
    // The box is aligned to the start of the slot and row pressed. With slots of 600 twips and
    // rows of 300, a press at (1500, 700) puts its corner at (1200, 600). PressX keeps the
    // unaligned position, which finishCreation needs to tell a click from a drag.
    DragOriginLeft = s > 0 ? std::floor(x / s) * s : 0;
    DragOriginTop = RowHeight > 0 ? std::floor(y / RowHeight) * RowHeight : 0;
    const double tx = PicDetail->twipsPerPixelX(), ty = PicDetail->twipsPerPixelY();
    Carre->setGeometry(int(std::lround(DragOriginLeft / tx)), int(std::lround(DragOriginTop / ty)),
                       qMax(1, int(std::lround(s / tx))), qMax(1, int(std::lround(RowHeight / ty))));
    Carre->clearPicture();
    Carre->show();
    Carre->raise();
}

// Copies all that a later move, menu action or double click needs from the grid row, then lays
// Carre over the bar as its drag copy. The fields are filled for a locked bar as well, because its
// menu and the double click read them; only the dragging is withheld.
void Planning::grabBar(int row, int button)
{
    const BoardBar &b = TabPlanning.bar(row);
    GrabbedRow = row;
    if (!b.isLeave()) {
        // The letter tells Carre_Click which editor to open and the digits are the number it
        // passes on: "T42" opens task 42, "C42" leave entry 42.
        DragBoxTag = QStringLiteral("T") + QString::number(HoveredTaskId);
        HoverLeaveCode.clear();
    } else {
        DragBoxTag = QStringLiteral("C") + QString::number(HoveredTaskId);
        HoverLeaveCode = TabPlanning.cellText(row, BoardData::ColLeaveCode);
    }
    GrabbedStartDate = TabPlanning.cellText(row, BoardData::ColStartDate);
    GrabbedStartTime = TabPlanning.cellText(row, BoardData::ColStartTime);
    GrabbedEndDate = TabPlanning.cellText(row, BoardData::ColEndDate);
    GrabbedEndTime = TabPlanning.cellText(row, BoardData::ColEndTime);
    // The start and end held by the bar itself are kept apart from the cell texts above. The texts
    // feed the shift calculation, while these go along with each write to name the slice or
    // occurrence as the board read it.
    GrabbedReadStart = b.start;
    GrabbedReadEnd = b.end;
    GrabbedTaskId = b.task;
    GrabbedIsOwn = b.ownBar;
    GrabbedIsLocked = b.lock != 0;
    GrabbedDateRowId = b.slice;
    GrabbedPeriodicParent = TabPlanning.cellText(row, BoardData::ColMaster);
    GrabbedPeriodicFlag = TabPlanning.cellText(row, BoardData::ColPeriodic);
    // Corners are put in order first, so the box gets a positive width and height even for a bar
    // whose start lies right of its end. qMax then keeps a very short bar at least one pixel wide.
    const double top = qMin(b.top, b.bottom), bottom = qMax(b.top, b.bottom);
    const double x1 = qMin(b.startX, b.endX), x2 = qMax(b.startX, b.endX);
    const double tx = PicDetail->twipsPerPixelX(), ty = PicDetail->twipsPerPixelY();
    DragOriginLeft = x1;
    DragOriginTop = top;
    Carre->setBackColour(Board::colourFromLong(qint32(b.backColour)));
    Carre->setGeometry(int(std::lround(x1 / tx)), int(std::lround(top / ty)), qMax(1, int(std::lround((x2 - x1) / tx))),
                       qMax(1, int(std::lround((bottom - top) / ty))));
    GrabbedLabel = TabPlanning.label(row);
    Carre->show();
    Carre->raise();
    drawDragBox(GrabbedLabel, TabPlanning.cellText(row, BoardData::ColContinuation));
    if (!BoardDeactivated && isActiveWindow() && BoxTooltip) {
        BoxTooltip->setHwndParentControl(Carre);
        BoxTooltip->setText(HoverBubbleText);
        BoxTooltip->Create();
    }
    // BarDragging is what sends the following moves and the release to the move code. A locked bar
    // leaves it false and hides the box, so it cannot be pulled.
    if (!GrabbedIsLocked) {
        BarDragging = true;
    } else {
        Carre->hide();
        BarDragging = false;
    }
    Q_UNUSED(button);
}

// Paints the label and the continuation dots into the drag box, allowing for the part of it that
// lies outside the bar area. The first character of continuation asks for dots on the left and the
// second for dots on the right; during a drag the text is empty, and only the clipping decides.
void Planning::drawDragBox(const QString &label, const QString &continuation)
{
    Carre->clearPicture();
    // GrabbedRow is an index into the grid and a reload can shorten the grid, so it is checked
    // against the row count before use.
    const BoardBar *b = GrabbedRow >= 0 && GrabbedRow < TabPlanning.rowCount() ? &TabPlanning.bar(GrabbedRow) : nullptr;
    QPainter p;
    Carre->beginTwips(p);
    const double w = Carre->twipsWidth(), h = Carre->twipsHeight();
    const double left = Carre->x() * PicDetail->twipsPerPixelX();
    if (b && !DragBoxTag.isEmpty()) {
        p.setPen(Board::colourFromLong(qint32(b->textColour)));
    }
    const QFont f = Board::twipsFont(Carre->fontFamily, 8, true);
    // When the box sticks out on the left, the text starts at the visible edge: a box at -600
    // twips draws its label from 600 on.
    const double from = left < 0 ? -left : 0;
    Board::drawTextInBox(p, f, from, w, 0, h, label);
    const double dotsW = Board::textWidth(f, QStringLiteral("...")), dotsH = Board::textHeight(f, QStringLiteral("..."));
    p.setFont(f);
    const QFontMetricsF fm(f);
    if ((continuation.startsWith(QLatin1Char('1')) || left < 0) && dotsW <= w)
        p.drawText(QPointF(from, h - dotsH + fm.ascent()), QStringLiteral("..."));
    const double detailW = PicDetail->twipsWidth();
    if (continuation.mid(1, 1) == QLatin1String("1") || left + w > detailW) {
        // The right-hand dots go to the edge of the bar area when the box passes it, else to the
        // box's own edge. A box at 9000, 2400 wide, in an area of 10800 with dots of 150 draws
        // them at 10800 - 9000 - 150 = 1650, ending exactly at the area's edge.
        const double at = left + w > detailW ? detailW - left - dotsW : w - dotsW;
        if (at >= 0)
            p.drawText(QPointF(at, h - dotsH + fm.ascent()), QStringLiteral("..."));
    }
    p.end();
    Carre->update();
}

// Shows the menu that fits the bar's lock state, with its items enabled according to the user's
// rights, and runs the chosen action. It relies on grabBar having just filled GrabbedIsOwn.
void Planning::barMenu(int row)
{
    const BoardBar &b = TabPlanning.bar(row);
    const bool locked = b.lock != 0;
    Carre->hide();
    QMenu *m = locked ? FrmMenuInstance->menu2 : FrmMenuInstance->menu1;
    const QList<QAction *> items = m->actions();
    const MenuItems on = barMenuItems(b.isLeave(), GrabbedIsOwn, LeaveRights, OthersTasksRights,
                                      AutoLockPastTasks && UserManagementOn && !CurrentUserIsAdmin);
    // The items are addressed by position, so both menus must keep modify, lock and delete as
    // their first three entries, in that order.
    items.at(0)->setEnabled(on.modify);
    items.at(1)->setEnabled(on.lock);
    items.at(2)->setEnabled(on.remove);
    QAction *a = FrmMenu::popup(m, QCursor::pos());
    if (a && a->isEnabled())
        MenAction(FrmMenu::code(a));
    // grabBar has set the flag for an unlocked bar even on a right press. Left set, the next mouse
    // move would drag the bar with no button held.
    BarDragging = false;
}

// --- Moves -----------------------------------------------------------------------------------------

void Planning::PicDetail_MouseMove(int button, int shift, double x, double y)
{
    // Nothing may read the grid while it is being loaded, nor change the hover state while a drop
    // is being worked out; finishMove still needs the target row it was dropped on.
    if (LoadingBoard || m_refreshing || EditBusy)
        return;
    // The hover is forgotten at each move and found again only when a bar is under the mouse. A
    // zero HoveredTaskId is how PicDetail_DblClick recognises an empty place.
    HoveredTaskId = 0;
    HoveredDateRow = 0;
    HoverLeaveCode.clear();
    HoveredOccurrence = 0;
    const Geometry g = editGeometry();
    const double s = g.slotWidth();
    auto underMouse = [&] {
        // The time is taken from the start of the slot under the mouse, while the date uses the
        // exact position. Without a slot width, x is used as it is.
        const double sx = s > 0 ? std::floor(x / s) * s : x;
        return XToDate(x, g).toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ') + XToTime(sx, StartTime, g);
    };
    if (RangeSelecting && !GuideGrabbed)
        setStatus(3, XToDate(x, g).toString(QStringLiteral("dd/MM/yyyy")));
    else if (!RangeSelecting && !BarDragging && !GuideGrabbed)
        setStatus(3, underMouse());

    const double tx = PicDetail->twipsPerPixelX(), ty = PicDetail->twipsPerPixelY();
    if (!RangeSelecting && !SelectionMode) {
        PicRessource_MouseMove(button, shift, x, y);
        if (BarDragging) {
            // The drag box follows alone: the bars stay as drawn.
            const Shift sh = moveShift(x - PressX, DragOriginLeft, dayTime(GrabbedStartDate, GrabbedStartTime),
                                       dayTime(GrabbedEndDate, GrabbedEndTime), g);
            if (!GuideGrabbed)
                setStatus(3, g.longPeriod() ? sh.start.dateText() + QLatin1Char(' ') + GrabbedStartTime : dateTimeText(sh.start));
            // In long periods the text joins the shifted date to the bar's original start time; in
            // the others it shows the shifted time as well.
            const int left = int(std::lround(sh.boxLeft / tx));
            // Keeps the grip: the box stays as far above the cursor as when it was grabbed. With
            // PressY 1000 and the bar's top at 900, a cursor at 1600 puts the box at 1500.
            const int top = int(std::lround((y - (PressY - DragOriginTop)) / ty));
            // Moving the widget keeps its picture, so the label is painted again only when the
            // horizontal place changed and the box is, or was, cut by the left or right edge.
            // Carre->x() must still be the old place here, hence the test before the move.
            const bool redraw = left != Carre->x() && ((left < 0) != (Carre->x() < 0) || left < 0
                                                        || left + Carre->width() > PicDetail->width()
                                                        || Carre->x() + Carre->width() > PicDetail->width());
            Carre->move(left, top);
            if (redraw)
                drawDragBox(GrabbedLabel, QString());
            if (Trait[0]->isVisible() || Trait[1]->isVisible()) {
                // Each guide is centred on its edge of the box, so half of its own width is
                // subtracted.
                Trait[0]->setGeometry(Carre->x() - Trait[0]->width() / 2, Carre->y(), Trait[0]->width(), Carre->height());
                Trait[1]->setGeometry(Carre->x() + Carre->width() - Trait[1]->width() / 2, Carre->y(), Trait[1]->width(), Carre->height());
            }
            setStatus(2, HoverRowLabel);
            return;
        }
        // Hover.
        const int k = barAt(x, y);
        if (k >= 0) {
            const BoardBar &b = TabPlanning.bar(k);
            PointerOnBar = true;
            PicDetail->setCursor(Qt::ArrowCursor);
            HoveredTaskId = b.task;
            HoverLeaveCode = TabPlanning.cellText(k, BoardData::ColLeaveCode);
            HoveredDateRow = b.slice;
            HoverPeriodicParent = TabPlanning.cellText(k, BoardData::ColMaster);
            HoveredOccurrence = b.occurrence;
            HoverPeriodicFlag = TabPlanning.cellText(k, BoardData::ColPeriodic);
            const QString bubble = TabPlanning.bubble(k);
            // The bubble is created again only when its text differs from the one shown; otherwise
            // every small move over the same bar would rebuild it. The text is also kept for
            // grabBar, which gives it to the drag box.
            if (BarTooltip && BarTooltip->Text() != bubble && !BoardDeactivated && isActiveWindow()) {
                BarTooltip->setHwndParentControl(PicDetail);
                BarTooltip->setText(bubble);
                HoverBubbleText = bubble;
                BarTooltip->Create();
            }
        } else {
            PointerOnBar = false;
            PicDetail->setCursor(Qt::CrossCursor);
            if (BarTooltip && !BarTooltip->Text().isEmpty() && !BoardDeactivated && isActiveWindow()) {
                BarTooltip->setText(QString());
                BarTooltip->Create();
            }
        }
        return;
    }
    if (SelectionMode && !RangeSelecting) {
        if (button != 1)
            return;
        PicRessource_MouseMove(button, shift, x, y);
        // PressX and DragOriginTop are the fixed corner. The smaller coordinate becomes the left
        // or top, so the band can be drawn towards any side.
        const double l = qMin(PressX, x), t = qMin(DragOriginTop, y);
        Carresel->setGeometry(int(std::lround(l / tx)), int(std::lround(t / ty)), int(std::lround(std::fabs(x - PressX) / tx)),
                              int(std::lround(std::fabs(y - DragOriginTop) / ty)));
        if (!GuideGrabbed) {
            // One twip inside the right edge: a band from 1200 to 2400 is read at 2399, within the
            // last slot it covers and not at the start of the next.
            const double r = l + std::fabs(x - PressX) - 1;
            setStatus(3, XToDate(r, g).toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ') + XToTime(r, StartTime, g));
        }
        return;
    }
    if (RangeSelecting) {
        // Only the box and the status text follow the mouse here. finishCreation works the range
        // out again from the release position, so nothing calculated in a move is carried over.
        const Range r = creationRange(DragOriginLeft, x, g);
        Carre->setGeometry(int(std::lround(r.boxLeft / tx)), int(std::lround(DragOriginTop / ty)),
                           qMax(1, int(std::lround(r.boxWidth / tx))), qMax(1, int(std::lround(RowHeight / ty))));
        setStatus(2, SelectedRowText + QStringLiteral(" - ") + r.startDate.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ')
                         + r.startTime + QStringLiteral(" - ") + r.endDate.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ')
                         + r.endTime);
    }
}

// --- Release -----------------------------------------------------------------------------------------

void Planning::PicDetail_MouseUp(int button, int shift, double x, double y)
{
    // RangeSelecting comes first and without a look at the button, because MenAction and
    // PicDetail_DblClick set it and call this with button 0 to create an entry through the same
    // path as a drag.
    if (RangeSelecting)
        finishCreation(button, shift, x, y);
    else if (BarDragging)
        finishMove(x, y);
    else if (SelectionMode && button == 1)
        finishSelection();
}

// Tells whether the user may create an entry on a row, and shows the refusal itself, so callers
// need only clean up. A user tied to no resource (empty or "0") may always create. In presentation
// 0 the row is a resource, so one's own row is allowed without the right on others; elsewhere the
// row key names no person and the right alone decides.
bool Planning::mayCreateFor(qint64 rowKey, const QString &refusal)
{
    if (CurrentUserResource.isEmpty() || CurrentUserResource == QLatin1String("0"))
        return true;
    if (state.BoardPresentation == 0) {
        if (QString::number(rowKey) == CurrentUserResource.trimmed() || OthersTasksRights[0])
            return true;
        info(refusal);
        return false;
    }
    if (OthersTasksRights[0])
        return true;
    info(QStringLiteral("Etant donné vos droits,\r\nVous ne pouvez pas créer ")
         + (TaskTerms[3] == QLatin1String("1") ? QStringLiteral("d'") : QStringLiteral("de ")) + TaskTerms[0]
         + QStringLiteral(" depuis cet écran"));
    return false;
}

// Ends a creation from three sources: a drag, a double click and a menu item. The last two are
// first turned into a one-slot drag, so the click test, the rights and the editors are the same
// for all. Shift or Ctrl means leave, no modifier means a task.
void Planning::finishCreation(int, int shift, double xIn, double y)
{
    const Geometry g = editGeometry();
    const double slot = g.slotWidth();
    double x = xIn;
    // The slot under the release is counted in full. With slots of 600 and the origin at 1200, a
    // release at 2500 gives floor(3100 / 600) * 600 - 1200 = 1800, three slots.
    double w = std::floor((x + slot) / slot) * slot - DragOriginLeft;
    if (x == 0 && y == 0) {
        // The double click: one slot from the press.
        x = slot + PressX;
        w = slot;
    }
    if (ReleaseFromMenu) {
        // The menu's place is aligned to its slot first: MenuX = 1500 with slots of 600 gives an
        // origin of 1200 and a release at 1800. The origin must be set here because a right press
        // on an empty place does not set it.
        PressX = DragOriginLeft = std::floor(x / slot) * slot;
        x = slot + DragOriginLeft;
        w = slot;
    }
    // Cleared before any of the returns below, or the next ordinary drag would shrink to one slot.
    ReleaseFromMenu = false;
    auto done = [this] {
        Carre->hide();
        RangeSelecting = false;
    };
    if (isClick(PressX, x, g)) {
        done();
        return;
    }
    if (x < 0)
        x = 0;
    // A drag to the left gives a negative width: from an origin of 1200, a release at 700 gives
    // 600 - 1200 = -600, and the second edge passed to rangeOf is 600.
    if (x < DragOriginLeft)
        w = std::floor(x / slot) * slot - DragOriginLeft;
    const Range r = rangeOf(DragOriginLeft, DragOriginLeft + w, g);
    const qint64 row = SelectedRowKey;
    if (shift == 1 || shift == 2) {
        // A leave entry belongs to a resource, and in presentations 1 and 2 the rows are not
        // resources, so there is nobody to give it to.
        if (state.BoardPresentation == 1 || state.BoardPresentation == 2) {
            Msg::MsgBox(QStringLiteral("Vous ne pouvez pas saisir les congés depuis cet écran"), Msg::Ok | Msg::Information,
                        QStringLiteral("Impossible"));
            done();
            return;
        }
        if (!LeaveRights[0]) {
            info(QStringLiteral("Vous n'avez pas le droit de créer les congés"));
            done();
            return;
        }
        if (!mayCreateFor(row, QStringLiteral("Vous ne pouvez pas créer un congé pour quelqu'un d'autre"))) {
            done();
            RefreshBoard();
            return;
        }
        openLeaveEditor(0, &r, row);
    } else {
        if (!mayCreateFor(row, QStringLiteral("Vous ne pouvez pas créer un") + (feminine(TaskTerms) ? QStringLiteral("e") : QString())
                                   + QLatin1Char(' ') + TaskTerms[0] + QStringLiteral(" pour quelqu'un d'autre"))) {
            done();
            RefreshBoard();
            return;
        }
        openTaskEditor(0, &r, row);
    }
    done();
    // The editor openers clear PlanningNeedsRedraw before showing their window. If it is set now,
    // something was changed meanwhile; a cancelled editor costs no reload.
    if (PlanningNeedsRedraw)
        RefreshBoard();
}

// Turns the band back into twips and marks the bars it touches. Each bar's mark is assigned, not
// added to, so a new band replaces the previous selection. The geometry can be read after hiding,
// as a hidden widget keeps it.
void Planning::finishSelection()
{
    Carresel->hide();
    const double tx = PicDetail->twipsPerPixelX(), ty = PicDetail->twipsPerPixelY();
    const double x1 = Carresel->x() * tx, x2 = x1 + Carresel->width() * tx;
    const double y1 = Carresel->y() * ty, y2 = y1 + Carresel->height() * ty;
    for (BoardBar &b : TabPlanning.bars())
        b.inSelection = bandTouches(x1, x2, y1, y2, b.left, b.right, b.top, b.bottom);
    DrawBoardBars(-1);
}

// Ends a drag whatever its outcome: the guides go back to the positions stored in StartGuideX and
// EndGuideX and the box disappears. finishMove calls it after RefreshBoard, so that positions
// renewed by the reload are the ones used.
void Planning::endMove()
{
    Trait[0]->move(int(std::lround(StartGuideX / PicDetail->twipsPerPixelX())) - Trait[0]->width() / 2,
                   int(std::lround(StartGuideTop / PicDetail->twipsPerPixelY())));
    Trait[1]->move(int(std::lround(EndGuideX / PicDetail->twipsPerPixelX())) - Trait[1]->width() / 2,
                   int(std::lround(EndGuideTop / PicDetail->twipsPerPixelY())));
    Carre->hide();
    BarDragging = false;
}

// Works out a drop: a click or a drop outside the rows changes nothing; otherwise the shifted
// times and the row change are written and the board is reloaded. An occurrence of a series is
// asked about first, a plain slice is moved at once.
void Planning::finishMove(double x, double y)
{
    const Geometry g = editGeometry();
    if (isClick(PressX, x, g)) {
        endMove();
        return;
    }
    // Mouse moves and edge ticks return while this is set. The questions below run an event loop
    // of their own, so without it a move over the board would replace the target row. Every way
    // out must clear it again.
    EditBusy = true;
    Timer2->stop();
    if (HoverRowLabel.isEmpty() && HoverRowKey == 0) {
        // Dropped outside every row.
        EditBusy = false;
        Timer2->start();
        endMove();
        return;
    }
    Carre->move(Carre->x(), int(std::lround((y - (PressY - DragOriginTop)) / PicDetail->twipsPerPixelY())));
    const Shift sh = moveShift(x - PressX, DragOriginLeft, dayTime(GrabbedStartDate, GrabbedStartTime),
                               dayTime(GrabbedEndDate, GrabbedEndTime), g);
    Timer2->start();
    const Tasks::BoardWrites::RowChange row{state.BoardPresentation, SelectedRowKey, HoverRowKey, HoverRowLabel};
    const Tasks::PlanningHours hours = planningHours(BoardWorkingHours);
    // Work put on another person's row needs the right to create it there.
    if (row.changes() && state.BoardPresentation == 0
        && !mayCreateFor(HoverRowKey, QStringLiteral("Vous ne pouvez pas créer un") + (feminine(TaskTerms) ? QStringLiteral("e") : QString())
                                          + QLatin1Char(' ') + TaskTerms[0] + QStringLiteral(" pour quelqu'un d'autre"))) {
        EditBusy = false;
        RefreshBoard();
        endMove();
        return;
    }
    const bool occurrence = !GrabbedPeriodicParent.isEmpty() && GrabbedPeriodicFlag == QLatin1String("1");
    if (occurrence) {
        const Tasks::BoardWrites::Occurrence occ{GrabbedPeriodicParent.toLongLong(), GrabbedReadStart, GrabbedReadEnd};
        if (askYesNo(QStringLiteral("Sortir la date de la périodicité ?"), QStringLiteral("Déplacement"))) {
            EditBusy = false;
            // Yes takes the dropped occurrence out of its series at the new times, on the new row
            // if that changed as well.
            Tasks::BoardWrites::CopyOutOccurrence(occ, sh.start.toDateTime(), sh.end.toDateTime(), row, hours);
        } else if (!row.changes()) {
            // The user kept the occurrence in its series and the row is the same, so there is
            // nothing to write; the reload below puts the bar back in its place.
            EditBusy = false;
        } else if (askYesNo(QStringLiteral("Déplacer ") + (feminine(TaskTerms) ? QStringLiteral("toute ") : QStringLiteral("tout "))
                                + theTask() + QStringLiteral(" ?"),
                            QStringLiteral("déplacement"))) {
            EditBusy = false;
            // Without a slice and with null times, only the change of row is passed, addressed to
            // the master of the series instead of the single occurrence.
            Tasks::BoardWrites::MoveBar(occ.master, nullptr, QDateTime(), QDateTime(), row, hours);
        }
    } else {
        EditBusy = false;
        const Tasks::BoardWrites::SliceRef slice{GrabbedTaskId, GrabbedDateRowId, GrabbedReadStart, GrabbedReadEnd};
        Tasks::BoardWrites::MoveBar(GrabbedTaskId, &slice, sh.start.toDateTime(), sh.end.toDateTime(), row, hours);
    }
    EditBusy = false;
    RefreshBoard();
    endMove();
}

// --- Edge stretch --------------------------------------------------------------------------------------

void Planning::Timer2_Timer()
{
    // The cursor and the button are polled, not taken from events, so a stretch is still followed,
    // and its release noticed, when the mouse is outside the bar area.
    const QPoint p = PicDetail->mapFromGlobal(QCursor::pos());
    EdgeTick(p.x() * PicDetail->twipsPerPixelX(), QGuiApplication::mouseButtons() & Qt::LeftButton);
}

// One step of the stretch: a held guide first follows the cursor, then a released button ends the
// stretch, and otherwise a press near a visible guide grabs it. LeftPressSeen remembers that the
// button was down, so an idle button alone is not taken for a release.
void Planning::EdgeTick(double x, bool leftDown)
{
    if (LoadingBoard || m_refreshing || EditBusy)
        return;
    if (GuideGrabbed && !BarDragging) {
        if (ActiveGuide == -1 || GuideRow < 0)
            return;
        if (!edgeFeedback(x))
            return; // the edge met the other one: nothing moves, the stretch goes on
    }
    if (leftDown && !LeftPressSeen)
        LeftPressSeen = true;
    if ((!leftDown && LeftPressSeen && GuideGrabbed) || GuideReleased) {
        edgeRelease(x);
        return;
    }
    if (leftDown && LeftPressSeen && !GuideGrabbed && (Trait[0]->isVisible() || Trait[1]->isVisible())) {
        const double tx = PicDetail->twipsPerPixelX();
        double d[2];
        for (int i = 0; i < 2; ++i)
            d[i] = std::fabs(x - (Trait[i]->x() + Trait[i]->width() / 2.0) * tx);
        // The nearer guide is chosen, the start guide on a tie, and each has its own reach: 20
        // twips for the end, 50 for the start. With guides at 2960 and 3015 and the cursor at 3000
        // the distances are 40 and 15, so the end guide is grabbed.
        if (d[1] < d[0]) {
            if (d[1] > 20 || !Trait[1]->isVisible())
                return;
            ActiveGuide = 1;
        } else {
            if (d[0] > 50 || !Trait[0]->isVisible())
                return;
            ActiveGuide = 0;
        }
        GuideGrabbed = true;
        return;
    }
    GuideReleased = false;
}

// Shows the stretched bar through the drag box and moves the held guide with it, leaving the grid
// untouched. Returns false when the edge has no valid place, and EdgeTick then skips the rest of
// its tick.
bool Planning::edgeFeedback(double x)
{
    const Geometry g = editGeometry();
    const Edge e = stretchEdge(ActiveGuide == 0 ? 0 : 1, x, StartGuideX, EndGuideX, dayTime(GuideBarStartDate, GuideBarStartTime),
                               dayTime(GuideBarEndDate, GuideBarEndTime), false, g);
    const double tx = PicDetail->twipsPerPixelX();
    Carre->show();
    if (!e.valid)
        return false; // frozen at the last valid place
    const QWidget *guide = Trait[ActiveGuide == 0 ? 0 : 1];
    Carre->setGeometry(int(std::lround(e.left / tx)), guide->y(), qMax(1, int(std::lround((e.right - e.left) / tx))), guide->height());
    Carre->show();
    Carre->raise();
    if (ActiveGuide == 0)
        Trait[0]->move(int(std::lround(e.left / tx)) - Trait[0]->width() / 2, Trait[0]->y());
    else
        Trait[1]->move(int(std::lround(e.right / tx)) - Trait[1]->width() / 2, Trait[1]->y());
    setStatus(3, dateTimeText(e.at));
    if (GuideRow >= 0 && GuideRow < TabPlanning.rowCount())
        drawDragBox(TabPlanning.label(GuideRow), QString());
    return true;
}

// Ends the stretch: calculates the final edge from the stored guide times, writes it and reloads.
// Only the dragged end changes; the other keeps the time the guides were placed with.
void Planning::edgeRelease(double x)
{
    GuideReleased = false;
    const Geometry g = editGeometry();
    const int edge = ActiveGuide == 0 ? 0 : 1;
    const DayTime start = dayTime(GuideBarStartDate, GuideBarStartTime), end = dayTime(GuideBarEndDate, GuideBarEndTime);
    const Edge e = stretchEdge(edge, x, StartGuideX, EndGuideX, start, end, true, g);
    if (!e.valid || GuideRow < 0 || GuideRow >= TabPlanning.rowCount())
        return; // the stretch goes on until the edge is valid again
    setStatus(3, dateTimeText(e.at));
    // A copy, not a reference: the question below runs an event loop, and a reload during it would
    // replace the grid the reference points into.
    const BoardBar b = TabPlanning.bar(GuideRow);
    const DayTime newStart = edge == 0 ? e.at : start, newEnd = edge == 0 ? end : e.at;
    // The whole stretch state is reset before the question. Timer2 keeps running here, and with
    // GuideGrabbed still set its next tick would enter this release a second time.
    LeftPressSeen = false;
    ActiveGuide = -1;
    Trait[0]->hide();
    Trait[1]->hide();
    GuideGrabbed = false;
    Carre->hide();
    // A bar must keep some length; with the edges equal or crossed nothing is written, and the
    // reload alone restores the display.
    if (newStart < newEnd) {
        const Tasks::PlanningHours hours = planningHours(BoardWorkingHours);
        if (b.periodic == 1 && b.master != 0) {
            // An occurrence is stretched as a task of its own, never through its master's slice.
            if (askYesNo(QStringLiteral("Sortir la date de la périodicité ?"), QStringLiteral("Déplacement")))
                Tasks::BoardWrites::CopyOutOccurrence({b.master, b.start, b.end}, newStart.toDateTime(), newEnd.toDateTime(),
                                                      Tasks::BoardWrites::RowChange(), hours);
        } else {
            Tasks::BoardWrites::MoveSlice({b.task, b.slice, b.start, b.end}, newStart.toDateTime(), newEnd.toDateTime(), hours);
        }
    }
    RefreshBoard();
}

// --- Pop-up actions ------------------------------------------------------------------------------------

void Planning::MenAction(const QString &code)
{
    // Carries out a menu code on the hovered bar, or at the stored menu position for the two
    // creation items. An unknown code does nothing.
    if (code == QLatin1String("MODIF")) {
        PicDetail_DblClick();
    } else if (code == QLatin1String("SUPP")) {
        deleteBar();
    } else if (code == QLatin1String("VERROU") || code == QLatin1String("DEVERROU")) {
        Tasks::BoardWrites::SetLockFlag(HoveredTaskId, code == QLatin1String("VERROU"));
        RefreshBoard();
    } else if (code == QLatin1String("NOUVTACHE") || code == QLatin1String("NOUVCONG")) {
        RangeSelecting = true;
        ReleaseFromMenu = true;
        // Plays the creation as a release at the place of the right press. The modifier 1 stands
        // for Shift, which finishCreation reads as a request for leave.
        PicDetail_MouseUp(0, code == QLatin1String("NOUVCONG") ? 1 : 0, MenuX, MenuY);
    }
}

// Finds out how much to delete, asks for confirmation and passes one request to the write side.
// For a series, Yes to the first question deletes the single occurrence at once; No goes on with
// the series as a whole.
void Planning::deleteBar()
{
    // An empty code or a lone "/" both mean that the bar is a task. The double click uses the same
    // test.
    const bool leave = !HoverLeaveCode.trimmed().isEmpty() && HoverLeaveCode.trimmed() != QLatin1String("/");
    if (leave && !LeaveRights[2]) {
        info(QStringLiteral("Vous n'avez pas le droit de supprimer des congés"));
        return;
    }
    const qint64 task = HoveredTaskId;
    const bool series = !HoverPeriodicParent.isEmpty() && HoverPeriodicFlag == QLatin1String("1");
    if (series && Msg::MsgBox(QStringLiteral("Supprimer uniquement l'occurence en cours ?"), Msg::YesNo | Msg::Question,
                              QStringLiteral("COnfirmation")) == Msg::ResYes) {
        Tasks::BoardWrites::DeleteOccurrence({HoverPeriodicParent.toLongLong(), GrabbedReadStart, GrabbedReadEnd});
        RefreshBoard();
        return;
    }
    const int pres = state.BoardPresentation;
    int links = 0, slices = 0;
    // Asked before any scope question, since the two counts decide which questions make sense. If
    // they cannot be had, nothing is deleted.
    if (!Tasks::BoardWrites::CountLinks(task, pres, &links, &slices))
        return;
    // A series is deleted whole: one of its slices alone would leave the rule without its task.
    if (series)
        slices = 1;
    using Scope = Tasks::BoardWrites::DeleteScope;
    // The widest scope is the starting value, and a Yes narrows it. A task with 1 slice and 3
    // links gets the row question only, one with 3 slices and 1 link the period question only, and
    // with several of both the period is asked if the row is refused. Refusing them all leaves the
    // whole task, so only the final confirmation cancels.
    Scope scope = Scope::WholeTask;
    const QString title = QStringLiteral("Suppression");
    auto ask = [&](const QString &q) { return Msg::MsgBox(q, Msg::YesNo | Msg::Question, title) == Msg::ResYes; };
    const QString qDate = QStringLiteral("Supprimer uniquement pour la période en cours ?");
    QString qRow;
    if (pres == 0)
        qRow = QStringLiteral("Supprimer uniquement l") + questionEnding(ResourceTerms) + ResourceTerms[0] + QStringLiteral(" en cours ?");
    else if (pres == 1)
        qRow = QStringLiteral("Supprimer uniquement l") + questionEnding(ClientTerms) + ClientTerms[0] + QStringLiteral(" en cours ?");
    // In presentation 2 the rows are neither resources nor clients, so there is no link to remove
    // and only the period can be singled out.
    if (pres == 2) {
        if (slices >= 2 && ask(qDate))
            scope = Scope::Slice;
    } else if (slices <= 1 && links <= 1) {
        scope = Scope::WholeTask;
    } else if (slices <= 1) {
        if (ask(qRow))
            scope = Scope::Row;
    } else if (links <= 1) {
        if (ask(qDate))
            scope = Scope::Slice;
    } else {
        const QString first = pres == 0 ? qRow
                                        : QStringLiteral("Supprimer uniquement pour l") + questionEnding(ClientTerms) + ClientTerms[0]
                                              + QStringLiteral(" en cours ?");
        if (ask(first))
            scope = Scope::Row;
        else if (ask(qDate))
            scope = Scope::Slice;
    }
    if (!askYesNo(QStringLiteral("Confirmez vous la suppression ?"), QStringLiteral("Confirmation")))
        return;
    Tasks::BoardWrites::DeleteRequest r;
    r.task = task;
    r.scope = scope;
    r.presentation = pres;
    r.rowKey = SelectedRowKey;
    r.slice = HoveredDateRow;
    r.readStart = GrabbedReadStart;
    r.readEnd = GrabbedReadEnd;
    r.occurrence = series && HoveredOccurrence > 0;
    Tasks::BoardWrites::DeleteFromBoard(r);
    RefreshBoard();
}

// --- Editors ---------------------------------------------------------------------------------------------

bool Planning::openTaskEditor(qint64 task, const BoardEdit::Range *range, qint64 rowKey)
{
    auto *w = new GesTaches(this);
    w->setWindowFlag(Qt::Dialog);
    // The window may be destroyed while its modal loop runs. The guarded pointer then turns null,
    // and the closing below is skipped rather than done on a dead object.
    QPointer<GesTaches> guard(w);
    if (task > 0) {
        w->NoTache->setText(QString::number(task));
    } else if (range) {
        // The row key goes into the field that matches what the rows stand for: client in
        // presentation 1, task type in 2, resource otherwise.
        QLabel *memo = state.BoardPresentation == 1 ? w->MemoClient : state.BoardPresentation == 2 ? w->MemoTypeTache : w->MemoRessource;
        memo->setText(QString::number(rowKey));
        w->DtDebut->setText(range->startDate.toString(QStringLiteral("dd/MM/yyyy")));
        w->TxtHeures[0]->setText(range->startTime.left(2));
        w->TxtMinutes[0]->setText(range->startTime.mid(3, 2));
        // The board writes the end of a day as 24:00, an hour an ordinary clock field does not
        // have. It is passed as midnight of the next day: the 12th at 24:00 becomes the 13th at
        // 00:00.
        if (range->endTime == QLatin1String("24:00")) {
            w->DtFin->setText(range->endDate.addDays(1).toString(QStringLiteral("dd/MM/yyyy")));
            w->TxtHeures[1]->setText(QStringLiteral("00"));
            w->TxtMinutes[1]->setText(QStringLiteral("00"));
        } else {
            w->DtFin->setText(range->endDate.toString(QStringLiteral("dd/MM/yyyy")));
            w->TxtHeures[1]->setText(range->endTime.left(2));
            w->TxtMinutes[1]->setText(range->endTime.mid(3, 2));
        }
    }
    // Cleared just before the window opens, so that afterwards the flag tells only about this
    // editing.
    PlanningNeedsRedraw = false;
    Modal::exec(w);
    if (guard) {
        guard->close();
        guard->deleteLater();
    }
    return true;
}

// Opens an existing leave entry when the number is positive, else a new one over the given range.
// The result is false only when there is neither an entry nor a range.
bool Planning::openLeaveEditor(qint64 entry, const BoardEdit::Range *range, qint64 rowKey)
{
    PlanningNeedsRedraw = false;
    // Must live until the function returns: it covers both ways of opening below.
    Modal::ScopedDepth depth;
    if (entry > 0) {
        GesIndispo::Open(this, entry);
        return true;
    }
    if (!range)
        return false;
    // Replaces whatever single character stands between hours and minutes with a colon, so "08h30"
    // would become "08:30".
    auto hhmm = [](const QString &t) { return t.left(2) + QLatin1Char(':') + t.mid(3, 2); };
    GesIndispo::OpenNew(this, rowKey, range->startDate, hhmm(range->startTime), range->endDate, hhmm(range->endTime));
    return true;
}

// Opens the editor of the bar under the drag box, identified by the tag alone. Rights on other
// people's entries are checked first, then the leave right, then the lock is taken; without the
// lock no editor opens.
void Planning::Carre_Click()
{
    ClosePopups();
    if (DragBoxTag.isEmpty())
        return;
    const bool task = DragBoxTag.startsWith(QLatin1Char('T'));
    if (!GrabbedIsOwn && !OthersTasksRights[1]) {
        info(task ? QStringLiteral("Vous ne pouvez pas modifier ") + theTask() + QStringLiteral(" de quelqu'un d'autre")
                  : QStringLiteral("Vous ne pouvez pas modifier les congés de quelqu'un d'autre"));
        Carre->hide();
        RangeSelecting = false;
        RefreshBoard();
        return;
    }
    // The right first: a refused editor keeps no lock.
    if (!task && !LeaveRights[1]) {
        info(QStringLiteral("Vous n'avez pas le droit de modifier les congés"));
        RefreshBoard();
        return;
    }
    const qint64 id = DragBoxTag.mid(1).toLongLong();
    // Stops the edge ticks while the editor is open, so that the cursor and button in that window
    // are not read as a stretch on the board behind it.
    Timer2->stop();
    PlanningNeedsRedraw = false;
    if (lecturesbase::TakeLock(0, id)) {
        if (task)
            openTaskEditor(id, nullptr, 0);
        else
            openLeaveEditor(id, nullptr, 0);
    }
    Timer2->start();
    if (PlanningNeedsRedraw)
        RefreshBoard();
    else
        Carre->hide();
}

// On an empty place this creates an entry, on a bar it opens its editor. The press before the
// double click has set PressX or filled GrabbedIsOwn, and both ways depend on it.
void Planning::PicDetail_DblClick()
{
    if (HoveredTaskId == 0) {
        RangeSelecting = true;
        // The position (0, 0) is the agreed sign for a double click: finishCreation then uses one
        // slot from PressX instead of the release point.
        PicDetail_MouseUp(0, 0, 0, 0);
        return;
    }
    const bool leave = !HoverLeaveCode.trimmed().isEmpty() && HoverLeaveCode.trimmed() != QLatin1String("/");
    if (!leave && !GrabbedIsOwn && !OthersTasksRights[1]) {
        info(QStringLiteral("Vous ne pouvez pas modifier ") + theTask() + QStringLiteral(" de quelqu'un d'autre"));
        return;
    }
    if (leave && !LeaveRights[1]) {
        info(QStringLiteral("Vous n'avez pas le droit de modifier les congés"));
        return;
    }
    if (leave && !GrabbedIsOwn && !OthersTasksRights[1]) {
        info(QStringLiteral("Vous ne pouvez pas modifier les congés de quelqu'un d'autre"));
        return;
    }
    // Kept in a local because PicDetail_MouseMove resets HoveredTaskId.
    const qint64 id = HoveredTaskId;
    Timer2->stop();
    PlanningNeedsRedraw = false;
    // The lock as for the drag box: the board's own edits wait while the window is open.
    if (lecturesbase::TakeLock(0, id)) {
        if (leave)
            openLeaveEditor(id, nullptr, 0);
        else
            openTaskEditor(id, nullptr, 0);
    }
    Timer2->start();
    if (PlanningNeedsRedraw)
        RefreshBoard();
}

// --- Date header -------------------------------------------------------------------------------------------

void Planning::PicDates_MouseDown(int button, int shift, double x, double)
{
    // The column pressed, counted from 0. Without a day width it is 0 as well, which leaves the
    // date branch below without effect.
    const int n = DayWidth > 0 ? int(std::floor(x / DayWidth)) : 0;
    const int count = ComboPres->count();
    if ((button == 1 || button == 2) && shift == 0 && count > 0) {
        // The pressed day is shown for a moment, then the first day goes back: the period
        // kind alone changes, with one reload.
        const int i = ComboPres->currentIndex();
        // Left goes back one period kind and right goes forward, wrapping at both ends: with 5
        // entries, a left press on index 0 selects 4 and a right press on index 4 selects 0.
        ComboPres->setCurrentIndex(button == 1 ? (i >= 1 ? i - 1 : count - 1) : (i < count - 1 ? i + 1 : 0));
        return;
    }
    if (n != 0) {
        const QDate d = Board::completeDate(TextDate->text(), PeriodStart.isValid() ? PeriodStart : QDate::currentDate());
        if (d.isValid()) {
            TextDate->setText(d.addDays(-n).toString(QStringLiteral("dd/MM/yyyy")));
            RefreshBoard();
        }
    }
}

// Passes the move on to the bar area's handler so that the header shows the date under the mouse
// in panel 3 too.
void Planning::PicDates_MouseMove(int button, int shift, double x, double y)
{
    setStatus(2, QString());
    PicDetail_MouseMove(button, shift, x, y);
}

#pragma once
// The board's data: the bar grid TabPlanning (one row per bar of the displayed period),
// the row list, the holiday list, the filter choices and fragments, and the board state
// that the Planning window shares with its loaders. No widget includes: the loaders run
// and are tested without a window.
//
// The grid keeps typed fields; the 36 column numbers stay the contract that drawing,
// mouse editing and printing read, through cellText()/setCellText().
//
// The filter bar (Frm_Haut with its fourteen boxes, the drop-downs, the filter loaders and the
// layout from the registry section Filtres) is the widget class FilterBar of planning/filterbar.h;
// it writes its choices into BoardState::filters and asks the window to refresh through a signal.

#include "planning/board/bartexts.h"
#include "core/database.h"
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QPair>
#include <QSharedData>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <array>
#include <memory>
#include <optional>

namespace BoardData {

struct BarTextPieces;

// Column numbers of TabPlanning.
enum Col : int {
    ColTask = 0,          // task number (qx_taches_desc.noid)
    ColRowKey = 1,        // resource / client / task type number by presentation
    ColRowLabel = 2,      // resource label (presentation 0), "//" otherwise
    ColStartDate = 3,     // "dd/mm/yyyy"
    ColStartTime = 4,     // "hh:mm"
    ColEndDate = 5,       // "dd/mm/yyyy"; the day before when the stored end is 00:00
    ColEndTime = 6,       // "hh:mm"; "24:00" when the stored end is 00:00
    ColTaskType = 7,
    ColUrgency = 8,       // "/" when none
    ColProject = 9,       // "/" when none
    ColComment = 10,      // empty when "/"
    ColBackColour = 11,   // 0x00BBGGRR as decimal text; default 12640511
    ColTextColour = 12,   // default 0
    ColLabel = 13,        // may hold CR LF
    ColLeft = 14,         // drawn rectangle, clipped to the period (drawing writes it)
    ColRight = 15,
    ColTop = 16,
    ColBottom = 17,
    ColBubble = 18,       // tooltip text, may hold CR LF
    ColContinuation = 19, // two flags "10", "01" ...; empty until drawn
    ColLane = 20,
    ColLaneMax = 21,      // empty = lane 0 only
    ColOverlaps = 22,     // "3*7*"
    ColUnused23 = 23,
    ColLeaveCode = 24,    // "/" for a task
    ColSlice = 25,        // qx_taches_dates.noiddate
    ColStartX = 26,       // unclipped horizontal start (drawing)
    ColEndX = 27,
    ColInSelection = 28,  // "1" inside the last dragged rectangle (mouse editing)
    ColLock = 29,         // "0" free, "1" locked, "2" administrative lock
    ColMaster = 30,       // periodic master number; empty for other tasks
    ColOccurrence = 31,   // 1-based occurrence number; empty for other tasks
    ColPeriodic = 32,     // "1" series row, "0" stored occurrence, empty otherwise
    ColAlert = 33,        // reminder number; empty when none
    ColOwnBar = 34,       // "1" the user's own bar
    ColUnused35 = 35,
    ColumnCount = 36
};

inline constexpr qint64 DefaultBarBackColour = 12640511; // C0E0FF: red 255, green 224, blue 192
inline constexpr qint64 DefaultBarTextColour = 0;

// "dd/mm/yyyy" and "hh:mm" as the grid writes them.
QString BoardDateText(const QDate &d);
// Writes BoardDateText's ten characters of d at out; false, writing nothing, when d is invalid
// or its year has not four digits (BoardDateText then gives "" or the calendar's own form).
bool WriteBoardDate(QChar *out, const QDate &d);
QString BoardTimeText(const QTime &t);

// The texts of a bar that are its own rather than its loader's: written into its cells, or
// given by a loader without a text source (see TabPlanning::setCellText). Loaded bars have none.
struct BarOwnTexts : QSharedData {
    QString rowLabel, urgency, project, comment; // cols 2, 8, 9, 10
    QString leaveCode = QStringLiteral("/");    // col 24
    QString label, bubble;                       // cols 13, 18 as given
    bool labelGiven = false, bubbleGiven = false;
};

// One bar. Empty cells are the zero values noted per field. A board holds tens of thousands:
// the texts that come from the loader stay in its source (textRecord), not in each bar.
struct BoardBar {
    qint64 task = 0;                 // col 0
    qint64 rowKey = 0;               // col 1
    QDateTime start;                 // cols 3, 4
    QDateTime end;                   // cols 5, 6 (as stored; the 24:00 rule applies to the texts)
    qint64 taskType = 0;             // col 7
    qint64 backColour = DefaultBarBackColour; // col 11
    qint64 textColour = DefaultBarTextColour; // col 12
    qint64 slice = 0;                // col 25
    qint64 master = 0;               // col 30; 0 = empty
    qint64 alert = 0;                // col 33; 0 = empty
    QSharedDataPointer<BarOwnTexts> own; // cols 2, 8-10, 13, 18, 24 when the bar has texts of its own
    float left = 0, right = 0, top = 0, bottom = 0; // cols 14-17
    float startX = 0, endX = 0;      // cols 26, 27
    int lane = 0;                    // col 20
    int laneMax = -1;                // col 21; -1 = empty
    int occurrence = 0;              // col 31; 0 = empty
    // Where the texts of the bar come from (the loader's record of the bar, see
    // TabPlanning::setTextSource); -1: the texts are its own.
    int textRecord = -1;
    qint8 lock = 0;                  // col 29
    qint8 periodic = -1;             // col 32; -1 = empty, 0, 1
    qint8 continuation = -1;         // col 19: -1 empty until drawn; bit 1 cut at the start, bit 2 at the end
    bool inSelection = false;        // col 28
    bool ownBar = false;             // col 34
    bool leave = false;              // col 24 holds a leave code

    bool isLeave() const { return leave; }
    // The shown end (24:00 rule): the day before and "24:00" when the stored end is at midnight.
    QDate shownEndDate() const;
    QString shownEndTime() const;
    void setContinuation(bool cutStart, bool cutEnd) { continuation = qint8((cutStart ? 1 : 0) | (cutEnd ? 2 : 0)); }
};

// Whether a leave code names a leave ("/" and blanks do not).
bool IsLeaveCode(const QString &code);

} // namespace BoardData
// Its members move as plain bytes: a growing grid is reallocated, not copied.
Q_DECLARE_TYPEINFO(BoardData::BoardBar, Q_RELOCATABLE_TYPE);
namespace BoardData {

// What the label and bubble of a loaded bar are made of: the pieces of a phrase but the dates,
// kept once by the loader for the bars that share them; the texts are built when read.
class BarTextSource {
public:
    virtual ~BarTextSource() = default;
    // The pieces of the letters given (see PhraseLetters); the others are left empty.
    virtual void pieces(int textRecord, BarTextPieces &out, quint32 letters) const = 0;
    void pieces(int textRecord, BarTextPieces &out) const { pieces(textRecord, out, AllPieceLetters); }
    // The grid's text column col (2, 8, 9, 10 or 24) of a record.
    virtual QString text(int textRecord, int col) const = 0;
};

// The grid: rows from 0, no header, 36 columns.
class TabPlanning {
public:
    void clear() { m_rows.clear(); m_texts.reset(); m_overlapSource = nullptr; m_givenOverlaps.clear(); }
    int rowCount() const { return m_rows.size(); }
    void setRowCount(int n) { m_rows.resize(n < 0 ? 0 : n); }
    int columnCount() const { return ColumnCount; }

    BoardBar &bar(int row) { return m_rows[row]; }
    const BoardBar &bar(int row) const { return m_rows[row]; }
    QVector<BoardBar> &bars() { return m_rows; }
    const QVector<BoardBar> &bars() const { return m_rows; }
    BoardBar &append(const BoardBar &b) { m_rows.append(b); return m_rows.last(); }
    BoardBar &append(BoardBar &&b) { m_rows.append(std::move(b)); return m_rows.last(); }
    void removeLast() { if (!m_rows.isEmpty()) m_rows.removeLast(); }

    // The phrases the label and the bubble are built with (PhrAffTache, PhrAffBulle).
    void setPhrases(const QString &label, const QString &bubble)
    {
        m_labelPhrase = label;
        m_bubblePhrase = bubble;
        m_labelLetters = PhraseLetters(label);
        m_bubbleLetters = PhraseLetters(bubble);
    }
    void setTextSource(std::shared_ptr<const BarTextSource> source) { m_texts = std::move(source); }
    // Where col 22 comes from: the placement of the bars (a row's overlaps, built when read).
    void setOverlapSource(std::function<QVector<int>(int row)> source)
    {
        m_overlapSource = std::move(source);
        m_givenOverlaps.clear();
    }
    // The rows that overlap a bar (col 22): as written, or from the placement.
    QVector<int> overlaps(int row) const;
    // Columns 13 and 18: the text given, or the one the phrase builds for the bar.
    QString label(int row) const;
    QString bubble(int row) const;
    // Column 13 as given, without the phrase ("" when none was).
    QString givenLabel(int row) const;

    // The column contract: every cell as the text the original grid held. Out of range: "".
    QString cellText(int row, int col) const;
    // Writes a cell from its text (the drawing's layout columns, column 28 ...).
    void setCellText(int row, int col, const QString &text);

    // The grid rows of each row key, as [first, last): the rows of one key are consecutive.
    QHash<qint64, QPair<int, int>> rowKeyRanges() const;
    // The row of a bar by its identity (cols 0, 25, 1, 31); -1 when absent.
    int findBar(qint64 task, qint64 slice, qint64 rowKey, int occurrence) const;

private:
    QString builtText(const BoardBar &b, const QString &phrase, quint32 letters) const;
    QString text(const BoardBar &b, int col) const;
    BarOwnTexts &ownTexts(BoardBar &b) const;
    QVector<BoardBar> m_rows;
    std::shared_ptr<const BarTextSource> m_texts;
    std::function<QVector<int>(int)> m_overlapSource;
    QHash<int, QVector<int>> m_givenOverlaps; // col 22 written as text, by row
    QString m_labelPhrase = QStringLiteral("E"), m_bubblePhrase = QStringLiteral("ACBCECF");
    // The pieces each phrase names: a bar's text is built of those alone.
    quint32 m_labelLetters = PhraseLetters(m_labelPhrase), m_bubbleLetters = PhraseLetters(m_bubblePhrase);
};

// One item of the row list ListViewRessource.
struct BoardRow {
    QString key;            // "C1", "C2" ...
    QString text;           // the row label
    int smallIcon = 0;      // built-in icon 1..9; 0 none
    QString pictureKey;     // "K" + n when a picture of the images folder is used, else empty
    int largeIcon = 0;      // 8 company, 9 task type; 0 not set
    QString typesoc;        // sub-item 1: client kind for clients, empty otherwise
    qint64 recordNo = 0;    // sub-item 2: resource / client / task type number
    qint64 backColour = 0;  // sub-item 3, as stored
    qint64 textColour = 0;  // sub-item 4, as stored
};

// Built-in icon numbers of the row list.
enum RowIcon : int {
    IconResourceToDefine = 1, IconResourceEquipment = 2, IconResourcePerson = 3, IconResourceType3 = 4,
    IconPersonCivility0 = 5, IconPersonCivility1 = 6, IconPersonCivility2 = 7,
    IconCompany = 8, IconTaskType = 9
};

struct BoardRowList {
    QVector<BoardRow> rows;
    QHash<QString, QImage> pictures; // "K" + n -> picture loaded from the images folder
    QStringList listImages;          // file names tried, in load order (n = position)
    QString signature;               // what the rows were read for (see LoadBoardRows)
    int indexOf(qint64 recordNo) const;
};

// One item of the holiday list ListViewJFer.
struct PublicHoliday {
    QString key;        // "C1" ...
    QString text;       // "dd/mm" (annual) or "dd/mm/yyyy"
    QString label;      // sub-item 1
    bool annual = false; // sub-item 2 "1"
    qint64 number = 0;  // sub-item 3
    QDate date;         // the stored date (annual ones carry year 2000)
};

struct HolidayList {
    QVector<PublicHoliday> items;
    bool loaded = false;
    // Whether a day is a holiday, compared as dates (no message for years past 2100).
    bool isHoliday(const QDate &day) const;
};

// Entry of a hidden grid of the zone and urgency boxes (TableauZone, TabUrgence): row 0 is
// the first entry ("Défaut" / "Toutes"), key "0".
struct ColourListEntry {
    QString key;        // noidzone / urgency code as text
    QString label;
    qint64 backColour = DefaultBarBackColour;
    int rank = -1;      // an urgency's: the rank of its row among equal codes (-1: the row the code names)
};

// A one-choice box of the filter bar as the loaders read it.
struct ListChoice {
    bool shown = true;
    int index = 0;      // 0 = the first entry (no filter)
    QString text;       // the shown text at index
    QString key;        // the twin list's entry at index (or the text for the company box)
    int rank = -1;      // a code list's: the rank of the entry's row among equal codes (-1: the row the code names)
};

// A multi-select drop-down as the loaders read it: entry 0 = all.
struct MultiChoice {
    bool shown = true;
    bool allTicked = true;
    QVector<QPair<QString, QString>> ticked; // (text, key) of the ticked entries 1.., in list order
};

// The filter bar's state, filled by the filter bar widget (planning/filterbar.h).
struct BoardFilterChoices {
    ListChoice team;        // LibEquipe / NoEquipe
    ListChoice closure;     // ComboCloture: 0 not closed, 1 closed, 2 all
    ListChoice clientType;  // TypeCli: 0 all, 1 companies, 2 persons
    ListChoice sector;      // LibSecteur / CodeSecteur
    ListChoice project;     // LibProjet / CodeProjet
    ListChoice doneState;   // EtatTache: 0 all, 1 done, 2 not done
    ListChoice step;        // LibEtape / NoEtape
    ListChoice company;     // ListEntPart (applies even while hidden)
    bool zoneShown = true;
    bool urgencyShown = true;
    MultiChoice resourceTypes; // drop-down 0
    MultiChoice taskTypes;     // drop-down 1
    QVector<ColourListEntry> TableauZone;
    QVector<ColourListEntry> TabUrgence;
    int SelectedZoneRow = 1;    // 1 = first entry = no filter
    int SelectedUrgencyRow = 1;
};

// The eleven filter fragments, each a condition without a leading "and", values bound.
struct BoardFilterClauses {
    Db::SqlStatement ResourceTypeClause, TaskTypeClause, ResourceClause, ProjectClause,
        ClientTypeClause, SectorClause, ClosureClause, ZoneClause, DoneStateClause,
        UrgencyClause, CompanyClause;
    // Step filter: not applied (empty), or the clients at the step ("-1" when none is left).
    bool stepApplied = false;
    QVector<qint64> StepClients;
    QString StepClientList;     // "" / "3,7" / "-1", as the print and the summary read it
    Db::SqlStatement StepClientCondition; // " s.noidsoc in (...)" built set-based
    QString FilterSummary;
    void clear();
};

// The board window's shared state, read by the loaders.
struct BoardState {
    // Period.
    QDate TextDate;                 // first displayed day
    int DisplayedDayCount = 1;      // days shown, at least 1
    // Presentation and display settings.
    int BoardPresentation = 0;      // 0 resources, 1 clients, 2 task types
    int BarColourMode = 0;          // 0 task type, 1 client/resource, 2 urgency, 3 zone
    QString PhrAffTache = QStringLiteral("E");
    QString PhrAffBulle = QStringLiteral("ACBCECF");
    std::array<bool, 3> LeaveRights = {true, true, true};       // create, modify, delete
    std::array<bool, 3> OtherTasksRights = {true, true, true};
    QString BoardRefreshStamp;
    bool EventsSuspended = false;
    bool BoardInitialised = false;
    // Filters.
    BoardFilterChoices filters;
    BoardFilterClauses clauses;
    // The company's working weekdays (Monday first) as the board's hours read them: the bars'
    // read expands the periodic rules on them. Unset, it reads them itself.
    std::optional<std::array<bool, 7>> WorkingDays;
    // Set by LoadBoardRows.
    QString ImagesFolder;
    QString UserResourceLabel;
    QString Caption;                // "Affichage du planning - ..."
};

// --- Loaders (planning/boarddata.cpp, boardrows.cpp, holidays.cpp ...) --------------
// Each shows its own messages through Msg::MsgBox and answers false after a failure.

enum class Reload { IfChanged, Always };

// Rows of the board and filter fragments. With Reload::IfChanged (scroll, resize) the rows are
// kept when the presentation, the filter choices and the stamp are those of the last read.
bool LoadBoardRows(BoardState &state, BoardRowList &rows, Reload mode = Reload::Always);
// Step filter: fills state.clauses' step members.
bool ApplyStepFilter(BoardState &state);
// Public holidays; IfChanged keeps a list already loaded.
bool LoadPublicHolidays(HolidayList &list, Reload mode = Reload::Always);
// The bars of the displayed period into the grid; a bounded number of statements per load.
bool LoadBoardBars(BoardState &state, TabPlanning &grid);

} // namespace BoardData

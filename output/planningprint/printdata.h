#pragma once
// The data of the planning drawing (print, page images, HTML export): its rows, public
// holidays, working hours, display settings and bars, loaded once per opening of the drawing
// window from the inputs its opener wrote. No widget includes. Where the drawing loads what
// the board loads, it goes through the board's own loaders with its differences passed in:
// the bars are read by the board's bar reader for the drawing's period, view and filter
// fragments, and only the columns of the drawing's grid are its own.

#include "planning/board/boarddata.h"
#include "planning/board/bartexts.h"
#include "planning/view/boardhours.h"
#include "core/helpers/boardsettings.h"

#include <QFont>
#include <functional>

namespace PlanningPrint {

// The inputs of the drawing window (written by its opener).
struct PrintInputs {
    QDate DateDeb;              // first day of the period
    QDate DateFin;              // the day after its last day
    int TypeAff = 0;            // 0 rows are resources, 1 clients, 2 task types
    int TypeCli = 0;            // clients view: 0 companies and persons, 1 companies, 2 persons
    // The filter fragments as the board built them: ClauseRess = ResourceTypeClause, ClauseEquipe
    // = ResourceClause, ClauseTache = TaskTypeClause, ClauseProjet = ProjectClause, ClauseTypeCli
    // = ClientTypeClause, ClauseSecteur = SectorClause, ClauseEntreprise = CompanyClause,
    // ClauseZone = ZoneClause, ClauseUrgence = UrgencyClause, ClauseEffect = DoneStateClause,
    // ClauseCloture = ClosureClause, ClauseSoc = the step clients (StepClientList and its condition).
    BoardData::BoardFilterClauses clauses;
    qint64 zoneFilter = -1;     // the zone of ClauseZone, -1 when none (the zone colours keep to it)
    bool DessinHtml = false;    // HTML export: every row on one page
};

// The display settings of the drawing (section "Planning").
struct PrintDisplay {
    Board::BoardDisplaySettings settings;
    int LabelColumnPercent = 20;
    int MaxRowHeight = 900;
    int RowsPerPage = 20;
    QString CoulAffTache = QStringLiteral("0"); // the colour mode, as the caption holds it
    QString BarPhrase = QStringLiteral("E");
    int colourMode() const { return CoulAffTache.toInt(); }
};

// Reads the display settings: the board's reader for the drawing's view, then the drawing's
// rows per page (every row on one page in HTML mode). rowCount: the rows loaded.
PrintDisplay LoadDisplaySettings(const Board::SettingReader &read, const PrintInputs &in, int rowCount,
                                 const QString &defaultFont, const Board::FontApplier &applyFont);

// The rows of the drawing: the board's row statement for the view and the fragments, read
// into the list; LongestRowLabel is the widest label in the font (at least "RESSOURCE").
// On a failure: the messages of the drawing and false.
bool LoadBoardRows(const PrintInputs &in, BoardData::BoardRowList &rows, QString *longestRowLabel, const QFont &font);

// The public holidays and the working hours of the drawing: the board's loaders serve it.
inline bool LoadPublicHolidays(BoardData::HolidayList &list) { return BoardData::LoadPublicHolidays(list); }
inline bool LoadWorkingHours(Board::BoardWorkingHours &hours) { return Board::LoadWorkingHours(hours); }

// The drawing's text of a bar from its phrase: letters A to L (C a line break, never two in a
// row), one blank between pieces, pieces empty or "/" skipped, any other character ignored.
QString BuildPrintPhraseText(const QString &phrase, const BoardData::BarTextPieces &pieces);

// The drawing's grid of bars: the bars as the board's grid holds them (dates, colours,
// layout columns, occurrence numbers), with the drawing's own columns: 13 the bar text from
// the drawing's phrase, 28 the bar's clients one per line and 29 its resources with "<BR>"
// between them (both through the HTML converter of the export, when one is set). It records
// no lock or ownership state.
class PrintGrid {
public:
    BoardData::TabPlanning &bars() { return m_bars; }
    const BoardData::TabPlanning &bars() const { return m_bars; }
    int rowCount() const { return m_bars.rowCount(); }
    QString cellText(int row, int col) const;
    QString clientLines(int row) const;
    QString resourceLines(int row) const;
    // The converter of texts for HTML that each name of columns 28 and 29 goes through.
    static void setHtmlConverter(std::function<QString(const QString &)> convert);

private:
    friend bool LoadBoardBars(const PrintInputs &, const PrintDisplay &, const Board::BoardWorkingHours &, PrintGrid &);
    BoardData::TabPlanning m_bars;
    std::shared_ptr<const BoardData::BoardSource> m_source;
    QString m_phrase;
};

// The bars of the period through the board's reader, the periodic rules expanded on the working
// days of the hours read; the grid of the drawing from them.
// On a failure: the messages of the board's bar loader and false.
bool LoadBoardBars(const PrintInputs &in, const PrintDisplay &display, const Board::BoardWorkingHours &hours, PrintGrid &grid);

} // namespace PlanningPrint

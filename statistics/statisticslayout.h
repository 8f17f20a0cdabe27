#pragma once
// What the two statistics windows show and print, without any widget: the entries of their
// lists, the result columns of each report type, the period presets and the print title.
// The entity words are read at each call, so a change made in the settings shows at once.

#include "statistics/reportengine.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

namespace Statistics {

// One column of the result list: header text, width in twips (0 hides it), alignment.
struct ListColumn {
    QString title;
    int width = 0;
    bool right = false;
};

struct ReportLayout {
    bool known = false;            // false: no report type of the window; no column at all
    QVector<ListColumn> columns;
    bool stateFilterShown = true;  // the task state filter and its label
};

// The report types offered by a window, in list order.
QStringList ReportTypeEntries(Entity entity);
// The task state filter: every task, done, not done (agreeing with the task word).
QStringList TaskStateEntries();
// The period presets, in list order.
QStringList PeriodPresetEntries();

// The columns of a report type. entityChoice is the 1-based entry of the entity list (1 =
// every entity, which shows the entity column where the report sets it by choice); taskState
// the position of the state filter (2 hides the end-of-task column of the task detail).
ReportLayout LayoutOf(Entity entity, int reportType, int entityChoice, int taskState);

// How a report prints its cells.
enum class PrintStyle {
    Plain,
    TaskDetail,   // the rows whose third cell is "O" are block headings, bold and shaded
    CostLines,    // the last row (the totals) is shaded
};
PrintStyle PrintStyleOf(Entity entity, int reportType);
// The print title of a report type; empty when the position is not a type of the window.
QString PrintTitleOf(Entity entity, int reportType);

// The two lines of a print title.
struct PrintHeading {
    QString title;               // the type's title, or the window's caption
    QStringList filterPieces;    // the chosen filters' texts, in the window's order
    QString from, to;            // the date boxes as they stand
    QString stateText;           // the chosen task state; empty when it is the first entry
};
// First line, then a carriage return (character 13 alone) and the period and state line
// when there is one.
QString PrintTitle(const PrintHeading &heading);

// The table handed to the print preview: the header row in bold, the grid widths twice the
// list's widths in twips, right-aligned cells with "|R" (never the first cell), and the
// special rows of the style.
Preview::Tableau PrintTable(const QVector<ListColumn> &columns, const ResultList &rows, PrintStyle style);

// The first weekday setting (PrefPlan/PremJour) as a day of week, Monday = 1 to Sunday = 7:
// only its digits count, and a value above 6 counts as Monday.
int FirstWeekday(const QString &premJour);
// The period of a preset (0 today .. 5 the current year) on a given day; false for a position
// outside the list (the boxes then keep their text).
bool PresetPeriod(int position, const QDate &today, int firstWeekday, QDate &from, QDate &to);

} // namespace Statistics

#pragma once
// The nine period kinds of the board: how long the displayed period is, into how many
// slots a day is cut for the mouse, and the step to which times are rounded.

#include <QDate>
#include <QString>
#include <QStringList>

namespace Board {

enum PeriodKindIndex {
    KindDay = 0, KindNbDays = 1, KindWeek = 2, KindTwoWeeks = 3, KindMonth = 4,
    KindTwoMonths = 5, KindQuarter = 6, KindHalfYear = 7, KindYear = 8
};

// The captions of the main window's period names, items 0 to 8, as in force now (the
// design captions when there is no main window).
QStringList periodCaptions();
// The design captions ("Journalier" .. "Annuel").
QStringList defaultPeriodCaptions();

// The index of a kind text: exact comparison with the captions of 0, 1, 2, 3, 5, 6, 7, 8 in
// that order; anything else is the monthly kind (4).
int periodKindIndex(const QString &kind, const QStringList &captions);

struct PeriodScale {
    float DaySubdivisions = 2;
    int TimeStepMinutes = 30;
};
// The scale of a kind; dayHours is the working day's length (a value from it that comes
// out zero or negative gives 24). The number-of-days kind gives 2 / 30 (its table applies
// when the period is known).
PeriodScale scaleForKind(int kind, float dayHours);
// The number-of-days table.
PeriodScale scaleForDays(int days, float dayHours);

// The last day shown from start for a kind (nbDays for the number-of-days kind; values
// below 1 show one day). Months and years keep the day number or fall back to the last day.
QDate periodEndDate(int kind, const QDate &start, int nbDays);
// Days from start to end plus one; at least 1.
int displayedDayCount(const QDate &start, const QDate &end);
// Moves a date by a step: +30 / -30 are one calendar month, any other value days.
QDate stepDate(const QDate &date, int step);

// Completes a typed date as the board's date box does: one or two characters are a day of
// the current month, four ddmm, five dd/mm, six ddmmyy, eight ddmmyyyy or dd/mm/yy, ten
// dd/mm/yyyy; the missing parts come from today. Any other text gives an invalid date.
// A date before 01/01/1850 or after 01/01/2100 gives an invalid date and *outOfRange true.
QDate completeDate(const QString &text, const QDate &today, bool *outOfRange = nullptr);
// The same, showing "Date incorrecte 1850 -> 2100" for a date out of range.
QDate completeDateWithMessage(const QString &text, const QDate &today);

} // namespace Board

#pragma once
// Helpers that every window calls: SQL text and numbers, date and time entry, working-day
// and hour counts, the pick-list request, the computer's name and the program's folders.
// No widget is needed by anything here except SelectAllText and CopyListViewLayout.

#include "core/database.h"

#include <QDate>
#include <QString>
#include <array>
#include <functional>

class QObject;
class QWidget;
class QTreeWidget;
class QStatusBar;

namespace General {

// --- SQL text and numbers --------------------------------------------------------------

// Trims the spaces, doubles every apostrophe, gives defaultValue for an empty result and
// trims again: the text to write between apostrophes. NUL characters are dropped.
QString QuoteSqlText(const QString &text, const QString &defaultValue = QString());
// The same normalisation without doubling, for a text that is bound as a parameter.
QString NormalizeSqlText(const QString &text, const QString &defaultValue = QStringLiteral("/"));

// The digits 0-9 of text, in order.
QString KeepDigits(const QString &text);

// The text for a message: every character that shows nothing or looks like another (controls,
// format characters, spaces but the plain one, line breaks, a lone surrogate) as its code,
// "[U+0085]".
QString VisibleText(const QString &text);
// The characters of a text, each as its code with its place and length (2 for a surrogate
// pair); a lone surrogate keeps its own code (toUcs4 would give U+FFFD in its place). f returns
// false to stop.
void ForEachCharacter(const QString &text, const std::function<bool(char32_t code, qsizetype at, qsizetype length)> &f);

// Normalises a typed decimal number with the regional separator (DecimalSeparator is set
// again at each call): sign first, one separator, no leading zeros, exactly `decimals`
// decimals (cut, not rounded; 0 = integer part alone). The overload taking a variable
// also rewrites it, as the windows expect of their boxes.
QString FormatDecimalText(int decimals, const QString &text);
QString FormatDecimalText(int decimals, QString &text);
// The same with "." as separator, whatever the regional settings: a bare SQL number.
QString FormatDecimalForSql(int decimals, const QString &text);
QString FormatDecimalForSql(int decimals, QString &text);
// Rounds half away from zero to `decimals` decimals, regional separator.
QString RoundDecimalText(int decimals, const QString &text);
// amount (read as FormatDecimalText reads it, cut to `decimals`) times a whole factor, worked
// on the decimal digits (never through binary floating point: 3 x 0,35 = 1,05), written with
// the regional separator and exactly `decimals` decimals.
QString MultiplyDecimalText(int decimals, const QString &amount, qint64 factor);
// A number read from a money or real column as the text FormatDecimalText takes: 15
// significant digits, so that 1.05 stored as 1.0499999999999998 reads "1.05".
QString StoredNumberText(double value);

// The regional decimal separator ("," or "."), as the default QLocale writes numbers.
QString RegionalDecimalSeparator();
// A single-precision value as text: seven significant digits, regional separator.
QString SingleToText(float value);

// --- Date and time entry ---------------------------------------------------------------

// Reads a day-first date ("d/m/yy" to "dd/mm/yyyy"; two-digit years 00-29 are 2000-2029,
// 30-99 are 1930-1999). Invalid QDate when the text is no such date.
QDate ParseDayFirstDate(const QString &text);

// Completes a typed date when its box is left: mode 1 gives "dd/mm/yyyy" (a date outside
// 01/01/1850 .. 01/01/2100 shows "Date incorrecte 1850 -> 2100" and gives ""); any other
// mode gives "dd/mm", checked as a yearly date (29/02 is accepted). "" when no date.
QString CompleteDateText(const QString &text, int mode);
QString CompleteDateText(QString &text, int mode);

// A typed time as "hh:mm" (not range-checked).
QString NormalizeTimeText(const QString &text);

// The text of an hours box (hours true: 00-23) or a minutes box (00-59) once it is left: its
// digits, "00" for none or 0, the highest value above the range, two digits.
QString BoundTimeText(const QString &text, bool hours);
// One step of a time box's spin button: up adds one and down takes one away, wrapping within
// the box (hours 23 -> 00, minutes 00 -> 59); two digits.
QString StepTimeText(const QString &text, bool hours, bool up);

// ISO 8601 week number, 1 to 53 (0 for an invalid date).
int IsoWeekNumber(const QDate &date);

// --- Working-day and hour counts -------------------------------------------------------

// Hours from fromTime to toTime ("hh:mm"), negative when toTime is earlier.
float HoursBetween(const QString &fromTime, const QString &toTime);

// Working days and hours of a time slice, two decimals, regional separator; "0" when a
// date or time of the slice is empty. workingDays: seven characters, Monday first, "0" off.
// An end at 00:00 of a later day counts as 24:00 of the day before (every count of a slice
// ending at midnight goes through here).
QString TaskDurationDays(const QString &startDate, const QString &startTime, const QString &endDate,
                         const QString &endTime, const QString &dayStart, const QString &dayEnd,
                         const QString &workingDays);
QString TaskDurationHours(const QString &startDate, const QString &startTime, const QString &endDate,
                          const QString &endTime, const QString &dayStart, const QString &dayEnd,
                          const QString &workingDays = QString());

// --- Form and list helpers -------------------------------------------------------------

// Selects the whole text of a box (line edit, editable combo, spin box, text edit).
void SelectAllText(QWidget *textBox);

// The pick-list request handed to the generic list window and answered by it.
struct ListWindowSetup {
    static constexpr int Columns = 11;
    QString Caption;
    Db::SqlStatement Sql;
    std::array<bool, Columns> Used;
    std::array<QString, Columns> Title;
    std::array<QString, Columns> Kind;
    std::array<QString, Columns> Result;
    std::array<int, Columns> Width;   // twips; 0 hides a used column
    bool Chosen = false;              // set by the list window when a row is validated
    int Icon = 1;
};
// Every column hidden, kind "L", width 1500, no result, nothing chosen, image 1.
ListWindowSetup NewListWindowSetup();
inline ListWindowSetup ListWindowParams = NewListWindowSetup();

// This computer's name, cached for the run and stored in ComputerName: the setting
// UTIL/Poste when it is not empty (host names such as "debian" repeat across machines,
// and locks rely on the name), else the host name; at most 52 characters.
QString GetComputerName();
// Replaces the cached name (tests: two workstations); an empty name clears the cache.
void SetComputerNameForTests(const QString &name);

// The user's writable data folder (GenericDataLocation + "/quibrix"), created on demand.
QString DataFolder();
// The "Icones" folder of the data folder.
QString IconFolder();
// Creates the "Icones" folder when nothing of that name exists; errors are ignored.
void EnsureIconFolder();

// Gives target the place, size and column headers of source (keys "Col1", "Col2" ...
// in the header's UserRole).
void CopyListViewLayout(const QTreeWidget *source, QTreeWidget *target);

// Names an element of a control array as every window does: objectName "<array>_<index>" and
// the index in the property ControlIndexProperty, which the language files read.
inline constexpr const char *ControlIndexProperty = "qxIndex";
void NameArrayElement(QObject *control, const QString &arrayName, int index);

// A status bar one line of text high, its panels framed, even while they are empty.
void MakeStatusBarReadable(QStatusBar *bar);

} // namespace General

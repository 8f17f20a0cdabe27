#pragma once
// Weekly hour profiles without any window: the range list of a profile (its only model),
// its normalisation with the weekly total, the scale of the week drawing and its two
// conversions between a time and a vertical position (in twips), the first-weekday rotation,
// the widening of the hours shown, the check of a new or moved range, the storage in
// qx_profil / qx_profildet and the display preferences of the section PrefPlan.

#include "core/database.h"
#include "core/helpers/listwrite.h"
#include "core/helpers/transaction.h"
#include "resources/worktime/worktimestore.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <array>

namespace Profile {

// "Lundi" .. "Dimanche", weekday 0 (Monday) to 6.
const QStringList &WeekdayNames();

// One row of the range list.
struct Range {
    QString day;       // the weekday's name in capital letters, as stored
    QString start;     // "hh:mm"
    QString end;       // "hh:mm", "24:00" allowed
    QString duration;  // "hh:mm", written by NormalizeRanges
    QString sortKey;   // column position then start ("209:30"), written by NormalizeRanges
};

// --- Time and position --------------------------------------------------------------------

// Decimal hours of "hh:mm": hours + ((minutes x 100) / 60) / 100; "24:00" is 24.
double TimeValue(const QString &t);

// The scale of one drawing: FirstHour lies H/20 below the top, LastHour at 0.95 x H.
struct Scale {
    double firstHour = 8, lastHour = 18;
    double height = 5100;       // H, twips
    double hoursPerUnit = 0;    // (last - first) / (H - H/10)
    double unitsPerHour = 0;
};
// A height of 0 or less (a widget never shown) takes designHeight, and a first hour not
// below the last is moved one hour under it, so that the scale never divides by zero.
Scale MakeScale(double firstHour, double lastHour, double height, double designHeight = 5100);
double TimeToY(const Scale &s, const QString &time);
// The time at y, snapped to snapMinutes (0 counts as 1) and kept within 00:00 .. 24:00.
QString TimeTextFromY(const Scale &s, double y, int snapMinutes);

// Column of each weekday (0 Monday .. 6 Sunday) when the drawing starts on firstWeekday.
std::array<int, 7> DayColumns(int firstWeekday);
// The caption of each column, from the left.
QStringList ColumnCaptions(int firstWeekday);

// --- The range list -----------------------------------------------------------------------

// Drops zero-length ranges, swaps inverted ones, writes durations and sort keys (a day that
// names no column keeps its key) and sorts by key; the total in minutes goes to *total.
// True when a range was dropped or swapped.
bool NormalizeRanges(QVector<Range> &ranges, const QStringList &captions, int *total);
// "37:30"; three digits of hours from 100 on.
QString TotalText(int minutes);

// The hours shown widened so that every range stays visible (each keeps first < last).
int WidenFirstHour(int firstHour, int lastHour, const QVector<Range> &ranges);
int WidenLastHour(int firstHour, int lastHour, const QVector<Range> &ranges);

enum class RangeCheck { Accepted, OutsideHours, Overlap };
// A range in the column captioned day, against every other range of that day (skip: the row
// being moved or stretched, -1 for a new range). Touching ranges are accepted.
RangeCheck ValidateRange(const QVector<Range> &ranges, const QString &start, const QString &end, const QString &day,
                         double firstHour, double lastHour, int skip = -1);

// --- Storage ------------------------------------------------------------------------------

// The label and the ranges of a profile (days upper-cased, times normalised), unsorted.
WorkTime::Read LoadProfile(Db::Database &db, qint64 number, QString *label, QVector<Range> *ranges);
// The profile as SaveProfile compares it: its label, and the ranges of each day.
ListWrite::Rows ProfileRows(const QString &label, const QVector<Range> &ranges);
// Writes the label and the ranges in one transaction; *number 0 gives a new number (the
// highest plus one). With read (ProfileRows of the profile as the window read it) only the
// label and the days changed since are written; Refused, with the keys in *conflicts, when
// another workstation changed one of them too, or with ListWrite::GoneKey alone when the
// profile was deleted since (nothing is written). Without read the profile is written as given. ReadFailed for the
// number or the existence read.
Tx::Outcome SaveProfile(Db::Database &db, qint64 *number, const QString &label, const QVector<Range> &ranges,
                        const ListWrite::Rows *read = nullptr, QStringList *conflicts = nullptr);

// --- Display preferences (PrefPlan) -------------------------------------------------------

inline constexpr qint32 DefaultRangeColour = 255;        // red
inline constexpr qint32 DefaultBackColour = 16777152;    // light cyan
inline constexpr int SnapChoices[5] = {5, 10, 15, 20, 30};
struct Preferences {
    int firstWeekday = 0;   // PremJour
    int interval = 2;       // Intervalle: index of SnapChoices
    qint32 rangeColour = DefaultRangeColour;  // CoulActiv
    qint32 backColour = DefaultBackColour;    // ArrPlan
    bool rangeColourValid = true;             // CoulActiv holds a number
};
// outOfRangeInterval: the index a stored interval outside 0..4 falls back to (the editor
// takes 2, 15 minutes; the resource card 4, 30 minutes). A colour that is not a number gives
// the default in the editor; the card reads backColour 0 and rangeColourValid false then.
Preferences ReadPreferences(int outOfRangeInterval, bool cardReading = false);
void StoreFirstWeekday(int index);
void StoreInterval(int index);
void StoreRangeColour(qint32 colour);
void StoreBackColour(qint32 colour);

} // namespace Profile

#pragma once
// What the task window's date, time and reminder fields compute, without the window: the
// company's working day as the day and hour counts use it, the reminder lead times, the slice
// of a periodic master and the predefined time slots.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

namespace Tasks {

// The working day of the counts: day start rounded down and day end rounded up to the full
// hour ("24:00" for midnight), and the working weekdays, Monday first.
struct PlanningHours {
    QString dayStart = QStringLiteral("09:00");
    QString dayEnd = QStringLiteral("18:00");
    QString workingDays = QStringLiteral("1111100");
};

// From the stored qx_paramplan values; a value that is not of the form "hh:mm" (or a mask that
// is not seven characters) keeps its default.
PlanningHours PlanningHoursFrom(const QString &hordeb, const QString &horfin, const QString &jourstrav);

// Reads the company's working day (no row: the defaults). A failed read shows
// "Erreur lors de la lecture des horaires" and returns false.
bool LoadPlanningHours(PlanningHours &hours);

// The day and hour counts of a period typed as texts ("dd/mm/yyyy", "hh:mm").
QString PeriodDays(const PlanningHours &h, const QString &startDate, const QString &startTime, const QString &endDate,
                   const QString &endTime);
QString PeriodHours(const PlanningHours &h, const QString &startDate, const QString &startTime, const QString &endDate,
                    const QString &endTime);

// --- Reminder lead times --------------------------------------------------------------------

// The 27 entries of the lead-time list; entry 0 is "Pas d'alerte".
const QStringList &AlertLeadCaptions();
// Minutes of an entry (0 for entry 0, or none).
int AlertLeadMinutes(int entry);

// --- Periodic master ------------------------------------------------------------------------

// The period of a master built from its rule list: start = first day at the start hour, end =
// that day plus the end-day offset at the end hour. Texts as the date boxes hold them; false
// when the rule has no first day.
struct PeriodTexts {
    QString startDate, startHours, startMinutes, endDate, endHours, endMinutes;
};
bool PeriodFromRule(const QStringList &rule, PeriodTexts &period);

// --- Predefined time slots ------------------------------------------------------------------

struct PredefinedSlot {
    qint64 number = 0;
    QString label;
};
// Every slot ordered by label. False after "Erreur lors de la lecture des horaires prédéfinis".
bool ReadPredefinedSlots(QVector<PredefinedSlot> &entries);

enum class SlotRead { Found, Missing, Failed };
struct SlotTimes {
    QString hordeb, horfin;
    int jourfin = 0;  // 1: the slot ends the next day
};
// One slot's times; Failed after the same message.
SlotRead ReadPredefinedSlot(qint64 number, SlotTimes &times);

// Where a slot ends as the date and time boxes take it: the end time and the days after the
// start day. An end at "24:00" is the midnight that begins the next day (00:00), since an
// hour box holds at most 23.
struct SlotEnd {
    QString time;
    int days = 0;
};
SlotEnd SlotEndOf(const SlotTimes &times);

} // namespace Tasks

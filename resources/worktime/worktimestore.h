#pragma once
// The working-time catalogues, without any window: the company's hours (the one row of
// qx_paramplan), the predefined time slots (qx_horpredef), the leave types (qx_conges) and
// the public holidays (qx_joursferies). Every write is one transaction; a new number is the
// highest plus one, read inside it under the write lock. Messages are the windows'.

#include "core/database.h"
#include "core/helpers/listwrite.h"
#include "core/helpers/transaction.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <array>

namespace WorkTime {

// Create, modify, delete, as CurrentRights holds them.
using Rights = std::array<bool, 3>;

enum class Read { Found, Missing, Failed };

// --- Company hours ------------------------------------------------------------------------

// The nine times, in the order of the window's time fields 0 to 8, and the working weekdays.
inline constexpr int CompanyTimeCount = 9;
extern const char *const CompanyTimeColumns[CompanyTimeCount]; // hordeb, horfin, durjour, ...
struct CompanyHours {
    std::array<QString, CompanyTimeCount> times;   // "hh:mm"
    QString jourstrav;                             // Monday first, "1" working
};
// What every reader uses while the table has no row.
CompanyHours DefaultCompanyHours();
// The first row (a null column keeps its default). Missing: the defaults, Monday to Friday.
Read LoadCompanyHours(Db::Database &db, CompanyHours *hours);
// The hours as SaveCompanyHours compares them: the nine times together, and the working days.
ListWrite::Rows CompanyHoursRows(const CompanyHours &hours);
// Rewrites every row, or inserts the first one. Each time is bounded first (00:00 to 23:59)
// so that only digits and ":" are ever stored. With read (CompanyHoursRows of the hours as the
// window read them) the times or the days changed since take the window's values and the others
// those of the first row as stored now (nothing is written when nothing changed); Refused, with
// the keys in *conflicts, when another workstation changed them too. Without read, the values
// that differ from the first row's are written as given.
Tx::Outcome SaveCompanyHours(Db::Database &db, const CompanyHours &hours, const ListWrite::Rows *read = nullptr,
                             QStringList *conflicts = nullptr);

// --- Predefined time slots ----------------------------------------------------------------

struct TimeSlot {
    qint64 number = 0;       // 0: a new slot (the save gives it the next number)
    QString label;           // "" for none
    QString start = QStringLiteral("09:00");
    QString end = QStringLiteral("18:00");
    int endDay = 0;          // 1: the slot ends the next day
};
// Every slot, in the order of its start time.
bool ListTimeSlots(Db::Database &db, QVector<TimeSlot> *list);
Read LoadTimeSlot(Db::Database &db, qint64 number, TimeSlot *slot);
// The slot as SaveTimeSlot compares it: its label, times and end day.
ListWrite::Rows TimeSlotRows(const TimeSlot &slot);
// Inserts (number 0) or updates the slot; slot->number holds its number once stored. With read
// (TimeSlotRows of the slot as the window read it, empty for a new one) only the fields this user
// changed are written (ListWrite::SaveEntry): Refused, nothing written, with the fields that
// another workstation changed too in *conflicts, or ListWrite::GoneKey (deleted since). Without
// read the slot is written as given (inserted again when it has gone). ReadFailed for the
// number or the existence read.
Tx::Outcome SaveTimeSlot(Db::Database &db, TimeSlot *slot, const ListWrite::Rows *read = nullptr, QStringList *conflicts = nullptr);
Tx::Outcome DeleteTimeSlot(Db::Database &db, qint64 number);

// --- Leave types --------------------------------------------------------------------------

inline constexpr qint32 DefaultLeaveBackColour = 0xC0FFFF;
struct LeaveType {
    QString code;            // as typed, trimmed
    QString label;           // "" for none
    QDate start, end;        // only the day and the month count (stored in 2000)
    int number = 0;          // default number of days
    qint32 back = DefaultLeaveBackColour;
    qint32 text = 0;
    // Which of the rows of an equal code (an older database's, ranked) this one is; -1 for the
    // row the code names (the one stored with the same text, else the first ranked).
    int rank = -1;
};
// Every type, by code (equal codes by rank).
bool ListLeaveTypes(Db::Database &db, QVector<LeaveType> *types);
// The row of code and rank (rank -1: the row the code names), its rank read into type.
Read LoadLeaveType(Db::Database &db, const QString &code, int rank, LeaveType *type);
// The type as SaveLeaveType compares it: its label, dates, number and colours.
ListWrite::Rows LeaveTypeRows(const LeaveType &type);
// Writes the row of type.code and type.rank alone (rank -1: the row the code names), or a new
// one when there is none. With read (LeaveTypeRows of the type as the window read it, empty for
// a code it did not find) only the fields this user changed are written (ListWrite::SaveEntry):
// Refused, nothing written, with the fields that another workstation changed too in *conflicts,
// or ListWrite::GoneKey (deleted since) or ListWrite::ExistsKey (a new code stored since).
// Refused with no conflict: the right to create (a new code) or to modify (a stored one) is
// missing.
Tx::Outcome SaveLeaveType(Db::Database &db, const LeaveType &type, const Rights &rights, const ListWrite::Rows *read = nullptr,
                          QStringList *conflicts = nullptr);
// Deletes the row of code and rank alone, in the task writers' turn. Refused without the delete
// right, or when a live task row is of that type (*inUse set). ReadFailed when the use could not
// be checked.
Tx::Outcome DeleteLeaveType(Db::Database &db, const QString &code, int rank, const Rights &rights, bool *inUse);

// --- Public holidays ----------------------------------------------------------------------

struct Holiday {
    qint64 number = 0;       // 0: a new holiday
    QDate date;              // an annual holiday: day and month, year 2000
    bool annual = true;
    QString label;
};
// Annual holidays first, each group from the latest date; rows without a date are left out.
bool ListHolidays(Db::Database &db, QVector<Holiday> *holidays);
Read LoadHoliday(Db::Database &db, qint64 number, Holiday *holiday);
// The holiday as SaveHoliday compares it: its date, whether annual, and its label.
ListWrite::Rows HolidayRows(const Holiday &holiday);
// Drops rows without a date, then inserts or updates; holiday->number holds its number. With
// read (HolidayRows of the holiday as the window read it, empty for a new one) only the fields
// this user changed are written (ListWrite::SaveEntry): Refused, nothing written, with the
// fields that another workstation changed too in *conflicts, or ListWrite::GoneKey (deleted
// since). Refused with no conflict: the create (new) or modify (stored) right is missing.
Tx::Outcome SaveHoliday(Db::Database &db, Holiday *holiday, const Rights &rights, const ListWrite::Rows *read = nullptr,
                        QStringList *conflicts = nullptr);
Tx::Outcome DeleteHoliday(Db::Database &db, qint64 number, const Rights &rights);

// A day and month as stored without a year (2000, a leap year, so 29/02 keeps).
QDate YearlessDate(const QDate &date);

} // namespace WorkTime

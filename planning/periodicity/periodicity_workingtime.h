#pragma once
// The company's working time (the single qx_paramplan row): day start and end, and the
// working-weekday mask. Read directly, once per opening of the windows that need it.

#include "planning/periodicity/occurrences.h"

#include <QString>

namespace Db {
class Database;
}

namespace Periodicity {

struct CompanyWorkingTime {
    QString hordeb;    // "hh:mm" as stored
    QString horfin;
    QString jourstrav; // 7 x "1"/"0", Monday first
};

// Reads the qx_paramplan row without any message: Ok (row read), NotFound (no row) or Error.
ReadStatus ReadCompanyWorkingTime(Db::Database &db, CompanyWorkingTime &time);

// Working days from a jourstrav mask: a "1" sets the day, another digit clears it, a missing
// or non-digit character keeps the preset.
WorkingDays WorkingDaysFromMask(const QString &jourstrav, const WorkingDays &preset = DefaultWorkingDays());

// The LoadWorkingHours of the windows that expand rules (statistics, print): days preset to
// Monday to Friday, then read from qx_paramplan; no row keeps the preset. A read error shows
// "Erreur lors de la lecture des horaires" (title "Erreur", critical) and returns false.
bool LoadWorkingDays(Db::Database &db, WorkingDays &days);

} // namespace Periodicity

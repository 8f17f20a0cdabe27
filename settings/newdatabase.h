#pragma once
// What the new-database assistant writes into a new database: sample resources, clients,
// task types, urgencies and the company's working hours, in one transaction; and the rules
// of its fields (the database name, the hour and minute boxes).

#include <QString>
#include <array>

namespace NewDatabase {

struct Sample {
    int humans = 5, equipment = 2, companies = 5, persons = 1;
    std::array<QString, 5> tasks;
    std::array<QString, 2> urgencies;
    std::array<QString, 9> times;   // "hh:mm": start, end, length of a day, the two half days, the whole day
    std::array<bool, 7> days{};     // Monday first
};

// Writes the sample rows into SharedDatabase in one transaction: all of them or none. False
// after "Erreur lors de la mise à jour de la base".
bool Fill(const Sample &s);

// The weekday mask: "1" for a working day, Monday first.
QString DaysMask(const std::array<bool, 7> &days);

// A database name that can be a file name in the chosen folder: not blank, no "/" or "\",
// no control character, not "." or "..".
bool NameIsUsable(const QString &name);

// An hour (limit 24) or minute (limit 60) box when it is left: its digits, at most
// limit - 1, two digits.
QString NormalisedTime(const QString &text, int limit);
// The box after a spin step (+1 or -1), wrapping within 0 .. limit - 1.
QString SteppedTime(const QString &text, int limit, int step);

} // namespace NewDatabase

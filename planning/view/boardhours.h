#pragma once
// The company's working day as the board uses it (one row of qx_paramplan), normalised to
// "HH:MM" texts, and the one piece of hour arithmetic that the board's drawing shares.

#include <QString>
#include <QStringList>
#include <array>

namespace Board {

struct BoardWorkingHours {
    QString HorDeb = QStringLiteral("09:00");
    QString HorFin = QStringLiteral("18:00");
    QString HorDMatMens = QStringLiteral("09:00");
    QString HorFMatMens = QStringLiteral("13:00");
    QString HorDApMens = QStringLiteral("14:00");
    QString HorFApMens = QStringLiteral("18:00");
    QString HorDMatAnn = QStringLiteral("09:00");
    QString HorFApAnn = QStringLiteral("18:00");
    float DayHours = 9;
    std::array<bool, 7> WorkingDays = {true, true, true, true, true, false, false}; // Monday first

    // DayHours as a divisor: a working day of zero or negative length counts as 24 hours,
    // so positions never divide by zero.
    float scaleHours() const { return DayHours > 0 ? DayHours : 24.0f; }
};

// Hours from one "HH:MM" text to another (negative when to is earlier); "24:00" is 24.
// A text whose hour or minute characters are not a number gives 0 and *ok false.
float HoursBetween(const QString &from, const QString &to, bool *ok = nullptr);

// Normalises one stored time: column 0 (start of the day) drops minutes, column 1 (end of
// the day) takes minutes up to the next hour and writes midnight ("00:00", "24:00") as "24:00".
QString normaliseWorkingTime(const QString &text, int column);

// Fills the record from the nine columns of a qx_paramplan row (hordeb .. jourstrav).
void applyWorkingHoursRow(BoardWorkingHours &hours, const QStringList &columns);

// Reads qx_paramplan on the shared connection. An empty table gives the defaults. When the
// table cannot be read: "Erreur lors de la lecture des horaires", false, and the time
// fields keep their previous values.
bool LoadWorkingHours(BoardWorkingHours &hours);

} // namespace Board

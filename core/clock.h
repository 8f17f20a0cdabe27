#pragma once
// Today's date and the time of day, settable by tests so that fixed examples run as written.

#include <QDateTime>

namespace Clock {
QDate today();
QDateTime now();
QTime timeOfDay();
// Fixes the clock at a moment (tests). An invalid value restores the real clock.
void setFixed(const QDateTime &moment);
// Moves a fixed clock on (tests); no effect on the real clock.
void advance(qint64 msecs);
bool isFixed();
}

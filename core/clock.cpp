/*
 * Gives the date and time from one stored moment while that moment is valid, and from the system
 * clock otherwise.
 */
#include "core/clock.h"

namespace Clock {
namespace {
// Starts as an invalid QDateTime, so the real clock applies until setFixed is called.
QDateTime &fixed() { static QDateTime f; return f; }
}
QDate today() { return now().date(); }
QDateTime now() { return fixed().isValid() ? fixed() : QDateTime::currentDateTime(); }
QTime timeOfDay() { return now().time(); }
void setFixed(const QDateTime &moment) { fixed() = moment; }
void advance(qint64 msecs) { if (fixed().isValid()) fixed() = fixed().addMSecs(msecs); }
bool isFixed() { return fixed().isValid(); }
}

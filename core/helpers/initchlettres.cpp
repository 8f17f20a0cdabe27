/*
 * Rewrites a date purely as text: the source layout says where to cut day, month and year, the
 * target layout how to join them. The target is looked up first, since without it there is nothing
 * to build. The parts stay strings throughout, so leading zeros survive.
 */
#include "core/helpers/initchlettres.h"
#include "core/sharedstate.h"

#include <QRegularExpression>

namespace InitChLettres {
namespace {

struct Layout {
    int day, month, year;   // 0-based positions
    int dayLen = 2, monthLen = 2, yearLen = 4;
    QChar sep;
};

bool layoutOf(const QString &format, Layout &l)
{
    if (format == QLatin1String("dd/mm/yyyy")) { l = {0, 3, 6, 2, 2, 4, QLatin1Char('/')}; return true; }
    if (format == QLatin1String("mm/dd/yyyy")) { l = {3, 0, 6, 2, 2, 4, QLatin1Char('/')}; return true; }
    if (format == QLatin1String("yyyy-mm-dd")) { l = {8, 5, 0, 2, 2, 4, QLatin1Char('-')}; return true; }
    return false;
}

// Compares with '0' to '9' because QChar::isDigit also accepts the digits of other scripts. An
// empty string passes.
bool digitsOnly(const QString &s)
{
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

QString assemble(const Layout &to, const QString &d, const QString &m, const QString &y)
{
    // Only the year-first layout uses a dash, so the separator identifies it; a day at position 0
    // then tells day-first from month-first.
    if (to.sep == QLatin1Char('-'))
        return y + to.sep + m + to.sep + d;
    if (to.day == 0)
        return d + to.sep + m + to.sep + y;
    return m + to.sep + d + to.sep + y;
}

} // namespace

QString ConvertDateFormat(const QString &dateText, const QString &fromFormat, const QString &toFormat)
{
    Layout to;
    if (!layoutOf(toFormat, to))
        return dateText;
    QString d, m, y;
    Layout from;
    if (layoutOf(fromFormat, from)) {
        QString text = dateText;
        // "7/3/2026" would be cut into "7/", "3/" and "026": pad the parts first.
        if (from.sep == QLatin1Char('/')) {
            // Group 4 keeps what follows the year, which the cuts then ignore: "7/3/2026 10:30"
            // becomes "07/03/2026 10:30" and yields 07, 03 and 2026.
            static const QRegularExpression loose(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})(.*)$"));
            const auto match = loose.match(text);
            if (match.hasMatch() && (match.capturedLength(1) < 2 || match.capturedLength(2) < 2))
                text = match.captured(1).rightJustified(2, QLatin1Char('0')) + QLatin1Char('/')
                    + match.captured(2).rightJustified(2, QLatin1Char('0')) + QLatin1Char('/')
                    + match.captured(3) + match.captured(4);
        }
        d = text.mid(from.day, from.dayLen);
        m = text.mid(from.month, from.monthLen);
        y = text.mid(from.year, from.yearLen);
        if (!digitsOnly(d) || !digitsOnly(m) || !digitsOnly(y)) {
            // One bad part replaces all three, so typed digits never mix with EmptyDate, which is
            // cut as dd/mm/yyyy whatever fromFormat is.
            Layout display;
            layoutOf(QStringLiteral("dd/mm/yyyy"), display);
            d = EmptyDate.mid(display.day, 2);
            m = EmptyDate.mid(display.month, 2);
            y = EmptyDate.mid(display.year, 4);
        }
    }
    return assemble(to, d, m, y);
}

} // namespace InitChLettres

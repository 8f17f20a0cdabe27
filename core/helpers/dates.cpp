/*
 * Turns what a user typed into a date or time box into canonical text, and answers refusable input
 * with an empty date, an empty string or a bounded value. CompleteDateText picks a layout by the
 * length of the text, builds a day/month/year candidate and lets ParseDayFirstDate decide whether
 * it exists. The time functions work on digits alone and pad to two places. Nothing is kept
 * between calls; the current date comes from Clock.
 */
#include "core/helpers/general.h"
#include "core/clock.h"
#include "core/msgbox.h"

#include <QRegularExpression>

namespace General {
namespace {

// VB's Val on a short text: the leading digits, spaces skipped, 0 when there are none.
int leadingValue(const QString &text)
{
    int v = 0;
    bool any = false;
    for (QChar c : text) {
        if (c == QLatin1Char(' '))
            continue;
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        v = v * 10 + (c.unicode() - '0');
        any = true;
        // Stops long before an int could overflow; the value is then already above every range
        // used here.
        if (v > 100000)
            break;
    }
    return any ? v : 0;
}

QString two(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

} // namespace

QDate ParseDayFirstDate(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{2}|\\d{4})$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return QDate();
    int year = m.captured(3).toInt();
    // The pivot applies to two typed digits only: "29" gives 2029, "30" gives 1930, while "0029"
    // stays the year 29.
    if (m.capturedLength(3) == 2)
        year += year < 30 ? 2000 : 1900;
    // The pattern checks the shape alone. QDate refuses impossible days, so 31/02/2024 comes back
    // invalid.
    return QDate(year, m.captured(2).toInt(), m.captured(1).toInt());
}

QString CompleteDateText(const QString &text, int mode)
{
    const bool full = mode == 1;
    const QDate today = Clock::today();
    const QString month = two(today.month());
    const QString year = QString::number(today.year());
    const int len = text.size();
    QString candidate;
    switch (len) {
    case 0: case 1: case 2:
        // A bare day takes the current month and year. Empty text gives day 0, which no calendar
        // accepts, so the result is "".
        candidate = QString::number(leadingValue(text.left(2))) + QLatin1Char('/') + month + QLatin1Char('/') + year;
        break;
    case 4:
        candidate = text.mid(0, 2) + QLatin1Char('/') + text.mid(2, 2) + QLatin1Char('/') + year;
        break;
    case 5:
        candidate = text + QLatin1Char('/') + year;
        break;
    case 6:
        candidate = text.mid(0, 2) + QLatin1Char('/') + text.mid(2, 2) + QLatin1Char('/') + text.mid(4, 2);
        break;
    case 8:
        // With separators the month starts at index 3 and the year at 6 ("05/03/24"); without them
        // the eight characters are ddmmyyyy ("05032024").
        if (text.contains(QLatin1Char('/')))
            candidate = text.mid(0, 2) + QLatin1Char('/') + text.mid(3, 2) + QLatin1Char('/') + text.mid(6, 2);
        else
            candidate = text.mid(0, 2) + QLatin1Char('/') + text.mid(2, 2) + QLatin1Char('/') + text.mid(4, 4);
        break;
    case 10:
        candidate = text;
        break;
    default:
        return QString();
    }

    QDate date = ParseDayFirstDate(candidate);
    // A day and a month stand for every year (holidays, leave periods): 29/02 is taken
    // whatever the current year.
    if (!full && !date.isValid() && len <= 5) {
        const QStringList parts = candidate.split(QLatin1Char('/'));
        if (parts.size() == 3)
            date = ParseDayFirstDate(parts[0] + QLatin1Char('/') + parts[1] + QStringLiteral("/2000"));
    }
    if (!date.isValid())
        return QString();
    if (!full)
        return date.toString(QStringLiteral("dd/MM"));
    if (date < QDate(1850, 1, 1) || date > QDate(2100, 1, 1)) {
        Msg::MsgBox(QStringLiteral("Date incorrecte 1850 -> 2100"), Msg::Ok | Msg::Information, QStringLiteral("Attention"));
        return QString();
    }
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

QString CompleteDateText(QString &text, int mode)
{
    // The cast selects the const overload; without it this function would call itself without end.
    // Refused input empties the caller's variable too.
    text = CompleteDateText(static_cast<const QString &>(text), mode);
    return text;
}

QString NormalizeTimeText(const QString &text)
{
    QString hours = QStringLiteral("00");
    QString minutes = QStringLiteral("00");
    const int colon = text.indexOf(QLatin1Char(':'));
    if (colon >= 0) {
        hours = text.left(colon);
        minutes = text.mid(colon + 1);
    } else if (text.size() < 3) {
        const QString d = KeepDigits(text);
        if (!d.isEmpty())
            hours = QString::number(d.toInt());
    } else {
        hours = text.mid(0, 2);
        minutes = text.mid(2, 2);
    }
    // Pads on the left and keeps the last two digits: "7:5" gives "07:05", and an empty part gives
    // "00".
    auto fit = [](const QString &part) { return (QStringLiteral("00") + KeepDigits(part)).right(2); };
    return fit(hours) + QLatin1Char(':') + fit(minutes);
}

QString BoundTimeText(const QString &text, bool hours)
{
    const QString digits = KeepDigits(text);
    const int top = hours ? 23 : 59;
    // Leading zeros carry no value; a run of digits too long to read is above the range.
    const QString significant = QString(digits).remove(QRegularExpression(QStringLiteral("^0+")));
    // Nine digits always fit, and ten or more are above the range whatever they are, so the
    // conversion cannot fail on length: "0007" reads 7, a run of twelve nines gives the top value.
    const qint64 v = significant.size() > 9 ? top + 1 : significant.toLongLong();
    if (v <= 0)
        return QStringLiteral("00");
    if (v > top)
        return QString::number(top);
    return (QStringLiteral("00") + QString::number(v)).right(2);
}

QString StepTimeText(const QString &text, bool hours, bool up)
{
    // The value the box holds, as its leading digits read it ("7" 7, "ab" 0).
    int n = leadingValue(text.left(6));
    const int range = hours ? 24 : 60;
    n += up ? 1 : -1;
    if (n >= range)
        n = 0;
    if (n < 0)
        n = range - 1;
    return (QStringLiteral("00") + QString::number(n)).right(2);
}

int IsoWeekNumber(const QDate &date)
{
    // The week may belong to the neighbouring year: 30/12/2024 gives 1.
    return date.isValid() ? date.weekNumber() : 0;
}

} // namespace General

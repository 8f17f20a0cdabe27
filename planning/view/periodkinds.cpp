/*
 * Turns period kinds and day counts into scales and end dates, and short typed dates into full
 * ones. A caption is mapped to a kind by periodKindIndex, which then selects the scale and the
 * last day. The functions keep no state of their own.
 */
#include "planning/view/periodkinds.h"
#include "core/helpers/general.h"
#include "core/openers.h"

namespace Board {

QStringList defaultPeriodCaptions()
{
    return {QStringLiteral("Journalier"), QStringLiteral("Nombre de Jours"), QStringLiteral("Semaine"),
            QStringLiteral("biHebdomadaire"), QStringLiteral("Mensuel"), QStringLiteral("Bimestriel"),
            QStringLiteral("Trimestriel"), QStringLiteral("Semestriel"), QStringLiteral("Annuel")};
}

// A supplied list with fewer than nine names is dropped whole, not topped up from the defaults.
QStringList periodCaptions()
{
    if (const auto mainWindow = Openers::get<Openers::Kind::PeriodNames>()) {
        QStringList c = mainWindow();
        if (c.size() >= 9)
            return c;
    }
    return defaultPeriodCaptions();
}

// Index 4, "Mensuel" by default, is not searched: that caption returns KindMonth through the
// fallback, as does unknown text.
int periodKindIndex(const QString &kind, const QStringList &captions)
{
    static const int order[] = {0, 1, 2, 3, 5, 6, 7, 8};
    for (int i : order)
        if (i < captions.size() && kind == captions[i])
            return i;
    return KindMonth;
}

namespace {
// Zero and negative values become 24, so no scale gets an empty subdivision count.
float subdivisions(float value) { return value > 0 ? value : 24.0f; }
}

PeriodScale scaleForKind(int kind, float H)
{
    const float h = H;
    switch (kind) {
    case KindDay: return {subdivisions(h * 12), 5};
    case KindWeek: return {subdivisions(h * 2), 30};
    case KindTwoWeeks: return {subdivisions(h), 30};
    case KindQuarter: case KindHalfYear: case KindYear: return {1, 30};
    default: return {2, 30};
    }
}

PeriodScale scaleForDays(int days, float H)
{
    const float h = H;
    if (days <= 2) return {subdivisions(h * 12), 5};
    if (days <= 4) return {subdivisions(h * 6), 10};
    if (days <= 6) return {subdivisions(h * 2), 30};
    if (days <= 20) return {subdivisions(h), 30};
    if (days <= 61) return {2, 30};
    return {1, 30};
}

// The end date is inclusive, hence the day taken off: a quarter from 15 January ends on 14 April.
// nbDays below 1 counts as 1.
QDate periodEndDate(int kind, const QDate &s, int nbDays)
{
    switch (kind) {
    case KindDay: return s;
    case KindNbDays: return s.addDays(qMax(1, nbDays) - 1);
    case KindWeek: return s.addDays(6);
    case KindTwoWeeks: return s.addDays(13);
    case KindTwoMonths: return s.addMonths(2).addDays(-1);
    case KindQuarter: return s.addMonths(3).addDays(-1);
    case KindHalfYear: return s.addMonths(6).addDays(-1);
    case KindYear: return s.addYears(1).addDays(-1);
    default: return s.addMonths(1).addDays(-1);
    }
}

// A reversed range counts as one day.
int displayedDayCount(const QDate &start, const QDate &end)
{
    qint64 n = start.daysTo(end) + 1;
    return n < 1 ? 1 : int(qMin<qint64>(n, 100000));
}

// A step of 30 or -30 means one calendar month; other steps are plain days, even 60.
QDate stepDate(const QDate &date, int step)
{
    if (step == 30 || step == -30)
        return date.addMonths(step / 30);
    return date.addDays(step);
}

namespace {
bool allDigits(const QString &t)
{
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return !t.isEmpty();
}
int num(const QString &t) { return allDigits(t) ? t.toInt() : -1; }
// Two-digit years split at 30: 29 gives 2029 and 30 gives 1930.
int fullYear(int yy) { return yy < 30 ? 2000 + yy : 1900 + yy; }
}

// The trimmed length decides the format, and absent parts come from today: "0503" is 5 March of
// today's year. Lengths 3, 7 and 9 are refused. outOfRange becomes true only for a real date
// outside the limits.
QDate completeDate(const QString &input, const QDate &today, bool *outOfRange)
{
    if (outOfRange)
        *outOfRange = false;
    const QString t = input.trimmed();
    int d = -1, m = today.month(), y = today.year();
    switch (t.size()) {
    case 1: case 2: d = num(t); break;
    case 4: d = num(t.left(2)); m = num(t.mid(2, 2)); break;
    case 5: if (t[2] != QLatin1Char('/')) return {}; d = num(t.left(2)); m = num(t.mid(3, 2)); break;
    // The sign test matters: fullYear would turn the failure mark -1 into 1999 and hide the bad
    // digits.
    case 6: d = num(t.left(2)); m = num(t.mid(2, 2)); y = num(t.mid(4, 2)); if (y >= 0) y = fullYear(y); break;
    case 8:
        if (t[2] == QLatin1Char('/') && t[5] == QLatin1Char('/')) {
            d = num(t.left(2)); m = num(t.mid(3, 2)); y = num(t.mid(6, 2)); if (y >= 0) y = fullYear(y);
        } else {
            d = num(t.left(2)); m = num(t.mid(2, 2)); y = num(t.mid(4, 4));
        }
        break;
    case 10:
        if (t[2] != QLatin1Char('/') || t[5] != QLatin1Char('/')) return {};
        d = num(t.left(2)); m = num(t.mid(3, 2)); y = num(t.mid(6, 4));
        break;
    default: return {};
    }
    if (d < 0 || m < 0 || y < 0)
        return {};
    QDate date(y, m, d);
    if (!date.isValid())
        return {};
    if (date < QDate(1850, 1, 1) || date > QDate(2100, 1, 1)) {
        if (outOfRange)
            *outOfRange = true;
        return {};
    }
    return date;
}

QDate completeDateWithMessage(const QString &text, const QDate &today)
{
    Q_UNUSED(today);
    const QString full = General::CompleteDateText(text, 1);
    return full.isEmpty() ? QDate() : QDate::fromString(full, QStringLiteral("dd/MM/yyyy"));
}

} // namespace Board

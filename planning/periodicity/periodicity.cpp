/*
 * Converts a periodicity rule between its list of texts, the PeriodicityRule structure and a
 * French sentence for display. Reading is lenient throughout: a missing or unreadable text becomes
 * 0, an empty string or an invalid date, and judging whether the rule can be walked is left to the
 * expansion. The list is positional, so the column names, the item indexes and the writing order
 * have to agree. Month and weekday names can come from tables registered in Openers, with built-in
 * ones behind them.
 */
#include "planning/periodicity/periodicity.h"

#include "core/database.h"
#include "core/msgbox.h"
#include "core/openers.h"
#include "core/sharedstate.h"

namespace Periodicity {

namespace {

// Stands for "no end"; hasEnd treats it like a missing date.
const QDate kEmptyDate(1900, 1, 1);

// A list that is too short reads as blank at its tail, which LeadingNumber turns into 0 and
// ParseDisplayDate into an invalid date.
QString item(const QStringList &items, int i)
{
    return i < items.size() ? items.at(i) : QString();
}

// Names joined by ", " for every position of the mask holding "1".
QString maskNames(const QString &mask, const QStringList &names)
{
    // "0100001" with the weekday names gives "Mardi, Dimanche"; positions beyond the shorter of
    // mask and names are ignored.
    QStringList picked;
    for (int i = 0; i < mask.size() && i < names.size(); ++i)
        if (mask.at(i) == QLatin1Char('1'))
            picked << names.at(i);
    return picked.join(QStringLiteral(", "));
}

QString plural(const QString &countItem)
{
    return LeadingNumber(countItem) > 1 ? QStringLiteral("s") : QString();
}

} // namespace

// Same order as the texts toList writes, so a column inserted here needs the same place there and
// in the item indexes.
const QStringList &RuleColumns()
{
    static const QStringList cols = {
        QStringLiteral("noid"), QStringLiteral("hordeb"), QStringLiteral("horfin"), QStringLiteral("jourfin"),
        QStringLiteral("periodicite"), QStringLiteral("typequot"), QStringLiteral("jourquot"),
        QStringLiteral("jourhebdo"), QStringLiteral("jour"), QStringLiteral("typemois"), QStringLiteral("jourmois"),
        QStringLiteral("jourfinmois"), QStringLiteral("mois"), QStringLiteral("jourmoisan"),
        QStringLiteral("moisan"), QStringLiteral("datedeb"), QStringLiteral("datefin")};
    return cols;
}

const QStringList &WeekdayNames()
{
    static const QStringList names = {QStringLiteral("Lundi"), QStringLiteral("Mardi"), QStringLiteral("Mercredi"),
                                      QStringLiteral("Jeudi"), QStringLiteral("Vendredi"), QStringLiteral("Samedi"),
                                      QStringLiteral("Dimanche")};
    return names;
}

const QStringList &MonthNames()
{
    static const QStringList names = {
        QStringLiteral("Janvier"), QStringLiteral("Février"), QStringLiteral("Mars"), QStringLiteral("Avril"),
        QStringLiteral("Mai"), QStringLiteral("Juin"), QStringLiteral("Juillet"), QStringLiteral("Août"),
        QStringLiteral("Septembre"), QStringLiteral("Octobre"), QStringLiteral("Novembre"),
        QStringLiteral("Décembre")};
    return names;
}

namespace {
// A registered table is taken only when it has exactly the built-in length, so the result can be
// indexed up to 6 for weekdays or 11 for months. An unset function falls back too.
QStringList tableOr(const std::function<QStringList()> &table, const QStringList &builtIn)
{
    const QStringList t = table ? table() : QStringList();
    return t.size() == builtIn.size() ? t : builtIn;
}
} // namespace

QStringList MainWindowWeekdays() { return tableOr(Openers::get<Openers::Kind::WeekdayNames>(), WeekdayNames()); }
QStringList MainWindowMonths() { return tableOr(Openers::get<Openers::Kind::MonthNames>(), MonthNames()); }

// "5/3/2024" is read as 5 March. The whole trimmed text must be the date: one followed by a time
// comes back invalid.
QDate ParseDisplayDate(const QString &text)
{
    const QString t = text.trimmed();
    QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        d = QDate::fromString(t, QStringLiteral("d/M/yyyy"));
    return d;
}

QString FormatDisplayDate(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// Takes leading spaces, one sign, then digits up to the first other character: "12 jours" gives 12
// and "-3" gives -3. Blank or "abc" gives 0, so a caller cannot tell a missing number from a zero.
int LeadingNumber(const QString &text)
{
    int i = 0;
    const int n = text.size();
    while (i < n && text.at(i) == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    qint64 value = 0;
    bool any = false;
    // isDigit also accepts digits of other scripts, for which subtracting '0' would give a wrong
    // value; the bound of 128 stops at them.
    while (i < n && text.at(i).isDigit() && text.at(i).unicode() < 128) {
        any = true;
        if (value < 1000000000)
            value = value * 10 + (text.at(i).unicode() - '0');
        ++i;
    }
    if (!any)
        return 0;
    return int(negative ? -value : value);
}

// When this is false, ExpandOccurrences lets the window's last day close the walk.
bool PeriodicityRule::hasEnd() const
{
    return datefin.isValid() && datefin != kEmptyDate;
}

// Nothing is rejected here: a blank start date or a needed step of 0 shows up later, when
// ExpandOccurrences returns ruleValid false.
PeriodicityRule PeriodicityRule::fromList(const QStringList &items)
{
    PeriodicityRule r;
    r.noid = LeadingNumber(item(items, ItemNoid));
    r.hordeb = item(items, ItemHordeb);
    r.horfin = item(items, ItemHorfin);
    r.jourfin = LeadingNumber(item(items, ItemJourfin));
    r.periodicite = LeadingNumber(item(items, ItemPeriodicite));
    r.typequot = LeadingNumber(item(items, ItemTypequot));
    r.jourquot = LeadingNumber(item(items, ItemJourquot));
    r.jourhebdo = LeadingNumber(item(items, ItemJourhebdo));
    r.jour = item(items, ItemJour);
    r.typemois = LeadingNumber(item(items, ItemTypemois));
    r.jourmois = LeadingNumber(item(items, ItemJourmois));
    r.jourfinmois = LeadingNumber(item(items, ItemJourfinmois));
    r.mois = item(items, ItemMois);
    r.jourmoisan = LeadingNumber(item(items, ItemJourmoisan));
    r.moisan = LeadingNumber(item(items, ItemMoisan));
    r.datedeb = ParseDisplayDate(item(items, ItemDatedeb));
    r.datefin = ParseDisplayDate(item(items, ItemDatefin));
    return r;
}

QStringList PeriodicityRule::toList() const
{
    QStringList l;
    // The order must follow the item indexes, since fromList reads by index. A zero noid is
    // written blank but other numbers as digits, so a blank jourquot comes back as "0" after a
    // round trip.
    l << (noid ? QString::number(noid) : QString()) << hordeb << horfin << QString::number(jourfin)
      << QString::number(periodicite) << QString::number(typequot) << QString::number(jourquot)
      << QString::number(jourhebdo) << jour << QString::number(typemois) << QString::number(jourmois)
      << QString::number(jourfinmois) << mois << QString::number(jourmoisan) << QString::number(moisan)
      << FormatDisplayDate(datedeb) << (hasEnd() ? FormatDisplayDate(datefin) : EmptyDate);
    return l;
}

// datedeb stays blank, so the list cannot be walked until a start date is filled in.
QStringList DefaultRuleList(const QString &taskNumberText)
{
    QStringList l;
    for (int i = 0; i < RuleItemCount; ++i)
        l << QString();
    l[ItemNoid] = taskNumberText;
    l[ItemPeriodicite] = QStringLiteral("0");
    return l;
}

// A rule for every 2 days reads "Tous les 2 jours -  entre 08:00 et 10:00 -  A partir du
// 01/02/2024". Counts and times are inserted as they stand in the list; their parsed value only
// picks the wording. An unknown kind leaves out the first part.
QString DescribeRule(const QStringList &items, const QStringList &monthNamesIn)
{
    const QStringList months = monthNamesIn.size() >= 12 ? monthNamesIn : MainWindowMonths();
    QString s;
    switch (LeadingNumber(item(items, ItemPeriodicite))) {
    case Daily:
        if (LeadingNumber(item(items, ItemTypequot)) == 0)
            s = QStringLiteral("Tous les ") + item(items, ItemJourquot) + QStringLiteral(" jour") +
                plural(item(items, ItemJourquot));
        else
            s = QStringLiteral("Tous les jours ouvrables");
        break;
    case Weekly:
        s = QStringLiteral("Toutes les ") + item(items, ItemJourhebdo) + QStringLiteral(" semaine") +
            plural(item(items, ItemJourhebdo)) + QStringLiteral(" - Les : ") +
            maskNames(item(items, ItemJour), WeekdayNames());
        break;
    case Monthly:
        if (LeadingNumber(item(items, ItemTypemois)) == 0)
            s = QStringLiteral("Tous les ") + item(items, ItemJourmois) + QStringLiteral(" du mois - En : ");
        else if (LeadingNumber(item(items, ItemJourfinmois)) == 0)
            s = QStringLiteral("Le dernier jour du mois - En : ");
        else
            s = item(items, ItemJourfinmois) + QStringLiteral(" jour") + plural(item(items, ItemJourfinmois)) +
                QStringLiteral(" avant la fin du mois - En : ");
        s += maskNames(item(items, ItemMois), months);
        break;
    case Yearly: {
        const int m = LeadingNumber(item(items, ItemMoisan));
        s = QStringLiteral("Chaque année, le ") + item(items, ItemJourmoisan) + QStringLiteral(" ") +
            ((m >= 0 && m <= 11) ? months.at(m) : QStringLiteral(" ????"));
        break;
    }
    default:
        break;
    }
    s += QStringLiteral(" -  entre ") + item(items, ItemHordeb) + QStringLiteral(" et ") + item(items, ItemHorfin);
    if (LeadingNumber(item(items, ItemJourfin)) != 0)
        s += QStringLiteral(" (J+") + item(items, ItemJourfin) + QStringLiteral(")");
    // Parsed and formatted again, so "5/3/2024" shows as "05/03/2024"; an unreadable start shows
    // nothing.
    s += QStringLiteral(" -  A partir du ") + FormatDisplayDate(ParseDisplayDate(item(items, ItemDatedeb)));
    const QString end = FormatDisplayDate(ParseDisplayDate(item(items, ItemDatefin)));
    // An empty or unreadable end counts as no end, as the expansion reads it.
    if (!end.isEmpty() && end != EmptyDate)
        s += QStringLiteral(" - Jusqu'au ") + end;
    return s;
}

} // namespace Periodicity

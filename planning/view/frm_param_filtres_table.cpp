/*
 * Supplies the settings dialog with the known filters and their display order. order() takes a
 * reader function, asks it for the position and visibility of each filter, falling back on the
 * defaults from filters(), and sorts the result. Its entries refer to the table by index, so a
 * caller looks up key and caption in filters(). Hidden filters stay in the result, which lets the
 * dialog list them unticked.
 */
#include "planning/view/frm_param_filtres_table.h"
#include "core/sharedstate.h"

#include <algorithm>

namespace FilterTable {

// The table is built at each call, so captions made from the resource, task and client terms use
// the values those terms hold at that moment.
QVector<Filter> filters()
{
    return {
        {QStringLiteral("Presentation"), QStringLiteral("Présentation"), QStringLiteral("1"), QStringLiteral("1")},
        {QStringLiteral("Date"), QStringLiteral("Date"), QStringLiteral("2"), QStringLiteral("1")},
        {QStringLiteral("Equipe"), QStringLiteral("Equipe"), QStringLiteral("3"), QStringLiteral("1")},
        {QStringLiteral("Zone"), QStringLiteral("Zone"), QStringLiteral("4"), QStringLiteral("1")},
        {QStringLiteral("Ressource"), ResourceTerms[1], QStringLiteral("5"), QStringLiteral("1")},
        {QStringLiteral("Tache"), TaskTerms[1], QStringLiteral("6"), QStringLiteral("1")},
        {QStringLiteral("Client"), ClientTerms[1], QStringLiteral("7"), QStringLiteral("1")},
        {QStringLiteral("Etat"), QStringLiteral("Etat ") + TaskTerms[0], QStringLiteral("8"), QStringLiteral("1")},
        {QStringLiteral("Projet"), QStringLiteral("Projet"), QStringLiteral("9"), QStringLiteral("1")},
        {QStringLiteral("Secteur"), QStringLiteral("Secteur"), QStringLiteral("10"), QStringLiteral("1")},
        {QStringLiteral("Etape"), QStringLiteral("Etape"), QStringLiteral("11"), QStringLiteral("1")},
        {QStringLiteral("Cloture"), QStringLiteral("Clôture (") + ClientTerms[1] + QStringLiteral(" uniquement)"), QStringLiteral("12"), QStringLiteral("1")},
        {QStringLiteral("Urgence"), QStringLiteral("Urgence"), QStringLiteral("999"), QStringLiteral("0")},
        {QStringLiteral("Entreprise"), QStringLiteral("Entreprise"), QStringLiteral("13"), QStringLiteral("0")},
    };
}

int normalisePosition(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || text.trimmed() == QLatin1String("-1"))
        return 0;
    if (v > 100)
        return 100;
    // The fraction is cut off, not rounded: 2.9 becomes 2 and ties with a filter stored at 2.
    return int(v);
}

QVector<Placed> order(const std::function<QString(const QString &, const QString &)> &read)
{
    const QVector<Filter> table = filters();
    QVector<Placed> all;
    for (int i = 0; i < table.size(); ++i) {
        Placed p;
        p.index = i;
        p.position = normalisePosition(read(table[i].key, table[i].defaultPosition));
        p.shown = read(QStringLiteral("V") + table[i].key, table[i].defaultShown) == QLatin1String("1");
        all << p;
    }
    // Smallest position first; among equal positions the later filter of the table.
    std::stable_sort(all.begin(), all.end(), [](const Placed &a, const Placed &b) {
        // If Date (index 1) and Zone (index 3) both have position 2, Zone comes first, the same
        // tie rule as in ComputeFilterBarLayout. By default Urgence, cut from 999 to 100, follows
        // Entreprise at 13 although it stands earlier in the table.
        if (a.position != b.position) return a.position < b.position;
        return a.index > b.index;
    });
    return all;
}

} // namespace FilterTable

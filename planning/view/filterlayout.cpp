/*
 * Turns the stored settings of the filter bar into a placement for its fourteen boxes.
 * ComputeFilterBarLayout fetches the texts through the caller's reader, makes numbers of the
 * positions with NormaliseFilterPosition, sorts the boxes by them, then fills a grid of three or
 * four columns row by row with the visible ones. The bar height follows from the number of rows
 * reached. The code touches no widget and no registry itself, so any reader function will do.
 */
#include "planning/view/filterlayout.h"
#include <QRegularExpression>
#include <cmath>

namespace BoardData {

// The order of the rows breaks ties between equal positions. FilterTable::filters() repeats these
// names, defaults and order for the settings dialog, so the two tables must change together.
const FilterBoxSpec FilterBoxes[14] = {
    {"Presentation", "VPresentation", "1", "1", 1},
    {"Date", "VDate", "2", "1", 2},
    {"Equipe", "VEquipe", "3", "1", 5},
    {"Zone", "VZone", "4", "1", 10},
    {"Ressource", "VRessource", "5", "1", 0},
    {"Tache", "VTache", "6", "1", 3},
    {"Client", "VClient", "7", "1", 4},
    {"Etat", "VEtat", "8", "1", 11},
    {"Projet", "VProjet", "9", "1", 6},
    {"Secteur", "VSecteur", "10", "1", 7},
    {"Etape", "VEtape", "11", "1", 8},
    {"Cloture", "VCloture", "12", "1", 9},
    {"Urgence", "VUrgence", "999", "0", 12},
    {"Entreprise", "VEntreprise", "13", "0", 13},
};

// The pointer leads into ordered, so it holds only while that list is neither changed nor
// destroyed. An unknown name gives null.
const FilterBarLayoutEntry *FilterBarLayoutResult::find(const QString &name) const
{
    for (const FilterBarLayoutEntry &e : ordered)
        if (e.name == name)
            return &e;
    return nullptr;
}

namespace {
// A number with sign, digits and decimal part, blanks around it ignored.
bool isNumeric(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)\\s*$"));
    return re.match(text).hasMatch();
}
} // namespace

double NormaliseFilterPosition(const QString &text)
{
    // Other negative numbers pass unchanged and sort ahead of 0, while the default 999 ends up as
    // 100.
    if (text == QLatin1String("-1") || !isNumeric(text))
        return 0;
    const double v = text.trimmed().toDouble();
    return v > 100 ? 100 : v;
}

int FilterGeometry::barHeight(int rowsUsed)
{
    switch (rowsUsed) {
    case 0:
    case 1: return 720;
    case 2: return 915;
    case 3: return 1200;
    default: return 1560;
    }
}

FilterBarLayoutResult ComputeFilterBarLayout(const FilterSettingReader &read)
{
    FilterBarLayoutResult out;
    out.nbCol = read(QStringLiteral("NbCol"), QStringLiteral("4")) == QLatin1String("3") ? 3 : 4;

    double positions[14];
    bool visible[14];
    for (int i = 0; i < 14; ++i) {
        const FilterBoxSpec &b = FilterBoxes[i];
        QString pos = read(QLatin1String(b.name), QLatin1String(b.defaultPosition));
        QString vis = read(QLatin1String(b.visibility), QLatin1String(b.defaultVisible));
        positions[i] = NormaliseFilterPosition(pos);
        visible[i] = (vis == QLatin1String("1"));
    }

    // Repeated minimum scan; equality replaces the candidate, so among equal positions the
    // later box comes first. The running minimum is a 16-bit whole number.
    bool taken[14] = {};
    for (int n = 0; n < 14; ++n) {
        double runningMin = 101;
        int candidate = -1;
        for (int i = 0; i < 14; ++i) {
            if (taken[i])
                continue;
            if (positions[i] <= runningMin) {
                candidate = i;
                // Later boxes are compared with the rounded value: 2.6 becomes 3, so a later box
                // at exactly 3 still replaces it.
                double r = std::nearbyint(positions[i]);
                runningMin = r < -32768 ? -32768 : r;
            }
        }
        if (candidate < 0) // cannot happen: every position is at most 100
            for (int i = 0; i < 14; ++i)
                if (!taken[i]) { candidate = i; break; }
        taken[candidate] = true;
        FilterBarLayoutEntry e;
        e.name = QLatin1String(FilterBoxes[candidate].name);
        e.visible = visible[candidate];
        out.ordered.append(e);
    }

    int column = -1, row = 0;
    out.rowsUsed = 1;
    for (FilterBarLayoutEntry &e : out.ordered) {
        if (!e.visible)
            continue;
        // Only visible boxes advance the column, so hidden ones leave no gap. With four columns
        // the fifth visible box wraps to column 0 of row 1, at x 1600 and y 495.
        ++column;
        if (column == out.nbCol) {
            column = 0;
            ++row;
            ++out.rowsUsed;
        }
        e.column = column;
        e.row = row;
        e.x = FilterGeometry::controlLeft(column);
        e.y = FilterGeometry::controlTop(row);
    }
    out.height = FilterGeometry::barHeight(out.rowsUsed);
    return out;
}

} // namespace BoardData

#pragma once
// Where the fourteen boxes of the filter bar go, from the registry section Filtres.
// Pure computation in twips; the filter bar widget applies it.

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

namespace BoardData {

struct FilterBoxSpec {
    const char *name;        // "Presentation", "Date", ...
    const char *visibility;  // "VPresentation", ...
    const char *defaultPosition;
    const char *defaultVisible;
    int label;               // element of Lbl_Haut
};
// The boxes in table order (index 0 Presentation ... 13 Entreprise).
extern const FilterBoxSpec FilterBoxes[14];

struct FilterBarLayoutEntry {
    QString name;
    bool visible = false;
    int column = -1, row = -1; // placement; -1 when hidden
    int x = 0, y = 0;          // left and top of the box's main control, twips
};

struct FilterBarLayoutResult {
    int nbCol = 4;
    QVector<FilterBarLayoutEntry> ordered; // every box, in display order
    int rowsUsed = 1;
    int height = 720;                      // Frm_Haut
    const FilterBarLayoutEntry *find(const QString &name) const;
};

// Reads a value of section Filtres: (name, default) -> text.
using FilterSettingReader = std::function<QString(const QString &, const QString &)>;

// Position text as the layout counts it: "-1" or not numeric -> 0, above 100 -> 100.
double NormaliseFilterPosition(const QString &text);
FilterBarLayoutResult ComputeFilterBarLayout(const FilterSettingReader &read);

// Geometry, twips.
namespace FilterGeometry {
inline constexpr int ColumnPitch = 3400;
inline int controlLeft(int column) { return ColumnPitch * column + 1600; }
inline int controlTop(int row) { return 330 * row + 165; }
inline constexpr int LabelGap = 50;
inline constexpr int LabelDrop = 45;
inline constexpr int ButtonDrop = 30;
inline constexpr int ButtonInset = 15;
inline int nbJoursLeft(int column) { return ColumnPitch * column + 3300; }
inline int scrollLeft(int column) { return ColumnPitch * column + 3735; }
int barHeight(int rowsUsed);
} // namespace FilterGeometry

} // namespace BoardData

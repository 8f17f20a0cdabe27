#pragma once
// The font families the program offers and applies.

#include <QString>
#include <QStringList>

namespace General {
// Installed families without their foundry marks ("C059 [urw]" -> "C059"), once each, sorted;
// the design fonts ("Times New Roman", "Arial", "Courier New") are listed under their own
// names when a metric-compatible family stands in for them.
QStringList FontFamilies();
// Whether a family of that name (case-blind) can be applied.
bool FontInstalled(const QString &family);
}

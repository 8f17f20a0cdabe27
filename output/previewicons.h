#pragma once
// The pictures of the preview's buttons, drawn in code so that no theme is needed.

#include <QIcon>

namespace PreviewIcons {

enum class Kind { Portrait, Landscape, Print, PrintRange, Copy, Save, Close };

QIcon icon(Kind kind);

} // namespace PreviewIcons

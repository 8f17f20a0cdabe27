#pragma once
// Date literals for statements: a display date rewritten in the back-end's order.

#include <QString>

namespace InitChLettres {

// Rewrites dateText from fromFormat to toFormat, each one of "dd/mm/yyyy", "mm/dd/yyyy"
// and "yyyy-mm-dd" (exact names). Parts are taken by position; a day-first or month-first
// text without zero padding ("7/3/2026") is padded first. Parts that hold anything but
// digits give EmptyDate in the target format, so that no typed text reaches a statement.
// An unknown toFormat gives dateText unchanged; an unknown fromFormat gives empty parts.
QString ConvertDateFormat(const QString &dateText, const QString &fromFormat, const QString &toFormat);

} // namespace InitChLettres

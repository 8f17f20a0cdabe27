#pragma once
// Display phrases: strings of capital letters, each naming one element of a bar's data or
// a line break, for the text inside a bar (PhrAffTache) and for its bubble (PhrAffBulle).
// The element list and the conversion of a phrase to chosen elements and back.

#include <QString>
#include <QStringList>

namespace Phrase {

// The element names in letter order ("A" first): A to L always, the prospect elements
// M to W when a prospect table is configured. The entity words shape the names.
QStringList elementNames(bool withProspect);

// The article of an entity word ("de l'", "de la ", "du ") and its short form without the
// trailing blank.
QString article(const QString &elision, const QString &feminine);
QString shortArticle(const QString &elision, const QString &feminine);

// The elements chosen by a phrase: each character is a letter of the list; any other
// character is skipped.
QStringList phraseToElements(const QString &phrase, const QStringList &available);
// The phrase of chosen elements (names compared without regard to case); an empty result
// gives the fallback.
QString elementsToPhrase(const QStringList &chosen, const QStringList &available, const QString &fallback);

inline const QString BarFallback = QStringLiteral("E");
inline const QString BubbleFallback = QStringLiteral("ACBCE");

} // namespace Phrase

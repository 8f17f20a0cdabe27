/*
 * Converts between a phrase of capital letters and the list of French element names the letters
 * stand for. elementNames builds the list, choosing articles from the entity words.
 * phraseToElements and elementsToPhrase then treat position plus 65 as the letter, so both need
 * the same list for a phrase to survive the round trip.
 */
#include "planning/view/phraseeditor.h"
#include "core/sharedstate.h"

namespace Phrase {

QString article(const QString &elision, const QString &feminine)
{
    // A flag counts when its text is exactly "1"; elision is tested first, so a word with both
    // flags takes "de l'".
    if (elision == QLatin1String("1")) return QStringLiteral("de l'");
    if (feminine == QLatin1String("1")) return QStringLiteral("de la ");
    return QStringLiteral("du ");
}

QString shortArticle(const QString &elision, const QString &feminine)
{
    if (elision == QLatin1String("1")) return QStringLiteral("de l'");
    if (feminine == QLatin1String("1")) return QStringLiteral("de la");
    return QStringLiteral("du");
}

QStringList elementNames(bool withProspect)
{
    const QString taskArt = article(TaskTerms[3], TaskTerms[2]);
    const QString clientArt = shortArticle(ClientTerms[3], ClientTerms[2]);
    // A name's position is its letter. Inserting or reordering here changes the meaning of phrases
    // already written; the prospect names come last so that A to L stay the same with or without
    // them.
    QStringList names = {
        QStringLiteral("Date et heure Début"),
        QStringLiteral("Date et heure Fin"),
        QStringLiteral("Saut de ligne"),
        QStringLiteral("Durée ") + taskArt + TaskTerms[0],
        QStringLiteral("Libellé ") + taskArt + TaskTerms[0],
        QStringLiteral("Commentaire"),
        QStringLiteral("Liste des ") + ClientTerms[1] + QLatin1Char('/') + ResourceTerms[1],
        QStringLiteral("Adresse ") + clientArt + QStringLiteral("/des ") + ClientTerms[1],
        QStringLiteral("Code Postal ") + clientArt + QStringLiteral("/des ") + ClientTerms[1],
        QStringLiteral("Ville ") + clientArt + QStringLiteral("/des ") + ClientTerms[1],
        QStringLiteral("Libellé de l'urgence"),
        QStringLiteral("Libellé du projet"),
    };
    if (withProspect) {
        // U, V and W name what the bar loader gives those letters: the e-mail address,
        // the object of the request and the comment.
        names << QStringLiteral("Numéro Prospect") << QStringLiteral("Nom Prénom Prospect")
              << QStringLiteral("Adresse Prospect") << QStringLiteral("Code Postal Prospect")
              << QStringLiteral("Ville Prospect") << QStringLiteral("Tel Prospect") << QStringLiteral("Mob Prospect")
              << QStringLiteral("Fax Prospect") << QStringLiteral("Mail Prospect") << QStringLiteral("Objet Prospect")
              << QStringLiteral("Commentaire Prospect");
    }
    return names;
}

QStringList phraseToElements(const QString &phrase, const QStringList &available)
{
    QStringList chosen;
    for (QChar c : phrase) {
        // 65 is the code of "A": "ACB" gives positions 0, 2 and 1. A lower-case "a" (97) gives 32,
        // past the longest list of 23 names, and is skipped.
        const int pos = int(c.unicode()) - 65;
        if (pos >= 0 && pos < available.size())
            chosen << available[pos];
    }
    return chosen;
}

QString elementsToPhrase(const QStringList &chosen, const QStringList &available, const QString &fallback)
{
    QString phrase;
    // The order of chosen decides the order of the letters and a repeated name repeats its letter;
    // a name not in available adds nothing.
    for (const QString &name : chosen)
        for (int i = 0; i < available.size(); ++i)
            if (available[i].compare(name, Qt::CaseInsensitive) == 0)
                phrase += QChar(65 + i);
    return phrase.isEmpty() ? fallback : phrase;
}

} // namespace Phrase

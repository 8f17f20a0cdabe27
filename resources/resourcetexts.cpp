/*
 * Joins fixed French text to words taken from the term arrays, so that each sentence follows the
 * gender and elision of the configured noun. Demonstrative is the shared piece: its results end
 * with a space, so callers append the noun directly.
 */
#include "resources/resourcetexts.h"

#include "shell/entityterms.h"

namespace ResourceTexts {

QString Demonstrative(const EntityTermArray &t)
{
    // The gender comes first because "cette" also stands before a vowel; only a masculine noun has
    // to choose between "cet" and "ce".
    if (EntityTerms::IsFeminine(t))
        return QStringLiteral("cette ");
    return EntityTerms::Elides(t) ? QStringLiteral("cet ") : QStringLiteral("ce ");
}

QString UpdateErrorText()
{
    return QStringLiteral("Erreur lors de la mise à jour ") + EntityTerms::OfSingular(ResourceTerms);
}

QString GoneText()
{
    QString d = Demonstrative(ResourceTerms);
    // Indexing is valid here, since Demonstrative returns one of three non-empty words.
    d[0] = d[0].toUpper();
    return d + EntityTerms::Singular(ResourceTerms) + QStringLiteral(" n'existe plus !");
}

QString LabelFirstText()
{
    return QStringLiteral("Vous devez d'abord saisir un libellé pour ") + EntityTerms::TheSingular(ResourceTerms);
}

QString NoRightText(int what)
{
    const EntityTermArray &r = ResourceTerms;
    const QString word = EntityTerms::Singular(r);
    switch (what) {
    case 0: return QStringLiteral("Vous n'avez pas le droit de créer ") + EntityTerms::IndefiniteArticle(r) + word;
    case 1: return QStringLiteral("Vous n'avez pas le droit de modifier ") + Demonstrative(r) + word;
    // Any value other than 0 or 1 gets the deletion wording.
    default: return QStringLiteral("Vous n'avez pas le droit de supprimer ") + Demonstrative(r) + word;
    }
}

QString BusyTaskText()
{
    const EntityTermArray &t = TaskTerms;
    // Agreement is joined to "Un" without a space, as the ending of the article.
    return QStringLiteral("Un") + EntityTerms::Agreement(t) + QStringLiteral(" ") + EntityTerms::Singular(t)
           + QStringLiteral(" de ") + Demonstrative(ResourceTerms) + EntityTerms::Singular(ResourceTerms)
           + QStringLiteral(" est en cours de consultation sur un autre poste : rien n'a été supprimé.");
}

} // namespace ResourceTexts

#pragma once
// The words each database uses for its five main entities (qx_remplacement), kept in the
// shared arrays of core/sharedstate.h, and the French forms captions are built with.
// Entries of an array: 0 singular, 1 plural, 2 feminine "1"/"0", 3 elision "1"/"0".

#include "core/helpers/listwrite.h"
#include "core/sharedstate.h"
#include <QString>
#include <array>

namespace EntityTerms {

// Rows of the settings window, and the index of the matching array.
enum Entity { Resource = 0, Client = 1, Company = 2, Person = 3, Task = 4 };
constexpr int EntityCount = 5;

// The stored code of an entity: "Ressource", "Client", "Societe", "Particulier", "Tache".
QString Code(Entity e);
EntityTermArray &Terms(Entity e);

// Writes the built-in words into the five arrays.
void SetDefaults();

// The defaults, then the rows of qx_remplacement (of a code stored twice, the later row). False
// after its message when the read fails (the defaults stay). A stored "/" (an empty word) is read as empty. read, when given,
// receives the stored rows as Save compares them.
bool Read(ListWrite::Rows *read = nullptr);

// One row of the settings window: the entity code (the label's tag), the two selected
// indexes and the two words as typed.
struct Row {
    QString code;
    int genre = 0;    // 0 "Masculin", 1 "Féminin"
    int voyelle = 0;  // 0 "Le", 1 "L'"
    QString singular;
    QString plural;
};
// Inside the caller's transaction, writes the rows that differ from those read (each updated,
// of a code stored twice the later row alone; where only a row equal to the code in another
// letter case is stored, that row, which takes the very code; inserted when its code has no
// row; without read, those that differ from the stored ones);
// Refused, with the codes in *conflicts, when another workstation changed one of them since.
// No message (a failed statement goes to the log), and the arrays are left as they are: the
// caller reads them again once committed.
Tx::Outcome Save(const std::array<Row, EntityCount> &rows, const ListWrite::Rows *read = nullptr, QStringList *conflicts = nullptr);

// --- Forms ---------------------------------------------------------------------------
bool IsFeminine(const EntityTermArray &t);
bool Elides(const EntityTermArray &t);
QString Singular(const EntityTermArray &t);
QString Plural(const EntityTermArray &t);
// "l'", "la " or "le " (elision tested first); Capital: "L'", "La ", "Le ".
QString Article(const EntityTermArray &t);
QString ArticleCapital(const EntityTermArray &t);
// "de l'", "de la " or "du ".
QString OfArticle(const EntityTermArray &t);
// The feminine ending of a word that follows ("e" after " humain", "le" after " matériel"):
// the ending when the entity is feminine, else nothing. Elision plays no part.
QString Agreement(const EntityTermArray &t, const QString &feminineEnding = QStringLiteral("e"));
// "un " / "une ".
QString IndefiniteArticle(const EntityTermArray &t);

// Article + singular ("la Tâche", "l'Équipe", "le Client").
QString TheSingular(const EntityTermArray &t);
// OfArticle + singular ("de la Tâche", "de l'Équipe", "du Client").
QString OfSingular(const EntityTermArray &t);
// "Type de Tâche", "Type d'Intervention": the name of a list of kinds of the entity.
QString TypeOf(const EntityTermArray &t);

} // namespace EntityTerms

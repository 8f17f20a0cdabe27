#include "core/helpers/listwrite.h"

#include "core/helpers/general.h"
#include "core/msgbox.h"

namespace ListWrite {

Comparison Compare(const Rows &read, const Rows &stored, const Rows &wanted)
{
    QStringList keys = read.keys() + wanted.keys();
    keys.sort();
    keys.removeDuplicates();
    Comparison out;
    for (const QString &key : keys) {
        const auto r = read.constFind(key), s = stored.constFind(key), w = wanted.constFind(key);
        const bool hasRead = r != read.constEnd(), hasStored = s != stored.constEnd(), hasWanted = w != wanted.constEnd();
        auto same = [](bool a, Rows::const_iterator x, bool b, Rows::const_iterator y) { return a == b && (!a || *x == *y); };
        if (same(hasRead, r, hasWanted, w) || same(hasStored, s, hasWanted, w))
            continue;
        if (!same(hasStored, s, hasRead, r)) {
            out.conflicts << key;
            continue;
        }
        Change c;
        c.key = key;
        c.stored = hasStored;
        c.kept = hasWanted;
        if (hasWanted)
            c.values = *w;
        if (hasStored)
            c.storedValues = *s;
        out.changes << c;
    }
    return out;
}

Comparison CompareSave(const Rows *read, bool recordStored, const Rows &stored, const Rows &wanted, QStringList *conflicts)
{
    Comparison c = Compare(read && recordStored ? *read : stored, stored, wanted);
    if (conflicts)
        *conflicts = c.conflicts;
    return c;
}

Tx::Outcome Apply(const Rows *read, const Rows &wanted, const std::function<bool(Rows *)> &readStored,
                  const std::function<bool(const QVector<Change> &)> &write, QStringList *conflicts, Rows *stored)
{
    if (conflicts)
        conflicts->clear();
    Rows now;
    if (!readStored(&now))
        return Tx::Outcome::ReadFailed;
    if (stored)
        *stored = now;
    const Comparison c = CompareSave(read, true, now, wanted, conflicts);
    if (!c.conflicts.isEmpty())
        return Tx::Outcome::Refused;
    if (c.changes.isEmpty())
        return Tx::Outcome::Done;
    return write(c.changes) ? Tx::Outcome::Done : Tx::Outcome::WriteFailed;
}

QString ConflictText(const QString &what, const QStringList &rows)
{
    QStringList quoted;
    for (const QString &r : rows)
        quoted << QStringLiteral("« ") + r + QStringLiteral(" »");
    return QStringLiteral("Impossible d'enregistrer ") + what + QStringLiteral(" : un autre poste a modifié ") + quoted.join(QStringLiteral(", "))
           + QStringLiteral(" depuis l'ouverture de la fenêtre.\nRien n'a été enregistré : la fenêtre montre maintenant ce qui est enregistré.");
}

void TellConflict(const QString &what, const QStringList &rows)
{
    Msg::MsgBox(ConflictText(what, rows), Msg::Ok | Msg::Exclamation, QStringLiteral("Attention"));
}

QString StoredText(const QString &text) { return General::NormalizeSqlText(text); }

} // namespace ListWrite

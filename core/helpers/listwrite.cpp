/*
 * Decides what a save may write by comparing three versions of the same rows: as read, as stored
 * now and as wanted. Compare settles each key; CompareSave and CompareEntry add the cases of a
 * missing read, a deleted record and a code already taken. SaveEntry and Apply turn the result
 * into an outcome and call write only when there are changes and no conflict. The remaining
 * functions word the refusal for the user.
 */
#include "core/helpers/listwrite.h"

#include "core/helpers/general.h"
#include "core/msgbox.h"

#include <algorithm>

namespace ListWrite {

Comparison Compare(const Rows &read, const Rows &stored, const Rows &wanted)
{
    // A key found only in stored is never examined, which is how a row added elsewhere survives.
    // Sorting mixes the two key lists so that changes come out in key order.
    QStringList keys = read.keys() + wanted.keys();
    keys.sort();
    keys.removeDuplicates();
    Comparison out;
    for (const QString &key : keys) {
        const auto r = read.constFind(key), s = stored.constFind(key), w = wanted.constFind(key);
        const bool hasRead = r != read.constEnd(), hasStored = s != stored.constEnd(), hasWanted = w != wanted.constEnd();
        // Two absent rows count as equal. The tests on a and b come first so that an end iterator
        // is never dereferenced.
        auto same = [](bool a, Rows::const_iterator x, bool b, Rows::const_iterator y) { return a == b && (!a || *x == *y); };
        // With A read and B stored, wanting A leaves B in place, and wanting B needs no write.
        // Wanting C goes on to the conflict test below.
        if (same(hasRead, r, hasWanted, w) || same(hasStored, s, hasWanted, w))
            continue;
        if (!same(hasStored, s, hasRead, r)) {
            out.conflicts << key;
            continue;
        }
        // Stored without kept means a delete, kept without stored an insert, both an update.
        // Neither cannot occur: a row absent from both sides was skipped above.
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

// Keys no row of a comparison has: a row's key is a code, a number or a column's name.
const QString GoneKey = QStringLiteral("#supprime");
const QString ExistsKey = QStringLiteral("#existe");

// The marker must be the only item, so a list of ordinary keys never matches.
bool IsGone(const QStringList &conflicts) { return conflicts == QStringList{GoneKey}; }
bool IsExisting(const QStringList &conflicts) { return conflicts == QStringList{ExistsKey}; }

// When stored stands in for read, the two cannot differ, so no conflict is possible and each
// stored row missing from wanted becomes a delete.
Comparison CompareSave(const Rows *read, bool recordStored, const Rows &stored, const Rows &wanted, QStringList *conflicts)
{
    Comparison c;
    const bool kept = read && !read->isEmpty();
    if (kept && !recordStored)
        c.conflicts << GoneKey;
    else
        c = Compare(kept ? *read : stored, stored, wanted);
    if (conflicts)
        *conflicts = c.conflicts;
    return c;
}

Comparison CompareEntry(const Rows *read, const Rows *stored, const Rows &wanted, QStringList *conflicts)
{
    const bool isNew = read && read->isEmpty();
    Comparison c;
    // A new entry already stored exactly as wanted is no conflict: it goes on to CompareSave,
    // which finds nothing to change.
    if (isNew && stored && *stored != wanted)
        c.conflicts << ExistsKey;
    else
        c = CompareSave(isNew ? nullptr : read, stored != nullptr, stored ? *stored : Rows(), wanted, nullptr);
    if (conflicts)
        *conflicts = c.conflicts;
    return c;
}

Tx::Outcome SaveEntry(const Rows *read, const Rows *stored, const Rows &wanted, const QVector<Db::Column> &columns,
                      const std::function<bool(const QVector<Db::Column> &)> &write, QStringList *conflicts)
{
    const Comparison c = CompareEntry(read, stored, wanted, conflicts);
    if (!c.conflicts.isEmpty())
        return Tx::Outcome::Refused;
    // The changes only select columns by name; what write receives are the caller's own Column
    // objects, in the caller's order.
    QVector<Db::Column> changed;
    for (const Db::Column &column : columns)
        if (std::any_of(c.changes.cbegin(), c.changes.cend(), [&](const Change &ch) { return ch.key == column.name; }))
            changed << column;
    if (changed.isEmpty())
        return Tx::Outcome::Done;
    return write(changed) ? Tx::Outcome::Done : Tx::Outcome::WriteFailed;
}

Tx::Outcome Apply(const Rows *read, const Rows &wanted, const std::function<bool(Rows *)> &readStored,
                  const std::function<bool(const QVector<Change> &)> &write, QStringList *conflicts, Rows *stored)
{
    // Cleared before the read, so that ReadFailed does not leave keys from an earlier save.
    if (conflicts)
        conflicts->clear();
    Rows now;
    if (!readStored(&now))
        return Tx::Outcome::ReadFailed;
    // Handed over before the comparison, so a refused caller also gets the rows to show.
    if (stored)
        *stored = now;
    // The record is declared stored, so GoneKey cannot arise here; rows deleted elsewhere are
    // judged one by one.
    const Comparison c = CompareSave(read, true, now, wanted, conflicts);
    if (!c.conflicts.isEmpty())
        return Tx::Outcome::Refused;
    if (c.changes.isEmpty())
        return Tx::Outcome::Done;
    return write(c.changes) ? Tx::Outcome::Done : Tx::Outcome::WriteFailed;
}

namespace {
QString quoted(const QStringList &rows)
{
    QStringList out;
    for (const QString &r : rows)
        out << QStringLiteral("« ") + r + QStringLiteral(" »");
    return out.join(QStringLiteral(", "));
}

// One wording for every refusal: what could not be saved, why, and what the window shows now.
QString refusal(const QString &what, const QString &why)
{
    return QStringLiteral("Impossible d'enregistrer ") + what + QStringLiteral(" : ") + why
           + QStringLiteral(".\nRien n'a été enregistré : la fenêtre montre maintenant ce qui est enregistré.");
}

void tell(const QString &text) { Msg::MsgBox(text, Msg::Ok | Msg::Exclamation, QStringLiteral("Attention")); }
} // namespace

// The arguments are spliced into a French sentence, so what needs its article, as in "les
// civilités".
QString ConflictText(const QString &what, const QStringList &rows)
{
    return refusal(what, QStringLiteral("un autre poste a modifié ") + quoted(rows) + QStringLiteral(" depuis l'ouverture de la fenêtre"));
}

void TellConflict(const QString &what, const QStringList &rows) { tell(ConflictText(what, rows)); }

// The conflicts hold markers or column names, which mean nothing to the user, so they only choose
// the wording and entry is shown instead.
QString EntryRefusalText(const QString &what, const QString &entry, const QStringList &conflicts)
{
    if (IsGone(conflicts))
        return refusal(what, QStringLiteral("un autre poste a supprimé ") + quoted({entry}) + QStringLiteral(" depuis l'ouverture de la fenêtre"));
    if (IsExisting(conflicts))
        return refusal(what, QStringLiteral("le code ") + quoted({entry})
                                 + QStringLiteral(" existe déjà : un autre poste l'a enregistré depuis l'ouverture de la fenêtre"));
    return ConflictText(what, {entry});
}

bool TellEntryRefused(const QString &what, const QString &entry, const QStringList &conflicts)
{
    tell(EntryRefusalText(what, entry, conflicts));
    return !IsGone(conflicts);
}

// Without this common form, a stray blank around a typed text would compare as a change.
QString StoredText(const QString &text) { return General::NormalizeSqlText(text); }

} // namespace ListWrite

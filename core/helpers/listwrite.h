#pragma once
// The save of what a window read at its open and writes back at Valider (a list of rows, the
// fields of one row, a record with its child rows): only what this workstation changed is
// written, and a row that another workstation changed meanwhile is never written over. The
// rows read at the open, those stored now (read again inside the write's transaction, locked
// until its commit) and those the window holds are compared row by row.

#include "core/helpers/rowwrite.h"
#include "core/helpers/transaction.h"

#include <QMap>
#include <QStringList>
#include <QVector>
#include <functional>

namespace ListWrite {

// A list by its rows' keys, each row as a list of texts. The same function must make the rows
// read at the open, the rows stored now and the rows wanted, so that a row the user left alone
// compares equal to what was read.
using Rows = QMap<QString, QStringList>;

// A row this workstation changed, and what to write for it.
struct Change {
    QString key;
    bool stored = false;      // the key has a row now: it is updated (or deleted)
    bool kept = true;         // the window holds the row: inserted or updated; else deleted
    QStringList values;       // the window's row, when kept
    QStringList storedValues; // the stored row, when stored
};

struct Comparison {
    QVector<Change> changes; // in key order
    QStringList conflicts;   // the keys of the rows both workstations changed, each its own way
};

// A row left as read is not written, whatever is stored; a row changed is written when it is
// stored as read (nothing is written when it is stored as wanted already) and conflicts
// otherwise. A row stored since by another workstation alone is left as it is.
Comparison Compare(const Rows &read, const Rows &stored, const Rows &wanted);

// What a save's conflicts hold alone when the record the window read is stored no more: another
// workstation deleted it since, and nothing is written (it is never stored again).
extern const QString GoneKey;
// What the save of one entry's conflicts hold alone when the entry, new in the window, has been
// stored since by another workstation under the same key (a code typed on both).
extern const QString ExistsKey;
bool IsGone(const QStringList &conflicts);
bool IsExisting(const QStringList &conflicts);

// The comparison of a save: without read (a caller that keeps no rows of its own), or with an
// empty read (a record new in the window), the stored rows stand for the rows read, so that
// every row that differs from them is written. With the rows of a record read, a record that is
// not stored now has been deleted meanwhile: nothing to write, GoneKey alone in the conflicts (a
// caller whose record may have had no row when the window read it passes no read then).
// *conflicts, when given, receives the conflicting keys.
Comparison CompareSave(const Rows *read, bool recordStored, const Rows &stored, const Rows &wanted, QStringList *conflicts);

// The save of one entry of a catalogue that its window read without a record lock, each field a
// row of one text (StoredText, or a number's text) keyed by its column's name. read: the entry
// as the window read it, empty for an entry new in the window, null for a caller that keeps no
// read (the fields that differ from the stored ones are written); stored: the entry stored now,
// read under lock, null when there is none. A field this user changed is written when it is
// stored as read and conflicts otherwise; a field left alone keeps what is stored, so that two
// workstations' changes of different fields are both kept. An entry not stored is written whole
// when new; one that was read conflicts as GoneKey, and a new entry stored since (otherwise than
// as wanted) as ExistsKey. *conflicts, when given, receives the conflicting keys.
Comparison CompareEntry(const Rows *read, const Rows *stored, const Rows &wanted, QStringList *conflicts);
// Inside the entry's write transaction: CompareEntry, then write gets the columns to write, those
// of columns whose field changed (every one for an entry not stored). Refused (nothing written)
// when a field conflicts; Done without write when nothing changed.
Tx::Outcome SaveEntry(const Rows *read, const Rows *stored, const Rows &wanted, const QVector<Db::Column> &columns,
                      const std::function<bool(const QVector<Db::Column> &changed)> &write, QStringList *conflicts);

// Inside the write's transaction: readStored reads the rows stored now (its reads locking what
// they read, Tx::ForUpdate), then write gets the changes, unless a row conflicts: Refused with
// the conflicting keys in *conflicts and nothing written. Without read (a caller that keeps no
// rows of its own) every row that differs from the stored one is a change. ReadFailed or
// WriteFailed when readStored or write returned false; Done (write not called) when nothing
// changed. stored, when given, receives the rows read.
Tx::Outcome Apply(const Rows *read, const Rows &wanted, const std::function<bool(Rows *stored)> &readStored,
                  const std::function<bool(const QVector<Change> &changes)> &write, QStringList *conflicts, Rows *stored = nullptr);

// The refusal of a save that met another workstation's change: what names what was saved ("les
// civilités"), rows the rows in conflict as the user knows them.
QString ConflictText(const QString &what, const QStringList &rows);
// Shows it ("Attention"), over the active window.
void TellConflict(const QString &what, const QStringList &rows);
// The refusal of one entry's save (conflicts as the save left them), what naming its kind
// ("l'urgence") and entry the entry as the user knows it (its code, or its label as read): a
// field changed meanwhile (ConflictText), the entry deleted meanwhile, or a new code stored
// meanwhile.
QString EntryRefusalText(const QString &what, const QString &entry, const QStringList &conflicts);
// Shows it ("Attention"), over the active window. False when the entry has gone: the window
// drops it; true when it is to show the entry as stored.
bool TellEntryRefused(const QString &what, const QString &entry, const QStringList &conflicts);

// A text as a bound statement stores it (trimmed, "/" for empty): the form of every text of
// rows that are compared with stored ones.
QString StoredText(const QString &text);

} // namespace ListWrite

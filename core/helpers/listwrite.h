#pragma once
// The save of what a window read at its open and writes back at Valider (a list of rows, the
// fields of one row, a record with its child rows): only what this workstation changed is
// written, and a row that another workstation changed meanwhile is never written over. The
// rows read at the open, those stored now (read again inside the write's transaction, locked
// until its commit) and those the window holds are compared row by row.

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

// The comparison of a save: without read (a caller that keeps no rows of its own), or for a
// record that is not stored now (a new one, or one deleted meanwhile), the stored rows stand
// for the rows read, so that every row that differs from them is written. *conflicts, when
// given, receives the conflicting keys.
Comparison CompareSave(const Rows *read, bool recordStored, const Rows &stored, const Rows &wanted, QStringList *conflicts);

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

// A text as a bound statement stores it (trimmed, "/" for empty): the form of every text of
// rows that are compared with stored ones.
QString StoredText(const QString &text);

} // namespace ListWrite

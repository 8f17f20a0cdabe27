#pragma once
// The undo history of task changes: per computer, a stack of snapshots of one task each in
// the seven history tables, as deep as the setting Planning/NbHisto (10 unless set). Each
// operation is one transaction, nested in the caller's when one is open, and writes the
// change stamp first, so that the other workstations' boards reload.

#include <QString>

namespace lecturesbase {

enum SnapshotKind { SnapshotChange = 0, SnapshotDeletion = -1, SnapshotCreation = 1 };

// The depth: the digits of Planning/NbHisto ("-5" counts 5); 0, no digit or a number above
// 32767 switch the history off.
int TaskHistoryDepth();

// Copies task id into a new snapshot of this computer, dropping the oldest ones beyond the
// depth first. True when written or when the history is off; false after its message.
bool SaveTaskSnapshot(qint64 id, SnapshotKind kind);

// n >= 0: removes snapshot n of this computer and numbers the later ones one lower; n < 0:
// removes every snapshot of this computer. No message.
bool DropTaskSnapshot(int n);

// Restores this computer's newest snapshot and drops it. True also when there is nothing to
// undo; false when refused or failed (after its message), the live tables then unchanged and
// the snapshot kept (a refused deletion undo empties the history).
// A task that is no longer as the snapshot's change left it (changed or deleted since, by
// another workstation or another window) is refused with a box saying so, and that snapshot
// alone leaves the history.
bool UndoLastTaskChange();

// This computer's number of snapshots (-1 when the read fails).
int TaskSnapshotCount();

} // namespace lecturesbase

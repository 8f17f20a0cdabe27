#pragma once
// Rows of the database that a window read and cannot show: values the program never writes (a
// date that is no date, a record number no record can have), put there by another program or
// by hand. The window goes on without them, or shows their cell empty; the user is told, once,
// that some rows cannot be shown, and the log names each of them.

#include "core/database.h"

#include <QString>
#include <QStringList>

namespace UnshownRows {

// Notes a row: what it is ("tâche 12, tranche 3") and why ("sa fin « … » n'est pas une date").
void Note(const QString &row, const QString &why);
// A stored value as the log quotes it: its first 40 characters between « », "…" when cut.
QString Quoted(const QString &value);
// Why a stored date cannot be read: its value quoted, "n'est pas une date".
QString NotADate(const QString &value);
// Notes a slice whose start (at startColumn of r) or end (the column after) is no date.
void NoteDates(const QString &row, const Db::RowView &r, int startColumn, bool startRead, bool endRead);

// Ends a read: every row noted since the last call and not told before in this run goes to the
// log, one line each, and one message tells the user that some rows cannot be shown. False (and
// no message) when there was none.
bool Tell();

// The rows told in this run, as logged (tests).
QStringList Told();
// Forgets every row noted or told: another database's rows are others (each open does it).
void Forget();

} // namespace UnshownRows

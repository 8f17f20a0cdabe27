#pragma once
// What the index step's parts share (internal to core/schema): the groups of rows that share a
// key, its statements, and the free numbers it gives to the rows of a number held twice.

#include "core/schema/schema.h"

#include <QVariantList>
#include <QVector>

namespace Schema::IndexStep {

// The values that several rows share, and how many rows share them.
struct Group {
    QVariantList values;
    qint64 rows = 0;
};

// The groups of rows that share the key's values (locked until the commit with forUpdate);
// false when the read failed.
bool DuplicateGroups(const IndexDef &d, QVector<Group> *groups, bool forUpdate = false);

// Runs a statement of the step; a failure goes to the log. False when it failed.
bool Execute(const QString &sql, const QVariantList &params = {});

// The update of the first row that where finds, set as given: the first stored (on the file by
// its row id; on a server a table is read, and so updated, in the order of its key or, without
// one, in the order its rows were stored), or with byRank the lowest ranked first.
QString UpdateFirst(const QString &table, const QString &set, const QString &where, bool byRank);

// A row that got a number of its own: what it is, its parent ("Client 7") for a row numbered
// within another, its number before and after, its label.
struct Renumbered {
    QString what;
    QString parent;
    qint64 from = 0;
    qint64 to = 0;
    QString label;
};

// Gives every row of d (a key with own) whose key values a row stored earlier holds (the lowest
// ranked, where ranked) a free number of its own, in one transaction in the turn of the rows'
// writers; appends them to out. A renumbered task keeps copies of the rows that show it (its
// slices, resources and clients, a master's rule). False when it failed (nothing changed).
bool GiveOwnNumbers(const IndexDef &d, bool ranked, QVector<Renumbered> *out);

// The part of the step's message that names them.
QString RenumberedText(const QVector<Renumbered> &rows);

} // namespace Schema::IndexStep

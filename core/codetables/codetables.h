#pragma once
// The small code tables of two text columns, code (10) and libelle (60), kept by the
// code-table editor: job titles, services, sectors, the coded free fields, memo and
// document types, kinships, skill domains, projects, work contracts and the coded
// free-data tables. Table names come only from the fixed list below, never from text
// handed between windows.

#include "core/database.h"
#include "core/helpers/coderows.h"
#include "core/helpers/listwrite.h"
#include "core/helpers/transaction.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace CodeTables {

constexpr int CodeLength = 10;
constexpr int LabelLength = 60;

// The tables the editor serves, in the order of its title table.
QStringList KnownTables();
// Exact comparison, letter case included.
bool IsKnownTable(const QString &table);
// The editor's title: "Fonctions", "Secteurs" ...; the coded free fields take the label of
// their definition (FreeTableDefs); any other known table "Table ????".
QString Title(const QString &table);

struct CodeRow {
    QString code;
    QString label;
    // Which of the rows of an equal code (an older database's, ranked) this one is.
    int rank = 0;
};

// Every row of the table, as stored, ordered by code (orderByLabel: by label, the order of
// the windows' drop-down lists), equal ones by code and rank. False with errorText (the
// program's message) on a failed read or an unknown table.
bool ReadAll(Db::Database &db, const QString &table, QVector<CodeRow> *rows, QString *errorText, bool orderByLabel = false);

// The labels of the table's codes, each stored code matched as the database matches codes (the
// row stored with its very text, else the first ranked); empty when the read fails.
CodeRows::Lookup<QString> Labels(Db::Database &db, const QString &table);

// The stored label of a code (typed code trimmed, "/" when empty) and rank (-1: the row the
// code names, the one stored with the same text, else the first ranked), that row's rank in
// *foundRank when given. found is false when the table has no such code.
bool ReadLabel(Db::Database &db, const QString &table, const QString &code, QString *label, bool *found, QString *errorText,
               int rank = -1, int *foundRank = nullptr);

// The code's row as SaveCode compares it: its label.
ListWrite::Rows EntryRows(const QString &label);
// Inserts the code or changes the label of its row of that rank alone (-1: the row the code
// names), the existence test and the write in one transaction, so that two workstations never
// store one code twice. ReadFailed: the existence test failed; WriteFailed: the write or the
// commit. With read (EntryRows of the label as the editor read it, empty for a code it did not
// find) the label is written only when this user changed it and it is stored as read
// (ListWrite::SaveEntry): Refused, nothing written, with the label's field in *conflicts when
// another workstation changed it too, or ListWrite::GoneKey (deleted since) or
// ListWrite::ExistsKey (a new code stored since). Without read the label is written as given.
Tx::Outcome SaveCode(Db::Database &db, const QString &table, const QString &code, const QString &label, QString *errorText,
                     int rank = -1, const ListWrite::Rows *read = nullptr, QStringList *conflicts = nullptr);

} // namespace CodeTables

#pragma once
// The contract types (qx_contrats: code, label, default duration) that the clients'
// contracts (qx_contratsoc.codecontrat) refer to.

#include "core/database.h"
#include "core/helpers/listwrite.h"
#include "core/helpers/transaction.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace ContractTypes {

constexpr int CodeLength = 10;
constexpr int LabelLength = 60;

// The 13 default durations; duree is the index ("/" = none, 12 = "illimité").
QStringList DurationEntries();
// The text of a stored duration: its entry, or "/" outside 0 to 12.
QString DurationText(qint64 duree);

struct ContractType {
    QString code;
    QString label;
    qint64 duree = 0;
    // Which of the rows of an equal code (an older database's, ranked) this one is; -1 for the
    // row the code names (the one stored with the same text, else the first ranked).
    int rank = -1;
};

// Every type, ordered by code (equal codes by rank). False with errorText on a failed read.
bool ReadAll(Db::Database &db, QVector<ContractType> *rows, QString *errorText = nullptr);
// The stored type of a code (trimmed, "/" when empty) and rank (-1: the row the code names),
// its rank read into row; found false when there is none.
bool Read(Db::Database &db, const QString &code, ContractType *row, bool *found, int rank = -1);
// The type as Save compares it: its label and its duration.
ListWrite::Rows EntryRows(const QString &label, qint64 duree);
// Inserts the type or updates the label and duration of the row of code and rank alone, in one
// transaction. With read (EntryRows of the type as the window read it, empty for a code it did
// not find) only the fields this user changed are written (ListWrite::SaveEntry): Refused,
// nothing written, with the fields that another workstation changed too in *conflicts, or
// ListWrite::GoneKey (deleted since) or ListWrite::ExistsKey (a new code stored since). Without
// read the type is written as given.
Tx::Outcome Save(Db::Database &db, const QString &code, const QString &label, int duree, int rank = -1,
                 const ListWrite::Rows *read = nullptr, QStringList *conflicts = nullptr);
// Deletes the row of code and rank when no contract of a client is of that type (its stored
// code names that row). The use is counted inside the deleting transaction: Refused (with
// *inUse set) while contracts refer to it, so that a client's contract never loses its type.
// ReadFailed: the count could not be read.
Tx::Outcome Delete(Db::Database &db, const QString &code, qint64 *inUse, int rank = -1);

} // namespace ContractTypes

#pragma once
// The contract types (qx_contrats: code, label, default duration) that the clients'
// contracts (qx_contratsoc.codecontrat) refer to.

#include "core/database.h"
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
};

// Every type, ordered by code. False with errorText on a failed read.
bool ReadAll(Db::Database &db, QVector<ContractType> *rows, QString *errorText = nullptr);
// The stored type of a code (trimmed, "/" when empty); found false when there is none.
bool Read(Db::Database &db, const QString &code, ContractType *row, bool *found);
// Inserts the type or updates its label and duration, in one transaction.
Tx::Outcome Save(Db::Database &db, const QString &code, const QString &label, int duree);
// Deletes a type no contract of a client uses. The use is counted inside the deleting
// transaction: Refused (with *inUse set) while contracts refer to it, so that a client's
// contract never loses its type. ReadFailed: the count could not be read.
Tx::Outcome Delete(Db::Database &db, const QString &code, qint64 *inUse);

} // namespace ContractTypes

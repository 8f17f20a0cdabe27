#pragma once
// Cost and income items (qx_couts), the reference list behind a task's cost and income
// lines: a label, a type (1 cost, 0 income) and a unit amount. Both types share one numbering.

#include "core/database.h"
#include "core/helpers/listwrite.h"
#include "core/helpers/transaction.h"

#include <QString>
#include <QVector>

namespace CostItems {

constexpr int LabelLength = 60;
constexpr int CostMode = 1;
constexpr int IncomeMode = 0;

struct CostItem {
    qint64 number = 0;
    QString label;
    int type = CostMode;
    double amount = 0;
};

// The items of one type ordered by label. False on a failed read (error cleared).
bool ReadAll(Db::Database &db, int mode, QVector<CostItem> *rows);
bool Read(Db::Database &db, qint64 number, CostItem *item, bool *found);
// The item as Save compares it: its label, type and amount (kept to two decimals).
ListWrite::Rows EntryRows(const CostItem &item);
// Writes the item with the mode as its type; number < 1 creates it under the highest
// number plus one, taken inside the transaction. The amount is kept to two decimals. With read
// (EntryRows of the item as the window read it) only the fields this user changed are written
// (ListWrite::SaveEntry): Refused, nothing written, with the fields that another workstation
// changed too in *conflicts, or ListWrite::GoneKey (deleted since). Without read the item is
// written as given (inserted again under its number when it has gone).
Tx::Outcome Save(Db::Database &db, qint64 number, const QString &label, int mode, double amount, qint64 *saved,
                 const ListWrite::Rows *read = nullptr, QStringList *conflicts = nullptr);

} // namespace CostItems

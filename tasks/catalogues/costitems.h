#pragma once
// Cost and income items (qx_couts), the reference list behind a task's cost and income
// lines: a label, a type (1 cost, 0 income) and a unit amount. Both types share one numbering.

#include "core/database.h"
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
// Writes the item with the mode as its type; number < 1 creates it under the highest
// number plus one, taken inside the transaction. The amount is kept to two decimals.
Tx::Outcome Save(Db::Database &db, qint64 number, const QString &label, int mode, double amount, qint64 *saved);

} // namespace CostItems

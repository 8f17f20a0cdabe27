#pragma once
// The skills (qx_competences): a label within a domain of the code table qx_domaines.
// Resources hold them and task types require them, both by number.

#include "core/database.h"
#include "core/helpers/listwrite.h"
#include "core/helpers/transaction.h"

#include <QString>
#include <QVector>

namespace Skills {

constexpr int LabelLength = 60;
constexpr int DomainCodeLength = 10;

struct Skill {
    qint64 number = 0;
    QString domainCode;
    QString label;
};

// Every skill ordered by domain code, then label. False on a failed read (error cleared).
bool ReadAll(Db::Database &db, QVector<Skill> *rows);
bool Read(Db::Database &db, qint64 number, Skill *skill, bool *found);
// The skill as Save compares it: its domain and its label.
ListWrite::Rows EntryRows(const Skill &skill);
// Writes the skill; number < 1 creates it under the highest number plus one, taken inside
// the transaction. With read (EntryRows of the skill as the window read it) only the fields this
// user changed are written (ListWrite::SaveEntry): Refused, nothing written, with the fields that
// another workstation changed too in *conflicts, or ListWrite::GoneKey (deleted since). Without
// read the skill is written as given (inserted again under its number when it has gone).
Tx::Outcome Save(Db::Database &db, qint64 number, const QString &domainCode, const QString &label, qint64 *saved,
                 const ListWrite::Rows *read = nullptr, QStringList *conflicts = nullptr);

// The pick list of the skills a task type may still require: domain label (libdom), skill
// label (libcomp) and number, skills without a domain row left out, ordered by domain and
// skill labels.
Db::SqlStatement PickListQuery(const QVector<qint64> &excluded);

} // namespace Skills

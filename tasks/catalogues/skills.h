#pragma once
// The skills (qx_competences): a label within a domain of the code table qx_domaines.
// Resources hold them and task types require them, both by number.

#include "core/database.h"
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
// Writes the skill; number < 1 creates it under the highest number plus one, taken inside
// the transaction; a skill deleted elsewhere is inserted again under its number.
Tx::Outcome Save(Db::Database &db, qint64 number, const QString &domainCode, const QString &label, qint64 *saved);

// The pick list of the skills a task type may still require: domain label (libdom), skill
// label (libcomp) and number, skills without a domain row left out, ordered by domain and
// skill labels.
Db::SqlStatement PickListQuery(const QVector<qint64> &excluded);

} // namespace Skills

#pragma once
// The statistics fixture: March 2026 with three resources, three clients (a company and two
// private persons), tasks with one or two slices, a weekly periodic master with a moved, a
// deleted and an out-of-period moved occurrence, leave entries and cost lines, texts in
// several scripts. The expected rows of each report are written out in the tests.

#include "tests/planning/boardfixture.h"
#include "statistics/reportengine.h"
#include "core/sharedstate.h"

namespace StatsFixture {

using BoardFixture::at;

inline bool addCostLine(qint64 task, int line, qint64 item, const QDateTime &when, const QVariant &quantity,
                        const QVariant &unit, const QVariant &total, qint64 resource)
{
    return BoardFixture::insert(QStringLiteral("qx_taches_couts"),
                                {{"noidtache", task}, {"rgcout", line}, {"noidcout", item}, {"datecout", when},
                                 {"nbunitcout", quantity}, {"mtunitcout", unit}, {"mttotcout", total},
                                 {"noidressource", resource}});
}

inline bool fill()
{
    using namespace BoardFixture;
    const QVariant null;
    bool ok = ensureTables();
    ok = ok && addResource(1, QStringLiteral("Ødegård Ł"), 0, 100, 1, {{"telressource", "01 02"}})
         && addResource(2, QStringLiteral("Ωmega 中"), 1) && addResource(3, QStringLiteral("Charlie"), 0);
    ok = ok && addClient(10, QStringLiteral("Société Ø"), 0,
                         {{"adrsoc", QStringLiteral("1 rue Ł")}, {"cpsoc", "69000"}, {"villesoc", "Lyon"}, {"telsoc", "04 00"}})
         && addClient(11, QStringLiteral("/"), 1,
                      {{"nomcont", QStringLiteral("Łukasz")}, {"prenomcont", QStringLiteral("中文")}, {"sexecont", 2},
                       {"villesoc", "Paris"}, {"mobsoc", "06 11"}})
         && addClient(12, QStringLiteral("/"), 1, {{"sexecont", 0}});
    ok = ok && addTaskType(1, QStringLiteral("Réparation Ω")) && addTaskType(2, QStringLiteral("Visite"));
    ok = ok && insert(QStringLiteral("qx_conges"), {{"code", "CP"}, {"libelle", QStringLiteral("Congés payés")}})
         && insert(QStringLiteral("qx_conges"), {{"code", "RTT"}, {"libelle", QStringLiteral("Réduction 中")}});
    ok = ok && insert(QStringLiteral("qx_couts"), {{"noid", 1}, {"libcout", QStringLiteral("Déplacement Ø")}, {"typecout", 1}})
         && insert(QStringLiteral("qx_couts"), {{"noid", 2}, {"libcout", QStringLiteral("Vente 中")}, {"typecout", 0}});

    // Ordinary tasks.
    ok = ok && addTask(100, 1, QDateTime(), QDateTime(),
                       {{"commentaire", QStringLiteral("l'antenne Ø")}, {"effect", 1}, {"dteffect", at(2026, 3, 6)},
                        {"commenteffect", QStringLiteral("Fait 中")}})
         && addSlice(100, 1, at(2026, 3, 5, 9, 30), at(2026, 3, 5, 11, 0), 0.7, 1.5) && linkResource(100, 1)
         && linkResource(100, 2) && linkClient(100, 10) && linkClient(100, 11);
    ok = ok && addTask(101, 1, QDateTime(), QDateTime()) && addSlice(101, 1, at(2026, 3, 5, 9, 5), at(2026, 3, 5, 10, 0), 0.1, null)
         && linkResource(101, 1) && linkClient(101, 12);
    ok = ok && addTask(102, 0, QDateTime(), QDateTime(), {{"effect", null}, {"codeprojet", QStringLiteral("PRJ Ω")}})
         && addSlice(102, 1, at(2026, 3, 10, 8, 0), at(2026, 3, 10, 12, 0), 0.1, 4)
         && addSlice(102, 2, at(2026, 3, 31, 23, 59), at(2026, 4, 1, 1, 0), 0.7, 1) && linkResource(102, 1);
    ok = ok && addTask(103, 1, QDateTime(), QDateTime()) && addSlice(103, 1, at(2026, 2, 28, 10, 0), at(2026, 3, 2, 10, 0), 1, 1)
         && linkResource(103, 1) && linkClient(103, 10);

    // A weekly master on Mondays (02, 09, 16, 23 and 30 March), its own slice in January; the
    // occurrence of 09/03 moved to 10/03, that of 16/03 deleted, one of April moved in April.
    ok = ok && addTask(200, 2, QDateTime(), QDateTime(), {{"noidper", 200}})
         && addSlice(200, 1, at(2026, 1, 5, 8, 0), at(2026, 1, 5, 10, 0), 1, 2) && linkResource(200, 2) && linkClient(200, 10)
         && addWeeklyRule(200, QDate(2026, 1, 1), QDate(2026, 12, 31), QStringLiteral("1000000"));
    ok = ok && addTask(201, 2, QDateTime(), QDateTime(),
                       {{"noidper", 200}, {"origine", 0}, {"dtdebper", at(2026, 3, 9, 8, 0)}, {"dtfinper", at(2026, 3, 9, 10, 0)}})
         && addSlice(201, 1, at(2026, 3, 10, 14, 0), at(2026, 3, 10, 16, 0), 1, 2) && linkResource(201, 2) && linkClient(201, 10);
    ok = ok && addTask(202, 2, QDateTime(), QDateTime(),
                       {{"noidper", 200}, {"origine", -1}, {"dtdebper", at(2026, 3, 16, 8, 0)}, {"dtfinper", at(2026, 3, 16, 10, 0)}});
    ok = ok && addTask(203, 2, QDateTime(), QDateTime(),
                       {{"noidper", 200}, {"origine", 0}, {"dtdebper", at(2026, 4, 6, 8, 0)}, {"dtfinper", at(2026, 4, 6, 10, 0)}})
         && addSlice(203, 1, at(2026, 4, 7, 8, 0), at(2026, 4, 7, 10, 0), 1, 2) && linkResource(203, 2) && linkClient(203, 10);

    // Leave entries.
    ok = ok && addTask(300, 0, QDateTime(), QDateTime(), {{"codeconge", "CP"}})
         && addSlice(300, 1, at(2026, 3, 12, 8, 0), at(2026, 3, 12, 18, 0), 1, 8) && linkResource(300, 1);
    ok = ok && addTask(301, 0, QDateTime(), QDateTime(), {{"codeconge", "rtt"}})
         && addSlice(301, 1, at(2026, 3, 31, 23, 59), at(2026, 4, 1, 8, 0), null, null) && linkResource(301, 1)
         && linkResource(301, 2);
    ok = ok && addTask(302, 0, QDateTime(), QDateTime(), {{"codeconge", "XX"}})
         && addSlice(302, 1, at(2026, 3, 20, 9, 0), at(2026, 3, 20, 12, 0), 0.5, 3) && linkResource(302, 2);
    ok = ok && addTask(303, 0, QDateTime(), QDateTime(), {{"codeconge", "CP"}})
         && addSlice(303, 1, at(2026, 2, 27, 8, 0), at(2026, 3, 2, 18, 0), 3, 24) && linkResource(303, 1);

    // Cost lines: a charge charged to a resource the task does not have, a receipt, amounts
    // with three decimals, a line the day after the period.
    ok = ok && addCostLine(100, 1, 1, at(2026, 3, 5, 10, 0), 1, 10, 10, 3) && addCostLine(100, 2, 2, at(2026, 3, 6), 2, 12.5, 25, 0)
         && addCostLine(101, 1, 1, at(2026, 3, 31, 18, 0), 2, 10.555, 21.11, 1)
         && addCostLine(101, 2, 1, at(2026, 4, 1), 1, 5, 5, 1) && addCostLine(102, 1, 1, at(2026, 3, 20, 12, 0), 0, 12.349, 0, 1);
    return ok;
}

// A result's rows, each as its list of cells.
inline QVector<QStringList> rowsOf(const Statistics::ResultList &rows)
{
    QVector<QStringList> out;
    for (int r = 0; r < rows.count(); ++r)
        out << rows.row(r);
    return out;
}

// March 2026 over the three resources (or the three clients), every entity chosen.
inline Statistics::Criteria march(Statistics::Entity entity = Statistics::Entity::Resource)
{
    Statistics::Criteria c;
    c.entity = entity;
    c.entityCodes = entity == Statistics::Entity::Resource ? QVector<qint64>{1, 2, 3} : QVector<qint64>{10, 11, 12};
    c.from = QDate(2026, 3, 1);
    c.to = QDate(2026, 3, 31);
    return c;
}

} // namespace StatsFixture

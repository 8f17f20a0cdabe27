#pragma once
// A larger, generated mix for comparing whole reports row by row: March and April 2026 with
// six resources and eight clients, 48 tasks with one or two slices, one to three resources and
// up to three clients each, types with and without a label, amounts with odd decimals and
// nulls, completions, comments and projects; periodic masters (weekly with a moved, a deleted
// and an out-of-period moved occurrence, every working day, monthly across midnight, a master
// without rule, a rule without occurrence in the period), leave entries with known, unknown
// and differently cased codes, cost and income lines of several items, some charged to a
// resource the task does not have, some outside the period.
//
// Every slice of an entity starts at its own minute, and the labels the statements sort on
// differ in their first, plain letter, so that the reports' orders rest neither on the
// engine's choice between equal rows nor on its collation: both back-ends give one table.

#include "tests/planning/boardfixture.h"
#include "statistics/reportengine.h"
#include "core/sharedstate.h"

#include <QRandomGenerator>

namespace MixFixture {

using BoardFixture::at;

inline const QVector<qint64> &resourceCodes()
{
    static const QVector<qint64> codes{1, 2, 3, 4, 5, 6};
    return codes;
}

inline const QVector<qint64> &clientCodes()
{
    static const QVector<qint64> codes{10, 11, 12, 13, 14, 15, 16, 17};
    return codes;
}

inline bool costLine(qint64 task, int line, qint64 item, const QDateTime &when, const QVariant &quantity, const QVariant &unit,
                     const QVariant &total, qint64 resource)
{
    return BoardFixture::insert(QStringLiteral("qx_taches_couts"),
                                {{"noidtache", task}, {"rgcout", line}, {"noidcout", item}, {"datecout", when},
                                 {"nbunitcout", quantity}, {"mtunitcout", unit}, {"mttotcout", total}, {"noidressource", resource}});
}

inline bool rule(qint64 master, int kind, const QVariantMap &more)
{
    QVariantMap v{{"noid", master}, {"hordeb", "08:00"}, {"horfin", "10:00"}, {"jourfin", 0}, {"periodicite", kind},
                  {"typequot", 0}, {"jourquot", 1}, {"jourhebdo", 1}, {"jour", "1111111"}, {"typemois", 0},
                  {"jourmois", 1}, {"jourfinmois", 0}, {"mois", "111111111111"}, {"jourmoisan", 1}, {"moisan", 0},
                  {"datedeb", at(2026, 1, 1)}, {"datefin", at(2026, 12, 31)}};
    for (auto it = more.constBegin(); it != more.constEnd(); ++it)
        v.insert(it.key(), it.value());
    return BoardFixture::insert(QStringLiteral("qx_periode"), v);
}

// `count` distinct numbers of `from`, in a random order.
inline QVector<qint64> pick(QRandomGenerator &rng, const QVector<qint64> &from, int count)
{
    QVector<qint64> left = from, out;
    while (out.size() < count && !left.isEmpty())
        out << left.takeAt(rng.bounded(int(left.size())));
    return out;
}

inline bool fill()
{
    using namespace BoardFixture;
    const QVariant null;
    bool ok = ensureTables() && SharedDatabase->beginTrans();

    ok = ok && addResource(1, QStringLiteral("Alpha Ødegård Ł"), 0, 100, 1, {{"telressource", "01 02"}})
         && addResource(2, QStringLiteral("Bravo Ωmega 中"), 1, 100, 1, {{"mobressource", "06 07"}})
         && addResource(3, QStringLiteral("Charlie"), 0)
         && addResource(4, QStringLiteral("Delta Ø"), 2, 100, 1, {{"telressource", "03"}, {"mobressource", "04"}})
         && addResource(5, QStringLiteral("Echo Équipe Ω"), 1) && addResource(6, QStringLiteral("Foxtrot Zoé 中"), 0);
    ok = ok && addClient(10, QStringLiteral("Société Ø"), 0,
                         {{"adrsoc", QStringLiteral("1 rue Ł")}, {"cpsoc", "69000"}, {"villesoc", "Lyon"}, {"telsoc", "04 00"}})
         && addClient(11, QStringLiteral("/"), 1,
                      {{"nomcont", QStringLiteral("Kowalski Łukasz")}, {"prenomcont", QStringLiteral("中文")}, {"sexecont", 2},
                       {"villesoc", "Paris"}, {"mobsoc", "06 11"}})
         && addClient(12, QStringLiteral("/"), 1, {{"sexecont", 0}})
         && addClient(13, QStringLiteral("Alpha Ł"), 0, {{"adrcompsoc", QStringLiteral("Bât. B")}, {"cpsoc", "75001"}})
         && addClient(14, QStringLiteral("/"), 1, {{"nomcont", QStringLiteral("Nilsson Ärnström")}, {"prenomcont", QStringLiteral("Zoé")}, {"sexecont", 1}})
         && addClient(15, QStringLiteral("/"), 1, {{"nomcont", QStringLiteral("Martin")}, {"sexecont", 3}, {"telsoc", "05"}})
         && addClient(16, QStringLiteral("Beta 中"), 0) && addClient(17, QStringLiteral("Gamma Ω"), 0, {{"villesoc", "Nice"}});
    ok = ok && addTaskType(1, QStringLiteral("Réparation Ω")) && addTaskType(2, QStringLiteral("Visite"))
         && addTaskType(3, QStringLiteral("Audit 中")) && addTaskType(4, QStringLiteral("l'entretien"));
    ok = ok && insert(QStringLiteral("qx_conges"), {{"code", "CP"}, {"libelle", QStringLiteral("Congés payés")}})
         && insert(QStringLiteral("qx_conges"), {{"code", "RTT"}, {"libelle", QStringLiteral("Réduction 中")}});
    ok = ok && insert(QStringLiteral("qx_couts"), {{"noid", 1}, {"libcout", QStringLiteral("Déplacement Ø")}, {"typecout", 1}})
         && insert(QStringLiteral("qx_couts"), {{"noid", 2}, {"libcout", QStringLiteral("Vente 中")}, {"typecout", 0}})
         && insert(QStringLiteral("qx_couts"), {{"noid", 3}, {"libcout", QStringLiteral("Matériel")}, {"typecout", 1}})
         && insert(QStringLiteral("qx_couts"), {{"noid", 4}, {"libcout", QStringLiteral("Service Ω")}, {"typecout", 0}});

    QRandomGenerator rng(2026);
    const QVariantList amounts{null, 0.1, 0.7, 1, 0.25, 2.5, 1.0 / 3, 12.349, 0.7 + 0.1, 3};
    const QVariantList money{10, 10.555, 12.349, 5, -3.5, 7.005, 0.1 + 0.2, 21.11, 99.999, 0};
    const QVariantList quantities{0, 1, 2, 3, 12};
    const QStringList comments{"/", "l'antenne Ø", "Contrôle Ω", QStringLiteral("中文 note"), "RAS"};
    const QStringList projects{"/", QStringLiteral("PRJ Ω"), "P2"};
    const qint64 types[] = {0, 1, 2, 3, 4, 9};
    const QDateTime first = at(2026, 2, 24, 7, 0);
    for (int i = 0; i < 48 && ok; ++i) {
        const qint64 task = 1000 + i;
        const QDateTime start = first.addSecs(qint64(i) * 2000 * 60);
        const QDateTime end = i % 17 == 0 ? ClockTime::at(start.date().addDays(1), QTime(0, 0)) : start.addSecs((30 + 45 * rng.bounded(6)) * 60);
        QVariantMap desc{{"commentaire", comments[rng.bounded(int(comments.size()))]},
                         {"codeprojet", projects[rng.bounded(int(projects.size()))]}};
        switch (rng.bounded(3)) {
        case 0: desc.insert("effect", null); break;
        case 1: desc.insert("effect", 0); break;
        default:
            desc.insert("effect", 1);
            if (i % 4 != 0)
                desc.insert("dteffect", start.addDays(1));
            desc.insert("commenteffect", i % 3 == 0 ? QVariant(QStringLiteral("Fait 中")) : i % 3 == 1 ? QVariant("/") : null);
        }
        ok = ok && addTask(task, types[rng.bounded(6)], QDateTime(), QDateTime(), desc)
             && addSlice(task, 1, start, end, amounts[rng.bounded(int(amounts.size()))], amounts[rng.bounded(int(amounts.size()))]);
        if (i % 5 == 0)
            ok = ok && addSlice(task, 2, start.addDays(2).addSecs(7 * 60), start.addDays(2).addSecs(67 * 60), amounts[rng.bounded(int(amounts.size()))], null);
        const QVector<qint64> resources = pick(rng, resourceCodes(), 1 + rng.bounded(3));
        for (qint64 r : resources)
            ok = ok && linkResource(task, r);
        QVector<qint64> clients = pick(rng, clientCodes(), rng.bounded(4));
        for (qint64 c : clients)
            ok = ok && linkClient(task, c);
        if (i % 3 != 2) {
            for (int line = 1; line <= 1 + i % 3 && ok; ++line) {
                const qint64 charged = line == 2 ? 3 : line == 3 ? 0 : resources.first();
                ok = costLine(task, line, 1 + rng.bounded(4), start.addDays(rng.bounded(4)), quantities[rng.bounded(int(quantities.size()))],
                              money[rng.bounded(int(money.size()))], money[rng.bounded(int(money.size()))], charged);
            }
        }
    }

    // Weekly on Mondays and Thursdays; the occurrence of Monday 09/03 moved to the 10th, that of
    // Thursday 19/03 deleted, that of Monday 27/04 moved into May.
    ok = ok && addTask(2001, 2, QDateTime(), QDateTime(), {{"noidper", 2001}}) && addSlice(2001, 1, at(2026, 1, 5, 8, 0), at(2026, 1, 5, 10, 0), 1, 2)
         && linkResource(2001, 2) && linkResource(2001, 5) && linkClient(2001, 10) && linkClient(2001, 11)
         && rule(2001, Periodicity::Weekly, {{"jour", "1001000"}})
         && costLine(2001, 1, 1, at(2026, 3, 12, 8, 0), 1, 15, 15, 2);
    ok = ok && addTask(2101, 2, QDateTime(), QDateTime(), {{"noidper", 2001}, {"origine", 0}, {"dtdebper", at(2026, 3, 9, 8, 0)}, {"dtfinper", at(2026, 3, 9, 10, 0)}})
         && addSlice(2101, 1, at(2026, 3, 10, 14, 1), at(2026, 3, 10, 16, 0), 1, 2) && linkResource(2101, 2) && linkClient(2101, 10);
    ok = ok && addTask(2102, 2, QDateTime(), QDateTime(), {{"noidper", 2001}, {"origine", -1}, {"dtdebper", at(2026, 3, 19, 8, 0)}, {"dtfinper", at(2026, 3, 19, 10, 0)}});
    ok = ok && addTask(2103, 2, QDateTime(), QDateTime(), {{"noidper", 2001}, {"origine", 0}, {"dtdebper", at(2026, 4, 27, 8, 0)}, {"dtfinper", at(2026, 4, 27, 10, 0)}})
         && addSlice(2103, 1, at(2026, 5, 4, 8, 3), at(2026, 5, 4, 10, 0), 1, 2) && linkResource(2103, 5);
    // Every working day from the 20th to the end of April, without client or type.
    ok = ok && addTask(2002, 0, QDateTime(), QDateTime(), {{"noidper", 2002}}) && addSlice(2002, 1, at(2026, 4, 20, 13, 15), at(2026, 4, 20, 14, 0), 0.25, 0.75)
         && linkResource(2002, 3)
         && rule(2002, Periodicity::Daily, {{"typequot", 1}, {"hordeb", "13:15"}, {"horfin", "14:00"}, {"datedeb", at(2026, 4, 20)}, {"datefin", at(2026, 4, 30)}});
    // Monthly on the 31st from 23:30 to 01:00 the next day, its origin null.
    ok = ok && addTask(2003, 3, QDateTime(), QDateTime(), {{"noidper", 2003}, {"origine", null}, {"commentaire", "l'antenne Ø"}})
         && addSlice(2003, 1, at(2026, 1, 31, 23, 30), at(2026, 2, 1, 1, 0), 0.7, 1.5) && linkResource(2003, 1) && linkResource(2003, 4)
         && linkClient(2003, 13) && linkClient(2003, 15)
         && rule(2003, Periodicity::Monthly, {{"jourmois", 31}, {"hordeb", "23:30"}, {"horfin", "01:00"}, {"jourfin", 1}, {"datefin", at(1900, 1, 1)}});
    // A master without rule, its slice in the period; one whose rule gives nothing in it; one
    // without rule outside it.
    ok = ok && addTask(2004, 1, QDateTime(), QDateTime(), {{"noidper", 2004}}) && addSlice(2004, 1, at(2026, 3, 15, 9, 2), at(2026, 3, 15, 10, 0), 1, 1)
         && linkResource(2004, 6) && linkClient(2004, 16);
    ok = ok && addTask(2005, 1, QDateTime(), QDateTime(), {{"noidper", 2005}}) && addSlice(2005, 1, at(2026, 3, 20, 10, 4), at(2026, 3, 20, 11, 0), 1, 1)
         && linkResource(2005, 6) && rule(2005, Periodicity::Weekly, {{"jour", "0100000"}, {"datedeb", at(2026, 6, 1)}});
    ok = ok && addTask(2006, 1, QDateTime(), QDateTime(), {{"noidper", 2006}}) && addSlice(2006, 1, at(2026, 2, 10, 9, 5), at(2026, 2, 10, 10, 0), 1, 1)
         && linkResource(2006, 6);

    // Leave entries.
    const char *codes[] = {"CP", "rtt", "XX", "RTT"};
    for (int i = 0; i < 12 && ok; ++i) {
        const qint64 noid = 3000 + i;
        const QDateTime start = at(2026, 2, 27, 8, i);
        ok = addTask(noid, 0, QDateTime(), QDateTime(), {{"codeconge", codes[i % 4]}, {"commentaire", i % 2 ? "RAS" : "/"}})
             && addSlice(noid, 1, start.addDays(5 * i), start.addDays(5 * i).addSecs(i % 3 == 0 ? 36000 : 14400),
                         i % 3 == 2 ? null : QVariant(i % 3 ? 0.5 : 1), i % 3 == 2 ? null : QVariant(i % 3 ? 4 : 8))
             && linkResource(noid, 1 + i % 6) && (i % 4 != 1 || linkResource(noid, 1 + (i + 1) % 6));
    }
    return ok && SharedDatabase->commitTrans();
}

// The criteria the comparison runs, by name: every entity, one, a filtered list, comment and
// done state, not done and a project, a company (client window), one week.
inline QStringList variants(Statistics::Entity entity)
{
    QStringList v{"all", "one", "list", "done", "notdone", "week"};
    if (entity == Statistics::Entity::Client)
        v << "company";
    return v;
}

inline Statistics::Criteria criteria(Statistics::Entity entity, const QString &variant)
{
    using Statistics::Entity;
    Statistics::Criteria c;
    c.entity = entity;
    const bool resource = entity == Entity::Resource;
    c.entityCodes = resource ? resourceCodes() : clientCodes();
    c.from = QDate(2026, 3, 1);
    c.to = QDate(2026, 4, 30);
    if (variant == QLatin1String("one"))
        c.entityChoiceIndex = 3;
    else if (variant == QLatin1String("list"))
        c.entityCodes = resource ? QVector<qint64>{1, 3, 5} : QVector<qint64>{10, 12, 13, 16};
    else if (variant == QLatin1String("done")) {
        c.commentLike = QStringLiteral("ø");
        c.taskState = 1;
    } else if (variant == QLatin1String("notdone")) {
        c.taskState = 2;
        c.projectCode = QStringLiteral("PRJ Ω");
    } else if (variant == QLatin1String("company")) {
        c.company = QStringLiteral("Société Ø");
    } else if (variant == QLatin1String("week")) {
        c.from = QDate(2026, 3, 9);
        c.to = QDate(2026, 3, 15);
    }
    return c;
}

} // namespace MixFixture

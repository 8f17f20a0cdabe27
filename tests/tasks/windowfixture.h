/*
 * Builds the data and the window that tests of the task window start from. open() prepares the
 * database, fills the catalogues through insert() and resets the global flags; it has to succeed
 * before openWindow() is called. To open a stored task, a test saves a record such as listedTask()
 * in between and passes its number on. The database, the flags and the default locale are global,
 * so they outlive the call that set them.
 */
#pragma once
// The catalogues the task window lists (types, urgencies, projects, clients, resources, users
// and groups, working hours, predefined slots) on a fresh database, and the window opened as
// the board opens it.

#include "core/connection/scrambler.h"
#include "core/schema/schema.h"
#include "tasks/gestaches.h"
#include "tests/tasks/taskfixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QVariantMap>

namespace WindowFixture {

// One row with the given values; every other column of the table gets a neutral value.
inline bool insert(const QString &table, const QVariantMap &values)
{
    // The column list comes from the schema itself, so a row here needs to name only the values
    // that matter. A table the schema does not know gives false without any SQL being run.
    const Schema::TableDef *def = nullptr;
    for (const Schema::TableDef *t : Schema::tables())
        if (t->name == table)
            def = t;
    if (!def)
        return false;
    QStringList names;
    Db::SqlStatement st;
    // Values are taken out of this copy as their columns are met. What remains has a name that the
    // schema does not list and is still added to the statement, so a misspelt column makes the
    // database refuse the row instead of being dropped in silence.
    QVariantMap rest = values;
    QString placeholders;
    QVariantList params;
    for (const Schema::ColumnDef &c : def->columns) {
        names << c.name;
        QVariant v = rest.take(c.name);
        // take() returns an invalid QVariant when the caller gave no value. The fillers match what
        // a task save writes for empty fields: "/" for texts, 1900-01-01 for dates and 0 for the
        // rest.
        if (!v.isValid()) {
            switch (c.cls) {
            case Schema::ColumnClass::ShortText: case Schema::ColumnClass::LongText: v = QStringLiteral("/"); break;
            case Schema::ColumnClass::DateTime: v = QStringLiteral("1900-01-01 00:00:00"); break;
            default: v = 0;
            }
        }
        params << v;
    }
    for (auto it = rest.cbegin(); it != rest.cend(); ++it) {
        names << it.key();
        params << it.value();
    }
    // names and params grow together, so one mark per parameter keeps columns and values aligned.
    // Table and column names cannot be bound and have to go into the text.
    QStringList marks;
    for (int i = 0; i < params.size(); ++i)
        marks << QStringLiteral("?");
    const QString sql = QStringLiteral("insert into ") + table + QStringLiteral(" (") + names.join(QLatin1Char(',')) +
                        QStringLiteral(") values (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    if (SharedDatabase->execute(Db::SqlStatement(sql, params)))
        return true;
    // seed() only returns false, so this line is what tells which row failed. The error is cleared
    // afterwards, so a later look at lastError() does not find it.
    qWarning("%s: %s", qPrintable(sql), qPrintable(SharedDatabase->lastError().description));
    SharedDatabase->clearError();
    return false;
}

inline bool seed()
{
    // This is the default for the whole process and is not put back here. It comes before the
    // window is built, because only QLocale objects created afterwards follow it.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    using M = QVariantMap;
    // The chain stops at the first row that fails. Several rows are there for their edge cases:
    // client 40 has a contact name but no libsoc, which becomes "/"; group 9 has no members; group
    // 3 contains léa, who has no row among the users; and slot 1 runs from 22:00 to 06:00 with
    // jourfin 1, so it ends the next day. User codes, user names and group names are stored
    // encoded, the other labels as plain text.
    return insert(QStringLiteral("qx_taches"), M{{"noidtache", 4}, {"libtache", "Maintenance"}})
        && insert(QStringLiteral("qx_taches"), M{{"noidtache", 7}, {"libtache", "Installation"}})
        && insert(QStringLiteral("qx_urgences"), M{{"code", "URG"}, {"libelle", "Urgent"}})
        && insert(QStringLiteral("qx_urgences"), M{{"code", "NOR"}, {"libelle", "Normal"}})
        && insert(QStringLiteral("qx_projets"), M{{"code", "P1"}, {"libelle", "Projet Ω"}})
        && insert(QStringLiteral("qx_ressources"), M{{"noid", 5}, {"libelle", "Martin"}})
        && insert(QStringLiteral("qx_ressources"), M{{"noid", 12}, {"libelle", "Zoé Łukasz"}})
        && insert(QStringLiteral("qx_ressources"), M{{"noid", 20}, {"libelle", "Camion"}, {"typeressource", 1}})
        && insert(QStringLiteral("qx_societes"), M{{"noidsoc", 31}, {"libsoc", "Atelier 中"}})
        && insert(QStringLiteral("qx_societes"), M{{"noidsoc", 40}, {"typesoc", 1}, {"sexecont", 1}, {"nomcont", "Durand"}, {"prenomcont", "Anne"}})
        && insert(QStringLiteral("qx_groupes"), M{{"nogroupe", 3}, {"codegroupe", Codage::EncodeText(QStringLiteral("Techniciens"))}})
        && insert(QStringLiteral("qx_groupes"), M{{"nogroupe", 9}, {"codegroupe", Codage::EncodeText(QStringLiteral("Vide"))}})
        && insert(QStringLiteral("qx_utilisateurs"), M{{"codeutil", Codage::EncodeText(QStringLiteral("martin"))}, {"libutil", Codage::EncodeText(QStringLiteral("Martin"))}})
        && insert(QStringLiteral("qx_utilisateurs"), M{{"codeutil", Codage::EncodeText(QStringLiteral("zoé"))}, {"libutil", Codage::EncodeText(QStringLiteral("Zoé"))}})
        && insert(QStringLiteral("qx_utilgroupe"), M{{"codeutil", Codage::EncodeText(QStringLiteral("zoé"))}, {"nogroupe", 3}})
        && insert(QStringLiteral("qx_utilgroupe"), M{{"codeutil", Codage::EncodeText(QStringLiteral("léa"))}, {"nogroupe", 3}})
        && insert(QStringLiteral("qx_horpredef"), M{{"noidpredef", 1}, {"libpredef", "Nuit"}, {"hordeb", "22:00"}, {"horfin", "06:00"}, {"jourfin", 1}})
        && insert(QStringLiteral("qx_horpredef"), M{{"noidpredef", 2}, {"libpredef", "Matin"}, {"hordeb", "08:00"}, {"horfin", "12:30"}, {"jourfin", 0}});
}

inline bool open(const QString &backend, QString *target = nullptr)
{
    // seed() writes through SharedDatabase, so it runs only once the backend is open. On failure
    // the flags below keep their former values.
    if (!TaskFixture::open(backend, target) || !seed())
        return false;
    // These globals may still hold what an earlier test set, so each opening puts them back to a
    // known state.
    UserManagementOn = false;
    CurrentUserIsAdmin = false;
    PlanningNeedsRedraw = false;
    return true;
}

// simpleTask() with a type, an urgency and a resource that the seeded lists offer.
inline Tasks::TaskRecord listedTask()
{
    // The three values must stay in step with seed(): type 4, urgency URG and resource 5 have rows
    // there, so the window's lists can select them.
    Tasks::TaskRecord r = TaskFixture::simpleTask();
    r.noidtache = 4;
    r.urgence = QStringLiteral("URG");
    r.resources = {5};
    return r;
}

// The window opened by the board on a new task of resource 12 on 16/03/2026, 09:00 to 12:00,
// or on task number when it is given.
inline GesTaches *openWindow(qint64 number = 0)
{
    // The window has no parent that would delete it; it is handed to the caller.
    auto *w = new GesTaches;
    // Zero or a negative number means a new task. In both cases the fields are filled before
    // show(), so whatever the window does on being shown finds them set.
    if (number > 0) {
        w->NoTache->setText(QString::number(number));
    } else {
        w->MemoRessource->setText(QStringLiteral("12"));
        w->DtDebut->setText(QStringLiteral("16/03/2026"));
        // Index 0 of the hour and minute fields is the start, index 1 the end.
        w->TxtHeures[0]->setText(QStringLiteral("09"));
        w->TxtMinutes[0]->setText(QStringLiteral("00"));
        w->DtFin->setText(QStringLiteral("16/03/2026"));
        w->TxtHeures[1]->setText(QStringLiteral("12"));
        w->TxtMinutes[1]->setText(QStringLiteral("00"));
    }
    w->show();
    // Keyboard focus needs an active window, and a test run cannot count on the window system to
    // activate this one by itself.
    QApplication::setActiveWindow(w);
    return w;
}

} // namespace WindowFixture

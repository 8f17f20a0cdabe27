// The index step's free numbers: of rows that an older database stored under one number, the
// first stored keeps it and each other one gets a number of its own, so that every list line,
// window, write and delete that goes by the number reaches that row alone.

#include "core/connection/scrambler.h"
#include "core/helpers/transaction.h"
#include "core/schema/indexstep.h"
#include "core/sharedstate.h"

namespace Schema::IndexStep {
namespace {

const QString kTasks = QStringLiteral("qx_taches_desc");

// The rows that show a task on the board and in the statistics: a renumbered task keeps copies
// of them, its copied columns after its number.
struct Shown {
    const char *table;
    const char *columns;
};
const Shown kTaskRows[] = {{"qx_taches_dates", "noiddate, datedeb, datefin, nbjours, nbheures"},
                           {"qx_taches_ressources", "noidressource"},
                           {"qx_taches_clients", "noidsoc"}};
const char *const kRuleColumns = "hordeb, horfin, jourfin, periodicite, typequot, jourquot, jourhebdo, jour, typemois, jourmois, "
                                 "jourfinmois, mois, jourmoisan, moisan, datedeb, datefin";

// " and "-joined "column = ?" of columns.
QString equalities(const QStringList &columns)
{
    QStringList parts;
    for (const QString &c : columns)
        parts << c + QStringLiteral(" = ?");
    return parts.join(QStringLiteral(" and "));
}

// The highest number plus one among the rows of the group's parent (all rows when none), in
// table and in d.alsoIn; false when a read failed.
bool nextNumber(const IndexDef &d, const Group &g, qint64 *next)
{
    Db::SqlStatement within;
    for (const QString &c : d.within) {
        within.sql(within.isEmpty() ? c + QStringLiteral(" = ") : QStringLiteral(" and ") + c + QStringLiteral(" = "));
        within.integer(g.values.value(int(d.columns.indexOf(c))).toLongLong());
    }
    if (!Tx::NextNumber(*SharedDatabase, d.table, d.own, within, next))
        return false;
    qint64 other = 0;
    if (!d.alsoIn.isEmpty() && !Tx::NextNumber(*SharedDatabase, d.alsoIn, d.own, within, &other))
        return false;
    *next = std::max({*next, other, qint64(1)});
    return true;
}

// The label of the row that values (the key's) name: its shown columns, "/" and blanks left out,
// its first line, at most 60 characters.
QString labelOf(const IndexDef &d, const QVariantList &values)
{
    Db::Recordset rs;
    if (d.shown.isEmpty()
        || !SharedDatabase->query(Db::SqlStatement(QStringLiteral("select ") + d.shown.join(QLatin1Char(',')) + QStringLiteral(" from ") + d.table
                                                       + QStringLiteral(" where ") + equalities(d.columns),
                                                   values),
                                  rs)
        || rs.recordCount() == 0) {
        SharedDatabase->clearError();
        return QString();
    }
    rs.moveFirst();
    QStringList parts;
    for (int i = 0; i < d.shown.size(); ++i) {
        QString t = rs.text(i).trimmed();
        if (d.scrambled)
            t = Codage::DecodeText(t).trimmed();
        if (!t.isEmpty() && t != QLatin1String("/"))
            parts << t.section(QLatin1Char('\n'), 0, 0).trimmed();
    }
    const QString label = parts.join(QLatin1Char(' '));
    return label.size() > 60 ? label.left(59) + QStringLiteral("…") : label;
}

// Task to's copies of the rows that show task from, and its rule when it is a periodic master
// of from's; a reminder set of from's stays with from.
bool copyTaskRows(qint64 from, qint64 to)
{
    for (const Shown &s : kTaskRows) {
        const QString t = QLatin1String(s.table), cols = QLatin1String(s.columns);
        if (!Execute(QStringLiteral("insert into %1 (noid, %2) select ?, %2 from %1 where noid = ?").arg(t, cols), {to, from}))
            return false;
    }
    if (!Execute(QStringLiteral("update qx_taches_desc set noidper = ? where noid = ? and noidper = ? and (origine = 1 or origine is null)"),
                 {to, to, from}))
        return false;
    if (SharedDatabase->rowsAffected() > 0
        && !Execute(QStringLiteral("insert into qx_periode (noid, %1) select ?, %1 from qx_periode where noid = ?").arg(QLatin1String(kRuleColumns)),
                    {to, from}))
        return false;
    return Execute(QStringLiteral("update qx_taches_desc set noalerte = 0 where noid = ? and noalerte = ?"), {to, from});
}

// text with the entity words for their placeholders, lower case inside it ("type de tâche") where
// the word is not all capitals, and its first letter upper case.
QString withTerms(const QString &text)
{
    QString t = text;
    for (const char *p : {"{taches}", "{tache}", "{clients}", "{client}", "{ressources}", "{ressource}"}) {
        const QString e = expandTerms(QLatin1String(p));
        t.replace(QLatin1String(p), e.size() > 1 && e.at(1).isLower() ? e.left(1).toLower() + e.mid(1) : e);
    }
    return t.left(1).toUpper() + t.mid(1);
}

bool renumberGroup(const IndexDef &d, bool ranked, const Group &g, QVector<Renumbered> *moved);

// The slices of a task that share a slice number (the rows of two tasks stored under one
// number, or their copies) get numbers of their own within it, so that a slice's move or delete
// on the board reaches that slice alone.
bool numberSlices(qint64 task)
{
    IndexDef slices;
    slices.table = QStringLiteral("qx_taches_dates");
    slices.columns = QStringList{QStringLiteral("noid"), QStringLiteral("noiddate")};
    slices.own = QStringLiteral("noiddate");
    slices.within = QStringList{QStringLiteral("noid")};
    Db::Recordset rs;
    if (!SharedDatabase->query(Db::SqlStatement(QStringLiteral("select noiddate, count(*) from qx_taches_dates where noid = ? group by noiddate "
                                                               "having count(*) > 1"),
                                                {task}),
                               rs)) {
        SharedDatabase->clearError();
        return false;
    }
    QVector<Renumbered> unnamed;
    for (const QVariantList &row : rs.rows())
        if (!renumberGroup(slices, false, {{task, row.value(0)}, Db::Value::toInt(row.value(1))}, &unnamed))
            return false;
    return true;
}

// Gives the rows of group g but the first their numbers.
bool renumberGroup(const IndexDef &d, bool ranked, const Group &g, QVector<Renumbered> *moved)
{
    const int at = int(d.columns.indexOf(d.own));
    const qint64 from = g.values.value(at).toLongLong();
    qint64 next = 0;
    if (!nextNumber(d, g, &next))
        return false;
    const QString where = equalities(d.columns);
    const QString reset = ranked ? QStringLiteral(", ") + QLatin1String(DuplicateRankColumn) + QStringLiteral(" = 0") : QString();
    // The row that keeps the number stands aside under a free number while the others leave.
    const qint64 aside = next + g.rows - 1;
    if (!Execute(UpdateFirst(d.table, d.own + QStringLiteral(" = ?"), where, ranked), QVariantList{aside} + g.values))
        return false;
    QString parent;
    if (!d.parent.isEmpty())
        for (const QString &c : d.within)
            if (qint64 n = g.values.value(int(d.columns.indexOf(c))).toLongLong(); n != 0 && parent.isEmpty())
                parent = withTerms(d.parent) + QLatin1Char(' ') + QString::number(n);
    for (qint64 to = next; to < aside; ++to) {
        if (!Execute(UpdateFirst(d.table, d.own + QStringLiteral(" = ?") + reset, where, ranked), QVariantList{to} + g.values))
            return false;
        if (SharedDatabase->rowsAffected() != 1)
            break;
        QVariantList now = g.values;
        now[at] = to;
        moved->append({withTerms(d.what), parent, from, to, labelOf(d, now)});
        if (d.table == kTasks && !(copyTaskRows(from, to) && numberSlices(to)))
            return false;
    }
    if (d.table == kTasks && !numberSlices(from))
        return false;
    QVariantList back{from};
    back += g.values;
    back[1 + at] = aside;
    return Execute(QStringLiteral("update ") + d.table + QStringLiteral(" set ") + d.own + QStringLiteral(" = ?") + reset + QStringLiteral(" where ") + where,
                   back);
}

} // namespace

bool GiveOwnNumbers(const IndexDef &d, bool ranked, QVector<Renumbered> *out)
{
    QVector<Group> groups;
    if (!DuplicateGroups(d, &groups))
        return false;
    if (groups.isEmpty())
        return true;
    QVector<Renumbered> moved;
    QString error;
    // Read again under the turn: a workstation that opened at the same time and gave the
    // numbers first leaves nothing to do. The program's own: numbers left in doubt are looked
    // for again by the next open.
    const Db::OwnWrites own(*SharedDatabase);
    const Tx::Outcome done = Tx::RunSerialised(*SharedDatabase, d.turn.isEmpty() ? d.table : d.turn, [&] {
        moved.clear();
        groups.clear();
        if (!DuplicateGroups(d, &groups, true))
            return Tx::Outcome::ReadFailed;
        for (const Group &g : groups)
            if (!renumberGroup(d, ranked, g, &moved))
                return Tx::Outcome::WriteFailed;
        // A commit that lands after its answer was lost tells it once that is found out; this
        // open then tells nothing of it, and the next one finds nothing to renumber.
        SharedDatabase->setNoteIfLanded(RenumberedText(moved), QStringLiteral("Attention"));
        return Tx::Outcome::Done;
    }, &error);
    if (done != Tx::Outcome::Done) {
        qWarning("%s: the rows of a number held twice could not be given numbers of their own: %s", qPrintable(d.table), qPrintable(error));
        return false;
    }
    for (const Renumbered &r : moved)
        qWarning("%s: a row of %s %lld%s%s given the number %lld", qPrintable(d.table), qPrintable(d.own), static_cast<long long>(r.from),
                 r.parent.isEmpty() ? "" : qPrintable(QStringLiteral(" (") + r.parent + QLatin1Char(')')),
                 d.scrambled || r.label.isEmpty() ? "" : qPrintable(QStringLiteral(" \"") + r.label + QLatin1Char('"')), static_cast<long long>(r.to));
    *out += moved;
    return true;
}

QString RenumberedText(const QVector<Renumbered> &rows)
{
    if (rows.isEmpty())
        return QString();
    // A message box of a few hundred lines helps nobody: the log names them all.
    constexpr int shown = 20;
    QString text = QStringLiteral("Des postes d'une version précédente avaient enregistré plusieurs lignes sous un même numéro. "
                                  "Chacune a maintenant le sien :\n");
    for (int i = 0; i < rows.size() && i < shown; ++i) {
        const Renumbered &r = rows.at(i);
        text += QLatin1Char('\n') + (r.parent.isEmpty() ? QString() : r.parent + QStringLiteral(", ") + r.what.left(1).toLower() + r.what.mid(1))
                + (r.parent.isEmpty() ? r.what : QString()) + QLatin1Char(' ') + QString::number(r.from)
                + (r.label.isEmpty() ? QString() : QStringLiteral(" «\u00a0") + r.label + QStringLiteral("\u00a0»")) + QStringLiteral(" : désormais ")
                + QString::number(r.to);
    }
    if (rows.size() > shown)
        text += QStringLiteral("\n… et %1 autres lignes.").arg(rows.size() - shown);
    return text + withTerms(QStringLiteral("\n\nCe qui dépendait de ces numéros (contacts, contrats, mémos, documents, compétences, membres, "
                                             "créneaux, historique…) ne peut être attribué à l'une ou à l'autre ligne : il reste avec celle "
                                             "qui garde le numéro. Pour les {taches}, ce qui les place au planning (créneaux, {ressources}, "
                                             "{clients}) a été copié sous le nouveau numéro. Aucune donnée n'a été supprimée."));
}

} // namespace Schema::IndexStep

/*
 * Keeps task types and the skills they require, which are rows of a second table. Reading maps a
 * fixed column list onto TaskType, whose base part is filled by the coloured rows helper. Saving
 * turns the type and its skills into keyed rows, compares them with what the window read and what
 * is stored now, then writes in three steps: removed skills, changed head columns, added skills.
 * Deleting first counts the uses in three tables and refuses at the first one found.
 */
#include "tasks/catalogues/tasktypes.h"
#include "core/helpers/coderows.h"

#include "core/helpers/rowread.h"
#include "core/helpers/rowwrite.h"
#include "core/helpers/dberrors.h"
#include "core/helpers/locks.h"

#include <algorithm>

namespace TaskTypes {
namespace {
// The order matters: ColouredRows::Read takes the leading columns, and typeOf reads the kind and
// the three times at positions 4 to 7. A new column belongs at the end, or these positions have to
// move with it.
const char *const kColumns = "select noidtache,libtache,coulfond,coultexte,typehor,duree,durde,dura from qx_taches";

TaskType typeOf(const Db::Recordset &rs)
{
    TaskType t;
    // Assigns only the base part of t; the duration fields keep their defaults until the lines
    // below set them.
    static_cast<ColouredRows::Row &>(t) = ColouredRows::Read(rs);
    t.kind = int(rs.toInt(4));
    t.duree = rs.text(5);
    t.durde = rs.text(6);
    t.dura = rs.text(7);
    return t;
}
}

// Any kind other than 1 and 2 is shown as having no duration, whatever times are stored with it.
QString Description(const TaskType &t)
{
    if (t.kind == 1)
        return QStringLiteral("Durée : ") + t.duree;
    if (t.kind == 2)
        return QStringLiteral("De : ") + t.durde + QStringLiteral(" A : ") + t.dura;
    return QStringLiteral("Sans durée");
}

bool ReadAll(Db::Database &db, QVector<TaskType> *rows)
{
    return Db::ReadRows(db, Db::SqlStatement(QString::fromLatin1(kColumns) + QStringLiteral(" order by libtache, noidtache")), rows, typeOf);
}

bool Read(Db::Database &db, qint64 number, TaskType *t, bool *found)
{
    Db::SqlStatement s(QString::fromLatin1(kColumns) + QStringLiteral(" where noidtache = "));
    s.integer(number);
    return Db::ReadFirst(db, s, t, found, typeOf);
}

bool ReadSkills(Db::Database &db, qint64 number, QVector<RequiredSkill> *skills, QString *errorText)
{
    skills->clear();
    db.clearError();
    // Left joins keep a required skill in the list when its own row or its domain has gone. The
    // number therefore comes from the requirement (t.noidcomp), while a null c.noid marks the
    // skill as gone.
    Db::SqlStatement s(QStringLiteral("select d.libelle, c.libelle, t.noidcomp, c.noid from qx_tachescompetences t"
                                      " left join qx_competences c on c.noid = t.noidcomp left join qx_domaines d on ")
                       + CodeRows::JoinOn(QStringLiteral("qx_domaines"), QStringLiteral("d"), QStringLiteral("code"), QStringLiteral("c.codedomaine")) + QStringLiteral(" where t.noidtache = "));
    s.integer(number);
    Db::Recordset rs;
    if (!db.query(s, rs)) {
        // Logged before clearError, while the database still holds the error to report.
        DbErrors::Log("required skills read", db, s);
        if (errorText)
            *errorText = QStringLiteral("Erreur lors de la lecture des compétences");
        db.clearError();
        return false;
    }
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        skills->append({rs.text(0), rs.text(1), rs.toInt(2), rs.isNull(3)});
    return true;
}

namespace {
// A preset time as its boxes give it back: "hh:mm".
QString presetTime(const QString &t)
{
    // Takes characters 0-1 and 3-4 and pads each part with zeros: "08:5" becomes "08:05",
    // "08:30:00" becomes "08:30" and an empty text "00:00". Stored times and the window's times
    // thus compare equal when only their notation differs.
    return t.left(2).rightJustified(2, QLatin1Char('0')) + QLatin1Char(':') + t.mid(3, 2).rightJustified(2, QLatin1Char('0'));
}

// The required skills as stored, locked until the commit.
bool storedSkills(Db::Database &db, qint64 number, QVector<qint64> *skills)
{
    Db::SqlStatement s("select noidcomp from qx_tachescompetences where noidtache = ");
    s.integer(number);
    Db::Recordset rs;
    if (!db.query(Tx::ForUpdate(s, db.kind()), rs))
        return false;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        skills->append(rs.toInt(0));
    return true;
}
} // namespace

// Builds the keys that Save later matches by name, so both must use the same ones. A skill is a
// key without values, such as "c12": its presence is the information, and a skill listed twice
// gives one key.
ListWrite::Rows TypeRows(const TaskType &t, const QVector<qint64> &skills)
{
    ListWrite::Rows rows;
    rows.insert(QStringLiteral("libelle"), {ListWrite::StoredText(t.label)});
    rows.insert(QStringLiteral("fond"), {QString::number(t.back)});
    rows.insert(QStringLiteral("texte"), {QString::number(t.text)});
    // The duration kind with the times it uses.
    QStringList duration{QString::number(t.kind == 1 || t.kind == 2 ? t.kind : 0)};
    if (t.kind == 1)
        duration << presetTime(t.duree);
    else if (t.kind == 2)
        duration << presetTime(t.durde) << presetTime(t.dura);
    rows.insert(QStringLiteral("duree"), duration);
    for (qint64 s : skills)
        rows.insert(QStringLiteral("c%1").arg(s), {});
    return rows;
}

Tx::Outcome Save(Db::Database &db, const TaskType &t, const QVector<qint64> &skills, qint64 *saved, const ListWrite::Rows *read,
                 QStringList *conflicts)
{
    const QString table = QStringLiteral("qx_taches");
    const ListWrite::Rows wanted = TypeRows(t, skills);
    return Tx::SaveNumbered(db, table, QStringLiteral("noidtache"), t.number, [&](qint64 n, bool exists) {
        // The head row is locked by the numbering; a type that has gone keeps no head.
        TaskType now;
        bool found = false;
        QVector<qint64> nowSkills;
        // The skills are read even when the type has no head row, so that rows left under its
        // number are compared too, and removed if the window does not want them.
        if ((exists && !Read(db, n, &now, &found)) || !storedSkills(db, n, &nowSkills))
            return Tx::Outcome::ReadFailed;
        ListWrite::Rows stored = TypeRows(now, nowSkills);
        // A missing head must not be compared as a type with default values: a field equal to its
        // default would look unchanged and be left out of the inserted row.
        if (!exists)
            for (const char *head : {"libelle", "fond", "texte", "duree"})
                stored.remove(QLatin1String(head));
        const ListWrite::Comparison c = ListWrite::CompareSave(read, exists, stored, wanted, conflicts);
        if (!c.conflicts.isEmpty())
            return Tx::Outcome::Refused;
        // Changed head fields are gathered here and written by one statement after the loop, so a
        // new type is inserted once with all its columns.
        QVector<Db::Column> head;
        for (const ListWrite::Change &ch : c.changes) {
            if (ch.key == QLatin1String("libelle") || ch.key == QLatin1String("fond") || ch.key == QLatin1String("texte")) {
                const QVector<Db::Column> coloured = ColouredRows::Columns(QStringLiteral("libtache"), t);
                // Relies on Columns returning the label, the back colour and the text colour in
                // that order.
                head << coloured[ch.key == QLatin1String("libelle") ? 0 : ch.key == QLatin1String("fond") ? 1 : 2];
            } else if (ch.key == QLatin1String("duree")) {
                // The kind and its three times are one key, so they are written together,
                // including the times the kind does not use.
                head << Db::IntegerColumn("typehor", t.kind) << Db::TextColumn("duree", t.duree) << Db::TextColumn("durde", t.durde)
                     << Db::TextColumn("dura", t.dura);
            } else if (!ch.kept) {
                // What remains are skill keys; one that is not kept was removed, and "c12" gives
                // skill number 12. Kept ones are left to the insert loop below.
                Db::SqlStatement w("delete from qx_tachescompetences where noidtache = ");
                w.integer(n).sql(QStringLiteral(" and noidcomp = ")).integer(ch.key.mid(1).toLongLong());
                if (!DbErrors::Execute(db, w, "task type write"))
                    return Tx::Outcome::WriteFailed;
            }
        }
        // When only skills changed there are no head columns, and the type's own row is left
        // untouched.
        if (!head.isEmpty() && !DbErrors::Execute(db, Db::RowWrite(table, {Db::IntegerColumn("noidtache", n)}, head, exists), "task type write"))
            return Tx::Outcome::WriteFailed;
        // The skills added, in the window's order (its list shows them so).
        for (qint64 skill : skills) {
            const QString key = QStringLiteral("c%1").arg(skill);
            // A skill without a kept change under its key is already stored, so inserting it again
            // would duplicate the requirement.
            if (std::none_of(c.changes.cbegin(), c.changes.cend(), [&](const ListWrite::Change &ch) { return ch.key == key && ch.kept; }))
                continue;
            Db::SqlStatement ins("insert into qx_tachescompetences (noidtache,noidcomp) values (");
            ins.integer(n).sql(QStringLiteral(",")).integer(skill).sql(QStringLiteral(")"));
            if (!DbErrors::Execute(db, ins, "task type write"))
                return Tx::Outcome::WriteFailed;
        }
        return Tx::Outcome::Done;
    }, saved);
}

Tx::Outcome Delete(Db::Database &db, qint64 number)
{
    // In the task writers' turn, and in the type savers' (whose save may add a required skill):
    // a save that refers to the type either commits before the counts, which then see it, or
    // finds the type gone.
    return Tx::RunSerialised(db, QLatin1String(lecturesbase::TaskWritersTurn), [&] {
        // The second turn is taken inside the first. Code that needs both has to take them in this
        // order, or two transactions could each hold the turn the other waits for.
        return Tx::RunSerialised(db, QStringLiteral("qx_taches"), [&] {
            // Required skills, current task rows and undo snapshots are checked in turn. One row
            // in any of them is enough to refuse, and the delete below is then not reached.
            for (const char *table : {"qx_tachescompetences", "qx_taches_desc", "histo_taches_desc"}) {
                Db::SqlStatement s(QStringLiteral("select count(*) from ") + QString::fromLatin1(table)
                                   + QStringLiteral(" where noidtache = "));
                s.integer(number);
                Tx::ForUpdate(s, db.kind());
                Db::Recordset rs;
                if (!db.query(s, rs))
                    return Tx::Outcome::ReadFailed;
                // A count returns one row even when nothing matches, so no check for an empty
                // result is needed.
                rs.moveFirst();
                if (rs.toInt(0) > 0)
                    return Tx::Outcome::Refused;
            }
            Db::SqlStatement del("delete from qx_taches where noidtache = ");
            del.integer(number);
            return DbErrors::Execute(db, del, "task type delete") ? Tx::Outcome::Done : Tx::Outcome::WriteFailed;
        });
    });
}

} // namespace TaskTypes

/*
 * Lists, reads, writes and deletes the cost and income lines of a task, each known by the task
 * number and rgcout, its number within the task. Whether a listed line is income or cost follows
 * from its item's typecout. ListLines and ReadLine work directly on SharedDatabase and show their
 * own errors. WriteLineIn instead reports through the Failure it is given and has to run inside
 * the caller's transaction, while DeleteLine opens one for itself.
 */
#include "tasks/data/costlines.h"
#include "tasks/data/taskwrite.h"

#include "core/helpers/general.h"
#include "core/helpers/unshownrows.h"
#include "core/msgbox.h"
#include "core/sharedstate.h"

namespace Tasks::Costs {

namespace {

const QString kErr = QStringLiteral("Erreur");

QString readCostsText() { return QStringLiteral("Erreur lors de la lecture des coûts"); }
QString readLineText(int kind)
{
    return kind == Income ? readCostsText() : QStringLiteral("Erreur lors de la lecture des charges");
}

// The database keeps "/" for an empty text, so it must not reach the screen.
QString shown(const QString &stored) { return stored == QLatin1String("/") ? QString() : stored; }
QString amount(double v) { return General::FormatDecimalText(2, General::StoredNumberText(v)); }
QString sqlAmount(double v) { return General::FormatDecimalForSql(2, General::StoredNumberText(v)); }

} // namespace

QString VanishedText(int kind)
{
    return kind == Income ? QStringLiteral("Cette recette n'est plus définie !") : QStringLiteral("Cette charge n'est plus définie !");
}

bool ListLines(qint64 task, int kind, QVector<Listed> &lines)
{
    // Emptied first, so that a failed read leaves no lines of an earlier task.
    lines.clear();
    // The resource's name comes with the line; a line whose item has gone is listed nowhere.
    Db::SqlStatement st(QStringLiteral("select t.rgcout,c.typecout,c.libcout,t.datecout,t.noidressource,r.libelle,t.libelle,"
                                       "t.nbunitcout,t.mtunitcout,t.mttotcout "
                                       " from qx_taches_couts t inner join qx_couts c on t.noidcout = c.noid "
                                       " left join qx_ressources r on r.noid = t.noidressource "
                                       " where t.noidtache = "));
    st.integer(task);
    // A kind that is neither Income nor Cost adds no condition and lists both. Any typecout other
    // than 0 counts as a cost, here and when each line's kind is set below.
    if (kind == Income)
        st.sql(QStringLiteral(" and c.typecout = 0"));
    else if (kind == Cost)
        st.sql(QStringLiteral(" and c.typecout <> 0"));
    st.sql(QStringLiteral(" order by t.rgcout"));
    Db::Recordset rs;
    if (!SharedDatabase->query(st, rs)) {
        SharedDatabase->clearError();
        Msg::MsgBox(readCostsText(), Msg::Ok | Msg::Critical, kErr);
        return false;
    }
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        Listed l;
        l.rgcout = int(rs.toInt(0));
        l.kind = rs.toInt(1) == 0 ? Income : Cost;
        l.item = rs.text(2);
        l.datecout = rs.toDate(3);
        // A null date is passed over in silence; a stored value that is no date is noted for the
        // user. The line is listed in both cases, with an invalid date.
        if (!l.datecout.isValid() && !rs.isNull(3))
            UnshownRows::Note(QStringLiteral("tâche %1, ligne de coût %2").arg(task).arg(l.rgcout),
                              QStringLiteral("sa date ") + UnshownRows::NotADate(rs.text(3)));
        // 0 means that no resource was chosen. A number without a resource record gives a null
        // name through the left join, and question marks show it instead of hiding the line.
        l.resource = rs.toInt(4) == 0 ? QStringLiteral("Aucune") : rs.isNull(5) ? QStringLiteral("????????") : rs.text(5);
        l.libelle = shown(rs.text(6));
        l.quantity = rs.toInt(7);
        l.unit = amount(rs.toDouble(8));
        l.total = amount(rs.toDouble(9));
        lines << l;
    }
    UnshownRows::Tell();
    return true;
}

// line is filled only for Found; Missing comes without a message, so telling the user is left to
// the caller. kind only picks the error text and does not restrict the query.
ReadResult ReadLine(qint64 task, int rgcout, int kind, Line &line)
{
    Db::SqlStatement st(QStringLiteral("select noidtache,rgcout,noidcout,datecout,libelle, noidressource,nofact,nbunitcout,mtunitcout,mttotcout"
                                       " from qx_taches_couts where noidtache = "));
    st.integer(task).sql(QStringLiteral(" and rgcout = ")).integer(rgcout);
    Db::Recordset rs;
    if (!SharedDatabase->query(st, rs)) {
        SharedDatabase->clearError();
        Msg::MsgBox(readLineText(kind), Msg::Ok | Msg::Critical, kErr);
        return ReadResult::Failed;
    }
    if (rs.recordCount() == 0)
        return ReadResult::Missing;
    rs.moveFirst();
    line.rgcout = int(rs.toInt(1));
    line.noidcout = rs.toInt(2);
    line.datecout = rs.toDate(3);
    line.libelle = shown(rs.text(4));
    line.noidressource = rs.toInt(5);
    line.nofact = shown(rs.text(6));
    line.quantity = rs.toInt(7);
    line.unit = sqlAmount(rs.toDouble(8));
    line.total = sqlAmount(rs.toDouble(9));
    return ReadResult::Found;
}

bool WriteLineIn(qint64 task, const Line &line, int kind, Write::Failure &f, bool *vanished)
{
    if (vanished)
        *vanished = false;
    const bool income = kind == Income;
    const QString updateText = income ? QStringLiteral("Erreur lors de la mise à jour de la recette")
                                      : QStringLiteral("Erreur lors de la mise à jour de la charge");
    int number = line.rgcout;
    // A line number of zero or less means a new line, which gets the highest number plus one: 1, 2
    // and 5 give 6, so gaps are not filled. max() over no lines yields a null, and the first line
    // becomes 1.
    if (number <= 0) {
        // Inside the task's transaction, behind its change stamp: two workstations take turns.
        Db::SqlStatement max(QStringLiteral("select max(rgcout) from qx_taches_couts where  noidtache = "));
        max.integer(task).sql(Write::forUpdate());
        Db::Recordset rs;
        if (!Write::query(max, rs, f)) {
            f.add(QStringLiteral("Erreur lors de la lecture des couts"));
            return false;
        }
        rs.moveFirst();
        number = rs.recordCount() == 0 || rs.isNull(0) ? 1 : int(rs.toInt(0)) + 1;
    }
    // The probe decides between update and insert for both paths. With a number just computed it
    // finds nothing and leads to the insert.
    Db::SqlStatement probe(QStringLiteral("select noidtache from qx_taches_couts where noidtache = "));
    probe.integer(task).sql(QStringLiteral(" and rgcout = ")).integer(number).sql(Write::forUpdate());
    Db::Recordset rs;
    if (!Write::query(probe, rs, f)) {
        f.add(readLineText(kind));
        return false;
    }
    const bool exists = rs.recordCount() > 0;
    if (!exists && line.rgcout > 0) {
        // Deleted by another workstation since it was read: it does not come back.
        if (vanished)
            *vanished = true;
        f.add(VanishedText(kind), Msg::Ok | Msg::Exclamation);
        return false;
    }
    // Income has no resource: an insert stores 0, and an update leaves the column out, so what it
    // holds is kept.
    const qint64 resource = income ? 0 : line.noidressource;
    const double unit = General::FormatDecimalForSql(2, line.unit).toDouble();
    // The total is stored as the caller gives it and is not recalculated from quantity and unit
    // amount.
    const double total = General::FormatDecimalForSql(2, line.total).toDouble();
    Db::SqlStatement st;
    if (exists) {
        st.sql(QStringLiteral("update qx_taches_couts set  noidcout = ")).integer(line.noidcout);
        st.sql(QStringLiteral(", datecout = ")).date(line.datecout);
        st.sql(QStringLiteral(", libelle = ")).text(line.libelle);
        if (!income)
            st.sql(QStringLiteral(", noidressource = ")).integer(resource);
        st.sql(QStringLiteral(", nofact = ")).text(line.nofact);
        st.sql(QStringLiteral(", nbunitcout = ")).integer(line.quantity);
        st.sql(QStringLiteral(", mtunitcout = ")).number(unit);
        st.sql(QStringLiteral(", mttotcout = ")).number(total);
        st.sql(QStringLiteral(" where  noidtache = ")).integer(task).sql(QStringLiteral(" and  rgcout = ")).integer(number);
    } else {
        st.sql(QStringLiteral("insert into qx_taches_couts (noidtache,rgcout,noidcout,datecout,libelle, noidressource,nofact,nbunitcout,"
                              "mtunitcout,mttotcout) values ("));
        st.integer(task).sql(QStringLiteral(",")).integer(number).sql(QStringLiteral(",")).integer(line.noidcout);
        st.sql(QStringLiteral(",")).date(line.datecout).sql(QStringLiteral(",")).text(line.libelle);
        st.sql(QStringLiteral(",")).integer(resource).sql(QStringLiteral(",")).text(line.nofact);
        st.sql(QStringLiteral(",")).integer(line.quantity).sql(QStringLiteral(",")).number(unit);
        st.sql(QStringLiteral(",")).number(total).sql(QStringLiteral(")"));
    }
    if (!Write::exec(st, f)) {
        DbErrors::Log("cost line write", *SharedDatabase, st);
        f.add(updateText);
        return false;
    }
    return true;
}

bool DeleteLine(qint64 task, int rgcout)
{
    return Write::run([&](Write::Failure &f) {
        Db::SqlStatement st(QStringLiteral("delete from qx_taches_couts where noidtache = "));
        st.integer(task).sql(QStringLiteral(" and  rgcout = ")).integer(rgcout);
        // The stamp comes before the delete so that workstations take turns on the task's lines,
        // as in WriteLineIn.
        if (!Write::stamp(f)) // its own message
            return false;
        // The number of rows removed is not looked at, so a line already deleted elsewhere still
        // counts as success.
        if (Write::exec(st, f))
            return true;
        f.add(QStringLiteral("Erreur lors de la suppression"));
        return false;
    });
}

} // namespace Tasks::Costs

/*
 * Finds out which table holds the prospects and reads its rows into pieces for the bars' texts.
 * ReadProspectTableName() has to run first, because it sets ProspectTableName and ReadProspects()
 * gives an empty map while that name is empty. Both work through SharedDatabase and clear its
 * error after a failed query, so a failure shows up just as missing prospects.
 */
#include "planning/board/prospects.h"
#include "core/sharedstate.h"
#include <QRegularExpression>

namespace lecturesbase {

void ReadProspectTableName()
{
    // Emptied first, so each early return below leaves the board without a prospect table rather
    // than with the previous name.
    ProspectTableName.clear();
    if (!SharedDatabase)
        return;
    SharedSqlText = Db::SqlStatement("select nomtable from qx_tableprospect");
    Db::Recordset rs;
    if (!SharedDatabase->query(SharedSqlText, rs)) {
        SharedDatabase->clearError();
        return;
    }
    if (rs.recordCount() == 0)
        return;
    rs.moveFirst();
    const QString name = rs.text(0).trimmed();
    if (name.isEmpty() || name == QLatin1String("/") || !BoardData::IsPlainIdentifier(name))
        return;
    // The table must exist; the name is a checked identifier, so it may stand in the text.
    Db::Recordset probe;
    // The condition 1 = 0 fetches no row; what counts is whether the query succeeds.
    if (!SharedDatabase->query(Db::SqlStatement(QStringLiteral("select * from ") + name + QStringLiteral(" where 1 = 0")), probe)) {
        SharedDatabase->clearError();
        return;
    }
    ProspectTableName = name;
}

} // namespace lecturesbase

namespace BoardData {

bool IsPlainIdentifier(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    // "prospects_2" passes; "2prospects" and "base.prospects" fail, and so does an empty text,
    // since a first character is required.
    return name.size() <= 64 && re.match(name).hasMatch();
}

void ProspectPieces::applyTo(BarTextPieces &p) const
{
    p.ProspectNumber = number;
    p.ProspectName = name;
    p.ProspectAddress = address;
    p.ProspectPostcode = postcode;
    p.ProspectTown = town;
    p.ProspectPhone = phone;
    p.ProspectCellPhone = cellPhone;
    p.ProspectFax = fax;
    p.ProspectEmail = email;
    p.ProspectSubject = subject;
    p.ProspectComment = comment;
}

QHash<qint64, ProspectPieces> ReadProspects(const Db::SqlStatement &numbersSubquery)
{
    QHash<qint64, ProspectPieces> out;
    if (!SharedDatabase || ProspectTableName.isEmpty() || !IsPlainIdentifier(ProspectTableName))
        return out;
    // The rs.text() numbers below are positions in this list: objdem is 18 and commentaire 19, so
    // a column inserted or moved here shifts them.
    NestedSqlText = Db::SqlStatement(
        "select noid,nom,prenom,sexe,adresse,codepost,ville,telephone,"
        " mobile,fax,mail,nomsoc,siren,typedem,noidzone,noidregion,"
        " datedemande,datecreation,objdem,commentaire ");
    NestedSqlText.sql(QStringLiteral(" from ") + ProspectTableName + QStringLiteral(" where noid in ("));
    NestedSqlText.append(numbersSubquery).sql(QStringLiteral(")"));
    Db::Recordset rs;
    if (!SharedDatabase->query(NestedSqlText, rs)) {
        SharedDatabase->clearError();
        return out;
    }
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        const qint64 id = rs.toInt(0);
        if (out.contains(id))
            continue; // the first row of a number counts
        ProspectPieces p;
        p.number = rs.text(0);
        p.name = rs.text(1);
        const QString first = rs.text(2);
        // A first name of "/" is left out, so the name is nom alone.
        if (first != QLatin1String("/"))
            p.name += QLatin1Char(' ') + first;
        p.address = rs.text(4);
        p.postcode = rs.text(5);
        p.town = rs.text(6);
        p.phone = rs.text(7);
        p.cellPhone = rs.text(8);
        p.fax = rs.text(9);
        p.email = rs.text(10);
        p.subject = rs.text(18);
        p.comment = rs.text(19);
        out.insert(id, p);
    }
    return out;
}

} // namespace BoardData

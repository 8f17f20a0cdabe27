/*
 * Reads and writes the rows that hang on one client: its contacts, contracts and free data. The
 * three families share one shape, so the choice of table, the select statements and the numbered
 * write exist once, and each family adds its columns and their mapping to a struct. A list comes
 * back with its stored places, which SaveOrder compares with the new order; editing loads one row
 * by its two keys and hands the struct to the matching write. Lists keep "/" as stored, while
 * loading turns it into "" in plain text fields. Nothing is kept here between calls.
 */
#include "clients/clientrows.h"

#include "core/codetables/codetables.h"
#include "clients/contracttypes.h"
#include "core/helpers/rowwrite.h"
#include "resources/resourcestore.h"

#include <QHash>
#include <functional>

using Db::Column;
using Db::DateColumn;
using Db::IntegerColumn;
using Db::SqlStatement;
using Db::TextColumn;
using Resources::Shown;
using Resources::ShownDate;
using Tx::Outcome;

namespace ClientRows {

// The names are joined into the SQL as plain text, so they must stay fixed literals and never come
// from input. The switch has no default label, which lets a compiler warn when a new family is not
// handled here.
QString TableOf(Family f)
{
    switch (f) {
    case Family::Contacts: return QStringLiteral("qx_contactsoc");
    case Family::Contracts: return QStringLiteral("qx_contratsoc");
    case Family::FreeData: return QStringLiteral("qx_donneesoc");
    }
    // Reached only with a value outside the enum; the empty name would leave the statement without
    // a table.
    return QString();
}

// Row numbers are counted within one client, so a condition on this column needs noidsoc beside it
// to name a single row.
QString RowColumnOf(Family f)
{
    switch (f) {
    case Family::Contacts: return QStringLiteral("idcontact");
    case Family::Contracts: return QStringLiteral("rgpcont");
    case Family::FreeData: return QStringLiteral("rgdonnee");
    }
    return QString();
}

// numbers and stored run in parallel, in the wanted order: stored[i] is the place last read for
// the row numbers[i]. With numbers 7, 3, 9 and stored 1, 3, 2, row 7 is left alone, row 3 gets
// place 2 and row 9 gets place 3.
Outcome SaveOrder(Db::Database &db, Family f, qint64 client, const QVector<qint64> &numbers, const QVector<qint64> &stored)
{
    // Only the rows whose place changed are written, so that a plain refresh writes nothing.
    QVector<int> changed;
    // Places count from 1 while the index counts from 0. When stored is shorter than numbers,
    // value() gives -1, which matches no place, so the rows beyond its end are written.
    for (int i = 0; i < numbers.size(); ++i)
        if (stored.value(i, -1) != i + 1)
            changed << i;
    // Leaves before a transaction is opened.
    if (changed.isEmpty())
        return Outcome::Done;
    const QString head = QStringLiteral("update ") + TableOf(f) + QStringLiteral(" set hierar = ");
    const QString rowCond = QStringLiteral(" and ") + RowColumnOf(f) + QStringLiteral(" = ");
    return Tx::Run(db, [&] {
        for (int i : changed) {
            SqlStatement s(head);
            s.integer(i + 1).sql(QStringLiteral(" where noidsoc = ")).integer(client).sql(rowCond).integer(numbers[i]);
            // The first failed update ends the loop, and the outcome makes the whole reordering
            // fail rather than leave two rows claiming one place.
            if (!db.execute(s))
                return Outcome::WriteFailed;
        }
        return Outcome::Done;
    });
}

// The places of the remaining rows are not closed up here. The gap does not disturb the sort
// order, and the next SaveOrder on the list renumbers the rows after it.
bool DeleteRow(Db::Database &db, Family f, qint64 client, qint64 number)
{
    SqlStatement s(QStringLiteral("delete from ") + TableOf(f) + QStringLiteral(" where noidsoc = "));
    s.integer(client).sql(QStringLiteral(" and ") + RowColumnOf(f) + QStringLiteral(" = ")).integer(number);
    return db.execute(s);
}

namespace {

// The number (highest + 1 for a new row), the existence test and the update or insert, in
// one transaction taken in turn with the other workstations adding to the same table.
WriteResult writeRow(Db::Database &db, Family f, qint64 client, qint64 givenNumber, const QVector<Column> &columns,
                     qint64 insertPlace, const QString &computerName, const QDate &today)
{
    WriteResult res;
    const QString table = TableOf(f);
    const QString rc = RowColumnOf(f);
    // number and step live outside the body because they are read after the transaction has ended.
    qint64 number = 0;
    WriteStep step = WriteStep::None;
    const Outcome o = Tx::RunSerialised(db, table, [&] {
        // Set inside the body, so that a run of it starts from the caller's number and not from
        // one allocated by an earlier run.
        number = givenNumber;
        // step is moved forward before the work it names, so a failure is reported under the step
        // that was under way: a failed read counts as Number for a new row and as Exists for a
        // known one.
        step = number <= 0 ? WriteStep::Number : WriteStep::Exists;
        bool found = false;
        // The condition limits the numbering to this client: if its highest row is 4, the new one
        // is 5, even when another client already has a row 9. found then decides between update
        // and insert, so a known number whose row has gone is inserted again under that number.
        if (!Tx::NumberRow(db, table, rc, SqlStatement(QStringLiteral("noidsoc = ")).integer(client), &number, &found))
            return Outcome::ReadFailed;
        step = WriteStep::Write;
        // hierar is passed apart from the other columns because it belongs to the insert only; an
        // update leaves the row at the place the user gave it.
        const SqlStatement w = Db::StampedRowWrite(table, {IntegerColumn("noidsoc", client), IntegerColumn(rc, number)}, columns,
                                                   found, computerName, today, {IntegerColumn("hierar", insertPlace)});
        return db.execute(w) ? Outcome::Done : Outcome::WriteFailed;
    });
    // The number is handed out only on success. After a failure res.number stays 0, so a number
    // that was never stored cannot be taken for a real one.
    if (o == Outcome::Done) {
        res.ok = true;
        res.number = number;
    } else {
        // Busy comes from waiting for the turn, not from a step of the body, so it takes
        // precedence over step.
        res.failed = o == Outcome::Busy ? WriteStep::Busy : step;
    }
    return res;
}

// The callers read the result by position, so the order of names in columns must match the indexes
// they use after the query.
SqlStatement listOf(const char *columns, Family f, qint64 client)
{
    SqlStatement s(QStringLiteral("select ") + QString::fromLatin1(columns) + QStringLiteral(" from ") + TableOf(f)
                   + QStringLiteral(" where noidsoc = "));
    // The row number breaks ties, so that rows of equal place come back alike on every back-end.
    s.integer(client).sql(QStringLiteral(" order by hierar, ") + RowColumnOf(f));
    return s;
}

// Both keys are in the condition, so a row number belonging to another client gives no row, which
// the loaders report as Missing.
SqlStatement oneRow(const char *columns, Family f, qint64 client, qint64 number)
{
    SqlStatement s(QStringLiteral("select ") + QString::fromLatin1(columns) + QStringLiteral(" from ") + TableOf(f)
                   + QStringLiteral(" where noidsoc = "));
    s.integer(client).sql(QStringLiteral(" and ") + RowColumnOf(f) + QStringLiteral(" = ")).integer(number);
    return s;
}

// Used on reading and on writing, so both sides agree: 1 and 2 pass, and a 3 or a -1 becomes 0.
int civilityOf(qint64 stored) { return stored == 1 || stored == 2 ? int(stored) : 0; }

} // namespace

// --- Contacts -------------------------------------------------------------------------------

bool ListContacts(Db::Database &db, qint64 client, QVector<ContactItem> *rows)
{
    // Cleared before the query, so a failed read leaves an empty list and not the rows of the
    // client listed before.
    rows->clear();
    Db::Recordset rs;
    if (!db.query(listOf("civilitecont,nomcont,prenomcont,fonctioncont,telcont,idcontact,hierar", Family::Contacts, client), rs))
        return false;
    bool coded = false;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        ContactItem c;
        c.civility = civilityOf(rs.toInt(0));
        c.nom = rs.text(1);
        c.prenom = rs.text(2);
        c.fonction = rs.text(3);
        c.tel = rs.text(4);
        c.number = rs.toInt(5);
        c.hierar = rs.toInt(6);
        // Notes whether at least one row carries a real code; when all are "/" or blank, the read
        // of the job titles is saved.
        coded = coded || (c.fonction != QLatin1String("/") && !c.fonction.trimmed().isEmpty());
        rows->append(c);
    }
    if (coded) {
        const CodeRows::Lookup<QString> labels = CodeTables::Labels(db, QStringLiteral("qx_fonctions"));
        // The label replaces the code in place, so a listed item no longer holds its code; editing
        // has to start from LoadContact. A code without a label is its own fallback and stays
        // visible.
        for (ContactItem &c : *rows)
            if (c.fonction != QLatin1String("/"))
                c.fonction = labels.value(c.fonction, c.fonction);
    }
    return true;
}

ReadResult LoadContact(Db::Database &db, qint64 client, qint64 number, Contact *c)
{
    Db::Recordset rs;
    if (!db.query(oneRow("idcontact,civilitecont,nomcont,prenomcont,fonctioncont,servicecont,telcont,faxcont,mobcont,mailcont,"
                         "dtnaisscont,commentcont", Family::Contacts, client, number), rs))
        return ReadResult::Failed;
    // On Missing, as on Failed, *c has not been touched.
    if (rs.recordCount() == 0)
        return ReadResult::Missing;
    rs.moveFirst();
    c->number = rs.toInt(0);
    c->civility = civilityOf(rs.toInt(1));
    c->nom = Shown(rs.text(2));
    c->prenom = Shown(rs.text(3));
    // The two codes keep "/" because it is their own value for no choice, as in the defaults of
    // Contact; the free texts around them go through Shown.
    c->fonction = rs.text(4);
    c->service = rs.text(5);
    c->tel = Shown(rs.text(6));
    c->fax = Shown(rs.text(7));
    c->mob = Shown(rs.text(8));
    c->mail = Shown(rs.text(9));
    c->naissance = ShownDate(rs.toDate(10));
    c->comment = Shown(rs.text(11));
    return ReadResult::Found;
}

WriteResult WriteContact(Db::Database &db, qint64 client, const Contact &c, qint64 insertPlace,
                         const QString &computerName, const QDate &today)
{
    // The civility is narrowed again here, so a value outside 0 to 2 set by a caller is stored as
    // 0.
    const QVector<Column> cols = {IntegerColumn("civilitecont", civilityOf(c.civility)), TextColumn("nomcont", c.nom),
                                  TextColumn("prenomcont", c.prenom), TextColumn("fonctioncont", c.fonction),
                                  TextColumn("servicecont", c.service), TextColumn("telcont", c.tel), TextColumn("faxcont", c.fax),
                                  TextColumn("mobcont", c.mob), TextColumn("mailcont", c.mail),
                                  DateColumn("dtnaisscont", c.naissance), TextColumn("commentcont", c.comment)};
    return writeRow(db, Family::Contacts, client, c.number, cols, insertPlace, computerName, today);
}

bool ListContactAddresses(Db::Database &db, qint64 client, QVector<ContactAddress> *rows)
{
    rows->clear();
    Db::Recordset rs;
    if (!db.query(listOf("nomcont,prenomcont,mailcont", Family::Contacts, client), rs))
        return false;
    // Names and addresses are passed on raw; MailChoices is what leaves out "/" and addresses
    // without "@".
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        rows->append({rs.text(0), rs.text(1), rs.text(2)});
    return true;
}

QVector<MailChoice> MailChoices(const QString &companyMail, const QString &mainNom, const QString &mainPrenom,
                                const QVector<ContactAddress> &contacts)
{
    QVector<MailChoice> out;
    const QChar at = QLatin1Char('@');
    if (companyMail.contains(at)) {
        QString line = companyMail;
        // The main contact's names come from what was typed, so only emptiness is tested, whereas
        // stored contact names can also be "/" or blank.
        if (!mainNom.isEmpty() || !mainPrenom.isEmpty())
            line += QStringLiteral(" <") + (mainNom.isEmpty() ? QString() : mainNom + QLatin1Char(' ')) + mainPrenom + QLatin1Char('>');
        out.append({line, companyMail});
    }
    const auto present = [](const QString &name) { return !name.trimmed().isEmpty() && name.trimmed() != QLatin1String("/"); };
    for (const ContactAddress &c : contacts) {
        if (!c.mail.contains(at))
            continue;
        QString line = c.mail;
        // Two blanks separate the names, one after the last name and one before the first name: N
        // and P give "<N  P>", and P alone gives "< P>". The picker line is only for display; the
        // address is kept separately, so nothing has to parse it back.
        if (present(c.nom) || present(c.prenom))
            line += QStringLiteral(" <") + (present(c.nom) ? c.nom + QLatin1Char(' ') : QString()) + QLatin1Char(' ')
                    + (present(c.prenom) ? c.prenom : QString()) + QLatin1Char('>');
        out.append({line, c.mail});
    }
    return out;
}

// --- Contracts ------------------------------------------------------------------------------

bool ListContracts(Db::Database &db, qint64 client, QVector<ContractItem> *rows)
{
    rows->clear();
    Db::Recordset rs;
    if (!db.query(listOf("codecontrat,rgpcont,dtdeb,dtfin,refinterne,hierar", Family::Contracts, client), rs))
        return false;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        ContractItem c;
        c.code = rs.text(0);
        c.number = rs.toInt(1);
        c.start = ShownDate(rs.toDate(2));
        c.end = ShownDate(rs.toDate(3));
        c.refInt = rs.text(4);
        c.hierar = rs.toInt(5);
        rows->append(c);
    }
    // Without contracts there is nothing to label, so the types are not read.
    if (rows->isEmpty())
        return true;
    CodeRows::Lookup<QString> labels;
    QVector<ContractTypes::ContractType> types;
    if (ContractTypes::ReadAll(db, &types))
        for (const ContractTypes::ContractType &t : types)
            labels.add(t.code, t.rank, t.label);
    // Drops the error such a failed read may have left pending, so that it is not reported later
    // against a list that was returned successfully.
    db.clearError();
    for (ContractItem &c : *rows)
        c.label = labels.value(c.code, QStringLiteral("???"));
    return true;
}

ReadResult LoadContract(Db::Database &db, qint64 client, qint64 number, Contract *c)
{
    Db::Recordset rs;
    if (!db.query(oneRow("rgpcont,codecontrat,dtdeb,dtfin,refinterne,refclient,commentaire", Family::Contracts, client, number), rs))
        return ReadResult::Failed;
    if (rs.recordCount() == 0)
        return ReadResult::Missing;
    rs.moveFirst();
    c->number = rs.toInt(0);
    // The type code is kept as stored, "/" included, matching the default in Contract.
    c->code = rs.text(1);
    c->start = ShownDate(rs.toDate(2));
    c->end = ShownDate(rs.toDate(3));
    c->refInt = Shown(rs.text(4));
    c->refClient = Shown(rs.text(5));
    c->comment = Shown(rs.text(6));
    return ReadResult::Found;
}

WriteResult WriteContract(Db::Database &db, qint64 client, const Contract &c, const QString &computerName, const QDate &today)
{
    const QVector<Column> cols = {TextColumn("codecontrat", c.code), DateColumn("dtdeb", c.start), DateColumn("dtfin", c.end),
                                  TextColumn("refinterne", c.refInt), TextColumn("refclient", c.refClient),
                                  TextColumn("commentaire", c.comment)};
    // Place 0 sorts a new contract ahead of those numbered from 1. With places 1, 2, 3 already
    // there, the list then reads 0, 1, 2, 3, and SaveOrder on it rewrites all four rows as 1 to 4.
    return writeRow(db, Family::Contracts, client, c.number, cols, 0, computerName, today);
}

// The layout is fixed: the unit right-aligned in the first four characters, then one digit for the
// count. ProposedEndDate cuts the code by position, so the leading blanks matter. For example 5
// gives "   m3-1", three months.
QString DurationCode(qint64 duree)
{
    switch (duree) {
    case 1: return QStringLiteral("   d1-1");
    case 2: return QStringLiteral("   w1-1");
    case 3: return QStringLiteral("   m1-1");
    case 4: return QStringLiteral("   m2-1");
    case 5: return QStringLiteral("   m3-1");
    case 6: return QStringLiteral("   m6-1");
    case 7: return QStringLiteral("yyyy1-1");
    case 8: return QStringLiteral("yyyy2-1");
    case 9: return QStringLiteral("yyyy3-1");
    case 10: return QStringLiteral("yyyy4-1");
    case 11: return QStringLiteral("yyyy5-1");
    default: return QString();
    }
}

QDate ProposedEndDate(const QDate &start, const QString &durationCode)
{
    // The length test also protects the access to character 4 below, and the empty code of a type
    // without a duration ends here.
    if (!start.isValid() || durationCode.size() < 5)
        return QDate();
    const QString unit = durationCode.left(4).trimmed();
    // Only this one character is the count, so a code can carry 0 to 9 units; what follows it is
    // not read.
    const QChar digit = durationCode.at(4);
    if (!digit.isDigit())
        return QDate();
    const int count = digit.digitValue();
    // Qt's month and year steps keep the day when it exists and take the month's last day
    // otherwise (31/01 + 1 month = 28/02; 29/02/2004 + 1 year = 28/02/2005).
    if (unit == QLatin1String("d")) return start.addDays(count);
    // Counted in days, without taking one off: one week from 01/03/2024 gives 08/03/2024.
    if (unit == QLatin1String("w")) return start.addDays(7 * count);
    if (unit == QLatin1String("m")) return start.addMonths(count);
    if (unit == QLatin1String("yyyy")) return start.addYears(count);
    // A unit that is not known proposes no date rather than a wrong one.
    return QDate();
}

// --- Free data ------------------------------------------------------------------------------

bool ListFreeData(Db::Database &db, qint64 client, QVector<FreeDataItem> *rows)
{
    rows->clear();
    Db::Recordset rs;
    if (!db.query(listOf("ch1,ch2,ch3,ch7,rgdonnee,hierar", Family::FreeData, client), rs))
        return false;
    bool coded = false;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        FreeDataItem d;
        d.ch1 = rs.text(0);
        d.ch2 = rs.text(1);
        d.ch3 = rs.text(2);
        d.ch7 = rs.text(3);
        d.number = rs.toInt(4);
        d.hierar = rs.toInt(5);
        // Same saving as for the contacts: the label table is read only when a row holds a real
        // code in ch7.
        coded = coded || (d.ch7 != QLatin1String("/") && !d.ch7.trimmed().isEmpty());
        rows->append(d);
    }
    if (coded) {
        const CodeRows::Lookup<QString> labels = CodeTables::Labels(db, QStringLiteral("qx_tabledonne1"));
        // ch7 is overwritten with its label, so the code itself must be read again with
        // LoadFreeData before editing.
        for (FreeDataItem &d : *rows)
            if (d.ch7 != QLatin1String("/"))
                d.ch7 = labels.value(d.ch7, d.ch7);
    }
    return true;
}

ReadResult LoadFreeData(Db::Database &db, qint64 client, qint64 number, FreeData *d)
{
    Db::Recordset rs;
    if (!db.query(oneRow("rgdonnee,ch1,ch2,ch3,ch4,ch5,ch6,ch7,ch8,ch9", Family::FreeData, client, number), rs))
        return ReadResult::Failed;
    if (rs.recordCount() == 0)
        return ReadResult::Missing;
    rs.moveFirst();
    d->number = rs.toInt(0);
    // Column 0 is the row number, so ch[0] takes column 1 (ch1) and ch[8] takes column 9 (ch9).
    // The codes ch7 and ch8 go through Shown too, unlike the codes of a contact.
    for (int i = 0; i < 9; ++i)
        d->ch[i] = Shown(rs.text(i + 1));
    return ReadResult::Found;
}

WriteResult WriteFreeData(Db::Database &db, qint64 client, const FreeData &d, const QString &computerName, const QDate &today)
{
    // The order must follow that of the array and of the select in LoadFreeData; a swapped name
    // would store a text under another field.
    static const char *names[9] = {"ch1", "ch2", "ch3", "ch4", "ch5", "ch6", "ch7", "ch8", "ch9"};
    QVector<Column> cols;
    for (int i = 0; i < 9; ++i)
        cols << TextColumn(names[i], d.ch[i]);
    return writeRow(db, Family::FreeData, client, d.number, cols, 0, computerName, today);
}

} // namespace ClientRows

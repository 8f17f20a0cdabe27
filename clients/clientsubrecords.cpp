/*
 * Reads, saves and deletes the memo, document and dependant rows of a client, and writes the
 * display order of the first two. The public functions describe their rows with a Child (table,
 * row-number column and bound condition on the client) and hand it to shared helpers, so the three
 * kinds differ mainly in that description and in their column lists. Loads go through selectOf and
 * read, saves through writeRow with a callback that builds the statement, and deletes through
 * deleteRow. Failures come back as return values, with nothing shown to the user here.
 */
#include "clients/clientsubrecords.h"

#include "clients/clientrecord.h"
#include "core/codetables/codetables.h"
#include "resources/resourcestore.h"
#include "core/helpers/general.h"
#include "core/helpers/rowwrite.h"
#include "core/helpers/transaction.h"

#include <QHash>
#include <functional>

namespace Clients {

namespace {

using Db::SqlStatement;
using Tx::Outcome;

// One kind of child row: its table, its row-number column and how it names its client.
struct Child {
    QString table;
    QString rank;
    SqlStatement key;   // the condition on the client, values bound
};

Child memos(qint64 client)
{
    // The condition starts with a space because it is appended directly behind other SQL text. It
    // covers all memos of the client; the row number is added separately by selectOf, deleteRow or
    // whereRow.
    return {QStringLiteral("qx_memosoc"), QStringLiteral("rgmemo"), SqlStatement(QStringLiteral(" noidsoc = ")).integer(client)};
}

Child documents(qint64 client, int kind)
{
    // Any kind other than PersonKind falls to noidsoc. SaveDocument makes the same choice for its
    // key columns, and the two must agree or a saved document would not be found again.
    const QString column = kind == PersonKind ? QStringLiteral(" noressource = ") : QStringLiteral(" noidsoc = ");
    return {QStringLiteral("qx_documents"), QStringLiteral("rgdoc"), SqlStatement(column).integer(client)};
}

Child dependants(qint64 person)
{
    // Two conditions make up this key: the rows must name the person and also have noidressource
    // at 0, so rows with another noidressource are neither listed, numbered nor deleted here.
    SqlStatement key(QStringLiteral(" noidsoc = "));
    key.integer(person).sql(QStringLiteral(" and noidressource = 0"));
    return {QStringLiteral("qx_ayants"), QStringLiteral("rgayant"), key};
}

// "<columns> from <table> where <key>" and, with a rank, " and <rank> = n".
SqlStatement selectOf(const Child &c, const QString &columns, qint64 rank = 0)
{
    // With memos(12) and rank 3 the text reads "select ... from qx_memosoc where noidsoc = 12 and
    // rgmemo = 3", both numbers being bound. A rank of 0 adds no condition and selects every row
    // under the key, which is what the lists use.
    SqlStatement s(QStringLiteral("select ") + columns + QStringLiteral(" from ") + c.table + QStringLiteral(" where "));
    s.append(c.key);
    if (rank > 0)
        s.sql(QStringLiteral(" and ") + c.rank + QStringLiteral(" = ")).integer(rank);
    return s;
}

bool read(Db::Database &db, const SqlStatement &s, Db::Recordset &rs)
{
    // The error is cleared here, so callers have only the false result to go by. On success the
    // cursor stands on the first row, ready for the eof loop or for a direct read of the columns.
    if (!db.query(s, rs)) {
        db.clearError();
        return false;
    }
    rs.moveFirst();
    return true;
}

// The label a code names in its table, the code itself when none does.
QString labelOf(const CodeRows::Lookup<QString> &table, const QString &code) { return table.value(code, code); }

QDate shownDate(const QDate &d)
{
    // 1 January 1900 is taken as "no date", like an invalid one, and both become a null QDate.
    return d.isValid() && d != QDate(1900, 1, 1) ? d : QDate();
}

// Numbers the row and writes it in one transaction; writer builds the update (found) or
// the insert for the number.
RowWrite writeRow(Db::Database &db, const Child &c, qint64 *rank, const std::function<SqlStatement(qint64, bool)> &writer)
{
    // Works on a copy of the caller's number. *rank changes only once the transaction has reported
    // Done, so a failed save leaves the caller's row as it was, and a new row still counts as new
    // on the next try.
    RowWrite result = RowWrite::Done;
    qint64 number = *rank;
    const Outcome out = Tx::RunSerialised(db, c.table, [&]() {
        // Each run of the body starts again from the caller's number, so nothing from an earlier
        // run could carry over.
        number = *rank;
        bool found = false;
        if (!Tx::NumberRow(db, c.table, c.rank, c.key, &number, &found)) {
            result = RowWrite::ReadFailed;
            return Outcome::ReadFailed;
        }
        // Tested after numbering, since a new row's number is known only then: 32767 is still
        // written, 32768 is refused before any statement runs.
        if (number > MaxSubRowNumber) {
            result = RowWrite::TooMany;
            return Outcome::Refused;
        }
        if (!db.execute(writer(number, found))) {
            result = RowWrite::WriteFailed;
            return Outcome::WriteFailed;
        }
        result = RowWrite::Done;
        return Outcome::Done;
    });
    if (out == Outcome::Done) {
        *rank = number;
        return RowWrite::Done;
    }
    if (result == RowWrite::Done) // the transaction could not begin, or its commit failed
        result = out == Outcome::ReadFailed ? RowWrite::ReadFailed : RowWrite::WriteFailed;
    return result;
}

bool deleteRow(Db::Database &db, const Child &c, qint64 rank)
{
    // Success means the statement ran and the transaction ended well. The number of rows removed
    // is not looked at.
    const Outcome out = Tx::Run(db, [&]() {
        SqlStatement s(QStringLiteral("delete  from ") + c.table + QStringLiteral(" where "));
        s.append(c.key).sql(QStringLiteral(" and ") + c.rank + QStringLiteral(" = ")).integer(rank);
        return db.execute(s) ? Outcome::Done : Outcome::WriteFailed;
    });
    return out == Outcome::Done;
}

// " where <key> and <rank> = n" for an update.
SqlStatement &whereRow(SqlStatement &s, const Child &c, qint64 rank)
{
    // Returns the same statement it was given, so the call can stand directly inside execute, as
    // in WriteOrder.
    s.sql(QStringLiteral(" where ")).append(c.key).sql(QStringLiteral(" and ") + c.rank + QStringLiteral(" = ")).integer(rank);
    return s;
}

} // namespace

QString ShownText(const QString &stored) { return stored == QLatin1String("/") ? QString() : stored; }

// --- Memos ----------------------------------------------------------------------------------

namespace {
// The order matters: memoFrom reads these columns by position, 0 for datememo up to 5 for hierar.
// A column inserted in the middle shifts every index after it.
const QString kMemoColumns = QStringLiteral("datememo,codememo,titrememo,rgmemo,commentaire,hierar");

// Title and comment are copied as stored, "/" included. LoadMemo turns them into shown text for
// the editor, while ListMemos passes them on unchanged.
MemoRow memoFrom(const Db::Recordset &rs)
{
    MemoRow m;
    m.date = shownDate(rs.toDate(0));
    m.code = rs.text(1);
    m.title = rs.text(2);
    m.rgmemo = rs.toInt(3);
    m.comment = rs.text(4);
    m.hierar = rs.toInt(5);
    return m;
}
} // namespace

bool ListMemos(Db::Database &db, qint64 client, QVector<MemoRow> *rows)
{
    rows->clear();
    SqlStatement s = selectOf(memos(client), kMemoColumns);
    s.sql(QStringLiteral(" order by hierar, rgmemo desc"));
    Db::Recordset rs;
    if (!read(db, s, rs))
        return false;
    // Fetched once before the loop, so naming the types costs one lookup table however many memos
    // there are. A code without a label is shown as the code itself.
    const CodeRows::Lookup<QString> types = CodeTables::Labels(db, QStringLiteral("qx_typememo"));
    for (; !rs.eof(); rs.moveNext()) {
        MemoRow m = memoFrom(rs);
        m.label = m.code == QLatin1String("/") ? QString() : labelOf(types, m.code);
        rows->append(m);
    }
    return true;
}

RowRead LoadMemo(Db::Database &db, qint64 client, qint64 rgmemo, MemoRow *row)
{
    Db::Recordset rs;
    // On Failed and Missing the caller's row is left untouched. On Found it is replaced as a
    // whole, with label left empty because only the list fills it.
    if (!read(db, selectOf(memos(client), kMemoColumns, rgmemo), rs))
        return RowRead::Failed;
    if (rs.recordCount() == 0)
        return RowRead::Missing;
    *row = memoFrom(rs);
    row->title = ShownText(row->title);
    row->comment = ShownText(row->comment);
    return RowRead::Found;
}

RowWrite SaveMemo(Db::Database &db, qint64 client, MemoRow *row, const QString &computerName, const QDate &today)
{
    using namespace Db;
    return writeRow(db, memos(client), &row->rgmemo, [&](qint64 number, bool found) {
        // The key columns mirror memos() plus the row number. hierar 0 puts a new memo ahead of
        // those already placed, whose positions start at 1, until WriteOrder gives it a place.
        return StampedRowWrite(QStringLiteral("qx_memosoc"), {IntegerColumn("noidsoc", client), IntegerColumn("rgmemo", number)},
                               {TextColumn("codememo", row->code), DateColumn("datememo", row->date),
                                TextColumn("titrememo", row->title), TextColumn("commentaire", row->comment)},
                               found, computerName, today, {IntegerColumn("noressource", 0), IntegerColumn("hierar", 0)});
    });
}

bool DeleteMemo(Db::Database &db, qint64 client, qint64 rgmemo) { return deleteRow(db, memos(client), rgmemo); }

// --- Documents ------------------------------------------------------------------------------

namespace {
// Read by position in documentFrom, so the two must change together.
const QString kDocColumns = QStringLiteral("datedoc,codetypedoc,commentaire,rgdoc,chemin,hierar");

DocumentRow documentFrom(const Db::Recordset &rs)
{
    DocumentRow d;
    d.date = shownDate(rs.toDate(0));
    d.code = rs.text(1);
    d.comment = rs.text(2);
    d.rgdoc = rs.toInt(3);
    // The path is converted here and is therefore clean of "/" in the list as well as in the
    // editor, whereas the comment is converted by LoadDocument alone.
    d.path = ShownText(rs.text(4));
    d.hierar = rs.toInt(5);
    return d;
}
} // namespace

bool ListDocuments(Db::Database &db, qint64 client, int kind, QVector<DocumentRow> *rows)
{
    rows->clear();
    SqlStatement s = selectOf(documents(client, kind), kDocColumns);
    s.sql(QStringLiteral(" order by hierar, rgdoc desc"));
    Db::Recordset rs;
    if (!read(db, s, rs))
        return false;
    const CodeRows::Lookup<QString> types = CodeTables::Labels(db, QStringLiteral("qx_typedoc"));
    for (; !rs.eof(); rs.moveNext()) {
        DocumentRow d = documentFrom(rs);
        d.label = d.code == QLatin1String("/") ? QString() : labelOf(types, d.code);
        rows->append(d);
    }
    return true;
}

RowRead LoadDocument(Db::Database &db, qint64 client, int kind, qint64 rgdoc, DocumentRow *row)
{
    Db::Recordset rs;
    if (!read(db, selectOf(documents(client, kind), kDocColumns, rgdoc), rs))
        return RowRead::Failed;
    if (rs.recordCount() == 0)
        return RowRead::Missing;
    *row = documentFrom(rs);
    row->comment = ShownText(row->comment);
    return RowRead::Found;
}

RowWrite SaveDocument(Db::Database &db, qint64 client, int kind, DocumentRow *row)
{
    const bool person = kind == PersonKind;
    return writeRow(db, documents(client, kind), &row->rgdoc, [&](qint64 number, bool found) {
        using namespace Db;
        // The Db:: prefix is needed: inside namespace Clients a plain RowWrite means the result
        // enum. The column that does not carry the client is given 0, so a company's document has
        // noressource 0 and a person's has noidsoc 0.
        return Db::RowWrite(QStringLiteral("qx_documents"),
                            {IntegerColumn(person ? "noressource" : "noidsoc", client), IntegerColumn("rgdoc", number)},
                            {DateColumn("datedoc", row->date), TextColumn("codetypedoc", row->code), TextColumn("chemin", row->path),
                             TextColumn("commentaire", row->comment)},
                            found, {IntegerColumn(person ? "noidsoc" : "noressource", 0), IntegerColumn("hierar", 0)});
    });
}

bool DeleteDocument(Db::Database &db, qint64 client, int kind, qint64 rgdoc)
{
    return deleteRow(db, documents(client, kind), rgdoc);
}

// --- Dependants -----------------------------------------------------------------------------

namespace {
const QString kAyantColumns =
    QStringLiteral("noidsoc,noidressource,rgayant,nomayant,prenomayant,sexeayant,codeparente,dtnaiss,hierar");

DependantRow dependantFrom(const Db::Recordset &rs)
{
    DependantRow d;
    // Columns 0, 1 and 8 (the two keys and hierar) are selected but not copied, because
    // DependantRow has no field for them.
    d.rgayant = rs.toInt(2);
    d.nom = rs.text(3);
    d.prenom = rs.text(4);
    const qint64 sexe = rs.toInt(5);
    d.sexe = int(sexe); // as stored: a civility the list lacks is named when the row is read
    d.code = rs.text(6);
    d.birth = shownDate(rs.toDate(7));
    return d;
}
} // namespace

bool ListDependants(Db::Database &db, qint64 person, QVector<DependantRow> *rows)
{
    rows->clear();
    SqlStatement s = selectOf(dependants(person), kAyantColumns);
    // Equal positions are listed by ascending number here, oldest number first, the reverse of
    // memos and documents.
    s.sql(QStringLiteral(" order by hierar, rgayant"));
    Db::Recordset rs;
    if (!read(db, s, rs))
        return false;
    const CodeRows::Lookup<QString> kin = CodeTables::Labels(db, QStringLiteral("qx_parentes"));
    for (; !rs.eof(); rs.moveNext()) {
        DependantRow d = dependantFrom(rs);
        d.label = labelOf(kin, d.code);
        rows->append(d);
    }
    return true;
}

RowRead LoadDependant(Db::Database &db, qint64 person, qint64 rgayant, DependantRow *row)
{
    Db::Recordset rs;
    if (!read(db, selectOf(dependants(person), kAyantColumns, rgayant), rs))
        return RowRead::Failed;
    if (rs.recordCount() == 0)
        return RowRead::Missing;
    *row = dependantFrom(rs);
    row->nom = ShownText(row->nom);
    row->prenom = ShownText(row->prenom);
    return RowRead::Found;
}

RowWrite SaveDependant(Db::Database &db, qint64 person, DependantRow *row, const QString &computerName, const QDate &today)
{
    // Numbering and the transaction stay with writeRow; only the statement comes from
    // Resources::DependantWrite.
    return writeRow(db, dependants(person), &row->rgayant, [&](qint64 number, bool found) {
        return Resources::DependantWrite(person, 0, number, row->nom, row->prenom, row->sexe, row->code, row->birth, found,
                                         computerName, today);
    });
}

bool DeleteDependant(Db::Database &db, qint64 person, qint64 rgayant) { return deleteRow(db, dependants(person), rgayant); }

QString DependantName(const DependantRow &row)
{
    // The normalised forms serve only to decide whether a part is blank. The name returned is put
    // together from the texts as they are in the row.
    const QString nom = General::NormalizeSqlText(row.nom);
    const QString prenom = General::NormalizeSqlText(row.prenom);
    const bool noNom = nom == QLatin1String("/"), noPrenom = prenom == QLatin1String("/");
    if (noNom && noPrenom)
        return QStringLiteral("????");
    if (noNom)
        return row.prenom;
    if (noPrenom)
        return row.nom;
    return row.nom + QLatin1Char(' ') + row.prenom;
}

// --- Display order ---------------------------------------------------------------------------

bool WriteOrder(Db::Database &db, OrderedRows which, qint64 client, int kind, const QVector<qint64> &ranks,
                const QVector<qint64> &current)
{
    // Collects positions, not row numbers. With ranks {5, 3, 8} and current {1, 3, 2}, row 5
    // already has 1 and is skipped, row 3 goes from 3 to 2 and row 8 from 2 to 3. Where current is
    // shorter than ranks, the default -1 never matches and the row is written.
    QVector<int> changed;
    for (int i = 0; i < ranks.size(); ++i)
        if (current.value(i, -1) != i + 1)
            changed << i;
    if (changed.isEmpty())
        return true;
    // kind matters for documents only; for memos it is ignored.
    const Child c = which == OrderedRows::Memos ? memos(client) : documents(client, kind);
    const Outcome out = Tx::Run(db, [&]() {
        for (int i : changed) {
            SqlStatement s(QStringLiteral("update ") + c.table + QStringLiteral(" set hierar = "));
            s.integer(i + 1);
            // The first statement that fails ends the pass, and its outcome keeps the positions
            // already written from being committed.
            if (!db.execute(whereRow(s, c, ranks[i])))
                return Outcome::WriteFailed;
        }
        return Outcome::Done;
    });
    return out == Outcome::Done;
}

} // namespace Clients

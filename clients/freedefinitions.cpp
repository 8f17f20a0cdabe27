/*
 * Loads the row of kind 0 of each definition table into the shared definition variables, and
 * inserts that row from the same variables when it is missing. ReadFreeFieldDefs and
 * ReadFreeDataDefs read without a lock, then either copy the result to memory or hand over to
 * createRow, which looks again inside a serialised transaction before it inserts. The functions
 * that take a Db::Database leave messages and error clearing to their caller. The InMemory
 * functions give the current memory in the same structs as a read row.
 */
#include "clients/freedefinitions.h"

#include "core/helpers/transaction.h"
#include "core/msgbox.h"
#include "core/sharedstate.h"
#include "core/helpers/dberrors.h"

#include <QVariant>
#include <QVector>

namespace lecturesbase {
namespace {
const QString kReadFailed = QStringLiteral("Erreur lors de la lecture des paramètres");
const QString kFieldsWriteFailed = QStringLiteral("Erreur lors de la mise à jour des champs libres");
const QString kDataWriteFailed = QStringLiteral("Erreur lors de la mise à jour des données libres");

// A stored "/" stands for an empty text and comes back as "". Only the exact text is replaced:
// "a/b" stays "a/b".
QString label(const Db::Recordset &rs, int c)
{
    const QString t = rs.text(c);
    return t == QLatin1String("/") ? QString() : t;
}

void readFailed()
{
    // Cleared before the box opens, so the error is no longer pending while the user reads the
    // message.
    SharedDatabase->clearError();
    Msg::MsgBox(kReadFailed, Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
}

// A definition column and its value: a text (bound as a text, "/" when empty) or a flag.
using Values = QVector<QPair<QString, QVariant>>;

// The variant's type decides the binding: a QString goes in as text, anything else through
// toLongLong as an integer. A flag must therefore be put into Values as a number, not as its text.
void bindValue(Db::SqlStatement &s, const QVariant &v)
{
    if (v.typeId() == QMetaType::QString)
        s.text(v.toString());
    else
        s.integer(v.toLongLong());
}

// Inserts the row of kind 0 of table unless one exists by now: the read and the insert run
// in one transaction, in turn with the other workstations, so that two of them that found
// no row never insert one each.
bool createRow(const QString &table, const QString &kindColumn, const Values &values, const QString &writeMessage)
{
    Db::SqlStatement shown;
    // Set inside the transaction and read after it, to tell a failed select from every other
    // failure. Only the select sets it, so any other outcome than Done is reported with
    // writeMessage.
    bool readFault = false;
    const Tx::Outcome o = Tx::RunSerialised(*SharedDatabase, table, [&] {
        Db::SqlStatement find(QStringLiteral("select ") + kindColumn + QStringLiteral(" from ") + table + QStringLiteral(" where ")
                              + kindColumn + QStringLiteral(" = 0"));
        Tx::ForUpdate(find, SharedDatabase->kind());
        Db::Recordset rs;
        readFault = !SharedDatabase->query(find, rs);
        if (readFault)
            return Tx::Outcome::ReadFailed;
        // Another workstation has inserted the row since the caller's unlocked read. That counts
        // as success: the values passed in are not written and memory is not reloaded from the new
        // row.
        if (rs.recordCount() > 0)
            return Tx::Outcome::Done;
        // Column names and values are built from the same list in the same order, after the kind
        // column and its literal 0. A pair "titre" gives "(typedonnee,titre" on one side and "(0,"
        // plus the bound title on the other. The names go into the SQL text itself, so they must
        // be constants of the code.
        QString names = kindColumn;
        for (const auto &v : values)
            names += QLatin1Char(',') + v.first;
        Db::SqlStatement w(QStringLiteral("insert into ") + table + QStringLiteral(" (") + names + QStringLiteral(") values (0"));
        for (const auto &v : values) {
            w.sql(QStringLiteral(","));
            bindValue(w, v.second);
        }
        w.sql(QStringLiteral(")"));
        shown = w;
        if (SharedDatabase->execute(w))
            return Tx::Outcome::Done;
        // Logged here because the pending error is cleared right after the transaction.
        DbErrors::Log("free definitions write", *SharedDatabase, w);
        return Tx::Outcome::WriteFailed;
    });
    SharedDatabase->clearError();
    if (o == Tx::Outcome::Done)
        return true;
    if (readFault) {
        readFailed();
        return false;
    }
    Msg::MsgBox(writeMessage, Msg::Ok | Msg::Critical, QStringLiteral("ERreur"));
    return false;
}

// The free-field row made from memory, with the fixed title.
Values fieldValuesFromMemory()
{
    Values v;
    v.append({QStringLiteral("titre"), QStringLiteral("Champs &Libre")});
    for (int i = 0; i < 7; ++i) {
        v.append({QStringLiteral("ch%1").arg(i + 1), FreeFieldDefs[0][i]});
        // Memory holds the flags as text, the insert needs numbers: " 1 " gives 1, an empty or
        // non-numeric text gives 0.
        v.append({QStringLiteral("visch%1").arg(i + 1), FreeFieldDefs[1][i].trimmed().toLongLong()});
    }
    for (int i = 0; i < 4; ++i) {
        v.append({QStringLiteral("tb%1").arg(i + 1), FreeTableDefs[0][i]});
        v.append({QStringLiteral("vistb%1").arg(i + 1), FreeTableDefs[1][i].trimmed().toLongLong()});
    }
    return v;
}

// Here the title does come from memory, followed by ch1 to ch9 taken from indexes 0 to 8.
Values dataValuesFromMemory()
{
    Values v;
    v.append({QStringLiteral("titre"), FreeDataTitle});
    for (int i = 0; i < 9; ++i)
        v.append({QStringLiteral("ch%1").arg(i + 1), FreeDataDefs[i]});
    return v;
}

// The row of kind 0 of table, read into rs (locked until the commit with forUpdate).
bool readRow(Db::Database &db, const QString &columns, const QString &table, const QString &kindColumn, bool forUpdate,
             Db::Recordset &rs, bool *found)
{
    Db::SqlStatement s(QStringLiteral("select ") + columns + QStringLiteral(" from ") + table + QStringLiteral(" where ") + kindColumn
                       + QStringLiteral(" = 0"));
    // The lock lasts until the commit, so a caller that asks for it must have its own transaction
    // open.
    if (forUpdate)
        Tx::ForUpdate(s, db.kind());
    // *found is not set on this path: callers may look at it only after a true result.
    if (!db.query(s, rs))
        return false;
    *found = rs.recordCount() > 0;
    if (*found)
        rs.moveFirst();
    return true;
}
} // namespace

// The order of the selected columns fixes the indexes below. Label i is column 2 * i and its flag
// the next one, so ch3 is 4 and visch3 is 5; the tables start at 14, so tb2 is 16 and vistb2 is
// 17; the title is 22. A column added or moved in the select shifts them all.
bool ReadFieldDefinitions(Db::Database &db, bool forUpdate, FieldDefinitions *d, bool *found)
{
    Db::Recordset rs;
    if (!readRow(db, QStringLiteral("ch1,visch1,ch2,visch2,ch3,visch3,ch4,visch4,ch5,visch5,ch6,visch6,ch7,visch7,"
                                    "tb1,vistb1,tb2,vistb2,tb3,vistb3,tb4,vistb4,titre"),
                 QStringLiteral("qx_chlibres"), QStringLiteral("typechlibre"), forUpdate, rs, found))
        return false;
    // No row is a successful read: the result is true, *found is false and *d is left as the
    // caller passed it.
    if (!*found)
        return true;
    for (int i = 0; i < 7; ++i) {
        d->labels[size_t(i)] = label(rs, 2 * i);
        d->visible[size_t(i)] = rs.text(2 * i + 1);
    }
    for (int i = 0; i < 4; ++i) {
        d->tables[size_t(i)] = label(rs, 14 + 2 * i);
        d->tableVisible[size_t(i)] = rs.text(15 + 2 * i);
    }
    // Only a stored "/" gives the default title; any other text is kept as it is.
    const QString title = rs.text(22);
    d->title = title == QLatin1String("/") ? QStringLiteral("Champs &Libres") : title;
    return true;
}

// The title comes first here, so label i is column i + 1 and ch9 is column 9. A title stored as
// "/" becomes empty, with no default text in its place.
bool ReadDataDefinitions(Db::Database &db, bool forUpdate, DataDefinitions *d, bool *found)
{
    Db::Recordset rs;
    if (!readRow(db, QStringLiteral("titre,ch1,ch2,ch3,ch4,ch5,ch6,ch7,ch8,ch9"), QStringLiteral("qx_donneeslibres"),
                 QStringLiteral("typedonnee"), forUpdate, rs, found))
        return false;
    if (!*found)
        return true;
    d->title = label(rs, 0);
    for (int i = 0; i < 9; ++i)
        d->labels[size_t(i)] = label(rs, i + 1);
    return true;
}

// In FreeFieldDefs and FreeTableDefs the first index is 0 for the labels and 1 for the visibility
// flags. The result is a copy that later changes to memory do not reach.
FieldDefinitions FieldDefinitionsInMemory()
{
    FieldDefinitions d;
    d.title = FreeFieldsTitle;
    for (int i = 0; i < 7; ++i) {
        d.labels[size_t(i)] = FreeFieldDefs[0][i];
        d.visible[size_t(i)] = FreeFieldDefs[1][i];
    }
    for (int i = 0; i < 4; ++i) {
        d.tables[size_t(i)] = FreeTableDefs[0][i];
        d.tableVisible[size_t(i)] = FreeTableDefs[1][i];
    }
    return d;
}

DataDefinitions DataDefinitionsInMemory()
{
    DataDefinitions d;
    d.title = FreeDataTitle;
    for (int i = 0; i < 9; ++i)
        d.labels[size_t(i)] = FreeDataDefs[i];
    return d;
}

// Memory changes only when a row was found. The read fills a local struct first, so a failed read
// leaves the shared definitions as they were.
bool ReadFreeFieldDefs()
{
    SharedDatabase->clearError();
    FieldDefinitions d;
    bool found = false;
    // No lock is taken for this first look; createRow repeats it with one if the row seems to be
    // missing.
    if (!ReadFieldDefinitions(*SharedDatabase, false, &d, &found)) {
        readFailed();
        return false;
    }
    if (found) {
        FreeFieldsTitle = d.title;
        for (int i = 0; i < 7; ++i) {
            FreeFieldDefs[0][i] = d.labels[size_t(i)];
            FreeFieldDefs[1][i] = d.visible[size_t(i)];
        }
        for (int i = 0; i < 4; ++i) {
            FreeTableDefs[0][i] = d.tables[size_t(i)];
            FreeTableDefs[1][i] = d.tableVisible[size_t(i)];
        }
        return true;
    }
    // The row is made from memory (the title excepted); memory itself is not changed.
    return createRow(QStringLiteral("qx_chlibres"), QStringLiteral("typechlibre"), fieldValuesFromMemory(), kFieldsWriteFailed);
}

// Works like ReadFreeFieldDefs on the other table, with the title and nine labels but no flags.
bool ReadFreeDataDefs()
{
    SharedDatabase->clearError();
    DataDefinitions d;
    bool found = false;
    if (!ReadDataDefinitions(*SharedDatabase, false, &d, &found)) {
        readFailed();
        return false;
    }
    if (found) {
        FreeDataTitle = d.title;
        for (int i = 0; i < 9; ++i)
            FreeDataDefs[i] = d.labels[size_t(i)];
        return true;
    }
    return createRow(QStringLiteral("qx_donneeslibres"), QStringLiteral("typedonnee"), dataValuesFromMemory(), kDataWriteFailed);
}

} // namespace lecturesbase

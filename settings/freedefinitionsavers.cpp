/*
 * Turns edited free-field and free-data definitions into one database statement on the row of kind
 * 0. Each public save reads the stored row, converts it and the wanted values into the same keyed
 * rows, and hands both to the local save, which compares them and stops on a conflict or when
 * nothing changed. The changed keys then go through a callback that lists the columns to write,
 * and write builds the update or the insert from them.
 */
#include "settings/freedefinitionsavers.h"

#include "core/sharedstate.h"
#include "core/helpers/dberrors.h"

namespace FreeDefinitionSavers {

namespace {
QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

// What a definition's key writes: its columns and their values.
struct Columns {
    // The two lists run in step: names[i] receives values[i]. Both adders append to both lists,
    // because write pairs them by position.
    QStringList names;
    QVector<Db::SqlStatement> values;
    void text(const QString &name, const QString &t)
    {
        names << name;
        values << Db::SqlStatement().text(t);
    }
    void flag(const QString &name, bool on)
    {
        names << name;
        values << Db::SqlStatement().integer(on ? 1 : 0);
    }
};

// The update of the row of kind 0 (exists), or its insert, with the changed definitions'
// columns; the failed statement goes to the log with its placeholders, never the typed texts.
bool write(const QString &table, const QString &kindColumn, bool exists, const Columns &c)
{
    // At least one column is needed for a valid statement; save returns before this when there are
    // no changes. With the title and field 2 changed, the update reads: update qx_chlibres set
    // titre = ..., ch2 = ..., visch2 = ... where typechlibre = 0.
    Db::SqlStatement st;
    if (exists) {
        st.sql(QStringLiteral("update ") + table + QStringLiteral(" set "));
        for (int i = 0; i < c.names.size(); ++i)
            st.sql((i ? QStringLiteral(", ") : QString()) + c.names[i] + QStringLiteral(" = ")).append(c.values[i]);
        st.sql(QStringLiteral(" where ") + kindColumn + QStringLiteral(" = 0"));
    } else {
        st.sql(QStringLiteral("insert into ") + table + QStringLiteral(" (") + kindColumn + QStringLiteral(",")
               + c.names.join(QLatin1Char(',')) + QStringLiteral(") values (0"));
        for (const Db::SqlStatement &v : c.values)
            st.sql(QStringLiteral(",")).append(v);
        st.sql(QStringLiteral(")"));
    }
    if (SharedDatabase->execute(st))
        return true;
    DbErrors::Log("free definitions write", *SharedDatabase, st);
    return false;
}

// Compares and writes one row of definitions: read is the window's, stored (found: the row
// exists) the row now, columnsOf what a key writes. A missing row is inserted whole.
Tx::Outcome save(const QString &table, const QString &kindColumn, const ListWrite::Rows *read, bool found,
                 const ListWrite::Rows &stored, const ListWrite::Rows &wanted,
                 const std::function<void(const QString &key, Columns &)> &columnsOf, QStringList *conflicts)
{
    // A table without its row was read as empty definitions: no read stands for them.
    const ListWrite::Comparison c = ListWrite::CompareSave(found ? read : nullptr, found, stored, wanted, conflicts);
    if (!c.conflicts.isEmpty())
        return Tx::Outcome::Refused;
    // Nothing to write counts as success, and no statement is sent.
    if (c.changes.isEmpty())
        return Tx::Outcome::Done;
    // One changed key may add several columns: a field's key adds its label and its flag.
    Columns columns;
    for (const ListWrite::Change &ch : c.changes)
        columnsOf(ch.key, columns);
    return write(table, kindColumn, found, columns) ? Tx::Outcome::Done : Tx::Outcome::WriteFailed;
}
} // namespace

bool VisibleFlag(const QString &text)
{
    // A nonzero number of either sign gives true. toLongLong returns 0 for text that is no whole
    // number, so such text gives false, as "0" does.
    const qint64 v = text.trimmed().toLongLong();
    return v < 0 || v > 1 || v == 1;
}

FreeFields FieldsShown(const lecturesbase::FieldDefinitions &d)
{
    FreeFields f;
    f.title = d.title;
    for (size_t i = 0; i < 7; ++i) {
        f.labels[i] = d.labels[i];
        // A stored 2 becomes true here and "1" in FieldRows, so a box the user left ticked does
        // not count as a change.
        f.visible[i] = VisibleFlag(d.visible[i]);
    }
    for (size_t i = 0; i < 4; ++i) {
        f.tables[i] = d.tables[i];
        f.tableVisible[i] = VisibleFlag(d.tableVisible[i]);
    }
    return f;
}

ListWrite::Rows FieldRows(const FreeFields &f)
{
    ListWrite::Rows rows;
    rows.insert(QStringLiteral("titre"), {ListWrite::StoredText(f.title)});
    // Label and flag share one row, so changing either one marks the key and both columns are
    // written.
    for (size_t i = 0; i < 7; ++i)
        rows.insert(QStringLiteral("ch%1").arg(i + 1), {ListWrite::StoredText(f.labels[i]), flag(f.visible[i])});
    for (size_t i = 0; i < 4; ++i)
        rows.insert(QStringLiteral("tb%1").arg(i + 1), {ListWrite::StoredText(f.tables[i]), flag(f.tableVisible[i])});
    return rows;
}

Tx::Outcome SaveFreeFieldDefs(const FreeFields &f, const ListWrite::Rows *read, QStringList *conflicts)
{
    lecturesbase::FieldDefinitions d;
    bool found = false;
    if (!SharedDatabase || !lecturesbase::ReadFieldDefinitions(*SharedDatabase, true, &d, &found))
        return Tx::Outcome::ReadFailed;
    // The stored row passes through FieldsShown and FieldRows like the window's values, so a
    // difference of form alone is not taken for an edit.
    return save(QStringLiteral("qx_chlibres"), QStringLiteral("typechlibre"), read, found,
                found ? FieldRows(FieldsShown(d)) : ListWrite::Rows(), FieldRows(f),
                [&](const QString &key, Columns &c) {
                    if (key == QLatin1String("titre"))
                        return c.text(key, f.title);
                    // Keys count from 1 and arrays from 0: "ch3" gives 3, then index 2. The title
                    // must have returned before this, as its key carries no number.
                    const size_t i = size_t(key.mid(2).toInt() - 1);
                    if (key.startsWith(QLatin1String("ch"))) {
                        c.text(key, f.labels[i]);
                        c.flag(QStringLiteral("visch%1").arg(i + 1), f.visible[i]);
                    } else {
                        c.text(key, f.tables[i]);
                        c.flag(QStringLiteral("vistb%1").arg(i + 1), f.tableVisible[i]);
                    }
                },
                conflicts);
}

FreeData DataShown(const lecturesbase::DataDefinitions &d)
{
    FreeData f;
    f.title = d.title;
    f.labels = d.labels;
    return f;
}

ListWrite::Rows DataRows(const FreeData &d)
{
    ListWrite::Rows rows;
    rows.insert(QStringLiteral("titre"), {ListWrite::StoredText(d.title)});
    for (size_t i = 0; i < 9; ++i)
        rows.insert(QStringLiteral("ch%1").arg(i + 1), {ListWrite::StoredText(d.labels[i])});
    return rows;
}

Tx::Outcome SaveFreeDataDefs(const FreeData &data, const ListWrite::Rows *read, QStringList *conflicts)
{
    lecturesbase::DataDefinitions d;
    bool found = false;
    if (!SharedDatabase || !lecturesbase::ReadDataDefinitions(*SharedDatabase, true, &d, &found))
        return Tx::Outcome::ReadFailed;
    return save(QStringLiteral("qx_donneeslibres"), QStringLiteral("typedonnee"), read, found,
                found ? DataRows(DataShown(d)) : ListWrite::Rows(), DataRows(data),
                [&](const QString &key, Columns &c) {
                    // A label has no flag in this table, so each key writes the one column it is
                    // named after.
                    c.text(key, key == QLatin1String("titre") ? data.title : data.labels[size_t(key.mid(2).toInt() - 1)]);
                },
                conflicts);
}

} // namespace FreeDefinitionSavers

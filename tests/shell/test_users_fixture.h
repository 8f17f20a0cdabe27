#pragma once
// Small fixtures for the users, groups and rights tests: rows written straight into the
// tables, in the stored forms (scrambled codes, hashed or legacy scrambled passwords).

#include "core/connection/scrambler.h"
#include "core/database.h"
#include "core/helpers/passwordhash.h"
#include "core/sharedstate.h"
#include "tests/support/testdb.h"

#include <QList>
#include <QTest>

namespace UsersFixture {

inline bool exec(const Db::SqlStatement &s)
{
    if (SharedDatabase->execute(s))
        return true;
    qWarning("fixture statement failed: %s (%s)", qPrintable(s.textSql()), qPrintable(SharedDatabase->lastError().description));
    SharedDatabase->clearError();
    return false;
}

inline bool addGroup(qint64 number, const QString &name)
{
    Db::SqlStatement s(QStringLiteral("insert into qx_groupes (codegroupe, nogroupe) values ("));
    s.rawText(Codage::EncodeText(name)).sql(QStringLiteral(", ")).integer(number).sql(QStringLiteral(")"));
    return exec(s);
}

inline bool grant(qint64 group, const QString &code, int c, int m, int d)
{
    Db::SqlStatement s(QStringLiteral("insert into qx_autgroupe (nogroupe, typechoix, creat, modif, supp) values ("));
    s.integer(group).sql(QStringLiteral(", ")).text(code).sql(QStringLiteral(", ")).integer(c);
    s.sql(QStringLiteral(", ")).integer(m).sql(QStringLiteral(", ")).integer(d).sql(QStringLiteral(")"));
    return exec(s);
}

inline bool addMembership(const QString &code, qint64 group)
{
    Db::SqlStatement s(QStringLiteral("insert into qx_utilgroupe (codeutil, nogroupe) values ("));
    s.rawText(Codage::EncodeText(code)).sql(QStringLiteral(", ")).integer(group).sql(QStringLiteral(")"));
    return exec(s);
}

// A user row; legacy: the password scrambled in motutil as older versions stored it.
inline bool addUser(const QString &code, const QString &label, const QList<qint64> &groups,
                    const QString &password = QString(), bool legacy = false, qint64 resource = 0)
{
    Db::SqlStatement s(QStringLiteral("insert into qx_utilisateurs (codeutil, libutil, nogroupe, noressource, motutil, hashmdp, "
                                      "dtsaisie, ordisaisie, dtmodif, ordimodif) values ("));
    s.rawText(Codage::EncodeText(code)).sql(QStringLiteral(", ")).rawText(Codage::EncodeText(label));
    s.sql(QStringLiteral(", 0, ")).integer(resource).sql(QStringLiteral(", "));
    s.rawText(legacy ? Codage::EncodeText(password) : QString()).sql(QStringLiteral(", "));
    if (legacy)
        s.null();
    else
        s.rawText(PasswordHash::Hash(password));
    s.sql(QStringLiteral(", ")).date(QDate(2026, 1, 5)).sql(QStringLiteral(", 'P1', ")).date(QDate(2026, 1, 5)).sql(QStringLiteral(", 'P1')"));
    if (!exec(s))
        return false;
    for (qint64 g : groups)
        if (!addMembership(code, g))
            return false;
    return true;
}

// A row with the given values; every other column gets 0, or a date for the date columns.
inline bool insertRow(const QString &table, const QVariantMap &values)
{
    Db::Recordset rs;
    if (!SharedDatabase->query(Db::SqlStatement(QStringLiteral("select * from ") + table + QStringLiteral(" where 1 = 0")), rs)) {
        SharedDatabase->clearError();
        return false;
    }
    QStringList names;
    Db::SqlStatement vals;
    for (const QString &c : rs.columns()) {
        const QString col = c.toLower();
        if (!names.isEmpty())
            vals.sql(QStringLiteral(", "));
        names << col;
        if (values.contains(col)) {
            const QVariant v = values.value(col);
            if (v.typeId() == QMetaType::QString)
                vals.rawText(v.toString());
            else
                vals.integer(v.toLongLong());
        } else if (col.startsWith(QLatin1String("dt")) || col.startsWith(QLatin1String("date")) || col.startsWith(QLatin1String("anniv"))) {
            vals.date(QDate(2026, 1, 5));
        } else {
            vals.integer(0);
        }
    }
    Db::SqlStatement s(QStringLiteral("insert into ") + table + QStringLiteral(" (") + names.join(QStringLiteral(", ")) + QStringLiteral(") values ("));
    s.append(vals).sql(QStringLiteral(")"));
    return exec(s);
}

// A trigger that refuses every statement of kind ("insert", "update", "delete") on table, as
// an engine refuses a write; dropped with "drop trigger qxrefuse_" + kind.
inline bool refuse(const QString &table, const QString &kind)
{
    const QString sql = DatabaseKind == Db::BackendKind::SqliteFile
                            ? QStringLiteral("create trigger qxrefuse_%1 before %1 on %2 begin select raise(abort, 'refused by the test'); end")
                            : QStringLiteral("create trigger qxrefuse_%1 before %1 on %2 for each row signal sqlstate '45000' "
                                             "set message_text = 'refused by the test'");
    return exec(Db::SqlStatement(sql.arg(kind, table)));
}

inline bool addResource(qint64 noid, const QString &label)
{
    return insertRow(QStringLiteral("qx_ressources"), {{QStringLiteral("noid"), noid}, {QStringLiteral("libelle"), label}});
}

inline int count(const Db::SqlStatement &s)
{
    Db::Recordset rs;
    if (!SharedDatabase->query(s, rs)) {
        SharedDatabase->clearError();
        return -1;
    }
    rs.moveFirst();
    return int(rs.toInt(0));
}

// Every row a statement reads, its columns joined by "|" (before and after a save).
inline QStringList rowsOf(const Db::SqlStatement &s)
{
    Db::Recordset rs;
    if (!SharedDatabase->query(s, rs)) {
        SharedDatabase->clearError();
        return {QStringLiteral("<read failed>")};
    }
    QStringList out;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        QStringList cells;
        for (int c = 0; c < rs.columns().size(); ++c)
            cells << rs.text(c);
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

inline Db::SqlStatement whereUser(const QString &head, const QString &code)
{
    Db::SqlStatement s(head);
    s.rawText(Codage::EncodeText(code));
    return s;
}

// Opens a fresh database of the backend once per run of rows, so that a table of cases
// shares one database per backend.
inline bool openOnce(const QString &backend, QString *current)
{
    if (*current == backend && SharedDatabase)
        return true;
    *current = backend;
    return QxTest::openFreshBackend(backend);
}

} // namespace UsersFixture

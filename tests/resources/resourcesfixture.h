/*
 * Seeds and reads rows of the resource tables with plain SQL, so a test can check what the store
 * wrote without going through the store. text() reads through SharedDatabase, which must be open.
 */
#pragma once
// Helpers of the resource tests: rows written straight into the tables and counts.

#include "tests/shell/test_users_fixture.h"
#include "core/sharedstate.h"

#include <QCoreApplication>

namespace ResourcesFixture {

using UsersFixture::count;
using UsersFixture::exec;
using UsersFixture::insertRow;

inline void flush()
{
    // Called outside an event loop, this leaves deferred deletions pending; the second call names
    // their event type to carry them out.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

inline int rows(const QString &table, const QString &where = QString())
{
    return count(Db::SqlStatement(QStringLiteral("select count(*) from ") + table + (where.isEmpty() ? QString() : QStringLiteral(" where ") + where)));
}

inline QString text(const QString &sql)
{
    Db::Recordset rs;
    // A failed query and an empty result look the same to the caller, and the error is cleared.
    if (!SharedDatabase->query(Db::SqlStatement(sql), rs) || rs.recordCount() == 0) {
        SharedDatabase->clearError();
        return QStringLiteral("<none>");
    }
    rs.moveFirst();
    return rs.text(0);
}

inline bool codeRow(const QString &table, const QString &code, const QString &label)
{
    return insertRow(table, {{QStringLiteral("code"), code}, {QStringLiteral("libelle"), label}});
}

inline bool skill(qint64 noid, const QString &domain, const QString &label)
{
    return insertRow(QStringLiteral("qx_competences"),
                     {{QStringLiteral("noid"), noid}, {QStringLiteral("codedomaine"), domain}, {QStringLiteral("libelle"), label}});
}

inline const QString &Unicode()
{
    static const QString t = QStringLiteral("Ø Ł Ω 中 l'été");
    return t;
}

} // namespace ResourcesFixture

/*
 * Gives a messaging test a known starting point: open() gets the database from QxTest, fills it
 * through seed() and then sets the session globals, so the code under test runs as user jd on
 * POSTE-1. User and group codes are written through enc(), while client and contact names go in
 * plain. MSG_OPEN_BACKEND() wraps open() for tests that have a backend column, and count() works
 * on SharedDatabase, so it is called after open().
 */
#pragma once
// Users, groups and clients that the messaging tests address, on a fresh database of either
// back-end; helpers to read qx_messages back.

#include "core/connection/scrambler.h"
#include "core/sharedstate.h"
#include "tests/support/testdb.h"
#include "tests/support/actionworkstation.h"
#include "tests/support/workstation.h"
#include "tests/tasks/windowfixture.h"

#include <QLocale>
#include <QVariantMap>

namespace MsgFixture {

inline QString enc(const QString &plain) { return Codage::EncodeText(plain); }

// The inserts are chained with &&, so the first failure ends the seed and gives false. Tests lean
// on the details: jd, the usual sender, is himself in group 3, group 9 has no member, and clients
// 40 and 41 (typesoc 1) are persons where 31 is a company with a further contact.
inline bool seed()
{
    using M = QVariantMap;
    auto user = [](const QString &code, const QString &label) {
        return WindowFixture::insert(QStringLiteral("qx_utilisateurs"), M{{"codeutil", enc(code)}, {"libutil", enc(label)}});
    };
    auto member = [](const QString &code, int group) {
        return WindowFixture::insert(QStringLiteral("qx_utilgroupe"), M{{"codeutil", enc(code)}, {"nogroupe", group}});
    };
    return user(QStringLiteral("jd"), QStringLiteral("Jean Dupré")) && user(QStringLiteral("martin"), QStringLiteral("Martin"))
        && user(QStringLiteral("zoé"), QStringLiteral("Zoé Ω")) && user(QStringLiteral("lukasz"), QStringLiteral("Lukasz"))
        && WindowFixture::insert(QStringLiteral("qx_groupes"), M{{"nogroupe", 3}, {"codegroupe", enc(QStringLiteral("Techniciens"))}})
        && WindowFixture::insert(QStringLiteral("qx_groupes"), M{{"nogroupe", 9}, {"codegroupe", enc(QStringLiteral("Vide"))}})
        && member(QStringLiteral("zoé"), 3) && member(QStringLiteral("jd"), 3) && member(QStringLiteral("martin"), 3)
        && WindowFixture::insert(QStringLiteral("qx_societes"), M{{"noidsoc", 31}, {"typesoc", 0}, {"libsoc", "Atelier 中"},
                                                                 {"nomcont", "Dupont"}, {"prenomcont", "Ω"}, {"sexecont", 1}})
        && WindowFixture::insert(QStringLiteral("qx_contactsoc"), M{{"noidsoc", 31}, {"idcontact", 3}, {"nomcont", "Øster"},
                                                                   {"prenomcont", "/"}, {"civilitecont", 2}})
        && WindowFixture::insert(QStringLiteral("qx_societes"), M{{"noidsoc", 40}, {"typesoc", 1}, {"sexecont", 1},
                                                                 {"nomcont", "Durand"}, {"prenomcont", "Anne"}})
        && WindowFixture::insert(QStringLiteral("qx_societes"), M{{"noidsoc", 41}, {"typesoc", 1}, {"sexecont", 7},
                                                                 {"nomcont", "/"}, {"prenomcont", "/"}});
}

// target, when given, receives what another workstation opens the database by.
inline bool open(const QString &backend, QString *target = nullptr)
{
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    QString first, second;
    // seed() runs only once the database is open; without a target the first value lands in a
    // local and is dropped.
    if (!QxTest::openForTwoWorkstations(backend, target ? target : &first, &second) || !seed())
        return false;
    CurrentUserCode = QStringLiteral("jd");
    UserManagementOn = true;
    ModalDepth = 0;
    ComputerName = QStringLiteral("POSTE-1");
    return true;
}

// Gives -1 when the query fails, so a broken condition cannot pass for an empty table. The
// condition goes into the SQL as it stands.
inline int count(const QString &where = QString())
{
    Db::Recordset rs;
    const QString sql = QStringLiteral("select count(*) from qx_messages") + (where.isEmpty() ? QString() : QStringLiteral(" where ") + where);
    if (!SharedDatabase->query(Db::SqlStatement(sql), rs))
        return -1;
    rs.moveFirst();
    return int(rs.toInt(0));
}

} // namespace MsgFixture

// Use it directly in the body of a test function: QFETCH declares backend there, and a failed
// QVERIFY2 returns from the function that holds it, which in a helper would let the test run on.
#define MSG_OPEN_BACKEND() \
    QFETCH(QString, backend); \
    if (backend == QLatin1String("mariadb")) \
        QX_REQUIRE_MARIADB(); \
    QVERIFY2(MsgFixture::open(backend), qPrintable(QStringLiteral("cannot open ") + backend))

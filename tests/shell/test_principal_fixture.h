#pragma once
// Fixture of the main-window tests: settings that keep the start-up quiet, a database file
// recorded as the configured one, users with groups and rights, and a stand-in window.

#include "core/connection/registry.h"
#include "core/connection/scrambler.h"
#include "core/helpers/passwordhash.h"
#include "core/sharedstate.h"
#include "app/principal.h"
#include "shell/tray.h"
#include "shell/users.h"
#include "tests/support/testdb.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include "shell/startup.h"
#include <QTest>
#include <QWidget>
#include <functional>

namespace ShellFixture {

// A window of another subsystem: counts its loads, may run something when it closes.
class StandIn : public QWidget {
public:
    StandIn() { ++loads(); setObjectName(QStringLiteral("StandIn")); }
    static int &loads() { static int n = 0; return n; }
    std::function<void()> onClose;
protected:
    void closeEvent(QCloseEvent *e) override
    {
        if (onClose) onClose();
        e->accept();
    }
};

// No splash, a chosen presentation, no tray unless asked.
inline void quietStart(const QString &presentation = QStringLiteral("1"), bool trayAvailable = false)
{
    Module1::WriteRegistryValue(QStringLiteral("UTIL"), QStringLiteral("pan"), QStringLiteral("0"));
    Module1::WriteRegistryValue(QStringLiteral("UTIL"), QStringLiteral("presentation"), presentation);
    Tray::SetAvailableForTests(trayAvailable ? 1 : 0);
    PasswordHash::SetDefaultIterations(1);
}

// Answers every message box that a test does not record itself (No to questions), so
// that no real box ever waits for a click.
inline void answerSilently()
{
    Msg::setAnswerer([](const Msg::Message &m) {
        return m.buttons == Msg::YesNo || m.buttons == Msg::YesNoCancel ? Msg::ResNo : Msg::ResOk;
    });
}

inline Principal *newMain()
{
    auto *p = new Principal;
    p->setQuitApplicationOnUnload(false);
    return p;
}

// Records the file as the configured database, as the database chooser does.
inline void configure(const QString &path)
{
    Module1::WriteRegistryValue(QStringLiteral("Base"), QStringLiteral("ODBC"), QStringLiteral("0"));
    Module1::WriteRegistryValue(QStringLiteral("Base"), QStringLiteral("Chemin"), path);
}

// A fresh database file with the schema, configured, and closed again so that the main
// window opens it itself.
inline QString configuredFile()
{
    QString path;
    if (!QxTest::openFreshSqlite(&path))
        return QString();
    configure(path);
    return path;
}

inline bool exec(const Db::SqlStatement &s)
{
    return SharedDatabase && SharedDatabase->execute(s);
}

inline void setUserManagement(bool on)
{
    Db::Recordset rs;
    SharedDatabase->query(Db::SqlStatement(QStringLiteral("select geslogin from qx_description")), rs);
    if (rs.recordCount() == 0)
        exec(Db::SqlStatement(QStringLiteral("insert into qx_description (description, geslogin, afflogin, blocauto) values ('/', 0, 1, 0)")));
    Db::SqlStatement s(QStringLiteral("update qx_description set geslogin = "));
    s.integer(on ? 1 : 0);
    exec(s);
}

inline void addGroup(qint64 number, const QString &name)
{
    Db::SqlStatement s(QStringLiteral("insert into qx_groupes (codegroupe, nogroupe) values ("));
    s.rawText(Codage::EncodeText(name)).sql(QStringLiteral(", ")).integer(number).sql(QStringLiteral(")"));
    exec(s);
}

inline void grant(qint64 group, const QString &screen, bool c, bool m, bool d)
{
    Db::SqlStatement s(QStringLiteral("insert into qx_autgroupe (nogroupe, typechoix, creat, modif, supp) values ("));
    s.integer(group).sql(QStringLiteral(", ")).text(screen).sql(QStringLiteral(", ")).integer(c).sql(QStringLiteral(", "))
        .integer(m).sql(QStringLiteral(", ")).integer(d).sql(QStringLiteral(")"));
    exec(s);
}

inline bool addUser(const QString &code, const QString &password, const QList<qint64> &groups, qint64 resource = 0)
{
    Users::UserEdit e;
    e.code = code;
    e.label = code;
    e.resource = resource;
    e.setPassword = true;
    e.password = password;
    e.groups = groups;
    return Users::SaveUser(e);
}

inline int rowCount(const QString &sql)
{
    Db::Recordset rs;
    if (!SharedDatabase || !SharedDatabase->query(Db::SqlStatement(sql), rs))
        return -1;
    return rs.recordCount();
}

} // namespace ShellFixture

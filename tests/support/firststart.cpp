/*
 * Runs the application's own start on a database for a test, then clears up after it. The
 * constructor first sets registry values and process-wide state, then loads the main window while
 * a driver answers the login, and m_ready records the outcome. The destructor takes the window
 * down before the database. Both work on globals such as DatabaseReady and SharedDatabase, so two
 * instances must not overlap.
 */
#include "tests/support/firststart.h"

#include "app/principal.h"
#include "core/connection/registry.h"
#include "core/connection/secrets.h"
#include "core/helpers/passwordhash.h"
#include "core/sharedstate.h"
#include "core/windowref.h"
#include "shell/login.h"
#include "shell/startup.h"
#include "shell/tray.h"
#include "tests/support/testdb.h"
#include "tests/support/testsupport.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>

namespace QxTest {

FirstStart::FirstStart(const QString &backend)
{
    closeSharedDatabase();
    DatabaseReady = false;
    // No splash, the window presentation and no tray (none of them is in the database). The
    // hash of the administrator's password is made quickly.
    Module1::WriteRegistryValue(QStringLiteral("UTIL"), QStringLiteral("pan"), QStringLiteral("0"));
    Module1::WriteRegistryValue(QStringLiteral("UTIL"), QStringLiteral("presentation"), QStringLiteral("1"));
    Tray::SetAvailableForTests(0);
    // Read before it is lowered, and ahead of the early return below, so the destructor has a real
    // count to put back on either path.
    m_iterations = PasswordHash::DefaultIterations();
    PasswordHash::SetDefaultIterations(1);
    if (backend == QLatin1String("mariadb")) {
        QString name;
        if (!openFreshMariaDb(&name, false))
            return;
        // Only the name is kept: the start has to connect by itself, from the values written under
        // Base.
        closeSharedDatabase();
        const QString base = QStringLiteral("Base");
        Module1::WriteRegistryValue(base, QStringLiteral("ODBC"), QStringLiteral("1"));
        Module1::WriteRegistryValue(base, QStringLiteral("Driver"), QStringLiteral("MariaDB Unicode"));
        Module1::WriteRegistryValue(base, QStringLiteral("DSN Name"), qEnvironmentVariable("QX_TEST_MARIADB_DSN"));
        Module1::WriteRegistryValue(base, QStringLiteral("NomBase"), name);
        Module1::WriteRegistryValue(base, QStringLiteral("Utilisateur"), qEnvironmentVariable("QX_TEST_MARIADB_USER"));
        Secrets::Store(base, QStringLiteral("Pass"), qEnvironmentVariable("QX_TEST_MARIADB_PASSWORD"));
        m_target = mariaDbConnectText(name);
    } else {
        m_target = Startup::DefaultDatabasePath();
    }
    // The login a server's first connection asks for: the administrator it has just made.
    ModalDriver login([](QWidget *w) {
        // Another modal widget is closed, as it would otherwise hold up Form_Load.
        auto *panel = qobject_cast<PannConnect *>(w);
        if (!panel) {
            w->close();
            return;
        }
        if (panel->CodeUtil->isVisible())
            panel->CodeUtil->setCurrentText(QStringLiteral("Admin"));
        else
            panel->LogUtil->setText(QStringLiteral("Admin"));
        panel->LibUtil->clear();
        panel->Valider->click();
    });
    m_main = std::make_unique<Principal>();
    m_main->setQuitApplicationOnUnload(false);
    m_main->setConfigureDefaultDatabase(true);
    // Form_Load must stay first, since the later operands read what it leaves behind. With
    // UserManagementOn true and CurrentUserCode still empty the result is false; with it off, the
    // code is not looked at.
    m_ready = m_main->Form_Load() && DatabaseReady && SharedDatabase
              && (!UserManagementOn || CurrentUserCode == QLatin1String("Admin"));
}

FirstStart::~FirstStart()
{
    WindowRefs::releaseAll();
    m_main.reset();
    // Runs pending deleteLater() calls now, while the database is still open.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    closeSharedDatabase();
    Startup::ReleaseInstanceLock();
    Tray::SetAvailableForTests(-1);
    PasswordHash::SetDefaultIterations(m_iterations);
    ShuttingDown = false;
    // The next test starts as no one, without user management.
    UserManagementOn = false;
    CurrentUserCode.clear();
    CurrentUserIsAdmin = false;
}

} // namespace QxTest

#include "core/helpers/qtfrench.h"
#include "core/memory.h"
#include "app/principal.h"

#include <QApplication>
#include <QSessionManager>

int main(int argc, char **argv)
{
    Memory::KeepFreedMemory();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quibrix"));
    // No display name: Qt would append it to every title, and titles are the windows' own.
    QApplication::setApplicationVersion(QStringLiteral("1.0.0"));
    // The program lives in the tray or in its main window; closing a list window, even the
    // last visible one, must not end it. Only quitting does.
    QApplication::setQuitOnLastWindowClosed(false);
    General::InstallQtFrench();

    Principal *main = PrincipalInstance.get();
    main->setConfigureDefaultDatabase(true);
    // The session ends: no question, but the database is closed and the icon removed.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, main, [main](QSessionManager &) {
        main->Form_QueryUnload(2);
    });

    if (!main->Form_Load()) {
        // Not a second copy after all: nothing was opened or written.
        delete main;
        return 0;
    }
    const int rc = app.exec();
    if (!main->isUnloaded())
        main->Form_QueryUnload(3);
    delete PrincipalInstance.peek();
    return rc;
}

// The program's start in a process of its own, as its main() runs it, in the settings and data
// folders of its environment (XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_RUNTIME_DIR). Prints
// "M title|text" for every message box (its line breaks as "\n"; answered as one who agrees
// would: Yes, OK) and "W name" for every window shown modally (closed at once); once the start
// has ended and what it left to tell is told, "B 1" when a database is open ("B 0" when not),
// then "S 1" when the main window stands ("S 0" when not), then it quits as the session's end
// quits the program.
#include "app/principal.h"
#include "core/helpers/qtfrench.h"
#include "core/memory.h"
#include "core/modal.h"
#include "core/msgbox.h"
#include "core/sharedstate.h"

#include <QApplication>
#include <QWidget>
#include <cstdio>

namespace {
void print(const QString &line)
{
    std::printf("%s\n", QString(line).replace(QLatin1Char('\n'), QLatin1String("\\n")).toUtf8().constData());
    std::fflush(stdout);
}
} // namespace

int main(int argc, char **argv)
{
    Memory::KeepFreedMemory();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quibrix"));
    QApplication::setApplicationVersion(QStringLiteral("1.0.0"));
    QApplication::setQuitOnLastWindowClosed(false);
    General::InstallQtFrench();
    Msg::setAnswerer([](const Msg::Message &m) {
        print(QStringLiteral("M ") + m.title + QLatin1Char('|') + m.text);
        return m.buttons == Msg::YesNo || m.buttons == Msg::YesNoCancel ? Msg::ResYes : Msg::ResOk;
    });
    Modal::setDriver([](QWidget *w) {
        print(QStringLiteral("W ") + w->objectName());
        w->close();
    });

    Principal *main = PrincipalInstance.get();
    main->setConfigureDefaultDatabase(true);
    const bool started = main->Form_Load();
    for (int turn = 0; turn < 10; ++turn)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    print(QStringLiteral("B ") + (SharedDatabase && DatabaseReady ? QLatin1Char('1') : QLatin1Char('0')));
    print(QStringLiteral("S ") + (started && main->isVisible() ? QLatin1Char('1') : QLatin1Char('0')));
    main->Form_QueryUnload(2);
    delete PrincipalInstance.peek();
    return 0;
}

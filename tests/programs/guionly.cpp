// A program with a QGuiApplication and no widgets, as the icon writer: the library's start-up
// functions must leave such a program alone. Prints the name and class of each object hung on
// the application, one a line.
#include "core/helpers/formbehaviour.h"

#include <QGuiApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    // Links the window behaviours, whose start-up function this program is here to run.
    FormBehaviour::hasLeaveCheck(nullptr);
    for (const QObject *o : app.children())
        std::printf("%s %s\n", qPrintable(o->objectName()), o->metaObject()->className());
    return 0;
}

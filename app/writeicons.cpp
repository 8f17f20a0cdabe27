// Writes the program's icon, as its windows and tray draw it, into an icon theme folder:
// <folder>/<n>x<n>/apps/quibrix.png for each size the hicolor theme lists. Run by the build.
#include "shell/tray.h"
#include "core/helpers/wholefile.h"

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv); // the letter needs the platform's fonts
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: %s <theme folder>\n", argv[0]);
        return 2;
    }
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(args[1]).arg(size);
        QBuffer png;
        QString why;
        if (!QDir().mkpath(dir) || !png.open(QIODevice::WriteOnly) || !Tray::IconImage(size).save(&png, "PNG")
            || !WholeFile::Write(dir + QStringLiteral("/quibrix.png"), png.data(), &why)) {
            std::fprintf(stderr, "cannot write the icons in %s %s\n", qPrintable(dir), qPrintable(why));
            return 1;
        }
    }
    return 0;
}

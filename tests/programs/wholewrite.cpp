// Another writer of a file, in a process of its own (another workstation, another user):
//
//   qx_wholewrite PATH TEXT          writes TEXT into PATH through the program's one writer
//   qx_wholewrite PATH TEXT --hold   the same, stopped once the new file beside the name is
//                                    written: prints "P <its path>" and goes on when a line
//                                    comes on its standard input (or is killed meanwhile)
//
// Prints "ok", or "failed <the sentence>" (status 1).
#include "core/helpers/wholefile.h"

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char **argv)
{
    if (argc != 3 && !(argc == 4 && std::string(argv[3]) == "--hold")) {
        std::fprintf(stderr, "usage: %s PATH TEXT [--hold]\n", argv[0]);
        return 2;
    }
    WholeFile::Pending file(QString::fromLocal8Bit(argv[1]));
    bool ok = file.open() && file.write(QByteArray(argv[2]));
    if (ok && argc == 4) {
        std::printf("P %s\n", qPrintable(file.partPath()));
        std::fflush(stdout);
        std::string line;
        std::getline(std::cin, line);
    }
    ok = ok && file.commit();
    if (ok)
        std::printf("ok\n");
    else
        std::printf("failed %s\n", file.sentence().toUtf8().constData());
    return ok ? 0 : 1;
}

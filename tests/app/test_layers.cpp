// The checks of the tree on small planted trees. The layer check (scripts/check-layers): every
// way of naming a file above is found, and nothing a file may include is named. The pages' check
// (scripts/check-docs): a README that does not start with its commands or grows too long, a link
// to no file, to no heading or out of the tree are named; links in code and addresses with a
// scheme are not links; a repeated heading takes a number.
#include "tests/support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
bool plant(const QString &root, const QString &path, const QByteArray &text)
{
    const QString file = root + QLatin1Char('/') + path;
    QDir().mkpath(QFileInfo(file).path());
    QFile f(file);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

// A fresh tree with a copy of the check scripts/<name> at its root: the copy's path.
QString plantCheck(const QString &name)
{
    const QString root = QxTest::freshDir(name);
    return plant(root, name, QxTest::sourceFile(QStringLiteral("scripts/") + name).toUtf8()) ? root + QLatin1Char('/') + name : QString();
}

QxTest::ScriptRun runCheck(const QString &script)
{
    return QxTest::runBash(QStringLiteral("python3 \"$SCRIPT\" \"$(dirname \"$SCRIPT\")\""), {QStringLiteral("SCRIPT=") + script});
}
} // namespace

class TestLayers : public QObject {
    Q_OBJECT
private slots:
    void plantedIncludes()
    {
        const QString script = plantCheck(QStringLiteral("check-layers"));
        QVERIFY(!script.isEmpty());
        const QString root = QFileInfo(script).path();
        QVERIFY(plant(root, QStringLiteral("docs/development.md"),
                      "# T\n\n## Layout\n\n1. `core/` the bottom\n2. `planning/board/` data\n3. `planning/view/` windows\n"
                      "4. `app/` the top\n\n## Other\n\n1. `app/` not a layer\n"));
        QVERIFY(plant(root, QStringLiteral("CMakeLists.txt"), "set(QX_SOURCE_DIRS core planning)\n"));
        QVERIFY(plant(root, QStringLiteral("app/principal.h"), "#pragma once\n"));
        QVERIFY(plant(root, QStringLiteral("planning/view/planning.h"), "#pragma once\n#include \"../board/data.h\"\n"));
        QVERIFY(plant(root, QStringLiteral("planning/board/data.h"), "#pragma once\n#include <core/base.h>\n#include \"core/base.h\"\n"));
        QVERIFY(plant(root, QStringLiteral("core/base.h"), "#pragma once\n#include <QWidget>\n#include <vector>\n"));
        // Allowed: the same folder by a bare name, a lower one by a relative path, a system
        // header whose name looks like a folder, a path that leaves the tree.
        QVERIFY(plant(root, QStringLiteral("planning/view/board.cpp"),
                      "#include \"planning.h\"\n#include \"../board/data.h\"\n#include <app/missing.h>\n#include \"../../../outside.h\"\n"));
        // Upwards, each written another way.
        QVERIFY(plant(root, QStringLiteral("core/angle.cpp"), "#include <QString>\n  #  include <planning/view/planning.h>\n"));
        QVERIFY(plant(root, QStringLiteral("planning/board/relative.cpp"), "#include \"data.h\"\n#include \"../view/planning.h\"\n"));
        QVERIFY(plant(root, QStringLiteral("core/dots.hpp"), "#pragma once\n#include \"core/../app/principal.h\"\n"));
        QVERIFY(plant(root, QStringLiteral("core/gone.cc"), "#include \"app/gone.h\"\n"));
        QVERIFY(plant(root, QStringLiteral("core/local.cxx"), "#include \"sub/../../planning/board/data.h\"\n"));
        QVERIFY(plant(root, QStringLiteral("tools/outside.cpp"), "#include \"app/principal.h\"\n"));

        QxTest::ScriptRun run = runCheck(script);
        QCOMPARE(run.exitCode, 1);
        QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.takeLast(), QStringLiteral("5 fault(s) against the order of the folders in docs/development.md, section \"Layout\""));
        lines.sort();
        QCOMPARE(lines, QStringList({
            QStringLiteral("core/angle.cpp:2: includes <planning/view/planning.h> (planning/view/ is above core/)"),
            QStringLiteral("core/dots.hpp:2: includes \"core/../app/principal.h\" = app/principal.h (app/ is above core/)"),
            QStringLiteral("core/gone.cc:1: includes \"app/gone.h\" (app/ is above core/)"),
            QStringLiteral("core/local.cxx:1: includes \"sub/../../planning/board/data.h\" = planning/board/data.h (planning/board/ is above core/)"),
            QStringLiteral("planning/board/relative.cpp:2: includes \"../view/planning.h\" = planning/view/planning.h (planning/view/ is above planning/board/)"),
        }));

        // Mended, the tree passes.
        for (const QString &f : {"core/angle.cpp", "planning/board/relative.cpp", "core/dots.hpp", "core/gone.cc", "core/local.cxx"})
            QVERIFY(QFile::remove(root + QLatin1Char('/') + f));
        run = runCheck(script);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QStringLiteral("4 folders in order, no include runs upwards\n"));
    }

    void plantedPages()
    {
        const QString script = plantCheck(QStringLiteral("check-docs"));
        QVERIFY(!script.isEmpty());
        const QString root = QFileInfo(script).path();
        QVERIFY(plant(root, QStringLiteral("README.md"),
                      "# T\n\n    make test\n    make run\n\n"
                      "[a](docs/a.md#step-one), [b](docs/gone.md), [c](docs/a.md#nope), [d](#see-also), [e](https://x.example/g#h)\n"
                      "A span `[x](gone.md)` is no link.\n\n    [in code](gone.md)\n\n## See also\n"));
        QVERIFY(plant(root, QStringLiteral("docs/a.md"),
                      "# A\n\n## Step one\n\n1. item\n\n       [in code](gone.md)\n\n   [back](../README.md#t), [twice](#a-b-1)\n\n"
                      "## A, b\n\n## A: b\n\n[out](../../x.md) [folder](../docs)\n"));
        QxTest::ScriptRun run = runCheck(script);
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts), QStringList({
            QStringLiteral("README.md: does not start with the commands make run, make test (line 1 of its text: \"make test\")"),
            QStringLiteral("README.md:6: docs/gone.md: no file docs/gone.md"),
            QStringLiteral("README.md:6: docs/a.md#nope: no heading \"#nope\" in docs/a.md"),
            QStringLiteral("docs/a.md:15: ../../x.md: no file ../x.md"),
            QStringLiteral("4 fault(s) in the README and the pages beside it"),
        }));

        // Mended, and the README one line short of the limit, the tree passes; one line more fails.
        QByteArray readme = "# T\n\n    make run\n    make test\n\n[a](docs/a.md#step-one), [d](#see-also)\n\n## See also\n";
        QVERIFY(plant(root, QStringLiteral("docs/a.md"), "# A\n\n## Step one\n\n[back](../README.md#t)\n"));
        readme += QByteArray("text\n").repeated(399 - readme.count('\n'));
        QVERIFY(plant(root, QStringLiteral("README.md"), readme));
        run = runCheck(script);
        QCOMPARE(run.out, QStringLiteral("2 pages, 3 links, every one resolves; the README starts with its commands\n"));
        QCOMPARE(run.exitCode, 0);
        QVERIFY(plant(root, QStringLiteral("README.md"), readme + "text\n"));
        run = runCheck(script);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.out.startsWith(QStringLiteral("README.md: 400 lines, at most 399\n")), qPrintable(run.out));
    }
};

QX_TEST(TestLayers)
#include "test_layers.moc"

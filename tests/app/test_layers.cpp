// The layer check (scripts/check-layers) on a small tree of planted includes: every way of
// naming a file above is found, and nothing a file may include is named.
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
} // namespace

class TestLayers : public QObject {
    Q_OBJECT
private slots:
    void plantedIncludes()
    {
        const QString root = QxTest::freshDir(QStringLiteral("layers"));
        const QString script = root + QStringLiteral("/check-layers");
        QVERIFY(plant(root, QStringLiteral("check-layers"), QxTest::sourceFile(QStringLiteral("scripts/check-layers")).toUtf8()));
        QVERIFY(plant(root, QStringLiteral("README.md"),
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

        QxTest::ScriptRun run = QxTest::runBash(QStringLiteral("python3 \"$SCRIPT\" \"$TREE\""),
                                                {QStringLiteral("SCRIPT=") + script, QStringLiteral("TREE=") + root});
        QCOMPARE(run.exitCode, 1);
        QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.takeLast(), QStringLiteral("5 fault(s) against the order of the folders in README.md, section \"Layout\""));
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
        run = QxTest::runBash(QStringLiteral("python3 \"$SCRIPT\" \"$TREE\""), {QStringLiteral("SCRIPT=") + script, QStringLiteral("TREE=") + root});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QStringLiteral("4 folders in order, no include runs upwards\n"));
    }
};

QX_TEST(TestLayers)
#include "test_layers.moc"

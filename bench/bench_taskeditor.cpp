// Task editor benchmark: the task window opened on a new task and on a stored task of the
// database (2,000 clients, 200 resources, 100 task types, 50 users and groups, 40 cost
// items), on a SQLite file with the full schema. Prints the medians of the opening (load,
// first activation with every list, and the first painting) and the statements it runs. A file
// given that holds no resource (new, or empty) is filled first; a message shown in place of the
// window ends the benchmark with status 1, since it timed no window.
//
//   ./build/bench_taskeditor [--runs N] [file.db]
#include "benchoptions.h"
#include "bench/boardbenchdata.h"
#include "core/clock.h"
#include "core/msgbox.h"
#include "core/schema/schema.h"
#include "core/sharedstate.h"
#include "tasks/gestaches.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

// Takes its own copy, so sorting leaves the caller's run order alone. With 7 values it returns
// index 3, the fourth smallest; with an even count, the upper of the two middle ones; with none,
// 0.
double median(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}

// Whether the file holds the benchmark's data already: it has resources.
bool filled()
{
    Db::Recordset rs;
    // A failed query counts as not filled, so main() then goes on to try fill().
    if (!SharedDatabase->query(Db::SqlStatement("select count(*) from qx_ressources"), rs) || rs.recordCount() != 1)
        return false;
    rs.moveFirst();
    return rs.toInt(0) > 0;
}

// Needs the schema in place, since each Inserter reads its table's columns when constructed. The
// lists go in as one transaction; the single stored task is saved after the commit.
bool fill()
{
    SharedDatabase->beginTrans();
    bool ok = true;
    {
        // Columns left out of a row get the Inserter's default for their type: a fixed date, "/"
        // for text, 0 otherwise. The inserters live in this inner block because their destructors
        // send the last partial batch, which must happen before the commit below.
        BoardBench::Inserter res(QStringLiteral("qx_ressources")), soc(QStringLiteral("qx_societes")), typ(QStringLiteral("qx_taches")),
            urg(QStringLiteral("qx_urgences")), grp(QStringLiteral("qx_groupes")), usr(QStringLiteral("qx_utilisateurs")),
            cou(QStringLiteral("qx_couts")), prj(QStringLiteral("qx_projets"));
        // Once ok turns false, this loop stops and the later ones are skipped. The number is
        // padded to three digits (7 gives "Ressource 007"), so text order matches number order.
        for (int i = 1; i <= 200 && ok; ++i)
            ok = res({{"noid", i}, {"libelle", QStringLiteral("Ressource %1").arg(i, 3, 10, QLatin1Char('0'))}, {"typeressource", i % 3}});
        // Every fourth client has typesoc 1, which makes 500 of the 2,000.
        for (int i = 1; i <= 2000 && ok; ++i)
            ok = soc({{"noidsoc", i}, {"typesoc", i % 4 == 0 ? 1 : 0}, {"libsoc", QStringLiteral("Client %1").arg(i, 4, 10, QLatin1Char('0'))},
                      {"nomcont", QStringLiteral("Nom %1").arg(i)}, {"prenomcont", QStringLiteral("Prénom")}, {"sexecont", i % 3}});
        for (int i = 1; i <= 100 && ok; ++i)
            ok = typ({{"noidtache", i}, {"libtache", QStringLiteral("Type %1").arg(i, 3, 10, QLatin1Char('0'))}, {"coulfond", 0x102030 * i}});
        for (int i = 1; i <= 10 && ok; ++i)
            ok = urg({{"code", QStringLiteral("U%1").arg(i)}, {"libelle", QStringLiteral("Urgence %1").arg(i)}});
        for (int i = 1; i <= 10 && ok; ++i)
            ok = grp({{"nogroupe", i}, {"codegroupe", QStringLiteral("%1").arg(100 + i)}});
        for (int i = 1; i <= 40 && ok; ++i)
            ok = usr({{"codeutil", QStringLiteral("%1").arg(200 + i)}, {"libutil", QStringLiteral("%1").arg(300 + i)}});
        for (int i = 1; i <= 40 && ok; ++i)
            ok = cou({{"noid", i}, {"libcout", QStringLiteral("Poste %1").arg(i)}, {"typecout", i % 2}, {"mtunit", 12.5}});
        for (int i = 1; i <= 20 && ok; ++i)
            ok = prj({{"code", QStringLiteral("P%1").arg(i)}, {"libelle", QStringLiteral("Projet %1").arg(i)}});
    }
    if (!ok) {
        SharedDatabase->rollback();
        return false;
    }
    SharedDatabase->commitTrans();
    Tasks::TaskRecord r;
    r.noidtache = 50;
    // The slice spans 10:00 on 16 March 2026, the time main() fixes the clock to. The type,
    // resources and clients used here are all numbers inserted above.
    r.slices = {{QDateTime(QDate(2026, 3, 16), QTime(9, 0)), QDateTime(QDate(2026, 3, 17), QTime(12, 0)), 1.5, 0}};
    r.resources = {3, 4, 5};
    r.clients = {10, 20};
    return Tasks::SaveTask(r);
}

} // namespace

int main(int argc, char **argv)
{
    // Must precede QApplication, which picks its platform when constructed. A platform already set
    // in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    // Points settings and data at the temporary folder, so the user's own files neither influence
    // the run nor get changed.
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    BenchOptions::Parser cl(QStringLiteral("Times the opening of the task window, new and on a stored task."), QStringLiteral("file"),
                            QStringLiteral("the SQLite file to use, filled when it holds no resource (default: a temporary one)"));
    cl.value(QStringLiteral("runs"), QStringLiteral("n"), QStringLiteral("openings of each kind"), QStringLiteral("7"));
    if (const int status = cl.parse(app.arguments()); status >= 0)
        return status;
    // Zero or a negative number becomes 1, so there is a time to take the median of.
    const int runs = qMax(1, cl.number(QStringLiteral("runs")));
    QString file = cl.positional();
    if (file.isEmpty())
        file = home.path() + QStringLiteral("/bench.db");
    // Static, so the lambda below can count in it without a capture.
    static int told = 0;
    Msg::setAnswerer([](const Msg::Message &m) {
        std::printf("message: %s\n", qPrintable(m.text));
        ++told;
        return Msg::ResOk;
    });
    Clock::setFixed(QDateTime(QDate(2026, 3, 16), QTime(10, 0)));
    Db::DbError err;
    SharedDatabase = Db::openSqliteFile(file, QString(), true, &err);
    // The order matters: the schema must exist before filled() counts its rows, and fill() runs
    // only when that count finds none.
    if (!SharedDatabase || !Connection::CreateOrUpgradeSchema() || (!filled() && !fill())) {
        std::printf("cannot open or fill the database\n");
        return 1;
    }
    for (const bool stored : {false, true}) {
        QVector<double> times;
        qint64 statements = 0;
        for (int run = 0; run < runs; ++run) {
            // Reset on each run, so the figure printed is the count of the last opening, not a
            // sum.
            SharedDatabase->resetStatementCount();
            QElapsedTimer t;
            t.start();
            auto *w = new GesTaches;
            if (stored)
                w->NoTache->setText(QStringLiteral("1"));
            else
                w->MemoRessource->setText(QStringLiteral("7"));
            w->show();
            // show() leaves painting to the event loop; rendering into an image makes it happen
            // here, inside the timed part.
            QImage img(w->size(), QImage::Format_ARGB32);
            w->render(&img);
            // Nanoseconds to milliseconds: 12,500,000 gives 12.5. Read before the delete and the
            // event processing, so closing the window is not timed.
            times << t.nsecsElapsed() / 1e6;
            statements = SharedDatabase->statementCount();
            delete w;
            QCoreApplication::processEvents();
        }
        if (told > 0) {
            std::printf("the %s task's window showed a message in place of opening: no figure\n", stored ? "stored" : "new");
            return 1;
        }
        std::printf("%s task: opening with every list %.1f ms (median of %d), %lld statements\n", stored ? "stored" : "new", median(times),
                    runs, static_cast<long long>(statements));
    }
    return 0;
}

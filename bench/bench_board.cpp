// Board load benchmark: a month of March 2026 with 200 resources, 2,000 clients and 20,000
// slices (some of them periodic masters with moved and deleted occurrences) on a SQLite file.
// Prints the time of a full board load (rows, holidays, bars with every look-up) next to a
// bare read of the same slice rows, with the statements each issued.
//
//   ./build/bench_board [file.db]      (default: a new file in the temporary folder)
//
// Further timed steps (a full refresh painted into an off-screen image, for instance) go in
// runExtraSteps() below; they receive the loaded board.

#include "planning/board/boarddata.h"
#include "planning/view/boardview.h"
#include "planning/board/boardrows.h"
#include "planning/board/holidays.h"
#include "core/schema/schema.h"
#include "core/sharedstate.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>

using namespace BoardData;

namespace {

constexpr int Resources = 200, Clients = 2000, Slices = 20000, TaskTypes = 12;

struct Inserter {
    QString table;
    QStringList columns;
    QHash<QString, QVariant> defaults;

    explicit Inserter(const QString &t) : table(t)
    {
        Db::Recordset rs;
        SharedDatabase->query(Db::SqlStatement(QStringLiteral("pragma table_info(") + t + QStringLiteral(")")), rs);
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            const QString name = rs.text(QStringLiteral("name")).toLower();
            const QString type = rs.text(QStringLiteral("type")).toLower();
            columns << name;
            defaults.insert(name, type.contains(QLatin1String("date")) ? QVariant(QStringLiteral("1900-01-01 00:00:00"))
                                  : (type.contains(QLatin1String("char")) || type.contains(QLatin1String("text")))
                                      ? QVariant(QStringLiteral("/"))
                                      : QVariant(0));
        }
    }
    bool operator()(const QHash<QString, QVariant> &values) const
    {
        QVariantList params;
        QStringList marks;
        for (const QString &c : columns) {
            QVariant v = values.contains(c) ? values.value(c) : defaults.value(c);
            if (v.userType() == QMetaType::QDateTime)
                v = Db::DateCodec::encode(v.toDateTime());
            params << v;
            marks << QStringLiteral("?");
        }
        return SharedDatabase->execute(Db::SqlStatement(QStringLiteral("insert into ") + table + QStringLiteral(" (")
                                                            + columns.join(QLatin1Char(',')) + QStringLiteral(") values (")
                                                            + marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                                                        params));
    }
};

bool generate()
{
    QRandomGenerator rng(42);
    SharedDatabase->beginTrans();
    Inserter res(QStringLiteral("qx_ressources")), soc(QStringLiteral("qx_societes")), typ(QStringLiteral("qx_taches")),
        desc(QStringLiteral("qx_taches_desc")), dates(QStringLiteral("qx_taches_dates")),
        tres(QStringLiteral("qx_taches_ressources")), tcli(QStringLiteral("qx_taches_clients")),
        per(QStringLiteral("qx_periode")), zon(QStringLiteral("qx_zones")), urg(QStringLiteral("qx_urgences")),
        hol(QStringLiteral("qx_joursferies"));
    bool ok = true;
    for (int i = 1; i <= 10 && ok; ++i)
        ok = zon({{"noidzone", i}, {"libzone", QStringLiteral("Zone %1").arg(i)}, {"coulfond", 1000 + i}});
    for (int i = 1; i <= 5 && ok; ++i)
        ok = urg({{"code", QStringLiteral("U%1").arg(i)}, {"libelle", QStringLiteral("Urgence %1").arg(i)}, {"coulfond", 2000 + i}});
    for (int i = 1; i <= TaskTypes && ok; ++i)
        ok = typ({{"noidtache", i}, {"libtache", QStringLiteral("Type %1").arg(i)}, {"coulfond", 3000 + i}});
    ok = ok && hol({{"noferie", 1}, {"dateferie", QDateTime(QDate(2000, 5, 1), QTime(0, 0))}, {"libelle", "Fête du travail"}, {"repet", 1}});
    for (int i = 1; i <= Resources && ok; ++i)
        ok = res({{"noid", i}, {"libelle", QStringLiteral("Ressource %1").arg(i)}, {"typeressource", i % 3}, {"coulfond", 4000 + i}});
    for (int i = 1; i <= Clients && ok; ++i)
        ok = soc({{"noidsoc", i}, {"libsoc", QStringLiteral("Client %1").arg(i)}, {"typesoc", i % 4 == 0 ? 1 : 0},
                  {"nomcont", QStringLiteral("Nom %1").arg(i)}, {"prenomcont", "/"}, {"noidzone", i % 11},
                  {"villesoc", "Lyon"}, {"coulfond", 5000 + i}});
    // 20,000 slices: one per task; one task in 100 is a weekly master (its own slice counts),
    // each with a moved occurrence and a deleted one.
    int task = 0;
    for (int s = 0; s < Slices && ok; ++s) {
        ++task;
        const QDate day = QDate(2026, 3, 1).addDays(rng.bounded(31));
        const int hour = 7 + rng.bounded(9);
        const QDateTime start(day, QTime(hour, 0)), end(day, QTime(hour + 1 + rng.bounded(3), 0));
        const bool master = task % 100 == 0;
        ok = desc({{"noid", task}, {"noidtache", 1 + rng.bounded(TaskTypes)}, {"urgence", QStringLiteral("U%1").arg(1 + rng.bounded(5))},
                   {"commentaire", QStringLiteral("Commentaire %1").arg(task)}, {"origine", 1},
                   {"noidper", master ? task : 0}})
             && dates({{"noid", task}, {"noiddate", 1}, {"datedeb", start}, {"datefin", end}, {"nbjours", 0}, {"nbheures", 2}})
             && tres({{"noid", task}, {"noidressource", 1 + rng.bounded(Resources)}})
             && tcli({{"noid", task}, {"noidsoc", 1 + rng.bounded(Clients)}});
        if (ok && master) {
            ok = per({{"noid", task}, {"hordeb", "08:00"}, {"horfin", "09:00"}, {"periodicite", 1}, {"jourquot", 1},
                      {"jourhebdo", 1}, {"jour", "1010100"}, {"mois", "111111111111"}, {"jourmois", 1}, {"jourmoisan", 1},
                      {"datedeb", QDateTime(QDate(2026, 1, 1), QTime(0, 0))}, {"datefin", QDateTime(QDate(2026, 12, 31), QTime(0, 0))}});
            // Moved: Monday 02/03 to 10:00; deleted: Wednesday 04/03.
            const int moved = 1000000 + task, deleted = 2000000 + task;
            ok = ok && desc({{"noid", moved}, {"noidtache", 1}, {"origine", 0}, {"noidper", task},
                             {"dtdebper", QDateTime(QDate(2026, 3, 2), QTime(8, 0))}, {"dtfinper", QDateTime(QDate(2026, 3, 2), QTime(9, 0))}})
                 && dates({{"noid", moved}, {"noiddate", 1}, {"datedeb", QDateTime(QDate(2026, 3, 2), QTime(10, 0))},
                           {"datefin", QDateTime(QDate(2026, 3, 2), QTime(11, 0))}})
                 && tres({{"noid", moved}, {"noidressource", 1 + rng.bounded(Resources)}})
                 && desc({{"noid", deleted}, {"noidtache", 1}, {"origine", -1}, {"noidper", task},
                          {"dtdebper", QDateTime(QDate(2026, 3, 4), QTime(8, 0))}, {"dtfinper", QDateTime(QDate(2026, 3, 4), QTime(9, 0))}});
        }
    }
    if (!ok) {
        std::fprintf(stderr, "generation failed: %s\n", qPrintable(SharedDatabase->lastError().description));
        SharedDatabase->rollback();
        return false;
    }
    return SharedDatabase->commitTrans();
}

struct BenchContext {
    BoardState state;
    BoardRowList rows;
    HolidayList holidays;
    TabPlanning grid;
};

void runExtraSteps(BenchContext &ctx)
{
    // The drawing of a refresh on the loaded board, painted into off-screen images of a
    // 1400 x 800 pixel board at 96 dpi: lanes of every bar, date header, day columns, the
    // visible rows' labels and bars.
    Board::BoardWorkingHours hours;
    Board::LoadWorkingHours(hours);
    Board::BoardDisplaySettings settings;
    settings.DateFont = settings.DateRess = settings.DateDet = QStringLiteral("DejaVu Serif");
    const double labelW = 280 * 15.0, detailW = 1120 * 15.0, boardH = 700 * 15.0;
    QElapsedTimer t;
    t.start();
    QVector<Board::BarTimes> times;
    times.reserve(ctx.grid.rowCount());
    for (const BoardBar &b : ctx.grid.bars())
        times.append({b.rowKey, b.start.date(), b.start.time().toString(QStringLiteral("HH:mm")), b.shownEndDate(), b.shownEndTime()});
    const QVector<Board::BarPlacement> placement = Board::placeBars(times, ctx.state.TextDate, ctx.state.DisplayedDayCount, hours);
    const auto ranges = ctx.grid.rowKeyRanges();
    const qint64 placeMs = t.elapsed();
    QImage header(1120, 67, QImage::Format_RGB32), labels(280, 700, QImage::Format_RGB32), detail(1120, 700, QImage::Format_RGB32);
    for (QImage *img : {&header, &labels, &detail})
        img->fill(Qt::white);
    Board::HeaderInput hin;
    hin.start = ctx.state.TextDate;
    hin.days = ctx.state.DisplayedDayCount;
    hin.width = detailW;
    hin.hours = hours;
    hin.settings = settings;
    hin.family = settings.DateFont;
    hin.widestDayName = Board::widestDayName(hin.family);
    QPainter ph(&header);
    Board::setTwips(ph, 96, 96);
    const Board::HeaderResult hr = Board::drawDateHeader(ph, hin);
    ph.end();
    Board::writePlacement(ctx.grid, placement, hr.dayWidth);
    Board::BarsInput in;
    in.grid = &ctx.grid;
    in.placement = &placement;
    in.ranges = &ranges;
    in.rows = &ctx.rows;
    in.holidays = &ctx.holidays;
    in.start = ctx.state.TextDate;
    in.days = ctx.state.DisplayedDayCount;
    in.dayWidth = hr.dayWidth;
    in.hourStep = hr.hourStep;
    in.hours = hours;
    in.settings = settings;
    in.labelWidth = labelW;
    in.detailWidth = detailW;
    in.boardHeight = boardH;
    QPainter pl(&labels), pd(&detail);
    Board::setTwips(pl, 96, 96);
    Board::setTwips(pd, 96, 96);
    Board::drawBoardBars(&pl, &pd, in);
    pl.end();
    pd.end();
    std::printf("  drawing of the refresh: %lld ms (lanes of %d bars %lld ms, header and %d visible rows painted off-screen)\n",
                t.elapsed(), ctx.grid.rowCount(), placeMs, qMin(settings.NbRessMax, int(ctx.rows.rows.size())));
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    QTemporaryDir tmp;
    const QString file = argc > 1 ? QString::fromLocal8Bit(argv[1]) : tmp.filePath(QStringLiteral("bench_board.db"));
    const bool fresh = !QFile::exists(file);
    Db::DbError err;
    SharedDatabase = Db::openSqliteFile(file, QString(), true, &err);
    if (!SharedDatabase) {
        std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(file), qPrintable(err.description));
        return 1;
    }
    if (!Connection::CreateOrUpgradeSchema()) {
        std::fprintf(stderr, "schema failed\n");
        return 1;
    }
    QElapsedTimer t;
    if (fresh) {
        t.start();
        if (!generate())
            return 1;
        std::printf("generated %d resources, %d clients, %d slices in %lld ms (%s)\n", Resources, Clients, Slices,
                    t.elapsed(), qPrintable(file));
    }

    // Bare read of the slice rows of the month.
    const QDate from(2026, 3, 1), to(2026, 4, 1);
    SharedDatabase->resetStatementCount();
    t.start();
    Db::SqlStatement bare("select d.noid,e.noidressource,t.datedeb,t.datefin,d.noidtache,d.urgence,d.commentaire "
                          " from qx_taches_desc d,qx_taches_dates t,qx_taches_ressources e "
                          " where d.noid = t.noid and d.noid = e.noid ");
    bare.append(BoardPeriodTest(from, to)).sql(QStringLiteral(" order by e.noidressource,d.noid,t.datedeb"));
    Db::Recordset rs;
    SharedDatabase->query(bare, rs);
    const qint64 bareMs = t.elapsed();
    std::printf("bare read of the slices:  %6lld ms, %5d rows, %lld statement(s)\n", bareMs, rs.recordCount(),
                SharedDatabase->statementCount());

    for (int pres = 0; pres < 3; ++pres) {
        BenchContext ctx;
        ctx.state.TextDate = from;
        ctx.state.DisplayedDayCount = from.daysTo(to);
        ctx.state.BoardPresentation = pres;
        ctx.state.BarColourMode = pres == 0 ? 3 : 1;
        ctx.state.filters.closure.index = 2;
        SharedDatabase->resetStatementCount();
        t.start();
        const bool ok = LoadBoardRows(ctx.state, ctx.rows) && LoadPublicHolidays(ctx.holidays) && LoadBoardBars(ctx.state, ctx.grid);
        const qint64 ms = t.elapsed();
        std::printf("full board load, presentation %d: %6lld ms, %5d rows, %5d bars, %lld statements%s\n", pres, ms,
                    int(ctx.rows.rows.size()), ctx.grid.rowCount(), SharedDatabase->statementCount(), ok ? "" : " (FAILED)");
        // Scrolling keeps the rows and holidays: no statement.
        SharedDatabase->resetStatementCount();
        LoadBoardRows(ctx.state, ctx.rows, Reload::IfChanged);
        LoadPublicHolidays(ctx.holidays, Reload::IfChanged);
        std::printf("  scroll step: %lld statements\n", SharedDatabase->statementCount());
        runExtraSteps(ctx);
    }
    SharedDatabase.reset();
    return 0;
}

// The board window on a fixture database read by the board's own loaders: pictures of a
// week, a month and a year, and the colours of a known bar and of a non-working day.
#include "tests/support/testsupport.h"
#include "tests/support/testdb.h"
#include "tests/planning/boardfixture.h"
#include "planning/view/planning.h"
#include "core/clock.h"
#include "core/connection/registry.h"
#include "core/sharedstate.h"
#include "core/helpers/unshownrows.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>

using namespace BoardFixture;

namespace {
QString screenshotDir()
{
    QString dir = qEnvironmentVariable("QX_SCREENSHOT_DIR");
    if (dir.isEmpty())
        dir = QDir::currentPath() + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    return dir;
}

bool populate()
{
    bool ok = ensureTables();
    ok = ok && SharedDatabase->execute(Db::SqlStatement("delete from qx_paramplan"))
         && insert("qx_paramplan", {{"hordeb", "08:00"}, {"horfin", "18:00"}, {"hordmatmens", "08:00"}, {"horfmatmens", "12:00"},
                                    {"hordapmens", "14:00"}, {"horfapmens", "18:00"}, {"hordmatann", "08:00"},
                                    {"horfapann", "18:00"}, {"jourstrav", "1111100"}});
    ok = ok && addTaskType(1, QStringLiteral("Pose"), 65280, 0) && addTaskType(2, QStringLiteral("Visite"), 12640511, 0)
         && addTaskType(3, QStringLiteral("Dépannage"), 16764057, 0);
    for (int r = 1; r <= 24 && ok; ++r)
        ok = addResource(r, QStringLiteral("Technicien %1").arg(r, 2, 10, QLatin1Char('0')), 0, 16777215, 0);
    ok = ok && insert("qx_joursferies", {{"noferie", 1}, {"dateferie", at(2000, 12, 25)}, {"libelle", "Noël"}, {"repet", 1}})
         && insert("qx_joursferies", {{"noferie", 2}, {"dateferie", at(2027, 3, 24)}, {"libelle", "Fête"}, {"repet", 0}});
    qint64 task = 1;
    for (int r = 1; r <= 24 && ok; ++r) {
        for (int k = 0; k < 12 && ok; ++k) {
            const QDate d = QDate(2027, 3, 1).addDays((r * 3 + k * 9) % 120);
            const int type = 1 + (r + k) % 3;
            const QDateTime start(d, QTime(8 + (k % 4) * 2, 0));
            const QDateTime end = start.addSecs(3600 * (2 + (k % 3) * 12));
            ok = addTask(task, type, start, end, {{"commentaire", QStringLiteral("Chantier %1").arg(task)}}) && linkResource(task, r);
            ++task;
        }
    }
    // The known bar: task type Pose (green) on the first row, Tuesday 02/03/2027 09:00-12:00.
    ok = ok && addTask(9000, 1, at(2027, 3, 2, 9), at(2027, 3, 2, 12)) && linkResource(9000, 1);
    return ok;
}
}

class TestPlanningBoardDb : public QObject {
    Q_OBJECT
    Planning *w = nullptr;
private slots:
    void init()
    {
        Clock::setFixed(QDateTime(QDate(2027, 3, 1), QTime(10, 0)));
        QVERIFY(QxTest::openFreshSqlite());
        QVERIFY(populate());
        BoardWindows::setLoadersForTests({});
        Module1::WriteRegistryValue("Planning", "Periode", "Semaine");
        w = new Planning;
        w->resize(1400, 800);
        w->show();
        PlanningOpen = true;
        w->Form_Activate();
        QVERIFY(PlanningOpen);
        QVERIFY(w->TabPlanning.rowCount() > 0);
    }
    void cleanup()
    {
        delete w;
        w = nullptr;
        PlanningOpen = false;
        QxTest::closeSharedDatabase();
        Clock::setFixed(QDateTime());
    }

    void knownBarAndNonWorkingDayColours()
    {
        w->TextDate->setText(QStringLiteral("01/03/2027"));
        w->RefreshBoard();
        const int row = w->TabPlanning.findBar(9000, 1, 1, 0);
        QVERIFY(row >= 0);
        const BoardData::BoardBar &b = w->TabPlanning.bar(row);
        const double tx = w->PicDetail->twipsPerPixelX(), ty = w->PicDetail->twipsPerPixelY();
        QVERIFY(b.right > b.left && b.bottom > b.top);
        QCOMPARE(b.left, float(w->DayWidth * 1.1));           // 09:00 in an 08:00-18:00 day
        const QImage img = w->PicDetail->picture();
        QCOMPARE(img.pixelColor(int((b.left + b.right) / 2 / tx), int(b.bottom / ty) - 3), QColor(0, 255, 0));
        // Sunday 07/03 on a row without a bar that day: the non-working-day grey.
        for (int r = 1; r <= 20; ++r) {
            bool covered = false;
            for (const BoardData::BoardBar &o : w->TabPlanning.bars())
                if (o.rowKey == r && o.bottom > 0 && o.right > 6 * w->DayWidth && o.left < 6.2 * w->DayWidth)
                    covered = true;
            if (covered)
                continue;
            QCOMPARE(img.pixelColor(int(6.1 * w->DayWidth / tx), int((r - 0.5) * w->RowHeight / ty)), QColor(0xAB, 0xAB, 0xAB));
            return;
        }
        QFAIL("every row has a bar on Sunday");
    }

    void dateStepsFromWhatWasRead()
    {
        // The week of 01/03: the first step reads a margin around the period, the next ones
        // inside it need no statement; the grid is the one a reload of that period gives.
        w->TextDate->setText(QStringLiteral("01/03/2027"));
        w->RefreshBoard();
        auto keys = [](const BoardData::TabPlanning &g) {
            QStringList out;
            for (int i = 0; i < g.rowCount(); ++i)
                out << g.cellText(i, BoardData::ColTask) + "/" + g.cellText(i, BoardData::ColRowKey) + " "
                           + g.cellText(i, BoardData::ColStartDate) + " " + g.label(i) + " " + g.cellText(i, BoardData::ColLock);
            return out;
        };
        w->PicDetail_KeyDown(39, 0);
        QTRY_VERIFY(!w->refreshPending());
        QCOMPARE(w->PeriodStart, QDate(2027, 3, 2));
        const int reloads = w->refreshCount();
        SharedDatabase->resetStatementCount();
        for (int i = 0; i < 3; ++i)
            w->PicDetail_KeyDown(39, 0);
        QCOMPARE(SharedDatabase->statementCount(), 0);
        QCOMPARE(w->refreshCount(), reloads);
        QCOMPARE(w->PeriodStart, QDate(2027, 3, 5));
        const QStringList fromMemory = keys(w->TabPlanning);
        QVERIFY(!fromMemory.isEmpty());
        w->RefreshBoard(); // as F5: read again
        QVERIFY(SharedDatabase->statementCount() > 0);
        QCOMPARE(keys(w->TabPlanning), fromMemory);
        // A period kind whose days lie inside what was read is drawn from memory too.
        w->PicDetail_KeyDown(39, 0);
        QTRY_VERIFY(!w->refreshPending());
        SharedDatabase->resetStatementCount();
        w->item(QStringLiteral("Affjournalier"))->trigger();
        QCOMPARE(SharedDatabase->statementCount(), 0);
        QCOMPARE(w->DisplayedDays, 1);
    }

    void screenshots()
    {
        const QString dir = screenshotDir();
        for (auto k : {std::make_pair("Affsemaine", "week"), std::make_pair("Affmensuel", "month"), std::make_pair("AffAnnuel", "year")}) {
            w->TextDate->setText(QStringLiteral("01/03/2027"));
            w->item(QString::fromLatin1(k.first))->trigger();
            QVERIFY(w->TabPlanning.rowCount() > 0);
            QVERIFY(w->grab().save(dir + QStringLiteral("/board-db-%1.png").arg(QString::fromLatin1(k.second))));
        }
        qInfo("Board screenshots (fixture database) in %s", qPrintable(dir));
    }
};

// A database whose rows hold what the program never writes, put there by plain SQL: the board
// goes on without the rows it cannot show, says once that some could not be shown, and the log
// names them; a one-word label of a million characters stays inside its bar.
class TestBoardUnshownRows : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        Clock::setFixed(QDateTime(QDate(2027, 3, 1), QTime(10, 0)));
        UnshownRows::Forget();
        BoardWindows::setLoadersForTests({});
        Module1::WriteRegistryValue("Planning", "Periode", "Semaine");
    }
    void cleanup()
    {
        PlanningOpen = false;
        QxTest::closeSharedDatabase();
        Clock::setFixed(QDateTime());
        UnshownRows::Forget();
    }

    void rowsThatCannotBeShown_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void rowsThatCannotBeShown()
    {
        QX_OPEN_BACKEND(true);
        const bool file = SharedDatabase->kind() == Db::BackendKind::SqliteFile;
        QVERIFY(ensureTables());
        QVERIFY(SharedDatabase->execute(Db::SqlStatement("delete from qx_paramplan")));
        QVERIFY(insert("qx_paramplan", {{"hordeb", "08:00"}, {"horfin", "18:00"}, {"jourstrav", "1111100"}}));
        // A server's column holds 120 characters: a word as long as it takes.
        const QString word(file ? 1 << 20 : 120, QChar(0xE9));
        QVERIFY(addTaskType(1, QStringLiteral("Pose")) && addTaskType(2, word));
        QVERIFY(addResource(1, QStringLiteral("Ødegård")) && addResource(-7, QStringLiteral("Moins sept Ω")));
        QStringList expected;
        for (qint64 t = 1; t <= 4; ++t)
            QVERIFY(addTask(t, 1, at(2027, 3, 2, 9), at(2027, 3, 2, 12)) && linkResource(t, t == 4 ? -7 : 1));
        QVERIFY(addTask(5, 2, at(2027, 3, 4, 9), at(2027, 3, 4, 12)) && linkResource(5, 1));
        // A server's date column holds dates alone: there the unreadable date is one of zeros.
        QVERIFY(SharedDatabase->execute(Db::SqlStatement(file ? "update qx_taches_dates set datedeb = 'lundi', datefin = 'mardi' where noid = 2"
                                                              : "update qx_taches_dates set datedeb = '0000-00-00 00:00:00' where noid = 2")));
        expected << (file ? QStringLiteral("tâche 2, tranche 1 : son début « lundi » n'est pas une date, sa fin « mardi » n'est pas une date")
                          : QStringLiteral("tâche 2, tranche 1 : son début vide"));
        if (file) {
            Db::SqlStatement end("update qx_taches_dates set datefin = ");
            QVERIFY(SharedDatabase->execute(end.rawText(QString(1 << 20, QLatin1Char('x'))).sql(QStringLiteral(" where noid = 3"))));
            expected << QStringLiteral("tâche 3, tranche 1 : sa fin « %1… » n'est pas une date").arg(QString(40, QLatin1Char('x')));
        }
        expected << QStringLiteral("tâche 4, ressource -7 : une ressource a le numéro -7");

        QxTest::MsgRecorder rec;
        Planning w;
        w.resize(1400, 800);
        w.show();
        PlanningOpen = true;
        w.Form_Activate();
        w.TextDate->setText(QStringLiteral("01/03/2027"));
        w.RefreshBoard();
        QCOMPARE(rec.count(), 1);
        QCOMPARE(rec.messages()[0].title, QStringLiteral("Attention"));
        QVERIFY2(rec.messages()[0].text.startsWith(QStringLiteral("Certaines lignes de la base de données ne peuvent pas être affichées (%1 lignes)")
                                                       .arg(expected.size())), qPrintable(rec.messages()[0].text));
        QStringList told = UnshownRows::Told();
        told.sort();
        QCOMPARE(told, expected);
        QVERIFY(w.TabPlanning.findBar(1, 1, 1, 0) >= 0);
        QVERIFY(w.TabPlanning.findBar(5, 1, 1, 0) >= 0);
        for (qint64 t : {2, 3, 4})
            QCOMPARE(w.TabPlanning.findBar(t, 1, 1, 0) < 0, t != 3 || file);
        // Said once: the next loads are silent.
        w.RefreshBoard();
        w.RefreshBoard();
        QCOMPARE(rec.count(), 1);

        // The bar of the label of a million characters (Thursday morning): the rest of its day
        // looks as the same hours of the Tuesday before, after a bar of a short label.
        const BoardData::BoardBar &b = w.TabPlanning.bar(w.TabPlanning.findBar(5, 1, 1, 0));
        const double tx = w.PicDetail->twipsPerPixelX(), ty = w.PicDetail->twipsPerPixelY();
        const QImage img = w.PicDetail->picture();
        QVERIFY(!QxTest::saveWindowPicture(&w, QStringLiteral("board-unshown-rows")).isEmpty());
        const int day = int(w.DayWidth / tx);
        for (int y = int(b.top / ty) + 1; y < int(b.bottom / ty) - 1; ++y)
            for (int x = int(b.right / tx) + 2; x < int(b.left / tx) + day / 2; ++x)
                QCOMPARE(img.pixelColor(x, y), img.pixelColor(x - 2 * day, y));
        w.close();
    }
};

QX_TEST(TestPlanningBoardDb)
QX_TEST(TestBoardUnshownRows)
#include "test_planning_board_db.moc"

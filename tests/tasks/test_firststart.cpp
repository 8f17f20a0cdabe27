// What a new user meets on the database as the program's first start makes it (nothing but the
// start's own rows): the task window's "<Defaut>" urgency of an empty catalogue saved on every
// road that stores a task (the board's drag, a periodic master, an occurrence copied out of its
// rule), never named as gone, also when another workstation (a process of its own) made the
// first urgency meanwhile; and the windows' save roads over that database, each telling what to
// create first where the windows ask for it.
#include "tests/support/testsupport.h"
#include "tests/support/firststart.h"
#include "tests/support/testdb.h"
#include "tests/support/workstation.h"

#include "core/clock.h"
#include "core/connection/registry.h"
#include "core/helpers/storedchoice.h"
#include "core/sharedstate.h"
#include "planning/view/boardhours.h"
#include "planning/view/frmmenu.h"
#include "planning/view/planning.h"
#include "resources/resourcestore.h"
#include "tasks/catalogues/tasktypes.h"
#include "tasks/catalogues/urgencies.h"
#include "tasks/gestaches.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>

using QxTest::storedRows;

namespace {

const QString kDefault = QStringLiteral("<Defaut>");

// A resource and a task type, as their windows store them: what the task window needs first.
bool resourceAndType()
{
    Resources::ResourceRow r;
    r.libelle = QStringLiteral("Martin Ø");
    TaskTypes::TaskType t;
    t.label = QStringLiteral("Pose Ω");
    return Resources::SaveResource(*SharedDatabase, &r, {}, nullptr, Resources::AllRights, nullptr) == Tx::Outcome::Done && r.noid == 1
           && TaskTypes::Save(*SharedDatabase, t, {}, nullptr) == Tx::Outcome::Done;
}

} // namespace

class TestFirstStart : public QObject {
    Q_OBJECT
    Planning *board = nullptr;
    QString menuChoice;

    QPoint px(double x, double y) const
    {
        return QPoint(int(std::lround(x / board->PicDetail->twipsPerPixelX())), int(std::lround(y / board->PicDetail->twipsPerPixelY())));
    }
    // The bar of a task that starts on day, its centre.
    QPoint barOf(qint64 task, const QDate &day) const
    {
        for (int i = 0; i < board->TabPlanning.rowCount(); ++i) {
            const BoardData::BoardBar &b = board->TabPlanning.bar(i);
            if (b.task == task && b.start.date() == day && b.bottom > b.top)
                return px((b.left + b.right) / 2, (b.top + b.bottom) / 2);
        }
        return QPoint(-1, -1);
    }
    void hover(const QPoint &p)
    {
        QMouseEvent me(QEvent::MouseMove, p, board->PicDetail->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(board->PicDetail, &me);
    }
    void drag(const QPoint &from, const QPoint &to)
    {
        hover(from);
        QTest::mousePress(board->PicDetail, Qt::LeftButton, {}, from);
        QTest::mouseMove(board->PicDetail, (from + to) / 2);
        QTest::mouseMove(board->PicDetail, to);
        QTest::mouseRelease(board->PicDetail, Qt::LeftButton, {}, to);
    }
    // The point of a day of the shown week (0 its Monday) at a time, on the first row.
    QPoint at(int day, double hours) const
    {
        const Board::BoardWorkingHours &h = board->BoardWorkingHours;
        const QTime start = QTime::fromString(h.HorDeb, QStringLiteral("hh:mm"));
        const double from = start.hour() + start.minute() / 60.0;
        return px(day * board->DayWidth + (hours - from) / h.scaleHours() * board->DayWidth + 1, board->RowHeight / 2);
    }
    void showBoard()
    {
        BoardWindows::setLoadersForTests({});
        Module1::WriteRegistryValue("Planning", "Periode", "Semaine");
        Module1::WriteRegistryValue("Planning", "Presentation", "0");
        board = new Planning;
        board->resize(1400, 800);
        board->show();
        PlanningOpen = true;
        board->Form_Activate();
        board->TextDate->setText(QStringLiteral("16/03/2026"));
        board->RefreshBoard();
    }

private slots:
    void init()
    {
        QxTest::freshSettings();
        Clock::setFixed(QDateTime(QDate(2026, 3, 16), QTime(8, 0)));
        FrmMenu::setPopupService([this](QMenu *m, const QPoint &) -> QAction * {
            for (QAction *a : m->actions())
                if (FrmMenu::code(a) == menuChoice)
                    return a;
            return nullptr;
        });
    }
    void cleanup()
    {
        delete board;
        board = nullptr;
        PlanningOpen = false;
        FrmMenu::setPopupService({});
        Clock::setFixed(QDateTime());
    }

    // Item: a new database has no urgency; the task window offers "<Defaut>" alone and stores
    // its code "0" from the board's drag, for a periodic master and for an occurrence copied out
    // of its rule; reopened, such a task shows "<Defaut>" again and, once urgencies exist, the
    // first by label, never a box saying it has gone.
    void defaultUrgencyOnEveryRoad_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void defaultUrgencyOnEveryRoad()
    {
        QFETCH(QString, backend);
        if (backend == QLatin1String("mariadb"))
            QX_REQUIRE_MARIADB();
        QxTest::FirstStart start(backend);
        QVERIFY(start.ready());
        QVERIFY(resourceAndType());
        showBoard();
        QxTest::MsgRecorder rec;
        QStringList seen;        // what each task window showed: its urgencies, the chosen one
        bool periodic = false;   // the next new task gets a weekly rule
        QxTest::ModalDriver driver([&](QWidget *w) {
            if (auto *t = qobject_cast<GesTaches *>(w)) {
                seen << StoredChoice::ItemTexts(t->LibUrgence).join(QLatin1Char(',')) + QLatin1Char('>') + t->LibUrgence->currentText();
                if (seen.size() == 1)
                    QVERIFY(!QxTest::saveWindowPicture(t, QStringLiteral("gestaches-defaut")).isEmpty());
                if (periodic)
                    t->Btn_Periodicite->click();
                t->Valider->click();
            } else {
                // The rule's editor: the weekly rule it proposes.
                w->findChild<QAbstractButton *>(QStringLiteral("Valider"))->click();
            }
        });
        drag(at(0, 9), at(0, 12));
        QCOMPARE(storedRows(QStringLiteral("select noid, urgence, noidtache from qx_taches_desc")), QStringLiteral("1|0|1"));
        periodic = true;
        drag(at(1, 14), at(1, 16));
        periodic = false;
        QCOMPARE(storedRows(QStringLiteral("select noid, urgence, noidper from qx_taches_desc where noid = 2")), QStringLiteral("2|0|2"));
        QCOMPARE(storedRows(QStringLiteral("select count(*) from qx_periode where noid = 2")), QStringLiteral("1"));
        QCOMPARE(seen, (QStringList{kDefault + QLatin1Char('>') + kDefault, kDefault + QLatin1Char('>') + kDefault}));
        QCOMPARE(rec.texts(), QStringList());

        // Wednesday's occurrence dragged an hour later and taken out of its rule: the copy
        // keeps "0".
        board->RefreshBoard();
        const QPoint occurrence = barOf(2, QDate(2026, 3, 18));
        QVERIFY(occurrence.x() >= 0);
        rec.answer(Msg::ResYes);
        drag(occurrence, occurrence + (at(2, 15) - at(2, 14)));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Sortir la date de la périodicité ?")});
        QCOMPARE(storedRows(QStringLiteral("select noid, urgence, noidper, origine from qx_taches_desc where noid = 3")), QStringLiteral("3|0|2|0"));

        // Reopened: "<Defaut>" again, saved unchanged without a word.
        rec.clear();
        seen.clear();
        board->RefreshBoard();
        hover(barOf(1, QDate(2026, 3, 16)));
        QTest::mouseDClick(board->PicDetail, Qt::LeftButton, {}, barOf(1, QDate(2026, 3, 16)));
        QCOMPARE(seen, QStringList{kDefault + QLatin1Char('>') + kDefault});
        QCOMPARE(storedRows(QStringLiteral("select urgence from qx_taches_desc where noid = 1")), QStringLiteral("0"));

        // Once urgencies exist, a task stored "0" opens on the first by label, saved with it.
        QCOMPARE(Urgencies::Save(*SharedDatabase, {QStringLiteral("U2"), QStringLiteral("Normale"), 255, 0}), Tx::Outcome::Done);
        QCOMPARE(Urgencies::Save(*SharedDatabase, {QStringLiteral("U1"), QStringLiteral("Haute Ł"), 255, 0}), Tx::Outcome::Done);
        seen.clear();
        for (qint64 task : {1, 3}) {
            const QDate day = task == 1 ? QDate(2026, 3, 16) : QDate(2026, 3, 18);
            board->RefreshBoard();
            hover(barOf(task, day));
            QTest::mouseDClick(board->PicDetail, Qt::LeftButton, {}, barOf(task, day));
        }
        QCOMPARE(seen, (QStringList{QStringLiteral("Haute Ł,Normale>Haute Ł"), QStringLiteral("Haute Ł,Normale>Haute Ł")}));
        QCOMPARE(rec.texts(), QStringList());
        QCOMPARE(storedRows(QStringLiteral("select noid, urgence from qx_taches_desc order by noid")), QStringLiteral("1|U1;2|0;3|U1"));
    }

    // Item: B's task window shows "<Defaut>" while A makes the first urgency. B's Valider stores
    // "0", the code of the catalogue its window read, without a word; reopened, the task shows
    // A's urgency, no box, and is saved with it.
    void firstUrgencyMadeMeanwhile_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void firstUrgencyMadeMeanwhile()
    {
        QFETCH(QString, backend);
        if (backend == QLatin1String("mariadb"))
            QX_REQUIRE_MARIADB();
        QxTest::FirstStart start(backend);
        QVERIFY(start.ready());
        QVERIFY(resourceAndType());
        QxTest::Workstation a(QStringLiteral("POSTE-A"), start.target()), b(QStringLiteral("POSTE-B"), start.target());
        QVERIFY2(a.ready() && b.ready(), qPrintable(a.failure() + b.failure()));
        QVERIFY2(b.run({QStringLiteral("user Admin"), QStringLiteral("open GesTaches"), QStringLiteral("set DtDebut 16/03/2026"),
                        QStringLiteral("set TxtHeures_0 09"), QStringLiteral("set DtFin 16/03/2026"), QStringLiteral("set TxtHeures_1 12")}),
                 qPrintable(b.failure()));
        QCOMPARE(b.value(QStringLiteral("text LibUrgence")), kDefault);
        QVERIFY2(a.run({QStringLiteral("user Admin"), QStringLiteral("open GesUrgences"), QStringLiteral("set CodeUrgence U1"),
                        QStringLiteral("key CodeUrgence Enter"), QStringLiteral("set LibUrgence Haute Ω"), QStringLiteral("click Valider")}),
                 qPrintable(a.failure()));
        QCOMPARE(storedRows(QStringLiteral("select code, libelle from qx_urgences")), QStringLiteral("U1|Haute Ω"));

        QVERIFY2(b.run({QStringLiteral("click Valider")}), qPrintable(b.failure()));
        QCOMPARE(b.messages(), QStringList());
        QCOMPARE(b.value(QStringLiteral("closed")), QStringLiteral("1"));
        QCOMPARE(storedRows(QStringLiteral("select noid, urgence from qx_taches_desc")), QStringLiteral("1|0"));

        QVERIFY2(b.run({QStringLiteral("open GesTaches 1")}), qPrintable(b.failure()));
        QCOMPARE(b.messages(), QStringList());
        QCOMPARE(b.value(QStringLiteral("text LibUrgence")), QStringLiteral("Haute Ω"));
        QVERIFY2(b.run({QStringLiteral("click Valider")}), qPrintable(b.failure()));
        QCOMPARE(b.messages(), QStringList());
        QCOMPARE(storedRows(QStringLiteral("select noid, urgence from qx_taches_desc")), QStringLiteral("1|U1"));
        QCOMPARE(a.messages(), QStringList());
    }
};

QX_TEST(TestFirstStart)
#include "test_firststart.moc"

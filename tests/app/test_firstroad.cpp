// The README's first road, from nothing: new settings, and a new database made by the program's
// own start (the default file, as `make run` makes it, or a new empty database on a server that
// the settings name); then, through the windows found by their names, what a new user does
// first: a client, a resource, a task type, a task dragged on the board and saved from its
// window, moved with the mouse and undone, a leave type and a leave entry, the board's print
// preview, and the program quit. What each step stored is read back, in any script.
#include "tests/support/testsupport.h"
#include "tests/support/testdb.h"
#include "tests/support/workstation.h"
#include "app/principal.h"
#include "core/clock.h"
#include "core/connection/registry.h"
#include "core/connection/secrets.h"
#include "core/modal.h"
#include "core/sharedstate.h"
#include "output/planningprint/dessineimgpicture.h"
#include "planning/view/planning.h"
#include "shell/startup.h"
#include "tasks/gestaches.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <functional>

namespace {

template <class T = QWidget> T *control(QWidget *w, const QString &name)
{
    T *c = w ? w->findChild<T *>(name) : nullptr;
    if (!c)
        qWarning("%s has no control %s", w ? qPrintable(w->objectName()) : "no window", qPrintable(name));
    return c;
}

QWidget *shownWindow(const QString &name)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            return w;
    return nullptr;
}

// Typed into a box, then left with Enter for the next one, as the user does.
void type(QLineEdit *box, const QString &text)
{
    if (!box) {
        QTest::qFail("no box to type in", __FILE__, __LINE__);
        return;
    }
    box->setFocus();
    box->setText(text);
    QTest::keyClick(box, Qt::Key_Return);
}

QString stored(const QString &sql) { return QxTest::storedRows(sql); }

const QString kClient = QStringLiteral("Ørsted Łukasz Ω 中");
const QString kResource = QStringLiteral("Zoé Łódź Ω 中");
const QString kTaskType = QStringLiteral("Pose Ø 中");
const QString kComment = QStringLiteral("Première Ø Ł Ω 中");
const QString kLeaveType = QStringLiteral("Récupération Ł Ω 中");
const QString kSlice = QStringLiteral("select datedeb, datefin from qx_taches_dates where noid = 1");

} // namespace

class TestFirstRoad : public QObject {
    Q_OBJECT

    QString m_backend;
    std::unique_ptr<QxTest::MsgRecorder> m_boxes;
    // The modal windows of the road, each worked by the step that waits for it; any other one
    // fails the test and is closed.
    QHash<QString, std::function<void(QWidget *)>> m_work;
    std::unique_ptr<QxTest::ModalDriver> m_driver;
    Principal *m_main = nullptr;
    QPointer<Planning> m_board;

    void expect(const QString &window, std::function<void(QWidget *)> work) { m_work.insert(window, std::move(work)); }
    bool allWorked() const { return m_work.isEmpty() && !QTest::currentTestFailed(); }
    QString picture(const QString &step) const { return QStringLiteral("firstroad-") + step + QLatin1Char('-') + m_backend; }

    // The boxes shown since the last look, "title|text" each: the road meets none.
    QString told()
    {
        QStringList out;
        for (const Msg::Message &m : m_boxes->messages())
            out << m.title + QLatin1Char('|') + m.text;
        m_boxes->clear();
        return out.join(QStringLiteral(" / "));
    }

    bool menu(const char *name)
    {
        auto *a = m_main->findChild<QAction *>(QString::fromLatin1(name));
        if (!a || !a->isEnabled())
            return false;
        a->trigger();
        return true;
    }

    // Valider of a modal window, which closes it with nothing to tell.
    void validate(QWidget *w, const QString &button = QStringLiteral("Valider"))
    {
        QPointer<QWidget> open(w);
        control<QPushButton>(w, button)->click();
        QCOMPARE(told(), QString());
        QTRY_VERIFY(!open || !open->isVisible());
    }

    // --- The board's mouse, in twips of its grid.
    QPoint px(double x, double y) const
    {
        return QPoint(int(std::lround(x / m_board->PicDetail->twipsPerPixelX())), int(std::lround(y / m_board->PicDetail->twipsPerPixelY())));
    }
    // A move without a button, sent to the grid itself.
    void hover(const QPoint &p)
    {
        QMouseEvent e(QEvent::MouseMove, p, m_board->PicDetail->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(m_board->PicDetail, &e);
    }
    void drag(const QPoint &from, const QPoint &to, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        hover(from);
        QTest::mousePress(m_board->PicDetail, Qt::LeftButton, m, from);
        QTest::mouseMove(m_board->PicDetail, (from + to) / 2);
        QTest::mouseMove(m_board->PicDetail, to);
        QTest::mouseRelease(m_board->PicDetail, Qt::LeftButton, m, to);
    }
    // The range of one working day, from its first half to its second, on the only row.
    void dragDay(int day, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        const double width = m_board->DayWidth, half = width / m_board->DaySubdivisions, row = m_board->RowHeight / 2;
        drag(px(day * width + half / 2, row), px((day + 1) * width - half / 2, row), m);
    }
    int barOf(qint64 task) const
    {
        for (int i = 0; i < m_board->TabPlanning.rowCount(); ++i) {
            const BoardData::BoardBar &b = m_board->TabPlanning.bar(i);
            if (b.task == task && b.bottom > b.top)
                return i;
        }
        return -1;
    }
    QPoint centre(int k) const
    {
        const BoardData::BoardBar &b = m_board->TabPlanning.bar(k);
        return px((b.left + b.right) / 2, (b.top + b.bottom) / 2);
    }

    // --- The steps of the road.

    // The program's main: the splash goes by itself; on the server the new database's
    // administrator logs in, with the empty password the start gave it.
    void start(bool server)
    {
        expect(QStringLiteral("Intro"), [this](QWidget *intro) {
            QxTest::saveWindowPicture(intro, picture(QStringLiteral("intro")));
            QTRY_VERIFY(!intro->isVisible());
        });
        if (server)
            expect(QStringLiteral("PannConnect"), [this](QWidget *login) {
                auto *codes = control<QComboBox>(login, QStringLiteral("CodeUtil"));
                QVERIFY(codes);
                QCOMPARE(codes->currentText(), QStringLiteral("Admin"));
                QxTest::saveWindowPicture(login, picture(QStringLiteral("login")));
                validate(login);
            });
        QVERIFY(!QFileInfo::exists(Startup::DefaultDatabasePath()));
        m_main = PrincipalInstance.get();
        m_main->setQuitApplicationOnUnload(false);
        m_main->setConfigureDefaultDatabase(true);
        QVERIFY(m_main->Form_Load());
        QCOMPARE(told(), QString());
        QVERIFY(allWorked());
        QVERIFY(DatabaseReady);
        QCOMPARE(QFileInfo::exists(Startup::DefaultDatabasePath()), !server);
        if (!server)
            QCOMPARE(Module1::ReadRegistryValue(QStringLiteral("Base"), QStringLiteral("Chemin")), Startup::DefaultDatabasePath());
        QCOMPARE(CurrentUserCode, server ? QStringLiteral("Admin") : QString());
        QCOMPARE(stored(QStringLiteral("select count(*) from qx_societes")), QStringLiteral("0"));
        QVERIFY(m_main->isVisible());
        QCOMPARE(m_main->windowTitle(), QStringLiteral("Quibrix"));
        QxTest::saveWindowPicture(m_main, picture(QStringLiteral("main")));
    }

    // A list window of the main menu, its Ajouter worked by the card's step; the list then
    // shows the new row, and Quitter closes it.
    void addFromList(const char *item, const QString &window, const QString &card, const std::function<void(QWidget *)> &fill,
                     const QString &row)
    {
        QVERIFY(menu(item));
        QWidget *list = nullptr;
        QTRY_VERIFY((list = shownWindow(window)));
        auto *rows = control<QTreeWidget>(list, QStringLiteral("ListView1"));
        QVERIFY(rows);
        QCOMPARE(rows->topLevelItemCount(), 0);
        expect(card, [&](QWidget *w) {
            fill(w);
            QxTest::saveWindowPicture(w, picture(card));
            validate(w);
        });
        control<QPushButton>(list, QStringLiteral("Ajouter"))->click();
        QVERIFY(allWorked());
        QCOMPARE(rows->topLevelItemCount(), 1);
        QCOMPARE(rows->topLevelItem(0)->text(0), row);
        QxTest::saveWindowPicture(list, picture(window));
        control<QPushButton>(list, QStringLiteral("Quitter"))->click();
        QTRY_VERIFY(!shownWindow(window));
    }

    void openBoard()
    {
        QVERIFY(menu("MenPlanning"));
        QTRY_VERIFY((m_board = qobject_cast<Planning *>(shownWindow(QStringLiteral("Planning")))));
        QTRY_VERIFY(m_board->BoardInitialised);
        QCOMPARE(told(), QString());
        // A new user's board: this month by resources, the one resource its one row.
        QCOMPARE(m_board->PeriodKind, QStringLiteral("Mensuel"));
        QCOMPARE(m_board->PeriodStart, QDate(2027, 3, 1));
        QCOMPARE(m_board->ListViewRessource.rows.size(), 1);
        QCOMPARE(m_board->ListViewRessource.rows[0].text, kResource);
        QxTest::saveWindowPicture(m_board, picture(QStringLiteral("board")));
    }

    // A catalogue window of the board's settings menu: the entry typed field by field (each
    // enabled once the one before is left), Valider lists it, Quitter closes the window.
    void addToCatalogue(const char *item, const QString &window, const QList<std::pair<const char *, QString>> &typed, int column,
                        const QString &listed)
    {
        expect(window, [&](QWidget *w) {
            auto *list = control<QTreeWidget>(w, QStringLiteral("ListView1"));
            QVERIFY(list);
            QCOMPARE(list->topLevelItemCount(), 0);
            for (const auto &[name, text] : typed) {
                auto *box = control<QLineEdit>(w, QString::fromLatin1(name));
                QVERIFY(box && box->isEnabled());
                type(box, text);
            }
            control<QPushButton>(w, QStringLiteral("Valider"))->click();
            QCOMPARE(told(), QString());
            QCOMPARE(list->topLevelItemCount(), 1);
            QCOMPARE(list->topLevelItem(0)->text(column), listed);
            QxTest::saveWindowPicture(w, picture(window));
            validate(w, QStringLiteral("Quitter"));
        });
        m_board->item(QString::fromLatin1(item))->trigger();
        QVERIFY(allWorked());
    }

    // Tuesday dragged on the resource's row opens the task window on its working day; the
    // client chosen and a comment typed, Valider saves it.
    void addTask()
    {
        expect(QStringLiteral("GesTaches"), [this](QWidget *w) {
            auto *t = qobject_cast<GesTaches *>(w);
            QVERIFY(t);
            QCOMPARE(QStringLiteral("%1 %2:%3 - %4 %5:%6").arg(t->DtDebut->text(), t->TxtHeures[0]->text(), t->TxtMinutes[0]->text(),
                                                               t->DtFin->text(), t->TxtHeures[1]->text(), t->TxtMinutes[1]->text()),
                     QStringLiteral("02/03/2027 09:00 - 02/03/2027 18:00"));
            QCOMPARE(t->LibRessource->currentText(), kResource);
            QCOMPARE(t->LibTache->currentText(), kTaskType);
            QVERIFY(QxTest::choose(t->LibClient, kClient));
            t->Commentaire->setPlainText(kComment);
            QxTest::saveWindowPicture(t, picture(QStringLiteral("GesTaches")));
            validate(t);
        });
        dragDay(1);
        QVERIFY(allWorked());
        QCOMPARE(stored(QStringLiteral("select noid, noidtache, urgence, codeconge, commentaire from qx_taches_desc")),
                 QStringLiteral("1|1|0|/|") + kComment);
        QCOMPARE(stored(kSlice), QStringLiteral("2027-03-02 09:00:00|2027-03-02 18:00:00"));
        QCOMPARE(stored(QStringLiteral("select noidressource from qx_taches_ressources where noid = 1")), QStringLiteral("1"));
        QCOMPARE(stored(QStringLiteral("select noidsoc from qx_taches_clients where noid = 1")), QStringLiteral("1"));
        QTRY_VERIFY(barOf(1) >= 0);
        QxTest::saveWindowPicture(m_board, picture(QStringLiteral("board-task")));

        // Opened again by a double click: the window reads it back as saved, with nothing to tell.
        expect(QStringLiteral("GesTaches"), [this](QWidget *w) {
            auto *t = qobject_cast<GesTaches *>(w);
            QVERIFY(t);
            QCOMPARE(told(), QString());
            QCOMPARE(t->NoTache->text(), QStringLiteral("1"));
            QCOMPARE(t->Commentaire->toPlainText(), kComment);
            QCOMPARE(t->LibClient->currentText(), kClient);
            QCOMPARE(t->LibRessource->currentText(), kResource);
            QCOMPARE(t->LibTache->currentText(), kTaskType);
            validate(t, QStringLiteral("Quitter"));
        });
        const QPoint bar = centre(barOf(1));
        hover(bar);
        QTest::mouseDClick(m_board->PicDetail, Qt::LeftButton, {}, bar);
        QVERIFY(allWorked());
    }

    // A day on with the mouse, then the board's Annuler puts it back.
    void moveAndUndo()
    {
        QTRY_VERIFY(barOf(1) >= 0);
        const QPoint from = centre(barOf(1));
        drag(from, from + px(1.02 * m_board->DayWidth, 0));
        QCOMPARE(told(), QString());
        QCOMPARE(stored(kSlice), QStringLiteral("2027-03-03 09:00:00|2027-03-03 18:00:00"));
        QTRY_VERIFY(barOf(1) >= 0 && m_board->TabPlanning.bar(barOf(1)).start.date() == QDate(2027, 3, 3));

        m_board->item(QStringLiteral("MenAnnulation"))->trigger();
        QCOMPARE(told(), QString());
        QCOMPARE(stored(kSlice), QStringLiteral("2027-03-02 09:00:00|2027-03-02 18:00:00"));
        QCOMPARE(stored(QStringLiteral("select noid, noidtache, urgence, commentaire from qx_taches_desc")), QStringLiteral("1|1|0|") + kComment);
        QTRY_VERIFY(barOf(1) >= 0 && m_board->TabPlanning.bar(barOf(1)).start.date() == QDate(2027, 3, 2));
    }

    // Thursday dragged with Shift opens the leave window on its working day.
    void addLeave()
    {
        expect(QStringLiteral("GesIndispo"), [this](QWidget *w) {
            QVERIFY(QxTest::choose(control<QComboBox>(w, QStringLiteral("LibConge")), kLeaveType));
            QCOMPARE(control<QComboBox>(w, QStringLiteral("LibRessource"))->currentText(), kResource);
            QxTest::saveWindowPicture(w, picture(QStringLiteral("GesIndispo")));
            validate(w);
        });
        dragDay(3, Qt::ShiftModifier);
        QVERIFY(allWorked());
        QCOMPARE(stored(QStringLiteral("select d.noid, d.codeconge, t.datedeb, t.datefin, r.noidressource from qx_taches_desc d "
                                       "join qx_taches_dates t on t.noid = d.noid join qx_taches_ressources r on r.noid = d.noid "
                                       "where d.codeconge <> '/'")),
                 QStringLiteral("2|RTT|2027-03-04 09:00:00|2027-03-04 18:00:00|1"));
        QTRY_VERIFY(barOf(2) >= 0);
        QVERIFY(m_board->TabPlanning.bar(barOf(2)).isLeave());
        QxTest::saveWindowPicture(m_board, picture(QStringLiteral("board-leave")));
    }

    // The board's Impression: the preview of the month, the resource's row with the task (its
    // client named) and the leave; Esc closes it.
    void preview()
    {
        expect(QStringLiteral("DessineImgPicture"), [this](QWidget *w) {
            auto *d = qobject_cast<DessineImgPicture *>(w);
            QVERIFY(d);
            QTRY_VERIFY(d->ActivationDone);
            QCOMPARE(told(), QString());
            QVERIFY(!d->LoadFailed);
            QCOMPARE(d->PageCount, 1);
            QCOMPARE(d->Data.rows.rows.size(), 1);
            QCOMPARE(d->Data.rows.rows[0].text, kResource);
            QStringList bars;
            for (int i = 0; i < d->Data.grid.rowCount(); ++i)
                bars << QString::number(d->Data.grid.bars().bar(i).task) + QLatin1Char(' ') + d->Data.grid.clientLines(i);
            bars.sort();
            QCOMPARE(bars, QStringList({QStringLiteral("1 ") + kClient, QStringLiteral("2 ")}));
            QxTest::saveWindowPicture(d, picture(QStringLiteral("preview")));
            QTest::keyClick(d, Qt::Key_Escape);
            QTRY_VERIFY(!d->isVisible());
        });
        m_board->item(QStringLiteral("MenImage"))->trigger();
        QVERIFY(allWorked());
        QCOMPARE(told(), QString());
    }

    void quit()
    {
        m_board->close();
        QTRY_VERIFY(!shownWindow(QStringLiteral("Planning")));
        QVERIFY(menu("MenQuitter"));
        QCOMPARE(told(), QStringLiteral("Confirmation|Etes vous sûr(e) de vouloir quitter l'application ?"));
        QVERIFY(m_main->isUnloaded());
        QVERIFY(!SharedDatabase);
    }

private slots:
    void init()
    {
        QxTest::freshSettings();
        m_work.clear();
        m_driver = std::make_unique<QxTest::ModalDriver>([this](QWidget *w) {
            w->activateWindow();
            (void)QxTest::waitActive(w);
            if (const auto work = m_work.take(w->objectName())) {
                work(w);
                return;
            }
            QTest::qFail(qPrintable(QStringLiteral("unexpected window %1 \"%2\"").arg(w->objectName(), w->windowTitle())), __FILE__, __LINE__);
            w->close();
        });
    }
    void cleanup()
    {
        if (m_main && !m_main->isUnloaded())
            m_main->Form_QueryUnload(3);
        m_driver.reset();
        m_boxes.reset();
        WindowRefs::releaseAll();
        delete PrincipalInstance.peek();
        m_main = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QxTest::closeSharedDatabase();
        Clock::setFixed(QDateTime());
    }

    void readmesFirstRoad_data()
    {
        QxTest::addBackendColumn();
        QxTest::addBackendRows();
    }
    void readmesFirstRoad()
    {
        QFETCH(QString, backend);
        m_backend = backend;
        const bool server = backend == QLatin1String("mariadb");
        if (server) {
            QX_REQUIRE_MARIADB();
            // A new empty database on the server, named by the settings as its administrator
            // writes them: the program's start makes the tables.
            QString name;
            QVERIFY(QxTest::openFreshMariaDb(&name, false));
            QxTest::closeSharedDatabase();
            const QString base = QStringLiteral("Base");
            Module1::WriteRegistryValue(base, QStringLiteral("ODBC"), QStringLiteral("1"));
            Module1::WriteRegistryValue(base, QStringLiteral("Driver"), QStringLiteral("MariaDB Unicode"));
            Module1::WriteRegistryValue(base, QStringLiteral("DSN Name"), qEnvironmentVariable("QX_TEST_MARIADB_DSN"));
            Module1::WriteRegistryValue(base, QStringLiteral("NomBase"), name);
            Module1::WriteRegistryValue(base, QStringLiteral("Utilisateur"), qEnvironmentVariable("QX_TEST_MARIADB_USER"));
            Secrets::Store(base, QStringLiteral("Pass"), qEnvironmentVariable("QX_TEST_MARIADB_PASSWORD"));
        }
        // A Monday, the first of its month: the board opens on it.
        Clock::setFixed(QDateTime(QDate(2027, 3, 1), QTime(10, 0)));
        m_boxes = std::make_unique<QxTest::MsgRecorder>();

        const std::function<void()> road[] = {
            [&] { start(server); },
            [&] {
                addFromList("MenClients", QStringLiteral("ListClients"), QStringLiteral("GesSocietes"), [](QWidget *card) {
                    type(control<QLineEdit>(card, QStringLiteral("LibSoc")), kClient);
                    type(control<QLineEdit>(card, QStringLiteral("VilleSoc")), QStringLiteral("Łódź"));
                }, kClient);
            },
            [] { QCOMPARE(stored(QStringLiteral("select noidsoc, typesoc, libsoc, villesoc from qx_societes")),
                          QStringLiteral("1|0|") + kClient + QStringLiteral("|Łódź")); },
            [&] {
                addFromList("MenRessources", QStringLiteral("ListRessources"), QStringLiteral("GesRessources"), [](QWidget *card) {
                    type(control<QLineEdit>(card, QStringLiteral("CodeRessource")), kResource);
                }, kResource);
            },
            [] { QCOMPARE(stored(QStringLiteral("select noid, libelle from qx_ressources where noid > 0")), QStringLiteral("1|") + kResource); },
            [&] { openBoard(); },
            [&] { addToCatalogue("MenTaches", QStringLiteral("DefTaches"), {{"LibTache", kTaskType}}, 0, kTaskType); },
            [] { QCOMPARE(stored(QStringLiteral("select noidtache, libtache from qx_taches")), QStringLiteral("1|") + kTaskType); },
            [&] { addTask(); },
            [&] { moveAndUndo(); },
            [&] {
                addToCatalogue("MenConge", QStringLiteral("GesConges"),
                               {{"CodeConge", QStringLiteral("RTT")}, {"LibConge", kLeaveType}, {"NbDefConge", QStringLiteral("10")},
                                {"DebutConge", QStringLiteral("01/01")}, {"FinConge", QStringLiteral("31/12")}},
                               1, kLeaveType);
            },
            [] { QCOMPARE(stored(QStringLiteral("select code, libelle, nombre, dtdebut, dtfin from qx_conges")),
                          QStringLiteral("RTT|") + kLeaveType + QStringLiteral("|10|2000-01-01 00:00:00|2000-12-31 00:00:00")); },
            [&] { addLeave(); },
            [&] { preview(); },
            [&] { quit(); },
        };
        for (const auto &step : road) {
            step();
            if (QTest::currentTestFailed())
                return;
        }
    }
};

QX_TEST(TestFirstRoad)
#include "test_firstroad.moc"

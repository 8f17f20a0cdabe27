// Numbers that older workstations stored twice (client 7, resource 3, task type 2, task 5, each
// with its twin), as an older build left them (keys dropped, rows written by plain SQL) or as
// the build before this one left them (the twins ranked), opened at start-up: the twins get
// numbers of their own, told once, and the windows a user opens (the client list and its card,
// the resource list and its card, the task type catalogue, the board and its task window) then
// reach each line's own row: the line chosen opens that row, Valider writes it alone and
// Supprimer deletes it alone, on both back-ends.
#include "tests/planning/boardfixture.h"
#include "tests/support/testdb.h"
#include "tests/support/testsupport.h"

#include "clients/gessocietes.h"
#include "clients/listclients.h"
#include "core/clock.h"
#include "core/connection/registry.h"
#include "core/helpers/general.h"
#include "core/schema/schema.h"
#include "core/sharedstate.h"
#include "planning/view/planning.h"
#include "resources/gesressources.h"
#include "resources/listressources.h"
#include "tasks/catalogues/deftaches.h"
#include "tasks/gestaches.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

using namespace BoardFixture;

namespace {

enum class Kind { Clients, Resources, TaskTypes, Tasks };

// A number held twice: its table and columns, the row that keeps it and its twin.
struct Twins {
    const char *tag;
    QString table, key, label;
    QString keeper, twin;
};

const Twins &twinsOf(Kind k)
{
    static const Twins all[] = {
        {"clients", "qx_societes", "noidsoc", "libsoc", "Dupont SA", "Martin SARL Ø"},
        {"resources", "qx_ressources", "noid", "libelle", "Alice", "Bruno Ł"},
        {"task types", "qx_taches", "noidtache", "libtache", "Pose", "Réglage Ω"},
        {"tasks", "qx_taches_desc", "noid", "commentaire", "Tâche A", "Tâche B 中"},
    };
    return all[int(k)];
}

void flush()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QStringList column(const QString &sql, const QVariantList &params = {})
{
    Db::Recordset rs;
    QStringList out;
    if (!SharedDatabase->query(Db::SqlStatement(sql, params), rs)) {
        SharedDatabase->clearError();
        return {QStringLiteral("<read failed>")};
    }
    for (const QVariantList &row : rs.rows()) {
        QStringList cells;
        for (const QVariant &v : row)
            cells << v.toString();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// The numbers of the rows of t whose label is text.
QStringList numbersOf(const Twins &t, const QString &text)
{
    return column(QStringLiteral("select %1 from %2 where %3 = ? order by %1").arg(t.key, t.table, t.label), {text});
}

// What a row shows in its window and what its write changes: the columns compared before and after.
QString rowOf(Kind k, const QString &text)
{
    const Twins &t = twinsOf(k);
    static const char *const columns[] = {"libsoc, villesoc, telsoc", "libelle, villeressource, telressource", "libtache, coulfond",
                                          "commentaire, noidtache, urgence"};
    return column(QStringLiteral("select %1 from %2 where %3 = ?").arg(QLatin1String(columns[int(k)]), t.table, t.label), {text}).join(';');
}

// The slices, resources and clients of a task number.
QString taskRows(const QString &number)
{
    return column(QStringLiteral("select noiddate, datedeb, datefin from qx_taches_dates where noid = ? order by noiddate, datedeb"), {number}).join(';')
           + QLatin1Char('/') + column(QStringLiteral("select noidressource from qx_taches_ressources where noid = ? order by 1"), {number}).join(';');
}

// The rows of the four numbers stored twice: as an older build left them, or ranked as the build
// before this one left them. A client's contacts share their number within it too.
bool storeTwins(bool ranked)
{
    const QStringList tables{"qx_societes", "qx_contactsoc", "qx_ressources", "qx_taches", "qx_taches_desc"};
    bool ok = ensureTables();
    for (const QString &t : tables)
        ok = ok && QxTest::storeAsOlderBuild(t, {}, false);
    ok = ok && SharedDatabase->execute(Db::SqlStatement("delete from qx_paramplan"))
         && insert("qx_paramplan", {{"hordeb", "09:00"}, {"horfin", "18:00"}, {"hordmatmens", "09:00"}, {"horfmatmens", "13:00"},
                                    {"hordapmens", "14:00"}, {"horfapmens", "18:00"}, {"hordmatann", "09:00"},
                                    {"horfapann", "18:00"}, {"jourstrav", "1111100"}});
    ok = ok && addClient(7, "Dupont SA", 0, {{"villesoc", "Lyon"}, {"telsoc", "04 72 00 00 01"}})
         && addClient(7, "Martin SARL Ø", 0, {{"villesoc", "Nantes"}, {"telsoc", "02 40 00 00 02"}})
         && insert("qx_contactsoc", {{"noidsoc", 7}, {"idcontact", 1}, {"nomcont", "Durand"}})
         && insert("qx_contactsoc", {{"noidsoc", 7}, {"idcontact", 1}, {"nomcont", "Morel"}});
    ok = ok && addResource(1, "Technicien") && addResource(3, "Alice", 0, 100, 1, {{"villeressource", "Lyon"}, {"telressource", "04 01"}})
         && addResource(3, "Bruno Ł", 0, 100, 1, {{"villeressource", "Nantes"}, {"telressource", "02 02"}});
    ok = ok && addTaskType(2, "Pose", 200) && addTaskType(2, "Réglage Ω", 300);
    // Task 5 twice, each row with its slice and resource link, on Monday and Tuesday.
    ok = ok && addClient(9, "Ølsen") && addTask(5, 2, at(2027, 3, 1, 9), at(2027, 3, 1, 11), {{"commentaire", "Tâche A"}})
         && linkResource(5, 1) && linkClient(5, 9)
         && addTask(5, 2, at(2027, 3, 2, 9), at(2027, 3, 2, 11), {{"commentaire", "Tâche B 中"}}) && linkResource(5, 1) && linkClient(5, 9);
    if (ranked)
        ok = ok && QxTest::rankAsPreviousBuild("qx_societes", {"libsoc = 'Martin SARL Ø'"})
             && QxTest::rankAsPreviousBuild("qx_contactsoc", {"nomcont = 'Morel'"})
             && QxTest::rankAsPreviousBuild("qx_ressources", {"libelle = 'Bruno Ł'"})
             && QxTest::rankAsPreviousBuild("qx_taches", {"libtache = 'Réglage Ω'"})
             && QxTest::rankAsPreviousBuild("qx_taches_desc", {"commentaire = 'Tâche B 中'"});
    return ok;
}

} // namespace

Q_DECLARE_METATYPE(Kind)

class TestOwnNumbers : public QObject {
    Q_OBJECT
    QPointer<Planning> board;
    int presentation = 0; // the board's: by resource, client or task type

    QPoint px(double x, double y) const
    {
        return QPoint(int(std::lround(x / board->PicDetail->twipsPerPixelX())), int(std::lround(y / board->PicDetail->twipsPerPixelY())));
    }

    // The database with its twins, opened at start-up: told once, in one message.
    void openTwins(bool ranked)
    {
        QVERIFY(storeTwins(ranked));
        QxTest::MsgRecorder rec;
        QVERIFY(Connection::CreateOrUpgradeSchema());
        QCOMPARE(rec.count(), 1);
        const QString text = rec.texts().first();
        for (const QString &line : {"\nTâche 5 «\u00a0Tâche B 中\u00a0» : désormais 6\n", "\nClient 7 «\u00a0Martin SARL Ø\u00a0» : désormais 10\n",
                                    "\nRessource 3 «\u00a0Bruno Ł\u00a0» : désormais 4\n", "\nType de tâche 2 «\u00a0Réglage Ω\u00a0» : désormais 3\n",
                                    "\nClient 7, contact 1 «\u00a0Morel\u00a0» : désormais 2\n"})
            QVERIFY2(text.contains(line), qPrintable(text));
        QVERIFY(text.endsWith(QStringLiteral("Aucune donnée n'a été supprimée.")));
        QCOMPARE(rec.messages().first().title, QStringLiteral("Attention"));
    }

    // Opens the line of text in the window a user opens for kind, and works its window.
    void openLine(Kind kind, const QString &text, const std::function<void(QWidget *)> &work)
    {
        bool worked = false;
        auto worker = [&](QWidget *w) {
            flush();
            work(w);
            worked = true;
        };
        auto choose = [&](QTreeWidget *list) {
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                if (list->topLevelItem(i)->text(0) == text) {
                    list->setCurrentItem(list->topLevelItem(i));
                    return true;
                }
            return false;
        };
        switch (kind) {
        case Kind::Clients: {
            ListClientsInstance.release();
            QPointer<ListClients> l = ListClientsInstance.get();
            ClientListOpen = true;
            l->show();
            flush();
            QVERIFY(choose(l->ListView1));
            {
                QxTest::ModalDriver driver(worker);
                l->OpenSelectedClient();
            }
            l->close();
            flush();
            ListClientsInstance.release();
            break;
        }
        case Kind::Resources: {
            QPointer<ListRessources> l = new ListRessources;
            l->setAttribute(Qt::WA_DeleteOnClose);
            l->show();
            flush();
            QVERIFY(choose(l->ListView1));
            {
                QxTest::ModalDriver driver(worker);
                l->ListView1_DblClick();
            }
            l->close();
            flush();
            break;
        }
        case Kind::TaskTypes: {
            QxTest::ModalDriver driver([&](QWidget *w) {
                auto *d = qobject_cast<DefTaches *>(w);
                QVERIFY(d);
                QVERIFY(choose(d->ListView1));
                d->OpenSelectedType();
                worker(d);
                d->close();
            });
            DefTaches::Open(nullptr);
            break;
        }
        case Kind::Tasks: {
            BoardWindows::setLoadersForTests({});
            Module1::WriteRegistryValue("Planning", "Periode", "Semaine");
            Module1::WriteRegistryValue("Planning", "Presentation", QString::number(presentation));
            board = new Planning;
            board->resize(1400, 800);
            board->show();
            PlanningOpen = true;
            board->Form_Activate();
            board->TextDate->setText(QStringLiteral("01/03/2027"));
            board->RefreshBoard();
            // The bar whose bubble names the task, as the user reads it.
            int bar = -1;
            for (int i = 0; i < board->TabPlanning.rowCount() && bar < 0; ++i)
                if (board->TabPlanning.bubble(i).contains(text) && board->TabPlanning.bar(i).bottom > board->TabPlanning.bar(i).top)
                    bar = i;
            QVERIFY(bar >= 0);
            const BoardData::BoardBar &b = board->TabPlanning.bar(bar);
            const QPoint centre = px((b.left + b.right) / 2, (b.top + b.bottom) / 2);
            QMouseEvent move(QEvent::MouseMove, centre, board->PicDetail->mapToGlobal(centre), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(board->PicDetail, &move);
            {
                QxTest::ModalDriver driver(worker);
                QTest::mouseDClick(board->PicDetail, Qt::LeftButton, {}, centre);
            }
            delete board;
            PlanningOpen = false;
            break;
        }
        }
        QVERIFY(worked);
    }

    static void addCases()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<bool>("ranked");
        QTest::addColumn<Kind>("kind");
        for (const QString &b : QxTest::backends())
            for (bool ranked : {false, true})
                for (Kind k : {Kind::Clients, Kind::Resources, Kind::TaskTypes, Kind::Tasks})
                    QTest::newRow(qPrintable(b + (ranked ? "/ranked/" : "/older/") + twinsOf(k).tag)) << b << ranked << k;
    }

private slots:
    void init()
    {
        Clock::setFixed(QDateTime(QDate(2027, 3, 1), QTime(10, 0)));
        ComputerName = QStringLiteral("POSTE-A");
        General::SetComputerNameForTests(QStringLiteral("POSTE-A"));
        UserManagementOn = false;
    }
    void cleanup()
    {
        delete board;
        presentation = 0;
        PlanningOpen = false;
        ClientListOpen = false;
        flush();
        QxTest::closeSharedDatabase();
        Clock::setFixed(QDateTime());
    }

    // Item 1: the line chosen opens its own row, and the line of the row that kept the number
    // opens that one; a task's bar in each of the board's presentations.
    void lineOpensItsOwnRow_data() { addCases(); }
    void lineOpensItsOwnRow()
    {
        QX_OPEN_BACKEND(true);
        QFETCH(bool, ranked);
        QFETCH(Kind, kind);
        openTwins(ranked);
        const Twins &t = twinsOf(kind);
        QxTest::MsgRecorder rec;
        for (int line = 0; line < (kind == Kind::Tasks ? 6 : 2); ++line) {
            const QString text = line % 2 == 0 ? t.twin : t.keeper;
            presentation = line / 2;
            QString shown;
            openLine(kind, text, [&](QWidget *w) {
                if (auto *c = qobject_cast<GesSocietes *>(w)) {
                    shown = c->findChild<QLineEdit *>(QStringLiteral("LibSoc"))->text() + QLatin1Char('|')
                            + c->findChild<QLineEdit *>(QStringLiteral("VilleSoc"))->text();
                    c->Quitter_Click();
                } else if (auto *r = qobject_cast<GesRessources *>(w)) {
                    shown = r->CodeRessource->text() + QLatin1Char('|') + r->VilleRessource->text();
                    r->Quitter_Click();
                } else if (auto *d = qobject_cast<DefTaches *>(w)) {
                    shown = d->LibTache->text() + QLatin1Char('|') + d->NoTache->text();
                } else if (auto *g = qobject_cast<GesTaches *>(w)) {
                    shown = g->Commentaire->toPlainText() + QLatin1Char('|') + g->NoTache->text();
                    g->Quitter_Click();
                }
            });
            const QString number = numbersOf(t, text).join(',');
            const QString expected = kind == Kind::Clients ? text + (text == t.twin ? "|Nantes" : "|Lyon")
                                     : kind == Kind::Resources ? text + (text == t.twin ? "|Nantes" : "|Lyon")
                                                               : text + QLatin1Char('|') + number;
            QCOMPARE(shown, expected);
        }
        QCOMPARE(rec.texts(), QStringList());
    }

    // Item 2: Valider on the chosen row writes that row alone; its twin reads as before. The
    // task is saved unchanged, as the board opened it.
    void validerWritesThatRowAlone_data() { addCases(); }
    void validerWritesThatRowAlone()
    {
        QX_OPEN_BACKEND(true);
        QFETCH(bool, ranked);
        QFETCH(Kind, kind);
        openTwins(ranked);
        const Twins &t = twinsOf(kind);
        const QString keeper = rowOf(kind, t.keeper), twin = rowOf(kind, t.twin);
        const QString keeperTask = taskRows(QStringLiteral("5")), twinTask = taskRows(QStringLiteral("6"));
        QxTest::MsgRecorder rec;
        const QString phone = QStringLiteral("09 99 99 99 99");
        openLine(kind, t.twin, [&](QWidget *w) {
            if (auto *c = qobject_cast<GesSocietes *>(w)) {
                c->findChild<QLineEdit *>(QStringLiteral("TelSoc"))->setText(phone);
                c->Valider_Click();
            } else if (auto *r = qobject_cast<GesRessources *>(w)) {
                r->TelephoneRessource->setText(phone);
                r->Valider_Click();
            } else if (auto *d = qobject_cast<DefTaches *>(w)) {
                d->PicFond->setValue(400);
                d->Valider->click();
            } else if (auto *g = qobject_cast<GesTaches *>(w)) {
                g->Valider_Click();
            }
        });
        QCOMPARE(rec.texts(), QStringList());
        QCOMPARE(rowOf(kind, t.keeper), keeper);
        QCOMPARE(numbersOf(t, t.twin).size(), 1);
        const QString changed = kind == Kind::Clients ? "Martin SARL Ø|Nantes|" + phone
                                : kind == Kind::Resources ? "Bruno Ł|Nantes|" + phone
                                : kind == Kind::TaskTypes ? "Réglage Ω|400"
                                                          : twin;
        QCOMPARE(rowOf(kind, t.twin), changed);
        QCOMPARE(taskRows(QStringLiteral("5")), keeperTask);
        QCOMPARE(taskRows(QStringLiteral("6")), twinTask);
    }

    // Item 3: Supprimer on the chosen row deletes that row alone: the row that kept the number
    // stays, and what hangs on the number with it (the contacts, the task's slices).
    void supprimerDeletesThatRowAlone_data() { addCases(); }
    void supprimerDeletesThatRowAlone()
    {
        QX_OPEN_BACKEND(true);
        QFETCH(bool, ranked);
        QFETCH(Kind, kind);
        openTwins(ranked);
        const Twins &t = twinsOf(kind);
        const QString keeper = rowOf(kind, t.keeper);
        const QString keeperTask = taskRows(QStringLiteral("5"));
        QxTest::MsgRecorder rec;
        openLine(kind, t.twin, [&](QWidget *w) {
            rec.answer(Msg::ResYes);
            rec.answer(Msg::ResYes);
            if (auto *c = qobject_cast<GesSocietes *>(w))
                c->Supprimer_Click();
            else if (auto *r = qobject_cast<GesRessources *>(w))
                r->Supprimer_Click();
            else if (auto *d = qobject_cast<DefTaches *>(w))
                d->Supprimer->click();
            else if (auto *g = qobject_cast<GesTaches *>(w))
                g->Supprimer_Click();
        });
        QCOMPARE(numbersOf(t, t.twin), QStringList());
        QCOMPARE(rowOf(kind, t.keeper), keeper);
        QCOMPARE(numbersOf(t, t.keeper), kind == Kind::Clients ? QStringList{"7"} : kind == Kind::Resources ? QStringList{"3"}
                                                                : kind == Kind::TaskTypes ? QStringList{"2"} : QStringList{"5"});
        QCOMPARE(column("select idcontact, nomcont from qx_contactsoc where noidsoc = 7 order by idcontact"), (QStringList{"1|Durand", "2|Morel"}));
        QCOMPARE(taskRows(QStringLiteral("5")), keeperTask);
        for (const Msg::Message &m : rec.messages())
            QVERIFY2(m.buttons == Msg::YesNo || m.text == QStringLiteral("Ressource effacée"), qPrintable(m.text));
    }
};

QX_TEST(TestOwnNumbers)
#include "test_ownnumbers.moc"

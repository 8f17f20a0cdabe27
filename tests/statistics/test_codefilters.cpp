// A filter or criterion chosen from a list of codes that the text comparison finds equal, as an
// older database holds them (stored apart before, ranked by the index step): the board's
// filters, the statistics windows' criteria and the client and resource lists reach the rows
// whose code names the row chosen (the very same text first, else the first ranked), each once.
#include "tests/support/testsupport.h"
#include "tests/support/testdb.h"
#include "tests/planning/boardfixture.h"
#include "clients/listclients.h"
#include "core/clock.h"
#include "core/connection/registry.h"
#include "core/sharedstate.h"
#include "core/widgets/multiselectdropdown.h"
#include "planning/view/filterbar.h"
#include "planning/view/planning.h"
#include "resources/listressources.h"
#include "statistics/frm_histo.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPointer>
#include <QTreeWidget>

using namespace BoardFixture;

namespace {

// The codes stored in the rows: those of the code tables' rows (QxTest::storeEqualCodes) and a
// text of each pair that no row stores.
const char *const kCodes[] = {"Ab", "AB", "aB", "CAFÉ", "CAFE", "cafe"};

// For each stored code k (1..6): client, resource and task k, all three under that code (sector,
// service, project and urgency), the task a day's slice on 16/03/2026 of resource k for client k.
bool fill()
{
    bool ok = ensureTables() && SharedDatabase->execute(Db::SqlStatement("delete from qx_paramplan"))
              && insert("qx_paramplan", {{"hordeb", "08:00"}, {"horfin", "18:00"}, {"hordmatmens", "08:00"}, {"horfmatmens", "12:00"},
                                         {"hordapmens", "14:00"}, {"horfapmens", "18:00"}, {"hordmatann", "08:00"},
                                         {"horfapann", "18:00"}, {"jourstrav", "1111100"}})
              && addTaskType(1, QStringLiteral("Pose"));
    for (const char *table : {"qx_secteurs", "qx_projets", "qx_urgences", "qx_services"})
        ok = ok && QxTest::storeEqualCodes(QString::fromLatin1(table));
    for (int k = 1; k <= 6 && ok; ++k) {
        const QString code = QString::fromUtf8(kCodes[k - 1]);
        ok = addClient(k, QStringLiteral("Client ") + code, 0, {{"secteursoc", code}}) && addResource(k, QStringLiteral("Res ") + code)
             && insert("qx_ressserv", {{"noressource", k}, {"codeserv", code}})
             && addTask(k, 1, QDateTime(), QDateTime(), {{"codeprojet", code}, {"urgence", code}, {"commentaire", QStringLiteral("Tâche ") + code}})
             && addSlice(k, 1, at(2026, 3, 16, 8), at(2026, 3, 16, 16), 1.0, 8.0) && linkResource(k, k) && linkClient(k, k);
    }
    return ok;
}

int entryOf(const QComboBox *box, const QString &label) { return box->findText(label); }

QStringList texts(const QComboBox *box, int from)
{
    QStringList out;
    for (int i = from; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

QStringList column(const QTreeWidget *list, int c)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(c);
    return out;
}

// The drop-down with the entry of label alone ticked.
void tickAlone(MultiSelectDropDown *d, const QString &label)
{
    d->ListCombo->item(0)->setCheckState(Qt::Unchecked);
    for (int i = 1; i < d->ListCombo->count(); ++i)
        if (d->ListCombo->item(i)->text() == label)
            d->ListCombo->item(i)->setCheckState(Qt::Checked);
}

} // namespace

class TestCodeFilters : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::French, QLocale::France)); }
    void init()
    {
        QxTest::freshSettings();
        Clock::setFixed(QDateTime(QDate(2026, 3, 16), QTime(10, 0)));
        UserManagementOn = false;
        ComputerName = QStringLiteral("POSTE1");
    }
    void cleanup()
    {
        PlanningOpen = false;
        BoardWindows::setLoadersForTests({});
        QxTest::closeSharedDatabase();
        Clock::setFixed(QDateTime());
    }
    void cleanupTestCase() { QLocale::setDefault(QLocale::system()); }

    void filterReachesTheRowsOfTheRowChosen_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("where");  // the window and its filter or criterion
        QTest::addColumn<QString>("chosen"); // the entry chosen, by its label
        QTest::addColumn<QString>("codes");  // the stored codes of the rows it reaches
        const char *places[] = {"board sector", "board project", "board urgency", "statistics project", "client statistics sector",
                                "resource statistics service", "client list sector", "resource list service"};
        // The first ranked takes the text no row stores, and not its twin's; the other takes
        // its very text alone (accents as case).
        const std::pair<const char *, const char *> choices[] = {{"Zêta", "Ab aB"}, {"Beurre", "CAFE"}};
        for (const QString &backend : QxTest::backends())
            for (const char *place : places)
                for (const auto &[chosen, codes] : choices)
                    QTest::newRow(qPrintable(QStringLiteral("%1, %2/%3").arg(QString::fromLatin1(place), QString::fromUtf8(chosen), backend)))
                        << backend << QString::fromLatin1(place) << QString::fromUtf8(chosen) << QString::fromLatin1(codes);
    }
    void filterReachesTheRowsOfTheRowChosen()
    {
        QX_OPEN_BACKEND(true);
        QFETCH(QString, where);
        QFETCH(QString, chosen);
        QFETCH(QString, codes);
        QVERIFY(fill());
        const QStringList wanted = codes.split(QLatin1Char(' '));
        auto named = [&](const QString &prefix) {
            QStringList out;
            for (const QString &c : wanted)
                out << prefix + c;
            return out;
        };
        QxTest::MsgRecorder rec;
        QStringList got, expected;
        if (where.startsWith(QLatin1String("board"))) {
            Module1::WriteRegistryValue("Planning", "Periode", "Semaine");
            Module1::WriteRegistryValue("Filtres", "VUrgence", "1");
            QPointer<Planning> w = new Planning;
            w->resize(1400, 800);
            w->show();
            PlanningOpen = true;
            w->Form_Activate();
            w->TextDate->setText(QStringLiteral("16/03/2026"));
            BoardData::FilterBar *bar = w->Frm_Haut;
            QComboBox *box = where.endsWith(QLatin1String("sector"))    ? bar->LibSecteur
                             : where.endsWith(QLatin1String("project")) ? bar->LibProjet
                                                                        : bar->LibUrgence;
            QVERIFY(!box->isHidden());
            QVERIFY(entryOf(box, chosen) > 0);
            // Chosen as a click chooses it.
            box->setCurrentIndex(entryOf(box, chosen));
            emit box->activated(box->currentIndex());
            w->RefreshBoard();
            QSet<qint64> tasks;
            for (const BoardData::BoardBar &b : w->TabPlanning.bars())
                tasks.insert(b.task);
            for (qint64 t : tasks)
                got << QString::fromUtf8(kCodes[t - 1]);
            got.sort();
            expected = wanted;
            expected.sort();
            delete w.data();
        } else if (where == QLatin1String("statistics project")) {
            Frm_Histo w;
            w.show();
            w.TypeEtat->setCurrentIndex(3); // the days and hours per task type
            w.LibProjet->setCurrentIndex(entryOf(w.LibProjet, chosen));
            w.Valider_Click();
            for (int r = 0; r < w.ListView1->topLevelItemCount(); ++r) {
                QStringList cells;
                for (int c = 0; c < w.ListView1->columnCount(); ++c)
                    cells << w.ListView1->topLevelItem(r)->text(c);
                got << cells.join(QLatin1String(" | "));
            }
            const int n = int(wanted.size());
            expected << QStringLiteral("Pose | %1 | %2,00 | %3,00").arg(n).arg(n).arg(8 * n);
        } else if (where.contains(QLatin1String("statistics"))) {
            const bool client = where.startsWith(QLatin1String("client"));
            std::unique_ptr<StatisticsWindow> w(client ? static_cast<StatisticsWindow *>(new Frm_HistoClient)
                                                       : static_cast<StatisticsWindow *>(new Frm_Histo));
            w->show();
            if (client) {
                auto *c = static_cast<Frm_HistoClient *>(w.get());
                c->LibSecteur->setCurrentIndex(entryOf(c->LibSecteur, chosen));
                got = texts(c->LibClient, 1);
                expected = named(QStringLiteral("Client "));
            } else {
                auto *r = static_cast<Frm_Histo *>(w.get());
                r->LibService->setCurrentIndex(entryOf(r->LibService, chosen));
                got = texts(r->LibRessource, 1);
                expected = named(QStringLiteral("Res "));
            }
        } else if (where == QLatin1String("client list sector")) {
            ListClients::OpenClient() = [](QWidget *, qint64, int) {};
            ListClientsInstance.release();
            QPointer<ListClients> w = ListClientsInstance.get();
            ClientListOpen = true;
            w->show();
            tickAlone(w->Combos[1], chosen);
            w->Lancer_Click();
            got = column(w->ListView1, 0);
            expected = named(QStringLiteral("Client "));
            w->close();
            ListClientsInstance.release();
            ClientListOpen = false;
        } else {
            QPointer<ListRessources> w = new ListRessources;
            w->show();
            tickAlone(w->Filters[1], chosen);
            got = column(w->ListView1, 0);
            expected = named(QStringLiteral("Res "));
            delete w.data();
        }
        QCOMPARE(rec.texts(), QStringList());
        QCOMPARE(got, expected);
    }
};
QX_TEST(TestCodeFilters)
#include "test_codefilters.moc"

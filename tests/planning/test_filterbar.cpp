// The filter bar widget: its loaders, drop-downs, events and layout, driven by control names.
#include "boardfixture.h"
#include "planning/view/filterbar.h"
#include "core/connection/registry.h"
#include "core/sharedstate.h"
#include "tests/support/testdb.h"
#include "tests/support/testsupport.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QToolButton>

using namespace BoardData;
using namespace BoardFixture;

namespace {

QStringList items(const QComboBox *c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

QStringList items(const QListWidget *l)
{
    QStringList out;
    for (int i = 0; i < l->count(); ++i)
        out << l->item(i)->text();
    return out;
}

// Bundles a filter bar with the state and window it needs. The state is declared before the window
// so that it is destroyed after it: the window deletes the bar as its child, and the bar holds a
// pointer to the state until then. find() returns null when no child has that object name and
// type.
struct Bar {
    BoardState state;
    QWidget window;
    FilterBar *bar;
    Bar() : bar(new FilterBar(&state, &window)) { window.resize(1400, 600); }
    template <typename T> T *find(const char *name) { return window.findChild<T *>(QLatin1String(name)); }
};

// One pixel is 15 twips at 96 dots per inch: positions are compared to the pixel.
bool nearTwips(int a, int b) { return qAbs(a - b) <= 15; }
// Converts pixels to twips at the widget's own resolution: 80 px at 96 dpi give 80 * 1440 / 96 =
// 1200. A resolution of zero falls back to 96 to avoid a division by zero.
int twips(const QWidget *w, int px) { return int(std::lround(px * 1440.0 / (w->logicalDpiX() > 0 ? w->logicalDpiX() : 96))); }

// Fills the lookup tables with awkward data on purpose: numbers that run against alphabetical
// order, two teams and two companies with equal names, and companies named by blanks or "/". The
// chain stops at the first insert that fails and returns false.
bool fillCatalogues()
{
    return ensureTables() && addTaskType(1, "Réparation") && addTaskType(2, "Entretien")
           && insert("qx_equipes", {{"noequipe", 4}, {"libequipe", "Nord"}}) && insert("qx_equipes", {{"noequipe", 5}, {"libequipe", "Nord"}})
           && insert("qx_etapes", {{"noetape", 1}, {"libetape", "Devis"}})
           && insert("qx_projets", {{"code", "P1"}, {"libelle", "Projet Un"}})
           && insert("qx_secteurs", {{"code", "S1"}, {"libelle", "Santé"}})
           && addClient(1, "Acme") && addClient(2, "Acme") && addClient(3, "  ") && addClient(4, "/") && addClient(5, "Bêta")
           && insert("qx_zones", {{"noidzone", 1}, {"libzone", "Sud"}, {"coulfond", 255}, {"coultexte", 0}})
           && insert("qx_zones", {{"noidzone", 2}, {"libzone", "Est"}, {"coulfond", 65280}, {"coultexte", 0}})
           && insert("qx_zones", {{"noidzone", 3}, {"libzone", "Nord"}, {"coulfond", 0}, {"coultexte", 0}})
           && insert("qx_urgences", {{"code", "U1"}, {"libelle", "Urgent"}, {"coulfond", 7}, {"coultexte", 0}})
           && insert("qx_urgences", {{"code", "U2"}, {"libelle", "Normal"}, {"coulfond", 8}, {"coultexte", 0}});
}

} // namespace

// Drives the bar through its public loaders, child widgets and signals. The usual path is to fill
// the catalogues, build a Bar, load its lists, and then compare the widgets, the shared BoardState
// and the number of refreshBoardRequested signals. That count shows whether an action would reload
// the board.
class TestFilterBar : public QObject {
    Q_OBJECT
private slots:
    // TaskTerms is global and dropDownsAndFixedLists() changes it, so the default wording is put
    // back for the tests that follow.
    void cleanup()
    {
        QxTest::closeSharedDatabase();
        TaskTerms = {QStringLiteral("Tâche"), QStringLiteral("Tâches"), QStringLiteral("1"), QStringLiteral("0")};
    }

    void dropDownsAndFixedLists()
    {
        QVERIFY(QxTest::openFreshSqlite());
        QVERIFY(fillCatalogues());
        Bar b;
        QSignalSpy refresh(b.bar, &FilterBar::refreshBoardRequested);
        QVERIFY(b.bar->FillFilterDropDown());
        QCOMPARE(items(b.find<QListWidget>("ListCombo_0")),
                 QStringList({"Toutes les Ressources", "Ressources Humaines", "Ressources Matérielles", "Ressources à définir"}));
        // The codes run parallel to the list entries, with "/" standing for the "all" entry at
        // index 0.
        QCOMPARE(b.bar->ListCodeCombo[0], QStringList({"/", "0", "1", "2"}));
        QCOMPARE(items(b.find<QListWidget>("ListCombo_1")), QStringList({"Toutes les Tâches", "Entretien", "Réparation"}));
        // Entries are sorted by label, so code 2 comes before code 1; the codes must be sorted
        // along with them.
        QCOMPARE(b.bar->ListCodeCombo[1], QStringList({"/", "2", "1"}));
        QCOMPARE(b.find<QLabel>("LblCombo_1")->text(), QStringLiteral("Toutes les Tâches"));
        QCOMPARE(items(b.find<QComboBox>("TypeCli")), QStringList({"Tous les Clients", "Sociétés", "Particuliers"}));
        QCOMPARE(items(b.find<QComboBox>("EtatTache")), QStringList({"Toutes", "Effectuées", "Non Effectuées"}));
        QCOMPARE(items(b.find<QComboBox>("ComboCloture")), QStringList({"Non clôturés", "Clôturés", "Tous"}));
        // Both drop-downs start with "all" ticked, in the list and in the check box beside it.
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(b.bar->ListCombo[i]->item(0)->checkState(), Qt::Checked);
            QVERIFY(b.bar->CheckCombo[i]->isChecked());
        }
        // Filling the lists changes many check states, yet none of that may reload the board, and
        // events must be live again afterwards.
        QCOMPARE(refresh.count(), 0);
        QVERIFY(!b.state.EventsSuspended);

        // The third term selects the grammatical gender of the wording: "0" turns "Toutes" into
        // "Tous" and "Effectuées" into "Effectués". Filling again must replace the old entries.
        TaskTerms[2] = QStringLiteral("0");
        QVERIFY(b.bar->FillFilterDropDown());
        QCOMPARE(b.bar->ListCombo[1]->item(0)->text(), QStringLiteral("Tous les Tâches"));
        QCOMPARE(items(b.find<QComboBox>("EtatTache")), QStringList({"Tous", "Effectués", "Non Effectués"}));
    }

    void lists_data()
    {
        QxTest::addBackendColumn();
        QxTest::addBackendRows();
    }
    void lists()
    {
        QX_OPEN_BACKEND(true);
        QVERIFY(fillCatalogues());
        Bar b;
        QxTest::MsgRecorder rec;
        QVERIFY(b.bar->LoadAllFilters());
        QCOMPARE(rec.count(), 0);
        // Teams with the same name both stay, since NoEquipe tells them apart by number.
        QCOMPARE(items(b.bar->LibEquipe), QStringList({"Toutes", "Nord", "Nord"}));
        QCOMPARE(b.bar->NoEquipe, QStringList({"-1", "4", "5"}));
        QCOMPARE(items(b.bar->LibEtape), QStringList({"Toutes", "Devis"}));
        QCOMPARE(items(b.bar->LibProjet), QStringList({"Tous les projets", "Projet Un"}));
        QCOMPARE(b.bar->CodeProjet, QStringList({"/", "P1"}));
        QCOMPARE(items(b.bar->LibSecteur), QStringList({"/", "Santé"}));
        // Companies are listed by name alone, so two equal names give one entry. The blank name is
        // dropped, and "/" appears once, at the top.
        QCOMPARE(items(b.bar->ListEntPart), QStringList({"/", "Acme", "Bêta"}));
        QCOMPARE(items(b.bar->LibZone), QStringList({"Défaut", "Est", "Nord", "Sud"}));
        QCOMPARE(items(b.bar->LibUrgence), QStringList({"Toutes", "Normal", "Urgent"}));
        // The table uses the same index as the box: entry 3 is "Sud", whose record number is 1.
        QCOMPARE(b.state.filters.TableauZone.at(3).key, QStringLiteral("1"));
        QCOMPARE(b.state.filters.TabUrgence.at(2).key, QStringLiteral("U1"));
        // The selected row counts from 1 while the box index counts from 0, so row 1 is the first
        // entry.
        QCOMPARE(b.state.filters.SelectedZoneRow, 1);
        // Swatches: the first entry's default colour, Sud pure red whatever its text colour.
        const QImage first = b.bar->LibZone->itemIcon(0).pixmap(b.bar->LibZone->iconSize()).toImage();
        QCOMPARE(first.pixelColor(1, 1), QColor(255, 224, 192));
        const QImage sud = b.bar->LibZone->itemIcon(3).pixmap(b.bar->LibZone->iconSize()).toImage();
        // The stored colour keeps red in its lowest byte, so 255 is pure red and not blue.
        QCOMPARE(sud.pixelColor(1, 1), QColor(255, 0, 0));
        for (QComboBox *c : {b.bar->LibEquipe, b.bar->LibZone, b.bar->ListEntPart})
            QCOMPARE(c->currentIndex(), 0);
    }

    void listFailures_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::newRow("teams") << "qx_equipes" << "Erreur lors de la lecture des équipes" << "ERreur";
        QTest::newRow("projects") << "qx_projets" << "Erreur lors de la lecture des projets" << "ERreur";
        QTest::newRow("companies") << "qx_societes" << "Erreur lors de la lecture des entreprises" << "Erreur";
        QTest::newRow("zones") << "qx_zones" << "Erreur lors de la lecture des zones" << "Erreur";
        QTest::newRow("urgencies") << "qx_urgences" << "Erreur lors de la lecture des urgences" << "Erreur";
    }
    // The catalogues are filled first and one table is then dropped, so the failure can come from
    // that table alone.
    void listFailures()
    {
        QFETCH(QString, table);
        QFETCH(QString, message);
        QFETCH(QString, title);
        QVERIFY(QxTest::openFreshSqlite());
        QVERIFY(fillCatalogues());
        QVERIFY(SharedDatabase->execute(Db::SqlStatement("drop table " + table)));
        Bar b;
        QxTest::MsgRecorder rec;
        QVERIFY(!b.bar->LoadAllFilters());
        // One broken list gives exactly one message, and the loader still reports failure to its
        // caller.
        QCOMPARE(rec.count(), 1);
        QCOMPARE(rec.messages().at(0).text, message);
        QCOMPARE(rec.messages().at(0).title, title);
        // The suspension must be lifted on the failure path too; if it stayed on, later zone
        // clicks would be ignored.
        QVERIFY(!b.state.EventsSuspended);
        // After a failed read the zone box is empty, without even its default entry.
        if (table == "qx_zones")
            QCOMPARE(b.bar->LibZone->count(), 0);
    }

    void zoneAndUrgencyEvents()
    {
        QVERIFY(QxTest::openFreshSqlite());
        QVERIFY(fillCatalogues());
        // A lower-case name among capitalised ones checks that both sorting and the key search
        // ignore case.
        QVERIFY(insert("qx_zones", {{"noidzone", 4}, {"libzone", "nord-est"}, {"coulfond", 1}, {"coultexte", 0}}));
        Bar b;
        QVERIFY(b.bar->LoadAllFilters());
        b.window.show();
        QSignalSpy refresh(b.bar, &FilterBar::refreshBoardRequested);
        // Zones: Défaut, Est, Nord, nord-est, Sud. "n" steps through both N entries, then wraps.
        QTest::keyClick(b.bar->LibZone, Qt::Key_N);
        // "Nord" is at index 2, hence row 3. The next key press moves to index 3 (row 4), and a
        // third finds no further N and wraps back to row 3.
        QCOMPARE(b.state.filters.SelectedZoneRow, 3);
        QTest::keyClick(b.bar->LibZone, Qt::Key_N);
        QCOMPARE(b.state.filters.SelectedZoneRow, 4);
        QTest::keyClick(b.bar->LibZone, Qt::Key_N);
        QCOMPARE(b.state.filters.SelectedZoneRow, 3);
        QCOMPARE(b.bar->LibZone->currentIndex(), 2);
        // Three key presses, three reloads: in the zone box a key search counts as a choice.
        QCOMPARE(refresh.count(), 3);
        QCOMPARE(b.state.filters.SelectedZoneRow, 3);
        QTest::keyClick(b.bar->LibZone, Qt::Key_X); // no entry: nothing moves, still reloads
        QCOMPARE(b.state.filters.SelectedZoneRow, 3);
        QCOMPARE(refresh.count(), 4);
        // The urgency box's search moves its position without reloading.
        QTest::keyClick(b.bar->LibUrgence, Qt::Key_U);
        // "Urgent" is at index 2, hence row 3. The reload count stays at 4, unlike after a search
        // in the zone box.
        QCOMPARE(b.state.filters.SelectedUrgencyRow, 3);
        QCOMPARE(refresh.count(), 4);
        // While events are suspended the zone click does nothing; the urgency click still counts.
        b.state.EventsSuspended = true;
        // activated() is the signal a combo box sends for a user's choice, so emitting it by hand
        // stands in for a click.
        emit b.bar->LibZone->activated(1);
        QCOMPARE(b.state.filters.SelectedZoneRow, 3);
        emit b.bar->LibUrgence->activated(1);
        QCOMPARE(b.state.filters.SelectedUrgencyRow, 2);
        QCOMPARE(refresh.count(), 5);
        b.state.EventsSuspended = false;
        emit b.bar->LibZone->activated(0);
        QCOMPARE(b.state.filters.SelectedZoneRow, 1);
        // Plain lists and the company box reload through the same signal.
        b.bar->ListEntPart->setCurrentIndex(1);
        // setCurrentIndex() does not send activated(), so the signal is emitted separately once
        // the new entry is in place.
        emit b.bar->ListEntPart->activated(1);
        // Five so far, plus one for the zone click after events were resumed and one for the
        // company box.
        QCOMPARE(refresh.count(), 7);
        QCOMPARE(b.state.filters.company.text, QStringLiteral("Acme"));
    }

    void multiSelect()
    {
        QVERIFY(QxTest::openFreshSqlite());
        QVERIFY(fillCatalogues());
        Bar b;
        QVERIFY(b.bar->FillFilterDropDown());
        b.bar->LayoutFilterBar();
        b.window.show();
        QSignalSpy refresh(b.bar, &FilterBar::refreshBoardRequested);
        QListWidget *l0 = b.bar->ListCombo[0], *l1 = b.bar->ListCombo[1];
        // Opening one drop-down closes the other, and a second click on the same button closes its
        // own list. None of these steps reloads the board.
        QTest::mouseClick(b.find<QToolButton>("BtnCombo_0"), Qt::LeftButton);
        QVERIFY(l0->isVisible());
        QTest::mouseClick(b.find<QToolButton>("BtnCombo_1"), Qt::LeftButton);
        QVERIFY(!l0->isVisible());
        QVERIFY(l1->isVisible());
        QTest::mouseClick(b.find<QToolButton>("BtnCombo_1"), Qt::LeftButton);
        QVERIFY(!l1->isVisible());
        QCOMPARE(refresh.count(), 0);
        // Unticking select-all while closed unticks entry 0 and reloads; the list stays closed.
        QTest::mouseClick(b.find<QCheckBox>("CheckCombo_1"), Qt::LeftButton);
        QCOMPARE(l1->item(0)->checkState(), Qt::Unchecked);
        QVERIFY(!l1->isVisible());
        QCOMPARE(refresh.count(), 1);
        // Ticking a value reloads with it; entry 0 stays as it was.
        l1->item(2)->setCheckState(Qt::Checked);
        // Entry 2 is "Réparation" with code 1, and the state stores it as a pair of label and
        // code. Ticking a single value does not tick "all" again.
        QCOMPARE(refresh.count(), 2);
        QVERIFY(!b.bar->CheckCombo[1]->isChecked());
        QCOMPARE(b.state.filters.taskTypes.allTicked, false);
        QCOMPARE(b.state.filters.taskTypes.ticked, (QVector<QPair<QString, QString>>{{"Réparation", "1"}}));
        // The reverse case: a value ticked while "all" is ticked leaves "all" on, in the list and
        // in the check box.
        l0->item(1)->setCheckState(Qt::Checked);
        QCOMPARE(l0->item(0)->checkState(), Qt::Checked);
        QVERIFY(b.bar->CheckCombo[0]->isChecked());
        // Escape in an open list closes it and gives the focus to its button, without a reload.
        b.bar->BtnCombo_Click(0);
        QVERIFY(l0->isVisible());
        // Taken after the list is opened, so the comparison measures the Escape key alone.
        const int before = refresh.count();
        QTest::keyClick(l0, Qt::Key_Escape);
        QVERIFY(!l0->isVisible());
        QCOMPARE(refresh.count(), before);
        // The caption stays the text of entry 0.
        QCOMPARE(b.bar->LblCombo[1]->text(), QStringLiteral("Toutes les Tâches"));
    }

    // Needs no database. Positions are checked in twips on a grid whose columns are 3400 wide and
    // whose controls start 1600 into their column.
    void layout()
    {
        Bar b;
        // The visibility settings are read during LayoutFilterBar, so they must be written first.
        QVERIFY(Module1::WriteRegistryValue("Filtres", "VEntreprise", "1"));
        QVERIFY(Module1::WriteRegistryValue("Filtres", "VZone", "0"));
        b.bar->LayoutFilterBar();
        QVERIFY(b.state.BoardInitialised);
        QCOMPARE(b.bar->List2.size(), 14);
        QCOMPARE(b.bar->List2.first(), QStringLiteral("Presentation"));
        // Twelve boxes on three rows of four; Zone and Urgence hidden.
        QVERIFY(nearTwips(twips(b.bar, b.bar->height()), 1200));
        // isHidden() is used because the window is never shown here: isVisible() would be false
        // for all the controls, while isHidden() reports just those hidden explicitly.
        QVERIFY(b.bar->LibZone->isHidden());
        QVERIFY(b.bar->LibUrgence->isHidden());
        QVERIFY(!b.bar->ListEntPart->isHidden());
        // Presentation in column 0 at 1600, 165; its day count at 3300.
        QVERIFY(nearTwips(twips(b.bar, b.bar->ComboPres->x()), 1600));
        QVERIFY(nearTwips(twips(b.bar, b.bar->ComboPres->y()), 165));
        QVERIFY(nearTwips(twips(b.bar, b.bar->TxtNbJours->x()), 3300));
        // Date in column 1: GaucheToute at 5000, TextDate after DateMoins; its label ends 50 before.
        QVERIFY(nearTwips(twips(b.bar, b.bar->GaucheToute->x()), 5000));
        QVERIFY(b.bar->TextDate->x() > b.bar->DateMoins->x());
        QLabel *dateLabel = b.bar->Lbl_Haut(2);
        QVERIFY(!dateLabel->isHidden());
        // Adds the width of the drawn text to the label's left edge to find where the text ends:
        // 5000 - 50 = 4950. Two separately rounded values are summed, hence a tolerance of two
        // pixels instead of one.
        QVERIFY(qAbs(twips(b.bar, dateLabel->x()) + twips(b.bar, dateLabel->fontMetrics().horizontalAdvance(dateLabel->text())) - 4950) <= 30);
        // The resource drop-down (now column 3 of row 0) with its button inside its right end.
        QVERIFY(nearTwips(twips(b.bar, b.bar->PicCombo[0]->x()), 3400 * 3 + 1600));
        // The box starts at 3400 * 3 + 1600 = 11800 and is 2300 wide. Its button starts 210 + 15
        // before the right end, at 13875.
        QVERIFY(qAbs(twips(b.bar, b.bar->BtnCombo[0]->x()) - (3400 * 3 + 1600 + 2300 - 210 - 15)) <= 30);
        // A hidden box stops filtering.
        b.bar->readChoices();
        // readChoices() copies the visibility of the boxes into the filter state, so a hidden zone
        // box no longer restricts the board while the visible company box still can.
        QVERIFY(!b.state.filters.zoneShown);
        QVERIFY(b.state.filters.company.shown);
    }
};

QX_TEST(TestFilterBar)
#include "test_filterbar.moc"

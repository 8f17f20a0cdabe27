// Filter bar layout from the registry section Filtres (pure computation).
#include "planning/view/filterlayout.h"
#include "tests/support/testsupport.h"
#include <QMap>

using namespace BoardData;

namespace {
// Feeds the layout from a map in place of the registry. The layout asks for a setting by name and
// passes its own default, which comes back only when the key is absent; a key holding an empty
// text would reach the layout as empty.
FilterBarLayoutResult layoutWith(const QMap<QString, QString> &values)
{
    return ComputeFilterBarLayout([&](const QString &name, const QString &def) {
        return values.contains(name) ? values.value(name) : def;
    });
}
// Keeps the order of r.ordered and skips hidden boxes, so a name's index here gives its slot in
// the grid: row = index / nbCol, column = index % nbCol.
QStringList visibleNames(const FilterBarLayoutResult &r)
{
    QStringList out;
    for (const auto &e : r.ordered)
        if (e.visible)
            out << e.name;
    return out;
}
} // namespace

class TestFilterLayout : public QObject {
    Q_OBJECT
private slots:
    void emptySection()
    {
        const auto r = layoutWith({});
        QCOMPARE(r.nbCol, 4);
        QCOMPARE(visibleNames(r), QStringList({"Presentation", "Date", "Equipe", "Zone", "Ressource", "Tache",
                                               "Client", "Etat", "Projet", "Secteur", "Etape", "Cloture"}));
        // The ordered list holds hidden boxes too: the 12 names above plus Urgence and Entreprise,
        // which need a setting of their own to show.
        QCOMPARE(r.ordered.size(), 14);
        QCOMPARE(r.rowsUsed, 3);
        QCOMPARE(r.height, 1200);
        QVERIFY(!r.find("Urgence")->visible);
        QVERIFY(!r.find("Entreprise")->visible);
        // Presentation in column 0, row 0; Etape column 2 of row 2.
        QCOMPARE(r.find("Presentation")->x, 1600);
        QCOMPARE(r.find("Presentation")->y, 165);
        QCOMPARE(r.find("Etape")->x, 3400 * 2 + 1600);
        QCOMPARE(r.find("Etape")->y, 330 * 2 + 165);
    }

    void threeColumns()
    {
        const auto r = layoutWith({{"NbCol", "3"}});
        QCOMPARE(r.nbCol, 3);
        QCOMPARE(r.rowsUsed, 4);
        QCOMPARE(r.height, 1560);
        // Zone is the fourth visible box, index 3: 3 / 3 gives row 1 and 3 % 3 gives column 0.
        // With four columns it would close row 0.
        QCOMPARE(r.find("Zone")->row, 1);
        QCOMPARE(r.find("Zone")->column, 0);
    }

    void nbColOtherThanThree_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("five") << "5";
        // A blank before the 3 is enough to fall back to four columns, whereas positions tolerate
        // blanks (" 7 " is 7 in normalisation).
        QTest::newRow("leading blank") << " 3";
        QTest::newRow("word") << "three";
    }
    void nbColOtherThanThree()
    {
        QFETCH(QString, value);
        QCOMPARE(layoutWith({{"NbCol", value}}).nbCol, 4);
    }

    void rowCountsAndHeights_data()
    {
        QTest::addColumn<int>("nbCol");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("height");
        // With no box shown the bar still counts one row and keeps that row's height.
        QTest::newRow("none") << 4 << 0 << 1 << 720;
        QTest::newRow("four of four") << 4 << 4 << 1 << 720;
        QTest::newRow("five of four") << 4 << 5 << 2 << 915;
        QTest::newRow("thirteen of three") << 3 << 13 << 5 << 1560;
        // Twelve boxes fill four rows of three, so 13 and 14 need a fifth, but the height stays at
        // the 1560 that threeColumns gets with four.
        QTest::newRow("fourteen of three") << 3 << 14 << 5 << 1560;
    }
    void rowCountsAndHeights()
    {
        QFETCH(int, nbCol);
        QFETCH(int, shown);
        QFETCH(int, rows);
        QFETCH(int, height);
        QMap<QString, QString> v{{"NbCol", QString::number(nbCol)}};
        // Each of the 14 boxes gets an explicit value, so the defaults, which hide Urgence and
        // Entreprise, cannot change the count.
        for (int i = 0; i < 14; ++i)
            v.insert(FilterBoxes[i].visibility, i < shown ? "1" : "0");
        const auto r = layoutWith(v);
        QCOMPARE(r.rowsUsed, rows);
        QCOMPARE(r.height, height);
        if (rows == 5) // the fifth row reaches past the bar's lower edge
            QCOMPARE(FilterGeometry::controlTop(4), 1485);
    }

    void ordering()
    {
        // Equal positions: the later box first; letters and "-1" count as 0, -5 before them,
        // 250 counts as 100 like "100".
        const auto r = layoutWith({{"Date", "2"}, {"Zone", "2"}, {"Equipe", "abc"}, {"Tache", "-1"},
                                   {"Client", "-5"}, {"Etat", "250"}, {"Projet", "100"},
                                   {"VUrgence", "1"}});
        QStringList names;
        for (const auto &e : r.ordered)
            names << e.name;
        // Tache and Equipe both count as 0, and Tache, the later box, goes first; Zone and Date
        // share 2 and swap in the same way.
        QCOMPARE(names.mid(0, 6), QStringList({"Client", "Tache", "Equipe", "Presentation", "Zone", "Date"}));
        // Etat (250 -> 100), Projet (100) and Urgence (999 -> 100) close the list, later boxes first.
        QCOMPARE(names.mid(11), QStringList({"Urgence", "Projet", "Etat"}));
    }

    void visibility_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("visible");
        QTest::newRow("one") << "1" << true;
        QTest::newRow("True") << "True" << false;
        // Visibility is stricter than positions: the blank is not trimmed away, and -1 hides the
        // box.
        QTest::newRow("blank one") << " 1" << false;
        QTest::newRow("minus one") << "-1" << false;
    }
    void visibility()
    {
        QFETCH(QString, value);
        QFETCH(bool, visible);
        QCOMPARE(layoutWith({{"VZone", value}}).find("Zone")->visible, visible);
    }

    void normalisation_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        // -1 becomes 0 as a special case, not through a lower bound, since -5 stays -5 below.
        // Upwards the value is capped at 100.
        QTest::newRow("minus one") << "-1" << 0.0;
        QTest::newRow("letters") << "abc" << 0.0;
        QTest::newRow("negative") << "-5" << -5.0;
        QTest::newRow("hundred") << "100" << 100.0;
        QTest::newRow("above") << "250" << 100.0;
        QTest::newRow("blanks") << " 7 " << 7.0;
        QTest::newRow("decimal") << "2.5" << 2.5;
    }
    void normalisation()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(NormaliseFilterPosition(text), value);
    }
};

// The class uses Q_OBJECT inside a .cpp file, so moc's output has to be included after it; without
// that the meta-object code is missing at link time.
QX_TEST(TestFilterLayout)
#include "test_filterlayout.moc"

/*
 * Drives the statistics windows, their report layouts, period presets, gauge and printing through
 * Qt Test, and compares what a user would see with expected texts and rows. Most window tests open
 * a backend, fill it through openFilled, show a window, set its criteria and call the same click
 * handlers its buttons use, while a message recorder collects what is told. Modal windows are met
 * by a driver callback installed before the call that opens them. The tests share process-wide
 * state (the open database, the pinned clock, the default locale, the task words, the registered
 * openers), so what a test changes there has to be put back before the next one runs.
 */
#include "tests/support/testsupport.h"
#include "core/helpers/unshownrows.h"
#include "tests/support/testdb.h"
#include "tests/statistics/statsfixture.h"
#include "tests/core/test_schema_support.h"
#include "core/codetables/codetables.h"
#include "core/connection/description.h"
#include "messaging/messagepoll.h"
#include "output/liste.h"
#include "settings/frmparam.h"
#include "shell/adminseed.h"
#include "shell/entityterms.h"
#include "tasks/data/taskrecord.h"
#include "statistics/frm_histo.h"
#include "statistics/statisticslayout.h"
#include "core/clock.h"
#include "core/openers.h"
#include "core/connection/registry.h"
#include "core/sharedstate.h"
#include "output/apercu.h"
#include "planning/view/planning.h"
#include "resources/gesressources.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QLocale>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

using namespace Statistics;

namespace {

// Opens a fresh database and adds, on top of StatsFixture, the rows that fill the windows' filter
// lists. The chain stops at the first insert that fails and returns false, so callers wrap it in
// QVERIFY. Several tests rely on these exact rows: team 5 holds resources 1 and 2, team 6 holds
// nobody, and the service holds resource 2 alone.
bool openFilled(const QString &backend)
{
    using BoardFixture::insert;
    return QxTest::openFreshBackend(backend) && StatsFixture::fill()
           && insert(QStringLiteral("qx_equipes"), {{"noequipe", 5}, {"libequipe", QStringLiteral("Alpha Ω")}})
           && insert(QStringLiteral("qx_equipes"), {{"noequipe", 6}, {"libequipe", QStringLiteral("Vide")}})
           && insert(QStringLiteral("qx_equipes_ress"), {{"noequipe", 5}, {"noressource", 1}})
           && insert(QStringLiteral("qx_equipes_ress"), {{"noequipe", 5}, {"noressource", 2}})
           && insert(QStringLiteral("qx_services"), {{"code", QStringLiteral("l'at")}, {"libelle", QStringLiteral("Atelier")}})
           && insert(QStringLiteral("qx_ressserv"), {{"noressource", 2}, {"codeserv", QStringLiteral("l'at")}})
           && insert(QStringLiteral("qx_secteurs"), {{"code", QStringLiteral("S1")}, {"libelle", QStringLiteral("Sud 中")}})
           && insert(QStringLiteral("qx_projets"), {{"code", QStringLiteral("PRJ Ω")}, {"libelle", QStringLiteral("Projet Ω")}})
           && SharedDatabase->execute(Db::SqlStatement(QStringLiteral("update qx_societes set secteursoc = 'S1' where noidsoc = 10")));
}

// Reads the entries in list order, so a comparison with a literal list checks the sorting as well
// as the content.
QStringList items(const QComboBox *c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

// The shown rows, cells joined by " | ".
QStringList shownRows(const QTreeWidget *l)
{
    QStringList out;
    for (int r = 0; r < l->topLevelItemCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < l->columnCount(); ++c)
            cells << l->topLevelItem(r)->text(c);
        out << cells.join(QStringLiteral(" | "));
    }
    return out;
}

// Brings a builder's rows to the form shownRows gives, so both can be compared as plain strings. A
// row is padded or cut to the list's column count: two cells "a", "b" in a four-column list become
// "a | b |  | ". Carriage returns are dropped from the expected text before the comparison.
QStringList expectedRows(const ResultList &rows, int columns)
{
    QStringList out;
    for (QStringList r : StatsFixture::rowsOf(rows)) {
        while (r.size() < columns)
            r << QString();
        out << r.mid(0, columns).join(QStringLiteral(" | ")).remove(QLatin1Char('\r'));
    }
    return out;
}

// What a print handed to the preview.
struct Printed {
    // Counts the previews opened since the test began; the other members describe the latest one
    // only, as the driver in printing overwrites them each time.
    int count = 0;
    QString tag;
    Preview::Tableau table;
    bool multi = false, noHeader = false;
    int depth = 0;
};

} // namespace

// Qt Test runs initTestCase once, then every slot for each of its data rows, with cleanup after
// each. A test therefore starts with no shared database and opens its own if it needs one.
class TestStatisticsWindows : public QObject {
    Q_OBJECT
private slots:
    // Whatever fails, the user reads the program's French message: never the engine's words,
    // the statement or its values (they go to the log).
    void noDatabaseTextInAMessage_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("failing");
        // Index into roads, and also the case label of the switch in noDatabaseTextInAMessage. The
        // two orders must match: a road inserted in the middle shifts the cases after it.
        QTest::addColumn<int>("road");
        // Each pattern picks the statement to break on that road. It has to match something the
        // road really executes, which the failure count at the end of the test confirms.
        const struct { const char *tag, *failing; } roads[] = {
            {"task save, its snapshot", "^insert into histo_taches_desc"},
            {"board rows", "from qx_ressources"},
            {"board bars", "from qx_taches_desc"},
            {"leave counts", "qx_conges"},
            {"message poll", "from qx_messages"},
            {"description", "qx_description"},
            {"entity words", "^(update|insert into) qx_remplacement"},
            {"pick list", "from qx_secteurs"},
        };
        for (const QString &b : QxTest::backends())
            for (int i = 0; i < int(std::size(roads)); ++i)
                QTest::newRow(qPrintable(b + QLatin1Char('/') + QLatin1String(roads[i].tag))) << b << QString::fromLatin1(roads[i].failing) << i;
    }
    void noDatabaseTextInAMessage()
    {
        QX_OPEN_BACKEND(true);
        QFETCH(QString, failing);
        QFETCH(int, road);
        // The fixture is filled before the database is wrapped, so the injected failure cannot hit
        // the set-up statements.
        QVERIFY(StatsFixture::fill());
        // The made-up engine error holds the three things looked for at the end: the word ENGINE,
        // a table prefix and SQL-like wording. If a message passed the engine's text on, the final
        // loop would find it.
        const QString engine = QStringLiteral("ENGINE-ÆØ near \"qx_x\": syntax error");
        SchemaTest::FaultyDatabase *db = SchemaTest::wrapShared();
        db->failWhen(failing, 1064, engine);
        QxTest::MsgRecorder rec;
        CurrentUserCode = QStringLiteral("dupont");
        switch (road) {
        case 0: {
            Tasks::TaskRecord t;
            t.noidtache = 1;
            t.slices = {{QDateTime(QDate(2026, 3, 16), QTime(9, 0)), QDateTime(QDate(2026, 3, 16), QTime(10, 0)), 0.1, 1}};
            t.resources = {1};
            // A failed snapshot must make the whole save report failure, not just be logged while
            // the task counts as saved.
            QVERIFY(!Tasks::SaveTask(t));
            break;
        }
        // The two board roads share one body. Bars are loaded only if the rows were, and the
        // negated conjunction holds whichever of the two loads is the one that fails.
        case 1:
        case 2: {
            BoardData::BoardState st;
            st.TextDate = QDate(2026, 3, 2);
            st.DisplayedDayCount = 7;
            BoardData::BoardRowList rows;
            BoardData::TabPlanning grid;
            QVERIFY(!(BoardData::LoadBoardRows(st, rows) && BoardData::LoadBoardBars(st, grid)));
            break;
        }
        case 3: {
            Statistics::ResultList rows;
            Statistics::RunContext ctx;
            QVERIFY(!Statistics::BuildLeaveStats(StatsFixture::march(), rows, ctx));
            break;
        }
        case 4:
            // No result is checked on this road; it is judged only by the common checks after the
            // switch, a counted failure and a message that was told.
            MessagePoll::ReceiveMessages();
            break;
        case 5:
            DialogExchange = QStringLiteral("Base Ø");
            QVERIFY(!Connection::WriteDescription());
            break;
        case 6: {
            // The words are written by the settings window, which tells what failed.
            QVERIFY(lecturesbase::EnsureAdministrators());
            FrmParam *w = FrmParamInstance.get();
            w->show();
            // The window must open normally although the failure is already armed, since the
            // pattern targets only writes to the replacement words. The recorded messages are
            // printed if it does not.
            QVERIFY2(w->Activated, qPrintable(rec.texts().join(QLatin1Char('|'))));
            for (QLineEdit *word : w->remplacementsing)
                word->setText(QStringLiteral("Ressource Ł"));
            w->Valider_Click();
            // A failed save leaves the window open, with the entered words still there to try
            // again.
            QVERIFY(w->isVisible());
            FrmParamInstance.release();
            break;
        }
        case 7: {
            General::ListWindowSetup &p = General::ListWindowParams;
            // ListWindowParams is shared by every user of the pick list, so it is reset before its
            // fields are set; otherwise settings of an earlier list could remain in it.
            p = General::NewListWindowSetup();
            p.Sql = Db::SqlStatement("select code, libelle from qx_secteurs where code = ?", {QStringLiteral("S'1")});
            p.Used[0] = p.Used[1] = true;
            QVERIFY(!Liste::Pick(nullptr));
            break;
        }
        }
        CurrentUserCode.clear();
        db->heal();
        // Proves that the armed pattern was actually hit. Without this check, a pattern that no
        // longer matches any statement would let the test pass without having broken anything.
        QVERIFY(db->failures() > 0);
        QVERIFY2(!rec.texts().isEmpty(), "the failure is told");
        // Recognises a statement by a verb followed later on the same line by one of its clause
        // words, in any letter case: "SELECT code FROM t" matches, while a sentence holding only
        // one of these words does not.
        const QRegularExpression sql(QStringLiteral("\\b(select|insert|update|delete)\\b.*\\b(from|into|set|where)\\b"),
                                     QRegularExpression::CaseInsensitiveOption);
        for (const QString &t : rec.texts()) {
            QVERIFY2(!t.contains(QStringLiteral("ENGINE")) && !t.contains(QStringLiteral("qx_")) && !sql.match(t).hasMatch(), qPrintable(t));
        }
    }

    void initTestCase()
    {
        // Dates and decimals are expected in French form, such as "0,70", so the default locale is
        // set instead of being taken from the machine.
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        // Every "current" period is computed from this moment: the month preset gives 01/03/2026
        // to 31/03/2026, and the day preset 14/03/2026 for both ends.
        Clock::setFixed(QDateTime(QDate(2026, 3, 14), QTime(10, 0)));
    }
    void cleanupTestCase()
    {
        Clock::setFixed(QDateTime());
        QLocale::setDefault(QLocale::system());
    }
    // Called by Qt Test even after a test that failed, so a database left open halfway does not
    // reach the next test. The gauge test also depends on this, as it expects no database at all.
    void cleanup() { QxTest::closeSharedDatabase(); }

    // LayoutOf takes the entity, the report type, the one-based choice in the entity list and the
    // index of the state filter. A choice of 1 is the first entry of the list, 2 or more a
    // particular resource or client; state 2 is the last entry, the tasks not done.
    void layouts()
    {
        // One resource chosen hides the entity column of the task list, not of the totals.
        ReportLayout l = LayoutOf(Entity::Resource, 0, 2, 0);
        QCOMPARE(l.columns.size(), 8);
        QCOMPARE(l.columns[0].width, 0);
        QCOMPARE(LayoutOf(Entity::Resource, 0, 1, 0).columns[0].width, 1830);
        // Report type 6 keeps its entity column even when one resource is chosen, unlike type 0
        // above, which sets the width to 0.
        QCOMPARE(LayoutOf(Entity::Resource, 6, 2, 0).columns[0].width, 1830);
        QCOMPARE(LayoutOf(Entity::Client, 3, 2, 0).columns[0].width, 0);
        QCOMPARE(LayoutOf(Entity::Client, 4, 1, 0).columns[4].title, QStringLiteral("Type de Recette"));
        // Leave reports hide the state filter.
        QVERIFY(!LayoutOf(Entity::Resource, 4, 1, 0).stateFilterShown);
        QVERIFY(LayoutOf(Entity::Resource, 0, 1, 0).stateFilterShown);
        // The task detail's end column disappears for the tasks not done.
        QCOMPARE(LayoutOf(Entity::Resource, 1, 1, 2).columns[4].width, 0);
        QCOMPARE(LayoutOf(Entity::Resource, 1, 1, 0).columns[4].title, QStringLiteral("Fin de Tâche"));
        // A client has six report types, 0 to 5, so 6 is unknown here although it is valid for a
        // resource. The -1 below is the index a QComboBox gives when nothing is selected.
        QVERIFY(!LayoutOf(Entity::Client, 6, 1, 0).known);
        QVERIFY(!LayoutOf(Entity::Resource, -1, 1, 0).known);

        // A masculine task word beginning with a vowel.
        const EntityTermArray saved = TaskTerms;
        // The words decide both elision and agreement: "d'Interventions" instead of "de Tâches",
        // and "Effectués" instead of "Effectuées". The titles and entries are rebuilt from
        // TaskTerms at each call, so the change shows at once.
        TaskTerms = {QStringLiteral("Intervention"), QStringLiteral("Interventions"), QStringLiteral("0"), QStringLiteral("1")};
        QCOMPARE(ReportTypeEntries(Entity::Resource)[3], QStringLiteral("Statistiques/Type d'Interventions"));
        QCOMPARE(TaskStateEntries(), (QStringList{"Tous", "Effectués", "Non Effectués"}));
        QCOMPARE(LayoutOf(Entity::Client, 1, 1, 0).columns[4].title, QStringLiteral("Fin d'Intervention"));
        // TaskTerms is global; the default words must be back before other tests compare texts
        // such as "Liste des Tâches".
        TaskTerms = saved;
        QCOMPARE(ReportTypeEntries(Entity::Client).last(), QStringLiteral("Solde Client"));
    }

    // The position is the row of the period list: day, week, two weeks, month, two months, year.
    // premJour is the first weekday as stored text, counted from "0" for Monday to "6" for Sunday,
    // with an empty text also meaning Monday.
    void presets_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("premJour");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::newRow("today") << 0 << QDate(2026, 3, 14) << "" << QDate(2026, 3, 14) << QDate(2026, 3, 14);
        QTest::newRow("week, Monday first, on a Sunday") << 1 << QDate(2026, 3, 15) << "0" << QDate(2026, 3, 9) << QDate(2026, 3, 15);
        QTest::newRow("week on its first day") << 1 << QDate(2026, 3, 16) << "" << QDate(2026, 3, 16) << QDate(2026, 3, 22);
        // 18 March 2026 is a Wednesday. With Sunday first, the week goes back to Sunday the 15th
        // and ends on Saturday the 21st.
        QTest::newRow("Sunday first") << 1 << QDate(2026, 3, 18) << "6" << QDate(2026, 3, 15) << QDate(2026, 3, 21);
        QTest::newRow("digits only: 2a is Wednesday") << 1 << QDate(2026, 3, 18) << "2a" << QDate(2026, 3, 18) << QDate(2026, 3, 24);
        // Only the digit is kept, so "-1" reads as 1, Tuesday. From Monday 16 March the latest
        // Tuesday is the 10th, hence a week that ends on the very day asked for.
        QTest::newRow("-1 is Tuesday") << 1 << QDate(2026, 3, 16) << "-1" << QDate(2026, 3, 10) << QDate(2026, 3, 16);
        QTest::newRow("7 is Monday") << 1 << QDate(2026, 3, 18) << "7" << QDate(2026, 3, 16) << QDate(2026, 3, 22);
        // Tells a fallback from a wrap-around: 12 modulo 7 would be 5, Saturday, and the week
        // would start on 14 March. The value 7 alone could not show the difference, as 7 modulo 7
        // is also Monday.
        QTest::newRow("12 is Monday") << 1 << QDate(2026, 3, 18) << "12" << QDate(2026, 3, 16) << QDate(2026, 3, 22);
        QTest::newRow("two weeks across the year") << 2 << QDate(2026, 12, 30) << "0" << QDate(2026, 12, 28) << QDate(2027, 1, 10);
        QTest::newRow("leap February") << 3 << QDate(2028, 2, 10) << "" << QDate(2028, 2, 1) << QDate(2028, 2, 29);
        QTest::newRow("two months from December") << 4 << QDate(2026, 12, 5) << "" << QDate(2026, 12, 1) << QDate(2027, 1, 31);
        // The end is the last day of the following month, whatever the starting day. Starting from
        // the 31st shows that the missing 31 February does not push the period into March.
        QTest::newRow("two months from a leap January") << 4 << QDate(2028, 1, 31) << "" << QDate(2028, 1, 1) << QDate(2028, 2, 29);
        QTest::newRow("year") << 5 << QDate(2026, 7, 4) << "" << QDate(2026, 1, 1) << QDate(2026, 12, 31);
    }
    void presets()
    {
        QFETCH(int, position);
        QFETCH(QDate, today);
        QFETCH(QString, premJour);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QDate f, t;
        QVERIFY(PresetPeriod(position, today, FirstWeekday(premJour), f, t));
        QCOMPARE(f, from);
        QCOMPARE(t, to);
    }

    // One heading is changed step by step, so the order of the lines matters: each expected title
    // depends on the fields still set from before. The second line appears only when a bound or a
    // state exists, and " - " separates the period from the state.
    void printTitles()
    {
        PrintHeading h;
        h.title = QStringLiteral("Liste des Tâches");
        QCOMPARE(PrintTitle(h), h.title);
        h.to = QStringLiteral("31/03/2026");
        QCOMPARE(PrintTitle(h), QStringLiteral("Liste des Tâches\rJusqu'au 31/03/2026"));
        h.to.clear();
        h.from = QStringLiteral("01/03/2026");
        h.stateText = QStringLiteral("Effectuées");
        QCOMPARE(PrintTitle(h), QStringLiteral("Liste des Tâches\rDepuis le 01/03/2026 - Tâches Effectuées"));
        h.from.clear();
        QCOMPARE(PrintTitle(h), QStringLiteral("Liste des Tâches\rTâches Effectuées"));
        QCOMPARE(PrintTitleOf(Entity::Client, 5), QStringLiteral("Bilan"));
        QCOMPARE(PrintTitleOf(Entity::Client, 2), QStringLiteral("Statistiques"));
        QCOMPARE(PrintTitleOf(Entity::Resource, 6), QStringLiteral("Charges Globales par Ressources"));
        QVERIFY(PrintTitleOf(Entity::Resource, 9).isEmpty());
    }

    void gauge()
    {
        // The recorder has to exist before the window is shown, because the lists that cannot be
        // loaded report it during the first activation.
        QxTest::MsgRecorder rec; // no database: the window's lists say so
        Frm_Histo w;
        w.geauge->setFixedWidth(256);
        w.show();
        QCOMPARE(w.geauge->width(), 256);
        w.geauge->clear();
        // The positions fit ends rounded to whole columns, halves to even, with the position left
        // one past the last column drawn. 3.4 to 3.6 becomes 3 to 4 and leaves 5; 2.5 to 2.5
        // becomes column 2 alone and leaves 3, where rounding up would leave 4.
        w.DrawGradientGauge(3.4, 3.6);
        QCOMPARE(w.PositionJauge, 5);
        w.DrawGradientGauge(2.5, 2.5);
        QCOMPARE(w.PositionJauge, 3);
        // A start beyond its end draws nothing: the position stays at the start, 5, and column 5
        // is still white, while column 2 keeps the colour of the previous call.
        w.DrawGradientGauge(5, 4);
        QCOMPARE(w.PositionJauge, 5);
        QCOMPARE(w.geauge->colourAt(2), QColor(255, 253, 1));
        QCOMPARE(w.geauge->colourAt(5), QColor(Qt::white));
        w.DrawGradientGauge(128, 128);
        // The colour depends on the column: green falls from 253 at column 2 to 128 at column 128,
        // and blue is half the column number, 1 and then 64.
        QCOMPARE(w.geauge->colourAt(128), QColor(255, 128, 64));

        // The lines are the painter's own pixels, the edges included, in the gauge as a run shows it.
        w.picattente->show();
        // Lets the layout settle after the waiting panel appears. The width is checked again
        // because the columns below, up to 255, need exactly 256 pixels.
        QApplication::processEvents();
        QCOMPARE(w.geauge->width(), 256);
        w.geauge->clear();
        QImage expected(w.geauge->size(), QImage::Format_RGB32);
        expected.fill(Qt::white);
        const QColor colours[] = {QColor(255, 255, 0), QColor(1, 2, 3), QColor(255, 0, 128), QColor(Qt::black)};
        for (int x : {0, 1, 77, 128, 254, 255}) {
            const QColor &c = colours[x % 4];
            w.geauge->drawLine(x, c);
            // The painter lives for one pass of the loop, since Qt allows only one active painter
            // on an image at a time.
            QPainter p(&expected);
            p.setPen(c);
            p.drawLine(x, 0, x, expected.height() - 1);
        }
        {
            // The frame is drawn after the lines and covers columns 0 and 255 as well as both ends
            // of every other line. The rectangle is one pixel smaller each way because drawRect
            // with a one-pixel pen paints one pixel beyond the width and height.
            QPainter p(&expected);
            p.setPen(w.geauge->palette().color(QPalette::Mid));
            p.drawRect(expected.rect().adjusted(0, 0, -1, -1));
        }
        // The grabbed picture is converted first, as two QImage objects of different formats
        // compare as unequal even when they look alike.
        QCOMPARE(w.geauge->grab().toImage().convertToFormat(QImage::Format_RGB32), expected);
        w.close();
    }

    void opening_data()
    {
        QxTest::addBackendColumn();
        QxTest::addBackendRows();
    }
    // Opened from the board: every list filled, the current month, criteria entry.
    void opening()
    {
        QX_OPEN_BACKEND(true);
        QVERIFY(openFilled(backend));
        QxTest::MsgRecorder rec;
        Frm_Histo w;
        w.show();
        QVERIFY(w.FenetreActivee);
        QCOMPARE(w.windowTitle(), QStringLiteral("Statistiques"));
        QCOMPARE(items(w.TypeEtat).size(), 9);
        QCOMPARE(w.TypeEtat->itemText(3), QStringLiteral("Statistiques/Type de Tâches"));
        QCOMPARE(items(w.EtatTache), (QStringList{"Toutes", "Effectuées", "Non Effectuées"}));
        QCOMPARE(w.TypeDate->currentText(), QStringLiteral("Mois en cours"));
        QCOMPARE(w.DtDeb->text(), QStringLiteral("01/03/2026"));
        QCOMPARE(w.DtFin->text(), QStringLiteral("31/03/2026"));
        QCOMPARE(items(w.LibEquipe), (QStringList{"/", "Alpha Ω", "Vide"}));
        QCOMPARE(items(w.LibService), (QStringList{"/", "Atelier"}));
        QCOMPARE(items(w.LibProjet), (QStringList{"Tous les projets", "Projet Ω"}));
        QCOMPARE(items(w.LibRessource), (QStringList{"Toutes", "Charlie", "Ødegård Ł", "Ωmega 中"}));
        // CodeRessource runs parallel to LibRessource: row 2 is "Ødegård Ł" with number 1. The
        // empty code in row 0 belongs to "Toutes".
        QCOMPARE(items(w.CodeRessource), (QStringList{"", "3", "1", "2"}));
        // IndexChoix is one-based, so row 0 of the list gives 1.
        QCOMPARE(w.IndexChoix, 1);
        QCOMPARE(w.ListView1->columnCount(), 8);
        QCOMPARE(w.ListView1->headerItem()->text(0), QStringLiteral("Ressource"));
        QVERIFY(w.Valider->isEnabled());
        QVERIFY(!w.Imprimer->isEnabled());
        QVERIFY(!w.findChild<QGroupBox *>(QStringLiteral("Frm_Haut_0"))->isHidden());
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("Lbl_Haut_9"))->text(), QStringLiteral("Etat Tâche :"));
        QCOMPARE(w.LibRessource->toolTip(), QStringLiteral("Sélectionnez une Ressource"));
        QVERIFY(rec.messages().isEmpty());
        QxTest::saveWindowPicture(&w, QStringLiteral("frm_histo"));
        // Enter moves through the criteria and Esc back; neither reaches the box.
        const struct { QWidget *from; int key; QWidget *to; } moves[] = {
            {w.TypeDate, Qt::Key_Return, w.DtDeb}, {w.DtDeb, Qt::Key_Escape, w.TypeDate},
            {w.CommentLike, Qt::Key_Enter, w.Valider}, {w.CommentLike, Qt::Key_Escape, w.LibProjet}};
        for (const auto &m : moves) {
            m.from->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(m.from, Qt::Key(m.key));
            // The window's own focusWidget is used, not the application's, so the check does not
            // need the window to be the active one on the desktop.
            QCOMPARE(w.focusWidget(), m.to);
        }
        QVERIFY(w.isVisible());
        QVERIFY(rec.messages().isEmpty());

        // A team narrows the resources; the chosen resource stays chosen while it is listed.
        w.LibRessource->setCurrentIndex(3);
        // Selecting a row in LibRessource does not commit the choice; EntityList_Click does. Row 3
        // becomes IndexChoix 4, and the entity column closes because a single resource is chosen.
        w.EntityList_Click();
        QCOMPARE(w.IndexChoix, 4);
        QCOMPARE(w.ListView1->columnWidth(0), 0);
        w.LibEquipe->setCurrentIndex(1);
        QCOMPARE(items(w.LibRessource), (QStringList{"Toutes", "Ødegård Ł", "Ωmega 中"}));
        // "Ωmega 中" stays chosen while its place moves: row 3 in the full list, row 2 in its team,
        // row 1 once the service is added, so IndexChoix goes 4, 3, 2. When the empty team removes
        // it, the choice falls back to "Toutes", 1.
        QCOMPARE(w.IndexChoix, 3);
        w.LibService->setCurrentIndex(1); // its code holds an apostrophe
        QCOMPARE(items(w.LibRessource), (QStringList{"Toutes", "Ωmega 中"}));
        QCOMPARE(w.IndexChoix, 2);
        w.LibEquipe->setCurrentIndex(2); // a team without members
        QCOMPARE(items(w.LibRessource), (QStringList{"Toutes"}));
        QCOMPARE(w.IndexChoix, 1);
        // A new search reloads every list and keeps the choices.
        w.Abandonner_Click();
        QCOMPARE(w.LibEquipe->currentText(), QStringLiteral("Vide"));
        QCOMPARE(w.LibService->currentText(), QStringLiteral("Atelier"));

        // The first-letter search steps through the matching entries, then starts again.
        w.LibEquipe->setCurrentIndex(0);
        w.LibService->setCurrentIndex(0);
        QCOMPARE(w.LibRessource->count(), 4);
        w.LibRessource->setCurrentIndex(0);
        w.EntityList_Click();
        // The search goes on from the current choice and wraps. From 1, "c" finds Charlie at 2,
        // "x" matches nothing and leaves 2, and "t" runs past the end and comes back to "Toutes"
        // at 1.
        const QVector<QPair<QChar, int>> keys = {{QLatin1Char('c'), 2}, {QLatin1Char('x'), 2}, {QLatin1Char('t'), 1},
                                                 {QChar(0x00F8), 3}, {QChar(0x03C9), 4}}; // ø and ω find Ø and Ω
        for (const auto &k : keys) {
            w.EntityList_TypeAhead(k.first);
            QCOMPARE(w.IndexChoix, k.second);
        }
        // Moves the visible row without committing it. IndexChoix is still 4 from the last search,
        // so validation brings the list back to row 3.
        w.LibRessource->setCurrentIndex(1);
        w.EntityList_Validate(); // leaving the list shows the chosen entry again
        QCOMPARE(w.LibRessource->currentIndex(), 3);

        // A period preset writes both boxes.
        w.TypeDate->setCurrentIndex(0);
        QCOMPARE(w.DtDeb->text(), QStringLiteral("14/03/2026"));
        QCOMPARE(w.DtFin->text(), QStringLiteral("14/03/2026"));
        QVERIFY(rec.messages().isEmpty());
        w.close();
    }

    // The counts follow the two windows' lists: nine report types for a resource, six for a
    // client. A type added to either window needs its limit raised here to be run.
    void runs_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<bool>("client");
        QTest::addColumn<int>("type");
        for (const QString &b : QxTest::backends()) {
            for (int t = 0; t < 9; ++t)
                QTest::newRow(qPrintable(QStringLiteral("resource %1/%2").arg(t).arg(b))) << b << false << t;
            for (int t = 0; t < 6; ++t)
                QTest::newRow(qPrintable(QStringLiteral("client %1/%2").arg(t).arg(b))) << b << true << t;
        }
    }
    // Every report type runs through the window and shows what its builder gives.
    void runs()
    {
        QX_OPEN_BACKEND(true);
        QFETCH(bool, client);
        QFETCH(int, type);
        QVERIFY(openFilled(backend));
        QxTest::MsgRecorder rec;
        // Both branches are cast to the common base because the conditional operator needs one
        // type; the rest of the test then treats the two windows alike.
        std::unique_ptr<StatisticsWindow> w(client ? static_cast<StatisticsWindow *>(new Frm_HistoClient)
                                                   : static_cast<StatisticsWindow *>(new Frm_Histo));
        w->show();
        w->TypeEtat->setCurrentIndex(type);
        if (type == 0)
            w->LibProjet->setCurrentIndex(1); // the project filter: one task
        w->Valider_Click();
        ResultList expected;
        RunContext quiet;
        // The builder is run again with the window's own criteria, after the window's run. The
        // comparison therefore checks that the window lists what the builder gives, not that the
        // figures themselves are right.
        QVERIFY(RunReport(KindOf(w->entity(), type), w->criteria(), expected, quiet));
        QCOMPARE(shownRows(w->ListView1), expectedRows(expected, w->ListView1->columnCount()));
        // An empty result is announced and the window stays in criteria entry, whereas a filled
        // one locks the criteria until a new search. The client's type 0 always takes the empty
        // road here, as the count check further down requires.
        if (expected.count() == 0) {
            QCOMPARE(rec.texts(), QStringList{QStringLiteral("Aucune donnée à votre requête")});
            QVERIFY(w->Valider->isEnabled());
        } else {
            QVERIFY(rec.messages().isEmpty());
            QVERIFY(!w->Valider->isEnabled());
            QVERIFY(!w->TypeEtat->isEnabled());
            QVERIFY(w->Imprimer->isEnabled());
            QVERIFY(w->Abandonner->isEnabled());
            QVERIFY(w->picattente->isHidden());
            QVERIFY(w->ListView2->isHidden());
        }
        if (type == 0)
            QCOMPARE(expected.count(), client ? 0 : 2);
        if (!client && type == 4)
            QVERIFY(shownRows(w->ListView1).join(QLatin1Char('\n')).contains(QStringLiteral("Congés payés")));
        // A new search empties the list and unlocks the criteria.
        w->Abandonner_Click();
        QCOMPARE(w->ListView1->topLevelItemCount(), 0);
        QVERIFY(w->Valider->isEnabled());
        QVERIFY(!w->Imprimer->isEnabled());
    }

    // A database whose rows hold what the program never writes, put there by plain SQL: the
    // reports show what they can (the cell they cannot fill stays empty), say once that some
    // rows could not be shown, and the log names them.
    void rowsThatCannotBeShown_data()
    {
        QxTest::addBackendColumn();
        QxTest::addBackendRows();
    }
    void rowsThatCannotBeShown()
    {
        QX_OPEN_BACKEND(true);
        QVERIFY(openFilled(backend));
        // Rows already told are remembered beyond one window. Without forgetting them, the data
        // row of a second backend could find its rows already told and see no message.
        UnshownRows::Forget();
        const bool file = SharedDatabase->kind() == Db::BackendKind::SqliteFile;
        QStringList expected;
        if (file) {
            // A client number of 2^63, which no 64-bit record number holds, linked to task 101.
            QVERIFY(BoardFixture::addClient(13, QStringLiteral("Deux puissance 63")) && BoardFixture::linkClient(101, 13));
            // The literal is one more than the largest signed 64-bit integer, so SQLite stores it
            // as a floating-point number; this is why the told text reads 9.22337203685478e+18.
            // The link table below gets the same value, so the client and its link still match.
            QVERIFY(SharedDatabase->execute(Db::SqlStatement("update qx_societes set noidsoc = 9223372036854775808 where noidsoc = 13")));
            QVERIFY(SharedDatabase->execute(Db::SqlStatement("update qx_taches_clients set noidsoc = 9223372036854775808 where noidsoc = 13")));
            Db::SqlStatement end("update qx_taches_dates set datefin = ");
            // Writes an end date of 1,048,576 letters "x". The told text may quote only its first
            // 40 followed by an ellipsis, which keeps one damaged cell from flooding the message
            // or the log.
            QVERIFY(SharedDatabase->execute(end.rawText(QString(1 << 20, QLatin1Char('x'))).sql(QStringLiteral(" where noid = 100"))));
            expected << QStringLiteral("tâche 100 : sa fin « %1… » n'est pas une date").arg(QString(40, QLatin1Char('x')))
                     << QStringLiteral("tâche 101, lien 9.22337203685478e+18 : le numéro lié « 9.22337203685478e+18 » n'est celui d'aucun enregistrement");
        } else {
            // A server's date column holds dates alone: there the unreadable end is one of zeros.
            QVERIFY(SharedDatabase->execute(Db::SqlStatement("update qx_taches_dates set datefin = '0000-00-00 00:00:00' where noid = 100")));
            expected << QStringLiteral("tâche 100 : sa fin vide");
        }
        QxTest::MsgRecorder rec;
        Frm_Histo w;
        w.show();
        w.TypeEtat->setCurrentIndex(0);
        w.Valider_Click();
        QCOMPARE(rec.count(), 1);
        QCOMPARE(rec.messages()[0].title, QStringLiteral("Attention"));
        QVERIFY(rec.messages()[0].text.startsWith(QStringLiteral("Certaines lignes de la base de données ne peuvent pas être affichées (%1)")
                                                      .arg(file ? QStringLiteral("2 lignes") : QStringLiteral("une ligne"))));
        // The order in which the rows were met does not matter, so the list is sorted; expected is
        // already written in sorted order.
        QStringList told = UnshownRows::Told();
        told.sort();
        QCOMPARE(told, expected);
        // The rows shown as before, the end that cannot be read left empty.
        const QStringList shown = shownRows(w.ListView1);
        // The last cell is the start written as digits: 05/03/2026 09:30 gives 202603050930. The
        // days and hours of the task still show although its end is empty.
        QVERIFY(shown.contains(QStringLiteral("Ødegård Ł | Réparation Ω | Société Ø,Łukasz 中文 | 05/03/2026 09:30 |  | 0,70 | 1,50 | 202603050930")));
        QVERIFY(shown.contains(QStringLiteral("Ødegård Ł | Réparation Ω | ? | 05/03/2026 09:05 | 05/03/2026 10:00 | 0,10 | 0,00 | 202603050905")));
        // Said once: the same rows in another run, or in the detail, are not told again.
        w.Abandonner_Click();
        w.TypeEtat->setCurrentIndex(1);
        w.Valider_Click();
        QCOMPARE(rec.count(), 1);
        if (!file)
            return;
        // A cost line whose date is no date (but sorts in the period): still a line of the
        // balance, its date empty, and told.
        w.Abandonner_Click();
        w.TypeEtat->setCurrentIndex(8);
        w.Valider_Click();
        QCOMPARE(rec.count(), 1);
        // Taken before the date is damaged, to show later that the balance has neither lost nor
        // gained a line.
        const int lines = w.ListView1->topLevelItemCount();
        QVERIFY(lines > 0);
        // Compared as text, the value falls between the first and last day of March, so the period
        // condition still selects the line and the failure appears only when the date is read.
        QVERIFY(SharedDatabase->execute(Db::SqlStatement("update qx_taches_couts set datecout = '2026-03-05 vers 10 h' where noidtache = 100 and rgcout = 1")));
        w.Abandonner_Click();
        w.Valider_Click();
        // The second message is due to the newly damaged line alone; the two rows told earlier
        // stay silent.
        QCOMPARE(rec.count(), 2);
        QVERIFY2(UnshownRows::Told().contains(QStringLiteral("tâche 100, ligne de coût 1 : sa date « 2026-03-05 vers 10 h » n'est pas une date")),
                 qPrintable(UnshownRows::Told().join(QLatin1Char('\n'))));
        QCOMPARE(w.ListView1->topLevelItemCount(), lines);
    }

    void clientWindow_data()
    {
        QxTest::addBackendColumn();
        QxTest::addBackendRows();
    }
    void clientWindow()
    {
        QX_OPEN_BACKEND(true);
        QVERIFY(openFilled(backend));
        QxTest::MsgRecorder rec;
        Frm_HistoClient w;
        w.show();
        QCOMPARE(items(w.Entreprise), (QStringList{"/", "Société Ø"}));
        QStringList clients = items(w.LibClient);
        // The entry without a client is expected first in the list. The others are sorted before
        // the comparison, so it does not depend on how each database orders accented and non-Latin
        // names.
        QCOMPARE(clients.takeFirst(), QStringLiteral("Sans lien avec un Client"));
        clients.sort();
        QCOMPARE(clients, (QStringList{"Mle Łukasz 中文", "Mr ????", "Société Ø"}));
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("Lbl_Haut_8"))->text(), QStringLiteral("Etat Tâche :"));
        QxTest::saveWindowPicture(&w, QStringLiteral("frm_histoclient"));
        // The sector keeps the company list whole.
        w.Entreprise->setCurrentIndex(1);
        // The company is chosen before the sector on purpose: reloading the clients for the sector
        // must leave the company selected and still part of the criteria.
        w.LibSecteur->setCurrentIndex(1);
        QCOMPARE(items(w.LibClient), (QStringList{"Sans lien avec un Client", "Société Ø"}));
        QCOMPARE(w.Entreprise->currentText(), QStringLiteral("Société Ø"));
        QCOMPARE(w.criteria().company, QStringLiteral("Société Ø"));
        QVERIFY(rec.messages().isEmpty());
    }

    void preset_data()
    {
        QxTest::addBackendColumn();
        QxTest::addBackendRows();
    }
    // Opened from a resource card: the entity frame hidden, the resource chosen.
    void preset()
    {
        QX_OPEN_BACKEND(true);
        QVERIFY(openFilled(backend));
        QxTest::MsgRecorder rec;
        StatisticsWindows::RegisterOpeners();
        bool seen = false;
        // The driver must exist before the opener is called, since the opener returns only after
        // the modal window has closed. A QVERIFY that fails inside the callback leaves the
        // callback alone, so seen proves that it ran on the right window.
        QxTest::ModalDriver driver([&](QWidget *shown) {
            auto *w = qobject_cast<Frm_Histo *>(shown);
            QVERIFY(w);
            seen = true;
            QCOMPARE(w->windowTitle(), QStringLiteral("Statistiques R1"));
            QVERIFY(w->Frm_Haut[0]->isHidden());
            // Resource number 1 is in row 2 of the list, which gives IndexChoix 3. The window
            // title uses the text passed by the caller, "R1", not the name from the database.
            QCOMPARE(w->IndexChoix, 3);
            QCOMPARE(w->ListView1->columnWidth(0), 0);
            QCOMPARE(ModalDepth, 1);
            w->Valider_Click();
            QVERIFY(w->ListView1->topLevelItemCount() > 0);
            QVERIFY(!shownRows(w->ListView1).join(QLatin1Char('\n')).contains(QStringLiteral("Ωmega 中 |")));
            QxTest::saveWindowPicture(w, QStringLiteral("frm_histo_preset"));
        });
        Openers::get<Openers::Kind::ResourceStatistics>()(nullptr, 1, QStringLiteral("R1"));
        QVERIFY(seen);
        QCOMPARE(ModalDepth, 0);
        QVERIFY(rec.messages().isEmpty());
        // Removes the registered opener, which would otherwise remain for the tests that follow.
        Openers::set<Openers::Kind::ResourceStatistics>({});
        // From a client card: the client chosen the same way.
        QString client;
        QxTest::ModalDriver clientDriver([&](QWidget *shown) {
            auto *w = qobject_cast<Frm_HistoClient *>(shown);
            QVERIFY(w);
            client = w->windowTitle() + QLatin1Char('|') + w->NoClient->text();
            QVERIFY(w->Frm_Haut[0]->isHidden());
        });
        QVERIFY(Openers::open<Openers::Kind::ClientStatistics>(nullptr, 1, QStringLiteral("Société Ø")));
        QCOMPARE(client, QStringLiteral("Statistiques Société Ø|1"));
        QCOMPARE(ModalDepth, 0);
        Openers::set<Openers::Kind::ClientStatistics>({});
    }

    // A run can be abandoned; meanwhile only its abort acts and the window stays open.
    void abort()
    {
        QVERIFY(openFilled(QStringLiteral("sqlite")));
        QxTest::MsgRecorder rec;
        Frm_Histo w;
        w.show();
        bool checked = false;
        // The timer is armed before the run and fires when the run processes events, so the
        // callback acts in the middle of Valider_Click, as a user's click would.
        QTimer::singleShot(0, &w, [&] {
            checked = true;
            QVERIFY(w.TraitementEnCours);
            QVERIFY(!w.Imprimer->isEnabled());
            QVERIFY(!w.Abandonner->isEnabled());
            QVERIFY(!w.Valider->isEnabled());
            QVERIFY(!w.picattente->isHidden());
            QVERIFY(!w.ListView2->isHidden());
            // Closing is refused with a message, while the abort button asks for confirmation and
            // then ends the run. The order of these two lines gives the order of the three
            // messages expected below.
            QVERIFY(!w.close());
            w.abatrait->click();
        });
        w.Valider_Click();
        QVERIFY(checked);
        QCOMPARE(rec.texts(), (QStringList{"Impossible de quitter\r\nTraitement en cours", "Abandonner le traitement en cours ?",
                                           "Abandon du traitement"}));
        QVERIFY(w.ListView1->topLevelItemCount() >= 1);
        QVERIFY(w.Imprimer->isEnabled());
        QVERIFY(w.isVisible());

        // Both dates are needed.
        w.Abandonner_Click();
        rec.clear();
        w.DtFin->clear();
        // 01/01/1900 counts as no date: the run is refused as if the box were empty, and the box
        // is cleared.
        w.DtDeb->setText(QStringLiteral("01/01/1900"));
        w.Valider_Click();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Dates de début et de fin obligatoires")});
        QVERIFY(w.DtDeb->text().isEmpty());
        QVERIFY(w.Valider->isEnabled());
        QVERIFY(w.close());
    }

    // Abandoned half-way through a year's task list: the run stops there, the rows made so far
    // are listed, and the window then runs the whole year.
    void abortMidYear()
    {
        using namespace BoardFixture;
        QVERIFY(QxTest::openFreshBackend(QStringLiteral("sqlite")));
        // Eight resources, a task each on every working day of 2026.
        bool ok = ensureTables() && SharedDatabase->beginTrans() && addTaskType(1, QStringLiteral("Visite"));
        for (int r = 1; r <= 8 && ok; ++r)
            ok = addResource(r, QStringLiteral("R%1").arg(r));
        int tasks = 0;
        for (QDate d(2026, 1, 1); d.year() == 2026 && ok; d = d.addDays(1)) {
            // Qt numbers Monday 1 and Sunday 7, so weekends are skipped. 2026 has 261 working
            // days, which makes 2,088 tasks; resource r works from 8 + r o'clock, from 9:00 for
            // the first to 16:00 for the eighth.
            for (int r = 1; r <= 8 && ok && d.dayOfWeek() <= 5; ++r) {
                ++tasks;
                ok = addTask(tasks, 1, QDateTime(), QDateTime())
                     && addSlice(tasks, 1, QDateTime(d, QTime(8 + r, 0)), QDateTime(d, QTime(9 + r, 0)), 1, 1) && linkResource(tasks, r);
            }
        }
        QVERIFY(ok && SharedDatabase->commitTrans());

        QxTest::MsgRecorder rec;
        Frm_Histo w;
        w.show();
        w.TypeEtat->setCurrentIndex(0);
        w.DtDeb->setText(QStringLiteral("01/01/2026"));
        w.DtFin->setText(QStringLiteral("31/12/2026"));
        // Abandon once the gauge is half drawn.
        bool pressed = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, &w, [&] {
            // A zero-interval timer fires whenever the run processes events, so this polls the
            // gauge. pressed is set before the click because the confirmation can process events
            // too, and the callback would otherwise click again.
            if (!pressed && w.TraitementEnCours && w.PositionJauge >= w.geauge->width() / 2) {
                pressed = true;
                w.abatrait->click();
            }
        });
        watch.start(0);
        w.Valider_Click();
        watch.stop();
        QVERIFY(pressed);
        QCOMPARE(rec.texts(), (QStringList{"Abandonner le traitement en cours ?", "Abandon du traitement"}));
        const int listed = w.ListView1->topLevelItemCount();
        // The gauge advances in steps and does not map exactly onto rows, so the stop is accepted
        // anywhere between a third and two thirds: with 2,088 tasks, more than 696 and fewer than
        // 1,392 rows.
        QVERIFY2(listed > tasks / 3 && listed < tasks * 2 / 3, qPrintable(QString::number(listed)));
        QVERIFY(!w.TraitementEnCours);
        QVERIFY(w.Imprimer->isEnabled());
        QVERIFY(w.isVisible());

        rec.clear();
        w.Abandonner_Click();
        QVERIFY(w.Valider->isEnabled());
        // Type and dates are entered again, so the second run does not depend on what the new
        // search leaves in them. Listing every task shows that nothing of the aborted run, such as
        // its abort flag, carries over.
        w.TypeEtat->setCurrentIndex(0);
        w.DtDeb->setText(QStringLiteral("01/01/2026"));
        w.DtFin->setText(QStringLiteral("31/12/2026"));
        w.Valider_Click();
        QCOMPARE(w.ListView1->topLevelItemCount(), tasks);
        QVERIFY(rec.messages().isEmpty());
        QVERIFY(w.close());
    }

    // A list that cannot be read closes the window at the end of its first activation.
    void failedLoader()
    {
        QVERIFY(openFilled(QStringLiteral("sqlite")));
        QVERIFY(SharedDatabase->execute(Db::SqlStatement(QStringLiteral("drop table qx_secteurs"))));
        QxTest::MsgRecorder rec;
        Frm_HistoClient w;
        w.show();
        // The window closes only after its activation has ended, so the test keeps processing
        // events until it is hidden. FenetreActivee stays false, as the opening never completed.
        QTRY_VERIFY(!w.isVisible());
        QVERIFY(!w.FenetreActivee);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Erreur lors de la lecture des secteurs")});
        QCOMPARE(rec.messages().first().title, QStringLiteral("Erreur"));
    }

    void printing_data()
    {
        QxTest::addBackendColumn();
        QxTest::addBackendRows();
    }
    void printing()
    {
        QX_OPEN_BACKEND(true);
        QVERIFY(openFilled(backend));
        QxTest::MsgRecorder rec;
        Frm_Histo w;
        w.show();
        Printed p;
        // Copies what is needed and closes the preview, which lets Imprimer_Click return. The
        // preview is not kept, so later checks read only the copies in p.
        QxTest::ModalDriver driver([&](QWidget *shown) {
            auto *a = qobject_cast<apercu *>(shown);
            QVERIFY(a);
            ++p.count;
            p.tag = a->Tag;
            p.table = a->Document.memo; // the table as handed in (the preview re-flows its own copy)
            p.multi = a->ChkMulti->isChecked();
            p.noHeader = a->PasAffEntete->isChecked();
            p.depth = ModalDepth;
            a->close();
        });
        // The handler is called directly because the button is disabled while the list is empty;
        // the handler has its own check and opens no preview.
        w.Imprimer_Click();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Rien à imprimer")});
        QCOMPARE(p.count, 0);
        rec.clear();

        // Task list of one resource, done tasks.
        w.LibRessource->setCurrentIndex(2);
        w.EntityList_Click();
        w.EtatTache->setCurrentIndex(1);
        w.Valider_Click();
        const int shown = w.ListView1->topLevelItemCount();
        QVERIFY(shown > 0);
        w.Imprimer_Click();
        QCOMPARE(p.count, 1);
        QCOMPARE(p.tag, QStringLiteral("Liste des Tâches - Ødegård Ł\rDu 01/03/2026 au 31/03/2026 - Tâches Effectuées"));
        // One row more than the list, for the header in row 0; the data starts at row 1.
        QCOMPARE(p.table.rows(), shown + 1);
        // A cell may carry display codes after a "|": B marks bold and O shading, and codes add
        // up, as in "BO". Text without a bar has no code.
        QCOMPARE(p.table.text(0, 5), QStringLiteral("Jours|B"));
        // The grid takes twice the list's widths (the preview may then narrow the whole table).
        const QVector<ListColumn> cols = w.shownColumns();
        QCOMPARE(cols[5].width, 850);
        // An empty result is enough to read the widths, as they come from the columns alone: 850
        // in the list becomes 1700 in print, and the closed column 7 stays at 0.
        QCOMPARE(PrintTable(cols, ResultList(), PrintStyle::Plain).colWidth(5), 1700);
        QCOMPARE(PrintTable(cols, ResultList(), PrintStyle::Plain).colWidth(7), 0);
        QVERIFY(p.table.text(1, 7).endsWith(QStringLiteral("|R")));
        QVERIFY(!p.table.text(1, 0).contains(QLatin1Char('|')));
        QVERIFY(p.multi);
        QVERIFY(!p.noHeader);
        QCOMPARE(p.depth, 1);
        QCOMPARE(ModalDepth, 0);

        // Cost lines: the totals row is shaded; the first cell never gets a code.
        w.Abandonner_Click();
        w.LibRessource->setCurrentIndex(0);
        w.EntityList_Click();
        w.EtatTache->setCurrentIndex(0);
        w.TypeEtat->setCurrentIndex(2);
        w.Valider_Click();
        w.Imprimer_Click();
        QCOMPARE(p.count, 2);
        // With all resources and all states chosen, the title names neither; only the period
        // remains on its second line.
        QCOMPARE(p.tag, QStringLiteral("Liste des charges\rDu 01/03/2026 au 31/03/2026"));
        const int last = p.table.rows() - 1;
        // Ensures at least one cost line between the header and the totals, so that row 1 and the
        // last row are different rows in the checks below.
        QVERIFY(last >= 2);
        QVERIFY(!p.table.text(last, 0).contains(QLatin1Char('|')));
        QVERIFY(p.table.text(last, 1).endsWith(QStringLiteral("|O")));
        QVERIFY(p.table.text(last, 5).startsWith(QStringLiteral("Total :")));
        // The column's own code comes first and the row's shading after it, whereas an ordinary
        // line in the same column has "R" alone.
        QVERIFY(p.table.text(last, 7).endsWith(QStringLiteral("|RO")));
        QVERIFY(p.table.text(1, 7).endsWith(QStringLiteral("|R")));
        QVERIFY(!p.table.text(1, 1).contains(QLatin1Char('|')));

        // Task detail: no header row, heading rows bold and shaded.
        w.Abandonner_Click();
        w.TypeEtat->setCurrentIndex(1);
        w.Valider_Click();
        w.Imprimer_Click();
        QCOMPARE(p.count, 3);
        QVERIFY(p.noHeader);
        // Rows are still counted from 1 although the header is switched off in the preview. Unlike
        // the cost lines, a heading row here has codes in its first cell too, while the row after
        // it has none there.
        QCOMPARE(p.table.text(1, 2), QStringLiteral("O|BO"));
        QVERIFY(p.table.text(1, 0).endsWith(QStringLiteral("|BO")));
        QVERIFY(!p.table.text(2, 0).contains(QLatin1Char('|')));
        QVERIFY(rec.messages().isEmpty());
        w.close();
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so the code moc generates for it has to be
// included here, after the class is complete.
QX_TEST(TestStatisticsWindows)
#include "test_windows.moc"

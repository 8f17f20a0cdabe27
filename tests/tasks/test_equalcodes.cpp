// A stored code among codes that the text comparison finds equal, as an older database holds
// them (stored apart before, ranked by the index step): every window shows the row the database
// names (the row stored with the very same text first, else the first ranked), and an
// unchanged Valider writes the code back as it was stored.
#include "tests/support/testsupport.h"
#include "tests/support/testdb.h"
#include "tests/tasks/cataloguesfixture.h"
#include "tests/tasks/taskfixture.h"
#include "clients/gessocietes.h"
#include "resources/gesressources.h"
#include "resources/worktime/gesindispo.h"
#include "resources/worktime/leaveentry.h"
#include "tasks/catalogues/gescompetences.h"
#include "tasks/data/taskrecord.h"
#include "tasks/gestaches.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QAbstractButton>
#include <QTreeWidget>

using namespace CataloguesFixture;

namespace {

// Company 1 with just its sector chosen by the caller. The other text columns get "/".
bool addCompany(const QString &sector)
{
    QVariantMap v{{"noidsoc", 1}, {"typesoc", 0}, {"libsoc", "Atelier Ø"}, {"secteursoc", sector}};
    for (const char *t : {"groupesoc", "prenomcont", "nomcont", "adrsoc", "adrcompsoc", "cpsoc", "villesoc", "payssoc", "etatsoc", "telsoc",
                          "mobsoc", "faxsoc", "websoc", "commentsoc", "nomico", "mailsoc"})
        v.insert(QString::fromLatin1(t), QStringLiteral("/"));
    return insertRow(QStringLiteral("qx_societes"), v);
}

// A child row of company 1 (noressource 0) or of resource 1 (noidsoc 0).
bool addChild(const QString &table, bool ofResource, const QVariantMap &values)
{
    QVariantMap v{{"noidsoc", ofResource ? 0 : 1}, {"noressource", ofResource ? 1 : 0}, {"hierar", 1}, {"commentaire", "/"},
                  {"ordisaisie", "X"}, {"ordimodif", "X"}};
    // The caller's values go in last, so they replace a default of the same name.
    v.insert(values);
    return insertRow(table, v);
}

// Finds a child control by type and object name together. The warning puts the name in the test
// log before a null pointer goes back to the caller.
template <class T> T *ctl(QWidget *w, const QString &name)
{
    T *c = w->findChild<T *>(name);
    if (!c)
        qWarning("no control %s", qPrintable(name));
    return c;
}

// Opens the first row from the keyboard, with Return. The row is made both current and selected
// first, and the list must already hold one.
void openFirstRow(QTreeWidget *list)
{
    list->clearSelection();
    list->setCurrentItem(list->topLevelItem(0));
    list->topLevelItem(0)->setSelected(true);
    QTest::keyClick(list, Qt::Key_Return);
}

// Shows a window and waits for it to become active, then lets its pending work finish. The result
// of the wait is dropped, so a desktop that refuses activation does not end the test here.
void show(QWidget *w)
{
    w->show();
    QApplication::setActiveWindow(w);
    (void)QxTest::waitActive(w);
    flush();
}

} // namespace

class TestEqualCodes : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after every data row, failed ones included, so each row starts from a
    // newly opened database.
    void cleanup()
    {
        flush();
        TaskFixture::close();
    }

    // Ten windows times three codes give 30 rows for a backend. The names in windows must match
    // those of the kinds table in the test, which looks them up as text.
    void storedCodeShowsAndSavesItsOwnRow_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("stored"); // the code the record holds
        QTest::addColumn<QString>("shown");  // the label of the row it names
        const char *windows[] = {"company sector", "company memo", "company document", "company contract", "resource memo",
                                 "resource work contract", "skill domain", "task urgency", "task project", "leave type"};
        // The very text first, though its twin of another case comes first in the list; a text
        // of no row names the first ranked, for accents as for case.
        const std::pair<const char *, const char *> codes[] = {{"Ab", "Zêta"}, {"aB", "Zêta"}, {"cafe", "Crème"}};
        for (const QString &backend : QxTest::backends())
            for (const char *window : windows)
                for (const auto &[stored, shown] : codes)
                    QTest::newRow(qPrintable(QStringLiteral("%1, %2/%3").arg(QString::fromLatin1(window), QString::fromUtf8(stored), backend)))
                        << backend << QString::fromLatin1(window) << QString::fromUtf8(stored) << QString::fromUtf8(shown);
    }
    void storedCodeShowsAndSavesItsOwnRow()
    {
        QX_OPEN_TASK_BACKEND(TaskFixture::open);
        QFETCH(QString, window);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        UserManagementOn = false;
        // Gives, for each window, the catalogue table to fill with equal codes and the query that
        // reads the code back from the record. The queries have no where clause, so the test must
        // store exactly one record in the table concerned. Company and resource memos share both
        // entries, since they live in one table.
        const struct {
            const char *window, *table, *column;
        } kinds[] = {
            {"company sector", "qx_secteurs", "select secteursoc from qx_societes"},
            {"company memo", "qx_typememo", "select codememo from qx_memosoc"},
            {"company document", "qx_typedoc", "select codetypedoc from qx_documents"},
            {"company contract", "qx_contrats", "select codecontrat from qx_contratsoc"},
            {"resource memo", "qx_typememo", "select codememo from qx_memosoc"},
            {"resource work contract", "qx_contrattravail", "select codecontrat from qx_resscontrat"},
            {"skill domain", "qx_domaines", "select codedomaine from qx_competences"},
            {"task urgency", "qx_urgences", "select urgence from qx_taches_desc"},
            {"task project", "qx_projets", "select codeprojet from qx_taches_desc"},
            {"leave type", "qx_conges", "select codeconge from qx_taches_desc"},
        };
        QString table, column;
        for (const auto &k : kinds)
            if (window == QLatin1String(k.window)) {
                table = QString::fromLatin1(k.table);
                column = QString::fromLatin1(k.column);
            }
        // The catalogue is filled before a record names one of its codes and before a window loads
        // its lists.
        QVERIFY(QxTest::storeEqualCodes(table));
        const bool company = window.startsWith(QLatin1String("company")), resource = window.startsWith(QLatin1String("resource"));
        // The company exists in every case, as parent of the child rows, but takes the tested code
        // just when its sector is under test.
        QVERIFY(addCompany(window == QLatin1String("company sector") ? stored : QStringLiteral("/")));
        QVERIFY(insertRow(QStringLiteral("qx_ressources"), {{"noid", 1}, {"libelle", "Martin Ł"}}));
        QVERIFY(insertRow(QStringLiteral("qx_taches"), {{"noidtache", 4}, {"libtache", "Pose"}}));
        // Number of the task or of the leave entry, kept to open the matching window later.
        qint64 task = 0;
        bool ok = true;
        if (window.endsWith(QLatin1String("memo")))
            ok = addChild(QStringLiteral("qx_memosoc"), resource, {{"rgmemo", 1}, {"codememo", stored}, {"titrememo", "Visite"}});
        else if (window == QLatin1String("company document"))
            ok = addChild(QStringLiteral("qx_documents"), false, {{"rgdoc", 1}, {"codetypedoc", stored}, {"chemin", "a.pdf"}});
        else if (window == QLatin1String("company contract"))
            ok = insertRow(QStringLiteral("qx_contratsoc"), {{"noidsoc", 1}, {"rgpcont", 1}, {"codecontrat", stored}, {"refinterne", "/"},
                                                             {"refclient", "/"}, {"hierar", 1}, {"commentaire", "/"}, {"ordisaisie", "X"},
                                                             {"ordimodif", "X"}});
        else if (window == QLatin1String("resource work contract"))
            ok = insertRow(QStringLiteral("qx_resscontrat"), {{"noressource", 1}, {"nocontrat", 1}, {"codecontrat", stored}, {"commentaire", "/"}});
        else if (window == QLatin1String("skill domain"))
            ok = insertRow(QStringLiteral("qx_competences"), {{"noid", 4}, {"codedomaine", stored}, {"libelle", "Soudure"}});
        else if (window.startsWith(QLatin1String("task"))) {
            // Tasks are stored through the real save, and the number is read from the record
            // afterwards. The field not under test holds "/", so a single code is in play.
            Tasks::TaskRecord r = TaskFixture::simpleTask();
            r.noidtache = 4;
            r.resources = {1};
            r.urgence = window == QLatin1String("task urgency") ? stored : QStringLiteral("/");
            r.codeprojet = window == QLatin1String("task project") ? stored : QStringLiteral("/");
            ok = Tasks::SaveTask(r);
            task = r.noid;
        } else if (window == QLatin1String("leave type")) {
            // A leave entry is saved by its own function, but its code is read back from
            // qx_taches_desc, the table of the tasks.
            Leave::LeaveEntry e;
            e.resource = 1;
            e.code = stored;
            e.start = TaskFixture::at(16, 9);
            e.end = TaskFixture::at(16, 18);
            e.days = 1;
            ok = Leave::SaveLeaveEntry(&e, WorkTime::Rights{{true, true, true}}) == Leave::Fault::None;
            task = e.number;
        }
        QVERIFY(ok);
        // Checked before any window opens: the record holds the code letter for letter, and there
        // is one record. A difference at the end can then come only from the window.
        QCOMPARE(UsersFixture::rowsOf(Db::SqlStatement(column)), QStringList{stored});

        // Set up before the windows so that messages shown while loading are recorded as well as
        // those shown while saving.
        QxTest::MsgRecorder rec;
        // listed starts as the expected label, because just the resource and skill branches read
        // it from a list; in the other branches its check passes by itself.
        QString got, listed = shown;
        if (company) {
            // The QPointer turns null if the window deletes itself on closing, and the delete at
            // the end of the branch then does nothing.
            QPointer<GesSocietes> w = new GesSocietes;
            w->NumberLabel()->setText(QStringLiteral("1"));
            show(w);
            if (window == QLatin1String("company sector")) {
                got = ctl<QComboBox>(w, QStringLiteral("LibSecteur"))->currentText();
                QVERIFY(!QxTest::saveWindowPicture(w, QStringLiteral("gessocietes-equalcodes")).isEmpty());
                w->Valider_Click();
            } else {
                // The family is the common end of the control names: "company memo" gives Memo,
                // hence ListViewMemo and Valid_Memo on page 5. The combo box needs its own choice,
                // as the one for documents is LibTypeDoc and not LibDoc.
                const QString family = window.endsWith(QLatin1String("memo")) ? QStringLiteral("Memo")
                                       : window.endsWith(QLatin1String("document")) ? QStringLiteral("Doc")
                                                                                    : QStringLiteral("Contrat");
                const int page = family == QLatin1String("Memo") ? 5 : family == QLatin1String("Doc") ? 6 : 2;
                const QString combo = family == QLatin1String("Memo") ? QStringLiteral("LibMemo")
                                      : family == QLatin1String("Doc") ? QStringLiteral("LibTypeDoc")
                                                                       : QStringLiteral("LibContrat");
                w->SSTab1->setCurrentIndex(page);
                openFirstRow(ctl<QTreeWidget>(w, QStringLiteral("ListView") + family));
                got = ctl<QComboBox>(w, combo)->currentText();
                // Validates the child row alone. The window is then closed without Valider, so the
                // company is not saved along with it.
                ctl<QAbstractButton>(w, QStringLiteral("Valid_") + family)->click();
                w->close();
            }
            flush();
            delete w.data();
        } else if (resource) {
            QPointer<GesRessources> w = new GesRessources;
            w->MemoNoRessource->setText(QStringLiteral("1"));
            show(w);
            const bool memo = window.endsWith(QLatin1String("memo"));
            QTreeWidget *list = memo ? w->ListViewMemo : w->ListViewContrat;
            // The label is in column 1 of the memo list and in column 0 of the contract list. It
            // is read before the row is opened, so list and form are checked separately.
            listed = list->topLevelItem(0)->text(memo ? 1 : 0);
            list->setCurrentItem(list->topLevelItem(0));
            if (memo) {
                w->ListViewMemo_DblClick();
                got = w->LibMemo->currentText();
                w->Valid_Memo_Click();
            } else {
                w->ListViewContrat_DblClick();
                got = w->LibContrat->currentText();
                w->Valid_Contrat_Click();
            }
            flush();
            delete w.data();
        } else if (window == QLatin1String("skill domain")) {
            // The skills window is modal: Open does not return until it is closed, so the driver
            // has to be in place beforehand. It works on the window from inside that call and must
            // end with Quitter. got and listed are captured by reference and are filled when Open
            // returns.
            QxTest::ModalDriver drive([&](QWidget *d) {
                auto *g = qobject_cast<GesCompetences *>(d);
                QVERIFY(g);
                listed = g->ListView1->topLevelItem(0)->text(0);
                g->ListView1->setCurrentItem(g->ListView1->topLevelItem(0));
                g->OpenSelectedSkill();
                got = g->LibDomaine->currentText();
                g->Valider->click();
                g->Quitter->click();
            });
            GesCompetences::Open(nullptr);
        } else if (window.startsWith(QLatin1String("task"))) {
            // Urgency and project are two combo boxes of the same window, so one branch serves
            // both and the choice is made when reading.
            QPointer<GesTaches> w = new GesTaches;
            w->NoTache->setText(QString::number(task));
            show(w);
            got = window == QLatin1String("task urgency") ? w->LibUrgence->currentText() : w->LibProjet->currentText();
            QVERIFY(!QxTest::saveWindowPicture(w, QStringLiteral("gestaches-equalcodes")).isEmpty());
            w->Valider->click();
            flush();
            delete w.data();
        } else {
            // The number kept in task is that of the leave entry here.
            QPointer<GesIndispo> w = new GesIndispo;
            w->NoConge->setText(QString::number(task));
            show(w);
            got = w->LibConge->currentText();
            w->Valider_Click();
            flush();
            delete w.data();
        }
        // The texts are joined so that a failure prints the messages themselves and not just their
        // count.
        QCOMPARE(rec.texts().join(QLatin1String(" | ")), QString());
        QCOMPARE(got, shown);
        QCOMPARE(listed, shown);
        // The label shown is not enough. For the stored code "aB" the window shows Zêta, whose own
        // code is "Ab"; a save that wrote the code of the displayed row would turn "aB" into "Ab"
        // and fail here.
        QCOMPARE(UsersFixture::rowsOf(Db::SqlStatement(column)), QStringList{stored});
    }
};
QX_TEST(TestEqualCodes)
#include "test_equalcodes.moc"

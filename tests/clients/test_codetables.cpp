/*
 * Tests the code tables, civilities and contract types at two levels: through their store
 * functions and through the windows that edit them. The store tests write codes that compare
 * equal, or race two stations, and then check which rows the table holds. The window tests seed a
 * table, act on the widgets with keys and clicks, and check the widgets, the stored rows and the
 * messages caught by a MsgRecorder. A modal window blocks its opener, so its steps are handed to a
 * ModalDriver before the opening call. The civility forms in memory outlive a test, so the tests
 * that change them put them back at the end.
 */
#include "tests/support/testsupport.h"
#include "tests/support/testdb.h"
#include "tests/clients/clientsfixture.h"
#include "clients/civilities.h"
#include "core/codetables/codetables.h"
#include "clients/contracttypes.h"
#include "clients/gescivilites.h"
#include "clients/gescontrats.h"
#include "core/codetables/saistables.h"
#include "core/modal.h"
#include "resources/worktime/worktimestore.h"
#include "tasks/catalogues/urgencies.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

using namespace ClientsFixture;

namespace {

// Reads one column of the top-level items in display order, so a comparison with the result checks
// the sorting of the list as well as its content.
QStringList rows(QTreeWidget *l, int column = 0)
{
    QStringList out;
    for (int i = 0; i < l->topLevelItemCount(); ++i)
        out << l->topLevelItem(i)->text(column);
    return out;
}

// Compares the first column exactly, letter case included. The loop does not stop at a match, so
// the last of several equal rows would end up current; with no match the current item stays as it
// was.
void pick(QTreeWidget *l, const QString &first)
{
    for (int i = 0; i < l->topLevelItemCount(); ++i)
        if (l->topLevelItem(i)->text(0) == first)
            l->setCurrentItem(l->topLevelItem(i));
}

// Types into a box and leaves it with Enter, as a user does.
void typeAndEnter(QLineEdit *box, const QString &text)
{
    // The focus comes first because the tests look at where it goes after Enter, and that only
    // means something if it started in this box.
    box->setFocus();
    box->setText(text);
    QTest::keyClick(box, Qt::Key_Return);
}

// The table name is joined into the SQL as it is, so pass only fixed names; the code goes through
// rawText instead.
Db::SqlStatement labelOf(const QString &table, const QString &code)
{
    Db::SqlStatement s(QStringLiteral("select libelle from ") + table + QStringLiteral(" where code = "));
    s.rawText(code);
    return s;
}

// A catalogue keyed by a text code, through its store: the label and rank of the row that a code
// and rank name (rank -1: the row the code names), a label written to one row, one row deleted.
struct Catalogue {
    // Ends the name of the data row, as in "<backend>/urgencies", so a failure tells which
    // catalogue broke.
    const char *tag;
    const char *table;
    // The markers stand between SQL quotes and are filled by plain text replacement, so a seeded
    // code or label must not contain an apostrophe.
    const char *insert; // %1 code, %2 label
    // Gives the label with the rank of the row reached, or an empty label with rank -1 when the
    // read fails or finds nothing. Returning the rank lets a test tell which of two equal codes
    // answered.
    std::function<QPair<QString, int>(const QString &, int)> read;
    std::function<bool(const QString &, int, const QString &)> save;
    std::function<bool(const QString &, int)> remove; // none where the catalogue deletes nothing
};

// Leave types are the one catalogue here whose save and delete take rights; granting them all
// keeps the rights out of what is tested.
const WorkTime::Rights AllRights = {true, true, true};

// The table is built on the first call and then kept, so the returned reference stays valid. The
// index is not checked: it must be 0 to 3, and a new entry also needs the loop bound in
// equalCodesReachTheirOwnRow_data raised.
const Catalogue &catalogue(int i)
{
    static const Catalogue all[] = {
        {"leave types", "qx_conges",
         "insert into qx_conges (code,libelle,dtdebut,dtfin,nombre,coulfond,coultexte) values ('%1','%2','1900-01-01 00:00:00',"
         "'1900-12-31 00:00:00',0,0,0)",
         [](const QString &code, int rank) {
             WorkTime::LeaveType t;
             return WorkTime::LoadLeaveType(*SharedDatabase, code, rank, &t) == WorkTime::Read::Found ? qMakePair(t.label, t.rank)
                                                                                                       : qMakePair(QString(), -1);
         },
         [](const QString &code, int rank, const QString &label) {
             WorkTime::LeaveType t;
             t.code = code;
             t.rank = rank;
             t.label = label;
             // A leave type carries dates that the common save signature has no parameter for, so
             // one fixed day fills both ends.
             t.start = t.end = QDate(2000, 1, 1);
             return WorkTime::SaveLeaveType(*SharedDatabase, t, AllRights) == Tx::Outcome::Done;
         },
         [](const QString &code, int rank) {
             // The call requires this output, but the test judges the delete by its outcome alone.
             bool inUse = false;
             return WorkTime::DeleteLeaveType(*SharedDatabase, code, rank, AllRights, &inUse) == Tx::Outcome::Done;
         }},
        {"urgencies", "qx_urgences", "insert into qx_urgences (code,libelle,coulfond,coultexte) values ('%1','%2',0,0)",
         [](const QString &code, int rank) {
             Urgencies::Urgency u;
             bool found = false;
             // The return value and found are separate answers, and both must be true before the
             // label and rank in u mean anything.
             return Urgencies::Read(*SharedDatabase, code, &u, &found, rank) && found ? qMakePair(u.label, u.rank) : qMakePair(QString(), -1);
         },
         [](const QString &code, int rank, const QString &label) {
             // The fields are filled by position: code, label, two zeros that match the seeded
             // colour columns, then the rank.
             return Urgencies::Save(*SharedDatabase, {code, label, 0, 0, rank}) == Tx::Outcome::Done;
         },
         [](const QString &code, int rank) { return Urgencies::Delete(*SharedDatabase, code, rank) == Tx::Outcome::Done; }},
        {"contract types", "qx_contrats", "insert into qx_contrats (code,libelle,duree) values ('%1','%2',0)",
         [](const QString &code, int rank) {
             ContractTypes::ContractType t;
             bool found = false;
             return ContractTypes::Read(*SharedDatabase, code, &t, &found, rank) && found ? qMakePair(t.label, t.rank) : qMakePair(QString(), -1);
         },
         [](const QString &code, int rank, const QString &label) {
             return ContractTypes::Save(*SharedDatabase, code, label, 0, rank) == Tx::Outcome::Done;
         },
         [](const QString &code, int rank) {
             qint64 inUse = 0;
             return ContractTypes::Delete(*SharedDatabase, code, &inUse, rank) == Tx::Outcome::Done;
         }},
        {"code table", "qx_secteurs", "insert into qx_secteurs (code,libelle) values ('%1','%2')",
         [](const QString &code, int rank) {
             QString label, error;
             bool found = false;
             int r = -1;
             // The rank asked for goes in by value and the rank of the row found comes back
             // through r, which starts at -1 so that a value left unset cannot pass for rank 0.
             return CodeTables::ReadLabel(*SharedDatabase, QStringLiteral("qx_secteurs"), code, &label, &found, &error, rank, &r) && found
                        ? qMakePair(label, r)
                        : qMakePair(QString(), -1);
         },
         [](const QString &code, int rank, const QString &label) {
             QString error;
             return CodeTables::SaveCode(*SharedDatabase, QStringLiteral("qx_secteurs"), code, label, &error, rank) == Tx::Outcome::Done;
         },
         {}},
    };
    return all[i];
}

// Gives the rows as "code=label" strings. They are sorted here by character value, because the
// query has no order and backends may differ: CONGE comes before CONGÉ, and lower-case rtt last. A
// failed query gives an empty list, which no comparison in this test accepts.
QStringList labels(const QString &table)
{
    QStringList out;
    Db::Recordset rs;
    if (SharedDatabase->query(Db::SqlStatement(QStringLiteral("select code, libelle from ") + table), rs))
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            out << rs.text(0) + QLatin1Char('=') + rs.text(1);
    out.sort();
    return out;
}

} // namespace

class TestCodeTables : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after each test function, and after each data row of one, so what a
    // window leaves pending is dealt with before the next row starts.
    void cleanup() { flush(); }
    void cleanupTestCase() { QxTest::closeSharedDatabase(); }

    // Codes that the text comparison made equal (CONGÉ, CONGE), an older database's rows: a
    // code names the row stored with its very text, else the first ranked; a write or a delete
    // of one row reaches that row alone, in every catalogue keyed by a text code.
    void equalCodesReachTheirOwnRow_data()
    {
        // Crosses the backends with the four catalogues: two backends, for example, would give
        // eight rows.
        QTest::addColumn<QString>("backend");
        QTest::addColumn<int>("which");
        for (const QString &b : QxTest::backends())
            for (int i = 0; i < 4; ++i)
                QTest::newRow(qPrintable(b + QLatin1Char('/') + QLatin1String(catalogue(i).tag))) << b << i;
    }
    void equalCodesReachTheirOwnRow()
    {
        QX_OPEN_BACKEND(true);
        QFETCH(int, which);
        const Catalogue &c = catalogue(which);
        const QString table = QLatin1String(c.table), insert = QString::fromUtf8(c.insert);
        {
            // The open that ranks them names them.
            QxTest::MsgRecorder told;
            // The insertion order fixes the ranks checked below: CONGÉ goes in first and gets rank
            // 0, CONGE gets rank 1. The third code, rtt, has no equal and shows that a lone row is
            // left alone.
            QVERIFY(QxTest::storeAsOlderBuild(table, {insert.arg(QStringLiteral("CONGÉ"), QStringLiteral("Congé payé")),
                                                      insert.arg(QStringLiteral("CONGE"), QStringLiteral("Conge sans solde")),
                                                      insert.arg(QStringLiteral("rtt"), QStringLiteral("RTT"))}));
            // A single message covers the whole group. The recorder lives only in this block, so
            // it catches nothing from the reads and writes that follow.
            QCOMPARE(told.count(), 1);
            QVERIFY(told.contains(QStringLiteral(" :\n«\u00a0CONGE\u00a0», «\u00a0CONGÉ\u00a0»\n\nAucune donnée")));
        }
        // Four ways to name a row. CONGÉ and CONGE each match a stored text exactly, so they give
        // ranks 0 and 1. Lower-case conge matches neither text, so it falls back to rank 0, unless
        // the caller passes rank 1 and reaches CONGE.
        QCOMPARE(c.read(QStringLiteral("CONGÉ"), -1), qMakePair(QStringLiteral("Congé payé"), 0));
        QCOMPARE(c.read(QStringLiteral("CONGE"), -1), qMakePair(QStringLiteral("Conge sans solde"), 1));
        QCOMPARE(c.read(QStringLiteral("conge"), -1), qMakePair(QStringLiteral("Congé payé"), 0));
        QCOMPARE(c.read(QStringLiteral("conge"), 1), qMakePair(QStringLiteral("Conge sans solde"), 1));

        // Code and rank together point at the second row; the full listing that follows proves
        // that the label of CONGÉ did not move with it.
        QVERIFY(c.save(QStringLiteral("CONGE"), 1, QStringLiteral("Sans solde")));
        QCOMPARE(labels(table), (QStringList{"CONGE=Sans solde", "CONGÉ=Congé payé", "rtt=RTT"}));
        // With no rank and no exact text, the save goes to the first ranked row, CONGÉ. The
        // listing still holds three rows, so conge was taken as an existing code and not added as
        // a fourth.
        QVERIFY(c.save(QStringLiteral("conge"), -1, QStringLiteral("Payé")));
        QCOMPARE(labels(table), (QStringList{"CONGE=Sans solde", "CONGÉ=Payé", "rtt=RTT"}));
        // The code table entry has an empty remove, and calling an empty std::function would
        // throw.
        if (!c.remove)
            return;
        // The exact text wins over the rank order here too: CONGE goes although CONGÉ is ranked
        // before it.
        QVERIFY(c.remove(QStringLiteral("CONGE"), -1));
        QCOMPARE(labels(table), (QStringList{"CONGÉ=Payé", "rtt=RTT"}));
    }

    void titles()
    {
        // The second index counts from zero while the table names count from one: entry 1 titles
        // qx_libre2 and entry 3 titles qx_libre4.
        FreeTableDefs[0][1] = QStringLiteral("Réseau");
        FreeTableDefs[0][3].clear();
        QCOMPARE(CodeTables::Title(QStringLiteral("qx_secteurs")), QStringLiteral("Secteurs"));
        QCOMPARE(CodeTables::Title(QStringLiteral("qx_libre2")), QStringLiteral("Réseau"));
        QCOMPARE(CodeTables::Title(QStringLiteral("qx_libre4")), QString());
        QCOMPARE(CodeTables::Title(QStringLiteral("qx_tabledonne2")), QStringLiteral("Table ????"));
        // The name must match exactly: another letter case, or a known name with more SQL behind
        // it, is not a known table.
        QVERIFY(!CodeTables::IsKnownTable(QStringLiteral("QX_SECTEURS")));
        QVERIFY(!CodeTables::IsKnownTable(QStringLiteral("qx_secteurs; drop table qx_societes")));
    }

    // The editor: new code, label of an existing one, Valider's rule, Esc, Enter, and the
    // code handed back by a double-click.
    void editorWindow_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void editorWindow()
    {
        QX_OPEN_BACKEND(true);
        QVERIFY(insertRow(QStringLiteral("qx_secteurs"), {{QStringLiteral("code"), QStringLiteral("IND")}, {QStringLiteral("libelle"), QStringLiteral("Industrie")}}));
        QxTest::MsgRecorder rec;
        // Starts with a value that Open would not return here, so the comparison after the block
        // proves that a result was assigned.
        QString picked = QStringLiteral("?");
        {
            // The steps run while Open below is still waiting on its modal window, so the driver
            // must exist before that call. A failed check inside leaves the lambda, not the test
            // function.
            QxTest::ModalDriver drive([&](QWidget *w) {
                auto *e = qobject_cast<SaisTables *>(w);
                QVERIFY(e);
                QCOMPARE(e->windowTitle(), QStringLiteral("Secteurs"));
                QCOMPARE(rows(e->ListView1), QStringList{QStringLiteral("IND")});
                QVERIFY(!e->Valider->isEnabled() && !e->Supprimer->isEnabled());
                QCOMPARE(e->focusWidget(), e->code);

                // A new code, typed with spaces, and a label with an apostrophe and accents.
                typeAndEnter(e->code, QStringLiteral("  agr "));
                // A code that is not stored yet stays editable, unlike the existing code IND
                // further down, which is locked once loaded.
                QVERIFY(e->code->isEnabled());
                // A lone slash counts as an empty label, just as spaces do, and keeps Valider off.
                for (const QString &blank : {QStringLiteral("  "), QStringLiteral("/")}) {
                    e->libelle->setText(blank);
                    QVERIFY(!e->Valider->isEnabled());
                }
                // The apostrophe and backslash would show a quoting error in the SQL, and the last
                // two characters an encoding loss.
                e->libelle->setText(QStringLiteral("L'agriculture \\ Ø中"));
                QVERIFY(e->Valider->isEnabled());
                e->Valider->click();
                // The code was stored without its spaces. The order ignores letter case: by
                // character value, IND would come before agr.
                QCOMPARE(rows(e->ListView1), (QStringList{QStringLiteral("agr"), QStringLiteral("IND")}));
                QCOMPARE(e->code->text(), QString());
                QCOMPARE(e->focusWidget(), e->code);

                // An existing code: its label is shown and the code locked; saving changes the label.
                typeAndEnter(e->code, QStringLiteral("IND"));
                QVERIFY(!e->code->isEnabled());
                QCOMPARE(e->libelle->text(), QStringLiteral("Industrie"));
                QCOMPARE(e->focusWidget(), e->libelle);
                e->libelle->setText(QStringLiteral("Industrie lourde"));
                e->Valider->click();
                // The second column is read in the same row order as the codes, so the new label
                // belongs to IND and the label of agr is untouched.
                QCOMPARE(rows(e->ListView1, 1), (QStringList{QStringLiteral("L'agriculture \\ Ø中"), QStringLiteral("Industrie lourde")}));

                // Esc in the label abandons; Esc in the code only moves back.
                typeAndEnter(e->code, QStringLiteral("IND"));
                QTest::keyClick(e->libelle, Qt::Key_Escape);
                QVERIFY(e->code->isEnabled());
                QCOMPARE(e->code->text(), QString());
                QVERIFY(e->isVisible());

                // Enter in the list loads the code and hands nothing back; a double-click does.
                pick(e->ListView1, QStringLiteral("agr"));
                QTest::keyClick(e->ListView1, Qt::Key_Return);
                QCOMPARE(e->code->text(), QStringLiteral("agr"));
                QVERIFY(!e->code->isEnabled());
                QVERIFY(e->isVisible());
                pick(e->ListView1, QStringLiteral("IND"));
                // Called directly instead of through a mouse event. It takes the current item,
                // which is why IND is picked first, and ends the modal wait so that Open returns
                // its code.
                e->ListView1_DblClick();
            });
            picked = SaisTables::Open(nullptr, QStringLiteral("qx_secteurs"));
        }
        QCOMPARE(picked, QStringLiteral("IND"));
        // Reads the table itself, since the list could show the typed text even if something else
        // had been stored.
        QCOMPARE(text(labelOf(QStringLiteral("qx_secteurs"), QStringLiteral("agr"))), QStringLiteral("L'agriculture \\ Ø中"));
        QCOMPARE(text(labelOf(QStringLiteral("qx_secteurs"), QStringLiteral("IND"))), QStringLiteral("Industrie lourde"));
        // Two rows mean that saving IND a second time updated its row instead of adding one.
        QCOMPARE(count(Db::SqlStatement("select count(*) from qx_secteurs")), 2);
        QCOMPARE(rec.count(), 0);

        // Quitter and Esc in the list hand nothing back.
        for (int way = 0; way < 2; ++way) {
            QxTest::ModalDriver drive([way](QWidget *w) {
                auto *e = qobject_cast<SaisTables *>(w);
                pick(e->ListView1, QStringLiteral("IND"));
                if (way == 0)
                    e->Quitter->click();
                else
                    QTest::keyClick(e->ListView1, Qt::Key_Escape);
            });
            QCOMPARE(SaisTables::Open(nullptr, QStringLiteral("qx_secteurs")), QString());
        }
    }

    // A table name outside the editor's list is never run: the editor says so and closes.
    void unknownTableIsRefused()
    {
        // The refusal depends on the table name and not on the backend, so one fresh SQLite
        // database is enough.
        QVERIFY(QxTest::openFreshSqlite());
        QxTest::MsgRecorder rec;
        bool loadFailed = false;
        // The callback only reads the flag and clicks nothing: the window has to close by itself
        // for Open to return. The flag is read here because the window may be gone afterwards.
        QxTest::ModalDriver drive([&](QWidget *w) { loadFailed = qobject_cast<SaisTables *>(w)->LoadFailed; });
        QCOMPARE(SaisTables::Open(nullptr, QStringLiteral("qx_societes")), QString());
        QVERIFY(loadFailed);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Table de codes inconnue : qx_societes")});
        QCOMPARE(rec.messages().first().title, QStringLiteral("Erreur"));
    }

    // Two workstations adding the same codes at once store each code once.
    void sameCodeFromTwoStations_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void sameCodeFromTwoStations()
    {
        QX_OPEN_BACKEND(true);
        // Both stations save F0 to F7, which makes 16 saves for 8 rows. A station that finds the
        // code already added by the other must still end with Done. The labels differ by station,
        // but which one remains depends on timing and is not checked.
        const int failures = raceTwoStations(8, [](Db::Database &db, int station, int i) {
            return CodeTables::SaveCode(db, QStringLiteral("qx_fonctions"), QStringLiteral("F%1").arg(i),
                                        QStringLiteral("Poste %1").arg(station), nullptr) == Tx::Outcome::Done;
        });
        QCOMPARE(failures, 0);
        QCOMPARE(count(Db::SqlStatement("select count(*) from qx_fonctions")), 8);
        // Together with the total above, this rules out doubles: a code stored twice would raise
        // the total but not the distinct count.
        QCOMPARE(count(Db::SqlStatement("select count(distinct code) from qx_fonctions")), 8);
    }

    // Civilities: trimmed in the table, as typed in memory; a missing row comes back; a
    // failed save changes nothing.
    void civilities_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void civilities()
    {
        QX_OPEN_BACKEND(true);
        // With row 2 gone, an update alone would touch nothing; the save has to create the row
        // again.
        QVERIFY(exec(Db::SqlStatement("delete from qx_civilites where numero = 2")));
        QxTest::MsgRecorder rec;
        // A QPointer turns null when its window is destroyed, which is how the test sees that the
        // window closed.
        QPointer<GesCivilites> w = GesCivilitesInstance.get();
        // Set by hand because the test takes the window straight from its instance holder; closing
        // the window must clear it.
        CivilitiesFormOpen = true;
        w->show();
        // In Civilities the first index selects short (0) or long (1) forms, and the second is the
        // numero of the row.
        QCOMPARE(w->Racc[0]->text(), Civilities[0][0]);
        w->Racc[0]->setText(QStringLiteral(" M. "));
        w->Comp[1]->setText(QStringLiteral("Mad'ame"));
        // An empty short form takes two shapes: "/" in the table, and an empty string in memory.
        w->Racc[2]->setText(QString());
        w->Comp[2]->setText(QStringLiteral("Demoiselle Ø"));
        w->Valider->click();
        flush();
        QVERIFY(!w);
        QVERIFY(!CivilitiesFormOpen);
        QCOMPARE(text(Db::SqlStatement("select racc from qx_civilites where numero = 0")), QStringLiteral("M."));
        QCOMPARE(text(Db::SqlStatement("select comp from qx_civilites where numero = 1")), QStringLiteral("Mad'ame"));
        QCOMPARE(text(Db::SqlStatement("select racc from qx_civilites where numero = 2")), QStringLiteral("/"));
        QCOMPARE(text(Db::SqlStatement("select comp from qx_civilites where numero = 2")), QStringLiteral("Demoiselle Ø"));
        QCOMPARE(Civilities[0][0], QStringLiteral(" M. "));
        QCOMPARE(Civilities[0][2], QString());
        QCOMPARE(rec.count(), 0);

        // Esc in the first short form closes without saving; elsewhere it goes back.
        w = GesCivilitesInstance.get();
        w->show();
        w->Comp[1]->setFocus();
        QTest::keyClick(w->Comp[1], Qt::Key_Escape);
        // Esc in a long form goes back to the short form of the same row, so the window is still
        // open for the next step.
        QCOMPARE(w->focusWidget(), w->Racc[1]);
        w->Racc[0]->setFocus();
        w->Racc[0]->setText(QStringLiteral("X"));
        QTest::keyClick(w->Racc[0], Qt::Key_Escape);
        flush();
        QVERIFY(!w);
        QCOMPARE(text(Db::SqlStatement("select racc from qx_civilites where numero = 0")), QStringLiteral("M."));

        // A failing write keeps the window, the typed values and the forms in memory.
        w = GesCivilitesInstance.get();
        w->show();
        // The table is dropped only after the window has loaded, so the read succeeds and the
        // write is what fails.
        QVERIFY(exec(Db::SqlStatement("drop table qx_civilites")));
        w->Racc[1]->setText(QStringLiteral("Mme2"));
        w->Valider->click();
        flush();
        QVERIFY(w);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Erreur lors de la mise à jour de la table civilite")});
        QCOMPARE(w->Racc[1]->text(), QStringLiteral("Mme2"));
        // The forms in memory change only once the write has succeeded, so the typed Mme2 must not
        // appear here.
        QCOMPARE(Civilities[0][1], QStringLiteral("Mme"));
        // The failed save left the window open, so it is let go explicitly before the forms are
        // restored.
        GesCivilitesInstance.release();
        Civilities[0][0] = QStringLiteral("Mr");
        Civilities[0][2] = QStringLiteral("Mle");
        Civilities[1][1] = QStringLiteral("Madame");
        Civilities[1][2] = QStringLiteral("Mademoiselle");
    }

    // Civilities changed by another workstation since this one opened the database: the
    // window shows them, and Valider unchanged writes them back as they are; a table that
    // cannot be read closes the window instead of showing the forms read at the open.
    void civilitiesChangedElsewhere_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void civilitiesChangedElsewhere()
    {
        QX_OPEN_BACKEND(true);
        // Taken after the open and before the other station writes, so these are the values that
        // the untouched row 0 must still have at the end.
        const QString shortOpen = Civilities[0][0], longOpen = Civilities[1][0];
        std::unique_ptr<Db::Database> other = QxTest::openSecondConnection();
        QVERIFY(other);
        QVERIFY(other->execute(Db::SqlStatement("update qx_civilites set racc = 'Dr', comp = 'Docteur 中 Ø' where numero = 1")));
        QxTest::MsgRecorder rec;
        QPointer<GesCivilites> w = GesCivilitesInstance.get();
        CivilitiesFormOpen = true;
        w->show();
        QCOMPARE(w->Racc[1]->text(), QStringLiteral("Dr"));
        QCOMPARE(w->Comp[1]->text(), QStringLiteral("Docteur 中 Ø"));
        QCOMPARE(w->Racc[0]->text(), shortOpen);
        // Showing the window refreshes the forms in memory too, before anything is saved.
        QCOMPARE(Civilities[0][1], QStringLiteral("Dr"));
        QCOMPARE(Civilities[1][1], QStringLiteral("Docteur 中 Ø"));
        QxTest::saveWindowPicture(w, QStringLiteral("gescivilites_changed_elsewhere"));
        w->Valider->click();
        flush();
        QVERIFY(!w);
        QCOMPARE(text(Db::SqlStatement("select racc from qx_civilites where numero = 1")), QStringLiteral("Dr"));
        QCOMPARE(text(Db::SqlStatement("select comp from qx_civilites where numero = 1")), QStringLiteral("Docteur 中 Ø"));
        // Valider writes back rows that nobody edited, so row 0 is checked as well as the row
        // changed elsewhere.
        QCOMPARE(text(Db::SqlStatement("select comp from qx_civilites where numero = 0")), longOpen);
        QCOMPARE(rec.count(), 0);

        QVERIFY(other->execute(Db::SqlStatement("drop table qx_civilites")));
        w = GesCivilitesInstance.get();
        CivilitiesFormOpen = true;
        w->show();
        flush();
        // The window closes itself after the failed read, which may take more than one turn of the
        // event loop, so the check is repeated until it holds or times out.
        QTRY_VERIFY(!w);
        QVERIFY(!CivilitiesFormOpen);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Erreur lors de la lecture des civilités")});
        // The failed read does not clear the forms: the values from the last good read stay.
        QCOMPARE(Civilities[0][1], QStringLiteral("Dr"));
        Civilities[0][1] = QStringLiteral("Mme");
        Civilities[1][1] = QStringLiteral("Madame");
    }

    void contractTypes_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    // Runs one window through its whole life: create, load a type with an odd duration, refuse a
    // delete, delete, and close. The steps build on each other, so the row and message counts
    // depend on this order.
    void contractTypes()
    {
        QX_OPEN_BACKEND(true);
        // The duration 40 lies outside the thirteen choices 0 to 12, and OLD is referred to below
        // as old, so the use count must ignore letter case.
        QVERIFY(insertRow(QStringLiteral("qx_contrats"), {{QStringLiteral("code"), QStringLiteral("OLD")}, {QStringLiteral("libelle"), QStringLiteral("Ancien")}, {QStringLiteral("duree"), 40}}));
        for (int i = 0; i < 3; ++i)
            QVERIFY(insertRow(QStringLiteral("qx_contratsoc"), {{QStringLiteral("noidsoc"), i + 1}, {QStringLiteral("codecontrat"), QStringLiteral("old")}}));
        QxTest::MsgRecorder rec;
        QPointer<GesContrats> w = GesContratsInstance.get();
        ContractTypesFormOpen = true;
        w->show();
        QCOMPARE(w->windowTitle(), QStringLiteral("Gestion des contrats Clients"));
        QCOMPARE(w->DureeContrat->count(), 13);
        QCOMPARE(rows(w->ListView1, 2), QStringList{QStringLiteral("/")}); // duration outside 0..12
        QCOMPARE(w->focusWidget(), w->ListView1);

        // A new type: the code kept as typed, nothing else filled, Supprimer off.
        typeAndEnter(w->CodeContrat, QStringLiteral(" MAINT "));
        QVERIFY(!w->CodeContrat->isEnabled() && w->Valider->isEnabled() && !w->Supprimer->isEnabled());
        QCOMPARE(w->focusWidget(), w->LibContrat);
        QCOMPARE(w->DureeContrat->currentIndex(), 0);
        // Valider is enabled even without a label here, unlike in SaisTables, so the rule shows up
        // as a message on the click and the window stays ready for the missing label.
        w->Valider->click();
        QCOMPARE(rec.texts().last(), QStringLiteral("Le libellé est obligatoire"));
        w->LibContrat->setText(QStringLiteral("Maintenance l'été"));
        // The index in the box is the stored duration itself: index 12 is saved as 12 and listed
        // as unlimited.
        w->DureeContrat->setCurrentIndex(12);
        w->Valider->click();
        QCOMPARE(rows(w->ListView1), (QStringList{QStringLiteral("MAINT"), QStringLiteral("OLD")}));
        QCOMPARE(rows(w->ListView1, 2), (QStringList{QStringLiteral("illimité"), QStringLiteral("/")}));
        QCOMPARE(count(Db::SqlStatement("select duree from qx_contrats where code = 'MAINT'")), 12);

        // A stored type with a duration outside the list: named, nothing chosen in its place,
        // and written back by an unchanged save.
        rec.clear();
        pick(w->ListView1, QStringLiteral("OLD"));
        QTest::keyClick(w->ListView1, Qt::Key_Return);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Cet élément enregistré n'existe plus :\n- Durée par défaut : 40")});
        QCOMPARE(w->LibContrat->text(), QStringLiteral("Ancien"));
        // Index -1 means no choice. Falling back to entry 0 would let an unchanged save replace 40
        // with 0.
        QCOMPARE(w->DureeContrat->currentIndex(), -1);
        w->Valider->click();
        QCOMPARE(count(Db::SqlStatement("select duree from qx_contrats where code = 'OLD'")), 40);
        // Still the one message from loading: saving the unchanged type adds no other.
        QCOMPARE(rec.count(), 1);
        pick(w->ListView1, QStringLiteral("OLD"));
        QTest::keyClick(w->ListView1, Qt::Key_Return);
        QVERIFY(w->Supprimer->isEnabled());

        // In use by three contracts (stored in another letter case): refused, nothing deleted.
        rec.clear();
        w->Supprimer->click();
        // The question and then the refusal. No answer was prepared, so the recorder's own reply
        // lets the delete go on to the use count.
        QCOMPARE(rec.count(), 2);
        QCOMPARE(rec.messages()[0].text, QStringLiteral("Supprimer ce code contrat ?"));
        // The second button is the default, so pressing Enter by reflex does not confirm the
        // delete.
        QCOMPARE(rec.messages()[0].defaultButton, int(Msg::Default2));
        QVERIFY(rec.messages()[1].text.startsWith(QStringLiteral("Ce code est utilisé 3 fois.\r\n")));
        QCOMPARE(count(Db::SqlStatement("select count(*) from qx_contrats where code = 'OLD'")), 1);
        QCOMPARE(count(Db::SqlStatement("select count(*) from qx_contratsoc")), 3);

        // Unused: asked once, deleted, the editor reset.
        pick(w->ListView1, QStringLiteral("MAINT"));
        w->ListView1_DblClick();
        rec.clear();
        // Prepares No for one question only. The first click therefore keeps both types, and the
        // second gets the recorder's own reply and deletes MAINT, which makes two questions in
        // all.
        rec.answer(Msg::ResNo);
        w->Supprimer->click();
        QCOMPARE(count(Db::SqlStatement("select count(*) from qx_contrats")), 2);
        w->Supprimer->click();
        QCOMPARE(rec.count(), 2);
        QCOMPARE(rows(w->ListView1), QStringList{QStringLiteral("OLD")});
        QVERIFY(w->CodeContrat->isEnabled());

        // Esc in the label resets; Esc in the list closes.
        typeAndEnter(w->CodeContrat, QStringLiteral("NEW"));
        QTest::keyClick(w->LibContrat, Qt::Key_Escape);
        QVERIFY(w->CodeContrat->isEnabled());
        QTest::keyClick(w->ListView1, Qt::Key_Escape);
        flush();
        QVERIFY(!w);
        QVERIFY(!ContractTypesFormOpen);
    }

    // Opening from a client window closes the window of the menu and shows a modal one.
    void contractTypesFromAClientWindow()
    {
        QVERIFY(QxTest::openFreshSqlite());
        QPointer<GesContrats> menuWindow = GesContratsInstance.get();
        ContractTypesFormOpen = true;
        menuWindow->show();
        bool modalShown = false;
        {
            QxTest::ModalDriver drive([&](QWidget *w) {
                // Comparing with the menu's window matters: the modal one must be a second
                // instance, not the first one shown again.
                modalShown = w != menuWindow && qobject_cast<GesContrats *>(w) != nullptr;
                // The flag must stay set while the modal window is up, although the menu's window
                // was closed to make room for it.
                QVERIFY(ContractTypesFormOpen);
                static_cast<GesContrats *>(w)->Quitter_Click();
            });
            GesContrats::OpenModal(nullptr);
        }
        flush();
        // Without this check the test could pass with the callback never run, since the checks
        // inside it would not have run either.
        QVERIFY(modalShown);
        QVERIFY(!menuWindow);
        QVERIFY(!ContractTypesFormOpen);
    }

    void pictures()
    {
        QVERIFY(QxTest::openFreshSqlite());
        QVERIFY(insertRow(QStringLiteral("qx_secteurs"), {{QStringLiteral("code"), QStringLiteral("IND")}, {QStringLiteral("libelle"), QStringLiteral("Industrie")}}));
        // The picture has to be taken before Quitter, because the click ends the modal window.
        QxTest::ModalDriver drive([](QWidget *w) {
            QVERIFY(!QxTest::saveWindowPicture(w, QStringLiteral("saistables")).isEmpty());
            static_cast<SaisTables *>(w)->Quitter->click();
        });
        SaisTables::Open(nullptr, QStringLiteral("qx_secteurs"));
        GesCivilites *c = GesCivilitesInstance.get();
        QVERIFY(!QxTest::saveWindowPicture(c, QStringLiteral("gescivilites")).isEmpty());
        GesCivilitesInstance.release();
        GesContrats *g = GesContratsInstance.get();
        QVERIFY(!QxTest::saveWindowPicture(g, QStringLiteral("gescontrats")).isEmpty());
        GesContratsInstance.release();
    }
};
// The class with Q_OBJECT is declared in a .cpp, so the code moc generates for it is included
// below, where the full class is visible.
QX_TEST(TestCodeTables)
#include "test_codetables.moc"

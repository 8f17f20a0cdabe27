// Two workstations, each in a process of its own, on one entry of a catalogue window (a window
// that reads an entry without a record lock and saves it alone): both open the entry, A changes
// a field and validates, then B validates a change of its own. B's change of another field is
// kept beside A's; B's change of the same field is refused, told, and B shows A's value. An
// entry that A deleted is not stored again by B, and a new code both typed keeps A's row.
#include "tests/support/testsupport.h"
#include "tests/support/testdb.h"
#include "tests/support/workstation.h"
#include "clients/contracttypes.h"
#include "clients/zones.h"
#include "core/codetables/codetables.h"
#include "core/helpers/listwrite.h"
#include "core/sharedstate.h"
#include "resources/worktime/worktimestore.h"
#include "tasks/catalogues/costitems.h"
#include "tasks/catalogues/skills.h"
#include "tasks/catalogues/urgencies.h"

#include <map>

namespace {

using QxTest::storedRows;
using QxTest::Workstation;

// Runs a statement on the test's own connection. It fills tables, and it also plays the other
// workstation that deletes an entry.
bool exec(const QString &sql) { return SharedDatabase->execute(Db::SqlStatement(sql)); }

// A command for a workstation is one line of text: the verb, the control, then the value. The
// value runs to the end of the line, so "set LibUrgence Très haute" keeps its space.
const QString kValider = QStringLiteral("click Valider");

// One window of the tables: its entry, how it is opened, the changes (Valider included) and
// what is stored and shown after them.
struct Entry {
    // A function and not a value, because the table is also built while the data rows are listed,
    // before a database is open. It runs only once start() has opened one.
    std::function<bool()> fill;      // stores the entry
    QStringList open;                // opens the window on the entry
    QStringList a;                   // A's change of a field
    // Entries with an empty bOther get no row for the case of two different fields.
    QStringList bOther, bSame;       // B's change of another field (none: the entry has one), of the same one
    // Gives the rows as text with "|" between the columns, and an empty text once the entry is
    // deleted.
    std::function<QString()> stored; // what the database holds of the entry
    // The same text at three moments: after fill, after A's and B's changes to different fields,
    // and after B's refused change, when only A's is there.
    QString before, afterOther, afterSame;
    // The new code test uses this control too, to see A's label arrive in B's window.
    QString shown, shownText;        // B's control that shows A's value after the refusal, and its text
    QString what, named;             // how the refusal names the entry
    // When this list is empty, removeSql is executed instead; one of the two has to be given.
    QStringList remove;              // A deletes the entry in its window (none: another workstation's statement)
    QString removeSql;
    // A new code typed on both: the commands with %1 for the label (none: numbered entries).
    QStringList created;
};

// The time slots are read through ListTimeSlots and put in the form of the other entries.
QString slotText()
{
    QVector<WorkTime::TimeSlot> list;
    // A failed read must not give an empty text, which the deletion test would take for a deleted
    // entry.
    if (!WorkTime::ListTimeSlots(*SharedDatabase, &list))
        return QStringLiteral("<failed>");
    QStringList out;
    for (const WorkTime::TimeSlot &s : list)
        out << s.label + QLatin1Char('|') + s.start + QLatin1Char('|') + s.end;
    return out.join(QLatin1Char(';'));
}

// Builds the table anew on each call; the key names the data row. The values are given by
// position, so a field added to Entry in the middle has to be added at the same place in each
// initialiser, and {} keeps the place of an empty one.
std::map<QString, Entry> entries()
{
    std::map<QString, Entry> c;
    // The full case, traced: "U1|Haute|255" becomes "U1|Très haute|255" with A's change. B's
    // colour then gives "U1|Très haute|16711680", while B's own label is refused and leaves A's
    // row as it stood.
    c[QStringLiteral("urgencies")] = {
        [] { return Urgencies::Save(*SharedDatabase, {QStringLiteral("U1"), QStringLiteral("Haute"), 255, 0}) == Tx::Outcome::Done; },
        {QStringLiteral("open GesUrgences"), QStringLiteral("open-row ListView1 U1")},
        {QStringLiteral("set LibUrgence Très haute"), kValider},
        {QStringLiteral("set PicUrgence 16711680"), kValider},
        {QStringLiteral("set LibUrgence Critique Ω"), kValider},
        [] { return storedRows(QStringLiteral("select code, libelle, coulfond from qx_urgences")); },
        QStringLiteral("U1|Haute|255"), QStringLiteral("U1|Très haute|16711680"), QStringLiteral("U1|Très haute|255"),
        QStringLiteral("LibUrgence"), QStringLiteral("Très haute"), QStringLiteral("l'urgence"), QStringLiteral("U1"),
        {QStringLiteral("click Supprimer")}, {},
        {QStringLiteral("open GesUrgences"), QStringLiteral("set CodeUrgence U9"), QStringLiteral("key CodeUrgence Enter"),
         QStringLiteral("set LibUrgence %1"), kValider}};
    // B changes two fields in one save here, the colour and the number of days, and both must be
    // kept beside A's label.
    c[QStringLiteral("leave types")] = {
        [] {
            WorkTime::LeaveType t;
            t.code = QStringLiteral("CP");
            t.label = QStringLiteral("Congés payés");
            t.start = QDate(2000, 6, 1);
            // The end comes before the start although both carry the year 2000: the period runs
            // over the new year. The window takes only day and month, as in "set DebutConge
            // 01/01".
            t.end = QDate(2000, 5, 31);
            t.number = 25;
            t.back = 255;
            return WorkTime::SaveLeaveType(*SharedDatabase, t, {true, true, true}) == Tx::Outcome::Done;
        },
        {QStringLiteral("open GesConges"), QStringLiteral("open-row ListView1 CP")},
        {QStringLiteral("set LibConge Congés annuels"), kValider},
        {QStringLiteral("set PicConge 16711680"), QStringLiteral("set NbDefConge 30"), kValider},
        {QStringLiteral("set LibConge Congés Ł"), kValider},
        [] { return storedRows(QStringLiteral("select code, libelle, nombre, coulfond from qx_conges")); },
        QStringLiteral("CP|Congés payés|25|255"), QStringLiteral("CP|Congés annuels|30|16711680"), QStringLiteral("CP|Congés annuels|25|255"),
        QStringLiteral("LibConge"), QStringLiteral("Congés annuels"), QStringLiteral("le type de congé"), QStringLiteral("CP"),
        {QStringLiteral("click Supprimer")}, {},
        {QStringLiteral("open GesConges"), QStringLiteral("set CodeConge CE"), QStringLiteral("key CodeConge Enter"),
         QStringLiteral("set LibConge %1"), QStringLiteral("set NbDefConge 5"), QStringLiteral("set DebutConge 01/01"),
         QStringLiteral("set FinConge 31/12"), kValider}};
    // Zones are numbered on saving: 0 asks for a new number, which is 1 in a fresh database, and
    // the delete statement relies on it. With no code to type, the last list stays empty. The
    // refusal names the zone "Nord", the label B opened, although A has stored "Nord-Est" by then.
    c[QStringLiteral("zones")] = {
        [] { return Zones::Save(*SharedDatabase, 0, QStringLiteral("Nord"), 255, 0, nullptr) == Tx::Outcome::Done; },
        {QStringLiteral("open DefZones"), QStringLiteral("open-row ListView1 Nord")},
        {QStringLiteral("set LibZone Nord-Est"), kValider},
        {QStringLiteral("set PicFond 16711680"), kValider},
        {QStringLiteral("set LibZone Nord 中"), kValider},
        [] { return storedRows(QStringLiteral("select noidzone, libzone, coulfond from qx_zones")); },
        QStringLiteral("1|Nord|255"), QStringLiteral("1|Nord-Est|16711680"), QStringLiteral("1|Nord-Est|255"),
        QStringLiteral("LibZone"), QStringLiteral("Nord-Est"), QStringLiteral("la zone"), QStringLiteral("Nord"),
        {}, QStringLiteral("delete from qx_zones where noidzone = 1"), {}};
    // The two domains have to exist before the skill, which refers to one by its code.
    c[QStringLiteral("skills")] = {
        [] {
            qint64 n = 0;
            return exec(QStringLiteral("insert into qx_domaines (code, libelle) values ('ELEC', 'Courant')"))
                   && exec(QStringLiteral("insert into qx_domaines (code, libelle) values ('PLOM', 'Eau')"))
                   && Skills::Save(*SharedDatabase, 0, QStringLiteral("ELEC"), QStringLiteral("Câblage"), &n) == Tx::Outcome::Done;
        },
        {QStringLiteral("open GesCompetences"), QStringLiteral("open-row ListView1 Câblage")},
        {QStringLiteral("set LibCompetence Câblage fin"), kValider},
        {QStringLiteral("set LibDomaine 2"), kValider},
        {QStringLiteral("set LibCompetence Câblage Ø"), kValider},
        [] { return storedRows(QStringLiteral("select noid, codedomaine, libelle from qx_competences")); },
        QStringLiteral("1|ELEC|Câblage"), QStringLiteral("1|PLOM|Câblage fin"), QStringLiteral("1|ELEC|Câblage fin"),
        QStringLiteral("LibCompetence"), QStringLiteral("Câblage fin"), QStringLiteral("la compétence"), QStringLiteral("Câblage"),
        {}, QStringLiteral("delete from qx_competences where noid = 1"), {}};
    // The window is opened with an argument, 1, and the entry is saved under CostItems::CostMode;
    // both have to mean the same list for the row to be found.
    c[QStringLiteral("cost items")] = {
        [] { return CostItems::Save(*SharedDatabase, 0, QStringLiteral("Déplacement"), CostItems::CostMode, 30, nullptr) == Tx::Outcome::Done; },
        {QStringLiteral("open GesCouts 1"), QStringLiteral("open-row ListView1 Déplacement")},
        {QStringLiteral("set LibCout Déplacement long"), kValider},
        {QStringLiteral("set MtCout 45"), kValider},
        {QStringLiteral("set LibCout Déplacement Ω"), kValider},
        [] {
            // Read through CostItems and written with two decimals, so the expected "30.00" does
            // not depend on how a back-end prints the amount.
            QVector<CostItems::CostItem> items;
            if (!CostItems::ReadAll(*SharedDatabase, CostItems::CostMode, &items))
                return QStringLiteral("<failed>");
            QStringList out;
            for (const CostItems::CostItem &i : items)
                out << QString::number(i.number) + QLatin1Char('|') + i.label + QLatin1Char('|') + QString::number(i.amount, 'f', 2);
            return out.join(QLatin1Char(';'));
        },
        QStringLiteral("1|Déplacement|30.00"), QStringLiteral("1|Déplacement long|45.00"), QStringLiteral("1|Déplacement long|30.00"),
        QStringLiteral("LibCout"), QStringLiteral("Déplacement long"), QStringLiteral("le coût"), QStringLiteral("Déplacement"),
        {}, QStringLiteral("delete from qx_couts where noid = 1"), {}};
    // The label is the only field B can change here besides the code, so bOther and afterOther are
    // empty and only the case of the same field is run. The controls bear the names of the
    // columns, and the row is reached with "pick" instead of "open-row".
    c[QStringLiteral("code table")] = {
        [] { return exec(QStringLiteral("insert into qx_secteurs (code, libelle) values ('S1', 'Industrie')")); },
        {QStringLiteral("open SaisTables qx_secteurs"), QStringLiteral("pick ListView1 S1")},
        {QStringLiteral("set libelle Industrie lourde"), kValider},
        {},
        {QStringLiteral("set libelle Industrie 中"), kValider},
        [] { return storedRows(QStringLiteral("select code, libelle from qx_secteurs")); },
        QStringLiteral("S1|Industrie"), QString(), QStringLiteral("S1|Industrie lourde"),
        QStringLiteral("libelle"), QStringLiteral("Industrie lourde"), QStringLiteral("le code"), QStringLiteral("S1"),
        {}, QStringLiteral("delete from qx_secteurs where code = 'S1'"),
        {QStringLiteral("open SaisTables qx_secteurs"), QStringLiteral("set code S9"), QStringLiteral("key code Enter"),
         QStringLiteral("set libelle %1"), kValider}};
    // A's change differs from the stored label only by a capital, "travail" to "Travail". The
    // comparison that refuses B's label therefore has to be case-sensitive, or B would overwrite
    // A.
    c[QStringLiteral("holidays")] = {
        [] {
            WorkTime::Holiday h;
            h.date = QDate(2000, 5, 1);
            h.label = QStringLiteral("Fête du travail");
            return WorkTime::SaveHoliday(*SharedDatabase, &h, {true, true, true}) == Tx::Outcome::Done;
        },
        {QStringLiteral("open GesJoursFer"), QStringLiteral("open-row ListView1 Fête du travail")},
        {QStringLiteral("set LibFerie Fête du Travail"), kValider},
        {QStringLiteral("set DateFerie 02/05"), kValider},
        {QStringLiteral("set LibFerie Fête Ł"), kValider},
        [] {
            QVector<WorkTime::Holiday> rows;
            if (!WorkTime::ListHolidays(*SharedDatabase, &rows))
                return QStringLiteral("<failed>");
            QStringList out;
            // The year is left out of the text: the window is given only day and month, as in "set
            // DateFerie 02/05".
            for (const WorkTime::Holiday &h : rows)
                out << h.date.toString(QStringLiteral("dd/MM")) + QLatin1Char('|') + h.label;
            return out.join(QLatin1Char(';'));
        },
        QStringLiteral("01/05|Fête du travail"), QStringLiteral("02/05|Fête du Travail"), QStringLiteral("01/05|Fête du Travail"),
        QStringLiteral("LibFerie"), QStringLiteral("Fête du Travail"), QStringLiteral("le jour férié"), QStringLiteral("Fête du travail"),
        {QStringLiteral("click Supprimer")}, {}, {}};
    // Code, label and duration: A takes the label, B the duration from 3 to 7, and the code
    // identifies the row for the refusal and the deletion.
    c[QStringLiteral("contract types")] = {
        [] { return ContractTypes::Save(*SharedDatabase, QStringLiteral("C1"), QStringLiteral("Maintenance"), 3) == Tx::Outcome::Done; },
        {QStringLiteral("open GesContrats"), QStringLiteral("open-row ListView1 C1")},
        {QStringLiteral("set LibContrat Maintenance annuelle"), kValider},
        {QStringLiteral("set DureeContrat 7"), kValider},
        {QStringLiteral("set LibContrat Maintenance Ø"), kValider},
        [] { return storedRows(QStringLiteral("select code, libelle, duree from qx_contrats")); },
        QStringLiteral("C1|Maintenance|3"), QStringLiteral("C1|Maintenance annuelle|7"), QStringLiteral("C1|Maintenance annuelle|3"),
        QStringLiteral("LibContrat"), QStringLiteral("Maintenance annuelle"), QStringLiteral("le type de contrat"), QStringLiteral("C1"),
        {QStringLiteral("click Supprimer")}, {},
        {QStringLiteral("open GesContrats"), QStringLiteral("set CodeContrat C9"), QStringLiteral("key CodeContrat Enter"),
         QStringLiteral("set LibContrat %1"), kValider}};
    // The slots are on a tab of GesHoraires that has to be selected before the row can be opened,
    // and they have buttons of their own, so kValider is not used.
    c[QStringLiteral("time slots")] = {
        [] {
            WorkTime::TimeSlot s;
            s.label = QStringLiteral("Matin");
            s.start = QStringLiteral("08:00");
            s.end = QStringLiteral("12:00");
            return WorkTime::SaveTimeSlot(*SharedDatabase, &s) == Tx::Outcome::Done;
        },
        {QStringLiteral("open GesHoraires"), QStringLiteral("set SSTab1 2"), QStringLiteral("open-row ListView1 Matin")},
        {QStringLiteral("set LibPredef Matinée"), QStringLiteral("click Valid_HorPredef")},
        {QStringLiteral("set TxtHeures_10 13"), QStringLiteral("click Valid_HorPredef")},
        {QStringLiteral("set LibPredef Matin Ω"), QStringLiteral("click Valid_HorPredef")},
        [] { return slotText(); },
        QStringLiteral("Matin|08:00|12:00"), QStringLiteral("Matinée|08:00|13:00"), QStringLiteral("Matinée|08:00|12:00"),
        QStringLiteral("LibPredef"), QStringLiteral("Matinée"), QStringLiteral("la tranche horaire"), QStringLiteral("Matin"),
        {QStringLiteral("click Supp_HorPredef")}, {}, {}};
    return c;
}

// The two workstations on a fresh database of the back-end holding the entry of window.
struct Pair {
    // The tests keep the pair in a local variable, so both workstations are gone before cleanup()
    // closes the shared database.
    std::unique_ptr<Workstation> a, b;
};

} // namespace

// start() and windowRows() stand outside the private slots, since QTest would run them as tests
// otherwise.
class TestCatalogueEntries : public QObject {
    Q_OBJECT

    // Opens the back-end's database with the entry of window, and both workstations on it.
    void start(const QString &backend, const Entry &e, Pair *p, bool fill = true)
    {
        // Receives what the workstations need to open the same database as the test.
        QString db;
        QVERIFY(QxTest::openForWorkstations(backend, &db));
        if (fill) {
            // Filling the entry must not raise a message; one here would mean that the starting
            // state is not the intended one.
            QxTest::MsgRecorder quiet;
            QVERIFY(e.fill());
            QCOMPARE(quiet.count(), 0);
            // Checks the starting row before a window opens, so a later difference comes from the
            // workstations and not from fill.
            QCOMPARE(e.stored(), e.before);
        }
        p->a = std::make_unique<Workstation>(QStringLiteral("POSTE-A"), db);
        p->b = std::make_unique<Workstation>(QStringLiteral("POSTE-B"), db);
        // Both failure texts are joined, as either workstation may be the one that did not start.
        QVERIFY2(p->a->ready() && p->b->ready(), qPrintable(p->a->failure() + p->b->failure()));
    }

    // Makes the rows for the three tests. numberedToo keeps the entries without a typed code, and
    // withOther adds the case of two different fields. With both set, the nine windows give 17
    // rows per back-end, as the code table has no other field; with neither, only the four windows
    // with a typed code remain.
    static void windowRows(bool numberedToo, bool withOther = false)
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("sameField");
        for (const QString &b : QxTest::backends())
            for (const auto &[name, e] : entries()) {
                if (!numberedToo && e.created.isEmpty())
                    continue;
                for (bool same : {false, true}) {
                    // Without withOther only the row for the same field is left, and its name
                    // needs no suffix.
                    if (!same && (!withOther || e.bOther.isEmpty()))
                        continue;
                    QTest::newRow(qPrintable(b + QLatin1Char('/') + name + (!withOther ? QString() : same ? QStringLiteral("/same field") : QStringLiteral("/other field"))))
                        << b << name << same;
                }
            }
    }

private slots:
    void cleanup() { QxTest::closeSharedDatabase(); }

    void oneEntryOnTwoWorkstations_data() { windowRows(true, true); }
    void oneEntryOnTwoWorkstations()
    {
        QFETCH(QString, backend);
        QFETCH(QString, window);
        QFETCH(bool, sameField);
        if (backend == QLatin1String("mariadb"))
            QX_REQUIRE_MARIADB();
        // A copy, because entries() returns a temporary map: a reference into it would dangle
        // after this line.
        const Entry e = entries().at(window);
        Pair p;
        start(backend, e, &p);
        // A failed check inside start() only leaves start(). Without this test the function would
        // go on with workstations that may not exist.
        if (QTest::currentTestFailed())
            return;
        // Both windows read the entry before either one saves. If B opened after A's save, it
        // would start from A's value and there would be no conflict to detect.
        QVERIFY2(p.a->run(e.open), qPrintable(p.a->failure()));
        QVERIFY2(p.b->run(e.open), qPrintable(p.b->failure()));
        QVERIFY2(p.a->run(e.a), qPrintable(p.a->failure()));
        // run() has to succeed even when the save is refused: the refusal shows in messages(), not
        // in the result of the command.
        QVERIFY2(p.b->run(sameField ? e.bSame : e.bOther), qPrintable(p.b->failure()));
        QCOMPARE(p.a->messages(), QStringList());
        QCOMPARE(e.stored(), sameField ? e.afterSame : e.afterOther);
        if (!sameField) {
            QCOMPARE(p.b->messages(), QStringList());
            return;
        }
        // A message is recorded as title, "|" and text. The text comes from the function in
        // ListWrite, so the test checks which refusal is given and for which entry without
        // repeating the wording.
        QCOMPARE(p.b->messages(), QStringList{QStringLiteral("Attention|") + ListWrite::ConflictText(e.what, {e.named})});
        // Besides the refusal, B's field must now hold A's value, so a further save from B starts
        // from what is stored.
        QCOMPARE(p.b->get(e.shown), e.shownText);
    }

    // A deletes the entry (in its window, or as another workstation's statement) while B's
    // window shows it: B's change stores nothing, is told, and B's list drops the entry.
    void entryDeletedMeanwhile_data() { windowRows(true); }
    void entryDeletedMeanwhile()
    {
        QFETCH(QString, backend);
        QFETCH(QString, window);
        if (backend == QLatin1String("mariadb"))
            QX_REQUIRE_MARIADB();
        const Entry e = entries().at(window);
        Pair p;
        start(backend, e, &p);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(p.a->run(e.open), qPrintable(p.a->failure()));
        QVERIFY2(p.b->run(e.open), qPrintable(p.b->failure()));
        if (e.remove.isEmpty())
            QVERIFY(exec(e.removeSql));
        else
            QVERIFY2(p.a->run(e.remove), qPrintable(p.a->failure()));
        // Makes sure the entry is really gone before B saves; otherwise the same check after B's
        // save would prove nothing.
        QCOMPARE(e.stored(), QString());
        QVERIFY2(p.b->run(e.bSame), qPrintable(p.b->failure()));
        // B's save must not turn into an insert of the missing row.
        QCOMPARE(e.stored(), QString());
        QCOMPARE(p.b->messages(), QStringList{QStringLiteral("Attention|") + ListWrite::EntryRefusalText(e.what, e.named, {ListWrite::GoneKey})});
        // The entry was the only one in a fresh database, so a list that has dropped it is empty.
        QCOMPARE(p.b->get(QStringLiteral("ListView1")), QString());
    }

    // Both type one new code and validate: A's row is stored, B's is refused with the code
    // named and B shows A's row.
    void newCodeOnTwoWorkstations_data() { windowRows(false); }
    void newCodeOnTwoWorkstations()
    {
        QFETCH(QString, backend);
        QFETCH(QString, window);
        if (backend == QLatin1String("mariadb"))
            QX_REQUIRE_MARIADB();
        const Entry e = entries().at(window);
        Pair p;
        // The table starts empty, so what is stored later can only come from the two workstations.
        start(backend, e, &p, false);
        if (QTest::currentTestFailed())
            return;
        auto typed = [&](const QString &label) {
            QStringList out;
            // replace() changes the string it is called on, so it works on a copy and the command
            // keeps its %1 for the other label.
            for (const QString &c : e.created)
                out << QString(c).replace(QStringLiteral("%1"), label);
            return out;
        };
        // B types the code before A's save: its window takes it as new.
        const QStringList b = typed(QStringLiteral("Critique B"));
        // The first three commands open the window, type the code and confirm it with Enter; the
        // rest fill in the fields and validate. The lists in entries() have to keep this order, or
        // the split falls in the wrong place.
        QVERIFY2(p.a->run(typed(QStringLiteral("Urgente A")).mid(0, 3)), qPrintable(p.a->failure()));
        QVERIFY2(p.b->run(b.mid(0, 3)), qPrintable(p.b->failure()));
        // A saves only now, when B has already confirmed the same code as a new one. B's insert
        // then meets A's row.
        QVERIFY2(p.a->run(typed(QStringLiteral("Urgente A")).mid(3)), qPrintable(p.a->failure()));
        // Kept as a reference: B's refused save must leave this text exactly as it is, with no
        // second row and no changed field.
        const QString storedByA = e.stored();
        QVERIFY2(storedByA.contains(QStringLiteral("Urgente A")), qPrintable(storedByA));
        QVERIFY2(p.b->run(b.mid(3)), qPrintable(p.b->failure()));
        QCOMPARE(e.stored(), storedByA);
        QCOMPARE(p.a->messages(), QStringList());
        // The code is the third word of the second command: "set CodeUrgence U9" gives "U9".
        const QString code = e.created.at(1).section(QLatin1Char(' '), 2);
        QCOMPARE(p.b->messages(), QStringList{QStringLiteral("Attention|") + ListWrite::EntryRefusalText(e.what, code, {ListWrite::ExistsKey})});
        // B's typed label is replaced by the one stored under the code, so B goes on from A's row.
        QCOMPARE(p.b->get(e.shown), QStringLiteral("Urgente A"));
    }
};

QX_TEST(TestCatalogueEntries)
#include "test_catalogue_entries.moc"

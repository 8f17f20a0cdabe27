// A record that task rows refer to, deleted at one workstation while another saves a task, a
// leave entry or a task type's skills that refer to it, each a process of its own: the first
// holds after its check (a delete that checks nothing, after its delete of the record's uses),
// before it commits, and the second comes in then. Whichever commits first stands and the other
// meets it: a save after the delete is refused with the box naming the record, and a delete
// after the save refuses, resets or deletes as it does for any use of the record, so that
// nothing is left referring to a record that has gone. On the file, a server and two nodes of a
// cluster.
#include "tests/shell/test_users_fixture.h"
#include "tests/support/actionworkstation.h"
#include "tests/support/testdb.h"
#include "tests/support/testsupport.h"
#include "tests/support/workstation.h"
#include "tests/tasks/taskfixture.h"

#include "core/sharedstate.h"
#include "tasks/data/taskrecord.h"

#include <QRegularExpression>

namespace {

// What each catalogue's records are, and the task 100 (type 1, urgency U1, resource 1, client 1)
// that refers to the first of each.
bool fill()
{
    using UsersFixture::insertRow;
    bool ok = QxTest::withoutUserManagement();
    for (const auto &[n, label] : {std::pair<int, const char *>{1, "Pose"}, {2, "Dépannage Ω"}})
        ok = ok && insertRow(QStringLiteral("qx_taches"), {{"noidtache", n}, {"libtache", QString::fromUtf8(label)}, {"duree", "00:00"},
                                                           {"durde", "00:00"}, {"dura", "00:00"}});
    for (const auto &[code, label] : {std::pair<const char *, const char *>{"U1", "Haute"}, {"U2", "Très haute Ø"}})
        ok = ok && insertRow(QStringLiteral("qx_urgences"), {{"code", QString::fromLatin1(code)}, {"libelle", QString::fromUtf8(label)}});
    ok = ok && SharedDatabase->execute(Db::SqlStatement(QxTest::leaveTypeInsert(QStringLiteral("CP"), QStringLiteral("Congés payés"))))
         && SharedDatabase->execute(Db::SqlStatement(QxTest::leaveTypeInsert(QStringLiteral("MAL"), QStringLiteral("Maladie Ł"))));
    for (const auto &[n, label] : {std::pair<int, const char *>{1, "Alpha"}, {2, "Łukasz"}})
        ok = ok && UsersFixture::addResource(n, QString::fromUtf8(label))
             && insertRow(QStringLiteral("qx_societes"), {{"noidsoc", n}, {"libsoc", QString::fromUtf8(n == 1 ? "Martin SARL" : "Dupont 中")}});
    ok = ok && insertRow(QStringLiteral("qx_competences"), {{"noid", 1}, {"codedomaine", "ELEC"}, {"libelle", "Câblage"}})
         && UsersFixture::addUser(QStringLiteral("paul"), QStringLiteral("Paul"), {}) && UsersFixture::addUser(QStringLiteral("zoé"), QStringLiteral("Zoé"), {});
    Tasks::TaskRecord r;
    r.noid = 100;
    r.noidtache = 1;
    r.urgence = QStringLiteral("U1");
    r.commentaire = QStringLiteral("Révision");
    r.slices = {{TaskFixture::at(16, 9), TaskFixture::at(16, 12), 0.5, 0}};
    r.resources = {1};
    r.clients = {1};
    return ok && Tasks::SaveTask(r) && r.noid == 100;
}

// What the statements read, each as QxTest::storedRows gives it, joined by " / ".
QString stored(const QStringList &statements)
{
    QStringList parts;
    for (const QString &sql : statements)
        parts << QxTest::storedRows(sql);
    return parts.join(QStringLiteral(" / "));
}

} // namespace

class TestReferenceDeletes : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { QxTest::closeSharedDatabase(); }

    void deleteMeetsASave_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<bool>("deleteHeld");       // which of the two holds: the delete, or the save
        QTest::addColumn<QStringList>("remove");     // the delete, and the statement it holds after
        QTest::addColumn<QStringList>("save");       // the save, and the statement it holds after
        QTest::addColumn<QString>("saved");          // the save's last line when it is written
        QTest::addColumn<QString>("refusal");        // its box when it comes after the delete ("" none)
        QTest::addColumn<QString>("removedAfter");   // the delete's last line when it comes after the save
        QTest::addColumn<QStringList>("what");       // the records and their uses, read at the end ...
        QTest::addColumn<QString>("deleteFirst");    // ... when the delete committed first
        QTest::addColumn<QString>("saveFirst");      // ... when the save did
        const QString choose = QStringLiteral("choose 100 ");
        const struct {
            const char *tag;
            QStringList remove, save;
            const char *saved;
            QString refusal;
            const char *removedAfter;
            QStringList what;
            const char *deleteFirst, *saveFirst;
        } cases[] = {
            {"task type",
             {"delete-entry task-type 2", "select count(*) from histo_taches_desc"},
             {choose + "task-type 2", "select noidtache from qx_taches where noidtache in"}, "M",
             QStringLiteral("Le Type de Tâche « Dépannage Ω » n'existe plus : choisissez-en un autre pour enregistrer."), "R",
             {"select noidtache from qx_taches order by 1", "select noid, noidtache from qx_taches_desc"}, "1 / 100|1", "1;2 / 100|2"},
            {"urgency",
             {"delete-entry urgency U2", "select count(*) from qx_taches_desc where urgence"},
             {choose + "urgency U2", "select code,0 from qx_urgences where code"}, "M",
             QStringLiteral("L'urgence « Très haute Ø » n'existe plus : choisissez-en une autre pour enregistrer."), "U",
             {"select code from qx_urgences order by 1", "select noid, urgence from qx_taches_desc"}, "U1 / 100|U1", "U1 / 100|/"},
            {"leave type",
             {"delete-entry leave-type MAL", "select count(*) from qx_taches_desc where codeconge"},
             {"leave 1 MAL", "select code,0 from qx_conges where code"}, "U",
             QStringLiteral("Le type de congé « Maladie Ł » n'existe plus : choisissez-en un autre pour enregistrer."), "R",
             {"select code from qx_conges order by 1", "select codeconge from qx_taches_desc order by 1"}, "CP / /", "CP;MAL / /;MAL"},
            {"skill of a task type",
             {"delete-entry task-type 2", "select count(*) from histo_taches_desc"},
             {"add-skill 2 1", "select noidcomp from qx_tachescompetences where noidtache"}, "U", QString(), "R",
             {"select noidtache from qx_taches order by 1", "select noidtache, noidcomp from qx_tachescompetences"}, "1 / ", "1;2 / 2|1"},
            {"resource",
             {"delete-entry resource 2", "select t.noid from qx_taches_ressources t"},
             {choose + "resource 2", "select noid from qx_ressources where noid in"}, "M",
             QStringLiteral("La Ressource « Łukasz » n'existe plus : la liste est relue."), "U",
             {"select noid from qx_ressources order by 1", "select noid from qx_taches_desc", "select noid, noidressource from qx_taches_ressources"},
             "1 / 100 / 100|1", "1 /  / "},
            {"client",
             {"delete-entry client 2", "delete from qx_taches_clients where"},
             {choose + "client 2", "select noidsoc from qx_societes where noidsoc in"}, "M",
             QStringLiteral("Le Client « Dupont 中 » n'existe plus : la liste est relue."), "U",
             {"select noidsoc from qx_societes order by 1", "select noid, noidsoc from qx_taches_clients"}, "1 / 100|1", "1 / "},
            {"reminder recipient",
             {"delete-entry user zoé", "delete from qx_alertes where codeutil "},
             {choose + "recipient zoé", "select codeutil from qx_utilisateurs where codeutil"}, "M",
             QStringLiteral("L'utilisateur « zoé » n'existe plus : la liste est relue."), "U",
             {"select count(*) from qx_utilisateurs", "select count(*) from qx_alertes"}, "1 / 0", "1 / 0"},
        };
        for (const char *b : {"sqlite", "mariadb", "galera"})
            for (const auto &c : cases)
                for (bool deleteHeld : {true, false})
                    QTest::newRow(qPrintable(QStringLiteral("%1/%2 held/%3").arg(QString::fromLatin1(c.tag), deleteHeld ? "delete" : "save", b)))
                        << b << deleteHeld << c.remove << c.save << c.saved << c.refusal << c.removedAfter << c.what << c.deleteFirst
                        << c.saveFirst;
    }
    void deleteMeetsASave()
    {
        QFETCH(QString, backend);
        QFETCH(bool, deleteHeld);
        QFETCH(QStringList, remove);
        QFETCH(QStringList, save);
        QFETCH(QString, saved);
        QFETCH(QString, refusal);
        QFETCH(QString, removedAfter);
        QFETCH(QStringList, what);
        if (backend == QLatin1String("mariadb"))
            QX_REQUIRE_MARIADB();
        else if (backend == QLatin1String("galera"))
            QX_REQUIRE_GALERA();
        QString a, b; // the databases of the held workstation and of the second
        QVERIFY(QxTest::openForTwoWorkstations(backend, &a, &b));
        ComputerName = QStringLiteral("POSTE-T");
        QVERIFY(fill());

        const QStringList &held = deleteHeld ? remove : save, &other = deleteHeld ? save : remove;
        auto words = [](const QString &action) { return action.split(QLatin1Char(' ')); };
        QxTest::ActionWorkstation firstOne(a, QStringList{QStringLiteral("POSTE-A"), QStringLiteral("--hold"), held.at(1)} + words(held.at(0)));
        QVERIFY(firstOne.waitFor(QStringLiteral("H")));
        QxTest::ActionWorkstation secondOne(b, QStringList{QStringLiteral("POSTE-B")} + words(other.at(0)));
        QxTest::letSecondComeIn(backend, firstOne, secondOne);
        const QStringList byHeld = firstOne.end(), bySecond = secondOne.end();
        const QString seen = byHeld.join(QStringLiteral(" | ")) + QStringLiteral(" || ") + bySecond.join(QStringLiteral(" | "));
        QVERIFY2(!byHeld.isEmpty() && !bySecond.isEmpty(), qPrintable(seen));

        // On one database the held one commits first; on two nodes the second does.
        const bool heldFirst = backend != QLatin1String("galera");
        const bool deleteFirst = deleteHeld == heldFirst;
        const QStringList &byDelete = deleteHeld ? byHeld : bySecond, &bySave = deleteHeld ? bySecond : byHeld;
        const QRegularExpression box(QStringLiteral("^E "));
        if (deleteFirst) {
            QVERIFY2(byDelete.endsWith(QStringLiteral("U")) && byDelete.filter(box).isEmpty(), qPrintable(seen));
            QVERIFY2(bySave.endsWith(QStringLiteral("R")), qPrintable(seen));
            QCOMPARE(bySave.filter(box), refusal.isEmpty() ? QStringList() : QStringList{QStringLiteral("E ") + refusal});
        } else {
            QVERIFY2(bySave.endsWith(saved) && bySave.filter(box).isEmpty(), qPrintable(seen));
            QVERIFY2(byDelete.endsWith(removedAfter) && byDelete.filter(box).isEmpty(), qPrintable(seen));
        }
        // Read once this node has applied the other node's commit.
        if (backend == QLatin1String("galera"))
            QVERIFY(SharedDatabase->execute(Db::SqlStatement("set session wsrep_sync_wait = 15")));
        if (deleteFirst)
            QTEST(stored(what), "deleteFirst");
        else
            QTEST(stored(what), "saveFirst");
    }
};

QX_TEST(TestReferenceDeletes)
#include "test_referencedeletes.moc"

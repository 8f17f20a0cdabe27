// Two workstations, each in a process of its own, on one list: both open the window, A changes
// a row and validates, then B validates a change of its own. Another row of B's stands beside
// A's; a change of A's row is refused, told to B, and B's window shows A's row.
#include "tests/support/testsupport.h"
#include "tests/support/testdb.h"
#include "tests/support/actionworkstation.h"
#include "tests/support/workstation.h"
#include "clients/freedefinitions.h"
#include "clients/gescivilites.h"
#include "core/helpers/listwrite.h"
#include "core/connection/scrambler.h"
#include "core/sharedstate.h"
#include "resources/resourcestore.h"
#include "resources/worktime/hourprofile.h"
#include "resources/worktime/worktimestore.h"
#include "shell/adminseed.h"
#include "shell/users.h"
#include "tasks/catalogues/skills.h"
#include "tasks/catalogues/steps.h"
#include "tasks/catalogues/tasktypes.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {

// A statement's rows, each as its texts joined by "|", joined by ";".
QString rows(const QString &sql)
{
    Db::Recordset rs;
    if (!SharedDatabase->query(Db::SqlStatement(sql), rs)) {
        SharedDatabase->clearError();
        return QStringLiteral("<failed>");
    }
    QStringList out;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        QStringList r;
        for (int c = 0; c < rs.columnCount(); ++c)
            r << rs.text(c);
        out << r.join(QLatin1Char('|'));
    }
    return out.join(QLatin1Char(';'));
}

bool exec(const QString &sql) { return SharedDatabase->execute(Db::SqlStatement(sql)); }

// One window of the table: how its database is filled, how it is opened, the changes (Valider
// included) and what is stored and shown after them.
struct Case {
    std::function<bool()> fill;
    QStringList open;                 // the commands that open the window on the list
    QStringList a, b;                 // A's change, then B's change of another row
    QStringList aSame, bSame;         // A's change, then B's change of the same row
    std::function<QString()> stored;  // what the database holds of the list
    QString both;                     // after a then b
    QString afterSame;                // after aSame then bSame (refused)
    QString shown, shownText;         // B's control that shows A's row after the refusal, and its text
    QString named;                    // the row the refusal names
};

const QString kValider = QStringLiteral("click Valider");

QString userText()
{
    Users::UserRecord u;
    if (Users::ReadUser(QStringLiteral("dupont"), &u) != Users::Lookup::Found)
        return QStringLiteral("<none>");
    Db::SqlStatement s(QStringLiteral("select nogroupe from qx_utilgroupe where codeutil = "));
    s.rawText(Codage::EncodeText(QStringLiteral("dupont"))).sql(QStringLiteral(" order by nogroupe"));
    Db::Recordset rs;
    QStringList groups;
    if (SharedDatabase->query(s, rs))
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            groups << rs.text(0);
    return u.label + QStringLiteral(" / ") + groups.join(QLatin1Char(';'));
}

std::map<QString, Case> cases()
{
    std::map<QString, Case> c;
    c[QStringLiteral("civilities")] = {
        [] { return exec(QStringLiteral("update qx_civilites set racc = 'M.', comp = 'Monsieur' where numero = 0"))
                    && exec(QStringLiteral("update qx_civilites set racc = 'Mme', comp = 'Madame' where numero = 1")); },
        {QStringLiteral("open GesCivilites")},
        {QStringLiteral("set Racc_0 MR"), kValider},
        {QStringLiteral("set Comp_1 Madame Ø"), kValider},
        {QStringLiteral("set Racc_0 MR"), kValider},
        {QStringLiteral("set Racc_0 Mr Ł"), kValider},
        [] { return rows(QStringLiteral("select racc, comp from qx_civilites where numero < 2 order by numero")); },
        QStringLiteral("MR|Monsieur;Mme|Madame Ø"),
        QStringLiteral("MR|Monsieur;Mme|Madame"),
        QStringLiteral("Racc_0"), QStringLiteral("MR"), QStringLiteral("Monsieur")};
    c[QStringLiteral("free-field labels")] = {
        [] { return lecturesbase::ReadFreeFieldDefs() && exec(QStringLiteral("update qx_chlibres set ch1 = 'Un', ch2 = 'Deux'")); },
        {QStringLiteral("open FrmParam")},
        {QStringLiteral("set TxtLibre_0 Un A"), kValider},
        {QStringLiteral("set TxtLibre_1 Deux B"), kValider},
        {QStringLiteral("set TxtLibre_0 Un A"), kValider},
        {QStringLiteral("set TxtLibre_0 Un 中"), kValider},
        [] { return rows(QStringLiteral("select ch1, ch2 from qx_chlibres")); },
        QStringLiteral("Un A|Deux B"), QStringLiteral("Un A|Deux"), QStringLiteral("TxtLibre_0"), QStringLiteral("Un A"), QStringLiteral("Un")};
    c[QStringLiteral("free-data labels")] = {
        [] { return lecturesbase::ReadFreeDataDefs() && exec(QStringLiteral("update qx_donneeslibres set ch1 = 'Un', ch2 = 'Deux'")); },
        {QStringLiteral("open FrmParam")},
        {QStringLiteral("set TxtDonnee_1 Deux A"), kValider},
        {QStringLiteral("set TxtDonnee_0 Un Ω"), kValider},
        {QStringLiteral("set TxtDonnee_1 Deux A"), kValider},
        {QStringLiteral("set TxtDonnee_1 Deux B"), kValider},
        [] { return rows(QStringLiteral("select ch1, ch2 from qx_donneeslibres")); },
        QStringLiteral("Un Ω|Deux A"), QStringLiteral("Un|Deux A"), QStringLiteral("TxtDonnee_1"), QStringLiteral("Deux A"), QStringLiteral("Deux")};
    c[QStringLiteral("entity words")] = {
        [] { return true; },
        {QStringLiteral("open FrmParam")},
        {QStringLiteral("set remplacementsing_0 Technicien"), kValider},
        {QStringLiteral("set remplacementsing_1 Patient"), kValider},
        {QStringLiteral("set remplacementsing_0 Technicien"), kValider},
        {QStringLiteral("set remplacementsing_0 Agent Ω"), kValider},
        [] { return rows(QStringLiteral("select code, libsing from qx_remplacement where code in ('Ressource', 'Client') order by code")); },
        QStringLiteral("Client|Patient;Ressource|Technicien"), QStringLiteral("Ressource|Technicien"),
        QStringLiteral("remplacementsing_0"), QStringLiteral("Technicien"), QStringLiteral("Ressource")};
    c[QStringLiteral("team members")] = {
        [] {
            QVector<qint64> members;
            for (const char *label : {"Alpha", "Bravo", "Charlie"}) {
                Resources::ResourceRow r;
                r.libelle = QString::fromLatin1(label);
                if (Resources::SaveResource(*SharedDatabase, &r, {}, nullptr, Resources::AllRights, nullptr) != Tx::Outcome::Done)
                    return false;
                members << r.noid;
            }
            qint64 team = 0;
            return Resources::SaveTeam(*SharedDatabase, &team, QStringLiteral("Nord"), members, Resources::AllRights, nullptr) == Tx::Outcome::Done;
        },
        {QStringLiteral("open GesEquipes 1")},
        {QStringLiteral("pick ListView1 Alpha"), QStringLiteral("click SuppRess"), kValider},
        {QStringLiteral("pick ListView1 Bravo"), QStringLiteral("click SuppRess"), kValider},
        {QStringLiteral("set LibEquipe Nord A"), kValider},
        {QStringLiteral("set LibEquipe Nord B"), kValider},
        [] { return rows(QStringLiteral("select libequipe from qx_equipes")) + QStringLiteral(" / ")
                    + rows(QStringLiteral("select noressource from qx_equipes_ress order by noressource")); },
        QStringLiteral("Nord / 3"), QStringLiteral("Nord A / 1;2;3"), QStringLiteral("LibEquipe"), QStringLiteral("Nord A"), QStringLiteral("Nord")};
    c[QStringLiteral("hour profile")] = {
        [] {
            qint64 n = 0;
            QVector<Profile::Range> week;
            for (const char *day : {"LUNDI", "MARDI", "MERCREDI"})
                week.append({QString::fromLatin1(day), QStringLiteral("09:00"), QStringLiteral("12:00"), {}, {}});
            return Profile::SaveProfile(*SharedDatabase, &n, QStringLiteral("Semaine"), week) == Tx::Outcome::Done;
        },
        {QStringLiteral("open GesProfilHoraire 1")},
        {QStringLiteral("range-menu 0 10:00"), kValider},
        {QStringLiteral("range-menu 1 10:00"), kValider},
        {QStringLiteral("set LibProfil Semaine A"), kValider},
        {QStringLiteral("range-menu 2 10:00"), QStringLiteral("set LibProfil Semaine B"), kValider},
        [] { return rows(QStringLiteral("select libprofil from qx_profil")) + QStringLiteral(" / ")
                    + rows(QStringLiteral("select jour, hdeb, hfin from qx_profildet order by hdeb, jour")); },
        QStringLiteral("Semaine / MERCREDI|09:00|12:00"), QStringLiteral("Semaine A / LUNDI|09:00|12:00;MARDI|09:00|12:00;MERCREDI|09:00|12:00"),
        QStringLiteral("TempsTotal"), QStringLiteral("09:00"), QStringLiteral("Semaine")};
    c[QStringLiteral("company hours")] = {
        [] { return WorkTime::SaveCompanyHours(*SharedDatabase, WorkTime::DefaultCompanyHours()) == Tx::Outcome::Done; },
        {QStringLiteral("open GesHoraires")},
        {QStringLiteral("set TxtHeures_0 08"), kValider},
        {QStringLiteral("set JourTrav_5 1"), kValider},
        {QStringLiteral("set TxtHeures_0 08"), kValider},
        {QStringLiteral("set TxtHeures_1 17"), kValider},
        [] { return rows(QStringLiteral("select hordeb, horfin, jourstrav from qx_paramplan")); },
        QStringLiteral("08:00|18:00|1111110"), QStringLiteral("08:00|18:00|1111100"), QStringLiteral("TxtHeures_0"), QStringLiteral("08"),
        QStringLiteral("Horaires")};
    c[QStringLiteral("task type skills")] = {
        [] {
            qint64 one = 0, two = 0, type = 0;
            return Skills::Save(*SharedDatabase, 0, QStringLiteral("/"), QStringLiteral("Soudure"), &one) == Tx::Outcome::Done
                   && Skills::Save(*SharedDatabase, 0, QStringLiteral("/"), QStringLiteral("Peinture"), &two) == Tx::Outcome::Done
                   && TaskTypes::Save(*SharedDatabase, TaskTypes::TaskType{0, QStringLiteral("Pose")}, {one, two}, &type) == Tx::Outcome::Done;
        },
        {QStringLiteral("open DefTaches"), QStringLiteral("open-row ListView1 Pose")},
        {QStringLiteral("pick ListView2 Soudure"), QStringLiteral("click Supp_Ress"), kValider},
        {QStringLiteral("set LibTache Pose B"), kValider},
        {QStringLiteral("pick ListView2 Soudure"), QStringLiteral("click Supp_Ress"), QStringLiteral("set LibTache Pose A"), kValider},
        {QStringLiteral("set LibTache Pose B"), kValider},
        [] { return rows(QStringLiteral("select libtache from qx_taches")) + QStringLiteral(" / ")
                    + rows(QStringLiteral("select noidcomp from qx_tachescompetences order by noidcomp")); },
        QStringLiteral("Pose B / 2"), QStringLiteral("Pose A / 2"), QStringLiteral("LibTache"), QStringLiteral("Pose A"), QStringLiteral("Pose")};
    c[QStringLiteral("step criteria")] = {
        [] {
            qint64 one = 0, two = 0, step = 0;
            return TaskTypes::Save(*SharedDatabase, TaskTypes::TaskType{0, QStringLiteral("Pose")}, {}, &one) == Tx::Outcome::Done
                   && TaskTypes::Save(*SharedDatabase, TaskTypes::TaskType{0, QStringLiteral("Dépose")}, {}, &two) == Tx::Outcome::Done
                   && Steps::Save(*SharedDatabase, 0, QStringLiteral("Signé"), {{one, 1}, {two, 1}}, &step) == Tx::Outcome::Done;
        },
        {QStringLiteral("open Frm_Avancement 1")},
        {QStringLiteral("open-row ListView1 Pose"), QStringLiteral("set LibCritere 2"), QStringLiteral("click Valid_Donnee"), kValider},
        {QStringLiteral("open-row ListView1 Dépose"), QStringLiteral("set LibCritere 2"), QStringLiteral("click Valid_Donnee"), kValider},
        {QStringLiteral("open-row ListView1 Pose"), QStringLiteral("set LibCritere 2"), QStringLiteral("click Valid_Donnee"), kValider},
        {QStringLiteral("open-row ListView1 Pose"), QStringLiteral("click Supp_Donnee"), kValider},
        [] { return rows(QStringLiteral("select notache, typecrit from qx_etapes_taches order by notache")); },
        QStringLiteral("1|0;2|0"), QStringLiteral("1|0;2|1"), QStringLiteral("ListView1"), QStringLiteral("Pose|Dépose"), QStringLiteral("Pose")};
    c[QStringLiteral("group rights")] = {
        [] {
            qint64 n = 0;
            return Groups::SaveGroup(*SharedDatabase, -1, QStringLiteral("Bureau"), {}, &n) == Groups::Result::Ok;
        },
        {QStringLiteral("open GesGroupeUtil 1")},
        {QStringLiteral("check ListCreat 0 1"), kValider},
        {QStringLiteral("check ListModif 1 1"), kValider},
        {QStringLiteral("check ListCreat 0 1"), kValider},
        {QStringLiteral("check ListModif 0 1"), kValider},
        [] { return rows(QStringLiteral("select typechoix, creat, modif, supp from qx_autgroupe where creat + modif + supp > 0 order by typechoix")); },
        QStringLiteral("RESSOURCES|1|0|0;SOCIETE|0|1|0"), QStringLiteral("RESSOURCES|1|0|0"), QStringLiteral("ListCreat"),
        QStringLiteral("1|0|0|0|0|0|0|0|0|0"), QStringLiteral("Gestion des Ressources")};
    c[QStringLiteral("user groups")] = {
        [] {
            qint64 one = 0, two = 0;
            Users::UserEdit u;
            u.code = QStringLiteral("dupont");
            u.label = QStringLiteral("Dupont");
            u.creating = true;
            return lecturesbase::EnsureAdministrators()
                   && Groups::SaveGroup(*SharedDatabase, -1, QStringLiteral("Bureau"), {}, &one) == Groups::Result::Ok
                   && Groups::SaveGroup(*SharedDatabase, -1, QStringLiteral("Atelier"), {}, &two) == Groups::Result::Ok
                   && (u.groups = {one, two}, Users::SaveUser(u));
        },
        {QStringLiteral("open GesUtilisateurs"), QStringLiteral("open-row ListView1 dupont")},
        {QStringLiteral("set LibUtil Dupont A"), kValider},
        {QStringLiteral("pick ListGroupe Atelier"), QStringLiteral("click SuppGroupe"), kValider},
        {QStringLiteral("set LibUtil Dupont A"), kValider},
        {QStringLiteral("set LibUtil Dupont B"), kValider},
        [] { return userText(); },
        QStringLiteral("Dupont A / 1"), QStringLiteral("Dupont A / 1;2"), QStringLiteral("LibUtil"), QStringLiteral("Dupont A"), QStringLiteral("Dupont")};
    return c;
}

} // namespace

class TestWorkstations : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { QxTest::closeSharedDatabase(); }

    void twoWorkstationsOnOneList_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("sameRow");
        for (const QString &b : QxTest::backends())
            for (const auto &[name, c] : cases())
                for (bool same : {false, true})
                    QTest::newRow(qPrintable(b + QLatin1Char('/') + name + (same ? QStringLiteral("/same row") : QStringLiteral("/other row"))))
                        << b << name << same;
    }
    void twoWorkstationsOnOneList()
    {
        QFETCH(QString, backend);
        QFETCH(QString, window);
        QFETCH(bool, sameRow);
        if (backend == QLatin1String("mariadb"))
            QX_REQUIRE_MARIADB();
        QString db, same;
        QVERIFY(QxTest::openForTwoWorkstations(backend, &db, &same));
        QVERIFY(QxTest::withoutUserManagement());
        const Case c = cases().at(window);
        {
            QxTest::MsgRecorder quiet;
            QVERIFY(c.fill());
            QCOMPARE(quiet.count(), 0);
        }
        QxTest::WindowsWorkstation a(QStringLiteral("POSTE-A"), db), b(QStringLiteral("POSTE-B"), db);
        QVERIFY2(a.ready() && b.ready(), qPrintable(a.failure() + b.failure()));
        QVERIFY2(a.run(c.open), qPrintable(a.failure()));
        QVERIFY2(b.run(c.open), qPrintable(b.failure()));
        QCOMPARE(a.messages().join(QLatin1Char('\n')), QString());
        QCOMPARE(b.messages().join(QLatin1Char('\n')), QString());

        QVERIFY2(a.run(sameRow ? c.aSame : c.a), qPrintable(a.failure()));
        QCOMPARE(a.messages().join(QLatin1Char('\n')), QString());
        QVERIFY2(b.run(sameRow ? c.bSame : c.b), qPrintable(b.failure()));
        QCOMPARE(c.stored(), sameRow ? c.afterSame : c.both);
        if (!sameRow) {
            QCOMPARE(b.messages().join(QLatin1Char('\n')), QString());
            return;
        }
        const QStringList told = b.messages();
        QCOMPARE(told.size(), 1);
        QVERIFY2(told[0].startsWith(QStringLiteral("Attention|Impossible d'enregistrer ")), qPrintable(told[0]));
        QVERIFY2(told[0].contains(QStringLiteral("« ") + c.named + QStringLiteral(" »")), qPrintable(told[0]));
        QCOMPARE(b.get(c.shown), c.shownText);
    }

    // The refusal as the user sees it: a box over the window, closed by Enter, then the row as
    // the other workstation stored it.
    void refusalBoxOverItsWindow()
    {
        QVERIFY(QxTest::openFreshSqlite());
        QPointer<GesCivilites> w = GesCivilitesInstance.get();
        CivilitiesFormOpen = true;
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        std::unique_ptr<Db::Database> other = QxTest::openSecondConnection();
        QVERIFY(other && other->execute(Db::SqlStatement("update qx_civilites set comp = 'Madame Ø' where numero = 1")));
        w->Comp[1]->setText(QStringLiteral("Madame 中"));
        QPointer<QWidget> owner;
        QRect box;
        QString text, picture;
        QxTest::RealMessageBoxes real;
        QTimer::singleShot(0, [&] {
            auto *b = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(b);
            owner = b->parentWidget();
            box = b->frameGeometry();
            text = b->windowTitle() + QLatin1Char('|') + b->text();
            picture = QxTest::saveWindowPicture(b, QStringLiteral("list_refused"));
            QTest::keyClick(b, Qt::Key_Return);
        });
        w->Valider->click();
        QVERIFY(w);
        QCOMPARE(owner.data(), w.data());
        QVERIFY(w->frameGeometry().contains(box.center()));
        QVERIFY(!picture.isEmpty());
        QCOMPARE(text, QStringLiteral("Attention|") + ListWrite::ConflictText(QStringLiteral("les civilités"), {QStringLiteral("Madame")}));
        QCOMPARE(w->Comp[1]->text(), QStringLiteral("Madame Ø"));
        QCOMPARE(Civilities[1][1], QStringLiteral("Madame Ø"));
        GesCivilitesInstance.release();
        Civilities[1][1] = QStringLiteral("Madame");
    }
};

QX_TEST(TestWorkstations)
#include "test_workstations.moc"

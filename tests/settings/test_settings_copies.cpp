// Two copies of the program on one settings file (two sessions of one user), each a process of
// its own: both open the same window, A changes one value and validates, then B changes another
// and validates. The file keeps both changes: a window writes what its user changed, never a
// value it showed over one the other copy wrote since.
#include "tests/support/testdb.h"
#include "tests/support/testsupport.h"
#include "tests/support/workstation.h"
#include "core/connection/registry.h"

#include <QFileInfo>

namespace {

using QxTest::Workstation;

struct Case {
    QStringList seeded;     // "Section/Name=text" in the file before both open the window
    QStringList open;       // the commands that open the window
    QStringList a, b;       // A's change, then B's, each ended as the window's user ends it
    QStringList stored;     // "Section/Name=text" after both
    bool startsWithSession = false; // A's change was to start with the session
};

const QString kValider = QStringLiteral("click Valider");

std::map<QString, Case> cases()
{
    std::map<QString, Case> c;
    // Rows shown and their height: both written once, neither over the other's.
    c[QStringLiteral("board display")] = {
        {QStringLiteral("Planning/NbRessMax=20"), QStringLiteral("Planning/HautMaxRess=900")},
        {QStringLiteral("open ParamPlanning")},
        {QStringLiteral("set NbRessMax 30"), kValider},
        {QStringLiteral("set HautMaxRess 1500"), kValider},
        {QStringLiteral("Planning/NbRessMax=30"), QStringLiteral("Planning/HautMaxRess=1500")}};
    // A folder, and the start with the session, which B's unticked box does not take back.
    c[QStringLiteral("workstation settings")] = {
        {},
        {QStringLiteral("open FrmParam")},
        {QStringLiteral("set NomFic /srv/Images Ω中/"), QStringLiteral("set DemAuto 1"), kValider},
        {QStringLiteral("set ServSMTP smtp.exemple.fr"), kValider},
        {QStringLiteral("UTIL/Images=/srv/Images Ω中/"), QStringLiteral("Mail/ServSMTP=smtp.exemple.fr")},
        true};
    // A's order (Date after Equipe) kept under B's number of columns.
    c[QStringLiteral("filter bar")] = {
        {},
        {QStringLiteral("open Frm_Param_Filtres")},
        {QStringLiteral("pick List1 Date"), QStringLiteral("click VERSBASMISS"), kValider},
        {QStringLiteral("set NombreCol 0"), kValider},
        {QStringLiteral("Filtres/Presentation=1"), QStringLiteral("Filtres/Equipe=2"), QStringLiteral("Filtres/Date=3"),
         QStringLiteral("Filtres/NbCol=3")}};
    // The two boxes the mail window keeps at its close.
    c[QStringLiteral("mail window")] = {
        {},
        {QStringLiteral("open Frm_SendMail")},
        {QStringLiteral("set ChkRecep 1"), QStringLiteral("click Quitter")},
        {QStringLiteral("set chkHTMLFormat 1"), QStringLiteral("click Quitter")},
        {QStringLiteral("Mail/Recep=1"), QStringLiteral("Mail/HTML=1")}};
    return c;
}

QString stored(const QString &entry)
{
    const QString key = entry.section(QLatin1Char('='), 0, 0);
    return key + QLatin1Char('=') + Module1::ReadRegistryValue(key.section(QLatin1Char('/'), 0, 0), key.section(QLatin1Char('/'), 1));
}

} // namespace

class TestSettingsCopies : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { QxTest::closeSharedDatabase(); }

    void twoCopiesOnOneFile_data()
    {
        QTest::addColumn<QString>("window");
        for (const auto &[name, c] : cases())
            QTest::newRow(qPrintable(name)) << name;
    }
    void twoCopiesOnOneFile()
    {
        QFETCH(QString, window);
        const Case c = cases().at(window);
        QString db;
        QVERIFY(QxTest::openForWorkstations(QStringLiteral("sqlite"), &db));
        for (const QString &entry : c.seeded) {
            const QString key = entry.section(QLatin1Char('='), 0, 0);
            QVERIFY(Module1::WriteRegistryValue(key.section(QLatin1Char('/'), 0, 0), key.section(QLatin1Char('/'), 1),
                                                entry.section(QLatin1Char('='), 1)));
        }
        // The settings of this test's home, which both copies use.
        const QString home = qEnvironmentVariable("XDG_CONFIG_HOME");
        Workstation a(QStringLiteral("POSTE-A"), db, home), b(QStringLiteral("POSTE-B"), db, home);
        QVERIFY2(a.ready() && b.ready(), qPrintable(a.failure() + b.failure()));
        QVERIFY2(a.run(c.open), qPrintable(a.failure()));
        QVERIFY2(b.run(c.open), qPrintable(b.failure()));
        QVERIFY2(a.run(c.a), qPrintable(a.failure()));
        QVERIFY2(b.run(c.b), qPrintable(b.failure()));
        QCOMPARE(a.messages().join(QLatin1Char('\n')) + b.messages().join(QLatin1Char('\n')), QString());
        QStringList held;
        for (const QString &entry : c.stored)
            held << stored(entry);
        QCOMPARE(held, c.stored);
        QCOMPARE(QFileInfo::exists(Module1::StartupEntryPath()), c.startsWithSession);
    }
};

QX_TEST(TestSettingsCopies)
#include "test_settings_copies.moc"

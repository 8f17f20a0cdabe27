/*
 * Follows a task's rule through TaskRuleState, from the database or the editor to the flags that
 * say whether a save must write or delete it. Loading is tested against a stored row. Creating,
 * changing and cancelling run the real editor and question, with a ModalDriver clicking the
 * editor's buttons and a MsgRecorder answering the question. The steps of createCancelCreate share
 * one state, so their order matters.
 */
#include "tests/support/testsupport.h"
#include "tests/planning/test_periodicity_fixture.h"
#include "planning/periodicity/periodicity.h"
#include "planning/periodicity/periodicity_handover.h"

#include <QAbstractButton>
#include <QLineEdit>

using namespace Periodicity;

namespace {
// Item 0 is left empty for the task number. The flags 1001000 mean Monday and Thursday; the twelve
// month flags are set but do not show in a weekly description.
const QStringList kWeekly =
    QStringLiteral("|08:00|12:00|0|1|0|1|1|1001000|0|1|0|111111111111|1|0|02/01/2006|30/06/2006").split(QLatin1Char('|'));

// Works the editor: optionally changes the start date, then clicks a button.
QxTest::ModalDriver *driver(const QString &button, const QString &startDate = QString())
{
    // The caller owns the driver. The lambda copies its arguments because it runs later, once the
    // editor is open and this function has returned.
    return new QxTest::ModalDriver([button, startDate](QWidget *w) {
        if (!startDate.isEmpty())
            w->findChild<QLineEdit *>(QStringLiteral("DateDeb"))->setText(startDate);
        w->findChild<QAbstractButton *>(button)->click();
    });
}
} // namespace

class TestPeriodicityHandover : public QObject {
    Q_OBJECT
private slots:
    void init() { QVERIFY(PeriodicityFixture::open(QStringLiteral("sqlite"))); }
    void cleanup() { QxTest::closeSharedDatabase(); }

    void loadTaskRule()
    {
        QxTest::MsgRecorder rec;
        TaskRuleState s;
        // Set beforehand, so that the check below proves the load cleared it.
        s.YaUnePeriode = true;
        QVERIFY(!LoadTaskRule(*SharedDatabase, QStringLiteral("4"), s)); // no row
        QVERIFY(!s.YaUnePeriode);
        QVERIFY(!s.ruleBlockVisible());
        QVERIFY(SavePeriodRule(*SharedDatabase, 4, kWeekly));
        // The failed load reset the flag. Setting it again leaves the stored row as the only
        // difference between the two loads.
        s.YaUnePeriode = true;
        QVERIFY(LoadTaskRule(*SharedDatabase, QStringLiteral("4"), s));
        QVERIFY(s.ruleBlockVisible());
        QVERIFY(s.mustWriteRule());
        QCOMPARE(s.DetPeriode.size(), RuleItemCount);
        QCOMPARE(s.LblPeriodicite, QStringLiteral("Toutes les 1 semaine - Les : Lundi, Jeudi -  entre 08:00 et 12:00 -  "
                                                  "A partir du 02/01/2006 - Jusqu'au 30/06/2006"));
        QCOMPARE(rec.count(), 0);
    }

    // No rule -> present -> cancelled -> present again, through the three buttons.
    void createCancelCreate()
    {
        TaskRuleState s;
        {
            // The driver must exist before the call, which does not return until the editor is
            // closed. The block destroys it before the next driver is made.
            std::unique_ptr<QxTest::ModalDriver> d(driver(QStringLiteral("Quitter")));
            QVERIFY(!CreateTaskRule(s, QStringLiteral("15/03/2024")));
            QVERIFY(!s.YaUnePeriode && !s.HasPeriodicity);
        }
        {
            std::unique_ptr<QxTest::ModalDriver> d(driver(QStringLiteral("Valider")));
            QVERIFY(CreateTaskRule(s, QStringLiteral("15/03/2024")));
        }
        QVERIFY(s.YaUnePeriode && s.ruleBlockVisible() && s.mustWriteRule());
        QVERIFY(s.LblPeriodicite.startsWith(QStringLiteral("Toutes les 1 semaine - Les : Lundi, Mardi, Mercredi, Jeudi, "
                                                           "Vendredi -  entre 09:00 et 18:00 -  A partir du 15/03/2024")));
        // Kept to show that cancelling changes the flags only: the list survives, and the next
        // creation starts from it.
        const QStringList created = s.DetPeriode;

        QxTest::MsgRecorder rec;
        rec.answer(Msg::ResNo);
        QVERIFY(!CancelTaskRule(s));
        QVERIFY(s.HasPeriodicity);
        rec.answer(Msg::ResYes);
        QVERIFY(CancelTaskRule(s));
        QVERIFY(!s.ruleBlockVisible());
        // Deletion is asked for although this rule was never stored; the state does not look in
        // the database.
        QVERIFY(s.mustDeleteRule());
        QCOMPARE(s.DetPeriode, created);

        // Create again: the editor opens on the cancelled rule.
        {
            std::unique_ptr<QxTest::ModalDriver> d(driver(QStringLiteral("Valider"), QStringLiteral("20/03/2024")));
            // The date passed in, 01/01/2030, is not used, because a cancelled rule is there to
            // reopen. The start comes from the field typed by the driver, and the weekdays from
            // the old rule.
            QVERIFY(CreateTaskRule(s, QStringLiteral("01/01/2030")));
        }
        QVERIFY(s.mustWriteRule());
        QCOMPARE(s.DetPeriode[ItemDatedeb], QStringLiteral("20/03/2024"));
        QCOMPARE(s.DetPeriode[ItemJour], created[ItemJour]);

        // Change, then quit: the rule stays as it was.
        {
            std::unique_ptr<QxTest::ModalDriver> d(driver(QStringLiteral("Quitter"), QStringLiteral("01/01/2031")));
            // Returns true even though Quitter was clicked, unlike CreateTaskRule, so the result
            // does not tell whether the rule changed.
            QVERIFY(ChangeTaskRule(s));
        }
        QCOMPARE(s.DetPeriode[ItemDatedeb], QStringLiteral("20/03/2024"));
        QVERIFY(s.ruleBlockVisible());
    }
};
QX_TEST(TestPeriodicityHandover)
#include "test_periodicity_handover.moc"

// What a window writes of the settings it showed, when another copy of the program may have
// written the same file meanwhile.
#include "tests/support/testsupport.h"
#include "core/connection/registry.h"
#include "core/connection/secrets.h"
#include "core/connection/settingsedit.h"

#include <QCoreApplication>
#include <QFile>
#include <sys/stat.h>

using SettingsEdit::Store;
using SettingsEdit::Value;

namespace {
const QString kSection = QStringLiteral("Planning");
// Stands for an entry that is not in the file at all, which the rows keep apart from an entry
// whose text is empty.
const QString kAbsent = QStringLiteral("<absent>");

void put(const QString &name, const QString &text)
{
    if (text == kAbsent)
        Module1::DeleteRegistryEntry(kSection, name);
    else
        QVERIFY(Module1::WriteRegistryValue(kSection, name, text));
}
} // namespace

// Each test plays two copies of the program in one process. Building a Shown is the window
// opening, direct writes to the settings afterwards are the other copy, and save() is Valider. The
// order matters: a write made before the Shown is built counts as what the window found, not as a
// change made elsewhere.
class TestSettingsEdit : public QObject {
    Q_OBJECT
private slots:
    void init() { QxTest::freshSettings(); }

    // atOpen: the file when the window shows the value; meanwhile: what another copy writes
    // before Valider (none: nothing); now: what the window writes.
    void oneValue_data()
    {
        // What save() decides rests on two comparisons: now against shown tells whether this user
        // changed the value, and the file against its state at opening tells whether another copy
        // did.
        QTest::addColumn<QString>("atOpen");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("after");
        // The file says 9 but the window showed 0. Comparing the file with the shown text would
        // look like a change made elsewhere; it is the same as at opening, so 0 is written.
        QTest::newRow("left alone: written in the form shown") << "9" << "0" << "" << "0" << "0";
        QTest::newRow("left alone, absent: the default shown") << kAbsent << "20" << "" << "20" << "20";
        // The user's 20 equals the 20 shown, so it is no decision of theirs and the other copy's
        // 30 stays.
        QTest::newRow("left alone, changed elsewhere: kept") << "20" << "20" << "30" << "20" << "30";
        QTest::newRow("left alone, written elsewhere: kept") << kAbsent << "20" << "30" << "20" << "30";
        // The null QString() means that the other copy emptied the entry, while "" in this column
        // means that it wrote nothing.
        QTest::newRow("left alone, emptied elsewhere: kept") << "x" << "x" << QString() << "x" << "";
        QTest::newRow("changed here") << "20" << "20" << "" << "25" << "25";
        // 25 differs from the 20 shown, so it is written over the other copy's 30.
        QTest::newRow("changed here and elsewhere: this user's") << "20" << "20" << "30" << "25" << "25";
        QTest::newRow("emptied here") << "Ø 中" << "Ø 中" << "" << "" << "";
    }
    void oneValue()
    {
        QFETCH(QString, atOpen);
        QFETCH(QString, shown);
        QFETCH(QString, meanwhile);
        QFETCH(QString, now);
        QFETCH(QString, after);
        const QString name = QStringLiteral("NbRessMax");
        put(name, atOpen);
        // Has to come after the first put() and before the next, so that it sees the file as the
        // window found it.
        const SettingsEdit::Shown opened({{kSection, name, shown}});
        // A null QString is also empty, so this test must come first; otherwise the emptied row
        // would fall through and write nothing.
        if (meanwhile.isNull())
            put(name, QString());
        else if (!meanwhile.isEmpty())
            put(name, meanwhile);
        QVERIFY(opened.save({{kSection, name, now}}));
        QCOMPARE(Module1::ReadRegistryValue(kSection, name), after);
    }

    // A settings file its owner made read-only: the save answers false, told once, the file stays
    // as it was, and the run reads what the window wrote, the value left alone as it stood.
    void aFileThatKeepsNothing()
    {
        put(QStringLiteral("NbRessMax"), QStringLiteral("20"));
        put(QStringLiteral("HautLigne"), QStringLiteral("300"));
        const SettingsEdit::Shown opened({{kSection, QStringLiteral("NbRessMax"), QStringLiteral("20")},
                                          {kSection, QStringLiteral("HautLigne"), QStringLiteral("300")}});
        const QString path = Module1::SettingsFilePath();
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray before = f.readAll();
        f.close();
        // Done only after both values are stored and the Shown is built, so that the save is the
        // first write to meet the read-only file.
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0400), 0);
        QxTest::MsgRecorder rec;
        QVERIFY(!opened.save({{kSection, QStringLiteral("NbRessMax"), QStringLiteral("30")},
                              {kSection, QStringLiteral("HautLigne"), QStringLiteral("300")}}));
        // Lets events already queued run before the count, so that a message posted for later is
        // counted as well.
        QCoreApplication::processEvents();
        QCOMPARE(rec.count(), 1);
        // The file still holds 20, as the byte comparison below shows; the 30 comes from what the
        // running program keeps in memory.
        QCOMPARE(Module1::ReadRegistryValue(kSection, QStringLiteral("NbRessMax")), QStringLiteral("30"));
        QCOMPARE(Module1::ReadRegistryValue(kSection, QStringLiteral("HautLigne")), QStringLiteral("300"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        f.close();
        // Gives the owner write access again, so that the file does not stay locked after the
        // test.
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0600), 0);
    }

    // The positions of an order: one moved writes every one, over another copy's order.
    void aGroupIsOneSetting()
    {
        put(QStringLiteral("Date"), QStringLiteral("1"));
        put(QStringLiteral("Zone"), QStringLiteral("2"));
        put(QStringLiteral("Equipe"), QStringLiteral("3"));
        // The shared last field, "ordre", makes one group of the three positions. Store::File is
        // spelled out because the group's name comes after it.
        const auto order = [](const QString &date, const QString &zone, const QString &team) {
            return SettingsEdit::Values{{kSection, QStringLiteral("Date"), date, Store::File, QStringLiteral("ordre")},
                                        {kSection, QStringLiteral("Zone"), zone, Store::File, QStringLiteral("ordre")},
                                        {kSection, QStringLiteral("Equipe"), team, Store::File, QStringLiteral("ordre")}};
        };
        const SettingsEdit::Shown opened(order("1", "2", "3"));
        put(QStringLiteral("Date"), QStringLiteral("3"));
        put(QStringLiteral("Equipe"), QStringLiteral("1"));
        // Only Zone and Equipe differ from what was shown, yet Date is written too. Judged one by
        // one, Date would keep the other copy's 3 beside the new Zone 3, and no column would hold
        // position 1.
        QVERIFY(opened.save(order("1", "3", "2")));
        QCOMPARE(Module1::ReadRegistryValue(kSection, QStringLiteral("Date")), QStringLiteral("1"));
        QCOMPARE(Module1::ReadRegistryValue(kSection, QStringLiteral("Zone")), QStringLiteral("3"));
        QCOMPARE(Module1::ReadRegistryValue(kSection, QStringLiteral("Equipe")), QStringLiteral("2"));
        // Left alone, the order another copy wrote stays.
        const SettingsEdit::Shown again(order("1", "3", "2"));
        put(QStringLiteral("Date"), QStringLiteral("2"));
        put(QStringLiteral("Zone"), QStringLiteral("1"));
        // No member differs from the order shown, so none is written and the other copy's Date and
        // Zone stay.
        QVERIFY(again.save(order("1", "3", "2")));
        QCOMPARE(Module1::ReadRegistryValue(kSection, QStringLiteral("Date")), QStringLiteral("2"));
        QCOMPARE(Module1::ReadRegistryValue(kSection, QStringLiteral("Zone")), QStringLiteral("1"));
    }

    // A secret left alone keeps another copy's; one this user cleared is removed.
    void secrets()
    {
        const QString mail = QStringLiteral("Mail"), name = QStringLiteral("PasseSMTP");
        QVERIFY(Secrets::Store(mail, name, QStringLiteral("ancien")));
        // Store::Secret sends the value through Secrets instead of a plain entry, so the
        // comparisons are made on the readable text.
        const SettingsEdit::Shown opened({{mail, name, QStringLiteral("ancien"), Store::Secret}});
        QVERIFY(Secrets::Store(mail, name, QStringLiteral("nouveau Ω")));
        QVERIFY(opened.save({{mail, name, QStringLiteral("ancien"), Store::Secret}}));
        QCOMPARE(Secrets::Load(mail, name), QStringLiteral("nouveau Ω"));
        // Empty differs from the "ancien" shown at opening, so this counts as the user's own
        // change and wins over "nouveau Ω", which the window never showed.
        QVERIFY(opened.save({{mail, name, QString(), Store::Secret}}));
        QCOMPARE(Secrets::Load(mail, name), QString());
    }
};

QX_TEST(TestSettingsEdit)
#include "test_settingsedit.moc"

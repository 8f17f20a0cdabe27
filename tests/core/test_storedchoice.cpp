// A combo's choice held across a new fill of its list, as the windows do around their
// catalogue editors.
#include "tests/support/testsupport.h"
#include "core/helpers/storedchoice.h"

#include <QComboBox>

class TestStoredChoiceHeld : public QObject {
    Q_OBJECT
private slots:
    void heldAcrossARefill_data()
    {
        QTest::addColumn<QString>("before");  // "A,B,C": the entries' values before the editor (texts: lower case)
        QTest::addColumn<QString>("shown");   // "=B": B chosen; "~Z": Z stored and kept; "": nothing at all
        QTest::addColumn<QString>("after");   // the entries once read again
        QTest::addColumn<QString>("picked");  // handed back by the editor
        QTest::addColumn<QString>("chosen");  // the value chosen then, "" for none
        QTest::addColumn<QString>("value");   // what a save writes (none: "/")
        QTest::addColumn<QString>("named");   // the message, "" for none
        QTest::newRow("chosen, still there") << "A,B,C" << "=B" << "C,B" << "" << "B" << "B" << "";
        QTest::newRow("chosen, gone") << "A,B,C" << "=B" << "A,C" << "" << "" << "B" << "- Type : b";
        QTest::newRow("kept, still gone") << "A,B" << "~Z" << "A,B,C" << "" << "" << "Z" << "";
        QTest::newRow("kept, back again") << "A,B" << "~Z" << "A,Z" << "" << "Z" << "Z" << "";
        QTest::newRow("kept, another picked") << "A,B" << "~Z" << "A,B" << "B" << "B" << "B" << "";
        QTest::newRow("chosen gone, another picked") << "A,B" << "=B" << "A,C" << "C" << "C" << "C" << "";
        QTest::newRow("picked not listed") << "A,B" << "=B" << "A,B" << "X" << "B" << "B" << "";
        QTest::newRow("nothing held") << "" << "" << "A,B" << "" << "A" << "A" << "";
    }
    void heldAcrossARefill()
    {
        QFETCH(QString, before);
        QFETCH(QString, shown);
        QFETCH(QString, after);
        QFETCH(QString, picked);
        QFETCH(QString, chosen);
        QFETCH(QString, value);
        QFETCH(QString, named);
        QComboBox box;
        auto fill = [&box](const QString &values) {
            const QStringList list = values.isEmpty() ? QStringList() : values.split(QLatin1Char(','));
            box.clear();
            for (const QString &v : list)
                box.addItem(v.toLower());
            if (!list.isEmpty())
                box.setCurrentIndex(0); // the fill's own choice
            return list;
        };
        QStringList values = fill(before);
        if (shown.startsWith(QLatin1Char('=')))
            box.setCurrentIndex(values.indexOf(shown.mid(1)));
        else if (shown.startsWith(QLatin1Char('~')))
            StoredChoice::Select(&box, values, shown.mid(1), nullptr, QStringLiteral("Type"));
        const StoredChoice::Held held(&box, values);

        values = fill(after);
        QxTest::MsgRecorder rec;
        const int at = held.restore(&box, values, QStringLiteral("Type"), Qt::CaseSensitive, picked);
        QCOMPARE(at, chosen.isEmpty() ? -1 : values.indexOf(chosen));
        QCOMPARE(box.currentIndex(), at);
        QCOMPARE(StoredChoice::Value(&box, values, QStringLiteral("/")), value);
        QCOMPARE(rec.texts(), named.isEmpty() ? QStringList() : QStringList{QStringLiteral("Cet élément enregistré n'existe plus :\n") + named});
    }

    // A chosen entry the refill no longer offers goes into the caller's message when it has one.
    void goneEntryNamedInTheCallersMessage()
    {
        QComboBox box;
        box.addItems({QStringLiteral("a"), QStringLiteral("b")});
        box.setCurrentIndex(1);
        const StoredChoice::Held held(&box, {QStringLiteral("A"), QStringLiteral("B")});
        box.clear();
        box.addItem(QStringLiteral("a"));
        StoredChoice::Missing missing;
        QxTest::MsgRecorder rec;
        QCOMPARE(held.restore(&box, {QStringLiteral("A")}, QStringLiteral("Type"), Qt::CaseSensitive, QString(), &missing), -1);
        QCOMPARE(rec.count(), 0);
        QCOMPARE(missing.text(), QStringLiteral("Cet élément enregistré n'existe plus :\n- Type : b"));
    }
};

QX_TEST(TestStoredChoiceHeld)
#include "test_storedchoice.moc"

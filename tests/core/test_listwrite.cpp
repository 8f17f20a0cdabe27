// The comparison behind every list a window writes back at Valider: one row as read at the
// open, as stored now and as the window holds it.
#include "tests/support/testsupport.h"
#include "core/helpers/listwrite.h"

// Each data table writes its three states as short strings, which a small lambda in the test turns
// into Rows. The outcome is turned back into a word or a list of keys, so one table line reads as
// one rule of the comparison.
class TestListWrite : public QObject {
    Q_OBJECT
private slots:
    void oneRow_data()
    {
        // "" stands for no row; what is written: nothing, an insert, an update, a delete, or a conflict.
        QTest::addColumn<QString>("read");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("wanted");
        QTest::addColumn<QString>("outcome");
        // A row the window did not change is never written, so what the other workstation did to
        // it stands, be it a change, a delete or an insert.
        QTest::newRow("left alone, changed elsewhere") << "a" << "b" << "a" << "nothing";
        QTest::newRow("left alone, deleted elsewhere") << "a" << "" << "a" << "nothing";
        QTest::newRow("stored elsewhere alone") << "" << "b" << "" << "nothing";
        QTest::newRow("changed") << "a" << "a" << "b" << "update";
        // Both sides reached the same value, so there is nothing left to write. It becomes a
        // conflict only when the stored value differs from both the read and the wanted one, as
        // with a, c, b on the next line.
        QTest::newRow("changed, the same change elsewhere") << "a" << "b" << "b" << "nothing";
        QTest::newRow("changed, another change elsewhere") << "a" << "c" << "b" << "conflict";
        QTest::newRow("changed, deleted elsewhere") << "a" << "" << "b" << "conflict";
        QTest::newRow("deleted") << "a" << "a" << "" << "delete";
        QTest::newRow("deleted, deleted elsewhere") << "a" << "" << "" << "nothing";
        // A delete is refused when the row no longer holds what the window read, so a change made
        // elsewhere is not lost with it.
        QTest::newRow("deleted, changed elsewhere") << "a" << "c" << "" << "conflict";
        QTest::newRow("added") << "" << "" << "b" << "insert";
        QTest::newRow("added, the same elsewhere") << "" << "b" << "b" << "nothing";
        QTest::newRow("added, another elsewhere") << "" << "c" << "b" << "conflict";
        // Values are compared with their case: "Mr" to "MR" is a real update.
        QTest::newRow("a case changed") << "Mr" << "Mr" << "MR" << "update";
    }
    void oneRow()
    {
        QFETCH(QString, read);
        QFETCH(QString, stored);
        QFETCH(QString, wanted);
        QFETCH(QString, outcome);
        // At most one row, under the key "k". Its second value is the same on all sides, so only
        // the first can make a difference.
        auto rows = [](const QString &v) { return v.isEmpty() ? ListWrite::Rows() : ListWrite::Rows{{QStringLiteral("k"), {v, QStringLiteral("Ø")}}}; };
        const ListWrite::Comparison c = ListWrite::Compare(rows(read), rows(stored), rows(wanted));
        // A change that has no stored row is an insert; one with a stored row is an update if the
        // row is kept and a delete if not.
        QString got = QStringLiteral("nothing");
        if (!c.conflicts.isEmpty())
            got = QStringLiteral("conflict");
        else if (!c.changes.isEmpty())
            got = !c.changes[0].stored ? QStringLiteral("insert") : c.changes[0].kept ? QStringLiteral("update") : QStringLiteral("delete");
        QCOMPARE(got, outcome);
        // Changes and conflicts are counted together, so a conflicting row that was also listed as
        // a change would fail here.
        QCOMPARE(c.changes.size() + c.conflicts.size(), outcome == QLatin1String("nothing") ? 0 : 1);
        if (!c.changes.isEmpty()) {
            // A change carries the wanted values and those stored now. For a delete the wanted
            // side has no "k", and value() falls back to an empty default; an insert does the same
            // on the stored side.
            QCOMPARE(c.changes[0].values, rows(wanted).value(QStringLiteral("k")));
            QCOMPARE(c.changes[0].storedValues, rows(stored).value(QStringLiteral("k")));
        }
    }

    // One entry's fields "a" and "b" ("-": no read kept, "": a new entry, or none stored): the
    // fields written, or why nothing is.
    void oneEntry_data()
    {
        QTest::addColumn<QString>("read");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("wanted");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("new") << "" << "" << "1 2" << "a b";
        QTest::newRow("new, stored elsewhere") << "" << "1 3" << "1 2" << "exists";
        QTest::newRow("new, stored alike elsewhere") << "" << "1 2" << "1 2" << "";
        QTest::newRow("changed") << "1 2" << "1 2" << "1 3" << "b";
        // Fields are compared one by one: the window changed only b, from 2 to 3, so the 4 stored
        // elsewhere in a is left alone and only b is written.
        QTest::newRow("changed, another field elsewhere") << "1 2" << "4 2" << "1 3" << "b";
        QTest::newRow("changed, the same field elsewhere") << "1 2" << "1 4" << "1 3" << "conflict b";
        QTest::newRow("changed, deleted elsewhere") << "1 2" << "" << "1 3" << "gone";
        // Unlike a list row in oneRow, an entry deleted elsewhere is reported even when the window
        // changed nothing in it.
        QTest::newRow("left alone, deleted elsewhere") << "1 2" << "" << "1 2" << "gone";
        // With no read to compare with, the stored fields take its place: a goes from 4 to 1 and
        // is written, b is 2 on both sides and is not.
        QTest::newRow("no read, stored") << "-" << "4 2" << "1 2" << "a";
    }
    void oneEntry()
    {
        QFETCH(QString, read);
        QFETCH(QString, stored);
        QFETCH(QString, wanted);
        QFETCH(QString, outcome);
        // "1 3" becomes a = 1 and b = 3, one row per field; an empty string gives no rows.
        auto entry = [](const QString &v) {
            ListWrite::Rows r;
            if (!v.isEmpty())
                r = {{QStringLiteral("a"), {v.section(QLatin1Char(' '), 0, 0)}}, {QStringLiteral("b"), {v.section(QLatin1Char(' '), 1, 1)}}};
            return r;
        };
        const ListWrite::Rows r = entry(read), st = entry(stored);
        QStringList conflicts;
        // A null read means that none was kept, while a pointer to empty rows means a new entry.
        // The two must stay distinct: with "1 3" stored, the second gives "exists" where the first
        // would write.
        const ListWrite::Comparison c =
            ListWrite::CompareEntry(read == QLatin1String("-") ? nullptr : &r, stored.isEmpty() ? nullptr : &st, entry(wanted), &conflicts);
        QStringList got;
        // These two cases are also carried by the conflicts list, so they are asked first;
        // otherwise they would come out as conflicting fields.
        if (ListWrite::IsGone(conflicts))
            got << QStringLiteral("gone");
        else if (ListWrite::IsExisting(conflicts))
            got << QStringLiteral("exists");
        else if (!conflicts.isEmpty())
            got << QStringLiteral("conflict") << conflicts;
        // Written fields follow any refusal in the text, so an outcome such as "conflict b" also
        // proves that no change came with it.
        for (const ListWrite::Change &ch : c.changes)
            got << ch.key;
        QCOMPARE(got.join(QLatin1Char(' ')), outcome);
        QCOMPARE(conflicts, c.conflicts);
    }

    // A list window's record: one it read and another workstation deleted is gone, nothing
    // written; one new in the window (no rows read) is written whole.
    void recordDeletedMeanwhile()
    {
        const ListWrite::Rows read{{QStringLiteral("libelle"), {QStringLiteral("Pose")}}, {QStringLiteral("c1"), {}}};
        const ListWrite::Rows wanted{{QStringLiteral("libelle"), {QStringLiteral("Pose B")}}, {QStringLiteral("c1"), {}}};
        // The record was read, but the false and the empty rows say that nothing is stored under
        // it now.
        const ListWrite::Comparison gone = ListWrite::CompareSave(&read, false, {}, wanted, nullptr);
        QVERIFY(ListWrite::IsGone(gone.conflicts));
        QVERIFY(gone.changes.isEmpty());
        const ListWrite::Rows none;
        // A null pointer and empty rows both stand for a new record. The cast gives the two list
        // items one type, without which the loop's list cannot be deduced.
        for (const ListWrite::Rows *r : {static_cast<const ListWrite::Rows *>(nullptr), &none}) {
            const ListWrite::Comparison c = ListWrite::CompareSave(r, false, {}, wanted, nullptr);
            QVERIFY(c.conflicts.isEmpty());
            // Both fields are written, c1 included although its value list is empty.
            QCOMPARE(c.changes.size(), 2);
        }
    }

    // Nothing is written while a row conflicts; without the rows read, the stored rows stand
    // for them (the list is written as given); the text names what was saved and the rows.
    void applyWritesAllOrNothing()
    {
        // Row 1 is still as read and could be written; row 2 went from "a" to "c" elsewhere while
        // the window wants "b".
        const ListWrite::Rows read{{QStringLiteral("1"), {QStringLiteral("a")}}, {QStringLiteral("2"), {QStringLiteral("a")}}};
        const ListWrite::Rows stored{{QStringLiteral("1"), {QStringLiteral("a")}}, {QStringLiteral("2"), {QStringLiteral("c")}}};
        const ListWrite::Rows wanted{{QStringLiteral("1"), {QStringLiteral("b")}}, {QStringLiteral("2"), {QStringLiteral("b")}}};
        int writes = 0;
        QStringList conflicts;
        auto readStored = [&](ListWrite::Rows *now) { *now = stored; return true; };
        // Counts rows rather than calls, so 0 means that not even row 1 was written.
        auto write = [&](const QVector<ListWrite::Change> &changes) { writes += changes.size(); return true; };
        QCOMPARE(ListWrite::Apply(&read, wanted, readStored, write, &conflicts), Tx::Outcome::Refused);
        QCOMPARE(conflicts, QStringList{QStringLiteral("2")});
        QCOMPARE(writes, 0);
        // With no rows read, "a" and "c" as stored are the starting point, both differ from "b",
        // and two rows are written. The conflict left by the call before is cleared.
        QCOMPARE(ListWrite::Apply(nullptr, wanted, readStored, write, &conflicts), Tx::Outcome::Done);
        QCOMPARE(writes, 2);
        QVERIFY(conflicts.isEmpty());
        // A failed read of the stored rows has its own outcome, distinct from a refusal.
        QCOMPARE(ListWrite::Apply(&read, wanted, [](ListWrite::Rows *) { return false; }, write, &conflicts), Tx::Outcome::ReadFailed);

        // The second name has characters outside Windows-1252, which the text must carry
        // unchanged.
        QCOMPARE(ListWrite::ConflictText(QStringLiteral("les civilités"), {QStringLiteral("Madame"), QStringLiteral("Ł 中")}),
                 QStringLiteral("Impossible d'enregistrer les civilités : un autre poste a modifié « Madame », « Ł 中 » depuis "
                                "l'ouverture de la fenêtre.\nRien n'a été enregistré : la fenêtre montre maintenant ce qui est enregistré."));
    }
};

QX_TEST(TestListWrite)
#include "test_listwrite.moc"

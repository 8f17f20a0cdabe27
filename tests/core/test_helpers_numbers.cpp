#include "tests/support/testsupport.h"
#include "core/helpers/sortednumbers.h"

class TestHelpersNumbers : public QObject {
    Q_OBJECT
private slots:
    // The search that follows rows read in number order finds exactly the numbers of the set
    // whatever the order they are asked in: ascending with gaps, going back, repeated, before
    // the first and after the last.
    void sortedNumbersInAnyOrder_data()
    {
        QTest::addColumn<QVector<qint64>>("numbers");
        QTest::addColumn<QVector<qint64>>("asked");
        const QVector<qint64> set{3, 5, 6, 7, 40, 41, 300, 1000};
        QTest::newRow("ascending") << set << QVector<qint64>{1, 2, 3, 4, 5, 6, 7, 8, 39, 40, 41, 42, 299, 300, 1000, 1001};
        QTest::newRow("far steps") << set << QVector<qint64>{3, 1000, 2000};
        QTest::newRow("back and again") << set << QVector<qint64>{300, 5, 5, 6, 1000, 3, 3, 2, 41, 40, 7};
        QTest::newRow("descending") << set << QVector<qint64>{1001, 1000, 300, 41, 40, 7, 6, 5, 4, 3, 2};
        QTest::newRow("one") << QVector<qint64>{8} << QVector<qint64>{7, 8, 9, 8};
        QTest::newRow("empty") << QVector<qint64>{} << QVector<qint64>{0, 1};
    }
    void sortedNumbersInAnyOrder()
    {
        QFETCH(QVector<qint64>, numbers);
        QFETCH(QVector<qint64>, asked);
        SortedNumbers set(numbers);
        for (qint64 n : asked)
            QVERIFY2(set.contains(n) == numbers.contains(n), qPrintable(QString::number(n)));
    }
};
QX_TEST(TestHelpersNumbers)
#include "test_helpers_numbers.moc"

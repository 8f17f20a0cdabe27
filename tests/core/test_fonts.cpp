/*
 * Checks the family list by walking it once with a set of the names already met, then asks whether
 * given names count as installed.
 */
#include "tests/support/testsupport.h"
#include "core/helpers/fonts.h"

#include <QSet>

class TestFonts : public QObject {
    Q_OBJECT
private slots:
    void familiesAreListedOnceWithoutFoundry()
    {
        const QStringList f = General::FontFamilies();
        QVERIFY(!f.isEmpty());
        QSet<QString> seen;
        for (const QString &name : f) {
            // Qt adds a foundry in brackets when two share a family name.
            QVERIFY2(!name.contains(QLatin1String(" [")), qPrintable(name));
            // Lower case on both sides makes "Arial" and "arial" a duplicate.
            QVERIFY2(!seen.contains(name.toLower()), qPrintable(name));
            seen.insert(name.toLower());
        }
    }
    void designFontsCountAsInstalled()
    {
        // fonts-liberation is part of the install: the stored design names stay applicable.
        QVERIFY(General::FontInstalled(QStringLiteral("times new roman")));
        QVERIFY(General::FontInstalled(QStringLiteral("Arial ")));
        QVERIFY(!General::FontInstalled(QStringLiteral("No Such Family 42")));
    }
};
QX_TEST(TestFonts)
#include "test_fonts.moc"

// Bar label and bubble phrases, and duration texts.
#include "planning/board/bartexts.h"
#include "tests/support/testsupport.h"

using namespace BoardData;

// Covers the two text builders, which need no database. In a phrase each known letter stands for
// one piece of text, C stands for a line break, and pieces on the same line are joined by a space.
class TestBoardTexts : public QObject {
    Q_OBJECT
private slots:
    void phrase_data()
    {
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("comment");
        QTest::addColumn<QString>("expected");
        const QString a = QStringLiteral("Début : 12/03/2006 08:00");
        const QString b = QStringLiteral("Fin : 12/03/2006 10:30");
        // Read as A, break, B, break, E, break, F. No space is put next to a line break.
        QTest::newRow("default bubble") << "ACBCECF" << "Entretien" << "Portail"
                                        << a + "\r\n" + b + "\r\nEntretien\r\nPortail";
        QTest::newRow("default label") << "E" << "Entretien" << "Portail" << "Entretien";
        QTest::newRow("empty phrase") << "" << "Entretien" << "Portail" << "";
        QTest::newRow("EF without type") << "EF" << "" << "Portail" << "Portail";
        QTest::newRow("EF both") << "EF" << "Entretien" << "Portail" << "Entretien Portail";
        // C writes its break whatever stands beside it, so an empty last piece leaves the text
        // ending in a line break.
        QTest::newRow("bubble without comment") << "ACBCECF" << "Entretien" << ""
                                                << a + "\r\n" + b + "\r\nEntretien\r\n";
        QTest::newRow("bubble without type") << "ACBCECF" << "" << "Portail"
                                             << a + "\r\n" + b + "\r\n\r\nPortail";
        // A piece that is "/" or just blanks counts as empty and brings no separator, so the start
        // date stands alone.
        QTest::newRow("slash and blanks skipped") << "EFA" << "/" << "   " << a;
        // Pieces are not trimmed: the trailing space of the first plus the joining space give two
        // in a row.
        QTest::newRow("pieces keep their spaces") << "FE" << "Entretien" << " Portail " << " Portail  Entretien";
        // Letters are case-sensitive, so "e" is skipped along with the digit, the blank, the dash
        // and X, Y, Z.
        QTest::newRow("ignored characters") << "e1 XYZ-E" << "Entretien" << "" << "Entretien";
        QTest::newRow("letter twice") << "AA" << "" << "" << a + " " + a;
        QTest::newRow("prospect letters empty") << "MNOPQRSTUVWE" << "Entretien" << "" << "Entretien";
    }
    void phrase()
    {
        QFETCH(QString, phrase);
        QFETCH(QString, type);
        QFETCH(QString, comment);
        QFETCH(QString, expected);
        BarTextPieces p;
        p.StartDateText = QStringLiteral("Début : 12/03/2006 08:00");
        p.EndDateText = QStringLiteral("Fin : 12/03/2006 10:30");
        p.TaskTypeLabel = type;
        p.CommentText = comment;
        QCOMPARE(BuildPhraseText(phrase, p), expected);
    }

    void everyLetterSelectsItsPiece()
    {
        BarTextPieces p;
        // C is left out because it is a line break and has no piece.
        const QString letters = QStringLiteral("ABDEFGHIJKLMNOPQRSTUVW");
        QStringList pieces;
        for (QChar c : letters) {
            // piece() returns a pointer to const, and casting that away is valid because p itself
            // is not const. Appending matters: if A and B shared a field it would hold "pApB" and
            // the comparison would fail.
            const_cast<QString *>(p.piece(c))->append(QStringLiteral("p") + c);
            pieces << QStringLiteral("p") + c;
        }
        QCOMPARE(BuildPhraseText(letters, p), pieces.join(QLatin1Char(' ')));
    }

    void duration_data()
    {
        QTest::addColumn<QVariant>("days");
        QTest::addColumn<QVariant>("hours");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one day") << QVariant(1.0) << QVariant(0.0) << "1 jour";
        QTest::newRow("days and hour") << QVariant(2.0) << QVariant(1.0) << "2 jours 1 heure";
        QTest::newRow("hours only") << QVariant(0.0) << QVariant(3.0) << "3 heures";
        QTest::newRow("nothing") << QVariant(0.0) << QVariant(0.0) << "";
        // Null values count as zero, so they give an empty text.
        QTest::newRow("nulls") << QVariant() << QVariant() << "";
        // Fractions use a decimal comma, and 1.5 already takes the plural.
        QTest::newRow("fraction") << QVariant(1.5) << QVariant() << "1,5 jours";
    }
    void duration()
    {
        QFETCH(QVariant, days);
        QFETCH(QVariant, hours);
        QFETCH(QString, expected);
        QCOMPARE(DurationText(days, hours), expected);
    }
};

QX_TEST(TestBoardTexts)
#include "test_boardtexts.moc"

// Mail links and document opening, with the desktop edge replaced.

#include "messaging/modulemail.h"
#include "tests/support/testsupport.h"

#include <QFile>
#include <QUrl>

namespace {

// The hooks capture this, so they are good only while the object lives, and a copy would still
// record into the first one. A test that opens something declares its Edge before the first call.
struct Edge {
    QList<QUrl> opened;
    bool openerAnswers = true;
    QString chosenProgram;
    QList<QStringList> started;
    Edge()
    {
        // The address is recorded even when the answer is false, so a refused try shows up in
        // opened as well.
        ModuleMail::UrlOpener() = [this](const QUrl &u) { opened << u; return openerAnswers; };
        ModuleMail::ProgramChooser() = [this](const QString &) { return chosenProgram; };
        // Program and arguments are kept as one list, the program first, so a test compares the
        // whole command at once.
        ModuleMail::ProgramStarter() = [this](const QString &p, const QStringList &a) { started << (QStringList{p} + a); return true; };
    }
};

// The content is a single byte; only the name and the owner's execute bit matter to the tests.
QString makeFile(const QString &name, bool executable = false)
{
    const QString path = QxTest::freshDir(QStringLiteral("doc")) + QLatin1Char('/') + name;
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("x");
    f.close();
    if (executable)
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    return path;
}

} // namespace

class TestModuleMail : public QObject {
    Q_OBJECT
private slots:
    void links_data()
    {
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("link");
        // Empty pieces between semicolons are dropped, and the others are joined with "; ".
        QTest::newRow("two semicolons") << "a@b.fr;;c@d.fr" << "" << "" << "MAILTO:a@b.fr; c@d.fr";
        QTest::newRow("spaces kept") << "a@b.fr ;c@d.fr" << "" << "" << "MAILTO:a@b.fr ; c@d.fr";
        QTest::newRow("body only") << "a@b.fr" << "" << "x" << "MAILTO:a@b.fr?Body=x";
        QTest::newRow("subject only") << "a@b.fr" << "Deux mots" << "" << "MAILTO:a@b.fr?Subject=Deux%20mots";
        // The first field given follows "?", the next one "&"; the line end becomes %0D%0A.
        QTest::newRow("both") << "a@b.fr" << "S" << "l1\r\nl2" << "MAILTO:a@b.fr?Subject=S&Body=l1%0D%0Al2";
        // One byte per character in cp1252: é is E9 and € is 80. Even "-", ".", "_" and "~" are
        // escaped, which a usual URL encoder leaves alone.
        QTest::newRow("cp1252 bytes") << "a@b.fr" << "é€-._~" << "" << "MAILTO:a@b.fr?Subject=%E9%80%2D%2E%5F%7E";
    }
    void links()
    {
        QFETCH(QString, to);
        QFETCH(QString, subject);
        QFETCH(QString, body);
        QFETCH(QString, link);
        QCOMPARE(ModuleMail::MailToLink(to, QString(), QString(), subject, body), link);
    }

    // The link that is really opened is not the text checked in links(): é becomes %C3%A9 here,
    // not %E9.
    void openedLinkIsUtf8()
    {
        Edge e;
        ModuleMail::SendMailTo(QString(), QString(), QString(), QStringLiteral("s"), QString());
        ModuleMail::SendMailTo(QStringLiteral(";"), QString(), QString(), QStringLiteral("s"), QString());
        // Neither an empty recipient nor a lone ";" leaves an address, so nothing is opened
        // although there is a subject.
        QVERIFY(e.opened.isEmpty());
        ModuleMail::SendMailTo(QStringLiteral("a@b.fr;c@d.fr?cc=x@y.fr"), QString(), QString(), QStringLiteral("Réunion 中"), QStringLiteral("a b"));
        QCOMPARE(e.opened.size(), 1);
        const QByteArray enc = e.opened[0].toEncoded();
        QVERIFY2(enc.endsWith("?Subject=R%C3%A9union%20%E4%B8%AD&Body=a%20b"), enc.constData());
        QVERIFY(enc.contains("c@d.fr%3Fcc=x@y.fr")); // no second query from a recipient piece

        // A character that UTF-8 cannot hold (a lone surrogate) stays inside its piece; the
        // pieces are UTF-8 bytes escaped.
        e.opened.clear();
        // The lone surrogate turns into a question mark when the text is made UTF-8. Escaped as
        // %3F it remains part of the address; a bare one would start the query there and make cc a
        // field of its own.
        ModuleMail::SendMailTo(QStringLiteral("zoé@b.fr") + QChar(0xD800) + QStringLiteral("cc=espion@y.fr"), QString(), QString(),
                               QStringLiteral("s"), QString());
        QCOMPARE(e.opened.size(), 1);
        QCOMPARE(e.opened[0].toEncoded(), QByteArray("mailto:zo%C3%A9@b.fr%3Fcc=espion@y.fr?Subject=s"));
    }

    void documents()
    {
        // Records the questions asked and gives the prepared answers, so no message box waits for
        // a user.
        QxTest::MsgRecorder rec;
        Edge e;
        const QString doc = makeFile(QStringLiteral("Devis Ø.pdf"));
        QVERIFY(ModuleMail::OpenDocument(doc));
        QCOMPARE(e.opened.value(0).toLocalFile(), doc);
        // No program takes it: the user chooses one.
        e.openerAnswers = false;
        e.chosenProgram = QStringLiteral("/usr/bin/lecteur");
        QVERIFY(ModuleMail::OpenDocument(doc));
        QCOMPARE(e.started.value(0), (QStringList{QStringLiteral("/usr/bin/lecteur"), doc}));
        e.openerAnswers = true;
        // Emptied so that the check after the three refusals speaks of them alone.
        e.opened.clear();
        // Nothing that does not exist, and no link of another kind.
        QVERIFY(!ModuleMail::OpenDocument(doc + QStringLiteral(".absent")));
        QVERIFY(!ModuleMail::OpenDocument(QStringLiteral("file:///etc/passwd?x")));
        QVERIFY(!ModuleMail::OpenDocument(QStringLiteral("javascript:alert(1)")));
        QVERIFY(e.opened.isEmpty());
        QVERIFY(ModuleMail::OpenDocument(QStringLiteral("https://exemple.fr/doc")));
        // A program runs only once the user said so.
        const QString prog = makeFile(QStringLiteral("lanceur.desktop"));
        rec.answer(Msg::ResNo);
        QVERIFY(!ModuleMail::OpenDocument(prog));
        // The only question so far: the document and the web link were opened without one.
        QCOMPARE(rec.count(), 1);
        QCOMPARE(rec.messages()[0].defaultButton, int(Msg::Default2));
        rec.answer(Msg::ResYes);
        QVERIFY(ModuleMail::OpenDocument(makeFile(QStringLiteral("script"), true)));
        // The web link and the script; the launcher answered with No was not handed to the opener.
        QCOMPARE(e.opened.size(), 2);
    }
};

QX_TEST(TestModuleMail)
#include "test_modulemail.moc"

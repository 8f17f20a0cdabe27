// The SMTP sender against the real test servers: what the server received (envelope,
// headers, body, attachments byte for byte), the AUTH exchange over TLS and its refusal
// without TLS, header injection, failures.

#include "messaging/qxmailer.h"
#include "tests/messaging/smtpsink.h"
#include "tests/support/pipewithoutwriter.h"
#include "tests/support/testsupport.h"

#include <QFile>
#include <QJsonArray>
#include <QTcpServer>

namespace {

// Baseline for the server tests: a mailer aimed at the plain test server, with no login mode set,
// that each test then changes in the one or two fields it is about. Names, subject and body all
// hold characters outside ASCII, so a test that leaves a field alone still sends it through the
// encoding.
QXMailer plainMailer()
{
    QXMailer m;
    m.SMTPServer = QStringLiteral("127.0.0.1");
    m.SMTPServerPort = SmtpSink::plainPort();
    m.MailFROM = QStringLiteral("Zoé Ø <zoe@exemple.fr>");
    // Cut at the separators this gives four pieces, one of them blank. The blank one has to be
    // dropped, which leaves three recipients; the tests that keep this field count on exactly
    // three in the envelope.
    m.MailTo = QStringLiteral("martin@exemple.fr; ; Łukasz 中 <lukasz@exemple.fr>,anne@exemple.fr");
    m.MailSubject = QStringLiteral("Confirmation Ø Ł Ω 中 du 14/12");
    m.MailBody = QStringLiteral("Bonjour,\r\nIntervention à 9h Ω 中.\r\n") + QString(200, QLatin1Char('x'));
    m.UseHTMLFormat = false;
    return m;
}

// Returns the full path of a new file holding data. The QFile is closed when the function returns,
// which flushes it, so the caller can attach the path at once.
QString writeFile(const QString &name, const QByteArray &data)
{
    const QString path = QxTest::freshDir(QStringLiteral("att")) + QLatin1Char('/') + name;
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(data);
    return path;
}

// text repeated up to length characters (a surrogate pair is never cut).
QString repeated(const QString &text, int length)
{
    // text must not be empty, or the loop never ends, and length must be at least 1, since back()
    // needs a character. Lengths are UTF-16 units: the text "a😀𝄞" has 5, so for a length of 7 it
    // grows to 10, is cut to 7 in the middle of an emoji, and loses that half to end at 6.
    QString out;
    while (out.size() < length)
        out += text;
    out.truncate(length);
    if (out.back().isHighSurrogate())
        out.chop(1);
    return out;
}

// The parsed mail keeps each header as an array, one entry per occurrence, so comparing with a
// one-element list also proves that the header was not sent twice. A header that is absent gives
// an empty list, as toObject and toArray fall back to empty values. The lookup is case-sensitive:
// pass the name in lower case.
QStringList values(const QJsonObject &mail, const char *header)
{
    QStringList out;
    for (const QJsonValue &v : mail.value(QStringLiteral("headers")).toObject().value(QString::fromLatin1(header)).toArray())
        out << v.toString();
    return out;
}

} // namespace

// Each test builds its own mailers. Those that start with QX_REQUIRE_SMTP talk to a server;
// addressPieces, addressCheck, invisibleCharactersAreShown and headerEncoding work on the text
// alone and need none. The flag is false for the plain server and true for the TLS one, and has to
// be the same in every SmtpSink call of one exchange.
class TestQXMailer : public QObject {
    Q_OBJECT
private slots:
    void sendsEverythingAsTyped()
    {
        QX_REQUIRE_SMTP(false);
        QxTest::MsgRecorder rec;
        QXMailer m = plainMailer();
        QByteArray binary;
        // 7 and 256 have no common factor, so the sequence takes all 256 byte values before it
        // repeats, and 3000 bytes hold eleven full rounds. Zero bytes, CR, LF and bytes above 127
        // are thus all in the file, and an attachment handled as text would come back changed.
        for (int i = 0; i < 3000; ++i)
            binary.append(char(i * 7 % 256));
        const QString bin = writeFile(QStringLiteral("plan.bin"), binary);
        const QString uni = writeFile(QStringLiteral("Relevé Ø 中.txt"), QByteArray("contenu \xc3\x98\n"));
        m.AddAttachment(bin);
        m.AddAttachment(uni);
        m.AddAttachment(bin); // twice: attached twice
        m.AccuseRecep = true;
        // The list of mails already received has to be taken before sending: waitForNew finds the
        // new mail by what is not in this list.
        const QStringList before = SmtpSink::files(false);
        QVERIFY2(m.SendMail(), qPrintable(m.lastError()));
        QCOMPARE(rec.count(), 0);
        const QString file = SmtpSink::waitForNew(false, before);
        QVERIFY(!file.isEmpty());
        const QJsonObject mail = SmtpSink::parse(file);
        // The envelope carries bare addresses, without the display names, while the From and To
        // headers below keep the names as typed.
        QCOMPARE(mail.value("envelope_from").toString(), QStringLiteral("zoe@exemple.fr"));
        QStringList to;
        for (const QJsonValue &v : mail.value("envelope_to").toArray())
            to << v.toString();
        // The inner parentheses keep the commas of the braced list from being read as further
        // macro arguments. The order compared is the order typed.
        QCOMPARE(to, (QStringList{"martin@exemple.fr", "lukasz@exemple.fr", "anne@exemple.fr"}));
        QCOMPARE(values(mail, "subject"), QStringList{QStringLiteral("Confirmation Ø Ł Ω 中 du 14/12")});
        QCOMPARE(values(mail, "from"), QStringList{QStringLiteral("Zoé Ø <zoe@exemple.fr>")});
        QVERIFY(values(mail, "to").value(0).contains(QStringLiteral("Łukasz 中 <lukasz@exemple.fr>")));
        // The two headers differ in form: Reply-To holds the bare address, Return-Receipt-To the
        // address in angle brackets. The second is there because AccuseRecep was set;
        // htmlBodyAndNoReceipt leaves it unset and expects no such header.
        QCOMPARE(values(mail, "reply-to"), QStringList{QStringLiteral("zoe@exemple.fr")});
        QCOMPARE(values(mail, "return-receipt-to"), QStringList{QStringLiteral("<zoe@exemple.fr>")});
        QCOMPARE(values(mail, "date").size(), 1);
        QCOMPARE(values(mail, "message-id").size(), 1);
        QCOMPARE(mail.value("body_type").toString(), QStringLiteral("text/plain"));
        // Only the ends are trimmed, since a final line break may be added on the way. The CRLF
        // inside the text and the run of 200 letters must come back unchanged.
        QCOMPARE(mail.value("body").toString().trimmed(), m.MailBody.trimmed());
        const QJsonArray att = mail.value("attachments").toArray();
        QCOMPARE(att.size(), 3);
        QCOMPARE(att[0].toObject().value("name").toString(), QStringLiteral("plan.bin"));
        QCOMPARE(QByteArray::fromBase64(att[0].toObject().value("data").toString().toLatin1()), binary);
        QCOMPARE(att[1].toObject().value("name").toString(), QStringLiteral("Relevé Ø 中.txt"));
        QCOMPARE(QByteArray::fromBase64(att[1].toObject().value("data").toString().toLatin1()), QByteArray("contenu \xc3\x98\n"));
        QCOMPARE(QByteArray::fromBase64(att[2].toObject().value("data").toString().toLatin1()), binary);
        // toString gives an empty string for a missing or null value, so this holds when the
        // server noted no login.
        QCOMPARE(mail.value("auth_login").toString(), QString());
    }

    void htmlBodyAndNoReceipt()
    {
        QX_REQUIRE_SMTP(false);
        QXMailer m = plainMailer();
        m.UseHTMLFormat = true; // the default
        m.MailBody = QStringLiteral("<p>Intervention <b>Ω</b></p>");
        const QStringList before = SmtpSink::files(false);
        QVERIFY2(m.SendMail(false), qPrintable(m.lastError()));
        const QJsonObject mail = SmtpSink::parse(SmtpSink::waitForNew(false, before));
        QCOMPARE(mail.value("body_type").toString(), QStringLiteral("text/html"));
        QCOMPARE(mail.value("body").toString().trimmed(), QStringLiteral("<p>Intervention <b>Ω</b></p>"));
        QVERIFY(values(mail, "return-receipt-to").isEmpty());
        QVERIFY(mail.value("attachments").toArray().isEmpty());
    }

    void headerFieldsCannotCarryLineBreaks()
    {
        QX_REQUIRE_SMTP(false);
        QXMailer m = plainMailer();
        // If the breaks went out as typed, the second line would be a header of its own and the
        // blank line would end the headers. Each CRLF is turned into one space instead: the single
        // one gives the one space before "Bcc:", the two in a row give the two spaces before
        // "corps".
        m.MailSubject = QStringLiteral("Objet\r\nBcc: espion@exemple.fr\r\n\r\ncorps");
        const QStringList before = SmtpSink::files(false);
        QVERIFY2(m.SendMail(false), qPrintable(m.lastError()));
        const QJsonObject mail = SmtpSink::parse(SmtpSink::waitForNew(false, before));
        QCOMPARE(values(mail, "subject"), QStringList{QStringLiteral("Objet Bcc: espion@exemple.fr  corps")});
        QVERIFY(values(mail, "bcc").isEmpty());
        QCOMPARE(mail.value("envelope_to").toArray().size(), 3);

        // An address with a line break, or that is no address, is refused before anything is sent.
        const QStringList refused = {QStringLiteral("a@b.fr\r\nBcc: espion@exemple.fr"), QStringLiteral("pas-une-adresse"),
                                     QStringLiteral("a@b.fr>, <c@d.fr"), QStringLiteral("zoé@exemple.fr")};
        // The four cases are a line break, a text without "@", brackets that would close and open
        // again when the text is put between "<" and ">" (giving two addresses), and an accented
        // letter in the address itself. The same accent in a display name is accepted.
        for (const QString &to : refused) {
            QXMailer bad = plainMailer();
            bad.MailTo = to;
            // A list of its own is needed for each turn: the mail sent above arrived after the
            // first list was taken, so nothingNew would see it there.
            const QStringList b = SmtpSink::files(false);
            QVERIFY2(!bad.SendMail(false), qPrintable(to));
            QVERIFY(bad.lastError().startsWith(QStringLiteral("Adresse de destinataire incorrecte")));
            QVERIFY(SmtpSink::nothingNew(false, b));
        }
        QXMailer noFrom = plainMailer();
        // A sender made of blanks counts as missing and gets its own message, not the one for an
        // incorrect address.
        noFrom.MailFROM = QStringLiteral("  ");
        QVERIFY(!noFrom.SendMail(false));
        QCOMPARE(noFrom.lastError(), QStringLiteral("Vous devez entrer l'adresse de l'émetteur"));
    }

    // Recipients split at "," and ";" outside quotes and angle brackets; a separator inside
    // one address is refused.
    void addressPieces_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("pieces");
        // Pieces are trimmed and blank ones dropped: the text between the two semicolons, a single
        // space, gives no entry.
        QTest::newRow("separators") << "a@b.fr; ;c@d.fr,e@f.fr" << QStringList{"a@b.fr", "c@d.fr", "e@f.fr"};
        QTest::newRow("quoted name") << "\"Dupont, Jean\" <toi@exemple.fr>; moi@exemple.fr"
                                     << QStringList{"\"Dupont, Jean\" <toi@exemple.fr>", "moi@exemple.fr"};
        // The quoted name stays in one piece with its semicolon, and its quotes and backslashes
        // are left as typed. Splitting only cuts; removing the escapes is the work of
        // ParseAddress.
        QTest::newRow("escaped quote") << "\"Le \\\"chef\\\"; x\" <c@d.fr>" << QStringList{"\"Le \\\"chef\\\"; x\" <c@d.fr>"};
        // The split keeps the separator within the brackets, so the whole piece reaches
        // ParseAddress and is refused there, instead of becoming two halves of which one might
        // pass.
        QTest::newRow("inside brackets") << "Jean <jean;x@exemple.fr>, a@b.fr" << QStringList{"Jean <jean;x@exemple.fr>", "a@b.fr"};
    }
    void addressPieces()
    {
        QFETCH(QString, text);
        QTEST(QXMailer::SplitAddresses(text), "pieces");
    }

    void addressCheck_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("address");
        QTest::newRow("plain") << " toi@exemple.fr " << true << "" << "toi@exemple.fr";
        QTest::newRow("quoted name with a comma") << "\"Dupont, Jean\" <toi@exemple.fr>" << true << "Dupont, Jean" << "toi@exemple.fr";
        // If the escaped quote ended the quoted part, the comma after it would count as a
        // separator and the text would be refused. The name comes out without its outer quotes and
        // without the backslash.
        QTest::newRow("escaped quote") << "\"Jean \\\", Dupont\" <toi@exemple.fr>" << true << "Jean \", Dupont" << "toi@exemple.fr";
        QTest::newRow("escaped backslash") << "\"C:\\\\ Zoé\" <toi@exemple.fr>" << true << "C:\\ Zoé" << "toi@exemple.fr";
        QTest::newRow("quoted word inside") << "Jean \"JJ\" Dupont <toi@exemple.fr>" << true << "Jean JJ Dupont" << "toi@exemple.fr";
        // An opening quote without its partner does not make the sender invalid: it is kept as an
        // ordinary character of the name, whereas a complete pair is removed.
        QTest::newRow("quote left open") << "\"Jean <toi@exemple.fr>" << true << "\"Jean" << "toi@exemple.fr";
        // "@exemple.fr" is 11 characters, so 243 letters give 254, the longest address accepted,
        // and the 244 of the next row give 255, the first one refused.
        QTest::newRow("254 characters") << QString(243, QLatin1Char('a')) + "@exemple.fr" << true << "" << QString(243, QLatin1Char('a')) + "@exemple.fr";
        QTest::newRow("255 characters") << QString(244, QLatin1Char('a')) + "@exemple.fr" << false << "" << "";
        QTest::newRow("comma") << "moi@exemple.fr,autre@pirate.fr" << false << "" << "";
        QTest::newRow("semicolon") << "moi@exemple.fr;autre@pirate.fr" << false << "" << "";
        QTest::newRow("in brackets") << "Moi <moi@exemple.fr,autre@pirate.fr>" << false << "" << "";
    }
    void addressCheck()
    {
        QFETCH(QString, text);
        QString name, address;
        // Both outputs start empty and the refused rows expect them empty, so a failed parse must
        // not leave half a result in them.
        QTEST(QXMailer::ParseAddress(text, &name, &address), "valid");
        QTEST(name, "name");
        QTEST(address, "address");
    }

    // A sender text of two addresses never reaches the server; a quoted name with a comma does.
    void separatorsInSenderAndRecipients()
    {
        QX_REQUIRE_SMTP(false);
        QXMailer two = plainMailer();
        two.MailFROM = QStringLiteral("moi@exemple.fr,autre@pirate.fr");
        // One list serves both halves of the test: the refused mail adds nothing to it, so the
        // only new mail found later is the one from the second mailer.
        const QStringList before = SmtpSink::files(false);
        QVERIFY(!two.SendMail(false));
        QCOMPARE(two.lastError(), QStringLiteral("Adresse de l'émetteur incorrecte : moi@exemple.fr,autre@pirate.fr"));
        QVERIFY(SmtpSink::nothingNew(false, before));

        QXMailer named = plainMailer();
        named.MailTo = QStringLiteral("\"Dupont, Jean\" <toi@exemple.fr>");
        QVERIFY2(named.SendMail(false), qPrintable(named.lastError()));
        const QJsonObject mail = SmtpSink::parse(SmtpSink::waitForNew(false, before));
        QCOMPARE(mail.value("envelope_to").toArray().size(), 1);
        QCOMPARE(mail.value("envelope_to").toArray().at(0).toString(), QStringLiteral("toi@exemple.fr"));
        // The quotes have to stay in the header: without them the comma would make a reader see
        // two addresses, "Dupont" and the rest.
        QCOMPARE(values(mail, "to"), QStringList{QStringLiteral("\"Dupont, Jean\" <toi@exemple.fr>")});
    }

    // A recipient the server refuses is named with the server's reply; nothing is sent.
    void refusedRecipient()
    {
        QX_REQUIRE_SMTP(false);
        QxTest::MsgRecorder rec;
        QXMailer m = plainMailer();
        // The first recipient is good and only the second is refused. The whole mail is given up
        // all the same, so the first one does not receive a message the user was told had failed.
        m.MailTo = QStringLiteral("toi@exemple.fr; refuse@exemple.fr");
        const QStringList before = SmtpSink::files(false);
        QVERIFY(!m.SendMail());
        QCOMPARE(rec.count(), 1);
        // Sections 0 to 2 are the first three lines: the mailer's own sentence, then the two lines
        // of the server's reply. In SMTP "550-" announces a further line and "550 " is the last,
        // so a reader that stopped at the first would lose the reason.
        QCOMPARE(rec.texts()[0].section(QLatin1Char('\n'), 0, 2),
                 QStringLiteral("Le serveur SMTP a refusé le destinataire <refuse@exemple.fr> : le message n'a été envoyé à personne.\n"
                                "Réponse du serveur : 550-5.1.1 <refuse@exemple.fr>: Recipient address rejected\n"
                                "550 5.1.1 User unknown in local recipient table"));
        QVERIFY(!rec.texts()[0].contains(QStringLiteral("interrompue")));
        QVERIFY(SmtpSink::nothingNew(false, before));
    }

    void authOverStartTls()
    {
        QX_REQUIRE_SMTP(true);
        QXMailer m = plainMailer();
        m.SMTPServerPort = SmtpSink::tlsPort();
        // The server's certificate is accepted because this file vouches for it; the second half
        // of the test changes nothing but this field and must fail.
        m.CaFile = SmtpSink::caFile();
        m.SMTPAuthMode = 1;
        m.SMTPSendUsername = QStringLiteral("qxuser");
        m.SMTPSendPassword = QStringLiteral("qxpass");
        const QStringList before = SmtpSink::files(true);
        QVERIFY2(m.SendMail(false), qPrintable(m.lastError()));
        const QJsonObject mail = SmtpSink::parse(SmtpSink::waitForNew(true, before));
        QCOMPARE(mail.value("auth_login").toString(), QStringLiteral("qxuser"));
        QVERIFY(mail.value("tls").toBool());
        QCOMPARE(values(mail, "subject"), QStringList{QStringLiteral("Confirmation Ø Ł Ω 中 du 14/12")});

        // Without the server's certificate among the trusted ones, nothing is sent.
        QXMailer untrusted = m;
        untrusted.CaFile.clear();
        const QStringList b2 = SmtpSink::files(true);
        QVERIFY(!untrusted.SendMail(false));
        // The password must not show up in an error text, which the user may see or copy.
        QVERIFY(!untrusted.lastError().contains(QStringLiteral("qxpass")));
        QVERIFY(SmtpSink::nothingNew(true, b2));
    }

    void noPasswordWithoutTls()
    {
        QX_REQUIRE_SMTP(false);
        QxTest::MsgRecorder rec;
        QXMailer m = plainMailer();
        m.SMTPAuthMode = 1;
        m.SMTPSendUsername = QStringLiteral("qxuser");
        m.SMTPSendPassword = QStringLiteral("qxpass");
        const QStringList before = SmtpSink::files(false);
        // Mode 1 asks for a login, but this server offers no encrypted connection. The send has to
        // stop before the password goes out, and the mail is not sent without the login either.
        QVERIFY(!m.SendMail());
        QCOMPARE(rec.count(), 1);
        QCOMPARE(rec.messages()[0].title, QStringLiteral("Erreur"));
        QVERIFY(rec.messages()[0].text.contains(QStringLiteral("le mot de passe n'a pas été envoyé")));
        QVERIFY(!rec.messages()[0].text.contains(QStringLiteral("qxpass")));
        QVERIFY(SmtpSink::nothingNew(false, before));
        // Modes other than 1 send no AUTH at all, so no TLS is required.
        m.SMTPAuthMode = 2;
        QVERIFY2(m.SendMail(false), qPrintable(m.lastError()));
        const QJsonObject mail = SmtpSink::parse(SmtpSink::waitForNew(false, before));
        // The user name and password are still set on the mailer; the mode alone decides whether
        // they are used.
        QCOMPARE(mail.value("auth_login").toString(), QString());
    }

    void failuresAreReported()
    {
        QX_REQUIRE_SMTP(false);
        QxTest::MsgRecorder rec;
        QXMailer missing = plainMailer();
        missing.AddAttachment(QxTest::freshDir() + QStringLiteral("/absent.pdf"));
        const QStringList before = SmtpSink::files(false);
        QVERIFY(!missing.SendMail());
        // value(0) gives an empty string when no message was shown, so the check fails cleanly
        // instead of reading past the end of the list.
        QVERIFY(rec.texts().value(0).startsWith(QStringLiteral("Pièce jointe introuvable : ")));
        // A pipe picked as a file is not waited on.
        const QString tube = QxTest::freshDir() + QStringLiteral("/tube.pdf");
        // On POSIX systems a plain open for reading of a named pipe blocks until someone opens it
        // for writing, so a mailer that simply opened the path would hang here. The refusal has to
        // come from the kind of file.
        QxTest::PipeWithoutWriter pipe(tube);
        QVERIFY(pipe.made());
        QXMailer piped = plainMailer();
        piped.AddAttachment(tube);
        rec.clear();
        QVERIFY(!piped.SendMail());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Pièce jointe illisible : %1 (ce n'est pas un fichier ordinaire)").arg(tube)});
        QVERIFY(!pipe.waitedOn());
        QVERIFY(SmtpSink::nothingNew(false, before));

        // A port where nobody listens.
        QTcpServer probe;
        // Without a port number the system picks a free one. It has to be read before close(), as
        // a server that is not listening reports port 0.
        probe.listen(QHostAddress::LocalHost);
        const quint16 closed = probe.serverPort();
        probe.close();
        QXMailer unreachable = plainMailer();
        unreachable.SMTPServerPort = closed;
        rec.clear();
        QVERIFY(!unreachable.SendMail());
        QCOMPARE(rec.count(), 1);
        QVERIFY(rec.texts()[0].startsWith(QStringLiteral("Impossible de joindre le serveur SMTP.")));
        QXMailer badPort = plainMailer();
        // Ports end at 65535. Cut to 16 bits, 70000 would become 4464, a valid port, so the range
        // has to be checked before any such conversion.
        badPort.SMTPServerPort = 70000;
        QVERIFY(!badPort.SendMail(false));
        QCOMPARE(badPort.lastError(), QStringLiteral("Port SMTP incorrect"));
    }

    // Subjects, names, file names and body lines far longer than a line may be arrive as typed,
    // in lines a standard server takes (the test server refuses one over 998 characters).
    void longTextsArriveAsTyped_data()
    {
        // typedName is what goes into the sender and recipient fields, name what the receiver must
        // read from the headers. They differ only in the rows where the typed name is quoted.
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("typedName");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("body");
        const QString words = repeated(QStringLiteral("Intervention chez le client "), 1000);
        // There is no blank at which a header line could be folded, so the text has to be split
        // inside the word and joined again by the reader. As a body, the word twice in a row is a
        // single line of 2000 characters.
        const QString word = repeated(QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789"), 1000);
        // The text repeats every 16 characters, so 999 is 62 repeats plus "Réunion" and ends in a
        // letter. At 1000 it would end in a blank, which matters because subject and name are
        // compared untrimmed.
        const QString scripts = repeated(QStringLiteral("Réunion Ø Ł Ω 中 "), 999);
        // Each emoji takes two UTF-16 units and four UTF-8 bytes. An encoded header cut in the
        // middle of one would not come back as the same character.
        const QString astral = repeated(QStringLiteral("a😀𝄞"), 1000);
        QTest::newRow("ASCII words") << words << words << words << repeated(QStringLiteral("compte rendu "), 200) + ".txt"
                                     << repeated(QStringLiteral("mot "), 2000);
        QTest::newRow("one ASCII word") << word << word << word << word.left(200) + ".txt" << word + word;
        QTest::newRow("accents and scripts") << scripts << scripts << scripts << scripts.left(80) + ".txt"
                                             << repeated(QStringLiteral("é中"), 1500);
        QTest::newRow("outside the BMP") << astral << astral << astral << astral.left(60) + ".txt" << astral;
        // 5 + 990 + 3 makes 998 characters, exactly the longest line allowed. Every blank of the
        // run must survive, although folding a header happens at blanks.
        const QString blanks = "debut" + QString(990, QLatin1Char(' ')) + "fin";
        QTest::newRow("a run of spaces") << blanks << "\"" + blanks + "\"" << blanks << "a" + QString(200, QLatin1Char(' ')) + "b.txt" << blanks;
        // This subject already has the form of an encoded header word. It has to be encoded once
        // more, or the reader would decode it and show something other than what was typed.
        QTest::newRow("quotes and escapes") << "=?UTF-8?B?SGk=?= reste tel quel" << "\"Jean \\\", Dupont \\\\ fils\""
                                            << "Jean \", Dupont \\ fils" << "Devis \"final\" \\ v2.txt" << "ligne";
    }
    void longTextsArriveAsTyped()
    {
        QX_REQUIRE_SMTP(false);
        QFETCH(QString, subject);
        QFETCH(QString, typedName);
        QFETCH(QString, name);
        QFETCH(QString, fileName);
        QFETCH(QString, body);
        QXMailer m = plainMailer();
        m.MailSubject = subject;
        m.MailFROM = typedName + QStringLiteral(" <zoe@exemple.fr>");
        // Two recipients with the long name make a To header of more than two lines' worth for
        // each, so folding has to work within a name as well as between addresses.
        m.MailTo = typedName + QStringLiteral(" <toi@exemple.fr>; ") + typedName + QStringLiteral(" <moi@exemple.fr>");
        m.MailBody = body;
        m.AddAttachment(writeFile(fileName, QByteArray("contenu")));
        const QStringList before = SmtpSink::files(false);
        QVERIFY2(m.SendMail(false), qPrintable(m.lastError()));
        const QJsonObject mail = SmtpSink::parse(SmtpSink::waitForNew(false, before));
        // 78 characters is the recommended length of a line in the Internet message format, 998
        // the limit. The headers are held to the first, the whole mail to the second.
        QVERIFY2(mail.value("header_line_max").toInt() <= 78, qPrintable(QString::number(mail.value("header_line_max").toInt())));
        QVERIFY(mail.value("line_max").toInt() <= 998);
        QCOMPARE(values(mail, "subject"), QStringList{subject});
        const QJsonObject addresses = mail.value("addresses").toObject();
        QCOMPARE(addresses.value("from").toArray(), (QJsonArray{QJsonArray{name, "zoe@exemple.fr"}}));
        QCOMPARE(addresses.value("to").toArray(), (QJsonArray{QJsonArray{name, "toi@exemple.fr"}, QJsonArray{name, "moi@exemple.fr"}}));
        QCOMPARE(mail.value("body").toString().trimmed(), body.trimmed());
        const QJsonObject att = mail.value("attachments").toArray().at(0).toObject();
        QCOMPARE(att.value("name").toString(), fileName);
        QCOMPARE(QByteArray::fromBase64(att.value("data").toString().toLatin1()), QByteArray("contenu"));
    }

    // An address refused for a character that shows nothing names that character.
    void invisibleCharactersAreShown_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("error");
        const QString from = QStringLiteral("zoe@exemple.fr");
        // An invisible character is written as [U+XXXX] in the error text, at its place in the
        // address; visible ones, such as the é of a name, stay as they are.
        QTest::newRow("next line") << from << QStringLiteral("toi\u0085@exemple.fr")
                                   << QStringLiteral("Adresse de destinataire incorrecte : toi[U+0085]@exemple.fr");
        QTest::newRow("no-break space") << from << QStringLiteral("Jean <toi\u00A0@exemple.fr>")
                                        << QStringLiteral("Adresse de destinataire incorrecte : Jean <toi[U+00A0]@exemple.fr>");
        QTest::newRow("line break") << from << QStringLiteral("a@b.fr\r\nBcc: x@y.fr")
                                    << QStringLiteral("Adresse de destinataire incorrecte : a@b.fr[U+000D][U+000A]Bcc: x@y.fr");
        // The recipient is the plain good address here and in the next row, so the error can only
        // come from the sender.
        QTest::newRow("zero width in the sender") << QStringLiteral("Zoé <zoe\u200B@exemple.fr>") << from
                                                  << QStringLiteral("Adresse de l'émetteur incorrecte : Zoé <zoe[U+200B]@exemple.fr>");
        QTest::newRow("a lone surrogate in the sender's name") << QStringLiteral("Jean") + QChar(0xD800) + QStringLiteral(" <jean@exemple.fr>") << from
                                                               << QStringLiteral("Adresse de l'émetteur incorrecte : Jean[U+D800] <jean@exemple.fr>");
    }
    void invisibleCharactersAreShown()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QXMailer m = plainMailer();
        m.SMTPServerPort = 25; // refused before any connection
        m.MailFROM = from;
        m.MailTo = to;
        QVERIFY(!m.SendMail(false));
        QTEST(m.lastError(), "error");
    }

    void headerEncoding_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("encoded");
        QTest::newRow("ascii") << "Objet simple" << QByteArray("Objet simple");
        // CRLF counts as one break and gives one space, and so does a lone LF.
        QTest::newRow("line breaks") << "a\r\nb\nc" << QByteArray("a b c");
        // One letter outside ASCII puts the whole text into a single encoded word: the seven
        // letters are 8 bytes in UTF-8, hence 12 base64 characters.
        QTest::newRow("accent") << "Réunion" << QByteArray("=?UTF-8?B?UsOpdW5pb24=?=");
        QTest::newRow("looks encoded") << "=?x?=" << QByteArray("=?UTF-8?B?PT94Pz0=?=");
    }
    void headerEncoding()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, encoded);
        QCOMPARE(QXMailer::EncodeHeaderText(text), encoded);
    }
};

QX_TEST(TestQXMailer)
#include "test_qxmailer.moc"

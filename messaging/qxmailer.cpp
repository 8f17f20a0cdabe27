#include "messaging/qxmailer.h"

#include "core/helpers/general.h"
#include "core/helpers/readfile.h"
#include "core/msgbox.h"

#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>
#include <QUrl>

#include <curl/curl.h>
#include <memory>
#include <mutex>

namespace {

void ensureCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool isAscii(const QString &s)
{
    for (QChar c : s)
        if (c.unicode() > 126 || c.unicode() < 32)
            return false;
    return true;
}

QString withoutLineBreaks(const QString &s)
{
    QString t = s;
    t.replace(QLatin1String("\r\n"), QLatin1String(" "));
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return t;
}

// Header lines are kept to 78 characters, folded at spaces; none may pass 998.
constexpr int kLineLength = 78;
// An encoded word carries 39 bytes: 52 base64 characters, 64 in all, which fits after the
// longest header name written here ("Subject: ") and stays under the 75 an encoded word may
// take.
constexpr int kEncodedBytes = 39;
// A plain word longer than this could not be folded within the 78 after a header name, and a
// longer run of spaces could not be folded at all: such a text is encoded instead.
constexpr int kPlainWord = 66;

bool foldsPlain(const QByteArray &plain)
{
    int word = 0, blank = 0;
    for (char c : plain) {
        if (c == ' ') {
            ++blank;
            word = 0;
        } else {
            ++word;
            blank = 0;
        }
        if (word > kPlainWord || blank > kPlainWord)
            return false;
    }
    return true;
}

// Plain ASCII text stays as it is unless it holds what a reader would take for an encoded
// word, or a word or run of spaces too long to fold.
bool staysPlain(const QString &text, const QByteArray &written)
{
    return isAscii(text) && !text.contains(QLatin1String("=?")) && foldsPlain(written);
}

// RFC 2047 encoded words separated by spaces; a character is never split between two.
QByteArray encodedWords(const QString &t)
{
    QList<QByteArray> words;
    QByteArray chunk;
    for (int i = 0; i < t.size(); ++i) {
        QString ch = t.mid(i, 1);
        if (t.at(i).isHighSurrogate() && i + 1 < t.size())
            ch = t.mid(i++, 2);
        const QByteArray bytes = ch.toUtf8();
        if (chunk.size() + bytes.size() > kEncodedBytes) {
            words << "=?UTF-8?B?" + chunk.toBase64() + "?=";
            chunk.clear();
        }
        chunk += bytes;
    }
    if (!chunk.isEmpty())
        words << "=?UTF-8?B?" + chunk.toBase64() + "?=";
    return words.join(' ');
}

// A whole header line folded before spaces: each line at most 78 characters where a space
// allows it, no line made only of blanks. What cannot be folded (a long address) stays whole.
QByteArray folded(const QByteArray &line)
{
    int last = line.size() - 1;
    while (last >= 0 && line.at(last) == ' ')
        --last;
    QByteArray out;
    int start = 0;
    while (line.size() - start > kLineLength) {
        int cut = -1;
        bool seen = false;
        for (int i = start + 1; i < last; ++i) {
            if (line.at(i - 1) != ' ')
                seen = true;
            if (line.at(i) != ' ' || !seen)
                continue;
            if (i - start > kLineLength && cut >= 0)
                break;
            cut = i;
            if (i - start > kLineLength)
                break;
        }
        if (cut < 0)
            break;
        out += line.mid(start, cut - start) + "\r\n";
        start = cut;
    }
    return out + line.mid(start);
}

// A name for a header: a quoted string when it stays plain, encoded words otherwise.
QByteArray headerName(const QString &name)
{
    if (name.isEmpty())
        return QByteArray();
    QString q = name;
    q.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    q.replace(QLatin1Char('"'), QLatin1String("\\\""));
    const QByteArray quoted = '"' + q.toLatin1() + '"';
    return staysPlain(name, quoted) ? quoted : encodedWords(name);
}

QByteArray mailbox(const QString &name, const QString &address)
{
    if (name.isEmpty())
        return address.toLatin1();
    return headerName(name) + " <" + address.toLatin1() + '>';
}

// The text of a display name: its quoted parts lose their quotes and escapes; a quote left
// open is kept as typed.
QString phraseText(const QString &n)
{
    QString out;
    bool quoted = false;
    int mark = 0, from = 0;
    for (int i = 0; i < n.size(); ++i) {
        const QChar c = n.at(i);
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            mark = out.size();
            from = i;
        } else if (quoted && c == QLatin1Char('\\') && i + 1 < n.size()) {
            out += n.at(++i);
        } else {
            out += c;
        }
    }
    if (quoted) {
        out.truncate(mark);
        out += n.mid(from);
    }
    return out;
}

// The server's last refusal (a 4xx or 5xx reply, all its lines) and, when it answered a
// RCPT command, the address refused. Of what we send only the RCPT addresses are kept, never
// a login or a password.
struct Transcript {
    QByteArray verb;          // of the last command sent, when it is one of the protocol's
    QByteArray recipient;     // the address of the last RCPT sent
    QList<QByteArray> reply;  // the lines of the reply being read
    QByteArray refusal;
    QByteArray refusedRecipient;
};

int onDebug(CURL *, curl_infotype type, char *data, size_t size, void *user)
{
    auto *t = static_cast<Transcript *>(user);
    if (type == CURLINFO_HEADER_OUT) {
        // An AUTH exchange sends lines that are no command (the login, the password): only a
        // known verb is kept.
        const QByteArray line = QByteArray(data, int(size)).trimmed();
        const QByteArray verb = line.left(line.indexOf(' ') < 0 ? line.size() : line.indexOf(' ')).toUpper();
        static const QList<QByteArray> verbs = {"EHLO", "HELO", "STARTTLS", "AUTH", "MAIL", "RCPT", "DATA", "RSET", "NOOP", "QUIT"};
        t->verb = verbs.contains(verb) ? verb : QByteArray();
        t->recipient = verb == "RCPT" && line.toUpper().startsWith("RCPT TO:") ? line.mid(8).trimmed() : QByteArray();
    } else if (type == CURLINFO_HEADER_IN) {
        for (const QByteArray &raw : QByteArray(data, int(size)).split('\n')) {
            const QByteArray line = raw.trimmed();
            if (line.isEmpty())
                continue;
            t->reply << line;
            // "550-..." goes on, "550 ..." (or a bare code) ends the reply.
            if (line.size() > 3 && line.at(3) == '-')
                continue;
            if (line.at(0) == '4' || line.at(0) == '5') {
                t->refusal = t->reply.join('\n');
                t->refusedRecipient = t->recipient;
            } else if (t->verb != "QUIT") {
                // Passed by (an EHLO refused, then HELO taken): no refusal stands.
                t->refusal.clear();
                t->refusedRecipient.clear();
            }
            t->reply.clear();
        }
    }
    return 0;
}

QString frenchReason(CURLcode code, bool passwordAsked)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST: return QStringLiteral("Le serveur SMTP est introuvable.");
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT: return QStringLiteral("Impossible de joindre le serveur SMTP.");
    case CURLE_USE_SSL_FAILED:
        return passwordAsked ? QStringLiteral("Le serveur SMTP n'offre pas de connexion chiffrée : le mot de passe n'a pas été envoyé.")
                             : QStringLiteral("Le serveur SMTP n'offre pas de connexion chiffrée.");
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR: return QStringLiteral("La connexion chiffrée au serveur SMTP a échoué (certificat non vérifié).");
    case CURLE_LOGIN_DENIED: return QStringLiteral("Le serveur SMTP a refusé l'identification.");
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING: return QStringLiteral("La connexion au serveur SMTP a été interrompue.");
    default: return QStringLiteral("Le serveur SMTP a refusé le message.");
    }
}

QByteArray dateHeader()
{
    const QDateTime now = QDateTime::currentDateTime();
    const int offset = now.offsetFromUtc() / 60;
    const QLocale c = QLocale::c();
    QByteArray zone = QByteArray(offset < 0 ? "-" : "+") + QByteArray::number(qAbs(offset) / 60).rightJustified(2, '0') +
                      QByteArray::number(qAbs(offset) % 60).rightJustified(2, '0');
    return "Date: " + c.toString(now, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")).toLatin1() + zone;
}

QByteArray attachmentDisposition(const QString &fileName)
{
    const QByteArray quoted = '"' + fileName.toLatin1() + '"';
    if (!fileName.contains(QLatin1Char('"')) && !fileName.contains(QLatin1Char('\\')) && staysPlain(fileName, quoted))
        return folded("Content-Disposition: attachment; filename=" + quoted);
    // RFC 2231: the name as UTF-8 percent escapes, in pieces of one line each when long, a
    // character never split between two.
    QList<QByteArray> pieces{"UTF-8''"};
    for (char32_t u : fileName.toUcs4()) {
        const QByteArray escaped = QUrl::toPercentEncoding(QString::fromUcs4(&u, 1));
        if (pieces.last().size() + escaped.size() > 60)
            pieces << QByteArray();
        pieces.last() += escaped;
    }
    if (pieces.size() == 1)
        return folded("Content-Disposition: attachment; filename*=" + pieces[0]);
    QByteArray out = "Content-Disposition: attachment";
    for (int i = 0; i < pieces.size(); ++i)
        out += ";\r\n filename*" + QByteArray::number(i) + "*=" + pieces[i];
    return out;
}

} // namespace

QXMailer::QXMailer() { ensureCurl(); }

void QXMailer::AddAttachment(const QString &filePath) { m_attachments << filePath; }

QStringList QXMailer::SplitAddresses(const QString &text)
{
    // A separator inside a quoted name ("Dupont, Jean") or between angle brackets is part of
    // its address.
    QStringList out;
    QString piece;
    bool quoted = false;
    int angle = 0;
    auto flush = [&] {
        const QString t = piece.trimmed();
        if (!t.isEmpty())
            out << t;
        piece.clear();
    };
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted && c == QLatin1Char('\\') && i + 1 < text.size()) {
            piece += c;
            piece += text.at(++i);
            continue;
        }
        if (c == QLatin1Char('"') && angle == 0)
            quoted = !quoted;
        else if (!quoted && c == QLatin1Char('<'))
            ++angle;
        else if (!quoted && c == QLatin1Char('>') && angle > 0)
            --angle;
        else if (!quoted && angle == 0 && (c == QLatin1Char(';') || c == QLatin1Char(','))) {
            flush();
            continue;
        }
        piece += c;
    }
    flush();
    return out;
}

bool QXMailer::ParseAddress(const QString &text, QString *name, QString *address)
{
    if (text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')))
        return false;
    QString n;
    QString a = text.trimmed();
    static const QRegularExpression named(QStringLiteral("^(.*)<([^<>]*)>$"));
    const QRegularExpressionMatch m = named.match(a);
    if (m.hasMatch()) {
        n = m.captured(1).trimmed();
        n = phraseText(n);
        a = m.captured(2).trimmed();
    }
    if (a.contains(QLatin1Char('<')) || a.contains(QLatin1Char('>')) || n.contains(QLatin1Char('<')) || n.contains(QLatin1Char('>')))
        return false;
    const int at = a.lastIndexOf(QLatin1Char('@'));
    // No longer than a server takes (RFC 5321): a header line then always holds it whole.
    if (at <= 0 || at == a.size() - 1 || !isAscii(a) || a.size() > 254)
        return false;
    // A separator would make two addresses of one (MAIL FROM, From and Reply-To).
    for (QChar c : a)
        if (c.isSpace() || c == QLatin1Char('"') || c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char(',')
            || c == QLatin1Char(';'))
            return false;
    if (name)
        *name = n;
    if (address)
        *address = a;
    return true;
}

QByteArray QXMailer::EncodeHeaderText(const QString &text)
{
    const QString t = withoutLineBreaks(text);
    return staysPlain(t, t.toLatin1()) ? t.toLatin1() : encodedWords(t);
}

bool QXMailer::SendMail(bool showFailure)
{
    m_lastError.clear();
    auto fail = [this, showFailure](const QString &text) {
        m_lastError = text;
        if (showFailure)
            Msg::MsgBox(text, Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
        return false;
    };

    const QString server = SMTPServer.trimmed();
    if (server.isEmpty() || server.contains(QRegularExpression(QStringLiteral("[\\s/@?#]"))))
        return fail(QStringLiteral("Serveur SMTP incorrect : ") + server);
    if (SMTPServerPort < 1 || SMTPServerPort > 65535)
        return fail(QStringLiteral("Port SMTP incorrect"));
    QString fromName, fromAddress;
    if (MailFROM.trimmed().isEmpty())
        return fail(QStringLiteral("Vous devez entrer l'adresse de l'émetteur"));
    if (!ParseAddress(MailFROM, &fromName, &fromAddress))
        return fail(QStringLiteral("Adresse de l'émetteur incorrecte : ") + General::VisibleText(MailFROM));
    const QStringList pieces = SplitAddresses(MailTo);
    if (pieces.isEmpty())
        return fail(QStringLiteral("Vous devez entrer l'adresse d'un destinataire !"));
    QList<QByteArray> toHeader;
    QStringList envelope;
    for (const QString &p : pieces) {
        QString n, a;
        if (!ParseAddress(p, &n, &a))
            return fail(QStringLiteral("Adresse de destinataire incorrecte : ") + General::VisibleText(p));
        envelope << a;
        toHeader << mailbox(n, a);
    }
    // The files are read now: a missing one stops the send before anything goes out.
    struct FilePart { QString name; QByteArray data; QString type; };
    QVector<FilePart> files;
    QMimeDatabase mimes;
    for (const QString &path : m_attachments) {
        // A pipe or a device picked as a file is neither waited on nor read without end.
        ReadFile::Reading file = ReadFile::Whole(path, ReadFile::DocumentLimit);
        if (file.refusal == ReadFile::Refusal::Missing)
            return fail(QStringLiteral("Pièce jointe introuvable : ") + path);
        if (!file.ok())
            return fail(QStringLiteral("Pièce jointe illisible : ") + path + QStringLiteral(" (") + ReadFile::Cause(file) + QLatin1Char(')'));
        files.append({QFileInfo(path).fileName(), std::move(file.bytes), mimes.mimeTypeForFile(path).name()});
    }

    const bool sendsPassword = SMTPAuthMode == 1 && !(SMTPSendUsername.isEmpty() && SMTPSendPassword.isEmpty());
    CURL *curl = curl_easy_init();
    if (!curl)
        return fail(QStringLiteral("Impossible d'initialiser l'envoi du message."));
    std::unique_ptr<CURL, void (*)(CURL *)> guard(curl, curl_easy_cleanup);

    const bool implicitTls = SMTPServerPort == 465;
    const QByteArray url = QByteArray(implicitTls ? "smtps://" : "smtp://") + QUrl::toAce(server) + ':' + QByteArray::number(SMTPServerPort);
    const QByteArray mailFrom = '<' + fromAddress.toLatin1() + '>';
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, mailFrom.constData());
    curl_slist *rcpt = nullptr;
    QList<QByteArray> rcptBytes;
    for (const QString &a : envelope) {
        rcptBytes << '<' + a.toLatin1() + '>';
        rcpt = curl_slist_append(rcpt, rcptBytes.last().constData());
    }
    std::unique_ptr<curl_slist, void (*)(curl_slist *)> rcptGuard(rcpt, curl_slist_free_all);
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 120L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_USE_SSL, long(sendsPassword ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray ca = CaFile.toLocal8Bit();
    if (!ca.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, ca.constData());
    const QByteArray user = SMTPSendUsername.toUtf8();
    const QByteArray pass = SMTPSendPassword.toUtf8();
    if (sendsPassword) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, pass.constData());
    }
    Transcript transcript;
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, onDebug);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &transcript);
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    char errbuf[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);

    // Headers.
    QList<QByteArray> headerLines;
    headerLines << dateHeader();
    headerLines << "From: " + mailbox(fromName, fromAddress);
    headerLines << "Reply-To: " + fromAddress.toLatin1();
    headerLines << "To: " + toHeader.join(", ");
    headerLines << "Subject: " + EncodeHeaderText(MailSubject);
    const QByteArray domain = fromAddress.mid(fromAddress.lastIndexOf(QLatin1Char('@')) + 1).toLatin1();
    headerLines << "Message-ID: <" + QByteArray::number(QDateTime::currentMSecsSinceEpoch()) + '.' +
                       QByteArray::number(QRandomGenerator::global()->generate64(), 16) + '@' + domain + '>';
    if (AccuseRecep)
        headerLines << "Return-Receipt-To: <" + fromAddress.toLatin1() + '>';
    curl_slist *headers = nullptr;
    for (const QByteArray &h : headerLines)
        headers = curl_slist_append(headers, folded(h).constData());
    std::unique_ptr<curl_slist, void (*)(curl_slist *)> headersGuard(headers, curl_slist_free_all);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

    // Body and attachments.
    curl_mime *mime = curl_mime_init(curl);
    std::unique_ptr<curl_mime, void (*)(curl_mime *)> mimeGuard(mime, curl_mime_free);
    curl_mimepart *body = curl_mime_addpart(mime);
    const QByteArray bodyBytes = MailBody.toUtf8();
    curl_mime_data(body, bodyBytes.constData(), size_t(bodyBytes.size()));
    curl_mime_type(body, UseHTMLFormat ? "text/html; charset=utf-8" : "text/plain; charset=utf-8");
    curl_mime_encoder(body, "quoted-printable");
    QList<QByteArray> typeBytes;
    for (const FilePart &f : files) {
        curl_mimepart *part = curl_mime_addpart(mime);
        curl_mime_data(part, f.data.constData(), size_t(f.data.size()));
        typeBytes << f.type.toLatin1();
        curl_mime_type(part, typeBytes.last().constData());
        curl_mime_encoder(part, "base64");
        curl_slist *ph = curl_slist_append(nullptr, attachmentDisposition(f.name).constData());
        curl_mime_headers(part, ph, 1);
    }
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);

    // The send blocks the caller, not the painting: it runs on a worker thread.
    CURLcode code = CURLE_OK;
    QEventLoop loop;
    QThread *worker = QThread::create([&] { code = curl_easy_perform(curl); });
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    if (!worker->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker->wait();
    delete worker;

    if (code == CURLE_OK)
        return true;
    // A refusal the server stated is not a broken connection: libcurl reports both alike.
    const bool refused = !transcript.refusal.isEmpty() && (code == CURLE_SEND_ERROR || code == CURLE_RECV_ERROR);
    QString text;
    if (refused && !transcript.refusedRecipient.isEmpty())
        text = QStringLiteral("Le serveur SMTP a refusé le destinataire ") + QString::fromUtf8(transcript.refusedRecipient)
               + QStringLiteral(" : le message n'a été envoyé à personne.");
    else if (refused)
        text = QStringLiteral("Le serveur SMTP a refusé le message.");
    else
        text = frenchReason(code, sendsPassword);
    if (!transcript.refusal.isEmpty())
        text += QStringLiteral("\nRéponse du serveur : ") + QString::fromUtf8(transcript.refusal);
    text += QStringLiteral("\n(") + QString::fromUtf8(errbuf[0] ? errbuf : curl_easy_strerror(code)) + QLatin1Char(')');
    return fail(text);
}

#pragma once
// The SMTP servers that scripts/run-tests starts on 127.0.0.1 (a plain one, and one with
// STARTTLS and a throw-away certificate), and what they received, parsed by Python's
// email package into a JSON object.

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include "tests/support/testsupport.h"

namespace SmtpSink {

inline int plainPort() { return qEnvironmentVariableIntValue("QX_TEST_SMTP_PORT"); }
inline int tlsPort() { return qEnvironmentVariableIntValue("QX_TEST_SMTP_TLS_PORT"); }
inline QString caFile() { return qEnvironmentVariable("QX_TEST_SMTP_CA"); }
inline QString folder(bool tls) { return qEnvironmentVariable(tls ? "QX_TEST_SMTP_TLS_DIR" : "QX_TEST_SMTP_DIR"); }

inline QStringList files(bool tls)
{
    return QDir(folder(tls)).entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name);
}

// Waits for a file that was not in before; empty when none came.
inline QString waitForNew(bool tls, const QStringList &before, int ms = QxTest::EventWaitMs)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        for (const QString &f : files(tls))
            if (!before.contains(f))
                return QDir(folder(tls)).filePath(f);
        QTest::qWait(50);
    }
    return QString();
}

// Whether no file came since before. The server stores a message before it answers its end, so
// a send that has returned has left its file already: nothing to wait for.
inline bool nothingNew(bool tls, const QStringList &before) { return files(tls) == before; }

// envelope_from, envelope_to (list), auth_login, tls, headers (name -> list of decoded
// values, lower-case names), addresses (lower-case name of an address header -> list of
// [display name, address], decoded), body (decoded text), body_type, attachments (list of
// {name, type, data_base64}), and the longest line of the message and of the headers of
// all its parts (line_max, header_line_max, line ends left out; libcurl's own multipart
// Content-Type line, of 80, is left out of the second).
inline QJsonObject parse(const QString &file)
{
    static const char *script = R"PY(
import sys, json, base64, email, email.header, email.utils
from email import policy
raw = open(sys.argv[1], 'rb').read()
head, _, rest = raw.partition(b'X-TLS: ')
tls, _, content = rest.partition(b'\n')
env = dict(l.split(': ', 1) for l in head.decode().splitlines() if ': ' in l)
msg = email.message_from_bytes(content, policy=policy.default)
out = {'envelope_from': env.get('X-Envelope-From', ''), 'envelope_to': env.get('X-Envelope-To', '').split(','),
       'auth_login': env.get('X-Auth-Login', ''), 'tls': tls.decode().strip() == '1', 'headers': {}, 'addresses': {},
       'attachments': []}
out['line_max'] = max(len(l) for l in content.split(b'\r\n'))
out['header_line_max'] = max(len(l) for part in msg.walk() for k, v in part.raw_items()
                             if not (k.lower() == 'content-type' and v.startswith('multipart/'))
                             for l in (k + ': ' + v).split('\r\n'))
for k in set(msg.keys()):
    out['headers'][k.lower()] = [str(v) for v in msg.get_all(k)]
# The addresses through the older parser: the newer one of this Python keeps the blanks
# between two encoded words of a name, which are to be dropped.
for k, v in msg.raw_items():
    if k.lower() in ('from', 'to', 'reply-to'):
        out['addresses'].setdefault(k.lower(), []).extend(
            [str(email.header.make_header(email.header.decode_header(n))), a]
            for n, a in email.utils.getaddresses([v.replace('\r\n', '')]))
body = msg.get_body(preferencelist=('html', 'plain'))
out['body'] = body.get_content() if body is not None else ''
out['body_type'] = body.get_content_type() if body is not None else ''
for part in msg.iter_attachments():
    out['attachments'].append({'name': part.get_filename(), 'type': part.get_content_type(),
                               'data': base64.b64encode(part.get_payload(decode=True)).decode()})
print(json.dumps(out))
)PY";
    QProcess p;
    const QString py = QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
    p.start(py, {QStringLiteral("-c"), QString::fromUtf8(script), file});
    p.waitForFinished(QxTest::EventWaitMs);
    const QByteArray out = p.readAllStandardOutput();
    if (out.isEmpty())
        qWarning("parse failed: %s", p.readAllStandardError().constData());
    return QJsonDocument::fromJson(out).object();
}

} // namespace SmtpSink

#define QX_REQUIRE_SMTP(tls) \
    do { \
        if ((tls) ? SmtpSink::tlsPort() == 0 : SmtpSink::plainPort() == 0) \
            QSKIP("SMTP test server not available (run the tests through scripts/run-tests)"); \
    } while (0)

/*
 * Builds mailto links and opens links, documents and programs on the desktop. Text for a link goes
 * through one byte escaper and one assembler, which expects parts that are already escaped.
 * Opening a document tries a web or mail link first, then the local file, and last a program
 * picked by the user. The three outside actions go through replaceable function objects shared by
 * the whole process, so whatever is assigned to one of them serves every later call here.
 */
#include "messaging/modulemail.h"

#include "core/connection/scrambler.h"
#include "core/msgbox.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include <algorithm>
#include <cstring>

namespace ModuleMail {

namespace {

// Every byte but letters, digits and those of keep as "%XX".
QString percent(const QByteArray &bytes, const char *keep = "")
{
    QString out;
    out.reserve(bytes.size() * 3);
    // The byte is made unsigned first because char may be signed: 0xE9 must give "%E9", and 0x0A
    // is padded to "%0A".
    for (char ch : bytes) {
        const unsigned char b = static_cast<unsigned char>(ch);
        // strchr also finds the terminating zero of keep, so without the test on b a zero byte
        // would be written raw.
        if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b && std::strchr(keep, b)))
            out += QLatin1Char(char(b));
        else
            out += QLatin1Char('%') + QString::number(b, 16).toUpper().rightJustified(2, QLatin1Char('0'));
    }
    return out;
}

QStringList recipientPieces(const QString &to)
{
    QStringList pieces;
    // "a;;b;" gives "a" and "b". A piece made only of blanks is still kept here.
    for (const QString &p : to.split(QLatin1Char(';')))
        if (!p.isEmpty())
            pieces << p;
    return pieces;
}

QString assemble(const QString &recipients, const QString &subject, const QString &body)
{
    QString link = QStringLiteral("MAILTO:") + recipients;
    if (!subject.isEmpty())
        link += QStringLiteral("?Subject=") + subject;
    // Whichever field comes first takes "?", so a body alone gives "?Body=..." and a body after a
    // subject "&Body=...".
    if (!body.isEmpty())
        link += (subject.isEmpty() ? QStringLiteral("?") : QStringLiteral("&")) + QStringLiteral("Body=") + body;
    return link;
}

bool runsAsProgram(const QFileInfo &fi)
{
    // The suffix counts even without the execute permission, and its case does not matter:
    // "setup.EXE" is a program.
    const QString suffix = fi.suffix().toLower();
    return fi.isExecutable() || suffix == QLatin1String("desktop") || suffix == QLatin1String("sh") ||
           suffix == QLatin1String("exe") || suffix == QLatin1String("bat") || suffix == QLatin1String("jar");
}

} // namespace

QString UrlEncode(const QString &text) { return percent(Codage::ToCp1252(text)); }

QString MailToLink(const QString &to, const QString &cc, const QString &bcc, const QString &subject, const QString &body)
{
    Q_UNUSED(cc);
    Q_UNUSED(bcc);
    return assemble(recipientPieces(to).join(QStringLiteral("; ")), subject.isEmpty() ? QString() : UrlEncode(subject),
                    body.isEmpty() ? QString() : UrlEncode(body));
}

void SendMailTo(const QString &to, const QString &cc, const QString &bcc, const QString &subject, const QString &body)
{
    Q_UNUSED(cc);
    Q_UNUSED(bcc);
    QStringList escaped;
    for (QString p : recipientPieces(to)) {
        // A piece taken from stored text adds no recipient or header field: the blanks of a
        // " ;" join are dropped, a piece holding a line break or another control character is
        // left out, and a comma (which separates recipients in a link) is escaped.
        p = p.trimmed();
        if (p.isEmpty() || std::any_of(p.cbegin(), p.cend(), [](QChar c) { return c.category() == QChar::Other_Control; }))
            continue;
        // The UTF-8 bytes are escaped, never the text: a character that UTF-8 cannot hold
        // becomes an escaped "?", not the "?" that opens the link's fields.
        escaped << percent(p.toUtf8(), "@.-_~+=!$'*/");
    }
    if (escaped.isEmpty())
        return;
    // Nothing is kept raw in the subject and body, so "a&b" becomes "a%26b" and cannot start
    // another field.
    const QString link = assemble(escaped.join(QStringLiteral(";%20")), subject.isEmpty() ? QString() : percent(subject.toUtf8()),
                                  body.isEmpty() ? QString() : percent(body.toUtf8()));
    // The link is already escaped; fromEncoded keeps its "%XX" sequences instead of escaping the
    // percent signs again.
    UrlOpener()(QUrl::fromEncoded(link.toUtf8()));
}

bool OpenDocument(const QString &path)
{
    const QString p = path.trimmed();
    if (p.isEmpty())
        return false;
    const QUrl asUrl(p);
    const QString scheme = asUrl.scheme().toLower();
    // Only these schemes are opened as links. The drive letter of "C:\a.pdf" may parse as a scheme
    // too, but it falls through to the file path.
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto"))
        return UrlOpener()(asUrl);
    // A stored reference may use the other platform's separator.
    QString local = p;
    // The path is tried as written first, since a backslash is a legal character in a Unix file
    // name.
    if (!QFileInfo::exists(local) && local.contains(QLatin1Char('\\')))
        local.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QFileInfo fi(local);
    if (!fi.exists())
        return false;
    // Folders normally carry the execute permission too, so isFile keeps them from raising the
    // question.
    if (fi.isFile() && runsAsProgram(fi)) {
        const Msg::Result r = Msg::MsgBox(QStringLiteral("Ce document est un programme : ") + fi.fileName() + QLatin1Char('\n') +
                                              QStringLiteral("Voulez-vous vraiment le lancer ?"),
                                          Msg::YesNo | Msg::Exclamation | Msg::Default2, QStringLiteral("Attention"));
        if (r != Msg::ResYes)
            return false;
    }
    if (UrlOpener()(QUrl::fromLocalFile(fi.absoluteFilePath())))
        return true;
    // Reached only when the opener reported failure. An empty choice means the user cancelled.
    const QString program = ProgramChooser()(fi.absoluteFilePath());
    if (program.isEmpty())
        return false;
    return ProgramStarter()(program, {fi.absoluteFilePath()});
}

// The path is taken by reference but left unchanged.
bool OpenDocumentRef(QString &path) { return OpenDocument(path); }

bool RunsAsProgram(const QString &path) { return runsAsProgram(QFileInfo(path)); }

// The reference leads to a static object built at the first call, so a caller can assign another
// function to it.
std::function<bool(const QUrl &)> &UrlOpener()
{
    static std::function<bool(const QUrl &)> f = [](const QUrl &url) {
        if (url.isLocalFile()) {
            // xdg-open says through its exit code whether a program took the file.
            QProcess p;
            p.start(QStringLiteral("xdg-open"), {url.toLocalFile()});
            // When xdg-open cannot be started, for instance because it is not installed, Qt opens
            // the file instead.
            if (!p.waitForStarted(5000))
                return QDesktopServices::openUrl(url);
            // Blocks the calling thread until xdg-open ends, for at most 15 seconds.
            p.waitForFinished(15000);
            // A crash or a non-zero exit code gives false, which sends OpenDocument on to the
            // program chooser.
            return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        }
        return QDesktopServices::openUrl(url);
    };
    return f;
}

std::function<QString(const QString &)> &ProgramChooser()
{
    static std::function<QString(const QString &)> f = [](const QString &path) {
        // Over the window that asked, as the message boxes are.
        QWidget *owner = QApplication::activeModalWidget();
        if (!owner)
            owner = QApplication::activeWindow();
        return QFileDialog::getOpenFileName(owner, QStringLiteral("Ouvrir avec...") + QStringLiteral(" ") + QFileInfo(path).fileName(),
                                            QStringLiteral("/usr/bin"));
    };
    return f;
}

std::function<bool(const QString &, const QStringList &)> &ProgramStarter()
{
    static std::function<bool(const QString &, const QStringList &)> f = [](const QString &program, const QStringList &args) {
        // The program runs on its own and outlives this one; true says that it started, not that
        // it could read the document.
        return QProcess::startDetached(program, args);
    };
    return f;
}

} // namespace ModuleMail

#pragma once
// Documents and mail links handed to the desktop's programs: a file opened with the program
// associated with it (with a choice of program when there is none), and mailto: links
// (recipients, subject, body) for the default mail program.

#include <QString>
#include <QStringList>
#include <functional>

class QUrl;

namespace ModuleMail {

// The escaped form of a text: Windows-1252 bytes, ASCII letters and digits kept, every
// other byte as "%" and two upper-case hex digits.
QString UrlEncode(const QString &text);

// The link: "MAILTO:", the non-empty pieces of to (split at ";") joined with "; ", then
// "?Subject=" and "Body=" pieces. cc and bcc are not used (every caller passes them empty).
QString MailToLink(const QString &to, const QString &cc, const QString &bcc, const QString &subject, const QString &body);

// Builds the link and opens it; nothing when to is empty or names nobody. The opened link
// carries the subject and body as UTF-8 escapes (what mail programs here decode), and
// characters of a recipient piece that would end it or add a recipient ("?", "&", "#", "%",
// ",") escaped; pieces are trimmed, and one holding a line break is left out.
void SendMailTo(const QString &to, const QString &cc, const QString &bcc, const QString &subject, const QString &body);

// Opens the file, folder or web/mail link that the user picked with its associated program;
// when none can open it, offers to choose a program. A program file or desktop entry is only
// opened once the user has confirmed it; a path that is no existing file or folder, or a
// link of another kind, opens nothing. True when something was started.
bool OpenDocument(const QString &path);
bool OpenDocumentRef(QString &path);
// A file that would run as a program when opened: executable, a desktop launcher, a script.
bool RunsAsProgram(const QString &path);

// --- Test seams: the desktop edge, which tests replace -----------------------------------
// Opens a link or a file URL; returns whether a program took it.
std::function<bool(const QUrl &)> &UrlOpener();
// Chooses a program for a file nobody opens ("" when cancelled) and starts it.
std::function<QString(const QString &path)> &ProgramChooser();
std::function<bool(const QString &program, const QStringList &args)> &ProgramStarter();

} // namespace ModuleMail

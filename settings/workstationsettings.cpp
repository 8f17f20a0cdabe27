/*
 * Converts the workstation's settings between their stored texts and the Values struct, and holds
 * the lists and text rules that go with them. Load reads each key with a default and turns the
 * text into numbers, flags and list positions that the window can use. Written goes the other way
 * but stores nothing itself: it returns an ordered list of entries, each naming its section, key,
 * text and, where it matters, its store. The hot keys and the poll interval are stored as a key
 * code and a number of seconds, and become positions only in memory, through KeyCodes and
 * PollSeconds.
 */
#include "settings/workstationsettings.h"

#include "core/connection/registry.h"
#include "core/connection/secrets.h"
#include "core/helpers/general.h"

namespace WorkstationSettings {

namespace {
const QString kUtil = QStringLiteral("UTIL");
const QString kConnect = QStringLiteral("Connect");
const QString kMail = QStringLiteral("Mail");

QString read(const QString &section, const QString &name, const QString &def = QString())
{
    return Module1::ReadRegistryValue(section, name, def);
}
QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

// A stored number reduced to its digits; -1 when it has none or is too long to be one.
int digitsValue(const QString &text)
{
    const QString d = General::KeepDigits(text);
    bool ok = false;
    // Nine digits at most always fit in an int: "999999999" converts, while ten digits give -1
    // with ok still false. An empty text makes toInt fail, so it ends as -1 too.
    const int v = d.size() <= 9 ? d.toInt(&ok) : -1;
    return ok ? v : -1;
}

} // namespace

// Position i must name the same key here and in KeyCodes, since a position chosen in this list is
// saved through the other: position 0 is "A" and "65", position 26 is "0" and "48".
QStringList KeyEntries()
{
    QStringList out;
    for (char c = 'A'; c <= 'Z'; ++c)
        out << QString(QLatin1Char(c));
    for (char c = '0'; c <= '9'; ++c)
        out << QString(QLatin1Char(c));
    return out;
}

QStringList KeyCodes()
{
    QStringList out;
    for (int c = 'A'; c <= 'Z'; ++c)
        out << QString::number(c);
    for (int c = '0'; c <= '9'; ++c)
        out << QString::number(c);
    return out;
}

// The text itself is what gets stored, so position 3 is saved as "180".
QStringList PollSeconds() { return {"30", "60", "120", "180", "240", "300"}; }

Values Load(bool loginToo)
{
    Values v;
    // An absent key gives 2, but a stored value out of range gives 0: "7" or a text without digits
    // ends as 0, not as the default.
    const int pan = digitsValue(read(kUtil, QStringLiteral("pan"), QStringLiteral("2")));
    v.introSeconds = pan >= 0 && pan <= 5 ? pan : 0;
    const int ouv = digitsValue(read(kUtil, QStringLiteral("ouv"), QStringLiteral("0")));
    v.trayOpens = ouv >= 0 && ouv <= 2 ? ouv : 0;
    const QStringList codes = KeyCodes();
    for (int i = 0; i < 4; ++i) {
        const QString n = QString::number(i);
        // Here any text but "0" means on, while the HTML and Envoi flags below are on only for
        // "1": a stored "-1" is on here and off there.
        v.hotKeyOn[i] = read(kUtil, QStringLiteral("Racc") + n, QStringLiteral("0")) != QLatin1String("0");
        // The default n ("0" to "3") is no key code, so an absent key gives -1 from indexOf and
        // qMax turns it into position 0, the letter A.
        v.hotKeyPosition[i] = qMax(0, codes.indexOf(read(kUtil, QStringLiteral("Touche") + n, n)));
    }
    // An interval that is not in the list falls back to position 0: "90" is read as 30 seconds.
    v.pollPosition = qMax(0, PollSeconds().indexOf(General::KeepDigits(read(kUtil, QStringLiteral("Messages"), QStringLiteral("30")))));

    // Without loginToo, login and password stay empty and autoLogin stays false, and Written turns
    // such values into "0" and two empty secrets.
    if (loginToo) {
        v.login = Secrets::Load(kConnect, QStringLiteral("Login"));
        v.password = Secrets::Load(kConnect, QStringLiteral("Mdp"));
        v.autoLogin = read(kConnect, QStringLiteral("Auto"), QStringLiteral("0")) != QLatin1String("0");
    }

    v.mailFrom = read(kMail, QStringLiteral("MailFROM"));
    v.smtpServer = read(kMail, QStringLiteral("ServSMTP"));
    v.smtpPort = read(kMail, QStringLiteral("PortSMTP"));
    v.smtpAuth = read(kMail, QStringLiteral("AuthSMTP"));
    v.smtpUser = read(kMail, QStringLiteral("UtilSMTP"));
    v.smtpProxy = read(kMail, QStringLiteral("ProxySMTP"));
    v.smtpPassword = Secrets::Load(kMail, QStringLiteral("PasseSMTP"));
    v.directMail = read(kMail, QStringLiteral("TypeMess"), QStringLiteral("0")) != QLatin1String("0");

    v.imagesFolder = read(kUtil, QStringLiteral("Images"));
    v.documentsFolder = read(kUtil, QStringLiteral("Documents"));
    v.htmlFolder = read(kUtil, QStringLiteral("RepHTML"));
    for (int i = 0; i < 9; ++i)
        v.htmlPeriods[i] = read(kUtil, QStringLiteral("HTML") + QString::number(i), QStringLiteral("0")) == QLatin1String("1");
    v.htmlDays = read(kUtil, QStringLiteral("HTMLNBJ"), QStringLiteral("4"));
    v.htmlWidth = read(kUtil, QStringLiteral("HTMLWPIX"), QStringLiteral("1024"));
    for (int i = 0; i < 3; ++i)
        v.htmlPlannings[i] = read(kUtil, QStringLiteral("HTMLPLAN") + QString::number(i), QStringLiteral("0")) == QLatin1String("1");

    v.mailDates = read(kMail, QStringLiteral("EnvoiDate"), QStringLiteral("0")) == QLatin1String("1");
    v.mailClients = read(kMail, QStringLiteral("EnvoiCli"), QStringLiteral("0")) == QLatin1String("1");
    v.mailComment = read(kMail, QStringLiteral("EnvoiComment"), QStringLiteral("0")) == QLatin1String("1");
    // Asked of the system's own startup entry, not of the settings sections.
    v.startWithSystem = Module1::IsInWindowsStartup();
    return v;
}

SettingsEdit::Values Written(const Values &v, int presentation)
{
    SettingsEdit::Values out;
    const auto value = [&](const QString &section, const QString &name, const QString &text) { out.append({section, name, text}); };
    const auto secret = [&](const QString &section, const QString &name, const QString &text) {
        out.append({section, name, text, SettingsEdit::Store::Secret});
    };
    value(kUtil, QStringLiteral("pan"), QString::number(v.introSeconds));
    value(kUtil, QStringLiteral("ouv"), QString::number(v.trayOpens));
    value(kConnect, QStringLiteral("Auto"), flag(v.autoLogin));
    // Both secrets are listed even when the automatic login is off, then with an empty text, so
    // that a login still held in v is not passed on.
    secret(kConnect, QStringLiteral("Login"), v.autoLogin ? v.login : QString());
    secret(kConnect, QStringLiteral("Mdp"), v.autoLogin ? v.password : QString());

    value(kMail, QStringLiteral("MailFROM"), v.mailFrom);
    value(kMail, QStringLiteral("ServSMTP"), v.smtpServer);
    value(kMail, QStringLiteral("PortSMTP"), v.smtpPort);
    value(kMail, QStringLiteral("AuthSMTP"), v.smtpAuth);
    value(kMail, QStringLiteral("UtilSMTP"), v.smtpUser);
    value(kMail, QStringLiteral("ProxySMTP"), v.smtpProxy);
    secret(kMail, QStringLiteral("PasseSMTP"), v.smtpPassword);
    value(kMail, QStringLiteral("TypeMess"), flag(v.directMail));
    value(kMail, QStringLiteral("EnvoiDate"), flag(v.mailDates));
    value(kMail, QStringLiteral("EnvoiCli"), flag(v.mailClients));
    value(kMail, QStringLiteral("EnvoiComment"), flag(v.mailComment));

    value(kUtil, QStringLiteral("Images"), v.imagesFolder);
    value(kUtil, QStringLiteral("Documents"), v.documentsFolder);
    value(kUtil, QStringLiteral("RepHTML"), v.htmlFolder);
    for (int i = 0; i < 9; ++i)
        value(kUtil, QStringLiteral("HTML") + QString::number(i), flag(v.htmlPeriods[i]));
    value(kUtil, QStringLiteral("HTMLNBJ"), v.htmlDays);
    value(kUtil, QStringLiteral("HTMLWPIX"), v.htmlWidth);
    for (int i = 0; i < 3; ++i)
        value(kUtil, QStringLiteral("HTMLPLAN") + QString::number(i), flag(v.htmlPlannings[i]));

    const QStringList seconds = PollSeconds();
    // A position outside the list adds no entry at all, so this list leaves the stored interval
    // alone.
    if (v.pollPosition >= 0 && v.pollPosition < seconds.size())
        value(kUtil, QStringLiteral("Messages"), seconds[v.pollPosition]);
    value(kUtil, QStringLiteral("presentation"), QString::number(presentation));
    const QStringList codes = KeyCodes();
    for (int i = 0; i < 4; ++i) {
        const QString n = QString::number(i);
        value(kUtil, QStringLiteral("Racc") + n, flag(v.hotKeyOn[i]));
        // Unlike the poll interval, a position outside the list is still written, as the first
        // code, "65". Position 27 gives "49", the key "1".
        value(kUtil, QStringLiteral("Touche") + n, codes.value(v.hotKeyPosition[i], codes.first()));
    }
    // This entry has no section or key: its store alone says where the flag goes.
    out.append({QString(), QString(), flag(v.startWithSystem), SettingsEdit::Store::Startup});
    return out;
}

QString CheckedSmtpPort(const QString &text)
{
    // Only a text empty as typed becomes "25": one without digits, such as "abc", comes back
    // empty.
    if (text.isEmpty())
        return QStringLiteral("25");
    const QString d = General::KeepDigits(text);
    return d == QLatin1String("0") ? QString() : d;
}

QString CheckedProxyPort(const QString &text)
{
    const QString d = General::KeepDigits(text);
    return d == QLatin1String("0") ? QString() : d;
}

QString CheckedDigits(const QString &text) { return General::KeepDigits(text); }

QString FolderText(const QString &folder)
{
    if (folder.isEmpty())
        return folder;
    QString f = folder;
    // Backslashes are turned round before the ending is tested, so that "C:\img\" becomes
    // "C:/img/" and does not get a second slash.
    f.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return f.endsWith(QLatin1Char('/')) ? f : f + QLatin1Char('/');
}

} // namespace WorkstationSettings

#pragma once
// Sends one e-mail through an SMTP server with libcurl: sender, recipients, subject, HTML or
// text body, attachments in the order added, and an optional return-receipt header.
// A password is only ever sent over TLS (STARTTLS or smtps, certificate checked); header
// fields cannot carry line breaks, recipients are split and checked, non-ASCII subjects and
// names are encoded, and every header is folded so that no line passes what servers take.
// Nothing here logs; no failure text holds the password.

#include <QByteArray>
#include <QString>
#include <QStringList>

class QXMailer {
public:
    QXMailer();

    QString SMTPServer;
    int SMTPServerPort = 25;       // 1 to 65535
    QString MailFROM;              // envelope sender, From and Reply-To
    QString MailTo;                // addresses separated by ";" (or ",")
    QString MailSubject;
    QString MailBody;
    bool UseHTMLFormat = true;
    bool MailConfirm = false;      // kept for its callers; nothing reads it
    bool AccuseRecep = false;      // Return-Receipt-To: the sender
    int SMTPAuthMode = 0;          // 1: authenticate with the user name and password
    QString SMTPSendUsername;
    QString SMTPSendPassword;
    QString ProxyServerName;       // stored only: the SMTP route takes no proxy
    // Certificate authorities to trust besides the system's (a private server's own).
    QString CaFile;

    // Appends a file to attach; no check here: the files are read when the mail is sent.
    void AddAttachment(const QString &filePath);
    const QStringList &attachments() const { return m_attachments; }

    // Builds and sends the message. True only when the server accepted it. On failure, the
    // French reason with the server's reply goes to lastError() and, when showFailure is
    // set, into one message box titled "Erreur".
    bool SendMail(bool showFailure = true);
    const QString &lastError() const { return m_lastError; }

    // --- The pieces, for the window's checks and the tests ---------------------------------
    // The addresses of a recipient text: split at ";" and "," outside quotes and angle
    // brackets, trimmed, empties dropped.
    static QStringList SplitAddresses(const QString &text);
    // An address as "name <addr>" or "addr": false when it holds a line break, no "@",
    // blanks, ",", ";" or non-ASCII characters in the address itself, stray "<" ">", or when
    // the address is longer than 254 characters. The quoted parts of the name lose their
    // quotes and backslash escapes.
    static bool ParseAddress(const QString &text, QString *name, QString *address);
    // A header value, unfolded: line breaks dropped; RFC 2047 encoded words separated by
    // spaces when the text is not plain ASCII, holds "=?" or a word too long to fold.
    static QByteArray EncodeHeaderText(const QString &text);

private:
    QStringList m_attachments;
    QString m_lastError;
};

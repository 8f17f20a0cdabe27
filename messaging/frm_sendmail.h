#pragma once
// The confirmation e-mail of a task, "Mail de Confirmation": sender, recipients, subject,
// body, HTML or text, return receipt and attachments; sent through the SMTP server of the
// workstation's settings, or handed to the desktop's mail program as a mailto: link.
// The SMTP password is held in this object only, never in a control.

#include "core/connection/settingsedit.h"
#include "messaging/qxmailer.h"

#include <QVector>
#include <QWidget>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

class Frm_SendMail : public QWidget {
    Q_OBJECT
public:
    explicit Frm_SendMail(QWidget *parent = nullptr);
    ~Frm_SendMail() override;

    QLineEdit *TxtEmett = nullptr;
    QLineEdit *TxtDest = nullptr;
    QLineEdit *TxtSujet = nullptr;
    QCheckBox *chkHTMLFormat = nullptr;
    QCheckBox *ChkRecep = nullptr;
    QPlainTextEdit *txtMailBody = nullptr;
    QListWidget *lstAttachment = nullptr;
    QPushButton *btnAddAttachement = nullptr;
    QPushButton *SendMail = nullptr;
    QPushButton *Quitter = nullptr;
    QVector<QLabel *> Lbl_Mail;          // 0..2

    // The mail settings, read at the first activation.
    QString ServSMTP;
    QString PortSMTP;
    QString AuthSMTP;
    QString UtilSMTP;
    QString ProxySMTP;
    QString TypeMESS;
    bool hasPassword() const { return !m_password.isEmpty(); }

    bool FirstActivationDone = false;
    QXMailer *sender() const { return m_sender.get(); }

    void Form_Activate();
    void LoadMailSettings();
    void SendMail_Click();
    void btnAddAttachement_Click();
    void Quitter_Click();

    // The opener of the task editor: recipients joined with ";" and a prepared body, shown
    // modally over owner.
    static void Open(QWidget *owner, const QString &recipients, const QString &body = QString());

    // Test seam: the file dialog, which tests answer; the chosen path, empty on cancel.
    static std::function<QString(QWidget *owner)> &FileChooser();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void closeLater();
    // The two boxes the close keeps (HTML, return receipt), as written.
    SettingsEdit::Values kept() const;
    SettingsEdit::Shown m_shown;
    std::unique_ptr<QXMailer> m_sender;
    QString m_password;
    bool m_closing = false;
};

#include "messaging/frm_sendmail.h"

#include "core/connection/registry.h"
#include "core/connection/secrets.h"
#include "core/helpers/formbehaviour.h"
#include "core/helpers/general.h"
#include "core/modal.h"
#include "core/msgbox.h"
#include "core/sharedstate.h"
#include "messaging/modulemail.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QString kMail = QStringLiteral("Mail");
QString read(const char *name, const QString &def = QString()) { return Module1::ReadRegistryValue(kMail, QString::fromLatin1(name), def); }
}

std::function<QString(QWidget *)> &Frm_SendMail::FileChooser()
{
    static std::function<QString(QWidget *)> f = [](QWidget *owner) { return QFileDialog::getOpenFileName(owner); };
    return f;
}

Frm_SendMail::Frm_SendMail(QWidget *parent) : QWidget(parent, Qt::Window), m_sender(std::make_unique<QXMailer>())
{
    setObjectName(QStringLiteral("Frm_SendMail"));
    setWindowTitle(QStringLiteral("Mail de Confirmation"));
    setWindowIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
    auto line = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    TxtEmett = line("TxtEmett");
    TxtDest = line("TxtDest");
    TxtSujet = line("TxtSujet");
    const char *labels[] = {"Emetteur :", "Destinataires :", "Sujet :"};
    for (int i = 0; i < 3; ++i) {
        auto *l = new QLabel(QString::fromUtf8(labels[i]), this);
        l->setObjectName(QStringLiteral("Lbl_Mail_%1").arg(i));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Lbl_Mail << l;
    }
    chkHTMLFormat = new QCheckBox(QStringLiteral("Format HTML"), this);
    chkHTMLFormat->setObjectName(QStringLiteral("chkHTMLFormat"));
    ChkRecep = new QCheckBox(QStringLiteral("Accusé de réception"), this);
    ChkRecep->setObjectName(QStringLiteral("ChkRecep"));
    txtMailBody = new QPlainTextEdit(this);
    txtMailBody->setObjectName(QStringLiteral("txtMailBody"));
    lstAttachment = new QListWidget(this);
    lstAttachment->setObjectName(QStringLiteral("lstAttachment"));
    lstAttachment->setFixedHeight(64);
    btnAddAttachement = new QPushButton(QStringLiteral("Ajouter..."), this);
    btnAddAttachement->setObjectName(QStringLiteral("btnAddAttachement"));
    btnAddAttachement->setAutoDefault(false);
    SendMail = new QPushButton(this);
    SendMail->setObjectName(QStringLiteral("SendMail"));
    SendMail->setToolTip(QStringLiteral("Envoyer"));
    SendMail->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    Quitter = new QPushButton(this);
    Quitter->setObjectName(QStringLiteral("Quitter"));
    Quitter->setToolTip(QStringLiteral("Quitter"));
    Quitter->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    for (QPushButton *b : {SendMail, Quitter}) {
        b->setIconSize(QSize(28, 28));
        b->setAutoDefault(false);
    }

    auto *g = new QGridLayout;
    for (int i = 0; i < 3; ++i)
        g->addWidget(Lbl_Mail[i], i, 0);
    g->addWidget(TxtEmett, 0, 1);
    g->addWidget(TxtDest, 1, 1);
    g->addWidget(TxtSujet, 2, 1);
    auto *checks = new QHBoxLayout;
    checks->addWidget(chkHTMLFormat);
    checks->addWidget(ChkRecep);
    checks->addStretch(1);
    g->addLayout(checks, 3, 1);
    auto *att = new QHBoxLayout;
    att->addWidget(lstAttachment, 1);
    att->addWidget(btnAddAttachement, 0, Qt::AlignTop);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(SendMail);
    buttons->addWidget(Quitter);
    auto *v = new QVBoxLayout(this);
    v->addLayout(g);
    v->addWidget(txtMailBody, 1);
    v->addLayout(att);
    v->addLayout(buttons);
    resize(520, 460);

    setTabOrder(TxtEmett, TxtDest);
    setTabOrder(TxtDest, TxtSujet);
    setTabOrder(TxtSujet, chkHTMLFormat);
    setTabOrder(chkHTMLFormat, ChkRecep);
    setTabOrder(ChkRecep, txtMailBody);
    setTabOrder(txtMailBody, lstAttachment);
    setTabOrder(lstAttachment, btnAddAttachement);
    setTabOrder(btnAddAttachement, SendMail);
    setTabOrder(SendMail, Quitter);
    connect(SendMail, &QPushButton::clicked, this, &Frm_SendMail::SendMail_Click);
    connect(btnAddAttachement, &QPushButton::clicked, this, &Frm_SendMail::btnAddAttachement_Click);
    connect(Quitter, &QPushButton::clicked, this, &Frm_SendMail::Quitter_Click);
    for (QWidget *w : QList<QWidget *>{TxtEmett, TxtDest, TxtSujet, chkHTMLFormat, ChkRecep})
        FormBehaviour::installFieldNavigation({w}, [this] { focusPreviousChild(); });
    FormBehaviour::installSelectAllOnEntryForChildren(this);
    FormBehaviour::installSelectAllOnEntry(txtMailBody);
}

Frm_SendMail::~Frm_SendMail() = default;

void Frm_SendMail::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    Form_Activate();
}

void Frm_SendMail::Form_Activate()
{
    if (FirstActivationDone)
        return;
    TxtEmett->setText(read("MailFROM"));
    ChkRecep->setChecked(read("Recep", QStringLiteral("0")) != QLatin1String("0"));
    chkHTMLFormat->setChecked(read("HTML", QStringLiteral("0")) != QLatin1String("0"));
    LoadMailSettings();
    TxtDest->setText(DialogResult);
    m_shown = SettingsEdit::Shown(kept());
    FirstActivationDone = true;
}

void Frm_SendMail::LoadMailSettings()
{
    ServSMTP = read("ServSMTP");
    PortSMTP = read("PortSMTP");
    AuthSMTP = read("AuthSMTP");
    UtilSMTP = read("UtilSMTP");
    ProxySMTP = read("ProxySMTP");
    // From the keyring (or its scrambled fallback); held here only.
    m_password = Secrets::Load(kMail, QStringLiteral("PasseSMTP"));
    TypeMESS = read("TypeMess", QStringLiteral("0")) == QLatin1String("0") ? QStringLiteral("0") : QStringLiteral("1");
}

void Frm_SendMail::SendMail_Click()
{
    if (General::QuoteSqlText(TxtDest->text(), QStringLiteral("/")) == QLatin1String("/")) {
        Msg::MsgBox(QStringLiteral("Vous devez entrer l'adresse d'un destinataire !"), Msg::Ok | Msg::Exclamation, QStringLiteral("Erreur"));
        return;
    }
    if (TypeMESS != QLatin1String("1")) {
        ModuleMail::SendMailTo(TxtDest->text(), QString(), QString(), TxtSujet->text(), txtMailBody->toPlainText());
        return;
    }
    // An empty port is the standard one; anything but 1 to 65535 is refused.
    int port = 25;
    const QString p = PortSMTP.trimmed();
    if (!p.isEmpty()) {
        bool ok = false;
        port = p.toInt(&ok);
        if (!ok || port < 1 || port > 65535) {
            Msg::MsgBox(QStringLiteral("Port SMTP incorrect"), Msg::Ok | Msg::Exclamation, QStringLiteral("Erreur"));
            return;
        }
    }
    if (TxtEmett->text().trimmed().isEmpty()) {
        Msg::MsgBox(QStringLiteral("Vous devez entrer l'adresse de l'émetteur"), Msg::Ok | Msg::Exclamation, QStringLiteral("Erreur"));
        return;
    }
    QXMailer &s = *m_sender;
    s.AccuseRecep = ChkRecep->isChecked();
    s.SMTPServer = ServSMTP;
    s.SMTPServerPort = port;
    s.ProxyServerName = ProxySMTP;
    s.MailFROM = TxtEmett->text();
    s.MailTo = TxtDest->text();
    s.MailSubject = TxtSujet->text();
    s.UseHTMLFormat = chkHTMLFormat->isChecked();
    s.MailBody = txtMailBody->toPlainText();
    s.SMTPAuthMode = General::KeepDigits(AuthSMTP).left(9).toInt();
    s.SMTPSendUsername = UtilSMTP;
    s.SMTPSendPassword = m_password;
    setEnabled(false);
    const bool sent = s.SendMail(true);
    setEnabled(true);
    if (!sent)
        return; // the sender said why; the fields stay as they are
    Msg::MsgBox(QStringLiteral("Le message a été envoyé."), Msg::Ok | Msg::Information);
    closeLater();
}

void Frm_SendMail::btnAddAttachement_Click()
{
    const QString path = FileChooser()(this);
    if (path.isEmpty())
        return;
    lstAttachment->addItem(path);
    m_sender->AddAttachment(path);
}

void Frm_SendMail::Quitter_Click() { closeLater(); }

void Frm_SendMail::closeLater()
{
    if (m_closing)
        return;
    m_closing = true;
    QTimer::singleShot(0, this, [this] { close(); });
}

SettingsEdit::Values Frm_SendMail::kept() const
{
    const auto flag = [](const QCheckBox *b) { return b->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); };
    return {{kMail, QStringLiteral("Recep"), flag(ChkRecep)}, {kMail, QStringLiteral("HTML"), flag(chkHTMLFormat)}};
}

void Frm_SendMail::closeEvent(QCloseEvent *e)
{
    // Boxes the window never read are not written.
    if (FirstActivationDone)
        m_shown.save(kept());
    m_password.clear();
    e->accept();
}

void Frm_SendMail::Open(QWidget *owner, const QString &recipients, const QString &body)
{
    DialogResult = recipients;
    auto *w = new Frm_SendMail(owner);
    if (!body.isEmpty())
        w->txtMailBody->setPlainText(body);
    Modal::exec(w);
    w->deleteLater();
}

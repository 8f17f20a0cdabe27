#include "core/connection/passworddialogs.h"
#include "core/connection/passwordprompt.h"
#include "core/modal.h"
#include "core/msgbox.h"
#include "core/sharedstate.h"
#include "core/widgets/clientwidgets.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QLabel *makeImage(QWidget *owner)
{
    auto *img = new QLabel(owner);
    img->setObjectName(QStringLiteral("Image1"));
    QIcon icon = owner->style()->standardIcon(QStyle::SP_DialogApplyButton);
    img->setPixmap(icon.pixmap(32, 32));
    owner->setWindowIcon(icon);
    return img;
}

QLineEdit *makeBox(QWidget *owner, const QString &name, int maxLength, const QString &tip, bool masked)
{
    auto *e = new QLineEdit(owner);
    e->setObjectName(name);
    e->setMaxLength(maxLength);
    e->setToolTip(tip);
    if (masked)
        e->setEchoMode(QLineEdit::Password);
    return e;
}

bool isEnter(QKeyEvent *k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

// Entering a box selects its whole text (after the focus event has placed the cursor).
void selectAllLater(QLineEdit *e) { QTimer::singleShot(0, e, [e] { e->selectAll(); }); }

} // namespace

// --- GesMdpAccess -------------------------------------------------------------

GesMdpAccess::GesMdpAccess(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("GesMdpAccess"));
    setWindowTitle(QStringLiteral("Mot de Passe - Fichier de base de données"));
    Image1 = makeImage(this);
    auto *frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto *fl = new QHBoxLayout(frame);
    fl->addWidget(ClientWidgets::Label(frame, QStringLiteral("Label1"), QStringLiteral("Entrez le Mot de passe :")));
    MotDePasse = makeBox(frame, QStringLiteral("MotDePasse"), 15, QStringLiteral("Saisissez le mot de passer pour le fichier de base de données"), true);
    fl->addWidget(MotDePasse);
    Valider = ClientWidgets::Button(this, QStringLiteral("Valider"), QStringLiteral("Valider"));
    Quitter = ClientWidgets::Button(this, QStringLiteral("Quitter"), QStringLiteral("Quitter"));
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(Valider);
    buttons->addWidget(Quitter);
    auto *top = new QHBoxLayout(this);
    top->addWidget(Image1);
    top->addWidget(frame, 1);
    top->addLayout(buttons);
    setTabOrder(MotDePasse, Valider);
    setTabOrder(Valider, Quitter);

    MotDePasse->clear();
    MotDePasse->installEventFilter(this);
    connect(Valider, &QPushButton::clicked, this, &GesMdpAccess::Valider_Click);
    connect(Quitter, &QPushButton::clicked, this, &QDialog::reject);
}

void GesMdpAccess::Valider_Click()
{
    DialogResult = MotDePasse->text();
    accept();
}

bool GesMdpAccess::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == MotDePasse) {
        if (event->type() == QEvent::FocusIn) {
            selectAllLater(MotDePasse);
        } else if (event->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(event);
            if (isEnter(k)) { focusNextChild(); return true; }
            if (k->key() == Qt::Key_Escape) { reject(); return true; }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// --- SaisMotdePasse -----------------------------------------------------------

SaisMotdePasse::SaisMotdePasse(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SaisMotdePasse"));
    setWindowTitle(QStringLiteral("Saisie d'un mot de passe pour la nouvelle base"));
    Image1 = makeImage(this);

    auto *frame2 = new QGroupBox(this);
    frame2->setObjectName(QStringLiteral("Frame2"));
    auto *g2 = new QGridLayout(frame2);
    Description = makeBox(frame2, QStringLiteral("Description"), 80, QStringLiteral("Saisissez une description pour la base de données"), false);
    LaBase = makeBox(frame2, QStringLiteral("LaBase"), 32767, QStringLiteral("Base de données en cours de création"), false);
    LaBase->setReadOnly(true);
    LaBase->setFocusPolicy(Qt::NoFocus);
    g2->addWidget(ClientWidgets::Label(frame2, QStringLiteral("Label1_0"), QStringLiteral("Description :")), 0, 0);
    g2->addWidget(Description, 0, 1);
    g2->addWidget(ClientWidgets::Label(frame2, QStringLiteral("Label1_1"), QStringLiteral("Base :")), 1, 0);
    g2->addWidget(LaBase, 1, 1);

    auto *frame1 = new QGroupBox(this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    auto *g1 = new QGridLayout(frame1);
    MotDePasse[0] = makeBox(frame1, QStringLiteral("MotDePasse_0"), 15, QStringLiteral("Saisissez un mot de passe pour la base de données"), true);
    MotDePasse[1] = makeBox(frame1, QStringLiteral("MotDePasse_1"), 15, QStringLiteral("Confirmez le mot de passe"), true);
    g1->addWidget(ClientWidgets::Label(frame1, QStringLiteral("Label1_2"), QStringLiteral("Entrez le Mot de passe :")), 0, 0);
    g1->addWidget(MotDePasse[0], 0, 1);
    g1->addWidget(ClientWidgets::Label(frame1, QStringLiteral("Label1_3"), QStringLiteral("Confirmez le Mot de passe :")), 1, 0);
    g1->addWidget(MotDePasse[1], 1, 1);

    Valider = ClientWidgets::Button(this, QStringLiteral("Valider"), QStringLiteral("Valider"), QStringLiteral("valider la création de la base de données"));
    Quitter = ClientWidgets::Button(this, QStringLiteral("Quitter"), QStringLiteral("Quitter"), QStringLiteral("Abandonner la création de la base de données"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Valider);
    buttons->addWidget(Quitter);
    auto *top = new QVBoxLayout(this);
    auto *head = new QHBoxLayout;
    head->addWidget(Image1);
    head->addWidget(frame2, 1);
    top->addLayout(head);
    top->addWidget(frame1);
    top->addLayout(buttons);
    setTabOrder(Description, MotDePasse[0]);
    setTabOrder(MotDePasse[0], MotDePasse[1]);
    setTabOrder(MotDePasse[1], Valider);
    setTabOrder(Valider, Quitter);

    // Load: the fields empty (not LaBase, which the opener fills), the cancel marker set.
    m_activated = false;
    Description->clear();
    MotDePasse[0]->clear();
    MotDePasse[1]->clear();
    DialogResult = Connection::CreationCancelMarker();

    for (QLineEdit *e : {Description, MotDePasse[0], MotDePasse[1]})
        e->installEventFilter(this);
    connect(Valider, &QPushButton::clicked, this, &SaisMotdePasse::Valider_Click);
    connect(Quitter, &QPushButton::clicked, this, &QDialog::reject);
}

void SaisMotdePasse::Form_Activate()
{
    if (m_activated)
        return;
    m_activated = true;
    Description->setFocus();
}

void SaisMotdePasse::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

void SaisMotdePasse::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

void SaisMotdePasse::Valider_Click()
{
    if (MotDePasse[0]->text() != MotDePasse[1]->text()) {
        Msg::MsgBox(QStringLiteral("Les mots de passe ne correspondent pas"), Msg::Exclamation, QStringLiteral("Mauvaise confirmation"));
        return;
    }
    MotDePasse[0]->setText(MotDePasse[0]->text().trimmed());
    DialogExchange = Description->text();
    DialogResult = MotDePasse[0]->text();
    accept();
}

bool SaisMotdePasse::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (box && (box == Description || box == MotDePasse[0] || box == MotDePasse[1])) {
        if (event->type() == QEvent::FocusIn) {
            selectAllLater(box);
        } else if (event->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(event);
            if (isEnter(k)) { focusNextChild(); return true; }
            if (k->key() == Qt::Key_Escape) {
                if (box == Description)
                    reject();
                else
                    focusPreviousChild();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// --- What the opener calls ------------------------------------------------------

namespace Connection {

QString CreationCancelMarker() { return QString(42, QLatin1Char('r')); }

void AskFilePassword()
{
    auto *dlg = new GesMdpAccess(QApplication::activeWindow());
    Modal::exec(dlg);
    delete dlg;
}

void AskNewFilePassword(const QString &path)
{
    auto *dlg = new SaisMotdePasse(QApplication::activeWindow());
    DialogExchange.clear();
    dlg->LaBase->setText(path);
    Modal::exec(dlg);
    delete dlg;
}

} // namespace Connection

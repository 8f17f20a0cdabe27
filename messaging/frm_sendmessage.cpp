#include "messaging/frm_sendmessage.h"

#include "core/connection/registry.h"
#include "core/connection/scrambler.h"
#include "core/helpers/formbehaviour.h"
#include "core/helpers/general.h"
#include "core/msgbox.h"
#include "core/clock.h"
#include "core/sharedstate.h"
#include "messaging/messagestore.h"
#include "output/liste.h"
#include "core/helpers/boardsettings.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kSection = QStringLiteral("Message");
constexpr int kMaxText = 50000;

// Person and contact labels of the lists: "/" is the stored empty text.
QString personLabel(const QString &name, const QString &first)
{
    const bool noName = name == QLatin1String("/");
    const bool noFirst = first == QLatin1String("/");
    if (noName && noFirst)
        return QStringLiteral("????");
    if (noName)
        return first;
    if (noFirst)
        return name;
    return name + QLatin1Char(' ') + first;
}

void colourButton(QPushButton *b, const QColor &c)
{
    QPixmap px(64, 16);
    px.fill(c);
    b->setIcon(QIcon(px));
    b->setIconSize(QSize(64, 14));
}

void setLook(QWidget *w, const QColor &back, const QColor &fore, bool bold, bool italic)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, back);
    p.setColor(QPalette::Window, back);
    p.setColor(QPalette::Button, back);
    p.setColor(QPalette::Text, fore);
    p.setColor(QPalette::WindowText, fore);
    p.setColor(QPalette::ButtonText, fore);
    w->setPalette(p);
    QFont f = w->font();
    f.setBold(bold);
    f.setItalic(italic);
    w->setFont(f);
}

} // namespace

std::function<QColor(const QColor &, QWidget *)> &Frm_SendMessage::ColourChooser()
{
    static std::function<QColor(const QColor &, QWidget *)> f = [](const QColor &c, QWidget *owner) {
        return QColorDialog::getColor(c, owner, QStringLiteral("Couleur"));
    };
    return f;
}

Frm_SendMessage::Frm_SendMessage(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Frm_SendMessage"));
    buildControls();
    // Form_Load.
    ActivationDone = CloseRequested = ContactListShown = MultipleRecipients = false;
    setBackColour(QColor(255, 255, 192));
    setTextColour(Qt::black);
    QString caption = QStringLiteral("Envoi d'un message");
    if (!CurrentUserCode.isEmpty())
        caption += QStringLiteral(" - Utilisateur : ") + CurrentUserCode;
    setWindowTitle(caption);
    Lbl_Haut[1]->setText(ClientTerms[0] + QStringLiteral(" :"));
    ApplyPreviewFormat();
}

QIcon Frm_SendMessage::image(int position) const
{
    switch (position) {
    case 1: return style()->standardIcon(QStyle::SP_ComputerIcon);     // a company
    case 4: return style()->standardIcon(QStyle::SP_MessageBoxQuestion); // no client
    case 11: return style()->standardIcon(QStyle::SP_FileIcon);       // a user
    case 12: return style()->standardIcon(QStyle::SP_DirIcon);        // a group
    default: return style()->standardIcon(QStyle::SP_DirHomeIcon);    // persons and contacts
    }
}

void Frm_SendMessage::buildControls()
{
    setWindowIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
    const char *captions[] = {"Destinataire du message :", "Client Concerné :", "Contact :", "Envoyer Plus Tard :",
                              "Objet du Message :", "Couleur :", "Police :", "Gras :", "Italique :"};
    for (int i = 0; i < 9; ++i) {
        auto *l = new QLabel(QString::fromUtf8(captions[i]), this);
        l->setObjectName(QStringLiteral("Lbl_Haut_%1").arg(i));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setTextFormat(Qt::PlainText);
        l->installEventFilter(this);
        Lbl_Haut << l;
    }
    for (int i = 0; i < 3; ++i) {
        auto *f = new QFrame(this);
        f->setObjectName(QStringLiteral("Frm_Message_%1").arg(i));
        f->setFrameShape(QFrame::StyledPanel);
        Frm_Message << f;
    }
    auto combo = [this](const char *name, const QString &tip) {
        auto *c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->setToolTip(tip);
        c->setMinimumWidth(190);
        c->installEventFilter(this);
        return c;
    };
    auto button = [this](const char *name, const QString &tip, QStyle::StandardPixmap icon) {
        auto *b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(tip);
        b->setIcon(style()->standardIcon(icon));
        b->setAutoDefault(false);
        return b;
    };
    auto check = [this](const char *name, const QString &text, const QString &tip) {
        auto *c = new QCheckBox(text, this);
        c->setObjectName(QString::fromLatin1(name));
        c->setToolTip(tip);
        return c;
    };
    auto line = [this](const char *name, const QString &tip) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setToolTip(tip);
        return e;
    };
    LibUtil = combo("LibUtil", QStringLiteral("Sélectionnez le destinataire du message"));
    ListUtil = new QTreeWidget(this);
    ListUtil->setObjectName(QStringLiteral("ListUtil"));
    ListUtil->setToolTip(QStringLiteral("Liste des destinataires du message"));
    ListUtil->setHeaderLabels({QStringLiteral("Libellé")});
    ListUtil->setRootIsDecorated(false);
    ListUtil->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListUtil->setFixedHeight(69);
    ListUtil->installEventFilter(this);
    AjoutGroupe = button("AjoutGroupe", QStringLiteral("Cliquez ici pour ajouter un destinataire au message"), QStyle::SP_FileDialogNewFolder);
    SuppGroupe = button("SuppGroupe", QStringLiteral("Cliquez ici pour supprimer le destinataire sélectionné"), QStyle::SP_TrashIcon);
    LibClient = combo("LibClient", QStringLiteral("Sélectionnez le client concerné par le message"));
    LibContact = combo("LibContact", QStringLiteral("Sélectionnez le contact concerné par le message"));
    EnvoiTardif = check("EnvoiTardif", QString(), QStringLiteral("Cliquez ici pour envoyer ou non le message en différé"));
    DateEnvoi = line("DateEnvoi", QStringLiteral("Saisissez la date d'envoi du message"));
    DateEnvoi->setMaxLength(10);
    DateEnvoi->setFixedWidth(DateEnvoi->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000")) + 16);
    PicHeure = new QFrame(this);
    PicHeure->setObjectName(QStringLiteral("PicHeure_0"));
    PicHeure->setFrameShape(QFrame::StyledPanel);
    TxtHeures = line("TxtHeures_0", QStringLiteral("Saisissez l'heure d'envoi du message"));
    TxtMinutes = line("TxtMinutes_0", QStringLiteral("Saisissez l'heure d'envoi du message"));
    for (QLineEdit *e : {TxtHeures, TxtMinutes}) {
        e->setParent(PicHeure);
        e->setMaxLength(3);
        e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("000")) + 8);
        e->setFrame(false);
        e->installEventFilter(this);
    }
    TxtHeures->setText(QStringLiteral("09"));
    TxtMinutes->setText(QStringLiteral("00"));
    Lbl_Tiret = new QLabel(QStringLiteral(":"), PicHeure);
    Lbl_Tiret->setObjectName(QStringLiteral("Lbl_Tiret_0"));
    auto *ph = new QHBoxLayout(PicHeure);
    ph->setContentsMargins(2, 0, 2, 0);
    ph->setSpacing(1);
    ph->addWidget(TxtHeures);
    ph->addWidget(Lbl_Tiret);
    ph->addWidget(TxtMinutes);
    VscrollHeure = new QScrollBar(Qt::Vertical, this);
    VscrollHeure->setObjectName(QStringLiteral("VscrollHeure_0"));
    VscrollHeure->setRange(0, 2);
    VscrollHeure->setPageStep(1);
    VscrollHeure->setValue(1);
    VscrollHeure->setFixedHeight(24);
    ObjMessage = line("ObjMessage", QStringLiteral("Saisissez le titre du message"));
    ObjMessage->setMaxLength(255);
    TxtMessage = new QPlainTextEdit(this);
    TxtMessage->setObjectName(QStringLiteral("TxtMessage"));
    TxtMessage->setToolTip(QStringLiteral("Saisissez un texte pour le message"));
    PicMessage = button("PicMessage", QStringLiteral("Cliquez ici pour sélectionner la couleur de fond du message"), QStyle::SP_CustomBase);
    PicTexte = button("PicTexte", QStringLiteral("Cliquez ici pour sélectionner la couleur de texte du message"), QStyle::SP_CustomBase);
    CheckGras = check("CheckGras", QString(), QStringLiteral("Cliquez ici pour mettre ou non le message en gras"));
    CheckItalique = check("CheckItalique", QString(), QStringLiteral("Cliquez ici pour mettre ou non le message en italique"));
    CheckAccuse = check("CheckAccuse", QStringLiteral("Accusé de réception"), QStringLiteral("Cliquez ici pour demander ou non un accusé de réception"));
    CheckClignot = check("CheckClignot", QStringLiteral("Message Clignotant"), QStringLiteral("Cliquez ici pour faire clignoter ou non le message"));
    ConservMessage = check("ConservMessage", QStringLiteral("Conserver message"), QStringLiteral("Cliquez ici pour conserver ou non le message dans la boite d'envoi"));
    Valider = button("Valider", QStringLiteral("Cliquez ici pour envoyer le message"), QStyle::SP_DialogApplyButton);
    Quitter = button("Quitter", QStringLiteral("Cliquez ici pour annuler l'envoi du message"), QStyle::SP_DialogCancelButton);
    for (QPushButton *b : {Valider, Quitter})
        b->setIconSize(QSize(28, 28));
    FormBehaviour::setCausesValidation(Quitter, false);
    feuillemodale = new QCheckBox(this);
    feuillemodale->setObjectName(QStringLiteral("feuillemodale"));
    feuillemodale->hide();
    Memo_Code_Util = new QLabel(this);
    Memo_Code_Util->setObjectName(QStringLiteral("Memo_Code_Util"));
    Memo_Code_Client = new QLabel(this);
    Memo_Code_Client->setObjectName(QStringLiteral("Memo_Code_Client"));
    Memo_Code_Contact = new QLabel(this);
    Memo_Code_Contact->setObjectName(QStringLiteral("Memo_Code_Contact"));
    for (QLabel *l : {Memo_Code_Util, Memo_Code_Client, Memo_Code_Contact})
        l->hide();

    // Upper frame: recipient, client, contact and delayed-delivery rows.
    auto *g0 = new QGridLayout(Frm_Message[0]);
    auto *deco1 = new QLabel(Frm_Message[0]);
    deco1->setObjectName(QStringLiteral("Image1"));
    deco1->setPixmap(windowIcon().pixmap(32, 32));
    g0->addWidget(deco1, 0, 0, 2, 1, Qt::AlignTop);
    g0->addWidget(Lbl_Haut[0], 0, 1, Qt::AlignRight | Qt::AlignTop);
    auto *recipients = new QVBoxLayout;
    recipients->addWidget(LibUtil);
    recipients->addWidget(ListUtil);
    g0->addLayout(recipients, 0, 2, 1, 3);
    auto *rb = new QVBoxLayout;
    rb->addWidget(AjoutGroupe);
    rb->addWidget(SuppGroupe);
    rb->addStretch(1);
    g0->addLayout(rb, 0, 5);
    g0->addWidget(Lbl_Haut[1], 1, 1);
    g0->addWidget(LibClient, 1, 2, 1, 3);
    g0->addWidget(Lbl_Haut[2], 2, 1);
    g0->addWidget(LibContact, 2, 2, 1, 3);
    auto *late = new QHBoxLayout;
    late->addStretch(1);
    late->addWidget(EnvoiTardif);
    late->addWidget(Lbl_Haut[3]);
    g0->addLayout(late, 3, 0, 1, 2);
    g0->addWidget(DateEnvoi, 3, 2);
    g0->addWidget(PicHeure, 3, 3);
    g0->addWidget(VscrollHeure, 3, 4, Qt::AlignLeft);
    g0->setColumnStretch(4, 1);
    for (QLabel *l : {Lbl_Haut[1], Lbl_Haut[2]})
        g0->setAlignment(l, Qt::AlignRight | Qt::AlignVCenter);

    // Middle frame: title and text.
    auto *g1 = new QGridLayout(Frm_Message[1]);
    auto *deco2 = new QLabel(Frm_Message[1]);
    deco2->setObjectName(QStringLiteral("Image2"));
    deco2->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(32, 32));
    g1->addWidget(deco2, 0, 0);
    g1->addWidget(Lbl_Haut[4], 0, 1);
    g1->addWidget(ObjMessage, 0, 2);
    g1->addWidget(TxtMessage, 1, 0, 1, 3);
    g1->setColumnStretch(2, 1);

    // Lower frame: the look and the options.
    auto *g2 = new QGridLayout(Frm_Message[2]);
    g2->addWidget(Lbl_Haut[5], 0, 0);
    g2->addWidget(PicMessage, 0, 1);
    g2->addWidget(Lbl_Haut[6], 1, 0);
    g2->addWidget(PicTexte, 1, 1);
    g2->addWidget(Lbl_Haut[7], 2, 0);
    g2->addWidget(CheckGras, 2, 1);
    g2->addWidget(Lbl_Haut[8], 3, 0);
    g2->addWidget(CheckItalique, 3, 1);
    g2->addWidget(CheckAccuse, 0, 3);
    g2->addWidget(CheckClignot, 1, 3);
    g2->addWidget(ConservMessage, 3, 3);
    g2->setColumnStretch(2, 1);

    auto *v = new QVBoxLayout(this);
    v->addWidget(Frm_Message[0]);
    v->addWidget(Frm_Message[1], 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(Frm_Message[2], 1);
    auto *vb = new QVBoxLayout;
    vb->addStretch(1);
    vb->addWidget(Valider);
    vb->addWidget(Quitter);
    bottom->addLayout(vb);
    v->addLayout(bottom);
    resize(412, 460);

    setTabOrder(ListUtil, LibUtil);
    QWidget *order[] = {LibUtil, AjoutGroupe, SuppGroupe, LibClient, LibContact, EnvoiTardif, DateEnvoi, TxtHeures, TxtMinutes,
                        ObjMessage, TxtMessage, CheckAccuse, Valider, Quitter, PicMessage, PicTexte, CheckClignot, CheckGras,
                        CheckItalique, ConservMessage};
    for (size_t i = 0; i + 1 < sizeof(order) / sizeof(order[0]); ++i)
        setTabOrder(order[i], order[i + 1]);

    connect(Quitter, &QPushButton::clicked, this, &Frm_SendMessage::Quitter_Click);
    connect(Valider, &QPushButton::clicked, this, &Frm_SendMessage::Valider_Click);
    connect(AjoutGroupe, &QPushButton::clicked, this, &Frm_SendMessage::AjoutGroupe_Click);
    connect(SuppGroupe, &QPushButton::clicked, this, &Frm_SendMessage::SuppGroupe_Click);
    connect(PicMessage, &QPushButton::clicked, this, &Frm_SendMessage::PicMessage_Click);
    connect(PicTexte, &QPushButton::clicked, this, &Frm_SendMessage::PicTexte_Click);
    connect(CheckGras, &QCheckBox::toggled, this, &Frm_SendMessage::ApplyPreviewFormat);
    connect(CheckItalique, &QCheckBox::toggled, this, &Frm_SendMessage::ApplyPreviewFormat);
    connect(EnvoiTardif, &QCheckBox::toggled, this, &Frm_SendMessage::EnvoiTardif_Click);
    connect(VscrollHeure, &QScrollBar::valueChanged, this, &Frm_SendMessage::VscrollHeure_Change);
    connect(LibUtil, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        if (i >= 0)
            CurrentRecipientItem = i + 1;
    });
    connect(LibContact, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        if (i >= 0)
            CurrentContactItem = i + 1;
    });
    connect(LibClient, qOverload<int>(&QComboBox::activated), this, [this](int) { ClientChoice(); });
    connect(TxtMessage, &QPlainTextEdit::textChanged, this, [this] {
        if (TxtMessage->toPlainText().size() > kMaxText)
            TxtMessage->setPlainText(TxtMessage->toPlainText().left(kMaxText));
    });
    FormBehaviour::setLeaveCheck(DateEnvoi, [this] { DateEnvoi_Validate(); return true; });
    FormBehaviour::setLeaveCheck(TxtHeures, [this] { TxtHeures_Validate(); return true; });
    FormBehaviour::setLeaveCheck(TxtMinutes, [this] { TxtMinutes_Validate(); return true; });
    // Enter moves on; Esc closes from the recipients, and moves back elsewhere.
    FormBehaviour::installFieldNavigation({LibUtil}, [this] { Quitter_Click(); });
    FormBehaviour::installFieldNavigation({ListUtil}, [this] { Quitter_Click(); });
    for (QWidget *w : QList<QWidget *>{LibClient, LibContact, EnvoiTardif, DateEnvoi, TxtHeures, TxtMinutes, ObjMessage})
        FormBehaviour::installFieldNavigation({w}, [this] { focusPreviousChild(); });
    FormBehaviour::installSelectAllOnEntryForChildren(this);
    FormBehaviour::installSelectAllOnEntry(TxtMessage);
}

void Frm_SendMessage::setBackColour(const QColor &c)
{
    m_back = c;
    colourButton(PicMessage, c);
}

void Frm_SendMessage::setTextColour(const QColor &c)
{
    m_text = c;
    colourButton(PicTexte, c);
}

void Frm_SendMessage::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    Form_Activate();
}

void Frm_SendMessage::closeLater()
{
    if (m_closing)
        return;
    m_closing = true;
    QTimer::singleShot(0, this, [this] { close(); });
}

void Frm_SendMessage::Form_Activate()
{
    if (ActivationDone)
        return;
    InitLists();
    if (CloseRequested) {
        closeLater();
        return;
    }
    auto read = [](const char *name, const QString &def) { return Module1::ReadRegistryValue(kSection, QString::fromLatin1(name), def); };
    qint32 colour = 0;
    if (Board::parseColourText(read("PicFond", QStringLiteral("12648447")), &colour) && colour >= 0)
        setBackColour(Board::colourFromLong(colour));
    if (Board::parseColourText(read("PicTexte", QStringLiteral("0")), &colour) && colour >= 0)
        setTextColour(Board::colourFromLong(colour));
    CheckGras->setChecked(read("Gras", QStringLiteral("0")) != QLatin1String("0"));
    CheckItalique->setChecked(read("Italique", QStringLiteral("0")) != QLatin1String("0"));
    CheckAccuse->setChecked(read("Accuse", QStringLiteral("0")) != QLatin1String("0"));
    CheckClignot->setChecked(read("Clignote", QStringLiteral("0")) != QLatin1String("0"));
    ConservMessage->setChecked(read("Conserve", QStringLiteral("0")) != QLatin1String("0"));
    m_shown = SettingsEdit::Shown(defaults());
    ActivationDone = true;
    preselect();
    if (m_closing)
        return;
    LayoutForm();
}

void Frm_SendMessage::InitLists()
{
    TimeFieldInFocus = 0;
    EnvoiTardif_Click();
    LayoutForm();
    auto failed = [this] {
        if (ActivationDone)
            closeLater();
        else
            CloseRequested = true;
    };
    if (!LoadRecipients()) {
        failed();
        return;
    }
    if (!LoadClients()) {
        failed();
        return;
    }
    ClientChoice();
}

void Frm_SendMessage::preselect()
{
    auto find = [](const QStringList &codes, const QString &code) { return code.isEmpty() ? -1 : int(codes.indexOf(code)); };
    if (!Memo_Code_Util->text().isEmpty()) {
        const int k = find(CodeUtil, Memo_Code_Util->text());
        if (k >= 0) {
            LibUtil->setCurrentIndex(k);
            CurrentRecipientItem = k + 1;
        } else {
            // An answer to someone who no longer exists goes to nobody, not to the first group.
            LibUtil->setCurrentIndex(-1);
            CurrentRecipientItem = 0;
        }
    }
    const int c = find(CodeClient, Memo_Code_Client->text());
    if (c >= 0) {
        LibClient->setCurrentIndex(c);
        CurrentClientItem = c + 1;
    }
    ClientChoice();
    if (m_closing)
        return;
    const int t = find(CodeContact, Memo_Code_Contact->text());
    if (t >= 0) {
        LibContact->setCurrentIndex(t);
        CurrentContactItem = t + 1;
    }
}

void Frm_SendMessage::LayoutForm()
{
    AjoutGroupe->show();
    SuppGroupe->setVisible(MultipleRecipients);
    LibUtil->setVisible(!MultipleRecipients);
    ListUtil->setVisible(MultipleRecipients);
    LibContact->setVisible(ContactListShown);
    Lbl_Haut[2]->setVisible(ContactListShown);
    ApplyPreviewFormat();
}

void Frm_SendMessage::Lbl_Haut_Click(int index)
{
    QCheckBox *box = index == 3 ? EnvoiTardif : index == 7 ? CheckGras : index == 8 ? CheckItalique : nullptr;
    if (box)
        box->setChecked(!box->isChecked());
}

void Frm_SendMessage::Quitter_Click() { closeLater(); }

void Frm_SendMessage::closeEvent(QCloseEvent *e)
{
    if (!feuillemodale->isChecked())
        MessageComposerOpen = false;
    e->accept();
}

bool Frm_SendMessage::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::MouseButtonRelease) {
        const int i = Lbl_Haut.indexOf(qobject_cast<QLabel *>(o));
        if (i >= 0) {
            Lbl_Haut_Click(i);
            return true;
        }
    }
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_F8 && (o == LibUtil || o == ListUtil)) {
            AjoutGroupe_Click();
            return true;
        }
        if (k->key() == Qt::Key_Delete && o == ListUtil) {
            SuppGroupe_Click();
            return true;
        }
    }
    if (e->type() == QEvent::FocusIn) {
        if (o == TxtHeures)
            TimeFieldInFocus = 0;
        else if (o == TxtMinutes)
            TimeFieldInFocus = 1;
    }
    if (e->type() == QEvent::FocusOut) {
        // Leaving a box restores the label of its current entry.
        if (auto *c = qobject_cast<QComboBox *>(o)) {
            const int pos = c == LibUtil ? CurrentRecipientItem : c == LibClient ? CurrentClientItem : CurrentContactItem;
            if (pos >= 1 && pos <= c->count() && c->currentIndex() != pos - 1)
                c->setCurrentIndex(pos - 1);
        }
    }
    return QWidget::eventFilter(o, e);
}

// --- Recipients, client and contact ---------------------------------------------------------

bool Frm_SendMessage::LoadRecipients()
{
    LibUtil->clear();
    CodeUtil.clear();
    // Groups first, then users; two reads, since the group number and the user code are of
    // different types.
    Db::Recordset groups, users;
    const bool ok = SharedDatabase && SharedDatabase->query(Db::SqlStatement("select nogroupe,codegroupe from qx_groupes"), groups) &&
                    SharedDatabase->query(Db::SqlStatement("select codeutil,libutil from qx_utilisateurs"), users);
    if (!ok) {
        if (SharedDatabase)
            SharedDatabase->clearError();
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des utilisateurs"), Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
        return false;
    }
    if (groups.recordCount() + users.recordCount() == 0) {
        Msg::MsgBox(QStringLiteral("Aucun utilisateur défini"), Msg::Ok | Msg::Exclamation, QStringLiteral("Incomplet"));
        return false;
    }
    for (groups.moveFirst(); !groups.eof(); groups.moveNext()) {
        LibUtil->addItem(image(12), Codage::DecodeText(groups.text(1)));
        CodeUtil << QStringLiteral("G") + QString::number(groups.toInt(0));
    }
    for (users.moveFirst(); !users.eof(); users.moveNext()) {
        LibUtil->addItem(image(11), Codage::DecodeText(users.text(1)));
        CodeUtil << QStringLiteral("U") + users.text(0);
    }
    LibUtil->setCurrentIndex(0);
    CurrentRecipientItem = 1;
    return true;
}

bool Frm_SendMessage::LoadClients()
{
    LibClient->clear();
    CodeClient.clear();
    ContactListShown = false;
    Db::Recordset rs;
    const Db::SqlStatement s(QStringLiteral(
        "select noidsoc,libsoc  as libelle,'/' as pren,0 as sex,0 as kind from qx_societes  where typesoc = 0 "
        " union  select noidsoc,nomcont as libelle,prenomcont as pren,sexecont as sex,1 as kind from qx_societes where typesoc = 1 "
        " order by libelle, noidsoc"));
    if (!SharedDatabase || !SharedDatabase->query(s, rs)) {
        if (SharedDatabase)
            SharedDatabase->clearError();
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des clients"), Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
        return false;
    }
    LibClient->addItem(image(4), QStringLiteral("Sans lien avec un") + (ClientTerms[2] == QLatin1String("1") ? QStringLiteral("e") : QString()) +
                                     QLatin1Char(' ') + ClientTerms[0]);
    CodeClient << QStringLiteral("R0");
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        const QString number = QString::number(rs.toInt(0));
        if (rs.toInt(4) == 0) {
            LibClient->addItem(image(1), rs.text(1));
            CodeClient << QStringLiteral("S") + number;
        } else {
            const qint64 sex = rs.toInt(3);
            const int civ = sex == 1 ? 1 : sex == 2 ? 2 : 0;
            LibClient->addItem(image(civ == 1 ? 5 : civ == 2 ? 6 : 2), Civilities[0][civ] + QLatin1Char(' ') + personLabel(rs.text(1), rs.text(2)));
            CodeClient << QStringLiteral("P") + number;
        }
    }
    LibClient->setCurrentIndex(0);
    CurrentClientItem = 1;
    return true;
}

bool Frm_SendMessage::LoadContacts()
{
    LibContact->clear();
    CodeContact.clear();
    ContactListShown = false;
    if (CurrentClientItem == 0)
        return true;
    const qint64 number = CodeClient.value(CurrentClientItem - 1).mid(1).toLongLong();
    Db::SqlStatement s(QStringLiteral("select 0 as idcontact,nomcont as lenom,prenomcont,sexecont,telsoc from qx_societes  where noidsoc = "));
    s.integer(number).sql(QStringLiteral(" union  select idcontact,nomcont as lenom,prenomcont,civilitecont,telcont  from qx_contactsoc  where noidsoc = "));
    s.integer(number).sql(QStringLiteral(" order by lenom, idcontact"));
    Db::Recordset rs;
    if (!SharedDatabase || !SharedDatabase->query(s, rs)) {
        if (SharedDatabase)
            SharedDatabase->clearError();
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des contacts"), Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
        if (ActivationDone)
            closeLater();
        else
            CloseRequested = true;
        return false;
    }
    if (rs.recordCount() == 0)
        return true;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        const qint64 id = rs.toInt(0);
        if (id == 0 && rs.text(1) == QLatin1String("/") && rs.text(2) == QLatin1String("/"))
            continue;
        const qint64 civ = rs.toInt(3);
        LibContact->addItem(image(civ == 1 ? 9 : civ == 2 ? 10 : 8), personLabel(rs.text(1), rs.text(2)));
        CodeContact << QString::number(id);
    }
    if (CodeContact.isEmpty()) {
        LibContact->addItem(image(1), QStringLiteral("/"));
        CodeContact << QStringLiteral("0");
    }
    ContactListShown = true;
    LibContact->setCurrentIndex(0);
    CurrentContactItem = 1;
    return true;
}

void Frm_SendMessage::ClientChoice()
{
    ContactListShown = false;
    LibContact->clear();
    CodeContact.clear();
    if (LibClient->currentIndex() >= 0) {
        CurrentClientItem = LibClient->currentIndex() + 1;
        if (CodeClient.value(CurrentClientItem - 1).startsWith(QLatin1Char('S'))) {
            if (!LoadContacts()) {
                ContactListShown = false;
                LayoutForm();
                return;
            }
            ContactListShown = true;
        }
    }
    LayoutForm();
}

void Frm_SendMessage::ApplySingleRecipientRule()
{
    if (ListUtil->topLevelItemCount() > 1)
        return;
    ListUtil->clear();
    CodeListUtil.clear();
    RecipientRowCount = 0;
    if (CurrentRecipientItem < 1 || CurrentRecipientItem > CodeUtil.size())
        return; // nobody chosen
    CodeListUtil << CodeUtil.value(CurrentRecipientItem - 1);
    RecipientRowCount = 1;
    auto *item = new QTreeWidgetItem(ListUtil, {LibUtil->itemText(CurrentRecipientItem - 1)});
    item->setIcon(0, LibUtil->itemIcon(CurrentRecipientItem - 1));
    item->setData(0, Qt::UserRole, QStringLiteral("C1"));
}

void Frm_SendMessage::AjoutGroupe_Click()
{
    ApplySingleRecipientRule();
    General::ListWindowSetup p = General::NewListWindowSetup();
    p.Caption = QStringLiteral("Liste des Groupes");
    p.Used[0] = p.Used[1] = p.Used[2] = true;
    p.Title[0] = QStringLiteral("Type");
    p.Width[0] = 2000;
    p.Kind[0] = QStringLiteral("SPEGROUPE");
    p.Title[1] = QStringLiteral("Libellé");
    p.Width[1] = 3500;
    p.Kind[1] = QStringLiteral("*");
    p.Title[2] = QStringLiteral("NoGroupe");
    p.Width[2] = 0;
    p.Icon = 3;
    QVector<qint64> groups;
    QStringList users;
    for (const QString &c : CodeListUtil) {
        if (c.startsWith(QLatin1Char('G')))
            groups << c.mid(1).toLongLong();
        else
            users << c.mid(1);
    }
    Db::SqlStatement s(QStringLiteral("Select 'GROUPE',codegroupe,nogroupe from qx_groupes "));
    if (!groups.isEmpty())
        s.sql(QStringLiteral(" where nogroupe not in ")).inList(groups);
    s.sql(QStringLiteral(" union  select 'UTILISATEUR',libutil,codeutil from qx_utilisateurs "));
    if (!users.isEmpty())
        s.sql(QStringLiteral(" where codeutil not in ")).inList(users);
    p.Sql = s;
    General::ListWindowParams = p;
    Liste::Pick(this);
    const General::ListWindowSetup &r = General::ListWindowParams;
    if (r.Chosen) {
        const bool group = r.Result[0].startsWith(QLatin1Char('G'));
        const QString code = (group ? QStringLiteral("G") : QStringLiteral("U")) + r.Result[2];
        if (!CodeListUtil.contains(code)) {
            CodeListUtil << code;
            ++RecipientRowCount;
            auto *item = new QTreeWidgetItem(ListUtil, {r.Result[1]});
            item->setIcon(0, image(group ? 12 : 11));
            item->setData(0, Qt::UserRole, QStringLiteral("C") + QString::number(RecipientRowCount));
        }
    }
    MultipleRecipients = ListUtil->topLevelItemCount() > 1;
    LayoutForm();
    if (MultipleRecipients) {
        ListUtil->setFocus();
    } else {
        LibUtil->show();
        LibUtil->setFocus();
    }
}

void Frm_SendMessage::SuppGroupe_Click()
{
    QTreeWidgetItem *sel = ListUtil->currentItem();
    if (!sel || !sel->isSelected())
        return;
    const int i = ListUtil->indexOfTopLevelItem(sel) + 1;
    CodeListUtil.removeAt(i - 1);
    delete ListUtil->takeTopLevelItem(i - 1);
    const int left = ListUtil->topLevelItemCount();
    MultipleRecipients = left > 1;
    if (left == 1) {
        const int k = int(CodeUtil.indexOf(CodeListUtil.value(0)));
        if (k >= 0) {
            LibUtil->setCurrentIndex(k);
            CurrentRecipientItem = k + 1;
        }
    } else if (left > 1) {
        const int row = i > left ? left : i; // 1-based
        ListUtil->setCurrentItem(ListUtil->topLevelItem(row - 1));
    }
    LayoutForm();
}

// --- Fields and sending ------------------------------------------------------------------------

void Frm_SendMessage::ApplyPreviewFormat()
{
    const bool bold = CheckGras->isChecked();
    const bool italic = CheckItalique->isChecked();
    for (QWidget *w : QList<QWidget *>{TxtMessage, ObjMessage, LibUtil, LibClient, LibContact, DateEnvoi, TxtHeures, TxtMinutes, Lbl_Tiret, PicHeure})
        setLook(w, m_back, m_text, bold, italic);
    PicHeure->setAutoFillBackground(true);
    setLook(ListUtil, m_back, m_text, bold, false);
}

void Frm_SendMessage::PicMessage_Click()
{
    const QColor c = ColourChooser()(m_back, this);
    if (c.isValid())
        setBackColour(c);
    ApplyPreviewFormat();
}

void Frm_SendMessage::PicTexte_Click()
{
    const QColor c = ColourChooser()(m_text, this);
    if (c.isValid())
        setTextColour(c);
    ApplyPreviewFormat();
}

void Frm_SendMessage::EnvoiTardif_Click()
{
    const bool on = EnvoiTardif->isChecked();
    if (on && DateEnvoi->text().isEmpty()) {
        const QDateTime now = Clock::now();
        DateEnvoi->setText(now.date().toString(QStringLiteral("dd/MM/yyyy")));
        TxtHeures->setText(QString::number(now.time().hour() + 1));
        TxtMinutes->setText(now.time().toString(QStringLiteral("mm")));
        TxtHeures_Validate();
        TxtMinutes_Validate();
    }
    for (QWidget *w : QList<QWidget *>{DateEnvoi, TxtHeures, TxtMinutes, VscrollHeure})
        w->setEnabled(on);
    if (on && isVisible())
        DateEnvoi->setFocus();
}

void Frm_SendMessage::DateEnvoi_Validate() { DateEnvoi->setText(General::CompleteDateText(DateEnvoi->text(), 1)); }
void Frm_SendMessage::TxtHeures_Validate() { TxtHeures->setText(General::BoundTimeText(TxtHeures->text(), true)); }
void Frm_SendMessage::TxtMinutes_Validate() { TxtMinutes->setText(General::BoundTimeText(TxtMinutes->text(), false)); }

void Frm_SendMessage::VscrollHeure_Change(int value)
{
    if (value == 1)
        return;
    QLineEdit *box = TimeFieldInFocus == 0 ? TxtHeures : TxtMinutes;
    box->setText(General::StepTimeText(box->text(), TimeFieldInFocus == 0, value != 2));
    const QSignalBlocker block(VscrollHeure);
    VscrollHeure->setValue(1);
}

void Frm_SendMessage::Valider_Click()
{
    if (!FormBehaviour::validateFocusedField(this))
        return;
    auto ask = [](const QString &first) {
        return Msg::MsgBox(first + QLatin1Char('\n') + QStringLiteral("Envoyer quand même ?"), Msg::YesNo | Msg::Question | Msg::Default1,
                           QStringLiteral("Confirmation")) == Msg::ResYes;
    };
    if (General::QuoteSqlText(TxtMessage->toPlainText(), QStringLiteral("/")) == QLatin1String("/") &&
        !ask(QStringLiteral("Vous n'avez pas indiqué de message")))
        return;
    if (General::QuoteSqlText(ObjMessage->text(), QStringLiteral("/")) == QLatin1String("/") &&
        !ask(QStringLiteral("Vous n'avez pas indiqué de titre")))
        return;
    if (SendInternalMessage())
        closeLater();
}

bool Frm_SendMessage::SendInternalMessage()
{
    ApplySingleRecipientRule();
    // A delayed message needs its date: the poll would otherwise never know when to show it.
    const QDate day = General::ParseDayFirstDate(DateEnvoi->text());
    if (EnvoiTardif->isChecked() && !day.isValid()) {
        Msg::MsgBox(QStringLiteral("Date d'envoi obligatoire"), Msg::Ok | Msg::Exclamation, QStringLiteral("Incomplet"));
        return false;
    }
    Messages::Outgoing m;
    m.title = ObjMessage->text();
    m.text = TxtMessage->toPlainText();
    m.backColour = Board::longFromColour(m_back);
    m.textColour = Board::longFromColour(m_text);
    m.bold = CheckGras->isChecked();
    m.italic = CheckItalique->isChecked();
    m.blink = CheckClignot->isChecked();
    m.receipt = CheckAccuse->isChecked();
    m.keepCopy = ConservMessage->isChecked();
    m.delayed = EnvoiTardif->isChecked();
    if (m.delayed) {
        m.deliveryDate = day;
        m.deliveryTime = General::BoundTimeText(TxtHeures->text(), true) + QLatin1Char(':') + General::BoundTimeText(TxtMinutes->text(), false);
    }
    const QString client = CodeClient.value(CurrentClientItem - 1);
    m.noidsoc = client.mid(1).toLongLong();
    m.noidcontact = client.startsWith(QLatin1Char('S')) ? CodeContact.value(CurrentContactItem - 1).toLongLong() : 0;

    const QString me = Codage::EncodeText(CurrentUserCode);
    if (!SharedDatabase)
        return false;
    ListEnvoi.clear();
    if (!Messages::ExpandRecipients(*SharedDatabase, CodeListUtil, me, &ListEnvoi)) {
        SharedDatabase->clearError();
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des groupes"), Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
        return false;
    }
    const Messages::SendResult r = Messages::WriteMessage(*SharedDatabase, m, me, ListEnvoi);
    switch (r.outcome) {
    case Messages::SendOutcome::Sent: break;
    case Messages::SendOutcome::Nobody:
        Msg::MsgBox(QStringLiteral("Vous n'allez envoyer le message à personne !!!"), Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
        return false;
    case Messages::SendOutcome::UnknownRecipient:
        Msg::MsgBox(QStringLiteral("Destinataire inconnu : ") + r.unknownRecipient, Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
        return false;
    case Messages::SendOutcome::NumberReadFailed:
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des messages"), Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
        return false;
    case Messages::SendOutcome::GroupReadFailed:
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des groupes"), Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
        return false;
    case Messages::SendOutcome::WriteFailed:
        qWarning("message write failed: %s; statement: %s", qPrintable(r.error), qPrintable(r.failedStatement));
        Msg::MsgBox(QStringLiteral("Erreur lors de la création du message"), Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
        return false;
    }
    m_shown.save(defaults());
    return true;
}

SettingsEdit::Values Frm_SendMessage::defaults() const
{
    SettingsEdit::Values out;
    const auto value = [&](const char *name, const QString &text) { out.append({kSection, QString::fromLatin1(name), text}); };
    const auto flag = [](const QCheckBox *b) { return b->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); };
    value("PicFond", QString::number(Board::longFromColour(m_back)));
    value("PicTexte", QString::number(Board::longFromColour(m_text)));
    value("Gras", flag(CheckGras));
    value("Italique", flag(CheckItalique));
    value("Accuse", flag(CheckAccuse));
    value("Clignote", flag(CheckClignot));
    value("Conserve", flag(ConservMessage));
    return out;
}

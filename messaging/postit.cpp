/*
 * Builds a received message's window, colours it, blinks it on arrival and carries out its
 * buttons. The constructor only lays out empty widgets, so the code that opens a post-it fills in
 * the boxes, tags, colours and the blink checkbox before showing it. The first show runs
 * Form_Activate, which fixes the height, remembers the colours and may start the timer whose ticks
 * swap them. Reply, delete and detail work from the tags and box texts. Closing stops the timer
 * and gives back the slot in the shared General arrays.
 */
#include "messaging/postit.h"

#include "core/connection/scrambler.h"
#include "core/helpers/formbehaviour.h"
#include "core/modal.h"
#include "core/msgbox.h"
#include "core/openers.h"
#include "core/sharedstate.h"
#include "messaging/frm_sendmessage.h"
#include "messaging/messagestore.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Twips to pixels at 15 per pixel, rounded to the nearest for positive sizes: 6150 gives 6157 / 15
// = 410, and 780 gives 787 / 15 = 52.
int twips(int t) { return (t + 7) / 15; }

QLineEdit *readOnlyBox(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    return e;
}

// Labels, line boxes and buttons take their colours from different palette roles, so the
// background and text variants are all set together. Without autoFillBackground a label or frame
// would not draw its own background.
void paint(QWidget *w, const QColor &back, const QColor &fore)
{
    QPalette p = w->palette();
    for (QPalette::ColorRole r : {QPalette::Window, QPalette::Base, QPalette::Button})
        p.setColor(r, back);
    for (QPalette::ColorRole r : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(r, fore);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

} // namespace

int postit::DesignHeight() { return twips(6150); }
int postit::ClientFrameHeight() { return twips(780); }

postit::postit(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("postit"));
    // Closing only hides the window; Quitter_Click schedules the deletion itself, and a second
    // owner of that job is not wanted.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(QStringLiteral("Message numéro : "));
    // Never visible: it carries the message number as text, which Supprimer_Click parses back into
    // the key of the delete.
    NoIdMess = new QLabel(this);
    NoIdMess->setObjectName(QStringLiteral("NoIdMess"));
    NoIdMess->hide();

    const char *captions[] = {"Emetteur :", "Destinataire :", "Date d'envoi :", "Heure :", "Client :", "Contact :", "Titre :"};
    for (int i = 0; i < 7; ++i) {
        auto *l = new QLabel(QString::fromUtf8(captions[i]), this);
        l->setObjectName(QStringLiteral("Lbl_Haut_%1").arg(i));
        // Keeps Qt from detecting rich text; the client word below comes from configuration and
        // must show literally.
        l->setTextFormat(Qt::PlainText);
        Lbl_Haut << l;
    }
    // The caption of the client row is the configured client word.
    Lbl_Haut[4]->setText(ClientTerms[0] + QStringLiteral(" :"));
    for (int i = 0; i < 4; ++i) {
        auto *f = new QFrame(this);
        f->setObjectName(QStringLiteral("Frm_Message_%1").arg(i));
        f->setFrameShape(QFrame::StyledPanel);
        Frm_Message << f;
    }
    Emetteur = readOnlyBox(Frm_Message[0], "Emetteur");
    DtEnvoi = readOnlyBox(Frm_Message[0], "DtEnvoi");
    Henvoi = readOnlyBox(Frm_Message[0], "Henvoi");
    Destinataire = readOnlyBox(Frm_Message[1], "Destinataire");
    Client = readOnlyBox(Frm_Message[2], "Client");
    Contact = readOnlyBox(Frm_Message[2], "Contact");
    Titre = readOnlyBox(Frm_Message[3], "Titre");
    // The date and time boxes hold their whole texts, bold or not.
    QFont bold = DtEnvoi->font();
    bold.setBold(true);
    const QFontMetrics fm(bold);
    // Measured in bold because ApplyFont may turn bold on later. The sample has one digit more
    // than a ten-character date, and the 12 pixels leave room for the box's frame and margins.
    DtEnvoi->setMinimumWidth(fm.horizontalAdvance(QStringLiteral("00/00/00000")) + 12);
    Henvoi->setMinimumWidth(fm.horizontalAdvance(QStringLiteral("00:00:000")) + 12);
    Message = new QPlainTextEdit(Frm_Message[3]);
    Message->setObjectName(QStringLiteral("Message"));
    Message->setReadOnly(true);
    Message->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    auto button = [this](QWidget *parent, const char *name, const QString &tip, QStyle::StandardPixmap icon) {
        auto *b = new QPushButton(parent);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(tip);
        b->setIcon(style()->standardIcon(icon));
        b->setIconSize(QSize(24, 24));
        b->setAutoDefault(false);
        return b;
    };
    Detail = button(Frm_Message[2], "Detail", QStringLiteral("Fiche"), QStyle::SP_FileDialogContentsView);
    Repondre = button(this, "Repondre", QStringLiteral("Répondre"), QStyle::SP_ArrowBack);
    Supprimer = button(this, "Supprimer", QStringLiteral("Supprimer"), QStyle::SP_TrashIcon);
    Quitter = button(this, "Quitter", QStringLiteral("Quitter"), QStyle::SP_DialogCloseButton);
    Clignote = new QCheckBox(this);
    Clignote->setObjectName(QStringLiteral("Clignote"));
    Clignote->hide();
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Only the pace is set here; the timer stays idle until Form_Activate finds Clignote checked.
    Timer1->setInterval(200);
    Frm_Alerte = new QFrame(this);
    Frm_Alerte->setObjectName(QStringLiteral("Frm_Alerte"));
    Frm_Alerte->hide();

    // Frames: sender and date, recipient, client and contact, title and text.
    auto *g0 = new QGridLayout(Frm_Message[0]);
    // The labels were created on the window, and adding them to a frame's layout makes them
    // children of that frame. That is why hiding frame 2 also hides its two labels, its boxes and
    // the Detail button.
    g0->addWidget(Lbl_Haut[0], 0, 0, Qt::AlignRight);
    g0->addWidget(Emetteur, 0, 1, 1, 3);
    g0->addWidget(Lbl_Haut[2], 1, 0, Qt::AlignRight);
    g0->addWidget(DtEnvoi, 1, 1);
    g0->addWidget(Lbl_Haut[3], 1, 2, Qt::AlignRight);
    g0->addWidget(Henvoi, 1, 3);
    auto *g1 = new QGridLayout(Frm_Message[1]);
    g1->addWidget(Lbl_Haut[1], 0, 0, Qt::AlignRight);
    g1->addWidget(Destinataire, 0, 1);
    auto *g2 = new QGridLayout(Frm_Message[2]);
    g2->addWidget(Lbl_Haut[4], 0, 0, Qt::AlignRight);
    g2->addWidget(Client, 0, 1);
    g2->addWidget(Detail, 0, 2, 2, 1);
    g2->addWidget(Lbl_Haut[5], 1, 0, Qt::AlignRight);
    g2->addWidget(Contact, 1, 1);
    auto *g3 = new QGridLayout(Frm_Message[3]);
    g3->addWidget(Lbl_Haut[6], 0, 0, Qt::AlignRight);
    g3->addWidget(Titre, 0, 1);
    g3->addWidget(Message, 1, 0, 1, 2);
    for (QGridLayout *g : {g0, g1, g2, g3})
        g->setColumnStretch(1, 1);
    auto *v = new QVBoxLayout(this);
    // Only the last frame stretches, so extra height goes to the message text.
    for (QFrame *f : Frm_Message)
        v->addWidget(f, f == Frm_Message[3] ? 1 : 0);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Repondre);
    buttons->addWidget(Supprimer);
    buttons->addWidget(Quitter);
    v->addLayout(buttons);
    v->addWidget(Frm_Alerte);
    resize(twips(4800), DesignHeight());

    connect(Timer1, &QTimer::timeout, this, &postit::Timer1_Timer);
    connect(Repondre, &QPushButton::clicked, this, &postit::Repondre_Click);
    connect(Supprimer, &QPushButton::clicked, this, &postit::Supprimer_Click);
    connect(Detail, &QPushButton::clicked, this, &postit::Detail_Click);
    connect(Quitter, &QPushButton::clicked, this, &postit::Quitter_Click);
    // Enter moves on, Esc moves back; Esc in the sender box closes the post-it.
    FormBehaviour::installFieldNavigation({Emetteur, DtEnvoi, Henvoi, Destinataire, Client, Contact, Titre},
                                          [this] { Quitter_Click(); });
    FormBehaviour::installSelectAllOnEntryForChildren(this);
    FormBehaviour::installSelectAllOnEntry(Message);
}

// The widgets that share the message's colours and font. The buttons are left out and keep the
// desktop's look.
QList<QWidget *> postit::coloured() const
{
    QList<QWidget *> all;
    for (QLabel *l : Lbl_Haut)
        all << l;
    for (QFrame *f : Frm_Message)
        all << f;
    all << Emetteur << DtEnvoi << Henvoi << Destinataire << Client << Contact << Titre << Message;
    return all;
}

// Also called by every blink tick that changes colours, so m_back and m_fore hold what is on
// screen at the moment, swapped or not. The resting colours are kept apart in m_savedBack and
// m_savedFore.
void postit::ApplyColours(const QColor &back, const QColor &fore)
{
    m_back = back;
    m_fore = fore;
    paint(this, back, fore);
    for (QWidget *w : coloured())
        paint(w, back, fore);
}

void postit::ApplyFont(bool bold, bool italic)
{
    for (QWidget *w : coloured()) {
        QFont f = w->font();
        f.setBold(bold);
        f.setItalic(italic);
        w->setFont(f);
    }
}

// Call it before the first show: the height is worked out once, in Form_Activate, and a later call
// would hide the frame without shrinking the window.
void postit::HideClientFrame()
{
    m_clientHidden = true;
    Frm_Message[2]->hide();
}

void postit::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // A window manager may never activate a popped-up window: the first show stands for it.
    Form_Activate();
}

// Runs its work once, however often the window is shown again; a repeat would undo the user's
// resizing and restart the blinking.
void postit::Form_Activate()
{
    if (FirstActivationDone)
        return;
    // 410 pixels with the client frame, 410 - 52 = 358 without it; the width is kept.
    resize(width(), DesignHeight() - (m_clientHidden ? ClientFrameHeight() : 0));
    Frm_Alerte->hide();
    // Taken before the first tick, while the colours are still unswapped. The palette stands in
    // when ApplyColours was never called.
    m_savedFore = m_fore.isValid() ? m_fore : palette().color(QPalette::WindowText);
    m_savedBack = m_back.isValid() ? m_back : palette().color(QPalette::Window);
    BlinkCount = 0;
    FirstActivationDone = true;
    if (Clignote->isChecked())
        Timer1->start();
}

// Odd ticks swap text and background, even ticks put them back. Tick 10 therefore ends on the
// message's own colours, after about 2 seconds at 200 ms, and tick 11 only resets the count and
// stops the timer. An odd limit would leave the window inverted.
void postit::Timer1_Timer()
{
    const int n = ++BlinkCount;
    if (n <= 10) {
        const bool inverted = n % 2 == 1;
        const QColor back = inverted ? m_savedFore : m_savedBack;
        const QColor fore = inverted ? m_savedBack : m_savedFore;
        ApplyColours(back, fore);
        return;
    }
    BlinkCount = 0;
    Timer1->stop();
}

// Does nothing while a modal window is open. The new form is prefilled before Modal::exec, since
// that call returns only when the dialogue is over.
void postit::Repondre_Click()
{
    if (ModalDepth >= 1)
        return;
    auto *w = new Frm_SendMessage(this);
    w->feuillemodale->setChecked(true);
    w->Memo_Code_Util->setText(QStringLiteral("U") + Codage::EncodeText(Emetteur->text()));
    w->Memo_Code_Contact->setText(ContactTag);
    // "S" goes with a message that names a contact and "P" with one that does not, the same split
    // Detail_Click makes: client 12 gives "S12" or "P12".
    w->Memo_Code_Client->setText((ContactTag.isEmpty() ? QStringLiteral("P") : QStringLiteral("S")) + ClientTag);
    Modal::exec(w);
    w->deleteLater();
}

void postit::Supprimer_Click()
{
    const qint64 number = NoIdMess->text().toLongLong();
    // The stored code is preferred because it is the row's own key; re-encoding the displayed name
    // is the fallback when none was kept.
    const QString recipient = RecipientStored.isEmpty() ? Codage::EncodeText(Destinataire->text()) : RecipientStored;
    // The null test must come first, as the call dereferences SharedDatabase. A missing database
    // and a failed delete give the same message, and the post-it closes in either case.
    if (!SharedDatabase || !Messages::DeleteForRecipient(*SharedDatabase, number, recipient))
        Msg::MsgBox(QStringLiteral("Impossible de mettre à jour le message ") + NoIdMess->text(), Msg::Ok | Msg::Critical,
                    QStringLiteral("Erreur"));
    Quitter_Click();
}

void postit::Detail_Click()
{
    if (ModalDepth >= 1)
        return;
    if (ClientTag.isEmpty()) {
        Msg::MsgBox(QStringLiteral("Pas de ") + ClientTerms[0] + QStringLiteral(" correspondant"), Msg::Ok | Msg::Information,
                    QStringLiteral("Désolé"));
        return;
    }
    // The client's record window over the post-it: a company when the message names a contact
    // as well, a private person otherwise.
    Openers::open<Openers::Kind::MessageClientCard>(this, ClientTag.toLongLong(), !ContactTag.isEmpty());
}

// Shared by the Quitter button, Esc in the sender box and the end of Supprimer_Click. close() runs
// closeEvent at once, so the slot is already free when the object is deleted later from the event
// loop.
void postit::Quitter_Click()
{
    // Closed from its own handler: deleted once the handler has returned.
    close();
    deleteLater();
}

// Reached by every way of closing, the title bar included, so the slot is released here and not in
// Quitter_Click.
void postit::closeEvent(QCloseEvent *e)
{
    Timer1->stop();
    if (!Tag.isEmpty()) {
        bool ok = false;
        int slot = Tag.toInt(&ok);
        if (!ok)
            slot = 0;
        // Bounds the index before the arrays are touched: "30" is the last slot, and "31" or "-1"
        // frees nothing.
        if (slot >= 0 && slot < General::PostitSlotCount) {
            General::PostitSlotInUse[slot] = false;
            General::PostitWindows[slot] = nullptr;
        }
        // Makes the release happen once: the slot may since belong to another post-it, which a
        // second close of this one must not evict.
        Tag.clear();
    }
    e->accept();
}

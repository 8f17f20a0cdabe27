/*
 * Lists the messages of the current user, shows the detail of the selected one below and deletes
 * those selected. RefreshMailbox drives each load: it empties the detail, has LoadMailbox refill
 * m_entries and the list together, then has ShowMessageDetail read the selected message. Each row
 * carries its index in m_entries, where the other methods find the message number and whether it
 * was sent or received, so the rows and the entries must be rebuilt together. The first load runs
 * from showEvent, and a mailbox that cannot be read closes the window through closeLater.
 */
#include "messaging/frm_gesboitelettres.h"

#include "core/connection/description.h"
#include "core/connection/scrambler.h"
#include "core/helpers/formbehaviour.h"
#include "core/msgbox.h"
#include "core/helpers/dberrors.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Converts at 15 twips to the pixel, rounding to the nearest for values that are not negative:
// 5292 gives 5299 / 15 = 353, where a plain division would give 352.
int px(int twips) { return (twips + 7) / 15; }
// Qt::UserRole already holds the row's "C" + n key, so the index in m_entries takes the next role.
constexpr int kEntryRole = Qt::UserRole + 1;
}

// Builds and connects the controls without reading the database, so the window can be created
// hidden; the rows come with the first show.
Frm_GesBoiteLettres::Frm_GesBoiteLettres(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Frm_GesBoiteLettres"));
    setWindowTitle(QStringLiteral("Gestion de la boîte aux lettres"));
    auto *options = new QGroupBox(this);
    options->setObjectName(QStringLiteral("Frm_Message"));
    EnvRec = new QRadioButton(QStringLiteral("Messages Envoyés et recus"), options);
    EnvRec->setObjectName(QStringLiteral("EnvRec"));
    EnvRec->setToolTip(QStringLiteral("Cliquez ici pour afficher les messages reçus et envoyés"));
    EnvSeul = new QRadioButton(QStringLiteral("Messages envoyés uniquement"), options);
    EnvSeul->setObjectName(QStringLiteral("EnvSeul"));
    EnvSeul->setToolTip(QStringLiteral("Cliquez ici pour afficher les messages envoyés"));
    RecSeul = new QRadioButton(QStringLiteral("Messages reçus uniquement"), options);
    RecSeul->setObjectName(QStringLiteral("RecSeul"));
    RecSeul->setToolTip(QStringLiteral("Cliquez ici pour afficher les messages reçus"));
    EnvRec->setChecked(true);
    auto *oh = new QHBoxLayout(options);
    oh->addWidget(EnvRec);
    oh->addWidget(EnvSeul);
    oh->addWidget(RecSeul);
    oh->addStretch(1);

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setToolTip(QStringLiteral("Liste des messages"));
    ListView1->setHeaderLabels({QStringLiteral("Date"), QStringLiteral("Dest/Emett"), QStringLiteral("Concerne"), QStringLiteral("Titre"),
                                QStringLiteral("NoIdMess"), QStringLiteral("DateTri")});
    ListView1->setRootIsDecorated(false);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView1->setColumnWidth(0, 110);
    ListView1->setColumnWidth(1, px(3528));
    ListView1->setColumnWidth(2, px(5292) - 80);
    ListView1->setColumnHidden(4, true);
    ListView1->setColumnHidden(5, true);
    // Lets eventFilter see the list's keys before the list handles them itself.
    ListView1->installEventFilter(this);

    auto *detail = new QGroupBox(this);
    detail->setObjectName(QStringLiteral("Frm_DetMessage"));
    ListView2 = new QTreeWidget(detail);
    ListView2->setObjectName(QStringLiteral("ListView2"));
    ListView2->setToolTip(QStringLiteral("Détail des destinataires ou de l'émetteur du message"));
    ListView2->setHeaderLabels({QStringLiteral("Destinataire"), QStringLiteral("Date"), QStringLiteral("Heure")});
    ListView2->setRootIsDecorated(false);
    ListView2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView2->setColumnWidth(0, px(3528) - 60);
    ListView2->setColumnWidth(1, px(2117) - 40);
    const char *labels[] = {"Envoyé le :", "Titre :", "Concerne :", "Message :"};
    for (int i = 0; i < 4; ++i) {
        // The captions carry accents, so they are read as UTF-8; fromLatin1, enough for the ASCII
        // object names below, would turn the "é" of "Envoyé" into two characters.
        auto *l = new QLabel(QString::fromUtf8(labels[i]), detail);
        l->setObjectName(QStringLiteral("Lbl_Bas_%1").arg(i));
        l->setAlignment(Qt::AlignRight | Qt::AlignTop);
        Lbl_Bas << l;
    }
    auto line = [detail](const char *name, const QString &tip) {
        auto *e = new QLineEdit(detail);
        e->setObjectName(QString::fromLatin1(name));
        e->setToolTip(tip);
        e->setReadOnly(true);
        return e;
    };
    EnvoiLe = line("EnvoiLe", QStringLiteral("Date et heure d'envoi du message"));
    Titre = line("Titre", QStringLiteral("Titre du message"));
    Concerne = line("Concerne", QStringLiteral("Client ou particulier concerné par ce message"));
    Message = new QPlainTextEdit(detail);
    Message->setObjectName(QStringLiteral("Message"));
    Message->setToolTip(QStringLiteral("Détail du message"));
    Message->setReadOnly(true);
    auto *dg = new QGridLayout(detail);
    dg->addWidget(ListView2, 0, 0, 4, 1);
    dg->addWidget(Lbl_Bas[0], 0, 1);
    dg->addWidget(EnvoiLe, 0, 2);
    dg->addWidget(Lbl_Bas[1], 1, 1);
    dg->addWidget(Titre, 1, 2);
    dg->addWidget(Lbl_Bas[2], 2, 1);
    dg->addWidget(Concerne, 2, 2);
    dg->addWidget(Lbl_Bas[3], 3, 1);
    dg->addWidget(Message, 3, 2);
    dg->setColumnStretch(0, 1);
    dg->setColumnStretch(2, 1);

    auto button = [this](const char *name, const QString &tip, QStyle::StandardPixmap icon) {
        auto *b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(tip);
        b->setIcon(style()->standardIcon(icon));
        b->setIconSize(QSize(28, 28));
        b->setAutoDefault(false);
        return b;
    };
    Abandonner = button("Abandonner", QStringLiteral("Cliquez ici pour réinitialiser l'affichage"), QStyle::SP_BrowserReload);
    Supprimer = button("Supprimer", QStringLiteral("Cliquez ici pour supprimer le message sélectionné"), QStyle::SP_TrashIcon);
    Quitter = button("Quitter", QStringLiteral("Cliquez ici pour quitter"), QStyle::SP_DialogCloseButton);
    auto *v = new QVBoxLayout(this);
    v->addWidget(options);
    v->addWidget(ListView1, 3);
    v->addWidget(detail, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Abandonner);
    buttons->addWidget(Supprimer);
    buttons->addWidget(Quitter);
    v->addLayout(buttons);
    resize(860, 600);

    // Each call places its second widget right after its first, so each pair starts where the
    // previous one ended. Enter in ListView1 follows this order too, through focusNextChild.
    setTabOrder(EnvRec, EnvSeul);
    setTabOrder(EnvSeul, RecSeul);
    setTabOrder(RecSeul, ListView1);
    setTabOrder(ListView1, ListView2);
    setTabOrder(ListView2, EnvoiLe);
    setTabOrder(EnvoiLe, Titre);
    setTabOrder(Titre, Concerne);
    setTabOrder(Concerne, Message);
    // A change of option reloads through clicked, not toggled: toggled would fire twice for one
    // choice, once for the button that goes off and once for the one that comes on.
    for (QRadioButton *r : {EnvRec, EnvSeul, RecSeul})
        connect(r, &QRadioButton::clicked, this, &Frm_GesBoiteLettres::RefreshMailbox);
    connect(Abandonner, &QPushButton::clicked, this, &Frm_GesBoiteLettres::RefreshMailbox);
    connect(Supprimer, &QPushButton::clicked, this, &Frm_GesBoiteLettres::Supprimer_Click);
    connect(Quitter, &QPushButton::clicked, this, &Frm_GesBoiteLettres::closeLater);
    // Both signals are needed: currentItemChanged follows the arrow keys, while itemClicked
    // catches a click that changes the selection but not the current row, such as a Ctrl+click on
    // the current row.
    connect(ListView1, &QTreeWidget::itemClicked, this, [this] { ShowMessageDetail(); });
    connect(ListView1, &QTreeWidget::currentItemChanged, this, [this] { ShowMessageDetail(); });
    for (QWidget *w : QList<QWidget *>{EnvRec, EnvSeul, RecSeul, EnvoiLe, Titre, Concerne})
        FormBehaviour::installFieldNavigation({w}, [this] { focusPreviousChild(); });
    FormBehaviour::installSelectAllOnEntryForChildren(this);
    FormBehaviour::installSelectAllOnEntry(Message);
}

// Queues the close for the event loop instead of closing at once, because callers are still inside
// an event of this window or of its list (showEvent, eventFilter). m_closing lets only the first
// request queue a close.
void Frm_GesBoiteLettres::closeLater()
{
    if (m_closing)
        return;
    m_closing = true;
    QTimer::singleShot(0, this, [this] { close(); });
}

// Qt sends a show event each time the window is shown again, so Activated limits the title, the
// icon and the first load to the first one. Later shows keep the rows and the selection as they
// were.
void Frm_GesBoiteLettres::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (Activated)
        return;
    setWindowIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    setWindowTitle(QStringLiteral("Gestion de la boîte aux lettres") + QStringLiteral(" - Utilisateur : ") + CurrentUserCode);
    RefreshMailbox();
    // Set only after the load: while it is false, RefreshMailbox notes a failure in LoadFailed
    // instead of closing, and the test below then queues the close once the first show is
    // finished.
    Activated = true;
    if (LoadFailed)
        closeLater();
}

// A row number outside the list gives a null item and counts as not sent.
bool Frm_GesBoiteLettres::isSentRow(int row) const
{
    QTreeWidgetItem *it = ListView1->topLevelItem(row);
    if (!it)
        return false;
    return m_entries.value(it->data(0, kEntryRole).toInt()).sent;
}

// Serves the first show, the three options, the Abandonner button and the end of a deletion. The
// detail is emptied before the read, so a failed load never leaves the text of an earlier message
// on screen.
void Frm_GesBoiteLettres::RefreshMailbox()
{
    ClearMessageDetail();
    if (!LoadMailbox()) {
        if (Activated)
            closeLater();
        else
            LoadFailed = true;
        return;
    }
    // LoadMailbox fills the list with its signals blocked, so the detail of the row it selected
    // has to be asked for here.
    if (ListView1->topLevelItemCount() > 0)
        ShowMessageDetail();
    // Brings the keyboard back to the list after a click on an option or a button, so that Delete,
    // Enter and Esc reach eventFilter again.
    ListView1->setFocus();
}

// Clears the values only: QTreeWidget::clear keeps the header, so the "Destinataire" or "Emetteur"
// heading and the caption of the date stay as they were until ShowMessageDetail sets them.
void Frm_GesBoiteLettres::ClearMessageDetail()
{
    ListView2->clear();
    EnvoiLe->clear();
    Concerne->clear();
    Titre->clear();
    Message->clear();
}

bool Frm_GesBoiteLettres::LoadMailbox()
{
    // Signals stay blocked until the method returns. Otherwise clear() and setCurrentItem() could
    // emit currentItemChanged and run ShowMessageDetail while the rows and m_entries do not match.
    const QSignalBlocker block(ListView1);
    ListView1->clear();
    m_entries.clear();
    // With neither RecSeul nor EnvSeul checked the view is Both, which is also the state the
    // constructor leaves by checking EnvRec.
    const Messages::MailboxView view = RecSeul->isChecked() ? Messages::MailboxView::ReceivedOnly
                                       : EnvSeul->isChecked() ? Messages::MailboxView::SentOnly
                                                              : Messages::MailboxView::Both;
    if (!SharedDatabase || !Messages::LoadMailbox(*SharedDatabase, Codage::EncodeText(CurrentUserCode), view, &m_entries)) {
        // A null SharedDatabase ends in the same message as a failed read, but has no error to log
        // or clear.
        if (SharedDatabase) {
            DbErrors::Log("mailbox read", *SharedDatabase);
            SharedDatabase->clearError();
        }
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des messages"), Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
        return false;
    }
    const QIcon sent = style()->standardIcon(QStyle::SP_ArrowForward);
    const QIcon received = style()->standardIcon(QStyle::SP_ArrowBack);
    for (int i = 0; i < m_entries.size(); ++i) {
        const Messages::MailboxEntry &e = m_entries[i];
        // The rows follow the order of m_entries. The date is stored twice: 5 March 2024 shows as
        // "05/03/2024" in column 0 and is kept as "20240305" in hidden column 5, a form whose text
        // order is also the date order.
        auto *it = new QTreeWidgetItem(ListView1, {e.date.toString(QStringLiteral("dd/MM/yyyy")), e.otherParty, e.concerns, e.text,
                                                   QString::number(e.number), e.date.toString(QStringLiteral("yyyyMMdd"))});
        it->setIcon(0, e.sent ? sent : received);
        // The index, not the row's position, links the row to its entry: row 0 holds index 0 and
        // key "C1".
        it->setData(0, kEntryRole, i);
        it->setData(0, Qt::UserRole, QStringLiteral("C") + QString::number(i + 1));
    }
    // The first row is made selected as well as current, because ShowMessageDetail and
    // Supprimer_Click look at the selection alone. An empty mailbox is no failure: the method
    // still returns true.
    if (ListView1->topLevelItemCount() > 0) {
        ListView1->setCurrentItem(ListView1->topLevelItem(0));
        ListView1->topLevelItem(0)->setSelected(true);
    }
    return true;
}

// Reads the detail from the database at each call, since the entries only hold what the list
// needs. Unlike a failed mailbox read, a failure here shows its message and leaves the window open
// with an empty detail.
void Frm_GesBoiteLettres::ShowMessageDetail()
{
    ClearMessageDetail();
    QTreeWidgetItem *sel = nullptr;
    // Several rows can be selected; the topmost one is shown, whichever is current. With rows 2
    // and 5 selected and 5 current, the detail is that of row 2.
    for (int i = 0; i < ListView1->topLevelItemCount() && !sel; ++i)
        if (ListView1->topLevelItem(i)->isSelected())
            sel = ListView1->topLevelItem(i);
    if (!sel)
        return;
    // value() returns a copy, kept alive by the reference until the method ends, and gives a
    // default entry instead of failing when the index is out of range.
    const Messages::MailboxEntry &e = m_entries.value(sel->data(0, kEntryRole).toInt());
    ListView2->headerItem()->setText(0, e.sent ? QStringLiteral("Destinataire") : QStringLiteral("Emetteur"));
    Lbl_Bas[0]->setText(e.sent ? QStringLiteral("Emis le :") : QStringLiteral("Recu le :"));
    Messages::MailboxDetail d;
    if (!SharedDatabase || !Messages::LoadDetail(*SharedDatabase, e, Codage::EncodeText(CurrentUserCode), &d)) {
        if (SharedDatabase)
            SharedDatabase->clearError();
        Msg::MsgBox(QStringLiteral("ERreur lors de la lecture du détail"), Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
        return;
    }
    // Without any line the fields stay empty, although the heading and the date caption already
    // suit the message's direction.
    if (d.lines.isEmpty())
        return;
    EnvoiLe->setText(d.ownDate.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ') + d.ownTime);
    Titre->setText(d.title);
    Message->setPlainText(d.text);
    // Taken from the list's "Concerne" column, as the row already holds it.
    Concerne->setText(sel->text(2));
    const QIcon got = style()->standardIcon(QStyle::SP_DialogYesButton);
    const QIcon waiting = style()->standardIcon(QStyle::SP_MessageBoxQuestion);
    for (int i = 0; i < d.lines.size(); ++i) {
        const Messages::DetailLine &l = d.lines[i];
        // A party that has not received the message shows "Non reçu" and an empty time; the line's
        // date and time are used only when received is set.
        auto *it = new QTreeWidgetItem(ListView2, {l.party, l.received ? l.date.toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("Non reçu"),
                                                   l.received ? l.time : QString()});
        it->setIcon(0, l.received ? got : waiting);
        it->setData(0, Qt::UserRole, QStringLiteral("C") + QString::number(i + 1));
    }
}

// Reached from the button and from the Delete key in the list. It acts on the whole selection, not
// only on the message shown in the detail, and does nothing when no row is selected.
void Frm_GesBoiteLettres::Supprimer_Click()
{
    // Gathered before the question, so the loop below works on a fixed set of rows. These pointers
    // hold only until RefreshMailbox rebuilds the list, which is why the reload comes last.
    QList<QTreeWidgetItem *> selected;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        if (ListView1->topLevelItem(i)->isSelected())
            selected << ListView1->topLevelItem(i);
    if (selected.isEmpty())
        return;
    if (Msg::MsgBox(QStringLiteral("Attention vous allez supprimer le message sélectionné") + QLatin1Char('\n') + QStringLiteral("Continuer ?"),
                    Msg::YesNo | Msg::Question | Msg::Default1, QStringLiteral("Continuer")) != Msg::ResYes)
        return;
    const QString me = Codage::EncodeText(CurrentUserCode);
    for (QTreeWidgetItem *it : selected) {
        const Messages::MailboxEntry &e = m_entries.value(it->data(0, kEntryRole).toInt());
        // A sent message is deleted by its number alone; a received one also needs the user's
        // encoded code, since a message can have several recipients.
        const bool ok = e.sent ? Messages::DeleteForSender(*SharedDatabase, e.number)
                               : Messages::DeleteForRecipient(*SharedDatabase, e.number, me);
        if (!ok) {
            Msg::MsgBox(QStringLiteral("Erreur lors de la suppression du message"), Msg::Ok | Msg::Exclamation, QStringLiteral("Erreur"));
            return;
        }
    }
    // Runs once, after all the selected rows were deleted without error, and before the reload so
    // that the list is read after the purge.
    Connection::PurgeDeletedMessages();
    RefreshMailbox();
}

// Returning true keeps the key from the list, which would otherwise go on to handle it. Other keys
// and other events pass through, so moving among the rows with the arrows still works.
bool Frm_GesBoiteLettres::eventFilter(QObject *o, QEvent *e)
{
    if (o == ListView1 && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Delete) {
            Supprimer_Click();
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            closeLater();
            return true;
        }
        // Return is the main key and Enter the one of the numeric pad; Qt reports them as two
        // different keys.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

/*
 * Builds the contacts, contracts and free-data tabs of the client window, and hooks them and the
 * memo and document pages up to it. Each tab lays out its controls in its constructor and hands
 * its check, save and delete steps to buildToolButtons; its overrides fill the list, show one row
 * in the editor and write the display order. Rows pass through the ClientRows functions on the one
 * SharedDatabase, and a save takes the row's number from RowLabel. The window reaches the tabs
 * through the hooks that Install sets. The last function collects a client's mail addresses and
 * starts a message to one of them.
 */
#include "clients/clientsubtabs.h"

#include "clients/clienteditor.h"
#include "core/widgets/clientwidgets.h"
#include "clients/contracttypes.h"
#include "clients/frm_envoimailclient.h"
#include "clients/gescontrats.h"
#include "clients/documenttab.h"
#include "clients/memotab.h"
#include "core/codetables/saistables.h"
#include "core/clock.h"
#include "core/helpers/formbehaviour.h"
#include "core/helpers/general.h"
#include "core/helpers/pictures.h"
#include "core/modal.h"
#include "core/msgbox.h"
#include "messaging/modulemail.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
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
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace ClientRows;
using ClientWidgets::Label;

namespace {
const QString kErr = QStringLiteral("Erreur");
// addItem keeps an entry's code under Qt::UserRole, so the duration needs a role of its own beside
// it.
constexpr int kDurationRole = Qt::UserRole + 1; // the duration code of a contract type

QToolButton *codeButton(QWidget *parent, const QString &name, const QString &tip)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(QStringLiteral("..."));
    b->setToolTip(tip);
    // ClickFocus keeps the button out of the Tab order. From the keyboard the same action is
    // reached with F8 in the list beside it.
    b->setFocusPolicy(Qt::ClickFocus);
    return b;
}

QLineEdit *box(QWidget *parent, const QString &name, int maxLength, const QString &tip = QString())
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    // A maxLength of 0 or less leaves Qt's own limit in place.
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    if (!tip.isEmpty())
        e->setToolTip(tip);
    FormBehaviour::installSelectAllOnEntry(e);
    return e;
}

QPlainTextEdit *commentBox(QWidget *parent, const QString &name, const QString &tip = QString())
{
    auto *e = new QPlainTextEdit(parent);
    e->setObjectName(name);
    // Tab moves on to the next field instead of being typed into the comment, which keeps the
    // keyboard path through the editor unbroken.
    e->setTabChangesFocus(true);
    e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Room for three lines plus 12 pixels for frame and margins: a line spacing of 16 gives 60.
    // The contacts tab sets a smaller height afterwards.
    e->setFixedHeight(e->fontMetrics().lineSpacing() * 3 + 12);
    if (!tip.isEmpty())
        e->setToolTip(tip);
    FormBehaviour::installSelectAllOnEntry(e);
    return e;
}

QComboBox *codeList(QWidget *parent, const QString &name, const QString &tip = QString())
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    // The entry for "no code" is always put at index 0. The ClearEditor methods rely on this when
    // they select index 0 to empty a choice.
    c->addItem(QStringLiteral("/"), QStringLiteral("/"));
    if (!tip.isEmpty())
        c->setToolTip(tip);
    return c;
}

// The contract sheet crossed out in red: a contract whose end has passed.
QIcon endedContractIcon()
{
    // Drawn once, on the first call, and kept for all later rows. Building it inside the function
    // also puts it off until the application exists, which a QPixmap requires.
    static const QIcon icon = [] {
        QPixmap p = Pictures::pixmap(Pictures::Kind::Contract, 32);
        QPainter g(&p);
        g.setRenderHint(QPainter::Antialiasing);
        g.setPen(QPen(QColor(200, 0, 0), 3));
        // Both diagonals stop 4 pixels short of the edges of the 32-pixel picture, so the thick
        // pen is not cut off at the corners.
        g.drawLine(4, 4, 28, 28);
        g.drawLine(28, 4, 4, 28);
        return QIcon(p);
    }();
    return icon;
}

// The OK button is added here; callers pass just the icon flag, such as Msg::Critical.
void message(const QString &text, int flags, const QString &title) { Msg::MsgBox(text, Msg::Ok | flags, title); }

QString shown(const QString &stored) { return stored == QLatin1String("/") ? QStringLiteral(" ") : stored; } // "/" as " "
QDate typedDate(const QLineEdit *box) { return General::ParseDayFirstDate(box->text().trimmed()); } // invalid when none

// A date box completed when it is left.
void installDateBox(QLineEdit *box)
{
    // The check returns true in every case, so it never holds the user in the box: it only
    // rewrites the text. An empty box stays empty, since a missing date is allowed.
    FormBehaviour::setLeaveCheck(box, [box] {
        if (!box->text().isEmpty())
            box->setText(General::CompleteDateText(box->text(), 1));
        return true;
    });
}

// A row's load outcome; false after its message (read error, or the row has gone).
bool loaded(ReadResult r, const QString &readError, const QString &gone, const QString &goneTitle)
{
    // Only a failed read has a database error to clear. A missing row is a normal answer and gets
    // its own text, because another user or window may have deleted it since the list was filled.
    if (r == ReadResult::Failed) {
        SharedDatabase->clearError();
        message(readError, Msg::Critical, kErr);
    } else if (r == ReadResult::Missing) {
        message(gone, Msg::Exclamation, goneTitle);
    }
    return r == ReadResult::Found;
}

// The family's order written where it changed; a failure is rolled back silently: the list
// shows the order read.
bool writeOrder(Family f, qint64 client, const QVector<qint64> &numbers, const QVector<qint64> &stored)
{
    if (SaveOrder(*SharedDatabase, f, client, numbers, stored) == Tx::Outcome::Done)
        return true;
    SharedDatabase->clearError();
    return false;
}

// A row of the family deleted; the error is cleared on failure.
bool removeRow(Family f, qint64 client, qint64 number)
{
    if (ClientRows::DeleteRow(*SharedDatabase, f, client, number))
        return true;
    SharedDatabase->clearError();
    return false;
}
} // namespace

// --- Contacts ----------------------------------------------------------------------------------

ContactsTab::ContactsTab(ClientEditor *window)
    : ClientSubRecordTab(window, 1, QStringLiteral("Frm_Contact_1"), 5)
{
    ToolTexts t;
    t.deleteQuestion = QStringLiteral("Voulez-vous supprimer ce contact ?");
    t.deleteError = QStringLiteral("Erreur lors de la suppression du contact");
    t.deleted = QStringLiteral("Contact effacé");
    t.listTip = QStringLiteral("Double cliquez pour modifier un contact");
    t.upTip = QStringLiteral("Cliquez ici pour faire monter le contact dans la hiérarchie");
    t.downTip = QStringLiteral("Cliquez ici pour faire descendre le contact dans la hiérarchie");
    t.validTip = QStringLiteral("Valider");
    t.abaTip = QStringLiteral("Abandonner");
    t.suppTip = QStringLiteral("Supprimer");
    List = ClientWidgets::ReportList(ListFrame, QStringLiteral("ListViewCont"),
                                     {QStringLiteral("Civ."), QStringLiteral("Nom"), QStringLiteral("Prénom"), QStringLiteral("Fonction"),
                                      QStringLiteral("Téléphone"), QStringLiteral("N°")});
    // The three callbacks are the tab's own check, save and delete. The delete callback receives
    // the row number and reports plain success or failure; question and messages come from the
    // texts in t. Valid, Aba and Supp are placed in the layout further down, after this call.
    buildToolButtons(QStringLiteral("Contact"), QStringLiteral("RgCont"), QString(), t, [this] { return CheckFields(); },
                     [this] { return SaveRow(); }, [this](qint64 n) { return removeRow(Family::Contacts, Client(), n); });
    List->setColumnWidth(0, 60);
    List->setColumnWidth(1, 160);
    List->setColumnWidth(2, 140);
    List->setColumnWidth(3, 140);

    QWidget *f = EditorFrame;
    ImageCont = new QLabel(f);
    ImageCont->setObjectName(QStringLiteral("ImageCont"));
    ImageCont->setFixedSize(32, 32);
    auto *civ = new QButtonGroup(this);
    auto *civBox = new QVBoxLayout;
    // The button's index is the civility itself, 0 to 2. It is used as the group id, as the index
    // of the caption in Civilities[0] and as the value saved with the contact.
    for (int i = 0; i < 3; ++i) {
        Civilite[i] = new QRadioButton(Civilities[0][i], f);
        General::NameArrayElement(Civilite[i], QStringLiteral("Civilite"), i);
        civ->addButton(Civilite[i], i);
        civBox->addWidget(Civilite[i]);
        Civilite[i]->installEventFilter(this);
        // toggled also fires for the button being switched off, so only the "on" signal changes
        // the portrait.
        connect(Civilite[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                Civilite_Click(i);
        });
    }
    NomCont = box(f, QStringLiteral("NomCont"), 60, QStringLiteral("Saisissez le nom du contact"));
    PrenomCont = box(f, QStringLiteral("PrenomCont"), 60, QStringLiteral("Saisissez le prénom du contact"));
    FonctionCont = codeList(f, QStringLiteral("FonctionCont"), QStringLiteral("Sélectionnez la fonction du contact"));
    ServiceCont = codeList(f, QStringLiteral("ServiceCont"), QStringLiteral("Sélectionnez le service du contact"));
    DeroutFonc = codeButton(f, QStringLiteral("DeroutFonc"), QStringLiteral("Cliquez ici pour ajouter/modifier des fonctions"));
    DeroutServ = codeButton(f, QStringLiteral("DeroutServ"), QStringLiteral("Cliquez ici pour ajouter/modifier des services"));
    TelCont = box(f, QStringLiteral("TelCont"), 20, QStringLiteral("Saisissez le téléphone du contact"));
    MobCont = box(f, QStringLiteral("MobCont"), 20, QStringLiteral("Saisissez le mobile du contact"));
    DtNaissCont = box(f, QStringLiteral("DtNaissCont"), 10, QStringLiteral("Saisissez la date de naissance du contact"));
    FaxCont = box(f, QStringLiteral("FaxCont"), 20, QStringLiteral("Saisissez le numéro de Fax du contact"));
    MailCont = box(f, QStringLiteral("MailCont"), 80, QStringLiteral("Saisissez l'adresse email du contact"));
    CommentCont = commentBox(f, QStringLiteral("CommentCont"), QStringLiteral("Saisissez un commentaire pour le contact"));
    // Two lines instead of the three set by commentBox, as this editor already has four rows of
    // fields above the comment.
    CommentCont->setFixedHeight(CommentCont->fontMetrics().lineSpacing() * 2 + 12);
    installDateBox(DtNaissCont);
    FonctionCont->installEventFilter(this);
    ServiceCont->installEventFilter(this);

    // Labels are named in the order they are created, Lbl_Contact_0 for the name, Lbl_Contact_1
    // for the first name and so on. A label inserted in between renames all those after it.
    int n = 0;
    auto lbl = [&](const QString &text) { return Label(f, QStringLiteral("Lbl_Contact_%1").arg(n++), text); };
    auto *g = new QGridLayout;
    g->addWidget(lbl(QStringLiteral("Nom :")), 0, 0);
    g->addWidget(NomCont, 0, 1);
    g->addWidget(lbl(QStringLiteral("Prénom :")), 0, 2);
    g->addWidget(PrenomCont, 0, 3, 1, 3);
    g->addWidget(lbl(QStringLiteral("Fonction :")), 1, 0);
    g->addLayout(WithButton(FonctionCont, DeroutFonc), 1, 1);
    g->addWidget(lbl(QStringLiteral("Service :")), 1, 2);
    g->addLayout(WithButton(ServiceCont, DeroutServ), 1, 3, 1, 3);
    g->addWidget(lbl(QStringLiteral("Téléphone :")), 2, 0);
    g->addWidget(TelCont, 2, 1);
    g->addWidget(lbl(QStringLiteral("Mobile :")), 2, 2);
    g->addWidget(MobCont, 2, 3);
    g->addWidget(lbl(QStringLiteral("Date Naiss. :")), 2, 4);
    g->addWidget(DtNaissCont, 2, 5);
    g->addWidget(lbl(QStringLiteral("Fax :")), 3, 0);
    g->addWidget(FaxCont, 3, 1);
    g->addWidget(lbl(QStringLiteral("Email :")), 3, 2);
    g->addWidget(MailCont, 3, 3, 1, 3);
    g->addWidget(lbl(QStringLiteral("Commentaire :")), 4, 0, Qt::AlignTop);
    g->addWidget(CommentCont, 4, 1, 1, 5);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    // Measured on a date with one digit too many, which leaves a little room beyond the ten
    // characters the box accepts.
    DtNaissCont->setMaximumWidth(DtNaissCont->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 12);
    auto *left = new QHBoxLayout;
    left->addWidget(ImageCont, 0, Qt::AlignTop);
    left->addLayout(civBox);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Valid);
    buttons->addWidget(Aba);
    buttons->addWidget(Supp);
    auto *h = new QHBoxLayout(f);
    h->addLayout(left);
    auto *right = new QVBoxLayout;
    right->addLayout(g);
    right->addLayout(buttons);
    h->addLayout(right, 1);

    // The first list also holds the list, the civility buttons and the action buttons; the second
    // holds the input fields alone. A field added to the editor belongs in both. The callback puts
    // the focus on the civility that is checked, not simply on the first one.
    chainEditor({List, Civilite[0], Civilite[1], Civilite[2], NomCont, PrenomCont, FonctionCont, ServiceCont, TelCont, MobCont,
                 DtNaissCont, FaxCont, MailCont, CommentCont, Valid, Aba, Supp},
                {NomCont, PrenomCont, FonctionCont, ServiceCont, TelCont, MobCont, DtNaissCont, FaxCont, MailCont, CommentCont},
                [this] { Civilite[ChosenCivility()]->setFocus(); });
    // The same table and message are used by FillFunctionCombo, so the list is refilled from the
    // place where it was edited.
    connect(DeroutFonc, &QToolButton::clicked, this, [this] {
        EditCodes(FonctionCont, QStringLiteral("qx_fonctions"), QStringLiteral("Erreur lors de la lecture des fonctions"), true,
                  QStringLiteral("Fonction"));
    });
    connect(DeroutServ, &QToolButton::clicked, this, [this] {
        EditCodes(ServiceCont, QStringLiteral("qx_services"), QStringLiteral("Erreur lors de la lecture des services"), true,
                  QStringLiteral("Service"));
    });
    Civilite[0]->setChecked(true);
    Civilite_Click(0);
}

// Both combo fillers return false on failure. Install chains them, so the window learns of either
// failure through one result.
bool ContactsTab::FillFunctionCombo()
{
    return Window->RefillCodes(FonctionCont, QStringLiteral("qx_fonctions"), QStringLiteral("Erreur lors de la lecture des fonctions"));
}

bool ContactsTab::FillServiceCombo()
{
    return Window->RefillCodes(ServiceCont, QStringLiteral("qx_services"), QStringLiteral("Erreur lors de la lecture des services"));
}

void ContactsTab::Civilite_Click(int index)
{
    ImageCont->setPixmap(Pictures::pixmap(Pictures::civilityPortrait(index), 32));
}

// Falls back to 0 when neither button 1 nor button 2 is checked, so the result is always a valid
// index into the captions.
int ContactsTab::ChosenCivility() const { return Civilite[1]->isChecked() ? 1 : Civilite[2]->isChecked() ? 2 : 0; }

void ContactsTab::ClearEditor()
{
    // The General page's main-contact civility and the buttons follow the stored texts.
    QComboBox *sexe = Window->CivilityBox();
    // Remembered as a position, because clear() drops the selection and the captions may have
    // changed. The position is the civility, so index 2 stays 2 under a new text, and -1 stays
    // "nothing chosen".
    const int kept = sexe->currentIndex();
    // Quietly: a stored civility the list lacks stays kept with nothing chosen.
    const QSignalBlocker quiet(sexe);
    sexe->clear();
    for (int i = 0; i < 3; ++i) {
        sexe->addItem(Civilities[0][i]);
        Civilite[i]->setText(Civilities[0][i]);
    }
    sexe->setCurrentIndex(kept);
    Civilite[0]->setChecked(true);
    // Called directly as well, because setChecked emits no signal when button 0 was already
    // checked, and the portrait would then not be set again.
    Civilite_Click(0);
    for (QLineEdit *e : {NomCont, PrenomCont, MobCont, FaxCont, TelCont, DtNaissCont, MailCont})
        e->clear();
    CommentCont->clear();
    // Index 0 is the "/" entry placed there by codeList.
    FonctionCont->setCurrentIndex(0);
    ServiceCont->setCurrentIndex(0);
}

bool ContactsTab::FillList()
{
    QVector<ContactItem> rows;
    if (!ListContacts(*SharedDatabase, Client(), &rows))
        return ListFailed(QStringLiteral("Erreur lors de la lecture des contacts"));
    // The civility selects both caption and portrait, and must lie within 0 to 2 here. Names,
    // function and phone pass through shown, so a stored "/" appears as a blank cell.
    for (const ContactItem &c : rows)
        AddIconRow({Civilities[0][c.civility], shown(c.nom), shown(c.prenom), shown(c.fonction), shown(c.tel)}, c.number, c.hierar,
                   Pictures::icon(Pictures::civilityPortrait(c.civility)));
    // Done after the last row has been added, when the whole list is known.
    RenumberListed();
    return true;
}

bool ContactsTab::WriteOrder(const QVector<qint64> &ranks, const QVector<qint64> &stored)
{
    return writeOrder(Family::Contacts, Client(), ranks, stored);
}

QAbstractButton *ContactsTab::DeleteButton() const { return Supp; }

bool ContactsTab::ReadRow(qint64 number)
{
    Contact c;
    // Nothing in the editor is touched before the load has succeeded, so a failed or missing
    // contact leaves the fields as they were.
    if (!loaded(LoadContact(*SharedDatabase, Client(), number, &c),
                QStringLiteral("Erreur lors de la lecture des contacts"), QStringLiteral("Ce contact a disparu !!!"), kErr))
        return false;
    Civilite[c.civility]->setChecked(true);
    // As in ClearEditor, the portrait is set explicitly: when the right button was checked
    // already, no toggled signal arrives.
    Civilite_Click(c.civility);
    NomCont->setText(c.nom);
    PrenomCont->setText(c.prenom);
    TelCont->setText(c.tel);
    FaxCont->setText(c.fax);
    MobCont->setText(c.mob);
    MailCont->setText(c.mail);
    CommentCont->setPlainText(c.comment);
    DtNaissCont->setText(DateText(c.naissance));
    // One collector serves both lists. Codes that the tables no longer hold are gathered while the
    // fields are being filled, and tell() reports them at the end, after the editor is complete.
    StoredChoice::Missing missing;
    ClientEditor::ShowStoredCode(FonctionCont, c.fonction, missing, QStringLiteral("Fonction"));
    ClientEditor::ShowStoredCode(ServiceCont, c.service, missing, QStringLiteral("Service"));
    missing.tell();
    return true;
}

bool ContactsTab::CheckFields()
{
    // Refused only when both names are blank; either one alone is enough. The normalised text is
    // compared, so the test follows the form used for SQL text, not the raw characters typed.
    if (General::NormalizeSqlText(NomCont->text()) == QLatin1String("/") && General::NormalizeSqlText(PrenomCont->text()) == QLatin1String("/")) {
        message(QStringLiteral("Vous devez renseigner au moins le nom ou le prénom !"), Msg::Information, QStringLiteral("Incomplet"));
        return false;
    }
    return true;
}

bool ContactsTab::SaveRow()
{
    // Emptied before anything is written, so after a failed save no number from an earlier save is
    // left standing. It is set again at the end with the number actually written, which for a new
    // contact is known only then.
    SelectedRank.clear();
    Contact c;
    // A label without digits yields an empty string, which toLongLong turns into 0.
    c.number = General::KeepDigits(RowLabel->text()).toLongLong();
    c.civility = ChosenCivility();
    c.nom = NomCont->text();
    c.prenom = PrenomCont->text();
    c.fonction = ClientEditor::ChosenCode(FonctionCont);
    c.service = ClientEditor::ChosenCode(ServiceCont);
    c.tel = TelCont->text();
    c.fax = FaxCont->text();
    c.mob = MobCont->text();
    c.mail = MailCont->text();
    c.naissance = typedDate(DtNaissCont);
    c.comment = CommentCont->toPlainText();
    // The position passed is one past the rows now listed: with four contacts shown it is 5.
    const WriteResult w = WriteContact(*SharedDatabase, Client(), c, List->topLevelItemCount() + 1,
                                       General::GetComputerName(), Clock::today());
    // Cleared whatever the outcome. The result w already holds what is needed to choose the
    // message.
    SharedDatabase->clearError();
    if (!w.ok) {
        // A failure while finding the number or checking that the row exists is reported as a read
        // error, and any other step as an update error.
        if (w.failed == WriteStep::Number || w.failed == WriteStep::Exists)
            message(QStringLiteral("Erreur lors de la lecture des contacts"), Msg::Critical, kErr);
        else
            message(QStringLiteral("Erreur lors de la mise à jour"), Msg::Critical, kErr);
        return false;
    }
    SelectedRank = QString::number(w.number);
    return true;
}

QWidget *ContactsTab::FirstField() const { return NomCont; }

// Handles the keys that the general chain does not cover for this tab: F8 in the two code lists,
// and Enter and Escape on the civility buttons. Returning true ends the handling of the key;
// everything else goes on to the base class.
bool ContactsTab::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // F8 clicks the button beside the list, so keyboard and mouse run the same code and cannot
        // drift apart.
        if (k->key() == Qt::Key_F8 && (o == FonctionCont || o == ServiceCont)) {
            (o == FonctionCont ? DeroutFonc : DeroutServ)->click();
            return true;
        }
        // Keys pressed together with a modifier are left to the base class. Enter goes straight to
        // the name and skips the remaining civility buttons, and Escape abandons the entry through
        // RefreshOrClose.
        for (QRadioButton *b : Civilite)
            if (o == b && k->modifiers() == Qt::NoModifier) {
                if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                    NomCont->setFocus();
                    return true;
                }
                if (k->key() == Qt::Key_Escape) {
                    RefreshOrClose();
                    return true;
                }
            }
    }
    return SubRecordTab::eventFilter(o, e);
}

// --- Contracts ---------------------------------------------------------------------------------

ContractsTab::ContractsTab(ClientEditor *window) : ClientSubRecordTab(window, 2, QStringLiteral("Frm_Contrat_1"), 5)
{
    // Here the kind of client changes only the wording of the tips; fields, layout and saving are
    // the same in both windows.
    const bool company = window->IsCompany;
    ToolTexts t;
    t.deleteQuestion = QStringLiteral("Voulez-vous supprimer ce contrat ?");
    t.deleteError = QStringLiteral("Erreur lors de la suppression du contrat");
    t.deleted = QStringLiteral("Contrat effacé");
    t.listTip = company ? QStringLiteral("Double cliquez pour modifier un contrat") : QStringLiteral("Liste des contrats - Double-cliquez pour modifier");
    t.downTip = QStringLiteral("Cliquez ici pour faire descendre le contrat");
    t.upTip = QStringLiteral("Cliquez ici pour faire monter le contrat");
    t.abaTip = QStringLiteral("Cliquez ici pour abandonner la saisie");
    t.suppTip = QStringLiteral("Cliquez ici pour supprimer le contrat");
    t.validTip = QStringLiteral("Cliquez ici pour valider le contrat");
    List = ClientWidgets::ReportList(ListFrame, QStringLiteral("ListViewContrat"),
                                     {QStringLiteral("Code"), QStringLiteral("Libellé"), QStringLiteral("Début"), QStringLiteral("Fin"),
                                      QStringLiteral("RefInt"), QStringLiteral("NoID")});
    buildToolButtons(QStringLiteral("Contrat"), QStringLiteral("RgContrat"), QStringLiteral("CONTRATS"), t, [this] { return CheckFields(); },
                     [this] { return SaveRow(); }, [this](qint64 n) { return removeRow(Family::Contracts, Client(), n); });
    // The design's widths (in twips at 96 dots per inch); a date column at least as wide as a date.
    const int date = List->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000")) + 28;
    // A date column takes the width of a date plus 28 pixels, but at least 73: a text width of 60
    // gives 88, one of 40 gives 73. The sixth column, the row number, has no width set here.
    const int widths[] = {96, 167, qMax(73, date), qMax(73, date), 96};
    for (int c = 0; c < 5; ++c)
        List->setColumnWidth(c, widths[c]);

    QWidget *f = EditorFrame;
    LibContrat = codeList(f, QStringLiteral("LibContrat"), QStringLiteral("Sélectionnez le type de contrat"));
    // The "/" entry carries an empty duration, which ProposeEndDate takes as "nothing to propose".
    LibContrat->setItemData(0, QString(), kDurationRole);
    DeroutContrat = codeButton(f, QStringLiteral("DeroutContrat"),
                               company ? QStringLiteral("Cliquez ici pour avoir la liste des codes sociétés")
                                       : QStringLiteral("Cliquez ici pour avoir créer/modifier les types de contrat"));
    DateDebContrat = box(f, QStringLiteral("DateDebContrat"), 10,
                         company ? QStringLiteral("Saisissez la date de début du contrat") : QStringLiteral("Saisissez la date de début de contrat"));
    DateFinContrat = box(f, QStringLiteral("DateFinContrat"), 10, QStringLiteral("Saisissez la date de fin du contrat"));
    RefIntContrat = box(f, QStringLiteral("RefIntContrat"), 20,
                        company ? QStringLiteral("Saisissez la référence internet du contrat") : QStringLiteral("Saisissez la référence interne du contrat"));
    RefExtContrat = box(f, QStringLiteral("RefExtContrat"), 20,
                        company ? QStringLiteral("Saisissez la référence client") : QStringLiteral("Saisissez la référence client pour ce contrat"));
    CommentContrat = commentBox(f, QStringLiteral("CommentContrat"),
                                company ? QStringLiteral("Saisissez un commentaire pour le contrat") : QStringLiteral("Saisissez un commentaire pour ce contrat"));
    if (company) {
        // The company window's design carries these tips on the person window only.
        for (QToolButton *b : {Up, Down, Aba, Supp, Valid})
            b->setToolTip(QString());
    }
    // The completion on leaving and the event filter below work together: the end date is proposed
    // from the start date once that has been completed.
    installDateBox(DateDebContrat);
    installDateBox(DateFinContrat);
    // The list is watched for F8, and the two date boxes for the moment they receive the focus.
    LibContrat->installEventFilter(this);
    DateDebContrat->installEventFilter(this);
    DateFinContrat->installEventFilter(this);

    int n = 0;
    auto lbl = [&](const QString &text) { return Label(f, QStringLiteral("Lbl_Contrat_%1").arg(n++), text); };
    auto *g = new QGridLayout;
    g->addWidget(lbl(QStringLiteral("Type de Contrat :")), 0, 0);
    g->addLayout(WithButton(LibContrat, DeroutContrat), 0, 1, 1, 3);
    g->addWidget(lbl(QStringLiteral("Date de prise d'effet :")), 1, 0);
    g->addWidget(DateDebContrat, 1, 1);
    g->addWidget(lbl(QStringLiteral("Date de fin d'effet :")), 1, 2);
    g->addWidget(DateFinContrat, 1, 3);
    g->addWidget(lbl(QStringLiteral("Référence interne :")), 2, 0);
    g->addWidget(RefIntContrat, 2, 1);
    g->addWidget(lbl(QStringLiteral("Référence Client :")), 2, 2);
    g->addWidget(RefExtContrat, 2, 3);
    g->addWidget(lbl(QStringLiteral("Commentaire :")), 3, 0, Qt::AlignTop);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(CommentContrat, 1);
    bottom->addWidget(Valid, 0, Qt::AlignBottom);
    bottom->addWidget(Aba, 0, Qt::AlignBottom);
    bottom->addWidget(Supp, 0, Qt::AlignBottom);
    g->addLayout(bottom, 3, 1, 1, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    auto *v = new QVBoxLayout(f);
    v->addLayout(g);

    const QList<QWidget *> order = {List, LibContrat, DateDebContrat, DateFinContrat, RefIntContrat, RefExtContrat, CommentContrat,
                                    Valid, Aba, Supp};
    // mid(1, 6) skips the list and takes the six input fields, LibContrat to CommentContrat. A
    // field added to the order means raising the 6, or the comment box would drop out of that
    // second list.
    chainEditor(order, order.mid(1, 6));
    connect(DeroutContrat, &QToolButton::clicked, this, &ContractsTab::DeroutContrat_Click);
}

bool ContractsTab::FillContractTypeCombo()
{
    // Read before the list is cleared, as the choice would otherwise be lost. It is kept as a code
    // and not as an index, since types may have been added, removed or moved meanwhile.
    const QString kept = ClientEditor::ChosenCode(LibContrat);
    QVector<ContractTypes::ContractType> types;
    const bool ok = ContractTypes::ReadAll(*SharedDatabase, &types);
    SharedDatabase->clearError();
    {
        // While the entries are being replaced the current index changes several times; the block
        // keeps those passing states from reaching connected slots. It ends with the braces,
        // before the choice is restored.
        const QSignalBlocker block(LibContrat);
        LibContrat->clear();
        LibContrat->addItem(QStringLiteral("/"), QStringLiteral("/"));
        LibContrat->setItemData(0, QString(), kDurationRole);
        for (const ContractTypes::ContractType &t : types) {
            LibContrat->addItem(t.label, t.code);
            // The duration travels with the entry, so proposing an end date needs no further read
            // of the types.
            LibContrat->setItemData(LibContrat->count() - 1, DurationCode(t.duree), kDurationRole);
            StoredChoice::SetRank(LibContrat, LibContrat->count() - 1, t.rank);
        }
    }
    // Tested after the list has been rebuilt, so that even after a failed read the box holds at
    // least the "/" entry. The earlier choice is not restored in that case.
    if (!ok) {
        message(QStringLiteral("Erreur lors de la lecture des contrats"), Msg::Critical, kErr);
        return false;
    }
    LibContrat->setCurrentIndex(0);
    // "/" is already selected as index 0, so only a real code has to be looked up again.
    if (kept != QLatin1String("/"))
        ClientEditor::SelectCode(LibContrat, kept);
    return true;
}

void ContractsTab::DeroutContrat_Click()
{
    // Taken before the type window opens, because refilling the list afterwards throws away the
    // entries the choice refers to.
    const StoredChoice::Held held(LibContrat, StoredChoice::ItemData(LibContrat));
    GesContrats::OpenModal(Window);
    // Without the types the tab cannot go on, so a failed refill closes it; otherwise the held
    // choice is put back against the new list.
    if (!FillContractTypeCombo())
        CloseAfterFailure();
    else
        ClientEditor::ChooseAfterEdit(LibContrat, held, QString(), QStringLiteral("Type de Contrat"));
}

// Fills the end date from the start date and the type's duration, but only into an empty box: an
// end date already typed or loaded is never replaced.
void ContractsTab::ProposeEndDate()
{
    // With nothing selected the index is -1 and the duration is taken as empty, which is the case
    // after loading a contract whose type has gone.
    const QString code = LibContrat->currentIndex() >= 0 ? LibContrat->itemData(LibContrat->currentIndex(), kDurationRole).toString() : QString();
    if (!code.isEmpty() && !DateDebContrat->text().isEmpty() && DateFinContrat->text().isEmpty()) {
        // A start text that is no date gives an invalid QDate. The result is tested before it is
        // shown, so an invalid date never reaches the box.
        const QDate end = ProposedEndDate(typedDate(DateDebContrat), code);
        if (end.isValid())
            DateFinContrat->setText(DateText(end));
    }
    // Runs whether or not a date was proposed, so the next key typed replaces the whole text.
    DateFinContrat->selectAll();
}

void ContractsTab::ClearEditor()
{
    LibContrat->setCurrentIndex(0);
    for (QLineEdit *e : {DateDebContrat, DateFinContrat, RefIntContrat, RefExtContrat})
        e->clear();
    CommentContrat->clear();
}

bool ContractsTab::FillList()
{
    QVector<ContractItem> rows;
    if (!ListContracts(*SharedDatabase, Client(), &rows))
        return ListFailed(QStringLiteral("Erreur lors de la lecture des contrats"));
    // Read once, so that all rows are judged by the same day even if midnight passes during the
    // fill.
    const QDate today = Clock::today();
    for (const ContractItem &c : rows) {
        // A missing date is shown as a blank, the same way shown treats a stored "/".
        const QString start = c.start.isValid() ? DateText(c.start) : QStringLiteral(" ");
        const QString end = c.end.isValid() ? DateText(c.end) : QStringLiteral(" ");
        // The last day still counts as running: a contract ending on 30 June has the normal icon
        // on that day and the crossed one from 1 July. One without an end date never counts as
        // ended.
        const bool ended = c.end.isValid() && c.end < today;
        AddIconRow({c.code, c.label, start, end, shown(c.refInt)}, c.number, c.hierar,
                   ended ? endedContractIcon() : Pictures::icon(Pictures::Kind::Contract));
    }
    RenumberListed();
    return true;
}

bool ContractsTab::WriteOrder(const QVector<qint64> &ranks, const QVector<qint64> &stored)
{
    return writeOrder(Family::Contracts, Client(), ranks, stored);
}

QAbstractButton *ContractsTab::DeleteButton() const { return Supp; }

bool ContractsTab::ReadRow(qint64 number)
{
    Contract c;
    if (!loaded(LoadContract(*SharedDatabase, Client(), number, &c),
                QStringLiteral("Erreur lors de la lecture des contrats"), QStringLiteral("Ce contrat a été supprimé !!"), QStringLiteral("Disparu")))
        return false;
    // The dates are set as loaded. An end date that is missing stays empty here and may be
    // proposed later, when the box receives the focus.
    DateDebContrat->setText(DateText(c.start));
    DateFinContrat->setText(DateText(c.end));
    RefIntContrat->setText(c.refInt);
    RefExtContrat->setText(c.refClient);
    CommentContrat->setPlainText(c.comment);
    // A code no longer among the types is named and leaves nothing chosen: the contract cannot
    // be saved until one is chosen.
    ShowStoredCode(LibContrat, c.code, QStringLiteral("Type de Contrat"));
    return true;
}

bool ContractsTab::CheckFields()
{
    // Comes first because a contract without a type cannot be saved at all; this is also where a
    // type that has gone since the last save stops the user.
    if (!StoredChoice::HasValue(LibContrat)) {
        message(QStringLiteral("Vous devez renseigner un code contrat !"), Msg::Information, QStringLiteral("Désolé"));
        return false;
    }
    const QDate start = typedDate(DateDebContrat), end = typedDate(DateFinContrat);
    // Compared only when both dates are valid, so an open-ended contract passes. Equal dates pass
    // too, which allows a contract of a single day.
    if (start.isValid() && end.isValid() && end < start) {
        message(QStringLiteral("La date de fin est antérieure à la date de début du contrat"), Msg::Critical, QStringLiteral("ERreur"));
        return false;
    }
    return true;
}

bool ContractsTab::SaveRow()
{
    Contract c;
    // Same rule as for contacts: no digits in the label means 0.
    c.number = General::KeepDigits(RowLabel->text()).toLongLong();
    c.code = ClientEditor::ChosenCode(LibContrat);
    c.start = typedDate(DateDebContrat);
    c.end = typedDate(DateFinContrat);
    c.refInt = RefIntContrat->text();
    c.refClient = RefExtContrat->text();
    c.comment = CommentContrat->toPlainText();
    const WriteResult w = WriteContract(*SharedDatabase, Client(), c, General::GetComputerName(), Clock::today());
    // The error is cleared before the result is looked at, so it is gone after a failure as well;
    // w.failed tells which message fits.
    SharedDatabase->clearError();
    if (w.ok)
        return true;
    // Only a failure while numbering the row is called a read error. Every other step, the
    // existence check included, gets the update message, unlike in ContactsTab.
    message(w.failed == WriteStep::Number ? QStringLiteral("Erreur lors de la lecture des contrats")
                                          : QStringLiteral("Erreur lors de la mise à jour des contrats"),
            Msg::Critical, kErr);
    return false;
}

QWidget *ContractsTab::FirstField() const { return LibContrat; }

bool ContractsTab::eventFilter(QObject *o, QEvent *e)
{
    // Calls the handler directly where the contacts tab clicks the button; the effect is the same,
    // as the button is connected to this handler.
    if (o == LibContrat && e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_F8) {
        DeroutContrat_Click();
        return true;
    }
    // The event is not consumed: after the boxes have been prepared it still reaches the base
    // class.
    if (e->type() == QEvent::FocusIn) {
        // Entering an empty start box fills in today, selected so that typing replaces it. A user
        // who only passes through therefore leaves today's date behind.
        if (o == DateDebContrat && DateDebContrat->text().isEmpty()) {
            DateDebContrat->setText(DateText(Clock::today()));
            DateDebContrat->selectAll();
        } else if (o == DateFinContrat) {
            // After the box being left has been completed (its check runs once the focus
            // has moved), and only while the focus stayed here.
            QMetaObject::invokeMethod(this, [this] {
                if (DateFinContrat->hasFocus())
                    ProposeEndDate();
            }, Qt::QueuedConnection);
        }
    }
    return SubRecordTab::eventFilter(o, e);
}

// --- Free data ---------------------------------------------------------------------------------

FreeDataTab::FreeDataTab(ClientEditor *window) : ClientSubRecordTab(window, 4, QStringLiteral("Frm_Donnees_1"), 4)
{
    ToolTexts t;
    t.deleteQuestion = QStringLiteral("Voulez-vous supprimer cette donnée ?");
    t.deleteError = QStringLiteral("Erreur lors de la suppression de la donnée");
    t.deleted = QStringLiteral("Donnée effacé");
    // This list already exists in the window and is taken over, while the other two tabs create
    // their own.
    List = window->ListViewDonnee;
    buildToolButtons(QStringLiteral("Donnee"), QStringLiteral("RgDonnee"), QStringLiteral("DONNE"), t, [this] { return CheckFields(); },
                     [this] { return SaveRow(); }, [this](qint64 n) { return removeRow(Family::FreeData, Client(), n); });
    for (int c = 0; c < 4; ++c)
        List->setColumnWidth(c, 96);

    QWidget *f = EditorFrame;
    for (int i = 0; i < 9; ++i) {
        // The captions come from FreeDataDefs as it stands now. ApplyDefinitions writes them again
        // when the definitions change.
        Lbl_Donnees[i] = Label(f, QString(), FreeDataDefs[i] + QStringLiteral(" :"));
        General::NameArrayElement(Lbl_Donnees[i], QStringLiteral("Lbl_Donnees"), i);
    }
    // Six single-line fields, indexes 0 to 5, which are also their places in FreeData::ch.
    for (int i = 0; i < 6; ++i) {
        Donnee[i] = box(f, QString(), 60);
        General::NameArrayElement(Donnee[i], QStringLiteral("Donnee"), i);
    }
    Commentaire = commentBox(f, QString());
    // The comment is named as element 6 of Donnee, but its value is ch[8] and its caption
    // Lbl_Donnees[8]. Places 6 and 7 of the record belong to the two table lists.
    General::NameArrayElement(Commentaire, QStringLiteral("Donnee"), 6);
    for (int i = 0; i < 2; ++i) {
        TblDonnee[i] = codeList(f, QString());
        General::NameArrayElement(TblDonnee[i], QStringLiteral("TblDonnee"), i);
        DetDonnees[i] = codeButton(f, QString(), QStringLiteral("Cliquez ici pour avoir la liste des codes sociétés"));
        General::NameArrayElement(DetDonnees[i], QStringLiteral("DetDonnees"), i);
        connect(DetDonnees[i], &QToolButton::clicked, this, [this, i] { DetDonnees_Click(i); });
    }
    auto *g = new QGridLayout;
    for (int i = 0; i < 6; ++i) {
        // Two fields to a row, each taking a caption column and a field column. For i = 3 the
        // caption goes to row 1, column 2 and the box to column 3.
        g->addWidget(Lbl_Donnees[i], i / 2, (i % 2) * 2);
        g->addWidget(Donnee[i], i / 2, (i % 2) * 2 + 1);
    }
    for (int i = 0; i < 2; ++i) {
        // Captions 6 and 7 belong to the two table lists, side by side in row 3; caption 8 follows
        // for the comment.
        g->addWidget(Lbl_Donnees[6 + i], 3, i * 2);
        g->addLayout(WithButton(TblDonnee[i], DetDonnees[i]), 3, i * 2 + 1);
    }
    g->addWidget(Lbl_Donnees[8], 4, 0, Qt::AlignTop);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(Commentaire, 2);
    bottom->addStretch(1);
    bottom->addWidget(Valid, 0, Qt::AlignBottom);
    bottom->addWidget(Aba, 0, Qt::AlignBottom);
    bottom->addWidget(Supp, 0, Qt::AlignBottom);
    g->addLayout(bottom, 4, 1, 1, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    auto *v = new QVBoxLayout(f);
    v->addLayout(g);

    // The order is built step by step: the list, six boxes, two table lists, the comment and the
    // three buttons.
    QList<QWidget *> order = {List};
    for (QLineEdit *d : Donnee)
        order << d;
    order << TblDonnee[0] << TblDonnee[1] << Commentaire << Valid << Aba << Supp;
    // The nine fields after the list are 6 + 2 + 1, so mid(1, 9) stops at the comment, just before
    // Valid.
    chainEditor(order, order.mid(1, 9));
}

void FreeDataTab::ApplyDefinitions()
{
    // The list shows four of the nine values: the first three and the seventh, which is the first
    // table list. FillList puts ch1, ch2, ch3 and ch7 in the same order, where the names count
    // from 1 and these indexes from 0; the two must stay in step.
    const int columns[] = {0, 1, 2, 6};
    for (int c = 0; c < 4; ++c)
        List->headerItem()->setText(c, FreeDataDefs[columns[c]]);
    for (int i = 0; i < 9; ++i)
        Lbl_Donnees[i]->setText(FreeDataDefs[i] + QStringLiteral(" :"));
}

bool FreeDataTab::FillDataTableCombo(int index)
{
    // Index 0 reads qx_tabledonne1 and index 1 reads qx_tabledonne2. The message carries the same
    // number.
    return Window->RefillCodes(TblDonnee[index], QStringLiteral("qx_tabledonne%1").arg(index + 1),
                       QStringLiteral("Erreur lors de la lecture de la table de données %1").arg(index + 1));
}

QString FreeDataTab::DataTableName(int index) const
{
    // The name is derived from the caption, which follows the user's definitions, and the numbered
    // text is passed along with it: "Table de données 1" for index 0.
    return ClientEditor::FreeFieldName(Lbl_Donnees[6 + index], QStringLiteral("Table de données %1").arg(index + 1));
}

void FreeDataTab::DetDonnees_Click(int index)
{
    // Uses the same table name and message as FillDataTableCombo; the two have to change together.
    EditCodes(TblDonnee[index], QStringLiteral("qx_tabledonne%1").arg(index + 1),
              QStringLiteral("Erreur lors de la lecture de la table de données %1").arg(index + 1), true,
              DataTableName(index));
}

void FreeDataTab::ClearEditor()
{
    for (QLineEdit *d : Donnee)
        d->clear();
    Commentaire->clear();
    // Index 0 is the "/" entry, so both table lists go back to "no code".
    for (QComboBox *c : TblDonnee)
        c->setCurrentIndex(0);
}

bool FreeDataTab::FillList()
{
    QVector<FreeDataItem> rows;
    if (!ListFreeData(*SharedDatabase, Client(), &rows))
        return ListFailed(QStringLiteral("Erreur lors de la lecture des données"));
    // The first value is passed as it is, without shown, because CheckFields does not let a row be
    // saved with it blank.
    for (const FreeDataItem &d : rows)
        AddIconRow({d.ch1, shown(d.ch2), shown(d.ch3), shown(d.ch7)}, d.number, d.hierar, Pictures::icon(Pictures::Kind::Item));
    RenumberListed();
    return true;
}

bool FreeDataTab::WriteOrder(const QVector<qint64> &ranks, const QVector<qint64> &stored)
{
    return writeOrder(Family::FreeData, Client(), ranks, stored);
}

QAbstractButton *FreeDataTab::DeleteButton() const { return Supp; }

bool FreeDataTab::ReadRow(qint64 number)
{
    FreeData d;
    if (!loaded(LoadFreeData(*SharedDatabase, Client(), number, &d),
                QStringLiteral("Erreur lors de la lecture des données"), QStringLiteral("Cette donnée a été supprimée !!"), QStringLiteral("Disparu")))
        return false;
    // Places 0 to 5 are the boxes, 6 and 7 the table lists, 8 the comment. SaveRow writes them
    // back by the same places, so a change here must be made there too.
    for (int i = 0; i < 6; ++i)
        Donnee[i]->setText(d.ch[i]);
    Commentaire->setPlainText(d.ch[8]);
    // Both lists report into one collector, so codes that have gone are named after all fields are
    // filled.
    StoredChoice::Missing missing;
    for (int i = 0; i < 2; ++i)
        ClientEditor::ShowStoredCode(TblDonnee[i], d.ch[6 + i], missing, DataTableName(i));
    missing.tell();
    return true;
}

bool FreeDataTab::CheckFields()
{
    // Of the nine values only the first is required. It also heads the row in the list, so an
    // entry without it could hardly be told from the others.
    if (General::NormalizeSqlText(Donnee[0]->text()) == QLatin1String("/")) {
        message(QStringLiteral("Vous devez au moins renseigner le premier champs !"), Msg::Information, QStringLiteral("Incomplet"));
        return false;
    }
    return true;
}

bool FreeDataTab::SaveRow()
{
    FreeData d;
    d.number = General::KeepDigits(RowLabel->text()).toLongLong();
    for (int i = 0; i < 6; ++i)
        d.ch[i] = Donnee[i]->text();
    d.ch[6] = ClientEditor::ChosenCode(TblDonnee[0]);
    d.ch[7] = ClientEditor::ChosenCode(TblDonnee[1]);
    d.ch[8] = Commentaire->toPlainText();
    const WriteResult w = WriteFreeData(*SharedDatabase, Client(), d, General::GetComputerName(), Clock::today());
    SharedDatabase->clearError();
    if (w.ok)
        return true;
    // Each failed step has its own text: numbering reports a read error, while the existence check
    // and the write report an update error whose wording differs only in a capital letter.
    message(w.failed == WriteStep::Number   ? QStringLiteral("Erreur lors de la lecture des Données")
            : w.failed == WriteStep::Exists ? QStringLiteral("Erreur lors de la mise à jour des données")
                                            : QStringLiteral("Erreur lors de la mise à jour des Données"),
            Msg::Critical, kErr);
    return false;
}

QWidget *FreeDataTab::FirstField() const { return Donnee[0]; }

// --- Installation and mail ---------------------------------------------------------------------

namespace ClientSubTabs {

// Creates the page for the memo or document tab; any other tab number does nothing. These two
// pages are made on request, while Install makes the others at once.
void AddPage(ClientEditor *window, int tab)
{
    if (tab == MemoTab::Tab)
        new MemoTab(window);
    else if (tab == DocumentTab::Tab)
        new DocumentTab(window);
}

void Install(ClientEditor *window)
{
    // Contacts exist for companies only, so for a private person the hooks of entry 1 are not set
    // here.
    if (window->IsCompany) {
        auto *contacts = new ContactsTab(window);
        // The && stops at the first failure: when the functions cannot be read, the services are
        // not tried. The lambda holds the plain pointer, so the tab must live as long as the
        // window may call the hook.
        window->SubTabs[1].fillLists = [contacts] { return contacts->FillFunctionCombo() && contacts->FillServiceCombo(); };
        window->SubTabs[1].refresh = [contacts] { return contacts->Refresh(); };
    }
    // The indexes 2 and 4 here, like 1 above, repeat the tab numbers that the constructors pass to
    // their base class. The two must match.
    auto *contracts = new ContractsTab(window);
    window->SubTabs[2].fillLists = [contracts] { return contracts->FillContractTypeCombo(); };
    window->SubTabs[2].refresh = [contracts] { return contracts->Refresh(); };
    auto *data = new FreeDataTab(window);
    window->SubTabs[4].fillLists = [data] { return data->FillDataTableCombo(0) && data->FillDataTableCombo(1); };
    // The free-data tab alone has this hook, as its captions and column headers depend on
    // definitions the user can change.
    window->SubTabs[4].applyDefinitions = [data] { data->ApplyDefinitions(); };
    window->SubTabs[4].refresh = [data] { return data->Refresh(); };
}

// Sends to the single address at once, or lets the user choose when there are several. The main
// contact's address is passed in by the caller, while those of the other contacts are read from
// the database.
void SendMailToContacts(ClientEditor *window, const QString &mainMail, const QString &mainNom, const QString &mainPrenom)
{
    const qint64 client = window->ClientNumber();
    // A client that has no number yet has no stored contacts to read, so nothing happens, not even
    // a message.
    if (window->NumberLabel()->text().isEmpty() || client <= 0)
        return;
    QVector<ContactAddress> contacts;
    if (!ListContactAddresses(*SharedDatabase, client, &contacts)) {
        SharedDatabase->clearError();
        message(QStringLiteral("Erreur lors de la lecture des mails"), Msg::Critical, kErr);
        return;
    }
    // Main address and contact addresses are merged into one list here, so its size alone decides
    // whether a choice is needed.
    const QVector<MailChoice> choices =
        MailChoices(mainMail, mainNom, mainPrenom, contacts);
    // With one address the dialog would offer nothing to choose. With none the message is still
    // opened, with the recipient left empty.
    if (choices.size() <= 1) {
        ModuleMail::SendMailTo(choices.isEmpty() ? QString() : choices.first().address, QString(), QString(), QString(), QString());
        return;
    }
    QVector<QPair<QString, QString>> lines;
    // Each pair holds the text shown to the user first and the bare address second.
    for (const MailChoice &c : choices)
        lines.append({c.line, c.address});
    // The dialog borrows the icon of the window's mail button; where the window has no such button
    // an empty icon is passed, which avoids following a null pointer.
    const QString chosen = Frm_EnvoiMailClient::Choose(window, window->SendMail ? window->SendMail->icon() : QIcon(), lines);
    ModuleMail::SendMailTo(chosen, QString(), QString(), QString(), QString());
}

} // namespace ClientSubTabs

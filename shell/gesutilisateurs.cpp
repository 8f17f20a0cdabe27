/*
 * Runs the window where user accounts are listed, created, changed and deleted, and where the
 * three login switches of the database description are set. ResetWindow brings it to its resting
 * state: list filled, combo filled, switches and rights read, editor closed. Leaving the code box,
 * or a double click in the list, goes through CodeUtil_Validate to LoadUser, which fills the
 * editor and keeps the stored rows in m_read; Valider hands these to Users::SaveUser so that a
 * change made elsewhere is noticed. Visible lists are paired row by row with hidden ones that hold
 * the numbers, so both must always change together. A read that fails during a reset ends in
 * requestClose.
 */
#include "shell/gesutilisateurs.h"

#include "core/connection/description.h"
#include "core/connection/scrambler.h"
#include "core/database.h"
#include "core/helpers/formbehaviour.h"
#include "core/helpers/general.h"
#include "core/helpers/transaction.h"
#include "core/modal.h"
#include "core/helpers/storedchoice.h"
#include "core/msgbox.h"
#include "core/openers.h"
#include "core/sharedstate.h"
#include "core/widgets/clientwidgets.h"
#include "shell/adminseed.h"
#include "shell/entityterms.h"
#include "shell/gesgroupeutil.h"
#include "shell/rights.h"
#include "shell/users.h"
#include "output/liste.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
const QString kErr = QStringLiteral("Erreur");
const QString kNoRight = QStringLiteral("Vous n'avez pas le droit d'effectuer cette opération");

void critical(const QString &text) { Msg::MsgBox(text, Msg::Ok | Msg::Critical, kErr); }

// Draws a disc 20 pixels wide on a transparent 24 pixel square; the margin of 2 leaves room for
// the smoothed grey outline, which would otherwise be cut at the edge.
QPixmap stateDot(const QColor &c)
{
    QPixmap p(24, 24);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(c);
    g.setPen(Qt::darkGray);
    g.drawEllipse(2, 2, 20, 20);
    return p;
}

// A twip is 1/1440 inch, so at 96 dots per inch 15 twips make one pixel: 1440 gives 96 and 2000
// gives 133, the remainder dropped by the integer division.
int twips(int t) { return t / 15; } // at 96 dots per inch

// A group row whose group no longer exists: marked (the user keeps it unless it is removed)
// and named.
void markGroupGone(QListWidgetItem *row, qint64 number, StoredChoice::Missing &missing)
{
    // Only collects the number; the caller shows everything collected in one go with
    // missing.tell() once its loop is over, instead of one message per row.
    StoredChoice::MarkGone(row, StoredChoice::NumberText(number));
    missing.add(QStringLiteral("Groupe"), StoredChoice::NumberText(number));
}
} // namespace

// Builds and wires the widgets without touching the database: the reading waits for the first
// show. The Qt::Window flag gives it a window of its own even when a parent is passed.
GesUtilisateurs::GesUtilisateurs(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("GesUtilisateurs"));
    setWindowTitle(QStringLiteral("Gestion des Utilisateurs"));

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame2 = new QGroupBox(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame3 = new QGroupBox(this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));

    ListView1 = new QTreeWidget(Frame1);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setHeaderLabels({QStringLiteral("Code"), QStringLiteral("Libellé"), QStringLiteral("Groupe"), QStringLiteral("Ressource")});
    const int widths[4] = {1440, 2000, 1440, 2000};
    for (int i = 0; i < 4; ++i)
        ListView1->setColumnWidth(i, twips(widths[i]));
    (new QVBoxLayout(Frame1))->addWidget(ListView1);

    const char *labels[6] = {"Code Utilisateur :", "Libellé Utilisateur :", "Groupe Utilisateur :",
                             "Ressource Associée :", "Mot de Passe :", "Répéter le mot de passe :"};
    for (int i = 0; i < 6; ++i) {
        Lbl_Util[i] = new QLabel(QString::fromUtf8(labels[i]), Frame2);
        General::NameArrayElement(Lbl_Util[i], QStringLiteral("Lbl_Util"), i);
    }
    CodeUtil = new QLineEdit(Frame2);
    CodeUtil->setObjectName(QStringLiteral("CodeUtil"));
    CodeUtil->setMaxLength(20);
    LibUtil = new QLineEdit(Frame2);
    LibUtil->setObjectName(QStringLiteral("LibUtil"));
    LibUtil->setMaxLength(60);
    ListGroupe = new QListWidget(Frame2);
    ListGroupe->setObjectName(QStringLiteral("ListGroupe"));
    ListGroupe->setSelectionMode(QAbstractItemView::SingleSelection);
    ListGroupe->setMaximumHeight(90);
    // Never shown: row i holds the number of the group named in row i of ListGroupe. Every add,
    // removal and clear has to be done on both lists, or names and numbers drift apart and the
    // wrong group is saved.
    CodeGroupe = new QListWidget(Frame2);
    CodeGroupe->setObjectName(QStringLiteral("CodeGroupe"));
    CodeGroupe->hide();
    AjoutGroupe = ClientWidgets::Button(Frame2, QStringLiteral("AjoutGroupe"), QStringLiteral("+"), QStringLiteral("Ajouter un groupe (F8)"));
    SuppGroupe = ClientWidgets::Button(Frame2, QStringLiteral("SuppGroupe"), QStringLiteral("-"), QStringLiteral("Supprimer le groupe sélectionné"));
    DetGroupe = ClientWidgets::Button(Frame2, QStringLiteral("DetGroupe"), QStringLiteral("..."), QStringLiteral("Modifier le groupe sélectionné"));
    NouvGroup = ClientWidgets::Button(Frame2, QStringLiteral("NouvGroup"), QStringLiteral("*"), QStringLiteral("Créer un nouveau groupe"));
    RessourceUtil = new QComboBox(Frame2);
    RessourceUtil->setObjectName(QStringLiteral("RessourceUtil"));
    // The same pairing for the combo: entry i is the number of the resource shown at entry i of
    // RessourceUtil, with "0" at entry 0 for "A Définir".
    CodeRessourceUtil = new QComboBox(Frame2);
    CodeRessourceUtil->setObjectName(QStringLiteral("CodeRessourceUtil"));
    CodeRessourceUtil->hide();
    DetRessource = ClientWidgets::Button(Frame2, QStringLiteral("DetRessource"), QStringLiteral("..."));
    NouvRessource = ClientWidgets::Button(Frame2, QStringLiteral("NouvRessource"), QStringLiteral("*"));
    MotDePasse1 = new QLineEdit(Frame2);
    MotDePasse1->setObjectName(QStringLiteral("MotDePasse1"));
    MotDePasse2 = new QLineEdit(Frame2);
    MotDePasse2->setObjectName(QStringLiteral("MotDePasse2"));
    for (QLineEdit *e : {MotDePasse1, MotDePasse2}) {
        e->setMaxLength(20);
        e->setEchoMode(QLineEdit::Password);
        e->setPlaceholderText(QStringLiteral("inchangé"));
    }
    // Needed because two empty password boxes already mean "unchanged" for a stored user; ticking
    // this is how such a user is given an empty password.
    MdpVide = new QCheckBox(QStringLiteral("Mot de passe vide"), Frame2);
    MdpVide->setObjectName(QStringLiteral("MdpVide"));
    MdpVide->setToolTip(QStringLiteral("Cochez pour enregistrer un mot de passe vide"));

    for (QPushButton *b : {AjoutGroupe, SuppGroupe, DetGroupe, NouvGroup, DetRessource, NouvRessource})
        b->setFixedWidth(34);
    RessourceUtil->setMinimumWidth(220);
    auto *g = new QGridLayout(Frame2);
    g->setColumnStretch(2, 1);
    g->addWidget(Lbl_Util[0], 0, 0);
    g->addWidget(CodeUtil, 0, 1);
    g->addWidget(Lbl_Util[1], 1, 0);
    g->addWidget(LibUtil, 1, 1, 1, 2);
    g->addWidget(Lbl_Util[2], 2, 0, Qt::AlignTop);
    g->addWidget(ListGroupe, 2, 1);
    auto *gb = new QHBoxLayout;
    for (QPushButton *b : {AjoutGroupe, SuppGroupe, DetGroupe, NouvGroup})
        gb->addWidget(b);
    gb->addStretch();
    g->addLayout(gb, 2, 2, Qt::AlignTop);
    g->addWidget(Lbl_Util[3], 3, 0);
    g->addWidget(RessourceUtil, 3, 1);
    auto *rb = new QHBoxLayout;
    rb->addWidget(DetRessource);
    rb->addWidget(NouvRessource);
    rb->addStretch();
    g->addLayout(rb, 3, 2);
    g->addWidget(Lbl_Util[4], 4, 0);
    g->addWidget(MotDePasse1, 4, 1);
    g->addWidget(MdpVide, 4, 2);
    g->addWidget(Lbl_Util[5], 5, 0);
    g->addWidget(MotDePasse2, 5, 1);

    Command1 = ClientWidgets::Button(Frame3, QStringLiteral("Command1"), QString());
    Command1->setIconSize(QSize(24, 24));
    // This label and the next stay hidden and serve as stores for the two pictures, from which
    // showManagementState takes the icon of Command1.
    ImgGesUtil = new QLabel(Frame3);
    ImgGesUtil->setObjectName(QStringLiteral("ImgGesUtil"));
    ImgGesUtil->setPixmap(stateDot(QColor(0x2e, 0xa0, 0x43)));
    ImgGesUtil->hide();
    ImgPasGesUtil = new QLabel(Frame3);
    ImgPasGesUtil->setObjectName(QStringLiteral("ImgPasGesUtil"));
    ImgPasGesUtil->setPixmap(stateDot(QColor(0xc0, 0x39, 0x2b)));
    ImgPasGesUtil->hide();
    // Hidden as well: it carries the wanted state of user management from Command1_Click to
    // SaveSwitches, which reads all three switches from their boxes.
    GesCodesUtil = new QCheckBox(QStringLiteral("Gestions des Codes Utilisateurs"), Frame3);
    GesCodesUtil->setObjectName(QStringLiteral("GesCodesUtil"));
    GesCodesUtil->hide();
    GesAff = new QCheckBox(QStringLiteral("Présentation des Codes Utilisateurs dans la fenêtre de connexion"), Frame3);
    GesAff->setObjectName(QStringLiteral("GesAff"));
    GesAff->setToolTip(QStringLiteral("Cliquez ici pour proposer ou non la liste des utilisateurs lors de la connexion"));
    BlockAdm = new QCheckBox(QStringLiteral("Gestion du blocage systématique des tâches à J+1 par l'administrateur"), Frame3);
    BlockAdm->setObjectName(QStringLiteral("BlockAdm"));
    auto *f3 = new QVBoxLayout(Frame3);
    f3->addWidget(Command1, 0, Qt::AlignLeft);
    f3->addWidget(GesAff);
    f3->addWidget(BlockAdm);

    Valider = ClientWidgets::Button(this, QStringLiteral("Valider"), QStringLiteral("Valider"));
    Abandonner = ClientWidgets::Button(this, QStringLiteral("Abandonner"), QStringLiteral("Abandonner"), QStringLiteral("Abandon : Esc"));
    Supprimer = ClientWidgets::Button(this, QStringLiteral("Supprimer"), QStringLiteral("Supprimer"), QStringLiteral("Suppression"));
    Quitter = ClientWidgets::Button(this, QStringLiteral("Quitter"), QStringLiteral("Quitter"), QStringLiteral("Quitter"));

    auto *left = new QVBoxLayout;
    left->addWidget(Frame1, 1);
    left->addWidget(Frame2);
    left->addWidget(Frame3);
    auto *right = new QVBoxLayout;
    right->addWidget(Image1);
    right->addStretch();
    for (QPushButton *b : {Valider, Abandonner, Supprimer, Quitter})
        right->addWidget(b);
    auto *top = new QHBoxLayout(this);
    top->addLayout(left, 1);
    top->addLayout(right);
    resize(720, 620);

    // Tab order of the design.
    QWidget *order[] = {ListView1, CodeUtil, LibUtil, ListGroupe, AjoutGroupe, SuppGroupe, DetGroupe, NouvGroup,
                        RessourceUtil, DetRessource, NouvRessource, MotDePasse1, MotDePasse2, MdpVide, Command1,
                        GesAff, BlockAdm, Valider, Abandonner, Supprimer, Quitter};
    // Links neighbours two by two, hence the bound i + 1: the 21 widgets give 20 links. A widget
    // added to the window needs its place in the array above to be reached in the right order.
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);

    // Captions built from the resource word.
    {
        using namespace EntityTerms;
        const EntityTermArray &r = ResourceTerms;
        Lbl_Util[3]->setText(Singular(r) + QStringLiteral(" associé") + Agreement(r) + QStringLiteral(" :"));
        ListView1->headerItem()->setText(3, Singular(r));
        // The article depends on the word: "l'" when it elides, otherwise "la " for a feminine and
        // "le " for a masculine one. Elision is tested first because it applies to both genders.
        DetRessource->setToolTip(QStringLiteral("Cliquez ici pour modifier l")
                                 + (Elides(r) ? QStringLiteral("'") : IsFeminine(r) ? QStringLiteral("a ") : QStringLiteral("e "))
                                 + Singular(r));
        NouvRessource->setToolTip(QStringLiteral("Cliquez ici pour créer un") + Agreement(r) + QStringLiteral(" ") + Singular(r));
    }

    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { ListView1_DblClick(); });
    connect(AjoutGroupe, &QPushButton::clicked, this, &GesUtilisateurs::AjoutGroupe_Click);
    connect(SuppGroupe, &QPushButton::clicked, this, &GesUtilisateurs::SuppGroupe_Click);
    connect(DetGroupe, &QPushButton::clicked, this, &GesUtilisateurs::DetGroupe_Click);
    connect(NouvGroup, &QPushButton::clicked, this, &GesUtilisateurs::NouvGroup_Click);
    connect(ListGroupe, &QListWidget::itemClicked, this, [this] { UpdateGroupButtons(); });
    connect(ListGroupe, &QListWidget::itemSelectionChanged, this, [this] { UpdateGroupButtons(); });
    connect(ListGroupe, &QListWidget::itemDoubleClicked, this, [this] {
        if (DetGroupe->isEnabled())
            DetGroupe_Click();
    });
    // activated comes only from a choice made by the user, not from setCurrentIndex; code that
    // moves the combo itself must call RessourceUtil_Click afterwards, as LoadUser does.
    connect(RessourceUtil, QOverload<int>::of(&QComboBox::activated), this, [this] { RessourceUtil_Click(); });
    connect(DetRessource, &QPushButton::clicked, this, &GesUtilisateurs::DetRessource_Click);
    connect(NouvRessource, &QPushButton::clicked, this, &GesUtilisateurs::NouvRessource_Click);
    // toggled fires for setChecked in code too. Unticking reopens the password boxes only while
    // LibUtil is enabled, that is in edit mode; SetEditMode(false) disables LibUtil before it
    // unticks, so the boxes stay closed then.
    connect(MdpVide, &QCheckBox::toggled, this, [this](bool on) {
        for (QLineEdit *e : {MotDePasse1, MotDePasse2}) {
            if (on)
                e->clear();
            e->setEnabled(!on && LibUtil->isEnabled());
        }
    });
    connect(Valider, &QPushButton::clicked, this, &GesUtilisateurs::Valider_Click);
    connect(Abandonner, &QPushButton::clicked, this, &GesUtilisateurs::ResetWindow);
    connect(Supprimer, &QPushButton::clicked, this, &GesUtilisateurs::Supprimer_Click);
    connect(Quitter, &QPushButton::clicked, this, &GesUtilisateurs::Quitter_Click);
    connect(Command1, &QPushButton::clicked, this, &GesUtilisateurs::Command1_Click);
    // clicked, unlike toggled, is not emitted by setChecked, so filling the boxes from the stored
    // state does not start a save.
    connect(GesAff, &QCheckBox::clicked, this, &GesUtilisateurs::GesAff_Click);
    connect(BlockAdm, &QCheckBox::clicked, this, &GesUtilisateurs::BlockAdm_Click);

    // Keys and focus changes of these widgets pass through eventFilter first; the load of a user
    // on leaving CodeUtil depends on it.
    for (QWidget *w : {static_cast<QWidget *>(ListView1), static_cast<QWidget *>(CodeUtil), static_cast<QWidget *>(LibUtil),
                       static_cast<QWidget *>(MotDePasse1), static_cast<QWidget *>(MotDePasse2),
                       static_cast<QWidget *>(RessourceUtil), static_cast<QWidget *>(ListGroupe), static_cast<QWidget *>(BlockAdm)})
        w->installEventFilter(this);
    for (QLineEdit *e : {CodeUtil, LibUtil, MotDePasse1, MotDePasse2})
        FormBehaviour::installSelectAllOnEntry(e);
}

// --- Opening and closing -------------------------------------------------------------

void GesUtilisateurs::showEvent(QShowEvent *e)
{
    // Show events come again each time the window is shown, so the two flags keep the loading to
    // the first one.
    QWidget::showEvent(e);
    if (!Activated && !CloseRequested)
        activate();
}

// Runs inside the first show event. A requestClose made by ResetWindow at this stage only sets
// CloseRequested, since Activated is still false; the flag is looked at afterwards and the close
// is put off to the event loop, when the show has finished.
void GesUtilisateurs::activate()
{
    if (!lecturesbase::EnsureAdministrators()) {
        CloseRequested = true;
    } else {
        ResetWindow();
    }
    if (CloseRequested)
        QTimer::singleShot(0, this, [this] { close(); deleteLater(); });
    else
        Activated = true;
}

void GesUtilisateurs::requestClose()
{
    // Once activated, the window closes at once and deleteLater frees it after the running
    // handlers have returned. Callers must still return straight after this call, as the object
    // lives on only until control is back in the event loop.
    if (Activated) {
        close();
        deleteLater();
    } else {
        CloseRequested = true;
    }
}

void GesUtilisateurs::closeEvent(QCloseEvent *e)
{
    // Every way of closing passes here, the title bar included. The timer is given no context
    // object on purpose: tied to this window it would be dropped when deleteLater destroys it.
    // ShuttingDown is tested again inside because quitting may begin between the close and the
    // timer.
    UsersFormOpen = false;
    e->accept();
    // The main window reconnects once the window has gone, except while quitting.
    if (!ShuttingDown && Openers::get<Openers::Kind::Reconnect>())
        QTimer::singleShot(0, [] {
            if (!ShuttingDown)
                Openers::open<Openers::Kind::Reconnect>();
        });
}

void GesUtilisateurs::Quitter_Click()
{
    close();
    deleteLater();
}

bool GesUtilisateurs::refuse()
{
    // Always returns false, so a bool method can write return refuse(); the void handlers discard
    // the value with void(refuse()).
    Msg::MsgBox(kNoRight, Msg::Ok | Msg::Exclamation, QStringLiteral("Désolé"));
    return false;
}

// --- Reading ---------------------------------------------------------------------------

bool GesUtilisateurs::FillUserList()
{
    // Returns false without a database, on a failed query and also for an empty user table, and
    // ResetWindow then closes the window. The queries for groups and resource inside the loop are
    // milder: a failure there is cleared and only affects the cell of that row.
    ListView1->clear();
    Db::Recordset rs;
    if (!SharedDatabase || !SharedDatabase->query(Db::SqlStatement(QStringLiteral(
                                                      "select codeutil, libutil, noressource from qx_utilisateurs")),
                                                  rs)) {
        if (SharedDatabase)
            SharedDatabase->clearError();
        critical(QStringLiteral("Erreur lors de la lecture des utilisateurs"));
        return false;
    }
    if (rs.recordCount() == 0) {
        critical(QStringLiteral("Aucun utilisateur !!!"));
        return false;
    }
    int n = 0;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        ++n;
        auto *item = new QTreeWidgetItem(ListView1);
        item->setData(0, Qt::UserRole, QStringLiteral("C%1").arg(n));
        item->setText(0, Codage::DecodeText(rs.text(0)));
        const QString label = Codage::DecodeText(rs.text(1));
        item->setText(1, label == EmptyTextMarker ? QStringLiteral(" ") : label);

        Db::SqlStatement gs(QStringLiteral("select qx_groupes.codegroupe from qx_groupes inner join qx_utilgroupe "
                                           "on qx_groupes.nogroupe = qx_utilgroupe.nogroupe where qx_utilgroupe.codeutil = "));
        // The raw stored code is used, not the decoded one shown in the list: the membership table
        // is searched by the encoded form.
        gs.rawText(rs.text(0));
        Db::Recordset nested;
        if (SharedDatabase->query(gs, nested)) {
            QStringList names;
            for (nested.moveFirst(); !nested.eof(); nested.moveNext())
                names << Codage::DecodeText(nested.text(0));
            item->setText(2, names.isEmpty() ? QStringLiteral("?????") : names.join(QLatin1Char(';')));
        } else {
            SharedDatabase->clearError();
        }

        const qint64 res = rs.toInt(2);
        item->setText(3, QString::number(res));
        if (res == 0) {
            item->setText(3, QStringLiteral("A définir"));
        } else {
            Db::SqlStatement r(QStringLiteral("select libelle from qx_ressources where noid = "));
            r.integer(res);
            if (SharedDatabase->query(r, nested)) {
                nested.moveFirst();
                item->setText(3, nested.recordCount() == 0 ? QStringLiteral("?????") : nested.text(0));
            } else {
                SharedDatabase->clearError();
            }
        }
    }
    return true;
}

bool GesUtilisateurs::FillResourceCombo()
{
    // Remembers the selected resource by number, because its position can change when the list is
    // read again. Entry 0 and no selection are not remembered; ResetWindow sets the index to -1
    // beforehand and so always starts again on "A Définir".
    QString remembered;
    if (RessourceUtil->currentIndex() > 0)
        remembered = CodeRessourceUtil->itemText(RessourceUtil->currentIndex());
    RessourceUtil->clear();
    CodeRessourceUtil->clear();
    // Added before the query, so that entry 0 is the undefined resource whatever the table holds.
    // Other methods rely on this when they test currentIndex() > 0.
    RessourceUtil->addItem(QStringLiteral("A Définir"));
    CodeRessourceUtil->addItem(QStringLiteral("0"));
    Db::Recordset rs;
    if (!SharedDatabase || !SharedDatabase->query(Db::SqlStatement(QStringLiteral(
                                                      "select libelle, noid from qx_ressources order by libelle, noid")),
                                                  rs)) {
        if (SharedDatabase)
            SharedDatabase->clearError();
        critical(QStringLiteral("Erreur lors de la lecture des ") + EntityTerms::Plural(ResourceTerms));
        return false;
    }
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        RessourceUtil->addItem(rs.text(0));
        CodeRessourceUtil->addItem(QString::number(rs.toInt(1)));
    }
    RessourceUtil->setCurrentIndex(0);
    // If the remembered number is no longer in the list, the loop finds nothing and entry 0 stays
    // selected.
    if (!remembered.isEmpty()) {
        for (int i = 0; i < CodeRessourceUtil->count(); ++i)
            if (CodeRessourceUtil->itemText(i).compare(remembered, Qt::CaseInsensitive) == 0) {
                RessourceUtil->setCurrentIndex(i);
                break;
            }
    }
    return true;
}

bool GesUtilisateurs::LoadUser()
{
    // Fills the editor from the code in CodeUtil and sets m_storedUser, m_loadedAdmin and m_read,
    // on which rights and saving depend. The group lists are appended to, so the caller must have
    // emptied them. An unknown code is a success and prepares a new user; false means a read error
    // that has already been reported.
    Users::UserRecord user;
    const Users::Lookup found = Users::ReadUser(CodeUtil->text(), &user);
    if (found == Users::Lookup::Failed) {
        critical(QStringLiteral("Erreur lors de la lecture de l'utilisateur"));
        return false;
    }
    // Passwords are never shown: empty boxes mean "unchanged".
    MotDePasse1->clear();
    MotDePasse2->clear();
    MdpVide->setChecked(false);
    // Assumed false until a membership of group 0 turns up in the loop below; without this reset
    // the state of the user loaded before would remain.
    m_loadedAdmin = false;
    m_storedUser = found == Users::Lookup::Found;
    // Empty boxes keep a stored user's password; a new user's are its password.
    for (QLineEdit *e : {MotDePasse1, MotDePasse2})
        e->setPlaceholderText(m_storedUser ? QStringLiteral("inchangé") : QString());
    if (!m_storedUser) {
        // A new user, whatever the editor held before: nothing of it to delete.
        m_read.clear();
        RessourceUtil->setCurrentIndex(0);
        LibUtil->clear();
        Supprimer->setEnabled(false);
        return true;
    }
    // The box takes the code as the record gives it, and the group query below, the save and the
    // delete all read it back from the box.
    CodeUtil->setText(user.code);
    LibUtil->setText(user.label);
    // A resource or group deleted since is named and kept: no other stands in its place.
    StoredChoice::Missing missing;
    StoredChoice::Select(RessourceUtil, StoredChoice::ItemTexts(CodeRessourceUtil), QString::number(user.resource), &missing,
                         EntityTerms::Singular(ResourceTerms), Qt::CaseSensitive, StoredChoice::NumberText(user.resource));
    RessourceUtil_Click();

    // A left join, so a membership whose group was deleted still comes back, with nulls in the
    // columns of qx_groupes. Column 2 being null is the test for that, while column 0 comes from
    // the membership itself and still gives the number.
    Db::SqlStatement gs(QStringLiteral("select qx_utilgroupe.nogroupe, qx_groupes.codegroupe, qx_groupes.nogroupe from qx_utilgroupe left join "
                                       "qx_groupes on qx_utilgroupe.nogroupe = qx_groupes.nogroupe where qx_utilgroupe.codeutil = "));
    gs.rawText(Codage::EncodeText(CodeUtil->text()));
    Db::Recordset rs;
    if (!SharedDatabase->query(gs, rs)) {
        SharedDatabase->clearError();
        critical(QStringLiteral("Erreur lors de la lecture des groupes"));
        return false;
    }
    QList<qint64> groups;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        groups << rs.toInt(0);
        ListGroupe->addItem(Codage::DecodeText(rs.text(1)));
        CodeGroupe->addItem(QString::number(rs.toInt(0)));
        if (rs.isNull(2))
            markGroupGone(ListGroupe->item(ListGroupe->count() - 1), rs.toInt(0), missing);
        if (rs.toInt(0) == 0)
            m_loadedAdmin = true;
    }
    missing.tell();
    // Taken only once the user and all the memberships have been read: SaveUser passes these rows
    // on for comparison, and a partial copy would look like a change made by someone else.
    m_read = Users::UserRows(user.label, user.resource, groups);
    Supprimer->setEnabled(true);
    return true;
}

bool GesUtilisateurs::RefreshGroupNames()
{
    // A group deleted meanwhile stays, as the user's load shows one.
    StoredChoice::Missing missing;
    // Reads each name again by the number in CodeGroupe and writes it to the same row of
    // ListGroupe. Rows already marked as gone are passed over, so the user is told once and not at
    // every refresh. On false the callers close the window.
    for (int i = 0; i < CodeGroupe->count(); ++i) {
        QString name;
        const qint64 number = CodeGroupe->item(i)->text().toLongLong();
        switch (Groups::ReadGroupName(number, &name)) {
        case Users::Lookup::Failed:
            critical(QStringLiteral("Erreur lors de la lecture des groupes"));
            return false;
        case Users::Lookup::Found:
            ListGroupe->item(i)->setText(name);
            break;
        case Users::Lookup::Missing:
            if (!StoredChoice::IsGone(ListGroupe->item(i)))
                markGroupGone(ListGroupe->item(i), number, missing);
            break;
        }
    }
    missing.tell();
    return true;
}

// --- States ----------------------------------------------------------------------------

void GesUtilisateurs::ResetWindow()
{
    // The order matters. Boxes and flags are emptied first, then the lists are read, then the
    // switches, then the rights, and only then is the editor closed. Each failed read leaves
    // through requestClose, so nothing below it runs on half-filled data.
    ListView1->clear();
    CodeUtil->clear();
    MotDePasse1->clear();
    LibUtil->clear();
    MotDePasse2->clear();
    MdpVide->setChecked(false);
    ListGroupe->clear();
    CodeGroupe->clear();
    // No selection, so that FillResourceCombo finds nothing to remember from the user edited
    // before.
    RessourceUtil->setCurrentIndex(-1);
    CodeUtil->setEnabled(true);
    SuppGroupe->setEnabled(false);
    m_storedUser = false;
    m_loadedAdmin = false;
    if (!FillUserList() || !FillResourceCombo()) {
        requestClose();
        return;
    }
    if (!switchesIntoBoxes()) {
        requestClose();
        return;
    }
    // The description row just read says whether rights apply.
    m_rights = lecturesbase::RightsFor(ScreenCodes::UtilGroup);
    SetEditMode(false);
    // SetEditMode leaves this button alone; only LoadUser switches it on, once a stored user has
    // been loaded.
    Supprimer->setEnabled(false);
    if (ListView1->topLevelItemCount() > 0) {
        ListView1->setCurrentItem(ListView1->topLevelItem(0));
        ListView1->setFocus();
    } else {
        CodeUtil->setFocus();
    }
}

void GesUtilisateurs::SetEditMode(bool editing)
{
    // The code box and the rest of the editor are never open together: a code is typed first, then
    // locked while its user is edited. NouvGroup is not in the list below and stays usable outside
    // editing, which afterGroupWindow has to allow for.
    Lbl_Util[0]->setEnabled(!editing);
    CodeUtil->setEnabled(!editing);
    for (int i = 1; i <= 5; ++i)
        Lbl_Util[i]->setEnabled(editing);
    for (QWidget *w : {static_cast<QWidget *>(Valider), static_cast<QWidget *>(LibUtil), static_cast<QWidget *>(RessourceUtil),
                       static_cast<QWidget *>(MotDePasse1), static_cast<QWidget *>(MotDePasse2), static_cast<QWidget *>(DetGroupe),
                       static_cast<QWidget *>(DetRessource), static_cast<QWidget *>(ListGroupe), static_cast<QWidget *>(AjoutGroupe)})
        w->setEnabled(editing);
    // Offered for a stored user alone, so m_storedUser must be up to date before this is called;
    // CodeUtil_Validate runs LoadUser first for that reason.
    MdpVide->setEnabled(editing && m_storedUser);
    if (!editing)
        MdpVide->setChecked(false);
}

void GesUtilisateurs::UpdateGroupButtons()
{
    // Looks at the selection and not at the current row, since a list can have a current row that
    // is not selected.
    const bool selected = !ListGroupe->selectedItems().isEmpty();
    SuppGroupe->setEnabled(selected);
    DetGroupe->setEnabled(selected);
}

// Valider and Supprimer follow the rights on users while user management is on; a
// member of group 0 is changed by members of group 0 alone.
void GesUtilisateurs::applyActionRights()
{
    // This only ever switches buttons off: one that is already disabled is left so. Callers
    // therefore set the buttons from the state of the editor first and call this last. With
    // m_rights {true, false, true} a stored user can be deleted but not saved, while a new user
    // can be saved.
    const bool adminOk = !m_loadedAdmin || lecturesbase::MayActAsAdministrator();
    if (Valider->isEnabled())
        Valider->setEnabled((m_storedUser ? m_rights[1] : m_rights[0]) && adminOk);
    if (Supprimer->isEnabled())
        Supprimer->setEnabled(m_rights[2] && adminOk);
}

// --- The code box ----------------------------------------------------------------------

void GesUtilisateurs::CodeUtil_Validate()
{
    // Disabling the code box in SetEditMode moves the focus away, and that focus change comes back
    // here through eventFilter. The box is disabled by then, so this test stops a second load over
    // the first.
    if (!CodeUtil->isEnabled())
        return;
    // A result made of the slash alone is taken as an empty code: nothing is loaded and the box
    // stays open for typing.
    if (General::QuoteSqlText(CodeUtil->text(), QStringLiteral("/")) == QLatin1String("/"))
        return;
    ListGroupe->clear();
    CodeGroupe->clear();
    if (!LoadUser()) {
        ResetWindow();
        return;
    }
    SetEditMode(true);
    // Called again although LoadUser did so: the combo was still disabled at that time, and
    // SetEditMode has since enabled DetRessource without looking at the chosen entry.
    RessourceUtil_Click();
    LibUtil->setFocus();
    // A user must have at least one group to be saved. A new user starts with none, so Valider
    // stays off until AjoutGroupe_Click adds one.
    if (ListGroupe->count() > 0) {
        Valider->setEnabled(true);
        ListGroupe->setCurrentRow(0);
    } else {
        Valider->setEnabled(false);
    }
    UpdateGroupButtons();
    applyActionRights();
}

void GesUtilisateurs::ListView1_DblClick()
{
    // Serves the Enter key in the list as well, hence the use of the current item, which may be
    // null.
    QTreeWidgetItem *item = ListView1->currentItem();
    if (!item)
        return;
    // A row of a user deleted meanwhile opens no new user under its code.
    if (Users::ReadUser(item->text(0), nullptr) == Users::Lookup::Missing) {
        Msg::MsgBox(QStringLiteral("Cet utilisateur n'existe plus !"), Msg::Ok | Msg::Exclamation, QStringLiteral("Disparition"));
        ResetWindow();
        return;
    }
    // The box is locked while another user is being edited, and CodeUtil_Validate does nothing on
    // a locked box. Enabling it lets the chosen user replace what the editor holds. A failed read
    // in the test above also comes through here and is reported by LoadUser.
    CodeUtil->setEnabled(true);
    CodeUtil->setText(item->text(0));
    CodeUtil_Validate();
}

// --- Groups ----------------------------------------------------------------------------

namespace {
// Gives the numbers in row order, so position i matches row i of the visible list.
QList<qint64> numbers(QListWidget *codes)
{
    QList<qint64> n;
    for (int i = 0; i < codes->count(); ++i)
        n << codes->item(i)->text().toLongLong();
    return n;
}
}

void GesUtilisateurs::AjoutGroupe_Click()
{
    // The selected group is remembered by number, so that the selection returns to it after the
    // lists change. With nothing selected the text stays empty, matches no row, and row 0 is
    // chosen.
    QString remembered;
    if (ListGroupe->currentRow() >= 0 && ListGroupe->currentItem()->isSelected())
        remembered = CodeGroupe->item(ListGroupe->currentRow())->text();
    qint64 number = -1;
    QString name;
    // A cancelled pick or a group already in the list adds nothing, but the code below still runs,
    // so names and buttons are brought up to date in every case.
    if (pickGroup(&number, &name) && !numbers(CodeGroupe).contains(number)) {
        if (number == 0 && !lecturesbase::MayActAsAdministrator()) {
            refuse();
        } else {
            CodeGroupe->addItem(QString::number(number));
            // Same position as the number added just before. RefreshGroupNames then reads the name
            // again from the table and replaces this text if the group is found.
            ListGroupe->addItem(name);
        }
    }
    if (!RefreshGroupNames()) {
        requestClose();
        return;
    }
    if (ListGroupe->count() == 0) {
        Valider->setEnabled(false);
        SuppGroupe->setEnabled(false);
        ListGroupe->setFocus();
        return;
    }
    SuppGroupe->setEnabled(true);
    ListGroupe->setCurrentRow(0);
    for (int i = 0; i < CodeGroupe->count(); ++i)
        if (CodeGroupe->item(i)->text() == remembered)
            ListGroupe->setCurrentRow(i);
    Valider->setEnabled(true);
    applyActionRights();
}

void GesUtilisateurs::SuppGroupe_Click()
{
    const QList<QListWidgetItem *> sel = ListGroupe->selectedItems();
    if (!sel.isEmpty()) {
        // Row and number are taken before anything is removed, because the selected item is
        // deleted further down. The Delete key also leads here, with or without a selection;
        // without one only the names and buttons are refreshed.
        const int row = ListGroupe->row(sel.first());
        const QString number = CodeGroupe->item(row)->text();
        if (CodeUtil->text() == QLatin1String("Admin") && number == QLatin1String("0")) {
            Msg::MsgBox(QStringLiteral("Vous ne pouvez pas supprimer ce groupe de l'administrateur"),
                        Msg::Ok | Msg::Critical, QStringLiteral("Impossible"));
            return;
        }
        if (number == QLatin1String("0") && !lecturesbase::MayActAsAdministrator()) {
            refuse();
            return;
        }
        // takeItem hands the item over to the caller, so it must be deleted here. The same row
        // goes from both lists.
        delete ListGroupe->takeItem(row);
        delete CodeGroupe->takeItem(row);
        // The selection moves to the row above: after removing row 2 it is on row 1, and after
        // removing row 0 it is on the new row 0.
        if (ListGroupe->count() > 0)
            ListGroupe->setCurrentRow(row > 0 ? row - 1 : 0);
    }
    if (!RefreshGroupNames()) {
        requestClose();
        return;
    }
    const bool left = ListGroupe->count() > 0;
    SuppGroupe->setEnabled(left);
    Valider->setEnabled(left);
    applyActionRights();
}

void GesUtilisateurs::DetGroupe_Click() { openGroupWindow(true); }
void GesUtilisateurs::NouvGroup_Click() { openGroupWindow(false); }

void GesUtilisateurs::openGroupWindow(bool existing)
{
    // The number is read before the window opens, so the same group can be selected again
    // afterwards. Asked to edit without a selected group, it does nothing.
    qint64 opened = -1;
    if (existing) {
        const QList<QListWidgetItem *> sel = ListGroupe->selectedItems();
        if (sel.isEmpty())
            return;
        opened = CodeGroupe->item(ListGroupe->row(sel.first()))->text().toLongLong();
    }
    {
        GesGroupeUtil *g = GesGroupeUtilInstance.fresh(this); // over the users window, not the main one
        // Has to be set before the window is run: an empty text means a new group, a number the
        // group to edit.
        g->memonogroupe->clear();
        if (existing)
            g->memonogroupe->setText(QString::number(opened));
        Modal::exec(g);
        GesGroupeUtilInstance.release();
    }
    afterGroupWindow(existing, opened);
}

void GesUtilisateurs::afterGroupWindow(bool existing, qint64 opened)
{
    // Groups may have been renamed or deleted in the window just closed. A newly created group is
    // not added to the user here; that takes AjoutGroupe_Click.
    if (!RefreshGroupNames()) {
        requestClose();
        return;
    }
    if (ListGroupe->count() == 0) {
        Valider->setEnabled(false);
        SuppGroupe->setEnabled(false);
        // NouvGroup can be clicked with no user open, when the list is disabled. The tests on
        // isEnabled() keep focus and selection off the list in that case.
        if (existing || ListGroupe->isEnabled())
            ListGroupe->setFocus();
        return;
    }
    SuppGroupe->setEnabled(true);
    if (existing || ListGroupe->isEnabled())
        ListGroupe->setCurrentRow(0);
    if (existing)
        for (int i = 0; i < CodeGroupe->count(); ++i)
            if (CodeGroupe->item(i)->text().toLongLong() == opened)
                ListGroupe->setCurrentRow(i);
    // Saving is possible only while a user is being edited, and the enabled list stands for that.
    // applyActionRights then takes the button away again if the rights do not allow it.
    Valider->setEnabled(ListGroupe->isEnabled());
    applyActionRights();
}

// --- Resource --------------------------------------------------------------------------

void GesUtilisateurs::RessourceUtil_Click()
{
    // Neither -1, nothing chosen, nor entry 0, "A Définir", has a card to open.
    DetRessource->setEnabled(RessourceUtil->currentIndex() > 0 && RessourceUtil->isEnabled());
}

void GesUtilisateurs::DetRessource_Click()
{
    const int at = RessourceUtil->currentIndex();
    // Taken before the card opens, because resourcesAfterCard empties and refills both combos. The
    // depth guard sits in its own block so that it has ended before that refill, which may show
    // messages or close the window.
    const StoredChoice::Held held(RessourceUtil, StoredChoice::ItemTexts(CodeRessourceUtil));
    bool opened = false;
    {
        Modal::ScopedDepth depth;
        opened = Openers::open<Openers::Kind::ResourceCard>(this, at >= 0 ? CodeRessourceUtil->itemText(at) : QString());
    }
    if (opened)
        resourcesAfterCard(held);
}

void GesUtilisateurs::NouvRessource_Click()
{
    // As in DetRessource_Click, but the empty text passed below asks for a card with no existing
    // resource.
    const StoredChoice::Held held(RessourceUtil, StoredChoice::ItemTexts(CodeRessourceUtil));
    bool opened = false;
    {
        Modal::ScopedDepth depth;
        opened = Openers::open<Openers::Kind::ResourceCard>(this, QString());
    }
    if (opened)
        resourcesAfterCard(held);
}

void GesUtilisateurs::resourcesAfterCard(const StoredChoice::Held &held)
{
    // Refilling can lose the choice or move it to another entry, so it is restored against the new
    // list of numbers. A failed refill has already shown its message and closes the window.
    if (!FillResourceCombo())
        requestClose();
    else
        held.restore(RessourceUtil, StoredChoice::ItemTexts(CodeRessourceUtil), EntityTerms::Singular(ResourceTerms));
}

// --- Saving and deleting ---------------------------------------------------------------

void GesUtilisateurs::Valider_Click()
{
    // Two empty boxes are equal and pass; SaveUser decides what they mean. The window goes back to
    // its resting state only after a successful save, so after a refusal here the typed values
    // stay for correction.
    if (MotDePasse1->text() != MotDePasse2->text()) {
        Msg::MsgBox(QStringLiteral("Le mot de passe est mal confirmé"), Msg::Ok | Msg::Exclamation, kErr);
        return;
    }
    if (General::QuoteSqlText(LibUtil->text(), QStringLiteral("/")) == QLatin1String("/")) {
        critical(QStringLiteral("Le libellé utilisateur est obligatoire"));
        return;
    }
    if (ListGroupe->count() == 0)
        return;
    if (SaveUser())
        ResetWindow();
}

bool GesUtilisateurs::SaveUser()
{
    // Checked again at the moment of the save: a right may have changed meanwhile.
    if (UserManagementOn) {
        m_rights = lecturesbase::RightsFor(ScreenCodes::UtilGroup);
        if (!(m_storedUser ? m_rights[1] : m_rights[0]))
            return refuse();
        // True when membership of group 0 differs from what was loaded, whether gained or lost.
        // With the test on m_loadedAdmin below, any save of a user who is, was or becomes a member
        // of group 0 needs a member of that group at the keyboard.
        const bool addsAdmin = numbers(CodeGroupe).contains(0) != m_loadedAdmin;
        if ((m_loadedAdmin || addsAdmin) && !lecturesbase::CurrentUserInAdminGroup())
            return refuse();
    }
    Users::UserEdit edit;
    edit.code = CodeUtil->text();
    edit.label = LibUtil->text();
    edit.creating = !m_storedUser;
    edit.resource = StoredChoice::Value(RessourceUtil, StoredChoice::ItemTexts(CodeRessourceUtil), QStringLiteral("0")).toLongLong();
    // Three cases: box ticked, an empty password is written; something typed, that text is
    // written; neither, setPassword is false and the empty text in password is not meant as a new
    // one.
    edit.setPassword = MdpVide->isChecked() || !MotDePasse1->text().isEmpty();
    edit.password = MdpVide->isChecked() ? QString() : MotDePasse1->text();
    edit.groups = numbers(CodeGroupe);
    bool conflicted = false, gone = false;
    // The rows read at load time go along only for a stored user; a new one has nothing to compare
    // with. If the save fails with neither flag set, the editor is left as it is.
    if (Users::SaveUser(edit, m_storedUser ? &m_read : nullptr, &conflicted, &gone))
        return true;
    if (gone) {
        // Deleted meanwhile: the window drops it as after a delete, the list read again. The
        // code typed again makes a new user.
        ResetWindow();
    } else if (conflicted) {
        // The user as stored now.
        CodeUtil->setEnabled(true);
        // The code box had to be enabled first, otherwise this call would return at once. It loads
        // the user again, so the typed changes give way to the stored values and m_read is current
        // for the next save.
        CodeUtil_Validate();
    }
    return false;
}

void GesUtilisateurs::Supprimer_Click()
{
    // Rights and membership of group 0 are asked for again at the moment of the deletion, the
    // membership by code and not from m_loadedAdmin, which dates from the load.
    if (UserManagementOn) {
        if (!lecturesbase::RightsFor(ScreenCodes::UtilGroup)[2])
            return void(refuse());
        if (Users::IsAdminGroupMember(CodeUtil->text()) && !lecturesbase::CurrentUserInAdminGroup())
            return void(refuse());
    }
    if (Msg::MsgBox(QStringLiteral("Supprimer l'utilisateur ") + CodeUtil->text() + QStringLiteral(" ?"),
                    Msg::YesNo | Msg::Question | Msg::Default2, QStringLiteral("Confirmation"))
        != Msg::ResYes)
        return;
    if (!Users::DeleteUser(CodeUtil->text()))
        return;
    Msg::MsgBox(QStringLiteral("Utilisateur supprimé"), Msg::Ok | Msg::Information, QStringLiteral("Suppression réussie"));
    ResetWindow();
}

// --- Switches --------------------------------------------------------------------------

bool GesUtilisateurs::switchesIntoBoxes()
{
    // While the flag is up switchClicked ignores its calls; both ways out must lower it, or later
    // clicks would have no effect. The globals shown below are read after ReadDescription, and on
    // false the callers close the window.
    SettingSwitches = true;
    if (!Connection::ReadDescription()) {
        SettingSwitches = false;
        return false;
    }
    GesCodesUtil->setChecked(UserManagementOn);
    showManagementState(UserManagementOn);
    GesAff->setChecked(OfferUserList);
    BlockAdm->setChecked(AutoLockPastTasks);
    SettingSwitches = false;
    return true;
}

void GesUtilisateurs::showManagementState(bool on)
{
    // Keeps what the button shows, so that Command1_Click asks about and reverses the state the
    // user sees. The two other switches can be clicked only while management is on.
    m_showsOn = on;
    Command1->setIcon(QIcon((on ? ImgGesUtil : ImgPasGesUtil)->pixmap()));
    Command1->setToolTip(on ? QStringLiteral("Gestion des utilisateurs activée. Cliquez ici pour la désactiver")
                            : QStringLiteral("Gestion des utilisateurs désactivée. Cliquez ici pour la ré-activer"));
    GesAff->setEnabled(on);
    BlockAdm->setEnabled(on);
}

void GesUtilisateurs::Command1_Click()
{
    if (!lecturesbase::MayActAsAdministrator())
        return void(refuse());
    const bool on = m_showsOn;
    const QString text = QStringLiteral("Attention, en cliquant ici vous allez ") + (on ? QStringLiteral("désactiver") : QStringLiteral("activer"))
        + QStringLiteral(" la gestion des uilisateurs\r\nContinuer quand même ?");
    if (Msg::MsgBox(text, Msg::YesNo | Msg::Question | Msg::Default2, QStringLiteral("Gestion des utilisateurs")) != Msg::ResYes)
        return;
    // Checked only when switching on, and before the box changes, so giving up leaves the switch
    // as it was.
    if (!on && !AdministratorsHavePasswords())
        return;
    // Must come before SaveSwitches, which takes the value to write from this hidden box.
    GesCodesUtil->setChecked(!on);
    if (!SaveSwitches(GesCodesUtil))
        requestClose();
}

// Once users are managed, an administrator without a password would let anybody in under
// that code: each one is given a password first, or the switch stays off.
bool GesUtilisateurs::AdministratorsHavePasswords()
{
    // Returns true at once when no administrator lacks a password. Each password is stored as soon
    // as it is confirmed: if the first of two is set and the second is cancelled, the switch stays
    // off but the first administrator keeps the new password.
    bool failed = false;
    const QStringList codes = Users::AdministratorsWithoutPassword(&failed);
    if (failed) {
        critical(QStringLiteral("Erreur lors de la lecture des codes utilisateurs"));
        return false;
    }
    const QString title = QStringLiteral("Gestion des utilisateurs");
    for (const QString &code : codes) {
        QString typed[2];
        for (int i = 0; i < 2; ++i) {
            QInputDialog ask(this);
            ask.setObjectName(QStringLiteral("MdpAdmin"));
            ask.setWindowTitle(title);
            ask.setInputMode(QInputDialog::TextInput);
            ask.setTextEchoMode(QLineEdit::Password);
            ask.setOkButtonText(QStringLiteral("Valider"));
            ask.setCancelButtonText(QStringLiteral("Annuler"));
            ask.setLabelText(i == 0 ? QStringLiteral("L'administrateur « ") + code
                                          + QStringLiteral(" » n'a pas de mot de passe.\nTapez le mot de passe qu'il aura :")
                                    : QStringLiteral("Confirmez le mot de passe de l'administrateur « ") + code + QStringLiteral(" » :"));
            if (Modal::exec(&ask) != QDialog::Accepted)
                return false;
            typed[i] = ask.textValue();
            // A text of spaces alone counts as empty and is refused before the confirmation is
            // asked for. The trimming is for this test only; the password is stored as typed.
            if (i == 0 && typed[0].trimmed().isEmpty()) {
                Msg::MsgBox(QStringLiteral("La gestion des utilisateurs ne peut pas être activée tant que l'administrateur « ") + code
                                + QStringLiteral(" » n'a pas de mot de passe"),
                            Msg::Ok | Msg::Exclamation, title);
                return false;
            }
        }
        if (typed[0] != typed[1]) {
            Msg::MsgBox(QStringLiteral("Le mot de passe est mal confirmé"), Msg::Ok | Msg::Exclamation, kErr);
            return false;
        }
        if (!Users::SetPassword(code, typed[0])) {
            critical(QStringLiteral("Erreur lors de la mise à jour de l'utilisateur"));
            return false;
        }
    }
    return true;
}

void GesUtilisateurs::GesAff_Click() { switchClicked(GesAff, OfferUserList); }

void GesUtilisateurs::BlockAdm_Click() { switchClicked(BlockAdm, AutoLockPastTasks); }

// A switch box was clicked: saved for an administrator, put back to its stored state otherwise.
void GesUtilisateurs::switchClicked(QCheckBox *box, bool stored)
{
    if (SettingSwitches)
        return;
    if (!lecturesbase::MayActAsAdministrator()) {
        // The box has already changed by the time its click arrives, so a refusal has to put it
        // back. The flag goes up around that change, as in switchesIntoBoxes.
        SettingSwitches = true;
        box->setChecked(stored);
        SettingSwitches = false;
        return void(refuse());
    }
    if (!SaveSwitches(box))
        requestClose();
}

// The parameter tells which switch was clicked and so which column is written. Reading and writing
// share one transaction, and the result separates a failed read from a failed write so that the
// right message is shown.
bool GesUtilisateurs::SaveSwitches(QCheckBox *box)
{
    if (!SharedDatabase) {
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture de la description de la base"), Msg::Ok);
        return false;
    }
    Db::Database &db = *SharedDatabase;
    const int ges = GesCodesUtil->isChecked() ? 1 : 0;
    const int aff = GesAff->isChecked() ? 1 : 0;
    const int block = BlockAdm->isChecked() ? 1 : 0;
    // One transaction, where the description's writers take turns (see WriteDescription).
    const Tx::Outcome done = Tx::RunSerialised(db, QStringLiteral("qx_description"), [&] {
        Db::Recordset rs;
        if (!db.query(Db::SqlStatement(QStringLiteral("select description from qx_description")), rs))
            return Tx::Outcome::ReadFailed;
        Db::SqlStatement w;
        if (rs.recordCount() > 0) {
            // The switch clicked alone: the others may have been changed on another workstation
            // since this window read them.
            w.sql(QStringLiteral("update qx_description set "));
            // Unticking GesAff, for example, gives "update qx_description set afflogin = 0". Any
            // box other than the first two is taken to be BlockAdm.
            if (box == GesCodesUtil)
                w.sql(QStringLiteral("geslogin = ")).integer(ges);
            else if (box == GesAff)
                w.sql(QStringLiteral("afflogin = ")).integer(aff);
            else
                w.sql(QStringLiteral("blocauto = ")).integer(block);
        } else {
            // With no description row there is nothing to update, so one is created with all three
            // switches as the boxes show them.
            w.sql(QStringLiteral("insert into qx_description (description, geslogin, afflogin, blocauto) values ("));
            w.text(DatabaseDescription).sql(QStringLiteral(", ")).integer(ges).sql(QStringLiteral(", ")).integer(aff);
            w.sql(QStringLiteral(", ")).integer(block).sql(QStringLiteral(")"));
        }
        return db.execute(w) ? Tx::Outcome::Done : Tx::Outcome::WriteFailed;
    });
    if (done == Tx::Outcome::ReadFailed) {
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture de la description de la base"), Msg::Ok);
        return false;
    }
    // Everything else that is neither Done nor ReadFailed, a failed commit included, is reported
    // as a failed update.
    if (done != Tx::Outcome::Done) {
        Msg::MsgBox(QStringLiteral("Erreur lors de la mise à jour de la description de la base"), Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
        return false;
    }
    // The three as stored now.
    return switchesIntoBoxes();
}

// --- Keyboard --------------------------------------------------------------------------

bool GesUtilisateurs::eventFilter(QObject *o, QEvent *e)
{
    // Returning true swallows the event, false or the base call lets the widget have it. Focus
    // events are only watched and always go on to the base class.
    if (e->type() == QEvent::FocusIn) {
        if (o == ListGroupe)
            UpdateGroupButtons();
    } else if (e->type() == QEvent::FocusOut && o == CodeUtil) {
        // Switching to another application or opening a popup also takes the focus, but the user
        // has not finished with the code then; any other way of leaving the box loads the user.
        const auto reason = static_cast<QFocusEvent *>(e)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            CodeUtil_Validate();
    } else if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        const bool esc = key == Qt::Key_Escape;
        if (o == ListView1) {
            if (enter) { ListView1_DblClick(); return true; }
            if (esc) { Quitter_Click(); return true; }
            // Ends here for the list, so that arrows and other keys reach it and the general Enter
            // and Escape rules below do not apply.
            return false;
        }
        if (o == ListGroupe) {
            if (key == Qt::Key_Delete) { SuppGroupe_Click(); return true; }
            // F8 is swallowed even when the button is disabled. Other keys fall through to the
            // general rules at the end.
            if (key == Qt::Key_F8) { if (AjoutGroupe->isEnabled()) AjoutGroupe_Click(); return true; }
        }
        // Escape in the label box, the first field of the editor, gives up the edit as Abandonner
        // does; in the later fields it only steps back.
        if (o == LibUtil && esc) {
            ResetWindow();
            return true;
        }
        if (o == CodeUtil && enter) {
            CodeUtil_Validate();
            // After a load the box is disabled and the focus is already in LibUtil, so moving on
            // would skip that field. The step is taken only when the box is still open, as with an
            // empty code.
            if (CodeUtil->isEnabled())
                focusNextChild();
            return true;
        }
        if (enter) { focusNextChild(); return true; }
        if (esc) { focusPreviousChild(); return true; }
    }
    return QWidget::eventFilter(o, e);
}

// --- The pick list of groups -----------------------------------------------------------

bool GesUtilisateurs::pickGroup(qint64 *number, QString *name)
{
    // The setup is shared with the list window: it is reset first so nothing from an earlier list
    // remains, then filled through p, and the chosen row is read back from it. The second column
    // has width 0 and only serves to return the group number.
    General::ListWindowParams = General::NewListWindowSetup();
    General::ListWindowSetup &p = General::ListWindowParams;
    p.Caption = QStringLiteral("Liste des Groupes");
    p.Used[0] = true;
    p.Title[0] = QStringLiteral("Groupe");
    p.Kind[0] = QStringLiteral("*");
    p.Width[0] = 3500;
    p.Used[1] = true;
    p.Title[1] = QStringLiteral("NoGroupe");
    p.Width[1] = 0;
    p.Icon = 5;
    // Built from numbers this window read itself; group 0 is offered to its members alone.
    p.Sql = Db::SqlStatement(QStringLiteral("select codegroupe, nogroupe from qx_groupes"));
    QStringList where;
    // Groups the user already has are left out. With group 3 in the list and no administrator at
    // work the query ends in "where nogroupe not in (3) and nogroupe <> 0". An empty list adds no
    // "not in", which would be invalid SQL without values.
    const QList<qint64> have = numbers(CodeGroupe);
    if (!have.isEmpty()) {
        QStringList list;
        for (qint64 n : have)
            list << QString::number(n);
        where << QStringLiteral("nogroupe not in (") + list.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    if (!have.contains(0) && !lecturesbase::MayActAsAdministrator())
        where << QStringLiteral("nogroupe <> 0");
    if (!where.isEmpty())
        p.Sql.sql(QStringLiteral(" where ") + where.join(QStringLiteral(" and ")));
    // When nothing is picked both outputs keep the values the caller gave them.
    if (!Liste::Pick(this))
        return false;
    *name = p.Result[0];
    *number = p.Result[1].toLongLong();
    return true;
}

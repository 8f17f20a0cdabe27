/*
 * Builds the six-tab settings window, fills it on its first successful activation and saves it on
 * Valider. Two kinds of data pass through it: workstation settings, which go through
 * WorkstationSettings and ReadSettings, and shared definitions (free fields, free data, entity
 * words), which are kept in the database. Form_Activate reads both, shows them and keeps what was
 * read as a baseline; Valider_Click hands the baselines back along with the entries, so that a
 * change made by another workstation in the meantime is noticed. The controls must exist before
 * anything is shown, and the definitions must be reread before ShowDefinitions and ShowEntityWords
 * copy them into the boxes. Activated and CloseRequested decide whether a show event still loads
 * anything.
 */
#include "settings/frmparam.h"

#include "clients/freedefinitions.h"
#include "core/openers.h"
#include "core/connection/description.h"
#include "core/connection/scrambler.h"
#include "core/connection/secrets.h"
#include "core/helpers/formbehaviour.h"
#include "core/helpers/storedchoice.h"
#include "core/helpers/general.h"
#include "core/msgbox.h"
#include "settings/freedefinitionsavers.h"
#include "settings/workstationsettings.h"
#include "shell/entityterms.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kErr = QStringLiteral("Erreur");

// Makes a bordered panel named as one element of a control array. The parent owns it, as with the
// widgets the other helpers here create.
QFrame *frame(QWidget *parent, const QString &array, int index)
{
    auto *f = new QFrame(parent);
    f->setFrameShape(QFrame::StyledPanel);
    General::NameArrayElement(f, array, index);
    return f;
}

// Hands back the pointer it was given, with its own type, so that a control can be created, named,
// stored in its member and added to a layout in one expression.
template <class W>
W *named(W *w, const QString &name)
{
    w->setObjectName(name);
    return w;
}

// Same chaining as named(), for a control that belongs to an indexed array.
template <class W>
W *element(W *w, const QString &array, int index)
{
    General::NameArrayElement(w, array, index);
    return w;
}

// A maxLength of 0 leaves the limit of QLineEdit itself in place.
QLineEdit *edit(QWidget *parent, const QString &name, int maxLength = 0)
{
    auto *e = named(new QLineEdit(parent), name);
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

QComboBox *list(QWidget *parent, const QString &name, const QStringList &items = {})
{
    auto *c = named(new QComboBox(parent), name);
    c->addItems(items);
    return c;
}

} // namespace

// Returns a reference to one chooser shared by the whole program: assigning to it replaces the
// folder dialog for later PickFolder calls. A chooser must return an empty text when the user
// cancels, as getExistingDirectory does.
FrmParam::FolderChooser &FrmParam::ChooseFolder()
{
    static FolderChooser chooser = [](QWidget *parent, const QString &start) {
        return QFileDialog::getExistingDirectory(parent, QString(), start);
    };
    return chooser;
}

// Stands in a password box for a secret that is stored but not shown. secretOf compares the whole
// text with it, so the text must be the same on each call; whatever else the box holds, an empty
// text included, is taken as the password entered.
QString FrmParam::StoredSecretPlaceholder()
{
    // Invisible separators: no key types them, and the password box shows them as dots.
    return QString(8, QChar(0x2063));
}

// Creates the controls and the captions that depend on the entity words; the stored values come
// later, with the first show event. buildTabs has to run first, because the lines after it use the
// controls it creates.
FrmParam::FrmParam(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmParam"));
    setWindowTitle(QStringLiteral("Paramétrages de l'application"));
    setWindowFlag(Qt::Window);
    buildTabs();

    // The load: the user list or the typed code, and the captions built from the entity words.
    CodeUtil->setVisible(OfferUserList);
    // CodeUtil and LogUtil share one grid cell, so one must be hidden whenever the other is shown.
    // shownSettings later asks LogUtil whether it is hidden to know which of the two holds the
    // login.
    LogUtil->setVisible(!OfferUserList);
    const QString clients = ClientTerms[1], resources = ResourceTerms[1];
    EnvoiCliMail->setText(QStringLiteral("Envoyer le nom des ") + clients + QStringLiteral(" dans le corps du texte"));
    ExpPlan[0]->setText(QStringLiteral("Export Planning/") + resources);
    ExpPlan[1]->setText(QStringLiteral("Export Planning/") + clients);
    OuvAuto[0]->setText(QStringLiteral("Liste des ") + clients);
    OuvAuto[1]->setText(QStringLiteral("Liste des ") + resources);
    Raccourci[0]->setText(QStringLiteral("Accès à la liste des ") + clients);
    Raccourci[1]->setText(QStringLiteral("Accès à la liste des ") + resources);
}

// Creates all the controls with their fixed captions, limits and signal connections, without
// reading any stored value. The order in which fields are appended to nav is the order in which
// Enter and Esc walk through them, so a new field must be put in at its place and not simply at
// the end.
void FrmParam::buildTabs()
{
    SSTab1 = named(new QTabWidget(this), QStringLiteral("SSTab1"));
    Valider = named(new QPushButton(QStringLiteral("&Valider"), this), QStringLiteral("Valider"));
    Quitter = named(new QPushButton(QStringLiteral("&Quitter"), this), QStringLiteral("Quitter"));
    Quitter->setToolTip(QStringLiteral("Quitter"));
    FormBehaviour::setCausesValidation(Quitter, false);
    connect(Valider, &QPushButton::clicked, this, &FrmParam::Valider_Click);
    connect(Quitter, &QPushButton::clicked, this, &FrmParam::Quitter_Click);

    QList<QWidget *> nav; // fields with the Enter and Esc convention, in tab order

    // Tab 0: free fields.
    auto *t0 = new QWidget;
    auto *v0 = new QVBoxLayout(t0);
    for (int i = 0; i < 3; ++i)
        v0->addWidget(FrmChLibre[i] = frame(t0, QStringLiteral("FrmChLibre"), i));
    {
        auto *g = new QGridLayout(FrmChLibre[0]);
        g->addWidget(named(new QLabel(QStringLiteral("Titre :"), FrmChLibre[0]), QStringLiteral("Lbl_Titre")), 0, 0);
        // The assignment inside the call sets the member and passes the same pointer on to the
        // layout; the other tabs use this form too.
        g->addWidget(TxtTitreLibre = edit(FrmChLibre[0], QStringLiteral("TxtTitreLibre")), 0, 1);
        nav << TxtTitreLibre;
        auto *g1 = new QGridLayout(FrmChLibre[1]);
        for (int i = 0; i < 7; ++i) {
            g1->addWidget(element(new QLabel(QStringLiteral("Champs libre %1 :").arg(i + 1), FrmChLibre[1]), QStringLiteral("Lbl_Libre"), i), i, 0);
            g1->addWidget(TxtLibre[i] = element(new QLineEdit(FrmChLibre[1]), QStringLiteral("TxtLibre"), i), i, 1);
            TxtLibre[i]->setMaxLength(20);
            g1->addWidget(TxtVisible[i] = element(new QCheckBox(QStringLiteral("Visible"), FrmChLibre[1]), QStringLiteral("TxtVisible"), i), i, 2);
            nav << TxtLibre[i] << TxtVisible[i];
        }
        auto *g2 = new QGridLayout(FrmChLibre[2]);
        for (int i = 0; i < 4; ++i) {
            g2->addWidget(element(new QLabel(QStringLiteral("Table libre %1 :").arg(i + 1), FrmChLibre[2]), QStringLiteral("Lbl_TbLibre"), i), i, 0);
            g2->addWidget(TblLibre[i] = element(new QLineEdit(FrmChLibre[2]), QStringLiteral("TblLibre"), i), i, 1);
            TblLibre[i]->setMaxLength(20);
            g2->addWidget(TblVisible[i] = element(new QCheckBox(QStringLiteral("Visible"), FrmChLibre[2]), QStringLiteral("TblVisible"), i), i, 2);
            nav << TblLibre[i] << TblVisible[i];
        }
    }
    v0->addStretch(1);
    SSTab1->addTab(t0, QStringLiteral("&Champs Libres"));

    // Tab 1: free data.
    auto *t1 = new QWidget;
    auto *v1 = new QVBoxLayout(t1);
    for (int i = 0; i < 2; ++i)
        v1->addWidget(Frm_Donnees[i] = frame(t1, QStringLiteral("Frm_Donnees"), i));
    {
        auto *g = new QGridLayout(Frm_Donnees[0]);
        g->addWidget(named(new QLabel(QStringLiteral("Titre :"), Frm_Donnees[0]), QStringLiteral("Lbl_TitreDonnee")), 0, 0);
        g->addWidget(TitreDonnee = edit(Frm_Donnees[0], QStringLiteral("TitreDonnee")), 0, 1);
        nav << TitreDonnee;
        auto *g1 = new QGridLayout(Frm_Donnees[1]);
        const QStringList captions{"Donnée 1 :", "Donnée 2 :", "Donnée 3 :", "Donnée 4 :", "Donnée 5 :", "Donnée 6 :",
                                   "Table 1 :", "Table 2 :", "Commentaire :"};
        for (int i = 0; i < 9; ++i) {
            g1->addWidget(element(new QLabel(captions[i], Frm_Donnees[1]), QStringLiteral("Lbl_Donnees"), i), i, 0);
            g1->addWidget(TxtDonnee[i] = element(new QLineEdit(Frm_Donnees[1]), QStringLiteral("TxtDonnee"), i), i, 1);
            TxtDonnee[i]->setMaxLength(20);
            nav << TxtDonnee[i];
        }
    }
    v1->addStretch(1);
    SSTab1->addTab(t1, QStringLiteral("&Données Libres"));

    // Tab 2: menu, presentation and automatic login.
    auto *t2 = new QWidget;
    auto *v2 = new QVBoxLayout(t2);
    for (int i = 0; i < 4; ++i)
        v2->addWidget(Frm_Menu[i] = frame(t2, QStringLiteral("Frm_Menu"), i));
    const QStringList menuCaptions{"Affichage du panneau d'accueil : ", "Mode de présentation : ", "Utilisateur par défaut :",
                                   "Fenêtre à ouvrir sur un double click (mode réduit uniquement) :", "Mot de Passe :",
                                   "Connexion automatique :", "Fréquence de scrutation des messages : "};
    // The labels are created on the window first and moved into their frames below, because their
    // numbers do not follow the frames: 0 and 6 go to the first, 1 and 3 to the second, 5, 2 and 4
    // to the third.
    for (int i = 0; i < 7; ++i)
        Lbl_Menu[i] = element(new QLabel(menuCaptions[i], this), QStringLiteral("Lbl_Menu"), i);
    {
        auto *g = new QGridLayout(Frm_Menu[0]);
        g->addWidget(DemAuto = named(new QCheckBox(QStringLiteral("Démarrer avec le système"), Frm_Menu[0]), QStringLiteral("DemAuto")), 0, 0, 1, 2);
        Lbl_Menu[0]->setParent(Frm_Menu[0]);
        g->addWidget(Lbl_Menu[0], 1, 0);
        g->addWidget(DurPan = list(Frm_Menu[0], QStringLiteral("DurPan")), 1, 1);
        Lbl_Menu[6]->setParent(Frm_Menu[0]);
        g->addWidget(Lbl_Menu[6], 2, 0);
        g->addWidget(Scrutation = list(Frm_Menu[0], QStringLiteral("Scrutation")), 2, 1);
        g->setColumnStretch(2, 1);
        nav << DurPan << Scrutation;

        auto *g1 = new QGridLayout(Frm_Menu[1]);
        Lbl_Menu[1]->setParent(Frm_Menu[1]);
        g1->addWidget(Lbl_Menu[1], 0, 0);
        // ShowStoredDefinitions checks this option and the other one is hidden, so Valider_Click
        // stores presentation 0 as long as that stays so.
        OptionAff[0] = element(new QRadioButton(QStringLiteral("Réduit"), Frm_Menu[1]), QStringLiteral("OptionAff"), 0);
        OptionAff[1] = element(new QRadioButton(QStringLiteral("Agrandit"), Frm_Menu[1]), QStringLiteral("OptionAff"), 1);
        OptionAff[1]->hide(); // the tray presentation is the one offered
        g1->addWidget(OptionAff[0], 0, 1);
        Lbl_Menu[3]->setParent(Frm_Menu[1]);
        g1->addWidget(Lbl_Menu[3], 1, 0, 1, 3);
        const QStringList opens{"Liste des Clients", "Liste des Ressources", "Planning"};
        for (int i = 0; i < 3; ++i) {
            OuvAuto[i] = element(new QRadioButton(opens[i], Frm_Menu[1]), QStringLiteral("OuvAuto"), i);
            g1->addWidget(OuvAuto[i], 2, i);
            nav << OuvAuto[i];
        }
        OuvAuto[0]->setChecked(true);
        g1->setColumnStretch(3, 1);
        // Each row of options is a group of its own.
        auto *presentation = new QButtonGroup(Frm_Menu[1]);
        // Radio buttons with the same parent exclude one another by default. Without the two
        // groups, choosing "Planning" as the window to open would clear "Réduit" in the row above.
        presentation->addButton(OptionAff[0]);
        presentation->addButton(OptionAff[1]);
        auto *opening = new QButtonGroup(Frm_Menu[1]);
        for (QRadioButton *b : OuvAuto)
            opening->addButton(b);

        auto *g2 = new QGridLayout(Frm_Menu[2]);
        Lbl_Menu[5]->setParent(Frm_Menu[2]);
        g2->addWidget(Lbl_Menu[5], 0, 0);
        // Oui and Non get a parent widget of their own, which makes them exclusive between
        // themselves without a QButtonGroup.
        auto *answers = new QWidget(Frm_Menu[2]);
        auto *ah = new QHBoxLayout(answers);
        ah->setContentsMargins(0, 0, 0, 0);
        ConnectAuto[0] = element(new QRadioButton(QStringLiteral("Oui"), answers), QStringLiteral("ConnectAuto"), 0);
        ConnectAuto[1] = element(new QRadioButton(QStringLiteral("Non"), answers), QStringLiteral("ConnectAuto"), 1);
        // Non is the state before any setting is read. Form_Activate relies on knowing this:
        // checking Non again sends no signal, so it calls ConnectAuto_Click itself.
        ConnectAuto[1]->setChecked(true);
        ah->addWidget(ConnectAuto[0]);
        ah->addWidget(ConnectAuto[1]);
        ah->addStretch(1);
        g2->addWidget(answers, 0, 1);
        Lbl_Menu[2]->setParent(Frm_Menu[2]);
        g2->addWidget(Lbl_Menu[2], 1, 0);
        CodeUtil = list(Frm_Menu[2], QStringLiteral("CodeUtil"));
        LogUtil = edit(Frm_Menu[2], QStringLiteral("LogUtil"));
        // Both go into row 1, column 1; the constructor shows one of them according to
        // OfferUserList.
        g2->addWidget(CodeUtil, 1, 1);
        g2->addWidget(LogUtil, 1, 1);
        Lbl_Menu[4]->setParent(Frm_Menu[2]);
        g2->addWidget(Lbl_Menu[4], 2, 0);
        g2->addWidget(Mdp = edit(Frm_Menu[2], QStringLiteral("Mdp")), 2, 1);
        Mdp->setEchoMode(QLineEdit::Password);
        g2->setColumnStretch(2, 1);
        nav << ConnectAuto[0] << ConnectAuto[1] << CodeUtil << LogUtil << Mdp;
        Frm_Menu[3]->hide(); // the decoration frame of the original has nothing to hold
    }
    v2->addStretch(1);
    SSTab1->addTab(t2, QStringLiteral("&Menu"));

    // Tab 3: hot keys and entity words.
    auto *t3 = new QWidget;
    auto *v3 = new QVBoxLayout(t3);
    for (int i = 0; i < 2; ++i)
        v3->addWidget(Frm_Raccourci[i] = frame(t3, QStringLiteral("Frm_Raccourci"), i));
    CodeToucheRacc = list(this, QStringLiteral("CodeToucheRacc"));
    // This list is in no layout, so if it were visible it would be drawn over the top left corner
    // of the window.
    CodeToucheRacc->hide();
    {
        auto *g = new QGridLayout(Frm_Raccourci[0]);
        const QStringList keys{"Accès à la liste des Clients", "Accès à la liste des Ressources", "Accès au planning", "Envoyer un message"};
        for (int i = 0; i < 4; ++i) {
            g->addWidget(Raccourci[i] = element(new QCheckBox(keys[i], Frm_Raccourci[0]), QStringLiteral("Raccourci"), i), i, 0);
            g->addWidget(Lbl_CTRLSHIFT[i] = element(new QLabel(QStringLiteral("CTRL + SHIFT + "), Frm_Raccourci[0]), QStringLiteral("Lbl_CTRLSHIFT"), i), i, 1);
            g->addWidget(ToucheRacc[i] = element(new QComboBox(Frm_Raccourci[0]), QStringLiteral("ToucheRacc"), i), i, 2);
            ToucheRacc[i]->setToolTip(QStringLiteral("Les raccourcis globaux n'agissent que dans une session X11"));
            // The index is captured by value, since the loop variable is gone by the time the box
            // is clicked. The other indexed connections follow the same rule.
            connect(Raccourci[i], &QCheckBox::toggled, this, [this, i] { Raccourci_Click(i); });
        }
        g->setColumnStretch(3, 1);

        auto *g1 = new QGridLayout(Frm_Raccourci[1]);
        auto *heading = named(new QLabel(QStringLiteral("Remplacement des libellés"), Frm_Raccourci[1]), QStringLiteral("Lbl_Interpretations"));
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        g1->addWidget(heading, 0, 0, 1, 6);
        const QStringList rows{"Ressources :", "Clients :", "Sociétés :", "Particuliers :", "Tâches :"};
        for (int i = 0; i < 5; ++i) {
            Lbl_Interpretation[i] = element(new QLabel(rows[i], Frm_Raccourci[1]), QStringLiteral("Lbl_Interpretation"), i);
            // The tag keeps the code of the entity for this row, and Valider_Click reads it back
            // to build the row it saves. The captions in rows must therefore stay in the order of
            // EntityTerms::Entity, which ShowEntityWords also uses to fill the boxes.
            Lbl_Interpretation[i]->setProperty("Tag", EntityTerms::Code(EntityTerms::Entity(i)));
            g1->addWidget(Lbl_Interpretation[i], i + 1, 0);
            g1->addWidget(lbl_voyelle[i] = element(new QComboBox(Frm_Raccourci[1]), QStringLiteral("lbl_voyelle"), i), i + 1, 1);
            g1->addWidget(remplacementsing[i] = element(new QLineEdit(Frm_Raccourci[1]), QStringLiteral("remplacementsing"), i), i + 1, 2);
            g1->addWidget(element(new QLabel(QStringLiteral("Les"), Frm_Raccourci[1]), QStringLiteral("Label4"), i), i + 1, 3);
            g1->addWidget(RemplacementPlur[i] = element(new QLineEdit(Frm_Raccourci[1]), QStringLiteral("RemplacementPlur"), i), i + 1, 4);
            g1->addWidget(lbl_genre[i] = element(new QComboBox(Frm_Raccourci[1]), QStringLiteral("lbl_genre"), i), i + 1, 5);
            remplacementsing[i]->setMaxLength(30);
            RemplacementPlur[i]->setMaxLength(30);
            // A change of gender changes the article offered in the same row, "Le" or "La".
            connect(lbl_genre[i], qOverload<int>(&QComboBox::currentIndexChanged), this, [this, i] { lbl_genre_Click(i); });
            nav << lbl_voyelle[i] << remplacementsing[i] << RemplacementPlur[i] << lbl_genre[i];
        }
    }
    v3->addStretch(1);
    SSTab1->addTab(t3, QStringLiteral("&Raccourcis/Libellés"));

    // Tab 4: mail.
    auto *t4 = new QWidget;
    auto *v4 = new QVBoxLayout(t4);
    for (int i = 0; i < 3; ++i)
        v4->addWidget(Frm_EnvoiMail[i] = frame(t4, QStringLiteral("Frm_EnvoiMail"), i));
    {
        auto *g0 = new QVBoxLayout(Frm_EnvoiMail[0]);
        g0->addWidget(AutMail = named(new QCheckBox(QStringLiteral("Envoi direct de Mail"), Frm_EnvoiMail[0]), QStringLiteral("AutMail")));
        g0->addWidget(MessDefaut = named(new QCheckBox(QStringLiteral("Utiliser la messagerie par défaut de l'ordinateur"), Frm_EnvoiMail[0]),
                                         QStringLiteral("MessDefaut")));
        auto *g = new QGridLayout(Frm_EnvoiMail[1]);
        const QStringList captions{"Serveur SMTP :", "(Exemple : smtp.fournisseur.fr)", "Port SMTP (défaut 25) :", "Authentification SMTP :",
                                   "Nom Utilisateur SMTP :", "Mot de Passe SMTP :", "Port Proxy :", "Expéditeur :"};
        for (int i = 0; i < 8; ++i)
            Lbl_Mail[i] = element(new QLabel(captions[i], Frm_EnvoiMail[1]), QStringLiteral("Lbl_Mail"), i);
        TxtMailFROM = edit(Frm_EnvoiMail[1], QStringLiteral("TxtMailFROM"), 60);
        ServSMTP = edit(Frm_EnvoiMail[1], QStringLiteral("ServSMTP"), 60);
        PortSMTP = edit(Frm_EnvoiMail[1], QStringLiteral("PortSMTP"), 4);
        AuthSMTP = edit(Frm_EnvoiMail[1], QStringLiteral("AuthSMTP"), 50);
        UtilSMTP = edit(Frm_EnvoiMail[1], QStringLiteral("UtilSMTP"), 60);
        PassSMTP = edit(Frm_EnvoiMail[1], QStringLiteral("PassSMTP"), 60);
        PassSMTP->setEchoMode(QLineEdit::Password);
        ProxySMTP = edit(Frm_EnvoiMail[1], QStringLiteral("ProxySMTP"), 4);
        // Each pair joins a label number to its box, in the order the rows appear. The sender
        // comes first with label 7, then the server with label 0; label 1, the example address,
        // has no box and is put in the third column beside the server.
        const QList<QPair<int, QLineEdit *>> rows{{7, TxtMailFROM}, {0, ServSMTP}, {2, PortSMTP}, {3, AuthSMTP},
                                                  {4, UtilSMTP}, {5, PassSMTP}, {6, ProxySMTP}};
        int r = 0;
        for (const auto &row : rows) {
            g->addWidget(Lbl_Mail[row.first], r, 0);
            g->addWidget(row.second, r, 1);
            if (row.first == 0)
                g->addWidget(Lbl_Mail[1], r, 2);
            nav << row.second;
            ++r;
        }
        g->setColumnStretch(1, 1);
        auto *g2 = new QVBoxLayout(Frm_EnvoiMail[2]);
        g2->addWidget(EnvoiDateMail = named(new QCheckBox(QStringLiteral("Envoyer les dates de début et de fin dans le corps du texte"), Frm_EnvoiMail[2]),
                                            QStringLiteral("EnvoiDateMail")));
        g2->addWidget(EnvoiCommentMail = named(new QCheckBox(QStringLiteral("Envoyer le commentaire de la tâche dans le corps du texte"), Frm_EnvoiMail[2]),
                                               QStringLiteral("EnvoiCommentMail")));
        g2->addWidget(EnvoiCliMail = named(new QCheckBox(Frm_EnvoiMail[2]), QStringLiteral("EnvoiCliMail")));
        // The loop above has already appended the sender as the first mail field, so the check box
        // that enables these fields is inserted in front of it. The remaining check boxes follow
        // the fields.
        nav.insert(nav.indexOf(TxtMailFROM), AutMail);
        nav << MessDefaut << EnvoiDateMail << EnvoiCommentMail << EnvoiCliMail;
        connect(AutMail, &QCheckBox::toggled, this, &FrmParam::AutMail_Click);
        connect(MessDefaut, &QCheckBox::toggled, this, &FrmParam::MessDefaut_Click);
    }
    v4->addStretch(1);
    SSTab1->addTab(t4, QStringLiteral("&Envoi de Mail"));

    // Tab 5: folders and HTML export.
    auto *t5 = new QWidget;
    auto *v5 = new QVBoxLayout(t5);
    for (int i = 0; i < 2; ++i)
        v5->addWidget(Frm_Image[i] = frame(t5, QStringLiteral("Frm_Image"), i));
    {
        auto *g = new QGridLayout(Frm_Image[0]);
        // Adds one row made of label, folder box and "..." button. box and pick are references to
        // the member pointers, so the call also sets the members; box must be assigned before
        // target copies it, because the click handler writes the chosen folder through target.
        auto folderRow = [this, g](int row, const QString &labelName, const QString &caption, QLineEdit *&box, const QString &boxName,
                                   QToolButton *&pick, const QString &pickName, const QString &boxTip, const QString &pickTip) {
            g->addWidget(named(new QLabel(caption, Frm_Image[0]), labelName), row, 0);
            g->addWidget(box = edit(Frm_Image[0], boxName), row, 1);
            box->setToolTip(boxTip);
            pick = named(new QToolButton(Frm_Image[0]), pickName);
            pick->setText(QStringLiteral("..."));
            pick->setToolTip(pickTip);
            g->addWidget(pick, row, 2);
            QLineEdit *target = box;
            connect(pick, &QToolButton::clicked, this, [this, target] { PickFolder(target); });
        };
        folderRow(0, QStringLiteral("Label3"), QStringLiteral("Répertoire Documents :"), NomFicDoc, QStringLiteral("NomFicDoc"), detficDoc,
                  QStringLiteral("detficDoc"), QStringLiteral("Nom du répertoire des documents"),
                  QStringLiteral("Cliquez ici pour sélectionner le répertoire des documents"));
        folderRow(1, QStringLiteral("Lbl_Image"), QStringLiteral("Répertoire Image :"), NomFic, QStringLiteral("NomFic"), detfic,
                  QStringLiteral("detfic"), QStringLiteral("Nom du répertoire des icônes"),
                  QStringLiteral("Cliquez ici pour sélectionner le répertoire des icônes"));
        folderRow(2, QStringLiteral("Label1"), QStringLiteral("Export HTML :"), NomFicSynchro, QStringLiteral("NomFicSynchro"), DetRepSynchro,
                  QStringLiteral("DetRepSynchro"), QStringLiteral("Chemin d'export des fichiers HTML"),
                  QStringLiteral("Cliquez ici pour sélectionner le chemin du répertoire d'export HTML"));
        g->setColumnStretch(1, 1);

        auto *g1 = new QGridLayout(Frm_Image[1]);
        const QStringList periods{"Journalier", "Nombre de jours", "Hebdomadaire", "BiHebdomaire", "Mensuel", "Bimestriel",
                                  "Trimestriel", "Semestriel", "Annuel"};
        for (int i = 0; i < 9; ++i) {
            TypeExp[i] = element(new QCheckBox(periods[i], Frm_Image[1]), QStringLiteral("TypeExp"), i);
            // Five periods fill column 0 and the remaining four column 2: i = 4 lands in row 4,
            // column 0, and i = 6 in row 1, column 2. Column 1 stays free for the number of days,
            // which stands in row 1 beside TypeExp[1].
            g1->addWidget(TypeExp[i], i % 5, i / 5 * 2);
            connect(TypeExp[i], &QCheckBox::toggled, this, [this, i] { TypeExp_Click(i); });
            nav << TypeExp[i];
        }
        g1->addWidget(NbJoursPlan = edit(Frm_Image[1], QStringLiteral("NbJoursPlan"), 3), 1, 1);
        NbJoursPlan->setToolTip(QStringLiteral("Entrez le nombre de jours"));
        // Wide enough for five zeros plus 12 pixels, although only three characters can be typed.
        NbJoursPlan->setMaximumWidth(NbJoursPlan->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
        // Placed right after the check box that enables it, so that the field order follows what
        // is seen on the screen.
        nav.insert(nav.indexOf(TypeExp[1]) + 1, NbJoursPlan);
        for (int i = 0; i < 3; ++i) {
            // The three boxes start with the same caption. The constructor replaces the first two
            // with the resource and client words; the third keeps "Tâches".
            ExpPlan[i] = element(new QCheckBox(QStringLiteral("Export Planning/Tâches"), Frm_Image[1]), QStringLiteral("ExpPlan"), i);
            g1->addWidget(ExpPlan[i], i, 4);
            nav << ExpPlan[i];
        }
        g1->addWidget(named(new QLabel(QStringLiteral("Largeur (Pixels) :"), Frm_Image[1]), QStringLiteral("Label2")), 3, 4);
        g1->addWidget(LargPixHTML = edit(Frm_Image[1], QStringLiteral("LargPixHTML"), 4), 3, 5);
        LargPixHTML->setToolTip(QStringLiteral("Entrez la largeur en Pixel de l'image du planning HTML"));
        nav << NomFicSynchro << LargPixHTML;
        g1->setColumnStretch(6, 1);
    }
    v5->addStretch(1);
    SSTab1->addTab(t5, QStringLiteral("&Images"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Valider);
    buttons->addWidget(Quitter);
    auto *v = new QVBoxLayout(this);
    v->addWidget(SSTab1, 1);
    v->addLayout(buttons);
    resize(760, 560);

    // The number boxes keep their digits when they are left; they never hold the focus.
    const QList<QPair<QLineEdit *, QString (*)(const QString &)>> checks{
        {PortSMTP, &WorkstationSettings::CheckedSmtpPort}, {ProxySMTP, &WorkstationSettings::CheckedProxyPort},
        {NbJoursPlan, &WorkstationSettings::CheckedDigits}, {LargPixHTML, &WorkstationSettings::CheckedDigits}};
    for (const auto &c : checks) {
        QLineEdit *box = c.first;
        auto rule = c.second;
        // box and rule are copied into the check because the loop variable c does not outlive this
        // loop. The check rewrites the text by its rule and returns true, so a wrong entry is
        // corrected instead of keeping the user in the box.
        FormBehaviour::setLeaveCheck(box, [box, rule] {
            box->setText(rule(box->text()));
            return true;
        });
    }
    // One connection is enough for both answers: the buttons exclude each other, so choosing Non
    // also unchecks Oui and fires its toggled signal.
    connect(ConnectAuto[0], &QRadioButton::toggled, this, &FrmParam::ConnectAuto_Click);
    connect(SSTab1, &QTabWidget::currentChanged, this, &FrmParam::SSTab1_Click);
    FormBehaviour::installFieldNavigation(nav);
    // This has to stay after the creation of all tabs, because findChildren only sees the boxes
    // that exist already. A line edit whose parent is a combo box belongs to that combo box and is
    // left out, as is the images folder.
    for (QLineEdit *e : findChildren<QLineEdit *>())
        if (e != NomFic && !qobject_cast<QComboBox *>(e->parentWidget()))
            FormBehaviour::installSelectAllOnEntry(e);
}

// --- Life cycle --------------------------------------------------------------------------------

void FrmParam::showEvent(QShowEvent *e)
{
    // Show events come each time the window is shown again; Form_Activate itself makes sure that
    // the values are loaded once and that entries already typed are not overwritten.
    QWidget::showEvent(e);
    Form_Activate();
}

// Closes the window from the event loop and not at once, because the callers are still inside the
// show event of this same window. Since the timer is tied to this object, nothing runs if the
// window is destroyed first.
void FrmParam::closeLater()
{
    QTimer::singleShot(0, this, [this] { close(); });
}

// Runs whether the window was saved or just left. SettingsFormOpen is cleared before the two
// openers are called, so that what they start already finds the window marked as closed.
void FrmParam::closeEvent(QCloseEvent *e)
{
    SettingsFormOpen = false;
    QWidget::closeEvent(e);
    Openers::open<Openers::Kind::Redisplay>();
    Openers::open<Openers::Kind::RereadTimers>();
}

// Loads the window once. The order is: fill the lists, reread the definitions, load the
// workstation settings, show everything, and only then take the baseline and set Activated. After
// a failure Activated stays false, but CloseRequested keeps another show event from starting again
// while the window waits to close.
void FrmParam::Form_Activate()
{
    if (Activated || CloseRequested)
        return;
    DurPan->clear();
    // The position in the list is the stored number of seconds: 0 is "Non" and 3 is "3 sec".
    // Adding or moving an entry would change the meaning of values already stored.
    DurPan->addItems({"Non", "1 sec", "2 sec", "3 sec", "4 sec", "5 sec"});
    Scrutation->clear();
    // The polling interval is likewise kept as a list position: 0 stands for "30s", 2 for "2 min".
    Scrutation->addItems({"30s", "1 min", "2 min", "3 min", "4 min", "5 min"});
    for (int i = 0; i < 5; ++i) {
        lbl_voyelle[i]->clear();
        lbl_voyelle[i]->addItems({"Le", "L'"});
        // Refilling the list changes its current index and would run lbl_genre_Click before the
        // stored gender is known. ShowEntityWords calls it once the gender has been chosen.
        const QSignalBlocker block(lbl_genre[i]);
        lbl_genre[i]->clear();
        lbl_genre[i]->addItems({"Masculin", "Féminin"});
    }
    CodeToucheRacc->clear();
    CodeToucheRacc->addItems(WorkstationSettings::KeyCodes());
    for (QComboBox *k : ToucheRacc) {
        k->clear();
        k->addItems(WorkstationSettings::KeyEntries());
    }

    // The stored definitions and words are shown as they stand now, not as this workstation
    // read them when it opened the database: Valider writes what was changed since.
    if (!Connection::ReadDescription() || !ReadDefinitions()) {
        // Without the definitions as stored there is no baseline to compare with at saving time,
        // so the window closes instead of showing old values.
        CloseRequested = true;
        closeLater();
        return;
    }
    const WorkstationSettings::Values v = WorkstationSettings::Load(UserManagementOn);
    DurPan->setCurrentIndex(v.introSeconds);
    // The value is used directly as an index into three buttons, so Load must deliver 0, 1 or 2.
    OuvAuto[v.trayOpens]->setChecked(true);
    for (int i = 0; i < 4; ++i) {
        Raccourci[i]->setChecked(v.hotKeyOn[i]);
        // Called by hand because setChecked only signals a change: for a hot key that is off, the
        // box was already unchecked and its key list would stay enabled.
        Raccourci_Click(i);
        ToucheRacc[i]->setCurrentIndex(v.hotKeyPosition[i]);
    }
    Scrutation->setCurrentIndex(v.pollPosition);

    Frm_Menu[2]->setVisible(UserManagementOn);
    if (UserManagementOn) {
        // Login and password are kept in members because LoadUserList, which runs later from
        // ShowStoredDefinitions, needs both, and shownSettings needs the password behind the
        // placeholder.
        StoredLogin = v.login;
        StoredPassword = v.password;
        ConnectAuto[v.autoLogin ? 0 : 1]->setChecked(true);
        // Brings the login fields into line with the answer even when Non was already checked and
        // no signal came.
        ConnectAuto_Click();
        Mdp->setText(v.autoLogin && !StoredPassword.isEmpty() ? StoredSecretPlaceholder() : QString());
    }
    TxtMailFROM->setText(v.mailFrom);
    ServSMTP->setText(v.smtpServer);
    PortSMTP->setText(v.smtpPort);
    AuthSMTP->setText(v.smtpAuth);
    UtilSMTP->setText(v.smtpUser);
    ProxySMTP->setText(v.smtpProxy);
    // The password itself is not put in the box. shownSettings loads it again when it finds the
    // placeholder unchanged.
    PassSMTP->setText(v.smtpPassword.isEmpty() ? QString() : StoredSecretPlaceholder());
    AutMail->setChecked(v.directMail);
    NomFic->setText(v.imagesFolder);
    NomFicDoc->setText(v.documentsFolder);
    NomFicSynchro->setText(v.htmlFolder);
    for (int i = 0; i < 9; ++i)
        TypeExp[i]->setChecked(v.htmlPeriods[i]);
    NbJoursPlan->setText(v.htmlDays);
    LargPixHTML->setText(v.htmlWidth);
    for (int i = 0; i < 3; ++i)
        ExpPlan[i]->setChecked(v.htmlPlannings[i]);
    // Same reason as for the hot keys: if the "Nombre de jours" box did not change, nothing has
    // yet disabled the number beside it.
    TypeExp_Click(1);
    // When directMail is false, AutMail was unchecked from the start and signalled nothing, so its
    // opposite, MessDefaut, has to be checked here.
    MessDefaut->setChecked(!AutMail->isChecked());
    EnvoiDateMail->setChecked(v.mailDates);
    EnvoiCliMail->setChecked(v.mailClients);
    EnvoiCommentMail->setChecked(v.mailComment);
    AutMail_Click();
    ShowStoredDefinitions();
    DemAuto->setChecked(v.startWithSystem);
    // ShowStoredDefinitions reports a failed user list through this flag. The window then closes
    // without a baseline and without being marked as activated.
    if (CloseRequested) {
        closeLater();
        return;
    }
    // The baseline is read back from the controls and not taken from v, so that it is made in the
    // same way as the values Valider_Click passes later. It must come after the last setting is
    // shown: a setting filled in below this line would look like a change made by the user.
    ReadSettings = SettingsEdit::Shown(shownSettings());
    Activated = true;
    ShowEntityWords();
}

// Rereads the three groups of definitions and renews the baselines used to detect conflicts.
// ReadFields and ReadData are built from the definitions in memory, so the reads must come first.
// The first read that fails ends the chain, and these two baselines then keep their previous
// content.
bool FrmParam::ReadDefinitions()
{
    if (!lecturesbase::ReadFreeFieldDefs() || !lecturesbase::ReadFreeDataDefs() || !EntityTerms::Read(&ReadTerms))
        return false;
    ReadFields = FreeDefinitionSavers::FieldRows(FreeDefinitionSavers::FieldsShown(lecturesbase::FieldDefinitionsInMemory()));
    ReadData = FreeDefinitionSavers::DataRows(FreeDefinitionSavers::DataShown(lecturesbase::DataDefinitionsInMemory()));
    return true;
}

// Names the definitions that both this window and another workstation changed, then shows what is
// stored now. The message has to be made before ReadDefinitions, which replaces the rows the names
// are taken from. Entries typed in all three groups are overwritten, those without a conflict
// included.
void FrmParam::tellConflicts(const QStringList &terms, const QStringList &fieldKeys, const QStringList &dataKeys)
{
    // Named as the window showed them when it read them.
    auto shown = [](const ListWrite::Rows &rows, const QString &key, int column, const QString &otherwise) {
        // An absent key or column gives an empty text here. That case and the marker for an empty
        // text both fall back to the general name, so the message does not contain a blank line.
        const QString t = rows.value(key).value(column);
        return t.isEmpty() || t == EmptyTextMarker ? otherwise : t;
    };
    QStringList names;
    for (const QString &code : terms)
        names << shown(ReadTerms, code, 2, code);
    // Keys other than "titre" have two letters followed by a number, and mid(2) keeps the number:
    // "ch3" without a label of its own is named "Champ libre 3".
    for (const QString &key : fieldKeys)
        names << shown(ReadFields, key, 0,
                       key == QLatin1String("titre") ? QStringLiteral("Titre des champs libres")
                                                     : (key.startsWith(QLatin1String("ch")) ? QStringLiteral("Champ libre ") : QStringLiteral("Table libre "))
                                                           + key.mid(2));
    for (const QString &key : dataKeys)
        names << shown(ReadData, key, 0,
                       key == QLatin1String("titre") ? QStringLiteral("Titre des données libres") : QStringLiteral("Donnée libre ") + key.mid(2));
    ListWrite::TellConflict(QStringLiteral("les paramètres"), names);
    // If the reread fails, the boxes keep what the user typed.
    if (!ReadDefinitions())
        return;
    ShowDefinitions();
    ShowEntityWords();
}

// Fills the five word rows from the terms in memory: singular, plural, gender, then whether the
// word takes "L'". The gender is handled before the article because lbl_genre_Click renames the
// first article entry; with gender "1" and article "0" the row shows "La". The explicit call
// covers a gender that was already selected and so sent no signal.
void FrmParam::ShowEntityWords()
{
    for (int i = 0; i < 5; ++i) {
        const EntityTermArray &t = EntityTerms::Terms(EntityTerms::Entity(i));
        lbl_genre[i]->setCurrentIndex(t[2] == QLatin1String("1") ? 1 : 0);
        lbl_genre_Click(i);
        lbl_voyelle[i]->setCurrentIndex(t[3] == QLatin1String("1") ? 1 : 0);
        remplacementsing[i]->setText(t[0]);
        RemplacementPlur[i]->setText(t[1]);
    }
}

// Second half of the loading: shows the definitions, returns to the first tab and, with user
// management on, fills the login list. It does not close the window when that list fails but sets
// CloseRequested, which Form_Activate tests right after the call.
void FrmParam::ShowStoredDefinitions()
{
    ShowDefinitions();
    OptionAff[0]->setChecked(true);
    SSTab1->setCurrentIndex(0);
    // The first tab is normally current already, in which case setCurrentIndex sends no signal and
    // the frames of the other tabs would stay enabled.
    SSTab1_Click();
    // Only with user management on is there a login to choose.
    if (!UserManagementOn)
        return;
    if (!LoadUserList())
        CloseRequested = true;
    else
        TxtTitreLibre->setFocus();
}

// Copies the definitions from the shared memory into the boxes and reads nothing itself, so
// ReadDefinitions must have succeeded just before. In the field and table arrays, row 0 holds the
// labels and row 1 the flags for visibility.
void FrmParam::ShowDefinitions()
{
    for (int i = 0; i < 7; ++i) {
        TxtLibre[i]->setText(FreeFieldDefs[0][i]);
        TxtVisible[i]->setChecked(FreeDefinitionSavers::VisibleFlag(FreeFieldDefs[1][i]));
    }
    for (int i = 0; i < 4; ++i) {
        TblLibre[i]->setText(FreeTableDefs[0][i]);
        TblVisible[i]->setChecked(FreeDefinitionSavers::VisibleFlag(FreeTableDefs[1][i]));
    }
    TxtTitreLibre->setText(FreeFieldsTitle);
    TitreDonnee->setText(FreeDataTitle);
    for (int i = 0; i < 9; ++i)
        TxtDonnee[i]->setText(FreeDataDefs[i]);
}

// Fills the list of users and selects the stored login, which Form_Activate must have set
// beforehand. On false the user has already been told why, so the caller only has to close.
bool FrmParam::LoadUserList()
{
    CodeUtil->clear();
    Db::Recordset rs;
    // A missing connection is treated like a failed query. The error is cleared only when there is
    // a connection to clear it on.
    if (!SharedDatabase || !SharedDatabase->query(Db::SqlStatement(QStringLiteral("select codeutil from qx_utilisateurs order by codeutil")), rs)) {
        if (SharedDatabase)
            SharedDatabase->clearError();
        Msg::MsgBox(QStringLiteral("ERreur lors de la lecture des utilisateurs"), Msg::Ok | Msg::Critical, kErr);
        return false;
    }
    // An empty table counts as a failure: with user management on, there would be no login to
    // choose.
    if (rs.recordCount() == 0) {
        Msg::MsgBox(QStringLiteral("Aucun utilisateur enregristré !!"), Msg::Ok | Msg::Critical, kErr);
        return false;
    }
    // User codes are stored encoded and must be decoded before they are shown or compared with
    // StoredLogin.
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        CodeUtil->addItem(Codage::DecodeText(rs.text(0)));
    CodeUtil->setCurrentIndex(0);
    if (!StoredLogin.isEmpty()) {
        // A user deleted since is named and kept in the list (with the password), never
        // replaced by another one.
        StoredChoice::Missing missing;
        const bool listed = StoredChoice::Select(CodeUtil, StoredChoice::ItemTexts(CodeUtil), StoredLogin, &missing,
                                                 QStringLiteral("Utilisateur de la connexion automatique")) >= 0;
        // Puts the placeholder back according to the stored password alone. When the login is not
        // in the list and the list is not the control on offer, the box keeps what Form_Activate
        // put there.
        if (listed || OfferUserList)
            Mdp->setText(StoredPassword.isEmpty() ? QString() : StoredSecretPlaceholder());
        // The missing user is reported only when the list is shown; with the typed code, the text
        // box below simply shows the stored login.
        if (OfferUserList)
            missing.tell();
    }
    LogUtil->setText(StoredLogin);
    return true;
}

// --- Rules of the controls ---------------------------------------------------------------------

void FrmParam::SSTab1_Click()
{
    // Only the frames of the current tab are enabled. Qt remembers controls that were disabled on
    // their own, so mail boxes turned off by AutMail_Click stay off when their frame is enabled
    // again.
    const int t = SSTab1->currentIndex();
    auto enable = [t](auto &frames, int tab) {
        for (QFrame *f : frames)
            f->setEnabled(t == tab);
    };
    enable(FrmChLibre, 0);
    enable(Frm_Donnees, 1);
    enable(Frm_Menu, 2);
    enable(Frm_Raccourci, 3);
    enable(Frm_EnvoiMail, 4);
    enable(Frm_Image, 5);
    // The control that takes the focus on each tab, in tab order. The two tabs with nullptr leave
    // the focus where it is.
    QWidget *first[] = {TxtTitreLibre, TitreDonnee, DemAuto, nullptr, nullptr, NomFicDoc};
    // The range test also covers the index -1 that QTabWidget gives when it has no page. A new tab
    // needs both an entry in first and a higher limit here.
    if (t >= 0 && t < 6 && first[t] && isVisible())
        first[t]->setFocus();
}

// Enables the mail fields and keeps MessDefaut the opposite of AutMail. The fields are handled
// before the MailChoiceBusy test, so they also follow when the change comes from MessDefaut_Click.
// Checking AutMail sets the flag and unchecks MessDefaut, whose handler sees the flag and returns;
// without it the two handlers would go on calling each other for each change.
void FrmParam::AutMail_Click()
{
    const bool on = AutMail->isChecked();
    for (QLabel *l : Lbl_Mail)
        l->setEnabled(on);
    for (QLineEdit *e : {TxtMailFROM, ServSMTP, PortSMTP, UtilSMTP, AuthSMTP, PassSMTP, ProxySMTP})
        e->setEnabled(on);
    if (MailChoiceBusy)
        return;
    MailChoiceBusy = true;
    MessDefaut->setChecked(!on);
    MailChoiceBusy = false;
}

// The other direction of the same pair. AutMail_Click is also called directly, because AutMail may
// already have the wanted state and then sends no signal; as the flag is set, that call only
// updates the fields.
void FrmParam::MessDefaut_Click()
{
    if (MailChoiceBusy)
        return;
    MailChoiceBusy = true;
    AutMail->setChecked(!MessDefaut->isChecked());
    AutMail_Click();
    MailChoiceBusy = false;
}

// Enables or disables both login controls, the hidden one too, so it need not know which one the
// constructor chose.
void FrmParam::ConnectAuto_Click()
{
    const bool on = ConnectAuto[0]->isChecked();
    for (QWidget *w : {static_cast<QWidget *>(CodeUtil), static_cast<QWidget *>(LogUtil), static_cast<QWidget *>(Mdp),
                       static_cast<QWidget *>(Lbl_Menu[2]), static_cast<QWidget *>(Lbl_Menu[4])})
        w->setEnabled(on);
}

void FrmParam::Raccourci_Click(int i)
{
    Lbl_CTRLSHIFT[i]->setEnabled(Raccourci[i]->isChecked());
    ToucheRacc[i]->setEnabled(Raccourci[i]->isChecked());
}

// Called for each period, but only "Nombre de jours", index 1, has a field that depends on it.
void FrmParam::TypeExp_Click(int i)
{
    if (i == 1)
        NbJoursPlan->setEnabled(TypeExp[1]->isChecked());
}

// Renames the first article entry according to the gender. The second, "L'", suits both genders
// and stays. The selected position does not change, so a row on "Le" moves to "La" by itself. The
// count is tested because there is no entry to rename before Form_Activate has filled the list.
void FrmParam::lbl_genre_Click(int i)
{
    if (lbl_voyelle[i]->count() > 0)
        lbl_voyelle[i]->setItemText(0, lbl_genre[i]->currentIndex() == 0 ? QStringLiteral("Le") : QStringLiteral("La"));
}

// An empty answer means the dialog was cancelled, and the box keeps its text. The current text is
// given to the chooser as the starting folder.
void FrmParam::PickFolder(QLineEdit *box)
{
    const QString chosen = ChooseFolder()(this, box->text());
    if (!chosen.isEmpty())
        box->setText(WorkstationSettings::FolderText(chosen));
}

// Turns the text of a password box into the password to store. An untouched placeholder gives the
// stored one; an emptied box gives an empty password, which is how a user removes it.
QString FrmParam::secretOf(const QLineEdit *box, const QString &stored) const
{
    return box->text() == StoredSecretPlaceholder() ? stored : box->text();
}

// --- Saving ---------------------------------------------------------------------------------

SettingsEdit::Values FrmParam::shownSettings() const
{
    // Collects the settings from the controls without changing them. Form_Activate uses it for the
    // baseline and Valider_Click for the values to save, so a new setting must be shown before the
    // baseline is taken and also read here.
    WorkstationSettings::Values v;
    // A list without a selection has index -1, which is stored as the first entry.
    v.introSeconds = qMax(0, DurPan->currentIndex());
    v.trayOpens = OuvAuto[1]->isChecked() ? 1 : OuvAuto[2]->isChecked() ? 2 : 0;
    v.autoLogin = UserManagementOn && ConnectAuto[0]->isChecked();
    // With automatic login off, login and password are not copied from the controls, even if the
    // disabled boxes still show something.
    if (v.autoLogin) {
        // isHidden tells whether the control was hidden on purpose. isVisible would not do, since
        // it is also false while another tab is in front.
        v.login = LogUtil->isHidden() ? StoredChoice::Value(CodeUtil, StoredChoice::ItemTexts(CodeUtil), QString()) : LogUtil->text();
        v.password = secretOf(Mdp, StoredPassword);
    }
    v.mailFrom = TxtMailFROM->text();
    v.smtpServer = ServSMTP->text();
    v.smtpPort = PortSMTP->text();
    v.smtpAuth = AuthSMTP->text();
    v.smtpUser = UtilSMTP->text();
    v.smtpProxy = ProxySMTP->text();
    // Unlike the login password, the SMTP password has no member that keeps it, so it is loaded
    // from the store at each call.
    v.smtpPassword = secretOf(PassSMTP, Secrets::Load(QStringLiteral("Mail"), QStringLiteral("PasseSMTP")));
    v.directMail = AutMail->isChecked();
    v.mailDates = EnvoiDateMail->isChecked();
    v.mailClients = EnvoiCliMail->isChecked();
    v.mailComment = EnvoiCommentMail->isChecked();
    v.imagesFolder = NomFic->text();
    v.documentsFolder = NomFicDoc->text();
    v.htmlFolder = NomFicSynchro->text();
    for (int i = 0; i < 9; ++i)
        v.htmlPeriods[i] = TypeExp[i]->isChecked();
    v.htmlDays = NbJoursPlan->text();
    v.htmlWidth = LargPixHTML->text();
    for (int i = 0; i < 3; ++i)
        v.htmlPlannings[i] = ExpPlan[i]->isChecked();
    v.pollPosition = Scrutation->currentIndex();
    for (int i = 0; i < 4; ++i) {
        v.hotKeyOn[i] = Raccourci[i]->isChecked();
        v.hotKeyPosition[i] = qMax(0, ToucheRacc[i]->currentIndex());
    }
    v.startWithSystem = DemAuto->isChecked();
    return WorkstationSettings::Written(v, OptionAff[0]->isChecked() ? 0 : 1);
}

// Saves in two steps: first the settings of this workstation, then the shared definitions in one
// serialised transaction. Only complete success closes the window; after a conflict or an error it
// stays open, and Valider can be used again.
void FrmParam::Valider_Click()
{
    // The box that still has the focus has not been through its leave check. Running it now
    // corrects a number before shownSettings reads it.
    FormBehaviour::validateFocusedField(this);
    PresentationMode = OptionAff[0]->isChecked() ? 0 : 1;
    // This comes before the transaction and does not depend on it: the workstation settings stay
    // saved even when the definitions below are refused or cannot be written.
    ReadSettings.save(shownSettings());

    // The three groups of definitions are saved together or not at all; the window stays
    // open with its entries when one fails.
    std::array<EntityTerms::Row, EntityTerms::EntityCount> rows;
    for (int i = 0; i < EntityTerms::EntityCount; ++i)
        rows[i] = {Lbl_Interpretation[i]->property("Tag").toString(), qMax(0, lbl_genre[i]->currentIndex()),
                   qMax(0, lbl_voyelle[i]->currentIndex()), remplacementsing[i]->text(), RemplacementPlur[i]->text()};
    FreeDefinitionSavers::FreeFields fields;
    fields.title = TxtTitreLibre->text();
    for (int i = 0; i < 7; ++i) {
        fields.labels[i] = TxtLibre[i]->text();
        fields.visible[i] = TxtVisible[i]->isChecked();
    }
    for (int i = 0; i < 4; ++i) {
        fields.tables[i] = TblLibre[i]->text();
        fields.tableVisible[i] = TblVisible[i]->isChecked();
    }
    FreeDefinitionSavers::FreeData data;
    data.title = TitreDonnee->text();
    for (int i = 0; i < 9; ++i)
        data.labels[i] = TxtDonnee[i]->text();

    // Where a definition or a word that this window changed was changed by another
    // workstation too, nothing is saved, and the window shows them as they are stored now.
    QStringList terms, fieldKeys, dataKeys;
    // The starting value also decides the message when no part gets to run: without a connection,
    // the error shown is the one for the replacement words.
    enum class Part { Terms, Fields, Data } failed = Part::Terms;
    // The lambda works by reference on the local rows, conflict lists and failed, and what it
    // returns is the outcome for all three parts together.
    const Tx::Outcome r = !SharedDatabase ? Tx::Outcome::WriteFailed : Tx::RunSerialised(*SharedDatabase, QStringLiteral("qx_remplacement"), [&] {
        // Every part is compared, so that every conflict is named at once.
        Tx::Outcome worst = Tx::Outcome::Done;
        // Each part receives its entries, the baseline read when the window showed them, and a
        // list in which it returns the keys in conflict.
        const std::pair<Part, std::function<Tx::Outcome()>> parts[] = {
            {Part::Terms, [&] { return EntityTerms::Save(rows, &ReadTerms, &terms); }},
            {Part::Fields, [&] { return FreeDefinitionSavers::SaveFreeFieldDefs(fields, &ReadFields, &fieldKeys); }},
            {Part::Data, [&] { return FreeDefinitionSavers::SaveFreeDataDefs(data, &ReadData, &dataKeys); }}};
        for (const auto &[part, save] : parts) {
            const Tx::Outcome o = save();
            if (o == Tx::Outcome::Done)
                continue;
            // A refusal lets the loop go on, any other failure ends it. Refused, Done, Refused
            // gives Refused with the conflicts of the first and third parts; Refused followed by a
            // write failure gives the write failure, and the conflict is then not reported.
            if (o != Tx::Outcome::Refused) {
                failed = part;
                return o;
            }
            worst = o;
        }
        return worst;
    });
    // Conflicts have their own message and are followed by a fresh display, so they are handled
    // apart from the errors below.
    if (r == Tx::Outcome::Refused) {
        tellConflicts(terms, fieldKeys, dataKeys);
        return;
    }
    if (r != Tx::Outcome::Done) {
        // The tests are made in order: a failure in the words gives the first message whether it
        // was reading or writing; for the other two parts a read failure has a common message, and
        // only a write failure tells fields from data.
        Msg::MsgBox(failed == Part::Terms                 ? QStringLiteral("Erreur lors de la mise à jour des champs de remplacement")
                    : r == Tx::Outcome::ReadFailed        ? QStringLiteral("Erreur lors de la lecture des paramètres")
                    : failed == Part::Fields              ? QStringLiteral("Erreur lors de la mise à jour des champs libres")
                                                          : QStringLiteral("Erreur lors de la mise à jour des données libres"),
                    Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
        return;
    }
    // Memory follows what is stored now, the other workstation's changes included.
    if (!EntityTerms::Read() || !lecturesbase::ReadFreeDataDefs())
        return;
    // The window closes only when all three rereads succeed; otherwise it stays open although the
    // definitions are stored. Closing has to come last, because closeEvent asks for the redisplay,
    // which should find the new words and labels in memory.
    if (lecturesbase::ReadFreeFieldDefs())
        close();
}

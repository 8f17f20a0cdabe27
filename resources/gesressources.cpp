/*
 * Edits one resource on a card with five tabs: general data, hours, contracts and skills, notes,
 * dependants. Open() leaves the number in MemoNoRessource, and the first show runs
 * FirstActivation, which fills the choice lists, blanks the card and, for an existing resource,
 * takes a lock and loads the record. Valider gathers the fields with rowFromCard and writes them
 * with the services and skills through SaveResource. Until Activated is set, page failures are
 * passed on through CloseRequested; afterwards they call closeCard, which closes from the event
 * loop. closeEvent gives the lock back on the way out.
 */
#include "resources/gesressources.h"

#include "core/widgets/frm_gesicones.h"
#include "core/codetables/saistables.h"
#include "core/clock.h"
#include "core/helpers/formbehaviour.h"
#include "core/helpers/general.h"
#include "core/helpers/images.h"
#include "core/helpers/locks.h"
#include "core/helpers/pictures.h"
#include "core/modal.h"
#include "core/msgbox.h"
#include "core/openers.h"
#include "output/liste.h"
#include "resources/resourcepictures.h"
#include "resources/resourcetexts.h"
#include "resources/worktime/gesprofilhoraire.h"
#include "shell/entityterms.h"
#include "shell/rights.h"
#include "core/helpers/coderows.h"

#include <QCloseEvent>
#include <QComboBox>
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
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Resources;
using namespace ResourceTexts;
using ClientWidgets::Button;
using ClientWidgets::Label;

namespace {

const QString kErr = QStringLiteral("Erreur");

// A service row whose service no longer exists: marked (the card keeps it unless it is
// removed) and named.
void markServiceGone(QTreeWidgetItem *row, const QString &code, StoredChoice::Missing &missing)
{
    // The mark goes to column 0, the label. SaveResource reads the code from column 1, which is
    // why a marked service is still saved with the card.
    StoredChoice::MarkGone(row, 0, code);
    missing.add(QStringLiteral("Service"), code);
}

// A maxLength of 0 or less leaves Qt's own limit in place, and an empty tip sets none.
QLineEdit *edit(QWidget *parent, const QString &name, int maxLength, const QString &tip = QString())
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    if (!tip.isEmpty())
        e->setToolTip(tip);
    return e;
}

QComboBox *combo(QWidget *parent, const QString &name, const QString &tip = QString())
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    if (!tip.isEmpty())
        c->setToolTip(tip);
    return c;
}

QGroupBox *frame(QWidget *parent, const QString &name, const QString &title = QString())
{
    auto *g = new QGroupBox(title, parent);
    g->setObjectName(name);
    return g;
}

// A label that is never shown and carries a value of the record in its text, such as a number or a
// picture name. Other methods read it back with text(), so the text must hold the bare value.
QLabel *hidden(QWidget *parent, const QString &name)
{
    QLabel *l = Label(parent, name, QString());
    l->hide();
    return l;
}

} // namespace

// The number goes into MemoNoRessource, not NoRessource. The first tells what the card was opened
// for and decides between creation and modification; the second holds the number of the stored
// record and is filled by FirstActivation or by a successful save. It must be written before the
// modal run, which triggers the first show event.
void GesRessources::Open(QWidget *owner, const QString &noid)
{
    GesRessources *w = GesRessourcesInstance.fresh(owner);
    w->MemoNoRessource->setText(noid);
    Modal::exec(w);
    GesRessourcesInstance.release();
}

// --- Construction -----------------------------------------------------------------------------

GesRessources::GesRessources(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("GesRessources"));
    setWindowIcon(Pictures::icon(Pictures::Kind::Person));
    // The controls must exist before the lines below, which put the configured resource term into
    // their texts.
    buildControls();
    const EntityTermArray &r = ResourceTerms;
    setWindowTitle(QStringLiteral("Gestion des ") + EntityTerms::Plural(r));
    Lbl_Ressource_0->setText(EntityTerms::Singular(r) + QStringLiteral(" :"));
    // The suffix follows the gender of the term. "matériel" doubles its l in the feminine, hence
    // the "le" passed for the second button: a feminine "ressource" gives "ressource humaine" and
    // "ressource matérielle".
    TypeRessource[0]->setText(EntityTerms::Singular(r) + QStringLiteral(" humain") + EntityTerms::Agreement(r));
    TypeRessource[1]->setText(EntityTerms::Singular(r) + QStringLiteral(" matériel") + EntityTerms::Agreement(r, QStringLiteral("le")));
    TypeRessource[2]->setText(EntityTerms::Singular(r) + QStringLiteral(" à définir"));
    Btn_Photo->setToolTip(QStringLiteral("Sélectionnez une autre icône pour ") + EntityTerms::TheSingular(r));
    Btn_PhotoOff->setToolTip(QStringLiteral("Supprimez l'icône pour ") + EntityTerms::TheSingular(r));
}

// Builds one of the card's lists. A width of 0 hides the column but keeps its text readable, which
// is how the lists carry record numbers. Widths go by position, so there may be fewer of them than
// titles but not more; a column without a width keeps its default. The event filter gives the list
// the keys handled in eventFilter.
QTreeWidget *GesRessources::subList(QWidget *parent, const QString &name, const QStringList &titles, const QList<int> &widths)
{
    QTreeWidget *l = ClientWidgets::ReportList(parent, name, titles);
    for (int i = 0; i < widths.size(); ++i) {
        if (widths[i] == 0)
            l->setColumnHidden(i, true);
        else
            l->setColumnWidth(i, widths[i]);
    }
    l->header()->setSectionsClickable(false);
    l->installEventFilter(this);
    return l;
}

void GesRessources::buildControls()
{
    // MemoNoRessource keeps the number asked for at opening, NoRessource the number of the stored
    // record (empty until there is one), NomIco the file name of the picture.
    MemoNoRessource = hidden(this, QStringLiteral("MemoNoRessource"));
    NoRessource = hidden(this, QStringLiteral("NoRessource"));
    NomIco = hidden(this, QStringLiteral("NomIco"));

    auto *top = new QGridLayout;
    Lbl_Ressource_0 = Label(this, QStringLiteral("Lbl_Ressource_0"), QString());
    CodeRessource = edit(this, QStringLiteral("CodeRessource"), 80);
    PicFond = new ClientWidgets::ColourBox(this, QStringLiteral("PicFond"), QStringLiteral("Couleur de fond"));
    PicTexte = new ClientWidgets::ColourBox(this, QStringLiteral("PicTexte"), QStringLiteral("Couleur du texte"));
    PicFond->setValue(DefaultBackground);
    PicTexte->setValue(DefaultText);
    for (auto *b : {PicFond, PicTexte})
        b->setFixedSize(40, 22);
    top->addWidget(Lbl_Ressource_0, 0, 0);
    top->addWidget(CodeRessource, 0, 1);
    top->addWidget(Label(this, QStringLiteral("Lbl_Fond"), QStringLiteral("Fond :")), 0, 2);
    top->addWidget(PicFond, 0, 3);
    top->addWidget(Label(this, QStringLiteral("Lbl_Texte"), QStringLiteral("Texte :")), 0, 4);
    top->addWidget(PicTexte, 0, 5);
    top->setColumnStretch(1, 1);
    CodeRessource->setMinimumWidth(260);

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    // The order of these captions fixes the tab numbers that the rest of the card uses:
    // SSTab1_Click maps 0 to 4 to the groups of frames, and setTabMark puts the profile star on
    // tab 1.
    const char *captions[] = {"&Général", "&Horaires", "&Professionnel", "&Notes", "&Personnel"};
    QWidget *pages[5];
    for (int i = 0; i < 5; ++i) {
        pages[i] = new QWidget(SSTab1);
        pages[i]->setObjectName(QStringLiteral("SSTab1_") + QString::number(i));
        SSTab1->addTab(pages[i], QString::fromUtf8(captions[i]));
    }
    // The pages come before the navigation, tab order and date set-up further down, which use the
    // pointers these builders fill in.
    buildGeneralTab(pages[0]);
    buildHoursTab(pages[1]);
    buildProfessionalTab(pages[2]);
    buildNotesTab(pages[3]);
    buildPersonalTab(pages[4]);

    Valider = Button(this, QStringLiteral("Valider"), QStringLiteral("&Valider"), QStringLiteral("Valider"));
    Abandonner = Button(this, QStringLiteral("Abandonner"), QStringLiteral("&Abandonner"), QStringLiteral("Abandon : Esc"));
    Quitter = Button(this, QStringLiteral("Quitter"), QStringLiteral("&Quitter"), QStringLiteral("Quitter"));
    Supprimer = Button(this, QStringLiteral("Supprimer"), QStringLiteral("&Supprimer"), QStringLiteral("Suppression"));
    Btn_HistoRessource = Button(this, QStringLiteral("Btn_HistoRessource"), QStringLiteral("S&tatistiques"),
                                QStringLiteral("Accès aux listes statistiques"));
    // Both buttons need a stored resource. LoadResource enables deletion if the user has that
    // right; the statistics open after a successful load or save.
    Supprimer->setEnabled(false);
    Btn_HistoRessource->setEnabled(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Btn_HistoRessource);
    buttons->addStretch(1);
    for (QPushButton *b : {Valider, Abandonner, Supprimer, Quitter})
        buttons->addWidget(b);

    auto *main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(SSTab1, 1);
    main->addLayout(buttons);

    connect(Valider, &QPushButton::clicked, this, &GesRessources::Valider_Click);
    // On an open card ResetCard closes the window without saving, so it serves as the cancel
    // action.
    connect(Abandonner, &QPushButton::clicked, this, &GesRessources::ResetCard);
    connect(Quitter, &QPushButton::clicked, this, &GesRessources::Quitter_Click);
    connect(Supprimer, &QPushButton::clicked, this, &GesRessources::Supprimer_Click);
    connect(Btn_HistoRessource, &QPushButton::clicked, this, &GesRessources::Btn_HistoRessource_Click);
    // Connected after the pages were added: adding the first tab already emits currentChanged, and
    // SSTab1_Click is not wanted while the card is being built.
    connect(SSTab1, &QTabWidget::currentChanged, this, [this] { SSTab1_Click(); });

    // Enter moves on, Esc moves back; Esc in the label closes the card.
    FormBehaviour::installFieldNavigation({CodeRessource}, [this] { Quitter_Click(); });
    // The order in this list is both the Enter and Esc order and, for most of the fields, the Tab
    // order set below.
    QList<QWidget *> fields = {TypeRessource[0], TypeRessource[1], TypeRessource[2], Civilite, NomRessource,
                               PrenomRessource, AdrRessource, ComplementRessource, CpRessource, VilleRessource,
                               PaysRessource, EtatRessource, TelephoneRessource, MobileRessource, FaxRessource,
                               MailRessource, AnnivRess, LibProfilHoraire};
    FormBehaviour::installFieldNavigation(fields);
    FormBehaviour::installFieldNavigation({LibContrat, DateDebContrat, DateFinContrat, CommentContrat});
    FormBehaviour::installFieldNavigation({LibMemo, DateMemo, TitreMemo, CommentMemo});
    FormBehaviour::installFieldNavigation({CivAyant, NomAyant, PrenomAyant, LibParente, DtNaissAyant});
    // Called once the tabs are built, because it works on the children of the card.
    FormBehaviour::installSelectAllOnEntryForChildren(this);
    QWidget::setTabOrder(CodeRessource, TypeRessource[0]);
    // The last two entries, AnnivRess and LibProfilHoraire, stay out of the Tab chain. With 18
    // fields i runs from 0 to 14, so the final link is FaxRessource to MailRessource.
    for (int i = 0; i + 1 < fields.size() - 2; ++i)
        QWidget::setTabOrder(fields[i], fields[i + 1]);

    // A date box is completed when it is left; the contract start and the memo date take
    // today's date when they are entered empty.
    for (QLineEdit *d : {AnnivRess, DateDebContrat, DateFinContrat, DateMemo, DtNaissAyant}) {
        // Ten characters are exactly the length of dd/MM/yyyy, the form in which the card writes
        // dates.
        d->setMaxLength(10);
        connect(d, &QLineEdit::editingFinished, this, [d] {
            // The text is put back only if completion changed it, so a box that is already
            // complete is left untouched.
            const QString done = General::CompleteDateText(d->text(), 1);
            if (done != d->text())
                d->setText(done);
        });
        // eventFilter fills in today's date for DateDebContrat and DateMemo only; the other three
        // boxes pass through it unchanged.
        d->installEventFilter(this);
    }
    resize(760, 600);
}

// The frames are numbered independently of their place on the page: 0 services, 1 picture, 2 kind,
// 3 name, 4 address. SSTab1_Click enables and disables them as one group.
void GesRessources::buildGeneralTab(QWidget *page)
{
    for (int i = 0; i < 5; ++i)
        Frm_TypeRessource[i] = frame(page, QStringLiteral("Frm_TypeRessource_") + QString::number(i));
    Frm_TypeRessource[0]->setTitle(QStringLiteral("Services :"));
    // Label first, code second. Loading, adding, refreshing and saving all rely on the code being
    // in column 1.
    ListViewServ = subList(Frm_TypeRessource[0], QStringLiteral("ListViewServ"), {QStringLiteral("Libellé"), QStringLiteral("Code")}, {140, 60});
    AjoutService = Button(Frm_TypeRessource[0], QStringLiteral("AjoutService"), QStringLiteral("+"), QStringLiteral("Ajouter un service (F8)"));
    SuppService = Button(Frm_TypeRessource[0], QStringLiteral("SuppService"), QStringLiteral("-"), QStringLiteral("Supprimer le service (Suppr)"));
    DeroutServ = Button(Frm_TypeRessource[0], QStringLiteral("DeroutServ"), QStringLiteral("..."),
                        QStringLiteral("Cliquez ici pour avoir la liste des codes services"));
    SuppService->setEnabled(false);
    {
        auto *g = new QGridLayout(Frm_TypeRessource[0]);
        g->addWidget(ListViewServ, 0, 0, 4, 1);
        g->addWidget(AjoutService, 0, 1);
        g->addWidget(SuppService, 1, 1);
        g->addWidget(DeroutServ, 2, 1);
    }
    PhotoImg = Label(Frm_TypeRessource[1], QStringLiteral("PhotoImg"), QString());
    PhotoImg->setFixedSize(96, 96);
    PhotoImg->setFrameShape(QFrame::StyledPanel);
    // ShowResourceImage asks for a picture of 256 by 256, and the label scales it to its own 96 by
    // 96.
    PhotoImg->setScaledContents(true);
    Btn_Photo = Button(Frm_TypeRessource[1], QStringLiteral("Btn_Photo"), QStringLiteral("Photo..."));
    Btn_PhotoOff = Button(Frm_TypeRessource[1], QStringLiteral("Btn_PhotoOff"), QStringLiteral("Aucune"));
    {
        auto *g = new QGridLayout(Frm_TypeRessource[1]);
        g->addWidget(PhotoImg, 0, 0, 2, 1);
        g->addWidget(Btn_Photo, 0, 1);
        g->addWidget(Btn_PhotoOff, 1, 1);
    }
    {
        auto *g = new QGridLayout(Frm_TypeRessource[2]);
        for (int i = 0; i < 3; ++i) {
            // The three buttons share one parent, so Qt lets only one be checked at a time. The
            // index of a button is the stored kind: 0 human, 1 material, 2 to be defined.
            TypeRessource[i] = new QRadioButton(Frm_TypeRessource[2]);
            TypeRessource[i]->setObjectName(QStringLiteral("TypeRessource_") + QString::number(i));
            g->addWidget(TypeRessource[i], i, 0);
            // The clicked signal answers the user and not setChecked, so code that sets the kind
            // itself has to call ShowResourceImage afterwards, as FirstActivation does.
            connect(TypeRessource[i], &QRadioButton::clicked, this, &GesRessources::ShowResourceImage);
        }
        TypeRessource[0]->setChecked(true);
        ImgRessource = Label(Frm_TypeRessource[2], QStringLiteral("ImgRessource"), QString());
        ImgRessource->setFixedSize(32, 32);
        g->addWidget(ImgRessource, 0, 1, 3, 1);
    }
    Civilite = combo(Frm_TypeRessource[3], QStringLiteral("Civilite"), QStringLiteral("Saisissez la civilité"));
    NomRessource = edit(Frm_TypeRessource[3], QStringLiteral("NomRessource"), 60, QStringLiteral("Saisissez le nom"));
    PrenomRessource = edit(Frm_TypeRessource[3], QStringLiteral("PrenomRessource"), 60, QStringLiteral("Saisissez le prénom"));
    {
        auto *g = new QGridLayout(Frm_TypeRessource[3]);
        g->addWidget(Label(Frm_TypeRessource[3], QStringLiteral("Lbl_Civ"), QStringLiteral("Civ :")), 0, 0);
        g->addWidget(Civilite, 0, 1);
        g->addWidget(Label(Frm_TypeRessource[3], QStringLiteral("Lbl_Nom"), QStringLiteral("Nom :")), 1, 0);
        g->addWidget(NomRessource, 1, 1);
        g->addWidget(Label(Frm_TypeRessource[3], QStringLiteral("Lbl_Prenom"), QStringLiteral("Prénom :")), 2, 0);
        g->addWidget(PrenomRessource, 2, 1);
    }
    QWidget *a = Frm_TypeRessource[4];
    AdrRessource = edit(a, QStringLiteral("AdrRessource"), 60, QStringLiteral("Saisissez l'adresse"));
    ComplementRessource = edit(a, QStringLiteral("ComplementRessource"), 60, QStringLiteral("Saisissez le complément d'adresse"));
    CpRessource = edit(a, QStringLiteral("CpRessource"), 10, QStringLiteral("Saisissez le Code Postal"));
    VilleRessource = edit(a, QStringLiteral("VilleRessource"), 60, QStringLiteral("Saisissez la Ville"));
    PaysRessource = edit(a, QStringLiteral("PaysRessource"), 60, QStringLiteral("Saisissez le Pays"));
    EtatRessource = edit(a, QStringLiteral("EtatRessource"), 60, QStringLiteral("Saisissez l'état"));
    TelephoneRessource = edit(a, QStringLiteral("TelephoneRessource"), 20, QStringLiteral("Saisissez le téléphone"));
    MobileRessource = edit(a, QStringLiteral("MobileRessource"), 20, QStringLiteral("Saisissez le mobile"));
    FaxRessource = edit(a, QStringLiteral("FaxRessource"), 20, QStringLiteral("Saisissez le Fax"));
    MailRessource = edit(a, QStringLiteral("MailRessource"), 80, QStringLiteral("Saisissez l'adresse mail"));
    {
        auto *g = new QGridLayout(a);
        const QList<QPair<const char *, QLineEdit *>> rows = {
            {"Adresse :", AdrRessource}, {"Complément :", ComplementRessource}, {"CP :", CpRessource},
            {"Ville :", VilleRessource}, {"Pays :", PaysRessource}, {"Etat :", EtatRessource},
            {"Téléphone :", TelephoneRessource}, {"Mobile :", MobileRessource}, {"Fax :", FaxRessource},
            {"Email :", MailRessource}};
        for (int i = 0; i < rows.size(); ++i) {
            // The first six rows fill the left pair of columns and the rest start again at the top
            // of the right pair: i = 5 (Etat) lands on row 5, column 0, and i = 6 (Téléphone) on
            // row 0, column 2.
            const int r = i < 6 ? i : i - 6, c = i < 6 ? 0 : 2;
            g->addWidget(Label(a, QStringLiteral("Lbl_") + rows[i].second->objectName(), QString::fromUtf8(rows[i].first)), r, c);
            g->addWidget(rows[i].second, r, c + 1);
        }
        g->setColumnStretch(1, 1);
        g->setColumnStretch(3, 1);
    }
    auto *g = new QGridLayout(page);
    g->addWidget(Frm_TypeRessource[2], 0, 0);
    g->addWidget(Frm_TypeRessource[3], 0, 1);
    g->addWidget(Frm_TypeRessource[1], 0, 2);
    g->addWidget(Frm_TypeRessource[4], 1, 0, 1, 2);
    g->addWidget(Frm_TypeRessource[0], 1, 2);
    g->setColumnStretch(1, 2);
    g->setColumnStretch(2, 2);

    connect(AjoutService, &QPushButton::clicked, this, &GesRessources::AjoutService_Click);
    connect(SuppService, &QPushButton::clicked, this, &GesRessources::SuppService_Click);
    connect(DeroutServ, &QPushButton::clicked, this, &GesRessources::DeroutServ_Click);
    connect(Btn_Photo, &QPushButton::clicked, this, &GesRessources::Btn_Photo_Click);
    connect(Btn_PhotoOff, &QPushButton::clicked, this, &GesRessources::Btn_PhotoOff_Click);
}

// Builds the contract list, the form for one contract and the skills list. Double-clicking a
// contract, or pressing Enter on it, goes through ListViewContrat_DblClick.
void GesRessources::buildProfessionalTab(QWidget *page)
{
    for (int i = 0; i < 3; ++i)
        Frm_Contrat[i] = frame(page, QStringLiteral("Frm_Contrat_") + QString::number(i));
    Frm_Contrat[0]->setTitle(QStringLiteral("Contrats :"));
    // The fourth width is 0, so NoContrat is present in each row but hidden from the user.
    ListViewContrat = subList(Frm_Contrat[0], QStringLiteral("ListViewContrat"),
                              {QStringLiteral("Contrat"), QStringLiteral("Début"), QStringLiteral("Fin"), QStringLiteral("NoContrat")},
                              {150, 80, 80, 0});
    ListViewContrat->setToolTip(QStringLiteral("Liste des contrats"));
    (new QVBoxLayout(Frm_Contrat[0]))->addWidget(ListViewContrat);
    QWidget *f = Frm_Contrat[1];
    LibContrat = combo(f, QStringLiteral("LibContrat"), QStringLiteral("Sélectionnez un contrat"));
    CodeContrat = combo(f, QStringLiteral("CodeContrat"));
    CodeContrat->hide();
    RgContrat = hidden(f, QStringLiteral("RgContrat"));
    DetContrat = Button(f, QStringLiteral("DetContrat"), QStringLiteral("..."), QStringLiteral("Cliquez ici pour avoir la liste des codes contrats"));
    DateDebContrat = edit(f, QStringLiteral("DateDebContrat"), 10, QStringLiteral("Saisissez la date de début du contrat"));
    DateFinContrat = edit(f, QStringLiteral("DateFinContrat"), 10, QStringLiteral("Saisissez la date de fin du contrat"));
    CommentContrat = new QPlainTextEdit(f);
    CommentContrat->setObjectName(QStringLiteral("CommentContrat"));
    CommentContrat->setToolTip(QStringLiteral("Saisissez un commentaire pour le contrat"));
    // Without this, Tab would insert a tab character in the comment instead of moving to the next
    // control.
    CommentContrat->setTabChangesFocus(true);
    Valid_Contrat = Button(f, QStringLiteral("Valid_Contrat"), QStringLiteral("Valider"), QStringLiteral("Cliquer ici pour valider le contrat"));
    Aba_Contrat = Button(f, QStringLiteral("Aba_Contrat"), QStringLiteral("Abandonner"), QStringLiteral("Cliquez ici pour abandonner la saisie en cours"));
    Supp_Contrat = Button(f, QStringLiteral("Supp_Contrat"), QStringLiteral("Supprimer"), QStringLiteral("Cliquez ici pour supprimer le contrat"));
    {
        auto *g = new QGridLayout(f);
        g->addWidget(Label(f, QStringLiteral("Lbl_TypeContrat"), QStringLiteral("Type de Contrat :")), 0, 0);
        g->addWidget(LibContrat, 0, 1, 1, 2);
        g->addWidget(DetContrat, 0, 3);
        g->addWidget(Label(f, QStringLiteral("Lbl_Du"), QStringLiteral("Du :")), 1, 0);
        g->addWidget(DateDebContrat, 1, 1);
        g->addWidget(Label(f, QStringLiteral("Lbl_Au"), QStringLiteral("Au :")), 1, 2);
        g->addWidget(DateFinContrat, 1, 3);
        g->addWidget(Label(f, QStringLiteral("Lbl_CommentContrat"), QStringLiteral("Commentaire :")), 2, 0, 1, 4);
        g->addWidget(CommentContrat, 3, 0, 1, 4);
        auto *b = new QHBoxLayout;
        for (QPushButton *x : {Valid_Contrat, Aba_Contrat, Supp_Contrat})
            b->addWidget(x);
        g->addLayout(b, 4, 0, 1, 4);
    }
    Frm_Contrat[2]->setTitle(QStringLiteral("Compétences :"));
    // The hidden third column holds the number of the skill, which SaveResource reads back when it
    // writes the skills.
    ListView2 = subList(Frm_Contrat[2], QStringLiteral("ListView2"),
                        {QStringLiteral("Domaine"), QStringLiteral("Libellé"), QStringLiteral("Noid")}, {160, 200, 0});
    Ajout_Ress = Button(Frm_Contrat[2], QStringLiteral("Ajout_Ress"), QStringLiteral("+"), QStringLiteral("Cliquez ici pour ajouter une compétence"));
    Supp_Ress = Button(Frm_Contrat[2], QStringLiteral("Supp_Ress"), QStringLiteral("-"), QStringLiteral("Cliquez ici pour supprimer la compétence sélectionnée"));
    DeroutComp = Button(Frm_Contrat[2], QStringLiteral("DeroutComp"), QStringLiteral("..."), QStringLiteral("Cliquez ici pour créer/modifier les compétences"));
    Supp_Ress->setEnabled(false);
    {
        auto *g = new QGridLayout(Frm_Contrat[2]);
        g->addWidget(ListView2, 0, 0, 4, 1);
        g->addWidget(Ajout_Ress, 0, 1);
        g->addWidget(Supp_Ress, 1, 1);
        g->addWidget(DeroutComp, 2, 1);
    }
    auto *g = new QGridLayout(page);
    g->addWidget(Frm_Contrat[0], 0, 0);
    g->addWidget(Frm_Contrat[1], 0, 1);
    g->addWidget(Frm_Contrat[2], 1, 0, 1, 2);
    g->setColumnStretch(0, 1);
    g->setColumnStretch(1, 1);
    connect(ListViewContrat, &QTreeWidget::itemDoubleClicked, this, [this] { ListViewContrat_DblClick(); });
    connect(Valid_Contrat, &QPushButton::clicked, this, &GesRessources::Valid_Contrat_Click);
    // Abandoning an entry means refreshing the whole tab, the same refresh that runs when the user
    // comes back to it.
    connect(Aba_Contrat, &QPushButton::clicked, this, &GesRessources::RefreshContractsTab);
    connect(Supp_Contrat, &QPushButton::clicked, this, &GesRessources::Supp_Contrat_Click);
    connect(DetContrat, &QPushButton::clicked, this, &GesRessources::DetContrat_Click);
    connect(Ajout_Ress, &QPushButton::clicked, this, &GesRessources::Ajout_Ress_Click);
    connect(Supp_Ress, &QPushButton::clicked, this, &GesRessources::Supp_Ress_Click);
    connect(DeroutComp, &QPushButton::clicked, this, &GesRessources::DeroutComp_Click);
    // Created after the controls of this tab, since it receives the card that owns them. ResetCard
    // and FirstActivation use it without testing the pointer, so it has to exist once the card is
    // constructed.
    Contracts = new ContractsPage(this);
}

// Builds the list of notes with its two move buttons above the form for one note. The list shows
// the comment as its last column, while RgMemo before it is hidden by its width of 0.
void GesRessources::buildNotesTab(QWidget *page)
{
    for (int i = 0; i < 2; ++i)
        Frm_Memo[i] = frame(page, QStringLiteral("Frm_Memo_") + QString::number(i));
    ListViewMemo = subList(Frm_Memo[0], QStringLiteral("ListViewMemo"),
                           {QStringLiteral("Date"), QStringLiteral("Libellé"), QStringLiteral("Titre"), QStringLiteral("RgMemo"),
                            QStringLiteral("Commentaire")},
                           {118, 150, 200, 0, 120});
    ListViewMemo->setToolTip(QStringLiteral("Liste des mémos"));
    VERSHAUTMEMO = Button(Frm_Memo[0], QStringLiteral("VERSHAUTMEMO"), QStringLiteral("▲"), QStringLiteral("Monter le mémo"));
    VERSBASMEMO = Button(Frm_Memo[0], QStringLiteral("VERSBASMEMO"), QStringLiteral("▼"), QStringLiteral("Descendre le mémo"));
    {
        auto *g = new QGridLayout(Frm_Memo[0]);
        g->addWidget(ListViewMemo, 0, 0, 3, 1);
        g->addWidget(VERSHAUTMEMO, 0, 1);
        g->addWidget(VERSBASMEMO, 1, 1);
    }
    QWidget *f = Frm_Memo[1];
    LibMemo = combo(f, QStringLiteral("LibMemo"), QStringLiteral("Sélectionnez le type de mémo"));
    CodeMemo = combo(f, QStringLiteral("CodeMemo"));
    CodeMemo->hide();
    RgMemo = hidden(f, QStringLiteral("RgMemo"));
    DetMemo = Button(f, QStringLiteral("DetMemo"), QStringLiteral("..."), QStringLiteral("Cliquez ici pour avoir la liste des codes mémos"));
    DateMemo = edit(f, QStringLiteral("DateMemo"), 10);
    TitreMemo = edit(f, QStringLiteral("TitreMemo"), 120, QStringLiteral("Saisissez le titre du mémo"));
    CommentMemo = new QPlainTextEdit(f);
    CommentMemo->setObjectName(QStringLiteral("CommentMemo"));
    CommentMemo->setToolTip(QStringLiteral("Saisissez un commentaire pour le mémo"));
    CommentMemo->setTabChangesFocus(true);
    Valid_Memo = Button(f, QStringLiteral("Valid_Memo"), QStringLiteral("Valider"), QStringLiteral("Valider le mémo"));
    Aba_Memo = Button(f, QStringLiteral("Aba_Memo"), QStringLiteral("Abandonner"), QStringLiteral("Abandonner la saisie en cours"));
    Supp_Memo = Button(f, QStringLiteral("Supp_Memo"), QStringLiteral("Supprimer"), QStringLiteral("Supprimer le mémo"));
    ImprMemo = Button(f, QStringLiteral("ImprMemo"), QStringLiteral("Imprimer"), QStringLiteral("Imprimer"));
    {
        auto *g = new QGridLayout(f);
        g->addWidget(Label(f, QStringLiteral("Lbl_TypeMemo"), QStringLiteral("Type Mémo :")), 0, 0);
        g->addWidget(LibMemo, 0, 1);
        g->addWidget(DetMemo, 0, 2);
        g->addWidget(Label(f, QStringLiteral("Lbl_DateMemo"), QStringLiteral("Date Mémo :")), 0, 3);
        g->addWidget(DateMemo, 0, 4);
        g->addWidget(Label(f, QStringLiteral("Lbl_TitreMemo"), QStringLiteral("Titre Mémo :")), 1, 0);
        g->addWidget(TitreMemo, 1, 1, 1, 4);
        g->addWidget(Label(f, QStringLiteral("Lbl_CommentMemo"), QStringLiteral("Commentaire Mémo :")), 2, 0, 1, 5);
        g->addWidget(CommentMemo, 3, 0, 1, 5);
        auto *b = new QHBoxLayout;
        for (QPushButton *x : {Valid_Memo, Aba_Memo, Supp_Memo, ImprMemo})
            b->addWidget(x);
        g->addLayout(b, 4, 0, 1, 5);
        g->setColumnStretch(1, 1);
    }
    auto *v = new QVBoxLayout(page);
    v->addWidget(Frm_Memo[0], 1);
    v->addWidget(Frm_Memo[1], 1);
    connect(ListViewMemo, &QTreeWidget::itemDoubleClicked, this, [this] { ListViewMemo_DblClick(); });
    connect(Valid_Memo, &QPushButton::clicked, this, &GesRessources::Valid_Memo_Click);
    connect(Aba_Memo, &QPushButton::clicked, this, &GesRessources::RefreshMemosTab);
    connect(Supp_Memo, &QPushButton::clicked, this, &GesRessources::Supp_Memo_Click);
    connect(ImprMemo, &QPushButton::clicked, this, &GesRessources::ImprMemo_Click);
    connect(DetMemo, &QPushButton::clicked, this, &GesRessources::DetMemo_Click);
    // The argument is the direction of the move: -1 goes up the list and 1 goes down.
    connect(VERSHAUTMEMO, &QPushButton::clicked, this, [this] { MoveMemo(-1); });
    connect(VERSBASMEMO, &QPushButton::clicked, this, [this] { MoveMemo(1); });
    // As for the contracts, the page object comes after the controls of its tab.
    Memos = new MemosPage(this);
}

// Frame 0 lists the dependants, frame 1 edits one of them, and frame 2, placed across the top,
// holds the birthday of the resource itself.
void GesRessources::buildPersonalTab(QWidget *page)
{
    for (int i = 0; i < 3; ++i)
        Frm_Perso[i] = frame(page, QStringLiteral("Frm_Perso_") + QString::number(i));
    Frm_Perso[0]->setTitle(QStringLiteral("Ayants droit :"));
    ListViewAyant = subList(Frm_Perso[0], QStringLiteral("ListViewAyant"),
                            {QStringLiteral("Parenté"), QStringLiteral("Nom Prénom"), QStringLiteral("Dt Naiss"), QStringLiteral("RgAyant")},
                            {120, 220, 96, 0});
    (new QVBoxLayout(Frm_Perso[0]))->addWidget(ListViewAyant);
    QWidget *f = Frm_Perso[1];
    CivAyant = combo(f, QStringLiteral("CivAyant"), QStringLiteral("Saisissez le sexe"));
    NomAyant = edit(f, QStringLiteral("NomAyant"), 60, QStringLiteral("Saisissez le nom"));
    PrenomAyant = edit(f, QStringLiteral("PrenomAyant"), 60, QStringLiteral("Saisissez le prénom"));
    LibParente = combo(f, QStringLiteral("LibParente"), QStringLiteral("Sélectionnez la parenté"));
    CodeParente = combo(f, QStringLiteral("CodeParente"));
    CodeParente->hide();
    DetParente = Button(f, QStringLiteral("DetParente"), QStringLiteral("..."), QStringLiteral("Cliquez ici pour avoir la liste des parentés"));
    DtNaissAyant = edit(f, QStringLiteral("DtNaissAyant"), 10, QStringLiteral("Saisissez la date de naissance"));
    RgAyant = hidden(f, QStringLiteral("RgAyant"));
    Valid_Ayant = Button(f, QStringLiteral("Valid_Ayant"), QStringLiteral("Valider"), QStringLiteral("Valider l'ayant droit"));
    Aba_Ayant = Button(f, QStringLiteral("Aba_Ayant"), QStringLiteral("Abandonner"), QStringLiteral("Abandonner la saisie en cours"));
    Supp_Ayant = Button(f, QStringLiteral("Supp_Ayant"), QStringLiteral("Supprimer"), QStringLiteral("Supprimer l'ayant droit"));
    {
        auto *g = new QGridLayout(f);
        g->addWidget(Label(f, QStringLiteral("Lbl_CivAyant"), QStringLiteral("Civ :")), 0, 0);
        g->addWidget(CivAyant, 0, 1);
        g->addWidget(Label(f, QStringLiteral("Lbl_NomAyant"), QStringLiteral("Nom :")), 1, 0);
        g->addWidget(NomAyant, 1, 1, 1, 2);
        g->addWidget(Label(f, QStringLiteral("Lbl_PrenomAyant"), QStringLiteral("Prénom :")), 2, 0);
        g->addWidget(PrenomAyant, 2, 1, 1, 2);
        g->addWidget(Label(f, QStringLiteral("Lbl_Parente"), QStringLiteral("Parenté :")), 3, 0);
        g->addWidget(LibParente, 3, 1);
        g->addWidget(DetParente, 3, 2);
        g->addWidget(Label(f, QStringLiteral("Lbl_DtNaiss"), QStringLiteral("Né(e) le :")), 4, 0);
        g->addWidget(DtNaissAyant, 4, 1);
        auto *b = new QHBoxLayout;
        for (QPushButton *x : {Valid_Ayant, Aba_Ayant, Supp_Ayant})
            b->addWidget(x);
        g->addLayout(b, 5, 0, 1, 3);
        g->setColumnStretch(1, 1);
    }
    // This date belongs to the main record and not to a dependant: rowFromCard reads it and
    // LoadResource fills it.
    AnnivRess = edit(Frm_Perso[2], QStringLiteral("AnnivRess"), 10, QStringLiteral("Saisissez la date d'anniversaire du particulier"));
    {
        auto *h = new QHBoxLayout(Frm_Perso[2]);
        h->addWidget(Label(Frm_Perso[2], QStringLiteral("Lbl_Anniv"), QStringLiteral("Anniversaire :")));
        h->addWidget(AnnivRess);
        h->addStretch(1);
    }
    auto *g = new QGridLayout(page);
    g->addWidget(Frm_Perso[2], 0, 0, 1, 2);
    g->addWidget(Frm_Perso[0], 1, 0);
    g->addWidget(Frm_Perso[1], 1, 1);
    connect(ListViewAyant, &QTreeWidget::itemDoubleClicked, this, [this] { ListViewAyant_DblClick(); });
    connect(Valid_Ayant, &QPushButton::clicked, this, &GesRessources::Valid_Ayant_Click);
    connect(Aba_Ayant, &QPushButton::clicked, this, &GesRessources::RefreshDependantsTab);
    connect(Supp_Ayant, &QPushButton::clicked, this, &GesRessources::Supp_Ayant_Click);
    connect(DetParente, &QPushButton::clicked, this, &GesRessources::DetParente_Click);
}

// --- Opening and closing ----------------------------------------------------------------------

qint64 GesRessources::resourceNumber() const
{
    // An empty text gives 0, so a number above 0 is the test for a stored resource used across the
    // card.
    return General::KeepDigits(NoRessource->text()).toLongLong();
}

// What a tab page needs from the card: the tab widget, the current number and a way to report a
// failure. The number is passed as a function because it changes while the card is open, from 0 to
// the new number at the first save. A failure during opening only raises CloseRequested, so that
// ResetCard can stop before its next step; later it closes the card.
SubRecordTab::Host GesRessources::pageHost()
{
    return {SSTab1, [this] { return resourceNumber(); }, [this] {
                if (Activated)
                    closeCard();
                else
                    CloseRequested = true;
            }};
}

void GesRessources::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // A window can be shown several times, for example after being minimised; the opening sequence
    // must not run again on a card in use.
    if (Activated)
        return;
    FirstActivation();
}

// The close is posted to the event loop, so the calling handler can finish first. Control
// therefore comes back to the caller, which must return by itself. Once closeEvent has started,
// further requests are ignored.
void GesRessources::closeCard()
{
    if (m_closing)
        return;
    QTimer::singleShot(0, this, [this] { close(); });
}

// The order matters: rights, then choice lists, then a blank card, then the stored record. Loading
// selects stored values in the lists, so they must be filled by then, and the blanking would wipe
// a record loaded earlier.
void GesRessources::FirstActivation()
{
    Btn_HistoRessource->setEnabled(false);
    // Read first, because ResetCard reaches SSTab1_Click, which enables the frames according to
    // these rights.
    CardRights = lecturesbase::RightsFor(ScreenCodes::Ressources);
    premjour->clear();
    premjour->addItems({QStringLiteral("Lundi"), QStringLiteral("Mardi"), QStringLiteral("Mercredi"), QStringLiteral("Jeudi"),
                        QStringLiteral("Vendredi"), QStringLiteral("Samedi"), QStringLiteral("Dimanche")});
    // While this flag is up, LibProfilHoraire_Click returns at once, so filling the list does not
    // touch the profile button, the star or the week display.
    FillingProfiles = true;
    CodeProfilHoraire->clear();
    LibProfilHoraire->clear();
    // The two lists are kept in step: the entry at a given position in one is the number of the
    // profile named at the same position in the other. Position 0 is "no profile", stored as 0 and
    // shown as "/".
    CodeProfilHoraire->addItem(QStringLiteral("0"));
    LibProfilHoraire->addItem(QStringLiteral("/"));
    LibProfilHoraire->setCurrentIndex(0);
    FillingProfiles = false;
    Civilite->clear();
    CivAyant->clear();
    // The position in the list is the stored value, 0 to 2, for the resource's own title.
    for (int i = 0; i < 3; ++i) {
        Civilite->addItem(Civilities[0][i]);
        CivAyant->addItem(Civilities[0][i]);
    }
    CivAyant->setCurrentIndex(0);
    // The reads stop at the first one that fails, and the card closes without going further.
    if (!FillMemoTypeCombo() || !FillRelationshipCombo() || !LoadProfileList()) {
        closeCard();
        return;
    }
    // Activated is still false here, so this call blanks the card; the same method closes it later
    // on.
    ResetCard();
    if (CloseRequested) {
        closeCard();
        return;
    }
    // From here on a failing page closes the card directly through pageHost, and ResetCard closes
    // instead of blanking.
    Activated = true;
    if (MemoNoRessource->text().isEmpty()) {
        setWindowTitle(windowTitle() + QStringLiteral(" - CREATION"));
    } else {
        // Copied only after ResetCard, whose page refreshes thus ran with number 0, and before the
        // lock and the load, which take the number from resourceNumber().
        NoRessource->setText(MemoNoRessource->text());
        // Whoever opened the card, the resource is this workstation's while it is open.
        if (!lecturesbase::TakeLock(3, resourceNumber()) || !LoadResource() || !Contracts->FillList()) {
            // The conditions are tried in order and the first failure stops the rest, so a record
            // is not loaded without its lock.
            closeCard();
            return;
        }
        // LoadResource set the kind and the picture name by code, which does not emit clicked, so
        // the images are refreshed here.
        ShowResourceImage();
        setWindowTitle(windowTitle() + QStringLiteral(" - MODIFICATION"));
        Btn_HistoRessource->setEnabled(true);
    }
    if (!NoRessource->text().isEmpty()) {
        if (!ListSkills()) {
            closeCard();
            return;
        }
        // Stored values that no longer exist, such as a title, a service or a profile, were
        // gathered in OpeningMissing during the load and are told together.
        OpeningMissing.tell();
        RefreshContractsTab();
        if (!CloseRequested)
            RefreshMemosTab();
        if (!CloseRequested)
            RefreshDependantsTab();
        if (CloseRequested)
            return;
    }
    HorGraphique->setChecked(true);
    // setChecked does not emit clicked, so the handler is called directly.
    HorGraphique_Click();
    // The label and the two colours lie outside the tabs, so SSTab1_Click does not disable them.
    // They are blocked here for a stored resource that the user may not modify; in creation they
    // stay open.
    if (!MemoNoRessource->text().isEmpty() && !CardRights[1]) {
        CodeRessource->setReadOnly(true);
        PicFond->setEnabled(false);
        PicTexte->setEnabled(false);
    }
    // The load selected the profile with FillingProfiles raised, so the button, the star and the
    // week are brought up to date now.
    LibProfilHoraire_Click();
}

// Has two roles, chosen by Activated. During opening it blanks the card and refreshes its tabs; on
// an open card it closes the window, which is what Abandonner and the end of Valider rely on.
void GesRessources::ResetCard()
{
    if (Activated) {
        closeCard();
        return;
    }
    ImagesFolder = Images::ImagesFolder();
    // Without a picture folder there is nothing to choose from, so both picture buttons are
    // disabled.
    Btn_Photo->setEnabled(!ImagesFolder.isEmpty());
    Btn_PhotoOff->setEnabled(!ImagesFolder.isEmpty());
    CodeRessource->clear();
    Civilite->setCurrentIndex(Civilite->count() > 0 ? 0 : -1);
    Contracts->SelectedRank.clear();
    for (QLineEdit *e : {NomRessource, PrenomRessource, AdrRessource, ComplementRessource, CpRessource, VilleRessource,
                         PaysRessource, EtatRessource, TelephoneRessource, MobileRessource, AnnivRess, FaxRessource, MailRessource})
        e->clear();
    SkillRowCounter = 0;
    {
        // The signal is blocked so that SSTab1_Click runs once, by the explicit call below.
        // Relying on the signal would not do, as none is sent when tab 0 is already current.
        const QSignalBlocker block(SSTab1);
        SSTab1->setCurrentIndex(0);
    }
    SSTab1_Click();
    if (!FillContractTypeCombo()) {
        // No close from here: FirstActivation tests the flag as soon as this method returns and
        // closes the card itself.
        CloseRequested = true;
        return;
    }
    // Each refresh can raise CloseRequested through pageHost, so the flag is tested before the
    // next one; otherwise one failure could be followed by further reads and messages.
    RefreshContractsTab();
    if (!CloseRequested)
        RefreshMemosTab();
    if (!CloseRequested)
        RefreshDependantsTab();
    if (!CloseRequested) {
        ShowResourceImage();
        if (CodeRessource->isEnabled())
            CodeRessource->setFocus();
    }
}

// Enables the frames of the shown tab only, and only with the right to modify. On an open card it
// then refreshes the contracts, notes or dependants tab being entered, which is the same refresh
// as the Abandonner button of that tab: an entry left unfinished there is not kept.
void GesRessources::SSTab1_Click()
{
    const int shown = SSTab1->currentIndex();
    auto frames = [this](int tab) -> QList<QGroupBox *> {
        switch (tab) {
        case 0: return {Frm_TypeRessource.begin(), Frm_TypeRessource.end()};
        case 1: return {Frm_Horaire.begin(), Frm_Horaire.end()};
        case 2: return {Frm_Contrat.begin(), Frm_Contrat.end()};
        case 3: return {Frm_Memo.begin(), Frm_Memo.end()};
        default: return {Frm_Perso.begin(), Frm_Perso.end()};
        }
    };
    for (int t = 0; t < 5; ++t)
        for (QGroupBox *g : frames(t))
            g->setEnabled(CardRights[1] && t == shown);
    // During opening only the enabling above applies; ResetCard and FirstActivation call the
    // refreshes themselves, in their own order.
    if (!CardRights[1] || !Activated)
        return;
    switch (shown) {
    case 0: TypeRessource[0]->setFocus(); break;
    case 2: RefreshContractsTab(); break;
    case 3: RefreshMemosTab(); break;
    case 4: RefreshDependantsTab(); break;
    default: break;
    }
}

void GesRessources::Quitter_Click() { close(); }

// Esc and the close box go through the closing step too.
void GesRessources::reject() { close(); }

// The one place that gives back what the card holds. m_closing goes up first, so that a closeCard
// called from now on does nothing. The lock kind 3 must match the one taken in FirstActivation.
void GesRessources::closeEvent(QCloseEvent *e)
{
    m_closing = true;
    lecturesbase::ReleaseLocks(3);
    ResourceFormOpen = false;
    e->accept();
    // The base version is called on purpose: it ends the modal run, whereas the override would
    // call close() again and come back here.
    QDialog::reject();
}

// Receives the events of the date boxes and the lists. The tests go from the specific to the
// general: service keys, then Enter on lists of records, then the Enter and Esc moves shared by
// the trees. Moving the last test up would take Enter away from the record lists.
bool GesRessources::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::FocusIn && (o == DateDebContrat || o == DateMemo)) {
        auto *d = static_cast<QLineEdit *>(o);
        if (d->text().isEmpty())
            d->setText(Clock::today().toString(QStringLiteral("dd/MM/yyyy")));
        // Returning false lets the box handle its focus as usual, now with today's date in it if
        // it was empty.
        return false;
    }
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (o == ListViewServ || o == ListView2) {
            // F8 and Delete repeat the two service buttons and work in the services list only.
            if (k->key() == Qt::Key_F8 && o == ListViewServ) {
                AjoutService_Click();
                return true;
            }
            if (k->key() == Qt::Key_Delete && o == ListViewServ) {
                SuppService_Click();
                return true;
            }
        }
        if (o == ListViewContrat || o == ListViewMemo || o == ListViewAyant) {
            // Enter opens the current row as a double click does, and returns before the general
            // rule below could move the focus instead.
            if (enter) {
                if (o == ListViewContrat)
                    ListViewContrat_DblClick();
                else if (o == ListViewMemo)
                    ListViewMemo_DblClick();
                else
                    ListViewAyant_DblClick();
                return true;
            }
        }
        // Handling the keys here keeps them from QDialog, where Enter could press a default button
        // and Esc would close the card.
        if (qobject_cast<QTreeWidget *>(o)) {
            if (enter) {
                focusNextChild();
                return true;
            }
            if (k->key() == Qt::Key_Escape) {
                focusPreviousChild();
                return true;
            }
        }
    }
    return QDialog::eventFilter(o, e);
}

// --- The record -------------------------------------------------------------------------------

ResourceRow GesRessources::rowFromCard() const
{
    // Copies the controls into a row without checking or changing anything; Valider_Click checks
    // the label beforehand. The number is 0 for a resource that is not stored yet.
    ResourceRow r;
    r.noid = resourceNumber();
    r.libelle = CodeRessource->text();
    // Kind 0 is the fallback, so the first radio button does not need to be tested.
    r.typeressource = TypeRessource[1]->isChecked() ? 1 : TypeRessource[2]->isChecked() ? 2 : 0;
    r.civilite = StoredChoice::Value(Civilite, StoredChoice::Positions(3), QStringLiteral("0")).toInt();
    r.nom = NomRessource->text();
    r.prenom = PrenomRessource->text();
    r.adresse = AdrRessource->text();
    r.complement = ComplementRessource->text();
    r.cp = CpRessource->text();
    r.ville = VilleRessource->text();
    r.pays = PaysRessource->text();
    r.etat = EtatRessource->text();
    r.telephone = TelephoneRessource->text();
    r.mobile = MobileRessource->text();
    r.fax = FaxRessource->text();
    r.mail = MailRessource->text();
    r.anniversaire = General::ParseDayFirstDate(AnnivRess->text());
    r.coulfond = PicFond->value();
    r.coultexte = PicTexte->value();
    // The shown name is turned into a number through the list of numbers kept in step with it. "/"
    // at position 0 gives 0, no profile.
    r.noidprofil = StoredChoice::Value(LibProfilHoraire, StoredChoice::ItemTexts(CodeProfilHoraire), QStringLiteral("0")).toLongLong();
    r.nomico = NomIco->text();
    return r;
}

// Turns a failed save into one message. A failure in the extra write stays silent here, because
// the caller that asked for it tells it; SaveResource reports it through extraFailed.
void GesRessources::showSaveFailure(const SaveReport &rep, Tx::Outcome r)
{
    switch (rep.fault) {
    case SaveFault::NoRight:
        // The argument uses the same numbering as CardRights: 0 create, 1 modify, 2 delete.
        // NoRessource is filled only after a successful save, so a refused creation still has
        // number 0 and gets the text for creation.
        Msg::MsgBox(NoRightText(resourceNumber() > 0 ? 1 : 0), Msg::Ok | Msg::Exclamation, QStringLiteral("Droits"));
        break;
    case SaveFault::NumberRead:
    case SaveFault::TooHigh:
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des ") + EntityTerms::Plural(ResourceTerms), Msg::Ok | Msg::Critical, kErr);
        break;
    case SaveFault::RowWrite:
        // The engine's words and the statement went to the log.
        Msg::MsgBox(UpdateErrorText(), Msg::Ok | Msg::Critical, kErr);
        break;
    case SaveFault::SkillsWrite:
        Msg::MsgBox(QStringLiteral("Erreur lors de la mise à jour des compétences"), Msg::Ok | Msg::Critical, kErr);
        break;
    case SaveFault::Extra:
        break;   // the sub-record has its own message
    default:
        // Reached when no particular fault was reported, for which the general update message is
        // used.
        if (r != Tx::Outcome::Done)
            Msg::MsgBox(UpdateErrorText(), Msg::Ok | Msg::Critical, kErr);
        break;
    }
}

// Writes the main record and the services, the skills if asked for, and an optional extra write
// passed by a caller, all in one call to the store. Returns true only when everything is done;
// otherwise the user has been told, except for a missing database or a fault in extra. extraFailed
// may be null.
bool GesRessources::SaveResource(const ExtraWrite &extra, bool withSkills, bool *extraFailed)
{
    if (extraFailed)
        *extraFailed = false;
    if (!SharedDatabase)
        return false;
    ResourceRow row = rowFromCard();
    // The whole list is sent, including rows marked as gone, so a service leaves the resource only
    // if its row was removed.
    QStringList services;
    for (int i = 0; i < ListViewServ->topLevelItemCount(); ++i)
        services << ListViewServ->topLevelItem(i)->text(1);
    QVector<qint64> skills;
    // Column 2 is the hidden number of the skill, not one of the two visible texts.
    for (int i = 0; i < ListView2->topLevelItemCount(); ++i)
        skills << ListView2->topLevelItem(i)->text(2).toLongLong();
    SaveReport rep;
    // A null pointer means that the skills are not part of this save, which differs from an empty
    // list, meaning that the resource has none.
    const Tx::Outcome r = Resources::SaveResource(*SharedDatabase, &row, services, withSkills ? &skills : nullptr, CardRights, &rep, extra);
    if (r != Tx::Outcome::Done) {
        // The last try's own fault: one that failed in extra is told by the caller.
        if (extraFailed)
            *extraFailed = rep.fault == SaveFault::Extra;
        showSaveFailure(rep, r);
        return false;
    }
    // The number may have been given by this save. Once a new resource is stored as, say, 57,
    // NoRessource reads "57", and a second save from the same card modifies that record instead of
    // creating another.
    NoRessource->setText(QString::number(row.noid));
    Btn_HistoRessource->setEnabled(true);
    return true;
}

// Fills the card from the stored record, services included. Returns false after telling the user
// why, and the caller then closes the card. The choice lists must already be filled, since stored
// values are selected in them.
bool GesRessources::LoadResource()
{
    ResourceRow r;
    const LoadResult res = Resources::LoadResource(*SharedDatabase, resourceNumber(), &r);
    // The result is already in res; clearing the error keeps this read from leaving one behind on
    // the shared database object.
    SharedDatabase->clearError();
    if (res == LoadResult::Failed) {
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture ") + EntityTerms::OfSingular(ResourceTerms), Msg::Ok | Msg::Critical, kErr);
        return false;
    }
    if (res == LoadResult::NotFound) {
        Msg::MsgBox(GoneText(), Msg::Ok | Msg::Exclamation, QStringLiteral("Disparition"));
        return false;
    }
    CodeRessource->setText(r.libelle);
    TypeRessource[r.typeressource]->setChecked(true);
    // A stored value that is not among the three positions is noted in OpeningMissing, to be told
    // at the end of the opening.
    StoredChoice::Select(Civilite, StoredChoice::Positions(3), QString::number(r.civilite), &OpeningMissing, QStringLiteral("Civilité"));
    QLineEdit *boxes[] = {NomRessource, PrenomRessource, AdrRessource, ComplementRessource, CpRessource, VilleRessource,
                          PaysRessource, EtatRessource, TelephoneRessource, MobileRessource, FaxRessource, MailRessource};
    // Must stay in the same order as the boxes above and hold the same number of entries, as the
    // loop pairs the two arrays by position.
    const QString *texts[] = {&r.nom, &r.prenom, &r.adresse, &r.complement, &r.cp, &r.ville, &r.pays, &r.etat,
                              &r.telephone, &r.mobile, &r.fax, &r.mail};
    for (int i = 0; i < 12; ++i)
        boxes[i]->setText(*texts[i]);
    PicFond->setValue(r.coulfond);
    PicTexte->setValue(r.coultexte);
    // An invalid date is the form of "no birthday" and is shown as an empty box.
    AnnivRess->setText(r.anniversaire.isValid() ? r.anniversaire.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    NomIco->setText(r.nomico);
    Supprimer->setEnabled(CardRights[2]);
    if (!LoadResourceServices())
        return false;
    // Selecting the profile must not trigger its handler yet; FirstActivation calls it once the
    // card is complete.
    FillingProfiles = true;
    StoredChoice::Select(LibProfilHoraire, StoredChoice::ItemTexts(CodeProfilHoraire), QString::number(r.noidprofil), &OpeningMissing,
                         QStringLiteral("Profil horaire"), Qt::CaseSensitive, StoredChoice::NumberText(r.noidprofil));
    FillingProfiles = false;
    setTabMark(1, LibProfilHoraire->currentIndex() >= 1);
    return true;
}

// Shows a star on a tab that has content. A null icon takes the star away again.
void GesRessources::setTabMark(int tab, bool on)
{
    SSTab1->setTabIcon(tab, on ? Pictures::icon(Pictures::Kind::Star) : QIcon());
}

// A label whose quoted form is just "/" counts as missing. After a successful save ResetCard
// closes the card, because Activated is set; after a failed one the card stays open with the
// user's entries.
void GesRessources::Valider_Click()
{
    if (General::QuoteSqlText(CodeRessource->text(), QStringLiteral("/")) == QLatin1String("/")) {
        Msg::MsgBox(QStringLiteral("Vous devez renseigner le libellé ") + EntityTerms::OfSingular(ResourceTerms),
                    Msg::Ok | Msg::Exclamation, QStringLiteral("Incomplet"));
        return;
    }
    // A stored resource that its user may not change: the card closes without writing.
    if (resourceNumber() > 0 && !CardRights[1]) {
        ResetCard();
        return;
    }
    // The empty first argument means no extra write. SaveResource has already told the reason for
    // a failure.
    if (!SaveResource({}, true))
        return;
    ResetCard();
}

void GesRessources::Btn_HistoRessource_Click()
{
    Modal::ScopedDepth depth;
    // The label passed is the one on the card now, which may differ from the stored one if the
    // user has typed since.
    Openers::open<Openers::Kind::ResourceStatistics>(this, resourceNumber(), CodeRessource->text());
}

// --- Services ---------------------------------------------------------------------------------

void GesRessources::addServiceRow(const QString &label, const QString &code)
{
    auto *it = new QTreeWidgetItem(ListViewServ, {label, code});
    // The counter only goes up between loads, so a key such as C3 is not given twice even if rows
    // were removed in between.
    it->setData(0, Qt::UserRole, QStringLiteral("C") + QString::number(++ServiceRowCounter));
}

// Rebuilds the services list of the stored resource. Gone services are added to OpeningMissing and
// not told here, so that the opening gives one message for the whole card.
bool GesRessources::LoadResourceServices()
{
    ListViewServ->clear();
    ServiceRowCounter = 0;
    QVector<ServiceRow> rows;
    if (!LoadServices(*SharedDatabase, resourceNumber(), &rows)) {
        SharedDatabase->clearError();
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des services"), Msg::Ok | Msg::Critical, kErr);
        return false;
    }
    // A service deleted since stays, marked: the card keeps it unless it is removed.
    for (const ServiceRow &s : rows) {
        addServiceRow(s.label, s.code);
        // The row just added is the last of the list, hence the count minus 1.
        if (s.gone)
            markServiceGone(ListViewServ->topLevelItem(ListViewServ->topLevelItemCount() - 1), s.code, OpeningMissing);
    }
    SuppService->setEnabled(ListViewServ->topLevelItemCount() > 0);
    return true;
}

// Offers the services that are not on the card yet and adds the chosen one to the list. Nothing is
// written until the card is saved. The shared list setup is renewed first so that settings of an
// earlier list do not remain.
void GesRessources::AjoutService_Click()
{
    General::ListWindowParams = General::NewListWindowSetup();
    auto &p = General::ListWindowParams;
    p.Caption = QStringLiteral("Liste des Services");
    // The chooser shows the code first and the label second, the reverse of the card's own list.
    // That is why Result[1] is passed as the label and Result[0] as the code.
    p.Used[0] = p.Used[1] = true;
    p.Title[0] = QStringLiteral("Code");
    p.Width[0] = 1500;
    p.Title[1] = QStringLiteral("Libellé");
    p.Width[1] = 3500;
    p.Icon = 3;
    QStringList codes;
    for (int i = 0; i < ListViewServ->topLevelItemCount(); ++i)
        codes << General::NormalizeSqlText(ListViewServ->topLevelItem(i)->text(1));
    Db::SqlStatement s(QStringLiteral("Select s.code,s.libelle from qx_services s "));
    // With no service listed the condition is left out, because an empty "not in" list is not
    // valid SQL.
    if (!codes.isEmpty())
        s.sql(QStringLiteral(" where s.code not in ")).inList(codes);
    s.sql(QStringLiteral(" order by s.libelle") + CodeRows::ThenCode(QStringLiteral("qx_services"), QStringLiteral("s")));
    p.Sql = s;
    if (Liste::Pick(this)) {
        const QString code = General::ListWindowParams.Result[0];
        // The query already leaves out the listed codes; this compares the exact text once more so
        // that a code cannot appear twice in the list.
        bool there = false;
        for (int i = 0; i < ListViewServ->topLevelItemCount(); ++i)
            there = there || ListViewServ->topLevelItem(i)->text(1) == code;
        if (!there)
            addServiceRow(General::ListWindowParams.Result[1], code);
    }
    // Runs after a cancelled choice too. The selection goes to the first row, not to the one just
    // added.
    SuppService->setEnabled(ListViewServ->topLevelItemCount() > 0);
    if (ListViewServ->topLevelItemCount() > 0)
        ListViewServ->setCurrentItem(ListViewServ->topLevelItem(0));
}

// Removes the current row from the card after a confirmation in which Default2 presets the second
// answer, No. The stored services change only when the card is saved.
void GesRessources::SuppService_Click()
{
    QTreeWidgetItem *it = ListViewServ->currentItem();
    if (!it)
        return;
    if (Msg::MsgBox(QStringLiteral("Supprimer ce service ") + EntityTerms::OfSingular(ResourceTerms) + QStringLiteral(" ?"),
                    Msg::YesNo | Msg::Question | Msg::Default2, QStringLiteral("Confirmation")) != Msg::ResYes)
        return;
    delete it;
    // The button follows the number of rows. Selecting the first remaining row lets the user go on
    // removing without choosing again.
    SuppService->setEnabled(ListViewServ->topLevelItemCount() > 0);
    if (ListViewServ->topLevelItemCount() > 0)
        ListViewServ->setCurrentItem(ListViewServ->topLevelItem(0));
}

void GesRessources::DeroutServ_Click()
{
    // The service table can be changed in this window, so labels on the card may be out of date
    // and listed services may be deleted when it returns.
    SaisTables::Open(this, QStringLiteral("qx_services"));
    if (!RefreshServiceRows())
        closeCard();
}

// Brings the labels in line with the table without touching the codes or the set of rows, so
// services added on the card but not saved yet are kept. Returns false only when the read failed.
bool GesRessources::RefreshServiceRows()
{
    // One read of the listed codes, then the list is brought in line in memory.
    QStringList codes;
    for (int i = 0; i < ListViewServ->topLevelItemCount(); ++i)
        codes << General::NormalizeSqlText(ListViewServ->topLevelItem(i)->text(1));
    if (codes.isEmpty())
        return true;
    // The rank follows code and label in the select, so it is column 2 in the loop below. Lookup
    // receives it with each code to settle which row a listed code names.
    Db::SqlStatement s(QStringLiteral("select s.code,s.libelle") + CodeRows::RankColumn(QStringLiteral("qx_services"), QStringLiteral("s"))
                       + QStringLiteral(" from qx_services s  where s.code in "));
    s.inList(codes);
    Db::Recordset rs;
    if (!SharedDatabase->query(s, rs)) {
        SharedDatabase->clearError();
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des services"), Msg::Ok | Msg::Critical, kErr);
        return false;
    }
    // Each listed code takes the label of the row it names, and keeps its stored text.
    CodeRows::Lookup<QString> found;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        found.add(rs.text(0), int(rs.toInt(2)), rs.text(1));
    // A service deleted meanwhile stays, as the card's load shows one.
    StoredChoice::Missing missing;
    for (int i = 0; i < ListViewServ->topLevelItemCount(); ++i) {
        QTreeWidgetItem *it = ListViewServ->topLevelItem(i);
        const QString *label = found.find(it->text(1).trimmed());
        if (!label) {
            // A row already marked is not reported again, so reopening the service table does not
            // repeat the same message.
            if (!StoredChoice::IsGone(it))
                markServiceGone(it, it->text(1), missing);
            continue;
        }
        it->setText(0, *label);
    }
    missing.tell();
    return true;
}

// --- Picture and kind image -------------------------------------------------------------------

void GesRessources::ShowResourceImage()
{
    // Shows the picture named in NomIco and the icon of the chosen kind. With no name, no folder
    // or an unreadable file the image stays null and an empty pixmap replaces the previous
    // picture.
    const QString name = NomIco->text();
    QImage img;
    if (!name.isEmpty() && !ImagesFolder.isEmpty())
        img = Images::LoadFolderPicture(ImagesFolder, name, QSize(256, 256));
    PhotoImg->setPixmap(img.isNull() ? QPixmap() : QPixmap::fromImage(img));
    // The same reading of the radio buttons as in rowFromCard; the two must agree for the icon to
    // match the kind that will be saved.
    const int type = TypeRessource[1]->isChecked() ? 1 : TypeRessource[2]->isChecked() ? 2 : 0;
    ImgRessource->setPixmap(KindIcon(type).pixmap(32, 32));
}

void GesRessources::Btn_Photo_Click()
{
    // An empty answer leaves the present picture in place. A chosen name goes into NomIco, from
    // which the next save takes it.
    const QString chosen = Frm_GesIcones::Choose(this, NomIco->text());
    // Only a bare name of the folder is ever kept.
    if (!chosen.isEmpty() && Images::IsBareFileName(chosen)) {
        NomIco->setText(chosen);
        ShowResourceImage();
    }
}

void GesRessources::Btn_PhotoOff_Click()
{
    // The empty name is what the next save stores; the picture file itself is not touched.
    NomIco->clear();
    ShowResourceImage();
}

// --- Deletion ---------------------------------------------------------------------------------

void GesRessources::Supprimer_Click()
{
    // Checks come before questions: a card without a stored record or a user without the right
    // stops here. Two confirmations follow, because the deletion also removes the tasks tied to
    // the resource; in both, No is the preset answer.
    const EntityTermArray &r = ResourceTerms;
    if (resourceNumber() <= 0) {
        Msg::MsgBox(QStringLiteral("Aucun") + EntityTerms::Agreement(r) + QStringLiteral(" ") + EntityTerms::Singular(r)
                        + QStringLiteral(" à supprimer"),
                    Msg::Ok | Msg::Exclamation, QStringLiteral("Attention"));
        return;
    }
    if (!CardRights[2]) {
        Msg::MsgBox(NoRightText(2), Msg::Ok | Msg::Exclamation, QStringLiteral("Droits"));
        return;
    }
    if (Msg::MsgBox(QStringLiteral("Etes vous sûr de vouloir supprimer ") + Demonstrative(r) + EntityTerms::Singular(r) + QStringLiteral(" ?"),
                    Msg::YesNo | Msg::Question | Msg::Default2, QStringLiteral("Confirmation")) != Msg::ResYes)
        return;
    const EntityTermArray &t = TaskTerms;
    // The second question agrees with the gender of the task term: a feminine "tâche" gives
    // "toutes les tâches associées", a masculine term "tous les" and "associés".
    const bool taskFem = EntityTerms::IsFeminine(t);
    if (Msg::MsgBox(QStringLiteral("La suppression de ") + Demonstrative(r) + EntityTerms::Singular(r) + QStringLiteral(" supprimera ")
                        + (taskFem ? QStringLiteral("toutes") : QStringLiteral("tous")) + QStringLiteral(" les ") + EntityTerms::Plural(t)
                        + QStringLiteral(" associé") + EntityTerms::Agreement(t) + QStringLiteral("s\r\nContinuer quand même ?"),
                    Msg::YesNo | Msg::Question | Msg::Default2, QStringLiteral("Deuxième confirmation")) != Msg::ResYes)
        return;
    qint64 busy = 0;
    bool noRight = false;
    // A refusal comes back in one of two outputs: busy above 0 points to a task that blocks the
    // deletion, noRight to a missing right. With neither set, the failure is told as a general
    // error, and in each case the card stays open.
    const Tx::Outcome res = Resources::DeleteResource(*SharedDatabase, resourceNumber(), CardRights, ComputerName, &busy, &noRight);
    if (res != Tx::Outcome::Done) {
        if (busy > 0)
            Msg::MsgBox(BusyTaskText(), Msg::Ok | Msg::Exclamation, QStringLiteral("Impossible"));
        else if (noRight)
            Msg::MsgBox(NoRightText(2), Msg::Ok | Msg::Exclamation, QStringLiteral("Droits"));
        else
            Msg::MsgBox(QStringLiteral("Erreur lors de la suppression ") + EntityTerms::OfSingular(r), Msg::Ok | Msg::Critical, kErr);
        return;
    }
    Msg::MsgBox(EntityTerms::Singular(r) + QStringLiteral(" effacé") + EntityTerms::Agreement(r), Msg::Ok | Msg::Information,
                QStringLiteral("Fini"));
    // The record is gone, so the card closes without a save; closeEvent then releases its lock.
    closeCard();
}

// --- Hours ------------------------------------------------------------------------------------

bool GesRessources::LoadProfileList()
{
    // The number is remembered, not the position, since positions may shift when profiles are
    // added or removed. qMax turns "nothing selected" (-1) into position 0.
    const QString kept = CodeProfilHoraire->itemText(qMax(0, LibProfilHoraire->currentIndex()));
    QVector<QPair<qint64, QString>> rows;
    // The read comes before the lists are emptied, so a failure leaves them as they were.
    if (!ListProfiles(*SharedDatabase, &rows)) {
        SharedDatabase->clearError();
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture du profil"), Msg::Ok | Msg::Critical, kErr);
        return false;
    }
    FillingProfiles = true;
    CodeProfilHoraire->clear();
    LibProfilHoraire->clear();
    CodeProfilHoraire->addItem(QStringLiteral("0"));
    LibProfilHoraire->addItem(QStringLiteral("/"));
    for (const auto &p : rows) {
        CodeProfilHoraire->addItem(QString::number(p.first));
        LibProfilHoraire->addItem(p.second);
    }
    // A profile that has disappeared gives -1 and falls back to position 0, "no profile". If the
    // kept number 12 was at position 3 and a new profile now comes before it, it is found at 4 and
    // stays selected.
    const int at = CodeProfilHoraire->findText(kept);
    LibProfilHoraire->setCurrentIndex(at > 0 ? at : 0);
    FillingProfiles = false;
    // The handler was muted during the filling, so it is called once for the final selection.
    LibProfilHoraire_Click();
    return true;
}

void GesRessources::LibProfilHoraire_Click()
{
    if (FillingProfiles)
        return;
    // Position 0 is "/", so a real profile starts at 1. Without one, the detail button is disabled
    // and the star is taken off the hours tab.
    const bool chosen = LibProfilHoraire->currentIndex() >= 1;
    DetProfilHoraire->setEnabled(chosen);
    setTabMark(1, chosen);
    ShowProfileWeek();
}

void GesRessources::DetProfilHoraire_Click()
{
    const int at = LibProfilHoraire->currentIndex();
    // The choice is held before the editor opens, because the profile may be renamed or deleted
    // there.
    const StoredChoice::Held held(LibProfilHoraire, StoredChoice::ItemTexts(CodeProfilHoraire));
    {
        Modal::ScopedDepth depth;
        // The inner block ends the modal depth as soon as the editor returns, before the lists are
        // read again. Number 0 opens the editor on a new profile, as NouvProfil_Click does.
        GesProfilHoraire::Open(this, at >= 1 ? CodeProfilHoraire->itemText(at).toLongLong() : 0);
    }
    profilesAfterEditor(held);
}

void GesRessources::NouvProfil_Click()
{
    // A new profile is not selected automatically: the choice held here is the one put back after
    // the reload.
    const StoredChoice::Held held(LibProfilHoraire, StoredChoice::ItemTexts(CodeProfilHoraire));
    {
        Modal::ScopedDepth depth;
        GesProfilHoraire::Open(this, 0);
    }
    profilesAfterEditor(held);
}

// Common end of both profile buttons. The list is read again first, then the held choice is
// restored against the new numbers. If the read fails the card closes, as its list could no longer
// be relied on to match the stored profiles.
void GesRessources::profilesAfterEditor(const StoredChoice::Held &held)
{
    if (!LoadProfileList())
        closeCard();
    else
        held.restore(LibProfilHoraire, StoredChoice::ItemTexts(CodeProfilHoraire), QStringLiteral("Profil horaire"));
}

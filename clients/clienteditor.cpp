/*
 * Common base of the two client cards: builds the shared widgets, fills them from a
 * Clients::ClientRecord and turns them back into one for saving. A derived card assembles its
 * window with the building methods, buildShared first, and adds its own fields through
 * FillFromRecord and FillRecord. The first show event starts FirstActivation; later tab changes go
 * through SSTab1_Click, which enables the open tab's frames and refreshes lists through SubTabs.
 * Much of the state lives in widgets: the number label names the client, the end of the window
 * title gives the mode, and ZoneItemIndex holds the chosen zone counted from 1.
 */
#include "clients/clienteditor.h"

#include "core/widgets/clientwidgets.h"
#include "core/codetables/codetables.h"
#include "clients/defzones.h"
#include "clients/freedefinitions.h"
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
#include "shell/rights.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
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
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

using namespace ClientWidgets;

namespace {
const QString kErr = QStringLiteral("Erreur");
const QString kSorry = QStringLiteral("Désolé");
const QString kPastouche = QStringLiteral("pastouche");
constexpr int kMarkerTabCount = 8;

// Completes a text that already ends in "l": entry 3 at "1" gives "l'", entry 2 gives "la ",
// neither gives "le ". Entry 3 is tested first because the elided form replaces both genders.
QString photoArticle(const EntityTermArray &t)
{
    if (t[3] == QLatin1String("1")) return QStringLiteral("'");
    if (t[2] == QLatin1String("1")) return QStringLiteral("a ");
    return QStringLiteral("e ");
}

QToolButton *smallButton(QWidget *parent, const QString &name, const QString &tip)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(QStringLiteral("..."));
    b->setToolTip(tip);
    b->setFocusPolicy(Qt::ClickFocus); // no tab stop
    return b;
}

bool flagShows(const QString &flag)
{
    bool ok = false;
    const double v = flag.trimmed().toDouble(&ok);
    return !ok || v != 0;
}
} // namespace

// Same order of tests as photoArticle, with the whole article: a term with both flags set gives
// "l'", not "la ".
QString ArticleA(const EntityTermArray &t)
{
    if (t[3] == QLatin1String("1")) return QStringLiteral("l'");
    if (t[2] == QLatin1String("1")) return QStringLiteral("la ");
    return QStringLiteral("le ");
}

QString ArticleB(const EntityTermArray &t)
{
    if (t[3] == QLatin1String("1")) return QStringLiteral("de l'");
    if (t[2] == QLatin1String("1")) return QStringLiteral("de la ");
    return QStringLiteral("du ");
}

// --- Construction -------------------------------------------------------------------------

ClientEditor::ClientEditor(bool company, QWidget *parent) : QDialog(parent), IsCompany(company)
{
    setSizeGripEnabled(true);
}

// Also registers the frame under its tab. SSTab1_Click enables and disables what it finds in
// TabFrames, so a frame made another way would stay enabled on a card that may not be edited.
QFrame *ClientEditor::frame(int tab, const QString &name)
{
    auto *f = new QFrame(this);
    f->setObjectName(name);
    f->setFrameShape(QFrame::StyledPanel);
    TabFrames[tab].append(f);
    return f;
}

// Must run before the other building steps: iconBlock, layOtherFrame, addTabs and layOutWindow
// place widgets created here. These start with the dialog as parent and move to their frame when
// its layout takes them.
void ClientEditor::buildShared()
{
    const EntityTermArray &w = Terms();
    setWindowTitle(QStringLiteral("Gestion des ") + ClientTerms[1] + QStringLiteral(" / ") + w[1]);

    // Stays hidden: the label just carries the icon's file name between loading, the icon buttons
    // and saving.
    NomIco = new QLabel(this);
    NomIco->setObjectName(QStringLiteral("NomIco"));
    NomIco->hide();

    const qint32 initialBack = IsCompany ? Clients::CompanyBackColour : Clients::PersonBackColour;
    const QString fondTip = IsCompany ? QString() : QStringLiteral("Cliquez ici pour sélectionner la couleur de fond du particulier");
    const QString texteTip = IsCompany ? QString() : QStringLiteral("Cliquez ici pour sélectionner la couleur de texte du particulier");
    PicFond = new ColourBox(this, QStringLiteral("PicFond"), fondTip);
    PicFond->setValue(initialBack);
    PicTexte = new ColourBox(this, QStringLiteral("PicTexte"), texteTip);
    PicTexte->setValue(0);

    Photo = new QFrame(this);
    Photo->setObjectName(QStringLiteral("Photo"));
    Photo->setFrameShape(QFrame::StyledPanel);
    Photo->setFixedSize(84, 84);
    PhotoImg = new QLabel(Photo);
    PhotoImg->setObjectName(QStringLiteral("PhotoImg"));
    PhotoImg->setScaledContents(true);
    PhotoImg->setGeometry(2, 2, 80, 80);
    Btn_Photo = Button(this, QStringLiteral("Btn_Photo"), QStringLiteral("Icône..."),
                       QStringLiteral("Sélectionnez un autre icone pour l") + photoArticle(w) + w[0]);
    Btn_PhotoOff = Button(this, QStringLiteral("Btn_PhotoOff"), QStringLiteral("Sans icône"),
                          QStringLiteral("Supprimez l'icone pour l") + photoArticle(w) + w[0]);

    Cloture = new QCheckBox(this);
    Cloture->setObjectName(QStringLiteral("Cloture"));
    LibSecteur = new QComboBox(this);
    LibSecteur->setObjectName(QStringLiteral("LibSecteur"));
    LibSecteur->addItem(QStringLiteral("/"), QStringLiteral("/"));
    if (!IsCompany)
        LibSecteur->setToolTip(QStringLiteral("Saisissez le secteur d'activité"));
    DetSecteur = smallButton(this, QStringLiteral("DetSecteur"),
                             IsCompany ? QStringLiteral("Cliquez ici pour avoir la liste des secteurs")
                                       : QStringLiteral("Cliquez ici pour modifier/créer les codes secteurs"));
    LibZone = new QComboBox(this);
    LibZone->setObjectName(QStringLiteral("LibZone"));
    LibZone->setMinimumWidth(180);
    DetZone = smallButton(this, QStringLiteral("DetZone"), QStringLiteral("Cliquez ici pour avoir la liste des zones"));

    Valider = Button(this, QStringLiteral("Valider"), QStringLiteral("&Valider"), QStringLiteral("Cliquez ici pour valider et fermer"));
    Abandonner = Button(this, QStringLiteral("Abandonner"), QStringLiteral("A&bandonner"), QStringLiteral("Cliquez ici pour abandonner la saisie"));
    Supprimer = Button(this, QStringLiteral("Supprimer"), QStringLiteral("&Supprimer"), QStringLiteral("Cliquez ici pour supprimer"));
    Quitter = Button(this, QStringLiteral("Quitter"), QStringLiteral("&Quitter"), QStringLiteral("Cliquez ici pour quitter"));
    Btn_HistoRessource = Button(this, QStringLiteral("Btn_HistoRessource"), QStringLiteral("Statistiques"),
                                QStringLiteral("Accès aux listes statistiques"));
    Supprimer->setEnabled(false);
    // These two leave the window, so a field with a bad value must not hold the user back when
    // they are clicked.
    for (QPushButton *b : {Quitter, Abandonner})
        FormBehaviour::setCausesValidation(b, false);

    picattente = new QFrame(this);
    picattente->setObjectName(QStringLiteral("picattente"));
    picattente->setFrameShape(QFrame::Box);
    auto *wait = new QHBoxLayout(picattente);
    wait->addWidget(Label(picattente, QStringLiteral("Label_attente"), QStringLiteral("Lecture des paramètres")));

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->setFocusPolicy(Qt::ClickFocus);

    connect(Valider, &QPushButton::clicked, this, &ClientEditor::Valider_Click);
    connect(Abandonner, &QPushButton::clicked, this, &ClientEditor::Abandonner_Click);
    connect(Supprimer, &QPushButton::clicked, this, &ClientEditor::Supprimer_Click);
    connect(Quitter, &QPushButton::clicked, this, &ClientEditor::Quitter_Click);
    connect(Btn_HistoRessource, &QPushButton::clicked, this, &ClientEditor::Btn_HistoRessource_Click);
    connect(Btn_Photo, &QPushButton::clicked, this, &ClientEditor::Btn_Photo_Click);
    connect(Btn_PhotoOff, &QPushButton::clicked, this, &ClientEditor::Btn_PhotoOff_Click);
    connect(DetZone, &QToolButton::clicked, this, &ClientEditor::DetZone_Click);
    connect(DetSecteur, &QToolButton::clicked, this, &ClientEditor::DetSecteur_Click);
    // Index -1, reported when nothing is selected, is ignored, so code that may deselect has to
    // set ZoneItemIndex itself, as LoadRecord and DetZone_Click do.
    connect(LibZone, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int i) {
        if (i >= 0)
            ZoneItemIndex = i + 1;
    });
    // QTabWidget already emits currentChanged when its first tab is added; the test keeps that,
    // and changes made during the activation, from refreshing lists too early.
    connect(SSTab1, &QTabWidget::currentChanged, this, [this] {
        if (WindowShown && !m_activating)
            SSTab1_Click();
    });
    LibZone->installEventFilter(this);
}

QWidget *ClientEditor::iconBlock()
{
    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("IconBlock"));
    auto *v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(Photo, 0, Qt::AlignHCenter);
    v->addWidget(Btn_Photo);
    v->addWidget(Btn_PhotoOff);
    v->addStretch();
    return box;
}

QLineEdit *ClientEditor::lineBox(QWidget *parent, const char *name, int maxLength, const QString &tip)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(maxLength);
    e->setToolTip(tip);
    FormBehaviour::installSelectAllOnEntry(e);
    return e;
}

QPlainTextEdit *ClientEditor::commentBox(QWidget *parent, const char *name, const QString &tip)
{
    auto *c = new QPlainTextEdit(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setToolTip(tip);
    c->setTabChangesFocus(true);
    c->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return c;
}

// Labels are named by their place in Lbl_Gene, so the order of the calls fixes the names: the
// first is Lbl_Gene_0, the next Lbl_Gene_1.
QLabel *ClientEditor::generalLabel(QWidget *parent, const QString &text)
{
    QLabel *l = Label(parent, QStringLiteral("Lbl_Gene_%1").arg(Lbl_Gene.size()), text);
    Lbl_Gene.append(l);
    return l;
}

// Puts one label and one box on each row and returns the number of rows used, so that the caller
// can let another widget span them: the six address rows make iconBlock six rows high.
int ClientEditor::labelledRows(QGridLayout *grid, QWidget *parent, std::initializer_list<std::pair<QString, QLineEdit *>> rows)
{
    int row = 0;
    for (const auto &[text, box] : rows) {
        grid->addWidget(generalLabel(parent, text), row, 0);
        grid->addWidget(box, row++, 1);
    }
    grid->setColumnStretch(1, 1);
    return row;
}

// The derived card's own widget takes row 3, under the shared fields; the comment box on row 4
// gets the spare height.
void ClientEditor::layOtherFrame(QFrame *other, const QString &ownLabel, QWidget *own, QPlainTextEdit *comment)
{
    auto *go = new QGridLayout(other);
    go->addWidget(generalLabel(other, QStringLiteral("Client Clôturé :")), 0, 0);
    go->addWidget(Cloture, 0, 1);
    go->addWidget(generalLabel(other, QStringLiteral("Secteur :")), 1, 0);
    go->addWidget(LibSecteur, 1, 1);
    go->addWidget(DetSecteur, 1, 2);
    go->addWidget(generalLabel(other, QStringLiteral("Zone :")), 2, 0);
    go->addWidget(LibZone, 2, 1);
    go->addWidget(DetZone, 2, 2);
    go->addWidget(generalLabel(other, ownLabel), 3, 0);
    go->addWidget(own, 3, 1, 1, 2);
    go->addWidget(generalLabel(other, QStringLiteral("Commentaire :")), 4, 0, Qt::AlignTop);
    go->addWidget(comment, 4, 1, 1, 2);
    go->setColumnStretch(1, 1);
    go->setRowStretch(4, 1);
}

// The numbers do not follow the position on screen: frames 0 and 3 fill the left column, 1 and 2
// the right one. The caller receives them by number.
std::array<QFrame *, 4> ClientEditor::generalFrames(QWidget *general, bool ownStretches)
{
    const std::array<QFrame *, 4> f = {frame(0, QStringLiteral("Frm_Gene_0")), frame(0, QStringLiteral("Frm_Gene_1")),
                                       frame(0, QStringLiteral("Frm_Gene_2")), frame(0, QStringLiteral("Frm_Gene_3"))};
    auto *gg = new QGridLayout(general);
    gg->addWidget(f[0], 0, 0);
    gg->addWidget(f[3], 1, 0);
    gg->addWidget(f[1], 0, 1);
    gg->addWidget(f[2], 1, 1);
    if (ownStretches)
        gg->setRowStretch(1, 1);
    gg->setColumnStretch(0, 1);
    gg->setColumnStretch(1, 1);
    return f;
}

// Stores each new box twice: in the derived card's own pointer, through boxes[i].first, and in
// AddressBoxes at the same index. The order of the six must match the first six texts in showPlace
// and readPlace.
void ClientEditor::addressFrame(QFrame *addr, const std::array<NamedBox, 6> &boxes, const QString &stateTip)
{
    using namespace Clients::Width;
    const int widths[] = {Name, Name, Postcode, Name, Name, Name};
    const QString tips[] = {QStringLiteral("Saisissez l'adresse"), QStringLiteral("Saisissez le complément d'adresse"),
                            QStringLiteral("Saisissez le code postal"), QStringLiteral("Saisissez la ville"),
                            QStringLiteral("Saisissez le pays"), stateTip};
    for (int i = 0; i < 6; ++i)
        AddressBoxes[size_t(i)] = *boxes[size_t(i)].first = lineBox(addr, boxes[size_t(i)].second, widths[i], tips[i]);
    const auto &b = AddressBoxes;
    auto *ga = new QGridLayout(addr);
    const int rows = labelledRows(ga, addr, {{QStringLiteral("Adresse :"), b[0]}, {QStringLiteral("Complément :"), b[1]},
                                             {QStringLiteral("Code Postal :"), b[2]}, {QStringLiteral("Ville :"), b[3]},
                                             {QStringLiteral("Pays :"), b[4]}, {QStringLiteral("Etat :"), b[5]}});
    ga->addWidget(iconBlock(), 0, 2, rows, 1);
}

// Works like addressFrame, for PhoneBoxes. The caller gives four tips, for indexes 0 to 3; the web
// site at index 4 has a fixed one, which keeps tips[4] from being read.
void ClientEditor::phoneFrame(QFrame *phones, const std::array<NamedBox, 5> &boxes, const std::array<QString, 4> &tips)
{
    using namespace Clients::Width;
    const int widths[] = {Phone, Phone, Phone, Mail, Web};
    for (int i = 0; i < 5; ++i)
        PhoneBoxes[size_t(i)] = *boxes[size_t(i)].first
            = lineBox(phones, boxes[size_t(i)].second, widths[i], i < 4 ? tips[size_t(i)] : QStringLiteral("Saisissez le site internet"));
    const auto &b = PhoneBoxes;
    labelledRows(new QGridLayout(phones), phones,
                 {{QStringLiteral("Téléphone :"), b[0]}, {QStringLiteral("Mobile :"), b[1]}, {QStringLiteral("Fax :"), b[2]},
                  {QStringLiteral("Mail :"), b[3]}, {QStringLiteral("Site internet :"), b[4]}});
}

// The order of the add calls fixes the tab numbers 0 to 7 on which TabFrames, SubTabs and
// SSTab1_Click rely, so a tab inserted in between would shift them all. pageAdded runs as soon as
// a tab is in place and receives its number.
void ClientEditor::addTabs(QWidget *general, const QString &page1Title, const QStringList &page1Frames, bool contractEditorStretches,
                           const std::function<void(int tab)> &pageAdded)
{
    auto page = [this](int tab, const QStringList &frames) {
        auto *p = new QWidget(this);
        auto *v = new QVBoxLayout(p);
        for (const QString &f : frames)
            v->addWidget(frame(tab, f), 1);
        return p;
    };
    auto add = [&](QWidget *p, const QString &title) {
        SSTab1->addTab(p, title);
        pageAdded(SSTab1->count() - 1);
    };
    add(general, QStringLiteral("&Général"));
    add(page(1, page1Frames), page1Title);
    QWidget *contracts = page(2, {QStringLiteral("Frm_Contrat_0")});
    contracts->layout()->addWidget(frame(2, QStringLiteral("Frm_Contrat_1")));
    if (contractEditorStretches)
        static_cast<QVBoxLayout *>(contracts->layout())->setStretch(1, 1);
    add(contracts, QStringLiteral("Con&trats"));
    add(buildFreeFieldsTab(), QStringLiteral("Champs &Libres"));
    add(buildFreeDataTab(), QStringLiteral("&Données Libres"));
    add(page(5, {QStringLiteral("Frm_Memo_0")}), QStringLiteral("&Mémos"));
    add(page(6, {QStringLiteral("Frm_Doc_0")}), QStringLiteral("&Documents"));
    add(page(7, {QStringLiteral("Frm_Histo_0")}), QStringLiteral("&Historique"));
}

void ClientEditor::layOutWindow(QFrame *band)
{
    SendMail = Button(this, QStringLiteral("SendMail"), QStringLiteral("Mail"), QStringLiteral("Envoyer un mail"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(SendMail);
    buttons->addWidget(Btn_HistoRessource);
    buttons->addStretch();
    for (QPushButton *b : {Valider, Abandonner, Supprimer, Quitter})
        buttons->addWidget(b);
    auto *main = new QVBoxLayout(this);
    main->addWidget(band);
    main->addWidget(picattente);
    main->addWidget(SSTab1, 1);
    main->addLayout(buttons);
    resize(900, 560);
}

// Needs the free fields, ListViewDonnee and SendMail, so addTabs and layOutWindow come first. Two
// lists are made: order sets the path of the Tab key over fields and buttons, while nav, for
// FormBehaviour, leaves out the list and the buttons.
void ClientEditor::chainTabs(const QList<QWidget *> &own, bool tabsInNavigation, std::function<void()> escape)
{
    QList<QWidget *> order = own;
    for (QLineEdit *f : ChampsLibre)
        order << f;
    for (QComboBox *c : LibTableLibre)
        order << c;
    QList<QWidget *> nav = order;
    if (tabsInNavigation)
        nav.insert(1, SSTab1);
    order << ListViewDonnee << Valider << Abandonner << Supprimer << Quitter << SendMail << Btn_HistoRessource << PicFond << PicTexte
          << Btn_Photo << Btn_PhotoOff;
    for (int i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);
    FormBehaviour::installFieldNavigation(nav, std::move(escape));
}

// Copies eleven texts by position: 0 to 5 go to AddressBoxes and 6 to 10 to PhoneBoxes, so index
// 7, mobsoc, lands in PhoneBoxes[1].
void ClientEditor::showPlace(const Clients::ClientRecord &r)
{
    const QString *texts[] = {&r.adrsoc, &r.adrcompsoc, &r.cpsoc, &r.villesoc, &r.payssoc, &r.etatsoc,
                              &r.telsoc, &r.mobsoc, &r.faxsoc, &r.mailsoc, &r.websoc};
    for (int i = 0; i < 11; ++i)
        (i < 6 ? AddressBoxes[size_t(i)] : PhoneBoxes[size_t(i - 6)])->setText(*texts[i]);
}

// Mirror of showPlace: both lists must keep the same order, or a save would put one field's text
// into another.
void ClientEditor::readPlace(Clients::ClientRecord &r) const
{
    QString *texts[] = {&r.adrsoc, &r.adrcompsoc, &r.cpsoc, &r.villesoc, &r.payssoc, &r.etatsoc,
                        &r.telsoc, &r.mobsoc, &r.faxsoc, &r.mailsoc, &r.websoc};
    for (int i = 0; i < 11; ++i)
        *texts[i] = (i < 6 ? AddressBoxes[size_t(i)] : PhoneBoxes[size_t(i - 6)])->text();
}

QWidget *ClientEditor::buildFreeFieldsTab()
{
    auto *page = new QWidget(this);
    auto *v = new QVBoxLayout(page);
    QFrame *texts = frame(3, QStringLiteral("Frm_Libre_0"));
    QFrame *codes = frame(3, QStringLiteral("Frm_Libre_1"));
    auto *g0 = new QGridLayout(texts);
    for (int i = 0; i < 7; ++i) {
        Lbl_Libre[i] = Label(texts, QStringLiteral("Lbl_Libre_%1").arg(i), QStringLiteral("Champs Libre %1 :").arg(i + 1));
        ChampsLibre[i] = new QLineEdit(texts);
        ChampsLibre[i]->setObjectName(QStringLiteral("ChampsLibre_%1").arg(i));
        ChampsLibre[i]->setMaxLength(Clients::Width::FreeText);
        g0->addWidget(Lbl_Libre[i], i, 0);
        g0->addWidget(ChampsLibre[i], i, 1);
        FormBehaviour::installSelectAllOnEntry(ChampsLibre[i]);
        connect(ChampsLibre[i], &QLineEdit::editingFinished, this, &ClientEditor::UpdateFreeFieldsTabIcon);
    }
    g0->setColumnStretch(1, 1);
    auto *g1 = new QGridLayout(codes);
    for (int i = 0; i < 4; ++i) {
        Lbl_TableLibre[i] = Label(codes, QStringLiteral("Lbl_TableLibre_%1").arg(i), QStringLiteral("Table Libre %1 :").arg(i + 1));
        LibTableLibre[i] = new QComboBox(codes);
        LibTableLibre[i]->setObjectName(QStringLiteral("LibTableLibre_%1").arg(i));
        LibTableLibre[i]->addItem(QStringLiteral("/"), QStringLiteral("/"));
        DetLibre[i] = smallButton(codes, QStringLiteral("DetLibre_%1").arg(i), QStringLiteral("Cliquez ici pour avoir la liste des codes sociétés"));
        g1->addWidget(Lbl_TableLibre[i], i, 0);
        g1->addWidget(LibTableLibre[i], i, 1);
        g1->addWidget(DetLibre[i], i, 2);
        LibTableLibre[i]->installEventFilter(this);
        connect(LibTableLibre[i], qOverload<int>(&QComboBox::currentIndexChanged), this, &ClientEditor::UpdateFreeFieldsTabIcon);
        connect(DetLibre[i], &QToolButton::clicked, this, [this, i] { DetLibre_Click(i); });
    }
    g1->setColumnStretch(1, 1);
    v->addWidget(texts);
    v->addWidget(codes);
    v->addStretch();
    return page;
}

QWidget *ClientEditor::buildFreeDataTab()
{
    auto *page = new QWidget(this);
    auto *v = new QVBoxLayout(page);
    v->addWidget(frame(4, QStringLiteral("Frm_Donnees_0")), 1);
    v->addWidget(frame(4, QStringLiteral("Frm_Donnees_1")));
    // TabFrames[4][0] is Frm_Donnees_0, made just above; this holds as long as no other frame is
    // registered for tab 4 earlier.
    ListViewDonnee = ReportList(TabFrames[4][0], QStringLiteral("ListViewDonnee"),
                                {FreeDataDefs[0], FreeDataDefs[1], FreeDataDefs[2], FreeDataDefs[6], QStringLiteral("RgDonnee")});
    ListViewDonnee->setColumnHidden(4, true);
    return page;
}

qint64 ClientEditor::ClientNumber() const { return Clients::NumberFromText(NumberLabel()->text()); }

// --- First activation, shared steps -----------------------------------------------------------

void ClientEditor::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // A dialog gets a show event each time it reappears. The property lets the first one alone
    // start the activation, and m_activating shuts out another that arrives while it runs.
    if (m_activating || property("qx_activated").toBool())
        return;
    setProperty("qx_activated", true);
    // Set before either branch, because CloseWindow looks at it to put off the closing until this
    // event has returned.
    m_activating = true;
    if (!SharedDatabase || !SharedDatabase->isOpen())
        CloseWindow(); // nothing to show without a database
    else
        FirstActivation();
    m_activating = false;
}

void ClientEditor::changeEvent(QEvent *e)
{
    QDialog::changeEvent(e);
    // A later activation (a modal child closed): the company shows its icon again.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && WindowShown && !m_activating && IsCompany)
        ShowClientIcon();
}

// Reads the names and show flags and applies them to the fields, the sub tabs and two tab titles.
// LoadRecord names a missing code by these labels, so the definitions should be in place before it
// runs.
void ClientEditor::ApplyFreeDefinitions()
{
    lecturesbase::ReadFreeFieldDefs();
    lecturesbase::ReadFreeDataDefs();
    for (int i = 0; i < 7; ++i) {
        Lbl_Libre[i]->setText(FreeFieldDefs[0][i] + QStringLiteral(" :"));
        const bool shown = flagShows(FreeFieldDefs[1][i]);
        Lbl_Libre[i]->setHidden(!shown);
        ChampsLibre[i]->setHidden(!shown);
    }
    for (int i = 0; i < 4; ++i) {
        Lbl_TableLibre[i]->setText(FreeTableDefs[0][i] + QStringLiteral(" :"));
        const bool shown = flagShows(FreeTableDefs[1][i]);
        Lbl_TableLibre[i]->setHidden(!shown);
        LibTableLibre[i]->setHidden(!shown);
        DetLibre[i]->setHidden(!shown);
    }
    for (const SubTabHooks &h : SubTabs)
        if (h.applyDefinitions)
            h.applyDefinitions();
    SSTab1->setTabText(3, FreeFieldsTitle);
    SSTab1->setTabText(4, FreeDataTitle);
    picattente->hide();
}

// Builds "Ce", "Cet" or "Cette" before the term. Entry 2 is tested before entry 3, the other way
// round from ArticleA, because "Cette" also stands before a vowel: with both flags set the article
// is "l'" but the word here is "Cette".
void ClientEditor::LoadFailureMessage(Clients::LoadOutcome outcome)
{
    const EntityTermArray &w = Terms();
    QString suffix;
    if (w[2] == QLatin1String("1")) suffix = QStringLiteral("tte");
    else if (w[3] == QLatin1String("1")) suffix = QStringLiteral("t");
    const QString codes = QStringLiteral("Erreur lors de la lecture des codes ") + CompanyTerms[1];
    switch (outcome) {
    case Clients::LoadOutcome::ClientReadFailed:
        Msg::MsgBox(IsCompany ? codes : QStringLiteral("Erreur lors de la lecture ") + ArticleB(w) + w[0], Msg::Ok | Msg::Critical, kErr);
        break;
    case Clients::LoadOutcome::Missing:
        if (IsCompany)
            Msg::MsgBox(QStringLiteral("Ce") + suffix + QLatin1Char(' ') + w[0] + QStringLiteral(" n'existe plus ! "),
                        Msg::Ok | Msg::Exclamation, QStringLiteral("Disparition"));
        else
            Msg::MsgBox(QStringLiteral("Ce") + suffix + QLatin1Char(' ') + w[0] + QStringLiteral(" n'existe plus !!"), Msg::Ok | Msg::Critical, kErr);
        break;
    case Clients::LoadOutcome::FreeReadFailed:
        Msg::MsgBox(codes, Msg::Ok | Msg::Critical, kErr);
        break;
    case Clients::LoadOutcome::Done:
        break;
    }
}

// Fills the window from the stored client; when a read fails it tells the user and returns false.
// The combos must have been filled before, since stored codes are looked up among their entries.
bool ClientEditor::LoadRecord()
{
    Clients::ClientRecord r;
    const qint64 n = ClientNumber();
    // A number label that holds no number names no client.
    const Clients::LoadOutcome out = n > 0 ? Clients::Load(*SharedDatabase, n, &r) : Clients::LoadOutcome::Missing;
    // These two outcomes leave before a widget is touched. A failed read of the free fields is
    // reported further down, when the main record is already shown.
    if (out == Clients::LoadOutcome::ClientReadFailed || out == Clients::LoadOutcome::Missing) {
        LoadFailureMessage(out);
        return false;
    }
    FillFromRecord(r);
    PicFond->setValue(r.coulfond);
    PicTexte->setValue(r.coultexte);
    NomIco->setText(r.nomico);
    Cloture->setChecked(r.cloture == 1);
    // A zone, sector or coded free field the lists no longer have is named and kept.
    StoredChoice::Missing missing;
    // TableauZone has the order of LibZone's entries, so a position in this list is also the
    // combo's index. Select counts from 0 and ZoneItemIndex from 1; a result of -1 becomes 0,
    // which ChosenZoneNumber treats as no listed zone.
    QStringList zones;
    for (const Zones::Zone &z : TableauZone)
        zones << QString::number(z.number);
    ZoneItemIndex = StoredChoice::Select(LibZone, zones, QString::number(r.noidzone), &missing, QStringLiteral("Zone"), Qt::CaseSensitive,
                                         StoredChoice::NumberText(r.noidzone)) + 1;
    ShowStoredCode(LibSecteur, r.secteursoc, missing, QStringLiteral("Secteur"));
    if (out == Clients::LoadOutcome::FreeReadFailed) {
        LoadFailureMessage(out);
        return false;
    }
    if (r.hasFreeRow) {
        for (int i = 0; i < 7; ++i)
            ChampsLibre[i]->setText(r.freeTexts[i]);
        for (int i = 0; i < 4; ++i)
            ShowStoredCode(LibTableLibre[i], r.freeCodes[i], missing, FreeFieldName(Lbl_TableLibre[i], QStringLiteral("Table Libre %1").arg(i + 1)));
    }
    ShowStoredCivility(r.sexecont, missing);
    // Zone, sector, coded fields and civility all add to missing, so the message comes after the
    // last of them.
    missing.tell();
    if (FormRights[2])
        Supprimer->setEnabled(true);
    return true;
}

// The mode is read from the title, so code that sets the title must leave CREATION or MODIFICATION
// as its very last word.
bool ClientEditor::InCreationMode() const { return windowTitle().endsWith(QLatin1String("CREATION")); }

// FormRights[0] is the right to create and FormRights[1] the right to modify. With the first
// alone, the card can be edited in creation mode and not in another; the second is enough in both.
bool ClientEditor::IsEditable() const { return (InCreationMode() && FormRights[0]) || FormRights[1]; }

void ClientEditor::EnterModificationLockIfNeeded()
{
    if (Tag == kPastouche) {
        // Opened from a task to look at: it takes no client lock, so nothing is written.
        ModificationLock();
        Valider->setEnabled(false);
        Btn_Photo->setEnabled(false);
        Btn_PhotoOff->setEnabled(false);
    }
    if (windowTitle().endsWith(QLatin1String("MODIFICATION")) && !FormRights[1]) {
        ModificationLock();
        PicFond->setEnabled(false);
        PicTexte->setEnabled(false);
        // Without the modify right the picture cannot change either: it is saved with the record.
        Btn_Photo->setEnabled(false);
        Btn_PhotoOff->setEnabled(false);
    }
}

// A second call finds m_closing set and returns. During the activation the dialog is still inside
// its show event, so done is queued with a zero timer and runs later from the event loop.
void ClientEditor::CloseWindow()
{
    if (m_closing)
        return;
    m_closing = true;
    if (m_activating) {
        // Closing while the first activation runs: after it has returned.
        QPointer<ClientEditor> self(this);
        // The timer is tied to this and self is tested as well, so a dialog deleted in the
        // meantime is not touched.
        QTimer::singleShot(0, this, [self] { if (self) self->done(QDialog::Rejected); });
        return;
    }
    done(QDialog::Rejected);
}

// In QDialog, accept and reject both end in done, which makes this the place to give the locks
// back. The property keeps a second call from releasing them again; with the database closed the
// release is skipped.
void ClientEditor::done(int r)
{
    m_closing = true;
    if (!property("qx_unlocked").toBool() && SharedDatabase && SharedDatabase->isOpen()) {
        setProperty("qx_unlocked", true);
        lecturesbase::ReleaseLocks(1);
    }
    QDialog::done(r);
}

// --- Tabs ----------------------------------------------------------------------------------

bool ClientEditor::FillSubTabLists()
{
    for (const SubTabHooks &h : SubTabs)
        if (h.fillLists && !h.fillLists())
            return false;
    return true;
}

// A number outside SubTabs, or a tab without a refresh hook, counts as refreshed, so callers need
// not know which tabs have one.
bool ClientEditor::RefreshSubTab(int tab)
{
    if (tab < 0 || tab >= int(SubTabs.size()) || !SubTabs[tab].refresh)
        return true;
    return SubTabs[tab].refresh();
}

bool ClientEditor::RefreshSubTabs(std::initializer_list<int> tabs)
{
    for (int tab : tabs)
        if (!RefreshSubTab(tab)) {
            LoadFailed = true;
            return false;
        }
    return true;
}

// Enables the frames of the open tab and disables those of the others. On a card that may not be
// edited, and on tab 7, open is -1: no t equals it, so the frames of tabs 0 to 6 all go off and
// the switch does nothing.
void ClientEditor::SSTab1_Click()
{
    const int current = SSTab1->currentIndex();
    const int open = IsEditable() && current >= 0 && current <= 6 ? current : -1;
    for (int t = 0; t <= 6; ++t)
        for (QFrame *f : TabFrames[t])
            f->setEnabled(t == open);
    switch (open) {
    case 0: FocusFirstField(); break;
    case 3:
        if (ChampsLibre[0]->isEnabled() && !ChampsLibre[0]->isHidden())
            ChampsLibre[0]->setFocus();
        break;
    // On an editable card these tabs read their lists anew each time they are opened; a failure
    // closes the window, with LoadFailed set before CloseRoutine runs.
    case 1: case 2: case 4: case 5: case 6:
        if (!RefreshSubTab(open)) {
            LoadFailed = true;
            CloseRoutine();
        }
        break;
    default: break;
    }
}

// The star marks a tab that holds data. isHidden asks for the field's own flag, set from the
// definitions; isVisible would be false for the fields whenever another tab is in front.
void ClientEditor::UpdateFreeFieldsTabIcon()
{
    bool data = false;
    for (QLineEdit *f : ChampsLibre)
        if (!f->isHidden() && General::NormalizeSqlText(f->text()) != QLatin1String("/")) {
            data = true;
            break;
        }
    for (int i = 0; !data && i < 4; ++i)
        data = LibTableLibre[i]->currentIndex() > 0;
    SSTab1->setTabIcon(3, data ? Pictures::icon(Pictures::Kind::Star) : QIcon());
}

// --- Zone ----------------------------------------------------------------------------------

bool ClientEditor::FillZoneCombo()
{
    // Read into a local list first, so that TableauZone and the combo change together or not at
    // all.
    QVector<Zones::Zone> rows;
    if (!Zones::ReadAll(*SharedDatabase, &rows)) {
        // The list keeps what it showed, so that an open record loses nothing.
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des zones"), Msg::Ok | Msg::Critical, kErr);
        return false;
    }
    // Number 0 goes to the front, so that a client stored with zone 0 finds an entry. The first
    // zone read is therefore at index 1 of the combo and at 2 in ZoneItemIndex.
    Zones::Zone def;
    def.number = 0;
    def.label = QStringLiteral("Défaut");
    rows.prepend(def);
    TableauZone = rows;
    const int w = qMax(12, LibZone->width() / 10);
    const int h = qMax(8, LibZone->sizeHint().height() * 2 / 3);
    LibZone->setIconSize(QSize(w, h));
    // Blocked so that clear and the first addItem do not move ZoneItemIndex through the index
    // signal; it is set by hand at the end.
    const QSignalBlocker block(LibZone);
    LibZone->clear();
    for (const Zones::Zone &z : TableauZone) {
        QPixmap swatch(w, h);
        // Red sits in the low byte of back, then green, then blue: 255 is pure red, 65280 pure
        // green and 16711680 pure blue.
        swatch.fill(QColor(z.back & 0xff, (z.back >> 8) & 0xff, (z.back >> 16) & 0xff));
        LibZone->addItem(QIcon(swatch), z.label, z.number);
    }
    LibZone->setCurrentIndex(0);
    ZoneItemIndex = 1;
    return true;
}

// ZoneItemIndex counts from 1, so 3 means TableauZone[2]. Outside the list, the number that
// StoredChoice kept for the combo is returned, so a stored zone no longer offered survives a save.
qint64 ClientEditor::ChosenZoneNumber() const
{
    if (ZoneItemIndex >= 1 && ZoneItemIndex <= TableauZone.size())
        return TableauZone[ZoneItemIndex - 1].number;
    return StoredChoice::Kept(LibZone).toLongLong();
}

// Finds the next zone whose label starts with the typed letter, in either case, and wraps round:
// with five zones and the second chosen, the order is 3, 4, 5, 1, 2. Without a match the choice
// stays as it is.
void ClientEditor::LibZone_KeySearch(const QString &typed)
{
    if (typed.isEmpty())
        return;
    const QChar c = typed.at(0).toUpper();
    const int count = LibZone->count();
    int s = ZoneItemIndex;
    // With no zone chosen, or the last one, the search starts at the top. s is then 0 and the
    // second loop adds nothing, because the first already covers the whole list.
    if (s < 1 || s + 1 > count)
        s = 0;
    QVector<int> candidates;
    for (int n = s + 1; n <= count; ++n)
        candidates << n;
    for (int n = 1; s >= 1 && n <= s; ++n)
        candidates << n;
    for (int n : candidates) {
        const QString t = LibZone->itemText(n - 1);
        if (!t.isEmpty() && t.at(0).toUpper() == c) {
            LibZone->setCurrentIndex(n - 1);
            ZoneItemIndex = n;
            return;
        }
    }
}

void ClientEditor::DetZone_Click()
{
    // The zone held (a stored one kept while no longer offered included) is chosen again.
    const StoredChoice::Held held(LibZone, StoredChoice::ItemData(LibZone));
    DefZones::Open(this);
    if (!FillZoneCombo())
        return; // the message is shown; the window and what was typed stay
    // FillZoneCombo has gone back to the first entry, so the position found by restore, counted
    // from 0, replaces the 1 it left in ZoneItemIndex.
    ZoneItemIndex = held.restore(LibZone, StoredChoice::ItemData(LibZone), QStringLiteral("Zone")) + 1;
}

// --- Sector and coded free fields ----------------------------------------------------------

QString ClientEditor::ChosenCode(const QComboBox *combo)
{
    return StoredChoice::Value(combo, StoredChoice::ItemData(combo), QStringLiteral("/"));
}

// The label ends in " :" after ApplyFreeDefinitions, so the name is taken out of it again; a label
// without a name gives the numbered fallback, such as "Table Libre 1".
QString ClientEditor::FreeFieldName(const QLabel *label, const QString &fallback)
{
    const QString name = StoredChoice::FieldName(label->text());
    return name.isEmpty() ? fallback : name;
}

// A civility has no code of its own: the position 0 to 2 in the box is the stored number, so the
// box must keep its entries in that order.
void ClientEditor::ShowStoredCivility(qint64 stored, StoredChoice::Missing &missing)
{
    StoredChoice::Select(CivilityBox(), StoredChoice::Positions(3), QString::number(stored), &missing, QStringLiteral("Civilité"));
}

int ClientEditor::ChosenCivility() const { return StoredChoice::Value(CivilityBox(), StoredChoice::Positions(3), QStringLiteral("0")).toInt(); }

// A blank stored code is looked up as "/", so it stands for the first entry and is not reported as
// missing. Case is ignored when codes are compared.
void ClientEditor::ShowStoredCode(QComboBox *combo, const QString &code, StoredChoice::Missing &missing, const QString &field)
{
    const QString stored = code.trimmed().isEmpty() ? QStringLiteral("/") : code;
    StoredChoice::Select(combo, StoredChoice::ItemData(combo), stored, &missing, field, Qt::CaseInsensitive);
}

// With resetFirst the combo is on "/" before the code is looked for, so the former choice is gone
// whatever the search finds.
void ClientEditor::SelectCode(QComboBox *combo, const QString &code, bool resetFirst)
{
    if (resetFirst)
        combo->setCurrentIndex(0);
    StoredChoice::Choose(combo, StoredChoice::ItemData(combo), code);
}

// Reads the table before touching the combo, so a failed read leaves the old entries and choice in
// place. The code chosen before is selected again at the end; "/" at index 0 needs no remembering,
// as the refill ends there anyway.
bool ClientEditor::refillCodes(QComboBox *combo, const QString &table, const QString &message)
{
    const QString remembered = combo->currentIndex() > 0 ? ChosenCode(combo) : QString();
    QVector<CodeTables::CodeRow> rows;
    QString error;
    if (!CodeTables::ReadAll(*SharedDatabase, table, &rows, &error, true)) {
        Msg::MsgBox(message, Msg::Ok | Msg::Critical, kErr);
        return false;
    }
    {
        const QSignalBlocker block(combo);
        combo->clear();
        combo->addItem(QStringLiteral("/"), QStringLiteral("/"));
        for (const CodeTables::CodeRow &r : rows) {
            combo->addItem(r.label, r.code);
            StoredChoice::SetRank(combo, combo->count() - 1, r.rank);
        }
        // addItem on an empty combo selects entry 0 by itself. Going to -1 under the blocker makes
        // the setCurrentIndex(0) that follows a real change, so the signal goes out and the star
        // of the free fields tab is worked out again.
        combo->setCurrentIndex(-1);
    }
    combo->setCurrentIndex(0);
    if (!remembered.isEmpty())
        SelectCode(combo, remembered);
    return true;
}

bool ClientEditor::FillSectorCombo()
{
    return refillCodes(LibSecteur, QStringLiteral("qx_secteurs"), QStringLiteral("Erreur lors de la lecture des secteurs"));
}

// Combos are numbered from 0 and tables from 1: index 2 reads qx_libre3. An index outside 0 to 3
// gives false without a message.
bool ClientEditor::FillFreeTableCombo(int index)
{
    if (index < 0 || index >= 4)
        return false;
    return refillCodes(LibTableLibre[index], QStringLiteral("qx_libre%1").arg(index + 1),
                       QStringLiteral("Erreur lors de la lecture de la table libre %1").arg(index + 1));
}

void ClientEditor::ChooseAfterEdit(QComboBox *combo, const StoredChoice::Held &held, const QString &picked, const QString &field)
{
    held.restore(combo, StoredChoice::ItemData(combo), field, Qt::CaseInsensitive, picked);
}

// The combo is refilled even when no code was picked, because the table itself may have changed
// while its window was open. held has to be built before the refill empties the combo.
void ClientEditor::DetSecteur_Click()
{
    const StoredChoice::Held held(LibSecteur, StoredChoice::ItemData(LibSecteur));
    const QString chosen = SaisTables::Open(this, QStringLiteral("qx_secteurs"));
    if (!FillSectorCombo())
        return; // the message is shown; the window and what was typed stay
    ChooseAfterEdit(LibSecteur, held, chosen, QStringLiteral("Secteur"));
}

void ClientEditor::DetLibre_Click(int index)
{
    if (index < 0 || index >= 4)
        return;
    const StoredChoice::Held held(LibTableLibre[index], StoredChoice::ItemData(LibTableLibre[index]));
    const QString chosen = SaisTables::Open(this, QStringLiteral("qx_libre%1").arg(index + 1));
    if (!FillFreeTableCombo(index))
        return;
    ChooseAfterEdit(LibTableLibre[index], held, chosen, FreeFieldName(Lbl_TableLibre[index], QStringLiteral("Table Libre %1").arg(index + 1)));
}

// --- Icon ----------------------------------------------------------------------------------

void ClientEditor::ShowClientIcon()
{
    const QString name = NomIco->text();
    QImage img;
    // An empty name and a picture that cannot be loaded both leave img null; the label is then
    // cleared, so that no former icon stays on show.
    if (!name.isEmpty())
        img = Images::LoadFolderPicture(ImagesFolder, name, QSize(1024, 1024));
    if (img.isNull())
        PhotoImg->clear();
    else
        PhotoImg->setPixmap(QPixmap::fromImage(img));
}

// An empty result keeps the current icon. A new one is shown at once, but reaches the database
// with the next save.
void ClientEditor::Btn_Photo_Click()
{
    const QString chosen = Frm_GesIcones::Choose(this, NomIco->text());
    if (!chosen.isEmpty()) {
        NomIco->setText(chosen);
        ShowClientIcon();
    }
}

void ClientEditor::Btn_PhotoOff_Click()
{
    NomIco->clear();
    ShowClientIcon();
}

// --- Save, close, delete -------------------------------------------------------------------

Clients::ClientRecord ClientEditor::RecordFromWindow() const
{
    // Gathers the shared fields, then lets FillRecord add those of the derived card. Colours, icon
    // and zone come from the same widgets and index that LoadRecord set, so an untouched card
    // gives back what was loaded.
    Clients::ClientRecord r;
    r.number = ClientNumber();
    r.kind = IsCompany ? Clients::CompanyKind : Clients::PersonKind;
    r.secteursoc = ChosenCode(LibSecteur);
    r.coulfond = PicFond->value();
    r.coultexte = PicTexte->value();
    r.nomico = NomIco->text();
    r.cloture = Cloture->isChecked() ? 1 : 0;
    r.noidzone = ChosenZoneNumber();
    for (int i = 0; i < 7; ++i)
        r.freeTexts[i] = ChampsLibre[i]->text();
    for (int i = 0; i < 4; ++i)
        r.freeCodes[i] = ChosenCode(LibTableLibre[i]);
    FillRecord(r);
    return r;
}

// Saves what the window shows and returns whether that worked. On success the number label takes
// the number from the result, so a client just created is found by ClientNumber from then on.
bool ClientEditor::SaveClient(bool ensureOnly)
{
    if (Tag == kPastouche) {
        Msg::MsgBox(QStringLiteral("Modification impossible en mode consultation"), Msg::Ok | Msg::Information, kSorry);
        return false;
    }
    const Clients::SaveResult r = Clients::Save(*SharedDatabase, RecordFromWindow(), ensureOnly, FormRights,
                                                General::GetComputerName(), Clock::today());
    if (r.ok) {
        NumberLabel()->setText(QString::number(r.number));
        Btn_HistoRessource->setEnabled(true);
        return true;
    }
    // The transaction is rolled back by now: no message waits while the database is held.
    if (r.failed == Clients::SaveStep::NoCreateRight || r.failed == Clients::SaveStep::NoModifyRight) {
        const EntityTermArray &w = Terms();
        Msg::MsgBox(r.failed == Clients::SaveStep::NoCreateRight
                        ? QStringLiteral("Vous n'avez pas le droit de créer des ") + w[1]
                        : QStringLiteral("Vous n'avez pas le droit de modifier les ") + w[1],
                    Msg::Ok | Msg::Information, kSorry);
        return false;
    }
    ReportSaveFailure(r);
    return false;
}

// The field in focus is validated first, then NameCheck looks at the card, then the save runs. A
// failure at one of these steps ends the method, and the window stays open with what was typed.
void ClientEditor::Valider_Click()
{
    if (!FormBehaviour::validateFocusedField(this))
        return;
    if (!NameCheck())
        return;
    // Without the modify right nothing of a stored client could change: nothing is written.
    if (windowTitle().endsWith(QLatin1String("MODIFICATION")) && !FormRights[1]) {
        CloseRoutine();
        return;
    }
    if (SaveClient(false))
        CloseRoutine();
}

void ClientEditor::Quitter_Click() { CloseWindow(); }

void ClientEditor::Abandonner_Click() { CloseRoutine(); }

// Refuses in consultation mode and without the delete right, then asks twice. The window closes
// when the client is deleted; a locked client or a failed delete leaves it open.
void ClientEditor::Supprimer_Click()
{
    if (Tag == kPastouche) {
        Msg::MsgBox(QStringLiteral("Suppression impossible en mode consultation"), Msg::Ok | Msg::Information, kSorry);
        return;
    }
    if (!FormRights[2]) {
        Msg::MsgBox(QStringLiteral("Vous n'avez pas le droit de supprimer les ") + ClientTerms[1], Msg::Ok | Msg::Information, kSorry);
        return;
    }
    // Completes "ce" by the same rule as LoadFailureMessage: "tte " makes "cette ", "t " makes
    // "cet ", and the blank leaves "ce ".
    QString ending = QStringLiteral(" ");
    if (ClientTerms[2] == QLatin1String("1")) ending = QStringLiteral("tte ");
    else if (ClientTerms[3] == QLatin1String("1")) ending = QStringLiteral("t ");
    // The second button, No, is the default in both questions, so pressing Enter twice by habit
    // does not delete.
    const int ask = Msg::YesNo | Msg::Question | Msg::Default2;
    if (Msg::MsgBox(QStringLiteral("Etes vous sûr de vouloir supprimer ce") + ending + ClientTerms[0] + QStringLiteral(" ?"), ask,
                    QStringLiteral("Confirmation")) != Msg::ResYes)
        return;
    if (Msg::MsgBox(QStringLiteral("Confirmez vous une deuxième fois la suppression de ce") + ending + ClientTerms[0] + QStringLiteral(" ?"),
                    ask, QStringLiteral("Confirmation")) != Msg::ResYes)
        return;
    switch (Clients::Delete(*SharedDatabase, ClientNumber(), General::GetComputerName())) {
    case Clients::DeleteOutcome::Done:
        CloseWindow();
        break;
    case Clients::DeleteOutcome::Locked:
        Msg::MsgBox(lecturesbase::busyMessage(1), Msg::Ok | Msg::Information, QStringLiteral("Impossible"));
        break;
    case Clients::DeleteOutcome::Failed:
        Msg::MsgBox(QStringLiteral("Erreur lors de la suppression"), Msg::Ok | Msg::Critical, kErr);
        break;
    }
}

void ClientEditor::Btn_HistoRessource_Click()
{
    Openers::open<Openers::Kind::ClientStatistics>(this, ClientNumber(), ClientName());
}

// --- Keys ----------------------------------------------------------------------------------

bool ClientEditor::eventFilter(QObject *o, QEvent *e)
{
    // When the focus leaves, the combo goes back to the entry of ZoneItemIndex, so that the zone
    // shown is the one a save would store. At 0, for a stored zone no longer listed, the combo is
    // left alone.
    if (o == LibZone) {
        if (e->type() == QEvent::FocusOut && ZoneItemIndex >= 1 && ZoneItemIndex <= LibZone->count())
            LibZone->setCurrentIndex(ZoneItemIndex - 1);
        if (e->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(e);
            const QString t = k->text();
            // The first-letter search starts after the chosen zone (Qt's own is replaced).
            if (!t.isEmpty() && t.at(0).isPrint() && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                LibZone_KeySearch(t);
                // Swallowed even when no zone matches, or Qt's own letter search would run as
                // well.
                return true;
            }
        }
    }
    // F8 in a coded free field does the same as the button beside it; other keys go on to the base
    // class.
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_F8)
        for (int i = 0; i < 4; ++i)
            if (o == LibTableLibre[i]) {
                DetLibre_Click(i);
                return true;
            }
    return QDialog::eventFilter(o, e);
}

/*
 * Builds and drives the window that edits one private person. The constructor creates the widgets;
 * FirstActivation later fills the combos, then loads the person whose number stands in NoPart or,
 * when that label is empty, starts a new one. The inherited load and save code reaches the fields
 * through the overrides: FillFromRecord and FillRecord copy between widgets and record, NameCheck
 * refuses a person without any name, and ReportSaveFailure words the step that failed. WindowShown
 * tells CloseIfShown whether there is a window to close.
 */
#include "clients/gesparticuliers.h"

#include "clients/clientprints.h"
#include "clients/clientsubtabs.h"
#include "core/widgets/clientwidgets.h"
#include "clients/dependanttab.h"
#include "core/helpers/formbehaviour.h"
#include "core/helpers/general.h"
#include "core/helpers/images.h"
#include "core/helpers/pictures.h"
#include "core/msgbox.h"
#include "messaging/modulemail.h"
#include "shell/rights.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace ClientWidgets;

namespace {
const QString kErr = QStringLiteral("Erreur");
} // namespace

// The address and phone helpers receive the addresses of the member pointers and set them, so they
// have to run before chainTabs, which is given the pointers themselves.
GesParticuliers::GesParticuliers(QWidget *parent) : ClientEditor(false, parent)
{
    setObjectName(QStringLiteral("GesParticuliers"));
    // The shared part comes first: the band below places PicFond and PicTexte, which this
    // constructor does not create.
    buildShared();
    using namespace Clients::Width;

    // Hidden carrier of the client's number as text. It must be filled before the first
    // activation, because FirstActivation reads it to choose between creation and modification.
    NoPart = new QLabel(this);
    NoPart->setObjectName(QStringLiteral("NoPart"));
    NoPart->hide();

    // Band above the tabs.
    auto *band = new QFrame(this);
    band->setObjectName(QStringLiteral("Frame1"));
    Image5 = new QLabel(band);
    Image5->setObjectName(QStringLiteral("Image5"));
    Image5->setFixedSize(32, 32);
    SexePart = new QComboBox(band);
    SexePart->setObjectName(QStringLiteral("SexePart"));
    SexePart->setToolTip(QStringLiteral("Sélectionnez le sexe"));
    NomPart = lineBox(band, "NomPart", Name, QStringLiteral("Saisissez le nom"));
    PrenomPart = lineBox(band, "PrenomPart", Name, QStringLiteral("Saisissez le prénom"));
    auto *bl = new QHBoxLayout(band);
    bl->addWidget(Image5);
    bl->addWidget(SexePart);
    bl->addWidget(generalLabel(band, QStringLiteral("Nom :")));
    bl->addWidget(NomPart, 2);
    bl->addWidget(generalLabel(band, QStringLiteral("Prénom :")));
    bl->addWidget(PrenomPart, 2);
    bl->addSpacing(12);
    bl->addWidget(generalLabel(band, QStringLiteral("Fond :")));
    bl->addWidget(PicFond);
    bl->addWidget(generalLabel(band, QStringLiteral("Texte :")));
    bl->addWidget(PicTexte);

    // General tab.
    auto *general = new QWidget(this);
    // The fourth frame takes the birthday here; the company window passes false and puts its main
    // contact there.
    const auto [addr, phones, other, birth] = generalFrames(general, true);
    addressFrame(addr, {{{&AdrPart, "AdrPart"}, {&CompPart, "CompPart"}, {&CpPart, "CpPart"}, {&VillePart, "VillePart"},
                         {&PaysPart, "PaysPart"}, {&EtatPart, "EtatPart"}}},
                 QStringLiteral("Saisissez l'Etat"));
    phoneFrame(phones, {{{&TelPart, "TelPart"}, {&MobPart, "MobPart"}, {&FaxPart, "FaxPart"}, {&MailPart, "MailPart"}, {&WebPart, "WebPart"}}},
               {QStringLiteral("Saisissez le numéro de téléphone"), QStringLiteral("Saisissez le numéro de mobile"),
                QStringLiteral("Saisissez le numéro de Fax"), QStringLiteral("Saisissez l'adresse mail")});

    AnnivPart = lineBox(birth, "AnnivPart", 10, QStringLiteral("Saisissez la date d'anniversaire"));
    auto *gb = new QGridLayout(birth);
    gb->addWidget(generalLabel(birth, QStringLiteral("Anniversaire :")), 0, 0);
    gb->addWidget(AnnivPart, 0, 1);
    gb->setColumnStretch(2, 1);
    gb->setRowStretch(1, 1);

    ListEntPart = new QComboBox(other);
    ListEntPart->setObjectName(QStringLiteral("ListEntPart"));
    // An employer that is not in the list may be typed, and NoInsert keeps Enter from adding it to
    // the list. lineEdit() is null until the combo is editable, so this call precedes the length
    // limit.
    ListEntPart->setEditable(true);
    ListEntPart->setInsertPolicy(QComboBox::NoInsert);
    ListEntPart->lineEdit()->setMaxLength(Name);
    CommentPart = commentBox(other, "CommentPart", QStringLiteral("Saisissez un commentaire"));
    layOtherFrame(other, QStringLiteral("Entreprise :"), ListEntPart, CommentPart);

    addTabs(general, QStringLiteral("&Personnel"), {QStringLiteral("Frm_Perso_0")}, false,
            [this](int tab) { ClientSubTabs::AddPage(this, tab); });
    new DependantTab(this);
    layOutWindow(band);

    // Esc in the civility closes the window, as Quitter does.
    chainTabs({SexePart, NomPart, PrenomPart, AdrPart, CompPart, CpPart, VillePart, PaysPart, EtatPart, TelPart, MobPart, FaxPart,
               MailPart, WebPart, AnnivPart, Cloture, LibSecteur, LibZone, ListEntPart, CommentPart},
              false, [this] { CloseWindow(); });
    FormBehaviour::installSelectAllOnEntry(ListEntPart);
    // The check returns true whatever was typed, so a date never holds the focus back; it is only
    // rewritten on leaving.
    FormBehaviour::setLeaveCheck(AnnivPart, [this] { AnnivPart_Validate(); return true; });

    // Connected before the combo has items, so filling it in FirstActivation already runs the
    // handler and draws the first portrait.
    connect(SexePart, qOverload<int>(&QComboBox::currentIndexChanged), this, &GesParticuliers::SexePart_Click);
    connect(SendMail, &QPushButton::clicked, this, &GesParticuliers::SendMail_Click);
    ClientSubTabs::Install(this);
}

// Lists are filled before the record is loaded, so that its values find their entries. A failed
// read closes the window at once, except for the employer names.
void GesParticuliers::FirstActivation()
{
    ImagesFolder = Images::ImagesFolder();
    setWindowIcon(Pictures::icon(Pictures::civilityPortrait(PortraitIndex)));
    Btn_HistoRessource->setEnabled(false);
    // Persons and companies share one set of rights, that of the Societe screen.
    FormRights = lecturesbase::RightsFor(ScreenCodes::Societe);
    SexePart->clear();
    for (int i = 0; i < 3; ++i)
        SexePart->addItem(Civilities[0][i]);
    SexePart->setCurrentIndex(0);
    // Set before the first read that can fail: until then CloseIfShown does nothing.
    WindowShown = true;
    if (!FillZoneCombo() || !FillSubTabLists() || !FillSectorCombo())
        return CloseWindow();
    for (int i = 0; i < 4; ++i)
        if (!FillFreeTableCombo(i))
            return CloseWindow();
    ApplyFreeDefinitions();
    FillEmployerCombo();
    if (!NoPart->text().isEmpty()) {
        // The caption gets its mode before SSTab1_Click opens the first tab, the same order as in
        // the company window.
        setWindowTitle(windowTitle() + QStringLiteral(" - MODIFICATION"));
        if (!LoadPerson())
            return CloseWindow();
        Btn_HistoRessource->setEnabled(true);
    } else {
        setWindowTitle(windowTitle() + QStringLiteral(" - CREATION"));
    }
    EnterModificationLockIfNeeded();
    ShowClientIcon();
    SSTab1->setCurrentIndex(0);
    if (!RefreshSubTabs({2, 5, 4, 1, 6}))
        return CloseWindow();
    UpdateFreeFieldsTabIcon();
    // Called directly because setCurrentIndex(0) signals nothing when tab 0 is already the current
    // one.
    SSTab1_Click();
    SexePart->setFocus();
}

void GesParticuliers::CloseIfShown()
{
    if (WindowShown)
        CloseWindow();
}

// Refills the list without losing the employer in the edit field. A failed read is reported, but
// the window stays usable since the name can still be typed.
void GesParticuliers::FillEmployerCombo()
{
    QStringList names;
    const bool ok = Clients::EmployerNames(*SharedDatabase, &names);
    // Clearing an editable combo also empties its text, and adding items to an empty one selects
    // the first, so the text is saved here and put back last.
    const QString typed = ListEntPart->currentText();
    ListEntPart->clear();
    ListEntPart->addItems(names);
    ListEntPart->setEditText(typed);
    if (!ok)
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des entreprises"), Msg::Ok | Msg::Information, QStringLiteral("Désolé"));
}

void GesParticuliers::SexePart_Click()
{
    const int i = SexePart->currentIndex();
    // Clearing the combo gives index -1; the previous portrait and PortraitIndex are then kept.
    if (i < 0)
        return;
    PortraitIndex = i;
    Image5->setPixmap(Pictures::pixmap(Pictures::civilityPortrait(i), 32));
}

void GesParticuliers::AnnivPart_Validate()
{
    if (AnnivPart->text().isEmpty())
        return;
    AnnivPart->setText(General::CompleteDateText(AnnivPart->text(), 1));
}

void GesParticuliers::SendMail_Click()
{
    // Without a number, as for a new person, or without an @ in the address, the click has no
    // effect and shows no message.
    if (NoPart->text().isEmpty() || !MailPart->text().contains(QLatin1Char('@')))
        return;
    // The one mail link of the program: every piece escaped, none adding a field.
    ModuleMail::SendMailTo(MailPart->text(), QString(), QString(), QString(), QString());
}

bool GesParticuliers::NameCheck()
{
    // A field whose normalized text is "/" counts as missing. One of the two names is enough; the
    // message appears only when both are missing.
    if (General::NormalizeSqlText(NomPart->text()) != QLatin1String("/")
        || General::NormalizeSqlText(PrenomPart->text()) != QLatin1String("/"))
        return true;
    Msg::MsgBox(QStringLiteral("Vous devez d'abord saisir un nom et/ou un prénom"), Msg::Ok | Msg::Exclamation, QStringLiteral("Incomplet"));
    return false;
}

void GesParticuliers::FillFromRecord(const Clients::ClientRecord &r)
{
    ListEntPart->setEditText(r.libsoc);
    NomPart->setText(r.nomcont);
    PrenomPart->setText(r.prenomcont);
    // A stored date outside 1850 to 2100 is reported and shown empty, as when it is typed.
    AnnivPart->setText(r.birthday.isValid() ? General::CompleteDateText(r.birthday.toString(QStringLiteral("dd/MM/yyyy")), 1) : QString());
    showPlace(r);
    CommentPart->setPlainText(r.commentsoc);
}

// For a person, libsoc holds the employer; in the company window the same member holds the
// company's own name.
void GesParticuliers::FillRecord(Clients::ClientRecord &r) const
{
    r.libsoc = ListEntPart->currentText();
    r.sexecont = ChosenCivility();
    r.nomcont = NomPart->text();
    r.prenomcont = PrenomPart->text();
    // An empty or unreadable date gives an invalid QDate, which FillFromRecord shows as an empty
    // field again. "05/03/1980" is read as 5 March.
    r.birthday = QDate::fromString(AnnivPart->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
    readPlace(r);
    r.commentsoc = CommentPart->toPlainText();
}

QString GesParticuliers::ClientName() const
{
    // Last name first: "X" and "Y" give "X Y", and "X" without a first name gives "X" with no
    // trailing space.
    return PrenomPart->text().isEmpty() ? NomPart->text() : NomPart->text() + QLatin1Char(' ') + PrenomPart->text();
}

QString GesParticuliers::MemoPrintTitle() const { return ClientPrints::PersonMemoTitle(NomPart->text(), PrenomPart->text()); }

void GesParticuliers::FocusFirstField()
{
    // With a name already there, typing goes on at the address.
    if (NomPart->text().isEmpty() && PrenomPart->text().isEmpty())
        NomPart->setFocus();
    else
        AdrPart->setFocus();
}

void GesParticuliers::ModificationLock()
{
    // A combo has no read-only state, so it is disabled; the read-only names can still be selected
    // and copied.
    SexePart->setEnabled(false);
    NomPart->setReadOnly(true);
    PrenomPart->setReadOnly(true);
}

void GesParticuliers::ReportSaveFailure(const Clients::SaveResult &r)
{
    const EntityTermArray &w = PersonTerms;
    QString text;
    switch (r.failed) {
    case Clients::SaveStep::Number: text = QStringLiteral("Erreur lors de la lecture des ") + w[1]; break;
    case Clients::SaveStep::Exists: text = QStringLiteral("Erreur lors de la lecture ") + ArticleB(w) + w[0]; break;
    case Clients::SaveStep::ClientWrite: text = QStringLiteral("Erreur lors de la mise à jour"); break;
    case Clients::SaveStep::FreeRead: text = QStringLiteral("Erreur lors de la lecture des champs libres"); break;
    // Steps without a text of their own end here, with the wording built from the person terms.
    default: text = QStringLiteral("Erreur lors de la mise à jour ") + ArticleB(w) + w[0]; break;
    }
    Msg::MsgBox(text, Msg::Ok | Msg::Critical, kErr);
}

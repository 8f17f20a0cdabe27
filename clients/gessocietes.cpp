/*
 * Builds and drives the window that edits one company and its main contact. After the constructor
 * has made the widgets, FirstActivation fills most lists and calls ShowOrCloseCompany, which runs
 * display() while WindowShown is false and closes the window once it is true. display() clears the
 * fields, loads the company if NoIdSoc holds a number, refreshes the sub-tabs and only then
 * enables Valider. It returns nothing, so failures to fill the zones or load the company travel
 * back through LoadFailed. Saving uses the inherited code with the NameCheck, FillRecord and
 * ReportSaveFailure given here.
 */
#include "clients/gessocietes.h"

#include "clients/clientprints.h"
#include "clients/clientsubtabs.h"
#include "core/widgets/clientwidgets.h"
#include "core/helpers/formbehaviour.h"
#include "core/helpers/general.h"
#include "core/helpers/images.h"
#include "core/helpers/pictures.h"
#include "core/msgbox.h"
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

GesSocietes::GesSocietes(QWidget *parent) : ClientEditor(true, parent)
{
    setObjectName(QStringLiteral("GesSocietes"));
    setWindowIcon(Pictures::icon(Pictures::Kind::Company));
    // Runs before the band is laid out, which needs PicFond and PicTexte in place.
    buildShared();
    using namespace Clients::Width;

    // Hidden number of the company, empty for a new one. display() loads a record only when there
    // is text here.
    NoIdSoc = new QLabel(this);
    NoIdSoc->setObjectName(QStringLiteral("NoIdSoc"));
    NoIdSoc->hide();

    // Band above the tabs.
    auto *band = new QFrame(this);
    band->setObjectName(QStringLiteral("Frame1"));
    // The caption follows the configured term in CompanyTerms, read once when the window is built.
    Lbl_Soc[0] = Label(band, QStringLiteral("Lbl_Soc_0"), CompanyTerms[0] + QStringLiteral(" :"));
    Lbl_Soc[1] = Label(band, QStringLiteral("Lbl_Soc_1"), QStringLiteral("Fond :"));
    Lbl_Soc[2] = Label(band, QStringLiteral("Lbl_Soc_2"), QStringLiteral("Texte :"));
    LibSoc = lineBox(band, "LibSoc", Name, QStringLiteral("Saisissez le libellé de la société"));
    auto *bl = new QHBoxLayout(band);
    bl->addWidget(Lbl_Soc[0]);
    bl->addWidget(LibSoc, 1);
    bl->addSpacing(12);
    bl->addWidget(Lbl_Soc[1]);
    bl->addWidget(PicFond);
    bl->addWidget(Lbl_Soc[2]);
    bl->addWidget(PicTexte);

    // General tab.
    auto *general = new QWidget(this);
    // With false, the fourth frame is the one for the main contact, where the person window has
    // the birthday.
    const auto [addr, phones, other, contact] = generalFrames(general, false);
    addressFrame(addr, {{{&AdrSoc, "AdrSoc"}, {&AdrCompSoc, "AdrCompSoc"}, {&CpSoc, "CpSoc"}, {&VilleSoc, "VilleSoc"}, {&PaysSoc, "PaysSoc"},
                         {&EtatSoc, "EtatSoc"}}},
                 QStringLiteral("Saisissez l'état"));

    SexeContact = new QComboBox(contact);
    SexeContact->setObjectName(QStringLiteral("SexeContact"));
    SexeContact->setToolTip(QStringLiteral("Sélectionnez la civilité"));
    NomContact = lineBox(contact, "NomContact", Name, QStringLiteral("Saisissez le nom"));
    PrenomContact = lineBox(contact, "PrenomContact", Name, QStringLiteral("Saisissez le prénom"));
    auto *gc = new QGridLayout(contact);
    gc->addWidget(generalLabel(contact, QStringLiteral("Contact :")), 0, 0);
    gc->addWidget(SexeContact, 0, 1);
    gc->addWidget(generalLabel(contact, QStringLiteral("Nom :")), 1, 0);
    gc->addWidget(NomContact, 1, 1, 1, 2);
    gc->addWidget(generalLabel(contact, QStringLiteral("Prénom :")), 2, 0);
    gc->addWidget(PrenomContact, 2, 1, 1, 2);
    gc->setColumnStretch(2, 1);
    gc->setRowStretch(3, 1);

    phoneFrame(phones, {{{&TelSoc, "TelSoc"}, {&MobSoc, "MobSoc"}, {&FaxSoc, "FaxSoc"}, {&MailSoc, "MailSoc"}, {&WebSoc, "WebSoc"}}},
               {QStringLiteral("Saisissez le téléphone du contact principal"), QStringLiteral("Saisissez le numéro de mobile du contact principal"),
                QStringLiteral("Saisissez le Fax du contact principal"), QStringLiteral("Saisissez l'adresse mail du contact principal")});

    GroupeSoc = lineBox(other, "GroupeSoc", Name, QString());
    CommentSoc = commentBox(other, "CommentSoc", QString());
    layOtherFrame(other, QStringLiteral("Groupe :"), GroupeSoc, CommentSoc);

    addTabs(general, QStringLiteral("&Contacts"), {QStringLiteral("Frm_Contact_0"), QStringLiteral("Frm_Contact_1")}, true,
            [this](int tab) { ClientSubTabs::AddPage(this, tab); });
    layOutWindow(band);

    // The design keeps Valider off until the record and its tabs are loaded.
    Valider->setEnabled(false);

    // The tab control holds the fields of its pages, so it stays out of the chain: being no
    // tab stop, it is passed over anyway.
    chainTabs({LibSoc, AdrSoc, AdrCompSoc, CpSoc, VilleSoc, PaysSoc, EtatSoc, SexeContact, NomContact, PrenomContact, TelSoc, MobSoc,
               FaxSoc, MailSoc, WebSoc, Cloture, LibSecteur, LibZone, GroupeSoc, CommentSoc},
              true, [this] { ShowOrCloseCompany(); });
    ClientSubTabs::Install(this);
    // The lambda reads the fields at the moment of the click, so an address or name just typed is
    // used even before it is saved.
    connect(SendMail, &QPushButton::clicked, this,
            [this] { ClientSubTabs::SendMailToContacts(this, MailSoc->text(), NomContact->text(), PrenomContact->text()); });
}

// Sector and free-table lists must be filled before ShowOrCloseCompany, because display() sets
// them back to their first entry. The zones are filled in display() itself.
void GesSocietes::FirstActivation()
{
    Btn_HistoRessource->setEnabled(false);
    FormRights = lecturesbase::RightsFor(ScreenCodes::Societe);
    SexeContact->clear();
    for (int i = 0; i < 3; ++i)
        SexeContact->addItem(Civilities[0][i]);
    if (!FillSubTabLists() || !FillSectorCombo())
        return CloseWindow();
    ApplyFreeDefinitions();
    for (int i = 0; i < 4; ++i)
        if (!FillFreeTableCombo(i))
            return CloseWindow();
    // WindowShown is still false at this point, so this call displays the company rather than
    // closing the window.
    ShowOrCloseCompany();
    if (LoadFailed)
        return CloseWindow();
    WindowShown = true;
    // The history button works only for a company that has a number; a new one leaves it off.
    if (!NoIdSoc->text().isEmpty())
        Btn_HistoRessource->setEnabled(true);
    EnterModificationLockIfNeeded();
    ShowClientIcon();
}

// Serves as first display, as Esc handler and as CloseRoutine; WindowShown alone decides which of
// the two actions runs.
void GesSocietes::ShowOrCloseCompany()
{
    if (WindowShown)
        return CloseWindow();
    display();
}

void GesSocietes::display()
{
    ImagesFolder = Images::ImagesFolder();
    if (!FillZoneCombo()) {
        LoadFailed = true;
        return;
    }
    // ClearCompany leaves LibSoc and NoIdSoc alone: the name is cleared separately, and the number
    // has to survive for the test below.
    ClearCompany();
    LibSoc->clear();
    Supprimer->setEnabled(false);
    // An empty number skips the load, and the cleared fields serve as the new company.
    if (!NoIdSoc->text().isEmpty() && !LoadCompany()) {
        LoadFailed = true;
        return;
    }
    SSTab1->setCurrentIndex(0);
    // An empty QIcon removes a tab's icon, so all tabs start bare before the refresh and
    // UpdateFreeFieldsTabIcon.
    for (int t = 0; t < SSTab1->count(); ++t)
        SSTab1->setTabIcon(t, QIcon());
    // Set ahead of the sub-tabs: if their refresh fails and the method returns early, Esc still
    // closes the window instead of displaying the record again.
    WindowShown = true;
    if (!RefreshSubTabs({1, 2, 5, 4, 6}))
        return;
    UpdateFreeFieldsTabIcon();
    // Also turns on Valider, which the constructor switched off, so it stays off after an early
    // return above.
    EnableCompany(true);
    // The mode is in the caption before the first tab opens, so that a user with the create
    // right alone finds the general tab open for a new company.
    setWindowTitle(windowTitle() + (NoIdSoc->text().isEmpty() ? QStringLiteral(" - CREATION") : QStringLiteral(" - MODIFICATION")));
    SSTab1_Click();
    LibSoc->setFocus();
}

// Resets the entry to that of a new company. Combos go back to index 0, which selects something
// only if they have been filled.
void GesSocietes::ClearCompany()
{
    for (QLineEdit *e : {GroupeSoc, AdrSoc, VilleSoc, AdrCompSoc, CpSoc, PaysSoc, TelSoc, FaxSoc, MobSoc, WebSoc, MailSoc,
                         EtatSoc, NomContact, PrenomContact})
        e->clear();
    SexeContact->setCurrentIndex(0);
    CommentSoc->clear();
    LibSecteur->setCurrentIndex(0);
    // Without this, the sub-tabs could look for rows chosen under the previous company.
    SelectedContactKey.clear();
    SelectedContractKey.clear();
    SelectedMemoKey.clear();
    for (QLineEdit *e : ChampsLibre)
        e->clear();
    for (QComboBox *c : LibTableLibre)
        c->setCurrentIndex(0);
}

// Switches the whole entry, Valider included, in one call.
void GesSocietes::EnableCompany(bool enabled)
{
    for (QLabel *l : Lbl_Soc)
        l->setEnabled(enabled);
    LibSoc->setEnabled(enabled);
    for (QLabel *l : Lbl_Gene)
        l->setEnabled(enabled);
    // The element type is spelled out because the list mixes several widget classes, from which
    // none could be deduced.
    for (QWidget *w : std::initializer_list<QWidget *>{GroupeSoc, AdrSoc, VilleSoc, AdrCompSoc, CpSoc, PaysSoc, TelSoc, FaxSoc,
                                                       MobSoc, EtatSoc, LibSecteur, DetSecteur, LibZone, DetZone, WebSoc,
                                                       MailSoc, SexeContact, NomContact, PrenomContact, CommentSoc})
        w->setEnabled(enabled);
    for (QFrame *f : TabFrames[1])
        f->setEnabled(enabled);
    for (QFrame *f : TabFrames[2])
        f->setEnabled(enabled);
    // Disabling the tab control also disables its pages, but a child disabled by its own call
    // stays so until enabled by its own call. The fields and frames are therefore switched along
    // with it in both directions.
    SSTab1->setEnabled(enabled);
    Valider->setEnabled(enabled);
}

bool GesSocietes::NameCheck()
{
    // Only the company's name is required; a name that normalizes to "/" counts as missing. The
    // contact may stay empty.
    if (General::NormalizeSqlText(LibSoc->text()) != QLatin1String("/"))
        return true;
    Msg::MsgBox(QStringLiteral("Vous devez renseigner un libellé pour votre ") + CompanyTerms[0], Msg::Ok | Msg::Exclamation,
                QStringLiteral("Incomplet"));
    return false;
}

void GesSocietes::FillFromRecord(const Clients::ClientRecord &r)
{
    // Writes the number of the record actually read into the hidden label, on which later tests
    // for an existing company rely.
    NoIdSoc->setText(QString::number(r.number));
    LibSoc->setText(r.libsoc);
    GroupeSoc->setText(r.groupesoc);
    NomContact->setText(r.nomcont);
    PrenomContact->setText(r.prenomcont);
    showPlace(r);
    CommentSoc->setPlainText(r.commentsoc);
}

void GesSocietes::FillRecord(Clients::ClientRecord &r) const
{
    r.libsoc = LibSoc->text();
    r.groupesoc = GroupeSoc->text();
    // The civility and the two names are those of the main contact, not of the company.
    r.sexecont = ChosenCivility();
    r.nomcont = NomContact->text();
    r.prenomcont = PrenomContact->text();
    readPlace(r);
    r.commentsoc = CommentSoc->toPlainText();
}

QString GesSocietes::ClientName() const { return LibSoc->text(); }

QString GesSocietes::MemoPrintTitle() const { return ClientPrints::CompanyMemoTitle(LibSoc->text()); }

void GesSocietes::FocusFirstField()
{
    // A company that already has a name keeps the focus where it is.
    if (LibSoc->text().isEmpty())
        LibSoc->setFocus();
}

// Only the name is locked: the civility here belongs to the contact, whereas the person window
// locks it with the names.
void GesSocietes::ModificationLock() { LibSoc->setReadOnly(true); }

void GesSocietes::ReportSaveFailure(const Clients::SaveResult &r)
{
    const EntityTermArray &w = CompanyTerms;
    const QString update = QStringLiteral("Erreur lors de la mise à jour de ") + ArticleA(w) + w[0];
    switch (r.failed) {
    // A failure to obtain the number gets the general update message, since the user was saving.
    case Clients::SaveStep::Number: Msg::MsgBox(update, Msg::Ok | Msg::Critical, kErr); break;
    case Clients::SaveStep::Exists:
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des codes ") + w[1], Msg::Ok | Msg::Critical, kErr);
        break;
    case Clients::SaveStep::ClientWrite:
        // The user sees only the general message; the database error and the statement go to the
        // log for diagnosis.
        qWarning("client write failed: %s; statement: %s", qPrintable(r.error), qPrintable(r.statement.displayText()));
        Msg::MsgBox(update, Msg::Ok | Msg::Critical, kErr);
        break;
    case Clients::SaveStep::FreeRead:
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des champs libres"), Msg::Ok | Msg::Critical, kErr);
        break;
    default: Msg::MsgBox(update, Msg::Ok | Msg::Critical, kErr); break;
    }
}

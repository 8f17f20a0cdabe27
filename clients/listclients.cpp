/*
 * Builds a window that narrows clients by criteria, shows them in a table, and leads from there to
 * a client's own window, to creation and to printing. The constructor only makes and connects
 * widgets; the first show runs SetUp, which fills the choices from the shared database and reads
 * the list once. Every read goes through FillClientList: the controls become a Criteria, the rows
 * found go to Rows, and showRows makes one line for each. The lines, the sort and the reselection
 * all depend on Rows and the tree staying in step. When a read fails, FillClientList returns false
 * and its caller closes the window.
 */
#include "clients/listclients.h"

#include "clients/clientcards.h"
#include "clients/clienteditor.h"
#include "clients/clientprints.h"
#include "clients/clientrecord.h"
#include "clients/contracttypes.h"
#include "core/widgets/clientwidgets.h"
#include "core/codetables/codetables.h"
#include "core/clock.h"
#include "core/helpers/formbehaviour.h"
#include "core/helpers/general.h"
#include "core/helpers/images.h"
#include "core/helpers/locks.h"
#include "core/helpers/pictures.h"
#include "core/helpers/storedchoice.h"
#include "core/msgbox.h"
#include "output/apercu.h"
#include "output/choixedit.h"
#include "core/widgets/multiselectdropdown.h"
#include "shell/entityterms.h"
#include "shell/rights.h"
#include "core/helpers/dberrors.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {
const QString kErr = QStringLiteral("Erreur");
// A width of 0 hides the column. Columns 3, 4 and 5 are hidden this way but still hold text: the
// client number is read from column 3 and the kind from column 4.
const int kWidths[12] = {180, 150, 95, 0, 0, 0, 95, 95, 160, 120, 55, 120};

QString today() { return Clock::today().toString(QStringLiteral("dd/MM/yyyy")); }

// The article is completed by the suffix: a feminine term gives "Ajouter une ", any other "Ajouter
// un ", then the singular term.
QString addTip(const EntityTermArray &t)
{
    return QStringLiteral("Ajouter un") + (EntityTerms::IsFeminine(t) ? QStringLiteral("e ") : QStringLiteral(" ")) + t[0];
}

QPushButton *pictureButton(QWidget *parent, const QString &name, QStyle::StandardPixmap pixmap, const QString &caption, const QString &tip)
{
    QPushButton *b = ClientWidgets::Button(parent, name, caption, tip);
    b->setIcon(parent->style()->standardIcon(pixmap));
    return b;
}

// A line of the list: its texts come from the row it shows, made when the view asks for them
// (ten thousand lines are made at each fill, a screenful painted). The row outlives the line:
// the list is emptied before its rows change.
class ClientItem : public QTreeWidgetItem {
public:
    ClientItem(const ClientList::Row *row, const QIcon &icon, int position) : m_row(row), m_icon(icon), m_position(position) {}
    // QTreeWidgetItem::text() comes through here too, so text(3) or text(4) on a line reads
    // straight from its row, even for a hidden column. Other roles, and columns outside 0 to 11,
    // fall back to the base class.
    QVariant data(int column, int role) const override
    {
        if ((role == Qt::DisplayRole || role == Qt::EditRole) && column >= 0 && column < 12)
            return m_row->cell(column);
        if (column == 0 && role == Qt::DecorationRole)
            return m_icon;
        // Positions start at 1, so the first line carries "C1". They are given anew each time the
        // lines are rebuilt and don't identify a client.
        if (column == 0 && role == Qt::UserRole)
            return QString(QStringLiteral("C") + QString::number(m_position));
        return QTreeWidgetItem::data(column, role);
    }

private:
    // Not owned: points to an element of ListClients::Rows.
    const ClientList::Row *m_row;
    QIcon m_icon;
    int m_position;
};
} // namespace

// The static is made at the first call and shared by all callers, so a function assigned through
// the returned reference stays in force until another is assigned.
std::function<void(QWidget *, qint64, int)> &ListClients::OpenClient()
{
    static std::function<void(QWidget *, qint64, int)> f = [](QWidget *owner, qint64 number, int kind) {
        ClientCards::Open(owner, number, kind);
    };
    return f;
}

ListClients::ListClients(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("ListClients"));
    setWindowIcon(Pictures::icon(Pictures::Kind::Company));
    QString caption = QStringLiteral("Liste des ") + ClientTerms[1];
    if (!CurrentUserCode.isEmpty())
        caption += QStringLiteral(" - Utilisateur : ") + CurrentUserCode;
    setWindowTitle(caption);

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->installEventFilter(this);
    const QString headings[7] = {QStringLiteral("Type de ") + ClientTerms[0] + QStringLiteral(" :"), QStringLiteral("Secteur :"),
                                 QStringLiteral("Champs :"), QStringLiteral("Champs :"), QStringLiteral("Champs :"),
                                 QStringLiteral("Clôture :"), QStringLiteral("Et le :")};
    for (int i = 0; i < 7; ++i) {
        Lbl_Haut[i] = ClientWidgets::Label(Frame1, QStringLiteral("Lbl_Haut_%1").arg(i), headings[i]);
        Lbl_Haut[i]->installEventFilter(this);
    }
    for (int i = 0; i < 2; ++i) {
        Combos[i] = new MultiSelectDropDown(Frame1, i, 200, 22, 130);
        // Both drop-downs get the same callback, which closes each open list, including that of
        // the one calling.
        Combos[i]->closeOthers = [this] { CloseDropDowns(); };
        // Ticking an entry rereads the list at once. FillingControls keeps the program's own
        // filling from doing so.
        connect(Combos[i], &MultiSelectDropDown::changed, this, [this] {
            if (FillingControls)
                return;
            if (!FillClientList())
                closeLater();
        });
    }
    for (int i = 0; i < 3; ++i) {
        ChampRech[i] = new QComboBox(Frame1);
        ChampRech[i]->setObjectName(QStringLiteral("ChampRech_%1").arg(i));
        ChampRech[i]->setToolTip(QStringLiteral("Sélectionnez un champ de recherche"));
        ChampRech[i]->setMinimumWidth(150);
        ChampCrit[i] = new QComboBox(Frame1);
        ChampCrit[i]->setObjectName(QStringLiteral("ChampCrit_%1").arg(i));
        ChampCrit[i]->setToolTip(QStringLiteral("Sélectionnez un type de critère"));
        ValRech[i] = new QLineEdit(Frame1);
        ValRech[i]->setObjectName(QStringLiteral("ValRech_%1").arg(i));
        ValRech[i]->setToolTip(QStringLiteral("Saisissez la valeur recherchée"));
        ValRech[i]->setMaxLength(60);
        FormBehaviour::installSelectAllOnEntry(ValRech[i]);
        for (QWidget *w : {static_cast<QWidget *>(ChampRech[i]), static_cast<QWidget *>(ChampCrit[i]), static_cast<QWidget *>(ValRech[i])})
            w->installEventFilter(this);
    }
    ComboCloture = new QComboBox(Frame1);
    ComboCloture->setObjectName(QStringLiteral("ComboCloture"));
    ComboCloture->installEventFilter(this);
    AffNomP = new QCheckBox(QStringLiteral("Afficher nom prénom pour les ") + PersonTerms[1], Frame1);
    AffNomP->setObjectName(QStringLiteral("AffNomP"));
    CheckContrat = new QCheckBox(QStringLiteral("Type de Contrat :"), Frame1);
    CheckContrat->setObjectName(QStringLiteral("CheckContrat"));
    CheckContrat->setToolTip(QStringLiteral("Cliquez ici pour effectuer une recherche sur un contrat"));
    LibContrat = new QComboBox(Frame1);
    LibContrat->setObjectName(QStringLiteral("LibContrat"));
    LibContrat->setToolTip(QStringLiteral("Sélectionnez le type de contrat recherché"));
    LibContrat->setMinimumWidth(170);
    TypeCritere = new QComboBox(Frame1);
    TypeCritere->setObjectName(QStringLiteral("TypeCritere"));
    TypeCritere->setToolTip(QStringLiteral("Sélectionnez le type de critère"));
    DateDebContrat = new QLineEdit(Frame1);
    DateDebContrat->setObjectName(QStringLiteral("DateDebContrat"));
    DateDebContrat->setToolTip(QStringLiteral("Saisissez la date de début de critère sur le contrat"));
    DateFinContrat = new QLineEdit(Frame1);
    DateFinContrat->setObjectName(QStringLiteral("DateFinContrat"));
    DateFinContrat->setToolTip(QStringLiteral("Saisissez la date de fin de critère sur le contrat"));
    for (QLineEdit *d : {DateDebContrat, DateFinContrat}) {
        d->setMaxLength(10);
        // Sized on eleven characters, one more than the ten the box accepts, plus 12 pixels.
        d->setFixedWidth(d->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 12);
        FormBehaviour::installSelectAllOnEntry(d);
        // DateValidate corrects the text instead of refusing it, so the check returns true in
        // every case.
        FormBehaviour::setLeaveCheck(d, [this, d] {
            DateValidate(d);
            return true;
        });
    }
    Command1 = pictureButton(Frame1, QStringLiteral("Command1"), QStyle::SP_DialogResetButton, QStringLiteral("Effacer"),
                             QStringLiteral("Effacez les critères"));
    Lancer = pictureButton(Frame1, QStringLiteral("Lancer"), QStyle::SP_BrowserReload, QStringLiteral("Actualiser"),
                           QStringLiteral("Actualiser la liste avec les critères sélectionnés"));

    ListView1 = ClientWidgets::ReportList(Frame1, QStringLiteral("ListView1"),
                                          {QStringLiteral("Libellé"), QStringLiteral("Nom"), QStringLiteral("Téléphone"), QStringLiteral("NoId"),
                                           QStringLiteral("Type"), QStringLiteral("Hierar"), QStringLiteral("Fax"), QStringLiteral("Mobile"),
                                           QStringLiteral("Adresse"), QStringLiteral("Complément"), QStringLiteral("CP"), QStringLiteral("Ville")});
    for (int c = 0; c < 12; ++c) {
        ListView1->setColumnWidth(c, kWidths[c]);
        ListView1->setColumnHidden(c, kWidths[c] == 0);
    }
    // A click on a heading goes to ColumnClick, which sorts Rows and rebuilds the lines. The tree
    // must not sort by itself: selectRow relies on line i showing Rows[i].
    ListView1->header()->setSectionsClickable(true);
    ListView1->header()->setSortIndicatorShown(false);
    ListView1->setToolTip(QStringLiteral("Double-Cliquez pour modifier les ") + ClientTerms[1]);
    ListView1->installEventFilter(this);
    // The viewport receives the mouse presses, while the view itself receives the keys and the
    // focus, so both need the filter.
    ListView1->viewport()->installEventFilter(this);
    // FillClientList writes the title here and ImprMemo_Click reads it back as the heading of the
    // printed table.
    LibEdit = new QLabel(this);
    LibEdit->setObjectName(QStringLiteral("LibEdit"));
    LibEdit->setTextFormat(Qt::PlainText);
    LibEdit->hide();

    Ajouter = pictureButton(this, QStringLiteral("Ajouter"), QStyle::SP_FileIcon, CompanyTerms[0], addTip(CompanyTerms));
    Ajout_Part = pictureButton(this, QStringLiteral("Ajout_Part"), QStyle::SP_FileIcon, PersonTerms[0], addTip(PersonTerms));
    ImprMemo = pictureButton(this, QStringLiteral("ImprMemo"), QStyle::SP_FileDialogDetailedView, QStringLiteral("Imprimer"),
                             QStringLiteral("Imprimer"));
    Quitter = pictureButton(this, QStringLiteral("Quitter"), QStyle::SP_DialogCloseButton, QStringLiteral("Quitter"), QStringLiteral("Quitter"));
    FormBehaviour::setCausesValidation(Quitter, false);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(50);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, [this] {
        Timer1->stop();
        close();
    });

    // Layout: the criteria above the list, the buttons at the right.
    auto *g = new QGridLayout(Frame1);
    // The picture and the button of a drop-down are separate widgets; this keeps them side by side
    // in one grid cell.
    auto dropDown = [](MultiSelectDropDown *d) {
        auto *h = new QHBoxLayout;
        h->setSpacing(1);
        h->addWidget(d->PicCombo);
        h->addWidget(d->BtnCombo);
        h->addStretch();
        return h;
    };
    g->addWidget(Lbl_Haut[0], 0, 0);
    g->addLayout(dropDown(Combos[0]), 0, 1, 1, 2);
    g->addWidget(Lbl_Haut[1], 0, 3);
    g->addLayout(dropDown(Combos[1]), 0, 4);
    g->addWidget(Lbl_Haut[5], 0, 5);
    g->addWidget(ComboCloture, 0, 6);
    for (int i = 0; i < 3; ++i) {
        g->addWidget(Lbl_Haut[2 + i], 1 + i, 0);
        g->addWidget(ChampRech[i], 1 + i, 1);
        g->addWidget(ChampCrit[i], 1 + i, 2);
        g->addWidget(ValRech[i], 1 + i, 3, 1, 2);
    }
    g->addWidget(AffNomP, 1, 5, 1, 2);
    auto *contract = new QHBoxLayout;
    contract->addWidget(CheckContrat);
    contract->addWidget(LibContrat);
    contract->addWidget(TypeCritere);
    contract->addWidget(DateDebContrat);
    contract->addWidget(Lbl_Haut[6]);
    contract->addWidget(DateFinContrat);
    contract->addStretch();
    g->addLayout(contract, 4, 0, 1, 7);
    auto *run = new QHBoxLayout;
    run->addWidget(Command1);
    run->addWidget(Lancer);
    g->addLayout(run, 2, 5, 1, 2, Qt::AlignLeft);
    g->addWidget(ListView1, 5, 0, 1, 7);
    g->setColumnStretch(4, 1);
    g->setRowStretch(5, 1);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {Ajouter, Ajout_Part, ImprMemo})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(Quitter);
    auto *main = new QHBoxLayout(this);
    main->addWidget(Frame1, 1);
    main->addLayout(buttons);
    resize(1080, 620);

    QList<QWidget *> order;
    for (int i = 0; i < 3; ++i)
        order << ChampRech[i] << ChampCrit[i] << ValRech[i];
    order << ComboCloture << AffNomP << Command1 << Lancer << CheckContrat << LibContrat << TypeCritere << DateDebContrat
          << DateFinContrat << ListView1 << Ajouter << Ajout_Part << ImprMemo << Quitter;
    // setTabOrder links two widgets at a time, so the pairs are chained from front to back: first
    // with second, then second with third, and so on.
    for (int i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);
    QList<QWidget *> fields;
    for (int i = 0; i < 3; ++i)
        fields << ChampRech[i] << ChampCrit[i] << ValRech[i];
    fields << ComboCloture << CheckContrat << LibContrat << TypeCritere << DateDebContrat << DateFinContrat;
    FormBehaviour::installFieldNavigation(fields);

    // clicked and activated are emitted for user actions only, not when the program calls
    // setChecked or setCurrentIndex.
    connect(AffNomP, &QCheckBox::clicked, this, &ListClients::AffNomP_Click);
    connect(ComboCloture, qOverload<int>(&QComboBox::activated), this, &ListClients::ComboCloture_Click);
    connect(CheckContrat, &QCheckBox::clicked, this, &ListClients::ArrangeContractCriterion);
    // currentIndexChanged also fires when the program changes the index. These two choices only
    // rearrange the contract fields; the list is not reread until Lancer or another action that
    // fills it.
    connect(LibContrat, qOverload<int>(&QComboBox::currentIndexChanged), this, &ListClients::ArrangeContractCriterion);
    connect(TypeCritere, qOverload<int>(&QComboBox::currentIndexChanged), this, &ListClients::ArrangeContractCriterion);
    connect(Lancer, &QPushButton::clicked, this, &ListClients::Lancer_Click);
    connect(Command1, &QPushButton::clicked, this, &ListClients::Command1_Click);
    connect(ListView1->header(), &QHeaderView::sectionClicked, this, &ListClients::ColumnClick);
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { OpenSelectedClient(); });
    connect(Ajouter, &QPushButton::clicked, this, [this] { CreateClient(Clients::CompanyKind); });
    connect(Ajout_Part, &QPushButton::clicked, this, [this] { CreateClient(Clients::PersonKind); });
    connect(ImprMemo, &QPushButton::clicked, this, &ListClients::ImprMemo_Click);
    connect(Quitter, &QPushButton::clicked, this, &QWidget::close);
}

// Closes 50 ms later from the event loop, for callers still inside a show event or a control's
// signal. A second call before then restarts the delay, and the window still closes once.
void ListClients::closeLater() { Timer1->start(); }

// SetUpDone is set on the last line of SetUp, so a set-up that returned early runs again at the
// next show.
void ListClients::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (!SetUpDone)
        SetUp();
}

// Needs the shared database open. The order matters: the sector, kind and contract choices must be
// filled before FillClientList turns them into criteria.
void ListClients::SetUp()
{
    if (!SharedDatabase || !SharedDatabase->isOpen()) {
        closeLater();
        return;
    }
    // With each flag false, the first click on any heading sorts ascending.
    SortDescending.fill(false);
    for (int i = 0; i < 3; ++i) {
        ChampCrit[i]->clear();
        ChampCrit[i]->addItems(ClientList::CriterionNames());
        ChampCrit[i]->setCurrentIndex(0);
        ChampRech[i]->clear();
        // The fixed fields all carry "/" as data and are told apart by their index; the free
        // fields added after them carry their own code.
        for (const QString &f : ClientList::FixedFieldNames())
            ChampRech[i]->addItem(f, QStringLiteral("/"));
    }
    for (const auto &f : ClientList::FreeSearchFields(*SharedDatabase))
        for (QComboBox *c : ChampRech)
            c->addItem(f.first, f.second);
    // Adding items to an empty combo box selects the first one. Back at -1, the search row has no
    // field, and CriteriaFromControls gives it an empty code.
    for (QComboBox *c : ChampRech)
        c->setCurrentIndex(-1);
    // While this is set, the handlers that test it return without reading the list.
    FillingControls = true;
    // With a feminine term the entries become "Non clôturées" and "Clôturées", otherwise "Non
    // clôturés" and "Clôturés". Their order gives the closure value: 0, 1, then 2 for all.
    const QString suffix = EntityTerms::IsFeminine(ClientTerms) ? QStringLiteral("e") : QString();
    ComboCloture->clear();
    ComboCloture->addItems({QStringLiteral("Non clôturé") + suffix + QStringLiteral("s"), QStringLiteral("Clôturé") + suffix + QStringLiteral("s"),
                            QStringLiteral("Tous")});
    ComboCloture->setCurrentIndex(0);
    FillingControls = false;
    ImagesFolder = Images::ImagesFolder();
    // The cache is keyed by file name without the folder, so pictures kept from an earlier folder
    // would be shown for the new one.
    m_pictures.clear();
    if (!FillSectorDropDown()) {
        closeLater();
        return;
    }
    FillClientKindDropDown();
    if (!FillContractList()) {
        closeLater();
        return;
    }
    TypeCritere->clear();
    TypeCritere->addItems({QStringLiteral("Actif à la date du :"), QStringLiteral("Commencant entre le :"), QStringLiteral("Finissant entre le :")});
    TypeCritere->setCurrentIndex(0);
    // Called directly because FillContractList blocks the signals of LibContrat, and setting an
    // index that is already current emits none.
    ArrangeContractCriterion();
    FillingControls = true;
    AffNomP->setChecked(true);
    FillingControls = false;
    // A first fill that fails closes the window once the set-up has ended.
    if (!FillClientList())
        closeLater();
    else if (ListView1->topLevelItemCount() > 0)
        ListView1->setFocus();
    // The rights are loaded for this screen's code just before they are tested. Without the first
    // one, neither kind of client can be created from here.
    lecturesbase::LoadRights(ScreenCodes::Societe);
    if (!CurrentRights[0]) {
        Ajout_Part->setEnabled(false);
        Ajouter->setEnabled(false);
    }
    SetUpDone = true;
}

// The drop-down is filled with whatever was read, even after an error; the message comes
// afterwards, and the false result makes SetUp stop.
bool ListClients::FillSectorDropDown()
{
    QVector<CodeTables::CodeRow> rows;
    QString error;
    const bool ok = CodeTables::ReadAll(*SharedDatabase, QStringLiteral("qx_secteurs"), &rows, &error, true);
    QVector<QPair<QString, QString>> entries;
    SectorRanks.clear();
    for (const CodeTables::CodeRow &r : rows) {
        entries.append({r.label, r.code});
        // Kept in step with the entries, but without the "all" entry at the head of the drop-down:
        // position 1 there is index 0 here.
        SectorRanks << r.rank;
    }
    FillingControls = true;
    // Two flags are raised: the drop-down's own, and the window's, which its changed handler
    // tests.
    Combos[1]->Filling = true;
    Combos[1]->fill(QStringLiteral("Tous les secteurs"), entries);
    Combos[1]->Filling = false;
    FillingControls = false;
    if (!ok) {
        SharedDatabase->clearError();
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des secteurs"), Msg::Ok | Msg::Critical, kErr);
    }
    return ok;
}

void ListClients::FillClientKindDropDown()
{
    const QString all = (EntityTerms::IsFeminine(ClientTerms) ? QStringLiteral("Toutes") : QStringLiteral("Tous")) + QStringLiteral(" les ") + ClientTerms[1];
    FillingControls = true;
    Combos[0]->Filling = true;
    // The codes "0" and "1" are the values found in the kind column, where OpenSelectedClient
    // takes 0 for a company.
    Combos[0]->fill(all, {{CompanyTerms[1], QStringLiteral("0")}, {PersonTerms[1], QStringLiteral("1")}});
    Combos[0]->Filling = false;
    FillingControls = false;
}

// Entries 0 and 1 are fixed choices, and the contract types start at index 2;
// ArrangeContractCriterion and CriteriaFromControls depend on these positions. A type chosen
// before the refill is remembered by its code, since its index may change.
bool ListClients::FillContractList()
{
    const QString before = LibContrat->currentIndex() >= 2 ? LibContrat->currentData().toString() : QString();
    // Holds until the method returns, so clearing and refilling don't run
    // ArrangeContractCriterion. The caller has to run it, as SetUp does.
    const QSignalBlocker block(LibContrat);
    LibContrat->clear();
    LibContrat->addItem(QStringLiteral("Quelque soit le contrat"), QStringLiteral("/"));
    LibContrat->addItem(QStringLiteral("Sans contrat"), QStringLiteral("/"));
    Db::Recordset rs;
    QVector<ContractTypes::ContractType> types;
    const bool ok = ContractTypes::ReadAll(*SharedDatabase, &types);
    for (const ContractTypes::ContractType &t : types) {
        LibContrat->addItem(t.label, t.code);
        // count() - 1 is the entry just added. The rank is stored beside the code because a code
        // alone doesn't tell apart two types that share it.
        StoredChoice::SetRank(LibContrat, LibContrat->count() - 1, t.rank);
    }
    LibContrat->setCurrentIndex(0);
    if (!before.isEmpty())
        ClientEditor::SelectCode(LibContrat, before, false);
    if (!ok) {
        SharedDatabase->clearError();
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des contrats"), Msg::Ok | Msg::Critical, kErr);
    }
    return ok;
}

// Enabling follows the check box, visibility follows the two choices. "Sans contrat" (index 1)
// hides the test and both dates. Test 0 needs a single date, so the second box and its label are
// hidden; tests 1 and 2 show both. FillClientList and CriteriaFromControls rely on this visibility
// to know which dates count.
void ListClients::ArrangeContractCriterion()
{
    const bool on = CheckContrat->isChecked();
    for (QWidget *w : {static_cast<QWidget *>(LibContrat), static_cast<QWidget *>(TypeCritere), static_cast<QWidget *>(DateDebContrat),
                       static_cast<QWidget *>(DateFinContrat), static_cast<QWidget *>(Lbl_Haut[6])})
        w->setEnabled(on);
    const bool none = LibContrat->currentIndex() == 1;
    const bool range = TypeCritere->currentIndex() == 1 || TypeCritere->currentIndex() == 2;
    TypeCritere->setVisible(!none);
    DateDebContrat->setVisible(!none);
    Lbl_Haut[6]->setVisible(!none && range);
    DateFinContrat->setVisible(!none && range);
}

void ListClients::CloseDropDowns()
{
    // The array starts with null pointers and is filled by the constructor one at a time, hence
    // the test.
    for (MultiSelectDropDown *d : Combos)
        if (d)
            d->closeList();
}

// Runs when a date box is left: the text typed is completed first, then a box still empty gets
// today's date, unless it is disabled.
void ListClients::DateValidate(QLineEdit *box)
{
    box->setText(General::CompleteDateText(box->text(), 1));
    if (box->isEnabled() && box->text().isEmpty())
        box->setText(today());
}

ClientList::Criteria ListClients::CriteriaFromControls() const
{
    ClientList::Criteria c;
    c.allKinds = Combos[0]->allTicked();
    c.kinds = Combos[0]->tickedCodes();
    c.allSectors = Combos[1]->allTicked();
    c.sectors = Combos[1]->tickedCodes();
    // Ticked positions count from 1 because 0 is the "all" entry. Positions 2 and 4 give
    // SectorRanks[1] and SectorRanks[3]; a position without a rank gives -1.
    for (int k : Combos[1]->tickedPositions())
        c.sectorRanks << SectorRanks.value(k - 1, -1);
    for (int i = 0; i < 3; ++i) {
        ClientList::SearchRow &r = c.rows[size_t(i)];
        // -1 when no field is chosen. The criterion below is raised to 0 instead, so it is a valid
        // index even when nothing is selected.
        r.field = ChampRech[i]->currentIndex();
        r.code = r.field >= 0 ? ChampRech[i]->currentData().toString() : QString();
        r.criterion = qMax(0, ChampCrit[i]->currentIndex());
        r.value = ValRech[i]->text();
    }
    c.closure = ComboCloture->currentIndex() < 0 ? 0 : ComboCloture->currentIndex();
    c.contract.on = CheckContrat->isChecked();
    c.contract.choice = qMax(0, LibContrat->currentIndex());
    c.contract.code = LibContrat->currentData().toString();
    // Ranks are stored by combo box index, so the choice is used as it stands, without subtracting
    // the two fixed entries. Those have no type behind them and give -1.
    c.contract.rank = c.contract.choice >= 2 ? StoredChoice::Ranks(LibContrat).value(c.contract.choice, -1) : -1;
    // The index is cast to the enum, so the entries SetUp puts in TypeCritere must stay in the
    // order of the DateTest values.
    c.contract.test = ClientList::DateTest(qMax(0, TypeCritere->currentIndex()));
    c.contract.first = General::ParseDayFirstDate(DateDebContrat->text());
    // isVisibleTo asks whether the box would show if Frame1 did, so the answer is right even
    // before the window is on screen. A hidden second box gives a null date, whatever text it
    // still holds.
    c.contract.second = DateFinContrat->isVisibleTo(Frame1) ? General::ParseDayFirstDate(DateFinContrat->text()) : QDate();
    return c;
}

// Returns false after telling the user of the error; closing the window is left to the caller. The
// title is set before the read, from the same criteria.
bool ListClients::FillClientList()
{
    // With the contract criterion, a date box that holds no date is given today's (the
    // first) or the first box's date (the second), as the refresh button does.
    if (CheckContrat->isChecked()) {
        // The first date has to be settled before the second, which copies it. With both boxes
        // shown and unreadable, both end up with today's date.
        if (DateDebContrat->isVisibleTo(Frame1) && !General::ParseDayFirstDate(DateDebContrat->text()).isValid())
            DateDebContrat->setText(today());
        if (DateFinContrat->isVisibleTo(Frame1) && !General::ParseDayFirstDate(DateFinContrat->text()).isValid())
            DateFinContrat->setText(DateDebContrat->text());
    }
    const ClientList::Criteria c = CriteriaFromControls();
    // The title is made from the texts on display, while the read uses the indexes and codes in
    // the criteria.
    ClientList::TitleParts parts;
    parts.plural = ClientTerms[1];
    for (int i = 0; i < 3; ++i) {
        parts.fieldTexts[size_t(i)] = ChampRech[i]->currentText();
        parts.criterionTexts[size_t(i)] = ChampCrit[i]->currentText();
    }
    parts.contractText = LibContrat->currentText();
    parts.testText = TypeCritere->currentText();
    parts.firstText = DateDebContrat->text();
    parts.secondShown = DateFinContrat->isVisibleTo(Frame1);
    parts.secondLabel = Lbl_Haut[6]->text();
    parts.secondText = DateFinContrat->text();
    LibEdit->setText(ClientList::Title(c, parts));

    ClientList::RowWords words;
    words.person = PersonTerms[0];
    words.namePersons = AffNomP->isChecked();
    for (int i = 0; i < 3; ++i)
        words.civilities[size_t(i)] = Civilities[0][i];
    Db::SqlStatement failed;
    bool contractsFailed = false;
    // Read into a local vector, so the rows on display stay untouched until the read has
    // succeeded.
    QVector<ClientList::Row> rows;
    const bool ok = ClientList::Read(*SharedDatabase, c, words, &rows, &failed, &contractsFailed);
    if (!ok) {
        SharedDatabase->clearError();
        // An error leaves an empty list instead of the former one, which would no longer match the
        // criteria and the title.
        ListView1->clear();
        Rows.clear();
        // The read has two ways to fail, each with its own message; only a failure of the client
        // list itself is logged with its statement.
        if (contractsFailed) {
            Msg::MsgBox(QStringLiteral("Erreur de lecture des contrats"), Msg::Ok | Msg::Critical, kErr);
        } else {
            DbErrors::Log("client list read", *SharedDatabase, failed);
            Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des ") + ClientTerms[1], Msg::Ok | Msg::Critical, kErr);
        }
        return false;
    }
    // The lines have to go first: the move releases the old rows they point to.
    ListView1->clear();
    Rows = std::move(rows);
    showRows();
    return true;
}

// Gives the client's own picture if it has one that can be read, otherwise the picture of its
// kind.
QIcon ListClients::rowIcon(const ClientList::Row &r)
{
    // The kind's pictures made once for the window: every line of a kind shows the same.
    const int k = r.kind == Clients::PersonKind ? 1 + qBound(0, r.civility, 2) : 0;
    if (m_kindIcons[size_t(k)].isNull())
        m_kindIcons[size_t(k)] = k == 0 ? Pictures::icon(Pictures::Kind::Company) : Pictures::icon(Pictures::civilityPortrait(k - 1));
    const QIcon &kindIcon = m_kindIcons[size_t(k)];
    if (ImagesFolder.isEmpty() || r.nomico.isEmpty())
        return kindIcon;
    // Names that differ only in case share one entry.
    const QString key = r.nomico.toUpper();
    auto it = m_pictures.find(key);
    if (it == m_pictures.end()) {
        // Each file is read once while the window lives; one that fails is not tried again.
        const QImage img = Images::LoadFolderPicture(ImagesFolder, r.nomico, QSize(32, 32));
        it = m_pictures.insert(key, img.isNull() ? QIcon() : QIcon(QPixmap::fromImage(img)));
    }
    return it->isNull() ? kindIcon : *it;
}

// Makes the lines anew from Rows. Each line keeps the address of its row, so Rows must not be
// resized or reordered while they exist. The tree owns the lines and deletes them when it is
// cleared.
void ListClients::showRows()
{
    // Painting is held back until all lines are in, and they are inserted in one call rather than
    // one by one.
    ListView1->setUpdatesEnabled(false);
    ListView1->clear();
    QList<QTreeWidgetItem *> items;
    items.reserve(Rows.size());
    int n = 0;
    for (const ClientList::Row &r : Rows)
        items << new ClientItem(&r, rowIcon(r), ++n);
    ListView1->insertTopLevelItems(0, items);
    ListView1->setUpdatesEnabled(true);
}

// Finds the line by number and kind together, stops at the first match and scrolls to it. An empty
// number, or a client the criteria now leave out, changes nothing.
void ListClients::selectRow(const QString &number, const QString &kind)
{
    if (number.isEmpty())
        return;
    // The lines show the rows in their order.
    const QByteArray n = number.toUtf8(), k = kind.toUtf8();
    for (int i = 0; i < Rows.size() && i < ListView1->topLevelItemCount(); ++i) {
        if (Rows[i].utf8(3) == n && Rows[i].utf8(4) == k) {
            QTreeWidgetItem *it = ListView1->topLevelItem(i);
            ListView1->setCurrentItem(it);
            ListView1->scrollToItem(it);
            return;
        }
    }
}

// Applies search rows and contract fields, which have no reread of their own. Only empty dates are
// filled here; text that is not a date is dealt with in FillClientList.
void ListClients::Lancer_Click()
{
    CloseDropDowns();
    if (CheckContrat->isChecked()) {
        if (DateDebContrat->isVisibleTo(Frame1) && DateDebContrat->text().isEmpty())
            DateDebContrat->setText(today());
        if (DateFinContrat->isVisibleTo(Frame1) && DateFinContrat->text().isEmpty())
            DateFinContrat->setText(DateDebContrat->text());
    }
    if (!FillClientList())
        close();
}

// Empties the values and fields of the search rows only. The ticked kinds and sectors, the closure
// and the contract fields keep their state, and the list changes at the next read.
void ListClients::Command1_Click()
{
    for (int i = 0; i < 3; ++i) {
        ValRech[i]->clear();
        ChampRech[i]->setCurrentIndex(-1);
    }
}

// The setting is handed to the read, which uses it to make the rows, so a repaint would not be
// enough.
void ListClients::AffNomP_Click()
{
    if (FillingControls)
        return;
    CloseDropDowns();
    if (!FillClientList())
        close();
}

void ListClients::ComboCloture_Click()
{
    if (FillingControls)
        return;
    CloseDropDowns();
    if (!FillClientList())
        Timer1->start();
}

// Each column remembers its own direction: the first click on a heading passes false (ascending)
// and stores true, the second passes true, and clicks on other headings in between don't alter it.
// FillClientList doesn't use these flags, so a reread shows the order the read gives.
void ListClients::ColumnClick(int column)
{
    if (column < 0 || column >= 12)
        return;
    CloseDropDowns();
    const bool descending = SortDescending[size_t(column)];
    SortDescending[size_t(column)] = !descending;
    QTreeWidgetItem *sel = ListView1->currentItem();
    // Copied as text before clear() deletes the line that sel points to.
    const QString number = sel ? sel->text(3) : QString(), kind = sel ? sel->text(4) : QString();
    ListView1->clear();
    ClientList::SortRows(&Rows, column, descending);
    showRows();
    selectRow(number, kind);
}

// The lock on the client is asked for before its window opens; if it is refused, nothing opens and
// the list stays as it is.
void ListClients::OpenSelectedClient()
{
    CloseDropDowns();
    QTreeWidgetItem *sel = ListView1->currentItem();
    // A current line is not always a selected one, so both are required.
    if (!sel || !sel->isSelected())
        return;
    // Taken out of the line now, because the reread below deletes it while both values are still
    // needed to find the client again.
    const QString kind = sel->text(4), number = sel->text(3);
    if (!lecturesbase::TakeLock(1, number.toLongLong()))
        return;
    OpenClient()(this, number.toLongLong(), kind.toInt() == 0 ? Clients::CompanyKind : Clients::PersonKind);
    if (!FillClientList()) {
        close();
        return;
    }
    selectRow(number, kind);
}

// Number 0 asks for a new client. The opener returns nothing to say whether one was created, so
// the list is read again in either case.
void ListClients::CreateClient(int kind)
{
    CloseDropDowns();
    QTreeWidgetItem *sel = ListView1->currentItem();
    const QString number = sel && sel->isSelected() ? sel->text(3) : QString();
    OpenClient()(this, 0, kind);
    if (!FillClientList()) {
        close();
        return;
    }
    selectRow(number, QString::number(kind));
}

// Prints what the list shows, in its present order, without reading the database again.
void ListClients::ImprMemo_Click()
{
    if (ListView1->topLevelItemCount() == 0) {
        Msg::MsgBox(QStringLiteral("Vous n'avez rien à imprimer"), Msg::Ok | Msg::Exclamation, QStringLiteral("Désolé"));
        return;
    }
    const QString choice = ChoixEdit::Ask(this);
    // "0" prints the list as a table and "1" as addresses; any other answer gives up the printing.
    if (choice != QLatin1String("0") && choice != QLatin1String("1"))
        return;
    QVector<QStringList> rows;
    rows.reserve(ListView1->topLevelItemCount());
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        QStringList cells;
        // All twelve columns are taken, hidden ones included, so a cell's index is the same here
        // as in the list.
        for (int c = 0; c < 12; ++c)
            cells << ListView1->topLevelItem(i)->text(c);
        rows << cells;
    }
    Preview::Tableau table;
    if (choice == QLatin1String("0")) {
        QVector<ClientPrints::ListColumn> cols;
        // Scales screen pixels by the screen's resolution: at 96 dots per inch the factor is 15,
        // so a column 180 pixels wide becomes 2700. qMax prevents a division by zero.
        const double perPixel = 1440.0 / qMax(1, logicalDpiX());
        for (int c = 0; c < 12; ++c) {
            // A hidden column stays in the table with width 0, which keeps the headings lined up
            // with the twelve cells of each row. The others use their present width, including any
            // change made by dragging.
            const int px = ListView1->isColumnHidden(c) ? 0 : ListView1->columnWidth(c);
            const bool right = ListView1->headerItem()->textAlignment(c) & Qt::AlignRight;
            cols.append({ListView1->headerItem()->text(c), px * perPixel, right});
        }
        table = ClientPrints::SimpleClientTable(cols, rows);
    } else {
        table = ClientPrints::AddressClientTable(rows);
    }
    apercu::ShowTable(this, LibEdit->text(), table, choice == QLatin1String("1"), false);
}

// Deals with presses that reach the window itself; those on Frame1, its labels and the list are
// caught in eventFilter.
void ListClients::mousePressEvent(QMouseEvent *e)
{
    CloseDropDowns();
    QWidget::mousePressEvent(e);
}

// Watches the widgets given this filter in the constructor. A press on the background, a label or
// the list closes the drop-downs, and so does focus reaching one of the fields or the list. None
// of those events is consumed.
bool ListClients::eventFilter(QObject *o, QEvent *e)
{
    const bool label = std::find(Lbl_Haut.begin(), Lbl_Haut.end(), o) != Lbl_Haut.end();
    if (e->type() == QEvent::MouseButtonPress && (o == Frame1 || label || o == ListView1->viewport()))
        CloseDropDowns();
    if (e->type() == QEvent::FocusIn && o != Frame1 && !label)
        CloseDropDowns();
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        // Enter and Escape have these meanings only while the list has the focus. Returning true
        // ends the event here, so the tree doesn't handle the key as well.
        if (o == ListView1) {
            if (enter) {
                OpenSelectedClient();
                return true;
            }
            if (k->key() == Qt::Key_Escape) {
                close();
                return true;
            }
        }
    }
    return QWidget::eventFilter(o, e);
}

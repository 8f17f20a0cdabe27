/*
 * Lists the skills and edits one at a time through a domain combo and a label field. The first
 * show fills the list, then the domains; opening a row runs LoadSelectedSkill, and Valider_Click
 * saves the entry and resets the form, which refills the list. CodeDomaine runs parallel to
 * LibDomaine, so both must be changed together; index 0 is "/", for no domain. RgCompetence holds
 * the number of the skill being edited and is empty for a new one, while ReadEntry keeps that
 * skill as read, for the save to compare with.
 */
#include "tasks/catalogues/gescompetences.h"

#include "core/widgets/clientwidgets.h"
#include "core/codetables/codetables.h"
#include "core/codetables/saistables.h"
#include "core/helpers/formbehaviour.h"
#include "core/helpers/storedchoice.h"
#include "core/helpers/general.h"
#include "core/helpers/pictures.h"
#include "core/msgbox.h"
#include "tasks/catalogues/skills.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace ClientWidgets;

namespace {
const QString kDomains = QStringLiteral("qx_domaines");
// UpdateValidateButton and SaveSkill share this test, so the button and the save agree on what a
// blank label is.
bool hasValue(const QString &text) { return General::QuoteSqlText(text, QStringLiteral("/")) != QLatin1String("/"); }
}

GesCompetences::GesCompetences(QWidget *parent) : QWidget(parent, Qt::Window), CatalogueWindow(this)
{
    setObjectName(QStringLiteral("GesCompetences"));
    setWindowTitle(QStringLiteral("Gestion des Compétences"));
    setWindowIcon(Pictures::icon(Pictures::Kind::List));

    buildList(this, {QStringLiteral("Domaine"), QStringLiteral("Libellé"), QStringLiteral("NoId")}, [this] { OpenSelectedSkill(); });
    ListView1->setToolTip(QStringLiteral("Liste des compétences - Double cliquez pour modifier"));
    ListView1->setColumnWidth(0, 235);
    ListView1->setColumnWidth(1, 294);
    // The hidden column carries the skill's number, by which LoadSelectedSkill reads it and
    // SaveSkill finds its row again after a refusal.
    ListView1->setColumnHidden(2, true);
    ListView1->header()->setSectionsClickable(true);
    LibDomaine = new QComboBox(this);
    LibDomaine->setObjectName(QStringLiteral("LibDomaine"));
    LibDomaine->setToolTip(QStringLiteral("Sélectionnez le domaine de compétence"));
    LibDomaine->setMinimumContentsLength(20);
    LibCompetence = new QLineEdit(this);
    LibCompetence->setObjectName(QStringLiteral("LibCompetence"));
    LibCompetence->setToolTip(QStringLiteral("Saisissez le libellé de la compétence"));
    LibCompetence->setMaxLength(Skills::LabelLength);
    RgCompetence = new QLabel(this);
    RgCompetence->setObjectName(QStringLiteral("RgCompetence"));
    RgCompetence->hide();
    DetDomaine = Button(this, QStringLiteral("DetDomaine"), QStringLiteral("..."),
                        QStringLiteral("Cliquez ici pour modifier/créer les domaines de compétences"));
    DetDomaine->setFixedWidth(32);
    buildButtons({QStringLiteral("Cliquez ici pour valider la compétence"), QStringLiteral("Cliquez ici pour abandonner la saisie"),
                  QStringLiteral("Cliquez ici pour supprimer la compétence sélectionnée"), QStringLiteral("Cliquez ici pour quitter")});
    // Resources and task types refer to skills by number: no deletion.
    Supprimer->setEnabled(false);

    auto *fields = new QGridLayout;
    fields->addWidget(Label(this, QStringLiteral("Lbl_Domaine"), QStringLiteral("Domaine/Niv :")), 0, 0);
    fields->addWidget(LibDomaine, 0, 1);
    fields->addWidget(DetDomaine, 0, 2);
    fields->addWidget(Label(this, QStringLiteral("Lbl_Libelle"), QStringLiteral("Libellé :")), 1, 0);
    fields->addWidget(LibCompetence, 1, 1, 1, 2);
    fields->setColumnStretch(1, 1);
    layOut(ListView1, 0, {fields}, QSize(580, 440),
           {ListView1, LibDomaine, DetDomaine, LibCompetence, Valider, Abandonner, Supprimer, Quitter});
    FormBehaviour::installSelectAllOnEntry(LibCompetence);
    for (QWidget *w : {static_cast<QWidget *>(ListView1), static_cast<QWidget *>(LibDomaine), static_cast<QWidget *>(LibCompetence)})
        w->installEventFilter(this);
    connect(LibCompetence, &QLineEdit::textChanged, this, &GesCompetences::UpdateValidateButton);
    connect(LibDomaine, qOverload<int>(&QComboBox::currentIndexChanged), this, &GesCompetences::UpdateValidateButton);
    connect(ListView1->header(), &QHeaderView::sectionClicked, this, &GesCompetences::ListView1_ColumnClick);
    connect(DetDomaine, &QPushButton::clicked, this, &GesCompetences::DetDomaine_Click);
}

void GesCompetences::Open(QWidget *owner)
{
    // One window at a time: the one opened from the menu goes first.
    GesCompetencesInstance.release();
    SkillsFormOpen = false;
    OpenModal(GesCompetencesInstance, owner);
    SkillsFormOpen = false;
}

void GesCompetences::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (Activated)
        return;
    // The combo and its codes start with the "/" entry alone, because ResetForm selects index 0
    // and looks at the combo before FillDomainList has brought in the real domains.
    CodeDomaine = {QStringLiteral("/")};
    LibDomaine->clear();
    LibDomaine->addItem(QStringLiteral("/"));
    ResetForm();
    if (ListLoadFailed) {
        closeLater();
        return;
    }
    if (!FillDomainList()) {
        closeLater();
        return;
    }
    Activated = true;
}

void GesCompetences::closeEvent(QCloseEvent *e)
{
    SkillsFormOpen = false;
    QWidget::closeEvent(e);
}

void GesCompetences::UpdateValidateButton()
{
    Valider->setEnabled(StoredChoice::HasValue(LibDomaine) && hasValue(LibCompetence->text()));
}

void GesCompetences::ResetForm()
{
    LibDomaine->setCurrentIndex(0);
    LibCompetence->clear();
    RgCompetence->clear();
    UpdateValidateButton();
    // The list is refilled at each reset. A failure during the first show sets ListLoadFailed, on
    // which showEvent closes the window; once Activated is true a failed refill leaves that flag
    // alone.
    if (!listRefilled(FillSkillList(), LibDomaine) && !Activated)
        ListLoadFailed = true;
}

bool GesCompetences::FillSkillList()
{
    // Forgetting the directions makes the first click on a column after a refill sort it
    // ascending.
    ColumnSortDescending.fill(false);
    ListView1->clear();
    QVector<Skills::Skill> rows;
    if (!SharedDatabase || !Skills::ReadAll(*SharedDatabase, &rows)) {
        error(QStringLiteral("Erreur lors de la lecture des compétences"));
        return false;
    }
    // The domain labels are read once; a failed read leaves the codes shown, silently.
    const CodeRows::Lookup<QString> labels = CodeTables::Labels(*SharedDatabase, kDomains);
    const QIcon icon = Pictures::icon(Pictures::Kind::Item);
    for (const Skills::Skill &s : rows) {
        const QString domain = labels.value(s.domainCode, s.domainCode);
        AddRow(ListView1, {domain, s.label, QString::number(s.number)})->setIcon(0, icon);
    }
    return true;
}

void GesCompetences::selectDomain(const QString &code) { StoredChoice::Choose(LibDomaine, CodeDomaine, code); }

bool GesCompetences::FillDomainList()
{
    // The choice is remembered by its code and not by its index, since domains added or removed
    // shift the positions. Index 0 counts as nothing to keep.
    const QString kept = LibDomaine->currentIndex() > 0 ? StoredChoice::Value(LibDomaine, CodeDomaine, QString()) : QString();
    QVector<CodeTables::CodeRow> domains;
    const bool ok = SharedDatabase && CodeTables::ReadAll(*SharedDatabase, kDomains, &domains, nullptr, true);
    // While the combo is rebuilt it is out of step with CodeDomaine, so its signals are held back
    // until the method returns. The Valider button therefore misses the change, and
    // UpdateValidateButton is called by hand at the end.
    const QSignalBlocker block(LibDomaine);
    LibDomaine->clear();
    CodeDomaine = {QStringLiteral("/")};
    LibDomaine->addItem(QStringLiteral("/"));
    if (!ok) {
        error(QStringLiteral("Erreur lors de la lecture des domaines"));
        return false;
    }
    for (const CodeTables::CodeRow &d : domains) {
        CodeDomaine << d.code;
        LibDomaine->addItem(d.label);
        StoredChoice::SetRank(LibDomaine, LibDomaine->count() - 1, d.rank);
    }
    LibDomaine->setCurrentIndex(0);
    if (!kept.isEmpty())
        selectDomain(kept);
    UpdateValidateButton();
    return true;
}

void GesCompetences::OpenSelectedSkill()
{
    QTreeWidgetItem *it = ListView1->currentItem();
    if (!it || !it->isSelected())
        return;
    // When the skill can't be read or no longer exists, the reset empties the entry and reads the
    // list again, so a deleted skill's row goes away.
    if (LoadSelectedSkill())
        LibDomaine->setFocus();
    else
        ResetForm();
}

bool GesCompetences::LoadSelectedSkill()
{
    QTreeWidgetItem *it = ListView1->currentItem();
    if (!it)
        return false;
    Skills::Skill s;
    bool found = false;
    const bool read = SharedDatabase && Skills::Read(*SharedDatabase, it->text(2).toLongLong(), &s, &found);
    // Both a failed read and a vanished skill end here, before any field is touched, so the entry
    // never mixes two skills.
    if (!readReported(read, found, QStringLiteral("Erreur lors de la lecture de la compétence"),
                      QStringLiteral("Cette compétence n'existe plus !!!")))
        return false;
    LibCompetence->setText(s.label);
    RgCompetence->setText(QString::number(s.number));
    ReadEntry = Skills::EntryRows(s);
    // A domain deleted since is named and leaves none chosen: an unchanged save writes it back.
    StoredChoice::Missing missing;
    StoredChoice::Select(LibDomaine, CodeDomaine, s.domainCode, &missing, QStringLiteral("Domaine"), Qt::CaseInsensitive);
    UpdateValidateButton();
    missing.tell();
    return true;
}

bool GesCompetences::SaveSkill()
{
    if (!StoredChoice::HasValue(LibDomaine) || !hasValue(LibCompetence->text())) {
        Msg::MsgBox(QStringLiteral("Vous devez renseigner le domaine et le libellé"), Msg::Ok | Msg::Critical, QStringLiteral("Incomplet"));
        return false;
    }
    if (!SharedDatabase) {
        error(QStringLiteral("Erreur lors de la lecture des compétences"));
        return false;
    }
    qint64 number = 0;
    // A number of 0 means creation, so an existing skill's number is kept at 1 or more: "42" gives
    // 42, and a text that converts to 0 gives 1 and still counts as an update.
    if (!RgCompetence->text().isEmpty())
        number = qMax<qint64>(1, General::KeepDigits(RgCompetence->text()).toLongLong());
    const ListWrite::Rows none;
    QStringList conflicts;
    // A new skill is compared with an empty state and an opened one with ReadEntry, which may hold
    // an earlier skill's values when the form is in creation.
    const Tx::Outcome saved = Skills::Save(*SharedDatabase, number, StoredChoice::Value(LibDomaine, CodeDomaine, QStringLiteral("/")),
                                           LibCompetence->text(), nullptr, number < 1 ? &none : &ReadEntry, &conflicts);
    if (saved == Tx::Outcome::Refused) {
        // The callback selects the row with this number again and reloads the skill, which also
        // renews ReadEntry for the next attempt. Returning false keeps Valider_Click from
        // resetting the form.
        entryRefused(QStringLiteral("la compétence"), ReadEntry.value(QStringLiteral("libelle")).value(0), conflicts,
                     [&] { return selectListRow(2, QString::number(number)) && LoadSelectedSkill(); });
        return false;
    }
    // A read failure while updating gets the update message; the same failure while creating goes
    // on to saveReported with the reading message.
    if (saved == Tx::Outcome::ReadFailed && number >= 1) {
        Msg::MsgBox(QStringLiteral("Erreur lors de la mise à jour des compétences"), Msg::Ok | Msg::Critical, QStringLiteral("ERreur"));
        return false;
    }
    return saveReported(saved, QStringLiteral("Erreur lors de la lecture des compétences"), QStringLiteral("Erreur lors de la mise à jour"));
}

void GesCompetences::Valider_Click()
{
    if (SaveSkill())
        ResetForm();
}

void GesCompetences::DetDomaine_Click()
{
    // The current choice is taken before the domain window opens, because FillDomainList empties
    // and rebuilds the combo. restore then receives both this choice and the code that window
    // handed back.
    const StoredChoice::Held held(LibDomaine, CodeDomaine);
    const QString picked = SaisTables::Open(this, kDomains);
    if (!FillDomainList()) {
        closeLater();
        return;
    }
    held.restore(LibDomaine, CodeDomaine, QStringLiteral("Domaine"), Qt::CaseInsensitive, picked);
    UpdateValidateButton();
}

void GesCompetences::ListView1_ColumnClick(int column)
{
    if (column < 0 || column >= int(ColumnSortDescending.size()))
        return;
    // The flag holds the direction of the next click: the first click finds false, sorts ascending
    // and sets it to true, the second sorts descending and sets it back. Each column has its own
    // flag.
    const Qt::SortOrder order = ColumnSortDescending[column] ? Qt::DescendingOrder : Qt::AscendingOrder;
    ColumnSortDescending[column] = !ColumnSortDescending[column];
    ListView1->header()->setSortIndicatorShown(true);
    ListView1->header()->setSortIndicator(column, order);
    // Sorting stays on: a refill comes back in the order last chosen.
    ListView1->setSortingEnabled(true);
    ListView1->sortItems(column, order);
}

bool GesCompetences::eventFilter(QObject *o, QEvent *e)
{
    const Key k = keyOf(e);
    if (listKey(o, k))
        return true;
    if (o == LibDomaine || o == LibCompetence) {
        // F8 on the domain does the same as the "..." button. It is tested before stepKey, and
        // returning true stops the key from reaching the combo.
        if (o == LibDomaine && e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_F8) {
            DetDomaine_Click();
            return true;
        }
        if (stepKey(k))
            return true;
    }
    return QWidget::eventFilter(o, e);
}

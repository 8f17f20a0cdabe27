/*
 * Lists the zones in their own colours and edits the label and the two colours of one of them.
 * ResetForm empties the editor and refills the list; a double click leads through OpenSelectedZone
 * to LoadZone, which reads the zone again from the database. NoZone carries the state between the
 * methods: empty means a new zone, a number the zone being modified. Valider_Click goes through
 * SaveZone, which sends the values of the last read (ReadEntry) along for an existing zone, and
 * resets the form only when the save succeeded.
 */
#include "clients/defzones.h"

#include "core/widgets/clientwidgets.h"
#include "clients/zones.h"
#include "core/helpers/formbehaviour.h"
#include "core/helpers/general.h"
#include "core/helpers/modapi.h"
#include "core/msgbox.h"
#include "core/sharedstate.h"
#include "shell/rights.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace ClientWidgets;

namespace {
// A label counts as given unless QuoteSqlText brings it down to the bare "/" placeholder. The
// enabled state of Valider and the check in Valider_Click share this test, so they can't disagree.
bool hasValue(const QString &text) { return General::QuoteSqlText(text, QStringLiteral("/")) != QLatin1String("/"); }
}

DefZones::DefZones(QWidget *parent) : QDialog(parent), CatalogueWindow(this)
{
    setObjectName(QStringLiteral("DefZones"));
    setWindowTitle(QStringLiteral("Définition des zones"));

    buildList(this, {QStringLiteral("Libellé"), QStringLiteral("NoZone"), QStringLiteral("Fond")}, [this] { OpenSelectedZone(); });
    ListView1->setToolTip(QStringLiteral("Double-cliquez ici pour modifier une zone"));
    // The number stays in a hidden column because OpenSelectedZone reads it back from the row; the
    // columns must keep the order in which FillZoneList writes them.
    ListView1->setColumnHidden(1, true);
    ListView1->setColumnHidden(2, true);
    LibZone = new QLineEdit(this);
    LibZone->setObjectName(QStringLiteral("LibZone"));
    LibZone->setMaxLength(Zones::LabelLength);
    LibZone->setToolTip(QStringLiteral("Saisissez le libellé de la zone"));
    PicFond = new ColourBox(this, QStringLiteral("PicFond"), QStringLiteral("Cliquez ici pour changer la couleur de fond de la zone"));
    PicTexte = new ColourBox(this, QStringLiteral("PicTexte"), QStringLiteral("Cliquez ici pour modifier la couleur du texte de la zone"));
    NoZone = new QLabel(this);
    NoZone->setObjectName(QStringLiteral("NoZone"));
    NoZone->hide();
    buildButtons({QStringLiteral("Cliquez ici pour valider"), QStringLiteral("Cliquez ici pour abandonner la saisie"),
                  QStringLiteral("Cliquez ici pour supprimer la zone"), QStringLiteral("Cliquez ici pour quitter")},
                 true);

    auto *fields = new QGridLayout;
    fields->addWidget(Label(this, QStringLiteral("Lbl_Libelle"), QStringLiteral("Libellé :")), 0, 0);
    fields->addWidget(LibZone, 0, 1, 1, 3);
    fields->addWidget(Label(this, QStringLiteral("Lbl_Fond"), QStringLiteral("Couleur de fond :")), 1, 0);
    fields->addWidget(PicFond, 1, 1);
    fields->addWidget(Label(this, QStringLiteral("Lbl_Texte"), QStringLiteral("Couleur du texte :")), 1, 2);
    fields->addWidget(PicTexte, 1, 3);
    fields->setColumnStretch(4, 1);
    layOut(ListView1, 0, {fields}, QSize(480, 420), {ListView1, LibZone, PicFond, PicTexte, Valider, Supprimer, Abandonner, Quitter});
    FormBehaviour::installSelectAllOnEntry(LibZone);
    ListView1->installEventFilter(this);
    LibZone->installEventFilter(this);
    // textChanged also fires when the program sets the text, so a label loaded by LoadZone enables
    // the button without any typing.
    connect(LibZone, &QLineEdit::textChanged, this, [this] { Valider->setEnabled(hasValue(LibZone->text())); });
}

void DefZones::Open(QWidget *owner) { OpenModal(DefZonesInstance, owner); }

void DefZones::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // A dialog can be shown again after being hidden; only the first show reads the rights and
    // fills the list.
    if (Activated)
        return;
    ModAPI::LockListViewHeader(ListView1);
    // The rights are read before the first fill, so that the editor never opens with the
    // buttons of a user who may not use them.
    Rights = lecturesbase::RightsFor(ScreenCodes::DefZones);
    ResetForm();
    Activated = true;
}

void DefZones::clearEditor()
{
    LibZone->clear();
    NoZone->clear();
    // Needed besides the textChanged handler: clearing a box that is already empty sends no
    // signal.
    Valider->setEnabled(false);
    PicFond->setValue(Zones::DefaultBackColour);
    PicTexte->setValue(Zones::DefaultTextColour);
}

void DefZones::ResetForm()
{
    clearEditor();
    ListView1->clear();
    listRefilled(FillZoneList(), LibZone, LibZone);
}

bool DefZones::FillZoneList()
{
    QVector<Zones::Zone> rows;
    if (!SharedDatabase || !Zones::ReadAll(*SharedDatabase, &rows)) {
        error(QStringLiteral("Erreur lors de la lecture des zones"));
        return false;
    }
    for (const Zones::Zone &z : rows) {
        QTreeWidgetItem *it = AddRow(ListView1, {z.label, QString::number(z.number), QString::number(z.back)});
        colourRow(it, 3, z.text, z.back);
    }
    return true;
}

void DefZones::OpenSelectedZone()
{
    // Qt keeps the current item apart from the selection, so the current row may be unselected;
    // nothing is opened then.
    QTreeWidgetItem *it = ListView1->currentItem();
    if (!it || !it->isSelected())
        return;
    if (!Rights[1]) {
        sorry(QStringLiteral("Vous n'avez pas le droit de modifier les zones"));
        return;
    }
    clearEditor();
    // Set after clearEditor, which empties NoZone, and before LoadZone, which takes its number
    // from here. If the zone can't be loaded, ResetForm empties it again, so that a later save
    // isn't taken for a change of that zone.
    NoZone->setText(it->text(1));
    if (LoadZone())
        LibZone->setFocus();
    else
        ResetForm();
}

bool DefZones::LoadZone()
{
    Zones::Zone z;
    bool found = false;
    const bool read = SharedDatabase && Zones::Read(*SharedDatabase, NoZone->text().toLongLong(), &z, &found);
    if (!readReported(read, found, QStringLiteral("Erreur lors de la lecture de la zone"), QStringLiteral("Cette zone n'existe plus !")))
        return false;
    LibZone->setText(z.label);
    PicFond->setValue(z.back);
    PicTexte->setValue(z.text);
    // Taken from the row read, not from the widgets, so that the save compares with what the
    // database held.
    ReadEntry = Zones::EntryRows(z);
    return true;
}

bool DefZones::SaveZone()
{
    const bool creating = NoZone->text().isEmpty();
    // The rights are checked here too, whatever road led to the save.
    if (creating && !Rights[0]) {
        sorry(QStringLiteral("Vous n'avez pas le droit de créer des zones"));
        return false;
    }
    if (!creating && !Rights[1]) {
        sorry(QStringLiteral("Vous n'avez pas le droit de modifier les zones"));
        return false;
    }
    if (!SharedDatabase) {
        error(QStringLiteral("Erreur lors de la lecture des zones"));
        return false;
    }
    const qint64 number = creating ? 0 : NoZone->text().toLongLong();
    // A new zone is compared with no rows at all, since ReadEntry may still hold the zone edited
    // before.
    const ListWrite::Rows none;
    QStringList conflicts;
    const Tx::Outcome saved = Zones::Save(*SharedDatabase, number, LibZone->text(), PicFond->value(), PicTexte->value(), nullptr,
                                          creating ? &none : &ReadEntry, &conflicts);
    if (saved == Tx::Outcome::Refused) {
        // For an update of zone 7, the callback puts "7" back in NoZone and loads the zone again,
        // which renews ReadEntry for the next comparison. It captures locals by reference, so it
        // must not be kept beyond this call.
        entryRefused(QStringLiteral("la zone"), ReadEntry.value(QStringLiteral("libzone")).value(0), conflicts, [&] {
            NoZone->setText(QString::number(number));
            return LoadZone();
        });
        // False even after a reload, so that Valider_Click leaves the editor as it now stands.
        return false;
    }
    return saveReported(saved, QStringLiteral("Erreur lors de la lecture des zones"),
                        creating ? QStringLiteral("Erreur lors de la création de la zone") : QStringLiteral("Erreur lors de la mise à jour de la zone"));
}

void DefZones::Valider_Click()
{
    if (!hasValue(LibZone->text())) {
        Msg::MsgBox(QStringLiteral("Vous devez entrer un libellé"), Msg::Ok | Msg::Critical, QStringLiteral("Incomplet"));
        return;
    }
    if (SaveZone())
        ResetForm();
}

void DefZones::Supprimer_Click()
{
    // No deletion of zones is defined: clients refer to them by number.
    if (!Rights[2])
        sorry(QStringLiteral("Vous n'avez pas le droit de supprimer les zones"));
}

bool DefZones::eventFilter(QObject *o, QEvent *e)
{
    // A key handled here returns true and goes no further; stepKey is tried for LibZone alone, and
    // the rest falls to QDialog.
    const Key k = keyOf(e);
    if (listKey(o, k) || escapeFromFirst(o, k, LibZone))
        return true;
    if (o == LibZone && stepKey(k))
        return true;
    return QDialog::eventFilter(o, e);
}

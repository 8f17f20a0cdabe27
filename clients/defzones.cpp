#include "clients/defzones.h"

#include "core/widgets/clientwidgets.h"
#include "clients/zones.h"
#include "core/helpers/formbehaviour.h"
#include "core/helpers/general.h"
#include "core/helpers/modapi.h"
#include "core/modal.h"
#include "core/msgbox.h"
#include "core/sharedstate.h"
#include "core/helpers/boardsettings.h"
#include "shell/rights.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace ClientWidgets;

namespace {
bool hasValue(const QString &text) { return General::QuoteSqlText(text, QStringLiteral("/")) != QLatin1String("/"); }
const QString kSorry = QStringLiteral("Désolé");
}

DefZones::DefZones(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DefZones"));
    setWindowTitle(QStringLiteral("Définition des zones"));
    Activated = false;

    ListView1 = ReportList(this, QStringLiteral("ListView1"), {QStringLiteral("Libellé"), QStringLiteral("NoZone"), QStringLiteral("Fond")});
    ListView1->setToolTip(QStringLiteral("Double-cliquez ici pour modifier une zone"));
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
    Valider = Button(this, QStringLiteral("Valider"), QStringLiteral("Valider"), QStringLiteral("Cliquez ici pour valider"));
    Supprimer = Button(this, QStringLiteral("Supprimer"), QStringLiteral("Supprimer"), QStringLiteral("Cliquez ici pour supprimer la zone"));
    Abandonner = Button(this, QStringLiteral("Abandonner"), QStringLiteral("Abandonner"), QStringLiteral("Cliquez ici pour abandonner la saisie"));
    Quitter = Button(this, QStringLiteral("Quitter"), QStringLiteral("Quitter"), QStringLiteral("Cliquez ici pour quitter"));

    auto *fields = new QGridLayout;
    fields->addWidget(Label(this, QStringLiteral("Lbl_Libelle"), QStringLiteral("Libellé :")), 0, 0);
    fields->addWidget(LibZone, 0, 1, 1, 3);
    fields->addWidget(Label(this, QStringLiteral("Lbl_Fond"), QStringLiteral("Couleur de fond :")), 1, 0);
    fields->addWidget(PicFond, 1, 1);
    fields->addWidget(Label(this, QStringLiteral("Lbl_Texte"), QStringLiteral("Couleur du texte :")), 1, 2);
    fields->addWidget(PicTexte, 1, 3);
    fields->setColumnStretch(4, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {Valider, Supprimer, Abandonner, Quitter})
        buttons->addWidget(b);
    auto *main = new QVBoxLayout(this);
    main->addWidget(ListView1);
    main->addLayout(fields);
    main->addLayout(buttons);
    resize(480, 420);

    const QList<QWidget *> order = {ListView1, LibZone, PicFond, PicTexte, Valider, Supprimer, Abandonner, Quitter};
    for (int i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);
    FormBehaviour::installSelectAllOnEntry(LibZone);
    ListView1->installEventFilter(this);
    LibZone->installEventFilter(this);
    connect(LibZone, &QLineEdit::textChanged, this, [this] { Valider->setEnabled(hasValue(LibZone->text())); });
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, &DefZones::OpenSelectedZone);
    connect(Valider, &QPushButton::clicked, this, &DefZones::Valider_Click);
    connect(Supprimer, &QPushButton::clicked, this, &DefZones::Supprimer_Click);
    connect(Abandonner, &QPushButton::clicked, this, &DefZones::ResetZoneEditor);
    connect(Quitter, &QPushButton::clicked, this, &DefZones::Quitter_Click);
}

void DefZones::Open(QWidget *owner)
{
    DefZones *w = DefZonesInstance.fresh(owner);
    Modal::exec(w);
    DefZonesInstance.release();
}

void DefZones::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (Activated)
        return;
    ModAPI::LockListViewHeader(ListView1);
    // The rights are read before the first fill, so that the editor never opens with the
    // buttons of a user who may not use them.
    Rights = lecturesbase::RightsFor(ScreenCodes::DefZones);
    ResetZoneEditor();
    Activated = true;
}

void DefZones::Quitter_Click() { reject(); }

void DefZones::clearEditor()
{
    LibZone->clear();
    NoZone->clear();
    Valider->setEnabled(false);
    PicFond->setValue(Zones::DefaultBackColour);
    PicTexte->setValue(Zones::DefaultTextColour);
}

void DefZones::ResetZoneEditor()
{
    clearEditor();
    ListView1->clear();
    if (FillZoneList()) {
        LibZone->setFocus();
        return;
    }
    if (Activated)
        QTimer::singleShot(0, this, [this] { reject(); });
}

bool DefZones::FillZoneList()
{
    QVector<Zones::Zone> rows;
    if (!SharedDatabase || !Zones::ReadAll(*SharedDatabase, &rows)) {
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des zones"), Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
        return false;
    }
    for (const Zones::Zone &z : rows) {
        QTreeWidgetItem *it = AddRow(ListView1, {z.label, QString::number(z.number), QString::number(z.back)});
        const QColor text = Board::colourFromLong(z.text);
        const QColor back = Board::colourFromLong(z.back);
        for (int c = 0; c < 3; ++c) {
            it->setForeground(c, text);
            it->setBackground(c, back);
        }
    }
    return true;
}

void DefZones::OpenSelectedZone()
{
    QTreeWidgetItem *it = ListView1->currentItem();
    if (!it || !it->isSelected())
        return;
    if (!Rights[1]) {
        Msg::MsgBox(QStringLiteral("Vous n'avez pas le droit de modifier les zones"), Msg::Ok | Msg::Exclamation, kSorry);
        return;
    }
    clearEditor();
    NoZone->setText(it->text(1));
    if (LoadZone())
        LibZone->setFocus();
    else
        ResetZoneEditor();
}

bool DefZones::LoadZone()
{
    Zones::Zone z;
    bool found = false;
    if (!SharedDatabase || !Zones::Read(*SharedDatabase, NoZone->text().toLongLong(), &z, &found)) {
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture de la zone"), Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
        return false;
    }
    if (!found) {
        Msg::MsgBox(QStringLiteral("Cette zone n'existe plus !"), Msg::Ok | Msg::Exclamation, QStringLiteral("Disparition"));
        return false;
    }
    LibZone->setText(z.label);
    PicFond->setValue(z.back);
    PicTexte->setValue(z.text);
    return true;
}

bool DefZones::SaveZone()
{
    const bool creating = NoZone->text().isEmpty();
    // The rights are checked here too, whatever road led to the save.
    if (creating && !Rights[0]) {
        Msg::MsgBox(QStringLiteral("Vous n'avez pas le droit de créer des zones"), Msg::Ok | Msg::Exclamation, kSorry);
        return false;
    }
    if (!creating && !Rights[1]) {
        Msg::MsgBox(QStringLiteral("Vous n'avez pas le droit de modifier les zones"), Msg::Ok | Msg::Exclamation, kSorry);
        return false;
    }
    if (!SharedDatabase) {
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des zones"), Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
        return false;
    }
    const qint64 number = creating ? 0 : NoZone->text().toLongLong();
    switch (Zones::Save(*SharedDatabase, number, LibZone->text(), PicFond->value(), PicTexte->value(), nullptr)) {
    case Tx::Outcome::Done:
        return true;
    case Tx::Outcome::ReadFailed:
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des zones"), Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
        return false;
    default:
        Msg::MsgBox(QStringLiteral("Erreur lors de la création de la zone"), Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
        return false;
    }
}

void DefZones::Valider_Click()
{
    if (!hasValue(LibZone->text())) {
        Msg::MsgBox(QStringLiteral("Vous devez entrer un libellé"), Msg::Ok | Msg::Critical, QStringLiteral("Incomplet"));
        return;
    }
    if (SaveZone())
        ResetZoneEditor();
}

void DefZones::Supprimer_Click()
{
    // No deletion of zones is defined: clients refer to them by number.
    if (!Rights[2])
        Msg::MsgBox(QStringLiteral("Vous n'avez pas le droit de supprimer les zones"), Msg::Ok | Msg::Exclamation, kSorry);
}

bool DefZones::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        const bool esc = k->key() == Qt::Key_Escape;
        if (o == ListView1) {
            if (enter) { OpenSelectedZone(); return true; }
            if (esc) { reject(); return true; }
        } else if (o == LibZone) {
            if (enter) { focusNextChild(); return true; }
            if (esc) {
                if (ListView1->topLevelItemCount() == 0)
                    reject();
                else
                    focusPreviousChild();
                return true;
            }
        }
    }
    return QDialog::eventFilter(o, e);
}

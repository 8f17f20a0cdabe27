/*
 * Lets the user reorder, show or hide the filter boxes and choose three or four columns. The first
 * show fills the list from the stored settings in the order FilterTable::order() gives, and keeps
 * a snapshot of the result. The arrow buttons then swap neighbouring rows. List1 holds captions
 * and ticks while List2 holds the matching keys, so both have to change in step. On confirmation
 * written() turns the lists back into settings, the snapshot saves them, and values under other
 * names are removed from the section.
 */
#include "planning/view/frm_param_filtres.h"
#include "core/connection/registry.h"
#include "core/helpers/boardsettings.h"
#include "planning/view/frm_param_filtres_table.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString Section = QStringLiteral("Filtres");
}

// Builds and connects the controls but leaves the combo and the list empty; Form_Activate fills
// them. Parents and layouts own the widgets, so nothing is deleted by hand.
Frm_Param_Filtres::Frm_Param_Filtres(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_Param_Filtres"));
    setWindowTitle(QStringLiteral("Paramétrage des filtres"));
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setFrameShape(QFrame::StyledPanel);
    auto *grid = new QGridLayout(frame);
    auto *lbl = new QLabel(QStringLiteral("Nombre de colonnes :"), frame);
    lbl->setObjectName(QStringLiteral("Lbl_Bas"));
    NombreCol = new QComboBox(frame);
    NombreCol->setObjectName(QStringLiteral("NombreCol"));
    List1 = new QListWidget(frame);
    List1->setObjectName(QStringLiteral("List1"));
    VERSHAUTMISS = new QToolButton(frame);
    VERSHAUTMISS->setObjectName(QStringLiteral("VERSHAUTMISS"));
    VERSHAUTMISS->setArrowType(Qt::UpArrow);
    VERSBASMISS = new QToolButton(frame);
    VERSBASMISS->setObjectName(QStringLiteral("VERSBASMISS"));
    VERSBASMISS->setArrowType(Qt::DownArrow);
    grid->addWidget(lbl, 0, 0);
    grid->addWidget(NombreCol, 0, 1);
    grid->addWidget(List1, 1, 0, 3, 2);
    grid->addWidget(VERSHAUTMISS, 1, 2);
    grid->addWidget(VERSBASMISS, 2, 2);
    Valider = new QToolButton(this);
    Valider->setObjectName(QStringLiteral("Valider"));
    Valider->setText(QStringLiteral("Valider"));
    Valider->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    Valider->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    Valider->setToolTip(QStringLiteral("Cliquez ici pour valider l'ordre des filtres"));
    Abandonner = new QToolButton(this);
    Abandonner->setObjectName(QStringLiteral("Abandonner"));
    Abandonner->setText(QStringLiteral("Abandonner"));
    Abandonner->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    Abandonner->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    Abandonner->setToolTip(QStringLiteral("Cliquez ici pour abandonner la saisie"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Valider);
    buttons->addWidget(Abandonner);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(frame);
    lay->addLayout(buttons);
    connect(VERSHAUTMISS, &QToolButton::clicked, this, &Frm_Param_Filtres::VERSHAUTMISS_Click);
    connect(VERSBASMISS, &QToolButton::clicked, this, &Frm_Param_Filtres::VERSBASMISS_Click);
    connect(Valider, &QToolButton::clicked, this, &Frm_Param_Filtres::Valider_Click);
    connect(Abandonner, &QToolButton::clicked, this, &Frm_Param_Filtres::Abandonner_Click);
}

void Frm_Param_Filtres::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    Form_Activate();
}

void Frm_Param_Filtres::Form_Activate()
{
    // A show event can come again for the same dialog, for instance when its window is restored
    // after being minimised. Without this flag the lists would be read anew and moves or ticks not
    // yet saved would be lost.
    if (m_activated)
        return;
    m_activated = true;
    NombreCol->clear();
    NombreCol->addItems({QStringLiteral("3"), QStringLiteral("4")});
    // Index 0 stands for 3 columns and index 1 for 4, the mapping written() reverses. Stored text
    // other than "3" selects 4, as in the bar's own layout.
    NombreCol->setCurrentIndex(Board::readSetting(Section, QStringLiteral("NbCol"), QStringLiteral("4")) == QLatin1String("3") ? 0 : 1);
    const auto table = FilterTable::filters();
    List1->clear();
    List2.clear();
    for (const FilterTable::Placed &p : FilterTable::order([](const QString &name, const QString &def) {
             return Board::readSetting(Section, name, def);
         })) {
        auto *it = new QListWidgetItem(table[p.index].label, List1);
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        it->setCheckState(p.shown ? Qt::Checked : Qt::Unchecked);
        List2 << table[p.index].key;
    }
    // Must come after the combo and both lists are filled. The snapshot holds row numbers rather
    // than the stored texts: with default settings Urgence, stored as 999, counts as 14 here. An
    // untouched dialog therefore yields the same values again at Valider.
    m_shown = SettingsEdit::Shown(written());
}

void Frm_Param_Filtres::moveRow(int delta)
{
    const int row = List1->currentRow();
    const int to = row + delta;
    // No row is selected when currentRow() is -1; the other tests stop a move past either end.
    if (row < 0 || to < 0 || to >= List1->count())
        return;
    // The two items stay where they are and exchange caption and tick, then List2 swaps the same
    // two keys. Leaving out the key swap would save the positions under the wrong names.
    QListWidgetItem *a = List1->item(row), *b = List1->item(to);
    const QString text = a->text();
    const Qt::CheckState state = a->checkState();
    a->setText(b->text());
    a->setCheckState(b->checkState());
    b->setText(text);
    b->setCheckState(state);
    List2.swapItemsAt(row, to);
    // The selection follows the moved row, so repeated clicks carry the same filter further.
    List1->setCurrentRow(to);
}

void Frm_Param_Filtres::VERSHAUTMISS_Click() { moveRow(-1); }
void Frm_Param_Filtres::VERSBASMISS_Click() { moveRow(1); }

SettingsEdit::Values Frm_Param_Filtres::written() const
{
    SettingsEdit::Values out;
    for (int i = 0; i < List1->count(); ++i) {
        // The positions are one order: a row moved writes them all.
        out.append({Section, List2.value(i), QString::number(i + 1), SettingsEdit::Store::File, QStringLiteral("ordre")});
        // The tick is stored under the key with V in front, such as VZone for Zone. It carries no
        // "ordre" mark, so it stays apart from the shared order.
        out.append({Section, QStringLiteral("V") + List2.value(i), List1->item(i)->checkState() == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0")});
    }
    out.append({Section, QStringLiteral("NbCol"), NombreCol->currentIndex() == 1 ? QStringLiteral("4") : QStringLiteral("3")});
    return out;
}

void Frm_Param_Filtres::Valider_Click()
{
    const SettingsEdit::Values values = written();
    m_shown.save(values);
    QStringList names;
    // Names of unchanged values belong in this list too, because the call below removes whatever
    // is not named.
    for (const SettingsEdit::Value &v : values)
        names << v.name;
    Module1::DeleteOtherRegistryValues(Section, names);
    accept();
}

void Frm_Param_Filtres::Abandonner_Click() { reject(); }

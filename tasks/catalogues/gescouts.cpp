/*
 * Lists the items of one mode and edits one at a time: choosing a row reads that item again into
 * the entry, and validating writes the entry and rebuilds the list. RgCout carries the item's
 * number from loading to saving, empty text meaning a new item, while ReadEntry carries the values
 * read for the save to compare with. Tag must hold the mode before the first show, because that
 * show picks the picture and fills the list. A successful save ends in ResetForm, which goes back
 * to an empty entry.
 */
#include "tasks/catalogues/gescouts.h"

#include "core/widgets/clientwidgets.h"
#include "core/helpers/formbehaviour.h"
#include "core/helpers/general.h"
#include "core/helpers/pictures.h"
#include "core/msgbox.h"
#include "core/sharedstate.h"
#include "tasks/catalogues/costitems.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace ClientWidgets;

namespace {
// A text counts as missing when quoting it gives back the bare "/" passed as the fallback. The
// button's state and the check in Valider_Click share this rule.
bool hasValue(const QString &text) { return General::QuoteSqlText(text, QStringLiteral("/")) != QLatin1String("/"); }
QIcon modePicture(int type)
{
    return Pictures::icon(type == CostItems::IncomeMode ? Pictures::Kind::Star : Pictures::Kind::Contract);
}
// The 'f' format keeps large amounts out of exponent notation: 1234567.5 becomes "1234567.50"
// before formatting, where Qt's default would give "1.23457e+06".
QString amountText(double amount) { return General::FormatDecimalText(2, QString::number(amount, 'f', 2)); }
}

GesCouts::GesCouts(QWidget *parent) : QDialog(parent), CatalogueWindow(this)
{
    setObjectName(QStringLiteral("GesCouts"));
    setWindowTitle(QStringLiteral("Gestion des Coûts"));

    buildList(this, {QStringLiteral("Type"), QStringLiteral("Libellé"), QStringLiteral("Montant"), QStringLiteral("NoId")}, [this] {
        QTreeWidgetItem *it = ListView1->currentItem();
        // A failed load leaves the entry untouched, still tied to the previous item's number, so
        // the reset empties it and rebuilds the list without the stale row.
        if (it && it->isSelected() && !LoadCostItem())
            ResetForm();
    });
    ListView1->setColumnWidth(0, 80);
    ListView1->setColumnWidth(1, 167);
    ListView1->setColumnWidth(2, 60);
    // The hidden column holds the item's number, which LoadCostItem reads back and SaveCostItem
    // searches by, so its position must stay 3 in all these places.
    ListView1->setColumnHidden(3, true);
    ListView1->headerItem()->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    LibCout = new QLineEdit(this);
    LibCout->setObjectName(QStringLiteral("LibCout"));
    LibCout->setMaxLength(CostItems::LabelLength);
    MtCout = new QLineEdit(this);
    MtCout->setObjectName(QStringLiteral("MtCout"));
    MtCout->setMaxLength(16);
    MtCout->setAlignment(Qt::AlignRight);
    RgCout = new QLabel(this);
    RgCout->setObjectName(QStringLiteral("RgCout"));
    RgCout->hide();
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    buildButtons({QString(), QStringLiteral("Abandon : Esc"), QStringLiteral("Suppression"), QString()});
    Supprimer->setEnabled(false);
    FormBehaviour::setCausesValidation(Quitter, false);

    auto *fields = new QGridLayout;
    fields->addWidget(Image1, 0, 0, 2, 1, Qt::AlignTop);
    {
        QLabel *l = Label(this, QString(), QStringLiteral("Libellé :"));
        General::NameArrayElement(l, QStringLiteral("Lbl_Cout"), 0);
        fields->addWidget(l, 0, 1);
    }
    fields->addWidget(LibCout, 0, 2);
    {
        QLabel *l = Label(this, QString(), QStringLiteral("Montant unitaire :"));
        General::NameArrayElement(l, QStringLiteral("Lbl_Cout"), 1);
        fields->addWidget(l, 1, 1);
    }
    fields->addWidget(MtCout, 1, 2, Qt::AlignLeft);
    fields->setColumnStretch(2, 1);
    layOut(ListView1, 0, {fields}, QSize(440, 400), {ListView1, LibCout, MtCout, Valider, Abandonner, Supprimer, Quitter});
    FormBehaviour::installSelectAllOnEntry(LibCout);
    FormBehaviour::installSelectAllOnEntry(MtCout);
    // Reformats the amount and returns true whatever was typed, so the check itself rejects no
    // text.
    FormBehaviour::setLeaveCheck(MtCout, [this] {
        NormaliseAmount();
        return true;
    });
    for (QWidget *w : {static_cast<QWidget *>(ListView1), static_cast<QWidget *>(LibCout), static_cast<QWidget *>(MtCout)})
        w->installEventFilter(this);
    connect(LibCout, &QLineEdit::textChanged, this, &GesCouts::UpdateValidateButton);
}

void GesCouts::Open(QWidget *owner, const QString &mode)
{
    // The mode goes in through the callback because the first showEvent already depends on it.
    OpenModal<GesCouts>(GesCoutsInstance, owner, [&mode](GesCouts *w) { w->Tag = mode; });
}

int GesCouts::Mode() const
{
    // Only the two modes exist; anything else is taken as costs, as the picture is.
    return Tag == QLatin1String("0") ? CostItems::IncomeMode : CostItems::CostMode;
}

void GesCouts::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Qt also sends a show event when a minimised window is restored; without this test that would
    // wipe a half-typed entry.
    if (Activated)
        return;
    const QIcon icon = modePicture(Mode());
    Image1->setPixmap(icon.pixmap(32, 32));
    setWindowIcon(icon);
    ResetForm();
    if (CloseRequested) {
        closeLater();
        return;
    }
    Activated = true;
}

void GesCouts::UpdateValidateButton()
{
    Valider->setEnabled(hasValue(LibCout->text()));
}

// A failed fill asks for the window to close just while it is opening. Once Activated is set, a
// later failure leaves the window open with an empty list.
void GesCouts::ResetForm()
{
    ListView1->clear();
    LibCout->clear();
    MtCout->clear();
    // With no number here, the next save creates an item instead of changing the last one loaded.
    RgCout->clear();
    Supprimer->setEnabled(false);
    Valider->setEnabled(false);
    if (!listRefilled(FillCostItemList(), LibCout) && !Activated)
        CloseRequested = true;
}

bool GesCouts::FillCostItemList()
{
    // Emptied before the read, so that a failure leaves no outdated rows on show.
    ListView1->clear();
    QVector<CostItems::CostItem> rows;
    if (!SharedDatabase || !CostItems::ReadAll(*SharedDatabase, Mode(), &rows)) {
        error(QStringLiteral("Erreur lors de la lecture des couts"));
        return false;
    }
    for (const CostItems::CostItem &c : rows) {
        QTreeWidgetItem *it = AddRow(ListView1, {c.type == CostItems::IncomeMode ? QStringLiteral("Produit") : QStringLiteral("Charge"),
                                                 c.label, amountText(c.amount), QString::number(c.number)});
        it->setIcon(0, modePicture(c.type));
        it->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    }
    return true;
}

// Reads the item from the database by its number instead of copying the row's texts, so the entry
// starts from the current values and an item that has disappeared is reported. Returns false
// before touching any field; the caller decides what to do with the entry.
bool GesCouts::LoadCostItem()
{
    QTreeWidgetItem *it = ListView1->currentItem();
    if (!it)
        return false;
    CostItems::CostItem c;
    bool found = false;
    const bool read = SharedDatabase && CostItems::Read(*SharedDatabase, it->text(3).toLongLong(), &c, &found);
    if (!readReported(read, found, QStringLiteral("Erreur lors de la lecture du coût"), QStringLiteral("Ce coût n'est plus défini"),
                      Msg::Critical))
        return false;
    LibCout->setText(c.label);
    RgCout->setText(QString::number(c.number));
    // Taken from the item as read, not from the boxes, so the formatting of the amount does not
    // enter the comparison.
    ReadEntry = CostItems::EntryRows(c);
    MtCout->setText(amountText(c.amount));
    LibCout->setFocus();
    // Called directly because textChanged is not emitted when the loaded label equals the text
    // already in the box.
    UpdateValidateButton();
    return true;
}

void GesCouts::NormaliseAmount()
{
    MtCout->setText(General::FormatDecimalText(2, MtCout->text()));
}

bool GesCouts::SaveCostItem()
{
    if (!SharedDatabase) {
        error(QStringLiteral("Erreur lors de la lecture des couts"));
        return false;
    }
    const double amount = General::FormatDecimalForSql(2, MtCout->text()).toDouble();
    const qint64 number = RgCout->text().isEmpty() ? 0 : RgCout->text().toLongLong();
    // ResetForm does not empty ReadEntry. After item 12 is loaded and the form reset, a new entry
    // has number 0 while ReadEntry still describes item 12, so a new item is compared with this
    // empty set instead.
    const ListWrite::Rows none;
    QStringList conflicts;
    const Tx::Outcome saved = CostItems::Save(*SharedDatabase, number, LibCout->text(), Mode(), amount, nullptr,
                                              number < 1 ? &none : &ReadEntry, &conflicts);
    if (saved == Tx::Outcome::Refused) {
        // The callback finds the row by its number and loads it again, which also renews
        // ReadEntry, so the next attempt compares with the current values.
        entryRefused(Mode() == CostItems::IncomeMode ? QStringLiteral("le produit") : QStringLiteral("le coût"),
                     ReadEntry.value(QStringLiteral("libcout")).value(0), conflicts,
                     [&] { return selectListRow(3, QString::number(number)) && LoadCostItem(); });
        return false;
    }
    return saveReported(saved,
                        number < 1 ? QStringLiteral("Erreur lors de la lecture des couts") : QStringLiteral("Erreur lors de la lecture des coûts"),
                        QStringLiteral("Erreur lors de la mise à jour des coûts"));
}

void GesCouts::Valider_Click()
{
    if (!hasValue(LibCout->text())) {
        Msg::MsgBox(QStringLiteral("Vous devez renseigner un libellé !"), Msg::Ok | Msg::Exclamation, QStringLiteral("Incomplet"));
        return;
    }
    // A failed save skips the reset here.
    if (SaveCostItem())
        ResetForm();
}

bool GesCouts::eventFilter(QObject *o, QEvent *e)
{
    const Key k = keyOf(e);
    // Tested before listKey, so that Enter in the list moves the focus on and does not reach the
    // shared list handling.
    if (o == ListView1 && k == Key::Enter) {
        focusNextChild();
        return true;
    }
    if (listKey(o, k))
        return true;
    if ((o == LibCout || o == MtCout) && k != Key::Other) {
        // The amount is put in its final form before the key is acted on.
        if (o == MtCout)
            NormaliseAmount();
        return stepKey(k);
    }
    return QDialog::eventFilter(o, e);
}

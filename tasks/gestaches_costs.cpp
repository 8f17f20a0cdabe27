// The "&Facturation" tab of the task window: the income ("Recettes") and cost ("Charges")
// lines of the task, their entry fields with the defaults of the chosen item, the total
// worked on the decimal text, and the validation that stores the task first when it is new,
// in the same transaction as the line.

#include "tasks/gestaches.h"
#include "tasks/data/costlines.h"

#include "core/clock.h"
#include "core/helpers/formbehaviour.h"
#include "core/helpers/general.h"
#include "core/helpers/storedchoice.h"
#include "core/helpers/pictures.h"
#include "core/msgbox.h"
#include "core/sharedstate.h"
#include "planning/periodicity/periodicity.h"
#include "shell/entityterms.h"
#include "tasks/catalogues/gescouts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <iterator>

namespace {

const QString kErr = QStringLiteral("Erreur");

// Hands back the pointer it was given, so a widget is created, named and stored in one expression.
template <typename W> W *named(W *w, const QString &name)
{
    w->setObjectName(name);
    return w;
}

// Auto-default is off so that Enter pressed in an entry field cannot trigger the button.
QPushButton *tool(QWidget *parent, const QString &name, QStyle::StandardPixmap icon, const QString &tip)
{
    auto *b = named(new QPushButton(parent), name);
    b->setAutoDefault(false);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setToolTip(tip);
    b->setFixedSize(30, 26);
    return b;
}

QString dayText(const QDate &d) { return Periodicity::FormatDisplayDate(d); }

// Turns typed text into a quantity from 0 to 2147483647, the largest 32-bit signed value.
// "3000000000" parses and is cut down to 2147483647; a run of digits too long for 64 bits fails to
// parse and gives the same ceiling. Text without digits gives 0, which callers treat as not filled
// in.
qint64 quantityOf(const QString &text)
{
    const QString digits = General::KeepDigits(text);
    bool ok = false;
    const qint64 v = digits.toLongLong(&ok);
    return ok ? qMin<qint64>(v, 2147483647) : (digits.isEmpty() ? 0 : 2147483647);
}

} // namespace

// --- Layout ------------------------------------------------------------------------------------

void GesTaches::buildBillingTab(QWidget *tab)
{
    // Index 0 is income and 1 is costs, here and in Billing; the same number is passed as kind to
    // the methods below, so the two arrays must stay in step.
    Frm_Facture[0] = named(new QGroupBox(QStringLiteral("Recettes"), tab), QStringLiteral("Frm_Facture_0"));
    Frm_Facture[1] = named(new QGroupBox(QStringLiteral("Charges"), tab), QStringLiteral("Frm_Facture_1"));
    for (int kind : {0, 1}) {
        const bool cost = kind == 1;
        QGroupBox *f = Frm_Facture[size_t(kind)];
        f->setProperty("qxIndex", kind);
        BillingEntry &b = Billing[size_t(kind)];
        const QString k = cost ? QStringLiteral("Charge") : QStringLiteral("Recette");
        b.list = named(new QTreeWidget(f), cost ? QStringLiteral("ListViewCharge") : QStringLiteral("ListViewRecette"));
        b.list->setRootIsDecorated(false);
        b.list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        b.list->setSelectionMode(QAbstractItemView::SingleSelection);
        b.list->setAllColumnsShowFocus(true);
        b.list->setHeaderLabels(cost ? QStringList{QStringLiteral("Type"), QStringLiteral("Date"), QStringLiteral("Ressource"),
                                                   QStringLiteral("Libellé"), QStringLiteral("Qté"), QStringLiteral("Mt Unit"),
                                                   QStringLiteral("Mt Tot"), QStringLiteral("NoId")}
                                     : QStringList{QStringLiteral("Type"), QStringLiteral("Date"), QStringLiteral("Libellé"), QStringLiteral("Qté"),
                                                   QStringLiteral("Montant"), QStringLiteral("Total"), QStringLiteral("Noid")});
        // The last column carries the rgcout of each line. It is hidden from the user but
        // ReadCostLine reads it back to find the stored line, so it must stay last when columns
        // are added.
        b.list->setColumnHidden(b.list->columnCount() - 1, true);
        b.list->header()->setSectionsClickable(false);
        // Widths are measured from sample texts in the list's own font, so they follow the font in
        // use instead of a fixed pixel count.
        const QFontMetrics fm = b.list->fontMetrics();
        b.list->setColumnWidth(0, fm.horizontalAdvance(QStringLiteral("Déplacement longxx")));
        b.list->setColumnWidth(1, fm.horizontalAdvance(QStringLiteral("00/00/00000")));
        b.item = named(new QComboBox(f), QStringLiteral("Lib") + k);
        b.date = named(new QLineEdit(f), QStringLiteral("Date") + k);
        b.qty = named(new QLineEdit(f), QStringLiteral("Qte") + k);
        b.unit = named(new QLineEdit(f), QStringLiteral("Mt") + k);
        b.total = named(new QLineEdit(f), QStringLiteral("MtTot") + k);
        b.invoice = named(new QLineEdit(f), QStringLiteral("NoFact") + k);
        b.comment = named(new QLineEdit(f), QStringLiteral("Libelle") + k);
        // Hidden label that remembers which stored line the entry holds. It is empty for a new
        // line, filled by ReadCostLine, cleared by resetEntry, and read by the validate and delete
        // handlers.
        b.rg = named(new QLabel(f), QStringLiteral("Rg") + k);
        b.rg->hide();
        b.date->setMaxLength(10);
        b.date->setFixedWidth(fm.horizontalAdvance(QStringLiteral("00/00/00000")) + 10);
        // Nine digits at most, so a typed quantity stays at or below 999999999, under the ceiling
        // of quantityOf.
        b.qty->setMaxLength(9);
        b.unit->setMaxLength(15);
        b.total->setMaxLength(18);
        for (QLineEdit *e : {b.qty, b.unit, b.total}) {
            e->setAlignment(Qt::AlignRight);
            e->setFixedWidth(fm.horizontalAdvance(QStringLiteral("000000,00")) + 10);
        }
        b.invoice->setMaxLength(20);
        b.comment->setMaxLength(60);
        b.valid = tool(f, QStringLiteral("Valid_") + k, QStyle::SP_DialogApplyButton, QStringLiteral("Cliquez ici pour valider la saisie"));
        b.aba = tool(f, QStringLiteral("Aba_") + k, QStyle::SP_DialogCancelButton, QStringLiteral("Cliquez ici pour abandonner la saisie"));
        b.supp = tool(f, QStringLiteral("Supp_") + k, QStyle::SP_TrashIcon, QStringLiteral("Cliquez ici pour supprimer la ligne"));
        b.det = named(new QPushButton(QStringLiteral("..."), f), QStringLiteral("Det") + k);
        b.det->setAutoDefault(false);
        b.det->setFixedWidth(34);
        // Without a focus policy the button is skipped by Tab, and a click on it leaves the focus
        // where it was.
        b.det->setFocusPolicy(Qt::NoFocus);
        b.det->setToolTip(cost ? QStringLiteral("Cliquez ici pour avoir la liste des charges")
                               : QStringLiteral("Cliquez ici pour avoir la liste recettes"));
        // The position of a caption is its index in b.labels, which the layout below uses
        // directly. Costs have "Ressource :" at 7 and "Mt Unit :" at 8; income has no resource, so
        // its "Mt Unit :" sits at 7. Index 0 must remain the "Type :" caption, because the enable
        // methods start at 1.
        const QStringList captions = cost ? QStringList{QStringLiteral("Type :"), QStringLiteral("Date :"), QStringLiteral("Qté :"),
                                                        QStringLiteral("*"), QStringLiteral("="), QStringLiteral("N° Facture :"),
                                                        QStringLiteral("Commentaire :"), QStringLiteral("Ressource :"), QStringLiteral("Mt Unit :")}
                                          : QStringList{QStringLiteral("Type :"), QStringLiteral("Date :"), QStringLiteral("Qté :"),
                                                        QStringLiteral("*"), QStringLiteral("="), QStringLiteral("N° Facture :"),
                                                        QStringLiteral("Commentaire :"), QStringLiteral("Mt Unit :")};
        for (int i = 0; i < captions.size(); ++i) {
            auto *l = named(new QLabel(captions.at(i), f), (cost ? QStringLiteral("Lbl_Charge_") : QStringLiteral("Lbl_Recettes_")) + QString::number(i));
            l->setProperty("qxIndex", i);
            b.labels << l;
        }
        if (cost) {
            LibChargeRessource = named(new QComboBox(f), QStringLiteral("LibChargeRessource"));
            LibChargeRessource->setToolTip(QStringLiteral("Sélectionnez la ressource de la charge"));
        }
        auto *g = new QGridLayout(f);
        g->addWidget(b.list, 0, 0, 1, 9);
        g->addWidget(b.labels[0], 1, 0);
        auto *itemRow = new QHBoxLayout;
        itemRow->addWidget(b.item, 1);
        itemRow->addWidget(b.det);
        g->addLayout(itemRow, 1, 1, 1, 3);
        g->addWidget(b.labels[1], 1, 4, Qt::AlignRight);
        g->addWidget(b.date, 1, 5);
        g->addWidget(b.labels[2], 2, 0);
        auto *money = new QHBoxLayout;
        money->addWidget(b.qty);
        money->addWidget(b.labels[3]);
        // Picks "Mt Unit :" in both frames: index 8 for costs, 7 for income.
        money->addWidget(b.labels[cost ? 8 : 7]);
        money->addWidget(b.unit);
        money->addWidget(b.labels[4]);
        money->addWidget(b.total);
        money->addStretch();
        g->addLayout(money, 2, 1, 1, 3);
        g->addWidget(b.labels[5], 2, 4, Qt::AlignRight);
        g->addWidget(b.invoice, 2, 5, 1, 2);
        g->addWidget(b.labels[6], 3, 0);
        // In the cost frame the comment stops after three columns to leave room for the resource
        // caption and its box on the same row.
        g->addWidget(b.comment, 3, 1, 1, cost ? 3 : 6);
        if (cost) {
            g->addWidget(b.labels[7], 3, 4, Qt::AlignRight);
            g->addWidget(LibChargeRessource, 3, 5, 1, 2);
        }
        auto *buttons = new QHBoxLayout;
        for (QPushButton *p : {b.valid, b.aba, b.supp})
            buttons->addWidget(p);
        g->addLayout(buttons, 1, 7, 3, 2, Qt::AlignTop | Qt::AlignRight);
        g->setColumnStretch(3, 1);
        g->setRowStretch(0, 1);
        // Tab order: the list, the item, the fields, then the buttons.
        QWidget *order[] = {b.list, b.item, b.date, b.qty, b.unit, b.total, b.invoice, b.comment};
        // setTabOrder only links two widgets at a time, so the chain is built pair by pair, each
        // call starting from the widget the previous one ended on.
        for (size_t i = 1; i < std::size(order); ++i)
            QWidget::setTabOrder(order[i - 1], order[i]);
        QWidget *last = b.comment;
        if (cost) {
            // The resource box exists only in the cost frame and is slotted in between the comment
            // and the buttons.
            QWidget::setTabOrder(last, LibChargeRessource);
            last = LibChargeRessource;
        }
        QWidget::setTabOrder(last, b.valid);
        QWidget::setTabOrder(b.valid, b.aba);
        QWidget::setTabOrder(b.aba, b.supp);
    }
    QWidget::setTabOrder(Billing[0].supp, Billing[1].list); // the income frame comes first
    auto *v = new QVBoxLayout(tab);
    v->addWidget(Frm_Facture[0], 1);
    v->addWidget(Frm_Facture[1], 1);
}

// Connects the widgets made by buildBillingTab, which therefore has to run first. Both frames get
// the same handlers; each lambda captures its own kind by value, since the loop variable is gone
// by the time it runs.
void GesTaches::installCostBehaviour()
{
    for (int kind : {0, 1}) {
        BillingEntry &b = Billing[size_t(kind)];
        QList<QWidget *> fields{b.date, b.qty, b.unit, b.total, b.invoice, b.comment};
        if (kind == 1)
            fields << LibChargeRessource;
        FormBehaviour::installFieldNavigation(fields, [this] { focusNextPrevChild(false); });
        for (QLineEdit *e : {b.date, b.qty, b.unit, b.total, b.invoice, b.comment}) {
            e->installEventFilter(this);
            // The check answers true whatever the field holds: costFieldLeft reworks the text
            // instead of refusing it.
            FormBehaviour::setLeaveCheck(e, [this, kind, e] {
                costFieldLeft(kind, e);
                return true;
            });
        }
        for (QWidget *w : {static_cast<QWidget *>(b.list), static_cast<QWidget *>(b.item)})
            w->installEventFilter(this);
        // currentIndexChanged also fires when code changes the entry, so FillCostItems, resetEntry
        // and ReadCostLine go through here as well. It stays silent when the index is set to the
        // value it already has. Entry 0 is the "/" placeholder and -1 is no entry; both disable
        // the fields.
        connect(b.item, qOverload<int>(&QComboBox::currentIndexChanged), this, [this, kind](int entry) {
            // The fields take input only while an item is chosen.
            if (kind == 1)
                EnableCostEntry(entry >= 1);
            else
                EnableIncomeEntry(entry >= 1);
        });
        // Same effect as Enter in the list, which costEvent handles.
        connect(b.list, &QTreeWidget::itemDoubleClicked, this, [this, kind] {
            if (Billing[size_t(kind)].list->currentItem())
                ReadCostLine(kind);
        });
        connect(b.valid, &QPushButton::clicked, this, [this, kind] { ValidCostLine_Click(kind); });
        connect(b.aba, &QPushButton::clicked, this, [this, kind] { resetEntry(kind); });
        connect(b.supp, &QPushButton::clicked, this, [this, kind] { SuppCostLine_Click(kind); });
        connect(b.det, &QPushButton::clicked, this, [this, kind] { DetCostItems_Click(kind); });
    }
    m_remembered.insert(LibChargeRessource, &ChargeResourceIndex);
    LibChargeRessource->installEventFilter(this);
    // activated fires only on a choice by the user. Code that sets the box itself must therefore
    // update ChargeResourceIndex too, as resetEntry and ReadCostLine do. The index counts from 1:
    // the first entry is 1, and 0 means that no entry matches.
    connect(LibChargeRessource, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        if (i >= 0)
            ChargeResourceIndex = i + 1;
    });
}

// --- Item lists and fields ---------------------------------------------------------------------

bool GesTaches::FillCostItems()
{
    // Reads the whole catalogue before touching a widget, so a failed query leaves both boxes and
    // their parallel lists as they were.
    Db::Recordset rs;
    // noid as second sort key keeps items with the same label in a steady order from one refill to
    // the next.
    if (!SharedDatabase->query(Db::SqlStatement("select noid,libcout,typecout,mtunit from qx_couts order by libcout, noid"), rs)) {
        SharedDatabase->clearError();
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des couts"), Msg::Ok | Msg::Critical, kErr);
        return false;
    }
    // The chosen items are remembered by code, not by position, because additions and deletions
    // shift the entries. If code 17 moves from entry 2 to entry 3, entry 3 is chosen again below;
    // if it is gone, indexOf gives -1 and the choice falls back to entry 0.
    std::array<QString, 2> kept;
    std::array<QStringList, 2> labels, codes, amounts;
    for (int kind : {0, 1}) {
        const BillingEntry &b = Billing[size_t(kind)];
        if (b.item->currentIndex() > 0)
            kept[size_t(kind)] = b.codes.value(b.item->currentIndex());
        // Entry 0 is a placeholder in all three lists, so the index of the combo box can be used
        // unchanged in b.codes and b.amounts.
        labels[size_t(kind)] << QStringLiteral("/");
        codes[size_t(kind)] << QStringLiteral("/");
        amounts[size_t(kind)] << QStringLiteral("0");
    }
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        // A typecout of 0 is income; any other value counts as a cost.
        const size_t kind = rs.toInt(2) == 0 ? 0 : 1;
        labels[kind] << rs.text(1);
        codes[kind] << rs.text(0);
        amounts[kind] << General::FormatDecimalText(2, General::StoredNumberText(rs.toDouble(3)));
    }
    for (int kind : {0, 1}) {
        BillingEntry &b = Billing[size_t(kind)];
        b.codes = codes[size_t(kind)];
        b.amounts = amounts[size_t(kind)];
        {
            // Clearing and refilling move the current index several times. With signals blocked,
            // the enable handling does not run on those passing states.
            const QSignalBlocker block(b.item);
            b.item->clear();
            b.item->addItems(labels[size_t(kind)]);
            // addItems selects the first entry of an empty box. Going back to -1 makes the later
            // setCurrentIndex a real change even when it chooses entry 0, so its handler runs.
            b.item->setCurrentIndex(-1);
        }
        // Setting the entry runs its click handling: the fields follow the choice.
        const int again = kept[size_t(kind)].isEmpty() ? 0 : qMax(0, b.codes.indexOf(kept[size_t(kind)]));
        b.item->setCurrentIndex(again);
    }
    return true;
}

// The item box, its caption, the list and the cancel button stay usable, since the choice of an
// item is what opens the fields. The delete button is left out too: it depends on a loaded line,
// not on the item.
void GesTaches::EnableCostEntry(bool enabled)
{
    BillingEntry &b = Billing[1];
    for (int i = 1; i < b.labels.size(); ++i)
        b.labels[i]->setEnabled(enabled);
    for (QWidget *w : {static_cast<QWidget *>(b.comment), static_cast<QWidget *>(b.date), static_cast<QWidget *>(b.valid),
                       static_cast<QWidget *>(b.qty), static_cast<QWidget *>(b.unit), static_cast<QWidget *>(b.total),
                       static_cast<QWidget *>(b.invoice), static_cast<QWidget *>(LibChargeRessource)})
        w->setEnabled(enabled);
}

// Income counterpart of EnableCostEntry, without the resource box.
void GesTaches::EnableIncomeEntry(bool enabled)
{
    BillingEntry &b = Billing[0];
    for (int i = 1; i < b.labels.size(); ++i)
        b.labels[i]->setEnabled(enabled);
    for (QWidget *w : {static_cast<QWidget *>(b.comment), static_cast<QWidget *>(b.date), static_cast<QWidget *>(b.valid),
                       static_cast<QWidget *>(b.qty), static_cast<QWidget *>(b.unit), static_cast<QWidget *>(b.total),
                       static_cast<QWidget *>(b.invoice)})
        w->setEnabled(enabled);
}

// Called by costEvent when a field gets the focus. Defaults go into empty fields only, so typed
// text and the values of a loaded line are kept. The unit amount comes from the chosen item, found
// in b.amounts at the index of the box.
void GesTaches::costFieldEntered(int kind, QLineEdit *field)
{
    BillingEntry &b = Billing[size_t(kind)];
    if (field == b.date && field->text().isEmpty())
        field->setText(dayText(Clock::today()));
    else if (field == b.qty && field->text().isEmpty())
        field->setText(QStringLiteral("1"));
    else if (field == b.unit && field->text().isEmpty())
        field->setText(General::FormatDecimalText(2, b.amounts.value(b.item->currentIndex(), QStringLiteral("0"))));
    // With everything selected, the first key typed replaces the proposed value.
    field->selectAll();
    // A default may just have been filled in, so the total is worked out again at once.
    if (field == b.qty || field == b.unit)
        ComputeLineTotal(kind);
}

// Tidies a field as it is left; the invoice number and the comment have no branch and stay as
// typed.
void GesTaches::costFieldLeft(int kind, QLineEdit *field)
{
    BillingEntry &b = Billing[size_t(kind)];
    if (field == b.date) {
        field->setText(General::CompleteDateText(field->text(), 1));
    } else if (field == b.qty) {
        // A quantity is never left at zero: "", "0" and "abc" all become 1, and "007" becomes 7.
        const qint64 q = quantityOf(field->text());
        field->setText(q == 0 ? QStringLiteral("1") : QString::number(q));
        ComputeLineTotal(kind);
    } else if (field == b.unit) {
        // An emptied unit amount falls back to the amount of the chosen item, or to 0 when the
        // index has none.
        if (field->text().isEmpty())
            field->setText(b.amounts.value(b.item->currentIndex(), QStringLiteral("0")));
        field->setText(General::FormatDecimalText(2, field->text()));
        ComputeLineTotal(kind);
    } else if (field == b.total) {
        // A typed total stands until the quantity or the unit amount changes again.
        field->setText(General::FormatDecimalText(2, field->text()));
    }
}

void GesTaches::ComputeLineTotal(int kind)
{
    // The unit amount is brought to two decimals before multiplying, the same precision it is
    // stored with, so the total agrees with the amount that is saved. An empty quantity counts as
    // 0.
    BillingEntry &b = Billing[size_t(kind)];
    // Worked on the decimal digits: 3 x 0,35 gives 1,05, never 1,04.
    b.total->setText(General::MultiplyDecimalText(2, General::FormatDecimalText(2, b.unit->text()), quantityOf(b.qty->text())));
}

// --- Lines ---------------------------------------------------------------------------------------

bool GesTaches::ListCostLines(int kind)
{
    // A kind other than 0 or 1 stands for both lists. They are cleared before the read, so after a
    // failure the list is empty, not out of date.
    for (int k : {0, 1})
        if (kind == k || (kind != 0 && kind != 1))
            Billing[size_t(k)].list->clear();
    QVector<Tasks::Costs::Listed> lines;
    if (!Tasks::Costs::ListLines(Tasks::ParseTaskNumber(NoTache->text()), kind == 0 || kind == 1 ? kind : Tasks::Costs::Both, lines))
        return false;
    // Each list numbers its own rows, giving the keys C1, C2 and so on in both.
    std::array<int, 2> counters{0, 0};
    for (const Tasks::Costs::Listed &l : lines) {
        const size_t k = l.kind == Tasks::Costs::Income ? 0 : 1;
        auto *row = new QTreeWidgetItem(Billing[k].list);
        row->setData(0, Qt::UserRole, QStringLiteral("C%1").arg(++counters[k]));
        row->setIcon(0, Pictures::icon(k == 0 ? Pictures::Kind::Star : Pictures::Kind::Contract));
        // The texts must follow the header labels set in buildBillingTab: eight for costs, seven
        // for income, with rgcout last in both.
        QStringList texts{l.item, dayText(l.datecout)};
        if (k == 1)
            texts << l.resource;
        texts << (l.libelle.isEmpty() ? QStringLiteral(" ") : l.libelle) << QString::number(l.quantity) << l.unit << l.total
              << QString::number(l.rgcout);
        for (int c = 0; c < texts.size(); ++c)
            row->setText(c, texts.at(c));
        // Counting from the end covers both layouts: quantity, unit amount and total are columns 4
        // to 6 for costs and 3 to 5 for income.
        for (int c = texts.size() - 4; c < texts.size() - 1; ++c)
            row->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    return true;
}

// Returns a frame to an empty entry and reads its lines again. The validate and delete handlers
// end here, as do the failed loads in ReadCostLine, so the list then shows what is stored.
void GesTaches::resetEntry(int kind)
{
    BillingEntry &b = Billing[size_t(kind)];
    b.item->setCurrentIndex(b.item->count() == 0 ? -1 : 0);
    for (QLineEdit *e : {b.date, b.comment, b.qty, b.invoice, b.unit, b.total})
        e->clear();
    // With no line remembered, the next validation sends rgcout 0 and the delete handler does
    // nothing.
    b.rg->clear();
    b.supp->setEnabled(false);
    // Called explicitly because the index change above emits nothing when the box already stood on
    // entry 0.
    if (kind == 1)
        EnableCostEntry(false);
    else
        EnableIncomeEntry(false);
    // Without a task number there are no stored lines to read, so the lists are left alone.
    if (!NoTache->text().isEmpty() && !ListCostLines(kind)) {
        // Its message is shown; before the window is up that closes it, later the window
        // stays with the input it holds.
        if (!Activated) {
            CloseRequested = true;
            return;
        }
    }
    if (kind == 1) {
        // Set by hand along with the box, because setCurrentIndex does not fire the activated
        // signal that normally updates it.
        ChargeResourceIndex = 1;
        LibChargeRessource->setCurrentIndex(LibChargeRessource->count() > 0 ? 0 : -1);
    }
    // The focus moves only while this tab is in front and the frame is enabled, so a reset during
    // loading does not pull it away from another tab.
    if (SSTab1->currentIndex() == 1 && Frm_Facture[size_t(kind)]->isEnabled()) {
        if (b.list->topLevelItemCount() > 0)
            b.list->setFocus();
        else
            b.item->setFocus();
    }
}

void GesTaches::ResetCostEntry() { resetEntry(1); }
void GesTaches::ResetIncomeEntry() { resetEntry(0); }

// Loads the current row into the entry fields. The values are read again from storage, not taken
// from the row, which may be older than the stored line. Returns false, with the entry reset, when
// the read fails or the line is gone; without a current row it returns false and changes nothing.
bool GesTaches::ReadCostLine(int kind)
{
    BillingEntry &b = Billing[size_t(kind)];
    QTreeWidgetItem *row = b.list->currentItem();
    if (!row)
        return false;
    Tasks::Costs::Line line;
    const int rg = row->text(b.list->columnCount() - 1).toInt();
    switch (Tasks::Costs::ReadLine(Tasks::ParseTaskNumber(NoTache->text()), rg, kind, line)) {
    case Tasks::Costs::ReadResult::Failed:
        resetEntry(kind);
        b.item->setFocus();
        return false;
    case Tasks::Costs::ReadResult::Missing:
        // The reset that follows lists the lines again, so the vanished one drops out of the list.
        Msg::MsgBox(Tasks::Costs::VanishedText(kind), Msg::Ok | Msg::Exclamation, kErr);
        resetEntry(kind);
        b.item->setFocus();
        return false;
    case Tasks::Costs::ReadResult::Found:
        break;
    }
    // From here on the entry stands for this stored line: validating passes its rgcout on, and
    // deleting targets it.
    b.rg->setText(QString::number(line.rgcout));
    b.date->setText(dayText(line.datecout));
    b.comment->setText(line.libelle);
    b.invoice->setText(line.nofact);
    b.qty->setText(QString::number(line.quantity));
    b.unit->setText(General::FormatDecimalText(2, line.unit));
    b.total->setText(General::FormatDecimalText(2, line.total));
    // An item or resource deleted since is named, and nothing stands in its place.
    StoredChoice::Missing missing;
    if (kind == 1) {
        // The leading "0" matches the first entry of the box, which stands for no resource. A
        // resource at row 1 of CodeRessource is thus entry 2 of the box and gives
        // ChargeResourceIndex 3; saving subtracts 2 to get back to row 1. A resource that is not
        // found gives -1 + 1 = 0.
        const QStringList resources = QStringList{QStringLiteral("0")} + StoredChoice::ItemTexts(CodeRessource);
        ChargeResourceIndex = StoredChoice::Select(LibChargeRessource, resources, QString::number(line.noidressource), &missing,
                                                   ResourceTerms[0], Qt::CaseSensitive, StoredChoice::NumberText(line.noidressource)) + 1;
    }
    StoredChoice::Select(b.item, b.codes, QString::number(line.noidcout), &missing, QStringLiteral("Type"), Qt::CaseSensitive,
                         StoredChoice::NumberText(line.noidcout));
    b.supp->setEnabled(true);
    b.item->setFocus();
    // Told last, when the entry is complete, so the user sees the loaded line behind the message.
    missing.tell();
    return true;
}

// Checks the entry, builds the line and stores it through SaveTask. Each early return leaves the
// input in place for the user to complete.
void GesTaches::ValidCostLine_Click(int kind)
{
    // Comes before any field is read, so that the one still holding the focus is brought into its
    // final form first.
    FormBehaviour::validateFocusedField(this);
    BillingEntry &b = Billing[size_t(kind)];
    if (readOnly() || !StoredChoice::HasValue(b.item))
        return;
    if (b.date->text().isEmpty()) {
        Msg::MsgBox(QStringLiteral("Vous devez renseigner la date"), Msg::Ok | Msg::Information, QStringLiteral("Incomplet"));
        return;
    }
    // Validating a line can also create the task, and a task needs a type, so missing types stop
    // it here.
    if (!TaskTypesFound) {
        Msg::MsgBox(QStringLiteral("Vous devez d'abord créer des types ") + (EntityTerms::Elides(TaskTerms) ? QStringLiteral("d'") : QStringLiteral("de "))
                        + TaskTerms[1],
                    Msg::Ok | Msg::Information, QStringLiteral("Incomplet"));
        return;
    }
    Tasks::Costs::Line line;
    // An empty label converts to 0, which marks a line that has not been stored yet.
    line.rgcout = b.rg->text().toInt();
    line.noidcout = StoredChoice::Value(b.item, b.codes, QStringLiteral("0")).toLongLong();
    line.datecout = General::ParseDayFirstDate(b.date->text());
    line.libelle = b.comment->text();
    line.nofact = b.invoice->text();
    line.quantity = General::KeepDigits(b.qty->text()).isEmpty() ? 0 : quantityOf(b.qty->text());
    line.unit = General::FormatDecimalForSql(2, b.unit->text());
    line.total = General::FormatDecimalForSql(2, b.total->text());
    // Index 1 means no resource and takes neither branch, so noidressource keeps its initial
    // value. The count test guards against an index beyond the rows of CodeRessource.
    if (kind == 1 && ChargeResourceIndex > 1 && ChargeResourceIndex - 2 < CodeRessource->count())
        line.noidressource = CodeRessource->itemText(ChargeResourceIndex - 2).toLongLong();
    else if (kind == 1 && ChargeResourceIndex < 1)
        line.noidressource = StoredChoice::Kept(LibChargeRessource).toLongLong(); // deleted since: kept as stored
    // A new task is stored with its reminder as Valider stores it, in the line's transaction.
    if (!buildRecipientList())
        return;
    bool vanished = false;
    // The line is written from a callback because a new task gets its number only while it is
    // being saved. The lambda refers to local variables, so it must run before SaveTask returns.
    const bool saved = SaveTask(true, [&](qint64 number, Tasks::Write::Failure &f) {
        return Tasks::Costs::WriteLineIn(number, line, kind, f, &vanished);
    });
    // After an ordinary failure the input stays for another try. When the line has vanished there
    // is nothing left to update, so the entry is reset and the list read again, as after a
    // success.
    if (!saved && !vanished)
        return;
    resetEntry(kind);
}

void GesTaches::SuppCostLine_Click(int kind)
{
    BillingEntry &b = Billing[size_t(kind)];
    // An empty label means that no stored line is loaded, so there is nothing to delete.
    if (readOnly() || b.rg->text().isEmpty())
        return;
    // Default2 puts the default on the second button, so a hasty Enter does not delete.
    if (Msg::MsgBox(kind == 1 ? QStringLiteral("Voulez vous supprimer cette charge ?") : QStringLiteral("Voulez vous supprimer cette recette ?"),
                    Msg::YesNo | Msg::Question | Msg::Default2, QStringLiteral("Suppression")) != Msg::ResYes)
        return;
    // A failed deletion leaves the line loaded in the entry.
    if (!Tasks::Costs::DeleteLine(Tasks::ParseTaskNumber(NoTache->text()), b.rg->text().toInt()))
        return;
    resetEntry(kind);
}

void GesTaches::DetCostItems_Click(int kind)
{
    // Both choices are taken before the catalogue opens, since items can change there and
    // FillCostItems rebuilds both boxes whichever frame was clicked.
    const StoredChoice::Held held[2] = {{Billing[0].item, Billing[0].codes}, {Billing[1].item, Billing[1].codes}};
    GesCouts::Open(this, kind == 1 ? QStringLiteral("1") : QStringLiteral("0"));
    // A failed refill keeps the item lists and the entry as they were.
    if (!FillCostItems())
        return;
    StoredChoice::Missing missing;
    // FillCostItems has already chosen entries by code; restoring from the held choices also notes
    // those that no longer exist, so they can be told in one message.
    for (int k : {0, 1})
        held[k].restore(Billing[size_t(k)].item, Billing[size_t(k)].codes, QStringLiteral("Type"), Qt::CaseSensitive, QString(), &missing);
    Billing[size_t(kind)].item->setFocus();
    missing.tell();
}

// Handles events for the widgets watched by installCostBehaviour. True means the event is used up;
// false lets the widget handle it as usual.
bool GesTaches::costEvent(QObject *o, QEvent *e)
{
    for (int kind : {0, 1}) {
        BillingEntry &b = Billing[size_t(kind)];
        if (e->type() == QEvent::FocusIn) {
            for (QLineEdit *f : {b.date, b.qty, b.unit, b.total, b.invoice, b.comment})
                if (o == f) {
                    costFieldEntered(kind, f);
                    // The event is passed on so that the field still does its own focus handling.
                    return false;
                }
            // The object may belong to the other frame, so the search goes on with the next kind.
            continue;
        }
        if (e->type() != QEvent::KeyPress)
            continue;
        const int key = static_cast<QKeyEvent *>(e)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (o == b.list) {
            if (enter) {
                if (b.list->currentItem())
                    ReadCostLine(kind);
                // Enter is used up even without a current row, so it goes no further than the
                // list.
                return true;
            }
            if (key == Qt::Key_Escape) {
                if (kind == 0) {
                    focusNextPrevChild(false);
                } else {
                    // Back to the income frame: its item when one is chosen, else its list.
                    BillingEntry &income = Billing[0];
                    if (income.item->currentIndex() >= 1 || income.list->topLevelItemCount() == 0)
                        income.item->setFocus();
                    else
                        income.list->setFocus();
                }
                return true;
            }
        } else if (o == b.item) {
            // Enter accepts the item and moves on to the next widget.
            if (enter) {
                focusNextPrevChild(true);
                return true;
            }
            // Escape backs out in steps: with lines present it drops the entry, and resetEntry
            // puts the focus on the list, where a second Escape leaves the frame. With an empty
            // list it steps straight back to the previous widget.
            if (key == Qt::Key_Escape) {
                if (b.list->topLevelItemCount() == 0)
                    focusNextPrevChild(false);
                else
                    resetEntry(kind);
                return true;
            }
        }
    }
    return false;
}

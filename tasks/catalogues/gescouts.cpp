#include "tasks/catalogues/gescouts.h"

#include "core/widgets/clientwidgets.h"
#include "core/helpers/formbehaviour.h"
#include "core/helpers/general.h"
#include "core/helpers/pictures.h"
#include "core/modal.h"
#include "core/msgbox.h"
#include "core/sharedstate.h"
#include "tasks/catalogues/costitems.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace ClientWidgets;

namespace {
const QString kError = QStringLiteral("Erreur");
bool hasValue(const QString &text) { return General::QuoteSqlText(text, QStringLiteral("/")) != QLatin1String("/"); }
QIcon modePicture(int type)
{
    return Pictures::icon(type == CostItems::IncomeMode ? Pictures::Kind::Star : Pictures::Kind::Contract);
}
QString amountText(double amount) { return General::FormatDecimalText(2, QString::number(amount, 'f', 2)); }
}

GesCouts::GesCouts(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("GesCouts"));
    setWindowTitle(QStringLiteral("Gestion des Coûts"));

    ListView1 = ReportList(this, QStringLiteral("ListView1"),
                           {QStringLiteral("Type"), QStringLiteral("Libellé"), QStringLiteral("Montant"), QStringLiteral("NoId")});
    ListView1->setColumnWidth(0, 80);
    ListView1->setColumnWidth(1, 167);
    ListView1->setColumnWidth(2, 60);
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
    Valider = Button(this, QStringLiteral("Valider"), QStringLiteral("Valider"));
    Abandonner = Button(this, QStringLiteral("Abandonner"), QStringLiteral("Abandonner"), QStringLiteral("Abandon : Esc"));
    Supprimer = Button(this, QStringLiteral("Supprimer"), QStringLiteral("Supprimer"), QStringLiteral("Suppression"));
    Quitter = Button(this, QStringLiteral("Quitter"), QStringLiteral("Quitter"));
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
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {Valider, Abandonner, Supprimer, Quitter})
        buttons->addWidget(b);
    auto *main = new QVBoxLayout(this);
    main->addWidget(ListView1);
    main->addLayout(fields);
    main->addLayout(buttons);
    resize(440, 400);

    const QList<QWidget *> order = {ListView1, LibCout, MtCout, Valider, Abandonner, Supprimer, Quitter};
    for (int i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);
    FormBehaviour::installSelectAllOnEntry(LibCout);
    FormBehaviour::installSelectAllOnEntry(MtCout);
    FormBehaviour::setLeaveCheck(MtCout, [this] {
        NormaliseAmount();
        return true;
    });
    for (QWidget *w : {static_cast<QWidget *>(ListView1), static_cast<QWidget *>(LibCout), static_cast<QWidget *>(MtCout)})
        w->installEventFilter(this);
    connect(LibCout, &QLineEdit::textChanged, this, &GesCouts::UpdateValidateButton);
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] {
        QTreeWidgetItem *it = ListView1->currentItem();
        if (it && it->isSelected() && !LoadCostItem())
            ResetForm();
    });
    connect(Valider, &QPushButton::clicked, this, &GesCouts::Valider_Click);
    connect(Abandonner, &QPushButton::clicked, this, &GesCouts::ResetForm);
    connect(Quitter, &QPushButton::clicked, this, &QDialog::reject);
}

void GesCouts::Open(QWidget *owner, const QString &mode)
{
    GesCouts *w = GesCoutsInstance.fresh(owner);
    w->Tag = mode;
    Modal::exec(w);
    GesCoutsInstance.release();
}

int GesCouts::Mode() const
{
    // Only the two modes exist; anything else is taken as costs, as the picture is.
    return Tag == QLatin1String("0") ? CostItems::IncomeMode : CostItems::CostMode;
}

void GesCouts::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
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

void GesCouts::closeLater()
{
    QTimer::singleShot(0, this, [this] { reject(); });
}

void GesCouts::UpdateValidateButton()
{
    Valider->setEnabled(hasValue(LibCout->text()));
}

void GesCouts::ResetForm()
{
    ListView1->clear();
    LibCout->clear();
    MtCout->clear();
    RgCout->clear();
    Supprimer->setEnabled(false);
    Valider->setEnabled(false);
    if (!FillCostItemList()) {
        if (Activated)
            closeLater();
        else
            CloseRequested = true;
        return;
    }
    if (ListView1->topLevelItemCount() == 0)
        LibCout->setFocus();
    else
        ListView1->setFocus();
}

bool GesCouts::FillCostItemList()
{
    ListView1->clear();
    QVector<CostItems::CostItem> rows;
    if (!SharedDatabase || !CostItems::ReadAll(*SharedDatabase, Mode(), &rows)) {
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des couts"), Msg::Ok | Msg::Critical, kError);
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

bool GesCouts::LoadCostItem()
{
    QTreeWidgetItem *it = ListView1->currentItem();
    if (!it)
        return false;
    CostItems::CostItem c;
    bool found = false;
    if (!SharedDatabase || !CostItems::Read(*SharedDatabase, it->text(3).toLongLong(), &c, &found)) {
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture du coût"), Msg::Ok | Msg::Critical, kError);
        return false;
    }
    if (!found) {
        Msg::MsgBox(QStringLiteral("Ce coût n'est plus défini"), Msg::Ok | Msg::Critical, QStringLiteral("Disparition"));
        return false;
    }
    LibCout->setText(c.label);
    RgCout->setText(QString::number(c.number));
    MtCout->setText(amountText(c.amount));
    LibCout->setFocus();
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
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des couts"), Msg::Ok | Msg::Critical, kError);
        return false;
    }
    const double amount = General::FormatDecimalForSql(2, MtCout->text()).toDouble();
    const qint64 number = RgCout->text().isEmpty() ? 0 : RgCout->text().toLongLong();
    switch (CostItems::Save(*SharedDatabase, number, LibCout->text(), Mode(), amount, nullptr)) {
    case Tx::Outcome::Done:
        return true;
    case Tx::Outcome::ReadFailed:
        Msg::MsgBox(number < 1 ? QStringLiteral("Erreur lors de la lecture des couts") : QStringLiteral("Erreur lors de la lecture des coûts"),
                    Msg::Ok | Msg::Critical, kError);
        return false;
    default:
        Msg::MsgBox(QStringLiteral("Erreur lors de la mise à jour des coûts"), Msg::Ok | Msg::Critical, kError);
        return false;
    }
}

void GesCouts::Valider_Click()
{
    if (!hasValue(LibCout->text())) {
        Msg::MsgBox(QStringLiteral("Vous devez renseigner un libellé !"), Msg::Ok | Msg::Exclamation, QStringLiteral("Incomplet"));
        return;
    }
    if (SaveCostItem())
        ResetForm();
}

bool GesCouts::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        const bool esc = k->key() == Qt::Key_Escape;
        if (o == ListView1) {
            if (enter) { focusNextChild(); return true; }
            if (esc) { reject(); return true; }
        } else if (o == LibCout || o == MtCout) {
            if (enter || esc) {
                if (o == MtCout)
                    NormaliseAmount();
                if (enter)
                    focusNextChild();
                else
                    focusPreviousChild();
                return true;
            }
        }
    }
    return QDialog::eventFilter(o, e);
}

#include "clients/gescontrats.h"

#include "core/widgets/clientwidgets.h"
#include "clients/contracttypes.h"
#include "core/helpers/formbehaviour.h"
#include "core/helpers/storedchoice.h"
#include "core/helpers/general.h"
#include "core/helpers/pictures.h"
#include "core/modal.h"
#include "core/msgbox.h"

#include <QComboBox>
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
const QString kReadError = QStringLiteral("Erreur lors de la lecture des contrats");
}

GesContrats::GesContrats(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("GesContrats"));
    setWindowTitle(QStringLiteral("Gestion des contrats ") + ClientTerms[1]);
    Activated = false;
    LoadFailed = false;

    ListView1 = ReportList(this, QStringLiteral("ListView1"),
                           {QStringLiteral("Code"), QStringLiteral("Libellé"), QStringLiteral("Durée")});
    ListView1->setHeaderLabels({QStringLiteral("Code"), QStringLiteral("Libellé"), QStringLiteral("Durée")});
    ListView1->setColumnWidth(0, 100);
    ListView1->setColumnWidth(1, 220);
    auto *listTitle = Label(this, QStringLiteral("Lbl_Liste"), QStringLiteral("Liste des contrats - Double-cliquez pour modifier"));
    CodeContrat = new QLineEdit(this);
    CodeContrat->setObjectName(QStringLiteral("CodeContrat"));
    CodeContrat->setToolTip(QStringLiteral("Saisissez un code contrat"));
    CodeContrat->setMaxLength(ContractTypes::CodeLength);
    LibContrat = new QLineEdit(this);
    LibContrat->setObjectName(QStringLiteral("LibContrat"));
    LibContrat->setToolTip(QStringLiteral("Saisissez un libellé pour le contrat"));
    LibContrat->setMaxLength(ContractTypes::LabelLength);
    DureeContrat = new QComboBox(this);
    DureeContrat->setObjectName(QStringLiteral("DureeContrat"));
    DureeContrat->setToolTip(QStringLiteral("Saisissez une durée par défaut pour le contrat"));
    const char *captions[3] = {"Code :", "Libellé :", "Durée par défaut :"};
    for (int i = 0; i < 3; ++i)
        Lbl_Contrat[i] = Label(this, QStringLiteral("Lbl_Contrat_%1").arg(i), QString::fromUtf8(captions[i]));
    Valider = Button(this, QStringLiteral("Valider"), QStringLiteral("Valider"), QStringLiteral("Cliquez ici pour valider le contrat"));
    Supprimer = Button(this, QStringLiteral("Supprimer"), QStringLiteral("Supprimer"), QStringLiteral("Cliquez ici pour supprimer le contrat"));
    Abandonner = Button(this, QStringLiteral("Abandonner"), QStringLiteral("Abandonner"), QStringLiteral("Cliquez ici pour abandonner la saisie"));
    Quitter = Button(this, QStringLiteral("Quitter"), QStringLiteral("Quitter"), QStringLiteral("Cliquez ici pour quitter"));

    auto *fields = new QGridLayout;
    fields->addWidget(Lbl_Contrat[0], 0, 0);
    fields->addWidget(CodeContrat, 0, 1);
    fields->addWidget(Lbl_Contrat[1], 1, 0);
    fields->addWidget(LibContrat, 1, 1);
    fields->addWidget(Lbl_Contrat[2], 2, 0);
    fields->addWidget(DureeContrat, 2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {Valider, Supprimer, Abandonner, Quitter})
        buttons->addWidget(b);
    auto *main = new QVBoxLayout(this);
    main->addWidget(listTitle);
    main->addWidget(ListView1);
    main->addLayout(fields);
    main->addLayout(buttons);
    resize(520, 440);

    const QList<QWidget *> order = {ListView1, CodeContrat, LibContrat, DureeContrat, Valider, Supprimer, Abandonner, Quitter};
    for (int i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);
    FormBehaviour::installSelectAllOnEntry(CodeContrat);
    FormBehaviour::installSelectAllOnEntry(LibContrat);
    FormBehaviour::setLeaveCheck(CodeContrat, [this] {
        codeLeft();
        return true;
    });
    for (QWidget *w : {static_cast<QWidget *>(ListView1), static_cast<QWidget *>(CodeContrat),
                       static_cast<QWidget *>(LibContrat), static_cast<QWidget *>(DureeContrat)})
        w->installEventFilter(this);
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, &GesContrats::ListView1_DblClick);
    connect(Valider, &QPushButton::clicked, this, &GesContrats::Valider_Click);
    connect(Supprimer, &QPushButton::clicked, this, &GesContrats::DeleteContractType);
    connect(Abandonner, &QPushButton::clicked, this, &GesContrats::ResetEditor);
    connect(Quitter, &QPushButton::clicked, this, &GesContrats::Quitter_Click);
}

void GesContrats::OpenModal(QWidget *owner)
{
    GesContrats *w = GesContratsInstance.fresh(owner);
    GesContratsInstance.setOpen(true);
    DialogResult.clear();
    Modal::exec(w);
    GesContratsInstance.release();
}

void GesContrats::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (Activated)
        return;
    DureeContrat->clear();
    DureeContrat->addItems(ContractTypes::DurationEntries());
    ResetEditor();
    if (LoadFailed) {
        QTimer::singleShot(0, this, [this] { Quitter_Click(); });
        return;
    }
    Activated = true;
}

void GesContrats::Quitter_Click()
{
    close();
    deleteLater();
}

void GesContrats::SetEditMode(bool editing)
{
    CodeContrat->setEnabled(!editing);
    Lbl_Contrat[0]->setEnabled(!editing);
    for (QWidget *w : {static_cast<QWidget *>(LibContrat), static_cast<QWidget *>(DureeContrat),
                       static_cast<QWidget *>(Lbl_Contrat[1]), static_cast<QWidget *>(Lbl_Contrat[2]),
                       static_cast<QWidget *>(Valider)})
        w->setEnabled(editing);
}

void GesContrats::ResetEditor()
{
    ListView1->clear();
    CodeContrat->clear();
    LibContrat->clear();
    DureeContrat->setCurrentIndex(0);
    Supprimer->setEnabled(false);
    SetEditMode(false);
    if (FillContractList()) {
        if (ListView1->topLevelItemCount() == 0)
            CodeContrat->setFocus();
        else
            ListView1->setFocus();
        return;
    }
    if (Activated)
        QTimer::singleShot(0, this, [this] { Quitter_Click(); });
    else
        LoadFailed = true;
}

bool GesContrats::FillContractList()
{
    ListView1->clear();
    QVector<ContractTypes::ContractType> rows;
    if (!SharedDatabase || !ContractTypes::ReadAll(*SharedDatabase, &rows)) {
        Msg::MsgBox(kReadError, Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
        return false;
    }
    const QIcon icon = Pictures::icon(Pictures::Kind::Contract);
    for (const ContractTypes::ContractType &t : rows) {
        QTreeWidgetItem *it = AddRow(ListView1, {t.code, t.label, ContractTypes::DurationText(t.duree)});
        it->setIcon(0, icon);
    }
    return true;
}

bool GesContrats::ReadContract()
{
    ContractTypes::ContractType t;
    bool found = false;
    if (!SharedDatabase || !ContractTypes::Read(*SharedDatabase, CodeContrat->text(), &t, &found)) {
        Msg::MsgBox(kReadError, Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
        return false;
    }
    if (found) {
        CodeContrat->setText(t.code);
        LibContrat->setText(t.label);
        // A duration the list does not offer is named and kept.
        StoredChoice::Missing missing;
        StoredChoice::Select(DureeContrat, StoredChoice::Positions(DureeContrat->count()), QString::number(t.duree), &missing,
                             QStringLiteral("Durée par défaut"));
        missing.tell();
        Supprimer->setEnabled(true);
    }
    return true;
}

void GesContrats::codeLeft()
{
    if (!CodeContrat->isEnabled() || !hasValue(CodeContrat->text()))
        return;
    if (!ReadContract()) {
        ResetEditor();
        return;
    }
    SetEditMode(true);
    LibContrat->setFocus();
}

bool GesContrats::SaveContract()
{
    if (!SharedDatabase) {
        Msg::MsgBox(kReadError, Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
        return false;
    }
    switch (ContractTypes::Save(*SharedDatabase, CodeContrat->text(), LibContrat->text(), StoredChoice::Value(DureeContrat, StoredChoice::Positions(DureeContrat->count()), QStringLiteral("0")).toInt())) {
    case Tx::Outcome::Done:
        return true;
    case Tx::Outcome::ReadFailed:
        Msg::MsgBox(kReadError, Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
        return false;
    default:
        Msg::MsgBox(QStringLiteral("Erreur lors de la mise à jour des contrats"), Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
        return false;
    }
}

void GesContrats::Valider_Click()
{
    if (!hasValue(CodeContrat->text())) {
        Msg::MsgBox(QStringLiteral("Le code est obligatoire"), Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
        return;
    }
    if (!hasValue(LibContrat->text())) {
        Msg::MsgBox(QStringLiteral("Le libellé est obligatoire"), Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
        return;
    }
    if (SaveContract())
        ResetEditor();
}

void GesContrats::DeleteContractType()
{
    if (!Supprimer->isEnabled() || !SharedDatabase)
        return;
    if (Msg::MsgBox(QStringLiteral("Supprimer ce code contrat ?"), Msg::YesNo | Msg::Question | Msg::Default2,
                    QStringLiteral("Confirmation"))
        != Msg::ResYes)
        return;
    qint64 inUse = 0;
    switch (ContractTypes::Delete(*SharedDatabase, CodeContrat->text(), &inUse)) {
    case Tx::Outcome::Done:
        ResetEditor();
        return;
    case Tx::Outcome::Refused:
        // The clients' contracts keep their type: a type in use is never deleted.
        Msg::MsgBox(QStringLiteral("Ce code est utilisé ") + QString::number(inUse) + QStringLiteral(" fois.\r\n")
                        + QStringLiteral("Il ne peut pas être supprimé tant que des contrats l'utilisent."),
                    Msg::Ok | Msg::Exclamation, QStringLiteral("Attention"));
        return;
    case Tx::Outcome::ReadFailed:
        Msg::MsgBox(QStringLiteral("Erreur lors de la suppression du code"), Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
        return;
    case Tx::Outcome::WriteFailed:
    case Tx::Outcome::Busy:
        Msg::MsgBox(QStringLiteral("Erreur lors de la suppression"), Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
        return;
    }
}

void GesContrats::ListView1_DblClick()
{
    QTreeWidgetItem *it = ListView1->currentItem();
    if (!it || !it->isSelected())
        return;
    CodeContrat->setEnabled(true);
    LibContrat->clear();
    DureeContrat->setCurrentIndex(0);
    CodeContrat->setText(it->text(0));
    codeLeft();
}

bool GesContrats::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        const bool esc = k->key() == Qt::Key_Escape;
        if (o == ListView1) {
            if (enter) { ListView1_DblClick(); return true; }
            if (esc) { Quitter_Click(); return true; }
        } else if (o == CodeContrat || o == DureeContrat || o == LibContrat) {
            if (enter) {
                // Enter leaves the code box: its check runs before the focus moves.
                if (o == CodeContrat) {
                    codeLeft();
                    if (!CodeContrat->isEnabled())
                        return true;
                }
                focusNextChild();
                return true;
            }
            if (esc) {
                if (o == LibContrat)
                    ResetEditor();
                else
                    focusPreviousChild();
                return true;
            }
        }
    }
    return QWidget::eventFilter(o, e);
}

#include "tasks/catalogues/gesurgences.h"

#include "core/widgets/clientwidgets.h"
#include "core/helpers/formbehaviour.h"
#include "core/helpers/general.h"
#include "core/helpers/modapi.h"
#include "core/helpers/pictures.h"
#include "core/modal.h"
#include "core/msgbox.h"
#include "core/sharedstate.h"
#include "core/helpers/boardsettings.h"
#include "tasks/catalogues/urgencies.h"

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
const QString kReadError = QStringLiteral("Erreur lors de la lecture des urgences");
bool isEmptyCode(const QString &text) { return General::QuoteSqlText(text, QStringLiteral("/")) == QLatin1String("/"); }
}

GesUrgences::GesUrgences(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("GesUrgences"));
    setWindowTitle(QStringLiteral("Gestion des Urgences"));

    ListView1 = ReportList(this, QStringLiteral("ListView1"), {QStringLiteral("Code"), QStringLiteral("Libellé"), QString()});
    ListView1->setColumnWidth(0, 96);
    ListView1->setColumnWidth(1, 167);
    ListView1->header()->setStretchLastSection(true);
    ListView1->setMinimumWidth(314);
    CodeUrgence = new QLineEdit(this);
    CodeUrgence->setObjectName(QStringLiteral("CodeUrgence"));
    // The column's width: a server in strict mode refuses a longer code.
    CodeUrgence->setMaxLength(Urgencies::CodeLength);
    LibUrgence = new QLineEdit(this);
    LibUrgence->setObjectName(QStringLiteral("LibUrgence"));
    LibUrgence->setMaxLength(Urgencies::LabelLength);
    PicUrgence = new ColourBox(this, QStringLiteral("PicUrgence"));
    PicTexte = new ColourBox(this, QStringLiteral("PicTexte"));
    const char *captions[] = {"Code Urgence :", "Libellé :", "Couleur :", "Texte :"};
    for (int i = 0; i < 4; ++i) {
        Lbl_Bas[i] = Label(this, QString(), QString::fromUtf8(captions[i]));
        General::NameArrayElement(Lbl_Bas[i], QStringLiteral("Lbl_Bas"), i);
    }
    Valider = Button(this, QStringLiteral("Valider"), QStringLiteral("Valider"));
    Abandonner = Button(this, QStringLiteral("Abandonner"), QStringLiteral("Abandonner"), QStringLiteral("Abandon : Esc"));
    Supprimer = Button(this, QStringLiteral("Supprimer"), QStringLiteral("Supprimer"), QStringLiteral("Suppression"));
    Quitter = Button(this, QStringLiteral("Quitter"), QStringLiteral("Quitter"));
    FormBehaviour::setCausesValidation(Quitter, false);

    auto *fields = new QGridLayout;
    fields->addWidget(Lbl_Bas[0], 0, 0);
    fields->addWidget(CodeUrgence, 0, 1, 1, 3);
    fields->addWidget(Lbl_Bas[1], 1, 0);
    fields->addWidget(LibUrgence, 1, 1, 1, 3);
    fields->addWidget(Lbl_Bas[2], 2, 0);
    fields->addWidget(PicUrgence, 2, 1);
    fields->addWidget(Lbl_Bas[3], 2, 2, Qt::AlignRight);
    fields->addWidget(PicTexte, 2, 3, Qt::AlignLeft);
    fields->setColumnStretch(3, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {Valider, Abandonner, Supprimer, Quitter})
        buttons->addWidget(b);
    auto *main = new QVBoxLayout(this);
    main->addWidget(ListView1);
    main->addLayout(fields);
    main->addLayout(buttons);
    resize(440, 420);

    const QList<QWidget *> order = {ListView1, CodeUrgence, LibUrgence, PicUrgence, PicTexte, Valider, Abandonner, Supprimer, Quitter};
    for (int i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);
    FormBehaviour::installSelectAllOnEntry(CodeUrgence);
    FormBehaviour::installSelectAllOnEntry(LibUrgence);
    FormBehaviour::setLeaveCheck(CodeUrgence, [this] {
        ValidateCode();
        return true;
    });
    for (QWidget *w : {static_cast<QWidget *>(ListView1), static_cast<QWidget *>(CodeUrgence), static_cast<QWidget *>(LibUrgence)})
        w->installEventFilter(this);
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, &GesUrgences::ChooseSelectedRow);
    connect(Valider, &QPushButton::clicked, this, &GesUrgences::Valider_Click);
    connect(Abandonner, &QPushButton::clicked, this, &GesUrgences::ResetForm);
    connect(Supprimer, &QPushButton::clicked, this, &GesUrgences::Supprimer_Click);
    connect(Quitter, &QPushButton::clicked, this, &QDialog::reject);
}

void GesUrgences::Open(QWidget *owner)
{
    GesUrgences *w = GesUrgencesInstance.fresh(owner);
    Modal::exec(w);
    GesUrgencesInstance.release();
}

void GesUrgences::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (Activated)
        return;
    ModAPI::LockListViewHeader(ListView1);
    ResetForm();
    if (CloseRequested) {
        closeLater();
        return;
    }
    Activated = true;
}

void GesUrgences::closeLater()
{
    QTimer::singleShot(0, this, [this] { reject(); });
}

void GesUrgences::resetColours()
{
    PicUrgence->setValue(Urgencies::DefaultBackColour);
    PicTexte->setValue(Urgencies::DefaultTextColour);
}

void GesUrgences::SetEditMode(bool editing)
{
    CodeUrgence->setEnabled(!editing);
    Lbl_Bas[0]->setEnabled(!editing);
    for (QWidget *w : {static_cast<QWidget *>(LibUrgence), static_cast<QWidget *>(PicUrgence), static_cast<QWidget *>(PicTexte),
                       static_cast<QWidget *>(Lbl_Bas[1]), static_cast<QWidget *>(Lbl_Bas[2]), static_cast<QWidget *>(Lbl_Bas[3]),
                       static_cast<QWidget *>(Valider)})
        w->setEnabled(editing);
}

void GesUrgences::ResetForm()
{
    CodeUrgence->clear();
    LibUrgence->clear();
    resetColours();
    Valider->setEnabled(false);
    Supprimer->setEnabled(false);
    SetEditMode(false);
    if (!FillUrgencyList()) {
        CloseRequested = true;
        if (Activated)
            closeLater();
        return;
    }
    if (ListView1->topLevelItemCount() == 0)
        CodeUrgence->setFocus();
    else
        ListView1->setFocus();
}

bool GesUrgences::FillUrgencyList()
{
    ListView1->clear();
    List1.clear();
    QVector<Urgencies::Urgency> rows;
    if (!SharedDatabase || !Urgencies::ReadAll(*SharedDatabase, &rows)) {
        Msg::MsgBox(kReadError, Msg::Ok | Msg::Critical, kError);
        return false;
    }
    for (const Urgencies::Urgency &u : rows) {
        QTreeWidgetItem *it = AddRow(ListView1, {u.code, u.label, QString()});
        it->setIcon(0, Pictures::icon(Pictures::Kind::Item));
        // Each urgency's background colour as a band to the right of its label.
        it->setBackground(2, Board::colourFromLong(u.back));
        List1.append(u.back);
    }
    return true;
}

bool GesUrgences::LoadUrgency()
{
    Supprimer->setEnabled(false);
    LibUrgence->clear();
    resetColours();
    Urgencies::Urgency u;
    bool found = false;
    if (!SharedDatabase || !Urgencies::Read(*SharedDatabase, CodeUrgence->text(), &u, &found)) {
        Msg::MsgBox(kReadError, Msg::Ok | Msg::Critical, kError);
        return false;
    }
    if (found) {
        LibUrgence->setText(u.label);
        PicUrgence->setValue(u.back);
        PicTexte->setValue(u.text);
        Supprimer->setEnabled(true);
    }
    return true;
}

void GesUrgences::ValidateCode()
{
    if (!CodeUrgence->isEnabled() || isEmptyCode(CodeUrgence->text()))
        return;
    if (LoadUrgency()) {
        SetEditMode(true);
        LibUrgence->setFocus();
        return;
    }
    CodeUrgence->clear();
    LibUrgence->clear();
    resetColours();
    CodeUrgence->setFocus();
}

void GesUrgences::ChooseSelectedRow()
{
    QTreeWidgetItem *it = ListView1->currentItem();
    if (!it || !it->isSelected())
        return;
    CodeUrgence->setEnabled(true);
    LibUrgence->clear();
    resetColours();
    CodeUrgence->setText(it->text(0));
    ValidateCode();
}

bool GesUrgences::SaveUrgency()
{
    if (!SharedDatabase) {
        Msg::MsgBox(kReadError, Msg::Ok | Msg::Critical, kError);
        return false;
    }
    const Urgencies::Urgency u {CodeUrgence->text(), LibUrgence->text(), PicUrgence->value(), PicTexte->value()};
    switch (Urgencies::Save(*SharedDatabase, u)) {
    case Tx::Outcome::Done:
        return true;
    case Tx::Outcome::ReadFailed:
        Msg::MsgBox(kReadError, Msg::Ok | Msg::Critical, kError);
        return false;
    default:
        Msg::MsgBox(QStringLiteral("Erreur lors de la mise à jour du code urgence"), Msg::Ok | Msg::Critical, kError);
        return false;
    }
}

void GesUrgences::Valider_Click()
{
    if (SaveUrgency())
        ResetForm();
}

void GesUrgences::Supprimer_Click()
{
    if (!SharedDatabase || isEmptyCode(CodeUrgence->text()))
        return;
    const QString confirm = QStringLiteral("Confirmation");
    if (Msg::MsgBox(QStringLiteral("Supprimer ce code ?"), Msg::YesNo | Msg::Question | Msg::Default2, confirm) != Msg::ResYes)
        return;
    qint64 uses = 0;
    if (!Urgencies::CountUses(*SharedDatabase, CodeUrgence->text(), &uses)) {
        Msg::MsgBox(QStringLiteral("Erreur lors de la suppression du code"), Msg::Ok | Msg::Critical, kError);
        return;
    }
    if (uses > 0
        && Msg::MsgBox(QStringLiteral("Ce code est utilisé ") + QString::number(uses) + QStringLiteral(" fois.") + QChar(13)
                           + QStringLiteral("Voulez vous quand même le supprimer ?"),
                       Msg::YesNo | Msg::Question | Msg::Default2, confirm)
               != Msg::ResYes)
        return;
    if (Urgencies::Delete(*SharedDatabase, CodeUrgence->text()) != Tx::Outcome::Done) {
        Msg::MsgBox(QStringLiteral("Erreur lors de la suppression"), Msg::Ok | Msg::Critical, kError);
        return;
    }
    ResetForm();
}

bool GesUrgences::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        const bool esc = k->key() == Qt::Key_Escape;
        if (o == ListView1) {
            if (enter) { ChooseSelectedRow(); return true; }
            if (esc) { reject(); return true; }
        } else if (o == CodeUrgence) {
            if (enter) {
                // Leaving the code by Enter: its check first, which may move the focus itself.
                ValidateCode();
                if (CodeUrgence->hasFocus())
                    focusNextChild();
                return true;
            }
            if (esc) { focusPreviousChild(); return true; }
        } else if (o == LibUrgence) {
            if (enter) { focusNextChild(); return true; }
            if (esc) {
                ResetForm();
                if (!CloseRequested)
                    CodeUrgence->setFocus();
                return true;
            }
        }
    }
    return QDialog::eventFilter(o, e);
}

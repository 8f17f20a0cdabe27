#include "core/codetables/saistables.h"

#include "core/widgets/clientwidgets.h"
#include "core/codetables/codetables.h"
#include "core/helpers/formbehaviour.h"
#include "core/helpers/general.h"
#include "core/modal.h"
#include "core/msgbox.h"
#include "core/sharedstate.h"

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
}

SaisTables::SaisTables(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SaisTables"));
    Activated = false;

    ListView1 = ReportList(this, QStringLiteral("ListView1"), {QStringLiteral("Code"), QStringLiteral("Libellé")});
    ListView1->setColumnWidth(0, 110);
    code = new QLineEdit(this);
    code->setObjectName(QStringLiteral("code"));
    code->setMaxLength(CodeTables::CodeLength);
    libelle = new QLineEdit(this);
    libelle->setObjectName(QStringLiteral("libelle"));
    libelle->setMaxLength(CodeTables::LabelLength);
    Valider = Button(this, QStringLiteral("Valider"), QStringLiteral("Valider"));
    Supprimer = Button(this, QStringLiteral("Supprimer"), QStringLiteral("Supprimer"), QStringLiteral("Suppression"));
    Abandonner = Button(this, QStringLiteral("Abandonner"), QStringLiteral("Abandonner"), QStringLiteral("Abandon : Esc"));
    Quitter = Button(this, QStringLiteral("Quitter"), QStringLiteral("Quitter"), QStringLiteral("Quitter"));
    // No deletion is defined for code tables (other tables refer to the codes by value).
    Supprimer->setEnabled(false);

    auto *fields = new QGridLayout;
    fields->addWidget(Label(this, QStringLiteral("Lbl_Code"), QStringLiteral("Code :")), 0, 0);
    fields->addWidget(code, 0, 1);
    fields->addWidget(Label(this, QStringLiteral("Lbl_Libelle"), QStringLiteral("Libellé :")), 1, 0);
    fields->addWidget(libelle, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {Valider, Supprimer, Abandonner, Quitter})
        buttons->addWidget(b);
    auto *main = new QVBoxLayout(this);
    main->addWidget(ListView1);
    main->addLayout(fields);
    main->addLayout(buttons);
    resize(460, 420);

    setTabOrder(ListView1, code);
    setTabOrder(code, libelle);
    setTabOrder(libelle, Valider);
    setTabOrder(Valider, Supprimer);
    setTabOrder(Supprimer, Abandonner);
    setTabOrder(Abandonner, Quitter);

    connect(code, &QLineEdit::textChanged, this, &SaisTables::UpdateValidateButton);
    connect(libelle, &QLineEdit::textChanged, this, &SaisTables::UpdateValidateButton);
    connect(ListView1, &QTreeWidget::itemClicked, this, &SaisTables::ListView1_Click);
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, &SaisTables::ListView1_DblClick);
    connect(Valider, &QPushButton::clicked, this, &SaisTables::SaveCode);
    connect(Abandonner, &QPushButton::clicked, this, &SaisTables::LoadCodeTable);
    connect(Quitter, &QPushButton::clicked, this, &QDialog::reject);
    FormBehaviour::installSelectAllOnEntry(code);
    FormBehaviour::installSelectAllOnEntry(libelle);
    FormBehaviour::setLeaveCheck(code, [this] {
        codeLeft();
        return true;
    });
    for (QWidget *w : {static_cast<QWidget *>(ListView1), static_cast<QWidget *>(code), static_cast<QWidget *>(libelle)})
        w->installEventFilter(this);
}

QString SaisTables::Open(QWidget *owner, const QString &table)
{
    SaisTables *w = SaisTablesInstance.fresh(owner);
    DialogResult.clear();
    w->Tag = table;
    Modal::exec(w);
    SaisTablesInstance.release();
    return DialogResult;
}

void SaisTables::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (Activated)
        return;
    TableName = Tag;
    LoadFailed = false;
    LoadCodeTable();
    if (LoadFailed) {
        QTimer::singleShot(0, this, [this] { reject(); });
        return;
    }
    Activated = true;
}

void SaisTables::LoadCodeTable()
{
    setWindowTitle(CodeTables::Title(TableName));
    ListView1->clear();
    QVector<CodeTables::CodeRow> rows;
    QString error;
    if (!SharedDatabase || !CodeTables::ReadAll(*SharedDatabase, TableName, &rows, &error)) {
        Msg::MsgBox(error.isEmpty() ? QStringLiteral("Aucune base de données n'est ouverte") : error, Msg::Ok | Msg::Critical,
                    QStringLiteral("Erreur"));
        LoadFailed = true;
        return;
    }
    for (const CodeTables::CodeRow &r : rows)
        AddRow(ListView1, {r.code, r.label == EmptyTextMarker ? QString() : r.label});
    code->clear();
    libelle->clear();
    code->setEnabled(true);
    libelle->setEnabled(true);
    Valider->setEnabled(false);
    UpdateValidateButton();
    code->setFocus();
}

void SaisTables::UpdateValidateButton()
{
    Valider->setEnabled(hasValue(code->text()) && hasValue(libelle->text()));
}

void SaisTables::codeLeft()
{
    if (code->isEnabled() && hasValue(code->text()))
        ReadCode();
}

void SaisTables::ReadCode()
{
    if (!SharedDatabase)
        return;
    QString label, error;
    bool found = false;
    if (!CodeTables::ReadLabel(*SharedDatabase, TableName, code->text(), &label, &found, &error)) {
        Msg::MsgBox(error, Msg::Ok | Msg::Critical, QStringLiteral("Erreur SQL"));
        return;
    }
    if (!found)
        return; // a new code: the entry stays as typed
    libelle->setText(label);
    code->setEnabled(false);
    libelle->setFocus();
}

void SaisTables::SaveCode()
{
    if (!Valider->isEnabled() || !SharedDatabase)
        return;
    QString error;
    switch (CodeTables::SaveCode(*SharedDatabase, TableName, code->text(), libelle->text(), &error)) {
    case Tx::Outcome::Done:
        LoadCodeTable();
        return;
    case Tx::Outcome::ReadFailed:
        Msg::MsgBox(error, Msg::Ok | Msg::Critical, QStringLiteral("Erreur SQL"));
        return;
    default:
        Msg::MsgBox(QStringLiteral("Erreur de mise à jour") + QChar(13) + error, Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
        return;
    }
}

void SaisTables::ListView1_Click()
{
    QTreeWidgetItem *it = ListView1->currentItem();
    if (!it || !it->isSelected())
        return;
    code->setEnabled(true);
    code->setText(it->text(0));
    libelle->clear();
    codeLeft();
}

void SaisTables::ListView1_DblClick()
{
    QTreeWidgetItem *it = ListView1->currentItem();
    if (!it || !it->isSelected())
        return;
    DialogResult = it->text(0);
    accept();
}

bool SaisTables::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        const bool esc = k->key() == Qt::Key_Escape;
        if (o == ListView1) {
            if (enter) { ListView1_Click(); return true; }
            if (esc) { reject(); return true; }
        } else if (o == code || o == libelle) {
            if (enter) {
                // Enter leaves the code box: its check runs before the focus moves.
                if (o == code) {
                    codeLeft();
                    if (!code->isEnabled())
                        return true;
                }
                focusNextChild();
                return true;
            }
            if (esc) {
                if (o == libelle)
                    LoadCodeTable();
                else
                    focusPreviousChild();
                return true;
            }
        }
    }
    return QDialog::eventFilter(o, e);
}

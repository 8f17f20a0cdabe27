#include "shell/login.h"

#include "core/connection/scrambler.h"
#include "core/db/textorder.h"
#include "core/helpers/general.h"
#include "core/msgbox.h"
#include "core/sharedstate.h"
#include "shell/tray.h"
#include "shell/users.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>

namespace lecturesbase {

bool CheckLogin(const QString &code)
{
    Users::UserRecord user;
    switch (Users::ReadUser(code, &user)) {
    case Users::Lookup::Failed:
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des utilisateurs"), Msg::Critical, QStringLiteral("Erreur"));
        return false;
    case Users::Lookup::Missing:
        Msg::MsgBox(QStringLiteral("Ce code utilisateur n'existe pas !"), Msg::Critical, QStringLiteral("Erreur"));
        return false;
    case Users::Lookup::Found:
        break;
    }
    if (!Users::CheckPassword(user, LoginPassword)) {
        Msg::MsgBox(QStringLiteral("Mot de passe incorrect"), Msg::Critical, QStringLiteral("Incorrect"));
        return false;
    }
    CurrentUserCode = code;
    CurrentUserResource = QString::number(user.resource);
    bool failed = false;
    CurrentUserIsAdmin = Users::IsAdminGroupMember(code, &failed);
    if (failed) {
        CurrentUserIsAdmin = false;
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des utilisateurs"), Msg::Critical, QStringLiteral("Erreur"));
    }
    return true;
}

} // namespace lecturesbase

PannConnect::PannConnect(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PannConnect"));
    setWindowTitle(QStringLiteral("Panneau de Connexion à la base"));
    auto *grid = new QGridLayout(this);
    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);
    auto *fg = new QGridLayout(Frame1);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(Tray::DefaultIcon().pixmap(48, 48));

    const QStringList captions = {QStringLiteral("Code Utilisateur :"), QStringLiteral("Mot de Passe :")};
    for (int i = 0; i < 2; ++i) {
        auto *l = new QLabel(captions[i], Frame1);
        General::NameArrayElement(l, QStringLiteral("Lbl_Panneau"), i);
        Lbl_Panneau.append(l);
    }
    CodeUtil = new QComboBox(Frame1);
    CodeUtil->setObjectName(QStringLiteral("CodeUtil"));
    LogUtil = new QLineEdit(Frame1);
    LogUtil->setObjectName(QStringLiteral("LogUtil"));
    LibUtil = new QLineEdit(Frame1);
    LibUtil->setObjectName(QStringLiteral("LibUtil"));
    LibUtil->setEchoMode(QLineEdit::Password);
    Valider = new QPushButton(QStringLiteral("Valider"), this);
    Valider->setObjectName(QStringLiteral("Valider"));
    Valider->setAutoDefault(false);
    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setHeaderLabels({QStringLiteral("Code")});
    ListView1->hide();

    fg->addWidget(Lbl_Panneau[0], 0, 0);
    fg->addWidget(CodeUtil, 0, 1);
    fg->addWidget(LogUtil, 0, 1);
    fg->addWidget(Lbl_Panneau[1], 1, 0);
    fg->addWidget(LibUtil, 1, 1);
    grid->addWidget(Image1, 0, 0);
    grid->addWidget(Frame1, 0, 1);
    grid->addWidget(Valider, 1, 1, Qt::AlignRight);
    connect(Valider, &QPushButton::clicked, this, &PannConnect::Valider_Click);

    for (QWidget *w : {static_cast<QWidget *>(CodeUtil), static_cast<QWidget *>(LogUtil), static_cast<QWidget *>(LibUtil)})
        w->installEventFilter(this);
    Form_Load();
}

void PannConnect::Form_Load()
{
    DialogResult.clear();
    LogUtil->setText(CurrentUserCode);
    CodeUtil->setVisible(OfferUserList);
    LogUtil->setVisible(!OfferUserList);
}

void PannConnect::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!m_activated) {
        m_activated = true;
        Form_Activate();
    }
}

void PannConnect::Form_Activate()
{
    LibUtil->clear();
    if (!FillCodeList()) {
        // Nobody can log in: the caller sees no "OK".
        close();
        return;
    }
    (OfferUserList ? static_cast<QWidget *>(CodeUtil) : static_cast<QWidget *>(LogUtil))->setFocus();
}

bool PannConnect::FillCodeList()
{
    CodeUtil->clear();
    ListView1->clear();
    Db::Recordset rs;
    if (!SharedDatabase || !SharedDatabase->query(Db::SqlStatement(QStringLiteral("select codeutil from qx_utilisateurs order by codeutil")), rs)) {
        if (SharedDatabase)
            SharedDatabase->clearError();
        Msg::MsgBox(QStringLiteral("ERreur lors de la lecture des utilisateurs"), Msg::Critical, QStringLiteral("Erreur"));
        return false;
    }
    if (rs.recordCount() == 0) {
        Msg::MsgBox(QStringLiteral("Aucun utilisateur enregristré !!"), Msg::Critical, QStringLiteral("Erreur"));
        return false;
    }
    QStringList codes;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        codes << Codage::DecodeText(rs.text(0));
    // The scrambled order means nothing: sort the plain codes as the database orders texts.
    std::stable_sort(codes.begin(), codes.end(), [](const QString &a, const QString &b) { return Db::compareTexts(a, b) < 0; });
    for (const QString &c : codes)
        ListView1->addTopLevelItem(new QTreeWidgetItem(QStringList{c}));
    CodeUtil->addItems(codes);
    CodeUtil->setCurrentIndex(0);
    if (!CurrentUserCode.isEmpty()) {
        const int i = codes.indexOf(CurrentUserCode);
        if (i >= 0)
            CodeUtil->setCurrentIndex(i);
    }
    return true;
}

void PannConnect::Valider_Click()
{
    LoginPassword = LibUtil->text();
    const QString code = CodeUtil->isVisibleTo(this) ? CodeUtil->currentText() : LogUtil->text();
    if (lecturesbase::CheckLogin(code)) {
        DialogResult = QStringLiteral("OK");
        close();
        return;
    }
    LibUtil->setFocus();
    LibUtil->selectAll();
}

bool PannConnect::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            focusPreviousChild();
            return true;
        }
    } else if (e->type() == QEvent::FocusIn && (o == LogUtil || o == LibUtil)) {
        auto *box = static_cast<QLineEdit *>(o);
        // After the focus change has settled, or a mouse click would undo the selection.
        QTimer::singleShot(0, box, [box] { General::SelectAllText(box); });
    }
    return QDialog::eventFilter(o, e);
}

#include "core/connection/listodbc.h"
#include "core/helpers/general.h"
#include "core/connection/connectionstring.h"
#include "core/connection/datasources.h"
#include "core/connection/registry.h"
#include "core/connection/secrets.h"
#include "core/helpers/formbehaviour.h"
#include "core/msgbox.h"
#include "core/sharedstate.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QString Base = QStringLiteral("Base");
QString base(const QString &name) { return Module1::ReadRegistryValue(Base, name); }
}

ListODBC::ListODBC(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ListODBC"));
    setWindowTitle(QStringLiteral("Liste des DNS SQL Server et MySql"));
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    const QIcon icon = style()->standardIcon(QStyle::SP_DriveNetIcon);
    Image1->setPixmap(icon.pixmap(32, 32));
    setWindowIcon(icon);

    auto *frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto *g = new QGridLayout(frame);
    const QStringList captions = {QStringLiteral("DSN :"), QStringLiteral("Description :"), QStringLiteral("Nom Utilisateur :"),
                                  QStringLiteral("Mot de Passe :"), QStringLiteral("Base de données :")};
    QLabel *labels[5];
    for (int i = 0; i < 5; ++i) {
        labels[i] = new QLabel(captions[i], frame);
        General::NameArrayElement(labels[i], QStringLiteral("Lbl_DSN"), i);
    }
    ListDSN = new QComboBox(frame);
    ListDSN->setObjectName(QStringLiteral("ListDSN"));
    Lbl_Desc = new QLabel(QStringLiteral("Description"), frame);
    Lbl_Desc->setObjectName(QStringLiteral("Lbl_Desc"));
    NomBase = new QLineEdit(frame);
    NomBase->setObjectName(QStringLiteral("NomBase"));
    NomUtil = new QLineEdit(frame);
    NomUtil->setObjectName(QStringLiteral("NomUtil"));
    MdpUtil = new QLineEdit(frame);
    MdpUtil->setObjectName(QStringLiteral("MdpUtil"));
    MdpUtil->setEchoMode(QLineEdit::Password);
    TypeDSN = new QListWidget(this);
    TypeDSN->setObjectName(QStringLiteral("TypeDSN"));
    TypeDSN->hide();
    g->addWidget(labels[0], 0, 0); g->addWidget(ListDSN, 0, 1);
    g->addWidget(labels[1], 1, 0); g->addWidget(Lbl_Desc, 1, 1);
    g->addWidget(labels[4], 2, 0); g->addWidget(NomBase, 2, 1);
    g->addWidget(labels[2], 3, 0); g->addWidget(NomUtil, 3, 1);
    g->addWidget(labels[3], 4, 0); g->addWidget(MdpUtil, 4, 1);

    Valider = new QPushButton(QStringLiteral("Valider"), this);
    Valider->setObjectName(QStringLiteral("Valider"));
    Valider->setToolTip(QStringLiteral("Valider"));
    Quitter = new QPushButton(QStringLiteral("Quitter"), this);
    Quitter->setObjectName(QStringLiteral("Quitter"));
    Quitter->setToolTip(QStringLiteral("Quitter"));
    for (QPushButton *b : {Valider, Quitter}) { b->setAutoDefault(false); b->setDefault(false); }
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(Valider);
    buttons->addWidget(Quitter);
    buttons->addStretch(1);
    auto *top = new QHBoxLayout(this);
    top->addWidget(Image1, 0, Qt::AlignTop);
    top->addWidget(frame, 1);
    top->addLayout(buttons);
    setTabOrder(ListDSN, NomBase);
    setTabOrder(NomBase, NomUtil);
    setTabOrder(NomUtil, MdpUtil);
    setTabOrder(MdpUtil, Valider);
    setTabOrder(Valider, Quitter);

    FormBehaviour::installFieldNavigation({ListDSN, NomBase, NomUtil, MdpUtil}, [this] { reject(); });
    for (QLineEdit *e : {NomBase, NomUtil, MdpUtil})
        FormBehaviour::installSelectAllOnEntry(e);

    connect(ListDSN, QOverload<int>::of(&QComboBox::activated), this, [this] { ListDSN_Click(); });
    connect(Valider, &QPushButton::clicked, this, &ListODBC::Valider_Click);
    connect(Quitter, &QPushButton::clicked, this, &QDialog::reject);
    m_loading = false;
    m_activated = false;
}

void ListODBC::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

bool ListODBC::LoadDataSources()
{
    const Msg::AboutAnotherConnection listing;
    ListDSN->clear();
    TypeDSN->clear();
    QList<Connection::DataSource> all;
    switch (Connection::EnumerateDataSources(all)) {
    case Connection::DataSourceListing::NoEnvironment:
        Msg::MsgBox(QStringLiteral("Unable to allocate an ODBC Environment Handle"));
        return false;
    case Connection::DataSourceListing::NoOdbc2:
        Msg::MsgBox(QStringLiteral("Unable to set ODBC2 conformance"));
        return false;
    case Connection::DataSourceListing::Ok:
        break;
    }
    for (const auto &ds : all) {
        if (!Connection::IsListedDriver(ds.driver))
            continue;
        ListDSN->addItem(ds.name);
        TypeDSN->addItem(ds.driver);
    }
    if (ListDSN->count() == 0) {
        Msg::MsgBox(QStringLiteral("Aucun ODBC de défini"), Msg::Information, QStringLiteral("Désolé"));
        return false;
    }
    ListDSN->setCurrentIndex(0);
    return true;
}

void ListODBC::Form_Activate()
{
    if (m_activated)
        return;
    m_activated = true;
    m_loading = true;
    if (!LoadDataSources()) {
        m_loading = false;
        // Closed once the show has finished, so that a modal loop can end.
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    const QString dsn = base(QStringLiteral("DSN Name"));
    const QString database = base(QStringLiteral("NomBase"));
    const QString user = base(QStringLiteral("Utilisateur"));
    if (!dsn.isEmpty()) {
        for (int i = 0; i < ListDSN->count(); ++i) {
            if (ListDSN->itemText(i).compare(dsn, Qt::CaseInsensitive) == 0) {
                ListDSN->setCurrentIndex(i);
                break;
            }
        }
        NomUtil->setText(user);
        MdpUtil->setText(Secrets::Load(Base, QStringLiteral("Pass")));
        NomBase->setText(database);
    }
    m_loading = false;
    ListDSN_Click();
}

void ListODBC::ListDSN_Click()
{
    if (m_loading)
        return;
    const int i = ListDSN->currentIndex();
    Lbl_Desc->setText(i < 0 || i >= TypeDSN->count() ? QString() : TypeDSN->item(i)->text());
}

void ListODBC::Valider_Click()
{
    // The test's answer is about the source tested, whatever became of the running connection.
    const Msg::AboutAnotherConnection tested;
    const QString text = Connection::BuildConnectionString(7, ListDSN->currentText(), NomBase->text(), NomUtil->text(), MdpUtil->text());
    Db::DbError err;
    std::unique_ptr<Db::Database> test = Db::openOdbc(text, &err);
    if (!test) {
        qWarning("data source test failed: %d %s", err.number, qPrintable(err.description));
        Msg::MsgBox(QStringLiteral("Impossible de se connecter à la source de données ") + ListDSN->currentText(), Msg::Ok | Msg::Exclamation,
                    QStringLiteral("Erreur"));
        return;
    }
    const QString name = test->databaseName();
    Msg::MsgBox(QStringLiteral("Connexion réussie sur la base - ") + name, Msg::Exclamation, QStringLiteral("Félicitations"));
    NomBase->setText(name);

    // Kept for the database choice window; the running connection's switches stay as they are.
    testSucceeded = true;
    testedDescription.clear();
    testedUserManagement = false;
    testedOfferUserList = false;
    testedAutoLock = false;
    Db::Recordset rs;
    if (test->query(Db::SqlStatement("select description,geslogin,afflogin,blocauto from qx_description"), rs) && rs.recordCount() > 0) {
        rs.moveFirst();
        const QString d = rs.text(0);
        testedDescription = d == EmptyTextMarker ? QString() : d;
        testedUserManagement = rs.toInt(1) == 1;
        testedOfferUserList = rs.toInt(2) == 1;
        testedAutoLock = !rs.isNull(3) && rs.toInt(3) != 0;
    }
    rs.close();
    test->close();
    test.reset();

    const int i = ListDSN->currentIndex();
    Module1::WriteRegistryValue(Base, QStringLiteral("ODBC"), QStringLiteral("1"));
    Module1::WriteRegistryValue(Base, QStringLiteral("Driver"), i >= 0 && i < TypeDSN->count() ? TypeDSN->item(i)->text() : QString());
    Module1::WriteRegistryValue(Base, QStringLiteral("DSN Name"), ListDSN->currentText());
    Module1::WriteRegistryValue(Base, QStringLiteral("NomBase"), NomBase->text());
    Module1::WriteRegistryValue(Base, QStringLiteral("Utilisateur"), NomUtil->text());
    Secrets::Store(Base, QStringLiteral("Pass"), MdpUtil->text());
    accept();
}

/*
 * Lets the user pick a database file or an ODBC source and edit the description stored in the
 * database. The choice travels through the "Base" settings: Connection::OpenDatabase reads the
 * kind and the path from there, so they are written before each open. A picked file is opened at
 * once and the former settings return if that fails, while a change of option alone takes effect
 * at Valider, which reconnects and then writes the description. DatabaseReady, shared with the
 * rest of the program, decides whether the description can be edited and written.
 */
#include "core/connection/choixbase.h"
#include "core/connection/connection.h"
#include "core/openers.h"
#include "core/connection/description.h"
#include "core/connection/listodbc.h"
#include "core/connection/registry.h"
#include "core/helpers/formbehaviour.h"
#include "core/modal.h"
#include "core/msgbox.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString Base = QStringLiteral("Base");
QString base(const QString &name, const QString &def = QString()) { return Module1::ReadRegistryValue(Base, name, def); }
void writeBase(const QString &name, const QString &value) { Module1::WriteRegistryValue(Base, name, value); }

// When the opener does not take the request, the connection is opened here. DatabaseJustCreated is
// cleared first, since a set flag makes the open write a description instead of reading the stored
// one. With false, a missing file gives a message and no offer to create it.
void reconnect()
{
    if (!Openers::open<Openers::Kind::Reconnect>()) {
        DatabaseJustCreated = false;
        Connection::OpenDatabase(false);
    }
}
}

ChoixBase::ChoixBase(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("ChoixBase"));
    setWindowTitle(QStringLiteral("Connexion à la base de donnée"));
    setAttribute(Qt::WA_DeleteOnClose);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    const QIcon icon = style()->standardIcon(QStyle::SP_DriveHDIcon);
    Image1->setPixmap(icon.pixmap(32, 32));
    setWindowIcon(icon);

    auto *frame1 = new QGroupBox(this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    auto *g1 = new QGridLayout(frame1);
    OptionACCESS = new QRadioButton(QStringLiteral("Fichier de base de données :"), frame1);
    OptionACCESS->setObjectName(QStringLiteral("OptionACCESS"));
    OptionACCESS->setToolTip(QStringLiteral("Cliquez ici pour travailler sur un fichier de base de données"));
    // Only the starting state: ShowOdbcSettings moves the choice to the stored kind at the first
    // show.
    OptionACCESS->setChecked(true);
    NomFic = new QLineEdit(frame1);
    NomFic->setObjectName(QStringLiteral("NomFic"));
    NomFic->setReadOnly(true);
    NomFic->setToolTip(QStringLiteral("Nom de la base de données"));
    detfic = new QToolButton(frame1);
    detfic->setObjectName(QStringLiteral("detfic"));
    detfic->setText(QStringLiteral("..."));
    detfic->setFocusPolicy(Qt::NoFocus);
    detfic->setToolTip(QStringLiteral("Cliquez ici pour sélectionner la base de données"));
    OptionODBC = new QRadioButton(QStringLiteral("Base ODBC (SQL / MySQL) :"), frame1);
    OptionODBC->setObjectName(QStringLiteral("OptionODBC"));
    OptionODBC->setToolTip(QStringLiteral("Cliquez ici pour travailler dans une base de données SQL ou MYSQL par ODBC"));
    NomODBC = new QLineEdit(frame1);
    NomODBC->setObjectName(QStringLiteral("NomODBC"));
    NomODBC->setReadOnly(true);
    NomODBC->setToolTip(QStringLiteral("Nom de la source de données ODBC"));
    Btn_ODBC = new QPushButton(QStringLiteral("ODBC"), frame1);
    Btn_ODBC->setObjectName(QStringLiteral("Btn_ODBC"));
    Btn_ODBC->setToolTip(QStringLiteral("Cliquez ici pour définir les paramètres ODBC"));
    g1->addWidget(OptionACCESS, 0, 0); g1->addWidget(NomFic, 0, 1); g1->addWidget(detfic, 0, 2);
    g1->addWidget(OptionODBC, 1, 0); g1->addWidget(NomODBC, 1, 1); g1->addWidget(Btn_ODBC, 1, 2);
    g1->setColumnStretch(1, 1);

    auto *frame2 = new QGroupBox(this);
    frame2->setObjectName(QStringLiteral("Frame2"));
    auto *g2 = new QHBoxLayout(frame2);
    Label2 = new QLabel(QStringLiteral("Description :"), frame2);
    Label2->setObjectName(QStringLiteral("Label2"));
    Description = new QLineEdit(frame2);
    Description->setObjectName(QStringLiteral("Description"));
    Description->setMaxLength(80);
    Description->setToolTip(QStringLiteral("Entrez ici une description pour la base de données"));
    g2->addWidget(Label2);
    g2->addWidget(Description, 1);

    Valider = new QPushButton(QStringLiteral("Valider"), this);
    Valider->setObjectName(QStringLiteral("Valider"));
    Valider->setToolTip(QStringLiteral("Cliquez ici pour valider"));
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(Valider);
    auto *top = new QVBoxLayout(this);
    auto *head = new QHBoxLayout;
    head->addWidget(Image1, 0, Qt::AlignTop);
    head->addWidget(frame1, 1);
    top->addLayout(head);
    top->addWidget(frame2);
    top->addLayout(bottom);
    setTabOrder(NomFic, Description);
    setTabOrder(Description, Valider);
    setTabOrder(Valider, Btn_ODBC);
    setTabOrder(Btn_ODBC, OptionACCESS);
    setTabOrder(OptionACCESS, OptionODBC);
    setTabOrder(OptionODBC, NomODBC);

    FormBehaviour::installFieldNavigation({NomFic, Description, NomODBC}, [this] { close(); });
    for (QLineEdit *e : {NomFic, Description, NomODBC})
        FormBehaviour::installSelectAllOnEntry(e);
    // Installed last, so it sees the key first: Enter in the file box validates the choice.
    NomFic->installEventFilter(this);

    // Qt emits clicked for the user's own clicks, not for setChecked, so code that switches an
    // option must call ApplyDatabaseKind itself, as ShowOdbcSettings does.
    connect(OptionACCESS, &QRadioButton::clicked, this, &ChoixBase::OptionACCESS_Click);
    connect(OptionODBC, &QRadioButton::clicked, this, &ChoixBase::OptionODBC_Click);
    connect(detfic, &QToolButton::clicked, this, &ChoixBase::detfic_Click);
    connect(Btn_ODBC, &QPushButton::clicked, this, &ChoixBase::Btn_ODBC_Click);
    connect(Valider, &QPushButton::clicked, this, &ChoixBase::Valider_Click);
    m_activated = false;
}

bool ChoixBase::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == NomFic && event->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(event);
        // Enter on the numeric pad carries the keypad modifier, which is masked out so that both
        // Enter keys validate. With Shift, Ctrl or Alt held, the key takes its usual way.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            Valider->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ChoixBase::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    Form_Activate();
}

void ChoixBase::Form_Activate()
{
    // Runs once per window: a later show event must not replace a description being typed with the
    // stored one.
    if (m_activated)
        return;
    m_activated = true;
    NomFic->setText(base(QStringLiteral("Chemin")));
    ShowOdbcSettings();
    // Valider writes the description row back: shown as stored, not as read at the open. A row
    // that cannot be read, or a connection already lost, leaves what was read, without a wait
    // or a message in the window that mends connections.
    if (DatabaseReady && SharedDatabase && !SharedDatabase->connectionTrouble())
        Connection::RefreshDescription();
    Description->setText(DatabaseDescription);
    EnableDescription();
    // Needed even after ShowOdbcSettings, which enables and disables the fields only when it has
    // to switch the option. With a stored kind of "0" the file option is already checked, and
    // nothing would have been applied yet.
    ApplyDatabaseKind();
}

void ChoixBase::ShowOdbcSettings()
{
    const QString odbc = base(QStringLiteral("ODBC"), QStringLiteral("0"));
    // A source "Compta" with driver "MySQL" and base "paie" shows as "Compta (MySQL - paie)"; with
    // nothing stored, the box reads " ( - )".
    NomODBC->setText(base(QStringLiteral("DSN Name")) + QStringLiteral(" (") + base(QStringLiteral("Driver")) + QStringLiteral(" - ")
                     + base(QStringLiteral("NomBase")) + QLatin1Char(')'));
    // Any stored value other than "1", an empty one included, means the file kind, which agrees
    // with the test in OpenDatabase.
    QRadioButton *wanted = odbc == QLatin1String("1") ? OptionODBC : OptionACCESS;
    if (!wanted->isChecked()) {
        wanted->setChecked(true);
        ApplyDatabaseKind();
    }
}

void ChoixBase::ApplyDatabaseKind()
{
    // Nothing is stored here: a click on an option and a close without Valider must not change
    // the road the next start takes. Valider stores the kind, and so does a file that opens.
    const bool file = OptionACCESS->isChecked();
    NomFic->setEnabled(file);
    detfic->setEnabled(file);
    NomODBC->setEnabled(!file);
    Btn_ODBC->setEnabled(!file);
}

// Without an open database there is no row to write the description to, and Valider skips the
// write on the same flag.
void ChoixBase::EnableDescription()
{
    Description->setEnabled(DatabaseReady);
    Label2->setEnabled(DatabaseReady);
}

void ChoixBase::detfic_Click()
{
    QString chosen;
    if (chooseFile) {
        chosen = chooseFile(this, NomFic->text());
    } else {
        // An existing file is opened, a new name offers to create one: an open dialog that
        // also takes a name not there yet.
        QFileDialog dialog(this, QString(), NomFic->text(), QStringLiteral("Base de données (*.db)"));
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::AnyFile);
        if (!NomFic->text().isEmpty())
            dialog.selectFile(NomFic->text());
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().constFirst();
    }
    // A cancelled dialog ends here, with the settings and the open connection untouched.
    if (chosen.isEmpty())
        return;
    // The former path is kept before the box and the setting change: ReopenAccessDatabase needs it
    // to go back. The new path must be stored before the open, which takes it from the settings
    // and not from the box.
    PreviousAccessPath = NomFic->text();
    NomFic->setText(chosen);
    writeBase(QStringLiteral("Chemin"), chosen);
    ReopenAccessDatabase();
}

// Once it has a path to open, OpenDatabase closes the current connection before trying the new
// file. Any failure, a declined creation included, therefore leaves nothing open, and the former
// database has to be opened again.
void ChoixBase::ReopenAccessDatabase()
{
    DatabaseJustCreated = false;
    // The chosen file is opened on the file road; a failure gives the stored road back.
    const QString storedKind = base(QStringLiteral("ODBC"));
    // The kind is forced to file for this open, since a stored "1" would send OpenDatabase to the
    // ODBC source and ignore the chosen path.
    writeBase(QStringLiteral("ODBC"), QStringLiteral("0"));
    if (Connection::OpenDatabase(true)) {
        AccessDatabasePath = NomFic->text();
        Description->setText(DatabaseDescription);
        // Closing the former connection cleared the flag, so it is set again once the new file is
        // open.
        DatabaseReady = true;
    } else {
        // Compared before the box gets its former text back, or the two would always be equal. If
        // a.db was open and b.db fails, a.db is opened again; if a.db itself was picked again and
        // failed, it is not tried a second time.
        const bool differs = NomFic->text() != PreviousAccessPath;
        setEnabled(false);
        DatabaseReady = false;
        NomFic->setText(PreviousAccessPath);
        AccessDatabasePath = PreviousAccessPath;
        writeBase(QStringLiteral("Chemin"), PreviousAccessPath);
        // Restored before the second open, so that a user who worked on an ODBC source returns to
        // that source and not to the former file.
        writeBase(QStringLiteral("ODBC"), storedKind);
        setEnabled(true);
        if (differs)
            DatabaseReady = Connection::OpenDatabase(true);
    }
    EnableDescription();
    // Shows the description of whichever database the steps above ended on, the new one or the
    // former one.
    Description->setText(DatabaseDescription);
}

void ChoixBase::Btn_ODBC_Click()
{
    auto *w = new ListODBC(this);
    ListODBCInstance = w;
    Modal::exec(w);
    // The results are copied out before the window is deleted, and the shared reference is emptied
    // first so that it does not point to a destroyed window.
    const bool tested = w->testSucceeded;
    const QString testedDescription = w->testedDescription;
    ListODBCInstance = nullptr;
    delete w;
    // The description of the tested source is shown; it reaches DatabaseDescription only
    // when that source is opened.
    Description->setText(tested ? testedDescription : DatabaseDescription);
    // The dialog may have changed the stored source, so its text is built again. The option also
    // returns to the stored kind, whatever was clicked before.
    ShowOdbcSettings();
}

void ChoixBase::Valider_Click()
{
    // Reconnecting can show message boxes, during which this window could receive a close;
    // closeEvent refuses it while the flag is set.
    m_validating = true;
    if (OptionACCESS->isChecked()) {
        writeBase(QStringLiteral("ODBC"), QStringLiteral("0"));
        // With no file path known there is nothing to open: the kind is stored and the window goes
        // on to close.
        if (!AccessDatabasePath.isEmpty())
            reconnect();
    } else {
        writeBase(QStringLiteral("ODBC"), QStringLiteral("1"));
        reconnect();
    }
    // Tested after the reconnection, which may have changed it. The box still holds the user's
    // text, as reconnecting does not touch it, and DatabaseDescription takes that text only when
    // the write succeeded.
    if (DatabaseReady) {
        DialogExchange = Description->text();
        if (Connection::WriteDescription())
            DatabaseDescription = Description->text();
    }
    // Must come before close(), or closeEvent would refuse this window's own closing.
    m_validating = false;
    close();
}

void ChoixBase::closeEvent(QCloseEvent *event)
{
    if (m_validating) {
        Msg::MsgBox(QStringLiteral("Impossible de valider"));
        // An ignored close also keeps Qt from deleting the window, which WA_DeleteOnClose would
        // otherwise do while Valider_Click is still running.
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
    // Cleared before the opener is called, so that whatever answers TakeInput already finds the
    // choice window marked as closed.
    DatabaseChoiceOpen = false;
    Openers::open<Openers::Kind::TakeInput>();
}

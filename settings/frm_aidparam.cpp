/*
 * Builds a five-page assistant that collects a name, counts, working hours, sample labels and a
 * folder, then creates and fills a new file database. The constructor makes the pages and their
 * fields at once; ShowPage moves between them, and the values stay in the widgets until sample
 * gathers them. Command2_Click does the creation: it checks the target, remembers the current
 * connection settings, points them at the new file, opens it and fills it. A failure to open or
 * fill puts the old settings back and deletes the file. Closing the window, after a creation or
 * without one, asks through Openers for the reconnection.
 */
#include "settings/frm_aidparam.h"

#include "core/connection/connection.h"
#include "core/openers.h"
#include "core/connection/registry.h"
#include "core/connection/secrets.h"
#include "core/helpers/formbehaviour.h"
#include "core/helpers/general.h"
#include "core/msgbox.h"
#include "settings/frmparam.h"
#include "settings/workstationsettings.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QLabel *heading(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    l->setFont(f);
    l->setWordWrap(true);
    return l;
}

QLabel *text(const QString &t, QWidget *parent)
{
    auto *l = new QLabel(t, parent);
    l->setWordWrap(true);
    return l;
}

QPushButton *navButton(const QString &name, const QString &caption, const QString &tip, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setToolTip(tip);
    b->setAutoDefault(false);
    return b;
}

// A maxLength of 0 sets no limit, so Qt's own default stays. The name may be empty for the fields
// of an array, which get theirs from NameArrayElement afterwards.
QLineEdit *box(const QString &name, const QString &value, QWidget *parent, int maxLength = 0)
{
    auto *e = new QLineEdit(value, parent);
    e->setObjectName(name);
    if (maxLength)
        e->setMaxLength(maxLength);
    return e;
}

// The settings that name the database and its password, as they stood before a creation.
struct PreviousDatabase {
    // A copy of shared state: remember has to run before anything is overwritten, and restore
    // means something only after it.
    bool isFile = true;
    QString odbc, path, password;
    void remember()
    {
        isFile = IsAccessDatabase;
        odbc = Module1::ReadRegistryValue(Connection::BaseSection, QStringLiteral("ODBC"), QStringLiteral("0"));
        path = Module1::ReadRegistryValue(Connection::BaseSection, QStringLiteral("Chemin"));
        password = Secrets::Load(Connection::ProtectSection, QStringLiteral("MDP"));
    }
    // Puts back both the stored settings and the globals AccessDatabasePath and IsAccessDatabase,
    // so that the two agree on the former database. The connection itself is not reopened here.
    void restore() const
    {
        AccessDatabasePath = path;
        Module1::WriteRegistryValue(Connection::BaseSection, QStringLiteral("ODBC"), odbc);
        Module1::WriteRegistryValue(Connection::BaseSection, QStringLiteral("Chemin"), path);
        // An empty password is put back by removing the entry, so no secret is stored where none
        // was read.
        if (password.isEmpty())
            Secrets::Remove(Connection::ProtectSection, QStringLiteral("MDP"));
        else
            Secrets::Store(Connection::ProtectSection, QStringLiteral("MDP"), password);
        IsAccessDatabase = isFile;
    }
};

// Removes a database file the creation made, with the journal files beside it.
void removeNewFile(const QString &path)
{
    // The empty suffix is the database itself; the others are SQLite's side files, which must not
    // be left for a later database of the same name. QFile::remove just returns false for one that
    // is absent. Call this only for a path that did not exist before the creation, as
    // Command2_Click checks.
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
        QFile::remove(path + suffix);
}

} // namespace

// The blocks run in page order because fields, filled along the way, goes to the field navigation
// as one list at the end. All pages exist from the start, so going back and forth loses no entry.
Frm_AidParam::Frm_AidParam(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Frm_AidParam"));
    setWindowTitle(QStringLiteral("Aide au paramétrage"));
    setWindowFlag(Qt::Window);
    auto *outer = new QVBoxLayout(this);
    m_pages = new QStackedLayout;
    outer->addLayout(m_pages);
    // The frames exist before their content, so each block below can parent its widgets to its own
    // page. A frame's index is also its page number for ShowPage.
    for (int i = 0; i < 5; ++i) {
        Frm_Param[i] = new QFrame(this);
        General::NameArrayElement(Frm_Param[i], QStringLiteral("Frm_Param"), i);
        m_pages->addWidget(Frm_Param[i]);
    }
    QList<QWidget *> fields;

    // Page 0: the name.
    {
        QFrame *p = Frm_Param[0];
        auto *v = new QVBoxLayout(p);
        v->addWidget(heading(QStringLiteral("Bienvenue dans l'écran de paramétrage de Quibrix"), p));
        v->addWidget(text(QStringLiteral("Cet écran va vous aider à créer une base de données initiale pour votre quibrix."), p));
        v->addWidget(text(QStringLiteral("Pour les bases SQL Server ou MySql, vous devrez demander à votre administrateur les informations de connexion."), p));
        auto *g = new QGridLayout;
        g->addWidget(text(QStringLiteral("Dans un premier temps, choisissez le nom de votre base de données :"), p), 0, 0);
        g->addWidget(TxtBase = box(QStringLiteral("TxtBase"), QString(), p, 120), 0, 1);
        TxtBase->setToolTip(QStringLiteral("Entrez le nom de la base de données"));
        g->addWidget(text(QStringLiteral("(Exemple : quibrix)"), p), 1, 1);
        v->addLayout(g);
        v->addStretch(1);
        auto *h = new QHBoxLayout;
        h->addStretch(1);
        h->addWidget(Suivant1 = navButton(QStringLiteral("Suivant1"), QStringLiteral("Suivant >"), QStringLiteral("Suivant"), p));
        v->addLayout(h);
        fields << TxtBase;
    }
    // Page 1: the counts.
    {
        QFrame *p = Frm_Param[1];
        auto *v = new QVBoxLayout(p);
        v->addWidget(heading(QStringLiteral("Paramétrage du nombre de ressources et de clients"), p));
        auto *g = new QGridLayout;
        const QStringList questions{"Combien votre planning contiendra-t-il de ressources humaines ?",
                                    "Combien votre planning contiendra-t-il de ressources matérielles ?",
                                    "Combien votre planning contiendra-t-il de clients \"Société\" ?",
                                    "Combien votre planning contiendra-t-il de clients \"Particuliers\" ?"};
        const QStringList examples{"(Exemple : Salariés, intérimaires...)", "(Exemple : Ordinateurs portables, véhicules...)", "", ""};
        QLineEdit **counts[4] = {&NbRessHumaines, &NbRessMaterielles, &NbCliSoc, &NbCliPart};
        const QStringList names{"NbRessHumaines", "NbRessMaterielles", "NbCliSoc", "NbCliPart"};
        const QStringList values{"5", "2", "5", "1"};
        for (int i = 0; i < 4; ++i) {
            g->addWidget(text(questions[i], p), i, 0);
            QLineEdit *e = *counts[i] = box(names[i], values[i], p, 4);
            e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);
            g->addWidget(e, i, 1);
            g->addWidget(text(examples[i], p), i, 2);
            // The check cleans the text and returns true whatever was typed: it corrects the field
            // and rejects nothing.
            FormBehaviour::setLeaveCheck(e, [e] {
                e->setText(General::KeepDigits(e->text()));
                return true;
            });
            fields << e;
        }
        g->setColumnStretch(0, 1);
        v->addLayout(g);
        v->addStretch(1);
        auto *h = new QHBoxLayout;
        h->addWidget(Precedent2 = navButton(QStringLiteral("Précédent2"), QStringLiteral("< Précédent"), QStringLiteral("Précédent"), p));
        h->addStretch(1);
        h->addWidget(Suivant2 = navButton(QStringLiteral("Suivant2"), QStringLiteral("Suivant >"), QStringLiteral("Suivant"), p));
        v->addLayout(h);
    }
    // Page 2: working hours and days.
    {
        QFrame *p = Frm_Param[2];
        auto *v = new QVBoxLayout(p);
        v->addWidget(heading(QStringLiteral("Horaires de travail de l'entreprise"), p));
        auto *days = new QHBoxLayout;
        days->addWidget(text(QStringLiteral("Quels sont les jours travaillés de votre entreprise ?"), p));
        const QStringList dayNames{"Lundi", "Mardi", "Mercredi", "Jeudi", "Vendredi", "Samedi", "Dimanche"};
        for (int i = 0; i < 7; ++i) {
            ChkJour[i] = new QCheckBox(dayNames[i], p);
            General::NameArrayElement(ChkJour[i], QStringLiteral("ChkJour"), i);
            ChkJour[i]->setChecked(i < 5);
            days->addWidget(ChkJour[i]);
            fields << ChkJour[i];
        }
        v->addLayout(days);
        // Times by index: 0 the start of the day, 1 its end, 2 the length of a working day, 3 and
        // 4 the first half, 5 and 6 the second half, 7 and 8 the day in the quarterly to annual
        // views. The grid below and sample both use this order, so it must not change in one place
        // alone.
        const QStringList design{"09:00", "18:00", "08:00", "09:00", "13:00", "14:00", "18:00", "09:00", "18:00"};
        QWidget *timeField[9];
        for (int i = 0; i < 9; ++i) {
            auto *f = new QFrame(p);
            General::NameArrayElement(f, QStringLiteral("PicHeure"), i);
            auto *h = new QHBoxLayout(f);
            h->setContentsMargins(0, 0, 0, 0);
            h->setSpacing(2);
            // Split by position: for "09:00", left(2) gives "09" and mid(3) gives "00". Each
            // default must therefore keep two digits, a colon and two digits.
            TxtHeures[i] = box(QString(), design[i].left(2), f, 2);
            TxtMinutes[i] = box(QString(), design[i].mid(3), f, 2);
            General::NameArrayElement(TxtHeures[i], QStringLiteral("TxtHeures"), i);
            General::NameArrayElement(TxtMinutes[i], QStringLiteral("TxtMinutes"), i);
            VscrollHeure[i] = new QScrollBar(Qt::Vertical, f);
            General::NameArrayElement(VscrollHeure[i], QStringLiteral("VscrollHeure"), i);
            // The scroll bar serves as a pair of step buttons. It rests at 1, the middle of 0 to
            // 2, so that it can move by one either way and VscrollHeure_Change can read the
            // direction.
            VscrollHeure[i]->setRange(0, 2);
            VscrollHeure[i]->setValue(1);
            VscrollHeure[i]->setFixedHeight(TxtHeures[i]->sizeHint().height());
            for (QLineEdit *e : {TxtHeures[i], TxtMinutes[i]}) {
                e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("000")) + 10);
                e->setAlignment(Qt::AlignCenter);
                // Lets eventFilter see which half of a time was entered last; the scroll bar needs
                // this to choose its target.
                e->installEventFilter(this);
            }
            QLineEdit *hours = TxtHeures[i], *minutes = TxtMinutes[i];
            FormBehaviour::setLeaveCheck(hours, [hours] {
                hours->setText(NewDatabase::NormalisedTime(hours->text(), 24));
                return true;
            });
            FormBehaviour::setLeaveCheck(minutes, [minutes] {
                minutes->setText(NewDatabase::NormalisedTime(minutes->text(), 60));
                return true;
            });
            connect(VscrollHeure[i], &QScrollBar::valueChanged, this, [this, i] { VscrollHeure_Change(i); });
            h->addWidget(TxtHeures[i]);
            h->addWidget(new QLabel(QStringLiteral(":"), f));
            h->addWidget(TxtMinutes[i]);
            h->addWidget(VscrollHeure[i]);
            h->addStretch(1);
            timeField[i] = f;
            fields << TxtHeures[i] << TxtMinutes[i];
        }
        // Columns 0 and 1 hold the company's day, column 2 is a 24-pixel gap, and columns 3 to 5
        // hold the hours for the planning views.
        auto *g = new QGridLayout;
        g->addWidget(text(QStringLiteral("Heure de début de travail dans l'entreprise :"), p), 1, 0);
        g->addWidget(timeField[0], 1, 1);
        g->addWidget(text(QStringLiteral("Heure de fin de travail dans l'entreprise :"), p), 2, 0);
        g->addWidget(timeField[1], 2, 1);
        g->addWidget(text(QStringLiteral("Durée d'une journée de travail :"), p), 3, 0);
        g->addWidget(timeField[2], 3, 1);
        g->addWidget(heading(QStringLiteral("Planning Mensuel/BiMensuel"), p), 0, 3, 1, 3);
        g->addWidget(text(QStringLiteral("De"), p), 1, 4);
        g->addWidget(text(QStringLiteral("A"), p), 1, 5);
        g->addWidget(text(QStringLiteral("Horaires première moitié :"), p), 2, 3);
        g->addWidget(timeField[3], 2, 4);
        g->addWidget(timeField[4], 2, 5);
        g->addWidget(text(QStringLiteral("Horaires deuxième moitié :"), p), 3, 3);
        g->addWidget(timeField[5], 3, 4);
        g->addWidget(timeField[6], 3, 5);
        g->addWidget(heading(QStringLiteral("Planning Tri/Se-Mestriel et Annuel"), p), 4, 3, 1, 3);
        g->addWidget(text(QStringLiteral("De"), p), 5, 4);
        g->addWidget(text(QStringLiteral("A"), p), 5, 5);
        g->addWidget(text(QStringLiteral("Horaires journée :"), p), 6, 3);
        g->addWidget(timeField[7], 6, 4);
        g->addWidget(timeField[8], 6, 5);
        g->setColumnMinimumWidth(2, 24);
        v->addLayout(g);
        v->addStretch(1);
        auto *h = new QHBoxLayout;
        h->addWidget(Precedent3 = navButton(QStringLiteral("Precedent3"), QStringLiteral("< Précédent"), QStringLiteral("Précédent"), p));
        h->addStretch(1);
        h->addWidget(Suivant3 = navButton(QStringLiteral("Suivant3"), QStringLiteral("Suivant >"), QStringLiteral("Suivant"), p));
        v->addLayout(h);
    }
    // Page 3: task types and urgencies.
    {
        QFrame *p = Frm_Param[3];
        auto *v = new QVBoxLayout(p);
        v->addWidget(heading(QStringLiteral("Définition des tâches et des caractéristiques"), p));
        v->addWidget(text(QStringLiteral("Définissez quelques tâches courantes :"), p));
        const QStringList tasks{"Installation", "Formation", "Dépannage", "Livraison", "Développement"};
        for (int i = 0; i < 5; ++i) {
            TxtTache[i] = box(QString(), tasks[i], p, 120);
            General::NameArrayElement(TxtTache[i], QStringLiteral("TxtTache"), i);
            TxtTache[i]->setToolTip(QStringLiteral("Saisissez un libellé"));
            v->addWidget(TxtTache[i]);
            fields << TxtTache[i];
        }
        v->addWidget(text(QStringLiteral("Définissez quelques caractéristiques courantes :"), p));
        const QStringList urgencies{"Urgent", "Pas urgent"};
        for (int i = 0; i < 2; ++i) {
            TxtUrgence[i] = box(QString(), urgencies[i], p, 60);
            General::NameArrayElement(TxtUrgence[i], QStringLiteral("TxtUrgence"), i);
            v->addWidget(TxtUrgence[i]);
            fields << TxtUrgence[i];
        }
        v->addStretch(1);
        auto *h = new QHBoxLayout;
        h->addWidget(Precedent4 = navButton(QStringLiteral("Precedent4"), QStringLiteral("< Précédent"), QStringLiteral("Précédent"), p));
        h->addStretch(1);
        h->addWidget(Suivant4 = navButton(QStringLiteral("Suivant4"), QStringLiteral("Suivant >"), QStringLiteral("Suivant"), p));
        v->addLayout(h);
    }
    // Page 4: the folder and the creation.
    {
        QFrame *p = Frm_Param[4];
        auto *v = new QVBoxLayout(p);
        v->addWidget(heading(QStringLiteral("Définition des tâches et des caractéristiques"), p));
        auto *h0 = new QHBoxLayout;
        h0->addWidget(text(QStringLiteral("Sélectionnez le répertoire d'installation :"), p));
        h0->addWidget(NomFic = box(QStringLiteral("NomFic"), QString(), p), 1);
        // The user can change the folder only through detfic, so the text keeps the form
        // FolderText gives it, on which newFilePath relies.
        NomFic->setReadOnly(true);
        NomFic->setToolTip(QStringLiteral("Saisissez un libellé"));
        detfic = new QToolButton(p);
        detfic->setObjectName(QStringLiteral("detfic"));
        detfic->setText(QStringLiteral("..."));
        detfic->setToolTip(QStringLiteral("Cliquez ici pour sélectionner le répertoire des icônes"));
        h0->addWidget(detfic);
        v->addLayout(h0);
        v->addStretch(1);
        auto *hc = new QHBoxLayout;
        hc->addStretch(1);
        hc->addWidget(Command2 = navButton(QStringLiteral("Command2"), QStringLiteral("Créer la base de données"), QStringLiteral("Suivant"), p));
        Command2->setMinimumWidth(Command2->sizeHint().width() + 60);
        hc->addStretch(1);
        v->addLayout(hc);
        auto *h = new QHBoxLayout;
        h->addWidget(Precedent5 = navButton(QStringLiteral("Precedent5"), QStringLiteral("< Précédent"), QStringLiteral("Précédent"), p));
        h->addStretch(1);
        v->addLayout(h);
        fields << NomFic;
    }

    connect(Suivant1, &QPushButton::clicked, this, &Frm_AidParam::Suivant1_Click);
    // Moving on from pages 1 to 3 has no test of its own; only the first page has a handler that
    // can refuse.
    connect(Suivant2, &QPushButton::clicked, this, [this] { ShowPage(2, ChkJour[0]); });
    connect(Suivant3, &QPushButton::clicked, this, [this] { ShowPage(3, TxtTache[0]); });
    connect(Suivant4, &QPushButton::clicked, this, [this] { ShowPage(4, NomFic); });
    connect(Precedent2, &QPushButton::clicked, this, [this] { ShowPage(0, nullptr); });
    connect(Precedent3, &QPushButton::clicked, this, [this] { ShowPage(1, NbRessHumaines); });
    connect(Precedent4, &QPushButton::clicked, this, [this] { ShowPage(2, ChkJour[0]); });
    connect(Precedent5, &QPushButton::clicked, this, [this] { ShowPage(3, TxtTache[0]); });
    connect(detfic, &QToolButton::clicked, this, &Frm_AidParam::detfic_Click);
    connect(Command2, &QPushButton::clicked, this, &Frm_AidParam::Command2_Click);
    for (QPushButton *b : {Precedent2, Precedent3, Precedent4, Precedent5})
        FormBehaviour::setCausesValidation(b, true);
    // Needs the complete list, so it comes after the last page is built; the findChildren call
    // below has the same need.
    FormBehaviour::installFieldNavigation(fields);
    for (QLineEdit *e : findChildren<QLineEdit *>())
        FormBehaviour::installSelectAllOnEntry(e);

    // The program's own folder is not writable here: new databases go to the data folder.
    NomFic->setText(WorkstationSettings::FolderText(General::DataFolder()));
    m_pages->setCurrentIndex(0);
    resize(880, 460);
}

// Returns a reference to one function shared by all instances, so that a caller can assign another
// filler. While it is empty, Command2_Click uses NewDatabase::Fill.
Frm_AidParam::FillFunction &Frm_AidParam::Filler()
{
    static FillFunction f;
    return f;
}

int Frm_AidParam::currentPage() const { return m_pages->currentIndex(); }

// The page changes first, so that the widget is on the visible page when it gets the focus. A null
// focus leaves the choice to Qt, as the way back to page 0 does.
void Frm_AidParam::ShowPage(int page, QWidget *focus)
{
    m_pages->setCurrentIndex(page);
    if (focus)
        focus->setFocus();
}

void Frm_AidParam::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // A window can be shown again, for instance after being minimised; moving the focus to the
    // name each time would make the user lose their place.
    if (FirstActivationDone)
        return;
    TxtBase->setFocus();
    FirstActivationDone = true;
}

void Frm_AidParam::closeEvent(QCloseEvent *e)
{
    QWidget::closeEvent(e);
    // Reached after a successful creation, a failed one or none at all, which makes this the one
    // place here that asks for the reconnection. The flag is cleared last, so code run by either
    // call still finds it unchanged.
    Openers::open<Openers::Kind::TakeInput>();
    Openers::open<Openers::Kind::Reconnect>();
    NewDatabaseAssistantOpen = false;
}

// Only observes the time fields: the event still goes on to the base class. MinutesSelected is one
// flag for all nine rows, so entering the minutes of row 2 makes the scroll bar of row 5 step
// minutes too.
bool Frm_AidParam::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::FocusIn) {
        for (int i = 0; i < 9; ++i) {
            if (o == TxtHeures[i])
                MinutesSelected = false;
            else if (o == TxtMinutes[i])
                MinutesSelected = true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// Also called by Command2_Click, to show the message that fits an unusable name. On either refusal
// the page stays and the name gets the focus again.
void Frm_AidParam::Suivant1_Click()
{
    if (General::NormalizeSqlText(TxtBase->text()) == QLatin1String("/")) {
        Msg::MsgBox(QStringLiteral("Vous devez entrer un nom pour votre base de données"), Msg::Ok | Msg::Critical, QStringLiteral("Incomplet"));
        TxtBase->setFocus();
        return;
    }
    // The name becomes a file name in the chosen folder, and nothing else.
    if (!NewDatabase::NameIsUsable(TxtBase->text())) {
        Msg::MsgBox(QStringLiteral("Le nom de la base de données ne doit contenir ni \"/\", ni \"\\\", ni caractère de contrôle"),
                    Msg::Ok | Msg::Critical, QStringLiteral("Incomplet"));
        TxtBase->setFocus();
        return;
    }
    ShowPage(1, NbRessHumaines);
}

// Scrolling up moves the bar from 1 to 0, which means +1; scrolling down moves it to 2, which
// means -1. The bar then returns to 1, ready for the next step.
void Frm_AidParam::VscrollHeure_Change(int i)
{
    const int value = VscrollHeure[i]->value();
    // The reset to 1 below emits valueChanged again; without this test that nested call would take
    // one more off the time.
    if (value == 1)
        return;
    QLineEdit *target = MinutesSelected ? TxtMinutes[i] : TxtHeures[i];
    target->setText(NewDatabase::SteppedTime(target->text(), MinutesSelected ? 60 : 24, value == 0 ? 1 : -1));
    VscrollHeure[i]->setValue(1);
}

void Frm_AidParam::detfic_Click()
{
    // An empty choice keeps the folder already shown.
    const QString chosen = FrmParam::ChooseFolder()(this, NomFic->text());
    if (!chosen.isEmpty())
        NomFic->setText(WorkstationSettings::FolderText(chosen));
}

NewDatabase::Sample Frm_AidParam::sample() const
{
    NewDatabase::Sample s;
    // Filters the digits again, so the result does not depend on a leave check having run. An
    // empty field gives 0, since toInt returns 0 when it cannot convert.
    auto count = [](const QLineEdit *e) { return General::KeepDigits(e->text()).left(4).toInt(); };
    s.humans = count(NbRessHumaines);
    s.equipment = count(NbRessMaterielles);
    s.companies = count(NbCliSoc);
    s.persons = count(NbCliPart);
    for (int i = 0; i < 5; ++i)
        s.tasks[i] = TxtTache[i]->text();
    for (int i = 0; i < 2; ++i)
        s.urgencies[i] = TxtUrgence[i]->text();
    for (int i = 0; i < 9; ++i)
        s.times[i] = TxtHeures[i]->text() + QLatin1Char(':') + TxtMinutes[i]->text();
    for (int i = 0; i < 7; ++i)
        s.days[i] = ChkJour[i]->checkState() == Qt::Checked;
    return s;
}

// Adds no separator, so the folder text has to end with one: "/data/" and "quibrix" give
// "/data/quibrix.db".
QString Frm_AidParam::newFilePath() const { return NomFic->text() + TxtBase->text() + QStringLiteral(".db"); }

// The checks come first and change no setting, so a return before remember leaves the current
// database as it was. After that point a failing path must call both restore and removeNewFile.
void Frm_AidParam::Command2_Click()
{
    if (!NewDatabase::NameIsUsable(TxtBase->text())) {
        ShowPage(0, TxtBase);
        Suivant1_Click();
        return;
    }
    const QString path = newFilePath();
    const QFileInfo file(path);
    // Refusing a file that is already there is also what allows path to be deleted after a
    // failure: it is then taken to come from this creation.
    if (file.exists()) {
        Msg::MsgBox(QStringLiteral("Ce fichier existe déjà !"), Msg::Ok | Msg::Exclamation, QStringLiteral("Impossible"));
        return;
    }
    const QFileInfo folder(NomFic->text());
    if (!folder.isDir() || !folder.isWritable()) {
        Msg::MsgBox(QStringLiteral("Le répertoire n'existe pas ou n'est pas accessible en écriture :\n") + NomFic->text(),
                    Msg::Ok | Msg::Exclamation, QStringLiteral("Erreur"));
        return;
    }
    PreviousDatabase previous;
    previous.remember();
    IsAccessDatabase = true;
    Module1::WriteRegistryValue(Connection::BaseSection, QStringLiteral("ODBC"), QStringLiteral("0"));
    Module1::WriteRegistryValue(Connection::BaseSection, QStringLiteral("Chemin"), path);
    // OpenDatabase is given no path, so the settings naming the new file are written before it. On
    // failure the assistant stays open, and the user may change the name or folder and try again.
    if (!Connection::OpenDatabase(true)) {
        previous.restore();
        removeNewFile(path);
        return;
    }
    AccessDatabasePath = path;
    const bool filled = Filler() ? Filler()(sample()) : NewDatabase::Fill(sample());
    if (!filled) {
        // Nothing of the user's lives in the new file: it goes, and the previous database
        // comes back with its password when the assistant closes.
        SharedRecordset.close();
        NestedRecordset.close();
        // The connection is released after both recordsets are closed and before the file is
        // removed: on Windows a file that is still open cannot normally be deleted.
        SharedDatabase.reset();
        DatabaseReady = false;
        previous.restore();
        removeNewFile(path);
        return;
    }
    // Leads to closeEvent, which asks for the reconnection while the settings still name the new
    // file.
    close();
}

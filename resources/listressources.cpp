/*
 * Lists resources filtered by two tick-box drop-downs, types in Filters[0] and services in
 * Filters[1]. The first show fills both filters and then the list. After that, each filter change
 * or return from the card rebuilds the list from the database through FillResourceList. Row keys
 * sit in hidden column 3, which lets a handler find its row again after the rebuild.
 * FillingFilters mutes filterChanged while the drop-downs are being loaded.
 */
#include "resources/listressources.h"

#include "core/widgets/clientwidgets.h"
#include "core/helpers/images.h"
#include "core/helpers/locks.h"
#include "core/helpers/pictures.h"
#include "core/msgbox.h"
#include "resources/gesressources.h"
#include "core/widgets/multiselectdropdown.h"
#include "resources/resourcestore.h"
#include "shell/entityterms.h"
#include "shell/rights.h"
#include "core/helpers/dberrors.h"
#include "core/helpers/coderows.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QHBoxLayout>
#include <QFrame>
#include <QTreeWidget>

using namespace Resources;

// Returns a reference to one static function shared by all windows of this class, so assigning to
// it replaces the way cards open everywhere. The default passes the key to GesRessources, with an
// empty key when adding.
std::function<void(QWidget *, const QString &)> &ListRessources::OpenCard()
{
    static std::function<void(QWidget *, const QString &)> hook = [](QWidget *owner, const QString &noid) {
        GesRessources::Open(owner, noid);
    };
    return hook;
}

ListRessources::ListRessources(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("ListRessources"));
    setWindowIcon(Pictures::icon(Pictures::Kind::Person));
    const EntityTermArray &r = ResourceTerms;
    QString caption = QStringLiteral("Gestion des ") + EntityTerms::Plural(r);
    if (!CurrentUserCode.isEmpty())
        caption += QStringLiteral(" - Utilisateur : ") + CurrentUserCode;
    setWindowTitle(caption);

    for (int i = 0; i < 2; ++i) {
        Lbl_Haut[i] = ClientWidgets::Label(this, QStringLiteral("Lbl_Haut_") + QString::number(i), QString());
        Lbl_Haut[i]->installEventFilter(this);
        Filters[i] = new MultiSelectDropDown(this, i, 190, 22, 120);
        // Either drop-down can ask for the lists to be closed, and CloseDropDowns handles both
        // slots.
        Filters[i]->closeOthers = [this] { CloseDropDowns(); };
        connect(Filters[i], &MultiSelectDropDown::changed, this, &ListRessources::filterChanged);
    }
    // The wording follows the configured term: one that elides gives "Type d'" and any other gives
    // "Type de ", so "ressource" would read "Type de ressource :".
    Lbl_Haut[0]->setText(QStringLiteral("Type d") + (EntityTerms::Elides(r) ? QStringLiteral("'") : QStringLiteral("e "))
                         + EntityTerms::Singular(r) + QStringLiteral(" :"));
    Lbl_Haut[1]->setText(QStringLiteral("Services :"));

    ListView1 = ClientWidgets::ReportList(this, QStringLiteral("ListView1"),
                                          {QStringLiteral("Libellé"), QStringLiteral("Nom"), QStringLiteral("Prénom"), QStringLiteral("NoId")});
    ListView1->setColumnWidth(0, 170);
    ListView1->setColumnWidth(1, 135);
    ListView1->setColumnWidth(2, 135);
    ListView1->setColumnHidden(3, true);
    ListView1->header()->setSectionsClickable(false);
    ListView1->setToolTip(QStringLiteral("Double-Cliquez pour modifier les ") + EntityTerms::Plural(r));
    ListView1->installEventFilter(this);
    // Mouse presses on a tree arrive at its viewport while key presses arrive at the tree itself,
    // so eventFilter has to be installed on both.
    ListView1->viewport()->installEventFilter(this);
    Ajouter = ClientWidgets::Button(this, QStringLiteral("Ajouter"), QStringLiteral("&Ajouter"),
                                    QStringLiteral("Ajouter ") + EntityTerms::IndefiniteArticle(r) + EntityTerms::Singular(r));
    Quitter = ClientWidgets::Button(this, QStringLiteral("Quitter"), QStringLiteral("&Quitter"), QStringLiteral("Quitter"));

    auto *g = new QGridLayout(this);
    for (int i = 0; i < 2; ++i) {
        auto *box = new QHBoxLayout;
        box->setSpacing(1);
        box->addWidget(Filters[i]->PicCombo);
        box->addWidget(Filters[i]->BtnCombo);
        g->addWidget(Lbl_Haut[i], 0, i * 2);
        g->addLayout(box, 0, i * 2 + 1);
    }
    g->addWidget(ListView1, 1, 0, 3, 4);
    g->addWidget(Ajouter, 1, 4);
    g->addWidget(Quitter, 2, 4);
    g->setColumnStretch(3, 1);
    g->setRowStretch(3, 1);

    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { ListView1_DblClick(); });
    connect(Ajouter, &QPushButton::clicked, this, &ListRessources::Ajouter_Click);
    connect(Quitter, &QPushButton::clicked, this, &ListRessources::Quitter_Click);
    resize(640, 440);
}

void ListRessources::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (Initialised)
        return;
    // The folder must be known before the list is filled, because FillResourceList resets
    // RowPictures from it.
    ImagesFolder = Images::ImagesFolder();
    RowPictures.reset(ImagesFolder);
    // Both filters are filled before the first FillResourceList, which reads their ticks. If the
    // services can't be read, Initialised stays false and the window closes once this event is
    // done.
    if (!FillServiceFilter()) {
        QTimer::singleShot(0, this, [this] { close(); });
        return;
    }
    FillTypeFilter();
    if (FillResourceList() && ListView1->topLevelItemCount() > 0)
        ListView1->setFocus();
    Initialised = true;
    lecturesbase::LoadRights(ScreenCodes::Ressources);
    Ajouter->setEnabled(CurrentRights[0]);
}

void ListRessources::FillTypeFilter()
{
    const EntityTermArray &r = ResourceTerms;
    const QString p = EntityTerms::Plural(r);
    const bool fem = EntityTerms::IsFeminine(r);
    // Any changed signal raised during the fill is ignored by filterChanged, so the list isn't
    // queried for a half-built filter.
    FillingFilters = true;
    // The endings agree with the gender of the term: a feminine one gives "Humaines" and
    // "Matérielles", a masculine one "Humains" and "Matériels". The second string of each pair is
    // the code that tickedCodes later hands to the query.
    Filters[0]->fill(QStringLiteral("Toutes les ") + p,
                     {{p + QStringLiteral(" Humain") + (fem ? QStringLiteral("es") : QStringLiteral("s")), QStringLiteral("0")},
                      {p + QStringLiteral(" Matériel") + (fem ? QStringLiteral("les") : QStringLiteral("s")), QStringLiteral("1")},
                      {p + QStringLiteral(" à définir"), QStringLiteral("2")}});
    FillingFilters = false;
}

bool ListRessources::FillServiceFilter()
{
    FillingFilters = true;
    Filters[1]->fill(QStringLiteral("Tous les services"), {});
    // ServiceRanks runs parallel to the service entries, one rank appended per entry, so it must
    // be emptied whenever the filter is refilled.
    ServiceRanks.clear();
    Db::Recordset rs;
    const bool ok = SharedDatabase && SharedDatabase->query(Db::SqlStatement(CodeRows::ListStatement(QStringLiteral("qx_services"))), rs);
    if (ok)
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            // The label comes from column 1 and the code from column 0. The rank in column 2 goes
            // to ServiceRanks in the same pass, which keeps the two in step.
            Filters[1]->addEntry(rs.text(1), rs.text(0));
            ServiceRanks << int(rs.toInt(2));
        }
    FillingFilters = false;
    if (!ok) {
        if (SharedDatabase)
            SharedDatabase->clearError();
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des services"), Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
    }
    return ok;
}

// Rebuilds the rows from the current ticks. False means a read failed and the user has been told;
// the callers that run after the first show then close the window. An empty result still counts as
// success.
bool ListRessources::FillResourceList()
{
    ListView1->clear();
    RowPictures.reset(ImagesFolder);
    FilterChoice types{Filters[0]->allTicked(), Filters[0]->tickedCodes()};
    FilterChoice services{Filters[1]->allTicked(), Filters[1]->tickedCodes()};
    // The services ticked reach the resources linked to their own rows.
    if (!services.all && !services.codes.isEmpty()) {
        QVector<CodeRows::Chosen> chosen;
        const QVector<int> ticked = Filters[1]->tickedPositions();
        // Position 0 is the "Tous les services" entry, hence the minus one: a tick at position 3
        // takes ServiceRanks[2]. A missing position becomes index -1, for which value() returns
        // the fallback rank -1.
        for (int i = 0; i < services.codes.size(); ++i)
            chosen.append({services.codes.at(i), ServiceRanks.value(ticked.value(i) - 1, -1)});
        if (!CodeRows::Filter(*SharedDatabase, QStringLiteral("qx_services"), QStringLiteral("codeserv"), chosen, &services.condition)) {
            SharedDatabase->clearError();
            Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des services"), Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
            return false;
        }
    }
    const Db::SqlStatement s = ResourceListStatement(types, services);
    if (s.isEmpty())
        return true;   // a box selects nothing: no query, an empty list
    Db::Recordset rs;
    if (!SharedDatabase->query(s, rs)) {
        // Logged before clearError, while the database object still holds the failure.
        DbErrors::Log("resource list read", *SharedDatabase, s);
        SharedDatabase->clearError();
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des ") + EntityTerms::Plural(ResourceTerms), Msg::Ok | Msg::Critical,
                    QStringLiteral("Erreur"));
        return false;
    }
    // Painting is suspended while rows are added, so a long list is drawn once instead of row by
    // row.
    ListView1->setUpdatesEnabled(false);
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        // The number from column 4 is stored as text in the hidden column, the form selectKey
        // compares.
        QTreeWidgetItem *it = ClientWidgets::AddRow(ListView1, {rs.text(0), Shown(rs.text(2)), Shown(rs.text(3)), QString::number(rs.toInt(4))});
        // A null column 5 is passed on as an empty string.
        it->setIcon(0, RowPictures.icon(rs.toInt(1), rs.isNull(5) ? QString() : rs.text(5)));
    }
    ListView1->setUpdatesEnabled(true);
    return true;
}

void ListRessources::CloseDropDowns()
{
    for (MultiSelectDropDown *f : Filters)
        if (f)
            f->closeList();
}

void ListRessources::filterChanged()
{
    if (FillingFilters)
        return;
    // The close is deferred so that the drop-down which emitted the signal can finish its own
    // handling first.
    if (!FillResourceList())
        QTimer::singleShot(0, this, [this] { close(); });
}

// Drops the selection before searching, so an empty key, or one whose row is now filtered out,
// leaves nothing selected.
void ListRessources::selectKey(const QString &key)
{
    ListView1->setCurrentItem(nullptr);
    ListView1->clearSelection();
    if (key.isEmpty())
        return;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        if (ListView1->topLevelItem(i)->text(3) == key) {
            ListView1->setCurrentItem(ListView1->topLevelItem(i));
            return;
        }
}

void ListRessources::Ajouter_Click()
{
    CloseDropDowns();
    QTreeWidgetItem *sel = ListView1->currentItem();
    // Copied as text because FillResourceList clears the tree and deletes its items, after which
    // sel must not be used. The row that was current before the card opened is the one selected
    // again.
    const QString key = sel ? sel->text(3) : QString();
    OpenCard()(this, QString());
    if (!FillResourceList()) {
        QTimer::singleShot(0, this, [this] { close(); });
        return;
    }
    selectKey(key);
}

void ListRessources::ListView1_DblClick()
{
    CloseDropDowns();
    QTreeWidgetItem *sel = ListView1->currentItem();
    if (!sel)
        return;
    const QString key = sel->text(3);
    // The lock is requested before the card opens. When it is refused, neither the card nor the
    // list is touched.
    if (!lecturesbase::TakeLock(3, key.toLongLong()))
        return;
    OpenCard()(this, key);
    if (!FillResourceList()) {
        QTimer::singleShot(0, this, [this] { close(); });
        return;
    }
    selectKey(key);
}

void ListRessources::Quitter_Click() { close(); }

// Handles presses on the window's own background; those on the labels and the rows come through
// eventFilter.
void ListRessources::mousePressEvent(QMouseEvent *e)
{
    CloseDropDowns();
    QWidget::mousePressEvent(e);
}

bool ListRessources::eventFilter(QObject *o, QEvent *e)
{
    // The press is not consumed: it goes on to the base filter, so a click that closes a drop-down
    // still selects the row under it.
    if ((o == Lbl_Haut[0] || o == Lbl_Haut[1] || o == ListView1->viewport()) && e->type() == QEvent::MouseButtonPress)
        CloseDropDowns();
    if (o == ListView1 && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Enter follows the same path as a double-click, lock included.
            ListView1_DblClick();
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            Quitter_Click();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

/*
 * Builds and runs a strip of board filters: captions, combo boxes, date buttons and two
 * multi-select lists. Loaders fill the boxes from fixed French entries and from queries on the
 * shared database, and LayoutFilterBar then places and shows the ones that the registry settings
 * make visible. A user's choice closes the open popups, is copied by readChoices into the filters
 * of the shared BoardState, and is then announced with refreshBoardRequested, so a listener finds
 * the state up to date. The zone and urgency boxes also record a 1-based row in that state
 * themselves. Positions and sizes are written in twips and turned into pixels at the widget's own
 * resolution.
 */
#include "planning/view/filterbar.h"

#include "core/helpers/formbehaviour.h"
#include "planning/view/filterlayout.h"
#include "core/connection/registry.h"
#include "core/msgbox.h"
#include "core/sharedstate.h"
#include "core/widgets/multiselectdropdown.h"
#include "core/helpers/coderows.h"
#include "core/helpers/storedchoice.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>

namespace BoardData {

namespace {

// Design sizes, twips.
constexpr int ComboWidth = 2300, ComboHeight = 315, PictureComboWidth = 2295, PictureComboHeight = 330;
constexpr int LabelHeight = 195;

// The lowest byte is red and the third byte is blue, the reverse of the usual RRGGBB reading: 255
// gives pure red and 16711680 (0xFF0000) gives pure blue.
QColor bgr(qint64 v)
{
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

// Only the exact text "1" counts as feminine here, whereas feminineNumber also accepts spellings
// such as " 1" or "1.0".
bool feminineText(const EntityTermArray &t) { return t[2] == QLatin1String("1"); }
// A term that is empty or not a number leaves ok false and so reads as masculine.
bool feminineNumber(const EntityTermArray &t)
{
    bool ok = false;
    const double v = t[2].trimmed().toDouble(&ok);
    return ok && v == 1;
}

void fillFixed(QComboBox *box, const QStringList &entries)
{
    box->clear();
    box->addItems(entries);
}

} // namespace

FilterBar::FilterBar(BoardState *state, QWidget *parent) : QFrame(parent), m_state(state)
{
    setObjectName(QStringLiteral("Frm_Haut"));
    // The bar's boxes are measured for the design's 8-point sans-serif: the metric-compatible
    // Arial (Liberation Sans) keeps every caption and entry inside its box.
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(8);
    // The font has to be set before buildControls, which measures the date box with fontMetrics();
    // textWidthTwips later places the captions with the same metrics.
    setFont(f);
    buildControls();
}

// Converts twips to the nearest whole pixel: 2300 twips at 96 dpi is 153.33, so 153 pixels. A
// device that reports no resolution is taken as 96 dpi.
int FilterBar::tw(double twips) const
{
    const double dpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    return int(std::lround(twips * dpi / 1440.0));
}

// The inverse of tw for a text's advance in the bar's font: 60 pixels at 96 dpi give 900 twips.
// LayoutFilterBar needs it to right-align captions in twips.
int FilterBar::textWidthTwips(const QString &text) const
{
    const double dpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    return int(std::lround(fontMetrics().horizontalAdvance(text) * 1440.0 / dpi));
}

void FilterBar::buildControls()
{
    // The position in this array is the label number that FilterBoxes refers to when
    // LayoutFilterBar looks up a caption, so entries cannot be reordered here alone. Entries 0, 3,
    // 4 and 11 are empty because their wording depends on the configurable terms filled in below.
    static const char *const captions[14] = {"", "Présentation :", "Date :", "", "", "Equipe :", "Projet :",
                                             "Secteur :", "Etape :", "Clôture :", "Zone :", "", "Urgence :",
                                             "Entreprise :"};
    for (int i = 0; i < 14; ++i) {
        auto *l = new QLabel(QString::fromUtf8(captions[i]), this);
        l->setObjectName(QStringLiteral("Lbl_Haut_") + QString::number(i));
        l->setTextFormat(Qt::PlainText);
        l->setFixedHeight(tw(LabelHeight));
        m_labels[i] = l;
    }
    // The terms are read while the bar is being built, so they have to be loaded before it is
    // constructed.
    m_labels[0]->setText(ResourceTerms[1] + QStringLiteral(" :"));
    m_labels[3]->setText(TaskTerms[0] + QStringLiteral(" :"));
    m_labels[4]->setText(ClientTerms[0] + QStringLiteral(" :"));
    m_labels[11]->setText(QStringLiteral("Etat ") + TaskTerms[0] + QStringLiteral(" :"));

    // The widgets made here get a size but no position; LayoutFilterBar moves them. The bar is
    // their parent and deletes them.
    auto combo = [this](const char *name, int width, int height) {
        auto *c = new QComboBox(this);
        c->setObjectName(QLatin1String(name));
        c->setFixedSize(tw(width), tw(height));
        return c;
    };
    auto button = [this](const char *name, const char *text, int width, int height) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(QLatin1String(text));
        b->setFixedSize(tw(width), tw(height));
        return b;
    };
    ComboPres = combo("ComboPres", 1680, ComboHeight);
    TxtNbJours = new QLineEdit(this);
    TxtNbJours->setObjectName(QStringLiteral("TxtNbJours"));
    TxtNbJours->setFixedSize(tw(435), tw(300));
    VScrollNbJours = new QScrollBar(Qt::Vertical, this);
    VScrollNbJours->setObjectName(QStringLiteral("VScrollNbJours"));
    VScrollNbJours->setFixedSize(tw(165), tw(315));
    GaucheToute = button("GaucheToute", "<<", 300, 285);
    DateMoins = button("DateMoins", "<", 240, 285);
    TextDate = new QLineEdit(this);
    TextDate->setObjectName(QStringLiteral("TextDate"));
    BtnDate = button("BtnDate", "...", 240, 270);
    // The calendar button lies over the box's right end: the date is kept clear of it.
    TextDate->setTextMargins(0, 0, BtnDate->width(), 0);
    // The design width of 1245 twips (83 pixels at 96 dpi) gives way to the measured one when a
    // date with one spare digit, the button covering the box's end and 8 pixels of slack need
    // more. BtnDate must therefore exist, at its final size, before this line.
    TextDate->setFixedSize(qMax(tw(1245), fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + BtnDate->width() + 8),
                           tw(300));
    DatePlus = button("DatePlus", ">", 225, 285);
    DroiteToute = button("DroiteToute", ">>", 300, 285);

    LibEquipe = combo("LibEquipe", ComboWidth, ComboHeight);
    LibEtape = combo("LibEtape", ComboWidth, ComboHeight);
    LibProjet = combo("LibProjet", ComboWidth, ComboHeight);
    LibSecteur = combo("LibSecteur", ComboWidth, ComboHeight);
    TypeCli = combo("TypeCli", ComboWidth, ComboHeight);
    EtatTache = combo("EtatTache", ComboWidth, ComboHeight);
    ComboCloture = combo("ComboCloture", ComboWidth, ComboHeight);
    ListEntPart = combo("ListEntPart", 2295, ComboHeight);
    LibZone = combo("LibZone", PictureComboWidth, PictureComboHeight);
    LibUrgence = combo("LibUrgence", PictureComboWidth, PictureComboHeight);
    // A provisional swatch size, about 15 by 15 pixels at 96 dpi; loadColourList sets it again
    // from the real size of the box.
    for (QComboBox *c : {LibZone, LibUrgence})
        c->setIconSize(QSize(tw(PictureComboWidth * 10 / 100.0), tw(PictureComboHeight * 2 / 3.0)));

    // activated is sent for a user's choice and not for setCurrentIndex, so the loaders can select
    // an entry without causing a refresh. It is also sent when the same entry is chosen again.
    for (QComboBox *c : {LibEquipe, LibEtape, LibProjet, LibSecteur, TypeCli, EtatTache, ComboCloture, ListEntPart})
        connect(c, QOverload<int>::of(&QComboBox::activated), this, [this] { plainListClicked(); });
    connect(LibZone, QOverload<int>::of(&QComboBox::activated), this, &FilterBar::zoneClicked);
    connect(LibUrgence, QOverload<int>::of(&QComboBox::activated), this, &FilterBar::urgencyClicked);
    // The filter sees keys and focus changes before the two colour boxes do, which lets the bar
    // replace their built-in letter search.
    LibZone->installEventFilter(this);
    LibUrgence->installEventFilter(this);

    // Index 0 is the resource types list and index 1 the task types list; readChoices,
    // FillFilterDropDown and LayoutFilterBar rely on that order.
    for (int i = 0; i < 2; ++i) {
        auto *d = new MultiSelectDropDown(this, i, tw(ComboWidth), tw(ComboHeight), tw(1410));
        d->CheckCombo->setGeometry(tw(15), 0, tw(180), tw(300));
        d->LblCombo->setGeometry(tw(255), tw(15), tw(2025 - 250), tw(210));
        d->BtnCombo->setFixedSize(tw(i == 0 ? 210 : 225), tw(270));
        d->ListOffset = -tw(20);
        // The flag is read at each call rather than copied, so the drop-down follows later changes
        // of the state.
        d->suspended = [this] { return m_state->EventsSuspended; };
        // closePopups hides both multi-select lists, the one belonging to this drop-down included,
        // and also signals for popups outside the bar.
        d->closeOthers = [this] { closePopups(); };
        connect(d, &MultiSelectDropDown::changed, this, &FilterBar::requestRefresh);
        // The arrays below are shortcuts to widgets held by the drop-down, not copies, so a change
        // made through either is seen by both.
        DropDowns[i] = d;
        PicCombo[i] = d->PicCombo;
        CheckCombo[i] = d->CheckCombo;
        LblCombo[i] = d->LblCombo;
        BtnCombo[i] = d->BtnCombo;
        ListCombo[i] = d->ListCombo;
    }
}

// Returns the drop-down's own code list by reference: ListCodeCombo[i] stays current after each
// fill, and writing through it changes the drop-down.
QStringList &FilterBar::CodeLists::operator[](int i) const { return (*drops)[i]->ListCodeCombo; }

// --- Events -------------------------------------------------------------------

void FilterBar::closePopups()
{
    // The bar hides its own lists directly; popups it does not hold are left to whoever listens to
    // the signal.
    closeDropDownLists();
    emit closePopupsRequested();
}

void FilterBar::requestRefresh()
{
    // The choices must be in the state before the signal goes out, since a directly connected
    // listener runs inside the emit and would otherwise filter on the previous ones.
    readChoices();
    emit refreshBoardRequested();
}

void FilterBar::closeDropDownLists()
{
    // isHidden() tests the list's own flag, not whether it is on screen, so a list left open under
    // a hidden bar is closed as well.
    for (QListWidget *l : ListCombo)
        if (l && !l->isHidden())
            l->hide();
}

void FilterBar::plainListClicked()
{
    // Neither popups nor state are touched while events are suspended.
    if (m_state->EventsSuspended)
        return;
    closePopups();
    requestRefresh();
}

void FilterBar::zoneClicked(int index)
{
    if (m_state->EventsSuspended)
        return;
    // Rows are recorded from 1 while the box counts from 0: the first entry, index 0, is row 1. An
    // index of -1 leaves the recorded row as it was.
    if (index >= 0)
        m_state->filters.SelectedZoneRow = index + 1;
    closePopups();
    requestRefresh();
}

void FilterBar::urgencyClicked(int index)
{
    // The urgency box records and reloads even while events are suspended.
    if (index >= 0)
        m_state->filters.SelectedUrgencyRow = index + 1;
    closePopups();
    requestRefresh();
}

// Positive results are 1-based rows, like the recorded ones; zero and anything below become -1, so
// callers have a single value for "no match".
int FilterBar::searchByFirstLetter(const QComboBox *box, int recorded, QChar typed)
{
    const int p = FormBehaviour::searchByFirstLetter(box, recorded, typed);
    return p > 0 ? p : -1;
}

// Returning true consumes the event, and returning false lets the box handle it as usual. Widgets
// other than the two colour boxes go to the base class.
bool FilterBar::eventFilter(QObject *watched, QEvent *event)
{
    const bool zone = watched == LibZone, urgency = watched == LibUrgence;
    if ((zone || urgency) && event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        // Enter moves to the next control and Escape to the previous one. Both are consumed, so
        // the box does not act on them as well.
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
        if (ke->key() == Qt::Key_Escape) {
            focusPreviousChild();
            return true;
        }
        const QString text = ke->text();
        // Keys that produce no printable character, such as the arrows, stay with the box.
        if (text.isEmpty() || !text.at(0).isPrint())
            return false;
        // A reference, so the assignment further down writes straight into the shared state.
        int &recorded = zone ? m_state->filters.SelectedZoneRow : m_state->filters.SelectedUrgencyRow;
        auto *box = static_cast<QComboBox *>(watched);
        // The two boxes part ways here: a letter typed in the zone box is swallowed while events
        // are suspended and otherwise closes the popups, while the urgency box goes straight to
        // the search.
        if (zone) {
            if (m_state->EventsSuspended)
                return true;
            closePopups();
        }
        const int p = searchByFirstLetter(box, recorded, text.at(0));
        // The match is a 1-based row: a result of 3 is recorded as 3 and selects index 2. Without
        // a match both the record and the selection stay put. Signals are blocked so that
        // listeners to index changes are not told of the move.
        if (p > 0) {
            recorded = p;
            const bool was = box->blockSignals(true);
            box->setCurrentIndex(p - 1);
            box->blockSignals(was);
        }
        // A letter in the zone box refreshes the board even when nothing matched; in the urgency
        // box it records the row without a refresh.
        if (zone)
            requestRefresh();
        // Consumed in every case, or the box's own keyboard search would move the selection a
        // second time.
        return true;
    }
    if ((zone || urgency) && event->type() == QEvent::FocusOut) {
        // Leaving the box shows the recorded entry again.
        auto *box = static_cast<QComboBox *>(watched);
        const int recorded = zone ? m_state->filters.SelectedZoneRow : m_state->filters.SelectedUrgencyRow;
        // The range test matters when the box is empty or was reloaded with fewer entries: a row
        // that no longer exists leaves the selection alone.
        if (recorded >= 1 && recorded <= box->count()) {
            const bool was = box->blockSignals(true);
            box->setCurrentIndex(recorded - 1);
            box->blockSignals(was);
        }
        // The box must still receive the focus change to finish its own handling.
        return false;
    }
    return QFrame::eventFilter(watched, event);
}

// These three pass the call on to a drop-down and do not check the index, which must be 0 or 1.
void FilterBar::BtnCombo_Click(int index) { DropDowns[index]->toggle(); }
void FilterBar::CheckCombo_Click(int index) { DropDowns[index]->CheckCombo_Click(); }
void FilterBar::ListCombo_Click(int index) { DropDowns[index]->ListCombo_Click(); }

// --- Choices --------------------------------------------------------------------

void FilterBar::readChoices()
{
    // Takes a complete snapshot of the filters. "Shown" comes from each widget's own hidden flag,
    // the one LayoutFilterBar sets, so it is right even before the window appears.
    BoardFilterChoices &f = m_state->filters;
    auto list = [](QComboBox *box, const QStringList *keys, ListChoice &c) {
        c.shown = !box->isHidden();
        // A box with no selection reads as index 0, the general entry of the database lists.
        c.index = box->currentIndex() < 0 ? 0 : box->currentIndex();
        c.text = box->currentText();
        // Lists with a parallel key list give the key at the same index, or an empty string if
        // there is none; the others use their displayed text as the key.
        c.key = keys ? keys->value(c.index) : c.text;
        // The rank tells apart rows that share a code. The first entry is not a database row, so
        // it gets -1, as do lists without keys and entries without a stored rank.
        c.rank = keys && c.index > 0 ? StoredChoice::Ranks(box).value(c.index, -1) : -1;
    };
    list(LibEquipe, &NoEquipe, f.team);
    list(ComboCloture, nullptr, f.closure);
    list(TypeCli, nullptr, f.clientType);
    list(LibSecteur, &CodeSecteur, f.sector);
    list(LibProjet, &CodeProjet, f.project);
    list(EtatTache, nullptr, f.doneState);
    list(LibEtape, &NoEtape, f.step);
    list(ListEntPart, nullptr, f.company);
    // Only the visibility is read for these two, because their selected rows are already recorded
    // when the user picks an entry.
    f.zoneShown = !LibZone->isHidden();
    f.urgencyShown = !LibUrgence->isHidden();
    for (int i = 0; i < 2; ++i) {
        MultiChoice &m = i == 0 ? f.resourceTypes : f.taskTypes;
        QListWidget *l = ListCombo[i];
        m.shown = !PicCombo[i]->isHidden();
        // Item 0 is the "all" entry. A list that has no items yet counts as all ticked, so it does
        // not filter everything out.
        m.allTicked = l->count() == 0 || l->item(0)->checkState() == Qt::Checked;
        m.ticked.clear();
        // Starts after the "all" entry. The codes are read with the item's index, so the code list
        // must keep a place for entry 0 too.
        for (int k = 1; k < l->count(); ++k)
            if (l->item(k)->checkState() == Qt::Checked)
                m.ticked.append(qMakePair(l->item(k)->text(), ListCodeCombo[i].value(k)));
    }
}

// --- Loaders --------------------------------------------------------------------

bool FilterBar::FillFilterDropDown()
{
    const QString res = ResourceTerms[1];
    const bool resFem = feminineNumber(ResourceTerms);
    // The endings follow the gender of the resource term: "Humaines" and "Matérielles" when
    // feminine, "Humains" and "Matériels" when not. The second text of each pair is the code that
    // readChoices later reports.
    DropDowns[0]->fill(QStringLiteral("Toutes les ") + res,
                       {{res + QStringLiteral(" Humain") + (resFem ? QStringLiteral("es") : QStringLiteral("s")), QStringLiteral("0")},
                        {res + QStringLiteral(" Matériel") + (resFem ? QStringLiteral("les") : QStringLiteral("s")), QStringLiteral("1")},
                        {res + QStringLiteral(" à définir"), QStringLiteral("2")}});
    const bool taskFem = feminineText(TaskTerms);
    QVector<QPair<QString, QString>> types;
    // Without a connection the task types stay empty and the list is still filled with its general
    // entry.
    if (SharedDatabase) {
        SharedDatabase->clearError();
        SharedSqlText = Db::SqlStatement("select noidtache,libtache from qx_taches order by libtache, noidtache");
        Db::Recordset rs;
        if (SharedDatabase->query(SharedSqlText, rs)) {
            for (rs.moveFirst(); !rs.eof(); rs.moveNext())
                types.append(qMakePair(rs.text(1), QString::number(rs.toInt(0))));
        } else {
            // A failed query is dropped quietly: the list gets its general entry alone, and the
            // method still returns true, so LoadAllFilters goes on.
            SharedDatabase->clearError();
        }
    }
    DropDowns[1]->fill((taskFem ? QStringLiteral("Toutes") : QStringLiteral("Tous")) + QStringLiteral(" les ") + TaskTerms[1], types);
    const bool cliFem = feminineText(ClientTerms);
    fillFixed(TypeCli, {(cliFem ? QStringLiteral("Toutes") : QStringLiteral("Tous")) + QStringLiteral(" les ") + ClientTerms[1],
                        CompanyTerms[1], PersonTerms[1]});
    // The feminine e goes before the plural s: "Effectuées" for a feminine task term, "Effectués"
    // otherwise.
    const QString e = taskFem ? QStringLiteral("e") : QString();
    fillFixed(EtatTache, {taskFem ? QStringLiteral("Toutes") : QStringLiteral("Tous"), QStringLiteral("Effectué") + e + QStringLiteral("s"),
                          QStringLiteral("Non Effectué") + e + QStringLiteral("s")});
    const QString ce = cliFem ? QStringLiteral("e") : QString();
    // Unlike the other lists, the general entry comes last, so index 0 selects the items that are
    // not closed.
    fillFixed(ComboCloture, {QStringLiteral("Non clôturé") + ce + QStringLiteral("s"), QStringLiteral("Clôturé") + ce + QStringLiteral("s"),
                             QStringLiteral("Tous")});
    m_state->EventsSuspended = true;
    TypeCli->setCurrentIndex(0);
    EtatTache->setCurrentIndex(0);
    ComboCloture->setCurrentIndex(0);
    m_state->EventsSuspended = false;
    return true;
}


// Shared loader of the lists that open with a general entry. With a key list, column 0 is the key
// and column 1 the label; without one, column 0 is the label and blank names are skipped. Labels
// and keys are added in pairs, because readChoices looks keys up by the box's index.
bool FilterBar::loadSimpleList(QComboBox *box, QStringList *keys, const QString &firstText, const QString &firstKey,
                               const QString &sql, const QString &openError, const QString &rowError, const QString &title)
{
    m_state->EventsSuspended = true;
    const bool was = box->blockSignals(true);
    box->clear();
    if (keys)
        keys->clear();
    // Added before the database is touched, so the box still offers its general entry when the
    // reading fails.
    box->addItem(firstText);
    if (keys)
        *keys << firstKey;
    // Every exit from here on goes through finish, which restores the box's signals and clears
    // EventsSuspended before any message is shown. The flag ends up false whatever it was on
    // entry.
    auto finish = [&](bool ok, const QString &message) {
        box->blockSignals(was);
        m_state->EventsSuspended = false;
        if (!ok)
            Msg::MsgBox(message, Msg::Ok | Msg::Critical, title);
        return ok;
    };
    if (!SharedDatabase)
        return finish(false, openError);
    SharedDatabase->clearError();
    SharedSqlText = Db::SqlStatement(sql);
    Db::Recordset rs;
    if (!SharedDatabase->query(SharedSqlText, rs)) {
        SharedDatabase->clearError();
        return finish(false, openError);
    }
    const bool company = keys == nullptr;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        if (company) {
            // Names that are empty, blank or "/" are not offered.
            const QString name = rs.text(0);
            if (rs.isNull(0) || name.trimmed().isEmpty() || name.trimmed() == QLatin1String("/"))
                continue;
            box->addItem(name);
            continue;
        }
        // Entries read before the faulty row stay in the box with their keys.
        if (rs.isNull(1)) // a label that cannot be read stops the reading
            return finish(false, rowError);
        box->addItem(rs.text(1));
        *keys << rs.text(0);
        // The team and step statements select two columns, so their entries carry no rank and
        // readChoices reports -1 for them.
        if (rs.columnCount() > 2) // a code list's rank of the row among equal codes
            StoredChoice::SetRank(box, box->count() - 1, int(rs.toInt(2)));
    }
    box->setCurrentIndex(0);
    return finish(true, QString());
}

bool FilterBar::LoadTeamFilter()
{
    const QString m = QStringLiteral("Erreur lors de la lecture des équipes");
    // The key -1 stands for all teams. Sorting by number after the name keeps teams of the same
    // name in a steady order.
    return loadSimpleList(LibEquipe, &NoEquipe, QStringLiteral("Toutes"), QStringLiteral("-1"),
                          QStringLiteral("select e.noequipe,e.libequipe from qx_equipes e order by e.libequipe, e.noequipe"), m, m,
                          QStringLiteral("ERreur"));
}

bool FilterBar::LoadStepFilter()
{
    const QString m = QStringLiteral("Erreur lors de la lecture des étapes");
    return loadSimpleList(LibEtape, &NoEtape, QStringLiteral("Toutes"), QStringLiteral("-1"),
                          QStringLiteral("select e.noetape,e.libetape from qx_etapes e order by e.libetape, e.noetape"), m, m,
                          QStringLiteral("ERreur"));
}

bool FilterBar::LoadProjectFilter()
{
    // Projects are identified by a code, not a number, and the general entry's key is "/".
    return loadSimpleList(LibProjet, &CodeProjet, QStringLiteral("Tous les projets"), QStringLiteral("/"),
                          CodeRows::ListStatement(QStringLiteral("qx_projets")),
                          QStringLiteral("Erreur lors de la lecture des projets"),
                          QStringLiteral("Erreur lors de la lecture des projet"), QStringLiteral("ERreur"));
}

bool FilterBar::LoadSectorFilter()
{
    const QString m = QStringLiteral("Erreur lors de la lecture des secteurs");
    return loadSimpleList(LibSecteur, &CodeSecteur, QStringLiteral("/"), QStringLiteral("/"),
                          CodeRows::ListStatement(QStringLiteral("qx_secteurs")), m, m,
                          QStringLiteral("Erreur"));
}

bool FilterBar::LoadCompanyFilter()
{
    const QString m = QStringLiteral("Erreur lors de la lecture des entreprises");
    // The null key list is what switches loadSimpleList to name-only reading; the first key is
    // then unused.
    return loadSimpleList(ListEntPart, nullptr, QStringLiteral("/"), QString(),
                          QStringLiteral("select distinct libsoc from qx_societes order by libsoc"), m, m, QStringLiteral("Erreur"));
}

// Fills a colour list and its box side by side: entry i of the grid is item i of the box and row i
// + 1 in the recorded selection. Items are added to the box only after all rows are read, so a
// failure leaves the box empty.
bool FilterBar::loadColourList(bool zones)
{
    QComboBox *box = zones ? LibZone : LibUrgence;
    QVector<ColourListEntry> &grid = zones ? m_state->filters.TableauZone : m_state->filters.TabUrgence;
    const QString message = zones ? QStringLiteral("Erreur lors de la lecture des zones")
                                  : QStringLiteral("Erreur lors de la lecture des urgences");
    const bool was = box->blockSignals(true);
    grid.clear();
    box->clear();
    ColourListEntry first;
    first.key = QStringLiteral("0");
    first.label = zones ? QStringLiteral("Défaut") : QStringLiteral("Toutes");
    first.backColour = DefaultBarBackColour;
    grid.append(first);
    // Signals have to be restored on failure too, or the box would stay mute.
    auto fail = [&] {
        box->blockSignals(was);
        Msg::MsgBox(message, Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
        return false;
    };
    if (!SharedDatabase)
        return fail();
    SharedDatabase->clearError();
    // Both statements give key, label and background colour in columns 0 to 2, which lets one loop
    // read either. Column 4, the rank, exists for urgencies alone.
    SharedSqlText = zones ? Db::SqlStatement("select noidzone,libzone,coulfond,coultexte  from qx_zones order by libzone, noidzone")
                          : Db::SqlStatement(QStringLiteral("select code,libelle,coulfond,coultexte") + CodeRows::RankColumn(QStringLiteral("qx_urgences"))
                                             + QStringLiteral(" from qx_urgences order by libelle") + CodeRows::ThenCode(QStringLiteral("qx_urgences")));
    Db::Recordset rs;
    if (!SharedDatabase->query(SharedSqlText, rs)) {
        SharedDatabase->clearError();
        grid.clear();
        return fail();
    }
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        if (rs.isNull(1) || rs.isNull(2)) // a null label or colour stops the reading
            return fail();
        ColourListEntry e;
        e.key = rs.text(0);
        e.label = rs.text(1);
        e.backColour = rs.toInt(2);
        if (!zones)
            e.rank = int(rs.toInt(4));
        grid.append(e);
    }
    // One swatch per entry: a tenth of the box's width, two thirds of its height.
    const QSize swatch(qMax(1, int(box->width() * 10 / 100)), qMax(1, int(box->height() * 2 / 3)));
    for (const ColourListEntry &e : grid) {
        QPixmap pm(swatch);
        pm.fill(bgr(e.backColour));
        box->addItem(QIcon(pm), e.label);
    }
    box->setIconSize(swatch);
    // Reloading goes back to the first entry and forgets the row chosen before; the record and the
    // box are reset together.
    if (zones)
        m_state->filters.SelectedZoneRow = 1;
    else
        m_state->filters.SelectedUrgencyRow = 1;
    box->setCurrentIndex(0);
    box->blockSignals(was);
    return true;
}

bool FilterBar::LoadZoneFilter() { return loadColourList(true); }
bool FilterBar::LoadUrgencyFilter() { return loadColourList(false); }

bool FilterBar::LoadAllFilters()
{
    // The chain stops at the first loader that fails, so the user sees one message and the lists
    // after it are not loaded. If the teams fail, for instance, urgencies and all later lists keep
    // their former content.
    return FillFilterDropDown() && LoadTeamFilter() && LoadUrgencyFilter() && LoadStepFilter() && LoadProjectFilter()
           && LoadSectorFilter() && LoadZoneFilter() && LoadCompanyFilter();
}

// --- Layout -----------------------------------------------------------------------

void FilterBar::LayoutFilterBar()
{
    // Works out order, visibility and position from the "Filtres" registry values, with the layout
    // code supplying the default for each name.
    const FilterBarLayoutResult layout = ComputeFilterBarLayout([](const QString &name, const QString &def) {
        return Module1::ReadRegistryValue(QStringLiteral("Filtres"), name, def);
    });
    // The two lists run in parallel: List1[i] tells whether the filter named List2[i] is visible.
    List1.clear();
    List2.clear();
    for (const FilterBarLayoutEntry &e : layout.ordered) {
        List2 << e.name;
        List1 << e.visible;
    }
    m_state->BoardInitialised = true;

    // Everything is hidden first and only visible filters are shown again, so a second call also
    // removes filters that have been switched off since.
    for (QLabel *l : m_labels)
        l->hide();
    for (QWidget *w : std::initializer_list<QWidget *>{ComboPres, TxtNbJours, VScrollNbJours, GaucheToute, DateMoins,
                                                        TextDate, BtnDate, DatePlus, DroiteToute, LibEquipe, LibZone,
                                                        PicCombo[0], BtnCombo[0], PicCombo[1], BtnCombo[1], TypeCli,
                                                        EtatTache, LibProjet, LibSecteur, LibEtape, ComboCloture,
                                                        LibUrgence, ListEntPart})
        w->hide();

    auto place = [this](QWidget *w, int leftTw, int topTw) {
        w->move(tw(leftTw), tw(topTw));
        w->show();
    };
    // Measures the real widget rather than the design constant, since pixel rounding or a widened
    // date box changes it: a 2300-twip combo is 153 pixels at 96 dpi, which is 2295 twips.
    auto widthTw = [this](QWidget *w) {
        const double dpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
        return int(std::lround(w->width() * 1440.0 / dpi));
    };
    for (const FilterBarLayoutEntry &e : layout.ordered) {
        if (!e.visible)
            continue;
        int labelIndex = 0;
        // Finds the caption number by filter name; a name absent from the table keeps label 0.
        for (const FilterBoxSpec &spec : FilterBoxes)
            if (e.name == QLatin1String(spec.name))
                labelIndex = spec.label;
        QLabel *label = m_labels[labelIndex];
        // Captions are right-aligned: one of 900 twips for a box at 3000 starts at 2100 less the
        // gap, so it ends just before the box whatever its length.
        place(label, e.x - FilterGeometry::LabelGap - textWidthTwips(label->text()), e.y + FilterGeometry::LabelDrop);
        label->adjustSize();
        const int X = e.x, Y = e.y;
        const QString &n = e.name;
        if (n == QLatin1String("Presentation")) {
            place(ComboPres, X, Y);
            place(TxtNbJours, FilterGeometry::nbJoursLeft(e.column), Y);
            place(VScrollNbJours, FilterGeometry::scrollLeft(e.column), Y);
        } else if (n == QLatin1String("Date")) {
            // The date controls are chained from left to right, each starting from the measured
            // width of the one before, so a wider date box pushes the following buttons along.
            const int by = Y + FilterGeometry::ButtonDrop;
            place(GaucheToute, X, by);
            const int dm = X + widthTw(GaucheToute) - FilterGeometry::ButtonInset;
            place(DateMoins, dm, by);
            const int td = dm + widthTw(DateMoins);
            place(TextDate, td, Y);
            // The calendar button shares the date box's right edge, so it covers the end of the
            // box and must be raised above it. DatePlus then starts exactly at that edge.
            const int bd = td + widthTw(TextDate) - widthTw(BtnDate);
            place(BtnDate, bd, by);
            const int dp = bd + widthTw(BtnDate);
            place(DatePlus, dp, by);
            place(DroiteToute, dp + widthTw(DatePlus) - FilterGeometry::ButtonInset, by);
            BtnDate->raise();
        } else if (n == QLatin1String("Ressource") || n == QLatin1String("Tache")) {
            const int i = n == QLatin1String("Ressource") ? 0 : 1;
            place(PicCombo[i], X, Y);
            // The arrow button sits inside the right end of the picture area, hence the raise that
            // follows.
            place(BtnCombo[i], X + widthTw(PicCombo[i]) - widthTw(BtnCombo[i]) - FilterGeometry::ButtonInset,
                  Y + FilterGeometry::ButtonDrop);
            BtnCombo[i]->raise();
        } else {
            // Any name not listed here, not only the company filter's, ends up placing
            // ListEntPart.
            QWidget *w = n == QLatin1String("Equipe")       ? static_cast<QWidget *>(LibEquipe)
                         : n == QLatin1String("Zone")       ? LibZone
                         : n == QLatin1String("Client")     ? TypeCli
                         : n == QLatin1String("Etat")       ? EtatTache
                         : n == QLatin1String("Projet")     ? LibProjet
                         : n == QLatin1String("Secteur")    ? LibSecteur
                         : n == QLatin1String("Etape")      ? LibEtape
                         : n == QLatin1String("Cloture")    ? ComboCloture
                         : n == QLatin1String("Urgence")    ? LibUrgence
                                                            : ListEntPart;
            place(w, X, Y);
        }
    }
    setFixedHeight(tw(layout.height));
    // The minimum width reaches 2000 twips (3400 - 1600 + 200) past the left edge of the last
    // column's controls, about 133 pixels at 96 dpi, so it grows with the number of columns.
    setMinimumWidth(tw(FilterGeometry::controlLeft(layout.nbCol - 1) + 3400 - 1600 + 200));
}

} // namespace BoardData

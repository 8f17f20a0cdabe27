/*
 * Shows one weekly hour profile as day columns and lets the mouse draw, move, stretch and delete
 * its time ranges before it is saved. Ranges is the one list behind it all: Week has its address,
 * the mouse handlers edit it, NormalizeRanges then brings the grid and the total up to date, and
 * DrawWeek copies the display settings into Week and repaints. A gesture starts in a mouse-down
 * handler, which stores its state in members, and ends in the matching mouse-up, which changes
 * Ranges if ValidateRange accepts the new times. The first showEvent reads the preferences and
 * loads the profile. SaveProfile later compares against the rows kept from that read. Vertical
 * positions are twips inside a column, converted to pixels when a widget is placed.
 */
#include "resources/worktime/gesprofilhoraire.h"

#include "core/widgets/clientwidgets.h"
#include "core/helpers/formbehaviour.h"
#include "core/helpers/general.h"
#include "core/modal.h"
#include "core/msgbox.h"
#include "core/helpers/boardsettings.h"
#include "resources/worktime/profileweek.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

using namespace ClientWidgets;
using Profile::Range;

namespace {
const QString kErr = QStringLiteral("Erreur");
// Half of this, 22.5 twips, is the distance from a handle's top to the point where its time is
// read. PlaceHandle, trackHandle and applyStretch all add the same half, so they must change
// together.
constexpr double kHandleHeight = 45; // twips
// How far a press may be from an edge of the selected range and still take it; exactly 20 still
// counts.
constexpr double kGrabDistance = 20; // twips

// A range drawn over the week: the grabbed box and the rubber band of a new range.
class RangeBoxWidget : public QWidget {
public:
    RangeBoxWidget(QWidget *parent, const QString &name, Profile::WeekView *week) : QWidget(parent), m_week(week)
    {
        setObjectName(name);
        // The box lies over the day columns, whose handlers do all the mouse work. Without this
        // attribute a press on a visible box would never reach them.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }
    QString upper, lower;
    QColor fill = Qt::red;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // The painter is scaled so that paintRangeBox can work in twips. The width and height lose
        // one pixel first, to keep the right and bottom lines inside the widget: at 15 twips per
        // pixel, a box 101 pixels wide is painted 1500 twips wide.
        const double tpp = m_week->twipsPerPixel();
        p.scale(1 / tpp, 1 / tpp);
        Profile::WeekView::paintRangeBox(p, QRectF(0, 0, (width() - 1) * tpp, (height() - 1) * tpp), upper, lower, fill);
    }

private:
    Profile::WeekView *m_week;
};

// An edge handle of the selected range: a thin bar with the sizing pointer.
class HandleWidget : public QWidget {
public:
    HandleWidget(QWidget *parent, int index) : QWidget(parent), m_index(index)
    {
        General::NameArrayElement(this, QStringLiteral("Trait"), index);
        setCursor(Qt::SizeVerCursor);
        // A plain child widget paints no background of its own, so the black palette colour set
        // below shows through this fill.
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, Qt::black);
        setPalette(pal);
        hide();
    }
    // Positions are handed over in the parent's coordinates. The handle moves while it is dragged,
    // so a position in its own coordinates would shift with it.
    std::function<void(int, Qt::MouseButton, QPoint)> onPress;
    std::function<void(int, QPoint)> onMove, onRelease;

protected:
    void mousePressEvent(QMouseEvent *e) override { if (onPress) onPress(m_index, e->button(), mapToParent(e->position().toPoint())); }
    void mouseMoveEvent(QMouseEvent *e) override { if (onMove) onMove(m_index, mapToParent(e->position().toPoint())); }
    void mouseReleaseEvent(QMouseEvent *e) override { if (onRelease) onRelease(m_index, mapToParent(e->position().toPoint())); }

private:
    int m_index;
};

// An unchecked cast, valid just for PicDrag and PicDessine, which the constructor creates as
// RangeBoxWidget.
RangeBoxWidget *box(QWidget *w) { return static_cast<RangeBoxWidget *>(w); }

// "hh:mm" as the number hh,mm (the minutes as hundredths), to order two times.
double clockNumber(const QString &t)
{
    // "08:30" becomes "08.30" and "17:05" becomes "17.05", so comparing the numbers orders the
    // times. This needs two digits on both sides, since the first two and the last two characters
    // are taken as they are.
    return General::FormatDecimalForSql(2, t.left(2) + QLatin1Char('.') + t.right(2)).toDouble();
}
} // namespace

GesProfilHoraire::GesProfilHoraire(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("GesProfilHoraire"));
    setWindowTitle(QStringLiteral("Gestion des Profils Horaires"));
    NoIdProfil = new QLabel(this);
    NoIdProfil->setObjectName(QStringLiteral("NoIdProfil"));
    NoIdProfil->hide();
    LibProfil = new QLineEdit(this);
    LibProfil->setObjectName(QStringLiteral("LibProfil"));
    LibProfil->setMaxLength(60); // the column's width
    FormBehaviour::installSelectAllOnEntry(LibProfil);
    PicCoulActiv = new ColourBox(this, QStringLiteral("PicCoulActiv"), QStringLiteral("Couleur des plages actives"));
    PicCoulArrPlan = new ColourBox(this, QStringLiteral("PicCoulArrPlan"), QStringLiteral("Couleur de l'arrière plan"));
    Valider = Button(this, QStringLiteral("Valider"), QStringLiteral("Valider"), QStringLiteral("Valider le profil"));
    Supprimer = Button(this, QStringLiteral("Supprimer"), QStringLiteral("Supprimer"), QStringLiteral("Supprimer le profil en cours"));
    Quitter = Button(this, QStringLiteral("Quitter"), QStringLiteral("Quitter"), QStringLiteral("Quitter"));
    FormBehaviour::setCausesValidation(Quitter, false);

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    auto *planning = new QWidget(SSTab1);
    auto *detail = new QWidget(SSTab1);
    SSTab1->addTab(planning, QStringLiteral("&Planning"));
    SSTab1->addTab(detail, QStringLiteral("&Détail et Paramétrages"));

    // Planning: the week, the hours shown and the time under the pointer.
    Week = new Profile::WeekView(planning, &Ranges, Profile::WeekView::EditorLayout());
    // Week was given the address of Ranges, not a copy, so an edit to the list needs a redraw but
    // no new hand-over. The seven columns report to the same handlers, with their column number as
    // the first argument.
    for (Profile::DayColumnBox *c : Week->PicWeek) {
        connect(c, &Profile::DayColumnBox::pressed, this, [this](int col, Qt::MouseButton b, double y, QPoint) { PicWeek_MouseDown(col, b, y); });
        connect(c, &Profile::DayColumnBox::moved, this, [this](int col, Qt::MouseButtons b, double y, QPoint p) {
            PicWeek_MouseMove(col, b, y);
            // While a range is grabbed, the outline follows the pointer and PicDrag stays at the
            // origin. The outline is centred on the pointer sideways but keeps the grab height: a
            // range taken 300 twips below its top, at 15 twips per pixel, has its outline 20
            // pixels above the pointer.
            if (auto *o = findChild<QWidget *>(QStringLiteral("DragOutline")); o && o->isVisible()) {
                const QRect r = PicDrag->geometry();
                o->move(p.x() - r.width() / 2, p.y() - Week->toPixels(GrabOffset));
            }
        });
        connect(c, &Profile::DayColumnBox::released, this, [this](int col, Qt::MouseButton b, double y, QPoint p) {
            PicWeek_MouseUp(col, b, y, p);
        });
    }
    PicDrag = new RangeBoxWidget(Week, QStringLiteral("PicDrag"), Week);
    PicDessine = new RangeBoxWidget(Week, QStringLiteral("PicDessine"), Week);
    auto *outline = new QFrame(Week);
    // The mouse handlers and DrawWeek find the outline by this name, as no member points to it.
    outline->setObjectName(QStringLiteral("DragOutline"));
    outline->setFrameShape(QFrame::Box);
    outline->setAttribute(Qt::WA_TransparentForMouseEvents);
    outline->hide();
    for (int h = 0; h < 2; ++h) {
        auto *t = new HandleWidget(Week, h);
        // The handle reports a position in Week, while the Trait handlers expect twips from the
        // top of a column: y 130 with the column top at 30 and 15 twips per pixel gives 1500.
        // Column 0 stands for every day here, which relies on the columns sharing one top.
        t->onPress = [this](int i, Qt::MouseButton b, QPoint p) {
            Trait_MouseDown(i, b, (p.y() - Week->columnRect(0).top()) * Week->twipsPerPixel());
        };
        t->onMove = [this](int i, QPoint p) { Trait_MouseMove(i, (p.y() - Week->columnRect(0).top()) * Week->twipsPerPixel()); };
        t->onRelease = [this](int i, QPoint p) { Trait_MouseUp(i, (p.y() - Week->columnRect(0).top()) * Week->twipsPerPixel()); };
        Trait[size_t(h)] = t;
    }
    PicAffTime = new QFrame(Week);
    PicAffTime->setObjectName(QStringLiteral("PicAffTime"));
    static_cast<QFrame *>(PicAffTime)->setFrameShape(QFrame::Box);
    PicAffTime->setAutoFillBackground(true);
    LblAfftime = new QLabel(PicAffTime);
    LblAfftime->setObjectName(QStringLiteral("LblAfftime"));
    (new QHBoxLayout(PicAffTime))->setContentsMargins(2, 0, 2, 0);
    PicAffTime->layout()->addWidget(LblAfftime);
    PicAffTime->resize(Week->toPixels(900), LblAfftime->sizeHint().height() + 2);
    PicAffTime->hide();

    HScroll1 = new QScrollBar(Qt::Horizontal, planning);
    HScroll1->setObjectName(QStringLiteral("HScroll1"));
    HScroll2 = new QScrollBar(Qt::Horizontal, planning);
    HScroll2->setObjectName(QStringLiteral("HScroll2"));
    for (QScrollBar *s : {HScroll1, HScroll2}) {
        s->setRange(0, 24);
        s->setPageStep(1);
        s->setMinimumWidth(160);
    }
    // Both values are set before valueChanged is connected further down, so no handler runs on the
    // half-built window.
    HScroll1->setValue(8);
    HScroll2->setValue(18);
    Lbl_Heuredeb = Label(planning, QStringLiteral("Lbl_Heuredeb"), QStringLiteral("8"));
    Lbl_HeureFin = Label(planning, QStringLiteral("Lbl_HeureFin"), QStringLiteral("18"));
    Lbl_DateHeure = Label(planning, QStringLiteral("Lbl_DateHeure"), QString());
    Lbl_DateHeure->setMinimumWidth(140);
    {
        auto *hours = new QGridLayout;
        hours->addWidget(new QLabel(QStringLiteral("Heure de début :"), planning), 0, 0);
        hours->addWidget(Lbl_Heuredeb, 0, 1);
        hours->addWidget(HScroll1, 1, 0, 1, 2);
        hours->addWidget(new QLabel(QStringLiteral("Heure de fin :"), planning), 0, 2);
        hours->addWidget(Lbl_HeureFin, 0, 3);
        hours->addWidget(HScroll2, 1, 2, 1, 2);
        hours->addWidget(new QLabel(QStringLiteral("Date et heure :"), planning), 0, 4);
        hours->addWidget(Lbl_DateHeure, 0, 5);
        hours->setColumnStretch(6, 1);
        auto *v = new QVBoxLayout(planning);
        v->addLayout(hours);
        v->addWidget(Week, 1);
    }

    // Detail: the range list, its total and the display settings.
    premjour = new QComboBox(detail);
    premjour->setObjectName(QStringLiteral("premjour"));
    auto *precision = new QGroupBox(QStringLiteral("Précision"), detail);
    precision->setObjectName(QStringLiteral("Frm_Precision"));
    auto *pv = new QHBoxLayout(precision);
    for (int i = 0; i < 5; ++i) {
        Option1[size_t(i)] = new QRadioButton(QString::number(Profile::SnapChoices[i]) + QStringLiteral(" minutes"), precision);
        General::NameArrayElement(Option1[size_t(i)], QStringLiteral("Option1"), i);
        pv->addWidget(Option1[size_t(i)]);
    }
    // One button must be checked for DrawWeek to find a snap interval. showEvent later replaces
    // this choice with the stored one.
    Option1[2]->setChecked(true);
    TempsTotal = new QLineEdit(detail);
    TempsTotal->setObjectName(QStringLiteral("TempsTotal"));
    TempsTotal->setReadOnly(true);
    TempsTotal->setMaximumWidth(90);
    auto *gridFrame = new QGroupBox(QStringLiteral("Détail des tranches horaires définies"), detail);
    Tableau = Profile::MakeRangeTable(gridFrame);
    (new QVBoxLayout(gridFrame))->addWidget(Tableau);
    {
        auto *g = new QGridLayout(detail);
        g->addWidget(new QLabel(QStringLiteral("Premier jour de la semaine :"), detail), 0, 0);
        g->addWidget(premjour, 0, 1);
        g->addWidget(precision, 1, 0, 1, 3);
        g->addWidget(new QLabel(QStringLiteral("Nbre Heures du Profil :"), detail), 2, 0);
        g->addWidget(TempsTotal, 2, 1);
        g->addWidget(gridFrame, 3, 0, 1, 3);
        g->setColumnStretch(2, 1);
        g->setRowStretch(3, 1);
    }

    auto *top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Libellé du Profil Horaire :"), this), 0, 0);
    top->addWidget(LibProfil, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("Couleur plages actives :"), this), 0, 2);
    top->addWidget(PicCoulActiv, 0, 3);
    top->addWidget(new QLabel(QStringLiteral("Couleur arrière plan :"), this), 0, 4);
    top->addWidget(PicCoulArrPlan, 0, 5);
    top->setColumnStretch(1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {Valider, Supprimer, Quitter})
        buttons->addWidget(b);
    auto *main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(SSTab1, 1);
    main->addLayout(buttons);

    FormBehaviour::installFieldNavigation({LibProfil}, [this] { reject(); });
    connect(HScroll1, &QScrollBar::valueChanged, this, [this] {
        if (!SuppressEvents)
            HScroll1_Scroll();
    });
    connect(HScroll2, &QScrollBar::valueChanged, this, [this] { HScroll2_Scroll(); });
    for (int i = 0; i < 5; ++i)
        connect(Option1[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            // A change of choice fires toggled twice, for the button going off and for the one
            // going on; the second alone is stored. SuppressEvents keeps showEvent from writing
            // back the preference it has just read.
            if (!on || SuppressEvents)
                return;
            Profile::StoreInterval(i);
            DrawWeek();
        });
    connect(premjour, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int i) {
        // An emptied combo box reports index -1, which is no weekday to store.
        if (SuppressEvents || i < 0)
            return;
        Profile::StoreFirstWeekday(i);
        // DrawWeek goes first because it passes the new first weekday to Week, and NormalizeRanges
        // then works with Week's captions.
        DrawWeek();
        NormalizeRanges();
    });
    connect(PicCoulActiv, &ColourBox::changed, this, [this] {
        // DrawWeek gives the colour to Week but not to the two boxes, so their fill is set here.
        box(PicDrag)->fill = box(PicDessine)->fill = Board::colourFromLong(PicCoulActiv->value());
        Profile::StoreRangeColour(PicCoulActiv->value());
        DrawWeek();
    });
    connect(PicCoulArrPlan, &ColourBox::changed, this, [this] {
        Profile::StoreBackColour(PicCoulArrPlan->value());
        DrawWeek();
    });
    connect(Valider, &QPushButton::clicked, this, &GesProfilHoraire::Valider_Click);
    connect(Quitter, &QPushButton::clicked, this, &QDialog::reject);
    // What deleting a profile does to the resources that follow it is not settled: the
    // button stays off.
    Supprimer->setEnabled(false);
    resize(840, 640);
}

void GesProfilHoraire::Open(QWidget *owner, qint64 profile)
{
    // The number has to be in NoIdProfil before exec, because the first showEvent loads the
    // profile from it. A profile of 0 or less leaves the field empty, which InitEditor takes as a
    // new profile.
    GesProfilHoraire *w = GesProfilHoraireInstance.fresh(owner);
    if (profile > 0)
        w->NoIdProfil->setText(QString::number(profile));
    HourProfilesOpen = true;
    Modal::exec(w);
    GesProfilHoraireInstance.release();
}

void GesProfilHoraire::closeLater()
{
    // A zero timer puts reject() off until control is back in the event loop, since the caller may
    // still be inside showEvent. With the dialog as context object, the call is dropped if the
    // dialog is destroyed first.
    QTimer::singleShot(0, this, [this] { reject(); });
}

void GesProfilHoraire::closeEvent(QCloseEvent *e)
{
    HourProfilesOpen = false;
    QDialog::closeEvent(e);
}

void GesProfilHoraire::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // A window can receive several show events in its life. A second pass would clear Ranges in
    // InitEditor and lose the edits.
    if (Activated)
        return;
    Activated = true;
    PicDrag->hide();
    // Filling the controls would otherwise run their change handlers, which store preferences and
    // redraw while the others are still unset.
    SuppressEvents = true;
    premjour->clear();
    premjour->addItems(Profile::WeekdayNames());
    const Profile::Preferences prefs = Profile::ReadPreferences(2);
    PicCoulArrPlan->setValue(prefs.backColour);
    PicCoulActiv->setValue(prefs.rangeColour);
    box(PicDrag)->fill = box(PicDessine)->fill = Board::colourFromLong(prefs.rangeColour);
    // The stored interval is an index into the five buttons and SnapChoices, so it must lie
    // between 0 and 4; it is not a number of minutes.
    Option1[size_t(prefs.interval)]->setChecked(true);
    premjour->setCurrentIndex(prefs.firstWeekday);
    // This has to be lowered before InitEditor: LoadProfile calls HScroll1_Scroll, which returns
    // at once while the flag is set.
    SuppressEvents = false;
    InitEditor();
}

void GesProfilHoraire::InitEditor()
{
    Ranges.clear();
    SSTab1->setCurrentIndex(0);
    // On the emptied list this resets the grid, the total and the selection, so a new profile
    // starts from a blank state.
    NormalizeRanges();
    Supprimer->setEnabled(false);
    if (NoIdProfil->text().isEmpty()) {
        // The suffix is added to whatever title is there, so a second run would add another one.
        // The Activated test in showEvent keeps it to one run.
        setWindowTitle(windowTitle() + QStringLiteral(" - CREATION"));
        DrawWeek();
    } else if (!LoadProfile()) {
        closeLater();
        return;
    } else {
        DrawWeek();
        setWindowTitle(windowTitle() + QStringLiteral(" - MODIFICATION"));
    }
    LibProfil->setFocus();
}

bool GesProfilHoraire::LoadProfile()
{
    QString label;
    QVector<Range> rows;
    // Without a database the result counts as a failed read. The user has been told by the time
    // false is returned, so callers have nothing left to do but close.
    switch (SharedDatabase ? Profile::LoadProfile(*SharedDatabase, NoIdProfil->text().toLongLong(), &label, &rows) : WorkTime::Read::Failed) {
    case WorkTime::Read::Failed:
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture du profil"), Msg::Ok | Msg::Critical, kErr);
        return false;
    case WorkTime::Read::Missing:
        Msg::MsgBox(QStringLiteral("Ce profil a été supprimé !"), Msg::Ok | Msg::Exclamation, QStringLiteral("Disparition"));
        return false;
    case WorkTime::Read::Found:
        break;
    }
    LibProfil->setText(label);
    // Taken from the rows as read, before NormalizeRanges may alter Ranges. SaveProfile compares
    // with this copy, so it must stand for what was stored and not for what is displayed.
    ReadRows = Profile::ProfileRows(label, rows);
    Ranges = rows;
    if (!Ranges.isEmpty())
        NormalizeRanges();
    // Both handlers run again now that Ranges holds the loaded rows, because the first and last
    // hour they settle on depend on those rows.
    HScroll2_Scroll();
    HScroll1_Scroll();
    return true;
}

bool GesProfilHoraire::SaveProfile()
{
    // An empty NoIdProfil converts to 0, the number of a profile not yet stored. SaveProfile gets
    // the variable's address, and on success its value goes back into NoIdProfil.
    qint64 number = NoIdProfil->text().toLongLong();
    QStringList conflicts;
    switch (SharedDatabase ? Profile::SaveProfile(*SharedDatabase, &number, LibProfil->text(), Ranges, &ReadRows, &conflicts)
                           : Tx::Outcome::ReadFailed) {
    case Tx::Outcome::Done:
        NoIdProfil->setText(QString::number(number));
        return true;
    case Tx::Outcome::Refused: {
        // The label as read, and the days by their names. A profile deleted meanwhile is told by
        // its read again, which closes the window.
        QStringList names;
        // A day's key is one leading character followed by the day in capitals: the first is
        // dropped and LUNDI becomes "Lundi". The names must be built before LoadProfile below,
        // which overwrites ReadRows.
        for (const QString &key : conflicts)
            names << (key == QLatin1String("libelle") ? ReadRows.value(key).value(0) : key.mid(1, 1) + key.mid(2).toLower());
        if (!ListWrite::IsGone(conflicts))
            ListWrite::TellConflict(QStringLiteral("le profil horaire"), names);
        // After a conflict the edits on screen are given up: label and ranges are read again, and
        // false keeps the window open on the stored state. If that read fails too, the window
        // closes.
        Ranges.clear();
        if (!LoadProfile())
            closeLater();
        else
            DrawWeek();
        return false;
    }
    case Tx::Outcome::ReadFailed:
        Msg::MsgBox(number <= 0 ? QStringLiteral("ERreur lors de la lecture des profils") : QStringLiteral("Erreur lors de la lecture du profil"),
                    Msg::Ok | Msg::Critical, kErr);
        return false;
    default:
        Msg::MsgBox(QStringLiteral("Erreur lors de la mise à jour du profil"), Msg::Ok | Msg::Critical, kErr);
        return false;
    }
}

void GesProfilHoraire::Valider_Click()
{
    // The label counts as empty when the quoting helper returns nothing but the "/" passed to it.
    if (General::QuoteSqlText(LibProfil->text(), QStringLiteral("/")) == QLatin1String("/")) {
        Msg::MsgBox(QStringLiteral("Vous devez renseigner un libellé !"), Msg::Ok | Msg::Exclamation, QStringLiteral("Incomplet"));
        return;
    }
    if (Ranges.isEmpty()) {
        Msg::MsgBox(QStringLiteral("Vous ne pouvez pas valider un profil horaire sans tranches !"), Msg::Ok | Msg::Exclamation,
                    QStringLiteral("Incomplet"));
        return;
    }
    // The window is accepted after a completed save alone. After a failed one it stays open with
    // the user's edits.
    if (SaveProfile())
        accept();
}

void GesProfilHoraire::refreshGrid() { Profile::FillRangeTable(Tableau, Ranges); }

void GesProfilHoraire::NormalizeRanges()
{
    int total = 0;
    // The call works on Ranges itself and reports whether it changed the list. Redrawing depends
    // on that answer, so a caller that has edited Ranges must still repaint what it touched.
    // DrawWeek does not call back here, so the two cannot loop.
    const bool changed = Profile::NormalizeRanges(Ranges, Week->captions, &total);
    TempsTotal->setText(Profile::TotalText(total));
    refreshGrid();
    // A re-sorted list may have moved another range under the selected row.
    SelectedRow = -1;
    for (QWidget *t : Trait)
        t->hide();
    if (changed)
        DrawWeek();
}

void GesProfilHoraire::DrawWeek()
{
    // Every gesture under way is cancelled first, as a box or handle left visible could sit at a
    // place that the new hours no longer give it. SelectedRow is left alone, but with the handles
    // hidden PicWeek_MouseDown no longer offers its edges.
    DrawingRange = false;
    PicDessine->hide();
    HandleIndex = -1;
    StretchingHandle = false;
    PicDrag->hide();
    PicAffTime->hide();
    if (auto *o = findChild<QWidget *>(QStringLiteral("DragOutline")))
        o->hide();
    for (QWidget *t : Trait)
        t->hide();
    Lbl_Heuredeb->setText(QString::number(HScroll1->value()));
    Lbl_HeureFin->setText(QString::number(HScroll2->value()));
    // The combo box has index -1 until showEvent fills it; that counts as the first entry.
    Week->FirstWeekday = std::max(0, premjour->currentIndex());
    for (int i = 0; i < 5; ++i)
        if (Option1[size_t(i)]->isChecked()) {
            Week->SnapMinutes = Profile::SnapChoices[i];
            break;
        }
    Week->FirstHour = HScroll1->value();
    Week->LastHour = HScroll2->value();
    Week->RangeColour = PicCoulActiv->value();
    Week->BackColour = PicCoulArrPlan->value();
    Lbl_DateHeure->clear();
    Week->Redraw();
}

void GesProfilHoraire::DrawDayColumn(int column) { Week->PicWeek[size_t(column)]->update(); }

// Gives a time on the SnapMinutes grid, while TimeToY uses no grid. Sending a pointer position
// through both therefore moves it to the nearest position the grid allows, which is how trackBand
// makes the band jump in steps.
QString GesProfilHoraire::TimeTextFromY(double y) { return Profile::TimeTextFromY(Week->scale, y, Week->SnapMinutes); }

double GesProfilHoraire::TimeToY(const QString &time) const { return Profile::TimeToY(Week->scale, time); }

void GesProfilHoraire::HScroll1_Scroll()
{
    if (SuppressEvents)
        return;
    // The hour the user chose may be replaced, depending on the other bar and on Ranges. The
    // result is written back to the bar under SuppressEvents, or valueChanged would call this
    // method again.
    const int first = Profile::WidenFirstHour(HScroll1->value(), HScroll2->value(), Ranges);
    SuppressEvents = true;
    HScroll1->setValue(first);
    SuppressEvents = false;
    DrawWeek();
}

void GesProfilHoraire::HScroll2_Scroll()
{
    const int last = Profile::WidenLastHour(HScroll1->value(), HScroll2->value(), Ranges);
    SuppressEvents = true;
    {
        // This bar's valueChanged connection does not test SuppressEvents, so the blocker is what
        // stops setValue from entering this method again.
        QSignalBlocker block(HScroll2);
        HScroll2->setValue(last);
    }
    SuppressEvents = false;
    DrawWeek();
}

bool GesProfilHoraire::ValidateRange(const QString &start, const QString &end, int column, int skip)
{
    // The column is turned into its day caption, and the permitted hours are those of the two
    // scroll bars. skip is the row being moved or stretched, which would otherwise collide with
    // its own old position. A refusal is told to the user here, so callers stay silent.
    switch (Profile::ValidateRange(Ranges, start, end, Week->captions.value(column), HScroll1->value(), HScroll2->value(), skip)) {
    case Profile::RangeCheck::Accepted:
        return true;
    case Profile::RangeCheck::OutsideHours:
        Msg::MsgBox(QStringLiteral("Vous ne pouvez pas déplacer en dehors des horaires permises"), Msg::Ok | Msg::Critical, kErr);
        return false;
    case Profile::RangeCheck::Overlap:
        Msg::MsgBox(QStringLiteral("Vous ne pouvez pas déplacer la tranche horaire ici"), Msg::Ok | Msg::Information, QStringLiteral("Désolé"));
        return false;
    }
    return false;
}

// Pointer positions are kept out of the outer twentieth at either end of a column: with a height
// of 6000 twips, they are held between 300 and 5700.
double GesProfilHoraire::limitTop() const { return Week->scale.height / 20; }
double GesProfilHoraire::limitBottom() const { return Week->scale.height - Week->scale.height / 20; }

int GesProfilHoraire::columnAt(const QPoint &weekPos) const
{
    for (int i = 0; i < 7; ++i)
        if (Week->columnRect(i).contains(weekPos))
            return i;
    // The position lies in no column, for instance beside the week.
    return -1;
}

void GesProfilHoraire::PlaceHandle(int handle, int column, const QString &time)
{
    const QRect col = Week->columnRect(column);
    const int h = std::max(2, Week->toPixels(kHandleHeight));
    // The centre is put 22.5 twips below the time's position, so the top of the bar falls about on
    // the time itself. The height is at least 2 pixels, to stay visible at any scale.
    Trait[size_t(handle)]->setGeometry(col.left(), col.top() + Week->toPixels(TimeToY(time) + kHandleHeight / 2) - h / 2, col.width(), h);
    Trait[size_t(handle)]->show();
    Trait[size_t(handle)]->raise();
}

// --- Mouse ------------------------------------------------------------------------------------

void GesProfilHoraire::PicWeek_MouseMove(int column, Qt::MouseButtons buttons, double y)
{
    LastPointerY = y;
    const QString where = Week->captions.value(column) + QLatin1Char(' ') + TimeTextFromY(y);
    Lbl_DateHeure->setText(where);
    Week->PicWeek[size_t(column)]->setToolTip(where);
    // Moves arrive here when the stretch began with a press in the column; when it began on the
    // handle, they come through Trait_MouseMove. Both end in trackHandle.
    if (StretchingHandle && (buttons & Qt::LeftButton))
        trackHandle(y);
    if (DrawingRange && (buttons & Qt::LeftButton))
        trackBand(y);
}

void GesProfilHoraire::PicWeek_MouseDown(int column, Qt::MouseButton button, double y)
{
    LastPointerY = y; // a press comes where the pointer last moved
    PicDrag->hide();
    // A left press close to an edge of the selected range takes that edge.
    if (button == Qt::LeftButton && Trait[0]->isVisible() && SelectedRow >= 0 && SelectedRow < Ranges.size()) {
        // With edges at 1000 and 2000, a press at 1985 gives distances of 985 and 15, so the end
        // edge is taken. On a tie the start edge wins.
        const double d0 = std::abs(y - TimeToY(Ranges.at(SelectedRow).start));
        const double d1 = std::abs(y - TimeToY(Ranges.at(SelectedRow).end));
        const int h = d1 < d0 ? 1 : 0;
        if (std::min(d0, d1) <= kGrabDistance) {
            HandleIndex = h;
            StretchingHandle = true;
            PicAffTime->move(Week->columnRect(GrabbedDay).left(), Trait[size_t(h)]->y() - PicAffTime->height());
            PicAffTime->show();
            PicAffTime->raise();
            return;
        }
    }
    const QString caption = Week->captions.value(column).toUpper();
    int hit = -1;
    // The first match wins and both ends count as inside, so a press exactly on 12:00 between
    // 08:00-12:00 and 12:00-14:00 takes whichever row comes first in the list.
    for (int r = 0; r < Ranges.size() && hit < 0; ++r) {
        if (Ranges.at(r).day.toUpper() != caption)
            continue;
        const double yS = TimeToY(Ranges.at(r).start), yE = TimeToY(Ranges.at(r).end);
        if (yS <= LastPointerY && LastPointerY <= yE)
            hit = r;
    }
    if (hit >= 0 && button == Qt::RightButton) {
        if (Msg::MsgBox(QStringLiteral("Supprimer cette tranche horaire ?"), Msg::YesNo | Msg::Question | Msg::Default2,
                        QStringLiteral("Suppression")) == Msg::ResYes)
            Ranges.removeAt(hit);
        // Removing a row shifts the indexes after it, and this call drops the selection that could
        // now point to another range.
        NormalizeRanges();
        DrawWeek();
        return;
    }
    if (hit >= 0) {
        const Range &r = Ranges.at(hit);
        const double yS = TimeToY(r.start), yE = TimeToY(r.end);
        const QRect col = Week->columnRect(column);
        PicDrag->setGeometry(col.left(), col.top() + Week->toPixels(yS), col.width(), std::max(2, Week->toPixels(std::abs(yE - yS))));
        box(PicDrag)->upper = r.start;
        box(PicDrag)->lower = r.end;
        PicDrag->show();
        PicDrag->raise();
        // PicWeek_MouseUp works out the drop from these values. For a range starting at 1200 and
        // pressed at 1500, GrabOffset is 300. The length is kept in twips, so both ends move by
        // the same distance before they are turned into times.
        GrabbedRow = hit;
        GrabOffset = y - yS;
        GrabbedLength = yE - yS;
        GrabbedStartY = yS;
        GrabbedDay = column;
        GrabbedStart = r.start;
        GrabbedEnd = r.end;
        // The outline that follows the pointer until the drop.
        if (auto *o = findChild<QWidget *>(QStringLiteral("DragOutline"))) {
            o->setGeometry(PicDrag->geometry());
            o->show();
            o->raise();
        }
        return;
    }
    if (button == Qt::LeftButton) {
        DrawingRange = true;
        DrawDay = column;
        // The anchor is where the button went down.
        DrawAnchorY = std::clamp(y, limitTop(), limitBottom());
        // Called at once so that DrawStart and DrawEnd belong to this press even if no move
        // follows; otherwise the release would use the times of an earlier drag.
        trackBand(y);
        return;
    }
    if (button == Qt::RightButton)
        DrawWeek();
}

void GesProfilHoraire::trackBand(double y)
{
    const double Y = std::clamp(y, limitTop(), limitBottom());
    // DrawStart belongs to the anchor and DrawEnd to the pointer, whichever is higher. Dragging up
    // from 14:00 to 11:00 leaves DrawStart at 14:00; the box alone shows the two in order, and
    // PicWeek_MouseUp swaps them later.
    DrawStart = TimeTextFromY(DrawAnchorY);
    DrawEnd = TimeTextFromY(Y);
    const double yS = TimeToY(DrawStart), yE = TimeToY(DrawEnd);
    const bool startAbove = yS < yE;
    const QRect col = Week->columnRect(DrawDay);
    PicDessine->setGeometry(col.left(), col.top() + Week->toPixels(std::min(yS, yE)), col.width(),
                            std::max(2, Week->toPixels(std::abs(yS - yE))));
    box(PicDessine)->upper = startAbove ? DrawStart : DrawEnd;
    box(PicDessine)->lower = startAbove ? DrawEnd : DrawStart;
    PicDessine->show();
    PicDessine->raise();
    PicDessine->update();
}

void GesProfilHoraire::PicWeek_MouseUp(int column, Qt::MouseButton button, double y, const QPoint &weekPos)
{
    Q_UNUSED(column);
    Q_UNUSED(button);
    // The order of the tests matters: a stretch or a new band ends here, and what remains is the
    // drop of a grabbed range.
    if (StretchingHandle) {
        applyStretch();
        return;
    }
    if (DrawingRange) {
        DrawingRange = false;
        PicDessine->hide();
        if (clockNumber(DrawStart) > clockNumber(DrawEnd))
            std::swap(DrawStart, DrawEnd);
        if (ValidateRange(DrawStart, DrawEnd, DrawDay)) {
            // The day is stored in capitals, as for a moved range. The new row is simply added at
            // the end, and NormalizeRanges puts the list in shape.
            Ranges.append({Week->captions.value(DrawDay).toUpper(), DrawStart, DrawEnd, {}, {}});
            NormalizeRanges();
            DrawDayColumn(DrawDay);
        } else {
            DrawWeek();
        }
        PicDrag->hide();
        return;
    }
    auto *outline = findChild<QWidget *>(QStringLiteral("DragOutline"));
    if (!PicDrag->isVisible() || !outline || !outline->isVisible()) {
        PicDrag->hide();
        return;
    }
    outline->hide();
    Q_UNUSED(y);
    const double tpp = Week->twipsPerPixel();
    // PicDrag never left the range's old place, so it tells whether the drop landed on the range
    // itself.
    if (PicDrag->geometry().contains(weekPos)) {
        // Dropped on the box itself: a click selects the range, a small move moves it.
        const double boxY = (weekPos.y() - PicDrag->y()) * tpp;
        // The position in the box plus the box's start gives the position in the column, and
        // GrabOffset leads back to the range's top. Start 1200, grabbed at 1500 and dropped at
        // 1560: 360 + 1200 - 300 = 1260. If both times still snap to the old ones, it was a click.
        const QString ns = TimeTextFromY(boxY + GrabbedStartY - GrabOffset);
        const QString ne = TimeTextFromY(boxY + GrabbedStartY - GrabOffset + GrabbedLength);
        if (ns == GrabbedStart && ne == GrabbedEnd) {
            const int row = GrabbedRow;
            // DrawWeek hides the handles, so it must run before they are placed.
            DrawWeek();
            SelectedRow = row;
            PlaceHandle(0, GrabbedDay, GrabbedStart);
            PlaceHandle(1, GrabbedDay, GrabbedEnd);
            return;
        }
        if (ValidateRange(ns, ne, GrabbedDay, GrabbedRow) && ns != ne && GrabbedRow >= 0 && GrabbedRow < Ranges.size()) {
            Ranges[GrabbedRow].start = ns;
            Ranges[GrabbedRow].end = ne;
            NormalizeRanges();
        }
        DrawWeek();
        return;
    }
    const int target = columnAt(weekPos);
    if (target < 0)
        return; // dropped outside the columns: the box stays where it was
    // The same sum for a drop elsewhere: position 3000 less an offset of 300 starts the range at
    // 2700, in the target's day. If it is refused, Ranges stays as it was and the redraw below
    // removes the box.
    const double colY = (weekPos.y() - Week->columnRect(target).top()) * tpp;
    const QString ns = TimeTextFromY(colY - GrabOffset);
    const QString ne = TimeTextFromY(colY - GrabOffset + GrabbedLength);
    if (ValidateRange(ns, ne, target, GrabbedRow) && ns != ne && GrabbedRow >= 0 && GrabbedRow < Ranges.size()) {
        Ranges[GrabbedRow].day = Week->captions.value(target).toUpper();
        Ranges[GrabbedRow].start = ns;
        Ranges[GrabbedRow].end = ne;
        NormalizeRanges();
    }
    DrawWeek();
}

void GesProfilHoraire::Trait_MouseDown(int handle, Qt::MouseButton button, double y)
{
    Q_UNUSED(y);
    HandleIndex = handle;
    if (button != Qt::LeftButton)
        return;
    StretchingHandle = true;
    PicAffTime->move(Week->columnRect(GrabbedDay).left(), Trait[size_t(handle)]->y() - PicAffTime->height());
    PicAffTime->show();
    PicAffTime->raise();
}

void GesProfilHoraire::Trait_MouseMove(int handle, double y)
{
    PicDrag->hide();
    // During a stretch the edge taken at the press is kept, whichever handle reports the move.
    HandleIndex = StretchingHandle ? HandleIndex : handle;
    if (StretchingHandle)
        trackHandle(y);
}

void GesProfilHoraire::Trait_MouseUp(int handle, double y)
{
    Q_UNUSED(y);
    HandleIndex = StretchingHandle ? HandleIndex : handle;
    Trait[size_t(handle)]->hide();
    if (StretchingHandle)
        applyStretch();
}

void GesProfilHoraire::trackHandle(double y)
{
    if (HandleIndex < 0)
        return;
    QWidget *t = Trait[size_t(HandleIndex)];
    const double top = std::clamp(y, limitTop(), limitBottom());
    const QRect col = Week->columnRect(GrabbedDay);
    t->move(col.left(), col.top() + Week->toPixels(top));
    // The exact top is kept in twips, since the widget's place is rounded to pixels. Its presence
    // also tells applyStretch that the handle has moved. The range itself does not change until
    // the button is released.
    t->setProperty("qxTopTwips", top);
    LblAfftime->setText(TimeTextFromY(top + kHandleHeight / 2));
    PicAffTime->move(col.left(), t->y() - PicAffTime->height());
}

void GesProfilHoraire::applyStretch()
{
    StretchingHandle = false;
    PicAffTime->hide();
    // Copied first, because NormalizeRanges and DrawWeek reset SelectedRow and HandleIndex.
    const int h = HandleIndex;
    const int row = SelectedRow;
    if (h < 0 || row < 0 || row >= Ranges.size()) {
        DrawWeek();
        return;
    }
    const QVariant top = Trait[size_t(h)]->property("qxTopTwips");
    if (!top.isValid()) {
        DrawWeek(); // the handle never moved: the edge stays
        return;
    }
    const QString n = TimeTextFromY(top.toDouble() + kHandleHeight / 2);
    // An invalid QVariant removes the dynamic property, so a later press without a move is not
    // taken for a stretch to this old position.
    Trait[size_t(h)]->setProperty("qxTopTwips", QVariant());
    const Range r = Ranges.at(row);
    // The new time is checked together with the edge that did not move. If it is refused, the old
    // edge stays.
    if (h == 0 ? ValidateRange(n, r.end, GrabbedDay, row) : ValidateRange(r.start, n, GrabbedDay, row)) {
        if (h == 0)
            Ranges[row].start = n;
        else
            Ranges[row].end = n;
    }
    // This also clears the selection and hides the handles, so the range must be clicked again
    // before another stretch.
    NormalizeRanges();
    DrawWeek();
}

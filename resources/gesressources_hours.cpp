// The hours tab of the resource card: the stored profiles, and the chosen one shown as the
// week drawing of the profile editor, read only, or as its range list with the weekly total.

#include "resources/gesressources.h"

#include "core/widgets/clientwidgets.h"
#include "core/msgbox.h"
#include "resources/worktime/profileweek.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

using ClientWidgets::Button;
using ClientWidgets::Label;

// The chooser in frame 1 sits on top, and frames 0 (drawing) and 2 (range table) share the room
// below it, of which the two radio buttons show one at a time. Signals are connected last, so
// nothing set while building reaches the handlers.
void GesRessources::buildHoursTab(QWidget *page)
{
    for (int i = 0; i < 3; ++i) {
        Frm_Horaire[size_t(i)] = new QGroupBox(page);
        Frm_Horaire[size_t(i)]->setObjectName(QStringLiteral("Frm_Horaire_") + QString::number(i));
    }
    QGroupBox *selector = Frm_Horaire[1];
    premjour = new QComboBox(selector);
    premjour->setObjectName(QStringLiteral("premjour"));
    premjour->hide();
    LibProfilHoraire = new QComboBox(selector);
    LibProfilHoraire->setObjectName(QStringLiteral("LibProfilHoraire"));
    LibProfilHoraire->setToolTip(QStringLiteral("Sélectionnez un profil horaire"));
    // Hidden twin of LibProfilHoraire: the item at a given position holds the number of the
    // profile shown there. LoadProfileRows reads it with the position of the visible combo, so
    // both must be filled and cleared together.
    CodeProfilHoraire = new QComboBox(selector);
    CodeProfilHoraire->setObjectName(QStringLiteral("CodeProfilHoraire"));
    CodeProfilHoraire->hide();
    NouvProfil = Button(selector, QStringLiteral("NouvProfil"), QStringLiteral("*"), QStringLiteral("Cliquez ici pour créer/modifier un horaire type"));
    DetProfilHoraire = Button(selector, QStringLiteral("DetProfilHoraire"), QStringLiteral("..."),
                              QStringLiteral("Cliquez ici pour avoir la liste des codes horaires"));
    HorGraphique = new QRadioButton(QStringLiteral("Graphique"), selector);
    HorGraphique->setObjectName(QStringLiteral("HorGraphique"));
    HorGraphique->setChecked(true);
    HorDetail = new QRadioButton(QStringLiteral("Détail"), selector);
    HorDetail->setObjectName(QStringLiteral("HorDetail"));
    TempsTotal = new QLineEdit(selector);
    TempsTotal->setObjectName(QStringLiteral("TempsTotal"));
    TempsTotal->setReadOnly(true);
    TempsTotal->setMaximumWidth(80);
    {
        auto *g = new QGridLayout(selector);
        g->addWidget(Label(selector, QStringLiteral("Lbl_Profil"), QStringLiteral("Profil Horaire :")), 0, 0);
        g->addWidget(LibProfilHoraire, 0, 1);
        g->addWidget(DetProfilHoraire, 0, 2);
        g->addWidget(NouvProfil, 0, 3);
        g->addWidget(HorGraphique, 0, 4);
        g->addWidget(HorDetail, 0, 5);
        g->addWidget(Label(selector, QStringLiteral("Lbl_Total"), QStringLiteral("Nbr Heures :")), 0, 6);
        g->addWidget(TempsTotal, 0, 7);
        g->setColumnStretch(1, 1);
    }
    Week = new Profile::WeekView(Frm_Horaire[0], &ProfileRanges, Profile::WeekView::CardLayout());
    (new QVBoxLayout(Frm_Horaire[0]))->addWidget(Week);
    // These bars are never shown. They only hold the first and last hour of the drawing, and their
    // range clamps both to 0..24; the week starts out as 8 to 18.
    HScroll1 = new QScrollBar(Qt::Horizontal, Frm_Horaire[0]);
    HScroll1->setObjectName(QStringLiteral("HScroll1"));
    HScroll2 = new QScrollBar(Qt::Horizontal, Frm_Horaire[0]);
    HScroll2->setObjectName(QStringLiteral("HScroll2"));
    for (QScrollBar *s : {HScroll1, HScroll2}) {
        s->setRange(0, 24);
        s->hide();
    }
    HScroll1->setValue(8);
    HScroll2->setValue(18);
    // The drawing cannot be edited: a held button shows the no-drop pointer.
    for (Profile::DayColumnBox *c : Week->PicWeek) {
        connect(c, &Profile::DayColumnBox::pressed, c, [c] { c->setCursor(Qt::ForbiddenCursor); });
        connect(c, &Profile::DayColumnBox::released, c, [c] { c->unsetCursor(); });
    }
    Tableau = Profile::MakeRangeTable(Frm_Horaire[2]);
    (new QVBoxLayout(Frm_Horaire[2]))->addWidget(Tableau);
    auto *v = new QVBoxLayout(page);
    v->addWidget(Frm_Horaire[1]);
    v->addWidget(Frm_Horaire[0], 1);
    v->addWidget(Frm_Horaire[2], 1);
    // currentIndexChanged also fires when code changes the selection, not only the user. The radio
    // buttons use clicked instead, which setChecked does not emit.
    connect(LibProfilHoraire, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] { LibProfilHoraire_Click(); });
    connect(HorGraphique, &QRadioButton::clicked, this, &GesRessources::HorGraphique_Click);
    connect(HorDetail, &QRadioButton::clicked, this, &GesRessources::HorDetail_Click);
    connect(DetProfilHoraire, &QPushButton::clicked, this, &GesRessources::DetProfilHoraire_Click);
    connect(NouvProfil, &QPushButton::clicked, this, &GesRessources::NouvProfil_Click);
}

// Only swaps the frames. ShowProfileWeek fills both the drawing and the table, so changing view
// needs no new read.
void GesRessources::HorGraphique_Click()
{
    Frm_Horaire[0]->setVisible(true);
    Frm_Horaire[2]->setVisible(false);
}

void GesRessources::HorDetail_Click()
{
    Frm_Horaire[0]->setVisible(false);
    Frm_Horaire[2]->setVisible(true);
}

void GesRessources::ShowProfileWeek()
{
    const Profile::Preferences prefs = Profile::ReadPreferences(4, true);
    // The flag is up only while premjour changes. It must be down again before LoadProfileRows,
    // because HScroll1_Scroll does nothing while it is set.
    FillingProfiles = true;
    premjour->setCurrentIndex(prefs.firstWeekday);
    FillingProfiles = false;
    Week->FirstWeekday = prefs.firstWeekday;
    // interval is a position in SnapChoices, not a number of minutes.
    Week->SnapMinutes = Profile::SnapChoices[prefs.interval];
    // The columns' captions follow the first weekday before the rows are sorted by them.
    Week->Redraw();
    // Emptied before the load, so that no ranges of the previous profile remain when no profile is
    // chosen or the read fails.
    ProfileRanges.clear();
    Tableau->setRowCount(0);
    // The read has already told its failure. An activated card closes at once; before that only
    // the request is recorded.
    if (!LoadProfileRows()) {
        if (Activated)
            closeCard();
        else
            CloseRequested = true;
        return;
    }
    // Taken after the load, which may have widened both hours to fit the profile's ranges.
    Week->FirstHour = HScroll1->value();
    Week->LastHour = HScroll2->value();
    Week->BackColour = prefs.backColour;
    Week->RangeColour = prefs.rangeColour;
    Week->DrawRanges = prefs.rangeColourValid;
    Week->Redraw();
}

bool GesRessources::LoadProfileRows()
{
    const int at = LibProfilHoraire->currentIndex();
    // Position 0 or no selection means no profile: the emptied ranges still go through
    // NormalizeRanges, so the total and the table are brought up to date too.
    if (at < 1) {
        NormalizeRanges();
        return true;
    }
    QString label;
    // A closed database counts as a failed read. Any result other than Failed goes on with the
    // ranges as they stand.
    const WorkTime::Read r = SharedDatabase ? Profile::LoadProfile(*SharedDatabase, CodeProfilHoraire->itemText(at).toLongLong(), &label, &ProfileRanges)
                                            : WorkTime::Read::Failed;
    if (r == WorkTime::Read::Failed) {
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture du profil"), Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
        return false;
    }
    NormalizeRanges();
    // The last hour is widened first, so the first hour is then worked out against the new last
    // hour.
    HScroll2_Scroll();
    HScroll1_Scroll();
    return true;
}

void GesRessources::NormalizeRanges()
{
    int total = 0;
    // Works on ProfileRanges in place and needs the captions of the week columns, which is why
    // ShowProfileWeek redraws the week before loading. The total it gives back is shown beside the
    // profile.
    Profile::NormalizeRanges(ProfileRanges, Week->captions, &total);
    TempsTotal->setText(Profile::TotalText(total));
    Profile::FillRangeTable(Tableau, ProfileRanges);
}

// The hours shown only widen while the card stays open.
void GesRessources::HScroll1_Scroll()
{
    if (FillingProfiles)
        return;
    // Setting the corrected value must not make the bar announce a change of its own.
    QSignalBlocker block(HScroll1);
    HScroll1->setValue(Profile::WidenFirstHour(HScroll1->value(), HScroll2->value(), ProfileRanges));
}

void GesRessources::HScroll2_Scroll()
{
    QSignalBlocker block(HScroll2);
    HScroll2->setValue(Profile::WidenLastHour(HScroll1->value(), HScroll2->value(), ProfileRanges));
}

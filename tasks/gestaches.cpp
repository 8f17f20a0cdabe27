// The task window: its controls and layout, the opening (first activation, lists, presets),
// the tab handler and the closing. Dates and slices are in gestaches_dates.cpp, the task's
// load, save and deletion in gestaches_record.cpp.

#include "tasks/gestaches.h"

#include "core/connection/registry.h"
#include "core/connection/scrambler.h"
#include "core/helpers/formbehaviour.h"
#include "core/helpers/general.h"
#include "core/helpers/locks.h"
#include "core/helpers/modapi.h"
#include "core/msgbox.h"
#include "core/helpers/images.h"
#include "core/helpers/pictures.h"
#include "core/helpers/storedchoice.h"
#include "core/sharedstate.h"
#include "core/widgets/clientwidgets.h"
#include "shell/entityterms.h"
#include "core/helpers/coderows.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kErr = QStringLiteral("Erreur");

// Hands back the same pointer with its concrete type, so a control can be created, named and
// stored in one expression.
template <typename W> W *named(W *w, const QString &name)
{
    w->setObjectName(name);
    return w;
}

// Builds the object name of one element of a control array: indexed("TxtHeures", 2) gives
// "TxtHeures_2".
QString indexed(const char *name, int i) { return QString::fromLatin1(name) + QLatin1Char('_') + QString::number(i); }

// Names one element of a control array and stores its position in the qxIndex property, so the
// index can be read from the widget itself without taking its name apart. Like named, it returns
// the pointer it was given.
template <typename W> W *member(W *w, const char *name, int i)
{
    w->setObjectName(indexed(name, i));
    w->setProperty("qxIndex", i);
    return w;
}

// A control that only carries a value between the window, its opener and the save.
template <typename W> W *hidden(W *w, const QString &name)
{
    // The explicit hide() matters: Qt shows the children of a window along with it, except those
    // that were hidden on purpose. These widgets are in no layout, so a visible one would lie over
    // the tabs.
    w->setObjectName(name);
    w->hide();
    return w;
}

// A report list whose rows are never edited in place; the id column has no width.
QTreeWidget *reportList(QWidget *parent, const QString &name, const QStringList &headers)
{
    // The id column is an ordinary column here. buildGeneralTab hides it for the client and
    // resource lists; the slice list and the recipient list have no such column.
    auto *t = named(new QTreeWidget(parent), name);
    t->setRootIsDecorated(false);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setHeaderLabels(headers);
    t->setAllColumnsShowFocus(true);
    return t;
}

// "Cliquez ici pour ..." words of the entity blocks.
QString agreementE(const EntityTermArray &t) { return EntityTerms::IsFeminine(t) ? QStringLiteral("e") : QString(); }

} // namespace

// Builds the controls and their connections. The lists and the task are read later, in
// firstActivation, when the window is first shown; the opener can therefore put a task number, a
// client or a resource in the hidden controls between construction and show.
GesTaches::GesTaches(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("GesTaches"));
    m_designTitle = QStringLiteral("Gestion des Tâches");
    setWindowTitle(m_designTitle);
    setSizeGripEnabled(true);

    // Hidden values.
    NoTache = hidden(new QLabel(this), QStringLiteral("NoTache"));
    RgOrig = hidden(new QLabel(this), QStringLiteral("RgOrig"));
    RgAlerte = hidden(new QLabel(this), QStringLiteral("RgAlerte"));
    MemoRessource = hidden(new QLabel(this), QStringLiteral("MemoRessource"));
    MemoClient = hidden(new QLabel(this), QStringLiteral("MemoClient"));
    MemoTypeTache = hidden(new QLabel(this), QStringLiteral("MemoTypeTache"));
    RgFract = hidden(new QLabel(this), QStringLiteral("RgFract"));
    YaUnePeriode = hidden(new QCheckBox(this), QStringLiteral("YaUnePeriode"));
    BlocTache = hidden(new QCheckBox(this), QStringLiteral("BlocTache"));
    AffMultiClient = hidden(new QCheckBox(this), QStringLiteral("AffMultiClient"));
    AffMultiRessource = hidden(new QCheckBox(this), QStringLiteral("AffMultiRessource"));
    ListEnvoi = hidden(new QListWidget(this), QStringLiteral("ListEnvoi"));
    CodeListUtil = hidden(new QListWidget(this), QStringLiteral("CodeListUtil"));
    DetPeriode = hidden(new QListWidget(this), QStringLiteral("DetPeriode"));
    CodeHorPredef = hidden(new QListWidget(this), QStringLiteral("CodeHorPredef"));
    CodeProjet = hidden(new QComboBox(this), QStringLiteral("CodeProjet"));
    CodeClient = hidden(new QComboBox(this), QStringLiteral("CodeClient"));
    CodeRessource = hidden(new QComboBox(this), QStringLiteral("CodeRessource"));
    CodeUtil = hidden(new QComboBox(this), QStringLiteral("CodeUtil"));

    // The labels are created before the tabs because the tab builders take them by index: each
    // setParent call moves one into its frame. A label that stays a child of the window itself has
    // no layout cell and would show in the window's top left corner.
    for (int i = 0; i < int(Lbl_Gene.size()); ++i)
        Lbl_Gene[size_t(i)] = member(new QLabel(this), "Lbl_Gene", i);

    SSTab1 = named(new QTabWidget(this), QStringLiteral("SSTab1"));
    auto *general = new QWidget;
    auto *billing = new QWidget;
    auto *alerts = new QWidget;
    SSTab1->addTab(general, QStringLiteral("&Général"));
    SSTab1->addTab(billing, QStringLiteral("&Facturation"));
    // A single & marks the shortcut letter and && is a literal ampersand, so this tab reads
    // "Alertes & état".
    SSTab1->addTab(alerts, QStringLiteral("&Alertes && état"));
    buildGeneralTab(general);
    buildBillingTab(billing);
    buildAlertTab(alerts);

    Valider = ClientWidgets::Button(this, QStringLiteral("Valider"), QStringLiteral("Valider"));
    Supprimer = ClientWidgets::Button(this, QStringLiteral("Supprimer"), QStringLiteral("Supprimer"));
    Quitter = ClientWidgets::Button(this, QStringLiteral("Quitter"), QStringLiteral("Quitter"));
    SendMail = ClientWidgets::Button(this, QStringLiteral("SendMail"), QStringLiteral("Mail"), QStringLiteral("Envoyer un mail de confirmation"));
    SendMail->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
    FormBehaviour::setCausesValidation(Quitter, false);
    connect(Valider, &QPushButton::clicked, this, &GesTaches::Valider_Click);
    connect(Supprimer, &QPushButton::clicked, this, &GesTaches::Supprimer_Click);
    connect(Quitter, &QPushButton::clicked, this, &GesTaches::Quitter_Click);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(SendMail);
    buttons->addStretch();
    for (QPushButton *b : {Valider, Supprimer, Quitter}) {
        b->setMinimumWidth(100);
        buttons->addWidget(b);
    }
    auto *v = new QVBoxLayout(this);
    v->addWidget(SSTab1, 1);
    v->addLayout(buttons);

    // Both calls use controls through their member pointers, so they have to follow the tab
    // builders and the buttons. captionsFromTerms replaces label texts and tooltips;
    // installBehaviour connects the fields and hands them over in navigation order.
    captionsFromTerms();
    installBehaviour();
    resize(860, 700);
    // Only a save or a delete of this window asks its opener to redraw.
    PlanningNeedsRedraw = false;
}

// --- Layout ------------------------------------------------------------------------------------

void GesTaches::buildTimePair(int i, QWidget *parent)
{
    // One time entry: hours, a colon and minutes inside a frame that looks like a single box, with
    // a narrow scroll bar as its spin button. Pairs 0 and 1 are the start and end of the single
    // period, pairs 2 and 3 those of the slice being entered; index i is the same in TxtHeures,
    // TxtMinutes, Lbl_Tiret, PicHeure and VscrollHeure.
    auto *pic = member(new QFrame(parent), "PicHeure", i);
    pic->setFrameShape(QFrame::StyledPanel);
    pic->setFrameShadow(QFrame::Sunken);
    pic->setAutoFillBackground(true);
    pic->setBackgroundRole(QPalette::Base);
    auto *h = new QHBoxLayout(pic);
    h->setContentsMargins(2, 1, 2, 1);
    h->setSpacing(0);
    TxtHeures[size_t(i)] = member(new QLineEdit(pic), "TxtHeures", i);
    Lbl_Tiret[size_t(i)] = member(new QLabel(QStringLiteral(":"), pic), "Lbl_Tiret", i);
    TxtMinutes[size_t(i)] = member(new QLineEdit(pic), "TxtMinutes", i);
    // The inner boxes lose their own frame because PicHeure draws the one around the pair. Three
    // characters are accepted and the width is measured on "000", so a third digit is visible
    // while it is typed.
    for (QLineEdit *e : {TxtHeures[size_t(i)], TxtMinutes[size_t(i)]}) {
        e->setFrame(false);
        e->setMaxLength(3);
        e->setAlignment(Qt::AlignCenter);
        e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("000")) + 4);
        e->setText(QStringLiteral("00"));
    }
    h->addWidget(TxtHeures[size_t(i)]);
    h->addWidget(Lbl_Tiret[size_t(i)]);
    h->addWidget(TxtMinutes[size_t(i)]);
    PicHeure[size_t(i)] = pic;
    auto *sb = member(new QScrollBar(Qt::Vertical, parent), "VscrollHeure", i);
    // The bar rests on 1, the middle of its three values, so one step is possible each way: the up
    // arrow gives 0 and the down arrow gives 2. At an end of the range a further click that way
    // would change no value and send no signal. The handler is connected after setValue, so
    // building the pair does not call it.
    sb->setRange(0, 2);
    sb->setValue(1);
    sb->setPageStep(1);
    // Without focus of its own, the bar leaves the cursor in the box being edited when its arrows
    // are clicked.
    sb->setFocusPolicy(Qt::NoFocus);
    // The height is taken from the frame's size hint, which counts the boxes only once they are in
    // its layout. This line must therefore stay after the three addWidget calls.
    sb->setFixedSize(16, pic->sizeHint().height() + 4);
    VscrollHeure[size_t(i)] = sb;
    connect(sb, &QScrollBar::valueChanged, this, [this, i](int value) { VscrollHeure_Change(i, value); });
}

// Lays out one period on two grid rows, the start with the day count and the end with the hour
// count. Group 0 is the single period and group 1 the slice entry. The labels, dates, time pairs
// and counts of the group must exist already, since their pointers are read here. Column 4 is left
// empty and serves the callers as a gap.
void GesTaches::placePeriod(QGridLayout *g, int row, int group)
{
    // Start and end: label, date, time pair with its spin button, then the count.
    QLineEdit *dates[2] = {group == 0 ? DtDebut : DtDebFract, group == 0 ? DtFin : DtFinFract};
    QLineEdit *counts[2] = {NbJours[size_t(group)], NbHeures[size_t(group)]};
    for (int k = 0; k < 2; ++k) {
        // Each group owns two time pairs and four labels, the captions of the counts coming two
        // after those of the dates. For group 1 and k = 1 this gives pair 3, label 5 ("Fin :") and
        // label 7 ("Nb Heures :").
        const size_t pair = size_t(2 * group + k), label = size_t(4 * group + k);
        g->addWidget(Lbl_Dates[label], row + k, 0);
        g->addWidget(dates[k], row + k, 1);
        g->addWidget(PicHeure[pair], row + k, 2);
        g->addWidget(VscrollHeure[pair], row + k, 3);
        g->addWidget(Lbl_Dates[label + 2], row + k, 5);
        g->addWidget(counts[k], row + k, 6);
    }
}

// Creates the seven frames of the first tab. Frames 0 to 2 get their place here for good; frames 3
// to 6 only get their contents, because ArrangeGeneralTab puts them into m_lower and moves them
// when the task switches between a single period and slices. Within a frame the controls come
// before the call to placePeriod, which reads their pointers.
void GesTaches::buildGeneralTab(QWidget *tab)
{
    for (int i = 0; i < 7; ++i)
        frm_gene[size_t(i)] = member(new QGroupBox(tab), "frm_gene", i);

    // 0: type, urgency, project. The column after each combo keeps room for its editor button.
    QGroupBox *f0 = frm_gene[0];
    LibTache = named(new QComboBox(f0), QStringLiteral("LibTache"));
    LibUrgence = named(new QComboBox(f0), QStringLiteral("LibUrgence"));
    LibProjet = named(new QComboBox(f0), QStringLiteral("LibProjet"));
    Lbl_Gene[0]->setParent(f0);
    Lbl_Gene[0]->setText(QStringLiteral("Urgence :"));
    Lbl_Gene[4]->setParent(f0);
    Lbl_Gene[4]->setText(QStringLiteral("Projet :"));
    Lbl_Gene[2]->setParent(f0);
    DetTache = ClientWidgets::Button(f0, QStringLiteral("DetTache"), QStringLiteral("..."));
    DetUrgence = ClientWidgets::Button(f0, QStringLiteral("DetUrgence"), QStringLiteral("..."),
                        QStringLiteral("Cliquez ici pour créer/modifier une urgence"));
    DetProjet = ClientWidgets::Button(f0, QStringLiteral("DetProjet"), QStringLiteral("..."), QStringLiteral("Cliquez ici pour créer/modifier un projet"));
    for (QPushButton *b : {DetTache, DetUrgence, DetProjet})
        b->setFixedWidth(34);
    auto *g0 = new QGridLayout(f0);
    g0->addWidget(Lbl_Gene[2], 0, 0);
    g0->addWidget(LibTache, 0, 1);
    g0->addWidget(DetTache, 0, 2);
    g0->addWidget(Lbl_Gene[0], 0, 3);
    g0->addWidget(LibUrgence, 0, 4);
    g0->addWidget(DetUrgence, 0, 5);
    g0->addWidget(Lbl_Gene[4], 1, 0);
    g0->addWidget(LibProjet, 1, 1);
    g0->addWidget(DetProjet, 1, 2);
    g0->setColumnStretch(1, 3);
    g0->setColumnStretch(4, 2);
    g0->setColumnMinimumWidth(2, 34);
    g0->setColumnMinimumWidth(5, 34);

    // 1: clients, one in the combo or several in the list.
    QGroupBox *f1 = frm_gene[1];
    Lbl_Gene[1]->setParent(f1);
    LibClient = named(new QComboBox(f1), QStringLiteral("LibClient"));
    ListClient = reportList(f1, QStringLiteral("ListClient"), {QStringLiteral("Libellé"), QStringLiteral("NoId")});
    Btn_DetCli = ClientWidgets::Button(f1, QStringLiteral("Btn_DetCli"), QStringLiteral("..."));
    AjoutClient = ClientWidgets::Button(f1, QStringLiteral("AjoutClient"), QStringLiteral("+"));
    SuppClient = ClientWidgets::Button(f1, QStringLiteral("SuppClient"), QStringLiteral("-"));
    for (QPushButton *b : {Btn_DetCli, AjoutClient, SuppClient})
        b->setFixedWidth(34);
    // The combo and the list share one place: only one of them is shown.
    auto *g1 = new QGridLayout(f1);
    g1->addWidget(Lbl_Gene[1], 0, 0);
    g1->addWidget(LibClient, 0, 1);
    g1->addWidget(ListClient, 0, 1);
    auto *cb = new QHBoxLayout;
    cb->addWidget(AjoutClient, 0, Qt::AlignTop);
    cb->addWidget(SuppClient, 0, Qt::AlignTop);
    cb->addWidget(Btn_DetCli, 0, Qt::AlignTop);
    g1->addLayout(cb, 0, 2, Qt::AlignTop);
    g1->setColumnStretch(1, 1);
    g1->setColumnMinimumWidth(0, 90);
    // Room for three buttons of 34 pixels and the gaps between them, 114 in all. The column keeps
    // this width when the remove button is hidden, so the combo or list beside it does not change
    // size. Frame 2 uses the same figures, which keeps both blocks aligned.
    g1->setColumnMinimumWidth(2, 3 * 34 + 12);

    // 2: resources.
    QGroupBox *f2 = frm_gene[2];
    Lbl_Gene[3]->setParent(f2);
    LibRessource = named(new QComboBox(f2), QStringLiteral("LibRessource"));
    ListRessource = reportList(f2, QStringLiteral("ListRessource"), {QStringLiteral("Libellé"), QStringLiteral("NoId")});
    AjoutRessource = ClientWidgets::Button(f2, QStringLiteral("AjoutRessource"), QStringLiteral("+"));
    SuppRessource = ClientWidgets::Button(f2, QStringLiteral("SuppRessource"), QStringLiteral("-"));
    AjoutEquipe = ClientWidgets::Button(f2, QStringLiteral("AjoutEquipe"), QString(), QStringLiteral("Cliquez ici pour ajouter une équipe"));
    AjoutEquipe->setIcon(Pictures::icon(Pictures::Kind::Group));
    for (QPushButton *b : {AjoutRessource, SuppRessource, AjoutEquipe})
        b->setFixedWidth(34);
    auto *g2 = new QGridLayout(f2);
    g2->addWidget(Lbl_Gene[3], 0, 0);
    g2->addWidget(LibRessource, 0, 1);
    g2->addWidget(ListRessource, 0, 1);
    auto *rb = new QHBoxLayout;
    rb->addWidget(AjoutRessource, 0, Qt::AlignTop);
    rb->addWidget(SuppRessource, 0, Qt::AlignTop);
    rb->addWidget(AjoutEquipe, 0, Qt::AlignTop);
    g2->addLayout(rb, 0, 2, Qt::AlignTop);
    g2->setColumnStretch(1, 1);
    g2->setColumnMinimumWidth(0, 90);
    g2->setColumnMinimumWidth(2, 3 * 34 + 12);
    // The second column holds the number of the client or resource. It is hidden from the user but
    // remains readable from the row, and the capped height keeps several entries from pushing the
    // period and comment frames down.
    for (QTreeWidget *t : {ListClient, ListRessource}) {
        t->setColumnWidth(0, 420);
        t->setColumnHidden(1, true);
        t->setMaximumHeight(96);
    }

    // 3: the single period.
    QGroupBox *f3 = frm_gene[3];
    const char *dateCaptions[4] = {"Début :", "Fin :", "Nb Jours :", "Nb Heures :"};
    // Eight labels for two periods: 0 to 3 belong to the single period in frame 3, 4 to 7 to the
    // slice entry in frame 5. The caption repeats every four, so label 6 takes caption 2, "Nb
    // Jours :".
    for (int i = 0; i < 8; ++i)
        Lbl_Dates[size_t(i)] = member(new QLabel(QString::fromUtf8(dateCaptions[i % 4]), i < 4 ? f3 : frm_gene[5]), "Lbl_Dates", i);
    DtDebut = named(new QLineEdit(f3), QStringLiteral("DtDebut"));
    DtFin = named(new QLineEdit(f3), QStringLiteral("DtFin"));
    buildTimePair(0, f3);
    buildTimePair(1, f3);
    NbJours[0] = member(new QLineEdit(f3), "NbJours", 0);
    NbHeures[0] = member(new QLineEdit(f3), "NbHeures", 0);
    // Box 0 opens the slices and its state is what ArrangeGeneralTab reads to choose the layout.
    // Box 1, created with the slice frame, carries the caption for going back; each calls
    // Fractionnement_Click with its own index.
    Fractionnement[0] = member(new QCheckBox(QStringLiteral("Fractionner"), f3), "Fractionnement", 0);
    Btn_Periodicite = ClientWidgets::Button(f3, QStringLiteral("Btn_Periodicite"), QStringLiteral("Périodicité"));
    ChkHorPredef = named(new QCheckBox(QStringLiteral("Horaire Prédéfini"), f3), QStringLiteral("ChkHorPredef"));
    LibHorPredef = named(new QComboBox(f3), QStringLiteral("LibHorPredef"));
    auto *g3 = new QGridLayout(f3);
    placePeriod(g3, 0, 0);
    g3->addWidget(Fractionnement[0], 0, 8);
    g3->addWidget(Btn_Periodicite, 1, 8);
    g3->addWidget(ChkHorPredef, 2, 0, 1, 2);
    g3->addWidget(LibHorPredef, 2, 2, 1, 5);
    g3->setColumnMinimumWidth(4, 12);
    g3->setColumnMinimumWidth(7, 12);
    g3->setColumnStretch(9, 1);

    // 4: the comment.
    QGroupBox *f4 = frm_gene[4];
    f4->setTitle(QStringLiteral("Commentaire"));
    Commentaire = named(new QPlainTextEdit(f4), QStringLiteral("Commentaire"));
    // By default a QPlainTextEdit inserts a tab character; here the Tab key goes on to the next
    // field, as in the single-line boxes.
    Commentaire->setTabChangesFocus(true);
    (new QVBoxLayout(f4))->addWidget(Commentaire);

    // 5: the time slices.
    QGroupBox *f5 = frm_gene[5];
    ListView1 = reportList(f5, QStringLiteral("ListView1"),
                           {QStringLiteral("Du"), QStringLiteral("Heure"), QStringLiteral("Au"), QStringLiteral("Heure"),
                            QStringLiteral("NbJours"), QStringLiteral("NbHeures")});
    // The column widths come from sample texts in the list's own font, so they follow the user's
    // font size. A date sample has eleven characters for a ten-character date, which leaves a
    // small margin.
    const QFontMetrics fm = ListView1->fontMetrics();
    const int widths[6] = {fm.horizontalAdvance(QStringLiteral("00/00/00000")), fm.horizontalAdvance(QStringLiteral("Heure00")),
                           fm.horizontalAdvance(QStringLiteral("00/00/00000")), fm.horizontalAdvance(QStringLiteral("Heure00")),
                           fm.horizontalAdvance(QStringLiteral("NbJours00")), fm.horizontalAdvance(QStringLiteral("NbHeures00"))};
    for (int c = 0; c < 6; ++c)
        ListView1->setColumnWidth(c, widths[c]);
    ListView1->setMinimumHeight(fm.height() * 7);
    // A tree view normally stretches its last column over the free width; switched off, NbHeures
    // keeps the width measured above.
    ListView1->header()->setStretchLastSection(false);
    ListView1->headerItem()->setTextAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
    ListView1->headerItem()->setTextAlignment(5, Qt::AlignRight | Qt::AlignVCenter);
    DtDebFract = named(new QLineEdit(f5), QStringLiteral("DtDebFract"));
    DtFinFract = named(new QLineEdit(f5), QStringLiteral("DtFinFract"));
    buildTimePair(2, f5);
    buildTimePair(3, f5);
    NbJours[1] = member(new QLineEdit(f5), "NbJours", 1);
    NbHeures[1] = member(new QLineEdit(f5), "NbHeures", 1);
    Valid_Fract = ClientWidgets::Button(f5, QStringLiteral("Valid_Fract"), QString(), QStringLiteral("Cliquez ici pour valider la période"));
    Aba_Fract = ClientWidgets::Button(f5, QStringLiteral("Aba_Fract"), QString(), QStringLiteral("Cliquez ici pour abandonner la saisie"));
    Supp_Fract = ClientWidgets::Button(f5, QStringLiteral("Supp_Fract"), QString(), QStringLiteral("Cliquez ici pour supprimer la période"));
    Valid_Fract->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    Aba_Fract->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    Supp_Fract->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    Fractionnement[1] = member(new QCheckBox(QStringLiteral("Annuler le Fractionnement"), f5), "Fractionnement", 1);
    auto *g5 = new QGridLayout(f5);
    g5->addWidget(ListView1, 0, 0, 1, 9);
    // The list fills row 0 over all nine columns, the entry takes rows 1 and 2, and the buttons go
    // to row 3. Only row 0 and column 8 stretch, so extra space goes to the list and the entry
    // boxes stay together.
    placePeriod(g5, 1, 1);
    auto *fb = new QHBoxLayout;
    for (QPushButton *b : {Valid_Fract, Aba_Fract, Supp_Fract}) {
        b->setFixedSize(30, 26);
        fb->addWidget(b);
    }
    fb->addStretch();
    fb->addWidget(Fractionnement[1]);
    g5->addLayout(fb, 3, 0, 1, 9);
    g5->setColumnMinimumWidth(4, 12);
    g5->setColumnStretch(8, 1);
    g5->setRowStretch(0, 1);

    // 6: the periodicity, in the place of the single period.
    QGroupBox *f6 = frm_gene[6];
    LblPeriodicite = named(new QLabel(f6), QStringLiteral("LblPeriodicite"));
    LblPeriodicite->setWordWrap(true);
    Btn_ModifPeriode = ClientWidgets::Button(f6, QStringLiteral("Btn_ModifPeriode"), QStringLiteral("Modifier la périodicité"));
    Btn_Finperiodicite = ClientWidgets::Button(f6, QStringLiteral("Btn_Finperiodicite"), QStringLiteral("Annuler la périodicité"));
    auto *g6 = new QGridLayout(f6);
    g6->addWidget(LblPeriodicite, 0, 0, 2, 1);
    g6->addWidget(Btn_ModifPeriode, 0, 1);
    g6->addWidget(Btn_Finperiodicite, 1, 1);
    g6->setColumnStretch(0, 1);
    connect(Btn_Periodicite, &QPushButton::clicked, this, &GesTaches::Btn_Periodicite_Click);
    connect(Btn_ModifPeriode, &QPushButton::clicked, this, &GesTaches::Btn_ModifPeriode_Click);
    connect(Btn_Finperiodicite, &QPushButton::clicked, this, &GesTaches::Btn_Finperiodicite_Click);

    for (QLineEdit *e : {DtDebut, DtFin, DtDebFract, DtFinFract}) {
        e->setMaxLength(10);
        e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 10);
    }
    // These boxes accept twelve characters but are only as wide as "00000,00" plus a margin; a
    // longer number scrolls inside its box. The right alignment matches the headers of the two
    // count columns in the slice list.
    for (QLineEdit *e : {NbJours[0], NbHeures[0], NbJours[1], NbHeures[1]}) {
        e->setMaxLength(12);
        e->setAlignment(Qt::AlignRight);
        e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("00000,00")) + 10);
    }
    // The window starts with the single period. An explicit hide() survives the showing of the
    // window, so the periodicity and the slices stay out of sight until something shows them.
    f6->hide();
    f5->hide();

    // The grid stays empty here and is kept in m_lower so that ArrangeGeneralTab can fill it again
    // on each change. It takes the tab's spare height, the three frames above it keeping their
    // natural size.
    auto *lower = new QGridLayout;
    lower->setContentsMargins(0, 0, 0, 0);
    m_lower = lower;
    auto *v = new QVBoxLayout(tab);
    v->addWidget(f0);
    v->addWidget(f1);
    v->addWidget(f2);
    v->addLayout(lower, 1);
}

// Two frames: the alert with its lead time, comment and recipients, and the state of the task. The
// single recipient (LibUtil) and the list (ListUtil) have separate grid rows, but
// ShowRecipientControls leaves just one of them visible, and a hidden widget takes no height.
void GesTaches::buildAlertTab(QWidget *tab)
{
    QGroupBox *a0 = Frm_Alerte[0] = member(new QGroupBox(QStringLiteral("Alerte"), tab), "Frm_Alerte", 0);
    QGroupBox *a1 = Frm_Alerte[1] = member(new QGroupBox(QStringLiteral("État"), tab), "Frm_Alerte", 1);
    Lbl_Gene[9]->setParent(a0);
    Lbl_Gene[9]->setText(QStringLiteral("Rappeler :"));
    Lbl_Gene[10]->setParent(a0);
    Lbl_Gene[10]->setText(QStringLiteral("Commentaire :"));
    Lbl_Gene[11]->setParent(a0);
    Lbl_Gene[11]->setText(QStringLiteral("Avant le début de la tâche"));
    AlerteAvant = named(new QComboBox(a0), QStringLiteral("AlerteAvant"));
    CommentAlerte = named(new QLineEdit(a0), QStringLiteral("CommentAlerte"));
    Label1 = named(new QLabel(QStringLiteral("Alerte destinée à :"), a0), QStringLiteral("Label1"));
    LibUtil = named(new QComboBox(a0), QStringLiteral("LibUtil"));
    LibUtil->setToolTip(QStringLiteral("Sélectionnez le destinataire du message"));
    ListUtil = reportList(a0, QStringLiteral("ListUtil"), {QStringLiteral("Libellé")});
    ListUtil->setToolTip(QStringLiteral("Liste des destinataires du message"));
    ListUtil->setMaximumHeight(110);
    AjoutGroupe = ClientWidgets::Button(a0, QStringLiteral("AjoutGroupe"), QStringLiteral("+"), QStringLiteral("Cliquez ici pour ajouter un destinataire au message"));
    SuppGroupe = ClientWidgets::Button(a0, QStringLiteral("SuppGroupe"), QStringLiteral("-"), QStringLiteral("Cliquez ici pour supprimer le destinataire sélectionné"));
    for (QPushButton *b : {AjoutGroupe, SuppGroupe})
        b->setFixedWidth(34);
    auto *g = new QGridLayout(a0);
    g->addWidget(Lbl_Gene[9], 0, 0);
    g->addWidget(AlerteAvant, 0, 1);
    g->addWidget(Lbl_Gene[11], 0, 2, 1, 2);
    g->addWidget(Lbl_Gene[10], 1, 0);
    g->addWidget(CommentAlerte, 1, 1, 1, 3);
    g->addWidget(Label1, 2, 0, Qt::AlignTop);
    g->addWidget(LibUtil, 2, 1, 1, 2);
    g->addWidget(ListUtil, 3, 1, 1, 2);
    auto *rb = new QVBoxLayout;
    rb->addWidget(AjoutGroupe);
    rb->addWidget(SuppGroupe);
    rb->addStretch();
    g->addLayout(rb, 2, 3, 2, 1);
    g->setColumnStretch(2, 1);
    // Entry 0 means no alert and -1 is an emptied combo; in both cases the words "before the start
    // of the task" would have nothing to refer to and are hidden.
    connect(AlerteAvant, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int entry) { Lbl_Gene[11]->setVisible(entry > 0); });
    // activated is sent for a choice made by the user and not for setCurrentIndex, so code that
    // fills or presets this combo has to set RecipientIndex itself, as FillRecipients does.
    connect(LibUtil, qOverload<int>(&QComboBox::activated), this, [this] { SelectRecipient(); });

    CheckEffect = named(new QCheckBox(QStringLiteral("Tâche effectuée"), a1), QStringLiteral("CheckEffect"));
    Lbl_Gene[5]->setParent(a1);
    Lbl_Gene[5]->setText(QStringLiteral("Date de réalisation de la tâche :"));
    Lbl_Gene[6]->setParent(a1);
    Lbl_Gene[6]->setText(QStringLiteral("Commentaire :"));
    DateEffect = named(new QLineEdit(a1), QStringLiteral("DateEffect"));
    DateEffect->setMaxLength(10);
    DateEffect->setFixedWidth(DateEffect->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 10);
    CommentEffect = named(new QPlainTextEdit(a1), QStringLiteral("CommentEffect"));
    CommentEffect->setTabChangesFocus(true);
    auto *g1 = new QGridLayout(a1);
    g1->addWidget(CheckEffect, 0, 0, 1, 2);
    g1->addWidget(Lbl_Gene[5], 1, 0);
    g1->addWidget(DateEffect, 1, 1, Qt::AlignLeft);
    g1->addWidget(Lbl_Gene[6], 2, 0, Qt::AlignTop);
    g1->addWidget(CommentEffect, 2, 1);
    g1->setColumnStretch(1, 1);

    auto *v = new QVBoxLayout(tab);
    v->addWidget(a0);
    v->addWidget(a1, 1);
}

// Writes the captions and tooltips that name a task, client or resource, from the configurable
// term arrays. Entry 0 of an array is used as the singular and entry 1 as the plural, and the
// gender and elision of the word decide the articles around it. The controls written to are those
// made by buildGeneralTab, so this runs after it.
void GesTaches::captionsFromTerms()
{
    const QString task = TaskTerms[0];
    const QString ofTask = EntityTerms::OfSingular(TaskTerms);
    Lbl_Gene[1]->setText(ClientTerms[0] + QStringLiteral(" :"));
    Lbl_Gene[2]->setText(task + QStringLiteral(" :"));
    Lbl_Gene[3]->setText(ResourceTerms[0] + QStringLiteral(" :"));
    ListRessource->setToolTip(QStringLiteral("Liste des ") + ResourceTerms[1] + QStringLiteral(" nécessaires à l'accomplissement ") + ofTask);
    ListClient->setToolTip(QStringLiteral("Liste des ") + ClientTerms[1] + QStringLiteral(" nécessaires à l'accomplissement ") + ofTask);
    LibRessource->setToolTip(QStringLiteral("Sélectionnez un") + agreementE(ResourceTerms) + QLatin1Char(' ') + ResourceTerms[0]
                             + QStringLiteral(" pour ") + EntityTerms::TheSingular(TaskTerms));
    LibClient->setToolTip(QStringLiteral("Sélectionnez un") + agreementE(ClientTerms) + QLatin1Char(' ') + ClientTerms[0]
                          + QStringLiteral(" pour ") + EntityTerms::TheSingular(TaskTerms));
    Btn_DetCli->setToolTip(QStringLiteral("Appeler la fiche ") + ClientTerms[0]);
    // "Cliquez ici pour retirer le client de la tâche", "... ajouter un client à la tâche".
    auto removeTip = [&](const EntityTermArray &t) {
        // The article carries its own space: "l" is followed by "'" before a word that elides, by
        // "a " for a feminine one and by "e " otherwise. Elision is tested first, because it hides
        // the gender.
        const QString article = EntityTerms::Elides(t) ? QStringLiteral("'") : EntityTerms::IsFeminine(t) ? QStringLiteral("a ") : QStringLiteral("e ");
        return QStringLiteral("Cliquez ici pour retirer l") + article + t[0] + QLatin1Char(' ') + ofTask;
    };
    auto addTip = [&](const EntityTermArray &t) {
        return QStringLiteral("Cliquez ici pour ajouter un") + agreementE(t) + QLatin1Char(' ') + t[0] + QStringLiteral(" à ")
               + EntityTerms::TheSingular(TaskTerms);
    };
    SuppRessource->setToolTip(removeTip(ResourceTerms));
    SuppClient->setToolTip(removeTip(ClientTerms));
    AjoutRessource->setToolTip(addTip(ResourceTerms));
    AjoutClient->setToolTip(addTip(ClientTerms));
    // "d'" and "de " follow the same rule as the article above: the space belongs to the long
    // form, so the term can be appended directly.
    DetTache->setToolTip(QStringLiteral("Cliquez ici pour créer/modifier un type ") + (EntityTerms::Elides(TaskTerms) ? QStringLiteral("d'") : QStringLiteral("de ")) + task);
    const QString typeOf = EntityTerms::Elides(TaskTerms) ? QStringLiteral("d'") : QStringLiteral("de ");
    LibTache->setToolTip(QStringLiteral("Sélectionnez un type de tâche ") + typeOf + task);
    LibUrgence->setToolTip(QStringLiteral("Sélectionnez l'urgence ") + ofTask);
    Btn_Periodicite->setToolTip(QStringLiteral("Cliquez ici pour créer un") + agreementE(TaskTerms) + QLatin1Char(' ') + task
                                + QStringLiteral(" périodique"));
}

void GesTaches::installBehaviour()
{
    // The order of this list is the order in which the fields are handed to the navigation: first
    // the general tab from top to bottom, including the slice entry, then the alert tab. A new
    // field of these tabs has to be inserted at its place here.
    QList<QWidget *> fields{LibTache, LibUrgence, LibProjet, LibClient, ListClient, LibRessource, ListRessource,
                            DtDebut, TxtHeures[0], TxtMinutes[0], DtFin, TxtHeures[1], TxtMinutes[1],
                            NbJours[0], NbHeures[0], Fractionnement[0], ChkHorPredef, LibHorPredef, Commentaire,
                            ListView1, DtDebFract, TxtHeures[2], TxtMinutes[2], DtFinFract, TxtHeures[3], TxtMinutes[3],
                            NbJours[1], NbHeures[1], Fractionnement[1],
                            AlerteAvant, CommentAlerte, LibUtil, ListUtil, CheckEffect, DateEffect, CommentEffect};
    // Esc in the first field leaves the window without saving, as Quitter does.
    FormBehaviour::installFieldNavigation(fields, [this] { Quitter_Click(); });
    FormBehaviour::installSelectAllOnEntryForChildren(this);
    FormBehaviour::installSelectAllOnEntry(Commentaire);
    FormBehaviour::installSelectAllOnEntry(CommentEffect);

    for (QLineEdit *box : {DtDebut, DtFin, DtDebFract, DtFinFract}) {
        // textChanged is also sent when the program writes the text, so a date filled in by code
        // marks its box in m_changed just as typing does. The leave check returns true whatever
        // DateBox_Validate does with the text.
        connect(box, &QLineEdit::textChanged, this, [this, box] { m_changed[box] = true; });
        FormBehaviour::setLeaveCheck(box, [this, box] {
            DateBox_Validate(box);
            return true;
        });
    }
    // Covers eight boxes, hours and minutes of four pairs. The lambdas capture i, minutes and box
    // by value, because they run long after the loop variables are gone.
    for (int i = 0; i < 4; ++i) {
        for (bool minutes : {false, true}) {
            QLineEdit *box = minutes ? TxtMinutes[size_t(i)] : TxtHeures[size_t(i)];
            connect(box, &QLineEdit::textChanged, this, [this, box] { m_changed[box] = true; });
            FormBehaviour::setLeaveCheck(box, [this, i, minutes] {
                TimeBox_Validate(i, minutes);
                return true;
            });
            box->installEventFilter(this);
        }
    }
    for (QLineEdit *box : {NbJours[0], NbHeures[0], NbJours[1], NbHeures[1]})
        FormBehaviour::setLeaveCheck(box, [this, box] {
            CountBox_Validate(box);
            return true;
        });
    FormBehaviour::setLeaveCheck(DateEffect, [this] {
        DateEffect->setText(General::CompleteDateText(DateEffect->text(), 1));
        return true;
    });
    DateEffect->installEventFilter(this);

    // clicked reports the user's click only. Code that calls setChecked on these boxes does not
    // run the handler and has to call it when its effects are wanted.
    connect(Fractionnement[0], &QCheckBox::clicked, this, [this] { Fractionnement_Click(0); });
    connect(Fractionnement[1], &QCheckBox::clicked, this, [this] { Fractionnement_Click(1); });
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { ListView1_DblClick(); });
    ListView1->installEventFilter(this);
    connect(Valid_Fract, &QPushButton::clicked, this, &GesTaches::Valid_Fract_Click);
    connect(Aba_Fract, &QPushButton::clicked, this, &GesTaches::Aba_Fract_Click);
    connect(Supp_Fract, &QPushButton::clicked, this, &GesTaches::Supp_Fract_Click);
    // The same holds here, which is why firstActivation calls ChkHorPredef_Click itself after
    // clearing the box.
    connect(ChkHorPredef, &QCheckBox::clicked, this, &GesTaches::ChkHorPredef_Click);
    // Unlike clicked, currentIndexChanged is also sent for changes made by the program, so filling
    // or presetting LibHorPredef reaches the handler unless its signals are blocked.
    connect(LibHorPredef, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { LibHorPredef_Click(); });
    connect(SSTab1, &QTabWidget::currentChanged, this, [this] { SSTab1_Click(); });
    installLinkBehaviour();
    installCostBehaviour();
}

// --- Opening -----------------------------------------------------------------------------------

void GesTaches::showEvent(QShowEvent *e)
{
    // The shared flag TaskFormOpen goes up with the window and comes down in closeEvent. The call
    // to Form_Activate does the whole opening on the first show; on a later one it only refreshes
    // which controls are enabled.
    QDialog::showEvent(e);
    TaskFormOpen = true;
    Form_Activate();
}

// Activation events are acted on only once the opening has succeeded. While firstActivation runs,
// Activated is still false, so a message box that closes and reactivates the window cannot start
// the opening a second time.
bool GesTaches::event(QEvent *e)
{
    // A modal child window that closes activates this window again.
    if (e->type() == QEvent::WindowActivate && Activated) {
        // The base class handles the activation before Form_Activate changes which controls are
        // enabled, and its result is what the caller gets.
        const bool r = QDialog::event(e);
        Form_Activate();
        return r;
    }
    return QDialog::event(e);
}

// Runs the opening once, then, on this and each later activation, sets the enabled state of the
// frames and buttons again. firstActivation tells of success through Activated alone, so it is
// tested again after the call.
void GesTaches::Form_Activate()
{
    if (!Activated) {
        // A failed opening has already queued its close. If the window is shown or activated
        // before that close runs, the opening must not be tried again.
        if (CloseRequested)
            return;
        firstActivation();
        if (!Activated)
            return;
    }
    SSTab1_Click();
    // Read here rather than once at the opening, so the two buttons are disabled again after
    // whatever a child window or handler changed in the meantime. firstActivation takes care of
    // Supprimer only.
    if (readOnly()) {
        Valider->setEnabled(false);
        Supprimer->setEnabled(false);
    }
}

// All three conditions are needed: the task is blocked, user management is on and the user is no
// administrator. With user management off, a blocked task stays editable for everyone.
bool GesTaches::readOnly() const { return BlocTache->isChecked() && UserManagementOn && !CurrentUserIsAdmin; }

// Gives up the window after a failed opening. CloseRequested is set at once, so Form_Activate and
// the checks in firstActivation see it before the window has really closed.
void GesTaches::unload()
{
    CloseRequested = true;
    // The close waits for the next turn of the event loop, because the failure usually happens
    // inside showEvent, where the window is still being shown. With this as the timer's context,
    // the call is dropped if the window is destroyed first. close() goes through closeEvent, which
    // gives back a lock already taken.
    QTimer::singleShot(0, this, [this] {
        close();
        deleteLater();
    });
}

// The whole opening, in a fixed order: fill the lists, choose the presets left by the opener, lock
// and load an existing task, then reset the cost and income entries. The lists come before the
// load because selections are made by searching their rows. Any step that fails closes the window
// through unload and leaves Activated false; the last steps run only when everything before them
// worked.
void GesTaches::firstActivation()
{
    auto fail = [this] {
        unload();
    };
    // This must be the first read: FillTaskTypes tests SharedDatabase for null, while the fills of
    // urgencies, projects, clients, resources and recipients use the pointer directly.
    if (!FillTaskTypes())
        return fail();
    ImagesFolder = Images::ImagesFolder();
    AlerteAvant->clear();
    AlerteAvant->addItems(Tasks::AlertLeadCaptions());
    AlerteAvant->setCurrentIndex(0);
    Lbl_Gene[11]->setVisible(false);
    SSTab1->setCurrentIndex(0);
    AffMultiClient->setChecked(false);
    AffMultiRessource->setChecked(false);
    ArrangeGeneralTab();
    ResourceKeyCounter = ClientKeyCounter = SliceKeyCounter = 0;
    if (NoTache->text().isEmpty())
        Supprimer->setEnabled(false);
    ClearSliceEntry();
    CheckEffect->setChecked(false);
    DateEffect->clear();
    CommentEffect->clear();

    if (!FillClientChoice() || !LoadPlanningHours())
        return fail();
    // CodeClient holds the client numbers in the row order of LibClient, so the row of the number
    // is the row of the label. ClientIndex counts from 1: a match on row 4 gives 5. Without a
    // match, row 0 chosen by FillClientChoice stays, the entry for no client.
    for (int i = 0; i < CodeClient->count(); ++i)
        if (CodeClient->itemText(i) == MemoClient->text()) {
            LibClient->setCurrentIndex(i);
            ClientIndex = i + 1;
            break;
        }
    // Index 1 is the entry for no client, which has no record to open, so the details button
    // appears from index 2 on.
    Btn_DetCli->setVisible(ClientIndex > 1);
    if (!FillProjects() || !FillRecipients())
        return fail();
    ShowRecipientControls();
    if (!FillResourceChoice() || !FillUrgencies() || !FillPredefinedHours() || !FillCostItems())
        return fail();
    // Same search for the resource, with one difference: row 0 of LibRessource is a real resource,
    // so a number that is not found leaves the first resource of the list selected.
    for (int i = 0; i < CodeRessource->count(); ++i)
        if (CodeRessource->itemText(i) == MemoRessource->text()) {
            LibRessource->setCurrentIndex(i);
            ResourceIndex = i + 1;
            break;
        }
    // "0" is no default type, not the no-type entry.
    const QString defaultType = Module1::ReadRegistryValue(QStringLiteral("Planning"), QStringLiteral("TacheDef"), QStringLiteral("0"));
    // Applied before the task is loaded, so a type carried in MemoTypeTache, selected further
    // down, takes precedence over this default.
    if (defaultType != QLatin1String("0"))
        selectTaskType(defaultType);

    QString suffix;
    if (NoTache->text().isEmpty()) {
        IsExistingTask = false;
        suffix = QStringLiteral(" - CREATION");
        Supprimer->setEnabled(false);
        RefreshCounts(0);
    } else {
        IsExistingTask = true;
        // Opened from anywhere, the task is this computer's while the window is open (the
        // board's own lock on it counts as this computer's).
        const qint64 number = Tasks::ParseTaskNumber(NoTache->text());
        // The lock is taken before LoadTask reads the record, so that what the window shows is the
        // state of the task while this computer holds it.
        if (!lecturesbase::TakeLock(0, number))
            return fail();
        // The number is remembered only once the lock is obtained; closeEvent releases what
        // m_lockedTask names, so a refused lock is not given back by mistake.
        m_lockedTask = number;
        if (!LoadTask())
            return fail();
        // LoadTask returns true here as well: the vanished record shows by the number it has
        // emptied, not by a failure. m_lockedTask keeps the old number, so closing still releases
        // that lock.
        if (NoTache->text().isEmpty()) {
            // Deleted by another workstation since the board showed it: say so, and go on
            // as a true creation (its save is a creation, not a change).
            Msg::MsgBox(QStringLiteral("Ce") + (EntityTerms::IsFeminine(TaskTerms) ? QStringLiteral("tte ") : EntityTerms::Elides(TaskTerms) ? QStringLiteral("t ") : QStringLiteral(" "))
                            + TaskTerms[0] + QStringLiteral(" n'existe plus !"),
                        Msg::Ok | Msg::Information, QStringLiteral("Attention"));
            IsExistingTask = false;
            suffix = QStringLiteral(" - CREATION");
            Supprimer->setEnabled(false);
        } else if (readOnly()) {
            suffix = QStringLiteral(" - MODIFICATION IMPOSSIBLE");
            Supprimer->setEnabled(false);
        } else {
            suffix = QStringLiteral(" - MODIFICATION");
            Supprimer->setEnabled(true);
        }
    }
    setWindowTitle(m_designTitle + suffix);
    // Comes after the load, so a type number present in MemoTypeTache by then wins over the
    // default type. An empty text leaves the selection as it is.
    if (!MemoTypeTache->text().isEmpty())
        selectTaskType(MemoTypeTache->text());
    // Neither reset returns a result that is tested here; a failure inside one shows only as
    // CloseRequested, which is why the flag is read after each call.
    ResetCostEntry();
    if (CloseRequested)
        return fail();
    ResetIncomeEntry();
    if (CloseRequested)
        return fail();
    // From here on event() reacts to activations. Everything that can end the opening has been
    // passed, so this flag means that the lists and the task are in place.
    Activated = true;
    // setChecked does not send clicked, so the handler is called by hand to bring the controls
    // that depend on the box into line with it.
    ChkHorPredef->setChecked(false);
    ChkHorPredef_Click();
    // A disabled widget cannot take the focus, and LibTache is on the first tab only, hence both
    // conditions.
    if (frm_gene[0]->isEnabled() && SSTab1->currentIndex() == 0)
        LibTache->setFocus();
}

// The type numbers in the row order of Tableau, which is also that of LibTache, so a position
// found in this list can be used directly as a combo row.
QStringList GesTaches::taskTypeNumbers() const
{
    QStringList numbers;
    for (const QStringList &row : Tableau)
        numbers << row.value(0);
    return numbers;
}

// The counterpart for urgencies: TabUrgence and LibUrgence are filled from the same rows, so
// positions here are combo rows.
QStringList GesTaches::urgencyCodes() const
{
    QStringList codes;
    for (const QStringList &row : TabUrgence)
        codes << row.value(0);
    return codes;
}

// Selects a type by its stored number. TaskTypeIndex counts from 1 and the combo from 0, so a
// number found at row 3 sets index 4 and row 3. A number that is not in the catalogue changes
// neither, and the earlier selection stays.
void GesTaches::selectTaskType(const QString &id)
{
    const int r = StoredChoice::Find(taskTypeNumbers(), id);
    if (r >= 0) {
        TaskTypeIndex = r + 1;
        LibTache->setCurrentIndex(r);
    }
}

void GesTaches::SSTab1_Click()
{
    // Only the shown tab's frames take input; a task blocked for this user takes none.
    const int shown = readOnly() ? -1 : SSTab1->currentIndex();
    // The value -1 equals none of the three tab numbers, so a blocked task has every frame
    // disabled. The tab bar itself is not touched, and the user can still go through the tabs to
    // read them.
    for (QGroupBox *f : frm_gene)
        f->setEnabled(shown == 0);
    for (QGroupBox *f : Frm_Facture)
        f->setEnabled(shown == 1);
    for (QGroupBox *f : Frm_Alerte)
        f->setEnabled(shown == 2);
}

// Brings the first tab into line with three check boxes: AffMultiClient, AffMultiRessource and
// Fractionnement[0]. It only reads them, so code that changes one has to call this afterwards.
void GesTaches::ArrangeGeneralTab()
{
    // The client and resource blocks show their combo or, with several entries, their list.
    const bool multiClient = AffMultiClient->isChecked();
    LibClient->setVisible(!multiClient);
    ListClient->setVisible(multiClient);
    SuppClient->setVisible(multiClient);
    const bool multiResource = AffMultiRessource->isChecked();
    LibRessource->setVisible(!multiResource);
    ListRessource->setVisible(multiResource);
    SuppRessource->setVisible(multiResource);
    // Beside a combo the caption is centred on it; beside a list several rows high it moves to the
    // top, level with the first rows.
    frm_gene[1]->layout()->setAlignment(Lbl_Gene[1], multiClient ? Qt::AlignTop : Qt::AlignVCenter);
    frm_gene[2]->layout()->setAlignment(Lbl_Gene[3], multiResource ? Qt::AlignTop : Qt::AlignVCenter);
    // Under them, the single period (or the periodicity in its place) with the comment below
    // it, or the slices with the comment beside them.
    m_lower->removeWidget(frm_gene[3]);
    // Taking a frame out of the grid changes neither its parent nor whether it is visible, so
    // frames can be placed anew without flickering in and out. On the first call none is in the
    // grid yet and the removals do nothing.
    m_lower->removeWidget(frm_gene[4]);
    m_lower->removeWidget(frm_gene[5]);
    m_lower->removeWidget(frm_gene[6]);
    // With slices, their frame and the comment stand side by side on rows 0 and 1. Frames 3 and 6
    // share one cell in both arrangements, and this method hides neither: at most one of them may
    // be visible, otherwise they would cover each other.
    if (Fractionnement[0]->isChecked()) {
        m_lower->addWidget(frm_gene[5], 0, 0, 2, 1);
        m_lower->addWidget(frm_gene[4], 0, 1, 2, 1);
        m_lower->addWidget(frm_gene[3], 2, 0, 1, 2);
        m_lower->addWidget(frm_gene[6], 2, 0, 1, 2);
        // The slices get five parts of the width against two for the comment.
        m_lower->setColumnStretch(0, 5);
        m_lower->setColumnStretch(1, 2);
        m_lower->setRowStretch(0, 1);
        m_lower->setRowStretch(1, 1);
    } else {
        m_lower->addWidget(frm_gene[3], 0, 0, 1, 2);
        m_lower->addWidget(frm_gene[6], 0, 0, 1, 2);
        m_lower->addWidget(frm_gene[4], 1, 0, 1, 2);
        m_lower->addWidget(frm_gene[5], 2, 0, 1, 2);
        // The grid keeps its stretch factors when its widgets are removed, so each branch sets all
        // four again; otherwise the factors of the other arrangement would remain. Here the
        // comment on row 1 takes the spare height.
        m_lower->setColumnStretch(0, 1);
        m_lower->setColumnStretch(1, 0);
        m_lower->setRowStretch(0, 0);
        m_lower->setRowStretch(1, 1);
    }
}

// --- Lists -------------------------------------------------------------------------------------

// A plain rectangle of the catalogue's background colour (stored as 0x00BBGGRR; a negative
// value is a system colour) sized after the combo.
QIcon GesTaches::swatch(const QComboBox *box, const QString &stored) const
{
    // A tenth of the combo's width by two thirds of its height, with a minimum of 12 by 8 pixels.
    // A combo of 200 by 24 gives a swatch of 20 by 16; integer division drops fractions.
    const QSize size(qMax(12, box->width() * 10 / 100), qMax(8, box->height() * 2 / 3));
    QPixmap pix(size);
    // A text that is not a number converts to 0, which paints black rather than failing.
    const qint64 v = stored.toLongLong();
    // The lowest byte is red and the third one blue: 255 paints pure red and 16711680 (0xFF0000)
    // pure blue. A value that is negative or needs more than 24 bits is no such colour and takes
    // one from the palette instead.
    pix.fill(v < 0 || v > 0xFFFFFF ? palette().color(QPalette::Inactive, QPalette::WindowText)
                                   : QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF)));
    return QIcon(pix);
}

// The lists are read into new rows first: a failed read shows its message and leaves the
// window's lists as they were.
bool GesTaches::FillTaskTypes()
{
    Db::Recordset rs;
    if (!SharedDatabase || !SharedDatabase->query(Db::SqlStatement("select noidtache,libtache,coulfond,coultexte,typehor,duree,durde,dura "
                                                                   " from qx_taches order by libtache, noidtache"), rs)) {
        if (SharedDatabase)
            SharedDatabase->clearError();
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des taches"), Msg::Ok | Msg::Critical, kErr);
        return false;
    }
    QVector<QStringList> rows;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        QStringList row;
        // All eight columns are kept as text in the order of the select, so index 1 of a row is
        // the label and index 2 the background colour that swatch reads below.
        for (int c = 0; c < 8; ++c)
            row << rs.text(c);
        rows << row;
    }
    // Blocks the combo's signals until the method returns, so neither emptying nor filling it
    // triggers a handler. TaskTypeIndex therefore has to be set by hand at the end.
    const QSignalBlocker block(LibTache);
    LibTache->clear();
    TaskTypesFound = !rows.isEmpty();
    // Row 0 is the no-type entry (number 0), which a task stored without a type selects; an
    // empty catalogue shows it as its one entry. The fill chooses the first type by label.
    const QString noType = rows.isEmpty() ? QStringLiteral("Pas ") + (EntityTerms::Elides(TaskTerms) ? QStringLiteral("d'") : QStringLiteral("de "))
                                                + TaskTerms[1] + QStringLiteral(" défini") + agreementE(TaskTerms) + QLatin1Char('s')
                                          : QStringLiteral("/");
    LibTache->addItem(noType);
    // The extra row keeps Tableau and the combo in step, row r of one being row r of the other. It
    // has just two columns, so the loop starts at 1: asking it for the colour at index 2 would
    // read past its end.
    rows.prepend({QStringLiteral("0"), noType});
    for (int r = 1; r < rows.size(); ++r)
        LibTache->addItem(swatch(LibTache, rows.at(r).at(2)), rows.at(r).at(1));
    Tableau = rows;
    LibTache->setIconSize(swatch(LibTache, QStringLiteral("0")).availableSizes().value(0));
    // Counted from 1: index 2 is the first real type, on combo row 1, and index 1 the no-type
    // entry when the catalogue is empty.
    TaskTypeIndex = TaskTypesFound ? 2 : 1;
    LibTache->setCurrentIndex(TaskTypeIndex - 1);
    return true;
}

// Reads the urgency catalogue into new rows and replaces TabUrgence and the combo together, so
// both keep the same row order. A failed read returns before either is touched.
bool GesTaches::FillUrgencies()
{
    Db::Recordset rs;
    const QString table = QStringLiteral("qx_urgences");
    if (!SharedDatabase->query(Db::SqlStatement(QStringLiteral("select code,libelle,coulfond,coultexte") + CodeRows::RankColumn(table)
                                                + QStringLiteral(" from qx_urgences order by libelle") + CodeRows::ThenCode(table)),
                               rs)) {
        SharedDatabase->clearError();
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des urgences"), Msg::Ok | Msg::Critical, kErr);
        return false;
    }
    QVector<QStringList> rows;
    QVector<int> ranks;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        rows << QStringList{rs.text(0), rs.text(1), rs.text(2), rs.text(3)};
        ranks << int(rs.toInt(4));
    }
    UrgenciesFound = !rows.isEmpty();
    // An empty catalogue still yields one row, so the combo has an entry to select and a task has
    // a code to store. As a signed 32-bit number the colour is negative (-2147483629), which sends
    // swatch to its palette branch.
    if (rows.isEmpty()) // the system colour of inactive caption texts
        rows << QStringList{Tasks::DefaultUrgencyCode, QStringLiteral("<Defaut>"), QString::number(qint32(0x80000013)), QStringLiteral("0")};
    const QSignalBlocker block(LibUrgence);
    TabUrgence = rows;
    LibUrgence->clear();
    for (const QStringList &row : rows) {
        LibUrgence->addItem(swatch(LibUrgence, row.at(2)), row.at(1));
        // The row just added is count() - 1, which is also its position in ranks. For the default
        // row ranks is empty, and value() then returns 0 where at() would fail.
        StoredChoice::SetRank(LibUrgence, LibUrgence->count() - 1, ranks.value(LibUrgence->count() - 1));
    }
    LibUrgence->setIconSize(swatch(LibUrgence, QStringLiteral("0")).availableSizes().value(0));
    UrgencyIndex = 1;
    LibUrgence->setCurrentIndex(0);
    return true;
}

// Fills the project labels and, row for row, their codes in the hidden CodeProjet. It can be
// called again on a filled window: the selection is carried over by code, so it survives a changed
// label or order.
bool GesTaches::FillProjects()
{
    Db::Recordset rs;
    if (!SharedDatabase->query(Db::SqlStatement(CodeRows::ListStatement(QStringLiteral("qx_projets"))), rs)) {
        SharedDatabase->clearError();
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des projets"), Msg::Ok | Msg::Critical, kErr);
        return false;
    }
    // The chosen project stays chosen, under its label of now.
    const QString kept = LibProjet->currentIndex() >= 1 ? StoredChoice::Value(LibProjet, StoredChoice::ItemTexts(CodeProjet), QString()) : QString();
    // Row 0 is the entry for no project, with "/" as both code and label and rank 0. The three
    // lists start with it and grow together, which keeps their positions equal.
    QStringList codes{QStringLiteral("/")}, labels{QStringLiteral("/")};
    QVector<int> ranks{0};
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        codes << rs.text(0);
        labels << rs.text(1);
        ranks << int(rs.toInt(2));
    }
    // Only now are the combos emptied: the read has succeeded, and the code of the chosen project
    // was taken while LibProjet and CodeProjet still matched. If nothing was chosen, or just row
    // 0, the selection goes to row 0.
    LibProjet->clear();
    CodeProjet->clear();
    LibProjet->addItems(labels);
    CodeProjet->addItems(codes);
    for (int i = 0; i < ranks.size(); ++i)
        StoredChoice::SetRank(LibProjet, i, ranks.at(i));
    LibProjet->setCurrentIndex(0);
    if (!kept.isEmpty())
        StoredChoice::Choose(LibProjet, codes, kept);
    return true;
}

// Makes the label of one client from the current record. It relies on the column order of the
// select in FillClientChoice: 0 the kind, 2 the company label, 3 the sex, 4 and 5 the two names. A
// change to that select has to be made here too. Kind 0 is a company and uses its label as it is.
QString GesTaches::ClientLabel(const Db::Recordset &rs)
{
    if (rs.toInt(0) == 0)
        return rs.text(2);
    // A private person: the short civility and the names given.
    auto given = [&](int c) {
        // An absent name is stored as "/", which is turned into an empty text so that it does not
        // appear in the label.
        const QString t = rs.text(c);
        return t == QLatin1String("/") ? QString() : t;
    };
    const int sex = int(rs.toInt(3));
    // Trimming removes the space left by a missing half: with "/" in column 4 and "Anne" in column
    // 5 the join gives " Anne" and the label part "Anne".
    const QString names = QStringList{given(4), given(5)}.join(QLatin1Char(' ')).trimmed();
    return Civilities[0][sex == 1 || sex == 2 ? sex : 0] + QLatin1Char(' ') + (names.isEmpty() ? QStringLiteral("????") : names);
}

// Fills the client labels and their numbers, then selects the entry for no client. The codes are
// gathered in a list and added in one call at the end, in the order of the labels, because other
// methods find a client's row by searching CodeClient.
bool GesTaches::FillClientChoice()
{
    LibClient->clear();
    CodeClient->clear();
    Db::Recordset rs;
    if (!SharedDatabase->query(Db::SqlStatement("select typesoc,noidsoc,libsoc,sexecont,nomcont,prenomcont,nomico from qx_societes "
                                                " order by libsoc,nomcont,noidsoc"), rs)) {
        SharedDatabase->clearError();
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des clients"), Msg::Ok | Msg::Critical, kErr);
        return false;
    }
    // One model filled with its signals blocked: thousands of clients open at once.
    const QSignalBlocker block(LibClient);
    // Row 0 stands for no client and has the code "0"; the first client of the table is thus on
    // row 1, that is ClientIndex 2.
    LibClient->addItem(Pictures::icon(Pictures::Kind::Item), QStringLiteral("Sans lien avec un") + agreementE(ClientTerms) + QLatin1Char(' ') + ClientTerms[0]);
    QStringList codes{QStringLiteral("0")};
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        // A picture of the client's own is preferred. A null icon means there is none to show, and
        // the choice falls to the company picture for kind 0, otherwise to the portrait for the
        // person's sex.
        QIcon icon = cachedPicture(rs.text(6));
        if (icon.isNull()) {
            const int sex = int(rs.toInt(3));
            icon = rs.toInt(0) == 0 ? Pictures::icon(Pictures::Kind::Company) : Pictures::icon(Pictures::civilityPortrait(sex == 1 || sex == 2 ? sex : 0));
        }
        LibClient->addItem(icon, ClientLabel(rs));
        codes << rs.text(1);
    }
    CodeClient->addItems(codes);
    LibClient->setCurrentIndex(0);
    ClientIndex = 1;
    return true;
}

bool GesTaches::FillResourceChoice()
{
    LibRessource->clear();
    CodeRessource->clear();
    LibChargeRessource->clear();
    Db::Recordset rs;
    if (!SharedDatabase->query(Db::SqlStatement("select noid,libelle,typeressource,civilite,nomressource,prenomressource,nomico from qx_ressources "
                                                " order by typeressource,libelle,noid"), rs)) {
        SharedDatabase->clearError();
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des ") + ResourceTerms[1], Msg::Ok | Msg::Critical, kErr);
        return false;
    }
    if (rs.recordCount() == 0) {
        // A task always has a resource: the window cannot open while none exists.
        const QString e = agreementE(ResourceTerms);
        Msg::MsgBox(QStringLiteral("Aucun") + e + QLatin1Char(' ') + ResourceTerms[0] + QStringLiteral(" défini") + e + QStringLiteral(" !"),
                    Msg::Ok | Msg::Critical, QStringLiteral("Incomplet"));
        return false;
    }
    // Both combos are silenced until the end of the method, so their handlers do not run on
    // half-filled lists; the two indexes are set by hand below.
    const QSignalBlocker block(LibRessource), blockCost(LibChargeRessource);
    // The cost combo has this additional first row, so it runs one row ahead of CodeRessource: the
    // resource on row 2 of LibRessource is on row 3 here. ChargeResourceIndex 1 therefore means no
    // resource, whereas ResourceIndex 1 is a real one.
    LibChargeRessource->addItem(Pictures::icon(Pictures::Kind::Item), QStringLiteral("Aucune"));
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        const int kind = int(rs.toInt(2));
        QIcon icon = cachedPicture(rs.text(6));
        if (icon.isNull())
            icon = Pictures::icon(kind == 1 ? Pictures::Kind::Equipment : kind == 2 ? Pictures::Kind::ToDefine : Pictures::Kind::Person);
        appendResourceEntry(rs.text(0), rs.text(1), icon);
    }
    LibRessource->setCurrentIndex(0);
    ResourceIndex = 1;
    LibChargeRessource->setCurrentIndex(0);
    ChargeResourceIndex = 1;
    return true;
}

// Adds a resource to the three combos at once. They are matched by position, so an entry added to
// one of them alone would shift the codes of all that follow.
void GesTaches::appendResourceEntry(const QString &code, const QString &label, const QIcon &icon)
{
    LibRessource->addItem(icon, label);
    LibChargeRessource->addItem(icon, label);
    CodeRessource->addItem(code);
}

// Fills the possible recipients of an alert, groups first and then users, with their codes in the
// same order in CodeUtil.
bool GesTaches::FillRecipients()
{
    LibUtil->clear();
    CodeUtil->clear();
    // The letter in front of the code keeps the two kinds apart in one list: group 3 becomes "G3"
    // and a user with code 3 becomes "U3". The label is stored encoded and is decoded for display.
    auto fill = [this](const char *sql, const QString &kind) {
        Db::Recordset rs;
        if (!SharedDatabase->query(Db::SqlStatement(sql), rs)) {
            SharedDatabase->clearError();
            Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des utilisateurs"), Msg::Ok | Msg::Critical, kErr);
            return false;
        }
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            LibUtil->addItem(Codage::DecodeText(rs.text(1)));
            CodeUtil->addItem(kind + rs.text(0));
        }
        return true;
    };
    // The second read is skipped when the first has failed, so the user sees one message and not
    // two.
    if (!fill("select nogroupe,codegroupe from qx_groupes order by nogroupe", QStringLiteral("G"))
        || !fill("select codeutil,libutil from qx_utilisateurs order by codeutil", QStringLiteral("U")))
        return false;
    LibUtil->setCurrentIndex(0);
    RecipientIndex = 1;
    return true;
}

bool GesTaches::LoadPlanningHours() { return Tasks::LoadPlanningHours(Hours); }

// Puts the combo back on the resource that ResourceIndex remembers. An index outside the list, for
// instance after the list became shorter, leaves the combo where it is.
void GesTaches::ApplyResourceChoice()
{
    if (ResourceIndex >= 1 && ResourceIndex <= LibRessource->count())
        LibRessource->setCurrentIndex(ResourceIndex - 1);
}

// The same for the client, and the details button follows: hidden for index 1, the entry for no
// client, and shown above it.
void GesTaches::ApplyClientChoice()
{
    if (ClientIndex >= 1 && ClientIndex <= LibClient->count())
        LibClient->setCurrentIndex(ClientIndex - 1);
    Btn_DetCli->setVisible(ClientIndex > 1);
}

// With no current row the previous RecipientIndex is kept. lineEdit() is null for a combo that
// cannot be typed in, hence the test before the text is selected.
void GesTaches::SelectRecipient()
{
    if (LibUtil->currentIndex() >= 0)
        RecipientIndex = LibUtil->currentIndex() + 1;
    if (LibUtil->lineEdit())
        LibUtil->lineEdit()->selectAll();
}

// MultiRecipient chooses between the combo for one recipient and the list with its remove button.
// The add button stays in both cases, since it is the way from one recipient to several.
void GesTaches::ShowRecipientControls()
{
    AjoutGroupe->setVisible(true);
    SuppGroupe->setVisible(MultiRecipient);
    LibUtil->setVisible(!MultiRecipient);
    ListUtil->setVisible(MultiRecipient);
}

void GesTaches::SetAlertLeadIndex(int minutes, StoredChoice::Missing *missing)
{
    // Starts from no alert, then searches the lead time among values, which must have one entry
    // for each combo row. Row 0 gets an empty text because a number of minutes never converts to
    // one, so the search cannot stop there.
    AlerteAvant->setCurrentIndex(0);
    QStringList values{QString()}; // "Pas d'alerte"
    for (int e = 1; e < AlerteAvant->count(); ++e)
        values << QString::number(Tasks::AlertLeadMinutes(e));
    StoredChoice::Select(AlerteAvant, values, QString::number(minutes), missing, QStringLiteral("Délai de l'alerte"), Qt::CaseSensitive,
                         QStringLiteral("%1 min").arg(minutes));
}

// The reverse of SetAlertLeadIndex, through the same table of lead times: combo row in, minutes
// out.
int GesTaches::GetAlertLeadMinutes() const { return Tasks::AlertLeadMinutes(AlerteAvant->currentIndex()); }

// --- Closing -----------------------------------------------------------------------------------

void GesTaches::Quitter_Click()
{
    // close() runs closeEvent at once, which releases the lock. The deletion is left to the event
    // loop because this method is called from the window's own button and key handlers, which are
    // still running.
    close();
    deleteLater();
}

void GesTaches::keyPressEvent(QKeyEvent *e)
{
    // Esc outside the fields closes without saving, as Quitter; Enter never validates.
    if (e->key() == Qt::Key_Escape) {
        // The key is not passed on to QDialog, whose own answer to Escape is reject().
        // Quitter_Click is used so that the lock is released and the window deleted as with the
        // button.
        Quitter_Click();
        return;
    }
    // QDialog would press its default button on Enter; returning here keeps a stray Enter from
    // saving or deleting.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(e);
}

void GesTaches::closeEvent(QCloseEvent *e)
{
    // Closing gives up the lock of its own task only (the board's on it included): other
    // windows of this computer keep theirs.
    if (SharedDatabase && m_lockedTask > 0)
        lecturesbase::ReleaseLock(0, m_lockedTask);
    // Once the lock is given back the number is cleared, so a further close event releases
    // nothing. It is 0 as well when the window showed a new task, and then the release above is
    // skipped.
    m_lockedTask = 0;
    TaskFormOpen = false;
    e->accept();
    QDialog::closeEvent(e);
}

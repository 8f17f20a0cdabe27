/*
 * Builds a settings dialog of three tabs, fills its controls from the stored "Planning" values and
 * writes them back when the user confirms. Showing the dialog runs Form_Activate, which fills the
 * phrase lists, calls LoadSettings, selects the fonts and the default task type, and then keeps
 * the result of WrittenSettings in m_shown. SaveSettings builds the same list again and hands it
 * to m_shown, so both sides must come from that one method. validateNumberBox brings number boxes
 * into range and moves the spin bars under the m_spinSyncing flag.
 */
#include "planning/view/paramplanning.h"
#include "core/helpers/fonts.h"
#include "core/helpers/boardsettings.h"
#include "core/helpers/storedchoice.h"
#include "shell/entityterms.h"
#include "planning/view/phraseeditor.h"
#include "planning/view/phraseeditorwidget.h"
#include "core/modal.h"
#include "core/msgbox.h"
#include "core/sharedstate.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Board;

namespace {
ParamPlanning::ColourChooser &chooserSlot() { static ParamPlanning::ColourChooser c; return c; }

// Row i describes swatch Couleur[i], so the order of the table is also the order on screen and in
// the loops. Only the first five rows name a text colour; the loops over CoulTexte stop at 5
// because the last four rows hold a null pointer there. The two hexadecimal defaults exceed a
// signed 32-bit number and end up negative: 0x8000000F is kept as -2147483633.
struct ColourRow { const char *label; const char *back; qint32 backDefault; const char *text; };
const ColourRow ColourRows[9] = {
    {"Mois Pairs :", "MoisPair", 12648447, "TxtMoisPair"},
    {"Mois Impairs :", "MoisImPair", 12648384, "TxtMoisImPair"},
    {"Semaines Paires :", "SemPair", 12632319, "TxtSemPair"},
    {"Semaines Impaires :", "SemImPair", 16777152, "TxtSemImPair"},
    {"Jours du Canlendrier :", "Jour", 8421631, "TxtJour"},
    {"Jours pairs :", "JoursPairs", 16777152, nullptr},
    {"Jours impairs :", "JoursImpairs", qint32(0x8000000F), nullptr},
    {"Jours fériés :", "JoursFeries", 255, nullptr},
    {"Jours du week end :", "JoursWeek", qint32(0x8000000C), nullptr},
};
const char *const FontValues[3] = {"DateFont", "DateRess", "DateDet"};
const char *const FontLabels[3] = {"Police Dates :", "Police Ressources :", "Police Tâches :"};
const char *const WidthValues[3] = {"LargMaxRessR", "LargMaxRessC", "LargMaxRessT"};
const QString Sample = QStringLiteral("AaBbCcDdEeFfGgHhIi");

// Gives the French article to put straight before the word t[0]. Elision is tested first because
// it wins over gender: with both t[3] and t[2] at "1" the answer is "de l'", not "de la ". The
// other two forms end in a space, the elided one does not, so callers add no space of their own.
QString art(const EntityTermArray &t)
{
    if (t[3] == QLatin1String("1")) return QStringLiteral("de l'");
    if (t[2] == QLatin1String("1")) return QStringLiteral("de la ");
    return QStringLiteral("du ");
}
}

// The chooser is shared by all dialogs of this class. An empty function brings back the
// QColorDialog of chooseColour.
void ParamPlanning::setColourChooser(ColourChooser chooser) { chooserSlot() = std::move(chooser); }

ParamPlanning::ParamPlanning(QWidget *parent, const QStringList &boardFonts) : QDialog(parent), m_boardFonts(boardFonts)
{
    setObjectName(QStringLiteral("ParamPlanning"));
    setWindowTitle(QStringLiteral("Paramétrages du Planning"));
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));

    // Tab "Visualisation".
    auto *visu = new QFrame;
    visu->setObjectName(QStringLiteral("Frm_Visu"));
    auto *g = new QGridLayout(visu);
    for (int i = 0; i < 9; ++i) {
        g->addWidget(new QLabel(QString::fromUtf8(ColourRows[i].label), visu), i, 0);
        Couleur[i] = new QPushButton(visu);
        Couleur[i]->setObjectName(QStringLiteral("Couleur_%1").arg(i));
        Couleur[i]->setFixedSize(48, 20);
        g->addWidget(Couleur[i], i, 1);
        connect(Couleur[i], &QPushButton::clicked, this, [this, i] { chooseColour(Couleur[i]); });
        if (i < 5) {
            g->addWidget(new QLabel(QStringLiteral("Couleur du texte :"), visu), i, 2);
            CoulTexte[i] = new QPushButton(visu);
            CoulTexte[i]->setObjectName(QStringLiteral("CoulTexte_%1").arg(i));
            CoulTexte[i]->setFixedSize(48, 20);
            g->addWidget(CoulTexte[i], i, 3);
            connect(CoulTexte[i], &QPushButton::clicked, this, [this, i] { chooseColour(CoulTexte[i]); });
        }
    }
    const QStringList families = General::FontFamilies();
    for (int k = 0; k < 3; ++k) {
        g->addWidget(new QLabel(QString::fromUtf8(FontLabels[k]), visu), 9 + k, 0);
        ComboPolice[k] = new QComboBox(visu);
        ComboPolice[k]->setObjectName(QStringLiteral("ComboPolice_%1").arg(k));
        ApercuFont[k] = new QLabel(Sample, visu);
        ApercuFont[k]->setObjectName(QStringLiteral("ApercuFont_%1").arg(k));
        ApercuFont[k]->setTextFormat(Qt::PlainText);
        g->addWidget(ComboPolice[k], 9 + k, 1, 1, 2);
        g->addWidget(ApercuFont[k], 9 + k, 3);
        // Connected before the families are added, so that the first selection made while the list
        // fills already reaches the preview label. An index of -1 means that nothing is selected
        // and leaves the preview alone.
        connect(ComboPolice[k], qOverload<int>(&QComboBox::currentIndexChanged), this, [this, k](int index) {
            if (index < 0) return;
            QFont f = ApercuFont[k]->font();
            f.setFamily(ComboPolice[k]->itemText(index));
            ApercuFont[k]->setFont(f);
        });
        ComboPolice[k]->addItems(families);
        if (ComboPolice[k]->count() > 0)
            ComboPolice[k]->setCurrentIndex(0);
    }
    SSTab1->addTab(visu, QStringLiteral("&Visualisation"));

    // Tab "Affichage".
    auto *aff = new QWidget;
    auto *affLay = new QVBoxLayout(aff);
    QFrame *frames[4];
    for (int i = 0; i < 4; ++i) {
        frames[i] = new QFrame(aff);
        frames[i]->setObjectName(QStringLiteral("Frm_Aff_%1").arg(i));
        frames[i]->setFrameShape(QFrame::StyledPanel);
        affLay->addWidget(frames[i]);
    }
    // Owned by the window: the labels no layout places (their names stay for the language
    // files) are hidden once the tab is built.
    for (int i = 0; i < 11; ++i) {
        Lbl_Aff[i] = new QLabel(this);
        Lbl_Aff[i]->setObjectName(QStringLiteral("Lbl_Aff_%1").arg(i));
        Lbl_Aff[i]->setTextFormat(Qt::PlainText);
    }
    auto numberBox = [this](QWidget *parent, const char *name, int maxLen) {
        auto *e = new QLineEdit(parent);
        e->setObjectName(QString::fromLatin1(name));
        // The length limit applies to typing only: stored values are read in whole.
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^.{0,%1}$").arg(maxLen)), e));
        e->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 10);
        // The filter is what calls validateNumberBox when the box loses the focus; a box without
        // it would keep whatever was typed.
        e->installEventFilter(this);
        return e;
    };
    auto *g0 = new QGridLayout(frames[0]);
    NbRessMax = numberBox(frames[0], "NbRessMax", 2);
    VScroll1 = new QScrollBar(Qt::Vertical, frames[0]);
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    VScroll1->setRange(5, 50);
    // A vertical bar normally has its minimum at the top. Inverting the appearance puts the
    // maximum there, so that up means more, and the controls are inverted to match for the wheel
    // and the keys.
    VScroll1->setInvertedAppearance(true);
    VScroll1->setInvertedControls(true);
    HautMaxRess = numberBox(frames[0], "HautMaxRess", 4);
    VScroll2 = new QScrollBar(Qt::Vertical, frames[0]);
    VScroll2->setObjectName(QStringLiteral("VScroll2"));
    VScroll2->setRange(200, 5000);
    VScroll2->setInvertedAppearance(true);
    VScroll2->setInvertedControls(true);
    for (int i = 0; i < 3; ++i) {
        LargMaxRess[i] = numberBox(frames[0], "LargMaxRess", 2);
        LargMaxRess[i]->setObjectName(QStringLiteral("LargMaxRess_%1").arg(i));
    }
    LibTache = new QComboBox(frames[0]);
    LibTache->setObjectName(QStringLiteral("LibTache"));
    BlocAuto = new QCheckBox(frames[0]);
    BlocAuto->setObjectName(QStringLiteral("BlocAuto"));
    // Each box and its spin bar read as one spin box: joined, of one height.
    auto spinBox = [&](QLineEdit *box, QScrollBar *bar) {
        auto *h = new QHBoxLayout;
        h->setSpacing(0);
        h->addWidget(box);
        h->addWidget(bar);
        h->addStretch(1);
        bar->setFixedSize(style()->pixelMetric(QStyle::PM_ScrollBarExtent), box->sizeHint().height());
        return h;
    };
    g0->addWidget(Lbl_Aff[0], 0, 0); g0->addLayout(spinBox(NbRessMax, VScroll1), 0, 1, 1, 2);
    g0->addWidget(Lbl_Aff[1], 1, 0); g0->addLayout(spinBox(HautMaxRess, VScroll2), 1, 1, 1, 2);
    auto *widths = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        widths->addWidget(LargMaxRess[i]);
        widths->addWidget(new QLabel(QStringLiteral("%"), frames[0]));
        if (i < 2) widths->addWidget(new QLabel(QStringLiteral("/"), frames[0]));
    }
    widths->addStretch();
    g0->addWidget(Lbl_Aff[10], 2, 0); g0->addLayout(widths, 2, 1, 1, 3);
    g0->addWidget(Lbl_Aff[9], 3, 0); g0->addWidget(LibTache, 3, 1, 1, 3);
    g0->addWidget(BlocAuto, 4, 0, 1, 4);
    // Adding a label to the layout g0 made frames[0] its parent, so a label that still belongs to
    // the window was placed nowhere. Labels 0, 1, 9 and 10 are placed and the other seven are
    // hidden. This loop must therefore stay after the addWidget calls above.
    for (QLabel *l : Lbl_Aff)
        if (l->parentWidget() == this)
            l->hide();
    auto *g1 = new QVBoxLayout(frames[1]);
    g1->addWidget(new QLabel(QStringLiteral("Couleur des éléments du planning :"), frames[1]));
    // Radio buttons exclude each other among those with the same parent. These four live in
    // frames[1] and the two wheel options in frames[2], so a choice in one group does not clear
    // the other.
    for (int i = 0; i < 4; ++i) {
        Coulaff[i] = new QRadioButton(frames[1]);
        Coulaff[i]->setObjectName(QStringLiteral("Coulaff_%1").arg(i));
        Coulaff[i]->installEventFilter(this);
        g1->addWidget(Coulaff[i]);
    }
    Coulaff[2]->setText(QStringLiteral("Couleur de l'urgence"));
    Coulaff[3]->setText(QStringLiteral("Couleur de la zone"));
    auto *g2 = new QVBoxLayout(frames[2]);
    g2->addWidget(new QLabel(QStringLiteral("La roulette de la souris fait défiler :"), frames[2]));
    for (int i = 0; i < 2; ++i) {
        Wheelaction[i] = new QRadioButton(frames[2]);
        Wheelaction[i]->setObjectName(QStringLiteral("Wheelaction_%1").arg(i));
        Wheelaction[i]->installEventFilter(this);
        g2->addWidget(Wheelaction[i]);
        connect(Wheelaction[i], &QRadioButton::toggled, this, [this] { wheelOptionChanged(); });
    }
    Wheelaction[1]->setText(QStringLiteral("Les jours du planning"));
    DefilRapide = new QCheckBox(QStringLiteral("Défilemenent rapide"), frames[2]);
    DefilRapide->setObjectName(QStringLiteral("DefilRapide"));
    g2->addWidget(DefilRapide);
    auto *g3 = new QGridLayout(frames[3]);
    NbHisto = numberBox(frames[3], "NbHisto", 2);
    g3->addWidget(new QLabel(QStringLiteral("Nombre  d'éléments historisés :"), frames[3]), 0, 0);
    g3->addWidget(NbHisto, 0, 1);
    auto *notice = new QLabel(QStringLiteral("(Attention, l'utilsation de l'annulation dans le planning est à vos risques et périls)"), frames[3]);
    notice->setWordWrap(true);
    g3->addWidget(notice, 1, 0, 1, 2);
    for (QWidget *w : {static_cast<QWidget *>(BlocAuto), static_cast<QWidget *>(DefilRapide)})
        w->installEventFilter(this);
    for (QComboBox *c : ComboPolice)
        c->installEventFilter(this);
    SSTab1->addTab(aff, QStringLiteral("&Affichage"));

    // Tab "Libellés".
    auto *lib = new QWidget;
    auto *libLay = new QVBoxLayout(lib);
    for (int k = 0; k < 2; ++k) {
        Frm_Lib[k] = new PhraseEditor(k, lib);
        libLay->addWidget(Frm_Lib[k]);
    }
    SSTab1->addTab(lib, QStringLiteral("&Libellés"));

    // Buttons.
    auto button = [this](const char *name, const char *caption, QStyle::StandardPixmap icon) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(QString::fromUtf8(caption));
        b->setIcon(style()->standardIcon(icon));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setMinimumWidth(110);
        return b;
    };
    Valider = button("Valider", "Valider", QStyle::SP_DialogApplyButton);
    Abandonner = button("Abandonner", "Abandonner", QStyle::SP_DialogResetButton);
    Quitter = button("Quitter", "Quitter", QStyle::SP_DialogCloseButton);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(Valider);
    buttons->addWidget(Abandonner);
    buttons->addWidget(Quitter);
    buttons->addStretch();
    auto *lay = new QHBoxLayout(this);
    lay->addWidget(SSTab1, 1);
    lay->addLayout(buttons);
    connect(Valider, &QToolButton::clicked, this, &ParamPlanning::Valider_Click);
    connect(Abandonner, &QToolButton::clicked, this, &ParamPlanning::Abandonner_Click);
    connect(Quitter, &QToolButton::clicked, this, &ParamPlanning::Quitter_Click);
    // Connected after the tabs are added, so building them does not run tabChanged. Form_Activate
    // makes the first call itself.
    connect(SSTab1, &QTabWidget::currentChanged, this, &ParamPlanning::tabChanged);
    // Only a move by the user may write to the box and take the focus. Without the flag test,
    // leaving the box would validate it, move the bar, and the bar would then pull the focus back
    // into the box.
    connect(VScroll1, &QScrollBar::valueChanged, this, [this](int v) {
        if (m_spinSyncing) return;
        NbRessMax->setText(QString::number(v));
        NbRessMax->setFocus();
    });
    connect(VScroll2, &QScrollBar::valueChanged, this, [this](int v) {
        if (m_spinSyncing) return;
        HautMaxRess->setText(QString::number(v));
        HautMaxRess->setFocus();
    });

    // Captions from the entity words.
    Lbl_Aff[0]->setText(QStringLiteral("Nombre d") + (ResourceTerms[3] == QLatin1String("1") ? QStringLiteral("'") : QStringLiteral("e "))
                        + ResourceTerms[1] + QStringLiteral(" sur l'écran :"));
    // Element 2 of the entity words, when "1", marks the feminine and turns "un" into "une";
    // element 0 is the word used after it, while element 1 is used after plural articles such as
    // "des".
    Lbl_Aff[1]->setText(QStringLiteral("Hauteur maximale d'un") + (ResourceTerms[2] == QLatin1String("1") ? QStringLiteral("e") : QString())
                        + QLatin1Char(' ') + ResourceTerms[0] + QStringLiteral(" :"));
    Lbl_Aff[10]->setText(QStringLiteral("Largeur du libellé des ") + ResourceTerms[1] + QLatin1Char('/') + ClientTerms[1]
                         + QLatin1Char('/') + TaskTerms[1] + QStringLiteral(" :"));
    Lbl_Aff[9]->setText(TaskTerms[0] + QStringLiteral(" par défaut :"));
    Lbl_Aff[8]->setText(QStringLiteral("Blocage automatique des ") + TaskTerms[1] + QStringLiteral(" en création"));
    // Label 8 is one of the hidden ones, yet its text still supplies the caption of this check
    // box, so it must be set first.
    BlocAuto->setText(Lbl_Aff[8]->text());
    Coulaff[0]->setText(QStringLiteral("Couleur ") + art(TaskTerms) + TaskTerms[0]);
    Coulaff[1]->setText(QStringLiteral("Couleur ") + art(ClientTerms) + ClientTerms[0] + QStringLiteral(" / ") + ResourceTerms[0]);
    Wheelaction[0]->setText(QStringLiteral("Les ") + ResourceTerms[1] + QStringLiteral(" ou les ") + ClientTerms[1]);
    SSTab1->setCurrentIndex(0);
}

// A dialog can receive several show events, for example when it is hidden and shown again.
// Form_Activate returns at once after a first successful run, so values being edited are not read
// over.
void ParamPlanning::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    Form_Activate();
}

// Loads everything once. The phrase editors get their element names before LoadSettings hands them
// the stored phrases, and the font and task lists are settled before the baseline is taken.
// m_activated is set only on success, so after a failed read of the task types the next show tries
// the whole load again.
void ParamPlanning::Form_Activate()
{
    if (m_activated)
        return;
    const bool prospect = !ProspectTableName.isEmpty();
    for (PhraseEditor *ed : Frm_Lib)
        ed->LoadPhraseElements(Phrase::elementNames(prospect));
    LoadSettings();
    // Each list shows the stored family, the board's font when none is stored. A stored family
    // not installed here is named and kept (the board draws in another font meanwhile): Valider
    // writes it back unless another is chosen.
    StoredChoice::Missing missing;
    for (int k = 0; k < 3; ++k) {
        const QString stored = readPlanningSetting(QString::fromLatin1(FontValues[k]), QString()).trimmed();
        const QStringList families = StoredChoice::ItemTexts(ComboPolice[k]);
        // The comparison ignores case. value(k) gives an empty text when fewer than three board
        // fonts were passed. If nothing is stored and the board's font is not in the list either,
        // neither branch below runs and the selection stays as it is.
        const int at = StoredChoice::Find(families, stored.isEmpty() ? m_boardFonts.value(k) : stored, Qt::CaseInsensitive);
        if (at >= 0) {
            ComboPolice[k]->setCurrentIndex(at);
        } else if (!stored.isEmpty()) {
            StoredChoice::Select(ComboPolice[k], families, stored, &missing, StoredChoice::FieldName(QString::fromUtf8(FontLabels[k])));
            // The preview must carry the stored family itself, because WrittenSettings passes the
            // preview's family to StoredChoice::Value along with the list.
            QFont f = ApercuFont[k]->font();
            f.setFamily(stored);
            ApercuFont[k]->setFont(f);
        }
    }
    tabChanged(SSTab1->currentIndex());
    if (LoadDefaultTaskChoices(missing)) {
        // Taken last, since WrittenSettings reads the font lists and LibTache too. A baseline
        // taken before they are set would count the loading itself as a change by the user.
        m_shown = SettingsEdit::Shown(WrittenSettings());
        m_activated = true;
    } else {
        // This runs inside the show event, so the rejection is queued and closes the dialog only
        // once control is back in the event loop.
        QMetaObject::invokeMethod(this, [this] { reject(); }, Qt::QueuedConnection);
    }
}

// The exact number is kept in the "colourLong" property and only its resolved colour goes into the
// style sheet. swatchColour reads the property, so a value such as -2147483633 comes back
// unchanged instead of being replaced by the RGB colour shown for it.
void ParamPlanning::setSwatch(QPushButton *swatch, qint32 colour)
{
    swatch->setProperty("colourLong", colour);
    const QColor c = colourFromLong(colour, swatch->palette());
    swatch->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid black;").arg(c.name()));
}

qint32 ParamPlanning::swatchColour(const QPushButton *swatch) { return qint32(swatch->property("colourLong").toInt()); }

// The chooser works on the local copy c, and the swatch changes only when a choice is confirmed. A
// cancelled dialog thus keeps the old number, even if a chooser altered c before answering false.
void ParamPlanning::chooseColour(QPushButton *swatch)
{
    qint32 c = swatchColour(swatch);
    bool chosen = false;
    if (chooserSlot()) {
        chosen = chooserSlot()(c);
    } else {
        QColorDialog dlg(colourFromLong(c), this);
        if (Modal::exec(&dlg) == QDialog::Accepted) {
            c = longFromColour(dlg.selectedColor());
            chosen = true;
        }
    }
    if (chosen)
        setSwatch(swatch, c);
}

void ParamPlanning::LoadSettings()
{
    for (int i = 0; i < 9; ++i) {
        qint32 v = 0;
        const QString t = readPlanningSetting(QString::fromLatin1(ColourRows[i].back), QString::number(ColourRows[i].backDefault));
        // A text that cannot be parsed gets the same default as a value that was never stored.
        setSwatch(Couleur[i], parseColourText(t, &v) ? v : ColourRows[i].backDefault);
    }
    for (int i = 0; i < 5; ++i) {
        qint32 v = 0;
        const QString t = readPlanningSetting(QString::fromLatin1(ColourRows[i].text), QStringLiteral("0"));
        setSwatch(CoulTexte[i], parseColourText(t, &v) ? v : 0);
    }
    {
        const double m = leadingNumber(readPlanningSetting(QStringLiteral("CoulAffTache"), QStringLiteral("0")));
        // The range is tested before rounding, so a value of 3.4 is already too large and selects
        // option 0 rather than 3. Negative values and values such as 4 also fall to 0, which keeps
        // the index within the four buttons.
        Coulaff[m >= 0 && m <= 3 ? int(roundHalfEven(m)) : 0]->setChecked(true);
    }
    Frm_Lib[1]->setPhrase(readPlanningSetting(QStringLiteral("PhrAffBulle"), QStringLiteral("ACBCECF")));
    Frm_Lib[0]->setPhrase(readPlanningSetting(QStringLiteral("PhrAffTache"), QStringLiteral("E")));
    {
        const double w = leadingNumber(readPlanningSetting(QStringLiteral("WheelAction"), QStringLiteral("0")));
        Wheelaction[w >= 0 && w <= 1 ? int(roundHalfEven(w)) : 0]->setChecked(true);
        // toggled is emitted only when a button really changes. The direct call brings DefilRapide
        // into line also when the stored option was already the checked one.
        wheelOptionChanged();
    }
    // Any text other than "0" ticks this box, whereas BlocAuto below needs exactly "1": a stored
    // "2" ticks the first and not the second.
    DefilRapide->setChecked(readPlanningSetting(QStringLiteral("DefilRapide"), QStringLiteral("0")) != QLatin1String("0"));
    NbRessMax->setText(readPlanningSetting(QStringLiteral("NbRessMax"), QStringLiteral("20")));
    validateNumberBox(NbRessMax);
    HautMaxRess->setText(readPlanningSetting(QStringLiteral("HautMaxRess"), QStringLiteral("900")));
    validateNumberBox(HautMaxRess);
    for (int i = 0; i < 3; ++i) {
        LargMaxRess[i]->setText(readPlanningSetting(QString::fromLatin1(WidthValues[i]), QStringLiteral("20")));
        validateNumberBox(LargMaxRess[i]);
    }
    BlocAuto->setChecked(readPlanningSetting(QStringLiteral("BlocAuto"), QStringLiteral("0")) == QLatin1String("1"));
    NbHisto->setText(readPlanningSetting(QStringLiteral("NbHisto"), QStringLiteral("10")));
    validateNumberBox(NbHisto);
}

// Strips the box down to its digits, then limits the number according to which box it is. In
// NbRessMax, "7a" becomes "7", "3" becomes "5" and "60" becomes "50"; HautMaxRess is held between
// 200 and 5000. NbHisto matches none of the branches, so only its digits are kept and no limit
// applies.
void ParamPlanning::validateNumberBox(QLineEdit *box)
{
    const QString digits = keepDigits(box->text());
    box->setText(digits);
    const qint64 n = digitsValue(digits);
    // setValue emits valueChanged synchronously, so raising the flag just around the call is
    // enough to silence the handlers of both bars. A bar moved outside this helper would rewrite
    // its box and take the focus.
    auto spin = [this](QScrollBar *s, int v) {
        m_spinSyncing = true;
        s->setValue(v);
        m_spinSyncing = false;
    };
    if (box == NbRessMax) {
        if (n < 5) box->setText(QStringLiteral("5"));
        else if (n > 50) box->setText(QStringLiteral("50"));
        // The text is read again because the lines above may have replaced it; n still holds the
        // number before limiting, 60 where the box now says 50.
        spin(VScroll1, int(digitsValue(box->text())));
    } else if (box == HautMaxRess) {
        if (n < 200) box->setText(QStringLiteral("200"));
        else if (n > 5000) box->setText(QStringLiteral("5000"));
        spin(VScroll2, int(digitsValue(box->text())));
    } else if (box == LargMaxRess[0] || box == LargMaxRess[1] || box == LargMaxRess[2]) {
        // The limits themselves are included so that their spelling is made uniform: "05" becomes
        // "5". Numbers strictly between 5 and 95 keep their text as it is, so "08" stays "08".
        if (n <= 5) box->setText(QStringLiteral("5"));
        else if (n >= 95) box->setText(QStringLiteral("95"));
    }
}

// Reads the controls only and writes nothing, which lets Form_Activate use it for the baseline and
// SaveSettings for the values to store. A new setting has to be added here as well as in the
// loading code; otherwise it would be shown but never saved.
SettingsEdit::Values ParamPlanning::WrittenSettings() const
{
    SettingsEdit::Values out;
    const auto value = [&](const QString &name, const QString &text) { out.append({QStringLiteral("Planning"), name, text}); };
    for (int i = 0; i < 9; ++i)
        value(QString::fromLatin1(ColourRows[i].back), QString::number(swatchColour(Couleur[i])));
    for (int i = 0; i < 5; ++i)
        value(QString::fromLatin1(ColourRows[i].text), QString::number(swatchColour(CoulTexte[i])));
    for (int k = 0; k < 3; ++k)
        value(QString::fromLatin1(FontValues[k]),
              StoredChoice::Value(ComboPolice[k], StoredChoice::ItemTexts(ComboPolice[k]), ApercuFont[k]->font().family()));
    value(QStringLiteral("NbRessMax"), NbRessMax->text());
    value(QStringLiteral("HautMaxRess"), HautMaxRess->text());
    value(QStringLiteral("BlocAuto"), BlocAuto->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    value(QStringLiteral("TacheDef"), StoredChoice::Value(LibTache, NoTache, QStringLiteral("0")));
    for (int i = 0; i < 3; ++i)
        value(QString::fromLatin1(WidthValues[i]), LargMaxRess[i]->text());
    value(QStringLiteral("NbHisto"), keepDigits(NbHisto->text()));
    // Option 0 needs no test: mode keeps 0 unless one of the buttons 1 to 3 is checked.
    int mode = 0;
    for (int i = 1; i < 4; ++i)
        if (Coulaff[i]->isChecked()) mode = i;
    value(QStringLiteral("CoulAffTache"), QString::number(mode));
    value(QStringLiteral("WheelAction"), Wheelaction[1]->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    value(QStringLiteral("DefilRapide"), DefilRapide->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    value(QStringLiteral("PhrAffTache"), Frm_Lib[0]->phrase());
    value(QStringLiteral("PhrAffBulle"), Frm_Lib[1]->phrase());
    return out;
}

void ParamPlanning::SaveSettings() { m_shown.save(WrittenSettings()); }

// Fills LibTache and NoTache side by side: NoTache[i] is the identifier of item i, so both lists
// must be cleared, extended and ordered together. Row 0 is "/" with identifier "0" and stands for
// no default. Returns false when there is no database or the query fails, and Form_Activate then
// closes the dialog; the missing fonts gathered so far are not announced in that case.
bool ParamPlanning::LoadDefaultTaskChoices(StoredChoice::Missing &missing)
{
    NoTache.clear();
    LibTache->clear();
    NoTache << QStringLiteral("0");
    LibTache->addItem(QStringLiteral("/"));
    Db::Recordset rs;
    if (!SharedDatabase || !SharedDatabase->query(Db::SqlStatement("select noidtache,libtache from qx_taches order by libtache, noidtache"), rs)) {
        // The same failure branch serves a null SharedDatabase, which has no error to clear; hence
        // the second test.
        if (SharedDatabase)
            SharedDatabase->clearError();
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des ") + TaskTerms[1], Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
        return false;
    }
    for (const QVariantList &row : rs.rows()) {
        NoTache << row.value(0).toString();
        LibTache->addItem(row.value(1).toString());
    }
    // A default type deleted since is named and kept.
    const QString def = readPlanningSetting(QStringLiteral("TacheDef"), QStringLiteral("0"));
    StoredChoice::Select(LibTache, NoTache, def, &missing, EntityTerms::TypeOf(TaskTerms) + QStringLiteral(" par défaut"),
                         Qt::CaseSensitive, StoredChoice::NumberText(def.toLongLong()));
    missing.tell();
    return true;
}

// Enables the page in front and disables the others, so controls on a hidden page can take neither
// focus nor keyboard input. It has to run on each change of tab, or the newly shown page would
// stay disabled.
void ParamPlanning::tabChanged(int index)
{
    for (int i = 0; i < SSTab1->count(); ++i)
        SSTab1->widget(i)->setEnabled(i == index);
    // 2 is the place of "Libellés" in the order of the addTab calls; inserting a tab before it
    // means changing this number.
    if (index == 2)
        for (PhraseEditor *ed : Frm_Lib)
            ed->selectFirstItems();
}

// Quick scrolling can be set only while the wheel moves the days. Disabling the box does not
// untick it, so its state is still saved and returns when the days are chosen again.
void ParamPlanning::wheelOptionChanged()
{
    DefilRapide->setEnabled(Wheelaction[1]->isChecked());
}

void ParamPlanning::Valider_Click()
{
    SaveSettings();
    accept();
}

void ParamPlanning::Abandonner_Click()
{
    LoadSettings();
    m_shown = SettingsEdit::Shown(WrittenSettings());
}

void ParamPlanning::Quitter_Click() { reject(); }

// Serves the number boxes, radio buttons, check boxes and font lists on which it was installed. le
// is null for all but the line edits, which keeps the focus handling to them, while the keys work
// for every watched control.
bool ParamPlanning::eventFilter(QObject *o, QEvent *e)
{
    auto *le = qobject_cast<QLineEdit *>(o);
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // Return and the keypad's Enter move on, Escape moves back. Answering true stops the event
        // here; passed on, Escape could reach the dialog and close it.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) { focusNextChild(); return true; }
        if (k->key() == Qt::Key_Escape) { focusPreviousChild(); return true; }
    } else if (le && e->type() == QEvent::FocusIn) {
        // Selecting at once would be undone by a mouse click, whose press is handled after the
        // focus event and sets the cursor. The queued call runs after that, and it is dropped if
        // the box has been destroyed meanwhile.
        QMetaObject::invokeMethod(le, [le] { le->selectAll(); }, Qt::QueuedConnection);
    } else if (le && e->type() == QEvent::FocusOut) {
        validateNumberBox(le);
    }
    return QDialog::eventFilter(o, e);
}

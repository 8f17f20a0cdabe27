#pragma once
// "Paramétrages du Planning": the user's display settings of the board (section "Planning"):
// colours, fonts, row counts and sizes, default task type, automatic locking, bar colour
// mode, wheel, undo depth and the two display phrases. Read when the dialog opens, written
// only by Valider: what its user changed (another copy of the program may write them meanwhile).

#include "core/connection/settingsedit.h"

#include <QDialog>
#include <QStringList>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTabWidget;
class QToolButton;
class PhraseEditor;
namespace StoredChoice { class Missing; }

class ParamPlanning : public QDialog {
    Q_OBJECT
public:
    // boardFonts: the font names of the date header, the row labels and the bar area.
    explicit ParamPlanning(QWidget *parent = nullptr, const QStringList &boardFonts = {});

    void Form_Activate();
    void LoadSettings();
    void SaveSettings();
    // The values as Valider writes them from the controls.
    SettingsEdit::Values WrittenSettings() const;
    // Names what it finds missing in missing, and says all of it once the list is filled.
    bool LoadDefaultTaskChoices(StoredChoice::Missing &missing);
    void Valider_Click();
    void Abandonner_Click();
    void Quitter_Click();

    // The colour chooser: gets the current colour long, answers false when cancelled.
    using ColourChooser = std::function<bool(qint32 &colour)>;
    static void setColourChooser(ColourChooser chooser);
    void chooseColour(QPushButton *swatch);
    static qint32 swatchColour(const QPushButton *swatch);

    // Validation of a number box, as when it loses the focus.
    void validateNumberBox(QLineEdit *box);

    QTabWidget *SSTab1 = nullptr;
    std::array<QPushButton *, 9> Couleur{};
    std::array<QPushButton *, 5> CoulTexte{};
    std::array<QComboBox *, 3> ComboPolice{};
    std::array<QLabel *, 3> ApercuFont{};
    QLineEdit *NbRessMax = nullptr, *HautMaxRess = nullptr, *NbHisto = nullptr;
    QScrollBar *VScroll1 = nullptr, *VScroll2 = nullptr;
    std::array<QLineEdit *, 3> LargMaxRess{};
    QComboBox *LibTache = nullptr;
    QStringList NoTache;
    QCheckBox *BlocAuto = nullptr, *DefilRapide = nullptr;
    std::array<QRadioButton *, 4> Coulaff{};
    std::array<QRadioButton *, 2> Wheelaction{};
    std::array<PhraseEditor *, 2> Frm_Lib{};
    std::array<QLabel *, 11> Lbl_Aff{};
    QToolButton *Valider = nullptr, *Abandonner = nullptr, *Quitter = nullptr;

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void setSwatch(QPushButton *swatch, qint32 colour);
    void tabChanged(int index);
    void wheelOptionChanged();
    QStringList m_boardFonts;
    SettingsEdit::Shown m_shown; // as the dialog showed them, since its open or Abandonner
    bool m_activated = false;
    bool m_spinSyncing = false;
};

#pragma once
// Frm_Periode, "Périodicité": the editor of one periodicity rule, with its tester.
// The rule comes from, and goes back to, the task window's 17-text rule list; the opener and
// the editor exchange through DialogExchange and DialogResult. Members of a control array
// carry their index in their name: TxtHeures_0, ChkJour_6, OptionFin_1.

#include <QDialog>
#include <QStringList>
#include <array>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTableWidget;

class Frm_Periode : public QDialog {
    Q_OBJECT
public:
    // ruleList: the task window's rule list (read when DialogExchange is "OK" at the first
    // activation, rewritten on validation). taskStartDate: the task's start-date text, the
    // first day of a new rule. Loading clears DialogExchange.
    Frm_Periode(QStringList *ruleList, const QString &taskStartDate, QWidget *parent = nullptr);

    // What the task window's create and edit buttons do: load the editor, hand the rule over
    // (handOver: a rule is in the list), show it modally over owner, and tell whether the edit
    // is accepted. create: the create button (accepted only when the editor validated).
    static bool EditRule(QStringList &ruleList, bool handOver, bool create, const QString &taskStartDate,
                         QWidget *owner = nullptr);

    bool Initialised() const { return m_initialised; }
    bool CloseRequested() const { return m_closeRequested; }
    int SpinTarget() const { return m_spinTarget; }
    bool Validated() const { return m_validated; }

    // The operations of the window (public so that the opener and tests can run them).
    void LoadWorkingHours();
    void ShowKindFrame();
    bool ReadRuleList();
    bool WriteRuleList();
    void Valider_Click();
    void Quitter_Click();
    void Tester_Click();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void buildControls();
    void setTabOrderChain();
    void firstActivation();
    void resetGrid();
    void correctField(QWidget *w);
    void correctFocusedField();
    void spin(int row, int value);
    void updateDayOption();
    void updateMonthOption();
    void updateEndOption();
    int selectedKind() const;

    QStringList *m_ruleList;
    QString m_taskStartDate;
    bool m_initialised = false;
    bool m_closeRequested = false;
    bool m_validated = false;
    int m_spinTarget = 0;

    // Time area
    std::array<QLabel *, 3> Lbl_Per{};
    std::array<QFrame *, 2> PicHeure{};
    std::array<QLineEdit *, 2> TxtHeures{};
    std::array<QLabel *, 2> Lbl_Tiret{};
    std::array<QLineEdit *, 2> TxtMinutes{};
    std::array<QScrollBar *, 2> VscrollHeure{};
    QComboBox *DecalJour = nullptr;
    // Kind area
    QRadioButton *OptionQuotidien = nullptr;
    QRadioButton *OptionHebdo = nullptr;
    QRadioButton *OptionMensuel = nullptr;
    QRadioButton *OptionAnnuel = nullptr;
    // Detail frames
    QFrame *FrmQuotidien = nullptr;
    QFrame *FrmHebdo = nullptr;
    QFrame *FrmMensuel = nullptr;
    QFrame *FrmAnnuel = nullptr;
    std::array<QRadioButton *, 2> OptionJour{};
    QLineEdit *TousLesJours = nullptr;
    QLabel *Lbl_Jour = nullptr;
    std::array<QLabel *, 2> Lbl_hebdo{};
    QLineEdit *ToutesLesSem = nullptr;
    std::array<QCheckBox *, 7> ChkJour{};
    std::array<QRadioButton *, 2> OptionMois{};
    QLineEdit *TousLesMois = nullptr;
    QLabel *LblMois = nullptr;
    QComboBox *JourMois = nullptr;
    std::array<QCheckBox *, 12> ChkMois{};
    QLabel *Label1 = nullptr;
    QLineEdit *TousLesAns = nullptr;
    QComboBox *MoisAn = nullptr;
    // Validity area
    QLabel *Lbl_Date0 = nullptr;
    QLineEdit *DateDeb = nullptr;
    std::array<QRadioButton *, 2> OptionFin{};
    QLineEdit *DateFin = nullptr;
    QPushButton *Valider = nullptr;
    QPushButton *Quitter = nullptr;
    // Test area (below the visible client area)
    QLabel *Label2 = nullptr;
    QLineEdit *DtDebTest = nullptr;
    QLabel *Label3 = nullptr;
    QLineEdit *DtFinTest = nullptr;
    QPushButton *Tester = nullptr;
    QTableWidget *Tableau = nullptr;
};

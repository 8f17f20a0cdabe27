#pragma once
// GesTaches, "Gestion des Tâches": the window in which a task is created or edited in full.
// The opener (the planning board) creates it, writes NoTache (an existing task) or, for a new
// task, the row key (MemoRessource, MemoClient or MemoTypeTache) and the date and time boxes,
// then shows it modally; it reloads its period when PlanningNeedsRedraw is set afterwards.
//
// Three tabs: "&Général" (frames frm_gene_0 .. frm_gene_6: type, urgency and project;
// clients; resources; start and end; comment; time slices; periodicity), "&Facturation"
// (frames Frm_Facture_0 "Recettes" and Frm_Facture_1 "Charges", for the cost and income
// lines) and "&Alertes && état" (frames Frm_Alerte_0, the reminder, and Frm_Alerte_1, the
// done state). Members of a control array carry their index in their name (TxtHeures_2).
// The task itself is read and written through tasks/data/taskrecord.h.

#include "core/sharedstate.h"
#include "core/windowref.h"
#include "planning/periodicity/periodicity_handover.h"
#include "tasks/data/taskfields.h"
#include "tasks/data/taskrecord.h"

#include <QDialog>
#include <QHash>
#include <QIcon>
#include <QStringList>
#include <QVector>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
namespace StoredChoice { class Missing; }

class GesTaches : public QDialog {
    Q_OBJECT
public:
    explicit GesTaches(QWidget *parent = nullptr);

    // Btn_DetCli opens the card of a client through the openers (TaskClientCard); without it
    // the button says that the window is not available yet.

    // --- Hidden values carried between the window, its opener and the task record --------------
    QLabel *NoTache = nullptr;
    QLabel *RgOrig = nullptr;
    QLabel *RgAlerte = nullptr;
    QLabel *MemoRessource = nullptr;
    QLabel *MemoClient = nullptr;
    QLabel *MemoTypeTache = nullptr;
    QCheckBox *YaUnePeriode = nullptr;
    QCheckBox *BlocTache = nullptr;
    QCheckBox *AffMultiClient = nullptr;
    QCheckBox *AffMultiRessource = nullptr;
    QListWidget *ListEnvoi = nullptr;
    QListWidget *CodeListUtil = nullptr;
    QListWidget *DetPeriode = nullptr;     // the rule's 17 items, mirrored from Rule
    QComboBox *CodeProjet = nullptr;
    QComboBox *CodeClient = nullptr;
    QComboBox *CodeRessource = nullptr;
    QComboBox *CodeUtil = nullptr;
    QListWidget *CodeHorPredef = nullptr;
    QLabel *RgFract = nullptr;
    // The hidden grids of the type and urgency lists: row r is combo entry r + 1; column 0 the
    // type number or the urgency code.
    QVector<QStringList> Tableau;
    QVector<QStringList> TabUrgence;

    // --- Controls -------------------------------------------------------------------------------
    QTabWidget *SSTab1 = nullptr;
    std::array<QGroupBox *, 7> frm_gene{};
    std::array<QGroupBox *, 2> Frm_Facture{};
    std::array<QGroupBox *, 2> Frm_Alerte{};
    std::array<QLabel *, 12> Lbl_Gene{};
    std::array<QLabel *, 8> Lbl_Dates{};    // "Début :", "Fin :", "Nb Jours :", "Nb Heures :" of frames 3 and 5
    QComboBox *LibTache = nullptr;
    QComboBox *LibUrgence = nullptr;
    QComboBox *LibProjet = nullptr;
    QPushButton *DetTache = nullptr;
    QPushButton *DetUrgence = nullptr;
    QPushButton *DetProjet = nullptr;
    QComboBox *LibClient = nullptr;
    QTreeWidget *ListClient = nullptr;
    QPushButton *Btn_DetCli = nullptr;
    QPushButton *AjoutClient = nullptr;
    QPushButton *SuppClient = nullptr;
    QComboBox *LibRessource = nullptr;
    QTreeWidget *ListRessource = nullptr;
    QPushButton *AjoutRessource = nullptr;
    QPushButton *SuppRessource = nullptr;
    QPushButton *AjoutEquipe = nullptr;
    QLineEdit *DtDebut = nullptr;
    QLineEdit *DtFin = nullptr;
    QLineEdit *DtDebFract = nullptr;
    QLineEdit *DtFinFract = nullptr;
    std::array<QFrame *, 4> PicHeure{};
    std::array<QLineEdit *, 4> TxtHeures{};
    std::array<QLabel *, 4> Lbl_Tiret{};
    std::array<QLineEdit *, 4> TxtMinutes{};
    std::array<QScrollBar *, 4> VscrollHeure{};
    std::array<QLineEdit *, 2> NbJours{};
    std::array<QLineEdit *, 2> NbHeures{};
    std::array<QCheckBox *, 2> Fractionnement{};
    QCheckBox *ChkHorPredef = nullptr;
    QComboBox *LibHorPredef = nullptr;
    QPushButton *Btn_Periodicite = nullptr;
    QPlainTextEdit *Commentaire = nullptr;
    QTreeWidget *ListView1 = nullptr;
    QPushButton *Valid_Fract = nullptr;
    QPushButton *Aba_Fract = nullptr;
    QPushButton *Supp_Fract = nullptr;
    QLabel *LblPeriodicite = nullptr;
    QPushButton *Btn_ModifPeriode = nullptr;
    QPushButton *Btn_Finperiodicite = nullptr;
    QComboBox *AlerteAvant = nullptr;
    QLineEdit *CommentAlerte = nullptr;
    QLabel *Label1 = nullptr;
    QComboBox *LibUtil = nullptr;
    QTreeWidget *ListUtil = nullptr;
    QPushButton *AjoutGroupe = nullptr;
    QPushButton *SuppGroupe = nullptr;
    QCheckBox *CheckEffect = nullptr;
    QLineEdit *DateEffect = nullptr;
    QPlainTextEdit *CommentEffect = nullptr;
    QPushButton *Valider = nullptr;
    QPushButton *Supprimer = nullptr;
    QPushButton *Quitter = nullptr;
    QPushButton *SendMail = nullptr;

    // --- Window state ---------------------------------------------------------------------------
    bool Activated = false;
    bool CloseRequested = false;
    bool IsExistingTask = false;
    bool TaskTypesFound = false;
    bool UrgenciesFound = false;     // false: the list holds "<Defaut>" alone
    bool MultiRecipient = false;
    bool SpinOnMinutes = false;
    bool FillingPredefinedHours = false;
    int TaskTypeIndex = 0;
    int UrgencyIndex = 0;
    int ResourceIndex = 0;
    int ClientIndex = 0;
    int RecipientIndex = 0;
    int ChargeResourceIndex = 0;
    int ResourceKeyCounter = 0;
    int ClientKeyCounter = 0;
    int RecipientKeyCounter = 0;
    int SliceKeyCounter = 0;
    Tasks::PlanningHours Hours;            // DayStartTime, DayEndTime, WorkingDayMask
    Periodicity::TaskRuleState Rule;       // HasPeriodicity, YaUnePeriode, DetPeriode
    QString ImagesFolder;                  // the client and resource pictures (UTIL / Images)
    // The picture cache of the window: the file at position n was loaded under the key "K" + n
    // (a null icon when it could not be read: it is not tried again).
    QStringList ListImages;

    // --- Opening --------------------------------------------------------------------------------
    void Form_Activate();                  // first activation, then the steps of every activation
    bool LoadPlanningHours();
    bool FillTaskTypes();
    bool FillUrgencies();
    bool FillProjects();
    bool FillClientChoice();
    bool FillResourceChoice();
    bool FillRecipients();
    bool FillPredefinedHours();
    bool LoadTask();
    void SSTab1_Click();
    void ArrangeGeneralTab();
    void ApplyResourceChoice();
    void ApplyClientChoice();
    void SelectRecipient();
    void ShowRecipientControls();
    // Minutes no entry has leave nothing chosen (named in missing) and are saved back unchanged.
    void SetAlertLeadIndex(int minutes, StoredChoice::Missing *missing = nullptr);
    int GetAlertLeadMinutes() const;
    // True when the task is blocked for this user (administrative block, user management on,
    // not an administrator): nothing can be changed.
    bool readOnly() const;

    // --- Saving and deleting --------------------------------------------------------------------
    // thenWrite runs inside the save's transaction once the task row stands (a cost line).
    bool SaveTask(bool fromCostTab, const std::function<bool(qint64 number, Tasks::Write::Failure &f)> &thenWrite = {});
    void Valider_Click();
    void Supprimer_Click();
    void Quitter_Click();

    // --- Dates, counts, slices, predefined slots ------------------------------------------------
    // Group 0: the task's single period; group 1: the slice being entered.
    void RefreshCounts(int group);
    void DateBox_Validate(QLineEdit *box);
    void TimeBox_Validate(int index, bool minutes);
    void CountBox_Validate(QLineEdit *box);
    void VscrollHeure_Change(int index, int value);
    bool changed(const QLineEdit *box) const { return m_changed.value(box, false); }
    void setChanged(QLineEdit *box, bool on) { m_changed[box] = on; }
    void Fractionnement_Click(int index);
    void ListView1_DblClick();
    void Valid_Fract_Click();
    void Supp_Fract_Click();
    void Aba_Fract_Click();
    void ClearSliceEntry();
    void ChkHorPredef_Click();
    void LibHorPredef_Click();

    // --- Periodicity ----------------------------------------------------------------------------
    void Btn_Periodicite_Click();
    void Btn_ModifPeriode_Click();
    void Btn_Finperiodicite_Click();

    // --- Cost and income lines (gestaches_costs.cpp); Billing[0] income ("Recettes"), [1] cost --
    struct BillingEntry {
        QTreeWidget *list = nullptr;       // ListViewRecette, ListViewCharge
        QComboBox *item = nullptr;         // LibRecette, LibCharge ("Type :")
        QStringList codes, amounts;        // CodeRecette/CodeCharge, MontantRecette/MontantCharge; entry 0 "/" and "0"
        QLineEdit *date = nullptr, *qty = nullptr, *unit = nullptr, *total = nullptr, *invoice = nullptr, *comment = nullptr;
        QLabel *rg = nullptr;              // RgRecette, RgCharge: the line read into the entry
        QPushButton *valid = nullptr, *aba = nullptr, *supp = nullptr, *det = nullptr;
        QVector<QLabel *> labels;          // Lbl_Recettes, Lbl_Charge; 0 is "Type :"
    };
    std::array<BillingEntry, 2> Billing;
    QComboBox *LibChargeRessource = nullptr;
    bool FillCostItems();
    void EnableCostEntry(bool enabled);
    void EnableIncomeEntry(bool enabled);
    void ResetCostEntry();
    void ResetIncomeEntry();
    bool ListCostLines(int kind);          // 0 income, 1 cost, any other value both
    bool ReadCostLine(int kind);
    void ValidCostLine_Click(int kind);
    void SuppCostLine_Click(int kind);
    void DetCostItems_Click(int kind);
    void ComputeLineTotal(int kind);

    // --- Links: clients, resources, teams, recipients, catalogues, mail (gestaches_links.cpp) ----
    void Btn_DetCli_Click();
    void SelectClient();
    void SelectResource();
    void AjoutClient_Click();
    void SuppClient_Click();
    void AjoutRessource_Click();
    void SuppRessource_Click();
    void AjoutEquipe_Click();
    void AjoutGroupe_Click();
    void SuppGroupe_Click();
    void DetTache_Click();
    void DetUrgence_Click();
    void DetProjet_Click();
    // After a save refused for a record another workstation deleted: its list read again.
    void ReadRefusedListAgain(Tasks::Reference refused);
    void SendMail_Click();
    // The icon of a picture file of the images folder through the window's cache; a null icon
    // when there is no folder, no name or the file cannot be read.
    QIcon cachedPicture(const QString &nomico);

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool event(QEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void buildGeneralTab(QWidget *tab);
    void buildBillingTab(QWidget *tab);
    void buildAlertTab(QWidget *tab);
    void buildTimePair(int index, QWidget *parent);
    void placePeriod(QGridLayout *grid, int row, int group);
    void installBehaviour();
    void firstActivation();
    void unload();
    void captionsFromTerms();
    void showRuleState();
    void setBoxText(QLineEdit *box, const QString &text); // by program: its changed flag is cleared
    void clearChangedFlags(std::initializer_list<QLineEdit *> boxes);
    QTreeWidgetItem *addListRow(QTreeWidget *list, int &counter, const QString &text, const QString &id);
    bool buildRecipientList();           // Valider, steps 2 to 6; false after a message
    bool reminderOn() const;
    Tasks::TaskRecord recordFromControls() const;
    void showRecord(const Tasks::TaskRecord &r, const Tasks::LoadReport &report);
    void showReminder(const Tasks::TaskRecord &r, StoredChoice::Missing &missing);
    // By id: a type the list does not hold leaves the choice as it is (presets, refills).
    void selectTaskType(const QString &id);
    QStringList taskTypeNumbers() const; // column 0 of Tableau
    QStringList urgencyCodes() const;    // column 0 of TabUrgence
    // The single choice of a resource, client or recipient list after a change of its rows:
    // the one row's entry, or nothing chosen when that row is gone.
    void settleSingleChoice(QComboBox *shown, const QComboBox *codes, int &index, const QString &code);
    void installLinkBehaviour();
    void installCostBehaviour();
    bool costEvent(QObject *o, QEvent *e);
    void resetEntry(int kind);
    void costFieldEntered(int kind, QLineEdit *field);
    void costFieldLeft(int kind, QLineEdit *field);
    bool linkEvent(QObject *o, QEvent *e);
    // Adds one row to ListClient or ListRessource from a picked record; false when it is there.
    bool addPicked(QTreeWidget *list, int &counter, const QString &text, const QString &id, const QIcon &icon);
    void rebuildClientList();
    void rebuildResourceList();
    int comboEntryOf(const QComboBox *codes, const QString &id) const; // 1-based, 0 none
    void settleClients();
    void settleResources();
    // The recipients' list after rows left it: one row left becomes the single choice. Their
    // number.
    int settleRecipients();
    void finishRemoval(QTreeWidget *list, int position);
    // Appends a resource to the resource combos (a resource created after they were filled).
    void appendResourceEntry(const QString &code, const QString &label, const QIcon &icon);
    // The display label of a client row (typesoc, noidsoc, libsoc, sexecont, nomcont, prenomcont).
    static QString ClientLabel(const Db::Recordset &rs);
    QIcon swatch(const QComboBox *box, const QString &stored) const;

    // Drops the rows of a resource or client list whose record the codes no longer hold.
    static void dropGoneRows(QTreeWidget *list, const QComboBox *codes);

    // What the stored task holds (as loaded, or as last saved in full; null for a task not
    // stored): the refills after a catalogue editor name only such an entry as gone.
    QString m_storedTaskType, m_storedUrgency, m_storedProject;
    void rememberStored(const Tasks::TaskRecord &r);
    QHash<const QLineEdit *, bool> m_changed;
    QHash<int, QIcon> m_pictures;          // position in ListImages -> picture
    qint64 m_lockedTask = 0;               // the task whose lock this window holds
    // The image combos: the remembered entry (1-based) that a combo shows again when left.
    QHash<const QObject *, int *> m_remembered;
    QGridLayout *m_lower = nullptr;        // the slot under the resources
    QString m_designTitle;
};

inline bool TaskFormOpen = false;
inline WindowRef<GesTaches> GesTachesInstance(&TaskFormOpen);

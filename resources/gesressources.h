#pragma once
// GesRessources, "Gestion des Ressources": the modal card of one resource. The opener loads
// it, writes the resource number into MemoNoRessource (empty: a new resource) and shows it
// (Open() does all of it); the card hands nothing back but database rows.
//
// Five tabs: "&Général" (frames Frm_TypeRessource_0 .. 4: services, picture, kind, identity,
// address), "&Horaires" (Frm_Horaire_0 .. 2: week drawing, profile choice, grid),
// "&Professionnel" (Frm_Contrat_0 .. 2: contracts list, contract editor, skills), "&Notes"
// (Frm_Memo_0 .. 1) and "&Personnel" (Frm_Perso_0 .. 2: dependants, their editor, the
// birthday). Members of a control array carry their index in their name (TypeRessource_1).
// The records are read and written through resources/resourcestore.h.

#include "core/widgets/clientwidgets.h"
#include "core/widgets/subrecordtab.h"
#include "core/helpers/storedchoice.h"
#include "core/sharedstate.h"
#include "core/windowref.h"
#include "resources/resourcestore.h"
#include "resources/worktime/hourprofile.h"

#include <QDialog>
#include <array>
#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTableWidget;
namespace Profile { class WeekView; }
class QTabWidget;
class QTreeWidget;

class GesRessources : public QDialog {
    Q_OBJECT
public:
    explicit GesRessources(QWidget *parent = nullptr);

    // The calling order of every opener: loads the card, writes noid (empty: create), shows it
    // modally over owner and releases it.
    static void Open(QWidget *owner, const QString &noid);

    // The statistics of one resource and the skills editor live above the card: they come
    // through the openers (ResourceStatistics, SkillsEditor).

    // --- Hidden values ----------------------------------------------------------------------
    QLabel *MemoNoRessource = nullptr;
    QLabel *NoRessource = nullptr;
    QLabel *NomIco = nullptr;
    QLabel *RgContrat = nullptr;
    QLabel *RgMemo = nullptr;
    QLabel *RgAyant = nullptr;
    QComboBox *CodeProfilHoraire = nullptr;
    QComboBox *CodeContrat = nullptr;
    QComboBox *CodeMemo = nullptr;
    QComboBox *CodeParente = nullptr;

    // --- Outside the tabs -------------------------------------------------------------------
    QLabel *Lbl_Ressource_0 = nullptr;
    QLineEdit *CodeRessource = nullptr;
    ClientWidgets::ColourBox *PicFond = nullptr;
    ClientWidgets::ColourBox *PicTexte = nullptr;
    QPushButton *Valider = nullptr, *Abandonner = nullptr, *Quitter = nullptr, *Supprimer = nullptr,
                *Btn_HistoRessource = nullptr;
    QTabWidget *SSTab1 = nullptr;

    // --- Général ----------------------------------------------------------------------------
    std::array<QGroupBox *, 5> Frm_TypeRessource{};
    QTreeWidget *ListViewServ = nullptr;
    QPushButton *AjoutService = nullptr, *SuppService = nullptr, *DeroutServ = nullptr;
    QLabel *PhotoImg = nullptr;
    QPushButton *Btn_Photo = nullptr, *Btn_PhotoOff = nullptr;
    std::array<QRadioButton *, 3> TypeRessource{};
    QLabel *ImgRessource = nullptr;
    QComboBox *Civilite = nullptr;
    QLineEdit *NomRessource = nullptr, *PrenomRessource = nullptr, *AdrRessource = nullptr,
              *ComplementRessource = nullptr, *CpRessource = nullptr, *VilleRessource = nullptr,
              *PaysRessource = nullptr, *EtatRessource = nullptr, *TelephoneRessource = nullptr,
              *MobileRessource = nullptr, *FaxRessource = nullptr, *MailRessource = nullptr;

    // --- Horaires ---------------------------------------------------------------------------
    std::array<QGroupBox *, 3> Frm_Horaire{};
    QComboBox *LibProfilHoraire = nullptr;
    QPushButton *DetProfilHoraire = nullptr, *NouvProfil = nullptr;
    QRadioButton *HorGraphique = nullptr, *HorDetail = nullptr;
    QComboBox *premjour = nullptr;
    QLineEdit *TempsTotal = nullptr;
    Profile::WeekView *Week = nullptr;      // PicJour_i, PicWeek_i, Pic_Heures: read only
    QScrollBar *HScroll1 = nullptr, *HScroll2 = nullptr; // hidden: the hours shown
    QTableWidget *Tableau = nullptr;        // the ranges of the shown profile
    QVector<Profile::Range> ProfileRanges;

    // --- Professionnel ----------------------------------------------------------------------
    std::array<QGroupBox *, 3> Frm_Contrat{};
    QTreeWidget *ListViewContrat = nullptr;
    QComboBox *LibContrat = nullptr;
    QPushButton *DetContrat = nullptr;
    QLineEdit *DateDebContrat = nullptr, *DateFinContrat = nullptr;
    QPlainTextEdit *CommentContrat = nullptr;
    QPushButton *Valid_Contrat = nullptr, *Supp_Contrat = nullptr, *Aba_Contrat = nullptr;
    QTreeWidget *ListView2 = nullptr;
    QPushButton *Ajout_Ress = nullptr, *Supp_Ress = nullptr, *DeroutComp = nullptr;

    // --- Notes ------------------------------------------------------------------------------
    std::array<QGroupBox *, 2> Frm_Memo{};
    QTreeWidget *ListViewMemo = nullptr;
    QPushButton *VERSHAUTMEMO = nullptr, *VERSBASMEMO = nullptr;
    QComboBox *LibMemo = nullptr;
    QPushButton *DetMemo = nullptr;
    QLineEdit *DateMemo = nullptr, *TitreMemo = nullptr;
    QPlainTextEdit *CommentMemo = nullptr;
    QPushButton *Valid_Memo = nullptr, *Aba_Memo = nullptr, *Supp_Memo = nullptr, *ImprMemo = nullptr;

    // --- Personnel --------------------------------------------------------------------------
    std::array<QGroupBox *, 3> Frm_Perso{};
    QTreeWidget *ListViewAyant = nullptr;
    QComboBox *CivAyant = nullptr;
    QLineEdit *NomAyant = nullptr, *PrenomAyant = nullptr, *DtNaissAyant = nullptr;
    QComboBox *LibParente = nullptr;
    QPushButton *DetParente = nullptr;
    QPushButton *Valid_Ayant = nullptr, *Aba_Ayant = nullptr, *Supp_Ayant = nullptr;
    QLineEdit *AnnivRess = nullptr;

    // --- Card state -------------------------------------------------------------------------
    bool Activated = false;
    bool CloseRequested = false;
    bool FillingProfiles = false;
    Resources::Rights CardRights = {false, false, false};
    QString ImagesFolder;
    QString SelectedDependantRank;
    int ServiceRowCounter = 0;
    int SkillRowCounter = 0;

    // --- Operations (each reports its own failure) -----------------------------------------
    void ResetCard();
    void SSTab1_Click();
    // extraFailed, when given: the save failed in extra, which the caller tells.
    bool SaveResource(const Resources::ExtraWrite &extra = {}, bool withSkills = false, bool *extraFailed = nullptr);
    bool LoadResource();
    bool LoadResourceServices();
    bool RefreshServiceRows();
    bool LoadProfileList();
    void LibProfilHoraire_Click();
    void ShowProfileWeek();
    bool LoadProfileRows();
    void NormalizeRanges();
    void HScroll1_Scroll();
    void HScroll2_Scroll();
    void HorGraphique_Click();
    void HorDetail_Click();
    bool ListSkills();
    // What the opening's loads found no longer offered, said once the card is filled.
    StoredChoice::Missing OpeningMissing;
    bool RefreshSkillRows();
    bool FillContractTypeCombo();
    void RefreshContractsTab();
    bool FillMemoTypeCombo();
    void RefreshMemosTab();
    bool FillRelationshipCombo();
    void RefreshDependantsTab();
    bool ListDependants();
    void ShowResourceImage();

    // --- Handlers ---------------------------------------------------------------------------
    void Valider_Click();
    void Quitter_Click();
    void Supprimer_Click();
    void Btn_HistoRessource_Click();
    void AjoutService_Click();
    void SuppService_Click();
    void DeroutServ_Click();
    void Btn_Photo_Click();
    void Btn_PhotoOff_Click();
    void DetProfilHoraire_Click();
    void NouvProfil_Click();
    void Ajout_Ress_Click();
    void Supp_Ress_Click();
    void DeroutComp_Click();
    void ListViewContrat_DblClick();
    void Valid_Contrat_Click();
    void Supp_Contrat_Click();
    void DetContrat_Click();
    void ListViewMemo_DblClick();
    void Valid_Memo_Click();
    void Supp_Memo_Click();
    void MoveMemo(int step);
    void DetMemo_Click();
    void ImprMemo_Click();
    void ListViewAyant_DblClick();
    void Valid_Ayant_Click();
    void Supp_Ayant_Click();
    void DetParente_Click();

    // The number on the card, 0 while the resource was never saved.
    qint64 resourceNumber() const;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void reject() override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    // The contracts and memos pages: their list and editor on the shared sub-record
    // behaviour; the card gives the controls, the statements and the messages.
    class ContractsPage : public SubRecordTab {
    public:
        explicit ContractsPage(GesRessources *card);
        void ClearEditor() override;
        bool FillList() override;
        bool ReadRow(qint64 rank) override;
        QWidget *FirstField() const override;
        QAbstractButton *DeleteButton() const override;
        using SubRecordTab::DeleteRow;

    private:
        GesRessources *const Card;
    };
    class MemosPage : public SubRecordTab {
    public:
        explicit MemosPage(GesRessources *card);
        void ClearEditor() override;
        bool FillList() override;
        bool ReadRow(qint64 rank) override;
        QWidget *FirstField() const override;
        QAbstractButton *DeleteButton() const override;
        bool WriteOrder(const QVector<qint64> &ranks, const QVector<qint64> &stored) override;

    private:
        GesRessources *const Card;
    };
    ContractsPage *Contracts = nullptr;
    MemosPage *Memos = nullptr;
    // What the pages ask of the card: its tabs, its resource and its close after a failed read.
    SubRecordTab::Host pageHost();

    void buildControls();
    void buildGeneralTab(QWidget *page);
    void buildHoursTab(QWidget *page);
    void buildProfessionalTab(QWidget *page);
    void buildNotesTab(QWidget *page);
    void buildPersonalTab(QWidget *page);
    void FirstActivation();
    void closeCard();
    Resources::ResourceRow rowFromCard() const;
    bool labelMissingForSubRecord();
    void showSaveFailure(const Resources::SaveReport &rep, Tx::Outcome r);
    void setTabMark(int tab, bool on);
    void addServiceRow(const QString &label, const QString &code);
    void addSkillRow(const QString &domain, const QString &label, qint64 id);
    QTreeWidget *subList(QWidget *parent, const QString &name, const QStringList &titles, const QList<int> &widths);
    bool fillCodePair(QComboBox *labels, QComboBox *codes, const QString &table, const QString &error);
    void selectCode(QComboBox *labels, QComboBox *codes, const QString &code);
    // A stored code shown again ("/" or empty selects "/"): one the list no longer has leaves
    // nothing chosen, is named under field and is kept for the save.
    void showStoredCode(QComboBox *labels, QComboBox *codes, const QString &code, StoredChoice::Missing &missing, const QString &field);
    QString chosenCode(QComboBox *labels, QComboBox *codes) const;
    // After a code-table editor closed and the pair was read again: the code picked there,
    // else what the pair held before it opened (named under field when it has gone).
    void chooseAfterEdit(QComboBox *labels, QComboBox *codes, const StoredChoice::Held &held, const QString &picked, const QString &field);
    // The profile list read again after the profile editor: the profile held stays chosen.
    void profilesAfterEditor(const StoredChoice::Held &held);
    QString codeLabel(QComboBox *labels, QComboBox *codes, const QString &code) const;

    bool m_closing = false;
};

inline WindowRef<GesRessources> GesRessourcesInstance(&ResourceFormOpen);

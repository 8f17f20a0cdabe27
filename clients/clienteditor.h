#pragma once
// The client editor: one window design with two variants, GesSocietes (a company) and
// GesParticuliers (a private person). This base holds what both share: the lifecycle
// (first activation, tab rule, close), the zone, sector and free-field lists, the icon and
// colours, the save, the delete, the statistics button. The variants build their own band
// and general tab, put the child-row pages in, and give their own step order and messages;
// this base knows neither them nor the pages. The cards are opened through ClientCards.

#include "clients/clientrecord.h"
#include "core/helpers/storedchoice.h"
#include "core/sharedstate.h"
#include "clients/zones.h"

#include <QDialog>
#include <QVector>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;
namespace ClientWidgets { class ColourBox; }

class ClientEditor : public QDialog {
    Q_OBJECT
public:
    const bool IsCompany;
    QString Tag;                      // "pastouche": consultation, deletion refused
    bool WindowShown = false;
    bool LoadFailed = false;
    std::array<bool, 3> FormRights {{false, false, false}};
    QString ImagesFolder;
    int ZoneItemIndex = 0;
    QVector<Zones::Zone> TableauZone; // row 0 the default zone "Défaut"

    // Shared controls, by the names of the design.
    QLabel *NomIco = nullptr;         // hidden: the picture's file name
    QTabWidget *SSTab1 = nullptr;
    QFrame *picattente = nullptr;
    QPushButton *Valider = nullptr, *Abandonner = nullptr, *Supprimer = nullptr, *Quitter = nullptr;
    QPushButton *Btn_HistoRessource = nullptr;
    QPushButton *Btn_Photo = nullptr, *Btn_PhotoOff = nullptr;
    QFrame *Photo = nullptr;
    QLabel *PhotoImg = nullptr;
    ClientWidgets::ColourBox *PicFond = nullptr, *PicTexte = nullptr;
    QCheckBox *Cloture = nullptr;
    QComboBox *LibSecteur = nullptr;  // codes in the items' data
    QToolButton *DetSecteur = nullptr;
    QComboBox *LibZone = nullptr;
    QToolButton *DetZone = nullptr;
    QVector<QLabel *> Lbl_Gene;       // the general tab's labels
    std::array<QLabel *, 7> Lbl_Libre {};
    std::array<QLineEdit *, 7> ChampsLibre {};
    std::array<QLabel *, 4> Lbl_TableLibre {};
    std::array<QComboBox *, 4> LibTableLibre {};
    std::array<QToolButton *, 4> DetLibre {};
    QTreeWidget *ListViewDonnee = nullptr;
    // The general tab's address boxes (address, complement, postcode, town, country, state)
    // and phone boxes (phone, mobile, fax, mail, web) of either variant.
    std::array<QLineEdit *, 6> AddressBoxes {};
    std::array<QLineEdit *, 5> PhoneBoxes {};
    QPushButton *SendMail = nullptr;  // a mail to the client (a company's: and its contacts)
    // The frames of tabs 0 to 7 (Frm_Gene, Frm_Contact / Frm_Perso, Frm_Contrat, Frm_Libre,
    // Frm_Donnees, Frm_Memo, Frm_Doc, Frm_Histo).
    std::array<QVector<QFrame *>, 8> TabFrames;

    // A child-row page: its code lists, filled at the first activation; the definitions it
    // applies to its labels; its refresh (false when its list could not be read, the window
    // then closes). The pages that hold one register it here by page index.
    struct SubTabHooks {
        std::function<bool()> fillLists;
        std::function<void()> applyDefinitions;
        std::function<bool()> refresh;
    };
    std::array<SubTabHooks, 8> SubTabs;

    // The hidden number label (NoIdSoc or NoPart).
    virtual QLabel *NumberLabel() const = 0;
    // The title of the memos' print.
    virtual QString MemoPrintTitle() const = 0;
    // The main contact's civility list (entry i is civility number i).
    virtual QComboBox *CivilityBox() const = 0;
    int ChosenCivility() const;
    qint64 ClientNumber() const;

    // --- Lists (false after their message; the lists are then as they were) -------------
    bool FillZoneCombo();
    bool FillSectorCombo();
    bool FillFreeTableCombo(int index);
    qint64 ChosenZoneNumber() const;
    // The code to save: the chosen entry's, the stored one kept while a code the list no
    // longer has leaves nothing chosen, or "/".
    static QString ChosenCode(const QComboBox *combo);
    // A code picked in the code-table editor, found as the database finds a code (the same
    // text first, then the first ranked of the equal ones).
    static void SelectCode(QComboBox *combo, const QString &code, bool resetFirst = true);
    // After the code-table editor closed and the list was read again: the code picked there,
    // else what the list held before it opened (named under field when it has gone).
    static void ChooseAfterEdit(QComboBox *combo, const StoredChoice::Held &held, const QString &picked, const QString &field);
    // A stored code shown again: "/" or empty selects "/"; a code the list no longer has leaves
    // nothing chosen and is named under field.
    static void ShowStoredCode(QComboBox *combo, const QString &code, StoredChoice::Missing &missing, const QString &field);
    void ShowStoredCivility(qint64 stored, StoredChoice::Missing &missing);
    // The caption of a free field as the missing-entry message names it (fallback when blank).
    static QString FreeFieldName(const QLabel *label, const QString &fallback);

    // --- Handlers ---------------------------------------------------------------------------
    void SSTab1_Click();
    void Valider_Click();
    void Quitter_Click();
    void Abandonner_Click();
    void Supprimer_Click();
    void Btn_HistoRessource_Click();
    void Btn_Photo_Click();
    void Btn_PhotoOff_Click();
    void DetZone_Click();
    void DetSecteur_Click();
    void DetLibre_Click(int index);
    void LibZone_KeySearch(const QString &typed);
    void ShowClientIcon();
    void UpdateFreeFieldsTabIcon();

    // After a sub-tab's failed read: the flag is raised and the window closes as the variant
    // does. (A failed save leaves the window open, as typed.)
    void CloseAfterFailure() { LoadFailed = true; CloseRoutine(); }
    // The variant's client-name check (with its message) and its closing routine.
    bool CheckClientName() { return NameCheck(); }
    void CloseClientWindow() { CloseRoutine(); }
    bool RefillCodes(QComboBox *combo, const QString &table, const QString &message) { return refillCodes(combo, table, message); }

    // The save of both variants: true when committed; the number label and the statistics
    // button follow only after the commit.
    bool SaveClient(bool ensureOnly);
    // The window's record as its controls hold it (hidden and disabled ones included).
    Clients::ClientRecord RecordFromWindow() const;

protected:
    explicit ClientEditor(bool company, QWidget *parent);

    // Builds the shared parts; the variant then places them with its own fields.
    void buildShared();
    QWidget *buildFreeFieldsTab();
    QWidget *buildFreeDataTab();
    QFrame *frame(int tab, const QString &name);
    QWidget *iconBlock();
    // The general tab's pieces common to both variants. A line box: named, bounded, with its
    // tip, its text selected on entry.
    static QLineEdit *lineBox(QWidget *parent, const char *name, int maxLength, const QString &tip);
    static QPlainTextEdit *commentBox(QWidget *parent, const char *name, const QString &tip);
    // A label of the general tab, named Lbl_Gene_n in the order of creation.
    QLabel *generalLabel(QWidget *parent, const QString &text);
    // Labelled boxes one a row of grid from its first row; returns the number of rows.
    int labelledRows(QGridLayout *grid, QWidget *parent, std::initializer_list<std::pair<QString, QLineEdit *>> rows);
    // The general tab's frames Frm_Gene_0 to 3 (the address, the phones, the closing box with
    // the variant's field and the comment, the variant's own frame), two by two in general with
    // the own frame below the address; its row takes the height left when ownStretches.
    std::array<QFrame *, 4> generalFrames(QWidget *general, bool ownStretches);
    // A box of the general tab to build: where the variant keeps it, and its name.
    using NamedBox = std::pair<QLineEdit **, const char *>;
    // The address frame: its six boxes (AddressBoxes) labelled one a row, the icon block beside.
    void addressFrame(QFrame *addr, const std::array<NamedBox, 6> &boxes, const QString &stateTip);
    // The phone frame: its five boxes (PhoneBoxes) labelled one a row; the tips of the first four.
    void phoneFrame(QFrame *phones, const std::array<NamedBox, 5> &boxes, const std::array<QString, 4> &tips);
    // The tabs after the general one: page 1 with its title and frames, the contracts (their
    // editor's frame stretched with their list or not), the free fields and data, the memos,
    // the documents, the history. pageAdded(tab) runs as each tab is added, for the variant to
    // put in the page that the tab holds.
    void addTabs(QWidget *general, const QString &page1Title, const QStringList &page1Frames, bool contractEditorStretches,
                 const std::function<void(int tab)> &pageAdded);
    // The mail button, then the window: the band, the picture wait, the tabs, the buttons.
    void layOutWindow(QFrame *band);
    // The tab order: the variant's fields, the free fields and lists, the free data's list,
    // the buttons, the colours and the photo buttons; Enter and Esc move through the fields
    // (the tab control second when tabsInNavigation), Esc in the first runs escape.
    void chainTabs(const QList<QWidget *> &own, bool tabsInNavigation, std::function<void()> escape);
    // The record's address and phone texts shown in the boxes, and read from them.
    void showPlace(const Clients::ClientRecord &r);
    void readPlace(Clients::ClientRecord &r) const;
    // The closing box, sector and zone, then the variant's own field and the comment.
    void layOtherFrame(QFrame *other, const QString &ownLabel, QWidget *own, QPlainTextEdit *comment);

    // The variant's own steps.
    virtual void FirstActivation() = 0;
    virtual bool NameCheck() = 0;
    virtual void CloseRoutine() = 0;
    virtual void FillFromRecord(const Clients::ClientRecord &r) = 0;
    virtual void FillRecord(Clients::ClientRecord &r) const = 0;
    virtual QString ClientName() const = 0;          // for the statistics window's title
    virtual void FocusFirstField() = 0;               // tab 0 opened
    virtual void ModificationLock() = 0;
    virtual void ReportSaveFailure(const Clients::SaveResult &r) = 0;
    // The sub-tabs' code lists and lists: the tabs that hold them add them here.
    virtual bool FillSubTabLists();
    virtual bool RefreshSubTab(int tab);
    // The lists of these sub-tabs, in this order; false, with LoadFailed set, at the first
    // that fails.
    bool RefreshSubTabs(std::initializer_list<int> tabs);

    // Shared steps of the first activation.
    void ApplyFreeDefinitions();
    bool LoadRecord();
    void EnterModificationLockIfNeeded();
    void CloseWindow();               // the window unloads (after the running handler)
    bool IsEditable() const;
    bool InCreationMode() const;
    void LoadFailureMessage(Clients::LoadOutcome outcome);
    // Enter / Esc moves and F8 in the lists; the zone's letter search.
    bool eventFilter(QObject *o, QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void changeEvent(QEvent *e) override;
    void done(int r) override;

    const EntityTermArray &Terms() const { return IsCompany ? CompanyTerms : PersonTerms; }
    bool m_closing = false;
    bool m_activating = false;

private:
    bool refillCodes(QComboBox *combo, const QString &table, const QString &message);
};

// "l'", "la " or "le " before a word of these terms; B: "de l'", "de la " or "du ".
QString ArticleA(const EntityTermArray &t);
QString ArticleB(const EntityTermArray &t);

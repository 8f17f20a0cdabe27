#pragma once
// The child-row pages of the client windows: the contacts of a company, the contracts and the
// free data of a client. Each page lists the client's rows in their stored order beside an
// editor of one row: open, save (the client saved first when new), delete, move up and down,
// abandon. One behaviour (ClientSubTab) with the family's controls, statements and messages.

#include "clients/clientrows.h"

#include <QObject>
#include <QString>
#include <array>
#include <functional>

class ClientEditor;
class GesSocietes;
class QComboBox;
class QFrame;
class QIcon;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

class ClientSubTab : public QObject {
    Q_OBJECT
public:
    // The list and the editor are built into the two frames of page `page` of the window.
    ClientSubTab(ClientEditor *window, ClientRows::Family family, int page);

    QTreeWidget *List = nullptr;
    QToolButton *Up = nullptr, *Down = nullptr;
    QLabel *RowLabel = nullptr;       // RgCont, RgContrat, RgDonnee: empty for a new row
    QToolButton *Valid = nullptr, *Aba = nullptr, *Supp = nullptr;
    QString Remembered;               // the row number selected again by every refresh

    // The page's refresh: empties the editor, reads the list again (rewriting the order
    // where it changed), selects the remembered row and sets the page's marker. False when
    // the list could not be read (its message is shown and the window marked as failed).
    bool Refresh();
    // The same from the page's own buttons: a failed read closes the window.
    void RefreshTab();
    // The list's double-click and Enter.
    void OpenSelected();
    // One place up (-1) or down (+1).
    void Move(int step);
    void DeleteLoaded();
    void Save();

protected:
    ClientEditor *const W;
    const ClientRows::Family F;
    const int Page;
    QFrame *ListFrame = nullptr, *EditorFrame = nullptr;
    int NumberColumn = 0;

    struct Texts {
        QString readError;            // the list cannot be read
        QString deleteQuestion, deleteError, deleted;
        QString listTip;
        QString upTip, downTip, abaTip, suppTip, validTip;
    };
    // Builds the list frame (List, Up, Down) and the editor's buttons and row label; the
    // family then lays out its fields around them.
    void buildCommon(const QStringList &titles, int numberColumn, const Texts &texts);

    virtual void ClearEditor() = 0;
    // Reads the client's rows and adds them with addItem; false on a failed read.
    virtual bool ReadList() = 0;
    virtual bool LoadRow(qint64 number) = 0;
    virtual bool CheckFields() = 0;
    // Writes the editor's row (the client is stored); false after its message.
    virtual bool SaveRow() = 0;
    virtual QWidget *FirstField() const = 0;

    // A row's load outcome; false after its message (read error, or the row has gone).
    bool loaded(ClientRows::ReadResult r, const QString &readError, const QString &gone, const QString &goneTitle);
    QTreeWidgetItem *addItem(const QStringList &texts, qint64 number, qint64 hierar, const QIcon &icon);
    qint64 clientNumber() const;
    bool listFrameEnabled() const;
    // Enter and Esc in the fields; Esc in the first one goes to escapeInFirst.
    void installNavigation(const QList<QWidget *> &fields, std::function<void()> escapeInFirst);
    // A date box completed when it is left.
    void installDateBox(QLineEdit *box);
    // Refills a code list from table (labels shown, codes in the items' data), keeping the
    // choice by its code; false after message.
    bool refillCodes(QComboBox *combo, const QString &table, const QString &message);
    // Opens the code-table editor on table, refills, selects the code double-clicked there.
    void editCodes(QComboBox *combo, const QString &table, const QString &message);
    void closeWindow();
    static QString shown(const QString &stored);   // "/" as " "
    static QString dateText(const QDate &d);       // "dd/mm/yyyy", "" when none
    static QDate typedDate(const QLineEdit *box);  // invalid when empty or no date
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    Texts m_texts;
    void saveOrder();
};

// --- Contacts (company window, page 1) -------------------------------------------------------

class ContactsTab : public ClientSubTab {
    Q_OBJECT
public:
    explicit ContactsTab(GesSocietes *window);

    QLabel *ImageCont = nullptr;
    std::array<QRadioButton *, 3> Civilite {};
    QLineEdit *NomCont = nullptr, *PrenomCont = nullptr, *TelCont = nullptr, *MobCont = nullptr, *DtNaissCont = nullptr;
    QLineEdit *FaxCont = nullptr, *MailCont = nullptr;
    QComboBox *FonctionCont = nullptr, *ServiceCont = nullptr; // codes in the items' data
    QToolButton *DeroutFonc = nullptr, *DeroutServ = nullptr;
    QPlainTextEdit *CommentCont = nullptr;

    bool FillFunctionCombo();
    bool FillServiceCombo();
    void Civilite_Click(int index);
    int ChosenCivility() const;

protected:
    void ClearEditor() override;
    bool ReadList() override;
    bool LoadRow(qint64 number) override;
    bool CheckFields() override;
    bool SaveRow() override;
    QWidget *FirstField() const override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    GesSocietes *const Company;
};

// --- Contracts (both windows, page 2) ---------------------------------------------------------

class ContractsTab : public ClientSubTab {
    Q_OBJECT
public:
    explicit ContractsTab(ClientEditor *window);

    QComboBox *LibContrat = nullptr;  // codes and duration codes in the items' data
    QToolButton *DeroutContrat = nullptr;
    QLineEdit *DateDebContrat = nullptr, *DateFinContrat = nullptr, *RefIntContrat = nullptr, *RefExtContrat = nullptr;
    QPlainTextEdit *CommentContrat = nullptr;

    bool FillContractTypeCombo();
    void DeroutContrat_Click();
    // Entering an empty end date proposes the start date plus the chosen type's duration.
    void ProposeEndDate();

protected:
    void ClearEditor() override;
    bool ReadList() override;
    bool LoadRow(qint64 number) override;
    bool CheckFields() override;
    bool SaveRow() override;
    QWidget *FirstField() const override;
    bool eventFilter(QObject *o, QEvent *e) override;
};

// --- Free data (both windows, page 4) ---------------------------------------------------------

class FreeDataTab : public ClientSubTab {
    Q_OBJECT
public:
    explicit FreeDataTab(ClientEditor *window);

    std::array<QLineEdit *, 6> Donnee {};   // Donnee(0) .. Donnee(5)
    QPlainTextEdit *Commentaire = nullptr;  // Donnee(6)
    std::array<QComboBox *, 2> TblDonnee {};
    std::array<QToolButton *, 2> DetDonnees {};
    std::array<QLabel *, 9> Lbl_Donnees {};

    bool FillDataTableCombo(int index);
    void DetDonnees_Click(int index);
    // Column titles and captions from the free-data definitions.
    void ApplyDefinitions();

protected:
    void ClearEditor() override;
    bool ReadList() override;
    bool LoadRow(qint64 number) override;
    bool CheckFields() override;
    bool SaveRow() override;
    QWidget *FirstField() const override;
};

namespace ClientSubTabs {

// Builds the pages of the window and registers their hooks (contacts only in a company's).
void Install(ClientEditor *window);

// The company's mail button: the main address and the contacts' addresses, chosen in the
// picker when there are several, opened as a new message of the mail program. The picker is
// the client list's window when it is registered as "Frm_EnvoiMailClient" with the board's
// factories (its List1 filled with the lines, each holding its address), else a plain one.
void SendMailToContacts(GesSocietes *window);

} // namespace ClientSubTabs

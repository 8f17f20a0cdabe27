#pragma once
// The contacts of a company, the contracts and the free data of a client: pages of the client
// windows (ClientSubRecordTab) with their arrows and tool buttons, whose rows are saved after the
// client (saved first when new).

#include "clients/clientrows.h"
#include "clients/subrecordtab.h"

#include <QString>
#include <array>

class ClientEditor;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QToolButton;
class QWidget;

// --- Contacts (company window, page 1) -------------------------------------------------------

class ContactsTab : public ClientSubRecordTab {
    Q_OBJECT
public:
    explicit ContactsTab(ClientEditor *window);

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
    bool FillList() override;
    bool ReadRow(qint64 number) override;
    QWidget *FirstField() const override;
    QAbstractButton *DeleteButton() const override;
    bool WriteOrder(const QVector<qint64> &ranks, const QVector<qint64> &stored) override;
    bool CheckFields();
    bool SaveRow();
    bool eventFilter(QObject *o, QEvent *e) override;
};

// --- Contracts (both windows, page 2) ---------------------------------------------------------

class ContractsTab : public ClientSubRecordTab {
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
    bool FillList() override;
    bool ReadRow(qint64 number) override;
    QWidget *FirstField() const override;
    QAbstractButton *DeleteButton() const override;
    bool WriteOrder(const QVector<qint64> &ranks, const QVector<qint64> &stored) override;
    bool CheckFields();
    bool SaveRow();
    bool eventFilter(QObject *o, QEvent *e) override;
};

// --- Free data (both windows, page 4) ---------------------------------------------------------

class FreeDataTab : public ClientSubRecordTab {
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
    // The caption of data table index as the missing-entry message names it.
    QString DataTableName(int index) const;
    // Column titles and captions from the free-data definitions.
    void ApplyDefinitions();

protected:
    void ClearEditor() override;
    bool FillList() override;
    bool ReadRow(qint64 number) override;
    QWidget *FirstField() const override;
    QAbstractButton *DeleteButton() const override;
    bool WriteOrder(const QVector<qint64> &ranks, const QVector<qint64> &stored) override;
    bool CheckFields();
    bool SaveRow();
};

namespace ClientSubTabs {

// Puts in the page of a tab as the window adds it: the memos (5) and the documents (6).
void AddPage(ClientEditor *window, int tab);
// Builds the pages of the window and registers their hooks (contacts only in a company's).
void Install(ClientEditor *window);

// The company's mail button: the main address and the contacts' addresses, chosen in the
// picker (Frm_EnvoiMailClient) when there are several, opened as a new message of the mail
// program.
// mainMail and the main contact's names are as the window shows them.
void SendMailToContacts(ClientEditor *window, const QString &mainMail, const QString &mainNom, const QString &mainPrenom);

} // namespace ClientSubTabs

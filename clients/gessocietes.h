/*
 * Declares the window for one company: the overrides give the shared editor its number label,
 * civility box and field copying, while loading and saving stay in LoadRecord and SaveClient.
 * NoIdSoc must be set before the first activation, or left empty for a new company.
 */
#pragma once
// The company variant of the client editor.

#include "clients/clienteditor.h"
#include "core/windowref.h"

#include <array>

class GesSocietes : public ClientEditor {
    Q_OBJECT
public:
    explicit GesSocietes(QWidget *parent = nullptr);

    QLabel *NoIdSoc = nullptr;
    QLineEdit *LibSoc = nullptr;
    // Captions of the band: name, background colour, text colour.
    std::array<QLabel *, 3> Lbl_Soc {};
    QLineEdit *GroupeSoc = nullptr, *AdrSoc = nullptr, *AdrCompSoc = nullptr, *CpSoc = nullptr, *VilleSoc = nullptr;
    QLineEdit *PaysSoc = nullptr, *EtatSoc = nullptr, *TelSoc = nullptr, *MobSoc = nullptr, *FaxSoc = nullptr;
    QLineEdit *MailSoc = nullptr, *WebSoc = nullptr, *NomContact = nullptr, *PrenomContact = nullptr;
    QComboBox *SexeContact = nullptr;
    QPlainTextEdit *CommentSoc = nullptr;
    // Rows the sub-tabs select again after refilling their lists.
    QString SelectedContactKey, SelectedContractKey, SelectedMemoKey;

    QLabel *NumberLabel() const override { return NoIdSoc; }
    QString MemoPrintTitle() const override;
    QComboBox *CivilityBox() const override { return SexeContact; }

    bool LoadCompany() { return LoadRecord(); }
    bool SaveCompany(bool ensureOnly) { return SaveClient(ensureOnly); }
    // Displays the record while the window is not shown yet, closes it once it is.
    void ShowOrCloseCompany();
    // Leaves LibSoc and NoIdSoc untouched.
    void ClearCompany();
    void EnableCompany(bool enabled);

protected:
    void FirstActivation() override;
    bool NameCheck() override;
    // Closes only once WindowShown is set; before that it would display the record.
    void CloseRoutine() override { ShowOrCloseCompany(); }
    void FillFromRecord(const Clients::ClientRecord &r) override;
    void FillRecord(Clients::ClientRecord &r) const override;
    QString ClientName() const override;
    void FocusFirstField() override;
    void ModificationLock() override;
    void ReportSaveFailure(const Clients::SaveResult &r) override;

private:
    // Reached through ShowOrCloseCompany; reports failure in LoadFailed.
    void display();
};

// Being inline, it is one object shared by all sources that include this header.
inline WindowRef<GesSocietes> GesSocietesInstance;

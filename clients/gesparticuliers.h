#pragma once
// The private-person variant of the client editor: the person's civility and names above
// the tabs, a birthday, an employer typed or picked among the stored names, and a mail
// button.

#include "clients/clienteditor.h"
#include "core/windowref.h"

class GesParticuliers : public ClientEditor {
    Q_OBJECT
public:
    explicit GesParticuliers(QWidget *parent = nullptr);

    QLabel *NoPart = nullptr;
    QComboBox *SexePart = nullptr;
    QLabel *Image5 = nullptr;         // the portrait of the civility
    QLineEdit *NomPart = nullptr, *PrenomPart = nullptr;
    QLineEdit *AdrPart = nullptr, *CompPart = nullptr, *CpPart = nullptr, *VillePart = nullptr, *PaysPart = nullptr;
    QLineEdit *EtatPart = nullptr, *TelPart = nullptr, *MobPart = nullptr, *FaxPart = nullptr, *MailPart = nullptr;
    QLineEdit *WebPart = nullptr, *AnnivPart = nullptr;
    QComboBox *ListEntPart = nullptr; // editable: its text is the employer
    QPlainTextEdit *CommentPart = nullptr;
    int PortraitIndex = 0;            // the civility whose portrait Image5 shows

    QLabel *NumberLabel() const override { return NoPart; }
    QString MemoPrintTitle() const override;
    QComboBox *CivilityBox() const override { return SexePart; }

    bool LoadPerson() { return LoadRecord(); }
    bool SavePerson(bool ensureOnly) { return SaveClient(ensureOnly); }
    void CloseIfShown();
    void FillEmployerCombo();
    void SexePart_Click();
    void AnnivPart_Validate();
    void SendMail_Click();

protected:
    void FirstActivation() override;
    bool NameCheck() override;
    void CloseRoutine() override { CloseIfShown(); }
    void FillFromRecord(const Clients::ClientRecord &r) override;
    void FillRecord(Clients::ClientRecord &r) const override;
    QString ClientName() const override;
    void FocusFirstField() override;
    void ModificationLock() override;
    void ReportSaveFailure(const Clients::SaveResult &r) override;
};

inline WindowRef<GesParticuliers> GesParticuliersInstance;

#pragma once
// The message composer "Envoi d'un message": recipients (users and groups), an optional
// client and contact, a delayed delivery, the message's look (colours, bold, italic, blink)
// and options (read receipt, keep a copy), and the send. Opened modeless from the main
// window's menu (one at a time) or modally as the answer to a post-it.

#include "core/connection/settingsedit.h"
#include "core/sharedstate.h"
#include "core/windowref.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;
class QTreeWidget;

class Frm_SendMessage : public QWidget {
    Q_OBJECT
public:
    explicit Frm_SendMessage(QWidget *parent = nullptr);

    // --- Controls ---------------------------------------------------------------------------
    QVector<QFrame *> Frm_Message;       // 0 upper, 1 middle, 2 lower
    QVector<QLabel *> Lbl_Haut;          // 0..8
    QComboBox *LibUtil = nullptr;
    QTreeWidget *ListUtil = nullptr;
    QPushButton *AjoutGroupe = nullptr;
    QPushButton *SuppGroupe = nullptr;
    QComboBox *LibClient = nullptr;
    QComboBox *LibContact = nullptr;
    QCheckBox *EnvoiTardif = nullptr;
    QLineEdit *DateEnvoi = nullptr;
    QFrame *PicHeure = nullptr;
    QLineEdit *TxtHeures = nullptr;
    QLabel *Lbl_Tiret = nullptr;
    QLineEdit *TxtMinutes = nullptr;
    QScrollBar *VscrollHeure = nullptr;
    QLineEdit *ObjMessage = nullptr;
    QPlainTextEdit *TxtMessage = nullptr;
    QPushButton *PicMessage = nullptr;   // background colour swatch
    QPushButton *PicTexte = nullptr;     // text colour swatch
    QCheckBox *CheckGras = nullptr;
    QCheckBox *CheckItalique = nullptr;
    QCheckBox *CheckAccuse = nullptr;
    QCheckBox *CheckClignot = nullptr;
    QCheckBox *ConservMessage = nullptr;
    QPushButton *Valider = nullptr;
    QPushButton *Quitter = nullptr;
    // Inputs of an opener (hidden).
    QCheckBox *feuillemodale = nullptr;
    QLabel *Memo_Code_Util = nullptr;
    QLabel *Memo_Code_Client = nullptr;
    QLabel *Memo_Code_Contact = nullptr;

    // Codes parallel to the boxes: "U" + stored user code or "G" + group number; "R0", "S" +
    // noidsoc or "P" + noidsoc; idcontact.
    QStringList CodeUtil;
    QStringList CodeClient;
    QStringList CodeContact;
    QStringList CodeListUtil;            // parallel to ListUtil
    QStringList ListEnvoi;               // the final recipients of one send (stored codes)

    // --- State ---------------------------------------------------------------------------
    bool ActivationDone = false;
    bool CloseRequested = false;
    bool MultipleRecipients = false;
    bool ContactListShown = false;
    int CurrentRecipientItem = 0;        // 1-based positions
    int RecipientRowCount = 0;
    int CurrentClientItem = 0;
    int CurrentContactItem = 0;
    int TimeFieldInFocus = 0;            // 0 hours, 1 minutes

    QColor backColour() const { return m_back; }
    QColor textColour() const { return m_text; }
    void setBackColour(const QColor &c);
    void setTextColour(const QColor &c);

    // --- Procedures ----------------------------------------------------------------------
    void Form_Activate();
    void InitLists();
    void LayoutForm();
    void Lbl_Haut_Click(int index);
    void Quitter_Click();
    bool LoadRecipients();
    bool LoadClients();
    bool LoadContacts();
    void ClientChoice();
    void AjoutGroupe_Click();
    void SuppGroupe_Click();
    void ApplySingleRecipientRule();
    void ApplyPreviewFormat();
    void PicMessage_Click();
    void PicTexte_Click();
    void EnvoiTardif_Click();
    void DateEnvoi_Validate();
    void TxtHeures_Validate();
    void TxtMinutes_Validate();
    void VscrollHeure_Change(int value);
    void Valider_Click();
    bool SendInternalMessage();

    // Test seam: the colour dialog, which tests answer; the chosen colour, or an invalid one on cancel.
    static std::function<QColor(const QColor &current, QWidget *owner)> &ColourChooser();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void buildControls();
    void closeLater();
    void preselect();
    QIcon image(int position) const;
    // The message's look and options that a send keeps as the next one's defaults, as written.
    SettingsEdit::Values defaults() const;
    SettingsEdit::Shown m_shown;
    QColor m_back;
    QColor m_text;
    bool m_closing = false;
};

// The composer of the main window's menu (the answering ones are instances of their own).
inline WindowRef<Frm_SendMessage> Frm_SendMessageInstance(&MessageComposerOpen);

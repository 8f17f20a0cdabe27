#pragma once
// The mailbox "Gestion de la boîte aux lettres": the messages the user sent and received,
// the detail of the selected one (with the delivery of every recipient of a sent message),
// and the delete on the user's own side. Texts of other users are shown as plain text.

#include "core/sharedstate.h"
#include "core/windowref.h"
#include "messaging/messagestore.h"

#include <QVector>
#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

class Frm_GesBoiteLettres : public QWidget {
    Q_OBJECT
public:
    explicit Frm_GesBoiteLettres(QWidget *parent = nullptr);

    QRadioButton *EnvRec = nullptr;
    QRadioButton *EnvSeul = nullptr;
    QRadioButton *RecSeul = nullptr;
    QTreeWidget *ListView1 = nullptr;   // Date, Dest/Emett, Concerne, Titre, NoIdMess, DateTri
    QTreeWidget *ListView2 = nullptr;   // Destinataire (or Emetteur), Date, Heure
    QLineEdit *EnvoiLe = nullptr;
    QLineEdit *Titre = nullptr;
    QLineEdit *Concerne = nullptr;
    QPlainTextEdit *Message = nullptr;
    QVector<QLabel *> Lbl_Bas;          // 0..3
    QPushButton *Abandonner = nullptr;
    QPushButton *Supprimer = nullptr;
    QPushButton *Quitter = nullptr;

    bool Activated = false;
    bool LoadFailed = false;

    void RefreshMailbox();
    void ClearMessageDetail();
    void ShowMessageDetail();
    void Supprimer_Click();
    bool LoadMailbox();

    // Whether a row of ListView1 is a message the user sent.
    bool isSentRow(int row) const;

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void closeLater();
    QVector<Messages::MailboxEntry> m_entries; // parallel to ListView1's rows
    bool m_closing = false;
};

inline WindowRef<Frm_GesBoiteLettres> Frm_GesBoiteLettresInstance(&MailboxOpen);

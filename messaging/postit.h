#pragma once
// One received internal message in a small coloured window at a random place on the
// screen; it blinks on arrival when asked, and can be answered, deleted for its reader,
// followed to its client, or closed (which frees its post-it slot). Texts from other users
// are shown as plain text only.

#include <QPointer>
#include <QString>
#include <QVector>
#include <QWidget>

namespace General {
// The post-it windows of the received messages: 31 slots, filled by the message poll and
// freed by the post-it when it closes; unloaded at shut-down.
constexpr int PostitSlotCount = 31;
inline bool PostitSlotInUse[PostitSlotCount] = {};
inline QPointer<QWidget> PostitWindows[PostitSlotCount];
}

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;

class postit : public QWidget {
    Q_OBJECT
public:
    explicit postit(QWidget *parent = nullptr);

    // The slot number ("0" to "30"); empty frees nothing.
    QString Tag;
    // The stored recipient code of the shown row: the key of the reader's delete.
    QString RecipientStored;
    // Shown while the server did not answer the claim of its delivery, which may be stored or
    // not: the poll claims the row again, in this window, while it reads undelivered.
    bool ClaimUnsettled = false;

    QLabel *NoIdMess = nullptr;
    QLineEdit *Emetteur = nullptr;
    QLineEdit *Destinataire = nullptr;
    QLineEdit *DtEnvoi = nullptr;
    QLineEdit *Henvoi = nullptr;
    QLineEdit *Client = nullptr;
    QLineEdit *Contact = nullptr;
    QLineEdit *Titre = nullptr;
    QPlainTextEdit *Message = nullptr;
    QVector<QLabel *> Lbl_Haut;        // 0..6
    QVector<QFrame *> Frm_Message;     // 0..3
    QPushButton *Detail = nullptr;
    QPushButton *Repondre = nullptr;
    QPushButton *Supprimer = nullptr;
    QPushButton *Quitter = nullptr;
    QCheckBox *Clignote = nullptr;
    QTimer *Timer1 = nullptr;
    QFrame *Frm_Alerte = nullptr;

    QString ClientTag;                 // the Tag of Client
    QString ContactTag;                // the Tag of Contact

    bool FirstActivationDone = false;
    int BlinkCount = 0;
    QColor SavedBackColor() const { return m_savedBack; }
    QColor SavedForeColor() const { return m_savedFore; }

    // The message's colours (on every frame, label and box) and font.
    void ApplyColours(const QColor &back, const QColor &fore);
    void ApplyFont(bool bold, bool italic);
    // Hides the client frame of a message without client (the window is 52 pixels shorter).
    void HideClientFrame();
    bool clientFrameHidden() const { return m_clientHidden; }
    QColor currentBackColour() const { return m_back; }

    void Form_Activate();
    void Timer1_Timer();
    void Repondre_Click();
    void Supprimer_Click();
    void Detail_Click();
    void Quitter_Click();

    // Heights of the designed window and of the client frame, in pixels (6150 and 780 twips).
    static int DesignHeight();
    static int ClientFrameHeight();


protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    QList<QWidget *> coloured() const;
    QColor m_back, m_fore, m_savedBack, m_savedFore;
    bool m_clientHidden = false;
};

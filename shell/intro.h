#pragma once
// The intro panel: the product's logo, name, version and credits. At start-up it is a
// splash panel that closes itself after the delay of UTIL/pan; from "&A Propos" it is the
// About window, which stays until its user closes it. logo.jpg and logo.txt of the
// branding folder replace the logo, the first credits line, the link text and the address.

#include "core/sharedstate.h"
#include "core/windowref.h"
#include <QDialog>
#include <QString>
#include <QVector>

class QLabel;
class QPushButton;
class QTimer;

namespace IntroBranding {
// The folder holding logo.jpg and logo.txt: the program folder unless set (tests).
QString Folder();
void SetFolder(const QString &folder);
// The built-in address the link labels open.
QString DefaultLink();
// The splash delay in milliseconds from the text of UTIL/pan: 0 or less, or no number,
// gives one second; five seconds at most.
int SplashDelayMs(const QString &pan);
// Whether an address may be opened from the panel (web and mail addresses only).
bool IsOpenableLink(const QString &address);
}

class Intro : public QDialog {
    Q_OBJECT
public:
    explicit Intro(QWidget *parent = nullptr);

    // Empty: start-up use; "Accueil": About use.
    QString Tag;

    QLabel *Image1 = nullptr;
    QLabel *Image2 = nullptr;
    QLabel *Label1 = nullptr;
    QVector<QLabel *> Lbl_Copyright;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QPushButton *Quitter = nullptr;
    QTimer *Timer1 = nullptr;

    QString IntroLink;
    bool logoLoaded() const { return m_logoLoaded; }

    void Timer1_Timer();
    void Quitter_Click();
    void Label2_Click();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void Form_Load();
    void Form_Activate();
    bool m_activated = false;
    bool m_logoLoaded = false;
};

inline WindowRef<Intro> IntroInstance(&IntroPanelOpen);

#pragma once
// The login: the check of a code and LoginPassword that sets the login state, and the
// login panel PannConnect, shown modally, which leaves "OK" in DialogResult after a login.

#include "core/windowref.h"
#include <QDialog>
#include <QString>
#include <QVector>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace lecturesbase {
// Checks code and LoginPassword. On success sets CurrentUserCode, CurrentUserResource and
// CurrentUserIsAdmin; on failure shows why and leaves the login state as it was.
bool CheckLogin(const QString &code);
}

class PannConnect : public QDialog {
    Q_OBJECT
public:
    explicit PannConnect(QWidget *parent = nullptr);

    QVector<QLabel *> Lbl_Panneau;
    QComboBox *CodeUtil = nullptr;
    QLineEdit *LogUtil = nullptr;
    QLineEdit *LibUtil = nullptr;
    QPushButton *Valider = nullptr;
    QTreeWidget *ListView1 = nullptr;
    QLabel *Image1 = nullptr;
    QFrame *Frame1 = nullptr;

    void Valider_Click();
    // Fills CodeUtil with the plain user codes in alphabetical order. False after its message.
    bool FillCodeList();

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void Form_Load();
    void Form_Activate();
    bool m_activated = false;
};

inline WindowRef<PannConnect> PannConnectInstance;

#pragma once
// GesMdpAccess asks for the password of an existing file that the engine refused;
// SaisMotdePasse asks for the password (twice) and the description of a new file.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class GesMdpAccess : public QDialog {
    Q_OBJECT
public:
    explicit GesMdpAccess(QWidget *parent = nullptr);
    QLineEdit *MotDePasse = nullptr;
    QPushButton *Valider = nullptr;
    QPushButton *Quitter = nullptr;
    QLabel *Image1 = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Valider_Click();
};

class SaisMotdePasse : public QDialog {
    Q_OBJECT
public:
    explicit SaisMotdePasse(QWidget *parent = nullptr);
    QLineEdit *Description = nullptr;
    QLineEdit *LaBase = nullptr;
    QLineEdit *MotDePasse[2] = {nullptr, nullptr};
    QPushButton *Valider = nullptr;
    QPushButton *Quitter = nullptr;
    QLabel *Image1 = nullptr;

    void Form_Activate();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void Valider_Click();
    bool m_activated = false;
};

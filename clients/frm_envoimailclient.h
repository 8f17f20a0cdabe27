#pragma once
// Frm_EnvoiMailClient, "Sélection des contacts": which of a company's e-mail addresses (its
// own and its contacts') receive a new message. The opener adds one line per address (the
// address in the line's data), every line selected; "Valider" appends the selected addresses,
// in list order, to DialogExchange.

#include <QDialog>
#include <QIcon>
#include <QPair>
#include <QStringList>
#include <QVector>

class QListWidget;
class QPushButton;

class Frm_EnvoiMailClient : public QDialog {
    Q_OBJECT
public:
    explicit Frm_EnvoiMailClient(QWidget *parent = nullptr);

    // The opener's whole use: DialogExchange emptied, one selected line per (display line,
    // address), a modal show over owner. Returns DialogExchange: the chosen addresses
    // joined by " ;", or empty.
    static QString Choose(QWidget *owner, const QIcon &icon, const QVector<QPair<QString, QString>> &addresses);

    QListWidget *List1 = nullptr;   // each line holds its bare address in Qt::UserRole
    QPushButton *Valider = nullptr;
    QPushButton *Quitter = nullptr;

    // Adds a line and its address, selected.
    void AddAddress(const QString &line, const QString &address);
    void Valider_Click();
    void Quitter_Click() { close(); }
};

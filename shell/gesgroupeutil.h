#pragma once
// The group editor: the name of a user group and its create / modify / delete marks for
// each of the ten object types. Opened modally by the users window; memonogroupe holds
// the number of the group to edit, empty for a new group.

#include "core/helpers/listwrite.h"
#include "core/windowref.h"
#include <QDialog>
#include <array>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class GesGroupeUtil : public QDialog {
    Q_OBJECT
public:
    explicit GesGroupeUtil(QWidget *parent = nullptr);

    QLabel *memonogroupe = nullptr;
    QLineEdit *Groupe = nullptr;
    QListWidget *ListTaches = nullptr;
    QListWidget *ListCreat = nullptr;
    QListWidget *ListModif = nullptr;
    QListWidget *ListSuppr = nullptr;
    QListWidget *ListCodes = nullptr;
    std::array<QLabel *, 5> Lbl_Groupe {};
    QPushButton *Valider = nullptr;
    QPushButton *Quitter = nullptr;
    QPushButton *Supprimer = nullptr;

    void LoadGroupWindow();
    bool LoadGroupRights();
    void SyncRightMark(int row);
    bool SaveGroup();

    // The number of the group saved last (for the opener), -1 when none.
    qint64 savedGroup() const { return m_saved; }

    void Valider_Click();
    void Quitter_Click();
    void Supprimer_Click();

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void activate();
    void closeSelf();
    void markChanged(QListWidget *list, QListWidgetItem *item);
    qint64 groupNumber() const; // -1 for a new group
    bool mayChange(bool showRefusal);

    bool m_activated = false;
    bool m_closeRequested = false;
    bool m_loading = false;
    qint64 m_saved = -1;
    // The group as read at the open (or at the last refusal), what Valider compares with.
    ListWrite::Rows m_read;
    std::array<bool, 3> m_rights {{true, true, true}};
};

inline WindowRef<GesGroupeUtil> GesGroupeUtilInstance;

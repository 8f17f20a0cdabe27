#pragma once
// The generic pick list: shows the result of the request in General::ListWindowParams as a
// multi-column list and hands the chosen row's displayed values back in the same request.
// The request's statement is run as it stands, with its bound values: openers build it
// from their own numbers and bind anything else (typed or stored codes).

#include "core/windowref.h"
#include "output/listwindow.h"

#include <QDialog>
#include <QHash>
#include <QIcon>
#include <array>

class QPushButton;
class QTreeWidget;

class Liste : public QDialog {
    Q_OBJECT
public:
    explicit Liste(QWidget *parent = nullptr);

    // The calling order of every opener: shows the window on General::ListWindowParams,
    // modally over owner, and releases it. Returns General::ListWindowParams.Chosen.
    static bool Pick(QWidget *owner);

    QTreeWidget *ListView1 = nullptr;
    QPushButton *Command1 = nullptr;   // "Impression"
    QPushButton *Command2 = nullptr;   // "Quitter"

    int ColumnCount = 0;
    std::array<bool, General::ListWindowSetup::Columns> SortDescending {};
    QString ImagesFolder;
    bool Activated = false;
    bool LoadFailed = false;

    void LoadListItems();
    void ChooseSelectedRow();
    void ListView1_ColumnClick(int column);
    void Command1_Click();
    void Command2_Click();

    // The list's content as the print takes it (rows in their displayed order).
    Preview::Tableau printTable() const;

    // The built-in image of a number (1 to 11).
    static QIcon BuiltInImage(int number);

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void closeLater();
    QIcon rowPicture(const QString &fileName);

    QVector<int> m_used;                 // request positions of the columns
    QHash<QString, QIcon> m_pictures;    // by upper-case file name; null when it failed
};

inline WindowRef<Liste> ListeInstance;

#pragma once
// ListODBC: picks an SQL Server or MySQL (MariaDB) data source, tests it on a connection
// of its own and stores the choice in section Base. The description row read from the
// tested database is kept here (tested*) for the database choice window; nothing of the
// running connection changes until the new database is really opened.

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class ListODBC : public QDialog {
    Q_OBJECT
public:
    explicit ListODBC(QWidget *parent = nullptr);

    QComboBox *ListDSN = nullptr;
    QListWidget *TypeDSN = nullptr; // hidden: the driver of each entry of ListDSN
    QLineEdit *NomBase = nullptr;
    QLineEdit *NomUtil = nullptr;
    QLineEdit *MdpUtil = nullptr;
    QPushButton *Valider = nullptr;
    QPushButton *Quitter = nullptr;
    QLabel *Lbl_Desc = nullptr;
    QLabel *Image1 = nullptr;

    // The outcome of a successful test (testSucceeded), read from its qx_description row.
    bool testSucceeded = false;
    QString testedDescription;
    bool testedUserManagement = false;
    bool testedOfferUserList = false;
    bool testedAutoLock = false;

    void Form_Activate();
    void ListDSN_Click();
    void Valider_Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool LoadDataSources();
    bool m_loading = false;
    bool m_activated = false;
};

// The one reference to the data-source window while it is shown.
inline ListODBC *ListODBCInstance = nullptr;

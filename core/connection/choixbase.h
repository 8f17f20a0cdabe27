#pragma once
// ChoixBase: the modeless window where the user chooses the database (a SQLite file or an
// ODBC data source) and edits its description. A file choice is opened at once; Valider
// asks the main window to reconnect and log in again (through the openers).

#include "core/sharedstate.h"
#include "core/windowref.h"

#include <QWidget>
#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

class ChoixBase : public QWidget {
    Q_OBJECT
public:
    explicit ChoixBase(QWidget *parent = nullptr);

    QLineEdit *NomFic = nullptr;
    QToolButton *detfic = nullptr;
    QLineEdit *Description = nullptr;
    QLabel *Label2 = nullptr;
    QPushButton *Valider = nullptr;
    QPushButton *Btn_ODBC = nullptr;
    QRadioButton *OptionACCESS = nullptr;
    QRadioButton *OptionODBC = nullptr;
    QLineEdit *NomODBC = nullptr;
    QLabel *Image1 = nullptr;

    QString PreviousAccessPath;

    // The file dialog (save-as, no overwrite question); tests replace it. Returns the
    // chosen path, or the empty text when cancelled.
    static inline std::function<QString(QWidget *parent, const QString &initial)> chooseFile;

    void Form_Activate();
    void detfic_Click();
    void Btn_ODBC_Click();
    void Valider_Click();
    void OptionACCESS_Click() { ApplyDatabaseKind(); }
    void OptionODBC_Click() { ApplyDatabaseKind(); }
    bool isValidating() const { return m_validating; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ShowOdbcSettings();
    void ApplyDatabaseKind();
    void EnableDescription();
    void ReopenAccessDatabase();

    bool m_activated = false;
    bool m_validating = false;
};

inline WindowRef<ChoixBase> ChoixBaseInstance{&DatabaseChoiceOpen};

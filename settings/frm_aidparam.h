#pragma once
// The new-database assistant: five pages lead to a new database file (its name, the number
// of sample resources and clients, the working hours and days, a few task types and
// urgencies, its folder), which the last page creates and fills. Modeless; the main window
// stays disabled while it is open and reconnects when it closes.

#include "core/sharedstate.h"
#include "core/windowref.h"
#include "settings/newdatabase.h"

#include <QWidget>
#include <array>
#include <functional>

class QCheckBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QStackedLayout;
class QToolButton;

class Frm_AidParam : public QWidget {
    Q_OBJECT
public:
    explicit Frm_AidParam(QWidget *parent = nullptr);

    // Writes the sample rows (NewDatabase::Fill unless a test installs its own).
    using FillFunction = std::function<bool(const NewDatabase::Sample &)>;
    static FillFunction &Filler();

    bool FirstActivationDone = false;
    bool MinutesSelected = false;

    std::array<QFrame *, 5> Frm_Param{};
    QLineEdit *TxtBase = nullptr;
    QLineEdit *NbRessHumaines = nullptr, *NbRessMaterielles = nullptr, *NbCliSoc = nullptr, *NbCliPart = nullptr;
    std::array<QCheckBox *, 7> ChkJour{};
    std::array<QLineEdit *, 9> TxtHeures{}, TxtMinutes{};
    std::array<QScrollBar *, 9> VscrollHeure{};
    std::array<QLineEdit *, 5> TxtTache{};
    std::array<QLineEdit *, 2> TxtUrgence{};
    QLineEdit *NomFic = nullptr;
    QToolButton *detfic = nullptr;
    QPushButton *Suivant1 = nullptr, *Suivant2 = nullptr, *Suivant3 = nullptr, *Suivant4 = nullptr;
    QPushButton *Precedent2 = nullptr, *Precedent3 = nullptr, *Precedent4 = nullptr, *Precedent5 = nullptr;
    QPushButton *Command2 = nullptr;

    int currentPage() const;
    void ShowPage(int page, QWidget *focus);
    void Suivant1_Click();
    void VscrollHeure_Change(int i);
    void detfic_Click();
    void Command2_Click();
    // The sample the pages describe.
    NewDatabase::Sample sample() const;
    // The file the creation makes: the folder, the name as typed and ".db".
    QString newFilePath() const;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QStackedLayout *m_pages = nullptr;
};

inline WindowRef<Frm_AidParam> Frm_AidParamInstance(&NewDatabaseAssistantOpen);

#pragma once
// GesEquipes: the modal editor of one team, its label and its member resources. The team
// list opens it with the team number in NoEquipe (empty: a new team); its result is in the
// database.

#include "core/windowref.h"
#include "resources/resourcepictures.h"
#include "resources/resourcestore.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class GesEquipes : public QDialog {
    Q_OBJECT
public:
    explicit GesEquipes(QWidget *parent = nullptr);

    // Loads the editor, writes the number (empty: create), shows it modally over owner and
    // releases it.
    static void Open(QWidget *owner, const QString &noequipe);

    QLineEdit *LibEquipe = nullptr;
    QLabel *NoEquipe = nullptr;
    QTreeWidget *ListView1 = nullptr;
    QPushButton *AjoutRess = nullptr, *SuppRess = nullptr, *Valider = nullptr, *Quitter = nullptr;

    QString ImagesFolder;
    bool Activated = false;
    bool CloseRequested = false;
    Resources::Rights TeamRights = {false, false, false};
    int RowCounter = 0;
    // The team as read at the open (or at the last refusal), what Valider compares with.
    ListWrite::Rows ReadRows;
    Resources::PictureCache RowPictures;

    void PrepareTeam();
    bool LoadTeam();
    bool SaveTeam();
    void AjoutRess_Click();
    void SuppRess_Click();
    void Valider_Click();
    void Quitter_Click();

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void addMember(const Resources::TeamMember &m);
    void updateTabStop();
};

inline WindowRef<GesEquipes> GesEquipesInstance;

#pragma once
// GesProfilHoraire, "Gestion des Profils Horaires": one weekly hour profile, its label and its
// ranges, drawn on seven day columns where the mouse draws a new range (left press on empty
// space and drag), moves a range to another time or weekday (press on it and drop), selects
// it (a click: two edge handles appear, which stretch its start or its end) and deletes it
// (right button). The range list Tableau is the model; the database is written by Valider.
// The resource card opens it modally with the profile number in NoIdProfil (empty: a new one).

#include "core/sharedstate.h"
#include "core/windowref.h"
#include "resources/worktime/hourprofile.h"

#include <QDialog>
#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTabWidget;
class QTableWidget;
namespace ClientWidgets { class ColourBox; }
namespace Profile { class WeekView; }

class GesProfilHoraire : public QDialog {
    Q_OBJECT
public:
    explicit GesProfilHoraire(QWidget *parent = nullptr);

    // Shows a fresh editor modally over owner on profile (0: a new one) and releases it.
    static void Open(QWidget *owner, qint64 profile);

    QLabel *NoIdProfil = nullptr;
    QLineEdit *LibProfil = nullptr;
    ClientWidgets::ColourBox *PicCoulActiv = nullptr, *PicCoulArrPlan = nullptr;
    QPushButton *Valider = nullptr, *Supprimer = nullptr, *Quitter = nullptr;
    QTabWidget *SSTab1 = nullptr;
    Profile::WeekView *Week = nullptr;
    QScrollBar *HScroll1 = nullptr, *HScroll2 = nullptr;
    QLabel *Lbl_Heuredeb = nullptr, *Lbl_HeureFin = nullptr, *Lbl_DateHeure = nullptr;
    QComboBox *premjour = nullptr;
    std::array<QRadioButton *, 5> Option1{};
    QLineEdit *TempsTotal = nullptr;
    QTableWidget *Tableau = nullptr;
    // Editing aids over the week.
    QWidget *PicDrag = nullptr, *PicDessine = nullptr, *PicAffTime = nullptr;
    std::array<QWidget *, 2> Trait{};
    QLabel *LblAfftime = nullptr;

    QVector<Profile::Range> Ranges;   // the range list that Tableau shows
    // The profile as read at the open (or at the last refusal), what Valider compares with.
    ListWrite::Rows ReadRows;
    bool Activated = false;
    bool SuppressEvents = false;

    // --- Editing state ----------------------------------------------------------------------
    double LastPointerY = 0;
    double GrabOffset = 0, GrabbedLength = 0, GrabbedStartY = 0;
    QString GrabbedStart, GrabbedEnd;
    int GrabbedDay = 0;
    int GrabbedRow = -1;              // the range grabbed (PicDrag's tag), index into Ranges
    int SelectedRow = -1;
    bool DrawingRange = false;
    double DrawAnchorY = 0;
    int DrawDay = 0;
    QString DrawStart, DrawEnd;
    int HandleIndex = -1;
    bool StretchingHandle = false;

    void InitEditor();
    bool LoadProfile();
    bool SaveProfile();
    void NormalizeRanges();
    void DrawWeek();
    void DrawDayColumn(int column);
    QString TimeTextFromY(double y);
    double TimeToY(const QString &time) const;
    bool ValidateRange(const QString &start, const QString &end, int column, int skip = -1);
    void PlaceHandle(int handle, int column, const QString &time);
    void HScroll1_Scroll();
    void HScroll2_Scroll();
    void Valider_Click();

    // Mouse handlers of the columns and the handles (y in twips of the column).
    void PicWeek_MouseMove(int column, Qt::MouseButtons buttons, double y);
    void PicWeek_MouseDown(int column, Qt::MouseButton button, double y);
    void PicWeek_MouseUp(int column, Qt::MouseButton button, double y, const QPoint &globalPos);
    void Trait_MouseDown(int handle, Qt::MouseButton button, double y);
    void Trait_MouseMove(int handle, double y);
    void Trait_MouseUp(int handle, double y);

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void refreshGrid();
    void trackBand(double y);
    void trackHandle(double y);
    void applyStretch();
    double limitTop() const;
    double limitBottom() const;
    int columnAt(const QPoint &weekPos) const;
    void closeLater();
};

inline WindowRef<GesProfilHoraire> GesProfilHoraireInstance(&HourProfilesOpen);

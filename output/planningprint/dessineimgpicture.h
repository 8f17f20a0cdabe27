#pragma once
// The drawing window "Dessin du planning": lays the planning of one period out as pages of
// the printer's page, shows them page by page with a zoom, prints a range of pages (into a
// PDF file when no printer is installed), saves every page as a JPEG image, and, driven
// hidden by force_dessin, writes the HTML export of the period. Its opener writes its inputs;
// it loads its own copy of the data once, at its first activation.

#include "output/planningprint/pagedrawing.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

class DessineImgPicture : public QDialog {
    Q_OBJECT
public:
    explicit DessineImgPicture(QWidget *parent = nullptr);
    ~DessineImgPicture() override;

    // Asks a file name to save into: (owner, caption, preset name, filter) -> path, empty
    // when abandoned. Tests install their own; none set: the file dialog.
    using FileChooser = std::function<QString(QWidget *, const QString &, const QString &, const QString &)>;
    static FileChooser &ChooseSaveFile();

    // --- Inputs written by the opener ---------------------------------------------------------
    PlanningPrint::PrintInputs Inputs;      // period, view, client kind, filter fragments
    QLineEdit *DateDeb = nullptr, *DateFin = nullptr, *TxtNbJours = nullptr;
    QLabel *TypeAff = nullptr, *CoulAffTache = nullptr;
    QComboBox *TypeCli = nullptr;
    QLabel *LblPer = nullptr, *Lbl_Titre = nullptr, *Lbl_Titre2 = nullptr;
    QCheckBox *DessinHtml = nullptr;
    // Reads the captions and boxes above into Inputs (done by the activation).
    void readInputs();

    // --- Controls ---------------------------------------------------------------------------------
    QGroupBox *Frame1 = nullptr;
    QFrame *Frame2 = nullptr;
    QLabel *Lbl_Img[5] = {};
    QWidget *Picture2 = nullptr;
    QLabel *Picture1 = nullptr;
    QScrollBar *scrollh = nullptr, *scrollv = nullptr;
    QLineEdit *PgEnCours = nullptr;
    QLabel *Lbl_Sur = nullptr, *Lbl_Page = nullptr;
    QScrollBar *VScroll1 = nullptr;
    QComboBox *ComboZoom = nullptr, *Lorientation = nullptr, *listprinter = nullptr, *formprinter = nullptr,
              *NumFormPrinter = nullptr;
    QLabel *Lbl_Zoom = nullptr, *Lbl_Orientation = nullptr, *Label1 = nullptr, *Label2 = nullptr;
    QCheckBox *CheckRecto = nullptr, *AffParam = nullptr;
    QPushButton *ChoixImpr = nullptr, *Command2 = nullptr, *Command1 = nullptr;
    QLabel *PageDe = nullptr, *PageA = nullptr, *Lbl_Note = nullptr;

    // --- Window state -----------------------------------------------------------------------------
    bool ActivationDone = false;
    bool Busy = false;
    bool LoadFailed = false;
    float ZoomFactor = 0;
    int PrintOrientation = 0;      // 1 portrait, 2 landscape
    int PageCount = 1;
    PlanningPrint::DrawingData Data;
    PlanningPrint::PageGeometry Geometry;
    PlanningPrint::PageResult LastPage;
    QImage PagePicture;            // the page shown

    // --- Steps ------------------------------------------------------------------------------------
    void Form_Activate();
    void Form_Resize();
    void ComboZoom_Click();
    void AffParam_Click();
    void DrawPage();
    void FillPaperLists();
    void ApplyPaperSize();
    void Command2_Click();         // prints a range of pages
    void Command1_Click();         // saves every page as a JPEG image
    void listprinter_Click();
    void formprinter_Click();
    void Lorientation_Click();
    void PgEnCours_Validate();
    void VScroll1_Change(int value);
    void scroll_Change();
    // The HTML export of the inputs, the window hidden; outcome in DialogExchange.
    void force_dessin();

protected:
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    bool loadData();
    void keepMinimumSize();        // the first step of the resize
    int currentPage() const;
    QString chooseFile(const QString &caption, const QString &preset, const QString &filter);
};

#pragma once
// The table print preview: shows a table filled by its caller page by page on a white page
// picture, with zoom, scrolling and page stepping, printer, paper and orientation choice,
// printing of all pages or a range, saving as text and copying for a spreadsheet.
//
// A caller prints a table with ShowTable, or by the steps it stands for:
//   apercu *w = apercuInstance.get();
//   w->Tag = title;                   // a carriage return starts a second title line
//   w->Tableau = table;               // row 0 the titles, widths in twips
//   w->ChkMulti->setChecked(true);    // optional: wrap long texts
//   Modal::exec(w);
//   apercuInstance.release();

#include "core/windowref.h"
#include "output/preview/previewdocument.h"

#include <QImage>
#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollBar;
class QToolButton;

// The page picture: shows the drawn page and reports mouse presses (the magnifier).
class PagePicture : public QWidget {
    Q_OBJECT
public:
    explicit PagePicture(QWidget *parent = nullptr);
    void setImage(const QImage &image);
    const QImage &image() const { return m_image; }
signals:
    void pressed(Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;

private:
    QImage m_image;
};

class apercu : public QWidget {
    Q_OBJECT
public:
    explicit apercu(QWidget *parent = nullptr);

    // Shows a table in the preview, modally above owner, and releases the window.
    static void ShowTable(QWidget *owner, const QString &title, const Preview::Tableau &table, bool multiLine = false,
                          bool noHeaderRow = false);

    // Asks for a file to write (the text export, a print into a PDF file); empty when the
    // user cancels. Tests install their own answer.
    using FileChooser = std::function<QString(QWidget *parent, const QString &caption, const QString &filter)>;
    static FileChooser &ChooseSaveFile();

    QString Tag;                          // the page title, copied into the caption
    Preview::PreviewDocument Document;    // the table and its layout
    Preview::Tableau &Tableau = Document.table;

    QWidget *Picture2 = nullptr;          // the viewport
    PagePicture *Picture1 = nullptr;      // the page
    QScrollBar *scrollh = nullptr;
    QScrollBar *scrollv = nullptr;
    QFrame *SSPanel1 = nullptr;           // the tool panel
    QLineEdit *page = nullptr;
    QScrollBar *VScroll1 = nullptr;       // page spin
    QComboBox *Combo1 = nullptr;          // zoom
    QLineEdit *zoomnum = nullptr;         // index of the zoom entry, hidden
    QCheckBox *Centrer = nullptr;
    QToolButton *Valider = nullptr;       // portrait / landscape
    QToolButton *Imprimer = nullptr;
    QToolButton *Command1 = nullptr;      // print a range
    QToolButton *excel = nullptr;         // copy
    QToolButton *Enregistrer = nullptr;   // save as text
    QToolButton *Quitter = nullptr;
    QLabel *Label3 = nullptr;
    QComboBox *listprinter = nullptr;
    QLabel *Label2 = nullptr;
    QComboBox *formprinter = nullptr;
    QComboBox *NumFormPrinter = nullptr;  // paper codes, parallel to formprinter, hidden
    QLabel *LblPdf = nullptr;             // says that printing goes into a PDF file
    QCheckBox *PasAffEntete = nullptr;    // hidden, set by the caller
    QCheckBox *ChkMulti = nullptr;        // hidden, set by the caller
    QLabel *PageDe = nullptr;             // hidden: first and last page to print
    QLabel *PageA = nullptr;
    QPushButton *Supprimer = nullptr;     // hidden "Actualiser"
    QFrame *picattente = nullptr;         // the wait panel
    QProgressBar *geauge = nullptr;
    QLabel *NomFichier = nullptr;         // hidden: the chosen file

    bool Updating = false;
    bool Activated = false;
    bool Processing = false;
    bool KeepOrientation = false;
    double ZoomFactor = 0.5;

    // Handlers, callable as the events would call them.
    void BuildPreviewPage();
    void PrintPreviewPages();
    void ApplyPageSetup();
    void Combo1_Click();
    void ApplyZoom();
    void Picture1_MouseDown(Qt::MouseButton button);
    void VScroll1_Change();
    void Imprimer_Click();
    void Command1_Click();
    void Valider_Click() { KeepOrientation = false; ApplyPageSetup(); }
    void Centrer_Click() { BuildPreviewPage(); }
    void Quitter_Click() { close(); }
    void listprinter_Click();
    void FillPaperList();
    void ApplyPaperSize();
    void formprinter_Click();
    void Enregistrer_Click();
    void excel_Click() { CopyTableToClipboard(); }
    void CopyTableToClipboard();

    // The number in the page box (1 when empty).
    int pageBoxNumber() const;
    // The page picture's size in screen twips.
    QSizeF pictureTwips() const { return m_pictureTwips; }

protected:
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void Form_Load();
    void activate();
    void fillPrinterList();
    void layoutWindow();
    void positionPicture();
    void setPictureTwips(double width, double height);
    void setZoomState(int index);
    void startProgress();
    void progressAt(int row);
    void endProgress();

    QSizeF m_pictureTwips;
    bool m_spinResetting = false;
};

inline WindowRef<apercu> apercuInstance;

#pragma once
// The icon and photo picker: the picture files of the images folder, each with its
// picture, a preview of the selected one, and the chosen bare file name handed back in
// DialogResult. Only names that the folder's own listing produced ever come back.

#include "core/windowref.h"
#include <QDialog>
#include <QRect>
#include <QSize>

class QFrame;
class QLabel;
class QPushButton;
class QTreeWidget;

class Frm_GesIcones : public QDialog {
    Q_OBJECT
public:
    explicit Frm_GesIcones(QWidget *parent = nullptr);

    // The calling contract: DialogResult = current (the record's file name, or empty), a
    // modal show over owner, the instance released. Returns DialogResult: the chosen
    // name, or current unchanged when nothing was chosen.
    static QString Choose(QWidget *owner, const QString &current);

    // Where a picture of that size is drawn in a box of that inner size: at its own size
    // when it fits, else reduced with its proportions kept (a side equal to the box counts
    // as not fitting), always centred.
    static QRect PreviewRect(const QSize &picture, const QSize &inner);

    QTreeWidget *ListView1 = nullptr;
    QFrame *Picture1 = nullptr;
    QLabel *Image1 = nullptr;
    QPushButton *Quitter = nullptr;
    bool Activated = false;
    bool LoadFailed = false;
    QString ImagesFolder;

    void FillIconList();
    void ShowPreview();
    void ListView1_DblClick();

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
};

inline WindowRef<Frm_GesIcones> Frm_GesIconesInstance;

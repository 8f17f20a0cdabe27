#pragma once
// The waiting window of an HTML export batch: it names the export in progress.

#include <QWidget>

class QLabel;

class Frm_Export : public QWidget {
    Q_OBJECT
public:
    explicit Frm_Export(QWidget *owner = nullptr);
    QLabel *Label2 = nullptr;
    QLabel *LabelAttente = nullptr;
    QLabel *picattente = nullptr;
    QLabel *Image1 = nullptr;
};

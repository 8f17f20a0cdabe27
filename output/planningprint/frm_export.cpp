/*
 * Builds a small tool window in two rows, an icon beside a bold title and, below, a hidden icon
 * beside a status text. The constructor does all the work; the labels stay public and nothing here
 * changes them afterwards.
 */
#include "output/planningprint/frm_export.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

Frm_Export::Frm_Export(QWidget *owner) : QWidget(owner, Qt::Tool | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("Frm_Export"));
    setWindowTitle(QStringLiteral("Frm_Export"));
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(32, 32));
    Label2 = new QLabel(QStringLiteral("QUIBRIX - Export HTML"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    QFont f = Label2->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    Label2->setFont(f);
    LabelAttente = new QLabel(QStringLiteral("EXPORT HTML"), this);
    LabelAttente->setObjectName(QStringLiteral("LabelAttente"));
    // Reserves about 45 average characters, so the window is not sized to the short initial text.
    LabelAttente->setMinimumWidth(LabelAttente->fontMetrics().averageCharWidth() * 45);
    picattente = new QLabel(this);
    picattente->setObjectName(QStringLiteral("picattente"));
    picattente->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(24, 24));
    // A hidden widget takes no room in the layout, so the status text starts at the left until the
    // icon is shown.
    picattente->hide();
    auto *top = new QHBoxLayout;
    top->addWidget(Image1);
    top->addWidget(Label2, 1);
    auto *wait = new QHBoxLayout;
    wait->addWidget(picattente);
    wait->addWidget(LabelAttente, 1);
    auto *v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addLayout(wait);
}

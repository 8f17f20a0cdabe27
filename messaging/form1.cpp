/*
 * Fills a grid of label pairs whose right-hand column is rewritten from General::PostitSlotInUse
 * at each tick of a timer that runs from construction until the window is destroyed, whether it is
 * shown or not.
 */
#include "messaging/form1.h"
#include "messaging/postit.h"

#include "core/openers.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

Form1::Form1(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Form1"));
    auto *g = new QGridLayout(this);
    for (int i = 0; i < 13; ++i) {
        auto *n = new QLabel(QStringLiteral("Label1"), this);
        n->setObjectName(QStringLiteral("NoLbl_%1").arg(i));
        auto *o = new QLabel(QStringLiteral("Label1"), this);
        o->setObjectName(QStringLiteral("EstOuvert_%1").arg(i));
        NoLbl << n;
        EstOuvert << o;
        g->addWidget(n, i, 0);
        g->addWidget(o, i, 1);
    }
    Command1 = new QPushButton(QStringLiteral("Command1"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    // Rows 0 to 12 hold the labels, so the button takes row 13 across both columns.
    g->addWidget(Command1, 13, 0, 1, 2);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(50);
    connect(Timer1, &QTimer::timeout, this, &Form1::Timer1_Timer);
    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
    Timer1->start();
}

void Form1::Timer1_Timer()
{
    // NoLbl sets the count, so EstOuvert must hold as many labels and PostitSlotInUse at least as
    // many entries: thirteen, indexes 0 to 12.
    for (int i = 0; i < NoLbl.size(); ++i) {
        NoLbl[i]->setText(QString::number(i));
        EstOuvert[i]->setText(General::PostitSlotInUse[i] ? QStringLiteral("True") : QStringLiteral("False"));
    }
}

void Form1::Command1_Click()
{
    Openers::open<Openers::Kind::ReceiveMessages>();
}

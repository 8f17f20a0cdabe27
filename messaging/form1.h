#pragma once
// A diagnostic window of the post-its: whether each of the first thirteen slots holds an open
// post-it, refreshed every 50 milliseconds, and a button that runs the message poll now.
// Nothing in the menus opens it.

#include <QVector>
#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;

class Form1 : public QWidget {
    Q_OBJECT
public:
    explicit Form1(QWidget *parent = nullptr);

    QVector<QLabel *> NoLbl;       // 0..12
    QVector<QLabel *> EstOuvert;   // 0..12
    QPushButton *Command1 = nullptr;
    QTimer *Timer1 = nullptr;

    void Timer1_Timer();
    void Command1_Click();
};

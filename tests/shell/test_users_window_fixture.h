#pragma once
// Working the users window as a user does: a code typed, a group chosen in the pick list.

#include "shell/gesutilisateurs.h"

#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

namespace UsersFixture {

// Types a code into the code box and presses Enter, as a user does.
inline void typeCode(GesUtilisateurs *w, const QString &code)
{
    w->CodeUtil->setText(code);
    QTest::keyClick(w->CodeUtil, Qt::Key_Return);
}

// Answers the next pick list by choosing the row whose first column is name (none: Esc).
// Records the offered rows.
struct PickAnswer {
    QString name;
    QStringList offered;
    void operator()(QWidget *w)
    {
        auto *list = w->findChild<QTreeWidget *>(QStringLiteral("ListView1"));
        QVERIFY(list);
        offered.clear();
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            offered << list->topLevelItem(i)->text(0);
            if (list->topLevelItem(i)->text(0) == name)
                list->setCurrentItem(list->topLevelItem(i));
        }
        if (name.isEmpty())
            static_cast<QDialog *>(w)->reject();
        else
            QTest::keyClick(list, Qt::Key_Return);
    }
};

} // namespace UsersFixture

/*
 * Asks which variant of a list to print and answers through the shared text DialogExchange. Ask
 * runs the window modally, the first show sets the default option, and Valider_Click stores the
 * index of the ticked one. Quitter closes without storing anything, so the text emptied beforehand
 * is what the caller gets.
 */
#include "output/choixedit.h"
#include "output/preview/impression.h"
#include "core/modal.h"
#include "core/sharedstate.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

ChoixEdit::ChoixEdit(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ChoixEdit"));
    setWindowTitle(QStringLiteral("Choix de l'édition"));

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *options = new QVBoxLayout(Frame1);
    const QString captions[] = {QStringLiteral("Liste simple"), QStringLiteral("Liste avec les adresses")};
    for (int i = 0; i < int(Liste1.size()); ++i) {
        Liste1[size_t(i)] = new QRadioButton(captions[i], Frame1);
        Liste1[size_t(i)]->setObjectName(QStringLiteral("Liste1"));
        Liste1[size_t(i)]->setProperty("qxIndex", i);
        options->addWidget(Liste1[size_t(i)]);
    }
    LblPdf = new QLabel(this);
    LblPdf->setObjectName(QStringLiteral("LblPdf"));
    LblPdf->setWordWrap(true);
    LblPdf->hide();

    Valider = new QPushButton(QStringLiteral("Valider"), this);
    Valider->setObjectName(QStringLiteral("Valider"));
    // Enter validates the ticked option without a move to the button.
    Valider->setDefault(true);
    Quitter = new QPushButton(QStringLiteral("Quitter"), this);
    Quitter->setObjectName(QStringLiteral("Quitter"));
    connect(Valider, &QPushButton::clicked, this, [this] { Valider_Click(); });
    connect(Quitter, &QPushButton::clicked, this, [this] { Quitter_Click(); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Valider);
    buttons->addWidget(Quitter);
    setMinimumWidth(340);
    auto *top = new QVBoxLayout(this);
    top->addWidget(Frame1);
    top->addWidget(LblPdf);
    top->addLayout(buttons);
}

QString ChoixEdit::Ask(QWidget *owner)
{
    DialogExchange.clear();
    ChoixEdit *d = ChoixEditInstance.get();
    // Keeping the flags leaves the dialog a window of its own after the change of parent.
    if (owner)
        d->setParent(owner->window(), d->windowFlags());
    Modal::exec(d);
    ChoixEditInstance.release();
    return DialogExchange;
}

void ChoixEdit::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // The setup below runs on the first show alone, so a later show keeps the user's option.
    if (Activated)
        return;
    DialogExchange.clear();
    Liste1[0]->setChecked(true);
    const QString note = Impression::PdfNote();
    LblPdf->setText(note);
    // The label was hidden by the constructor, so the size is adjusted after it may have appeared.
    LblPdf->setVisible(!note.isEmpty());
    adjustSize();
    Activated = true;
}

void ChoixEdit::Valider_Click()
{
    DialogExchange.clear();
    // The array position is the answer: the second button gives "1". With no button ticked the
    // text stays empty, which reads as leaving without a choice.
    for (int i = 0; i < int(Liste1.size()); ++i) {
        if (Liste1[size_t(i)]->isChecked()) {
            DialogExchange = QString::number(i);
            break;
        }
    }
    close();
}

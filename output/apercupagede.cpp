/*
 * Lets the user pick a page range and hands it back through labels of the opener. Ask empties the
 * shared answer and those labels, prefills the boxes, runs the window modally and reads the answer
 * once the window is released. Valider_Click orders and clamps the two numbers before copying them
 * out. Leaving by Abandonner or Escape copies nothing, so the answer stays empty and Ask returns
 * false.
 */
#include "output/apercupagede.h"
#include "core/helpers/formbehaviour.h"
#include "core/helpers/general.h"
#include "core/modal.h"
#include "core/sharedstate.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>

apercupagede::apercupagede(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("apercupagede"));
    setWindowTitle(QStringLiteral("Imprimer de .. à ..."));

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Label1 = new QLabel(QStringLiteral("Page de :"), Frame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    PageDe = new QLineEdit(Frame1);
    PageDe->setObjectName(QStringLiteral("PageDe"));
    Label2 = new QLabel(QStringLiteral("Page a :"), Frame1);
    Label2->setObjectName(QStringLiteral("Label2"));
    PageA = new QLineEdit(Frame1);
    PageA->setObjectName(QStringLiteral("PageA"));
    // Nine digits at most keep a typed number within an int, since 999999999 is below 2147483647.
    for (QLineEdit *box : {PageDe, PageA}) {
        box->setMaxLength(9);
        box->setFixedWidth(box->fontMetrics().horizontalAdvance(QString(9, QLatin1Char('0'))) + 12);
        box->setAlignment(Qt::AlignRight);
        box->installEventFilter(this);
        FormBehaviour::installSelectAllOnEntry(box);
        FormBehaviour::setLeaveCheck(box, [box] {
            box->setText(General::KeepDigits(box->text()));
            return true;
        });
    }
    Label1->setBuddy(PageDe);
    Label2->setBuddy(PageA);

    Valider = new QPushButton(QStringLiteral("Valider"), this);
    Valider->setObjectName(QStringLiteral("Valider"));
    Abandonner = new QPushButton(QStringLiteral("Abandonner"), this);
    Abandonner->setObjectName(QStringLiteral("Abandonner"));
    FormBehaviour::setCausesValidation(Abandonner, false);
    connect(Valider, &QPushButton::clicked, this, [this] { Valider_Click(); });
    connect(Abandonner, &QPushButton::clicked, this, [this] { Abandonner_Click(); });

    auto *boxes = new QHBoxLayout(Frame1);
    boxes->addWidget(Label1);
    boxes->addWidget(PageDe);
    boxes->addSpacing(12);
    boxes->addWidget(Label2);
    boxes->addWidget(PageA);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Valider);
    buttons->addWidget(Abandonner);
    auto *top = new QVBoxLayout(this);
    top->addWidget(Frame1);
    top->addLayout(buttons);
    setTabOrder(PageDe, PageA);
    setTabOrder(PageA, Valider);
    setTabOrder(Valider, Abandonner);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then
    // trigger one of them.
    Valider->setAutoDefault(false);
    Abandonner->setAutoDefault(false);
}

bool apercupagede::Ask(QWidget *opener, int pageCount)
{
    // Emptied first, so that an "OK" left by an earlier dialog cannot pass for this one's answer.
    DialogResult.clear();
    for (const char *name : {"PageDe", "PageA"})
        if (auto *l = opener->findChild<QLabel *>(QString::fromLatin1(name)))
            l->clear();
    apercupagede *d = apercupagedeInstance.get();
    // The window flags are passed on because setParent without them would turn the dialog into an
    // embedded child of the opener's window.
    d->setParent(opener->window(), d->windowFlags());
    d->Tag = opener->objectName();
    d->Opener = opener;
    d->PageCount = pageCount;
    d->PageDe->setText(QStringLiteral("1"));
    d->PageA->setText(QString::number(pageCount));
    Modal::exec(d);
    apercupagedeInstance.release();
    return DialogResult == QLatin1String("OK");
}

void apercupagede::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!Activated) {
        PageDe->setFocus();
        PageDe->selectAll();
        Activated = true;
    }
}

// Enter in a box moves to the next field instead of validating. Returning true keeps the key from
// QDialog's own handling.
bool apercupagede::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress && (o == PageDe || o == PageA)) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
        if (key == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void apercupagede::Valider_Click()
{
    // The boxes as their leave check leaves them.
    PageDe->setText(General::KeepDigits(PageDe->text()));
    PageA->setText(General::KeepDigits(PageA->text()));
    const qlonglong from = PageDe->text().toLongLong();
    const qlonglong to = PageA->text().toLongLong();
    // Reversed bounds shrink to the first page: "4" to "2" becomes "4" to "4". An empty last page
    // counts as 0, so it also takes the first page when that is 1 or more.
    if (to < from)
        PageA->setText(PageDe->text());
    // A range outside the opener's pages would print a page of header alone.
    if (PageCount > 0) {
        // An empty box stays empty. The first page is clamped before the last, whose lower bound
        // it becomes, so low never exceeds PageCount as std::clamp requires. With 5 pages, "0" to
        // "9" gives 1 to 5, and "8" to "9" gives 5 to 5.
        auto clampBox = [this](QLineEdit *box, qlonglong low) {
            if (!box->text().isEmpty())
                box->setText(QString::number(std::clamp<qlonglong>(box->text().toLongLong(), low, PageCount)));
        };
        clampBox(PageDe, 1);
        clampBox(PageA, PageDe->text().isEmpty() ? 1 : PageDe->text().toLongLong());
    }
    DialogResult = QStringLiteral("OK");
    // The labels are written only while the opener still exists and bears the name noted in Ask;
    // the answer is "OK" either way.
    if ((Tag == QLatin1String("apercu") || Tag == QLatin1String("DessineImgPicture")) && Opener && Opener->objectName() == Tag) {
        if (auto *l = Opener->findChild<QLabel *>(QStringLiteral("PageA")))
            l->setText(PageA->text());
        if (auto *l = Opener->findChild<QLabel *>(QStringLiteral("PageDe")))
            l->setText(PageDe->text());
    }
    close();
}

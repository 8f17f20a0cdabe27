/*
 * Shows the available elements in List1 and the chosen ones in List2, whose row order is the
 * phrase. The letters come from the positions in List1, so LoadPhraseElements must fill it before
 * setPhrase decodes a phrase or phrase() encodes the choice. The four buttons edit List2 around
 * its selected row, and the event filter turns Return and Escape in either list into focus moves.
 */
#include "planning/view/phraseeditorwidget.h"
#include "planning/view/phraseeditor.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>

PhraseEditor::PhraseEditor(int index, QWidget *parent) : QFrame(parent), m_index(index)
{
    setObjectName(QStringLiteral("Frm_Lib_%1").arg(index));
    setFrameShape(QFrame::StyledPanel);
    auto *grid = new QGridLayout(this);
    auto *title = new QLabel(index == 0 ? QStringLiteral("Libellé des tâches") : QStringLiteral("Libellé des info_bulles :"), this);
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1_%1").arg(index));
    List2 = new QListWidget(this);
    List2->setObjectName(QStringLiteral("List2_%1").arg(index));
    auto button = [&](const char *name, Qt::ArrowType arrow, const char *text) {
        auto *b = new QToolButton(this);
        b->setObjectName(QStringLiteral("%1_%2").arg(QString::fromLatin1(name)).arg(index));
        // The text is decoded as UTF-8 because the two guillemets used as captions are not ASCII.
        if (arrow != Qt::NoArrow) b->setArrowType(arrow);
        else b->setText(QString::fromUtf8(text));
        return b;
    };
    AjoutElement = button("AjoutElement", Qt::NoArrow, "»");
    SuppElement = button("SuppElement", Qt::NoArrow, "«");
    VERSHAUTLIB = button("VERSHAUTLIB", Qt::UpArrow, "");
    VERSBASLIB = button("VERSBASLIB", Qt::DownArrow, "");
    grid->addWidget(title, 0, 0, 1, 4);
    grid->addWidget(List1, 1, 0, 4, 1);
    grid->addWidget(AjoutElement, 2, 1);
    grid->addWidget(SuppElement, 3, 1);
    grid->addWidget(List2, 1, 2, 4, 1);
    grid->addWidget(VERSHAUTLIB, 2, 3);
    grid->addWidget(VERSBASLIB, 3, 3);
    connect(AjoutElement, &QToolButton::clicked, this, &PhraseEditor::AjoutElement_Click);
    connect(SuppElement, &QToolButton::clicked, this, &PhraseEditor::SuppElement_Click);
    connect(VERSHAUTLIB, &QToolButton::clicked, this, &PhraseEditor::VERSHAUTLIB_Click);
    connect(VERSBASLIB, &QToolButton::clicked, this, &PhraseEditor::VERSBASLIB_Click);
    List1->installEventFilter(this);
    List2->installEventFilter(this);
}

void PhraseEditor::LoadPhraseElements(const QStringList &names)
{
    List1->clear();
    List1->addItems(names);
}

namespace {
QStringList texts(const QListWidget *l)
{
    QStringList t;
    for (int i = 0; i < l->count(); ++i) t << l->item(i)->text();
    return t;
}
}

QStringList PhraseEditor::chosen() const { return texts(List2); }

void PhraseEditor::setPhrase(const QString &phrase)
{
    // Decoding reads the names back from List1, so an empty List1 would leave no element chosen.
    List2->clear();
    List2->addItems(Phrase::phraseToElements(phrase, texts(List1)));
    // No row stays current, so the next element added goes to the top of the list.
    List2->setCurrentRow(-1);
    List2->clearSelection();
}

QString PhraseEditor::phrase() const
{
    // With nothing chosen the result is "E" for editor 0 and "ACBCE" for any other index.
    return Phrase::elementsToPhrase(chosen(), texts(List1), m_index == 0 ? Phrase::BarFallback : Phrase::BubbleFallback);
}

void PhraseEditor::AjoutElement_Click()
{
    QListWidgetItem *e = List1->currentItem();
    if (!e || !e->isSelected())
        return;
    // A current row that is not selected counts as no selection, here and in the other three
    // handlers.
    const int sel = List2->currentItem() && List2->currentItem()->isSelected() ? List2->currentRow() : -1;
    int at;
    // With three chosen elements, row 0 selected inserts at 1, the last row selected appends at 3,
    // and no selection inserts at 0. An empty list also gives 0.
    if (sel >= 0 && sel < List2->count() - 1) at = sel + 1;
    else if (List2->count() > 0 && sel < 0) at = 0;
    else at = List2->count();
    List2->insertItem(at, e->text());
    List2->setCurrentRow(at);
    // List1 moves on by one, so repeated clicks add successive elements; on its last row it stays.
    const int ei = List1->row(e);
    if (ei < List1->count() - 1)
        List1->setCurrentRow(ei + 1);
}

void PhraseEditor::SuppElement_Click()
{
    const int p = List2->currentItem() && List2->currentItem()->isSelected() ? List2->currentRow() : -1;
    if (p < 0)
        return;
    // takeItem hands the item over to the caller, which must delete it.
    delete List2->takeItem(p);
    if (p > 0) List2->setCurrentRow(p - 1);
    else if (List2->count() > 0) List2->setCurrentRow(0);
    else { List2->setCurrentRow(-1); List2->clearSelection(); }
}

void PhraseEditor::VERSHAUTLIB_Click()
{
    const int p = List2->currentItem() && List2->currentItem()->isSelected() ? List2->currentRow() : -1;
    if (p <= 0)
        return;
    // takeItem runs before the insertion. The row above keeps its index p - 1, so the item lands
    // just in front of it.
    List2->insertItem(p - 1, List2->takeItem(p));
    List2->setCurrentRow(p - 1);
}

void PhraseEditor::VERSBASLIB_Click()
{
    const int p = List2->currentItem() && List2->currentItem()->isSelected() ? List2->currentRow() : -1;
    if (p < 0 || p >= List2->count() - 1)
        return;
    // Once row p is taken, the old neighbour sits at p, so p + 1 is the place just after it:
    // moving row 1 of A, B, C gives A, C, B.
    List2->insertItem(p + 1, List2->takeItem(p));
    List2->setCurrentRow(p + 1);
}

void PhraseEditor::selectFirstItems()
{
    if (List1->count() > 0) List1->setCurrentRow(0);
    if (List2->count() > 0) List2->setCurrentRow(0);
}

bool PhraseEditor::eventFilter(QObject *o, QEvent *e)
{
    if ((o == List1 || o == List2) && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // Returning true consumes the key, so the list itself does not react to it.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) { focusNextChild(); return true; }
        if (k->key() == Qt::Key_Escape) { focusPreviousChild(); return true; }
    }
    return QFrame::eventFilter(o, e);
}

#include "core/widgets/cataloguewindow.h"

#include "core/helpers/boardsettings.h"
#include "core/helpers/listwrite.h"
#include "core/msgbox.h"
#include "core/widgets/clientwidgets.h"

#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The focus moves of a window, which QWidget keeps to its own classes.
struct FocusMoves : QWidget {
    using QWidget::focusNextPrevChild;
};
} // namespace

CatalogueWindow::CatalogueWindow(QWidget *window) : m_window(window) {}

QTreeWidget *CatalogueWindow::buildList(QWidget *parent, const QStringList &titles, std::function<void()> open)
{
    ListView1 = ClientWidgets::ReportList(parent, QStringLiteral("ListView1"), titles);
    m_open = std::move(open);
    QObject::connect(ListView1, &QTreeWidget::itemDoubleClicked, m_window, [this] { m_open(); });
    return ListView1;
}

QGroupBox *CatalogueWindow::buildFramedList(const QString &frameTitle, const QStringList &titles, std::function<void()> open)
{
    auto *frame = new QGroupBox(frameTitle, m_window);
    frame->setObjectName(QStringLiteral("Frame1"));
    (new QVBoxLayout(frame))->addWidget(buildList(frame, titles, std::move(open)));
    return frame;
}

void CatalogueWindow::colourRow(QTreeWidgetItem *it, int columns, qint32 text, qint32 back)
{
    const QColor t = Board::colourFromLong(text);
    const QColor b = Board::colourFromLong(back);
    for (int c = 0; c < columns; ++c) {
        it->setForeground(c, t);
        it->setBackground(c, b);
    }
}

bool CatalogueWindow::selectListRow(int column, const QString &text)
{
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem *it = ListView1->topLevelItem(i);
        if (it->text(column) == text) {
            ListView1->setCurrentItem(it);
            it->setSelected(true);
            return true;
        }
    }
    return false;
}

namespace {
constexpr int RankRole = Qt::UserRole + 64;
}

void CatalogueWindow::setRowRank(QTreeWidgetItem *row, int rank) { row->setData(0, RankRole, rank); }

void CatalogueWindow::chooseRow(const QTreeWidgetItem *row, int codeColumn)
{
    const QVariant rank = row->data(0, RankRole);
    keepRank(row->text(codeColumn), rank.isValid() ? rank.toInt() : -1);
}

int CatalogueWindow::chosenRank(const QString &code) const { return code.trimmed() == m_chosenCode ? m_chosenRank : -1; }

void CatalogueWindow::keepRank(const QString &code, int rank)
{
    m_chosenCode = code.trimmed();
    m_chosenRank = rank;
}

void CatalogueWindow::forgetChosenRow()
{
    m_chosenCode.clear();
    m_chosenRank = -1;
}

bool CatalogueWindow::listRefilled(bool filled, QWidget *firstField, QWidget *withRows)
{
    if (!filled) {
        if (Activated)
            closeLater();
        return false;
    }
    if (ListView1->topLevelItemCount() == 0)
        firstField->setFocus();
    else
        (withRows ? withRows : ListView1)->setFocus();
    return true;
}

void CatalogueWindow::buildButtons(const Tips &tips, bool deleteSecond)
{
    using ClientWidgets::Button;
    Valider = Button(m_window, QStringLiteral("Valider"), QStringLiteral("Valider"), tips.valider);
    auto supprimer = [&] { Supprimer = Button(m_window, QStringLiteral("Supprimer"), QStringLiteral("Supprimer"), tips.supprimer); };
    if (deleteSecond)
        supprimer();
    Abandonner = Button(m_window, QStringLiteral("Abandonner"), QStringLiteral("Abandonner"), tips.abandonner);
    if (!deleteSecond)
        supprimer();
    Quitter = Button(m_window, QStringLiteral("Quitter"), QStringLiteral("Quitter"), tips.quitter);
    useButtons(deleteSecond ? QList<QPushButton *>{Valider, Supprimer, Abandonner, Quitter}
                            : QList<QPushButton *>{Valider, Abandonner, Supprimer, Quitter});
}

void CatalogueWindow::useButtons(const QList<QPushButton *> &row)
{
    m_row = row;
    if (row.contains(Valider))
        QObject::connect(Valider, &QPushButton::clicked, m_window, [this] { Valider_Click(); });
    if (row.contains(Abandonner))
        QObject::connect(Abandonner, &QPushButton::clicked, m_window, [this] { ResetForm(); });
    if (row.contains(Supprimer))
        QObject::connect(Supprimer, &QPushButton::clicked, m_window, [this] { Supprimer_Click(); });
    if (row.contains(Quitter))
        QObject::connect(Quitter, &QPushButton::clicked, m_window, [this] { Quit(); });
}

void CatalogueWindow::layOut(QWidget *list, int listStretch, std::initializer_list<Part> parts, const QSize &size,
                             const QList<QWidget *> &tabOrder)
{
    QList<Part> all{Part(list, listStretch)};
    for (const Part &p : parts)
        all << p;
    layOut(all, size, tabOrder);
}

void CatalogueWindow::layOut(const QList<Part> &parts, const QSize &size, const QList<QWidget *> &tabOrder)
{
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : m_row)
        buttons->addWidget(b);
    auto *main = new QVBoxLayout(m_window);
    for (const Part &p : parts) {
        if (p.widget)
            main->addWidget(p.widget, p.stretch);
        else
            main->addLayout(p.layout, p.stretch);
    }
    main->addLayout(buttons);
    if (size.isValid())
        m_window->resize(size);
    for (int i = 0; i + 1 < tabOrder.size(); ++i)
        QWidget::setTabOrder(tabOrder[i], tabOrder[i + 1]);
}

void CatalogueWindow::Quit()
{
    if (auto *d = qobject_cast<QDialog *>(m_window))
        d->reject();
    else
        m_window->close();
    if (DeletedOnQuit)
        m_window->deleteLater();
}

void CatalogueWindow::closeLater()
{
    QTimer::singleShot(0, m_window, [this] { Quit(); });
}

CatalogueWindow::Key CatalogueWindow::keyOf(const QEvent *e)
{
    if (e->type() != QEvent::KeyPress)
        return Key::Other;
    const int key = static_cast<const QKeyEvent *>(e)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return Key::Enter;
    return key == Qt::Key_Escape ? Key::Esc : Key::Other;
}

bool CatalogueWindow::listKey(const QObject *o, Key k)
{
    if (o != ListView1 || k == Key::Other)
        return false;
    if (k == Key::Enter)
        m_open();
    else
        Quit();
    return true;
}

void CatalogueWindow::moveFocus(bool next)
{
    (m_window->*(&FocusMoves::focusNextPrevChild))(next);
}

bool CatalogueWindow::stepKey(Key k)
{
    if (k == Key::Other)
        return false;
    moveFocus(k == Key::Enter);
    return true;
}

bool CatalogueWindow::escapeFromFirst(const QObject *o, Key k, const QWidget *first)
{
    if (o != first || k != Key::Esc)
        return false;
    if (ListView1->topLevelItemCount() == 0)
        Quit();
    else
        moveFocus(false);
    return true;
}

void CatalogueWindow::error(const QString &text)
{
    Msg::MsgBox(text, Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
}

void CatalogueWindow::sorry(const QString &text)
{
    Msg::MsgBox(text, Msg::Ok | Msg::Exclamation, QStringLiteral("Désolé"));
}

bool CatalogueWindow::confirmed(const QString &question)
{
    return Msg::MsgBox(question, Msg::YesNo | Msg::Question | Msg::Default2, QStringLiteral("Confirmation")) == Msg::ResYes;
}

bool CatalogueWindow::readReported(bool read, bool found, const QString &readError, const QString &gone, Msg::Icon icon)
{
    if (!read) {
        error(readError);
        return false;
    }
    if (!found) {
        Msg::MsgBox(gone, Msg::Ok | icon, QStringLiteral("Disparition"));
        return false;
    }
    return true;
}

bool CatalogueWindow::saveReported(Tx::Outcome outcome, const QString &readError, const QString &writeError)
{
    if (outcome == Tx::Outcome::Done)
        return true;
    error(outcome == Tx::Outcome::ReadFailed ? readError : writeError);
    return false;
}

void CatalogueWindow::entryRefused(const QString &what, const QString &entry, const QStringList &conflicts, const std::function<bool()> &reopen)
{
    const bool stored = ListWrite::TellEntryRefused(what, entry, conflicts);
    ResetForm();
    if (stored && !reopen())
        ResetForm();
}

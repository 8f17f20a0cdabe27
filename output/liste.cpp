/*
 * Shows the rows of a caller's SQL query in a modal list and returns the one chosen. The request
 * and the answer share General::ListWindowParams: the constructor builds the columns from it, the
 * first show runs the query, and ChooseSelectedRow writes the texts back and sets Chosen. The
 * request must therefore be filled before Pick and left alone while the window is open. Both the
 * answer and the print table go through m_used, which links list columns to request positions.
 */
#include "output/liste.h"
#include "output/apercu.h"

#include "core/helpers/images.h"
#include "core/helpers/modapi.h"
#include "core/helpers/pictures.h"
#include "core/modal.h"
#include "core/msgbox.h"
#include "core/sharedstate.h"
#include "core/helpers/dberrors.h"
#include "core/widgets/clientwidgets.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int KeyRole = Qt::UserRole;        // "C" + row number
constexpr int ImageRole = Qt::UserRole + 1;  // built-in image number of the row

// Turns the alignment code of a column kind into Qt flags: 1 is right, 0 is centre, and other
// codes fall to the left.
Qt::Alignment alignmentOf(const QString &kind)
{
    switch (ListWindow::KindAlignment(kind)) {
    case 1: return Qt::AlignRight | Qt::AlignVCenter;
    case 0: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

const QString kCR = QString(QChar(13));

} // namespace

// Image numbers start at 1 and follow the order of the table, so 3 gives K::List from kinds[2].
// Reordering the table changes the picture behind existing numbers. A number out of range takes
// the default image.
QIcon Liste::BuiltInImage(int number)
{
    using K = Pictures::Kind;
    static const K kinds[ListWindow::ImageCount] = {K::Item, K::ToDefine, K::List, K::User, K::Group, K::Equipment,
                                                     K::Person, K::Man, K::Woman, K::Girl, K::Company};
    if (number < 1 || number > ListWindow::ImageCount)
        number = ListWindow::DefaultImage;
    return Pictures::icon(kinds[number - 1]);
}

Liste::Liste(QWidget *parent) : QDialog(parent)
{
    // The window's load: caption, icon, columns and size from the request.
    General::ListWindowSetup &p = General::ListWindowParams;
    setObjectName(QStringLiteral("Liste"));
    LoadFailed = false;
    setWindowTitle(p.Caption);
    setWindowIcon(BuiltInImage(p.Icon));
    // Cleared at load, so that closing the window without a choice reads as nothing chosen.
    p.Chosen = false;

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setAllColumnsShowFocus(true);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers); // rows are never edited in place
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->header()->setSectionsMovable(false);
    ListView1->header()->setStretchLastSection(false);
    ListView1->header()->setSectionsClickable(true);

    Command1 = new QPushButton(QStringLiteral("Impression"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setAutoDefault(false);
    Command2 = new QPushButton(QStringLiteral("Quitter"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setAutoDefault(false);

    // List column c stands for request position m_used[c]. If m_used holds 0 and 2, list column 1
    // takes its title, width and kind from position 2, and its chosen text goes back to Result[2].
    m_used = ListWindow::UsedPositions(p);
    ColumnCount = m_used.size();
    SortDescending.fill(false);
    QStringList titles;
    for (int i : m_used)
        titles << p.Title[i];
    // The list keeps one column even when the request uses none; its header is then hidden further
    // down.
    ListView1->setColumnCount(qMax(1, ColumnCount));
    ListView1->setHeaderLabels(titles);
    int listWidth = 0;
    for (int c = 0; c < ColumnCount; ++c) {
        const int i = m_used[c];
        const int px = ModAPI::TwipsToPixelsX(this, qMax(0, p.Width[i]));
        ListView1->headerItem()->setTextAlignment(c, alignmentOf(p.Kind[i]));
        ListView1->headerItem()->setData(c, KeyRole, QStringLiteral("Col") + QString::number(c + 1));
        ListView1->setColumnWidth(c, px);
        // A width of zero or less hides the column but keeps its texts, which still come back in
        // Result. This lets a caller carry a key the user does not see.
        ListView1->setColumnHidden(c, p.Width[i] <= 0);
        listWidth += px + (p.Width[i] > 0 ? ModAPI::TwipsToPixelsX(this, 5) : 0);
    }
    if (ColumnCount == 0)
        ListView1->setHeaderHidden(true);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    buttons->addStretch();
    auto *main = new QVBoxLayout(this);
    main->addWidget(ListView1);
    main->addLayout(buttons);

    // Inner width: the list's offset, the list, the same offset again; never narrower than
    // the two buttons.
    const int margin = main->contentsMargins().left();
    const int frame = 2 * ListView1->frameWidth() + 4;
    const int minButtons = Command1->sizeHint().width() + Command2->sizeHint().width() + 3 * margin;
    resize(qMax(listWidth + frame + 2 * margin, minButtons), 380);

    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { ChooseSelectedRow(); });
    connect(ListView1->header(), &QHeaderView::sectionClicked, this, &Liste::ListView1_ColumnClick);
    connect(Command1, &QPushButton::clicked, this, &Liste::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Liste::Command2_Click);
    // The list has the keyboard focus while rows are browsed, so Enter and Escape are caught
    // before the tree handles them.
    ListView1->installEventFilter(this);
    Activated = false;
}

// Builds a new window for each call, because the constructor is what reads the request. The answer
// remains in ListWindowParams after the window is released.
bool Liste::Pick(QWidget *owner)
{
    if (General::ListWindowParams.Sql.isEmpty()) {
        // Nothing to list: the window closes before it is seen.
        General::ListWindowParams.Chosen = false;
        return false;
    }
    Liste *w = ListeInstance.fresh(owner);
    Modal::exec(w);
    ListeInstance.release();
    return General::ListWindowParams.Chosen;
}

void Liste::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (Activated)
        return;
    // Set before loading, since the load can open a message box and a further show event must not
    // run the query again.
    Activated = true;
    LoadListItems();
    if (LoadFailed)
        closeLater();
}

// The zero timer lets the running show event finish before the window is rejected. With this as
// its context, the call is dropped if the window is destroyed first.
void Liste::closeLater()
{
    QTimer::singleShot(0, this, [this] { reject(); });
}

QIcon Liste::rowPicture(const QString &fileName)
{
    // Each file is read once per opening, also when it failed (it is not tried again).
    const QString key = fileName.toUpper();
    auto it = m_pictures.constFind(key);
    if (it != m_pictures.constEnd())
        return *it;
    const QImage img = Images::LoadFolderPicture(ImagesFolder, fileName, QSize(32, 32));
    const QIcon icon = img.isNull() ? QIcon() : QIcon(QPixmap::fromImage(img));
    m_pictures.insert(key, icon);
    return icon;
}

// Fills the list through the shared recordset, which is closed again on each way out after the
// query. A failed read or an empty result shows a message and sets LoadFailed, on which showEvent
// closes the window.
void Liste::LoadListItems()
{
    General::ListWindowSetup &p = General::ListWindowParams;
    LoadFailed = false;
    ImagesFolder = Images::ImagesFolder();
    SharedSqlText = p.Sql;
    if (p.Sql.isEmpty()) {
        LoadFailed = true;
        return;
    }
    SharedRecordset.close();
    if (!SharedDatabase || !SharedDatabase->query(SharedSqlText, SharedRecordset)) {
        const QString description = SharedDatabase ? QStringLiteral("la liste n'a pas pu être lue") : QStringLiteral("Aucune base de données n'est ouverte");
        if (SharedDatabase) {
            // The error is logged before clearError resets it on the shared database.
            DbErrors::Log("pick list read", *SharedDatabase, SharedSqlText);
            SharedDatabase->clearError();
        }
        // Closed before the message box, which runs its own event loop while it waits for the
        // user.
        SharedRecordset.close();
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture") + kCR + QStringLiteral("Message : ") + description,
                    Msg::Ok | Msg::Critical, QStringLiteral("Erreur de lecture"));
        LoadFailed = true;
        return;
    }
    if (SharedRecordset.recordCount() == 0) {
        SharedRecordset.close();
        Msg::MsgBox(QStringLiteral("Aucune réponse à votre demande"), Msg::Ok | Msg::Information, QStringLiteral("Désolé"));
        LoadFailed = true;
        return;
    }
    QList<QTreeWidgetItem *> items;
    int n = 0;
    for (SharedRecordset.moveFirst(); !SharedRecordset.eof(); SharedRecordset.moveNext()) {
        ++n;
        const ListWindow::Row row = ListWindow::BuildRow(p, SharedRecordset);
        auto *it = new ClientWidgets::TextOrderRow(QStringList(row.texts));
        it->setData(0, KeyRole, QStringLiteral("C") + QString::number(n));
        it->setData(0, ImageRole, row.image);
        QIcon icon = BuiltInImage(row.image);
        // A picture file replaces the built-in image only when there is a folder, the row names a
        // file and that file could be read.
        if (!ImagesFolder.isEmpty() && !row.picture.isEmpty()) {
            const QIcon picture = rowPicture(row.picture);
            if (!picture.isNull())
                icon = picture;
        }
        it->setIcon(0, icon);
        for (int c = 0; c < ColumnCount; ++c)
            it->setTextAlignment(c, alignmentOf(p.Kind[m_used[c]]));
        items.append(it);
    }
    SharedRecordset.close();
    // The tree takes ownership of the items here.
    ListView1->addTopLevelItems(items);
    // The first row becomes current, so Enter can choose it at once. It exists, because an empty
    // result returned earlier.
    ListView1->setCurrentItem(ListView1->topLevelItem(0));
}

// Common end of a double click and of Enter. It copies the row's texts, hidden columns included,
// to their request positions; positions that m_used leaves out are not touched.
void Liste::ChooseSelectedRow()
{
    // Without a current row a choice is ignored and the window stays open.
    QTreeWidgetItem *it = ListView1->currentItem();
    // A row can be current without being selected, for instance after a Ctrl+click on it.
    if (!it || !it->isSelected())
        return;
    General::ListWindowSetup &p = General::ListWindowParams;
    p.Chosen = true;
    for (int c = 0; c < ColumnCount; ++c)
        p.Result[m_used[c]] = it->text(c);
    accept();
}

// Each column remembers its own next direction. The first click on a column sorts ascending and
// the second descending, even if another column was sorted in between.
void Liste::ListView1_ColumnClick(int column)
{
    // Shields SortDescending from the spare column that exists when the request uses none.
    if (column < 0 || column >= ColumnCount)
        return;
    const Qt::SortOrder order = SortDescending[column] ? Qt::DescendingOrder : Qt::AscendingOrder;
    SortDescending[column] = !SortDescending[column];
    ListView1->sortItems(column, order);
    ListView1->header()->setSortIndicatorShown(true);
    ListView1->header()->setSortIndicator(column, order);
}

// Takes the rows and widths from the list as it stands, so the print follows the user's current
// sort and any column resizing. Hidden columns get width 0, and the others are converted from
// pixels to the twips the preview expects.
Preview::Tableau Liste::printTable() const
{
    const General::ListWindowSetup &p = General::ListWindowParams;
    QStringList titles, kinds;
    QVector<int> widths;
    for (int c = 0; c < ColumnCount; ++c) {
        titles << ListView1->headerItem()->text(c);
        kinds << p.Kind[m_used[c]];
        widths << (ListView1->isColumnHidden(c) ? 0 : ModAPI::PixelsToTwipsX(this, ListView1->columnWidth(c)));
    }
    QVector<QStringList> rows;
    for (int r = 0; r < ListView1->topLevelItemCount(); ++r) {
        const QTreeWidgetItem *it = ListView1->topLevelItem(r);
        QStringList line;
        for (int c = 0; c < ColumnCount; ++c)
            line << it->text(c);
        rows.append(line);
    }
    return ListWindow::BuildPrintTable(titles, kinds, widths, rows);
}

void Liste::Command1_Click()
{
    // The preview is modal over the list, which stays open and is not filled again.
    apercu::ShowTable(this, windowTitle(), printTable());
    if (SharedDatabase)
        SharedDatabase->clearError();
}

// Chosen is still false from the load, so Pick reports that nothing was picked.
void Liste::Command2_Click() { reject(); }

bool Liste::eventFilter(QObject *o, QEvent *e)
{
    if (o == ListView1 && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Escape) {
            reject();
            return true;
        }
        // Enter follows the same path as a double click, and returning true stops the key from
        // reaching the tree or the dialog.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ChooseSelectedRow();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

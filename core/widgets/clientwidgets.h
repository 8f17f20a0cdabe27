#pragma once
// Small widget helpers shared by the windows of every folder: lists, rows, buttons, labels.

#include <QColor>
#include <QFrame>
#include <QString>
#include <QStringList>
#include <QTreeWidgetItem>
#include <functional>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace ClientWidgets {

// A report list: one row per record, no tree decoration, rows never edited in place.
QTreeWidget *ReportList(QWidget *parent, const QString &name, const QStringList &titles);
// A list row that a header click sorts as the database orders texts (Db::compareTexts), so
// that a list sorted in memory follows the order of the lists the database sorts.
class TextOrderRow : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem &other) const override;
};
// Appends row n (1, 2, ...) with the key "C" followed by n.
QTreeWidgetItem *AddRow(QTreeWidget *list, const QStringList &texts);
// The key of a row ("C" + n), empty for none.
QString RowKey(const QTreeWidgetItem *item);
// The row step places away from item in its list (-1 above, +1 below); null past either end.
QTreeWidgetItem *NeighbourRow(QTreeWidgetItem *item, int step);
// Two rows exchange their row numbers (column's texts) and what is stored with them (role), so
// that an order save writes each position to the row now named there.
void ExchangeRowNumbers(QTreeWidgetItem *a, QTreeWidgetItem *b, int column, int role);

// A push button with its object name and tool tip; it never acts as the dialog's default.
QPushButton *Button(QWidget *parent, const QString &name, const QString &caption, const QString &tip = QString());
// A label with its object name.
QLabel *Label(QWidget *parent, const QString &name, const QString &caption);

// A small box that shows a colour and lets the user change it with the colour dialog when
// clicked. Its value is a colour number, red + 256 x green + 65536 x blue.
class ColourBox : public QFrame {
    Q_OBJECT
public:
    ColourBox(QWidget *parent, const QString &name, const QString &tip = QString());
    qint32 value() const { return m_value; }
    void setValue(qint32 value);
    // Shows the colour dialog on the current colour; a cancelled dialog changes nothing.
    void choose();

    // Test seam: the colour dialog, which tests answer; an invalid colour is a cancel.
    using Chooser = std::function<QColor(const QColor &initial, QWidget *parent)>;
    static Chooser &chooser();

signals:
    void changed();

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    qint32 m_value = 0;
};

} // namespace ClientWidgets

#pragma once
// The week drawing of an hour profile: seven day columns PicWeek_0 .. PicWeek_6 (time runs
// downward) under their caption strips PicJour_i / Lbl_Jour_i, and the hour ruler Pic_Heures
// at their left. Each box paints itself from the range list and the scale whenever Qt asks,
// in twips (1/1440 inch) as the positions of the rules are given; Redraw() recomputes the
// scale and the captions and repaints everything. The profile editor and the resource card's
// hours tab both show one; the editor also receives the columns' mouse events.

#include "resources/worktime/hourprofile.h"

#include <QWidget>
#include <array>
#include <functional>

class QLabel;
class QTableWidget;

namespace Profile {

class WeekView;

// One day column. Mouse positions are handed on in twips of the column's inner area, and in
// pixels of the week view (where the pointer is, for the drops).
class DayColumnBox : public QWidget {
    Q_OBJECT
public:
    DayColumnBox(WeekView *week, int index);
    int index() const { return m_index; }

signals:
    void pressed(int column, Qt::MouseButton button, double y, QPoint weekPos);
    void moved(int column, Qt::MouseButtons buttons, double y, QPoint weekPos);
    void released(int column, Qt::MouseButton button, double y, QPoint weekPos);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    WeekView *m_week;
    int m_index;
};

class WeekView : public QWidget {
    Q_OBJECT
public:
    // Design sizes of the boxes, in twips.
    struct Layout {
        int columnWidth, columnHeight, gap, rulerWidth, stripHeight;
    };
    static Layout EditorLayout() { return {1200, 5100, 15, 930, 375}; }
    static Layout CardLayout() { return {885, 3465, 15, 630, 285}; }

    WeekView(QWidget *parent, const QVector<Range> *ranges, const Layout &layout);

    std::array<QWidget *, 7> PicJour{};
    std::array<QLabel *, 7> Lbl_Jour{};
    std::array<DayColumnBox *, 7> PicWeek{};
    QWidget *Pic_Heures = nullptr;

    // What the drawing shows; Redraw() applies it.
    int FirstWeekday = 0;
    int SnapMinutes = 15;
    double FirstHour = 8, LastHour = 18;
    qint32 RangeColour = DefaultRangeColour;
    qint32 BackColour = DefaultBackColour;
    bool DrawRanges = true;            // false: hour lines only (an unreadable range colour)

    // Set by every Redraw().
    Scale scale;
    std::array<int, 7> DayColumn{};    // the column of weekday w
    QStringList captions;              // of the columns, from the left

    void Redraw();
    // Twips per pixel of this widget's screen (15 at 96 dpi).
    double twipsPerPixel() const;
    // The inner height H of PicWeek_0, in twips (the design height while it has none).
    double innerHeight() const;
    int toPixels(double twips) const;
    // The geometry of column i in this widget's coordinates.
    QRect columnRect(int column) const;

    // Painting, also used by the editor's floating boxes: a range box with its two texts.
    static void paintRangeBox(QPainter &p, const QRectF &box, const QString &start, const QString &end, const QColor &fill);

private:
    friend class DayColumnBox;
    friend class RulerBox;
    void paintColumn(DayColumnBox *box);
    void paintRuler(QWidget *box);
    const QVector<Range> *m_ranges;
    Layout m_layout;
};

// The range list as the grid Tableau shows it: "Jour", "H.Début", "H.Fin", the duration and
// the hidden sort key, never edited in place.
QTableWidget *MakeRangeTable(QWidget *parent);
void FillRangeTable(QTableWidget *table, const QVector<Range> &ranges);

} // namespace Profile

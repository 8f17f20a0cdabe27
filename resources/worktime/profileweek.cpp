/*
 * Draws a week of time ranges and turns mouse activity on its columns into positions on the
 * drawing. The constructor builds the boxes; Redraw() derives column order, captions and time
 * scale from the public settings and schedules the repaints. paintColumn() and paintRuler() work
 * from that stored scale, so changed hours or a changed first weekday take effect only after
 * Redraw(). Both paint in twips through a painter scaled by twipsPerPixel(), the factor that also
 * converts mouse positions. The range list is borrowed by pointer and read at each paint, so it
 * must outlive the view.
 */
#include "resources/worktime/profileweek.h"

#include "core/helpers/general.h"
#include "core/helpers/boardsettings.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QTableWidget>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <cmath>

namespace Profile {

namespace {
QFont twipFont(double points)
{
    QFont f(QStringLiteral("Times New Roman"));
    f.setPixelSize(int(std::lround(points * 20))); // a point is 20 twips
    return f;
}
} // namespace

class RulerBox : public QWidget {
public:
    RulerBox(WeekView *week) : QWidget(week), m_week(week) { setObjectName(QStringLiteral("Pic_Heures")); }
protected:
    void paintEvent(QPaintEvent *) override { m_week->paintRuler(this); }
private:
    WeekView *m_week;
};

DayColumnBox::DayColumnBox(WeekView *week, int index) : QWidget(week), m_week(week), m_index(index)
{
    General::NameArrayElement(this, QStringLiteral("PicWeek"), index);
    setMouseTracking(true);
    // Qt no longer clears the box before a paint, so paintColumn() must fill the whole area first
    // or old pixels would stay.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void DayColumnBox::paintEvent(QPaintEvent *) { m_week->paintColumn(this); }

// The height goes out in the unit of the scale: at 96 dpi a press at pixel 100 is reported as 1500
// twips.
void DayColumnBox::mousePressEvent(QMouseEvent *e)
{
    emit pressed(m_index, e->button(), e->position().y() * m_week->twipsPerPixel(), mapTo(m_week, e->position().toPoint()));
}
// While a button is held Qt keeps sending the moves to the column first pressed, so the index
// stays that column's and y can lie outside it; the position in the week view tells where the
// pointer really is.
void DayColumnBox::mouseMoveEvent(QMouseEvent *e)
{
    emit moved(m_index, e->buttons(), e->position().y() * m_week->twipsPerPixel(), mapTo(m_week, e->position().toPoint()));
}
void DayColumnBox::mouseReleaseEvent(QMouseEvent *e)
{
    emit released(m_index, e->button(), e->position().y() * m_week->twipsPerPixel(), mapTo(m_week, e->position().toPoint()));
}

WeekView::WeekView(QWidget *parent, const QVector<Range> *ranges, const Layout &layout)
    : QWidget(parent), m_ranges(ranges), m_layout(layout)
{
    setObjectName(QStringLiteral("WeekView"));
    auto *g = new QGridLayout(this);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(std::max(1, toPixels(layout.gap)));
    g->setVerticalSpacing(std::max(1, toPixels(layout.gap)));
    Pic_Heures = new RulerBox(this);
    Pic_Heures->setFixedSize(toPixels(layout.rulerWidth), toPixels(layout.columnHeight));
    Pic_Heures->setAutoFillBackground(true);
    g->addWidget(Pic_Heures, 1, 0);
    for (int i = 0; i < 7; ++i) {
        PicJour[size_t(i)] = new QWidget(this);
        General::NameArrayElement(PicJour[size_t(i)], QStringLiteral("PicJour"), i);
        PicJour[size_t(i)]->setFixedSize(toPixels(layout.columnWidth), toPixels(layout.stripHeight));
        PicJour[size_t(i)]->setAutoFillBackground(true);
        Lbl_Jour[size_t(i)] = new QLabel(WeekdayNames().at(i), PicJour[size_t(i)]);
        General::NameArrayElement(Lbl_Jour[size_t(i)], QStringLiteral("Lbl_Jour"), i);
        Lbl_Jour[size_t(i)]->setAlignment(Qt::AlignCenter);
        Lbl_Jour[size_t(i)]->setGeometry(0, 0, PicJour[size_t(i)]->width(), PicJour[size_t(i)]->height());
        PicWeek[size_t(i)] = new DayColumnBox(this, i);
        PicWeek[size_t(i)]->setFixedSize(toPixels(layout.columnWidth), toPixels(layout.columnHeight));
        g->addWidget(PicJour[size_t(i)], 0, i + 1);
        g->addWidget(PicWeek[size_t(i)], 1, i + 1);
    }
    // Grid column 8, past the ruler and the seven days, takes the spare width, so the fixed-size
    // boxes stay together at the left.
    g->setColumnStretch(8, 1);
    g->setRowStretch(2, 1); // the strips sit on their columns; room to spare goes below
    // Comes last because it reads the height of PicWeek[0] and sets texts and palettes on boxes
    // that must already exist.
    Redraw();
}

double WeekView::twipsPerPixel() const
{
    const int dpi = logicalDpiY();
    // The fallback is the value at 96 dpi (1440 / 96 = 15) and keeps the divisions by this result
    // defined.
    return dpi > 0 ? 1440.0 / dpi : 15.0;
}

int WeekView::toPixels(double twips) const { return int(std::lround(twips / twipsPerPixel())); }

// Measured from the real box, whose height was rounded to whole pixels: 3465 twips at 120 dpi
// become 289 pixels, read back here as 3468.
double WeekView::innerHeight() const { return PicWeek[0] ? PicWeek[0]->height() * twipsPerPixel() : 0; }

QRect WeekView::columnRect(int column) const
{
    const QWidget *c = PicWeek[size_t(column)];
    return QRect(c->mapTo(this, QPoint(0, 0)), c->size());
}

void WeekView::Redraw()
{
    DayColumn = DayColumns(FirstWeekday);
    captions = ColumnCaptions(FirstWeekday);
    for (int i = 0; i < 7; ++i)
        Lbl_Jour[size_t(i)]->setText(captions.at(i));
    scale = MakeScale(FirstHour, LastHour, innerHeight(), m_layout.columnHeight);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Board::colourFromLong(BackColour));
    Pic_Heures->setPalette(pal);
    for (int i = 0; i < 7; ++i) {
        PicJour[size_t(i)]->setPalette(pal);
        Lbl_Jour[size_t(i)]->setPalette(pal);
    }
    // update() only schedules a paint, so the boxes draw later, with the scale and captions set
    // above.
    for (DayColumnBox *c : PicWeek)
        c->update();
    Pic_Heures->update();
}

void WeekView::paintRangeBox(QPainter &p, const QRectF &box, const QString &start, const QString &end, const QColor &fill)
{
    p.fillRect(box, fill);
    // A pen of width 0 stays one pixel wide under any scaling; a width of 1 would mean one twip.
    p.setPen(QPen(Qt::black, 0));
    p.drawRect(box);
    p.setFont(twipFont(8.25));
    const QFontMetricsF fm(p.font());
    // drawText() places the baseline, so the ascent is added to bring the top of the text to the
    // top of the box.
    p.drawText(QPointF(box.left(), box.top() + fm.ascent()), start);
    const double w = fm.horizontalAdvance(end);
    p.drawText(QPointF(box.right() - w - 10, box.bottom() - fm.height() - 10 + fm.ascent()), end);
}

void WeekView::paintColumn(DayColumnBox *box)
{
    QPainter p(box);
    const double tpp = twipsPerPixel();
    p.scale(1 / tpp, 1 / tpp);
    const double W = box->width() * tpp;
    const Scale &s = scale;
    p.fillRect(QRectF(0, 0, W, box->height() * tpp), Board::colourFromLong(BackColour));
    // Every whole hour shown, and one more line an hour below the last.
    p.setPen(QPen(Qt::black, 0));
    // A twentieth of the height stays clear above the first hour: 255 twips for a height of 5100.
    double y = s.height / 20;
    for (long h = std::lround(s.firstHour); h <= std::lround(s.lastHour) + 1; ++h) {
        p.drawLine(QPointF(0, y), QPointF(W, y));
        y += s.unitsPerHour;
    }
    if (!DrawRanges || !m_ranges)
        return;
    // A range finds its column by its day text, compared with the caption regardless of case; one
    // that matches no caption is not drawn.
    const QString caption = captions.value(box->index()).toUpper();
    // In list order: a later range covers an earlier one.
    for (const Range &r : *m_ranges) {
        if (r.day.toUpper() != caption)
            continue;
        const double yS = TimeToY(s, r.start), yE = TimeToY(s, r.end);
        // One pixel narrower than the column, so that the right border still falls inside it.
        paintRangeBox(p, QRectF(QPointF(0, yS), QPointF(W - 1 * tpp, yE)), r.start, r.end, Board::colourFromLong(RangeColour));
    }
}

void WeekView::paintRuler(QWidget *box)
{
    QPainter p(box);
    const double tpp = twipsPerPixel();
    p.scale(1 / tpp, 1 / tpp);
    const double R = box->width() * tpp;
    const Scale &s = scale;
    p.setPen(QPen(Qt::black, 0));
    p.setFont(twipFont(6));
    const QFontMetricsF fm(p.font());
    // A step of zero would keep the minute loop below from ending.
    const int step = SnapMinutes > 0 ? SnapMinutes : 1;
    for (long h = std::lround(s.firstHour); h <= std::lround(s.lastHour); ++h) {
        // Minute 60 is included, so the ruler runs on through the hour after the last one; between
        // hours that mark falls on the next hour's line.
        for (int m = 0; m <= 60; m += step) {
            // Decimal hours: 8 h 45 gives 8.75, three quarters of an hour's height below the line
            // of 8.
            const double t = h + ((m * 100.0) / 60) / 100;
            const double y = s.height / 20 + (t - s.firstHour) * s.unitsPerHour;
            if (m == 0) {
                p.drawLine(QPointF(0, y), QPointF(R / 3, y));
                const QString label = QString::number(h) + QStringLiteral(" h");
                p.drawText(QPointF(R / 2, y - fm.height() / 2 + fm.ascent()), label);
            } else {
                p.drawLine(QPointF(0, y), QPointF(m == 30 ? R / 4 : R / 5, y));
            }
        }
    }
}

QTableWidget *MakeRangeTable(QWidget *parent)
{
    auto *t = new QTableWidget(0, 5, parent);
    t->setObjectName(QStringLiteral("Tableau"));
    t->setHorizontalHeaderLabels({QStringLiteral("Jour"), QStringLiteral("H.Début"), QStringLiteral("H.Fin"), QString(), QString()});
    t->setColumnHidden(4, true);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->verticalHeader()->hide();
    return t;
}

void FillRangeTable(QTableWidget *table, const QVector<Range> &ranges)
{
    // Rows beyond the new count are dropped here, and setItem() below deletes the item it
    // replaces, so the table can be filled again and again.
    table->setRowCount(ranges.size());
    for (int r = 0; r < ranges.size(); ++r) {
        const Range &x = ranges.at(r);
        const QString cells[] = {x.day, x.start, x.end, x.duration, x.sortKey};
        for (int c = 0; c < 5; ++c)
            table->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
}

} // namespace Profile

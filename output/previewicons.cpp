/*
 * Paints each button picture on a transparent 32 by 32 pixmap, with coordinates fixed for that
 * size. icon() picks the drawing, and shares the sheet and printer shapes between several kinds.
 * Shapes are filled and painted back to front, so the order of the calls decides what stays
 * visible. The helpers leave their own pen and brush set, so code that draws after them sets its
 * own.
 */
#include "output/previewicons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace PreviewIcons {

namespace {

const QColor kInk(0x30, 0x30, 0x30);
const QColor kPaper(Qt::white);
const QColor kAccent(0x2a, 0x6f, 0xb5);

// A sheet with a folded corner and a few text lines.
void sheet(QPainter &p, const QRectF &r)
{
    // The fold follows the shorter side, so both orientations get the same corner: 16 * 0.28 =
    // 4.48.
    const double fold = std::min(r.width(), r.height()) * 0.28;
    QPainterPath path;
    path.moveTo(r.topLeft());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.bottomRight());
    path.lineTo(r.bottomLeft());
    path.closeSubpath();
    p.setBrush(kPaper);
    p.setPen(QPen(kInk, 1.5));
    p.drawPath(path);
    p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
    p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
    p.setPen(QPen(kAccent, 1.5));
    // Lines start 3 below the fold and stop 3 above the bottom edge. The portrait sheet gets four,
    // at 10.48, 14.48, 18.48 and 22.48; the landscape one gets two.
    for (double y = r.top() + fold + 3; y < r.bottom() - 3; y += 4)
        p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3, y));
}

void printer(QPainter &p)
{
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(kPaper);
    p.drawRect(QRectF(9, 3, 14, 9)); // paper in
    p.setBrush(QColor(0xd8, 0xd8, 0xd8));
    // The body covers the lower end of the incoming paper, and the outgoing paper is then painted
    // over the body.
    p.drawRoundedRect(QRectF(3, 11, 26, 12), 2, 2);
    p.setBrush(kPaper);
    p.drawRect(QRectF(9, 19, 14, 10)); // paper out
    p.setPen(QPen(kAccent, 1.5));
    p.drawLine(QPointF(11, 23), QPointF(21, 23));
    p.drawLine(QPointF(11, 26), QPointF(19, 26));
}

} // namespace

QIcon icon(Kind kind)
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    switch (kind) {
    case Kind::Portrait:
        sheet(p, QRectF(8, 3, 16, 26));
        break;
    case Kind::Landscape:
        sheet(p, QRectF(3, 8, 26, 16));
        break;
    case Kind::Print:
        printer(p);
        break;
    case Kind::PrintRange:
        printer(p);
        p.setPen(QPen(kAccent, 2));
        p.setBrush(kAccent);
        // The badge spans 21.5 to 30.5 across and 1.5 to 10.5 down, so it stays inside the pixmap.
        p.drawEllipse(QPointF(26, 6), 4.5, 4.5);
        p.setPen(QPen(Qt::white, 1.5));
        p.drawLine(QPointF(23.5, 6), QPointF(28.5, 6));
        break;
    case Kind::Copy:
        sheet(p, QRectF(4, 3, 16, 20));
        // The second sheet is filled with white and hides the part of the first that it overlaps.
        sheet(p, QRectF(12, 10, 16, 20));
        break;
    case Kind::Save: {
        p.setPen(QPen(kInk, 1.5));
        p.setBrush(kAccent);
        p.drawRoundedRect(QRectF(4, 4, 24, 24), 2, 2);
        p.setBrush(kPaper);
        p.drawRect(QRectF(9, 4, 14, 9));
        p.setBrush(QColor(0xd8, 0xd8, 0xd8));
        p.drawRect(QRectF(9, 18, 14, 10));
        break;
    }
    case Kind::Close:
        p.setPen(QPen(QColor(0xb0, 0x30, 0x30), 3.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 8), QPointF(24, 24));
        p.drawLine(QPointF(24, 8), QPointF(8, 24));
        break;
    }
    p.end();
    return QIcon(pm);
}

} // namespace PreviewIcons

/*
 * Paints the small pictures in code and hands them out as pixmaps or icons. A request goes through
 * pixmap, which looks in a cache and calls draw only for a kind and size not yet made; icon
 * gathers several sizes through the same cache. Coordinates are fractions of the side length, so
 * one description serves each size. The people share drawPerson and differ by colours and hair
 * style.
 */
#include "core/helpers/pictures.h"

#include <QHash>
#include <cmath>
#include <QPainter>
#include <QPainterPath>

namespace Pictures {
namespace {

// A head and shoulders; hair marks the civility portraits apart.
void drawPerson(QPainter &p, qreal s, const QColor &body, const QColor &hair, int hairStyle)
{
    // The outline scales with the picture: 1 pixel wide at size 32, half a pixel at 16.
    p.setPen(QPen(QColor(60, 60, 60), s / 32.0));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(s * 0.18, s * 0.58, s * 0.64, s * 0.40), s * 0.16, s * 0.16);
    p.setBrush(QColor(250, 214, 180));
    p.drawEllipse(QRectF(s * 0.32, s * 0.16, s * 0.36, s * 0.40));
    // Styles build on one another: 0 is bald, 1 has the cap of hair, 2 adds a lock on each side,
    // and 3 adds ribbons to those.
    if (hairStyle == 0)
        return;
    p.setBrush(hair);
    QPainterPath path;
    path.moveTo(s * 0.30, s * 0.34);
    // The curve rises above the top of the head, and the two points at 0.24 below bring the edge
    // back as a fringe that leaves the face free. It must be painted after the head to cover it.
    path.cubicTo(s * 0.28, s * 0.05, s * 0.72, s * 0.05, s * 0.70, s * 0.34);
    path.lineTo(s * 0.62, s * 0.24);
    path.lineTo(s * 0.38, s * 0.24);
    path.closeSubpath();
    p.drawPath(path);
    if (hairStyle >= 2) {
        p.drawRoundedRect(QRectF(s * 0.24, s * 0.26, s * 0.10, s * 0.30), s * 0.05, s * 0.05);
        p.drawRoundedRect(QRectF(s * 0.66, s * 0.26, s * 0.10, s * 0.30), s * 0.05, s * 0.05);
    }
    if (hairStyle == 3) { // two ribbons
        p.setBrush(QColor(230, 60, 120));
        p.drawEllipse(QRectF(s * 0.20, s * 0.20, s * 0.12, s * 0.10));
        p.drawEllipse(QRectF(s * 0.68, s * 0.20, s * 0.12, s * 0.10));
    }
}

QPixmap draw(Kind kind, int size)
{
    QPixmap pm(size, size);
    // A new QPixmap holds undefined pixels, so the background has to be cleared before painting.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    const QPen outline(QColor(60, 60, 60), s / 32.0);
    switch (kind) {
    case Kind::Item:
        p.setPen(outline);
        p.setBrush(QColor(120, 160, 220));
        p.drawEllipse(QRectF(s * 0.25, s * 0.25, s * 0.5, s * 0.5));
        break;
    case Kind::List:
    case Kind::Contract: {
        p.setPen(outline);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(s * 0.18, s * 0.08, s * 0.64, s * 0.84));
        p.setPen(QPen(kind == Kind::List ? QColor(40, 90, 170) : QColor(150, 90, 20), s / 20.0));
        // The lines stand at heights 0.26, 0.42, 0.58 and 0.74 of the side.
        for (int i = 0; i < 4; ++i)
            p.drawLine(QPointF(s * 0.30, s * (0.26 + 0.16 * i)), QPointF(s * 0.70, s * (0.26 + 0.16 * i)));
        // Painted after the lines, so the red seal covers the right end of the last one.
        if (kind == Kind::Contract) {
            p.setPen(outline);
            p.setBrush(QColor(210, 40, 40));
            p.drawEllipse(QRectF(s * 0.56, s * 0.64, s * 0.22, s * 0.22));
        }
        break;
    }
    case Kind::User:
        drawPerson(p, s, QColor(70, 130, 200), QColor(90, 60, 30), 1);
        break;
    case Kind::Group:
        // drawPerson always uses the full square, so each figure is placed by moving and shrinking
        // the painter. save and restore keep the first figure's transform from adding to the
        // second's, which is drawn later and so stands in front.
        p.save();
        p.translate(-s * 0.18, -s * 0.04);
        p.scale(0.8, 0.8);
        drawPerson(p, s, QColor(110, 170, 110), QColor(60, 40, 20), 1);
        p.restore();
        p.save();
        p.translate(s * 0.30, s * 0.12);
        p.scale(0.75, 0.75);
        drawPerson(p, s, QColor(70, 130, 200), QColor(90, 60, 30), 1);
        p.restore();
        break;
    case Kind::Company:
        p.setPen(outline);
        p.setBrush(QColor(170, 170, 185));
        p.drawRect(QRectF(s * 0.20, s * 0.10, s * 0.44, s * 0.84));
        p.setBrush(QColor(140, 140, 160));
        p.drawRect(QRectF(s * 0.64, s * 0.40, s * 0.18, s * 0.54));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(250, 230, 120));
        // Four rows of two windows; the right column ends at 0.46 + 0.10 = 0.56, inside the tower,
        // whose edge is at 0.64.
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 2; ++c)
                p.drawRect(QRectF(s * (0.28 + 0.18 * c), s * (0.18 + 0.16 * r), s * 0.10, s * 0.10));
        break;
    case Kind::Man:
        drawPerson(p, s, QColor(60, 90, 160), QColor(80, 50, 20), 1);
        break;
    case Kind::Woman:
        drawPerson(p, s, QColor(180, 60, 100), QColor(150, 90, 30), 2);
        break;
    case Kind::Girl:
        drawPerson(p, s, QColor(230, 130, 170), QColor(200, 150, 50), 3);
        break;
    case Kind::Person:
        drawPerson(p, s, QColor(70, 150, 90), QColor(70, 45, 20), 1);
        break;
    case Kind::ToDefine:
        // The black hair colour has no effect here, since style 0 returns before using it.
        drawPerson(p, s, QColor(170, 170, 170), QColor(0, 0, 0), 0);
        p.setPen(QColor(200, 30, 30));
        {
            QFont f(QStringLiteral("Liberation Sans"));
            f.setBold(true);
            f.setPixelSize(int(s * 0.45));
            p.setFont(f);
        }
        p.drawText(QRectF(0, s * 0.08, s, s * 0.55), Qt::AlignCenter, QStringLiteral("?"));
        break;
    case Kind::Equipment: {
        p.setPen(outline);
        p.setBrush(QColor(230, 150, 40));
        p.drawRect(QRectF(s * 0.06, s * 0.34, s * 0.56, s * 0.40));
        p.setBrush(QColor(200, 120, 30));
        p.drawRect(QRectF(s * 0.62, s * 0.46, s * 0.30, s * 0.28));
        p.setBrush(QColor(50, 50, 50));
        p.drawEllipse(QRectF(s * 0.14, s * 0.66, s * 0.20, s * 0.20));
        p.drawEllipse(QRectF(s * 0.64, s * 0.66, s * 0.20, s * 0.20));
        break;
    }
    case Kind::Star: {
        p.setPen(QPen(QColor(160, 110, 0), s / 32.0));
        p.setBrush(QColor(255, 205, 40));
        QPolygonF star;
        // Ten corners, 36 degrees apart, alternate between the outer and inner radius. The first
        // angle is -90 degrees, which points up because y grows downwards; at size 32 that corner
        // is at (16, 1.28).
        for (int i = 0; i < 10; ++i) {
            const qreal r = (i % 2 == 0) ? s * 0.46 : s * 0.20;
            const qreal a = -M_PI / 2 + i * M_PI / 5;
            star << QPointF(s / 2 + r * std::cos(a), s / 2 + r * std::sin(a));
        }
        p.drawPolygon(star);
        break;
    }
    }
    // Painting must finish before pm is returned, as p would otherwise still be active on it.
    p.end();
    return pm;
}

} // namespace

QPixmap pixmap(Kind kind, int size)
{
    static QHash<quint64, QPixmap> cache;
    // The kind takes the high 32 bits and the size the low 32, so two different requests cannot
    // share a key: kind 1 at size 32 gives 0x100000020.
    const quint64 key = (quint64(kind) << 32) | quint32(size);
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    // Entries are never dropped, so the cache grows with each new size asked for.
    const QPixmap pm = draw(kind, size);
    cache.insert(key, pm);
    return pm;
}

QIcon icon(Kind kind)
{
    QIcon ic;
    // Several drawn sizes let Qt choose a close one instead of scaling a single picture.
    for (int size : {16, 24, 32, 48})
        ic.addPixmap(pixmap(kind, size));
    return ic;
}

Kind civilityPortrait(int civility)
{
    switch (civility) {
    case 1: return Kind::Woman;
    case 2: return Kind::Girl;
    default: return Kind::Man;
    }
}

} // namespace Pictures

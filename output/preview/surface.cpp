/*
 * Keeps the current font state, measures texts from it, and maps page twips onto a painter's
 * device. Every measurement and text drawing goes through sized(), which builds a font for the
 * current size and style once and reuses it. PainterSurface sets the twip mapping in its
 * constructor and again after each new sheet, so callers use the same coordinates on all pages.
 */
#include "output/preview/surface.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>

namespace Preview {

namespace {
// Lines thinner than this would vanish on paper; a screen pixel is coarser anyway.
constexpr double kMinLineTwips = 8;
const QColor kShade(0xC0, 0xC0, 0xC0);
}

Surface::Surface() : m_family(DefaultFontName()) {}
Surface::~Surface() = default;

QString Surface::DefaultFontName() { return QStringLiteral("Times New Roman"); }

void Surface::setFontScale(double scale) { m_fontScale = scale > 0 ? scale : 1; }

void Surface::setFontName(const QString &family)
{
    if (family == m_family)
        return;
    m_family = family;
    // The cache key holds size and style but not the family, so fonts of the former family would
    // be found again if they stayed. m_current points into these entries and must go with them.
    m_fonts.clear();
    m_current = nullptr;
    m_currentKey = ~quint64(0);
}

// The size in twips is shifted by two bits to leave room for bold and italic. At scale 1, 8 points
// give 160 twips and key 640, or 641 in bold; at scale 0.5 they give 320 twips.
const Surface::Sized &Surface::sized() const
{
    // One point is 20 twips on paper; on a zoomed page picture a point covers 20 / scale.
    const int twips = std::max(1, int(std::lround(m_points * 20.0 / m_fontScale)));
    const quint64 key = (quint64(twips) << 2) | (m_bold ? 1 : 0) | (m_italic ? 2 : 0);
    if (key == m_currentKey && m_current)
        return *m_current;
    std::shared_ptr<Sized> &slot = m_fonts[key];
    if (!slot) {
        QFont f(m_family);
        f.setPixelSize(twips);
        f.setBold(m_bold);
        f.setItalic(m_italic);
        // Widths must follow the outlines, whatever the device: no grid fitting.
        f.setHintingPreference(QFont::PreferNoHinting);
        slot = std::make_shared<Sized>(Sized{f, QFontMetricsF(f)});
    }
    // The entry is held by a shared pointer, so this address stays valid when the hash grows and
    // moves its slots.
    m_current = slot.get();
    m_currentKey = key;
    return *m_current;
}

const QFont &Surface::currentFont() const { return sized().font; }

double Surface::textWidth(const QString &text) const
{
    if (text.isEmpty())
        return 0;
    return sized().metrics.horizontalAdvance(text);
}

double Surface::textHeight() const { return sized().metrics.height(); }
double Surface::textAscent() const { return sized().metrics.ascent(); }

// --- PainterSurface ------------------------------------------------------------------------

PainterSurface::PainterSurface(QPainter *painter, int pageWidth, int pageHeight, const QRect &deviceRect,
                               QPagedPaintDevice *pages)
    : m_painter(painter), m_width(std::max(1, pageWidth)), m_height(std::max(1, pageHeight)),
      m_deviceRect(deviceRect), m_pages(pages)
{
    m_pixelTwips = deviceRect.width() > 0 ? double(m_width) / deviceRect.width() : 1;
    m_painter->setViewport(deviceRect);
    m_painter->setWindow(0, 0, m_width, m_height);
    m_painter->setBrush(Qt::NoBrush);
    m_painter->setRenderHint(QPainter::TextAntialiasing, true);
}

void PainterSurface::applyPen()
{
    if (m_penFor == lineWidth())
        return;
    m_penFor = lineWidth();
    QPen pen(Qt::black);
    const double wanted = std::max(1, lineWidth()) * m_pixelTwips;
    // A cosmetic pen counts device pixels, whatever the mapping. When a pixel is smaller than 8
    // twips, as at 600 dots per inch (2.4 twips), a line of width 1 is drawn 8 twips wide instead.
    if (wanted >= kMinLineTwips) {
        pen.setCosmetic(true);
        pen.setWidth(std::max(1, lineWidth()));
    } else {
        pen.setWidthF(kMinLineTwips * std::max(1, lineWidth()));
    }
    pen.setCapStyle(Qt::SquareCap);
    m_painter->setPen(pen);
}

void PainterSurface::drawLine(int x1, int y1, int x2, int y2)
{
    applyPen();
    m_painter->drawLine(x1, y1, x2, y2);
}

void PainterSurface::drawShadedBox(int x, int y, int width, int height)
{
    applyPen();
    m_painter->setBrush(kShade);
    m_painter->drawRect(x, y, width, height);
    m_painter->setBrush(Qt::NoBrush);
}

void PainterSurface::drawText(double x, double y, const QString &text)
{
    if (text.isEmpty())
        return;
    // applyPen() skips its work while the line width is unchanged, so the pen it set must be put
    // back after the text.
    const QPen pen = m_painter->pen();
    m_painter->setFont(currentFont());
    m_painter->setPen(Qt::black);
    // QPainter places a text by its baseline; adding the ascent makes y the top of the line box.
    m_painter->drawText(QPointF(x, y + textAscent()), text);
    m_painter->setPen(pen);
}

bool PainterSurface::newPage()
{
    if (!m_pages)
        return true;
    if (!m_pages->newPage())
        return false;
    m_painter->setViewport(m_deviceRect);
    m_painter->setWindow(0, 0, m_width, m_height);
    return true;
}

} // namespace Preview

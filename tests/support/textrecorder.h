#pragma once
// A paint device that records the texts painted on it, where and in which font, in the
// painter's own units, so that tests read a drawing's labels without comparing pixels.
// Everything else painted is dropped.

#include <QFontMetricsF>
#include <QList>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QTextItem>

namespace QxTest {

struct DrawnText {
    QPointF at;  // start of the base line
    QString text;
    QFont font;
    double right() const { return at.x() + QFontMetricsF(font).horizontalAdvance(text); }
};

class TextRecorder : public QPaintDevice {
public:
    explicit TextRecorder(const QSize &pixels) : m_pixels(pixels) {}
    const QList<DrawnText> &texts() const { return m_engine.texts; }
    QPaintEngine *paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return m_pixels.width();
        case PdmHeight: return m_pixels.height();
        case PdmWidthMM: return qRound(m_pixels.width() * 25.4 / 96);
        case PdmHeightMM: return qRound(m_pixels.height() * 25.4 / 96);
        case PdmNumColors: return 0x7fffffff;
        case PdmDepth: return 32;
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        QList<DrawnText> texts;
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override {}
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawPath(const QPainterPath &) override {}
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF &p, const QTextItem &t) override { texts.append({p, t.text(), t.font()}); }
        Type type() const override { return QPaintEngine::User; }
    };
    mutable Engine m_engine;
    QSize m_pixels;
};

} // namespace QxTest

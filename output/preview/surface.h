#pragma once
// A drawing surface whose coordinates are page twips (1440 to the inch, origin at the top
// left of the printable area): the printer, the preview's page picture, a PDF file.
// Texts are measured in page twips from the font's own outlines, whatever the device's
// resolution, so that the preview, the printer and a PDF cut a text at the same place.

#include <QFont>
#include <QFontMetricsF>
#include <QRect>
#include <QString>
#include <QHash>
#include <memory>

class QPainter;
class QPagedPaintDevice;

namespace Preview {

class Surface {
public:
    Surface();
    virtual ~Surface();
    Surface(const Surface &) = delete;
    Surface &operator=(const Surface &) = delete;

    // Font sizes are points on the device. The scale is the device's size per page twip
    // (the preview's zoom): 4 points on a page shown at half size measure as 8 on paper.
    void setFontScale(double scale);
    double fontScale() const { return m_fontScale; }

    void setFontName(const QString &family);
    const QString &fontName() const { return m_family; }
    void setFontSize(double points) { m_points = points; }
    double fontSize() const { return m_points; }
    void setBold(bool on) { m_bold = on; }
    bool bold() const { return m_bold; }
    void setItalic(bool on) { m_italic = on; }
    bool italic() const { return m_italic; }
    void setLineWidth(int width) { m_lineWidth = width; }
    int lineWidth() const { return m_lineWidth; }

    // In page twips, in the current font.
    double textWidth(const QString &text) const;
    double textHeight() const;
    double textAscent() const;

    virtual double scaleWidth() const = 0;
    virtual double scaleHeight() const = 0;
    virtual void drawLine(int x1, int y1, int x2, int y2) = 0;
    // A rectangle outlined in the drawing colour and filled light grey (C0C0C0).
    virtual void drawShadedBox(int x, int y, int width, int height) = 0;
    // A text whose line box starts at (x, y), in the current font.
    virtual void drawText(double x, double y, const QString &text) = 0;
    // Starts the next sheet (printing); false when the device refused.
    virtual bool newPage() { return true; }

    // The face that the table print uses on every device.
    static QString DefaultFontName();

protected:
    // The current font, sized in page twips.
    const QFont &currentFont() const;

private:
    struct Sized {
        QFont font;
        QFontMetricsF metrics;
    };
    const Sized &sized() const;

    QString m_family;
    double m_points = 8;
    double m_fontScale = 1;
    bool m_bold = false;
    bool m_italic = false;
    int m_lineWidth = 1;
    // Fonts and their metrics by style and size in twips, built on first use.
    mutable QHash<quint64, std::shared_ptr<Sized>> m_fonts;
    mutable const Sized *m_current = nullptr;
    mutable quint64 m_currentKey = ~quint64(0);
};

// Measures texts and draws nothing (the multi-line re-flow, page geometry without a device).
class MeasuringSurface : public Surface {
public:
    MeasuringSurface(int pageWidth = 0, int pageHeight = 0) : m_width(pageWidth), m_height(pageHeight) {}
    double scaleWidth() const override { return m_width; }
    double scaleHeight() const override { return m_height; }
    void drawLine(int, int, int, int) override {}
    void drawShadedBox(int, int, int, int) override {}
    void drawText(double, double, const QString &) override {}

private:
    int m_width;
    int m_height;
};

// Draws through a painter that is already active on its device. pageWidth x pageHeight
// twips are mapped onto deviceRect (device pixels). With a paged device, newPage() starts
// the next sheet of it.
class PainterSurface : public Surface {
public:
    PainterSurface(QPainter *painter, int pageWidth, int pageHeight, const QRect &deviceRect,
                   QPagedPaintDevice *pages = nullptr);

    double scaleWidth() const override { return m_width; }
    double scaleHeight() const override { return m_height; }
    void drawLine(int x1, int y1, int x2, int y2) override;
    void drawShadedBox(int x, int y, int width, int height) override;
    void drawText(double x, double y, const QString &text) override;
    bool newPage() override;

private:
    void applyPen();
    QPainter *m_painter;
    int m_width;
    int m_height;
    QRect m_deviceRect;
    QPagedPaintDevice *m_pages;
    double m_pixelTwips; // size of one device pixel in twips
    int m_penFor = -1;
};

} // namespace Preview

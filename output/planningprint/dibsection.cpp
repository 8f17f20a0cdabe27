/*
 * Keeps a 24-bit image in one byte vector, fills it from a QImage or with random pixels, and
 * derives painted, resampled or clipboard copies from it. Create must come first: it sets the size
 * and the zeroed bytes the filling methods write into, and they do nothing while no bytes are
 * held. Memory rows run from the bottom of the image upwards, so loading and toImage both flip the
 * row index, while resampling goes from memory to memory and needs no flip. Painting and the
 * clipboard both go through toImage.
 */
#include "output/planningprint/dibsection.h"
#include "core/msgbox.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QRandomGenerator>
#include <QTime>
#include <cmath>
#include <cstring>
#include <limits>

bool cDIBSection::Create(int32_t width, int32_t height)
{
    // Released first, so a refused size also loses the previous image. The size is stored before
    // the checks, which leaves m_bits, not the width or height, to tell whether a bitmap is held.
    ClearUp();
    m_width = width;
    m_height = height;
    if (width <= 0 || height <= 0)
        return false;
    // Width 5 needs 15 bytes: 15 + 3 = 18, and clearing the two low bits gives 16. The 64-bit
    // arithmetic keeps a huge request from wrapping before the limits below reject it.
    // BytesPerScanLine must round the same way.
    const int64_t stride = (int64_t(width) * 3 + 3) & ~int64_t(3);
    if (3 * int64_t(width) + 3 > std::numeric_limits<int32_t>::max() || stride * height > (int64_t(1) << 31))
        return false;
    m_bits.assign(size_t(stride) * size_t(height), 0);
    return true;
}

int32_t cDIBSection::BytesPerScanLine() const
{
    return int32_t((int64_t(m_width) * 3 + 3) & 0xFFFFFFFC);
}

void cDIBSection::CreateFromPicture(const QImage &picture)
{
    if (!Create(picture.width(), picture.height()))
        return;
    LoadPictureBlt(picture);
}

void cDIBSection::LoadPictureBlt(const QImage &source, int32_t srcLeft, int32_t srcTop, int32_t srcWidth, int32_t srcHeight)
{
    if (m_bits.empty())
        return;
    const int32_t w = srcWidth < 0 ? m_width : qMin(srcWidth, m_width);
    const int32_t h = srcHeight < 0 ? m_height : qMin(srcHeight, m_height);
    if (w <= 0 || h <= 0)
        return;
    const QImage src = source.convertToFormat(QImage::Format_BGR888);
    const int32_t stride = BytesPerScanLine();
    for (int32_t y = 0; y < h; ++y) {
        // Positions outside the source are skipped, and the bitmap keeps the pixels it had there.
        const int sy = srcTop + y;
        if (sy < 0 || sy >= src.height())
            continue;
        // Image row y is memory row height - 1 - y.
        uint8_t *dst = m_bits.data() + size_t(m_height - 1 - y) * stride;
        const uchar *line = src.constScanLine(sy);
        for (int32_t x = 0; x < w; ++x) {
            const int sx = srcLeft + x;
            if (sx < 0 || sx >= src.width())
                continue;
            // Format_BGR888 holds blue, green, red in memory order, as the bitmap does.
            dst[3 * x] = line[3 * sx];
            dst[3 * x + 1] = line[3 * sx + 1];
            dst[3 * x + 2] = line[3 * sx + 2];
        }
    }
}

QImage cDIBSection::toImage() const
{
    if (m_bits.empty())
        return QImage();
    QImage img(m_width, m_height, QImage::Format_RGB888);
    const int32_t stride = BytesPerScanLine();
    for (int32_t y = 0; y < m_height; ++y) {
        const uint8_t *src = m_bits.data() + size_t(m_height - 1 - y) * stride;
        // QImage pads its rows itself, so each one is fetched through scanLine; red and blue
        // change places for Format_RGB888.
        uchar *line = img.scanLine(y);
        for (int32_t x = 0; x < m_width; ++x) {
            line[3 * x] = src[3 * x + 2];
            line[3 * x + 1] = src[3 * x + 1];
            line[3 * x + 2] = src[3 * x];
        }
    }
    return img;
}

void cDIBSection::PaintPicture(QPainter &p, int32_t destLeft, int32_t destTop, int32_t destWidth, int32_t destHeight,
                               int32_t srcLeft, int32_t srcTop) const
{
    if (m_bits.empty())
        return;
    const int32_t w = destWidth < 0 ? m_width : destWidth;
    const int32_t h = destHeight < 0 ? m_height : destHeight;
    // QPainter takes a source size of zero as the rest of the image, so an empty request has to
    // stop here.
    if (w == 0 || h == 0)
        return;
    p.drawImage(QPoint(destLeft, destTop), toImage(), QRect(srcLeft, srcTop, w, h));
}

void cDIBSection::RandomiseBits(bool gray)
{
    if (m_bits.empty())
        return;
    // The seed is the number of seconds since midnight: two calls within the same second draw the
    // same values.
    QRandomGenerator rng(quint32(QTime(0, 0).secsTo(QTime::currentTime())));
    auto draw = [&rng] { return uint8_t(std::nearbyint(rng.generateDouble() * 255.0)); };
    const int32_t stride = BytesPerScanLine();
    // Byte offset of the last pixel in a row, 12 for width 5; the padding after it is left alone.
    const int32_t last = (m_width - 1) * 3;
    if (gray) {
        for (int32_t y = 0; y < m_height; ++y)
            for (int32_t x = 0; x <= last; x += 3) {
                const uint8_t v = draw();
                uint8_t *px = m_bits.data() + size_t(y) * stride + x;
                px[0] = px[1] = px[2] = v;
            }
        return;
    }
    for (int32_t x = 0; x <= last; x += 3)
        for (int32_t y = 0; y < m_height; ++y) {
            uint8_t *px = m_bits.data() + size_t(y) * stride + x;
            px[0] = 0;
            px[1] = draw();
            px[2] = draw();
        }
}

std::unique_ptr<cDIBSection> cDIBSection::Resample(int32_t newHeight, int32_t newWidth) const
{
    auto out = std::make_unique<cDIBSection>();
    // Resample takes the height first, Create the width first.
    if (!out->Create(newWidth, newHeight))
        return nullptr;
    if (newWidth == m_width && newHeight == m_height) {
        out->m_bits = m_bits;
        return out;
    }
    if (m_width < 2 || m_height < 2)
        return nullptr; // the neighbour read would fall outside the source
    resampleInto(*out);
    return out;
}

void cDIBSection::resampleInto(cDIBSection &target) const
{
    const int32_t sw = m_width, sh = m_height, tw = target.m_width, th = target.m_height;
    // Dividing by the target size keeps the right-hand neighbour inside the source: from 5 pixels
    // to 8 the step is 4 / 8 = 0.5, so x = 7 reads at 3.5, between column 3 and column 4, the
    // last.
    const float xStep = float(double(sw - 1) / tw), yStep = float(double(sh - 1) / th);
    const int32_t ss = BytesPerScanLine(), ts = target.BytesPerScanLine();
    for (int32_t y = 0; y < th; ++y) {
        const float fy = float(double(yStep) * y);
        const int32_t iy = int32_t(std::floor(fy));
        const float wy = float(fy - iy);
        const uint8_t *r0 = m_bits.data() + size_t(iy) * ss;
        const uint8_t *r1 = m_bits.data() + size_t(iy + 1) * ss;
        uint8_t *dst = target.m_bits.data() + size_t(y) * ts;
        for (int32_t x = 0; x < tw; ++x) {
            const float fx = float(double(xStep) * x);
            const int32_t ix = int32_t(std::floor(fx));
            const float wx = float(fx - ix);
            for (int c = 0; c < 3; ++c) {
                // Blends the two rows first, then the two columns, rounding to a whole level each
                // time; 10 and 13 at equal weights give 11.5, which becomes 12.
                const double v0 = std::nearbyint((1.0 - wy) * float(r0[3 * ix + c]) + double(wy) * float(r1[3 * ix + c]));
                const double v1 = std::nearbyint((1.0 - wy) * float(r0[3 * ix + 3 + c]) + double(wy) * float(r1[3 * ix + 3 + c]));
                double v = std::nearbyint((1.0 - wx) * v0 + double(wx) * v1);
                dst[3 * x + c] = uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
            }
        }
    }
}

bool cDIBSection::CopyToClipboard(bool asDib) const
{
    if (asDib) {
        Msg::MsgBox(QStringLiteral("I don't know how to put a DIB on the clipboard! Copy as bitmap instead!!!"), Msg::Ok);
        return false;
    }
    QClipboard *cb = QGuiApplication::clipboard();
    if (!cb || m_bits.empty())
        return false;
    cb->setImage(toImage());
    return true;
}

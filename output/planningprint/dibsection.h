#pragma once
// A 24-bit device-independent bitmap: blue, green, red bytes per pixel, rows padded to four
// bytes and stored bottom-up (the first row in memory is the image's bottom row), in memory of
// its own. The page images and the HTML export fill one from the drawn page and hand it to
// the JPEG writer.

#include <QImage>
#include <cstdint>
#include <memory>
#include <vector>

class QPainter;

class cDIBSection {
public:
    cDIBSection() = default;
    ~cDIBSection() { ClearUp(); }
    cDIBSection(const cDIBSection &) = delete;
    cDIBSection &operator=(const cDIBSection &) = delete;

    // Releases what is held, then makes a bitmap of that size; false when it cannot (a size
    // of 0, or rows too long for 32-bit arithmetic).
    bool Create(int32_t width, int32_t height);
    // Sized to the picture, with its pixels converted to 24 bits.
    void CreateFromPicture(const QImage &picture);
    // The length of one row: 3 x width + 3 with the two low bits cleared; 0 for width 0.
    int32_t BytesPerScanLine() const;
    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    // Copies a picture into the bitmap at (0, 0), from (srcLeft, srcTop); a negative size
    // means the bitmap's own.
    void LoadPictureBlt(const QImage &source, int32_t srcLeft = 0, int32_t srcTop = 0, int32_t srcWidth = -1,
                        int32_t srcHeight = -1);
    // Paints the bitmap (or a part of it) on a painter.
    void PaintPicture(QPainter &p, int32_t destLeft = 0, int32_t destTop = 0, int32_t destWidth = -1,
                      int32_t destHeight = -1, int32_t srcLeft = 0, int32_t srcTop = 0) const;
    // Opaque handles: 1 while a bitmap is held, else 0.
    quintptr hdc() const { return m_bits.empty() ? 0 : 1; }
    quintptr hDib() const { return hdc(); }
    uint8_t *DIBSectionBitsPtr() { return m_bits.empty() ? nullptr : m_bits.data(); }
    const uint8_t *DIBSectionBitsPtr() const { return m_bits.empty() ? nullptr : m_bits.data(); }
    // Random pixels; with gray, blue, green and red of a pixel are equal, else blue is 0.
    void RandomiseBits(bool gray = false);
    // A new bitmap of that size holding this image (bilinear); null when it cannot be made.
    std::unique_ptr<cDIBSection> Resample(int32_t newHeight, int32_t newWidth) const;
    // With asDib, only a message and false; otherwise the image goes to the clipboard.
    bool CopyToClipboard(bool asDib = true) const;
    void ClearUp() { m_bits.clear(); m_bits.shrink_to_fit(); }

    // The image the bitmap holds, upright.
    QImage toImage() const;

private:
    void resampleInto(cDIBSection &target) const;
    int32_t m_width = 0, m_height = 0;
    std::vector<uint8_t> m_bits;
};

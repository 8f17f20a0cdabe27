#pragma once
// A drawing surface that records what is drawn, with coordinates in page twips and the font
// of each text, so that tests check the geometry without comparing pixels.

#include "output/preview/surface.h"

#include <QList>
#include <QString>

struct DrawOp {
    enum Kind { Line, Box, Text, NewPage } kind;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0; // a line's ends; a box's corner and size
    double x = 0, y = 0;                // a text's position
    QString text;
    double points = 0;
    bool bold = false;
    bool italic = false;
};

class RecordingSurface : public Preview::Surface {
public:
    explicit RecordingSurface(int width = 9470, int height = 13550) : m_width(width), m_height(height) {}

    QList<DrawOp> ops;

    double scaleWidth() const override { return m_width; }
    double scaleHeight() const override { return m_height; }
    void drawLine(int x1, int y1, int x2, int y2) override { ops.append(DrawOp{DrawOp::Line, x1, y1, x2, y2}); }
    void drawShadedBox(int x, int y, int w, int h) override { ops.append(DrawOp{DrawOp::Box, x, y, w, h}); }
    void drawText(double x, double y, const QString &text) override
    {
        DrawOp op{DrawOp::Text};
        op.x = x;
        op.y = y;
        op.text = text;
        op.points = fontSize();
        op.bold = bold();
        op.italic = italic();
        ops.append(op);
    }
    bool newPage() override
    {
        ops.append(DrawOp{DrawOp::NewPage});
        return true;
    }

    QList<DrawOp> of(DrawOp::Kind kind) const
    {
        QList<DrawOp> out;
        for (const DrawOp &op : ops)
            if (op.kind == kind)
                out << op;
        return out;
    }
    QStringList texts() const
    {
        QStringList out;
        for (const DrawOp &op : of(DrawOp::Text))
            out << op.text;
        return out;
    }
    // The first text op equal to text (kind NewPage when none).
    DrawOp text(const QString &t) const
    {
        for (const DrawOp &op : ops)
            if (op.kind == DrawOp::Text && op.text == t)
                return op;
        return DrawOp{DrawOp::NewPage};
    }

private:
    int m_width;
    int m_height;
};

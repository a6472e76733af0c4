/*
 * Stands in for a drawing surface and keeps a list of what was drawn instead of drawing it.
 * Setters only change the current state; the drawing calls go through one private function that
 * copies this state into a new entry. A test therefore sets state first, draws, and then reads the
 * entries in call order. Page scales go into a list of their own.
 */
#pragma once
// A drawing surface for tests that records every drawing call with the state it drew in.

#include "surface/DrawingSurface.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace shelflabels {

// The drawing operations a recording surface records, one per call of that name.
enum class SurfaceOp { Clear, PrintText, DrawBox, FillBox, DrawLine, FillBoxAt };

struct SurfaceCall {
    SurfaceOp op = SurfaceOp::Clear;
    QString text;        // printText only
    // Empty for Clear. With the position at 10, 20, drawBox(30, 5, c) gives {10, 20, 30, 5};
    // drawLine gives its start, then dx and dy.
    QList<double> args;  // position or x, y, then sizes
    Colour colour = 0;   // the call's colour; printText: the fore colour
    QString fontName;
    double fontSize = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    ScaleMode scale = ScaleMode::User;
    int drawWidth = 1;
};

class RecordingSurface : public DrawingSurface {
public:
    // One pixelTwips serves both axes, so pixelSizeX and pixelSizeY always agree.
    explicit RecordingSurface(bool printer = false, double pixelTwips = 15.0)
        : m_printer(printer), m_pixelTwips(pixelTwips)
    {
    }

    QList<SurfaceCall> calls;
    // Kept apart from calls, so the two lists don't tell whether a scale was set before or after a
    // given drawing call.
    QList<PageScale> pageScales;  // every page scale set, in order

    QList<SurfaceCall> callsOf(SurfaceOp op) const;
    QStringList texts() const;  // every printed text, in order

    void setScaleMillimetres() override { m_scale = ScaleMode::Millimetres; }
    ScaleMode scaleMode() const override { return m_scale; }
    // Changes the mode alone: the current position keeps its numbers and is not converted to the
    // new unit.
    void setScaleMode(ScaleMode mode) override { m_scale = mode; }
    void clear() override;
    void setCurrentX(double x) override { m_x = x; }
    void setCurrentY(double y) override { m_y = y; }
    double currentX() const override { return m_x; }
    double currentY() const override { return m_y; }
    void printText(const QString &text) override;
    void setFontName(const QString &face) override { m_fontName = face; }
    void setFontSize(double points) override { m_fontSize = points; }
    void setFontBold(bool on) override { m_bold = on; }
    void setFontItalic(bool on) override { m_italic = on; }
    void setFontUnderline(bool on) override { m_underline = on; }
    void setForeColor(Colour colour) override { m_fore = colour; }
    // Leaves no trace, so a test can't see from the calls whether it was asked for.
    void setFillTransparent() override {}
    void setPageScale(const PageScale &scale) override { pageScales.append(scale); }
    void setDrawWidth(int pixels) override { m_drawWidth = pixels; }
    // Starts at the current position and leaves it there, so a fillBox straight after covers the
    // same corner.
    void drawBox(double w, double h, Colour c) override
    {
        add(SurfaceOp::DrawBox, {m_x, m_y, w, h}, c);
    }
    void fillBox(double w, double h, Colour c) override
    {
        add(SurfaceOp::FillBox, {m_x, m_y, w, h}, c);
    }
    // Takes its own start point; the current position is neither read nor moved, and the same
    // holds for fillBoxAt.
    void drawLine(double x, double y, double dx, double dy, Colour c) override
    {
        add(SurfaceOp::DrawLine, {x, y, dx, dy}, c);
    }
    void fillBoxAt(double x, double y, double w, double h, Colour c) override
    {
        add(SurfaceOp::FillBoxAt, {x, y, w, h}, c);
    }
    bool isPrinter() const override { return m_printer; }
    double pixelSizeX() const override { return m_pixelTwips; }
    double pixelSizeY() const override { return m_pixelTwips; }

    int drawWidth() const { return m_drawWidth; }

private:
    // The colour is passed in because boxes and lines bring their own, while printText hands over
    // m_fore.
    void add(SurfaceOp op, QList<double> args, Colour c, const QString &text = {});

    bool m_printer;
    double m_pixelTwips;
    ScaleMode m_scale = ScaleMode::Pixels;
    double m_x = 0, m_y = 0;
    QString m_fontName;
    double m_fontSize = 0;
    bool m_bold = false, m_italic = false, m_underline = false;
    Colour m_fore = 0;
    int m_drawWidth = 1;
};

}  // namespace shelflabels

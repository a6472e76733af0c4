#pragma once
// The target of all drawing, the preview picture or the printer, with the operations the
// grid, the renderer, the current-label frame and the bar drawing use.

#include "surface/Colour.h"

#include <QString>
#include <span>

namespace shelflabels {

// A rectangle as fillBoxAt takes it: top-left corner, width and height in the surface's units.
struct SurfaceBox {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

// A correction of the whole page for a printer that prints it a little too large or too small:
// lengths multiplied by x and y about the point (aboutX, aboutY), in millimetres from the
// surface's (0, 0). 1 and 1 draw the page as it is.
struct PageScale {
    double x = 1.0;
    double y = 1.0;
    double aboutX = 0;
    double aboutY = 0;

    bool isIdentity() const { return x == 1.0 && y == 1.0; }
    bool operator==(const PageScale &) const = default;
};

enum class ScaleMode { User, Twips, Points, Pixels, Characters, Inches, Millimetres, Centimetres };

class DrawingSurface {
public:
    virtual ~DrawingSurface() = default;

    // All coordinates and lengths from now on are millimetres, (0, 0) the top-left corner.
    virtual void setScaleMillimetres() = 0;
    virtual ScaleMode scaleMode() const = 0;
    virtual void setScaleMode(ScaleMode mode) = 0;

    // Erases to the background colour and moves the current position to (0, 0).
    virtual void clear() = 0;
    virtual void setCurrentX(double x) = 0;
    virtual void setCurrentY(double y) = 0;
    virtual double currentX() const = 0;
    virtual double currentY() const = 0;

    // Draws text with the top-left corner of its first character at the current position, then
    // moves the position to the start of the next text line.
    virtual void printText(const QString &text) = 0;
    virtual void setFontName(const QString &face) = 0;
    virtual void setFontSize(double points) = 0;
    virtual void setFontBold(bool on) = 0;
    virtual void setFontItalic(bool on) = 0;
    virtual void setFontUnderline(bool on) = 0;
    virtual void setForeColor(Colour colour) = 0;
    // The glyphs drawn narrower or wider, in percent of their width (100: as the font draws
    // them). Only a text that shrinks to fit its label asks for another width; a surface that
    // cannot draw one may ignore it.
    virtual void setFontStretch(int percent) { (void)percent; }

    // Boxes drawn by drawBox stay unfilled (the only fill style the program uses).
    virtual void setFillTransparent() = 0;
    virtual void setDrawWidth(int pixels) = 0;

    // Outline from the current position, width to the right and height downwards.
    virtual void drawBox(double width, double height, Colour colour) = 0;
    // Filled rectangle from the current position.
    virtual void fillBox(double width, double height, Colour colour) = 0;
    // Line from (x, y) to (x + dx, y + dy) in the current draw width.
    virtual void drawLine(double x, double y, double dx, double dy, Colour colour) = 0;
    // Filled rectangle with its top-left corner at (x, y). In pixel scale it covers the pixels
    // from x to x + width and y to y + height inclusive, as the bar drawing counts them.
    virtual void fillBoxAt(double x, double y, double width, double height, Colour colour) = 0;
    // Each box filled as fillBoxAt fills it, all in one colour: a surface may hand them to its
    // device at once (a symbol's bars).
    virtual void fillBoxesAt(std::span<const SurfaceBox> boxes, Colour colour)
    {
        for (const SurfaceBox &box : boxes)
            fillBoxAt(box.x, box.y, box.width, box.height, colour);
    }

    // Everything drawn from now on scaled as the correction says, texts and lines included;
    // what is drawn in whole device pixels (a symbol's bars) stays in whole device pixels, its
    // place and its pixel size (pixelSizeX/Y) scaled with the rest. Only paper is corrected: a
    // surface that never goes to a printer may ignore it.
    virtual void setPageScale(const PageScale &scale) { (void)scale; }

    virtual bool isPrinter() const = 0;
    // Width and height of one device pixel in units of 1/1440 inch.
    virtual double pixelSizeX() const = 0;
    virtual double pixelSizeY() const = 0;
};

}  // namespace shelflabels

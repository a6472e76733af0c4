#include "window/WindowFonts.h"

#include "surface/FontStandIns.h"

QFont windowFont(const QString &face, double points)
{
    QFont font(face);
    setFontFace(font, face);
    font.setPointSizeF(points);
    return font;
}

#pragma once
// Colours as the program stores them: 0x00BBGGRR, converted to QColor only at the surface.

#include <QColor>
#include <QtGlobal>

namespace shelflabels {

using Colour = quint32;

// A value above 0x00FFFFFF is no RGB triple; the program uses one such code for the system's
// button-face grey of the grid, resolved from the palette where it is drawn.
inline constexpr Colour kButtonFaceColour = 0x8000000Fu;
inline constexpr Colour kBlue = 0x00FF0000u;
inline constexpr Colour kRed = 0x000000FFu;
inline constexpr Colour kBlack = 0u;

inline QColor toQColor(Colour bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

inline Colour fromQColor(const QColor &c)
{
    return Colour(c.red()) | (Colour(c.green()) << 8) | (Colour(c.blue()) << 16);
}

}  // namespace shelflabels

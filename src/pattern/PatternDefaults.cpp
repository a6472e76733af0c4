#include "pattern/PatternDefaults.h"

#include "surface/Colour.h"
#include "surface/SheetGeometry.h"

namespace shelflabels {

namespace {

// Sizes in element order; the barcode has no font, so its slot is unused.
using SizeTable = std::array<qint16, kElementCount>;
constexpr SizeTable kStartupSizes{8, 0, 9, 11, 9, 8, 48, 12};
constexpr SizeTable kRestoredSizes{8, 0, 8, 9, 7, 7, 18, 8};

// What both sets share: one face, plain style, black but for the red price and yen, no offsets,
// the border off and both adjustment boxes at "0". Show, underline and the border colour are
// left alone on purpose.
void applySizes(LayoutPattern &pattern, const SizeTable &sizes)
{
    for (int i = 0; i < kElementCount; ++i) {
        const auto element = LabelElement(i);
        ElementStyle &style = pattern.style(element);
        style.offsetX = 0;
        style.offsetY = 0;
        if (!hasFont(element))
            continue;
        style.fontName = kMinchoFace;
        style.fontSize = sizes[std::size_t(i)];
        style.bold = false;
        style.italic = false;
        style.color =
            (element == LabelElement::Price || element == LabelElement::Yen) ? qint32(kRed) : 0;
    }
    pattern.borderOn = kBorderOffText;
    pattern.adjustX = QStringLiteral("0");
    pattern.adjustY = QStringLiteral("0");
}

}  // namespace

void applyStartupDefaults(LayoutPattern &pattern, SheetGeometry &geometry)
{
    applySizes(pattern, kStartupSizes);
    geometry.originX = 0.7;
    geometry.originY = 0.0;
}

void restoreDefaultPattern(LayoutPattern &pattern, SheetGeometry &geometry)
{
    applySizes(pattern, kRestoredSizes);
    geometry.originX = 16.5;
    geometry.originY = 18.5;
}

}  // namespace shelflabels

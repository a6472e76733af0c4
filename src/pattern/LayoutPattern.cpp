/*
 * Answers whether an element or the border is on by comparing the stored button texts, so an
 * unfamiliar text read from a file counts as hidden, underlined or border off.
 */
#include "pattern/LayoutPattern.h"

namespace shelflabels {

bool isShown(const LayoutPattern &p, LabelElement e) { return p.style(e).shown == kShownText; }

bool hasUnderlineToggle(LabelElement e)
{
    return e == LabelElement::Maker || e == LabelElement::ProductName || e == LabelElement::Spec
           || e == LabelElement::Lot;
}

bool hasFont(LabelElement e) { return e != LabelElement::Barcode; }

bool isUnderlined(const LayoutPattern &p, LabelElement e)
{
    return hasUnderlineToggle(e) && p.style(e).underline != kNoUnderlineText;
}

bool isBorderOn(const LayoutPattern &p) { return p.borderOn == kBorderOnText; }

}  // namespace shelflabels

#pragma once
// The two default pattern sets: the one a first start begins with and the one the button
// デフォルト brings back. They differ in the font sizes and the sheet origin.

#include "pattern/LayoutPattern.h"

namespace shelflabels {

struct SheetGeometry;

// When no pattern file could be read: sizes 8/9/11/9/8/48/12 and the origin 0.7/0.0 mm.
void applyStartupDefaults(LayoutPattern &pattern, SheetGeometry &geometry);
// デフォルト: sizes 8/8/9/7/7/18/8 and the origin 16.5/18.5 mm. Show and underline texts and the
// border colour are the user's and stay as they are.
void restoreDefaultPattern(LayoutPattern &pattern, SheetGeometry &geometry);

}  // namespace shelflabels

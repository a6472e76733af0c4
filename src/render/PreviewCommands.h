#pragma once
// The preview and zoom commands of the entry window, over its plain values.

#include "render/SheetRenderer.h"

class EntryView;

// The preview command up to its focus move, which is the window's: output mode preview, then
// the whole sheet on the preview picture.
void drawPreview(DrawingSurface &preview, LabelSheet &sheet, const LayoutPattern &pattern,
                 SheetGeometry &geometry);

// What the preview command does to the values before anything is drawn: output mode preview,
// and the zoom as drawSheet leaves it. drawPreview is this, then the drawing; a caller that
// draws later (only once the picture is looked at) does this at once and draws a copy.
void preparePreview(LabelSheet &sheet, SheetGeometry &geometry);

// The zoom button: switches between 50 % and 100 % and redraws through the view.
void toggleZoom(SheetGeometry &geometry, EntryView &view);

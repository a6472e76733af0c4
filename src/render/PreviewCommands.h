#pragma once
// The preview and zoom commands of the entry window, over its plain values.

#include "render/SheetRenderer.h"

class EntryView;

// The preview command up to its focus move, which is the window's: output mode preview, then
// the whole sheet on the preview picture.
void drawPreview(DrawingSurface &preview, LabelSheet &sheet, const LayoutPattern &pattern,
                 SheetGeometry &geometry);

// The zoom button: switches between 50 % and 100 % and redraws through the view.
void toggleZoom(SheetGeometry &geometry, EntryView &view);

/*
 * Sets the output mode and zoom behind the preview and has the sheet or the view redrawn from
 * them.
 */
#include "render/PreviewCommands.h"

#include "view/EntryView.h"

void preparePreview(LabelSheet &sheet, SheetGeometry &geometry)
{
    sheet.outputMode = OutputMode::Preview;
    restorePreviewZoom(geometry);
}

void drawPreview(DrawingSurface &preview, LabelSheet &sheet, const LayoutPattern &pattern,
                 SheetGeometry &geometry)
{
    sheet.outputMode = OutputMode::Preview;
    drawSheet(preview, sheet, pattern, geometry);
}

void toggleZoom(SheetGeometry &geometry, EntryView &view)
{
    // zoomToggle names the next switch, not the current size: at kZoomTo100 the zoom is 0.5, and
    // this makes it 1.0.
    if (geometry.zoomToggle == kZoomTo100) {
        geometry.zoomToggle = kZoomTo50;
        geometry.zoom = 1.0;
    } else {
        geometry.zoomToggle = kZoomTo100;
        geometry.zoom = 0.5;
    }
    view.refreshStateTexts();
    view.showPreview();
    view.moveFocusToJanBox();
}

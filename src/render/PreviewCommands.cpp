#include "render/PreviewCommands.h"

#include "view/EntryView.h"

QString zoomButtonText(double zoom) { return zoom == 1.0 ? kZoomTo50 : kZoomTo100; }

double toggledZoom(double zoom) { return zoom == 0.5 ? 1.0 : 0.5; }

void toggleZoom(double &zoom, EntryView &view)
{
    zoom = toggledZoom(zoom);
    view.refreshStateTexts();
    view.showPreview();
    view.moveFocusToJanBox();
}

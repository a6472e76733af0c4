/*
 * Picks the zoom button's caption and next zoom, keeping no state.
 */
#include "render/PreviewCommands.h"

namespace shelflabels {

QString zoomButtonText(double zoom) { return zoom == 1.0 ? kZoomTo50 : kZoomTo100; }

// Doubles hold 0.5 exactly, so == is reliable.
double toggledZoom(double zoom) { return zoom == 0.5 ? 1.0 : 0.5; }

}  // namespace shelflabels

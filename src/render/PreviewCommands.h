#pragma once
// The zoom of the entry window's preview: the two zooms and the zoom button's text. The zoom
// itself is the window's value; the window redraws the sheet when it changes.

#include <QString>

namespace shelflabels {

inline const QString kZoomTo100 = QStringLiteral("倍率切替100%");
inline const QString kZoomTo50 = QStringLiteral("倍率切替50%");

// The zoom button names the zoom its next click selects.
QString zoomButtonText(double zoom);
// The zoom a click of the zoom button selects: 100 % from 50 %, 50 % from any other.
double toggledZoom(double zoom);

}  // namespace shelflabels

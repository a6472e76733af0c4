#pragma once
// The zoom of the entry window's preview: the two zooms, the button's text and its command.

#include <QString>

class EntryView;

inline const QString kZoomTo100 = QStringLiteral("倍率切替100%");
inline const QString kZoomTo50 = QStringLiteral("倍率切替50%");

// The zoom button names the zoom its next click selects; the zoom itself is the window's value.
QString zoomButtonText(double zoom);
// The zoom a click of the zoom button selects: 100 % from 50 %, 50 % from any other.
double toggledZoom(double zoom);

// The zoom button: switches between 50 % and 100 % and redraws through the view.
void toggleZoom(double &zoom, EntryView &view);

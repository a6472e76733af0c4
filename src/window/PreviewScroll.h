#pragma once
// How the preview picture is looked around in its frame: the two scroll bars reach every part of
// the page, scrolling moves the picture (which keeps its drawing), and the current label's cell
// is scrolled into view once each time the label or the zoom changes.

#include "surface/SheetGeometry.h"

#include <QtGlobal>

class QFrame;
class QPrinter;
class QScrollBar;

namespace shelflabels {

class PreviewPicture;

class PreviewScroll {
public:
    // The widgets are the window's; they outlive this.
    PreviewScroll(QFrame *frame, PreviewPicture *picture, QScrollBar *horizontal,
                  QScrollBar *vertical);

    // The picture the size of the page at 96 dpi on the window's screen, at the top left of its
    // frame: A4 until a print has set up the printer (none: not made yet), then its page.
    void showPage(const QPrinter *printer);
    // The ranges anew, after the frame or the picture changed size.
    void updateRanges();
    // The label's cell in view, where the preview geometry places it; nothing when it is the
    // label and zoom scrolled for last.
    void keepInView(const SheetGeometry &preview, qint16 label);
    // The next keepInView scrolls whatever it was last (the Load).
    void forget() { m_labelInView = 0; }

private:
    QFrame *m_frame;
    PreviewPicture *m_picture;
    QScrollBar *m_horizontal;
    QScrollBar *m_vertical;
    // The label and zoom the preview last scrolled for; none since the Load.
    qint16 m_labelInView = 0;
    double m_zoomInView = 0;
};

}  // namespace shelflabels

#pragma once
// Where the entry window goes on screen: back at the size and place it was left, else at its
// first size, widened where the screen has room for the page's whole width, and kept inside the
// screen's available area.

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace shelflabels {

class EntryPlacement {
public:
    explicit EntryPlacement(QWidget &window) : m_window(window) {}

    // The first size on this screen when none was kept: the designed size, widened where the
    // screen has room so that the preview shows the page's whole width at 100 %.
    static QSize firstSize(const QSize &designed, int previewShortBy, const QSize &available);
    // Where that first window goes: where it was put, when it was, or centred, moved back
    // inside the screen's available area wherever its frame would leave it.
    static QPoint firstPlace(const QRect &framed, bool placed, const QRect &available);

    // Once in the program's run: the window placed as it was left, else its first showing gives
    // it its first size.
    void placeOnce();
    // The window is being shown; previewShortBy: how much of the page's width the preview's
    // frame lacks.
    void shown(int previewShortBy);

private:
    QWidget &m_window;
    bool m_placed = false;  // the window has its size and place since the program started
    bool m_fitOnShow = false;
};

}  // namespace shelflabels

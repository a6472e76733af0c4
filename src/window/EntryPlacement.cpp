#include "window/EntryPlacement.h"

#include "window/ProgramSettings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace shelflabels {

QPoint EntryPlacement::firstPlace(const QRect &framed, bool placed, const QRect &available)
{
    QRect place = framed;
    if (!placed)
        place.moveCenter(available.center());
    // A window taller or wider than the area keeps its top-left corner in it, title bar first.
    place.moveLeft(
        std::max(available.left(), std::min(place.left(), available.right() + 1 - place.width())));
    place.moveTop(
        std::max(available.top(), std::min(place.top(), available.bottom() + 1 - place.height())));
    return place.topLeft();
}

QSize EntryPlacement::firstSize(const QSize &designed, int previewShortBy, const QSize &available)
{
    QSize size = designed;
    // As much of the page as the screen has room for.
    size.rwidth() +=
        std::clamp(available.width() - designed.width(), 0, std::max(0, previewShortBy));
    return size.boundedTo(available);
}

void EntryPlacement::placeOnce()
{
    if (m_placed)
        return;
    m_placed = true;
    // Without a kept place, the first showing sizes the window: only then are the controls
    // laid out and the preview's shortfall known.
    m_fitOnShow = !restoreWindowPlacement(m_window);
}

void EntryPlacement::shown(int previewShortBy)
{
    if (!m_fitOnShow)
        return;
    m_fitOnShow = false;
    const QScreen *screen =
        m_window.screen() ? m_window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Room for the window's own frame, which the window system adds outside.
    const QSize frame(16, 48);
    const QSize available = screen->availableSize() - frame;
    m_window.resize(firstSize(m_window.size(), previewShortBy, available));
    // On a 1920 x 1080 screen a window put below the launcher left its bottom off the screen.
    m_window.move(firstPlace(QRect(m_window.pos(), m_window.size() + frame),
                             m_window.testAttribute(Qt::WA_Moved), screen->availableGeometry()));
}

}  // namespace shelflabels

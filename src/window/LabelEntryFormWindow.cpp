// How the label entry window meets a quick clerk: a press on the preview picks a label, the
// preview keeps the current label in view, Ctrl+Up recalls from the keyboard, the font buttons
// tell their setting, and the window comes back at the size and place it was left.

#include "sheet/RecordCommands.h"
#include "window/LabelEntryForm.h"
#include "window/PreviewPicture.h"
#include "window/ProgramSettings.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace {

// The scroll value that shows [start, end) in a view of the given size with the least movement;
// a span larger than the view shows its start.
int scrollToShow(int value, int view, int start, int end)
{
    if (start < value || end - start > view)
        return start;
    if (end > value + view)
        return end - view;
    return value;
}

QString fontDescription(const ElementStyle &style)
{
    QString text = QStringLiteral("%1 %2pt").arg(style.fontName).arg(style.fontSize);
    if (style.bold)
        text += QStringLiteral(" 太字");
    if (style.italic)
        text += QStringLiteral(" 斜体");
    return text;
}

}  // namespace

void LabelEntryForm::previewPressed(double x, double y)
{
    const std::optional<int> label = labelAt(previewGeometry(), x, y);
    if (!label)
        return;
    // As a menu command: the box being typed in stores its text first; leaving the price box
    // moves on, but the clerk has pointed at the label wanted, so the click still goes there.
    m_focusControl->runMenuCommand([this, n = *label] { goToLabel(sheet(), *this, n); });
}

void LabelEntryForm::recallFromKeyboard(EntryBox which)
{
    if (logicalFocus() != which)
        return;
    m_focusControl->runMenuCommand([this] { recallPrevious(sheet(), m_recall, *this); });
    QLineEdit *edit = box(which);
    edit->deselect();
    edit->end(false);
}

void LabelEntryForm::keepCurrentLabelInView()
{
    if (m_labelInView == sheet().current && m_zoomInView == m_zoom)
        return;
    const SheetGeometry g = previewGeometry();
    m_labelInView = sheet().current;
    m_zoomInView = m_zoom;
    const double perMm = m_picture->pixelsPerMillimetre();
    // The blue frame is drawn centred on the cell's edges.
    const int margin = int(std::ceil(g.zoom * 5 / 2.0)) + 1;
    const int left = int(std::floor(labelOriginX(g, sheet().current) * perMm)) - margin;
    const int top = int(std::floor(labelOriginY(g, sheet().current) * perMm)) - margin;
    const int right = int(std::ceil(kCellWidthMm * g.zoom * perMm)) + left + 2 * margin;
    const int bottom = int(std::ceil(kCellHeightMm * g.zoom * perMm)) + top + 2 * margin;
    m_hScroll->setValue(scrollToShow(m_hScroll->value(), m_frame->width(), left, right));
    m_vScroll->setValue(scrollToShow(m_vScroll->value(), m_frame->height(), top, bottom));
}

void LabelEntryForm::refreshFontTips()
{
    for (std::size_t i = 0; i < std::size(kElementPanels); ++i) {
        QPushButton *button = m_fontButtons[i];
        if (!button)
            continue;
        const QString tip =
            fontDescription(m_document->editedPattern().style(kElementPanels[i].element));
        button->setToolTip(tip);
        button->setAccessibleDescription(tip);
    }
}

QPoint LabelEntryForm::firstPlace(const QRect &framed, bool placed, const QRect &available)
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

QSize LabelEntryForm::firstSize(const QSize &designed, int previewShortBy, const QSize &available)
{
    QSize size = designed;
    // As much of the page as the screen has room for.
    size.rwidth() +=
        std::clamp(available.width() - designed.width(), 0, std::max(0, previewShortBy));
    return size.boundedTo(available);
}

void LabelEntryForm::placeWindow()
{
    m_placed = true;
    // Without a kept place, the first showing sizes the window: only then are the controls
    // laid out and the preview's shortfall known.
    m_fitOnShow = !restoreWindowPlacement(*this);
}

void LabelEntryForm::fitFirstSize()
{
    m_fitOnShow = false;
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const int shortBy = m_picture->width() - m_frame->width();
    // Room for the window's own frame, which the window system adds outside.
    const QSize frame(16, 48);
    const QSize available = screen->availableSize() - frame;
    resize(firstSize(size(), shortBy, available));
    // On a 1920 x 1080 screen a window put below the launcher left its bottom off the screen.
    move(firstPlace(QRect(pos(), size() + frame), testAttribute(Qt::WA_Moved),
                    screen->availableGeometry()));
}

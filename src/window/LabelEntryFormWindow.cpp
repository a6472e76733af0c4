// How the label entry window meets a quick clerk: a press on the preview picks a label, Ctrl+Up
// recalls from the keyboard, the font buttons tell their setting, and the window comes back at the
// size and place it was left.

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
#include <algorithm>
#include <cmath>

namespace shelflabels {

namespace {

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
    m_focusControl->runMenuCommand(
        [this] { recallPrevious(sheet(), m_document->recall(), *this); });
    QLineEdit *edit = box(which);
    edit->deselect();
    edit->end(false);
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

}  // namespace shelflabels

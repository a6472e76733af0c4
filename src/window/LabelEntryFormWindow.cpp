// How the label entry window meets a quick clerk: a press on the preview picks a label, and the
// font buttons tell their setting. (Ctrl+Up's recall is the entry flow's, with the boxes' keys.)

#include "sheet/RecordCommands.h"
#include "window/LabelEntryForm.h"
#include "window/PreviewPicture.h"

#include <QPushButton>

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
    m_flow->runMenuCommand([this, n = *label] { goToLabel(sheet(), *this, n); });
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

}  // namespace shelflabels

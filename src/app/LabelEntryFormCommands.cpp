// The bindings of the label entry window: each control and box event to its command.

#include "app/LabelEntryForm.h"

#include "app/PreviewPicture.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>

void LabelEntryForm::loadStartupPatternStep() {}

void LabelEntryForm::drawGridStep() {}

void LabelEntryForm::enterPressed(EntryBox which)
{
    // Enter visits Text6 before Text5 and wraps at the end: from Text4 (index 3) it goes to Text6,
    // and from Text5 (index 5) to (5 + 1) % 6 = 0, Text1. A box outside the list would get index 6
    // and move to Text2.
    static const EntryBox order[] = {EntryBox::Text1, EntryBox::Text2, EntryBox::Text3,
                                     EntryBox::Text4, EntryBox::Text6, EntryBox::Text5};
    const auto at = std::find(std::begin(order), std::end(order), which) - std::begin(order);
    moveLogicalFocus(order[(at + 1) % 6]);
}

void LabelEntryForm::boxGotFocus(EntryBox which)
{
    // Focus on the other boxes changes nothing; Text1 alone resets the window to preview and
    // reloads the boxes.
    if (which == EntryBox::Text1)
        rerunJanBoxFocus();
}

void LabelEntryForm::boxLostFocus(EntryBox) {}

void LabelEntryForm::rerunJanBoxFocus()
{
    showPreview();
    setCounterText(QStringLiteral(" %1/30").arg(m_sheet.current));
    loadEntryBoxes();
    setRecallEnabled(false);
    // Selected after loadEntryBoxes(), so the selection covers the text just loaded.
    selectBoxText(EntryBox::Text1);
}

void LabelEntryForm::showPreview()
{
    m_sheet.outputMode = OutputMode::Preview;
    previewSurface().clear();
    moveFocusToJanBox();
}

void LabelEntryForm::connectCommands()
{
    connect(button(QStringLiteral("Command1")), &QPushButton::clicked, this, [this] { close(); });
    connect(findChild<QAction *>(QStringLiteral("MNUEXIT")), &QAction::triggered, this,
            [this] { close(); });
}

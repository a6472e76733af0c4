// What the label entry window shows of its document beside the label: one reaction for each
// thing the document says has changed, and the state texts. The label itself, the boxes and the
// preview, the entry flow shows as each step ends (window/EntryFlow.cpp); nothing else draws the
// sheet.

#include "document/SheetDocument.h"
#include "pattern/PatternCommands.h"
#include "print/PrintCommands.h"
#include "print/PrintPositionCommands.h"
#include "render/PreviewCommands.h"
#include "sheet/FieldEntry.h"
#include "window/ElementPanels.h"
#include "window/EntryProducts.h"
#include "window/LabelEntryForm.h"
#include "window/PreviewPicture.h"
#include "window/PreviewScroll.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace shelflabels {

void LabelEntryForm::connectDocument()
{
    // One reaction for each thing the document says has changed beside the label, which the
    // entry flow shows (window/EntryFlow.cpp).
    SheetDocument *d = m_document;
    connect(d, &SheetDocument::patternChanged, this, &LabelEntryForm::refreshStateTexts);
    connect(d, &SheetDocument::originChanged, this, &LabelEntryForm::refreshStateTexts);
    connect(d, &SheetDocument::printerPositionChanged, this, &LabelEntryForm::refreshStateTexts);
    connect(d, &SheetDocument::fileChanged, this,
            [this] { setCaption(windowCaption(sheet().title)); });
    connect(d, &SheetDocument::savedStateChanged, this, &QWidget::setWindowModified);
    connect(d, &SheetDocument::recallOnChanged, m_recallButton, &QPushButton::setEnabled);
    connect(d, &SheetDocument::notice, this, &LabelEntryForm::showStatus);
}

void LabelEntryForm::refreshStateTexts()
{
    // The panels show the pattern they edit; the print position is the sheet's whatever they edit.
    const LayoutPattern &edited = m_document->editedPattern();
    for (std::size_t i = 0; i < std::size(kElementPanels); ++i) {
        const ElementStyle &style = edited.style(kElementPanels[i].element);
        m_showToggles[i]->setText(style.shown);
        if (m_underlineToggles[i])
            m_underlineToggles[i]->setText(style.underline);
    }
    m_borderButton->setText(edited.borderOn);
    refreshPriceStateTexts();
    m_zoomButton->setText(zoomButtonText(m_zoom));
    refreshFontTips();
    if (m_adjustX->text() != pattern().adjustX)
        m_adjustX->setText(pattern().adjustX);
    if (m_adjustY->text() != pattern().adjustY)
        m_adjustY->setText(pattern().adjustY);
    const QString printer = calibratedPrinter();
    m_origin->setText(printPositionCaption(geometry(), printer));
    const PrinterCalibration position = printerPosition(geometry(), printer);
    m_positionX->setText(QString::number(position.originX, 'f', 1));
    m_positionY->setText(QString::number(position.originY, 'f', 1));
}

void LabelEntryForm::showPreview()
{
    m_flow->showPreviewAtStepEnd();
    moveFocusToJanBox();
}

void LabelEntryForm::setZoom(double zoom)
{
    m_zoom = zoom;
    m_zoomButton->setText(zoomButtonText(m_zoom));
    m_flow->showPreviewAtStepEnd();
}

}  // namespace shelflabels

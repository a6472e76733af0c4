// What the label entry window shows of its document: one reaction for each thing the document
// says has changed, the one redraw a step ends with, and the state texts. A key, click or menu
// item runs through the focus controller (window/FocusController.cpp), which ends the step here;
// nothing else draws the sheet.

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
    // One reaction for each thing the document says has changed; they run as a step ends, and
    // the sheet is drawn once then, however many of them ask for it.
    SheetDocument *d = m_document;
    connect(d, &SheetDocument::patternChanged, this, &LabelEntryForm::refreshStateTexts);
    connect(d, &SheetDocument::originChanged, this, &LabelEntryForm::refreshStateTexts);
    for (const auto changed : {&SheetDocument::recordsChanged, &SheetDocument::patternChanged,
                               &SheetDocument::originChanged, &SheetDocument::currentLabelChanged})
        connect(d, changed, this, &LabelEntryForm::showPreviewAtStepEnd);
    for (const auto changed : {&SheetDocument::recordsChanged, &SheetDocument::currentLabelChanged})
        connect(d, changed, this,
                [this] { showCurrentLabelInBoxes(*this, sheet(), logicalFocus()); });
    connect(d, &SheetDocument::fileChanged, this,
            [this] { setCaption(windowCaption(sheet().title)); });
    connect(d, &SheetDocument::savedStateChanged, this, &QWidget::setWindowModified);
    // At once: the print's question about the labels is open while they are marked.
    connect(d, &SheetDocument::checkMarksChanged, this, &LabelEntryForm::redrawCheckMarks);
    connect(d, &SheetDocument::notice, this, &LabelEntryForm::showStatus);
}

void LabelEntryForm::stepEnded()
{
    // The document's signals only ask for the redraw while it commits: however many of them
    // there are, the sheet is drawn once, here.
    m_committing = true;
    m_document->commit();
    m_committing = false;
    // The one redraw of the step, whatever asked for it.
    if (m_previewWanted)
        showLabelOnSheet();
}

void LabelEntryForm::showPreviewAtStepEnd()
{
    // Drawn once, when the running step ends: a command, the focus moves it makes and the
    // document's signals ask for it as often as they like.
    m_previewWanted = true;
    if (!m_focusControl->running() && !m_committing)
        showLabelOnSheet();
}

void LabelEntryForm::showLabelOnSheet()
{
    m_previewWanted = false;
    // Drawn once the picture is next looked at: a second redraw before then takes the place of
    // the first, which nobody could have seen. Only what changed is drawn.
    DrawOptions options = previewOptions(m_zoom);
    m_previewExtras = previewExtras();
    options.extras = m_previewExtras ? &*m_previewExtras : nullptr;
    m_picture->redrawSheet(sheet(), m_document->editedPattern(), geometry(), options);
    redrawCheckMarks();
    // The font command ends here, as do the other commands that change a style.
    refreshFontTips();
    highlightCurrentLabel(previewSurface(), previewGeometry(), sheet().current);
    setCounterText(counterText(sheet().current));
    m_scroll->keepInView(previewGeometry(), sheet().current);
    // What the master filled in was for a label left behind.
    if (sheet().current != m_products->filledLabel())
        m_productNotice->clear();
}

void LabelEntryForm::redrawCheckMarks()
{
    const QList<int> labels = m_document->checkedLabels();
    if (!labels.isEmpty())
        markLabels(previewSurface(), previewGeometry(), labels);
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
    showPreviewAtStepEnd();
    moveFocusToJanBox();
}

void LabelEntryForm::setZoom(double zoom)
{
    m_zoom = zoom;
    m_zoomButton->setText(zoomButtonText(m_zoom));
    showPreviewAtStepEnd();
}

}  // namespace shelflabels

#include "window/EntryPrinting.h"

#include "document/SheetDocument.h"
#include "print/PrintQueue.h"
#include "print/QtPrinterDialog.h"
#include "print/TestPage.h"
#include "view/Dialogs.h"
#include "view/EntryView.h"

#include <QPrinter>

namespace shelflabels {

EntryPrinting::EntryPrinting(QWidget *dialogParent) : m_dialogParent(dialogParent) {}

EntryPrinting::~EntryPrinting() = default;

QPrinter &EntryPrinting::printer()
{
    if (!m_printer)
        m_printer = makeSessionPrinter();
    return *m_printer;
}

PrinterDialog &EntryPrinting::dialog()
{
    if (!m_dialog)
        m_dialog = std::make_unique<QtPrinterDialog>(m_dialogParent);
    return *m_dialog;
}

void EntryPrinting::setDialog(std::unique_ptr<PrinterDialog> dialog)
{
    m_dialog = std::move(dialog);
}

bool EntryPrinting::printTestPage(const SheetGeometry &origin, EntryView &view)
{
    if (systemIsSilent(view.dialogs()))
        return false;
    shelflabels::printTestPage(origin, printer(), dialog(), view);
    return true;
}

bool EntryPrinting::systemIsSilent(Dialogs &dialogs)
{
    // Asked before the printer is made or its dialog shown: both ask the print system without
    // a time limit, and a silent one would hold the window for as long as it keeps silent.
    const std::optional<QString> silent = printSystemSilence();
    if (silent)
        dialogs.showMessage(*silent, kErrorTitle, MessageIcon::Critical);
    return silent.has_value();
}

std::optional<PrintOutcome> EntryPrinting::print(SheetDocument &document, EntryView &view,
                                                 const EntryPrintRequest &request)
{
    // A range that cannot be read is named before the printer dialog opens.
    const LabelRangeResult chosen =
        chosenLabels(m_labelChoice, request.rangeText, document.currentLabel());
    if (!chosen.ok()) {
        view.dialogs().showMessage(chosen.problem, kErrorTitle, MessageIcon::Exclamation);
        return std::nullopt;
    }
    if (systemIsSilent(view.dialogs()))
        return std::nullopt;
    bool cancelled = false;
    const std::optional<LabelExtras> extras =
        request.extras ? request.extras(&cancelled) : std::optional<LabelExtras>();
    if (cancelled)
        return std::nullopt;
    const PrintOutcome outcome = printSheet(document, request.preview, printer(), dialog(), view,
                                            chosen.labels, extras ? &*extras : nullptr);
    if (outcome.result == PrintResult::Printed && request.record)
        request.record(withOnlyLabels(document.sheet(), chosen.labels));
    return outcome;
}

}  // namespace shelflabels

#pragma once
// The entry window's printing: the printer and its dialog kept for the session, and the print
// command's sequence from the labels chosen beside 印刷 to the master learning what printed. The
// window wires the controls to it and shows what the document then says.

#include "print/LabelRange.h"
#include "print/PrintCommands.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QPrinter;
class QWidget;

namespace shelflabels {

class Dialogs;
class EntryView;
class PrinterDialog;
class SheetDocument;

// Where one press of 印刷 prints and where its results go; which labels, the printing holds.
struct EntryPrintRequest {
    QString rangeText;  // the range typed beside 印刷, read for LabelChoice::Range
    // The preview's geometry (origin and zoom), where the check's marks go.
    SheetGeometry preview;
    // What the labels print beyond the six; asked only once the print is going to the printer
    // dialog (it may wait for the master and ask the clerk, who may cancel the print there).
    std::function<std::optional<LabelExtras>(bool *cancelled)> extras;
    // The labels that printed, the others blank, for the master to learn.
    std::function<void(const LabelSheet &printed)> record;
};

class EntryPrinting {
public:
    // dialogParent: the parent of the Qt printer dialog made when none was set.
    explicit EntryPrinting(QWidget *dialogParent);
    ~EntryPrinting();
    EntryPrinting(const EntryPrinting &) = delete;
    EntryPrinting &operator=(const EntryPrinting &) = delete;

    // Made when first asked: making one asks the print system.
    QPrinter &printer();
    // The printer if a print has made it; none before.
    const QPrinter *printerIfMade() const { return m_printer.get(); }
    PrinterDialog &dialog();
    void setDialog(std::unique_ptr<PrinterDialog> dialog);

    // Which labels 印刷 prints: all until the clerk chooses otherwise, so the common print gains
    // no step. The window's combo box beside 印刷 shows it.
    LabelChoice labelChoice() const { return m_labelChoice; }
    void setLabelChoice(LabelChoice choice) { m_labelChoice = choice; }

    // Whether the print system is reachable but silent, told in a message when it is. Asked
    // before the printer is made or its dialog shown.
    static bool systemIsSilent(Dialogs &dialogs);

    // テスト印刷 at the sheet's origin, a silent print system told instead. False then: the
    // printer was never asked.
    bool printTestPage(const SheetGeometry &origin, EntryView &view);

    // 印刷 on the document: a range that cannot be read is named before the printer dialog
    // opens; a silent print system is told; the extras may cancel; otherwise printSheet, and
    // what printed goes to the master. None when the printer was never asked (the window then
    // has nothing to show anew).
    std::optional<PrintOutcome> print(SheetDocument &document, EntryView &view,
                                      const EntryPrintRequest &request);

private:
    QWidget *m_dialogParent;
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<PrinterDialog> m_dialog;
    LabelChoice m_labelChoice = LabelChoice::All;
};

}  // namespace shelflabels

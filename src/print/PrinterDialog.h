#pragma once
// The printer dialog the print command shows, behind an interface so that tests can answer it
// and nothing outside printing needs to know a printer class.

class QPrinter;

namespace shelflabels {

struct PreflightReport;

// The answer to the list of problems found before printing.
struct PreflightChoice {
    bool print = false;
    bool widerModules = false;  // the setting as the clerk left it in the dialog
};

class PrinterDialog {
public:
    virtual ~PrinterDialog() = default;
    // Lets the user choose the printer and its settings, which are put into the printer; false
    // when the dialog was cancelled.
    virtual bool setUpPrinter(QPrinter &printer) = 0;
    // The problems the preflight found, label by label, with 印刷する and キャンセル; where
    // modules are too narrow, the setting that widens them is offered, as widerModules has it.
    virtual PreflightChoice confirmProblems(const PreflightReport &report, bool widerModules) = 0;
};

}  // namespace shelflabels

#pragma once
// A printer dialog that answers from a script, for tests of printing.

#include "print/Preflight.h"
#include "print/PrinterDialog.h"

#include <QList>
#include <QStringList>
#include <functional>

namespace shelflabels {

class ScriptedPrinterDialog : public PrinterDialog {
public:
    // Called with the printer to set it up (say, to a PDF file); no hook cancels.
    std::function<bool(QPrinter &)> answer;
    int shown = 0;

    // Answers the list of problems found before printing; no hook prints, the setting as it was.
    std::function<PreflightChoice(const PreflightReport &, bool widerModules)> problemAnswer;
    QList<QStringList> problemLists;  // the lines of each list shown

    bool setUpPrinter(QPrinter &printer) override
    {
        ++shown;
        return answer ? answer(printer) : false;
    }
    PreflightChoice confirmProblems(const PreflightReport &report, bool widerModules) override
    {
        problemLists.append(report.lines());
        return problemAnswer ? problemAnswer(report, widerModules)
                             : PreflightChoice{true, widerModules};
    }
};

}  // namespace shelflabels

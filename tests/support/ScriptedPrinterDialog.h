#pragma once
// A printer dialog that answers from a script, for tests of printing.

#include "print/PrinterDialog.h"

#include <functional>

class ScriptedPrinterDialog : public PrinterDialog {
public:
    // Called with the printer to set it up (say, to a PDF file); no hook cancels.
    std::function<bool(QPrinter &)> answer;
    int shown = 0;

    bool setUpPrinter(QPrinter &printer) override
    {
        ++shown;
        return answer ? answer(printer) : false;
    }
};

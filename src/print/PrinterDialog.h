#pragma once
// The printer dialog the print command shows, behind an interface so that tests can answer it
// and nothing outside printing needs to know a printer class.

class QPrinter;

class PrinterDialog {
public:
    virtual ~PrinterDialog() = default;
    // Lets the user choose the printer and its settings, which are put into the printer; false
    // when the dialog was cancelled.
    virtual bool setUpPrinter(QPrinter &printer) = 0;
};

#pragma once
// Qt's print dialog as the print command shows it: the whole page, no ranges or selection.

#include "print/PrinterDialog.h"

class QWidget;

namespace shelflabels {

class QtPrinterDialog : public PrinterDialog {
public:
    explicit QtPrinterDialog(QWidget *parent = nullptr) : m_parent(parent) {}
    bool setUpPrinter(QPrinter &printer) override;
    PreflightChoice confirmProblems(const PreflightReport &report, bool widerModules) override;

private:
    QWidget *m_parent;
};

}  // namespace shelflabels

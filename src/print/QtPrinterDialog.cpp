#include "print/QtPrinterDialog.h"

#include <QPrintDialog>
#include <QPrinter>

bool QtPrinterDialog::setUpPrinter(QPrinter &printer)
{
    QPrintDialog dialog(&printer, m_parent);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    return dialog.exec() == QDialog::Accepted;
}

#pragma once
// The windows, the printing on queues and the workbook readers are modules of their own, which
// the program loads only for what needs them: shelflabels-window.so when it opens the windows,
// shelflabels-print.so for --print, shelflabels-workbooks.so when it opens a workbook. An export
// then loads neither QtWidgets, the print system nor the workbooks' libraries, and --print never
// loads the windows. The modules lie beside the program in a build and in <libdir>/shelflabels
// once installed.

#include "cli/CommandLine.h"

#include <QString>
#include <memory>

namespace shelflabels {

class QueuePrinter;
class Workbook;

// Loads the window module and runs the windows; the exit status, 1 with a message on standard
// error when the module cannot be loaded.
int runWindows(int argc, char **argv, const CommandLine &command);

// The print queues of the print module, for --print: QtPrintSupport and the print system's
// client are loaded with it, not with the program. Null with the problem (in Japanese) when the
// module cannot be loaded.
std::unique_ptr<QueuePrinter> loadQueuePrinter(QString &problem);

// The workbook of the zip container (zip) or the Excel 97-2003 one at path, read by the workbook
// module; null with the problem (in Japanese), also when the module cannot be loaded.
std::unique_ptr<Workbook> openWorkbookInModule(bool zip, const QString &path, QString &problem);

}  // namespace shelflabels

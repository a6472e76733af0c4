#pragma once
// The windows are a module of their own (shelflabels-window.so), loaded only when the program
// opens them: the command line's exports then load neither QtWidgets nor the print system. The
// module lies beside the program in a build and in <libdir>/shelflabels once installed.

#include "cli/CommandLine.h"

#include <QString>
#include <memory>

class QueuePrinter;

// Loads the module and runs the windows; the exit status, 1 with a message on standard error
// when the module cannot be loaded.
int runWindows(int argc, char **argv, const CommandLine &command);

// The print queues of the module, for --print: QtPrintSupport is loaded with it, not with the
// program. Null with the problem (in Japanese) when the module cannot be loaded.
std::unique_ptr<QueuePrinter> loadQueuePrinter(QString &problem);

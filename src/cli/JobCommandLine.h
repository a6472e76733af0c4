#pragma once
// Print jobs from the product master without a window: `--print-pdf OUT.pdf --from-master ...`
// and `--list-waiting`.

#include "cli/CommandLine.h"

#include <QStringList>
#include <optional>

class QTextStream;

namespace shelflabels {

// Empty when the arguments hold no job option; otherwise PrintJob, ListWaiting or Invalid.
std::optional<CommandLine> parseJobCommandLine(const QStringList &args);
QString jobCommandLineHelp();

// The chosen products in shelf order, their 枚数 labels each from cell --start of the first
// page, checked as the export checks its pages, into one PDF; with --mark-printed recorded as
// printed once the PDF is in place. Exit status 0 with "ラベル 76 枚、3 ページ" on err, 2 for a
// JAN list line that is not a JAN, 4 when nothing is chosen (nothing written), 1 when the master
// cannot be read or the PDF not written, 3 with --strict when the check found problems.
int runPrintJob(const CommandLine &command, QTextStream &err);
// The waiting products, one tab-separated line each on out: JAN, 部門, 棚番, 枚数, 品名, price.
int runListWaiting(const CommandLine &command, QTextStream &out, QTextStream &err);

}  // namespace shelflabels

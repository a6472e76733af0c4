#pragma once
// The product list import without a window: `--import-products LIST [--make-sheets DIR]`.

#include "cli/CommandLine.h"

#include <QString>
#include <QStringList>
#include <optional>

class QTextStream;

namespace shelflabels {

// The master could not be opened or written, or the sheet files not written (the list was read).
inline constexpr int kExitProductsNotStored = 1;

bool isProductCommandArgument(const QString &arg);
// Empty when the arguments hold no product option; otherwise ImportProducts or Invalid.
std::optional<CommandLine> parseProductCommandLine(const QStringList &args);
QString productCommandLineHelp();

// Reads the list, reports every skipped line on err, imports the valid ones in one transaction
// and prints the summary on out; with a folder, writes every product as sheets of 30 there
// (LIST-1.csv, LIST-2.csv, ...), each a label data file in the pattern the Load would use.
// Exit status 0, 2 when the list cannot be read at all or its columns are unknown, 1 when the
// master or the sheets could not be written.
int runImportProducts(const CommandLine &command, QTextStream &out, QTextStream &err);

// `--change-tax-rate FROM:TO [--dept CODE]`: every product of the master at rate FROM (of the
// department, or all) takes rate TO and waits for print; prints how many changed. Exit status
// 0, 2 for a malformed rate, 1 when the master cannot be opened or written.
int runChangeTaxRate(const CommandLine &command, QTextStream &out, QTextStream &err);

}  // namespace shelflabels

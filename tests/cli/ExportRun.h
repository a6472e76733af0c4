#pragma once
// The export run in the test's own process, as main() would run it for these arguments, with
// what it wrote to standard error split into lines.

#include "cli/CommandLine.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace shelflabels {

struct Export {
    int status = -1;
    QStringList errorLines;
};

inline Export exportPdf(const QStringList &args)
{
    QString errors;
    QTextStream err(&errors);
    Export e;
    const CommandLine command = parseCommandLine(args);
    e.status = command.action == CommandLine::Action::TestPage ? runTestPage(command, err)
                                                               : runPrintPdf(command, err);
    err.flush();
    e.errorLines = errors.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return e;
}

}  // namespace shelflabels

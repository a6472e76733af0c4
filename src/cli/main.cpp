#include "cli/CommandLine.h"
#include "cli/Modules.h"

using namespace shelflabels;

int main(int argc, char *argv[])
{
    // Read before any application object exists: the PDF export, --help and a wrong command
    // line need no display.
    const CommandLine command = parseCommandLine(programArguments(argc, argv));
    if (const std::optional<int> status = runHeadlessCommand(command, argc, argv))
        return *status;
    return runWindows(argc, argv, command);
}

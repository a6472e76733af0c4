#pragma once
// The windows are a module of their own (shelflabels-window.so), loaded only when the program
// opens them: the command line's exports then load neither QtWidgets nor the print system. The
// module lies beside the program in a build and in <libdir>/shelflabels once installed.

#include "cli/CommandLine.h"

// Loads the module and runs the windows; the exit status, 1 with a message on standard error
// when the module cannot be loaded.
int runWindows(int argc, char **argv, const CommandLine &command);

#pragma once
// The functions the windows module (shelflabels-window.so) offers the executable that loads it.
// The windows' entry has a plain C signature, so the module and the executable share no C++
// type across dlopen for it.

// Builds the application and its windows and runs them; the exit status. labelFile is the
// label data file to open (UTF-8), or null.
extern "C" int shelflabelsRunWindows(int argc, char **argv, const char *labelFile);

// The print queues for the command line's --print, which the executable, linking no printing,
// borrows from the module: a QueuePrinter (print/QueuePrinter.h) the caller deletes. Both sides
// are built from the same sources in one build, so the interface is the same on both.
class QueuePrinter;
extern "C" QueuePrinter *shelflabelsMakeQueuePrinter();

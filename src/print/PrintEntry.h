#pragma once
// The function the print module (shelflabels-print.so) offers the executable that loads it for
// --print: the program links no printing, and loads QtPrintSupport and the print system's client
// with this module only when it prints on a queue.

namespace shelflabels {

// The print queues: a QueuePrinter (print/QueuePrinter.h) the caller deletes. Both sides are
// built from the same sources in one build, so the interface is the same on both.
class QueuePrinter;
extern "C" QueuePrinter *shelflabelsMakeQueuePrinter();

}  // namespace shelflabels

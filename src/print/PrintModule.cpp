// The print module's part of the program (see print/PrintEntry.h), loaded by the executable for
// --print only, so that printing on a queue never loads the windows.

#include "print/PrintEntry.h"
#include "print/SystemQueuePrinter.h"

namespace shelflabels {

extern "C" __attribute__((visibility("default"))) QueuePrinter *shelflabelsMakeQueuePrinter()
{
    return makeSystemQueuePrinter().release();
}

}  // namespace shelflabels

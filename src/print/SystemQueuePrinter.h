#pragma once
// The QueuePrinter on the system's print queues, through QPrinter.

#include "print/QueuePrinter.h"

#include <memory>

namespace shelflabels {

std::unique_ptr<QueuePrinter> makeSystemQueuePrinter();

}  // namespace shelflabels

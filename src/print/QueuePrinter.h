#pragma once
// Printing on a print queue without a window, as the command line's --print does. An interface
// with no printing class in it: the program links no printing and gets its implementation from
// the print module (print/PrintEntry.h), which does.

#include "print/PrintableArea.h"
#include "surface/DrawingSurface.h"

#include <QString>
#include <functional>
#include <optional>

namespace shelflabels {

class QueuePrinter {
public:
    virtual ~QueuePrinter() = default;
    // Sets up the queue, the default one when queue is empty: the message when there is none by
    // that name, it is stopped or refuses jobs, or the print system does not answer.
    virtual std::optional<QString> open(const QString &queue) = 0;
    // Once open: its name, where it prints and its resolution.
    virtual QString queue() const = 0;
    virtual PrintableArea printableArea() const = 0;
    virtual int resolution() const = 0;
    // One job of pages pages on the open queue, page k drawn by draw in millimetres from the
    // printable area's corner; the message when it did not go out.
    virtual std::optional<QString>
    print(int pages, const std::function<void(DrawingSurface &surface, int page)> &draw) = 0;
};

}  // namespace shelflabels

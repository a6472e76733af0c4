#pragma once
// Counts a widget's paint events, so that a figure ends only once it is on screen.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>

namespace shelflabels {

class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Turns the event loop until the widget has been painted, however the paint was put off (a
// redraw deferred to the loop, the platform's update timer); false when it never was within
// five seconds.
inline bool untilPainted(PaintCounter &counter)
{
    QElapsedTimer waited;
    waited.start();
    while (counter.paints == 0 && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return counter.paints > 0;
}

}  // namespace shelflabels

// The floor of the entry window's first paint: a bare Qt Widgets window that ends once it has
// painted for the first time. The program's `shelflabels FILE` is read against this one; like
// the program, it reports that paint as one byte written to the descriptor
// SHELFLABELS_BENCH_PAINT_FD names.

#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <unistd.h>

namespace {

class FirstPaint : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), Qt::white);
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        bool ok = false;
        const int fd = qEnvironmentVariableIntValue("SHELFLABELS_BENCH_PAINT_FD", &ok);
        if (m_reported || !ok || fd < 0)
            return;
        m_reported = true;
        const char byte = 'p';
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
        ::close(fd);
    }

private:
    bool m_reported = false;
};

}  // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    FirstPaint window;
    window.resize(1000, 700);
    window.show();
    return app.exec();
}

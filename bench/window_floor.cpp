// The floor of the entry window's first paint: a bare Qt Widgets window that ends once it has
// painted for the first time. The program's `shelflabels FILE` is read against this one.

#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>

namespace {

class FirstPaint : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), Qt::white);
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }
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

// The floor of a full sheet's export: an offscreen QGuiApplication that writes one 600-dpi A4
// page with QPdfWriter holding the same texts in the same fonts and colours and the same bars as
// the export's page, read from a list of drawing operations the benchmark took from the
// renderer. Plain QPainter calls, no logic: the export's figure is read against this one.
//   text_floor OPERATIONS OUT.pdf
// One operation a line, fields separated by tabs:
//   F family points bold italic underline    the font of the texts that follow
//   T x y #rrggbb text                       a text, its top-left corner in device pixels
//   R x y width height #rrggbb               a filled rectangle in device pixels

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

int main(int argc, char *argv[])
{
    if (argc < 3)
        return 2;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QFile operations(QString::fromLocal8Bit(argv[1]));
    if (!operations.open(QIODevice::ReadOnly))
        return 2;
    const QList<QByteArray> lines = operations.readAll().split('\n');
    QPdfWriter writer(QString::fromLocal8Bit(argv[2]));
    writer.setResolution(600);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(),
                                     QPageLayout::Millimeter));
    QPainter painter(&writer);
    for (const QByteArray &line : lines) {
        const QList<QByteArray> f = line.split('\t');
        if (f.first() == "F" && f.size() == 6) {
            QFont font(QString::fromUtf8(f.at(1)));
            font.setPointSizeF(f.at(2).toDouble());
            font.setBold(f.at(3) == "1");
            font.setItalic(f.at(4) == "1");
            font.setUnderline(f.at(5) == "1");
            painter.setFont(font);
        } else if (f.first() == "T" && f.size() == 5) {
            painter.setPen(QColor(QString::fromLatin1(f.at(3))));
            painter.drawText(QPointF(f.at(1).toDouble(),
                                     f.at(2).toDouble() + QFontMetricsF(painter.font()).ascent()),
                             QString::fromUtf8(f.at(4)));
        } else if (f.first() == "R" && f.size() == 6) {
            painter.fillRect(QRectF(f.at(1).toDouble(), f.at(2).toDouble(), f.at(3).toDouble(),
                                    f.at(4).toDouble()),
                             QColor(QString::fromLatin1(f.at(5))));
        }
    }
    return painter.end() ? 0 : 1;
}

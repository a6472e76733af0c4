#pragma once
// Reading a printed page back as a user would: pdftoppm rasterises the PDF and zbarimg, a
// decoder nobody here wrote, reads every barcode on it.

#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QString>

namespace shelflabels {

namespace printed {

inline bool toolsAvailable()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty()
           && !QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty();
}

// The first page as a grey image at dpi, also left in base + ".pgm" for the decoder.
inline QImage rasterise(const QString &pdf, const QString &base, int dpi)
{
    QProcess::execute(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"),
                       QStringLiteral("-singlefile"), pdf, base});
    QImageReader::setAllocationLimit(512);  // a 600-dpi A4 page read as 32-bit pixels
    return QImage(base + QStringLiteral(".pgm"));
}

// Every symbol found, as "EAN-13:4901234567894" or "EAN-8:49123456".
inline QSet<QString> decode(const QString &image)
{
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), image});
    zbar.waitForFinished(120000);
    QSet<QString> found;
    const QString output = QString::fromUtf8(zbar.readAllStandardOutput());
    for (const QString &line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        found.insert(line.trimmed());
    return found;
}

}  // namespace printed

}  // namespace shelflabels

// Draws the program's pictures: the start-up window's sheet picture, the small picture of the
// create button and the application icon in the sizes the desktop asks for. It is not part of
// the build: the PNGs it writes are kept in src/window/images, so the program needs no drawing
// code for them. Run it again from the top of the repository after changing a picture:
//   g++ -std=c++20 -fPIC scripts/draw_images.cpp $(pkg-config --cflags --libs Qt6Gui) \
//       -o /tmp/draw_images
//   QT_QPA_PLATFORM=offscreen /tmp/draw_images src/window/images
// It needs the IPA Gothic font for the Japanese texts.
// The PNGs are written as they are shipped: rows without filters, compressed at zlib's level 9
// (in data chunks of at most 64 KiB). Unfiltered rows unpack about three times faster than those
// of Qt's PNG writer and come out smaller for these flat pictures; Qt's writer would undo that.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtEndian>
#include <array>

namespace {
const QColor kInk(0x20, 0x2a, 0x38);
const QColor kAccent(0x1f, 0x5f, 0xb4);
const QColor kPriceRed(0xc8, 0x28, 0x28);

// Bar widths of a made-up symbol: a fixed pattern looks like a barcode and never changes.
const int kBars[] = {1, 1, 1, 2, 1, 3, 1, 1, 2, 2, 1, 1, 3, 1, 1, 2, 1, 1, 1, 1,
                     1, 2, 3, 1, 1, 1, 2, 1, 2, 1, 1, 3, 1, 2, 1, 1, 1, 1, 1};

// Draws the made-up symbol into rect, bar widths scaled to fill it.
void drawBars(QPainter &p, const QRectF &rect, const QColor &colour)
{
    double total = 0;
    for (int w : kBars)
        total += w;
    const double unit = rect.width() / total;
    double x = rect.left();
    bool dark = true;
    for (int w : kBars) {
        if (dark)
            p.fillRect(QRectF(x, rect.top(), w * unit, rect.height()), colour);
        x += w * unit;
        dark = !dark;
    }
}

QFont gothic(double pixelSize, bool bold = false)
{
    QFont font(QStringLiteral("IPAPGothic"));
    font.setPixelSize(qMax(1, int(pixelSize)));
    font.setBold(bold);
    return font;
}

// One shelf label in rect (57 x 25.3 in label units), drawn with a level of detail fit for its
// size: tiny ones get bars and grey lines, big ones real texts.
void drawLabel(QPainter &p, const QRectF &rect, int variant, bool detailed)
{
    const double u = rect.width() / 57.0;
    p.save();
    p.translate(rect.topLeft());
    p.fillRect(QRectF(0, 0, 57 * u, 25.3 * u), Qt::white);
    const QColor stripe = variant % 3 == 0   ? kAccent
                          : variant % 3 == 1 ? QColor(0x2e, 0x8b, 0x57)
                                             : QColor(0xd9, 0x7a, 0x1e);
    p.fillRect(QRectF(3 * u, 1.5 * u, 51 * u, 1.2 * u), stripe);
    p.fillRect(QRectF(3 * u, 22.6 * u, 51 * u, 1.2 * u), stripe);
    drawBars(p, QRectF(3.5 * u, 4.5 * u, 17 * u, 10 * u), kInk);
    if (detailed) {
        p.setPen(kInk);
        p.setFont(gothic(2.25 * u));
        p.drawText(QRectF(2.5 * u, 14.8 * u, 19 * u, 3.5 * u), Qt::AlignCenter,
                   QStringLiteral("4901234567894"));
        p.setFont(gothic(2.8 * u));
        p.drawText(QRectF(23 * u, 4 * u, 30 * u, 4 * u), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("山田食品"));
        p.setFont(gothic(4.2 * u, true));
        p.drawText(QRectF(23 * u, 8 * u, 31 * u, 5.5 * u), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("国産もち米"));
        p.setFont(gothic(2.8 * u));
        p.drawText(QRectF(23 * u, 13.5 * u, 31 * u, 4 * u), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("1kg  ロット 07"));
        p.setPen(kPriceRed);
        p.setFont(gothic(5.5 * u, true));
        p.drawText(QRectF(23 * u, 16.5 * u, 26 * u, 6 * u), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("1980"));
        p.setFont(gothic(3.2 * u, true));
        p.drawText(QRectF(49.5 * u, 17.5 * u, 5 * u, 5 * u), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("円"));
    } else {
        const QColor grey(0x9a, 0xa4, 0xb0);
        p.fillRect(QRectF(23 * u, 5 * u, 20 * u, 1.6 * u), grey);
        p.fillRect(QRectF(23 * u, 9 * u, 28 * u, 2.6 * u), kInk);
        p.fillRect(QRectF(23 * u, 14 * u, 16 * u, 1.6 * u), grey);
        p.fillRect(QRectF(38 * u, 17.5 * u, 14 * u, 3.4 * u), kPriceRed);
    }
    p.restore();
}

// The start-up window's picture: an A4 sheet of 30 labels, one of them enlarged, and the three
// steps of the work.
// scale 2 gives the picture for screens of two device pixels to the pixel.
QImage sheetPicture(int scale)
{
    QImage image(641 * scale, 425 * scale, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(scale, scale);
    QLinearGradient sky(0, 0, 0, 425);
    sky.setColorAt(0, QColor(0xe8, 0xf0, 0xfa));
    sky.setColorAt(1, QColor(0xc9, 0xd9, 0xee));
    p.fillRect(QRectF(0, 0, 641, 425), sky);

    // The page: A4 with the labels at their places on it (mm scaled to the picture).
    const double mm = 385.0 / 297.0;
    const QRectF page(24, 20, 210 * mm, 297 * mm);
    p.fillRect(page.translated(5, 5), QColor(0, 0, 0, 40));
    p.fillRect(page, Qt::white);
    p.setPen(QPen(QColor(0xb8, 0xc2, 0xce), 1));
    p.drawRect(page);
    for (int n = 0; n < 30; ++n) {
        const int column = n % 3;
        const int row = n / 3;
        const QRectF cell(page.left() + (21.5 - 10.5 + column * 57.0) * mm,
                          page.top() + (18.5 - 5.5 + row * 25.3) * mm, 57 * mm, 25.3 * mm);
        p.setPen(QPen(QColor(0xd0, 0xd6, 0xde), 1));
        p.drawRect(cell);
        if (n < 22)
            drawLabel(p, cell.adjusted(1.5, 1.5, -1.5, -1.5), n, false);
    }

    // One label enlarged, with a lens line from its place on the page.
    const QRectF big(300, 64, 57 * 5.4, 25.3 * 5.4);
    const QRectF source(page.left() + (11.0 + 57.0) * mm, page.top() + (13.0 + 25.3) * mm, 57 * mm,
                        25.3 * mm);
    p.setPen(QPen(QColor(0x1f, 0x5f, 0xb4, 140), 1.5, Qt::DashLine));
    p.drawLine(source.topRight(), big.topLeft());
    p.drawLine(source.bottomRight(), big.bottomLeft());
    p.setPen(QPen(kAccent, 2));
    p.drawRect(source);
    p.fillRect(big.translated(4, 4), QColor(0, 0, 0, 45));
    drawLabel(p, big, 0, true);
    p.setPen(QPen(QColor(0xb8, 0xc2, 0xce), 1));
    p.drawRect(big);

    p.setPen(kInk);
    p.setFont(gothic(26, true));
    p.drawText(QRectF(312, 18, 320, 36), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("A4 30面 棚札ラベル"));

    // The three steps of the work, as numbered badges.
    const QString steps[] = {QStringLiteral("ラベルを入力"), QStringLiteral("プレビューで確認"),
                             QStringLiteral("バーコード付きで印刷")};
    for (int i = 0; i < 3; ++i) {
        const double y = 246 + i * 52;
        p.setPen(Qt::NoPen);
        p.setBrush(kAccent);
        p.drawEllipse(QRectF(306, y, 34, 34));
        p.setPen(Qt::white);
        p.setFont(gothic(20, true));
        p.drawText(QRectF(306, y, 34, 34), Qt::AlignCenter, QString::number(i + 1));
        p.setPen(kInk);
        p.setFont(gothic(19, true));
        p.drawText(QRectF(352, y, 270, 34), Qt::AlignLeft | Qt::AlignVCenter, steps[i]);
    }
    return image;
}

// The small pictures are square and transparent, drawn in units of a fixed design size so
// every pixel size comes out of the same drawing.
QImage blankSquare(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void scaleToDesign(QPainter &p, int size, double designSize)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / designSize, size / designSize);
}

// The small picture of the create button: a label with a pencil over it.
QImage createPicture(int size)
{
    QImage image = blankSquare(size);
    QPainter p(&image);
    scaleToDesign(p, size, 32);
    const QRectF label(2, 7, 24, 17);
    p.fillRect(label, Qt::white);
    p.setPen(QPen(kAccent, 1.5));
    p.drawRect(label);
    drawBars(p, QRectF(5, 10, 9, 8), kInk);
    p.fillRect(QRectF(16, 11, 7, 2), kInk);
    p.fillRect(QRectF(16, 16, 7, 3), kPriceRed);
    // The pencil, along the diagonal towards the lower right.
    p.translate(20, 22);
    p.rotate(-45);
    p.setPen(QPen(kInk, 0.8));
    p.setBrush(QColor(0xf2, 0xb6, 0x2b));
    p.drawRect(QRectF(0, -2.2, 11, 4.4));
    p.setBrush(QColor(0xf4, 0xd8, 0xb0));
    QPainterPath tip;
    tip.moveTo(0, -2.2);
    tip.lineTo(-4, 0);
    tip.lineTo(0, 2.2);
    tip.closeSubpath();
    p.drawPath(tip);
    p.setBrush(QColor(0xe0, 0x7a, 0x8a));
    p.drawRect(QRectF(11, -2.2, 2.5, 4.4));
    return image;
}

// The application icon: a shelf label with its barcode and price on a rounded tile.
QImage iconPicture(int size)
{
    QImage image = blankSquare(size);
    QPainter p(&image);
    scaleToDesign(p, size, 256);
    QLinearGradient tile(0, 0, 0, 256);
    tile.setColorAt(0, QColor(0x3a, 0x7b, 0xd5));
    tile.setColorAt(1, QColor(0x1f, 0x4f, 0x9a));
    p.setPen(Qt::NoPen);
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(8, 8, 240, 240), 44, 44);

    const QRectF label(28, 62, 200, 132);
    p.setBrush(QColor(0, 0, 0, 50));
    p.drawRoundedRect(label.translated(0, 6), 10, 10);
    p.setBrush(Qt::white);
    p.drawRoundedRect(label, 10, 10);
    p.fillRect(QRectF(40, 72, 176, 9), QColor(0xf2, 0xb6, 0x2b));
    drawBars(p, QRectF(44, 94, 82, 62), kInk);
    p.fillRect(QRectF(138, 96, 70, 12), QColor(0x9a, 0xa4, 0xb0));
    p.fillRect(QRectF(138, 118, 56, 10), QColor(0x9a, 0xa4, 0xb0));
    p.setPen(kPriceRed);
    p.setFont(gothic(44, true));
    p.drawText(QRectF(130, 134, 86, 52), Qt::AlignCenter, QStringLiteral("¥"));
    return image;
}

quint32 crc32(const QByteArray &bytes)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (const char b : bytes)
        crc = table[(crc ^ quint8(b)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

QByteArray bigEndian(quint32 value)
{
    QByteArray out(4, '\0');
    qToBigEndian(value, out.data());
    return out;
}

QByteArray chunk(const char *type, const QByteArray &body)
{
    const QByteArray typed = QByteArray(type, 4) + body;
    return bigEndian(quint32(body.size())) + typed + bigEndian(crc32(typed));
}

// The picture as an 8-bit RGBA PNG with its resolution, every row unfiltered.
QByteArray pngBytes(const QImage &image)
{
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    QByteArray header = bigEndian(quint32(rgba.width())) + bigEndian(quint32(rgba.height()));
    header += QByteArray("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, no interlace
    QByteArray rows;
    rows.reserve((rgba.width() * 4 + 1) * rgba.height());
    for (int y = 0; y < rgba.height(); ++y) {
        rows += '\0';  // filter: none
        rows += QByteArray(reinterpret_cast<const char *>(rgba.constScanLine(y)), rgba.width() * 4);
    }
    // qCompress puts the length in front of zlib's stream; the PNG takes the stream alone.
    const QByteArray compressed = qCompress(rows, 9).mid(4);
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png += chunk("IHDR", header);
    png += chunk("pHYs", bigEndian(quint32(rgba.dotsPerMeterX()))
                             + bigEndian(quint32(rgba.dotsPerMeterY())) + QByteArray(1, '\x01'));
    constexpr qsizetype kDataChunk = 65536;
    for (qsizetype at = 0; at < compressed.size(); at += kDataChunk)
        png += chunk("IDAT", compressed.mid(at, kDataChunk));
    png += chunk("IEND", QByteArray());
    return png;
}

bool save(const QImage &image, const QDir &dir, const QString &name)
{
    const QByteArray png = pngBytes(image);
    QFile file(dir.filePath(name));
    return file.open(QIODevice::WriteOnly) && file.write(png) == png.size() && file.flush();
}
}  // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
    bool ok = save(sheetPicture(1), dir, QStringLiteral("sheet.png"));
    ok = save(sheetPicture(2), dir, QStringLiteral("sheet@2x.png")) && ok;
    ok = save(createPicture(32), dir, QStringLiteral("create.png")) && ok;
    for (int size : {48, 64, 128, 256})
        ok = save(iconPicture(size), dir, QStringLiteral("icon-%1.png").arg(size)) && ok;
    return ok ? 0 : 1;
}

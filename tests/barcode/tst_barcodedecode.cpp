// Printed symbols judged by a decoder nobody here wrote: bars drawn into a PDF at the printer's
// resolution, rasterised by pdftoppm at the same resolution, read back by zbarimg, and every
// module measured in the rasterised pixels.

#include "barcode/Barcode.h"
#include "surface/PainterSurface.h"
#include "surface/SheetGeometry.h"

#include <QImage>
#include <QPageLayout>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace shelflabels;

namespace {

struct PrintedLabel {
    QString jan;      // as the record holds it
    QString decoded;  // what the decoder must read; empty: no bars at all
};

// Label n + 1 of the sheet. The refused ones sit between good ones: the labels after them must
// still get their bars.
const QList<PrintedLabel> kLabels = {
    {QStringLiteral("4901234567894"), QStringLiteral("4901234567894")},
    {QStringLiteral("49123456"), QStringLiteral("49123456")},
    {QStringLiteral("9784101092058"), QStringLiteral("9784101092058")},
    {QStringLiteral("4901234567890"), {}},  // wrong check digit
    {QStringLiteral("49O1234567894"), {}},  // a letter O among the digits
    {QStringLiteral("1234567890128"), QStringLiteral("1234567890128")},
    {QStringLiteral("5901234123457"), QStringLiteral("5901234123457")},
    {QStringLiteral("４５１２３４５０"), QStringLiteral("45123450")},  // typed in full-width mode
    {QStringLiteral("0012345678905"), QStringLiteral("0012345678905")},
    {QStringLiteral("7634980123478"), QStringLiteral("7634980123478")},
    {QStringLiteral("96385074"), QStringLiteral("96385074")},
    {QStringLiteral("2837465019289"), QStringLiteral("2837465019289")},
};

QString tool(const char *name) { return QStandardPaths::findExecutable(QString::fromLatin1(name)); }

QString run(const QString &program, const QStringList &args, int *exitCode = nullptr)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(-1);
    if (exitCode)
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromLatin1(p.readAllStandardOutput()).trimmed();
}

int mmToPixels(double mm, int dpi) { return int(std::floor(mm * dpi / 25.4)); }

bool isDark(const QImage &image, int x, int y) { return qGray(image.pixel(x, y)) < 128; }

// The module string between the first and the last dark module, read from the runs of one
// pixel row; empty when a run is not a whole number of modules or a pixel is neither black
// nor white (an edge off the pixel grid).
QString modulesFromRow(const QImage &image, int row, int moduleWidth, int *firstDark, QString *why)
{
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x) {
        if (isDark(image, x, row)) {
            if (first < 0)
                first = x;
            last = x;
        }
    }
    *firstDark = first;
    if (first < 0) {
        *why = QStringLiteral("no bars");
        return {};
    }
    QString modules;
    int x = first;
    while (x <= last) {
        const bool dark = isDark(image, x, row);
        int end = x;
        while (end <= last && isDark(image, end, row) == dark) {
            const int g = qGray(image.pixel(end, row));
            if (g != 0 && g != 255) {
                *why = QStringLiteral("grey pixel %1 at x %2").arg(g).arg(end);
                return {};
            }
            ++end;
        }
        const int run = end - x;
        if (run % moduleWidth != 0) {
            *why = QStringLiteral("run of %1 pixels at x %2").arg(run).arg(x);
            return {};
        }
        modules += QString(run / moduleWidth, dark ? u'1' : u'0');
        x = end;
    }
    return modules;
}

// The module string as the decoder sees it: guards are bars like any other.
QString darkSpan(const QString &modules)
{
    QString m = modules;
    for (QChar &c : m)
        if (c != u'0')
            c = u'1';
    const qsizetype first = m.indexOf(u'1'), last = m.lastIndexOf(u'1');
    return m.mid(first, last - first + 1);
}

}  // namespace

class TestBarcodeDecode : public QObject {
    Q_OBJECT
private slots:
    void printedSymbolsDecode_data();
    void printedSymbolsDecode();
};

void TestBarcodeDecode::printedSymbolsDecode_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("ean13Width");  // module width in printer pixels
    QTest::addColumn<int>("ean8Width");
    QTest::addColumn<int>("x0");  // left edge of label 1's symbol
    QTest::newRow("300 dpi") << 300 << 3 << 4 << 372;
    QTest::newRow("600 dpi") << 600 << 7 << 9 << 744;
    QTest::newRow("1200 dpi") << 1200 << 14 << 19 << 1488;
}

void TestBarcodeDecode::printedSymbolsDecode()
{
    const QString pdftoppm = tool("pdftoppm"), zbarimg = tool("zbarimg");
    if (pdftoppm.isEmpty() || zbarimg.isEmpty())
        QSKIP("pdftoppm (poppler-utils) or zbarimg (zbar-tools) is not installed");

    QFETCH(int, dpi);
    QFETCH(int, ean13Width);
    QFETCH(int, ean8Width);
    QFETCH(int, x0);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));

    SheetGeometry g;
    g.zoom = 1.0;
    {
        QPdfWriter writer(pdf);
        writer.setResolution(dpi);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(), QPageLayout::Millimeter));
        PainterSurface surface(&writer, true);
        QVERIFY(surface.begin());
        surface.setScaleMillimetres();
        for (int i = 0; i < kLabels.size(); ++i) {
            const int n = i + 1;
            const int result =
                drawBarcode(surface, kLabels[i].jan, labelPointX(g, n, 10), labelPointY(g, n, 3),
                            labelPointX(g, n, 45), labelPointY(g, n, 8.6));
            QCOMPARE(result == kJanOk, !kLabels[i].decoded.isEmpty());
            QCOMPARE(surface.scaleMode(), ScaleMode::Millimetres);
        }
        surface.endDocument();
    }

    for (int i = 0; i < kLabels.size(); ++i) {
        const int n = i + 1;
        const PrintedLabel &label = kLabels[i];
        const QString name = QStringLiteral("label %1 (%2)").arg(n).arg(label.jan);
        // Only the barcode area, with a margin of a few millimetres all round, is rasterised: a
        // whole page at 1200 dpi is more than an image may hold.
        const int left = mmToPixels(labelPointX(g, n, 7), dpi);
        const int top = mmToPixels(labelPointY(g, n, 1), dpi);
        const QString prefix = dir.filePath(QStringLiteral("label%1").arg(n));
        int code = -1;
        run(pdftoppm,
            {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"),
             QStringLiteral("-png"), QStringLiteral("-singlefile"), QStringLiteral("-x"),
             QString::number(left), QStringLiteral("-y"), QString::number(top),
             QStringLiteral("-W"), QString::number(mmToPixels(41, dpi)), QStringLiteral("-H"),
             QString::number(mmToPixels(10, dpi)), pdf, prefix},
            &code);
        QCOMPARE(code, 0);
        const QString file = prefix + QStringLiteral(".png");
        const QImage area(file);
        QVERIFY2(!area.isNull(), qPrintable(name));
        const int row = mmToPixels(labelPointY(g, n, 5.8), dpi) - top;

        if (label.decoded.isEmpty()) {
            for (int y = 0; y < area.height(); ++y)
                for (int x = 0; x < area.width(); ++x)
                    if (isDark(area, x, y))
                        QFAIL(qPrintable(name + QStringLiteral(": bars drawn")));
            continue;
        }

        const QString decoded = run(zbarimg, {QStringLiteral("-q"), QStringLiteral("--raw"), file});
        QVERIFY2(decoded == label.decoded,
                 qPrintable(name + QStringLiteral(" read as ") + decoded));

        const bool ean8 = label.decoded.size() == 8;
        const int w = ean8 ? ean8Width : ean13Width;
        int firstDark = -1;
        QString why;
        const QString seen = modulesFromRow(area, row, w, &firstDark, &why);
        QVERIFY2(!seen.isEmpty(), qPrintable(name + QStringLiteral(": ") + why));
        QCOMPARE(seen, darkSpan(eanModules(label.decoded)));
        // Nine light modules, quiet zone and the start guard's first, precede the first bar.
        if (n == 1)
            QCOMPARE(left + firstDark, x0 + 9 * w);
    }
}

QTEST_MAIN(TestBarcodeDecode)
#include "tst_barcodedecode.moc"

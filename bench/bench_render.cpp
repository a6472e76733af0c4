// How long the preview redraw (whole, and after a change of one label) and the print command
// take with a full sheet of 30 labels.

#include "FakeEntryView.h"
#include "ScriptedPrinterDialog.h"
#include "document/SheetDocument.h"
#include "pattern/FontFaces.h"
#include "pattern/PatternDefaults.h"
#include "print/PrintCommands.h"
#include "render/PreviewRedraw.h"
#include "surface/PainterSurface.h"

#include <QFont>
#include <QImage>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

using namespace shelflabels;

namespace {

// Every label filled, as a shop's sheet is: EAN-13 on most, EAN-8 on every fifth.
void fillSheet(LabelSheet &sheet)
{
    for (int n = 1; n <= kLabelCount; ++n) {
        LabelRecord &r = record(sheet, n);
        r.jan = n % 5 ? QStringLiteral("4901234567894") : QStringLiteral("49123456");
        r.maker = QStringLiteral("ミルタ食品");
        r.productName = QStringLiteral("特選しょうゆ%1").arg(n);
        r.spec = QStringLiteral("1L");
        r.lot = QStringLiteral("12本");
        r.price = QString::number(98 + n * 10);
    }
}

// The preview picture: an A4 page at 96 dpi.
QImage previewPicture()
{
    QImage picture(794, 1123, QImage::Format_RGB32);
    picture.setDotsPerMeterX(3780);
    picture.setDotsPerMeterY(3780);
    picture.fill(Qt::white);
    return picture;
}

SheetGeometry atZoom(SheetGeometry g, double zoom)
{
    g.zoom = zoom;
    return g;
}

}  // namespace

class BenchRender : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void preview_data();
    void preview();
    void oneLabelChanged_data();
    void oneLabelChanged();
    void printSheetToPdf600();

private:
    LabelSheet m_sheet;
    LayoutPattern m_pattern;
    SheetGeometry m_geometry;
};

void BenchRender::initTestCase()
{
    for (const WindowsFace &f : windowsJapaneseFaces())
        QFont::insertSubstitution(QString::fromUtf16(f.face), QString::fromUtf16(f.standIn));
    applyStartupDefaults(m_pattern, m_geometry);
    m_pattern.borderOn = kBorderOnText;
    fillSheet(m_sheet);
}

void BenchRender::preview_data()
{
    QTest::addColumn<double>("zoom");
    QTest::newRow("50%") << 0.5;
    QTest::newRow("100%") << 1.0;
}

// The window's whole redraw, as after a change of zoom or pattern: the redraw keeps each
// label's ink for the partial redraws that follow, and the painter ends when the picture is
// shown.
void BenchRender::preview()
{
    QFETCH(double, zoom);
    QImage picture = previewPicture();
    PainterSurface surface(&picture, false);
    const SheetGeometry g = atZoom(m_geometry, zoom);
    LabelSheet sheet = m_sheet;
    PreviewRedraw redraw;
    // The window has drawn the sheet before, with its texts shaped: without this the first of
    // a short run of iterations shapes them all and the figure swings with the run's length.
    redraw.draw(surface, sheet, m_pattern, g, previewOptions(zoom));
    QBENCHMARK
    {
        redraw.forget();
        redraw.draw(surface, sheet, m_pattern, g, previewOptions(zoom));
        surface.finish();
    }
    QVERIFY(redraw.lastWasWhole());
}

void BenchRender::oneLabelChanged_data() { preview_data(); }

// The window's redraw after Enter has stored a new price on label 5: only what changed.
void BenchRender::oneLabelChanged()
{
    QFETCH(double, zoom);
    QImage picture = previewPicture();
    PainterSurface surface(&picture, false);
    const SheetGeometry g = atZoom(m_geometry, zoom);
    LabelSheet sheet = m_sheet;
    PreviewRedraw redraw;
    redraw.draw(surface, sheet, m_pattern, g, previewOptions(zoom));
    bool other = false;
    QBENCHMARK
    {
        record(sheet, 5).price = other ? QStringLiteral("298") : QStringLiteral("198");
        other = !other;
        redraw.draw(surface, sheet, m_pattern, g, previewOptions(zoom));
        surface.finish();
    }
    QVERIFY(!redraw.lastWasWhole());
}

void BenchRender::printSheetToPdf600()
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
    FakeEntryView view(&m_sheet);
    ScriptedPrinterDialog dialog;
    dialog.answer = [pdf](QPrinter &p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf);
        p.setResolution(600);
        return true;
    };
    const std::unique_ptr<QPrinter> printer = makeSessionPrinter();
    SheetGeometry g = m_geometry;
    SheetDocument document;
    document.sheet() = m_sheet;
    document.pattern() = m_pattern;
    QBENCHMARK
    {
        view.focus.reset();
        printSheet(document, g, *printer, dialog, view);
    }
    QVERIFY(QFileInfo(pdf).size() > 0);
}

QTEST_MAIN(BenchRender)
#include "bench_render.moc"

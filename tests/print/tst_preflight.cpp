// The check before a page goes out: what it finds on labels a clerk types, what it leaves alone,
// and that its measures agree with what the printer surface draws.

#include "PrintedPage.h"
#include "barcode/Barcode.h"
#include "pattern/FontFaces.h"
#include "pattern/PatternDefaults.h"
#include "print/Preflight.h"
#include "render/PdfFile.h"
#include "surface/PainterSurface.h"

#include <QFile>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using namespace shelflabels;

// The test tables below carry lists of this enum through QVariant, which works on types known to
// the meta-type system.
Q_DECLARE_METATYPE(PreflightCheck)

namespace {

// The check digit is right: 24 from the odd places plus 3 times 34 from the even ones is 126, and
// 4 more make 130.
const QString kEan13 = QStringLiteral("4901234567894");
const QString kEan8 = QStringLiteral("49123456");

// A label as long as the boxes allow a clerk to make it: full-width makers of 6 characters,
// names of 13, specs and lots of 10, a price of 5 digits.
LabelRecord fullLabel(int n)
{
    // Odd labels get the 13-digit code and even ones the 8-digit code, so one sheet covers both
    // symbols. Label 1, which most tests change, has EAN-13.
    return {n % 2 ? kEan13 : kEan8,
            QStringLiteral("株式会社山田"),
            QStringLiteral("特選国産大豆使用絹ごし豆腐%1").arg(QChar(u'０' + n % 10)).left(13),
            QStringLiteral("３００ｇ×２パック入り"),
            QStringLiteral("ロット２０２６１２２０"),
            QStringLiteral("12800")};
}

// The three things preflightSheet takes about a page, kept together so that a single Change can
// alter a record, a style or the geometry.
struct Printed {
    LabelSheet sheet;
    LayoutPattern pattern;
    SheetGeometry geometry;
};

// The sheet as a first start of the installed program prints it: the layout デフォルト gives.
Printed freshSheet()
{
    Printed p;
    restoreDefaultPattern(p.pattern, p.geometry);
    for (int n = 1; n <= kLabelCount; ++n)
        record(p.sheet, n) = fullLabel(n);
    return p;
}

// In the layout デフォルト gives, a spec and a lot of ten full-width characters run into the
// price's digits: they print over each other, and every full label reports it. The other tests
// look past that overlap, which is the same on every label.
bool isFullLabelOverlap(const PreflightProblem &problem)
{
    return problem.check == PreflightCheck::TextOverText
           && (problem.text == QStringLiteral("規格と売価が重なって印刷されます")
               || problem.text == QStringLiteral("ロットと売価が重なって印刷されます"));
}

PreflightReport checkFullLabels(const Printed &p, const LabelSelection &labels,
                                const PreflightOptions &options)
{
    PreflightReport report = preflightSheet(p.sheet, p.pattern, p.geometry, labels, options);
    report.problems.removeIf(isFullLabelOverlap);
    return report;
}

// The kinds of problem on one label, each once, in the order the report first gives them. Tests
// compare the result as a list, so that order counts.
QList<PreflightCheck> checksOf(const PreflightReport &report, int label)
{
    QList<PreflightCheck> checks;
    for (const PreflightProblem &p : report.problems)
        if (p.label == label && !checks.contains(p.check))
            checks.append(p.check);
    return checks;
}

using Change = std::function<void(Printed &)>;

// Every label with short texts, which meet nothing in the layout デフォルト gives.
void shortTexts(Printed &p)
{
    for (int n = 1; n <= kLabelCount; ++n)
        record(p.sheet, n) = {kEan13,
                              QStringLiteral("山田食品"),
                              QStringLiteral("絹ごし豆腐"),
                              QStringLiteral("３００ｇ"),
                              QStringLiteral("Ａ１"),
                              QStringLiteral("198")};
}
// Ink laid over a drawn symbol, in the picture's pixels; the bars run from kBarsLeft.
using Damage = std::function<void(QPainter &, int module)>;
constexpr int kBarsLeft = 120;

// One symbol as the printer surface draws it at dpi, modules of 0.33 mm, on white with its
// quiet zones, then damaged.
QImage drawnSymbol(const QString &jan, int dpi, const Damage &damage)
{
    const double mmPerPixel = 25.4 / dpi;
    // EAN-8 has 3 + 28 + 5 + 28 + 3 modules, which is 67, and EAN-13 has 3 + 42 + 5 + 42 + 3,
    // which is 95.
    const int modules = jan.size() == 8 ? 67 : 95;
    // Rounded to whole pixels so that the bars fall on pixel edges: 7.8 becomes 8 at 600 dpi, and
    // 3.9 becomes 4 at 300 dpi.
    const int module = int(std::lround(0.33 / mmPerPixel));
    QImage image(kBarsLeft * 2 + modules * module, int(std::lround(10 / mmPerPixel)),
                 QImage::Format_RGB32);
    // The image has to carry its resolution, so that millimetres given to the surface land on the
    // pixels worked out here. 600 dpi is 23622 dots per metre.
    const int dotsPerMetre = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    image.fill(Qt::white);
    {
        // The block ends the surface before the second painter opens, as an image takes one active
        // painter at a time.
        PainterSurface surface(&image, true);
        surface.setScaleMillimetres();
        const double left = kBarsLeft * mmPerPixel;
        // The right edge is a whole number of modules from the left one. The bars stand between 1
        // and 9 mm of a picture 10 mm high, which leaves white rows above them. A refused code
        // gives a null image, which the caller checks for.
        if (drawBarcode(surface, jan, left, 1.0, left + modules * module * mmPerPixel, 9.0)
            != kJanOk)
            return {};
    }
    QPainter painter(&image);
    damage(painter, module);
    return image;
}

// The box of the pixels darker than white, in millimetres.
QRectF inkOf(const QImage &image, int dpi)
{
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 255)
                ink |= QRect(x, y, 1, 1);
    const double mm = 25.4 / dpi;
    // Position and width are used instead of QRect::right(), which is one less than the edge of
    // the last pixel.
    return QRectF(ink.x() * mm, ink.y() * mm, ink.width() * mm, ink.height() * mm);
}

// One sheet of a sequence checked through one memo: what is changed on the fresh sheet, the
// labels checked, and those whose texts do print over each other.
struct MemoStep {
    Change change;
    QList<int> labels;
    QList<int> overlapping;
};
using MemoSteps = QList<MemoStep>;

// Only the symbol, the maker and 規格 print, 規格 in the maker's style at the maker's place, so
// that the two texts of label n lie over each other's boxes: over each other's glyphs as well with
// two alike texts, apart when each has its characters where the other has blanks. Ink of one pair
// left in a picture lands where the other pair is drawn.
Change pairOn(QList<std::pair<int, bool>> labels, int fontSize = 0)
{
    return [labels, fontSize](Printed &p) {
        for (ElementStyle &style : p.pattern.styles)
            if (&style != &p.pattern.style(LabelElement::Barcode))
                style.shown = kHiddenText;
        ElementStyle &maker = p.pattern.style(LabelElement::Maker);
        maker.shown = kShownText;
        if (fontSize > 0)
            maker.fontSize = qint16(fontSize);
        ElementStyle &spec = p.pattern.style(LabelElement::Spec);
        spec = maker;
        // 規格's own place is 3 mm right of the maker's and 7 mm below it.
        spec.offsetX = qint16(maker.offsetX - 3);
        spec.offsetY = qint16(maker.offsetY - 7);
        for (const auto &[n, overlap] : labels) {
            LabelRecord &r = record(p.sheet, n);
            r.maker = overlap ? QStringLiteral("ロロロロ") : QStringLiteral("ロ　　ロ");
            r.spec = overlap ? QStringLiteral("ロロロロ") : QStringLiteral("　ロロ");
        }
    };
}

}  // namespace

class TestPreflight : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void freshSheetIsClean_data();
    void freshSheetIsClean();
    void findsWhatIsWrong_data();
    void findsWhatIsWrong();
    void narrowModulesOfSymbolsThatReadAreLighter();
    void symbolReadPastABlotIsReadable();
    void digitsOverBarsOnThePrintersPixels_data();
    void digitsOverBarsOnThePrintersPixels();
    void checksOnlyTheLabelsThatPrint();
    void widerModulesWhereTheyFit_data();
    void widerModulesWhereTheyFit();
    void readsOnlyWholeSymbols_data();
    void readsOnlyWholeSymbols();
    void inkIsWhereThePrinterDrawsIt_data();
    void inkIsWhereThePrinterDrawsIt();
    void eachFontMeasuredOnItsOwn_data();
    void eachFontMeasuredOnItsOwn();
    void aMemoFindsWhatAFreshCheckFinds();
    void aMemoKeepsNoInkOfTheTextsBefore_data();
    void aMemoKeepsNoInkOfTheTextsBefore();
};

// Qt Test runs this once before the other slots, so the substitutions are in place before any text
// is measured or drawn.
void TestPreflight::initTestCase() { installFaceSubstitutions(); }

void TestPreflight::freshSheetIsClean_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<bool>("narrow");
    QTest::newRow("600 dpi") << 600 << false;
    QTest::newRow("1200 dpi") << 1200 << false;
    // 3 pixels of 0.0847 mm: readable, but below the smallest module GS1 allows.
    QTest::newRow("300 dpi") << 300 << true;
}

void TestPreflight::freshSheetIsClean()
{
    QFETCH(int, dpi);
    QFETCH(bool, narrow);

    const Printed p = freshSheet();
    const PreflightReport report = checkFullLabels(p, allLabels(), PreflightOptions{dpi});
    for (const PreflightProblem &problem : report.problems)
        QVERIFY2(narrow && problem.check == PreflightCheck::NarrowModules,
                 qPrintable(report.lines().join(u'\n')));
    if (narrow) {
        // EAN-8 has fewer modules in the same width: 4 pixels, 0.339 mm.
        QList<int> ean13;
        for (int n = 1; n <= kLabelCount; n += 2)
            ean13.append(n);
        QCOMPARE(report.labels(), ean13);
        QVERIFY2(report.problems.first().text.contains(QStringLiteral("0.254 mm")),
                 qPrintable(report.problems.first().text));
    }
}

void TestPreflight::findsWhatIsWrong_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QList<PreflightCheck>>("checks");
    QTest::addColumn<QString>("says");  // a piece of the first problem's text
    using C = PreflightCheck;
    const auto label = [](auto edit) {
        return Change([edit](Printed &p) { edit(record(p.sheet, 1)); });
    };
    const auto style = [](LabelElement e, auto edit) {
        return Change([e, edit](Printed &p) { edit(p.pattern.style(e)); });
    };

    QTest::newRow("wrong check digit")
        << label([](LabelRecord &r) { r.jan = QStringLiteral("4901234567890"); })
        << QList<C>{C::NoBarcode} << QStringLiteral("正しくは 4");
    QTest::newRow("a letter") << label(
        [](LabelRecord &r) { r.jan = QStringLiteral("49012345A7894"); })
                              << QList<C>{C::NoBarcode} << QStringLiteral("数字以外");
    QTest::newRow("12 digits") << label(
        [](LabelRecord &r) { r.jan = QStringLiteral("490123456789"); })
                               << QList<C>{C::NoBarcode} << QStringLiteral("12 桁");
    QTest::newRow("no JAN") << label([](LabelRecord &r) { r.jan.clear(); }) << QList<C>{}
                            << QString();
    QTest::newRow("bad JAN, barcode hidden") << Change([](Printed &p) {
        record(p.sheet, 1).jan = QStringLiteral("12");
        p.pattern.style(LabelElement::Barcode).shown = kHiddenText;
    }) << QList<C>{} << QString();
    QTest::newRow("no product name") << label([](LabelRecord &r) { r.productName.clear(); })
                                     << QList<C>{C::NotPrinted} << QStringLiteral("品名がない");
    QTest::newRow("nothing at all")
        << label([](LabelRecord &r) { r = {}; }) << QList<C>{} << QString();
    QTest::newRow("start-up price size")
        << style(LabelElement::Price, [](ElementStyle &s) { s.fontSize = 48; })
        << QList<C>{C::OffLabel, C::TextOverText}
        << QStringLiteral("売価がラベルからはみ出します（右に 4.4 mm、下に");
    QTest::newRow("long name") << label([](LabelRecord &r) { r.productName = QString(20, u'豆'); })
                               << QList<C>{C::OffLabel}
                               << QStringLiteral("品名がラベルからはみ出します（右に");
    QTest::newRow("maker nudged left")
        << style(LabelElement::Maker, [](ElementStyle &s) { s.offsetX = -6; })
        << QList<C>{C::OffLabel} << QStringLiteral("（左に");
    QTest::newRow("JAN digits on the bars")
        << style(LabelElement::Jan, [](ElementStyle &s) { s.offsetY = -3; })
        << QList<C>{C::InQuietZone} << QStringLiteral("JAN の数字がバーコードに重なります");
    QTest::newRow("maker in the left quiet zone") << Change([](Printed &p) {
        record(p.sheet, 1).maker = QStringLiteral("Ａ");
        p.pattern.style(LabelElement::Maker).offsetX = 4;
        p.pattern.style(LabelElement::Maker).offsetY = -4;
    }) << QList<C>{C::InQuietZone} << QStringLiteral("メーカーがバーコードの左右の余白");
    QTest::newRow("barcode off the left edge")
        << style(LabelElement::Barcode, [](ElementStyle &s) { s.offsetX = -10; })
        << QList<C>{C::OffLabel}
        << QStringLiteral("バーコードと左右の余白がラベルからはみ出します（左に");
    QTest::newRow("maker over the bars") << Change([](Printed &p) {
        record(p.sheet, 1).maker = QStringLiteral("■■");
        ElementStyle &maker = p.pattern.style(LabelElement::Maker);
        maker.fontSize = 40;
        maker.offsetX = 10;
        maker.offsetY = -9;
    }) << QList<C>{C::InQuietZone, C::DoesNotDecode, C::TextOverText}
                                         << QStringLiteral("メーカーがバーコードに重なります");
    QTest::newRow("user-defined character")
        << label([](LabelRecord &r) { r.productName = QStringLiteral("豆腐\uE000"); })
        << QList<C>{C::UndrawableCharacters} << QStringLiteral("品名の「U+E000」");
    QTest::newRow("a private character")
        << label([](LabelRecord &r) { r.maker = QStringLiteral("豆\uF040"); })
        << QList<C>{C::UndrawableCharacters} << QStringLiteral("メーカーの「U+F040」");
    QTest::newRow("a character no font has")
        << label([](LabelRecord &r) { r.spec = QStringLiteral("300\u0378g"); })
        << QList<C>{C::UndrawableCharacters} << QStringLiteral("規格の「U+0378」");
    // Control characters from another program's file print as boxes too.
    QTest::newRow("a bell in the name")
        << label([](LabelRecord &r) { r.productName = QStringLiteral("豆腐\u0007"); })
        << QList<C>{C::UndrawableCharacters} << QStringLiteral("品名の「U+0007」");
    QTest::newRow("an escape in the lot")
        << label([](LabelRecord &r) { r.lot = QStringLiteral("\u001B[1m"); })
        << QList<C>{C::UndrawableCharacters} << QStringLiteral("ロットの「U+001B」");
    QTest::newRow("an escape in the JAN")
        << label([](LabelRecord &r) { r.jan = QStringLiteral("\u001B4901234567894"); })
        << QList<C>{C::NoBarcode, C::UndrawableCharacters} << QStringLiteral("JAN");
    QTest::newRow("a tab and a box")
        << label([](LabelRecord &r) { r.productName = QStringLiteral("豆\t腐\uE001\u0007"); })
        << QList<C>{C::UndrawableCharacters} << QStringLiteral("品名の「U+E001、U+0007」");
    QTest::newRow("EAN-8 fits") << label([](LabelRecord &r) { r.jan = kEan8; }) << QList<C>{}
                                << QString();
}

void TestPreflight::findsWhatIsWrong()
{
    QFETCH(Change, change);
    QFETCH(QList<PreflightCheck>, checks);
    QFETCH(QString, says);

    Printed p = freshSheet();
    change(p);
    const PreflightReport report = checkFullLabels(p, allLabels(), PreflightOptions{600});
    const QString all = report.lines().join(u'\n');
    // The change is made to label 1, or to the pattern, which every label shares.
    QVERIFY2(checksOf(report, 1) == checks, qPrintable(all));
    QVERIFY2(checks.isEmpty() || report.problems.first().text.contains(says), qPrintable(all));
    QVERIFY2(checks.isEmpty() || report.lines().first().startsWith(QStringLiteral("ラベル1: ")),
             qPrintable(all));
    QCOMPARE(report.clean(), checks.isEmpty());
}

void TestPreflight::digitsOverBarsOnThePrintersPixels_data()
{
    QTest::addColumn<qint16>("offsetY");  // the JAN digits' offset, whole mm
    QTest::addColumn<bool>("over");
    // 7 pt digits just below the bars with the sheet 0.02 mm lower: the measured ink reached
    // the bars' last pixel row, which the raster of the page leaves clear.
    QTest::newRow("just below") << qint16(0) << false;
    QTest::newRow("a millimetre up") << qint16(-1) << true;
}

void TestPreflight::digitsOverBarsOnThePrintersPixels()
{
    QFETCH(qint16, offsetY);
    QFETCH(bool, over);
    Printed p = freshSheet();
    for (int n = 2; n <= kLabelCount; ++n)
        record(p.sheet, n) = {};
    // The bars black, the JAN digits red, the name green, nothing else: the raster tells them
    // apart.
    for (int i = 0; i < kElementCount; ++i) {
        const auto e = LabelElement(i);
        if (e != LabelElement::Jan && e != LabelElement::Barcode && e != LabelElement::ProductName)
            p.pattern.style(e).shown = kHiddenText;
    }
    p.pattern.borderOn = kBorderOffText;
    p.pattern.style(LabelElement::ProductName).color = 0x00FF00;
    ElementStyle &jan = p.pattern.style(LabelElement::Jan);
    jan.color = 0x0000FF;
    jan.fontSize = 7;
    jan.offsetY = offsetY;
    p.geometry.originY += 0.02;
    const PreflightReport report =
        preflightSheet(p.sheet, p.pattern, p.geometry, onlyLabel(1), PreflightOptions{300});
    const bool said = std::any_of(
        report.problems.cbegin(), report.problems.cend(), [](const PreflightProblem &problem) {
            return problem.text.contains(QStringLiteral("JAN の数字がバーコードに重なります"));
        });
    QCOMPARE(said, over);

    if (!printed::toolsAvailable())
        QSKIP("pdftoppm is needed to look at the page");
    // What the check says is what poppler's raster of the same page at 300 dpi shows.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("digits.pdf"));
    {
        const PdfDocument document = drawSheetsPdf({PdfSheet{p.sheet, p.pattern, p.geometry}}, 300);
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(document.bytes) == document.bytes.size());
    }
    QProcess::execute(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-singlefile"),
                       QStringLiteral("-W"), QStringLiteral("1000"), QStringLiteral("-H"),
                       QStringLiteral("700"), pdf, dir.filePath(QStringLiteral("digits"))});
    const QImage page(dir.filePath(QStringLiteral("digits.ppm")));
    QVERIFY(!page.isNull());
    QRect bars;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QRgb c = page.pixel(x, y);
            if (qRed(c) < 80 && qGreen(c) < 80 && qBlue(c) < 80)
                bars |= QRect(x, y, 1, 1);
        }
    QVERIFY(!bars.isEmpty());
    int red = 0;
    for (int y = bars.top(); y <= bars.bottom(); ++y)
        for (int x = bars.left(); x <= bars.right(); ++x) {
            const QRgb c = page.pixel(x, y);
            red += qRed(c) > 150 && qGreen(c) < 140;
        }
    QCOMPARE(red > 0, over);
}

void TestPreflight::symbolReadPastABlotIsReadable()
{
    // A maker of black squares over most of label 1's bars, the rows above it clear.
    Printed p = freshSheet();
    for (int n = 2; n <= kLabelCount; ++n)
        record(p.sheet, n) = {};
    record(p.sheet, 1).maker = QStringLiteral("■■■■");
    ElementStyle &maker = p.pattern.style(LabelElement::Maker);
    maker.fontSize = 40;
    maker.offsetX = 2;
    maker.offsetY = -13;
    const PreflightReport report =
        preflightSheet(p.sheet, p.pattern, p.geometry, onlyLabel(1), PreflightOptions{600});
    // Over the bars it is, and said so; unreadable it is not: a row past the blot reads.
    QVERIFY2(report.has(PreflightCheck::InQuietZone), qPrintable(report.lines().join(u'\n')));
    QVERIFY2(!report.has(PreflightCheck::DoesNotDecode), qPrintable(report.lines().join(u'\n')));
    if (!printed::toolsAvailable())
        QSKIP("pdftoppm and zbarimg are needed to read the page");
    // A decoder of nobody here reads the printed page too.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("blot.pdf"));
    {
        const PdfDocument document = drawSheetsPdf({PdfSheet{p.sheet, p.pattern, p.geometry}}, 600);
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(document.bytes) == document.bytes.size());
    }
    const QString base = dir.filePath(QStringLiteral("blot"));
    QVERIFY(!printed::rasterise(pdf, base, 600).isNull());
    QVERIFY(printed::decode(base + QStringLiteral(".pgm"))
                .contains(QStringLiteral("EAN-13:") + record(p.sheet, 1).jan));
}

void TestPreflight::narrowModulesOfSymbolsThatReadAreLighter()
{
    // At 300 dpi every EAN-13 falls short of 0.264 mm; label 1's symbol is also covered.
    Printed p = freshSheet();
    for (int n = 2; n <= kLabelCount; ++n)
        record(p.sheet, n).maker.clear();
    record(p.sheet, 1).maker = QStringLiteral("■■");
    ElementStyle &maker = p.pattern.style(LabelElement::Maker);
    maker.fontSize = 40;
    maker.offsetX = 10;
    maker.offsetY = -9;
    const PreflightReport report =
        preflightSheet(p.sheet, p.pattern, p.geometry, allLabels(), PreflightOptions{300});
    // Narrow modules are a question only where that symbol does not read back (label 1).
    const auto unreadable = [&report](int n) {
        return std::any_of(
            report.problems.cbegin(), report.problems.cend(), [n](const PreflightProblem &problem) {
                return problem.label == n && problem.check == PreflightCheck::DoesNotDecode;
            });
    };
    QVERIFY(unreadable(1));
    const QList<PreflightProblem> changing = problemsThatChangePrint(report);
    QStringList lighterLabels;
    for (const PreflightProblem &problem : report.problems) {
        if (problem.check != PreflightCheck::NarrowModules)
            continue;
        const bool asked =
            std::any_of(changing.cbegin(), changing.cend(), [&problem](const PreflightProblem &c) {
                return c.label == problem.label && c.check == problem.check;
            });
        QCOMPARE(asked, unreadable(problem.label));
        if (!asked)
            lighterLabels.append(QString::number(problem.label));
    }
    QVERIFY(!lighterLabels.isEmpty());
    // The others: one line for the sheet, naming them.
    const QString lighter = lighterFindingsLine(report);
    QVERIFY2(lighter.startsWith(QStringLiteral("バーコードのモジュール幅が 0.254 mm（300 dpi で"))
                 && lighter.contains(QStringLiteral("%1 枚").arg(lighterLabels.size()))
                 && lighter.contains(QStringLiteral("ラベル") + lighterLabels.join(u',')),
             qPrintable(lighter));
    // Not read back at all: nothing is known to scan, so every finding is a question.
    PreflightOptions unread{300};
    unread.decode = false;
    const PreflightReport blind =
        preflightSheet(p.sheet, p.pattern, p.geometry, allLabels(), unread);
    QCOMPARE(problemsThatChangePrint(blind).size(), blind.problems.size());
    QVERIFY(lighterFindingsLine(blind).isEmpty());
}

void TestPreflight::checksOnlyTheLabelsThatPrint()
{
    Printed p = freshSheet();
    record(p.sheet, 2).jan = QStringLiteral("4901234567890");
    record(p.sheet, 5).productName.clear();
    record(p.sheet, 9).jan = QStringLiteral("123");
    const PreflightReport all = checkFullLabels(p, allLabels(), PreflightOptions{600});
    QCOMPARE(all.labels(), (QList<int>{2, 5, 9}));
    const PreflightReport chosen =
        checkFullLabels(p, parseLabelRange(QStringLiteral("3-8")).labels, PreflightOptions{600});
    QCOMPARE(chosen.labels(), QList<int>{5});
    QVERIFY(checkFullLabels(p, onlyLabel(1), PreflightOptions{600}).clean());
}

void TestPreflight::widerModulesWhereTheyFit_data()
{
    // The rows below cast to qint16 because Qt Test wants the value's type to match the column's
    // exactly; a plain int would not.
    QTest::addColumn<qint16>("barcodeOffset");
    QTest::addColumn<bool>("widened");
    // At 300 dpi 4 pixels (0.339 mm) make the symbol 37.6 mm wide instead of 28.2 mm.
    QTest::newRow("in its place") << qint16(0) << true;
    // An offset of 8 still leaves room for the wider symbol with its quiet zone, and 10 does not.
    // The limit is thus pinned between the two.
    QTest::newRow("quiet zone at the edge") << qint16(8) << true;
    QTest::newRow("would cross the edge") << qint16(10) << false;
}

void TestPreflight::widerModulesWhereTheyFit()
{
    QFETCH(qint16, barcodeOffset);
    QFETCH(bool, widened);

    Printed p = freshSheet();
    p.pattern.style(LabelElement::Barcode).offsetX = barcodeOffset;
    const PreflightReport report =
        checkFullLabels(p, allLabels(), PreflightOptions{300, true, true});
    // The symbols still read back and keep clear of the label's edge either way.
    for (const PreflightProblem &problem : report.problems)
        QVERIFY2(problem.check == PreflightCheck::NarrowModules,
                 qPrintable(report.lines().join(u'\n')));
    QCOMPARE(report.clean(), widened);
}

void TestPreflight::readsOnlyWholeSymbols_data()
{
    QTest::addColumn<QString>("jan");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<double>("row");     // where the row is read, as a fraction of the height
    QTest::addColumn<QString>("reads");  // empty: nothing
    const Damage none = [](QPainter &, int) {};
    // A box over the bars from one module to another, the picture's full height.
    const auto over = [](int from, int to, QColor colour,
                         QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver) {
        // The start is included and the end is not: modules 4 to 8 at 8 pixels each cover pixels
        // 152 to 183. The height is larger than any picture here, and the painter clips it.
        return Damage([=](QPainter &p, int module) {
            p.setCompositionMode(mode);
            p.fillRect(QRect(kBarsLeft + from * module, 0, (to - from) * module, 10000), colour);
        });
    };
    QTest::newRow("EAN-13") << kEan13 << 600 << none << 0.5 << kEan13;
    QTest::newRow("EAN-8") << kEan8 << 600 << none << 0.5 << kEan8;
    QTest::newRow("EAN-13 at 300 dpi") << kEan13 << 300 << none << 0.5 << kEan13;
    // Row 35 of 236 is about 1.5 mm down, just inside bars that begin at 1 mm.
    QTest::newRow("near the top of the bars") << kEan13 << 600 << none << 0.15 << kEan13;
    // Multiplying leaves black at 0 and turns white into 210, so bars and spaces stay apart.
    QTest::newRow("a light tint over the bars")
        << kEan13 << 600 << over(10, 60, QColor(210, 210, 210), QPainter::CompositionMode_Multiply)
        << 0.5 << kEan13;
    // Painted over instead of multiplied, the grey replaces bars and spaces alike, and the digits
    // under it are gone.
    QTest::newRow("grey ink over the bars")
        << kEan13 << 600 << over(10, 30, QColor(100, 100, 100)) << 0.5 << QString();
    // The first drawn digit is a 9, modules 3 to 9, with the pattern 0001011. Whitening modules 4
    // to 7 removes the bar at module 6, and what is left is no digit.
    QTest::newRow("a bar rubbed out") << kEan13 << 600 << over(4, 8, Qt::white) << 0.5 << QString();
    // Blackening the same modules of that 9 joins its two bars into one, giving 0111111, which is
    // no digit either.
    QTest::newRow("two bars run together")
        << kEan13 << 600 << over(4, 8, Qt::black) << 0.5 << QString();
    // A scanner line that misses a blot reads the symbol.
    QTest::newRow("a blot above the row") << kEan13 << 600 << Damage([](QPainter &p, int module) {
        p.fillRect(QRect(kBarsLeft + 20 * module, 0, 40 * module, p.device()->height() / 2),
                   Qt::black);
    }) << 0.75 << kEan13;
    // Row 59 runs through the blot, so modules 20 to 60 are one black bar.
    QTest::newRow("the same blot on the row")
        << kEan13 << 600 << Damage([](QPainter &p, int module) {
               p.fillRect(QRect(kBarsLeft + 20 * module, 0, 40 * module, p.device()->height() / 2),
                          Qt::black);
           })
        << 0.25 << QString();
    // Row 4 is about 0.2 mm down, in the white above the bars.
    QTest::newRow("the row above the bars") << kEan13 << 600 << none << 0.02 << QString();
}

void TestPreflight::readsOnlyWholeSymbols()
{
    QFETCH(QString, jan);
    QFETCH(int, dpi);
    QFETCH(Damage, damage);
    QFETCH(double, row);
    QFETCH(QString, reads);

    const QImage image = drawnSymbol(jan, dpi, damage);
    // Checked before decoding: without a drawn symbol, the rows that expect nothing to be read
    // could pass for the wrong reason.
    QVERIFY(!image.isNull());
    QCOMPARE(decodeEanRow(image, int(row * image.height())), reads);
}

void TestPreflight::inkIsWhereThePrinterDrawsIt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("points");
    QTest::addColumn<bool>("underline");
    // The leading blanks move the cursor but leave no ink, so the measured box must begin at the
    // first digit.
    QTest::newRow("price") << QStringLiteral("  980") << 18.0 << false;
    QTest::newRow("name") << QStringLiteral("   国産大豆") << 9.0 << false;
    // The line under the text is ink too, and the g reaches below the baseline.
    QTest::newRow("underlined") << QStringLiteral("  ロットg") << 7.0 << true;
    // No ink at all, for which the measure has to be a null box.
    QTest::newRow("spaces only") << QStringLiteral("     ") << 18.0 << false;
}

void TestPreflight::inkIsWhereThePrinterDrawsIt()
{
    QFETCH(QString, text);
    QFETCH(double, points);
    QFETCH(bool, underline);

    constexpr int dpi = 300;
    QImage page(600, 300, QImage::Format_RGB32);
    // 300 dpi in dots per metre, matching the resolution given to textInkMm. The page is 50.8 by
    // 25.4 mm.
    page.setDotsPerMeterX(11811);
    page.setDotsPerMeterY(11811);
    page.fill(Qt::white);
    {
        // The surface goes out of scope before the page's pixels are looked at.
        PainterSurface surface(&page, true);
        surface.setScaleMillimetres();
        surface.setFontName(kMinchoFace);
        surface.setFontSize(points);
        surface.setFontUnderline(underline);
        surface.setCurrentX(3.0);
        surface.setCurrentY(4.5);
        surface.printText(text);
    }
    // Built with the same face, size and underline as the surface was given, or the two boxes
    // would differ for a reason other than the measuring.
    QFont font(kMinchoFace);
    font.setStyleStrategy(QFont::PreferAntialias);
    font.setPointSizeF(points);
    font.setUnderline(underline);
    const QRectF measured = textInkMm(font, text, QPointF(3.0, 4.5), dpi);
    const QRectF drawn = inkOf(page, dpi);
    // Blank text ends here, as an empty box has no edges to compare.
    if (drawn.isEmpty()) {
        QVERIFY(measured.isNull());
        return;
    }
    // Never less than what is drawn (a pixel of anti-aliasing aside), and at most a quarter of a
    // millimetre more: the outlines' control points may stand out of a curve.
    const double pixel = 25.4 / dpi;
    const QString sizes = QStringLiteral("measured %1,%2 %3x%4 drawn %5,%6 %7x%8")
                              .arg(measured.x())
                              .arg(measured.y())
                              .arg(measured.width())
                              .arg(measured.height())
                              .arg(drawn.x())
                              .arg(drawn.y())
                              .arg(drawn.width())
                              .arg(drawn.height());
    // Each figure is how far the measure reaches beyond the ink on one side. Measured from 2.95
    // and drawn from 3.05 gives 0.10, which passes; at 300 dpi, -0.09 fails because a pixel is
    // 0.085 mm.
    for (const double outward : {drawn.left() - measured.left(), measured.right() - drawn.right(),
                                 drawn.top() - measured.top(), measured.bottom() - drawn.bottom()})
        QVERIFY2(outward >= -pixel && outward <= 0.25, qPrintable(sizes));
}

void TestPreflight::eachFontMeasuredOnItsOwn_data()
{
    QTest::addColumn<Change>("change");  // to the 規格 element, otherwise the maker's twin
    const auto spec = [](auto edit) {
        return Change([edit](Printed &p) { edit(p.pattern.style(LabelElement::Spec)); });
    };
    // Each row changes a single attribute, so a measure shared between fonts without regard to
    // that attribute fails in its own row.
    QTest::newRow("size") << spec([](ElementStyle &s) { s.fontSize += 2; });
    QTest::newRow("face") << spec(
        [](ElementStyle &s) { s.fontName = QStringLiteral("IPAGothic"); });
    QTest::newRow("bold") << spec([](ElementStyle &s) { s.bold = true; });
    QTest::newRow("italic") << spec([](ElementStyle &s) { s.italic = true; });
    QTest::newRow("underline") << spec([](ElementStyle &s) { s.underline = kUnderlineText; });
}

// Two elements with the same text, whose fonts differ in one attribute only, each get the
// measure of their own font: as when the other is not printed at all.
void TestPreflight::eachFontMeasuredOnItsOwn()
{
    QFETCH(Change, change);

    Printed p = freshSheet();
    // A face with bold and oblique faces of its own: the stand-ins of the Windows faces have none.
    const QString text = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    record(p.sheet, 1).maker = text;
    record(p.sheet, 1).spec = text;
    // Everything is hidden first, so the maker and the spec are the only elements that can be
    // reported.
    for (ElementStyle &style : p.pattern.styles)
        style.shown = kHiddenText;
    ElementStyle &maker = p.pattern.style(LabelElement::Maker);
    maker.shown = kShownText;
    maker.fontName = QStringLiteral("DejaVu Sans");
    maker.fontSize = 12;
    maker.bold = maker.italic = false;
    maker.underline = kNoUnderlineText;
    // Both far over the right and the bottom edge, so that their overhangs tell their inks apart.
    maker.offsetY = 14;
    ElementStyle &spec = p.pattern.style(LabelElement::Spec);
    // Copies the whole style, shown state included. It must come after the maker is finished and
    // before the spec's own offsets, which it would overwrite.
    spec = maker;
    spec.offsetX = -3;
    spec.offsetY = 7;
    // Kept from before the change, with both fonts still alike, to show later that the change
    // makes a difference.
    const Printed twins = p;
    change(p);

    // Gives what the report says after the element's name when it runs off the label, or an empty
    // text when it does not. Comparing these texts compares the overhangs as the report rounds
    // them.
    const auto overhangOf = [](const Printed &printed, const QString &name) {
        const PreflightReport report =
            preflightSheet(printed.sheet, printed.pattern, printed.geometry, onlyLabel(1),
                           PreflightOptions{600, false});
        for (const PreflightProblem &problem : report.problems)
            if (problem.check == PreflightCheck::OffLabel && problem.text.startsWith(name))
                return problem.text.mid(name.size());
        return QString();
    };
    // Takes the page by value, so hiding an element leaves the caller's page as it was.
    const auto without = [](Printed printed, LabelElement element) {
        printed.pattern.style(element).shown = kHiddenText;
        return printed;
    };
    const QString makerName = QStringLiteral("メーカー"), specName = QStringLiteral("規格");
    const QString makerAlone = overhangOf(without(p, LabelElement::Spec), makerName);
    const QString specAlone = overhangOf(without(p, LabelElement::Maker), specName);
    // The attribute changes the measure: a measure taken in the other font would show.
    QVERIFY(!makerAlone.isEmpty());
    // If the changed font gave the same overhang as the twin's, the comparisons below would prove
    // nothing.
    QCOMPARE_NE(specAlone, overhangOf(without(twins, LabelElement::Maker), specName));
    // With both elements printed, each must report exactly what it did alone. Checking both
    // catches a mix-up in either direction.
    QCOMPARE(overhangOf(p, makerName), makerAlone);
    QCOMPARE(overhangOf(p, specName), specAlone);
}

// A memo carried from sheet to sheet holds fonts, measures and pictures, never a finding: sheets
// of other texts, other fonts and other resolutions, checked one after the other through one
// memo and twice over, find line for line what each finds checked afresh.
void TestPreflight::aMemoFindsWhatAFreshCheckFinds()
{
    const QList<Change> sheets{
        [](Printed &) {},
        [](Printed &p) { record(p.sheet, 1).productName = QStringLiteral("豆腐\uE000"); },
        [](Printed &p) { p.pattern.style(LabelElement::Price).fontSize = 48; },
        [](Printed &p) { record(p.sheet, 2).productName = QString(20, u'豆'); },
        [](Printed &p) { p.pattern.style(LabelElement::Jan).offsetY = -3; },
        [](Printed &p) {
            record(p.sheet, 1).maker = QStringLiteral("■■");
            ElementStyle &maker = p.pattern.style(LabelElement::Maker);
            maker.fontSize = 40;
            maker.offsetX = 10;
            maker.offsetY = -9;
        },
        // Short texts: a lot into the price, then one whose box meets the price's while the
        // glyphs keep apart.
        [](Printed &p) {
            shortTexts(p);
            record(p.sheet, 12).lot = QString(10, u'ロ');
        },
        [](Printed &p) {
            shortTexts(p);
            record(p.sheet, 12).lot = QStringLiteral("Ａ１２３");
        },
        // The same texts as the first sheet's in other fonts.
        [](Printed &p) {
            p.pattern.style(LabelElement::ProductName).fontSize += 2;
            p.pattern.style(LabelElement::Spec).bold = !p.pattern.style(LabelElement::Spec).bold;
            p.pattern.style(LabelElement::Maker).fontName = QStringLiteral("ＭＳ ゴシック");
        },
    };
    PreflightMemo memo;
    for (int pass = 0; pass < 2; ++pass) {
        for (const int dpi : {600, 300}) {
            for (qsizetype k = 0; k < sheets.size(); ++k) {
                Printed p = freshSheet();
                sheets.at(k)(p);
                PreflightOptions options{dpi};
                const QStringList fresh =
                    preflightSheet(p.sheet, p.pattern, p.geometry, allLabels(), options).lines();
                options.memo = &memo;
                const QStringList kept =
                    preflightSheet(p.sheet, p.pattern, p.geometry, allLabels(), options).lines();
                QVERIFY2(kept == fresh, qPrintable(QStringLiteral("pass %1, %2 dpi, sheet %3:\n%4")
                                                       .arg(pass)
                                                       .arg(dpi)
                                                       .arg(k)
                                                       .arg(kept.join(u'\n'))));
            }
        }
    }
}

void TestPreflight::aMemoKeepsNoInkOfTheTextsBefore_data()
{
    QTest::addColumn<MemoSteps>("steps");
    const auto step = [](Change change, QList<int> labels, QList<int> overlapping) {
        return MemoStep{std::move(change), std::move(labels), std::move(overlapping)};
    };
    QTest::newRow("over each other, then apart")
        << MemoSteps{step(pairOn({{1, true}}), {1}, {1}), step(pairOn({{1, false}}), {1}, {})};
    QTest::newRow("apart, then over each other")
        << MemoSteps{step(pairOn({{1, false}}), {1}, {}), step(pairOn({{1, true}}), {1}, {1})};
    QTest::newRow("on the next label of one sheet")
        << MemoSteps{step(pairOn({{1, true}, {2, false}}), {1, 2}, {1}),
                     step(pairOn({{1, false}, {2, true}}), {1, 2}, {2})};
    QTest::newRow("on another label of the next sheet")
        << MemoSteps{step(pairOn({{7, true}}), {7}, {7}), step(pairOn({{24, false}}), {24}, {}),
                     step(pairOn({{24, true}}), {24}, {24}), step(pairOn({{7, false}}), {7}, {})};
    // Another font gets pictures of its own; back in the first, its pictures are as left.
    QTest::newRow("another size between")
        << MemoSteps{step(pairOn({{1, true}}), {1}, {1}), step(pairOn({{1, false}}, 12), {1}, {}),
                     step(pairOn({{1, true}}, 12), {1}, {1}), step(pairOn({{1, false}}), {1}, {})};
    // A larger picture than the pair needs, cleared only where it is read.
    QTest::newRow("a larger pair, then a smaller")
        << MemoSteps{step(pairOn({{1, true}}, 14), {1}, {1}),
                     step(pairOn({{1, false}}, 14), {1}, {}), step(pairOn({{1, false}}), {1}, {})};
}

// The pictures a memo keeps for texts are drawn on again for the next pair: a sheet checked
// after others through one memo finds, label by label, what the label finds checked alone
// afresh, whatever the pair before it left in them.
void TestPreflight::aMemoKeepsNoInkOfTheTextsBefore()
{
    QFETCH(MemoSteps, steps);

    PreflightMemo memo;
    for (qsizetype k = 0; k < steps.size(); ++k) {
        const MemoStep &step = steps.at(k);
        Printed p = freshSheet();
        step.change(p);
        PreflightReport fresh;
        fresh.decoded = true;
        QList<int> overlapping;
        for (const int n : step.labels) {
            const PreflightReport alone =
                preflightSheet(p.sheet, p.pattern, p.geometry, onlyLabel(n), PreflightOptions{});
            fresh.problems += alone.problems;
            fresh.decoded = fresh.decoded && alone.decoded;
            if (alone.has(PreflightCheck::TextOverText))
                overlapping.append(n);
        }
        // The sheet shows what it is meant to: a picture left as it was would change it.
        QVERIFY2(overlapping == step.overlapping, qPrintable(fresh.lines().join(u'\n')));
        LabelSelection labels{};
        for (const int n : step.labels)
            labels.at(n - 1) = true;
        PreflightOptions options;
        options.memo = &memo;
        const PreflightReport kept =
            preflightSheet(p.sheet, p.pattern, p.geometry, labels, options);
        QVERIFY2(kept.lines() == fresh.lines(),
                 qPrintable(QStringLiteral("sheet %1:\n%2\nafresh:\n%3")
                                .arg(k)
                                .arg(kept.lines().join(u'\n'), fresh.lines().join(u'\n'))));
        QCOMPARE(kept.decoded, fresh.decoded);
    }
}

// Fonts and painting need a GUI application, unlike the label range test.
QTEST_MAIN(TestPreflight)
#include "tst_preflight.moc"

// The price elements in the entry window: their panels built as the eight are, hidden at first,
// saved beside data.txt by pt保存 and read back by the Load, a damaged file told once, and what
// the preview and the print draw with, from the window's own product master.

#include "EntryWindowDriver.h"
#include "SaleProducts.h"
#include "SilentListener.h"
#include "catalog/PrintExtras.h"
#include "pattern/PatternFile.h"
#include "products/ProductMaster.h"
#include "render/SheetRenderer.h"
#include "startup/Startup.h"
#include "surface/PainterSurface.h"
#include "window/EntryPrices.h"
#include "window/PriceElementPanels.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>

using namespace shelflabels;

namespace {

const QString kJan = QStringLiteral("4901234567894");
const QDate kToday(2027, 1, 10);

Product saleProduct() { return saleTofu(kJan, QDate(2027, 1, 8), QDate(2027, 1, 14)); }

// Label 1 the master's product, label 2 a JAN it does not know.
void fillTwoLabels(LabelSheet &sheet)
{
    record(sheet, 1) = {
        kJan,      QStringLiteral("山田食品"), QStringLiteral("絹ごし豆腐"), QStringLiteral("500g"),
        QString(), QStringLiteral("213")};
    record(sheet, 2) = {QStringLiteral("4912345678904"),
                        QString(),
                        QStringLiteral("木綿"),
                        QString(),
                        QString(),
                        QStringLiteral("150")};
}

// The preview as the window draws it, with the given answers of the master.
QImage previewWith(EntryWindowDriver &d, const ProductLookup &lookup)
{
    const QImage shown = d.form.picture().image();
    QImage expected(shown.size(), shown.format());
    expected.setDevicePixelRatio(shown.devicePixelRatio());
    expected.setDotsPerMeterX(shown.dotsPerMeterX());
    expected.setDotsPerMeterY(shown.dotsPerMeterY());
    expected.fill(Qt::white);
    const std::optional<LabelExtras> extras =
        printExtras(d.form.sheet(), d.form.pricePattern(), std::nullopt, lookup,
                    d.form.products().settings().rounding, kToday);
    DrawOptions options = previewOptions(d.form.zoom());
    options.extras = extras ? &*extras : nullptr;
    {
        PainterSurface surface(&expected, false);
        drawSheet(surface, d.form.sheet(), d.form.pattern(), d.form.geometry(), options);
        highlightCurrentLabel(surface, d.form.previewGeometry(), d.form.sheet().current);
    }
    return expected;
}

ProductLookup knowing(const Product &product)
{
    return [product](const QString &jan) {
        return jan == product.jan ? std::optional<Product>(product) : std::nullopt;
    };
}

}  // namespace

class TestPricePanels : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void panelsLikeTheEight();
    void savedWithThePatternAndLoaded();
    void damagedFileIsToldAndHidesAll();
    void extrasFromTheMaster_data();
    void extrasFromTheMaster();
    void printChoiceFollowsItsComboBox();
    void previewDrawsWhatTheMasterAnswered();
    void previewNeverWaitsForASilentMaster();
    void salePatternSavedFromTheWindow();
    void priceChangesAreUndoSteps_data();
    void priceChangesAreUndoSteps();

private:
    QTemporaryDir m_dir;
    int m_case = 0;
};

void TestPricePanels::initTestCase()
{
    QVERIFY(m_dir.isValid());
    setUpApplication(*qApp);
}

void TestPricePanels::init()
{
    const QString work = m_dir.filePath(QStringLiteral("case%1").arg(++m_case));
    QVERIFY(QDir().mkpath(work));
    qputenv("XDG_CONFIG_HOME", (work + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (work + QStringLiteral("/data")).toUtf8());
}

// Each a captioned frame with its colour, four nudges, its show toggle and its font button,
// all hidden on a fresh start; one 枠に合わせて縮小 box per text, all off.
void TestPricePanels::panelsLikeTheEight()
{
    EntryWindowDriver d;
    for (const PriceElementPanelRow &row : kPriceElementPanels) {
        auto *frame = d.form.findChild<QGroupBox *>(QString::fromUtf8(row.caption));
        QVERIFY2(frame, row.caption);
        QCOMPARE(frame->title(), QString::fromUtf8(row.caption));
        for (const char *name : {row.colourButton, row.up, row.left, row.right, row.down,
                                 row.showToggle, row.fontButton})
            QVERIFY2(frame->findChild<QPushButton *>(QString::fromUtf8(name)), name);
        QCOMPARE(d.button(row.showToggle)->text(), kHiddenText);
        QCOMPARE(d.button(row.fontButton)->text(), QStringLiteral("フォント.サイズ切替"));
        QCOMPARE(d.button(row.colourButton)->text(), QStringLiteral("色"));
    }
    for (const FitBoxRow &row : kFitBoxes) {
        auto *box = d.form.findChild<QCheckBox *>(QString::fromUtf8(row.name));
        QVERIFY2(box, row.name);
        QVERIFY(!box->isChecked());
    }
    auto *choice = d.form.findChild<QComboBox *>(QStringLiteral("印刷パターン"));
    QVERIFY(choice);
    QCOMPARE(choice->itemText(0), QStringLiteral("通常"));
    QCOMPARE(choice->itemText(1), QStringLiteral("特売"));
    QCOMPARE(d.form.entryPrices().printPatternChoice(), PrintPatternChoice::Regular);
    QVERIFY(!changesPrinting(d.form.pricePattern()));
    QVERIFY(!d.form.entryPrices().labelExtras());
}

// The toggles and boxes change the price pattern; pt保存 writes it beside data.txt, and the next
// Load shows it again.
void TestPricePanels::savedWithThePatternAndLoaded()
{
    {
        EntryWindowDriver d;
        // The price elements' page behind the button beside 終了.
        d.click("価格表示切替");
        QCOMPARE(d.button("価格表示切替")->text(), kElementPageText);
        d.click("本体価格表示");
        QCOMPARE(d.button("本体価格表示")->text(), kShownText);
        d.click("tani_右");
        QTest::mouseClick(d.form.findChild<QCheckBox *>(QStringLiteral("品名縮小")), Qt::LeftButton,
                          {}, QPoint(4, 4));
        QVERIFY(d.form.pricePattern().fits(LabelElement::ProductName));
        QCOMPARE(d.form.pricePattern().style(PriceElement::UnitPrice).offsetX, qint16(1));
        d.dialogs.yesNoAnswers = {true};
        d.click("pt保存");
        QVERIFY(QFileInfo::exists(priceExtraSavePath(defaultPatternFileLocation())));
        QVERIFY(QFileInfo::exists(patternFileSavePath(defaultPatternFileLocation())));
    }
    EntryWindowDriver again;
    QCOMPARE(again.button("本体価格表示")->text(), kShownText);
    QCOMPARE(again.button("特売表示")->text(), kHiddenText);
    QVERIFY(again.form.findChild<QCheckBox *>(QStringLiteral("品名縮小"))->isChecked());
    QCOMPARE(again.form.pricePattern().style(PriceElement::UnitPrice).offsetX, qint16(1));
}

void TestPricePanels::damagedFileIsToldAndHidesAll()
{
    const PatternFileLocation location = defaultPatternFileLocation();
    QVERIFY(QDir().mkpath(location.configDir));
    QFile f(priceExtraSavePath(location));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[General]\nversion=1\n[NetPrice]\nshown=perhaps\n");
    f.close();
    EntryWindowDriver d;
    QTRY_VERIFY(!d.dialogs.asked.isEmpty());
    QVERIFY2(d.dialogs.asked.last().text.contains(kPriceExtraFileName),
             qPrintable(d.dialogs.asked.last().text));
    QCOMPARE(d.button("本体価格表示")->text(), kHiddenText);
    QVERIFY(!changesPrinting(d.form.pricePattern()));
}

void TestPricePanels::extrasFromTheMaster_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<bool>("onSale");
    QTest::newRow("in the sale") << kToday << true;
    QTest::newRow("after it") << kToday.addDays(30) << false;
}

// Label 1's JAN is the master's: the extras say what its label prints on the day; label 2's is
// unknown and prints as the six always did.
void TestPricePanels::extrasFromTheMaster()
{
    QFETCH(QDate, today);
    QFETCH(bool, onSale);
    EntryWindowDriver d;
    {
        ProductMaster master;
        QVERIFY(master.open(d.form.products().settings().connection).usable());
        QVERIFY(master.store(saleProduct()));
    }
    // Clicked first: a command stores what the boxes hold into the current label.
    d.click("特売表示");
    record(d.form.sheet(), 1) = {
        kJan,      QStringLiteral("山田食品"), QStringLiteral("絹ごし豆腐"), QStringLiteral("500g"),
        QString(), QStringLiteral("213")};
    record(d.form.sheet(), 2) = {QStringLiteral("4912345678904"),
                                 QString(),
                                 QStringLiteral("木綿"),
                                 QString(),
                                 QString(),
                                 QStringLiteral("150")};
    d.form.entryPrices().setToday(today);
    const std::optional<LabelExtras> extras = d.form.entryPrices().labelExtras();
    QVERIFY(extras);
    const LabelPrices &v = extras->labels[0];
    QVERIFY(v.known);
    QCOMPARE(v.onSale, onSale);
    QCOMPARE(v.price, std::optional<qint64>(onSale ? 192 : 213));
    QVERIFY(!extras->labels[1].known);
    QVERIFY(!extras->sale);
    // The sale pattern chosen for the print: the extras carry it.
    d.form.entryPrices().setPrintPatternChoice(PrintPatternChoice::Sale);
    const std::optional<LabelExtras> sale = d.form.entryPrices().labelExtras();
    QVERIFY(sale && sale->sale);
    QVERIFY(isBorderOn(sale->sale->layout));
}

// The preview draws from what the master has answered and never waits for it: the labels it
// has not answered are asked of the lookup thread, and their answers, all of them, redraw it
// once. A command's use of the master (it may have written it) has them asked again, and a
// changed product is drawn as it is now.
void TestPricePanels::printChoiceFollowsItsComboBox()
{
    // The combo box and the choice the print and the preview read are one: the clerk's pick is
    // what prints, and a choice made elsewhere is what the box shows.
    EntryWindowDriver d;
    auto *choice = d.form.findChild<QComboBox *>(QStringLiteral("印刷パターン"));
    QVERIFY(choice);
    choice->setCurrentIndex(choice->findData(int(PrintPatternChoice::Sale)));
    emit choice->activated(choice->currentIndex());
    QCOMPARE(d.form.entryPrices().printPatternChoice(), PrintPatternChoice::Sale);
    d.form.entryPrices().setPrintPatternChoice(PrintPatternChoice::Regular);
    QCOMPARE(choice->currentData().toInt(), int(PrintPatternChoice::Regular));
}

void TestPricePanels::previewDrawsWhatTheMasterAnswered()
{
    EntryWindowDriver d;
    Product tofu = saleProduct();
    {
        ProductMaster master;
        QVERIFY(master.open(d.form.products().settings().connection).usable());
        QVERIFY(master.store(tofu));
    }
    d.form.entryPrices().setToday(kToday);
    d.click("本体価格表示");
    // The clerk on label 3: the command stores its boxes there, not over the two filled.
    d.showLabel(3);
    fillTwoLabels(d.form.sheet());
    d.form.findChild<QAction *>(QStringLiteral("M_プレビュー"))->trigger();
    QCOMPARE(record(d.form.sheet(), 1).jan, kJan);
    const int drawn = d.form.picture().redrawsAsked();
    // Drawn without the prices, both JANs asked.
    QCOMPARE(d.form.products().lookupsPending(), 2);
    QVERIFY(!d.form.products().answer(kJan));
    const QImage unknown = previewWith(d, {});
    QVERIFY(d.form.picture().image() == unknown);

    d.form.products().waitForLookups();
    QCOMPARE(d.form.products().lookupsPending(), 0);
    // All the answers, one redraw.
    QCOMPARE(d.form.picture().redrawsAsked(), drawn + 1);
    QVERIFY(d.form.products().answer(kJan) && *d.form.products().answer(kJan));
    // The one it does not know is an answer too: not asked again at the next redraw.
    QVERIFY(d.form.products().answer(QStringLiteral("4912345678904")));
    QVERIFY(!*d.form.products().answer(QStringLiteral("4912345678904")));
    const QImage known = previewWith(d, knowing(tofu));
    QVERIFY(known != unknown);
    QVERIFY(d.form.picture().image() == known);
    d.form.findChild<QAction *>(QStringLiteral("M_プレビュー"))->trigger();
    QCOMPARE(d.form.products().lookupsPending(), 0);
    QVERIFY(d.form.picture().image() == known);

    // Another price written while the window looks, then a command reaches the master.
    tofu.netPrice = 248;
    {
        ProductMaster master;
        QVERIFY(master.open(d.form.products().settings().connection).usable());
        QVERIFY(master.store(tofu));
    }
    QVERIFY(d.form.products().master());
    d.form.products().waitForLookups();
    QVERIFY(d.form.picture().image() == previewWith(d, knowing(tofu)));
    QVERIFY(d.form.picture().image() != known);
}

// A master whose server takes the connection and never answers: the redraw with the price
// elements shown is back at once with the lookup still out, nothing said in a message; the
// print waits a while, then asks whether to print without the prices, and the clerk's No
// prints nothing. Once the host is gone the question says the master cannot be reached.
// Before, the redraw itself looked every label up and sat in libpq's connect timeout.
void TestPricePanels::previewNeverWaitsForASilentMaster()
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        QSKIP("Qt's QPSQL driver (libqt6sql6-psql) is not installed");
    SilentListener silent;
    QVERIFY(silent.port() > 0);
    EntryWindowDriver d;
    d.form.products().useSettings(silent.asMaster(d.form.products().settings()));
    d.form.entryPrices().setToday(kToday);
    d.click("本体価格表示");
    d.click("税率表示切替");
    // The clerk on label 3: the command stores its boxes there, not over the two filled.
    d.showLabel(3);
    fillTwoLabels(d.form.sheet());
    d.form.findChild<QAction *>(QStringLiteral("M_プレビュー"))->trigger();
    QCOMPARE(d.form.products().lookupsPending(), 2);
    QVERIFY(!d.form.products().unreachable());
    QVERIFY(d.form.picture().image() == previewWith(d, {}));
    QVERIFY(d.dialogs.asked.isEmpty());
    // Another redraw asks nothing twice.
    d.form.findChild<QAction *>(QStringLiteral("M_プレビュー"))->trigger();
    QCOMPARE(d.form.products().lookupsPending(), 2);

    d.form.entryPrices().setAnswerWait(0);
    bool cancelled = false;
    d.dialogs.yesNoAnswers = {false};
    QVERIFY(d.form.entryPrices().labelExtras(&cancelled));
    QVERIFY(cancelled);
    QCOMPARE(d.dialogs.asked.size(), 1);
    QCOMPARE(d.dialogs.asked.last().text,
             QStringLiteral("商品マスタの応答がないため、価格表示の要素なしで印刷しますか？"));

    silent.close();
    const int drawn = d.form.picture().redrawsAsked();
    d.form.products().waitForLookups();
    // No answer, nothing to draw again.
    QCOMPARE(d.form.picture().redrawsAsked(), drawn);
    QVERIFY(d.form.products().unreachable());
    QCOMPARE(d.form.findChild<QLabel *>(QStringLiteral("商品マスタ状態"))->text(),
             kMasterUnreachable);
    QCOMPARE(d.dialogs.asked.size(), 1);
    // The print tries again though the pause runs, is refused at once, and prints what the
    // clerk chose: the labels as the six always printed them.
    d.form.entryPrices().setAnswerWait(60000);
    d.dialogs.yesNoAnswers = {true};
    const std::optional<LabelExtras> extras = d.form.entryPrices().labelExtras(&cancelled);
    QVERIFY(!cancelled);
    QVERIFY(extras);
    QVERIFY(!extras->labels[0].known);
    QCOMPARE(d.dialogs.asked.size(), 2);
    QVERIFY2(d.dialogs.asked.last().text.startsWith(QStringLiteral(
                 "商品マスタに接続できないため、価格表示の要素なしで印刷しますか？\n")),
             qPrintable(d.dialogs.asked.last().text));
}

void TestPricePanels::salePatternSavedFromTheWindow()
{
    EntryWindowDriver d;
    d.form.pattern().style(LabelElement::Maker).offsetX = 2;
    // Saved from the sale pattern being edited, which starts as the pattern's copy.
    QTest::keyClick(d.form.findChild<QComboBox *>(QStringLiteral("編集するパターン")),
                    Qt::Key_Down);
    d.dialogs.yesNoAnswers = {true};
    d.click("特売パターン保存");
    SalePattern read;
    QCOMPARE(loadSalePattern(read, LayoutPattern{}, PricePattern{}).status,
             PatternLoadStatus::Read);
    QCOMPARE(read.layout.style(LabelElement::Maker).offsetX, qint16(2));
    QVERIFY(isShown(read.prices, PriceElement::Sale));
}

void TestPricePanels::priceChangesAreUndoSteps_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("step");
    QTest::newRow("show toggle") << "本体価格表示"
                                 << "本体価格の表示";
    QTest::newRow("nudge") << "tani_右"
                           << "単位価格の位置";
    QTest::newRow("colour") << "特売_color"
                            << "特売の色";
    QTest::newRow("font") << "税率フォント切替"
                          << "税率表示のフォント";
    QTest::newRow("legend") << "税率説明"
                            << "税率表示の説明";
    QTest::newRow("badge") << "特売表示文字"
                           << "特売の文字";
    QTest::newRow("fit") << "品名縮小"
                         << "品名の枠に合わせて縮小";
    QTest::newRow("mark") << "税率マーク"
                          << "税率表示の印";
}

// Each change of a price element is one step named in the menu as the six's are; undo puts the
// element back, on its panel as well, and redo brings the change again.
void TestPricePanels::priceChangesAreUndoSteps()
{
    QFETCH(QString, control);
    QFETCH(QString, step);
    EntryWindowDriver d;
    d.click("価格表示切替");
    d.dialogs.colourAnswers = {Colour(0x00123456)};
    d.dialogs.fontAnswers = {FontChoice{QStringLiteral("IPAPGothic"), 11, true, false}};
    const PricePattern before = d.form.pricePattern();
    QWidget *widget = d.form.findChild<QWidget *>(control);
    QVERIFY(widget);
    if (auto *mark = qobject_cast<QComboBox *>(widget)) {
        mark->setCurrentIndex(1);
        emit mark->activated(1);
    } else {
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(4, 4));
    }
    const PricePattern after = d.form.pricePattern();
    QVERIFY(!(after == before));
    QAction *undo = d.form.findChild<QAction *>(QStringLiteral("元に戻す"));
    QAction *redo = d.form.findChild<QAction *>(QStringLiteral("やり直し"));
    QCOMPARE(undo->text(), QStringLiteral("元に戻す: ") + step);
    undo->trigger();
    QVERIFY(d.form.pricePattern() == before);
    QCOMPARE(d.button("本体価格表示")->text(), kHiddenText);
    QVERIFY(!d.form.findChild<QCheckBox *>(QStringLiteral("品名縮小"))->isChecked());
    QVERIFY(!d.form.findChild<QCheckBox *>(QStringLiteral("税率説明"))->isChecked());
    QVERIFY(d.form.findChild<QCheckBox *>(QStringLiteral("特売表示文字"))->isChecked());
    QCOMPARE(d.form.findChild<QComboBox *>(QStringLiteral("税率マーク"))->currentIndex(), 0);
    QCOMPARE(redo->text(), QStringLiteral("やり直し: ") + step);
    redo->trigger();
    QVERIFY(d.form.pricePattern() == after);
    // Not a change of the sheet: the label file holds none of it.
    QVERIFY(!d.form.document().hasUnsavedChanges());
}

QTEST_MAIN(TestPricePanels)
#include "tst_pricepanels.moc"

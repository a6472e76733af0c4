// The sale pattern edited in the entry window: opened with 編集するパターン, changed with the same
// panels and shown on the preview, saved into its two files, which the print with 特売 then uses;
// the pattern being edited before comes back as it was left, and nothing of data.txt or the
// label file changes on the way.

#include "EntryWindowDriver.h"
#include "RecordingSurface.h"
#include "SaleProducts.h"
#include "pattern/PatternFile.h"
#include "pattern/PriceCommands.h"
#include "products/ProductMaster.h"
#include "startup/Startup.h"
#include "textio/TextFile.h"
#include "window/EntryPrices.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

using namespace shelflabels;

namespace {

const QString kJan = QStringLiteral("4901234567894");
const QDate kToday(2027, 1, 10);

Product saleProduct() { return saleTofu(kJan, QDate(2027, 1, 8), QDate(2027, 1, 14)); }

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// 編集するパターン chosen from the keyboard, as a clerk steps through the list.
void chooseEdited(EntryWindowDriver &d, bool sale)
{
    auto *choice = d.form.findChild<QComboBox *>(QStringLiteral("編集するパターン"));
    QVERIFY(choice);
    QTest::keyClick(choice, sale ? Qt::Key_Down : Qt::Key_Up);
}

QString status(EntryWindowDriver &d) { return d.form.statusBar()->currentMessage(); }

QString undoText(EntryWindowDriver &d)
{
    return d.form.findChild<QAction *>(QStringLiteral("元に戻す"))->text();
}

// Two labels: one of the master's in its sale period, one the master does not know.
void fillTwoLabels(LabelSheet &sheet)
{
    record(sheet, 1) = {
        kJan,      QStringLiteral("山田食品"), QStringLiteral("絹ごし豆腐"), QStringLiteral("500g"),
        QString(), QStringLiteral("213")};
    record(sheet, 2) = {QStringLiteral("4912345678904"),
                        QStringLiteral("木綿商店"),
                        QStringLiteral("木綿"),
                        QString(),
                        QString(),
                        QStringLiteral("150")};
}

}  // namespace

class TestSalePattern : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void editedBesideThePattern();
    void savedSalePatternPrintsTheSale();
    void failedSaveKeepsBothFiles_data();
    void failedSaveKeepsBothFiles();
    void damagedFileIsToldAndKept();

private:
    QTemporaryDir m_dir;
    int m_case = 0;
};

void TestSalePattern::initTestCase()
{
    QVERIFY(m_dir.isValid());
    setUpApplication(*qApp);
}

void TestSalePattern::init()
{
    const QString work = m_dir.filePath(QStringLiteral("case%1").arg(++m_case));
    QVERIFY(QDir().mkpath(work));
    qputenv("XDG_CONFIG_HOME", (work + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (work + QStringLiteral("/data")).toUtf8());
}

// The pattern has changes not yet saved when the clerk opens the sale pattern, which starts as
// its copy; the panels then change the sale pattern alone, the preview shows it, and going back
// brings the pattern, its panels and its preview back as they were. Undo walks back through the
// switch, and data.txt and its companion keep their bytes.
void TestSalePattern::editedBesideThePattern()
{
    EntryWindowDriver d;
    const PatternFileLocation location = defaultPatternFileLocation();
    fillTwoLabels(d.form.sheet());
    d.dialogs.yesNoAnswers = {true};
    d.click("pt保存");
    const QByteArray dataTxt = fileBytes(patternFileSavePath(location));
    const QByteArray extra = fileBytes(priceExtraSavePath(location));
    QVERIFY(!dataTxt.isEmpty() && !extra.isEmpty());
    d.click("品名_右");
    d.click("本体価格表示");
    const LayoutPattern regular = d.form.pattern();
    const PricePattern prices = d.form.pricePattern();
    QVERIFY(d.form.document().hasUnsavedChanges());
    const QString borderText = d.button("縁取")->text();
    const QImage regularPreview = d.form.picture().image().copy();

    chooseEdited(d, true);
    QVERIFY(d.form.document().saleEditing().open);
    QCOMPARE(status(d), kSalePatternCopyNote);
    QCOMPARE(undoText(d), QStringLiteral("元に戻す: 特売パターンを開く"));
    // The copy: red border and 特売 shown, the pattern's changes and price elements kept.
    QCOMPARE(d.button("縁取")->text(), kBorderOnText);
    QCOMPARE(d.button("特売表示")->text(), kShownText);
    QCOMPARE(d.button("本体価格表示")->text(), kShownText);
    QCOMPARE(d.form.document().editedPattern().style(LabelElement::ProductName).offsetX,
             regular.style(LabelElement::ProductName).offsetX);
    QVERIFY(d.button("特売パターン保存")->isEnabled());
    QVERIFY(!d.button("pt保存")->isEnabled());
    QVERIFY(d.form.picture().image() != regularPreview);

    d.click("maker_下");
    d.click("本体価格表示");
    QCOMPARE(d.button("本体価格表示")->text(), kHiddenText);
    QCOMPARE(undoText(d), QStringLiteral("元に戻す: 本体価格の表示"));
    QCOMPARE(d.form.document().editedPattern().style(LabelElement::Maker).offsetY,
             qint16(regular.style(LabelElement::Maker).offsetY + 1));
    QVERIFY(d.form.pattern() == regular);
    QVERIFY(d.form.pricePattern() == prices);

    chooseEdited(d, false);
    QVERIFY(!d.form.document().saleEditing().open);
    QCOMPARE(status(d), kSalePatternUnsavedNote);
    QVERIFY(d.form.pattern() == regular);
    QVERIFY(d.form.pricePattern() == prices);
    QVERIFY(d.form.document().hasUnsavedChanges());
    QCOMPARE(d.button("縁取")->text(), borderText);
    QCOMPARE(d.button("本体価格表示")->text(), kShownText);
    QVERIFY(d.button("pt保存")->isEnabled());
    QVERIFY(!d.button("特売パターン保存")->isEnabled());
    QCOMPARE(d.form.picture().image(), regularPreview);

    // Undo goes back into the sale pattern as it was left, one step at a time.
    QCOMPARE(undoText(d), QStringLiteral("元に戻す: 通常パターンに戻る"));
    d.form.findChild<QAction *>(QStringLiteral("元に戻す"))->trigger();
    QVERIFY(d.form.document().saleEditing().open);
    QCOMPARE(d.button("本体価格表示")->text(), kHiddenText);
    QCOMPARE(d.form.findChild<QComboBox *>(QStringLiteral("編集するパターン"))->currentIndex(), 1);
    d.form.findChild<QAction *>(QStringLiteral("元に戻す"))->trigger();
    QCOMPARE(d.button("本体価格表示")->text(), kShownText);
    QVERIFY(d.form.pattern() == regular);

    QCOMPARE(fileBytes(patternFileSavePath(location)), dataTxt);
    QCOMPARE(fileBytes(priceExtraSavePath(location)), extra);
    QVERIFY(!QFileInfo::exists(salePatternSavePath(location)));

    // The label file saved while the sale pattern is edited holds the sheet's own pattern.
    const QString regularFile = m_dir.filePath(QStringLiteral("regular-%1.csv").arg(m_case));
    const QString whileSale = m_dir.filePath(QStringLiteral("while-sale-%1.csv").arg(m_case));
    d.dialogs.saveAnswers = {regularFile};
    d.form.findChild<QAction *>(QStringLiteral("N_SAVE"))->trigger();
    chooseEdited(d, true);
    d.click("maker_下");
    QVERIFY(!d.form.document().hasUnsavedChanges());
    d.dialogs.saveAnswers = {whileSale};
    d.form.findChild<QAction *>(QStringLiteral("N_SAVE"))->trigger();
    QVERIFY(!fileBytes(regularFile).isEmpty());
    QCOMPARE(fileBytes(whileSale), fileBytes(regularFile));
}

// Saved from the window, the sale pattern is what the next print with 特売 draws for a product
// in its sale period; the label the master does not know prints with the pattern.
void TestSalePattern::savedSalePatternPrintsTheSale()
{
    const PatternFileLocation location = defaultPatternFileLocation();
    const Colour green = 0x0000A000;
    {
        EntryWindowDriver d;
        chooseEdited(d, true);
        d.dialogs.colourAnswers = {green};
        d.click("メーカー_color");
        d.dialogs.yesNoAnswers = {true};
        d.click("特売パターン保存");
        QCOMPARE(status(d), kSalePatternSavedNote);
        QVERIFY(d.dialogs.asked.last().text == kSaveSalePatternQuestion);
        chooseEdited(d, false);
        QCOMPARE(status(d), kSalePatternBackNote);
        // Neither data.txt nor its companion: those are the pattern's.
        QVERIFY(!QFileInfo::exists(patternFileSavePath(location)));
        QVERIFY(!QFileInfo::exists(priceExtraSavePath(location)));
    }
    QVERIFY(QFileInfo::exists(salePatternSavePath(location)));
    QVERIFY(QFileInfo::exists(saleExtraSavePath(location)));

    EntryWindowDriver d;
    {
        ProductMaster master;
        QVERIFY(master.open(d.form.products().settings().connection).usable());
        QVERIFY(master.store(saleProduct()));
    }
    fillTwoLabels(d.form.sheet());
    d.form.entryPrices().setToday(kToday);
    d.form.entryPrices().setPrintPatternChoice(PrintPatternChoice::Sale);
    const std::optional<LabelExtras> extras = d.form.entryPrices().labelExtras();
    QVERIFY(extras && extras->sale);
    RecordingSurface paper(true);
    DrawOptions options = printerOptions();
    options.extras = &*extras;
    drawSheet(paper, d.form.sheet(), d.form.pattern(), d.form.geometry(), options);
    QMap<QString, SurfaceCall> drawn;
    for (const SurfaceCall &call : paper.callsOf(SurfaceOp::PrintText))
        drawn.insert(call.text, call);
    QVERIFY(drawn.contains(QStringLiteral("山田食品")));
    QCOMPARE(drawn.value(QStringLiteral("山田食品")).colour, green);
    QCOMPARE(drawn.value(QStringLiteral("木綿商店")).colour,
             Colour(d.form.pattern().style(LabelElement::Maker).color));
    QVERIFY(Colour(d.form.pattern().style(LabelElement::Maker).color) != green);
    // The sale price of the sale pattern's 特売 element, the regular price beside it.
    QVERIFY(drawn.contains(pricePrintText(QStringLiteral("192"))));
}

void TestSalePattern::failedSaveKeepsBothFiles_data()
{
    QTest::addColumn<bool>("secondFile");
    QTest::newRow("the layout refused") << false;
    QTest::newRow("the price elements refused") << true;
}

// The disk fills while the sale pattern is saved: the message says so, both old files keep
// their bytes (the two never come from two saves), no temporary is left, and the change is
// still there to save again.
void TestSalePattern::failedSaveKeepsBothFiles()
{
    QFETCH(bool, secondFile);
    const PatternFileLocation location = defaultPatternFileLocation();
    EntryWindowDriver d;
    chooseEdited(d, true);
    d.dialogs.yesNoAnswers = {true};
    d.click("特売パターン保存");
    const QByteArray layout = fileBytes(salePatternSavePath(location));
    const QByteArray extra = fileBytes(saleExtraSavePath(location));
    QVERIFY(!layout.isEmpty() && !extra.isEmpty());
    const QStringList files = QDir(location.configDir).entryList(QDir::Files | QDir::Hidden);

    d.click("maker_下");
    d.click("単位価格表示");
    {
        const FullDiskForTesting full(secondFile ? layout.size() + 10 : 0);
        d.dialogs.yesNoAnswers = {true};
        d.click("特売パターン保存");
    }
    QVERIFY(d.dialogs.asked.last().text.startsWith(
        QStringLiteral("特売パターンを保存できませんでした。")));
    QCOMPARE(d.dialogs.asked.last().icon, MessageIcon::Critical);
    QCOMPARE(fileBytes(salePatternSavePath(location)), layout);
    QCOMPARE(fileBytes(saleExtraSavePath(location)), extra);
    QCOMPARE(QDir(location.configDir).entryList(QDir::Files | QDir::Hidden), files);
    QCOMPARE(d.button("単位価格表示")->text(), kShownText);

    d.dialogs.yesNoAnswers = {true};
    d.click("特売パターン保存");
    SalePattern read;
    QCOMPARE(loadSalePattern(read, LayoutPattern{}, PricePattern{}).status,
             PatternLoadStatus::Read);
    QVERIFY(read == *d.form.document().saleEditing().pattern);
}

// A sale pattern file that cannot be read: the clerk is told, the copy of the pattern is edited
// instead, and the file stays as it was until the clerk saves over it.
void TestSalePattern::damagedFileIsToldAndKept()
{
    const PatternFileLocation location = defaultPatternFileLocation();
    QVERIFY(QDir().mkpath(location.configDir));
    const QByteArray damaged("\"x\",1\r\n");
    {
        QFile f(salePatternSavePath(location));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(damaged), qint64(damaged.size()));
    }
    EntryWindowDriver d;
    chooseEdited(d, true);
    QVERIFY(!d.dialogs.asked.isEmpty());
    QVERIFY2(d.dialogs.asked.last().text.contains(QStringLiteral("特売パターン")),
             qPrintable(d.dialogs.asked.last().text));
    QVERIFY(d.dialogs.asked.last().text.contains(
        QDir::toNativeSeparators(salePatternSavePath(location))));
    QVERIFY(d.form.document().saleEditing().open);
    QCOMPARE(d.button("縁取")->text(), kBorderOnText);
    QCOMPARE(fileBytes(salePatternSavePath(location)), damaged);
    chooseEdited(d, false);
    QCOMPARE(fileBytes(salePatternSavePath(location)), damaged);
}

QTEST_MAIN(TestSalePattern)
#include "tst_salepattern.moc"

// The product master in the real entry window: the JAN box fills an empty label, 商品検索 puts a
// product on the label and moves on, saving and printing write the master, the import from the
// menu with its column question and sheets, and the switch that turns it all off.

#include "EntryWindowDriver.h"
#include "SampleJans.h"
#include "ScriptedPrinterDialog.h"
#include "ScriptedProductDialogs.h"
#include "files/LabelFile.h"
#include "products/ProductMaster.h"
#include "products/ProductSettings.h"
#include "render/SheetRenderer.h"
#include "sheet/FieldEntry.h"
#include "startup/Startup.h"
#include "surface/PainterSurface.h"
#include "textio/ShiftJis.h"
#include "window/ColumnMappingDialog.h"
#include "window/ProductMasterSession.h"
#include "window/ProductSearchDialog.h"
#include "window/ProductSheetsDialog.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QPrinter>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

using namespace shelflabels;

namespace {

const QString kTea = QStringLiteral("4901234567894");

LabelRecord janOnly(const QString &jan)
{
    LabelRecord r;
    r.jan = jan;
    return r;
}

Product tea()
{
    Product p;
    p.jan = kTea;
    p.maker = QStringLiteral("伊藤園");
    p.productName = QStringLiteral("おーいお茶");
    p.spec = QStringLiteral("525ml");
    p.lot = QStringLiteral("L1");
    p.netPrice = 198;
    p.taxRate = 10;
    return p;
}

// The JAN typed and Enter, and the master's answer taken as the event loop would take it.
void typeJanAndFill(EntryWindowDriver &d, const QString &jan)
{
    d.typeAndEnter(jan);
    d.form.products().waitForLookups();
}

// The master of the driver's window.
void storeInMaster(EntryWindowDriver &d, const QList<Product> &products)
{
    ProductMaster master;
    QVERIFY(master.open(d.form.products().settings().connection).usable());
    for (const Product &p : products)
        QVERIFY(master.store(p));
}

std::optional<Product> inMaster(EntryWindowDriver &d, const QString &jan)
{
    ProductMaster master;
    if (!master.open(d.form.products().settings().connection).usable())
        return std::nullopt;
    return master.find(jan);
}

// Answers the modal dialogs the command opens, one after the other, from the event loop.
class ModalScript : public QObject {
public:
    QList<std::function<bool(QWidget *)>> steps;  // true: the step dealt with the dialog
    ModalScript()
    {
        m_timer.setInterval(0);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            // Only from inside the dialog's own event loop: showing it may process events
            // before exec() has a loop to end, and a dialog closed then would never return.
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || modal == m_last || QThread::currentThread()->loopLevel() == 0)
                return;
            m_last = modal;
            if (!steps.isEmpty() && steps.first()(modal)) {
                steps.removeFirst();
                return;
            }
            // A dialog the script did not expect is closed, so the test fails instead of hanging.
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
    QPointer<QWidget> m_last;
};

}  // namespace

class TestProductWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void janBoxFillsAnEmptyLabel();
    void fillShowsOnThePreview();
    void undoTakesBackAFillAndItsNotice();
    void typedTextIsNeverReplaced();
    void unknownJanFillsNothing();
    void lateAnswerNeverFillsTheWrongLabel_data();
    void lateAnswerNeverFillsTheWrongLabel();
    void searchPutsTheProductOnTheLabel();
    void productDialogsAreScriptable();
    void taxRateChangeFromTheMenu();
    void savingAndPrintingWriteTheMaster();
    void importFromTheMenuWithColumnsAndSheets();
    void switchedOffMasterIsNeitherReadNorWritten();
    void janOnlyLabelFromFileIsNotFilled();
    void productTablesShowWholeJans();
    void changedJanNeverOverwritesAnotherProduct();

private:
    QTemporaryDir m_dir;
    int m_case = 0;
};

void TestProductWindow::initTestCase()
{
    QVERIFY(m_dir.isValid());
    setUpApplication(*qApp);
}

void TestProductWindow::init()
{
    const QString work = m_dir.filePath(QStringLiteral("case%1").arg(++m_case));
    QVERIFY(QDir().mkpath(work));
    qputenv("XDG_CONFIG_HOME", (work + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (work + QStringLiteral("/data")).toUtf8());
}

void TestProductWindow::janBoxFillsAnEmptyLabel()
{
    EntryWindowDriver d;
    storeInMaster(d, {tea()});
    // Typed with a wrong last digit: the completed code is what the master is asked for.
    typeJanAndFill(d, QStringLiteral("4901234567890"));
    QCOMPARE(d.form.logicalFocus(), EntryBox::Maker);
    QCOMPARE(d.text(EntryBox::Maker), QStringLiteral("伊藤園"));
    QCOMPARE(d.text(EntryBox::Lot), QStringLiteral("L1"));
    QCOMPARE(d.text(EntryBox::Price), QStringLiteral("217"));  // 198 at 10 %, 切り捨て
    const LabelRecord &r = record(d.form.sheet(), 1);
    QCOMPARE(r.jan, kTea);
    QCOMPARE(r.productName, QStringLiteral("おーいお茶"));
    QCOMPARE(r.price, QStringLiteral("217"));
    auto *notice = d.form.findChild<QLabel *>(QStringLiteral("商品マスタ案内"));
    QCOMPARE(notice->text(), QStringLiteral("商品マスタから入力しました"));
    // The filled maker is selected: typing replaces it, as with any box the focus enters.
    QCOMPARE(d.form.box(EntryBox::Maker)->selectedText(), QStringLiteral("伊藤園"));
    // One undo takes back the code and the fill together: they were one step.
    d.form.findChild<QAction *>(QStringLiteral("元に戻す"))->trigger();
    QCOMPARE(record(d.form.sheet(), 1), LabelRecord());
    d.form.findChild<QAction *>(QStringLiteral("やり直し"))->trigger();
    QCOMPARE(record(d.form.sheet(), 1).maker, QStringLiteral("伊藤園"));
    d.form.moveFocusTo(EntryBox::Maker);
    // Enter walks on as usual; the next label starts without the notice.
    d.enterUntil(EntryBox::Price);
    d.enter();
    QCOMPARE(d.form.sheet().current, 2);
    QCOMPARE(record(d.form.sheet(), 1).price, QStringLiteral("217"));
    QVERIFY(notice->text().isEmpty());
}

// The fill is a change of the records like any other: once the focus move ends the preview shows
// it, exactly as a whole redraw of the sheet with the current label's frame would.
void TestProductWindow::fillShowsOnThePreview()
{
    EntryWindowDriver d;
    storeInMaster(d, {tea()});
    typeJanAndFill(d, kTea);
    QCOMPARE(record(d.form.sheet(), 1).productName, QStringLiteral("おーいお茶"));
    const QImage shown = d.form.picture().image();
    QVERIFY(!d.form.picture().lastRedraw().lastWasWhole());

    QImage expected(shown.size(), shown.format());
    expected.setDevicePixelRatio(shown.devicePixelRatio());
    expected.setDotsPerMeterX(shown.dotsPerMeterX());
    expected.setDotsPerMeterY(shown.dotsPerMeterY());
    expected.fill(Qt::white);
    {
        PainterSurface surface(&expected, false);
        drawSheet(surface, d.form.sheet(), d.form.pattern(), d.form.geometry(),
                  previewOptions(d.form.zoom()));
        highlightCurrentLabel(surface, d.form.previewGeometry(), 1);
    }
    QVERIFY(shown == expected);
}

void TestProductWindow::undoTakesBackAFillAndItsNotice()
{
    EntryWindowDriver d;
    storeInMaster(d, {tea()});
    typeJanAndFill(d, kTea);
    auto *notice = d.form.findChild<QLabel *>(QStringLiteral("商品マスタ案内"));
    QCOMPARE(notice->text(), QStringLiteral("商品マスタから入力しました"));
    d.form.findChild<QAction *>(QStringLiteral("元に戻す"))->trigger();
    QCOMPARE(record(d.form.sheet(), 1), LabelRecord{});
    QCOMPARE(d.text(EntryBox::Maker), QString());
    // The boxes are empty again: nothing on them came from the master any more.
    QVERIFY2(notice->text().isEmpty(), qPrintable(notice->text()));
}

void TestProductWindow::typedTextIsNeverReplaced()
{
    EntryWindowDriver d;
    storeInMaster(d, {tea()});
    record(d.form.sheet(), 3).price = QStringLiteral("100");
    d.showLabel(3);
    typeJanAndFill(d, kTea);
    QCOMPARE(record(d.form.sheet(), 3).maker, QString());
    QCOMPARE(record(d.form.sheet(), 3).price, QStringLiteral("100"));
    QVERIFY(d.form.findChild<QLabel *>(QStringLiteral("商品マスタ案内"))->text().isEmpty());
}

void TestProductWindow::unknownJanFillsNothing()
{
    EntryWindowDriver d;
    typeJanAndFill(d, kTea);  // no master at all yet
    QCOMPARE(record(d.form.sheet(), 1), janOnly(kTea));
    // Typing alone creates no master file.
    QVERIFY(!QFileInfo::exists(d.form.products().settings().connection.sqlitePath));
}

// The master answers from a thread of its own: whatever the clerk did before the answer came
// decides whether it still fills. The answer is taken only at waitForLookups, so each case has
// done its part first.
void TestProductWindow::lateAnswerNeverFillsTheWrongLabel_data()
{
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<bool>("filled");
    // Whether the fill is still one undo step with the JAN: not after a step of another kind.
    QTest::addColumn<bool>("oneStep");
    QTest::newRow("nothing: the label is filled") << QString() << true << true;
    QTest::newRow("went on through an empty maker box") << QStringLiteral("enter") << true << true;
    QTest::newRow("a step of another kind between")
        << QStringLiteral("show toggle") << true << false;
    QTest::newRow("typing into the maker box") << QStringLiteral("type") << false << false;
    QTest::newRow("typed and rubbed out") << QStringLiteral("rub out") << false << false;
    QTest::newRow("another label shown") << QStringLiteral("label") << false << false;
    QTest::newRow("the JAN undone") << QStringLiteral("undo") << false << false;
    QTest::newRow("another JAN typed, not stored") << QStringLiteral("jan") << false << false;
}

void TestProductWindow::lateAnswerNeverFillsTheWrongLabel()
{
    QFETCH(QString, meanwhile);
    QFETCH(bool, filled);
    QFETCH(bool, oneStep);
    EntryWindowDriver d;
    storeInMaster(d, {tea()});
    d.typeAndEnter(kTea);
    // Enter has moved on at once: the fill is still to come.
    QCOMPARE(d.form.logicalFocus(), EntryBox::Maker);
    QCOMPARE(d.form.products().lookupsPending(), 1);
    QCOMPARE(record(d.form.sheet(), 1), janOnly(kTea));
    if (meanwhile == QLatin1String("enter")) {
        d.enter();
    } else if (meanwhile == QLatin1String("type")) {
        d.type(QStringLiteral("ミ"));
    } else if (meanwhile == QLatin1String("rub out")) {
        d.type(QStringLiteral("m"));
        QTest::keyClick(d.focusedBox(), Qt::Key_Backspace);
    } else if (meanwhile == QLatin1String("show toggle")) {
        d.click("品名表示");
    } else if (meanwhile == QLatin1String("label")) {
        d.showLabel(2);
    } else if (meanwhile == QLatin1String("undo")) {
        d.form.findChild<QAction *>(QStringLiteral("元に戻す"))->trigger();
    } else if (meanwhile == QLatin1String("jan")) {
        d.form.moveFocusTo(EntryBox::Jan);
        d.focusedBox()->clear();
        d.type(sampleJan(7));
    }
    d.form.products().waitForLookups();
    QCOMPARE(d.form.products().lookupsPending(), 0);
    auto *notice = d.form.findChild<QLabel *>(QStringLiteral("商品マスタ案内"));
    for (int n = 2; n <= kLabelCount; ++n)
        QCOMPARE(record(d.form.sheet(), n), LabelRecord());
    if (!filled) {
        QCOMPARE(record(d.form.sheet(), 1).maker, QString());
        QCOMPARE(record(d.form.sheet(), 1).price, QString());
        QVERIFY(notice->text().isEmpty());
        if (meanwhile == QLatin1String("type"))
            QCOMPARE(d.text(EntryBox::Maker), QStringLiteral("ミ"));
        return;
    }
    QCOMPARE(record(d.form.sheet(), 1).maker, QStringLiteral("伊藤園"));
    QCOMPARE(record(d.form.sheet(), 1).price, QStringLiteral("217"));
    QCOMPARE(d.text(EntryBox::ProductName), QStringLiteral("おーいお茶"));
    QCOMPARE(notice->text(), QStringLiteral("商品マスタから入力しました"));
    // The box the focus is in shows the fill selected, and one undo still takes back the JAN
    // and the fill together; after a step between, the fill is a step of its own.
    QLineEdit *focused = d.focusedBox();
    QVERIFY(focused);
    QCOMPARE(focused->selectedText(), focused->text());
    QVERIFY(!focused->text().isEmpty());
    const LayoutPattern pattern = d.form.pattern();
    // In a box the fill put its text in: the box has no typing of its own for undo to take first.
    d.form.moveFocusTo(EntryBox::Maker);
    d.form.findChild<QAction *>(QStringLiteral("元に戻す"))->trigger();
    QCOMPARE(record(d.form.sheet(), 1), oneStep ? LabelRecord() : janOnly(kTea));
    QVERIFY(d.form.pattern() == pattern);
}

void TestProductWindow::searchPutsTheProductOnTheLabel()
{
    Product salt;
    salt.jan = QStringLiteral("49012347");
    salt.maker = QStringLiteral("塩事業センター");
    salt.productName = QStringLiteral("食塩");
    salt.price = QStringLiteral("108");
    EntryWindowDriver d;
    storeInMaster(d, {tea(), salt});
    d.showLabel(4);
    ModalScript script;
    int rowsForPrefix = -1;
    int rowsForSalt = -1;
    script.steps.append([&](QWidget *modal) {
        auto *dialog = qobject_cast<ProductSearchDialog *>(modal);
        if (!dialog)
            return false;
        QTest::keyClicks(dialog->searchBox(), QStringLiteral("49012"));
        rowsForPrefix = dialog->table()->rowCount();
        dialog->searchBox()->setText(QStringLiteral("食"));
        rowsForSalt = dialog->table()->rowCount();
        QTest::keyClick(dialog->searchBox(), Qt::Key_Return);
        return true;
    });
    QAction *search = d.form.findChild<QAction *>(QStringLiteral("M_商品検索"));
    QCOMPARE(search->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    search->trigger();
    QCOMPARE(rowsForPrefix, 2);  // both JANs start so
    QCOMPARE(rowsForSalt, 1);
    QCOMPARE(record(d.form.sheet(), 4).productName, QStringLiteral("食塩"));
    QCOMPARE(record(d.form.sheet(), 4).price, QStringLiteral("108"));
    // On as after Enter in the price box: the next label, the JAN box.
    QCOMPARE(d.form.sheet().current, 5);
    QCOMPARE(d.form.logicalFocus(), EntryBox::Jan);
    QCOMPARE(d.counter(), QStringLiteral(" 5/30"));

    // The button does the same; a cancelled search changes nothing.
    script.steps.append([](QWidget *modal) {
        auto *dialog = qobject_cast<ProductSearchDialog *>(modal);
        if (dialog)
            dialog->reject();
        return dialog != nullptr;
    });
    d.click("商品検索");
    QCOMPARE(d.form.sheet().current, 5);
    QCOMPARE(record(d.form.sheet(), 5), LabelRecord());
}

// The window asks its product dialogs through ProductDialogs, so a script answers them as a
// clerk would: a product taken, a search cancelled, the master's settings changed.
void TestProductWindow::productDialogsAreScriptable()
{
    EntryWindowDriver d;
    storeInMaster(d, {tea()});
    auto owned = std::make_unique<ScriptedProductDialogs>();
    ScriptedProductDialogs &scripted = *owned;
    d.form.setProductDialogs(std::move(owned));
    d.showLabel(4);
    scripted.searchAnswers = {tea(), std::nullopt};
    d.click("商品検索");
    QCOMPARE(record(d.form.sheet(), 4).productName, tea().productName);
    QCOMPARE(d.form.sheet().current, 5);
    d.click("商品検索");
    QCOMPARE(d.form.sheet().current, 5);
    QCOMPARE(record(d.form.sheet(), 5), LabelRecord());

    ProductSettings off = d.form.products().settings();
    off.enabled = false;
    scripted.settingsAnswers = {off};
    d.form.findChild<QAction *>(QStringLiteral("商品マスタの設定"))->trigger();
    QVERIFY(!d.form.products().settings().enabled);
    // Switched off, the search opens no dialog and says why.
    d.click("商品検索");
    QCOMPARE(scripted.shown, QStringList({QStringLiteral("search"), QStringLiteral("search"),
                                          QStringLiteral("settings")}));
    QVERIFY(d.dialogs.asked.last().text.startsWith(QStringLiteral("商品マスタを使わない設定")));
}

void TestProductWindow::taxRateChangeFromTheMenu()
{
    EntryWindowDriver d;
    Product food = tea();
    food.taxRate = 8;
    food.netPrice = 139;
    food.priceIncludesTax = false;
    storeInMaster(d, {food});
    auto owned = std::make_unique<ScriptedProductDialogs>();
    ScriptedProductDialogs &scripted = *owned;
    d.form.setProductDialogs(std::move(owned));
    scripted.taxRateAnswers = {std::nullopt, TaxRateChangeRequest{8, 0, QString()}};
    QAction *change = d.form.findChild<QAction *>(QStringLiteral("税率の変更"));
    QVERIFY(change);
    change->trigger();  // cancelled: nothing changes, nothing is said
    QCOMPARE(d.form.products().master()->find(food.jan)->taxRate, std::optional<int>(8));
    change->trigger();
    QCOMPARE(scripted.shown, (QStringList{QStringLiteral("taxrate"), QStringLiteral("taxrate")}));
    QCOMPARE(d.dialogs.asked.last().text, QStringLiteral("税率 8% の商品 1 件を 0% にしました。"));
    QCOMPARE(d.form.products().master()->find(food.jan)->taxRate, std::optional<int>(0));
}

void TestProductWindow::savingAndPrintingWriteTheMaster()
{
    Product listed = tea();
    EntryWindowDriver d;
    storeInMaster(d, {listed});
    // Filled from the master, then typed over.
    typeJanAndFill(d, QStringLiteral("4901234567890"));
    QCOMPARE(d.form.box(EntryBox::Maker)->selectedText(), QStringLiteral("伊藤園"));
    for (const QString &typed :
         {QStringLiteral("ミルタ"), QStringLiteral("りんごジュース"), QStringLiteral("1L"),
          QStringLiteral("A-12"), QStringLiteral("198")})
        d.typeAndEnter(typed);
    d.typeLabel({QStringLiteral("12345"),
                 QStringLiteral("x"),
                 QStringLiteral("y"),
                 {},
                 {},
                 QStringLiteral("1")});
    // Nothing but saving and printing writes: the master still holds the listed product.
    QCOMPARE(inMaster(d, kTea)->productName, QStringLiteral("おーいお茶"));
    const QString path = m_dir.filePath(QStringLiteral("case%1/sheet.csv").arg(m_case));
    d.dialogs.saveAnswers.append(path);
    // The clerk typed over what the master filled: asked before the known product changes.
    d.dialogs.yesNoAnswers.append(true);
    d.form.findChild<QAction *>(QStringLiteral("N_SAVE"))->trigger();
    QVERIFY(QFileInfo::exists(path));
    QCOMPARE(d.dialogs.asked.last().text,
             QStringLiteral("商品マスタの 1 件を更新します: 4901234567894 りんごジュース"));
    const std::optional<Product> saved = inMaster(d, kTea);
    QCOMPARE(saved->productName, QStringLiteral("りんごジュース"));
    QCOMPARE(saved->price, QStringLiteral("198"));
    QVERIFY(!saved->netPrice);  // the label's own price, not the tax the list gave
    QVERIFY(saved->lastUsed > 0);
    QVERIFY(!inMaster(d, QStringLiteral("00012345")));

    // Printing writes as well.
    record(d.form.sheet(),
           3) = {QStringLiteral("49012347"), QStringLiteral("塩"), QStringLiteral("食塩"), {}, {},
                 QStringLiteral("108")};
    auto printer = std::make_unique<ScriptedPrinterDialog>();
    const QString pdf = m_dir.filePath(QStringLiteral("case%1/page.pdf").arg(m_case));
    printer->answer = [pdf](QPrinter &p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf);
        return true;
    };
    d.form.setPrinterDialog(std::move(printer));
    d.click("印刷");
    QVERIFY(QFileInfo::exists(pdf));
    QCOMPARE(inMaster(d, QStringLiteral("49012347"))->productName, QStringLiteral("食塩"));
}

void TestProductWindow::importFromTheMenuWithColumnsAndSheets()
{
    // Column names this program does not know: the columns are asked for, and remembered.
    QString text = QStringLiteral("コード,名称,値段\r\n%1,おーいお茶 新,150\r\n").arg(kTea);
    for (int i = 0; i < 33; ++i)
        text += QStringLiteral("%1,商品%2,%3\r\n").arg(sampleJan(i)).arg(i).arg(100 + i);
    text += QStringLiteral("4901234567890,誤り,1\r\n");
    const QString work = m_dir.filePath(QStringLiteral("case%1").arg(m_case));
    const QString list = work + QStringLiteral("/list.csv");
    QVERIFY(QDir().mkpath(work));
    {
        QFile file(list);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(*encodeShiftJis(text));
    }
    EntryWindowDriver d;
    storeInMaster(d, {tea()});
    d.showLabel(28);
    d.dialogs.openAnswers.append(list);
    d.dialogs.saveAnswers.append(work + QStringLiteral("/棚.csv"));
    ModalScript script;
    script.steps.append([](QWidget *modal) {
        auto *ask = qobject_cast<ColumnMappingDialog *>(modal);
        if (!ask)
            return false;
        ask->choice(ProductColumn::Jan)->setCurrentIndex(1);  // after "(なし)"
        ask->choice(ProductColumn::ProductName)->setCurrentIndex(2);
        ask->choice(ProductColumn::Price)->setCurrentIndex(3);
        ask->accept();
        return true;
    });
    int listed = -1;
    script.steps.append([&](QWidget *modal) {
        auto *sheets = qobject_cast<ProductSheetsDialog *>(modal);
        if (!sheets)
            return false;
        listed = sheets->table()->rowCount();
        QTest::mouseClick(sheets->findChild<QPushButton *>(QStringLiteral("今回追加")),
                          Qt::LeftButton);
        sheets->accept();
        return true;
    });
    d.form.findChild<QAction *>(QStringLiteral("商品リストの取り込み"))->trigger();

    const AskedMessage summary = d.dialogs.asked.first();
    QVERIFY2(summary.text.startsWith(QStringLiteral("追加 33 件、置き換え 1 件、スキップ 1 件")),
             qPrintable(summary.text));
    QVERIFY(summary.text.contains(QStringLiteral("36 行目: JAN のチェックデジットが違います")));
    QCOMPARE(listed, 34);
    QCOMPARE(inMaster(d, kTea)->productName, QStringLiteral("おーいお茶 新"));
    // The 33 added (not the replaced tea): labels 28 to 30 here, the other 30 in 棚-2.csv.
    QCOMPARE(record(d.form.sheet(), 28).productName, QStringLiteral("商品0"));
    QCOMPARE(record(d.form.sheet(), 30).productName, QStringLiteral("商品2"));
    LayoutPattern pattern;
    const LabelFileContents further = readLabelFile(work + QStringLiteral("/棚-2.csv"), pattern);
    QCOMPARE(further.status, LabelFileStatus::Complete);
    QCOMPARE(further.records.at(0).productName, QStringLiteral("商品3"));
    QCOMPARE(further.records.at(29).productName, QStringLiteral("商品32"));
    QVERIFY(!QFileInfo::exists(work + QStringLiteral("/棚-3.csv")));
    QCOMPARE(d.form.logicalFocus(), EntryBox::Jan);

    // The same header again is read with the remembered columns, without a question; the
    // unchanged list replaces nothing.
    d.dialogs.openAnswers.append(list);
    d.dialogs.asked.clear();
    script.steps.append([](QWidget *modal) {
        auto *sheets = qobject_cast<ProductSheetsDialog *>(modal);
        if (sheets)
            sheets->reject();
        return sheets != nullptr;
    });
    d.form.findChild<QAction *>(QStringLiteral("商品リストの取り込み"))->trigger();
    QVERIFY(d.dialogs.asked.first().text.startsWith(
        QStringLiteral("追加 0 件、置き換え 0 件、スキップ 1 件")));
}

void TestProductWindow::switchedOffMasterIsNeitherReadNorWritten()
{
    // Switched off in the settings file the window reads as it starts.
    ProductSettings off = loadProductSettings();
    off.enabled = false;
    QVERIFY(!saveProductSettings(off));
    EntryWindowDriver d;
    QVERIFY(!d.form.products().settings().enabled);
    ProductSettings on = d.form.products().settings();
    on.enabled = true;
    {
        ProductMaster master;
        QVERIFY(master.open(on.connection).usable());
        QVERIFY(master.store(tea()));
    }
    typeJanAndFill(d, kTea);
    QCOMPARE(record(d.form.sheet(), 1), janOnly(kTea));
    d.typeLabel({{}, QStringLiteral("m"), QStringLiteral("別の品名"), {}, {}, QStringLiteral("1")});
    d.dialogs.saveAnswers.append(m_dir.filePath(QStringLiteral("case%1/off.csv").arg(m_case)));
    d.form.findChild<QAction *>(QStringLiteral("N_SAVE"))->trigger();
    ProductMaster master;
    QVERIFY(master.open(on.connection).usable());
    QCOMPARE(master.find(kTea)->productName, QStringLiteral("おーいお茶"));
    d.form.findChild<QAction *>(QStringLiteral("M_商品検索"))->trigger();
    QCOMPARE(d.dialogs.asked.last().title, QStringLiteral("商品マスタ"));
}

void TestProductWindow::productTablesShowWholeJans()
{
    Product long_ = tea();
    long_.jan = sampleJan(100005);
    long_.maker = QString(30, u'製');
    long_.productName = QString(60, u'品');
    ProductSheetsDialog sheets({tea(), long_}, {}, 1);
    EntryWindowDriver d;
    storeInMaster(d, {tea(), long_});
    ProductMaster master;
    QVERIFY(master.open(d.form.products().settings().connection).usable());
    ProductSearchDialog search(master, TaxRounding::Down);
    search.searchBox()->setText(long_.jan.left(8));
    for (QDialog *dialog : {static_cast<QDialog *>(&sheets), static_cast<QDialog *>(&search)}) {
        dialog->show();
        auto *table = dialog->findChild<QTableWidget *>();
        QVERIFY(table);
        QVERIFY(table->rowCount() >= 1);
        // The 13 digits in full, not "4900000100…"; no text wraps, none scrolls sideways.
        int janRow = -1;
        for (int row = 0; row < table->rowCount(); ++row)
            if (table->item(row, 0)->text() == long_.jan)
                janRow = row;
        QVERIFY(janRow >= 0);
        const QRect jan = table->visualItemRect(table->item(janRow, 0));
        QVERIFY2(table->fontMetrics().horizontalAdvance(long_.jan) < jan.width(),
                 qPrintable(QString::number(jan.width())));
        QVERIFY(!table->wordWrap());
        QCOMPARE(table->textElideMode(), Qt::ElideRight);
        QCOMPARE(table->horizontalScrollBar()->maximum(), 0);
        QCOMPARE(table->horizontalHeader()->sectionResizeMode(2), QHeaderView::Stretch);
    }
}

void TestProductWindow::janOnlyLabelFromFileIsNotFilled()
{
    EntryWindowDriver d;
    storeInMaster(d, {tea()});
    LabelSheet sheet;
    record(sheet, 1) = janOnly(kTea);
    const QString path = m_dir.filePath(QStringLiteral("case%1/jan-only.csv").arg(m_case));
    QVERIFY(writeLabelFile(path, sheet, d.form.pattern()).written);
    d.form.openFile(path);
    QCOMPARE(d.form.logicalFocus(), EntryBox::Jan);
    // Enter steps through the label as it was read: no old price lands on the shelf label.
    d.enter();
    QCOMPARE(d.form.logicalFocus(), EntryBox::Maker);
    QCOMPARE(record(d.form.sheet(), 1), janOnly(kTea));
    QVERIFY(!d.form.isWindowModified());
    // The JAN typed again is the clerk's: filled.
    d.form.moveFocusTo(EntryBox::Jan);
    d.focusedBox()->clear();
    typeJanAndFill(d, kTea);
    QCOMPARE(record(d.form.sheet(), 1).maker, QStringLiteral("伊藤園"));
}

void TestProductWindow::changedJanNeverOverwritesAnotherProduct()
{
    EntryWindowDriver d;
    Product other;
    other.jan = sampleJan(23);
    other.maker = QStringLiteral("別の店");
    other.productName = QStringLiteral("別の品");
    other.price = QStringLiteral("300");
    storeInMaster(d, {tea(), other});
    // Filled for tea, then the JAN changed to the other product's: the texts stay tea's.
    typeJanAndFill(d, kTea);
    QCOMPARE(record(d.form.sheet(), 1).maker, QStringLiteral("伊藤園"));
    d.form.moveFocusTo(EntryBox::Jan);
    d.focusedBox()->clear();
    typeJanAndFill(d, other.jan);
    QCOMPARE(record(d.form.sheet(), 1).jan, other.jan);
    QCOMPARE(record(d.form.sheet(), 1).maker, QStringLiteral("伊藤園"));
    const QString path = m_dir.filePath(QStringLiteral("case%1/changed.csv").arg(m_case));
    d.dialogs.saveAnswers.append(path);
    d.form.findChild<QAction *>(QStringLiteral("N_SAVE"))->trigger();
    QVERIFY(QFileInfo::exists(path));
    // Nothing asked, and the other product's row is its own.
    QVERIFY(std::none_of(d.dialogs.asked.cbegin(), d.dialogs.asked.cend(),
                         [](const AskedMessage &m) { return m.kind == QLatin1String("yesno"); }));
    QCOMPARE(inMaster(d, other.jan)->maker, QStringLiteral("別の店"));
    QCOMPARE(inMaster(d, kTea)->maker, QStringLiteral("伊藤園"));

    // The clerk types a price for it: now the texts are typed for that JAN, and the save asks.
    d.form.moveFocusTo(EntryBox::Price);
    d.focusedBox()->clear();
    d.typeAndEnter(QStringLiteral("350"));
    d.dialogs.yesNoAnswers.append(false);  // 更新しない
    const qsizetype before = d.dialogs.asked.size();
    d.dialogs.saveAnswers.append(path + QStringLiteral(".2.csv"));
    d.form.findChild<QAction *>(QStringLiteral("N_SAVE"))->trigger();
    QCOMPARE(d.dialogs.asked.size(), before + 1);
    QCOMPARE(d.dialogs.asked.last().text,
             QStringLiteral("商品マスタの 1 件を更新します: %1 おーいお茶").arg(other.jan));
    QCOMPARE(inMaster(d, other.jan)->maker, QStringLiteral("別の店"));
    d.dialogs.yesNoAnswers.append(true);  // 更新する
    d.dialogs.saveAnswers.append(path + QStringLiteral(".3.csv"));
    d.form.findChild<QAction *>(QStringLiteral("N_SAVE"))->trigger();
    QCOMPARE(inMaster(d, other.jan)->maker, QStringLiteral("伊藤園"));
    QCOMPARE(inMaster(d, other.jan)->price, QStringLiteral("350"));
}

QTEST_MAIN(TestProductWindow)
#include "tst_productwindow.moc"

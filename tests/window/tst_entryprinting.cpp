// Printing from the real window as a clerk meets it: where the sheet prints, and that the place
// stays across pt保存 and a restart.

#include "EntryWindowDriver.h"
#include "ScriptedPrinterDialog.h"
#include "SilentListener.h"
#include "SilentPrintServer.h"
#include "print/PrintSettings.h"
#include "products/ProductMaster.h"
#include "startup/Startup.h"
#include "window/EntryPrices.h"

#include <cups/cups.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QSqlDatabase>
#include <QTemporaryDir>

using namespace shelflabels;

namespace {

QString originCaption(const EntryWindowDriver &w)
{
    return w.form.findChild<QLabel *>(QStringLiteral("印字位置表示"))->text();
}

QLineEdit *adjustBox(const EntryWindowDriver &w, const char *name)
{
    return w.form.findChild<QLineEdit *>(QString::fromUtf8(name));
}

// 印字位置X / 印字位置Y: the text as the input method leaves it (full width too), then Enter.
void typePosition(EntryWindowDriver &w, const char *name, const QString &text)
{
    QLineEdit *box = adjustBox(w, name);
    box->setFocus();
    box->setText(text);
    QTest::keyClick(box, Qt::Key_Return);
}

void shiftClick(EntryWindowDriver &w, const char *name)
{
    QTest::mouseClick(w.button(name), Qt::LeftButton, Qt::ShiftModifier);
}

}  // namespace

class TestEntryPrinting : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void originCaptionFollowsEveryMove_data();
    void originCaptionFollowsEveryMove();
    void printPositionSurvivesSaveAndRestart();
    void printChoiceBesideThePrintButton();
    void testPrintFromTheFileMenu();
    void marksStayAfterCancelUntilTheSheetChanges();
    void positionInTenthsAndTyped_data();
    void positionInTenthsAndTyped();
    void eachPrinterKeepsItsOwnCalibration();
    void silentPrintSystemIsTold();
    void stoppedQueueRecordsNothing();
    void printWithoutTheMastersAnswersIsTheClerksChoice();

private:
    QTemporaryDir m_config;
    QTemporaryDir m_data;
};

void TestEntryPrinting::initTestCase()
{
    QVERIFY(m_config.isValid());
    qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
    // The product master a print writes to is this run's too.
    qputenv("XDG_DATA_HOME", m_data.path().toUtf8());
    setUpApplication(*qApp);
}

void TestEntryPrinting::init()
{
    // Every case starts as a first start does: no data.txt of the user's.
    QDir(m_config.path()).removeRecursively();
    QDir().mkpath(m_config.path());
}

void TestEntryPrinting::originCaptionFollowsEveryMove_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("caption");

    // The test program has no data.txt beside it, so the Load takes the start-up defaults.
    QTest::newRow("load") << QStringList() << QStringLiteral("印字位置 X 0.7 mm  Y 0 mm");
    const QString xPlus = QStringLiteral("xプラス");
    QTest::newRow("steps") << QStringList{xPlus, xPlus, QStringLiteral("yマイナス")}
                           << QStringLiteral("印字位置 X 2.7 mm  Y -1 mm");
    QTest::newRow("below zero") << QStringList{QStringLiteral("xマイナス")}
                                << QStringLiteral("印字位置 X -0.3 mm  Y 0 mm");
    QTest::newRow("default") << QStringList{xPlus, QStringLiteral("デフォルト")}
                             << QStringLiteral("印字位置 X 16.5 mm  Y 18.5 mm");
    QTest::newRow("refused at the bound") << QStringList(11, QStringLiteral("yプラス"))
                                          << QStringLiteral("印字位置 X 0.7 mm  Y 10 mm");
}

void TestEntryPrinting::originCaptionFollowsEveryMove()
{
    QFETCH(QStringList, clicks);
    QFETCH(QString, caption);

    EntryWindowDriver w;
    w.dialogs.yesNoAnswers = {true};  // デフォルト asks first
    for (const QString &name : clicks)
        w.click(name.toUtf8().constData());
    QCOMPARE(originCaption(w), caption);
}

void TestEntryPrinting::printPositionSurvivesSaveAndRestart()
{
    SheetGeometry printedAt;
    QString boxX, boxY;
    {
        EntryWindowDriver w;
        w.dialogs.yesNoAnswers = {true, true};  // デフォルト, then pt保存
        w.click("デフォルト");
        w.click("xプラス");
        w.click("xプラス");
        w.click("yマイナス");
        // A typed value moves nothing until a step, then steps from what was typed.
        QTest::keyClicks(adjustBox(w, "x座標調整"), QStringLiteral(".5"));
        w.click("xプラス");
        w.click("pt保存");
        printedAt = w.form.geometry();
        boxX = adjustBox(w, "x座標調整")->text();
        boxY = adjustBox(w, "y座標調整")->text();
        QCOMPARE(boxX, QStringLiteral("3.5"));
        QCOMPARE(originCaption(w), QStringLiteral("印字位置 X 19.5 mm  Y 17.5 mm"));
    }
    EntryWindowDriver restarted;
    QCOMPARE(restarted.form.geometry().originX, printedAt.originX);
    QCOMPARE(restarted.form.geometry().originY, printedAt.originY);
    QCOMPARE(adjustBox(restarted, "x座標調整")->text(), boxX);
    QCOMPARE(adjustBox(restarted, "y座標調整")->text(), boxY);
    QCOMPARE(originCaption(restarted), QStringLiteral("印字位置 X 19.5 mm  Y 17.5 mm"));
}

namespace {

// A printer dialog that prints into a PDF of the test's folder and cancels every list of
// problems, so that what the print command would print shows in the lists.
ScriptedPrinterDialog &printIntoFile(EntryWindowDriver &w, const QString &pdf)
{
    auto dialog = std::make_unique<ScriptedPrinterDialog>();
    ScriptedPrinterDialog &d = *dialog;
    d.answer = [pdf](QPrinter &p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf);
        p.setResolution(600);
        return true;
    };
    d.problemAnswer = [](const PreflightReport &, bool wider) {
        return PreflightChoice{false, wider};
    };
    w.form.setPrinterDialog(std::move(dialog));
    return d;
}

QList<int> listedLabels(const ScriptedPrinterDialog &d)
{
    QList<int> labels;
    for (const QString &line : d.problemLists.last()) {
        const int n = line.section(u':', 0, 0).mid(3).toInt();
        if (!labels.contains(n))
            labels.append(n);
    }
    return labels;
}

}  // namespace

void TestEntryPrinting::printChoiceBesideThePrintButton()
{
    EntryWindowDriver w;
    const QString pdf = m_config.filePath(QStringLiteral("choice.pdf"));
    ScriptedPrinterDialog &printer = printIntoFile(w, pdf);
    for (const int n : {1, 2, 4}) {
        record(w.form.sheet(), n) = sampleRecord(n);  // JANs of two characters: no barcode
        record(w.form.sheet(), n).jan = QStringLiteral("12");
    }
    auto *choice = w.form.findChild<QComboBox *>(QStringLiteral("印刷するラベル"));
    auto *range = w.form.findChild<QLineEdit *>(QStringLiteral("印刷範囲"));
    QVERIFY(choice && range);
    QCOMPARE(choice->currentText(), QStringLiteral("すべて"));
    QVERIFY(!range->isEnabled());

    w.click("印刷");
    QCOMPARE(listedLabels(printer), (QList<int>{1, 2, 4}));

    w.showLabel(2);
    choice->setCurrentIndex(choice->findText(QStringLiteral("このラベル")));
    w.click("印刷");
    QCOMPARE(listedLabels(printer), QList<int>{2});

    choice->setCurrentIndex(choice->findText(QStringLiteral("範囲")));
    QVERIFY(range->isEnabled());
    range->setText(QStringLiteral("3-4, 1"));
    w.click("印刷");
    QCOMPARE(listedLabels(printer), (QList<int>{1, 4}));

    // A range that cannot be read is named before the printer dialog opens.
    const int shown = printer.shown;
    range->setText(QStringLiteral("7-"));
    w.click("印刷");
    QCOMPARE(printer.shown, shown);
    QCOMPARE(w.dialogs.asked.last().title, QStringLiteral("エラー"));
    QVERIFY2(w.dialogs.asked.last().text.contains(QStringLiteral("「7-」")),
             qPrintable(w.dialogs.asked.last().text));
    QVERIFY(!QFile::exists(pdf));
}

void TestEntryPrinting::testPrintFromTheFileMenu()
{
    EntryWindowDriver w;
    const QString pdf = m_config.filePath(QStringLiteral("test-page.pdf"));
    ScriptedPrinterDialog &printer = printIntoFile(w, pdf);
    auto *item = w.form.findChild<QAction *>(QStringLiteral("T_テスト印刷"));
    QVERIFY(item);
    QCOMPARE(item->text(), QStringLiteral("テスト印刷(&T)"));
    QCOMPARE(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_T));
    item->trigger();
    QCOMPARE(printer.shown, 1);
    QVERIFY(QFile::exists(pdf));
    QCOMPARE(w.form.logicalFocus(), std::optional(EntryBox::Jan));
}

namespace {

// The labels whose cell shows the preflight's mark on the preview picture: a red frame just
// inside the cell (a red price is no mark: the whole run along the frame's top edge must be red).
QList<int> markedLabels(EntryWindowDriver &w)
{
    const QImage &picture = w.form.picture().image();
    const double perMm = w.form.picture().pixelsPerMillimetre() * picture.devicePixelRatio();
    const SheetGeometry g = w.form.previewGeometry();
    const double inset = 0.8 * g.zoom;
    QList<int> marked;
    for (int n = 1; n <= kLabelCount; ++n) {
        const double top = (labelOriginY(g, n) + inset) * perMm;
        const double left = (labelOriginX(g, n) + inset) * perMm;
        const double width = (kCellWidthMm * g.zoom - 2 * inset) * perMm;
        bool red = true;
        for (int k = 1; red && k < 20; ++k) {
            const QPoint at(int(left + width * k / 20), int(std::lround(top)));
            red = picture.valid(at) && picture.pixel(at) == qRgb(255, 0, 0);
        }
        if (red)
            marked.append(n);
    }
    return marked;
}

}  // namespace

void TestEntryPrinting::marksStayAfterCancelUntilTheSheetChanges()
{
    EntryWindowDriver w;
    printIntoFile(w, m_config.filePath(QStringLiteral("marks.pdf")));
    // Label 2, between them, is empty: nothing to fix there.
    for (const int n : {1, 3}) {
        record(w.form.sheet(), n) = sampleRecord(n);
        record(w.form.sheet(), n).jan = QStringLiteral("12");  // no barcode
    }
    w.showLabel(2);
    QVERIFY(markedLabels(w).isEmpty());

    // キャンセル: the clerk still sees which labels to fix, whatever the window redraws
    // without a change.
    w.click("印刷");
    QCOMPARE(markedLabels(w), (QList<int>{1, 3}));
    w.enterUntil(EntryBox::Lot);
    w.form.rerunJanBoxFocus();
    QCOMPARE(markedLabels(w), (QList<int>{1, 3}));

    // A change of the sheet ends them.
    w.enterUntil(EntryBox::Price);
    w.typeAndEnter(QStringLiteral("250"));
    QVERIFY(markedLabels(w).isEmpty());

    // And a print that goes ahead leaves none; while its question is open they show.
    ScriptedPrinterDialog &printing = printIntoFile(w, m_config.filePath(QStringLiteral("go.pdf")));
    QList<int> named, markedAtQuestion;
    printing.problemAnswer = [&](const PreflightReport &report, bool wider) {
        named = report.labels();
        markedAtQuestion = markedLabels(w);
        return PreflightChoice{true, wider};
    };
    w.click("印刷");
    QVERIFY(named.contains(1) && named.contains(3));
    QCOMPARE(markedAtQuestion, named);
    QVERIFY(markedLabels(w).isEmpty());
}

void TestEntryPrinting::positionInTenthsAndTyped_data()
{
    QTest::addColumn<QStringList>("steps");  // "+x" a click, "^x" one with Shift, "X=v" typed
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("adjustX");
    QTest::addColumn<int>("messages");
    // The start-up defaults place the sheet at 0.7 mm, 0 mm.
    QTest::newRow("Shift moves a tenth")
        << QStringList{QStringLiteral("^x+"), QStringLiteral("^x+"), QStringLiteral("^x+")}
        << QStringLiteral("印字位置 X 1 mm  Y 0 mm") << QStringLiteral("0.3") << 0;
    QTest::newRow("whole and tenth steps add up")
        << QStringList{QStringLiteral("+x+"), QStringLiteral("^x-")}
        << QStringLiteral("印字位置 X 1.6 mm  Y 0 mm") << QStringLiteral("0.9") << 0;
    QTest::newRow("typed, one decimal")
        << QStringList{QStringLiteral("X=12.34"), QStringLiteral("Y=１８．４")}
        << QStringLiteral("印字位置 X 12.3 mm  Y 18.4 mm") << QStringLiteral("11.6") << 0;
    QTest::newRow("not a number") << QStringList{QStringLiteral("X=abc")}
                                  << QStringLiteral("印字位置 X 0.7 mm  Y 0 mm")
                                  << QStringLiteral("0") << 1;
    QTest::newRow("off the page") << QStringList{QStringLiteral("Y=50")}
                                  << QStringLiteral("印字位置 X 0.7 mm  Y 0 mm")
                                  << QStringLiteral("0") << 1;
}

void TestEntryPrinting::positionInTenthsAndTyped()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, caption);
    QFETCH(QString, adjustX);
    QFETCH(int, messages);
    EntryWindowDriver w;
    for (const QString &step : steps) {
        if (step.contains(u'=')) {
            typePosition(w, step.startsWith(u'X') ? "印字位置X" : "印字位置Y", step.mid(2));
            continue;
        }
        const QByteArray name = (step.mid(1) == QStringLiteral("x+") ? QStringLiteral("xプラス")
                                                                     : QStringLiteral("xマイナス"))
                                    .toUtf8();
        if (step.startsWith(u'^'))
            shiftClick(w, name.constData());
        else
            w.click(name.constData());
    }
    QCOMPARE(originCaption(w), caption);
    QCOMPARE(adjustBox(w, "x座標調整")->text(), adjustX);
    QCOMPARE(int(w.dialogs.asked.size()), messages);
    // The boxes show the position they moved to.
    QCOMPARE(adjustBox(w, "印字位置X")->text(), QString::number(w.form.geometry().originX, 'f', 1));
}

void TestEntryPrinting::eachPrinterKeepsItsOwnCalibration()
{
    // The printer last chosen is the one the window calibrates; the pattern's boxes stay.
    setLastPrinterSetting(QStringLiteral("Office-Laser"));
    EntryWindowDriver w;
    QCOMPARE(originCaption(w), QStringLiteral("印字位置 X 0.7 mm  Y 0 mm  (Office-Laser)"));
    typePosition(w, "印字位置X", QStringLiteral("16.6"));
    shiftClick(w, "yプラス");
    typePosition(w, "印字位置Y", QStringLiteral("18.3"));
    shiftClick(w, "yプラス");
    QCOMPARE(originCaption(w), QStringLiteral("印字位置 X 16.6 mm  Y 18.4 mm  (Office-Laser)"));
    QCOMPARE(adjustBox(w, "y座標調整")->text(), QStringLiteral("0"));
    QCOMPARE(w.form.geometry().originX, 0.7);

    // 印刷の補正…: the rulers measured at 149.2 mm and 251.0 mm.
    w.dialogs.lengthAnswers = {PrintedLengths{149.2, 251.0}, PrintedLengths{140.0, 250.0}};
    w.form.findChild<QAction *>(QStringLiteral("C_印刷の補正"))->trigger();
    const std::optional<PrinterCalibration> office =
        printerCalibration(QStringLiteral("Office-Laser"));
    QVERIFY(office);
    QCOMPARE(office->originX, 16.6);
    QCOMPARE(office->originY, 18.4);
    QVERIFY(qAbs(office->scaleX - 150 / 149.2) < 1e-5);
    QVERIFY(qAbs(office->scaleY - 250 / 251.0) < 1e-5);
    QCOMPARE(w.dialogs.lengthPrinters, QStringList{QStringLiteral("Office-Laser")});
    // Lengths that ask for more than a percent are measured again, not taken.
    w.form.findChild<QAction *>(QStringLiteral("C_印刷の補正"))->trigger();
    QCOMPARE(printerCalibration(QStringLiteral("Office-Laser")), office);
    QCOMPARE(int(w.dialogs.asked.size()), 1);
    QVERIFY(w.dialogs.asked.first().text.contains(QStringLiteral("測り直して")));

    // Another printer starts at the pattern's position and moves on its own.
    setLastPrinterSetting(QStringLiteral("Back-Room"));
    w.click("xプラス");
    QCOMPARE(originCaption(w), QStringLiteral("印字位置 X 1.7 mm  Y 0 mm  (Back-Room)"));
    QCOMPARE(printerCalibration(QStringLiteral("Office-Laser")), office);
    QCOMPARE(printerCalibration(QStringLiteral("Back-Room"))->originX, 1.7);
}

void TestEntryPrinting::silentPrintSystemIsTold()
{
    SilentServer silent;
    QVERIFY(silent.listening());
    const QByteArray before = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", silent.address().toLatin1());
    cupsSetServer(nullptr);
    EntryWindowDriver w;
    auto *dialog = new ScriptedPrinterDialog;
    w.form.setPrinterDialog(std::unique_ptr<PrinterDialog>(dialog));
    w.click("印刷");
    w.form.findChild<QAction *>(QStringLiteral("T_テスト印刷"))->trigger();
    if (before.isEmpty())
        qunsetenv("CUPS_SERVER");
    else
        qputenv("CUPS_SERVER", before);
    cupsSetServer(nullptr);
    // Told in the window before the printer dialog, which would wait on the silence, is shown.
    QCOMPARE(dialog->shown, 0);
    QCOMPARE(int(w.dialogs.asked.size()), 2);
    for (const AskedMessage &m : w.dialogs.asked) {
        QVERIFY2(m.text.contains(QStringLiteral("%1）が応答しません").arg(silent.address())),
                 qPrintable(m.text));
        QCOMPARE(m.title, kErrorTitle);
    }
}

void TestEntryPrinting::stoppedQueueRecordsNothing()
{
    const QByteArray server = qgetenv("SHELFLABELS_TEST_CUPS_SERVER");
    if (server.isEmpty())
        QSKIP("no private print system: ./test.sh starts one (scripts/test-cups.sh)");
    const QByteArray before = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", server);
    cupsSetServer(nullptr);
    const QString queue = QStringLiteral("Broken-Queue");
    QProcess::execute(QStringLiteral("cupsdisable"), {queue});

    EntryWindowDriver w;
    auto *dialog = new ScriptedPrinterDialog;
    dialog->answer = [&queue](QPrinter &p) {
        p.setPrinterName(queue);
        return true;
    };
    w.form.setPrinterDialog(std::unique_ptr<PrinterDialog>(dialog));
    const QString jan = QStringLiteral("4901234567894");
    w.typeLabel(LabelRecord{jan, QStringLiteral("メーカー"), QStringLiteral("お茶"), QString(),
                            QString(), QStringLiteral("150")});
    w.click("印刷");
    const QList<AskedMessage> told = w.dialogs.asked;
    ProductMaster *master = w.form.products().master();
    const bool recordedWhileStopped = master && master->find(jan).has_value();
    // The same print once the queue runs again: the label is recorded, so the check can see one.
    QProcess::execute(QStringLiteral("cupsenable"), {queue});
    w.click("印刷");
    master = w.form.products().master();
    const bool recordedOnceRunning = master && master->find(jan).has_value();
    if (before.isEmpty())
        qunsetenv("CUPS_SERVER");
    else
        qputenv("CUPS_SERVER", before);
    cupsSetServer(nullptr);

    QCOMPARE(told.size(), 1);
    QCOMPARE(told.first().text,
             QStringLiteral("プリンター「Broken-Queue」は停止しています。印刷できませんでした。"));
    QCOMPARE(told.first().title, kErrorTitle);
    QVERIFY(!recordedWhileStopped);
    QVERIFY(recordedOnceRunning);
}

// The price elements shown and a master that does not answer: 印刷 waits its while, then asks
// before the printer dialog; 印刷しない prints nothing, 印刷する prints the labels without the
// prices. Before, the print looked every label up and sat in libpq's connect timeout.
void TestEntryPrinting::printWithoutTheMastersAnswersIsTheClerksChoice()
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        QSKIP("Qt's QPSQL driver (libqt6sql6-psql) is not installed");
    SilentListener silent;
    QVERIFY(silent.port() > 0);
    EntryWindowDriver w;
    w.form.products().useSettings(silent.asMaster(w.form.products().settings()));
    const QString pdf = m_config.filePath(QStringLiteral("prices.pdf"));
    ScriptedPrinterDialog &printer = printIntoFile(w, pdf);
    w.click("本体価格表示");
    w.showLabel(3);
    record(w.form.sheet(), 1) = sampleRecord(1);
    record(w.form.sheet(), 1).jan = QStringLiteral("4901234567894");
    w.form.entryPrices().setAnswerWait(0);

    w.dialogs.yesNoAnswers = {false};
    w.click("印刷");
    QCOMPARE(printer.shown, 0);
    QCOMPARE(w.dialogs.asked.last().text,
             QStringLiteral("商品マスタの応答がないため、価格表示の要素なしで印刷しますか？"));
    QVERIFY(!QFile::exists(pdf));

    silent.close();
    w.form.products().waitForLookups();
    w.form.entryPrices().setAnswerWait(60000);
    w.dialogs.yesNoAnswers = {true};
    w.click("印刷");
    QVERIFY2(w.dialogs.asked.at(1).text.startsWith(QStringLiteral(
                 "商品マスタに接続できないため、価格表示の要素なしで印刷しますか？")),
             qPrintable(w.dialogs.asked.at(1).text));
    QCOMPARE(printer.shown, 1);
}

QTEST_MAIN(TestEntryPrinting)
#include "tst_entryprinting.moc"

// まとめて印刷 in the real entry window, by its buttons: the waiting products in shelf order with
// their 枚数, the start cell, the pages previewed, one PDF or one printer job, "印刷できましたか？"
// answered yes or no, and the typed sheet of the entry window left as it was.

#include "EntryWindowDriver.h"
#include "SampleJans.h"
#include "ScriptedPrinterDialog.h"
#include "products/ProductMaster.h"
#include "window/PrintJobWindow.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace shelflabels;

namespace {

constexpr int kProducts = 70;
int copiesOf(int i) { return 1 + i % 3; }  // 139 labels in all

Product shelved(int i)
{
    Product p;
    p.jan = sampleJan(i);
    p.maker = QStringLiteral("メーカー%1").arg(i);
    p.productName = QStringLiteral("商品%1").arg(i);
    p.price = QString::number(100 + i);
    p.department = QString::number(10 + i % 3);
    p.shelf = QStringLiteral("A-%1").arg(kProducts - i);  // against the JANs' order
    p.copies = copiesOf(i);
    return p;
}

int pdfPages(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = file.readAll();
    return int(bytes.count("/Type /Page\n") + bytes.count("/Type /Page "));
}

}  // namespace

class TestPrintJobWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void printsTheWaitingProductsByItsButtons();
    void printerJobAndItsQuestions();
    void problemsNamedByPage();
    void salePatternChosen();

private:
    PrintJobWindow *open();
    QString text(const char *labelName) const;
    void click(const char *name);

    std::unique_ptr<EntryWindowDriver> m_driver;
    ScriptedPrinterDialog *m_printer = nullptr;
    PrintJobWindow *m_window = nullptr;
    QTemporaryDir m_dir;
};

void TestPrintJobWindow::init()
{
    m_driver = std::make_unique<EntryWindowDriver>();
    ProductMaster master;
    QVERIFY(master.open(m_driver->form.products().settings().connection).usable());
    for (int i = 0; i < kProducts; ++i)
        QVERIFY(master.store(shelved(i)));
    m_window = nullptr;
    // No Qt dialog ever opens: the list of problems is answered 印刷する unless a case says.
    auto dialog = std::make_unique<ScriptedPrinterDialog>();
    m_printer = dialog.get();
    m_driver->form.setPrinterDialog(std::move(dialog));
}

void TestPrintJobWindow::cleanup() { m_driver.reset(); }

PrintJobWindow *TestPrintJobWindow::open()
{
    m_driver->click("まとめて印刷");
    m_window = m_driver->form.findChild<PrintJobWindow *>();
    return m_window;
}

QString TestPrintJobWindow::text(const char *labelName) const
{
    return m_window->findChild<QLabel *>(QString::fromUtf8(labelName))->text();
}

void TestPrintJobWindow::click(const char *name)
{
    QTest::mouseClick(m_window->findChild<QPushButton *>(QString::fromUtf8(name)), Qt::LeftButton);
}

void TestPrintJobWindow::printsTheWaitingProductsByItsButtons()
{
    // A sheet typed in the entry window, which the job must neither read nor change.
    m_driver->typeLabel(sampleRecord(1));
    const auto typed = m_driver->form.sheet().records;

    QVERIFY(open());
    QVERIFY(m_window->isVisible());
    QVERIFY(m_window->findChild<QRadioButton *>(QStringLiteral("印刷待ち"))->isChecked());
    auto *table = m_window->findChild<QTableWidget *>(QStringLiteral("印刷する商品"));
    QCOMPARE(table->rowCount(), kProducts);
    QCOMPARE(table->item(0, 0)->text(), sampleJan(kProducts - 1));  // shelf A-1
    QCOMPARE(table->item(0, 2)->text(), QStringLiteral("A-1"));
    QCOMPARE(table->item(1, 2)->text(), QStringLiteral("A-2"));  // not A-10
    QCOMPARE(table->item(1, 5)->text(), QString::number(copiesOf(kProducts - 2)));
    QCOMPARE(text("合計"), QStringLiteral("ラベル 139 枚、5 ページ"));

    m_window->findChild<QSpinBox *>(QStringLiteral("開始位置"))->setValue(7);
    QCOMPARE(text("合計"), QStringLiteral("ラベル 139 枚、5 ページ"));
    QCOMPARE(m_window->job().page(0).records.at(5), LabelRecord());
    QCOMPARE(m_window->job().page(0).records.at(6).jan, sampleJan(kProducts - 1));
    QCOMPARE(text("ページ"), QStringLiteral("1 / 5 ページ"));
    click("次のページ");
    click("次のページ");
    QCOMPARE(m_window->shownPage(), 2);
    QCOMPARE(text("ページ"), QStringLiteral("3 / 5 ページ"));
    click("前のページ");
    QCOMPARE(m_window->shownPage(), 1);

    // 枚数 for this job: 9 more labels of the first product make a sixth page; a text that is no
    // count is taken back.
    table->item(0, 5)->setText(QStringLiteral("１０"));
    QCOMPARE(text("合計"), QStringLiteral("ラベル 148 枚、6 ページ"));
    table->item(1, 5)->setText(QStringLiteral("x"));
    QCOMPARE(table->item(1, 5)->text(), QString::number(copiesOf(kProducts - 2)));

    // One PDF; いいえ records nothing.
    const QString pdf = m_dir.filePath(QStringLiteral("job.pdf"));
    m_driver->dialogs.saveAnswers = {pdf};
    m_driver->dialogs.yesNoAnswers = {false};
    click("PDF");
    QCOMPARE(pdfPages(pdf), 6);
    QCOMPARE(m_driver->dialogs.asked.last().text, QStringLiteral("印刷できましたか？"));
    click("選ぶ");
    QCOMPARE(table->rowCount(), kProducts);

    // はい: recorded, nothing waits any more.
    m_driver->dialogs.saveAnswers = {pdf};
    m_driver->dialogs.yesNoAnswers = {true};
    click("PDF");
    QCOMPARE(table->rowCount(), 0);
    QCOMPARE(text("合計"), QStringLiteral("ラベル 0 枚、0 ページ"));
    // A changed price makes that product wait again; すべて lists every product.
    {
        ProductMaster master;
        QVERIFY(master.open(m_driver->form.products().settings().connection).usable());
        Product p = shelved(5);
        p.price = QStringLiteral("999");
        QVERIFY(master.store(p));
    }
    click("選ぶ");
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(table->item(0, 4)->text(), QStringLiteral("999"));
    m_window->findChild<QRadioButton *>(QStringLiteral("すべて"))->setChecked(true);
    click("選ぶ");
    QCOMPARE(table->rowCount(), kProducts);

    QCOMPARE(m_driver->form.sheet().records, typed);
}

void TestPrintJobWindow::printerJobAndItsQuestions()
{
    ScriptedPrinterDialog &printer = *m_printer;
    const QString pdf = m_dir.filePath(QStringLiteral("printer.pdf"));
    bool go = false;
    printer.answer = [&](QPrinter &p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf);
        p.setResolution(600);
        return go;
    };
    // From the menu, as Ctrl+Shift+P does.
    QAction *menu = m_driver->form.findChild<QAction *>(QStringLiteral("J_まとめて印刷"));
    QVERIFY(menu);
    QCOMPARE(menu->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+P")));
    menu->trigger();
    m_window = m_driver->form.findChild<PrintJobWindow *>();
    QVERIFY(m_window);
    auto *table = m_window->findChild<QTableWidget *>(QStringLiteral("印刷する商品"));

    // The printer dialog cancelled: nothing printed, nothing asked.
    const qsizetype askedBefore = m_driver->dialogs.asked.size();
    click("印刷");
    QCOMPARE(printer.shown, 1);
    QVERIFY(!QFile::exists(pdf));
    QCOMPARE(m_driver->dialogs.asked.size(), askedBefore);

    // All pages in one job, then はい.
    go = true;
    m_driver->dialogs.yesNoAnswers = {true};
    click("印刷");
    QCOMPARE(pdfPages(pdf), 5);
    QCOMPARE(m_driver->dialogs.asked.last().text, QStringLiteral("印刷できましたか？"));
    QCOMPARE(table->rowCount(), 0);
}

void TestPrintJobWindow::problemsNamedByPage()
{
    {
        ProductMaster master;
        QVERIFY(master.open(m_driver->form.products().settings().connection).usable());
        Product p = shelved(0);  // the last shelf: on page 5
        p.productName.clear();
        QVERIFY(master.store(p));
    }
    ScriptedPrinterDialog &printer = *m_printer;
    const QString pdf = m_dir.filePath(QStringLiteral("problems.pdf"));
    printer.answer = [&](QPrinter &p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf);
        p.setResolution(600);
        return true;
    };
    printer.problemAnswer = [](const PreflightReport &, bool wider) {
        return PreflightChoice{false, wider};
    };
    QVERIFY(open());
    click("印刷");
    QCOMPARE(printer.problemLists.size(), 1);
    // 139 labels from cell 1: the last one is label 19 of sheet 5.
    const QStringList &lines = printer.problemLists.at(0);
    QVERIFY2(std::any_of(lines.cbegin(), lines.cend(),
                         [](const QString &line) {
                             return line.startsWith(QStringLiteral("5 枚目 ラベル19: "));
                         }),
             qPrintable(lines.mid(lines.size() - 3).join(u'\n')));
    // Cancelled at the list: nothing printed, nothing asked, nothing recorded.
    QVERIFY(!QFile::exists(pdf));
    QVERIFY(m_driver->dialogs.asked.isEmpty()
            || m_driver->dialogs.asked.last().text != QStringLiteral("印刷できましたか？"));
    QCOMPARE(m_window->findChild<QTableWidget *>(QStringLiteral("印刷する商品"))->rowCount(),
             kProducts);
}

// 特売 chosen in the window: the product in its sale period is previewed, checked and written with
// the sale pattern (its 特売 mark on the page); 通常 writes none of it.
void TestPrintJobWindow::salePatternChosen()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is needed to read the page");
    {
        ProductMaster master;
        QVERIFY(master.open(m_driver->form.products().settings().connection).usable());
        Product p = shelved(0);  // the last shelf: on page 5
        p.salePrice = 77;
        p.saleFrom = QDate::currentDate().addDays(-1);
        QVERIFY(master.store(p));
    }
    QVERIFY(open());
    auto *choice = m_window->findChild<QComboBox *>(QStringLiteral("印刷パターン"));
    QVERIFY(choice);
    QCOMPARE(choice->accessibleName(), QStringLiteral("印刷パターン"));
    QCOMPARE(m_window->printPatternChoice(), PrintPatternChoice::Regular);
    QVERIFY(!m_window->pageExtras(4));  // nothing beyond the six: as it always printed
    const auto pdfText = [&](const QString &name) {
        const QString pdf = m_dir.filePath(name);
        m_driver->dialogs.saveAnswers = {pdf};
        m_driver->dialogs.yesNoAnswers = {false};
        click("PDF");
        QProcess text;
        text.start(QStringLiteral("pdftotext"),
                   {QStringLiteral("-f"), QStringLiteral("5"), pdf, QStringLiteral("-")});
        text.waitForFinished(60000);
        return QString::fromUtf8(text.readAllStandardOutput());
    };
    QVERIFY(!pdfText(QStringLiteral("regular.pdf")).contains(QStringLiteral("特売")));

    choice->setCurrentIndex(choice->findText(QStringLiteral("特売")));
    QCOMPARE(m_window->printPatternChoice(), PrintPatternChoice::Sale);
    const std::optional<LabelExtras> extras = m_window->pageExtras(4);
    QVERIFY(extras && extras->sale);
    // 139 labels from cell 1: the last one is label 19 of sheet 5.
    QVERIFY(extras->labels[18].onSale);
    QCOMPARE(extras->labels[18].price, std::optional<qint64>(77));
    const QString sale = pdfText(QStringLiteral("sale.pdf"));
    QVERIFY2(sale.contains(QStringLiteral("特売")), qPrintable(sale));
}

QTEST_MAIN(TestPrintJobWindow)
#include "tst_printjobwindow.moc"

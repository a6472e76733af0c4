// The JAN box with a product master of 100,000 products: a code typed into the empty label 5
// of a full sheet and Enter, from the JAN box's own redraw to the maker box holding the focus
// with the label filled from the master and the sheet redrawn; and the same for a code the
// master does not know (no fill, no second redraw).

#include "SampleJans.h"
#include "ScriptedDialogs.h"
#include "window/LabelEntryForm.h"
#include "window/ProductMasterSession.h"
#include "startup/Startup.h"
#include "products/ProductMaster.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

class BenchProductsEntry : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void enterInJanBox_data();
    void enterInJanBox();

private:
    QTemporaryDir m_dir;
    MasterConnection m_master;
};

void BenchProductsEntry::initTestCase()
{
    qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toUtf8());
    setUpApplication(*qApp);
    m_master.sqlitePath = m_dir.filePath(QStringLiteral("products.sqlite"));
    ProductMaster master;
    QVERIFY(master.open(m_master).usable());
    QList<Product> products;
    for (int i = 0; i < 100'000; ++i) {
        Product p;
        p.jan = sampleJan(i);
        p.maker = QStringLiteral("ミルタ");
        p.productName = QStringLiteral("りんごジュース %1").arg(i);
        p.spec = QStringLiteral("1L");
        p.netPrice = 180 + i % 100;
        p.taxRate = 8;
        products.append(p);
    }
    QVERIFY(master.importProducts(products).committed);
}

void BenchProductsEntry::enterInJanBox_data()
{
    QTest::addColumn<QString>("jan");
    QTest::newRow("known: label filled") << sampleJan(54321);
    QTest::newRow("unknown") << QStringLiteral("4901234567894");
}

void BenchProductsEntry::enterInJanBox()
{
    QFETCH(QString, jan);
    ScriptedDialogs dialogs;
    LabelEntryForm form(&dialogs);
    ProductSettings settings = form.products().settings();
    settings.enabled = true;
    settings.connection = m_master;
    form.products().useSettings(settings);
    form.load();
    form.show();
    // A full sheet, as the entry bench has it: every redraw draws 30 labels.
    for (int n = 1; n <= kLabelCount; ++n)
        record(form.sheet(), n) = {QStringLiteral("4901234567894"),  QStringLiteral("ミルタ"),
                                   QStringLiteral("りんごジュース"), QStringLiteral("1L"),
                                   QStringLiteral("A-12"),           QStringLiteral("198")};
    form.products().lookup(jan);  // the master opened once, as the first code of a session does
    QBENCHMARK
    {
        record(form.sheet(), 5) = {};
        form.sheet().current = 5;
        form.rerunJanBoxFocus();
        form.moveFocusTo(EntryBox::Jan);
        form.box(EntryBox::Jan)->setText(jan);
        QTest::keyClick(form.box(EntryBox::Jan), Qt::Key_Return);
    }
    QCOMPARE(form.logicalFocus(), std::optional<EntryBox>(EntryBox::Maker));
}

QTEST_MAIN(BenchProductsEntry)
#include "bench_products_entry.moc"

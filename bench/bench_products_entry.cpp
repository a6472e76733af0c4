// The JAN box with a product master of 100,000 products: a code typed into the empty label 5
// of a full sheet and Enter, until the window has painted the label filled from the master (the
// master answers from a thread of its own and the redraw is deferred to the event loop, so the
// figure lets the loop run until a paint that shows the fill); and the same for a code the
// master does not know, until its answer has come and its events are handled (a label with no
// name is not drawn, so nothing is painted). Two codes take turns, so that every Enter changes
// what the label shows. The figure is the median of 201 Enters.

#include "PaintCounter.h"
#include "SampleJans.h"
#include "ScriptedDialogs.h"
#include "products/ProductMaster.h"
#include "startup/Startup.h"
#include "window/LabelEntryForm.h"
#include "window/PreviewPicture.h"
#include "window/ProductMasterSession.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

using namespace shelflabels;

namespace {

// Counts only the paints that show label 5 filled: a paint of the JAN alone is no end.
class FillPaintCounter : public PaintCounter {
public:
    explicit FillPaintCounter(const LabelEntryForm &form) : m_form(form) {}
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !record(m_form.sheet(), 5).maker.isEmpty())
            ++paints;
        return false;
    }

private:
    const LabelEntryForm &m_form;
};

}  // namespace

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
    QTest::addColumn<QString>("otherJan");
    QTest::newRow("known: label filled") << sampleJan(54321) << sampleJan(54322);
    QTest::newRow("unknown") << QStringLiteral("4901234567894") << QStringLiteral("4901234567887");
}

void BenchProductsEntry::enterInJanBox()
{
    QFETCH(QString, jan);
    QFETCH(QString, otherJan);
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
    // The master opened once, as the first code of a session does.
    form.products().lookupLater(jan, {});
    form.products().waitForLookups();
    FillPaintCounter counter(form);
    form.picture().installEventFilter(&counter);
    QVERIFY(untilPainted(counter));
    // Timed from the key to the paint alone: putting the label back to empty between two
    // Enters is no part of the figure. The median of the runs is the result.
    const bool known = jan != QLatin1String("4901234567894");
    QList<double> times;
    for (int k = 0; k < 201; ++k) {
        record(form.sheet(), 5) = {};
        form.sheet().current = 5;
        form.loadEntryBoxes();
        form.rerunJanBoxFocus();
        form.moveFocusTo(EntryBox::Jan);
        // Typed, as the clerk does: only a code typed into the box is looked up.
        QTest::keyClicks(form.box(EntryBox::Jan), k % 2 ? otherJan : jan);
        QCoreApplication::processEvents();
        counter.paints = 0;
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(form.box(EntryBox::Jan), Qt::Key_Return);
        // A code the master does not know leaves a label without a name, which is not drawn:
        // there is no paint to wait for, only the answer and the events the Enter left.
        if (known) {
            QVERIFY(untilPainted(counter));
        } else {
            while (form.products().lookupsPending() > 0)
                QCoreApplication::processEvents();
            QCoreApplication::processEvents();
        }
        times.append(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    qInfo("median %.3f ms (%.3f-%.3f)", times.at(times.size() / 2), times.first(), times.last());
    QTest::setBenchmarkResult(times.at(times.size() / 2), QTest::WalltimeMilliseconds);
    QCOMPARE(record(form.sheet(), 5).maker.isEmpty(), !known);
    QCOMPARE(form.logicalFocus(), std::optional<EntryBox>(EntryBox::Maker));
}

QTEST_MAIN(BenchProductsEntry)
#include "bench_products_entry.moc"

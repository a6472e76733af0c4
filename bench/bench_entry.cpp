// What a clerk waits for: Enter in the price box until the next label is on the screen (the
// price stored, the redraw, the frame, the boxes loaded, and the window's paint), with short
// texts and with 1,000-character texts read from a file; a click on 倍率 until the preview has
// painted the sheet at the other zoom; and the entry window's first paint with a configured
// print server that takes the connection and never answers.

#include "PaintCounter.h"
#include "ScriptedDialogs.h"
#include "SilentPrintServer.h"
#include "files/LabelFile.h"
#include "pattern/PatternDefaults.h"
#include "startup/Startup.h"
#include "window/LabelEntryForm.h"
#include "window/PreviewPicture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace shelflabels;

class BenchEntry : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void enterInPriceBoxShowsNextLabel_data();
    void enterInPriceBoxShowsNextLabel();
    void zoomClickUntilPainted();
    void firstPaintWithSilentPrintServer();

private:
    QTemporaryDir m_config;
    SilentPrintServer m_silentServer;
};

void BenchEntry::initTestCase()
{
    // Before anything could reach the print system: only ever a port on this machine.
    QVERIFY(m_silentServer.listening());
    qputenv("CUPS_SERVER", m_silentServer.address());
    qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
    setUpApplication(*qApp);
}

void BenchEntry::enterInPriceBoxShowsNextLabel_data()
{
    QTest::addColumn<int>("length");
    QTest::newRow("short texts") << 0;
    QTest::newRow("1,000-character texts from a file") << 1000;
}

void BenchEntry::enterInPriceBoxShowsNextLabel()
{
    QFETCH(int, length);
    ScriptedDialogs dialogs;
    LabelEntryForm form(&dialogs);
    form.load();
    form.show();
    const auto text = [length](const QString &shortText) {
        return length ? shortText.repeated(length / shortText.size() + 1).left(length) : shortText;
    };
    LabelSheet sheet;
    for (int n = 1; n <= kLabelCount; ++n)
        record(sheet, n) = {QStringLiteral("4901234567894"),        text(QStringLiteral("ミルタ")),
                            text(QStringLiteral("りんごジュース")), text(QStringLiteral("1L")),
                            text(QStringLiteral("A-12")),           text(QStringLiteral("198"))};
    // Read from a file as a clerk's sheet is: the boxes keep such texts whole.
    const QString file = m_config.filePath(QStringLiteral("sheet-%1.csv").arg(length));
    LayoutPattern pattern;
    SheetGeometry geometry;
    applyStartupDefaults(pattern, geometry);
    QVERIFY(writeLabelFile(file, sheet, pattern).written);
    form.openFile(file);
    PaintCounter counter;
    form.picture().installEventFilter(&counter);
    QVERIFY(untilPainted(counter));
    // The clerk has typed a price: each Enter stores a new one, so label 5 is redrawn each time.
    bool other = false;
    QBENCHMARK
    {
        form.sheet().current = 5;
        form.moveFocusTo(EntryBox::Price);
        form.box(EntryBox::Price)->setText(other ? QStringLiteral("298") : QStringLiteral("198"));
        other = !other;
        QCoreApplication::processEvents();
        counter.paints = 0;
        QTest::keyClick(form.box(EntryBox::Price), Qt::Key_Return);
        QVERIFY(untilPainted(counter));
    }
    QCOMPARE(form.sheet().current, qint16(6));
}

void BenchEntry::zoomClickUntilPainted()
{
    ScriptedDialogs dialogs;
    LabelEntryForm form(&dialogs);
    form.load();
    form.show();
    for (int n = 1; n <= kLabelCount; ++n)
        record(form.sheet(), n) = {QStringLiteral("4901234567894"),  QStringLiteral("ミルタ"),
                                   QStringLiteral("りんごジュース"), QStringLiteral("1L"),
                                   QStringLiteral("A-12"),           QStringLiteral("198")};
    auto *zoom = form.findChild<QPushButton *>(QStringLiteral("倍率"));
    QVERIFY(zoom);
    PaintCounter counter;
    form.picture().installEventFilter(&counter);
    // Both zooms drawn once, as a clerk's second click finds them.
    for (int k = 0; k < 2; ++k) {
        counter.paints = 0;
        QTest::mouseClick(zoom, Qt::LeftButton);
        QVERIFY(untilPainted(counter));
    }
    const double before = form.zoom();
    int clicks = 0;
    QBENCHMARK
    {
        counter.paints = 0;
        QTest::mouseClick(zoom, Qt::LeftButton);
        ++clicks;
        QVERIFY(untilPainted(counter));
    }
    QCOMPARE(form.zoom() == before, clicks % 2 == 0);
}

void BenchEntry::firstPaintWithSilentPrintServer()
{
    QBENCHMARK
    {
        ScriptedDialogs dialogs;
        LabelEntryForm form(&dialogs);
        PaintCounter counter;
        form.picture().installEventFilter(&counter);
        form.openFromLauncher();
        QVERIFY(untilPainted(counter));
    }
}

QTEST_MAIN(BenchEntry)
#include "bench_entry.moc"

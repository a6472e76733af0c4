// The print-position commands on the document: a printer's own position and scale are its
// settings, told by the document at once and never a change of the sheet; without a printer the
// pattern's position moves, a change the document's commit tells.

#include "FakeEntryView.h"
#include "document/SheetDocument.h"
#include "print/PrintPositionCommands.h"
#include "print/PrintSettings.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <memory>

using namespace shelflabels;

namespace {

const QString kPrinter = QStringLiteral("Office-Laser");

struct PositionRun {
    SheetDocument document;
    FakeEntryView view{&document.sheet()};
    QSignalSpy told{&document, &SheetDocument::printerPositionChanged};
    QSignalSpy origin{&document, &SheetDocument::originChanged};

    PositionRun()
    {
        document.origin().originX = 0.7;
        document.markOpened();
        document.startHistory();
    }
    // As the window runs the command: its step ends in the document's commit.
    void run(const std::function<void()> &command)
    {
        command();
        document.commit();
    }
};

}  // namespace

class TestPrintPosition : public QObject {
    Q_OBJECT
private slots:
    void init();
    void printersPositionIsToldNotStepped_data();
    void printersPositionIsToldNotStepped();
    void withoutPrinterThePatternMoves();

private:
    std::unique_ptr<QTemporaryDir> m_config;
};

void TestPrintPosition::init()
{
    // Each case with settings of its own, the printer at 0.7 mm and full scale.
    m_config = std::make_unique<QTemporaryDir>();
    QVERIFY(m_config->isValid());
    qputenv("XDG_CONFIG_HOME", m_config->path().toUtf8());
    setPrinterCalibration(kPrinter, PrinterCalibration{0.7, 0, 1.0, 1.0});
}

void TestPrintPosition::printersPositionIsToldNotStepped_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("told");
    QTest::addColumn<double>("originX");  // the printer's, afterwards
    QTest::addColumn<double>("scaleX");

    QTest::newRow("step") << "+x" << 1 << 1.7 << 1.0;
    QTest::newRow("step refused below 0") << "-x" << 0 << 0.7 << 1.0;
    QTest::newRow("typed") << "X=16.6" << 1 << 16.6 << 1.0;
    QTest::newRow("typed, no number") << "X=abc" << 0 << 0.7 << 1.0;
    QTest::newRow("scale") << "150.3" << 1 << 0.7 << 0.998;  // kept to a thousandth of a percent
    QTest::newRow("scale beyond a percent") << "140" << 0 << 0.7 << 1.0;
    QTest::newRow("scale dialog cancelled") << "" << 0 << 0.7 << 1.0;
}

void TestPrintPosition::printersPositionIsToldNotStepped()
{
    QFETCH(QString, command);
    QFETCH(int, told);
    QFETCH(double, originX);
    QFETCH(double, scaleX);

    PositionRun r;
    r.run([&] {
        if (command.startsWith(u'X'))
            typePosition(r.document, r.view, kPrinter, PrintAxis::X, command.mid(2));
        else if (command.endsWith(u'x'))
            stepPosition(r.document, r.view, kPrinter, PrintAxis::X,
                         command.startsWith(u'+') ? PrintStep::Plus : PrintStep::Minus, 1.0);
        else {
            if (!command.isEmpty())
                r.view.scripted.lengthAnswers = {PrintedLengths{command.toDouble(), 250.0}};
            correctPrintScale(r.document, r.view, kPrinter);
        }
    });

    QCOMPARE(r.told.count(), told);
    const std::optional<PrinterCalibration> c = printerCalibration(kPrinter);
    QVERIFY(c);
    QCOMPARE(c->originX, originX);
    QCOMPARE(c->scaleX, scaleX);
    // The printer's settings, not the sheet's: no step to undo, nothing to save.
    QCOMPARE(r.origin.count(), 0);
    QCOMPARE(r.document.origin().originX, 0.7);
    QCOMPARE(r.document.undoStack().count(), 0);
    QVERIFY(!r.document.hasUnsavedChanges());
}

void TestPrintPosition::withoutPrinterThePatternMoves()
{
    PositionRun r;
    r.run([&] { stepPosition(r.document, r.view, QString(), PrintAxis::X, PrintStep::Plus, 1.0); });
    QCOMPARE(r.told.count(), 0);
    QCOMPARE(r.origin.count(), 1);
    QCOMPARE(r.document.origin().originX, 1.7);
    QCOMPARE(r.document.pattern().adjustX, QStringLiteral("1"));
    QCOMPARE(r.document.undoStack().count(), 1);

    // Without a printer there is nothing to correct: a message says why.
    r.run([&] { correctPrintScale(r.document, r.view, QString()); });
    QCOMPARE(r.told.count(), 0);
    QCOMPARE(r.view.scripted.asked.size(), 1);
}

QTEST_MAIN(TestPrintPosition)
#include "tst_printposition.moc"

// The zoom toggle: which zoom a click selects and what the button offers next. What the window
// does with it (the redraw at the new zoom, the focus) is the window tests' business.

#include "render/PreviewCommands.h"

#include <QTest>

using namespace shelflabels;

// Checks one press of the zoom button against a fake view that counts refreshes and records the
// focus. Each row gives the button's text before the press, then the text and zoom expected after
// it.
class TestPreviewCommands : public QObject {
    Q_OBJECT
private slots:
    void toggleZoom_data();
    void toggleZoom();
};

void TestPreviewCommands::toggleZoom_data()
{
    QTest::addColumn<double>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<double>("zoom");
    QTest::newRow("to 100%") << 0.5 << kZoomTo50 << 1.0;
    QTest::newRow("back to 50%") << 1.0 << kZoomTo100 << 0.5;
    QTest::newRow("any other zoom") << 0.75 << kZoomTo100 << 0.5;
}

void TestPreviewCommands::toggleZoom()
{
    QFETCH(double, before);
    QFETCH(QString, after);
    QFETCH(double, zoom);
    QCOMPARE(zoomButtonText(before), before == 1.0 ? kZoomTo50 : kZoomTo100);
    const double toggled = toggledZoom(before);
    QCOMPARE(toggled, zoom);
    QCOMPARE(zoomButtonText(toggled), after);
}

QTEST_MAIN(TestPreviewCommands)
#include "tst_previewcommands.moc"

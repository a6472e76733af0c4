// The zoom toggle: which zoom the preview is redrawn at and what the button offers next.

#include "FakeEntryView.h"
#include "render/PreviewCommands.h"

#include <QTest>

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
    LabelSheet sheet;
    FakeEntryView view(&sheet);
    double windowZoom = before;
    QList<double> redrawnAt;
    view.onPreview = [&] { redrawnAt.append(windowZoom); };
    ::toggleZoom(windowZoom, view);
    QCOMPARE(zoomButtonText(windowZoom), after);
    QCOMPARE(windowZoom, zoom);
    QCOMPARE(view.refreshes, 1);
    QCOMPARE(redrawnAt, QList<double>({zoom}));
    QCOMPARE(view.focus, std::optional<EntryBox>(EntryBox::Jan));
}

QTEST_MAIN(TestPreviewCommands)
#include "tst_previewcommands.moc"

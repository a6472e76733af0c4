// The zoom toggle: which zoom the preview is redrawn at and what the button offers next.

#include "FakeEntryView.h"
#include "render/PreviewCommands.h"

#include <QTest>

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
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<double>("zoom");
    QTest::newRow("to 100%") << kZoomTo100 << kZoomTo50 << 1.0;
    QTest::newRow("back to 50%") << kZoomTo50 << kZoomTo100 << 0.5;
    QTest::newRow("any other text") << QString() << kZoomTo100 << 0.5;
}

void TestPreviewCommands::toggleZoom()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(double, zoom);
    LabelSheet sheet;
    FakeEntryView view(&sheet);
    SheetGeometry g;
    g.zoomToggle = before;
    // Starting from the other zoom means the final value has to be set by the call. The callback
    // notes g.zoom as the redraw happens, so a zoom changed only afterwards would fail.
    g.zoom = zoom == 1.0 ? 0.5 : 1.0;
    QList<double> redrawnAt;
    view.onPreview = [&] { redrawnAt.append(g.zoom); };
    ::toggleZoom(g, view);
    QCOMPARE(g.zoomToggle, after);
    QCOMPARE(g.zoom, zoom);
    QCOMPARE(view.refreshes, 1);
    QCOMPARE(redrawnAt, QList<double>({zoom}));
    QCOMPARE(view.focus, std::optional<EntryBox>(EntryBox::Jan));
}

QTEST_MAIN(TestPreviewCommands)
#include "tst_previewcommands.moc"

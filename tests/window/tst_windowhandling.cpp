// The entry window as a quick clerk handles it: prices typed with the input method left on,
// the hints the boxes give the input method, clicks on the preview, the window's size.

#include "EntryWindowDriver.h"
#include "render/PreviewCommands.h"
#include "startup/Startup.h"
#include "surface/Colour.h"
#include "window/ElementPanels.h"
#include "window/EntryPlacement.h"
#include "window/ProgramSettings.h"

#include <QFile>
#include <QFrame>
#include <QScrollBar>
#include <QTemporaryDir>

using namespace shelflabels;

namespace {

// The cell of a label in the preview picture's own pixels.
QRect cellInPicture(LabelEntryForm &form, int n)
{
    // The cell constants are sizes at 100 %, so they are multiplied by the zoom here, while the
    // origin functions are given the geometry with its zoom. Rounding outwards keeps the whole
    // cell inside the rectangle.
    const double perMm = form.picture().pixelsPerMillimetre();
    const SheetGeometry g = form.previewGeometry();
    return QRectF(labelOriginX(g, n) * perMm, labelOriginY(g, n) * perMm,
                  kCellWidthMm * g.zoom * perMm, kCellHeightMm * g.zoom * perMm)
        .toAlignedRect();
}

// Whether the whole cell of a label shows inside the preview's frame.
bool cellInView(LabelEntryForm &form, int n)
{
    const auto *frame = form.findChild<QFrame *>(QStringLiteral("picFrame"));
    // Adding the picture's position turns picture pixels into the frame's coordinates. The
    // position changes with scrolling, so the answer holds only for the current scroll value.
    return frame->rect().contains(cellInPicture(form, n).translated(form.picture().pos()));
}

// Whether the blue frame of the current label runs down the left edge of a cell.
bool framed(LabelEntryForm &form, const QRect &cell)
{
    // The image may have more pixels than the widget has units, so each point is multiplied by the
    // device pixel ratio before it is read.
    const QImage picture = form.picture().image();
    const qreal ratio = picture.devicePixelRatio();
    // Looks at half the cell's height, from three pixels left of the edge to three right of it, as
    // the line need not fall exactly on the rounded edge. For an edge at 2 it reads columns 0 to
    // 5, never a negative one.
    for (int x = std::max(0, cell.left() - 3); x <= cell.left() + 3; ++x)
        if (picture.pixelColor(QPoint(int(x * ratio), int(cell.center().y() * ratio)))
            == toQColor(kBlue))
            return true;
    return false;
}

// The point is in the picture's own pixels, as cellInPicture() gives them, so a caller needs no
// allowance for scrolling.
void pressOnPicture(LabelEntryForm &form, QPoint at)
{
    QTest::mouseClick(&form.picture(), Qt::LeftButton, Qt::NoModifier, at);
}

void setZoom100(EntryWindowDriver &w)
{
    // The button switches back and forth between the two zooms, so it is clicked only when the
    // window is not at 100 % already.
    if (w.form.zoom() != 1.0)
        w.click("倍率");
    QCOMPARE(w.form.zoom(), 1.0);
}

}  // namespace

// Lets EntryBox be a column of test data. It has to stand outside any namespace and ahead of the
// first use of the type in such a column.
Q_DECLARE_METATYPE(EntryBox)

class TestWindowHandling : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void priceStoredWithAsciiDigits_data();
    void priceStoredWithAsciiDigits();
    void boxesAskForLatinInput_data();
    void boxesAskForLatinInput();
    void pressOnLabelMakesItCurrent_data();
    void pressOnLabelMakesItCurrent();
    void pressOffTheCellsDoesNothing_data();
    void pressOffTheCellsDoesNothing();
    void previewFollowsTheCurrentLabel_data();
    void previewFollowsTheCurrentLabel();
    void zoomRedrawsAtTheZoomItNames();
    void ctrlUpRecallsInTheBox_data();
    void ctrlUpRecallsInTheBox();
    void ctrlUpElsewhereDoesNothing();
    void fontButtonsTellFaceAndSize();
    void extraRoomGoesToThePreview();
    void smallestWindowKeepsControlsReadable();
    void wholeSheetWidthOnAFullHdScreen();
    void firstSize_data();
    void firstSize();
    void firstPlace_data();
    void firstPlace();
    void sizeAndPlaceRemembered();

private:
    // One configuration folder for the whole run: settings stored by one test are still there for
    // the next, unless that test removes the file.
    QTemporaryDir m_config;
};

void TestWindowHandling::initTestCase()
{
    // Set before setUpApplication() and before any window is built, so that the tester's own
    // settings are neither read nor written.
    qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
    setUpApplication(*qApp);
}

void TestWindowHandling::priceStoredWithAsciiDigits_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("full-width digits") << QStringLiteral("３９８") << QStringLiteral("398");
    QTest::newRow("with a full-width comma")
        << QStringLiteral("１，９８０") << QStringLiteral("1,980");
    QTest::newRow("with a full-width full stop")
        << QStringLiteral("１２．５") << QStringLiteral("12.5");
    QTest::newRow("mixed widths") << QStringLiteral("1９8") << QStringLiteral("198");
    // Digits change although other characters stand round them, while ￥ and より keep their form.
    QTest::newRow("other characters stay")
        << QStringLiteral("￥３９８より") << QStringLiteral("￥398より");
    QTest::newRow("no digits") << QStringLiteral("オープン価格") << QStringLiteral("オープン価格");
    // Leading spaces are kept: the price is converted but not trimmed.
    QTest::newRow("half-width as typed") << QStringLiteral("  398") << QStringLiteral("  398");
}

void TestWindowHandling::priceStoredWithAsciiDigits()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    EntryWindowDriver w;
    w.enterUntil(EntryBox::Price);
    w.typeAndEnter(typed);
    QCOMPARE(record(w.form.sheet(), 1).price, stored);
    // Enter has moved on to label 2, so the box no longer shows the typed price and the stored one
    // is read from the sheet.
    QCOMPARE(w.form.sheet().current, qint16(2));
    // The last label stays current: the box shows what was stored.
    w.showLabel(30);
    w.enterUntil(EntryBox::Price);
    w.typeAndEnter(typed);
    // There is no label after 30 to move on to, so the sheet and the box can both be compared.
    QCOMPARE(record(w.form.sheet(), 30).price, stored);
    QCOMPARE(w.text(EntryBox::Price), stored);
}

void TestWindowHandling::boxesAskForLatinInput_data()
{
    QTest::addColumn<EntryBox>("box");
    QTest::addColumn<bool>("latin");
    QTest::addColumn<bool>("digits");
    QTest::newRow("JAN") << EntryBox::Jan << true << true;
    QTest::newRow("maker") << EntryBox::Maker << false << false;
    QTest::newRow("product name") << EntryBox::ProductName << false << false;
    QTest::newRow("spec") << EntryBox::Spec << true << false;
    QTest::newRow("lot") << EntryBox::Lot << true << false;
    // Latin letters preferred but not digits only, as a price may also be words such as オープン価格.
    QTest::newRow("price") << EntryBox::Price << true << false;
}

void TestWindowHandling::boxesAskForLatinInput()
{
    QFETCH(EntryBox, box);
    QFETCH(bool, latin);
    QFETCH(bool, digits);
    EntryWindowDriver w;
    // What Qt hands the input method is the query answer, not the property alone.
    const auto hints = Qt::InputMethodHints(w.form.box(box)->inputMethodQuery(Qt::ImHints).toInt());
    QCOMPARE(bool(hints & Qt::ImhPreferLatin), latin);
    QCOMPARE(bool(hints & Qt::ImhDigitsOnly), digits);
}

void TestWindowHandling::pressOnLabelMakesItCurrent_data()
{
    QTest::addColumn<bool>("full");  // zoom 100 % and the preview scrolled
    QTest::addColumn<EntryBox>("from");
    QTest::addColumn<int>("label");
    QTest::newRow("50 %, from the JAN box") << false << EntryBox::Jan << 17;
    QTest::newRow("50 %, from the maker box") << false << EntryBox::Maker << 2;
    // Leaving the price box moves on to label 2; the press still goes where it points.
    QTest::newRow("50 %, from the price box") << false << EntryBox::Price << 29;
    QTest::newRow("100 %, scrolled") << true << EntryBox::Lot << 30;
    QTest::newRow("the current label again") << false << EntryBox::Spec << 1;
}

void TestWindowHandling::pressOnLabelMakesItCurrent()
{
    QFETCH(bool, full);
    QFETCH(EntryBox, from);
    QFETCH(int, label);
    EntryWindowDriver w;
    // Label 1 stays empty, so the text found there at the end can only be what the test typed.
    fillLabels(w.form.sheet(), 2, 30);
    if (full) {
        setZoom100(w);
        // Scrolled after the zoom is set, since the lower labels come into reach only on the
        // larger picture.
        w.form.findChild<QScrollBar *>(QStringLiteral("VScroll1"))->setValue(600);
    }
    w.enterUntil(from);
    // In the JAN row nothing is typed, and the check of the stored text further down is left out
    // under the same condition.
    if (from != EntryBox::Jan)
        w.type(QStringLiteral("typed"));
    // Measured in the picture, not in the frame, so the rectangle still fits after the press even
    // if the preview scrolls.
    const QRect cell = cellInPicture(w.form, label);
    pressOnPicture(w.form, cell.center());

    QCOMPARE(w.form.sheet().current, qint16(label));
    QCOMPARE(w.counter(), counterText(qint16(label)));
    // The window keeps its own record of the current box beside Qt's focus. Both must name the JAN
    // box, or keys would go to one box and be handled as for another.
    QCOMPARE(w.form.logicalFocus(), std::optional(EntryBox::Jan));
    QCOMPARE(w.form.focusWidget(), w.form.box(EntryBox::Jan));
    const LabelRecord shown = record(w.form.sheet(), label);
    QCOMPARE(w.text(EntryBox::Maker), shown.maker);
    QCOMPARE(w.text(EntryBox::Price), shown.price);
    // What was typed before the press is stored on label 1, not lost nor moved.
    if (from != EntryBox::Jan)
        QCOMPARE(recordField(record(w.form.sheet(), 1), from), QStringLiteral("typed"));
    // The blue frame is round the pressed label, and only there.
    QVERIFY(framed(w.form, cell));
    // Label 1 was current before, so its frame must be gone. Where label 1 is itself the pressed
    // one, label 4 is looked at instead.
    QCOMPARE(framed(w.form, cellInPicture(w.form, label == 1 ? 4 : 1)), false);
}

void TestWindowHandling::zoomRedrawsAtTheZoomItNames()
{
    // The zoom is the window's: a click redraws the sheet once at the new zoom, the button
    // names the next, and typing goes on in the JAN box.
    EntryWindowDriver w;
    // Starts away from the JAN box, so that the focus found there after the click is the work of
    // the click.
    w.enterUntil(EntryBox::ProductName);
    // The window opens at 50 %, so the first click leads to 100 % and the second back. At each
    // zoom the caption names the other one.
    for (const auto &[zoom, caption] : {std::pair{1.0, kZoomTo50}, std::pair{0.5, kZoomTo100}}) {
        w.form.picture().surface().clear();
        w.click("倍率");
        QCOMPARE(w.form.zoom(), zoom);
        QCOMPARE(w.button("倍率")->text(), caption);
        QCOMPARE(w.form.logicalFocus(), std::optional(EntryBox::Jan));
        // A new zoom moves and resizes all the cells, so redrawing only part of the sheet would
        // leave old cells standing.
        QVERIFY(w.form.picture().lastRedraw().lastWasWhole());
        QVERIFY(framed(w.form, cellInPicture(w.form, 1)));
    }
}

void TestWindowHandling::pressOffTheCellsDoesNothing_data()
{
    QTest::addColumn<QPoint>("at");  // in picture pixels at 50 %, label 1 at 16.5, 18.5 mm
    QTest::newRow("top left margin") << QPoint(10, 10);
    QTest::newRow("right of the cells") << QPoint(700, 100);
    QTest::newRow("below the cells") << QPoint(100, 1000);
}

void TestWindowHandling::pressOffTheCellsDoesNothing()
{
    QFETCH(QPoint, at);
    EntryWindowDriver w;
    // Fixes the margins, so that the pixel positions in the rows lie off the cells whatever origin
    // the window starts with.
    w.form.geometry().originX = 16.5;
    w.form.geometry().originY = 18.5;
    fillLabels(w.form.sheet(), 1, 30);
    w.showLabel(5);
    w.enterUntil(EntryBox::Price);
    // Typed but not entered: the box holds 9 while the sheet still holds Y5, so leaving the box by
    // mistake would show in the sheet.
    w.type(QStringLiteral("9"));
    pressOnPicture(w.form, at);
    // Pressed again, because the first press must not have changed anything that lets a second one
    // through.
    pressOnPicture(w.form, at);
    QCOMPARE(w.form.sheet().current, qint16(5));
    QCOMPARE(w.form.logicalFocus(), std::optional(EntryBox::Price));
    // Nothing stored either: the price box was not left.
    QCOMPARE(record(w.form.sheet(), 5).price, QStringLiteral("Y5"));
    QCOMPARE(w.text(EntryBox::Price), QStringLiteral("9"));
}

void TestWindowHandling::previewFollowsTheCurrentLabel_data()
{
    // Either the name of the button to click or one of the words "enter" and "press", which take
    // their own way through the test.
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("label");
    QTest::newRow(">> button") << QStringLiteral("Cmdlast") << 30;
    QTest::newRow("< button from 30") << QStringLiteral("cmdprevious") << 29;
    QTest::newRow("Enter in the price box") << QStringLiteral("enter") << 30;
    QTest::newRow("press on a label") << QStringLiteral("press") << 27;
}

void TestWindowHandling::previewFollowsTheCurrentLabel()
{
    QFETCH(QString, how);
    QFETCH(int, label);
    EntryWindowDriver w;
    setZoom100(w);
    auto *vertical = w.form.findChild<QScrollBar *>(QStringLiteral("VScroll1"));
    QVERIFY(cellInView(w.form, 1));
    // The target must be out of view at first, or the check after the move would pass without any
    // scrolling.
    QVERIFY(!cellInView(w.form, label));
    if (how == QStringLiteral("enter")) {
        w.showLabel(29);
        // Going to label 29 may have scrolled the preview, so it is put back to the top and the
        // move to label 30 has to scroll by itself.
        vertical->setValue(0);
        w.enterUntil(EntryBox::Price);
        w.enter();
    } else if (how == QStringLiteral("press")) {
        // Scrolled to where the label is partly shown, as a clerk would before pointing at it.
        const QRect cell = cellInPicture(w.form, label);
        auto *frame = w.form.findChild<QFrame *>(QStringLiteral("picFrame"));
        // Puts the lower edge of the frame a few pixels above the bottom of the cell: the label
        // can be pointed at but is not wholly in view.
        vertical->setValue(cell.bottom() - frame->height() - 4);
        QVERIFY(!cellInView(w.form, label));
        // Two pixels below the cell's top edge, in the part that shows, since the lower end is cut
        // off.
        pressOnPicture(w.form, QPoint(cell.center().x(), cell.top() + 2));
    } else {
        if (how == QStringLiteral("cmdprevious")) {
            w.showLabel(30);
            // Back to the top for the same reason as with Enter: the step from 30 to 29 must bring
            // the label into view by itself.
            vertical->setValue(0);
        }
        w.click(qPrintable(how));
    }
    QCOMPARE(w.form.sheet().current, qint16(label));
    QVERIFY(cellInView(w.form, label));
    // A label already in view does not move the preview.
    const int before = vertical->value();
    // The label before this one is in view as well, so the scroll value has to stay exactly as it
    // was.
    w.click("cmdprevious");
    QVERIFY(cellInView(w.form, label - 1));
    QCOMPARE(vertical->value(), before);
    // Nor is the clerk's own scrolling undone while the label stays current.
    vertical->setValue(0);
    // The focus goes to another box and back without a change of label. Only a change of label may
    // scroll the preview.
    w.form.moveFocusTo(EntryBox::Maker);
    w.form.moveFocusTo(EntryBox::Jan);
    QCOMPARE(vertical->value(), 0);
}

void TestWindowHandling::ctrlUpRecallsInTheBox_data()
{
    QTest::addColumn<EntryBox>("box");
    QTest::newRow("maker") << EntryBox::Maker;
    QTest::newRow("product name") << EntryBox::ProductName;
    QTest::newRow("spec") << EntryBox::Spec;
    QTest::newRow("lot") << EntryBox::Lot;
}

void TestWindowHandling::ctrlUpRecallsInTheBox()
{
    QFETCH(EntryBox, box);
    EntryWindowDriver w;
    // Labels 1 and 2 are filled and label 3 is empty, so the first Ctrl+Up finds the text of label
    // 2 and the second goes on to label 1.
    fillLabels(w.form.sheet(), 1, 2);
    w.showLabel(3);
    w.enterUntil(box);
    // Text already in the box is replaced by the recalled one, not added to.
    w.type(QStringLiteral("x"));
    QLineEdit *edit = w.form.box(box);
    QTest::keyClick(edit, Qt::Key_Up, Qt::ControlModifier);
    QCOMPARE(edit->text(), recordField(sampleRecord(2), box));
    // The recalled text is on the label at once, without Enter.
    QCOMPARE(recordField(record(w.form.sheet(), 3), box), recordField(sampleRecord(2), box));
    QCOMPARE(w.form.logicalFocus(), std::optional(box));
    QCOMPARE(w.form.focusWidget(), edit);
    QCOMPARE(w.form.sheet().current, qint16(3));
    // Arrow keys can arrive with the keypad modifier set, so a comparison with Ctrl alone would
    // miss them.
    QTest::keyClick(edit, Qt::Key_Up, Qt::ControlModifier | Qt::KeypadModifier);
    QCOMPARE(edit->text(), recordField(sampleRecord(1), box));
    // Typing goes on behind the recalled text, and Enter stores it.
    w.type(QStringLiteral("Z"));
    w.enter();
    QCOMPARE(recordField(record(w.form.sheet(), 3), box),
             recordField(sampleRecord(1), box) + QStringLiteral("Z"));
    // The button does the same from the mouse.
    QCOMPARE(recordField(record(w.form.sheet(), 2), box), recordField(sampleRecord(2), box));
}

void TestWindowHandling::ctrlUpElsewhereDoesNothing()
{
    EntryWindowDriver w;
    fillLabels(w.form.sheet(), 1, 2);
    w.showLabel(3);
    for (EntryBox box : {EntryBox::Jan, EntryBox::Price}) {
        w.enterUntil(box);
        w.type(QStringLiteral("7"));
        // These two boxes have no recall, so the key must leave the text and the focus alone
        // although labels 1 and 2 have values to offer.
        QTest::keyClick(w.form.box(box), Qt::Key_Up, Qt::ControlModifier);
        QCOMPARE(w.text(box), QStringLiteral("7"));
        QCOMPARE(w.form.logicalFocus(), std::optional(box));
    }
}

void TestWindowHandling::fontButtonsTellFaceAndSize()
{
    EntryWindowDriver w;
    // Waits in the queue until the 品名フォント切替 button asks for a font further down.
    w.dialogs.fontAnswers << FontChoice{QStringLiteral("IPAPGothic"), 14, true, false};
    // Reads the tool tip together with the description for screen readers, as the two must say the
    // same.
    const auto tip = [&w](const char *name) {
        QPushButton *b = w.button(name);
        return std::pair{b->toolTip(), b->accessibleDescription()};
    };
    for (const ElementPanelRow &row : kElementPanels) {
        // Some elements have no font button and so no tip to check.
        if (!row.fontButton)
            continue;
        const ElementStyle &style = w.form.pattern().style(row.element);
        const QString expected = QStringLiteral("%1 %2pt").arg(style.fontName).arg(style.fontSize);
        QCOMPARE(tip(row.fontButton), std::pair(expected, expected));
    }
    w.form.pattern().style(LabelElement::Maker).fontSize = 9;
    // The pattern was changed behind the window's back, so the tips are brought up to date by hand
    // before they are read.
    w.form.refreshStateTexts();
    QCOMPARE(tip("メーカーフォント切替").first, QStringLiteral("ＭＳ 明朝 9pt"));
    w.click("品名フォント切替");
    const ElementStyle &chosen = w.form.pattern().style(LabelElement::ProductName);
    QCOMPARE(chosen.fontSize, qint16(14));
    // A bold face adds 太字 after the size; the regular faces checked above have nothing there.
    QCOMPARE(tip("品名フォント切替").first, QStringLiteral("%1 14pt 太字").arg(chosen.fontName));
}

void TestWindowHandling::extraRoomGoesToThePreview()
{
    EntryWindowDriver w;
    auto *frame = w.form.findChild<QFrame *>(QStringLiteral("picFrame"));
    w.form.resize(1000, 700);
    // The layout places the widgets only when its events are handled, so sizes are read after this
    // and not straight after the resize.
    QApplication::processEvents();
    const QSize before = frame->size();
    w.form.resize(1600, 1000);
    QApplication::processEvents();
    // The window grows by 600 x 300 pixels, and the frame must take all of it: anything less would
    // mean that the controls had grown too.
    QCOMPARE(frame->width() - before.width(), 600);
    QCOMPARE(frame->height() - before.height(), 300);
    // A loose bound for all the buttons: none may be wider than the widest one would like to be.
    // The command rows get a stricter one below.
    int widest = 0;
    const QList<QPushButton *> buttons = w.form.findChildren<QPushButton *>();
    for (const QPushButton *b : buttons)
        widest = std::max(widest, b->sizeHint().width());
    for (const QPushButton *b : buttons)
        QVERIFY2(b->width() <= widest, qPrintable(b->objectName()));
    // The two command rows above the boxes: each button as wide as the widest caption in its
    // column, whatever else the column holds (the choice of labels to print beside 印刷).
    for (const auto &column : {std::pair{"クリア", "プレビュー"}, std::pair{"挿入", "印刷"},
                               std::pair{"削除", "削除"}}) {
        const QPushButton *top = w.button(column.first);
        const QPushButton *bottom = w.button(column.second);
        // The wider of the two captions sets the limit for both buttons. 削除 has no partner, so it
        // is paired with itself and measured against its own hint.
        const int natural = std::max(top->sizeHint().width(), bottom->sizeHint().width());
        QVERIFY2(top->width() <= natural, column.first);
        QVERIFY2(bottom->width() <= natural, column.second);
    }
}

void TestWindowHandling::smallestWindowKeepsControlsReadable()
{
    EntryWindowDriver w;
    // Far smaller than the window allows, so the resize ends at the minimum size, and that is the
    // size checked here.
    w.form.resize(200, 150);
    QApplication::processEvents();
    QVERIFY(w.form.width() >= 600 && w.form.height() >= 450);
    for (const QPushButton *b : w.form.findChildren<QPushButton *>()) {
        QString caption = b->text();
        // The ampersand only marks the shortcut letter and is not drawn, so it must not count in
        // the width of the caption.
        caption.remove(QLatin1Char('&'));
        QVERIFY2(b->width() >= b->fontMetrics().horizontalAdvance(caption) + 4,
                 qPrintable(b->objectName()));
    }
    for (const QLabel *l : w.form.findChildren<QLabel *>())
        QVERIFY2(l->width() >= l->minimumSizeHint().width(), qPrintable(l->text()));
    for (EntryBox box : {EntryBox::Jan, EntryBox::Maker, EntryBox::Price})
        QVERIFY(w.form.box(box)->width() >= 130);
    const auto *frame = w.form.findChild<QFrame *>(QStringLiteral("picFrame"));
    QVERIFY(frame->width() >= 120 && frame->height() >= 120);
}

void TestWindowHandling::wholeSheetWidthOnAFullHdScreen()
{
    EntryWindowDriver w;
    setZoom100(w);
    // The window maximised on 1920 x 1080, less a panel and the window's frame.
    w.form.resize(1904, 1000);
    QApplication::processEvents();
    const auto *frame = w.form.findChild<QFrame *>(QStringLiteral("picFrame"));
    // The frame is at least as wide as the picture at 100 %, so the sheet needs no sideways
    // scrolling.
    QVERIFY(frame->width() >= w.form.picture().width());
    QVERIFY(cellInView(w.form, 1) && cellInView(w.form, 3));
}

void TestWindowHandling::firstSize_data()
{
    QTest::addColumn<QSize>("designed");
    QTest::addColumn<int>("shortBy");
    QTest::addColumn<QSize>("available");
    QTest::addColumn<QSize>("expected");
    const QSize designed(826, 631);
    // The window is 420 pixels too narrow for the page: 826 + 420 = 1246, which fits into 1904.
    // The height stays at 631.
    QTest::newRow("full HD: widened for the page")
        << designed << 420 << QSize(1904, 1032) << QSize(1246, 631);
    // The same 1246 exceeds the 1200 available, so the width stops there.
    QTest::newRow("room for part of the page")
        << designed << 420 << QSize(1200, 900) << QSize(1200, 631);
    // A negative shortfall means room to spare. The window keeps its 826 and is not narrowed to
    // 796.
    QTest::newRow("page already shown") << designed << -30 << QSize(1904, 1032) << designed;
    // Both sides are larger than the screen offers, so width and height are each cut to it, below
    // the designed size.
    QTest::newRow("small screen") << designed << 420 << QSize(784, 552) << QSize(784, 552);
}

void TestWindowHandling::firstSize()
{
    QFETCH(QSize, designed);
    QFETCH(int, shortBy);
    QFETCH(QSize, available);
    QTEST(EntryPlacement::firstSize(designed, shortBy, available), "expected");
}

void TestWindowHandling::firstPlace_data()
{
    QTest::addColumn<QRect>("framed");  // the window with its frame, where it was put
    QTest::addColumn<bool>("placed");   // whether anything put it there
    QTest::addColumn<QPoint>("expected");
    // 1920 x 1080 with a panel of 48 pixels at the bottom.
    QTest::newRow("below the launcher: moved up")
        << QRect(300, 600, 1169, 706) << true << QPoint(300, 1032 - 706);
    // A window that lies wholly on the screen is not moved, not even towards the centre.
    QTest::newRow("inside: stays") << QRect(100, 50, 1169, 706) << true << QPoint(100, 50);
    // The right edge would be at 1500 + 1169 = 2669, so the window moves left to 1920 - 1169 =
    // 751; its height on the screen stays.
    QTest::newRow("right of the screen")
        << QRect(1500, 50, 1169, 706) << true << QPoint(1920 - 1169, 50);
    // Halves the space left over: (1920 - 1170) / 2 = 375 and (1032 - 706) / 2 = 163.
    QTest::newRow("never put anywhere: centred")
        << QRect(0, 0, 1170, 706) << false << QPoint(375, 163);
    // Fitting the bottom edge would put the top at 1032 - 1500 = -468. The top edge takes
    // precedence, so it ends at 0 and the bottom runs off the screen.
    QTest::newRow("taller than the screen: title bar on it")
        << QRect(10, -40, 800, 1500) << true << QPoint(10, 0);
}

void TestWindowHandling::firstPlace()
{
    QFETCH(QRect, framed);
    QFETCH(bool, placed);
    QTEST(EntryPlacement::firstPlace(framed, placed, QRect(0, 0, 1920, 1032)), "expected");
}

void TestWindowHandling::sizeAndPlaceRemembered()
{
    // Earlier tests share the configuration folder, so the file is removed to make this a first
    // start.
    QFile::remove(programSettingsFile());
    ScriptedDialogs dialogs;
    const QRect kept(QPoint(40, 30), QSize(1000, 720));
    {
        // The first window is closed and destroyed before the second is built, so the second has
        // only the stored settings to go by.
        LabelEntryForm form(&dialogs);
        form.openFromLauncher();
        // The first start fits the screen it is on.
        QVERIFY(form.screen()->availableGeometry().size().boundedTo(form.size()) == form.size());
        form.setGeometry(kept);
        form.close();
    }
    LabelEntryForm again(&dialogs);
    again.openFromLauncher();
    // Named through QWidget because the form has a geometry() of its own, which gives the geometry
    // of the sheet.
    QCOMPARE(again.QWidget::geometry(), kept);
    QVERIFY(QFile::exists(programSettingsFile()));
}

QTEST_MAIN(TestWindowHandling)
#include "tst_windowhandling.moc"

/*
 * Drives the pattern commands (font, colour, border, show, underline, nudge, print position,
 * reset, save) against a scripted view in place of real dialogs. A test sets up the harness's
 * pattern and origin, starts the history, queues the answers the dialogs are to give, and passes
 * each command to the harness's run. It then compares the pattern, the sheet origin, the focus and
 * the counts of redraws and button refreshes. A dialog with no answer queued counts as cancelled.
 * The face and size conversions are tested on their own first, and the last tests write real files
 * into a temporary folder.
 */
#include "EntryHarness.h"
#include "pattern/FontFaces.h"
#include "pattern/PatternCommands.h"
#include "pattern/PatternDefaults.h"
#include "pattern/PatternFile.h"
#include "pattern/PriceCommands.h"
#include "pattern/PricePattern.h"
#include "surface/SheetGeometry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <limits>

using namespace shelflabels;

using Size = std::optional<qint16>;
// QTest::addColumn and QFETCH carry values by their meta-type, so the types used as columns are
// declared to Qt. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(LabelElement)
Q_DECLARE_METATYPE(NudgeDirection)
Q_DECLARE_METATYPE(PrintAxis)
Q_DECLARE_METATYPE(PrintStep)
Q_DECLARE_METATYPE(Size)

namespace {
// The rows of the show and nudge tables are made from this list, so an element left out here goes
// untested there.
constexpr LabelElement kAllElements[] = {
    LabelElement::Jan,  LabelElement::Barcode, LabelElement::Maker, LabelElement::ProductName,
    LabelElement::Spec, LabelElement::Lot,     LabelElement::Price, LabelElement::Yen};

QByteArray elementName(LabelElement e)
{
    // Indexed by the enum's own value, so the names must stand in the order of the enumerators,
    // counted from 0. A new element needs its name here, or the lookup reads past the end.
    static const char *names[] = {"Jan",  "Barcode", "Maker", "ProductName",
                                  "Spec", "Lot",     "Price", "Yen"};
    return names[int(e)];
}

// The state most tests start from: every element in the same Mincho face at 9 points, the rest as
// LayoutPattern sets it. It is built anew at each call, so a test can compare with samplePattern()
// to show that nothing changed.
LayoutPattern samplePattern()
{
    LayoutPattern p;
    for (ElementStyle &s : p.styles) {
        s.fontName = kMinchoFace;
        s.fontSize = 9;
    }
    return p;
}

// The document with the sample pattern, its commands run as the window runs them; what the
// window would redraw and show anew is counted once a command, from the document's signals.
struct PatternHarness : EntryHarness {
    // Only the pattern is replaced; the origin stays as EntryHarness sets it, which the tests
    // below expect to be 21.5 and 18.5.
    PatternHarness() { pattern = samplePattern(); }
    // The pattern and origin as the test set them up are where the commands start.
    FakeEntryView &begin()
    {
        // Called once, after the test's own changes to pattern and origin and before the first
        // run. The view it returns is where answers are queued and the focus is read.
        document.startHistory();
        return view;
    }
};
}  // namespace

// Qt Test runs each private slot as a test, and a slot with a _data partner once for every row of
// that table. Each test that runs commands builds its own harness, so no pattern or queued answer
// passes from one to the next.
class TestPatternCommands : public QObject {
    Q_OBJECT

private slots:
    void fontSizeFromDialog_data();
    void fontSizeFromDialog();
    void standInFace_data();
    void standInFace();
    void faceToStore_data();
    void faceToStore();
    void installedStandInsComeBackAsTheStoredFace();

    void fontChoiceIsStored();
    void fontDialogOpensOnTheStandInAndKeepsTheStoredName();
    void cancelledFontDialogOnlyMovesTheFocus();
    void colourDialogOpensOnTheElementColour();
    void cancelledColourDialogChangesNothing();
    void borderOnOffAndOnAgain();
    void cancelledBorderColourLeavesTheBorderOff();
    void resetAnsweredNoChangesNothing();
    void resetRestoresDefaultsButKeepsVisibility();

    void showToggle_data();
    void showToggle();
    void underlineToggle_data();
    void underlineToggle();
    void nudge_data();
    void nudge();
    void nudgeStopsAtThe16BitBounds();
    void printPosition_data();
    void printPosition();
    void printPositionStopsAtTen();

    void changesSurviveSaveAndRestart();
    void ptSaveWritesThePriceFileOnlyAfterDataTxt_data();
    void ptSaveWritesThePriceFileOnlyAfterDataTxt();
};

void TestPatternCommands::fontSizeFromDialog_data()
{
    QTest::addColumn<double>("points");
    QTest::addColumn<Size>("expected");
    // Halves go to the even neighbour: 10.5 becomes 10 and 11.5 becomes 12. Plain rounding up
    // would give 11 for the first.
    QTest::newRow("10.5 to even below") << 10.5 << Size(10);
    QTest::newRow("11.5 to even above") << 11.5 << Size(12);
    QTest::newRow("whole") << 48.0 << Size(48);
    QTest::newRow("fraction below half") << 8.4 << Size(8);
    // By the same rule 0.5 becomes 0, and a size of 0 is answered with an empty optional, as are
    // negative sizes and NaN.
    QTest::newRow("half a point is no size") << 0.5 << Size();
    QTest::newRow("pixel-sized font reports -1") << -1.0 << Size();
    QTest::newRow("not a number") << std::nan("") << Size();
    // Too large a size is held at 32767, the largest qint16, and does not wrap round.
    QTest::newRow("beyond 16 bits") << 1e9 << Size(std::numeric_limits<qint16>::max());
}

void TestPatternCommands::fontSizeFromDialog()
{
    QFETCH(double, points);
    QFETCH(Size, expected);
    // Qualified because the test slot has the same name and would hide the function inside the
    // class. The same holds for the calls of standInFace and faceToStore below.
    QCOMPARE(shelflabels::fontSizeFromDialog(points), expected);
}

void TestPatternCommands::standInFace_data()
{
    QTest::addColumn<QString>("face");
    QTest::addColumn<QString>("standIn");
    QTest::newRow("ＭＳ 明朝") << QStringLiteral("ＭＳ 明朝") << QStringLiteral("IPAMincho");
    QTest::newRow("MS Mincho") << QStringLiteral("MS Mincho") << QStringLiteral("IPAMincho");
    QTest::newRow("ＭＳ Ｐ明朝") << QStringLiteral("ＭＳ Ｐ明朝") << QStringLiteral("IPAPMincho");
    QTest::newRow("MS Gothic") << QStringLiteral("MS Gothic") << QStringLiteral("IPAGothic");
    QTest::newRow("ＭＳ Ｐゴシック")
        << QStringLiteral("ＭＳ Ｐゴシック") << QStringLiteral("IPAPGothic");
    QTest::newRow("MS UI Gothic") << QStringLiteral("MS UI Gothic") << QStringLiteral("IPAPGothic");
    QTest::newRow("メイリオ") << QStringLiteral("メイリオ") << QStringLiteral("IPAPGothic");
    QTest::newRow("case as Windows ignores it")
        << QStringLiteral("ms pgothic") << QStringLiteral("IPAPGothic");
    // A name that is not one of the Windows faces passes through unchanged.
    QTest::newRow("other face as it is")
        << QStringLiteral("DejaVu Sans") << QStringLiteral("DejaVu Sans");
}

void TestPatternCommands::standInFace()
{
    QFETCH(QString, face);
    QFETCH(QString, standIn);
    QCOMPARE(shelflabels::standInFace(face), standIn);
}

void TestPatternCommands::faceToStore_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("expected");
    const QString mincho = kMinchoFace;
    QTest::newRow("stand-in unchanged") << mincho << QStringLiteral("IPAMincho") << mincho;
    QTest::newRow("stand-in by its Japanese name") << mincho << QStringLiteral("IPA明朝") << mincho;
    QTest::newRow("Latin Windows name kept")
        << QStringLiteral("MS Mincho") << QStringLiteral("IPAMincho")
        << QStringLiteral("MS Mincho");
    QTest::newRow("shared stand-in keeps メイリオ")
        << QStringLiteral("メイリオ") << QStringLiteral("IPAPGothic") << QStringLiteral("メイリオ");
    QTest::newRow("picked stand-in stored as Windows face")
        << mincho << QStringLiteral("IPAPGothic") << QStringLiteral("ＭＳ Ｐゴシック");
    QTest::newRow("picked stand-in by Japanese name")
        << mincho << QStringLiteral("IPAゴシック") << QStringLiteral("ＭＳ ゴシック");
    QTest::newRow("other family as chosen")
        << mincho << QStringLiteral("DejaVu Sans") << QStringLiteral("DejaVu Sans");
    QTest::newRow("from other family to mincho stand-in")
        << QStringLiteral("DejaVu Sans") << QStringLiteral("IPAPMincho")
        << QStringLiteral("ＭＳ Ｐ明朝");
}

void TestPatternCommands::faceToStore()
{
    QFETCH(QString, stored);
    QFETCH(QString, chosen);
    QFETCH(QString, expected);
    QCOMPARE(shelflabels::faceToStore(stored, chosen), expected);
}

void TestPatternCommands::installedStandInsComeBackAsTheStoredFace()
{
    // What Qt resolves for each stand-in (what the font dialog hands back) and for the face
    // itself once substituted (what the labels are drawn with) must map to the face stored.
    installFaceSubstitutions();
    for (const WindowsFace &f : windowsJapaneseFaces()) {
        const QString face = QString::fromUtf16(f.face);
        const QString standIn = shelflabels::standInFace(face);
        // The test needs the IPA fonts on the machine that runs it. Without this check Qt would
        // silently resolve a missing family to some other font, and the comparisons below would
        // fail without saying why.
        QVERIFY2(QFontDatabase::hasFamily(standIn), qPrintable(standIn));
        // QFontInfo tells the family Qt really resolved, where QFont only repeats the one asked
        // for. That may be the English or the Japanese name of the font, so faceToStore has to
        // know both.
        QCOMPARE(shelflabels::faceToStore(face, QFontInfo(QFont(standIn)).family()), face);
        QCOMPARE(shelflabels::faceToStore(face, QFontInfo(QFont(face)).family()), face);
    }
}

void TestPatternCommands::fontChoiceIsStored()
{
    PatternHarness h;
    LayoutPattern &pattern = h.pattern;
    FakeEntryView &view = h.begin();
    view.scripted.fontAnswers.append(FontChoice{QStringLiteral("IPAPGothic"), 10.5, true, true});
    h.run([&] { chooseElementFont(pattern, view, LabelElement::Price); });

    const ElementStyle &s = pattern.style(LabelElement::Price);
    QCOMPARE(s.fontName, QStringLiteral("ＭＳ Ｐゴシック"));
    QCOMPARE(s.fontSize, qint16(10));
    QVERIFY(s.bold);
    QVERIFY(s.italic);
    // Yen stands for the elements that were not chosen: its style must still be the sample's.
    QCOMPARE(pattern.style(LabelElement::Yen), samplePattern().style(LabelElement::Yen));
    QCOMPARE(h.shown, 1);
    QCOMPARE(view.focus, std::optional(EntryBox::Jan));
}

void TestPatternCommands::fontDialogOpensOnTheStandInAndKeepsTheStoredName()
{
    PatternHarness h;
    LayoutPattern &pattern = h.pattern;
    // A reference into the harness's pattern, so the checks after the command read what the
    // command stored.
    ElementStyle &s = pattern.style(LabelElement::Maker);
    s.fontName = QStringLiteral("MS Gothic");
    s.fontSize = 11;
    s.bold = true;
    FakeEntryView &view = h.begin();
    // OK pressed at once: the dialog hands back what it opened on.
    view.scripted.fontAnswers.append(FontChoice{QStringLiteral("IPAゴシック"), 11.0, true, false});
    h.run([&] { chooseElementFont(pattern, view, LabelElement::Maker); });

    QCOMPARE(view.scripted.fontInitials.size(), 1);
    const FontChoice &initial = view.scripted.fontInitials.first();
    QCOMPARE(initial.name, QStringLiteral("IPAGothic"));
    QCOMPARE(initial.size, 11.0);
    QVERIFY(initial.bold);
    QVERIFY(!initial.italic);
    QCOMPARE(s.fontName, QStringLiteral("MS Gothic"));
    QCOMPARE(s.fontSize, qint16(11));
}

void TestPatternCommands::cancelledFontDialogOnlyMovesTheFocus()
{
    PatternHarness h;
    LayoutPattern &pattern = h.pattern;
    FakeEntryView &view = h.begin();
    h.run(
        [&] { chooseElementFont(pattern, view, LabelElement::Jan); });  // no answer queued: cancel
    // Shows that the dialog did open; otherwise a command that did nothing at all would pass the
    // checks for an unchanged pattern.
    QCOMPARE(view.scripted.fontInitials.size(), 1);
    QCOMPARE(pattern, samplePattern());
    QCOMPARE(h.shown, 0);
    QCOMPARE(view.focus, std::optional(EntryBox::Jan));
    // The focus is sent to the JAN box once, cancelled or not, while shown stays 0 because there
    // is nothing to redraw.
    QCOMPARE(view.janFocusRuns, 1);
}

void TestPatternCommands::colourDialogOpensOnTheElementColour()
{
    PatternHarness h;
    LayoutPattern &pattern = h.pattern;
    pattern.style(LabelElement::Lot).color = 0x00336699;
    FakeEntryView &view = h.begin();
    view.scripted.colourAnswers.append(Colour(0x00FF8000));
    h.run([&] { chooseElementColour(pattern, view, LabelElement::Lot); });

    // Comparing the whole list also proves that a single dialog was opened. It holds the old
    // colour, 0x00336699, and the line below checks that the answer has replaced it in the
    // pattern.
    QCOMPARE(view.scripted.colourInitials, QList<std::optional<Colour>>{Colour(0x00336699)});
    QCOMPARE(pattern.style(LabelElement::Lot).color, qint32(0x00FF8000));
    QCOMPARE(h.shown, 1);
}

// Unlike the font dialog, a cancelled colour dialog leaves the focus alone. The dialog count shows
// that the command got as far as asking.
void TestPatternCommands::cancelledColourDialogChangesNothing()
{
    PatternHarness h;
    LayoutPattern &pattern = h.pattern;
    FakeEntryView &view = h.begin();
    h.run([&] { chooseElementColour(pattern, view, LabelElement::Yen); });
    QCOMPARE(view.scripted.colourDialogs, 1);
    QCOMPARE(pattern, samplePattern());
    QCOMPARE(h.shown, 0);
    QCOMPARE(view.focus, std::nullopt);  // stays on the button
}

void TestPatternCommands::borderOnOffAndOnAgain()
{
    PatternHarness h;
    LayoutPattern &pattern = h.pattern;
    FakeEntryView &view = h.begin();
    // The answers are taken in order: the first click uses 0x000000FF and the third uses
    // 0x00FF0000. The second click turns the border off and takes none.
    view.scripted.colourAnswers = {Colour(0x000000FF), Colour(0x00FF0000)};

    h.run([&] { toggleBorder(pattern, view); });
    QCOMPARE(pattern.borderOn, kBorderOnText);
    QVERIFY(isBorderOn(pattern));
    QCOMPARE(pattern.borderColor, qint32(0x000000FF));

    h.run([&] { toggleBorder(pattern, view); });
    QCOMPARE(pattern.borderOn, kBorderOffText);
    // Turning the border off keeps its colour, because the next dialog is to open on it.
    QCOMPARE(pattern.borderColor, qint32(0x000000FF));
    // Still one dialog: only turning the border on asks for a colour.
    QCOMPARE(view.scripted.colourDialogs, 1);

    h.run([&] { toggleBorder(pattern, view); });
    QCOMPARE(view.scripted.colourDialogs, 2);
    QCOMPARE(view.scripted.colourInitials.last(), std::optional(Colour(0x000000FF)));
    QCOMPARE(pattern.borderColor, qint32(0x00FF0000));
    QVERIFY(isBorderOn(pattern));
    // Each of the three clicks redraws the sheet once and refreshes the button states once.
    QCOMPARE(h.shown, 3);
    QCOMPARE(h.stateRefreshes, 3);
}

// A text that is neither on nor off is treated as off, so the click tries to turn the border on.
// With no colour answered the old colour stays, but the unknown text is replaced by the proper off
// text.
void TestPatternCommands::cancelledBorderColourLeavesTheBorderOff()
{
    PatternHarness h;
    LayoutPattern &pattern = h.pattern;
    pattern.borderOn = QStringLiteral("枠");  // read from a file, neither state
    pattern.borderColor = 0x0000FF00;
    FakeEntryView &view = h.begin();
    h.run([&] { toggleBorder(pattern, view); });
    QCOMPARE(pattern.borderOn, kBorderOffText);
    QCOMPARE(pattern.borderColor, qint32(0x0000FF00));
    // The border was drawn off before and after: only the button's text is new, and the focus
    // stays on the button.
    QCOMPARE(h.stateRefreshes, 1);
    QCOMPARE(view.focus, std::nullopt);
}

void TestPatternCommands::resetAnsweredNoChangesNothing()
{
    PatternHarness h;
    LayoutPattern &pattern = h.pattern;
    SheetGeometry &geometry = h.origin;
    FakeEntryView &view = h.begin();
    view.scripted.yesNoAnswers.append(false);
    h.run([&] { resetPattern(pattern, geometry, view); });
    QCOMPARE(view.scripted.asked.size(), 1);
    QCOMPARE(view.scripted.asked.first().text, QStringLiteral("設定をデフォルトにもどしますか？"));
    QCOMPARE(pattern, samplePattern());
    // The harness's starting origin. A reset answered with yes would also have moved it when a
    // print adjustment was set, as the next test shows.
    QCOMPARE(geometry.originX, 21.5);
    QCOMPARE(h.shown, 0);
}

// Each value set here differs from what the reset gives, or from the usual state where the reset
// must keep it. Size, bold, offset, adjustment and the border switch go back; the border's colour,
// the hidden Spec and the underlined Lot stay.
void TestPatternCommands::resetRestoresDefaultsButKeepsVisibility()
{
    PatternHarness h;
    LayoutPattern &pattern = h.pattern;
    pattern.style(LabelElement::Price).fontSize = 48;
    pattern.style(LabelElement::Price).bold = true;
    pattern.style(LabelElement::Maker).offsetX = 4;
    pattern.style(LabelElement::Spec).shown = kHiddenText;
    pattern.style(LabelElement::Lot).underline = kUnderlineText;
    pattern.borderOn = kBorderOnText;
    pattern.borderColor = 0x00FF00FF;
    pattern.adjustX = QStringLiteral("5");
    SheetGeometry &geometry = h.origin;
    FakeEntryView &view = h.begin();
    view.scripted.yesNoAnswers.append(true);
    h.run([&] { resetPattern(pattern, geometry, view); });

    QCOMPARE(pattern.style(LabelElement::Price).fontSize, qint16(18));
    QVERIFY(!pattern.style(LabelElement::Price).bold);
    QCOMPARE(pattern.style(LabelElement::ProductName).fontSize, qint16(9));
    QCOMPARE(pattern.style(LabelElement::Maker).offsetX, qint16(0));
    // The origin moves together with the adjustment text: 21.5 less the 5 held in adjustX is 16.5.
    // Y had no adjustment, so it is still 18.5.
    QCOMPARE(geometry.originX, 16.5);
    QCOMPARE(geometry.originY, 18.5);
    QCOMPARE(pattern.adjustX, QStringLiteral("0"));
    QVERIFY(!isBorderOn(pattern));
    QCOMPARE(pattern.borderColor, qint32(0x00FF00FF));
    QVERIFY(!isShown(pattern, LabelElement::Spec));
    QVERIFY(isUnderlined(pattern, LabelElement::Lot));
    // The whole reset counts as one command, with a single refresh and a single redraw however
    // many values it changes.
    QCOMPARE(h.stateRefreshes, 1);
    QCOMPARE(h.shown, 1);
}

void TestPatternCommands::showToggle_data()
{
    QTest::addColumn<LabelElement>("element");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QStringList>("texts");  // after the first and the second click
    for (LabelElement e : kAllElements)
        QTest::newRow(elementName(e).constData())
            << e << kShownText << QStringList{kHiddenText, kShownText};
    // An unknown text counts as shown, so the first click hides the element. From then on only the
    // two known texts are stored.
    QTest::newRow("unknown text read from a file")
        << LabelElement::ProductName << QStringLiteral("非表示")
        << QStringList{kHiddenText, kShownText};
}

void TestPatternCommands::showToggle()
{
    QFETCH(LabelElement, element);
    QFETCH(QString, start);
    QFETCH(QStringList, texts);
    PatternHarness h;
    LayoutPattern &pattern = h.pattern;
    pattern.style(element).shown = start;
    FakeEntryView &view = h.begin();
    // One harness serves all clicks of a row, so the second click starts from what the first one
    // stored, and the counters grow by one with each.
    for (int click = 0; click < texts.size(); ++click) {
        h.run([&] { toggleShown(pattern, view, element); });
        QCOMPARE(pattern.style(element).shown, texts[click]);
        QCOMPARE(isShown(pattern, element), texts[click] == kShownText);
        QCOMPARE(h.shown, click + 1);
        QCOMPARE(h.stateRefreshes, click + 1);
        QCOMPARE(view.focus, std::optional(EntryBox::Jan));
    }
}

void TestPatternCommands::underlineToggle_data()
{
    QTest::addColumn<LabelElement>("element");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QStringList>("texts");  // after each click; empty: the click does nothing
    const QStringList cycle{kUnderlineText, kNoUnderlineText};
    QTest::newRow("Maker") << LabelElement::Maker << kNoUnderlineText << cycle;
    QTest::newRow("ProductName") << LabelElement::ProductName << kNoUnderlineText << cycle;
    QTest::newRow("Spec") << LabelElement::Spec << kNoUnderlineText << cycle;
    QTest::newRow("Lot") << LabelElement::Lot << kNoUnderlineText << cycle;
    // Here an unknown text counts as not underlined, so the first click underlines, whereas an
    // unknown visibility text counts as shown.
    QTest::newRow("unknown text read from a file")
        << LabelElement::Maker << QStringLiteral("下線") << cycle;
    QTest::newRow("Price has no underline toggle")
        << LabelElement::Price << kNoUnderlineText << QStringList{};
}

void TestPatternCommands::underlineToggle()
{
    QFETCH(LabelElement, element);
    QFETCH(QString, start);
    QFETCH(QStringList, texts);
    PatternHarness h;
    LayoutPattern &pattern = h.pattern;
    pattern.style(element).underline = start;
    // Taken after the row's starting text is set, so that the comparison for an element without
    // the toggle covers the whole pattern.
    const LayoutPattern before = pattern;
    FakeEntryView &view = h.begin();
    for (int click = 0; click < texts.size(); ++click) {
        h.run([&] { toggleUnderline(pattern, view, element); });
        QCOMPARE(pattern.style(element).underline, texts[click]);
        QCOMPARE(isUnderlined(pattern, element), texts[click] == kUnderlineText);
        QCOMPARE(h.shown, click + 1);
    }
    // With no texts the loop above never runs, so the click is made here. Without this branch the
    // Price row would pass without checking anything.
    if (texts.isEmpty()) {
        h.run([&] { toggleUnderline(pattern, view, element); });
        QCOMPARE(pattern, before);
        QCOMPARE(h.shown, 0);
    }
}

void TestPatternCommands::nudge_data()
{
    QTest::addColumn<LabelElement>("element");
    QTest::addColumn<NudgeDirection>("direction");
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("dy");
    const struct {
        NudgeDirection d;
        const char *name;
        int dx, dy;
    } directions[] = {{NudgeDirection::Right, "右", 1, 0},
                      {NudgeDirection::Left, "左", -1, 0},
                      {NudgeDirection::Down, "下", 0, 1},
                      {NudgeDirection::Up, "上", 0, -1}};
    // Eight elements in four directions give 32 rows, named like Jan_右. X grows to the right and Y
    // grows downwards.
    for (LabelElement e : kAllElements)
        for (const auto &d : directions)
            QTest::newRow((elementName(e) + "_" + d.name).constData()) << e << d.d << d.dx << d.dy;
}

void TestPatternCommands::nudge()
{
    QFETCH(LabelElement, element);
    QFETCH(NudgeDirection, direction);
    QFETCH(int, dx);
    QFETCH(int, dy);
    PatternHarness h;
    LayoutPattern &pattern = h.pattern;
    FakeEntryView &view = h.begin();
    // Three clicks show that the steps add up: three to the left end at an offset of -3, with one
    // redraw for each.
    for (int click = 1; click <= 3; ++click)
        h.run([&] { nudgeElement(pattern, view, element, direction); });
    QCOMPARE(pattern.style(element).offsetX, qint16(3 * dx));
    QCOMPARE(pattern.style(element).offsetY, qint16(3 * dy));
    QCOMPARE(h.shown, 3);
    QCOMPARE(view.focus, std::optional(EntryBox::Jan));
    // Only the one element moves.
    LayoutPattern others = pattern;
    // The moved element is put back to the sample's style and then the whole pattern is compared,
    // so a command that also touched another element, the border or the adjustments would be
    // caught.
    others.style(element) = samplePattern().style(element);
    QCOMPARE(others, samplePattern());
}

// At 32767 a step to the right must leave the offset where it is, since wrapping round would throw
// the element to the far left; upwards at -32768 is the same case. The steps back, to 32766 and
// -32767, show that the offset is not stuck at the bound.
void TestPatternCommands::nudgeStopsAtThe16BitBounds()
{
    PatternHarness h;
    LayoutPattern &pattern = h.pattern;
    ElementStyle &s = pattern.style(LabelElement::Yen);
    s.offsetX = std::numeric_limits<qint16>::max();
    s.offsetY = std::numeric_limits<qint16>::min();
    FakeEntryView &view = h.begin();
    h.run([&] { nudgeElement(pattern, view, LabelElement::Yen, NudgeDirection::Right); });
    h.run([&] { nudgeElement(pattern, view, LabelElement::Yen, NudgeDirection::Up); });
    QCOMPARE(s.offsetX, std::numeric_limits<qint16>::max());
    QCOMPARE(s.offsetY, std::numeric_limits<qint16>::min());
    h.run([&] { nudgeElement(pattern, view, LabelElement::Yen, NudgeDirection::Left); });
    h.run([&] { nudgeElement(pattern, view, LabelElement::Yen, NudgeDirection::Down); });
    QCOMPARE(s.offsetX, qint16(32766));
    QCOMPARE(s.offsetY, qint16(-32767));
}

// Each row gives the text before, the step, the text after and how far the origin must move with
// it. The limit is tested on the value before the step, and only in the direction of the step.
void TestPatternCommands::printPosition_data()
{
    QTest::addColumn<PrintAxis>("axis");
    QTest::addColumn<PrintStep>("step");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<double>("originMove");  // 0: refused
    const PrintAxis x = PrintAxis::X, y = PrintAxis::Y;
    const PrintStep plus = PrintStep::Plus, minus = PrintStep::Minus;
    QTest::newRow("x + 9") << x << plus << "9"
                           << "10" << 1.0;
    QTest::newRow("x + 10 refused") << x << plus << "10"
                                    << "10" << 0.0;
    // A value already beyond 10 is refused and its text kept as it is, not pulled back to 10.
    QTest::newRow("x + 10.5 refused") << x << plus << "10.5"
                                      << "10.5" << 0.0;
    QTest::newRow("x + 5 read from a file") << x << plus << "5"
                                            << "6" << 1.0;
    QTest::newRow("x + 2.5 typed") << x << plus << "2.5"
                                   << "3.5" << 1.0;
    // In doubles 0.7 - 1 comes out slightly off -0.3, and the stored text must not show the extra
    // digits.
    QTest::newRow("x - 0.7 without binary noise") << x << minus << "0.7"
                                                  << "-0.3" << -1.0;
    QTest::newRow("x - 0") << x << minus << "0"
                           << "-1" << -1.0;
    QTest::newRow("x - 1 to 0") << x << minus << "1"
                                << "0" << -1.0;
    QTest::newRow("y - 0") << y << minus << "0"
                           << "-1" << -1.0;
    QTest::newRow("y - -10 refused") << y << minus << "-10"
                                     << "-10" << 0.0;
    // -9.5 has not reached -10, so a whole step is still taken and ends at -10.5. The adjustment
    // can therefore pass the limit by less than one step.
    QTest::newRow("y - -9.5 still steps") << y << minus << "-9.5"
                                          << "-10.5" << -1.0;
    QTest::newRow("y + -10") << y << plus << "-10"
                             << "-9" << 1.0;
    // Text that is no number counts as 0, so a step up gives 1. The same goes for a number with a
    // unit and for a decimal comma, while full-width digits and surrounding spaces are read.
    QTest::newRow("y + empty counts as 0") << y << plus << ""
                                           << "1" << 1.0;
    QTest::newRow("y + no number counts as 0") << y << plus << "abc"
                                               << "1" << 1.0;
    QTest::newRow("y - 5mm counts as 0") << y << minus << "5mm"
                                         << "-1" << -1.0;
    QTest::newRow("y + full-width digits") << y << plus << "５"
                                           << "6" << 1.0;
    QTest::newRow("y + spaces around") << y << plus << " 3 "
                                       << "4" << 1.0;
    QTest::newRow("y + decimal comma is no number") << y << plus << "2,5"
                                                    << "1" << 1.0;
}

void TestPatternCommands::printPosition()
{
    QFETCH(PrintAxis, axis);
    QFETCH(PrintStep, step);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(double, originMove);
    PatternHarness h;
    LayoutPattern &pattern = h.pattern;
    (axis == PrintAxis::X ? pattern.adjustX : pattern.adjustY) = before;
    SheetGeometry &geometry = h.origin;  // the origin a read pattern leaves: 21.5, 18.5
    FakeEntryView &view = h.begin();
    h.run([&] { stepPrintPosition(pattern, geometry, view, axis, step); });

    const QString &text = axis == PrintAxis::X ? pattern.adjustX : pattern.adjustY;
    const QString &other = axis == PrintAxis::X ? pattern.adjustY : pattern.adjustX;
    QCOMPARE(text, after);
    // The other axis keeps its text, and the checks below hold its origin still as well.
    QCOMPARE(other, QStringLiteral("0"));
    QCOMPARE(geometry.originX, 21.5 + (axis == PrintAxis::X ? originMove : 0.0));
    QCOMPARE(geometry.originY, 18.5 + (axis == PrintAxis::Y ? originMove : 0.0));
    // A refused step neither redraws the sheet nor refreshes the buttons.
    const int redraws = originMove == 0.0 ? 0 : 1;
    QCOMPARE(h.shown, redraws);
    QCOMPARE(h.stateRefreshes, redraws);
}

// Starting from 0, the first ten clicks reach 10 and the last two are refused, so the origin goes
// from 0.7 to 10.7 and there are ten redraws for twelve clicks. QCOMPARE allows doubles a small
// relative difference, so rounding in the ten additions does not matter.
void TestPatternCommands::printPositionStopsAtTen()
{
    PatternHarness h;
    LayoutPattern &pattern = h.pattern;
    SheetGeometry &geometry = h.origin;
    geometry.originX = 0.7;
    FakeEntryView &view = h.begin();
    for (int click = 0; click < 12; ++click)
        h.run([&] { stepPrintPosition(pattern, geometry, view, PrintAxis::X, PrintStep::Plus); });
    QCOMPARE(pattern.adjustX, QStringLiteral("10"));
    QCOMPARE(geometry.originX, 10.7);
    QCOMPARE(h.shown, 10);
}

void TestPatternCommands::changesSurviveSaveAndRestart()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Both paths lie in a temporary folder, so the test neither reads nor overwrites a pattern
    // file in real use.
    const PatternFileLocation location{dir.path(), dir.filePath(QStringLiteral("program"))};
    // The plain harness, because this test starts from the startup defaults as the program does,
    // not from the sample pattern.
    EntryHarness h;
    LayoutPattern &pattern = h.pattern;
    SheetGeometry &geometry = h.origin;
    applyStartupDefaults(pattern, geometry);
    FakeEntryView &view = h.view;
    view.scripted.fontAnswers.append(FontChoice{QStringLiteral("IPAPGothic"), 10.5, true, false});
    // The first colour goes to Maker and the second to the border, in the order of the commands
    // below.
    view.scripted.colourAnswers = {Colour(0x00123456), Colour(0x00654321)};
    h.run([&] { chooseElementFont(pattern, view, LabelElement::ProductName); });
    h.run([&] { chooseElementColour(pattern, view, LabelElement::Maker); });
    h.run([&] { toggleBorder(pattern, view); });
    h.run([&] { toggleShown(pattern, view, LabelElement::Spec); });
    h.run([&] { toggleUnderline(pattern, view, LabelElement::Lot); });
    h.run([&] { nudgeElement(pattern, view, LabelElement::Yen, NudgeDirection::Left); });
    h.run([&] { stepPrintPosition(pattern, geometry, view, PrintAxis::X, PrintStep::Plus); });

    // Saving asks for confirmation too, so its answer has to be queued before the call.
    view.scripted.yesNoAnswers.append(true);
    QVERIFY(savePatternFile(pattern, geometry, view, location));
    LayoutPattern restarted;
    SheetGeometry restartedGeometry;
    QCOMPARE(loadPatternAsAtStart(restarted, restartedGeometry, location).status,
             PatternLoadStatus::Read);
    // The sheet prints where it printed before the restart, not at the Load's 21.5/18.5.
    QCOMPARE(restartedGeometry.originX, 1.7);
    QCOMPARE(restartedGeometry.originY, 0.0);
    QCOMPARE(restarted.style(LabelElement::ProductName).fontName,
             QStringLiteral("ＭＳ Ｐゴシック"));
    QCOMPARE(restarted.style(LabelElement::ProductName).fontSize, qint16(10));
    QCOMPARE(restarted.adjustX, QStringLiteral("1"));
    // Covers what is not checked singly above: both colours, the border switch, the hidden Spec,
    // the underlined Lot and Yen's offset of -1.
    QCOMPARE(restarted, pattern);
}

// The price file may only follow a data.txt that was written, so both a declined question and a
// failed write must leave neither file behind.
void TestPatternCommands::ptSaveWritesThePriceFileOnlyAfterDataTxt_data()
{
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("dataTxtBlocked");
    QTest::addColumn<bool>("written");
    QTest::newRow("saved") << true << false << true;
    QTest::newRow("declined") << false << false << false;
    QTest::newRow("data.txt not written") << true << true << false;
}

void TestPatternCommands::ptSaveWritesThePriceFileOnlyAfterDataTxt()
{
    QFETCH(bool, answer);
    QFETCH(bool, dataTxtBlocked);
    QFETCH(bool, written);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const PatternFileLocation location{dir.path(), dir.filePath(QStringLiteral("program"))};
    // A folder where data.txt goes: its write cannot replace it.
    if (dataTxtBlocked)
        QVERIFY(QDir().mkpath(patternFileSavePath(location)));
    EntryHarness h;
    applyStartupDefaults(h.pattern, h.origin);
    PricePattern prices;
    prices.taxLegend = true;
    // One answer is queued for the two files, as a single question covers both.
    h.view.scripted.yesNoAnswers.append(answer);
    QCOMPARE(savePatternFiles(h.pattern, h.origin, prices, h.view, location), written);
    // Asks for a file, not merely for something at that path: in the blocked row a folder stands
    // there, and a plain existence check would take it for a saved data.txt.
    QCOMPARE(QFileInfo(patternFileSavePath(location)).isFile(), written);
    QCOMPARE(QFile::exists(priceExtraSavePath(location)), written);
}

// The font tests need a GUI application object, which this macro creates when the test is built
// with Qt's GUI module. The moc file is included after it because the class with Q_OBJECT is
// defined in this source file and not in a header.
QTEST_MAIN(TestPatternCommands)
#include "tst_patterncommands.moc"

// The file menu on a stand-in window with the real entry handlers: what opening, saving,
// saving under a name and a new sheet do to the sheet, the title, savePath, the files on disk
// and the screen, and that nothing is lost or overwritten unseen.

#include "EntryHarness.h"
#include "files/LabelFile.h"
#include "files/LabelFileCommands.h"
#include "pattern/PatternDefaults.h"
#include "sheet/RecordCommands.h"
#include "textio/TextFile.h"
#include "view/Dialogs.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>

using namespace shelflabels;

// Lets a test data column carry an EntryBox, which travels from the row to QFETCH inside a
// QVariant. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(EntryBox)

namespace {

// The question is the path followed directly by this text, so the tests put the two together to
// get the whole sentence.
const QString kOverwriteQuestionTail = QStringLiteral("はすでに存在します　上書きしますか?");

QString fixture(const QString &name) { return QStringLiteral(FIXTURES_DIR "/") + name; }

// A path that cannot be opened reads as empty bytes. The tests for refused files and failed saves
// use that to compare before and after, even for a path where no file can exist.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The geometry filled in along with the pattern is dropped here; the window under test has its
// own.
LayoutPattern startupPattern()
{
    LayoutPattern pattern;
    SheetGeometry geometry;
    applyStartupDefaults(pattern, geometry);
    return pattern;
}

// The window as it stands after its Load, with the JAN box holding the focus.
struct FileWindow : EntryHarness {
    // A reference to the document's own path, not a copy. The commands receive it by this name,
    // and what they assign is what the document then holds.
    QString &savePath = document.savePath();

    // The pattern and caption are put in place before the window is opened. The call without
    // arguments is the harness's open(), which the using declaration at the end keeps visible
    // beside the overload that takes a path.
    FileWindow()
    {
        pattern = startupPattern();
        view.caption = windowCaption(sheet.title);
        open();
    }
    // Answers are queued before a command runs. The tests rely on what happens when the queue is
    // empty: a file dialog counts as cancelled and a yes/no question as answered No.
    ScriptedDialogs &dialogs() { return view.scripted; }
    // As a command that made the sheet belong to the file leaves it.
    void belongTo(const QString &path)
    {
        sheet.title = path;
        savePath = path;
        document.commit();
    }
    // Before a command acts, the window lets the focused box store its text as its focus loss
    // would.
    void storeFocusedBox() { storeBoxText(document, view, *view.focus); }
    // The file commands run as the window runs them: the focused box stores its text first.
    void open(const QString &path)
    {
        // The answer must be queued first, as the command asks for it while it runs.
        dialogs().openAnswers.append(path);
        view.runCommand([&] { openLabelFile(sheet, pattern, savePath, view); });
    }
    bool save()
    {
        // runCommand is given a callable that returns nothing, so the result comes out through a
        // captured variable. It starts as false and becomes true if the command reports a save.
        bool saved = false;
        view.runCommand([&] { saved = saveLabelFile(sheet, pattern, savePath, view); });
        return saved;
    }
    // Like save(), but with the file name answered in advance. Should the name belong to an
    // existing file, the overwrite question takes its answer from the separate yes/no queue, which
    // the test fills itself.
    bool saveAs(const std::optional<QString> &answer)
    {
        dialogs().saveAnswers.append(answer);
        bool saved = false;
        view.runCommand([&] { saved = saveLabelFileAs(sheet, pattern, savePath, view); });
        return saved;
    }
    using EntryHarness::open;
};

// The last current-label frame on the preview: its four lines.
QList<QList<double>> lastFrame(const RecordingSurface &surface)
{
    // The surface keeps a record of every call, including frames drawn earlier. With two frames
    // drawn one after the other there are eight lines, and the last four belong to the later one.
    QList<QList<double>> lines;
    for (const SurfaceCall &call : surface.callsOf(SurfaceOp::DrawLine))
        lines.append(call.args);
    return lines.mid(lines.size() - 4);
}

// The expected frame is drawn by the program's own function on a fresh surface, so no coordinates
// are written down here. What a comparison shows is which label the frame on the preview belongs
// to.
QList<QList<double>> frameOf(qint16 label, const SheetGeometry &geometry)
{
    RecordingSurface surface;
    highlightCurrentLabel(surface, geometry, label);
    return lastFrame(surface);
}

// A saved sheet to open: label 1 and 4 filled, a pattern unlike the start-up one.
struct SavedSheet {
    LabelSheet sheet;
    LayoutPattern pattern = startupPattern();
};

SavedSheet savedSheet()
{
    SavedSheet saved;
    record(saved.sheet, 1) = {
        QStringLiteral("4901234567894"), QStringLiteral("ﾐﾙﾀ"), QStringLiteral("りんご, ふじ"),
        QStringLiteral("１個"),          QStringLiteral("L1"),  QStringLiteral("150")};
    record(saved.sheet, 4) = {QStringLiteral("490123456789"),
                              QStringLiteral(""),
                              QStringLiteral("梨"),
                              QStringLiteral(""),
                              QStringLiteral(""),
                              QStringLiteral("98")};
    // Three changes from the start-up pattern that the window begins with. If opening brought in
    // the records but left the pattern alone, the comparison of patterns would fail.
    saved.pattern.adjustX = QStringLiteral("2");
    saved.pattern.style(LabelElement::Price).fontSize = 36;
    saved.pattern.style(LabelElement::Lot).shown = kHiddenText;
    return saved;
}

}  // namespace

// Each test builds a fresh FileWindow, so no sheet, title or queued answer passes from one to the
// next. The folder is shared, and a few names such as own.csv are used by more than one test.
class TestLabelFileCommands : public QObject {
    Q_OBJECT

private slots:
    void openReplacesSheetAndShowsLabelOne_data();
    void openReplacesSheetAndShowsLabelOne();
    void openRefusesOtherFiles_data();
    void openRefusesOtherFiles();
    void openDamagedFileWarnsAndStaysUntitled();
    void openCancelled();
    void fileFiltersMatch();
    void saveAsAsksBeforeReplacing_data();
    void saveAsAsksBeforeReplacing();
    void saveAsNewNameBelongsToIt();
    void saveWithoutFileAsksForName_data();
    void saveWithoutFileAsksForName();
    void saveAfterFullClearAsksForName();
    void failedSaveKeepsEverything_data();
    void failedSaveKeepsEverything();
    void saveShowsLabelOne_data();
    void saveShowsLabelOne();
    void newSheet();

private:
    // Kept for the life of the test object, since files made in a _data slot are read when its
    // rows run later.
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }
};

// Opening has to end with the focus in the JAN box. The two rows start with the focus already
// there and with the focus in another box, so both staying and moving are covered.
void TestLabelFileCommands::openReplacesSheetAndShowsLabelOne_data()
{
    QTest::addColumn<EntryBox>("box");
    QTest::newRow("caret in Text1") << EntryBox::Jan;
    QTest::newRow("caret in Text3") << EntryBox::ProductName;
}

// Writes a known sheet to disk, fills the window with other content and opens the file. Everything
// the user could see or lose is then compared: records, pattern, current label, title, path,
// caption, boxes, counter, focus and frame.
void TestLabelFileCommands::openReplacesSheetAndShowsLabelOne()
{
    QFETCH(EntryBox, box);
    const SavedSheet saved = savedSheet();
    const QString file = path(QStringLiteral("open.csv"));
    QVERIFY(writeLabelFile(file, saved.sheet, saved.pattern).written);

    FileWindow w;
    // The saved sheet has nothing at label 20, so this text survives only if the records were
    // merged instead of replaced.
    record(w.sheet, 20).maker = QStringLiteral("消える");
    w.pattern.style(LabelElement::Barcode).shown = kHiddenText;
    // Any label but 1, so that the return to label 1 is a visible change.
    w.sheet.current = 9;
    w.view.rerunJanBoxFocus();
    w.view.moveFocusTo(box);
    // The count so far. The test asks that it grows, not by how much, so opening may refresh more
    // than once.
    const int refreshes = w.stateRefreshes;

    w.open(file);
    QCOMPARE(w.dialogs().fileFilters.last(), labelFileFilters());
    // A file read in full brings up no message.
    QVERIFY(w.dialogs().asked.isEmpty());
    QVERIFY(w.sheet.records == saved.sheet.records);
    LayoutPattern expected = saved.pattern;
    expected.style(LabelElement::Barcode).shown = kHiddenText;  // the file does not hold it
    QVERIFY(w.pattern == expected);
    QVERIFY(w.stateRefreshes > refreshes);
    QCOMPARE(w.sheet.current, qint16(1));
    QCOMPARE(w.sheet.title, file);
    QCOMPARE(w.savePath, file);
    QCOMPARE(w.view.caption, QStringLiteral("ミルタ入力画面  ") + file);
    QCOMPARE(w.view.boxes[EntryBox::ProductName], QStringLiteral("りんご, ふじ"));
    QCOMPARE(w.view.boxes[EntryBox::Price], QStringLiteral("150"));
    QCOMPARE(w.view.counter, counterText(1));
    QVERIFY(w.view.focus == EntryBox::Jan);
    QCOMPARE(lastFrame(w.view.surface), frameOf(1, w.geometry));
}

void TestLabelFileCommands::openRefusesOtherFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    const QString empty = path(QStringLiteral("empty.csv"));
    // Opening for writing creates the file, and the temporary QFile closes it again at the end of
    // the statement.
    QFile(empty).open(QIODevice::WriteOnly);
    // Never created, so the path is missing when the row runs.
    const QString vanished = path(QStringLiteral("vanished.csv"));
    QTest::newRow("another program's CSV") << fixture(QStringLiteral("files_other_program.csv"))
                                           << QStringLiteral("ミルタ形式のデータではありません");
    QTest::newRow("empty file") << empty << QStringLiteral("ミルタ形式のデータではありません");
    // A file that is gone is named as gone, not as one of the wrong format.
    QTest::newRow("vanished file")
        << vanished
        << QStringLiteral("「%1」が見つかりません。").arg(QDir::toNativeSeparators(vanished));
}

// Opens each unsuitable file in a window whose sheet belongs to another one. Beyond the message,
// the test makes sure that the window still belongs to its old file, because the path decides
// where the next save goes.
void TestLabelFileCommands::openRefusesOtherFiles()
{
    QFETCH(QString, file);
    QFETCH(QString, message);
    const QString own = path(QStringLiteral("own.csv"));
    FileWindow w;
    record(w.sheet, 3).productName = QStringLiteral("残る");
    w.belongTo(own);
    // Copies made after belongTo(), to be compared with once the refusal is over.
    const LabelSheet sheetBefore = w.sheet;
    const LayoutPattern patternBefore = w.pattern;
    const QByteArray fileBefore = fileBytes(file);

    w.open(file);
    // One message and no more; a second would mean that the refusal was reported twice.
    QCOMPARE(w.dialogs().asked.size(), 1);
    QCOMPARE(w.dialogs().asked[0].text, message);
    QCOMPARE(w.dialogs().asked[0].title, QStringLiteral("エラー"));
    QCOMPARE(w.dialogs().asked[0].icon, MessageIcon::Critical);
    QVERIFY(w.sheet.records == sheetBefore.records);
    QVERIFY(w.pattern == patternBefore);
    QCOMPARE(w.sheet.title, own);
    QCOMPARE(w.savePath, own);
    QCOMPARE(w.view.caption, windowCaption(own));

    // The next save goes to the sheet's own file, never into the refused one.
    QVERIFY(w.save());
    QCOMPARE(fileBytes(file), fileBefore);
    // Index 2 is label 3. The pattern passed in does not matter, as the records alone are looked
    // at.
    QCOMPARE(readLabelFile(own, LayoutPattern{}).records[2].productName, QStringLiteral("残る"));
}

void TestLabelFileCommands::openDamagedFileWarnsAndStaysUntitled()
{
    const QString damaged = path(QStringLiteral("damaged.csv"));
    // Works on a copy in the temporary folder, so a save that did go to the damaged file would not
    // spoil the fixture for other tests.
    QVERIFY(QFile::copy(fixture(QStringLiteral("files_truncated.csv")), damaged));
    const QByteArray before = fileBytes(damaged);
    FileWindow w;
    // The sheet belongs to a file beforehand. Opening the damaged one must drop that path as well,
    // or the next save would put half-read labels into the earlier file.
    w.belongTo(path(QStringLiteral("earlier.csv")));

    w.open(damaged);
    QCOMPARE(w.dialogs().asked.size(), 1);
    QCOMPARE(w.dialogs().asked[0].text, QStringLiteral("一部のデータを読み込めませんでした"));
    // An exclamation rather than the critical icon of a refused file: the readable labels have
    // been taken over, and the clerk is told that some are lacking.
    QCOMPARE(w.dialogs().asked[0].icon, MessageIcon::Exclamation);
    QCOMPARE(record(w.sheet, 12).productName, QStringLiteral("品名12"));
    QCOMPARE(w.view.boxes[EntryBox::ProductName], QStringLiteral("品名1"));
    QCOMPARE(w.sheet.title, QStringLiteral("無題"));
    QVERIFY(w.savePath.isEmpty());
    QCOMPARE(w.view.caption, QStringLiteral("ミルタ入力画面  無題"));

    // Ctrl+S asks for a name instead of overwriting the damaged file; cancelled, nothing changes.
    QVERIFY(!w.save());
    // Two file dialogs so far: the one that opened the file and the one the save brought up.
    QCOMPARE(w.dialogs().fileFilters.size(), 2);
    QCOMPARE(fileBytes(damaged), before);
}

// Calls the command directly, as w.open() would queue an answer and so could not stand for a
// cancelled dialog. Nothing may change, not even the number of times a label was shown.
void TestLabelFileCommands::openCancelled()
{
    FileWindow w;
    record(w.sheet, 1).jan = QStringLiteral("1");
    w.sheet.current = 5;
    const LabelSheet before = w.sheet;
    const QString caption = w.view.caption;
    const int shown = w.shown;
    // No scripted answer: the open dialog is cancelled.
    openLabelFile(w.sheet, w.pattern, w.savePath, w.view);
    QCOMPARE(w.dialogs().fileFilters.size(), 1);
    QVERIFY(w.sheet.records == before.records);
    QCOMPARE(w.sheet.current, qint16(5));
    QCOMPARE(w.view.caption, caption);
    QCOMPARE(w.shown, shown);
    QVERIFY(w.dialogs().asked.isEmpty());
}

void TestLabelFileCommands::fileFiltersMatch()
{
    // The patterns in the parentheses are what Qt's file dialog matches names against.
    const auto patterns = [](const QString &filter) {
        // Takes what lies between the last opening parenthesis and the final character, which has
        // to be the closing one. For "x (*.csv)", nine characters with the parenthesis at 2, that
        // is five characters from 3: "*.csv". Several patterns are separated by spaces.
        const qsizetype open = filter.lastIndexOf(u'(');
        return filter.mid(open + 1, filter.size() - open - 2).split(u' ');
    };
    const QStringList filters = labelFileFilters();
    // The order matters to the checks below: CSV first, text second, all files last.
    QCOMPARE(filters.size(), 3);
    QVERIFY(QDir::match(patterns(filters[0]), QStringLiteral("棚.csv")));
    QVERIFY(!QDir::match(patterns(filters[0]), QStringLiteral("棚.txt")));
    QVERIFY(QDir::match(patterns(filters[1]), QStringLiteral("棚.txt")));
    // "*.*" would hide names without a dot on Linux.
    QVERIFY(QDir::match(patterns(filters[2]), QStringLiteral("棚ラベル")));
    QVERIFY(QDir::match(patterns(filters[2]), QStringLiteral("棚.dat")));
}

void TestLabelFileCommands::saveAsAsksBeforeReplacing_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("No keeps the file") << false;
    QTest::newRow("Yes replaces it") << true;
}

// Saves under the name of a file that holds something else and follows both answers. Yes replaces
// the file and moves the sheet over to it; No must leave the file, the title, the path and the
// current label as they were.
void TestLabelFileCommands::saveAsAsksBeforeReplacing()
{
    QFETCH(bool, yes);
    // The answer is part of the name, so the two rows do not work on the same file.
    const QString existing = path(QStringLiteral("existing-%1.csv").arg(yes));
    {
        // The inner block closes the file before the save, so its bytes are on disk when the
        // command finds it.
        QFile file(existing);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("someone else's data");
    }
    const QString own = path(QStringLiteral("own.csv"));
    FileWindow w;
    record(w.sheet, 2).productName = QStringLiteral("品");
    w.belongTo(own);
    w.sheet.current = 6;
    w.dialogs().yesNoAnswers.append(yes);

    QCOMPARE(w.saveAs(existing), yes);
    QCOMPARE(w.dialogs().asked.size(), 1);
    const AskedMessage &asked = w.dialogs().asked[0];
    QCOMPARE(asked.text, existing + kOverwriteQuestionTail);
    QCOMPARE(asked.title, QStringLiteral("削除"));
    QCOMPARE(asked.icon, MessageIcon::Critical);
    // With No as the default, pressing Enter without reading keeps the existing file.
    QVERIFY(asked.noIsDefault);
    if (yes) {
        QCOMPARE(fileBytes(existing), encodeLabelFile(w.sheet, w.pattern).bytes);
        QCOMPARE(w.sheet.title, existing);
        QCOMPARE(w.savePath, existing);
        // A finished save goes back to label 1, while the refused one stays at label 6.
        QCOMPARE(w.sheet.current, qint16(1));
    } else {
        QCOMPARE(fileBytes(existing), QByteArray("someone else's data"));
        QCOMPARE(w.sheet.title, own);
        QCOMPARE(w.savePath, own);
        QCOMPARE(w.view.caption, windowCaption(own));
        QCOMPARE(w.sheet.current, qint16(6));
        // The overwrite save still goes to the sheet's own file.
        QVERIFY(w.save());
        QVERIFY(QFile::exists(own));
    }
}

// A name that is still free is taken without a question. The new file then becomes the sheet's
// own, as title, path and caption all show.
void TestLabelFileCommands::saveAsNewNameBelongsToIt()
{
    const QString file = path(QStringLiteral("new.csv"));
    FileWindow w;
    record(w.sheet, 1).jan = QStringLiteral("4901234567894");
    QVERIFY(w.saveAs(file));
    QVERIFY(w.dialogs().asked.isEmpty());
    QCOMPARE(w.dialogs().fileFilters.last(), labelFileFilters());
    QCOMPARE(fileBytes(file), encodeLabelFile(w.sheet, w.pattern).bytes);
    QCOMPARE(w.sheet.title, file);
    QCOMPARE(w.savePath, file);
    QCOMPARE(w.view.caption, QStringLiteral("ミルタ入力画面  ") + file);
}

// Both titles mean that the sheet has no file: the one of a new sheet, and the empty one a full
// clear leaves behind.
void TestLabelFileCommands::saveWithoutFileAsksForName_data()
{
    QTest::addColumn<QString>("title");
    QTest::newRow("untitled") << QStringLiteral("無題");
    QTest::newRow("full clear before any file") << QString();
}

void TestLabelFileCommands::saveWithoutFileAsksForName()
{
    QFETCH(QString, title);
    FileWindow w;
    w.sheet.title = title;
    w.view.caption = windowCaption(title);
    // The folder already holds files from earlier tests, so the cancelled save is checked against
    // a listing taken just before.
    const QStringList before = QDir(m_dir.path()).entryList(QDir::Files);

    QVERIFY(!w.save());  // the save dialog, cancelled
    QCOMPARE(w.dialogs().fileFilters.size(), 1);
    QCOMPARE(w.sheet.title, title);
    QCOMPARE(w.view.caption, windowCaption(title));
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), before);

    // The length of the title, 2 or 0, keeps the names of the two rows apart. A shared name would
    // bring up the overwrite question in the second row.
    const QString file = path(QStringLiteral("named-%1.csv").arg(title.size()));
    w.dialogs().saveAnswers.append(file);
    QVERIFY(w.save());
    QCOMPARE(w.sheet.title, file);
    QCOMPARE(w.savePath, file);
}

void TestLabelFileCommands::saveAfterFullClearAsksForName()
{
    // Opened, then emptied by the full clear: the caption names no file, so the save must not
    // quietly replace the 30 labels on disk with empty records.
    const QString file = path(QStringLiteral("cleared.csv"));
    FileWindow w;
    record(w.sheet, 3).productName = QStringLiteral("残す");
    QVERIFY(writeLabelFile(file, w.sheet, w.pattern).written);
    const QByteArray onDisk = fileBytes(file);
    w.belongTo(file);
    // Answers the question the full clear asks; without it the clear would count as refused and
    // the labels would stay.
    w.dialogs().yesNoAnswers.append(true);
    clearSheet(w.sheet, w.view);
    QCOMPARE(w.sheet.title, QString());

    QVERIFY(!w.save());  // the save dialog, cancelled
    QCOMPARE(w.dialogs().fileFilters.size(), 1);
    // The dialog starts in the folder of the file the sheet came from, so the clerk need not look
    // for it again.
    QCOMPARE(w.dialogs().saveStartFolders, QStringList{m_dir.path()});
    QCOMPARE(fileBytes(file), onDisk);
    QCOMPARE(w.sheet.title, QString());
    // The path outlives the clear while the title does not. A save must therefore go by the title
    // as well, since the path alone would lead straight back to the full file.
    QCOMPARE(w.savePath, file);

    const QString other = path(QStringLiteral("cleared-new.csv"));
    w.dialogs().saveAnswers.append(other);
    QVERIFY(w.save());
    QCOMPARE(w.sheet.title, other);
    QCOMPARE(w.view.caption, windowCaption(other));
    QCOMPARE(fileBytes(other), encodeLabelFile(w.sheet, w.pattern).bytes);
    QCOMPARE(fileBytes(file), onDisk);
}

// Each row gives a target, whether it is saved under a new name, a text to add that may be
// impossible to store, and the room on the disk. They cover the three kinds of failure: a path
// that cannot be created, a text that cannot be encoded and a disk that fills up.
void TestLabelFileCommands::failedSaveKeepsEverything_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("saveAs");
    QTest::addColumn<QString>("unsavable");
    QTest::addColumn<qint64>("fullDiskAfter");  // bytes the disk takes; -1: room enough

    // A regular file, used below as if it were a folder, which makes the path beneath it
    // impossible to create.
    const QString regular = path(QStringLiteral("regular"));
    QFile file(regular);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QTest::newRow("save, below a regular file")
        << regular + QStringLiteral("/x.csv") << false << QString() << qint64(-1);
    QTest::newRow("save as, into a missing folder")
        << path(QStringLiteral("missing/x.csv")) << true << QString() << qint64(-1);
    QTest::newRow("save, a character Shift-JIS lacks")
        << path(QStringLiteral("kept.csv")) << false << QStringLiteral("🍣") << qint64(-1);
    QTest::newRow("save as, a character Shift-JIS lacks")
        << path(QStringLiteral("kept-as.csv")) << true << QStringLiteral("🍣") << qint64(-1);
    QTest::newRow("save, disk full at once")
        << path(QStringLiteral("full.csv")) << false << QString() << qint64(0);
    QTest::newRow("save, disk full half way")
        << path(QStringLiteral("half.csv")) << false << QString() << qint64(900);
    // The target is the file the sheet already belongs to, so the overwrite question comes first
    // and the disk runs full after the Yes.
    QTest::newRow("save as over a file, disk full half way")
        << path(QStringLiteral("own.csv")) << true << QString() << qint64(900);
}

// Gives the sheet a file where possible, changes label 8 and lets the save fail. Afterwards the
// window must still hold the change and the disk the earlier content, so that the clerk can try
// again elsewhere.
void TestLabelFileCommands::failedSaveKeepsEverything()
{
    QFETCH(QString, target);
    QFETCH(bool, saveAs);
    QFETCH(QString, unsavable);
    QFETCH(qint64, fullDiskAfter);

    // For a plain save the target is the sheet's own file; for a save under a name the sheet
    // belongs to own.csv and the target is given separately.
    const QString own = saveAs ? path(QStringLiteral("own.csv")) : target;
    FileWindow w;
    record(w.sheet, 1).productName = QStringLiteral("一");
    writeLabelFile(own, w.sheet, w.pattern);  // the file the sheet belongs to, where it can be
    w.belongTo(own);
    // Read after the first write and before the change to label 8. Where the path cannot be
    // created both readings are empty, and must be so again at the end.
    const QByteArray ownBefore = fileBytes(own);
    const QByteArray targetBefore = fileBytes(target);
    record(w.sheet, 8).productName = QStringLiteral("寿司") + unsavable;
    w.sheet.current = 8;
    // Makes sure that the last message looked at below comes from the failing save.
    w.dialogs().asked.clear();

    w.dialogs().yesNoAnswers.append(true);  // should the target exist
    {
        // The full disk lasts for this block alone. It has to be gone before the files are read
        // again and before the next row writes its own.
        std::optional<FullDiskForTesting> fullDisk;
        if (fullDiskAfter >= 0)
            fullDisk.emplace(fullDiskAfter);
        QVERIFY(!(saveAs ? w.saveAs(target) : w.save()));
    }
    // The last message and not the first, because a save over an existing file asks its question
    // before the error appears.
    QCOMPARE(w.dialogs().asked.last().kind, QStringLiteral("message"));
    QCOMPARE(w.dialogs().asked.last().title, QStringLiteral("エラー"));
    QCOMPARE(w.dialogs().asked.last().icon, MessageIcon::Critical);
    if (!unsavable.isEmpty())
        QVERIFY(w.dialogs().asked.last().text.contains(QStringLiteral("ラベル 8 の品名")));
    if (fullDiskAfter >= 0) {
        const QString text = w.dialogs().asked.last().text;
        QVERIFY2(text.contains(QDir::toNativeSeparators(target)), qPrintable(text));
        // The reason is taken from the system's own text for a full disk, so the check does not
        // depend on the language the test runs in.
        QVERIFY2(text.contains(QString::fromLocal8Bit(std::strerror(ENOSPC))), qPrintable(text));
    }
    QCOMPARE(w.sheet.title, own);
    QCOMPARE(w.savePath, own);
    QCOMPARE(w.view.caption, windowCaption(own));
    QCOMPARE(w.sheet.current, qint16(8));
    QCOMPARE(record(w.sheet, 8).productName, QStringLiteral("寿司") + unsavable);
    QCOMPARE(fileBytes(own), ownBefore);
    // Holds for the rows that run out of room half way too: a partly written file must never take
    // the place of the old one.
    QCOMPARE(fileBytes(target), targetBefore);
}

void TestLabelFileCommands::saveShowsLabelOne_data()
{
    QTest::addColumn<EntryBox>("box");
    QTest::newRow("caret in Text1") << EntryBox::Jan;
    QTest::newRow("caret in Text3") << EntryBox::ProductName;
}

// Types into label 7 without storing, then saves. The text has to reach label 7 before the save
// moves on to label 1; in the other order it would land in label 1 and be written to the file
// there.
void TestLabelFileCommands::saveShowsLabelOne()
{
    QFETCH(EntryBox, box);
    FileWindow w;
    w.belongTo(path(QStringLiteral("seven.csv")));
    record(w.sheet, 1) = {QStringLiteral("4901234567894"),
                          QStringLiteral("メ"),
                          QStringLiteral("一番"),
                          QStringLiteral(""),
                          QStringLiteral(""),
                          QStringLiteral("100")};
    w.sheet.current = 7;
    w.view.rerunJanBoxFocus();
    w.view.moveFocusTo(box);
    // Changes the box alone. The record of label 7 does not have the text until the box is stored.
    w.view.boxes[box] = QStringLiteral("49012345");  // typed into label 7, not yet stored

    w.storeFocusedBox();
    QVERIFY(w.save());
    // Seven of the eight characters are compared, so the check holds for both boxes whatever
    // becomes of the last digit when a JAN code is stored.
    QCOMPARE(recordField(record(w.sheet, 7), box).left(7), QStringLiteral("4901234"));
    QVERIFY(record(w.sheet, 1)
            == (LabelRecord{QStringLiteral("4901234567894"), QStringLiteral("メ"),
                            QStringLiteral("一番"), QStringLiteral(""), QStringLiteral(""),
                            QStringLiteral("100")}));
    QCOMPARE(w.sheet.current, qint16(1));
    QCOMPARE(w.view.boxes[EntryBox::Jan], QStringLiteral("4901234567894"));
    QCOMPARE(w.view.boxes[EntryBox::ProductName], QStringLiteral("一番"));
    QCOMPARE(w.view.counter, counterText(1));
    QCOMPARE(lastFrame(w.view.surface), frameOf(1, w.geometry));
    QVERIFY(w.view.focus == EntryBox::Jan);
    // What was saved is label 7 as typed and label 1 as it was.
    const LabelFileContents saved = readLabelFile(w.savePath, LayoutPattern{});
    QVERIFY(saved.records == w.sheet.records);
}

void TestLabelFileCommands::newSheet()
{
    const QString file = path(QStringLiteral("old-sheet.csv"));
    FileWindow w;
    record(w.sheet, 1).productName = QStringLiteral("残す");
    // Gives the sheet a title and a path but writes nothing, so the file does not exist. The last
    // check of this test depends on that.
    w.belongTo(file);
    w.sheet.current = 4;

    // The qualified name is needed, as inside this slot a plain newSheet would mean the slot
    // itself. With no answer queued, the question counts as answered No and the sheet stays.
    shelflabels::newSheet(w.sheet, w.savePath, w.view);  // answered No
    QCOMPARE(w.dialogs().asked.last().text, QStringLiteral("データを全部クリアしますか？"));
    QCOMPARE(record(w.sheet, 1).productName, QStringLiteral("残す"));
    QCOMPARE(w.sheet.title, file);

    w.dialogs().yesNoAnswers.append(true);
    shelflabels::newSheet(w.sheet, w.savePath, w.view);
    QVERIFY(w.sheet.records == LabelSheet{}.records);
    QCOMPARE(w.view.boxes[EntryBox::ProductName], QString());
    QCOMPARE(w.sheet.current, qint16(4));  // as the full clear leaves it
    QCOMPARE(w.sheet.title, QStringLiteral("無題"));
    // Unlike the full clear, which leaves the path in place, a new sheet gives it up together with
    // the title.
    QVERIFY(w.savePath.isEmpty());
    QCOMPARE(w.view.caption, QStringLiteral("ミルタ入力画面  無題"));
    QCOMPARE(lastFrame(w.view.surface), frameOf(4, w.geometry));

    // The next save asks for a name: the file the sheet came from is not replaced.
    QVERIFY(!w.save());
    QCOMPARE(w.dialogs().fileFilters.size(), 1);
    QVERIFY(!QFile::exists(file));
}

// Creates an application object with GUI support, unlike the label file's own test, since the
// commands here work on boxes, focus and a preview.
QTEST_MAIN(TestLabelFileCommands)
#include "tst_labelfilecommands.moc"

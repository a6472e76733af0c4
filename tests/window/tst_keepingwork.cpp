// Nothing the clerk typed is lost in the real window: the title's marker follows what differs
// from the file, the save question comes before the program ends or another file replaces the
// sheet, every change can be undone, and a killed program's sheet comes back at the next start.

#include "EntryWindowDriver.h"
#include "files/LabelFile.h"
#include "files/Recovery.h"
#include "pattern/PatternDefaults.h"
#include "startup/Startup.h"
#include "textio/TextFile.h"
#include "window/LauncherForm.h"
#include "window/ProgramEnd.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QUndoStack>

using namespace shelflabels;

Q_DECLARE_METATYPE(SaveAnswer)

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void trigger(LabelEntryForm &form, const char *action)
{
    form.findChild<QAction *>(QString::fromUtf8(action))->trigger();
}

// Labels put in as a file would, made one step by a command that changes nothing itself.
void fillAndSettle(EntryWindowDriver &w, int from, int to)
{
    fillLabels(w.form.sheet(), from, to);
    w.click("プレビュー");
}

LayoutPattern startupPattern()
{
    LayoutPattern pattern;
    SheetGeometry geometry;
    applyStartupDefaults(pattern, geometry);
    return pattern;
}

const QString kSaveQuestion = QStringLiteral("保存しますか？");

}  // namespace

class TestKeepingWork : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void changedMeansDifferentFromTheFile();
    void endingTheProgramAsks_data();
    void endingTheProgramAsks();
    void closingOnlyTheEntryWindowAsksNothing();
    void printPositionIsNoChangeOfTheSheet_data();
    void printPositionIsNoChangeOfTheSheet();
    void undoMenuNamesItsStep_data();
    void undoMenuNamesItsStep();
    void oneUndoTakesBackAnOverwriteAfterSaving();
    void openingOverAChangedSheetAsksFirst_data();
    void openingOverAChangedSheetAsksFirst();
    void oneUndoTakesBackEachChange_data();
    void oneUndoTakesBackEachChange();
    void undoGoesBackAHundredSteps();
    void undoTakesBackUnstoredTypingFirst();
    void undoTakesBackTypingTheBoxCutOrCleaned_data();
    void undoTakesBackTypingTheBoxCutOrCleaned();
    void longTextsFromAFileStayWhole();
    void recoveryFileFollowsTheSheet();
    void killedProgramsSheetComesBack_data();
    void killedProgramsSheetComesBack();
    void damagedRecoveryFileIsSetAside();

private:
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // A label file holding the sample records from to to.
    QString sampleFile(const QString &name, int from, int to) const
    {
        LabelSheet sheet;
        fillLabels(sheet, from, to);
        const QString file = path(name);
        writeLabelFile(file, sheet, startupPattern());
        return file;
    }
};

void TestKeepingWork::initTestCase()
{
    qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toUtf8());
    setUpApplication(*qApp);
}

void TestKeepingWork::changedMeansDifferentFromTheFile()
{
    EntryWindowDriver w;
    QVERIFY(!w.form.isWindowModified());
    w.typeAndEnter(QStringLiteral("4901234567894"));
    QVERIFY(w.form.isWindowModified());
    // Typed back to what it was: no change, whatever keys were pressed.
    w.click("cmdfirst");
    QTest::keyClick(w.focusedBox(), Qt::Key_Backspace);  // the whole text is selected
    w.enter();
    QVERIFY(!w.form.document().hasUnsavedChanges());
    QVERIFY(!w.form.isWindowModified());

    w.typeAndEnter(QStringLiteral("メーカ"));
    QVERIFY(w.form.isWindowModified());
    const QString file = path(QStringLiteral("marked.csv"));
    w.dialogs.saveAnswers.append(file);
    trigger(w.form, "U_SAVE");
    QVERIFY(!w.form.isWindowModified());
    QCOMPARE(w.form.windowTitle(), windowCaption(file) + QStringLiteral("[*]"));
    w.click("削除");  // answered No: nothing changes
    QVERIFY(!w.form.isWindowModified());
}

void TestKeepingWork::endingTheProgramAsks_data()
{
    QTest::addColumn<SaveAnswer>("answer");
    QTest::addColumn<bool>("nameGiven");  // in the save dialog 保存 opens
    QTest::addColumn<bool>("ends");
    QTest::newRow("保存") << SaveAnswer::Save << true << true;
    QTest::newRow("保存, name dialog cancelled") << SaveAnswer::Save << false << false;
    QTest::newRow("保存しない") << SaveAnswer::DontSave << false << true;
    QTest::newRow("キャンセル") << SaveAnswer::Cancel << false << false;
}

void TestKeepingWork::endingTheProgramAsks()
{
    QFETCH(SaveAnswer, answer);
    QFETCH(bool, nameGiven);
    QFETCH(bool, ends);
    const QString file =
        path(QStringLiteral("at-end-%1.csv").arg(QString::fromUtf8(QTest::currentDataTag())));

    EntryWindowDriver w;
    const ProgramEndGuard guard(w.form);
    // A sheet that was never changed ends without a word.
    QVERIFY(w.form.close());
    QVERIFY(w.dialogs.asked.isEmpty());
    w.form.openFromLauncher();

    w.type(QStringLiteral("4901234567894"));  // in the box, not yet stored
    w.dialogs.saveQuestionAnswers.append(answer);
    if (nameGiven)
        w.dialogs.saveAnswers.append(file);
    QCOMPARE(w.form.close(), ends);
    QVERIFY(!w.dialogs.asked.isEmpty());
    QCOMPARE(w.dialogs.asked.first().kind, QStringLiteral("save"));
    QCOMPARE(w.dialogs.asked.first().text, kSaveQuestion);
    QCOMPARE(w.form.isVisible(), !ends);
    QCOMPARE(record(w.form.sheet(), 1).jan, QStringLiteral("4901234567894"));
    QCOMPARE(QFile::exists(file), nameGiven);
    // Saved or let go, the recovery file has nothing left to keep.
    QCOMPARE(w.form.document().recoveryNoLongerNeeded(), ends);
    if (nameGiven)
        QCOMPARE(readLabelFile(file, LayoutPattern{}).records[0].jan,
                 QStringLiteral("4901234567894"));
}

void TestKeepingWork::printPositionIsNoChangeOfTheSheet_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::newRow("moved") << QStringList{QStringLiteral("xプラス"), QStringLiteral("yマイナス")};
    QTest::newRow("moved and kept with pt保存")
        << QStringList{QStringLiteral("xプラス"), QStringLiteral("pt保存")};
}

// The print position belongs to the printer: moving it and keeping it as the default on an empty
// untitled sheet leaves "無題" unmarked, and ending the program asks nothing about the sheet.
void TestKeepingWork::printPositionIsNoChangeOfTheSheet()
{
    QFETCH(QStringList, clicks);
    EntryWindowDriver w;
    const ProgramEndGuard guard(w.form);
    const double originBefore = w.form.geometry().originX;
    for (const QString &name : clicks) {
        w.dialogs.yesNoAnswers.append(true);  // pt保存's question
        w.click(name.toUtf8().constData());
    }
    QCOMPARE(w.form.geometry().originX, originBefore + 1);
    QVERIFY(!w.form.document().hasUnsavedChanges());
    QVERIFY(!w.form.isWindowModified());
    QCOMPARE(w.form.windowTitle(), windowCaption(kUntitled) + QStringLiteral("[*]"));
    w.dialogs.asked.clear();
    QVERIFY(w.form.close());
    QVERIFY(w.dialogs.asked.isEmpty());
    // Still a step to undo, as every change of the window is; pt保存 makes none.
    trigger(w.form, "元に戻す");
    QCOMPARE(w.form.geometry().originX,
             clicks.contains(QStringLiteral("pt保存")) ? originBefore : originBefore + 1);
}

void TestKeepingWork::undoMenuNamesItsStep_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("step");
    QTest::newRow("削除") << "削除"
                          << "削除";
    QTest::newRow("挿入") << "挿入"
                          << "挿入";
    QTest::newRow("a nudge") << "jan_上"
                             << "JANコードの位置";
    QTest::newRow("print position") << "xプラス"
                                    << "印字位置";
    QTest::newRow("typing") << ""
                            << "入力";
}

void TestKeepingWork::undoMenuNamesItsStep()
{
    QFETCH(QString, command);
    QFETCH(QString, step);
    EntryWindowDriver w;
    fillAndSettle(w, 1, 5);
    QAction *undo = w.form.findChild<QAction *>(QStringLiteral("元に戻す"));
    QAction *redo = w.form.findChild<QAction *>(QStringLiteral("やり直し"));
    w.dialogs.yesNoAnswers.append(true);
    if (command.isEmpty())
        w.typeAndEnter(QStringLiteral("4901234567894"));
    else
        w.click(command.toUtf8().constData());
    QCOMPARE(undo->text(), QStringLiteral("元に戻す: ") + step);
    trigger(w.form, "元に戻す");
    QCOMPARE(redo->text(), QStringLiteral("やり直し: ") + step);
}

// After a save label 1 is current with its JAN selected; what the clerk then types over it is
// one step, and one Ctrl+Z brings label 1 back.
void TestKeepingWork::oneUndoTakesBackAnOverwriteAfterSaving()
{
    EntryWindowDriver w;
    fillAndSettle(w, 1, 8);
    w.showLabel(6);
    const LabelRecord first = record(w.form.sheet(), 1);
    w.dialogs.saveAnswers.append(path(QStringLiteral("saved-mid-sheet.csv")));
    trigger(w.form, "U_SAVE");
    QCOMPARE(w.form.sheet().current, qint16(1));
    QCOMPARE(w.form.logicalFocus(), std::optional<EntryBox>(EntryBox::Jan));
    QCOMPARE(w.focusedBox()->selectedText(), first.jan);

    w.typeAndEnter(QStringLiteral("4901234567894"));
    QCOMPARE(record(w.form.sheet(), 1).jan, QStringLiteral("4901234567894"));
    trigger(w.form, "元に戻す");
    QCOMPARE(record(w.form.sheet(), 1), first);
    QVERIFY(!w.form.document().hasUnsavedChanges());
}

void TestKeepingWork::closingOnlyTheEntryWindowAsksNothing()
{
    ScriptedDialogs dialogs;
    LabelEntryForm entry(&dialogs);
    LauncherForm launcher(dialogs, [&entry] { entry.openFromLauncher(); });
    const ProgramEndGuard guard(entry);
    launcher.show();
    // The entry window never opened: nothing to lose, nothing asked.
    QVERIFY(launcher.close());
    QVERIFY(dialogs.asked.isEmpty());
    launcher.show();
    entry.openFromLauncher();
    record(entry.sheet(), 3).productName = QStringLiteral("残る");
    entry.findChild<QPushButton *>(QStringLiteral("プレビュー"))->click();

    // The records survive in the window the launcher opens again.
    QVERIFY(entry.close());
    QVERIFY(dialogs.asked.isEmpty());
    // Then the launcher is the last window: the program would end.
    dialogs.saveQuestionAnswers.append(SaveAnswer::Cancel);
    QVERIFY(!launcher.close());
    QCOMPARE(dialogs.asked.size(), 1);
    QCOMPARE(dialogs.asked.first().text, kSaveQuestion);
    QVERIFY(launcher.isVisible());
    dialogs.saveQuestionAnswers.append(SaveAnswer::DontSave);
    QVERIFY(launcher.close());
}

void TestKeepingWork::openingOverAChangedSheetAsksFirst_data()
{
    QTest::addColumn<SaveAnswer>("answer");
    QTest::addColumn<bool>("opened");
    QTest::newRow("キャンセル") << SaveAnswer::Cancel << false;
    QTest::newRow("保存しない") << SaveAnswer::DontSave << true;
}

void TestKeepingWork::openingOverAChangedSheetAsksFirst()
{
    QFETCH(SaveAnswer, answer);
    QFETCH(bool, opened);
    const QString other = sampleFile(QStringLiteral("other.csv"), 1, 2);

    EntryWindowDriver w;
    w.typeAndEnter(QStringLiteral("4901234567894"));
    w.dialogs.saveQuestionAnswers.append(answer);
    w.dialogs.openAnswers.append(other);
    trigger(w.form, "f_open");
    QVERIFY(!w.dialogs.asked.isEmpty());
    QCOMPARE(w.dialogs.asked.first().text, kSaveQuestion);
    QCOMPARE(w.dialogs.fileFilters.size(), opened ? 1 : 0);  // the open dialog comes after
    QCOMPARE(record(w.form.sheet(), 1).jan,
             opened ? sampleRecord(1).jan : QStringLiteral("4901234567894"));
    QCOMPARE(w.form.isWindowModified(), !opened);
}

void TestKeepingWork::oneUndoTakesBackEachChange_data()
{
    QTest::addColumn<QString>("command");  // a button, or a menu item after "menu:"
    QTest::addColumn<bool>("yes");         // the command's question answered Yes
    QTest::newRow("削除") << "削除" << true;
    QTest::newRow("１項目を全コピー") << "全コピー" << false;
    QTest::newRow("クリア") << "クリア" << false;
    QTest::newRow("挿入") << "挿入" << false;
    QTest::newRow("前のデータをコピーする") << "コピー" << false;
    QTest::newRow("全画面クリア") << "全クリア" << true;
    QTest::newRow("show toggle") << "品名表示" << false;
    QTest::newRow("nudge") << "jan_上" << false;
    QTest::newRow("underline") << "品名U表示" << false;
    QTest::newRow("font") << "品名フォント切替" << false;
    QTest::newRow("colour") << "品名_color" << false;
    QTest::newRow("border") << "縁取" << false;
    QTest::newRow("デフォルト") << "デフォルト" << true;
    QTest::newRow("print position") << "xプラス" << false;
    QTest::newRow("新規作成") << "menu:KURIA" << true;
    QTest::newRow("ファィルを開く") << "menu:f_open" << false;
}

void TestKeepingWork::oneUndoTakesBackEachChange()
{
    QFETCH(QString, command);
    QFETCH(bool, yes);
    const QString opened = sampleFile(QStringLiteral("undo-open.csv"), 20, 22);

    EntryWindowDriver w;
    fillAndSettle(w, 1, 12);
    w.showLabel(6);
    w.form.pattern().style(LabelElement::Jan).offsetX = 3;
    const QString fileBefore = QStringLiteral("/tmp/before.csv");
    w.form.sheet().title = fileBefore;
    w.form.savePath() = fileBefore;
    w.click("プレビュー");
    const LabelSheet sheetBefore = w.form.sheet();
    const LayoutPattern patternBefore = w.form.pattern();
    const int steps = w.form.document().undoStack().index();
    const QImage pictureBefore = w.form.picture().image();
    const SheetGeometry geometryBefore = w.form.geometry();

    w.dialogs.yesNoAnswers.append(yes);
    w.dialogs.saveQuestionAnswers.append(SaveAnswer::DontSave);
    w.dialogs.openAnswers.append(opened);
    w.dialogs.fontAnswers.append(FontChoice{QStringLiteral("IPAGothic"), 20, true, false});
    w.dialogs.colourAnswers.append(Colour(0x00336699));
    if (command.startsWith(QStringLiteral("menu:")))
        trigger(w.form, command.mid(5).toUtf8().constData());
    else
        w.click(command.toUtf8().constData());
    const LabelSheet sheetAfter = w.form.sheet();
    const LayoutPattern patternAfter = w.form.pattern();
    QVERIFY(!(sheetAfter.records == sheetBefore.records && patternAfter == patternBefore));
    QCOMPARE(w.form.document().undoStack().index(), steps + 1);

    trigger(w.form, "元に戻す");
    QVERIFY(w.form.sheet().records == sheetBefore.records);
    QCOMPARE(w.form.pattern(), patternBefore);
    QCOMPARE(w.form.sheet().title, fileBefore);
    QCOMPARE(w.form.geometry().originX, geometryBefore.originX);
    QCOMPARE(w.form.geometry().originY, geometryBefore.originY);
    // The label the change touched is shown: boxes, counter.
    const qint16 shown = w.form.sheet().current;
    QCOMPARE(w.text(EntryBox::ProductName), record(sheetBefore, shown).productName);
    QCOMPARE(w.counter(), counterText(shown));
    QCOMPARE(w.form.logicalFocus(), std::optional<EntryBox>(EntryBox::Jan));
    // Where the change was on the label shown before, the preview is as it was, frame and all.
    if (shown == 6)
        QVERIFY(w.form.picture().image() == pictureBefore);

    trigger(w.form, "やり直し");
    QVERIFY(w.form.sheet().records == sheetAfter.records);
    QCOMPARE(w.form.pattern(), patternAfter);
    QCOMPARE(w.form.sheet().title, sheetAfter.title);
}

void TestKeepingWork::undoGoesBackAHundredSteps()
{
    EntryWindowDriver w;
    QCOMPARE(w.form.findChild<QAction *>(QStringLiteral("元に戻す"))->shortcut(),
             QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(w.form.findChild<QAction *>(QStringLiteral("やり直し"))->shortcut(),
             QKeySequence(Qt::CTRL | Qt::Key_Y));
    // 120 stored fields: 20 labels of six texts.
    for (int n = 1; n <= 20; ++n)
        w.typeLabel(sampleRecord(n));
    QCOMPARE(sampleNumbers(w.form.sheet()).mid(0, 21), numbers(1, 20) << 0);
    for (int i = 0; i < 102; ++i)
        trigger(w.form, "元に戻す");
    // 18 fields are left: labels 1 to 3.
    QCOMPARE(sampleNumbers(w.form.sheet()).mid(0, 4), numbers(1, 3) << 0);
    QCOMPARE(w.form.sheet().current, qint16(4));
    for (int i = 0; i < 102; ++i)
        trigger(w.form, "やり直し");
    QCOMPARE(sampleNumbers(w.form.sheet()).mid(0, 21), numbers(1, 20) << 0);
}

void TestKeepingWork::undoTakesBackUnstoredTypingFirst()
{
    EntryWindowDriver w;
    w.typeAndEnter(QStringLiteral("4901234567894"));
    w.typeAndEnter(QStringLiteral("メーカ"));
    w.type(QStringLiteral("abc"));  // in the product name box, not yet stored
    const int steps = w.form.document().undoStack().index();
    trigger(w.form, "元に戻す");
    QCOMPARE(w.text(EntryBox::ProductName), QString());
    QCOMPARE(w.form.logicalFocus(), std::optional<EntryBox>(EntryBox::ProductName));
    QCOMPARE(w.form.document().undoStack().index(), steps);
    QCOMPARE(record(w.form.sheet(), 1).maker, QStringLiteral("メーカ"));
    // Nothing of the box's own is left: the next undo is the sheet's.
    trigger(w.form, "元に戻す");
    QCOMPARE(record(w.form.sheet(), 1).maker, QString());
    QCOMPARE(record(w.form.sheet(), 1).jan, QStringLiteral("4901234567894"));

    // A JAN from a file with a wrong check digit, typed over and taken back: only looked at
    // again, the box stores it as it came, without the completion typing would get.
    record(w.form.sheet(), 2).jan = QStringLiteral("4901234567890");
    w.showLabel(2);
    w.type(QStringLiteral("1"));
    trigger(w.form, "元に戻す");
    QCOMPARE(w.text(EntryBox::Jan), QStringLiteral("4901234567890"));
    w.enter();
    QCOMPARE(record(w.form.sheet(), 2).jan, QStringLiteral("4901234567890"));
}

void TestKeepingWork::undoTakesBackTypingTheBoxCutOrCleaned_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("shown");

    QTest::newRow("keys past the maker's limit")
        << int(EntryBox::Maker) << QStringLiteral("メ") << "abcdefg"
        << "" << QStringLiteral("メabcde");
    QTest::newRow("a pasted line break") << int(EntryBox::ProductName) << ""
                                         << ""
                                         << "a\r\nb"
                                         << "a b";
    QTest::newRow("typing, then a paste past the limit") << int(EntryBox::Maker) << ""
                                                         << "ab"
                                                         << "cdefgh"
                                                         << "abcdef";
}

void TestKeepingWork::undoTakesBackTypingTheBoxCutOrCleaned()
{
    QFETCH(int, box);
    QFETCH(QString, before);
    QFETCH(QString, typed);
    QFETCH(QString, pasted);
    QFETCH(QString, shown);

    // A box that holds typing back or cleans a paste is still a text box: Ctrl+Z takes that
    // typing back where the caret is, and the sheet's own steps stay untouched.
    EntryWindowDriver w;
    recordField(record(w.form.sheet(), 1), EntryBox(box)) = before;
    w.showLabel(1);
    w.enterUntil(EntryBox(box));
    QTest::keyClick(w.focusedBox(), Qt::Key_End);
    w.type(typed);
    if (!pasted.isEmpty()) {
        QApplication::clipboard()->setText(pasted);
        w.focusedBox()->paste();
    }
    QCOMPARE(w.text(EntryBox(box)), shown);
    const int steps = w.form.document().undoStack().index();

    trigger(w.form, "元に戻す");
    if (!typed.isEmpty() && !pasted.isEmpty()) {
        // The paste goes back first, the keys after it.
        QCOMPARE(w.text(EntryBox(box)), before + typed);
        trigger(w.form, "元に戻す");
    }
    QCOMPARE(w.text(EntryBox(box)), before);
    QCOMPARE(w.form.logicalFocus(), std::optional<EntryBox>(EntryBox(box)));
    QCOMPARE(w.form.document().undoStack().index(), steps);
    QCOMPARE(recordField(record(w.form.sheet(), 1), EntryBox(box)), before);

    while (w.focusedBox()->isRedoAvailable())
        trigger(w.form, "やり直し");
    QCOMPARE(w.text(EntryBox(box)), shown);
    QCOMPARE(w.form.document().undoStack().index(), steps);
}

void TestKeepingWork::longTextsFromAFileStayWhole()
{
    const QString file = path(QStringLiteral("long.csv"));
    LabelSheet sheet;
    record(sheet, 1).productName = QString(40000, u'長');
    record(sheet, 1).spec = QString(33000, u'x');
    QVERIFY(writeLabelFile(file, sheet, startupPattern()).written);
    const QByteArray before = fileBytes(file);

    EntryWindowDriver w;
    w.form.openFile(file);
    QCOMPARE(w.text(EntryBox::ProductName).size(), 40000);
    for (int i = 0; i < 6; ++i)
        w.enter();  // every box of label 1 stores what it shows
    const QString copy = path(QStringLiteral("long-copy.csv"));
    w.dialogs.saveAnswers.append(copy);
    trigger(w.form, "N_SAVE");
    QCOMPARE(fileBytes(copy), before);
}

void TestKeepingWork::recoveryFileFollowsTheSheet()
{
    QTemporaryDir state;
    RecoveryStore store(state.path());
    EntryWindowDriver w;
    w.form.document().keepRecoveryIn(&store);
    w.form.document().writeRecoveryNow();
    QVERIFY(!QFile::exists(store.path()));  // nothing to recover yet

    w.typeAndEnter(QStringLiteral("4901234567894"));
    w.type(QStringLiteral("メーカ"));  // in the box, not yet stored
    w.form.document().writeRecoveryNow();
    const QByteArray kept = fileBytes(store.path());
    RecoveryContents read = parseRecoveryFile(kept, LayoutPattern{});
    QVERIFY(read.whole);
    QCOMPARE(read.sheet.records[0].jan, QStringLiteral("4901234567894"));
    QCOMPARE(read.sheet.records[0].maker, QStringLiteral("メーカ"));

    // A full disk leaves the file as it was and says so where the clerk looks.
    w.enter();
    w.type(QStringLiteral("一番"));
    {
        const FullDiskForTesting fullDisk(10);
        w.form.document().writeRecoveryNow();
    }
    QCOMPARE(fileBytes(store.path()), kept);
    QVERIFY(w.form.statusBar()->currentMessage().contains(QStringLiteral("復元用")));
    w.form.document().writeRecoveryNow();
    QVERIFY(w.form.statusBar()->currentMessage().isEmpty());

    // Saved: everything is in its file and nothing is left to recover.
    const QString file = path(QStringLiteral("recovered-then-saved.csv"));
    w.dialogs.saveAnswers.append(file);
    trigger(w.form, "U_SAVE");
    w.form.document().writeRecoveryNow();
    QVERIFY(!QFile::exists(store.path()));
    read = parseRecoveryFile(encodeRecoveryFile(w.form.sheet(), w.form.pattern(),
                                                {w.form.sheet().title, w.form.savePath()}),
                             LayoutPattern{});
    QCOMPARE(read.files.title, file);
}

void TestKeepingWork::killedProgramsSheetComesBack_data()
{
    QTest::addColumn<bool>("restore");
    QTest::addColumn<bool>("fromFile");  // the killed run had opened a file from its command line
    QTest::newRow("はい, untitled") << true << false;
    QTest::newRow("はい, an opened file") << true << true;
    QTest::newRow("いいえ") << false << true;
}

void TestKeepingWork::killedProgramsSheetComesBack()
{
    QFETCH(bool, restore);
    QFETCH(bool, fromFile);
    const QString opened = sampleFile(QStringLiteral("killed-run.csv"), 20, 22);
    const QString program =
        QCoreApplication::applicationDirPath() + QStringLiteral("/../../src/cli/shelflabels");
    QVERIFY2(QFile::exists(program), qPrintable(program));
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const char *name :
         {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
        env.insert(QString::fromLatin1(name), home.filePath(QString::fromLatin1(name)));
    const QString folder = home.filePath(QStringLiteral("XDG_DATA_HOME/shelflabels"));
    // Two labels as a clerk types them, the second with its price still in the box.
    env.insert(
        QStringLiteral("SHELFLABELS_TEST_TYPING"),
        QStringLiteral("4901234567894\nメーカ\n一番\n\n\n100\n4912345678904\n\n二番\n\n\n250"));

    QProcess child;
    child.setProcessEnvironment(env);
    child.start(program, fromFile ? QStringList{opened} : QStringList{});
    QVERIFY(child.waitForStarted());
    // The program keeps its sheet within seconds; wait until the file holds both labels.
    const auto recovered = [&]() -> RecoveryContents {
        const QStringList files = QDir(folder).entryList({QStringLiteral("recovery-*.csv")});
        if (files.isEmpty())
            return {};
        return parseRecoveryFile(fileBytes(QDir(folder).filePath(files.first())), LayoutPattern{});
    };
    const auto bothLabels = [&] {
        const RecoveryContents c = recovered();
        return c.whole && c.sheet.records[0].productName == QStringLiteral("一番")
               && c.sheet.records[1].price == QStringLiteral("250");
    };
    QVERIFY2(QTest::qWaitFor(bothLabels, 60000), child.readAllStandardError().constData());
    const RecoveryContents left = recovered();
    child.kill();  // SIGKILL: no normal end
    QVERIFY(child.waitForFinished());
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    ScriptedDialogs dialogs;
    dialogs.yesNoAnswers.append(restore);
    LabelEntryForm entry(&dialogs);
    RecoveryStore store(folder);
    QVERIFY(!store.open());
    entry.document().keepRecoveryIn(&store);
    offerRecovery(entry, store);
    QCOMPARE(dialogs.asked.size(), 1);
    QCOMPARE(dialogs.asked.first().text, kRecoveryQuestion);
    QVERIFY(entry.isVisible());
    const LabelRecord first = record(entry.sheet(), 1);
    const LabelRecord second = record(entry.sheet(), 2);
    if (restore) {
        QCOMPARE(first.jan, QStringLiteral("4901234567894"));
        QCOMPARE(first.maker, QStringLiteral("メーカ"));
        QCOMPARE(first.productName, QStringLiteral("一番"));
        QCOMPARE(first.price, QStringLiteral("100"));
        QCOMPARE(second.jan, QStringLiteral("4912345678904"));
        QCOMPARE(second.productName, QStringLiteral("二番"));
        QCOMPARE(second.price, QStringLiteral("250"));
        QVERIFY(entry.isWindowModified());
        QCOMPARE(entry.sheet().title, fromFile ? opened : kUntitled);
        QCOMPARE(entry.savePath(), fromFile ? opened : QString());
        QCOMPARE(entry.geometry().originX, left.files.originX);
        QCOMPARE(entry.geometry().originY, left.files.originY);
        QCOMPARE(record(entry.sheet(), 20), fromFile ? sampleRecord(20) : LabelRecord{});
    } else {
        QVERIFY(entry.sheet().records == LabelSheet{}.records);
        QVERIFY(!entry.isWindowModified());
    }
    // Offered once: the file the killed run left is gone either way.
    QVERIFY(store.leftBehind().isEmpty());
    QCOMPARE(QFile::exists(store.path()), restore);  // a restored sheet is this run's to keep
    store.discard();
}

void TestKeepingWork::damagedRecoveryFileIsSetAside()
{
    QTemporaryDir state;
    QFile damaged(state.filePath(QStringLiteral("recovery-1-1.csv")));
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray("\"\x83\x7e\x83\x8b\x83\x5e\"\r\n\" 1\",\"490", 20));
    damaged.close();

    ScriptedDialogs dialogs;
    LabelEntryForm entry(&dialogs);
    RecoveryStore store(state.path());
    offerRecovery(entry, store);
    QCOMPARE(dialogs.asked.size(), 1);
    QCOMPARE(dialogs.asked.first().kind, QStringLiteral("message"));
    QVERIFY2(dialogs.asked.first().text.contains(QStringLiteral("復元できませんでした")),
             qPrintable(dialogs.asked.first().text));
    QVERIFY(entry.sheet().records == LabelSheet{}.records);
    QVERIFY(store.leftBehind().isEmpty());
    QCOMPARE(QDir(state.path()).entryList({QStringLiteral("*.damaged")}).size(), 1);
}

QTEST_MAIN(TestKeepingWork)
#include "tst_keepingwork.moc"

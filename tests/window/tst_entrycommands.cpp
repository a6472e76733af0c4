// The record commands in the real window: clicks on the buttons, answers from scripted dialogs,
// and what the sheet, the boxes, the counter and the caption show afterwards.

#include "EntryWindowDriver.h"
#include "RecordCommandCases.h"
#include "startup/Startup.h"

#include <QApplication>
#include <QTemporaryDir>

using namespace shelflabels;

class TestEntryCommands : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void buttons_data();
    void buttons();
    void copyWithoutProductNameAboveDoesNothing();
    void copyByMnemonicFromMakerBox();
    void typingGoesOnAfterMnemonicWithNothingToCopy();
    void oneRedrawPerStep_data();
    void oneRedrawPerStep();

private:
    QTemporaryDir m_config;
};

void TestEntryCommands::initTestCase()
{
    qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
    setUpApplication(*qApp);
}

void TestEntryCommands::buttons_data()
{
    QTest::addColumn<int>("row");
    const QList<RecordCommandCase> cases = recordCommandCases();
    for (int i = 0; i < cases.size(); ++i)
        if (cases[i].wiring)
            QTest::addRow("%s", cases[i].button) << i;
}

void TestEntryCommands::buttons()
{
    // Each button runs its command on the label shown, as the commands' own table says; the
    // table's other cases are the commands' own business.
    QFETCH(int, row);
    const RecordCommandCase c = recordCommandCases().at(row);

    EntryWindowDriver w;
    setSampleNumbers(w.form.sheet(), c.before);
    w.showLabel(c.current);
    w.enter();  // the focus in the maker box, as a clerk leaves it
    if (c.answer)
        w.dialogs.yesNoAnswers = {*c.answer};
    w.form.picture().surface().clear();  // so that the redraw shows
    const QImage cleared = w.form.picture().image();
    const int redraws = w.form.picture().redrawsAsked();

    w.click(c.button);
    // Drawn once for what the command changed, and not at all for a command that changed
    // nothing.
    const bool changed = c.before != c.after || c.current != c.currentAfter;
    QCOMPARE(w.form.picture().redrawsAsked() - redraws, changed ? 1 : 0);

    QCOMPARE(sampleNumbers(w.form.sheet()), c.after);
    QCOMPARE(w.form.sheet().current, qint16(c.currentAfter));
    QCOMPARE(w.dialogs.asked.size(), c.asked ? 1 : 0);
    if (c.asked)
        QCOMPARE(w.dialogs.asked.first().text, c.asked->text);
    QCOMPARE(w.counter(), QStringLiteral(" %1/30").arg(c.currentAfter));
    QCOMPARE(w.text(EntryBox::ProductName), record(w.form.sheet(), c.currentAfter).productName);
    QCOMPARE(w.form.logicalFocus(), std::optional(EntryBox::Jan));
    QVERIFY(w.form.picture().image() != cleared);
}
void TestEntryCommands::copyWithoutProductNameAboveDoesNothing()
{
    EntryWindowDriver w;
    record(w.form.sheet(), 3).jan = QStringLiteral("4901234567894");
    record(w.form.sheet(), 3).price = QStringLiteral("100");
    record(w.form.sheet(), 4) = sampleRecord(4);
    w.showLabel(4);
    const QImage before = w.form.picture().image();

    w.click("コピー");

    QCOMPARE(record(w.form.sheet(), 4), sampleRecord(4));
    QCOMPARE(w.form.sheet().current, qint16(4));
    QCOMPARE(w.form.picture().image(), before);
    QCOMPARE(w.form.logicalFocus(), std::nullopt);  // still on the button
}

void TestEntryCommands::copyByMnemonicFromMakerBox()
{
    // Alt+C ends in the button's click without moving the focus; button->click() is that click.
    // What was typed in the maker box is stored first and copied over by label 3.
    EntryWindowDriver w;
    record(w.form.sheet(), 3) = sampleRecord(3);
    w.showLabel(4);
    w.enter();
    w.type(QStringLiteral("typed"));
    w.button("コピー")->click();

    QCOMPARE(record(w.form.sheet(), 4), sampleRecord(3));
    QCOMPARE(record(w.form.sheet(), 5), LabelRecord{});
    QCOMPARE(w.counter(), QStringLiteral(" 5/30"));
}

void TestEntryCommands::typingGoesOnAfterMnemonicWithNothingToCopy()
{
    // With nothing to copy the command does nothing and the focus stays in the maker box, so
    // the clerk types on there: not a keystroke may be lost.
    EntryWindowDriver w;
    w.showLabel(8);
    w.enter();
    QLineEdit *maker = w.focusedBox();
    w.type(QStringLiteral("AB"));
    w.button("コピー")->click();
    QTest::keyClicks(maker, QStringLiteral("C"));
    QTest::keyClick(maker, Qt::Key_Return);
    QCOMPARE(record(w.form.sheet(), 8).maker, QStringLiteral("ABC"));
}

void TestEntryCommands::oneRedrawPerStep_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Enter in the price box") << QStringLiteral("price");
    QTest::newRow("a pattern toggle") << QStringLiteral("jan表示");
    QTest::newRow("the zoom") << QStringLiteral("倍率");
    QTest::newRow("a price element toggle") << QStringLiteral("本体価格表示");
}

void TestEntryCommands::oneRedrawPerStep()
{
    // However many things a step changes (the price box changes the record and the current
    // label, a toggle the pattern and its state texts), the sheet is drawn once as it ends.
    QFETCH(QString, how);
    EntryWindowDriver w;
    const int redraws = w.form.picture().redrawsAsked();
    if (how == QStringLiteral("price")) {
        w.enterUntil(EntryBox::Price);
        const int before = w.form.picture().redrawsAsked();
        QCOMPARE(before, redraws);  // nothing changed on the way
        w.typeAndEnter(QStringLiteral("198"));
        QCOMPARE(w.form.sheet().current, qint16(2));
    } else {
        if (how == QStringLiteral("本体価格表示"))
            w.click("価格表示切替");
        QPushButton *button = w.form.findChild<QPushButton *>(how);
        QVERIFY2(button, qPrintable(how));
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QCOMPARE(w.form.picture().redrawsAsked() - redraws, 1);
}

QTEST_MAIN(TestEntryCommands)
#include "tst_entrycommands.moc"

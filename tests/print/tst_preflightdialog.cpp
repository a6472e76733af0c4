// The Qt dialog that lists the problems before printing: what it shows, its two buttons and the
// setting it offers only where modules are too narrow.

#include "print/Preflight.h"
#include "print/QtPrinterDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace shelflabels;

// Drives the real pre-print dialog without a user and checks both what it displays and what it
// hands back. Each data row picks the second problem's kind, the button to press and whether to
// tick the checkbox. The test queues a callback first, then opens the dialog; the callback copies
// the widgets' state into locals and clicks, which ends the dialog. The comparisons run afterwards
// on those locals, because the dialog's widgets are only looked at while it is up.
Q_DECLARE_METATYPE(PreflightCheck)

namespace {

PreflightReport reportWith(PreflightCheck check)
{
    PreflightReport report;
    // The first problem stays fixed and is never NarrowModules, so the check passed in alone
    // decides whether the wider setting should appear.
    report.problems = {{2, PreflightCheck::NoBarcode, QStringLiteral("JAN「12」は 2 桁のため")},
                       {7, check, QStringLiteral("ほかの問題")}};
    return report;
}

// Runs inside the dialog's own event loop, once it is up.
void whenShown(const std::function<void(QDialog &)> &act)
{
    // The timer only fires once an event loop runs, so this must be called before the dialog
    // opens. The function is captured by value because whenShown returns before then.
    QTimer::singleShot(0, [act] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<QDialog *>(w);
                dialog && dialog->objectName() == QStringLiteral("印刷前の確認"))
                act(*dialog);
    });
}

}  // namespace

class TestPreflightDialog : public QObject {
    Q_OBJECT

private slots:
    void listsTheProblemsAndAnswers_data();
    void listsTheProblemsAndAnswers();
};

void TestPreflightDialog::listsTheProblemsAndAnswers_data()
{
    QTest::addColumn<PreflightCheck>("second");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("tickWider");
    // Neither OffLabel row may show the checkbox, so tickWider stays false there.
    QTest::newRow("cancel") << PreflightCheck::OffLabel << QStringLiteral("キャンセル") << false;
    QTest::newRow("print") << PreflightCheck::OffLabel << QStringLiteral("印刷する") << false;
    QTest::newRow("print wider") << PreflightCheck::NarrowModules << QStringLiteral("印刷する")
                                 << true;
}

void TestPreflightDialog::listsTheProblemsAndAnswers()
{
    QFETCH(PreflightCheck, second);
    QFETCH(QString, button);
    QFETCH(bool, tickWider);

    QString shown;
    bool offered = false;
    bool wraps = false;
    QString widerCaption;
    // Capturing locals by reference works because confirmProblems returns its answer only after
    // the click, while they are still in scope.
    whenShown([&](QDialog &dialog) {
        auto *list = dialog.findChild<QPlainTextEdit *>(QStringLiteral("問題の一覧"));
        shown = list->toPlainText();
        // Long problem lines wrap in the window instead of scrolling sideways.
        wraps = list->lineWrapMode() == QPlainTextEdit::WidgetWidth;
        auto *wider = dialog.findChild<QCheckBox *>(QStringLiteral("モジュール幅を広げる"));
        // A null result is a valid outcome here, meaning the checkbox was not offered.
        offered = wider != nullptr;
        if (wider)
            widerCaption = wider->text();
        if (wider && tickWider)
            wider->setChecked(true);
        // The default answer spends no paper.
        QVERIFY(dialog.findChild<QPushButton *>(QStringLiteral("キャンセル"))->isDefault());
        dialog.findChild<QPushButton *>(button)->click();
    });
    QtPrinterDialog dialogs;
    const PreflightChoice choice = dialogs.confirmProblems(reportWith(second), false);
    // Problems appear one per line in report order, with the label number unchanged: 2 gives
    // "ラベル2: ".
    QCOMPARE(shown, QStringLiteral("ラベル2: JAN「12」は 2 桁のため\nラベル7: ほかの問題"));
    QCOMPARE(offered, second == PreflightCheck::NarrowModules);
    QVERIFY(wraps);
    if (offered)
        QCOMPARE(widerCaption, QStringLiteral("このプリンタでは常に太くする"));
    QCOMPARE(choice.print, button == QStringLiteral("印刷する"));
    // For "print wider" both fields must be true; for "cancel" both must be false.
    QCOMPARE(choice.widerModules, tickWider);
}

QTEST_MAIN(TestPreflightDialog)
#include "tst_preflightdialog.moc"

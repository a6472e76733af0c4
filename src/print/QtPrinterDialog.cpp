/*
 * Shows the two modal dialogs of the print command: Qt's own for choosing the printer, and a list
 * of preflight problems to accept or cancel. Both block until they are closed and keep nothing in
 * the class, so their results go back through the printer passed in and the returned choice.
 */
#include "print/QtPrinterDialog.h"

#include "print/Preflight.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace shelflabels {

bool QtPrinterDialog::setUpPrinter(QPrinter &printer)
{
    // The dialog works directly on the caller's printer, which therefore has to outlive it and
    // carries the chosen settings afterwards.
    QPrintDialog dialog(&printer, m_parent);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    return dialog.exec() == QDialog::Accepted;
}

PreflightChoice QtPrinterDialog::confirmProblems(const PreflightReport &report, bool widerModules)
{
    // The dialog lives on the stack and owns the widgets made with new below, so they go with it
    // on return and their values must be read before that.
    QDialog dialog(m_parent);
    dialog.setObjectName(QStringLiteral("印刷前の確認"));
    dialog.setWindowTitle(QStringLiteral("印刷前の確認"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *intro = new QLabel(QStringLiteral("次のラベルはこのままでは正しく印刷されません。"
                                            "プレビューの赤い枠のラベルです。"),
                             &dialog);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto *list = new QPlainTextEdit(report.lines().join(u'\n'), &dialog);
    list->setObjectName(QStringLiteral("問題の一覧"));
    list->setReadOnly(true);
    // Long lines wrap: a list that scrolls sideways hides the end of each problem.
    list->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    list->setMinimumSize(560, 220);
    // Ties the sentence to the list as its label for assistive tools; the text has no shortcut
    // letter of its own.
    intro->setBuddy(list);
    layout->addWidget(list);
    // Stays null when no module is too narrow, which the return value below relies on.
    QCheckBox *wider = nullptr;
    if (report.has(PreflightCheck::NarrowModules)) {
        wider = new QCheckBox(QStringLiteral("このプリンタでは常に太くする"), &dialog);
        wider->setToolTip(QStringLiteral(
            "バーコードを 0.264 mm 以上のモジュール幅で印刷します（ラベルに収まるとき）"));
        wider->setObjectName(QStringLiteral("モジュール幅を広げる"));
        wider->setChecked(widerModules);
        layout->addWidget(wider);
    }
    auto *buttons = new QDialogButtonBox(&dialog);
    // The role decides which signal of the box a click sends. Without an explicit default button
    // the box would choose this one for Enter, as the first with the accept role.
    QPushButton *print =
        buttons->addButton(QStringLiteral("印刷する"), QDialogButtonBox::AcceptRole);
    QPushButton *cancel =
        buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    print->setObjectName(QStringLiteral("印刷する"));
    cancel->setObjectName(QStringLiteral("キャンセル"));
    // Paper is spent only on a deliberate choice.
    cancel->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // The setting is returned after a cancel too, with whatever the checkbox then shows, so the
    // caller has to look at print as well. Without a checkbox the value passed in comes back
    // unchanged.
    return {accepted, wider ? wider->isChecked() : widerModules};
}

}  // namespace shelflabels

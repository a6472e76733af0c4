// What keeps the clerk's work in the label entry window: the undo menu (its steps are
// EntrySteps'), the title's marker, the save question and the recovery file, all over the
// window's SheetDocument.

#include "document/SheetDocument.h"
#include "files/LabelFileCommands.h"
#include "files/Recovery.h"
#include "window/EntrySteps.h"
#include "window/LabelEntryForm.h"
#include "window/SheetFiles.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

namespace shelflabels {

void LabelEntryForm::buildSafetyNets()
{
    QMenu *edit = menuBar()->addMenu(QStringLiteral("編集(&E)"));
    const struct {
        const char16_t *name, *caption;
        QKeySequence key;
    } items[] = {
        {u"元に戻す", u"元に戻す(&U)", QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {u"やり直し", u"やり直し(&R)", QKeySequence(Qt::CTRL | Qt::Key_Y)},
    };
    for (const auto &item : items) {
        QAction *action = edit->addAction(QString::fromUtf16(item.caption));
        action->setObjectName(QString::fromUtf16(item.name));
        action->setShortcut(item.key);
        action->setShortcutContext(Qt::WindowShortcut);
    }
    m_steps->connectUndoItems(edit->actions().at(0), edit->actions().at(1));

    // What is typed and not yet stored the entry flow hands the recovery file.
    for (QLineEdit *box : m_boxes)
        connect(box, &QLineEdit::textEdited, m_document, &SheetDocument::scheduleRecovery);
    connect(m_document, &SheetDocument::recoveryProblem, this, [this](const QString &problem) {
        // Told where the clerk looks without stopping the typing; the next change tries again.
        // Only its own note goes: another (what the check before printing found) stays.
        if (problem.isEmpty()) {
            if (statusBar()->currentMessage().startsWith(
                    QStringLiteral("復元用のデータを保存できません")))
                statusBar()->clearMessage();
        } else
            statusBar()->showMessage(QStringLiteral("復元用のデータを保存できません：") + problem);
    });
}

void LabelEntryForm::setCaption(const QString &caption)
{
    setWindowTitle(caption + QStringLiteral("[*]"));
}

bool LabelEntryForm::mayEndProgram()
{
    m_flow->leaveBoxes();
    if (!m_document->hasUnsavedChanges())
        return true;
    bool mayEnd = false;
    m_flow->runMenuCommand([this, &mayEnd] { mayEnd = m_files->askBeforeEnd(); });
    return mayEnd;
}

void LabelEntryForm::showStatus(const QString &text) { statusBar()->showMessage(text); }

void LabelEntryForm::restoreRecovery(const RecoveryContents &contents)
{
    // Title, boxes, state texts and the sheet follow from what the document says changed.
    m_steps->runAsMenu(QStringLiteral("復元"), [this, &contents] {
        m_document->restoreRecovery(contents);
        endInJanBox();
    });
}

}  // namespace shelflabels

// What keeps the clerk's work in the label entry window: the undo menu, the title's marker, the
// save question and the recovery file, all over the window's SheetDocument.

#include "document/SheetDocument.h"
#include "files/LabelFileCommands.h"
#include "files/Recovery.h"
#include "sheet/FieldEntry.h"
#include "window/EntryProducts.h"
#include "window/LabelEntryForm.h"
#include "window/ProductMasterSession.h"
#include "window/SheetFiles.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QUndoStack>

namespace shelflabels {

namespace {

const QString kUndoCaption = QStringLiteral("元に戻す(&U)");
const QString kRedoCaption = QStringLiteral("やり直し(&R)");

// "元に戻す: 削除" while there is a step to undo, the plain caption otherwise.
QString stepCaption(const QString &plain, const QString &verb, const QString &step)
{
    return step.isEmpty() ? plain : verb + QStringLiteral(": ") + step;
}

}  // namespace

void LabelEntryForm::buildSafetyNets()
{
    QMenu *edit = menuBar()->addMenu(QStringLiteral("編集(&E)"));
    const struct {
        const char16_t *name;
        const QString &caption;
        QKeySequence key;
        bool undo;
    } items[] = {
        {u"元に戻す", kUndoCaption, QKeySequence(Qt::CTRL | Qt::Key_Z), true},
        {u"やり直し", kRedoCaption, QKeySequence(Qt::CTRL | Qt::Key_Y), false},
    };
    for (const auto &item : items) {
        QAction *action = edit->addAction(item.caption);
        action->setObjectName(QString::fromUtf16(item.name));
        action->setShortcut(item.key);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, [this, undo = item.undo] { undoOrRedo(undo); });
    }
    QAction *undo = edit->actions().at(0);
    QAction *redo = edit->actions().at(1);
    QUndoStack &stack = m_document->undoStack();
    connect(&stack, &QUndoStack::undoTextChanged, this, [undo](const QString &step) {
        undo->setText(stepCaption(kUndoCaption, QStringLiteral("元に戻す"), step));
    });
    connect(&stack, &QUndoStack::redoTextChanged, this, [redo](const QString &step) {
        redo->setText(stepCaption(kRedoCaption, QStringLiteral("やり直し"), step));
    });

    // Typing not yet stored is kept too: a crash in the middle of a long name loses nothing.
    m_document->setTypingSource([this](LabelSheet &typed) {
        if (const std::optional<EntryBox> focus = m_focusControl->focus())
            recordField(record(typed, typed.current), *focus) = boxText(*focus);
    });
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

void LabelEntryForm::undoOrRedo(bool undo)
{
    // Typing of the box's own that is not stored yet goes back first, as in any text box.
    if (const std::optional<EntryBox> focus = m_focusControl->focus()) {
        QLineEdit *edit = box(*focus);
        if (undo ? edit->isUndoAvailable() : edit->isRedoAvailable()) {
            undo ? edit->undo() : edit->redo();
            // Back to the text it was loaded with, the box is only looked at again: it stores
            // that text exactly, without the completion typing would get.
            if (!edit->isUndoAvailable())
                m_typing->undoneToProgramText(*focus);
            return;
        }
    }
    m_focusControl->runMenuCommand([this, undo] {
        // The document's signals show what came back, the boxes too, before the focus moves, so
        // no box stores an old text over it.
        undo ? m_document->undo() : m_document->redo();
        // Whatever the master put in is undone or redone as typing is: the notice no longer
        // speaks of the boxes shown.
        m_productNotice->clear();
        m_products->forgetFill();
        endInJanBox();
    });
}

bool LabelEntryForm::mayEndProgram()
{
    m_focusControl->leaveBoxes();
    if (!m_document->hasUnsavedChanges())
        return true;
    bool mayEnd = false;
    m_focusControl->runMenuCommand([this, &mayEnd] { mayEnd = m_files->askBeforeEnd(); });
    return mayEnd;
}

void LabelEntryForm::showStatus(const QString &text) { statusBar()->showMessage(text); }

void LabelEntryForm::restoreRecovery(const RecoveryContents &contents)
{
    m_focusControl->runMenuCommand([this, &contents] {
        m_document->nameStep(QStringLiteral("復元"));
        // Title, boxes, state texts and the sheet follow from what the document says changed.
        m_document->restoreRecovery(contents);
        endInJanBox();
    });
}

}  // namespace shelflabels

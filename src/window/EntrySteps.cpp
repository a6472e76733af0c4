#include "window/EntrySteps.h"

#include "document/SheetDocument.h"
#include "window/EntryTyping.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QUndoStack>

namespace shelflabels {

namespace {

// "元に戻す: 削除" while there is a step to undo, the plain caption otherwise.
QString stepCaption(const QString &plain, const QString &verb, const QString &step)
{
    return step.isEmpty() ? plain : verb + QStringLiteral(": ") + step;
}

}  // namespace

EntrySteps::EntrySteps(SheetDocument &document, EntryFlow &flow,
                       const std::array<QLineEdit *, 6> &boxes, EntryTyping &typing,
                       std::function<void()> undone)
    : m_document(document), m_flow(flow), m_boxes(boxes), m_typing(typing),
      m_undone(std::move(undone))
{
}

QString EntrySteps::menuStep(const QString &caption)
{
    return caption.section(u'(', 0, 0).remove(u'&');
}

std::function<void()> EntrySteps::named(const QString &step, std::function<void()> command)
{
    // Named once the focused box has stored its text, which is a step of its own.
    return [this, step, command = std::move(command)] {
        m_document.nameStep(step);
        command();
    };
}

void EntrySteps::connectButton(QPushButton *button, const QString &step,
                               std::function<void()> command, ClickKind kind)
{
    QObject::connect(button, &QPushButton::clicked, button,
                     [this, button, kind, command = named(step, std::move(command))] {
                         m_flow.runButtonCommand(button, command, kind);
                     });
}

void EntrySteps::connectMenuItem(QAction *item, std::function<void()> command, const QString &step)
{
    QObject::connect(
        item, &QAction::triggered, item,
        [this, command = named(step.isEmpty() ? menuStep(item->text()) : step,
                               std::move(command))] { m_flow.runMenuCommand(command); });
}

void EntrySteps::runAsClick(QWidget *control, const QString &step, std::function<void()> command)
{
    m_flow.runButtonCommand(control, named(step, std::move(command)), ClickKind::Command);
}

void EntrySteps::runAsMenu(const QString &step, std::function<void()> command)
{
    m_flow.runMenuCommand(named(step, std::move(command)));
}

void EntrySteps::connectUndoItems(QAction *undo, QAction *redo)
{
    const QString undoCaption = undo->text();
    const QString redoCaption = redo->text();
    QObject::connect(undo, &QAction::triggered, undo, [this] { undoOrRedo(true); });
    QObject::connect(redo, &QAction::triggered, redo, [this] { undoOrRedo(false); });
    QUndoStack &stack = m_document.undoStack();
    QObject::connect(&stack, &QUndoStack::undoTextChanged, undo,
                     [undo, undoCaption](const QString &step) {
                         undo->setText(stepCaption(undoCaption, QStringLiteral("元に戻す"), step));
                     });
    QObject::connect(&stack, &QUndoStack::redoTextChanged, redo,
                     [redo, redoCaption](const QString &step) {
                         redo->setText(stepCaption(redoCaption, QStringLiteral("やり直し"), step));
                     });
}

void EntrySteps::undoOrRedo(bool undo)
{
    // Typing of the box's own that is not stored yet goes back first, as in any text box.
    if (const std::optional<EntryBox> focus = m_flow.focus()) {
        QLineEdit *edit = m_boxes[std::size_t(*focus)];
        if (undo ? edit->isUndoAvailable() : edit->isRedoAvailable()) {
            undo ? edit->undo() : edit->redo();
            // Back to the text it was loaded with, the box is only looked at again: it stores
            // that text exactly, without the completion typing would get.
            if (!edit->isUndoAvailable())
                m_typing.undoneToProgramText(*focus);
            return;
        }
    }
    m_flow.runMenuCommand([this, undo] {
        // The document's signals show what came back, the boxes too, before the focus moves, so
        // no box stores an old text over it.
        undo ? m_document.undo() : m_document.redo();
        if (m_undone)
            m_undone();
        m_flow.endInJanBox();
    });
}

}  // namespace shelflabels

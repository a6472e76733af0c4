#pragma once
// How the entry window's commands become the steps 元に戻す takes back: each control's command
// runs through the entry flow as its click or menu item runs it, the step it makes named after
// the control ("元に戻す: 削除"), and undo and redo take the focused box's own typing back
// before any step of the sheet.

#include "window/EntryFlow.h"

#include <QString>
#include <array>
#include <functional>

class QAction;
class QLineEdit;
class QPushButton;
class QWidget;

namespace shelflabels {

class EntryTyping;
class SheetDocument;

class EntrySteps {
public:
    using ClickKind = EntryFlow::ClickKind;

    // undone: what a step undone or redone makes stale beside the sheet (the master's fill).
    EntrySteps(SheetDocument &document, EntryFlow &flow, const std::array<QLineEdit *, 6> &boxes,
               EntryTyping &typing, std::function<void()> undone);

    // The name a menu item gives its step: its caption without the mnemonic, "ファィルを開く(&O)"
    // naming "ファィルを開く".
    static QString menuStep(const QString &caption);

    // Connects a button to a command run as its click runs it; what it changes is one step
    // named step.
    void connectButton(QPushButton *button, const QString &step, std::function<void()> command,
                       ClickKind kind = ClickKind::Command);
    // Connects a menu item to a command run as a menu runs it; the step is named after the item
    // when step is empty.
    void connectMenuItem(QAction *item, std::function<void()> command,
                         const QString &step = QString());
    // Runs a command of another control (a combo box, a check box) as a button's click runs it.
    void runAsClick(QWidget *control, const QString &step, std::function<void()> command);
    // Runs a command as a menu item runs it (a file opened without the dialog, the recovery put
    // back).
    void runAsMenu(const QString &step, std::function<void()> command);
    // The command, naming the step it makes before it runs.
    std::function<void()> named(const QString &step, std::function<void()> command);

    // The 編集 menu's 元に戻す and やり直し: they take a step back or forward, and their captions
    // name the step they would take.
    void connectUndoItems(QAction *undo, QAction *redo);
    void undoOrRedo(bool undo);

private:
    SheetDocument &m_document;
    EntryFlow &m_flow;
    std::array<QLineEdit *, 6> m_boxes;
    EntryTyping &m_typing;
    std::function<void()> m_undone;
};

}  // namespace shelflabels

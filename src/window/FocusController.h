#pragma once
// The entry window's focus as the program sees it: which of the six boxes holds it, how it moves
// between them and away from them, and how every command starts and ends around it.
//
// Qt's focus events also fire for menus, window switches and after modal dialogs, and not at all
// while a window is inactive, so the window keeps a logical focus of its own and moves it only
// here. A move stores the losing box's text into the document's current label (the price box
// moves on to the next label, and the move then ends in its JAN box), then runs the gaining box's
// handling, at once; a move onto the box that already holds the focus runs nothing. Nothing here
// draws: the window shows what the document says has changed. Qt's focus follows for
// the caret. Every command, however it starts (button, mnemonic, menu, shortcut), first lets the
// focused box store its text as its focus loss would; the controller notes where the focus was
// then, and the command ends with endInJanBox().

#include "view/EntryView.h"

#include <QObject>
#include <QPointer>
#include <array>
#include <functional>
#include <optional>

class QLineEdit;
class QMenuBar;
class QWidget;

namespace shelflabels {

class SheetDocument;

class FocusController : public QObject {
public:
    // What the window does when a box gains the focus, and once a box has stored its text
    // (whether the clerk had typed it, the label it went into).
    struct Handlers {
        std::function<void(EntryBox)> gained;
        std::function<void(EntryBox, bool typed, qint16 label)> stored;
        // A focus move or a command has run to its end, outside any other: whatever it changed
        // is one step (undo, the title's marker and the recovery file look here).
        std::function<void()> settled;
    };
    // The record commands act on the label shown; the others on the whole sheet or pattern.
    enum class ClickKind { Command, RecordCommand };

    // Watches the boxes (in EntryBox order) of the window, whose texts go into the document's
    // current label; the menu bar's shortcuts win over the line edits' own.
    FocusController(QWidget *window, const std::array<QLineEdit *, 6> &boxes, QMenuBar *menuBar,
                    SheetDocument &document, EntryView &view, Handlers handlers);

    std::optional<EntryBox> focus() const { return m_focus; }
    // Whether a focus move or a command is running; its end is the step's end.
    bool running() const { return m_running > 0; }

    // The one way the focus moves between the boxes and away from them (empty: a button or
    // other control).
    void moveTo(std::optional<EntryBox> target);
    // The JAN box's handling, run although it holds the focus: the label behind it changed.
    void rerunJanBox();
    // Ends a command in the JAN box so that its handling runs once after the command's changes:
    // a move into the box runs it, and when the box held the focus as the command began (a
    // click from the price box hands it there first) a move would run nothing, so it runs again.
    // Called outside a command, the focus as it is counts as where it was.
    void endInJanBox();

    // As the Load leaves the window: no box has the focus until the window is shown.
    void reset();
    // The window is shown: the first time since the Load, Text1 takes the focus. True then.
    bool settleOnShow();
    // The window closes: the focused box stores its text, since the sheet outlives the window.
    void leaveBoxes();
    // The one point where what is typed goes into the sheet before a command: the focused box
    // leaves the focus as a click away would and stores its text (the price box moves on to
    // the next label). True when it moved on. Every command, however it starts, passes here.
    bool storeTyping();

    // Runs a command of a button: the focus leaves the boxes first, as a click takes it. When
    // leaving the price box has moved on to the next label, a record command does not run: it
    // would act on a label the clerk has not seen yet.
    void runButtonCommand(QWidget *button, const std::function<void()> &command, ClickKind kind);
    // Runs a command of a menu item or shortcut: the focused box stores its text first.
    void runMenuCommand(const std::function<void()> &command);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::optional<EntryBox> boxOf(const QObject *object) const;
    // The losing box's handling: its text goes into the current label.
    void store(EntryBox box);
    void qtFocusChanged(QWidget *now);
    // Runs a command with the focus settled, noting where the focus was as it began.
    void runCommand(const std::function<void()> &command);
    // Counts the moves and commands running, so that only the outermost one ends a step.
    struct Step {
        explicit Step(FocusController &c) : controller(c) { ++controller.m_running; }
        ~Step();
        Step(const Step &) = delete;
        Step &operator=(const Step &) = delete;
        FocusController &controller;
    };

    QWidget *m_window;
    std::array<QLineEdit *, 6> m_boxes;
    QMenuBar *m_menuBar;
    SheetDocument &m_document;
    EntryView &m_view;
    Handlers m_handlers;

    std::optional<EntryBox> m_focus;
    int m_running = 0;
    bool m_settled = false;  // the first focus has gone to Text1 since the Load
    // Set while a command runs: whether the JAN box held the focus as it began.
    std::optional<bool> m_janHeldFocusAtStart;
    // The control a mouse press last gave Qt's focus to, and whether taking the focus from the
    // boxes on the way moved on to the next label; the click that follows the press uses both.
    QPointer<QWidget> m_pressedControl;
    bool m_pressAdvancedLabel = false;
};

}  // namespace shelflabels

#pragma once
// The entry window's flow from a key to the label redrawn: which of the six boxes holds the
// focus and how it moves, what each box tells the document as it gives the focus up, how every
// command starts and ends around that, and, as a step ends, the document's commit and the
// window's one redraw of what the document says has changed.
//
// Qt's focus events also fire for menus, window switches and after modal dialogs, and not at all
// while a window is inactive, so the window keeps a logical focus of its own and moves it only
// here. A move stores the losing box's text into the document's current label (the price box
// moves on to the next label, and the move then ends in its JAN box), then the gaining box takes
// the focus, at once; a move onto the box that already holds the focus does nothing. Moving the
// focus never draws: the step it is ends in the document's commit, whose signals ask for the
// redraw, drawn once. Qt's focus follows for the caret. Every command, however it starts
// (button, mnemonic, menu, shortcut), first lets the focused box store its text as its focus
// loss would; the flow notes where the focus was then, and the command ends with endInJanBox().

#include "render/SheetRenderer.h"
#include "view/EntryView.h"

#include <QObject>
#include <QPointer>
#include <array>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QMenuBar;
class QWidget;

namespace shelflabels {

class EntryPrices;
class EntryProducts;
class PreviewPicture;
class PreviewScroll;
class SheetDocument;

// The parts of the entry window the flow watches and shows the document in.
struct EntryFlowParts {
    QWidget *window = nullptr;
    std::array<QLineEdit *, 6> boxes{};  // in EntryBox order
    QMenuBar *menuBar = nullptr;         // its shortcuts win over the line edits' own
    PreviewPicture *picture = nullptr;
    PreviewScroll *scroll = nullptr;  // the scroll bars beside the preview
    QLabel *counter = nullptr;        // " 6/30"
    QLabel *productNotice = nullptr;  // where the texts of the label came from (the last fill)
    // The preview's zoom, the window's.
    std::function<double()> zoom;
};

class EntryFlow : public QObject {
public:
    // The record commands act on the label shown; the others on the whole sheet or pattern.
    enum class ClickKind { Command, RecordCommand };

    // The boxes' texts go into the document's current label; a JAN typed asks the master. The
    // preview draws what prices says beyond the six.
    EntryFlow(const EntryFlowParts &parts, SheetDocument &document, EntryView &view,
              EntryProducts &products, EntryPrices &prices);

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
    // The window is shown: the first time since the Load, Text1 takes the focus and the sheet
    // is drawn. True then.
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

    // A change made outside any move or command (typing into the adjustment boxes, a fill the
    // master gives later) ends its step here: the document commits it and the sheet is drawn
    // once.
    void endStep();
    // The master filled the current label in after its JAN was typed, perhaps later: the notice
    // says so, the focused box shows the fill selected, and the step ends.
    void showMasterFill();
    // The sheet drawn anew when the running step ends, or at once outside any (the zoom, the
    // master's answers for the preview's prices).
    void showPreviewAtStepEnd();
    // The document's check marks over the preview as it is now.
    void redrawCheckMarks();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::optional<EntryBox> boxOf(const QObject *object) const;
    // The losing box's handling: its text goes into the current label.
    void store(EntryBox box);
    // The gaining box's handling: its text selected, so that typing replaces it; 前候補 follows.
    void gain(EntryBox box);
    // Ctrl+Up in a recall box: one step of 前候補 as a menu command, the caret behind the text.
    void recallFromKeyboard(EntryBox box);
    void qtFocusChanged(QWidget *now);
    // Runs a command with the focus settled, noting where the focus was as it began.
    void runCommand(const std::function<void()> &command);
    // The sheet on the preview as it is now, the check marks over it, the current label's frame
    // and counter, the label scrolled into view: the window's only way to show the sheet.
    void showLabelOnSheet();
    // Counts the moves and commands running, so that only the outermost one ends a step.
    struct Step {
        explicit Step(EntryFlow &f) : flow(f) { ++flow.m_running; }
        ~Step();
        Step(const Step &) = delete;
        Step &operator=(const Step &) = delete;
        EntryFlow &flow;
    };

    EntryFlowParts m_parts;
    SheetDocument &m_document;
    EntryView &m_view;
    EntryProducts &m_products;
    EntryPrices &m_prices;

    std::optional<EntryBox> m_focus;
    int m_running = 0;
    bool m_settled = false;  // the first focus has gone to Text1 since the Load
    // Set while a command runs: whether the JAN box held the focus as it began.
    std::optional<bool> m_janHeldFocusAtStart;
    // The control a mouse press last gave Qt's focus to, and whether taking the focus from the
    // boxes on the way moved on to the next label; the click that follows the press uses both.
    QPointer<QWidget> m_pressedControl;
    bool m_pressAdvancedLabel = false;

    bool m_previewWanted = false;  // a redraw asked for in the running step
    bool m_committing = false;     // the document is saying what the step changed
    // What the preview last drew with: its options point here until the next redraw.
    std::optional<LabelExtras> m_previewExtras;
};

}  // namespace shelflabels

#pragma once
// An entry window stand-in for command tests: it keeps box texts and counts what the
// commands asked of it. Hooks let a test run real handlers where the window would.

#include "RecordingSurface.h"
#include "ScriptedDialogs.h"
#include "sheet/LabelSheet.h"
#include "view/EntryView.h"

#include <QMap>
#include <functional>
#include <optional>

namespace shelflabels {

class FakeEntryView : public EntryView {
public:
    explicit FakeEntryView(LabelSheet *labels = nullptr) : sheet(labels) {}

    LabelSheet *sheet;
    ScriptedDialogs scripted;
    RecordingSurface surface;
    QMap<EntryBox, QString> boxes;
    QMap<EntryBox, QString> setTexts;  // what setBoxText last put in each box
    std::optional<EntryBox> focus;     // empty: a button or nothing has the focus
    bool recallEnabled = false;  // the 前候補 button, as the document's recall state sets it
    QString caption;
    QString counter;
    int janFocusRuns = 0;  // how often the JAN box's focus handling ran
    int selections = 0;
    // The document's notices as the window would show them in the status bar, in order.
    QStringList statuses;
    std::function<void()> onJanFocus;  // runs as the JAN box's focus handling
    // Run as the window's entry flow runs them: the losing box's handling first, then the
    // gaining box's (Text2 to Text6; Text1 runs onJanFocus). Leaving the price box, however,
    // moves into Text1.
    std::function<void(EntryBox)> onFocusLost;
    std::function<void(EntryBox)> onFocusGained;
    std::optional<bool> janHeldFocusAtStart;  // set while runCommand runs
    // Runs when a focus move or a command has run to its end, outside any other, as the
    // window's step ends.
    std::function<void()> onSettled;

    Dialogs &dialogs() override { return scripted; }
    void moveFocusToJanBox() override;
    void moveFocusTo(EntryBox box);
    void endInJanBox() override;
    // The JAN box's focus handling, run although it may hold the focus.
    void rerunJanBoxFocus();
    // A click on a button: the focused box loses the focus to it.
    void moveFocusToButton();
    // Either move: empty, a button.
    void move(std::optional<EntryBox> target);
    // Runs a command as the window does: the focused box stores its text first, then it notes
    // whether the JAN box held the focus as it began, for endInJanBox.
    void runCommand(const std::function<void()> &command);
    QString boxText(EntryBox box) const override { return boxes.value(box); }
    void setBoxText(EntryBox box, const QString &text) override
    {
        boxes[box] = text;
        setTexts[box] = text;
    }
    // A test types by writing into boxes: a text other than the one last set counts as typed.
    bool boxEditedByUser(EntryBox box) const override
    {
        return boxes.value(box) != setTexts.value(box);
    }
    void selectBoxText(EntryBox) override { ++selections; }
    void setCaption(const QString &text) { caption = text; }
    void setCounterText(const QString &text) { counter = text; }

private:
    // Counts the moves and commands running, so that only the outermost one ends a step.
    struct Step {
        explicit Step(FakeEntryView &v) : view(v) { ++view.m_running; }
        ~Step()
        {
            if (--view.m_running == 0 && view.onSettled)
                view.onSettled();
        }
        Step(const Step &) = delete;
        Step &operator=(const Step &) = delete;
        FakeEntryView &view;
    };
    int m_running = 0;
};

}  // namespace shelflabels

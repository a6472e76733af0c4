/*
 * Plays out focus moves and commands, calling the losing box's hook before the gaining box's.
 * Moves, JAN reruns and commands nest in one another, each holding a Step, so onSettled runs once,
 * as the outermost ends.
 */
#include "FakeEntryView.h"

#include "sheet/FieldEntry.h"

using namespace shelflabels;

namespace shelflabels {

void FakeEntryView::moveFocusToJanBox() { moveFocusTo(EntryBox::Jan); }

void FakeEntryView::moveFocusTo(EntryBox box) { move(box); }

void FakeEntryView::moveFocusToButton() { move(std::nullopt); }

void FakeEntryView::move(std::optional<EntryBox> target)
{
    const Step step(*this);
    // The Step still ends here, so a move to the box already focused can settle too.
    if (target && focus == target)
        return;
    const std::optional<EntryBox> losing = focus;
    focus = target;
    if (losing && onFocusLost)
        onFocusLost(*losing);
    // Leaving the price box overrides the target: from Price to a button, focus ends in Jan and
    // onJanFocus runs.
    if (losing == EntryBox::Price)
        focus = target = EntryBox::Jan;
    if (target == EntryBox::Jan)
        rerunJanBoxFocus();
    else if (target && onFocusGained)
        onFocusGained(*target);
}

void FakeEntryView::endInJanBox()
{
    const Step step(*this);
    // The focus as the command began decides, not the focus now; outside runCommand there is only
    // the latter.
    if (janHeldFocusAtStart.value_or(focus == EntryBox::Jan))
        rerunJanBoxFocus();
    else
        moveFocusToJanBox();
}

void FakeEntryView::runCommand(const std::function<void()> &command)
{
    const Step step(*this);
    // The focused box stores its text first, as the click or the menu takes the focus from it.
    if (focus)
        move(std::nullopt);
    // Kept so that a command run inside another gives the outer one its own answer back.
    const std::optional<bool> outer = janHeldFocusAtStart;
    janHeldFocusAtStart = focus == EntryBox::Jan;
    command();
    janHeldFocusAtStart = outer;
}

void FakeEntryView::rerunJanBoxFocus()
{
    const Step step(*this);
    ++janFocusRuns;
    if (onJanFocus)
        onJanFocus();
}

}  // namespace shelflabels

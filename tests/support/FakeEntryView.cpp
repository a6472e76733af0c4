#include "FakeEntryView.h"

#include "sheet/FieldEntry.h"

void FakeEntryView::moveFocusToJanBox() { moveFocusTo(EntryBox::Jan); }

void FakeEntryView::moveFocusTo(EntryBox box)
{
    const Step step(*this);
    if (focus == box)
        return;
    const std::optional<EntryBox> losing = focus;
    focus = box;
    if (losing && onFocusLost)
        onFocusLost(*losing);
    if (focus != box)
        return;
    if (box == EntryBox::Jan)
        rerunJanBoxFocus();
    else if (onFocusGained)
        onFocusGained(box);
}

void FakeEntryView::moveFocusToButton()
{
    const Step step(*this);
    const std::optional<EntryBox> losing = focus;
    focus.reset();
    if (losing && onFocusLost)
        onFocusLost(*losing);
}

void FakeEntryView::endInJanBox()
{
    const Step step(*this);
    if (janHeldFocusAtStart.value_or(focus == EntryBox::Jan))
        rerunJanBoxFocus();
    else
        moveFocusToJanBox();
}

void FakeEntryView::runCommand(const std::function<void()> &command)
{
    const Step step(*this);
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
    else
        loadEntryBoxes();
}

void FakeEntryView::showPreview()
{
    ++previews;
    if (onPreview)
        onPreview();
    moveFocusToJanBox();
}

void FakeEntryView::loadEntryBoxes()
{
    if (sheet)
        ::loadEntryBoxes(*this, *sheet);
}

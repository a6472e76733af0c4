#include "FakeEntryView.h"

void FakeEntryView::moveFocusToJanBox() { moveFocusTo(EntryBox::Text1); }

void FakeEntryView::moveFocusTo(EntryBox box)
{
    if (focus == box)
        return;
    focus = box;
    if (box == EntryBox::Text1)
        rerunJanBoxFocus();
}

void FakeEntryView::rerunJanBoxFocus()
{
    ++janFocusRuns;
    if (onJanFocus)
        onJanFocus();
    else
        loadEntryBoxes();
}

void FakeEntryView::showPreview()
{
    ++previews;
    if (sheet)
        sheet->outputMode = OutputMode::Preview;
    if (onPreview)
        onPreview();
    moveFocusToJanBox();
}

void FakeEntryView::loadEntryBoxes()
{
    if (!sheet)
        return;
    const LabelRecord &r = currentRecord(*sheet);
    boxes[EntryBox::Text1] = r.jan;
    boxes[EntryBox::Text2] = r.maker;
    boxes[EntryBox::Text3] = r.productName;
    boxes[EntryBox::Text4] = r.spec;
    boxes[EntryBox::Text6] = r.lot;
    boxes[EntryBox::Text5] = r.price;
}

#pragma once
// The entry handlers wired into the fake window as the real window wires them, so a test can
// type, press Enter and click buttons and watch the sheet, the boxes and the preview.

#include "FakeEntryView.h"
#include "SampleRecords.h"
#include "sheet/FieldEntry.h"
#include "sheet/LabelSheet.h"
#include "surface/SheetGeometry.h"

struct EntryHarness {
    LabelSheet sheet;
    SheetGeometry geometry;
    RecallState recall;
    FakeEntryView view{&sheet};

    EntryHarness()
    {
        view.onJanFocus = [this] { janBoxGotFocus(sheet, geometry, view); };
        view.onFocusGained = [this](EntryBox box) {
            entryBoxGotFocus(box, sheet, geometry, recall, view);
        };
        view.onFocusLost = [this](EntryBox box) { entryBoxLostFocus(box, sheet, view); };
    }
    EntryHarness(const EntryHarness &) = delete;
    EntryHarness &operator=(const EntryHarness &) = delete;

    // As the window is shown: Text1 takes the focus.
    void open() { view.moveFocusToJanBox(); }
    // Runs a command on the sheet as the window runs it.
    template <typename Command> void run(Command command)
    {
        view.runCommand([&] { command(sheet, view); });
    }
    // Types a text over the focused box's and presses Enter.
    void enter(const QString &text)
    {
        view.boxes[*view.focus] = text;
        view.moveFocusTo(nextEntryBox(*view.focus));
    }
};

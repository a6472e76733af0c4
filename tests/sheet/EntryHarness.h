#pragma once
// The entry handlers wired into the fake window as the real window wires them, so a test can
// type, press Enter and click buttons and watch the sheet, the boxes and the preview. As in the
// window, the sheet belongs to a document, and what the preview shows follows from what the
// document says has changed when a step ends, or from a command asking for the preview.

#include "FakeEntryView.h"
#include "SampleRecords.h"
#include "document/SheetDocument.h"
#include "sheet/FieldEntry.h"
#include "sheet/LabelSheet.h"
#include "surface/SheetGeometry.h"

struct EntryHarness {
    SheetDocument document;
    LabelSheet &sheet = document.sheet();
    SheetGeometry geometry;
    RecallState recall;
    FakeEntryView view{&sheet};
    // How often the label was shown on the sheet (redraw, frame, counter), as the window shows
    // it once at the end of a step.
    int shown = 0;

    EntryHarness()
    {
        view.onJanFocus = [this] { janBoxGotFocus(view); };
        view.onFocusGained = [this](EntryBox box) { entryBoxGotFocus(box, sheet, recall, view); };
        view.onFocusLost = [this](EntryBox box) { storeBoxText(document, view, box); };
        view.onSettled = [this] { stepEnded(); };
        const auto wanted = [this] { m_wanted = true; };
        QObject::connect(&document, &SheetDocument::recordsChanged, wanted);
        QObject::connect(&document, &SheetDocument::patternChanged, wanted);
        QObject::connect(&document, &SheetDocument::originChanged, wanted);
        QObject::connect(&document, &SheetDocument::currentLabelChanged, wanted);
        QObject::connect(&document, &SheetDocument::fileChanged,
                         [this] { view.setCaption(windowCaption(sheet.title)); });
    }
    EntryHarness(const EntryHarness &) = delete;
    EntryHarness &operator=(const EntryHarness &) = delete;

    // As the window is shown: the sheet as it is now starts the history, Text1 takes the focus
    // and the label is shown.
    void open()
    {
        document.markOpened();
        document.startHistory();
        view.moveFocusToJanBox();
        showLabelOnSheet();
    }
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

    void stepEnded()
    {
        document.commit();
        if (view.previews != m_previewsAsked) {
            m_previewsAsked = view.previews;
            m_wanted = true;
        }
        if (m_wanted)
            showLabelOnSheet();
    }
    void showLabelOnSheet()
    {
        m_wanted = false;
        ++shown;
        highlightCurrentLabel(view.surface, geometry, sheet.current);
        view.setCounterText(counterText(sheet.current));
    }

private:
    bool m_wanted = false;
    int m_previewsAsked = 0;
};

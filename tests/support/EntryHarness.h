#pragma once
// The entry handlers wired into the fake window as the real window wires them, so a test can
// type, press Enter and click buttons and watch the sheet, the boxes and the preview. As in the
// window, the sheet and its pattern belong to a document, and what the preview and the state
// texts show follows from what the document says has changed when a step ends: once a step,
// however many signals ask.

#include "FakeEntryView.h"
#include "SampleRecords.h"
#include "document/SheetDocument.h"
#include "sheet/FieldEntry.h"
#include "sheet/LabelSheet.h"
#include "surface/SheetGeometry.h"

#include <functional>
#include <type_traits>

namespace shelflabels {

struct EntryHarness {
    SheetDocument document;
    LabelSheet &sheet = document.sheet();
    LayoutPattern &pattern = document.pattern();
    // Where the sheet lies on paper: the document's origin.
    SheetGeometry &origin = document.origin();
    // Where the preview shows the labels (the frame's place).
    SheetGeometry geometry;
    RecallState &recall = document.recall();
    FakeEntryView view{&sheet};
    // How often the label was shown on the sheet (redraw, frame, counter), as the window shows
    // it once at the end of a step.
    int shown = 0;
    // How often the buttons' state texts were shown anew: once a step that changed the pattern
    // (its price elements included) or the origin.
    int stateRefreshes = 0;
    // How often the print check's marks were shown anew: at once, as the document tells it.
    int checkMarksShown = 0;
    // Runs as the sheet is redrawn, before the frame (a test that looks at what is drawn).
    std::function<void()> onRedraw;

    EntryHarness()
    {
        // As the window's entry flow: a box that gets the focus tells the document and selects
        // its text; the 前候補 button follows the document.
        const auto gained = [this](EntryBox box) {
            document.boxFocused(box);
            view.selectBoxText(box);
        };
        view.onJanFocus = [gained] { gained(EntryBox::Jan); };
        view.onFocusGained = gained;
        QObject::connect(&document, &SheetDocument::recallOnChanged,
                         [this](bool on) { view.recallEnabled = on; });
        view.onFocusLost = [this](EntryBox box) { storeBoxText(document, view, box); };
        view.onSettled = [this] { stepEnded(); };
        const auto wanted = [this] { m_wanted = true; };
        QObject::connect(&document, &SheetDocument::recordsChanged, wanted);
        QObject::connect(&document, &SheetDocument::patternChanged, wanted);
        QObject::connect(&document, &SheetDocument::originChanged, wanted);
        QObject::connect(&document, &SheetDocument::currentLabelChanged, wanted);
        const auto stateChanged = [this] { m_stateChanged = true; };
        QObject::connect(&document, &SheetDocument::patternChanged, stateChanged);
        QObject::connect(&document, &SheetDocument::originChanged, stateChanged);
        const auto showInBoxes = [this] { showCurrentLabelInBoxes(view, sheet, view.focus); };
        QObject::connect(&document, &SheetDocument::recordsChanged, showInBoxes);
        QObject::connect(&document, &SheetDocument::currentLabelChanged, showInBoxes);
        QObject::connect(&document, &SheetDocument::checkMarksChanged,
                         [this] { ++checkMarksShown; });
        QObject::connect(&document, &SheetDocument::notice,
                         [this](const QString &text) { view.statuses.append(text); });
        QObject::connect(&document, &SheetDocument::fileChanged,
                         [this] { view.setCaption(windowCaption(sheet.title)); });
    }
    EntryHarness(const EntryHarness &) = delete;
    EntryHarness &operator=(const EntryHarness &) = delete;

    // As the window's Load and its showing leave it: the boxes show the current label, the sheet
    // as it is now starts the history, Text1 takes the focus and the label is shown.
    void open()
    {
        loadEntryBoxes(view, sheet);
        document.markOpened();
        document.startHistory();
        view.moveFocusToJanBox();
        showLabelOnSheet();
    }
    // Runs a command as the window runs it: one on the sheet and the view, or any other.
    template <typename Command> void run(Command command)
    {
        if constexpr (std::is_invocable_v<Command>)
            view.runCommand(command);
        else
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
        if (m_stateChanged) {
            m_stateChanged = false;
            ++stateRefreshes;
        }
        if (m_wanted)
            showLabelOnSheet();
    }
    void showLabelOnSheet()
    {
        m_wanted = false;
        ++shown;
        if (onRedraw)
            onRedraw();
        highlightCurrentLabel(view.surface, geometry, sheet.current);
        view.setCounterText(counterText(sheet.current));
    }

private:
    bool m_wanted = false;
    bool m_stateChanged = false;
};

}  // namespace shelflabels

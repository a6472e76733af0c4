// Read from the top, this file follows a key to the label redrawn: Enter in a box (eventFilter)
// moves the focus (moveTo); the box it leaves stores its text in the document (store, and in
// document/SheetDocument.cpp storeBoxText and storeAndAdvance), the box it enters takes the focus
// (gain); the move is a step, and its end (endStep) commits the document, whose signals, connected
// in the constructor, show the current label in the boxes and ask for the one redraw
// (showLabelOnSheet). The commands of buttons and menus come last: they start and end around the
// same steps.

#include "window/EntryFlow.h"

#include "document/SheetDocument.h"
#include "print/PrintCommands.h"
#include "sheet/FieldEntry.h"
#include "window/EntryPrices.h"
#include "window/EntryProducts.h"
#include "window/PreviewPicture.h"
#include "window/PreviewScroll.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QWidget>

namespace shelflabels {

namespace {

const QString kFilledNotice = QStringLiteral("商品マスタから入力しました");

}  // namespace

EntryFlow::EntryFlow(const EntryFlowParts &parts, SheetDocument &document, EntryView &view,
                     EntryProducts &products, EntryPrices &prices)
    : QObject(parts.window), m_parts(parts), m_document(document), m_view(view),
      m_products(products), m_prices(prices)
{
    for (QLineEdit *edit : m_parts.boxes)
        edit->installEventFilter(this);
    // Qt's focus moving to another control of the window (a click, Tab past the boxes) takes
    // the focus from the box as the program sees it. Menus and other windows are not inside
    // it, and a box gaining Qt's focus is handled by the box's own events.
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget *, QWidget *now) { qtFocusChanged(now); });

    // What the document says has changed, shown: the signals come as a step ends (endStep), and
    // the sheet is drawn once then, however many of them ask for it.
    for (const auto changed : {&SheetDocument::recordsChanged, &SheetDocument::patternChanged,
                               &SheetDocument::originChanged, &SheetDocument::currentLabelChanged})
        connect(&m_document, changed, this, &EntryFlow::showPreviewAtStepEnd);
    for (const auto changed : {&SheetDocument::recordsChanged, &SheetDocument::currentLabelChanged})
        connect(&m_document, changed, this,
                [this] { showCurrentLabelInBoxes(m_view, m_document.sheet(), m_focus); });
    // At once: the print's question about the labels is open while they are marked.
    connect(&m_document, &SheetDocument::checkMarksChanged, this, &EntryFlow::redrawCheckMarks);
    // Typing not yet stored is kept too: a crash in the middle of a long name loses nothing.
    m_document.setTypingSource([this](LabelSheet &typed) {
        if (m_focus)
            recordField(record(typed, typed.current), *m_focus) = m_view.boxText(*m_focus);
    });
}

bool EntryFlow::eventFilter(QObject *watched, QEvent *event)
{
    const std::optional<EntryBox> which = boxOf(watched);
    if (!which)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        // Enter and Tab walk the boxes alike, each running the handling of the box it leaves.
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter
            || (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier)) {
            moveTo(nextEntryBox(*which));
            return true;
        }
        // Ctrl+Up recalls in the four boxes that 前候補 serves; the arrow of the number pad
        // counts as well.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (key->key() == Qt::Key_Up && modifiers == Qt::ControlModifier
            && !recallId(*which).isEmpty()) {
            recallFromKeyboard(*which);
            return true;
        }
        return false;
    }
    case QEvent::ShortcutOverride: {
        // A line edit claims Ctrl+V, Ctrl+A and friends for itself; the menu's shortcuts must
        // win in every box.
        auto *key = static_cast<QKeyEvent *>(event);
        for (QAction *action : m_parts.menuBar->findChildren<QAction *>())
            if (!action->shortcut().isEmpty() && action->shortcut()[0] == key->keyCombination()) {
                event->ignore();
                return true;
            }
        return false;
    }
    case QEvent::MouseButtonPress:
        // A click into a box of a window that is not active gives Qt's focus to the box without
        // a focus event, and none follows that tells it from a window switch: what is typed
        // there next must be stored from this box.
        if (!m_parts.window->isActiveWindow() && m_focus != which) {
            m_pressedControl = nullptr;
            moveTo(which);
        }
        return false;
    case QEvent::FocusIn: {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason
            || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason) {
            m_pressedControl = nullptr;
            moveTo(which);
        }
        return false;
    }
    default:
        return false;
    }
}

void EntryFlow::moveTo(std::optional<EntryBox> target)
{
    const Step step(*this);
    if (m_focus == target) {
        if (target)
            m_parts.boxes[std::size_t(*target)]->setFocus(Qt::OtherFocusReason);
        return;
    }
    const std::optional<EntryBox> losing = m_focus;
    m_focus = target;
    if (losing)
        store(*losing);
    // However the price box is left, the JAN box takes the focus: of the next label, or of
    // label 30 again.
    if (losing == EntryBox::Price)
        m_focus = target = EntryBox::Jan;
    if (target) {
        m_parts.boxes[std::size_t(*target)]->setFocus(Qt::OtherFocusReason);
        gain(*target);
    }
}

void EntryFlow::store(EntryBox box)
{
    const bool typed = m_view.boxEditedByUser(box);
    const qint16 label = m_document.currentLabel();
    storeBoxText(m_document, m_view, box);
    // What the master and its list learn of it. Only a JAN the clerk typed or changed is
    // filled: Enter stepping through a JAN-only label read from a file changes nothing on it.
    if (box == EntryBox::Jan && typed)
        m_products.fillCurrent();
    if (box != EntryBox::Jan && typed)
        m_products.noteTyped(label);
}

void EntryFlow::recallFromKeyboard(EntryBox box)
{
    if (m_focus != box)
        return;
    runMenuCommand([this] { recallPrevious(m_document.sheet(), m_document.recall(), m_view); });
    // The caret stays behind the text recalled, so that typing goes on after it.
    QLineEdit *edit = m_parts.boxes[std::size_t(box)];
    edit->deselect();
    edit->end(false);
}

void EntryFlow::gain(EntryBox box)
{
    m_document.boxFocused(box);
    m_view.selectBoxText(box);
}

EntryFlow::Step::~Step()
{
    if (--flow.m_running == 0)
        flow.endStep();
}

void EntryFlow::endStep()
{
    // Whatever the step changed becomes one undo step, and the document says what changed:
    // while it does, its signals only ask for the redraw.
    m_committing = true;
    m_document.commit();
    m_committing = false;
    // The one redraw of the step, whatever asked for it.
    if (m_previewWanted)
        showLabelOnSheet();
}

void EntryFlow::showMasterFill()
{
    // The box the focus went on to shows the fill selected, as a box the focus enters does:
    // typing replaces it.
    if (m_focus && *m_focus != EntryBox::Jan)
        m_view.selectBoxText(*m_focus);
    m_parts.productNotice->setText(kFilledNotice);
    endStep();
}

void EntryFlow::showPreviewAtStepEnd()
{
    // Drawn once, when the running step ends: a command, the focus moves it makes and the
    // document's signals ask for it as often as they like.
    m_previewWanted = true;
    if (!running() && !m_committing)
        showLabelOnSheet();
}

void EntryFlow::showLabelOnSheet()
{
    m_previewWanted = false;
    const LabelSheet &sheet = m_document.sheet();
    // Drawn once the picture is next looked at: a second redraw before then takes the place of
    // the first, which nobody could have seen. Only what changed is drawn.
    DrawOptions options = previewOptions(m_parts.zoom());
    m_previewExtras = m_prices.previewExtras();
    options.extras = m_previewExtras ? &*m_previewExtras : nullptr;
    m_parts.picture->redrawSheet(sheet, m_document.editedPattern(), m_document.origin(), options);
    redrawCheckMarks();
    const SheetGeometry preview = placedGeometry(m_document.origin(), options);
    m_parts.picture->drawOver([preview, current = sheet.current](DrawingSurface &surface) {
        highlightCurrentLabel(surface, preview, current);
    });
    m_parts.counter->setText(counterText(sheet.current));
    m_parts.scroll->keepInView(preview, sheet.current);
    // What the master filled in was for a label left behind.
    if (sheet.current != m_products.filledLabel())
        m_parts.productNotice->clear();
}

void EntryFlow::redrawCheckMarks()
{
    const QList<int> labels = m_document.checkedLabels();
    if (!labels.isEmpty())
        m_parts.picture->drawOver(
            [labels,
             geometry = placedGeometry(m_document.origin(), previewOptions(m_parts.zoom()))](
                DrawingSurface &surface) { markLabels(surface, geometry, labels); });
}

std::optional<EntryBox> EntryFlow::boxOf(const QObject *object) const
{
    const auto found = std::find(m_parts.boxes.begin(), m_parts.boxes.end(), object);
    if (found == m_parts.boxes.end())
        return std::nullopt;
    return EntryBox(found - m_parts.boxes.begin());
}

void EntryFlow::rerunJanBox()
{
    // The label behind the box changed: that is a step of its own when it comes from outside.
    const Step step(*this);
    gain(EntryBox::Jan);
}

void EntryFlow::endInJanBox()
{
    if (m_janHeldFocusAtStart.value_or(m_focus == EntryBox::Jan))
        rerunJanBox();
    else
        moveTo(EntryBox::Jan);
}

void EntryFlow::reset()
{
    m_focus.reset();
    m_settled = false;
}

bool EntryFlow::settleOnShow()
{
    if (m_settled)
        return false;
    m_settled = true;
    moveTo(EntryBox::Jan);
    showLabelOnSheet();
    return true;
}

void EntryFlow::leaveBoxes() { storeTyping(); }

bool EntryFlow::storeTyping()
{
    if (!m_focus)
        return false;
    const qint16 before = m_document.currentLabel();
    moveTo(std::nullopt);
    return m_document.currentLabel() != before;
}

void EntryFlow::qtFocusChanged(QWidget *now)
{
    // The menu bar takes Qt's focus while Alt alone or Alt+F opens it from the keyboard; like a
    // menu opened by the mouse, that is no move away from the box.
    if (!now || !m_parts.window->isAncestorOf(now) || boxOf(now) || qobject_cast<QMenuBar *>(now))
        return;
    // Only a press moves the focus on the way to a click; focus handed back after a dialog or
    // by Tab must not make the next click skip leaving the box.
    const bool advanced = storeTyping();
    const bool pressed = QGuiApplication::mouseButtons() != Qt::NoButton;
    m_pressedControl = pressed ? now : nullptr;
    m_pressAdvancedLabel = pressed && advanced;
}

void EntryFlow::runCommand(const std::function<void()> &command)
{
    const Step step(*this);
    const std::optional<bool> outer = m_janHeldFocusAtStart;
    m_janHeldFocusAtStart = m_focus == EntryBox::Jan;
    command();
    m_janHeldFocusAtStart = outer;
}

void EntryFlow::runButtonCommand(QWidget *button, const std::function<void()> &command,
                                 ClickKind kind)
{
    // A click that moved Qt's focus onto the button has already taken it from the box; a
    // mnemonic or a click of an inactive window has not.
    bool advanced = false;
    if (m_pressedControl == button)
        advanced = m_pressAdvancedLabel;
    else
        advanced = storeTyping();
    m_pressedControl = nullptr;
    m_pressAdvancedLabel = false;
    if (advanced && kind == ClickKind::RecordCommand)
        return;
    runCommand(command);
    // A mnemonic clicks without taking the caret from the box; when the command moved the
    // focus nowhere, the box the caret is in still has it, or the next typing would be lost.
    if (!m_focus)
        m_focus = boxOf(m_parts.window->focusWidget());
}

void EntryFlow::runMenuCommand(const std::function<void()> &command)
{
    const std::optional<EntryBox> before = m_focus;
    storeTyping();
    runCommand(command);
    // A command that leaves the focus nowhere hands it back to the box it came from, as it
    // was: the box's focus handling would select its text, and the next key would replace it.
    if (!m_focus && before) {
        m_focus = before;
        m_parts.boxes[std::size_t(*before)]->setFocus(Qt::OtherFocusReason);
    }
}

}  // namespace shelflabels

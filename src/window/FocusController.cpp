#include "window/FocusController.h"

#include "document/SheetDocument.h"
#include "sheet/FieldEntry.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QWidget>

namespace shelflabels {

FocusController::FocusController(QWidget *window, const std::array<QLineEdit *, 6> &boxes,
                                 QMenuBar *menuBar, SheetDocument &document, EntryView &view,
                                 Handlers handlers)
    : QObject(window), m_window(window), m_boxes(boxes), m_menuBar(menuBar), m_document(document),
      m_view(view), m_handlers(std::move(handlers))
{
    for (QLineEdit *edit : m_boxes)
        edit->installEventFilter(this);
    // Qt's focus moving to another control of the window (a click, Tab past the boxes) takes
    // the focus from the box as the program sees it. Menus and other windows are not inside
    // it, and a box gaining Qt's focus is handled by the box's own events.
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget *, QWidget *now) { qtFocusChanged(now); });
}

std::optional<EntryBox> FocusController::boxOf(const QObject *object) const
{
    const auto found = std::find(m_boxes.begin(), m_boxes.end(), object);
    if (found == m_boxes.end())
        return std::nullopt;
    return EntryBox(found - m_boxes.begin());
}

FocusController::Step::~Step()
{
    if (--controller.m_running == 0 && controller.m_handlers.settled)
        controller.m_handlers.settled();
}

void FocusController::moveTo(std::optional<EntryBox> target)
{
    const Step step(*this);
    if (m_focus == target) {
        if (target)
            m_boxes[std::size_t(*target)]->setFocus(Qt::OtherFocusReason);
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
        m_boxes[std::size_t(*target)]->setFocus(Qt::OtherFocusReason);
        m_handlers.gained(*target);
    }
}

void FocusController::store(EntryBox box)
{
    const bool typed = m_view.boxEditedByUser(box);
    const qint16 label = m_document.currentLabel();
    storeBoxText(m_document, m_view, box);
    m_handlers.stored(box, typed, label);
}

void FocusController::rerunJanBox()
{
    // The label behind the box changed: that is a step of its own when it comes from outside.
    const Step step(*this);
    m_handlers.gained(EntryBox::Jan);
}

void FocusController::endInJanBox()
{
    if (m_janHeldFocusAtStart.value_or(m_focus == EntryBox::Jan))
        rerunJanBox();
    else
        moveTo(EntryBox::Jan);
}

void FocusController::reset()
{
    m_focus.reset();
    m_settled = false;
}

bool FocusController::settleOnShow()
{
    if (m_settled)
        return false;
    m_settled = true;
    moveTo(EntryBox::Jan);
    return true;
}

void FocusController::leaveBoxes() { storeTyping(); }

bool FocusController::storeTyping()
{
    if (!m_focus)
        return false;
    const qint16 before = m_document.currentLabel();
    moveTo(std::nullopt);
    return m_document.currentLabel() != before;
}

void FocusController::qtFocusChanged(QWidget *now)
{
    // The menu bar takes Qt's focus while Alt alone or Alt+F opens it from the keyboard; like a
    // menu opened by the mouse, that is no move away from the box.
    if (!now || !m_window->isAncestorOf(now) || boxOf(now) || qobject_cast<QMenuBar *>(now))
        return;
    // Only a press moves the focus on the way to a click; focus handed back after a dialog or
    // by Tab must not make the next click skip leaving the box.
    const bool advanced = storeTyping();
    const bool pressed = QGuiApplication::mouseButtons() != Qt::NoButton;
    m_pressedControl = pressed ? now : nullptr;
    m_pressAdvancedLabel = pressed && advanced;
}

void FocusController::runCommand(const std::function<void()> &command)
{
    const Step step(*this);
    const std::optional<bool> outer = m_janHeldFocusAtStart;
    m_janHeldFocusAtStart = m_focus == EntryBox::Jan;
    command();
    m_janHeldFocusAtStart = outer;
}

void FocusController::runButtonCommand(QWidget *button, const std::function<void()> &command,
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
        m_focus = boxOf(m_window->focusWidget());
}

void FocusController::runMenuCommand(const std::function<void()> &command)
{
    const std::optional<EntryBox> before = m_focus;
    storeTyping();
    runCommand(command);
    // A command that leaves the focus nowhere hands it back to the box it came from, as it
    // was: the box's focus handling would select its text, and the next key would replace it.
    if (!m_focus && before) {
        m_focus = before;
        m_boxes[std::size_t(*before)]->setFocus(Qt::OtherFocusReason);
    }
}

bool FocusController::eventFilter(QObject *watched, QEvent *event)
{
    const std::optional<EntryBox> which = boxOf(watched);
    if (!which)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // A line edit claims Ctrl+V, Ctrl+A and friends for itself; the menu's shortcuts must
        // win in every box.
        auto *key = static_cast<QKeyEvent *>(event);
        for (QAction *action : m_menuBar->findChildren<QAction *>())
            if (!action->shortcut().isEmpty() && action->shortcut()[0] == key->keyCombination()) {
                event->ignore();
                return true;
            }
        return false;
    }
    case QEvent::KeyPress: {
        // Enter and Tab walk the boxes alike, each running the handling of the box it leaves.
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter
            || (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier)) {
            moveTo(nextEntryBox(*which));
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonPress:
        // A click into a box of a window that is not active gives Qt's focus to the box without
        // a focus event, and none follows that tells it from a window switch: what is typed
        // there next must be stored from this box.
        if (!m_window->isActiveWindow() && m_focus != which) {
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

}  // namespace shelflabels

// The bindings of the label entry window: each control and box event to its command. The
// commands live with their subsystems; nothing here decides anything of its own.

#include "files/LabelFileCommands.h"
#include "pattern/PatternCommands.h"
#include "pattern/PatternFile.h"
#include "pattern/PriceCommands.h"
#include "print/LabelRange.h"
#include "print/PrintCommands.h"
#include "print/PrintPositionCommands.h"
#include "print/PrinterDialog.h"
#include "render/PreviewCommands.h"
#include "sheet/FieldEntry.h"
#include "sheet/RecordCommands.h"
#include "window/ElementPanels.h"
#include "window/EntryPrices.h"
#include "window/EntryPrinting.h"
#include "window/EntryProducts.h"
#include "window/EntrySteps.h"
#include "window/LabelEntryForm.h"
#include "window/PanelParts.h"
#include "window/PreviewPicture.h"
#include "window/PrintJobWindow.h"
#include "window/ProductMasterSession.h"
#include "window/SheetFiles.h"

#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>

namespace shelflabels {

// Binds the window's buttons, menu items and position boxes to their commands by object name.
// connectCommands goes through its tables and single bindings, and onClick and onMenu look up the
// control and hand it with its command to m_steps, which runs it under a step name. The controls
// must therefore exist before connectCommands is called. The commands fetch the pattern, geometry
// and printer when they run, so a click acts on what is being edited at that moment and not at
// binding time.
void LabelEntryForm::setPrinterDialog(std::unique_ptr<PrinterDialog> dialog)
{
    m_printing->setDialog(std::move(dialog));
}

// Opening a given path runs as a named menu step, not as a bare call to m_files. The path is
// captured by value, so the command does not depend on the caller's string.
void LabelEntryForm::openFile(const QString &path)
{
    m_steps->runAsMenu(QStringLiteral("ファィルを開く"), [this, path] { m_files->openAt(path); });
}

// The name must be the object name of a QPushButton already in the window; a misspelt one stops a
// debug build at the assertion.
void LabelEntryForm::onClick(const QString &name, std::function<void()> command, ClickKind kind,
                             const QString &step)
{
    auto *b = findChild<QPushButton *>(name);
    Q_ASSERT_X(b, "onClick", qPrintable(name));
    // Without a step the object name serves as the step's name: クリア is its own step, while xプラス
    // passes 印字位置 and shares that name with the three other position buttons.
    m_steps->connectButton(b, step.isEmpty() ? name : step, std::move(command), kind);
}

// The counterpart of onClick for a QAction. An empty step is passed on as it is here, with no
// fallback to the object name.
void LabelEntryForm::onMenu(const QString &name, std::function<void()> command, const QString &step)
{
    QAction *a = findChild<QAction *>(name);
    Q_ASSERT_X(a, "onMenu", qPrintable(name));
    m_steps->connectMenuItem(a, std::move(command), step);
}

// Needs m_positionX and m_positionY as well as the named controls, since the position boxes are
// connected by pointer and not looked up.
void LabelEntryForm::connectCommands()
{
    // The lambdas below hold on to this very object for as long as the connections live, so a file
    // or a clear has to change the sheet in place; a new sheet object would leave them with the
    // old one.
    LabelSheet &s = sheet();
    // The record commands act on the label shown and differ only in their button and function.
    using RecordCommand = void (*)(LabelSheet &, EntryView &);
    // A command with this signature needs only a row here. The window itself is passed as the
    // EntryView.
    const std::pair<const char16_t *, RecordCommand> recordCommands[] = {
        {u"cmdfirst", goToFirstLabel},
        {u"cmdprevious", goToPreviousLabel},
        {u"Cmdnext", goToNextLabel},
        {u"Cmdlast", goToLastLabel},
        {u"クリア", clearCurrentLabel},
        {u"コピー", copyPreviousLabel},
        {u"全コピー", copyFirstLabelToAll},
        {u"削除", deleteLabel},
        {u"挿入", insertLabel},
        {u"全クリア", clearSheet},
    };
    // The init capture copies the function pointer, because a structured binding cannot be
    // captured by its plain name before C++20.
    for (const auto &[name, command] : recordCommands)
        onClick(
            QString::fromUtf16(name), [this, &s, command = command] { command(s, *this); },
            ClickKind::RecordCommand);
    // Kept out of the table because recallPrevious also takes the document's recall.
    onClick(QStringLiteral("前候補"),
            [this, &s] { recallPrevious(s, m_document->recall(), *this); });

    onClick(QStringLiteral("プレビュー"), [this] { showPreview(); });
    onMenu(QStringLiteral("M_プレビュー"), [this] { showPreview(); });
    // The new zoom is worked out from the one in force at the click, and the focus then leaves the
    // button for the JAN box so that typing can go on.
    onClick(QStringLiteral("倍率"), [this] {
        setZoom(toggledZoom(m_zoom));
        moveFocusToJanBox();
    });
    // Shared by the button and the menu item, so both print in the same way. The range and the
    // geometry are read when it runs; the two callbacks let the printing ask for price extras,
    // with a flag to report a cancel, and hand over the printed sheet without knowing m_prices or
    // m_products.
    const auto print = [this] {
        const EntryPrintRequest request{
            m_printRange->text(), previewGeometry(),
            [this](bool *cancelled) { return m_prices->labelExtras(cancelled); },
            [this](const LabelSheet &printed) { m_products->recordLabels(printed); }};
        // On false the preview, the state texts and the check marks are left untouched.
        if (!m_printing->print(*m_document, *this, request))
            return;
        // The sheet shown anew after the dialogs, the marks a cancel leaves over it.
        m_flow->showPreviewAtStepEnd();
        // The printer chosen is the one whose position the window shows from now on.
        refreshStateTexts();
        m_flow->redrawCheckMarks();
    };
    onClick(QStringLiteral("印刷"), print);
    onMenu(QStringLiteral("P_印刷"), print);
    // The job window works on the master alone: the sheet typed here is neither read nor changed.
    const auto printJob = [this] {
        // Made at the first use and owned by this window as its child; a later use finds the same
        // one by its type, so a second is not opened beside it.
        auto *window = findChild<PrintJobWindow *>();
        if (!window)
            window =
                new PrintJobWindow({m_dialogs, &m_products->session(),
                                    [this]() -> QPrinter & { return m_printing->printer(); },
                                    [this]() -> PrinterDialog & { return m_printing->dialog(); }},
                                   this);
        window->choose();
        window->show();
        // show() does nothing for a window already visible, so this is what brings an open job
        // window to the front.
        window->raise();
    };
    onClick(QStringLiteral("まとめて印刷"), printJob);
    onMenu(QStringLiteral("J_まとめて印刷"), printJob);
    onMenu(QStringLiteral("T_テスト印刷"), [this] {
        if (m_printing->printTestPage(geometry(), *this))
            refreshStateTexts();
    });

    // This and デフォルト take pattern(), while 縁取 takes the edited pattern. refreshPriceStateTexts
    // disables these two buttons while the sale pattern is open.
    onClick(QStringLiteral("pt保存"),
            [this] { savePatternFiles(pattern(), geometry(), m_document->prices(), *this); });
    onClick(QStringLiteral("縁取"), [this] { toggleBorder(m_document->editedPattern(), *this); });
    onClick(QStringLiteral("デフォルト"), [this] { resetPattern(pattern(), geometry(), *this); });
    const struct {
        const char *name;
        PrintAxis axis;
        PrintStep step;
    } positions[] = {
        {"xプラス", PrintAxis::X, PrintStep::Plus},
        {"xマイナス", PrintAxis::X, PrintStep::Minus},
        {"yプラス", PrintAxis::Y, PrintStep::Plus},
        {"yマイナス", PrintAxis::Y, PrintStep::Minus},
    };
    for (const auto &p : positions)
        onClick(
            QString::fromUtf8(p.name),
            [this, axis = p.axis, step = p.step] {
                // A tenth of a millimetre with Shift, for the last of a calibration.
                const bool fine = QGuiApplication::keyboardModifiers() & Qt::ShiftModifier;
                // For example, xマイナス with Shift held passes X, Minus and 0.1; without Shift the
                // last value is 1.0.
                stepPosition(*m_document, *this, calibratedPrinter(), axis, step, fine ? 0.1 : 1.0);
            },
            ClickKind::Command, QStringLiteral("印字位置"));
    for (const auto &[edit, axis] :
         {std::pair{m_positionX, PrintAxis::X}, std::pair{m_positionY, PrintAxis::Y}})
        connect(edit, &QLineEdit::returnPressed, this, [this, edit = edit, axis = axis] {
            // Enter in a box is neither a button nor a menu item, so the command is given its step
            // name and run through m_flow by hand. The text is read inside the command, after
            // m_flow has taken over.
            m_flow->runMenuCommand(m_steps->named(QStringLiteral("印字位置"), [this, edit, axis] {
                typePosition(*m_document, *this, calibratedPrinter(), axis, edit->text());
                // The position as it is now, not as typed: rounded, or a refused text undone.
                refreshStateTexts();
            }));
        });
    onMenu(QStringLiteral("C_印刷の補正"),
           [this] { correctPrintScale(*m_document, *this, calibratedPrinter()); });

    // The panels and 縁取 change the pattern being edited: the sale pattern while it is open.
    for (const ElementPanelRow &row : kElementPanels) {
        const LabelElement e = row.element;
        const auto name = [](const char *n) { return QString::fromUtf8(n); };
        // "品名の色", "JANの位置": the panel's caption and what the button changes.
        const auto step = [&row](const char16_t *what) {
            return QString::fromUtf8(row.caption) + QString::fromUtf16(what);
        };
        // A null name means the panel has no such button. Colour, font and underline may be
        // missing this way; the show toggle is bound without a check, so each row must name one.
        if (row.colourButton)
            onClick(
                name(row.colourButton),
                [this, e] { chooseElementColour(m_document->editedPattern(), *this, e); },
                ClickKind::Command, step(u"の色"));
        if (row.fontButton)
            onClick(
                name(row.fontButton),
                [this, e] { chooseElementFont(m_document->editedPattern(), *this, e); },
                ClickKind::Command, step(u"のフォント"));
        onClick(
            name(row.showToggle), [this, e] { toggleShown(m_document->editedPattern(), *this, e); },
            ClickKind::Command, step(u"の表示"));
        if (row.underlineToggle)
            onClick(
                name(row.underlineToggle),
                [this, e] { toggleUnderline(m_document->editedPattern(), *this, e); },
                ClickKind::Command, step(u"の下線"));
        // The four directions share one step name, so a nudge up and a nudge left both count as
        // の位置 of their panel.
        for (const auto &[button, direction] : nudgeButtons(row.up, row.left, row.right, row.down))
            onClick(
                name(button),
                [this, e, d = direction] {
                    nudgeElement(m_document->editedPattern(), *this, e, d);
                },
                ClickKind::Command, step(u"の位置"));
    }

    onMenu(QStringLiteral("KURIA"), [this] { m_files->clear(); });
    onMenu(QStringLiteral("f_open"), [this] { m_files->open(); });
    onMenu(QStringLiteral("U_SAVE"), [this] { m_files->save(); });
    onMenu(QStringLiteral("N_SAVE"), [this] { m_files->saveAs(); });

    // QWidget::close() sends a close event first, and the window stays open if that event is
    // refused.
    const auto closeWindow = [this] { close(); };
    onClick(QStringLiteral("Command1"), closeWindow);
    onMenu(QStringLiteral("MNUEXIT"), closeWindow);
}

}  // namespace shelflabels

// The bindings of the label entry window: each control and box event to its command. The
// commands live with their subsystems; nothing here decides anything of its own.

#include "files/LabelFileCommands.h"
#include "pattern/PatternCommands.h"
#include "pattern/PatternFile.h"
#include "print/LabelRange.h"
#include "print/PrintCommands.h"
#include "print/QtPrinterDialog.h"
#include "print/TestPage.h"
#include "render/PreviewCommands.h"
#include "sheet/FieldEntry.h"
#include "sheet/RecordCommands.h"
#include "window/ElementPanels.h"
#include "window/LabelEntryForm.h"
#include "window/PreviewPicture.h"
#include "window/PrintJobWindow.h"
#include "window/ProductMasterSession.h"
#include "window/ProgramSettings.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>

void LabelEntryForm::loadStartupPatternStep()
{
    const PatternLoadResult result = loadPatternAsAtStart(m_pattern, m_geometry);
    m_zoom = 0.5;
    // Empty unless data.txt was damaged; shown once the window is up.
    m_startupNotice = result.message;
}

void LabelEntryForm::drawGridStep() { drawGrid(previewSurface(), previewGeometry()); }

void LabelEntryForm::boxGotFocus(EntryBox which)
{
    entryBoxGotFocus(which, m_sheet, previewGeometry(), m_recall, *this);
    if (which == EntryBox::Jan)
        keepCurrentLabelInView();
    if (which == EntryBox::Jan && m_sheet.current != m_filledLabel)
        m_productNotice->clear();
}

void LabelEntryForm::boxLostFocus(EntryBox which)
{
    entryBoxLostFocus(which, m_sheet, *this);
    if (which == EntryBox::Jan)
        fillFromMaster();
}

void LabelEntryForm::showPreview()
{
    // Drawn once the picture is next looked at: Enter in the price box redraws twice before
    // anything is painted, and only the second redraw can ever be seen.
    m_picture->redrawSheet(m_sheet, m_pattern, m_geometry, previewOptions(m_zoom));
    redrawProblemMarks();
    // The font command ends here, as do the other commands that change a style.
    refreshFontTips();
    moveFocusToJanBox();
}

void LabelEntryForm::redrawProblemMarks()
{
    if (!m_problemMarks)
        return;
    const ProblemMarks &m = *m_problemMarks;
    if (m.records != m_sheet.records || !(m.pattern == m_pattern) || m.originX != m_geometry.originX
        || m.originY != m_geometry.originY) {
        m_problemMarks.reset();
        return;
    }
    markLabels(previewSurface(), previewGeometry(), m.labels);
}

QPrinter &LabelEntryForm::printer()
{
    if (!m_printer)
        m_printer = makeSessionPrinter();
    return *m_printer;
}

PrinterDialog &LabelEntryForm::printerDialog()
{
    if (!m_printerDialog)
        m_printerDialog = std::make_unique<QtPrinterDialog>(this);
    return *m_printerDialog;
}

void LabelEntryForm::setPrinterDialog(std::unique_ptr<PrinterDialog> dialog)
{
    m_printerDialog = std::move(dialog);
}

void LabelEntryForm::openFile(const QString &path)
{
    m_focusControl->runMenuCommand([this, path] {
        if (keepChangesBeforeReplacing()
            && openLabelFileAt(path, m_sheet, m_pattern, m_savePath, *this))
            markSaved();
    });
    // Opened without a dialog, it still is the file whose folder the next dialog starts in.
    if (m_savePath == path)
        rememberFileFolder(path);
}

void LabelEntryForm::onClick(const QString &name, std::function<void()> command, ClickKind kind)
{
    auto *b = findChild<QPushButton *>(name);
    Q_ASSERT_X(b, "onClick", qPrintable(name));
    connect(b, &QPushButton::clicked, this, [this, b, kind, command = std::move(command)] {
        m_focusControl->runButtonCommand(b, command, kind);
    });
}

void LabelEntryForm::onMenu(const QString &name, std::function<void()> command)
{
    QAction *a = findChild<QAction *>(name);
    Q_ASSERT_X(a, "onMenu", qPrintable(name));
    connect(a, &QAction::triggered, this,
            [this, command = std::move(command)] { m_focusControl->runMenuCommand(command); });
}

void LabelEntryForm::connectCommands()
{
    LabelSheet &s = m_sheet;
    // The record commands act on the label shown and differ only in their button and function.
    using RecordCommand = void (*)(LabelSheet &, EntryView &);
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
    for (const auto &[name, command] : recordCommands)
        onClick(
            QString::fromUtf16(name), [this, &s, command = command] { command(s, *this); },
            ClickKind::RecordCommand);
    onClick(QStringLiteral("前候補"), [this, &s] { recallPrevious(s, m_recall, *this); });

    onClick(QStringLiteral("プレビュー"), [this] { showPreview(); });
    onMenu(QStringLiteral("M_プレビュー"), [this] { showPreview(); });
    onClick(QStringLiteral("倍率"), [this] { toggleZoom(m_zoom, *this); });
    const auto print = [this] {
        // A range that cannot be read is named before the printer dialog opens.
        const LabelRangeResult chosen =
            chosenLabels(LabelChoice(m_printChoice->currentData().toInt()), m_printRange->text(),
                         m_sheet.current);
        if (!chosen.ok()) {
            dialogs().showMessage(chosen.problem, kErrorTitle, MessageIcon::Exclamation);
            return;
        }
        const PrintOutcome outcome = printSheet(m_sheet, m_pattern, previewGeometry(), printer(),
                                                printerDialog(), *this, chosen.labels);
        if (outcome.result == PrintResult::Printed)
            m_products->recordLabels(withOnlyLabels(m_sheet, chosen.labels));
        // The print's own closing redraw has cleared the marks the clerk has yet to look at.
        m_problemMarks.reset();
        if (!outcome.marked.isEmpty()) {
            m_problemMarks = ProblemMarks{outcome.marked, m_sheet.records, m_pattern,
                                          m_geometry.originX, m_geometry.originY};
            redrawProblemMarks();
        }
    };
    onClick(QStringLiteral("印刷"), print);
    onMenu(QStringLiteral("P_印刷"), print);
    // The job window works on the master alone: the sheet typed here is neither read nor changed.
    const auto printJob = [this] {
        auto *window = findChild<PrintJobWindow *>();
        if (!window)
            window = new PrintJobWindow({m_dialogs, m_products.get(),
                                         [this]() -> QPrinter & { return printer(); },
                                         [this]() -> PrinterDialog & { return printerDialog(); }},
                                        this);
        window->choose();
        window->show();
        window->raise();
    };
    onClick(QStringLiteral("まとめて印刷"), printJob);
    onMenu(QStringLiteral("J_まとめて印刷"), printJob);
    onMenu(QStringLiteral("T_テスト印刷"),
           [this] { printTestPage(m_geometry, printer(), printerDialog(), *this); });

    onClick(QStringLiteral("pt保存"), [this] { savePatternFile(m_pattern, m_geometry, *this); });
    onClick(QStringLiteral("縁取"), [this] { toggleBorder(m_pattern, *this); });
    onClick(QStringLiteral("デフォルト"), [this] { resetPattern(m_pattern, m_geometry, *this); });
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
        onClick(QString::fromUtf8(p.name), [this, axis = p.axis, step = p.step] {
            stepPrintPosition(m_pattern, m_geometry, *this, axis, step);
        });

    for (const ElementPanelRow &row : kElementPanels) {
        const LabelElement e = row.element;
        const auto name = [](const char *n) { return QString::fromUtf8(n); };
        if (row.colourButton)
            onClick(name(row.colourButton),
                    [this, e] { chooseElementColour(m_pattern, *this, e); });
        if (row.fontButton)
            onClick(name(row.fontButton), [this, e] { chooseElementFont(m_pattern, *this, e); });
        onClick(name(row.showToggle), [this, e] { toggleShown(m_pattern, *this, e); });
        if (row.underlineToggle)
            onClick(name(row.underlineToggle), [this, e] { toggleUnderline(m_pattern, *this, e); });
        const std::pair<const char *, NudgeDirection> nudges[] = {
            {row.up, NudgeDirection::Up},
            {row.left, NudgeDirection::Left},
            {row.right, NudgeDirection::Right},
            {row.down, NudgeDirection::Down}};
        for (const auto &[button, direction] : nudges)
            onClick(name(button),
                    [this, e, d = direction] { nudgeElement(m_pattern, *this, e, d); });
    }

    // What was last read or written is what a changed sheet is compared with. A new sheet has
    // nothing to lose yet: its clearing was asked for, and undo brings the old one back.
    onMenu(QStringLiteral("KURIA"), [this] {
        if (newSheet(m_sheet, m_savePath, *this))
            markSaved();
    });
    onMenu(QStringLiteral("f_open"), [this] {
        if (keepChangesBeforeReplacing() && openLabelFile(m_sheet, m_pattern, m_savePath, *this))
            markSaved();
    });
    onMenu(QStringLiteral("U_SAVE"), [this] {
        if (saveLabelFile(m_sheet, m_pattern, m_savePath, *this)) {
            markSaved();
            m_products->recordLabels(m_sheet);
        }
    });
    onMenu(QStringLiteral("N_SAVE"), [this] {
        if (saveLabelFileAs(m_sheet, m_pattern, m_savePath, *this)) {
            markSaved();
            m_products->recordLabels(m_sheet);
        }
    });

    const auto closeWindow = [this] { close(); };
    onClick(QStringLiteral("Command1"), closeWindow);
    onMenu(QStringLiteral("MNUEXIT"), closeWindow);
}

/*
 * Holds the sheet's live values, which commands change directly through references, and turns the
 * difference from m_lastStep into history and signals. commit() pushes a SheetStep when the
 * content differs, and undo and redo come back through apply(). Both paths refresh m_lastStep,
 * announce what changed and schedule the recovery file. Saved state is judged separately, by
 * comparing the sheet with the values last read or written.
 */
#include "document/SheetDocument.h"

#include "files/LabelFileCommands.h"
#include "files/Recovery.h"
#include "sheet/FieldEntry.h"

#include <QTimer>
#include <QUndoStack>

namespace shelflabels {

namespace {

// Soon after a change, so that a crash loses at most a moment's work; not at every key, which
// would write the file many times a second while the clerk types.
constexpr int kRecoveryDelayMs = 1500;

// The values as a file would hold them, but for the print position, which is the printer's.
LabelFileValues sheetValues(const std::array<LabelRecord, kLabelCount> &records,
                            const LayoutPattern &pattern)
{
    // Both adjustment texts are fixed to the same value on each side of a comparison, so moving
    // the print position never makes the sheet count as unsaved.
    LabelFileValues values{records, pattern};
    values.pattern.adjustX = QStringLiteral("0");
    values.pattern.adjustY = QStringLiteral("0");
    return values;
}

}  // namespace

SheetDocument::SheetDocument(QObject *parent) : QObject(parent)
{
    m_undo = new QUndoStack(this);
    m_undo->setUndoLimit(kUndoSteps);
    m_recoveryTimer = new QTimer(this);
    m_recoveryTimer->setSingleShot(true);
    m_recoveryTimer->setInterval(kRecoveryDelayMs);
    connect(m_recoveryTimer, &QTimer::timeout, this, &SheetDocument::writeRecoveryNow);
    // The first commit() needs a baseline to compare with, so the initial values are taken here.
    m_lastStep = snapshotNow();
}

SheetDocument::~SheetDocument() = default;

SheetSnapshot SheetDocument::snapshotNow() const
{
    return takeSnapshot(m_sheet, m_pattern, m_prices, m_sale, m_origin, m_savePath);
}

// The returned reference follows the sale state at the time of the call; opening or closing the
// sale pattern afterwards does not redirect a reference already held.
LayoutPattern &SheetDocument::editedPattern()
{
    return m_sale.open && m_sale.pattern ? m_sale.pattern->layout : m_pattern;
}

const LayoutPattern &SheetDocument::editedPattern() const
{
    return m_sale.open && m_sale.pattern ? m_sale.pattern->layout : m_pattern;
}

PricePattern &SheetDocument::editedPrices()
{
    return m_sale.open && m_sale.pattern ? m_sale.pattern->prices : m_prices;
}

const PricePattern &SheetDocument::editedPrices() const
{
    return m_sale.open && m_sale.pattern ? m_sale.pattern->prices : m_prices;
}

void SheetDocument::store(EntryBox box, const QString &text)
{
    recordField(currentRecord(m_sheet), box) = text;
}

// The label number is 1-based and stops at the last one: leaving the price on label 29 of 30 moves
// to 30 and returns true, while on label 30 the price is stored and the result is false.
bool SheetDocument::storeAndAdvance(const QString &price)
{
    store(EntryBox::Price, price);
    if (m_sheet.current >= kLabelCount)
        return false;
    ++m_sheet.current;
    return true;
}

bool storeBoxText(SheetDocument &document, EntryView &view, EntryBox box)
{
    const QString shown = view.boxText(box);
    // The completion is for what the clerk typed: a text that came from a file or a record is
    // stored exactly as it is shown, so that opening and saving changes nothing.
    const QString text = view.boxEditedByUser(box) ? typedText(box, shown) : shown;
    if (text != shown)
        view.setBoxText(box, text);
    if (box == EntryBox::Price)
        return document.storeAndAdvance(text);
    document.store(box, text);
    return false;
}

void SheetDocument::boxFocused(EntryBox box)
{
    const QString id = recallId(box);
    // Each focus on a box with a recall id restarts the walk at the current label; other boxes
    // leave m_recall untouched and only switch recall off.
    if (!id.isEmpty())
        m_recall = RecallState{id, m_sheet.current};
    setRecallOn(!id.isEmpty());
}

void SheetDocument::restartRecall()
{
    m_recall = RecallState{};
    setRecallOn(false);
}

void SheetDocument::setRecallOn(bool on)
{
    if (on == m_recallOn)
        return;
    m_recallOn = on;
    emit recallOnChanged(on);
}

void SheetDocument::nameStep(const QString &text)
{
    // The first name given before a commit wins, so a command that names its step and then runs
    // another keeps its own name.
    if (m_stepText.isEmpty())
        m_stepText = text;
}

void SheetDocument::joinStep(quint64 key) { m_joinKey = key; }

void SheetDocument::commit()
{
    const SheetSnapshot before = m_lastStep;
    const SheetSnapshot now = snapshotNow();
    // push() calls redo() at once, which a new SheetStep ignores because the values are already in
    // place; apply() therefore runs only for a later undo or redo. A change of label, title or
    // path alone pushes nothing but is still announced below.
    if (!sameContent(now, before))
        m_undo->push(new SheetStep(
            m_stepText.isEmpty() ? kTypingStep : m_stepText, before, now,
            [this](const SheetSnapshot &s, qint16 label, bool files) { apply(s, label, files); },
            m_joinKey));
    // Name and key are cleared even when no step was pushed, so they cannot pass to a later,
    // unrelated change.
    m_stepText.clear();
    m_joinKey = 0;
    // The baseline moves before the signals go out, so a slot that commits again does not record
    // the same change twice.
    m_lastStep = now;
    announce(before);
    scheduleRecovery();
}

void SheetDocument::startHistory()
{
    m_undo->clear();
    m_stepText.clear();
    m_joinKey = 0;
    // With the baseline moved to the present values, the next commit() does not turn what was just
    // loaded into a step.
    m_lastStep = snapshotNow();
    m_lastUnsaved = hasUnsavedChanges();
    emit savedStateChanged(m_lastUnsaved);
}

void SheetDocument::undo() { m_undo->undo(); }

void SheetDocument::redo() { m_undo->redo(); }

void SheetDocument::apply(const SheetSnapshot &snapshot, qint16 label, bool files)
{
    const SheetSnapshot before = snapshotNow();
    m_sheet.records = snapshot.records;
    m_pattern = snapshot.pattern;
    m_prices = snapshot.prices;
    m_sale = snapshot.sale;
    m_origin.originX = snapshot.originX;
    m_origin.originY = snapshot.originY;
    // Title and path go back only if the step itself changed them. After an edit and then a save
    // under a new name, undoing the edit keeps the new name.
    if (files) {
        m_sheet.title = snapshot.title;
        m_savePath = snapshot.savePath;
    }
    m_sheet.current = label;
    // Without this the next commit() would see the undone values as a fresh change and push them
    // as a new step.
    m_lastStep = snapshotNow();
    announce(before);
    scheduleRecovery();
}

void SheetDocument::announce(const SheetSnapshot &before)
{
    if (before.records != m_sheet.records)
        emit recordsChanged();
    if (!(before.pattern == m_pattern) || !(before.prices == m_prices) || !(before.sale == m_sale))
        emit patternChanged();
    if (before.originX != m_origin.originX || before.originY != m_origin.originY)
        emit originChanged();
    if (before.current != m_sheet.current)
        emit currentLabelChanged();
    if (before.title != m_sheet.title || before.savePath != m_savePath)
        emit fileChanged();
    // Compared with the last state told, not with the snapshot, so the signal comes only when the
    // answer flips.
    const bool nowUnsaved = hasUnsavedChanges();
    if (nowUnsaved != m_lastUnsaved) {
        m_lastUnsaved = nowUnsaved;
        emit savedStateChanged(nowUnsaved);
    }
}

bool SheetDocument::hasUnsavedChanges() const { return unsaved(m_sheet); }

bool SheetDocument::unsaved(const LabelSheet &sheet) const
{
    // A window never opened holds nothing the clerk made.
    if (!m_opened)
        return false;
    // An empty m_saved counts as unsaved whatever the sheet holds, which is how a restored sheet
    // stays marked until markSaved().
    return !m_saved || !sameInLabelFile(sheetValues(sheet.records, m_pattern), *m_saved);
}

void SheetDocument::markSaved()
{
    m_saved = sheetValues(m_sheet.records, m_pattern);
    if (m_lastUnsaved) {
        m_lastUnsaved = false;
        emit savedStateChanged(false);
    }
}

void SheetDocument::markUnknownToFile()
{
    m_saved.reset();
    m_lastUnsaved = hasUnsavedChanges();
    emit savedStateChanged(m_lastUnsaved);
}

void SheetDocument::markOpened()
{
    if (m_opened)
        return;
    // The sheet starts as nothing to lose.
    m_opened = true;
    markSaved();
}

// A copy, not a flag: an edit made afterwards differs from it, and recoveryNoLongerNeeded() then
// keeps the recovery file.
void SheetDocument::letGo() { m_letGo = sheetValues(m_sheet.records, m_pattern); }

void SheetDocument::markChecked(const QList<int> &labels)
{
    m_checkMarks.set(labels, *this);
    emit checkMarksChanged();
}

void SheetDocument::keepRecoveryIn(RecoveryStore *store)
{
    m_recovery = store;
    // The remembered bytes belong to the previous store; left in place, they could make the first
    // write to the new one be skipped as unchanged.
    m_lastRecovery.clear();
    scheduleRecovery();
}

void SheetDocument::setTypingSource(std::function<void(LabelSheet &)> addTyping)
{
    m_addTyping = std::move(addTyping);
}

void SheetDocument::scheduleRecovery()
{
    // A running timer is not restarted, so steady typing cannot postpone the write. Changes at 0
    // and 1000 ms are both written at 1500 ms, and a change at 1600 ms starts the next wait.
    if (m_recovery && !m_recoveryTimer->isActive())
        m_recoveryTimer->start();
}

LabelSheet SheetDocument::typedSheet() const
{
    // The typed text goes into a copy, so writing the recovery file neither stores a box nor
    // creates an undo step.
    LabelSheet typed = m_sheet;
    if (m_addTyping)
        m_addTyping(typed);
    return typed;
}

void SheetDocument::writeRecoveryNow()
{
    // A direct call does the pending work, so the timer need not fire for it again.
    m_recoveryTimer->stop();
    if (!m_recovery)
        return;
    const LabelSheet typed = typedSheet();
    if (!unsaved(typed)) {
        // Everything is in its file: nothing to recover.
        if (!m_lastRecovery.isEmpty())
            m_recovery->discard();
        m_lastRecovery.clear();
        return;
    }
    // The placeholder title is written as empty, and restoreRecovery() turns empty back into
    // kUntitled.
    const bool titled = m_sheet.title != kUntitled && !m_sheet.title.isEmpty();
    const QByteArray bytes = encodeRecoveryFile(
        typed, m_pattern,
        {titled ? m_sheet.title : QString(), m_savePath, m_origin.originX, m_origin.originY});
    if (bytes == m_lastRecovery)
        return;
    // After a failure m_lastRecovery keeps its old value, so the next attempt is not taken for a
    // repeat and writes again.
    if (const std::optional<QString> problem = m_recovery->write(bytes)) {
        emit recoveryProblem(*problem);
        return;
    }
    m_lastRecovery = bytes;
    emit recoveryProblem(QString());
}

// Sets the values without a step; of the change signals only savedStateChanged is sent from here,
// by markUnknownToFile().
void SheetDocument::restoreRecovery(const RecoveryContents &contents)
{
    applyLabelFile(contents.sheet, m_sheet, m_pattern);
    m_sheet.title = contents.files.title.isEmpty() ? kUntitled : contents.files.title;
    m_savePath = contents.files.savePath;
    m_origin.originX = contents.files.originX;
    m_origin.originY = contents.files.originY;
    markUnknownToFile();
}

bool SheetDocument::recoveryNoLongerNeeded() const
{
    // Text still in a box counts too, so typing that was never stored keeps the recovery file.
    const LabelSheet typed = typedSheet();
    return !unsaved(typed)
           || (m_letGo && sameInLabelFile(sheetValues(typed.records, m_pattern), *m_letGo));
}

}  // namespace shelflabels

// What keeps the clerk's work in the label entry window: the comparison with what was last read
// or written, the title's marker, the recovery file, the save question and undo.

#include "files/LabelFile.h"
#include "files/LabelFileCommands.h"
#include "files/Recovery.h"
#include "sheet/FieldEntry.h"
#include "window/LabelEntryForm.h"
#include "window/ProductMasterSession.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QUndoStack>

namespace {

// Soon after a change, so that a crash loses at most a moment's work; not at every key, which
// would write the file many times a second while the clerk types.
constexpr int kRecoveryDelayMs = 1500;

}  // namespace

void LabelEntryForm::buildSafetyNets()
{
    m_undo = new QUndoStack(this);
    m_undo->setUndoLimit(kUndoSteps);
    QMenu *edit = menuBar()->addMenu(QStringLiteral("編集(&E)"));
    const struct {
        const char16_t *name, *caption;
        QKeySequence key;
        bool undo;
    } items[] = {
        {u"元に戻す", u"元に戻す(&U)", QKeySequence(Qt::CTRL | Qt::Key_Z), true},
        {u"やり直し", u"やり直し(&R)", QKeySequence(Qt::CTRL | Qt::Key_Y), false},
    };
    for (const auto &item : items) {
        QAction *action = edit->addAction(QString::fromUtf16(item.caption));
        action->setObjectName(QString::fromUtf16(item.name));
        action->setShortcut(item.key);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, [this, undo = item.undo] { undoOrRedo(undo); });
    }

    m_recoveryTimer = new QTimer(this);
    m_recoveryTimer->setSingleShot(true);
    m_recoveryTimer->setInterval(kRecoveryDelayMs);
    connect(m_recoveryTimer, &QTimer::timeout, this, &LabelEntryForm::writeRecoveryNow);
    // Typing not yet stored is kept too: a crash in the middle of a long name loses nothing.
    for (QLineEdit *box : m_boxes)
        connect(box, &QLineEdit::textEdited, this, &LabelEntryForm::scheduleRecovery);
}

void LabelEntryForm::setCaption(const QString &caption)
{
    setWindowTitle(caption + QStringLiteral("[*]"));
}

bool LabelEntryForm::hasUnsavedChanges() const { return unsaved(m_sheet); }

bool LabelEntryForm::unsaved(const LabelSheet &sheet) const
{
    // A window never opened holds nothing the clerk made.
    if (!m_loadedOnce)
        return false;
    return !m_saved || !sameInLabelFile({sheet.records, m_pattern}, *m_saved);
}

void LabelEntryForm::markSaved()
{
    m_saved = LabelFileValues{m_sheet.records, m_pattern};
    setWindowModified(false);
}

void LabelEntryForm::stepEnded()
{
    const SheetSnapshot now = takeSnapshot(m_sheet, m_pattern, m_geometry, m_savePath);
    if (!sameContent(now, m_lastStep))
        m_undo->push(new SheetStep(m_lastStep, now,
                                   [this](const SheetSnapshot &s, qint16 label, bool files) {
                                       applySnapshot(s, label, files);
                                   }));
    m_lastStep = now;
    setWindowModified(hasUnsavedChanges());
    scheduleRecovery();
}

void LabelEntryForm::applySnapshot(const SheetSnapshot &snapshot, qint16 label, bool files)
{
    m_sheet.records = snapshot.records;
    m_pattern = snapshot.pattern;
    m_geometry.originX = snapshot.originX;
    m_geometry.originY = snapshot.originY;
    if (files) {
        m_sheet.title = snapshot.title;
        m_savePath = snapshot.savePath;
        setCaption(windowCaption(m_sheet.title));
    }
    m_sheet.current = label;
    m_lastStep = takeSnapshot(m_sheet, m_pattern, m_geometry, m_savePath);
    // The boxes show the label before the focus moves, so no box stores an old text over it.
    loadEntryBoxes();
    refreshStateTexts();
    // Whatever the master put in is undone or redone as typing is: the notice no longer speaks
    // of the boxes shown.
    m_productNotice->clear();
    m_filledLabel = 0;
    endInJanBox();
}

void LabelEntryForm::undoOrRedo(bool undo)
{
    // Typing of the box's own that is not stored yet goes back first, as in any text box.
    if (const std::optional<EntryBox> focus = m_focusControl->focus()) {
        QLineEdit *edit = box(*focus);
        if (undo ? edit->isUndoAvailable() : edit->isRedoAvailable()) {
            undo ? edit->undo() : edit->redo();
            // Back to the text it was loaded with, the box is only looked at again: it stores
            // that text exactly, without the completion typing would get.
            if (!edit->isUndoAvailable())
                m_typing->undoneToProgramText(*focus);
            return;
        }
    }
    m_focusControl->runMenuCommand([this, undo] { undo ? m_undo->undo() : m_undo->redo(); });
}

bool LabelEntryForm::keepChangesBeforeReplacing()
{
    if (!hasUnsavedChanges())
        return true;
    const SaveAnswer answer = offerToSave(m_sheet, m_pattern, m_savePath, *this);
    if (answer == SaveAnswer::Save) {
        markSaved();
        m_products->recordLabels(m_sheet);
    }
    return answer != SaveAnswer::Cancel;
}

bool LabelEntryForm::mayEndProgram()
{
    m_focusControl->leaveBoxes();
    if (!hasUnsavedChanges())
        return true;
    SaveAnswer answer = SaveAnswer::Cancel;
    m_focusControl->runMenuCommand([this, &answer] {
        answer = offerToSave(m_sheet, m_pattern, m_savePath, *this);
        if (answer == SaveAnswer::Save) {
            markSaved();
            m_products->recordLabels(m_sheet);
        }
        if (answer == SaveAnswer::DontSave)
            m_letGo = LabelFileValues{m_sheet.records, m_pattern};
    });
    return answer != SaveAnswer::Cancel;
}

bool LabelEntryForm::recoveryNoLongerNeeded() const
{
    return !unsaved(sheetWithTyping())
           || (m_letGo && sameInLabelFile({sheetWithTyping().records, m_pattern}, *m_letGo));
}

void LabelEntryForm::keepRecoveryIn(RecoveryStore *store)
{
    m_recovery = store;
    m_lastRecovery.clear();
    scheduleRecovery();
}

void LabelEntryForm::scheduleRecovery()
{
    if (m_recovery && !m_recoveryTimer->isActive())
        m_recoveryTimer->start();
}

LabelSheet LabelEntryForm::sheetWithTyping() const
{
    LabelSheet typed = m_sheet;
    if (const std::optional<EntryBox> focus = m_focusControl->focus())
        recordField(record(typed, typed.current), *focus) = boxText(*focus);
    return typed;
}

void LabelEntryForm::writeRecoveryNow()
{
    m_recoveryTimer->stop();
    if (!m_recovery)
        return;
    const LabelSheet typed = sheetWithTyping();
    if (!unsaved(typed)) {
        // Everything is in its file: nothing to recover.
        if (!m_lastRecovery.isEmpty())
            m_recovery->discard();
        m_lastRecovery.clear();
        return;
    }
    const bool titled = m_sheet.title != kUntitled && !m_sheet.title.isEmpty();
    const QByteArray bytes = encodeRecoveryFile(
        typed, m_pattern,
        {titled ? m_sheet.title : QString(), m_savePath, m_geometry.originX, m_geometry.originY});
    if (bytes == m_lastRecovery)
        return;
    if (const std::optional<QString> problem = m_recovery->write(bytes)) {
        // Told where the clerk looks without stopping the typing; the next change tries again.
        statusBar()->showMessage(QStringLiteral("復元用のデータを保存できません：") + *problem);
        return;
    }
    m_lastRecovery = bytes;
    // Only its own note goes: another (what the check before printing found) stays.
    if (statusBar()->currentMessage().startsWith(QStringLiteral("復元用のデータを保存できません")))
        statusBar()->clearMessage();
}

void LabelEntryForm::showStatus(const QString &text) { statusBar()->showMessage(text); }

void LabelEntryForm::restoreRecovery(const RecoveryContents &contents)
{
    m_focusControl->runMenuCommand([this, &contents] {
        applyLabelFile(contents.sheet, m_sheet, m_pattern);
        m_sheet.title = contents.files.title.isEmpty() ? kUntitled : contents.files.title;
        m_savePath = contents.files.savePath;
        m_geometry.originX = contents.files.originX;
        m_geometry.originY = contents.files.originY;
        setCaption(windowCaption(m_sheet.title));
        // What the file on disk holds is not known to be this: changed until saved.
        m_saved.reset();
        loadEntryBoxes();
        refreshStateTexts();
        endInJanBox();
    });
}

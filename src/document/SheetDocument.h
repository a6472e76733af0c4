#pragma once
// The sheet being edited as one document: its records, pattern, origin, current label and file,
// what was last read or written, the undo steps and the recovery file. Commands change the plain
// values; commit() is the one point where a change becomes an undo step, and the document then
// says what changed, so that the window has one reaction for each.

#include "document/CheckMarks.h"
#include "document/SheetHistory.h"
#include "files/LabelFile.h"
#include "pattern/LayoutPattern.h"
#include "pattern/PricePattern.h"
#include "sheet/FieldEntry.h"
#include "sheet/LabelSheet.h"
#include "surface/SheetGeometry.h"
#include "view/EntryView.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QTimer;
class QUndoStack;

namespace shelflabels {

class RecoveryStore;
struct RecoveryContents;

// The step text of a change that came from typing into the boxes.
inline const QString kTypingStep = QStringLiteral("入力");

class SheetDocument : public QObject {
    Q_OBJECT
public:
    explicit SheetDocument(QObject *parent = nullptr);
    ~SheetDocument() override;

    // The plain values. Commands change them directly; the next commit() tells what changed.
    LabelSheet &sheet() { return m_sheet; }
    const LabelSheet &sheet() const { return m_sheet; }
    // The pattern the sheet's file and data.txt hold.
    LayoutPattern &pattern() { return m_pattern; }
    const LayoutPattern &pattern() const { return m_pattern; }
    // Its price elements beyond the six, kept beside data.txt and in no label file.
    PricePattern &prices() { return m_prices; }
    const PricePattern &prices() const { return m_prices; }
    // The sale pattern edited beside the pattern, and whether it is the one edited now.
    SaleEditing &saleEditing() { return m_sale; }
    const SaleEditing &saleEditing() const { return m_sale; }
    // What the panels change and the preview shows: the sale pattern while it is open, else the
    // pattern and its price elements.
    LayoutPattern &editedPattern();
    const LayoutPattern &editedPattern() const;
    PricePattern &editedPrices();
    const PricePattern &editedPrices() const;
    // Where label 1 lies on paper; its zoom is not the document's and is never read.
    SheetGeometry &origin() { return m_origin; }
    const SheetGeometry &origin() const { return m_origin; }
    QString &savePath() { return m_savePath; }
    const QString &savePath() const { return m_savePath; }
    qint16 currentLabel() const { return m_sheet.current; }
    // Where the walk of 前候補 stands on this sheet, and whether 前候補 is on; no history, no
    // file: it starts afresh with each Load.
    RecallState &recall() { return m_recall; }
    bool recallOn() const { return m_recallOn; }
    // A box got the focus: Text2, Text3, Text4 and Text6 turn 前候補 on and start its walk at the
    // current label; Text1 and Text5 turn it off, the walk keeping its place. A click on a
    // button takes the focus from the boxes and leaves 前候補 as it is, so that it can be
    // clicked.
    void boxFocused(EntryBox box);
    // The Load: the walk starts afresh, 前候補 off.
    void restartRecall();
    QUndoStack &undoStack() { return *m_undo; }

    // What a box shows goes into the current label.
    void store(EntryBox box, const QString &text);
    // The price box is left: the price goes into the current label, and the next label (not
    // past 30) becomes current. True when it moved on.
    bool storeAndAdvance(const QString &price);

    // Names the step the running command makes; the commit that ends it takes the name.
    void nameStep(const QString &text);
    // Gives the step the running command makes a key (not 0): a later commit given the same key
    // joins that step while it is still the last one, so that the two undo as one (a fill the
    // product master gives after the JAN's step ended). Otherwise the later one is a step of
    // its own.
    void joinStep(quint64 key);
    // The one point where a change becomes history: a change of the records, the pattern (its
    // price elements and the sale pattern included) or the origin since the last commit is one
    // undo step (named as nameStep said, else kTypingStep),
    // then the signals of whatever changed, the saved state and the recovery file follow.
    void commit();
    // The values as they are now are where history starts: no step to undo (the Load).
    void startHistory();
    // Undoes or redoes one step; the label it touched becomes current.
    void undo();
    void redo();

    // Whether the records or the pattern differ from what was last read or written. The print
    // position belongs to the printer, not the sheet: moving it is no change. Nothing before
    // the window first opened.
    bool hasUnsavedChanges() const;
    // The same for a sheet with what is typed and not yet stored.
    bool unsaved(const LabelSheet &sheet) const;
    // What the sheet and the pattern are now is in a file.
    void markSaved();
    // What the file on disk holds is not known to be this (a restored sheet).
    void markUnknownToFile();
    // The window has opened the sheet once: from now on it can hold what the clerk made.
    void markOpened();
    // The clerk chose 保存しない for the sheet as it is now.
    void letGo();

    // The labels the check before printing found with the document as it is now: marked on the
    // preview at once (while the question about them is open) and until the labels, the pattern
    // or the origin change. None: no marks.
    void markChecked(const QList<int> &labels);
    // The labels to mark now; none once the document has changed from what was checked.
    QList<int> checkedLabels() { return m_checkMarks.labelsToMark(*this); }
    // A note for the clerk that needs no answer (what the check found that does not change the
    // print), shown where the window shows such notes.
    void tell(const QString &text) { emit notice(text); }
    // A printer's own position or scale changed: that printer's settings, not the document's
    // (no step, nothing to save), but where the sheet prints, which the window shows.
    void printerCalibrated() { emit printerPositionChanged(); }

    // Keeps the sheet in the store's recovery file while the program runs, written soon after
    // each change. The typing source adds what is typed but not stored to a copy of the sheet.
    void keepRecoveryIn(RecoveryStore *store);
    void setTypingSource(std::function<void(LabelSheet &)> addTyping);
    // Soon, so that a crash loses at most a moment's work, and not at every key.
    void scheduleRecovery();
    // The recovery file brought up to date at once (the desktop session ends, say).
    void writeRecoveryNow();
    // Puts back what a recovery file held: records, pattern, file and origin, changed until saved.
    void restoreRecovery(const RecoveryContents &contents);
    // At the end of the program: whether the recovery file may go, since the sheet is in its
    // file or the clerk let it go.
    bool recoveryNoLongerNeeded() const;

signals:
    void recordsChanged();
    // The pattern, its price elements, the sale pattern or which of the two is edited.
    void patternChanged();
    void originChanged();
    void currentLabelChanged();
    // The title or the file the sheet belongs to.
    void fileChanged();
    void savedStateChanged(bool unsaved);
    // The recovery file could not be written (the reason), or it could again (empty).
    void recoveryProblem(const QString &problem);
    // At once, not when a step ends: the marks of markChecked changed.
    void checkMarksChanged();
    // At once: 前候補 turned on or off.
    void recallOnChanged(bool on);
    void notice(const QString &text);
    // At once: a printer's own position or scale changed (printerCalibrated).
    void printerPositionChanged();

private:
    void apply(const SheetSnapshot &snapshot, qint16 label, bool files);
    // Tells what differs between before and now.
    void announce(const SheetSnapshot &before);
    SheetSnapshot snapshotNow() const;
    LabelSheet typedSheet() const;
    void setRecallOn(bool on);

    LabelSheet m_sheet;
    LayoutPattern m_pattern;
    PricePattern m_prices;
    SaleEditing m_sale;
    SheetGeometry m_origin;
    QString m_savePath;
    RecallState m_recall;
    bool m_recallOn = false;

    QUndoStack *m_undo = nullptr;
    SheetSnapshot m_lastStep;  // the values as the last commit left them
    QString m_stepText;
    quint64 m_joinKey = 0;
    // What was last read or written; none: changed whatever it holds (a restored sheet).
    std::optional<LabelFileValues> m_saved;
    bool m_opened = false;
    bool m_lastUnsaved = false;

    RecoveryStore *m_recovery = nullptr;
    QTimer *m_recoveryTimer = nullptr;
    QByteArray m_lastRecovery;               // what the recovery file holds
    std::optional<LabelFileValues> m_letGo;  // the sheet when the clerk chose 保存しない
    std::function<void(LabelSheet &)> m_addTyping;
    CheckMarks m_checkMarks;
};

// A box gives up the focus (Enter, Tab, a click, a command): what it shows goes into the current
// label as the box stores it. A JAN the clerk typed gets its check digit completed and a typed
// price ASCII digits, written back into the box; a text only looked at is stored as it is shown.
// The price box then moves on to the next label. True when it did.
bool storeBoxText(SheetDocument &document, EntryView &view, EntryBox box);

}  // namespace shelflabels

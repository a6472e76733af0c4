#pragma once
// The file menu of the label entry window: new sheet, open, save and save under a new name.
// Each works on the document's plain values and ends in the JAN box; what it changed (records,
// pattern, title) the document tells the window when the command ends.

#include "pattern/LayoutPattern.h"
#include "sheet/LabelSheet.h"

#include "view/Dialogs.h"

#include <QString>

namespace shelflabels {

class EntryView;

// KURIA: after a Yes, every label empty and the sheet untitled, so the next save asks for a name.
// True when the sheet was cleared.
bool newSheet(LabelSheet &sheet, QString &savePath, EntryView &view);

// f_open: a label data file replaces the records and the pattern it holds; label 1 becomes
// current. Anything but a label data file is refused with a message and changes nothing; a
// damaged one is shown as far as it could be read, with a warning, and left untitled. True when
// the sheet now holds what the file held.
bool openLabelFile(LabelSheet &sheet, LayoutPattern &pattern, QString &savePath, EntryView &view);
// The same for a file already chosen (the command line's FILE).
bool openLabelFileAt(const QString &path, LabelSheet &sheet, LayoutPattern &pattern,
                     QString &savePath, EntryView &view);

// N_SAVE: saves under a chosen name, asking before it replaces a file. True when written.
bool saveLabelFileAs(LabelSheet &sheet, const LayoutPattern &pattern, QString &savePath,
                     EntryView &view);

// U_SAVE: saves again to the file the sheet belongs to, or asks for a name while it has none.
// True when written.
bool saveLabelFile(LabelSheet &sheet, const LayoutPattern &pattern, QString &savePath,
                   EntryView &view);

inline const QString kSaveChangesQuestion = QStringLiteral("保存しますか？");

// Before changes that are in no file would be lost (the program ends, another file replaces the
// sheet): "保存しますか？" with 保存, 保存しない and キャンセル. 保存 saves as U_SAVE does. Save:
// the sheet is in its file now; DontSave: the user lets the changes go; Cancel: the caller stops,
// also when the save was cancelled or failed.
SaveAnswer offerToSave(LabelSheet &sheet, const LayoutPattern &pattern, QString &savePath,
                       EntryView &view);

}  // namespace shelflabels

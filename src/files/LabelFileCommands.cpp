#include "files/LabelFileCommands.h"

#include "files/LabelFile.h"
#include "sheet/RecordCommands.h"
#include "view/Dialogs.h"
#include "view/EntryView.h"

#include <QFileInfo>

namespace shelflabels {

namespace {

const QString kOverwriteQuestion = QStringLiteral("はすでに存在します　上書きしますか?");
const QString kOverwriteTitle = QStringLiteral("削除");

// The file the sheet belongs to from now on; none makes it untitled, so that the next save asks.
void belongTo(LabelSheet &sheet, QString &savePath, const QString &path)
{
    sheet.title = path.isEmpty() ? kUntitled : path;
    savePath = path;
}

// Writes, or tells the user why nothing was written; the sheet's values stay as they were then.
bool writeOrReport(const QString &path, const LabelSheet &sheet, const LayoutPattern &pattern,
                   EntryView &view)
{
    const LabelFileWriteResult result = writeLabelFile(path, sheet, pattern);
    if (!result.written)
        view.dialogs().showMessage(result.problem, kErrorTitle, MessageIcon::Critical);
    return result.written;
}

void afterSave(LabelSheet &sheet, EntryView &view)
{
    sheet.current = 1;
    view.endInJanBox();
}

}  // namespace

bool newSheet(LabelSheet &sheet, QString &savePath, EntryView &view)
{
    // No title of its own, as the full clear asks: the message box shows the application's.
    if (!view.dialogs().askYesNo(kClearSheetQuestion, QString(), MessageIcon::None, false))
        return false;
    clearAllRecords(sheet);
    // Unlike the full clear, which keeps savePath for the overwrite save, a new sheet belongs to
    // no file: the next save asks for a name instead of replacing the file opened before.
    belongTo(sheet, savePath, QString());
    view.endInJanBox();
    return true;
}

bool openLabelFile(LabelSheet &sheet, LayoutPattern &pattern, QString &savePath, EntryView &view)
{
    const std::optional<QString> path = view.dialogs().openFileName(labelFileFilters());
    return path && openLabelFileAt(*path, sheet, pattern, savePath, view);
}

bool openLabelFileAt(const QString &path, LabelSheet &sheet, LayoutPattern &pattern,
                     QString &savePath, EntryView &view)
{
    const LabelFileContents contents = readLabelFile(path, pattern);
    if (contents.status == LabelFileStatus::NotLabelFile) {
        view.dialogs().showMessage(contents.problem, kErrorTitle, MessageIcon::Critical);
        return false;
    }
    applyLabelFile(contents, sheet, pattern);
    // A damaged file stays untitled: an overwrite save would otherwise replace it with what
    // could be read of it.
    const bool complete = contents.status == LabelFileStatus::Complete;
    belongTo(sheet, savePath, complete ? path : QString());
    view.endInJanBox();
    if (!complete)
        view.dialogs().showMessage(kPartlyReadMessage, QString(), MessageIcon::Exclamation);
    return true;
}

bool saveLabelFileAs(LabelSheet &sheet, const LayoutPattern &pattern, QString &savePath,
                     EntryView &view)
{
    // The folder of the file the sheet last belonged to, where the clerk keeps the sheets.
    const QString startFolder = savePath.isEmpty() ? QString() : QFileInfo(savePath).absolutePath();
    const std::optional<QString> path =
        view.dialogs().saveFileName(labelFileFilters(), startFolder);
    if (!path) {
        view.moveFocusToJanBox();
        return false;
    }
    if (QFileInfo::exists(*path)
        && !view.dialogs().askYesNo(*path + kOverwriteQuestion, kOverwriteTitle,
                                    MessageIcon::Critical, true)) {
        view.moveFocusToJanBox();
        return false;
    }
    if (!writeOrReport(*path, sheet, pattern, view)) {
        view.moveFocusToJanBox();
        return false;
    }
    belongTo(sheet, savePath, *path);
    afterSave(sheet, view);
    return true;
}

bool saveLabelFile(LabelSheet &sheet, const LayoutPattern &pattern, QString &savePath,
                   EntryView &view)
{
    // Whenever the caption shows no file (untitled, or after a full clear) the clerk cannot see
    // where an overwrite would go: a full clear followed by a save would otherwise replace the
    // last file with an empty sheet. So the save asks for a name, as save-as does.
    if (sheet.title == kUntitled || sheet.title.isEmpty() || savePath.isEmpty())
        return saveLabelFileAs(sheet, pattern, savePath, view);
    if (!writeOrReport(savePath, sheet, pattern, view)) {
        view.moveFocusToJanBox();
        return false;
    }
    belongTo(sheet, savePath, QString(savePath));
    afterSave(sheet, view);
    return true;
}

SaveAnswer offerToSave(LabelSheet &sheet, const LayoutPattern &pattern, QString &savePath,
                       EntryView &view)
{
    const SaveAnswer answer = view.dialogs().askToSave(kSaveChangesQuestion);
    // A save that was cancelled or failed has told the user why; the changes stay, and so does
    // whatever was about to replace them.
    if (answer == SaveAnswer::Save && !saveLabelFile(sheet, pattern, savePath, view))
        return SaveAnswer::Cancel;
    return answer;
}

}  // namespace shelflabels

#include "window/SheetFiles.h"

#include "document/SheetDocument.h"
#include "files/LabelFileCommands.h"
#include "window/ProgramSettings.h"

namespace shelflabels {

SheetFiles::SheetFiles(SheetDocument &document, EntryView &view,
                       std::function<void(const LabelSheet &written)> record)
    : m_document(document), m_view(view), m_record(std::move(record))
{
}

bool SheetFiles::saveAndRecord(const std::function<bool()> &save)
{
    if (!save())
        return false;
    m_document.markSaved();
    if (m_record)
        m_record(m_document.sheet());
    return true;
}

bool SheetFiles::save()
{
    SheetDocument &d = m_document;
    return saveAndRecord(
        [&] { return saveLabelFile(d.sheet(), d.pattern(), d.savePath(), m_view); });
}

bool SheetFiles::saveAs()
{
    SheetDocument &d = m_document;
    return saveAndRecord(
        [&] { return saveLabelFileAs(d.sheet(), d.pattern(), d.savePath(), m_view); });
}

// What was last read or written is what a changed sheet is compared with.
void SheetFiles::open()
{
    SheetDocument &d = m_document;
    if (keepChangesBeforeReplacing() && openLabelFile(d.sheet(), d.pattern(), d.savePath(), m_view))
        d.markSaved();
}

void SheetFiles::openAt(const QString &path)
{
    SheetDocument &d = m_document;
    if (keepChangesBeforeReplacing()
        && openLabelFileAt(path, d.sheet(), d.pattern(), d.savePath(), m_view))
        d.markSaved();
    // Opened without a dialog, it still is the file whose folder the next dialog starts in; not
    // a damaged one, which is left untitled.
    if (d.savePath() == path)
        rememberFileFolder(path);
}

// Its clearing was asked for, and undo brings the old one back.
void SheetFiles::clear()
{
    if (newSheet(m_document.sheet(), m_document.savePath(), m_view))
        m_document.markSaved();
}

bool SheetFiles::offerSave(bool lettingGo)
{
    SheetDocument &d = m_document;
    SaveAnswer answer = SaveAnswer::Cancel;
    saveAndRecord([&] {
        answer = offerToSave(d.sheet(), d.pattern(), d.savePath(), m_view);
        return answer == SaveAnswer::Save;
    });
    if (lettingGo && answer == SaveAnswer::DontSave)
        d.letGo();
    return answer != SaveAnswer::Cancel;
}

bool SheetFiles::keepChangesBeforeReplacing()
{
    if (!m_document.hasUnsavedChanges())
        return true;
    return offerSave(false);
}

bool SheetFiles::askBeforeEnd() { return offerSave(true); }

}  // namespace shelflabels

#pragma once
// The sheet's file commands as the entry window runs them on its document: a save that wrote the
// sheet marks it saved and hands its labels to the product master, the save question comes
// before the sheet is replaced or the program ends, and what was read is what a changed sheet is
// compared with.

#include <QString>
#include <functional>

namespace shelflabels {

class EntryView;
class SheetDocument;
struct LabelSheet;

class SheetFiles {
public:
    // record: the labels of a sheet just written, for the master to learn.
    SheetFiles(SheetDocument &document, EntryView &view,
               std::function<void(const LabelSheet &written)> record);

    // 上書き保存 and 名前を付けて保存. True when written.
    bool save();
    bool saveAs();
    // ファイルを開く: the open dialog, after the save question; a file opened without it, whose
    // folder the next dialog then starts in.
    void open();
    void openAt(const QString &path);
    // クリア: a new sheet, which has nothing to lose yet.
    void clear();
    // Before the sheet is replaced by another file; false: the clerk would rather stay.
    bool keepChangesBeforeReplacing();
    // The program is about to end with changes in no file: the save question, 保存しない letting
    // the sheet go. False: the clerk would rather stay.
    bool askBeforeEnd();

private:
    bool saveAndRecord(const std::function<bool()> &save);
    // The save question; whether the clerk went on (saved or let go).
    bool offerSave(bool lettingGo);

    SheetDocument &m_document;
    EntryView &m_view;
    std::function<void(const LabelSheet &)> m_record;
};

}  // namespace shelflabels

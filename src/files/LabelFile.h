#pragma once
// The label data file: a marker line, the 30 record lines and the pattern block, in Shift-JIS
// with CR LF. Writing is all or nothing; reading fills a temporary that is applied only whole.

#include "pattern/LayoutPattern.h"
#include "sheet/LabelSheet.h"

#include <QByteArray>
#include <QString>
#include <array>

namespace shelflabels {

inline const QString kLabelFileMarker = QStringLiteral("ミルタ");
inline const QString kNotLabelFileMessage = QStringLiteral("ミルタ形式のデータではありません");
inline const QString kPartlyReadMessage = QStringLiteral("一部のデータを読み込めませんでした");

// A save that did not happen says why in a message for the user; nothing was written then.
struct LabelFileWriteResult {
    bool written = false;
    QString problem;
};

// The whole file as bytes, or the reason it cannot be written (a text that code page 932
// cannot hold, naming its label and field).
struct EncodedLabelFile {
    QByteArray bytes;
    QString problem;  // empty when bytes hold the file
};

// What a label file keeps of a sheet and its pattern.
struct LabelFileValues {
    std::array<LabelRecord, kLabelCount> records{};
    LayoutPattern pattern;
};
// Whether the two would be written as the same file: texts as they are stored (a double quote
// becomes "”"), and nothing the file does not hold (the barcode's shown state, the origin).
bool sameInLabelFile(const LabelFileValues &a, const LabelFileValues &b);
EncodedLabelFile encodeLabelFile(const LabelSheet &sheet, const LayoutPattern &pattern);
// Replaces the file at path only once the new one is complete, so a failed save leaves the old
// file whole.
LabelFileWriteResult writeLabelFile(const QString &path, const LabelSheet &sheet,
                                    const LayoutPattern &pattern);

enum class LabelFileStatus {
    NotLabelFile,  // no marker: not opened at all
    Complete,      // every record line and the whole pattern block were read
    Damaged,       // opened, but something could not be read or items were out of step
};

struct LabelFileContents {
    LabelFileStatus status = LabelFileStatus::NotLabelFile;
    // NotLabelFile: why, for the user; a file that could not be read at all (not found, a
    // folder, far too large, refused by the system) says so instead of naming the format.
    QString problem;
    std::array<LabelRecord, kLabelCount> records{};
    // The pattern the file was read onto, with what its block sets; what the block does not
    // hold (the barcode's shown state) is that of the starting pattern.
    LayoutPattern pattern;
    // The record texts whose bytes in the file are not the ones the encoder writes, with those
    // bytes (see LabelSheet::readBytes).
    QHash<QString, QByteArray> readBytes;
};

// text: the whole file, decoded from Shift-JIS; bytes, when given, what it was decoded from,
// for the texts that are to be written back in the byte forms they were read in.
LabelFileContents parseLabelFile(const QString &text, const LayoutPattern &startPattern,
                                 const QByteArray &bytes = {});
// What a reading keeps of the bytes the texts were read from: only a sheet that may be saved
// again needs them, and finding them encodes the whole file once more.
enum class ReadBytes { Kept, Dropped };
// A file that cannot be opened or is far larger than any label file counts as no label file.
LabelFileContents readLabelFile(const QString &path, const LayoutPattern &startPattern,
                                ReadBytes bytes = ReadBytes::Kept);

// The records and the pattern that were read replace those of the sheet; label 1 becomes current.
// Title, caption and the window are the caller's.
void applyLabelFile(const LabelFileContents &contents, LabelSheet &sheet, LayoutPattern &pattern);

// For use without a window (the PDF export): reads path into sheet and pattern as opening does,
// title included ("無題" for a damaged file). A NotLabelFile result leaves both untouched.
// problem, when given, receives the reason of a NotLabelFile result.
LabelFileStatus loadLabelFile(const QString &path, LabelSheet &sheet, LayoutPattern &pattern,
                              QString *problem = nullptr, ReadBytes bytes = ReadBytes::Kept);

}  // namespace shelflabels

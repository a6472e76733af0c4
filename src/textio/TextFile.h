#pragma once
// Reading and writing the program's Shift-JIS text files whole: a size limit on reading, and
// writing through a temporary so that a failure leaves the previous file as it was.

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>
#include <utility>

namespace shelflabels {

// Far more than any pattern or label file holds (those are a few KiB); anything larger is not
// one of them and is refused rather than read into memory.
inline constexpr qint64 kMaxTextFileBytes = qint64(4) * 1024 * 1024;

enum class TextFileStatus { Read, Missing, TooLarge, Unreadable };

struct TextFileContent {
    TextFileStatus status = TextFileStatus::Missing;
    QString text;       // decoded from Shift-JIS when status is Read
    QByteArray bytes;   // as they were read, when status is Read
    QString errorText;  // the system's reason when status is Unreadable
};

TextFileContent readShiftJisFile(const QString &path);

// Replaces or creates path with bytes, atomically. Empty on success, otherwise a Japanese
// message naming the file and the reason, ready to show.
std::optional<QString> writeFileAtomically(const QString &path, const QByteArray &bytes);

// Replaces or creates several files that are read together: each is written and flushed beside
// its old one first, and only then do they take their places, so that a failure while writing
// (a full disk) leaves every old file as it was. Empty on success, otherwise the message.
std::optional<QString> writeFilesAtomically(const QList<std::pair<QString, QByteArray>> &files);

// For tests, a stand-in for a full disk: while one lives, every file the program writes fails
// as a full disk makes it fail, once `allowed` bytes of that file have been written.
class FullDiskForTesting {
public:
    explicit FullDiskForTesting(qint64 allowed);
    ~FullDiskForTesting();
    FullDiskForTesting(const FullDiskForTesting &) = delete;
    FullDiskForTesting &operator=(const FullDiskForTesting &) = delete;
};

}  // namespace shelflabels

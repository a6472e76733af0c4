#include "textio/TextFile.h"

#include "textio/ShiftJis.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>

TextFileContent readShiftJisFile(const QString &path)
{
    TextFileContent content;
    QFile file(path);
    if (!QFileInfo(path).isFile()) {
        if (QFileInfo::exists(path)) {
            content.status = TextFileStatus::Unreadable;
            content.errorText = QStringLiteral("ファイルではありません。");
        }
        return content;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        content.status = TextFileStatus::Unreadable;
        content.errorText = file.errorString();
        return content;
    }
    // Read one byte past the limit instead of trusting the size, which a file that grows or a
    // special file does not tell truthfully.
    const QByteArray bytes = file.read(kMaxTextFileBytes + 1);
    if (bytes.size() > kMaxTextFileBytes) {
        content.status = TextFileStatus::TooLarge;
        return content;
    }
    if (file.error() != QFileDevice::NoError) {
        content.status = TextFileStatus::Unreadable;
        content.errorText = file.errorString();
        return content;
    }
    content.status = TextFileStatus::Read;
    content.text = decodeShiftJis(bytes);
    return content;
}

namespace {

// How many more bytes the stand-in for a full disk lets through; none while no test set one.
std::optional<qint64> g_bytesUntilFull;

// Writes through one chunk at a time so that each of the system's answers is looked at; a
// write that takes less than it was given and no error is tried again with the rest.
bool writeAll(QSaveFile &file, const QByteArray &bytes, QString &reason)
{
    constexpr qint64 kChunk = qint64(64) * 1024;
    qint64 done = 0;
    while (done < bytes.size()) {
        qint64 length = std::min(kChunk, qint64(bytes.size()) - done);
        const bool full = g_bytesUntilFull && *g_bytesUntilFull < length;
        if (full)
            length = *g_bytesUntilFull;
        const qint64 written = length > 0 ? file.write(bytes.constData() + done, length) : 0;
        if (written < 0 || file.error() != QFileDevice::NoError) {
            reason = file.errorString();
            return false;
        }
        if (g_bytesUntilFull)
            *g_bytesUntilFull -= written;
        done += written;
        if (full) {
            reason = qt_error_string(ENOSPC);
            return false;
        }
        if (written == 0) {
            reason = qt_error_string(EIO);
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<QString> writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    const auto failure = [&](const QString &reason) {
        return QStringLiteral("「%1」に書き込めませんでした。\n%2")
            .arg(QDir::toNativeSeparators(path), reason);
    };
    // Unbuffered, so that every write reaches the system at once and its refusal (a full disk,
    // a file size limit) is seen there: QSaveFile's commit would rename a file whose buffered
    // bytes never got written over the old one and report success.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failure(file.errorString());
    QString reason;
    if (!writeAll(file, bytes, reason) || !file.flush() || file.error() != QFileDevice::NoError) {
        if (reason.isEmpty())
            reason = file.errorString();
        file.cancelWriting();
        return failure(reason);
    }
    if (!file.commit())
        return failure(file.errorString());
    return std::nullopt;
}

FullDiskForTesting::FullDiskForTesting(qint64 allowed) { g_bytesUntilFull = allowed; }
FullDiskForTesting::~FullDiskForTesting() { g_bytesUntilFull.reset(); }

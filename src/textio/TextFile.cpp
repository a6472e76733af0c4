#include "textio/TextFile.h"

#include "textio/Leftovers.h"
#include "textio/ShiftJis.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    content.bytes = bytes;
    return content;
}

namespace {

// How many more bytes the stand-in for a full disk lets through; none while no test set one.
std::optional<qint64> g_bytesUntilFull;

// Writes through one chunk at a time so that each of the system's answers is looked at; a
// write that takes less than it was given is tried again with the rest.
bool writeAll(int fd, const QByteArray &bytes, QString &reason)
{
    constexpr qint64 kChunk = qint64(64) * 1024;
    qint64 done = 0;
    while (done < bytes.size()) {
        qint64 length = std::min(kChunk, qint64(bytes.size()) - done);
        const bool full = g_bytesUntilFull && *g_bytesUntilFull < length;
        if (full)
            length = *g_bytesUntilFull;
        const ssize_t written = length > 0 ? ::write(fd, bytes.constData() + done, length) : 0;
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0) {
            reason = qt_error_string(errno);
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

// The file a name stands for: a link's target is what a save replaces, not the link.
QString fileToReplace(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink()) {
        QString canonical = info.canonicalFilePath();
        if (!canonical.isEmpty())
            return canonical;
        QString target = info.symLinkTarget();
        if (!target.isEmpty())
            return target;
    }
    return info.absoluteFilePath();
}

// Six letters and digits, a capital and a digit among them (see isSaveLeftoverOf).
QString randomPart()
{
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (;;) {
        QString part;
        for (int k = 0; k < 6; ++k)
            part += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(62)]);
        if (isSaveLeftoverOf(QStringLiteral("f.") + part, QStringLiteral("f")))
            return part;
    }
}

}  // namespace

std::optional<QString> writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    const QString target = fileToReplace(path);
    const auto failure = [&](const QString &reason) {
        return QStringLiteral("「%1」に書き込めませんでした。\n%2")
            .arg(QDir::toNativeSeparators(path), reason);
    };
    // An earlier save of this file killed before its rename left its temporary here.
    const QFileInfo info(target);
    const QString fileName = info.fileName();
    removeLeftovers(info.absolutePath(),
                    [&](const QString &name) { return isSaveLeftoverOf(name, fileName); });

    // A name of its own beside the file, created anew (never through a link or over another
    // file) and written through the descriptor of that creation alone; every write reaches the
    // system at once, so that its refusal (a full disk, a file size limit) is seen there.
    struct stat old {};
    const bool replacing = ::stat(QFile::encodeName(target).constData(), &old) == 0;
    QString temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = target + QLatin1Char('.') + randomPart();
        fd = ::open(QFile::encodeName(temporary).constData(),
                    O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0 && errno != EEXIST)
            return failure(qt_error_string(errno));
    }
    if (fd < 0)
        return failure(qt_error_string(EEXIST));
    struct stat created {};
    ::fstat(fd, &created);
    const auto stillOurs = [&] {
        struct stat named {};
        return ::lstat(QFile::encodeName(temporary).constData(), &named) == 0
               && named.st_dev == created.st_dev && named.st_ino == created.st_ino;
    };
    const auto abandon = [&](const QString &reason) {
        ::close(fd);
        if (stillOurs())
            ::unlink(QFile::encodeName(temporary).constData());
        return failure(reason);
    };
    // The replaced file's permissions stay with its name.
    if (replacing && ::fchmod(fd, old.st_mode & 07777) != 0)
        return abandon(qt_error_string(errno));
    QString reason;
    if (!writeAll(fd, bytes, reason))
        return abandon(reason);
    // On disk before it takes the old file's place: a power cut must not leave an empty file.
    if (::fsync(fd) != 0)
        return abandon(qt_error_string(errno));
    // Held open to the rename, so that no other program takes it for a leftover meanwhile.
    pauseBeforeRenameForTesting();
    if (!stillOurs())
        return abandon(QStringLiteral("一時ファイルが別のファイルに置き換えられました。"));
    if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData())
        != 0)
        return abandon(qt_error_string(errno));
    ::close(fd);
    return std::nullopt;
}

FullDiskForTesting::FullDiskForTesting(qint64 allowed) { g_bytesUntilFull = allowed; }
FullDiskForTesting::~FullDiskForTesting() { g_bytesUntilFull.reset(); }

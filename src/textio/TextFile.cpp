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
#include <vector>

namespace shelflabels {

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

// A file written beside the one it replaces and flushed, not yet put in its place.
struct StagedFile {
    QString path;       // as the caller named it, for the messages
    QString temporary;  // the name it was written under
    QString target;     // the file it replaces
    int fd = -1;
    struct stat created {};

    QString failure(const QString &reason) const
    {
        return QStringLiteral("「%1」に書き込めませんでした。\n%2")
            .arg(QDir::toNativeSeparators(path), reason);
    }
    bool stillOurs() const
    {
        struct stat named {};
        return ::lstat(QFile::encodeName(temporary).constData(), &named) == 0
               && named.st_dev == created.st_dev && named.st_ino == created.st_ino;
    }
    // Gives the written file up; the old one stays as it was.
    QString abandon(const QString &reason)
    {
        ::close(fd);
        fd = -1;
        if (stillOurs())
            ::unlink(QFile::encodeName(temporary).constData());
        return failure(reason);
    }
};

// Writes bytes to a temporary beside path and flushes them; empty on success, otherwise the
// message, with nothing left behind.
std::optional<QString> stage(const QString &path, const QByteArray &bytes, StagedFile &staged)
{
    staged.path = path;
    staged.target = fileToReplace(path);
    // An earlier save of this file killed before its rename left its temporary here.
    const QFileInfo info(staged.target);
    const QString fileName = info.fileName();
    removeLeftovers(info.absolutePath(),
                    [&](const QString &name) { return isSaveLeftoverOf(name, fileName); });

    // A name of its own beside the file, created anew (never through a link or over another
    // file) and written through the descriptor of that creation alone; every write reaches the
    // system at once, so that its refusal (a full disk, a file size limit) is seen there.
    struct stat old {};
    const bool replacing = ::stat(QFile::encodeName(staged.target).constData(), &old) == 0;
    for (int attempt = 0; attempt < 100 && staged.fd < 0; ++attempt) {
        staged.temporary = staged.target + QLatin1Char('.') + randomPart();
        staged.fd = ::open(QFile::encodeName(staged.temporary).constData(),
                           O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (staged.fd < 0 && errno != EEXIST)
            return staged.failure(qt_error_string(errno));
    }
    if (staged.fd < 0)
        return staged.failure(qt_error_string(EEXIST));
    ::fstat(staged.fd, &staged.created);
    // The replaced file's permissions stay with its name.
    if (replacing && ::fchmod(staged.fd, old.st_mode & 07777) != 0)
        return staged.abandon(qt_error_string(errno));
    QString reason;
    if (!writeAll(staged.fd, bytes, reason))
        return staged.abandon(reason);
    // On disk before it takes the old file's place: a power cut must not leave an empty file.
    if (::fsync(staged.fd) != 0)
        return staged.abandon(qt_error_string(errno));
    return std::nullopt;
}

// The staged file takes the old one's place.
std::optional<QString> putInPlace(StagedFile &staged)
{
    // Held open to the rename, so that no other program takes it for a leftover meanwhile.
    pauseBeforeRenameForTesting();
    if (!staged.stillOurs())
        return staged.abandon(QStringLiteral("一時ファイルが別のファイルに置き換えられました。"));
    if (::rename(QFile::encodeName(staged.temporary).constData(),
                 QFile::encodeName(staged.target).constData())
        != 0)
        return staged.abandon(qt_error_string(errno));
    ::close(staged.fd);
    staged.fd = -1;
    return std::nullopt;
}

}  // namespace

std::optional<QString> writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    StagedFile staged;
    if (std::optional<QString> error = stage(path, bytes, staged))
        return error;
    return putInPlace(staged);
}

std::optional<QString> writeFilesAtomically(const QList<std::pair<QString, QByteArray>> &files)
{
    // Every file written and flushed before any takes its place: what a full disk refuses
    // leaves each old file, so that files read together never come from two saves.
    std::vector<StagedFile> staged(std::size_t(files.size()));
    for (std::size_t i = 0; i < staged.size(); ++i)
        if (std::optional<QString> error =
                stage(files[qsizetype(i)].first, files[qsizetype(i)].second, staged[i])) {
            for (std::size_t k = 0; k < i; ++k)
                staged[k].abandon(QString());
            return error;
        }
    for (std::size_t i = 0; i < staged.size(); ++i)
        if (std::optional<QString> error = putInPlace(staged[i])) {
            for (std::size_t k = i + 1; k < staged.size(); ++k)
                staged[k].abandon(QString());
            return error;
        }
    return std::nullopt;
}

FullDiskForTesting::FullDiskForTesting(qint64 allowed) { g_bytesUntilFull = allowed; }
FullDiskForTesting::~FullDiskForTesting() { g_bytesUntilFull.reset(); }

}  // namespace shelflabels

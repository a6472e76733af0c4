#include "textio/Leftovers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <cstdlib>
#include <sys/stat.h>

namespace {

bool isRandomPart(QStringView part, bool hexOnly)
{
    if (part.size() != 6)
        return false;
    for (const QChar c : part) {
        const char16_t u = c.unicode();
        const bool digit = u >= u'0' && u <= u'9';
        const bool hex = digit || (u >= u'a' && u <= u'f');
        const bool letter = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
        if (hexOnly ? !hex : !(digit || letter))
            return false;
    }
    return true;
}

}  // namespace

bool isSaveLeftoverOf(const QString &name, const QString &fileName)
{
    return name.size() == fileName.size() + 7 && name.startsWith(fileName)
           && name.at(fileName.size()) == QLatin1Char('.')
           && isRandomPart(QStringView(name).sliced(fileName.size() + 1), false);
}

bool isPdfLeftoverOf(const QString &name, const QString &fileName)
{
    const QString prefix = QLatin1Char('.') + fileName + QLatin1Char('.');
    const QLatin1String suffix(".part");
    return name.size() == prefix.size() + 6 + suffix.size() && name.startsWith(prefix)
           && name.endsWith(suffix)
           && isRandomPart(QStringView(name).sliced(prefix.size(), 6), true);
}

bool heldByRunningProgram(const QString &path)
{
    struct stat file {};
    if (::stat(QFile::encodeName(path).constData(), &file) != 0)
        return false;
    // Every open descriptor of every process is a link in /proc that stat follows to its file.
    const QDir proc(QStringLiteral("/proc"));
    const QStringList processes = proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &pid : processes) {
        bool number = false;
        pid.toInt(&number);
        if (!number)
            continue;
        const QDir fds(proc.filePath(pid + QStringLiteral("/fd")));
        const QStringList entries = fds.entryList(QDir::System | QDir::NoDotAndDotDot);
        for (const QString &fd : entries) {
            struct stat open {};
            if (::stat(QFile::encodeName(fds.filePath(fd)).constData(), &open) == 0
                && open.st_dev == file.st_dev && open.st_ino == file.st_ino)
                return true;
        }
    }
    return false;
}

void removeLeftovers(const QString &folder, const std::function<bool(const QString &)> &matches)
{
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (!matches(name))
            continue;
        const QString path = dir.filePath(name);
        const QFileInfo info(path);
        if (info.isSymLink() || !info.isFile() || heldByRunningProgram(path))
            continue;
        QFile::remove(path);
    }
}

void pauseBeforeRenameForTesting()
{
    if (std::getenv("SHELFLABELS_TEST_STOP_AT_RENAME"))
        std::raise(SIGSTOP);
}

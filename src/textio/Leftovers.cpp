/*
 * Recognises temporaries by name and deletes those that no visible process has open.
 * removeLeftovers lists a folder, asks the caller's matcher about each name, and only then looks
 * through /proc with heldByRunningProgram. A save runs it before creating its own temporary, and
 * keeps that one's descriptor open until the rename, which protects it from another program's
 * clean-up.
 */
#include "textio/Leftovers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>

namespace shelflabels {

namespace {

// Six hex digits for a PDF's temporary; six letters and digits with a capital and a digit among
// them for a save's, so that a clerk's "sheet.csv.backup" or "sheet.csv.old123" is never one.
bool isRandomPart(QStringView part, bool hexOnly)
{
    if (part.size() != 6)
        return false;
    bool capital = false;
    bool digits = false;
    for (const QChar c : part) {
        const char16_t u = c.unicode();
        const bool digit = u >= u'0' && u <= u'9';
        const bool hex = digit || (u >= u'a' && u <= u'f');
        const bool upper = u >= u'A' && u <= u'Z';
        const bool letter = upper || (u >= u'a' && u <= u'z');
        if (hexOnly ? !hex : !(digit || letter))
            return false;
        capital = capital || upper;
        digits = digits || digit;
    }
    return hexOnly || (capital && digits);
}

}  // namespace

bool isSaveLeftoverOf(const QString &name, const QString &fileName)
{
    // Seven is the dot and the random part: "a.csv" has 5 characters, "a.csv.Ab3dEf" 12. The size
    // is compared first, which keeps at and sliced within the name.
    return name.size() == fileName.size() + 7 && name.startsWith(fileName)
           && name.at(fileName.size()) == QLatin1Char('.')
           && isRandomPart(QStringView(name).sliced(fileName.size() + 1), false);
}

bool isPdfLeftoverOf(const QString &name, const QString &fileName)
{
    const QString prefix = QLatin1Char('.') + fileName + QLatin1Char('.');
    const QLatin1String suffix(".part");
    // For "a.pdf" the prefix ".a.pdf." has 7 characters, so a match has 7 + 6 + 5 = 18.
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
    DIR *proc = ::opendir("/proc");
    if (!proc)
        return true;  // nothing can be known: taken for held, so that nothing is removed
    bool held = false;
    while (const dirent *process = ::readdir(proc)) {
        // Process folders are named by their number; the other entries of /proc are passed over.
        if (process->d_name[0] < '1' || process->d_name[0] > '9')
            continue;
        const QByteArray fdFolder = QByteArray("/proc/") + process->d_name + "/fd";
        DIR *fds = ::opendir(fdFolder.constData());
        // A process that has just ended, or whose descriptors this user may not list, does not
        // count as a holder.
        if (!fds)
            continue;
        while (const dirent *fd = ::readdir(fds)) {
            if (fd->d_name[0] == '.')
                continue;
            struct stat open {};
            const QByteArray link = fdFolder + '/' + fd->d_name;
            // Device and inode together identify the file, whatever name it was opened under.
            if (::stat(link.constData(), &open) == 0 && open.st_dev == file.st_dev
                && open.st_ino == file.st_ino) {
                held = true;
                break;
            }
        }
        ::closedir(fds);
        if (held)
            break;
    }
    ::closedir(proc);
    return held;
}

void removeLeftovers(const QString &folder, const std::function<bool(const QString &)> &matches)
{
    const QDir dir(folder);
    // Hidden is needed because a PDF's temporary starts with a dot.
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (!matches(name))
            continue;
        const QString path = dir.filePath(name);
        const QFileInfo info(path);
        // isFile follows links, so links are ruled out separately. The walk through /proc costs
        // the most and comes last.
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

}  // namespace shelflabels

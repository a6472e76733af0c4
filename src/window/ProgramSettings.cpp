#include "window/ProgramSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QVariant>
#include <QWidget>

namespace shelflabels {

namespace {
const QString kFolderKey = QStringLiteral("files/lastFolder");

QString placementKey(const QWidget &window)
{
    return QStringLiteral("windows/%1").arg(window.objectName());
}
}  // namespace

QString programSettingsFile()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
        .filePath(QStringLiteral("settings.ini"));
}

QString fileDialogStartFolder()
{
    const QSettings settings(programSettingsFile(), QSettings::IniFormat);
    QString last = settings.value(kFolderKey).toString();
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

namespace {

// Writes the value unless the file holds it already: a write locks the file and writes it
// anew, each waiting for the disk, on the way to the window's first paint and its end, and
// a clerk mostly opens files of the same folder and leaves the windows where they were.
void keep(const QString &key, const QVariant &value)
{
    QSettings settings(programSettingsFile(), QSettings::IniFormat);
    if (settings.value(key) != value)
        settings.setValue(key, value);
}

}  // namespace

void rememberFileFolder(const QString &filePath)
{
    if (filePath.isEmpty())
        return;
    keep(kFolderKey, QFileInfo(filePath).absolutePath());
}

void saveWindowPlacement(const QWidget &window)
{
    keep(placementKey(window), window.saveGeometry());
}

bool restoreWindowPlacement(QWidget &window)
{
    const QSettings settings(programSettingsFile(), QSettings::IniFormat);
    const QByteArray kept = settings.value(placementKey(window)).toByteArray();
    // Qt puts a window kept on a screen that is gone back onto one that is there.
    return !kept.isEmpty() && window.restoreGeometry(kept);
}

}  // namespace shelflabels

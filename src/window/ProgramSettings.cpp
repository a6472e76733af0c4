#include "window/ProgramSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QWidget>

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

void rememberFileFolder(const QString &filePath)
{
    if (filePath.isEmpty())
        return;
    QSettings settings(programSettingsFile(), QSettings::IniFormat);
    settings.setValue(kFolderKey, QFileInfo(filePath).absolutePath());
}

void saveWindowPlacement(const QWidget &window)
{
    QSettings settings(programSettingsFile(), QSettings::IniFormat);
    settings.setValue(placementKey(window), window.saveGeometry());
}

bool restoreWindowPlacement(QWidget &window)
{
    const QSettings settings(programSettingsFile(), QSettings::IniFormat);
    const QByteArray kept = settings.value(placementKey(window)).toByteArray();
    // Qt puts a window kept on a screen that is gone back onto one that is there.
    return !kept.isEmpty() && window.restoreGeometry(kept);
}

#include "print/PrintSettings.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace {

const QString kWiderModulesKey = QStringLiteral("print/widerModules");

// The program's one settings file beside data.txt, which the window's own settings use too.
QString settingsFile()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
        .filePath(QStringLiteral("settings.ini"));
}

}  // namespace

bool widerModulesSetting()
{
    return QSettings(settingsFile(), QSettings::IniFormat).value(kWiderModulesKey, false).toBool();
}

void setWiderModulesSetting(bool on)
{
    QSettings(settingsFile(), QSettings::IniFormat).setValue(kWiderModulesKey, on);
}

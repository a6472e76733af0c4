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

namespace {

// A printer's name as a key of its own: QSettings would take its slashes for groups.
QString printerKey(const QString &group, const QString &printer)
{
    return QStringLiteral("%1/%2").arg(group, QString::fromLatin1(printer.toUtf8().toHex()));
}

}  // namespace

bool widerModulesSetting(const QString &printer)
{
    const QSettings settings(settingsFile(), QSettings::IniFormat);
    return settings
        .value(printerKey(QStringLiteral("widerModulesOf"), printer),
               settings.value(kWiderModulesKey, false))
        .toBool();
}

void setWiderModulesSetting(const QString &printer, bool on)
{
    QSettings(settingsFile(), QSettings::IniFormat)
        .setValue(printerKey(QStringLiteral("widerModulesOf"), printer), on);
}

bool widerModulesOffered(const QString &printer)
{
    return QSettings(settingsFile(), QSettings::IniFormat)
        .value(printerKey(QStringLiteral("widerModulesOffered"), printer), false)
        .toBool();
}

void setWiderModulesOffered(const QString &printer)
{
    QSettings(settingsFile(), QSettings::IniFormat)
        .setValue(printerKey(QStringLiteral("widerModulesOffered"), printer), true);
}

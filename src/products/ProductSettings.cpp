/*
 * Loads and saves the product master's settings, and the column mapping remembered for each list
 * header, in the INI file that productSettingsPath() names. Each load or save opens its own
 * QSettings on that path, so nothing is kept here between calls. Loading puts a usable default in
 * place of a missing or unknown value. Saving removes the file and port keys when they are unset,
 * so that the next load arrives at the same defaults.
 */
#include "products/ProductSettings.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace shelflabels {

// Compares what the INI file holds: settings that differ only in password or busyTimeoutMs are
// equal. A new saved field has to be added here as well as in the load and the save.
bool ProductSettings::operator==(const ProductSettings &other) const
{
    const MasterConnection &a = connection;
    const MasterConnection &b = other.connection;
    return enabled == other.enabled && rounding == other.rounding && a.engine == b.engine
           && a.sqlitePath == b.sqlitePath && a.host == b.host && a.port == b.port
           && a.database == b.database && a.user == b.user;
}

QString productSettingsPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
        .filePath(QStringLiteral("products.ini"));
}

ProductSettings loadProductSettings()
{
    QSettings ini(productSettingsPath(), QSettings::IniFormat);
    ProductSettings s;
    s.enabled = ini.value(QStringLiteral("master/enabled"), true).toBool();
    // Only the exact text "postgresql" selects the server; any other text, or no key, gives
    // SQLite.
    s.connection.engine =
        ini.value(QStringLiteral("master/engine")).toString() == QLatin1String("postgresql")
            ? MasterEngine::PostgreSQL
            : MasterEngine::SQLite;
    s.connection.sqlitePath = ini.value(QStringLiteral("master/file")).toString();
    s.connection.host = ini.value(QStringLiteral("postgresql/host")).toString();
    // No port, or an empty one, is libpq's own (PGPORT, or its default).
    bool ok = false;
    const int port = ini.value(QStringLiteral("postgresql/port")).toInt(&ok);
    // 5433 is kept; 70000, -1 and text that is no number all become 0.
    s.connection.port = ok && port > 0 && port < 65536 ? port : 0;
    s.connection.database = ini.value(QStringLiteral("postgresql/database")).toString();
    s.connection.user = ini.value(QStringLiteral("postgresql/user")).toString();
    s.rounding = taxRoundingFromName(ini.value(QStringLiteral("tax/rounding")).toString())
                     .value_or(TaxRounding::Down);
    return s;
}

std::optional<QString> saveProductSettings(const ProductSettings &s)
{
    QSettings ini(productSettingsPath(), QSettings::IniFormat);
    ini.setValue(QStringLiteral("master/enabled"), s.enabled);
    ini.setValue(QStringLiteral("master/engine"), s.connection.engine == MasterEngine::PostgreSQL
                                                      ? QStringLiteral("postgresql")
                                                      : QStringLiteral("sqlite"));
    // A removed key loads as an empty path, which stands for the default file.
    if (s.connection.sqlitePath.isEmpty())
        ini.remove(QStringLiteral("master/file"));
    else
        ini.setValue(QStringLiteral("master/file"), s.connection.sqlitePath);
    ini.setValue(QStringLiteral("postgresql/host"), s.connection.host);
    if (s.connection.port > 0)
        ini.setValue(QStringLiteral("postgresql/port"), s.connection.port);
    else
        ini.remove(QStringLiteral("postgresql/port"));
    ini.setValue(QStringLiteral("postgresql/database"), s.connection.database);
    ini.setValue(QStringLiteral("postgresql/user"), s.connection.user);
    ini.setValue(QStringLiteral("tax/rounding"), taxRoundingName(s.rounding));
    // Writes the file now, so that status() below can report a failure; otherwise the write would
    // come only after the check, when ini is destroyed.
    ini.sync();
    if (ini.status() != QSettings::NoError)
        return QStringLiteral("商品マスタの設定を「%1」に保存できませんでした。")
            .arg(QDir::toNativeSeparators(productSettingsPath()));
    return std::nullopt;
}

std::optional<ColumnMapping> rememberedMapping(const QString &headerKey)
{
    // A header never remembered passes an empty text to mappingFromText.
    QSettings ini(productSettingsPath(), QSettings::IniFormat);
    return mappingFromText(ini.value(QStringLiteral("columns/") + headerKey).toString());
}

void rememberMapping(const QString &headerKey, const ColumnMapping &mapping)
{
    QSettings ini(productSettingsPath(), QSettings::IniFormat);
    // The key must be built exactly as in rememberedMapping, or the mapping is not found again; an
    // earlier one for the same header is replaced.
    ini.setValue(QStringLiteral("columns/") + headerKey, mappingToText(mapping));
}

}  // namespace shelflabels

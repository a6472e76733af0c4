/*
 * Keeps printing choices in settings.ini, under keys that are either shared or made from a
 * printer's name. The reads and writes each open the file anew, so no state is held between calls.
 * The wider modules choice falls back from the printer's key to the shared one, while a
 * calibration is taken whole or not at all. printerCalibrationFor() turns a stored absolute
 * position into the offset from a given pattern that drawing uses.
 */
#include "print/PrintSettings.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>
#include <algorithm>
#include <cmath>

namespace shelflabels {

namespace {

const QString kWiderModulesKey = QStringLiteral("print/widerModules");
const QString kLastPrinterKey = QStringLiteral("print/lastPrinter");

// The program's one settings file beside data.txt, which the window's own settings use too.
QString settingsFile()
{
    // The folder follows the application's name as Qt knows it at the time of the call, so that
    // name has to be set before the first setting is read.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
        .filePath(QStringLiteral("settings.ini"));
}

// A queue's name as one key: the print system allows characters a settings key gives a meaning.
QString printerGroup(const QString &printer)
{
    // "Office-Laser" stays readable as printers/Office-Laser, while "a/b" becomes printers/a%2Fb
    // and so stays one group instead of two nested ones.
    return QStringLiteral("printers/")
           + QString::fromLatin1(QUrl::toPercentEncoding(printer, QByteArray(), "/\\"));
}

// Two decimals, so 16.6 is kept as "16.60"; this matches the hundredths of a millimetre
// printerCalibrationFor() works in.
QString mmText(double value) { return QString::number(value, 'f', 2); }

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
    // The hex of the UTF-8 bytes holds only digits and letters: "ab" under widerModulesOf becomes
    // widerModulesOf/6162. Changing this form, or printerGroup()'s, would orphan the choices
    // already stored.
    return QStringLiteral("%1/%2").arg(group, QString::fromLatin1(printer.toUtf8().toHex()));
}

}  // namespace

bool widerModulesSetting(const QString &printer)
{
    const QSettings settings(settingsFile(), QSettings::IniFormat);
    // The shared setting is only the default of this lookup: a printer with a stored false stays
    // false when the shared one is true, and one without a key follows each later change of it.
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

double boundedOriginX(double mm) { return std::clamp(mm, 0.0, kMaxOriginXMm); }
double boundedOriginY(double mm) { return std::clamp(mm, 0.0, kMaxOriginYMm); }

// Tells a usable entry from none: an empty name, a missing originX, or one value that fails its
// check all give nothing, so a caller never gets a half-read calibration.
std::optional<PrinterCalibration> printerCalibration(const QString &printer)
{
    if (printer.isEmpty())
        return std::nullopt;
    QSettings settings(settingsFile(), QSettings::IniFormat);
    settings.beginGroup(printerGroup(printer));
    if (!settings.contains(QStringLiteral("originX")))
        return std::nullopt;
    const auto number = [&settings](const char *key, double low, double high) {
        bool ok = false;
        // Goes through text because the values are stored as text. A missing key gives an empty
        // string, which fails to convert, and "nan" converts but fails both comparisons below.
        const double v = settings.value(QLatin1String(key)).toString().toDouble(&ok);
        return ok && v >= low && v <= high ? std::optional<double>(v) : std::nullopt;
    };
    const std::optional<double> x = number("originX", 0, kMaxOriginXMm);
    const std::optional<double> y = number("originY", 0, kMaxOriginYMm);
    // The file holds scales in percent, so the bounds are multiplied by 100 here and the values
    // divided by 100 on return: "100.250" is read as 1.0025.
    const std::optional<double> sx = number("scaleX", kMinPrintScale * 100, kMaxPrintScale * 100);
    const std::optional<double> sy = number("scaleY", kMinPrintScale * 100, kMaxPrintScale * 100);
    if (!x || !y || !sx || !sy)
        return std::nullopt;
    return PrinterCalibration{*x, *y, *sx / 100, *sy / 100};
}

// Writes the values as given, without bounding them. One outside the limits makes
// printerCalibration() drop the whole entry, so callers bound the origins and scales first.
void setPrinterCalibration(const QString &printer, const PrinterCalibration &calibration)
{
    if (printer.isEmpty())
        return;
    QSettings settings(settingsFile(), QSettings::IniFormat);
    settings.beginGroup(printerGroup(printer));
    // As text with fixed decimals: what the file shows is what is read back.
    settings.setValue(QStringLiteral("originX"), mmText(calibration.originX));
    settings.setValue(QStringLiteral("originY"), mmText(calibration.originY));
    // Three decimals of a percent keep the scale to one part in 100,000: 1.0025 is written as
    // "100.250".
    settings.setValue(QStringLiteral("scaleX"), QString::number(calibration.scaleX * 100, 'f', 3));
    settings.setValue(QStringLiteral("scaleY"), QString::number(calibration.scaleY * 100, 'f', 3));
}

QString lastPrinterSetting()
{
    return QSettings(settingsFile(), QSettings::IniFormat).value(kLastPrinterKey).toString();
}

void setLastPrinterSetting(const QString &printer)
{
    QSettings(settingsFile(), QSettings::IniFormat).setValue(kLastPrinterKey, printer);
}

Calibration printerCalibrationFor(const QString &printer, const SheetGeometry &pattern)
{
    const std::optional<PrinterCalibration> own = printerCalibration(printer);
    if (!own)
        return Calibration{};
    // The offset is in whole hundredths of a millimetre: own 16.6 against a pattern's 18.4 gives
    // -180. Rounding matters, as 0.29 * 100 comes out just under 29 and a plain cast would make it
    // 28. The offset holds only for this pattern's origin and has to be worked out again when that
    // moves.
    return Calibration{qint32(std::nearbyint((own->originX - pattern.originX) * 100)),
                       qint32(std::nearbyint((own->originY - pattern.originY) * 100)), own->scaleX,
                       own->scaleY};
}

}  // namespace shelflabels

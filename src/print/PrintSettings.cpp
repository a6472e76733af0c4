#include "print/PrintSettings.h"

#include <QSettings>

namespace {
const QString kWiderModulesKey = QStringLiteral("print/widerModules");
}

bool widerModulesSetting() { return QSettings().value(kWiderModulesKey, false).toBool(); }

void setWiderModulesSetting(bool on) { QSettings().setValue(kWiderModulesKey, on); }

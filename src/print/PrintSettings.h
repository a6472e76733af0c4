#pragma once
// Printing choices kept in the program's settings (not in data.txt, which belongs to the
// pattern and may be shared with other programs).

#include <QString>

// Whether printed symbols whose modules fall below 0.264 mm get the smallest whole-pixel module
// above it where they still fit their label; off until the clerk turns it on.
bool widerModulesSetting();
void setWiderModulesSetting(bool on);

// The same for one printer: a printer's resolution decides whether its modules fall short, so
// the clerk chooses for each. A printer with no choice of its own follows the setting above.
bool widerModulesSetting(const QString &printer);
void setWiderModulesSetting(const QString &printer, bool on);
// Whether the clerk was offered the wider modules for that printer already: once per printer.
bool widerModulesOffered(const QString &printer);
void setWiderModulesOffered(const QString &printer);

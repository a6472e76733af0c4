#pragma once
// Printing choices kept in the program's settings (not in data.txt, which belongs to the
// pattern and may be shared with other programs).

// Whether printed symbols whose modules fall below 0.264 mm get the smallest whole-pixel module
// above it where they still fit their label; off until the clerk turns it on.
bool widerModulesSetting();
void setWiderModulesSetting(bool on);

#pragma once
// The JAN box's own completion of a typed code: the check digit put in place of the last
// character, and full-width digits from an input method left in full-width mode made ASCII.

#include <QString>

namespace shelflabels {

// Full-width digits (U+FF10 to U+FF19) become "0" to "9"; every other character stays.
QString normaliseJanDigits(const QString &text);

// A text of 13 or 8 characters gets the computed check digit as its last character; any other
// length comes back unchanged. Digits count with their value (full-width ones too), every other
// character as 0.
QString completeJanCheckDigit(const QString &text);

}  // namespace shelflabels

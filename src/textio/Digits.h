#pragma once
// Digits as the clerk's boxes take them: half width, and full width from an input method left in
// full-width mode. Every place that reads a JAN or a number agrees on this one definition.

#include <QString>
#include <optional>

namespace shelflabels {

// The value of a half-width or full-width decimal digit; none for every other character, so a
// letter or a digit of another script never passes for one.
inline std::optional<int> decimalDigitValue(char32_t c)
{
    if (c >= U'0' && c <= U'9')
        return int(c - U'0');
    if (c >= U'\uFF10' && c <= U'\uFF19')
        return int(c - U'\uFF10');
    return std::nullopt;
}

// Full-width digits made half width; every other character stays as it is.
inline QString foldFullWidthDigits(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        if (const std::optional<int> d = decimalDigitValue(c.unicode()))
            c = QChar(char16_t(u'0' + *d));
    return out;
}

}  // namespace shelflabels

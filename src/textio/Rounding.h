#pragma once
// Rounding as the program defines its numbers: half to even, never half away from zero.

#include <QtGlobal>
#include <cmath>
#include <limits>
#include <optional>

namespace shelflabels {

// v rounded to the nearest whole number, ties to even (std::nearbyint in the default rounding
// mode), as an Int; none when that lies outside Int or v is not a number.
template <typename Int> std::optional<Int> roundedHalfEven(double v)
{
    const double r = std::nearbyint(v);
    if (!(r >= double(std::numeric_limits<Int>::min())
          && r <= double(std::numeric_limits<Int>::max())))
        return std::nullopt;
    return Int(r);
}

// The same, held to Int's range; not a number gives its minimum.
template <typename Int> Int roundHalfEvenClamped(double v)
{
    if (const std::optional<Int> r = roundedHalfEven<Int>(v))
        return *r;
    return v > 0 ? std::numeric_limits<Int>::max() : std::numeric_limits<Int>::min();
}

inline int roundHalfEven(double v) { return roundHalfEvenClamped<int>(v); }
inline qint16 roundHalfEven16(double v) { return roundHalfEvenClamped<qint16>(v); }

}  // namespace shelflabels

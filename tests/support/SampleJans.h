#pragma once
// Valid JANs by the hundred thousand, for product lists and masters in tests and benchmarks.

#include <QString>

namespace shelflabels {

// The n-th EAN-13 of the shop's own range 45..., with its check digit.
inline QString sampleJan(int n)
{
    QString digits = QStringLiteral("45%1").arg(n, 10, 10, QLatin1Char('0'));
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (digits.at(11 - i).unicode() - u'0') * (i % 2 == 0 ? 3 : 1);
    return digits + QString::number((10 - sum % 10) % 10);
}

}  // namespace shelflabels

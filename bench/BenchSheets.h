#pragma once
// The label files the process benchmarks export and open: a full sheet as shops print it (all
// six fields, the pattern the program ships) and the thin sheet of earlier figures (JAN, name
// and price in the built-in start-up layout). Each file number its own products, so that
// nothing measured or shaped for one page comes again on the next.

#include "RenderFixture.h"
#include "files/LabelFile.h"
#include "pattern/PatternDefaults.h"
#include "pattern/PatternFile.h"

namespace shelflabels {

inline LabelSheet fullSheet(int file)
{
    LabelSheet sheet;
    for (int n = 1; n <= kLabelCount; ++n) {
        const int product = file * kLabelCount + n;
        LabelRecord &r = record(sheet, n);
        r.jan =
            fixture::withCheckDigit(QStringLiteral("490%1").arg(product, 9, 10, QLatin1Char('0')));
        r.maker = QStringLiteral("山田食品%1").arg(product % 100, 2, 10, QLatin1Char('0'));
        r.productName =
            QStringLiteral("特選こいくちしょうゆ%1").arg(product % 1000, 3, 10, QLatin1Char('0'));
        r.spec = QStringLiteral("1000ml×%1本").arg(product % 9 + 1);
        r.lot = QStringLiteral("LOT-%1").arg(product, 6, 10, QLatin1Char('0'));
        r.price = QString::number(10000 + product * 37 % 89999);
    }
    return sheet;
}

// The data.txt the program ships, as a fresh installation prints with it.
inline LayoutPattern shippedPattern()
{
    LayoutPattern pattern;
    SheetGeometry geometry;
    loadStartupPattern(pattern, geometry,
                       PatternFileLocation{QString(), QString(), QStringLiteral(SHIPPED_DATA_DIR)});
    return pattern;
}

inline bool writeFullSheet(const QString &path, int file)
{
    return writeLabelFile(path, fullSheet(file), shippedPattern()).written;
}

inline bool writeThinSheet(const QString &path, int file)
{
    LabelSheet sheet;
    for (int n = 1; n <= kLabelCount; ++n) {
        const int product = file * kLabelCount + n;
        record(sheet, n).jan =
            fixture::withCheckDigit(QStringLiteral("490%1").arg(product, 9, 10, QLatin1Char('0')));
        record(sheet, n).productName = QStringLiteral("特選しょうゆ%1").arg(product);
        record(sheet, n).price = QString::number(98 + product * 10 % 9900);
    }
    LayoutPattern pattern;
    SheetGeometry geometry;
    applyStartupDefaults(pattern, geometry);
    return writeLabelFile(path, sheet, pattern).written;
}

}  // namespace shelflabels

// Any bytes as the price elements' companion file (pattern-extra.ini) and as a content quantity:
// the file is taken whole or not at all, a file that was taken is written and read again
// unchanged, and a quantity read is one that prices can be computed from.

#include "FuzzCheck.h"
#include "catalog/LabelPricing.h"
#include "pattern/PricePattern.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

using namespace shelflabels;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    const std::optional<ContentQuantity> quantity = parseContentQuantity(QString::fromUtf8(bytes));
    if (quantity) {
        fuzzCheck(quantity->digits > 0 && quantity->decimals >= 0 && quantity->decimals <= 3,
                  "a quantity read is more than nothing, with few decimals");
        const std::optional<qint64> tenths = unitPriceTenths(999'999'999'999LL, *quantity);
        fuzzCheck(tenths && *tenths >= 0, "the largest price gives a unit price");
    }

    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pattern-extra.ini"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(bytes) != bytes.size())
            return 0;
    }
    PricePattern read;
    const PricePatternLoad load = readPricePatternFile(path, read);
    if (load.status != PatternLoadStatus::Read) {
        fuzzCheck(load.status == PatternLoadStatus::Damaged, "a file there is read or damaged");
        fuzzCheck(read == PricePattern{}, "a damaged file leaves all four hidden");
        fuzzCheck(!load.message.isEmpty(), "a damaged file is told");
        return 0;
    }
    const QString again = dir.filePath(QStringLiteral("again.ini"));
    fuzzCheck(!writePricePatternFile(again, read), "a pattern read can be written");
    PricePattern reread;
    fuzzCheck(readPricePatternFile(again, reread).status == PatternLoadStatus::Read,
              "a pattern written is read");
    fuzzCheck(reread == read, "a pattern written reads back unchanged");
    return 0;
}

// Any bytes as a product list, read and checked as the import does: every product it would
// import has a JAN the master may hold and texts a label file can store, and a mapping the
// header gives survives being remembered.

#include "FuzzCheck.h"
#include "products/ProductList.h"
#include "products/TaxPrice.h"
#include "textio/ShiftJis.h"

#include <cstddef>
#include <cstdint>

using namespace shelflabels;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const ProductListFile list = parseProductList(bytes);
    if (!list.readable)
        return 0;
    // The header's own mapping, or the first columns in order when it names none.
    ColumnMapping mapping;
    if (list.recognised) {
        mapping = *list.recognised;
        fuzzCheck(mappingFromText(mappingToText(mapping)) == mapping,
                  "a remembered mapping comes back as it was");
    } else {
        for (int c = 0; c < kProductColumnCount; ++c)
            mapping.columns[std::size_t(c)] = c;
        mapping.firstLineIsHeader = false;
    }
    const ProductListCheck check = checkProductList(list, mapping);
    fuzzCheck(check.skipped == check.problems.size(), "every skipped line is named");
    for (const Product &p : check.products) {
        fuzzCheck(isValidJan(p.jan) && p.jan == normaliseJan(p.jan), "only valid JANs");
        for (const QString *text :
             {&p.maker, &p.productName, &p.spec, &p.price, &p.content, &p.unit})
            fuzzCheck(!firstUnencodableCharacter(*text), "every text fits a label file");
        fuzzCheck(!p.taxRate || (*p.taxRate >= 0 && *p.taxRate <= 100), "only rates 0..100");
        fuzzCheck(p.priceIncludesTax || (p.netPrice && p.taxRate),
                  "a price before tax always with its rate");
        fuzzCheck(p.copies >= 0 && p.copies <= 999, "copies 0..999");
        priceForLabel(p, TaxRounding::HalfUp);
    }
    return 0;
}

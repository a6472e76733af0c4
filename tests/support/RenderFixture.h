#pragma once
// A pattern whose elements tell themselves apart by font size, and label filling, for the
// renderer and print tests.

#include "pattern/LayoutPattern.h"
#include "sheet/LabelSheet.h"

#include <QString>

namespace shelflabels {

namespace fixture {

// Each text element has a size of its own, so a recorded text names its element.
inline qint16 sizeOf(LabelElement e)
{
    switch (e) {
    case LabelElement::Jan:
        return 9;
    case LabelElement::ProductName:
        return 14;
    case LabelElement::Price:
        return 24;
    case LabelElement::Yen:
        return 11;
    case LabelElement::Maker:
        return 7;
    case LabelElement::Spec:
        return 8;
    case LabelElement::Lot:
        return 6;
    case LabelElement::Barcode:
        break;
    }
    return 0;
}

inline LayoutPattern pattern()
{
    LayoutPattern p;
    for (int i = 0; i < kElementCount; ++i) {
        const auto e = LabelElement(i);
        ElementStyle &s = p.style(e);
        s.fontName = kMinchoFace;
        s.fontSize = sizeOf(e);
        s.color = 0x00102030 + i;
    }
    return p;
}

// EAN check digit by the GS1 rule, written here so that the tests do not trust the code they test.
inline QString withCheckDigit(const QString &data)
{
    int sum = 0;
    for (int i = 0; i < data.size(); ++i) {
        const int fromRight = int(data.size()) - i;
        sum += data.at(i).digitValue() * (fromRight % 2 == 1 ? 3 : 1);
    }
    return data + QString::number((10 - sum % 10) % 10);
}

inline void fill(LabelSheet &sheet, int n, const QString &jan, const QString &name,
                 const QString &price = QStringLiteral("1980"))
{
    LabelRecord &r = record(sheet, n);
    r.jan = jan;
    r.maker = QStringLiteral("メーカー%1").arg(n);
    r.productName = name;
    r.spec = QStringLiteral("規格");
    r.lot = QStringLiteral("ロット");
    r.price = price;
}

}  // namespace fixture

}  // namespace shelflabels

#pragma once
// The product the price tests sell: 絹ごし豆腐 by 山田食品, 規格 "500g", net 198 yen at the
// reduced 8 % (213 with tax), on sale for net 178 (192 with tax) from one day to another.

#include "products/Product.h"

#include <QDate>
#include <QString>

namespace shelflabels {

inline Product saleTofu(const QString &jan, const QDate &saleFrom, const QDate &saleTo)
{
    Product p;
    p.jan = jan;
    p.maker = QStringLiteral("山田食品");
    p.productName = QStringLiteral("絹ごし豆腐");
    p.spec = QStringLiteral("500g");
    p.price = QStringLiteral("213");
    p.netPrice = 198;
    p.taxRate = 8;
    p.priceIncludesTax = false;
    p.salePrice = 178;
    p.saleFrom = saleFrom;
    p.saleTo = saleTo;
    return p;
}

// In its sale period today: from yesterday to tomorrow.
inline Product saleTofuToday(const QString &jan)
{
    const QDate today = QDate::currentDate();
    return saleTofu(jan, today.addDays(-1), today.addDays(1));
}

}  // namespace shelflabels

/*
 * Keeps typed labels as joined strings in a set, so a label matches only while its JAN and all its
 * texts are unchanged.
 */
#include "catalog/TypedLabels.h"

#include "products/Product.h"

#include <QStringList>

namespace shelflabels {

void TypedLabels::noteTyped(const LabelRecord &record) { m_keys.insert(key(record)); }

bool TypedLabels::typedForItsJan(const LabelRecord &record) const
{
    return m_keys.contains(key(record));
}

QString TypedLabels::key(const LabelRecord &r)
{
    // The separator keeps neighbouring texts apart: "AB" then "C" differs from "A" then "BC".
    return QStringList{normaliseJan(r.jan), r.maker, r.productName, r.spec, r.lot, r.price}.join(
        QChar(0x1F));
}

}  // namespace shelflabels

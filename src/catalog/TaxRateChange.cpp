/*
 * Builds the sentence reporting a tax rate change; an empty department leaves out the words that
 * would name one.
 */
#include "catalog/TaxRateChange.h"

namespace shelflabels {

QString taxRateChangeSummary(int from, int to, const QString &department, qint64 changed)
{
    const QString which =
        department.isEmpty() ? QString() : QStringLiteral("部門 %1 の").arg(department);
    return QStringLiteral("%1税率 %2% の商品 %3 件を %4% にしました。")
        .arg(which)
        .arg(from)
        .arg(changed)
        .arg(to);
}

}  // namespace shelflabels

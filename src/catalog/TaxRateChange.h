#pragma once
// 税率の変更 as both programs report it.

#include <QString>
#include <QtGlobal>

namespace shelflabels {

// "税率 8% の商品 12 件を 0% にしました。" (with "部門 3 の" for one department).
QString taxRateChangeSummary(int from, int to, const QString &department, qint64 changed);

}  // namespace shelflabels

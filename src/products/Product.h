#pragma once
// One row of the product master: the texts a label takes from it, the price as it was given,
// and the tax-exclusive price and rate when they are known.

#include <QString>
#include <QtGlobal>
#include <optional>

struct Product {
    QString jan;  // 8 or 13 ASCII digits with a correct check digit
    QString maker;
    QString productName;
    QString spec;
    QString lot;
    QString price;                   // as typed or listed: tax-inclusive, or empty
    std::optional<qint64> netPrice;  // tax-exclusive yen
    std::optional<int> taxRate;      // percent: 8 or 10
    qint64 lastUsed = 0;             // milliseconds since the epoch; 0 for never put on a label

    bool operator==(const Product &) const = default;
};

enum class JanProblem { None, Empty, NotDigits, WrongLength, WrongCheckDigit };

// Why a text is not a JAN the master may hold; full-width digits count as digits here (a
// spreadsheet or an input method may leave them), normaliseJan makes them ASCII.
JanProblem janProblem(const QString &text);
QString normaliseJan(const QString &text);
inline bool isValidJan(const QString &text) { return janProblem(text) == JanProblem::None; }

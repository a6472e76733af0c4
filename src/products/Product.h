#pragma once
// One row of the product master: the texts a label takes from it, the price as it was given,
// the tax-exclusive price and rate when they are known, where the product sits on the shelves
// and what its label carried when it was last printed.

#include <QDate>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace shelflabels {

struct Product {
    QString jan;  // 8 or 13 ASCII digits with a correct check digit
    QString maker;
    QString productName;
    QString spec;
    QString lot;
    QString price;                   // as typed or listed: tax-inclusive, or empty
    std::optional<qint64> netPrice;  // tax-exclusive yen
    std::optional<int> taxRate;      // percent, 0..100 (0: 非課税 or 0 %)
    qint64 lastUsed = 0;             // milliseconds since the epoch; 0 for never put on a label

    QString department;  // 部門 code, as the list writes it
    QString shelf;       // 棚番; ordered by compareShelves
    int copies = 1;      // labels a print job makes of it; 0 = never printed by a job

    // What the label carried when it was last printed by a job, and when (ms since the epoch;
    // 0 = never, or a change that keeps its texts, such as a new tax rate, asks for a new one).
    QString printedMaker;
    QString printedName;
    QString printedSpec;
    QString printedPrice;
    qint64 printedAt = 0;

    // The listed price already included tax (内税/税込); false when the list gave it before tax
    // (外税/税抜/本体): then netPrice holds it and the label's price is computed from it.
    bool priceIncludesTax = true;
    std::optional<qint64> salePrice;  // 特売価格, in the form of the regular one (net when net)
    QDate saleFrom;                   // inclusive; invalid when none
    QDate saleTo;                     // inclusive; invalid when none
    QString content;                  // 内容量 as listed, "500g", "1.5L"; empty when not listed
    QString unit;                     // 単位, when the list gives it in a column of its own

    bool operator==(const Product &) const = default;
};

enum class JanProblem { None, Empty, NotDigits, WrongLength, WrongCheckDigit };

// Why a text is not a JAN the master may hold; full-width digits count as digits here (a
// spreadsheet or an input method may leave them), normaliseJan makes them ASCII.
JanProblem janProblem(const QString &text);
QString normaliseJan(const QString &text);
// What is wrong with such a text, as the import and the job's JAN list say it.
QString janProblemText(JanProblem problem);
inline bool isValidJan(const QString &text) { return janProblem(text) == JanProblem::None; }

// Shelves in the order a clerk walks them: runs of digits compare as numbers ("A-2" before
// "A-10"), full-width forms as half-width ones, letters in either case alike; an empty shelf
// comes after every other.
// Negative, zero or positive as a < b, a == b, a > b.
int compareShelves(const QString &a, const QString &b);
// A text whose plain code-point order is compareShelves's order (empty stays empty), so a
// database sorts shelves with its byte order.
QString shelfSortKey(const QString &shelf);

}  // namespace shelflabels

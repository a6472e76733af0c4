#pragma once
// Product lists as registers and spreadsheets write them: Shift-JIS or UTF-8 (with or without
// a byte order mark, or UTF-16 as "Unicode text"), comma or tab separated, quoted fields that
// may hold separators and line ends, a header row of common column names.

#include "products/Product.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

enum class ProductColumn { Jan, Maker, ProductName, Spec, Price, NetPrice, TaxRate };
inline constexpr int kProductColumnCount = 7;

// The captions of the columns in the order of the enum, for the mapping dialog and messages.
QStringList productColumnCaptions();

struct ColumnMapping {
    std::array<int, kProductColumnCount> columns{-1, -1, -1, -1, -1, -1, -1};  // field index
    bool firstLineIsHeader = true;

    int &operator[](ProductColumn c) { return columns[std::size_t(c)]; }
    int operator[](ProductColumn c) const { return columns[std::size_t(c)]; }
    bool usable() const { return (*this)[ProductColumn::Jan] >= 0; }
    bool operator==(const ColumnMapping &) const = default;
};

struct ListRow {
    int line = 0;  // the line of the file the row starts on, counted from 1
    QStringList fields;
    bool unterminatedQuote = false;
};

enum class ListEncoding { ShiftJis, Utf8, Utf8WithBom, Utf16 };

struct ProductListFile {
    bool readable = false;
    QString problem;  // why not, in Japanese
    ListEncoding encoding = ListEncoding::ShiftJis;
    QChar separator = u',';
    QList<ListRow> rows;
    // The mapping the first row's names give, when they name the JAN and something else.
    std::optional<ColumnMapping> recognised;

    QStringList header() const { return rows.isEmpty() ? QStringList() : rows.first().fields; }
};

// Far larger than any shop's list (100,000 products are a few MiB).
inline constexpr qint64 kMaxProductListBytes = 256LL * 1024 * 1024;

ProductListFile parseProductList(const QByteArray &bytes);
ProductListFile readProductListFile(const QString &path);

std::optional<ColumnMapping> recogniseHeader(const QStringList &header);
// The same header gives the same key, whatever blanks or width its names are written in.
QString headerKey(const QStringList &header);
// For remembering a mapping: "0,2,3,-1,5,-1,-1;1" and back. Empty for a text that is none.
QString mappingToText(const ColumnMapping &mapping);
std::optional<ColumnMapping> mappingFromText(const QString &text);

struct ProductListCheck {
    QList<Product> products;  // the valid lines in the order of the file
    QStringList problems;     // one line per skipped line: "12 行目: ..."
    int skipped = 0;
};

ProductListCheck checkProductList(const ProductListFile &list, const ColumnMapping &mapping);

// One product per JAN, at the place of its first line, with the texts of its last.
QList<Product> uniqueByJan(const QList<Product> &products);

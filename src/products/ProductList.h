#pragma once
// Product lists as registers and spreadsheets write them.
//
// Rows come from a ProductRowSource, one at a time, so a list of millions of lines is never
// held whole: a CSV or tab-separated file (Shift-JIS or UTF-8 with or without a byte order mark,
// or UTF-16 as "Unicode text"; quoted fields may hold separators and line ends) is one source,
// a spreadsheet's sheet another. A source delivers each row as the texts of its cells, with the
// names messages give the row and its cells; checkRow turns a row into an ImportRow for the
// product master, or into one problem line naming the cell: "12 行目: ..." for a CSV line,
// "シート「商品」 B12: ..." for a spreadsheet cell.

#include "products/Product.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>
#include <variant>

namespace shelflabels {

// The columns a list may name. New ones go at the end: remembered mappings are by position.
enum class ProductColumn {
    Jan,
    Maker,
    ProductName,
    Spec,
    Price,     // 売価, 単価: with tax unless the row's 税区分 says it is before tax
    NetPrice,  // 税抜価格, 本体価格
    TaxRate,
    PriceWithTax,  // 税込価格: wins over a price computed from the one before tax
    TaxKind,       // 税区分: 内税 / 税込, 外税 / 税抜 / 本体, 非課税
    Department,
    Shelf,
    Copies,
    SalePrice,
    SaleFrom,
    SaleTo,
    Content,
    Unit,
};
inline constexpr int kProductColumnCount = 17;

// The captions of the columns in the order of the enum, for the mapping dialog and messages.
QStringList productColumnCaptions();

struct ColumnMapping {
    std::array<int, kProductColumnCount> columns = [] {
        std::array<int, kProductColumnCount> none{};
        none.fill(-1);
        return none;
    }();
    bool firstLineIsHeader = true;  // the header row (the first, or the one found) is no product

    int &operator[](ProductColumn c) { return columns[std::size_t(c)]; }
    int operator[](ProductColumn c) const { return columns[std::size_t(c)]; }
    bool usable() const { return (*this)[ProductColumn::Jan] >= 0; }
    bool operator==(const ColumnMapping &) const = default;
};

// One row of a list as its source read it.
struct ListRow {
    QStringList cells;
    QString rowName;        // "12 行目", "シート「商品」 12 行目"
    QStringList cellNames;  // per cell, "シート「商品」 B12"; empty when the row's name serves
    bool unterminatedQuote = false;

    // What a message about one cell begins with.
    QString cellName(int column) const
    {
        return column >= 0 && column < cellNames.size() ? cellNames.at(column) : rowName;
    }
};

// Where the rows of an import come from. next() gives the rows in order, rows of nothing but
// blanks left out; at the end, or when the source cannot go on, it gives nothing, and problem()
// says why for the latter (a damaged file: the import then keeps nothing of it).
class ProductRowSource {
public:
    virtual ~ProductRowSource() = default;
    virtual std::optional<ListRow> next() = 0;
    virtual QString problem() const = 0;
    // How far the source has read, for progress: done() of total(), in any unit.
    virtual qint64 done() const = 0;
    virtual qint64 total() const = 0;
};

enum class ListEncoding { ShiftJis, Utf8, Utf8WithBom, Utf16 };

// Far larger than any shop's list (100,000 products are a few MiB).
inline constexpr qint64 kMaxProductListBytes = 256LL * 1024 * 1024;

// A CSV or tab-separated list file read as a stream. open() reads what it needs to know the
// encoding and the separator; false, with problem() saying why, for a file that is missing,
// unreadable, empty or too large.
class CsvRowSource : public ProductRowSource {
public:
    CsvRowSource();
    ~CsvRowSource() override;
    bool open(const QString &path);
    bool openBytes(const QByteArray &bytes);
    std::optional<ListRow> next() override;
    QString problem() const override;
    qint64 done() const override;
    qint64 total() const override;
    ListEncoding encoding() const;
    QChar separator() const;

private:
    bool openDevice();
    struct State;
    std::unique_ptr<State> m_state;
};

// How many rows are looked at for the header: a title or a blank line may come above it.
inline constexpr int kHeaderSearchRows = 20;

struct ProductListFile {
    bool readable = false;
    QString problem;  // why not, in Japanese
    ListEncoding encoding = ListEncoding::ShiftJis;
    QChar separator = u',';
    QList<ListRow> rows;
    // The mapping the header's names give, when they name the JAN and something else, and the
    // row it is on (0 when none is recognised: the first row is then offered for mapping).
    std::optional<ColumnMapping> recognised;
    qsizetype headerRow = 0;

    QStringList header() const
    {
        return headerRow < rows.size() ? rows.at(headerRow).cells : QStringList();
    }
};

// A whole list in memory, for small lists and tests; an import streams through CsvRowSource.
ProductListFile parseProductList(const QByteArray &bytes);
ProductListFile readProductListFile(const QString &path);

std::optional<ColumnMapping> recogniseHeader(const QStringList &header);
// The first of the rows whose names recogniseHeader knows, and its mapping.
std::optional<std::pair<qsizetype, ColumnMapping>> findHeader(const QList<ListRow> &rows);
// The same header gives the same key, whatever blanks or width its names are written in.
QString headerKey(const QStringList &header);
// For remembering a mapping: "0,2,3,-1,5,-1,-1,...;1" and back. Empty for a text that is none.
// A text remembered before the later columns existed reads with those unmapped.
QString mappingToText(const ColumnMapping &mapping);
std::optional<ColumnMapping> mappingFromText(const QString &text);

// Which fields of a product a row gives: a column the list lacks, or an empty cell, keeps what
// the master holds for a known product (and the default for a new one).
enum ImportField : quint32 {
    GivesMaker = 1u << 0,
    GivesName = 1u << 1,
    GivesSpec = 1u << 2,
    GivesLot = 1u << 3,
    GivesPrice = 1u << 4,  // price, netPrice and priceIncludesTax together
    GivesTaxRate = 1u << 5,
    GivesDepartment = 1u << 6,
    GivesShelf = 1u << 7,
    GivesCopies = 1u << 8,
    GivesSalePrice = 1u << 9,
    GivesSaleFrom = 1u << 10,
    GivesSaleTo = 1u << 11,
    GivesContent = 1u << 12,
    GivesUnit = 1u << 13,
    GivesLastUse = 1u << 14,  // lists never do: a product stored whole, with its last use
};
// Every field a list may give.
inline constexpr quint32 kGivesAll = (1u << 14) - 1;

struct ImportRow {
    Product product;  // fields not given hold their defaults
    quint32 given = 0;
};

// The fields a mapping can give at all, for an import that writes only those columns.
quint32 fieldsOfMapping(const ColumnMapping &mapping);

// One row checked: the product it gives, or the problem line that skips it.
std::variant<ImportRow, QString> checkRow(const ListRow &row, const ColumnMapping &mapping);

struct ProductListCheck {
    QList<Product> products;  // the valid lines in the order of the file
    QStringList problems;     // one line per skipped line: "12 行目: ..."
    int skipped = 0;
};

ProductListCheck checkProductList(const ProductListFile &list, const ColumnMapping &mapping);

// One product per JAN, at the place of its first line, with the texts of its last.
QList<Product> uniqueByJan(const QList<Product> &products);

// A date as lists write it: "2027/01/10", "2027-1-10", "2027年1月10日", "20270110", or a
// spreadsheet's serial day number ("46397"). Invalid for anything else.
QDate parseListDate(const QString &text);

}  // namespace shelflabels

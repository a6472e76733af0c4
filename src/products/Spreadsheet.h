#pragma once
// Workbooks as shops keep their lists: Office Open XML (.xlsx, .xlsm), OpenDocument (.ods) and
// Excel 97-2003 (.xls). Each sheet is read row by row, each cell as the shop sees it in the
// spreadsheet: a JAN kept as a number comes back as its digits, dates as yyyy-MM-dd, a formula
// as the value it last showed. Rows are handed on as they are read, so a sheet of any length
// takes no more memory than its longest row (and the workbook's shared texts).

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace shelflabels {

enum class WorkbookFormat { NotWorkbook, Xlsx, Ods, Xls, EncryptedOoxml };

// What the bytes at the start of a file say it is, whatever its name says.
WorkbookFormat sniffWorkbookFormat(const QByteArray &start);
WorkbookFormat workbookFormatOfFile(const QString &path);

struct SheetRow {
    int number = 0;     // the row as the spreadsheet numbers it, from 1
    QStringList cells;  // from column A on, empty for an empty cell; trailing empty cells left off
};

// One sheet read row by row. The workbook it came from must outlive it.
class SheetRows {
public:
    virtual ~SheetRows() = default;
    // The next row that has a non-blank cell. False at the sheet's end, and at a fault, which
    // problem() then names (in Japanese): the rows given before it are not to be used.
    virtual bool next(SheetRow &row) = 0;
    QString problem() const { return m_problem; }
    // How far the sheet has been read, for progress: done() of total(), in any unit.
    virtual qint64 done() const = 0;
    virtual qint64 total() const = 0;

protected:
    QString m_problem;
};

class Workbook {
public:
    virtual ~Workbook() = default;
    QStringList sheetNames() const { return m_sheetNames; }
    // The rows of a sheet; null when it cannot be opened, and problem() says why.
    virtual std::unique_ptr<SheetRows> openSheet(int index) = 0;
    // Hands each row of the sheet to onRow, in order, until onRow returns false or the sheet
    // ends. False when the sheet could not be read to its end (problem() says why).
    bool readSheet(int index, const std::function<bool(SheetRow &row)> &onRow);
    QString problem() const { return m_problem; }

protected:
    QStringList m_sheetNames;
    QString m_problem;
};

// The workbook at path, its sheet names read; null with a Japanese message naming the file
// when it is no workbook, damaged or locked by a password.
std::unique_ptr<Workbook> openWorkbook(const QString &path, QString *problem);

// "B12" for column 1 and row 12.
QString cellName(int column, int row);

// A number as a spreadsheet writes it in its XML ("4.901234567894E12", "1980.0", "-0.5")
// made the text a shop sees in a General cell: plain digits, no trailing zeros, at most 15
// significant digits as spreadsheets show, never by way of a double. Empty when it is no number.
QString exactNumberText(QStringView text, int exponentShift = 0);

}  // namespace shelflabels

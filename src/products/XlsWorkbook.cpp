// Excel 97-2003 workbooks through FreeXL, which reads the compound file and its BIFF records;
// here only its cells become texts as the shop sees them.

#include "products/SpreadsheetFormats.h"

#include <QFile>
#include <cmath>
#include <freexl.h>

namespace {

// Numbers in a .xls are doubles: whole ones within a double's exact range (every JAN) are
// their digits, the rest shown to 15 significant digits as spreadsheets show them.
QString doubleText(double value)
{
    if (!std::isfinite(value))
        return {};
    if (value == std::floor(value) && std::fabs(value) < 9007199254740992.0)
        return QString::number(qint64(value));
    return exactNumberText(QString::number(value, 'g', 17));
}

// Whether the compound file at path holds one of the markers of a locked workbook, searched in
// its raw bytes: the UTF-16 directory name of an encrypted Office Open XML package, or the
// FILEPASS record that must follow the first BIFF8 BOF of a password-protected .xls.
bool lockedCompoundFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    static const QByteArray package =
        QByteArray::fromRawData(reinterpret_cast<const char *>(u"EncryptedPackage"), 16 * 2);
    static const QByteArray globalsBof("\x09\x08\x10\x00\x00\x06\x05\x00", 8);
    static const QByteArray filePass("\x2F\x00", 2);
    constexpr qsizetype kBofRecord = 20;
    QByteArray carry;
    bool bofSeen = false;
    while (!file.atEnd()) {
        const QByteArray chunk = carry + file.read(1024 * 1024);
        if (chunk.size() == carry.size())
            break;
        if (chunk.contains(package))
            return true;
        const qsizetype bof = bofSeen ? -1 : chunk.indexOf(globalsBof);
        if (bof >= 0 && bof + kBofRecord + 2 <= chunk.size()) {
            if (chunk.mid(bof + kBofRecord, 2) == filePass)
                return true;
            bofSeen = true;
        }
        carry = chunk.right(package.size() + kBofRecord);
    }
    return false;
}

class XlsWorkbook : public Workbook {
public:
    XlsWorkbook(const QString &path, const void *handle) : m_path(path), m_handle(handle) {}
    ~XlsWorkbook() override { freexl_close(m_handle); }
    XlsWorkbook(const XlsWorkbook &) = delete;
    XlsWorkbook &operator=(const XlsWorkbook &) = delete;

    bool load()
    {
        unsigned int count = 0;
        if (freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK)
            return false;
        for (unsigned int i = 0; i < count && i < 65535; ++i) {
            const char *name = nullptr;
            if (freexl_get_worksheet_name(m_handle, static_cast<unsigned short>(i), &name)
                != FREEXL_OK)
                return false;
            m_sheetNames.append(QString::fromUtf8(name ? name : ""));
        }
        return !m_sheetNames.isEmpty();
    }

    std::unique_ptr<SheetRows> openSheet(int index) override;
    const void *handle() const { return m_handle; }
    const QString &path() const { return m_path; }

    static QString cellText(const FreeXL_CellValue &cell)
    {
        switch (cell.type) {
        case FREEXL_CELL_INT:
            return QString::number(cell.value.int_value);
        case FREEXL_CELL_DOUBLE:
            return doubleText(cell.value.double_value);
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_TIME:
            return QString::fromUtf8(cell.value.text_value ? cell.value.text_value : "");
        case FREEXL_CELL_DATETIME: {
            QString text = QString::fromUtf8(cell.value.text_value ? cell.value.text_value : "");
            if (text.endsWith(QLatin1String(" 00:00:00")))
                text.chop(9);
            return text;
        }
        default:
            return {};
        }
    }

private:
    QString m_path;
    const void *m_handle = nullptr;
};

// FreeXL holds the sheet's cells once it is selected; rows are read from it in order.
class XlsSheetRows : public SheetRows {
public:
    XlsSheetRows(const XlsWorkbook &book, unsigned int rows, unsigned short columns)
        : m_book(book), m_rows(rows), m_columns(columns)
    {
    }

    bool next(SheetRow &row) override
    {
        while (m_next < m_rows) {
            row.number = int(m_next) + 1;
            row.cells.clear();
            for (unsigned short c = 0; c < m_columns; ++c) {
                FreeXL_CellValue cell;
                if (freexl_get_cell_value(m_book.handle(), m_next, c, &cell) != FREEXL_OK) {
                    m_next = m_rows;
                    m_problem = damagedWorkbookMessage(m_book.path());
                    return false;
                }
                row.cells.append(XlsWorkbook::cellText(cell));
            }
            ++m_next;
            while (!row.cells.isEmpty() && row.cells.constLast().isEmpty())
                row.cells.removeLast();
            if (!std::all_of(row.cells.cbegin(), row.cells.cend(),
                             [](const QString &t) { return t.trimmed().isEmpty(); }))
                return true;
        }
        return false;
    }
    qint64 done() const override { return m_next; }
    qint64 total() const override { return m_rows; }

private:
    const XlsWorkbook &m_book;
    unsigned int m_rows;
    unsigned short m_columns;
    unsigned int m_next = 0;
};

std::unique_ptr<SheetRows> XlsWorkbook::openSheet(int index)
{
    m_problem.clear();
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (index < 0 || index >= m_sheetNames.size()
        || freexl_select_active_worksheet(m_handle, static_cast<unsigned short>(index)) != FREEXL_OK
        || freexl_worksheet_dimensions(m_handle, &rows, &columns) != FREEXL_OK
        || rows > unsigned(kMaxSheetRows) || columns > kMaxSheetColumns) {
        m_problem = damagedWorkbookMessage(m_path);
        return nullptr;
    }
    return std::make_unique<XlsSheetRows>(*this, rows, columns);
}

}  // namespace

std::unique_ptr<Workbook> openXlsWorkbook(const QString &path, QString &problem)
{
    // FreeXL opens some locked workbooks and reads noise from them: they are told first.
    if (lockedCompoundFile(path)) {
        problem = encryptedWorkbookMessage(path);
        return nullptr;
    }
    const void *handle = nullptr;
    if (freexl_open(QFile::encodeName(path).constData(), &handle) != FREEXL_OK) {
        if (handle)
            freexl_close(handle);
        problem = damagedWorkbookMessage(path);
        return nullptr;
    }
    unsigned int password = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK
        && password == FREEXL_BIFF_OBFUSCATED) {
        freexl_close(handle);
        problem = encryptedWorkbookMessage(path);
        return nullptr;
    }
    auto book = std::make_unique<XlsWorkbook>(path, handle);
    if (!book->load()) {
        problem = damagedWorkbookMessage(path);
        return nullptr;
    }
    return book;
}

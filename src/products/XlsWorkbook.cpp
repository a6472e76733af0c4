// Excel 97-2003 workbooks through FreeXL, which reads the compound file and its BIFF records;
// here only its cells become texts as the shop sees them.
//
// FreeXL runs in a child process of its own: fuzzing found a damaged .xls that makes it write
// outside its buffers, and a file a shop is sent must never corrupt the program reading it.
// The child reads every sheet (FreeXL holds the whole workbook anyway) and hands the rows back
// through a pipe; a child that dies makes the file damaged.

#include "products/SpreadsheetFormats.h"

#include <QDataStream>
#include <QFile>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <freexl.h>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

// In a sanitizer build (the fuzzers', the sanitizer tests') the child's fault is the child's:
// it is reported as a damaged file, not as the process's own crash.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SHELFLABELS_CHILD_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define SHELFLABELS_CHILD_SANITIZED 1
#endif
#ifdef SHELFLABELS_CHILD_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

namespace shelflabels {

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
    static const QByteArray package = QByteArray::fromRawData(
        reinterpret_cast<const char *>(u"EncryptedPackage"), qsizetype(16) * 2);
    static const QByteArray globalsBof("\x09\x08\x10\x00\x00\x06\x05\x00", 8);
    static const QByteArray filePass("\x2F\x00", 2);
    constexpr qsizetype kBofRecord = 20;
    QByteArray carry;
    bool bofSeen = false;
    while (!file.atEnd()) {
        const QByteArray chunk = carry + file.read(qint64(1024) * 1024);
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

QString cellText(const FreeXL_CellValue &cell)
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

enum class XlsRead : quint8 { Read, Damaged, Locked };
// A sheet's rows end with this row number; a damaged sheet with the next.
constexpr qint32 kSheetEnd = 0;
constexpr qint32 kSheetDamaged = -1;
// Far more than the cells of a .xls (65,536 rows of 256 columns) take as text.
constexpr qint64 kMaxChildBytes = qint64(1) * 1024 * 1024 * 1024;

// In the child: the workbook read whole with FreeXL, as the pipe carries it.
QByteArray readWithFreeXl(const QByteArray &path)
{
    QByteArray blob;
    QDataStream out(&blob, QIODevice::WriteOnly);
    const void *handle = nullptr;
    if (freexl_open(path.constData(), &handle) != FREEXL_OK) {
        out << quint8(XlsRead::Damaged);
        return blob;
    }
    unsigned int password = 0;
    unsigned int count = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK
        && password == FREEXL_BIFF_OBFUSCATED) {
        out << quint8(XlsRead::Locked);
    } else if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK || count == 0
               || count > 65535) {
        out << quint8(XlsRead::Damaged);
    } else {
        QStringList names;
        for (unsigned int i = 0; i < count; ++i) {
            const char *name = nullptr;
            if (freexl_get_worksheet_name(handle, static_cast<unsigned short>(i), &name)
                != FREEXL_OK) {
                freexl_close(handle);
                QByteArray damaged;
                QDataStream(&damaged, QIODevice::WriteOnly) << quint8(XlsRead::Damaged);
                return damaged;
            }
            names.append(QString::fromUtf8(name ? name : ""));
        }
        out << quint8(XlsRead::Read) << names;
        for (unsigned int i = 0; i < count; ++i) {
            unsigned int rows = 0;
            unsigned short columns = 0;
            bool whole =
                freexl_select_active_worksheet(handle, static_cast<unsigned short>(i)) == FREEXL_OK
                && freexl_worksheet_dimensions(handle, &rows, &columns) == FREEXL_OK
                && rows <= unsigned(kMaxSheetRows) && columns <= kMaxSheetColumns;
            for (unsigned int r = 0; whole && r < rows; ++r) {
                QStringList cells;
                for (unsigned short c = 0; whole && c < columns; ++c) {
                    FreeXL_CellValue cell;
                    whole = freexl_get_cell_value(handle, r, c, &cell) == FREEXL_OK;
                    if (whole)
                        cells.append(cellText(cell));
                }
                while (!cells.isEmpty() && cells.constLast().isEmpty())
                    cells.removeLast();
                if (whole && std::any_of(cells.cbegin(), cells.cend(), [](const QString &t) {
                        return !t.trimmed().isEmpty();
                    }))
                    out << qint32(r + 1) << cells;
            }
            out << (whole ? kSheetEnd : kSheetDamaged);
        }
    }
    freexl_close(handle);
    return blob;
}

bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n =
            ::write(fd, bytes.constData() + written, std::size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += n;
    }
    return true;
}

// The workbook as the child read it; nothing when the child could not read it or died.
std::optional<QByteArray> readInChild(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    int fds[2];
    if (::pipe(fds) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return std::nullopt;
    }
    if (child == 0) {
        ::close(fds[0]);
        // What FreeXL or a sanitizer would say about the file goes nowhere: the parent says it.
        const int quiet = ::open("/dev/null", O_WRONLY);
        if (quiet >= 0)
            ::dup2(quiet, STDERR_FILENO);
#ifdef SHELFLABELS_CHILD_SANITIZED
        __sanitizer_set_death_callback(nullptr);
#endif
        const bool sent = writeAll(fds[1], readWithFreeXl(name));
        ::close(fds[1]);
        ::_exit(sent ? 0 : 1);
    }
    ::close(fds[1]);
    QByteArray blob;
    char buffer[64 * 1024];
    bool tooLarge = false;
    for (;;) {
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        if (blob.size() + n > kMaxChildBytes) {
            tooLarge = true;
            break;
        }
        blob.append(buffer, n);
    }
    ::close(fds[0]);
    if (tooLarge)
        ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (tooLarge || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return blob;
}

class XlsWorkbook : public Workbook {
public:
    XlsWorkbook(const QString &path, const QStringList &names,
                QList<std::optional<QList<SheetRow>>> sheets)
        : m_path(path), m_sheets(std::move(sheets))
    {
        m_sheetNames = names;
    }

    std::unique_ptr<SheetRows> openSheet(int index) override;

private:
    QString m_path;
    QList<std::optional<QList<SheetRow>>> m_sheets;  // none for a sheet that was damaged
};

class XlsSheetRows : public SheetRows {
public:
    XlsSheetRows(const QList<SheetRow> &rows, const QString &path, bool damaged)
        : m_rows(rows), m_path(path), m_damaged(damaged)
    {
    }

    bool next(SheetRow &row) override
    {
        if (m_next < m_rows.size()) {
            row = m_rows.at(m_next++);
            return true;
        }
        if (m_damaged)
            m_problem = damagedWorkbookMessage(m_path);
        return false;
    }
    qint64 done() const override { return m_next; }
    qint64 total() const override { return m_rows.size(); }

private:
    const QList<SheetRow> &m_rows;
    QString m_path;
    bool m_damaged;
    qsizetype m_next = 0;
};

std::unique_ptr<SheetRows> XlsWorkbook::openSheet(int index)
{
    m_problem.clear();
    if (index < 0 || index >= m_sheets.size()) {
        m_problem = damagedWorkbookMessage(m_path);
        return nullptr;
    }
    static const QList<SheetRow> none;
    const std::optional<QList<SheetRow>> &sheet = m_sheets.at(index);
    return std::make_unique<XlsSheetRows>(sheet ? *sheet : none, m_path, !sheet);
}

}  // namespace

std::unique_ptr<Workbook> openXlsWorkbook(const QString &path, QString &problem)
{
    // FreeXL opens some locked workbooks and reads noise from them: they are told first.
    if (lockedCompoundFile(path)) {
        problem = encryptedWorkbookMessage(path);
        return nullptr;
    }
    const std::optional<QByteArray> blob = readInChild(path);
    problem = damagedWorkbookMessage(path);
    if (!blob)
        return nullptr;
    QDataStream in(*blob);
    quint8 read = 0;
    in >> read;
    if (in.status() != QDataStream::Ok || read != quint8(XlsRead::Read)) {
        if (in.status() == QDataStream::Ok && read == quint8(XlsRead::Locked))
            problem = encryptedWorkbookMessage(path);
        return nullptr;
    }
    QStringList names;
    in >> names;
    QList<std::optional<QList<SheetRow>>> sheets;
    for (qsizetype i = 0; i < names.size() && in.status() == QDataStream::Ok; ++i) {
        QList<SheetRow> rows;
        qint32 number = 0;
        for (in >> number; number > 0 && in.status() == QDataStream::Ok; in >> number) {
            SheetRow row;
            row.number = number;
            in >> row.cells;
            rows.append(std::move(row));
        }
        sheets.append(number == kSheetEnd ? std::optional(std::move(rows)) : std::nullopt);
    }
    if (in.status() != QDataStream::Ok || names.isEmpty())
        return nullptr;
    problem.clear();
    return std::make_unique<XlsWorkbook>(path, names, std::move(sheets));
}

}  // namespace shelflabels

/*
 * Streams rows to the server through the libpq connection that Qt's driver owns, which is borrowed
 * here and not closed. After start(), the caller writes each row with field() and endRow(), calls
 * sendIfFull() between rows, and ends with finish() or abort(). Text gathers in buffer_ and leaves
 * as UTF-8 blocks. conn_ is set only while a copy is under way, and takeResult() clears it once
 * the server's answers are read.
 */
#include "products/ServerCopy.h"

#include "products/LibPq.h"

#include <QByteArray>
#include <QSqlDriver>
#include <QVariant>
#include <libpq-fe.h>

namespace {

// Large enough that the per-call cost vanishes, small enough that the server starts early.
constexpr qsizetype kSendChars = qsizetype(64) * 1024;

// libpq ends its messages with a newline, hence the trimming.
QString connectionError(PGconn *conn) { return QString::fromUtf8(PQerrorMessage(conn)).trimmed(); }

}  // namespace

// A copy left unfinished would keep Qt's connection in COPY mode; after finish() this does
// nothing.
ServerCopy::~ServerCopy() { abort(); }

bool ServerCopy::start(const QSqlDatabase &db, const QString &statement)
{
    error_.clear();
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // Qt names the driver's handle by the type behind libpq's typedef.
    if (!handle.isValid()
        || (qstrcmp(handle.typeName(), "pg_conn*") != 0
            && qstrcmp(handle.typeName(), "PGconn*") != 0)) {
        error_ = QStringLiteral("not a PostgreSQL connection");
        return false;
    }
    if (!libPqLoaded()) {
        error_ = QStringLiteral("the PostgreSQL client library of Qt's driver is not loaded");
        return false;
    }
    // The variant holds a PGconn pointer, so its data is the address of that pointer. The type
    // name check above must come first.
    PGconn *conn = *static_cast<PGconn *const *>(handle.constData());
    PGresult *result = PQexec(conn, statement.toUtf8().constData());
    const bool copying = PQresultStatus(result) == PGRES_COPY_IN;
    if (!copying)
        error_ = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
    PQclear(result);
    if (!copying) {
        // Whatever else the server sent must be gone before Qt uses the connection again.
        while (PGresult *rest = PQgetResult(conn))
            PQclear(rest);
        // PQexec can return null, whose result message is empty; the connection's own message then
        // gives the reason.
        if (error_.isEmpty())
            error_ = connectionError(conn);
        return false;
    }
    conn_ = conn;
    buffer_.clear();
    buffer_.reserve(kSendChars + 4096);
    firstField_ = true;
    return true;
}

void ServerCopy::field(const QString *text)
{
    if (!firstField_)
        buffer_ += u'\t';
    firstField_ = false;
    // NULL is written as an unescaped \N. A text of those two characters gets its backslash
    // doubled, and an empty text writes nothing, so the three stay distinct.
    if (!text) {
        buffer_ += QLatin1String("\\N");
        return;
    }
    // COPY's text format: only the backslash and the separators mean anything in a field.
    qsizetype plain = 0;
    const qsizetype size = text->size();
    const QChar *chars = text->constData();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = chars[i].unicode();
        const char *escape = c == u'\\'   ? "\\\\"
                             : c == u'\t' ? "\\t"
                             : c == u'\n' ? "\\n"
                             : c == u'\r' ? "\\r"
                                          : nullptr;
        if (!escape)
            continue;
        // Copies the run of ordinary characters before the escape in one go. For a, tab, b: at i =
        // 1 this adds "a", then the two characters \t, and plain becomes 2; the append after the
        // loop adds "b".
        buffer_.append(chars + plain, i - plain);
        buffer_ += QLatin1String(escape);
        plain = i + 1;
    }
    buffer_.append(chars + plain, size - plain);
}

void ServerCopy::endRow()
{
    buffer_ += u'\n';
    firstField_ = true;
}

bool ServerCopy::send()
{
    if (!conn_)
        return false;
    if (buffer_.isEmpty())
        return true;
    const QByteArray bytes = buffer_.toUtf8();
    buffer_.clear();
    // On failure conn_ stays set, so abort() can still end the copy.
    if (PQputCopyData(conn_, bytes.constData(), int(bytes.size())) != 1) {
        error_ = connectionError(conn_);
        return false;
    }
    return true;
}

// Below 65536 UTF-16 units this returns true without touching the connection.
bool ServerCopy::sendIfFull() { return buffer_.size() < kSendChars || send(); }

bool ServerCopy::takeResult()
{
    bool ok = true;
    // Reading until null waits for the server and frees the connection for Qt's next statement.
    // The first error is kept.
    while (PGresult *result = PQgetResult(conn_)) {
        if (PQresultStatus(result) != PGRES_COMMAND_OK) {
            ok = false;
            if (error_.isEmpty())
                error_ = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
        }
        PQclear(result);
    }
    conn_ = nullptr;
    return ok;
}

bool ServerCopy::finish()
{
    if (!conn_)
        return false;
    if (!send()) {
        abort();
        return false;
    }
    // A null message ends the data normally. Rows the server refuses may be reported only in the
    // results read next.
    if (PQputCopyEnd(conn_, nullptr) != 1) {
        error_ = connectionError(conn_);
        takeResult();
        return false;
    }
    return takeResult();
}

void ServerCopy::abort()
{
    if (!conn_)
        return;
    buffer_.clear();
    PQputCopyEnd(conn_, "import cancelled");
    // The forced end makes the server report a failure, which takeResult() would record if error_
    // were empty. Restoring it keeps the earlier reason, or none after a plain cancel.
    const QString kept = error_;
    takeResult();
    error_ = kept;
}

/*
 * Streams rows into PostgreSQL as COPY text over the libpq connection inside Qt's own driver.
 * After start(), the caller gives each row as field() calls closed by endRow(), lets sendIfFull()
 * pass on large buffers, and ends with finish() or abort(). m_conn is set only while a COPY runs;
 * it is borrowed from Qt and never closed here. Both endings read the server's results to the end,
 * because the connection takes no other command until then.
 */
#include "products/ServerCopy.h"

#include "products/LibPq.h"

#include <QByteArray>
#include <QSqlDriver>
#include <QVariant>
#include <libpq-fe.h>

namespace shelflabels {

namespace {

// Large enough that the per-call cost vanishes, small enough that the server starts early.
constexpr qsizetype kSendChars = qsizetype(64) * 1024;

QString connectionError(PGconn *conn) { return QString::fromUtf8(PQerrorMessage(conn)).trimmed(); }

}  // namespace

// A COPY still running is ended as failed, so the connection must still be open here; after
// finish() this does nothing.
ServerCopy::~ServerCopy() { abort(); }

bool ServerCopy::start(const QSqlDatabase &db, const QString &statement)
{
    m_error.clear();
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // Qt names the driver's handle by the type behind libpq's typedef.
    if (!handle.isValid()
        || (qstrcmp(handle.typeName(), "pg_conn*") != 0
            && qstrcmp(handle.typeName(), "PGconn*") != 0)) {
        m_error = QStringLiteral("not a PostgreSQL connection");
        return false;
    }
    if (!libPqLoaded()) {
        m_error = QStringLiteral("the PostgreSQL client library of Qt's driver is not loaded");
        return false;
    }
    // The variant holds the pointer itself, so constData() is the address of a PGconn*; the type
    // name check above is what makes this cast valid.
    PGconn *conn = *static_cast<PGconn *const *>(handle.constData());
    PGresult *result = PQexec(conn, statement.toUtf8().constData());
    const bool copying = PQresultStatus(result) == PGRES_COPY_IN;
    // The message belongs to the result, so it is copied before PQclear frees it.
    if (!copying)
        m_error = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
    PQclear(result);
    if (!copying) {
        // Whatever else the server sent must be gone before Qt uses the connection again.
        while (PGresult *rest = PQgetResult(conn))
            PQclear(rest);
        if (m_error.isEmpty())
            m_error = connectionError(conn);
        return false;
    }
    m_conn = conn;
    m_buffer.clear();
    // The extra room takes the row that carries the buffer past kSendChars before it is sent.
    m_buffer.reserve(kSendChars + 4096);
    m_firstField = true;
    return true;
}

// NULL is written as a bare \N. A text that itself reads \N gets its backslash doubled, so the two
// stay distinct, and an empty text stays an empty string.
void ServerCopy::field(const QString *text)
{
    if (!m_firstField)
        m_buffer += u'\t';
    m_firstField = false;
    if (!text) {
        m_buffer += QLatin1String("\\N");
        return;
    }
    // COPY's text format: only the backslash and the separators mean anything in a field.
    qsizetype plain = 0;
    // plain marks the start of the run not yet copied. For "a", tab, "b" the tab at i = 1 appends
    // "a" and the escape and sets plain to 2; the append after the loop adds "b".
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
        m_buffer.append(chars + plain, i - plain);
        m_buffer += QLatin1String(escape);
        plain = i + 1;
    }
    m_buffer.append(chars + plain, size - plain);
}

void ServerCopy::endRow()
{
    m_buffer += u'\n';
    m_firstField = true;
}

bool ServerCopy::send()
{
    if (!m_conn)
        return false;
    if (m_buffer.isEmpty())
        return true;
    const QByteArray bytes = m_buffer.toUtf8();
    // Cleared before the outcome is known: a chunk that fails cannot be sent again, and the COPY
    // has to be ended.
    m_buffer.clear();
    if (PQputCopyData(m_conn, bytes.constData(), int(bytes.size())) != 1) {
        m_error = connectionError(m_conn);
        return false;
    }
    return true;
}

// The limit counts UTF-16 units, not bytes: 65,536 kana become 196,608 bytes of UTF-8.
bool ServerCopy::sendIfFull() { return m_buffer.size() < kSendChars || send(); }

// Reads until libpq returns null, even after an error, and keeps the first message. The COPY is
// over afterwards whatever the result, so m_conn is dropped.
bool ServerCopy::takeResult()
{
    bool ok = true;
    while (PGresult *result = PQgetResult(m_conn)) {
        if (PQresultStatus(result) != PGRES_COMMAND_OK) {
            ok = false;
            if (m_error.isEmpty())
                m_error = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
        }
        PQclear(result);
    }
    m_conn = nullptr;
    return ok;
}

bool ServerCopy::finish()
{
    if (!m_conn)
        return false;
    // abort() keeps the message send() left, so error() still tells why the last chunk failed.
    if (!send()) {
        abort();
        return false;
    }
    if (PQputCopyEnd(m_conn, nullptr) != 1) {
        m_error = connectionError(m_conn);
        takeResult();
        return false;
    }
    return takeResult();
}

void ServerCopy::abort()
{
    if (!m_conn)
        return;
    m_buffer.clear();
    // A message in place of nullptr makes the server fail the COPY.
    PQputCopyEnd(m_conn, "import cancelled");
    // The server answers the forced failure with an error of its own. Putting the earlier text
    // back keeps the real cause in error(), or leaves it empty after a plain cancel.
    const QString kept = m_error;
    takeResult();
    m_error = kept;
}

}  // namespace shelflabels

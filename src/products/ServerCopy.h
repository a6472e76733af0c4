#pragma once
// Rows streamed to a PostgreSQL server as COPY data over the master's own QPSQL connection.
// The rows are data, never statement text, and the server takes them in while the next ones
// are made: no round trip per row or per batch.

#include <QSqlDatabase>
#include <QString>

struct pg_conn;

namespace shelflabels {

class ServerCopy {
public:
    ServerCopy() = default;
    ~ServerCopy();
    ServerCopy(const ServerCopy &) = delete;
    ServerCopy &operator=(const ServerCopy &) = delete;

    // Starts a "COPY table (columns) FROM STDIN" statement; false (error() says why) when the
    // connection is none of QPSQL's or the server refuses.
    bool start(const QSqlDatabase &db, const QString &statement);
    // One field of the current row; nullptr is SQL NULL.
    void field(const QString *text);
    void endRow();
    // Sends what is buffered once it is large; false when the connection failed.
    bool sendIfFull();
    // Sends the rest and waits for the server's answer: true when it took every row.
    bool finish();
    // Ends the stream with an error, so the server keeps none of its rows and the transaction
    // can only be rolled back.
    void abort();

    QString error() const { return m_error; }

private:
    bool send();
    bool takeResult();

    pg_conn *m_conn = nullptr;
    QString m_buffer;
    QString m_error;
    bool m_firstField = true;
};

}  // namespace shelflabels

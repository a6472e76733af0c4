#pragma once
// The PostgreSQL server ./test.sh starts for the product master's tests and benchmarks, as
// SHELFLABELS_TEST_PGHOST, SHELFLABELS_TEST_PGPORT and SHELFLABELS_TEST_PGUSER name it.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

namespace shelflabels {

// A connection (not yet open) to one of its databases: by default the server's own, where a
// run creates and drops a database of its own.
inline QSqlDatabase testServerDatabase(const QString &connectionName,
                                       const QString &database = QStringLiteral("postgres"))
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    db.setHostName(qEnvironmentVariable("SHELFLABELS_TEST_PGHOST"));
    db.setPort(qEnvironmentVariableIntValue("SHELFLABELS_TEST_PGPORT"));
    db.setUserName(qEnvironmentVariable("SHELFLABELS_TEST_PGUSER"));
    db.setDatabaseName(database);
    return db;
}

// Drops a run's database at its end; the name is the run's own, made of digits and letters.
inline void dropTestServerDatabase(const QString &database)
{
    {
        QSqlDatabase admin = testServerDatabase(QStringLiteral("drop"));
        if (admin.open())
            QSqlQuery(admin).exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(database));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("drop"));
}

}  // namespace shelflabels

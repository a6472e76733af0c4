#include "products/ProductMaster.h"

#include "products/LibPq.h"
#include "products/ProductList.h"
#include "products/ServerCopy.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QVariant>

#include <algorithm>
#include <array>
#include <libpq-fe.h>
#include <poll.h>

namespace shelflabels {

namespace {

// Qt keys connections by name, and adding one under a name in use replaces the existing one, so
// two masters alive at once need different names. The counter supplies the part that differs.
QAtomicInt connectionCounter;

// Every column a Product is read from and written to, in productFrom's order; the folded search
// key and the shelf's sort key follow them in every write.
const QString kColumns = QStringLiteral(
    "jan, maker, product_name, spec, lot, price, net_price, tax_rate, last_used, department, "
    "shelf, copies, printed_maker, printed_name, printed_spec, printed_price, printed_at, "
    "price_includes_tax, sale_price, sale_from, sale_to, content, unit");
constexpr int kWrittenColumns = 25;

// SQLite's primary result codes, as Qt's driver reports them.
const QString kSqliteBusy = QStringLiteral("5");
const QString kSqliteLocked = QStringLiteral("6");
const QString kSqliteCorrupt = QStringLiteral("11");
const QString kSqliteNotADatabase = QStringLiteral("26");

// Files above this get no whole check when they are opened.
constexpr qint64 kFullCheckBytes = 64LL * 1024 * 1024;

// Also serves as a marker: prepareSchema compares lastError_ with this text to learn that begin()
// failed on a lock.
const QString kLockedMessage = QStringLiteral(
    "商品マスタは他のプログラムが使用中です。しばらくしてからもう一度お試しください。");

// Meant for SQLite's codes. PostgreSQL reports five-character SQLSTATE codes, which equal neither
// of these, so a server's error yields false.
bool isLocked(const QSqlError &error)
{
    return error.nativeErrorCode() == kSqliteBusy || error.nativeErrorCode() == kSqliteLocked;
}

// Decides whether openSqlite may move the file aside. An error outside these two codes leaves the
// file where it is.
bool isDamage(const QSqlError &error)
{
    return error.nativeErrorCode() == kSqliteCorrupt
           || error.nativeErrorCode() == kSqliteNotADatabase;
}

// A null QString binds as SQL NULL, which the text columns do not take.
QVariant textValue(const QString &text)
{
    return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
}

// An absent value becomes a null variant that still carries the integer type, so the driver binds
// NULL. A 0 in its place would read back as a real price of nothing.
QVariant nullableInt(const std::optional<qint64> &value)
{
    return value ? QVariant(qlonglong(*value)) : QVariant(QMetaType::fromType<qlonglong>());
}

QString dateText(const QDate &date)
{
    return date.isValid() ? date.toString(Qt::ISODate) : QStringLiteral("");
}

// The values of one row as every write binds them: kColumns, then search_key and shelf_key.
std::array<QVariant, kWrittenColumns> rowValues(const Product &p)
{
    return {QVariant(normaliseJan(p.jan)),
            textValue(p.maker),
            textValue(p.productName),
            textValue(p.spec),
            textValue(p.lot),
            textValue(p.price),
            nullableInt(p.netPrice),
            p.taxRate ? QVariant(*p.taxRate) : QVariant(QMetaType::fromType<int>()),
            QVariant(qlonglong(p.lastUsed)),
            textValue(p.department),
            textValue(p.shelf),
            QVariant(p.copies),
            textValue(p.printedMaker),
            textValue(p.printedName),
            textValue(p.printedSpec),
            textValue(p.printedPrice),
            QVariant(qlonglong(p.printedAt)),
            QVariant(p.priceIncludesTax ? 1 : 0),
            nullableInt(p.salePrice),
            QVariant(dateText(p.saleFrom)),
            QVariant(dateText(p.saleTo)),
            textValue(p.content),
            textValue(p.unit),
            QVariant(searchKey(p.maker + u'\n' + p.productName)),
            QVariant(shelfSortKey(p.shelf))};
}

Product productFrom(const QSqlQuery &query)
{
    Product p;
    p.jan = query.value(0).toString();
    p.maker = query.value(1).toString();
    p.productName = query.value(2).toString();
    p.spec = query.value(3).toString();
    p.lot = query.value(4).toString();
    p.price = query.value(5).toString();
    if (!query.value(6).isNull())
        p.netPrice = query.value(6).toLongLong();
    if (!query.value(7).isNull())
        p.taxRate = query.value(7).toInt();
    p.lastUsed = query.value(8).toLongLong();
    p.department = query.value(9).toString();
    p.shelf = query.value(10).toString();
    p.copies = query.value(11).toInt();
    p.printedMaker = query.value(12).toString();
    p.printedName = query.value(13).toString();
    p.printedSpec = query.value(14).toString();
    p.printedPrice = query.value(15).toString();
    p.printedAt = query.value(16).toLongLong();
    p.priceIncludesTax = query.value(17).toInt() != 0;
    if (!query.value(18).isNull())
        p.salePrice = query.value(18).toLongLong();
    p.saleFrom = QDate::fromString(query.value(19).toString(), Qt::ISODate);
    p.saleTo = QDate::fromString(query.value(20).toString(), Qt::ISODate);
    p.content = query.value(21).toString();
    p.unit = query.value(22).toString();
    return p;
}

// The price a product's label shows, as priceForLabel computes it (products/TaxPrice.cpp), in
// SQL: a query choosing what waits for print must not read every row into the program.
QString labelPriceSql(TaxRounding rounding)
{
    const int add = rounding == TaxRounding::Down ? 0 : rounding == TaxRounding::HalfUp ? 50 : 99;
    return QStringLiteral("(CASE WHEN net_price IS NOT NULL AND tax_rate IS NOT NULL "
                          "AND (price_includes_tax = 0 OR price = '') "
                          "THEN CAST((net_price * (100 + tax_rate) + %1) / 100 AS TEXT) "
                          "ELSE price END)")
        .arg(add);
}

// The condition of a waiting product. The index of the waiting products has it as its own
// condition, word for word, which is how the database knows the index answers a query.
QString waitingSql(TaxRounding rounding)
{
    return QStringLiteral("copies > 0 AND (printed_at = 0 OR printed_maker <> maker "
                          "OR printed_name <> product_name OR printed_spec <> spec "
                          "OR printed_price <> %1)")
        .arg(labelPriceSql(rounding));
}

// What a check of the open database found, before anything is reported.
enum class Health { Whole, Damaged, Newer, Locked, Failed };

// Starts as Whole and is changed when a check fails. openSqlite branches on health; detail is
// shown to the user for Failed.
struct HealthReport {
    Health health = Health::Whole;
    QString detail;
};

// products.sqlite -> products.damaged-20261220-101530.sqlite, beside it.
QString asideName(const QString &path, const QString &reason)
{
    const QFileInfo info(path);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // completeBaseName() cuts at the last dot, so a file called shop.a.sqlite keeps "shop.a"
    // before the reason and the time.
    QString name = QStringLiteral("%1.%2-%3").arg(info.completeBaseName(), reason, stamp);
    if (!info.suffix().isEmpty())
        name += QLatin1Char('.') + info.suffix();
    QString aside = info.dir().filePath(name);
    // Two moves within one second would get the same name. The second becomes "...sqlite-2", the
    // next "...sqlite-3", so an earlier file set aside is not in the way of the rename.
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = info.dir().filePath(QStringLiteral("%1-%2").arg(name).arg(n));
    return aside;
}

}  // namespace

QString serverName(const MasterConnection &connection)
{
    // An empty host is this computer (libpq's socket), an empty port libpq's own.
    const QString host = connection.host.trimmed().isEmpty() ? QStringLiteral("(このコンピュータ)")
                                                             : connection.host.trimmed();
    return connection.port > 0 ? QStringLiteral("%1:%2").arg(host).arg(connection.port) : host;
}

std::optional<QString> sqlStateOf(const QString &verboseMessage)
{
    // "FATAL:  28P01: password authentication failed ...", in whatever language the server
    // speaks: the code after the severity is the same in all of them.
    static const QRegularExpression code(QStringLiteral(":  ([0-9A-Z]{5}): "));
    const QRegularExpressionMatch match = code.match(verboseMessage);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

bool serverWantsPassword(const MasterConnection &connection)
{
    // Qt's driver reports only the message, in the server's language: a connection of libpq's
    // own, with messages that carry their SQLSTATE, learns why the server refused.
    if (!libPqConnectLoaded())
        return false;
    const QByteArray host = connection.host.toUtf8();
    const QByteArray port =
        connection.port > 0 ? QByteArray::number(connection.port) : QByteArray();
    const QByteArray database = connection.database.toUtf8();
    const QByteArray user = connection.user.toUtf8();
    const QByteArray password = connection.password.toUtf8();
    std::vector<const char *> keys;
    std::vector<const char *> values;
    const auto add = [&](const char *key, const QByteArray &value) {
        if (!value.isEmpty()) {
            keys.push_back(key);
            values.push_back(value.constData());
        }
    };
    add("host", host);
    add("port", port);
    add("dbname", database);
    add("user", user);
    add("password", password);
    add("connect_timeout", QByteArrayLiteral("5"));
    keys.push_back(nullptr);
    values.push_back(nullptr);
    PGconn *conn = PQconnectStartParams(keys.data(), values.data(), 0);
    if (!conn)
        return false;
    PQsetErrorVerbosity(conn, PQERRORS_VERBOSE);
    PostgresPollingStatusType state = PGRES_POLLING_WRITING;
    QElapsedTimer clock;
    clock.start();
    while (state != PGRES_POLLING_OK && state != PGRES_POLLING_FAILED) {
        pollfd wait{PQsocket(conn), short(state == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        const int left = int(5000 - clock.elapsed());
        if (wait.fd < 0 || left <= 0 || ::poll(&wait, 1, left) <= 0)
            break;
        state = PQconnectPoll(conn);
    }
    const bool needs = PQconnectionNeedsPassword(conn) != 0;
    const std::optional<QString> code = sqlStateOf(QString::fromUtf8(PQerrorMessage(conn)));
    PQfinish(conn);
    return needs || passwordSqlState(code.value_or(QString()));
}

bool passwordSqlState(const QString &sqlState)
{
    // PostgreSQL's codes for a wrong password and for an authorisation refused
    return sqlState == QLatin1String("28P01") || sqlState == QLatin1String("28000");
}

QString defaultMasterPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("products.sqlite"));
}

// Compatibility normalisation makes full-width and half-width forms equal and case folding drops
// case: "ＡＢＣ" and "abc" both give "abc", and half-width "ｶﾞ" gives "ガ". The results are stored in
// search_key, so a change here needs a migration step that rewrites the stored keys, or old rows
// stop matching new needles.
QString searchKey(const QString &text)
{
    return text.normalized(QString::NormalizationForm_KC).toCaseFolded();
}

struct ProductMaster::Statements {
    explicit Statements(const QSqlDatabase &db) : find(db), m_db(db) {}
    QSqlQuery find;
    bool findPrepared = false;
    // One row as labels write it and whole batches as imports do are prepared once each.
    // The flag is set once a prepare succeeded: one refused (a lock on a server) is tried again.
    QSqlQuery &upsert(UpsertMode mode, qsizetype rows, bool *&prepared)
    {
        const std::size_t slot = std::size_t(mode) * 2 + (rows == 1 ? 0 : 1);
        if (!upserts[slot])
            upserts[slot] = std::make_unique<QSqlQuery>(m_db);
        prepared = &upsertPrepared[slot];
        return *upserts[slot];
    }
    void finishAll()
    {
        find.finish();
        for (auto &q : upserts) {
            if (q)
                q->finish();
        }
    }
    std::array<std::unique_ptr<QSqlQuery>, 4> upserts;
    std::array<bool, 4> upsertPrepared{};

private:
    QSqlDatabase m_db;
};

ProductMaster::ProductMaster()
    : m_connectionName(
        QStringLiteral("shelflabels-products-%1").arg(connectionCounter.fetchAndAddRelaxed(1)))
{
}

ProductMaster::~ProductMaster() { close(); }

bool ProductMaster::isOpen() const { return m_db.isValid() && m_db.isOpen(); }

MasterEngine ProductMaster::engine() const { return m_engine; }

void ProductMaster::close()
{
    m_statements.reset();
    if (m_db.isValid()) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
    }
}

bool ProductMaster::fail(const QString &what, const QSqlError &error)
{
    if (m_engine == MasterEngine::SQLite && isLocked(error))
        m_lastError = kLockedMessage;
    else
        m_lastError = QStringLiteral("%1\n%2").arg(what, error.text());
    return false;
}

MasterOpenResult ProductMaster::open(const MasterConnection &connection)
{
    close();
    m_lastError.clear();
    m_engine = connection.engine;
    MasterOpenResult result = connection.engine == MasterEngine::SQLite ? openSqlite(connection)
                                                                        : openPostgres(connection);
    if (!result.usable()) {
        close();
        m_lastError = result.message;
    }
    return result;
}

MasterOpenResult ProductMaster::openSqlite(const MasterConnection &connection)
{
    const QString path =
        QFileInfo(connection.sqlitePath.isEmpty() ? defaultMasterPath() : connection.sqlitePath)
            .absoluteFilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")))
        return {MasterOpenStatus::Unavailable,
                QStringLiteral("SQLite のドライバ (QSQLITE) がないため、商品マスタを使えません。"),
                {}};

    QString movedTo;
    QString movedReason;
    for (int attempt = 0; attempt < 2; ++attempt) {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        m_db.setDatabaseName(path);
        m_db.setConnectOptions(
            QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(connection.busyTimeoutMs));
        if (!m_db.open())
            return {MasterOpenStatus::Unavailable,
                    QStringLiteral("商品マスタ「%1」を開けませんでした。\n%2")
                        .arg(QDir::toNativeSeparators(path), m_db.lastError().text()),
                    {}};

        HealthReport report;
        QSqlQuery pragma(m_db);
        // WAL lets the window read while another program writes; NORMAL syncing is durable
        // against a crash of the program, which is what WAL needs it for.
        if (!pragma.exec(QStringLiteral("PRAGMA journal_mode=WAL"))) {
            const QSqlError error = pragma.lastError();
            report = {isLocked(error)   ? Health::Locked
                      : isDamage(error) ? Health::Damaged
                                        : Health::Failed,
                      error.text()};
        } else {
            pragma.finish();
            pragma.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
            // An import of a whole register export touches every page of the table and its
            // indexes; SQLite's default cache of 2 MiB would read them again and again.
            pragma.exec(QStringLiteral("PRAGMA cache_size=-65536"));
            // The check reads every page: a few milliseconds for a shop's master, seconds for a
            // chain's of millions, where every command would wait for it. A large file has its
            // first pages and schema read here instead (a damaged page of it is found when a
            // statement reads it, and reported then).
            const bool large = QFileInfo(path).size() > kFullCheckBytes;
            if (!pragma.exec(large ? QStringLiteral("SELECT COUNT(*) FROM sqlite_master")
                                   : QStringLiteral("PRAGMA quick_check"))) {
                const QSqlError error = pragma.lastError();
                report = {isLocked(error)   ? Health::Locked
                          : isDamage(error) ? Health::Damaged
                                            : Health::Failed,
                          error.text()};
            } else if (!pragma.next()
                       || (!large && pragma.value(0).toString() != QLatin1String("ok"))) {
                report = {Health::Damaged, pragma.value(0).toString()};
            }
            pragma.finish();
        }
        if (report.health == Health::Whole) {
            MasterOpenResult schema = prepareSchema();
            if (schema.status == MasterOpenStatus::Opened) {
                if (movedTo.isEmpty())
                    return schema;
                MasterOpenResult recreated{MasterOpenStatus::Recreated, {}, movedTo};
                recreated.message =
                    (movedReason == QLatin1String("newer")
                         ? QStringLiteral("商品マスタ「%1」はこのプログラムより新しい版で作られて"
                                          "いたため、「%2」に移して新しく作りました。")
                         : QStringLiteral("商品マスタ「%1」が壊れていたため、「%2」に移して"
                                          "新しく作りました。"))
                        .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(movedTo));
                return recreated;
            }
            if (schema.status == MasterOpenStatus::Locked)
                report.health = Health::Locked;
            else if (schema.movedTo == QLatin1String("newer"))
                report.health = Health::Newer;
            else if (schema.movedTo == QLatin1String("damaged"))
                report = {Health::Damaged, schema.message};
            else
                return schema;
        }
        if (report.health == Health::Locked)
            return {MasterOpenStatus::Locked, kLockedMessage, {}};
        if (report.health == Health::Failed)
            return {MasterOpenStatus::Unavailable,
                    QStringLiteral("商品マスタ「%1」を開けませんでした。\n%2")
                        .arg(QDir::toNativeSeparators(path), report.detail),
                    {}};
        if (attempt > 0)
            break;
        // Damaged or newer: keep it whole beside a new one, for whoever can still use it.
        close();
        movedReason =
            report.health == Health::Newer ? QStringLiteral("newer") : QStringLiteral("damaged");
        movedTo = asideName(path, movedReason);
        if (!QFile::rename(path, movedTo))
            return {MasterOpenStatus::Unavailable,
                    QStringLiteral("商品マスタ「%1」が壊れているか新しい版のものですが、"
                                   "別の名前に移せませんでした。")
                        .arg(QDir::toNativeSeparators(path)),
                    {}};
        // The journal belongs to the old file; left behind it would be replayed into the new one.
        for (const char *suffix : {"-wal", "-shm"}) {
            const QString companion = path + QLatin1String(suffix);
            if (QFileInfo::exists(companion))
                QFile::rename(companion, movedTo + QLatin1String(suffix));
        }
    }
    return {MasterOpenStatus::Unavailable,
            QStringLiteral("商品マスタ「%1」を作り直せませんでした。")
                .arg(QDir::toNativeSeparators(path)),
            {}};
}

MasterOpenResult ProductMaster::openPostgres(const MasterConnection &connection)
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        return {
            MasterOpenStatus::Unavailable,
            QStringLiteral("PostgreSQL のドライバ (QPSQL) がないため、商品マスタを使えません。"),
            {}};
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connectionName);
    m_db.setHostName(connection.host);
    // No port is libpq's own: PGPORT, or its default.
    if (connection.port > 0)
        m_db.setPort(connection.port);
    m_db.setDatabaseName(connection.database);
    m_db.setUserName(connection.user);
    if (!connection.password.isEmpty())
        m_db.setPassword(connection.password);
    m_db.setConnectOptions(QStringLiteral("connect_timeout=5"));
    if (!m_db.open()) {
        const QString reason = m_db.lastError().text();
        const bool password = serverWantsPassword(connection);
        return {password ? MasterOpenStatus::PasswordNeeded : MasterOpenStatus::Unavailable,
                password ? QStringLiteral("商品マスタのサーバー %1 のパスワードが必要です。")
                               .arg(serverName(connection))
                         : QStringLiteral("商品マスタのサーバー %1 に接続できませんでした。\n%2")
                               .arg(serverName(connection), reason),
                {}};
    }
    quietServerNotices();
    QSqlQuery statementTimeout(m_db);
    statementTimeout.exec(QStringLiteral("SET lock_timeout = %1").arg(connection.busyTimeoutMs));
    return prepareSchema();
}

void ProductMaster::quietServerNotices()
{
    // libpq writes a server's notices ("WARNING:  terminating connection because of crash of
    // another server process") to standard error, and Qt's driver as warnings: they are the
    // master's to report, kept for serverNotice().
    if (!libPqConnectLoaded())
        return;
    const QVariant handle = m_db.driver()->handle();
    // Qt names the handle by libpq's struct ("pg_conn*") or its typedef ("PGconn*").
    if (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0)
        return;
    auto *conn = *static_cast<PGconn *const *>(handle.data());
    if (!conn)
        return;
    PQsetNoticeProcessor(
        conn,
        [](void *self, const char *message) {
            static_cast<ProductMaster *>(self)->m_serverNotice =
                QString::fromUtf8(message).trimmed();
        },
        this);
}

// Opened, Locked, or Unavailable with movedTo set to "newer" or "damaged" for what the caller
// may move aside.
MasterOpenResult ProductMaster::prepareSchema()
{
    if (!begin()) {
        return {isLocked(m_db.lastError()) || m_lastError == kLockedMessage
                    ? MasterOpenStatus::Locked
                    : MasterOpenStatus::Unavailable,
                m_lastError,
                {}};
    }
    QSqlQuery q(m_db);
    const auto failed = [&](const QSqlError &error) -> MasterOpenResult {
        rollback();
        if (m_engine == MasterEngine::SQLite && isLocked(error))
            return {MasterOpenStatus::Locked, kLockedMessage, {}};
        if (m_engine == MasterEngine::SQLite && isDamage(error))
            return {MasterOpenStatus::Unavailable, error.text(), QStringLiteral("damaged")};
        return {MasterOpenStatus::Unavailable,
                QStringLiteral("商品マスタを準備できませんでした。\n%1").arg(error.text()),
                {}};
    };
    if (m_engine == MasterEngine::PostgreSQL) {
        // Two programs starting on a new server at once must not both create the tables.
        if (!q.exec(QStringLiteral("SELECT pg_advisory_xact_lock(4901234)")))
            return failed(q.lastError());
    }
    const QStringList tables = m_db.tables(QSql::Tables);
    const bool hasVersion = tables.contains(QLatin1String("schema_version"));
    if (!hasVersion && tables.contains(QLatin1String("products"))) {
        rollback();
        return {MasterOpenStatus::Unavailable,
                QStringLiteral("商品マスタのデータベースに、このプログラムのものではない "
                               "products 表があります。"),
                m_engine == MasterEngine::SQLite ? QStringLiteral("damaged") : QString()};
    }
    int version = 0;
    if (!hasVersion) {
        if (!q.exec(QStringLiteral("CREATE TABLE schema_version (version INTEGER NOT NULL)")))
            return failed(q.lastError());
        if (!q.exec(QStringLiteral("INSERT INTO schema_version (version) VALUES (0)")))
            return failed(q.lastError());
    } else {
        if (!q.exec(QStringLiteral("SELECT MAX(version) FROM schema_version")))
            return failed(q.lastError());
        if (q.next())
            version = q.value(0).toInt();
        q.finish();
    }
    if (version > kSchemaVersion) {
        rollback();
        return {MasterOpenStatus::Unavailable,
                QStringLiteral("商品マスタはこのプログラムより新しい版 (%1) "
                               "のものなので使えません。プログラムを新しくしてください。")
                    .arg(version),
                QStringLiteral("newer")};
    }
    if (version < kSchemaVersion && !migrate(version)) {
        const QString problem = m_lastError;
        rollback();
        return {MasterOpenStatus::Unavailable, problem, {}};
    }
    if (!commit())
        return {MasterOpenStatus::Unavailable, m_lastError, {}};
    return {MasterOpenStatus::Opened, {}, {}};
}

// Each step takes the schema one version on; all run in the caller's transaction.
bool ProductMaster::migrate(int from)
{
    QSqlQuery q(m_db);
    const auto run = [&](const QString &sql) {
        return q.exec(sql)
               || fail(QStringLiteral("商品マスタを新しい版にできませんでした。"), q.lastError());
    };
    if (from < 1) {
        if (!run(QStringLiteral("CREATE TABLE products ("
                                "jan TEXT PRIMARY KEY,"
                                "maker TEXT NOT NULL DEFAULT '',"
                                "product_name TEXT NOT NULL DEFAULT '',"
                                "spec TEXT NOT NULL DEFAULT '',"
                                "lot TEXT NOT NULL DEFAULT '',"
                                "price TEXT NOT NULL DEFAULT '',"
                                "net_price BIGINT,"
                                "tax_rate INTEGER,"
                                "last_used BIGINT NOT NULL DEFAULT 0)")))
            return false;
    }
    if (from < 2) {
        // Searching every keystroke needs the folded text stored, not folded per row per query.
        if (!run(QStringLiteral(
                "ALTER TABLE products ADD COLUMN search_key TEXT NOT NULL DEFAULT ''"))
            || !run(QStringLiteral("CREATE INDEX products_last_used ON products (last_used)")))
            return false;
        QSqlQuery rows(m_db);
        QSqlQuery update(m_db);
        if (!rows.exec(QStringLiteral("SELECT jan, maker, product_name FROM products"))
            || !update.prepare(QStringLiteral("UPDATE products SET search_key = ? WHERE jan = ?")))
            return fail(QStringLiteral("商品マスタを新しい版にできませんでした。"),
                        rows.lastError().isValid() ? rows.lastError() : update.lastError());
        QList<std::pair<QString, QString>> keys;
        while (rows.next())
            keys.append({rows.value(0).toString(),
                         searchKey(rows.value(1).toString() + u'\n' + rows.value(2).toString())});
        rows.finish();
        for (const auto &[jan, key] : keys) {
            update.addBindValue(key);
            update.addBindValue(jan);
            if (!update.exec())
                return fail(QStringLiteral("商品マスタを新しい版にできませんでした。"),
                            update.lastError());
        }
    }
    if (from < 3) {
        // Searches read the index in memory; kept up on every row, the index on last_used
        // cost an import of a whole list a quarter of its time and served no query.
        if (!run(QStringLiteral("DROP INDEX IF EXISTS products_last_used")))
            return false;
    }
    if (from < 4) {
        // Where a product sits, how many labels it takes and what its label last carried, for
        // print jobs; a sale and the content for the price elements. Each column comes with a
        // default, so the step rewrites no row but those below.
        for (const char *column :
             {"department TEXT NOT NULL DEFAULT ''", "shelf TEXT NOT NULL DEFAULT ''",
              "shelf_key TEXT NOT NULL DEFAULT ''", "copies INTEGER NOT NULL DEFAULT 1",
              "printed_maker TEXT NOT NULL DEFAULT ''", "printed_name TEXT NOT NULL DEFAULT ''",
              "printed_spec TEXT NOT NULL DEFAULT ''", "printed_price TEXT NOT NULL DEFAULT ''",
              "printed_at BIGINT NOT NULL DEFAULT 0",
              "price_includes_tax INTEGER NOT NULL DEFAULT 1", "sale_price BIGINT",
              "sale_from TEXT NOT NULL DEFAULT ''", "sale_to TEXT NOT NULL DEFAULT ''",
              "content TEXT NOT NULL DEFAULT ''", "unit TEXT NOT NULL DEFAULT ''"}) {
            if (!run(QStringLiteral("ALTER TABLE products ADD COLUMN %1")
                         .arg(QLatin1String(column))))
                return false;
        }
        // Up to version 3 a known tax-exclusive price and rate gave the label's price even
        // where a price was listed too: such rows keep showing what they showed.
        if (!run(QStringLiteral("UPDATE products SET price_includes_tax = 0 "
                                "WHERE net_price IS NOT NULL AND tax_rate IS NOT NULL")))
            return false;
    }
    q.prepare(QStringLiteral("UPDATE schema_version SET version = ?"));
    q.addBindValue(kSchemaVersion);
    return q.exec()
           || fail(QStringLiteral("商品マスタを新しい版にできませんでした。"), q.lastError());
}

bool ProductMaster::begin()
{
    if (m_engine == MasterEngine::SQLite) {
        // Taking the write lock at once keeps another writer from slipping in between this
        // transaction's first read and its first write, which SQLite could only fail.
        QSqlQuery q(m_db);
        return q.exec(QStringLiteral("BEGIN IMMEDIATE"))
               || fail(QStringLiteral("商品マスタに書き込めませんでした。"), q.lastError());
    }
    return m_db.transaction()
           || fail(QStringLiteral("商品マスタに書き込めませんでした。"), m_db.lastError());
}

bool ProductMaster::commit()
{
    if (m_engine == MasterEngine::SQLite) {
        QSqlQuery q(m_db);
        if (q.exec(QStringLiteral("COMMIT")))
            return true;
        fail(QStringLiteral("商品マスタに書き込めませんでした。"), q.lastError());
        rollback();
        return false;
    }
    if (m_db.commit())
        return true;
    fail(QStringLiteral("商品マスタに書き込めませんでした。"), m_db.lastError());
    rollback();
    return false;
}

void ProductMaster::rollback()
{
    if (m_statements) {
        m_statements->finishAll();
    }
    if (m_engine == MasterEngine::SQLite) {
        QSqlQuery q(m_db);
        q.exec(QStringLiteral("ROLLBACK"));
    } else {
        m_db.rollback();
    }
}

std::optional<Product> ProductMaster::find(const QString &jan)
{
    // Cleared first, so that an empty answer with an error is a failure, without one unknown.
    m_lastError.clear();
    if (!isOpen() || !isValidJan(jan))
        return std::nullopt;
    if (!m_statements)
        m_statements = std::make_unique<Statements>(m_db);
    QSqlQuery &q = m_statements->find;
    if (!m_statements->findPrepared) {
        if (!q.prepare(QStringLiteral("SELECT %1 FROM products WHERE jan = ?").arg(kColumns))) {
            fail(QStringLiteral("商品マスタを読めませんでした。"), q.lastError());
            return std::nullopt;
        }
        m_statements->findPrepared = true;
    }
    q.addBindValue(normaliseJan(jan));
    if (!q.exec()) {
        fail(QStringLiteral("商品マスタを読めませんでした。"), q.lastError());
        return std::nullopt;
    }
    std::optional<Product> found;
    if (q.next())
        found = productFrom(q);
    q.finish();
    return found;
}

std::optional<qint64> ProductMaster::dataVersion()
{
    if (m_engine != MasterEngine::SQLite)
        return std::nullopt;
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("PRAGMA data_version")) || !q.next())
        return std::nullopt;
    return q.value(0).toLongLong();
}

bool ProductMaster::loadSearchIndex()
{
    m_searchIndex.clear();
    m_searchIndexValid = false;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.exec(
            QStringLiteral("SELECT jan, search_key FROM products ORDER BY last_used DESC, jan"))) {
        fail(QStringLiteral("商品マスタを検索できませんでした。"), q.lastError());
        return false;
    }
    while (q.next())
        m_searchIndex.push_back({q.value(0).toString(), q.value(1).toString()});
    m_searchIndexVersion = dataVersion().value_or(-1);
    m_searchIndexValid = true;
    return true;
}

QList<Product> ProductMaster::search(const QString &text, int limit)
{
    QList<Product> hits;
    if (!isOpen())
        return hits;
    // A scan of the table took longer than a keystroke may (tens of milliseconds for 100,000
    // products); the folded keys in memory are searched in a few.
    if (!m_searchIndexValid
        || (m_engine == MasterEngine::SQLite && dataVersion() != m_searchIndexVersion)) {
        if (!loadSearchIndex())
            return hits;
    }
    const QString needle = searchKey(text.trimmed());
    bool digits = !needle.isEmpty();
    for (const QChar c : needle)
        digits = digits && c >= u'0' && c <= u'9';
    QStringList jans;
    for (const SearchEntry &entry : m_searchIndex) {
        if (jans.size() >= limit)
            break;
        if (needle.isEmpty() || (digits && entry.jan.startsWith(needle))
            || entry.key.contains(needle))
            jans.append(entry.jan);
    }
    if (jans.isEmpty())
        return hits;
    QStringList marks;
    for (qsizetype i = 0; i < jans.size(); ++i)
        marks.append(QStringLiteral("?"));
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("SELECT %1 FROM products WHERE jan IN (%2)")
                       .arg(kColumns, marks.join(u',')))) {
        fail(QStringLiteral("商品マスタを検索できませんでした。"), q.lastError());
        return hits;
    }
    for (const QString &jan : jans)
        q.addBindValue(jan);
    if (!q.exec()) {
        fail(QStringLiteral("商品マスタを検索できませんでした。"), q.lastError());
        return hits;
    }
    QHash<QString, Product> rows;
    while (q.next()) {
        Product p = productFrom(q);
        rows.insert(p.jan, p);
    }
    // In the index's order; a row another program deleted since is left out.
    for (const QString &jan : jans) {
        const auto found = rows.constFind(jan);
        if (found != rows.cend())
            hits.append(*found);
    }
    return hits;
}

QString ProductMaster::upsertSql(UpsertMode mode, qsizetype rows) const
{
    QStringList marks;
    for (int i = 0; i < kWrittenColumns; ++i)
        marks.append(QStringLiteral("?"));
    const QString row = QLatin1Char('(') + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    QStringList values;
    for (qsizetype i = 0; i < rows; ++i)
        values.append(row);
    // What a write replaces of a known row: all of it for a product stored whole; a label's
    // texts and price only, keeping where it sits and what was printed, for a saved sheet.
    QStringList replaced = {QStringLiteral("maker"),     QStringLiteral("product_name"),
                            QStringLiteral("spec"),      QStringLiteral("lot"),
                            QStringLiteral("price"),     QStringLiteral("net_price"),
                            QStringLiteral("tax_rate"),  QStringLiteral("price_includes_tax"),
                            QStringLiteral("search_key")};
    if (mode == UpsertMode::Whole)
        replaced << QStringLiteral("department") << QStringLiteral("shelf")
                 << QStringLiteral("shelf_key") << QStringLiteral("copies")
                 << QStringLiteral("printed_maker") << QStringLiteral("printed_name")
                 << QStringLiteral("printed_spec") << QStringLiteral("printed_price")
                 << QStringLiteral("printed_at") << QStringLiteral("sale_price")
                 << QStringLiteral("sale_from") << QStringLiteral("sale_to")
                 << QStringLiteral("content") << QStringLiteral("unit");
    QStringList sets;
    for (const QString &column : replaced)
        sets.append(QStringLiteral("%1 = excluded.%1").arg(column));
    sets.append(QStringLiteral("last_used = %1(products.last_used, excluded.last_used)")
                    .arg(m_engine == MasterEngine::SQLite ? QStringLiteral("MAX")
                                                          : QStringLiteral("GREATEST")));
    return QStringLiteral("INSERT INTO products (%1, search_key, shelf_key) VALUES %2 "
                          "ON CONFLICT (jan) DO UPDATE SET %3")
        .arg(kColumns, values.join(QStringLiteral(", ")), sets.join(QStringLiteral(", ")));
}

bool ProductMaster::upsert(const QList<Product> &products, qsizetype from, qsizetype rows,
                           UpsertMode mode)
{
    for (qsizetype i = from; i < from + rows; ++i) {
        if (!isValidJan(products.at(i).jan)) {
            m_lastError =
                QStringLiteral("JAN「%1」は正しい JAN ではないため、商品マスタに入れません。")
                    .arg(products.at(i).jan);
            return false;
        }
    }
    if (!m_statements)
        m_statements = std::make_unique<Statements>(m_db);
    const bool cached = rows == 1 || rows == kImportBatch;
    QSqlQuery adHoc(m_db);
    bool adHocPrepared = false;
    bool *prepared = &adHocPrepared;
    QSqlQuery &q = cached ? m_statements->upsert(mode, rows, prepared) : adHoc;
    if (!*prepared) {
        if (!q.prepare(upsertSql(mode, rows)))
            return fail(QStringLiteral("商品マスタに書き込めませんでした。"), q.lastError());
        *prepared = true;
    }
    for (qsizetype i = from; i < from + rows; ++i) {
        for (const QVariant &value : rowValues(products.at(i)))
            q.addBindValue(value);
    }
    const bool ok = q.exec();
    q.finish();
    m_searchIndexValid = false;
    return ok || fail(QStringLiteral("商品マスタに書き込めませんでした。"), q.lastError());
}

bool ProductMaster::upsert(const Product &product, UpsertMode mode)
{
    return upsert({product}, 0, 1, mode);
}

bool ProductMaster::store(const Product &product)
{
    if (!isOpen()) {
        m_lastError = QStringLiteral("商品マスタが開いていません。");
        return false;
    }
    return upsert(product, UpsertMode::Whole);
}

bool ProductMaster::storeLabelTexts(const QList<Product> &labels, TaxRounding rounding,
                                    qint64 nowMs)
{
    if (!isOpen()) {
        m_lastError = QStringLiteral("商品マスタが開いていません。");
        return false;
    }
    m_lastError.clear();
    if (!begin())
        return false;
    for (const Product &label : labels) {
        if (!isValidJan(label.jan))
            continue;
        Product row = label;
        row.netPrice.reset();
        row.taxRate.reset();
        row.priceIncludesTax = true;
        const std::optional<Product> known = find(label.jan);
        if (!m_lastError.isEmpty() && !known) {
            // A failed read, not an unknown product: writing on would drop what it holds.
            rollback();
            return false;
        }
        if (known && known->netPrice && known->taxRate
            && priceForLabel(*known, rounding) == label.price) {
            row.netPrice = known->netPrice;
            row.taxRate = known->taxRate;
            row.priceIncludesTax = known->priceIncludesTax;
        }
        row.lastUsed = nowMs;
        if (!upsert(row, UpsertMode::Texts)) {
            rollback();
            return false;
        }
    }
    return commit();
}

qint64 ProductMaster::count()
{
    if (!isOpen())
        return 0;
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM products")) || !q.next()) {
        fail(QStringLiteral("商品マスタを読めませんでした。"), q.lastError());
        return -1;
    }
    return q.value(0).toLongLong();
}

bool ProductMaster::prepareWaitingIndex(TaxRounding rounding)
{
    if (!isOpen())
        return false;
    const QString name = rounding == TaxRounding::Down ? QStringLiteral("products_waiting_down")
                         : rounding == TaxRounding::HalfUp
                             ? QStringLiteral("products_waiting_halfup")
                             : QStringLiteral("products_waiting_up");
    // Looked for first: even a CREATE INDEX that finds its index locks a server's table against
    // the writes of other terminals, which then wait for this one.
    QSqlQuery look(m_db);
    look.prepare(
        m_engine == MasterEngine::PostgreSQL
            ? QStringLiteral("SELECT 1 FROM pg_indexes WHERE indexname = ?")
            : QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?"));
    look.addBindValue(name);
    if (look.exec() && look.next())
        return true;
    QSqlQuery q(m_db);
    return q.exec(
        QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON products (shelf_key, jan) WHERE %2")
            .arg(name, waitingSql(rounding)));
}

std::optional<QList<Product>> ProductMaster::chooseProducts(const ProductChoice &choice,
                                                            TaxRounding rounding)
{
    if (!isOpen()) {
        m_lastError = QStringLiteral("商品マスタが開いていません。");
        return std::nullopt;
    }
    m_lastError.clear();
    const bool server = m_engine == MasterEngine::PostgreSQL;
    QStringList where;
    QVariantList values;
    if (choice.waitingOnly)
        where.append(waitingSql(rounding));
    if (!choice.departments.isEmpty()) {
        QStringList marks;
        for (const QString &department : choice.departments) {
            marks.append(QStringLiteral("?"));
            values.append(textValue(department.trimmed()));
        }
        where.append(QStringLiteral("department IN (%1)").arg(marks.join(u',')));
    }
    // Byte order is the shelf keys' order; a server's own collation would ignore punctuation.
    const QString byBytes = server ? QStringLiteral(" COLLATE \"C\"") : QString();
    if (!choice.shelfFrom.trimmed().isEmpty()) {
        where.append(QStringLiteral("shelf_key%1 >= ?").arg(byBytes));
        values.append(shelfSortKey(choice.shelfFrom));
    }
    if (!choice.shelfTo.trimmed().isEmpty()) {
        where.append(QStringLiteral("shelf_key <> '' AND shelf_key%1 < ?").arg(byBytes));
        values.append(shelfSortKey(choice.shelfTo) + QChar(u'\uFFFF'));
    }
    const QString select =
        QStringLiteral("SELECT %1 FROM products").arg(kColumns)
        + (where.isEmpty() ? QString()
                           : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")));
    const QString order =
        QStringLiteral(" ORDER BY shelf_key = '', shelf_key%1, jan%1").arg(byBytes);

    QList<Product> chosen;
    const auto run = [&](const QString &sql, const QVariantList &bound) {
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        if (!q.prepare(sql))
            return fail(QStringLiteral("商品マスタを読めませんでした。"), q.lastError());
        for (const QVariant &value : bound)
            q.addBindValue(value);
        if (!q.exec())
            return fail(QStringLiteral("商品マスタを読めませんでした。"), q.lastError());
        while (q.next())
            chosen.append(productFrom(q));
        return true;
    };
    if (!choice.jans) {
        if (!run(select + order, values))
            return std::nullopt;
        return chosen;
    }
    // A pasted list may hold thousands: asked for in parts, put in shelf order here.
    QStringList jans;
    QSet<QString> seen;
    for (const QString &jan : *choice.jans) {
        const QString normal = normaliseJan(jan);
        if (isValidJan(normal) && !seen.contains(normal)) {
            seen.insert(normal);
            jans.append(normal);
        }
    }
    constexpr qsizetype kPart = 500;
    for (qsizetype i = 0; i < jans.size(); i += kPart) {
        const QStringList part = jans.mid(i, kPart);
        QStringList marks;
        QVariantList bound = values;
        for (const QString &jan : part) {
            marks.append(QStringLiteral("?"));
            bound.append(jan);
        }
        const QString sql =
            select + (where.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND "))
            + QStringLiteral("jan IN (%1)").arg(marks.join(u','));
        if (!run(sql, bound))
            return std::nullopt;
    }
    std::vector<std::pair<QString, qsizetype>> keys;
    keys.reserve(std::size_t(chosen.size()));
    for (qsizetype i = 0; i < chosen.size(); ++i)
        keys.emplace_back(shelfSortKey(chosen.at(i).shelf), i);
    std::sort(keys.begin(), keys.end(), [&](const auto &a, const auto &b) {
        if (a.first.isEmpty() != b.first.isEmpty())
            return b.first.isEmpty();
        if (a.first != b.first)
            return a.first < b.first;
        return chosen.at(a.second).jan < chosen.at(b.second).jan;
    });
    QList<Product> ordered;
    ordered.reserve(chosen.size());
    for (const auto &key : keys)
        ordered.append(chosen.at(key.second));
    return ordered;
}

std::optional<QList<Product>> ProductMaster::waitingProducts(TaxRounding rounding)
{
    ProductChoice choice;
    choice.waitingOnly = true;
    return chooseProducts(choice, rounding);
}

std::optional<QList<Product>> ProductMaster::allProducts()
{
    return chooseProducts({}, TaxRounding::Down);
}

std::optional<QList<Product>> ProductMaster::productsInDepartments(const QStringList &departments)
{
    ProductChoice choice;
    choice.departments = departments;
    if (departments.isEmpty())
        return QList<Product>();
    return chooseProducts(choice, TaxRounding::Down);
}

std::optional<QList<Product>> ProductMaster::productsInShelfRange(const QString &from,
                                                                  const QString &to)
{
    ProductChoice choice;
    choice.shelfFrom = from;
    choice.shelfTo = to;
    return chooseProducts(choice, TaxRounding::Down);
}

std::optional<QList<Product>> ProductMaster::productsByJans(const QStringList &jans)
{
    ProductChoice choice;
    choice.jans = jans;
    return chooseProducts(choice, TaxRounding::Down);
}

std::optional<int> ProductMaster::recordPrinted(const QList<PrintedLabel> &labels, qint64 atMs,
                                                TaxRounding rounding)
{
    if (!isOpen()) {
        m_lastError = QStringLiteral("商品マスタが開いていません。");
        return std::nullopt;
    }
    m_lastError.clear();
    if (!begin())
        return std::nullopt;
    // The texts are compared in the statement itself: a row another terminal changed after the
    // job chose it does not match, and a server re-reads a row it had to wait for.
    QSqlQuery q(m_db);
    if (!q.prepare(QStringLiteral("UPDATE products SET printed_maker = ?, printed_name = ?, "
                                  "printed_spec = ?, printed_price = ?, printed_at = ? "
                                  "WHERE jan = ? AND maker = ? AND product_name = ? AND spec = ? "
                                  "AND %1 = ?")
                       .arg(labelPriceSql(rounding)))) {
        fail(QStringLiteral("印刷したことを商品マスタに記録できませんでした。"), q.lastError());
        rollback();
        return std::nullopt;
    }
    int recorded = 0;
    for (const PrintedLabel &label : labels) {
        const QString jan = normaliseJan(label.jan);
        if (!isValidJan(jan))
            continue;
        for (const QVariant &value :
             {textValue(label.maker), textValue(label.name), textValue(label.spec),
              textValue(label.price), QVariant(qlonglong(atMs)), QVariant(jan),
              textValue(label.maker), textValue(label.name), textValue(label.spec),
              textValue(label.price)})
            q.addBindValue(value);
        if (!q.exec()) {
            fail(QStringLiteral("印刷したことを商品マスタに記録できませんでした。"), q.lastError());
            q.finish();
            rollback();
            return std::nullopt;
        }
        recorded += q.numRowsAffected() > 0 ? 1 : 0;
    }
    q.finish();
    if (!commit())
        return std::nullopt;
    return recorded;
}

std::optional<qint64> ProductMaster::changeTaxRate(int from, int to, const QString &department,
                                                   TaxRounding rounding)
{
    if (!isOpen()) {
        m_lastError = QStringLiteral("商品マスタが開いていません。");
        return std::nullopt;
    }
    m_lastError.clear();
    if (from < 0 || from > 100 || to < 0 || to > 100) {
        m_lastError = QStringLiteral("税率は 0 から 100 までの数です。");
        return std::nullopt;
    }
    if (from == to)
        return 0;
    if (!begin())
        return std::nullopt;
    const int add = rounding == TaxRounding::Down ? 0 : rounding == TaxRounding::HalfUp ? 50 : 99;
    QSqlQuery q(m_db);
    const bool oneDepartment = !department.trimmed().isEmpty();
    // printed_at 0 makes the product wait even where its price is listed with tax and stays.
    const QString sql =
        QStringLiteral("UPDATE products SET tax_rate = ?, printed_at = 0, price = CASE "
                       "WHEN price_includes_tax = 1 AND net_price IS NOT NULL "
                       "THEN CAST((net_price * (100 + ?) + %1) / 100 AS TEXT) ELSE price END "
                       "WHERE tax_rate = ?%2")
            .arg(add)
            .arg(oneDepartment ? QStringLiteral(" AND department = ?") : QString());
    if (!q.prepare(sql)) {
        fail(QStringLiteral("税率を変更できませんでした。"), q.lastError());
        rollback();
        return std::nullopt;
    }
    q.addBindValue(to);
    q.addBindValue(to);
    q.addBindValue(from);
    if (oneDepartment)
        q.addBindValue(department.trimmed());
    if (!q.exec()) {
        fail(QStringLiteral("税率を変更できませんでした。"), q.lastError());
        rollback();
        return std::nullopt;
    }
    const qint64 changed = q.numRowsAffected();
    q.finish();
    if (!commit())
        return std::nullopt;
    m_searchIndexValid = false;
    return changed;
}

bool ProductMaster::setBusyTimeout(int ms)
{
    if (!isOpen())
        return false;
    QSqlQuery q(m_db);
    return q.exec(m_engine == MasterEngine::SQLite
                      ? QStringLiteral("PRAGMA busy_timeout = %1").arg(ms)
                      : QStringLiteral("SET lock_timeout = %1").arg(ms));
}

int ProductMaster::busyTimeout()
{
    if (!isOpen())
        return -1;
    QSqlQuery q(m_db);
    if (m_engine == MasterEngine::SQLite) {
        if (!q.exec(QStringLiteral("PRAGMA busy_timeout")) || !q.next())
            return -1;
        return q.value(0).toInt();
    }
    // The server shows the setting in its own units ("100ms", "3s").
    if (!q.exec(QStringLiteral("SELECT setting FROM pg_settings WHERE name = 'lock_timeout'"))
        || !q.next())
        return -1;
    return q.value(0).toInt();
}

namespace {

// A staged row's columns: what the products table holds of an imported row, the folded texts
// the search key is made of, which fields the row gives, and its place in the list.
struct StagedColumn {
    const char *name;
    quint32 field;  // the ImportField it belongs to; 0 for the JAN and the bookkeeping
};

const std::array<StagedColumn, 23> kStaged = {{
    {"jan", 0},
    {"maker", GivesMaker},
    {"product_name", GivesName},
    {"spec", GivesSpec},
    {"lot", GivesLot},
    {"price", GivesPrice},
    {"net_price", GivesPrice},
    {"price_includes_tax", GivesPrice},
    {"tax_rate", GivesTaxRate},
    {"department", GivesDepartment},
    {"shelf", GivesShelf},
    {"shelf_key", GivesShelf},
    {"copies", GivesCopies},
    {"sale_price", GivesSalePrice},
    {"sale_from", GivesSaleFrom},
    {"sale_to", GivesSaleTo},
    {"content", GivesContent},
    {"unit", GivesUnit},
    {"last_used", GivesLastUse},
    {"maker_key", 0},
    {"name_key", 0},
    {"given", 0},
    {"seq", 0},
}};
// The staged columns that are the products table's own (all but the last four).
constexpr std::size_t kStagedProductColumns = 19;

std::array<QVariant, 23> stagedValues(const ImportRow &row, qint64 seq)
{
    const Product &p = row.product;
    return {QVariant(normaliseJan(p.jan)),
            textValue(p.maker),
            textValue(p.productName),
            textValue(p.spec),
            textValue(p.lot),
            textValue(p.price),
            nullableInt(p.netPrice),
            QVariant(p.priceIncludesTax ? 1 : 0),
            p.taxRate ? QVariant(*p.taxRate) : QVariant(QMetaType::fromType<int>()),
            textValue(p.department),
            textValue(p.shelf),
            textValue(shelfSortKey(p.shelf)),
            QVariant(p.copies),
            nullableInt(p.salePrice),
            QVariant(dateText(p.saleFrom)),
            QVariant(dateText(p.saleTo)),
            textValue(p.content),
            textValue(p.unit),
            QVariant(qlonglong(p.lastUsed)),
            textValue(searchKey(p.maker)),
            textValue(searchKey(p.productName)),
            QVariant(qlonglong(row.given)),
            QVariant(qlonglong(seq))};
}

QString jansRefused(const QString &jan)
{
    return QStringLiteral("JAN「%1」は正しい JAN ではないため、商品マスタに入れません。").arg(jan);
}

// Pulls the next row with its JAN as the master keeps it; a JAN the master may not hold
// stops the import with a message.
RowPull pullChecked(const ImportPull &pull, ImportRow &row, QString &problem)
{
    const RowPull got = pull(row);
    if (got != RowPull::Row)
        return got;
    const QString jan = normaliseJan(row.product.jan);
    if (janProblem(jan) != JanProblem::None) {
        problem = jansRefused(row.product.jan);
        return RowPull::Stop;
    }
    row.product.jan = jan;
    return RowPull::Row;
}

// Pulls every row into batches of batch rows and hands each full batch, then the rest, to
// flush. False when a row stops the import (stopped set, its problem in problem) or a flush
// fails (the flush has said why).
bool pullInBatches(const ImportPull &pull, qsizetype batch, std::vector<ImportRow> &rows,
                   const std::function<bool()> &flush, QString &problem, bool &stopped)
{
    ImportRow next;
    while (true) {
        const RowPull got = pullChecked(pull, next, problem);
        if (got == RowPull::Stop) {
            stopped = true;
            return false;
        }
        if (got == RowPull::End)
            break;
        rows.push_back(next);
        if (qsizetype(rows.size()) == batch && !flush())
            return false;
    }
    return flush();
}

}  // namespace

ImportOutcome ProductMaster::importProducts(const QList<Product> &products,
                                            const ImportProgress &progress)
{
    qsizetype next = 0;
    bool cancelled = false;
    const ImportPull pull = [&](ImportRow &row) {
        if (next % kImportBatch == 0 && progress && !progress(next)) {
            cancelled = true;
            return RowPull::Stop;
        }
        if (next >= products.size()) {
            if (progress && !progress(products.size())) {
                cancelled = true;
                return RowPull::Stop;
            }
            return RowPull::End;
        }
        row.product = products.at(next++);
        row.given = kGivesAll | GivesLastUse;
        return RowPull::Row;
    };
    ImportRequest request;
    request.collectAddedJans = true;
    request.listFields = kGivesAll | GivesLastUse;
    ImportOutcome outcome = importRows(pull, request);
    outcome.cancelled = outcome.cancelled && cancelled;
    return outcome;
}

ImportOutcome ProductMaster::importRows(const ImportPull &pull, const ImportRequest &request)
{
    ImportOutcome outcome;
    if (!isOpen()) {
        outcome.problem = QStringLiteral("商品マスタが開いていません。");
        return outcome;
    }
    m_lastError.clear();
    if (!begin()) {
        outcome.problem = m_lastError;
        return outcome;
    }
    const auto failed = [&] {
        rollback();
        outcome.problem = m_lastError;
        return outcome;
    };
    QSqlQuery q(m_db);
    if (m_engine == MasterEngine::PostgreSQL) {
        // Other writers wait for the import, so the counts of added and replaced are its own.
        if (!q.exec(QStringLiteral("LOCK TABLE products IN SHARE ROW EXCLUSIVE MODE"))) {
            fail(QStringLiteral("商品マスタに書き込めませんでした。"), q.lastError());
            return failed();
        }
    }
    bool empty = false;
    if (m_engine == MasterEngine::SQLite) {
        if (!q.exec(QStringLiteral("SELECT EXISTS (SELECT 1 FROM products)")) || !q.next()) {
            fail(QStringLiteral("商品マスタを読めませんでした。"), q.lastError());
            return failed();
        }
        empty = q.value(0).toInt() == 0;
        q.finish();
    }
    bool stopped = false;
    bool ok = false;
    if (empty) {
        ok = importIntoEmpty(pull, request.listFields, stopped);
        if (ok) {
            if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM products")) || !q.next()) {
                fail(QStringLiteral("商品マスタを読めませんでした。"), q.lastError());
                return failed();
            }
            outcome.added = int(q.value(0).toLongLong());
            q.finish();
            if (request.collectAddedJans) {
                q.setForwardOnly(true);
                if (!q.exec(QStringLiteral("SELECT jan FROM products ORDER BY rowid"))) {
                    fail(QStringLiteral("商品マスタを読めませんでした。"), q.lastError());
                    return failed();
                }
                while (q.next())
                    outcome.addedJans.append(q.value(0).toString());
                q.finish();
            }
        }
    } else {
        ok = (m_engine == MasterEngine::SQLite ? stageRows(pull, stopped)
                                               : copyRowsToServer(pull, stopped))
             && mergeStaged(outcome, request.collectAddedJans);
    }
    if (!ok) {
        if (stopped && m_lastError.isEmpty()) {
            rollback();
            outcome = ImportOutcome();
            outcome.cancelled = true;
            return outcome;
        }
        outcome = ImportOutcome();
        return failed();
    }
    if (m_engine == MasterEngine::SQLite && !empty)
        q.exec(QStringLiteral("DROP TABLE IF EXISTS temp.import_rows"));
    if (!commit()) {
        outcome = ImportOutcome();
        outcome.problem = m_lastError;
        return outcome;
    }
    m_searchIndexValid = false;
    outcome.committed = true;
    return outcome;
}

// A new master takes the rows straight into its table, with the columns the list has: nothing
// is there to compare with, and each column left out is one value less per row to bind.
bool ProductMaster::importIntoEmpty(const ImportPull &pull, quint32 fields, bool &stopped)
{
    std::vector<std::size_t> used;  // indexes into kStaged
    for (std::size_t c = 0; c < kStagedProductColumns; ++c) {
        if (kStaged[c].field == 0 || (fields & kStaged[c].field) != 0)
            used.push_back(c);
    }
    const bool keyed = (fields & (GivesMaker | GivesName)) != 0;
    QStringList names;
    QStringList updates;
    for (const std::size_t c : used) {
        names.append(QLatin1String(kStaged[c].name));
        if (c != 0)
            updates.append(QStringLiteral("%1 = excluded.%1").arg(QLatin1String(kStaged[c].name)));
    }
    if (keyed) {
        names.append(QStringLiteral("search_key"));
        updates.append(QStringLiteral("search_key = excluded.search_key"));
    }
    QStringList marks;
    for (qsizetype i = 0; i < names.size(); ++i)
        marks.append(QStringLiteral("?"));
    const QString row = QLatin1Char('(') + marks.join(u',') + QLatin1Char(')');
    const auto sql = [&](qsizetype rows) {
        QStringList values;
        for (qsizetype i = 0; i < rows; ++i)
            values.append(row);
        // A JAN listed twice: its last row wins.
        return QStringLiteral("INSERT INTO products (%1) VALUES %2 ON CONFLICT (jan) DO %3")
            .arg(names.join(u','), values.join(u','),
                 updates.isEmpty() ? QStringLiteral("NOTHING")
                                   : QStringLiteral("UPDATE SET ") + updates.join(u','));
    };
    QSqlQuery batch(m_db);
    if (!batch.prepare(sql(kImportBatch)))
        return fail(QStringLiteral("商品マスタに書き込めませんでした。"), batch.lastError());
    std::vector<ImportRow> rows;
    rows.reserve(std::size_t(kImportBatch));
    const auto flush = [&]() {
        if (rows.empty())
            return true;
        QSqlQuery tail(m_db);
        const bool whole = qsizetype(rows.size()) == kImportBatch;
        QSqlQuery &q = whole ? batch : tail;
        if (!whole && !q.prepare(sql(qsizetype(rows.size()))))
            return fail(QStringLiteral("商品マスタに書き込めませんでした。"), q.lastError());
        for (const ImportRow &r : rows) {
            const std::array<QVariant, 23> values = stagedValues(r, 0);
            for (const std::size_t c : used)
                q.addBindValue(values[c]);
            if (keyed)
                q.addBindValue(searchKey(r.product.maker + u'\n' + r.product.productName));
        }
        rows.clear();
        const bool ok = q.exec();
        q.finish();
        return ok || fail(QStringLiteral("商品マスタに書き込めませんでした。"), q.lastError());
    };
    QString problem;
    if (pullInBatches(pull, kImportBatch, rows, flush, problem, stopped))
        return true;
    if (stopped)
        m_lastError = problem;
    return false;
}

// A master that holds products: the rows go to a table of this connection first, one row per
// JAN (the last wins, at the place of the first), and mergeStaged compares them there.
bool ProductMaster::stageRows(const ImportPull &pull, bool &stopped)
{
    QSqlQuery q(m_db);
    QStringList columns;
    QStringList updates;
    for (const StagedColumn &c : kStaged) {
        columns.append(QLatin1String(c.name));
        if (QLatin1String(c.name) != QLatin1String("jan")
            && QLatin1String(c.name) != QLatin1String("seq"))
            updates.append(QStringLiteral("%1 = excluded.%1").arg(QLatin1String(c.name)));
    }
    if (!q.exec(QStringLiteral("DROP TABLE IF EXISTS temp.import_rows"))
        || !q.exec(QStringLiteral(
            "CREATE TEMP TABLE import_rows (jan TEXT PRIMARY KEY, maker TEXT, "
            "product_name TEXT, spec TEXT, lot TEXT, price TEXT, "
            "net_price INTEGER, price_includes_tax INTEGER, tax_rate INTEGER, "
            "department TEXT, shelf TEXT, shelf_key TEXT, copies INTEGER, "
            "sale_price INTEGER, sale_from TEXT, sale_to TEXT, content TEXT, "
            "unit TEXT, last_used INTEGER, maker_key TEXT, name_key TEXT, given INTEGER, "
            "seq INTEGER)")))
        return fail(QStringLiteral("商品マスタに書き込めませんでした。"), q.lastError());
    QStringList marks;
    for (std::size_t i = 0; i < kStaged.size(); ++i)
        marks.append(QStringLiteral("?"));
    const QString row = QLatin1Char('(') + marks.join(u',') + QLatin1Char(')');
    const auto sql = [&](qsizetype rows) {
        QStringList values;
        for (qsizetype i = 0; i < rows; ++i)
            values.append(row);
        return QStringLiteral("INSERT INTO temp.import_rows (%1) VALUES %2 "
                              "ON CONFLICT (jan) DO UPDATE SET %3")
            .arg(columns.join(u','), values.join(u','), updates.join(u','));
    };
    QSqlQuery batch(m_db);
    if (!batch.prepare(sql(kImportBatch)))
        return fail(QStringLiteral("商品マスタに書き込めませんでした。"), batch.lastError());
    std::vector<ImportRow> rows;
    qint64 seq = 0;
    const auto flush = [&]() {
        if (rows.empty())
            return true;
        QSqlQuery tail(m_db);
        const bool whole = qsizetype(rows.size()) == kImportBatch;
        QSqlQuery &ins = whole ? batch : tail;
        if (!whole && !ins.prepare(sql(qsizetype(rows.size()))))
            return fail(QStringLiteral("商品マスタに書き込めませんでした。"), ins.lastError());
        for (const ImportRow &r : rows) {
            for (const QVariant &value : stagedValues(r, seq++))
                ins.addBindValue(value);
        }
        rows.clear();
        const bool ok = ins.exec();
        ins.finish();
        return ok || fail(QStringLiteral("商品マスタに書き込めませんでした。"), ins.lastError());
    };
    QString problem;
    if (pullInBatches(pull, kImportBatch, rows, flush, problem, stopped))
        return true;
    if (stopped)
        m_lastError = problem;
    return false;
}

// On a server every statement is a round trip and a parse of every value it carries: the rows
// go as one COPY stream into a table of this transaction instead.
bool ProductMaster::copyRowsToServer(const ImportPull &pull, bool &stopped)
{
    const auto serverFailed = [this](const QString &detail) {
        m_lastError = QStringLiteral("商品マスタに書き込めませんでした。\n%1").arg(detail);
        return false;
    };
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral(
            "CREATE TEMP TABLE import_rows (jan TEXT, maker TEXT, product_name TEXT, spec TEXT, "
            "lot TEXT, price TEXT, net_price BIGINT, price_includes_tax INTEGER, "
            "tax_rate INTEGER, department TEXT, shelf TEXT, shelf_key TEXT, copies INTEGER, "
            "sale_price BIGINT, sale_from TEXT, sale_to TEXT, content TEXT, unit TEXT, "
            "last_used BIGINT, maker_key TEXT, name_key TEXT, given INTEGER, seq BIGINT) ON COMMIT "
            "DROP")))
        return fail(QStringLiteral("商品マスタに書き込めませんでした。"), q.lastError());
    QStringList columns;
    for (const StagedColumn &c : kStaged)
        columns.append(QLatin1String(c.name));
    ServerCopy copy;
    if (!copy.start(m_db,
                    QStringLiteral("COPY import_rows (%1) FROM STDIN").arg(columns.join(u','))))
        return serverFailed(copy.error());
    QString problem;
    ImportRow next;
    qint64 seq = 0;
    while (true) {
        const RowPull got = pullChecked(pull, next, problem);
        if (got == RowPull::Stop) {
            copy.abort();
            stopped = true;
            m_lastError = problem;
            return false;
        }
        if (got == RowPull::End)
            break;
        for (const QVariant &value : stagedValues(next, seq++)) {
            if (value.isNull()) {
                copy.field(nullptr);
            } else {
                const QString text = value.toString();
                copy.field(&text);
            }
        }
        copy.endRow();
        if (!copy.sendIfFull()) {
            copy.abort();
            return serverFailed(copy.error());
        }
    }
    if (!copy.finish())
        return serverFailed(copy.error());
    // One row per JAN, the last of the list; then the planner learns the table's size, so one
    // product into a large master is a lookup by its key, not a scan of the master.
    if (!q.exec(QStringLiteral("DELETE FROM import_rows AS a USING import_rows AS b "
                               "WHERE a.jan = b.jan AND a.seq < b.seq"))
        || !q.exec(QStringLiteral("ANALYZE import_rows")))
        return fail(QStringLiteral("商品マスタに書き込めませんでした。"), q.lastError());
    return true;
}

// The staged rows against the master, in the database: products whose given fields differ are
// rewritten (an unchanged row rewritten costs as much as a new one, and on a server leaves a
// dead one behind), products it does not know are added.
bool ProductMaster::mergeStaged(ImportOutcome &outcome, bool collectAdded)
{
    const bool server = m_engine == MasterEngine::PostgreSQL;
    const QString distinct = server ? QStringLiteral("IS DISTINCT FROM") : QStringLiteral("IS NOT");
    const QString lineFeed = server ? QStringLiteral("chr(10)") : QStringLiteral("char(10)");
    const QString staged =
        server ? QStringLiteral("import_rows") : QStringLiteral("temp.import_rows");
    // The search key is the folded maker, a line feed, the folded name: one given alone keeps
    // the other's part of the key.
    const QString makerPart = server ? QStringLiteral("split_part(p.search_key, chr(10), 1)")
                                     : QStringLiteral("substr(p.search_key, 1, "
                                                      "instr(p.search_key, char(10)) - 1)");
    const QString namePart =
        server ? QStringLiteral("substr(p.search_key, strpos(p.search_key, chr(10)) + 1)")
               : QStringLiteral("substr(p.search_key, instr(p.search_key, char(10)) + 1)");
    QStringList sets;
    QStringList changed;
    for (std::size_t c = 1; c < kStagedProductColumns; ++c) {
        const QString name = QLatin1String(kStaged[c].name);
        const quint32 field = kStaged[c].field;
        if (field == GivesLastUse) {
            // A product's last use on a label only ever moves on.
            sets.append(
                QStringLiteral("last_used = CASE WHEN (s.given & %1) <> 0 AND s.last_used > "
                               "p.last_used THEN s.last_used ELSE p.last_used END")
                    .arg(field));
            changed.append(
                QStringLiteral("((s.given & %1) <> 0 AND s.last_used > p.last_used)").arg(field));
            continue;
        }
        sets.append(QStringLiteral("%1 = CASE WHEN (s.given & %2) <> 0 THEN s.%1 ELSE p.%1 END")
                        .arg(name)
                        .arg(field));
        if (name != QLatin1String("shelf_key"))
            changed.append(QStringLiteral("((s.given & %2) <> 0 AND s.%1 %3 p.%1)")
                               .arg(name)
                               .arg(field)
                               .arg(distinct));
    }
    sets.append(QStringLiteral("search_key = CASE WHEN (s.given & %1) <> 0 THEN "
                               "(CASE WHEN (s.given & %2) <> 0 THEN s.maker_key ELSE %3 END) || %4 "
                               "|| (CASE WHEN (s.given & %5) <> 0 THEN s.name_key ELSE %6 END) "
                               "ELSE p.search_key END")
                    .arg(GivesMaker | GivesName)
                    .arg(GivesMaker)
                    .arg(makerPart, lineFeed)
                    .arg(GivesName)
                    .arg(namePart));
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    const QString unknown =
        QStringLiteral("NOT EXISTS (SELECT 1 FROM products AS p WHERE p.jan = s.jan)");
    if (collectAdded) {
        if (!q.exec(QStringLiteral("SELECT s.jan FROM %1 AS s WHERE %2 ORDER BY s.seq")
                        .arg(staged, unknown)))
            return fail(QStringLiteral("商品マスタを読めませんでした。"), q.lastError());
        while (q.next())
            outcome.addedJans.append(q.value(0).toString());
        q.finish();
    }
    if (server && !q.exec(QStringLiteral("SET LOCAL work_mem = '64MB'")))
        return fail(QStringLiteral("商品マスタに書き込めませんでした。"), q.lastError());
    // The IN keeps SQLite's planner from scanning the whole master for the OR of the changes:
    // one product into ten million took 0.9 s without it, 5 ms with it.
    if (!q.exec(QStringLiteral("UPDATE products AS p SET %1 FROM %2 AS s "
                               "WHERE p.jan = s.jan AND p.jan IN (SELECT jan FROM %2) AND (%3)")
                    .arg(sets.join(QStringLiteral(", ")), staged,
                         changed.join(QStringLiteral(" OR ")))))
        return fail(QStringLiteral("商品マスタに書き込めませんでした。"), q.lastError());
    outcome.replaced = q.numRowsAffected();
    QStringList columns;
    QStringList values;
    for (std::size_t c = 0; c < kStagedProductColumns; ++c) {
        columns.append(QLatin1String(kStaged[c].name));
        values.append(QStringLiteral("s.") + QLatin1String(kStaged[c].name));
    }
    if (!q.exec(QStringLiteral("INSERT INTO products (%1, search_key) SELECT %2, "
                               "s.maker_key || %3 || s.name_key FROM %4 AS s WHERE %5 "
                               "ORDER BY s.seq")
                    .arg(columns.join(u','), values.join(u','), lineFeed, staged, unknown)))
        return fail(QStringLiteral("商品マスタに書き込めませんでした。"), q.lastError());
    outcome.added = q.numRowsAffected();
    return true;
}

}  // namespace shelflabels

#pragma once
// The product master: one row per JAN in an embedded SQLite file or on a shared PostgreSQL
// server, through Qt SQL. Plain values in and out; every statement binds its values.

#include "products/Product.h"
#include "products/ProductList.h"
#include "products/TaxPrice.h"

#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace shelflabels {

enum class MasterEngine { SQLite, PostgreSQL };

struct MasterConnection {
    MasterEngine engine = MasterEngine::SQLite;
    QString sqlitePath;  // SQLite: empty means products.sqlite in the user's data folder
    QString host;        // PostgreSQL; empty for this computer
    int port = 0;        // 0: libpq's own (PGPORT, or its default)
    QString database;
    QString user;
    // For this session only: never written anywhere. Empty lets libpq find it (~/.pgpass).
    QString password;
    // How long a statement waits for another program's lock before it reports one.
    int busyTimeoutMs = 3000;
};

// The file the embedded master lives in when no path is given.
QString defaultMasterPath();
// How messages name a server: "db.example:5433", "(このコンピュータ)" for an empty host; the
// port only when one is set.
QString serverName(const MasterConnection &connection);
// The SQLSTATE of a libpq message written with verbose errors, whatever the language.
std::optional<QString> sqlStateOf(const QString &verboseMessage);
// 28P01 (wrong password) and 28000 (not allowed without one).
bool passwordSqlState(const QString &sqlState);
// Asks the server, on a connection of libpq's own, whether it refused for a password.
bool serverWantsPassword(const MasterConnection &connection);

enum class MasterOpenStatus {
    Opened,
    Recreated,       // the old file was damaged or newer and was moved aside; a new one is open
    Locked,          // another program held the database longer than the busy timeout
    PasswordNeeded,  // the server wants a password that was not given or was wrong
    Unavailable,     // no driver, no server, a newer schema on the server, a file not writable
};

struct MasterOpenResult {
    MasterOpenStatus status = MasterOpenStatus::Unavailable;
    QString message;  // for the user, in Japanese; empty when Opened
    QString movedTo;  // Recreated: where the old file went
    bool usable() const
    {
        return status == MasterOpenStatus::Opened || status == MasterOpenStatus::Recreated;
    }
};

struct ImportOutcome {
    bool committed = false;
    bool cancelled = false;
    int added = 0;
    int replaced = 0;
    QStringList addedJans;  // the products the master did not know before, in list order
    QString problem;        // why nothing was imported, in Japanese
};

// What one label of a print job carried: the texts and the price as printed.
struct PrintedLabel {
    QString jan;
    QString maker;
    QString name;
    QString spec;
    QString price;
};

// Which products a print job takes; the conditions given all hold. Every answer is in shelf
// order (compareShelves, then JAN).
struct ProductChoice {
    // 印刷待ち: what the label would print now (maker, name, spec, priceForLabel) differs from
    // what was last printed, or it never was; and it takes labels (copies > 0).
    bool waitingOnly = false;
    QStringList departments;          // any of these; empty for every department
    QString shelfFrom;                // inclusive, in compareShelves's order; empty: from the first
    QString shelfTo;                  // inclusive, with the shelves under it ("A-9" takes "A-9-2")
    std::optional<QStringList> jans;  // only these (normalised as normaliseJan does)
};

// Called now and then during an import with the number of products done; false cancels.
using ImportProgress = std::function<bool(qsizetype done)>;

// What an import's source gives each time it is asked: a row, the end, or a stop (a cancel, or
// a source that cannot go on), which keeps nothing of the import.
enum class RowPull { Row, End, Stop };
using ImportPull = std::function<RowPull(ImportRow &row)>;

struct ImportRequest {
    quint32 listFields = kGivesAll;  // the fields any row may give (fieldsOfMapping)
    bool collectAddedJans = false;   // fill ImportOutcome::addedJans
};

class ProductMaster {
public:
    // The schema this program writes; files from version 1 on are migrated to it.
    static constexpr int kSchemaVersion = 4;
    static constexpr int kSearchLimit = 100;

    ProductMaster();
    ~ProductMaster();
    ProductMaster(const ProductMaster &) = delete;
    ProductMaster &operator=(const ProductMaster &) = delete;

    MasterOpenResult open(const MasterConnection &connection);
    void close();
    bool isOpen() const;
    MasterEngine engine() const;

    // Empty for an unknown or invalid JAN, and on a failure (lastError says which).
    std::optional<Product> find(const QString &jan);
    // JAN prefix (digits) or any part of the maker or product name, the most recently used
    // first; an empty text gives the most recently used products. Searches an index in memory,
    // read from the master at the first search and again after refreshSearch, a write of this
    // master, or (SQLite) another program's commit.
    QList<Product> search(const QString &text, int limit = kSearchLimit);
    // What another PC wrote to a shared server is seen from the next search on.
    void refreshSearch() { m_searchIndexValid = false; }
    // Adds or replaces the row of the product's JAN whole, in one statement, so of two
    // programs writing one JAN the later wins with every field. An invalid JAN is refused.
    bool store(const Product &product);
    // What saving or printing labels writes: their texts, used now. A known tax-exclusive price
    // and rate are kept while the label shows the price they give; any other price drops them.
    bool storeLabelTexts(const QList<Product> &labels, TaxRounding rounding, qint64 nowMs);
    // All or nothing, in one transaction: a cancel or a failure leaves the master as it was.
    // The rows are streamed into a staging table and compared with the master there, so memory
    // does not grow with the list or the master: a product is replaced only where a field its
    // row gives differs from what the master holds, and an unchanged list writes nothing. Of a
    // JAN listed twice the last row wins.
    ImportOutcome importRows(const ImportPull &pull, const ImportRequest &request = {});
    // The products whole (every field but the lot, the use and what was printed), as listed.
    ImportOutcome importProducts(const QList<Product> &products,
                                 const ImportProgress &progress = {});
    qint64 count();

    // Print jobs. Each answer is empty on a failure (lastError says which), and in shelf order.
    // The rounding is the shop's (ProductSettings::rounding): the label's price depends on it.
    std::optional<QList<Product>> chooseProducts(const ProductChoice &choice, TaxRounding rounding);
    // An index of the products waiting under this rounding, so that choosing them reads those
    // alone instead of every product; made once per master and rounding. False when it could not
    // be made (a server user without the right to): choosing them works all the same, slower.
    bool prepareWaitingIndex(TaxRounding rounding);
    std::optional<QList<Product>> waitingProducts(TaxRounding rounding);
    std::optional<QList<Product>> allProducts();
    std::optional<QList<Product>> productsInDepartments(const QStringList &departments);
    std::optional<QList<Product>> productsInShelfRange(const QString &from, const QString &to);
    std::optional<QList<Product>> productsByJans(const QStringList &jans);
    // Records what a job printed, in one transaction: only products whose texts and label price
    // are still those given, so a product changed by another terminal since it was chosen stays
    // waiting. The number of products recorded; empty on a failure (nothing is recorded then).
    std::optional<int> recordPrinted(const QList<PrintedLabel> &labels, qint64 atMs,
                                     TaxRounding rounding);
    // 税率の変更: every product at rate `from` (of one department, or all when empty) takes
    // rate `to`; a tax-inclusive price known with its tax-exclusive one is computed again, and
    // each changed product waits for print. The number changed; empty on a failure.
    std::optional<qint64> changeTaxRate(int from, int to, const QString &department,
                                        TaxRounding rounding);

    QString lastError() const { return m_lastError; }
    // The server's last notice, which never goes to standard error.
    QString serverNotice() const { return m_serverNotice; }

    // How long a statement waits for another program's lock from now on, in place of the
    // connection's busyTimeoutMs: a lookup while the clerk types waits far less than a command.
    bool setBusyTimeout(int ms);
    // What the connection waits now, as the database itself reports it; -1 when it cannot say.
    int busyTimeout();

private:
    struct Statements;
    MasterOpenResult openSqlite(const MasterConnection &connection);
    MasterOpenResult openPostgres(const MasterConnection &connection);
    MasterOpenResult prepareSchema();
    bool migrate(int from);
    bool begin();
    bool commit();
    void rollback();
    // What a write of a known JAN replaces: the whole row, or a label's texts and price.
    enum class UpsertMode { Whole, Texts };
    bool upsert(const Product &product, UpsertMode mode);
    bool upsert(const QList<Product> &products, qsizetype from, qsizetype rows, UpsertMode mode);
    QString upsertSql(UpsertMode mode, qsizetype rows) const;
    bool importIntoEmpty(const ImportPull &pull, quint32 fields, bool &stopped);
    bool stageRows(const ImportPull &pull, bool &stopped);
    bool copyRowsToServer(const ImportPull &pull, bool &stopped);
    bool mergeStaged(ImportOutcome &outcome, bool collectAdded);
    static constexpr qsizetype kImportBatch = 500;
    // Rows between two progress reports of an import to a server.
    static constexpr qsizetype kServerImportBatch = 5000;
    bool fail(const QString &what, const class QSqlError &error);
    void quietServerNotices();
    QString m_serverNotice;

    bool loadSearchIndex();
    std::optional<qint64> dataVersion();

    struct SearchEntry {
        QString jan;
        QString key;
    };
    // In the order search answers: the most recently used first, then by JAN.
    std::vector<SearchEntry> m_searchIndex;
    bool m_searchIndexValid = false;
    qint64 m_searchIndexVersion = -1;

    QString m_connectionName;
    QSqlDatabase m_db;
    MasterEngine m_engine = MasterEngine::SQLite;
    std::unique_ptr<Statements> m_statements;
    QString m_lastError;
};

// The text products are searched by: compatibility forms folded (full-width letters and
// half-width kana as their usual forms), case folded; kana stay kana, kanji stay kanji.
QString searchKey(const QString &text);

}  // namespace shelflabels

// The product master on a real SQLite file and, in a second run, on a real PostgreSQL server:
// the same cases on both engines, plus the file's own troubles on SQLite.

#include "SampleJans.h"
#include "TestServer.h"
#include "products/ProductMaster.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace shelflabels;

namespace {

// The code runs one set of cases against ProductMaster: on an SQLite file in a temporary directory
// or, when SHELFLABELS_TEST_ENGINE says postgresql, on a database created for this process. main()
// picks the engine, initTestCase() prepares or skips the run, and init() and cleanup() give each
// case and each data row an empty master and no leftover second connection. A case opens one or
// more masters with connection() and compares what they return with whole Product values; raw()
// and exec() reach the same database behind the master's back to plant old schemas, locks and
// triggers or to read what was really stored. Cases about crashes and rival terminals fork child
// processes, which report through their exit codes. The helpers below build predictable rows, so
// that a child process can rebuild the same list by itself.
const QString kJan = QStringLiteral("4901234567894");

// Gives a row with filled texts and a listed price of 150, but without a net price, tax rate or
// last use. Cases rely on those gaps: what they set on top is the only thing that can come back
// different.
Product product(const QString &jan, const QString &name,
                const QString &maker = QStringLiteral("伊藤園"))
{
    Product p;
    p.jan = jan;
    p.maker = maker;
    p.productName = name;
    p.spec = QStringLiteral("500ml");
    p.lot = QStringLiteral("A1");
    p.price = QStringLiteral("150");
    return p;
}

// More rows than an import sends between two progress reports, by one.
constexpr int kPastABatch = 5001;

// Row i carries sampleJan(i) and the name 品i, so two calls with the same count give equal lists.
// Cases use this to import a list again unchanged, or to rebuild it in another process.
QList<Product> numbered(int count)
{
    QList<Product> list;
    for (int i = 0; i < count; ++i)
        list.append(product(sampleJan(i), QStringLiteral("品%1").arg(i)));
    return list;
}

// Adds a price before tax and a rate but leaves the listed price and priceIncludesTax as they
// were. A case that wants the label price worked out from the net price must also set
// priceIncludesTax to false.
Product withTax(Product p, qint64 net, int rate)
{
    p.netPrice = net;
    p.taxRate = rate;
    return p;
}

// Changes a copy, so one row can be listed both with its last use and, with 0, as an imported line
// that knows of none.
Product usedAt(Product p, qint64 lastUsed)
{
    p.lastUsed = lastUsed;
    return p;
}

}  // namespace

// The fixture lives for the whole run, while a case's state lies in caseFile_ or in the tables of
// pgDatabase_. Both connection() and raw() derive their target from these members, so within one
// case they point at the same data however often a master is closed and opened again.
class TestProductMaster : public QObject {
    Q_OBJECT
public:
    explicit TestProductMaster(MasterEngine engine) : m_engine(engine) {}
    // Set just before the skips in initTestCase(), where a skip leaves out the whole run. main()
    // reads it to tell a run that tested nothing from one that passed, since QTest::qExec()
    // reports 0 failures for both.
    bool skippedAll = false;

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void createsSchemaOnFirstUse();
    void storeAndFind();
    void refusesInvalidJans();
    void search_data();
    void search();
    void searchLimitAndOrder();
    void importCountsAddedAndReplaced();
    void importIsAllOrNothing();
    void importStoresEveryRowAsListed_data();
    void importStoresEveryRowAsListed();
    void unchangedListWritesNothing();
    void rowsKeepWhatTheyDoNotGive();
    void labelTextsKeepTaxWhileThePriceMatches();
    void laterWriterWinsWhole();
    void concurrentWritersNeverMixARow();
    void migratesFromVersionOne();
    void migratesFromVersionThreeKeepingEveryProduct();
    void storesShelfSaleAndPrintedFields();
    void labelTextsKeepShelfAndPrinted();
    void waitingUntilPrintedAsItIsNow();
    void recordsOnlyWhatWasPrinted();
    void twoTerminalsRecordAtOnce();
    void choosesInShelfOrder_data();
    void choosesInShelfOrder();
    void changesTaxRate();
    void newerSchema();
    void passwordKnownByItsSqlState_data();
    void passwordKnownByItsSqlState();
    void serverRefusingThePasswordAsksForIt_data();
    void serverRefusingThePasswordAsksForIt();
    void serverNamedWithoutAnEmptyHostOrPort();
    void emptyPortIsLibpqsOwn();
    void serverNoticesNeverReachStandardError();
    void lockedDatabaseIsReported();
    void faultDuringAnImportKeepsTheMaster_data();
    void faultDuringAnImportKeepsTheMaster();
    void damagedFileMovedAside_data();
    void damagedFileMovedAside();

private:
    MasterConnection connection() const;
    // A second connection of the test's own, for what the master must not do itself.
    QSqlDatabase raw();
    void exec(const QString &sql);

    MasterEngine m_engine;
    // Holds the case directories of the SQLite run and is deleted with its contents when the
    // fixture is destroyed.
    QTemporaryDir dir_;
    QString caseFile_;
    // Empty in an SQLite run and until the first two PostgreSQL checks have passed;
    // cleanupTestCase() takes an empty name to mean that there is nothing to drop.
    QString pgDatabase_;
    int caseNumber_ = 0;
};

// Builds the settings afresh on each call from the current case's file or the test server's
// environment variables. Callers change their copy, for example to wait longer for locks or to log
// in as another role, without affecting later cases.
MasterConnection TestProductMaster::connection() const
{
    MasterConnection c;
    c.engine = m_engine;
    // Short on purpose: cases that hold a lock have to wait this time out. Cases in which writers
    // really compete raise it in their own copy, to 20000 or 60000, because there a wait is normal
    // and must not count as a failure.
    c.busyTimeoutMs = 200;
    if (m_engine == MasterEngine::SQLite) {
        c.sqlitePath = caseFile_;
    } else {
        c.host = qEnvironmentVariable("SHELFLABELS_TEST_PGHOST");
        c.port = qEnvironmentVariableIntValue("SHELFLABELS_TEST_PGPORT");
        c.user = qEnvironmentVariable("SHELFLABELS_TEST_PGUSER");
        c.database = pgDatabase_;
    }
    return c;
}

// Opens the connection named "raw" on first use and hands back the same one until cleanup()
// removes it. That sameness matters: SQLite's data_version can only be compared between two
// readings made on one connection.
QSqlDatabase TestProductMaster::raw()
{
    const QString name = QStringLiteral("raw");
    // Calling addDatabase() again with a name in use would replace the existing connection under
    // the queries and open transactions that still depend on it.
    if (QSqlDatabase::contains(name))
        return QSqlDatabase::database(name);
    const MasterConnection c = connection();
    QSqlDatabase db = QSqlDatabase::addDatabase(
        m_engine == MasterEngine::SQLite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"),
        name);
    if (m_engine == MasterEngine::SQLite) {
        db.setDatabaseName(c.sqlitePath);
    } else {
        db.setHostName(c.host);
        db.setPort(c.port);
        db.setUserName(c.user);
        db.setDatabaseName(c.database);
    }
    // A failed open is only logged here, because this helper returns a value and cannot use the
    // QVERIFY macros. The caller's next statement then fails and reports it.
    if (!db.open())
        qWarning() << db.lastError().text();
    return db;
}

// Runs one statement outside the master. QVERIFY2 returns only from this helper: a failing
// statement marks the case as failed, but the calling case carries on with its next line.
void TestProductMaster::exec(const QString &sql)
{
    QSqlQuery q(raw());
    QVERIFY2(q.exec(sql), qPrintable(q.lastError().text() + QStringLiteral(": ") + sql));
}

// Prepares the run once. SQLite needs no more than the temporary directory; PostgreSQL needs a
// port in the environment, the Qt driver and an answering server, and lacking one of these skips
// the run instead of failing it.
void TestProductMaster::initTestCase()
{
    // Sends QStandardPaths to its test locations, so that code asking for the user's data or
    // settings directories does not get the real ones.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(dir_.isValid());
    if (m_engine == MasterEngine::SQLite)
        return;
    if (qEnvironmentVariableIsEmpty("SHELFLABELS_TEST_PGPORT")) {
        skippedAll = true;
        QSKIP("No PostgreSQL server: ./test.sh starts one and sets SHELFLABELS_TEST_PGHOST, "
              "SHELFLABELS_TEST_PGPORT and SHELFLABELS_TEST_PGUSER");
    }
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
        skippedAll = true;
        QSKIP("Qt's QPSQL driver (libqt6sql6-psql) is not installed");
    }
    // A database of this run's own, so parallel runs never meet.
    pgDatabase_ = QStringLiteral("shelflabels_test_%1").arg(QCoreApplication::applicationPid());
    {
        // The inner block ends the lives of the query and the database handle before
        // removeDatabase() is called below. Qt warns about a connection still in use if a handle
        // outlives that call.
        QSqlDatabase admin = testServerDatabase(QStringLiteral("admin"));
        if (!admin.open()) {
            skippedAll = true;
            const QByteArray reason =
                "The PostgreSQL server does not answer: " + admin.lastError().text().toUtf8();
            QSKIP(reason.constData());
        }
        QSqlQuery q(admin);
        // Process ids are reused, so a run that died earlier may have left a database with this
        // very name, and CREATE DATABASE would then fail.
        q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(pgDatabase_));
        // PostgreSQL accepts an encoding other than the template's own only when copying
        // template0, so UTF8 works here whatever encoding template1 has.
        QVERIFY2(q.exec(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0")
                            .arg(pgDatabase_)),
                 qPrintable(q.lastError().text()));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("admin"));
}

// Runs before each case and before each row of a data-driven case. The number goes up each time,
// so the first case uses case1/products.sqlite and the next case2/products.sqlite, and no SQLite
// case meets another's file. The directory itself is not created here, so opening a master also
// has to cope with a missing one.
void TestProductMaster::init()
{
    caseFile_ = dir_.filePath(QStringLiteral("case%1/products.sqlite").arg(++caseNumber_));
    if (m_engine == MasterEngine::PostgreSQL) {
        // The PostgreSQL cases share one database, so both tables go. Leaving schema_version
        // behind would make the next master believe that its tables already exist. These
        // statements also open the raw connection, which stays open in the parent during the case.
        exec(QStringLiteral("DROP TABLE IF EXISTS products"));
        exec(QStringLiteral("DROP TABLE IF EXISTS schema_version"));
    }
}

// Closes the raw connection after each case. Some cases also call it midway, once they have
// prepared the database by hand, so that the master under test opens it with no second connection
// around.
void TestProductMaster::cleanup()
{
    if (QSqlDatabase::contains(QStringLiteral("raw"))) {
        // The handle returned by database() is a temporary that is gone by the end of the
        // statement, so removeDatabase() finds no handle of this function's still in use.
        QSqlDatabase::database(QStringLiteral("raw")).close();
        QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    }
}

void TestProductMaster::cleanupTestCase()
{
    if (pgDatabase_.isEmpty())
        return;
    dropTestServerDatabase(pgDatabase_);
}

// Covers a first open, which creates the tables and records the schema version, and a second open
// on the finished database, which must neither fail nor change it.
void TestProductMaster::createsSchemaOnFirstUse()
{
    {
        // The block closes this master before the raw connection looks, so what is read is what
        // was stored and not the state of an open master.
        ProductMaster master;
        const MasterOpenResult opened = master.open(connection());
        QCOMPARE(int(opened.status), int(MasterOpenStatus::Opened));
        QCOMPARE(master.count(), 0);
        QVERIFY(!master.find(kJan));
    }
    QSqlQuery q(raw());
    QVERIFY(q.exec(QStringLiteral("SELECT version FROM schema_version")) && q.next());
    QCOMPARE(q.value(0).toInt(), ProductMaster::kSchemaVersion);
    if (m_engine == MasterEngine::SQLite) {
        // SQLite keeps WAL mode in the database file, so a different connection sees it as well.
        // Reading it from here shows that the master set it lastingly.
        QVERIFY(q.exec(QStringLiteral("PRAGMA journal_mode")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("wal"));
    }
    // Opening again migrates nothing and keeps what is there.
    ProductMaster again;
    QVERIFY(again.open(connection()).usable());
    QVERIFY(again.store(product(kJan, QStringLiteral("お茶"))));
    QCOMPARE(again.count(), 1);
}

// Checks whole-row round trips. The first name holds a quote, a statement end and a DROP TABLE, so
// it comes back unchanged only if the text is never run as SQL; the second product has neither tax
// nor last use and must not be given any.
void TestProductMaster::storeAndFind()
{
    ProductMaster master;
    QVERIFY(master.open(connection()).usable());
    Product p = product(kJan, QStringLiteral("お〜いお茶 '濃い'; DROP TABLE products; --"));
    p.netPrice = 198;
    p.taxRate = 10;
    // A time in milliseconds, far above the range of 32 bits, so a narrower column or conversion
    // would show up in the comparison.
    p.lastUsed = 1'700'000'000'000;
    QVERIFY(master.store(p));
    QCOMPARE(master.find(kJan), std::optional<Product>(p));
    // Full-width digits find the same row; a row stored without tax comes back without it.
    QCOMPARE(master.find(QStringLiteral("４９０１２３４５６７８９４"))->productName, p.productName);
    Product plain = product(QStringLiteral("49012347"), QStringLiteral("塩"));
    QVERIFY(master.store(plain));
    QCOMPARE(master.find(QStringLiteral("49012347")), std::optional<Product>(plain));
    QCOMPARE(master.count(), 2);
}

// Invalid JANs must be turned down by store(), find() and an import alike, with a message from
// store() and no row left behind.
void TestProductMaster::refusesInvalidJans()
{
    ProductMaster master;
    QVERIFY(master.open(connection()).usable());
    // Four ways to be wrong. In 4901234567890 the weighted sum of the first twelve digits is 126,
    // so the check digit has to be 4 and not 0; the others are one digit short, contain a percent
    // sign, and are empty.
    for (const QString &jan : {QStringLiteral("4901234567890"), QStringLiteral("490123456789"),
                               QStringLiteral("4901234567%94"), QString()}) {
        QVERIFY2(!master.store(product(jan, QStringLiteral("x"))), qPrintable(jan));
        QVERIFY(!master.lastError().isEmpty());
        QVERIFY(!master.find(jan));
    }
    QCOMPARE(master.count(), 0);
    ImportOutcome outcome = master.importProducts({product(QStringLiteral("4901234567890"), {})});
    QVERIFY(!outcome.committed);
}

// Each row gives a search text and the names it must find among the four products that search()
// stores. The rows together fix what is searched and which spellings count as equal.
void TestProductMaster::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names");
    // Only the tea's JAN begins with 4901. The others begin with 4500 and 4900, so this also shows
    // that the whole typed prefix has to match.
    QTest::newRow("JAN prefix") << QStringLiteral("4901")
                                << QStringList{QStringLiteral("おーいお茶")};
    QTest::newRow("part of a name")
        << QStringLiteral("お茶") << QStringList{QStringLiteral("おーいお茶")};
    QTest::newRow("part of a maker")
        << QStringLiteral("ハウス") << QStringList{QStringLiteral("バーモントカレー")};
    QTest::newRow("half-width kana finds full-width")
        << QStringLiteral("ﾊｳｽ") << QStringList{QStringLiteral("バーモントカレー")};
    QTest::newRow("Latin in any case and width")
        << QStringLiteral("ｃｏｃａ") << QStringList{QStringLiteral("Coca-Cola")};
    QTest::newRow("hiragana is not katakana") << QStringLiteral("はうす") << QStringList{};
    QTest::newRow("LIKE wildcards are plain text") << QStringLiteral("%") << QStringList{};
    // A narrow case: 4500000000032 contains 500 but does not begin with it, and product() gives
    // all four rows the spec 500ml. Finding only 水500 shows that a JAN matches from its start and
    // that the spec is not searched.
    QTest::newRow("digits in a name")
        << QStringLiteral("500") << QStringList{QStringLiteral("水500")};
}

// Fills the master with the same four products for each data row, then compares names only.
void TestProductMaster::search()
{
    QFETCH(QString, text);
    QFETCH(QStringList, names);
    ProductMaster master;
    QVERIFY(master.open(connection()).usable());
    QVERIFY(master.store(product(QStringLiteral("4901234567894"), QStringLiteral("おーいお茶"))));
    QVERIFY(
        master.store(product(QStringLiteral("4500000000032"), QStringLiteral("バーモントカレー"),
                             QStringLiteral("ハウス食品"))));
    QVERIFY(master.store(product(QStringLiteral("4900000000016"), QStringLiteral("Coca-Cola"),
                                 QStringLiteral("COCA"))));
    QVERIFY(master.store(product(QStringLiteral("4900000000023"), QStringLiteral("水500"),
                                 QStringLiteral("サントリー"))));
    QStringList found;
    for (const Product &p : master.search(text))
        found.append(p.productName);
    // Both lists are sorted because this case is about which products are found;
    // searchLimitAndOrder() covers their order.
    found.sort();
    names.sort();
    QCOMPARE(found, names);
}

// All 150 names contain the search text, so the result can have exactly kSearchLimit rows only if
// the search cuts it off. Giving one row from far down the list a last use shows that ordering
// comes before the cut.
void TestProductMaster::searchLimitAndOrder()
{
    ProductMaster master;
    QVERIFY(master.open(connection()).usable());
    QList<Product> many;
    for (int i = 0; i < 150; ++i)
        many.append(product(sampleJan(i), QStringLiteral("商品%1").arg(i)));
    QVERIFY(master.importProducts(many).committed);
    Product used = many.at(120);
    used.lastUsed = 5000;
    QVERIFY(master.store(used));
    const QList<Product> hits = master.search(QStringLiteral("商品"));
    QCOMPARE(hits.size(), ProductMaster::kSearchLimit);
    QCOMPARE(hits.first().jan, used.jan);    // the one put on a label comes first
    QCOMPARE(hits.at(1).jan, sampleJan(0));  // the others by JAN
    // An empty text is no error: it lists products in the same order, with the one last used on a
    // label first.
    QCOMPARE(master.search(QString()).first().jan, used.jan);
    QCOMPARE(master.search(QStringLiteral("商品149")).size(), 1);
}

// Traces the counts through four lines: the known JAN is replaced, 49012347 and the sugar are
// added, and the second 49012347 only overwrites the line before it. That makes added 2 and
// replaced 1, and the later name 岩塩 wins.
void TestProductMaster::importCountsAddedAndReplaced()
{
    ProductMaster master;
    QVERIFY(master.open(connection()).usable());
    Product known = product(kJan, QStringLiteral("旧品名"));
    known.lastUsed = 777;
    QVERIFY(master.store(known));
    const QList<Product> list = {product(kJan, QStringLiteral("新品名")),
                                 product(QStringLiteral("49012347"), QStringLiteral("塩")),
                                 product(QStringLiteral("4900000000016"), QStringLiteral("砂糖")),
                                 product(QStringLiteral("49012347"), QStringLiteral("岩塩"))};
    qsizetype lastProgress = -1;
    // Returning true lets the import go on. The last report has to equal the number of lines, 4,
    // not the 3 different JANs among them.
    const ImportOutcome outcome = master.importProducts(list, [&](qsizetype done) {
        lastProgress = done;
        return true;
    });
    QVERIFY2(outcome.committed, qPrintable(outcome.problem));
    QCOMPARE(outcome.added, 2);
    QCOMPARE(outcome.replaced, 1);  // the known JAN; the list's own repeat of 49012347 is new
    QCOMPARE(lastProgress, list.size());
    QCOMPARE(master.find(kJan)->productName, QStringLiteral("新品名"));
    QCOMPARE(master.find(kJan)->lastUsed, 777);  // an import is no use on a label
    QCOMPARE(master.find(QStringLiteral("49012347"))->productName, QStringLiteral("岩塩"));
}

// An import is one unit: cancelled by its callback or stopped by a bad row, it must leave the
// single earlier product with its old name. The list ends with that product's JAN so that a leaked
// replacement would be noticed too.
void TestProductMaster::importIsAllOrNothing()
{
    ProductMaster master;
    QVERIFY(master.open(connection()).usable());
    QVERIFY(master.store(product(kJan, QStringLiteral("元の品名"))));
    QList<Product> list;
    for (int i = 0; i < 2500; ++i)
        list.append(product(sampleJan(i), QStringLiteral("品%1").arg(i)));
    list.append(product(kJan, QStringLiteral("置き換え")));

    // Cancelled after the first thousand were written.
    ImportOutcome cancelled =
        master.importProducts(list, [](qsizetype done) { return done < 2000; });
    // Cancelling is reported apart from failing. The callback returns false from 2000 rows on, so
    // the first report at or above that number ends the import.
    QVERIFY(cancelled.cancelled);
    QVERIFY(!cancelled.committed);
    QCOMPARE(master.count(), 1);
    QCOMPARE(master.find(kJan)->productName, QStringLiteral("元の品名"));

    // A row the master refuses, near the end, undoes the rows before it.
    list.insert(2400, product(QStringLiteral("4901234567890"), QStringLiteral("不正")));
    // The bad row stands at index 2400, with 2400 good rows before it and more after it. Skipping
    // it and importing the rest would be wrong: the outcome has to be uncommitted and name a
    // problem.
    const ImportOutcome failed = master.importProducts(list);
    QVERIFY(!failed.committed);
    QVERIFY(!failed.problem.isEmpty());
    QCOMPARE(master.count(), 1);

    // And the master is still usable afterwards.
    list.removeAt(2400);
    QVERIFY(master.importProducts(list).committed);
    // The 2500 numbered products are new and the last line replaces the known one, which gives
    // 2501 in all.
    QCOMPARE(master.count(), 2501);
}

// Each row gives the master's former contents, the list to import, the expected counts and some
// products that must read back in full. The lists aim at the seams between batches, repeated JANs,
// awkward characters, and known rows that are partly unchanged.
void TestProductMaster::importStoresEveryRowAsListed_data()
{
    QTest::addColumn<QList<Product>>("before");  // what the master holds
    QTest::addColumn<QList<Product>>("list");
    QTest::addColumn<int>("added");
    QTest::addColumn<int>("replaced");
    QTest::addColumn<QList<Product>>("stored");  // rows that must read back exactly so

    // The last of the 5001 rows has a batch to itself, so checking the first and the last row
    // covers both batches and shows that the short remainder is sent as well.
    const QList<Product> many = numbered(kPastABatch);
    QTest::newRow("one row past a batch") << QList<Product>{} << many << kPastABatch << 0
                                          << QList<Product>{many.first(), many.last()};
    // 5000 numbered rows followed by a second line for sampleJan(0). The two lines of that JAN
    // fall into different batches, yet it must count as added once, not as added and then
    // replaced.
    QList<Product> repeated = numbered(kPastABatch - 1);
    repeated.append(product(sampleJan(0), QStringLiteral("後の行")));
    QTest::newRow("a JAN repeated across a batch")
        << QList<Product>{} << repeated << kPastABatch - 1 << 0
        << QList<Product>{repeated.last(), repeated.at(kPastABatch - 2)};
    // Only the repeat changes what the master holds.
    QTest::newRow("known rows past a batch, the list's repeat after them")
        << numbered(kPastABatch) << repeated << 0 << 1
        << QList<Product>{repeated.last(), repeated.at(1)};
    // Both spellings mean one JAN, so the master must unify the digits before looking for repeats.
    // The result is one added product, stored under the ASCII digits with the later line's name.
    QTest::newRow("one JAN in full-width and ASCII digits")
        << QList<Product>{}
        << QList<Product>{product(QStringLiteral("４９０１２３４５６７８９４"),
                                  QStringLiteral("全角")),
                          product(kJan, QStringLiteral("半角"))}
        << 1 << 0 << QList<Product>{product(kJan, QStringLiteral("半角"))};
    // Backslashes, tabs, line ends and quotes all mean something in SQL literals or in
    // PostgreSQL's COPY text format, where \N stands for NULL and \. for the end of data. Here
    // they are ordinary text and must come back as such.
    const Product odd =
        product(QStringLiteral("49012347"), QStringLiteral("a\\b\tc\\N \\. \"q\", 'x'; --\r\n改行"),
                QStringLiteral("\\N"));
    // Mixes a null QString, an empty one and a cleared one. Qt compares them as equal, so the row
    // matches when read back as long as each is stored as empty text.
    Product blank = product(QStringLiteral("4900000000016"), QString());
    blank.maker = QStringLiteral("");
    blank.spec.clear();
    QTest::newRow("texts with the characters of every quoting")
        << QList<Product>{} << QList<Product>{odd, blank} << 2 << 0 << QList<Product>{odd, blank};
    // Known rows: unchanged, a text changed, the tax dropped, the tax learnt; last use kept.
    const Product tea = usedAt(withTax(product(kJan, QStringLiteral("お茶")), 139, 8), 777);
    const Product salt = usedAt(product(QStringLiteral("49012347"), QStringLiteral("塩")), 5);
    const Product sugar = product(QStringLiteral("4900000000016"), QStringLiteral("砂糖"));
    const Product soy = withTax(product(sampleJan(7), QStringLiteral("醤油")), 298, 8);
    Product saltRenamed = salt;
    saltRenamed.productName = QStringLiteral("岩塩");
    // Of the four known products the tea is unchanged, the salt gets a new name, the sugar learns
    // its tax and the soy sauce loses it, which makes 3 replaced. The vinegar is the 1 added. The
    // lines carry a last use of 0, yet 777 and 5 have to survive.
    QTest::newRow("known rows, changed or not")
        << QList<Product>{tea, salt, sugar, soy}
        << QList<Product>{usedAt(tea, 0), usedAt(saltRenamed, 0), withTax(sugar, 180, 8),
                          product(soy.jan, soy.productName),
                          product(sampleJan(8), QStringLiteral("酢"))}
        << 1 << 3
        << QList<Product>{tea, saltRenamed, withTax(sugar, 180, 8),
                          product(soy.jan, soy.productName),
                          product(sampleJan(8), QStringLiteral("酢"))};
}

// However the rows are split and sent, each reads back whole as the list's last line gave it,
// and the counts are the list's own.
void TestProductMaster::importStoresEveryRowAsListed()
{
    QFETCH(QList<Product>, before);
    QFETCH(QList<Product>, list);
    QFETCH(int, added);
    QFETCH(int, replaced);
    QFETCH(QList<Product>, stored);
    ProductMaster master;
    QVERIFY(master.open(connection()).usable());
    // For several data rows this list is empty, so importing nothing has to commit as well.
    QVERIFY(master.importProducts(before).committed);
    const ImportOutcome outcome = master.importProducts(list);
    QVERIFY2(outcome.committed, qPrintable(outcome.problem));
    QCOMPARE(outcome.added, added);
    QCOMPARE(outcome.replaced, replaced);
    // One JAN is reported for each product added, so a JAN repeated in the list must not appear
    // twice.
    QCOMPARE(outcome.addedJans.size(), added);
    for (const Product &p : stored)
        QCOMPARE(master.find(p.jan), std::optional<Product>(p));
    // Replaced lines and repeats must not change the number of rows, so the total is the former
    // contents plus the added ones.
    QCOMPARE(master.count(), qint64(before.size() + added));
    // The search sees the import at once.
    QCOMPARE(master.search(stored.last().productName).first().jan, stored.last().jan);
}

// Imports one list twice and looks from outside whether the second import wrote anything. This
// matters because the number of replaced rows alone would not reveal rows rewritten with the
// values they already had.
void TestProductMaster::unchangedListWritesNothing()
{
    ProductMaster master;
    QVERIFY(master.open(connection()).usable());
    const QList<Product> list = numbered(kPastABatch);
    QVERIFY(master.importProducts(list).committed);
    // What a row was last written by: SQLite's data version, a server's row versions.
    const auto written = [&] {
        QSqlQuery q(raw());
        const QString sql = m_engine == MasterEngine::SQLite
                                ? QStringLiteral("SELECT COUNT(*) FROM products")
                                : QStringLiteral("SELECT string_agg(xmin::text, ',' ORDER BY jan) "
                                                 "FROM products");
        if (!q.exec(sql) || !q.next())
            return QString();
        return q.value(0).toString();
    };
    // SQLite changes this number when another connection commits a change to the file. Here the
    // other connection is the master's, and both readings go through the one raw connection; -1
    // means that the query failed.
    const auto dataVersion = [&] {
        QSqlQuery q(raw());
        return q.exec(QStringLiteral("PRAGMA data_version")) && q.next() ? q.value(0).toLongLong()
                                                                         : -1;
    };
    const QString before = written();
    const qint64 version = m_engine == MasterEngine::SQLite ? dataVersion() : 0;
    const ImportOutcome again = master.importProducts(list);
    QVERIFY2(again.committed, qPrintable(again.problem));
    QCOMPARE(again.added, 0);
    QCOMPARE(again.replaced, 0);
    QCOMPARE(written(), before);
    if (m_engine == MasterEngine::SQLite)
        QCOMPARE(dataVersion(), version);  // no other connection's commit changed the file
    // Nothing has been printed yet, so all 5001 products wait for a label.
    QVERIFY(master.waitingProducts(TaxRounding::Down)->size() == list.size());

    // Printed, then the list again with one price changed: that one alone waits.
    QList<PrintedLabel> printed;
    // The labels repeat the stored texts exactly. recordPrinted() accepts a label only if it
    // matches the product as it is now, so all of them are recorded and the waiting list becomes
    // empty.
    for (const Product &p : list)
        printed.append({p.jan, p.maker, p.productName, p.spec, p.price});
    QCOMPARE(master.recordPrinted(printed, 5, TaxRounding::Down), std::optional<int>(list.size()));
    QList<Product> repriced = list;
    repriced[4000].price = QStringLiteral("198");
    const ImportOutcome changed = master.importProducts(repriced);
    QCOMPARE(changed.replaced, 1);
    const QList<Product> waiting = master.waitingProducts(TaxRounding::Down).value();
    QCOMPARE(waiting.size(), 1);
    QCOMPARE(waiting.first().jan, list.at(4000).jan);
}

// Shows that a row's given flags decide what an import may touch. Fields that are not flagged keep
// the stored value for a known product and take their defaults for a new one.
void TestProductMaster::rowsKeepWhatTheyDoNotGive()
{
    ProductMaster master;
    QVERIFY(master.open(connection()).usable());
    // The stored product has a value in each field that the import leaves out, so a field wrongly
    // overwritten shows up below.
    Product known = withTax(product(kJan, QStringLiteral("お茶")), 139, 8);
    known.priceIncludesTax = false;
    known.department = QStringLiteral("7");
    known.shelf = QStringLiteral("C-3");
    known.copies = 2;
    known.lastUsed = 42;
    QVERIFY(master.store(known));
    // A register's list: JAN, name and a price with tax; and a product it does not know.
    QList<ImportRow> rows;
    ImportRow renamed;
    renamed.product.jan = kJan;
    renamed.product.productName = QStringLiteral("緑茶");
    renamed.product.price = QStringLiteral("160");
    renamed.product.taxRate = 10;
    // The row gives a price with its rate but no price before tax. The old net price of 139 no
    // longer belongs to the new price of 160, so the stored product must drop it and count its
    // price as including tax.
    renamed.given = GivesName | GivesPrice | GivesTaxRate;
    ImportRow fresh;
    fresh.product.jan = sampleJan(3);
    fresh.product.productName = QStringLiteral("水");
    fresh.product.shelf = QStringLiteral("A-1");
    fresh.given = GivesName | GivesShelf;
    rows << renamed << fresh;
    qsizetype next = 0;
    ImportRequest request;
    // The JANs of added products are asked for explicitly here, as this case checks them after the
    // import.
    request.collectAddedJans = true;
    // importRows() pulls its rows one at a time: the callback fills in the row and returns Row, or
    // returns End once the list is used up.
    const ImportOutcome outcome = master.importRows(
        [&](ImportRow &row) {
            if (next == rows.size())
                return RowPull::End;
            row = rows.at(next++);
            return RowPull::Row;
        },
        request);
    QVERIFY2(outcome.committed, qPrintable(outcome.problem));
    QCOMPARE(outcome.added, 1);
    QCOMPARE(outcome.replaced, 1);
    QCOMPARE(outcome.addedJans, QStringList{fresh.product.jan});
    const Product stored = *master.find(kJan);
    QCOMPARE(stored.productName, QStringLiteral("緑茶"));
    QCOMPARE(stored.maker, known.maker);
    QCOMPARE(stored.spec, known.spec);
    QCOMPARE(stored.department, known.department);
    QCOMPARE(stored.shelf, known.shelf);
    QCOMPARE(stored.copies, 2);
    QCOMPARE(stored.lastUsed, 42);
    QVERIFY(stored.priceIncludesTax);
    QVERIFY(!stored.netPrice);
    // With the net price gone the label shows the listed 160 as it is. Had the 139 stayed in
    // charge, the label would have shown a price worked out from it.
    QCOMPARE(priceForLabel(stored, TaxRounding::Down), QStringLiteral("160"));
    // The search key keeps the maker the row did not give, and takes the new name.
    QCOMPARE(master.search(QStringLiteral("伊藤園")).size(), 1);
    QCOMPARE(master.search(QStringLiteral("緑茶")).size(), 1);
    QVERIFY(master.search(QStringLiteral("お茶")).isEmpty());
    const Product water = *master.find(fresh.product.jan);
    // The new product's row did not give a number of copies, so it gets the default of 1 and not
    // 0, which would keep it from ever waiting for a label.
    QCOMPARE(water.copies, 1);
    QCOMPARE(water.shelf, QStringLiteral("A-1"));
    QCOMPARE(master.productsInShelfRange(QStringLiteral("A-1"), QStringLiteral("A-1"))->size(), 1);

    // A stop keeps nothing.
    const ImportOutcome stopped = master.importRows([](ImportRow &row) {
        // The first call delivers a valid row and the second one stops. The import therefore
        // already has a row in hand when it is told to stop, and that row must not be stored.
        row.product.jan = sampleJan(9);
        row.given = GivesName;
        static int calls = 0;
        return ++calls > 1 ? RowPull::Stop : RowPull::Row;
    });
    QVERIFY(stopped.cancelled);
    QVERIFY(!master.find(sampleJan(9)));
}

// A label knows its price text but not the tax behind it. storeLabelTexts() keeps the stored net
// price and rate when they still give the label's price, and drops them when the label shows
// something else.
void TestProductMaster::labelTextsKeepTaxWhileThePriceMatches()
{
    ProductMaster master;
    QVERIFY(master.open(connection()).usable());
    Product listed = product(kJan, QStringLiteral("お茶"));
    // Without a listed price the label price comes from the tax: 198 yen at 10 % is 217.8, which
    // rounds half up to 218.
    listed.price.clear();
    listed.netPrice = 198;
    listed.taxRate = 10;
    QVERIFY(master.store(listed));
    Product other = product(QStringLiteral("49012347"), QStringLiteral("塩"));
    other.netPrice = 100;
    other.taxRate = 8;
    QVERIFY(master.store(other));

    // The first label shows the price the tax gives; the second one a price of its own.
    Product label = listed;
    label.netPrice.reset();
    label.taxRate.reset();
    label.price = QStringLiteral("218");
    label.lot = QStringLiteral("新ロット");
    Product relabelled = other;
    relabelled.netPrice.reset();
    relabelled.taxRate.reset();
    // The stored 100 yen at 8 % would give 108. A label showing 98 contradicts that, so the price
    // becomes the listed one and the net price and rate are cleared.
    relabelled.price = QStringLiteral("98");
    Product invalid = product(QStringLiteral("4901234567890"), QStringLiteral("x"));
    // The label with an invalid JAN is passed over and does not spoil the others: the call still
    // succeeds and the count below stays at 2. The last argument becomes the last use of the
    // products stored.
    QVERIFY(master.storeLabelTexts({label, relabelled, invalid}, TaxRounding::HalfUp, 123456));

    const Product tea = *master.find(kJan);
    QCOMPARE(tea.netPrice, std::optional<qint64>(198));
    QCOMPARE(tea.lot, QStringLiteral("新ロット"));
    QCOMPARE(tea.lastUsed, 123456);
    const Product salt = *master.find(QStringLiteral("49012347"));
    QVERIFY(!salt.netPrice);
    QVERIFY(!salt.taxRate);
    QCOMPARE(salt.price, QStringLiteral("98"));
    QCOMPARE(master.count(), 2);
}

// Two masters open on the same data write in turn. Product b has no tax, spec or lot, so a value
// left over from a would show, and each master reads the other's write, which it could not do from
// a copy kept since opening.
void TestProductMaster::laterWriterWinsWhole()
{
    ProductMaster first;
    ProductMaster second;
    QVERIFY(first.open(connection()).usable());
    QVERIFY(second.open(connection()).usable());
    Product a = product(kJan, QStringLiteral("Aの品名"), QStringLiteral("Aのメーカー"));
    a.netPrice = 100;
    a.taxRate = 8;
    Product b = product(kJan, QStringLiteral("Bの品名"), QStringLiteral("Bのメーカー"));
    b.spec.clear();
    b.lot.clear();
    QVERIFY(first.store(a));
    QVERIFY(second.store(b));
    QCOMPARE(first.find(kJan), std::optional<Product>(b));
    QVERIFY(first.store(a));
    QCOMPARE(second.find(kJan), std::optional<Product>(a));
}

void TestProductMaster::concurrentWritersNeverMixARow()
{
    {
        // Creates the tables before the threads start, so the case measures competing row writes
        // and not competing schema creation.
        ProductMaster creator;
        QVERIFY(creator.open(connection()).usable());
    }
    // Two writers store different whole rows for one JAN as fast as they can while a reader
    // checks that every row it sees is one of the two, whole.
    Product a = product(kJan, QStringLiteral("A"), QStringLiteral("A社"));
    a.spec = QStringLiteral("Aspec");
    a.netPrice = 100;
    a.taxRate = 8;
    Product b = product(kJan, QStringLiteral("B"), QStringLiteral("B社"));
    b.spec = QStringLiteral("Bspec");
    // Each write has to wait its turn behind the other thread's, so the wait is raised from 200 to
    // 20000 milliseconds and a failed store means a real failure. The threads use this object by
    // reference, which holds because both are waited for before the function ends.
    const MasterConnection c = [this] {
        MasterConnection m = connection();
        m.busyTimeoutMs = 20000;
        return m;
    }();
    std::atomic<int> failures = 0;
    std::atomic<bool> mixed = false;
    const auto writer = [&](const Product &p) {
        return QThread::create([&, p] {
            // Each thread opens a master of its own, because Qt allows an SQL connection to be
            // used only in the thread that created it. Problems go into the atomic counter and are
            // checked afterwards in the test's own thread.
            ProductMaster master;
            if (!master.open(c).usable()) {
                ++failures;
                return;
            }
            for (int i = 0; i < 200; ++i) {
                if (!master.store(p))
                    ++failures;
            }
        });
    };
    std::unique_ptr<QThread> one(writer(a));
    std::unique_ptr<QThread> two(writer(b));
    one->start();
    two->start();
    ProductMaster reader;
    QVERIFY(reader.open(c).usable());
    while (!one->isFinished() || !two->isFinished()) {
        // No row at all is acceptable here, since the reader may look before the first store. A
        // row that equals neither a nor b mixes the fields of two writes.
        const std::optional<Product> seen = reader.find(kJan);
        if (seen && *seen != a && *seen != b)
            mixed = true;
    }
    one->wait();
    two->wait();
    // All 400 stores, 200 from each thread, have to succeed; losing the race for the lock is no
    // excuse within the long wait.
    QCOMPARE(failures.load(), 0);
    QVERIFY(!mixed);
    const Product last = *reader.find(kJan);
    QVERIFY(last == a || last == b);
}

// Builds a version 1 database by hand, with one product and no search_key column, and lets open()
// bring it up to the current version.
void TestProductMaster::migratesFromVersionOne()
{
    // A master as the first version wrote it, before products had a search key.
    if (m_engine == MasterEngine::SQLite)
        QDir().mkpath(QFileInfo(caseFile_).absolutePath());
    exec(QStringLiteral("CREATE TABLE schema_version (version INTEGER NOT NULL)"));
    exec(QStringLiteral("INSERT INTO schema_version (version) VALUES (1)"));
    exec(QStringLiteral(
        "CREATE TABLE products (jan TEXT PRIMARY KEY, maker TEXT NOT NULL DEFAULT '',"
        " product_name TEXT NOT NULL DEFAULT '', spec TEXT NOT NULL DEFAULT '',"
        " lot TEXT NOT NULL DEFAULT '', price TEXT NOT NULL DEFAULT '',"
        " net_price BIGINT, tax_rate INTEGER, last_used BIGINT NOT NULL DEFAULT 0)"));
    exec(
        QStringLiteral("INSERT INTO products (jan, maker, product_name, price, net_price, tax_rate)"
                       " VALUES ('4901234567894', 'ハウス食品', 'バーモントカレー', '', 198, 10)"));
    // The raw connection is closed so that the master migrates the database without another
    // connection to it. The later call to raw() opens a new one.
    cleanup();

    ProductMaster master;
    QCOMPARE(int(master.open(connection()).status), int(MasterOpenStatus::Opened));
    // The half-width spelling matches only through the search key, so finding the product shows
    // that the migration filled the key for old rows and did not just add an empty column.
    QCOMPARE(master.search(QStringLiteral("ﾊﾞｰﾓﾝﾄ")).size(), 1);
    QCOMPARE(master.find(kJan)->netPrice, std::optional<qint64>(198));
    QSqlQuery q(raw());
    QVERIFY(q.exec(QStringLiteral("SELECT version FROM schema_version")) && q.next());
    QCOMPARE(q.value(0).toInt(), ProductMaster::kSchemaVersion);
}

// The two planted rows stand for the two ways a version 3 product got its price: from the net
// price and rate, and from the listed text. Both must show the same price on a label after the
// migration as before.
void TestProductMaster::migratesFromVersionThreeKeepingEveryProduct()
{
    // The raw connection opens the SQLite file before any master does, and SQLite creates a
    // missing file but not a missing directory.
    if (m_engine == MasterEngine::SQLite)
        QDir().mkpath(QFileInfo(caseFile_).absolutePath());
    exec(QStringLiteral("CREATE TABLE schema_version (version INTEGER NOT NULL)"));
    exec(QStringLiteral("INSERT INTO schema_version (version) VALUES (3)"));
    exec(QStringLiteral(
        "CREATE TABLE products (jan TEXT PRIMARY KEY, maker TEXT NOT NULL DEFAULT '',"
        " product_name TEXT NOT NULL DEFAULT '', spec TEXT NOT NULL DEFAULT '',"
        " lot TEXT NOT NULL DEFAULT '', price TEXT NOT NULL DEFAULT '',"
        " net_price BIGINT, tax_rate INTEGER, last_used BIGINT NOT NULL DEFAULT 0,"
        " search_key TEXT NOT NULL DEFAULT '')"));
    // Up to version 3 the tax-exclusive price and rate gave the label's price over a listed one.
    exec(QStringLiteral("INSERT INTO products VALUES ('4901234567894', 'ハウス食品', 'カレー', "
                        "'', '', '1,980', 198, 10, 7, 'ハウス食品\nカレー')"));
    exec(QStringLiteral("INSERT INTO products VALUES ('49012347', '', '塩', '1kg', 'L', '120', "
                        "NULL, NULL, 0, '\n塩')"));
    cleanup();

    ProductMaster master;
    QCOMPARE(int(master.open(connection()).status), int(MasterOpenStatus::Opened));
    QCOMPARE(master.count(), 2);
    const Product curry = *master.find(kJan);
    QCOMPARE(curry.productName, QStringLiteral("カレー"));
    QCOMPARE(curry.lastUsed, 7);
    QVERIFY(!curry.priceIncludesTax);
    // From 198 yen at 10 % comes 217.8, rounded down to 217. The listed 1,980 stays out of it
    // because the migration marks a product with a net price and rate as priced before tax.
    QCOMPARE(priceForLabel(curry, TaxRounding::Down), QStringLiteral("217"));
    QCOMPARE(curry.copies, 1);
    QCOMPARE(curry.printedAt, 0);
    const Product salt = *master.find(QStringLiteral("49012347"));
    // Without a net price and rate there is nothing to work a price out from, so the listed 120
    // counts as including tax and goes on the label unchanged.
    QVERIFY(salt.priceIncludesTax);
    QCOMPARE(salt.spec, QStringLiteral("1kg"));
    QCOMPARE(salt.lot, QStringLiteral("L"));
    QCOMPARE(priceForLabel(salt, TaxRounding::Down), QStringLiteral("120"));
    QCOMPARE(master.waitingProducts(TaxRounding::Down)->size(), 2);  // never printed
    QSqlQuery q(raw());
    QVERIFY(q.exec(QStringLiteral("SELECT version FROM schema_version")) && q.next());
    // The number is written out, unlike in the other schema checks. When kSchemaVersion is raised,
    // this line has to be raised with it.
    QCOMPARE(q.value(0).toInt(), 4);
}

// Writes a product with the shelf, printed, sale and content fields filled and expects all of it
// back, then stores a plain product over it to show that store() also clears what the new value
// lacks.
void TestProductMaster::storesShelfSaleAndPrintedFields()
{
    ProductMaster master;
    QVERIFY(master.open(connection()).usable());
    Product p = withTax(product(kJan, QStringLiteral("お茶")), 139, 8);
    p.department = QStringLiteral("12");
    // Full-width characters in a shelf come back as they were typed; treating them like ASCII ones
    // is left to the ordering and the range choice.
    p.shelf = QStringLiteral("Ａ－１０");
    p.copies = 3;
    p.printedMaker = QStringLiteral("伊藤園");
    p.printedName = QStringLiteral("お茶");
    p.printedSpec = QStringLiteral("500ml");
    p.printedPrice = QStringLiteral("150");
    p.printedAt = 1'790'000'000'000;
    p.priceIncludesTax = false;
    p.salePrice = 120;
    p.saleFrom = QDate(2027, 1, 10);
    p.saleTo = QDate(2027, 1, 31);
    p.content = QStringLiteral("1.5L");
    p.unit = QStringLiteral("本");
    QVERIFY(master.store(p));
    QCOMPARE(master.find(kJan), std::optional<Product>(p));
    // Stored whole again, an empty sale and no shelf come back as such.
    Product plain = product(kJan, QStringLiteral("お茶"));
    // Zero copies is a value of its own, meaning that no label is wanted, and must not be turned
    // into the default of 1.
    plain.copies = 0;
    QVERIFY(master.store(plain));
    QCOMPARE(master.find(kJan), std::optional<Product>(plain));
}

// Sets the line between what a label may overwrite and what belongs to the product: the name
// changes, while department, shelf, copies, content and the record of the last printing stay.
void TestProductMaster::labelTextsKeepShelfAndPrinted()
{
    ProductMaster master;
    QVERIFY(master.open(connection()).usable());
    Product p = product(kJan, QStringLiteral("お茶"));
    p.department = QStringLiteral("3");
    p.shelf = QStringLiteral("B-2");
    p.copies = 4;
    p.content = QStringLiteral("500ml");
    QVERIFY(master.store(p));
    // Recorded before the rename, so the printed name お茶 must outlive the new name 緑茶. That
    // difference is what puts the product back on the waiting list.
    QVERIFY(master.recordPrinted({{kJan, p.maker, p.productName, p.spec, p.price}}, 99,
                                 TaxRounding::Down));
    // Saving a sheet writes the label's texts; where the product sits and what was printed stay.
    Product label = product(kJan, QStringLiteral("緑茶"));
    QVERIFY(master.storeLabelTexts({label}, TaxRounding::Down, 500));
    const Product stored = *master.find(kJan);
    QCOMPARE(stored.productName, QStringLiteral("緑茶"));
    QCOMPARE(stored.department, p.department);
    QCOMPARE(stored.shelf, p.shelf);
    QCOMPARE(stored.copies, 4);
    QCOMPARE(stored.content, p.content);
    QCOMPARE(stored.printedName, QStringLiteral("お茶"));
    QCOMPARE(stored.printedAt, 99);
    QCOMPARE(master.waitingProducts(TaxRounding::Down)->size(), 1);  // its name changed
}

// A product waits while its current label differs from the one last recorded as printed. The case
// goes through a listed price, a price worked out from tax, and a product that wants no labels.
void TestProductMaster::waitingUntilPrintedAsItIsNow()
{
    ProductMaster master;
    QVERIFY(master.open(connection()).usable());
    Product listed = product(sampleJan(1), QStringLiteral("お茶"));
    Product net = withTax(product(sampleJan(2), QStringLiteral("パン")), 101, 8);
    net.priceIncludesTax = false;
    Product never = product(sampleJan(3), QStringLiteral("袋"));
    // With no copies wanted this product never shows up as waiting, although it has not been
    // printed.
    never.copies = 0;
    for (const Product &p : {listed, net, never})
        QVERIFY(master.store(p));
    // The JANs are not sorted here, so the comparisons also check the order of the waiting list.
    const auto waitingJans = [&](TaxRounding rounding) {
        QStringList jans;
        const QList<Product> waiting = master.waitingProducts(rounding).value();
        for (const Product &p : waiting)
            jans.append(p.jan);
        return jans;
    };
    QCOMPARE(waitingJans(TaxRounding::Down), (QStringList{listed.jan, net.jan}));

    // 101 yen and 8 %: 109.08, printed as 109 by a shop rounding down.
    QCOMPARE(*master.recordPrinted(
                 {{listed.jan, listed.maker, listed.productName, listed.spec, listed.price},
                  {net.jan, net.maker, net.productName, net.spec,
                   priceForLabel(net, TaxRounding::Down)}},
                 1000, TaxRounding::Down),
             2);
    QCOMPARE(waitingJans(TaxRounding::Down), QStringList{});
    // The label's price is the shop's rounding of the tax-exclusive one: rounding up it is 110.
    QCOMPARE(waitingJans(TaxRounding::Up), QStringList{net.jan});

    // A new price, a new spec: waiting again; the same texts stored again: not.
    Product repriced = *master.find(listed.jan);
    repriced.price = QStringLiteral("160");
    QVERIFY(master.store(repriced));
    // A sheet saved with the price the label showed keeps the product as it was printed.
    Product label = net;
    // The label's 109 is what 101 yen at 8 % gives when rounded down. The stored tax therefore
    // stays, the label price is unchanged and the product does not wait again.
    label.price = QStringLiteral("109");
    QVERIFY(master.storeLabelTexts({label}, TaxRounding::Down, 2000));
    QCOMPARE(waitingJans(TaxRounding::Down), QStringList{listed.jan});
    Product spec = *master.find(net.jan);
    spec.spec = QStringLiteral("6枚");
    QVERIFY(master.store(spec));
    QCOMPARE(waitingJans(TaxRounding::Down), (QStringList{listed.jan, net.jan}));
}

// Four labels go in and one is recorded. The tea matches its stored texts; the rice was printed at
// 999 while the master says 150; the third JAN is invalid and the fourth unknown. The last three
// are passed over without failing the call.
void TestProductMaster::recordsOnlyWhatWasPrinted()
{
    ProductMaster master;
    QVERIFY(master.open(connection()).usable());
    const Product tea = product(sampleJan(1), QStringLiteral("お茶"));
    const Product rice = product(sampleJan(2), QStringLiteral("米"));
    QVERIFY(master.store(tea));
    QVERIFY(master.store(rice));
    // Another terminal changed the rice after the job chose it: its old texts are not recorded.
    const std::optional<int> recorded = master.recordPrinted(
        {{tea.jan, tea.maker, tea.productName, tea.spec, tea.price},
         {rice.jan, rice.maker, rice.productName, rice.spec, QStringLiteral("999")},
         {QStringLiteral("4901234567890"), {}, {}, {}, {}},
         {sampleJan(9), {}, {}, {}, {}}},
        1234, TaxRounding::Down);
    QCOMPARE(recorded, std::optional<int>(1));
    QCOMPARE(master.find(tea.jan)->printedAt, 1234);
    QCOMPARE(master.find(tea.jan)->printedPrice, tea.price);
    QCOMPARE(master.find(rice.jan)->printedAt, 0);
    QCOMPARE(master.count(), 2);  // a JAN it does not know is not added
    QCOMPARE(master.waitingProducts(TaxRounding::Down)->size(), 1);
}

// Two processes lock overlapping rows at the same moment, so a deadlock or a label recorded with
// the wrong texts would come to light. The outcome for a repriced product depends on who reaches
// it first, and the checks allow for both orders.
void TestProductMaster::twoTerminalsRecordAtOnce()
{
    if (m_engine != MasterEngine::PostgreSQL)
        QSKIP("Terminals sharing a master: the PostgreSQL run");
    constexpr int kCount = 400;
    {
        ProductMaster master;
        QVERIFY(master.open(connection()).usable());
        QVERIFY(master.importProducts(numbered(kCount)).committed);
    }
    // Two processes at once: one records a job of every product as printed; the other changes
    // the price of every other product while it does, one product per transaction.
    int go[2];
    // The pipe is the starting gate: both children block reading it until the parent has created
    // the two of them, so neither gets far ahead of the other.
    QVERIFY(::pipe(go) == 0);
    // A terminal waits for the rows the other holds as a command does, without the short lock
    // budget of these tests: a slow build (the sanitizers) must not turn a wait into a failure.
    MasterConnection c = connection();
    c.busyTimeoutMs = 60000;
    // Starts one child and returns its process id to the parent. The child leaves through _exit(),
    // which runs no destructors and so does not shut down the raw server connection it inherited
    // from the parent. Code 1 means a failed write, 2 a master that did not open and 3 a broken
    // gate.
    const auto child = [&](bool printer) {
        const pid_t pid = ::fork();
        if (pid != 0)
            return pid;
        char byte = 0;
        if (::read(go[0], &byte, 1) != 1)
            ::_exit(3);
        // Opened after the fork, because two processes cannot share one server connection.
        ProductMaster master;
        if (!master.open(c).usable())
            ::_exit(2);
        const QList<Product> products = numbered(kCount);
        if (printer) {
            QList<PrintedLabel> job;
            for (const Product &p : products)
                job.append({p.jan, p.maker, p.productName, p.spec, p.price});
            ::_exit(master.recordPrinted(job, 1000, TaxRounding::Down) ? 0 : 1);
        }
        // Takes the even positions only, 200 of the 400 products, and stores them one by one so
        // that locks are taken and released all through the other child's job.
        for (qsizetype i = 0; i < products.size(); i += 2) {
            Product p = products.at(i);
            p.price = QStringLiteral("160");
            if (!master.store(p))
                ::_exit(1);
        }
        ::_exit(0);
    };
    const pid_t printer = child(true);
    const pid_t changer = child(false);
    QVERIFY(printer > 0 && changer > 0);
    // One byte for each child. They are written only after both forks, so the two start together.
    QVERIFY(::write(go[1], "gg", 2) == 2);
    ::close(go[0]);
    ::close(go[1]);
    for (const pid_t pid : {printer, changer}) {
        int status = -1;
        QVERIFY(::waitpid(pid, &status, 0) == pid);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
    }
    ProductMaster master;
    QVERIFY(master.open(connection()).usable());
    const QList<Product> all = master.allProducts().value();
    QCOMPARE(all.size(), kCount);
    int recorded = 0;
    for (const Product &p : all) {
        // Recorded only with the texts it was printed with; a changed one waits.
        if (p.printedAt != 0) {
            ++recorded;
            // The printer's labels all say 150. A product already changed to 160 when its label is
            // checked must not be recorded, so no recorded price can be anything else.
            QCOMPARE(p.printedPrice, QStringLiteral("150"));
        }
    }
    QVERIFY(recorded >= kCount / 2);  // every product the other terminal left alone
    // Exactly the repriced ones wait: printed at 150 before the change, or never recorded.
    const QList<Product> waiting = master.waitingProducts(TaxRounding::Down).value();
    QCOMPARE(waiting.size(), kCount / 2);
    for (const Product &p : waiting)
        QVERIFY2(p.price == QStringLiteral("160"), qPrintable(p.jan));
}

// Six products on five shelves and one on none are chosen by department, shelf range, JAN list or
// a mixture. The expected text joins the shelves in the order returned, so an empty part stands
// for the product without a shelf.
void TestProductMaster::choosesInShelfOrder_data()
{
    QTest::addColumn<QStringList>("departments");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("jans");  // empty: any JAN
    QTest::addColumn<QString>("shelves");   // of the products chosen, in order
    // Numbers within a shelf compare as numbers, so A-9 and its sub-shelf A-9-1 come before Ａ-10,
    // whose full-width letter sorts like an ordinary A. The closing comma is the product without a
    // shelf, which comes last.
    QTest::newRow("all") << QStringList{} << QString() << QString() << QStringList{}
                         << QStringLiteral("A-2,A-9,A-9-1,Ａ-10,B-1,");
    QTest::newRow("one department") << QStringList{QStringLiteral("2")} << QString() << QString()
                                    << QStringList{} << QStringLiteral("A-9,B-1");
    QTest::newRow("two departments")
        << QStringList{QStringLiteral("1"), QStringLiteral("2")} << QString() << QString()
        << QStringList{} << QStringLiteral("A-2,A-9,A-9-1,B-1");
    // The end of the range takes in what lies beneath it: A-9-1 is chosen along with A-9, while
    // A-2 is below the range and Ａ-10 above it.
    QTest::newRow("shelf range takes the shelves under its end")
        << QStringList{} << QStringLiteral("A-3") << QStringLiteral("A-9") << QStringList{}
        << QStringLiteral("A-9,A-9-1");
    // The lower-case half-width a-10 has to meet the stored full-width Ａ-10. A range with only a
    // start runs to the last shelf but leaves out the product that has none.
    QTest::newRow("shelf range from only") << QStringList{} << QStringLiteral("a-10") << QString()
                                           << QStringList{} << QStringLiteral("Ａ-10,B-1");
    // The list names the B-1 product before the A-2 one, yet the result follows the shelves. The
    // full-width JAN belongs to the product without a shelf, and the text that is no JAN is passed
    // over without an error.
    QTest::newRow("JAN list in shelf order")
        << QStringList{} << QString() << QString()
        << QStringList{sampleJan(5), sampleJan(1), QStringLiteral("４５００００００００００１"),
                       QStringLiteral("not a JAN")}
        << QStringLiteral("A-2,B-1,");
    // Conditions narrow each other: of the two listed products only the one on B-1 belongs to
    // department 2.
    QTest::newRow("JAN list and department")
        << QStringList{QStringLiteral("2")} << QString() << QString()
        << QStringList{sampleJan(5), sampleJan(1)} << QStringLiteral("B-1");
}

void TestProductMaster::choosesInShelfOrder()
{
    QFETCH(QStringList, departments);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QStringList, jans);
    QFETCH(QString, shelves);
    ProductMaster master;
    QVERIFY(master.open(connection()).usable());
    const QList<std::pair<QString, QString>> placed = {
        {QStringLiteral("B-1"), QStringLiteral("2")},
        {QStringLiteral("A-2"), QStringLiteral("1")},
        {QStringLiteral("Ａ-10"), QStringLiteral("3")},
        {QStringLiteral("A-9"), QStringLiteral("2")},
        {QString(), QStringLiteral("3")},
        {QStringLiteral("A-9-1"), QStringLiteral("1")}};
    // sampleJan(5) is on B-1, sampleJan(1) on A-2, sampleJan(0) on no shelf.
    const QList<int> numbers = {5, 1, 3, 4, 0, 2};
    // Stores the products in neither JAN nor shelf order, so that the expected order can come only
    // from the master. Place i goes to sampleJan(numbers[i]); the first, for example, puts
    // sampleJan(5) on B-1 in department 2.
    for (qsizetype i = 0; i < placed.size(); ++i) {
        Product p = product(sampleJan(numbers.at(i)), QStringLiteral("品%1").arg(i));
        p.shelf = placed.at(i).first;
        p.department = placed.at(i).second;
        QVERIFY(master.store(p));
    }
    ProductChoice choice;
    choice.departments = departments;
    choice.shelfFrom = from;
    choice.shelfTo = to;
    // An empty list in the data means that JANs are no condition, so the choice is left at its
    // default rather than given an empty list, which would name no product.
    if (!jans.isEmpty())
        choice.jans = jans;
    const std::optional<QList<Product>> chosen = master.chooseProducts(choice, TaxRounding::Down);
    QVERIFY2(chosen, qPrintable(master.lastError()));
    QStringList got;
    for (const Product &p : *chosen)
        got.append(p.shelf);
    QCOMPARE(got.join(u','), shelves);
    if (departments.isEmpty() && from.isEmpty() && jans.isEmpty())
        QCOMPARE(master.allProducts()->size(), placed.size());
}

// Changes the rate 8 to 0 for department 1, then 8 to 10 everywhere. What happens to a price
// depends on whether the price before tax is known, and each product whose rate changed must wait
// for a new label.
void TestProductMaster::changesTaxRate()
{
    ProductMaster master;
    QVERIFY(master.open(connection()).usable());
    // Food at 8 % in department 1: one listed before tax, one with tax and its net price known,
    // one with tax only; a 10 % product; an 8 % product of another department.
    Product net = withTax(product(sampleJan(1), QStringLiteral("パン")), 101, 8);
    net.priceIncludesTax = false;
    net.department = QStringLiteral("1");
    // Holds both prices in agreement: 200 yen at 8 % is 216. When the rate changes, the listed
    // price has to be worked out again from the 200.
    Product both = withTax(product(sampleJan(2), QStringLiteral("米")), 200, 8);
    both.price = QStringLiteral("216");
    both.department = QStringLiteral("1");
    Product listed = product(sampleJan(3), QStringLiteral("卵"));
    listed.taxRate = 8;
    listed.department = QStringLiteral("1");
    Product ten = withTax(product(sampleJan(4), QStringLiteral("酒")), 1000, 10);
    ten.department = QStringLiteral("1");
    Product other = withTax(product(sampleJan(5), QStringLiteral("茶")), 100, 8);
    other.priceIncludesTax = false;
    other.department = QStringLiteral("2");
    for (const Product &p : {net, both, listed, ten, other}) {
        QVERIFY(master.store(p));
        QVERIFY(master.recordPrinted(
            {{p.jan, p.maker, p.productName, p.spec, priceForLabel(p, TaxRounding::Down)}}, 10,
            TaxRounding::Down));
    }
    // Starting with nothing waiting means that what waits later does so because of the rate change
    // alone.
    QVERIFY(master.waitingProducts(TaxRounding::Down)->isEmpty());

    // Three products are in department 1 at 8 %. The one at 10 % and the one in department 2 do
    // not meet both conditions and keep their rates, as checked below.
    QCOMPARE(master.changeTaxRate(8, 0, QStringLiteral("1"), TaxRounding::Down),
             std::optional<qint64>(3));
    QCOMPARE(priceForLabel(*master.find(net.jan), TaxRounding::Down), QStringLiteral("101"));
    // At 0 % the listed price falls from 216 to the net price of 200.
    QCOMPARE(master.find(both.jan)->price, QStringLiteral("200"));
    QCOMPARE(master.find(listed.jan)->price, listed.price);  // no price before tax to go from
    QCOMPARE(master.find(listed.jan)->taxRate, std::optional<int>(0));
    QCOMPARE(master.find(ten.jan)->taxRate, std::optional<int>(10));
    QCOMPARE(master.find(other.jan)->taxRate, std::optional<int>(8));
    QStringList waiting;
    const QList<Product> products = master.waitingProducts(TaxRounding::Down).value();
    for (const Product &p : products)
        waiting.append(p.jan);
    waiting.sort();
    // The egg waits as well, although its price text is still 150: the change of rate is enough to
    // ask for a new label.
    QCOMPARE(waiting, (QStringList{net.jan, both.jan, listed.jan}));
    // Every department; then nothing is left at 8 %.
    QCOMPARE(master.changeTaxRate(8, 10, QString(), TaxRounding::HalfUp), std::optional<qint64>(1));
    QCOMPARE(priceForLabel(*master.find(other.jan), TaxRounding::HalfUp), QStringLiteral("110"));
    // Finding nothing to change is a success with the count 0, unlike the next call, where a rate
    // of 101 is refused and gives no count.
    QCOMPARE(master.changeTaxRate(8, 10, QString(), TaxRounding::HalfUp), std::optional<qint64>(0));
    QVERIFY(!master.changeTaxRate(8, 101, QString(), TaxRounding::Down));
}

// The same refusal in two languages must give the same code, because the wording follows the
// server's locale while the SQLSTATE does not. The other rows hold codes or texts that must not
// lead to a question for the password unless they concern the login.
void TestProductMaster::passwordKnownByItsSqlState_data()
{
    QTest::addColumn<QString>("message");  // as libpq writes it with verbose errors
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("password");
    QTest::newRow("English") << QStringLiteral(
        "connection to server at \"127.0.0.1\", port 5432 failed: FATAL:  28P01: password "
        "authentication failed for user \"shop\"")
                             << QStringLiteral("28P01") << true;
    QTest::newRow("Japanese") << QStringLiteral(
        "サーバー \"127.0.0.1\"、ポート 5432 への接続に失敗しました: 致命的エラー:  28P01:  "
        "ユーザー\"shop\"のパスワード認証に失敗しました")
                              << QStringLiteral("28P01") << true;
    QTest::newRow("not allowed without one")
        << QStringLiteral("FATAL:  28000: no pg_hba.conf entry for host \"10.0.0.2\"")
        << QStringLiteral("28000") << true;
    QTest::newRow("no such database")
        << QStringLiteral("致命的エラー:  3D000: データベース\"shop\"は存在しません")
        << QStringLiteral("3D000") << false;
    // A connection refused by the network never reached a server, so the message carries no
    // SQLSTATE, and its port number must not be mistaken for one.
    QTest::newRow("no server") << QStringLiteral(
        "connection to server at \"127.0.0.1\", port 5432 failed: Connection refused")
                               << QString() << false;
}

// Checks the two steps separately: sqlStateOf() takes the code out of the message, and
// passwordSqlState() decides whether that code calls for a password. A message without a code is
// compared as empty text.
void TestProductMaster::passwordKnownByItsSqlState()
{
    QFETCH(QString, message);
    QFETCH(QString, state);
    QFETCH(bool, password);
    QCOMPARE(sqlStateOf(message).value_or(QString()), state);
    QCOMPARE(passwordSqlState(state), password);
}

// Three passwords for the role that needs one, with whether the master opens and whether the
// server itself does the refusing. The right password comes from the environment, and adding a
// letter to it is sure to make it wrong.
void TestProductMaster::serverRefusingThePasswordAsksForIt_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("opens");
    // Only a wrong password reaches the server's own words; none is refused by libpq itself.
    QTest::addColumn<bool>("serverRefuses");
    const QString right = qEnvironmentVariable("SHELFLABELS_TEST_PGPASSWORD");
    QTest::newRow("wrong password") << QString(right + QStringLiteral("x")) << false << true;
    QTest::newRow("no password") << QString() << false << false;
    QTest::newRow("right password") << right << true << false;
}

// First checks what the master makes of the password, then, for the wrong one, fetches the
// driver's own message to show that the master recognised the refusal without relying on English
// words.
void TestProductMaster::serverRefusingThePasswordAsksForIt()
{
    if (m_engine != MasterEngine::PostgreSQL)
        QSKIP("A server's password: the PostgreSQL run");
    if (qEnvironmentVariableIsEmpty("SHELFLABELS_TEST_PGPWUSER"))
        QSKIP("No password role on the server: ./test.sh makes one and sets "
              "SHELFLABELS_TEST_PGPWUSER and SHELFLABELS_TEST_PGPASSWORD");
    QFETCH(QString, password);
    QFETCH(bool, opens);
    QFETCH(bool, serverRefuses);
    MasterConnection c = connection();
    c.user = qEnvironmentVariable("SHELFLABELS_TEST_PGPWUSER");
    // The test server has a database named like this role, so the password is the only thing that
    // can stand in the way.
    c.database = c.user;
    c.password = password;
    {
        ProductMaster master;
        const MasterOpenResult opened = master.open(c);
        if (opens) {
            QVERIFY2(opened.usable(), qPrintable(opened.message));
        } else {
            // What makes the window ask again, not the message of a server out of reach.
            QCOMPARE(opened.status, MasterOpenStatus::PasswordNeeded);
            QVERIFY2(opened.message.contains(QStringLiteral("パスワードが必要です")),
                     qPrintable(opened.message));
        }
    }
    if (!serverRefuses)
        return;
    QString refusal;
    {
        // A plain Qt connection with the same settings, since the master reports only its own
        // message. The block lets the handle go before the connection name is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("pw"));
        db.setHostName(c.host);
        db.setPort(c.port);
        db.setUserName(c.user);
        db.setDatabaseName(c.database);
        db.setPassword(password);
        QVERIFY(!db.open());
        refusal = db.lastError().text();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("pw"));
    // The master's answer has already been checked above. Only the comparison of wording needs a
    // server that speaks Japanese, so an English one skips the rest of this row.
    if (qEnvironmentVariable("SHELFLABELS_TEST_PGLANG") != QLatin1String("ja"))
        QSKIP(qPrintable(QStringLiteral("The server speaks English (no ja_JP.UTF-8 locale to "
                                        "start it in); the refusal was: ")
                         + refusal));
    // The refusal is recognised by its code, not by words the master could not read.
    QVERIFY2(refusal.contains(QStringLiteral("パスワード")), qPrintable(refusal));
    QVERIFY2(!refusal.contains(QLatin1String("password authentication")), qPrintable(refusal));
}

// Checks the text for a server whose host or port is left out. The first part only builds strings;
// the second makes a connection fail to see the same text in the message, and needs just the
// driver, so it can run in the SQLite run too.
void TestProductMaster::serverNamedWithoutAnEmptyHostOrPort()
{
    MasterConnection c;
    c.host = QStringLiteral("db.shop");
    QCOMPARE(serverName(c), QStringLiteral("db.shop"));
    c.port = 5433;
    QCOMPARE(serverName(c), QStringLiteral("db.shop:5433"));
    c.host.clear();
    // An empty host means the local socket and is named as this computer, so the text never begins
    // with a bare colon.
    QCOMPARE(serverName(c), QStringLiteral("(このコンピュータ)") + QStringLiteral(":5433"));
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        QSKIP("Qt's QPSQL driver (libqt6sql6-psql) is not installed");
    // No server on this computer's socket at port 1: the message names no empty host.
    c.engine = MasterEngine::PostgreSQL;
    c.port = 1;
    c.database = QStringLiteral("shop");
    ProductMaster master;
    const MasterOpenResult opened = master.open(c);
    QCOMPARE(int(opened.status), int(MasterOpenStatus::Unavailable));
    // Looks for the server name inside the whole sentence, since the message is put together
    // elsewhere; the check after it rules out the form with an empty host.
    QVERIFY2(opened.message.contains(QStringLiteral("サーバー (このコンピュータ):1 に")),
             qPrintable(opened.message));
    QVERIFY(!opened.message.contains(QStringLiteral("サーバー :")));
}

// With port 0 the master must leave the port to libpq, which takes it from PGPORT. Pointing PGPORT
// at the test server makes a successful open prove it.
void TestProductMaster::emptyPortIsLibpqsOwn()
{
    if (m_engine != MasterEngine::PostgreSQL)
        QSKIP("A server's port: the PostgreSQL run");
    MasterConnection c = connection();
    c.port = 0;
    // The port libpq finds in PGPORT: the private server's, which is not 5432.
    const QByteArray before = qgetenv("PGPORT");
    qputenv("PGPORT", qgetenv("SHELFLABELS_TEST_PGPORT"));
    ProductMaster master;
    const MasterOpenResult opened = master.open(c);
    // Restored before the result is checked, because a failing QVERIFY2 returns at once and would
    // leave the changed variable to the later cases. A null value means that it was not set
    // before, which is different from being set to empty text.
    if (before.isNull())
        qunsetenv("PGPORT");
    else
        qputenv("PGPORT", before);
    QVERIFY2(opened.usable(), qPrintable(opened.message));
    QVERIFY(master.store(product(kJan, QStringLiteral("お茶"))));
}

namespace {

// Lives outside the test class because a Qt message handler is a plain function without an object
// to store into.
QStringList g_messages;

// Collects each message and prints nothing, so text routed through Qt cannot end up in the
// captured standard error and be counted twice.
void keepMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_messages.append(message);
}

}  // namespace

// A trigger makes the server warn during an ordinary insert. The warning may appear neither on
// standard error nor among Qt's messages, the two ways it could leak out, but the master must
// still offer it through serverNotice().
void TestProductMaster::serverNoticesNeverReachStandardError()
{
    if (m_engine != MasterEngine::PostgreSQL)
        QSKIP("A server's notice: the PostgreSQL run");
    exec(QStringLiteral(
        "CREATE OR REPLACE FUNCTION warn_on_insert() RETURNS trigger LANGUAGE plpgsql AS $$ "
        "BEGIN RAISE WARNING 'terminating connection because of crash of another server "
        "process'; RETURN NEW; END $$"));
    ProductMaster master;
    QVERIFY(master.open(connection()).usable());
    // Added after the master has opened, because the products table does not exist before that.
    exec(QStringLiteral("CREATE TRIGGER warn BEFORE INSERT ON products FOR EACH ROW "
                        "EXECUTE FUNCTION warn_on_insert()"));
    // Standard error into a file, and Qt's messages kept, while the server warns.
    QTemporaryFile captured;
    QVERIFY(captured.open());
    // Pushes earlier buffered output to the real standard error first; otherwise it would land in
    // the captured file. The flush after the store does the reverse and gets late output into the
    // file before the switch back.
    fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    QVERIFY(::dup2(captured.handle(), STDERR_FILENO) >= 0);
    g_messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepMessage);
    // The result is kept for later instead of being checked here. A failing check would return
    // with standard error still redirected and the test's message handler still installed.
    const bool stored = master.store(product(kJan, QStringLiteral("お茶")));
    qInstallMessageHandler(previous);
    fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    QVERIFY(stored);
    captured.seek(0);
    const QByteArray written = captured.readAll();
    // Looks for one word of the warning rather than for an empty file, so unrelated output does
    // not fail the case.
    QVERIFY2(!written.contains("terminating"), written.constData());
    QVERIFY2(g_messages.filter(QStringLiteral("terminating")).isEmpty(),
             qPrintable(g_messages.join(u'\n')));
    QVERIFY(master.serverNotice().contains(QStringLiteral("terminating connection")));
    exec(QStringLiteral("DROP TRIGGER warn ON products"));
}

// The database claims a schema one version above what the master knows. A local file is moved
// aside and replaced by a new master, while a shared server is refused and left as it is.
void TestProductMaster::newerSchema()
{
    {
        ProductMaster master;
        QVERIFY(master.open(connection()).usable());
        QVERIFY(master.store(product(kJan, QStringLiteral("お茶"))));
    }
    exec(QStringLiteral("UPDATE schema_version SET version = %1")
             .arg(ProductMaster::kSchemaVersion + 1));
    // Closes the raw connection before the master opens, so that the file is not still held open
    // when it is moved aside.
    cleanup();

    ProductMaster master;
    const MasterOpenResult opened = master.open(connection());
    if (m_engine == MasterEngine::SQLite) {
        // The newer file is kept whole beside a new master.
        QCOMPARE(int(opened.status), int(MasterOpenStatus::Recreated));
        QVERIFY(opened.movedTo.contains(QStringLiteral("products.newer-")));
        QVERIFY(QFileInfo::exists(opened.movedTo));
        QVERIFY(opened.message.contains(QStringLiteral("新しい版")));
        QCOMPARE(master.count(), 0);
        QVERIFY(master.store(product(kJan, QStringLiteral("新"))));
    } else {
        // A shared server's master belongs to every PC: it is never touched, only refused.
        QCOMPARE(int(opened.status), int(MasterOpenStatus::Unavailable));
        QVERIFY(opened.message.contains(QStringLiteral("新しい版")));
        QVERIFY(!master.isOpen());
        QSqlQuery q(raw());
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM products")) && q.next());
        // The product stored at the start is still there, which shows that the refusal did not
        // clear the server's table.
        QCOMPARE(q.value(0).toInt(), 1);
    }
}

// A lock held by someone else has to become an error message after the short wait, for a single
// store and for an import, and must do no lasting harm: the same master stores again once the lock
// is gone.
void TestProductMaster::lockedDatabaseIsReported()
{
    ProductMaster master;
    QVERIFY(master.open(connection()).usable());
    // Another program holds the write lock for longer than the master waits.
    QSqlDatabase other = raw();
    QSqlQuery lock(other);
    if (m_engine == MasterEngine::SQLite) {
        // IMMEDIATE takes SQLite's write lock at once, where a plain BEGIN would wait for the
        // first write.
        QVERIFY(lock.exec(QStringLiteral("BEGIN IMMEDIATE")));
        QVERIFY(lock.exec(QStringLiteral("INSERT INTO products (jan) VALUES ('49012347')")));
    } else {
        QVERIFY(other.transaction());
        // This mode conflicts with every other table lock, reads included. It lasts only until the
        // transaction ends, hence the transaction opened just before.
        QVERIFY(lock.exec(QStringLiteral("LOCK TABLE products IN ACCESS EXCLUSIVE MODE")));
    }
    QVERIFY(!master.store(product(kJan, QStringLiteral("お茶"))));
    QVERIFY(!master.lastError().isEmpty());
    if (m_engine == MasterEngine::SQLite)
        QVERIFY(master.lastError().contains(QStringLiteral("使用中")));
    QVERIFY(!master.importProducts({product(kJan, QStringLiteral("お茶"))}).committed);
    if (m_engine == MasterEngine::SQLite) {
        QVERIFY(lock.exec(QStringLiteral("ROLLBACK")));
        // Opening a file another program holds exclusively waits, then says so.
        const QString heldPath = dir_.filePath(QStringLiteral("held%1.sqlite").arg(caseNumber_));
        {
            QSqlDatabase held =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("held"));
            held.setDatabaseName(heldPath);
            QVERIFY(held.open());
            QSqlQuery hold(held);
            // Writing a table first makes this an existing database with contents, so the master
            // meets a real file in use and not an empty one.
            QVERIFY(hold.exec(QStringLiteral("CREATE TABLE other (x INTEGER)")));
            // The new file is not in WAL mode, so an exclusive transaction shuts out readers too,
            // and the master cannot even look at the schema.
            QVERIFY(hold.exec(QStringLiteral("BEGIN EXCLUSIVE")));
            ProductMaster late;
            MasterConnection c = connection();
            // A file of its own, because the case's file is still open in the first master.
            c.sqlitePath = heldPath;
            const MasterOpenResult opened = late.open(c);
            QCOMPARE(int(opened.status), int(MasterOpenStatus::Locked));
            QVERIFY(opened.message.contains(QStringLiteral("使用中")));
            QVERIFY(QFileInfo::exists(heldPath));  // a locked master is never moved aside
            QVERIFY(hold.exec(QStringLiteral("ROLLBACK")));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("held"));
    } else {
        QVERIFY(other.rollback());
    }
    // Stores the same product that was refused above, through the same master, so the failed
    // attempts have left neither an open transaction nor a broken connection.
    QVERIFY(master.store(product(kJan, QStringLiteral("お茶"))));
}

void TestProductMaster::faultDuringAnImportKeepsTheMaster_data()
{
    QTest::addColumn<bool>("diskFull");
    QTest::newRow("program killed halfway") << false;
    QTest::newRow("disk full") << true;
}

// A child process imports 20001 rows and is stopped partway, by a kill signal or by a limit on
// file size that stands in for a full disk. The parent then opens the same master and must find
// exactly the one product stored before.
void TestProductMaster::faultDuringAnImportKeepsTheMaster()
{
    QFETCH(bool, diskFull);
    if (diskFull && m_engine != MasterEngine::SQLite)
        QSKIP("The server's disk is the server's; only the embedded file fills this disk");
    const Product known = product(kJan, QStringLiteral("元の品名"));
    {
        // The block closes this master before the fork, since an open SQLite connection must not
        // be carried into a child process.
        ProductMaster master;
        QVERIFY(master.open(connection()).usable());
        QVERIFY(master.store(known));
    }
    const MasterConnection c = connection();
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        if (diskFull) {
            // Writes past the limit fail with EFBIG; ignored, the signal would kill instead.
            std::signal(SIGXFSZ, SIG_IGN);
            // No file the child writes may grow beyond 256 KiB, which the import's data exceeds.
            // The limit holds for the child alone, so the parent can write normally afterwards.
            const rlimit limit{rlim_t{256} * 1024, rlim_t{256} * 1024};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        ProductMaster master;
        if (!master.open(c).usable())
            _exit(10);
        QList<Product> list;
        for (int i = 0; i < 20000; ++i)
            list.append(product(sampleJan(i), QStringLiteral("新しい商品%1").arg(i)));
        list.append(product(kJan, QStringLiteral("置き換え")));
        // SIGKILL cannot be caught, so no destructor or rollback runs, as after a power cut to the
        // program. It strikes at the first report of 10000 rows or more, when much has been sent
        // and nothing committed.
        const ImportOutcome outcome = master.importProducts(list, [diskFull](qsizetype done) {
            if (!diskFull && done >= 10000)
                raise(SIGKILL);
            return true;
        });
        // Only 0 is what the full disk should lead to: not committed, with a problem named. 11
        // means that it committed after all, 12 that it failed without a reason, and 10 above that
        // the master did not open. The killed child never gets this far.
        _exit(outcome.committed ? 11 : outcome.problem.isEmpty() ? 12 : 0);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    if (diskFull) {
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);  // failed, and said why
    } else {
        // An ordinary exit would mean that the import ended before the signal, and the case would
        // then have tested nothing.
        QVERIFY(WIFSIGNALED(status));
        QCOMPARE(WTERMSIG(status), SIGKILL);
    }
    // Nothing half-imported, and the file is whole: opened as it is, not moved aside.
    ProductMaster master;
    QCOMPARE(int(master.open(connection()).status), int(MasterOpenStatus::Opened));
    QCOMPARE(master.count(), 1);
    QCOMPARE(master.find(kJan), std::optional<Product>(known));
    QVERIFY(master.store(product(sampleJan(1), QStringLiteral("後から"))));
}

// The numbers choose the kind of damage in the case below: the contents replaced by other text,
// the end cut off, or a stretch in the middle overwritten.
void TestProductMaster::damagedFileMovedAside_data()
{
    QTest::addColumn<int>("damage");
    QTest::newRow("not a database") << 0;
    QTest::newRow("truncated") << 1;
    QTest::newRow("pages overwritten") << 2;
}

// Damages a closed master file in one of three ways and expects open() to notice, move the file
// aside under a dated name and start an empty master in its place.
void TestProductMaster::damagedFileMovedAside()
{
    if (m_engine != MasterEngine::SQLite)
        QSKIP("A server's database is no file of this program");
    QFETCH(int, damage);
    {
        ProductMaster master;
        QVERIFY(master.open(connection()).usable());
        QList<Product> many;
        // Enough rows to make the file larger than the 32768 bytes checked below, so that cutting
        // or overwriting at its middle hits pages in use.
        for (int i = 0; i < 3000; ++i)
            many.append(product(sampleJan(i), QStringLiteral("商品%1").arg(i)));
        QVERIFY(master.importProducts(many).committed);
    }
    // The master checkpointed its journal when it closed; make sure, so the damage goes into
    // the file itself.
    QSqlQuery(raw()).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    // No connection may be open while the file is changed by hand, or its cached pages and journal
    // could hide or undo the damage.
    cleanup();
    QFile file(caseFile_);
    QVERIFY(file.open(QIODevice::ReadWrite));
    const qint64 size = file.size();
    QVERIFY(size > 32768);
    if (damage == 0) {
        QVERIFY(file.resize(0));
        // Plain CSV text, without the header an SQLite file begins with, as if a list had been
        // saved over the master.
        file.write(QByteArray("JAN,品名\r\n4901234567894,お茶\r\n").repeated(100));
    } else if (damage == 1) {
        // Half the size plus 100 bytes never falls on a page boundary, so the file ends in the
        // middle of a page.
        QVERIFY(file.resize(size / 2 + 100));
    } else {
        file.seek(size / 2);
        // The 8192 bytes go into the middle and leave the header at the start intact. The file
        // still looks like a database, so the damage shows only when the pages themselves are
        // read.
        file.write(QByteArray(8192, '\x5A'));
    }
    file.close();
    // Taken before the master opens the file, to compare with the one moved aside: the damaged
    // data must be kept in full, not repaired or shortened.
    const qint64 damagedSize = QFileInfo(caseFile_).size();

    ProductMaster master;
    const MasterOpenResult opened = master.open(connection());
    QCOMPARE(int(opened.status), int(MasterOpenStatus::Recreated));
    QVERIFY(opened.message.contains(QStringLiteral("壊れていた")));
    // The dated name, beside the new file.
    QVERIFY2(QRegularExpression(QStringLiteral("/products\\.damaged-\\d{8}-\\d{6}\\.sqlite$"))
                 .match(opened.movedTo)
                 .hasMatch(),
             qPrintable(opened.movedTo));
    QCOMPARE(QFileInfo(opened.movedTo).size(), damagedSize);
    QCOMPARE(master.count(), 0);
    QVERIFY(master.store(product(kJan, QStringLiteral("お茶"))));
    QCOMPARE(master.find(kJan)->productName, QStringLiteral("お茶"));
}

// Runs the fixture once for the engine named in the environment, SQLite unless it says postgresql,
// so testing both engines takes two runs of the program.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bool postgres =
        qEnvironmentVariable("SHELFLABELS_TEST_ENGINE") == QLatin1String("postgresql");
    TestProductMaster test(postgres ? MasterEngine::PostgreSQL : MasterEngine::SQLite);
    const int failed = QTest::qExec(&test, argc, argv);
    // Exit code 77 is the usual sign for a skipped test, known from Automake. It is used only when
    // initTestCase() gave up on the whole run; single skipped cases leave the result at 0.
    if (failed == 0 && test.skippedAll)
        return 77;
    return failed;
}

#include "tst_productmaster.moc"

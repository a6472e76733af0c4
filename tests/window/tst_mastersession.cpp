// The window's product master when it cannot reach its data: a real SQLite file held by another
// writer and a private PostgreSQL server stopped and started under a running session. It says
// so in the status bar, never waits long while the clerk types, tells every command that cannot
// run, and is tried again after a short pause instead of being given up for the session.

#include "EntryWindowDriver.h"
#include "SampleJans.h"
#include "ScriptedProductDialogs.h"
#include "SilentListener.h"
#include "startup/Startup.h"
#include "window/ProductMasterSession.h"

#include <QAction>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace shelflabels;

namespace {

const QString kTea = QStringLiteral("4901234567894");

Product tea()
{
    Product p;
    p.jan = kTea;
    p.maker = QStringLiteral("伊藤園");
    p.productName = QStringLiteral("おーいお茶");
    p.price = QStringLiteral("150");
    return p;
}

// Another program in the middle of a write, as an import holds the file: its write lock is
// held until release().
class Writer {
public:
    explicit Writer(const QString &path)
    {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("writer"));
        m_db.setDatabaseName(path);
        m_held = m_db.open() && QSqlQuery(m_db).exec(QStringLiteral("BEGIN IMMEDIATE"))
                 && QSqlQuery(m_db).exec(QStringLiteral("DELETE FROM products WHERE jan = ''"));
    }
    ~Writer() { release(); }
    bool held() const { return m_held; }
    void release()
    {
        if (m_db.isOpen()) {
            QSqlQuery(m_db).exec(QStringLiteral("COMMIT"));
            m_db.close();
        }
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("writer"));
        m_held = false;
    }

private:
    QSqlDatabase m_db;
    bool m_held = false;
};

// A PostgreSQL server of the test's own, on a loopback port, that the test may stop and start
// without disturbing the server the other tests share.
class PrivateServer {
public:
    PrivateServer()
    {
        const QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql"))
                                         .entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString &version : versions) {
            const QString bin = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(version);
            if (QFileInfo(bin + QStringLiteral("/initdb")).isExecutable())
                m_bin = bin;
        }
        if (m_bin.isEmpty()) {
            m_problem = QStringLiteral("no PostgreSQL installed");
            return;
        }
        if (::geteuid() == 0) {
            // The server refuses to run as root.
            m_runAs = QProcess::execute(QStringLiteral("id"), {QStringLiteral("postgres")}) == 0
                          ? QStringLiteral("postgres")
                          : QStringLiteral("nobody");
            QProcess::execute(QStringLiteral("chown"), {m_runAs, m_dir.path()});
        }
        if (!run(QStringLiteral("initdb"),
                 {QStringLiteral("-D"), data(), QStringLiteral("-U"), QStringLiteral("shelflabels"),
                  QStringLiteral("--auth=trust"), QStringLiteral("-E"), QStringLiteral("UTF8"),
                  QStringLiteral("--no-locale")})) {
            m_problem = QStringLiteral("initdb failed");
            return;
        }
        for (int attempt = 0; attempt < 8 && m_port == 0; ++attempt) {
            const int port = 20000 + int(QRandomGenerator::global()->bounded(40000));
            if (start(port))
                m_port = port;
        }
        if (m_port == 0)
            m_problem = QStringLiteral("the server would not start");
    }
    ~PrivateServer()
    {
        if (m_port != 0)
            stop();
    }
    QString problem() const { return m_problem; }
    int port() const { return m_port; }
    bool stop()
    {
        return run(QStringLiteral("pg_ctl"),
                   {QStringLiteral("-D"), data(), QStringLiteral("-m"), QStringLiteral("fast"),
                    QStringLiteral("-w"), QStringLiteral("stop")});
    }
    bool start(int port = 0)
    {
        return run(QStringLiteral("pg_ctl"),
                   {QStringLiteral("-D"), data(), QStringLiteral("-l"),
                    m_dir.filePath(QStringLiteral("server.log")), QStringLiteral("-w"),
                    QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("-o"),
                    QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1")
                        .arg(port == 0 ? m_port : port)
                        .arg(m_dir.path()),
                    QStringLiteral("start")});
    }

private:
    QString data() const { return m_dir.filePath(QStringLiteral("data")); }
    bool run(const QString &tool, const QStringList &args) const
    {
        const QString program = m_bin + QLatin1Char('/') + tool;
        QProcess p;
        if (m_runAs.isEmpty())
            p.start(program, args);
        else
            p.start(QStringLiteral("runuser"),
                    QStringList{QStringLiteral("-u"), m_runAs, QStringLiteral("--"), program}
                        + args);
        return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit
               && p.exitCode() == 0;
    }

    QTemporaryDir m_dir;
    QString m_bin;
    QString m_runAs;
    QString m_problem;
    int m_port = 0;
};

ProductSettings sqliteSettings(const QString &path)
{
    ProductSettings s;
    s.connection.engine = MasterEngine::SQLite;
    s.connection.sqlitePath = path;
    // A command waits this long for the writer; short, so the test does not sit on it.
    s.connection.busyTimeoutMs = 300;
    return s;
}

// A session with a clock the test moves, and the status bar's text.
struct Session {
    ScriptedDialogs dialogs;
    ProductMasterSession session{dialogs};
    qint64 clock = 0;
    QString status = QStringLiteral("(never set)");

    explicit Session(const ProductSettings &settings)
    {
        session.setClock([this] { return clock; });
        session.setStatusReport([this](const QString &text) { status = text; });
        session.useSettings(settings);
    }
    void pauseIsOver() { clock += ProductMasterSession::kLongestRetryMs; }
};

LabelRecord janOnly(const QString &jan)
{
    LabelRecord r;
    r.jan = jan;
    return r;
}

LabelSheet sheetWith(const Product &p)
{
    LabelSheet sheet;
    record(sheet, 1).jan = p.jan;
    record(sheet, 1).productName = p.productName;
    return sheet;
}

}  // namespace

class TestMasterSession : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void lockedFileIsSaidAndTriedAgain();
    void serverStoppedAndStartedMidSession();
    void windowSaysSoInStatusBarAndCommands();
    void janBoxNeverWaitsForAServerThatDoesNotAnswer();
    void lookupFailureLeavesACommandsMasterAlone();
    void passwordIsAskedOnTheWindowsThread();

private:
    QTemporaryDir m_dir;
};

void TestMasterSession::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", m_dir.filePath(QStringLiteral("data")).toUtf8());
    setUpApplication(*qApp);
}

void TestMasterSession::lockedFileIsSaidAndTriedAgain()
{
    const QString path = m_dir.filePath(QStringLiteral("locked.sqlite"));
    {
        ProductMaster master;
        QVERIFY(master.open(sqliteSettings(path).connection).usable());
        QVERIFY(master.store(tea()));
    }
    Writer writer(path);
    QVERIFY(writer.held());

    Session s(sqliteSettings(path));
    // The lookup while the clerk types: nothing found, no message box in the way of typing,
    // the status bar says why.
    QVERIFY(!s.session.lookup(kTea));
    QCOMPARE(s.status, kMasterUnreachable);
    QVERIFY(s.dialogs.asked.isEmpty());
    // Every command that needs the master says it cannot run, with the reason.
    QVERIFY(!s.session.master());
    QCOMPARE(s.dialogs.asked.size(), 1);
    QCOMPARE(s.dialogs.asked.last().title, QStringLiteral("商品マスタ"));
    QVERIFY2(s.dialogs.asked.last().text.contains(QStringLiteral("他のプログラムが使用中")),
             qPrintable(s.dialogs.asked.last().text));
    s.session.recordLabels(sheetWith(tea()));
    QCOMPARE(s.dialogs.asked.size(), 2);
    QVERIFY(s.dialogs.asked.last().text.startsWith(
        QStringLiteral("ラベルの内容を商品マスタに書き込めませんでした。")));

    // The import ends; within the pause nothing is knocked at again, after it the master is
    // back without a word from the clerk.
    writer.release();
    QVERIFY(!s.session.lookup(kTea));
    QCOMPARE(s.status, kMasterUnreachable);
    s.pauseIsOver();
    const std::optional<Product> found = s.session.lookup(kTea);
    QVERIFY(found);
    QCOMPARE(found->maker, QStringLiteral("伊藤園"));
    QCOMPARE(s.status, QString());
    QCOMPARE(s.dialogs.asked.size(), 2);

    // A lookup waits for a lock no longer than typing may be held up; a command as long as
    // the settings say.
    QVERIFY(s.session.openMaster());
    QCOMPARE(s.session.openMaster()->busyTimeout(), ProductMasterSession::kLookupWaitMs);
    QVERIFY(s.session.master());
    QCOMPARE(s.session.openMaster()->busyTimeout(), 300);
    QVERIFY(s.session.lookup(kTea));
    QCOMPARE(s.session.openMaster()->busyTimeout(), ProductMasterSession::kLookupWaitMs);

    // The JAN box's lookup on its own thread and connection behaves the same: the lock is said
    // in the status bar, within the pause nothing is asked, after it the product comes.
    Writer again(path);
    QVERIFY(again.held());
    int answers = 0;
    const auto count = [&answers](const Product &) { ++answers; };
    QVERIFY(s.session.lookupLater(kTea, count));
    QCOMPARE(s.session.lookupsPending(), 1);
    s.session.waitForLookups();
    QCOMPARE(s.session.lookupsPending(), 0);
    QCOMPARE(answers, 0);
    QCOMPARE(s.status, kMasterUnreachable);
    QVERIFY(!s.session.lookupLater(kTea, count));
    again.release();
    s.pauseIsOver();
    QThread *answeredOn = nullptr;
    QString maker;
    QVERIFY(s.session.lookupLater(kTea, [&](const Product &p) {
        answeredOn = QThread::currentThread();
        maker = p.maker;
    }));
    s.session.waitForLookups();
    // Handed out on the window's thread, never on the one that looked it up.
    QCOMPARE(answeredOn, qApp->thread());
    QCOMPARE(maker, QStringLiteral("伊藤園"));
    QCOMPARE(s.status, QString());
    QCOMPARE(s.dialogs.asked.size(), 2);
}

void TestMasterSession::serverStoppedAndStartedMidSession()
{
    PrivateServer server;
    if (!server.problem().isEmpty())
        QSKIP(qPrintable(QStringLiteral("no private PostgreSQL server: ") + server.problem()));
    ProductSettings settings;
    settings.connection.engine = MasterEngine::PostgreSQL;
    settings.connection.host = QStringLiteral("127.0.0.1");
    settings.connection.port = server.port();
    settings.connection.database = QStringLiteral("postgres");
    settings.connection.user = QStringLiteral("shelflabels");

    Session s(settings);
    ProductMaster *master = s.session.master();
    QVERIFY2(master, s.dialogs.asked.isEmpty() ? "" : qPrintable(s.dialogs.asked.last().text));
    QVERIFY(master->store(tea()));
    QVERIFY(s.session.lookup(kTea));
    QCOMPARE(s.status, QString());

    // Lost mid-session: said once in the status bar, not in a box at every JAN.
    QVERIFY(server.stop());
    QVERIFY(!s.session.lookup(kTea));
    QCOMPARE(s.status, kMasterUnreachable);
    s.pauseIsOver();
    QVERIFY(!s.session.lookup(kTea));
    QCOMPARE(s.status, kMasterUnreachable);
    QVERIFY(s.dialogs.asked.isEmpty());

    // Back again: the next lookup after the pause finds the product.
    QVERIFY(server.start());
    QVERIFY(!s.session.lookup(kTea));  // still within the pause of the last failure
    s.pauseIsOver();
    const std::optional<Product> found = s.session.lookup(kTea);
    QVERIFY(found);
    QCOMPARE(found->productName, QStringLiteral("おーいお茶"));
    QCOMPARE(s.status, QString());
    QVERIFY(s.dialogs.asked.isEmpty());
}

void TestMasterSession::windowSaysSoInStatusBarAndCommands()
{
    EntryWindowDriver d;
    ProductSettings settings = d.form.products().settings();
    settings.connection.busyTimeoutMs = 300;
    d.form.products().useSettings(settings);
    const QString path = settings.connection.sqlitePath;
    {
        ProductMaster master;
        QVERIFY(master.open(settings.connection).usable());
        QVERIFY(master.store(tea()));
    }
    Writer writer(path);
    QVERIFY(writer.held());
    auto *state = d.form.findChild<QLabel *>(QStringLiteral("商品マスタ状態"));
    QVERIFY(state);
    QVERIFY(state->text().isEmpty());

    d.typeAndEnter(kTea);
    d.form.products().waitForLookups();
    QCOMPARE(record(d.form.sheet(), 1).maker, QString());
    QCOMPARE(state->text(), kMasterUnreachable);
    QVERIFY(d.dialogs.asked.isEmpty());

    // The import says so before a file is chosen, instead of taking one and doing nothing.
    d.form.findChild<QAction *>(QStringLiteral("商品リストの取り込み"))->trigger();
    QCOMPARE(d.dialogs.fileFilters.size(), 0);
    QCOMPARE(d.dialogs.asked.size(), 1);
    QVERIFY(d.dialogs.asked.last().text.startsWith(QStringLiteral("商品マスタに接続できません")));
    // So does the search.
    d.form.findChild<QAction *>(QStringLiteral("M_商品検索"))->trigger();
    QCOMPARE(d.dialogs.asked.size(), 2);
    QVERIFY(d.dialogs.asked.last().text.startsWith(QStringLiteral("商品マスタに接続できません")));

    // Reached again by a command: the status bar is clear.
    writer.release();
    QVERIFY(d.form.products().master());
    QVERIFY(state->text().isEmpty());
}

// A server that takes the connection and never answers (a host whose database hangs): Enter in
// the JAN box moves on at once with the fill still to come, the status bar says the master is
// slow once typing would have been held up, and the clerk goes on typing labels. Before the
// lookup had a thread of its own, the key press returned only after libpq's connect timeout,
// with the master already reported out of reach.
void TestMasterSession::janBoxNeverWaitsForAServerThatDoesNotAnswer()
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        QSKIP("Qt's QPSQL driver (libqt6sql6-psql) is not installed");
    SilentListener silent;
    QVERIFY(silent.port() > 0);
    EntryWindowDriver d;
    d.form.products().useSettings(silent.asMaster(d.form.products().settings()));
    auto *state = d.form.findChild<QLabel *>(QStringLiteral("商品マスタ状態"));
    QVERIFY(state->text().isEmpty());

    d.typeAndEnter(kTea);
    // Back from the key press with the question still out: nothing has been waited for.
    QCOMPARE(d.form.products().lookupsPending(), 1);
    QCOMPARE(d.form.logicalFocus(), EntryBox::Maker);
    QCOMPARE(record(d.form.sheet(), 1), janOnly(kTea));
    QVERIFY2(state->text().isEmpty(), qPrintable(state->text()));
    QVERIFY(!d.form.products().unreachable());
    QTRY_COMPARE(state->text(), kMasterSlow);

    // Typing goes on, into this label and the next, while the server keeps silent.
    for (const QString &typed :
         {QStringLiteral("ミルタ"), QStringLiteral("りんごジュース"), QStringLiteral("1L"),
          QStringLiteral("A-12"), QStringLiteral("198")})
        d.typeAndEnter(typed);
    d.typeAndEnter(sampleJan(1));
    QCOMPARE(d.form.sheet().current, 2);
    QCOMPARE(d.form.logicalFocus(), EntryBox::Maker);
    QCOMPARE(d.form.products().lookupsPending(), 2);
    QCOMPARE(state->text(), kMasterSlow);

    // The host goes away: the master is out of reach, said in the status bar and nowhere else;
    // the lookup asked after the first waits for the pause instead of knocking again.
    silent.close();
    d.form.products().waitForLookups();
    QCOMPARE(d.form.products().lookupsPending(), 0);
    QCOMPARE(state->text(), kMasterUnreachable);
    QVERIFY(d.dialogs.asked.isEmpty());
    QCOMPARE(record(d.form.sheet(), 1).maker, QStringLiteral("ミルタ"));
    QCOMPARE(record(d.form.sheet(), 1).price, QStringLiteral("198"));
    QCOMPARE(record(d.form.sheet(), 2), janOnly(sampleJan(1)));
    for (const QString &typed :
         {QStringLiteral("m"), QStringLiteral("n"), QString(), QString(), QStringLiteral("1")})
        d.typeAndEnter(typed);
    d.typeAndEnter(sampleJan(2));
    QCOMPARE(d.form.products().lookupsPending(), 0);
    QCOMPARE(d.form.sheet().current, 3);
    QCOMPARE(d.form.logicalFocus(), EntryBox::Maker);
}

// The lookup thread's answer may come while a command holds the window's master through a
// dialog's event loop (商品検索): its failure is said, and the command's master stays until the
// next command makes it anew.
void TestMasterSession::lookupFailureLeavesACommandsMasterAlone()
{
    EntryWindowDriver d;
    ProductSettings settings = d.form.products().settings();
    settings.connection.busyTimeoutMs = 300;
    d.form.products().useSettings(settings);
    {
        ProductMaster master;
        QVERIFY(master.open(settings.connection).usable());
        QVERIFY(master.store(tea()));
    }
    QVERIFY(d.form.products().master());
    Writer writer(settings.connection.sqlitePath);
    QVERIFY(writer.held());

    class AnswerWithin : public ScriptedProductDialogs {
    public:
        std::function<void(ProductMaster &)> during;
        std::optional<Product> searchProduct(ProductMaster &master, TaxRounding rounding) override
        {
            during(master);
            return ScriptedProductDialogs::searchProduct(master, rounding);
        }
    };
    auto owned = std::make_unique<AnswerWithin>();
    bool stillHeld = false;
    QString status;
    auto *state = d.form.findChild<QLabel *>(QStringLiteral("商品マスタ状態"));
    owned->during = [&](ProductMaster &master) {
        d.form.products().waitForLookups();
        status = state->text();
        stillHeld = d.form.products().openMaster() == &master && master.isOpen();
    };
    d.form.setProductDialogs(std::move(owned));
    d.typeAndEnter(kTea);
    QCOMPARE(d.form.products().lookupsPending(), 1);
    d.click("商品検索");
    QCOMPARE(status, kMasterUnreachable);
    QVERIFY(stillHeld);
    writer.release();
    QVERIFY(d.form.products().master());
    QVERIFY(d.form.products().master()->find(kTea));
}

// A server that wants a password: the JAN box's lookup, answered on the master's own thread,
// asks for it through the window's product dialogs on the window's thread, twice at most, and
// the fill comes once the right one is given.
void TestMasterSession::passwordIsAskedOnTheWindowsThread()
{
    if (qEnvironmentVariableIsEmpty("SHELFLABELS_TEST_PGPWUSER"))
        QSKIP("No password role on a test server: ./test.sh starts one and sets "
              "SHELFLABELS_TEST_PGPWUSER and SHELFLABELS_TEST_PGPASSWORD");
    const QString right = qEnvironmentVariable("SHELFLABELS_TEST_PGPASSWORD");
    ProductSettings settings;
    settings.connection.engine = MasterEngine::PostgreSQL;
    settings.connection.host = qEnvironmentVariable("SHELFLABELS_TEST_PGHOST");
    settings.connection.port = qEnvironmentVariableIntValue("SHELFLABELS_TEST_PGPORT");
    settings.connection.user = qEnvironmentVariable("SHELFLABELS_TEST_PGPWUSER");
    settings.connection.database = settings.connection.user;
    {
        ProductMaster master;
        MasterConnection withPassword = settings.connection;
        withPassword.password = right;
        const MasterOpenResult opened = master.open(withPassword);
        QVERIFY2(opened.usable(), qPrintable(opened.message));
        QVERIFY(master.store(tea()));
    }

    class ThreadNotingDialogs : public ScriptedProductDialogs {
    public:
        QList<QThread *> askedOn;
        std::optional<QString> askPassword(const QString &prompt) override
        {
            askedOn.append(QThread::currentThread());
            return ScriptedProductDialogs::askPassword(prompt);
        }
    };
    EntryWindowDriver d;
    auto owned = std::make_unique<ThreadNotingDialogs>();
    ThreadNotingDialogs &dialogs = *owned;
    d.form.setProductDialogs(std::move(owned));
    d.form.products().useSettings(settings);
    dialogs.passwordAnswers = {right + QStringLiteral("x"), right};

    d.typeAndEnter(kTea);
    QVERIFY(dialogs.shown.isEmpty());  // asked from the answer, not in the key press
    d.form.products().waitForLookups();
    QCOMPARE(dialogs.shown, (QStringList{QStringLiteral("password"), QStringLiteral("password")}));
    QCOMPARE(dialogs.askedOn, (QList<QThread *>{qApp->thread(), qApp->thread()}));
    QCOMPARE(record(d.form.sheet(), 1).maker, QStringLiteral("伊藤園"));
    auto *state = d.form.findChild<QLabel *>(QStringLiteral("商品マスタ状態"));
    QVERIFY(state->text().isEmpty());
    // The command that follows uses the password given.
    QVERIFY(d.form.products().master());
    QCOMPARE(dialogs.shown.size(), 2);
}

QTEST_MAIN(TestMasterSession)
#include "tst_mastersession.moc"

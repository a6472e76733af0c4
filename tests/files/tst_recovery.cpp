// The recovery file and the folder that keeps them: what is written comes back whole, a damaged
// file is never taken for whole, and only the files of runs that are gone are offered.

#include "SampleRecords.h"
#include "files/Recovery.h"
#include "pattern/PatternDefaults.h"
#include "surface/SheetGeometry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace shelflabels;

namespace {

LayoutPattern startupPattern()
{
    LayoutPattern pattern;
    SheetGeometry geometry;
    applyStartupDefaults(pattern, geometry);
    return pattern;
}

QStringList namesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

}  // namespace

class TestRecovery : public QObject {
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void keepsWhatASaveWouldRefuse();
    void aStoreThatCannotOpenSaysWhy();
    void damagedFileIsNeverWhole_data();
    void damagedFileIsNeverWhole();
    void offersOnlyFilesOfRunsThatAreGone();
    void locksOfGoneRunsWithNothingLeftAreSwept();
};

void TestRecovery::roundTrip_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("savePath");
    QTest::newRow("untitled") << QString() << QString();
    QTest::newRow("a file") << QStringLiteral("/home/店/棚札 1.csv")
                            << QStringLiteral("/home/店/棚札 1.csv");
    QTest::newRow("after a full clear") << QString() << QStringLiteral("/srv/a.csv");
    QTest::newRow("quote and comma in the name")
        << QStringLiteral("/tmp/a\",b\r\n.csv") << QStringLiteral("/tmp/a\",b\r\n.csv");
    QTest::newRow("a name code page 932 lacks")
        << QStringLiteral("/tmp/🍣.csv") << QStringLiteral("/tmp/🍣.csv");
}

void TestRecovery::roundTrip()
{
    QFETCH(QString, title);
    QFETCH(QString, savePath);
    LabelSheet sheet;
    fillLabels(sheet, 1, 30);
    record(sheet, 2).productName = QStringLiteral("りんご, ふじ");
    LayoutPattern pattern = startupPattern();
    pattern.style(LabelElement::Price).fontSize = 36;
    pattern.adjustX = QStringLiteral("3");

    const QByteArray bytes = encodeRecoveryFile(sheet, pattern, {title, savePath, 24.5, 0.1 + 0.2});
    const RecoveryContents read = parseRecoveryFile(bytes, startupPattern());
    QVERIFY(read.whole);
    QVERIFY(read.sheet.records == sheet.records);
    QCOMPARE(read.sheet.pattern, pattern);
    QCOMPARE(read.files.title, title);
    QCOMPARE(read.files.savePath, savePath);
    QCOMPARE(read.files.originX, 24.5);
    QCOMPARE(read.files.originY, 0.1 + 0.2);
}

void TestRecovery::keepsWhatASaveWouldRefuse()
{
    // A save refuses a character code page 932 lacks; the recovery keeps everything else.
    LabelSheet sheet;
    record(sheet, 5).productName = QStringLiteral("寿司🍣です");
    const RecoveryContents read =
        parseRecoveryFile(encodeRecoveryFile(sheet, startupPattern(), {}), startupPattern());
    QVERIFY(read.whole);
    QCOMPARE(read.sheet.records[4].productName, QStringLiteral("寿司〓です"));
}

void TestRecovery::damagedFileIsNeverWhole_data()
{
    QTest::addColumn<QByteArray>("bytes");
    LabelSheet sheet;
    fillLabels(sheet, 1, 3);
    const QByteArray whole = encodeRecoveryFile(
        sheet, startupPattern(), {QStringLiteral("/a.csv"), QStringLiteral("/a.csv"), 21.5, 18.5});
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("cut in the records") << whole.left(200);
    QTest::newRow("cut in the pattern block") << whole.left(whole.size() - 200);
    QTest::newRow("cut in the names line") << whole.left(whole.size() - 4);
    QTest::newRow("names line missing")
        << whole.left(whole.lastIndexOf("\r\n", whole.size() - 3) + 2);
    QTest::newRow("origin that is no number")
        << QByteArray(whole).replace("\"21.5\",\"18.5\"", "\"21.5\",\"mm\"");
    QTest::newRow("a label file of another program")
        << QByteArray("\"code\",\"name\"\r\n\"1\",\"x\"\r\n");
    QTest::newRow("bytes that are no Shift-JIS") << QByteArray(whole).replace("M2", "\x81\xff");
    QTest::newRow("zeros") << QByteArray(4096, '\0');
}

void TestRecovery::damagedFileIsNeverWhole()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(!parseRecoveryFile(bytes, startupPattern()).whole);
}

void TestRecovery::offersOnlyFilesOfRunsThatAreGone()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("state/shelflabels"));

    // A run that was killed: its file and its lock stay behind.
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        RecoveryStore killed(folder);
        const bool ok = !killed.write("left") && QFile::exists(killed.path());
        raise(SIGKILL);
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFSIGNALED(status));

    // This run, which is still going, and a second one beside it.
    RecoveryStore own(folder);
    QVERIFY(!own.open());
    QVERIFY(!own.write("own"));
    RecoveryStore other(folder);
    QVERIFY(!other.write("other"));
    QVERIFY(own.path() != other.path());

    const QStringList left = own.leftBehind();
    QCOMPARE(left.size(), 1);
    QFile leftFile(left.first());
    QVERIFY(leftFile.open(QIODevice::ReadOnly));
    QCOMPARE(leftFile.readAll(), QByteArray("left"));
    QCOMPARE(other.leftBehind(), left);

    // Set aside, a damaged file is kept for a person but offered no more.
    const QString aside = RecoveryStore::setAside(left.first());
    QVERIFY(QFile::exists(aside));
    QVERIFY(own.leftBehind().isEmpty());

    // A normal end removes the run's own file; the lock goes with the store.
    other.discard();
    QVERIFY(!QFile::exists(other.path()));
    const QString ownPath = own.path();
    own.discard();
    QVERIFY(!QFile::exists(ownPath));
    QCOMPARE(namesIn(folder).filter(QStringLiteral(".csv")), QStringList());
}

void TestRecovery::locksOfGoneRunsWithNothingLeftAreSwept()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("state/shelflabels"));

    // A run killed before it had anything to keep leaves only its lock.
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        RecoveryStore killed(folder);
        const bool ok = !killed.open();
        raise(SIGKILL);
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFSIGNALED(status));
    QCOMPARE(namesIn(folder).size(), 1);

    const auto lockOf = [](const RecoveryStore &store) {
        return QFileInfo(store.path()).completeBaseName() + QStringLiteral(".lock");
    };
    // The next start takes its place and leaves no lock of a run that is gone.
    RecoveryStore other(folder);
    QVERIFY(!other.open());
    QCOMPARE(namesIn(folder), QStringList{lockOf(other)});

    // A run that still goes, with nothing written yet, keeps its lock.
    RecoveryStore own(folder);
    QVERIFY(!own.open());
    QStringList expected{lockOf(other), lockOf(own)};
    expected.sort();
    QCOMPARE(namesIn(folder), expected);
    QVERIFY(own.leftBehind().isEmpty());
}

void TestRecovery::aStoreThatCannotOpenSaysWhy()
{
    QTemporaryDir dir;
    // A file where the folder belongs.
    const QString file = dir.filePath(QStringLiteral("taken"));
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    RecoveryStore blocked(file);
    const std::optional<QString> folder = blocked.open();
    QVERIFY(folder);
    QVERIFY2(folder->contains(QStringLiteral("同じ名前のファイルがあります")), qPrintable(*folder));

    // The lock cannot be made: the system's own reason, not just the lock's name. No more files
    // may be opened, as a process that holds too many meets it.
    RecoveryStore store(dir.filePath(QStringLiteral("folder")));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("folder"))));
    rlimit old{};
    QVERIFY(getrlimit(RLIMIT_NOFILE, &old) == 0);
    // A descriptor must stay below the limit, and a new one takes the lowest free number.
    const int lowestFree = ::open("/dev/null", O_RDONLY);
    QVERIFY(lowestFree >= 0);
    ::close(lowestFree);
    rlimit tight = old;
    tight.rlim_cur = rlim_t(lowestFree);
    QVERIFY(setrlimit(RLIMIT_NOFILE, &tight) == 0);
    const std::optional<QString> lock = store.open();
    QVERIFY(setrlimit(RLIMIT_NOFILE, &old) == 0);
    QVERIFY(lock);
    QVERIFY2(lock->contains(qt_error_string(EMFILE)), qPrintable(*lock));
    // With files to spare again it opens.
    QVERIFY(!store.open());
}

QTEST_GUILESS_MAIN(TestRecovery)
#include "tst_recovery.moc"

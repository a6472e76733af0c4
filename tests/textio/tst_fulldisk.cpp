// A write that the disk refuses part way: the previous file stays byte for byte, the failure is
// reported with the file and the system's reason, and no half-written temporary is left behind.
// Once through the kernel's own file size limit in a child process, once through the seam.

#include "textio/TextFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace shelflabels;

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray sampleBytes(qsizetype size)
{
    QByteArray bytes(size, 'x');
    for (qsizetype i = 0; i < size; i += 41)
        bytes[i] = '\n';
    return bytes;
}

// What the child tells through its exit status.
enum ChildResult { ReportedFailure = 10, ReportedSuccess = 11, WrongMessage = 12 };

}  // namespace

class TestFullDisk : public QObject {
    Q_OBJECT

private slots:
    void fileSizeLimitKeepsOldFile_data();
    void fileSizeLimitKeepsOldFile();
    void failingWriteKeepsOldFile_data();
    void failingWriteKeepsOldFile();
    void filesWrittenTogetherKeepEveryOldFile_data();
    void filesWrittenTogetherKeepEveryOldFile();
};

void TestFullDisk::fileSizeLimitKeepsOldFile_data()
{
    QTest::addColumn<qsizetype>("newSize");
    QTest::addColumn<int>("limit");
    // A label file is a few KiB: it fits in the write buffer, so only the flush meets the limit.
    QTest::newRow("smaller than the write buffer") << qsizetype(3000) << 1000;
    QTest::newRow("larger than the write buffer") << qsizetype(200000) << 50000;
    QTest::newRow("nothing fits") << qsizetype(3000) << 0;
}

void TestFullDisk::fileSizeLimitKeepsOldFile()
{
    QFETCH(qsizetype, newSize);
    QFETCH(int, limit);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("labels.csv"));
    const QByteArray old = sampleBytes(1500);
    QVERIFY(!writeFileAtomically(path, old));
    const QByteArray bytes = sampleBytes(newSize);

    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // The limit makes writes fail with EFBIG once the file would grow past it; without the
        // signal ignored the kernel would kill the process instead.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit rl{rlim_t(limit), rlim_t(limit)};
        setrlimit(RLIMIT_FSIZE, &rl);
        const std::optional<QString> failure = writeFileAtomically(path, bytes);
        int status = ReportedSuccess;
        if (failure)
            status = failure->contains(QDir::toNativeSeparators(path))
                             && failure->contains(QString::fromLocal8Bit(std::strerror(EFBIG)))
                         ? ReportedFailure
                         : WrongMessage;
        _exit(status);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), int(ReportedFailure));
    QCOMPARE(fileBytes(path), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("labels.csv")});
}

void TestFullDisk::failingWriteKeepsOldFile_data()
{
    QTest::addColumn<qint64>("allowed");
    QTest::addColumn<qsizetype>("newSize");
    QTest::newRow("first byte") << qint64(0) << qsizetype(3000);
    QTest::newRow("middle") << qint64(1200) << qsizetype(3000);
    QTest::newRow("last byte") << qint64(2999) << qsizetype(3000);
    QTest::newRow("past the buffer") << qint64(70000) << qsizetype(100000);
}

void TestFullDisk::failingWriteKeepsOldFile()
{
    QFETCH(qint64, allowed);
    QFETCH(qsizetype, newSize);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data.txt"));
    const QByteArray old = sampleBytes(700);
    QVERIFY(!writeFileAtomically(path, old));

    {
        const FullDiskForTesting fullDisk(allowed);
        const std::optional<QString> failure = writeFileAtomically(path, sampleBytes(newSize));
        QVERIFY(failure);
        QVERIFY2(failure->contains(QDir::toNativeSeparators(path)), qPrintable(*failure));
        QVERIFY2(failure->contains(QString::fromLocal8Bit(std::strerror(ENOSPC))),
                 qPrintable(*failure));
    }
    QCOMPARE(fileBytes(path), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("data.txt")});

    // Once the disk has room again, the same write goes through.
    QVERIFY(!writeFileAtomically(path, sampleBytes(newSize)));
    QCOMPARE(fileBytes(path), sampleBytes(newSize));
}

void TestFullDisk::filesWrittenTogetherKeepEveryOldFile_data()
{
    QTest::addColumn<bool>("kernelLimit");  // the file size limit in a child, else the seam
    QTest::addColumn<bool>("secondFile");   // the first file fits, the second does not
    QTest::newRow("first refused") << false << false;
    QTest::newRow("second refused") << false << true;
    QTest::newRow("second refused by the file size limit") << true << true;
}

// Two files read together: when the disk refuses either, neither old file is replaced, and no
// temporary is left; with room, both are replaced.
void TestFullDisk::filesWrittenTogetherKeepEveryOldFile()
{
    QFETCH(bool, kernelLimit);
    QFETCH(bool, secondFile);
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("sale-data.txt"));
    const QString second = dir.filePath(QStringLiteral("sale-pattern-extra.ini"));
    const QByteArray oldFirst = sampleBytes(300), oldSecond = sampleBytes(400);
    QVERIFY(!writeFilesAtomically({{first, oldFirst}, {second, oldSecond}}));
    const QList<std::pair<QString, QByteArray>> files{{first, sampleBytes(500)},
                                                      {second, sampleBytes(3000)}};
    const qint64 allowed = secondFile ? 1000 : 100;
    if (kernelLimit) {
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit rl{rlim_t(allowed), rlim_t(allowed)};
            setrlimit(RLIMIT_FSIZE, &rl);
            const std::optional<QString> failure = writeFilesAtomically(files);
            _exit(failure && failure->contains(QDir::toNativeSeparators(second))
                      ? ReportedFailure
                      : (failure ? WrongMessage : ReportedSuccess));
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), int(ReportedFailure));
    } else {
        const FullDiskForTesting full(allowed);
        const std::optional<QString> failure = writeFilesAtomically(files);
        QVERIFY(failure);
        QVERIFY2(failure->contains(QDir::toNativeSeparators(secondFile ? second : first)),
                 qPrintable(*failure));
    }
    QCOMPARE(fileBytes(first), oldFirst);
    QCOMPARE(fileBytes(second), oldSecond);
    QCOMPARE(
        QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
        (QStringList{QStringLiteral("sale-data.txt"), QStringLiteral("sale-pattern-extra.ini")}));

    QVERIFY(!writeFilesAtomically(files));
    QCOMPARE(fileBytes(first), files[0].second);
    QCOMPARE(fileBytes(second), files[1].second);
}

QTEST_GUILESS_MAIN(TestFullDisk)
#include "tst_fulldisk.moc"

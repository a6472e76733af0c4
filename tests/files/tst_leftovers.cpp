// A save killed between writing its temporary and the rename: the temporary it leaves beside
// the clerk's file goes with that file's next save, the ones in the program's own folders with
// the next start, and none is taken while a running program still holds it.

#include "files/Recovery.h"
#include "pattern/PatternFile.h"
#include "textio/Leftovers.h"
#include "textio/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <functional>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

using namespace shelflabels;

namespace {

QStringList namesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// A child process that runs save and stops itself at the rename, as a kill there would find it.
pid_t stoppedAtRename(const std::function<void()> &save)
{
    qputenv("SHELFLABELS_TEST_STOP_AT_RENAME", "1");
    const pid_t pid = ::fork();
    if (pid == 0) {
        save();
        ::_exit(0);
    }
    qunsetenv("SHELFLABELS_TEST_STOP_AT_RENAME");
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, WUNTRACED) != pid || !WIFSTOPPED(status))
        return -1;
    return pid;
}

}  // namespace

class TestLeftovers : public QObject {
    Q_OBJECT

private slots:
    void killAtRename_data();
    void killAtRename();
    void ownPatternsOnly_data();
    void ownPatternsOnly();
};

void TestLeftovers::killAtRename_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("beside the clerk's file, swept by its next save") << "label file";
    QTest::newRow("data.txt, swept at start") << "data.txt";
    QTest::newRow("recovery folder, swept when the next run takes its place") << "recovery";
}

void TestLeftovers::killAtRename()
{
    QFETCH(QString, where);
    QTemporaryDir dir;
    const QString folder = dir.path();
    const QString file =
        dir.filePath(where == QLatin1String("data.txt") ? QStringLiteral("data.txt")
                                                        : QStringLiteral("sheet.csv"));
    const QByteArray bytes = "\"\x83\x7e\x83\x8b\x83\x5e\"\r\n";
    std::function<void()> save = [&] { writeFileAtomically(file, bytes); };
    std::function<void()> mend = save;
    if (where == QLatin1String("data.txt")) {
        mend = [&] { removeConfigLeftovers(PatternFileLocation{folder, QString(), QString()}); };
    } else if (where == QLatin1String("recovery")) {
        save = [&] {
            RecoveryStore store(folder);
            store.write(bytes);
        };
        mend = [&] {
            RecoveryStore next(folder);
            QVERIFY(!next.open());
        };
    }

    const pid_t child = stoppedAtRename(save);
    QVERIFY(child > 0);
    // Whatever fails below, no stopped child outlives the test.
    const std::unique_ptr<void, std::function<void(void *)>> reaper(
        reinterpret_cast<void *>(1), [child](void *) {
            if (::kill(child, SIGKILL) == 0)
                ::waitpid(child, nullptr, 0);
        });
    const QStringList whileStopped = namesIn(folder);
    QStringList temporaries;
    for (const QString &name : whileStopped)
        if (QRegularExpression(
                QStringLiteral("\\.csv\\.[A-Za-z0-9]{6}$|^data\\.txt\\.[A-Za-z0-9]{6}$"))
                .match(name)
                .hasMatch())
            temporaries.append(name);
    QCOMPARE(temporaries.size(), 1);
    const QString temporary = dir.filePath(temporaries.first());

    // While the stopped program holds it, it is its, not a leftover.
    mend();
    QVERIFY(QFile::exists(temporary));

    QCOMPARE(::kill(child, SIGKILL), 0);
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(QFile::exists(temporary));
    mend();
    QVERIFY2(!QFile::exists(temporary), qPrintable(namesIn(folder).join(QLatin1Char(' '))));
    if (where == QLatin1String("label file")) {
        QFile saved(file);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), bytes);
    }
}

void TestLeftovers::ownPatternsOnly_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("leftover");
    QTest::newRow("a save's temporary") << "sheet.csv.aB3dE9" << true;
    QTest::newRow("five characters") << "sheet.csv.aB3dE" << false;
    QTest::newRow("seven characters") << "sheet.csv.aB3dE9x" << false;
    QTest::newRow("another file's temporary") << "other.csv.aB3dE9" << false;
    QTest::newRow("a sign in the random part") << "sheet.csv.aB3-E9" << false;
    QTest::newRow("the clerk's own backup") << "sheet.csv.backup" << false;
    QTest::newRow("no capital") << "sheet.csv.old123" << false;
    QTest::newRow("no digit") << "sheet.csv.OldOne" << false;
}

void TestLeftovers::ownPatternsOnly()
{
    QFETCH(QString, name);
    QFETCH(bool, leftover);
    QTemporaryDir dir;
    QFile other(dir.filePath(name));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.write("kept?");
    other.close();
    // A link of the right name is never followed nor taken.
    const QString link = dir.filePath(QStringLiteral("sheet.csv.Zz0Zz1"));
    QVERIFY(QFile::link(other.fileName(), link));
    QVERIFY(!writeFileAtomically(dir.filePath(QStringLiteral("sheet.csv")), "x"));
    QCOMPARE(QFile::exists(other.fileName()), !leftover);
    QVERIFY(QFileInfo(link).isSymLink());
}

QTEST_GUILESS_MAIN(TestLeftovers)
#include "tst_leftovers.moc"

#pragma once
// A program run as a whole process, timed from its start to its exit, with its peak memory.

#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QProcessEnvironment>
#include <QStringList>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

namespace shelflabels {

struct TimedRun {
    double ms = -1;       // negative when the program failed or did not end
    long peakRssKiB = 0;  // the process's maximum resident set
};

inline TimedRun timedRun(const QString &program, const QStringList &args,
                         const QProcessEnvironment &env)
{
    QList<QByteArray> argBytes{QFile::encodeName(program)};
    for (const QString &arg : args)
        argBytes.append(QFile::encodeName(arg));
    QList<QByteArray> envBytes;
    for (const QString &entry : env.toStringList())
        envBytes.append(entry.toLocal8Bit());
    std::vector<char *> argv, envp;
    for (QByteArray &b : argBytes)
        argv.push_back(b.data());
    for (QByteArray &b : envBytes)
        envp.push_back(b.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    TimedRun run;
    if (spawned != 0)
        return run;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return run;
    const double ms = timer.nsecsElapsed() / 1e6;
    run.peakRssKiB = usage.ru_maxrss;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        run.ms = ms;
    return run;
}

inline double median(QList<double> figures)
{
    std::sort(figures.begin(), figures.end());
    return figures.isEmpty() ? 0 : figures.at(figures.size() / 2);
}

}  // namespace shelflabels

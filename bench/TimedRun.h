#pragma once
// A program run as a whole process, timed from its start to its exit, with its peak memory;
// and, for a program that reports a moment of its own (its first paint), from its start to that
// report: one byte written to the pipe whose descriptor the named environment variable gives.

#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QProcessEnvironment>
#include <QStringList>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace shelflabels {

struct TimedRun {
    double ms = -1;          // negative when the program failed or did not end
    long peakRssKiB = 0;     // the process's maximum resident set
    double reportedMs = -1;  // to the byte the program reported; negative without one
};

// With reportVariable, the program finds in it a descriptor to write its one byte to. A program
// that ends (or fails) without writing it ends the wait for it, even while a child it started
// still holds the pipe open; either way the run is timed to its exit as well, and a failed
// program fails the run.
inline TimedRun timedRun(const QString &program, const QStringList &args, QProcessEnvironment env,
                         const QString &reportVariable = {})
{
    int report[2] = {-1, -1};
    if (!reportVariable.isEmpty()) {
        if (pipe(report) != 0)
            return {};
        fcntl(report[0], F_SETFD, FD_CLOEXEC);
        env.insert(reportVariable, QString::number(report[1]));
    }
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
    if (report[1] >= 0)
        close(report[1]);
    if (spawned != 0) {
        if (report[0] >= 0)
            close(report[0]);
        return run;
    }
    int status = 0;
    rusage usage{};
    bool ended = false;
    if (report[0] >= 0) {
        double reportedMs = -1;
        for (;;) {
            pollfd readable{report[0], POLLIN, 0};
            if (poll(&readable, 1, 20) > 0) {
                char byte = 0;
                if (read(report[0], &byte, 1) == 1)
                    reportedMs = timer.nsecsElapsed() / 1e6;
                break;
            }
            const pid_t waited = wait4(pid, &status, WNOHANG, &usage);
            if (waited == pid) {
                ended = true;
                break;
            }
            if (waited < 0)
                break;
        }
        close(report[0]);
        run.reportedMs = reportedMs;
    }
    if (!ended && wait4(pid, &status, 0, &usage) != pid) {
        run.reportedMs = -1;
        return run;
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    run.peakRssKiB = usage.ru_maxrss;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        run.ms = ms;
    else
        run.reportedMs = -1;
    return run;
}

inline double median(QList<double> figures)
{
    std::sort(figures.begin(), figures.end());
    return figures.isEmpty() ? 0 : figures.at(figures.size() / 2);
}

}  // namespace shelflabels

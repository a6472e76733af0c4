#pragma once
// What the print system says about a queue before and after a job, asked with a time limit: Qt
// asks it without one, and hands a job over without telling whether it was taken.

#include <QString>
#include <optional>

namespace shelflabels {

// How long the print system may take to answer one question before it counts as silent.
inline constexpr int kPrintSystemTimeoutMs = 5000;

// The message when the print system is reachable but does not answer in time ("印刷システム
// (…) が応答しません"); nothing when it answers, or when there is none to reach at all (then
// only files can be printed, as the printer dialog shows).
std::optional<QString> printSystemSilence();

// The message when the queue cannot take a job now: unknown, stopped, refusing jobs, or the
// print system silent. Nothing when the job may go.
std::optional<QString> queueProblem(const QString &queue);

// After Qt has handed a job to the print system in this thread: the message when the print
// system refused it, nothing when it took it.
std::optional<QString> submissionProblem(const QString &queue);

// The queue jobs go to when none is named; empty when there is none (or no print system).
QString defaultQueue();

}  // namespace shelflabels

#pragma once
// Temporary files that a program killed between writing and renaming leaves beside the file it
// was replacing, and their removal: only names of the program's own patterns, and only files no
// running program holds open.

#include <QString>
#include <functional>

namespace shelflabels {

// The temporary an atomic save of fileName writes: "fileName.XXXXXX", six letters and digits,
// at least one of them a capital and one a digit.
bool isSaveLeftoverOf(const QString &name, const QString &fileName);
// The temporary a PDF export to fileName writes: ".fileName.XXXXXX.part", six hex digits.
bool isPdfLeftoverOf(const QString &name, const QString &fileName);

// Whether any process this user may look at has the file open.
bool heldByRunningProgram(const QString &path);

// Removes the regular files in folder whose names match and that no running program holds.
void removeLeftovers(const QString &folder, const std::function<bool(const QString &)> &matches);

// For the tests of a kill at the rename: when SHELFLABELS_TEST_STOP_AT_RENAME is set, the
// process stops itself here (SIGSTOP) with the temporary written, for the test to kill it.
void pauseBeforeRenameForTesting();

}  // namespace shelflabels

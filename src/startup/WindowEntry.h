#pragma once
// The function the windows module (shelflabels-window.so) offers the executable that loads it.
// It has a plain C signature, so the module and the executable share no C++ type across dlopen
// for it.

namespace shelflabels {

// Builds the application and its windows and runs them; the exit status. labelFile is the
// label data file to open (UTF-8), or null.
extern "C" int shelflabelsRunWindows(int argc, char **argv, const char *labelFile);

}  // namespace shelflabels

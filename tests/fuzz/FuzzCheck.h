#pragma once
// The fuzz targets' own assertions: a broken promise of a reader ends the run as a crash, so
// libFuzzer keeps the input that shows it.

#include <cstdio>
#include <cstdlib>

namespace shelflabels {

inline void fuzzCheck(bool holds, const char *promise)
{
    if (!holds) {
        std::fprintf(stderr, "broken: %s\n", promise);
        std::abort();
    }
}

}  // namespace shelflabels

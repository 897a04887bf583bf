#pragma once
// What the fuzz targets share: a property that does not hold stops the run as a crash, so that
// libFuzzer keeps the input that broke it.

#include <cstdio>
#include <cstdlib>

inline void FuzzRequire(bool holds, const char* property) {
    if (!holds) {
        std::fprintf(stderr, "Property broken: %s\n", property);
        std::abort();
    }
}

#pragma once

#include <cstdio>
#include <cstdlib>

// A broken property: says which one and aborts, which libFuzzer reports as a crash and keeps
// the input that caused it.
inline void FuzzCheck(bool holds, const char* property) {
    if (holds) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", property);
    std::abort();
}

#pragma once
// FUZZ_CHECK: the one way a fuzz target reports a finding that is not a crash (a broken
// round trip, an input that took too long). It prints what failed and aborts, which libFuzzer
// records as a crash with the input saved beside it.

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition, ...)                                                  \
    do {                                                                            \
        if (!(condition)) {                                                         \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__,   \
                         #condition);                                               \
            std::fprintf(stderr, __VA_ARGS__);                                      \
            std::fprintf(stderr, "\n");                                             \
            std::abort();                                                           \
        }                                                                           \
    } while (0)

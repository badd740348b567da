#pragma once

#include <cstdio>
#include <cstdlib>

// A property a fuzz target holds for every input. A broken one stops the program, so libFuzzer
// keeps the input as a crash and the corpus replay fails.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);     \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

#pragma once
// The one way a fuzz target reports a broken property: a message naming it, then abort(), which
// libFuzzer records as a crash together with the input that caused it.

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition, what)                                                         \
    do {                                                                                    \
        if (!(condition)) {                                                                 \
            std::fprintf(stderr, "%s:%d: property broken: %s\n", __FILE__, __LINE__, what); \
            std::abort();                                                                   \
        }                                                                                   \
    } while (false)

#pragma once
// Programmer faults: a broken invariant is a bug in the caller, not a state to recover from.
#include <cstdio>
#include <cstdlib>

#define DL_ASSERT(cond, msg)                                                                        \
  do {                                                                                              \
    if (!(cond)) {                                                                                  \
      std::fprintf(stderr, "assertion failed: %s (%s) at %s:%d\n", msg, #cond, __FILE__, __LINE__); \
      std::abort();                                                                                 \
    }                                                                                               \
  } while (0)

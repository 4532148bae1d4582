#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace brisken_test {

// True where every optional input of the tests (poppler's and libplist's tools, the IEEE registry,
// the locales' sources) is installed, as CI says by CI=true: its machines run
// scripts/install-deps.sh first.
inline bool everyInputInstalled()
{
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::strcmp(ci, "true") == 0;
}

}

// Leaves a test whose optional input is missing: skipped on a developer's machine, failed in CI,
// where a skip would count as a pass for a test that never ran.
#define BRISKEN_SKIP_WITHOUT_INPUT(reason)                                                              \
    do {                                                                                                \
        if (brisken_test::everyInputInstalled())                                                        \
            FAIL() << reason << ", although CI installs every input (scripts/install-deps.sh)";        \
        GTEST_SKIP() << reason;                                                                         \
    } while (false)

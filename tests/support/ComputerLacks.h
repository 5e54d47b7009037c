#pragma once
// The one way a test may leave itself out: this computer lacks something the test cannot make for
// itself (a locale, say). Any other test that does not run, a bare GTEST_SKIP or a suite whose set-up
// failed, fails (tests/support/SkipVerdict.cpp).

#include <gtest/gtest.h>

namespace qen::test {
inline constexpr char kComputerLacks[] = "This computer lacks ";
}  // namespace qen::test

// A test that already failed stays failed: CTest would count it as skipped.
#define QEN_SKIP_COMPUTER_LACKS(what)                                         \
  do {                                                                        \
    if (::testing::Test::HasFailure()) return;                                \
    GTEST_SKIP() << ::qen::test::kComputerLacks << what;                      \
  } while (false)

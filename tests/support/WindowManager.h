#pragma once
// A small window manager from the distribution's packages on the test's display, as on a desktop: it
// frames, stacks and focuses the top-level windows in its own way.

#include "tests/support/ChildProcess.h"

#include <memory>

namespace qen::test {

// Started, and back once it frames the windows mapped from then on; null with a failure when none came.
std::unique_ptr<ChildProcess> StartWindowManager();

}  // namespace qen::test

#pragma once
// The environment guard lives with the shared test support now; tests of other areas include it here.
#include "tests/support/ScopedEnvironment.h"

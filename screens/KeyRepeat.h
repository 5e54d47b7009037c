#pragma once
// A held cursor key on the setup tables and in the file browser: one move, then the first repeat after
// a second and one every 50 ms until the key is up.

#include <functional>

#include "widgets/graphics/GuessView.h"

// waitForRelease answers 0 once the key is up and 258 while it is held. A move that changes nothing
// answers false and ends the repeat, so a key whose release never arrives cannot hold the control at an
// edge; the repeats are bounded in any case.
void RepeatWhileHeld(const std::function<bool()>& move, int (*waitForRelease)(int milliseconds) = WaitForKeyRelease);

#pragma once
// The drains of the control's start-up, before the key loop runs.

// Dispatches everything queued and forgets the keys typed ahead, but for the exit key, which stays
// queued once for the key loop: a close asked for while the control starts (the main frame turns one
// into the exit key) still ends it.
void DrainAllButTheExitKey();

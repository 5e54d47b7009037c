/*
 * Defines the two global locks; their constructors initialise the critical sections.
 */
#include "run/RunLocks.h"

CLock PathWindowLock;
CLock RunFileLock;

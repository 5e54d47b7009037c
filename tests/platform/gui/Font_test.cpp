#include "tests/support/GuiTest.h"

#include "platform/x11/ControlClasses.h"

namespace qen::x11 {
void RegisterTreeViewClass() {}
}  // namespace qen::x11

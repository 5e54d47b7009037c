#include "platform/x11/ControlClasses.h"

namespace qen::x11 {
void RegisterListViewClass() {}
}  // namespace qen::x11

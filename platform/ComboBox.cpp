#include "platform/x11/ControlClasses.h"

namespace qen::x11 {
void RegisterComboBoxClass() {}
}  // namespace qen::x11

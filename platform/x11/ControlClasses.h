#pragma once
// Registration of the layer's list, tree and combo-box controls, done with STATIC and EDIT.

namespace qen::x11 {
void RegisterListViewClass();
void RegisterTreeViewClass();
void RegisterComboBoxClass();
}  // namespace qen::x11

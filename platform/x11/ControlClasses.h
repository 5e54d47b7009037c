#pragma once
// Registration of the layer's list, tree, combo-box and rich edit controls, done with STATIC and EDIT.

namespace qen::x11 {
void RegisterListViewClass();
void RegisterTreeViewClass();
void RegisterComboBoxClass();
void RegisterRichEditClass();
void RegisterButtonClass();
}  // namespace qen::x11

#pragma once
// Whether a person reads every softkey label whole: each line of each shown label lies inside its key's
// edge, in the face the key draws it with, and the lines fit its height.

#include "tests/support/WidgetTest.h"
#include "widgets/MainWindow.h"

#include <algorithm>
#include <string>

namespace qen::test {

// What is cut, key by key, named after where; empty when every label is whole.
inline std::string CutLabels(CSoftkeyBar& keys, const std::string& where) {
  std::string cut;
  for (int i = 0; i < CSoftkeyBar::kKeyCount; ++i) {
    CSoftkeyButton& key = keys.GetButton(i);
    if (key.drawState == CSoftkeyButton::eBlank) continue;
    const std::u16string label = key.DrawnLabel();
    const RECT room = key.LabelRoom();
    int lines = 0;
    int lineHeight = 0;
    std::size_t start = 0;
    while (start <= label.size()) {
      const std::size_t end = std::min(label.find(u'\n', start), label.size());
      const std::u16string line = label.substr(start, end - start);
      const SIZE size = key.LineExtent(line.empty() ? u"A" : line);
      lineHeight = std::max<int>(lineHeight, size.cy);
      ++lines;
      if (!line.empty() && size.cx > room.right - room.left) {
        cut += where + " F" + std::to_string(i + 1) + " \"" + Narrow(line.c_str()) + "\" is " +
               std::to_string(size.cx) + " wide in " + std::to_string(room.right - room.left) + "; ";
      }
      start = end + 1;
    }
    if (lines * lineHeight > room.bottom - room.top) {
      cut += where + " F" + std::to_string(i + 1) + " has " + std::to_string(lines) + " lines; ";
    }
  }
  return cut;
}

}  // namespace qen::test

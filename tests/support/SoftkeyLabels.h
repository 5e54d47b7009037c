#pragma once
// How a person reads the soft keys: the words of a label, whether a label names the thing it leads to,
// and whether every label is read whole (each line inside its key's edge, in the face the key draws it
// with, and the lines within its height).

#include "tests/support/WidgetTest.h"
#include "widgets/MainWindow.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace qen::test {

// The words of a text, line breaks read as spaces.
inline std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  std::istringstream in(text);
  while (in >> word) words.push_back(word);
  return words;
}

inline std::string OneLine(const std::string& text) {
  std::string line;
  for (const std::string& word : Words(text)) line += (line.empty() ? "" : " ") + word;
  return line;
}

// Whether the label names the thing: it is not blank and each of its words is a word of the name, so
// "CIRC POCKET" names the event "CIRC POCKET" and "REPEAT" names "SUB REPEAT" on the sub-program menu.
inline bool LabelNames(const std::string& label, const std::string& name) {
  const std::vector<std::string> labelWords = Words(label);
  const std::vector<std::string> nameWords = Words(name);
  if (labelWords.empty()) return false;
  // A word broken over two lines ("CLIP BOARD" for "CLIPBOARD") reads as the word.
  std::string joined, nameJoined;
  for (const std::string& word : labelWords) joined += word;
  for (const std::string& word : nameWords) nameJoined += word;
  if (joined == nameJoined) return true;
  for (const std::string& word : labelWords) {
    bool found = false;
    for (const std::string& nameWord : nameWords) found = found || nameWord == word;
    if (!found) return false;
  }
  return true;
}


// The soft key of the bar (112 for F1 to 119 for F8) whose label reads the text word by word, as a person
// finds it; 0 when none does.
inline int KeyReading(const CSoftkeyBar& keys, const std::string& text) {
  for (int i = 0; i < CSoftkeyBar::kKeyCount; ++i)
    if (Words(Narrow(keys.GetLabelText(i))) == Words(text)) return 112 + i;
  return 0;
}
inline int KeyReading(const std::string& text) { return KeyReading(GetMainWindow().Softkeys, text); }

// Every label of the bar, "|" between them, for a failure's message.
inline std::string LabelsOf(const CSoftkeyBar& keys) {
  std::string all;
  for (int i = 0; i < CSoftkeyBar::kKeyCount; ++i) all += (i ? "|" : "") + Narrow(keys.GetLabelText(i));
  return all;
}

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

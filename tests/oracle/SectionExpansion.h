#pragma once
// A program of this control's dialect with each section call written out in place: the text an
// interpreter without such sections runs where this control runs the calls. A section begins at its
// label (a block's N) and runs to the next M30, M2 or M99 (not written out) or the end of the file; a
// section placed before its call runs down to the call. The main program ends at its first M30, M2 or
// M99; a "%" after it ends the tape. A byte-order mark before the first line is read past, as this
// control reads it. A program whose run calls no section goes as it is.

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace qen::oracle {

struct ExpandedProgram {
  std::string text;
  std::vector<int> lines;  // for each line of the text (from 1), the program's line it comes from
};

namespace expansion {

struct Word {
  char letter;
  double value;
  std::string written;  // as the line writes it, without blanks
};

struct Block {
  std::string text;
  std::vector<Word> words;
  int label = -1;  // the block's N where it begins with one
  int calls = -1;  // the label an M98 P names
  int repeats = 1;
  bool ends = false;  // M30, M2 or M99
  bool tapeEnd = false;
};

// The words of a line outside its comments, blanks inside a word read past; characters that are no
// word ('#', '=', '*', '/', a number without its letter) are left out.
inline std::vector<Word> WordsOf(const std::string& line) {
  std::string bare;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == ';') break;
    if (c == '(') {
      const size_t close = line.find(')', i);
      if (close == std::string::npos) break;
      i = close;
      continue;
    }
    if (c != ' ' && c != '\t') bare += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  std::vector<Word> words;
  for (size_t i = 0; i < bare.size();) {
    if (!std::isalpha(static_cast<unsigned char>(bare[i]))) {
      ++i;
      continue;
    }
    size_t end = i + 1;
    if (end < bare.size() && (bare[end] == '+' || bare[end] == '-')) ++end;
    while (end < bare.size() && (std::isdigit(static_cast<unsigned char>(bare[end])) || bare[end] == '.')) ++end;
    const std::string number = bare.substr(i + 1, end - i - 1);
    if (number.find_first_of("0123456789") != std::string::npos)
      words.push_back({bare[i], std::stod(number), bare.substr(i, end - i)});
    i = end;
  }
  return words;
}

inline Block Read(const std::string& line) {
  Block block;
  block.text = line;
  block.words = WordsOf(line);
  if (!block.words.empty() && block.words.front().letter == 'N')
    block.label = static_cast<int>(block.words.front().value);
  bool call = false;
  for (const Word& w : block.words) {
    if (w.letter == 'M' && w.value == 98) call = true;
    if (w.letter == 'M' && (w.value == 30 || w.value == 2 || w.value == 99)) block.ends = true;
  }
  for (const Word& w : block.words) {
    if (call && w.letter == 'P') block.calls = static_cast<int>(w.value);
    if (call && w.letter == 'L') block.repeats = static_cast<int>(w.value);
  }
  size_t first = line.find_first_not_of(" \t");
  block.tapeEnd = first != std::string::npos && line[first] == '%' && block.words.empty();
  return block;
}

// Past this depth, or this many lines, a call stays as written: this control refuses calls nested so
// deep or in a loop.
constexpr int kDeepest = 100;
constexpr size_t kLongest = 2000000;

class Expander {
 public:
  explicit Expander(const std::string& program) : text(program) {
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    // Lines end in LF, CR LF or a lone CR.
    std::string line;
    for (size_t i = 0; i <= text.size(); ++i) {
      if (i == text.size() || text[i] == '\n' || text[i] == '\r') {
        if (i < text.size() || !line.empty()) blocks.push_back(Read(line));
        line.clear();
        if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') ++i;
        continue;
      }
      line += text[i];
    }
    for (size_t i = 0; i < blocks.size(); ++i)
      if (blocks[i].label >= 0) labels.emplace(blocks[i].label, i);
  }

  ExpandedProgram Expanded() {
    const size_t end = Run(0, blocks.size(), 0);
    // A program whose run calls no section goes as it is, line for line.
    if (!called) {
      made.text = text;
      made.lines.clear();
      const size_t count = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) +
                           (text.empty() || text.back() == '\n' ? 0 : 1);
      for (size_t line = 1; line <= count; ++line) made.lines.push_back(static_cast<int>(line));
      return made;
    }
    for (size_t i = end + 1; i < blocks.size(); ++i) {
      if (!blocks[i].tapeEnd) continue;
      Emit(blocks[i].text, i);
      break;
    }
    return made;
  }

 private:
  // Writes the blocks from the first on, to the stop or, in a section, to its end; the index where
  // the run ended.
  size_t Run(size_t first, size_t stop, int depth) {
    size_t i = first;
    for (; i < blocks.size() && i < stop; ++i) {
      const Block& block = blocks[i];
      if (depth > 0 && block.ends) break;
      const auto label = labels.find(block.calls);
      if (block.calls < 0 || label == labels.end() || depth >= kDeepest || made.lines.size() > kLongest) {
        Emit(block.text, i);
        if (block.ends) break;
        continue;
      }
      // The other words of a call's block run before the call.
      std::string others;
      for (const Word& w : block.words)
        if (!(w.letter == 'M' && w.value == 98) && w.letter != 'P' && w.letter != 'L')
          others += (others.empty() ? "" : " ") + w.written;
      if (!others.empty()) Emit(others, i);
      called = true;
      for (int time = 0; time < block.repeats; ++time)
        Run(label->second, label->second < i ? i : blocks.size(), depth + 1);
    }
    return i;
  }

  void Emit(const std::string& text, size_t index) {
    made.text += text + "\n";
    made.lines.push_back(static_cast<int>(index) + 1);
  }

  std::string text;
  std::vector<Block> blocks;
  std::map<int, size_t> labels;  // the first block of each label
  ExpandedProgram made;
  bool called = false;
};

}  // namespace expansion

inline ExpandedProgram ExpandSections(const std::string& program) {
  return expansion::Expander(program).Expanded();
}

}  // namespace qen::oracle

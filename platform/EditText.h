#pragma once
// The text behind the multi-line edit control: its characters, the selection, a limit, the undo of
// the last change and an index of line starts. Lines end in CR LF, which the caret passes as one step;
// a lone CR or LF handed in becomes CR LF, so a file keeps one kind of line end.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class EditText {
 public:
  EditText();

  const std::string& Text() const { return text_; }
  std::size_t Length() const { return text_.size(); }

  // The selection runs from the anchor to the caret, in either order.
  std::size_t Anchor() const { return anchor_; }
  std::size_t Caret() const { return caret_; }
  std::size_t Start() const { return anchor_ < caret_ ? anchor_ : caret_; }
  std::size_t End() const { return anchor_ < caret_ ? caret_ : anchor_; }
  std::string Selected() const { return text_.substr(Start(), End() - Start()); }
  // Both ends are kept inside the text and never between the CR and the LF of a line end.
  void Select(std::size_t anchor, std::size_t caret);

  // The most characters the text may hold; a smaller limit leaves a longer text as it is.
  std::size_t Limit() const { return limit_; }
  void SetLimit(std::size_t limit) { limit_ = limit; }

  // Replaces the whole text; the caret goes to the start and nothing can be undone.
  void SetText(std::string_view text);

  struct Change {
    bool changed = false;  // the text is different
    bool cut = false;      // the limit left no room for all of the insert
  };
  // Puts the insert in place of the selection, as much as the limit leaves room for, and leaves the
  // caret after it. typing: a run of typed characters is undone as one.
  Change ReplaceSelection(std::string_view insert, bool typing = false);

  bool CanUndo() const { return undo_.valid; }
  // Takes back the last change; undoing again redoes it.
  bool Undo();
  void EmptyUndo() { undo_ = {}; }

  // Lines are counted from 0; a text ending in a line end has an empty last line.
  std::size_t LineCount() const { return lineStarts_.size(); }
  std::size_t LineStart(std::size_t line) const;
  // Without its line end.
  std::size_t LineLength(std::size_t line) const;
  std::string_view Line(std::size_t line) const { return std::string_view(text_).substr(LineStart(line), LineLength(line)); }
  std::size_t LineOf(std::size_t offset) const;

  // The caret positions one step before and after, a line end being one step.
  std::size_t Previous(std::size_t offset) const;
  std::size_t Next(std::size_t offset) const;
  // The start of the word before (or after) the offset, as Ctrl with the arrow keys moves.
  std::size_t WordLeft(std::size_t offset) const;
  std::size_t WordRight(std::size_t offset) const;

  // The first place at or after from where what is found (exactly) starts; npos when none.
  std::size_t Find(std::string_view what, std::size_t from) const;

 private:
  struct UndoRecord {
    bool valid = false;
    bool typing = false;
    std::size_t start = 0;
    std::string removed;
    std::size_t insertedLength = 0;
  };
  std::size_t Snap(std::size_t offset) const;
  void Splice(std::size_t start, std::size_t length, std::string_view insert);
  void IndexLines();

  std::string text_;
  std::size_t anchor_ = 0;
  std::size_t caret_ = 0;
  std::size_t limit_;
  UndoRecord undo_;
  std::vector<std::size_t> lineStarts_;
};

// Line ends as the control keeps them: CR LF for every CR LF, lone CR and lone LF.
std::string WithCrLf(std::string_view text);

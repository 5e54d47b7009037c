/*
 * Edits one string and keeps the selection, a single undo record and the table of line starts in
 * step with it. New text comes in through SetText or ReplaceSelection, which normalise its line
 * ends first. Each change of the string is followed by IndexLines, so the line queries can rely on
 * the table. Offsets count bytes, and the caret movements pass theirs through Snap before looking
 * at neighbouring characters.
 */
#include "platform/EditText.h"

#include <algorithm>
#include <cctype>

namespace {

// The limit a rich edit control starts with.
constexpr std::size_t kDefaultLimit = 32767;

// The dot counts as part of a word, so 12.5 is passed in one step. The cast is needed because
// isalnum is undefined for negative char values.
bool IsWordCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::string WithCrLf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '\r') {
      out += "\r\n";
      if (at + 1 < text.size() && text[at + 1] == '\n') ++at;
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

// Even an empty text needs its first table entry, because LineStart and LineLength subtract one
// from the table's size.
EditText::EditText() : limit_(kDefaultLimit) { IndexLines(); }

// In "ab\r\n" offset 3 lies between CR and LF and becomes 2, while offset 9 becomes 4, the end.
std::size_t EditText::Snap(std::size_t offset) const {
  offset = std::min(offset, text_.size());
  if (offset > 0 && offset < text_.size() && text_[offset - 1] == '\r' && text_[offset] == '\n') --offset;
  return offset;
}

void EditText::Select(std::size_t anchor, std::size_t caret) {
  anchor_ = Snap(anchor);
  caret_ = Snap(caret);
}

void EditText::SetText(std::string_view text) {
  text_ = WithCrLf(text);
  anchor_ = caret_ = 0;
  undo_ = {};
  IndexLines();
}

// Leaves the selection and the undo record as they are, so the caller must set both to fit the new
// text.
void EditText::Splice(std::size_t start, std::size_t length, std::string_view insert) {
  text_.replace(start, length, insert);
  IndexLines();
}

EditText::Change EditText::ReplaceSelection(std::string_view insert, bool typing) {
  Change change;
  std::string added = WithCrLf(insert);
  const std::size_t start = Start();
  const std::size_t removed = End() - start;
  const std::size_t kept = text_.size() - removed;
  // The limit may have been set below the present length, and the unsigned subtraction would then
  // wrap. With limit 10, 12 characters and 4 of them selected, 8 are kept and 2 may come in.
  const std::size_t room = limit_ > kept ? limit_ - kept : 0;
  if (added.size() > room) {
    change.cut = true;
    added.resize(room);
    // Never half a line end.
    if (!added.empty() && added.back() == '\r') added.pop_back();
  }
  if (added.empty() && removed == 0) return change;
  // Typing joins the record only where the last insert ended and with nothing selected, since the
  // record holds one removed text. "a" typed at 5 and "b" at 6 give start 5 and length 2.
  const bool extendsTyping = typing && undo_.valid && undo_.typing && removed == 0 &&
                             undo_.start + undo_.insertedLength == start;
  if (extendsTyping) {
    undo_.insertedLength += added.size();
  } else {
    undo_ = UndoRecord{true, typing, start, text_.substr(start, removed), added.size()};
  }
  Splice(start, removed, added);
  anchor_ = caret_ = start + added.size();
  change.changed = true;
  return change;
}

bool EditText::Undo() {
  if (!undo_.valid) return false;
  const UndoRecord last = undo_;
  const std::string inserted = text_.substr(last.start, last.insertedLength);
  Splice(last.start, last.insertedLength, last.removed);
  // The record is turned round, so the next call redoes the change. With typing false, later
  // keystrokes start a record of their own.
  undo_ = UndoRecord{true, false, last.start, inserted, last.removed.size()};
  anchor_ = last.start;
  caret_ = last.start + last.removed.size();
  return true;
}

void EditText::IndexLines() {
  lineStarts_.assign(1, 0);
  for (std::size_t at = text_.find('\n'); at != std::string::npos; at = text_.find('\n', at + 1)) {
    lineStarts_.push_back(at + 1);
  }
}

std::size_t EditText::LineStart(std::size_t line) const {
  return lineStarts_[std::min(line, lineStarts_.size() - 1)];
}

std::size_t EditText::LineLength(std::size_t line) const {
  line = std::min(line, lineStarts_.size() - 1);
  if (line + 1 == lineStarts_.size()) return text_.size() - lineStarts_[line];
  std::size_t end = lineStarts_[line + 1] - 1;
  if (end > lineStarts_[line] && text_[end - 1] == '\r') --end;
  return end - lineStarts_[line];
}

std::size_t EditText::LineOf(std::size_t offset) const {
  const auto after = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), std::min(offset, text_.size()));
  return static_cast<std::size_t>(after - lineStarts_.begin()) - 1;
}

std::size_t EditText::Previous(std::size_t offset) const {
  offset = Snap(offset);
  if (offset == 0) return 0;
  if (offset >= 2 && text_[offset - 1] == '\n' && text_[offset - 2] == '\r') return offset - 2;
  return offset - 1;
}

std::size_t EditText::Next(std::size_t offset) const {
  offset = Snap(offset);
  if (offset >= text_.size()) return text_.size();
  if (text_[offset] == '\r' && offset + 1 < text_.size() && text_[offset + 1] == '\n') return offset + 2;
  return offset + 1;
}

std::size_t EditText::WordLeft(std::size_t offset) const {
  offset = Snap(offset);
  while (offset > 0 && IsBlank(text_[offset - 1])) --offset;
  // Punctuation or a line end is passed as a single step.
  if (offset > 0 && !IsWordCharacter(text_[offset - 1])) return Previous(offset);
  while (offset > 0 && IsWordCharacter(text_[offset - 1])) --offset;
  return offset;
}

std::size_t EditText::WordRight(std::size_t offset) const {
  offset = Snap(offset);
  if (offset >= text_.size()) return text_.size();
  if (IsWordCharacter(text_[offset])) {
    while (offset < text_.size() && IsWordCharacter(text_[offset])) ++offset;
  } else {
    offset = Next(offset);
  }
  while (offset < text_.size() && IsBlank(text_[offset])) ++offset;
  return offset;
}

std::size_t EditText::Find(std::string_view what, std::size_t from) const {
  // An empty search text would otherwise match at from itself.
  if (what.empty() || from > text_.size()) return std::string::npos;
  return text_.find(what, from);
}

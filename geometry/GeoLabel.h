#pragma once
// The short text an element hands out to be drawn beside it.

#include <string>

class CGeoLabel {
public:
  CGeoLabel() = default;
  explicit CGeoLabel(const char* text) : text(text ? text : "") {}
  CGeoLabel(const CGeoLabel&) = default;
  CGeoLabel& operator=(const CGeoLabel&) = default;
  virtual ~CGeoLabel() { text.clear(); }

  // The text from character i on; past the end, the empty text.
  const char* GetText(int i = 0) const;
  void SetText(const char* value) { text = value ? value : ""; }

private:
  std::string text;
};


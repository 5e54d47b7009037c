#pragma once
// The green message pop-up above the input line, sized to its text, and the measuring of texts of
// several lines.

#include "framework/TWin.h"

#include <string>

class CPopupMessage : public CWidget {
 public:
  static constexpr int kLastTextLength = 399;

  explicit CPopupMessage(TWin* parent);
  ~CPopupMessage() override = default;

  void ShowText(const char* text, int format, int placement);
  void ShowTextW(const WCHAR* text, int format, int placement);
  void ShowTextById(int textId, int format, int ignored);
  // The override of ShowAt: positions are relative to the parent's top-left corner on the screen.
  int ShowAt(int x, int y, int width, int height) override;
  int SetRect(int x, int y, int width, int height) { return ShowAt(x, y, width, height); }
  void Reanchor();
  void Move() override;
  const WCHAR* GetLastText() const { return LastText; }
  int GetAnchorX() const { return AnchorX; }
  int GetAnchorY() const { return AnchorY; }

 private:
  POINT ParentOrigin() const;

  int AnchorY = 0;
  int AnchorX = 0;
  int InfoWidth = 0;
  WCHAR LastText[kLastTextLength + 1] = {};
  int OffsetX = 0;
  int OffsetY = 0;
};

// The size a text of several lines needs in the context's current font: the widest line + 25 and
// the sum of the line heights + 15.
void MeasureTextLines(HDC dc, const char* text, int& width, int& height);
void MeasureTextLinesW(HDC dc, const WCHAR* text, int& width, int& height);
// The text with its lines broken between words so that none is wider than the width in the context's
// current font (a single word wider than that stays whole).
std::u16string WrapTextLinesW(HDC dc, const std::u16string& text, int width);

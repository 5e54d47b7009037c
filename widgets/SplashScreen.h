#pragma once
// The start picture with the software version, and the small floating panel of text lines that
// service and setup screens show beside their own display.

#include "framework/TText.h"
#include "framework/TWin.h"

// The picture of the current model's edition in the splash module; 0 when no edition matches.
int SplashBitmapId();
void DrawSplashScreen(TWin* window);
void ShowSplash(TWin* window);

class PromptPanelLine {
 public:
  virtual ~PromptPanelLine() = default;
  TText Text;
  int X = 0;
  int Y = 0;
};

class CPromptPanel : public TWin {
 public:
  static constexpr int kLineCount = 6;

  CPromptPanel();
  ~CPromptPanel() override = default;
  PromptPanelLine& GetLine(int index) { return Lines[index >= 0 && index < kLineCount ? index : 0]; }
  LRESULT OnMove(WPARAM wParam, LPARAM lParam) override;
  LRESULT OnPaint(WPARAM wParam, LPARAM lParam) override;

 private:
  PromptPanelLine Lines[kLineCount];
  bool moving = false;
};

#pragma once
// A notice of the front-panel driver: a window that is built, shown for a while and taken down inside one
// handler, while the poll cycle stands still. Only the notice's own messages are handled meanwhile, so
// protocol messages wait in the queue for the next cycle.

#include "framework/TWin.h"

class PanelNotice {
 public:
  static constexpr const char* kNoticeCaption = "QENKeydeck Notice";

  // The yellow bordered popup of the mode and removal notices.
  static void MakeYellowPopup(TWin& window);

  PanelNotice(const char* text, int x, int y, int width, int height, bool yellowPopup);
  ~PanelNotice();
  PanelNotice(const PanelNotice&) = delete;
  PanelNotice& operator=(const PanelNotice&) = delete;

  void SetText(const char* text);
  // Keeps the notice on screen for the time, drawing it as asked.
  void Hold(DWORD milliseconds);
  HWND GetHwnd() const { return window_.GetHwnd(); }

 private:
  TWin window_;
};

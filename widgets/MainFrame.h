#pragma once
// The top-level frame of the main window and of every message box, the information window that
// holds the panels, and the host of the file browser dialog.

#include "framework/TWin.h"

class CMainFrame : public TWin {
 public:
  static constexpr UINT kSystemCommandMask = 0xFFF0;
  static constexpr WPARAM kMinimiseCommand = 0xF020;
  static constexpr WPARAM kMaximiseCommand = 0xF030;
  static constexpr WPARAM kCloseCommand = 0xF060;
  // The inside of the borderless full-screen frame (641 x 480 less its one-pixel border).
  static constexpr int kWindowedWidth = 639;
  static constexpr int kWindowedHeight = 478;

  CMainFrame();
  ~CMainFrame() override = default;
  LRESULT DefaultMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  // True when the display was exactly 640 x 480 at construction (the borderless full-screen mode).
  bool IsFullScreen() const { return fullScreen; }

 private:
  bool fullScreen = false;
};

class CInfoWindow : public CWidget {
 public:
  CInfoWindow(TWin* parent, const RECT& area);
  ~CInfoWindow() override = default;
  LRESULT Draw() override;

  unsigned char Windowed = 0;
};

class CFileDialogWindow : public CWidget {
 public:
  // Fills the information window; the program I/O screens build the dialog inside it.
  explicit CFileDialogWindow(TWin* parent);
  ~CFileDialogWindow() override = default;
  HWND HostedDialog = nullptr;
};

// True when the screen is exactly 640 x 480, read from the device, not from the settings.
bool IsFullScreenDisplay();

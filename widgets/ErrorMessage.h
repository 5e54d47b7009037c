#pragma once
// Numbered warnings and errors of the language module, each shown in a modal box of its own with a
// coloured caption, its own softkeys and a key loop that ends on the keys its kind allows.
// Constructing a CErrorMessage shows it; when the constructor returns the box is gone.

#include <string>

#include "framework/TString.h"
#include "framework/TWin.h"
#include "widgets/InputLine.h"
#include "widgets/MainFrame.h"
#include "widgets/SoftkeyBar.h"

class CMessageBoxWindow : public TWin {
 public:
  CMessageBoxWindow();
  ~CMessageBoxWindow() override = default;
  LRESULT OnNcPaint(WPARAM wParam, LPARAM lParam) override;
  LRESULT DefaultMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Where the layer gives a child window no caption area, the bar is drawn over the client's top.
  LRESULT Draw() override;
  void FitToText(const char* text);
  // The text with its lines broken between words (inside a word too long for a line) so that no
  // line is wider than width in the box's font: a line drawn centred is never cut at its ends.
  std::string BreakIntoLines(const std::string& text, int width);
  // The widest text line FitToText lets the box hold.
  static constexpr int kWidestLine = 560;
  void SetCaptionColours(COLORREF bar, COLORREF text);

  CMainFrame Frame;
  CInputLine InputLine;
  CSoftkeyBar Softkeys;
  HWND Foreground = nullptr;
  COLORREF Colour = 0x800000;
  COLORREF CaptionTextColour = 0xFFFFFF;

 private:
  void DrawCaptionBar();
};

class CErrorMessage {
 public:
  enum Kind { eWarning = 0, eError = 1, eErrorAndEscape = 2, eAnyKeyError = 3 };

  CErrorMessage(int kind, const char* title, const char* text, const char* advice);
  CErrorMessage(int kind, int id);
  // A warning whose offer F8 takes and every other key of the operator declines, as its advice says.
  struct AnyKeyDeclines {};
  CErrorMessage(AnyKeyDeclines, int id);
  // The message of an event: "Event n: " before its title, and the event's detail after its text.
  CErrorMessage(int kind, int id, int eventNumber, const std::string& detail = "");
  // The message of id with a place ("N120", "line 7") after its text, where the text has room.
  CErrorMessage(int kind, int id, const char* place);
  CErrorMessage(const CErrorMessage&) = delete;
  CErrorMessage& operator=(const CErrorMessage&) = delete;
  ~CErrorMessage() = default;

  int GetKey() const { return key; }
  const char* GetTitle() const { return title.GetText() ? title.GetText() : ""; }
  const char* GetText() const { return text.GetText() ? text.GetText() : ""; }
  const char* GetAdvice() const { return advice.GetText() ? advice.GetText() : ""; }
  const char* GetNumber() const { return number.GetText() ? number.GetText() : ""; }

  // The box window shown at this moment, null when none: the key loop and tests wait for it.
  static HWND GetShownBox();

 private:
  void Load(int id);
  void Show(int kind);
  void ShowWarning();
  void ShowError();
  void ShowErrorAndEscape();
  void ShowAnyKeyError();

  int key = 0;
  bool anyKeyDeclines = false;
  TString title;
  TString text;
  TString advice;
  TString number;
};

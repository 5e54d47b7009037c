#pragma once
// The I/O check program's one window: softkeys, an information area with the message pop-up, the
// input line, and a text window holding either a text view or the list of inputs or outputs with a
// state box per row. Only the GUI thread draws; the poll threads hand their refreshes over with
// PostToGui.

#include "framework/TWin.h"
#include "widgets/InputLine.h"
#include "widgets/MainFrame.h"
#include "widgets/PopupMessage.h"
#include "widgets/SoftkeyBar.h"
#include "widgets/SpreadSheet.h"

#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

constexpr int kListRows = 11;
using ListStates = std::array<int, kListRows>;  // per list row: 1 lit, -1 dark, 0 no box

// The box of one list row, drawn over the row's state cell.
class StateBox : public TWin {
 public:
  static constexpr COLORREF kFrameColour = 0xFF0000;  // pure blue
  static constexpr COLORREF kLitColour = 0x00C8FF;    // amber, RGB(255, 200, 0)

  StateBox(int state, COLORREF darkColour) : state(state), darkColour(darkColour) {}
  LRESULT Draw() override;

 private:
  int state;
  COLORREF darkColour;
};

// A plain panel at a place of its parent.
class FramePanel : public CWidget {
 public:
  FramePanel(TWin* parent, const RECT& area, COLORREF background);
};

class CheckFrameWindow : public CMainFrame {
 public:
  static constexpr UINT kRunPostedWork = WM_APP + 41;
  LRESULT DefaultMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  std::function<void()> runPosted;
};

class ScreenFrame {
 public:
  static constexpr int kBlankLabel = 25;
  static constexpr COLORREF kSheetBackground = 0xFFFFFF;

  ScreenFrame();
  ScreenFrame(const ScreenFrame&) = delete;
  ScreenFrame& operator=(const ScreenFrame&) = delete;
  ~ScreenFrame();

  void ShowMessage(const char* text);
  void ShowMessageById(int textId);
  void HideMessage();
  bool IsMessageShown() const;
  void SetSoftkeys(const std::array<int, 8>& textIds);
  void ShowList(int count, int rowHeight, const std::vector<int>& textIds, int textWidth);
  void SetListText(int row, const char* text);
  void ShowFrame();
  void SetStates(const ListStates& values);
  void PaintStates();
  void ShowTextView(const char* text);
  // The input line's prompt and default value, shown; and back to its hidden state.
  void ShowEntry(const char* prompt, const char* value);
  void ResetInputLine();

  // Runs the work on the GUI thread at its next message dispatch, unless a list was drawn meanwhile
  // (the work belongs to the screen that asked for it).
  void PostToGui(std::function<void()> work);
  int ListGeneration() const;

  HWND GetMainHandle() const { return frame.GetHwnd(); }
  CInputLine& GetInputLine() { return inputLine; }
  CSoftkeyBar& GetSoftkeys() { return softkeys; }
  CSpreadSheet& GetSheet() { return sheet; }
  TWin& GetTextWindow() { return textWindow; }
  CPopupMessage& GetPopup() { return popup; }
  const ListStates& GetStates() const { return states; }
  // The box over a list row, null when the row has none.
  TWin* GetStateBox(int row) const;

 private:
  void RunPosted();

  CheckFrameWindow frame;
  CSoftkeyBar softkeys;
  CInputLine inputLine;
  FramePanel infoArea;
  CPopupMessage popup;
  FramePanel textWindow;
  CSpreadSheet sheet;
  std::array<std::unique_ptr<StateBox>, kListRows> boxes;
  ListStates states{};
  int rowCount = 0;

  mutable std::mutex postedLock;
  std::vector<std::pair<int, std::function<void()>>> posted;
  int generation = 0;
};

// The label of a softkey without a use on a screen.
constexpr int kBlank = ScreenFrame::kBlankLabel;

// The program's one frame, built on first use on the GUI thread.
ScreenFrame& GetScreenFrame();

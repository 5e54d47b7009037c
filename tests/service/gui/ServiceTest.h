#pragma once
// The base of the service-code screen tests: the control's own screen graph with the service screens
// installed, driven by keys from the service menu, and readers of what the panel shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/Slave.h"
#include "framework/ScreenTable.h"
#include "framework/TString.h"
#include "platform/Font.h"
#include "platform/Gdi.h"
#include "service/codes/ServiceCodePanel.h"
#include "service/codes/ServiceScreens.h"
#include "shell/OperatorScreens.h"
#include "tests/support/ScreenGraphDriver.h"
#include "tests/support/Screenshot.h"
#include "tests/support/WidgetTest.h"
#include "widgets/MainWindow.h"

namespace qen::test {

constexpr int F1 = 112, F2 = 113, F3 = 114, F4 = 115, F5 = 116, F6 = 117, F7 = 118, F8 = 119;
constexpr int Esc = 27, Back = 322, Enter = 321, Mode = 333;
constexpr int SelectModeRow = 2, SetupRow = 133, ServiceMenuRow = 300, EnterCodeRow = 308, SaveFilesRow = 354,
              RunTimeRow = 355;
// Models: 1 three-axis mill of the first family with handwheels and spindle output; 15 two-axis mill
// without either; 3 lathe of the first family; 13 two-axis lathe of the second.
constexpr int Mill = 1, TwoAxisMill = 15, Lathe = 3, SecondLathe = 13;

class ServiceTest : public WidgetTest {
 protected:
  static void SetUpTestSuite() {
    WidgetTest::SetUpTestSuite();
    InstallServiceCodeScreens();
  }

  void TearDown() override {
    LeaveTable();
    WidgetTest::TearDown();
  }

  // The current screen left and the table back on its start row, as before the first key.
  static void LeaveTable() {
    if (MainScreenTable.GetCurrent() != 0) MainScreenTable.LeaveCurrent();
    MainScreenTable.SetCurrent(0);
  }

  // The machine of the model with the service menu current.
  static void OpenServiceMenu(int model) {
    LeaveTable();
    UseModelGraph(model, SelectModeRow);
    Press(F4);
    Press(F7);
    ASSERT_EQ(MainScreenTable.GetCurrent(), ServiceMenuRow);
  }

  // The code entry of the model's service area.
  static void OpenCodeEntry(int model) {
    OpenServiceMenu(model);
    Press(F8);
    ASSERT_EQ(MainScreenTable.GetCurrent(), EnterCodeRow);
  }

  static void Press(int key) { PressOnGraph(key); }

  static void Type(const std::string& digits, bool enter = true) {
    for (char c : digits) Press(c);
    if (enter) Press(Enter);
  }

  static std::string Cell(int row, int column) {
    TString text;
    GetMainWindow().Sheet1.GetCellText(row, column, text);
    return text.GetText() ? text.GetText() : "";
  }

  static std::string Value() { return Narrow(GetMainWindow().InputLine.GetValueField().GetTextW()); }

  static std::string PanelText() {
    const char* text = ServiceCodePanel.textWindow.GetTextA();
    return text ? text : "";
  }

  // The board command the emulated block holds last, as the group letter and number ("S13").
  static std::string LastBoardCommand() {
    const SlaveSharedBlock* block = GetSlave().GetSharedBlock();
    if (block->CommandGroup == 0) return "";
    return std::string(1, static_cast<char>(block->CommandGroup)) + std::to_string(block->CommandNumber);
  }
  static void ForgetBoardCommand() {
    GetSlave().GetSharedBlock()->CommandGroup = 0;
    GetSlave().GetSharedBlock()->CommandNumber = 0;
  }

  // How many exit keys (19) wait in the queue; every other message is dispatched on the way.
  static int QueuedExitKeys() {
    int count = 0;
    MSG msg{};
    for (int i = 0; i < 1000 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
      if (msg.message == WM_KEYDOWN) {
        count += msg.wParam == 19 ? 1 : 0;
      } else {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
    }
    return count;
  }

  // Whether every line of the window's text, in the window's font, fits the window's client area.
  static bool TextFits(TWin& window) {
    HWND handle = window.GetHwnd();
    if (!handle) return false;
    RECT client{};
    GetClientRect(handle, &client);
    const char* text = window.GetTextA();
    std::string all = text ? text : "";
    HDC dc = GetDC(handle);
    HGDIOBJ old = SelectObject(dc, window.GetFont());
    int height = 0;
    int widest = 0;
    size_t start = 0;
    while (start <= all.size()) {
      size_t end = all.find('\n', start);
      if (end == std::string::npos) end = all.size();
      const std::string line = all.substr(start, end - start);
      SIZE size{};
      GetTextExtentPoint32(dc, line.empty() ? " " : line.c_str(), line.empty() ? 1 : static_cast<int>(line.size()),
                            &size);
      widest = std::max(widest, static_cast<int>(size.cx));
      height += size.cy;
      start = end + 1;
    }
    SelectObject(dc, old);
    ReleaseDC(handle, dc);
    return widest <= client.right - client.left && height <= client.bottom - client.top;
  }

  static void SavePicture(const std::string& name) {
    PumpPending();
    CMainFrame& frame = GetMainWindow().Frame;
    const RECT area{frame.GetX(), frame.GetY(), frame.GetX() + frame.GetWidth(), frame.GetY() + frame.GetHeight()};
    Screenshot shot(area);
    EXPECT_TRUE(shot.SavePng(OutputPath(name)));
  }
};

// A code screen's behaviour replaced for one test, and given back at its end.
class ScopedFill {
 public:
  ScopedFill(ServiceScreenSlot& slot, Screen& behaviour) : slot(slot), before(slot.Filled()) { slot.Fill(&behaviour); }
  ~ScopedFill() { slot.Fill(before); }
  ScopedFill(const ScopedFill&) = delete;
  ScopedFill& operator=(const ScopedFill&) = delete;

 private:
  ServiceScreenSlot& slot;
  Screen* before;
};

// A code screen that notes what the table does with it and stays until F8.
class RecordingCodeScreen final : public Screen {
 public:
  void InitProc() override { ++opened; }
  int Enter(TString*, TString*) override { return ScreenResult::Handled; }
  int OnTrigger(int key) override { return key == F8 ? ScreenResult::PassOn : ScreenResult::Handled; }
  int opened = 0;
};

}  // namespace qen::test

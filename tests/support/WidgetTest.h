#pragma once
// The base of the widget tests: a private 640 x 480 display, the language module loaded, and small
// readers of what the widgets show.

#include "board/BoardClock.h"
#include "board/Slave.h"
#include "board/SysStat.h"
#include "settings/CConfig.h"
#include "tests/support/GuiTest.h"
#include "tests/support/OwnMachine.h"
#include "widgets/MainWindow.h"

#include <string>

namespace qen::test {

inline std::string Narrow(const WCHAR* text) {
  std::string narrow;
  for (const WCHAR* c = text; c && *c; ++c) narrow.push_back(static_cast<char>(*c & 0xFF));
  return narrow;
}

// Whether the window's text, drawn in its own font, fits its width: a person reads it whole.
inline bool TextFits(TWin& window) {
  HDC dc = window.GetDC();
  HGDIOBJ old = SelectObject(dc, window.GetFont());
  const WCHAR* text = window.GetTextW();
  int length = 0;
  while (text && text[length]) ++length;
  SIZE size{};
  GetTextExtentPoint32W(dc, text, length, &size);
  SelectObject(dc, old);
  window.ReleaseDC(dc);
  return size.cx <= window.GetWidth();
}

// The board behind the emulated block takes every posted command whenever the host waits, so model
// changes that send commands do not wait for a board.
class AnsweringBoardClock : public BoardClock {
 public:
  void Sleep(DWORD milliseconds) override {
    now += milliseconds;
    GetSlave().GetSharedBlock()->Proceed = 0;
  }
  DWORD GetTickCount() override { return now; }

 private:
  DWORD now = 0;
};

class WidgetTest : public GuiTest {
 protected:
  static void SetUpTestSuite() {
    UsePrivateMachineFolder();
    GuiTest::SetUpTestSuite();
    static AnsweringBoardClock clock;
    GetSlave().SetClock(clock);
    GetSlave().InitEmulatedBlock();
    MachineMode = 1;
    GetConfig();
  }
  // The answering clock is this suite's: a suite after it in the same process (the whole control with
  // its emulated board) starts on the board's own clock.
  static void TearDownTestSuite() { GetSlave().SetClock(SystemBoardClock()); }
  void TearDown() override { PumpPending(); }

  static std::string Text(int id) { return GetLanguageText(id); }
  static std::string Label(int index) { return Narrow(GetMainWindow().Softkeys.GetLabelText(index)); }
  // The eight labels as the language texts they came from: each label is matched against the ids.
  static std::string Labels() {
    std::string all;
    for (int i = 0; i < 8; ++i) all += (i ? "|" : "") + Label(i);
    return all;
  }
  // The soft key (F1 112 ... F8 119) whose label reads the text, as a person finds it; 0, and a failure,
  // when none does.
  static int SoftkeyReading(int textId) {
    for (int i = 0; i < 8; ++i) {
      if (Label(i) == Text(textId)) return 112 + i;
    }
    ADD_FAILURE() << "no key reads '" << Text(textId) << "': " << Labels();
    return 0;
  }
  static std::string LabelsOf(const int (&ids)[8]) {
    std::string all;
    for (int i = 0; i < 8; ++i) all += (i ? "|" : "") + Text(ids[i]);
    return all;
  }
};

}  // namespace qen::test

#pragma once
// A GUI test that starts and ends with an empty message queue, and a window that counts its paints, to
// see which messages a pump dispatched and which it left queued.

#include <gtest/gtest.h>

#include "framework/TMessagePump.h"
#include "framework/TWin.h"
#include "tests/support/GuiTest.h"

namespace qen::test {

struct PaintCounter : TWin {
  LRESULT Draw() override {
    ++paints;
    return TWin::Draw();
  }
  int paints = 0;
};

class MessagePumpTest : public GuiTest {
 protected:
  void SetUp() override { MessagePump.DrainMessages(); }
  void TearDown() override { MessagePump.DrainMessages(); }

  // The window shown with nothing else queued, then a repaint of it queued and looked at, not taken.
  static ::testing::AssertionResult LookAtARepaint(PaintCounter& window, MSG& looked) {
    window.SetStyle(WS_POPUP);
    if (!window.ShowAt(20, 20, 80, 40)) return ::testing::AssertionFailure() << "the window did not show";
    MessagePump.DrainMessages();
    InvalidateRect(window.GetHwnd(), nullptr, TRUE);
    if (!PeekMessage(&looked, nullptr, 0, 0, PM_NOREMOVE)) return ::testing::AssertionFailure() << "nothing queued";
    if (looked.message != WM_PAINT) return ::testing::AssertionFailure() << "looked at " << looked.message;
    return ::testing::AssertionSuccess();
  }
};

}  // namespace qen::test

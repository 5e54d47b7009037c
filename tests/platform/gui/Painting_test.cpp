/*
 * Checks when a window is asked to paint, which area it gets and whether its background is erased.
 * The window procedure counts paint, erase and frame messages in the global paintLog, and the
 * tests compare those counts after invalidating, hiding or uncovering the window. SetUp resets the
 * log after the first paint has been handled, so the counts cover only what a test causes.
 */
#include "tests/support/GuiTest.h"

namespace {

using qen::test::GuiTest;

struct PaintLog {
  int paints = 0;
  int erases = 0;
  int framePaints = 0;
  RECT lastArea{};
  BOOL lastErase = FALSE;
};
PaintLog paintLog;

LRESULT CountPaints(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      // Validates the window, which ends the stream of WM_PAINT messages. If an erase is due, it
      // sends WM_ERASEBKGND from inside this call, so erases goes up before paints.
      BeginPaint(window, &paint);
      ++paintLog.paints;
      paintLog.lastArea = paint.rcPaint;
      paintLog.lastErase = paint.fErase;
      EndPaint(window, &paint);
      return 0;
    }
    case WM_ERASEBKGND:
      ++paintLog.erases;
      // Zero means the background was not erased, so BeginPaint reports fErase as TRUE to the
      // paint handler.
      return 0;
    case WM_NCPAINT:
      ++paintLog.framePaints;
      return 0;
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

class PaintingTest : public GuiTest {
 protected:
  void SetUp() override {
    const std::string name = qen::test::RegisterTestClass("PaintingTestWindow", CountPaints);
    window_ = CreateWindowEx(0, name.c_str(), "Paint", WS_POPUP | WS_VISIBLE, 20, 20, 200, 120, nullptr, nullptr, nullptr,
                             nullptr);
    ASSERT_NE(window_, nullptr);
    qen::test::PumpPending();
    paintLog = PaintLog{};
  }
  void TearDown() override {
    DestroyWindow(window_);
    qen::test::PumpPending();
  }
  HWND window_ = nullptr;
};

// WM_PAINT is produced only when no posted message waits, and separate invalid parts are merged
// into one paint with their bounding rectangle.
TEST_F(PaintingTest, InvalidPartsBecomeOnePaintOnceTheQueueIsEmpty) {
  const RECT first{10, 10, 20, 20};
  const RECT second{50, 30, 60, 90};
  InvalidateRect(window_, &first, FALSE);
  InvalidateRect(window_, &second, FALSE);
  // Posted after the invalidations, yet it must be read before the paint.
  PostMessage(window_, WM_USER, 0, 0);
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER) << "posted messages come before the paint";
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_PAINT);
  EXPECT_EQ(msg.hwnd, window_);
  // Dispatching runs BeginPaint, which validates the window; without it the next peek would return
  // WM_PAINT again.
  DispatchMessage(&msg);
  EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(paintLog.paints, 1);
  // Left and top come from the first rectangle, right and bottom from the second.
  const RECT both{10, 10, 60, 90};
  EXPECT_TRUE(EqualRect(&paintLog.lastArea, &both));
  EXPECT_EQ(paintLog.erases, 0);
}

// UpdateWindow calls the procedure directly, without the queue, and does nothing while no part is
// invalid.
TEST_F(PaintingTest, UpdateWindowPaintsAtOnce) {
  UpdateWindow(window_);
  EXPECT_EQ(paintLog.paints, 0) << "nothing was invalid";
  // A null rectangle invalidates the whole client area, and TRUE asks for an erase as well.
  InvalidateRect(window_, nullptr, TRUE);
  UpdateWindow(window_);
  EXPECT_EQ(paintLog.paints, 1);
  EXPECT_EQ(paintLog.erases, 1);
  EXPECT_TRUE(paintLog.lastErase) << "the procedure did not erase";
  MSG msg;
  EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

TEST_F(PaintingTest, HiddenWindowsWaitForTheirPaintUntilShown) {
  ShowWindow(window_, SW_HIDE);
  InvalidateRect(window_, nullptr, FALSE);
  MSG msg;
  // The area stays invalid while the window is hidden, but no paint is offered until it is shown.
  EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
  ShowWindow(window_, SW_SHOW);
  qen::test::PumpPending();
  EXPECT_EQ(paintLog.paints, 1);
  EXPECT_GE(paintLog.framePaints, 1);
}

TEST_F(PaintingTest, UncoveredPartsArePaintedAgain) {
  const std::string name = qen::test::RegisterTestClass("PaintingCover", DefWindowProc);
  HWND cover = CreateWindowEx(0, name.c_str(), "", WS_POPUP | WS_VISIBLE, 40, 40, 30, 30, nullptr, nullptr, nullptr, nullptr);
  qen::test::PumpPending();
  // Reset once the cover is up, so that only a paint caused by its removal counts.
  paintLog = PaintLog{};
  DestroyWindow(cover);
  // Waits for the paint, as it need not be pending the moment the cover is destroyed.
  ASSERT_TRUE(qen::test::PumpUntil([] { return paintLog.paints > 0; }));
  // The cover starts at 40 and the window at 20 on both axes, so the cover begins at 20 inside the
  // window and ends at 20 + 30 = 50.
  const RECT uncovered{20, 20, 50, 50};  // the cover's area in the window's client coordinates
  RECT both{};
  // The painted area may be larger than the uncovered one. An intersection equal to uncovered
  // shows that it is wholly contained.
  EXPECT_TRUE(IntersectRect(&both, &paintLog.lastArea, &uncovered));
  EXPECT_TRUE(EqualRect(&both, &uncovered));
}

}  // namespace

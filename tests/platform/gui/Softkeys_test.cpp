/*
 * Builds a control screen out of plain windows and checks single pixels and ink bounds in a
 * screenshot of it. A window finds its look through a pointer in its user data, and one shared
 * procedure paints background, edge and text from that. The fixture owns these descriptions and
 * the fonts, and both have to outlive the windows that paint with them. The screen window sits at
 * 0,0, so the positions given to its children are also the coordinates used in the picture.
 */
#include "tests/support/GuiTest.h"
#include "tests/support/Screenshot.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using qen::test::GuiTest;

// What a framework window draws: background, edge, text.
struct Panel {
  // Panels are filled by position in braces, so the order of these fields matters. Fields left out
  // at the end keep their defaults: the screen panel names three and gets black text and no edge.
  std::string text;
  HFONT font = nullptr;
  COLORREF background = RGB(192, 192, 192);
  COLORREF color = RGB(0, 0, 0);
  UINT edge = 0;
  UINT format = DT_CENTER | DT_WORDBREAK;
};

LRESULT DrawPanel(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT) return DefWindowProc(window, message, wParam, lParam);
  // Null until Add has stored the pointer. A paint that comes earlier still runs BeginPaint and
  // EndPaint, which mark the window as painted; otherwise WM_PAINT would keep coming.
  const auto* panel = reinterpret_cast<const Panel*>(GetWindowLongPtr(window, GWLP_USERDATA));
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  if (panel) {
    RECT area{};
    GetClientRect(window, &area);
    HBRUSH brush = CreateSolidBrush(panel->background);
    FillRect(dc, &area, brush);
    DeleteObject(brush);
    // BF_ADJUST shrinks area to the inside of the edge, so the text is laid out clear of it. An 80
    // x 60 softkey with a two-pixel edge keeps 76 x 56.
    if (panel->edge) DrawEdge(dc, &area, panel->edge, BF_RECT | BF_ADJUST);
    HGDIOBJ old = SelectObject(dc, panel->font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, panel->color);
    RECT text = area;
    // DrawText honours DT_VCENTER for single lines only, so wrapped text takes the other branch
    // and is centred by hand.
    if (panel->format & DT_VCENTER) {
      DrawText(dc, panel->text.c_str(), -1, &text, panel->format);
    } else {
      // Several lines centred as a block in the middle of the panel.
      RECT measure = area;
      // DT_CALCRECT measures without drawing and alters its rectangle, hence the copy. Text 32
      // high in an area of 56 starts (56 - 32) / 2 = 12 below the top.
      const int height = DrawText(dc, panel->text.c_str(), -1, &measure, panel->format | DT_CALCRECT);
      text.top = area.top + (area.bottom - area.top - height) / 2;
      DrawText(dc, panel->text.c_str(), -1, &text, panel->format);
    }
    SelectObject(dc, old);
  }
  EndPaint(window, &paint);
  return 0;
}

class SoftkeysTest : public GuiTest {
 protected:
  void SetUp() override { className_ = qen::test::RegisterTestClass("SoftkeysPanel", DrawPanel); }
  void TearDown() override {
    if (screen_) DestroyWindow(screen_);
    qen::test::PumpPending();
    for (HFONT font : fonts_) DeleteObject(font);
  }
  HFONT Font(const char* face, int size, int weight) {
    fonts_.push_back(CreateFont(-size, 0, 0, 0, weight, 0, 0, 0, DEFAULT_CHARSET, OUT_STRING_PRECIS, 0, 0, 0, face));
    return fonts_.back();
  }
  HWND Add(HWND parent, int x, int y, int width, int height, Panel panel) {
    // Held by pointer because the window keeps the address, and a growing vector would move panels
    // stored by value.
    panels_.push_back(std::make_unique<Panel>(std::move(panel)));
    const DWORD style = parent ? WS_CHILD | WS_VISIBLE : WS_POPUP | WS_VISIBLE;
    HWND window = CreateWindowEx(0, className_.c_str(), "", style, x, y, width, height, parent, nullptr, nullptr, nullptr);
    SetWindowLongPtr(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(panels_.back().get()));
    // The window is created visible and may have been painted before its panel was attached, so it
    // is painted again.
    InvalidateRect(window, nullptr, TRUE);
    return window;
  }
  std::string className_;
  std::vector<std::unique_ptr<Panel>> panels_;
  std::vector<HFONT> fonts_;
  HWND screen_ = nullptr;
};

TEST_F(SoftkeysTest, ScreenWithSoftkeysLabelAndArrows) {
  screen_ = Add(nullptr, 0, 0, 640, 480, Panel{"", Font("Arial", 14, 400), RGB(255, 255, 255)});
  Add(screen_, 20, 20, 300, 40,
                         Panel{"PROGRAM 1234", Font("Arial Narrow", 18, 800), RGB(255, 255, 255), RGB(0, 0, 128),
                               EDGE_SUNKEN, DT_CENTER | DT_VCENTER | DT_SINGLELINE});
  Add(screen_, 360, 20, 160, 40,
                          Panel{"3456", Font("Webdings", 28, 400), RGB(192, 192, 192), RGB(0, 0, 0), EDGE_RAISED,
                                DT_CENTER | DT_VCENTER | DT_SINGLELINE});
  const char* captions[] = {"Tool\nTable", "Work\nOffsets", "Graph", "&Edit", "Run", "Setup", "Help", "Back"};
  for (int i = 0; i < 8; ++i) {
    Add(screen_, i * 80, 420, 80, 60,
        Panel{captions[i], Font("Arial", 14, 700), RGB(192, 192, 192), RGB(0, 0, 0), EDGE_RAISED, DT_CENTER | DT_WORDBREAK});
  }
  qen::test::PumpPending();
  const qen::test::Screenshot shot;
  shot.SavePng(qen::test::OutputPath("softkeys.png"));

  // The label: a sunken edge (shadow above, highlight below), navy text centred in it.
  EXPECT_EQ(shot.Pixel(20, 20), RGB(128, 128, 128));
  EXPECT_EQ(shot.Pixel(319, 59), RGB(255, 255, 255));
  EXPECT_EQ(shot.Pixel(21, 21), RGB(0, 0, 0));
  // Starts two pixels inside the label, past its edge. The label covers 20 to 320 across and 20 to
  // 60 down, so its centre is 170, 40.
  const RECT text = shot.Bounds(RECT{22, 22, 318, 58}, RGB(0, 0, 128), 40);
  ASSERT_FALSE(IsRectEmpty(&text));
  EXPECT_NEAR((text.left + text.right) / 2, 170, 3);
  EXPECT_NEAR((text.top + text.bottom) / 2, 40, 3);
  EXPECT_NEAR(text.bottom - text.top, 13, 2) << "capitals of an 18-pixel font";
  // Four arrows side by side.
  const RECT ink = shot.Bounds(RECT{362, 22, 518, 58}, RGB(0, 0, 0), 60);
  EXPECT_GT(ink.right - ink.left, 80);
  // Every softkey shows a raised edge and dark text on its face.
  for (int i = 0; i < 8; ++i) {
    // A raised edge has its white line one pixel in at the top left and its black line outermost
    // at the bottom right. For the second key these are 81, 421 and 159, 479.
    EXPECT_EQ(shot.Pixel(i * 80 + 1, 421), RGB(255, 255, 255)) << captions[i];
    EXPECT_EQ(shot.Pixel(i * 80 + 79, 479), RGB(0, 0, 0)) << captions[i];
    EXPECT_GT(shot.Count(RECT{i * 80 + 2, 422, i * 80 + 78, 478}, RGB(0, 0, 0), 60), 20) << captions[i];
  }
}

}  // namespace

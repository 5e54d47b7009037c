/*
 * Tests the GDI drawing calls by reading single pixels back: shapes on a Canvas, bitmaps made from
 * bytes or loaded from a module written on the spot, and what becomes of a DC once its pen or
 * window has gone. Colours are compared as COLORREF values, with red in the lowest byte, while the
 * bitmap bytes put blue first. Brushes and bitmaps are selected out of a DC before they are
 * deleted; only the test about deleting a selected pen breaks that order.
 */
#include "platform/ResourceModule.h"
#include "platform/ResourceModuleFormat.h"
#include "tests/platform/gui/Canvas.h"
#include "tests/support/GuiTest.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>

namespace {

using qen::test::GuiTest;

// Also the colour a Canvas shows where nothing has been drawn, which the cases for uncovered
// pixels rely on.
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0;

class GdiTest : public GuiTest {};

TEST_F(GdiTest, ShapesCoverTheirPixelsAsGdiDoes) {
  const COLORREF red = RGB(255, 0, 0);
  const COLORREF green = RGB(0, 255, 0);
  struct Case {
    const char* name;
    std::function<void(HDC)> draw;
    POINT point;
    COLORREF expected;
  };
  // The right and bottom edges lie outside the fill: 5 to 10 covers pixels 5 to 9, so (10, 5) and
  // (5, 10) stay white.
  auto fill = [&](HDC dc) {
    const RECT area{5, 5, 10, 10};
    HBRUSH brush = CreateSolidBrush(red);
    FillRect(dc, &area, brush);
    DeleteObject(brush);
  };
  // Drawn with the DC's default black pen. The end point is left out, so x runs from 0 to 9.
  auto line = [](HDC dc) {
    MoveToEx(dc, 0, 20, nullptr);
    LineTo(dc, 10, 20);
  };
  auto rectangle = [&](HDC dc) {
    HBRUSH brush = CreateSolidBrush(green);
    HGDIOBJ old = SelectObject(dc, brush);
    Rectangle(dc, 20, 20, 30, 30);
    SelectObject(dc, old);
    DeleteObject(brush);
  };
  auto sunken = [](HDC dc) {
    RECT area{0, 30, 20, 50};
    DrawEdge(dc, &area, EDGE_SUNKEN, BF_RECT);
  };
  // BF_ADJUST shrinks the rectangle by the two-pixel edge, from {30, 30, 50, 50} to {32, 32, 48,
  // 48}. The black fill makes that visible: without the adjustment it would also cover the
  // highlight at (31, 31).
  auto raised = [](HDC dc) {
    RECT area{30, 30, 50, 50};
    DrawEdge(dc, &area, EDGE_RAISED, BF_RECT | BF_ADJUST);
    const RECT inside = area;
    FillRect(dc, &inside, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  };
  auto pixel = [](HDC dc) { SetPixel(dc, 45, 5, RGB(10, 20, 30)); };
  const Case cases[] = {
      {"fill covers its top left", fill, {5, 5}, red},
      {"fill leaves out its right side", fill, {10, 5}, kWhite},
      {"fill leaves out its bottom side", fill, {5, 10}, kWhite},
      {"line covers its start", line, {0, 20}, kBlack},
      {"line leaves out its end point", line, {10, 20}, kWhite},
      {"rectangle outline top left", rectangle, {20, 20}, kBlack},
      {"rectangle outline bottom right", rectangle, {29, 29}, kBlack},
      {"rectangle stops before right and bottom", rectangle, {30, 30}, kWhite},
      {"rectangle is filled with the brush", rectangle, {25, 25}, green},
      {"sunken outer top left is the shadow", sunken, {0, 30}, RGB(128, 128, 128)},
      {"sunken outer bottom right is the highlight", sunken, {19, 49}, kWhite},
      {"sunken inner top left is the dark shadow", sunken, {1, 31}, kBlack},
      {"raised inner top left is the highlight", raised, {31, 31}, kWhite},
      {"raised outer bottom right is the dark shadow", raised, {49, 49}, kBlack},
      {"raised edge adjusts the rectangle by two", raised, {32, 32}, kBlack},
      {"colour bytes keep their order", pixel, {45, 5}, RGB(10, 20, 30)},
  };
  for (const Case& c : cases) {
    Canvas canvas(60, 60);
    c.draw(canvas.Dc());
    EXPECT_EQ(canvas.Pixel(c.point.x, c.point.y), c.expected) << c.name;
  }
}

TEST_F(GdiTest, BitmapsFromPixelDataAndBitBlt) {
  const BYTE pixels[] = {
      0x30, 0x20, 0x10, 0,  // blue, green, red of RGB(0x10, 0x20, 0x30)
      0xFF, 0x00, 0x00, 0,  // pure blue
  };
  HBITMAP bitmap = CreateBitmap(2, 1, 1, 32, pixels);
  ASSERT_NE(bitmap, nullptr);
  BITMAP info{};
  ASSERT_EQ(GetObject(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
  EXPECT_EQ(info.bmWidth, 2);
  EXPECT_EQ(info.bmHeight, 1);
  BYTE back[8] = {};
  EXPECT_EQ(GetBitmapBits(bitmap, sizeof back, back), 8);
  EXPECT_EQ(std::vector<BYTE>(back, back + 8), std::vector<BYTE>(pixels, pixels + 8));

  HDC source = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(source, bitmap);
  Canvas canvas(10, 10);
  // A width of 2 lands on x 4 and 5, so (6, 5) must keep the background.
  EXPECT_TRUE(BitBlt(canvas.Dc(), 4, 5, 2, 1, source, 0, 0, SRCCOPY));
  EXPECT_EQ(canvas.Pixel(4, 5), RGB(0x10, 0x20, 0x30));
  EXPECT_EQ(canvas.Pixel(5, 5), RGB(0, 0, 0xFF));
  EXPECT_EQ(canvas.Pixel(6, 5), kWhite);
  SelectObject(source, old);
  DeleteDC(source);
  DeleteObject(bitmap);
  EXPECT_EQ(CreateBitmap(2, 1, 1, 24, pixels), nullptr);
}

TEST_F(GdiTest, LoadBitmapTakesAModulesPixels) {
  // A module with bitmap 5 of 2 x 2 pixels: red, green / blue, white.
  char folder[] = "/tmp/qen-bitmaps-XXXXXX";
  // mkdtemp overwrites the X's in place, so folder has to be a writable array.
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string path = std::string(folder) + "/TestBitmaps.dll";
  {
    // The enclosing block closes the stream, so that the bytes are in the file before LoadLibrary
    // reads it.
    std::ofstream out(path, std::ios::binary);
    auto word = [&](std::uint32_t value) { out.write(reinterpret_cast<const char*>(&value), 4); };
    out.write(resource_module::kMagic, 8);
    // The last seven words are the id 5, width 2, height 2 and four pixels, row by row. Pixels are
    // 0xRRGGBB, so 0xFF0000 must come back as RGB(255, 0, 0).
    for (std::uint32_t value : {0u, 1u, 5u, 2u, 2u, 0xFF0000u, 0x00FF00u, 0x0000FFu, 0xFFFFFFu}) word(value);
  }
  const char* previous = std::getenv("QEN_INSTALL_DIR");
  // Copied because setenv may invalidate the pointer that getenv returned.
  const std::string saved = previous ? previous : "";
  setenv("QEN_INSTALL_DIR", folder, 1);
  HMODULE module = LoadLibrary("TestBitmaps");
  ASSERT_NE(module, nullptr);
  HBITMAP bitmap = LoadBitmap(module, MAKEINTRESOURCE(5));
  EXPECT_EQ(LoadBitmap(module, MAKEINTRESOURCE(6)), nullptr);
  ASSERT_NE(bitmap, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const COLORREF expected[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), kWhite};
  // i % 2 is the column and i / 2 the row: i = 2 reads (0, 1), the blue pixel.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(GetPixel(dc, i % 2, i / 2), expected[i]) << "pixel " << i;
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(bitmap);
  FreeLibrary(module);
  setenv("QEN_INSTALL_DIR", saved.c_str(), 1);
  // rmdir takes only an empty folder, so the file goes first.
  std::remove(path.c_str());
  rmdir(folder);
}

TEST_F(GdiTest, DeletingASelectedObjectLeavesTheDcUsable) {
  Canvas canvas(10, 10);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  SelectObject(canvas.Dc(), pen);
  DeleteObject(pen);
  MoveToEx(canvas.Dc(), 0, 0, nullptr);
  EXPECT_TRUE(LineTo(canvas.Dc(), 5, 0));
  // Black, not the red of the deleted pen: the DC has to be back on its default pen.
  EXPECT_EQ(canvas.Pixel(2, 0), kBlack);
}

// A window's DC is drawn on only while the window lives; a handle that names no window gives none.
TEST_F(GdiTest, AWindowGivesADcOnlyWhileItLives) {
  const std::string name = qen::test::RegisterTestClass("GdiDcWindow", DefWindowProc);
  HWND window = CreateWindowEx(0, name.c_str(), "dc", WS_POPUP, 0, 0, 20, 20, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  HDC dc = GetDC(window);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(WindowFromDC(dc), window);
  EXPECT_EQ(ReleaseDC(window, dc), 1);
  ASSERT_TRUE(DestroyWindow(window));
  EXPECT_EQ(GetDC(window), nullptr);
  // A made-up value rather than null, since GetDC(nullptr) asks for the DC of the screen.
  EXPECT_EQ(GetDC(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x1FFFFFF0))), nullptr);
}

}  // namespace

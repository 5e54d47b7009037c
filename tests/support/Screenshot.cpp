/*
 * Copies a rectangle of the screen into memory once, then answers from that copy: pixels, colour
 * counts, bounds, differences and a PNG file. Coordinates count from the captured area's top-left
 * corner, not the screen's. The other methods read the buffer through Pixel, so its range check
 * and channel order serve them too.
 */
#include "tests/support/Screenshot.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace qen::test {

Screenshot::Screenshot() : Screenshot(RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}) {}

Screenshot::Screenshot(const RECT& area) {
  // Drawing calls may still be batched; without the flush the copy could miss them.
  GdiFlush();
  width_ = std::max<LONG>(0, area.right - area.left);
  height_ = std::max<LONG>(0, area.bottom - area.top);
  if (width_ == 0 || height_ == 0) return;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width_, height_);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width_, height_, screen, area.left, area.top, SRCCOPY);
  // Four bytes a pixel, which relies on the screen's bitmap format being 32 bits deep.
  pixels_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
  GetBitmapBits(bitmap, static_cast<LONG>(pixels_.size()), pixels_.data());
  // A bitmap cannot be deleted properly while a device context still has it selected.
  SelectObject(memory, previous);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
}

COLORREF Screenshot::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return CLR_INVALID;
  const std::uint8_t* pixel = &pixels_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4];
  // The buffer holds blue, green, red, so the order is turned round here. In a capture 100 wide,
  // pixel (3, 2) starts at byte (2 * 100 + 3) * 4 = 812.
  return RGB(pixel[2], pixel[1], pixel[0]);
}

bool Near(COLORREF first, COLORREF second, int tolerance) {
  return std::abs(GetRValue(first) - GetRValue(second)) <= tolerance &&
         std::abs(GetGValue(first) - GetGValue(second)) <= tolerance &&
         std::abs(GetBValue(first) - GetBValue(second)) <= tolerance;
}

int Screenshot::DifferingSamples(const Screenshot& other) const {
  // Captures of unequal size answer more than any sample count could reach. Otherwise every fourth
  // pixel of every fourth row is compared: 80 by 40 gives 200 samples, and a change lying between
  // them is not counted.
  if (width_ != other.width_ || height_ != other.height_) return width_ * height_ + 1;
  int differing = 0;
  for (int y = 0; y < height_; y += 4)
    for (int x = 0; x < width_; x += 4) differing += Pixel(x, y) != other.Pixel(x, y);
  return differing;
}

int Screenshot::Count(const RECT& area, COLORREF color, int tolerance) const {
  int count = 0;
  // Clipped because Pixel answers CLR_INVALID outside the capture, whose colour bytes are all 255
  // and would match white.
  for (int y = std::max<LONG>(0, area.top); y < std::min<LONG>(height_, area.bottom); ++y) {
    for (int x = std::max<LONG>(0, area.left); x < std::min<LONG>(width_, area.right); ++x) {
      if (Near(Pixel(x, y), color, tolerance)) ++count;
    }
  }
  return count;
}

// Right and bottom are exclusive: a single match at (5, 7) gives {5, 7, 6, 8}. No match gives an
// all-zero rectangle.
RECT Screenshot::Bounds(const RECT& area, COLORREF color, int tolerance) const {
  RECT bounds{};
  bool found = false;
  for (int y = std::max<LONG>(0, area.top); y < std::min<LONG>(height_, area.bottom); ++y) {
    for (int x = std::max<LONG>(0, area.left); x < std::min<LONG>(width_, area.right); ++x) {
      if (!Near(Pixel(x, y), color, tolerance)) continue;
      if (!found) {
        bounds = RECT{x, y, x + 1, y + 1};
        found = true;
      } else {
        bounds = RECT{std::min<LONG>(bounds.left, x), std::min<LONG>(bounds.top, y), std::max<LONG>(bounds.right, x + 1),
                      std::max<LONG>(bounds.bottom, y + 1)};
      }
    }
  }
  return bounds;
}

bool Screenshot::SavePng(const std::string& path) const {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!file || width_ == 0) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  std::vector<png_byte> row(static_cast<std::size_t>(width_) * 3);
  // libpng reports errors by jumping back here. The file and row are made before this point, so
  // the return below still releases both.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(width_), static_cast<png_uint_32>(height_), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const COLORREF color = Pixel(x, y);
      row[static_cast<std::size_t>(x) * 3] = GetRValue(color);
      row[static_cast<std::size_t>(x) * 3 + 1] = GetGValue(color);
      row[static_cast<std::size_t>(x) * 3 + 2] = GetBValue(color);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

Screenshot CaptureWindow(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  OffsetRect(&client, origin.x, origin.y);
  return Screenshot(client);
}

}  // namespace qen::test

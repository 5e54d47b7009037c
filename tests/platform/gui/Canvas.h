/*
 * Gives tests a surface to draw on through Dc() and measures what was drawn. InkBounds and
 * InkCount each take a new mask from Ink(), so they show the drawing as it is at that moment, at
 * the cost of copying the whole bitmap per call.
 */
#pragma once
// A white memory bitmap selected into a memory DC, with its ink read back.

#include "platform/WinUser.h"

#include <vector>

class Canvas {
 public:
  Canvas(int width, int height) : width_(width), height_(height) {
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateCompatibleBitmap(dc_, width, height);
    previous_ = SelectObject(dc_, bitmap_);
    const RECT all{0, 0, width, height};
    FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  ~Canvas() {
    // The bitmap has to be selected out of the DC before it can be deleted, which is why the
    // constructor keeps the former object.
    SelectObject(dc_, previous_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  // The destructor deletes the DC and the bitmap, so a copy would delete them twice.
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  HDC Dc() const { return dc_; }
  COLORREF Pixel(int x, int y) const { return GetPixel(dc_, x, y); }

  // Pixels that are not white, row by row.
  std::vector<bool> Ink() const {
    std::vector<unsigned char> bits(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
    GetBitmapBits(bitmap_, static_cast<LONG>(bits.size()), bits.data());
    std::vector<bool> ink(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
    for (std::size_t i = 0; i < ink.size(); ++i) {
      // A pixel is ink when one of its first three bytes is below 200; the fourth is ignored. A
      // light grey of 210 still passes for white, while pure red counts through its two zero
      // bytes.
      ink[i] = bits[i * 4] < 200 || bits[i * 4 + 1] < 200 || bits[i * 4 + 2] < 200;
    }
    return ink;
  }
  // The bounding box of the ink; empty when there is none.
  RECT InkBounds() const {
    const std::vector<bool> ink = Ink();
    // The box starts inside out, so the first ink pixel sets all four sides. Right and bottom are
    // exclusive: a single pixel at (3, 5) gives {3, 5, 4, 6}. Any ink makes right at least 1, so 0
    // at the end means none.
    RECT bounds{width_, height_, 0, 0};
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        if (!ink[static_cast<std::size_t>(y * width_ + x)]) continue;
        bounds.left = std::min<LONG>(bounds.left, x);
        bounds.top = std::min<LONG>(bounds.top, y);
        bounds.right = std::max<LONG>(bounds.right, x + 1);
        bounds.bottom = std::max<LONG>(bounds.bottom, y + 1);
      }
    }
    return bounds.right == 0 ? RECT{} : bounds;
  }
  int InkCount(const RECT& area) const {
    const std::vector<bool> ink = Ink();
    int count = 0;
    // The area is cut to the bitmap, so one that reaches past an edge does not index outside the
    // mask.
    for (int y = std::max<LONG>(0, area.top); y < std::min<LONG>(height_, area.bottom); ++y) {
      for (int x = std::max<LONG>(0, area.left); x < std::min<LONG>(width_, area.right); ++x) {
        count += ink[static_cast<std::size_t>(y * width_ + x)] ? 1 : 0;
      }
    }
    return count;
  }

 private:
  int width_;
  int height_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
};

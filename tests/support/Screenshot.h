#pragma once
// What the screen shows, read through the layer's screen DC, with pixel queries and PNG output.

#include "platform/WinUser.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qen::test {

class Screenshot {
 public:
  // The whole screen, or the given rectangle of it (screen coordinates).
  Screenshot();
  explicit Screenshot(const RECT& area);

  int Width() const { return width_; }
  int Height() const { return height_; }
  // COLORREF at (x, y) relative to the captured area.
  COLORREF Pixel(int x, int y) const;
  // Pixels of the area whose colour is within tolerance of the given one (each of red, green, blue).
  int Count(const RECT& area, COLORREF color, int tolerance = 0) const;
  // The bounding box of those pixels; empty when there are none.
  RECT Bounds(const RECT& area, COLORREF color, int tolerance = 0) const;
  // Pixels of a grid of every fourth one that differ from another look of the same size; more than any
  // grid holds when the sizes differ.
  int DifferingSamples(const Screenshot& other) const;
  // Writes an RGB PNG; false on failure.
  bool SavePng(const std::string& path) const;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> pixels_;  // blue, green, red, unused; rows top-down
};

// A window's area as the screen shows it.
Screenshot CaptureWindow(HWND window);

bool Near(COLORREF first, COLORREF second, int tolerance);

}  // namespace qen::test

#pragma once
// The mode of TWin::SetTextA that draws a text without filling its background.
constexpr int kTransparent = 1;

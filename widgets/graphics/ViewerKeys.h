#pragma once
// The keys the graphics views answer.

constexpr int kF1 = 112, kF2 = 113, kF3 = 114, kF4 = 115, kF5 = 116, kF6 = 117, kF7 = 118, kF8 = 119;
constexpr int kCloseKey = 332;

#pragma once
// The keys the service-code screens answer.

constexpr int F1 = 112, F2 = 113, F3 = 114, F4 = 115, F7 = 118, F8 = 119;
constexpr int kBack = 322, kMode = 333, kExitKey = 19, kEsc = 27;
constexpr int kGo = 327, kIncSet = 329, kInchMm = 477;

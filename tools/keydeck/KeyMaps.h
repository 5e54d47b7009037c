#pragma once
// The two front panels' key maps: the code of the key at matrix index 6 x column + row (column 0-7,
// row 0-5). Codes below 256 are virtual keys, above 255 the control's own keys, 0 a position without a
// key; the last entry, index 48, is an end mark that no key has.

constexpr int kKeyMapSize = 49;
constexpr int kEndMarkIndex = 48;
constexpr int kKeyMapEndMark = 0x1234;

extern const int NewKeyMap[kKeyMapSize];
extern const int OldKeyMap[kKeyMapSize];

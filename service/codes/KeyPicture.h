#pragma once
// The picture of the front panel's 47 keys that the keyboard test fills in as the keys arrive.

#include "platform/WindowTypes.h"

#include <array>

struct KeyPictureEntry {
  int key;
  int x, y, width, height;
  unsigned char tested;
};

class CKeyPicture {
 public:
  static constexpr int kKeyCount = 47;
  static constexpr int kEndKeyEntry = 6;  // F2 ends the test at once

  CKeyPicture();

  // Flips every entry of the key and draws it again; false when no entry has the key.
  bool Mark(int key, HWND window);
  bool AllTested() const;
  void DrawAll(HWND window) const;
  const std::array<KeyPictureEntry, kKeyCount>& Entries() const { return entries; }

 private:
  static void DrawEntry(HDC dc, const KeyPictureEntry& entry);
  std::array<KeyPictureEntry, kKeyCount> entries;
};

#pragma once
// Text on the clipboard, as the edit controls put it there and take it back.

#include "platform/Clipboard.h"

#include <cstring>
#include <string>

namespace qen::x11 {

// Replaces the clipboard's contents with the text; false when the clipboard could not be had.
inline bool PutClipboardText(HWND owner, const std::string& text) {
  if (!OpenClipboard(owner)) return false;
  bool copied = false;
  if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1)) {
    std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    EmptyClipboard();
    copied = SetClipboardData(CF_TEXT, block) != nullptr;
    if (!copied) GlobalFree(block);
  }
  CloseClipboard();
  return copied;
}

// The clipboard's text up to its terminator, and never past the end of its block.
inline std::string ClipboardText(HWND owner) {
  std::string text;
  if (!IsClipboardFormatAvailable(CF_TEXT) || !OpenClipboard(owner)) return text;
  if (HGLOBAL block = GetClipboardData(CF_TEXT)) {
    if (const auto* bytes = static_cast<const char*>(GlobalLock(block))) {
      text.assign(bytes, strnlen(bytes, GlobalSize(block)));
      GlobalUnlock(block);
    }
  }
  CloseClipboard();
  return text;
}

}  // namespace qen::x11

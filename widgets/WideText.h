#pragma once
// A one-byte text as the 16-bit text the wide drawing calls take, each byte one character.

#include <string>

inline std::u16string Widen(const char* text) {
  std::u16string wide;
  for (const char* c = text; c && *c; ++c) wide.push_back(static_cast<unsigned char>(*c));
  return wide;
}

inline std::u16string Widen(const std::string& text) {
  std::u16string wide;
  for (char c : text) wide.push_back(static_cast<unsigned char>(c));
  return wide;
}

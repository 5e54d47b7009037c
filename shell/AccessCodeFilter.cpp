#include "shell/AccessCodeFilter.h"

namespace {

bool ClearsEntry(int key) {
  switch (key) {
    case 27: case 'X': case 'Y': case 'Z': case 132: case 264: case 322: case 332: case 333: case 343:
      return true;
    default:
      return key >= 112 && key <= 119;
  }
}

}  // namespace

int AccessCodeFilter::OnKey(int key) {
  if (key >= '0' && key <= '9') {
    // A long run of digits can never match a three-digit code; keep the number from overflowing.
    if (entered < 100000000) entered = entered * 10 + (key - '0');
    return key;
  }
  if (key == 13 || key == 321 || key == 329) return entered != 0 && entered == expected ? kAccepted : key;
  if (ClearsEntry(key)) entered = 0;
  return key;
}

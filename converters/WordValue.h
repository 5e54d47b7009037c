#pragma once
// The value of one address word of a block, with its mark: 'A' absolute, 'I' incremental.

struct CWordValue {
  double value = 0.0;
  char mark[2] = {'\0', '\0'};  // empty only before the first reset
  unsigned char found = 0;  // 1 when the current block gives the word

  void Set(double newValue, char newMark) {
    value = newValue;
    mark[0] = newMark;
  }
  void Clear() { Set(0.0, 'I'); }
  bool IsAbsolute() const { return mark[0] == 'A'; }
};

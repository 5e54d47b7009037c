#include "run/RunMessage.h"

#include <cstdio>

// The message boxes by text id are not up yet; until they are, the messages go to the error stream.
void ShowRunMessage(int textId, int number, int kind) {
  std::fprintf(stderr, "run message %d (number %d, kind %d)\n", textId, number, kind);
}

void ShowRunTextBox(const char* text, const char* caption) { std::fprintf(stderr, "%s: %s\n", caption, text); }

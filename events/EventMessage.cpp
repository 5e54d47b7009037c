#include "events/EventMessage.h"

#include <cstdio>
#include <utility>

#include "events/LanguageText.h"

namespace {
std::function<void(int, int, int)>& Sink() {
  static std::function<void(int, int, int)> sink;
  return sink;
}
}  // namespace

void ShowEventMessage(int kind, int textId, int number) {
  if (Sink()) {
    Sink()(kind, textId, number);
    return;
  }
  std::fprintf(stderr, "message %d (kind %d, number %d): %s\n", textId, kind, number,
               LanguageText(textId).c_str());
}

void SetEventMessageSink(std::function<void(int, int, int)> sink) { Sink() = std::move(sink); }

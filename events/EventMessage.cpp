#include "events/EventMessage.h"

#include <string>
#include <utility>

#include "framework/CErrorLog.h"
#include "framework/LanguageText.h"

namespace {
std::function<void(int, int, int)>& Sink() {
  static std::function<void(int, int, int)> sink;
  return sink;
}

std::function<void(int, int, int)>& Window() {
  static std::function<void(int, int, int)> window;
  return window;
}
}  // namespace

void ShowEventMessage(int kind, int textId, int number) {
  if (Sink()) {
    Sink()(kind, textId, number);
    return;
  }
  if (Window()) {
    Window()(kind, textId, number);
    return;
  }
  std::string line = "MESSAGE " + std::to_string(textId);
  if (number >= 0) line += " EVENT " + std::to_string(number);
  line += ": " + LanguageText(textId) + "\n";
  ErrorLog.LogText(line.c_str());
}

void SetEventMessageSink(std::function<void(int, int, int)> sink) { Sink() = std::move(sink); }

void SetEventMessageWindow(std::function<void(int, int, int)> window) { Window() = std::move(window); }

bool EventScreensShown() { return static_cast<bool>(Window()); }

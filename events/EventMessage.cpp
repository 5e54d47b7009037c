/*
 * Routes each numbered event message to the first taker in a fixed order: the pass that gathers,
 * the sink, the window, the error log. While a GatheredEventMessages lives, alike messages are
 * counted instead of shown, and its destructor sends each one back through ShowEventMessage. The
 * sink, the window and the gathering pointer are function-local statics, made on first use and
 * shared by all callers.
 */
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

std::function<void(int, int, int, const std::string&)>& Window() {
  static std::function<void(int, int, int, const std::string&)> window;
  return window;
}

// The messages of the pass under way; null while no pass gathers.
std::vector<GatheredEventMessages::Gathered>*& Gathering() {
  static std::vector<GatheredEventMessages::Gathered>* gathering = nullptr;
  return gathering;
}

bool Gather(int kind, int textId, int number, const std::string& detail) {
  std::vector<GatheredEventMessages::Gathered>* gathering = Gathering();
  // A message without an event number (-1) is passed on at once even during a pass, as it has no
  // first event to name.
  if (gathering == nullptr || number < 0) return false;
  for (GatheredEventMessages::Gathered& message : *gathering) {
    // One message stands for the events that gave it alike; another detail names another thing.
    if (message.kind == kind && message.textId == textId && message.detail == detail) {
      ++message.count;
      return true;
    }
  }
  gathering->push_back({kind, textId, number, detail, 1});
  return true;
}
}  // namespace

GatheredEventMessages::GatheredEventMessages() : outermost(Gathering() == nullptr) {
  // The pointer leads into this object; a nested instance finds it set, so its messages join the
  // outer list.
  if (outermost) Gathering() = &gathered;
}

GatheredEventMessages::~GatheredEventMessages() {
  if (!outermost) return;
  // Cleared before the loop: with the pointer still set, ShowEventMessage would only count each
  // message again in the list being walked and show none.
  Gathering() = nullptr;
  for (const Gathered& message : gathered) {
    std::string detail = message.detail;
    if (message.count > 1) {
      const std::string count =
          FillText(kEventsGaveMessageText, {std::to_string(message.count), std::to_string(message.firstNumber)});
      detail += (detail.empty() ? "" : " ") + count;
    }
    ShowEventMessage(message.kind, message.textId, message.firstNumber, detail);
  }
}

void ShowEventMessage(int kind, int textId, int number) { ShowEventMessage(kind, textId, number, ""); }

void ShowEventMessage(int kind, int textId, int number, const std::string& detail) {
  if (Gather(kind, textId, number, detail)) return;
  // A sink takes the message before the window does, and gets it without the detail.
  if (Sink()) {
    Sink()(kind, textId, number);
    return;
  }
  if (Window()) {
    Window()(kind, textId, number, detail);
    return;
  }
  std::string line = "MESSAGE " + std::to_string(textId);
  if (number >= 0) line += " EVENT " + std::to_string(number);
  line += ": " + LanguageText(textId);
  if (!detail.empty()) line += " " + detail;
  ErrorLog.LogText((line + "\n").c_str());
}

void SetEventMessageSink(std::function<void(int, int, int)> sink) { Sink() = std::move(sink); }

void SetEventMessageWindow(std::function<void(int, int, int, const std::string&)> window) { Window() = std::move(window); }

std::string FillText(int textId, std::initializer_list<std::string> values) {
  std::string text = LanguageText(textId);
  std::size_t at = 0;
  for (const std::string& value : values) {
    at = text.find("%s", at);
    if (at == std::string::npos) break;
    text.replace(at, 2, value);
    // Steps past the inserted value, so a "%s" inside it is not filled by the next one.
    at += value.size();
  }
  return text;
}

bool EventScreensShown() { return static_cast<bool>(Window()); }

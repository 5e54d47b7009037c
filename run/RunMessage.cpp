/*
 * Sends run messages to the main window's callbacks when they are set, and otherwise to the error
 * log and stderr. Refusals follow a longer route: the sink comes first, then the window, then the
 * log and stderr. Callers get the window's key, or 0 when no box was shown.
 */
#include "run/RunMessage.h"

#include <cstdio>

#include <utility>

#include "framework/CErrorLog.h"
#include "framework/LanguageText.h"
#include "framework/TString.h"

namespace {

void LogUnshown(const char* line) {
  ErrorLog.LogText(line);
  std::fprintf(stderr, "%s\n", line);
}

// A function-local static is built on first use, so the setter works even during static
// initialisation.
std::function<void(int, const RunLocation&)>& RefusalSink() {
  static std::function<void(int, const RunLocation&)> sink;
  return sink;
}

RunMessageWindow& Window() {
  static RunMessageWindow window;
  return window;
}

}  // namespace

std::string DescribeLocation(const RunLocation& where) {
  std::string place;
  if (where.block != 0) place = "N" + std::to_string(where.block);
  else if (where.line != 0) place = "line " + std::to_string(where.line);
  if (where.word.empty()) return place;
  return place.empty() ? where.word : where.word + " at " + place;
}

void SetRunRefusalSink(std::function<void(int, const RunLocation&)> sink) { RefusalSink() = std::move(sink); }

int ShowRunRefusal(int textId, const RunLocation& where) {
  const std::string place = DescribeLocation(where);
  TString line("Message ");
  line.AppendInt(textId).Append(" kind 2: ").Append(LanguageText(textId).c_str());
  if (!place.empty()) line.Append(" at ").Append(place.c_str());
  // The sink is asked before the window, so a refusal it takes opens no box and waits for no key.
  // It is still logged first.
  if (RefusalSink()) {
    ErrorLog.LogText(line.GetText());
    RefusalSink()(textId, where);
    return 0;
  }
  if (!Window().showRefusal) {
    LogUnshown(line.GetText());
    return 0;
  }
  ErrorLog.LogText(line.GetText());
  return Window().showRefusal(textId, place.c_str());
}

int ShowRunMessage(int textId, int number, int kind) {
  // A message shown in the window is not logged here, unlike a refusal.
  if (Window().showMessage) return Window().showMessage(textId, number, kind);
  TString line("Message ");
  line.AppendInt(textId);
  // Number 5 gives "Message 9153 (5) kind 2: " before the text; 0 leaves the brackets out.
  if (number != 0) line.Append(" (").AppendInt(number).Append(")");
  line.Append(" kind ").AppendInt(kind).Append(": ").Append(LanguageText(textId).c_str());
  LogUnshown(line.GetText());
  return 0;
}

void ShowRunTextBox(const char* text, const char* caption) {
  if (Window().showTextBox) {
    Window().showTextBox(text, caption);
    return;
  }
  TString line(caption);
  line.Append(": ").Append(text);
  LogUnshown(line.GetText());
}

void SetRunMessageWindow(RunMessageWindow window) { Window() = std::move(window); }

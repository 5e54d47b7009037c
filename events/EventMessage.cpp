#include "events/EventMessage.h"

#include <string>
#include <utility>

#include "board/SysStat.h"
#include "events/LanguageText.h"
#include "framework/CErrorLog.h"
#include "geometry/toolpaths/ToolPathEvent.h"
#include "widgets/ErrorMessage.h"
#include "widgets/MainWindow.h"

namespace {
std::function<void(int, int, int)>& Sink() {
  static std::function<void(int, int, int)> sink;
  return sink;
}

bool OnGuiThread() {
  return GetWindowThreadProcessId(GetMainWindow().Frame.GetHwnd(), nullptr) == GetCurrentThreadId();
}
}  // namespace

void ShowEventMessage(int kind, int textId, int number) {
  if (Sink()) {
    Sink()(kind, textId, number);
    return;
  }
  if (!MainWindowExists()) {
    std::string line = "MESSAGE " + std::to_string(textId);
    if (number >= 0) line += " EVENT " + std::to_string(number);
    line += ": " + LanguageText(textId) + "\n";
    ErrorLog.LogText(line.c_str());
    return;
  }
  if (!OnGuiThread()) {
    // A box belongs to the GUI thread; the key loop shows it after its next key.
    GetSysStat().PostPendingMessage(kind, textId);
    return;
  }
  if (number < 0) {
    CErrorMessage box(kind, textId);
  } else {
    CErrorMessage box(kind, textId, number);
  }
}

void SetEventMessageSink(std::function<void(int, int, int)> sink) { Sink() = std::move(sink); }

void InstallToolPathMessages() {
  SetToolPathMessageReporter([](int number, int eventNumber, int kind) { ShowEventMessage(kind, number, eventNumber); });
  SetToolPathTextLookup([](int textId) { return LanguageText(textId); });
}

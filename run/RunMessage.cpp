#include "run/RunMessage.h"

#include <cstdio>

#include "framework/CErrorLog.h"
#include "framework/TString.h"
#include "platform/Dialog.h"
#include "platform/Display.h"
#include "shell/CConfig.h"
#include "widgets/ErrorMessage.h"
#include "widgets/MainWindow.h"

namespace {

void LogUnshown(const char* line) {
  ErrorLog.LogText(line);
  std::fprintf(stderr, "%s\n", line);
}

std::function<void(int, const RunLocation&)>& RefusalSink() {
  static std::function<void(int, const RunLocation&)> sink;
  return sink;
}

}  // namespace

std::string DescribeLocation(const RunLocation& where) {
  if (where.block != 0) return "N" + std::to_string(where.block);
  if (where.line != 0) return "line " + std::to_string(where.line);
  return std::string();
}

void SetRunRefusalSink(std::function<void(int, const RunLocation&)> sink) { RefusalSink() = std::move(sink); }

int ShowRunRefusal(int textId, const RunLocation& where) {
  const std::string place = DescribeLocation(where);
  TString line("Message ");
  line.AppendInt(textId).Append(" kind 2: ").Append(GetLanguageText(textId));
  if (!place.empty()) line.Append(" at ").Append(place.c_str());
  if (RefusalSink()) {
    ErrorLog.LogText(line.GetText());
    RefusalSink()(textId, where);
    return 0;
  }
  if (!MainWindowExists()) {
    LogUnshown(line.GetText());
    return 0;
  }
  ErrorLog.LogText(line.GetText());
  return CErrorMessage(CErrorMessage::eErrorAndEscape, textId, place.c_str()).GetKey();
}

int ShowRunMessage(int textId, int number, int kind) {
  if (!MainWindowExists()) {
    TString line("Message ");
    line.AppendInt(textId);
    if (number != 0) line.Append(" (").AppendInt(number).Append(")");
    line.Append(" kind ").AppendInt(kind).Append(": ").Append(GetLanguageText(textId));
    LogUnshown(line.GetText());
    return 0;
  }
  if (number != 0) return CErrorMessage(kind, textId, number).GetKey();
  return CErrorMessage(kind, textId).GetKey();
}

void ShowRunTextBox(const char* text, const char* caption) {
  if (!MainWindowExists()) {
    TString line(caption);
    line.Append(": ").Append(text);
    LogUnshown(line.GetText());
    return;
  }
  MessageBox(GetMainWindow().Frame.GetHwnd(), text, caption, MB_OK);
}

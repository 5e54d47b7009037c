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

}  // namespace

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

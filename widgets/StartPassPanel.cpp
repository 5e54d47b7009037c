/*
 * Connects the events' start-pass dialog to the main window by implementing its panel interface
 * with the soft keys, the input line and the message pump. The dialog then needs no knowledge of
 * these widgets.
 */
#include "widgets/StartPassPanel.h"

#include "events/pockets/StartPassDialog.h"
#include "framework/TMessagePump.h"
#include "framework/TString.h"
#include "widgets/MainWindow.h"

namespace {

class MainWindowPanel : public StartPassPanel {
public:
  void ShowSoftkeys(const int (&textIds)[8]) override { GetMainWindow().Softkeys.SetLabels(textIds); }

  void ShowPrompt(const std::string& prompt, const char* value) override {
    CInputLine& input = GetMainWindow().InputLine;
    input.SetPromptText(prompt.c_str());
    // A null value asks for the prompt alone, so the value field is hidden; otherwise the value is
    // written before the prompt is shown.
    if (value == nullptr) {
      input.GetValueField().HideWidget();
      input.ShowPromptLabel();
      return;
    }
    input.SetValueText(value);
    input.ShowPrompt(0);
  }

  void DispatchPending() override { MessagePump.DrainMessages(); }

  bool EditValue(int key, const char* allowed, int maximumLength) override {
    return GetMainWindow().InputLine.EditValueDefault(key, allowed, maximumLength);
  }

  std::string GetValue() override {
    TString value;
    GetMainWindow().InputLine.GetValue(value);
    return value.GetText() != nullptr ? std::string(value.GetText()) : std::string();
  }
};

}  // namespace

void InstallStartPassPanel() {
  // Static, because the dialog is handed a pointer that must stay valid after this function
  // returns.
  static MainWindowPanel panel;
  SetStartPassPanel(&panel);
}

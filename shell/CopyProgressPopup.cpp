#include "shell/CopyProgressPopup.h"

#include "events/copy/CopyProgress.h"
#include "widgets/MainWindow.h"

namespace {

class MainWindowCopyProgress : public CopyProgressDisplay {
public:
  void Open(const std::string& text) override { GetMainWindow().ShowMessage(text.c_str(), 1, 0); }
  // The pop-up keeps the size of the text it was opened with.
  void SetText(const std::string& text) override { GetMainWindow().Popup.SetTextA(text.c_str(), 1); }
  void Close() override { GetMainWindow().HideMessage(); }
};

}  // namespace

void InstallCopyProgressPopup() {
  static MainWindowCopyProgress display;
  SetCopyProgressDisplay(&display);
}

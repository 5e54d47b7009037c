#include "shell/OperatorScreens.h"

#include "framework/ScreenDirectory.h"
#include "widgets/MainWindow.h"

namespace {
constexpr int kNotBuiltText = 4202;
constexpr int kCentred = 1;
}  // namespace

void NotBuiltScreen::InitProc() {
  CMainWindow& main = GetMainWindow();
  main.ClearSoftkeys();
  main.ShowMessageById(kNotBuiltText, kCentred, 0);
}

void NotBuiltScreen::Leave() { GetMainWindow().HideMessage(); }

#define QEN_DEFINE_OPERATOR_SCREEN(name) \
  name##Screen name;                     \
  static const ScreenNameRegistration name##Registration(#name, &name);
QEN_OPERATOR_SCREENS(QEN_DEFINE_OPERATOR_SCREEN)
#undef QEN_DEFINE_OPERATOR_SCREEN

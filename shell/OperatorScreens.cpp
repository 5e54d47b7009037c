/*
 * Defines the placeholder screens and the service slots that the screen graphs point at, and
 * registers each under its own name. A placeholder clears the soft keys and shows a message until
 * it is left. A slot forwards its calls to the behaviour it was given and acts as a placeholder
 * while it has none.
 */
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

// For Setup_DroTools this makes an object of class Setup_DroToolsScreen and registers it as
// "Setup_DroTools".
#define QEN_DEFINE_OPERATOR_SCREEN(name) \
  name##Screen name;                     \
  static const ScreenNameRegistration name##Registration(#name, &name);
QEN_OPERATOR_SCREENS(QEN_DEFINE_OPERATOR_SCREEN)
#undef QEN_DEFINE_OPERATOR_SCREEN

void ServiceScreenSlot::InitProc() {
  if (filled)
    filled->InitProc();
  else
    NotBuiltScreen::InitProc();
}

int ServiceScreenSlot::Enter(TString* firstText, TString* secondText) {
  return filled ? filled->Enter(firstText, secondText) : NotBuiltScreen::Enter(firstText, secondText);
}

// The pointer is read at each call, so Leave reaches the behaviour set at that moment, even if
// InitProc ran on another.
void ServiceScreenSlot::Leave() {
  if (filled)
    filled->Leave();
  else
    NotBuiltScreen::Leave();
}

int ServiceScreenSlot::OnTrigger(int key) { return filled ? filled->OnTrigger(key) : NotBuiltScreen::OnTrigger(key); }

int ServiceScreenSlot::Action(int value, int key) {
  return filled ? filled->Action(value, key) : NotBuiltScreen::Action(value, key);
}

int ServiceScreenSlot::Context() { return filled ? filled->Context() : NotBuiltScreen::Context(); }

#define QEN_DEFINE_SERVICE_SCREEN(name) \
  ServiceScreenSlot name;               \
  static const ScreenNameRegistration name##Registration(#name, &name);
QEN_SERVICE_SCREENS(QEN_DEFINE_SERVICE_SCREEN)
#undef QEN_DEFINE_SERVICE_SCREEN

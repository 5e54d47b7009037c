#pragma once
// The hidden test menu: three softkey sets, moved from one to the next by the access code.

#include "framework/Screen.h"
#include "shell/AccessCodeFilter.h"

// What the menu shows and starts; the running control's shows on the softkeys and runs the
// maintenance actions, a test puts in its own.
class TestMenuHost {
 public:
  virtual ~TestMenuHost() = default;
  virtual void EnableAllSoftkeys();
  virtual void SetLabelById(int index, int textId);
  virtual void SetLabelText(int index, const char16_t* text);
  virtual void ClosePathWindow();
  virtual void ShowWindowsDesktop(const char* title);
  virtual void ToggleAxisMode();
  virtual void ConfirmExitAndShutdown();
  virtual void UpdateSoftwareFromFloppy(const char* argument);
  virtual void ErrorHandlerTest();
  virtual void ConfirmExitProgram();
  virtual void RunDebug();
};

class CTestScreen : public Screen {
 public:
  void InitProc() override;
  int OnTrigger(int key) override;

  void ShowKeySet0();
  void ShowKeySet1();
  void ShowKeySet2();
  int HandleKeySet0(int key);
  int HandleKeySet1(int key);
  int HandleKeySet2(int key);

  int GetKeySet() const { return keySet; }
  // Null puts back the running control's host.
  void SetHost(TestMenuHost* testHost) { host = testHost; }

  int keySet = 0;
  AccessCodeFilter filter;

 private:
  TestMenuHost& Host();
  TestMenuHost* host = nullptr;
};

extern CTestScreen TestScreen;

// The access code of the test menu: setting TestMenuAccessCode of CONTROL in "QENConfig.ini" (371 when
// missing); read only, so the file keeps the configuration's own keys.
int ReadTestMenuAccessCode();

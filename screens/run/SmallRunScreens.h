#pragma once
// The small screens around Run and Run_Start: choosing the start event, the trial run, the end of a
// run, and the read-out of a running program as absolute values or distance to go. Several are only
// rows of the screen table that carry soft-key navigation.

#include "framework/Screen.h"

// A row of the screen table without behaviour of its own.
class RunRowScreen final : public Screen {};

class Run_StartEventNumScreen final : public Screen {
 public:
  void InitProc() override;
  int Enter(TString*, TString*) override { return ScreenResult::Handled; }
  int OnTrigger(int key) override;
};

class Run_TrialrunScreen final : public Screen {
 public:
  void InitProc() override;
  int Enter(TString* context, TString* key) override;
  void Leave() override;
  int OnTrigger(int key) override;

 private:
  bool allowedMovesHere = false;
};

// Run_Start_ShowAbs and Run_Start_ShowInc.
class Run_StartReadOutScreen final : public Screen {
 public:
  explicit Run_StartReadOutScreen(bool distanceToGo) : distanceToGo(distanceToGo) {}
  int Action(int value, int key) override;

 private:
  bool distanceToGo;
};

class Run_Start_RunOverScreen final : public Screen {
 public:
  void InitProc() override;
  void Leave() override;
  int OnTrigger(int key) override;
};

class Run_Start_RunTeach_RunOverScreen : public Screen {
 public:
  void InitProc() override;
  int Enter(TString*, TString*) override { return ScreenResult::Handled; }
  void Leave() override;
  int OnTrigger(int key) override;
};

class Run_Start_RunDoOne_RunOverScreen final : public Run_Start_RunTeach_RunOverScreen {
 public:
  void InitProc() override;
};

extern RunRowScreen Run_MultFix;
extern RunRowScreen Run_MultFix_PageFwd;
extern RunRowScreen Run_MultFix_PageBack;
extern RunRowScreen Run_MultFix_DataFwd;
extern RunRowScreen Run_MultFix_DataBack;
extern RunRowScreen Run_Start_ShowPath;
extern RunRowScreen Run_Start_ShowProg;
extern Run_StartEventNumScreen Run_StartEventNum;
extern Run_TrialrunScreen Run_Trialrun;
extern Run_StartReadOutScreen Run_Start_ShowAbs;
extern Run_StartReadOutScreen Run_Start_ShowInc;
extern Run_Start_RunOverScreen Run_Start_RunOver;
extern Run_Start_RunTeach_RunOverScreen Run_Start_RunTeach_RunOver;
extern Run_Start_RunDoOne_RunOverScreen Run_Start_RunDoOne_RunOver;

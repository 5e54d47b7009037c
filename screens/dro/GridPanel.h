#pragma once
// A small setup screen with a two-column table in the information area and a fixed set of softkeys;
// the lathe's tool group screen is one.

#include "framework/Screen.h"

class CGridPanel : public Screen {
 public:
  static constexpr int kRows = 16;

  void InitProc() override;
  int Enter(TString*, TString*) override { return ScreenResult::PassOn; }
  void Leave() override { OnLeave(); }
  int OnTrigger(int) override { return ScreenResult::Handled; }
  int Action(int, int) override { return ScreenResult::PassOn; }
  int Context() override { return 0; }

  virtual void Fill() {}
  virtual void OnLeave() {}

  void SetLabels(int f1, int f2, int f3, int f4, int f5, int f6, int f7, int f8);

 protected:
  ~CGridPanel() = default;

  int labels[8] = {61, 61, 61, 61, 61, 61, 61, 61};
  unsigned char showTable = 0;
};

// The lathe's choice of tool group: one tool, gang tooling or the tool indexer.
class Setup_ToolGroupScreen final : public CGridPanel {
 public:
  Setup_ToolGroupScreen();
  void InitProc() override;
  void Fill() override;
};

// The three choices: each sets the tool mode and shows the tool group screen again.
class ToolGroupChoiceScreen final : public Screen {
 public:
  explicit ToolGroupChoiceScreen(int mode) : mode(mode) {}
  int Action(int value, int key) override;

 private:
  int mode;
};

extern Setup_ToolGroupScreen Setup_ToolGroup;
extern ToolGroupChoiceScreen Setup_SingleTool, Setup_GangTool, Setup_ToolIndexer;

#pragma once
// The part drawing: the current program turned into the run file as a run would, replayed into an
// OpenGL window over the information window, stepped through record by record, seen from four sides,
// panned and zoomed, and checked against the soft limits.

#include <cstdio>
#include <memory>
#include <string>

#include "framework/Screen.h"

class COpenGLWindow;

class SetupDrawPartScreen final : public Screen {
 public:
  SetupDrawPartScreen() = default;
  ~SetupDrawPartScreen();
  SetupDrawPartScreen(const SetupDrawPartScreen&) = delete;
  SetupDrawPartScreen& operator=(const SetupDrawPartScreen&) = delete;

  void InitProc() override;
  int Enter(TString*, TString*) override { return ScreenResult::PassOn; }
  void Leave() override;
  int OnTrigger(int key) override;

  void CloseRunFile();
  void PanXMinus();
  void PanXPlus();
  void PanYMinus();
  void PanYPlus();
  void Zoom(int step);
  void ResetView();
  void SetView(int code);
  void Redraw();
  // Drops the drawing: window, run file, steps.
  void Discard();
  int CountSteps();
  void SetStep(int n);
  int GetStep() const { return stepShown; }
  // The file position the drawing ends at for the shown step; -1 for the whole file.
  long SeekStep();
  void FitView();
  void PrepareRunFile();
  static void Paint(COpenGLWindow* window);

  bool IsReady() const { return ready != 0; }
  int GetViewCode() const { return viewCode; }
  int GetEventShown() const { return eventShown; }
  int GetFixtureShown() const { return fixtureShown; }
  bool IsShowingLimits() const { return showLimits != 0; }
  COpenGLWindow* GetWindow() const { return drawWindow.get(); }
  const std::string& GetRunFilePath() const { return runFilePath; }

 private:
  unsigned char ready = 0;
  int stepCount = -1;
  int stepShown = 0;
  int viewCode = 6;
  std::string runFilePath;
  std::FILE* runFile = nullptr;
  std::unique_ptr<COpenGLWindow> drawWindow;
  int eventShown = 0;
  int fixtureShown = 0;
  unsigned char showLimits = 0;
};
extern SetupDrawPartScreen Setup_DrawPart;

class SetupDrawPartSingleStepScreen final : public Screen {
 public:
  void InitProc() override;
  int Enter(TString*, TString*) override { return ScreenResult::PassOn; }
  int OnTrigger(int) override { return ScreenResult::PassOn; }
};
extern SetupDrawPartSingleStepScreen Setup_DrawPart_SingleStep;

class SetupDrawPartAdjViewScreen final : public Screen {
 public:
  void InitProc() override;
  int Enter(TString*, TString*) override { return ScreenResult::PassOn; }
  void Leave() override;
  int OnTrigger(int key) override;
};
extern SetupDrawPartAdjViewScreen Setup_DrawPart_AdjView;

class SetupDrawPartSlowScreen final : public Screen {
 public:
  int Enter(TString*, TString*) override { return ScreenResult::PassOn; }
};
extern SetupDrawPartSlowScreen Setup_DrawPart_Slow;

// Esc from the drawing screens: the drawing goes.
class SetupDrawPartExitScreen final : public Screen {
 public:
  int Enter(TString*, TString*) override;
};
extern SetupDrawPartExitScreen Setup_DrawPart_Exit;

// The soft-limit box check of a drawing's extents {X min, X max, second min, second max, Z min}: the
// box grows to the limits where the program stays inside; answers the bits of the crossed sides (1 X
// min, 2 X max, 4 second min, 8 second max, 16 Z), 0 with the limits off, -2 for a degenerate box.
int CheckSoftLimitBox(double box[5], bool draw, bool report);

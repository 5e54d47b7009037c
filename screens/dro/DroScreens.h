#pragma once
// The DRO screens: the read-out with its presets, jog, power feed, return to zero, stonewall, spindle
// speed, tool number, teach mode, the single operations and the lathe's hand-guided cuts.

#include "events/EventKind.h"
#include "framework/Screen.h"
#include "geometry/GeoPosition.h"

#include <functional>

class TString;

// The DRO screen of the mill; the lathe's is the same screen with its own preset and spindle setting.
class DroScreen : public Screen {
 public:
  void InitProc() override;
  int Enter(TString*, TString*) override { return ScreenResult::Handled; }
  void Leave() override;
  int OnTrigger(int key) override;
  int Action(int, int) override { return ScreenResult::PassOn; }
  int Context() override { return 0; }

  virtual void ApplyPreset();
  virtual void ApplySpindleSetting() {}
  virtual void CheckGearChange() {}

  void BeginPresetX() { BeginPreset('X'); }
  void BeginPresetY() { BeginPreset('Y'); }
  void BeginPresetZ() { BeginPreset('Z'); }
  // The typed value in millimetres; false (and the value emptied) when it lies outside the range.
  bool ReadPresetValue(double& mm);
  void ToggleInchMetric();
  void ToggleAbsInc();
  void PresetIncremental();
  // The axis whose entry is pending, 0 when none.
  char PendingAxis() const;

 protected:
  ~DroScreen() = default;
  void EndEntry();

 private:
  void BeginPreset(char axis);
  void StatusRefresh();

  unsigned char pendingX = 0;
  unsigned char pendingY = 0;
  unsigned char pendingZ = 0;
};

class DroMillScreen final : public DroScreen {};

class DroLatheScreen final : public DroScreen {
 public:
  void ApplyPreset() override;
  void ApplySpindleSetting() override;
  void CheckGearChange() override;
  void SetSpindleSetting(int value, int type) {
    spindleValue = value;
    spindleType = type;
  }
  int GetSpindleType() const { return spindleType; }
  int GetSpindleValue() const { return spindleValue; }

 private:
  int spindleType = 2;
  int spindleValue = 1;
  int lastGear = 0;
};

// A key test screen that no key leads to.
class Dro_BasicScreen final : public Screen {
 public:
  int Enter(TString*, TString*) override { return ScreenResult::PassOn; }
  int OnTrigger(int key) override;
};

// Jogs one axis at a time at a typed feed while an axis key is held.
class Dro_JogScreen final : public Screen {
 public:
  void InitProc() override;
  int Enter(TString*, TString*) override { return ScreenResult::Handled; }
  void Leave() override;
  int OnTrigger(int key) override;

  double GetFeed() const { return feed; }
  int GetDirection() const { return direction; }

 private:
  void ApplyTypedFeed();
  void EndEntry();
  void Jog(char axis, int key);
  void Redraw();

  double feed = 0;
  unsigned char entryPending = 0;
  int direction = 1;
};

// The stonewall values: one position per axis that the board keeps. The lathe enters X as a diameter
// and measures from the tool nose.
class Dro_GoToScreen : public Screen {
 public:
  void InitProc() override;
  int Enter(TString*, TString*) override { return ScreenResult::Handled; }
  void Leave() override;
  int OnTrigger(int key) override;

  virtual void BeginX();
  virtual void BeginZ();
  virtual int StoreValue(double mm);
  virtual void ShowSummary();
  void BeginY();

 protected:
  ~Dro_GoToScreen() = default;
  void BeginEntry(unsigned char& flag, int prompt, double shownMm);

  unsigned char pendingX = 0;
  unsigned char pendingY = 0;
  unsigned char pendingZ = 0;
};

class Dro_GoToMillScreen final : public Dro_GoToScreen {};

class Dro_GoTo_LatheScreen final : public Dro_GoToScreen {
 public:
  void BeginX() override;
  void BeginZ() override;
  int StoreValue(double mm) override;
  void ShowSummary() override;
};

class Dro_SpindleSpeedScreen final : public Screen {
 public:
  void InitProc() override;
  int Enter(TString*, TString*) override { return ScreenResult::Handled; }
  int OnTrigger(int key) override;
};

// Halves the reading of one axis; no row leads to it.
class Dro_HalfScreen final : public Screen {
 public:
  void InitProc() override;
  int OnTrigger(int key) override;
};

// Moves the axes by typed distances at a feed from a fixed table of rates.
class Dro_PowerFeedScreen : public Screen {
 public:
  static constexpr int kRateCount = 14;
  static constexpr int kStartRate = 6;

  void InitProc() override;
  int Enter(TString*, TString*) override { return ScreenResult::PassOn; }
  void Leave() override;
  int OnTrigger(int key) override;

  virtual void ShowFeedStrip();
  virtual void StartMove();
  virtual void ShowSummary();
  virtual void StepRate(int step);
  virtual void TogglePerRev() {}

  int GetRateIndex() const { return rateIndex; }
  bool IsStopped() const { return stopped != 0; }
  static double PerMinuteRate(int index);
  static double PerRevolutionRate(int index);

 protected:
  ~Dro_PowerFeedScreen() = default;
  void ShowPowerFeed();
  bool AnyEntryPending() const { return pendingX || pendingY || pendingZ; }
  void BeginEntry(unsigned char& flag, int prompt, double distance);
  void ToggleDistanceToGo();
  // Sends the move, or refuses it with the text number of the reason; the distances are spent either way.
  void IssueMove(double dx, double dy, double dz);

  double distance[3] = {0, 0, 0};
  unsigned char stopped = 1;
  unsigned char moveIssued = 0;
  int rateIndex = kStartRate;
  unsigned char pendingX = 0;
  unsigned char pendingY = 0;
  unsigned char pendingZ = 0;
  unsigned char switchState = 0;
  unsigned char wasTwoAxis = 0;
  unsigned char perRevolution = 0;
};

class Dro_PowerFeedMillScreen final : public Dro_PowerFeedScreen {};

class Dro_PowerFeed_LatheScreen final : public Dro_PowerFeedScreen {
 public:
  void ShowFeedStrip() override;
  void StartMove() override;
  void ShowSummary() override;
  void StepRate(int step) override;
  void TogglePerRev() override;
  bool IsPerRevolution() const { return perRevolution != 0; }
};

// Returns the machine at rapid to absolute zero (mill) or to the reference position (lathe).
class Dro_ReturnAbs0Screen final : public Screen {
 public:
  void InitProc() override;
  int Enter(TString*, TString*) override { return ScreenResult::Handled; }
  void Leave() override;
  int OnTrigger(int key) override;

  // The wait between the board's move-through report and the look at its flag; a test shortens it.
  std::function<void(int milliseconds)> Pause;

 private:
  void ReturnMill();
  void ReturnLathe();
  bool Refuse(int textId);
  void Wait(int milliseconds);

  unsigned char firstGo = 1;
  unsigned char switchState = 0;
  unsigned char twoAxisWarningArmed = 1;
};

// The lathe's spindle speed or constant surface speed.
class Dro_SetSpeedScreen final : public Screen {
 public:
  void InitProc() override;
  int Enter(TString*, TString*) override { return ScreenResult::Handled; }
  void Leave() override;
  int OnTrigger(int key) override;

 private:
  int type = 0;
  double value = 0;
};

class Dro_ToolNumScreen final : public Screen {
 public:
  void InitProc() override;
  int Enter(TString*, TString*) override;
  void Leave() override;
  int OnTrigger(int key) override;
  static bool DoorGuardHolds();
};

// Teaches positions, drills and lines at the table's current position into the current program.
class Dro_TeachScreen final : public Screen {
 public:
  void InitProc() override;
  int Enter(TString*, TString*) override { return ScreenResult::Handled; }
  void Leave() override;
  int OnTrigger(int key) override;

  bool IsLinePending() const { return linePending != 0; }
  bool IsChainContinuing() const { return chainContinuing != 0; }

 private:
  void ReadCurrentPoint();
  void RefreshSoftkeys();
  void EndOpenLine();
  void AppendPoint(EventKind kind);
  bool AppendSingleLine();
  bool AppendChainSegment(bool continuation);
  bool LongEnough() const;

  CGeoPosition current;
  CGeoPosition lineStart;
  unsigned char linePending = 0;
  unsigned char chainContinuing = 0;
};

// The single-operation program: one event programmed and run at once.
class Dro_DoOneScreen final : public Screen {
 public:
  void InitProc() override;
  int Enter(TString*, TString*) override { return ScreenResult::Handled; }
  void Leave() override;
};

class Dro_DoOne_PocketScreen final : public Screen {
 public:
  void InitProc() override;
  int Enter(TString*, TString*) override { return ScreenResult::Handled; }
  void Leave() override;
  int OnTrigger(int key) override;

 private:
  void StepOverEntry();
};

class Dro_DoOne_ProfileScreen final : public Screen {
 public:
  void InitProc() override;
  int Enter(TString*, TString*) override { return ScreenResult::Handled; }
};

class Dro_DoOne_MoreScreen final : public Screen {
 public:
  void InitProc() override;
  int Enter(TString*, TString*) override { return ScreenResult::Handled; }
  int OnTrigger(int key) override;
};

class Dro_DoOneLatheScreen final : public Screen {
 public:
  void InitProc() override;
  int Enter(TString*, TString*) override { return ScreenResult::PassOn; }
  virtual void ShowReadout();

 private:
  int labels[8] = {763, 212, 764, 61, 61, 61, 61, 11};
};

// Screens that stand in rows no key leads to.
class DroInertScreen final : public Screen {
 public:
  int OnTrigger(int) override { return ScreenResult::PassOn; }
};

// The lathe's hand-guided cuts: one typed value gives one move that the handwheel drives.
class DroLatheCutScreen : public Screen {
 public:
  enum class Cut { Taper, Radius, Fillet };
  explicit DroLatheCutScreen(Cut cut) : cut(cut) {}

  void InitProc() override;
  int Enter(TString*, TString*) override { return ScreenResult::Handled; }
  void Leave() override;
  int OnTrigger(int key) override;

  bool IsEntryPending() const { return entryPending != 0; }

 protected:
  ~DroLatheCutScreen() = default;

 private:
  void PrepareArc(double r);
  void PrepareTaper(double degrees);
  int PromptId() const;

  Cut cut;
  unsigned char entryPending = 0;
  double value = 0;
};

class Dro_DoOne_TaperScreen final : public DroLatheCutScreen {
 public:
  Dro_DoOne_TaperScreen() : DroLatheCutScreen(Cut::Taper) {}
};
class Dro_DoOne_RadiusScreen final : public DroLatheCutScreen {
 public:
  Dro_DoOne_RadiusScreen() : DroLatheCutScreen(Cut::Radius) {}
};
class Dro_DoOne_FilletScreen final : public DroLatheCutScreen {
 public:
  Dro_DoOne_FilletScreen() : DroLatheCutScreen(Cut::Fillet) {}
};

extern DroMillScreen Dro;
extern DroLatheScreen DroLathe;
extern Dro_BasicScreen Dro_Basic;
extern Dro_JogScreen Dro_Jog;
extern Dro_GoToMillScreen Dro_GoTo;
extern Dro_GoTo_LatheScreen Dro_GoTo_Lathe;
extern Dro_SpindleSpeedScreen Dro_SpindleSpeed;
extern Dro_HalfScreen Dro_Half;
extern Dro_PowerFeedMillScreen Dro_PowerFeed;
extern Dro_PowerFeed_LatheScreen Dro_PowerFeed_Lathe;
extern Dro_ReturnAbs0Screen Dro_ReturnAbs0;
extern Dro_SetSpeedScreen Dro_SetSpeed;
extern Dro_ToolNumScreen Dro_ToolNum;
extern Dro_ToolNumScreen Dro_TeachToolNum;
extern Dro_TeachScreen Dro_Teach;
extern Dro_DoOneScreen Dro_DoOne;
extern Dro_DoOne_PocketScreen Dro_DoOne_Pocket;
extern Dro_DoOne_ProfileScreen Dro_DoOne_Profile;
extern Dro_DoOne_MoreScreen Dro_DoOne_More;
extern Dro_DoOneLatheScreen Dro_DoOneLathe;
extern Dro_DoOne_TaperScreen Dro_DoOne_Taper;
extern Dro_DoOne_RadiusScreen Dro_DoOne_Radius;
extern Dro_DoOne_FilletScreen Dro_DoOne_Fillet;
extern DroInertScreen Dro_DoOne_Posn, Dro_DoOne_Drill, Dro_DoOne_BoltHole, Dro_DoOne_Mill, Dro_DoOne_Arc,
    Dro_DoOne_Helix, Dro_DoOne_ThreadMill, Dro_DoOne_Tap, Dro_DoOne_PocketCircle, Dro_DoOne_PocketRect,
    Dro_DoOne_Event_DataFwd, Dro_DoOne_Event_DataBack;

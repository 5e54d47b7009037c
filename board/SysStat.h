#pragma once
// The machine status object: state of the machine that is not the board's own, read by every screen,
// event and worker thread.

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

#include "board/OffsetTable.h"
#include "board/ToolTable.h"
#include "platform/WinTypes.h"

class CGeoPosition;
class CGeoVec3;

// 1 mill 3-axis, 2 mill 2-axis, 3 lathe, 4 lathe of the second family. Opening a program sets it while
// the status thread reads it.
extern std::atomic<int> MachineMode;

// |x| rounded to a multiple of step, halves up, sign kept.
double RoundToMultiple(double x, double step);

// The columns of the current product model row that the status object and the events consult. The
// configuration hands the row over whenever it applies a model.
struct ProductModel {
  int productId = 0;
  int edition = 0;  // 1, 2 mill editions; 3, 4 lathe editions
  int machineKind = 1;  // 1 mill, 2 lathe
  int axisCount = 3;
  bool spindleControl = false;
  bool optionB = false;  // handwheels
};

// Counts the stop reasons: bit 1 the user asked to stop, bit 2 an event did not produce its G-code.
// The status thread and the G-code writers change it at the same time, so it keeps a lock.
class CBitFlagCounter {
public:
  CBitFlagCounter() { Clear(); }
  virtual ~CBitFlagCounter() = default;

  void Set(int bits);
  void Reset(int bits);
  void Clear();
  bool Test(int bits) const;
  unsigned GetTotal() const;
  unsigned short GetCount(int bit) const;

private:
  mutable std::mutex lock;
  unsigned short counters[32];
  unsigned total;
  unsigned mask;
};

class SysStat {
public:
  SysStat();
  virtual ~SysStat();
  SysStat(const SysStat&) = delete;
  SysStat& operator=(const SysStat&) = delete;

  // Product model and machine mode.
  void SetProductModel(const ProductModel& model) { productModel = model; }
  const ProductModel& GetProductModel() const { return productModel; }
  bool IsLatheModel() const { return productModel.machineKind == 2; }
  bool IsMillModel() const { return productModel.machineKind == 1; }
  bool HasSpindleOutput() const { return productModel.spindleControl; }
  bool HasHandwheels() const { return productModel.optionB; }
  bool IsFamilyOne() const { return productModel.edition == 1 || productModel.edition == 3; }
  std::string GetProductName() const;
  std::string GetVersionText() const;
  static bool IsLathe() { return MachineMode == 3 || MachineMode == 4; }
  static bool IsMachineMode3() { return MachineMode == 3; }
  static bool IsMachineMode2() { return MachineMode == 2; }
  static bool IsTwoAxisMill() { return !IsLathe() && MachineMode == 2; }
  static int GetMachineMode() { return MachineMode; }

  // Units and display. Each change tells the board and, once it exists, the main window.
  bool IsMetric() const { return metric != 0; }
  void SetMetric();
  void SetInch();
  void ToggleUnits();
  void ToggleDroAbsInc();
  void DisplayToMm(double* value) const;
  void MmToDisplay(double* value) const;
  void PointMmToDisplay(const CGeoVec3& from, CGeoVec3& to) const;
  std::string FormatAxisValue(double valueMm, char axisLetter) const;
  void SetDefaultFormat(int index) { defaultFormat = index; }

  // Stop request and stop flags.
  void RequestStop();
  void ClearStopRequest();
  bool IsStopRequested() const { return stopRequest != 0; }
  void SetStopFlags(int bits);
  void ResetStopFlags(int bits);
  void ClearStopFlags();
  bool TestStopFlags(int bits) const;

  // A message a worker thread leaves for the GUI thread's key loop.
  void PostPendingMessage(int kind, int id);
  bool TakePendingMessage(int& kind, int& id);
  bool IsMessagePending() const { return pendingFlag.load(std::memory_order_acquire) != 0; }

  // Keys and activity. Activity (a key, a position update, a stop of the threads) restarts the
  // screensaver's wait.
  void NoteKey(int key);
  void NoteActivity();
  int GetLastKey() const { return lastKey; }
  bool WasKeySeen() const { return keySeen != 0; }
  int GetActivityCounter() const { return activityCounter; }
  void ClearActivityCounter() { activityCounter = 0; }
  HANDLE GetActivityEvent() const { return activityEvent; }
  void SetActivityEvent(HANDLE event) { activityEvent = event; }

  void SetMachineMode(int mode);
  void SetThreeAxisMode();
  void SetTwoAxisMode();

  int GetFeedOverride() const { return feedOverride; }
  // May be called from any thread.
  void SetFeedOverride(int percent);
  void IncreaseFeedOverride(int step);
  void DecreaseFeedOverride(int step);
  static int GetMinFeed() { return 25; }
  int GetFeedRate() const;
  int GetMaxFeed() const;

  std::string GetFirmwareVersion() const;
  bool IsTrialRun() const { return trialRun != 0; }
  void TrialRunOn();
  void TrialRunOff();
  void GetStonewall(double* x, double* y, double* z) const;
  int SetStonewall(double* x, double* y, double* z);

  // Program and run flags.
  void SelectProgram(int slot);
  int GetProgramSlot() const { return programSlot; }
  // Whether the program in the selected slot works with fixture offsets; the program documents say it
  // once they exist.
  bool ProgramUsesFixtures() const;
  void SetFixtureUseSource(std::function<bool()> source);
  bool IsRunActive() const { return runActive != 0; }
  void SetRunActive() { runActive = 1; }
  void ClearRunActive() {
    runActive = 0;
    runStopped = 0;
  }
  bool IsRunStopped() const { return runStopped != 0; }
  void SetRunStopped() { runStopped = 1; }
  void SetPathShown() { pathShown = 1; }
  void ClearPathShown() { pathShown = 0; }
  bool IsPathShown() const { return pathShown != 0; }
  void NoteRunRecord() { ++executedRecords; }
  bool HasRunRecords() const { return executedRecords > 0; }
  void ClearRunRecords() { executedRecords = 0; }
  void NotePositionChange() { ++positionChanges; }
  bool HasPositionChange() const { return positionChanges > 0; }
  void ClearPositionChange() { positionChanges = 0; }

  // Tools, fixtures and reference.
  CToolTable& GetToolTable() { return toolTable; }
  COffsetTable& GetFixtureTable() { return fixtureTable; }
  int GetTool() const { return currentTool; }
  int SetTool(int tool);
  void SetAxisOffsets(double x, double y, double z);
  int CompensateToolChange(int newTool, double* x, double* z);
  double GetToolRadius();
  int GetToolKind(int tool);
  void GetToolNoseOffset(double* nx, double* nz, int tool);
  void GetPathNoseOffset(double* nx, double* nz, int tool);
  int GetFixture() const { return currentFixture; }
  void SetFixture(int n) { currentFixture = n; }
  void GetFixtureOffset(double* x, double* y, double* z, int fixture);
  int GetToolMode() const { return toolMode; }
  void SetToolMode(int mode);
  // The reference position and the soft limits, in millimetres. X and Y of the reference travel with a
  // program as X_HOME and Y_HOME. The limits come in pairs of either order; the second pair is Y on a
  // mill and Z on a lathe, whose X limits are diameters.
  enum ReferenceField { RefZ, RefX, RefY, LimitZ, LimitX1, LimitX2, LimitY1, LimitY2 };
  double& ReferenceValue(int index) { return referenceValues[index & 7]; }
  // The DRO thread checks the lathe's limits while the setup screens change them.
  double GetReference(ReferenceField field) const;
  void SetReference(ReferenceField field, double value);
  bool IsReferenceSet() const { return referenceSet != 0; }
  void SetReferenceSet(bool flag) { referenceSet = flag ? 1 : 0; }
  // The one soft-limit switch of mill and lathe; only the lathe also checks it while it moves.
  bool AreLimitsOn() const { return latheLimitsOn != 0; }
  void SetLatheLimitsOn(bool flag) { latheLimitsOn = flag ? 1 : 0; }
  int GetRefPosition(double* x, double* y, double* z);
  int GetRefPoint(CGeoPosition& out);
  void CheckLatheLimits(double xDiameter, double z);
  bool IsToolTableLoaded() const { return toolTableLoaded != 0; }
  void SetToolTableLoaded(bool flag) { toolTableLoaded = flag ? 1 : 0; }
  // The mill tool table's touch-off reference: the Z of the first touch-off on its reference row; every
  // later tool's Z offset is measured from it.
  bool IsToolRefSet() const { return toolRefSet != 0; }
  void SetToolRefSet(bool flag) { toolRefSet = flag ? 1 : 0; }
  double GetToolRefZ() const { return toolRefZ; }
  void SetToolRefZ(double z) { toolRefZ = z; }

  // Files.
  static std::string GetRunFilePath();
  static std::string GetEditorTempPath();

  // Worker threads (started and stopped by the threads' own module).
  struct WorkerThread {
    DWORD id = 0;
    HANDLE handle = nullptr;
  };
  enum Worker { eStatusThread, eDroThread, eBoardPollThread1, eBoardPollThread2, eScreensaverThread, eWorkerCount };
  WorkerThread& GetWorker(int which) { return workers[which]; }
  bool ShouldThreadsStop() const { return threadsStop != 0; }
  void SetThreadsStop(bool flag) { threadsStop = flag ? 1 : 0; }
  bool IsScreensaverEnabled() const { return screensaverEnabled != 0; }
  void SetScreensaverEnabled(bool flag) { screensaverEnabled = flag ? 1 : 0; }
  bool IsRunning() const { return running != 0; }
  void SetRunning(bool flag) { running = flag ? 1 : 0; }
  bool IsBoardLogOn() const { return boardLog != 0; }
  void SetBoardLog(bool flag) { boardLog = flag ? 1 : 0; }
  bool IsShuttingDown() const { return shuttingDown != 0; }
  int StationMode = 2;

  // Run-file bookkeeping of the preprocessor and the executor (they reach the two counters
  // through atomic references).
  int recordCounter = 0;
  unsigned char preprocessingDone = 0;
  std::atomic<unsigned char> continuousRun{0};
  std::atomic<unsigned char> ncExport{0};
  unsigned char editorFlag = 0;
  int lastShownFeed = 0;
  // Kept for the service-code screens.
  unsigned char serviceFlag = 0;
  double serviceValue = 0.0;
  int serviceNumber = 0;
  std::string statusText;
  std::string runFileText;
  std::string gcodeFileText;

private:
  bool IsHandwheelFine() const;
  // Nose offsets of the tool's radius by kind; the path variant leaves out kinds 5 and 12.
  void NoseOffset(double* nx, double* nz, int tool, bool forPath);
  int ValidToolOrCurrent(int tool) const { return tool >= 1 && tool <= 99 ? tool : currentTool.load(); }
  void ShowAxisModeText();

  CToolTable toolTable;
  COffsetTable fixtureTable;
  double referenceValues[8] = {};
  unsigned char referenceSet = 0;
  std::atomic<unsigned char> latheLimitsOn{0};
  std::atomic<int> currentTool{1};
  int toolMode = 0;
  std::atomic<int> programSlot{0};
  std::atomic<int> runActive{0};
  std::atomic<int> pathShown{0};
  std::atomic<int> runStopped{0};
  std::atomic<int> positionChanges{0};
  std::atomic<int> executedRecords{0};
  std::atomic<unsigned char> trialRun{0};
  WorkerThread workers[eWorkerCount];
  std::atomic<unsigned char> stopRequest{0};
  std::atomic<int> activityCounter{1};
  std::atomic<unsigned char> screensaverEnabled{1};
  std::atomic<unsigned char> metric{0};
  std::atomic<unsigned char> threadsStop{0};
  std::atomic<unsigned char> running{0};
  std::atomic<int> feedOverride{0};
  double stonewall[3] = {};
  std::atomic<int> defaultFormat{0};
  std::atomic<int> lastKey{0};
  std::atomic<unsigned char> keySeen{0};
  std::atomic<HANDLE> activityEvent{nullptr};
  std::atomic<unsigned char> pendingFlag{0};
  std::atomic<int> pendingId{0};
  std::atomic<int> pendingKind{0};
  std::atomic<unsigned char> boardLog{1};
  std::atomic<unsigned char> toolTableLoaded{0};
  unsigned char toolRefSet = 0;
  double toolRefZ = 0.0;
  std::atomic<unsigned char> shuttingDown{0};
  std::atomic<int> currentFixture{1};
  ProductModel productModel;
  mutable std::mutex fixtureUseLock;
  std::function<bool()> fixtureUseSource;
};

SysStat& GetSysStat();

#pragma once
// The status thread's work: each pass polls the board and turns what changed into pseudo-keys, status
// lamps and messages left for the GUI thread.

#include "board/RunEventData.h"

class CSlave;
class SysStat;
class WorkerThreadHost;

// The two test-light rectangles: a heartbeat, green for 10 calls of every 90, and a busy light.
class StatusLeds {
 public:
  void Init(WorkerThreadHost& host);
  void Blink(WorkerThreadHost& host, int busy);

  static constexpr DWORD kOrange = 0x000096FA;
  static constexpr DWORD kGreen = 0x0000C800;
  static constexpr DWORD kGrey = 0x00505050;

 private:
  unsigned calls = 0;
  unsigned period = 90;
  bool green = false;
};

class StatusWatcher {
 public:
  StatusWatcher(CSlave& slave, SysStat& status, WorkerThreadHost& host);

  // The start of the thread: lamps set up, status lamp red.
  void Begin();
  // Esc or the front panel's MODE key ask to stop a long operation.
  void CheckStopKey();
  // One pass of the loop after the stop key check.
  void PollOnce();
  // After a pass: once the built-in board has stood at rest for a while and the pass posted nothing,
  // waits until the host gives the board work or the rest's look is due; else returns at once.
  void Rest();
  bool IsResting() const { return restingPasses >= kRestingPassesBeforeWait; }

  // A look at rest every 50 ms keeps Esc and the MODE key prompt; the board's work wakes it at once.
  static constexpr DWORD kRestMilliseconds = 50;
  // Quiet passes in a row before the status thread rests, as the poll threads do.
  static constexpr int kRestingPassesBeforeWait = 10;

 private:
  void ReportAbort();
  void ReportServoChange(bool goSinceLastLook);
  void ReportLimits();
  void ReportSpindleFeedback();
  void ReportExecutingEvent();
  void ReportSwitches();
  void Post(int key);

  CSlave& slave;
  SysStat& status;
  WorkerThreadHost& host;
  StatusLeds leds;
  CSlaveStatus current;
  CSlaveStatus previous;
  int lastPostedSpindleKey = 255;
  int lastChosenSpindleKey = 0;
  double lastVelocity = 99999.9;
  int lastExecutingValue = 0;
  bool limitReported = false;
  bool thruReported = true;
  bool lastDoor = false;
  bool lastChuck = false;
  bool lastNoGear = false;
  bool lastOil = false;
  int lastGear = 0;
  bool lastSpindleOn = false;
  double lastSpindleSpeed = 0;
  int gear = 0;
  bool update = false;
  bool posted = false;
  int restingPasses = 0;
};

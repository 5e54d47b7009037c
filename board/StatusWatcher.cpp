/*
 * Compares each poll of the board with what was last seen and tells the GUI about the differences
 * through posted keys, lamps and pending messages. PollOnce runs the reports in turn, gathers
 * display changes in one update flag and posts a single key 130 for them at the end. Rest belongs
 * after PollOnce, since it judges from the posted flag whether that pass was quiet.
 */
#include "board/StatusWatcher.h"

#include "board/Slave.h"
#include "board/SysStat.h"
#include "board/WorkerThreadHost.h"

#include <algorithm>

void StatusLeds::Init(WorkerThreadHost& host) {
  if (!host.ShowTestLight()) return;
  host.FillTestLight(0, kGrey);
  host.FillTestLight(1, kGrey);
}

void StatusLeds::Blink(WorkerThreadHost& host, int busy) {
  if (!host.ShowTestLight()) return;
  // Green starts at call 0, and period 10 ends it at call 10; period 90 then holds grey until call
  // 90.
  if (calls++ % period == 0) {
    green = !green;
    host.FillTestLight(0, green ? kGreen : kGrey);
    period = green ? 10 : 90;
    if (!green) host.DrawTestLightBars();
  }
  host.FillTestLight(1, busy ? kOrange : kGrey);
}

StatusWatcher::StatusWatcher(CSlave& slave, SysStat& status, WorkerThreadHost& host)
    : slave(slave), status(status), host(host) {}

void StatusWatcher::Begin() {
  leds.Init(host);
  host.SetStatusLamp(false);
}

void StatusWatcher::CheckStopKey() {
  if (host.IsEscapePressed()) {
    status.RequestStop();
    slave.GetClock().Sleep(20);
  }
  // At rest the wait is the board's, in Rest.
  if (host.WaitModeKey(IsResting() ? 0 : 10)) status.RequestStop();
  slave.GetClock().Sleep(0);
}

// Posts go through here so that Rest sees the pass wasn't quiet.
void StatusWatcher::Post(int key) {
  posted = true;
  host.PostKey(key);
}

void StatusWatcher::Rest() {
  // A board of its own changes the block by itself; the heartbeat light counts passes.
  const bool quiet = !posted && !slave.IsPresent() && !host.ShowTestLight() && slave.IsEmulatorAtRest();
  posted = false;
  // One pass that isn't quiet starts the count again; the cap keeps a long rest from overflowing
  // it.
  restingPasses = quiet ? std::min(restingPasses + 1, kRestingPassesBeforeWait) : 0;
  // Woken by the host: the passes that follow look every 10 ms again until the board rests anew.
  if (IsResting() && slave.WaitForStatusWork(kRestMilliseconds)) restingPasses = 0;
}

void StatusWatcher::PollOnce() {
  // Taken before the poll: a GO given after it shows in this poll or the next, never as a STOP.
  const bool goSinceLastLook = slave.TakeServoGoSinceLastLook();
  slave.PollStatus(current);
  if (SysStat::IsLathe()) gear = slave.GetSpindleGear();
  if (current.Aborted) ReportAbort();
  ReportServoChange(goSinceLastLook);
  ReportLimits();
  if (current.SpindleFeedbackChanged) ReportSpindleFeedback();
  double velocity = slave.GetVelocityOut();
  status.MmToDisplay(&velocity);
  if (velocity != lastVelocity) {
    lastVelocity = velocity;
    update = true;
  }
  ReportExecutingEvent();
  status.statusText.clear();
  // Posts once each time Thru comes on. The flag starts out true, so a board already idle at the
  // start posts nothing until Thru has first gone off.
  if (current.Thru && !thruReported) {
    Post(325);
    thruReported = true;
  } else if (!current.Thru) {
    thruReported = false;
  }
  ReportSwitches();
  // Must follow the reports, as ReportServoChange needs the state of the pass before.
  previous = current;
  if (update) {
    update = false;
    Post(130);
  }
  leds.Blink(host, slave.GetWaitTries());
}

void StatusWatcher::ReportAbort() {
  // The text id is read while the abort still stands; clearing it comes last, after the key and
  // the message are out.
  const int id = slave.GetAbortTextId();
  slave.ServoAbort();
  Post(335);
  host.Log("ABORT FOUND BY STATUS THREAD\n");
  status.PostPendingMessage(2, id);
  update = true;
  slave.GetClock().Sleep(20);
  slave.ClearAbort();
}

void StatusWatcher::ReportServoChange(bool goSinceLastLook) {
  if (goSinceLastLook && !previous.ServoGo && !current.ServoGo) {
    // A GO and its STOP both came between two looks: shown and reported as if each had been seen.
    host.Log("StatThread: Turn LED to GREEN");
    host.SetStatusLamp(true);
    // Makes the comparison below see a change from 1 to 0, so the lamp goes off again and key 337
    // is posted.
    previous.ServoGo = 1;
  }
  if (current.ServoGo == previous.ServoGo) return;
  host.Log(current.ServoGo ? "StatThread: Turn LED to GREEN" : "StatThread: Turn LED to RED");
  host.SetStatusLamp(current.ServoGo != 0);
  if (previous.ServoGo && !current.ServoGo) {
    host.Log("StatThread detected a GO to STOP transition. ZUL_SERVO_STOPPED posted.");
    Post(337);
  }
}

// The info byte is cleared on every pass that finds it set, but the message is left once, until a
// poll reads 0.
void StatusWatcher::ReportLimits() {
  if (current.Info == 0) {
    limitReported = false;
    return;
  }
  slave.ClearInfoByte();
  if (limitReported) return;
  limitReported = true;
  const int info = current.Info;
  // The lowest pair of bits wins: 0x05 gives 9085, 0x0C gives 9087, and 0x40, outside the three
  // pairs, gives 9086.
  const int id = info & 0x03 ? 9085 : info & 0x0C ? 9087 : info & 0x30 ? 9089 : 9086;
  host.Log("OUT OF LIMITS FOUND BY STATUS THREAD\n");
  status.PostPendingMessage(2, id);
  update = true;
}

void StatusWatcher::ReportSpindleFeedback() {
  // The bits are active low: feedback 0xFD gives 2 and so key 326. With two or more bits down the
  // choice stays as it was; once that key has been posted, 512 + v goes out instead, 515 for 3.
  const int v = ~current.SpindleFeedback & 7;
  if (v == 0 || v == 1) {
    lastChosenSpindleKey = 335;
  } else if (v == 2) {
    lastChosenSpindleKey = 326;
  } else if (v == 4) {
    lastChosenSpindleKey = 338;
  }
  if (lastChosenSpindleKey != lastPostedSpindleKey) {
    Post(lastChosenSpindleKey);
    lastPostedSpindleKey = lastChosenSpindleKey;
  } else {
    Post(512 + v);
  }
}

// Brings the displayed event up to date in place and marks just the cells that differ on this
// pass. Name and comment are copied only when a cell differs.
void StatusWatcher::ReportExecutingEvent() {
  CRunEventData& shown = *slave.GetDisplayedEventData();
  shown.ClearChanged();
  const CRunEventData& executing = current.Executing;
  bool differs = false;
  for (int cell = 0; cell < CRunEventData::eCellCount; ++cell) {
    if (executing.Cells[cell].Value == shown.Cells[cell].Value) continue;
    shown.Cells[cell] = executing.Cells[cell];
    shown.Cells[cell].Changed = 1;
    differs = true;
  }
  if (differs) {
    shown.Name.AssignString(executing.Name);
    shown.Comment.AssignString(executing.Comment);
    update = true;
  }
  const int value = executing.Cells[CRunEventData::eValue].Value;
  if (current.EventChanged || value != lastExecutingValue) {
    Post(131);
    slave.ClearExecutingEventChanged();
    lastExecutingValue = value;
  }
}

void StatusWatcher::ReportSwitches() {
  const bool door = slave.IsDoorOpen();
  if (door != lastDoor) {
    update = true;
    // Only opening the door posts a key; closing it just refreshes the display.
    if (door) Post(128);
    lastDoor = door;
  }
  const bool chuck = slave.IsChuckOpen();
  const bool noGear = slave.GetSpindleGear() == 0;
  const bool oil = slave.GetOilPressureFlag();
  // The spindle strip says whether the spindle turns and how fast, also while the axes stand.
  const bool spindleOn = slave.IsSpindleOn();
  const double spindleSpeed = slave.GetCurrCalcPRM();
  // The gear number counts only on a lathe, where PollOnce reads it; elsewhere only gear or no
  // gear matters.
  if (chuck != lastChuck || noGear != lastNoGear || oil != lastOil || (SysStat::IsLathe() && gear != lastGear) ||
      spindleOn != lastSpindleOn || spindleSpeed != lastSpindleSpeed) {
    update = true;
  }
  lastSpindleOn = spindleOn;
  lastSpindleSpeed = spindleSpeed;
  lastChuck = chuck;
  lastNoGear = noGear;
  lastOil = oil;
  lastGear = gear;
}

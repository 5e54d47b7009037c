#pragma once
// A board that writes down every operation the records ask of it, one text per call, and answers
// with a status the test chooses.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "board/SlaveInterface.h"
#include "geometry/GeoPosition.h"
#include "platform/Sync.h"
#include "run/ExecuteRunData.h"
#include "run/RunProgress.h"

class RecordingBoard final : public CSlaveInterface {
 public:
  std::vector<std::string> Calls() {
    std::lock_guard<std::mutex> hold(guard);
    return calls;
  }
  // Waits until some call has been made whose text starts with prefix; false after the bound.
  bool WaitForCall(const std::string& prefix, std::chrono::milliseconds bound = std::chrono::seconds(10)) {
    std::unique_lock<std::mutex> hold(guard);
    return changed.wait_for(hold, bound, [&] {
      for (const std::string& call : calls) {
        if (call.rfind(prefix, 0) == 0) return true;
      }
      return false;
    });
  }

  int ExactStopOn() override { return Note("ExactStopOn"); }
  int ExactStopOff() override { return Note("ExactStopOff"); }
  int SetEventInfo(int number, int type, const char* name, int value, const char* comment) override {
    return Note("SetEventInfo " + std::to_string(number) + " " + std::to_string(type) + " [" + name + "] " +
                std::to_string(value) + " [" + comment + "]");
  }
  int SetFeedRate(double rate) override { return Note("SetFeedRate " + Number(rate)); }
  int SetSpindleSpeed(int rpm) override { return Note("SetSpindleSpeed " + std::to_string(rpm)); }
  int SetModalRpm(int rpm) override { return Note("SetModalRpm " + std::to_string(rpm)); }
  int SetModalSpeedType(int type) override { return Note("SetModalSpeedType " + std::to_string(type)); }
  int SetModalFeedType(int type) override { return Note("SetModalFeedType " + std::to_string(type)); }
  int ToolChange(int tool, double position[3]) override {
    const int answer = Note("ToolChange " + std::to_string(tool) + " at " + Numbers({position[0], position[1], position[2]}));
    if (onToolChange) onToolChange();
    return answer;
  }
  int RapidMove(double x, double y, double z) override { return Note("RapidMove " + Numbers({x, y, z})); }
  int LinearMove(double x, double y, double z) override { return Note("LinearMove " + Numbers({x, y, z})); }
  int ArcCw(double x, double y, double z, double xc, double yc, double zc) override {
    return Note("ArcCw " + Numbers({x, y, z, xc, yc, zc}));
  }
  int ArcCcw(double x, double y, double z, double xc, double yc, double zc) override {
    return Note("ArcCcw " + Numbers({x, y, z, xc, yc, zc}));
  }
  int SendG08(double x, double y, double pitch, double xc, double yc, int start, int inside) override {
    return Note("SendG08 " + Numbers({x, y, pitch, xc, yc}) + " " + std::to_string(start) + " " +
                std::to_string(inside));
  }
  int SendG09(double x, double y, double xc, double yc) override { return Note("SendG09 " + Numbers({x, y, xc, yc})); }
  int Dwell(int p) override { return Note("Dwell " + std::to_string(p)); }
  int SendG16(double x, double y, double pitch, double yc) override {
    return Note("SendG16 " + Numbers({x, y, pitch, yc}));
  }
  int Helix(SlaveHelixRecord h) override {
    return Note("Helix " + Numbers({h.x, h.y, h.z, h.xc, h.yc, h.zc, h.revs}) + " " + std::to_string(h.code));
  }
  int SetPlaneAngles(double bearing, double inclination) override {
    return Note("SetPlaneAngles " + Numbers({bearing, inclination}));
  }
  int SendMCode(int number) override { return Note("SendMCode " + std::to_string(number)); }
  int ProgramStop(const char* text) override {
    const int answer = Note(std::string("ProgramStop [") + text + "]");
    if (onProgramStop) onProgramStop();
    return answer;
  }
  int SendOCode(int number) override { return Note("SendOCode " + std::to_string(number)); }
  int ServoGo() override { return Note("ServoGo"); }
  int SetCoolantModeMister() override { return Note("SetCoolantModeMister"); }
  int SetCoolantModeOff() override { return Note("SetCoolantModeOff"); }
  int CycleG81(SlaveCycleRecord c) override { return Note("CycleG81 " + Cycle(c)); }
  int CycleG82(SlaveCycleRecord c) override { return Note("CycleG82 " + Cycle(c) + " " + std::to_string(c.p)); }
  int CycleG83(SlaveCycleRecord c) override {
    return Note("CycleG83 " + Cycle(c) + " " + Numbers({c.q, c.i, c.j, c.k}));
  }
  int CycleG84(SlaveCycleRecord c) override { return Note("CycleG84 " + Cycle(c)); }
  int CycleG85(SlaveCycleRecord c) override { return Note("CycleG85 " + Cycle(c)); }
  int SelectFixture(int fixture) override { return Note("SelectFixture " + std::to_string(fixture)); }
  int CancelFixture() override { return Note("CancelFixture"); }
  int SelectFixtureG54() override { return Note("SelectFixtureG54"); }
  int SelectFixtureG55() override { return Note("SelectFixtureG55"); }
  int SelectFixtureG56() override { return Note("SelectFixtureG56"); }
  int SelectFixtureG57() override { return Note("SelectFixtureG57"); }
  int SelectFixtureG58() override { return Note("SelectFixtureG58"); }
  int SelectFixtureG59() override { return Note("SelectFixtureG59"); }
  int MisterOn() override { return Note("MisterOn"); }
  int CoolantOn() override { return Note("CoolantOn"); }
  int CoolantOff() override { return Note("CoolantOff"); }
  int SpindleOff() override { return Note("SpindleOff"); }
  int SpareOperation1() override { return Note("SpareOperation1"); }
  int SpareOperation2() override { return Note("SpareOperation2"); }
  int PulseIndexer() override { return Note("PulseIndexer"); }
  const char* GetFirmwareID() override { return "RECORDER"; }
  int MoveToToolChangePosition() override { return Note("MoveToToolChangePosition"); }

  int status = 0;  // what every operation answers
  // How many significant digits each number is written with: six keeps the tests' texts short; a test
  // that compares places to a micron asks for every digit (17 give the value back whole).
  int digits = 6;
  // The operator at a program stop (for instance, pressing start again); nothing when empty.
  std::function<void()> onProgramStop;
  // The operator at a tool change outside a trial run (the new tool put in); nothing when empty.
  std::function<void()> onToolChange;

 private:
  std::string Number(double value) const {
    char text[64];
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    return text;
  }
  std::string Numbers(std::initializer_list<double> values) const {
    std::string text;
    for (const double value : values) text += (text.empty() ? "" : " ") + Number(value);
    return text;
  }
  std::string Cycle(const SlaveCycleRecord& c) const {
    return Numbers({c.xe, c.ye, c.ze, c.r, c.zr}) + " " + std::to_string(c.l);
  }
  int Note(const std::string& call) {
    {
      std::lock_guard<std::mutex> hold(guard);
      calls.push_back(call);
    }
    changed.notify_all();
    return status;
  }

  std::mutex guard;
  std::condition_variable changed;
  std::vector<std::string> calls;
};

// Runs a prepared run file from its start to its end on the board, as the run thread does once the
// preparation is done and no tool change is pending; the result of ExecuteRunData.
inline int RunToEnd(std::FILE* runFile, RecordingBoard& board) {
  HANDLE event = CreateEvent(nullptr, TRUE, TRUE, "ToolChangeNotPendingEvent");
  SetRunRecordCount(RunLeadRecords + 1);
  SetPreprocessingDone(true);
  CGeoPosition position;
  long filePosition = 0;
  const int result = ExecuteRunData(runFile, &filePosition, board, position);
  CloseHandle(event);
  return result;
}

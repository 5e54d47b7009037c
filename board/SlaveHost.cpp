#include "board/SlaveHost.h"

#include <cstdio>

// Until the error log is linked here the board's lines go to the standard error stream.
void LogBoardLine(const char* line) { std::fputs(line, stderr); }

void LogBoardIndented(const char* text) { std::fputs(text, stderr); }

bool SlaveHost::IsBoardLogging() { return true; }
bool SlaveHost::IsTrialRun() { return false; }
bool SlaveHost::IsMetric() { return false; }
int SlaveHost::GetMachineMode() { return 1; }
bool SlaveHost::HasHandwheels() { return false; }
int SlaveHost::GetToolMode() { return 0; }
int SlaveHost::GetTool() { return 1; }
bool SlaveHost::IsStopRequested() { return false; }
void SlaveHost::NoteBoardAbort() {}
void SlaveHost::SetFeedOverride(int) {}

void SlaveHost::GetFixtureOffset(int, double& x, double& y, double& z) { x = y = z = 0; }

int SlaveHost::GetRefPosition(double& x, double& y, double& z) {
  x = y = z = 0;
  return IsLathe() ? 9144 : 9106;
}

int SlaveHost::CompensateToolChange(int, double&, double&) { return 0; }
int SlaveHost::SetTool(int tool) { return tool >= 1 && tool <= 99 ? 0 : 1; }
bool SlaveHost::IsSpindleOnDuringPause() { return false; }
int SlaveHost::GetProductModelRow() { return 0; }
std::string SlaveHost::GetLanguageText(int) { return std::string(); }
void SlaveHost::ShowMessage(int, int) {}
bool SlaveHost::AskYesNo(int) { return false; }

void SlaveHost::Log(const std::string& line) {
  if (line.empty() || line.back() == '\n') {
    LogBoardLine(line.c_str());
  } else {
    LogBoardLine((line + "\n").c_str());
  }
}

void SlaveHost::LogIndented(const std::string& text) { LogBoardIndented(text.c_str()); }

SlaveHost& DefaultSlaveHost() {
  static SlaveHost host;
  return host;
}

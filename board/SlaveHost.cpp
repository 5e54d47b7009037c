#include "board/SlaveHost.h"

#include "board/SysStat.h"
#include "framework/CErrorLog.h"
#include "framework/LanguageText.h"

void LogBoardLine(const char* line) { ErrorLog.Log(line); }

void LogBoardIndented(const char* text) { ErrorLog.LogIndented(text); }

bool SlaveHost::IsBoardLogging() { return GetSysStat().IsBoardLogOn(); }
bool SlaveHost::IsTrialRun() { return GetSysStat().IsTrialRun(); }
bool SlaveHost::IsMetric() { return GetSysStat().IsMetric(); }
int SlaveHost::GetMachineMode() { return SysStat::GetMachineMode(); }
bool SlaveHost::HasHandwheels() { return GetSysStat().HasHandwheels(); }
int SlaveHost::GetToolMode() { return GetSysStat().GetToolMode(); }
int SlaveHost::GetTool() { return GetSysStat().GetTool(); }
bool SlaveHost::IsStopRequested() { return GetSysStat().IsStopRequested(); }
void SlaveHost::NoteBoardAbort() { GetSysStat().SetRunStopped(); }
void SlaveHost::SetFeedOverride(int percent) { GetSysStat().SetFeedOverride(percent); }

void SlaveHost::GetFixtureOffset(int fixture, double& x, double& y, double& z) {
  GetSysStat().GetFixtureOffset(&x, &y, &z, fixture);
}

int SlaveHost::GetRefPosition(double& x, double& y, double& z) { return GetSysStat().GetRefPosition(&x, &y, &z); }

int SlaveHost::CompensateToolChange(int tool, double& x, double& z) {
  return GetSysStat().CompensateToolChange(tool, &x, &z);
}

int SlaveHost::SetTool(int tool) { return GetSysStat().SetTool(tool); }

// The configuration and the message boxes live above the board module: the control's start-up puts in
// a host that answers these from them.
bool SlaveHost::IsSpindleOnDuringPause() { return false; }
int SlaveHost::GetProductModelRow() { return 0; }
std::string SlaveHost::GetLanguageText(int id) { return LanguageText(id); }

// Without a message box at hand the message waits for the key loop, which shows it after the next key.
void SlaveHost::ShowMessage(int kind, int id) { GetSysStat().PostPendingMessage(kind, id); }

bool SlaveHost::AskYesNo(int) { return false; }

void SlaveHost::Log(const std::string& line) { LogBoardLine(line.c_str()); }

void SlaveHost::LogIndented(const std::string& text) { LogBoardIndented(text.c_str()); }

SlaveHost& DefaultSlaveHost() {
  static SlaveHost host;
  return host;
}

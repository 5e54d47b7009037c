#pragma once
// What the board object asks of the rest of the control: the machine status object, the
// configuration, the error log, the language module and the message boxes. The control's own host
// forwards to them; tests put a host of their own in its place.

#include <string>

// Writes one line of the board's log into the error log.
void LogBoardLine(const char* line);
// Writes one block of text into the error log, indented and without time stamp.
void LogBoardIndented(const char* text);

class SlaveHost {
 public:
  virtual ~SlaveHost() = default;

  virtual bool IsBoardLogging();
  virtual bool IsTrialRun();
  virtual bool IsMetric();
  virtual int GetMachineMode();
  virtual bool HasHandwheels();
  virtual int GetToolMode();
  virtual int GetTool();
  virtual bool IsStopRequested();
  // The board reported an abort while a command waited: the run stops.
  virtual void NoteBoardAbort();
  virtual void SetFeedOverride(int percent);
  virtual void GetFixtureOffset(int fixture, double& x, double& y, double& z);
  // 0, or the id of the message that says the reference is missing.
  virtual int GetRefPosition(double& x, double& y, double& z);
  virtual int CompensateToolChange(int tool, double& x, double& z);
  virtual int SetTool(int tool);
  virtual bool IsSpindleOnDuringPause();
  // Row of the current product model, 0 for none.
  virtual int GetProductModelRow();

  virtual std::string GetLanguageText(int id);
  // A message box of the system's kind (0 warning, 1 error, 2 board) with a text id.
  virtual void ShowMessage(int kind, int id);
  // The yes/no question with a text id on the softkey bar.
  virtual bool AskYesNo(int id);

  virtual void Log(const std::string& line);
  virtual void LogIndented(const std::string& text);

  bool IsLathe() { return GetMachineMode() == 3 || GetMachineMode() == 4; }
  bool IsTwoAxisMill() { return !IsLathe() && GetMachineMode() == 2; }
};

// The control's host.
SlaveHost& DefaultSlaveHost();

#pragma once
// The start-pass choice of the pocket, profile and island events, asked when a run is started at one
// of them: F1 asks for the pass to start at, F2 cuts only the finishing lap. The keys come from the
// message pump; the soft keys and the input line are the main window's, reached through a panel it
// puts in place once it is built.

#include <string>

class CEvent;

class StartPassPanel {
public:
  virtual ~StartPassPanel() = default;
  virtual void ShowSoftkeys(const int (&textIds)[8]) = 0;
  // The input line's prompt and its value; a null value hides the value field.
  virtual void ShowPrompt(const std::string& prompt, const char* value) = 0;
  // Dispatches the messages already queued (paints, and keys typed before the choice was asked).
  virtual void DispatchPending() = 0;
  // One key of the number entry; true when the entry has ended.
  virtual bool EditValue(int key, const char* allowed, int maximumLength) = 0;
  virtual std::string GetValue() = 0;
};

// Null: no panel, and the dialog leaves the event's choice as it is.
void SetStartPassPanel(StartPassPanel* panel);
StartPassPanel* GetStartPassPanel();

// Sets the event's start pass (1 to passes) or its finish-only flag from the operator's keys.
// Always true.
bool RunStartPassDialog(CEvent& event, int passes);

// The choice of the groove and cycle events: F1 cuts everything, F2 only the finish pass; a key that
// leaves the dialog clears the choice and reaches the screen graph, 322 keeps the earlier choice.
// Always true.
bool RunFinishChoiceDialog(CEvent& event);

// The pass a subprogram's run starts at, from the operator's number (1 when the run is left).
// Always true.
bool RunPassNumberDialog(CEvent& event);

#pragma once
// The screen on which every run screen builds: it readies the machine and the status strips for a
// run. Beside it live the records the run screens share and the scaled copy of a program.

#include "board/RunEventData.h"
#include "framework/Screen.h"
#include "widgets/StatusStrips.h"

#include <string>

class RunScreen final : public Screen {
 public:
  void InitProc() override;
  int Enter(TString* firstText, TString* secondText) override;
  void Leave() override;
  int OnTrigger(int key) override;

  int toolTableWarningShown = 0;
  // The run begins at this event of a program or this block of a G-code file.
  int startEventNumber = 1;
};

extern RunScreen Run;

// The last run event the run screens took from the board's run-event ring; its ring index tells how
// far they have read.
extern CRunEventData runced;
// The run screens' copy of the board's status, refreshed at each of their keys.
extern CSlaveStatus RunSlaveStatus;

// A program whose SCALE is not 1 runs as a scaled copy in program document 3.
void PrepareScaledRunProgram();

// The mode field of the main window's top strip, by text id.
void ShowRunModeText(int textId);
// Blanks the run-time field and stops counting the run time down.
void StopRunTimeCounting();

// The fields of the main window's run strip that the run screens fill.
constexpr int RunStripEventNumber = CRunStatusStrip::eValue3;
constexpr int RunStripEventName = CRunStatusStrip::eLabel2;
constexpr int RunStripValue = CRunStatusStrip::eValue1;
constexpr int RunStripComment = CRunStatusStrip::eText;
constexpr int RunStripFixture = CRunStatusStrip::eFixtureValue;
void SetRunStripText(int field, const char* text);
std::string GetRunStripText(int field);
// The event number, event name and value fields at once.
void ShowRunStrip(const char* eventNumber, const char* name, const char* value);

// Message ids of the run screens.
constexpr int RunTextNoProgram = 9015;
constexpr int RunTextScaleOutOfRange = 9142;

#pragma once
// Writes the G-code of the current program to "C:\StateTest.txt" and hands it to the preprocessor.

#include "framework/Screen.h"

class EventList;
class TString;

class CStateTest : public Screen {
 public:
  int Enter(TString* firstText, TString* secondText) override;
};

extern CStateTest StateTest;

// The dump: units, "G40", each event's G-code after "( New Event )", "M30"; lines end with LF.
void WriteStateDump(EventList& events, bool metric, TString& out);

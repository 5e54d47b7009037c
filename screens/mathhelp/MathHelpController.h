#pragma once
// Math Help as a modal sub-application: its own window, message pump and screen table. It is opened
// with the HELP key from the main screens, or from the event editor with hand-over of a result point
// to the event being edited.

#include "framework/TMessagePump.h"
#include "framework/Screen.h"
#include "framework/ScreenTable.h"

class CEvent;

class CMathHelpController {
 public:
  CMathHelpController();

  // Opens Math Help and returns once it is closed. From the editor, the edited event takes the
  // handed-over points and the editor's modified flag is set.
  void Run(bool fromEditor, CEvent* edited = nullptr, bool* editorModified = nullptr);
  void KeyLoop();

  bool CanHandOverStart() const;
  bool CanHandOverEnd() const;
  bool CanHandOverCenter() const;
  void SetEditedStart(double x, double y);
  void SetEditedEnd(double x, double y);
  void SetEditedCenter(double x, double y);

  // Row 182 (group F) as the machine mode gives it, and row 203 for the current calculator.
  void BuildGroupFRow();
  void BuildCurrentCalculatorRow();

  bool IsFromEditor() const { return fromEditor != 0; }
  ScreenTable& Table() { return table; }
  TMessagePump& Pump() { return pump; }

 private:
  void BuildTable();
  // The edited event's point of that kind; null outside the editor and for events without one.
  template <class Point>
  Point* EditedPoint() const;

  unsigned char fromEditor = 0;
  CEvent* editedEvent = nullptr;
  bool* modifiedFlag = nullptr;
  TMessagePump pump;
  ScreenTable table;
};

CMathHelpController& GetMathHelpController();

// The calculator of row 203, chosen by number.
extern Screen* Help_Type;
// Makes calculator n current: true for 10 to 28, 30 and 31.
bool SelectMathHelpCalc(int number);

// The number entry that picks a calculator by its number.
class HelpTypeNumScreen final : public Screen {
 public:
  void InitProc() override;
  int Enter(TString*, TString*) override { return ScreenResult::Handled; }
  int OnTrigger(int key) override;
};
extern HelpTypeNumScreen Help_TypeNum;

// The overlay of the main screen graphs that opens Math Help on the HELP key.
class RunHelpScreen final : public Screen {
 public:
  int Action(int value, int key) override;
};
extern RunHelpScreen RunHelp;
